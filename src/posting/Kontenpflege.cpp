/*
 * Keeps account numbers and their stored values consistent within the open client's database.
 * FehlkontenAnlegen adds Konten rows for numbers known to Kontenwerte alone, KontenwertePrüfen
 * compares the stored monthly totals with sums read from the journal, and KontoNummerÄndern
 * rewrites a number wherever it is referenced. The two writing functions work inside a
 * dao::Transaktion, so a dao::Fehler leaves no half-finished change in the tables, while the check
 * changes no rows. FehlkontenAnlegen and KontenwertePrüfen reuse the recordsets held in
 * Mandantstatus, open them when needed and leave them open for later callers.
 */
#include "posting/Kontenpflege.h"

#include <array>
#include <optional>

#include <QCoreApplication>

#include "base/Format.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/Kontenabfragen.h"
#include "core/Protokoll.h"
#include "platform/dao/Transaktion.h"

// Collects the numbers completely before writing, so the snapshot is already closed when Konten
// changes. Without an open client or without missing accounts it returns 0 and no transaction is
// started.
long FehlkontenAnlegen()
{
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return 0;
    dao::Database& db = *m.MandantDatenbank;
    std::vector<QString> fehlkonten;
    {
        // Kontenwerte holds a row per account and year, so DISTINCT is needed: a number used in
        // three years must lead to one AddNew, as a second one would collide with the primary key
        // of Konten.
        dao::RecordsetPtr rs = db.OpenRecordset(
            QStringLiteral("SELECT DISTINCT KontoNr FROM Kontenwerte WHERE KontoNr NOT IN (SELECT KontoNr FROM Konten)"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext()) {
            const Variant v = rs->Value(0);
            // Null, empty and blank numbers are passed over. The trimmed text serves the test
            // only; the number is stored as read, so that the new account matches the Kontenwerte
            // rows exactly.
            if (!v.isNullOrEmpty() && !v.toString().trimmed().isEmpty())
                fehlkonten.push_back(v.toString());
        }
        rs->Close();
    }
    if (fehlkonten.empty())
        return 0;
    dao::RecordsetPtr konten = m.KontenTabelle;
    if (!konten || !konten->IsOpen()) {
        konten = db.OpenRecordset(QStringLiteral("Konten"), dao::RecordsetTyp::Table);
        // KontoVorhanden seeks on this shared recordset and sets no index when it finds it already
        // open, so the index has to be chosen here at opening.
        konten->SetIndex(QStringLiteral("PrimaryKey"));
        m.KontenTabelle = konten;
    }
    // All accounts or none: a failing one undoes the others and its error goes to the caller.
    dao::Transaktion t(ArbeitsbereichHolen());
    try {
        for (const QString& k : fehlkonten) {
            konten->AddNew();
            konten->SetValue(QStringLiteral("KontoNr"), Variant(k));
            konten->SetValue(QStringLiteral("Bezeichnung"), Variant(QStringLiteral("<Fehl-Konto Reorg-Lauf>")));
            konten->SetValue(QStringLiteral("Kontoart"), Variant(QStringLiteral("B")));
            konten->Update();
        }
        t.Commit();
    } catch (const dao::Fehler&) {
        // An error between AddNew and Update leaves the shared recordset with a pending row, which
        // is dropped because KontenTabelle outlives this call. An error from the cancelling itself
        // is swallowed, so that the rethrow below still delivers the original one.
        try {
            if (konten->EditMode() != dao::dbEditNone)
                konten->CancelUpdate();
        } catch (const dao::Fehler&) {
        }
        throw;
    }
    return long(fehlkonten.size());
}

QString FehlkontenMeldung(long angelegt)
{
    return QStringLiteral("Achtung! Es wurden ") + QString::number(angelegt) + QStringLiteral(" Fehlkonten neu angelegt!");
}

namespace {

// Null, empty and unconvertible values count as 0, so a month without a stored value agrees with a
// month without bookings.
Currency Betrag(const Variant& v)
{
    if (v.isNullOrEmpty())
        return {};
    bool ok = false;
    const Currency c = v.toCurrency(&ok);
    return ok ? c : Currency();
}

// Columns that refer to an account, in the order they are changed.
struct Kontospalte {
    // Both names go into the SQL text unquoted and unbound, so they must stay fixed identifiers
    // and never come from input.
    const char* Tabelle;
    const char* Spalte;
};
// Konten.KontoNr is absent because KontoNummerÄndern handles that row separately, after looking
// whether the new number exists. The array size must equal the number of entries: a missing entry
// would leave null names, give an invalid UPDATE and thereby undo every renumbering.
constexpr std::array<Kontospalte, 16> Kontospalten{{
    {"Konten", "AutomatikUST"},
    {"Konten", "AutomatikPrivat"},
    {"KontenWerte", "KontoNr"},
    {"Buchungsvorlagen", "AusgangsKonto"},
    {"Buchungsvorlagen", "GegenKonto"},
    {"Buchungsvorlagen", "USTKonto"},
    {"Journal", "AusgangsKonto"},
    {"Journal", "GegenKonto"},
    {"Journal", "USTKonto"},
    {"Anlagen", "AusgangsKonto"},
    {"Anlagen", "GegenKonto"},
    {"Splittbuchungen", "KontoNr"},
    {"Splittvorlagen", "KontoNr"},
    {"KostenstellenKontenBudget", "KontoNr"},
    {"GWG", "KontoNr"},
    {"KategorienKontoNr", "KontoNr"},
}};

// dbFailOnError turns a statement that fails on some rows into a thrown dao::Fehler; the rollback
// in KontoNummerÄndern depends on that. The values fill the question marks in order.
void Ausführen(dao::Database& db, const QString& sql, const std::vector<Variant>& werte)
{
    db.Execute(sql, dao::dbFailOnError, werte);
}

// Also false when the table itself does not exist, so the caller need not test for it first.
bool HatFeld(dao::Database& db, const QString& tabelle, const QString& feld)
{
    const dao::TableDefPtr t = db.FindTableDef(tabelle);
    return t && t->FindField(feld);
}

// Rows of Kontenwerte made for `neu` that hold no value, in a year for which `alt` has a row:
// they would stand in the way of the old rows taking the new number. When the two numbers are one
// key (they differ in letter case only) the rows are the account's own and all stay.
void LeereZielzeilenEntfernen(dao::Database& db, const QString& neu, const QString& alt)
{
    QStringList leer;
    QStringList felder{QStringLiteral("ABSoll"), QStringLiteral("ABHaben"), QStringLiteral("Budget")};
    for (int16_t m = 1; m <= 12; ++m) {
        // The budget columns are padded to two digits like the amount columns: month 3 gives
        // BudgetMonat03 beside Monat03Soll and Monat03Haben.
        felder << MonatSollFeld(m) << MonatHabenFeld(m)
               << QStringLiteral("BudgetMonat%1").arg(int(m), 2, 10, QLatin1Char('0'));
    }
    // Both %1 marks take the same field, and Null counts as 0. With the three yearly fields and
    // three per month, 39 conditions must all hold, so a single non-zero amount or budget keeps
    // the row.
    for (const QString& f : felder)
        leer << QStringLiteral("IIF(ISNULL(%1), 0, %1) = 0").arg(f);
    Ausführen(db,
              QStringLiteral("DELETE FROM Kontenwerte WHERE KontoNr = ? AND NOT (KontoNr = ?) AND Buchungsjahr IN"
                             " (SELECT Buchungsjahr FROM Kontenwerte WHERE KontoNr = ?) AND ")
                  + leer.join(QStringLiteral(" AND ")),
              {Variant(neu), Variant(alt), Variant(alt)});
}

}  // namespace

// Fills one pair of arrays from the journal and one from Kontenwerte, then compares them month by
// month. Both sides start at 0, and whatever cannot be read stays 0.
void KontenwertePrüfen(const QString& konto, int16_t jahr, bool anzeige, QString& ergebnis)
{
    Mandantstatus& m = OffenerMandant();
    if (anzeige) {
        Sanduhr(true);
        Statustext(QStringLiteral("Bitte warten! Buchungen werden geprüft..."));
    }
    // Thirteen places let the fiscal month 1 to 12 serve directly as index; place 0 is not
    // compared.
    std::array<Currency, 13> journalSoll{}, journalHaben{}, kontoSoll{}, kontoHaben{};

    // The fiscal year carries the number of the calendar year in which it begins. With a start in
    // April, jahr 2023 runs from 1 April 2023 to 31 March 2024.
    const Date erster = Date::fromYmd(jahr, m.Geschäftsjahrbeginn.Monat, 1);
    const Date letzter = erster.addMonths(11).monthEnd();
    const QString k = SQLText(konto);
    // The account view selects every booking, so this condition has to pick the account: in a
    // split booking by the account of the split line, otherwise by any of the three accounts of
    // the booking itself.
    const QString sql = JournalAbfrageSQL(Journalabfrage::Kontoansicht, konto, false)
                        + QStringLiteral(" WHERE ") + TageBedingung(QStringLiteral("Belegdatum"), erster, letzter)
                        + QStringLiteral(" AND ((Journal.Splittbuchung AND ") + k
                        + QStringLiteral(" = Splittbuchungen.Kontonr) OR (NOT Journal.Splittbuchung AND ") + k
                        + QStringLiteral(" IN(Ausgangskonto, Gegenkonto, UStkonto)))")
                        + QStringLiteral(" ORDER BY Belegdatum ASC, Journal.LfdNr ASC, Splittbuchungen.LfdZeile ASC");
    if (m.MandantDatenbank) {
        try {
            dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
            while (!rs->Eof()) {
                bool ok = false;
                const Date d = rs->Value(QStringLiteral("Belegdatum")).toDate(&ok);
                if (ok) {
                    // The stored columns are numbered by fiscal month, so the calendar month must
                    // be converted before adding. With a start in April, a booking in May belongs
                    // to place 2.
                    const size_t mon = size_t(GeschäftsmonatErmitteln(int16_t(d.month())));
                    journalSoll[mon] += Betrag(rs->Value(QStringLiteral("Sollbetrag")));
                    journalHaben[mon] += Betrag(rs->Value(QStringLiteral("Habenbetrag")));
                }
                rs->MoveNext();
            }
            rs->Close();
        } catch (const dao::Fehler&) {
            // A query that cannot be read leaves the journal values at 0.
        }
    }

    if (!konto.isEmpty()) {
        try {
            dao::RecordsetPtr kw = m.KontenwerteTabelle;
            if ((!kw || !kw->IsOpen()) && m.MandantDatenbank) {
                kw = m.MandantDatenbank->OpenRecordset(QStringLiteral("Kontenwerte"), dao::RecordsetTyp::Table);
                m.KontenwerteTabelle = kw;
            }
            if (kw) {
                // The recordset is shared and may stand on another index. Seek takes its keys in
                // the order of the index, here account and then year.
                kw->SetIndex(QStringLiteral("Buchen"));
                kw->Seek(QStringLiteral("="), {Variant(konto), Variant(jahr)});
                if (!kw->NoMatch())
                    for (int16_t mon = 1; mon <= 12; ++mon) {
                        kontoSoll[size_t(mon)] = Betrag(kw->Value(MonatSollFeld(mon)));
                        kontoHaben[size_t(mon)] = Betrag(kw->Value(MonatHabenFeld(mon)));
                    }
            }
        } catch (const dao::Fehler&) {
        }
    }

    const QString zeilenende = QStringLiteral("\r\n");
    const QString kopf = QStringLiteral("Prüfung für Konto-Nr: ") + konto + QStringLiteral("  für das Jahr: ")
                         + QString::number(jahr) + zeilenende + zeilenende;
    QString zeilen;
    auto vergleichen = [&](const char* art, int mon, Currency gespeichert, Currency journal) {
        if (gespeichert == journal)
            return;
        zeilen += QStringLiteral("Fehler beim ") + QString::fromUtf8(art) + QStringLiteral(" im ") + QString::number(mon)
                  + QStringLiteral(".Geschäftsmonat!   Kontowert:") + Format(Variant(gespeichert), QStringLiteral("Standard"))
                  + QStringLiteral("  Journalwert: ") + Format(Variant(journal), QStringLiteral("Standard")) + zeilenende;
    };
    for (int mon = 1; mon <= 12; ++mon) {
        vergleichen("Sollwert", mon, kontoSoll[size_t(mon)], journalSoll[size_t(mon)]);
        vergleichen("Habenwert", mon, kontoHaben[size_t(mon)], journalHaben[size_t(mon)]);
    }
    // Set before the early return, so that callers without display get the lines too. The heading
    // belongs to the message alone, which keeps an empty result a usable sign of agreement.
    ergebnis = zeilen;
    if (!anzeige)
        return;
    const QString meldung =
        zeilen.isEmpty()
            ? kopf + QStringLiteral("Es wurden keine Fehler festgestellt!") + zeilenende
                  + QStringLiteral("Die Konten-Monatswerte stimmen mit den Monatswerten der Buchungen überein!")
            : kopf + zeilen + zeilenende + zeilenende + QStringLiteral("Eine Buchungs-Reorganisation wird dringend empfohlen!");
    Sanduhr(false);
    Statustext(QStringLiteral("Bereit"));
    MsgBox(meldung);
    QCoreApplication::processEvents();
}

// Checks both numbers, then changes the Konten row, clears empty target rows and updates the
// references, all before one Commit. The function only ever sets erfolg to false.
void KontoNummerÄndern(const QString& neu, const QString& alt, bool& erfolg)
{
    Statustext(QStringLiteral("Daten werden geändert. Bitte warten..."));
    Sanduhr(true);
    QString protokoll = QStringLiteral("Sach-Konto-Nr alt: ") + alt + QStringLiteral(" Konto-Nr neu: ") + neu;
    Mandantstatus& m = OffenerMandant();
    dao::Workspace& ws = ArbeitsbereichHolen();
    // Held as an optional so that it begins after the checks and can be ended before the action
    // log is written.
    std::optional<dao::Transaktion> transaktion;
    try {
        if (!m.MandantDatenbank)
            throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig, dao::FehlerText(dao::Fehlernummer::ObjektUngueltig));
        // An account number without characters would tie every reference to nothing; as the old
        // number it would take every reference that is empty.
        if (neu.trimmed().isEmpty() || alt.trimmed().isEmpty())
            throw dao::Fehler(dao::Fehlernummer::LeereZeichenfolge, dao::FehlerText(dao::Fehlernummer::LeereZeichenfolge));
        dao::Database& db = *m.MandantDatenbank;
        transaktion.emplace(ws);

        // The account itself, unless the caller has already saved it under the new number.
        {
            // If neu already exists as a different account, the Konten row of alt is left alone
            // and only the references move. For a change from 12a to 12A the query finds the
            // account itself, so the comparison below still lets the update through.
            dao::RecordsetPtr vorhanden = db.OpenRecordset(QStringLiteral("SELECT KontoNr FROM Konten WHERE KontoNr = ?"),
                                                           dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(neu)});
            const bool neuVorhanden = !vorhanden->Eof();
            vorhanden->Close();
            // A number that differs in letter case alone is the same row, which takes the new form.
            if (!neuVorhanden || neu.compare(alt, Qt::CaseInsensitive) == 0)
                Ausführen(db, QStringLiteral("UPDATE Konten SET KontoNr = ? WHERE KontoNr = ?"), {Variant(neu), Variant(alt)});
        }
        // Must precede the loop, whose update of KontenWerte would otherwise meet these rows.
        LeereZielzeilenEntfernen(db, neu, alt);
        for (const Kontospalte& s : Kontospalten) {
            const QString tabelle = QString::fromUtf8(s.Tabelle);
            const QString spalte = QString::fromUtf8(s.Spalte);
            // Each column has its own statement, so a booking that names the account in two
            // columns gets both changed, and rows naming it in one keep their other accounts.
            Ausführen(db,
                      QStringLiteral("UPDATE ") + tabelle + QStringLiteral(" SET ") + spalte + QStringLiteral(" = ? WHERE ")
                          + spalte + QStringLiteral(" = ?"),
                      {Variant(neu), Variant(alt)});
        }
        // An UPDATE naming a column that this client file lacks would fail and roll back the whole
        // change, so the field is looked up first.
        if (HatFeld(db, QStringLiteral("Konten"), QStringLiteral("KonsolidierungsKontoNr")))
            Ausführen(db, QStringLiteral("UPDATE Konten SET KonsolidierungsKontoNr = ? WHERE KonsolidierungsKontoNr = ?"),
                      {Variant(neu), Variant(alt)});
        // This setting keeps the number as text; TRIM also finds it when blanks surround the
        // stored value.
        Ausführen(db, QStringLiteral("UPDATE Einstellungen SET Wert = ? WHERE Einstellung = 'KontoNrRundungsdifferenz'"
                                     " AND TRIM(Wert) = ?"),
                  {Variant(neu), Variant(alt)});
        transaktion->Commit();
        transaktion.reset();
    } catch (const dao::Fehler& f) {
        Sanduhr(false);
        erfolg = false;
        protokoll += QStringLiteral(" Fehler beim Ändern! ") + dao::Fehlerzeilen(f, QStringLiteral(" "));
        MsgBox(QStringLiteral("Beim Ändern der mit der Konto-Nr verbundenen Daten sind Fehler aufgetreten!")
               + QStringLiteral("\r\r") + dao::Fehlerzeilen(f));
        // Ending the uncommitted transaction here rolls it back before the log entry is made, so
        // that the entry is not part of what is undone.
        transaktion.reset();
    }
    if (erfolg)
        protokoll += QStringLiteral(" Ohne Fehler geändert.");
    AktionProtokollieren(QStringLiteral("Änderung Konto-Nummer"), protokoll);
    Sanduhr(false);
    Statustext(QString());
}
