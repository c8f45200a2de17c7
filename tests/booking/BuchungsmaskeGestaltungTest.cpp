// The booking entry window's mask menu and design mode: frames over the visible elements, moved
// by keys and mouse, stored as the user mask; switching masks; the instructions once per window.
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "BuchungsUmgebung.h"
#include "Testtrigger.h"
#include "booking/Maskengestaltung.h"
#include "booking/fenster/Buchungsmaske.h"
#include "booking/fenster/Maskenrahmen.h"
#include "core/Einstellungsdatei.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Twips.h"
#include "platform/ui/Testskript.h"
#include "platform/ui/fenster/Popup.h"
#include "ui/BuchungsmaskeLayout.h"
#include "testutil.h"

namespace {

class BuchungsmaskeGestaltungTest : public BuchungsUmgebung {
protected:
    // The mask layout is program-wide: the tests leave it as they found it.
    void SetUp() override
    {
        BuchungsUmgebung::SetUp();
        elemente_ = Maskenelemente();
        allgemein_ = Maskenallgemein();
    }
    void TearDown() override
    {
        Maskenelemente() = elemente_;
        Maskenallgemein() = allgemein_;
        BuchungsUmgebung::TearDown();
    }
    std::array<Maskenelement, MaskenelementAnzahl + 1> elemente_;
    Maskenallgemeinsatz allgemein_;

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
        Popupskript p({position});
        f.MaskenPopupMenue();
        QApplication::processEvents();
        return p.gezeigt().empty() ? QStringList() : p.gezeigt().front().einträge;
    }
    // The design frames shown now.
    static std::vector<Maskenrahmen*> Rahmen(Buchungsmaske& f)
    {
        std::vector<Maskenrahmen*> r;
        for (QLineEdit* e : f.findChildren<QLineEdit*>())
            if (e->objectName().startsWith(QStringLiteral("MaskenPosElement(")))
                r.push_back(static_cast<Maskenrahmen*>(e));
        return r;
    }
    static QString Benutzerelement(int n)
    {
        return IniLesen(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("Element%1").arg(n, 2, 10, QLatin1Char('0')),
                        QString());
    }
};

TEST_F(BuchungsmaskeGestaltungTest, BenutzermaskeOhneDefinitionStelltStandardmaske1Ein)
{
    auto f = Fenster();
    ASSERT_TRUE(Benutzerelement(1).isEmpty());
    Menü(*f, 18);   // standard mask 2
    EXPECT_EQ(f->AktiveMaskenform, 1);
    {
        Testskript s({vbOK});
        Menü(*f, 16);   // "Benutzermaske"
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte().front().contains(QStringLiteral("Es ist noch keine Definition für eine Benutzermaske vorhanden!")));
    }
    EXPECT_EQ(f->AktiveMaskenform, 0);
    const QStringList t = Menü(*f, 0);
    ASSERT_EQ(t.size(), 22);
    EXPECT_EQ(t[15], QStringLiteral("Benutzermaske;;;"));
    EXPECT_EQ(t[16], QStringLiteral("Standardmaske1;;;1"));
    EXPECT_EQ(t[17], QStringLiteral("Standardmaske2;;;"));
}

TEST_F(BuchungsmaskeGestaltungTest, RahmenWerdenVerschobenUndAlsBenutzermaskeGespeichert)
{
    auto f = Fenster();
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
        ASSERT_GE(r->Element, 1);
        ASSERT_LE(r->Element, MaskenelementAnzahl);
        const char* name = Maskenelementangaben()[size_t(r->Element)].Steuerelement;
        EXPECT_NE(f->findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
    }
    EXPECT_GT(Rahmen(*f).size(), 10u);
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("Buchungsmaske_Maskengestaltung")).isEmpty());

    // Keys move and size in twips; the mouse drags with any button.
    const Rahmenmaß vorher = r1->Maß();
    QTest::keyClick(r1, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(r1, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(r1, Qt::Key_Right, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(r1->Maß().Links, vorher.Links - 10);
    EXPECT_DOUBLE_EQ(r1->Maß().Oben, vorher.Oben + 100);
    EXPECT_DOUBLE_EQ(r1->Maß().Breite, vorher.Breite + 1);
    QTest::mousePress(r1, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseMove(r1, QPoint(45, 25));
    QTest::mouseRelease(r1, Qt::RightButton, {}, QPoint(45, 25));
    EXPECT_NEAR(r1->Maß().Links, vorher.Links - 10 + twips::AusPixel(40), 0.5);
    EXPECT_NEAR(r1->Maß().Oben, vorher.Oben + 100 + twips::AusPixel(20), 0.5);
    const Rahmenmaß gezogen = r1->Maß();

    const QStringList t = Menü(*f, 0);
    ASSERT_EQ(t.size(), 17);
    EXPECT_EQ(t[14], QStringLiteral("Maskengestaltung: Ausschalten und speichern;Gestalten;"));
    EXPECT_EQ(t[15], QStringLiteral("Maskengestaltung: Ausschalten ohne speichern"));
    EXPECT_EQ(t[16], QStringLiteral("Karteiseite positionieren: Einschalten"));

    // Off with saving: the frames' places are the user mask, which is now active.
    Menü(*f, 15);
    EXPECT_FALSE(f->MaskengestaltungAktiv);
    EXPECT_EQ(f->AktiveMaskenform, -1);
    EXPECT_TRUE(Rahmen(*f).empty());
    EXPECT_TRUE(f->TDBDate1[0]->isVisible());
    EXPECT_TRUE(f->TabOne1->isTabEnabled(1));
    const Maskenelement& e1 = Maskenelemente()[1];
    EXPECT_NEAR(e1.Links, gezogen.Links * 100 / twips::AusPixel(f->width()), 1e-3);
    EXPECT_NEAR(e1.Breite, gezogen.Breite * 100 / twips::AusPixel(f->width()), 1e-3);
    EXPECT_EQ(Benutzerelement(1), MaskenelementText(e1).trimmed());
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
    const double links = r1->Maß().Links;
    f->ActiveBar21_ToolClick(QStringLiteral("Neu"));
    EXPECT_TRUE(f->Bearbeitungsmodus);
    EXPECT_FALSE(f->MaskengestaltungAktiv);
    EXPECT_EQ(f->AktiveMaskenform, 0);
    EXPECT_NEAR(Maskenelemente()[1].Links, links * 100 / twips::AusPixel(f->width()), 1e-3);
    EXPECT_FALSE(Benutzerelement(1).isEmpty());
    f->ActiveBar21_ToolClick(QStringLiteral("Schließen"));
    EXPECT_FALSE(f->Bearbeitungsmodus);
}

}  // namespace
