// GuV/Bilanz outlines on the evaluation client (books in Auswertungsmandant.h): 2024 8400 H 1400
// (Kennziffer 81), 8300 H 300 (Kennziffer 86), 4210 S 500, 4930 S 100; 2023 8400 H 600, 4210 S 300.
#include "GliederungTestHilfe.h"
#include "core/Einstellungen.h"
#include "core/Schema.h"
#include "Testtrigger.h"
#include "reports/outlines/Gliederung.h"

namespace {

// One row for Schreiben, filled by position: the members' order is the order of the values in
// every braced list below, so a new member belongs at the end. The defaults describe a plain
// position line of level 1 without selection, which lets a test name just the leading values it
// needs.
struct Testgliederungszeile {
    const char* SortierNr;
    const char* Text;
    const char* Selektion = "";
    // Decides how Selektion is read. In the tests below "K" takes Kennziffern (81 finds 8400), "N"
    // account numbers, "V" a formula over variables and "S" a condition on the accounts.
    const char* Art = "K";
    const char* Variablen = "";
    // Sets the sign: revenues booked on H come out positive with false, costs booked on S with
    // true.
    bool Rechenart = false;
    // False makes a variable line: it supplies its variable to other lines but does not appear on
    // the outline page.
    bool Position = true;
    int16_t Ebene = 1;
    bool Nummer = false;
    bool Null = false;
    bool Aufteilung = false;
    // Formula of the first calculated column; the suffixes _AJ and _VJ pick the variable's value
    // of the evaluated and of the previous year.
    const char* Rechen1 = "";
};

// Keeps one connection to the outline database open for the whole test. Schreiben puts rows
// straight into Gliederungstexte, so a test controls every number and flag itself, and Spalte
// turns one result column into a list that can be compared.
class Gliederungen : public GliederungUmgebung {
protected:
    void SetUp() override
    {
        GliederungUmgebung::SetUp();
        if (HasFatalFailure())
            return;
        Testskript s;
        ASSERT_TRUE(GliederungsDatenbankOeffnen(g));
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so g may still be null
        // here.
        if (g)
            g->Close();
        GliederungUmgebung::TearDown();
    }
    // The flag guv goes into Gliederungsart and is what separates a GuV from a Bilanz outline of
    // the same name. Nothing is renumbered or checked, so gaps, duplicates and short numbers reach
    // the table as given.
    void Schreiben(const QString& name, const std::vector<Testgliederungszeile>& zeilen, bool guv = true)
    {
        for (const Testgliederungszeile& z : zeilen)
            testutil::ZeileEinfügen(*g, u"Gliederungstexte"_qs,
                                    {{u"SortierNr"_qs, Variant(u(z.SortierNr))}, {u"Text"_qs, Variant(u(z.Text))},
                                     {u"Selektion"_qs, Variant(u(z.Selektion))}, {u"Selektionsart"_qs, Variant(u(z.Art))},
                                     {u"VariablenZuweisung"_qs, Variant(u(z.Variablen))}, {u"Rechenart"_qs, Variant(z.Rechenart)},
                                     {u"Positionsart"_qs, Variant(z.Position)}, {u"Gliederungsebene"_qs, Variant(z.Ebene)},
                                     {u"AutoNummerierung"_qs, Variant(z.Nummer)}, {u"NullUnterdrückung"_qs, Variant(z.Null)},
                                     {u"Kontenaufteilung"_qs, Variant(z.Aufteilung)}, {u"Rechenspalte1"_qs, Variant(u(z.Rechen1))},
                                     {u"Name"_qs, Variant(name)}, {u"Gliederungsart"_qs, Variant(guv)}});
    }
    QStringList Spalte(const Listenergebnis& e, int c)
    {
        // Data rows start at 1; an empty result gives an empty list.
        QStringList t;
        for (int r = 1; r <= e.Auswertungsdaten.UpperBound(1); ++r)
            t << Text(e.Auswertungsdaten, r, c);
        return t;
    }
    dao::DatabasePtr g;
};

TEST_F(Gliederungen, DefaultOutlinesAndTheirNames)
{
    Testskript s;
    StandardGliederungAnlegen(true, true, u"GuV HGB"_qs, *g);
    StandardGliederungAnlegen(false, true, u"Bilanz HGB"_qs, *g);
    // The apostrophe would end a string literal in SQL, so this name shows whether the name is
    // handled as a value. The second argument false creates an outline with a single starter line
    // instead of the full template.
    StandardGliederungAnlegen(true, false, u"Müller's GuV"_qs, *g);
    const auto zeilen = [&](const QString& name) {
        return g->OpenRecordset(u"SELECT Count(*) FROM Gliederungstexte WHERE Name = ?"_qs, dao::RecordsetTyp::Snapshot, 0, {Variant(name)})
            ->Value(0)
            .toLong();
    };
    EXPECT_EQ(zeilen(u"GuV HGB"_qs), 26);
    EXPECT_EQ(zeilen(u"Bilanz HGB"_qs), 65);
    EXPECT_EQ(zeilen(u"Müller's GuV"_qs), 1);
    dao::RecordsetPtr rs = g->OpenRecordset(u"SELECT * FROM Gliederungstexte WHERE Name = ?"_qs, dao::RecordsetTyp::Snapshot, 0,
                                            {Variant(u"Müller's GuV"_qs)});
    EXPECT_EQ(rs->Value(u"SortierNr"_qs).toString(), u"00001"_qs);
    EXPECT_EQ(rs->Value(u"Text"_qs).toString(), u"Bitte hier Ihren Text eingeben"_qs);
    EXPECT_EQ(rs->Value(u"Gliederungsebene"_qs).toLong(), 1);
    EXPECT_FALSE(rs->Value(u"Rechenart"_qs).toBool());
    EXPECT_EQ(rs->Value(u"Selektionsart"_qs).toString(), u"K"_qs);
    rs = g->OpenRecordset(u"SELECT * FROM Gliederungstexte WHERE Name = 'Bilanz HGB' AND SortierNr IN ('00009', '00037', '00065')"
                          " ORDER BY SortierNr"_qs);
    EXPECT_EQ(rs->Value(u"Text"_qs).toString(), u"Technische Anlagen und Maschinen"_qs);
    EXPECT_EQ(rs->Value(u"VariablenZuweisung"_qs).toString(), u"AKTIVA"_qs);
    EXPECT_TRUE(rs->Value(u"Rechenart"_qs).toBool());
    rs->MoveNext();
    EXPECT_EQ(rs->Value(u"Selektion"_qs).toString(), u"AKTIVA"_qs);
    EXPECT_EQ(rs->Value(u"Selektionsart"_qs).toString(), u"V"_qs);
    rs->MoveNext();
    EXPECT_EQ(rs->Value(u"Text"_qs).toString(), u"Summe Passiva"_qs);

    // The names by kind, the last used one selected whatever its letter case.
    ASSERT_TRUE(EinstellungSchreiben(u"GliederungNameGuV"_qs, u"müller's guv"_qs));
    // The last argument filters on Gliederungsart, and an empty one lets all three names through.
    // The first flag adds the entry "Neu (ohne Titel)", as the next call shows. Auswahl counts
    // from 0, so 1 is "Müller's GuV", found although the setting holds it in lower case.
    Gliederungsnamen n = GliederungsnamenLaden(*g, false, false, u"TRUE"_qs);
    EXPECT_EQ(n.Namen, (QStringList{u"GuV HGB"_qs, u"Müller's GuV"_qs}));
    EXPECT_EQ(n.Auswahl, 1);
    n = GliederungsnamenLaden(*g, true, false, u"FALSE"_qs);
    EXPECT_EQ(n.Namen, (QStringList{u"Bilanz HGB"_qs, u"Neu (ohne Titel)"_qs}));
    EXPECT_EQ(n.Auswahl, 0);
    EXPECT_EQ(GliederungsnamenLaden(*g, false, false, QString()).Namen.size(), 3);

    // A name too long for its field: the message, and not one line of the outline.
    Testskript fehler({vbOK});
    StandardGliederungAnlegen(true, true, QString(300, u'x'), *g);
    ASSERT_EQ(fehler.texte().size(), 1);
    EXPECT_TRUE(fehler.texte()[0].startsWith(u"Fehler beim Speichern der neuen Gliederungszeile!\rNr: 3163"_qs));
    // Still three names: the failed outline has left no line behind.
    EXPECT_EQ(GliederungsnamenLaden(*g, false, false, QString()).Namen.size(), 3);
}

TEST_F(Gliederungen, AccountProofShowsEveryAccountOfEveryLine)
{
    // Mixes valid selections with ones that find nothing: an unknown Kennziffer x, a blank list
    // entry, the missing account 9999, a heading without selection, an incomplete condition and a
    // condition that reads another table. The variable is assigned as "vare" and used as "VARE".
    Schreiben(u"Test's"_qs, {
                                {"00001", "Erlöse", "81, x, 86", "K", "ERLÖS"},
                                {"00002", "Kosten", "4210, ,4930,9999", "N", "AUFWAND", true},
                                {"00003", "Ergebnis", "ERLÖS - AUFWAND", "V"},
                                {"00004", "Überschrift"},
                                {"00005", "Falsch", "Kontoart = ", "S", "ERLÖS"},
                                {"00006", "Fremd", "KontoNr IN (SELECT Schluessel FROM Einstellungen)", "S"},
                                {"00009", "Zwischensumme", "Kontoart = 'E'", "S", "vare", false, false},
                                {"00010", "Aus Variablenzeile", "VARE", "V"},
                            });
    Listenergebnis e;
    Testskript s;
    GliederungAuswerten(e, 2024, 1, 12, u"Test's"_qs, *g);
    EXPECT_EQ(Überschriften(e), (QStringList{u"Text"_qs, u"Variablenzuweisung"_qs, u"KontoNr"_qs, u"KontoBezeichnung"_qs,
                                             u"Jahreswert"_qs, u"Vorjahreswert"_qs, u"Variablenzeile"_qs}));
    const QString ja = Variant(true).toString(), nein = Variant(false).toString();
    // The variable line comes first despite its number 00009. In a list, an entry without an
    // account still gives a row with empty account columns, so "4210, ,4930,9999" yields four
    // rows; the heading and both unusable conditions yield none. Ergebnis is (1400 + 300) - (500 +
    // 100) = 1100, and 600 - 300 = 300 for the previous year.
    EXPECT_EQ(Zeilen(e.Auswertungsdaten),
              (QStringList{u"Variablenzeile 00009:Zwischensumme|vare|8300|Erlöse 7 %|300|0|"_qs + ja,
                           u"Variablenzeile 00009:Zwischensumme|vare|8400|Erlöse 19 %|1400|600|"_qs + ja,
                           u"Erlöse|ERLÖS|8400|Erlöse 19 %|1400|600|"_qs + nein, u"Erlöse|ERLÖS|||||"_qs + nein,
                           u"Erlöse|ERLÖS|8300|Erlöse 7 %|300|0|"_qs + nein, u"Kosten|AUFWAND|4210|Miete|500|300|"_qs + nein,
                           u"Kosten|AUFWAND|||||"_qs + nein, u"Kosten|AUFWAND|4930|Bürobedarf|100|0|"_qs + nein,
                           u"Kosten|AUFWAND|||||"_qs + nein, u"Ergebnis||VAR|ERLÖS - AUFWAND|1100|300|"_qs + nein,
                           u"Aus Variablenzeile||VAR|VARE|1700|600|"_qs + nein}));
    EXPECT_EQ(e.Auswertungsdaten.DefaultColumnType(6), Arraytyp::Boolean);
}

TEST_F(Gliederungen, OutlineTabNumbersIndentsSuppressesAndBreaksDown)
{
    // The levels run 1, 2, 2, 3, 3, 1, 2. The last line returns to level 2 under a new level 1 and
    // must therefore start counting again.
    Schreiben(u"Nummern"_qs, {
                                 {"00001", "a", "", "K", "", false, true, 1, true}, {"00002", "b", "", "K", "", false, true, 2, true},
                                 {"00003", "c", "", "K", "", false, true, 2, true}, {"00004", "d", "", "K", "", false, true, 3, true},
                                 {"00005", "e", "", "K", "", false, true, 3, true}, {"00006", "f", "", "K", "", false, true, 1, true},
                                 {"00007", "g", "", "K", "", false, true, 2, true},
                             });
    // Folge 0 numbers the levels A, I, 1 and folge 1 numbers them 1, A, I.
    for (const auto& [folge, nummern] : {std::pair{int16_t(0), QStringList{u"   A. a"_qs, u"      I. b"_qs, u"      II. c"_qs,
                                                                           u"         1. d"_qs, u"         2. e"_qs, u"   B. f"_qs,
                                                                           u"      I. g"_qs}},
                                         std::pair{int16_t(1), QStringList{u"   1. a"_qs, u"      A. b"_qs, u"      B. c"_qs,
                                                                           u"         I. d"_qs, u"         II. e"_qs, u"   2. f"_qs,
                                                                           u"      A. g"_qs}}}) {
        Listenergebnis e;
        Testskript s;
        // After folge come the indent per level, the flags for the previous year and the
        // calculated column, and the outline kind. An indent of 3 puts level 2 behind six spaces.
        GliederungAnzeigeBerechnen({u"Nummern"_qs, g.get(), 2024, 1, 12, folge, 3, true, true, true}, e);
        EXPECT_EQ(Spalte(e, 1), nummern) << folge;
        // The text column takes up the width of hidden columns: 0.46 with both value columns
        // shown, 0.68 without the calculated one, 0.80 without either.
        EXPECT_EQ(e.Spalten[1].Breite, 0.46);
        EXPECT_EQ(e.Spalten[5].Breite, 0.01);
        EXPECT_TRUE(e.Spalten[4].Visible);
    }

    // One line for each display rule: a breakdown by account with a calculated column, a line with
    // only a previous-year value, a line without any value, an empty level 0 line and a variable
    // line.
    Schreiben(u"Werte"_qs, {
                               {"00001", "Erlöse", "81,86", "K", "ERLÖS", false, true, 1, false, false, true, "ERLÖS_AJ - ERLÖS_VJ"},
                               {"00002", "Nur Vorjahr", "4210", "N", "", true, true, 1, false, true},
                               {"00003", "Null", "9000", "N", "", false, true, 1, false, true},
                               {"00004", "", "", "K", "", false, true, 0},
                               {"00005", "Variable", "8400", "N", "X", false, false},
                           });
    // Removes the 2024 costs of 4210 and leaves the 300 of 2023, so that "Nur Vorjahr" really has
    // nothing in the evaluated year.
    db().Execute(u"UPDATE Kontenwerte SET Monat02Soll = 0 WHERE KontoNr = '4210' AND Buchungsjahr = 2024"_qs, dao::dbFailOnError);
    Listenergebnis e;
    Testskript s;
    GliederungAnzeigeBerechnen({u"Werte"_qs, g.get(), 2024, 1, 12, 1, 2, false, false, true}, e);
    // The calculated column is 1700 - 600 = 1100. The broken-down accounts are rows of level 4,
    // indented by 4 * 2 = 8 spaces, and stay in the order of the Kennziffern 81, 86. The empty
    // text becomes a non-breaking space, and the line is kept although it has no value.
    EXPECT_EQ(Zeilen(e.Auswertungsdaten), (QStringList{u"1|  Erlöse|1700|600|1100|"_qs, u"4|        8400 Erlöse 19 %|1400|600||"_qs,
                                                       u"4|        8300 Erlöse 7 %|300|0||"_qs, u"0|\u00a0|0|0||"_qs}));
    EXPECT_EQ(e.Spalten[1].Breite, 0.80);
    EXPECT_FALSE(e.Spalten[3].Visible);
    EXPECT_FALSE(e.Spalten[4].Visible);
    // With the previous year shown, the line with only a previous-year value appears.
    GliederungAnzeigeBerechnen({u"Werte"_qs, g.get(), 2024, 1, 12, 1, 2, true, false, true}, e);
    // Index 3 lies just after Erlöse and its two accounts. The line "Null" stays away, having no
    // value in either year.
    EXPECT_EQ(Spalte(e, 1).mid(3, 1), QStringList{u"  Nur Vorjahr"_qs});
    EXPECT_EQ(e.Spalten[1].Breite, 0.68);
}

// A GuV and a Bilanz outline may carry the same name: each kind evaluates its own lines only, on
// the outline page and in its account proof.
TEST_F(Gliederungen, AGuVAndABilanzOutlineOfOneNameStayApart)
{
    // Both rows share name and SortierNr, so just Gliederungsart can tell them apart; a query that
    // left it out would return both accounts.
    Schreiben(u"Gleich"_qs, {{"00001", "Erlöse", "8400", "N"}}, true);
    Schreiben(u"Gleich"_qs, {{"00001", "Bank", "1200", "N"}}, false);
    Testskript s;
    for (const bool guv : {true, false}) {
        SCOPED_TRACE(guv);
        Listenergebnis e;
        GliederungAnzeigeBerechnen({u"Gleich"_qs, g.get(), 2024, 1, 12, 1, 2, false, false, guv}, e);
        EXPECT_EQ(Spalte(e, 1).join(u'|'), guv ? u"  Erlöse"_qs : u"  Bank"_qs);
        Listenergebnis nachweis;
        GliederungAuswerten(nachweis, 2024, 1, 12, u"Gleich"_qs, *g, guv);
        EXPECT_EQ(Spalte(nachweis, 2).join(u'|'), guv ? u"8400"_qs : u"1200"_qs);
    }
}

}  // namespace

namespace {

TEST_F(Gliederungen, EuerAndCategoryProofsShowEachAccountsOwnBalance)
{
    // Rows 1 to 3, columns 0 to 7. Column 1 holds the text, 4 and 5 the kind of each value column,
    // 6 and 7 their accounts, joined by "|" and each led by its sign.
    ArrayObjekt eür(1, 3, 0, 7);
    const struct {
        const char* text;
        int art1, art2;
        const char* konten1;
        const char* konten2;
    } zeilen[] = {{"Einnahmen", 2, 0, "+8400|-8300", "+4210"}, {"Ausgaben", 1, 1, "", "+4210|+9999|-4930"}, {"Bank", 1, 0, "+1200", ""}};
    for (int r = 1; r <= 3; ++r) {
        eür.SetValue(r, 1, Variant(u(zeilen[r - 1].text)));
        eür.SetValue(r, 4, Variant(int16_t(zeilen[r - 1].art1)));
        // A kind of 0 is passed as an empty Variant, which leaves the second value column out: the
        // "+4210" of Einnahmen does not turn up in the result.
        eür.SetValue(r, 5, zeilen[r - 1].art2 ? Variant(int16_t(zeilen[r - 1].art2)) : Variant());
        eür.SetValue(r, 6, Variant(u(zeilen[r - 1].konten1)));
        eür.SetValue(r, 7, Variant(u(zeilen[r - 1].konten2)));
    }
    Listenergebnis e;
    Testskript s;
    GliederungKontenAnzeigen(eür, e, 2024, 1);
    EXPECT_EQ(Überschriften(e), (QStringList{u"Text"_qs, u"PlusMinus"_qs, u"KontoNr"_qs, u"KontoBezeichnung"_qs, u"WertSpalte1"_qs,
                                             u"WertSpalte2"_qs}));
    // The sign goes into its own column and does not change the amount: "-8300" shows 300. Kind 2
    // shows H balances as positive, kind 1 S balances. The unknown account 9999 gives no row here,
    // unlike in the outline's account proof.
    EXPECT_EQ(Zeilen(e.Auswertungsdaten),
              (QStringList{u"Einnahmen|+|8400|Erlöse 19 %|1400|"_qs, u"Einnahmen|-|8300|Erlöse 7 %|300|"_qs,
                           u"Ausgaben|+|4210|Miete||500"_qs, u"Ausgaben|-|4930|Bürobedarf||100"_qs, u"Bank|+|1200|Bank|1214|"_qs}));
    // From month 0 the opening balance counts.
    GliederungKontenAnzeigen(eür, e, 2024, 0);
    // 6214 is the 1214 from above plus an opening balance of 5000.
    EXPECT_EQ(Zeilen(e.Auswertungsdaten).last(), u"Bank|+|1200|Bank|6214|"_qs);

    KategorienTabellenPruefen();
    // "ge" is written in lower case on purpose; the result shows "GE".
    for (const auto& [text, art] : {std::pair{"Erlöse", "ge"}, std::pair{"Kosten", "GA"}})
        testutil::ZeileEinfügen(db(), u"KategorienDefinition"_qs, {{u"Text"_qs, Variant(u(text))}, {u"Art"_qs, Variant(u(art))}});
    dao::RecordsetPtr rs = db().OpenRecordset(u"SELECT LfdNr, Text, Art FROM KategorienDefinition ORDER BY LfdNr"_qs);
    ArrayObjekt kategorien(1, 2, 0, 4);
    // The array has exactly two rows, one for each category inserted above. The record's fields
    // LfdNr, Text and Art go to columns 4, 0 and 3.
    for (int r = 1; !rs->Eof(); rs->MoveNext(), ++r) {
        kategorien.SetValue(r, 0, rs->Value(1));
        kategorien.SetValue(r, 3, rs->Value(2));
        kategorien.SetValue(r, 4, rs->Value(0));
    }
    const Variant erlöse = kategorien.Value(1, 4), kosten = kategorien.Value(2, 4);
    // The accounts are inserted in descending order, so the ascending order in the result cannot
    // come from the table.
    for (const auto& [k, konto] : {std::pair{erlöse, "8400"}, std::pair{erlöse, "8300"}, std::pair{kosten, "4930"}, std::pair{kosten, "4210"}})
        testutil::ZeileEinfügen(db(), u"KategorienKontoNr"_qs, {{u"KategorieNr"_qs, k}, {u"KontoNr"_qs, Variant(u(konto))}});
    // The last argument picks a category by its number; -1 means all of them, and so does a number
    // that no category has, such as 9999 below.
    KategorienAuswerten(kategorien, e, 2024, 1, 12, -1);
    const QStringList alle{u"Erlöse|8300|Erlöse 7 %|300|0|GE"_qs, u"Erlöse|8400|Erlöse 19 %|1400|600|GE"_qs,
                           u"Kosten|4210|Miete|500|300|GA"_qs, u"Kosten|4930|Bürobedarf|100|0|GA"_qs};
    EXPECT_EQ(Zeilen(e.Auswertungsdaten), alle);
    KategorienAuswerten(kategorien, e, 2024, 1, 12, int32_t(kosten.toLong()));
    EXPECT_EQ(Zeilen(e.Auswertungsdaten), alle.mid(2));
    KategorienAuswerten(kategorien, e, 2024, 1, 12, 9999);
    EXPECT_EQ(Zeilen(e.Auswertungsdaten), alle);
}

}  // namespace

namespace {

TEST_F(Gliederungen, RenumberingOrdersVariableLinesFirstAndClosesGaps)
{
    // The numbers sort as text: "00003" < "000031" < "7", whereas by value 7 would come before 31.
    // The two lines numbered 00003 keep the order in which they were written.
    Schreiben(u"Folge"_qs, {{"7", "Text sieben"}, {"000031", "Eingefügt"}, {"00003", "Drei"}, {"00003", "Auch drei"},
                            {"00009", "Variable", "", "K", "", false, false}});
    Schreiben(u"Folge"_qs, {{"00001", "Bilanzzeile"}}, false);
    Testskript s;
    ASSERT_TRUE(GliederungNeuNummerieren(*g, u"Folge"_qs, true));
    dao::RecordsetPtr rs = g->OpenRecordset(u"SELECT SortierNr, Text FROM Gliederungstexte WHERE Name = 'Folge' AND Gliederungsart"
                                            " ORDER BY SortierNr"_qs);
    QStringList folge;
    for (; !rs->Eof(); rs->MoveNext())
        folge << rs->Value(0).toString() + u' ' + rs->Value(1).toString();
    // Without the rule for variable lines, "Variable" with its 00009 would stand between
    // "Eingefügt" and "Text sieben".
    EXPECT_EQ(folge, (QStringList{u"00001 Variable"_qs, u"00002 Drei"_qs, u"00003 Auch drei"_qs, u"00004 Eingefügt"_qs,
                                  u"00005 Text sieben"_qs}));
    // The Bilanz outline of the same name keeps its number.
    EXPECT_EQ(g->OpenRecordset(u"SELECT SortierNr FROM Gliederungstexte WHERE Name = 'Folge' AND NOT Gliederungsart"_qs)->Value(0).toString(),
              u"00001"_qs);
    // A line that cannot be written: the message, and every line keeps its number.
    {
        // Gives both lines numbers that a renumbering would change, 7 to 00005 and 00099 to 00001,
        // so an unchanged number proves that nothing was kept.
        g->Execute(u"UPDATE Gliederungstexte SET SortierNr = '7' WHERE Text = 'Text sieben'"_qs, dao::dbFailOnError);
        g->Execute(u"UPDATE Gliederungstexte SET SortierNr = '00099' WHERE Text = 'Variable'"_qs, dao::dbFailOnError);
        // Blocks changes to this one line until the end of the block. "Variable" comes first in
        // the new order and is not blocked itself, so its 00099 shows that the failure of one line
        // holds for the others too.
        testutil::Schreibsperre sperre(*g, u"Gliederungstexte"_qs, testutil::Ändern, u"NEW.Text = 'Text sieben'"_qs);
        // Without an active block the renumbering would succeed and the checks below would test
        // nothing.
        ASSERT_TRUE(sperre.aktiv());
        Testskript fehler({vbOK});
        EXPECT_FALSE(GliederungNeuNummerieren(*g, u"Folge"_qs, true));
        ASSERT_EQ(fehler.texte().size(), 1);
        EXPECT_TRUE(fehler.texte()[0].startsWith(u"Fehler beim Nummerieren der Gliederungszeilen!\r\rNr: "_qs));
    }
    // "Text sieben" sorts before "Variable", so its 7 is read first.
    rs = g->OpenRecordset(u"SELECT SortierNr FROM Gliederungstexte WHERE Text IN ('Variable', 'Text sieben') ORDER BY Text"_qs);
    EXPECT_EQ(rs->Value(0).toString(), u"7"_qs);
    rs->MoveNext();
    EXPECT_EQ(rs->Value(0).toString(), u"00099"_qs);
    EXPECT_EQ(NeueSortierNr(u"00012"_qs), u"00013"_qs);
    // The carry keeps the width of five digits.
    EXPECT_EQ(NeueSortierNr(u"00019"_qs), u"00020"_qs);
    // An inserted line gets the number before it with a 1 appended: as text, 000031 sorts between
    // 00003 and 00004, so no other line has to change.
    EXPECT_EQ(EingefügteSortierNr(u"00003"_qs), u"000031"_qs);
}

}  // namespace
