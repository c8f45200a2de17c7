// The booking check window offscreen: pages, columns and row colours over a client with a booking
// per single-check error, year change, page change and Ctrl+R, stopping and closing during a run,
// the repair and its right, the drill-down into booking entry and the account sheet, the print
// tools' state, the page help, keys and a picture of every page.
#include <map>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

#include "BuchungsPruefungTestHilfe.h"
#include "platform/ui/fenster/Bilder.h"
#include "comdlg/clsTooltip.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Twips.h"
#include "platform/ui/fenster/Hilfe.h"

namespace {

// The literals in this file hold umlauts as UTF-8 bytes. Decoding them explicitly keeps
// comparisons with captions, object names and log texts exact.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// These are the action texts under which a check run is logged. Läufe counts log rows whose action
// equals the text exactly, so the count tells how often one page was computed for one year.
const QString Schnell2024 = u("Buchungsprüfung 2024 - Schnellprüfung");
const QString Einzel2024 = u("Buchungsprüfung 2024 - Einzelprüfung");

}  // namespace

// Adds nothing to the base fixture; it gives the tests below their suite name. The fixture owns
// the window, so the reference returned by Öffnen stays valid until TearDown or the next Öffnen.
class BuchungsPruefungFenster : public PruefungsfensterUmgebung {};

TEST_F(BuchungsPruefungFenster, OpensOnTheQuickCheckWithErrorsInRedAndTheTotalsInYellow)
{
    // An ASSERT inside a helper leaves just the helper. This wrapper makes the test itself stop
    // when the test data could not be set up, instead of running on against an incomplete client.
    ASSERT_NO_FATAL_FAILURE(Prüfbestand());
    BuchungsPrüfung& f = Öffnen();
    EXPECT_EQ(f.windowTitle(), u("Buchungsprüfung 2024"));
    EXPECT_EQ(f.objectName(), u("BuchungsPrüfung"));
    EXPECT_EQ(f.Prüfungsjahr(), 2024);
    EXPECT_EQ(f.Seite(), 0);
    QTabWidget* tab = f.findChild<QTabWidget*>(u("VideoSoftIndexTab1"));
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->count(), 5);
    const QStringList reiter{u("Schnellprüfung"), u("Einzelprüfung"), u("Einzelkonten"), u("USt-Verprobung (Konten)"),
                             u("USt-Verprobung (Journal)")};
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(tab->tabText(p), reiter[p]);
        EXPECT_FALSE(tab->tabIcon(p).isNull()) << p;
        EXPECT_NE(f.findChild<TDBGrid*>(QStringLiteral("TDBGrid1(%1)").arg(p)), nullptr) << p;
        // The frame index is one higher than the page index, because frame 0 is a separate element
        // that is looked up on its own below.
        EXPECT_NE(f.findChild<QFrame*>(QStringLiteral("VSElastic1(%1)").arg(p + 1)), nullptr) << p;
        EXPECT_EQ(Grid(p).Caption(), reiter[p] + u(" 2024"));
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_NE(f.findChild<C1Elastic*>(QStringLiteral("Infotext(%1)").arg(k)), nullptr) << k;
    EXPECT_NE(f.findChild<QFrame*>(u("VSElastic1(0)")), nullptr);
    EXPECT_NE(f.findChild<QWidget*>(u("ActiveBar21")), nullptr);
    EXPECT_FALSE(f.windowIcon().isNull());

    // Only the page shown is computed at opening.
    EXPECT_EQ(f.Prüfung().SeiteBerechnet, (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_EQ(Läufe(Schnell2024), 1);
    // Twelve month rows at index 0 to 11, followed by the totals row at index 12.
    ASSERT_EQ(Grid(0).ZeilenAnzahl(), 13);
    // March (unposted bookings), May (account values without bookings) and June (garbled) differ.
    const std::set<int> fehler{2, 4, 5};
    for (int z = 0; z < 12; ++z) {
        SCOPED_TRACE(z);
        // Inside the loop f is the row's expected error state and hides the window reference of
        // the same name.
        const bool f = fehler.count(z) > 0;
        EXPECT_EQ(Zelle(0, z, 5), f ? u("Fehler") : u("OK"));
        // A default QColor is invalid. The model returns no foreground value for an agreeing
        // month, and converting that gives the same invalid colour, so the comparison means "not
        // coloured" and not "black".
        EXPECT_EQ(Schrift(0, z), f ? QColor(255, 0, 0) : QColor()) << Schrift(0, z).name().toStdString();
        EXPECT_NE(Hintergrund(0, z), QColor(255, 255, 0));
    }
    EXPECT_EQ(Zelle(0, 12, 0), u("Summen"));
    // The totals row carries the error status as soon as months in it differ, and its red font is
    // combined with the yellow background that the month rows must not have.
    EXPECT_EQ(Zelle(0, 12, 5), u("Fehler"));
    EXPECT_EQ(Schrift(0, 12), QColor(255, 0, 0));
    EXPECT_EQ(Hintergrund(0, 12), QColor(255, 255, 0));
    // Row 5 is June and column 1 the debit side of the accounts: the 50,00 that Prüfbestand writes
    // into the account values of 1200 without a booking behind it.
    EXPECT_EQ(Zelle(0, 5, 1), u("50,00"));
}

TEST_F(BuchungsPruefungFenster, SingleCheckListsEachBookingWithItsCodeAndTheHiddenRunningNumber)
{
    ASSERT_NO_FATAL_FAILURE(Prüfbestand());
    Öffnen();
    SeiteWählen(1);
    // Page 0 keeps its flag from the opening run and page 1 gains one by being selected. The pages
    // not yet visited stay uncomputed.
    EXPECT_EQ(fenster->Prüfung().SeiteBerechnet, (std::array<bool, 5>{true, true, false, false, false}));
    // Collects the error codes per booking, keyed by the running number. A booking with several
    // result rows gathers its codes in row order.
    std::map<int, std::vector<int>> codes;
    const ArrayObjekt& t = fenster->Prüfung().Ergebnisliste[1];
    ASSERT_EQ(Grid(1).ZeilenAnzahl(), t.Count(1));
    for (int z = 0; z < Grid(1).ZeilenAnzahl(); ++z) {
        // CellValue takes the column first and then the row, while Zelle takes page, row, column.
        // Column 9 is hidden but still readable, and it is the link from a result row back to its
        // booking.
        codes[Grid(1).CellValue(9, z).toLong()].push_back(Zelle(1, z, 8).toInt());
        EXPECT_FALSE(Zelle(1, z, 0).isEmpty());
    }
    // Booking 1 is missing because it is correct, and booking 20 because it lies in 2023. Booking
    // 6 appears with code 4 twice since it has two split lines, each giving a row.
    const std::map<int, std::vector<int>> erwartet{{2, {21}}, {3, {11}}, {4, {2}},  {5, {3}},  {6, {4, 4}},
                                                   {7, {22}}, {8, {12}}, {9, {14}}, {10, {13}}};
    EXPECT_EQ(codes, erwartet);
    EXPECT_TRUE(Grid(1).isColumnHidden(9));
    EXPECT_EQ(Grid(1).Row(), 0) << "row 1 is the current row after the run";
    // The info panel shows the check's text with its result line, in red because of the errors.
    const QString info = fenster->Infotext[0]->Caption();
    // Must hold before the next check: with an empty result line that check would merely ask
    // whether the panel ends in two line breaks.
    ASSERT_FALSE(fenster->Prüfung().Ergebniszeile[1].isEmpty());
    EXPECT_TRUE(info.endsWith(u("\n\n") + fenster->Prüfung().Ergebniszeile[1])) << info.toStdString();
    EXPECT_TRUE(info.startsWith(u("Die Prüfung erfolgt für die folgenden Sachverhalte:"))) << info.toStdString();
    EXPECT_EQ(fenster->Infotext[0]->findChild<QLabel*>(u("Caption"))->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // Selecting the page again does not compute it again.
    SeiteWählen(0);
    SeiteWählen(1);
    // Still one log row after leaving the page and coming back, so the second selection showed the
    // stored result.
    EXPECT_EQ(Läufe(Einzel2024), 1);
}

TEST_F(BuchungsPruefungFenster, VatByAccountsShowsADifferenceInRedAndAnAgreeingMonthInTheNormalColour)
{
    ASSERT_NO_FATAL_FAILURE(Prüfbestand());
    Öffnen();
    SeiteWählen(3);
    ASSERT_GE(Grid(3).ZeilenAnzahl(), 2);
    // -1 stands for "month not found". Both values are asserted to be at least 0 before they serve
    // as row numbers, so a missing month ends the test instead of reading an invalid row.
    int märz = -1, mai = -1;
    for (int z = 0; z < Grid(3).ZeilenAnzahl(); ++z) {
        EXPECT_EQ(Zelle(3, z, 1), u("1776"));
        if (Zelle(3, z, 3) == u("3"))
            märz = z;
        if (Zelle(3, z, 3) == u("5"))
            mai = z;
    }
    ASSERT_GE(märz, 0);
    ASSERT_GE(mai, 0);
    EXPECT_EQ(Zelle(3, märz, 7).trimmed(), QString()) << "no difference: the column stays empty";
    EXPECT_EQ(Schrift(3, märz), QColor());
    // Account 8400 holds 1000,00 in May, and 19 % of that is 190,00. Account 1776 was set to the
    // raw value 1900100, which counts ten-thousandths and is therefore 190,01. The cent between
    // them is the smallest difference that can show in two decimals.
    EXPECT_EQ(Zelle(3, mai, 7), u("-0,01"));
    EXPECT_EQ(Schrift(3, mai), QColor(255, 0, 0));
    EXPECT_EQ(Zelle(3, mai, 2), u("19,00"));
}

TEST_F(BuchungsPruefungFenster, ColumnsOfEveryPage)
{
    ASSERT_NO_FATAL_FAILURE(Prüfbestand());
    Öffnen();
    // Expected properties of one grid column. The width is given as a share of the grid's width,
    // so the table does not depend on the window's size.
    struct Spalte {
        const char* caption;
        double anteil;   // 0: the grid's default width
        int ausrichtung;
        QString format;
        const char* feld;
    };
    // The amount formats are read from the open client and not written out here, so the
    // expectations follow its settings. The check for a non-empty format keeps the comparison from
    // succeeding with two empty strings.
    const Mandantstatus& m = OffenerMandant();
    const QString betrag = m.Zahlenformate[0], saldo = m.Zahlenformate[1], leer = m.Zahlenformate[2];
    ASSERT_FALSE(betrag.isEmpty());
    // The outer index is the page and the inner one the column, so the order of the entries
    // matters. The status column of page 0 holds a number: by the rules of Visual Basic formats
    // its two sections print "OK" for zero or more and "Fehler" for a negative value, and the
    // backslashes make each letter literal.
    const std::vector<std::vector<Spalte>> seiten = {
        {{"Monat", 0.16, 3, {}, "Auswertung.Monatsname"},
         {"Konten S", 0.16, 1, betrag, "Auswertung.Wert1Monat"},
         {"Konten H", 0.16, 1, betrag, "Auswertung.Wert2Monat"},
         {"Journal S", 0.16, 1, betrag, "Auswertung.Wert3Monat"},
         {"Journal H", 0.16, 1, betrag, "Auswertung.Wert4Monat"},
         {"Status", 0.01, 2, u("\\O\\K;\\F\\e\\h\\l\\e\\r"), "Auswertung.Wert5Monat"}},
        {{"Belegdatum", 0.12, 0, {}, "Datum"},
         {"Beleg-Nr", 0.08, 0, {}, ""},
         {"Text", 0.2, 0, {}, ""},
         {"Soll\r\nKto", 0.07, 1, {}, "Konto S"},
         {"Soll", 0.12, 1, betrag, ""},
         {"Haben\r\nKto", 0.07, 1, {}, "Konto H"},
         {"Haben", 0.12, 1, betrag, ""},
         {"USt\r\nKto", 0.07, 1, {}, "UStKto"},
         {"Fehler", 0.01, 2, u("General Number"), ""},
         {"", 0, 1, {}, ""}},
        {{"KontoNr", 0.1, 3, {}, ""}, {"Bezeichnung", 0.25, 3, {}, ""}, {"Ergebnis", 0.1, 3, {}, ""}},
        {{"Konto", 0.1, 0, {}, ""},
         {"UStKonto", 0.1, 0, {}, ""},
         {"%", 0.07, 1, u("###.00##"), "Prozentsatz"},
         {"Monat", 0.07, 1, {}, ""},
         {"Saldo\rKonto", 0.12, 1, saldo, ""},
         {"Saldo\rUStKonto", 0.12, 1, saldo, ""},
         {"USt\rberechnet", 0.12, 1, leer, ""},
         {"Differenz", 0.12, 1, leer, ""}},
        {{"Datum", 0.12, 3, {}, ""},
         {"BelegNr", 0.12, 3, {}, ""},
         {"AusgKto", 0.08, 3, {}, ""},
         {"GegKto", 0.08, 3, {}, ""},
         {"UStKto", 0.08, 3, {}, ""},
         {"Brutto", 0.12, 1, betrag, ""},
         {"Netto", 0.12, 1, betrag, ""},
         {"USt", 0.1, 1, betrag, ""},
         {"PrüfNr", 0.05, 2, {}, ""}},
    };
    for (int p = 0; p < 5; ++p) {
        // The page is selected before its grid is measured, because Qt lays out a tab's content
        // when it is shown and the shares below relate to the final width.
        SeiteWählen(p);
        TDBGrid& g = Grid(p);
        // Column widths are kept in twips while the widget reports pixels, so the grid's width is
        // converted first. In a grid 9000 twips wide, a share of 0.12 means a column of 1080.
        const double breite = twips::AusPixel(g.width());
        // Stops the test on a different number of columns, since the loop uses the same index for
        // the grid and for the expected list.
        ASSERT_EQ(g.SpaltenAnzahl(), int(seiten[size_t(p)].size())) << p;
        for (int c = 0; c < g.SpaltenAnzahl(); ++c) {
            SCOPED_TRACE(QStringLiteral("Seite %1 Spalte %2").arg(p).arg(c).toStdString());
            const Spalte& e = seiten[size_t(p)][size_t(c)];
            const TDBSpalte& s = g.Columns(c);
            EXPECT_EQ(s.Caption, u(e.caption));
            if (e.anteil > 0)
                EXPECT_NEAR(s.Width / breite, e.anteil, 1e-9);
            else
                EXPECT_EQ(s.Width, TDBSpalte{}.Width);
            EXPECT_EQ(s.Alignment, e.ausrichtung);
            EXPECT_EQ(s.NumberFormat, e.format);
            EXPECT_EQ(s.DataField, u(e.feld));
            // The running number in column 9 of page 1 is the one column hidden on purpose. It is
            // checked both in the column's own description and in the view, which have to agree.
            const bool versteckt = p == 1 && c == 9;
            EXPECT_EQ(s.Visible, !versteckt);
            EXPECT_EQ(g.isColumnHidden(c), versteckt);
        }
    }
    // A line break in a heading breaks the line on screen and on paper, whether CR or CR LF.
    EXPECT_EQ(Grid(3).model()->headerData(4, Qt::Horizontal).toString(), u("Saldo\nKonto"));
    EXPECT_EQ(Grid(1).model()->headerData(3, Qt::Horizontal).toString(), u("Soll\nKto"));
    EXPECT_EQ(fenster->Druckgitter(3).Spalten[6].Caption, u("USt\nberechnet"));
    // Page 4's table has a tenth column (the booking) that the grid does not show.
    EXPECT_EQ(fenster->Prüfung().Ergebnisliste[4].UpperBound(2), 9);
}

TEST_F(BuchungsPruefungFenster, YearChangeComputesOnlyTheCurrentPageAndCtrlRComputesAgain)
{
    ASSERT_NO_FATAL_FAILURE(Prüfbestand());
    BuchungsPrüfung& f = Öffnen();
    SeiteWählen(1);
    ASSERT_EQ(Läufe(Einzel2024), 1);
    // trigger() runs the tool's handler before it returns, so title, captions and log can be
    // checked directly afterwards.
    f.Werkzeug(u("Jahr + 1"))->trigger();
    EXPECT_EQ(f.Prüfungsjahr(), 2025);
    EXPECT_EQ(f.windowTitle(), u("Buchungsprüfung 2025"));
    EXPECT_EQ(Grid(0).Caption(), u("Schnellprüfung 2025"));
    EXPECT_EQ(Grid(1).Caption(), u("Einzelprüfung 2025"));
    // The year change clears the flag page 0 had from 2024 and computes page 1 for 2025, as that
    // page is showing. Without the reset, page 0 would go on showing results of the old year under
    // a new caption.
    EXPECT_EQ(f.Prüfung().SeiteBerechnet, (std::array<bool, 5>{false, true, false, false, false}));
    EXPECT_EQ(Läufe(u("Buchungsprüfung 2025 - Einzelprüfung")), 1);
    // A year without bookings: empty single check, "Drucken" and "DruckenTabelle" off.
    EXPECT_EQ(Grid(1).ZeilenAnzahl(), 0);
    EXPECT_FALSE(f.Werkzeug(u("Drucken"))->isEnabled());
    EXPECT_FALSE(f.Werkzeug(u("DruckenTabelle"))->isEnabled());
    // Another page is computed when it is selected, once.
    SeiteWählen(0);
    SeiteWählen(1);
    SeiteWählen(0);
    EXPECT_EQ(Läufe(u("Buchungsprüfung 2025 - Schnellprüfung")), 1);
    ASSERT_EQ(Grid(0).ZeilenAnzahl(), 13);
    // The quick check keeps its thirteen rows in a year without bookings. Both sides are zero
    // there, so they agree and the status is "OK".
    for (int z = 0; z < 13; ++z) {
        EXPECT_EQ(Zelle(0, z, 5), u("OK")) << z;
        EXPECT_EQ(Grid(0).CellValue(1, z).toCurrency(), Currency()) << z;
    }
    // Ctrl+R computes the shown page again, whether computed or not.
    EXPECT_TRUE(Taste(&Grid(0), QEvent::KeyRelease, Qt::Key_R, Qt::ControlModifier));
    EXPECT_EQ(Läufe(u("Buchungsprüfung 2025 - Schnellprüfung")), 2);
    // Two separate steps, 2025 to 2024 and 2024 to 2023, each computing the shown page 0. The
    // count of 2 for 2024 is the opening run plus the step in passing.
    f.Werkzeug(u("Jahr - 1"))->trigger();
    f.Werkzeug(u("Jahr - 1"))->trigger();
    EXPECT_EQ(f.windowTitle(), u("Buchungsprüfung 2023"));
    EXPECT_EQ(Läufe(u("Buchungsprüfung 2023 - Schnellprüfung")), 1);
    EXPECT_EQ(Läufe(Schnell2024), 2) << "the year passed on the way was computed as well";
}

TEST_F(BuchungsPruefungFenster, CheckYearStaysWithinTheYearsOfTheClient)
{
    StandardKonten();
    // This value makes 2022 the first year with stored account values. With 2024 as the booking
    // year, check years from 2021 to 2025 are then allowed.
    KontenwertSetzen(QStringLiteral("1200"), 2022, QStringLiteral("Monat01Soll"), Variant(Currency::fromUnits(5)));
    BuchungsPrüfung& f = Öffnen();
    ASSERT_EQ(f.Prüfungsjahr(), 2024);
    struct Fall {
        int16_t jahr;   // stored account values down to this year
        const char* werkzeug;
        int16_t start, danach;
        bool abgelehnt;
    };
    // The case with year 1 has to come last. Its account value stays in the database and lowers
    // the first year for whatever follows, so the refusal at 2021 could no longer be tested after
    // it.
    const Fall fälle[] = {
        {2022, "Jahr - 1", 2022, 2021, false},   // the year before the first one may be looked at
        {2022, "Jahr - 1", 2021, 2021, true},
        {2022, "Jahr + 1", 2025, 2025, true},    // one after the current booking year, no further
        {1, "Jahr - 1", 1900, 1900, true},       // a stray year 1 never leads below 1900
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(std::string(fall.werkzeug) + " " + std::to_string(fall.start));
        if (fall.jahr < 2022)
            KontenwertSetzen(QStringLiteral("1200"), fall.jahr, QStringLiteral("Monat01Soll"), Variant(Currency::fromUnits(1)));
        // Sets the starting year directly, without a run, so that each case begins at its limit
        // and does not have to step there.
        f.Prüfung().Prüfungsjahr = fall.start;
        // The script supplies the answers to message boxes in order and records the boxes shown.
        // An accepted step gets no answer, because no box is expected.
        Testskript s(fall.abgelehnt ? std::vector<int>{vbOK} : std::vector<int>{});
        f.Werkzeug(u(fall.werkzeug))->trigger();
        EXPECT_EQ(f.Prüfungsjahr(), fall.danach);
        ASSERT_EQ(s.gezeigt().size(), fall.abgelehnt ? 1u : 0u);
        if (fall.abgelehnt) {
            // The notice names the refused year, not the one kept: 2020 when staying at 2021, 2026
            // when staying at 2025, and 1899 when staying at 1900.
            EXPECT_TRUE(s.gezeigt()[0].text.startsWith(u("Das Prüfungsjahr %1 ist nicht möglich").arg(fall.danach + (u(fall.werkzeug) == u("Jahr + 1") ? 1 : -1))))
                << s.gezeigt()[0].text.toStdString();
            EXPECT_EQ(s.gezeigt()[0].symbol(), vbInformation);
        }
    }
}

TEST_F(BuchungsPruefungFenster, PrintToolsFollowThePageAndItsRows)
{
    ASSERT_NO_FATAL_FAILURE(Prüfbestand());
    BuchungsPrüfung& f = Öffnen();
    QAction* drucken = f.Werkzeug(u("Drucken"));
    QAction* tabelle = f.Werkzeug(u("DruckenTabelle"));
    ASSERT_TRUE(drucken && tabelle);
    EXPECT_TRUE(drucken->isEnabled());
    EXPECT_TRUE(tabelle->isEnabled());
    SeiteWählen(2);
    ASSERT_GT(Grid(2).ZeilenAnzahl(), 0);
    // The page has rows, yet the report print is off: it depends on the page as well as on the
    // rows. The table print depends on the rows here.
    EXPECT_FALSE(drucken->isEnabled());
    EXPECT_TRUE(tabelle->isEnabled());
    SeiteWählen(4);
    if (Grid(4).ZeilenAnzahl() == 0) {
        EXPECT_FALSE(drucken->isEnabled());
        EXPECT_FALSE(tabelle->isEnabled());
    }
    // The tools as the tool bar shows them.
    QToolBar* band = f.findChild<QToolBar*>(u("mitb"));
    ASSERT_NE(band, nullptr);
    // Separators carry the object name "Trennlinie", so this list checks the grouping of the tools
    // along with their order.
    QStringList namen;
    for (QAction* a : band->actions())
        namen << a->objectName();
    EXPECT_EQ(namen, (QStringList{u("Drucken"), u("DruckenTabelle"), u("Trennlinie"), u("Jahr - 1"), u("Jahr + 1"),
                                  u("Trennlinie"), u("Reparatur"), u("Trennlinie"), u("Schließen")}));
    EXPECT_EQ(f.Werkzeug(u("DruckenTabelle"))->text(), u("Drucken&Tab"));
    EXPECT_EQ(f.Werkzeug(u("Reparatur"))->shortcut(), QKeySequence(u("Alt+R")));
    EXPECT_EQ(f.Werkzeug(u("Schließen"))->toolTip(), u("Arbeitsfenster schließen"));
    // Tools are separated by "|" and their fields by ";": name, label, picture, tool tip and
    // shortcut. An empty entry, seen as "||", becomes a separator, which gives the three
    // separators in the list above. The spelling "ALT+R" does not matter, since key sequences are
    // compared without regard to case.
    EXPECT_EQ(BuchungsPrüfung::Werkzeugtext(),
              u("Drucken;&Drucken;;Daten mit Reportdatei ausdrucken;Alt+D|DruckenTabelle;Drucken&Tab;Drucken;"
                "Daten per Tabellendruck ausdrucken;Alt+T||Jahr - 1;Jahr - 1;Pfeillinks;Das Auswertungsjahr um 1 Jahr reduzieren;|"
                "Jahr + 1;Jahr + 1;Pfeilrechts;Das Auswertungsjahr um 1 Jahr erhöhen;||Reparatur;&Reparatur;Reparatur;"
                "Reparatur-Funktionen durchführen;ALT+R||Schließen;;;Arbeitsfenster schließen"));
}

TEST_F(BuchungsPruefungFenster, EscStopsARunningCheckAndTheNextEscCloses)
{
    ASSERT_NO_FATAL_FAILURE(Prüfbestand());
    BuchungsPrüfung& f = Öffnen();
    SeiteWählen(1);
    // The hook can be called many times during one run. The flag is set before the first key is
    // sent, so the keys go out once and a nested call returns at once.
    bool gesendet = false;
    // A running check calls this hook, which lets the test act in the middle of a run without
    // threads or timers.
    f.Prüfung().Ereignisschleife = [&] {
        if (gesendet)
            return;
        gesendet = true;
        EXPECT_TRUE(f.Prüfung().PrüfungLäuft);
        // Esc typed in the grid during the run: it stops the run; its release closes nothing.
        Taste(&Grid(1), QEvent::KeyPress, Qt::Key_Escape);
        // Outside a run, releasing Esc in a grid closes the window. The release belonging to the
        // stopping key press must therefore be swallowed, or one keystroke would both stop the
        // check and close the window.
        Taste(&Grid(1), QEvent::KeyRelease, Qt::Key_Escape);
        // A second run is not started inside this one, and the year stays.
        Taste(&Grid(1), QEvent::KeyRelease, Qt::Key_R, Qt::ControlModifier);
        f.Werkzeug(u("Jahr + 1"))->trigger();
    };
    // sendEvent works synchronously, so the whole run, including the keys sent by the hook, is
    // over when this call returns.
    Taste(&Grid(1), QEvent::KeyRelease, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(gesendet);
    EXPECT_FALSE(f.Prüfung().PrüfungLäuft);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Prüfungsjahr(), 2024);
    // One run from selecting the page and one from Ctrl+R. The Ctrl+R sent from within the run
    // left no row of its own.
    EXPECT_EQ(Läufe(Einzel2024), 2);
    EXPECT_TRUE(f.Prüfung().Ergebniszeile[1].endsWith(u("Prüfung abgebrochen")));
    // The hook refers to local variables of this test, while the window lives on until TearDown.
    // It is removed before they go out of scope.
    f.Prüfung().Ereignisschleife = nullptr;
    Taste(&Grid(1), QEvent::KeyPress, Qt::Key_Escape);
    // Closing hides the window but does not delete it, as the fixture still owns it, so f may
    // still be used here.
    EXPECT_FALSE(f.isVisible());
}

TEST_F(BuchungsPruefungFenster, EscReleasedInAGridCloses)
{
    BuchungsPrüfung& f = Öffnen();
    // No test data is needed: the window also opens on a client without accounts or bookings.
    EXPECT_TRUE(Taste(&Grid(0), QEvent::KeyRelease, Qt::Key_Escape));
    EXPECT_FALSE(f.isVisible());
}

TEST_F(BuchungsPruefungFenster, ClosingDuringARunStopsTheRunFirst)
{
    ASSERT_NO_FATAL_FAILURE(Prüfbestand());
    BuchungsPrüfung& f = Öffnen();
    SeiteWählen(2);
    bool geschlossen = false;
    f.Prüfung().Ereignisschleife = [&] {
        if (geschlossen)
            return;
        geschlossen = true;
        f.Werkzeug(u("Schließen"))->trigger();
        // The window waits for the run to return.
        EXPECT_TRUE(f.isVisible());
    };
    // The year change starts the run on page 2, and the hook asks for closing from inside it. By
    // the time trigger() returns, the run has ended and the postponed closing has been carried
    // out.
    f.Werkzeug(u("Jahr - 1"))->trigger();
    f.Prüfung().Ereignisschleife = nullptr;
    ASSERT_TRUE(geschlossen);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.Prüfung().Ergebniszeile[2].endsWith(u("Prüfung abgebrochen")));
    EXPECT_EQ(LetzterStatustext(), QString());
}

TEST_F(BuchungsPruefungFenster, RepairAsksTwiceReorganisesTheChosenYearsAndComputesThePageAgain)
{
    StandardKonten();
    BuchungSchreiben(1);
    ASSERT_TRUE(NeuVerbuchen(1));
    // Two values that no booking explains, one in an earlier year and one in the booking year.
    // They show which years a reorganisation covered, because rebuilding the values from the
    // bookings sets them to zero.
    KontenwertSetzen(QStringLiteral("1200"), 2023, QStringLiteral("Monat01Soll"), Variant(Currency::fromUnits(77)));
    KontenwertSetzen(QStringLiteral("1200"), 2024, QStringLiteral("Monat06Soll"), Variant(Currency::fromUnits(50)));
    BuchungsPrüfung& f = Öffnen();
    ASSERT_EQ(Zelle(0, 5, 5), u("Fehler"));
    // Reads both values afresh from the database at each call, so the same expression serves
    // before and after each repair.
    const auto werte = [&] {
        return std::make_pair(Wert(QStringLiteral("1200"), 2023, QStringLiteral("Monat01Soll")),
                              Wert(QStringLiteral("1200"), 2024, QStringLiteral("Monat06Soll")));
    };
    {
        // Answering No to the first question ends the repair: no second question, unchanged values
        // and no new run.
        Testskript s({vbNo});
        f.Werkzeug(u("Reparatur"))->trigger();
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text, u("Vor der Reparatur sollte eine Datensicherung erstellt worden sein!\r\rReparatur jetzt durchführen?"));
        EXPECT_EQ(s.gezeigt()[0].titel, u("Reparatur"));
        EXPECT_EQ(s.gezeigt()[0].vorgabeKnopf(), vbDefaultButton2);
        EXPECT_EQ(s.gezeigt()[0].symbol(), vbQuestion);
    }
    EXPECT_EQ(werte(), std::make_pair(Currency::fromUnits(77), Currency::fromUnits(50)));
    EXPECT_EQ(Läufe(Schnell2024), 1);
    {
        // The journal check of the reorganisation asks its own question.
        Testskript s({vbYes, vbNo, vbNo});
        f.Werkzeug(u("Reparatur"))->trigger();
        ASSERT_EQ(s.gezeigt().size(), 3u);
        EXPECT_EQ(s.gezeigt()[1].text, u("Soll die Reorganisation für alle Jahre (JA)\roder nur für das aktuelle Buchungsjahr (NEIN) durchgeführt werden?"));
        EXPECT_EQ(s.gezeigt()[1].titel, u("QZ-Buch"));
    }
    EXPECT_EQ(werte(), std::make_pair(Currency::fromUnits(77), Currency()));
    EXPECT_EQ(Läufe(Schnell2024), 2);
    EXPECT_EQ(Zelle(0, 5, 5), u("OK"));
    {
        // Yes to the second question includes the earlier years, and now the 77 in 2023 is cleared
        // too.
        Testskript s({vbYes, vbYes, vbNo});
        f.Werkzeug(u("Reparatur"))->trigger();
    }
    EXPECT_EQ(werte(), std::make_pair(Currency(), Currency()));
    EXPECT_EQ(Läufe(Schnell2024), 3);
}

TEST_F(BuchungsPruefungFenster, RepairWithoutRight48IsRefusedBeforeAnyQuestion)
{
    StandardKonten();
    KontenwertSetzen(QStringLiteral("1200"), 2024, QStringLiteral("Monat06Soll"), Variant(Currency::fromUnits(50)));
    BuchungsPrüfung& f = Öffnen();
    // The rights are changed after the window has opened, so the tool has to look them up when it
    // is triggered. All rights are granted first and then one is taken away, which leaves that one
    // as the sole reason for a refusal.
    Mandantstatus& m = OffenerMandant();
    m.BenutzerverwaltungAktiv = true;
    m.Benutzerrechte.fill(true);
    m.Benutzerrechte[48] = false;
    {
        Testskript s({vbOK});
        f.Werkzeug(u("Reparatur"))->trigger();
        // One box with just an OK button is the refusal itself; a repair question would have
        // offered a choice.
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].knöpfe(), vbOKOnly);
    }
    // The unexplained 50 is still there and no reorganisation was logged, so the refusal came
    // before any change to the data.
    EXPECT_EQ(Wert(QStringLiteral("1200"), 2024, QStringLiteral("Monat06Soll")), Currency::fromUnits(50));
    EXPECT_EQ(Läufe(Schnell2024), 1);
    EXPECT_EQ(Läufe(u("Buchungs-Reorganisation")), 0);
}

TEST_F(BuchungsPruefungFenster, DoubleClickOpensTheBookingOnlyInTheBookingYearAndTheAccountSheetInAnyYear)
{
    ASSERT_NO_FATAL_FAILURE(Prüfbestand());
    BuchungsPrüfung& f = Öffnen();
    // An item view receives its mouse events in the viewport, so the click goes there, at the
    // centre of the row's first cell. Processing events afterwards lets queued work finish before
    // the recorders are read.
    auto doppelklick = [&](int seite, int zeile) {
        TDBGrid& g = Grid(seite);
        const QRect r = g.visualRect(g.model()->index(zeile, 0));
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QApplication::processEvents();
    };
    // Pages 0 and 2 do nothing.
    {
        Testskript s;
        doppelklick(0, 2);
        SeiteWählen(2);
        doppelklick(2, 0);
        EXPECT_TRUE(s.gezeigt().empty());
    }
    EXPECT_TRUE(geöffneteBuchungen.empty());
    EXPECT_TRUE(kontoblätter.isEmpty());

    SeiteWählen(1);
    doppelklick(1, 3);
    ASSERT_EQ(geöffneteBuchungen.size(), 1u);
    // The fixture's recorder takes the place of booking entry and stores the number it is given.
    // That must be the running number in hidden column 9 of the clicked row, not the row index.
    EXPECT_EQ(geöffneteBuchungen[0], Grid(1).CellValue(9, 3).toLong());
    EXPECT_EQ(LetzterStatustext(), u("Buchung wird in der Buchungsmaske geladen..."));

    // Booking entry asks for its right.
    OffenerMandant().BenutzerverwaltungAktiv = true;
    OffenerMandant().Benutzerrechte.fill(true);
    // Every right but number 0 is granted, so the refusal can be traced to that right.
    OffenerMandant().Benutzerrechte[0] = false;
    {
        Testskript s({vbOK});
        doppelklick(1, 0);
    }
    EXPECT_EQ(geöffneteBuchungen.size(), 1u);
    // Switched off again so that the next refusal can come from the check year alone.
    OffenerMandant().BenutzerverwaltungAktiv = false;

    // Another check year: the notice, nothing opens.
    f.Werkzeug(u("Jahr - 1"))->trigger();
    // 2023 has a row to click because booking 20 is dated in March of that year and has an error.
    ASSERT_GT(Grid(1).ZeilenAnzahl(), 0);
    {
        Testskript s({vbOK});
        doppelklick(1, 0);
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text, u("Die direkte Buchungsanzeige kann nur für das \reingestellte Buchungsjahr 2024 erfolgen!"));
        EXPECT_EQ(s.gezeigt()[0].titel, u("QZ-Buch"));
    }
    EXPECT_EQ(geöffneteBuchungen.size(), 1u);

    // Page 3: the account sheet of the row's VAT account for the check year, whole year.
    SeiteWählen(3);
    ASSERT_GT(Grid(3).ZeilenAnzahl(), 0);
    doppelklick(3, 0);
    // The recorder joins account, year, first and last month. The two zeros stand for the whole
    // year, and 2023 is accepted here although the booking year is 2024.
    EXPECT_EQ(kontoblätter, QStringList{u("1776|2023|0|0")});
}

TEST_F(BuchungsPruefungFenster, PageHelpFollowsThePointerOverTheTabs)
{
    BuchungsPrüfung& f = Öffnen();
    QTabBar* reiter = f.VideoSoftIndexTab1->tabBar();
    // Builds the move event and sends it straight to the tab bar, so the test does not depend on a
    // real pointer, which an offscreen platform lacks.
    auto bewegen = [&](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, reiter->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(reiter, &e);
    };
    // -1 means that no tab's help is showing, both before the first move and after the pointer has
    // left.
    EXPECT_EQ(f.HilfeSeite(), -1);
    bewegen(reiter->tabRect(3).center());
    EXPECT_EQ(f.HilfeSeite(), 3);
    ASSERT_NE(f.Hilfetip(), nullptr);
    QWidget* tip = f.Hilfetip()->Tip()->Fenster();
    EXPECT_EQ(tip->findChild<QLabel*>(u("Tiptitel"))->text(), u("Hinweis:"));
    QString text = BuchungsPrüfung::Seitenhilfe(3);
    EXPECT_EQ(text.count(u'\r'), 7);
    // The help texts separate lines with CR and the label shows LF. replace() changes the local
    // copy in place, which is why the CRs are counted before it.
    EXPECT_EQ(tip->findChild<QLabel*>(u("Tiptext"))->text(), text.replace(u'\r', u'\n'));
    // A QPointer turns null when its object is destroyed. That lets the test tell the same tip
    // kept within a tab from an old tip really deleted on moving to another tab.
    QPointer<comdlg::Tipfenster> erster = f.Hilfetip()->Tip();
    bewegen(reiter->tabRect(3).center() + QPoint(2, 1));
    EXPECT_EQ(f.Hilfetip()->Tip(), erster.data()) << "within one tab the tip stays";
    bewegen(reiter->tabRect(0).center());
    EXPECT_EQ(f.HilfeSeite(), 0);
    EXPECT_TRUE(erster.isNull());
    EXPECT_TRUE(f.Hilfetip()->Tip()->Fenster()->findChild<QLabel*>(u("Tiptext"))->text().startsWith(u("Die Schnellprüfung")));
    QEvent weg(QEvent::Leave);
    QApplication::sendEvent(reiter, &weg);
    EXPECT_EQ(f.HilfeSeite(), -1);
    EXPECT_EQ(f.Hilfetip(), nullptr);
    EXPECT_TRUE(BuchungsPrüfung::Seitenhilfe(4).contains(u("\r  (das USt-Automatikkonto könnte in irgendeiner Folgezeile angesprochen sein)\r\r")));
}

TEST_F(BuchungsPruefungFenster, KeysHelpCalculatorAndGridFocus)
{
    BuchungsPrüfung& f = Öffnen();
    // The call counter may already stand above zero, so the test compares with the value before
    // the key press.
    const int vorher = HilfeAufrufe();
    EXPECT_TRUE(Taste(&Grid(0), QEvent::KeyPress, Qt::Key_F1));
    EXPECT_EQ(HilfeAufrufe(), vorher + 1);
    EXPECT_EQ(LetzterHilfekontext(), 170);
    EXPECT_EQ(LetzteHilfeart(), Hilfeart::Thema);
    // F1 acts on the key press and F2 on the release, so the event type sent has to match the key.
    EXPECT_TRUE(Taste(&Grid(0), QEvent::KeyRelease, Qt::Key_F2));
    EXPECT_EQ(rechnerAufrufe, std::vector<QWidget*>{&f});
    QFocusEvent fokus(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(&Grid(0), &fokus);
    EXPECT_EQ(LetzterStatustext(), u("Diese Daten sind ermittelt worden"));
    // Enter moves on as Tab does and is not handed to the grid.
    EXPECT_TRUE(Taste(&Grid(0), QEvent::KeyPress, Qt::Key_Return));
    EXPECT_TRUE(f.isVisible());
}

TEST_F(BuchungsPruefungFenster, WithoutPictureFilesTabsAndWindowShowTheThemesPictures)
{
    // The empty folder must be set before the window is created, since pictures are loaded while
    // it is built. The list of unknown picture names is cleared as well, so that whatever it holds
    // afterwards comes from this window.
    testutil::TempDir leer;
    Programm().Grafikverzeichnis = leer.path();
    UnbekannteBildnamenLeeren();
    BuchungsPrüfung& f = Öffnen();
    for (int p = 0; p < 5; ++p)
        EXPECT_FALSE(f.VideoSoftIndexTab1->tabIcon(p).pixmap(32, 32).isNull()) << p;
    EXPECT_FALSE(f.windowIcon().pixmap(32, 32).isNull());
    for (QAction* a : f.findChildren<QAction*>())
        if (!a->isSeparator() && !a->property("Tag").toString().isEmpty()) {
            // Separators and tools with an empty Tag are left out by the condition above; the
            // others must still have an icon.
            EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
        }
    EXPECT_TRUE(UnbekannteBildnamen().isEmpty()) << UnbekannteBildnamen().join(u' ').toStdString();
    // The hand over the tabs is the system's when the folder has none.
    EXPECT_EQ(f.findChild<QWidget*>(QStringLiteral("VideoSoftIndexTab1Reiter"))->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Grid(0).ZeilenAnzahl(), 13);
}

TEST_F(BuchungsPruefungFenster, PictureOfEveryPage)
{
    ASSERT_NO_FATAL_FAILURE(Prüfbestand());
    Öffnen();
    // A fixed size keeps the pictures alike from run to run. The test checks that a picture
    // results for each page, not what it shows.
    fenster->resize(1100, 640);
    for (int p = 0; p < 5; ++p) {
        SeiteWählen(p);
        EXPECT_FALSE(testutil::Bildschirmfoto(fenster.get(), QStringLiteral("BuchungsPruefung_Seite%1").arg(p)).isEmpty());
    }
}
