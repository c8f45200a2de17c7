// The statement computation on the evaluation client: account listing with its results, the
// balance-dependent accounts and the zero suppression, the month overview and the categories.
#include "AbschlussTestHilfe.h"
#include "posting/Monatswerte.h"

namespace {

// An absent result becomes "leer", so the tests can tell a result that was not computed from one
// that is 0.
QString Betrag(const std::optional<Currency>& c)
{
    return c ? c->toPlainString() : QStringLiteral("leer");
}

}  // namespace

using Auflistung = AbschlussUmgebung;

// The two sides of 2024 with the previous year, as the books give them (Auswertungsmandant.h).
TEST_F(Auflistung, SeitenUndErgebnisseEinerGuVUndEinerBilanz)
{
    // Expected rows read KontoNr|text|year|previous year. seite0 is compared with Seiten[0], the
    // Aufwand or Aktiva table, and seite1 with Seiten[1], the Erlös or Passiva table.
    struct Fall {
        bool guv;
        std::initializer_list<int> optionen;
        QStringList seite0, seite1;
        const char *jahr, *vorjahr, *änderung;
    };
    // The results are the same in all cases. GuV: (300 + 1400) - (500 + 100) = 1100, previous year
    // 600 - 300 = 300, change 800. Bilanz: (1214 + 114) - 228 = 1100; the opening balances add
    // 5000 to both sides and cancel out.
    const Fall fälle[] = {
        {true, {Abschlussoption::MitVorjahreswerten}, {u("4210|Miete|500|300"), u("4930|Bürobedarf|100|0")},
         {u("8300|Erlöse 7 %|300|0"), u("8400|Erlöse 19 %|1400|600")}, "1100", "300", "800"},
        // Without the previous year the accounts with values only then stay out; results alike.
        {true, {}, {u("4210|Miete|500|300"), u("4930|Bürobedarf|100|0")}, {u("8300|Erlöse 7 %|300|0"), u("8400|Erlöse 19 %|1400|600")},
         "1100", "300", "800"},
        // Bilanz months 1 to 12: the capital account has only an opening balance and stays out.
        {false, {Abschlussoption::MitVorjahreswerten}, {u("1200|Bank|1214|357"), u("1576|Vorsteuer 19 %|114|57")},
         {u("1776|Umsatzsteuer 19 %|228|114")}, "1100", "300", "800"},
        // With the opening balances.
        {false, {Abschlussoption::MitABWerten}, {u("1200|Bank|6214|357"), u("1576|Vorsteuer 19 %|114|57")},
         {u("0800|Gezeichnetes Kapital|5000|0"), u("1776|Umsatzsteuer 19 %|228|114")}, "1100", "300", "800"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.guv ? "GuV" : "Bilanz");
        Kontenauflistung k;
        Testskript s;
        KontenauflistungBerechnen(Optionen(f.guv, f.optionen), k);
        EXPECT_EQ(Zeilen(k.Seiten[0].Tabelle), f.seite0);
        EXPECT_EQ(Zeilen(k.Seiten[1].Tabelle), f.seite1);
        EXPECT_EQ(Betrag(k.Ergebnis.Jahr), u(f.jahr));
        EXPECT_EQ(Betrag(k.Ergebnis.Vorjahr), u(f.vorjahr));
        EXPECT_EQ(Betrag(k.Ergebnis.Änderung), u(f.änderung));
        // The full list holds side index 0 first, every Konten field and then its own columns.
        const int letztes = int(k.Kontenfelder.size()) - 1;
        // The column numbers below are counted from letztes, so a field list that is too short
        // ends the test here instead of leading to wrong cells.
        ASSERT_GT(letztes, 5);
        EXPECT_EQ(k.Kontenfelder.first(), u("Konten.KontoNr"));
        // Rows count from 1, so the upper bound is the number of rows, and both sides together
        // fill the list without a gap or a total row.
        ASSERT_EQ(k.Auflistung.UpperBound(1), int(f.seite0.size() + f.seite1.size()));
        // Side index and table index differ for a GuV: query index 0 selects GE, whose rows land
        // in Seiten[1]. The list follows the query index and so starts with Erlös, although
        // Seiten[0] holds Aufwand. For a Bilanz both indexes are 0 for BA.
        const QString ersteSeite = f.guv ? u("GE") : u("BA");
        EXPECT_EQ(k.Auflistung.Value(1, letztes + 5).toString(), ersteSeite);
        // The account number stands twice in a row: as the first Konten field and again as the
        // first of the list's own columns behind them.
        EXPECT_EQ(k.Auflistung.Value(1, 0).toString(), k.Auflistung.Value(1, letztes + 1).toString());
    }
}

// An account of side "S" is placed by the sign of its balance; a balance of 0 lists it nowhere.
TEST_F(Auflistung, KontoMitSaldoabhaengigerSeite)
{
    // "G" and "S" join to the GS that KontenSQL selects beside the fixed side of a GuV, so the
    // balance has to decide where the account goes.
    KontoAnlegen({"8900", "Wechselkonto", "E", "G", "S", 0, 0});
    struct Fall {
        double soll, haben;
        const char *aufwand, *erlös;
    };
    // A credit surplus of 50 goes to Erlös, a debit surplus of 80 to Aufwand, and both are shown
    // as positive amounts.
    const Fall fälle[] = {
        {0, 50, "", "8900|Wechselkonto|50|0"},
        {80, 0, "8900|Wechselkonto|80|0", ""},
        {50, 50, "", ""},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.soll);
        // Wert adds to what the row already holds. Without the delete, the 50 credit of the first
        // case would turn the 80 debit of the second into 30.
        db().Execute(QStringLiteral("DELETE FROM Kontenwerte WHERE KontoNr = '8900'"));
        Wert("8900", 2024, 4, Euro(f.soll), Euro(f.haben));
        Kontenauflistung k;
        Testskript s;
        // With the zero suppression off, the 50/50 case can only be missing because a balance of 0
        // has no side.
        KontenauflistungBerechnen(Optionen(true, {Abschlussoption::OhneNullUnterdrückung}), k);
        // filter leaves no line when the account is not on this side, and joining none gives the
        // empty string.
        EXPECT_EQ(Zeilen(k.Seiten[0].Tabelle).filter(u("8900")).join(QString()), u(f.aufwand));
        EXPECT_EQ(Zeilen(k.Seiten[1].Tabelle).filter(u("8900")).join(QString()), u(f.erlös));
    }
}

// An account whose months net to 0 is listed with 0 only without the zero suppression, which a
// Bilanz of opening balances only keeps on.
TEST_F(Auflistung, NullsaldoNurOhneNullUnterdrueckung)
{
    KontoAnlegen({"8910", "Storniert", "E", "G", "E", 0, 0});
    KontoAnlegen({"1810", "Kasse", "B", "B", "A", 0, 0});
    // Debit and credit are both 70: the account has moved, but its balance is 0.
    Wert("8910", 2024, 2, Euro(70), Euro(70));
    // The opening balance also nets to 0, so the case with NurABWerten has a row of its own that
    // the suppression must drop.
    Wert("1810", 2024, 0, Euro(40), Euro(40));
    Wert("1810", 2024, 2, Euro(10), Euro(10));
    struct Fall {
        bool guv;
        std::initializer_list<int> optionen;
        const char* konto;
        bool gelistet;
    };
    const Fall fälle[] = {
        {true, {}, "8910", false},
        {true, {Abschlussoption::OhneNullUnterdrückung}, "8910", true},
        {false, {Abschlussoption::OhneNullUnterdrückung}, "1810", true},
        {false, {Abschlussoption::OhneNullUnterdrückung, Abschlussoption::NurABWerten}, "1810", false},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.konto);
        Kontenauflistung k;
        Testskript s;
        KontenauflistungBerechnen(Optionen(f.guv, f.optionen), k);
        // Both sides are searched together, so a row on the wrong side or on both would show in
        // the count as well.
        const QStringList alle = Zeilen(k.Seiten[0].Tabelle) + Zeilen(k.Seiten[1].Tabelle);
        const QStringList treffer = alle.filter(u(f.konto));
        EXPECT_EQ(treffer.size(), f.gelistet ? 1 : 0) << alle.join(u(" / ")).toStdString();
        // EXPECT_EQ does not end the test, so the empty list must be ruled out before first() is
        // called.
        if (f.gelistet && !treffer.isEmpty()) {
            EXPECT_TRUE(treffer.first().endsWith(u("|0|0"))) << treffer.first().toStdString();
        }
    }
}

// An account with a row for the year but values only in the previous year appears only with the
// previous year; one without a row for the year never.
TEST_F(Auflistung, VorjahreskontenNurMitVorjahreswerten)
{
    KontoAnlegen({"4400", "Alt", "A", "G", "A", 0, 0});
    KontoAnlegen({"4410", "Nur Vorjahr", "A", "G", "A", 0, 0});
    Wert("4400", 2023, 5, Euro(90), Currency());
    // Wert creates the row of the year even for amounts of 0. This empty 2024 row is the only
    // thing that separates 4400 from 4410.
    Wert("4400", 2024, 5, Currency(), Currency());
    Wert("4410", 2023, 5, Euro(60), Currency());
    for (const bool mitVorjahr : {false, true}) {
        Kontenauflistung k;
        Testskript s;
        KontenauflistungBerechnen(mitVorjahr ? Optionen(true, {Abschlussoption::MitVorjahreswerten}) : Optionen(true), k);
        const QStringList aufwand = Zeilen(k.Seiten[0].Tabelle);
        EXPECT_EQ(aufwand.contains(u("4400|Alt|0|90")), mitVorjahr) << aufwand.join(u(" / ")).toStdString();
        // This holds in both passes: the 60 of 2023 do not bring 4410 into the list, even with the
        // previous year switched on.
        EXPECT_TRUE(aufwand.filter(u("4410")).isEmpty());
    }
}

// An account's Auswertungstext takes the place of its name in the text column unless the option
// Kontobezeichnung asks for the name.
TEST_F(Auflistung, AuswertungstextUndKontobezeichnung)
{
    db().Execute(QStringLiteral("UPDATE Konten SET Auswertungstext = 'Raumkosten' WHERE KontoNr = '4210'"));
    for (const bool bezeichnung : {false, true}) {
        Kontenauflistung k;
        Testskript s;
        KontenauflistungBerechnen(bezeichnung ? Optionen(true, {Abschlussoption::Kontobezeichnung}) : Optionen(true), k);
        // Row 1 is 4210, the lowest KontoNr of the Aufwand side, and column 1 is the text.
        EXPECT_EQ(k.Seiten[0].Tabelle.Value(1, 1).toString(), bezeichnung ? u("Miete") : u("Raumkosten"));
    }
}

// The results are the column totals as the footers show them, rounded to their decimals.
TEST_F(Auflistung, ErgebnisAusGerundetenSpaltensummen)
{
    // 49 raw units are 0.0049. Each account alone would round back to its old amount, but the
    // column sum 300.0049 + 1400.0049 = 1700.0098 rounds to 1700.01.
    Wert("8300", 2024, 5, Currency(), Currency::fromRaw(49));
    Wert("8400", 2024, 5, Currency(), Currency::fromRaw(49));
    Kontenauflistung k;
    Testskript s;
    KontenauflistungBerechnen(Optionen(true), k);
    EXPECT_EQ(k.Seiten[1].FußWert, u("1.700,01"));
    // The result is taken from the rounded totals, 1700.01 - 600.00 = 1100.01. From the unrounded
    // ones it would be 1100.0098.
    EXPECT_EQ(Betrag(k.Ergebnis.Jahr), u("1100.01"));
    // The footer of the previous year is filled although MitVorjahreswerten is not set.
    EXPECT_EQ(k.Seiten[0].FußVorjahr, u("300,00"));
}

// The change is measured against the absolute value of the previous year, so going from -200 to
// -100 is +50 and not -50. With a previous year of 0 the sign of the year decides between 100 and
// -100, and two zeros give no percentage.
TEST_F(Auflistung, ProzentualeAenderung)
{
    struct Fall {
        double jahr, vorjahr;
        std::optional<double> prozent;
    };
    const Fall fälle[] = {{500, 0, 100}, {-100, 0, -100}, {-100, -200, 50}, {0, 0, std::nullopt}, {1100, 300, 800.0 / 3}, {150, 300, -50}};
    for (const Fall& f : fälle) {
        const auto p = ProzentualeÄnderung(Euro(f.jahr), Euro(f.vorjahr));
        // Both must agree on having a value before *f.prozent is read below, since reading an
        // empty optional is undefined.
        ASSERT_EQ(p.has_value(), f.prozent.has_value()) << f.jahr << " " << f.vorjahr;
        if (p) {
            EXPECT_NEAR(*p, *f.prozent, 1e-9) << f.jahr << " " << f.vorjahr;
        }
    }
}

// A side that cannot be read is reported; the other side is still listed, the results stay empty.
TEST_F(Auflistung, FehlendeSeiteLaesstErgebnisLeer)
{
    // Query index 1 of a GuV is Aufwand, so the failing statement hits Seiten[0]. The replacement
    // applies beyond this call until TearDown of the surroundings takes it back.
    SeitenabfrageSetzen([](bool guv, int seite) { return seite == 1 ? QStringLiteral("SELECT * FROM KeineTabelle") : KontenSQL(guv, seite); });
    Kontenauflistung k;
    // One scripted answer for the one message expected; gezeigt() holds the messages that
    // appeared.
    Testskript s({vbOK});
    KontenauflistungBerechnen(Optionen(true), k);
    ASSERT_EQ(s.gezeigt().size(), 1u);
    EXPECT_TRUE(s.gezeigt()[0].text.startsWith(u("Fehler beim Ermitteln der Daten!\rNr: "))) << s.gezeigt()[0].text.toStdString();
    EXPECT_TRUE(k.Seiten[0].Fehlgeschlagen);
    // The two Erlös accounts are still there, so the failure of one side does not end the
    // computation.
    EXPECT_EQ(k.Seiten[1].Tabelle.UpperBound(1), 2);
    // With only one side read, a result would be the bare 1700 of Erlös, so it has to stay empty.
    EXPECT_FALSE(k.Ergebnis.Jahr.has_value());
    EXPECT_FALSE(k.Ergebnis.Prozent.has_value());
}

TEST_F(Auflistung, SeitenabfragenUndSeiten)
{
    // GS and BS stand beside the fixed side, because accounts with a balance-dependent side are
    // candidates until their values are known.
    EXPECT_EQ(KontenSQL(true, 0), u("SELECT * FROM Konten WHERE (Auswertungsart + Auswertungsseite) IN ('GE', 'GS') ORDER BY KontoNr"));
    EXPECT_EQ(KontenSQL(false, 1), u("SELECT * FROM Konten WHERE (Auswertungsart + Auswertungsseite) IN ('BP', 'BS') ORDER BY KontoNr"));
    // The text "+" of the layer: an account without a side (Null) belongs to no side.
    dao::RecordsetPtr rs = db().OpenRecordset(KontenSQL(true, 1), dao::RecordsetTyp::Snapshot);
    QStringList konten;
    for (; !rs->Eof(); rs->MoveNext())
        konten << rs->Value(QStringLiteral("KontoNr")).toString();
    EXPECT_EQ(konten, QStringList({u("4210"), u("4930")}));
    // On a Sollseite the balance counts as debit minus credit. These are Aufwand, query index 1 of
    // a GuV, and Aktiva, query index 0 of a Bilanz.
    EXPECT_TRUE(Sollseite(true, 1));
    EXPECT_TRUE(Sollseite(false, 0));
    EXPECT_FALSE(Sollseite(true, 0));
    // This is where the crossing of the GuV is resolved: GE has query index 0 but belongs in table
    // 1.
    EXPECT_EQ(Seitentabelle(u("GE")), 1);
    EXPECT_EQ(Seitentabelle(u("BA")), 0);
}

TEST(Monatsbewegung, ZeilenImBereich)
{
    // Monatswerte is shared by the whole program, so the test clears it before and after use.
    Monatswerte = {};
    Monatswerte[1][0] = Currency::fromUnits(5);
    Monatswerte[12][1] = Currency::fromUnits(5);
    // Rows 1 and 12 hold values but lie outside 3 to 5.
    EXPECT_FALSE(MonatswerteBewegung(3, 5));
    // The upper end belongs to the range: row 1 is the only one of the two with a value.
    EXPECT_TRUE(MonatswerteBewegung(0, 1));
    EXPECT_FALSE(MonatswerteBewegung(5, 3));
    Monatswerte[4][0] = Currency::fromUnits(10);
    Monatswerte[4][1] = Currency::fromUnits(10);
    // Equal amounts in both columns of row 4 still count as movement; they are not netted to 0.
    EXPECT_TRUE(MonatswerteBewegung(3, 5));
    Monatswerte = {};
}

using Monatsuebersicht = AbschlussUmgebung;

// The 300 added to January bring the year's result from 1100 to 1700 - 900 = 800, which gives
// December's result of 200 a share of exactly 0.25.
TEST_F(Monatsuebersicht, AnteilDesMonatsSummeUndDurchschnitt)
{
    Wert("4210", 2024, 1, Euro(300), Currency());
    Monatsübersicht m;
    Testskript s;
    // Months 4 to 6 are chosen, yet the table still covers the whole year, as the January row and
    // the sum show.
    MonatsübersichtBerechnen(Optionen(true, {}, 4, 6), m);
    EXPECT_EQ(m.MonateMitWerten, 5);
    EXPECT_EQ(Zeile(m.Tabelle, 1).section(u'|', 0, 3), u("Januar|1000|300|700"));
    EXPECT_EQ(Zeile(m.Tabelle, 4), u("April|0|0|0|0"));
    EXPECT_DOUBLE_EQ(m.Tabelle.Value(12, 4).toDouble(), 0.25);
    EXPECT_EQ(Zeile(m.Tabelle, 13), u("Summe|1700|900|800|"));
    // The average divides by the 5 months with values, not by 12 or by the chosen period: 1700 / 5
    // = 340 and 800 / 5 = 160.
    EXPECT_DOUBLE_EQ(m.Tabelle.Value(14, 1).toDouble(), 340);
    EXPECT_DOUBLE_EQ(m.Tabelle.Value(14, 3).toDouble(), 160);
}

TEST_F(Monatsuebersicht, EroeffnungswerteNurMitABWertenImErstenMonat)
{
    struct Fall {
        std::initializer_list<int> optionen;
        const char *januar, *summe;
    };
    // The opening balances raise both sides of January by 5000 (1190 to 6190, 190 to 5190) and
    // leave its result at 1000. Without the option they are missing from January and from the sum.
    const Fall fälle[] = {
        {{}, "Januar|1190|190|1000", "Summe|1328|228|1100|"},
        {{Abschlussoption::MitABWerten}, "Januar|6190|5190|1000", "Summe|6328|5228|1100|"},
    };
    for (const Fall& f : fälle) {
        Monatsübersicht m;
        Testskript s;
        MonatsübersichtBerechnen(Optionen(false, f.optionen), m);
        // The fifth column is cut off, because the share 1000 / 1100 has no short decimal form to
        // compare.
        EXPECT_EQ(Zeile(m.Tabelle, 1).section(u'|', 0, 3), u(f.januar));
        EXPECT_EQ(Zeile(m.Tabelle, 13), u(f.summe));
    }
}

// Without a month with values there is nothing to divide by, so the average row stays blank, while
// the month rows show 0 even for the share.
TEST_F(Monatsuebersicht, JahrOhneWerteLaesstDurchschnittLeer)
{
    Monatsübersicht m;
    Testskript s;
    Auswertungsoptionen o = Optionen(true);
    o.Jahr = 2030;
    MonatsübersichtBerechnen(o, m);
    EXPECT_EQ(m.MonateMitWerten, 0);
    EXPECT_EQ(Zeile(m.Tabelle, 6), u("Juni|0|0|0|0"));
    EXPECT_EQ(Zeile(m.Tabelle, 14), u("Durchschnitt||||"));
}

using Kategorienseite = AbschlussUmgebung;

TEST_F(Kategorienseite, KategorienJeSeiteInPositionsfolge)
{
    KontoAnlegen({"8500", "Provisionen", "E", "G", "E", 0, 0});
    Wert("8500", 2024, 1, Euro(200), Euro(1000));
    Wert("8500", 2023, 1, Currency(), Euro(50));
    // Created first but with Position 2, so the expected order can only come from Position and not
    // from LfdNr.
    const int32_t provision = Kategorie("Provisionen", "GE", 2, {"8500"});
    Kategorie("Ohne Konten", "GE", 1, {});
    // The same account in a GA category gives the opposite sign: 200 - 1000 = -800 instead of 800.
    Kategorie("Gegenprobe", "GA", 1, {"8500"});
    Kategorie("Bilanzposten", "BA", 1, {"1200"});
    Kategorienauswertung k;
    Testskript s;
    // Period 0 to 0 is January alone, since the months of the options count from 0.
    KategorienBerechnen(Optionen(true, {}, 0, 0), k);
    // GE comes before GA, and a category without accounts is kept with 0. The BA category stays
    // out of a GuV. The numbers rely on LfdNr rising by 1 per category.
    EXPECT_EQ(Zeilen(k.Kategorien), QStringList({u("Ohne Konten|0|0|GE|") + QString::number(provision + 1), u("Provisionen|800|50|GE|") + QString::number(provision),
                                                  u("Gegenprobe|-800|-50|GA|") + QString::number(provision + 2)}));
    EXPECT_EQ(Zeilen(k.Seiten[1].Tabelle).size(), 2);
    EXPECT_EQ(Zeilen(k.Seiten[0].Tabelle), QStringList({u("Gegenprobe|-800|-50|") + QString::number(provision + 2)}));
    EXPECT_EQ(k.Seiten[1].Titel, u("Erlös"));
    // Erlös minus Aufwand with a negative Aufwand: 800 - (-800) = 1600, and 50 - (-50) = 100.
    EXPECT_EQ(Betrag(k.Ergebnis.Jahr), u("1600"));
    EXPECT_EQ(Betrag(k.Ergebnis.Vorjahr), u("100"));
}

TEST_F(Kategorienseite, ABWerteUndFehlendeSeite)
{
    const int32_t bank = Kategorie("Bank", "BA", 1, {"1200"});
    Kategorienauswertung k;
    {
        // The block ends this script before the second one with its own answers is set up.
        Testskript s;
        KategorienBerechnen(Optionen(false, {Abschlussoption::MitABWerten}, 0, 0), k);
    }
    // January of the bank account is 1190, and MitABWerten adds the opening balance of 5000.
    EXPECT_EQ(Zeilen(k.Seiten[0].Tabelle), QStringList({u("Bank|6190|595|") + QString::number(bank)}));
    EXPECT_EQ(Betrag(k.Ergebnis.Jahr), u("6190"));
    // The statement of the side takes the years as bound values.
    const QString sql = KategorienSQL(ZeitraumErmitteln(Optionen(true, {}, 2, 3)), u("GE"), false);
    EXPECT_EQ(sql.count(u("Buchungsjahr = ?")), 2);
    // Months 2 and 3 of the options become Monat03 and Monat04. GE takes credit minus debit, and
    // an empty field is replaced by 0, as a Null would make the whole sum Null.
    EXPECT_TRUE(sql.contains(u("(IIF(ISNULL(Monat03Haben), 0, Monat03Haben)) - (IIF(ISNULL(Monat03Soll), 0, Monat03Soll)) + "
                               "(IIF(ISNULL(Monat04Haben), 0, Monat04Haben))")));
    EXPECT_FALSE(sql.contains(u("Monat02")));
    // A side whose categories cannot be read: its message, the other side, no results.
    db().Execute(QStringLiteral("DROP TABLE KategorienKontoNr"));
    // Both sides read the dropped table, so there are two messages and two answers.
    Testskript s({vbOK, vbOK});
    KategorienBerechnen(Optionen(false), k);
    ASSERT_EQ(s.gezeigt().size(), 2u);
    EXPECT_TRUE(s.gezeigt()[0].text.startsWith(u("Fehler beim Ermitteln der Daten für die Kategorien!\rNr: ")));
    // k still held 6190 from the first run, so this also shows that a failed run clears the old
    // result.
    EXPECT_FALSE(k.Ergebnis.Jahr.has_value());
}
