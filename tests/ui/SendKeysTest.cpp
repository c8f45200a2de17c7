#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ui/modSendKeys.h"

namespace {

// "Alt+ Down+ Down- Alt-": each event as its key name, "+" for press and "-" for release;
// a key whose text differs from its name adds the text in quotes.
QString beschreiben(const std::vector<Tastenereignis>& ereignisse)
{
    QStringList teile;
    for (const Tastenereignis& e : ereignisse) {
        QString name;
        switch (e.Taste) {
        case Qt::Key_Alt: name = QStringLiteral("Alt"); break;
        case Qt::Key_Shift: name = QStringLiteral("Shift"); break;
        case Qt::Key_Control: name = QStringLiteral("Ctrl"); break;
        default: name = QKeySequence(e.Taste).toString(QKeySequence::PortableText); break;
        }
        QString t = name + (e.Loslassen ? QStringLiteral("-") : QStringLiteral("+"));
        if (!e.Loslassen && !e.Text.isEmpty() && e.Text != name && e.Text.size() == 1 && e.Text[0].isPrint())
            t += QLatin1Char('\'') + e.Text + QLatin1Char('\'');
        teile << t;
    }
    return teile.join(QLatin1Char(' '));
}

// The text the pressed keys type.
QString getippt(const std::vector<Tastenereignis>& ereignisse)
{
    QString s;
    for (const Tastenereignis& e : ereignisse)
        if (!e.Loslassen && e.Taste != Qt::Key_Shift && e.Taste != Qt::Key_Control && e.Taste != Qt::Key_Alt)
            s += e.Text;
    return s;
}

struct Fall {
    const char* folge;
    const char* ereignisse;
};

class Tastenfolge : public ::testing::TestWithParam<Fall> {};

TEST_P(Tastenfolge, ZerlegtInDieseEreignisse)
{
    const Fall& f = GetParam();
    EXPECT_EQ(beschreiben(TastenfolgeZerlegen(QString::fromUtf8(f.folge))), QString::fromUtf8(f.ereignisse)) << f.folge;
}

INSTANTIATE_TEST_SUITE_P(
    SendKeys, Tastenfolge,
    ::testing::Values(
        Fall{"%{Down}", "Alt+ Down+ Down- Alt-"},
        Fall{"{ESC}", "Esc+ Esc-"},
        Fall{"{esc}", "Esc+ Esc-"},
        Fall{"{Escape}", "Esc+ Esc-"},
        Fall{"{TAB 3}", "Tab+ Tab- Tab+ Tab- Tab+ Tab-"},
        Fall{"{TAB 0}", ""},
        Fall{"{TAB x}", ""},
        Fall{"{TAB 2.5}", "Tab+ Tab- Tab+ Tab-"},      // halves to the even neighbour
        Fall{"{TAB 3.5}", "Tab+ Tab- Tab+ Tab- Tab+ Tab- Tab+ Tab-"},
        Fall{"~", "Return+ Return-"},
        Fall{"{~ 2}", "Return+ Return- Return+ Return-"},
        Fall{"{~}", "~+ ~-"},
        Fall{"{x 2}", "X+'x' X- X+'x' X-"},              // no name: the key of its first character
        Fall{"{SHIFT}", "Shift+ Shift-"},
        Fall{"{UMSCH}", "Shift+ Shift-"},
        Fall{"{F4}", "F4+ F4-"},
        Fall{"{f16}", "F16+ F16-"},
        Fall{"^+{END}", "Shift+ Ctrl+ End+ End- Ctrl- Shift-"},
        Fall{"+{TAB}", "Shift+ Backtab+ Backtab- Shift-"},
        Fall{"+ab", "Shift+ A+ A- Shift- B+'b' B-"},
        Fall{"+(ab)", "Shift+ A+ A- Shift- Shift+ B+ B- Shift-"},
        Fall{"{+}", "++ +-"},
        Fall{"{}}", "}+ }-"},
        Fall{"{}", ""},
        Fall{"a{", "A+'a' A-"},                          // an unclosed brace ends the sequence
        Fall{"(ab", ""},
        Fall{"%(", ""}));

TEST(SendKeys, ZeichenTragenIhrenTextUndGroßbuchstabenShift)
{
    const auto e = TextZerlegen(QStringLiteral("A1"), 0);
    EXPECT_EQ(beschreiben(e), QStringLiteral("Shift+ A+ A- Shift- 1+ 1-"));
    // No keyboard layout is asked: characters that need AltGr somewhere arrive as themselves.
    EXPECT_EQ(getippt(TextZerlegen(QStringLiteral("a@ä Ü-€"), 0)), QStringLiteral("a@ä Ü-€"));
    EXPECT_EQ(getippt(TastenfolgeZerlegen(QStringLiteral("+(ab)c{+}{}}{( 2}"))), QStringLiteral("ABc+}(("));
    // With Ctrl or Alt held a key types nothing, it only carries its modifiers.
    const auto strg = TastenfolgeZerlegen(QStringLiteral("^c"));
    ASSERT_EQ(strg.size(), 4u);
    EXPECT_EQ(strg[1].Taste, int(Qt::Key_C));
    EXPECT_EQ(strg[1].Modifikatoren, int(Qt::ControlModifier));
    EXPECT_TRUE(strg[1].Text.isEmpty());
    // Modifiers are released before the next element: the "b" goes out alone.
    EXPECT_EQ(TastenfolgeZerlegen(QStringLiteral("%ab")).back().Modifikatoren, 0);
    int32_t m = 8;
    EXPECT_EQ(ZeichenNachTaste(QStringLiteral("Q"), m), 81);
    EXPECT_EQ(m, 9) << "other bits are carried";
    EXPECT_EQ(TasteZerlegen(40, 0, 0).size(), 0u);
    EXPECT_EQ(TasteZerlegen(999, 0, 1).size(), 0u) << "an unknown key sends nothing";
}

// The events reach whichever widget has the focus when they are processed.
TEST(SendKeys, ErreichtDasFeldMitDemFokus)
{
    QDialog fenster;
    auto* lay = new QVBoxLayout(&fenster);
    QLineEdit* felder[3];
    for (auto*& f : felder)
        lay->addWidget(f = new QLineEdit(&fenster));
    fenster.show();
    QApplication::setActiveWindow(&fenster);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster, 60000));
    felder[0]->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), felder[0]);

    TastenfolgeSenden(QStringLiteral("+ab{+}{}}{TAB}x{TAB 0}"));
    QApplication::processEvents();
    EXPECT_EQ(felder[0]->text(), QStringLiteral("Ab+}"));
    EXPECT_EQ(felder[1]->text(), QStringLiteral("x")) << "the Tab moved the focus before x was processed";

    TextAlsTastenSenden(QStringLiteral("Ä 1@"));
    TastenfolgeSenden(QStringLiteral("{BS}{HOME}{DEL}"));
    QApplication::processEvents();
    EXPECT_EQ(felder[1]->text(), QStringLiteral("Ä 1"));

    TastenfolgeSenden(QStringLiteral("+{TAB}"));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), felder[0]) << "Shift+Tab goes back";
}

}  // namespace
