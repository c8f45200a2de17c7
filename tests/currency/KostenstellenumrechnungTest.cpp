// The revaluation of cost-centre values: fiscal months, the values of a range, the lines of a
// month, and the posting with its checks.
#include <gtest/gtest.h>

#include "WaehrungsumrechnungTestHilfe.h"
#include "core/Einstellungen.h"
#include "currency/Kostenstellenumrechnung.h"
#include "posting/Reorganisation.h"

namespace {

// Checks the revaluation in stages: the limits of a fiscal month, the reading of the values, the
// lines worked out from them and finally the posting. Values pass through as a grid of accounts by
// cost centres; the factor turns each cell into a difference, and the differences of a month
// become one split booking of the kind "UW". Such bookings don't count as values and are replaced
// by a later run over the same months. The tests with a client enter bookings through
// Kostenbuchung, and Verbuchen runs the posting and keeps the texts of its boxes.
TEST(Fiskalmonate, KalenderjahrAbweichendesJahrUndSchaltjahr)
{
    struct Fall {
        // jahr is the calendar year in which the fiscal year starts, monat the position of the
        // month within it and beginn the calendar month it starts with.
        int16_t jahr, monat, beginn;
        Date anfang, ende;
    };
    // With a start in July, month 6 is still December 2023 and month 7 is January 2024, so the
    // year turns in the middle. Month 8 has to end on 29 February: the leap year is judged by the
    // calendar year reached, 2024, not by the 2023 passed in.
    const Fall fälle[] = {
        {2024, 1, 1, D(2024, 1, 1), D(2024, 1, 31)},
        {2024, 2, 1, D(2024, 2, 1), D(2024, 2, 29)},     // leap year
        {2023, 2, 1, D(2023, 2, 1), D(2023, 2, 28)},
        {2024, 12, 1, D(2024, 12, 1), D(2024, 12, 31)},
        {2023, 1, 7, D(2023, 7, 1), D(2023, 7, 31)},     // fiscal year from July
        {2023, 6, 7, D(2023, 12, 1), D(2023, 12, 31)},
        {2023, 7, 7, D(2024, 1, 1), D(2024, 1, 31)},
        {2023, 8, 7, D(2024, 2, 1), D(2024, 2, 29)},
        {2023, 12, 7, D(2024, 6, 1), D(2024, 6, 30)},
    };
    for (const Fall& f : fälle) {
        EXPECT_EQ(FiskalmonatAnfang(f.jahr, f.monat, f.beginn), f.anfang) << f.jahr << "/" << f.monat << "/" << f.beginn;
        EXPECT_EQ(FiskalmonatEnde(f.jahr, f.monat, f.beginn), f.ende) << f.jahr << "/" << f.monat << "/" << f.beginn;
    }
}

// Builds the grid from a list of account, cost centre and amount. Rows and columns stand in the
// order in which they first occur, cells that aren't named stay empty, and a pair given twice
// keeps the last amount. Spaltennamen is not filled.
Umbewertungswerte Werte(std::vector<std::tuple<const char*, double, const char*>> zellen)
{
    Umbewertungswerte w;
    for (const auto& [konto, kst, betrag] : zellen) {
        int r = int(w.Konten.indexOf(QString::fromUtf8(konto)));
        if (r < 0) {
            w.Konten << QString::fromUtf8(konto);
            r = int(w.Konten.size()) - 1;
        }
        int s = -1;
        for (size_t i = 0; i < w.Kostenstellen.size(); ++i)
            if (w.Kostenstellen[i].toDouble() == kst)
                s = int(i);
        if (s < 0) {
            w.Kostenstellen.push_back(Variant(kst));
            s = int(w.Kostenstellen.size()) - 1;
        }
        // A new account or cost centre enlarges the grid, so all rows are brought to the full
        // width before the cell is set; otherwise earlier rows would be shorter than the list of
        // cost centres.
        w.Werte.resize(size_t(w.Konten.size()));
        for (auto& z : w.Werte)
            z.resize(w.Kostenstellen.size());
        w.Werte[size_t(r)][size_t(s)] = C(betrag);
    }
    return w;
}

// Fixture with a client whose accounts 4400 and 8400 take part in the revaluation. The base class
// has to be set up first, because the changes to the client need the open database.
class Umbewertung : public WährungsmandantUmgebung {
protected:
    void SetUp() override
    {
        WährungsmandantUmgebung::SetUp();
        OffenerMandant().AktuelleNachkommastellen = 2;
        db().Execute(QStringLiteral("UPDATE Konten SET Auswertungsart = 'G' WHERE KontoNr IN ('4400', '8400')"));
        // 10 and 20 carry the bookings, 99 takes the balancing line. 55 must not be added, since a
        // later test uses it as an unknown cost centre.
        for (double k : {10.0, 20.0, 99.0})
            testutil::ZeileEinfügen(db(), QStringLiteral("Kostenstellen"), {{QStringLiteral("Kostenstelle"), Variant(k)}});
    }

    // A booking without split on `gegen` with a cost centre; EA = expense (debit on `gegen`).
    void Kostenbuchung(int32_t nr, Date datum, const char* gegen, const Variant& kst, const char* netto, bool ea,
                       const char* buchungsart = nullptr)
    {
        // Gross and net are the same, so no VAT line gets in the way. The other side is account
        // 1200; the amount counts for `gegen` as a debit if ea is true and as a credit if not.
        Testbuchung b;
        b.LfdNr = nr;
        b.Belegdatum = datum;
        b.EA = ea;
        b.Ausgangskonto = "1200";
        b.Gegenkonto = gegen;
        b.Brutto = b.Netto = C(netto);
        testutil::BuchungSchreiben(db(), b,
                                   {{QStringLiteral("Kostenstelle"), kst},
                                    {QStringLiteral("Buchungsart"), buchungsart ? Variant(buchungsart) : Variant::null()}});
    }

    long Anzahl(const QString& sql) { return Feld(sql).toLong(); }

    // The defaults are valid input for the whole of 2024, so a test passes only what it is about.
    // The factor is a text with a decimal comma, as a user would type it. A box that comes up
    // without an answer fails the test.
    Umbewertungsergebnis Verbuchen(const char* faktor, const char* konto = "2000", const char* kst = "99", int16_t von = 1,
                                   int16_t bis = 12, std::vector<int> antworten = {})
    {
        Testskript s(std::move(antworten));
        Umbewertungsangaben a;
        a.Faktor = QString::fromUtf8(faktor);
        a.Ausgleichskonto = QString::fromUtf8(konto);
        a.Kostenstelle = QString::fromUtf8(kst);
        a.ErsterMonat = von;
        a.LetzterMonat = bis;
        a.Jahr = 2024;
        const Umbewertungsergebnis e = UmbewertungVerbuchen(a);
        meldungen_ = s.texte();
        return e;
    }

    // Texts of the boxes of the latest Verbuchen call, copied before its script ends.
    QStringList meldungen_;
};

TEST(UmbewertungszeilenTest, BeispielFaktorEinsKleinerEinsUndAusgeglichen)
{
    struct Zeile {
        const char* konto;
        const char* soll;
        const char* haben;
    };
    struct Fall {
        const char* name;
        double faktor;
        std::vector<std::tuple<const char*, double, const char*>> zellen;
        std::vector<Zeile> erwartet;
    };
    // The sign of the cell picks the side and the factor the sign of the amount. 1000 × 1.1 leaves
    // 100 in debit, -250 × 1.1 leaves 25 in credit, and account 2000 gets the missing 75 in
    // credit. With 0.9 the lines keep their sides and turn negative, so the 75 goes to debit.
    // Factor 1 still gives a line for each cell, with amounts of 0, whereas a cell of 0 gives
    // none. The balancing line is left out when both sides agree.
    const Fall fälle[] = {
        {"Beispiel 1,1", 1.1, {{"4400", 10, "1000"}, {"8400", 20, "-250"}},
         {{"4400", "100", "0"}, {"8400", "0", "25"}, {"2000", "0", "75"}}},
        {"Faktor 1", 1, {{"4400", 10, "1000"}, {"8400", 20, "-250"}}, {{"4400", "0", "0"}, {"8400", "0", "0"}}},
        {"Faktor 0,9", 0.9, {{"4400", 10, "1000"}, {"8400", 20, "-250"}},
         {{"4400", "-100", "0"}, {"8400", "0", "-25"}, {"2000", "75", "0"}}},
        {"ausgeglichen", 1.1, {{"4400", 10, "100"}, {"8400", 20, "-100"}}, {{"4400", "10", "0"}, {"8400", "0", "10"}}},
        {"Zelle 0", 1.1, {{"4400", 10, "0"}, {"4400", 20, "10"}}, {{"4400", "1", "0"}, {"2000", "0", "1"}}},
        // 33.33 × 1.15 = 38.3295: four decimals first, then half away from zero to 38.33
        {"Rundung", 1.15, {{"4400", 10, "33.33"}}, {{"4400", "5", "0"}, {"2000", "0", "5"}}},
    };
    for (const Fall& f : fälle) {
        const auto zeilen = UmbewertungszeilenBerechnen(Werte(f.zellen), f.faktor, 2, QStringLiteral("2000"), Variant(99.0));
        // Has to stop the test, as the loop reads f.erwartet with the same index.
        ASSERT_EQ(zeilen.size(), f.erwartet.size()) << f.name;
        for (size_t i = 0; i < zeilen.size(); ++i) {
            EXPECT_EQ(zeilen[i].Konto, QString::fromUtf8(f.erwartet[i].konto)) << f.name << " " << i;
            EXPECT_EQ(zeilen[i].Soll, C(f.erwartet[i].soll)) << f.name << " " << i;
            EXPECT_EQ(zeilen[i].Haben, C(f.erwartet[i].haben)) << f.name << " " << i;
        }
    }
}

TEST_F(Umbewertung, WerteEinesZeitraumsJeKontoUndKostenstelle)
{
    // Cost centre 20 is entered before 10, so the expected order of columns can only come from
    // sorting.
    Kostenbuchung(1, D(2024, 1, 10), "4400", Variant(20.0), "300", true);
    Kostenbuchung(2, D(2024, 1, 12), "4400", Variant(10.0), "1000", true);
    Kostenbuchung(3, D(2024, 1, 15), "8400", Variant(20.0), "250", false);
    Kostenbuchung(4, D(2024, 1, 16), "4400", Variant(10.0), "200", false);   // a credit on 4400/10
    Kostenbuchung(5, D(2024, 1, 17), "4400", Variant::null(), "77", true);   // no cost centre
    Kostenbuchung(6, D(2024, 1, 18), "4400", Variant(0.0), "88", true);      // cost centre 0
    Kostenbuchung(7, D(2024, 2, 1), "4400", Variant(10.0), "500", true);     // outside the range
    Kostenbuchung(8, D(2024, 1, 31), "4400", Variant(10.0), "40", true, "UW");   // earlier revaluation
    // A split booking counts through its lines: the 60 of the head must not appear, only the
    // credit on 8400 with cost centre 10.
    Buchung(9, D(2024, 1, 20), Variant("EUR"), "60", "60", "0", "0", "B", "0", nullptr, 1, 1, true);
    testutil::ZeileEinfügen(db(), QStringLiteral("Splittbuchungen"),
                            {{QStringLiteral("LfdNr"), Variant(int32_t(9))}, {QStringLiteral("LfdZeile"), Variant(int16_t(1))},
                             {QStringLiteral("KontoNr"), Variant("8400")}, {QStringLiteral("Kostenstelle"), Variant(10.0)},
                             {QStringLiteral("Haben"), Variant(C("60"))}});
    testutil::ZeileEinfügen(db(), QStringLiteral("Splittbuchungen"),
                            {{QStringLiteral("LfdNr"), Variant(int32_t(9))}, {QStringLiteral("LfdZeile"), Variant(int16_t(2))},
                             {QStringLiteral("KontoNr"), Variant("1200")}, {QStringLiteral("Soll"), Variant(C("60"))}});

    const Umbewertungswerte w = UmbewertungswerteLesen(db(), D(2024, 1, 1), D(2024, 1, 31));
    EXPECT_EQ(w.Spaltennamen, (QStringList{QStringLiteral("10"), QStringLiteral("20")}));
    EXPECT_EQ(w.Konten, (QStringList{QStringLiteral("4400"), QStringLiteral("8400")}));
    ASSERT_EQ(w.Werte.size(), 2u);
    // 1000 debit less 200 credit. The 500 of February and the 40 of the earlier revaluation are
    // left out; counting the latter would revalue a revaluation.
    EXPECT_EQ(w.Werte[0][0], C("800"));
    EXPECT_EQ(w.Werte[0][1], C("300"));
    // Credits are negative in the grid: -60 comes from the split line, and the -250 beside it from
    // booking 3.
    EXPECT_EQ(w.Werte[1][0], C("-60"));
    EXPECT_EQ(w.Werte[1][1], C("-250"));

    const QString ohne = BuchungenOhneKostenstelle(db(), D(2024, 1, 1), D(2024, 1, 31));
    // A cost centre of 0 counts as missing, just like null. The split line on 1200 has none either
    // but isn't listed.
    EXPECT_EQ(ohne, QStringLiteral("Buchung vom: 17.01.2024  Belegnummer: B5\r\nBuchung vom: 18.01.2024  Belegnummer: B6"));
}

TEST_F(Umbewertung, HinweisEndetNachFuenfhundertZeichen)
{
    // An entry has 40 or 41 characters and a line break of two, so twenty entries come to far more
    // than 500.
    for (int i = 1; i <= 20; ++i)
        Kostenbuchung(i, D(2024, 3, i), "4400", Variant::null(), "1", true);
    const QString ohne = BuchungenOhneKostenstelle(db(), D(2024, 3, 1), D(2024, 3, 31));
    const QStringList zeilen = ohne.split(QStringLiteral("\r\n"));
    EXPECT_GT(ohne.size(), 500);
    EXPECT_LT(zeilen.size(), 20);
    // The limit is checked after an entry is added, never in the middle of one: eleven entries
    // have 462 characters, the twelfth brings the text to 505 and ends it.
    EXPECT_LE(ohne.size() - zeilen.last().size() - 2, 500);   // the entry that passed the limit ends the list
}

TEST_F(Umbewertung, VerbuchenJeMonatErsetztFruehereUndUeberspringtGesperrte)
{
    Kostenbuchung(1, D(2024, 1, 10), "4400", Variant(10.0), "1000", true);
    Kostenbuchung(2, D(2024, 1, 15), "8400", Variant(20.0), "250", false);
    Kostenbuchung(3, D(2024, 3, 10), "4400", Variant(10.0), "100", true);
    Kostenbuchung(4, D(2024, 4, 10), "4400", Variant(10.0), "100", true);   // April is locked
    Kostenbuchung(5, D(2024, 1, 31), "4400", Variant(10.0), "1", true, "UW");    // an earlier revaluation in range
    Kostenbuchung(6, D(2024, 7, 31), "4400", Variant(10.0), "2", true, "UW");    // outside the range
    // One flag for each month, separated by semicolons; the 1 in fourth place locks April.
    testutil::ZeileEinfügen(db(), QStringLiteral("Einstellungen"),
                            {{QStringLiteral("Einstellung"), Variant("MonatSperre2024")}, {QStringLiteral("Wert"), Variant("0;0;0;1;0;0;0;0;0;0;0;0")}});
    {
        Meldungsskript still;   // the account values of the bookings as they stand
        BuchungsReorganisation(false, true);
    }
    // 1000 from booking 1 and 1 from the earlier revaluation. The starting value is pinned down
    // because the result further down depends on it: 1001 - 1 + 100 = 1100.
    ASSERT_EQ(Betrag(QStringLiteral("SELECT Monat01Soll FROM Kontenwerte WHERE KontoNr = '4400' AND Buchungsjahr = 2024")), C("1001"));

    OffenerMandant().GoBDProtokollmodus = 2;   // every deletion keeps its history
    // The single vbOK is for the notice about the locked month. The range ends in April, so the
    // revaluation of July stays outside and must survive.
    const Umbewertungsergebnis e = Verbuchen("1,1", "2000", "99", 1, 4, {vbOK});
    ASSERT_TRUE(e.Ausgeführt) << e.Fehler.toStdString();
    EXPECT_EQ(e.GesperrteMonate, QStringList{QStringLiteral("04/2024")});
    ASSERT_EQ(meldungen_.size(), 1);
    EXPECT_TRUE(meldungen_[0].contains(QStringLiteral("04/2024")));
    EXPECT_EQ(e.Buchungen, 2);   // January and March; February has no values
    EXPECT_EQ(e.Entfernt, 1);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE LfdNr = 5")), 0);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE LfdNr = 6")), 1);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM JournalHistorie WHERE LfdNrLöschung IS NOT NULL AND Buchungsart = 'UW' "
                                     "AND Belegdatum = #01-31-2024#")),
              1);

    auto jan = db().OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE Buchungsart = 'UW' AND Belegdatum = #01-31-2024#"),
                                  dao::RecordsetTyp::Snapshot);
    ASSERT_FALSE(jan->Eof());
    const int32_t nr = jan->Value(QStringLiteral("LfdNr")).toLong();
    // One above the highest number in the journal, 6; the number 5 that has just become free is
    // not given out again.
    EXPECT_EQ(nr, 7);
    // The head repeats the first line of the split, account 4400 with 1000 × 0.1 = 100. The second
    // line is 25 credit on 8400, the third the balance of 75 on 2000.
    EXPECT_EQ(jan->Value(QStringLiteral("Brutto")).toCurrency(), C("100"));
    EXPECT_FALSE(jan->Value(QStringLiteral("EA")).toBool());
    EXPECT_EQ(jan->Value(QStringLiteral("Ausgangskonto")).toString(), QStringLiteral("4400"));
    EXPECT_EQ(jan->Value(QStringLiteral("Buchungstext")).toString(), QStringLiteral("Umbewertung"));
    EXPECT_EQ(jan->Value(QStringLiteral("Währung")).toString(), QStringLiteral("EUR"));
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Splittbuchungen WHERE LfdNr = %1").arg(nr)), 3);
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Haben FROM Splittbuchungen WHERE LfdNr = %1 AND LfdZeile = 3").arg(nr)), C("75"));
    EXPECT_EQ(Feld(QStringLiteral("SELECT KontoNr FROM Splittbuchungen WHERE LfdNr = %1 AND LfdZeile = 3").arg(nr)).toString(),
              QStringLiteral("2000"));
    // The earlier booking is taken out of the account values, the new one put in.
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Monat01Soll FROM Kontenwerte WHERE KontoNr = '4400' AND Buchungsjahr = 2024")), C("1100"));
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Monat01Haben FROM Kontenwerte WHERE KontoNr = '2000' AND Buchungsjahr = 2024")), C("75"));
    // 100 from booking 3 and 10 from its revaluation.
    EXPECT_EQ(Betrag(QStringLiteral("SELECT Monat03Soll FROM Kontenwerte WHERE KontoNr = '4400' AND Buchungsjahr = 2024")), C("110"));
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Buchungsart = 'UW' AND Belegdatum = #04-30-2024#")), 0);
}

TEST_F(Umbewertung, UngueltigeEingabenSchreibenNichts)
{
    // Gives the revaluation something to post; in an empty client the count of the journal would
    // prove nothing.
    Kostenbuchung(1, D(2024, 1, 10), "4400", Variant(10.0), "1000", true);
    struct Fall {
        const char* faktor;
        const char* konto;
        const char* kst;
        const char* feld;
    };
    // Each row has exactly one wrong field: a factor that is empty, no number, 0 or negative, or
    // an account or cost centre that is empty or unknown. feld is the name that the error text
    // must contain.
    const Fall fälle[] = {
        {"", "2000", "99", "'Faktor'"},   {"abc", "2000", "99", "'Faktor'"},  {"0", "2000", "99", "'Faktor'"},
        {"-1", "2000", "99", "'Faktor'"}, {"1,1", "", "99", "'Ausgleichskonto'"}, {"1,1", "7777", "99", "'Ausgleichskonto'"},
        {"1,1", "2000", "", "'Kostenstelle'"}, {"1,1", "2000", "55", "'Kostenstelle'"},
    };
    for (const Fall& f : fälle) {
        const Umbewertungsergebnis e = Verbuchen(f.faktor, f.konto, f.kst, 1, 12, {vbOK});
        EXPECT_FALSE(e.Ausgeführt) << f.faktor << "/" << f.konto << "/" << f.kst;
        EXPECT_TRUE(e.Fehler.contains(QString::fromUtf8(f.feld))) << e.Fehler.toStdString();
        // Counted after each case rather than at the end, so a case that does write something is
        // found where it happens.
        EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Journal")), 1);
    }
}

} // namespace
