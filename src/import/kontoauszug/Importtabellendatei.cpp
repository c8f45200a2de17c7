/*
 * Writes the statement table to a text file and reads it back. Saving turns each cell into text,
 * masks it and joins a row with "|"; loading splits the file into records, recognises by the first
 * line whether they are masked, and fills the rows anew. Maskieren and Demaskieren must stay exact
 * opposites, or saved files no longer read back.
 */
#include "import/kontoauszug/Importtabellendatei.h"

#include <QFile>
#include <QSaveFile>

#include "base/Codepage.h"

namespace {

QString Zellentext(const Variant& w)
{
    if (w.isNullOrEmpty())
        return {};
    if (w.isDate())
        return w.toDate().toGerman();
    // Decimal comma, because ZelleAlsBetrag later reads the loaded text in German notation.
    if (w.type() == Variant::Type::Currency)
        return w.toCurrency().toPlainString().replace(u'.', u',');
    return w.toString();
}

QString Maskieren(const QString& t)
{
    QString s;
    s.reserve(t.size());
    for (QChar c : t) {
        switch (c.unicode()) {
        // The backslash is masked as well, otherwise a cell holding a backslash followed by "n"
        // would come back as a line feed. With line breaks masked, a real line feed in the file
        // only ends a record.
        case u'\\': s += QStringLiteral("\\\\"); break;
        case u'|': s += QStringLiteral("\\|"); break;
        case u'\r': s += QStringLiteral("\\r"); break;
        case u'\n': s += QStringLiteral("\\n"); break;
        default: s += c; break;
        }
    }
    return s;
}

// Splits a record of the marked form at unmasked "|" and unmasks the fields.
QStringList Demaskieren(const QString& satz)
{
    QStringList felder;
    QString feld;
    for (qsizetype i = 0; i < satz.size(); ++i) {
        const QChar c = satz[i];
        if (c == u'|') {
            felder.append(feld);
            feld.clear();
        } else if (c == u'\\' && i + 1 < satz.size()) {
            // After a backslash, "r" and "n" become control characters and other characters stand
            // for themselves, which covers "|" and the backslash. A single backslash at the very
            // end is kept.
            const QChar n = satz[++i];
            feld += n == u'r' ? QChar(u'\r') : n == u'n' ? QChar(u'\n') : n;
        } else {
            feld += c;
        }
    }
    // No "|" follows the last field, so it is added here; "a||" gives three fields, the last one
    // empty.
    felder.append(feld);
    return felder;
}

}  // namespace

QString ImporttabellenDatei(const QString& datenverzeichnis, int layout, int mandant)
{
    QString d = datenverzeichnis;
    // An empty directory stays empty and gives a bare file name, not one at the root.
    if (!d.isEmpty() && !d.endsWith(u'/'))
        d += u'/';
    return d + QStringLiteral("ImportKontoauszug%1Mandant%2.txt").arg(layout).arg(mandant);
}

bool ImporttabelleSpeichern(const Importtabelle& tabelle, const QString& datei, QString& fehler)
{
    QString text = ImporttabelleMarke + QStringLiteral("\r\n");
    for (int z = 1; z <= tabelle.Zeilenanzahl(); ++z) {
        for (int s = 0; s < tabelle.Spaltenanzahl(); ++s) {
            if (s > 0)
                text += u'|';
            text += Maskieren(Zellentext(tabelle.Wert(z, s)));
        }
        text += QStringLiteral("\r\n");
    }
    QSaveFile f(datei);
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failure in any
    // of the three steps leaves the earlier file in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(ZuCp1252(text)) < 0 || !f.commit()) {
        fehler = QStringLiteral("Die Tabelle konnte nicht gespeichert werden:\r%1\r\r%2").arg(datei, f.errorString());
        return false;
    }
    return true;
}

bool ImporttabelleLaden(Importtabelle& tabelle, const QString& datei, QString& fehler)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        fehler = QStringLiteral("Die gespeicherte Tabelle konnte nicht gelesen werden:\r%1\r\r%2").arg(datei, f.errorString());
        return false;
    }
    const QString text = VonCp1252(f.readAll());
    // Cleared only once the file is open and read, which keeps the old rows when opening fails.
    tabelle.ZeilenLeeren();
    QStringList sätze = text.split(u'\n');
    // Trimmed because the split at line feeds leaves the carriage return on the marker line.
    const bool neu = !sätze.isEmpty() && sätze.first().trimmed() == ImporttabelleMarke;
    if (neu)
        sätze.removeFirst();
    for (QString satz : sätze) {
        if (satz.endsWith(u'\r'))
            satz.chop(1);
        // Skips the empty piece after the last line end. A row of empty cells is not lost, since
        // its "|" signs remain.
        if (satz.isEmpty())
            continue;
        QStringList felder;
        if (neu) {
            felder = Demaskieren(satz);
        } else {
            felder = satz.split(u'|');
            for (QString& t : felder)
                t = t.trimmed();
        }
        const int z = tabelle.ZeileAnhängen();
        // A shorter record leaves its remaining cells empty.
        const int n = std::min<int>(int(felder.size()), tabelle.Spaltenanzahl());
        for (int s = 0; s < n; ++s)
            tabelle.Setzen(z, s, felder[s]);
    }
    return true;
}
