/*
 * Runs the form helpers against real Qt widgets and the project's own input controls and compares
 * the results with worked figures and exact message texts. Positions and column widths are counted
 * in twips, 15 to the pixel, while Qt geometry stays in pixels. Tests that raise a message create
 * a Meldungsskript first; it supplies the answer and records what was shown. Several helpers read
 * process-wide state, such as the open client from OffenerMandant(), Optionen() and the installed
 * account sheet opener, so a test that changes it puts it back before it ends.
 */
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <set>

#include <gtest/gtest.h>

#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "testutil.h"
#include "ui/Fensterhilfen.h"

namespace {

// The result is the screen position in twips of the control's lower left corner or, with the last
// argument true, a point set off from the control's upper left corner by a share of the window's
// size. The window sits at a fixed place so that the figures can be worked by hand.
TEST(FensterhilfenTest, PopupPositionBelowTheControlInTwips)
{
    QWidget fenster;
    // With a title bar the window manager could shift the client area away from the requested 100,
    // 200, on which the expected numbers are built.
    fenster.setWindowFlag(Qt::FramelessWindowHint);
    fenster.setGeometry(100, 200, 400, 300);
    QLabel feld(&fenster);
    feld.setGeometry(100, 20, 80, 19);   // 1500 / 300 / 285 twips
    fenster.show();
    QApplication::processEvents();
    // If the platform placed the window elsewhere, the figures below would mean nothing, so the
    // test stops here.
    ASSERT_EQ(fenster.mapToGlobal(QPoint(0, 0)), QPoint(100, 200));
    int32_t x = -1, y = -1;
    PopupPositionErmitteln(&fenster, &feld, x, y, false);
    // x is (100 window + 100 control) * 15 = 3000; y is (200 + 20 + 19 height) * 15 = 3585, just
    // under the control.
    EXPECT_EQ(x, 3000);
    EXPECT_EQ(y, 3585);
    // Centred: the control's top-left plus 40 % of the window's size, its height ignored.
    PopupPositionErmitteln(&fenster, &feld, x, y, true);
    // The window of 400 by 300 pixels is 6000 by 4500 twips, so the point is 3000 + 2400 = 5400
    // and 3300 + 1800 = 5100. The 3300 is (200 + 20) * 15.
    EXPECT_EQ(x, 3000 + 6000 * 2 / 5);
    EXPECT_EQ(y, 3300 + 4500 * 2 / 5);
}

// SpaltenbreitenAnpassen works in two steps that share the list: with the third argument true it
// captures the widths as percentages of the grid width, with false it applies them to the present
// grid width. The list must therefore survive between the calls.
TEST(FensterhilfenTest, ProportionalColumnWidths)
{
    TDBGrid grid;
    grid.AddColumn(QStringLiteral("A"), {}, 2000);
    grid.AddColumn(QStringLiteral("B"), {}, 1000);
    grid.AddColumn(QStringLiteral("C"), {}, 3000);
    grid.Columns(1).Visible = false;
    grid.SetWidthTwips(10000);
    std::vector<float> liste;
    SpaltenbreitenAnpassen(grid, liste, true, false);
    ASSERT_EQ(liste.size(), 3u);
    // Visible columns are numbered from 1: entry 1 is A with 2000 of 10000, entry 2 is C with 3000
    // of 10000. The invisible B gets no entry, so the index here is not the column index.
    EXPECT_FLOAT_EQ(liste[1], 20.0f);
    EXPECT_FLOAT_EQ(liste[2], 30.0f);
    grid.SetWidthTwips(12000);
    SpaltenbreitenAnpassen(grid, liste, false, false);
    // 20 % and 30 % of the new 12000 twips.
    EXPECT_NEAR(grid.Columns(0).Width, 2400, 0.01);
    EXPECT_NEAR(grid.Columns(2).Width, 3600, 0.01);
    EXPECT_NEAR(grid.Columns(1).Width, 1000, 0.01) << "an invisible column keeps its width";
    EXPECT_EQ(liste.size(), 3u) << "the list stays for the next resize";
}

// The percentages refer to the width stored as text behind the semicolon in the first column's
// DefaultValue. The captured list starts at index 0, unlike the one of SpaltenbreitenAnpassen.
TEST(FensterhilfenTest, RestoringWidthsFromTheStoredGridWidth)
{
    TDBGrid grid;
    grid.AddColumn(QStringLiteral("A"), {}, 900);
    grid.AddColumn(QStringLiteral("B"), {}, 1800);
    grid.AddColumn(QStringLiteral("C"), {}, 4500);
    grid.Columns(0).DefaultValue = QStringLiteral("Month(Belegdatum); 9000");
    std::vector<float> liste;
    SpaltenbreitenWiederherstellen(grid, liste, true);
    ASSERT_EQ(liste.size(), 3u);
    // Against the stored 9000, 900 gives 10 %, 1800 gives 20 % and 4500 gives 50 %. The shares
    // need not add up to 100.
    EXPECT_FLOAT_EQ(liste[0], 10.0f);
    EXPECT_FLOAT_EQ(liste[1], 20.0f);
    EXPECT_FLOAT_EQ(liste[2], 50.0f);
    grid.SetWidthTwips(12000);
    SpaltenbreitenWiederherstellen(grid, liste, false);
    EXPECT_NEAR(grid.Columns(0).Width, 1200, 0.01);
    EXPECT_NEAR(grid.Columns(1).Width, 2400, 0.01);
    EXPECT_NEAR(grid.Columns(2).Width, 6000, 0.01);
    EXPECT_EQ(liste.size(), 1u) << "highest position 0: not applied again until the next capture";

    // Without a stored width nothing is captured (the columns would all get width 0).
    for (const QString& tag : {QStringLiteral("Month(Belegdatum);"), QStringLiteral("Text ohne Zahl; x"), QString()}) {
        // The three texts cover nothing behind the semicolon, no number behind it, and no text at
        // all.
        grid.Columns(0).DefaultValue = tag;
        // Starts with one entry, so a size of 1 afterwards shows that no percentages were added.
        std::vector<float> leer{0.0f};
        SpaltenbreitenWiederherstellen(grid, leer, true);
        EXPECT_EQ(leer.size(), 1u) << tag.toStdString();
    }
}

TEST(FensterhilfenTest, NextWindowAndSizingBorder)
{
    QMdiArea bereich;
    bereich.resize(600, 400);
    // Declared after the area so that they are destroyed before it. In the other order the sub
    // windows would delete their contents, which live on the stack.
    QWidget a, b, c;
    QMdiSubWindow* sa = bereich.addSubWindow(&a);
    QMdiSubWindow* sb = bereich.addSubWindow(&b);
    QMdiSubWindow* sc = bereich.addSubWindow(&c);
    bereich.show();
    QApplication::processEvents();
    // The call names a window's content, not its sub window. The next one in the order of adding
    // becomes active, and after the last comes the first: a leads to b, c to a.
    NaechstesFensterAktivieren(&a);
    EXPECT_EQ(bereich.activeSubWindow(), sb);
    NaechstesFensterAktivieren(&c);
    EXPECT_EQ(bereich.activeSubWindow(), sa);
    Q_UNUSED(sc);
    QWidget allein;
    NaechstesFensterAktivieren(&allein);   // no work window: nothing happens

    QLabel feld;
    FensterRahmenSetzen(&feld, false);
    EXPECT_FALSE(FensterRahmenGesetzt(&feld));
    FensterRahmenSetzen(&feld, true);
    // Setting the border twice must leave nothing behind that a single removal cannot undo.
    FensterRahmenSetzen(&feld, true);
    EXPECT_TRUE(FensterRahmenGesetzt(&feld));
    FensterRahmenSetzen(&feld, false);
    EXPECT_FALSE(FensterRahmenGesetzt(&feld));
}

// EingabeBereichText words the message by the kind of field: numbers and dates list their limits,
// plain text has none to list. Lines are joined by a single carriage return, so the checks split
// at that character or search for it.
TEST(FensterhilfenTest, RangeMessagesWordForWord)
{
    TDBNumber zahl;
    // The field is named after its Tag, without the leading backslash, the character behind it and
    // the ampersand: \8Anschaffungs&wert is shown as Anschaffungswert.
    zahl.Tag = QStringLiteral("\\8Anschaffungs&wert");
    zahl.MinValue = 0;
    zahl.MaxValue = 1000;
    zahl.setText(QStringLiteral("1500"));
    EXPECT_EQ(EingabeBereichText(zahl).split(QLatin1Char('\r')),
              QStringList({QStringLiteral("Die Eingabe liegt nicht im festgelegten Bereich!"), QString(),
                           QStringLiteral("Eingabefeld: Anschaffungswert"), QStringLiteral("Ihre Eingabe: 1500"), QString(),
                           QStringLiteral("Minimalwert: 0"), QStringLiteral("Maximalwert: 1000"), QString(),
                           QStringLiteral("Bitte korrigieren Sie die Eingabe!")}));
    TDBText text;
    text.DataField = QStringLiteral("Buchungstext");
    text.setText(QStringLiteral("Miete"));
    // Without a Tag the name comes from DataField. No limit lines follow the input.
    EXPECT_TRUE(EingabeBereichText(text).endsWith(QStringLiteral("Eingabefeld: Buchungstext\rIhre Eingabe: Miete\r\r")));
    TDBDate datum;
    datum.MinDate = Date::fromYmd(2024, 1, 1);
    datum.MaxDate = Date::fromYmd(2024, 12, 31);
    EXPECT_TRUE(EingabeBereichText(datum).contains(QStringLiteral("Minimalwert: 01.01.2024\rMaximalwert: 31.12.2024")));
    // A day that does not exist is named as no date, not as out of range.
    datum.DataField = QStringLiteral("Belegdatum");
    // February has no 31st day, 2023 is no leap year and there is no month 13. The limits set
    // above stay out of the message although the field has them.
    for (const char* keinDatum : {"31.02.2024", "29.02.2023", "15.13.2024"}) {
        datum.setText(QString::fromUtf8(keinDatum));
        EXPECT_EQ(EingabeBereichText(datum).split(QLatin1Char('\r')),
                  QStringList({QStringLiteral("Sie haben kein gültiges Datum eingegeben!"), QString(),
                               QStringLiteral("Eingabefeld: Belegdatum"), QStringLiteral("Ihre Eingabe: ") + QString::fromUtf8(keinDatum),
                               QString(), QStringLiteral("Bitte korrigieren Sie die Eingabe!")}));
    }

    // The script has to exist before the call, so that the message finds its OK there and is
    // listed in gezeigt().
    Meldungsskript skript({vbOK});
    text.show();
    EingabeBereichMelden(text);
    ASSERT_EQ(skript.gezeigt().size(), 1u);
    // Comparing the whole flags value means that an added button or icon would fail the test as
    // well.
    EXPECT_EQ(skript.gezeigt()[0].flags, vbOKOnly);
}

// EingabeBereichPrüfen does more than EingabeBereichMelden: besides showing the message it changes
// the field. The value put in is the minimum even when the input was too high: 120 with limits 1
// to 99 becomes 1, not 99.
TEST(FensterhilfenTest, RangeCheckPutsTheMinimumIn)
{
    TDBNumber zahl;
    zahl.DataField = QStringLiteral("Prozent");
    zahl.MinValue = 1;
    zahl.MaxValue = 99;
    zahl.EditFormat = QStringLiteral("0");
    zahl.DisplayFormat = QStringLiteral("0");
    zahl.setText(QStringLiteral("120"));
    Meldungsskript skript({vbOK});
    EingabeBereichPrüfen(zahl);
    ASSERT_EQ(skript.texte().size(), 1);
    EXPECT_EQ(skript.texte()[0].split(QLatin1Char('\r')),
              QStringList({QStringLiteral("Die Eingabe liegt nicht im festgelegten Bereich!"), QString(),
                           QStringLiteral("Eingabefeld: Prozent"), QStringLiteral("Ihre Eingabe: 120"), QString(),
                           QStringLiteral("Minimalwert: 1"), QStringLiteral("Maximalwert: 99"), QString(),
                           QStringLiteral("Der Minimalwert wird daher eingesetzt! Bitte die Eingabe prüfen")}));
    EXPECT_DOUBLE_EQ(zahl.Value().toDouble(), 1.0);
    // The visible text has to follow the new value, written in the format "0".
    EXPECT_EQ(zahl.text(), QStringLiteral("1"));
}

// The field helpers read number formats and the fiscal year from the open client, which the whole
// process shares. The test changes that object in place and writes the saved copy back at the end.
TEST(FensterhilfenTest, FieldSetUp)
{
    Mandantstatus& m = OffenerMandant();
    // Must be a copy, since m refers to the live object. The checks up to the restoring assignment
    // are EXPECTs, which carry on after a failure; an ASSERT would leave the function and skip the
    // restoring.
    const Mandantstatus vorher = m;
    m.Zahlenformate[0] = QStringLiteral("#,##0.00");
    m.Dezimaltrennzeichen = QStringLiteral(",");
    m.Tausendertrennzeichen = QStringLiteral(".");
    m.Datumsformat = QStringLiteral("dd.mm.yyyy");
    m.GeschäftsjahrVon = Date::fromYmd(2024, 1, 1);
    m.GeschäftsjahrBis = Date::fromYmd(2024, 12, 31);

    TDBNumber zahl;
    zahl.DisplayFormat = QStringLiteral("0.000");
    zahl.EditFormat = QStringLiteral("0.0");
    // Set on purpose: preparing a field must not leave it marked as changed.
    zahl.DataChanged = true;
    ZahlenfeldEinstellen(zahl, -1, false, QString(), false);
    EXPECT_EQ(zahl.DisplayFormat, QStringLiteral("0.000")) << "index -1 keeps the designed formats";
    EXPECT_EQ(zahl.EditFormat, QStringLiteral("0.0"));
    EXPECT_FALSE(zahl.DataChanged);
    EXPECT_EQ(zahl.Keys.F8, QStringLiteral("{F8}"));
    ZahlenfeldEinstellen(zahl, 0, false, QStringLiteral("#0"), true);
    EXPECT_EQ(zahl.DisplayFormat, QStringLiteral("#0")) << "the own format beats the table entry";
    EXPECT_EQ(zahl.EditFormat, QStringLiteral("#0"));
    // The display format is taken as given, while the edit format loses the optional decimals and
    // the percent sign, which leaves #,##0.00 for typing.
    ZahlenfeldEinstellen(zahl, 0, false, QStringLiteral("#,##0.00## %"), false);
    EXPECT_EQ(zahl.DisplayFormat, QStringLiteral("#,##0.00## %"));
    EXPECT_EQ(zahl.EditFormat, QStringLiteral("#,##0.00"));
    // ArrowKeys is checked with this option and the function's third argument both on. The option
    // is then switched off again, since it outlives the test.
    Optionen().AufAbPfeileVerwenden = true;
    ZahlenfeldEinstellen(zahl, 0, true, QString(), false);
    EXPECT_EQ(zahl.ArrowKeys, 1);
    Optionen().AufAbPfeileVerwenden = false;

    TDBDate datum;
    DatumsfeldEinstellen(datum, true, false);
    // The spy has to be connected before Übernehmen, which both returns false and emits the signal
    // once for a date outside the limits.
    QSignalSpy bereich(&datum, &TDBFeld::InvalidRange);
    datum.setText(QStringLiteral("01.01.2025"));
    EXPECT_FALSE(datum.Übernehmen());
    EXPECT_EQ(bereich.count(), 1) << "one day after the end of the fiscal year";
    TDBDate ohneBereich;
    // With the second argument false no fiscal year limits apply, so the same date is accepted.
    DatumsfeldEinstellen(ohneBereich, false, false);
    ohneBereich.setText(QStringLiteral("01.01.2025"));
    EXPECT_TRUE(ohneBereich.Übernehmen());
    EXPECT_EQ(datum.Keys.F7, QStringLiteral("{F7}"));
    m = vorher;
}

// TextfeldEinstellen looks up the field named by DataField in the recordset and takes its size as
// the input limit. A size of 5 shows this with six keystrokes, of which the last must be refused.
TEST(FensterhilfenTest, TextFieldTakesNoMoreThanItsDatabaseField)
{
    testutil::TempDir dir;
    dao::Workspace ws;
    auto db = ws.CreateDatabase(dir.file(QStringLiteral("QZBU001.MDB")));
    auto t = db->CreateTableDef(QStringLiteral("Kostenstellen"));
    t->AppendField(dao::Field(QStringLiteral("Kostenstelle"), dao::dbText, 5));
    t->AppendField(dao::Field(QStringLiteral("Notiz"), dao::dbMemo));
    db->AppendTableDef(t);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Kostenstellen"), dao::RecordsetTyp::Dynaset);
    TDBText feld;
    feld.DataField = QStringLiteral("Kostenstelle");
    TextfeldEinstellen(rs, feld);
    EXPECT_EQ(feld.Keys.F8, QStringLiteral("{F8}"));
    EXPECT_EQ(feld.Gemeinsam12, 3);
    feld.show();
    feld.setFocus();
    QTest::keyClicks(&feld, QStringLiteral("123456"));
    EXPECT_EQ(feld.text(), QStringLiteral("12345")) << "a 5-character field takes no sixth";
    // A field the recordset does not hold keeps its length.
    TDBText fremd;
    fremd.DataField = QStringLiteral("GibtEsNicht");
    // Kept for comparison, so that the check does not depend on the control's default limit.
    const int vorher = fremd.maxLength();
    TextfeldEinstellen(rs, fremd);
    EXPECT_EQ(fremd.maxLength(), vorher);
}

// The tip depends on which part of the navigator lies under the given point, so the points are
// taken from the centres of its named child widgets once it has been shown and laid out.
TEST(FensterhilfenTest, NavigatorTipsAndColours)
{
    SSDBData nav;
    nav.resize(300, 26);
    nav.show();
    QApplication::processEvents();
    const QPoint vor = nav.findChild<QWidget*>(QStringLiteral("Vor"))->geometry().center();
    // A count of -1 leaves the number of records out of the tip.
    DatensteuerungTooltip(nav, vor.x(), vor.y(), -1);
    EXPECT_EQ(nav.ToolTipText(), QStringLiteral("Nächster Datensatz"));
    DatensteuerungTooltip(nav, vor.x(), vor.y(), 12);
    EXPECT_EQ(nav.ToolTipText(), QStringLiteral("Nächster Datensatz (Datensätze: 12)"));
    const QPoint anzeige = nav.findChild<QWidget*>(QStringLiteral("Anzeige"))->geometry().center();
    DatensteuerungTooltip(nav, anzeige.x(), anzeige.y(), 3);
    EXPECT_EQ(nav.ToolTipText(), QStringLiteral("Aktueller Modus (Datensätze: 3)"));
    // With a display text the tip quotes that text and drops the record count; without one it
    // names the current mode.
    nav.SetDisplayText(QStringLiteral("Konto 1200"));
    DatensteuerungTooltip(nav, anzeige.x(), anzeige.y(), 3);
    EXPECT_EQ(nav.ToolTipText(), QStringLiteral("Aktueller Datensatz Feld: Konto 1200"));

    // Plain colours pass through unchanged. A set top bit marks a system colour whose index stands
    // in the low bits: 0x80000063 is index 99, which has no entry and gives 0.
    EXPECT_EQ(FarbeUmsetzen(0x00336699), 0x00336699);
    EXPECT_EQ(FarbeUmsetzen(int32_t(0x80000063)), 0) << "an unknown system colour";
    const QColor knopf = QApplication::palette().color(QPalette::Button);
    // Colours are packed with red in the lowest byte, then green, then blue, the reverse of Qt's
    // own QRgb order.
    EXPECT_EQ(FarbeUmsetzen(int32_t(0x8000000F)), knopf.red() | (knopf.green() << 8) | (knopf.blue() << 16));
    // Every system colour index names a colour of the palette; a title bar's text stands out
    // against the title bar (the record navigators' title colours).
    const auto rgb = [](const QColor& c) { return int32_t(c.red() | (c.green() << 8) | (c.blue() << 16)); };
    const QPalette p = QApplication::palette();
    const std::set<int> textUndSchatten{6, 7, 8, 18, 21, 23};   // may well be black
    for (int index = 0; index <= 30; ++index) {
        // 0 is also the answer for an unknown index, so black here would point to a missing entry.
        // The indexes in the set are left out because black is a proper colour for them.
        if (!textUndSchatten.count(index)) {
            EXPECT_NE(FarbeUmsetzen(int32_t(0x80000000u | uint32_t(index))), 0) << "system colour " << index << " became black";
        }
    }
    EXPECT_EQ(FarbeUmsetzen(int32_t(0x80000002)), rgb(p.color(QPalette::Active, QPalette::Highlight)));
    EXPECT_EQ(FarbeUmsetzen(int32_t(0x80000009)), rgb(p.color(QPalette::Active, QPalette::HighlightedText)));
    EXPECT_NE(FarbeUmsetzen(int32_t(0x80000009)), FarbeUmsetzen(int32_t(0x80000002)));
    EXPECT_NE(FarbeUmsetzen(int32_t(0x80000013)), 0) << "inactive title bar text";
}

// EingabefeldHilfe can name the field in the status text from a passed text, its Tag, its
// DataField or its tooltip. The fields here have one of these sources each, and the third call
// shows that a passed text goes before the Tag.
TEST(FensterhilfenTest, FieldHelpLockingLengthsAndChartTypes)
{
    QWidget form;
    TDBText konto(&form);
    konto.Tag = QStringLiteral("\\xKonto");
    TDBDate datum(&form);
    datum.DataField = QStringLiteral("Belegdatum");
    QLineEdit frei(&form);
    frei.setToolTip(QStringLiteral("Suchbegriff"));
    frei.setText(QStringLiteral("abc"));
    QPushButton knopf(&form);
    EingabefeldHilfe(&konto);
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Eingabefeld Konto"));
    EingabefeldHilfe(&datum);
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Eingabefeld Belegdatum"));
    EingabefeldHilfe(&konto, Variant(QStringLiteral("Gegenkonto")));
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Eingabefeld Gegenkonto")) << "the help text wins";
    EingabefeldHilfe(&frei);
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Eingabefeld Suchbegriff"));
    // The help call also selects the content, so that typing replaces it.
    EXPECT_EQ(frei.selectedText(), QStringLiteral("abc"));

    // Locking acts on the fields tied to data. konto receives its DataField only here; the unbound
    // search field and the button must stay usable.
    konto.DataField = QStringLiteral("KontoNr");
    EingabefelderSperren(&form, true);
    EXPECT_FALSE(konto.isEnabled());
    EXPECT_FALSE(datum.isEnabled());
    EXPECT_TRUE(knopf.isEnabled());
    EXPECT_TRUE(frei.isEnabled());
    EingabefelderSperren(&form, false);
    EXPECT_TRUE(datum.isEnabled());

    QComboBox box;
    DiagrammtypText(box);
    // Ends the test if the count is off, since the checks below read the first and last of the 27
    // entries.
    ASSERT_EQ(box.count(), 27);
    EXPECT_EQ(box.itemText(0), QStringLiteral("3D Bar"));
    EXPECT_EQ(box.itemText(26), QStringLiteral("3D XYZ"));
    EXPECT_EQ(box.currentIndex(), 0);
}

// KontoblattAufrufen hands the request to an exchangeable opener. Months 1 to 12 are the full year
// and reach it as start month 0, a part such as 4 to 6 arrives unchanged, and a start month of 0
// stays 0.
TEST(FensterhilfenTest, AccountSheetGetsTheMonthsOnlyForAPartOfTheYear)
{
    struct Aufruf { QString konto; int16_t von, bis; };
    std::vector<Aufruf> aufrufe;
    // The lambda holds a reference to the local list, so the previous opener must be back in place
    // before the list goes out of scope.
    const auto alt = KontoblattÖffnerSetzen([&](const QString& k, int16_t, int16_t von, int16_t bis) { aufrufe.push_back({k, von, bis}); });
    KontoblattAufrufen(QStringLiteral("1200"), 2024, 0, 1, 12);
    KontoblattAufrufen(QStringLiteral("1200"), 2024, 0, 4, 6);
    KontoblattAufrufen(QStringLiteral("1200"), 2024, 0, 0, 6);
    KontoblattAufrufen(QString(), 2024, 0, 4, 6);
    // Restored before the first ASSERT, which could otherwise leave the test early with the lambda
    // still installed.
    KontoblattÖffnerSetzen(alt);
    ASSERT_EQ(aufrufe.size(), 3u) << "an empty account number opens nothing";
    EXPECT_EQ(aufrufe[0].von, 0);
    EXPECT_EQ(aufrufe[1].von, 4);
    EXPECT_EQ(aufrufe[1].bis, 6);
    EXPECT_EQ(aufrufe[2].von, 0);
    // Without the account sheet window the user gets a notice instead.
    Meldungsskript skript({vbOK});
    KontoblattAufrufen(QStringLiteral("1200"), 2024, 0, 1, 12);
    EXPECT_EQ(skript.gezeigt().size(), 1u);
}

}  // namespace

// A default QFont means that the caller asks for no font, and the widgets keep the one they had.
// The other font goes to the dialog and its children alike. The percentage applies to both sides
// of the main window.
TEST(FensterhilfenTest, AFormTakesTheCallersFontAndItsShareOfTheMainWindow)
{
    QWidget haupt;
    haupt.resize(1000, 800);
    haupt.show();
    for (const auto& [schrift, prozent] : {std::pair{QFont(QStringLiteral("Serif"), 17), 50}, std::pair{QFont(), 80}}) {
        QDialog d(&haupt);
        d.setObjectName(QStringLiteral("Testformular%1").arg(prozent));
        QLabel text(QStringLiteral("Text"), &d);
        QPushButton knopf(QStringLiteral("OK"), &d);
        // Read before FormularEinrichten, since afterwards the original font could not be told
        // from a changed one.
        const QFont vorher = knopf.font();
        FormularEinrichten(&d, schrift, int16_t(prozent));
        const QFont erwartet = schrift == QFont() ? vorher : schrift;
        for (QWidget* w : std::initializer_list<QWidget*>{&d, &text, &knopf})
            EXPECT_EQ(w->font(), erwartet) << prozent;
        // Kept in twips: a few pixels of rounding.
        EXPECT_NEAR(d.width(), 1000 * prozent / 100, 6) << prozent;
        // The main window of 1000 by 800 gives 500 by 400 at 50 % and 800 by 640 at 80 %.
        EXPECT_NEAR(d.height(), 800 * prozent / 100, 6) << prozent;
    }
}
