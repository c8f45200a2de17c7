/*
 * Converts the import window's settings to and from a text with fixed line positions, and keeps
 * such texts as files in one folder. Saving cuts and checks the name, builds the text with
 * ZuweisungsdateiText and writes it; loading checks the name, reads the bytes and passes them to
 * ZuweisungsdateiLesen. The two converters are tied together by the order of the lines alone, so a
 * change to one needs the same change in the other.
 */
#include "import/fremddaten/Zuweisungsdatei.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "base/Codepage.h"
#include "core/Programmstatus.h"

namespace {

QString Schalter(bool an) { return an ? QStringLiteral(" 1 ") : QStringLiteral(" 0 "); }
// Both "1" and "-1" count as on; other text, an empty line included, reads as off.
bool SchalterLesen(const QString& z) { return z.trimmed() == u"1" || z.trimmed() == u"-1"; }

}  // namespace

QString Zuweisungsordner() { return Programm().LokalesVerzeichnis + QStringLiteral("Importzuweisungen/"); }

QStringList Zuweisungsdateien()
{
    QStringList namen = QDir(Zuweisungsordner()).entryList({QStringLiteral("*.IZW"), QStringLiteral("*.izw")}, QDir::Files);
    // The comparison heeds letter case, so "Bank.IZW" and "bank.izw" both stay where the file
    // system keeps them apart.
    namen.removeDuplicates();
    namen.sort(Qt::CaseInsensitive);
    return namen;
}

bool ZuweisungsnameGültig(const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty() || n.startsWith(u'.') || n.contains(u'/') || n.contains(u'\\') || n.contains(u':'))
        return false;
    for (const QChar c : n)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    return true;
}

QString ZuweisungsnameMeldung(const QString& name)
{
    return QStringLiteral("Der Name \"%1\" kann nicht als Dateiname verwendet werden!").arg(name) + u'\r' + u'\r' +
           QStringLiteral("Bitte geben Sie einen einfachen Namen ohne Verzeichnisangabe ein.");
}

QByteArray ZuweisungsdateiText(const Zuweisungsdaten& d)
{
    QString liste;
    for (const QString& z : d.Zuweisungen)
        liste += z + u'@';
    const bool stapelZahl = !d.StapelNr.trimmed().isEmpty();
    // ZuweisungsdateiLesen takes the values by their index in this list. A new setting belongs at
    // the end, or files already saved would be read into the wrong fields.
    const QStringList zeilen = {d.Datenformat,
                                d.Verzeichnis,
                                d.Datei,
                                Schalter(d.AsciiNachAnsi),
                                Schalter(d.Feldnamen),
                                Schalter(d.Anführungszeichen),
                                d.Trennzeichen,
                                d.AccessTabelle,
                                Schalter(d.Automatisch),
                                d.Ziel,
                                stapelZahl ? u' ' + d.StapelNr.trimmed() + u' ' : QString(),
                                liste,
                                Schalter(d.Utf8NachAnsi)};
    QByteArray text;
    for (const QString& z : zeilen)
        text += ZuCp1252(z) + "\r\n";
    return text;
}

Zuweisungsdaten ZuweisungsdateiLesen(const QByteArray& text)
{
    QStringList zeilen = VonCp1252(text).split(QStringLiteral("\n"));
    for (QString& z : zeilen)
        if (z.endsWith(u'\r'))
            z.chop(1);
    // Padding keeps the fixed indexes below valid for a short or empty text. With twelve lines,
    // zeilen[12] is empty and Utf8NachAnsi becomes false.
    while (zeilen.size() < 13)
        zeilen << QString();
    Zuweisungsdaten d;
    d.Datenformat = zeilen[0];
    d.Verzeichnis = zeilen[1];
    d.Datei = zeilen[2];
    d.AsciiNachAnsi = SchalterLesen(zeilen[3]);
    d.Feldnamen = SchalterLesen(zeilen[4]);
    d.Anführungszeichen = SchalterLesen(zeilen[5]);
    d.Trennzeichen = zeilen[6];
    d.AccessTabelle = zeilen[7];
    d.Automatisch = SchalterLesen(zeilen[8]);
    d.Ziel = zeilen[9];
    bool ok = false;
    const int stapel = zeilen[10].trimmed().toInt(&ok);
    // "07" becomes "7", while "100", "-1" and "abc" leave the batch number empty.
    d.StapelNr = ok && stapel >= 0 && stapel <= 99 ? QString::number(stapel) : QString();
    // Entries are written with "@" after them, so the split of "A = B@" yields an empty last
    // piece, which is dropped.
    for (const QString& teil : zeilen[11].split(u'@'))
        if (!teil.trimmed().isEmpty())
            d.Zuweisungen << teil.trimmed();
    d.Utf8NachAnsi = SchalterLesen(zeilen[12]);
    return d;
}

bool ZuweisungSpeichern(const QString& name, const Zuweisungsdaten& d, QString* meldung)
{
    QString n = name.trimmed();
    // "Bank.IZW" becomes "Bank", so the extension added below is not doubled. A dot in first place
    // is not cut, and the check then refuses the name.
    if (const qsizetype p = n.indexOf(u'.'); p > 0)
        n.truncate(p);
    if (!ZuweisungsnameGültig(n)) {
        if (meldung)
            *meldung = ZuweisungsnameMeldung(name.trimmed());
        return false;
    }
    QDir().mkpath(Zuweisungsordner());
    // QSaveFile writes to a temporary file and replaces the target at commit(), so a failed write
    // leaves an existing file as it was.
    QSaveFile f(Zuweisungsordner() + n.trimmed() + QStringLiteral(".IZW"));
    if (!f.open(QIODevice::WriteOnly) || f.write(ZuweisungsdateiText(d)) < 0 || !f.commit()) {
        if (meldung)
            *meldung = QStringLiteral("Die Zuweisungsdatei konnte nicht geschrieben werden.") + u'\r' + f.fileName();
        return false;
    }
    return true;
}

std::optional<Zuweisungsdaten> ZuweisungLaden(const QString& dateiname)
{
    // The name keeps its extension here, unlike in ZuweisungSpeichern, because it comes from the
    // list of files.
    const QString n = dateiname.trimmed();
    if (!ZuweisungsnameGültig(n))
        return std::nullopt;
    QFile f(Zuweisungsordner() + n);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An assignment file is a few lines; a larger file is none.
    const QByteArray text = f.read(1 << 20);
    return ZuweisungsdateiLesen(text);
}
