// How the engine reads the numbers a print hands over: German texts ("1.234,56") and invariant
// ones ("654.5", " 45658"). A point groups thousands only where three digits follow it; any other
// point is a decimal point, so that an amount handed over as "654.5" never prints as 6.545,00.
#include "ReportPdfUmgebung.h"

namespace {

class Zahlentexte : public PdfUmgebung {};

}  // namespace

TEST_F(Zahlentexte, APointGroupsThousandsOnlyBeforeThreeDigits)
{
    const struct Fall {
        const char* text;
        const char* gedruckt;   // under "#,##0.00"
    } fälle[] = {
        {"654.5", "654,50"},
        {"654,5", "654,50"},
        {"-654.5", "-654,50"},
        {"0.5", "0,50"},
        {"12.3456", "12,35"},
        {"1.234,56", "1.234,56"},
        {"1.234", "1.234,00"},
        {"1.234.567,8", "1.234.567,80"},
        {"-1.234.567", "-1.234.567,00"},
        {" 45658", "45.658,00"},
        {"1.5E+3", "1.500,00"},
        {"12,50-", "-12,50"},
    };
    Reportprojekt p;
    p.Beschreibung = u("Zahlen");
    for (const Fall& f : fälle)
        p.Kopf << u(f.text).trimmed() + u(": «W") + QString::number(p.Kopf.size()) + u("|#,##0.00»");
    // A column adds up the same texts, each a row of its own.
    p.Spalten = {{u("Text"), u("Text"), 60, 0, QString(), QString()}, {u("Wert"), u("Wert"), 40, 1, u("#,##0.00"), u("@Summe01")}};
    ASSERT_TRUE(ProjektSchreiben(dir.file(u("Zahlen.LST")), p));

    Testskript s;
    Reportmaschine m;
    ASSERT_EQ(m.PrintWithBoxStart(Projektart::Liste, dir.file(u("Zahlen.LST")), 0, 0, u("Zahlen")), 0);
    int n = 0;
    for (const Fall& f : fälle)
        m.DefineVariableExt(u("W") + QString::number(n++), u(f.text), Reporttyp::Zahl);
    m.PrintSetOption(Reportoption::Ausgabeziel, Ausgabeziel::Datei);
    m.PrintSetOptionString(Reportoption::Exportformat, u("PDF"));
    m.XSetParameter(0, u("PDF"), u("Export.File"), u("Zahlen.pdf"));
    m.XSetParameter(0, u("PDF"), u("Export.Path"), dir.path());
    ASSERT_EQ(m.Print(), 0);
    for (const Fall& f : fälle) {
        m.DefineFieldExt(u("Text"), u(f.text), Reporttyp::Text);
        m.DefineFieldExt(u("Wert"), u(f.text), Reporttyp::Zahl);
        ASSERT_EQ(m.PrintFields(), 0) << f.text;
    }
    ASSERT_EQ(m.PrintFieldsEnd(), 0);
    ASSERT_EQ(m.PrintEnd(0), 0) << m.LetzterFehler().toStdString();

    const Reportdokument& d = m.Dokument();
    ASSERT_EQ(d.Seiten.size(), 1u);
    QStringList texte;
    for (const Seitentext& t : d.Seiten[0].Texte)
        texte << t.Text;
    for (const Fall& f : fälle)
        EXPECT_TRUE(texte.contains(u(f.text).trimmed() + u(": ") + u(f.gedruckt))) << f.text << " in " << texte.join(u(" | ")).toStdString();
    // The total row adds the values as read: 654,5 + 654,5 - 654,5 + 0,5 + 12,3456 + 1 234,56 + 1 234
    // + 1 234 567,8 - 1 234 567 + 45 658 + 1 500 - 12,5 = 50 282,2056.
    ASSERT_EQ(d.Summen.size(), 2u);
    EXPECT_EQ(d.Summen[1], u("50.282,21")) << d.Summen.join(u(" | ")).toStdString();
}
