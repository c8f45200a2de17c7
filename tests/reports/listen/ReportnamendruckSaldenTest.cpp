// Totals and balances of the prints, as the windows show them, on the evaluation client (books in
// Auswertungsmandant.h): the total row of the BWA of the accounts, the opening and closing balance
// of the account sheets, and the card the month lists' print preselects.
#include "ReportnamendruckHilfe.h"

#include "tax/UStVAAusgabe.h"

namespace {

// The texts of `werte` stand in `text` in this order, only blanks or breaks between them.
bool InFolge(const QString& text, const QStringList& werte)
{
    QStringList teile;
    for (const QString& w : werte)
        teile << QRegularExpression::escape(w);
    return QRegularExpression(teile.join(u("\\s+"))).match(text).hasMatch();
}

class ReportnamendruckSalden : public Reportnamendruck {
protected:
    // Prints the account sheet of `konto` over the fiscal months `von` to `bis` of 2024 through the
    // window's tool and the print dialog; returns the PDF's text and the window's balance block.
    // `alleKonten`: the dialog's range of accounts left empty, only booked accounts.
    QString KontoblattDrucken(const QString& konto, int16_t von, int16_t bis, bool monate, bool endlos, const QString& erwartet,
                              QStringList* saldenblock, bool alleKonten = false)
    {
        Kontoblatt* f = KontoblattÖffnen(konto, von, bis, monate, endlos);
        for (int k = 0; k < 4; ++k)
            saldenblock->append(f->TDBGrid3->CellText(k, f->TDBGrid3->ZeilenBookmark(0)));
        const QString pdf = erwartet + u("_") + konto + u(".pdf");
        QString name, projekt;
        DruckdialogSetzen([&](Druckdialogzustand& z) {
            MitgeliefertesProjektWählen(z, name, projekt, dir.file(pdf));
            if (alleKonten) {
                DruckParameter().Kontenfilter.clear();
                DruckParameter().NurBebuchte = true;
            }
        });
        {
            Testskript s;
            f->ActiveBar21_ToolClick(u("Drucken"));
            testutil::EreignisseAbarbeiten();
        }
        DruckdialogSetzen({});
        EXPECT_EQ(name, erwartet);
        EXPECT_EQ(projekt, erwartet + u("1.LST"));
        int seiten = 0;
        const QString text = PdfText(dir.file(pdf), &seiten);
        EXPECT_GE(seiten, 1);
        Fotografieren(dir.file(pdf), u("ReportnameSalden_") + erwartet + u("_") + konto);
        f->parentWidget()->close();
        testutil::EreignisseAbarbeiten();
        return text;
    }
};

TEST_F(ReportnamendruckSalden, BwaOfTheAccountsPrintsTheFooterRowOfTheWindow)
{
    // 2024: revenue 8400 1 400,00 + 8300 300,00 = 1 700,00, expense 4210 500,00 + 4930 100,00 =
    // 600,00; 2023: revenue 600,00, expense 300,00. With all accounts the window's footer shows the
    // result, revenue less expense: 1 100,00 against 300,00, a change of 800,00 or 266,67 %. The
    // rows of both sides added up (2 300,00 and 900,00) are no figure of the list.
    const struct Fall {
        const char* name;
        int kontoart;       // 0 all accounts, 1 revenue only
        int auswertung;     // 0 period comparison, 1 percent distribution
        QStringList fenster; // the window's footer row
        QStringList summen;  // the total row as printed: as the window shows it
        QStringList nicht;   // figures the total row must not show
    } fälle[] = {
        {"BWAZ", 0, 0, {u("Ergebnis (Erlös - Aufwand)"), u("1.100,00"), u("300,00"), u("800,00"), u("+266,67%")},
         {u("Ergebnis (Erlös - Aufwand)"), u("1.100,00"), u("300,00"), u("800,00"), u("+266,67%")}, {u("2.300,00"), u("900,00")}},
        {"BWAZ", 1, 0, {u("1.700,00"), u("600,00"), u("1.100,00"), u("+183,33%")},
         {u("1.700,00"), u("600,00"), u("1.100,00"), u("+183,33%")}, {}},
        {"BWAP", 0, 1, {u("1.700,00"), u("600,00")}, {u("1.700,00"), u("600,00")}, {u("2.300,00")}},
    };
    for (const Fall& c : fälle) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.kontoart));
        StammTabellen* f = Öffnen(705);
        if (f->Check1[2]->isChecked())
            f->Check1[2]->click();
        f->SSDBOptSet1[0]->SetValue(c.kontoart);
        emit f->SSDBOptSet1[0]->Click(c.kontoart);
        f->SSDBOptSet1[1]->SetValue(c.auswertung);
        emit f->SSDBOptSet1[1]->Click(c.auswertung);
        f->Combo1[0]->setCurrentIndex(0);
        f->Combo1[1]->setCurrentIndex(11);
        testutil::EreignisseAbarbeiten();
        // What the window's footer row shows, column by column.
        QStringList fuß;
        for (int k = 0; k < f->TDBGrid2->SpaltenAnzahl(); ++k)
            if (!f->TDBGrid2->Columns(k).FooterText.isEmpty())
                fuß << f->TDBGrid2->Columns(k).FooterText;
        EXPECT_EQ(fuß, c.fenster);
        const QString pdf = u(c.name) + QString::number(c.kontoart) + u(".pdf");
        const auto [name, projekt] = Drucken(f, u("Drucken"), pdf);
        EXPECT_EQ(name, u(c.name));
        EXPECT_EQ(projekt, u(c.name) + u("1.LST"));
        const QString text = PdfText(dir.file(pdf));
        EXPECT_TRUE(text.contains(u("Muster GmbH"))) << text.toStdString();
        EXPECT_TRUE(text.contains(u("Januar - Dezember 2024"))) << text.toStdString();
        // The total row closes the table: nothing but the page's footer follows it.
        static const QRegularExpression rest(u("\\s+Seite \\d+\\s*$"));
        const QString ende = QString(text).remove(rest);
        EXPECT_TRUE(InFolge(ende, c.summen)) << c.summen.join(u' ').toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(ende.trimmed().endsWith(c.summen.last())) << text.toStdString();
        for (const QString& w : c.nicht)
            EXPECT_FALSE(text.contains(w)) << w.toStdString() << " in " << text.toStdString();
        EXPECT_GT(GitterbeträgeJedesBetragsformatsImText(f, projekt, text), 0);
        // Both ways: the rows and the footer row as the window shows them (the year before's zeros
        // and a change without percentage blank), nothing else.
        EXPECT_GT(BeträgeBeiderseits(text, GitterTexte(*f->TDBGrid2)), 0);
        Fotografieren(dir.file(pdf), u("ReportnameSalden_") + name + QString::number(c.kontoart));
        f->parentWidget()->close();
        testutil::EreignisseAbarbeiten();
    }
}

TEST_F(ReportnamendruckSalden, AccountSheetsPrintOpeningAndClosingBalance)
{
    // March to December 2024, with cents before and inside the period: an expense of 59,50 (4930
    // 50,00, VAT 9,50) on 20.02. and a revenue of 35,88 (8400 30,15, VAT 5,73) on 15.05.
    // 1200: opening 5 000,00 S, January S 1 190,00 and February H 595,00 + 59,50 before the period:
    // 5 535,50 S; in it S 200,00 + 300,00 + 35,88 + 238,00 = 773,88 and H 119,00: 6 190,38 S.
    // 8400: January H 1 000,00 before, H 200,00 + 30,15 + 200,00 in it: 1 000,00 H to 1 430,15 H.
    // 4930: S 50,00 before, S 100,00 in July: 150,00 S.
    Buchen(Testbuchung{10, Date::fromYmd(2024, 2, 20), true, "1200", "4930", "1576", Euro(59.5), Euro(50), Euro(9.5), false}, 0);
    Buchen(Testbuchung{11, Date::fromYmd(2024, 5, 15), false, "1200", "8400", "1776", Euro(35.88), Euro(30.15), Euro(5.73), false}, 0);
    const struct Fall {
        const char* konto;
        const char* vorsaldo;
        QStringList summen;   // debit and credit of the period
        const char* saldo;
    } fälle[] = {
        {"1200", "5.535,50 S", {u("773,88"), u("119,00")}, "6.190,38 S"},
        {"8400", "1.000,00 H", {u("0,00"), u("430,15")}, "1.430,15 H"},
        {"4930", "50,00 S", {u("100,00"), u("0,00")}, "150,00 S"},
    };
    OffenerMandant().AktuellerZeitraum = 0;
    for (const char* projekt : {"Kontenblatt", "G1Kontenblatt", "EndlosKontenblatt", "EndlosG1Kontenblatt"})
        for (const Fall& c : fälle) {
            SCOPED_TRACE(std::string(projekt) + " " + c.konto);
            QStringList block;
            const QString p = u(projekt);
            const QString text = KontoblattDrucken(u(c.konto), 3, 12, p.contains(u("G1")), p.startsWith(u("Endlos")), p, &block);
            // The window's balance block: AB Saldo, Vorsaldo, Umsatz, Neusaldo.
            ASSERT_EQ(block.size(), 4);
            EXPECT_EQ(block[1], u(c.vorsaldo));
            EXPECT_EQ(block[3], u(c.saldo));
            for (const char* w : {"Muster GmbH", "Stand 31.12.2024", "01.03.2024", "31.12.2024"})
                EXPECT_TRUE(text.contains(u(w))) << w << " in " << text.toStdString();
            // The print names the block's four figures as the window does.
            EXPECT_TRUE(InFolge(text, {u("AB"), u("Saldo"), block[0]})) << text.toStdString();
            EXPECT_TRUE(InFolge(text, {u("Vorsaldo"), u(c.vorsaldo)})) << text.toStdString();
            EXPECT_TRUE(InFolge(text, {u("Umsatz"), block[2]})) << text.toStdString();
            EXPECT_TRUE(InFolge(text, {u("Summe"), u("Soll"), c.summen[0], u("/"), u("Haben"), c.summen[1]})) << text.toStdString();
            EXPECT_TRUE(InFolge(text, {u("Neusaldo"), u(c.saldo)})) << text.toStdString();
            EXPECT_FALSE(text.contains(u("«"))) << text.toStdString();
        }
}

TEST_F(ReportnamendruckSalden, ContinuousAccountSheetsCloseEachAccountWithItsBalance)
{
    // All accounts booked from March to December 2024, one after the other: each opens with its
    // name and opening balance and closes with its turnover and closing balance before the next.
    OffenerMandant().AktuellerZeitraum = 0;
    for (const char* projekt : {"EndlosKontenblatt", "EndlosG1Kontenblatt"}) {
        SCOPED_TRACE(projekt);
        QStringList block;
        const QString p = u(projekt);
        const QString text = KontoblattDrucken(u("1200"), 3, 12, p.contains(u("G1")), true, p, &block, true);
        const QStringList folge[] = {
            {u("Konto"), u("1200"), u("Bank"), u("AB"), u("Saldo"), u("5.000,00 S"), u("Vorsaldo"), u("5.595,00 S")},
            {u("Umsatz"), u("619,00 S"), u("Summe"), u("Soll"), u("738,00"), u("/"), u("Haben"), u("119,00"), u("Neusaldo"), u("6.214,00 S"),
             u("Konto"), u("1576")},
            {u("Konto"), u("4930"), u("Bürobedarf"), u("AB"), u("Saldo"), u("0,00 ±"), u("Vorsaldo"), u("0,00 ±")},
            {u("Umsatz"), u("100,00 S"), u("Summe"), u("Soll"), u("100,00"), u("/"), u("Haben"), u("0,00"), u("Neusaldo"), u("100,00 S"),
             u("Konto"), u("8300")},
            {u("Konto"), u("8400"), u("Erlöse 19 %"), u("AB"), u("Saldo"), u("0,00 ±"), u("Vorsaldo"), u("1.000,00 H")},
            {u("Umsatz"), u("400,00 H"), u("Summe"), u("Soll"), u("0,00"), u("/"), u("Haben"), u("400,00"), u("Neusaldo"), u("1.400,00 H")},
        };
        for (const QStringList& f : folge)
            EXPECT_TRUE(InFolge(text, f)) << f.join(u' ').toStdString() << " in " << text.toStdString();
        // The rows keep their amounts' format though the first account listed (0800) has none; a
        // zero stays blank, as in the window.
        const QStringList zeile = p.contains(u("G1")) ? QStringList{u("1200"), u("03"), u("2024"), u("500,00"), u("1200"), u("07")}
                                                      : QStringList{u("1200"), u("05.03.2024"), u("B3"), u("8300"), u("200,00"), u("1200")};
        EXPECT_TRUE(InFolge(text, zeile)) << zeile.join(u' ').toStdString() << " in " << text.toStdString();
        // 4210 has no booking in the period and stays out; 0800 has none at all.
        EXPECT_FALSE(text.contains(u("Miete"))) << text.toStdString();
        EXPECT_FALSE(text.contains(u("«"))) << text.toStdString();
    }
}

TEST_F(ReportnamendruckSalden, VatYearOverviewPrintsTheWindowsFooterRow)
{
    // Amounts with cents in May and June: a revenue of 35,88 (VAT 5,73 on 1776) and an expense of
    // 59,50 (input VAT 9,50 on 1576). The window's footer row is the payable amount of each month
    // (Kennziffer 83); the balances of the rows do not add up to it.
    Buchen(Testbuchung{10, Date::fromYmd(2024, 5, 15), false, "1200", "8400", "1776", Euro(35.88), Euro(30.15), Euro(5.73), false}, 0);
    Buchen(Testbuchung{11, Date::fromYmd(2024, 6, 20), true, "1200", "4930", "1576", Euro(59.5), Euro(50), Euro(9.5), false}, 0);
    UStVAZahllastInstallieren();
    StammTabellen* f = Öffnen(711);
    TDBGrid& g = *f->TDBGrid2;
    ASSERT_EQ(g.Columns(1).FooterText, u("Zahllast (Kennziffer 83)"));
    QStringList fuß{g.Columns(1).FooterText};
    for (int m = 1; m <= 12; ++m)
        if (!g.Columns(m + 3).FooterText.trimmed().isEmpty())
            fuß << g.Columns(m + 3).FooterText;
    // January, February, May, June, July and December have a payable amount; the others show none.
    ASSERT_EQ(fuß.size(), 7) << fuß.join(u(" | ")).toStdString();
    const auto [name, projekt] = Drucken(f, u("Drucken"), u("UStJahr.pdf"));
    EXPECT_EQ(name, u("UStJahr"));
    ASSERT_EQ(projekt, u("UStJahr1.LST"));
    const QString text = PdfText(dir.file(u("UStJahr.pdf")));
    // The total row closes the table: the window's footer row, label and months in order.
    static const QRegularExpression rest(u("\\s+Seite \\d+\\s*$"));
    const QString ende = QString(text).remove(rest);
    EXPECT_TRUE(InFolge(ende, fuß)) << fuß.join(u(" | ")).toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(ende.trimmed().endsWith(fuß.last())) << text.toStdString();
    // Every balance of the window with its side, every amount printed one the window shows.
    EXPECT_GT(BeträgeBeiderseits(text, GitterTexte(g)), 10);
    Fotografieren(dir.file(u("UStJahr.pdf")), u("ReportnameSalden_UStJahr"));
}

TEST_F(ReportnamendruckSalden, OverviewOfOneSidePrintsTheWindowsColumnTotals)
{
    // A receipt in May and a payment in June with cents; each side's overview shows its column
    // totals in the footer row, the overview of both its result.
    Buchen(Testbuchung{10, Date::fromYmd(2024, 5, 15), false, "1200", "8400", "1776", Euro(35.88), Euro(30.15), Euro(5.73), false}, 0);
    Buchen(Testbuchung{11, Date::fromYmd(2024, 6, 20), true, "1200", "4930", "1576", Euro(59.5), Euro(50.25), Euro(9.25), false}, 0);
    const struct Fall {
        int seite;                // 0 both, 1 revenue only, 2 expense only
        const char* titel;        // the footer's text
        const char* summe;        // the year's total, worked out by hand
    } fälle[] = {
        // The receipts with their VAT: 1 190,00 + 500,00 (200,00 + the split 300,00) + 35,88 + 238,00
        {1, "Summe Erlös", "1.963,88"},
        // The payments: 595,00 + 59,50 + 119,00
        {2, "Summe Aufwand", "773,50"},
        {0, "III. Ergebnis", "1.190,38"},
    };
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.titel);
        StammTabellen* f = Öffnen(411);
        f->Combo1[0]->setCurrentIndex(0);
        testutil::EreignisseAbarbeiten();
        f->SSDBOptSet1[0]->SetValue(c.seite);
        emit f->SSDBOptSet1[0]->Click(c.seite);
        testutil::EreignisseAbarbeiten();
        TDBGrid& g = *f->TDBGrid2;
        QStringList fuß;
        for (int k = 0; k < g.SpaltenAnzahl(); ++k)
            if (!g.Columns(k).FooterText.trimmed().isEmpty())
                fuß << g.Columns(k).FooterText;
        ASSERT_FALSE(fuß.isEmpty());
        EXPECT_EQ(fuß.first(), u(c.titel));
        EXPECT_EQ(fuß.last(), u(c.summe));
        const QString pdf = u("Gesamt") + QString::number(c.seite) + u(".pdf");
        const auto [name, projekt] = Drucken(f, u("Drucken"), pdf);
        ASSERT_EQ(projekt, u("GesamtübersichtM1.LST"));
        const QString text = PdfText(dir.file(pdf));
        static const QRegularExpression rest(u("\\s+Seite \\d+\\s*$"));
        const QString ende = QString(text).remove(rest);
        EXPECT_TRUE(InFolge(ende, fuß)) << fuß.join(u(" | ")).toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(ende.trimmed().endsWith(fuß.last())) << text.toStdString();
        EXPECT_GT(BeträgeBeiderseits(text, GitterTexte(g)), 0);
        Fotografieren(dir.file(pdf), u("ReportnameSalden_Gesamt") + QString::number(c.seite));
        f->parentWidget()->close();
        testutil::EreignisseAbarbeiten();
    }
}

TEST_F(ReportnamendruckSalden, MonthCardsShowEachCellAsTheWindowDoes)
{
    // The three month lists share one card; each shows its columns in a format of its own: the
    // balances with their side (701), the change against the year before in percent with its sign,
    // and nothing where the window leaves a cell blank (702). Amounts with cents in May.
    Buchen(Testbuchung{10, Date::fromYmd(2024, 5, 15), false, "1200", "8400", "1776", Euro(35.88), Euro(30.15), Euro(5.73), false}, 0);
    for (int16_t art : {int16_t(701), int16_t(702), int16_t(703)}) {
        SCOPED_TRACE(art);
        StammTabellen* f = Öffnen(art);
        testutil::EreignisseAbarbeiten();
        const QString pdf = QStringLiteral("Monatskarte%1.pdf").arg(art);
        const Druck d = Drucken([&] { f->ActiveBar21_ToolClick(u("Drucken")); }, pdf);
        ASSERT_EQ(d.Projekt, u("Jahreswerte1.CRD"));
        const QString text = PdfText(dir.file(pdf));
        EXPECT_FALSE(text.contains(u("«"))) << text.toStdString();
        // The card shows the twelve months and their sum; the average of the fourth column is none.
        TDBGrid& g = *f->TDBGrid2;
        QSet<QString> fenster = GitterTexte(g);
        EXPECT_GT(BeträgeBeiderseits(text, fenster), 10);
        Fotografieren(dir.file(pdf), u("ReportnameSalden_Monatskarte") + QString::number(art));
        f->parentWidget()->close();
        testutil::EreignisseAbarbeiten();
    }
}

TEST_F(ReportnamendruckSalden, MonthListsPreselectTheirOwnCard)
{
    // The booking check prints under the same name; its card comes first in the list.
    ASSERT_GE(ReportEinträge(Reportname::Jahreswerte, false, Projektart::Karte).size(), 3);
    auto vorgewählt = [this](const std::function<void()>& drucken, const QString& wählen = {}) {
        QString eintrag;
        DruckdialogSetzen([&](Druckdialogzustand& z) {
            eintrag = z.Auswahl >= 0 ? z.Einträge.value(z.Auswahl) : QString();
            z.Abbruch = wählen.isEmpty();
            for (const QString& e : z.Einträge)
                if (!wählen.isEmpty() && e.startsWith(wählen + u(" : "))) {
                    z.Abbruch = false;
                    z.Knopf = 1;
                    z.Eintrag = e;
                    z.Ausgabeoption = 3;
                    z.Format = 0;
                    z.Exportdatei = dir.file(u("Jahreswerte.pdf"));
                }
        });
        drucken();
        DruckdialogSetzen({});
        return eintrag.section(u(" : "), 0, 0);
    };
    auto liste = [this](int16_t art) {
        return [this, art] {
            StammTabellen* f = Öffnen(art);
            Testskript s;
            f->ActiveBar21_ToolClick(u("Drucken"));
            testutil::EreignisseAbarbeiten();
            f->parentWidget()->close();
            testutil::EreignisseAbarbeiten();
        };
    };
    auto prüfung = [] {
        DruckParameter() = Druckparameter{};
        DruckParameter().Reportart = Projektart::Karte;
        bool abbruch = false;
        ReportAuswahl(Reportname::Jahreswerte, abbruch);
    };
    // Nothing chosen yet: each month list takes its card, the booking check its own.
    for (int16_t art : {int16_t(701), int16_t(702), int16_t(703)})
        EXPECT_EQ(vorgewählt(liste(art)), u("Jahreswerte1.CRD")) << art;
    EXPECT_EQ(vorgewählt(prüfung), u("Jahreswerte.CRD"));
    // A choice in the booking check leaves the lists' card; a choice in a list stays for the lists.
    EXPECT_EQ(vorgewählt(prüfung, u("Jahreswerte.CRD")), u("Jahreswerte.CRD"));
    EXPECT_EQ(vorgewählt(liste(701)), u("Jahreswerte1.CRD"));
    EXPECT_EQ(vorgewählt(liste(702), u("JahreswerteGuVBilanz.CRD")), u("Jahreswerte1.CRD"));
    EXPECT_EQ(vorgewählt(liste(703)), u("JahreswerteGuVBilanz.CRD"));
    EXPECT_EQ(vorgewählt(prüfung), u("Jahreswerte.CRD"));
}

}  // namespace
