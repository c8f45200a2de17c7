#include "import/kontoauszug/Feldteiler.h"

void Feldteiler::Teilen(const QString& text)
{
    felder_ = Felder(text);
}

QStringList Feldteiler::Felder(const QString& text) const
{
    QStringList felder;
    const qsizetype n = text.size();
    qsizetype i = 0;
    if (n == 0)
        return felder;
    while (true) {
        if (!leereFelder_) {
            // A run of separators counts as one; separators at the start are passed over.
            while (i < n && istTrenner(text[i]))
                ++i;
            if (i >= n)
                break;
        }
        QString feld;
        if (anführungszeichen_ && i < n && text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        feld += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                feld += text[i++];
            }
            // Text after the closing quote belongs to the field up to the next separator.
            while (i < n && !istTrenner(text[i]))
                feld += text[i++];
        } else {
            const qsizetype anfang = i;
            while (i < n && !istTrenner(text[i]))
                ++i;
            feld = text.mid(anfang, i - anfang);
        }
        felder.append(feld);
        if (i >= n)
            break;
        ++i;  // the separator
        if (i >= n) {
            if (leereFelder_)
                felder.append(QString());
            break;
        }
    }
    return felder;
}
