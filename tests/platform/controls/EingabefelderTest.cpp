// The drop-down of the input fields: its button, its keys, the suppression by DropOpen, the
// calendar of a date field and CloseUp.
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QTextDocument>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBMemo.h"
#include "testutil.h"

namespace {

struct Fenster {
    QWidget w;
    TDBDate* datum = new TDBDate(&w);
    TDBText* text = new TDBText(&w);
    TDBNumber* zahl = new TDBNumber(&w);
    Fenster()
    {
        datum->setObjectName(QStringLiteral("TDBDate1(0)"));
        text->setObjectName(QStringLiteral("TDBText1(7)"));
        zahl->setObjectName(QStringLiteral("TDBNumber1(0)"));
        datum->setGeometry(10, 10, 140, 24);
        text->setGeometry(10, 40, 200, 24);
        zahl->setGeometry(10, 70, 120, 24);
        datum->MinDate = Date::fromYmd(2024, 1, 1);
        datum->MaxDate = Date::fromYmd(2024, 12, 31);
        datum->SetValue(Variant(Date::fromYmd(2024, 3, 15)));
        w.resize(300, 120);
        w.show();
        QApplication::processEvents();
    }
};

TEST(Eingabefelder, DropDownKnopfUndTastenOeffnenNurMitKnopf)
{
    Fenster f;
    for (TDBFeld* feld : std::initializer_list<TDBFeld*>{f.text, f.zahl}) {
        SCOPED_TRACE(feld->objectName().toStdString());
        QSignalSpy offen(feld, &TDBFeld::DropOpen);
        QSignalSpy zu(feld, &TDBFeld::CloseUp);
        EXPECT_EQ(feld->DropDownKnopf(), nullptr) << "no button until one is asked for";
        feld->setFocus();
        QTest::keyClick(feld, Qt::Key_F4);
        QTest::keyClick(feld, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(offen.count(), 0);
        feld->DropDownKnopfZeigen(true);
        ASSERT_NE(feld->DropDownKnopf(), nullptr);
        EXPECT_EQ(feld->DropDownKnopf()->objectName(), feld->objectName() + QStringLiteral(".DropDown"));
        EXPECT_TRUE(feld->DropDownKnopf()->isVisible());
        EXPECT_LE(feld->DropDownKnopf()->geometry().right(), feld->width()) << "the button lies inside the field";
        // Button, F4 and Alt+Down each open once; a field without a drop-down of its own closes up at once.
        QTest::mouseClick(feld->DropDownKnopf(), Qt::LeftButton);
        QTest::keyClick(feld, Qt::Key_F4);
        QTest::keyClick(feld, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(offen.count(), 3);
        EXPECT_EQ(zu.count(), 3);
        // Suppressed by the handler: nothing closes up, nothing else happens.
        auto c = QObject::connect(feld, &TDBFeld::DropOpen, [](bool* unterdrücken) { *unterdrücken = true; });
        QTest::keyClick(feld, Qt::Key_F4);
        EXPECT_EQ(offen.count(), 4);
        EXPECT_EQ(zu.count(), 3);
        QObject::disconnect(c);
        // Hidden again: the keys type as before, and a disabled field never opens.
        feld->DropDownKnopfZeigen(false);
        EXPECT_FALSE(feld->DropDownKnopf()->isVisible());
        QTest::keyClick(feld, Qt::Key_F4);
        feld->DropDownKnopfZeigen(true);
        feld->setEnabled(false);
        feld->DropDownÖffnen();
        EXPECT_EQ(offen.count(), 4);
    }
}

TEST(Eingabefelder, DropDownKnopfStehtRechtsAuchWennDasFeldSpaeterErscheint)
{
    // The button asked for while the field is not shown, the field sized and shown afterwards.
    QWidget fenster;
    auto* feld = new TDBText(&fenster);
    feld->DropDownKnopfZeigen(true);
    feld->setGeometry(10, 10, 200, 30);
    fenster.resize(300, 100);
    fenster.show();
    QApplication::processEvents();
    QToolButton* knopf = feld->DropDownKnopf();
    ASSERT_NE(knopf, nullptr);
    EXPECT_TRUE(knopf->isVisible());
    EXPECT_EQ(knopf->geometry().right(), feld->width() - 3);
    EXPECT_GT(knopf->geometry().left(), feld->width() / 2);
    feld->resize(120, 30);
    EXPECT_EQ(knopf->geometry().right(), feld->width() - 3);
}

TEST(Eingabefelder, KalenderUebernimmtDasGewaehlteDatum)
{
    Fenster f;
    f.datum->DropDownKnopfZeigen(true);
    QSignalSpy zu(f.datum, &TDBFeld::CloseUp);
    f.datum->setFocus();
    QTest::keyClick(f.datum, Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* k = f.datum->Kalender();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->objectName(), QStringLiteral("TDBDate1(0).Kalender"));
    EXPECT_EQ(k->selectedDate(), QDate(2024, 3, 15)) << "it opens on the field's date";
    EXPECT_EQ(k->minimumDate(), QDate(2024, 1, 1));
    EXPECT_EQ(k->maximumDate(), QDate(2024, 12, 31));
    // Esc closes it and keeps the value.
    QTest::keyClick(k, Qt::Key_Escape);
    testutil::EreignisseAbarbeiten();   // the calendar closed, and deleted
    EXPECT_EQ(f.datum->Kalender(), nullptr);
    EXPECT_EQ(f.datum->Value().toDate(), Date::fromYmd(2024, 3, 15));
    EXPECT_EQ(zu.count(), 1);
    // A date chosen becomes the value; the focus is back on the field.
    f.datum->DropDownÖffnen();
    k = f.datum->Kalender();
    ASSERT_NE(k, nullptr);
    k->setSelectedDate(QDate(2024, 4, 2));
    emit k->activated(QDate(2024, 4, 2));
    testutil::EreignisseAbarbeiten();   // the calendar closed, and deleted
    EXPECT_EQ(f.datum->Kalender(), nullptr);
    EXPECT_EQ(f.datum->Value().toDate(), Date::fromYmd(2024, 4, 2));
    EXPECT_EQ(f.datum->text(), QStringLiteral("02.04.2024"));
    EXPECT_TRUE(f.datum->DataChanged);
    EXPECT_EQ(zu.count(), 2);
    // The calendar takes the field's font, also a grown one.
    QFont groß = f.datum->font();
    groß.setPointSizeF(17);
    f.datum->setFont(groß);
    f.datum->DropDownÖffnen();
    ASSERT_NE(f.datum->Kalender(), nullptr);
    EXPECT_EQ(f.datum->Kalender()->font().pointSizeF(), 17);
    f.datum->Kalender()->close();
    QApplication::processEvents();
    // A field without a date starts on today; a read-only field has no calendar.
    f.datum->SetValue(Variant::null());
    f.datum->DropDownÖffnen();
    ASSERT_NE(f.datum->Kalender(), nullptr);
    EXPECT_EQ(f.datum->Kalender()->selectedDate(), std::clamp(QDate::currentDate(), QDate(2024, 1, 1), QDate(2024, 12, 31)));
    f.datum->Kalender()->close();
    QApplication::processEvents();
    f.datum->setReadOnly(true);
    f.datum->DropDownÖffnen();
    EXPECT_EQ(f.datum->Kalender(), nullptr);
}

TEST(Eingabefelder, KalenderOeffnetInDerGegebenenGroesse)
{
    Fenster f;
    f.datum->DropDownKnopfZeigen(true);
    // Large enough: exactly the size given; too small to show a month: the size it needs.
    for (QSize größe : {QSize(600, 420), QSize(20, 20)}) {
        f.datum->Kalendergröße = größe;
        f.datum->DropDownÖffnen();
        QCalendarWidget* k = f.datum->Kalender();
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->size(), größe.expandedTo(k->minimumSizeHint()));
        EXPECT_GE(k->width(), k->minimumSizeHint().width());
        k->close();
        testutil::EreignisseAbarbeiten();
    }
}

}  // namespace

// A field entered by Tab or by the program selects its whole text, so that the first typed
// character replaces it; a click places the caret and selects nothing.
TEST(Eingabefelder, BeimEintrittPerTastaturIstDerTextMarkiert)
{
    Fenster f;
    f.zahl->SetValue(Variant(0.0));
    f.zahl->EditFormat = QStringLiteral("0.00");
    struct Fall {
        Qt::FocusReason grund;
        bool markiert;
    };
    for (const Fall& fall : {Fall{Qt::TabFocusReason, true}, Fall{Qt::BacktabFocusReason, true}, Fall{Qt::OtherFocusReason, true},
                             Fall{Qt::MouseFocusReason, false}}) {
        SCOPED_TRACE(int(fall.grund));
        f.text->setFocus();
        f.zahl->setFocus(fall.grund);
        QApplication::processEvents();
        EXPECT_EQ(f.zahl->text(), QStringLiteral("0,00"));
        EXPECT_EQ(f.zahl->hasSelectedText(), fall.markiert);
        if (fall.markiert) {
            EXPECT_EQ(f.zahl->selectedText(), QStringLiteral("0,00"));
            QTest::keyClicks(f.zahl, QStringLiteral("238"));
            EXPECT_EQ(f.zahl->text(), QStringLiteral("238"));
            f.text->setFocus();
            EXPECT_EQ(f.zahl->Value().toDouble(), 238.0);
            f.zahl->SetValue(Variant(0.0));
        }
    }
    // The date field as well: a whole new date replaces the preset one (the field takes ten
    // characters, so that nothing could be typed after it).
    f.text->setFocus();
    f.datum->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.datum, QStringLiteral("02.01.2024"));
    EXPECT_EQ(f.datum->text(), QStringLiteral("02.01.2024"));
}

// A typed number: a point groups thousands only before groups of three digits; a single point
// that groups nothing is the decimal point, and a text with more points that group nothing is none.
TEST(Eingabefelder, ZahltextMitPunktUndKomma)
{
    struct Fall {
        const char* text;
        std::optional<double> zahl;
    };
    const Fall fälle[] = {
        {"59.50", 59.5},       {"59.5", 59.5},         {"1.000", 1000.0},  {"1.000,50", 1000.5}, {"12.345.678", 12345678.0},
        {"-7.25", -7.25},      {"238", 238.0},         {"0,00", 0.0},      {"1.234.56", std::nullopt}, {"1.0850", 1.085}, {"12,5", 12.5},
        {"1,000.50", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.text);
        const std::optional<double> z = TDBNumber::TextLesen(QString::fromUtf8(fall.text));
        ASSERT_EQ(z.has_value(), fall.zahl.has_value());
        if (z) {
            EXPECT_DOUBLE_EQ(*z, *fall.zahl);
        }
    }
    // The field takes the typed text by the same rule.
    Fenster f;
    f.zahl->setFocus();
    f.zahl->setText(QStringLiteral("59.50"));
    f.text->setFocus();
    EXPECT_DOUBLE_EQ(f.zahl->Value().toDouble(), 59.5);
    EXPECT_EQ(f.zahl->text(), QStringLiteral("59,50"));
}

// A refused text stays: the field that is left with a text it refuses (a date outside its range, a
// number beyond its maximum, a text that is no number) reports it once, and entered again (as the
// window's message gives the focus back) it still shows that text, selected, never its earlier
// value; the same text left again is not reported twice, one typed again is. A number field that
// shows its value in its display format ("Offen(0)") takes it without a word.
TEST(Eingabefelder, AbgelehnterTextBleibtStehen)
{
    Fenster f;
    f.zahl->MaxValue = 99;
    f.zahl->SetValue(Variant(12.0));
    struct Fall {
        TDBFeld* feld;
        const char* getippt;
        QString vorher;   // the value's text
    };
    for (const Fall& fall : {Fall{f.datum, "15.03.2031", QStringLiteral("15.03.2024")}, Fall{f.zahl, "150", QStringLiteral("12")},
                             Fall{f.zahl, "1.2.3", QStringLiteral("12")}}) {
        SCOPED_TRACE(fall.getippt);
        int gemeldet = 0;
        const auto verbindung = QObject::connect(fall.feld, &TDBFeld::InvalidRange, [&] { ++gemeldet; });
        fall.feld->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(fall.feld, QString::fromUtf8(fall.getippt));
        ASSERT_EQ(fall.feld->text(), QString::fromUtf8(fall.getippt));
        f.text->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(gemeldet, 1);
        EXPECT_EQ(fall.feld->text(), QString::fromUtf8(fall.getippt));
        fall.feld->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(fall.feld->text(), QString::fromUtf8(fall.getippt)) << "entered again it shows its earlier value";
        EXPECT_EQ(fall.feld->selectedText(), QString::fromUtf8(fall.getippt));
        f.text->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(gemeldet, 1) << "the same text reported twice";
        fall.feld->setFocus(Qt::TabFocusReason);
        QTest::keyClick(fall.feld, Qt::Key_End);
        QTest::keyClick(fall.feld, Qt::Key_Backspace);
        QTest::keyClicks(fall.feld, QStringLiteral("0"));
        f.text->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(gemeldet, 2) << "a text typed again is reported";
        QObject::disconnect(verbindung);
        // Corrected: the value's text again.
        fall.feld->setFocus(Qt::TabFocusReason);
        QTest::keyClick(fall.feld, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(fall.feld, fall.vorher);
        f.text->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(fall.feld->TextAnnehmbar());
    }
    // A display format with text: the value shown is taken as it stands.
    f.zahl->DisplayFormat = QStringLiteral("Offen(##);Zu(-##);Offen(0);Offen(0)");
    f.zahl->SetValue(Variant());
    ASSERT_EQ(f.zahl->text(), QStringLiteral("Offen(0)"));
    int gemeldet = 0;
    QObject::connect(f.zahl, &TDBFeld::InvalidRange, [&] { ++gemeldet; });
    EXPECT_TRUE(f.zahl->TextAnnehmbar());
    EXPECT_TRUE(f.zahl->Übernehmen());
    EXPECT_TRUE(f.zahl->Value().isNull());
    EXPECT_EQ(gemeldet, 0);
}

// A letter typed with Alt is an access key: it types nothing into a field, with or without a
// command behind it; AltGr (Ctrl+Alt) types as usual.
TEST(Eingabefelder, AltBuchstabeTipptNichts)
{
    Fenster f;
    f.text->setText(QStringLiteral("1571"));
    f.text->setFocus();
    f.text->setCursorPosition(4);
    f.text->DataChanged = false;
    QTest::keyClick(f.text, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(f.text->text(), QStringLiteral("1571"));
    EXPECT_FALSE(f.text->DataChanged);
    QTest::keyClick(f.text, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(f.text, Qt::Key_E);
    EXPECT_TRUE(f.text->text().endsWith(QLatin1Char('e'))) << f.text->text().toStdString();
}

// The multi-line text field: lines set with "\r\n" or "\r" show as lines, typing beyond its length
// is refused (a line break counts one), an access key types nothing, and a field entered by Tab
// selects its text so that typing replaces it.
TEST(Eingabefelder, MehrzeiligesFeld)
{
    QWidget w;
    auto* davor = new TDBText(&w);
    auto* memo = new TDBMemo(&w);
    davor->setGeometry(10, 10, 200, 24);
    memo->setGeometry(10, 40, 200, 60);
    w.resize(240, 120);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 60000));
    memo->setText(QStringLiteral("eins\r\nzwei\rdrei"));
    EXPECT_EQ(memo->text(), QStringLiteral("eins\nzwei\ndrei"));
    EXPECT_EQ(memo->document()->blockCount(), 3);

    davor->setFocus();
    QTest::keyClick(davor, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), memo);
    QTest::keyClicks(memo, QStringLiteral("neu"));
    EXPECT_EQ(memo->text(), QStringLiteral("neu")) << "typing replaces the text entered by Tab";
    QTest::keyClick(memo, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(memo->text(), QStringLiteral("neu"));

    memo->setMaxLength(6);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("abc"));
    EXPECT_EQ(memo->text(), QStringLiteral("neu\nab"));
    EXPECT_TRUE(memo->DataChanged);
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), davor) << "Tab moves on";
    EXPECT_EQ(memo->text(), QStringLiteral("neu\nab"));
}
