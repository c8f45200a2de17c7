// Lists with more value columns than a page holds, printed through the list window, the print
// dialog and their delivered projects into PDFs: the cost-centre cross table over twelve accounts
// and the main closing overviews over several years. The columns beyond the first page go on to
// further pages, each with the client, the title, its page number and the key columns repeated;
// every amount of the window's grid stands on its page in its row, the totals under their columns.
#include "ReportnamendruckHilfe.h"

namespace {

// The amounts of `werte` stand in `text` in this order, only blanks between them.
bool InFolge(const QString& text, const QStringList& werte)
{
    QStringList teile;
    for (const QString& w : werte)
        teile << QRegularExpression::escape(w);
    return QRegularExpression(u("(^|\\s)") + teile.join(u("\\s+")) + u("(\\s|$)")).match(text).hasMatch();
}

QString Betragstext(Currency b)
{
    return Format(Variant(b), u("#,##0.00"));
}

class ReportnamendruckSpalten : public Reportnamendruck {
protected:
    void SetUp() override
    {
        Reportnamendruck::SetUp();
        if (HasFatalFailure())
            return;
        // Eight more expense accounts, each booked once in 2024 with a cost centre: with those of
        // the client's books the cross table has twelve accounts.
        const struct {
            const char* nr;
            const char* name;
            double betrag;
            double kostenstelle;
        } kosten[] = {{"4240", "Strom", 111.10, 10},   {"4360", "Versicherung", 222.20, 20}, {"4500", "Fahrzeug", 333.30, 10},
                      {"4600", "Werbung", 444.40, 20}, {"4650", "Bewirtung", 555.50, 10},    {"4910", "Porto", 666.60, 20},
                      {"4920", "Telefon", 777.70, 10}, {"4950", "Beratung", 888.80, 20}};
        for (const auto& k : kosten)
            KontoAnlegen({k.nr, k.name, "A", "G", "A", 0, 0});
        OffenerMandant().AbgeglicheneJahre.clear();
        KontenwerteAbgleichen(2023);
        KontenwerteAbgleichen(2024);
        int32_t nr = 10;
        int16_t monat = 2;
        for (const auto& k : kosten) {
            Buchen({nr++, Date::fromYmd(2024, monat, 12), true, "1200", k.nr, nullptr, Euro(k.betrag), Euro(k.betrag), Currency(), false},
                   k.kostenstelle);
            monat = int16_t(monat % 12 + 1);
        }
    }

    // Prints the window's list through the print dialog into `pdf`; the texts of its pages.
    QStringList DruckenUndLesen(StammTabellen* f, const QString& erwartet, const QString& pdf)
    {
        const auto [name, projekt] = Drucken(f, u("Drucken"), pdf);
        EXPECT_EQ(name, erwartet);
        EXPECT_EQ(projekt, erwartet + u("1.LST"));
        const QStringList seiten = testutil::PdfSeitentexte(dir.file(pdf));
        QPdfDocument doc;
        if (doc.load(dir.file(pdf)) == QPdfDocument::Error::None)
            for (int i = 0; i < doc.pageCount(); ++i)
                testutil::PdfSeiteFotografieren(doc, QSize(1169, 827), u("Reportname_") + QFileInfo(pdf).completeBaseName() + u("_Seite") +
                                                                           QString::number(i + 1), i);
        return seiten;
    }

    // Each page names the client, the report date and its number; each row of the grid stands on
    // each page with its name and the non-zero amounts of the page's columns (grid columns
    // `spalten[p]` on page p) in their order; with `summen` the total row closes each page.
    // Returns how many amounts were found.
    int SeitenPrüfen(StammTabellen* f, const QStringList& seiten, const std::vector<std::pair<int, int>>& spalten, int namensspalte,
                     bool summen)
    {
        TDBGrid& g = *f->TDBGrid2;
        EXPECT_EQ(seiten.size(), int(spalten.size()));
        int gefunden = 0;
        for (int p = 0; p < seiten.size() && p < int(spalten.size()); ++p) {
            SCOPED_TRACE(p + 1);
            const QString& text = seiten.at(p);
            EXPECT_TRUE(text.contains(u("Muster GmbH"))) << text.toStdString();
            EXPECT_TRUE(text.contains(u("Stand 31.12.2024"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Seite %1").arg(p + 1))) << text.toStdString();
            EXPECT_FALSE(text.contains(u("«"))) << text.toStdString();
            const auto [von, bis] = spalten[size_t(p)];
            for (int k = von; k <= bis; ++k) {
                const QStringList kopf = g.Columns(k).Caption.split(QRegularExpression(u("\\s+")), Qt::SkipEmptyParts);
                EXPECT_TRUE(InFolge(text, kopf)) << "heading " << kopf.join(u' ').toStdString() << " in " << text.toStdString();
            }
            std::vector<Currency> summe(size_t(bis + 1));
            std::vector<bool> gefüllt(size_t(bis + 1));
            for (long r = 0; r < g.ZeilenAnzahl(); ++r) {
                QStringList zeile{g.CellValue(namensspalte, r).toString()};
                for (int k = von; k <= bis; ++k) {
                    bool ok = false;
                    const Currency b = Betrag(g.CellValue(k, r), &ok);
                    if (ok) {
                        summe[size_t(k)] += b;
                        gefüllt[size_t(k)] = true;
                    }
                    if (ok && !b.isZero())
                        zeile << Betragstext(b);
                }
                gefunden += int(zeile.size()) - 1;
                EXPECT_TRUE(InFolge(text, zeile)) << zeile.join(u' ').toStdString() << " in " << text.toStdString();
            }
            if (summen) {
                QStringList zeile;
                for (int k = von; k <= bis; ++k)
                    if (gefüllt[size_t(k)])
                        zeile << Betragstext(summe[size_t(k)]);
                EXPECT_TRUE(InFolge(text, zeile)) << "totals " << zeile.join(u' ').toStdString() << " in " << text.toStdString();
            }
        }
        return gefunden;
    }

    void Schließen(StammTabellen* f)
    {
        f->parentWidget()->close();
        testutil::EreignisseAbarbeiten();
    }
};

}  // namespace

TEST_F(ReportnamendruckSpalten, CrossTableOfTwelveAccountsPrintsEveryAccountAndTheSum)
{
    StammTabellen* f = Öffnen(704);
    TDBGrid& g = *f->TDBGrid2;
    // The key and name of the cost centre, twelve accounts and the sum.
    ASSERT_EQ(g.SpaltenAnzahl(), 15);
    EXPECT_EQ(g.Columns(10).Caption, u("4930"));
    EXPECT_EQ(g.Columns(14).Caption, u("Summe"));
    const QStringList seiten = DruckenUndLesen(f, u("Kostenkreuztabelle"), u("Kreuztabelle12.pdf"));
    // Eight accounts on the first page, the other four and the sum on the second.
    // Fifteen amounts in the two rows: eight of the first page, seven of the second (the sums).
    EXPECT_EQ(SeitenPrüfen(f, seiten, {{2, 9}, {10, 14}}, 1, true), 15);
    ASSERT_EQ(seiten.size(), 2);
    // Worked out by hand: the rows' sums and the total of all.
    EXPECT_TRUE(InFolge(seiten.at(1), {u("Verwaltung"), u("100,00"), u("-1.200,00"), u("677,60")})) << seiten.at(1).toStdString();
    EXPECT_TRUE(InFolge(seiten.at(1), {u("Vertrieb"), u("888,80"), u("-100,00"), u("-200,00"), u("2.422,00")})) << seiten.at(1).toStdString();
    EXPECT_TRUE(InFolge(seiten.at(1), {u("100,00"), u("888,80"), u("-100,00"), u("-1.400,00"), u("3.099,60")})) << seiten.at(1).toStdString();
    EXPECT_TRUE(InFolge(seiten.at(0), {u("500,00"), u("111,10"), u("222,20"), u("333,30"), u("444,40"), u("555,50"), u("666,60"),
                                       u("777,70")}))
        << seiten.at(0).toStdString();
    for (const QString& s : seiten)
        EXPECT_TRUE(s.contains(u("Von: 01.01.2024 Bis: 31.12.2024"))) << s.toStdString();
    Schließen(f);
}

// 264 accounts: every one prints, eight to a further page, and so do the sum column and its total;
// no note of columns left out.
TEST_F(ReportnamendruckSpalten, CrossTableOfMoreThan256AccountsPrintsEveryAccountAndTheSum)
{
    // 252 more expense accounts, each booked once with a cost centre: 1,00, 1,01, … 3,51.
    for (int i = 0; i < 252; ++i) {
        const QByteArray nr = QByteArray::number(5000 + i);
        const QByteArray name = "Aufwand " + nr;
        KontoAnlegen({nr.constData(), name.constData(), "A", "G", "A", 0, 0});
    }
    OffenerMandant().AbgeglicheneJahre.clear();
    KontenwerteAbgleichen(2024);
    for (int i = 0; i < 252; ++i) {
        const QByteArray nr = QByteArray::number(5000 + i);
        const Currency betrag = Currency::fromRaw(10'000 + 100 * i);
        Buchen({100 + i, Date::fromYmd(2024, i % 12 + 1, 20), true, "1200", nr.constData(), nullptr, betrag, betrag, Currency(), false},
               i % 2 == 0 ? 10 : 20);
    }
    StammTabellen* f = Öffnen(704);
    TDBGrid& g = *f->TDBGrid2;
    ASSERT_EQ(g.SpaltenAnzahl(), 267);
    EXPECT_EQ(g.Columns(265).Caption, u("8400"));
    EXPECT_EQ(g.Columns(266).Caption, u("Summe"));
    const QStringList seiten = DruckenUndLesen(f, u("Kostenkreuztabelle"), u("Kreuztabelle264.pdf"));
    // The project's eight accounts on the first page, the other 256 and the sum eight to a page.
    std::vector<std::pair<int, int>> spalten{{2, 9}};
    for (int a = 10; a <= 266; a += 8)
        spalten.emplace_back(a, std::min(a + 7, 266));
    EXPECT_GT(SeitenPrüfen(f, seiten, spalten, 1, true), 264);
    ASSERT_EQ(seiten.size(), 34);
    // Worked out by hand: 3 099,60 of the twelve accounts and 252,00 + 3,16 * … = 568,26 more.
    EXPECT_TRUE(InFolge(seiten.last(), {u("3.667,86")})) << seiten.last().toStdString();
    EXPECT_TRUE(seiten.last().contains(u("Summe"))) << seiten.last().toStdString();
    for (const QString& s : seiten)
        EXPECT_FALSE(s.contains(u("weitere Spalte"))) << s.toStdString();
    Schließen(f);
}

TEST_F(ReportnamendruckSpalten, MainOverviewsOverSeveralYearsPrintEveryColumn)
{
    // The value columns: four years of months and their sum take 49, six years of quarters 25, ten
    // years 11 with the sum. The first page holds the project's own (13, 5, 10), each further page
    // as many as its width holds beside the group, account and name.
    const struct Fall {
        const char* name;
        int anzeige;                                  // index of the display form
        int spalten;                                  // columns of the grid
        std::vector<std::pair<int, int>> seiten;      // the grid columns of each page
    } fälle[] = {
        {"GesamtübersichtM", 18, 40, {{3, 15}, {16, 28}, {29, 39}}},
        {"GesamtübersichtM", 19, 52, {{3, 15}, {16, 28}, {29, 41}, {42, 51}}},
        {"GesamtübersichtQ", 16, 28, {{3, 7}, {8, 12}, {13, 17}, {18, 22}, {23, 27}}},
        {"GesamtübersichtN", 11, 14, {{3, 12}, {13, 13}}},
    };
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.anzeige);
        StammTabellen* f = Öffnen(411);
        f->Combo1[0]->setCurrentIndex(c.anzeige);
        testutil::EreignisseAbarbeiten();
        ASSERT_EQ(f->TDBGrid2->SpaltenAnzahl(), c.spalten);
        EXPECT_EQ(f->TDBGrid2->Columns(c.spalten - 1).Caption, u("Summe"));
        const QStringList seiten = DruckenUndLesen(f, u(c.name), u(c.name) + QString::number(c.anzeige) + u(".pdf"));
        EXPECT_GT(SeitenPrüfen(f, seiten, c.seiten, 2, false), 10);
        // Revenue 8400 over the years up to 2024: 600,00 in 2023, 1 400,00 in 2024, 2 000,00 in all.
        ASSERT_FALSE(seiten.isEmpty());
        EXPECT_TRUE(InFolge(seiten.last(), {u("8400"), u("Erlöse 19 %")})) << seiten.last().toStdString();
        EXPECT_TRUE(seiten.last().contains(u("2.000,00"))) << seiten.last().toStdString();
        Schließen(f);
    }
}
