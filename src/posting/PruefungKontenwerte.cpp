// The run frame of the booking check, its result tables, and the two checks that compare the
// monthly account values with the journal: the quick check over all accounts and the check of
// each account.
#include <algorithm>
#include <optional>

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/Kontenabfragen.h"
#include "posting/Kontenpflege.h"
#include "core/Protokoll.h"
#include "posting/Pruefung.h"
#include "posting/PruefungIntern.h"

// ----- helpers shared by the checks -----------------------------------------------------------

namespace pruefung {

// Together with Lesen and Feld this forms a chain that never throws for a column that is absent or
// unreadable: Feld gives nullptr, Lesen turns that into Empty, and Betrag turns Empty into 0. The
// sums below rely on it and test no field themselves.
Currency Betrag(const Variant& v)
{
    if (v.isNullOrEmpty())
        return {};
    bool ok = false;
    const Currency c = v.toCurrency(&ok);
    // The result of a failed conversion is dropped, so text in an amount column counts as 0 and
    // doesn't stop a sum.
    return ok ? c : Currency();
}

Variant Lesen(dao::Field* f)
{
    if (!f)
        return {};
    try {
        return f->Value();
    } catch (const dao::Fehler&) {
        return {};
    }
}

dao::Field* Feld(dao::Recordset& rs, const QString& name)
{
    return rs.FindField(name);
}

}  // namespace pruefung

using namespace pruefung;

// ----- run frame ------------------------------------------------------------------------------

Prüfungsrechner::Prüfungsrechner()
{
    // Upper bounds below the lower ones give tables without rows and columns; PrüfungBerechnen
    // sets the real shape of a page when it runs.
    for (auto& t : Ergebnisliste)
        t.ReDim(1, 0, 0, -1);
}

// Called between the steps of a check so that the program can react while it runs. The handlers
// run here may clear PrüfungLäuft, which is how a check is stopped, and may touch shared state;
// what a step has changed for a moment must be put back before this call.
void Prüfungsrechner::Nachrichten()
{
    if (Ereignisschleife)
        Ereignisschleife();
    else
        QCoreApplication::processEvents();
}

// The open booking year is the starting point and the stored years only widen it. With booking
// year 2024 and stored values for 2019 to 2023, von becomes 2019 and bis stays 2024, so the result
// is 2018 to 2025.
std::pair<int16_t, int16_t> Prüfungsrechner::Prüfungsjahrbereich()
{
    const Mandantstatus& m = OffenerMandant();
    int16_t von = m.AktuellesBuchungsjahr;
    int16_t bis = m.AktuellesBuchungsjahr;
    if (m.MandantDatenbank) {
        try {
            dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(
                QStringLiteral("SELECT MIN(Buchungsjahr) AS Von, MAX(Buchungsjahr) AS Bis FROM Kontenwerte"),
                dao::RecordsetTyp::ForwardOnly, dao::dbReadOnly);
            // MIN and MAX over an empty table still return one row, with Null in both columns. The
            // tests for Null below keep the booking year in that case.
            if (!rs->Eof()) {
                bool ok = false;
                const Variant v = rs->Fields(QStringLiteral("Von")).Value();
                // The comparison is done in 32 bits and clamped before the cast, so a stored year
                // outside the 16-bit range can't wrap around into a plausible one.
                if (const int32_t j = v.toLong(&ok); ok && !v.isNullOrEmpty())
                    von = int16_t(std::clamp<int32_t>(std::min<int32_t>(von, j), -32768, 32767));
                const Variant b = rs->Fields(QStringLiteral("Bis")).Value();
                if (const int32_t j = b.toLong(&ok); ok && !b.isNullOrEmpty())
                    bis = int16_t(std::clamp<int32_t>(std::max<int32_t>(bis, j), -32768, 32767));
            }
        } catch (const dao::Fehler&) {
            // Without the table the booking year alone is checked.
        }
    }
    // One year beyond either end may be looked at (it shows what is missing there).
    return {int16_t(std::clamp<int>(von - 1, 1900, 9999)), int16_t(std::clamp<int>(bis + 1, 1900, 9999))};
}

bool Prüfungsrechner::PrüfungBerechnen(int16_t seite)
{
    // Nachrichten handles events in the middle of a check, so this method can be called again
    // while a run is active. The second call is refused here, before it could clear the sums or
    // the table of the first. False means that nothing was started.
    if (imLauf_ || PrüfungLäuft || seite < 0 || seite > 4)
        return false;
    imLauf_ = true;
    // The quick check only adds to these sums, so values left from an earlier run would be counted
    // again.
    for (auto& zeile : Prüfwerte)
        zeile.fill(Currency());
    Sanduhr(true);
    Statustext(QStringLiteral("Bitte warten! Werte werden berechnet..."));
    // Set before the check runs, so the page counts as calculated even when the run is stopped or
    // fails.
    SeiteBerechnet[size_t(seite)] = true;
    // Has to be true before a check starts: the account loop runs only while it is set, and
    // ErgebnisAbschließen reads false as a stopped run.
    PrüfungLäuft = true;

    ArrayObjekt& t = Ergebnisliste[size_t(seite)];
    switch (seite) {
    case Pruefseite::Schnellpruefung:
        // The quick check has a fixed size, rows 1 to 12 for the months and row 13 for the totals,
        // and fills it by index. The other pages start with upper row bound 0, that is without
        // rows.
        t.ReDim(1, 13, 0, 5);
        t.SetColumnTypes({Arraytyp::String, Arraytyp::Currency, Arraytyp::Currency, Arraytyp::Currency, Arraytyp::Currency, Arraytyp::Boolean});
        break;
    case Pruefseite::Einzelpruefung:
        t.ReDim(1, 0, 0, 9);
        t.SetColumnTypes({Arraytyp::Date, Arraytyp::String, Arraytyp::String, Arraytyp::String, Arraytyp::Currency, Arraytyp::String, Arraytyp::Currency, Arraytyp::String, Arraytyp::String});
        break;
    case Pruefseite::Einzelkonten:
        // Three columns: account number, account name and the text of the difference.
        // Einzelkontenprüfung appends one row for each account that differs.
        t.ReDim(1, 0, 0, 2);
        break;
    case Pruefseite::UStKonten:
        t.ReDim(1, 0, 0, 7);
        t.SetColumnTypes({Arraytyp::String, Arraytyp::String, Arraytyp::Currency, Arraytyp::Integer, Arraytyp::Currency, Arraytyp::Currency, Arraytyp::Currency, Arraytyp::Currency});
        break;
    default:
        t.ReDim(1, 0, 0, 9);
        t.SetColumnTypes({Arraytyp::Date, Arraytyp::String, Arraytyp::String, Arraytyp::String, Arraytyp::String, Arraytyp::Currency, Arraytyp::Currency, Arraytyp::Currency, Arraytyp::Integer,
                       Arraytyp::Long});
        break;
    }

    try {
        // One read snapshot for the whole page: the file is locked once, every statement sees the
        // same bookings, and the rows are read in one pass.
        std::optional<dao::Lesetransaktion> lesen;
        // The transaction lives in the try block, so it ends when the check returns and also when
        // it throws, before the flags are reset and LaufBeendet is called. Without an open
        // database there is none, and the check itself has to cope with that.
        if (OffenerMandant().MandantDatenbank)
            lesen.emplace(*OffenerMandant().MandantDatenbank);
        switch (seite) {
        case Pruefseite::Schnellpruefung:
            Schnellprüfung();
            break;
        case Pruefseite::Einzelpruefung:
            Einzelprüfung();
            break;
        case Pruefseite::Einzelkonten:
            Einzelkontenprüfung();
            break;
        case Pruefseite::UStKonten:
            UStVerprobungKonten();
            break;
        default:
            UStVerprobungJournal();
            break;
        }
    } catch (const std::exception&) {
        // A check that fails outside its own handling ends here with what it found so far.
    }

    Sanduhr(false);
    Statustext(QString());
    // Both flags are cleared before LaufBeendet is called, so the callback can start the next
    // page; with either still set, that call would be refused.
    PrüfungLäuft = false;
    imLauf_ = false;
    if (LaufBeendet)
        LaufBeendet(seite);
    // True says that the run took place, not that it found no errors or read everything: an
    // exception caught above ends here too.
    return true;
}

void Prüfungsrechner::ErgebnisAbschließen(int16_t seite, int feld, const QString& anfang, int fehler,
                                          const QString& aktion)
{
    // The text is appended to and Rot is only ever switched on here, so the check has to set both
    // afresh at its start, as Einzelkontenprüfung does.
    Infotextfeld& info = Infotext[size_t(feld)];
    QString zeile = anfang;
    if (fehler == 0) {
        zeile += QStringLiteral("Keine Fehler festgestellt!");
    } else {
        zeile += QStringLiteral("davon mit Fehler: ") + QString::number(fehler);
        info.Rot = true;
    }
    // Must run before PrüfungBerechnen clears the flag at its end, or each result would read as
    // stopped. After a stop the error count covers just the part checked so far, for example
    // "Keine Fehler festgestellt!  Prüfung abgebrochen".
    if (!PrüfungLäuft)
        zeile += QStringLiteral("  Prüfung abgebrochen");
    info.Text += QStringLiteral("\n\n") + zeile;
    Ergebniszeile[size_t(seite)] = zeile;
    AktionProtokollieren(QStringLiteral("Buchungsprüfung ") + QString::number(Prüfungsjahr) + aktion,
                              QStringLiteral("Ergebnis: ") + zeile);
}

// ----- quick check ----------------------------------------------------------------------------

void Prüfungsrechner::Schnellprüfung()
{
    Mandantstatus& m = OffenerMandant();
    const dao::DatabasePtr db = m.MandantDatenbank;
    // Used by both passes. The hourglass is taken away while the message waits for the user and
    // comes back afterwards, because the check goes on: a failed pass keeps the sums it had
    // reached, and the table is still filled.
    auto fehlerMelden = [this](const dao::Fehler& f) {
        Sanduhr(false);
        MsgBox(QStringLiteral("Fehler bei der Datenermittlung!") + QStringLiteral("\r\r") + Fehlerzeilen(f),
               vbInformation, Titel);
        Sanduhr(true);
    };

    // Pass 1: the monthly account values of the accounts that exist.
    Nachrichten();
    Sanduhr(true);
    try {
        // A missing database is thrown as a database error so that it takes the same way to the
        // user as a failed query.
        if (!db)
            throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig, dao::FehlerText(dao::Fehlernummer::ObjektUngueltig));
        dao::RecordsetPtr rs = db->OpenRecordset(KontenAbfrageSQL(true) + QStringLiteral(" WHERE Kontenwerte.Buchungsjahr = ")
                                                     + QString::number(Prüfungsjahr),
                                                 dao::RecordsetTyp::ForwardOnly, dao::dbReadOnly);
        // Indexed by month number, with element 0 unused. The columns are looked up once before
        // the loop, not again for each row.
        std::array<dao::Field*, 13> soll{}, haben{};
        for (int16_t mon = 1; mon <= 12; ++mon) {
            soll[size_t(mon)] = Feld(*rs, MonatSollFeld(mon));
            haben[size_t(mon)] = Feld(*rs, MonatHabenFeld(mon));
        }
        while (!rs->Eof()) {
            for (size_t mon = 1; mon <= 12; ++mon) {
                // Columns 0 and 1 of Prüfwerte hold debit and credit from the account values,
                // columns 2 and 3 debit and credit from the journal. The comparison at the end
                // depends on this layout.
                Prüfwerte[mon][0] += Betrag(Lesen(soll[mon]));
                Prüfwerte[mon][1] += Betrag(Lesen(haben[mon]));
            }
            rs->MoveNext();
        }
        rs->Close();
    } catch (const dao::Fehler& f) {
        fehlerMelden(f);
    }

    // Pass 2: the journal of the check year's fiscal year.
    GeschäftsjahrZeitraumSetzen(Prüfungsjahr);
    // The statement takes ZeitraumVon and ZeitraumBis from the shared client state, so it has to
    // be built between the two calls that switch the period to the check year and back.
    const QString sql = JournalSpaltenSQL(JournalBetragsspalten() + QStringLiteral(", Belegdatum, Splittbuchung, UStBetrag, EA"), false)
                        + QStringLiteral(" WHERE ")
                        + TageBedingung(QStringLiteral("Belegdatum"), m.ZeitraumVon, m.ZeitraumBis);
    // Put back before Nachrichten runs, so that event handlers don't meet the period of the check
    // year in the shared state.
    GeschäftsjahrZeitraumSetzen(m.AktuellesBuchungsjahr);
    Nachrichten();
    Sanduhr(true);
    try {
        if (!db)
            throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig, dao::FehlerText(dao::Fehlernummer::ObjektUngueltig));
        dao::RecordsetPtr rs = db->OpenRecordset(sql, dao::RecordsetTyp::ForwardOnly, dao::dbReadOnly);
        dao::Field* datum = Feld(*rs, QStringLiteral("Belegdatum"));
        dao::Field* soll = Feld(*rs, QStringLiteral("Sollbetrag"));
        dao::Field* haben = Feld(*rs, QStringLiteral("Habenbetrag"));
        dao::Field* splitt = Feld(*rs, QStringLiteral("Splittbuchung"));
        dao::Field* ust = Feld(*rs, QStringLiteral("UStBetrag"));
        dao::Field* ea = Feld(*rs, QStringLiteral("EA"));
        while (!rs->Eof()) {
            bool ok = false;
            const Date d = Lesen(datum).toDate(&ok);
            // A row without a readable date belongs to no month and is left out of the sums.
            if (ok) {
                // The calendar month of the booking is turned into the month number of the fiscal
                // year, the numbering by which the account values were summed in pass 1.
                const size_t mon = size_t(GeschäftsmonatErmitteln(int16_t(d.month())));
                Prüfwerte[mon][2] += Betrag(Lesen(soll));
                Prüfwerte[mon][3] += Betrag(Lesen(haben));
                bool okS = false;
                const bool istSplitt = Lesen(splitt).toBool(&okS);
                // For a booking that isn't split, the VAT amount is added separately: to the debit
                // side when EA is true, otherwise to the credit side. An expense with UStBetrag 19
                // adds 19 to column 2, an income with the same amount adds it to column 3. If
                // either flag can't be read, no VAT is added.
                if (okS && !istSplitt) {
                    const Currency u = Betrag(Lesen(ust));
                    bool okE = false;
                    const bool ausgabe = Lesen(ea).toBool(&okE);
                    if (okE)
                        Prüfwerte[mon][ausgabe ? 2 : 3] += u;
                }
            }
            rs->MoveNext();
        }
        rs->Close();
    } catch (const dao::Fehler& f) {
        fehlerMelden(f);
    }

    // Output: twelve months and the totals.
    ArrayObjekt& t = Ergebnisliste[Pruefseite::Schnellpruefung];
    // Row 13 starts at zero from PrüfungBerechnen and is built from the finished months, so it
    // must come after both passes.
    bool irgendeinFehler = false;
    for (size_t mon = 1; mon <= 12; ++mon)
        for (size_t s = 0; s < 4; ++s)
            Prüfwerte[13][s] += Prüfwerte[mon][s];
    for (int16_t mon = 1; mon <= 13; ++mon) {
        const auto& w = Prüfwerte[size_t(mon)];
        t.SetValue(mon, 0, Variant(mon == 13 ? QStringLiteral("Summen") : ZeitraumText(mon, true)));
        for (int s = 0; s < 4; ++s)
            t.SetValue(mon, s + 1, Variant(w[size_t(s)]));
        // Debit is compared with debit and credit with credit; true marks a difference. If the
        // journal debit is 50 too high in month 1 and 50 too low in month 2, rows 1 and 2 are true
        // while the totals row is false.
        const bool status = w[0] != w[2] || w[1] != w[3];
        t.SetValue(mon, 5, Variant(status));
        irgendeinFehler = irgendeinFehler || status;
    }
    // The result looks at every month: differences that cancel over the year are still errors.
    AktionProtokollieren(QStringLiteral("Buchungsprüfung ") + QString::number(Prüfungsjahr)
                                  + QStringLiteral(" - Schnellprüfung"),
                              QStringLiteral("Ergebnis: ") + (irgendeinFehler ? QStringLiteral("Fehler") : QStringLiteral("OK")));
}

// ----- per-account check ----------------------------------------------------------------------

namespace {

// The key under which different spellings of one account number meet: "1200A " and "1200a" both
// give "1200a". It is for lookups only; the exact check is given the number as it is spelt in the
// chart of accounts.
QString Schlüssel(const QString& konto)
{
    return konto.trimmed().toCaseFolded();
}

// The accounts (by Schlüssel) whose monthly values of `jahr` may differ from the journal: every
// account for which KontenwertePrüfen finds a difference is among them. Two passes, one over the
// year's account values and one over the year's journal with its split lines, summed as the
// account view of the journal sums them. Rows that the account view might read otherwise (a
// flag that is empty, one account in two roles, an account number spelt in two ways, also
// against the chart of accounts) put their accounts on the list unseen, so that the exact check
// decides. nullopt when a pass cannot read.
struct Vorprüfung {
    // May hold too many accounts but must not miss one: an extra entry costs one more exact check,
    // a missing one would hide a difference.
    QSet<QString> Verdächtig;
    QHash<QString, QString> Schreibweise;   // Schlüssel → the one spelling the passes met

    // True when the account view might find a difference for the account number `nr`.
    bool Prüfen(const QString& nr) const
    {
        const QString k = Schlüssel(nr);
        if (Verdächtig.contains(k))
            return true;
        // A spelling other than the one met in the passes calls for the exact check. A key the
        // passes never met has neither stored values nor bookings in that year, so there is
        // nothing to compare and the answer is false.
        const auto it = Schreibweise.constFind(k);
        return it != Schreibweise.constEnd() && *it != nr;
    }
};

std::optional<Vorprüfung> KontenMitMöglicherDifferenz(int16_t jahr)
{
    Mandantstatus& m = OffenerMandant();
    // With nullopt the caller runs the exact check for every account, so a failure here costs time
    // but no result.
    if (!m.MandantDatenbank)
        return std::nullopt;
    using Monate = std::array<Currency, 26>;  // 2 × month + 0 debit / 1 credit
    // Both are keyed by Schlüssel. Month 3 has its debit at index 6 and its credit at index 7;
    // indexes 0 and 1 stay zero in both tables and so don't affect the comparison.
    QHash<QString, Monate> gespeichert, journal;
    Vorprüfung ergebnis;
    QHash<QString, QString>& schreibweise = ergebnis.Schreibweise;
    QSet<QString>& verdächtig = ergebnis.Verdächtig;
    QHash<QString, QString> schlüsselVon;  // spelling → Schlüssel, each spelling folded once
    // Returns the key for a spelling as read and notes the spelling on the way. The first one met
    // stays the reference; "1200a" followed by "1200A" gives the same key twice and puts it on the
    // list. Every account number that is counted has to pass through here, or a second spelling
    // would go unnoticed.
    auto merken = [&](const QString& roh) -> QString {
        auto bekannt = schlüsselVon.constFind(roh);
        // The limit bounds only this cache. Beyond 4096 spellings the key is worked out anew each
        // time, with the same result.
        if (bekannt == schlüsselVon.constEnd() && schlüsselVon.size() < 4096)
            bekannt = schlüsselVon.insert(roh, Schlüssel(roh));
        const QString k = bekannt != schlüsselVon.constEnd() ? *bekannt : Schlüssel(roh);
        const auto it = schreibweise.constFind(k);
        if (it == schreibweise.constEnd())
            schreibweise.insert(k, roh);
        else if (*it != roh)
            verdächtig.insert(k);
        return k;
    };
    try {
        dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(QStringLiteral("SELECT * FROM Kontenwerte WHERE Buchungsjahr = ?"),
                                                                 dao::RecordsetTyp::ForwardOnly, dao::dbReadOnly, {Variant(jahr)});
        dao::Field* fKonto = Feld(*rs, QStringLiteral("KontoNr"));
        std::array<dao::Field*, 13> soll{}, haben{};
        for (int16_t mon = 1; mon <= 12; ++mon) {
            soll[size_t(mon)] = Feld(*rs, MonatSollFeld(mon));
            haben[size_t(mon)] = Feld(*rs, MonatHabenFeld(mon));
        }
        while (!rs->Eof()) {
            const Variant konto = Lesen(fKonto);
            if (!konto.isNullOrEmpty()) {
                const QString k = merken(konto.toString());
                // Has to be asked before the next access by key creates the entry. A second row
                // for the same account overwrites the values of the first, which does no harm
                // because the account is already on the list.
                if (gespeichert.contains(k))
                    verdächtig.insert(k);
                Monate& w = gespeichert[k];
                for (size_t mon = 1; mon <= 12; ++mon) {
                    w[2 * mon] = Betrag(Lesen(soll[mon]));
                    w[2 * mon + 1] = Betrag(Lesen(haben[mon]));
                }
            }
            rs->MoveNext();
        }
        rs->Close();

        // The period is worked out here and the one in the client state is left alone. With jahr
        // 2023 and a fiscal year that begins in month 7, it runs from 1 July 2023 to 30 June 2024.
        const Date erster = Date::fromYmd(jahr, m.Geschäftsjahrbeginn.Monat, 1);
        const Date letzter = erster.addMonths(11).monthEnd();
        rs = m.MandantDatenbank->OpenRecordset(JournalSpaltenSQL(QStringLiteral("Belegdatum, Splittbuchung, EA, Ausgangskonto,"
                                                                                 " Gegenkonto, UStKonto, Brutto, Netto, UStBetrag,"
                                                                                 " KontoNr, Soll, Haben"),
                                                                 false)
                                                   + QStringLiteral(" WHERE ")
                                                   + TageBedingung(QStringLiteral("Belegdatum"), erster, letzter),
                                               dao::RecordsetTyp::ForwardOnly, dao::dbReadOnly);
        auto f = [&rs](const char* name) { return Feld(*rs, QString::fromUtf8(name)); };
        dao::Field* fDatum = f("Belegdatum");
        dao::Field* fSplitt = f("Splittbuchung");
        dao::Field* fEA = f("EA");
        // Both arrays share one index: 0 is the account of the gross amount, 1 that of the net
        // amount, 2 that of the VAT.
        dao::Field* fRolle[3] = {f("Ausgangskonto"), f("Gegenkonto"), f("UStKonto")};
        dao::Field* fBetrag[3] = {f("Brutto"), f("Netto"), f("UStBetrag")};
        dao::Field* fZeilenkonto = f("KontoNr");
        dao::Field* fSoll = f("Soll");
        dao::Field* fHaben = f("Haben");
        while (!rs->Eof()) {
            bool ok = false;
            const Date d = Lesen(fDatum).toDate(&ok);
            if (ok) {
                const size_t mon = size_t(GeschäftsmonatErmitteln(int16_t(d.month())));
                QString rollen[3];
                for (int i = 0; i < 3; ++i) {
                    const Variant v = Lesen(fRolle[i]);
                    rollen[i] = v.isNullOrEmpty() ? QString() : v.toString();
                }
                const Variant zeilenkonto = Lesen(fZeilenkonto);
                const Variant splitt = Lesen(fSplitt), ea = Lesen(fEA);
                bool okS = false, okE = false;
                // An empty flag leaves okS or okE false, just like one that can't be converted, so
                // both cases reach the branch for doubtful rows.
                const bool istSplitt = splitt.isNullOrEmpty() ? false : splitt.toBool(&okS);
                const bool ausgabe = ea.isNullOrEmpty() ? false : ea.toBool(&okE);
                // EA decides the side only for a booking that isn't split, so its absence doesn't
                // matter for a split one. The amounts of a doubtful row are not summed, since all
                // accounts it names go to the exact check anyway.
                if (!okS || (!istSplitt && !okE)) {
                    for (const QString& r : rollen)
                        if (!r.isEmpty())
                            verdächtig.insert(merken(r));
                    if (!zeilenkonto.isNullOrEmpty())
                        verdächtig.insert(merken(zeilenkonto.toString()));
                } else if (istSplitt) {
                    // In a split booking only the account of the line counts, with its own debit
                    // and credit; the three role accounts of the row are passed over.
                    if (!zeilenkonto.isNullOrEmpty()) {
                        Monate& w = journal[merken(zeilenkonto.toString())];
                        w[2 * mon] += Betrag(Lesen(fSoll));
                        w[2 * mon + 1] += Betrag(Lesen(fHaben));
                    }
                } else {
                    QString gesehen[3];
                    int anzahlGesehen = 0;
                    for (int i = 0; i < 3; ++i) {
                        if (rollen[i].isEmpty())
                            continue;
                        const QString k = merken(rollen[i]);
                        // An account that appears in a second role gets only the amount of the
                        // first one here. The sum may therefore be wrong, which is why the account
                        // goes on the list.
                        if (std::find(gesehen, gesehen + anzahlGesehen, k) != gesehen + anzahlGesehen) {
                            verdächtig.insert(k);
                            continue;
                        }
                        gesehen[anzahlGesehen++] = k;
                        const Currency b = Betrag(Lesen(fBetrag[i]));
                        // The gross amount is on the debit side of an income, net and VAT on the
                        // credit side; an expense swaps the sides.
                        const bool habenSeite = (i == 0) == ausgabe;
                        journal[k][2 * mon + (habenSeite ? 1 : 0)] += b;
                    }
                }
            }
            rs->MoveNext();
        }
        rs->Close();
    } catch (const dao::Fehler&) {
        // Sums from a pass that broke off could make an account look equal, so everything gathered
        // so far is dropped.
        return std::nullopt;
    }
    // Stands in for an account that one side lacks. Stored values that are all zero thus match an
    // account without bookings, while bookings without stored values are a difference.
    const Monate null{};
    for (auto it = gespeichert.constBegin(); it != gespeichert.constEnd(); ++it)
        if (journal.value(it.key(), null) != *it)
            verdächtig.insert(it.key());
    // The second direction is needed for accounts that have bookings but no row of account values;
    // the first loop never sees them.
    for (auto it = journal.constBegin(); it != journal.constEnd(); ++it)
        if (gespeichert.value(it.key(), null) != *it)
            verdächtig.insert(it.key());
    return ergebnis;
}

}  // namespace

void Prüfungsrechner::Einzelkontenprüfung()
{
    Mandantstatus& m = OffenerMandant();
    Infotextfeld& info = Infotext[1];
    info.Rot = false;
    info.Text = QStringLiteral("Die Prüfung zeigt alle Konten an, die eine Differenz zwischen Konten- und Journalwerten aufweisen. ")
                + QStringLiteral("Die Ergebnisspalte zeigt dabei den ersten Monat an, ")
                + QStringLiteral("der eine Differenz zwischen Konten- und Journalwerten aufweist.");
    ArrayObjekt& t = Ergebnisliste[Pruefseite::Einzelkonten];
    int fehler = 0;
    long anzahl = 0;
    // This is the shared view of the accounts, not a copy of its own, so the loop below moves the
    // position that other code sees too.
    dao::RecordsetPtr konten = m.KontenTabelle;
    try {
        if (konten && konten->IsOpen()) {
            // The number of all accounts in the table, shown in the result line even if the loop
            // stops early.
            anzahl = konten->RecordCount();
            if (anzahl > 0)
                konten->MoveFirst();
        }
    } catch (const dao::Fehler&) {
        konten.reset();
    }
    // Accounts that agree in the one-pass comparison need no query of their own.
    const std::optional<Vorprüfung> vorprüfung = KontenMitMöglicherDifferenz(Prüfungsjahr);
    Nachrichten();
    Sanduhr(true);
    // PrüfungLäuft is read again for each account, so a stop requested during Nachrichten takes
    // effect before the next one.
    while (konten && PrüfungLäuft) {
        try {
            if (konten->Eof())
                break;
            const QString nr = konten->Value(QStringLiteral("KontoNr")).toString();
            QString text;
            if (!vorprüfung || vorprüfung->Prüfen(nr)) {
                const QByteArray marke = konten->Bookmark();
                KontenwertePrüfen(nr, Prüfungsjahr, false, text);
                // The check may move the shared view (account lookups); go on from this account.
                if (konten->Eof() || konten->Bookmark() != marke)
                    konten->SetBookmark(marke);
            }
            // The text stays empty when the exact check finds no difference and also when the
            // account was skipped. The name is read from the current record, so the position must
            // have been restored by now.
            if (!text.isEmpty()) {
                const int z = t.AppendRow();
                ++fehler;
                t.SetValue(z, 0, Variant(nr));
                t.SetValue(z, 1, konten->Value(QStringLiteral("Bezeichnung")));
                t.SetValue(z, 2, Variant(text));
            }
            konten->MoveNext();
        } catch (const dao::Fehler&) {
            // A read error ends the loop, but the rows found up to then stay in the table and the
            // result is still written and logged.
            break;
        }
        Nachrichten();
    }
    ErgebnisAbschließen(Pruefseite::Einzelkonten, 1,
                        QStringLiteral("Anzahl der Konten: ") + QString::number(anzahl) + QStringLiteral("   "), fehler,
                        QStringLiteral(" - Einzelkonten"));
}
