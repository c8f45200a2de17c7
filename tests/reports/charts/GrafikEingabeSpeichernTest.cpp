// The chart options' OK with a typed angle: one the field refuses is reported with the field's
// message and the dialog stays open without confirming; one it takes is handed back.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

#include "platform/controls/Eingabefelder.h"
#include "platform/ui/Testskript.h"
#include "reports/charts/fenster/OptionenGrafik.h"
#include "testutil.h"

namespace {

// Drives the chart options dialog by simulated keys: an angle is typed into the first number field
// and OK is pressed with the space bar. Testskript supplies the answers to message boxes and
// records their texts. Bestätigt, isVisible and the focus then tell a refused angle from a taken
// one. Each case builds its own windows, so no state carries over.
TEST(GrafikEingabeSpeichern, TheTypedAngleIsTakenOrRefusedAtOk)
{
    const struct {
        const char* getippt;
        bool abgelehnt;
        float blickwinkel;
    } fälle[] = {{"120", true, 10.f}, {"45", false, 45.f}};
    // None of these values is 45, so that angle can only come from the typing.
    const Grafikvorgaben v{255, 10, 20, true, 65280, 7};
    for (const auto& fall : fälle) {
        SCOPED_TRACE(fall.getippt);
        QMainWindow haupt;
        haupt.setCentralWidget(new QMdiArea);
        haupt.resize(900, 600);
        haupt.show();
        OptionenGrafik d(&haupt);
        d.Vorgeben(v);
        d.show();
        QApplication::setActiveWindow(&d);
        // Focus checks need an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d, 60000));
        TDBNumber* feld = d.TDBNumber1[0];
        feld->setFocus(Qt::MouseFocusReason);
        // Typing then replaces the preset instead of adding to it.
        feld->selectAll();
        QTest::keyClicks(feld, QString::fromUtf8(fall.getippt));
        // Must exist before the key press, during which the message appears.
        Testskript s(fall.abgelehnt ? std::vector<int>{vbOK} : std::vector<int>{});
        d.Command1[1]->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(d.Command1[1], Qt::Key_Space);   // "OK"
        EXPECT_EQ(d.Bestätigt(), !fall.abgelehnt);
        EXPECT_EQ(d.isVisible(), fall.abgelehnt);
        if (fall.abgelehnt) {
            ASSERT_EQ(s.texte().size(), 1);
            EXPECT_TRUE(s.texte()[0].contains(QStringLiteral("Bitte korrigieren Sie die Eingabe!"))) << s.texte()[0].toStdString();
            // The button had the focus, so the refusal must have moved it back.
            EXPECT_TRUE(feld->hasFocus());
            EXPECT_EQ(feld->text(), QString::fromUtf8(fall.getippt));
            EXPECT_FALSE(testutil::Bildschirmfoto(&d, QStringLiteral("OptionenGrafik_Abgelehnt")).isEmpty());
        } else {
            EXPECT_EQ(d.Übernehmen(v).Blickwinkel, fall.blickwinkel);
        }
    }
}

}  // namespace
