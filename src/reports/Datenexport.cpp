/*
 * Turns the choices made for a list export into a written file and remembers them for the next
 * time. The name helpers derive a file name and its ending from the typed text and the storage
 * context; the functions that load and save settings share their key names, so a key changed in
 * one must change in the other. TabellenExport opens the statement as a snapshot and then splits:
 * text passes the open recordset on, while HTML and XLSX first collect the rows in memory and
 * write them afterwards.
 */
#include "reports/Datenexport.h"

#include <QFile>
#include <QFileInfo>

#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/report/Reportdokument.h"
#include "posting/Kontenabfragen.h"

// A format number other than Excel or Html falls through to ".TXT".
QString TabellenEndung(int format)
{
    return format == Tabellenformat::Excel ? QStringLiteral(".XLSX") : format == Tabellenformat::Html ? QStringLiteral(".HTML")
                                                                                                      : QStringLiteral(".TXT");
}

QString ExportEndungenEntfernen(QString name)
{
    // ".XLSX" has to come before ".XLS": the other way round "Liste.xlsx" would lose only ".xls"
    // and become "Listex". The endings are removed wherever they occur, so "A.txt.B" becomes
    // "A.B".
    for (const QString& e : {QStringLiteral(".TXT"), QStringLiteral(".XLSX"), QStringLiteral(".XLS"), QStringLiteral(".HTML")})
        name.remove(e, Qt::CaseInsensitive);
    return name;
}

QString ExportEndungAnwenden(const QString& text, const QString& endung, const QString& kontext)
{
    if (text.isEmpty())
        return QStringLiteral("EXP") + kontext + endung;
    if (text.endsWith(endung, Qt::CaseInsensitive))
        return text;
    // With ".XLSX" chosen, "Liste.txt" becomes "Liste.XLSX" instead of gaining a second ending.
    return ExportEndungenEntfernen(text) + endung;
}

QString ExportdateiStart(const QString& kontext)
{
    const QString name = kontext.isEmpty() ? EinstellungLesen(QStringLiteral("ExportDialogDateiName"), QStringLiteral("EXPORT.TXT"))
                                           : EinstellungLesen(QStringLiteral("ExportDateiNameVorgabe") + kontext, QStringLiteral("EXP") + kontext);
    return ExportEndungenEntfernen(name) + QStringLiteral(".TXT");
}

Spaltenwahl ExportSpaltenLesen(const QString& kontext)
{
    Spaltenwahl w;
    if (kontext.isEmpty())
        return w;
    // One key name holds two values, told apart by the last argument: with true it is the column
    // list, without it the check box.
    w.Liste = EinstellungLesen(QStringLiteral("ExportDateiAusgabeSpalten") + kontext, QString(), true);
    bool ok = false;
    const int an = EinstellungLesen(QStringLiteral("ExportDateiAusgabeSpalten") + kontext, QString()).toInt(&ok);
    // Text that is no number counts as unchecked, and a set check box without a stored list does
    // too, so a custom choice always comes with columns.
    w.Benutzerdefiniert = ok && an != 0 && !w.Liste.isEmpty();
    return w;
}

void ExportEinstellungenSpeichern(const QString& kontext, const QString& datei, bool benutzerdefiniert, const QString& liste)
{
    // Without a context only the file name is kept; ExportSpaltenLesen matches this by returning
    // the defaults for an empty context.
    if (kontext.isEmpty()) {
        EinstellungSchreiben(QStringLiteral("ExportDialogDateiName"), datei);
        return;
    }
    EinstellungSchreiben(QStringLiteral("ExportDateiNameVorgabe") + kontext, datei);
    EinstellungSchreiben(QStringLiteral("ExportDateiAusgabeSpalten") + kontext, benutzerdefiniert ? QStringLiteral("1") : QStringLiteral("0"));
    EinstellungSchreiben(QStringLiteral("ExportDateiAusgabeSpalten") + kontext, liste, true);
}

QString ExportZielpfad(const QString& text)
{
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')))
        return text;
    // Joined without a separator, so the data folder must bring its own trailing one.
    return Programm().Datenverzeichnis + text;
}

QString ExportFehlermeldung(const Exportfehler& f)
{
    // The number is filled in first and the text last, so a "%1" inside the error text is left as
    // it is.
    return QStringLiteral("Beim Export ist ein Fehler aufgetreten!\r\rFehler: %1\rBeschreibung: %2").arg(f.Nummer).arg(f.Text);
}

// Wert is the opening balance plus the year's movement, debit minus credit: an opening debit of
// 100 with 50 debit and 30 credit over the twelve months gives 100 + (50 - 30) = 120. The text
// ends in a space because the caller appends the "FROM" part directly.
QString BundesanzeigerSelect()
{
    QStringList soll, haben;
    for (int16_t m = 1; m <= 12; ++m) {
        soll << MonatSollNullSQL(m);
        haben << MonatHabenNullSQL(m);
    }
    return QStringLiteral("SELECT Konten.KontoNr AS [Kontonummer], Konten.Bezeichnung as [Bezeichnung], "
                          "CDBL(((IIF(ISNULL(ABSoll), 0, ABSoll) - IIF(ISNULL(ABHaben), 0, ABHaben))") +
           QStringLiteral(" + (") + soll.join(QStringLiteral(" + ")) + QStringLiteral(" - (") + haben.join(QStringLiteral(" + ")) +
           QStringLiteral(")))) AS Wert ");
}

namespace {

QString HtmlText(const QString& t)
{
    return t.toHtmlEscaped();
}

}  // namespace

Exportfehler TabellenExport(const QString& sql, const QString& ziel, int format, bool bundesanzeiger, bool* geschrieben)
{
    if (geschrieben)
        *geschrieben = false;
    // The position matters only when the select part is replaced; otherwise both halves join again
    // to the same statement.
    const qsizetype from = sql.lastIndexOf(QStringLiteral("FROM"), -1, Qt::CaseInsensitive);
    if (from < 0)
        return {};
    QString select = sql.left(from);
    if (bundesanzeiger && format == Tabellenformat::Excel)
        select = BundesanzeigerSelect();
    const QString anweisung = select + sql.mid(from);
    dao::RecordsetPtr rs;
    try {
        rs = OffenerMandant().MandantDatenbank->OpenRecordset(anweisung, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    } catch (const dao::Fehler& f) {
        return {f.Nummer, f.Beschreibung};
    }
    if (format == Tabellenformat::Text) {
        Textexportauftrag a;
        a.Ziel = ziel;
        // Only a borrowed pointer: rs must stay alive until TextExportSchreiben returns.
        a.Datensätze = rs.get();
        a.Kopfzeile = true;
        a.Anführungszeichen = true;
        a.Trennzeichen = QStringLiteral(";");
        const Exportfehler f = TextExportSchreiben(a);
        if (geschrieben)
            *geschrieben = f.ok();
        return f;
    }
    QStringList köpfe;
    std::vector<int> spalten;
    std::vector<bool> zahlen;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const dao::Field& f = rs->Fields(i);
        // Skipped columns make field numbers and output positions differ. `spalten` keeps the
        // field numbers, while `köpfe`, `zahlen` and the collected rows count output positions.
        if (f.Type() == 11)   // long binary
            continue;
        köpfe << f.Name();
        spalten.push_back(i);
        // Relies on the DAO numbering, where Integer, Long, Currency, Single and Double follow one
        // another; these columns are right-aligned in HTML.
        zahlen.push_back(f.Type() >= dao::dbInteger && f.Type() <= dao::dbDouble);
    }
    std::vector<QStringList> zeilen;
    std::vector<std::vector<Tabellenzelle>> zellen;   // the spreadsheet takes numbers and dates as such
    // Rows are read completely before the target is touched, so a read error returns without
    // having written anything.
    try {
        while (!rs->Eof()) {
            QStringList z;
            std::vector<Tabellenzelle> zz;
            for (int i : spalten) {
                const Variant v = rs->Value(i);
                z << (v.isNullOrEmpty() ? QString() : v.toString());
                Tabellenzelle c;
                if (v.isDate()) {
                    c = {Tabellenzelle::Datum, v.toDate().toSerial(), z.last(), QString()};
                } else if (v.isNumber()) {
                    const Variant::Type t = v.type();
                    c = {Tabellenzelle::Zahl, v.toDouble(), z.last(),
                         t == Variant::Type::Currency                                   ? QStringLiteral("#,##0.00")
                         : t == Variant::Type::Integer || t == Variant::Type::Long ? QStringLiteral("0")
                                                                                        : QStringLiteral("General")};
                } else if (!z.last().isEmpty()) {
                    c = {Tabellenzelle::Text, 0, z.last(), QString()};
                }
                // Added even when no branch filled it, so that later cells keep their column.
                zz.push_back(c);
            }
            zeilen.push_back(z);
            zellen.push_back(std::move(zz));
            rs->MoveNext();
        }
    } catch (const dao::Fehler& f) {
        return {f.Nummer, f.Beschreibung};
    }
    QString fehler;
    bool ok = false;
    if (format == Tabellenformat::Excel) {
        Tabellenblatt blatt;
        blatt.Name = DateinameOhneEndung(DateinameAusPfad(ziel));
        blatt.Spaltenköpfe = köpfe;
        blatt.Zeilen = std::move(zellen);
        ok = XlsxSchreiben(blatt, ziel, fehler);
    } else {
        ok = DateiErsetzen(
            ziel,
            [&](const QString& tmp, QString& f) {
                QString h = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") +
                            HtmlText(DateinameAusPfad(ziel)) + QStringLiteral("</title></head><body>\n<table border=\"1\">\n<tr>");
                for (const QString& k : köpfe)
                    h += QStringLiteral("<th>") + HtmlText(k) + QStringLiteral("</th>");
                h += QStringLiteral("</tr>\n");
                for (const QStringList& z : zeilen) {
                    h += QStringLiteral("<tr>");
                    for (int i = 0; i < z.size(); ++i)
                        h += (zahlen[size_t(i)] ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) + HtmlText(z.at(i)) +
                             QStringLiteral("</td>");
                    h += QStringLiteral("</tr>\n");
                }
                h += QStringLiteral("</table>\n</body></html>\n");
                QFile d(tmp);
                const QByteArray b = h.toUtf8();
                // QFile buffers its writes, so a full disk may show only at the flush; a short
                // write counts as a failure too.
                if (!d.open(QIODevice::WriteOnly) || d.write(b) != b.size() || !d.flush()) {
                    f = d.errorString();
                    return false;
                }
                return true;
            },
            fehler);
    }
    if (!ok)
        return {75, fehler};
    if (geschrieben)
        *geschrieben = true;
    return {};
}
