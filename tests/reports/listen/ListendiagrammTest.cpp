// The chart of a computed list: value rows, positions, value choice, title and settings key of
// the twelve-month lists, the cost-centre cross table, the BWA (plain and with its outline) and the
// budget, each table compared cell by cell.
#include "../evaluation/AuswertungTestHilfe.h"
#include "core/Kalender.h"
#include "reports/listen/Listendiagramm.h"

namespace {

// The table row by row: "cell|cell|…", numbers as written by QString::number.
QStringList Tabelle(const Diagrammdaten& d)
{
    QStringList zeilen;
    for (const std::vector<Variant>& zeile : d.Werte) {
        QStringList z;
        for (const Variant& v : zeile)
            z << (v.isNullOrEmpty() ? QString() : v.isNumeric() ? QString::number(v.toDouble()) : v.toString());
        zeilen << z.join(u'|');
    }
    return zeilen;
}

class Listendiagramm : public AuswertungUmgebung {
protected:
    // An array of rows 1..R and columns 0..C whose cell (r, c) is r * 100 + c, and a grid with
    // the captions "S0", "S1", … .
    static ArrayObjekt Zahlen(int zeilen, int spalten)
    {
        ArrayObjekt a(1, zeilen, 0, spalten);
        for (int r = 1; r <= zeilen; ++r)
            for (int c = 0; c <= spalten; ++c)
                a.SetValue(r, c, Variant(double(r * 100 + c)));
        return a;
    }
    static Listengitter Gitter(int spalten)
    {
        Listengitter g;
        g.Caption = QStringLiteral("Gitter");
        for (int c = 0; c <= spalten; ++c) {
            Listenspalte s;
            s.Caption = QStringLiteral("S%1").arg(c);
            g.Spalten.push_back(s);
        }
        return g;
    }
};

TEST_F(Listendiagramm, AnnualTurnoverInPerCentOrAsThreeRows)
{
    ArrayObjekt a = Zahlen(14, 4);
    a.SetValue(3, 4, Variant(QStringLiteral("kein Wert")));
    Listenzustand z = Zustand(702);
    Listenangaben g;
    g.Auswertungsdaten = &a;
    g.Gitter = Gitter(4);
    g.Gitter.Caption = QStringLiteral("Jahresumsatz 2024");
    g.Gitter.AktuelleSpalte = 4;
    Diagrammdaten d = ListenDiagramm(z, g);
    QStringList monate;
    for (int m = 1; m <= 12; ++m)
        monate << ZeitraumText(int16_t(m), true);
    QStringList werte;
    for (int m = 1; m <= 12; ++m)
        werte << (m == 3 ? QString() : QString::number(double(float((m * 100 + 4) * 100.0))));
    EXPECT_EQ(Tabelle(d), (QStringList{u'|' + monate.join(u'|'), u("Änderung in %|") + werte.join(u'|')}));
    EXPECT_FALSE(d.MitWertAuswahlAnzeige);
    EXPECT_EQ(d.SpeicherTitelText, QStringLiteral("Jahresumsatzvergleich"));
    EXPECT_EQ(d.DruckTitel, QStringLiteral("Umsatzvergleich 2023 - 2024 in Prozent"));

    // Any other column: the first three value columns, months 1 to 12 only.
    for (const int spalte : {1, 2, 3}) {
        g.Gitter.AktuelleSpalte = spalte;
        d = ListenDiagramm(z, g);
        ASSERT_EQ(d.Zeilen(), 3);
        ASSERT_EQ(d.Spalten(), 12);
        EXPECT_EQ(d.Beschriftung(2, 0), QStringLiteral("S2"));
        EXPECT_EQ(d.Zahl(2, 12).value_or(-1), 1202);
        EXPECT_TRUE(d.MitWertAuswahlAnzeige);
        EXPECT_EQ(d.WertAuswahlTexte, QStringLiteral("Alle;S1;S2;S3"));
        EXPECT_EQ(d.SpeicherTitelText, QStringLiteral("Jahresumsatz"));
        EXPECT_EQ(d.DruckTitel, QStringLiteral("Jahresumsatz 2024"));
    }
}

TEST_F(Listendiagramm, CrossTableBySelectedRowsAndColumns)
{
    ArrayObjekt a = Zahlen(4, 5);
    Listenzustand z = Zustand(704);
    Listenangaben g;
    g.Auswertungsdaten = &a;
    g.Gitter = Gitter(5);
    g.DatumText = {QStringLiteral("01.01.2024"), QString()};
    // No selection: rows 1..4, value columns 2..4, each name once in the choice.
    Diagrammdaten d = ListenDiagramm(z, g);
    EXPECT_EQ(Tabelle(d), (QStringList{u("|100 101|200 201|300 301|400 401"), u("S2|102|202|302|402"), u("S3|103|203|303|403"),
                                       u("S4|104|204|304|404")}));
    EXPECT_EQ(d.WertAuswahlTexte, QStringLiteral("Alle;S2;S3;S4"));
    EXPECT_TRUE(d.MitWertAuswahlAnzeige);
    EXPECT_EQ(d.DruckTitel, QStringLiteral("Kostenstellen 01.01.2024 - "));
    // Three selected rows in their order; no value choice.
    g.Gitter.MarkierteZeilen = {3, 1, 4};
    d = ListenDiagramm(z, g);
    EXPECT_EQ(Tabelle(d).first(), u("|300 301|100 101|400 401"));
    EXPECT_EQ(Tabelle(d).at(1), u("S2|302|102|402"));
    EXPECT_FALSE(d.MitWertAuswahlAnzeige);
    // A column selection from column 0 or 1 counts as none.
    g.Gitter.MarkierteZeilen.clear();
    g.Gitter.AuswahlVon = 1;
    g.Gitter.AuswahlBis = 3;
    EXPECT_EQ(ListenDiagramm(z, g).Zeilen(), 3);
    EXPECT_TRUE(ListenDiagramm(z, g).MitWertAuswahlAnzeige);
    // One selected column named "Summe": the title names the whole grouping.
    g.Gitter.Spalten[5].Caption = QStringLiteral("Summe");
    g.Gitter.AuswahlVon = g.Gitter.AuswahlBis = 5;
    const struct {
        int16_t gruppe;
        const char* titel;
    } gruppen[] = {{0, " für alle Konten"}, {2, " für alle Zeiträume"}, {3, " für alle Kostenstellen"}, {4, ""}};
    for (const auto& f : gruppen) {
        g.Optionen.SSDBOptSet1[0] = f.gruppe;
        d = ListenDiagramm(z, g);
        EXPECT_EQ(d.DruckTitel, QStringLiteral("Kostenstellen 01.01.2024 - ") + u(f.titel));
        EXPECT_EQ(Tabelle(d).at(1), u("Summe|105|205|305|405"));
        EXPECT_FALSE(d.MitWertAuswahlAnzeige);
    }
    g.Gitter.Spalten[5].Caption = QStringLiteral("4711");
    g.Optionen.SSDBOptSet1[0] = 0;
    EXPECT_EQ(ListenDiagramm(z, g).DruckTitel, QStringLiteral("Kostenstellen 01.01.2024 -  für Konto: 4711"));
}

TEST_F(Listendiagramm, PlainBwaAndBudget)
{
    ArrayObjekt a = Zahlen(2, 7);
    Listenangaben g;
    g.Auswertungsdaten = &a;
    g.Gitter = Gitter(7);
    g.Optionen.Combo1[0].Text = QStringLiteral("Mär");
    g.Optionen.Combo1[1].Text = QStringLiteral("Mai");
    Listenzustand bwa = Zustand(705);
    // Neither switch: this year, last year and column 5.
    Diagrammdaten d = ListenDiagramm(bwa, g);
    EXPECT_EQ(Tabelle(d), (QStringList{u("|101 102|201 202"), u("Jahr 2024|103|203"), u("Vorjahr 2023|104|204"), u("S5|105|205")}));
    EXPECT_EQ(d.WertAuswahlTexte, QStringLiteral("Alle;Jahr 2024;Vorjahr 2023;S5"));
    EXPECT_EQ(d.DruckTitel, QStringLiteral("BWA als Wertvergleich zum Vorjahr (2024-2023 / Mär-Mai)"));
    // Percentage shares with the cursor in column 6: one unnamed row of column 6 × 100.
    g.Optionen.SSDBOptSet1[1] = 1;
    g.Gitter.AktuelleSpalte = 6;
    d = ListenDiagramm(bwa, g);
    EXPECT_EQ(Tabelle(d), (QStringList{u("|101 102|201 202"), u("|10600|20600")}));
    EXPECT_FALSE(d.MitWertAuswahlAnzeige);
    EXPECT_EQ(d.DruckTitel, u("BWA als %-Anteil am Gesamtaufwand für 2024 (Mär-Mai)"));
    g.Gitter.AktuelleSpalte = 2;
    d = ListenDiagramm(bwa, g);
    EXPECT_EQ(Tabelle(d).at(1), u("|10400|20400"));
    EXPECT_EQ(d.DruckTitel, u("BWA als %-Anteil am Gesamterlös für 2024 (Mär-Mai)"));
    g.Optionen.SSDBOptSet1[1] = 0;
    g.Gitter.AktuelleSpalte = 6;
    d = ListenDiagramm(bwa, g);
    EXPECT_EQ(Tabelle(d).at(1), u("Änderung in %|10600|20600"));
    EXPECT_EQ(d.DruckTitel, u("BWA als prozentuale Entwicklung 2023 zu 2024 (Mär-Mai)"));

    // Budget with the two-year comparison: four rows even with the cursor in column 6.
    Listenzustand budget = Zustand(709);
    g.Optionen.Check1[1] = 1;
    g.Optionen.Check1[2] = 1;
    g.Check1Beschriftung[2] = QStringLiteral("Kostenstellen (allg. Budget)");
    d = ListenDiagramm(budget, g);
    EXPECT_EQ(Tabelle(d), (QStringList{u("|101 102|201 202"), u("S3|103|203"), u("S4|104|204"), u("S5|105|205"), u("S6|106|206")}));
    EXPECT_EQ(d.DruckTitel, u("Budgetauswertung für 2024 zu 2023 (Mär-Mai) Kostenstellen (allg. Budget)"));
    g.Optionen.Check1[1] = 0;
    g.Optionen.Check1[2] = 0;
    d = ListenDiagramm(budget, g);
    EXPECT_EQ(Tabelle(d).at(1), u("Budget-Rest in %|10600|20600"));
    EXPECT_EQ(d.DruckTitel, u("Budgetauswertung als prozentuale Entwicklung für 2024 (Mär-Mai) "));
}

TEST_F(Listendiagramm, BwaOutlineVariants)
{
    // Rows: a heading, two account lines, a blank, a total line; the last column is the kind.
    ArrayObjekt a(1, 5, 0, 19);
    const char* arten[] = {"Ü", "K", "K", "", "V"};
    for (int r = 1; r <= 5; ++r) {
        a.SetValue(r, 0, Variant(QStringLiteral("Zeile %1").arg(r)));
        for (int c = 1; c <= 18; ++c)
            a.SetValue(r, c, Variant(double(r * 100 + c)));
        a.SetValue(r, 19, Variant(u(arten[r - 1])));
    }
    Listenzustand z = Zustand(705);
    Listenangaben g;
    g.Auswertungsdaten = &a;
    g.Gitter = Gitter(19);
    for (int c = 1; c <= 18; ++c)
        g.Gitter.Spalten[size_t(c)].Caption = QStringLiteral("Kopf%1\r\nAbsolut %1").arg(c);
    g.Optionen.Check1[2] = 1;
    // Quarter display, cursor in column 14: columns 13 to 15 without "Absolut".
    g.Optionen.Combo1[2].ListIndex = 1;
    g.Gitter.AktuelleSpalte = 14;
    Diagrammdaten d = ListenDiagramm(z, g);
    EXPECT_EQ(Tabelle(d), (QStringList{u("|Zeile 2|Zeile 3|Zeile 5"), u("Kopf13  13|213|313|513"), u("Kopf14  14|214|314|514"),
                                       u("Kopf15  15|215|315|515")}));
    EXPECT_EQ(d.DruckTitel, QStringLiteral("BWA 2024 im Vergleich zu 2023 (Kopf13)"));
    EXPECT_EQ(d.WertAuswahlTexte, QStringLiteral("Alle;Kopf13  13;Kopf14  14;Kopf15  15"));
    // Change in per cent (column 8, normal display).
    g.Optionen.Combo1[2].ListIndex = 0;
    g.Gitter.AktuelleSpalte = 8;
    d = ListenDiagramm(z, g);
    ASSERT_EQ(d.Zeilen(), 2);
    EXPECT_EQ(d.Beschriftung(1, 0), QStringLiteral("Kopf1 Absolut 1 zu Kopf2 Absolut 2"));
    EXPECT_EQ(d.Zahl(2, 1).value_or(-1), 20800);
    // Monthly development: twelve rows, no group in the title.
    g.Optionen.Combo1[2].ListIndex = 2;
    d = ListenDiagramm(z, g);
    EXPECT_EQ(d.Zeilen(), 12);
    EXPECT_EQ(d.DruckTitel, QStringLiteral("BWA 2024 als Monatsentwicklung"));
    // Percentage shares with the selection from column 8 and column 9 hidden: title from column 6,
    // rows of the visible columns 7, 8, 10, named by the caption's second line, × 100.
    g.Optionen.SSDBOptSet1[1] = 1;
    g.Gitter.AuswahlVon = 8;
    g.Gitter.AuswahlBis = 8;
    g.Gitter.Spalten[9].Visible = false;
    d = ListenDiagramm(z, g);
    EXPECT_EQ(d.DruckTitel, QStringLiteral("BWA 2024 - Prozentwerte für Kopf6 Absolut 6"));
    EXPECT_EQ(Tabelle(d), (QStringList{u("|Zeile 2|Zeile 3|Zeile 5"), u("Absolut 7|20700|30700|50700"), u("Absolut 8|20800|30800|50800"),
                                       u("Absolut 10|21000|31000|51000")}));
    // Selection in column 6: the absolute columns 1 and 6, not scaled.
    g.Gitter.AuswahlVon = g.Gitter.AuswahlBis = 6;
    d = ListenDiagramm(z, g);
    EXPECT_EQ(Tabelle(d).at(2), u("Kopf6 Absolut 6|206|306|506"));
}

TEST_F(Listendiagramm, ListsWithoutAChartGiveAnEmptyTable)
{
    Listenzustand z = Zustand(711);
    const Diagrammdaten d = ListenDiagramm(z, {});
    EXPECT_EQ(d.Zeilen(), 0);
    EXPECT_EQ(d.Spalten(), 0);
    EXPECT_TRUE(d.DruckTitel.isEmpty());
    EXPECT_EQ(d.WertAuswahlTexte, QStringLiteral("Alle"));
}

}  // namespace
