#include "platform/report/Reportsatz.h"

#include <algorithm>

namespace {

// The bound blank and hyphen of a value: characters of the private area that no font draws and no
// text of the program holds.
constexpr QChar GebundenesLeerzeichen(0xE000);
constexpr QChar GebundenerStrich(0xE001);

}  // namespace

QString Gebunden(const QString& wert)
{
    QString t = wert;
    for (QChar& c : t) {
        if (c == QLatin1Char(' '))
            c = GebundenesLeerzeichen;
        else if (c == QLatin1Char('-'))
            c = GebundenerStrich;
    }
    return t;
}

QString Gelöst(QString text)
{
    for (QChar& c : text) {
        if (c == GebundenesLeerzeichen)
            c = QLatin1Char(' ');
        else if (c == GebundenerStrich)
            c = QLatin1Char('-');
    }
    return text;
}

QString Kürzen(const QString& text, double breite, double punkt, bool fett, const Textmaß& maß)
{
    if (maß(text, punkt, fett) <= breite)
        return text;
    // From the share of the text that fits, then character by character.
    QString t = text.left(qsizetype(double(text.size()) * breite / std::max(breite, maß(text, punkt, fett))) + 1);
    while (!t.isEmpty() && maß(t.trimmed() + Schnittmarke, punkt, fett) > breite)
        t.chop(1);
    return t.trimmed() + Schnittmarke;
}

QStringList Umbrechen(const QString& text, double breite, double punkt, bool fett, const Textmaß& maß, int höchstens,
                      bool zeichenweise)
{
    höchstens = std::max(1, höchstens);
    QStringList wörter;
    QString w;
    for (const QChar c : text) {
        w += c;
        if (c == QLatin1Char(' ') || c == QLatin1Char('-')) {
            wörter << w;
            w.clear();
        }
    }
    if (!w.isEmpty())
        wörter << w;
    QStringList zeilen;
    QString zeile;
    bool mehr = false;   // the text goes on beyond the last line
    for (QString wort : wörter) {
        if (zeilen.size() == höchstens - 1 && !zeile.trimmed().isEmpty() && maß((zeile + wort).trimmed(), punkt, fett) > breite) {
            zeile += wort;
            mehr = true;
            continue;
        }
        if (maß((zeile + wort).trimmed(), punkt, fett) <= breite) {
            zeile += wort;
            continue;
        }
        if (!zeile.trimmed().isEmpty()) {
            zeilen << zeile.trimmed();
            zeile.clear();
        }
        // A word wider than the line is cut by characters.
        while (zeichenweise && maß(wort.trimmed(), punkt, fett) > breite && wort.size() > 1 && zeilen.size() < höchstens - 1) {
            int n = int(wort.size()) - 1;
            while (n > 1 && maß(wort.left(n), punkt, fett) > breite)
                --n;
            zeilen << wort.left(n);
            wort = wort.mid(n);
        }
        zeile = wort;
    }
    if (!zeile.trimmed().isEmpty() || zeilen.isEmpty())
        zeilen << zeile.trimmed();
    if (mehr)
        zeilen.last() = Kürzen(zeilen.last(), breite, punkt, fett, maß);
    return zeilen;
}

QStringList Zellenzeilen(const QString& text, double breite, double größe, double boden, bool fett, const Textmaß& maß,
                         int höchstens, bool zeichenweise, double& punkt)
{
    QString t = text;
    const QStringList teile = t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                  .split(QLatin1Char('\n'));
    double p = größe;
    for (const QString& teil : teile) {
        // The pieces that no line break may divide: the whole part when it has no blank (a
        // word shrinks to stay on one line), else its words and the pieces after hyphens.
        QStringList stücke;
        if (!teil.trimmed().contains(QLatin1Char(' '))) {
            stücke << teil.trimmed();
        } else {
            QString w;
            for (const QChar c : teil) {
                if (c != QLatin1Char(' '))
                    w += c;
                if ((c == QLatin1Char(' ') || c == QLatin1Char('-')) && !w.isEmpty()) {
                    stücke << w;
                    w.clear();
                }
            }
            if (!w.isEmpty())
                stücke << w;
        }
        for (const QString& stück : stücke) {
            const double nötig = maß(stück, größe, fett) * 1.04;
            if (nötig > breite)
                p = std::min(p, std::max(boden, größe * breite / nötig));
        }
    }
    punkt = p < größe ? p : 0;
    QStringList zeilen;
    for (const QString& teil : teile) {
        const QString z = teil.trimmed();
        if (z.isEmpty() && teile.size() > 1)
            continue;
        if (maß(z, p, fett) * 1.02 <= breite)
            zeilen << z;
        else
            zeilen << Umbrechen(z, breite / 1.02, p, fett, maß, 1000, zeichenweise);
    }
    if (zeilen.size() > höchstens) {
        // The last line shows where the text goes on.
        const QString letzte = zeilen.at(höchstens - 1) + QLatin1Char(' ') + zeilen.at(höchstens);
        zeilen = zeilen.mid(0, höchstens);
        zeilen.last() = Kürzen(letzte, breite / 1.02, p, fett, maß);
    }
    return zeilen;
}
