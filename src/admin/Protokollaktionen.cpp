/*
 * Reads, restores, exports and erases protocolled master records through one Protokollzustand,
 * whose three recordsets carry the state between calls. ProtokollÖffnen must run first: it chooses
 * the kind, opens the recordsets and places the master records; the operations then act on
 * whatever row is current in the recordset they need. A move of the master record leaves the
 * changes recordset on the old key until ÄnderungenNeuLaden runs. The writing operations ask
 * first, write inside a transaction, and report a database error instead of passing it on. The
 * export reads with queries of its own and does not move the window's recordsets.
 */
#include "admin/Protokollaktionen.h"

#include <QFile>
#include <QSaveFile>

#include "base/Eingabezahl.h"
#include "base/Uhr.h"
#include "core/Dateien.h"
#include "core/Programmstatus.h"
#include "platform/dao/Transaktion.h"
#include "platform/report/Reportengine.h"
#include "platform/ui/Meldungen.h"

namespace {

const QString CR = QStringLiteral("\r");

QString S(const char16_t* t) { return QString::fromUtf16(t); }

// Memo counts as text here, for print types and CSV quoting. The key flag SchlüsselIstText does
// not use this test; it is set for dbText alone.
bool istText(int16_t typ) { return typ == dao::dbText || typ == dao::dbMemo; }

bool istZahl(int16_t typ)
{
    return typ == dao::dbInteger || typ == dao::dbLong || typ == dao::dbSingle || typ == dao::dbDouble || typ == dao::dbCurrency;
}

// A text of the user as a value of the key field: the text itself for a text key, its number for
// a numeric one; nothing for a text that is no number.
std::optional<Variant> schlüsselwert(const QString& text, bool schlüsselIstText)
{
    if (schlüsselIstText)
        return Variant(text);
    const auto d = GetippteZahl(text);
    if (!d)
        return std::nullopt;
    return Variant(*d);
}

// Null equals nothing, not even another Null. Text keys match without regard to case, so "ab1"
// finds "AB1"; numeric keys are compared as doubles, so a typed 5 finds a Long 5.
bool gleicherSchlüssel(const Variant& a, const Variant& b, bool schlüsselIstText)
{
    if (a.isNull() || b.isNull())
        return false;
    if (schlüsselIstText)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
    return a.toDouble() == b.toDouble();
}

// The stamp of a record written here: now and the user's name cut to the field's size.
void stempeln(dao::Recordset& rs)
{
    // A table without one of the stamp fields is still written, just without that part of the
    // stamp.
    if (dao::Field* am = rs.FindField(S(u"Geändert_am")))
        am->SetValue(Variant(Jetzt()));
    if (dao::Field* durch = rs.FindField(S(u"Geändert_durch"))) {
        QString name = WindowsBenutzername();
        // A field of size 20 takes the first 20 characters of a longer name. A size of 0 or
        // another field type gives no limit to cut to, and the name goes in whole.
        if (durch->Type() == dao::dbText && durch->Size() > 0)
            name = name.left(durch->Size());
        durch->SetValue(Variant(name));
    }
}

// Every field of `ziel` that `quelle` has by name takes its value; a field that does not take it
// keeps its own. A counter key (the low-value assets' Nr) takes its value too, so that a record
// added back keeps the number its protocol rows carry.
void felderÜbernehmen(dao::Recordset& ziel, const std::function<std::optional<Variant>(const QString&)>& quelle)
{
    for (int i = 0; i < ziel.FieldCount(); ++i) {
        dao::Field& f = ziel.Fields(i);
        const std::optional<Variant> wert = quelle(f.Name());
        if (!wert)
            continue;
        // The error is caught per field, so one refused value does not stop the remaining fields.
        // An error raised later by Update is not caught here and reaches the caller's handler.
        try {
            f.SetValue(*wert);
        } catch (const dao::Fehler&) {
        }
    }
}

// An empty result means that there is no such field, while a field holding Null gives a Null
// value. felderÜbernehmen depends on the difference: it skips the first and writes the second.
std::optional<Variant> feldwert(const dao::Recordset& rs, const QString& name)
{
    auto& r = const_cast<dao::Recordset&>(rs);
    if (dao::Field* f = r.FindField(name))
        return f->Value();
    return std::nullopt;
}

// The closing sentence tells the user that nothing was changed, so this may be called only where
// no commit has happened.
void fehlerMelden(const dao::Fehler& f)
{
    MsgBox(S(u"Fehler beim Speichern der Daten!") + CR + dao::Fehlerzeilen(f) + CR + CR + S(u"Es wurde nichts geändert."));
}

// The order of the tests matters: the pointer is checked before it is used, and the position is
// asked only of an open recordset. Recordsets that öffnenOderNichts left null are caught here too.
bool hatZeile(const dao::RecordsetPtr& rs) { return rs && rs->IsOpen() && !rs->Eof() && !rs->Bof(); }

// Turns a database error on opening into a null pointer, so one missing table does not keep the
// other sources from opening. Users of the result must test for null.
dao::RecordsetPtr öffnenOderNichts(const std::function<dao::RecordsetPtr()>& öffnen)
{
    try {
        return öffnen();
    } catch (const dao::Fehler&) {
        return nullptr;
    }
}

// The marked deletion's key and text as the messages show them.
QString schlüsselUndText(const Protokollzustand& z, const dao::Recordset& zeile)
{
    const Variant schlüssel = feldwert(zeile, z.Art.Schlüsselfeld).value_or(Variant::null());
    const Variant text = feldwert(zeile, z.Art.Textfeld).value_or(Variant::null());
    return z.Art.Schlüsselfeld + QStringLiteral(": ") + schlüssel.toString() + CR + z.Art.Textfeld + QStringLiteral(": ") +
           text.toString();
}

// Replaces one character by one, so the length stays the same: "10/5" becomes "10_5". It is meant
// for a part of a name; a whole path would lose its separators.
QString dateiname(const QString& text)
{
    QString t = text;
    for (QChar& c : t)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = u'_';
    return t;
}

QString csvWert(const dao::Field& f)
{
    const Variant v = f.Value();
    if (v.isNull() || v.isEmpty())
        return QString();
    // The quotes keep a semicolon or line break inside a text from splitting the row, and doubling
    // keeps an inner quote from ending the value: Haus "Nord" becomes "Haus ""Nord""".
    if (istText(f.Type()))
        return u'"' + v.toString().replace(u'"', QStringLiteral("\"\"")) + u'"';
    return v.toString();
}

bool schreiben(const QString& pfad, const QString& text)
{
    // QSaveFile writes to a temporary file and puts it in place of the target at commit. A failed
    // write makes commit return false and leaves an existing file as it was, so the write calls
    // need no check of their own.
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly))
        return false;
    // The byte order mark lets programs that open the CSV recognise UTF-8, which matters for
    // umlauts.
    datei.write("\xEF\xBB\xBF");
    datei.write(text.toUtf8());
    return datei.commit();
}

}  // namespace

QString StammsätzeAbfrage(const Protokollart& a)
{
    // Table and field names cannot be bound as parameters, so they are joined into the text from
    // the Protokollart.
    return QStringLiteral("SELECT * FROM ") + a.Basistabelle + QStringLiteral(" ORDER BY ") + a.Schlüsselfeld;
}

bool ProtokollÖffnen(dao::Database& db, int16_t art, const QString& suchVorgabe, Protokollzustand& z)
{
    // The reset comes before the kind is checked, so an unknown kind also drops the earlier
    // recordsets and clears LöschAktion.
    z = Protokollzustand{};
    const std::optional<Protokollart> a = ProtokollartZu(art);
    if (!a)
        return false;
    z.Art = *a;
    z.Stammsätze = öffnenOderNichts([&] { return db.OpenRecordset(StammsätzeAbfrage(z.Art), dao::RecordsetTyp::Dynaset); });
    // The key type must be known before the search below, which uses it to convert the text. If
    // the table or key field is missing, the flag stays false and keys are treated as numbers.
    if (z.Stammsätze)
        if (dao::Field* f = z.Stammsätze->FindField(z.Art.Schlüsselfeld))
            z.SchlüsselIstText = f->Type() == dao::dbText;
    z.Löschungen = öffnenOderNichts([&] { return LöschungenÖffnen(db, z.Art); });
    if (!suchVorgabe.isEmpty())
        StammsatzSuchen(z, suchVorgabe);
    // Must follow the search, because it takes the key from the current master record.
    ÄnderungenNeuLaden(db, z);
    return true;
}

Variant AktuellerSchlüssel(const Protokollzustand& z)
{
    if (!hatZeile(z.Stammsätze))
        return Variant::null();
    return feldwert(*z.Stammsätze, z.Art.Schlüsselfeld).value_or(Variant::null());
}

bool StammsatzSuchen(Protokollzustand& z, const QString& schlüssel)
{
    if (!z.Stammsätze || !z.Stammsätze->IsOpen())
        return false;
    dao::Recordset& rs = *z.Stammsätze;
    // A text that is no number gives no value for a numeric key; the search is then skipped and
    // ends on the first record like any other miss.
    const std::optional<Variant> gesucht = schlüsselwert(schlüssel, z.SchlüsselIstText);
    int feld = -1;
    for (int i = 0; i < rs.FieldCount(); ++i)
        if (rs.Fields(i).Name().compare(z.Art.Schlüsselfeld, Qt::CaseInsensitive) == 0)
            feld = i;
    if (gesucht && feld >= 0) {
        // The index in the column's values is used as the row position, so both must count from 0
        // in the same order. With the keys 100, 200, 300 a search for "200" stops at i = 1 and
        // moves to position 1.
        const std::vector<Variant> werte = rs.Spaltenwerte(feld);
        for (size_t i = 0; i < werte.size(); ++i)
            if (gleicherSchlüssel(werte[i], *gesucht, z.SchlüsselIstText)) {
                rs.SetAbsolutePosition(long(i));
                return true;
            }
    }
    // An empty recordset has no first record to move to, so it is left alone.
    if (rs.RecordCount() > 0)
        rs.MoveFirst();
    return false;
}

void ÄnderungenNeuLaden(dao::Database& db, Protokollzustand& z)
{
    const Variant schlüssel = AktuellerSchlüssel(z);
    // The recordset is replaced, not requeried: a reference or marked row kept from the old one
    // does not carry over. If opening fails the pointer is null and hatZeile reports no row.
    z.Änderungen = öffnenOderNichts([&] { return ÄnderungenÖffnen(db, z.Art, schlüssel); });
}

QString Schlüsselliteral(const Variant& schlüssel, bool istText)
{
    // Quotes inside the key are not doubled, which is enough for a message but not for SQL;
    // queries bind the key instead.
    return istText ? u'\'' + schlüssel.toString() + u'\'' : schlüssel.toString();
}

Variablenliste ProtokollDruckvariablen(const dao::Recordset& stammsätze)
{
    auto& rs = const_cast<dao::Recordset&>(stammsätze);
    Variablenliste liste;
    // The empty entry at index 0 moves the first field to index 1, so three fields give a list of
    // four entries.
    liste.emplace_back();
    const bool zeile = !rs.Eof() && !rs.Bof();
    for (int i = 0; i < rs.FieldCount(); ++i) {
        dao::Field& f = rs.Fields(i);
        ReportVariable v;
        v.Variablenname = f.SourceTable() + u'.' + f.SourceField();
        // Without a current row the names and types are still listed, with Null values, so the set
        // of variables does not depend on the data.
        v.Variablenwert = zeile ? f.Value() : Variant::null();
        const int16_t typ = f.Type();
        if (istText(typ))
            v.Variablentyp = Reporttyp::Text;
        else if (istZahl(typ))
            v.Variablentyp = Reporttyp::Zahl;
        else if (typ == dao::dbDate)
            v.Variablentyp = Reporttyp::Datum;
        else if (typ == dao::dbBoolean)
            v.Variablentyp = Reporttyp::Boolean;
        liste.push_back(v);
    }
    return liste;
}

// ----- set-back --------------------------------------------------------------------------------

bool AufÄnderungZurücksetzen(Protokollzustand& z, const QString& gezeigtAm, const QString& gezeigtDurch)
{
    if (!hatZeile(z.Stammsätze) || !hatZeile(z.Änderungen))
        return false;
    dao::Recordset& stamm = *z.Stammsätze;
    dao::Recordset& änderung = *z.Änderungen;
    const QString frage = S(u"Möchten Sie die folgende Änderung umsetzen?") + CR + CR +
                          S(u"Die Aktion erfolgt für den Datensatz aus der Tabelle: ") + CR + CR + z.Art.Basistabelle + CR +
                          schlüsselUndText(z, stamm) + CR + CR + S(u"Der aktuelle Datensatz wird ersetzt mit dieser Änderung:") +
                          CR + CR + S(u"vom: ") + gezeigtAm + CR + S(u"durch: ") + gezeigtDurch;
    if (MsgBox(frage, vbYesNo + vbQuestion + vbDefaultButton2) != vbYes)
        return false;

    // The version being replaced, by field.
    std::vector<std::pair<QString, Variant>> vorher;
    // The copy must be made before Edit, since the old values, including the old stamp, are
    // overwritten in the record and are needed for the new protocol row.
    for (int i = 0; i < stamm.FieldCount(); ++i)
        vorher.emplace_back(stamm.Fields(i).Name(), stamm.Fields(i).Value());
    const QByteArray marke = stamm.Bookmark();
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        stamm.Edit();
        // This must finish before änderung.AddNew, after which the fields of änderung belong to
        // the new row and no longer to the marked change.
        felderÜbernehmen(stamm, [&](const QString& name) { return feldwert(änderung, name); });
        // Stamping comes after the copy because the change row may carry its own stamp, which
        // would otherwise replace the new one. The same order holds in LöschungZurücknehmen.
        stempeln(stamm);
        stamm.Update();
        änderung.AddNew();
        // Fills the new row from the saved version. If the record held price 12 and the change
        // price 10, the record now has 10 with a new stamp, and the protocol gains a row with 12
        // and the old stamp.
        felderÜbernehmen(änderung, [&](const QString& name) -> std::optional<Variant> {
            // Gelöscht_am stays unset because a date there would make the row a deletion. LfdNr is
            // not copied, so the new row does not take over a number from the record.
            if (name.compare(S(u"Gelöscht_am"), Qt::CaseInsensitive) == 0 || name.compare(QStringLiteral("LfdNr"), Qt::CaseInsensitive) == 0)
                return std::nullopt;
            for (const auto& [feld, wert] : vorher)
                if (feld.compare(name, Qt::CaseInsensitive) == 0)
                    return wert;
            return std::nullopt;
        });
        änderung.Update();
        t.Commit();
    } catch (const dao::Fehler& f) {
        // A pending Edit or AddNew is cancelled before the recordset is used again; either of the
        // two may be open, depending on where the error came.
        if (stamm.EditMode() != dao::dbEditNone)
            stamm.CancelUpdate();
        if (änderung.EditMode() != dao::dbEditNone)
            änderung.CancelUpdate();
        // The record as the file holds it again.
        try {
            // A second error here is swallowed so that the message below still shows the first
            // one, the cause.
            stamm.Requery();
            stamm.SetBookmark(marke);
        } catch (const dao::Fehler&) {
        }
        fehlerMelden(f);
        return false;
    }
    // The changes recordset is not read again here, so a caller that wants it fresh must call
    // ÄnderungenNeuLaden.
    return true;
}

// ----- undelete --------------------------------------------------------------------------------

bool LöschungZurücknehmen(dao::Database& db, Protokollzustand& z)
{
    // The master recordset only has to exist; it may be empty, since the record is added and no
    // current row is needed.
    if (!hatZeile(z.Löschungen) || !z.Stammsätze)
        return false;
    dao::Recordset& löschung = *z.Löschungen;
    const QString frage =
        S(u"Möchten Sie die folgende Löschung zurücknehmen?") + CR + CR + S(u"Die Aktion erfolgt für den Datensatz aus der Tabelle: ") +
        CR + CR + z.Art.Basistabelle + CR + schlüsselUndText(z, löschung) + CR + CR +
        S(u"Der gelöschte Datensatz wird als neuer Datensatz hinzugefügt.") + CR +
        S(u"Falls das o.g. Schlüsselfeld erneut vergeben wurde, kann die") + CR +
        S(u"Löschung nicht wiederhergestellt werden. In dem Fall müssten") + CR + S(u"Sie den bestehenden Datensatz zuerst ändern.") +
        CR + CR + S(u"Der gelöschte Datensatz und eventuell vorhandene protokollierte") + CR +
        S(u"Änderungen, die der ursprünglichen Löschung zugeordnet wurden,") + CR +
        S(u"werden dem Änderungs-Protokoll neu hinzugefügt.");
    if (MsgBox(frage, vbYesNo + vbQuestion + vbDefaultButton2) != vbYes)
        return false;

    // Kept as a value of its own because the key is still needed after the Requery of the
    // deletions, when the marked row may no longer be there.
    const Variant schlüssel = feldwert(löschung, z.Art.Schlüsselfeld).value_or(Variant::null());
    // The key is tested against the whole base table, not only the records the window shows.
    try {
        auto vorhanden = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + z.Art.Basistabelle + QStringLiteral(" WHERE ") +
                                              z.Art.Schlüsselfeld + QStringLiteral(" = ?"),
                                          dao::RecordsetTyp::Snapshot, 0, {schlüssel});
        if (vorhanden->Value(0).toLong() > 0) {
            MsgBox(S(u"Der gelöschte Datensatz kann nicht zurückgenommen werden,") + CR + S(u"da das Schlüsselfeld ") +
                   z.Art.Schlüsselfeld + S(u" mit dem Inhalt: ") + Schlüsselliteral(schlüssel, z.SchlüsselIstText) +
                   S(u" schon vorhanden ist."));
            return false;
        }
    } catch (const dao::Fehler& f) {
        fehlerMelden(f);
        return false;
    }

    dao::Recordset& stamm = *z.Stammsätze;
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        stamm.AddNew();
        felderÜbernehmen(stamm, [&](const QString& name) { return feldwert(löschung, name); });
        stempeln(stamm);
        stamm.Update();
        // Runs in the same transaction as the insert, and covers all protocol rows of the key. A
        // deletion row and two change rows that carry its deletion date thus become three ordinary
        // change rows.
        db.Execute(QStringLiteral("UPDATE ") + z.Art.Protokolltabelle() + S(u" SET Gelöscht_am = Null WHERE ") + z.Art.Schlüsselfeld +
                       QStringLiteral(" = ?"),
                   dao::dbFailOnError, {schlüssel});
        t.Commit();
    } catch (const dao::Fehler& f) {
        if (stamm.EditMode() != dao::dbEditNone)
            stamm.CancelUpdate();
        try {
            stamm.Requery();
        } catch (const dao::Fehler&) {
        }
        fehlerMelden(f);
        return false;
    }
    // Set only after the commit. Nothing here clears it again except ProtokollÖffnen.
    z.LöschAktion = true;
    // The three sources read again; the master records stand on the record added back.
    try {
        // The record is already committed, so an error while reading again is swallowed and the
        // result stays true.
        stamm.Requery();
        z.Löschungen->Requery();
    } catch (const dao::Fehler&) {
    }
    // Requery gives up the position, so the record is looked up by key; only then can the changes
    // be loaded for it.
    StammsatzSuchen(z, schlüssel.toString());
    ÄnderungenNeuLaden(db, z);
    return true;
}

// ----- export ----------------------------------------------------------------------------------

Exportdateien KundenExportDateien(const QString& verzeichnis, const QString& schlüsselfeld, const QString& schlüssel)
{
    // Only the field name and key are cleaned, not the directory. For the field KontoNr and the
    // key "10/5" the ending is "KontoNr_10_5.csv".
    const QString teil = dateiname(schlüsselfeld) + u'_' + dateiname(schlüssel) + QStringLiteral(".csv");
    return {verzeichnis + QStringLiteral("KundenExportDSGVO_Aktuell_") + teil, verzeichnis + S(u"KundenExportDSGVO_Änderungen_") + teil};
}

QString CsvText(dao::Recordset& rs)
{
    QStringList namen;
    for (int i = 0; i < rs.FieldCount(); ++i)
        namen << rs.Fields(i).Name();
    QString text = namen.join(u';');
    // A recordset without rows gives the line of field names alone.
    if (rs.RecordCount() == 0)
        return text;
    // Starts at the first row wherever the recordset stood and leaves it at the end, so a caller
    // that needs its position must pass a recordset of its own.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        QStringList werte;
        for (int i = 0; i < rs.FieldCount(); ++i)
            werte << csvWert(rs.Fields(i));
        // The line break goes before each row, not after it. Fields Nr and Name with one row 7,
        // Meier give Nr;Name, a line break, then 7;"Meier".
        text += QStringLiteral("\r\n") + werte.join(u';');
    }
    return text;
}

bool KundendatenExportieren(dao::Database& db, Protokollzustand& z, const QString& datenverzeichnis)
{
    if (!hatZeile(z.Stammsätze))
        return false;
    const Variant schlüssel = AktuellerSchlüssel(z);
    const Variant text = feldwert(*z.Stammsätze, z.Art.Textfeld).value_or(Variant::null());
    const Exportdateien dateien = KundenExportDateien(datenverzeichnis, z.Art.Schlüsselfeld, schlüssel.toString());
    // Stays false when a query throws, so database and file errors lead to the same message below.
    bool geschrieben = false;
    try {
        // Both files come from their own query on the key: the record and its protocol rows.
        auto satz = db.OpenRecordset(QStringLiteral("SELECT * FROM ") + z.Art.Basistabelle + QStringLiteral(" WHERE ") +
                                         z.Art.Schlüsselfeld + QStringLiteral(" = ?"),
                                     dao::RecordsetTyp::Snapshot, 0, {schlüssel});
        auto änderungen = db.OpenRecordset(ÄnderungenAbfrage(z.Art), dao::RecordsetTyp::Snapshot, 0, {schlüssel});
        // The two results are held separately so that the second file is attempted even when the
        // first fails; joining the calls with && would skip it. After a failure one of the files
        // may therefore exist.
        const bool a = schreiben(dateien.Aktuell, CsvText(*satz));
        const bool b = schreiben(dateien.Änderungen, CsvText(*änderungen));
        geschrieben = a && b;
    } catch (const dao::Fehler&) {
    }
    if (!geschrieben || !QFile::exists(dateien.Aktuell) || !QFile::exists(dateien.Änderungen)) {
        MsgBox(S(u"Der Export konnte leider nicht erzeugt werden.") + CR + S(u"Prüfen Sie bitte Zugriffsrechte und Speicherplatz") + CR +
               S(u"im Explorer für den Ordner") + CR + CR + datenverzeichnis);
        return false;
    }
    MsgBox(S(u"Die Exportdateien nach DSGVO wurden für den Kundendatensatz") + CR + CR + z.Art.Schlüsselfeld + QStringLiteral(": ") +
           schlüssel.toString() + CR + z.Art.Textfeld + QStringLiteral(": ") + text.toString() + CR + CR +
           S(u"erzeugt und können weitergegeben werden. Kopieren Sie dazu") + CR + S(u"die folgende Dateien:") + CR + CR +
           dateien.Aktuell + CR + dateien.Änderungen + CR + CR +
           S(u"Die Dateien sind mit der Endung CSV versehen, in der ersten Zeile") + CR +
           S(u"befinden sich die Datenfeldnamen und in der Folgezeile die") + CR +
           S(u"gespeicherten Daten getrennt per Semikolon. Textfelder werden") + CR + S(u"dabei in Anführungszeichen gesetzt."));
    return true;
}

// ----- erasure ---------------------------------------------------------------------------------

bool LöschungAusProtokollEntfernen(dao::Database& db, Protokollzustand& z)
{
    if (!hatZeile(z.Löschungen))
        return false;
    dao::Recordset& löschung = *z.Löschungen;
    const QString frage = S(u"Möchten Sie die folgende Löschung aus den Protokolldaten") + CR + S(u"herausnehmen?") + CR + CR +
                          schlüsselUndText(z, löschung) + CR + CR + S(u"Die Löschung erfolgt für die eigentliche Löschung und für") +
                          CR + S(u"eventuell vorhandene dazugehörige protokollierte Änderungen,") + CR +
                          S(u"so dass die Kundendaten hiermit komplett gelöscht sind und") + CR +
                          S(u"auch nicht wiederhergestellt werden können, z.B. um einer") + CR +
                          S(u"Löschpflicht nach DSGVO nachzukommen.");
    if (MsgBox(frage, vbYesNo + vbQuestion + vbDefaultButton2) != vbYes)
        return false;
    // The key is read before the delete, while the marked row still exists.
    const Variant schlüssel = feldwert(löschung, z.Art.Schlüsselfeld).value_or(Variant::null());
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        // The condition on Gelöscht_am spares rows of the same key without a deletion date, such
        // as those of a record that was added back or of a newer one using the key.
        db.Execute(QStringLiteral("DELETE FROM ") + z.Art.Protokolltabelle() + S(u" WHERE Gelöscht_am IS NOT NULL AND ") +
                       z.Art.Schlüsselfeld + QStringLiteral(" = ?"),
                   dao::dbFailOnError, {schlüssel});
        t.Commit();
    } catch (const dao::Fehler& f) {
        fehlerMelden(f);
        return false;
    }
    // The rows are already gone for good at this point, so a failed reread does not turn the
    // result into false.
    try {
        löschung.Requery();
    } catch (const dao::Fehler&) {
    }
    return true;
}
