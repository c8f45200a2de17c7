// The booking entry window's mask menu and design mode: frames over the visible elements, moved
// by keys and mouse, stored as the user mask; switching masks; the instructions once per window.
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolButton>
#include <QTabWidget>
#include <QTest>

#include "BuchungsUmgebung.h"
#include "Testtrigger.h"
#include "booking/Maskengestaltung.h"
#include "booking/fenster/Buchungsmaske.h"
#include "booking/fenster/Maskenrahmen.h"
#include "core/Einstellungsdatei.h"
#include "core/Optionen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBMemo.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Twips.h"
#include "platform/controls/Zeilensicht.h"
#include "platform/ui/Testskript.h"
#include "platform/ui/fenster/Popup.h"
#include "ui/BuchungsmaskeLayout.h"
#include "testutil.h"

namespace {

// Drives a real booking entry window through its mask menu, tool buttons, keys and mouse, and
// compares widget geometry, fonts, focus order and stored settings with what a mask asks for. The
// mask lives in two program-wide objects, Maskenelemente() and Maskenallgemein(), which the window
// reads and design mode writes; the settings file keeps the user mask. The usual path is: open
// with Fenster(), choose through Menü(), work on the frames found by Rahmen(), then read the
// layout and Benutzerelement(). Events must be processed after every resize before anything is
// measured. Free helpers further down collect labels and visible widgets and check a whole window
// for overlaps.
class BuchungsmaskeGestaltungTest : public BuchungsUmgebung {
protected:
    // The mask layout is program-wide: the tests leave it as they found it.
    void SetUp() override
    {
        BuchungsUmgebung::SetUp();
        // Copied after the base set-up and written back before the base tear-down, so a test may
        // change colours, labels or hidden flags through the live references without the next test
        // seeing it.
        elemente_ = Maskenelemente();
        allgemein_ = Maskenallgemein();
    }
    void TearDown() override
    {
        Maskenelemente() = elemente_;
        Maskenallgemein() = allgemein_;
        BuchungsUmgebung::TearDown();
    }
    // One slot more than there are elements, because elements are numbered from 1 to
    // MaskenelementAnzahl and that number is used directly as the index. Loops over the elements
    // therefore start at 1.
    std::array<Maskenelement, MaskenelementAnzahl + 1> elemente_;
    Maskenallgemeinsatz allgemein_;

    // Shows the window at a fixed 1200 × 800 and lets the pending show and resize events run,
    // since geometry read before that would not yet be the laid-out one. The caller owns the
    // window, and it closes when the pointer goes out of scope.
    std::unique_ptr<Buchungsmaske> Fenster()
    {
        auto f = std::make_unique<Buchungsmaske>();
        f->resize(1200, 800);
        f->show();
        QApplication::processEvents();
        return f;
    }
    // Chooses the entry at `position` of the mask menu; returns the entries shown.
    static QStringList Menü(Buchungsmaske& f, int position)
    {
        // The position counts from 1 while the returned list counts from 0: position 16 chooses
        // the entry at index 15. Position 0 chooses nothing and is used to read the menu. The
        // script has to exist before the menu opens, because it supplies the choice.
        Popupskript p({position});
        f.MaskenPopupMenue();
        QApplication::processEvents();
        // With no menu shown the result is an empty list, so front() is not called on an empty
        // container and the caller's size check fails instead.
        return p.gezeigt().empty() ? QStringList() : p.gezeigt().front().einträge;
    }
    // The design frames shown now.
    static std::vector<Maskenrahmen*> Rahmen(Buchungsmaske& f)
    {
        std::vector<Maskenrahmen*> r;
        // Frames are recognised by object name, and the cast rests on that alone: no other line
        // edit in the window may have a name starting with this prefix. The number in the
        // parentheses differs per frame, so only the part before it is compared.
        for (QLineEdit* e : f.findChildren<QLineEdit*>())
            if (e->objectName().startsWith(QStringLiteral("MaskenPosElement(")))
                r.push_back(static_cast<Maskenrahmen*>(e));
        return r;
    }
    static QString Benutzerelement(int n)
    {
        // The number is padded to two digits, so element 1 is read from "Element01" and element 33
        // from "Element33". The tests take an empty result to mean that nothing is stored for the
        // element.
        return IniLesen(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("Element%1").arg(n, 2, 10, QLatin1Char('0')),
                        QString());
    }
};

TEST_F(BuchungsmaskeGestaltungTest, BenutzermaskeOhneDefinitionStelltStandardmaske1Ein)
{
    auto f = Fenster();
    ASSERT_TRUE(Benutzerelement(1).isEmpty());
    // Leaves standard mask 1 first; otherwise the final form 0 could simply be the form the window
    // started with, and the fallback would not be seen.
    Menü(*f, 18);   // standard mask 2
    EXPECT_EQ(f->AktiveMaskenform, 1);
    {
        // The scripted OK answers the message box, which would otherwise wait for a user. The
        // inner block limits the script to this one choice, so its single text must come from
        // choosing the user mask.
        Testskript s({vbOK});
        Menü(*f, 16);   // "Benutzermaske"
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte().front().contains(QStringLiteral("Es ist noch keine Definition für eine Benutzermaske vorhanden!")));
    }
    EXPECT_EQ(f->AktiveMaskenform, 0);
    // Position 0 opens the menu without choosing. The last field of an entry carries the check
    // mark: it is 1 at standard mask 1, which the fallback made active, and empty at the user mask
    // and at standard mask 2.
    const QStringList t = Menü(*f, 0);
    ASSERT_EQ(t.size(), 22);
    EXPECT_EQ(t[15], QStringLiteral("Benutzermaske;;;"));
    EXPECT_EQ(t[16], QStringLiteral("Standardmaske1;;;1"));
    EXPECT_EQ(t[17], QStringLiteral("Standardmaske2;;;"));
}

TEST_F(BuchungsmaskeGestaltungTest, RahmenWerdenVerschobenUndAlsBenutzermaskeGespeichert)
{
    auto f = Fenster();
    // Lives until the end of the test, so its count of one text at the end also proves that the
    // second entry into design mode brought no message.
    Testskript s({vbOK});   // the instructions, the first time only
    Menü(*f, 15);
    ASSERT_TRUE(f->MaskengestaltungAktiv);
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_TRUE(s.texte().front().startsWith(QStringLiteral("Die Maskengestaltung wurde eingeschaltet!")));
    EXPECT_FALSE(f->TabOne1->isTabEnabled(1));

    auto* r1 = f->findChild<Maskenrahmen*>(QStringLiteral("MaskenPosElement(1)"));
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->Element, 1);
    EXPECT_EQ(r1->text(), QStringLiteral("Eingabe: Belegdatum"));
    EXPECT_FALSE(f->TDBDate1[0]->isVisible()) << "the frame stands for its element";
    // Every frame lies over a control that was shown; hidden elements get none.
    for (Maskenrahmen* r : Rahmen(*f)) {
        // The number is checked against its bounds before it is used as an index into the element
        // table; a frame with a wrong number ends the test instead of reading beyond the table.
        ASSERT_GE(r->Element, 1);
        ASSERT_LE(r->Element, MaskenelementAnzahl);
        const char* name = Maskenelementangaben()[size_t(r->Element)].Steuerelement;
        EXPECT_NE(f->findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
    }
    // Keeps the loop above meaningful: with no frames found it would pass without having checked
    // anything.
    EXPECT_GT(Rahmen(*f).size(), 10u);
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_Maskengestaltung")).isEmpty());

    // Keys move and size in twips; the mouse drags with any button.
    const Rahmenmaß vorher = r1->Maß();
    // The modifier sets the step and the action: Shift moves by 10 twips, Control moves by 100,
    // and Alt changes the size by 1. The three presses therefore give 10 to the left, 100 down and
    // 1 wider.
    QTest::keyClick(r1, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(r1, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(r1, Qt::Key_Right, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(r1->Maß().Links, vorher.Links - 10);
    EXPECT_DOUBLE_EQ(r1->Maß().Oben, vorher.Oben + 100);
    EXPECT_DOUBLE_EQ(r1->Maß().Breite, vorher.Breite + 1);
    // From (5, 5) to (45, 25) the pointer travels 40 pixels right and 20 down, and the frame must
    // shift by just that, on top of the key moves. The release adds nothing further. The half twip
    // of tolerance covers the conversion from pixels.
    QTest::mousePress(r1, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseMove(r1, QPoint(45, 25));
    QTest::mouseRelease(r1, Qt::RightButton, {}, QPoint(45, 25));
    EXPECT_NEAR(r1->Maß().Links, vorher.Links - 10 + twips::AusPixel(40), 0.5);
    EXPECT_NEAR(r1->Maß().Oben, vorher.Oben + 100 + twips::AusPixel(20), 0.5);
    // Copied now because the frames are gone once design mode ends, while the stored percentages
    // still have to be compared with this last place.
    const Rahmenmaß gezogen = r1->Maß();

    // In design mode the same positions mean something else: 15 now leaves with saving, 16 leaves
    // without saving and 17 turns on the placing of the tab control. Outside it they are design
    // mode on, user mask and standard mask 1.
    const QStringList t = Menü(*f, 0);
    ASSERT_EQ(t.size(), 17);
    EXPECT_EQ(t[14], QStringLiteral("Maskengestaltung: Ausschalten und speichern;Gestalten;"));
    EXPECT_EQ(t[15], QStringLiteral("Maskengestaltung: Ausschalten ohne speichern"));
    EXPECT_EQ(t[16], QStringLiteral("Karteiseite positionieren: Einschalten"));

    // Off with saving: the frames' places are the user mask, which is now active.
    Menü(*f, 15);
    EXPECT_FALSE(f->MaskengestaltungAktiv);
    // The value -1 stands for the user mask; the standard masks 1 to 6 have the forms 0 to 5.
    // Leaving through the menu with saving switches to the user mask, even though the work began
    // on a standard one.
    EXPECT_EQ(f->AktiveMaskenform, -1);
    EXPECT_TRUE(Rahmen(*f).empty());
    EXPECT_TRUE(f->TDBDate1[0]->isVisible());
    EXPECT_TRUE(f->TabOne1->isTabEnabled(1));
    const Maskenelement& e1 = Maskenelemente()[1];
    // Percentages of the main panel.
    const double haupt = twips::AusPixel(f->findChild<QWidget*>(QStringLiteral("ElasticOne1"))->width());
    // Both sides are in twips before dividing, so the result does not depend on the screen's
    // resolution. A frame starting 1500 twips into a panel 15000 twips wide is stored as 10.
    EXPECT_NEAR(e1.Links, gezogen.Links * 100 / haupt, 1e-3);
    EXPECT_NEAR(e1.Breite, gezogen.Breite * 100 / haupt, 1e-3);
    // The text is compared without outer blanks because the value read back from the settings has
    // none, whereas the generated element text may begin with one.
    EXPECT_EQ(Benutzerelement(1), MaskenelementText(e1).trimmed());
    // Element 33 is the booking list, whose frame was not touched here. Saving writes the elements
    // that stayed in place as well, so the stored mask is complete.
    EXPECT_FALSE(Benutzerelement(33).isEmpty());

    // The user mask now exists; design mode again shows no instructions, and leaving it without
    // saving keeps what was stored.
    Menü(*f, 17);   // standard mask 1
    EXPECT_EQ(f->AktiveMaskenform, 0);
    Menü(*f, 16);   // "Benutzermaske": no message
    EXPECT_EQ(f->AktiveMaskenform, -1);
    EXPECT_NEAR(Maskenelemente()[1].Links, e1.Links, 1e-3);
    Menü(*f, 15);
    ASSERT_TRUE(f->MaskengestaltungAktiv);
    auto* wieder = f->findChild<Maskenrahmen*>(QStringLiteral("MaskenPosElement(1)"));
    ASSERT_NE(wieder, nullptr);
    // Gives the mode an unsaved change, so that leaving without saving has something to discard
    // when the stored text is compared afterwards.
    QTest::keyClick(wieder, Qt::Key_Left, Qt::ControlModifier);
    const QString gespeichert = Benutzerelement(1);
    Menü(*f, 16);
    EXPECT_FALSE(f->MaskengestaltungAktiv);
    EXPECT_EQ(Benutzerelement(1), gespeichert);
    EXPECT_EQ(s.texte().size(), 1);
}

TEST_F(BuchungsmaskeGestaltungTest, WerkzeugInDerGestaltungSpeichertUndBehältDieMaskennummer)
{
    auto f = Fenster();
    Testskript s({vbOK});
    Menü(*f, 15);
    ASSERT_TRUE(f->MaskengestaltungAktiv);
    EXPECT_EQ(f->AktiveMaskenform, 0);
    auto* r1 = f->findChild<Maskenrahmen*>(QStringLiteral("MaskenPosElement(1)"));
    ASSERT_NE(r1, nullptr);
    QTest::keyClick(r1, Qt::Key_Right, Qt::ControlModifier);
    // Read before the tool is clicked, since the click ends design mode and takes the frame away.
    const double links = r1->Maß().Links;
    f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
    EXPECT_TRUE(f->Bearbeitungsmodus);
    EXPECT_FALSE(f->MaskengestaltungAktiv);
    // Unlike leaving through the menu, which makes the form -1, starting a booking from design
    // mode stores the user mask but keeps the number of the mask that was being designed.
    EXPECT_EQ(f->AktiveMaskenform, 0);
    EXPECT_NEAR(Maskenelemente()[1].Links, links * 100 / twips::AusPixel(f->findChild<QWidget*>(QStringLiteral("ElasticOne1"))->width()),
                1e-3);
    EXPECT_FALSE(Benutzerelement(1).isEmpty());
    f->ActiveBar21_ToolClick(QStringLiteral("Schließen"));
    EXPECT_FALSE(f->Bearbeitungsmodus);
}

// The labels that stand for a control.
std::vector<QLabel*> Beschriftungen(QWidget& f, QWidget* w)
{
    // A label belongs to a control through its buddy, the same link that gives it the access key.
    // The whole window is searched, so the result can hold no label, one or several, and callers
    // that need a certain number check it themselves.
    std::vector<QLabel*> l;
    for (QLabel* b : f.findChildren<QLabel*>())
        if (b->buddy() == w)
            l.push_back(b);
    return l;
}

TEST_F(BuchungsmaskeGestaltungTest, LayoutVerbirgtFärbtBeschriftetUndOrdnetDieEingaben)
{
    auto f = Fenster();
    // A reference to the live layout, not a copy. The changes below reach the open window only
    // when MaskenlayoutAnwenden runs, and TearDown undoes them for the next test.
    auto& e = Maskenelemente();
    e[35].Verborgen = true;                      // remark
    e[39].Tag = QStringLiteral("Dokument");      // document path
    e[9].ForeColor = 0x000000FF;                 // contra account: red on light grey
    e[9].BackColor = 0x00E0E0E0;
    // Colours are stored with blue in the high byte and red in the low one: 0x00C0FFFF is red FF,
    // green FF, blue C0, which the check below expects as QColor(0xFF, 0xFF, 0xC0). Read in the
    // usual web order it would come out light blue.
    e[31].BackColor = 0x00C0FFFF;                // first T-account: light yellow
    // The list holds element numbers in the wanted focus order, so the 6 and 7 after the 1 put
    // both template fields directly behind the date. It has 13 entries, yet 14 controls are
    // expected below, because the foreign amount has no entry of its own and is placed behind the
    // net amount.
    Maskenallgemein().Tabfolge = QStringLiteral("1,6,7,2,3,5,8,9,4,10,11,12,13,");
    f->MaskenlayoutAnwenden(true, true);
    QApplication::processEvents();

    EXPECT_TRUE(f->BemerkungFeld->isHidden());
    // Without a label the following loop would have nothing to check, so at least one is demanded
    // first.
    ASSERT_FALSE(Beschriftungen(*f, f->BemerkungFeld).empty());
    for (QLabel* l : Beschriftungen(*f, f->BemerkungFeld))
        EXPECT_TRUE(l->isHidden()) << "a hidden element takes its label along";
    for (QLabel* l : Beschriftungen(*f, f->TDBText1[7]))
        EXPECT_EQ(l->text(), QStringLiteral("Dokument"));
    EXPECT_EQ(f->KontoGegen->palette().color(QPalette::Active, QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(f->KontoGegen->palette().color(QPalette::Active, QPalette::Text), QColor(255, 0, 0));
    EXPECT_NE(f->KontoGegen->palette().color(QPalette::Disabled, QPalette::Text), QColor(255, 0, 0))
        << "a disabled field still looks disabled";
    EXPECT_EQ(f->TKonto[0]->BackColor, QColor(0xFF, 0xFF, 0xC0));
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_Layout")).isEmpty());

    // The listed inputs follow each other in the focus chain, the foreign amount after the net.
    const QStringList folge = {QStringLiteral("TDBDate1(0)"),    QStringLiteral("VorlageNr"),     QStringLiteral("VorlageText"),
                               QStringLiteral("BelegNummer(0)"), QStringLiteral("TDBText1(0)"),   QStringLiteral("SSDBOptSet1(0)"),
                               QStringLiteral("KontoAusgang"),   QStringLiteral("KontoGegen"),    QStringLiteral("Kosten"),
                               QStringLiteral("KontoUSt"),       QStringLiteral("TDBNumber1(0)"), QStringLiteral("TDBNumber1(1)"),
                               QStringLiteral("TDBNumber1(2)"),  QStringLiteral("TDBNumber1(3)")};
    for (int k = 0; k < folge.size(); ++k) {
        auto* w = f->findChild<QWidget*>(folge[k]);
        ASSERT_NE(w, nullptr) << folge[k].toStdString();
        // Numbering of the listed inputs starts at 3, so the date gets 3 and the last of the
        // fourteen controls gets 16.
        EXPECT_EQ(w->property("TabIndex").toInt(), k + 3) << folge[k].toStdString();
    }
    QStringList kette;
    // Walks the real focus chain from the date field. The chain is a ring that also holds inner
    // widgets and other controls, so just the listed names are recorded, each at its first
    // appearance. The limit of 500 steps ends the walk if a name never turns up; the shorter list
    // then fails the comparison.
    QWidget* w = f->TDBDate1[0];
    for (int schritt = 0; schritt < 500 && kette.size() < folge.size(); ++schritt, w = w->nextInFocusChain())
        if (folge.contains(w->objectName()) && !kette.contains(w->objectName()))
            kette << w->objectName();
    EXPECT_EQ(kette, folge);

    // Applied again without the flag, the element shows again with its label.
    e[35].Verborgen = false;
    f->MaskenlayoutAnwenden(true, true);
    EXPECT_FALSE(f->BemerkungFeld->isHidden());
    for (QLabel* l : Beschriftungen(*f, f->BemerkungFeld))
        EXPECT_FALSE(l->isHidden());

    // The navigator's bookmark buttons follow the program option at every application.
    const QStringList merker = {QStringLiteral("LesezeichenSetzen"), QStringLiteral("LesezeichenLoeschen"),
                                QStringLiteral("LesezeichenSpringen")};
    // The option is switched on and off again with the same window, so the buttons have to come
    // back as well as disappear.
    for (bool ohne : {true, false}) {
        Optionen().VideoleisteOhneMerker = ohne;
        f->MaskenlayoutAnwenden(true, false);
        for (const QString& name : merker) {
            auto* knopf = f->SSDBData1->findChild<QToolButton*>(name);
            ASSERT_NE(knopf, nullptr) << name.toStdString();
            EXPECT_EQ(knopf->isHidden(), ohne) << name.toStdString();
        }
    }
}

TEST_F(BuchungsmaskeGestaltungTest, JedeStandardmaskeZeigtGenauIhreSichtbarenElemente)
{
    auto f = Fenster();
    // From mask to mask (and back to the first) every element shows exactly when it is not hidden.
    for (int form : {4, 0, 2, 5, 1, 3, 0}) {
        // The forms are visited out of order, so each mask follows a different one and has to show
        // again whatever the mask before it had hidden.
        f->MaskenformWählen(int16_t(form));
        ASSERT_EQ(f->AktiveMaskenform, form);
        int verborgen = 0;
        for (int n = 1; n <= MaskenelementAnzahl; ++n) {
            QWidget* w = f->findChild<QWidget*>(QString::fromUtf8(Maskenelementangaben()[size_t(n)].Steuerelement));
            ASSERT_NE(w, nullptr) << n;
            // isHidden() reports the widget's own state, whereas isVisible() would also be false
            // for an element on a tab page that is not in front. The flag in the layout can thus
            // be compared directly.
            EXPECT_EQ(w->isHidden(), Maskenelemente()[size_t(n)].Verborgen) << "mask " << form << " element " << n;
            verborgen += Maskenelemente()[size_t(n)].Verborgen ? 1 : 0;
        }
        // Rules out the empty case: if a mask hid every element, the comparisons above would still
        // agree.
        EXPECT_LT(verborgen, MaskenelementAnzahl) << form;
        // A balance's label shows exactly while its balance shows.
        for (C1Elastic* saldo : f->C1Saldo) {
            // The label is looked up anew for each mask and must be exactly one, so applying a
            // mask may neither lose it nor add a second.
            const auto labels = Beschriftungen(*f, saldo);
            ASSERT_EQ(labels.size(), 1u);
            EXPECT_EQ(labels.front()->text(), QStringLiteral("Saldo"));
            EXPECT_EQ(labels.front()->isHidden(), saldo->isHidden()) << form;
        }
    }
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_Standardmaske1")).isEmpty());
}

TEST_F(BuchungsmaskeGestaltungTest, PanelsPassenIhreListenDerGrößeAnUndÖffnenMitRechtsDasMenü)
{
    auto f = Fenster();
    for (QSize größe : {QSize(1000, 700), QSize(1500, 900)}) {
        f->resize(größe);
        QApplication::processEvents();
        // The control's own width in twips is the measure for its list: three columns of 0.8 times
        // that width make 2.4 in all. A control of 1000 twips gives columns of 800 and a list of
        // 2400.
        const double kreis = twips::AusPixel(f->Beleghoch->width());
        EXPECT_NEAR(f->Beleghoch->WidthTwips(), 2.4 * kreis, 0.01);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(f->Beleghoch->Columns(c).Width, 0.8 * kreis, 0.01) << c;
        // The last column fills whatever the opened list leaves; the list is never narrower.
        f->Beleghoch->Öffnen();
        QApplication::processEvents();
        auto* liste = f->Beleghoch->findChild<QTableView*>();
        ASSERT_NE(liste, nullptr);
        // The width in pixels may be one less than the twips suggest, because of rounding in the
        // conversion.
        EXPECT_GE(liste->width(), twips::ZuPixel(2.4 * kreis) - 1);
        f->Beleghoch->Schließen();
        // These lists get a multiple of the control's width plus a fixed 200 twips: at 1000 twips
        // the document number's list is 2200 wide and the cost list 3200.
        const double beleg = twips::AusPixel(f->BelegNummer[0]->width());
        EXPECT_NEAR(f->BelegNummer[0]->WidthTwips(), 2 * beleg + 200, 0.01);
        EXPECT_NEAR(f->Kosten->WidthTwips(), 3 * twips::AusPixel(f->Kosten->width()) + 200, 0.01);
        for (TDBDate* d : f->TDBDate1) {
            if (!d->isVisible())
                continue;   // the split page's date follows when its page is shown
            // The calendar scales with its date field: a field of 100 × 20 pixels opens one of 160
            // × 160.
            EXPECT_EQ(d->Kalendergröße.width(), int(std::lround(d->width() * 1.6)));
            EXPECT_EQ(d->Kalendergröße.height(), d->height() * 8);
        }
        for (TDBGrid* g : f->TKonto) {
            // The viewport is measured rather than the grid, since frame and scroll bar take no
            // columns. The first two columns take 29 and 35 percent, which leaves 36 for the
            // third; that one is checked in pixels at its right edge, so it has to absorb the
            // rounding of the other two.
            const double breite = twips::AusPixel(g->viewport()->width());
            EXPECT_NEAR(g->Columns(0).Width, 0.29 * breite, 0.01);
            EXPECT_NEAR(g->Columns(1).Width, 0.35 * breite, 0.01);
            // "Haben" reaches the grid's right edge: no blank strip beside it.
            const int rechts = g->columnViewportPosition(2) + g->columnWidth(2);
            EXPECT_EQ(rechts, g->viewport()->width()) << "T-account " << (g == f->TKonto[0] ? 0 : 1);
        }
    }
    // Once the lookups are bound, the account lists fit into the window again when it narrows.
    f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
    ASSERT_TRUE(f->Bearbeitungsmodus);
    // Columns wider than any window: the list takes 90 % of the window's width.
    for (int s = 0; s < f->KontoAusgang->SpaltenAnzahl(); ++s)
        f->KontoAusgang->Columns(s).Width = 30000;
    // Setting the widths alone changes just the column values; this call makes the control work
    // out its list width from them. At 30000 twips per column the sum is far beyond the window, so
    // the limit decides.
    f->KontoAusgang->SpaltenAnwenden();
    for (int breite : {1000, 1400}) {
        f->resize(breite, 800);
        QApplication::processEvents();
        EXPECT_NEAR(f->KontoAusgang->WidthTwips(), 0.9 * twips::AusPixel(f->width()), 1) << f->width();
    }
    f->ActiveBar21_ToolClick(QStringLiteral("Schließen"));
    auto* panel = f->findChild<QWidget*>(QStringLiteral("ElasticOne2(1)"));
    ASSERT_NE(panel, nullptr);
    // The script answers with 0, so the menu closes without an action and is merely recorded. Left
    // and middle clicks must leave the record empty, which is why they come before the right
    // click.
    Popupskript p({0});
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(panel, Qt::MiddleButton, {}, QPoint(3, 3));
    EXPECT_TRUE(p.gezeigt().empty()) << "only the right button opens the menu";
    QTest::mouseClick(panel, Qt::RightButton, {}, QPoint(3, 3));
    ASSERT_EQ(p.gezeigt().size(), 1u);
    EXPECT_EQ(p.gezeigt().front().einträge.value(0), QStringLiteral("Belegdruck;Drucken"));
}

TEST_F(BuchungsmaskeGestaltungTest, DieBuchungslisteBlättertUmIhreZeilenUndHältDieAktuelleZeileImBlick)
{
    const int anzahl = 60;
    for (int nr = 1; nr <= anzahl; ++nr)
        Buchung(nr, Date::fromYmd(2024, 5, 2), Eur("10,00"));
    // Opened after the bookings are made, because the row count is checked straight away with no
    // refresh in between.
    auto f = Fenster();
    ASSERT_TRUE(f->EreignisseAktiv);
    TDBGrid* liste = f->TDBGrid1;
    ASSERT_EQ(liste->ZeilenAnzahl(), anzahl);
    const long gross = f->SSDBData1->PageValue();
    EXPECT_EQ(gross, AngezeigteZeilen(*liste));
    // Preconditions for what follows: a page must be big enough to shrink and still smaller than
    // the list, or neither scrolling nor paging could be observed.
    ASSERT_GT(gross, 3);
    ASSERT_LT(gross, anzahl);

    // The last booking current, then the window made lower: the list shows fewer rows, the
    // navigator pages by them and the current row is back in view.
    liste->SetRow(anzahl - 1);
    QApplication::processEvents();
    ASSERT_TRUE(ZeileAngezeigt(*liste, anzahl - 1));
    f->resize(1200, 640);
    QApplication::processEvents();
    const long klein = f->SSDBData1->PageValue();
    EXPECT_LT(klein, gross) << "the list shows fewer rows";
    EXPECT_EQ(klein, AngezeigteZeilen(*liste));
    EXPECT_EQ(liste->Row(), anzahl - 1) << "the current row stays";
    EXPECT_TRUE(ZeileAngezeigt(*liste, anzahl - 1)) << "and is displayed";
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_Liste_niedrig")).isEmpty());
    f->findChild<QToolButton*>(QStringLiteral("SeiteZurueck"))->click();
    // Rows count from 0, so the last booking is row 59. Paging back moves by the number of rows
    // now displayed: with 10 rows in view the current row becomes 49. A page size left over from
    // the taller window would land too far up.
    EXPECT_EQ(liste->Row(), anzahl - 1 - klein);

    // The first booking current and out of view: a resize brings it back without moving it.
    liste->SetRow(0);
    // Moving the scroll bar changes the view but not the current row, which is how the current row
    // gets out of sight. The assertion after it confirms this starting position.
    liste->verticalScrollBar()->setValue(liste->verticalScrollBar()->maximum());
    ASSERT_FALSE(ZeileAngezeigt(*liste, 0));
    f->resize(1200, 700);
    QApplication::processEvents();
    EXPECT_EQ(liste->Row(), 0);
    EXPECT_TRUE(ZeileAngezeigt(*liste, 0));
    EXPECT_EQ(f->SSDBData1->PageValue(), AngezeigteZeilen(*liste));
}

// What of a panel shows: its visible children that are elements, the tab control, or a label of one.
std::vector<QWidget*> Sichtbar(Buchungsmaske& f, QWidget* panel)
{
    std::vector<QWidget*> w;
    // Direct children only: inner parts of a control have coordinates relative to that control and
    // naturally lie over it, so they would be reported as overlaps.
    for (QWidget* k : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!k->isVisible())
            continue;
        const auto* l = qobject_cast<QLabel*>(k);
        // Labels without a buddy are left out unless another condition admits them. The search of
        // the element table starts at its second entry, since elements are numbered from 1.
        if (k == f.TabOne1 || (l && l->buddy()) || k->property("DataField").isValid()
            || std::any_of(Maskenelementangaben().begin() + 1, Maskenelementangaben().end(),
                           [k](const Maskenelementangabe& a) { return k->objectName() == QString::fromUtf8(a.Steuerelement); }))
            w.push_back(k);
    }
    return w;
}

// The shown elements of the window and their labels lie inside their panels without overlapping,
// labels are not cut, controls not lower than they need; the list and the T-accounts show rows.
void SauberPrüfen(Buchungsmaske& f, const std::string& fall)
{
    QWidget* haupt = f.findChild<QWidget*>(QStringLiteral("ElasticOne1"));
    QWidget* seite = f.findChild<QWidget*>(QStringLiteral("ElasticOne2(2)"));
    // A fatal assertion in a helper returns from the helper only; the calling test goes on with
    // its next size or mask. It also requires the helper to return void.
    ASSERT_NE(haupt, nullptr);
    ASSERT_NE(seite, nullptr);
    for (QWidget* panel : {haupt, seite}) {
        const std::vector<QWidget*> w = Sichtbar(f, panel);
        EXPECT_GT(w.size(), 4u) << fall;
        for (size_t i = 0; i < w.size(); ++i) {
            // The name is just for the failure messages. A widget without an object name is cast
            // to a label and shown by its text, so Sichtbar() may return nameless widgets only if
            // they are labels.
            const QString name = w[i]->objectName().isEmpty() ? static_cast<QLabel*>(w[i])->text() : w[i]->objectName();
            // A child's geometry is given in its parent's coordinates, so it can be compared
            // directly with the panel's rect(), which starts at 0, 0.
            EXPECT_TRUE(panel->rect().contains(w[i]->geometry())) << fall << ": " << name.toStdString() << " leaves its panel";
            if (auto* l = qobject_cast<QLabel*>(w[i])) {
                EXPECT_GE(l->width(), l->sizeHint().width()) << fall << ": label " << name.toStdString() << " cut";
            } else {
                EXPECT_GE(w[i]->height(), w[i]->minimumSizeHint().height()) << fall << ": " << name.toStdString() << " too low";
            }
            // Starting behind i compares each pair once: with three widgets these are 0-1, 0-2 and
            // 1-2.
            for (size_t j = i + 1; j < w.size(); ++j)
                EXPECT_FALSE(w[i]->geometry().intersects(w[j]->geometry()))
                    << fall << ": " << name.toStdString() << " overlaps "
                    << (w[j]->objectName().isEmpty() ? static_cast<QLabel*>(w[j])->text() : w[j]->objectName()).toStdString();
        }
    }
    // The list shows rows, a shown T-account all three of its rows.
    EXPECT_GE(AngezeigteZeilen(*f.TDBGrid1), 4) << fall;
    for (TDBGrid* t : f.TKonto) {
        if (t->isVisible()) {
            EXPECT_GE(AngezeigteZeilen(*t), 3) << fall;
        }
    }
}

TEST_F(BuchungsmaskeGestaltungTest, JedeStandardmaskeGibtBeiJederGrößeEinSauberesFenster)
{
    // Twelve bookings give the list enough to display; SauberPrüfen() demands at least four rows
    // in view.
    for (int nr = 1; nr <= 12; ++nr)
        Buchung(nr, Date::fromYmd(2024, 5, 2), Eur("10,00"));
    const QSize größen[] = {QSize(1000, 660), QSize(1200, 800), QSize(1600, 1000)};
    {
        // A window opened without a filled layout shows all 41 elements at their designed places.
        Maskenelemente().fill(Maskenelement{});
        Maskenallgemein() = Maskenallgemeinsatz{};
        // The layout is emptied before the window is built, because the window takes it over when
        // it opens. The block closes this window before the next one is opened.
        auto f = Fenster();
        for (int n = 1; n <= MaskenelementAnzahl; ++n)
            EXPECT_TRUE(f->findChild<QWidget*>(QString::fromUtf8(Maskenelementangaben()[size_t(n)].Steuerelement))->isVisible()) << n;
        for (QSize größe : größen) {
            f->resize(größe);
            QApplication::processEvents();
            SauberPrüfen(*f, "designed places at " + std::to_string(größe.width()));
        }
        f->resize(1200, 800);
        QApplication::processEvents();
        EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_Grundlage")).isEmpty());
    }
    auto f = Fenster();
    for (int form = 0; form <= 5; ++form) {
        // Forms count from 0 and the names in messages and pictures from 1, so form 2 is reported
        // as mask 3. Choosing the form first also replaces the emptied layout left by the block
        // above.
        f->MaskenformWählen(int16_t(form));
        for (QSize größe : größen) {
            f->resize(größe);
            QApplication::processEvents();
            SauberPrüfen(*f, "mask " + std::to_string(form + 1) + " at " + std::to_string(größe.width()));
            if (größe.width() == 1000 && (form == 2 || form == 4)) {
                EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_Maske%1_klein").arg(form + 1)).isEmpty());
            }
            if (größe.width() == 1600 && (form == 0 || form == 5)) {
                EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_Maske%1_gross").arg(form + 1)).isEmpty());
            }
        }
        f->resize(1200, 800);
        QApplication::processEvents();
        EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_Maske%1").arg(form + 1)).isEmpty());
    }
}

TEST_F(BuchungsmaskeGestaltungTest, MitVariablerSchriftWachsenDieSchriftenMitDemFenster)
{
    // "VariableFontGröße" on: the fonts of the main panel, the normal page and the controls on them
    // follow the main panel's size, by the smaller of its width and height ratios to the size it has
    // in the window's designed size (1180 × 760); off: they keep their font at every size.
    for (int nr = 1; nr <= 12; ++nr)
        Buchung(nr, Date::fromYmd(2024, 5, 2), Eur("10,00"));
    // The sizes cover growing, shrinking and a shape far wider than high. At 1800 × 800 the window
    // is about 1.53 times as wide but only about 1.05 times as high, so the height limits the
    // font. The last entry is the designed size again: the font must return to its start value, so
    // rounding may not build up over the resizes.
    const QSize größen[] = {QSize(1600, 1000), QSize(1000, 660), QSize(1800, 800), QSize(1180, 760)};
    for (const bool an : {true, false}) {
        // Set before the window is created and, being declared first, put back after the window is
        // destroyed. The window thus sees one value for its whole life.
        QScopedValueRollback<bool> option(Optionen().VariableFontGröße, an);
        auto f = Fenster();
        auto* haupt = f->findChild<C1Elastic*>(QStringLiteral("ElasticOne1"));
        auto* seite = f->findChild<C1Elastic*>(QStringLiteral("ElasticOne2(2)"));
        ASSERT_NE(haupt, nullptr);
        ASSERT_NE(seite, nullptr);
        EXPECT_EQ(haupt->SchriftSkalierung(), an);
        EXPECT_EQ(seite->SchriftSkalierung(), an);
        QLabel* beschriftung = nullptr;
        for (QLabel* l : seite->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->isVisible() && l->buddy() && !beschriftung)
                beschriftung = l;
        ASSERT_NE(beschriftung, nullptr);
        f->resize(1180, 760);
        QApplication::processEvents();
        // Reference values, read once the designed size has taken effect. Later ratios are those
        // of the main panel and not of the window, whose other parts need not grow in proportion.
        const QSize grund = haupt->size();
        const double grundpunkte = haupt->font().pointSizeF();
        const double datumsbreite = f->TDBGrid1->Columns(0).Width;
        for (QSize größe : größen) {
            f->resize(größe);
            QApplication::processEvents();
            const double verhältnis = std::min(double(haupt->width()) / grund.width(), double(haupt->height()) / grund.height());
            // With the option on, the expected size is the reference times the ratio, kept within
            // the panel's smallest and largest font: 9 points at a ratio of 1.2 give 10.8. With it
            // off, the reference size is expected unchanged.
            const double erwartet = an ? std::clamp(grundpunkte * verhältnis, C1Elastic::SchriftMinimum, C1Elastic::SchriftMaximum)
                                       : grundpunkte;
            const std::string fall = (an ? "on at " : "off at ") + std::to_string(größe.width()) + "x" + std::to_string(größe.height());
            EXPECT_NEAR(haupt->font().pointSizeF(), erwartet, 1e-9) << fall;
            EXPECT_NEAR(seite->font().pointSizeF(), erwartet, 1e-9) << fall << ": the page measures by the main panel";
            EXPECT_NEAR(f->TDBGrid1->font().pointSizeF(), erwartet, 1e-9) << fall << ": the list follows its panel";
            EXPECT_NEAR(beschriftung->font().pointSizeF(), erwartet, 1e-9) << fall << ": a label on the page follows it";
            EXPECT_NEAR(f->TKonto[0]->font().pointSizeF(), erwartet, 1e-9) << fall;
            // The list's columns and rows grow with its font: the dates stay whole, the stored
            // widths stay those of the designed size.
            EXPECT_NEAR(f->TDBGrid1->Anzeigemaßstab(), erwartet / grundpunkte, 1e-9) << fall;
            EXPECT_DOUBLE_EQ(f->TDBGrid1->Columns(0).Width, datumsbreite) << fall;
            // Font metrics describe the font as it was when they were made, so they are built anew
            // after each resize.
            const QFontMetrics maß(f->TDBGrid1->font());
            EXPECT_GT(f->TDBGrid1->columnWidth(0), maß.horizontalAdvance(QStringLiteral("02.05.2024"))) << fall;
            EXPECT_GT(f->TDBGrid1->verticalHeader()->defaultSectionSize(), maß.height()) << fall;
        }
        if (an) {
            // Wider and higher than any size in the list. Larger text needs more room, so this is
            // where labels could be cut or overlap, and the full check is run with the enlarged
            // font.
            f->resize(1800, 1150);
            QApplication::processEvents();
            EXPECT_GT(haupt->font().pointSizeF(), grundpunkte);
            SauberPrüfen(*f, "variable font at 1800x1150");
            EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_VariableSchrift_gross")).isEmpty());
        }
    }
}

// The rectangle `r` of a panel of `haupt`'s size, in percent as the mask stores it.
QRectF Prozent(QWidget* haupt, const QRect& r)
{
    // Taken as double so that the division keeps its fraction: 300 pixels of a panel 1200 wide
    // give 25. The rectangle has to be in the main panel's coordinates and the panel must have a
    // size.
    const double w = haupt->width(), h = haupt->height();
    return {r.x() * 100 / w, r.y() * 100 / h, r.width() * 100 / w, r.height() * 100 / h};
}

TEST_F(BuchungsmaskeGestaltungTest, EinVerschobenesElementStehtNachDerGestaltungAnSeinemNeuenPlatz)
{
    auto f = Fenster();
    QWidget* haupt = f->findChild<QWidget*>(QStringLiteral("ElasticOne1"));
    ASSERT_NE(haupt, nullptr);
    f->MaskenformWählen(0);
    // Changed after the mask is chosen, as choosing one loads its own elements, and before design
    // mode starts, because the frame's text is to contain both.
    Maskenelemente()[8].Tag = QStringLiteral("Konto ab");
    Maskenelemente()[8].Hilfetext = QStringLiteral("Das Konto, von dem gebucht wird");
    Testskript s({vbOK});
    Menü(*f, 15);
    ASSERT_TRUE(f->MaskengestaltungAktiv);
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_Maskengestaltung_Maske1")).isEmpty());
    Maskenrahmen* konto = nullptr;
    Maskenrahmen* liste = nullptr;
    for (Maskenrahmen* r : Rahmen(*f)) {
        konto = r->Element == 8 ? r : konto;
        liste = r->Element == 33 ? r : liste;
    }
    ASSERT_NE(konto, nullptr);
    ASSERT_NE(liste, nullptr);
    // A frame names its element, its label and its help text.
    EXPECT_EQ(konto->text(), QStringLiteral("Eingabe: Ausgangskonto, Beschriftung: Konto ab, Hilfstext: Das Konto, von dem gebucht wird"));
    EXPECT_EQ(konto->toolTip(), konto->text());
    // The list has neither label nor help text, so those parts drop out of the frame's text
    // together with their captions.
    EXPECT_EQ(liste->text(), QStringLiteral("Suchliste vorhandene Buchungen"));
    // Each frame lies in its element's panel, over the element.
    EXPECT_EQ(konto->parentWidget(), f->KontoAusgang->parentWidget());
    EXPECT_EQ(konto->geometry(), f->KontoAusgang->geometry());
    EXPECT_EQ(liste->parentWidget(), haupt);
    EXPECT_EQ(liste->geometry(), f->TDBGrid1->geometry());

    // Moved 300 twips right and 100 down, made 100 twips narrower and 10 twips lower.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(konto, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(konto, Qt::Key_Down, Qt::ControlModifier);
    // A twip is a fraction of a pixel, so a hundred single steps add up to 100 twips only if the
    // frame keeps its size in twips and does not round to pixels after each key.
    for (int i = 0; i < 100; ++i)
        QTest::keyClick(konto, Qt::Key_Left, Qt::AltModifier);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(konto, Qt::Key_Up, Qt::AltModifier);
    // The place is kept in both units while the frame exists: twips to work out the percentages
    // that should be stored, pixels to compare with the control afterwards.
    const Rahmenmaß m = konto->Maß();
    const QRect ziel = konto->geometry();
    EXPECT_EQ(ziel.topLeft(), f->KontoAusgang->geometry().topLeft() + QPoint(twips::ZuPixel(300), twips::ZuPixel(100)));
    // A drag of the list's frame by the mouse.
    QTest::mousePress(liste, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(liste, QPoint(10, 40));
    QTest::mouseRelease(liste, Qt::LeftButton, {}, QPoint(10, 40));
    const QRect listenziel = liste->geometry();

    Menü(*f, 15);   // off with saving: the frames' places are applied
    ASSERT_FALSE(f->MaskengestaltungAktiv);
    // Left edge and width are percentages of the panel's width, top edge and height of its height.
    const QRectF prozent(m.Links * 100 / twips::AusPixel(haupt->width()), m.Oben * 100 / twips::AusPixel(haupt->height()),
                         m.Breite * 100 / twips::AusPixel(haupt->width()), m.Höhe * 100 / twips::AusPixel(haupt->height()));
    const Maskenelement& e = Maskenelemente()[8];
    EXPECT_NEAR(e.Links, prozent.left(), 1e-3);
    EXPECT_NEAR(e.Oben, prozent.top(), 1e-3);
    EXPECT_NEAR(e.Breite, prozent.width(), 1e-3);
    EXPECT_NEAR(e.Höhe, prozent.height(), 1e-3);
    // The place goes from pixels to percent and back, so each of the four values may differ by one
    // pixel.
    const auto nahe = [](const QRect& a, const QRect& b) {
        return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1 && std::abs(a.width() - b.width()) <= 1
               && std::abs(a.height() - b.height()) <= 1;
    };
    EXPECT_TRUE(nahe(f->KontoAusgang->geometry(), ziel)) << f->KontoAusgang->geometry().x() << " " << ziel.x();
    EXPECT_TRUE(nahe(f->TDBGrid1->geometry(), listenziel));
    EXPECT_TRUE(f->KontoAusgang->isVisible());
    // The label stands left of the moved control.
    for (QLabel* l : Beschriftungen(*f, f->KontoAusgang)) {
        // QRect::right() is the last pixel inside the rectangle. With the control starting at 200
        // the label ends at 196, which leaves pixels 197 to 199 free between them.
        EXPECT_EQ(l->geometry().right(), f->KontoAusgang->geometry().left() - 4);
        EXPECT_EQ(l->geometry().top(), f->KontoAusgang->geometry().top());
    }

    // Resized, the element keeps its percent place.
    for (QSize größe : {QSize(1500, 950), QSize(1050, 700)}) {
        f->resize(größe);
        QApplication::processEvents();
        const QRectF jetzt = Prozent(haupt, f->KontoAusgang->geometry());
        // The tolerance is one pixel expressed in percent: on a panel 1000 pixels wide that is
        // 0.1.
        EXPECT_NEAR(jetzt.left(), e.Links, 100.0 / haupt->width()) << größe.width();
        EXPECT_NEAR(jetzt.top(), e.Oben, 100.0 / haupt->height()) << größe.width();
        EXPECT_NEAR(jetzt.width(), e.Breite, 100.0 / haupt->width()) << größe.width();
        EXPECT_NEAR(jetzt.height(), e.Höhe, 100.0 / haupt->height()) << größe.width();
    }
}

TEST_F(BuchungsmaskeGestaltungTest, DieGespeicherteBenutzermaskeStelltDasFensterBeimÖffnen)
{
    // A user mask in the settings file: the outgoing account moved, the tab control lower, the
    // labels above their controls.
    for (int i = 1; i <= MaskenelementAnzahl; ++i) {
        // Starts from the texts of standard mask 1 and replaces three of them. The first four
        // fields are left, top, width and height in percent, and the eighth is the label's text.
        QString text = StandardmaskeElement(0, i);
        if (i == 8)
            text = QStringLiteral(" 20; 20; 30; 5;False;-2147483640;-2147483643;Konto ab;");
        if (i == 31)   // a label for the first T-account, which has none of its own
            text = QStringLiteral(" 64.82889; 10; 32.47; 18.2;False;-2147483640;-2147483633;Konto ab im T-Konto;");
        // The third field is blank, so the given left and top of 50 are not used either: the
        // element takes its designed place as a whole, as the comparison with Grundplatz(9) shows
        // at the end.
        if (i == 9)   // no width: the contra account stays at its designed place
            text = QStringLiteral(" 50; 50; ; 5;False;-2147483640;-2147483643;;");
        ASSERT_TRUE(IniSchreiben(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("Element%1").arg(i, 2, 10, QLatin1Char('0')),
                                 Variant(text)));
    }
    ASSERT_TRUE(IniSchreiben(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("Allgemein"),
                             Variant(QStringLiteral("1;2;-2147483640;-2147483633;1,2,3,4,5,6,7,8,9,10,11,12,13,;-2147483643; 1; 45; 98; 54"))));
    int16_t form = -1;
    // Loads the stored mask into the program-wide layout. This has to happen before the window is
    // created, since the test never applies a layout itself and expects the window to open with
    // it.
    BuchungsmaskeStandardlayout(form);
    ASSERT_EQ(form, -1);
    auto f = Fenster();
    QWidget* haupt = f->findChild<QWidget*>(QStringLiteral("ElasticOne1"));
    ASSERT_NE(haupt, nullptr);
    // The last four values of the stored "Allgemein" text, 1, 45, 98 and 54, are the tab control's
    // left, top, width and height in percent. The tolerance of 0.2 leaves room for rounding to
    // whole pixels.
    const QRectF tab = Prozent(haupt, f->TabOne1->geometry());
    EXPECT_NEAR(tab.left(), 1, 0.2);
    EXPECT_NEAR(tab.top(), 45, 0.2);
    EXPECT_NEAR(tab.width(), 98, 0.2);
    EXPECT_NEAR(tab.height(), 54, 0.2);
    const QRectF konto = Prozent(haupt, f->KontoAusgang->geometry());
    EXPECT_NEAR(konto.left(), 20, 0.2);
    EXPECT_NEAR(konto.top(), 20, 0.2);
    EXPECT_NEAR(konto.width(), 30, 0.2);
    EXPECT_NEAR(konto.height(), 5, 0.2);
    const auto labels = Beschriftungen(*f, f->KontoAusgang);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels.front()->text(), QStringLiteral("Konto ab"));
    EXPECT_EQ(labels.front()->geometry().bottom(), f->KontoAusgang->geometry().top() - 4) << "the label stands above";
    EXPECT_EQ(labels.front()->geometry().left(), f->KontoAusgang->geometry().left());
    EXPECT_EQ(labels.front()->alignment(), Qt::AlignLeft | Qt::AlignBottom);
    const auto tlabels = Beschriftungen(*f, f->TKonto[0]);
    // This account has no label until the mask names one, so exactly one must have been made for
    // it, and it is placed by the same rule as the others.
    ASSERT_EQ(tlabels.size(), 1u);
    EXPECT_EQ(tlabels.front()->text(), QStringLiteral("Konto ab im T-Konto"));
    EXPECT_TRUE(tlabels.front()->isVisible());
    EXPECT_EQ(tlabels.front()->geometry().bottom(), f->TKonto[0]->geometry().top() - 4);
    const QRectF gegen = Prozent(haupt, f->KontoGegen->geometry());
    const QRectF grund = Grundplatz(9);
    EXPECT_NEAR(gegen.left(), grund.left(), 0.2);
    EXPECT_NEAR(gegen.top(), grund.top(), 0.2);
    EXPECT_NEAR(gegen.width(), grund.width(), 0.2);
}

TEST_F(BuchungsmaskeGestaltungTest, DieKarteiseiteWirdMitIhremRahmenPlatziert)
{
    auto f = Fenster();
    auto* haupt = f->findChild<C1Elastic*>(QStringLiteral("ElasticOne1"));
    auto* seite = f->findChild<C1Elastic*>(QStringLiteral("ElasticOne2(2)"));
    ASSERT_NE(haupt, nullptr);
    ASSERT_NE(seite, nullptr);
    f->MaskenformWählen(0);
    Testskript s({vbOK});
    Menü(*f, 15);   // design mode on
    ASSERT_TRUE(f->MaskengestaltungAktiv);
    // A drag of an element's frame switches its panel's sizing off and on again.
    Maskenrahmen* datum = f->findChild<Maskenrahmen*>(QStringLiteral("MaskenPosElement(1)"));
    ASSERT_NE(datum, nullptr);
    QTest::mousePress(datum, Qt::LeftButton, {}, QPoint(5, 5));
    // The panel's sizing is 0 while the button is held and 7 again after the release; the pointer
    // need not move for this.
    EXPECT_EQ(seite->AutoSizeChildren(), 0);
    QTest::mouseRelease(datum, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(seite->AutoSizeChildren(), 7);

    Menü(*f, 17);   // tab positioning on: the element places are stored on the way
    ASSERT_TRUE(f->KarteiseitePositionieren);
    EXPECT_FALSE(Benutzerelement(1).isEmpty());
    EXPECT_TRUE(f->TabOne1->isHidden());
    EXPECT_EQ(haupt->AutoSizeChildren(), 0);
    EXPECT_EQ(seite->AutoSizeChildren(), 0);
    const auto rahmen = Rahmen(*f);
    // The element frames have given way to a single frame for the tab control, which is hidden but
    // keeps its geometry, so the two can be compared.
    ASSERT_EQ(rahmen.size(), 1u);
    Maskenrahmen* r = rahmen.front();
    EXPECT_EQ(r->parentWidget(), haupt);
    EXPECT_EQ(r->text(), QStringLiteral("Karteiseiten, Maske gestalten"));
    EXPECT_EQ(r->geometry(), f->TabOne1->geometry());
    // 100 twips lower and 100 twips less high; a drag leaves the panel's sizing off.
    QTest::keyClick(r, Qt::Key_Down, Qt::ControlModifier);
    for (int i = 0; i < 100; ++i)
        QTest::keyClick(r, Qt::Key_Up, Qt::AltModifier);
    // The same press and release brought the sizing back to 7 for an element's frame. Here the
    // panel has to stay at 0, as the placing of the tab control is still going on.
    QTest::mousePress(r, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(r, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(haupt->AutoSizeChildren(), 0) << "the panel stays without sizing while the tab control is placed";
    const QRect ziel = r->geometry();

    Menü(*f, 17);   // tab positioning off: the tab control takes the frame's place, design mode ends
    EXPECT_FALSE(f->KarteiseitePositionieren);
    EXPECT_FALSE(f->MaskengestaltungAktiv);
    EXPECT_EQ(f->AktiveMaskenform, -1);
    EXPECT_TRUE(Rahmen(*f).empty());
    EXPECT_TRUE(f->TabOne1->isVisible());
    EXPECT_EQ(haupt->AutoSizeChildren(), 7);
    EXPECT_LE(std::abs(f->TabOne1->geometry().top() - ziel.top()), 1);
    EXPECT_LE(std::abs(f->TabOne1->geometry().height() - ziel.height()), 1);
    const Maskenallgemeinsatz& a = Maskenallgemein();
    EXPECT_NEAR(a.TabOben, ziel.top() * 100.0 / haupt->height(), 0.2);
    // The tab control's height is the last field of the stored text, so comparing the ending is
    // enough to show that the new place was written.
    EXPECT_TRUE(IniLesen(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("Allgemein"), QString())
                    .endsWith(MaskenZahlText(a.TabHöhe)));
    // Resized, the tab control keeps its percent place.
    f->resize(1500, 1000);
    QApplication::processEvents();
    EXPECT_NEAR(f->TabOne1->geometry().top() * 100.0 / haupt->height(), a.TabOben, 100.0 / haupt->height());
    EXPECT_NEAR(f->TabOne1->geometry().height() * 100.0 / haupt->height(), a.TabHöhe, 100.0 / haupt->height());
}

TEST_F(BuchungsmaskeGestaltungTest, DieZugriffstastenDerBeschriftungenFührenZuIhremFeld)
{
    // The labels drawn by the panel keep their access keys, also after a mask is applied.
    auto f = Fenster();
    f->MaskenformWählen(0);
    // Qt reports a focus widget only for the active window, so without this the focus checks below
    // would have nothing to look at.
    f->activateWindow();
    f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
    ASSERT_TRUE(f->Bearbeitungsmodus);
    QApplication::processEvents();
    const std::pair<Qt::Key, QWidget*> fälle[] = {
        {Qt::Key_G, f->KontoGegen}, {Qt::Key_K, f->KontoAusgang}, {Qt::Key_T, f->VorlageText}, {Qt::Key_D, f->TDBDate1[0]}};
    for (const auto& [taste, feld] : fälle) {
        // The key goes to the widget that has the focus, as it would for a user, or to the window
        // if none has it. Each round therefore starts from the field the round before it reached.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.get(), taste, Qt::AltModifier);
        QApplication::processEvents();
        QWidget* fokus = QApplication::focusWidget();
        ASSERT_NE(fokus, nullptr);
        // Some fields are composed of several widgets, and an inner one may take the focus; that
        // counts as having reached the field.
        EXPECT_TRUE(fokus == feld || feld->isAncestorOf(fokus)) << feld->objectName().toStdString() << " / " << fokus->objectName().toStdString();
    }
    f->ActiveBar21_ToolClick(QStringLiteral("Schließen"));
}

}  // namespace
