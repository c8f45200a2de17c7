// The lists of the evaluation client, with amounts in cents, printed through the list window and
// the print dialog into a spreadsheet and a PDF: the sheet's totals are the exact sums of the
// window's figures (a balanced trial balance totals 0, not a rest of binary fractions), the sheet
// names the client and the period, and the page shows an account's name whole, broken over lines
// where its column is too narrow.
#include "ReportnamendruckHilfe.h"
#include "XlsxBlatt.h"

namespace {

class ReportnamendruckTabellen : public Reportnamendruck {
protected:
    void SetUp() override
    {
        Reportnamendruck::SetUp();
        if (HasFatalFailure())
            return;
        // Expenses in cents through the year, input tax on each.
        const struct {
            int32_t nr;
            int monat;
            const char* konto;
            double brutto, netto, steuer;
        } ausgaben[] = {{20, 2, "4930", 59.50, 50.00, 9.50},  {21, 4, "4210", 0.10, 0.10, 0},    {22, 5, "4930", 0.20, 0.20, 0},
                        {23, 6, "4210", 33.33, 28.01, 5.32}, {24, 9, "4930", 70.07, 58.88, 11.19}, {25, 11, "4210", 0.30, 0.30, 0},
                        {26, 12, "4930", 0.10, 0.10, 0}};
        for (const auto& a : ausgaben)
            Buchen({a.nr, Date::fromYmd(2024, a.monat, 3), true, "1200", a.konto, a.steuer != 0 ? "1576" : nullptr, Euro(a.brutto),
                    Euro(a.netto), Euro(a.steuer), false},
                   0);
    }

    // Prints the window's list through the print dialog's delivered project into the spreadsheet
    // `datei`; the sheet.
    Blatt TabelleDrucken(StammTabellen* f, const QString& datei)
    {
        QString name, projekt;
        DruckdialogSetzen([&](Druckdialogzustand& z) {
            MitgeliefertesProjektWählen(z, name, projekt, dir.file(datei));
            z.Format = 3;
        });
        Testskript s;
        f->ActiveBar21_ToolClick(u("Drucken"));
        testutil::EreignisseAbarbeiten();
        DruckdialogSetzen({});
        EXPECT_TRUE(QFile::exists(dir.file(datei))) << projekt.toStdString();
        return XlsxLesen(dir.file(datei));
    }
};

// The value of a cell of the sheet; empty where the cell is.
QString Zellwert(const Blatt& b, const QString& ref)
{
    const auto it = b.find(ref);
    return it == b.end() ? QString() : it->second.Wert;
}

// The row of a sheet whose column A holds `text`; 0 when none does.
int Blattzeile(const Blatt& b, const QString& text)
{
    for (const auto& [ref, z] : b)
        if (ref.startsWith(u'A') && ref.mid(1).toInt() > 0 && z.Wert == text)
            return ref.mid(1).toInt();
    return 0;
}

QString Spalte(int k)
{
    return k < 26 ? QString(QChar(u'A' + k)) : QString(QChar(u'A' + k / 26 - 1)) + QChar(u'A' + k % 26);
}

}  // namespace

TEST_F(ReportnamendruckTabellen, TrialBalanceSheetTotalsExactlyAndNamesClientAndPeriod)
{
    StammTabellen* f = Öffnen(706);
    Option(0, 0)(f);
    TDBGrid& g = f->TDBGrid2->isVisible() ? *f->TDBGrid2 : *f->TDBGrid1;
    const Blatt b = TabelleDrucken(f, u("susa.xlsx"));
    // Above the table: the title, the client, the period with the report date.
    EXPECT_EQ(Zellwert(b, u("A1")), u("Summen- und Saldenliste"));
    EXPECT_EQ(Zellwert(b, u("A2")), u("Muster GmbH (Mandant 1)"));
    EXPECT_EQ(Zellwert(b, u("A3")), u("Januar - Dezember 2024   Stand 31.12.2024"));
    const int kopf = Blattzeile(b, u("Konto"));
    ASSERT_GT(kopf, 2);
    // The rows of the window, then the total line: each total the exact sum of its column (the
    // sheet's columns are the project's, each found in the grid by its field).
    Reportprojekt p;
    ASSERT_EQ(ProjektLesen(Programm().ReportVerzeichnis + u("SuSa1.LST"), p), 0);
    const int summen = kopf + int(g.ZeilenAnzahl()) + 1;
    int geprüft = 0;
    for (size_t k = 0; k < p.Spalten.size(); ++k) {
        const Reportspalte& s = p.Spalten[k];
        if (!s.Summiert())
            continue;
        SCOPED_TRACE(s.Feld.toStdString());
        int gitterspalte = -1;
        for (int i = 0; i < g.SpaltenAnzahl(); ++i)
            if (g.Columns(i).DataField.section(u'.', -1) == s.Feld || g.Columns(i).Caption == s.Feld)
                gitterspalte = i;
        ASSERT_GE(gitterspalte, 0);
        Currency erwartet;
        for (long r = 0; r < g.ZeilenAnzahl(); ++r) {
            bool ok = false;
            erwartet += Betrag(g.CellValue(gitterspalte, r), &ok);
        }
        const QString ref = Spalte(int(k)) + QString::number(summen);
        ASSERT_TRUE(b.count(ref)) << ref.toStdString();
        EXPECT_EQ(b.at(ref).Typ, u("n"));
        EXPECT_EQ(b.at(ref).Wert, erwartet.toPlainString());
        // The balances of a trial balance total 0.
        if (s.Überschrift == u("Saldo")) {
            EXPECT_EQ(b.at(ref).Wert, u("0"));
        }
        ++geprüft;
    }
    EXPECT_EQ(geprüft, 4);
}

// The year's VAT overview by month shows an account's name whole in its narrow column: broken over
// two lines, never cut.
TEST_F(ReportnamendruckTabellen, MonthOverviewShowsLongAccountNamesWhole)
{
    db().Execute(u("UPDATE Konten SET Bezeichnung = 'Abziehbare Vorsteuer 19 % aus Rechnungen' WHERE KontoNr = '1576'"), dao::dbFailOnError);
    StammTabellen* f = Öffnen(711);
    Drucken(f, u("Drucken"), u("UStJahr.pdf"));
    const QString text = PdfText(dir.file(u("UStJahr.pdf")));
    EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    EXPECT_TRUE(QRegularExpression(u("Abziehbare\\s+Vorsteuer\\s+19\\s+%")).match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(QRegularExpression(u("\\bRechnungen\\b")).match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(text.contains(u("Umsatzsteuer 19 %"))) << text.toStdString();
    Fotografieren(dir.file(u("UStJahr.pdf")), u("Reportname_UStJahr_LangeNamen"));
}
