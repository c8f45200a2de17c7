// Every report name the program hands to the print dialog has a delivered project of the kind the
// print asks for, and the list window prints through it: the names are gathered from where the
// program defines them (the table of report names, the list types, the master-data kinds and the
// change protocols), and each list is printed on the evaluation client into a PDF whose text shows
// the client and the list's figures.
#include "ReportnamendruckHilfe.h"

TEST_F(Reportnamen, EveryNameHasADeliveredProjectOfItsKind)
{
    const std::vector<Gefragt> namen = AlleGefragtenNamen();
    ASSERT_GE(namen.size(), 60u);
    QStringList fehlend;
    for (const Gefragt& n : namen) {
        const QStringList einträge = ReportEinträge(n.Name, n.Projektart == 0, n.Projektart);
        if (einträge.isEmpty())
            fehlend << n.Name + u(n.Projektart == 3 ? " (Karte)" : n.Projektart == 2 ? " (Liste)" : "");
    }
    EXPECT_TRUE(fehlend.isEmpty()) << fehlend.join(u(", ")).toStdString();
}

TEST_F(Reportnamendruck, EveryListPrintsItsFiguresThroughItsDeliveredProject)
{
    QSet<QString> bekannt;
    for (const Gefragt& g : AlleGefragtenNamen())
        bekannt.insert(g.Name);
    const struct Fall {
        const char* name;   // the name the print asks for
        int16_t art;
        Einstellung einstellen;
        const char* werkzeug;
        const char* zeigt = nullptr;   // a text of the list the PDF shows
        bool beträge = true;           // the list has amounts (the outlines of this client stay 0)
    } fälle[] = {
        {"UStVor", 710, Nichts(), "Drucken"},
        {"KtoKz", 707, Option(0, 0), "Drucken"},
        {"KtoUSt", 707, Option(0, 1), "Drucken"},
        {"SuSa", 706, Option(0, 0), "Drucken"},
        {"MonatswertSuSa", 706, Option(0, 1), "Drucken"},
        {"BWAZ", 705, Und(Häkchen(2, false), Option(1, 0)), "Drucken"},
        {"BWAP", 705, Und(Häkchen(2, false), Option(1, 1)), "Drucken"},
        {"BWAGZ", 705, Und(Und(Option(1, 0), Häkchen(2)), Auswahl(2, 0)), "Drucken", "Vorläufiges Ergebnis", false},
        {"BWAGP", 705, Und(Option(1, 1), Häkchen(2)), "Drucken", "Vorläufiges Ergebnis", false},
        {"BWAGQ", 705, Und(Und(Option(1, 0), Häkchen(2)), Auswahl(2, 1)), "Drucken", "Vorläufiges Ergebnis", false},
        {"BWAGM", 705, Und(Und(Option(1, 0), Häkchen(2)), Auswahl(2, 2)), "Drucken", "Vorläufiges Ergebnis", false},
        {"BWAGS", 705, Und(Und(Option(1, 0), Häkchen(2)), Auswahl(2, 3)), "Drucken", "Vorläufiges Ergebnis", false},
        {"BWAGV3Jahre", 705, Und(Und(Option(1, 0), Häkchen(2)), Auswahl(2, 4)), "Drucken", "Vorläufiges Ergebnis", false},
        {"BWAGV8Jahre", 705, Und(Und(Option(1, 0), Häkchen(2)), Auswahl(2, 9)), "Drucken", "Vorläufiges Ergebnis", false},
        {"BWAKNZ", 705, Und(Option(1, 0), Häkchen(2)), "KontenNachweis", "Kontennachweis BWA", false},
        {"G1Jour", 404, Auswahl(1, 1), "Drucken"},
        {"G2Jour", 404, Auswahl(1, 2), "Drucken"},
        {"G3Jour", 404, Auswahl(1, 3), "Drucken"},
        {"G4Jour", 404, Auswahl(1, 4), "Drucken"},
        {"G5Jour", 404, Auswahl(1, 5), "Drucken"},
        {"G6Jour", 404, Auswahl(1, 6), "Drucken"},
        {"UStJahr", 711, Nichts(), "Drucken"},
        {"Konto", 401, Nichts(), "Drucken", "Erlöse 19 %", false},
    };
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.name);
        StammTabellen* f = Öffnen(c.art);
        c.einstellen(f);
        const QString pdf = u(c.name) + u(".pdf");
        const auto [name, projektdatei] = Drucken(f, u(c.werkzeug), pdf);
        EXPECT_EQ(name, u(c.name));
        EXPECT_TRUE(bekannt.contains(name)) << name.toStdString();
        ASSERT_FALSE(projektdatei.isEmpty()) << "kein Projekt für " << name.toStdString();
        int seiten = 0;
        const QString text = PdfText(dir.file(pdf), &seiten);
        ASSERT_GE(seiten, 1);
        EXPECT_TRUE(text.contains(u("Muster GmbH"))) << text.toStdString();
        EXPECT_TRUE(text.contains(u("Stand 31.12.2024"))) << text.toStdString();
        const int geprüft = GitterbeträgeJedesBetragsformatsImText(f, projektdatei, text);
        if (c.zeigt) {
            EXPECT_TRUE(text.contains(u(c.zeigt))) << c.zeigt << " in " << text.toStdString();
        }
        if (c.beträge) {
            EXPECT_GT(geprüft, 0) << "keine Beträge der Liste im Projekt " << projektdatei.toStdString();
        }
        Fotografieren(dir.file(pdf), u("Reportname_") + name);
        f->parentWidget()->close();
        testutil::EreignisseAbarbeiten();
    }
}

TEST_F(Reportnamendruck, VatControlListPrintsItsColumnsTotalsAndPayableAmount)
{
    // The first quarter of 2024 with one more purchase in March: revenue 8400 1 200,00 and 8300
    // 300,00, output VAT 190,00, input VAT 95,00 + 9,50; the payable amount is 190,00 - 104,50.
    Buchen(Testbuchung{10, Date::fromYmd(2024, 3, 28), true, "1200", "4930", "1576", Euro(59.5), Euro(50), Euro(9.5), false}, 0);
    StammTabellen* f = Öffnen(710);
    f->SSDBOptSet1[0]->SetValue(0);
    emit f->SSDBOptSet1[0]->Click(0);
    f->Combo1[0]->setCurrentIndex(12);   // "1. Quartal"
    testutil::EreignisseAbarbeiten();
    const auto [name, projekt] = Drucken(f, u("Drucken"), u("UStVor.pdf"));
    EXPECT_EQ(name, u("UStVor"));
    ASSERT_EQ(projekt, u("UStVor1.LST"));
    int seiten = 0;
    const QString text = PdfText(dir.file(u("UStVor.pdf")), &seiten);
    ASSERT_EQ(seiten, 1) << text.toStdString();
    for (const char* w : {"USt-Voranmeldung Kontroll-Liste", "Januar - März 2024", "Konto", "Bezeichnung", "Erlös", "MwSt", "VorSt",
                          "1576", "Vorsteuer 19 %", "104,50", "1776", "Umsatzsteuer 19 %", "190,00", "8300", "300,00", "8400",
                          "1.200,00", "1.500,00", "Zahllast (MwSt - VorSt): 85,50"})
        EXPECT_TRUE(text.contains(u(w))) << w << " in " << text.toStdString();
    // The total row below the accounts: revenue, output VAT and input VAT in that order.
    static const QRegularExpression summen(u("1\\.500,00\\s+190,00\\s+104,50"));
    EXPECT_TRUE(summen.match(text).hasMatch()) << text.toStdString();
    Fotografieren(dir.file(u("UStVor.pdf")), u("Reportname_UStVor_Kontrollliste"));
}

TEST_F(Reportnamen, PrintDialogShowsTheFileNamesAsTheyAre)
{
    // The EÜR forms and their account proof: each row shows its name whole, the marks above the
    // capital "Ü" inside the row (a row of the font's height alone cut them off: "EUR2025.CRD").
    DruckLL d;
    Druckdialogzustand z;
    z.Rahmentitel = u("Reportdateien  (Dateimaske: EÜR*.)");
    z.Einträge = ReportEinträge(u("EÜR"), true, 0);
    z.Auswahl = 0;
    d.Laden(z);
    d.show();
    testutil::EreignisseAbarbeiten();
    QListWidget* l = d.findChild<QListWidget*>(u("List1"));
    ASSERT_NE(l, nullptr);
    ASSERT_GE(l->count(), 22);
    const QFontMetrics fm = l->fontMetrics();
    for (int i = 0; i < l->count(); ++i) {
        const QString text = l->item(i)->text();
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.startsWith(u("EÜR")));
        // The text stands centred in its row: its highest and lowest ink lie inside the row.
        const QRect zeile = l->visualItemRect(l->item(i));
        const int grundlinie = zeile.top() + (zeile.height() - fm.height()) / 2 + fm.ascent();
        const QRect tinte = fm.boundingRect(text);
        EXPECT_GE(grundlinie + tinte.top(), zeile.top()) << "Zeile " << zeile.height() << ", Schrift " << fm.height();
        EXPECT_LE(grundlinie + tinte.bottom(), zeile.bottom());
    }
    EXPECT_TRUE(l->item(l->count() - 1)->text().startsWith(u("EÜRKontennachweis1.LST : ")));
    testutil::Bildschirmfoto(&d, u("DruckLL_EUR"));
}
