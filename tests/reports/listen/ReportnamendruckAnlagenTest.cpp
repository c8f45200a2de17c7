// The lists of templates, assets and low-value assets, the booking proposals and the computed
// month, cross and budget lists, each printed through the print dialog and its delivered project
// into a PDF: the PDF names the client, the report date and the period where the list has one, and
// shows the figures of the window's grid.
#include "ReportnamendruckHilfe.h"

namespace {

class ReportnamendruckAnlagen : public Reportnamendruck {
protected:
    void SetUp() override
    {
        Reportnamendruck::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(StammdatenAnlegen());
    }

    // Two templates (the first due in March and September), two assets with their depreciation
    // tables on a fixed-asset account, one low-value asset, and budgets of accounts and cost
    // centres.
    void StammdatenAnlegen()
    {
        AnlagenkontenAnlegen();
        VorlageAnlegen(1, "Miete Lager", true, "4210", "1576", 1428, 1200, 228, {3, 9});
        VorlageAnlegen(2, "Beratungshonorar", false, "8400", "1776", 2975, 2500, 475);
        // Bought in 2023 for 7 350,00: 1 470,00 a year; bought in 2024 for 4 260,00: 852,00 a year.
        AnlageAnlegen(1, "Regalsystem", Date::fromYmd(2023, 1, 16), 7350, 5880, {{2023, 1470, 5880}, {2024, 1470, 4410}});
        AnlageAnlegen(2, "Schreibtisch", Date::fromYmd(2024, 1, 8), 4260, 4260, {{2024, 852, 3408}});
        GWGAnlegen(689.50);
        auto budget = [&](const char* konto, int16_t jahr, double betrag) {
            db().Execute(u("UPDATE Kontenwerte SET Budget = ? WHERE KontoNr = ? AND Buchungsjahr = ?"), dao::dbFailOnError,
                         {Variant(Euro(betrag)), Variant(u(konto)), Variant(jahr)});
        };
        budget("4210", 2024, 6000);
        budget("4210", 2023, 3600);
        budget("8400", 2024, 2400);
        budget("8400", 2023, 1200);
        db().Execute(u("UPDATE Kostenstellen SET Budget = ? WHERE Kostenstelle = ?"), dao::dbFailOnError, {Variant(Euro(1500)), Ks(10)});
        db().Execute(u("UPDATE Kostenstellen SET Budget = ? WHERE Kostenstelle = ?"), dao::dbFailOnError, {Variant(Euro(800)), Ks(20)});
    }
};

// Every non-zero amount of the computed list's grid stands in the text as the grid shows it (the
// print takes the grid's columns under their report names, a card by its rows); the percentages
// are left out. Returns how many amounts were checked.
int GitterzellenImText(StammTabellen* f, const QString& text)
{
    TDBGrid* g = f->TDBGrid2;
    int geprüft = 0;
    for (int k = 0; k < g->SpaltenAnzahl(); ++k) {
        if (g->Columns(k).NumberFormat.contains(u'%'))
            continue;
        for (long r = 0; r < g->ZeilenAnzahl(); ++r) {
            const Variant v = g->CellValue(k, r);
            if (v.type() != Variant::Type::Currency || v.toCurrency().isZero())
                continue;
            ++geprüft;
            const QString wert = Format(v, g->Columns(k).NumberFormat);
            EXPECT_TRUE(text.contains(wert)) << g->Columns(k).Caption.toStdString() << " Zeile " << r << ": " << wert.toStdString();
        }
    }
    return geprüft;
}

}  // namespace

TEST_F(ReportnamendruckAnlagen, ListsOfMasterDataProposalsAndEvaluationsPrintTheirFigures)
{
    QSet<QString> bekannt;
    for (const Gefragt& g : AlleGefragtenNamen())
        bekannt.insert(g.Name);
    const struct Fall {
        const char* name;      // the name the print asks for
        int16_t art;
        Einstellung einstellen;
        std::vector<const char*> zeigt;   // texts of the list the PDF shows (hand-computed figures among them)
        const char* summen = nullptr;     // the total row as it stands, no total under a column without figures
        const char* schlüssel = nullptr;  // the heading of the key column on screen
    } fälle[] = {
        {"Vorl", 402, Nichts(), {"Buchungsvorlagen", "Miete Lager", "Beratungshonorar", "1.428,00", "2.975,00"}},
        {"Anlg", 403, Häkchen(0, false), {"Anlagenliste", "Regalsystem", "Schreibtisch", "7.350,00", "4.260,00"}, "11.610,00 10.140,00"},
        // A row per asset and year: the depreciation of the year and the value left after it.
        {"GAnlg", 403, Häkchen(0, true), {"Anlagenliste mit AfA-Tabellen", "2023 1.470,00 5.880,00", "2024 1.470,00 4.410,00",
                                         "2024 852,00 3.408,00"}},
        // The schedule of 2024: each asset's account with its name, the depreciation of the year
        // (1 470,00 + 852,00) beside the accumulated depreciation and the book values; the
        // disposals total nothing and stay blank in the total row, as in the window's footer.
        {"Anlag", 805, Nichts(), {"Anlagenspiegel", "Geschäftsjahr 2024", "0420 Büroeinrichtung 1 Regalsystem", "Zugang", "2.322,00", "3.792,00", "7.818,00"},
         "7.350,00 4.260,00 11.610,00 1.470,00 2.322,00 3.792,00 5.880,00 7.818,00"},
        {"ListeGWG", 807, Nichts(), {"Geringwertige Wirtschaftsgüter", "Zeitraum 01.01.2024 - 31.12.2024", "Bürostuhl"}, "689,50"},
        {"BuchungsKontrolle", 802, Nichts(), {"Dauerbuchungen 2024", "Miete Lager", "15.03.2024", "15.09.2024"}, "2.400,00 2.856,00 456,00"},
        // Depreciation carries no VAT: the VAT column stays without a total.
        {"BuchungsKontrolle", 803, Nichts(), {"Abschreibungen 2024", "AfA-Buchung 2024 zu Anlagen-Nr: 1", "1.470,00", "852,00"},
         "2.322,00 2.322,00"},
        // The four accounts and the sum; the columns the project has beyond them stay empty.
        {"Kostenkreuztabelle", 704, Nichts(), {"Von: 01.01.2024 Bis: 31.12.2024", "Verwaltung", "Vertrieb", "-1.100,00"},
         "500,00 100,00 -100,00 -1.400,00 -900,00"},
        // Rest and its share of the budget: 5 500,00 of 6 000,00 and 1 000,00 of 2 400,00; in the
        // total row 6 500,00 of 8 400,00.
        {"Budget", 709, Und(Häkchen(2, false), Und(Häkchen(3, false), Häkchen(1, false))),
         {"Budgetauswertung", "Januar - Dezember 2024", "Miete", "5.500,00", "+91,67%", "+41,67%"}, "8.400,00 1.900,00 6.500,00 +77,38%",
         "KontoNr"},
        {"2JahresBudget", 709, Und(Häkchen(2, false), Und(Häkchen(3, false), Häkchen(1, true))),
         {"Budgetauswertung 2-Jahresvergleich", "Januar - Dezember 2024", "6.000,00", "3.600,00"}, "8.400,00 1.900,00 4.800,00 900,00"},
        // The cost centres by their keys: 10 carries revenue, its balance of -1 100,00 leaves
        // 2 600,00 of its budget of 1 500,00; in the total row 3 200,00 of 2 300,00.
        {"KostenstellenBudget", 709, Und(Häkchen(1, false), Häkchen(2, true)),
         {"Budgetauswertung Kostenstellen", "10 Verwaltung", "20 Vertrieb", "+173,33%", "+75,00%"}, "2.300,00 -900,00 3.200,00 +139,13%",
         "Kostenstelle"},
        // The months of every account (2 642,00 debit and credit, 220,17 a month), the revenue
        // against 2023 (1 700,00 against 600,00, +183,33%) and the bookings with a cost centre,
        // each balance with its side.
        {"Jahreswerte", 701, Nichts(), {"Einzelkennziffer", "Geschäftsjahr 2024", "Monat", "Januar", "Summe 2.642,00 2.642,00", "220,17"}},
        {"Jahreswerte", 702, Nichts(), {"Jahresvergleich mit 2023", "Geschäftsjahr 2024", "Summe 1.700,00 600,00 1.100,00 +183,33%"}},
        {"Jahreswerte", 703, Nichts(), {"Für alle Kostenstellen", "Geschäftsjahr 2024", "Summe 600,00 1.500,00 900,00 H"}},
    };
    for (const Fall& c : fälle) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.art));
        StammTabellen* f = Öffnen(c.art);
        c.einstellen(f);
        const QString pdf = u(c.name) + QString::number(c.art) + u(".pdf");
        const auto [name, projektdatei] = Drucken(f, u("Drucken"), pdf);
        EXPECT_EQ(name, u(c.name));
        EXPECT_TRUE(bekannt.contains(name)) << name.toStdString();
        ASSERT_FALSE(projektdatei.isEmpty()) << "kein Projekt für " << name.toStdString();
        int seiten = 0;
        const QString text = PdfText(dir.file(pdf), &seiten);
        ASSERT_GE(seiten, 1);
        EXPECT_TRUE(text.contains(u("Muster GmbH"))) << text.toStdString();
        EXPECT_TRUE(text.contains(u("Stand 31.12.2024"))) << text.toStdString();
        for (const char* w : c.zeigt)
            EXPECT_TRUE(text.contains(u(w))) << w << " in " << text.toStdString();
        if (c.schlüssel) {
            EXPECT_EQ(f->TDBGrid2->Columns(1).Caption, u(c.schlüssel));
        }
        if (c.summen) {
            static const QRegularExpression zeilenende(u("[\r\n]+"));
            QStringList zeilen = text.split(zeilenende);
            for (QString& z : zeilen)
                z = z.trimmed();
            EXPECT_TRUE(zeilen.contains(u(c.summen))) << c.summen << " in " << text.toStdString();
        }
        const int geprüft = f->TDBGrid2->isVisible() ? GitterzellenImText(f, text) : GitterbeträgeImText(f, projektdatei, text);
        EXPECT_GT(geprüft, 0) << "keine Beträge der Liste im Projekt " << projektdatei.toStdString();
        Fotografieren(dir.file(pdf), u("Reportname_") + name + u("_") + QString::number(c.art));
        f->parentWidget()->close();
        testutil::EreignisseAbarbeiten();
    }
}
