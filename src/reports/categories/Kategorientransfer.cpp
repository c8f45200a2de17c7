/*
 * Writes all categories with their accounts as one semicolon-separated text and replaces the
 * stored categories by the content of such a text. The export is a single joined query, one output
 * line per row. The import runs in fixed stages: split the text into rows, check every row,
 * optionally look up the accounts, ask for confirmation, then delete and insert in one
 * transaction. Category numbers from the file serve only to group lines; the database assigns new
 * ones.
 */
#include "reports/categories/Kategorientransfer.h"

#include <cmath>
#include <limits>

#include "base/Variant.h"
#include "core/Dateien.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "platform/dao/Transaktion.h"

namespace {

// Export and import share this line end, so a change affects files that already exist.
const QString Zeilenende = QStringLiteral("\r\n");

// A whole number read from the start of the field; a field without a number gives 0.
long Zahl(const QString& feld)
{
    // Val yields a floating-point number; llround takes it to the nearest whole one, halves away
    // from zero.
    return long(std::llround(Val(feld)));
}

// For a category without accounts the left join delivers Null in the last three columns. They
// become empty fields here, and the reader recognises such a line by the empty field 5.
QString Feld(const Variant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// The format has no escape, so a semicolon or line break inside a value would shift the fields or
// split the line. The export tests its text columns with this, and the import tests name and
// account number.
bool Unlesbar(const QString& wert)
{
    return wert.contains(QLatin1Char(';')) || wert.contains(QLatin1Char('\r')) || wert.contains(QLatin1Char('\n'));
}

bool ArtGültig(const QString& art)
{
    return art == QLatin1String("GA") || art == QLatin1String("GE") || art == QLatin1String("BP")
        || art == QLatin1String("BA");
}

} // namespace

// The slot is padded to two digits with zeros: 7 gives "TransferKategorien07.CSV".
QString KategorienTransferdateiName(int platz)
{
    return QStringLiteral("TransferKategorien%1.CSV").arg(platz, 2, 10, QLatin1Char('0'));
}

// Directory and name are joined as they are, so `verzeichnis` must end with its separator when
// existing files are asked for.
QStringList KategorienTransferdateien(const QString& verzeichnis, bool nurVorhandene)
{
    QStringList namen;
    for (int platz = 0; platz <= 9; ++platz) {
        const QString name = KategorienTransferdateiName(platz);
        if (!nurVorhandene || DateiVorhanden(verzeichnis + name))
            namen << name;
    }
    return namen;
}

// The sort by category number keeps the lines of one category together, which the import needs for
// its grouping. A line reads 12;"Miete";GA;3;40;12;4210, and a category without accounts ends in
// three empty fields: 13;"Porto";GA;4;;;
QString KategorienTransfertext(dao::Database& db, QString& unlesbar)
{
    unlesbar.clear();
    dao::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT KategorienDefinition.LfdNr, Text, Art, Position, KategorienKontoNr.LfdNr, KategorieNr, KontoNr"
                       " FROM KategorienDefinition LEFT JOIN KategorienKontoNr"
                       " ON KategorienDefinition.LfdNr = KategorienKontoNr.KategorieNr"
                       " ORDER BY KategorienDefinition.LfdNr, KategorienKontoNr.LfdNr"),
        dao::RecordsetTyp::Snapshot);
    QString text = QStringLiteral("KategorienDefinition.LfdNr;Text;Art;Position;KategorienKontoNr.LfdNr;KategorieNr;KontoNr")
                 + Zeilenende;
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList felder;
        for (int i = 0; i < 7; ++i)
            felder << Feld(rs->Value(i));
        // Columns 1, 2 and 6 are the name, kind and account number; the others hold numbers and
        // cannot contain a separator. One bad value gives up the whole text, so no partial file
        // can result.
        if (Unlesbar(felder[1]) || Unlesbar(felder[2]) || Unlesbar(felder[6])) {
            unlesbar = felder[1];
            rs->Close();
            return QString();
        }
        // The quotes are added after the test, so that `unlesbar` names the category without them.
        felder[1] = QLatin1Char('"') + felder[1] + QLatin1Char('"');
        text += felder.join(QLatin1Char(';')) + Zeilenende;
    }
    rs->Close();
    return text;
}

std::vector<KategorienTransferzeile> KategorienTransferzeilenLesen(const QString& text, bool& leer)
{
    std::vector<KategorienTransferzeile> ergebnis;
    // TextTeilen numbers the pieces from 1; the entry 0 is unused.
    QStringList zeilen;
    TextTeilen(text, Zeilenende, zeilen);
    // size() - 1 is the number of pieces, because entry 0 does not count. A header with its line
    // end may still leave `leer` false although no row is taken, so the caller also tests for an
    // empty result.
    leer = zeilen.size() - 1 < 2;
    // Piece 1 is the header. As pieces are numbered like lines, i can be stored as the line number
    // for messages, and skipped lines do not disturb the count.
    for (int i = 2; i < zeilen.size(); ++i) {
        const QString& zeile = zeilen[i];
        // Also passes over an empty piece after the last line end.
        if (zeile.size() < 3)
            continue;
        QStringList felder;
        TextTeilen(zeile, QStringLiteral(";"), felder);
        if (felder.size() - 1 < 7)
            continue;
        KategorienTransferzeile z;
        z.zeile = i;
        z.kategorie = Zahl(felder[1]);
        QString name = felder[2];
        // At most one quote is taken off each end, and inner quotes stay: "Miete" in quotes gives
        // Miete, and a name without quotes is taken as it is.
        if (name.startsWith(QLatin1Char('"')))
            name.remove(0, 1);
        if (name.endsWith(QLatin1Char('"')))
            name.chop(1);
        z.text = name;
        z.art = felder[3];
        z.position = Zahl(felder[4]);
        // The assignment number in field 5 decides whether the line carries an account. Field 6
        // repeats the category number and is not read.
        z.mitKonto = !felder[5].isEmpty();
        z.kontoNr = felder[7];
        ergebnis.push_back(z);
    }
    return ergebnis;
}

// A change of category number from one line to the next starts a new category, so the lines of a
// category must stand together. The check loop and the insert loop must use the same grouping, as
// the kind is checked only where a category starts.
KategorienImportErgebnis KategorienImportieren(dao::Database& db, const QString& text, bool kontenPrüfen,
                                               QString& meldung, const std::function<bool()>& bestätigen)
{
    meldung.clear();
    bool leer = false;
    const std::vector<KategorienTransferzeile> zeilen = KategorienTransferzeilenLesen(text, leer);
    // A file of nothing but its header would delete every category: refused like an empty one.
    if (leer || zeilen.empty()) {
        meldung = QStringLiteral("Die Transferdatei enthält keine Kategorien.") + QLatin1Char('\r')
                + QStringLiteral("Es wurde nichts geändert.");
        return KategorienImportErgebnis::KeineDaten;
    }

    // Every line the import takes must be readable before anything is deleted.
    long vorige = -1;
    for (const KategorienTransferzeile& z : zeilen) {
        // Numbers 5, 5, 8 give true, false, true. Only the first line of a group supplies name,
        // kind and position to the definition, so the kind on later lines does not matter.
        const bool neu = z.kategorie != vorige;
        vorige = z.kategorie;
        QString grund;
        if (neu && !ArtGültig(z.art))
            grund = QStringLiteral("Art muss GA, GE, BP oder BA sein.");
        else if (z.mitKonto && z.kontoNr.isEmpty())
            grund = QStringLiteral("Einer Kontenzuweisung fehlt die Kontonummer.");
        else if (z.kontoNr.size() > 10)
            grund = QStringLiteral("Eine Kontonummer darf höchstens 10 Zeichen lang sein.");
        else if (z.text.size() > 250)
            grund = QStringLiteral("Die Bezeichnung darf höchstens 250 Zeichen lang sein.");
        // A line break would split the line when the categories are written out again.
        else if (Unlesbar(z.text) || Unlesbar(z.kontoNr))
            grund = QStringLiteral("Bezeichnung und Kontonummer dürfen keinen Zeilenumbruch enthalten.");
        else if (z.position < std::numeric_limits<int32_t>::min() || z.position > std::numeric_limits<int32_t>::max())
            grund = QStringLiteral("Die Position ist keine gültige ganze Zahl.");
        // The first bad line ends the import. The range test on the position before this keeps the
        // later cast to int32_t from changing the value.
        if (!grund.isEmpty()) {
            meldung = QStringLiteral("Die Transferdatei ist in Zeile %1 nicht lesbar:").arg(z.zeile) + QLatin1Char('\r') + grund
                    + QLatin1Char('\r') + QLatin1Char('\r') + QStringLiteral("Es wurde nichts geändert.");
            return KategorienImportErgebnis::Ungültig;
        }
    }

    try {
        if (kontenPrüfen) {
            QStringList fehlend;
            for (const KategorienTransferzeile& z : zeilen) {
                // Lines without an account number have nothing to look up. The missing accounts
                // are all collected first, so one message can name them together.
                if (z.kontoNr.isEmpty())
                    continue;
                dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT KontoNr FROM Konten WHERE KontoNr = ?"),
                                                        dao::RecordsetTyp::Snapshot, 0, {Variant(z.kontoNr)});
                if (rs->Eof())
                    fehlend << z.kontoNr;
                rs->Close();
            }
            if (!fehlend.isEmpty()) {
                meldung = QStringLiteral("In der Transferdatei sind Kontenzuweisungen") + QLatin1Char('\r')
                        + QStringLiteral("für nicht vorhandene Konten enthalten.") + QLatin1Char('\r') + QLatin1Char('\r')
                        + QStringLiteral("Diese Konten fehlen: ") + QLatin1Char('\r') + fehlend.join(QStringLiteral(", "))
                        + QLatin1Char('\r') + QLatin1Char('\r')
                        + QStringLiteral("Durch die Importsperre müssen Sie die Konten zuerst") + QLatin1Char('\r')
                        + QStringLiteral("neu erzeugen und den Transfer dann wiederholen.");
                return KategorienImportErgebnis::FehlendeKonten;
            }
        }

        // The question comes before the transaction opens, so none is held while the user decides.
        // Without a callback the import goes straight on, and a refusal leaves `meldung` empty.
        if (bestätigen && !bestätigen())
            return KategorienImportErgebnis::Abgebrochen;
        dao::Transaktion t(ArbeitsbereichHolen());
        // Both tables are emptied completely, across all kinds, with the assignments before the
        // definitions they refer to.
        db.Execute(QStringLiteral("DELETE FROM KategorienKontoNr"), dao::dbFailOnError);
        db.Execute(QStringLiteral("DELETE FROM KategorienDefinition"), dao::dbFailOnError);
        vorige = -1;
        // Holds the new number of the current category until the next group begins. If the inserts
        // of file categories 5 and 8 receive 21 and 22, both lines of 5 are stored under 21.
        Variant kategorie;
        for (const KategorienTransferzeile& z : zeilen) {
            if (z.kategorie != vorige) {
                vorige = z.kategorie;
                db.Execute(QStringLiteral("INSERT INTO KategorienDefinition (Text, Art, Position) VALUES (?, ?, ?)"),
                           dao::dbFailOnError,
                           {Variant(z.text), Variant(z.art), Variant(int32_t(z.position))});
                // Must follow its insert directly, since the highest number is taken as that of
                // the new row.
                dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT Max(LfdNr) FROM KategorienDefinition"),
                                                        dao::RecordsetTyp::Snapshot);
                kategorie = rs->Value(0);
                rs->Close();
            }
            if (z.mitKonto)
                db.Execute(QStringLiteral("INSERT INTO KategorienKontoNr (KategorieNr, KontoNr) VALUES (?, ?)"),
                           dao::dbFailOnError, {kategorie, Variant(z.kontoNr)});
        }
        t.Commit();
    } catch (const dao::Fehler& f) {
        // Database errors of the account lookup arrive here too, before anything was deleted.
        meldung = QStringLiteral("Fehler beim Einlesen der Kategorien!") + QLatin1Char('\r') + dao::Fehlerzeilen(f)
                + QLatin1Char('\r') + QLatin1Char('\r') + QStringLiteral("Es wurde nichts geändert.");
        return KategorienImportErgebnis::Fehler;
    }
    return KategorienImportErgebnis::Eingelesen;
}
