/*
 * Computes changed plan amounts in whole-number arithmetic on the raw Currency values and writes
 * them for one year. An option and two inputs are first turned into a kind of change, which
 * PlanwerteGlobalÄndern then applies row by row. A cost centre has only a yearly amount, written
 * directly; an account's budget is read with its months, changed in memory and written back as a
 * whole, so that the yearly budget can follow the months. The run works on a copy of the caller's
 * rows, handed over only after the commit.
 */
#include "reports/planning/Globaländerung.h"

#include <array>
#include <optional>

#include "base/Variant.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Betrag.h"
#include "platform/dao/Transaktion.h"

namespace {

using Monate = std::array<std::optional<Currency>, 12>;

QString Monatsfeld(int m)
{
    return QStringLiteral("BudgetMonat%1").arg(m, 2, 10, QLatin1Char('0'));
}

QString Monatsfeldliste()
{
    QStringList l;
    for (int m = 1; m <= 12; ++m)
        l << Monatsfeld(m);
    return l.join(QStringLiteral(", "));
}

Currency Betrag(const Variant& v)
{
    return v.isNullOrEmpty() ? Currency() : dao::BetragOderNull(v);
}

// num / den in ten-thousandths, rounded half away from zero to `stellen` decimals.
Currency Runden(__int128 zähler, __int128 nenner, int stellen)
{
    // The sign moves to the numerator, so the divisor below is positive and the remainder test
    // works on amounts without a sign.
    if (nenner < 0) {
        zähler = -zähler;
        nenner = -nenner;
    }
    // The rounding step in raw units: 2 decimals give 100, 4 decimals give 1, 0 decimals give
    // 10000.
    __int128 schritt = 1;
    for (int i = stellen; i < 4; ++i)
        schritt *= 10;
    const __int128 teiler = nenner * schritt;
    const bool negativ = zähler < 0;
    const __int128 betrag = negativ ? -zähler : zähler;
    __int128 q = betrag / teiler;
    // 12.345 to 2 decimals: 123450 / 100 is 1234 with remainder 50, and 50 × 2 reaches 100, so q
    // becomes 1235 and the result 12.35; -12.345 gives -12.35.
    if ((betrag % teiler) * 2 >= teiler)
        ++q;
    const __int128 roh = (negativ ? -q : q) * schritt;
    // A result outside the 64-bit raw range is thrown as dao::Fehler, so that the handler of
    // PlanwerteGlobalÄndern treats it like a database error.
    if (roh > INT64_MAX || roh < INT64_MIN)
        throw dao::Fehler(6, QStringLiteral("Überlauf"));
    return Currency::fromRaw(int64_t(roh));
}

// An account's plan for one year. An empty optional is a month stored as Null, kept apart from a
// stored 0; `vorhanden` decides between UPDATE and INSERT when the row is written.
struct Kontenzeile {
    bool vorhanden = false;
    Currency budget;
    Monate monate;
};

Kontenzeile Lesen(dao::Database& db, const QString& konto, int16_t jahr)
{
    Kontenzeile z;
    dao::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT Budget, ") + Monatsfeldliste()
            + QStringLiteral(" FROM Kontenwerte WHERE KontoNr = ? AND Buchungsjahr = ?"),
        dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(konto), Variant(jahr)});
    if (!rs->Eof()) {
        z.vorhanden = true;
        z.budget = Betrag(rs->Value(0));
        for (int m = 0; m < 12; ++m)
            if (!rs->Value(m + 1).isNullOrEmpty())
                z.monate[size_t(m)] = dao::BetragOderNull(rs->Value(m + 1));
    }
    rs->Close();
    return z;
}

// Replaces the budget and all twelve months, so `z` has to start from what Lesen returned, or
// months not meant to change would be lost. Both statements take budget, months, account and year
// in this order and can share one list of values.
void Schreiben(dao::Database& db, const QString& konto, int16_t jahr, const Kontenzeile& z)
{
    std::vector<Variant> werte{Variant(z.budget)};
    for (const auto& m : z.monate)
        werte.push_back(m ? Variant(*m) : Variant::null());
    werte.push_back(Variant(konto));
    werte.push_back(Variant(jahr));
    if (z.vorhanden) {
        QStringList zuweisungen{QStringLiteral("Budget = ?")};
        for (int m = 1; m <= 12; ++m)
            zuweisungen << Monatsfeld(m) + QStringLiteral(" = ?");
        db.Execute(QStringLiteral("UPDATE Kontenwerte SET ") + zuweisungen.join(QStringLiteral(", "))
                       + QStringLiteral(" WHERE KontoNr = ? AND Buchungsjahr = ?"),
                   dao::dbFailOnError, werte);
    } else {
        db.Execute(QStringLiteral("INSERT INTO Kontenwerte (Budget, ") + Monatsfeldliste()
                       + QStringLiteral(", KontoNr, Buchungsjahr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   dao::dbFailOnError, werte);
    }
}

// Looks at single months, not at their sum: 50 and -50 count as planned.
bool MitMonaten(const Monate& monate)
{
    for (const auto& m : monate)
        if (m && !m->isZero())
            return true;
    return false;
}

Currency Summe(const Monate& monate)
{
    Currency s;
    for (const auto& m : monate)
        if (m)
            s += *m;
    return s;
}

} // namespace

// Option and input form the two digits of the kind: option 2 with only a fixed amount gives 2 × 10
// + 2 = 22. Only 0 counts as missing, so a negative input is taken.
int PlanänderungsartErmitteln(int option, Currency prozent, Currency festwert)
{
    switch (option) {
    case 0:
        return Planänderungsart::Löschen;
    case 3:
        return Planänderungsart::Vorjahresübertrag;
    case 1:
    case 2:
        if (!prozent.isZero())
            return option * 10 + 1;
        if (!festwert.isZero())
            return option * 10 + 2;
        return -1;
    default:
        return -2;
    }
}

Currency PlanwertMitProzent(Currency wert, Currency prozent, bool erhöhen, int stellen)
{
    // P ± P × p / 100 with P and p in ten-thousandths: (P × 10^6 ± P × p) / 10^6.
    const __int128 p = wert.raw(), q = prozent.raw();
    // 200.00 plus 7.5 %: p is 2000000, q is 75000 and nenner 1000000; the quotient 2150000 is
    // 215.00. Dividing only once, in Runden, keeps the product exact.
    const __int128 nenner = __int128(100) * Currency::Scale;
    return Runden(p * nenner + (erhöhen ? p * q : -p * q), nenner, stellen);
}

Currency PlanwertMitBetrag(Currency wert, Currency betrag, int teiler, bool erhöhen, int stellen)
{
    const __int128 m = wert.raw(), a = betrag.raw();
    return Runden(m * teiler + (erhöhen ? a : -a), teiler, stellen);
}

int PlanwertStellen()
{
    const QString muster = OffenerMandant().Zahlenformate[0];
    const qsizetype punkt = muster.indexOf(QLatin1Char('.'));
    // An empty pattern has no point either, so this test has to stand before the one that returns
    // 0.
    if (muster.isEmpty())
        return 2;
    if (punkt < 0)
        return 0;
    int stellen = 0;
    for (qsizetype i = punkt + 1; i < muster.size() && (muster[i] == u'0' || muster[i] == u'#'); ++i)
        ++stellen;
    return std::min(stellen, 4);
}

bool PlanwerteGlobalÄndern(dao::Database& db, const Planänderung& ä, std::vector<Planzeile>& zeilen, QString& meldung)
{
    const int stellen = PlanwertStellen();
    const bool erhöhen = ä.Art == Planänderungsart::ErhöhenProzent || ä.Art == Planänderungsart::ErhöhenBetrag;
    const bool prozentual = ä.Art == Planänderungsart::ErhöhenProzent || ä.Art == Planänderungsart::VermindernProzent;
    const auto neu = [&](Currency w, int teiler) {
        return prozentual ? PlanwertMitProzent(w, ä.Prozent, erhöhen, stellen)
                          : PlanwertMitBetrag(w, ä.Festwert, teiler, erhöhen, stellen);
    };
    std::vector<Planzeile> ergebnis = zeilen;
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        for (Planzeile& z : ergebnis) {
            const Currency p = z.Wert;
            if (ä.Kostenstellen) {
                Currency p2;
                if (ä.Art == Planänderungsart::Vorjahresübertrag) {
                    if (z.Vorjahr.isZero() || (ä.VorhandeneBehalten && !p.isZero()))
                        continue;
                    p2 = z.Vorjahr.rounded(stellen);
                } else {
                    if (p.isZero())
                        continue;
                    p2 = ä.Art == Planänderungsart::Löschen ? Currency() : neu(p, 1);
                }
                const std::vector<Variant> schlüssel{Variant(z.Schlüssel.toDouble()), Variant(ä.Jahr)};
                db.Execute(QStringLiteral("UPDATE KostenstellenPlanzahlen SET Budget = ? WHERE Kostenstelle = ? AND Jahr = ?"),
                           dao::dbFailOnError, {Variant(p2), schlüssel[0], schlüssel[1]});
                if (db.RecordsAffected() == 0)
                    db.Execute(QStringLiteral("INSERT INTO KostenstellenPlanzahlen (Budget, Kostenstelle, Jahr) VALUES (?, ?, ?)"),
                               dao::dbFailOnError, {Variant(p2), schlüssel[0], schlüssel[1]});
                z.Wert = p2;
                continue;
            }

            Kontenzeile k = Lesen(db, z.Schlüssel, ä.Jahr);
            // A continue inside this switch goes to the next row of the loop, so a skipped account
            // is neither written nor given a new `Wert`.
            switch (ä.Art) {
            case Planänderungsart::Löschen:
                // Also a year whose yearly value is 0 while its months hold budgets.
                if (p.isZero() && !MitMonaten(k.monate) && k.budget.isZero())
                    continue;
                k.budget = Currency();
                k.monate.fill(std::nullopt);
                break;
            case Planänderungsart::Vorjahresübertrag: {
                if (z.Vorjahr.isZero() || (ä.VorhandeneBehalten && !p.isZero()))
                    continue;
                k.budget = z.Vorjahr.rounded(stellen);
                const Kontenzeile vorjahr = Lesen(db, z.Schlüssel, int16_t(ä.Jahr - 1));
                if (MitMonaten(vorjahr.monate)) {
                    // The months the previous year planned are copied; the yearly value is then
                    // the sum of all twelve months of the year.
                    for (size_t m = 0; m < 12; ++m)
                        if (vorjahr.monate[m] && !vorjahr.monate[m]->isZero())
                            k.monate[m] = vorjahr.monate[m];
                    // Months planned only in the changed year count too: 100 copied into each of
                    // months 1 and 2 and 30 already in month 3 give 230.
                    k.budget = Summe(k.monate);
                }
                break;
            }
            default:
                if (p.isZero())
                    continue;
                k.budget = neu(p, 1);
                if (MitMonaten(k.monate)) {
                    // A planned month takes a twelfth of a fixed amount, an empty or 0 month stays
                    // as it is: with three planned months, raising by 120.00 adds 10.00 to each
                    // and 30.00 to the year.
                    for (auto& m : k.monate)
                        if (m && !m->isZero())
                            m = neu(*m, 12);
                    k.budget = Summe(k.monate);
                }
                break;
            }
            Schreiben(db, z.Schlüssel, ä.Jahr, k);
            z.Wert = k.budget;
        }
        t.Commit();
    } catch (const dao::Fehler& f) {
        meldung = QStringLiteral("Fehler beim Ändern der Budgetwerte!\r") + dao::Fehlerzeilen(f)
                  + QStringLiteral("\r\rEs wurde nichts geändert.");
        return false;
    }
    zeilen = std::move(ergebnis);
    return true;
}
