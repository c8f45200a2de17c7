/*
 * Carries an account's year values between the table Kontenwerte and the mask. One function reads
 * the row into a Kontenjahr, another computes balances, sums and budget rest from it without the
 * database, and a third writes the editable part back. Month columns are addressed by two-digit
 * numbers in SQL and by 0 … 11 in the arrays.
 */
#include "masterdata/Jahreswerte.h"

#include <QStringList>

#include "masterdata/AfATabelle.h"

namespace {

QString monat(int m) { return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')); }

// Null, empty and unconvertible values all count as 0, so one unusable field does not stop the
// reading of a row.
Currency betrag(const Variant& v)
{
    bool ok = false;
    const Currency c = v.toCurrency(&ok);
    return ok && !v.isNullOrEmpty() ? c : Currency();
}

Variant oderLeer(Currency c) { return c.isZero() ? Variant::null() : Variant(c); }

}  // namespace

Kontenjahr KontenwerteLesen(dao::Database& db, const QString& konto, int16_t jahr)
{
    Kontenjahr w;
    if (konto.isEmpty())
        return w;
    dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Kontenwerte WHERE KontoNr = ? AND Buchungsjahr = ?"),
                                            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(konto), Variant(jahr)});
    if (!rs->Eof()) {
        w.Vorhanden = true;
        w.ABSoll = betrag(rs->Fields(QStringLiteral("ABSoll")).Value());
        w.ABHaben = betrag(rs->Fields(QStringLiteral("ABHaben")).Value());
        w.Budget = betrag(rs->Fields(QStringLiteral("Budget")).Value());
        for (int m = 1; m <= 12; ++m) {
            w.Soll[size_t(m - 1)] = betrag(rs->Fields(QStringLiteral("Monat") + monat(m) + QStringLiteral("Soll")).Value());
            w.Haben[size_t(m - 1)] = betrag(rs->Fields(QStringLiteral("Monat") + monat(m) + QStringLiteral("Haben")).Value());
            w.BudgetMonat[size_t(m - 1)] = betrag(rs->Fields(QStringLiteral("BudgetMonat") + monat(m)).Value());
        }
        const Variant manuell = rs->Fields(QStringLiteral("ManuellerABWert")).Value();
        w.ManuellerAB = !manuell.isNullOrEmpty() && manuell.toBool();
    }
    rs->Close();
    return w;
}

Jahresanzeige JahreswerteBerechnen(const Kontenjahr& w, bool laufenderSaldo, const QString& kontoart)
{
    Jahresanzeige a;
    // The totals start with the opening balances, so the sums include them in both display modes.
    // With an opening debit of 100 and a first-month credit of 30, the running balance is 70 and
    // the month's own is -30.
    Currency soll = w.ABSoll, haben = w.ABHaben;
    for (size_t m = 0; m < 12; ++m) {
        soll += w.Soll[m];
        haben += w.Haben[m];
        a.Saldo[m] = laufenderSaldo ? soll - haben : w.Soll[m] - w.Haben[m];
    }
    a.SummeSoll = soll;
    a.SummeHaben = haben;
    a.SummeSaldo = soll - haben;
    // The credit side gets the balance with its sign turned; a balance of exactly 0 leaves both
    // sides empty.
    a.EndsaldoSoll = a.SummeSaldo > Currency() ? Variant(a.SummeSaldo) : Variant();
    a.EndsaldoHaben = a.SummeSaldo < Currency() ? Variant(-a.SummeSaldo) : Variant();
    if (!w.Budget.isZero()) {
        a.BudgetrestText = QStringLiteral("Budgetrest");
        const QString art = kontoart.trimmed().toUpper();
        // Revenue balances are normally negative here, hence the plus: budget 1000 and balance
        // -400 leave 600, just as an expense account with balance 400 does.
        if (art == QLatin1String("A"))
            a.Budgetrest = Variant(w.Budget - a.SummeSaldo);
        else if (art == QLatin1String("E"))
            a.Budgetrest = Variant(w.Budget + a.SummeSaldo);
    }
    return a;
}

void KontenwerteSpeichern(dao::Database& db, const QString& konto, int16_t jahr, Currency abSoll, Currency abHaben, Currency budget,
                          bool manuell, const std::array<Variant, 12>& monatsbudgets)
{
    dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Kontenwerte WHERE KontoNr = ? AND Buchungsjahr = ?"),
                                            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(konto), Variant(jahr)});
    const bool vorhanden = rs->Fields(0).Value().toDouble() > 0;
    rs->Close();
    // A new row gets only its keys, so the single UPDATE below serves new and existing rows.
    if (!vorhanden)
        db.Execute(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr) VALUES (?, ?)"), dao::dbFailOnError,
                   {Variant(konto), Variant(jahr)});
    QStringList setzen{QStringLiteral("ABSoll = ?"), QStringLiteral("ABHaben = ?"), QStringLiteral("Budget = ?"),
                       QStringLiteral("ManuellerABWert = ?")};
    // The values follow the order of the SET list, with the two keys last for the WHERE clause.
    std::vector<Variant> werte{oderLeer(abSoll), oderLeer(abHaben), oderLeer(budget), Variant(manuell)};
    for (int m = 1; m <= 12; ++m) {
        setzen << QStringLiteral("BudgetMonat") + monat(m) + QStringLiteral(" = ?");
        const Variant& v = monatsbudgets[size_t(m - 1)];
        // Unlike the year budget, a month budget entered as 0 is stored as 0 and not as null.
        werte.push_back(v.isNullOrEmpty() || (v.isString() && v.toString().isEmpty()) ? Variant::null() : Variant(betrag(v)));
    }
    werte.push_back(Variant(konto));
    werte.push_back(Variant(jahr));
    db.Execute(QStringLiteral("UPDATE Kontenwerte SET ") + setzen.join(QStringLiteral(", "))
                   + QStringLiteral(" WHERE KontoNr = ? AND Buchungsjahr = ?"),
               dao::dbFailOnError, werte);
}

std::array<Currency, 12> BudgetAufteilen(Currency jahresbudget)
{
    // One twelfth, rounded once to the amount format's decimals, half away from zero.
    int64_t schritt = 1;
    // The raw amount has four decimals, so two display decimals give a step of 100.
    for (int i = BetragsNachkommastellen(); i < 4; ++i)
        schritt *= 10;
    const int64_t z = jahresbudget.raw() < 0 ? -jahresbudget.raw() : jahresbudget.raw();
    const int64_t n = 12 * schritt;
    // Rounding works on the magnitude to treat both signs alike. For 1000.00 the raw value
    // 10000000 divided by 1200 gives 8333, remainder 400, hence 83.33; for 0.06 the remainder is
    // exactly half and each month gets 0.01.
    int64_t q = z / n;
    if ((z % n) * 2 >= n)
        ++q;
    std::array<Currency, 12> m{};
    m.fill(Currency::fromRaw((jahresbudget.raw() < 0 ? -q : q) * schritt));
    return m;
}
