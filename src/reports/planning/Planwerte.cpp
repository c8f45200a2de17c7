/*
 * Builds the table of plan figures and stores amounts entered for it. PlanzeilenLaden has to run
 * first: it sets up the array with keys and names, which PlanjahreFüllen then extends by the plan
 * and actual values of several years. The stored yearly values are first gathered in a map by
 * comparison key and year, so that the rows are filled by lookup and not by a query each. The
 * saving functions work on the database alone; they try an UPDATE and insert a row when none
 * matched.
 */
#include "reports/planning/Planwerte.h"

#include <map>

#include "base/Eingabezahl.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Betrag.h"
#include "platform/dao/Dao.h"
#include "posting/Kontenabfragen.h"
#include "reports/outlines/Journalsummen.h"
#include "reports/planning/Globaländerung.h"

namespace {

dao::Database& Datenbank()
{
    return *OffenerMandant().MandantDatenbank;
}

QString Monatsbudgetfeld(int m)
{
    return QStringLiteral("BudgetMonat%1").arg(m, 2, 10, QLatin1Char('0'));
}

// Account numbers compare without regard to letter case, as the database compares them.
QString Kontoschlüssel(const QString& konto)
{
    // Filling the map and looking up in it both pass through here; otherwise "4400 " and "4400"
    // would be two accounts.
    return konto.trimmed().toCaseFolded();
}

// A cost centre's key as the plan table stores it: a text with text keys, else a number.
Variant Kostenstellenwert(const QString& schlüssel)
{
    // A text key is compared as the text it is ("0815"); a numeric key as the number its text
    // shows ("1,125": the text the plan rows show for the stored number).
    if (OffenerMandant().KostenstelleAlsText)
        return Variant(schlüssel);
    // A text that cannot be read as a number is handed on as it is and not as 0, which could be
    // another cost centre's key.
    const std::optional<double> d = GetippteZahl(schlüssel);
    return d ? Variant(*d) : Variant(schlüssel);
}

// One account or cost centre in one year. `plan` is a Variant so that an empty budget can stay
// Null; `ist` stays 0 for cost centres, whose actual values PlanjahreFüllen takes from the
// journal.
struct Jahreswerte {
    Variant plan;     // as stored (Null for an empty budget)
    Currency ist;     // debit minus credit of the twelve fiscal months
};

using Werteverzeichnis = std::map<std::pair<QString, int>, Jahreswerte>;

// The budget and the months' debit and credit of every account for the years von … bis.
Werteverzeichnis Kontenjahre(int16_t von, int16_t bis)
{
    QString sql = QStringLiteral("SELECT KontoNr, Buchungsjahr, Budget");
    // Adds debit and credit in pairs behind the three fixed fields; month index m is therefore
    // read at 3 + 2m and 4 + 2m, the last pair at 25 and 26.
    for (int16_t m = 1; m <= 12; ++m)
        sql += QStringLiteral(", ") + MonatSollFeld(m) + QStringLiteral(", ") + MonatHabenFeld(m);
    sql += QStringLiteral(" FROM Kontenwerte WHERE Buchungsjahr >= ? AND Buchungsjahr <= ?");
    Werteverzeichnis v;
    dao::RecordsetPtr rs = Datenbank().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly,
                                                     {Variant(von), Variant(bis)});
    for (; !rs->Eof(); rs->MoveNext()) {
        Jahreswerte w;
        w.plan = Variant(dao::BetragOderNull(rs->Value(2)));
        Currency soll, haben;
        for (int m = 0; m < 12; ++m) {
            soll += dao::BetragOderNull(rs->Value(3 + 2 * m));
            haben += dao::BetragOderNull(rs->Value(4 + 2 * m));
        }
        // A surplus of credits comes out negative: debits of 200 and credits of 1500 give -1300.
        w.ist = soll - haben;
        v[{Kontoschlüssel(rs->Value(0).toString()), int(rs->Value(1).toDouble())}] = w;
    }
    rs->Close();
    return v;
}

Werteverzeichnis Kostenstellenjahre(int16_t von, int16_t bis)
{
    Werteverzeichnis v;
    dao::RecordsetPtr rs = Datenbank().OpenRecordset(
        QStringLiteral("SELECT Kostenstelle, Jahr, Budget FROM KostenstellenPlanzahlen WHERE Jahr >= ? AND Jahr <= ?"),
        dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(von), Variant(bis)});
    for (; !rs->Eof(); rs->MoveNext()) {
        const Variant b = rs->Value(2);
        v[{KostenstellenSchlüsseltext(rs->Value(0)), int(rs->Value(1).toDouble())}].plan =
            b.isNullOrEmpty() ? Variant::null() : Variant(dao::BetragOderNull(b));
    }
    rs->Close();
    return v;
}

} // namespace

bool PlanzeilenLaden(ArrayObjekt& planwerte, bool kostenstellen, bool nurAktive, QString& meldung)
{
    // Emptied before the query, so that after a failed read no rows of an earlier list remain.
    planwerte.ReDim(0, -1, 0, -1);
    const QString sql = kostenstellen
                            ? QStringLiteral("SELECT Kostenstelle, Text FROM Kostenstellen ORDER BY Kostenstelle")
                            : QStringLiteral("SELECT KontoNr, Bezeichnung FROM Konten WHERE Kontoart IN('A', 'E')")
                                  + (nurAktive ? QStringLiteral(" AND Ausblenden = false") : QString())
                                  + QStringLiteral(" ORDER BY KontoNr");
    std::vector<std::pair<QString, QString>> zeilen;
    try {
        dao::RecordsetPtr rs = Datenbank().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext())
            zeilen.emplace_back(rs->Value(0).toString(), rs->Value(1).toString());
        rs->Close();
    } catch (const dao::Fehler& f) {
        meldung = dao::Fehlerzeilen(f);
        return false;
    }
    planwerte.ReDim(0, int(zeilen.size()) - 1, 0, 1);
    for (size_t r = 0; r < zeilen.size(); ++r) {
        planwerte.SetValue(int(r), Planspalte::Schlüssel, Variant(zeilen[r].first));
        planwerte.SetValue(int(r), Planspalte::Name, Variant(zeilen[r].second));
    }
    return true;
}

void PlanjahreFüllen(ArrayObjekt& planwerte, bool kostenstellen, int16_t planjahr, int vergleichsjahre)
{
    const int n = std::max(0, vergleichsjahre);
    const int zeilen = planwerte.Count(1);
    const int von = planwerte.LowerBound(1);
    // Widen to the new columns; keys and names stay.
    ArrayObjekt neu(von, von + zeilen - 1, 0, Planspalte::Verborgen(n));
    // Only key and name are carried over, so year columns of an earlier call drop out and the
    // function can be called again with other years.
    for (int r = von; r < von + zeilen; ++r)
        for (int c = 0; c <= Planspalte::Name; ++c)
            neu.SetValue(r, c, planwerte.Value(r, planwerte.LowerBound(2) + c));
    std::vector<int16_t> typen(size_t(Planspalte::Verborgen(n) + 1), Arraytyp::Currency);
    typen[0] = typen[1] = Arraytyp::String;
    neu.SetColumnTypes(typen);

    // One year more than the comparison years: plan year 2025 with n = 2 reads 2022 to 2025, and
    // 2022 brings only its plan value.
    const int16_t ältestes = int16_t(planjahr - n - 1);
    Werteverzeichnis werte;
    std::vector<std::map<QString, Kostenstellenmonate>> journal;
    try {
        werte = kostenstellen ? Kostenstellenjahre(ältestes, planjahr) : Kontenjahre(ältestes, planjahr);
    } catch (const dao::Fehler&) {
        // An unreadable table shows 0 for every year.
    }
    if (kostenstellen)
        for (int k = 0; k <= n; ++k)
            journal.push_back(JournalKostenstellenMonate(int16_t(planjahr - k)));

    for (int r = von; r < von + zeilen; ++r) {
        const QString schlüssel = neu.Value(r, Planspalte::Schlüssel).toString();
        const QString suchschlüssel = kostenstellen ? KostenstellenSchlüsseltext(neu.Value(r, Planspalte::Schlüssel))
                                                    : Kontoschlüssel(schlüssel);
        for (int k = 0; k <= n + 1; ++k) {
            const int jahr = planjahr - k;
            // A year without a stored row shows 0, while a cost centre's stored empty budget stays
            // Null.
            Variant plan(Currency{});
            Currency ist;
            if (auto it = werte.find({suchschlüssel, jahr}); it != werte.end()) {
                plan = it->second.plan;
                ist = it->second.ist;
            }
            // For cost centres the journal replaces the 0 from the map; the oldest year has no
            // journal entry and no actual column, hence k <= n.
            if (kostenstellen && k <= n) {
                const auto& j = journal[size_t(k)];
                auto it = j.find(suchschlüssel);
                ist = it == j.end() ? Currency() : it->second.Summe(1, 12, true);
            }
            neu.SetValue(r, Planspalte::Plan(k), plan);
            if (k <= n)
                neu.SetValue(r, Planspalte::Ist(k), Variant(ist));
        }
    }
    planwerte = std::move(neu);
}

// Takes the year from the last four characters, so "Plan 2024" gives 2024; characters that form no
// number give 0, which a caller must not take for a year.
int16_t PlanspaltenJahr(const QString& caption)
{
    bool ok = false;
    const int jahr = caption.right(4).toInt(&ok);
    return ok ? int16_t(jahr) : int16_t(0);
}

// Three results have to be told apart: Null clears the budget, no value refuses the input, and a
// number is rounded to the main currency's decimals, 12.346 giving 12.35 at two.
std::optional<Variant> PlanwertAusEingabe(const Variant& eingabe)
{
    if (eingabe.isNullOrEmpty() || (eingabe.isString() && eingabe.stringRef().trimmed().isEmpty()))
        return Variant::null();
    if (!eingabe.isNumeric())
        return std::nullopt;
    bool ok = false;
    const Currency c = eingabe.toCurrency(&ok);
    if (!ok)
        return std::nullopt;
    return Variant(c.rounded(PlanwertStellen()));
}

// Changes the yearly budget alone; an account's months stay as they are. A Null `wert` empties the
// field and keeps the row. It needs no transaction of its own, as just one of the two statements
// changes data.
bool PlanwertSpeichern(bool kostenstellen, const QString& schlüssel, int16_t jahr, const Variant& wert, QString& meldung)
{
    dao::Database& db = Datenbank();
    const QString tabelle = kostenstellen ? QStringLiteral("KostenstellenPlanzahlen") : QStringLiteral("Kontenwerte");
    const QString schlüsselfeld = kostenstellen ? QStringLiteral("Kostenstelle") : QStringLiteral("KontoNr");
    const QString jahrfeld = kostenstellen ? QStringLiteral("Jahr") : QStringLiteral("Buchungsjahr");
    const Variant k = kostenstellen ? Kostenstellenwert(schlüssel) : Variant(schlüssel);
    try {
        db.Execute(QStringLiteral("UPDATE %1 SET Budget = ? WHERE %2 = ? AND %3 = ?").arg(tabelle, schlüsselfeld, jahrfeld),
                   dao::dbFailOnError, {wert, k, Variant(jahr)});
        if (db.RecordsAffected() == 0)
            db.Execute(QStringLiteral("INSERT INTO %1 (%2, %3, Budget) VALUES (?, ?, ?)").arg(tabelle, schlüsselfeld, jahrfeld),
                       dao::dbFailOnError, {k, Variant(jahr), wert});
    } catch (const dao::Fehler& f) {
        meldung = dao::Fehlerzeilen(f);
        return false;
    }
    return true;
}

// Index 0 is the yearly budget, 1 to 12 are the months. The yearly value is stored as handed over
// and not summed from the months, so the caller has to supply both.
bool MonatsbudgetsSpeichern(const QString& konto, int16_t jahr, const std::array<Currency, 13>& werte, QString& meldung)
{
    dao::Database& db = Datenbank();
    std::vector<Variant> w;
    QStringList zuweisungen{QStringLiteral("Budget = ?")};
    QStringList felder{QStringLiteral("Budget")};
    for (int i = 0; i < 13; ++i) {
        // An amount of 0 is stored as Null, so an emptied month and a month set to 0 look the same
        // afterwards.
        w.push_back(werte[size_t(i)].isZero() ? Variant::null() : Variant(werte[size_t(i)]));
        if (i > 0) {
            zuweisungen << Monatsbudgetfeld(i) + QStringLiteral(" = ?");
            felder << Monatsbudgetfeld(i);
        }
    }
    try {
        // The amounts are copied because the two statements place the key differently: behind them
        // for the UPDATE, before them for the INSERT with its 2 + 13 values.
        std::vector<Variant> ändern = w;
        ändern.push_back(Variant(konto));
        ändern.push_back(Variant(jahr));
        db.Execute(QStringLiteral("UPDATE Kontenwerte SET ") + zuweisungen.join(QStringLiteral(", "))
                       + QStringLiteral(" WHERE KontoNr = ? AND Buchungsjahr = ?"),
                   dao::dbFailOnError, ändern);
        if (db.RecordsAffected() == 0) {
            std::vector<Variant> neu{Variant(konto), Variant(jahr)};
            neu.insert(neu.end(), w.begin(), w.end());
            db.Execute(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr, ") + felder.join(QStringLiteral(", "))
                           + QStringLiteral(") VALUES (?, ?") + QStringLiteral(", ?").repeated(13) + u')',
                       dao::dbFailOnError, neu);
        }
    } catch (const dao::Fehler& f) {
        meldung = dao::Fehlerzeilen(f);
        return false;
    }
    return true;
}
