// Profile files: reading any bytes and writing them back unchanged gives the same bytes; setting
// one entry changes that entry's line (and at most gives the last line its line ending) and keeps
// every other line byte for byte; the value set reads back as set.
#include <QList>

#include "FuzzHilfe.h"
#include "platform/ini/IniDatei.h"

namespace {

// The lines of 8-bit text, each with its "\n".
QList<QByteArray> Zeilen(const QByteArray& b)
{
    QList<QByteArray> z;
    qsizetype anfang = 0;
    while (anfang < b.size()) {
        qsizetype lf = b.indexOf('\n', anfang);
        qsizetype ende = lf < 0 ? b.size() : lf + 1;
        z << b.mid(anfang, ende - anfang);
        anfang = ende;
    }
    return z;
}

QString Kurz(const QString& s)
{
    qsizetype a = 0, e = s.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; };
    while (a < e && blank(s[a]))
        ++a;
    while (e > a && blank(s[e - 1]))
        --e;
    return s.mid(a, e - a);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const QByteArray eingabe = fuzz::Bytes(data, size);
    const IniDatei ini = IniDatei::ausBytes(eingabe);
    const auto unverändert = ini.bytes();
    FUZZ_PRUEFEN(unverändert && *unverändert == eingabe, QStringLiteral("bytes() ohne Änderung weicht ab"));
    // The text round trip of the decoded lines.
    FUZZ_PRUEFEN(IniDatei::ausText(ini.text()).text() == ini.text(), QStringLiteral("text() weicht ab"));

    // Section, key and value are taken from the first bytes, so the fuzzer steers them too.
    const QString teile = QString::fromLatin1(eingabe.left(48));
    const QString sektion = teile.left(8).isEmpty() ? QStringLiteral("Fuzz") : teile.left(8);
    const QString schlüssel = teile.mid(8, 8).isEmpty() ? QStringLiteral("Schlüssel") : teile.mid(8, 8);
    const QString wert = teile.mid(16);
    const bool zulässig = IniDatei::eintragZulässig(sektion, schlüssel, wert);
    IniDatei geändert = ini;
    FUZZ_PRUEFEN(geändert.setzen(sektion, schlüssel, wert) == zulässig, QStringLiteral("setzen/eintragZulässig"));
    if (!zulässig)
        return 0;
    FUZZ_PRUEFEN(geändert.wert(sektion, schlüssel) == Kurz(wert), QStringLiteral("Wert im Speicher"));
    const auto neu = geändert.bytes();
    if (!neu)
        return 0;   // a character the file's encoding cannot hold: nothing would be written
    const IniDatei wieder = IniDatei::ausBytes(*neu);
    FUZZ_PRUEFEN(wieder.wert(sektion, schlüssel) == Kurz(wert),
                 QStringLiteral("Wert nach dem Schreiben: ") + wieder.wert(sektion, schlüssel).value_or(QStringLiteral("<fehlt>")));
    if (ini.kodierung() != IniDatei::Kodierung::Utf16LeBom) {
        // Every line but the changed one is still there, in its place: the lines before the
        // change match from the start, those after it from the end (a line of the same text
        // elsewhere must not stand in for one). The last line may have gained its line ending.
        // At most one old line is replaced, and at most a section header and an entry are added.
        const QList<QByteArray> alt = Zeilen(eingabe), jetzt = Zeilen(*neu);
        const qsizetype na = alt.size(), nj = jetzt.size();
        auto gleich = [&](qsizetype i, qsizetype k) {
            return jetzt[k] == alt[i] || (i + 1 == na && !alt[i].endsWith('\n') && jetzt[k].startsWith(alt[i]));
        };
        qsizetype vorne = 0;
        while (vorne < na && vorne < nj && gleich(vorne, vorne))
            ++vorne;
        qsizetype hinten = 0;
        while (hinten < na - vorne && hinten < nj - vorne && gleich(na - 1 - hinten, nj - 1 - hinten))
            ++hinten;
        const qsizetype fehlend = na - vorne - hinten, hinzu = nj - vorne - hinten;
        FUZZ_PRUEFEN(fehlend <= 1, QString::number(fehlend) + QStringLiteral(" unberührte Zeilen verändert"));
        FUZZ_PRUEFEN(hinzu <= 2, QString::number(hinzu) + QStringLiteral(" Zeilen neu oder verändert"));
    }
    return 0;
}
