// The chart windows offscreen: the generic chart window with a caller's table, the chart options
// dialog and the income/expense chart window over the books of the evaluation client.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

#include "Auswertungsmandant.h"
#include "base/Format.h"
#include "core/Einstellungsdatei.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/ui/Testskript.h"
#include "reports/charts/Diagrammart.h"
#include "reports/charts/fenster/Diagrammzeichnung.h"
#include "reports/charts/fenster/Grafik1.h"
#include "reports/charts/fenster/GrafikEA.h"
#include "reports/charts/fenster/OptionenGrafik.h"
#include "testutil.h"
#include "ui/Fensterregister.h"

#include <QChartView>

namespace {
// Checks that a caller's table turns into chart points, series and value texts, and that the
// windows store style and switches and take them up again. Monatstabelle() builds the table,
// Öffnen() hands it to a window and shows it, and a test then moves combos or switches and reads
// the chart back. In the generic window a changed combo is followed by an explicit
// GrafikZeichnen(), while a clicked switch redraws by itself. Stored settings are read back after
// close(), for the generic window under the table's SpeicherTitelText.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// Three rows (debit, credit, budget) of twelve months, as the master-data window hands them.
Diagrammdaten Monatstabelle()
{
    // Row 0 and column 0 of Werte hold the captions, so data starts at index 1 in both directions.
    Diagrammdaten d = Diagrammdaten::Leer(3, 12);
    const char* zeilen[] = {"Soll", "Haben", "Budget"};
    for (int i = 1; i <= 3; ++i)
        d.Werte[size_t(i)][0] = Variant(u(zeilen[i - 1]));
    for (int j = 1; j <= 12; ++j) {
        d.Werte[0][size_t(j)] = Variant(Monatsname(j, true));
        // Each value names its own cell as 100 * row + month: Soll in January is 101, Budget in
        // December 312.
        for (int i = 1; i <= 3; ++i)
            d.Werte[size_t(i)][size_t(j)] = Variant(Currency::fromUnits(100 * i + j));
    }
    d.SpeicherTitelText = u("Konto 4400");
    d.MitWertAuswahlAnzeige = true;
    // The leading "Alle" stands for all rows, which makes the combo index equal to the row number:
    // index 2 shows row 2, "Haben".
    d.WertAuswahlTexte = u("Alle;Soll;Haben;Budget");
    d.DruckTitel = u("Monatswerte 4400 Miete");
    return d;
}

class Grafikfenster : public Auswertungsmandant {
protected:
    void SetUp() override
    {
        Auswertungsmandant::SetUp();
        // A fatal failure in the base SetUp() only leaves that function, so it has to be asked for
        // here before Füllen() works on a database that may not be open.
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(Füllen());
    }

    void TearDown() override
    {
        // The colour choice is a static hook that outlives the dialog; left in place, one test's
        // callback would answer for the next.
        OptionenGrafik::FarbwahlSetzen({});
        Auswertungsmandant::TearDown();
    }

    // Daten() comes before Laden() because the loading works on the table and its key. Handling
    // the events once lets show and resize take effect, so callers can read the chart straight
    // away.
    std::unique_ptr<Grafik1> Öffnen(const Diagrammdaten& d)
    {
        auto f = std::make_unique<Grafik1>();
        f->Daten(d);
        f->Laden();
        f->resize(1100, 700);
        f->show();
        QApplication::processEvents();
        return f;
    }

    // Finds a tool by its object name, since its text changes with the state, as with "&Zoom(1)
    // ein" and "&Zoom(2) aus". ADD_FAILURE is used because the ASSERT macros cannot leave a
    // function that returns a value.
    static QAction* Werkzeug(QToolBar* bar, const char* name)
    {
        for (QAction* a : bar->actions())
            if (a->objectName() == u(name))
                return a;
        ADD_FAILURE() << "no tool " << name;
        return nullptr;
    }
};
}  // namespace

TEST(Diagrammart, StileUndIhreZeichnung)
{
    // Several style numbers share one kind of drawing, for instance 13 and 14 the pie, so the
    // mapping cannot be reversed.
    const std::pair<int, Diagrammart> fälle[] = {
        {0, Diagrammart::Balken},      {1, Diagrammart::Balken},  {3, Diagrammart::Linie},  {6, Diagrammart::Linie},
        {5, Diagrammart::Fläche},      {11, Diagrammart::Querbalken}, {13, Diagrammart::Torte}, {14, Diagrammart::Torte},
        {15, Diagrammart::Ring},       {16, Diagrammart::Punkte}, {17, Diagrammart::Polar}, {18, Diagrammart::Polar},
        {21, Diagrammart::Balken},     {23, Diagrammart::Balken}, {26, Diagrammart::Balken}, {25, Diagrammart::Punkte},
    };
    for (const auto& [stil, art] : fälle)
        EXPECT_EQ(DiagrammartVonStil(stil), art) << stil;
}

TEST_F(Grafikfenster, ZeilenSindKategorienSpaltenSindReihen)
{
    auto f = Öffnen(Monatstabelle());
    EXPECT_TRUE(f->Gezeichnet);
    EXPECT_EQ(f->windowTitle(), u("Grafik: Monatswerte 4400 Miete"));
    // First use of the key: style "3D Bar", every switch on.
    EXPECT_EQ(f->Combo1[1]->currentText(), u("3D Bar"));
    EXPECT_TRUE(f->Combo1[0]->isVisibleTo(f.get()));
    EXPECT_EQ(f->VtChart1->Punktanzahl(), 3);
    EXPECT_EQ(f->VtChart1->Reihenanzahl(), 12);
    EXPECT_EQ(f->VtChart1->Kategorien(), QStringList({u("Soll"), u("Haben"), u("Budget")}));
    EXPECT_EQ(f->VtChart1->Reihennamen().front(), u("Jan"));
    // Three rows by twelve months give 36 texts. The size is asserted because front() needs a
    // filled list.
    ASSERT_EQ(f->VtChart1->Wertetexte().size(), 36);
    EXPECT_EQ(f->VtChart1->Wertetexte().front(), u("101,00"));   // the client's amount format
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), u("Grafik1_Stil1")).isEmpty());
    // Row 2 alone.
    f->Combo1[0]->setCurrentIndex(2);
    f->GrafikZeichnen();
    EXPECT_EQ(f->VtChart1->Kategorien(), QStringList({u("Haben")}));
    EXPECT_EQ(f->VtChart1->Wertetexte().size(), 12);
    // Labels and values off.
    f->SchalterLabel->click();
    // Both switches take effect without GrafikZeichnen(). With labels off the one category stays
    // in place with an empty name, so the list has one entry and is not empty.
    f->SchalterWertanzeige->click();
    EXPECT_EQ(f->VtChart1->Kategorien(), QStringList({QString()}));
    EXPECT_TRUE(f->VtChart1->Wertetexte().isEmpty());
    // A pie: one per row, a slice per series.
    f->SchalterLabel->click();
    f->Combo1[0]->setCurrentIndex(0);
    // The combo index is the style number itself and is also what gets stored: 13 here, although
    // the picture's name counts from one.
    f->Combo1[1]->setCurrentIndex(13);
    f->GrafikZeichnen();
    EXPECT_EQ(f->VtChart1->Art(), Diagrammart::Torte);
    EXPECT_EQ(f->VtChart1->Reihenanzahl(), 12);
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), u("Grafik1_Stil14")).isEmpty());
    f->close();
    // The fields are style, values, labels and legend. Values were clicked off and stay off,
    // labels were clicked off and on again, and the legend was never touched, hence 13;0;1;1.
    EXPECT_EQ(IniLesen(QString(), u("Grafik1"), u("Konto 4400"), QString()), u("13;0;1;1"));
    EXPECT_EQ(IniLesen(QString(), u("Grafik1"), u("Vorgaben"), QString()), u("16777215;30;60;False;8421504;30"));
}

TEST_F(Grafikfenster, GespeicherteWahlJeSchluessel)
{
    // Has to be written before the window opens, as the choice is taken up while loading. 3;1;0;0
    // is style 3 with values on, labels and legend off.
    IniSchreiben(QString(), u("Grafik1"), u("Konto 4400"), Variant(u("3;1;0;0")));
    auto f = Öffnen(Monatstabelle());
    EXPECT_EQ(f->Combo1[1]->currentIndex(), 3);
    EXPECT_TRUE(f->SchalterWertanzeige->isChecked());
    EXPECT_FALSE(f->SchalterLabel->isChecked());
    EXPECT_FALSE(f->SchalterLegend->isChecked());
    EXPECT_EQ(f->VtChart1->Art(), Diagrammart::Linie);
    // Another key keeps its own.
    Diagrammdaten andere = Monatstabelle();
    // Nothing is stored under this key, so the window starts with style 0 and not with the 3 of
    // the first key.
    andere.SpeicherTitelText = u("Liste 706");
    andere.MitWertAuswahlAnzeige = false;
    auto g = Öffnen(andere);
    EXPECT_EQ(g->Combo1[1]->currentIndex(), 0);
    EXPECT_FALSE(g->Combo1[0]->isVisibleTo(g.get()));
    EXPECT_EQ(g->VtChart1->Punktanzahl(), 3);
}

TEST_F(Grafikfenster, OptionenGrundwerteAbbruchUndOK)
{
    OptionenGrafik d;
    Grafikvorgaben v{255, 10, 20, true, 65280, 7};
    d.Vorgeben(v);
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.ElasticOne2->text().count(u("wird,sollte")), 1);
    EXPECT_FALSE(testutil::Bildschirmfoto(&d, u("OptionenGrafik")).isEmpty());
    // A colour chosen in the colour dialog.
    OptionenGrafik::FarbwahlSetzen([](int32_t vorher, QWidget*) -> std::optional<int32_t> {
        // The callback stands in for the modal colour dialog and receives the colour given to
        // Vorgeben(), here 255.
        EXPECT_EQ(vorher, 255);
        return 0x00C0FF;
    });
    d.Farbe[0]->click();
    d.Command1[0]->click();
    // Cancelling leaves the dialog object usable, so the same instance goes on to reset and OK.
    EXPECT_FALSE(d.Bestätigt());
    // Reset and OK: the defaults.
    d.Command1[2]->click();
    d.Command1[1]->click();
    EXPECT_TRUE(d.Bestätigt());
    EXPECT_EQ(GrafikvorgabenText(d.Übernehmen(v)), u("16777215;30;60;False;8421504;30"));
    // An emptied number keeps the earlier value.
    d.TDBNumber1[0]->clear();
    d.TDBNumber1[0]->SetValue(Variant::null());
    // The argument of Übernehmen() supplies whatever a field leaves empty. The result is therefore
    // the 10 from v, not the 30 that the reset had put into the field.
    EXPECT_EQ(d.Übernehmen(v).Blickwinkel, 10.f);
}

TEST_F(Grafikfenster, OptionenUebernommenZeichnenNeu)
{
    auto f = Öffnen(Monatstabelle());
    // Starts from a copy of the window's current defaults, so only the gradient and the background
    // colour differ in the stored text below.
    Grafikvorgaben neu = f->Vorgaben;
    neu.Farbverlauf = true;
    neu.Hintergrundfarbe = 0x00FFFF;
    // What the dialog's OK hands back, applied as the window does.
    f->Vorgaben = neu;
    f->Gezeichnet = false;
    f->VtChart1->HintergrundSetzen(f->Vorgaben);
    f->GrafikZeichnen();
    EXPECT_EQ(f->VtChart1->chart()->backgroundBrush().style(), Qt::LinearGradientPattern);
    f->close();
    // The first field is the background colour in decimal, 0x00FFFF being 65535, and the fourth is
    // the gradient switch.
    EXPECT_EQ(IniLesen(QString(), u("Grafik1"), u("Vorgaben"), QString()), u("65535;30;60;True;8421504;30"));
}

TEST_F(Grafikfenster, EinnahmenAusgabenFensterZoomJahrUndEinstellungen)
{
    auto f = std::make_unique<GrafikEA>();
    f->Laden();
    f->resize(1200, 760);
    f->show();
    QApplication::processEvents();
    ASSERT_TRUE(f->Gezeichnet);
    EXPECT_EQ(f->windowTitle(), u("Grafische Gesamtübersicht 2024"));
    EXPECT_EQ(f->Combo1[0]->count(), 17);
    EXPECT_TRUE(f->SchalterLabel->isChecked());
    EXPECT_FALSE(f->SchalterVorjahr->isChecked());
    EXPECT_EQ(f->VtChart1[0]->Reihennamen(), QStringList({u("Erlöse 7 %"), u("Erlöse 19 %")}));
    EXPECT_EQ(f->VtChart1[3]->Reihenanzahl(), 12);
    EXPECT_EQ(Werkzeug(f->ActiveBar21, "Zoom")->text(), u("&Zoom(1) ein"));
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), u("GrafikEA")).isEmpty());

    // Zoom of the expense chart and back.
    f->GrafikAuswählen(1);
    f->ActiveBar21_ToolClick(u("Zoom"));
    EXPECT_TRUE(f->Vergrößert);
    EXPECT_TRUE(f->VtChart1[1]->isVisible());
    EXPECT_FALSE(f->VtChart1[0]->isVisible());
    EXPECT_EQ(Werkzeug(f->ActiveBar21, "Zoom")->text(), u("&Zoom(2) aus"));
    // The zoomed chart must fill more than nine tenths of its container; some room is left for
    // margins.
    EXPECT_GT(f->VtChart1[1]->width(), f->VSElastic2->width() * 9 / 10);
    f->ActiveBar21_ToolClick(u("Zoom"));
    EXPECT_FALSE(f->Vergrößert);
    for (auto* c : f->VtChart1)
        EXPECT_TRUE(c->isVisible());

    // Two years back.
    f->ActiveBar21_ToolClick(u("Jahr - 1"));
    f->ActiveBar21_ToolClick(u("Jahr - 1"));
    EXPECT_EQ(f->Combo1[0]->itemText(0), u("Jahr 2022"));
    EXPECT_EQ(f->windowTitle(), u("Grafische Gesamtübersicht 2022"));
    // A year without bookings yields no series at all, not series of zeros.
    EXPECT_EQ(f->VtChart1[0]->Reihenanzahl(), 0);

    // Style 3 with values, labels and VAT accounts.
    f->Combo1[1]->setCurrentIndex(3);
    f->SchalterWertanzeige->setChecked(true);
    f->SchalterUSt->setChecked(true);
    f->close();
    // The last two fields are the previous year, which was never switched on, and the VAT
    // accounts. The label switch was already on when the window opened.
    EXPECT_EQ(IniLesen(QString(), u("Grafik1"), u("GesamtÜbersicht"), QString()), u("3;1;1;0;1"));
    EXPECT_EQ(IniLesen(QString(), u("Grafik1"), u("Vorgaben"), QString()).count(QLatin1Char(';')), 5);
}

TEST_F(Grafikfenster, RegistriertUnterIhrenFormularnamen)
{
    GrafikfensterRegistrieren();
    Fensteraufruf a(u("Grafik1"), QVariant::fromValue(Monatstabelle()));
    // The factory hands back a bare pointer, so each window goes into a unique_ptr at once.
    std::unique_ptr<QWidget> w(Fensterfabrik_(u("Grafik1"))(a));
    auto* g = dynamic_cast<Grafik1*>(w.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Werte.Zeilen(), 3);
    EXPECT_EQ(g->Werte.DruckTitel, u("Monatswerte 4400 Miete"));
    // The form of the master-data window: a map whose rows are the months.
    QVariantList werte;
    // The first row carries the column captions behind an empty corner cell. Rows and columns are
    // swapped against Monatstabelle(): twelve rows of months, three columns.
    werte << QVariant(QVariantList{QString(), u("Soll"), u("Haben"), u("Budget")});
    for (int m = 1; m <= 12; ++m)
        werte << QVariant(QVariantList{Monatsname(m, true), 10.0 * m, 5.5, 100.0});
    QVariantMap karte;
    karte[u("Werte")] = werte;
    karte[u("SpeicherTitelText")] = u("Konten");
    karte[u("MitWertAuswahlAnzeige")] = true;
    karte[u("WertAuswahlTexte")] = u("Alle;Soll;Haben;Budget");
    karte[u("DruckTitel")] = u("4400 Miete 2024");
    std::unique_ptr<QWidget> k(Fensterfabrik_(u("Grafik1"))(Fensteraufruf(u("Grafik1"), karte)));
    auto* kg = dynamic_cast<Grafik1*>(k.get());
    ASSERT_NE(kg, nullptr);
    EXPECT_EQ(kg->Werte.Zeilen(), 12);
    EXPECT_EQ(kg->Werte.Spalten(), 3);
    EXPECT_EQ(kg->Werte.Beschriftung(0, 2), u("Haben"));
    // Row 3, column 1 is Soll in March: 10.0 * 3 = 30.
    EXPECT_DOUBLE_EQ(*kg->Werte.Zahl(3, 1), 30.0);
    EXPECT_EQ(kg->Werte.DruckTitel, u("4400 Miete 2024"));
    std::unique_ptr<QWidget> ea(Fensterfabrik_(u("GrafikEA"))(Fensteraufruf(u("GrafikEA"))));
    EXPECT_NE(dynamic_cast<GrafikEA*>(ea.get()), nullptr);
    // The register is shared by the whole process, so the entries made above are taken out again.
    FensterregisterLeeren();
}

TEST_F(Grafikfenster, GrosseWerteTragenTausenderpunkteAnDerAchse)
{
    Diagrammdaten d = Monatstabelle();
    // Raises Soll to between 500,000 and 6,000,000, so the axis needs labels of six or more
    // digits.
    for (int j = 1; j <= 12; ++j)
        d.Werte[1][size_t(j)] = Variant(Currency::fromUnits(int64_t(500000) * j));
    auto f = Öffnen(d);
    f->Combo1[1]->setCurrentIndex(1);   // plain bars: one value axis
    f->GrafikZeichnen();
    QApplication::processEvents();
    QStringList texte;
    // The axis labels are found as text items in the chart's scene, which is why pending events
    // are handled first.
    for (QGraphicsItem* i : f->VtChart1->scene()->items())
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(i); t && t->isVisible())
            texte << t->toPlainText();
    // Matches "1.000.000" but not a value text such as "500.000,00", whose decimals break the
    // pattern, so only labels without decimals count.
    const QRegularExpression gruppiert(u("^\\d{1,3}(\\.\\d{3})+$"));
    const QRegularExpression ungruppiert(u("^\\d{5,}$"));
    EXPECT_TRUE(texte.indexOf(gruppiert) >= 0) << texte.join(u(" | ")).toStdString();
    EXPECT_EQ(texte.indexOf(ungruppiert), -1) << texte.join(u(" | ")).toStdString();
    f->close();
}
