/*
 * Converts between Windows-1252 bytes and UTF-16 text. Both directions share kHigh, whose entries
 * are distinct and lie outside the directly mapped ranges, so each of the 256 byte values survives
 * the way to text and back.
 */
#include "base/Codepage.h"

namespace {
// Characters of the bytes 0x80 to 0x9F; the others equal their Latin-1 code.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace

QString VonCp1252(const QByteArray& bytes)
{
    QString s;
    s.resize(bytes.size());
    QChar* out = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        // The unsigned cast above keeps bytes from 0x80 on from becoming negative indices. Byte
        // 0x80 takes entry 0, giving 0x20AC; 0xE4 lies past the table range and stays 0x00E4.
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return s;
}

int Cp1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // The position in the table gives the byte: 0x20AC is found at 0 and returns 0x80. Codes 0x80
    // to 0x9F are searched too, so 0x0081 returns 0x81, while 0x0080 has no entry and yields -1.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

QByteArray ZuCp1252(const QString& text, bool* verlustfrei)
{
    QByteArray out;
    out.reserve(text.size());
    bool alle = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        int b = Cp1252Byte(text[i].unicode());
        if (b < 0) {
            alle = false;
            b = '?';
            // A surrogate pair stands for one character: one "?".
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
        }
        out.append(char(b));
    }
    // The caller may pass null if the loss does not matter; empty text counts as lossless.
    if (verlustfrei)
        *verlustfrei = alle;
    return out;
}
