// The calculator: its evaluator (exact fractions, rounding to four decimals half away from zero),
// the keys of the expression input, the result display and the hand-over into the calling input.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/Programmstatus.h"
#include "ui/Rechner.h"
#include "core/Rechnerausdruck.h"
#include "testutil.h"

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// Turns a refused expression into the word "Fehler", so a table row that unexpectedly fails shows
// up as a readable mismatch instead of dereferencing an empty result.
QString ausgewertet(const char* text)
{
    const auto w = RechnerAuswerten(u8(text));
    return w ? w->toPlainString() : QStringLiteral("Fehler");
}

// Types text into w one character at a time, with a newline sent as the Return key. The events go
// straight to w and are handled before the call returns, so callers can check the text and the
// result at once, without w having the focus.
void tippen(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        if (c == u'\n') {
            QTest::keyClick(w, Qt::Key_Return);
        } else {
            // The key code is left unknown, so the widget can recognise the character only by the
            // event's text. That also lets characters such as "é" through.
            QKeyEvent drücken(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &drücken);
            QKeyEvent loslassen(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &loslassen);
        }
    }
}

} // namespace

TEST(Rechnerausdruck, EvaluatesExpressionsExactly)
{
    const struct {
        const char* ausdruck;
        const char* wert;
    } fälle[] = {
        {"12+3", "15"},
        {"(12+3)\n*2", "30"},
        {"(12+3)\r\n*2", "30"},
        {"10/3", "3.3333"},
        {"2/3", "0.6667"},
        {"-2/3", "-0.6667"},
        {"1.00005", "1.0001"},           // half away from zero
        {"-1.00005", "-1.0001"},
        {"2.0001/2", "1.0001"},          // 1.00005 exactly, not a binary neighbour below it
        {"0.1+0.2", "0.3"},
        {"2*-3", "-6"},
        {"--3", "3"},
        {"+4", "4"},
        {"1-2-3", "-4"},                 // left to right
        {"2+3*4", "14"},
        {"8/2/2", "2"},
        {" ( 1 + 2 ) * ( 3 ) ", "9"},
        {"12+3=", "15"},
        {"=5", "5"},
        {".5+5.", "5.5"},
        {"1/3*3", "1"},                  // fractions, not rounded steps
        {"0.000000000000000001*1000000000000000000", "1"},
    };
    for (const auto& f : fälle)
        EXPECT_EQ(ausgewertet(f.ausdruck), u8(f.wert)) << f.ausdruck;
}

TEST(Rechnerausdruck, RefusesIncompleteOrInvalidExpressions)
{
    // The last two entries overflow. 99999999999999999999 squared is about 10^40, beyond 128 bits.
    // In the other, 2^64 * -2^63 is -2^127, the lowest signed 128-bit value, and negating it gives
    // 2^127, one more than the highest. A comma is refused here too; turning it into a point is
    // left to the input field.
    for (const char* text : {"", "   ", "12+", "(12+3", "12+3)", "()", "1/0", "1/(2-2)", "1.2.3", "*2", "12 3", "a", "1,5",
                             "99999999999999999999*99999999999999999999",
                             "18446744073709551616*-9223372036854775808*-1"}) {
        EXPECT_FALSE(RechnerAuswerten(u8(text)).has_value()) << text;
    }
}

TEST(Rechnerausdruck, VeryLongFractionsFallBackToApproximation)
{
    // The exact fraction outgrows 128 bits; the approximation still gives the rounded value.
    const auto w = RechnerAuswerten(u8("1/3*1/7*1/11*1/13*1/17*1/19*1/23*1/29*1/31*1/37*1/41*1/43*1/47*1/53*1/59*1/61*1/67*1/71*1/73*1/79"
                                       "*3*7*11*13*17*19*23*29*31*37*41*43*47*53*59*61*67*71*73*79*1.23456789012345678"));
    ASSERT_TRUE(w.has_value());
    // The twenty divisors cancel against the twenty factors, leaving 1.23456789012345678, which
    // rounds to 1.2346.
    EXPECT_EQ(w->toPlainString(), u8("1.2346"));
}

// The result display depends on the number format in the global client state, so each test sets a
// format with two decimals and afterwards puts the whole state back to its defaults.
class RechnerFenster : public ::testing::Test {
protected:
    void SetUp() override { OffenerMandant().Zahlenformate[0] = u8("#,##0.00"); }
    void TearDown() override { OffenerMandant() = Mandantstatus{}; }
};

TEST_F(RechnerFenster, EnterBracketsTheLineAndStartsANewOne)
{
    Rechner r;
    r.show();
    tippen(r.Text1, u8("12+3\n*2"));
    // The parentheses make the next line apply to the whole previous one: (12+3)*2 is 30, whereas
    // 12+3*2 would be 18.
    EXPECT_EQ(r.Text1->toPlainText(), u8("(12+3)\n*2"));
    EXPECT_EQ(r.C1Label1->text(), u8("30,00"));

    testutil::Bildschirmfoto(&r, u8("Rechner"));

    QTest::keyClick(r.commask[2], Qt::Key_Space);   // "&Neu"
    EXPECT_TRUE(r.Text1->toPlainText().isEmpty());
    EXPECT_TRUE(r.C1Label1->text().isEmpty());

    // Enter on an empty expression gives an empty pair of parentheses and a new line.
    QTest::keyClick(r.Text1, Qt::Key_Return);
    EXPECT_EQ(r.Text1->toPlainText(), u8("()\n"));
    // "()" has no value, and after the reset there is no earlier result left to show.
    EXPECT_TRUE(r.C1Label1->text().isEmpty());
}

TEST_F(RechnerFenster, IncompleteExpressionKeepsTheLastResultAndLettersNeverAppear)
{
    Rechner r;
    r.show();
    tippen(r.Text1, u8("12"));
    EXPECT_EQ(r.C1Label1->text(), u8("12,00"));
    tippen(r.Text1, u8("+abcXé"));
    // Only the plus sign gets through. "12+" cannot be evaluated yet, so the display stays at
    // 12,00.
    EXPECT_EQ(r.Text1->toPlainText(), u8("12+"));
    EXPECT_EQ(r.C1Label1->text(), u8("12,00"));
    tippen(r.Text1, u8("1,5"));                 // "," arrives as "."
    EXPECT_EQ(r.Text1->toPlainText(), u8("12+1.5"));
    EXPECT_EQ(r.C1Label1->text(), u8("13,50"));

    // Pasted text passes the same filter.
    QApplication::clipboard()->setText(u8("*2 Euro"));
    QTest::keyClick(r.Text1, Qt::Key_V, Qt::ControlModifier);
    // The space is filtered out along with the letters.
    EXPECT_EQ(r.Text1->toPlainText(), u8("12+1.5*2"));
    EXPECT_EQ(r.C1Label1->text(), u8("15,00"));

    tippen(r.Text1, u8("*1000000"));
    // 12 + 1.5*2*1000000 is 3000012; the display groups the thousands.
    EXPECT_EQ(r.C1Label1->text(), u8("3.000.012,00"));
}

TEST_F(RechnerFenster, EnterOnAnEmptyLineGoesToTheButtonThatEndsIt)
{
    // With the hand-over allowed, the second Enter leads to commask[1] and acceptance; without it
    // that button is disabled and Enter leads to commask[0] and rejection.
    for (const bool übernahme : {true, false}) {
        Rechner r;
        r.Übernahme(übernahme);
        r.show();
        // hasFocus() is true only in the active window, so the dialog is activated before the
        // focus checks.
        QApplication::setActiveWindow(&r);
        r.Text1->setFocus();
        EXPECT_EQ(r.commask[1]->isEnabled(), übernahme);
        tippen(r.Text1, u8("7\n"));
        EXPECT_EQ(r.Text1->toPlainText(), u8("(7)\n"));
        // The cursor now stands on the empty line after "(7)", so this Enter ends the input
        // instead of adding another "()".
        QTest::keyClick(r.Text1, Qt::Key_Return);
        EXPECT_EQ(r.Text1->toPlainText(), u8("(7)\n")) << "the Enter is dropped";
        QWidget* ziel = übernahme ? r.commask[1] : r.commask[0];
        EXPECT_TRUE(ziel->hasFocus()) << übernahme;
        QTest::keyClick(ziel, Qt::Key_Return);
        EXPECT_FALSE(r.isVisible());
        EXPECT_EQ(r.result(), übernahme ? QDialog::Accepted : QDialog::Rejected);
        // The returned value is the formatted display text, and it is empty when the dialog was
        // rejected.
        EXPECT_EQ(r.Rückwert(), übernahme ? u8("7,00") : QString());
    }
}

TEST_F(RechnerFenster, HandsTheResultToTheCallingInputAndLeavesTheClipboard)
{
    QLineEdit feld;
    feld.setText(u8("Betrag "));
    feld.show();
    feld.setFocus();
    QApplication::clipboard()->setText(u8("vorher"));

    // RechnerAufrufen blocks until its modal dialog closes, so the typing is queued beforehand and
    // runs inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto* r = qobject_cast<Rechner*>(QApplication::activeModalWidget());
        ASSERT_NE(r, nullptr);
        tippen(r->Text1, u8("10/3"));
        EXPECT_EQ(r->C1Label1->text(), u8("3,33"));
        r->commask[1]->click();
    });
    EXPECT_EQ(RechnerAufrufen(&feld, true), u8("3,33"));
    // The result is inserted at the cursor, which setText left at the end, so the existing text is
    // kept.
    EXPECT_EQ(feld.text(), u8("Betrag 3,33"));
    EXPECT_EQ(QApplication::clipboard()->text(), u8("vorher"));

    // "Übernehmen" before any valid result hands over nothing.
    QTimer::singleShot(0, [] {
        auto* r = qobject_cast<Rechner*>(QApplication::activeModalWidget());
        ASSERT_NE(r, nullptr);
        tippen(r->Text1, u8("(-"));
        r->commask[1]->click();
    });
    // "(-" never had a value, so accepting returns an empty string and the field keeps the earlier
    // insertion.
    EXPECT_EQ(RechnerAufrufen(&feld, true), QString());
    EXPECT_EQ(feld.text(), u8("Betrag 3,33"));
}

TEST_F(RechnerFenster, EscCancelsTheCalculatorFromEveryFieldAndKeepsItsRelease)
{
    // One calculator serves all four rounds, so each round also shows that it can be opened again
    // after a cancel.
    Rechner r;
    r.Übernahme(true);
    QWidget* felder[] = {r.Text1, r.commask[0], r.commask[1], r.commask[2]};
    for (QWidget* feld : felder) {
        SCOPED_TRACE(feld->objectName().toStdString());
        r.show();
        tippen(r.Text1, u8("2*3"));
        feld->setFocus();
        // A QDialog normally rejects on the Escape press itself. Press and release are sent
        // separately here to check the state between them.
        QTest::keyPress(feld, Qt::Key_Escape);
        // The press alone closes nothing; the release is taken by the calculator and cancels it.
        EXPECT_TRUE(r.isVisible());
        QTest::keyRelease(feld, Qt::Key_Escape);
        EXPECT_FALSE(r.isVisible());
        EXPECT_EQ(r.result(), QDialog::Rejected);
        // 2*3 had a valid result, yet cancelling must not return it.
        EXPECT_EQ(r.Rückwert(), QString());
        // Clears the expression, because otherwise the next round would type onto the old one and
        // get "2*32*3".
        r.commask[2]->click();
    }
}
