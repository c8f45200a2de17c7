// The change of the main currency: the recomputation of one booking, the rate check, and the whole
// change on a client with three currencies, with its failure, its questions and a second change.
#include <QDir>

#include <gtest/gtest.h>

#include "Testtrigger.h"
#include "WaehrungsumrechnungTestHilfe.h"
#include "currency/Hauptwaehrungswechsel.h"
#include "posting/Reorganisation.h"

namespace {

// Works from the inside out: tables of cases check the two calculations alone, then the tests of
// the fixture run against a client file and read the rows back by SQL. Bücher enters rates,
// bookings and master data in EUR, Umstellen runs the change with scripted answers and keeps the
// texts of the boxes in texte_. Rates have to be entered before Umstellen, which fetches the rate
// table when it is called. The expected figures of the later tests are worked out from the amounts
// in Bücher, so another amount or rate there moves the expectations of several tests.
TEST(BetragUmrechnen, GenauUndKaufmaennischGerundet)
{
    struct Fall {
        const char* betrag;
        double kurs, einheit;
        int stellen;
        const char* erwartet;
    };
    // The expected value is betrag × kurs / einheit, rounded to stellen: 119 × 1 / 0.9 = 132.222
    // gives 132.22, and 1000 × 95 / 100 gives 950. A rate of 0 and a unit of 0 both have to give
    // 0, so the unit must not be divided by unchecked. The same 0.025 is 0.03 with two decimals
    // and 0 with one.
    const Fall fälle[] = {
        {"119", 1, 0.9, 2, "132.22"},      {"50", 1, 0.9, 2, "55.56"},   {"0.05", 1, 2, 2, "0.03"},   // 0.025 away from zero
        {"-0.05", 1, 2, 2, "-0.03"},       {"0.05", 1, 2, 1, "0"},       {"100", 1.1, 1, -1, "110"},   {"1000", 95, 100, 0, "950"},
        {"3.33", 1.1, 1, 2, "3.66"},       {"3.34", 1.1, 1, 2, "3.67"},  {"10", 0, 1, 2, "0"},
        {"123.4567", 1, 1, 4, "123.4567"}, {"7", 1, 0, 2, "0"},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(BetragUmrechnen(C(f.betrag), f.kurs, f.einheit, f.stellen), C(f.erwartet)) << f.betrag << " " << f.kurs;
}

// Algorithm C for each Rechenart: the foreign amount gives the base, the VAT follows.
TEST(BuchungsbetraegeUmrechnen, JedeRechenart)
{
    // The fields ending in 0 are the amounts the booking holds beforehand; brutto, netto and ust
    // are what it must hold afterwards. The old amounts matter where no percentage is given,
    // because the split between net and VAT is then taken from their proportion.
    struct Fall {
        const char* name;
        const char* art;
        const char* prozent;
        bool ustKonto;
        const char* fremd;
        double kurs;
        const char* brutto0;
        const char* netto0;
        const char* ust0;
        const char* brutto;
        const char* netto;
        const char* ust;
    };
    // With a percentage the old amounts must not count, so the first rows hold others: B takes 119
    // as gross and gets 119 / 1.19 = 100 net, N takes 100 as net and gets 119 gross. Without one
    // the old proportion decides: U has 119 × 1.1 = 130.9 gross and 130.9 × 19 / 119 = 20.9 VAT, S
    // has 100 × 1.1 = 110 net and 110 × 19 / 100 = 20.9 VAT. S with net 0 has nothing to scale by
    // and keeps its 19. Without a VAT account the old VAT of 19 is dropped and net equals gross.
    const Fall fälle[] = {
        // in the new currency itself (rate 1)
        {"B mit 19 %", "B", "19", true, "119", 1, "100", "84.03", "15.97", "119", "100", "19"},
        {"N mit 19 %", "N", "19", true, "100", 1, "80", "80", "0", "119", "100", "19"},
        {"B ohne USt", "B", "0", false, "50", 1, "1", "1", "0", "50", "50", "0"},
        {"leere Rechenart wie B", "", "7", false, "107", 1, "1", "1", "0", "107", "100", "7"},
        {"kleines b wie B", "b", "0", false, "10", 1, "1", "1", "0", "10", "10", "0"},
        // a third currency at 1.1
        {"B ohne Prozent: aus Netto", "B", "0", true, "119", 1.1, "119", "100", "19", "130.9", "110", "20.9"},
        {"N ohne Prozent: aus Netto", "N", "0", true, "100", 1.1, "119", "100", "19", "130.9", "110", "20.9"},
        {"U: USt im Verhältnis zum Brutto", "U", "0", true, "119", 1.1, "119", "100", "19", "130.9", "110", "20.9"},
        {"U ohne USt-Konto", "U", "0", false, "119", 1.1, "119", "100", "19", "130.9", "130.9", "0"},
        {"S: USt im Verhältnis zum Netto", "S", "0", true, "100", 1.1, "119", "100", "19", "130.9", "110", "20.9"},
        {"S mit Netto 0 behält USt", "S", "0", true, "0", 1.1, "19", "0", "19", "19", "0", "19"},
        // net 0 with VAT: the VAT keeps its proportion to the gross amount instead of being lost
        {"B nur USt", "B", "0", true, "19", 1.1, "19", "0", "19", "20.9", "0", "20.9"},
    };
    for (const Fall& f : fälle) {
        // Made anew for each case, because the recomputation reads the old amounts from this
        // object and writes the new ones over them; a shared one would carry the result of one row
        // into the next.
        Buchungsbeträge b;
        b.Rechenart = QString::fromUtf8(f.art);
        b.UStProzent = C(f.prozent);
        b.MitUStKonto = f.ustKonto;
        b.Währungsbetrag = C(f.fremd);
        b.Währungsstellen = 2;
        b.Kurs = f.kurs;
        // The unit stays 1, so that kurs alone is the factor here; dividing by a unit is covered
        // by the cases of BetragUmrechnen.
        b.Einheit = 1;
        b.Brutto = C(f.brutto0);
        b.Netto = C(f.netto0);
        b.UStBetrag = C(f.ust0);
        BuchungsbeträgeUmrechnen(b, 2);
        EXPECT_EQ(b.Brutto, C(f.brutto)) << f.name;
        EXPECT_EQ(b.Netto, C(f.netto)) << f.name;
        EXPECT_EQ(b.UStBetrag, C(f.ust)) << f.name;
    }
}

// Fixture for the rate check and the whole change. GoogleTest makes a new object for each test, so
// texte_ starts empty every time, and a test that wants bookings has to call Bücher itself.
class HauptwährungTest : public WährungsmandantUmgebung {
protected:
    // Rates: 1 USD = 0.9 EUR from 2024 on; 1 CHF = 1.1 USD from 2024 on.
    void Kurse3()
    {
        // USD is quoted in the old main currency and CHF in the new one. A change to USD therefore
        // has to turn the first rate round, to 1 / 0.9 USD for one EUR, while the second can be
        // used as it stands.
        Kurs("USD", 0.9, "EUR", D(2024, 1, 1));
        Kurs("CHF", 1.1, "USD", D(2024, 1, 1));
    }

    // The books: one booking in each currency, one without currency, a split booking in CHF, an
    // opening balance and budget, an asset with its plan, a cost centre and a template.
    void Bücher()
    {
        Kurse3();
        Buchung(1, D(2024, 2, 1), Variant("EUR"), "119", "119", "100", "19", "B", "19", "1776");
        Buchung(2, D(2024, 3, 1), Variant("USD"), "200", "180", "180", "0", "N", "0", nullptr, 0.9);
        // The currency is stored in lower case with a trailing blank; the change must still find
        // the rate of CHF and write the code back as "CHF". The old rate 0.99 is 1.1 USD × 0.9
        // EUR, hence 99 EUR for 100 CHF.
        Buchung(3, D(2024, 4, 1), Variant("chf "), "100", "99", "99", "0", "B", "0", nullptr, 0.99);
        // Neither currency nor foreign amount is set, so the 50 can only be read as an amount in
        // the old main currency. The change has to fill in both fields, otherwise the origin of
        // the amount would be lost once the books are in USD.
        Buchung(4, D(2024, 5, 1), Variant::null(), nullptr, "50", "50", "0");
        Buchung(5, D(2024, 6, 1), Variant("CHF"), "10", "9.9", "0", "0", "B", "0", nullptr, 0.99, 1, true);
        using testutil::SplittzeileSchreiben;
        SplittzeileSchreiben(db(), 5, 1, Konto("1200"), Variant(C("9.9")), Variant::null(), Variant(C("10")), Variant::null());
        SplittzeileSchreiben(db(), 5, 2, Konto("8400"), Variant::null(), Variant(C("3.3")), Variant::null(), Variant(C("3.33")));
        SplittzeileSchreiben(db(), 5, 3, Konto("8400"), Variant::null(), Variant(C("3.3")), Variant::null(), Variant(C("3.33")));
        SplittzeileSchreiben(db(), 5, 4, Konto("4400"), Variant::null(), Variant(C("3.3")), Variant::null(), Variant(C("3.34")));
        db().Execute(QStringLiteral("UPDATE Kontenwerte SET ABSoll = 1000, Budget = 1200, BudgetMonat01 = 100 "
                                    "WHERE KontoNr = '1200' AND Buchungsjahr = 2024"));
        // The UPDATE above changes nothing when account 1200 has no row for 2024 yet. The row is
        // then inserted with the same three amounts, so the tests start from the same opening
        // balance and budget either way.
        if (Feld(QStringLiteral("SELECT COUNT(*) FROM Kontenwerte WHERE KontoNr = '1200' AND Buchungsjahr = 2024")).toLong() == 0)
            testutil::ZeileEinfügen(db(), QStringLiteral("Kontenwerte"),
                                    {{QStringLiteral("KontoNr"), Variant("1200")},
                                     {QStringLiteral("Buchungsjahr"), Variant(int16_t(2024))},
                                     {QStringLiteral("ABSoll"), Variant(C("1000"))},
                                     {QStringLiteral("Budget"), Variant(C("1200"))},
                                     {QStringLiteral("BudgetMonat01"), Variant(C("100"))}});
        // Divided by 0.9 these become whole figures: cost 1000, residual value 400 and memory
        // value 1. The memory value is the lower limit that the plan rows below run into.
        testutil::ZeileEinfügen(db(), QStringLiteral("Anlagen"),
                                {{QStringLiteral("Nr"), Variant(int16_t(1))},
                                 {QStringLiteral("Anschaffungswert"), Variant(C("900"))},
                                 {QStringLiteral("Restwert"), Variant(C("360"))},
                                 {QStringLiteral("Erinnerungswert"), Variant(C("0.9"))}});
        // Both years write off 540, together more than the cost of 900, and hold a residual value
        // of 0. The correct residual values thus can't come from converting the stored column;
        // they have to be worked out along the chain of years.
        for (int16_t jahr : {int16_t(2024), int16_t(2025)})
            testutil::ZeileEinfügen(db(), QStringLiteral("AFATabellen"),
                                    {{QStringLiteral("AnlageNr"), Variant(int16_t(1))},
                                     {QStringLiteral("Jahr"), Variant(jahr)},
                                     {QStringLiteral("Wert"), Variant(C("540"))},
                                     {QStringLiteral("Restwert"), Variant(C("0"))}});
        testutil::ZeileEinfügen(db(), QStringLiteral("Kostenstellen"),
                                {{QStringLiteral("Kostenstelle"), Variant(10.0)}, {QStringLiteral("Saldovortrag"), Variant(C("90"))}});
        testutil::ZeileEinfügen(db(), QStringLiteral("Buchungsvorlagen"),
                                {{QStringLiteral("Nr"), Variant(int16_t(1))},
                                 {QStringLiteral("Brutto"), Variant(C("119"))},
                                 {QStringLiteral("Netto"), Variant(C("100"))},
                                 {QStringLiteral("USTBetrag"), Variant(C("19"))},
                                 {QStringLiteral("SplittvorlageAlsProzent"), Variant(false)}});
        // VorlagenNr 1 ties the line to the template above, whose SplittvorlageAlsProzent is
        // false. The 45 is therefore expected to be converted like an amount, to 45 / 0.9 = 50.
        testutil::ZeileEinfügen(db(), QStringLiteral("Splittvorlagen"),
                                {{QStringLiteral("VorlagenNr"), Variant(int32_t(1))},
                                 {QStringLiteral("LfdZeile"), Variant(int16_t(1))},
                                 {QStringLiteral("Soll"), Variant(C("45"))}});
        EinstellungSetzenRundung();
    }

    void EinstellungSetzenRundung()
    {
        // The same account that Umstellen passes as Rundungskonto. Keep the two equal, since the
        // tests look for the rounding line on 2000.
        testutil::ZeileEinfügen(db(), QStringLiteral("Einstellungen"),
                                {{QStringLiteral("Einstellung"), Variant("KontoNrRundungsdifferenz")}, {QStringLiteral("Wert"), Variant("2000")}});
    }

    // The change with the answers to its boxes, in order; a box without an answer fails the test.
    Währungswechselergebnis Umstellen(const char* neu, std::vector<int> antworten)
    {
        // The script has to exist before the change starts and until it returns, because it
        // answers the boxes that come up in between. It goes at the end of this method, so its
        // texts are copied to texte_ first.
        Testskript s(std::move(antworten));
        Währungswechsel w;
        w.Neu = QString::fromUtf8(neu);
        w.NeueStellen = 2;
        w.Rundungskonto = QStringLiteral("2000");
        const Währungswechselergebnis e = HauptwährungUmstellen(Kurse(), w);
        texte_ = s.texte();
        return e;
    }

    // Texts of the boxes of the latest Umstellen call, in the order they came up; a further call
    // replaces them.
    QStringList texte_;
};

TEST_F(HauptwährungTest, PruefungNenntFehlendeKurseUndZeilenOhneFremdbetrag)
{
    // The rate ends on 31 March 2024. EUR can so be converted for booking 1 of February but not
    // for booking 2 of May, which shows that the check goes by the date of the booking and not
    // just by the currency.
    Kurs("USD", 0.9, "EUR", D(2024, 1, 1), 1, Variant(D(2024, 3, 31)));
    Kurs("JPY", 0.0, "USD", D(2024, 1, 1));   // no usable rate
    Buchung(1, D(2024, 2, 1), Variant("EUR"), "10", "10", "10", "0");
    Buchung(2, D(2024, 5, 1), Variant::null(), nullptr, "10", "10", "0");   // counts as EUR
    Buchung(3, D(2024, 5, 1), Variant("JPY"), "1000", "6", "6", "0");
    Buchung(4, D(2024, 2, 1), Variant("usd"), "10", "9", "9", "0");          // in the new currency
    Buchung(5, D(2024, 2, 1), Variant("USD"), "10", "9", "0", "0", "B", "0", nullptr, 0.9, 1, true);
    testutil::SplittzeileSchreiben(db(), 5, 1, Konto("1200"), Variant(C("9")), Variant::null(), Variant(C("10")), Variant::null());
    // The line has a credit of 9 in EUR but no amount in USD, the currency of its booking. Since
    // the change works from the foreign amounts, the check has to name such a line by booking and
    // line number.
    testutil::SplittzeileSchreiben(db(), 5, 2, Konto("8400"), Variant::null(), Variant(C("9")), Variant::null(), Variant::null());

    const Kursprüfung p = KursePrüfen(db(), Kurse(), QStringLiteral("USD"), QStringLiteral("EUR"));
    EXPECT_FALSE(p.Bestanden);
    // A pair is a currency with a date that needs a rate: EUR in February, EUR in May and JPY in
    // May. Bookings 4 and 5 are in USD already and need none, although one of them is written
    // "usd".
    EXPECT_EQ(p.Paare, 3);
    EXPECT_EQ(p.Fehlend, (QStringList{QStringLiteral("Währung: EUR vom: 01.05.2024"), QStringLiteral("Währung: JPY vom: 01.05.2024")}));
    EXPECT_EQ(p.ZeilenOhneFremdbetrag, QStringList{QStringLiteral("Buchung Nr. 5, Zeile 2: kein Betrag in USD")});
    EXPECT_EQ(p.Status, QStringLiteral("Status: Fehler  Währung kann noch nicht umgestellt werden!"));
    EXPECT_TRUE(p.Text.startsWith(QStringLiteral("Folgende Wechselkurse für USD fehlen und müssen zuerst\r\n"
                                                 "auf der Seite Wechselkurse nachgetragen werden:\r\n\r\nWährung: EUR vom: 01.05.2024\r\n")));

    // The leading blank and the lower case must not hide that the chosen currency is the main
    // currency already.
    const Kursprüfung gleich = KursePrüfen(db(), Kurse(), QStringLiteral(" eur"), QStringLiteral("EUR"));
    EXPECT_TRUE(gleich.SchonHauptwährung);
    EXPECT_EQ(gleich.Status, QStringLiteral("Diese Währung ist bereits als Hauptwährung eingestellt."));

    // The rates are as incomplete as before, but without bookings there is nothing to convert, so
    // the check has to pass.
    db().Execute(QStringLiteral("DELETE FROM Journal"));
    const Kursprüfung leer = KursePrüfen(db(), Kurse(), QStringLiteral("USD"), QStringLiteral("EUR"));
    EXPECT_TRUE(leer.Bestanden);
    EXPECT_EQ(leer.Status, QStringLiteral("Status: OK  Währung kann jetzt umgestellt werden!"));
}

TEST_F(HauptwährungTest, AllesWirdAusFremdbetraegenUndKursenNeuBerechnet)
{
    Bücher();
    // The answers go, in order, to the change itself, the opening balances, the master data, one
    // further question and the closing message. The order is part of the test: with a box more,
    // fewer or elsewhere the answers no longer fit.
    const Währungswechselergebnis e = Umstellen("USD", {vbYes, vbYes, vbYes, vbNo, vbOK});
    ASSERT_TRUE(e.Umgestellt) << e.Fehler.toStdString() << texte_.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(e.Neuverbucht);
    EXPECT_TRUE(texte_.last().startsWith(QStringLiteral("Die neue Hauptwährung wurde eingestellt!")));
    EXPECT_TRUE(texte_.last().contains(QStringLiteral("KostenstellenPlanzahlen")));

    // Client record and program state.
    EXPECT_EQ(OffenerMandant().AktuelleHauptwährung, QStringLiteral("USD"));
    EXPECT_EQ(Feld(QStringLiteral("SELECT Hauptwährung FROM Mandant")).toString(), QStringLiteral("USD"));
    // The rate quoted in USD now quotes EUR in USD.
    EXPECT_EQ(Feld(QStringLiteral("SELECT COUNT(*) FROM Wechselkurse WHERE Währung = 'EUR' AND Hauptwährung = 'USD' "
                                  "AND Kurs = 1 AND Einheit = 0.9")).toLong(), 1);

    // kurs and einheit are the pair stored with the booking. EUR keeps 1 and 0.9 as two numbers in
    // place of the endless 1.111. For booking 1 that gives 119 / 0.9 = 132.22 gross, 132.22 / 1.19
    // = 111.11 net and the remainder of 21.11 as VAT.
    struct Erwartung {
        int nr;
        const char* brutto;
        const char* netto;
        const char* ust;
        double kurs, einheit;
        const char* währung;
    };
    // 1 EUR = 1/0.9 USD, 1 CHF = 1.1 USD.
    const Erwartung erwartet[] = {
        {1, "132.22", "111.11", "21.11", 1, 0.9, "EUR"},   // 119 EUR gross with 19 % VAT
        {2, "200", "200", "0", 1, 1, "USD"},               // in the new currency: its own amount
        {3, "110", "110", "0", 1.1, 1, "CHF"},
        {4, "55.56", "55.56", "0", 1, 0.9, "EUR"},         // no currency: booked in EUR, 50 EUR
        {5, "11", "0", "0", 1.1, 1, "CHF"},                // split: Brutto from line 1
    };
    for (const Erwartung& x : erwartet) {
        auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = %1").arg(x.nr), dao::RecordsetTyp::Snapshot);
        EXPECT_EQ(rs->Value(QStringLiteral("Brutto")).toCurrency(), C(x.brutto)) << x.nr;
        EXPECT_EQ(rs->Value(QStringLiteral("Netto")).toCurrency(), C(x.netto)) << x.nr;
        EXPECT_EQ(rs->Value(QStringLiteral("UStBetrag")).toCurrency(), C(x.ust)) << x.nr;
        EXPECT_DOUBLE_EQ(rs->Value(QStringLiteral("Währungkurs")).toDouble(), x.kurs) << x.nr;
        EXPECT_DOUBLE_EQ(rs->Value(QStringLiteral("Währungseinheit")).toDouble(), x.einheit) << x.nr;
        EXPECT_EQ(rs->Value(QStringLiteral("Währung")).toString(), QString::fromUtf8(x.währung)) << x.nr;
    }
    // The booking had no foreign amount before. The 50 EUR are kept here, so that a later change
    // can again start from the original amount instead of the rounded 55.56.
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Währungsbetrag FROM Journal WHERE LfdNr = 4")), C("50"));
    // Split lines: 10 CHF = 11.00 USD against 3.66 + 3.66 + 3.67 = 10.99: one rounding line of 0.01.
    auto zeilen = db().OpenRecordset(QStringLiteral("SELECT * FROM Splittbuchungen WHERE LfdNr = 5 ORDER BY LfdZeile"),
                                     dao::RecordsetTyp::Snapshot);
    const char* soll[] = {"11", "0", "0", "0", "0"};
    const char* haben[] = {"0", "3.66", "3.66", "3.67", "0.01"};
    int n = 0;
    for (; !zeilen->Eof(); zeilen->MoveNext(), ++n) {
        // Stops before soll and haben are read past their end if there are too many lines; too few
        // are caught by the count after the loop.
        ASSERT_LT(n, 5);
        EXPECT_EQ(zeilen->Value(QStringLiteral("Soll")).toCurrency(), C(soll[n])) << n;
        EXPECT_EQ(zeilen->Value(QStringLiteral("Haben")).toCurrency(), C(haben[n])) << n;
    }
    EXPECT_EQ(n, 5);
    EXPECT_EQ(Feld(QStringLiteral("SELECT Buchungstext FROM Splittbuchungen WHERE LfdNr = 5 AND LfdZeile = 5")).toString(),
              RundungszeilenText());
    EXPECT_EQ(Feld(QStringLiteral("SELECT KontoNr FROM Splittbuchungen WHERE LfdNr = 5 AND LfdZeile = 5")).toString(),
              QStringLiteral("2000"));

    // Opening balance, annual and monthly budget, asset chain, cost centre, template.
    EXPECT_EQ(Betrag(QStringLiteral("SELECT ABSoll FROM Kontenwerte WHERE KontoNr = '1200' AND Buchungsjahr = 2024")), C("1111.11"));
    // Year and months are converted each by itself: 1200 / 0.9 = 1333.33 and 100 / 0.9 = 111.11.
    // Twelve months of 111.11 would make 1333.32, so the annual budget must not be taken from the
    // sum of the months.
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Budget FROM Kontenwerte WHERE KontoNr = '1200' AND Buchungsjahr = 2024")), C("1333.33"));
    EXPECT_EQ(Betrag(QStringLiteral("SELECT BudgetMonat01 FROM Kontenwerte WHERE KontoNr = '1200' AND Buchungsjahr = 2024")), C("111.11"));
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Anschaffungswert FROM Anlagen")), C("1000"));
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Erinnerungswert FROM Anlagen")), C("1"));
    // Worked out from the cost and not from the stored 0: 900 / 0.9 = 1000, less the 540 / 0.9 =
    // 600 written off in 2024. In 2025 another 600 would lead to -200, so the residual value stops
    // at the memory value of 1, while Wert keeps the full 600.
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Restwert FROM AFATabellen WHERE Jahr = 2024")), C("400"));
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Restwert FROM AFATabellen WHERE Jahr = 2025")), C("1"));   // not below the memory value
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Wert FROM AFATabellen WHERE Jahr = 2025")), C("600"));
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Saldovortrag FROM Kostenstellen")), C("100"));
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Brutto FROM Buchungsvorlagen")), C("132.22"));
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Soll FROM Splittvorlagen")), C("50"));

    // The protocol names the change.
    EXPECT_TRUE(Feld(QStringLiteral("SELECT Hinweis FROM Aktionsprotokoll WHERE Aktion = 'Hauptwährung umgestellt'"))
                    .toString()
                    .startsWith(QStringLiteral("EUR -> USD, Kursbasis 0,9 EUR = 1 USD; Buchungen 5, Splittzeilen 4, Rundungszeilen 1")));

    // The account values are what a fresh posting gives.
    auto monatswerte = [this] {
        // Gives one text per account and year, with the account number and its 24 monthly sums,
        // debit before credit. The fixed sort order lets two calls be compared as lists. Opening
        // balances and budgets are left out, as they don't come from the journal.
        QStringList w;
        auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Kontenwerte ORDER BY KontoNr, Buchungsjahr"), dao::RecordsetTyp::Snapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            QString z = rs->Value(QStringLiteral("KontoNr")).toString();
            for (int m = 1; m <= 12; ++m)
                for (const char* seite : {"Soll", "Haben"})
                    z += u' ' + rs->Value(QStringLiteral("Monat%1%2").arg(m, 2, 10, QChar(u'0')).arg(QString::fromUtf8(seite)))
                                    .toCurrency()
                                    .toPlainString();
            w << z;
        }
        return w;
    };
    const QStringList nachher = monatswerte();
    EXPECT_TRUE(nachher.join(u'|').contains(QStringLiteral("11 0")));   // line 1 posted in USD
    {
        // Posts the whole journal again and compares. Sums left in EUR, or bookings added twice by
        // the change, would show up as a difference between the two lists.
        Meldungsskript still({vbNo, vbNo, vbNo, vbNo});
        BuchungsReorganisation(false, true);
    }
    EXPECT_EQ(monatswerte(), nachher);
}

TEST_F(HauptwährungTest, FehlerMittenImJournalLaesstDieDateiUnveraendert)
{
    Bücher();
    const QByteArray vorher = Dateiinhalt();
    ASSERT_FALSE(vorher.isEmpty());
    Währungswechselergebnis e;
    {
        // Makes the update of booking 3 fail, the third of five, so that the change breaks off
        // with the journal partly worked through. The lock ends with the block, before the file is
        // compared.
        testutil::Schreibsperre sperre(db(), QStringLiteral("Journal"), testutil::Ändern, QStringLiteral("NEW.LfdNr = 3"));
        ASSERT_TRUE(sperre.aktiv());
        // Three questions are answered as in a full run; the vbOK goes to the error message, as
        // the change doesn't get as far as its fourth question.
        e = Umstellen("USD", {vbYes, vbYes, vbYes, vbOK});
    }
    EXPECT_FALSE(e.Umgestellt);
    EXPECT_TRUE(e.Fehler.startsWith(QStringLiteral("Die Hauptwährung wurde nicht umgestellt, es wurde nichts geändert!")));
    EXPECT_TRUE(e.Fehler.contains(QStringLiteral("Buchung Nr. 3"))) << e.Fehler.toStdString();
    EXPECT_TRUE(e.Fehler.contains(QStringLiteral("gesperrt")));
    EXPECT_EQ(OffenerMandant().AktuelleHauptwährung, QStringLiteral("EUR"));
    // Comparing the bytes of the file is stricter than reading single fields: it also covers
    // rates, split lines, account values and the protocol.
    EXPECT_EQ(Dateiinhalt(), vorher);
    // The safety copy lies beside the file.
    EXPECT_FALSE(QDir(dir.path()).entryList({QStringLiteral("QZBU001_*.BAK")}).isEmpty());
}

TEST_F(HauptwährungTest, FragenMitNeinBeantwortet)
{
    Bücher();
    // No at the first question: nothing happens.
    const QByteArray vorher = Dateiinhalt();
    // Only one answer is given, so any further box after the No would fail the test as well.
    EXPECT_FALSE(Umstellen("USD", {vbNo}).Umgestellt);
    EXPECT_EQ(Dateiinhalt(), vorher);
    // No to opening balances and master data: only the journal and the client record change.
    const Währungswechselergebnis e = Umstellen("USD", {vbYes, vbNo, vbNo, vbNo, vbOK});
    ASSERT_TRUE(e.Umgestellt) << e.Fehler.toStdString();
    EXPECT_EQ(Betrag(QStringLiteral("SELECT ABSoll FROM Kontenwerte WHERE KontoNr = '1200' AND Buchungsjahr = 2024")), C("1000"));
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Anschaffungswert FROM Anlagen")), C("900"));
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Brutto FROM Journal WHERE LfdNr = 1")), C("132.22"));
}

// The account values are posted anew in the change's own transaction: when that posting fails,
// nothing of the change is kept and the program's main currency stays.
TEST_F(HauptwährungTest, GescheiterteNeuverbuchungLaesstAllesUnveraendert)
{
    Bücher();
    const QByteArray vorher = Dateiinhalt();
    Währungswechselergebnis e;
    {
        // Without a condition the lock hits an update of any row of Kontenwerte, so the posting
        // fails at its first step there.
        testutil::Schreibsperre sperre(db(), QStringLiteral("Kontenwerte"), testutil::Ändern);
        ASSERT_TRUE(sperre.aktiv());
        // No to the opening balances is needed here: converting them would write to Kontenwerte
        // too and meet the lock before the posting starts. The two vbOK close the message of the
        // posting and that of the change.
        e = Umstellen("USD", {vbYes, vbNo, vbNo, vbOK, vbOK});
    }
    EXPECT_FALSE(e.Umgestellt);
    EXPECT_FALSE(e.Neuverbucht);
    EXPECT_EQ(OffenerMandant().AktuelleHauptwährung, QStringLiteral("EUR"));
    EXPECT_EQ(Feld(QStringLiteral("SELECT Hauptwährung FROM Mandant")).toString(), QStringLiteral("EUR"));
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Brutto FROM Journal WHERE LfdNr = 1")), C("119"));
    EXPECT_EQ(Dateiinhalt(), vorher);
    // The two last texts are read by position below; with fewer texts the index would be negative.
    ASSERT_GE(texte_.size(), 2);
    EXPECT_TRUE(texte_[texte_.size() - 2].startsWith(QStringLiteral("Bei der Reparatur (Konten auf Null setzen)")));
    EXPECT_EQ(texte_.last(), QStringLiteral("Die Hauptwährung wurde nicht umgestellt, es wurde nichts geändert!\r\r"
                                            "Die Konten konnten nach der Umrechnung nicht neu verbucht werden."));
}

TEST_F(HauptwährungTest, MandantOhneBuchungen)
{
    Kurse3();
    // One question fewer than with No in a client with bookings: after the first Yes the next
    // answer goes straight to the question before the closing message.
    const Währungswechselergebnis e = Umstellen("USD", {vbYes, vbNo, vbOK});
    ASSERT_TRUE(e.Umgestellt) << e.Fehler.toStdString();
    EXPECT_EQ(e.Buchungen, 0);
    // Neither opening balances nor master data were offered.
    for (const QString& t : texte_)
        EXPECT_FALSE(t.startsWith(QStringLiteral("Sollen die Anfangsbestände"))) << t.toStdString();
    EXPECT_EQ(Feld(QStringLiteral("SELECT Hauptwährung FROM Mandant")).toString(), QStringLiteral("USD"));
}

TEST_F(HauptwährungTest, ZweiteUmstellungRechnetDieRundungszeileNeu)
{
    Bücher();
    // Kurse3 quotes CHF in USD only. This gives the way back to EUR a quote of its own, with the
    // same value as 1.1 × 0.9.
    Kurs("CHF", 0.99, "EUR", D(2024, 1, 1));
    ASSERT_TRUE(Umstellen("USD", {vbYes, vbNo, vbNo, vbNo, vbOK}).Umgestellt);
    ASSERT_EQ(Betrag(QStringLiteral("SELECT Haben FROM Splittbuchungen WHERE LfdNr = 5 AND LfdZeile = 5")), C("0.01"));
    // Back to EUR: the rounding line of the first change goes, the lines are worked out from their
    // CHF amounts again (9.90 against 3.30 + 3.30 + 3.31) and get a rounding line of their own.
    const Währungswechselergebnis e = Umstellen("EUR", {vbYes, vbNo, vbNo, vbNo, vbOK});
    ASSERT_TRUE(e.Umgestellt) << e.Fehler.toStdString();
    // Four entered lines and one rounding line. Six would mean that the rounding line of the first
    // change was kept and carried along as if it had been entered.
    EXPECT_EQ(Feld(QStringLiteral("SELECT COUNT(*) FROM Splittbuchungen WHERE LfdNr = 5")).toLong(), 5);
    // Not the 3.30 once entered: 3.34 CHF × 0.99 = 3.3066 is rounded to 3.31. The credits now come
    // to 9.91 against a debit of 9.90, so the rounding line changes sides and stands in debit.
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Haben FROM Splittbuchungen WHERE LfdNr = 5 AND LfdZeile = 4")), C("3.31"));
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Soll FROM Splittbuchungen WHERE LfdNr = 5 AND LfdZeile = 5")), C("0.01"));
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Haben FROM Splittbuchungen WHERE LfdNr = 5 AND LfdZeile = 5")), C("0"));
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Brutto FROM Journal WHERE LfdNr = 5")), C("9.9"));
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Brutto FROM Journal WHERE LfdNr = 1")), C("119"));
    // 200 USD × 0.9. While USD was the main currency the booking stood at 200; its foreign amount
    // brings back the 180.
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Brutto FROM Journal WHERE LfdNr = 2")), C("180"));
}

} // namespace
