/*
 * Supplies an account's yearly, monthly and period amounts and tells whether account numbers
 * exist. MonatswerteLaden copies one Kontenwerte row into the global table Monatswerte, and
 * MonatswerteSaldo and MonatswerteBudget then add up from it without database access, so the load
 * must come first and each new load replaces the previous account. KontoSummenErmitteln does not
 * use that table: it takes opening balances from Kontenwerte and sums the journal by query.
 * Database errors in the lookups are caught and show as zero amounts or a negative answer.
 */
#include "posting/Monatswerte.h"

#include <algorithm>

#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"
#include "platform/dao/JetFunctions.h"
#include "posting/Kontenabfragen.h"

// Row 0 holds the opening debit and credit and the yearly budget, rows 1 to 12 the fiscal months;
// the columns are debit, credit, budget. MonatswerteLaden leaves row 13 at 0.
Monatswertetabelle Monatswerte{};

namespace {

// The field as an amount; 0 for Null and for a field that cannot be read.
Currency Feldbetrag(dao::Recordset& rs, const QString& feld)
{
    try {
        const Variant v = rs.Value(feld);
        if (v.isNullOrEmpty())
            return {};
        bool ok = false;
        const Currency c = v.toCurrency(&ok);
        return ok ? c : Currency();
    } catch (const dao::Fehler&) {
        return {};
    }
}

// Opens the table once and keeps it in Mandantstatus. As its position is shared, values must be
// read before anything else seeks on it.
dao::RecordsetPtr KontenwerteSicht()
{
    Mandantstatus& m = OffenerMandant();
    if (m.KontenwerteTabelle && m.KontenwerteTabelle->IsOpen())
        return m.KontenwerteTabelle;
    if (!m.MandantDatenbank)
        return nullptr;
    m.KontenwerteTabelle = m.MandantDatenbank->OpenRecordset(QStringLiteral("Kontenwerte"), dao::RecordsetTyp::Table);
    m.KontenwerteTabelle->SetIndex(QStringLiteral("Buchen"));
    return m.KontenwerteTabelle;
}

// Seeks (konto, jahr) on the shared view of Kontenwerte; the view when a row is found.
dao::RecordsetPtr KontenwerteSuchen(const QString& konto, int16_t jahr)
{
    try {
        dao::RecordsetPtr kw = KontenwerteSicht();
        if (!kw)
            return nullptr;
        // Another user of the shared recordset may have chosen a different index, on which the key
        // pair of account and year would not fit.
        if (kw->Index().compare(QStringLiteral("Buchen"), Qt::CaseInsensitive) != 0)
            kw->SetIndex(QStringLiteral("Buchen"));
        kw->Seek(QStringLiteral("="), {Variant(konto), Variant(jahr)});
        return kw->NoMatch() ? nullptr : kw;
    } catch (const dao::Fehler&) {
        return nullptr;
    }
}

// Opens a sums query; debit and credit of its first row, Null as 0. False when it cannot be opened.
void SummenLesen(const QString& sql, Currency& soll, Currency& haben)
{
    // Without a database, a row or a readable query, soll and haben keep their former content, so
    // the caller must preset them.
    const dao::DatabasePtr db = OffenerMandant().MandantDatenbank;
    if (!db)
        return;
    try {
        dao::RecordsetPtr rs = db->OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        if (!rs->Eof()) {
            soll = Feldbetrag(*rs, QStringLiteral("Sollbetrag"));
            haben = Feldbetrag(*rs, QStringLiteral("Habenbetrag"));
        }
        rs->Close();
    } catch (const dao::Fehler&) {
    }
}

}  // namespace

// Makes one seek per call on the shared Konten table. If that is already open, it must stand on
// PrimaryKey, since the index is set only when opening here.
bool KontoVorhanden(const Variant& konto)
{
    if (konto.isNullOrEmpty())
        return false;
    const QString k = konto.toString();
    if (k.isEmpty())
        return false;
    Mandantstatus& m = OffenerMandant();
    try {
        dao::RecordsetPtr kt = m.KontenTabelle;
        if (!kt || !kt->IsOpen()) {
            if (!m.MandantDatenbank)
                return false;
            kt = m.MandantDatenbank->OpenRecordset(QStringLiteral("Konten"), dao::RecordsetTyp::Table);
            kt->SetIndex(QStringLiteral("PrimaryKey"));
            m.KontenTabelle = kt;
        }
        kt->Seek(QStringLiteral("="), {Variant(k)});
        return !kt->NoMatch();
    } catch (const dao::Fehler&) {
        return false;
    }
}

// Reads all account numbers once, so that many checks need no further database access. Accounts
// added later are not seen by this object.
Kontenverzeichnis::Kontenverzeichnis()
{
    const dao::DatabasePtr db = OffenerMandant().MandantDatenbank;
    if (!db)
        return;
    try {
        dao::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT KontoNr FROM Konten WHERE KontoNr IS NOT NULL"),
                                                 dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        while (!rs->Eof()) {
            konten_.push_back(rs->Value(0).toString().toUtf8());
            rs->MoveNext();
        }
        rs->Close();
    } catch (const dao::Fehler&) {
        // A partly read list would deny accounts at random; after an error it is emptied and no
        // account is reported as existing.
        konten_.clear();
    }
    // The search in Vorhanden uses the same comparison. Sorting by any other order would make its
    // binary search miss existing accounts.
    std::sort(konten_.begin(), konten_.end(),
              [](const QByteArray& a, const QByteArray& b) { return dao::JetTextVergleichenUtf8(a, b) < 0; });
}

bool Kontenverzeichnis::Vorhanden(const Variant& konto) const
{
    if (konto.isNullOrEmpty())
        return false;
    const QString k = konto.toString();
    if (k.isEmpty())
        return false;
    if (const auto gegeben = antworten_.constFind(k); gegeben != antworten_.constEnd())
        return *gegeben;
    const QByteArray u = k.toUtf8();
    const auto it = std::lower_bound(konten_.begin(), konten_.end(), u,
                                     [](const QByteArray& a, const QByteArray& b) { return dao::JetTextVergleichenUtf8(a, b) < 0; });
    // lower_bound gives the first number not less than the one sought, which may be a larger one,
    // so equality has to be tested as well.
    const bool vorhanden = it != konten_.end() && dao::JetTextVergleichenUtf8(*it, u) == 0;
    if (antworten_.size() < 4096)  // the accounts of a journal; a damaged one keeps the memory bounded
        antworten_.insert(k, vorhanden);
    return vorhanden;
}

bool MonatswerteLaden(const QString& konto, int16_t jahr, bool mitBudget)
{
    // Cleared before any check, so a failed load leaves zeros and not the amounts of the account
    // loaded before.
    Monatswerte = {};
    if (konto.isEmpty())
        return false;
    dao::RecordsetPtr kw = KontenwerteSuchen(konto, jahr);
    if (!kw)
        return false;
    Monatswerte[0] = {Feldbetrag(*kw, QStringLiteral("ABSoll")), Feldbetrag(*kw, QStringLiteral("ABHaben")),
                      Feldbetrag(*kw, QStringLiteral("Budget"))};
    for (int16_t m = 1; m <= 12; ++m) {
        Monatswerte[size_t(m)][0] = Feldbetrag(*kw, MonatSollFeld(m));
        Monatswerte[size_t(m)][1] = Feldbetrag(*kw, MonatHabenFeld(m));
        // Without mitBudget the monthly budgets stay 0, while the yearly budget in row 0 is loaded
        // in either case.
        if (mitBudget)
            Monatswerte[size_t(m)][2] =
                Feldbetrag(*kw, QStringLiteral("BudgetMonat%1").arg(int(m), 2, 10, QLatin1Char('0')));
    }
    return true;
}

// With von 0 the opening balance is included, with von 1 only months count. An opening debit of
// 100 plus debits of 50 and credits of 30 gives 120 as debit minus credit, otherwise -120. Rows
// outside the table are skipped, and von above bis gives 0.
Currency MonatswerteSaldo(int16_t von, int16_t bis, bool sollMinusHaben)
{
    Currency soll, haben;
    for (int z = von; z <= bis; ++z) {
        if (z < 0 || z > 13)
            continue;
        soll += Monatswerte[size_t(z)][0];
        haben += Monatswerte[size_t(z)][1];
    }
    return sollMinusHaben ? soll - haben : haben - soll;
}

// Row 0 carries the yearly budget, so a sum of monthly budgets has to start at 1.
Currency MonatswerteBudget(int16_t von, int16_t bis)
{
    Currency summe;
    for (int z = von; z <= bis; ++z)
        if (z >= 0 && z <= 13)
            summe += Monatswerte[size_t(z)][2];
    return summe;
}

void KontoSummenErmitteln(const QString& konto, Date von, Date, Kontosummen& summen, bool ohneZeitraumsummen,
                          const QString& kontoBedingung, const QString& zeitraumBedingung)
{
    summen = {};
    const int16_t jahr = WirtschaftsjahrVonDatum(von);
    if (dao::RecordsetPtr kw = KontenwerteSuchen(konto, jahr)) {
        summen.ABSoll = Feldbetrag(*kw, QStringLiteral("ABSoll"));
        summen.ABHaben = Feldbetrag(*kw, QStringLiteral("ABHaben"));
    }
    const Date jahresbeginn = Date::fromYmd(jahr, OffenerMandant().Geschäftsjahrbeginn.Monat, 1);
    const Date vortag = von.dateOnly().addDays(-1);
    const QString basis = JournalAbfrageSQL(Journalabfrage::Kontosummen, konto);
    // With a fiscal year from 1 January 2024 and von on 15 March, the prior sums cover 1 January
    // to 14 March. If von is 1 January, the day before lies outside the year and they stay 0.
    if (vortag >= jahresbeginn)
        SummenLesen(basis + QStringLiteral(" WHERE ") + kontoBedingung + QStringLiteral(" AND ")
                        + TageBedingung(QStringLiteral("Belegdatum"), jahresbeginn, vortag),
                    summen.VorSoll, summen.VorHaben);
    if (ohneZeitraumsummen)
        return;
    // The parentheses keep an OR inside zeitraumBedingung from escaping the account condition;
    // kontoBedingung is inserted bare and must bring its own.
    SummenLesen(basis + QStringLiteral(" WHERE ") + kontoBedingung + QStringLiteral(" AND (") + zeitraumBedingung
                    + QStringLiteral(")"),
                summen.ZeitraumSoll, summen.ZeitraumHaben);
}
