// The account sheet's statement, balances, sort order, periods and print pieces over the books of
// the evaluation client (see Auswertungsmandant.h for what they hold).
#include <gtest/gtest.h>

#include "Auswertungsmandant.h"
#include "platform/dao/Betrag.h"
#include "platform/report/Reportengine.h"
#include "reports/accountsheet/Kontoblattabfrage.h"

namespace {
// Checks the account sheet's query, balances, sort lists, periods, print variables and account
// ranges against fixed expectations. The fixture tests run on a database holding the evaluation
// client's bookings: Anfrage fills a request for one account, Lesen has the query built, opens it
// with its bound values and copies the rows out for comparison. The balance tests pass the same
// request to KontoblattSummen and its result to SaldenblockBerechnen. The remaining tests call
// functions with literal input and open no database.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// One row copied out of the recordset. In a monthly read the members are reused: LfdNr carries the
// month, Gegenkonten the year, and Text stays empty.
struct Zeile {
    int32_t LfdNr;
    Currency Soll, Haben;
    QString Gegenkonten, Text;
};

class Kontoblattbuchungen : public Auswertungsmandant {
protected:
    void SetUp() override
    {
        Auswertungsmandant::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check
        // Füllen would still run on a client that was not set up.
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(Füllen());
    }

    std::vector<Zeile> Lesen(const Kontoblattanfrage& a)
    {
        const Kontoblattabfrage q = KontoblattAbfrageBauen(a);
        dao::RecordsetPtr rs = db().OpenRecordset(q.SQL, dao::RecordsetTyp::Dynaset, dao::dbReadOnly, q.Werte);
        std::vector<Zeile> z;
        for (; !rs->Eof(); rs->MoveNext()) {
            Zeile r;
            r.Soll = dao::BetragOderNull(rs->Fields(u("Sollbetrag")).Value());
            r.Haben = dao::BetragOderNull(rs->Fields(u("Habenbetrag")).Value());
            if (!a.Monatssummen) {
                r.LfdNr = rs->Fields(u("Journal.LfdNr")).Value().toLong();
                r.Gegenkonten = rs->Fields(u("Gegenkonten")).Value().toString();
                r.Text = rs->Fields(u("BuchungText")).Value().toString();
            } else {
                // toInt gives 0 for text that is no number, so a malformed month would show up as
                // month 0.
                r.LfdNr = rs->Fields(u("Monat")).Value().toString().toInt();
                r.Gegenkonten = rs->Fields(u("Jahr")).Value().toString();
            }
            z.push_back(r);
        }
        return z;
    }

    // Covers the calendar year 2024 unless told otherwise, so the bookings of 2023 stay out until
    // a test passes an earlier start.
    static Kontoblattanfrage Anfrage(const char* konto, Date von = Date::fromYmd(2024, 1, 1),
                                     Date bis = Date::fromYmd(2024, 12, 31))
    {
        Kontoblattanfrage a;
        a.Konto = u(konto);
        a.Von = Variant(von);
        a.Bis = Variant(bis);
        a.Sortierung = KontoblattStandardSortierung;
        return a;
    }
};
}  // namespace

// Debit, credit and counter accounts of each kind of line on each account it touches.
TEST_F(Kontoblattbuchungen, JedeZeileTraegtSollHabenUndGegenkontenDesKontos)
{
    // A booking whose VAT account is blank counts as one without.
    testutil::BuchungSchreiben(db(), {20, Date::fromYmd(2024, 4, 2), false, "1200", "8300", " ", Euro(50), Euro(50), Currency(), false});
    // One booking number appears with several accounts because each side is looked up on its own
    // sheet. Booking 2 balances across them: 500 on 4210 and 95 on 1576 in debit, 595 on 1200 in
    // credit.
    struct Fall {
        const char* Konto;
        int32_t LfdNr;
        double Soll, Haben;
        const char* Gegenkonten;
    } fälle[] = {
        {"1200", 2, 0, 595, "4210,1576"},   // expense: gross on the outgoing account's credit side
        {"4210", 2, 500, 0, "1200,1576"},   // net on the counter account
        {"1576", 2, 95, 0, "1200,4210"},    // VAT on the VAT account
        {"1200", 1, 1190, 0, "8400,1776"},  // income: every amount on the other side
        {"8400", 1, 0, 1000, "1200,1776"},
        {"1776", 1, 0, 190, "1200,8400"},
        {"1200", 3, 200, 0, "8300"},        // no VAT account: no trailing comma
        {"1200", 20, 50, 0, "8300"},        // blank VAT account: the same
        {"1200", 4, 300, 0, "SSSS"},        // a split line on the account
        {"8400", 4, 0, 200, "SSSS"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(std::string(f.Konto) + " / " + std::to_string(f.LfdNr));
        const auto zeilen = Lesen(Anfrage(f.Konto));
        const auto it = std::find_if(zeilen.begin(), zeilen.end(), [&](const Zeile& z) { return z.LfdNr == f.LfdNr; });
        // Ends the test here, because the next lines dereference the iterator.
        ASSERT_NE(it, zeilen.end());
        EXPECT_EQ(it->Soll, Euro(f.Soll));
        EXPECT_EQ(it->Haben, Euro(f.Haben));
        // Compared as text, so the order counts: account, counter account, VAT account, less the
        // sheet's own. Booking 2 gives "4210,1576" on 1200, "1200,1576" on 4210 and "1200,4210" on
        // 1576.
        EXPECT_EQ(it->Gegenkonten, u(f.Gegenkonten));
    }
    // The split booking shows on 1200 only through its own line, with that line's text.
    const auto bank = Lesen(Anfrage("1200"));
    // Counted and not just searched for, since find_if stops at the first hit and would hide a
    // duplicate.
    EXPECT_EQ(std::count_if(bank.begin(), bank.end(), [](const Zeile& z) { return z.LfdNr == 4; }), 1);
    const auto split = std::find_if(bank.begin(), bank.end(), [](const Zeile& z) { return z.LfdNr == 4; });
    EXPECT_EQ(split->Text, u("Zeile 1"));
    // 8300 never sees the 1200 line of the split booking.
    for (const Zeile& z : Lesen(Anfrage("8300")))
        EXPECT_NE(z.Soll, Euro(300));
}

// A missing account number must not open the sheet to all lines. The account condition becomes a
// constant false, so the query still runs but yields no row, and the balances come out as zero.
TEST_F(Kontoblattbuchungen, OhneKontoFalschUndNullsalden)
{
    const Kontoblattanfrage a = Anfrage("");
    EXPECT_EQ(KontoblattAbfrageBauen(a).Konto.Text, u("(FALSE)"));
    EXPECT_TRUE(Lesen(a).empty());
    const Saldenblock b = SaldenblockBerechnen(KontoblattSummen(a, false));
    // Zero belongs to neither side, so its text ends in ± and not in S or H.
    for (Currency c : {b.ABSaldo, b.Vorsaldo, b.Umsatz, b.Neusaldo})
        EXPECT_EQ(SollHabenText(c), u("0,00 ±"));
}

TEST_F(Kontoblattbuchungen, KontonummerIstGebundenerWert)
{
    // A number with a quote is just text: no row, no error, and the other accounts stay out.
    EXPECT_TRUE(Lesen(Anfrage("1200' OR '1'='1")).empty());
    const Kontoblattabfrage q = KontoblattAbfrageBauen(Anfrage("1200"));
    EXPECT_FALSE(q.Konto.Text.contains(u("1200")));
    // The account condition alone brings two bound values. The size is asserted because the next
    // line indexes into them.
    ASSERT_EQ(q.Konto.Werte.size(), 2u);
    EXPECT_EQ(q.Konto.Werte[0].toString(), u("1200"));
    // The computed columns keep the number as a text literal with its quote doubled.
    EXPECT_TRUE(KontoblattSollAusdruck(u("12'00")).contains(u("'12''00'")));
}

// The sign chooses the side and is then dropped: positive gives S, negative gives H. The text uses
// German grouping and two decimals.
TEST_F(Kontoblattbuchungen, SollHabenTexteDesSaldos)
{
    EXPECT_EQ(SollHabenText(Euro(150)), u("150,00 S"));
    EXPECT_EQ(SollHabenText(Euro(-150)), u("150,00 H"));
    EXPECT_EQ(SollHabenText(Euro(1234.5)), u("1.234,50 S"));
}

// Opening balance, balance before the period, turnover and new balance of account 1200.
TEST_F(Kontoblattbuchungen, SaldenblockVorsaldoUndUmsatz)
{
    {
        SCOPED_TRACE("from the first day of the fiscal year");
        const Saldenblock b = SaldenblockBerechnen(KontoblattSummen(Anfrage("1200"), false));
        EXPECT_EQ(b.ABSaldo, Euro(5000));
        EXPECT_EQ(b.Vorsaldo, b.ABSaldo);
        // Debits add and credits subtract: 1190 - 595 = 595, + 200 + 300 = 1095, - 119 = 976, +
        // 238 = 1214, the amount by which the new balance exceeds the opening 5000.
        EXPECT_EQ(b.Umsatz, Euro(1190 - 595 + 200 + 300 - 119 + 238));
        EXPECT_EQ(b.Neusaldo, Euro(5000 + 1214));
    }
    {
        SCOPED_TRACE("from March");
        const Saldenblock b = SaldenblockBerechnen(KontoblattSummen(Anfrage("1200", Date::fromYmd(2024, 3, 1)), false));
        // A later start only shifts lines from the turnover to the balance before: 5000 + 1190 -
        // 595 = 5595, and the remaining 619 still leads to 6214.
        EXPECT_EQ(b.Vorsaldo, Euro(5000 + 1190 - 595));
        EXPECT_EQ(b.Umsatz, Euro(200 + 300 - 119 + 238));
        EXPECT_EQ(b.Neusaldo, Euro(5000 + 1214));
    }
    {
        SCOPED_TRACE("with a filter-bar value: the turnover follows it, the balance before does not");
        Kontoblattanfrage a = Anfrage("1200", Date::fromYmd(2024, 3, 1));
        a.Filter = {u("Belegnummer = ?"), {Variant(u("B3"))}};
        const Saldenblock b = SaldenblockBerechnen(KontoblattSummen(a, false));
        // The same 5595 as without the filter, because this balance describes the account and not
        // the lines on view.
        EXPECT_EQ(b.Vorsaldo, Euro(5000 + 1190 - 595));
        EXPECT_EQ(b.Umsatz, Euro(200));
        const auto zeilen = Lesen(a);
        ASSERT_EQ(zeilen.size(), 1u);
        EXPECT_EQ(zeilen[0].LfdNr, 3);
    }
    {
        SCOPED_TRACE("with the turnover taken from the footer");
        // With true the period sums stay at zero, for a caller that already has the turnover from
        // the list's footer.
        const Kontosummen s = KontoblattSummen(Anfrage("1200"), true);
        EXPECT_TRUE(s.ZeitraumSoll.isZero());
        EXPECT_TRUE(s.ZeitraumHaben.isZero());
    }
}

TEST_F(Kontoblattbuchungen, SucheUndFilterZusammenMitIhrenWerten)
{
    Kontoblattanfrage a = Anfrage("1200");
    a.Filter = {u("Journal.EA = ?"), {Variant(false)}};
    a.Suche = {u("Brutto >= ? OR Brutto IS NULL"), {Variant(Euro(1000))}};
    const Kontoblattabfrage q = KontoblattAbfrageBauen(a);
    // The parentheses matter: AND binds tighter than OR, so without them "Brutto IS NULL" would
    // stand alone and let in lines of other accounts and periods.
    EXPECT_TRUE(q.Zeitraum.Text.endsWith(u("(Brutto >= ? OR Brutto IS NULL)")));
    // Two values from the account condition, one from the filter and one from the search.
    ASSERT_EQ(q.Werte.size(), 4u);
    const auto zeilen = Lesen(a);
    ASSERT_EQ(zeilen.size(), 1u);
    EXPECT_EQ(zeilen[0].LfdNr, 1);
}

// A column sort on Sollbetrag is set beforehand, yet the months must come by year and then month.
// Ordered by their debit totals they would be out of sequence.
TEST_F(Kontoblattbuchungen, MonatssummenInKalenderfolge)
{
    Kontoblattanfrage a = Anfrage("1200", Date::fromYmd(2023, 1, 1));
    a.Monatssummen = true;
    Kontoblattsortierung s;
    s.Feld = u("Sollbetrag");
    SortierungVorbereiten(s, true);
    a.Sortierung = SortierungErmitteln(s);
    const auto zeilen = Lesen(a);
    std::vector<std::pair<QString, int>> monate;
    for (const Zeile& z : zeilen)
        monate.emplace_back(z.Gegenkonten, z.LfdNr);
    // Months without a line yield no row, so January 2023 is followed directly by March.
    const std::vector<std::pair<QString, int>> erwartet = {{u("2023"), 1}, {u("2023"), 3}, {u("2023"), 6}, {u("2024"), 1},
                                                           {u("2024"), 2}, {u("2024"), 3}, {u("2024"), 7}, {u("2024"), 12}};
    EXPECT_EQ(monate, erwartet);
    EXPECT_EQ(zeilen[5].Soll, Euro(500));   // March 2024: 200 and the split line's 300
    EXPECT_EQ(zeilen[3].Soll, Euro(1190));
}

TEST(Kontoblattsortierung, GespeicherteErweiterteSortierung)
{
    // Gespeichert is a switch digit followed directly by the sort list: "0Journal.Belegnummer ASC"
    // is switched off but keeps its list. Spaltensortierung is the marked column, empty for none.
    // Ein and Liste are what must hold after SortierungVorbereiten.
    struct Fall {
        const char* Gespeichert;
        const char* Spaltensortierung;
        bool Ein;
        const char* Liste;
    } fälle[] = {
        // Off with a marked column: stays off, the list is kept.
        {"0Journal.Belegnummer ASC", "Belegdatum", false, "Belegdatum ASC"},
        // Off without a marked column: switched on all the same.
        {"0Journal.Belegnummer ASC", "", true, "Journal.Belegnummer ASC"},
        // Just "1": the standard order.
        {"1", "", true, "Journal.Belegdatum ASC, Journal.LfdNr ASC, Splittbuchungen.LfdZeile ASC"},
        // Nothing stored: the standard order.
        {"", "", true, "Journal.Belegdatum ASC, Journal.LfdNr ASC, Splittbuchungen.LfdZeile ASC"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.Gespeichert);
        Kontoblattsortierung s;
        s.Feld = u(f.Spaltensortierung);
        ErweiterteSortierungLesen(u(f.Gespeichert), s);
        SortierungVorbereiten(s, false);
        EXPECT_EQ(s.ErweitertEin, f.Ein);
        EXPECT_EQ(SortierungErmitteln(s), u(f.Liste));
        // Round trip of the prepared state, not of the input: the second case was read as switched
        // off but must be stored, and read back, as switched on.
        Kontoblattsortierung zurück;
        ErweiterteSortierungLesen(ErweiterteSortierungSpeichertext(s), zurück);
        EXPECT_EQ(zurück.ErweitertEin, s.ErweitertEin);
        EXPECT_EQ(zurück.ErweitertText, s.ErweitertText);
    }
}

// A column name cannot be bound like a value, so a sort list is checked part by part against the
// permitted columns before it is used.
TEST(Kontoblattsortierung, UnbekannteTeileFallenWeg)
{
    const QStringList spalten{u("Sollbetrag"), u("Habenbetrag"), u("Journal.LfdNr"), u("Belegdatum"), u("Belegnummer"),
                              u("Splittbuchungen.LfdZeile")};
    // A part that passes keeps its spelling, brackets included; its direction is put in capitals
    // but not added where missing. Journal.Belegdatum passes although the list names only
    // Belegdatum. Anything other than a direction after the column drops the part.
    struct Fall {
        const char* Liste;
        const char* Ergebnis;
    } fälle[] = {
        {"Journal.Belegdatum ASC, Journal.LfdNr desc", "Journal.Belegdatum ASC, Journal.LfdNr DESC"},
        {"Belegnummer, Unbekannt DESC, Sollbetrag DESC", "Belegnummer, Sollbetrag DESC"},
        {"Belegdatum; DELETE FROM Journal", ""},
        {"Belegdatum ASC, (SELECT 1) DESC, [Belegnummer] DESC", "Belegdatum ASC, [Belegnummer] DESC"},
        {"Year(Belegdatum) ASC, Month(Belegdatum) ASC", "Year(Belegdatum) ASC, Month(Belegdatum) ASC"},
        {"Belegdatum SIDEWAYS", ""},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(SortierungPrüfen(u(f.Liste), spalten), u(f.Ergebnis)) << f.Liste;
    // The account's own computed columns are allowed by their expression.
    const QString ausdruck = KontoblattSollAusdruck(u("1200"));
    // The expression contains the account number, so it passes only when the check is given the
    // same account; built for 4400 it reads differently.
    EXPECT_EQ(SortierungPrüfen(ausdruck + u(" DESC"), spalten, u("1200")), ausdruck + u(" DESC"));
    EXPECT_EQ(SortierungPrüfen(ausdruck + u(" DESC"), spalten, u("4400")), QString());
}

TEST(Kontoblattzeitraum, PeriodencodesUndMonatsbereiche)
{
    // Jahr is the year in which the fiscal year begins, Beginn its first month. Code 0 is the
    // whole year, 1 to 12 a month, 13 to 16 a quarter, counted from Beginn. With 4 and 2023, code
    // 10 is January 2024 and code 16 January to March 2024.
    struct Fall {
        int16_t Beginn, Jahr, Code;
        Date Von, Bis;
    } codes[] = {
        {1, 2024, 0, Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 12, 31)},
        {1, 2024, 2, Date::fromYmd(2024, 2, 1), Date::fromYmd(2024, 2, 29)},
        {1, 2024, 14, Date::fromYmd(2024, 4, 1), Date::fromYmd(2024, 6, 30)},
        {4, 2023, 0, Date::fromYmd(2023, 4, 1), Date::fromYmd(2024, 3, 31)},
        {4, 2023, 16, Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 31)},
        {4, 2023, 10, Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 1, 31)},
        {7, 2024, 13, Date::fromYmd(2024, 7, 1), Date::fromYmd(2024, 9, 30)},
    };
    for (const Fall& f : codes) {
        SCOPED_TRACE(testing::Message() << f.Beginn << "/" << f.Jahr << "/" << f.Code);
        const auto z = KontoblattZeitraum(f.Code, f.Jahr, f.Beginn);
        ASSERT_TRUE(z);
        EXPECT_EQ(z->first, f.Von);
        EXPECT_EQ(z->second, f.Bis);
    }
    // 16, the fourth quarter, is the last code; beyond it there is no period.
    EXPECT_FALSE(KontoblattZeitraum(17, 2024, 1));
    // Fiscal year from April: months 4 to 6 of 2023 are July to September 2023, 10 to 12 the
    // first quarter of 2024.
    auto m = KontoblattMonatsbereich(4, 6, 2023, 4);
    EXPECT_EQ(m.first, Date::fromYmd(2023, 7, 1));
    EXPECT_EQ(m.second, Date::fromYmd(2023, 9, 30));
    m = KontoblattMonatsbereich(10, 12, 2023, 4);
    // The tenth month lies nine after April 2023 and so passes December, which moves the year on
    // to 2024.
    EXPECT_EQ(m.first, Date::fromYmd(2024, 1, 1));
    EXPECT_EQ(m.second, Date::fromYmd(2024, 3, 31));
}

// The first switch puts G1 before Kontenblatt, the second puts Endlos in front of the result, so
// with both set Endlos comes first.
TEST(Kontoblattdruck, ReportnamenDerSchalter)
{
    EXPECT_EQ(KontoblattReportname(false, false), u("Kontenblatt"));
    EXPECT_EQ(KontoblattReportname(false, true), u("EndlosKontenblatt"));
    EXPECT_EQ(KontoblattReportname(true, false), u("G1Kontenblatt"));
    EXPECT_EQ(KontoblattReportname(true, true), u("EndlosG1Kontenblatt"));
}

TEST(Kontoblattdruck, ZehnVariablenUndDieSummenDesFensters)
{
    Variablenliste l = KontoblattVariablen(u("/daten/Belege/"));
    // The list counts from 1, so its upper bound is the number of variables, while the arrays
    // below are read with i - 1.
    ASSERT_EQ(Obergrenze(l), 10);
    const char* namen[] = {"Kontoblatt.ABSoll",      "Kontoblatt.ABHaben",     "Kontoblatt.JVZAltSoll",
                           "Kontoblatt.JVZAltHaben", "Kontoblatt.JVZNeuSoll",  "Kontoblatt.JVZNeuHaben",
                           "Kontoblatt.AusgabeBeginn", "Kontoblatt.AusgabeEnde", "Kontoblatt.Seite",
                           "Buchungsbeleg.BelegDokumentVerzeichnis"};
    const int32_t typen[] = {Reporttyp::Zahl,    Reporttyp::Zahl,    Reporttyp::Zahl, Reporttyp::Zahl, Reporttyp::Zahl,
                             Reporttyp::Zahl,    Reporttyp::Boolean, Reporttyp::Boolean, Reporttyp::Zahl, Reporttyp::Text};
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(l[size_t(i)].Variablenname, u(namen[i - 1]));
        EXPECT_EQ(l[size_t(i)].Variablentyp, typen[i - 1]);
    }
    EXPECT_EQ(l[1].Variablenwert.toString(), u("0"));
    EXPECT_EQ(l[7].Variablenwert.toString(), u("T"));
    EXPECT_EQ(l[10].Variablenwert.toString(), u("/daten/Belege/"));
    // Three of the six sums are set, each with a different form: a whole amount, a fraction and a
    // negative one. They also pin the slots: ABSoll is 1, VorHaben 4 and ZeitraumSoll 5.
    Kontosummen s;
    s.ABSoll = Euro(5000);
    s.VorHaben = Euro(12.5);
    s.ZeitraumSoll = Euro(-3);
    KontoblattSummenEinsetzen(l, s);
    // In the German form the engine reads: a point there would group thousands.
    EXPECT_EQ(l[1].Variablenwert.toString(), u("5000"));
    EXPECT_EQ(l[4].Variablenwert.toString(), u("12,5"));
    EXPECT_EQ(l[5].Variablenwert.toString(), u("-3"));
}

TEST(Kontenbereich, TeileNumerischOderAlsText)
{
    const QStringList konten{u("0800"), u("1000"), u("1200"), u("1250"), u("1299"), u("12000"), u("1300"), u("1200A"),
                             u("B10"), u("C5")};
    // Commas separate the parts, and a part is one account or a range that includes both ends.
    // Between numeric ends only numeric accounts match, by value. With text ends C5 falls in
    // b10-c9, because 5 sorts before 9.
    struct Fall {
        const char* Bereich;
        const char* Treffer;
    } fälle[] = {
        {"1000, 1200-1299", "1000 1200 1250 1299"},     // "12000" and "1200A" are not between
        {"1400 - 1499, 0800", "0800"},
        {"4400", ""},
        {"b10-c9", "B10 C5"},                            // text ends compare as text, letter case aside
        {"800-1000", "0800 1000"},                       // numerically "0800" is 800
    };
    for (const Fall& f : fälle) {
        const Kontenbereich b = KontenbereichLesen(u(f.Bereich));
        ASSERT_TRUE(b.Fehler.isEmpty()) << f.Bereich;
        QStringList treffer;
        for (const QString& k : konten)
            if (KontoImBereich(k, b))
                treffer << k;
        EXPECT_EQ(treffer.join(u' '), u(f.Treffer)) << f.Bereich;
    }
}

// One bad part voids the whole input: in "1000, -1999" the 1000 is readable, yet Teile stays
// empty. The message quotes the part at fault, so the user can find it in a long list.
TEST(Kontenbereich, OffeneUndFehlerhafteTeileWerdenBenannt)
{
    for (const char* bereich : {"1000-", "1000, -1999", "1000-1200-1300"}) {
        const Kontenbereich b = KontenbereichLesen(u(bereich));
        EXPECT_TRUE(b.Teile.empty()) << bereich;
        EXPECT_FALSE(b.Fehler.isEmpty()) << bereich;
    }
    EXPECT_TRUE(KontenbereichLesen(u("1000-")).Fehler.contains(u("„1000-“")));
    EXPECT_TRUE(KontenbereichLesen(u("1000, -1999")).Fehler.contains(u("„-1999“")));
}

TEST_F(Kontoblattbuchungen, KontenbereichAlsAbfrageMitGebundenenKonten)
{
    const Sqlbedingung q = KontenbereichAbfrage(KontenbereichLesen(u("1200, 4000-4999")));
    dao::RecordsetPtr rs = db().OpenRecordset(q.Text, dao::RecordsetTyp::Dynaset, dao::dbReadOnly, q.Werte);
    QStringList konten;
    for (; !rs->Eof(); rs->MoveNext())
        konten << rs->Fields(u("KontoNr")).Value().toString();
    // The range 4000-4999 brings only accounts the client really has, and the joined text also
    // fixes their ascending order.
    EXPECT_EQ(konten.join(u' '), u("1200 4210 4930"));
    // A well-formed range that matches no account is no error: the query runs and is simply empty.
    const Sqlbedingung leer = KontenbereichAbfrage(KontenbereichLesen(u("7777")));
    EXPECT_TRUE(db().OpenRecordset(leer.Text, dao::RecordsetTyp::Dynaset, dao::dbReadOnly, leer.Werte)->Eof());
}
