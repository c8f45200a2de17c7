// The BWA along an outline on the evaluation client (books in Auswertungsmandant.h). Worked out
// by hand for 2024: revenue 8400 H 1000 Jan, 200 Mar, 200 Dec; 8300 H 300 Mar; expense 4210 S 500
// Feb, 4930 S 100 Jul; 2023: 8400 H 500 Jan, 100 Mar; 4210 S 300 Jun. Cost centre 10 in 2024:
// 1000 H (Jan), split line 200 H (Mar), 100 S (Jul); cost centre 20: 500 S, split line 100 H, 200 H.
#include "GliederungTestHilfe.h"
#include "core/Kalender.h"
#include "posting/Kontenabfragen.h"
#include "reports/outlines/Kontennachweis.h"

namespace {

using BWA = GliederungUmgebung;

// BWAFormelBerechnen is checked through its decimal text, so rounding to four places counts as
// part of the result. ÄnderungProzent is checked both for its sign and for the case where there is
// nothing to report.
TEST(BWARegeln, FormulasReplaceWholeNamesAndComputeOrGiveZero)
{
    // The variable names are given in capitals while the formulas use mixed case, so matching has
    // to ignore case, umlauts included. KOSTEN is also the tail of GESAMTKOSTEN: replacing parts
    // of names would put 100 into the second formula instead of giving 500. Subtracting the
    // negative cost in the first case must give 1000 - (-200) = 1200, and 0,5 uses the decimal
    // comma. A zero divisor, an unknown name and an empty formula each give 0 instead of an error.
    const struct {
        const char* formel;
        std::vector<std::pair<QString, Currency>> variablen;
        const char* ergebnis;
    } fälle[] = {
        {"Umsatz-Kosten", {{u"UMSATZ"_qs, Euro(1000)}, {u"KOSTEN"_qs, Euro(-200)}}, "1200"},
        {"Gesamtkosten", {{u"KOSTEN"_qs, Euro(100)}, {u"GESAMTKOSTEN"_qs, Euro(500)}}, "500"},
        {"umsatz*0,5", {{u"UMSATZ"_qs, Euro(1000)}}, "500"},
        {"(Umsatz - Kosten) / 3", {{u"UMSATZ"_qs, Euro(1000)}, {u"KOSTEN"_qs, Euro(0)}}, "333.3333"},
        {"Umsatz/Kosten", {{u"UMSATZ"_qs, Euro(1000)}, {u"KOSTEN"_qs, Euro(0)}}, "0"},
        {"Umsatz+Unbekannt", {{u"UMSATZ"_qs, Euro(1000)}}, "0"},
        {"SonstigeErträge-Umsatz", {{u"UMSATZ"_qs, Euro(1)}, {u"SONSTIGEERTRÄGE"_qs, Euro(3)}}, "2"},
        {"", {{u"UMSATZ"_qs, Euro(1)}}, "0"},
    };
    for (const auto& f : fälle)
        EXPECT_EQ(BWAFormelBerechnen(u(f.formel), f.variablen).toPlainString(), u(f.ergebnis)) << f.formel;

    // The change is (a - b) divided by the absolute value of b, as a fraction and not as a number
    // of percent: 1200 against 1000 gives 0.2. The absolute value keeps the sign right for
    // negative bases, so -100 against -200 is an improvement of 0.5. With a base of 0 the result
    // is 1 or -1 by the sign of a.
    const struct {
        double a, b;
        const char* prozent;
    } änderungen[] = {{500, 0, "1"}, {-300, 0, "-1"}, {0, 500, "-1"}, {-100, -200, "0.5"}, {0, 0, ""}, {1200, 1000, "0.2"}};
    for (const auto& ä : änderungen) {
        const Variant v = ÄnderungProzent(Euro(ä.a), Euro(ä.b));
        // Two zeros give an empty Variant and not 0, so the empty case is turned into an empty
        // string before the comparison.
        EXPECT_EQ(v.isNullOrEmpty() ? QString() : v.toCurrency().toPlainString(), u(ä.prozent)) << ä.a << " " << ä.b;
    }
}

TEST_F(BWA, DefaultOutlineHas36LinesWithoutAccountsAndCostCentreColumns)
{
    // The array starts with other bounds than the default outline needs, and one cell is filled
    // beforehand. The call has to re-dimension it to rows 1 to 36 and columns up to 8, and to drop
    // the 99, which the loop would otherwise find as LfdNr of row 3.
    ArrayObjekt a(0, 50, 0, 11);
    a.SetValue(3, BWASpalte::LfdNr, Variant(int32_t(99)));
    StandardBWAAnlegen(a, u"Meine"_qs);
    ASSERT_EQ(a.LowerBound(1), 1);
    ASSERT_EQ(a.UpperBound(1), 36);
    EXPECT_EQ(a.UpperBound(2), 8);
    for (int r = 1; r <= 36; ++r) {
        EXPECT_EQ(a.Value(r, BWASpalte::Zeile).toLong(), r);
        EXPECT_TRUE(a.Value(r, BWASpalte::LfdNr).isNullOrEmpty());
        EXPECT_TRUE(a.Value(r, BWASpalte::NullUnterdrückung).isNullOrEmpty());
        EXPECT_EQ(a.Value(r, BWASpalte::KontoSelektion).toString(), QString());
        EXPECT_EQ(a.Value(r, BWASpalte::Gliederungsname).toString(), u"Meine"_qs);
    }
    EXPECT_EQ(a.Value(8, BWASpalte::Zeilentext).toString(), u"Sonstige betrieblichen Erträge"_qs);
    EXPECT_EQ(a.Value(8, BWASpalte::Variablen).toString(), u"SonstigeErträge"_qs);
    EXPECT_EQ(a.Value(24, BWASpalte::Variablen).toString(), u"Umsatz+SonstigeErträge-Materialaufwand-Gesamtkosten"_qs);
    EXPECT_EQ(a.Value(36, BWASpalte::Zeilenart).toString(), u"P"_qs);
    EXPECT_EQ(a.Value(36, BWASpalte::Variablen).toString(),
              u"Gesamtleistung,Umsatz;Gesamtkosten,Gesamtkosten;Betriebsergebnis,Umsatz+SonstigeErträge-Materialaufwand-Gesamtkosten;"
              "Ergebnis,Umsatz+SonstigeErträge-Materialaufwand-Gesamtkosten-NeutralerAufwand+NeutralerErtrag"_qs);
}

// The line kinds, zero suppression, variables and formulas in the year comparison of 2022 to 2024.
TEST_F(BWA, YearComparisonEvaluatesTheLinesInTheirOrder)
{
    // Order matters here. Vorab stands before the first account line and stays blank although its
    // formula is a plain constant; NurLeer comes after one and shows 0. The blank after the comma
    // in "4210, 4930" must not lose the second account.
    const ArrayObjekt zeilen = Zeilen({
        {"Vorab", "V", "", "100"},
        {"Leer", "K", "9000", "Leer", "H", "", true},
        {"NurLeer", "V", "", "leer"},
        {"Erlöse", "K", "8400,8300", "Umsatz", "H"},
        {"Kosten", "K", "4210, 4930", "Kosten", "S"},
        {"Definition", "P", "", "A,Umsatz"},
        {"Ergebnis", "V", "", "Umsatz-Kosten"},
        {"Überschrift", "Ü"},
        {"Frei", ""},
    });
    Listenergebnis e;
    BWAJahresvergleichBerechnen(zeilen, e, 2024, 3);
    // Seven of the nine lines remain: the zero line with suppression and the percent definition
    // drop out. Revenue for 2024 is 1000 + 200 + 200 + 300 = 1700, costs are 500 + 100 = 600, and
    // the formula line works year by year, so 2023 gives 600 - 300 = 300. Costs appear positive
    // because their line counts the S side.
    EXPECT_EQ(Zeilen(e.Auswertungsdaten), (QStringList{u"Vorab||||V"_qs, u"NurLeer|0|0|0|V"_qs, u"Erlöse|0|600|1700|K"_qs,
                                                       u"Kosten|0|300|600|K"_qs, u"Ergebnis|0|300|1100|V"_qs, u"Überschrift||||Ü"_qs,
                                                       u"Frei||||"_qs}));
    EXPECT_EQ(e.GridCaption, u"BWA Jahresvergleich 2022 - 2024"_qs);
    EXPECT_EQ(Überschriften(e), (QStringList{u"Text"_qs, u"Jahr 2022"_qs, u"Jahr 2023"_qs, u"Jahr 2024"_qs, u"Zeilenart"_qs}));
    EXPECT_EQ(e.Spalten[3].DataField, u"JahreswertVergleichsjahr3"_qs);
    EXPECT_FALSE(e.Spalten[4].Visible);
    EXPECT_EQ(e.HeadLines, 1);
    // The suppressed line keeps its place in the list of account lines.
    EXPECT_EQ(Zeilen(e.BWAZeilenliste).join(u'/').count(u"Leer"_qs), 1);
    EXPECT_EQ(e.BWAZeilenliste.Count(1), 3);
    // This list counts its rows from 0, unlike Auswertungsdaten, which starts at 1. The 2 is the
    // place of the line in the outline, not in the printed result.
    EXPECT_EQ(e.BWAZeilenliste.Value(0, 0).toLong(), 2);
    EXPECT_EQ(e.BWAZeilenliste.Value(0, 1).toString(), u"Leer"_qs);
}

TEST_F(BWA, InheritedCostCentresStartAtTheFirstFlaggedSelectionAndNeverChange)
{
    // The last flag marks a line for inheritance. A has the flag but no cost centre, so it yields
    // nothing and starts nothing; B sets cost centre 10 with 1000 + 200 - 100 = 1100. C names cost
    // centre 20 but still shows 1100, and D shows the same without any selection of its own. F
    // uses the other flag, which restricts its account to the cost centre instead of adding both;
    // the 100 S drops out there because it is not on 8400.
    const ArrayObjekt zeilen = Zeilen({
        {"A", "K", "", "", "H", "", false, false, true},
        {"B", "K", "", "", "H", "10", false, false, true},
        {"C", "K", "", "", "H", "20", false, false, true},
        {"D", "K", "", "", "H"},
        {"E", "K", "8300", "", "H"},
        {"F", "K", "8400", "", "H", "", false, true},
    });
    Listenergebnis e;
    BWAMonatBerechnen(zeilen, e, 2024);
    QStringList jahr;
    for (int r = 1; r <= e.Auswertungsdaten.UpperBound(1); ++r)
        jahr << Text(e.Auswertungsdaten, r, 0) + u'=' + Text(e.Auswertungsdaten, r, 13);
    // E: its account (300) plus the inherited cost centre (1100); F: cost centre 10 on 8400 (1000 + 200).
    EXPECT_EQ(jahr, (QStringList{u"A="_qs, u"B=1100"_qs, u"C=1100"_qs, u"D=1100"_qs, u"E=1400"_qs, u"F=1200"_qs}));
}

TEST_F(BWA, MonthlyDevelopmentSumsTheMonthlyResultsOfFormulas)
{
    // Quadrat is deliberately not linear, so that the two ways of getting a year figure differ.
    // Früh refers to a variable that is only defined by the line after it.
    const ArrayObjekt zeilen = Zeilen({
        {"Früh", "V", "", "Umsatz"},
        {"Erlöse", "K", "8400,8300", "Umsatz", "H"},
        {"Quadrat", "V", "", "Umsatz*Umsatz/1000"},
        {"Definition", "P", "", "A,Umsatz"},
    });
    Listenergebnis e;
    BWAMonatBerechnen(zeilen, e, 2024);
    const ArrayObjekt& a = e.Auswertungsdaten;
    ASSERT_EQ(a.Count(1), 3);
    // Before the first account line the months stay blank, but the year column, being a sum, shows
    // 0.
    EXPECT_EQ(Werte(a, 1, 1, 14), u"||||||||||||0|V"_qs);
    EXPECT_EQ(Werte(a, 2, 1, 13), u"1000|0|500|0|0|0|0|0|0|0|0|200|1700"_qs);
    // The year column adds the monthly results: 1000 + 250 + 40 = 1290. Applying the formula to
    // the year total would give 1700 * 1700 / 1000 = 2890 instead.
    EXPECT_EQ(Werte(a, 3, 1, 13), u"1000|0|250|0|0|0|0|0|0|0|0|40|1290"_qs);
    EXPECT_EQ(e.Spalten[1].Caption, u"Januar\r\n2024"_qs);
    EXPECT_EQ(e.Spalten[1].DataField, u"Monatswert01AktuellesJahr"_qs);
    EXPECT_EQ(e.Spalten[13].Caption, u"Jahr\r\n2024"_qs);
    EXPECT_EQ(e.Spalten[13].DataField, u"SummeAktuellesJahr"_qs);
    EXPECT_EQ(e.Spalten[13].BackColor, Listenfarbe::Gelb);
    EXPECT_FALSE(e.Spalten[14].Visible);
    EXPECT_EQ(e.HeadLines, 2);
    EXPECT_EQ(e.Spalten[1].NumberFormat, OffenerMandant().Zahlenformate[2]);
}

TEST_F(BWA, StandardLayoutsOfMonthThree)
{
    // One outline serves all three layouts. The percent line is only used in the share layout and
    // never appears as a row itself. The same result object is passed to each call, so each one
    // must replace the rows and columns of the call before.
    const std::vector<BWATestzeile> zeilen = {
        {"Erlöse", "K", "8400,8300", "Umsatz", "H"},
        {"Kosten", "K", "4210,4930", "Kosten", "S"},
        {"Prozente", "P", "", "Anteil Umsatz,Umsatz;Kosten,Kosten"},
        {"Ergebnis", "V", "", "Umsatz-Kosten"},
    };
    // Comparison with the previous year.
    Listenergebnis e;
    BWAStandardBerechnen(Zeilen(zeilen), e, false, 2024, 3, false, false);
    // Columns 1 to 4 hold March, 5 to 8 January to March: current year, previous year, difference,
    // relative change. Revenue in March is 200 + 300 = 500 against 100, so the change is 400 / 100
    // = 4. Costs are 0 in both Marches, which leaves the change blank. The change of the result
    // line comes from its own values, 400 / 600 = 0.6667, and not from the formula.
    EXPECT_EQ(Zeilen(e.Auswertungsdaten), (QStringList{u"Erlöse|500|100|400|4|1500|600|900|1.5|K"_qs,
                                                       u"Kosten|0|0|0||500|0|500|1|K"_qs,
                                                       u"Ergebnis|500|100|400|4|1000|600|400|0.6667|V"_qs}));
    EXPECT_EQ(e.Spalten[1].Caption, u"März\r\n2024"_qs);
    EXPECT_EQ(e.Spalten[2].Caption, u"März\r\n2023"_qs);
    EXPECT_EQ(e.Spalten[5].Caption, u"Jan - Mär\r\n2024"_qs);
    EXPECT_EQ(e.Spalten[6].Caption, u"Jan - Mär\r\n2023"_qs);
    EXPECT_EQ(e.Spalten[4].DataField, u"DifferenzMonatswertMitVorJahrProzent"_qs);
    EXPECT_EQ(e.Spalten[4].NumberFormat, u"+####0.00%;-####0.00%; ; "_qs);

    // Quarters at month 3: quarter 1 only.
    BWAStandardBerechnen(Zeilen(zeilen), e, false, 2024, 3, true, false);
    // Each quarter takes four columns, the sum of the quarters the last four before the line kind.
    // Quarters after the reporting month stay 0, even though 8400 has 200 in December.
    EXPECT_EQ(Werte(e.Auswertungsdaten, 1, 1, 21), u"1500|600|900|1.5|0|0|0||0|0|0||0|0|0||1500|600|900|1.5|K"_qs);
    EXPECT_EQ(e.Spalten[17].Caption, u"Quartal 1 - 1\r\n2024"_qs);
    EXPECT_EQ(e.Spalten[20].DataField, u"DifferenzQuartalssummenMitVorJahrProzent"_qs);

    // Percent shares of the defined columns; the two empty definitions hide their columns.
    BWAStandardBerechnen(Zeilen(zeilen), e, true, 2024, 3, false, false);
    // Columns 2 to 5 are shares of the month value, 7 to 10 shares of the cumulated one. For the
    // year to date the result line gives 1000 / 1500 = 0.6667 of revenue and 1000 / 500 = 2 of
    // costs. March has no costs, so the share of costs is blank there.
    EXPECT_EQ(Zeilen(e.Auswertungsdaten), (QStringList{u"Erlöse|500|1||||1500|1|3|||K"_qs, u"Kosten|0|||||500|0.3333|1|||K"_qs,
                                                       u"Ergebnis|500|1||||1000|0.6667|2|||V"_qs}));
    EXPECT_EQ(e.Spalten[2].Caption, u"Anteil % von\r\nAnteil Umsatz"_qs);
    EXPECT_EQ(e.Spalten[8].Caption, u"Anteil % von\r\nKosten"_qs);
    for (int c : {4, 5, 9, 10})
        EXPECT_FALSE(e.Spalten[size_t(c)].Visible) << c;
    // Column 3 is blank in each row but stays visible: hiding depends on the missing definition,
    // not on missing values.
    EXPECT_TRUE(e.Spalten[3].Visible);
}

TEST_F(BWA, PlanAgainstActual)
{
    // The returned numbers tie plan figures to a line of the stored outline. The second line reads
    // the same accounts but gets no plan record, so its plan side must come out as 0.
    const std::vector<int32_t> nr = BWAGliederungSchreiben(u"Plan"_qs, {{"Erlöse", "K", "8400,8300", "Umsatz", "H"},
                                                                        {"Ohne Plan", "K", "8400,8300", "", "H"}});
    ASSERT_EQ(nr.size(), 2u);
    // PlanzahlMonat02 is left out on purpose, so the sum over January to March has to pass over a
    // month without a figure.
    testutil::ZeileEinfügen(db(), u"PlanzahlenBWAGliederung"_qs,
                            {{u"BWAGliederungstexteLfdNr"_qs, Variant(nr[0])}, {u"Jahr"_qs, Variant(int16_t(2024))},
                             {u"PlanzahlMonat01"_qs, Variant(Euro(400))}, {u"PlanzahlMonat03"_qs, Variant(Euro(600))}});
    Listenergebnis e;
    Testskript s;
    ASSERT_TRUE(BWAAuswerten(false, u"Plan"_qs, e, 2024, 3, false, false, false, false, true, 0));
    // The difference is plan minus actual, measured against the actual value: March gives (600 -
    // 500) / 500 = 0.2, the year to date (1000 - 1500) / 1500 = -0.3333. Without a plan record the
    // change is -1.
    EXPECT_EQ(Zeilen(e.Auswertungsdaten),
              (QStringList{u"Erlöse|600|500|100|0.2|1000|1500|-500|-0.3333|K"_qs, u"Ohne Plan|0|500|-500|-1|0|1500|-1500|-1|K"_qs}));
    EXPECT_EQ(e.Spalten[1].Caption, u"März\r\n2024 (Soll)"_qs);
    EXPECT_EQ(e.Spalten[6].DataField, u"JahreswertAktuellesJahrIst"_qs);

    // The plan sum itself: a month without a figure adds nothing; an unknown line or year gives 0.
    dao::RecordsetPtr t = db().OpenRecordset(u"PlanzahlenBWAGliederung"_qs, dao::RecordsetTyp::Table);
    // The caller chooses the index before handing the recordset over; the calls below then share
    // this one open table.
    t->SetIndex(u"PlanzahlenJahr"_qs);
    EXPECT_EQ(PlanzahlSummeErmitteln(t.get(), 1, 3, 2024, nr[0]), Euro(1000));
    EXPECT_EQ(PlanzahlSummeErmitteln(t.get(), 2, 2, 2024, nr[0]), Currency());
    EXPECT_EQ(PlanzahlSummeErmitteln(t.get(), 1, 3, 2023, nr[0]), Currency());
    // A first month after the last one is an empty range and gives 0, as does a null recordset in
    // the next check.
    EXPECT_EQ(PlanzahlSummeErmitteln(t.get(), 3, 1, 2024, nr[0]), Currency());
    EXPECT_EQ(PlanzahlSummeErmitteln(nullptr, 1, 3, 2024, nr[0]), Currency());
}

TEST_F(BWA, DispatchReadsTheNamedOutlineOrTheDefault)
{
    // A name with an apostrophe is read like any other.
    BWAGliederungSchreiben(u"Müller's BWA"_qs, {{"Erlöse", "K", "8400", "Umsatz", "H"}, {"Ergebnis", "V", "", "Umsatz"}});
    Listenergebnis e;
    {
        Testskript s;
        ASSERT_TRUE(BWAAuswerten(false, u"Müller's BWA"_qs, e, 2024, 12, false, false, false, true, false, 0));
    }
    EXPECT_EQ(Zeilen(e.Auswertungsdaten).size(), 2);
    // 8400 alone gives 1000 + 200 + 200 = 1400; the 300 on 8300 are not assigned to this outline.
    // Column 13 is the year column of the monthly development.
    EXPECT_EQ(Text(e.Auswertungsdaten, 1, 13), u"1400"_qs);

    // An unknown name evaluates the default outline (35 rows: its percent line disappears).
    {
        Testskript s;
        ASSERT_TRUE(BWAAuswerten(false, u"Unbekannt"_qs, e, 2024, 12, false, false, false, false, false, 0));
    }
    EXPECT_EQ(e.Auswertungsdaten.Count(1), 35);
    // The account lines are listed here even though the default outline has no accounts assigned.
    EXPECT_EQ(e.BWAZeilenliste.Count(1), 23);

    // Editing with every other flag opens the editor alone, on the outline's lines.
    int aufrufe = 0;
    QString name;
    int zeilen = 0;
    // Installing an editor returns the one installed before. The lambda refers to local variables
    // of this test, so the old editor has to be put back before they go out of scope.
    const BWAEditor vorher = BWAEditorInstallieren([&](ArrayObjekt& z, dao::Recordset&, dao::Database&, const QString& n) {
        ++aufrufe;
        name = n;
        zeilen = z.Count(1);
    });
    // The caption serves as a marker. If any evaluation ran besides the editor, it would overwrite
    // the caption or the 35 rows left by the previous call.
    e.GridCaption = u"unverändert"_qs;
    {
        Testskript s;
        ASSERT_TRUE(BWAAuswerten(true, u"Müller's BWA"_qs, e, 2024, 3, true, true, true, true, true, 3));
    }
    BWAEditorInstallieren(vorher);
    EXPECT_EQ(aufrufe, 1);
    EXPECT_EQ(name, u"Müller's BWA"_qs);
    EXPECT_EQ(zeilen, 2);
    EXPECT_EQ(e.GridCaption, u"unverändert"_qs);
    EXPECT_EQ(e.Auswertungsdaten.Count(1), 35);
}

// The default outline with the client's revenue and expense accounts assigned: its operating
// result equals revenue minus expense of the year as one grouped statement sums them.
TEST_F(BWA, DefaultOutlineWithAccountsGivesRevenueMinusExpense)
{
    ArrayObjekt standard;
    StandardBWAAnlegen(standard, u"Standard"_qs);
    std::vector<BWATestzeile> zeilen;
    std::vector<QByteArray> texte;
    // t returns raw pointers into these byte arrays, so texte has to live as long as the lines are
    // used. Four texts for each of 36 lines make 144 entries, which fit the reserved 200 without
    // moving the vector's elements.
    texte.reserve(200);
    auto t = [&](const Variant& v) { texte.push_back(v.toString().toUtf8()); return texte.back().constData(); };
    for (int r = 1; r <= 36; ++r) {
        const QString text = standard.Value(r, BWASpalte::Zeilentext).toString();
        // The line kind is checked along with the text so that only an account line receives the
        // revenue accounts. Lines without a match get an empty selection and contribute nothing.
        const char* konten = text == u"Umsatzerlöse"_qs && standard.Value(r, BWASpalte::Zeilenart).toString() == u"K"_qs
                                 ? "8300,8400"
                                 : (text == u"Sonstige Kosten"_qs ? "4210,4930" : "");
        zeilen.push_back({t(standard.Value(r, BWASpalte::Zeilentext)), t(standard.Value(r, BWASpalte::Zeilenart)), konten,
                          t(standard.Value(r, BWASpalte::Variablen)), t(standard.Value(r, BWASpalte::Rechenart))});
    }
    BWAGliederungSchreiben(u"Standard"_qs, zeilen);
    Listenergebnis e;
    {
        Testskript s;
        ASSERT_TRUE(BWAAuswerten(false, u"Standard"_qs, e, 2024, 12, false, false, false, false, false, 0));
    }
    // This second way to the result bypasses the outline. Taking credit minus debit for both
    // account kinds makes expense negative, so adding the groups is enough: 1700 - 600 = 1100.
    dao::RecordsetPtr rs = db().OpenRecordset(
        u"SELECT Kontoart, Sum("_qs + SaldoFeldSQL(1, 12, false, u"Haben"_qs) + u") - Sum("_qs + SaldoFeldSQL(1, 12, false, u"Soll"_qs)
        + u") AS HabenMinusSoll FROM Konten INNER JOIN Kontenwerte ON Konten.KontoNr = Kontenwerte.KontoNr"
          " WHERE Buchungsjahr = 2024 AND Kontoart IN ('E', 'A') GROUP BY Kontoart"_qs);
    Currency ergebnis;
    for (; !rs->Eof(); rs->MoveNext())
        ergebnis += rs->Value(1).toCurrency();
    const int r = ZeileMit(e.Auswertungsdaten, u"Betriebsergebnis"_qs);
    ASSERT_GT(r, 0);
    // With month 12, column 5 covers January to December and is therefore comparable with the
    // full-year statement.
    EXPECT_EQ(Text(e.Auswertungsdaten, r, 5), ergebnis.toPlainString());
    // The fixed amount keeps the comparison above from passing merely because both sides are 0.
    EXPECT_EQ(ergebnis, Euro(1100));
}

// The fiscal year from April: each compared year runs from April to March.
class BWAApril : public BWA {
protected:
    // GoogleTest runs the fixture's constructor before SetUp and the test body, so both see April.
    // The base class constructor has already finished by then and cannot depend on this value.
    BWAApril() { geschäftsjahrMonat = 4; }
};

TEST_F(BWAApril, ComparedYearsRunFromAprilToMarch)
{
    Listenergebnis e;
    BWAJahresvergleichBerechnen(Zeilen({{"Kst", "K", "", "", "H", "10"}}), e, 2024, 3);
    // 2022: 500 H (20.01.2023); 2023: 1000 H (15.01.2024) and 200 H (20.03.2024); 2024: 100 S (31.07.2024).
    EXPECT_EQ(Zeilen(e.Auswertungsdaten), QStringList{u"Kst|500|1200|-100|K"_qs});
    // A fiscal year carries the number of the calendar year it starts in: 2023 puts April 2023 in
    // column 1 and January 2024 in column 10. The booking of July 2024 therefore falls outside,
    // and the year shows 1000 + 200 = 1200.
    BWAMonatBerechnen(Zeilen({{"Kst", "K", "", "", "H", "10"}}), e, 2023);
    EXPECT_EQ(e.Spalten[1].Caption, u"April\r\n2023"_qs);
    EXPECT_EQ(e.Spalten[10].Caption, u"Januar\r\n2024"_qs);
    EXPECT_EQ(Werte(e.Auswertungsdaten, 1, 10, 13), u"1000|0|200|1200"_qs);
    // The reporting period ends on the booking year's fiscal year.
    EXPECT_EQ(OffenerMandant().ZeitraumVon, Date::fromYmd(2024, 4, 1));
    EXPECT_EQ(OffenerMandant().ZeitraumBis, Date::fromYmd(2025, 3, 31));
}

}  // namespace
