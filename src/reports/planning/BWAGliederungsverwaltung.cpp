/*
 * Handles whole BWA outlines by name: listing, loading, copying, deleting and renaming them in the
 * table BWAGliederungstexte. An outline has no record of its own here; it exists as the lines that
 * carry its Gliederungsname. Loading fills the list that the line editor works on, while copy,
 * delete and rename change the stored lines directly, each in a transaction. Except in the name
 * listing, a database error comes back as false with a text in `meldung`. The name checks work on
 * a list of names passed in, not on the database.
 */
#include "reports/planning/BWAGliederungsverwaltung.h"

#include "core/Programmstatus.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "reports/outlines/BWA.h"

namespace {

// The order matches the BWASpalte columns: loading puts field c into column c, and copying relies
// on LfdNr standing first so that it can cut it off.
const QString Felder = QStringLiteral("LfdNr, Zeile, Zeilentext, KontoSelektion, Variablen, Zeilenart, Rechenart, Gliederungsname, "
                                      "Nullunterdrückung, KostenstellenSelektion, KostenstellenAlsZusatzSelektion, KostenstellenVererben");

std::vector<int32_t> GespeicherteNummern(dao::Database& g, const QString& name)
{
    std::vector<int32_t> nummern;
    dao::RecordsetPtr rs = g.OpenRecordset(QStringLiteral("SELECT LfdNr FROM BWAGliederungstexte WHERE Gliederungsname = ?"),
                                           dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(name)});
    for (; !rs->Eof(); rs->MoveNext())
        nummern.push_back(rs->Value(0).toLong());
    rs->Close();
    return nummern;
}

} // namespace

QStringList BWAGliederungsnamen(dao::Database& g)
{
    QStringList namen;
    try {
        dao::RecordsetPtr rs = g.OpenRecordset(QStringLiteral("SELECT DISTINCT Gliederungsname FROM BWAGliederungstexte ORDER BY Gliederungsname"),
                                               dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext())
            namen << rs->Value(0).toString();
        rs->Close();
    } catch (const dao::Fehler&) {
        // Drops names read before the error, so the caller gets either the full list or an empty
        // one.
        namen.clear();
    }
    return namen;
}

// Brings a narrower list to twelve columns counted from 0, whatever its column base was: column 1
// of a list based at 1 becomes column 0. The row bounds stay. A list with twelve or more columns
// is left as it is, including its base.
void BWAZeilenVervollständigen(ArrayObjekt& zeilen)
{
    if (zeilen.Count(2) >= 12)
        return;
    ArrayObjekt breit(zeilen.LowerBound(1), zeilen.UpperBound(1), 0, 11);
    for (int r = zeilen.LowerBound(1); r <= zeilen.UpperBound(1); ++r)
        for (int c = 0; c < zeilen.Count(2); ++c)
            breit.SetValue(r, c, zeilen.Value(r, zeilen.LowerBound(2) + c));
    zeilen = std::move(breit);
}

bool BWAGliederungLaden(dao::Database& g, const QString& name, ArrayObjekt& zeilen, QString& meldung)
{
    // Reads into a local list, so after an error `zeilen` still holds what it held before.
    ArrayObjekt gelesen;
    try {
        dao::RecordsetPtr rs = g.OpenRecordset(QStringLiteral("SELECT ") + Felder
                                                   + QStringLiteral(" FROM BWAGliederungstexte WHERE Gliederungsname = ? ORDER BY Zeile"),
                                               dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(name)});
        if (rs->Eof()) {
            // A name without stored lines is no error: the list then gets the standard outline
            // under that name.
            StandardBWAAnlegen(gelesen, name);
        } else {
            // An empty list of twelve columns (upper row bound -1), to which each record adds one
            // row at the end.
            gelesen.ReDim(0, -1, 0, 11);
            for (; !rs->Eof(); rs->MoveNext()) {
                gelesen.InsertRows(gelesen.UpperBound(1) + 1);
                for (int c = 0; c < 12; ++c)
                    gelesen.SetValue(gelesen.UpperBound(1), c, rs->Value(c));
            }
        }
        rs->Close();
    } catch (const dao::Fehler& f) {
        meldung = QStringLiteral("Fehler beim Lesen der Gliederungsdaten!\r\r") + dao::Fehlerzeilen(f);
        return false;
    }
    BWAZeilenVervollständigen(gelesen);
    zeilen = std::move(gelesen);
    return true;
}

// Shows the refusal itself, so the caller needs no message of its own. Letter case is ignored, and
// a name of exactly GliederungsnameLänge characters is still accepted.
bool GliederungsnameFrei(const QStringList& namen, const QString& name)
{
    const QString groß = name.toUpper();
    for (const QString& n : namen) {
        if (n.toUpper() == groß) {
            MsgBox(QStringLiteral("Der eingegebene Name ist bereits vorhanden!\rBitte einen anderen Namen eingeben und die\rFunktion wiederholen."),
                   vbOKOnly, QStringLiteral("BWA-Gliederung umbenennen/-kopieren"));
            return false;
        }
    }
    if (name.size() > GliederungsnameLänge) {
        MsgBox(QStringLiteral("Der eingegebene Name ist zu lang!\rEin Gliederungsname hat höchstens %1 Zeichen.").arg(GliederungsnameLänge),
               vbOKOnly, QStringLiteral("BWA-Gliederung umbenennen/-kopieren"));
        return false;
    }
    return true;
}

// Returns the first free number, so gaps are reused: with NeuStandard1 and neustandard3 taken, the
// result is NeuStandard2. It is empty when all 9999 are in use, which the caller has to expect.
QString NeuStandardNameErmitteln(const QStringList& namen)
{
    for (int n = 1; n <= 9999; ++n) {
        const QString name = QStringLiteral("NeuStandard") + QString::number(n);
        if (!namen.contains(name, Qt::CaseInsensitive))
            return name;
    }
    return QString();
}

// Does not look whether `nach` is already in use; lines copied to an existing name would join that
// outline, so GliederungsnameFrei belongs before it. Plan figures are not copied.
bool BWAGliederungKopieren(dao::Database& g, const QString& von, const QString& nach, QString& meldung)
{
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        dao::RecordsetPtr rs = g.OpenRecordset(QStringLiteral("SELECT ") + Felder
                                                   + QStringLiteral(" FROM BWAGliederungstexte WHERE Gliederungsname = ? ORDER BY Zeile"),
                                               dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(von)});
        // All lines are read and the recordset is closed before the first INSERT, so the reading
        // does not overlap with writing to the same table.
        std::vector<std::vector<Variant>> zeilen;
        for (; !rs->Eof(); rs->MoveNext()) {
            std::vector<Variant> werte;
            for (int c = BWASpalte::Zeile; c <= BWASpalte::KostenstellenVererben; ++c)
                werte.push_back(c == BWASpalte::Gliederungsname ? Variant(nach) : rs->Value(c));
            zeilen.push_back(std::move(werte));
        }
        rs->Close();
        // Skipping to two characters after the first comma turns "LfdNr, Zeile, …" into "Zeile,
        // …". The eleven remaining fields match the 1 + 10 placeholders, and the database gives
        // each copied line its own LfdNr.
        for (const std::vector<Variant>& werte : zeilen)
            g.Execute(QStringLiteral("INSERT INTO BWAGliederungstexte (") + Felder.mid(Felder.indexOf(u',') + 2)
                          + QStringLiteral(") VALUES (?") + QStringLiteral(", ?").repeated(10) + u')',
                      dao::dbFailOnError, werte);
        t.Commit();
    } catch (const dao::Fehler& f) {
        meldung = QStringLiteral("Fehler beim Kopieren der BWA-Gliederung.\r") + dao::Fehlerzeilen(f);
        return false;
    }
    return true;
}

// Works in two steps with separate transactions: first the outline's lines, then the plan figures
// that refer to them in the open client database. The result depends on the first step alone.
// `weitere` adds LfdNr values whose plan figures are to go as well, besides those of the stored
// lines.
bool BWAGliederungLöschen(dao::Database& g, const QString& name, const std::vector<int32_t>& weitere, QString& meldung)
{
    std::vector<int32_t> nummern;
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        // Must come before the DELETE, because afterwards the numbers needed for the plan figures
        // can no longer be read.
        nummern = GespeicherteNummern(g, name);
        g.Execute(QStringLiteral("DELETE FROM BWAGliederungstexte WHERE Gliederungsname = ?"), dao::dbFailOnError, {Variant(name)});
        t.Commit();
    } catch (const dao::Fehler& f) {
        meldung = QStringLiteral("Fehler beim Löschen der BWA-Gliederung.\r") + dao::Fehlerzeilen(f);
        return false;
    }
    nummern.insert(nummern.end(), weitere.begin(), weitere.end());
    // Without an open client database the second step is skipped and the outline still counts as
    // deleted.
    if (dao::Database* m = OffenerMandant().MandantDatenbank.get()) {
        try {
            dao::Transaktion t(ArbeitsbereichHolen());
            // Numbers of 0 belong to lines that were never stored and so have no plan figures.
            for (int32_t nr : nummern)
                if (nr > 0)
                    m->Execute(QStringLiteral("DELETE FROM PlanzahlenBWAGliederung WHERE BWAGliederungstexteLfdNr = ?"), dao::dbFailOnError,
                               {Variant(nr)});
            t.Commit();
        } catch (const dao::Fehler&) {
            // The plan figures stay without a line: no evaluation reads them any more.
        }
    }
    return true;
}

// Changes only the name on the lines. Their LfdNr stays, so plan figures that refer to it remain
// attached. An `alt` without lines changes nothing and still returns true.
bool BWAGliederungUmbenennen(dao::Database& g, const QString& alt, const QString& neu, QString& meldung)
{
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        g.Execute(QStringLiteral("UPDATE BWAGliederungstexte SET Gliederungsname = ? WHERE Gliederungsname = ?"), dao::dbFailOnError,
                  {Variant(neu), Variant(alt)});
        t.Commit();
    } catch (const dao::Fehler& f) {
        meldung = QStringLiteral("Fehler beim Umbenennen der BWA-Gliederung.\r") + dao::Fehlerzeilen(f);
        return false;
    }
    return true;
}
