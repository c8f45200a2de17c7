// The print of the lists: report kinds and names, the selection, sort and selective-print
// variables, the year and period variables, the variables of the computed lists, the asset
// schedule (with an asset whose account is missing), and the print command of the window through
// the print dialog and the recording report job.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>

#include "../evaluation/AuswertungTestHilfe.h"
#include "core/Kalender.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/report/Reportaufzeichnung.h"
#include "platform/report/Reportmaschine.h"
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>

#include "reports/Reportauswahl.h"
#include "reports/fenster/DruckLL.h"
#include "ui/GridAllgemein.h"
#include "reports/listen/Listendruck.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "tax/UStVAAusgabe.h"
#include "tax/UStVAProtokoll.h"
#include "ui/Fensterregister.h"
#include "testutil.h"

namespace {

// Looks a variable up by its exact name and gives its value as text; the first match wins. A
// missing variable gives "<fehlt>" instead of an empty string, so the tests can tell "not defined"
// from "defined but empty", a difference several of them check.
QString Wert(const Variablenliste& v, const QString& name)
{
    // The list counts from 1: entry 0 is a filler and is skipped. An empty list is fine too, since
    // the loop is then not entered.
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i].Variablenname == name)
            return v[i].Variablenwert.toString();
    return QStringLiteral("<fehlt>");
}

// Counts the variables whose name begins with the prefix, again from entry 1. The comparison is
// case-sensitive, so "Tabelle.SpaltenTitel" (list 411) and "Tabelle.Spaltentitel" (list 704) are
// different families.
int Anzahl(const Variablenliste& v, const QString& präfix)
{
    int n = 0;
    for (size_t i = 1; i < v.size(); ++i)
        n += v[i].Variablenname.startsWith(präfix) ? 1 : 0;
    return n;
}

// Fixture for the print job without a window: the tests fill a list state and the window's inputs
// by hand, call ListendruckErstellen or ListendruckVorgabe, and read the result through Wert and
// Anzahl.
class Listenausdruck : public AuswertungUmgebung {
protected:
    // Builds a grid with a fixed caption and one column per title. Only the caption of a column is
    // set; visibility, width and footer keep their defaults unless a test changes them. The
    // columns count from 0, unlike the variable list.
    static Listengitter Gitter(const QStringList& titel)
    {
        Listengitter g;
        g.Caption = QStringLiteral("Titel der Liste");
        for (const QString& t : titel) {
            Listenspalte s;
            s.Caption = t;
            g.Spalten.push_back(s);
        }
        return g;
    }
};

// One state and one set of inputs are changed step by step through four blocks, so each block
// builds on the settings of those before it. The order of the blocks therefore matters.
TEST_F(Listenausdruck, SelectionSortAndSelectivePrintVariables)
{
    Listenzustand z = Zustand(401);
    z.SortFeld = QStringLiteral("Konten.KontoNr");
    z.SortRichtung = QStringLiteral("ASC");
    Listenangaben a;
    a.Optionen.Combo1[0] = {0, QStringLiteral("Alle Konten"), true};
    a.Optionen.Combo1[1] = {1, QStringLiteral("Sachkonten"), true};
    // The currency list starts hidden (the last value is Visible), so its text "EUR" must not turn
    // up in the first block's selection.
    a.Optionen.Combo1[2] = {0, QStringLiteral("EUR"), false};
    a.Optionen.NrVonBis = QStringLiteral("1000-1999");
    a.NrVonBisBeschriftung = QStringLiteral("Von - Bis KontoNr");
    a.DatumBeschriftung = {QStringLiteral("Von-Datum"), QStringLiteral("Bis-Datum")};
    // The second date stays empty on purpose: the special selection then ends after "Von:
    // 01.01.2024" and has no "Bis" part.
    a.DatumText = {QStringLiteral("01.01.2024"), QString()};
    {
        const Listendruckauftrag d = ListendruckErstellen(z, a);
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Allgemeines.SelektionAllgemein")), QStringLiteral("Alle Konten"));
        // The second list, the number range with its label and the date are joined with single
        // blanks, while the first list goes alone into the general selection.
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Allgemeines.SelektionSpeziell")),
                  QStringLiteral("Sachkonten Von - Bis KontoNr: 1000-1999 Von: 01.01.2024"));
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Allgemeines.SortierungReihenfolge")), QStringLiteral("Nach: Konten.KontoNr Aufsteigend"));
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Allgemeines.AusgabeJahr")), QStringLiteral("2024"));
        // The voucher folder belongs to the journal (404); for the account list the variable must
        // not be defined at all, not merely be empty.
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Buchungsbeleg.BelegDokumentVerzeichnis")), QStringLiteral("<fehlt>"));
        EXPECT_FALSE(d.NurMarkierte);
        EXPECT_EQ(d.Quelle, Druckquelle::Datensätze);
    }
    // The currency joins the general selection when its list is shown; the extended sort in words
    // changes whole words only.
    a.Optionen.Combo1[2].Visible = true;
    // From here on the extended sort replaces the sort field set at the start. Both "asc" in small
    // letters and "DESC" in capitals must be put into words.
    z.ErwSortierungAktiv = true;
    z.ErwSortierung = QStringLiteral("Journal.Belegdatum asc, Beschreibung DESC");
    {
        const Listendruckauftrag d = ListendruckErstellen(z, a);
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Allgemeines.SelektionAllgemein")), QStringLiteral("Alle Konten  Währung: EUR"));
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Allgemeines.SortierungReihenfolge")),
                  QStringLiteral("Erweiterte Sortierung: Journal.Belegdatum Aufsteigend, Beschreibung Absteigend"));
    }
    // Selective print without marked rows prints all rows with the normal sort text.
    a.SelektivDruck = true;
    {
        // Selective print is switched on, but the list of marks is still empty. Without the
        // fallback to all rows the user would get an empty report.
        const Listendruckauftrag d = ListendruckErstellen(z, a);
        EXPECT_FALSE(d.NurMarkierte);
        EXPECT_FALSE(d.OhneSortierfolgen);
        EXPECT_NE(Wert(d.Variablen, QStringLiteral("Allgemeines.SortierungReihenfolge")), QStringLiteral("Selektivdruck nach Einzelauswahl"));
    }
    // With marked rows: those rows, in the order they were marked, and no sort orders.
    a.Markiert = {QByteArray("7"), QByteArray("2"), QByteArray("5")};
    {
        const Listendruckauftrag d = ListendruckErstellen(z, a);
        EXPECT_TRUE(d.NurMarkierte);
        EXPECT_TRUE(d.OhneSortierfolgen);
        // Three marks and the unused entry 0 make four. It is an ASSERT because the next lines
        // index up to 3. The marks are given in the order 7, 2, 5, which a sorted result would not
        // keep.
        ASSERT_EQ(d.Lesezeichen.size(), 4u);
        EXPECT_EQ(d.Lesezeichen[1], QByteArray("7"));
        EXPECT_EQ(d.Lesezeichen[2], QByteArray("2"));
        EXPECT_EQ(d.Lesezeichen[3], QByteArray("5"));
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Allgemeines.SortierungReihenfolge")), QStringLiteral("Selektivdruck nach Einzelauswahl"));
    }
}

// Runs the journal once with a free and once with a fixed voucher folder and checks that both sort
// orders and the date range reach the job.
TEST_F(Listenausdruck, JournalGetsItsVoucherFolderAndDates)
{
    Listenzustand z = Zustand(404);
    // The default sort comes first and the extended one second, joined by a semicolon. The
    // extended sort is not switched on here, yet it still has to appear among the job's sort
    // orders.
    z.SortierungVorgabe = QStringLiteral("Belegdatum ASC");
    z.ErwSortierung = QStringLiteral("Belegnummer DESC");
    Listenangaben a;
    a.Optionen.VonBisDatum = {Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2024, 3, 31))};
    for (const bool fixiert : {false, true}) {
        SCOPED_TRACE(fixiert);
        OffenerMandant().BelegDokumentVerzeichnisFixieren = fixiert;
        const Listendruckauftrag d = ListendruckErstellen(z, a);
        // With a free folder the variable is defined but empty. "<fehlt>" would fail here, so the
        // test also makes sure that the journal defines it in both cases.
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Buchungsbeleg.BelegDokumentVerzeichnis")),
                  fixiert ? Programm().Datenverzeichnis + QStringLiteral("Belege/") : QString());
        EXPECT_EQ(d.Sortierfolgen, QStringLiteral("Belegdatum ASC;Belegnummer DESC"));
        // The journal has no year variable, but its date range.
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Allgemeines.AusgabeJahr")), QStringLiteral("<fehlt>"));
        // The year variable was just shown to be missing, so a hit on this prefix has to be
        // another output variable.
        EXPECT_GE(Anzahl(d.Variablen, QStringLiteral("Allgemeines.Ausgabe")), 1);
    }
}

// Checks the defaults that ListendruckVorgabe works out before the dialog opens: whether all
// report kinds are offered, which project kind is preset and which report name is used. The call
// may change the name in the state passed to it.
TEST_F(Listenausdruck, ReportKindsAndNamesBeforeThePrintDialog)
{
    // One row of the table: the list type, the controls that can influence the result, then the
    // expected values. An index of -1 stands for a list without a chosen entry.
    struct Fall {
        int16_t art;
        int16_t combo0, combo1, check0, optset0;
        bool alle;
        int32_t projektart;
        const char* reportname;   // nullptr: the list type's own
    };
    // Rows of the same list type differ in one control, so each shows what that control changes.
    // For the journal (404), for example, entry 2 of the second list takes away the choice of all
    // kinds, and for 710 option 2 changes both the project kind and the name.
    const Fall fälle[] = {
        {401, -1, -1, 0, 0, true, 2, nullptr},        {402, -1, -1, 0, 0, true, 2, nullptr},
        // The asset list by its box as the window shows it: plain, or with the depreciation tables.
        {403, -1, -1, 0, 0, true, 2, "Anlg"},         {403, -1, -1, 1, 0, false, 2, "GAnlg"},
        {404, -1, 0, 0, 0, true, 2, nullptr},         {404, -1, 2, 0, 0, false, 2, nullptr},
        {411, 0, -1, 0, 0, false, 2, "GesamtübersichtM"}, {411, 1, -1, 0, 0, false, 2, "GesamtübersichtQ"},
        {411, 2, -1, 0, 0, false, 2, "GesamtübersichtN"}, {411, 11, -1, 0, 0, false, 2, "GesamtübersichtN"},
        {411, 13, -1, 0, 0, false, 2, "GesamtübersichtQ"}, {411, 18, -1, 0, 0, false, 2, "GesamtübersichtM"},
        {701, -1, -1, 0, 0, false, 3, nullptr},       {703, -1, -1, 0, 0, false, 3, nullptr},
        {705, -1, -1, 0, 0, false, 2, nullptr},       {710, -1, -1, 0, 0, false, 2, "UStVor"},
        {710, -1, -1, 0, 2, false, 3, "UStVA"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(testing::Message() << f.art << " " << f.combo0 << " " << f.combo1);
        Listenzustand z = Zustand(f.art);
        // A name that no list type uses is set first. If the call leaves the name alone, "Eigen"
        // is still there afterwards; if it sets one, the name from the table must have replaced
        // it.
        z.Reportname = QStringLiteral("Eigen");
        ListeOptionen o;
        o.Combo1[0].ListIndex = f.combo0;
        o.Combo1[1].ListIndex = f.combo1;
        o.Check1[0] = f.check0;
        o.SSDBOptSet1[0] = f.optset0;
        const Druckvorgabe v = ListendruckVorgabe(z, o);
        EXPECT_EQ(v.AlleReportarten, f.alle);
        EXPECT_EQ(v.Projektart, f.projektart);
        EXPECT_EQ(z.Reportname, f.reportname ? u(f.reportname) : QStringLiteral("Eigen"));
    }
    // Pairs of list entry and number of compared years in the overview (411). Entry 13, for
    // example, gives 3, the number that the test of the computed lists expects in
    // Tabelle.AnzahlVergleichsjahre.
    const struct {
        int16_t index, jahre;
    } jahre[] = {{0, 1}, {2, 1}, {3, 2}, {11, 10}, {12, 2}, {13, 3}, {16, 6}, {17, 2}, {19, 4}};
    for (const auto& j : jahre)
        EXPECT_EQ(GesamtübersichtVergleichsjahre(j.index), j.jahre) << j.index;
}

// Each block takes one computed list and checks the variables made from its grid, its array or the
// window's caption.
TEST_F(Listenausdruck, VariablesOfTheComputedLists)
{
    // 411: title, column count, compared years, 100 column titles and widths, month names.
    {
        Listenzustand z = Zustand(411);
        Listenangaben a;
        // Entry 13 stands for three compared years. The grid below has three columns as well, so
        // the two expected "3" come from different sources.
        a.Optionen.Combo1[0].ListIndex = 13;
        a.Gitter = Gitter({QStringLiteral("Konto"), QStringLiteral("Bezeichnung"), QStringLiteral("Q1")});
        const Listendruckauftrag d = ListendruckErstellen(z, a);
        EXPECT_EQ(d.Quelle, Druckquelle::Gitter);
        EXPECT_TRUE(d.FelderAusTabelle);
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Tabelle.HauptTitel")), QStringLiteral("Titel der Liste"));
        // Every column of the grid counts here, the account and its name included: three titles
        // give 3.
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Tabelle.AnzahlWertspalten")), QStringLiteral("3"));
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Tabelle.AnzahlVergleichsjahre")), QStringLiteral("3"));
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Tabelle.SpaltenTitel001")), QStringLiteral("Konto"));
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Tabelle.SpaltenTitel003")), QStringLiteral("Q1"));
        // The titles are filled up to number 100. Those beyond the grid's last column are defined
        // but empty, so a layout that refers to them still finds a variable; the widths behave the
        // same way.
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Tabelle.SpaltenTitel004")), QString());
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Tabelle.SpaltenBreite003")), QStringLiteral("1"));
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Tabelle.SpaltenBreite004")), QString());
        EXPECT_EQ(Anzahl(d.Variablen, QStringLiteral("Tabelle.SpaltenTitel")), 100);
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Tabelle.Monatsname03")), u("Mär"));
    }
    // 705 and 709: the column titles only with the outline (or the cost-centre basis); a hidden
    // column gives an empty title, the first and last column none.
    for (const int16_t gliederung : {int16_t(0), int16_t(1)}) {
        // First without, then with the outline, which box 2 switches on. Without it none of the
        // column titles may be defined.
        Listenzustand z = Zustand(705);
        Listenangaben a;
        a.Optionen.Check1[2] = gliederung;
        // Five columns, of which the first and last get no title: columns 1 to 3 become Spalte1 to
        // Spalte3. Hiding column 2 ("Feb") empties Spalte2 but does not move "Mär" up, so the
        // numbering stays tied to the grid.
        a.Gitter = Gitter({QStringLiteral("Text"), QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mär"), QStringLiteral("Art")});
        a.Gitter.Spalten[2].Visible = false;
        const Listendruckauftrag d = ListendruckErstellen(z, a);
        EXPECT_EQ(Anzahl(d.Variablen, QStringLiteral("BWASpaltenTitel.Spalte")), gliederung ? 3 : 0);
        if (gliederung) {
            EXPECT_EQ(Wert(d.Variablen, QStringLiteral("BWASpaltenTitel.Spalte1")), QStringLiteral("Jan"));
            EXPECT_EQ(Wert(d.Variablen, QStringLiteral("BWASpaltenTitel.Spalte2")), QString());
            EXPECT_EQ(Wert(d.Variablen, QStringLiteral("BWASpaltenTitel.Spalte3")), u("Mär"));
        }
        // The month variable does not depend on the outline and must be there in both passes.
        EXPECT_NE(Wert(d.Variablen, QStringLiteral("Allgemeines.AusgabeVonMonat")), QStringLiteral("<fehlt>"));
    }
    // 704: 256 column titles up to the array's last column, the window's caption, no sort orders.
    {
        Listenzustand z = Zustand(704);
        // The array's last column is 2, so the grid's columns 0 to 2 give the titles 001 to 003.
        // The fourth column "Mehr" lies beyond it and title 004 stays empty. The inputs hold only
        // a pointer to the array, which therefore has to live until the job is built.
        ArrayObjekt daten(1, 2, 0, 2);
        Listenangaben a;
        a.Auswertungsdaten = &daten;
        a.Fenstertitel = QStringLiteral("Kreuztabelle 2024");
        a.Gitter = Gitter({QStringLiteral("Nr"), QStringLiteral("Text"), QStringLiteral("Summe"), QStringLiteral("Mehr")});
        const Listendruckauftrag d = ListendruckErstellen(z, a);
        EXPECT_TRUE(d.OhneSortierfolgen);
        // The family is spelt with a small "t" here, unlike that of list 411; the count is
        // case-sensitive and would be 0 with the other spelling.
        EXPECT_EQ(Anzahl(d.Variablen, QStringLiteral("Tabelle.Spaltentitel")), 256);
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Tabelle.Spaltentitel003")), QStringLiteral("Summe"));
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Tabelle.Spaltentitel004")), QString());
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Tabelle.HauptTitel")), QStringLiteral("Kreuztabelle 2024"));
    }
    // 802 and 803 carry the window's caption.
    {
        Listenzustand z = Zustand(803);
        // No grid is given: the title of this list comes from the window's caption alone.
        Listenangaben a;
        a.Fenstertitel = QStringLiteral("Abschreibungen 2024");
        EXPECT_EQ(Wert(ListendruckErstellen(z, a).Variablen, QStringLiteral("Allgemeines.ReportTitel")), QStringLiteral("Abschreibungen 2024"));
    }
}

// Runs the title addition through the filter settings of lists 701 to 703, and checks with the
// same grid how its columns are numbered as titles.
TEST_F(Listenausdruck, TitleAdditionsOfTheTwelveMonthLists)
{
    struct Fall {
        int16_t art;
        int16_t index0;
        const char* text0;
        int16_t index1;
        const char* text1;
        const char* nrVonBis;
        bool kostenstelle;
        const char* erwartet;
    };
    // The filter shows in the title only when it really narrows the list. In 701 the first entry
    // of the second list means all accounts, while entry 3 adds its text "81". In 703 a single
    // cost centre without a chosen one falls back to all cost centres.
    const Fall fälle[] = {
        {701, 0, "Bestand", -1, "", "", false, "Für die Kontoart: Bestand"},
        {701, 1, "Mit Kennziffer", 0, "", "", false, "Für alle Konten"},
        {701, 2, "Mit USt-Kennziffer", 3, "81", "", false, "Für Konten Mit USt-Kennziffer: 81"},
        {702, -1, "", -1, "", "", false, "Jahresvergleich mit 2023"},
        {703, 0, "Alle", -1, "", "", false, "Für alle Kostenstellen"},
        {703, 1, "Von-Bis Kostenstelle", -1, "", "10-20", false, "Kostenstelle Von - Bis: 10-20"},
        {703, 2, "Einzel-Kostenstelle", -1, "", "", false, "Für alle Kostenstellen"},
        {703, 2, "Einzel-Kostenstelle", -1, "", "", true, "Für Kostenstelle: Vertrieb"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.erwartet);
        Listenzustand z = Zustand(f.art);
        Listenangaben a;
        a.Optionen.Combo1[0] = {f.index0, u(f.text0), true};
        a.Optionen.Combo1[1] = {f.index1, u(f.text1), true};
        a.Optionen.NrVonBis = u(f.nrVonBis);
        // The number goes into the selection box and the name into the inputs. The expected title
        // shows the name "Vertrieb", not the number "10".
        if (f.kostenstelle) {
            a.Optionen.TDBCombo1 = Variant(QStringLiteral("10"));
            a.Kostenstelle = QStringLiteral("Vertrieb");
        }
        // Five columns numbered from 0: title 1 is "Jahr 2024" and title 4 is "%", so the column
        // "Monat" is not among the titles checked.
        a.Gitter = Gitter({QStringLiteral("Monat"), QStringLiteral("Jahr 2024"), QStringLiteral("Vorjahr 2023"), QStringLiteral("Diff"),
                           QStringLiteral("%")});
        const Listendruckauftrag d = ListendruckErstellen(z, a);
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Auswertung.TitelZusatz")), u(f.erwartet));
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Auswertung.Spaltentitel1")), QStringLiteral("Jahr 2024"));
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Auswertung.Spaltentitel4")), QStringLiteral("%"));
    }
}

// The amounts payable per month have to be taken from the stored footer amounts. The footer text
// is made for the screen and carries separators and a currency sign.
TEST_F(Listenausdruck, PayableAmountsComeFromTheFooterAmountsNotTheirTexts)
{
    Listenzustand z = Zustand(711);
    Listenangaben a;
    QStringList titel;
    // Sixteen columns, 0 to 15: column 4 belongs to month 01 and column 5 to month 02, so column
    // 15 is month 12 and all twelve months have a column.
    for (int k = 0; k < 16; ++k)
        titel << QString::number(k);
    a.Gitter = Gitter(titel);
    // A footer text in a form that reading it back would misread.
    a.Gitter.Spalten[4].FooterText = QStringLiteral("1.234,56 €");
    // Raw currency values count ten-thousandths: 12345600 is 1234.56, the amount of the text
    // above, and -5000 in the next column is -0.50. The second one has no text at all and must
    // still arrive with its sign.
    a.Gitter.Spalten[4].FooterWert = Currency::fromRaw(12345600);
    a.Gitter.Spalten[5].FooterWert = Currency::fromRaw(-5000);
    const Listendruckauftrag d = ListendruckErstellen(z, a);
    EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Allgemeines.ZahllastMonat01")), Variant(Currency::fromRaw(12345600)).toString());
    EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Allgemeines.ZahllastMonat02")), Variant(Currency::fromRaw(-5000)).toString());
    // A month whose footer amount was not set gives the text of a zero amount, not an empty or
    // missing variable.
    EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Allgemeines.ZahllastMonat12")), Variant(Currency()).toString());
    EXPECT_EQ(Anzahl(d.Variablen, QStringLiteral("Allgemeines.ZahllastMonat")), 12);
}

// Three topics share the open client here: the fiscal year text, the year of the low-value list,
// and the number of insert sheets of the ZM form.
TEST_F(Listenausdruck, FiscalYearTextYearsOfTheLowValueListAndInsertSheets)
{
    Mandantstatus& m = OffenerMandant();
    m.GeschäftsjahrVon = Date::fromYmd(2024, 7, 1);
    m.GeschäftsjahrBis = Date::fromYmd(2025, 6, 30);
    for (const bool abweichend : {false, true}) {
        // Only the flag and the starting month change between the passes, while the two dates stay
        // the same. The word "Abweichendes" must therefore follow the flag, and the day and month
        // texts the dates.
        m.Geschäftsjahrbeginn = {abweichend, int16_t(abweichend ? 7 : 1)};
        Listenzustand z = Zustand(805);
        EXPECT_EQ(Wert(ListendruckErstellen(z, {}).Variablen, QStringLiteral("Allgemeines.Wirtschaftsjahr")),
                  (abweichend ? QStringLiteral("Abweichendes ") : QString()) + QStringLiteral("Wirtschaftsjahr: 01.07. - 30.06."));
    }
    // The next part expects a reporting period from 1 January, so the fiscal year from July set
    // above must not remain.
    Geschäftsjahr(1);
    // GWG list: "Alle Jahre" is the booking year, entry k the booking year minus k plus 1; the year
    // stays, the reporting period is set back.
    const struct {
        int16_t index, jahr;
    } gwg[] = {{0, 2024}, {1, 2024}, {2, 2023}, {3, 2022}};
    for (const auto& g : gwg) {
        // Set anew for every entry, so that each pass starts from the booking year 2024 and no
        // earlier pass can influence it.
        GeschäftsjahrZeitraumSetzen(2024);
        Listenzustand z = Zustand(807);
        Listenangaben a;
        a.Optionen.Combo1[0].ListIndex = g.index;
        const Listendruckauftrag d = ListendruckErstellen(z, a);
        // The call changes the year in the state itself: entry 3 gives 2024 - 3 + 1 = 2022. The
        // client's reporting period has to be back at 2024 afterwards, because other lists read
        // the same client status.
        EXPECT_EQ(z.Jahr, g.jahr);
        EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Allgemeines.AusgabeJahr")), QString::number(g.jahr));
        EXPECT_EQ(m.ZeitraumVon, Date::fromYmd(2024, 1, 1));
    }
    // A sheet holds 28 rows and at least one sheet is counted: 0 and 28 rows give 1, 29 gives 2,
    // 56 still gives 2 and 57 gives 3.
    const struct {
        long zeilen;
        int32_t bögen;
    } zm[] = {{0, 1}, {28, 1}, {29, 2}, {56, 2}, {57, 3}};
    for (const auto& f : zm)
        EXPECT_EQ(ZMEinlagebögen(f.zeilen), f.bögen) << f.zeilen;
    // The official ZM form carries the approval line and the sheets.
    Listenzustand z = Zustand(405);
    Listenangaben a;
    // This box turns the ZM list (405) into the official form. With 29 rows, one more than a sheet
    // holds, the sheet count must be 2.
    a.Optionen.Check1[0] = 1;
    a.Datensätze = 29;
    const Listendruckauftrag d = ListendruckErstellen(z, a);
    EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Allgemeines.AnzahlEinlagebogen")), QStringLiteral("2"));
    EXPECT_EQ(Wert(d.Variablen, QStringLiteral("Allgemeines.Zulassungsvermerk")), Programm().Druckfusstexte[2]);
}

// Checks the two steps behind a selective print of the asset schedule: the schedule must keep
// assets whose account is missing, and marks set in the asset list must be turned into marks of
// the schedule, which has one row per asset and year.
TEST_F(Listenausdruck, AssetScheduleKeepsAssetsWithoutAccountAndTranslatesMarks)
{
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    db.Execute(QStringLiteral("INSERT INTO Anlagen (Nr, Suchname, Bezeichnung1, Ausgangskonto) VALUES (1, 'PC', 'Rechner', '0800')"));
    // Account 0999 does not exist. If the schedule were joined strictly with the accounts, this
    // asset and its five years would be lost.
    db.Execute(QStringLiteral("INSERT INTO Anlagen (Nr, Suchname, Bezeichnung1, Ausgangskonto) VALUES (2, 'Auto', 'Wagen', '0999')"));
    for (int j = 2020; j <= 2024; ++j)
        db.Execute(QStringLiteral("INSERT INTO AfATabellen (AnlageNr, Jahr, Wert) VALUES (2, %1, 100)").arg(j));
    db.Execute(QStringLiteral("INSERT INTO AfATabellen (AnlageNr, Jahr, Wert) VALUES (1, 2024, 50)"));
    Listenzustand z = Zustand(403);
    z.SortFeld = QStringLiteral("Anlagen.Nr");
    dao::RecordsetPtr spiegel = AnlagenspiegelÖffnen(z);
    // RecordCount of a DAO recordset is certain only once the last row has been reached, hence the
    // move before counting. Five years of asset 2 and one of asset 1 make 6 rows.
    spiegel->MoveLast();
    // The asset on the account that does not exist is there with its five years.
    EXPECT_EQ(spiegel->RecordCount(), 6);
    dao::RecordsetPtr liste = db.OpenRecordset(QStringLiteral("SELECT * FROM Anlagen ORDER BY Nr"), dao::RecordsetTyp::Dynaset, dao::dbReadOnly);
    liste->MoveLast();
    // The marks are read in the order second, first. The list is left standing on its first row,
    // which the last check of this test relies on.
    const QByteArray zweites = liste->Bookmark();
    liste->MoveFirst();
    const QByteArray erstes = liste->Bookmark();
    // The marks go in counted from 0 and come back counted from 1: 5 + 1 schedule rows and the
    // unused entry 0 make 7.
    const std::vector<QByteArray> marken = AnlagenLesezeichenÜbersetzen(*liste, {zweites, erstes}, *spiegel);
    ASSERT_EQ(marken.size(), 7u);
    QStringList gelesen;
    for (size_t i = 1; i < marken.size(); ++i) {
        spiegel->SetBookmark(marken[i]);
        gelesen << spiegel->Fields(QStringLiteral("Nr")).Value().toString() + QLatin1Char('/') + spiegel->Fields(QStringLiteral("Jahr")).Value().toString();
    }
    // The result follows the order of marking, so asset 2 comes first although its number is
    // higher; within an asset the years run upwards.
    EXPECT_EQ(gelesen.join(u' '), QStringLiteral("2/2020 2/2021 2/2022 2/2023 2/2024 1/2024"));
    // The translation has to find each marked asset in the list, yet must leave the list's current
    // row where it was, or the window's selection would jump.
    EXPECT_EQ(liste->Bookmark(), erstes);
}

// ----- the print command of the window ----------------------------------------------------------

class Listendruckfenster : public AuswertungUmgebung {
protected:
    // Puts the recording job and a scripted dialog in place of the real ones after the base has
    // prepared the client. Both replacements are global, so the former ones are kept for TearDown.
    void SetUp() override
    {
        AuswertungUmgebung::SetUp();
        // A failed ASSERT in the base ends only the base's SetUp, not this one, so the failure has
        // to be asked for here.
        if (HasFatalFailure())
            return;
        // The print parameters are global; a fresh set keeps values of an earlier test from
        // reaching this one.
        DruckParameter() = Druckparameter{};
        Programm().ReportVerzeichnis = dir.path();
        auto f = std::make_unique<Reportaufzeichnung>();
        // The plain pointer is taken before ownership passes to the print module. It is used only
        // for reading the record and is valid as long as the recorder exists.
        job = f.get();
        jobVorher = DruckjobSetzen(std::move(f));
        // Stands in for the user: each call notes the offered entries and takes the next button
        // from the script. 0 is cancel, 1 prints and 2 opens the designer.
        dialogVorher = DruckdialogSetzen([this](Druckdialogzustand& d) {
            ++dialoge;
            einträge = d.Einträge;
            // With the script used up the dialog is cancelled. A test that sets no buttons thus
            // still sees what was offered, but prints nothing.
            if (knöpfe.empty()) {
                d.Abbruch = true;
                return;
            }
            d.Knopf = knöpfe.front();
            knöpfe.erase(knöpfe.begin());
            d.Abbruch = d.Knopf == 0;
            d.Auswahl = 0;
            // value(0) gives an empty string when nothing is offered, where an index access would
            // be invalid.
            d.Eintrag = d.Einträge.value(0);
            d.Ausgabeoption = ausgabe;
        });
    }
    void TearDown() override
    {
        DruckdialogSetzen(std::move(dialogVorher));
        DruckjobSetzen(std::move(jobVorher));
        AuswertungUmgebung::TearDown();
    }

    // Opens the window for a list type and lets the waiting events run, so that the window is laid
    // out and shown before a test operates it. The caller owns the window.
    std::unique_ptr<StammTabellen> Öffnen(int16_t art)
    {
        auto f = std::make_unique<StammTabellen>();
        f->Daten(art);
        f->resize(1100, 650);
        f->show();
        QApplication::processEvents();
        return f;
    }

    // Creates an empty project file in the report folder. The dialog's entries come from the files
    // found there, so this is enough for a report kind to be offered.
    static void Projekt(const QString& name)
    {
        QDir().mkpath(Programm().ReportVerzeichnis);
        QFile d(Programm().ReportVerzeichnis + name);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    }

    // Reads a variable back from the recorded calls, which have the form "DefineVariableExt
    // name=value [...". The prefix has 18 characters and the equals sign one: for
    // "Allgemeines.AusgabeJahr" (23) the value starts at 42. Everything from " [" on is cut off.
    // The first recorded definition wins.
    QString Variable(const QString& name) const
    {
        for (const QString& z : job->Aufrufe)
            if (z.startsWith(QStringLiteral("DefineVariableExt ") + name + QLatin1Char('=')))
                return z.mid(18 + name.size() + 1).section(QStringLiteral(" ["), 0, 0);
        return QStringLiteral("<fehlt>");
    }

    Reportaufzeichnung* job = nullptr;
    std::unique_ptr<Reportengine> jobVorher;
    Druckdialog dialogVorher;
    std::vector<int> knöpfe;
    // The entries offered by the latest dialog only; each further dialog overwrites them.
    QStringList einträge;
    int dialoge = 0;
    int ausgabe = 0;   // screen
};

TEST_F(Listendruckfenster, AccountListPrintsWithItsSortAndOffersAllKinds)
{
    auto f = Öffnen(401);
    // The files are named after the report name the window has chosen, so the window must be open
    // first. The endings LST and CRD give two kinds, list and card.
    Projekt(f->Zustand().Reportname + QStringLiteral("1.LST"));
    Projekt(f->Zustand().Reportname + QStringLiteral("1.CRD"));
    knöpfe = {1};
    Testskript s;
    f->ActiveBar21_ToolClick(QStringLiteral("Drucken"));
    EXPECT_EQ(dialoge, 1);
    EXPECT_EQ(einträge.size(), 2);   // list and card offered
    // Exactly one finished print: a second one would mean that the command ran the job twice.
    EXPECT_EQ(job->Anzahl(QStringLiteral("PrintEnd")), 1);
    EXPECT_EQ(Variable(QStringLiteral("Allgemeines.SortierungReihenfolge")), QStringLiteral("Nach: Konten.KontoNr Aufsteigend"));
    EXPECT_EQ(Variable(QStringLiteral("Allgemeines.AusgabeJahr")), QStringLiteral("2024"));
    // An ordinary list keeps the job's line spacing as it is.
    EXPECT_TRUE(job->Nur({QStringLiteral("SetOption")}).isEmpty());
    testutil::Bildschirmfoto(f.get(), QStringLiteral("Liste_401_Druck"));
    f->close();
}

// The designer does not end the print command: the dialog comes back after it, and only the next
// button decides whether anything is printed.
TEST_F(Listendruckfenster, DesignerShowsThePrintDialogAgainAndPrintsOnce)
{
    auto f = Öffnen(401);
    Projekt(f->Zustand().Reportname + QStringLiteral("1.LST"));
    knöpfe = {2, 1};   // "Report ändern", then OK
    Testskript s;
    f->ActiveBar21_ToolClick(QStringLiteral("Drucken"));
    EXPECT_EQ(dialoge, 2);
    // One start opens the designer, the other prints.
    EXPECT_EQ(job->Nur({QStringLiteral("DefineLayout")}).size(), 1);
    // Designer and print each start the job once, so two starts against one DefineLayout mean one
    // real print.
    EXPECT_EQ(job->Nur({QStringLiteral("PrintWithBoxStart")}).size(), 2);
    // Cancelled after the designer: nothing more is printed.
    job->Aufrufe.clear();
    dialoge = 0;
    knöpfe = {2, 0};
    f->ActiveBar21_ToolClick(QStringLiteral("Drucken"));
    EXPECT_EQ(dialoge, 2);
    EXPECT_EQ(job->Nur({QStringLiteral("DefineLayout")}).size(), 1);
    EXPECT_EQ(job->Nur({QStringLiteral("PrintWithBoxStart")}).size(), 1);
    f->close();
}

// The report name has to be settled before the dialog opens, so it is right even though the dialog
// is cancelled and nothing is printed.
TEST_F(Listendruckfenster, OverviewPrintsFromTheGridUnderItsLayoutName)
{
    auto f = Öffnen(411);
    f->Combo1[0]->setCurrentIndex(13);
    QApplication::processEvents();
    knöpfe = {0};
    Testskript s;
    f->ActiveBar21_ToolClick(QStringLiteral("Drucken"));
    EXPECT_EQ(f->Zustand().Reportname, u("GesamtübersichtQ"));
    EXPECT_EQ(job->Anzahl(QStringLiteral("PrintEnd")), 0);
    f->close();
}

// Prints the official VAT form first as a preview and then on the printer, and watches two lasting
// effects: the job's line spacing and the output log of the year.
TEST_F(Listendruckfenster, OfficialVatFormIsRecordedOnlyWhenPrinted)
{
    // The real report files are needed here, so the folder set in SetUp is replaced before the
    // window opens.
    Programm().ReportVerzeichnis = QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("Report/");
    UStVAZahllastInstallieren();
    auto f = Öffnen(710);
    // The tools as a return with values has them; the form's values may all be zero.
    f->WerkzeugeAktivieren(true);
    f->SSDBOptSet1[0]->SetValue(1);
    QApplication::processEvents();
    // The log has one letter per month, so the test needs a period of exactly one month; its
    // number is used as an index below.
    ASSERT_EQ(f->Zustand().MonatVon, f->Zustand().MonatBis);
    const int16_t monat = f->Zustand().MonatVon;
    // Switched on so that the change of spacing becomes visible: with the option off, nothing
    // would show that the value is put back after the form.
    Optionen().ZeilenAbstandGenauer = true;
    Testskript s;
    knöpfe = {1};
    ausgabe = 0;   // preview
    f->ActiveBar21_ToolClick(QStringLiteral("Drucken"));
    EXPECT_EQ(dialoge, 1);
    EXPECT_EQ(f->Zustand().Reportname, QStringLiteral("USTVA"));
    EXPECT_EQ(job->Nur({QStringLiteral("PrintWithBoxStart 3")}).size(), 1);
    // The form prints with the normal line spacing; the exact spacing of the program option holds
    // again afterwards.
    const QStringList folge = job->Nur({QStringLiteral("SetOption"), QStringLiteral("PrintWithBoxStart"), QStringLiteral("PrintEnd")});
    ASSERT_EQ(folge.size(), 4) << folge.join(u(" | ")).toStdString();
    EXPECT_EQ(folge[0], u("SetOption 79=0"));
    EXPECT_TRUE(folge[1].startsWith(u("PrintWithBoxStart 3"))) << folge[1].toStdString();
    EXPECT_TRUE(folge[2].startsWith(u("PrintEnd"))) << folge[2].toStdString();
    EXPECT_EQ(folge[3], u("SetOption 79=1"));
    EXPECT_EQ(job->GetOption(Reportoption::GenauerZeilenabstand), 1);
    // One letter for each month of 2024: a preview must leave all twelve at "N", since nothing has
    // been handed out yet.
    EXPECT_EQ(UStVAAusgabeprotokoll(2024), QStringLiteral("NNNNNNNNNNNN"));
    knöpfe = {1};
    ausgabe = 1;   // printer
    f->ActiveBar21_ToolClick(QStringLiteral("Drucken"));
    EXPECT_EQ(dialoge, 2);
    // Months count from 1 and the letters from 0, hence monat - 1. Only the output on the printer
    // turns the letter into "J".
    EXPECT_EQ(UStVAAusgabeprotokoll(2024).at(monat - 1), u'J');
    f->close();
}

TEST_F(Listendruckfenster, ElsterOutputOfTheSpecialPrepaymentShowsNoPrintDialog)
{
    std::vector<Fensteraufruf> elster;
    // Takes the place of the ELSTER window: it notes the call with its data and returns a bare
    // widget, so the test can read what the window would have been given.
    FensterfabrikRegistrieren(QStringLiteral("mElster"), [&](const Fensteraufruf& a) -> QWidget* {
        elster.push_back(a);
        return new QWidget;
    });
    UStVAZahllastInstallieren();
    auto f = Öffnen(710);
    // The tools as a return with values has them; the form's values may all be zero.
    f->WerkzeugeAktivieren(true);
    // Option 2 is the special prepayment and box 3 sends the return to ELSTER instead of the
    // report. The print command then goes to the registered window, without dialog or print job.
    f->SSDBOptSet1[0]->SetValue(2);
    f->Check1[3]->setChecked(true);
    QApplication::processEvents();
    {
        Testskript s;
        f->ActiveBar21_ToolClick(QStringLiteral("Drucken"));
    }
    EXPECT_EQ(dialoge, 0);
    // An ASSERT, because the next lines read the first call; exactly one also rules out that the
    // window is opened twice.
    ASSERT_EQ(elster.size(), 1u);
    EXPECT_EQ(elster[0].Daten.toMap().value(QStringLiteral("Art")).toInt(), 2);
    EXPECT_EQ(elster[0].Daten.toMap().value(QStringLiteral("Jahr")).toInt(), 2024);
    EXPECT_EQ(job->Nur({QStringLiteral("PrintWithBoxStart")}).size(), 0);
    // "Normal ./. Sondervorauszahlung" is the return of kind 1.
    f->SSDBOptSet1[0]->SetValue(3);
    QApplication::processEvents();
    {
        // Deducting the special prepayment outside December is asked in the checking pass and
        // again in the output pass.
        Testskript s({vbYes, vbYes});
        f->ActiveBar21_ToolClick(QStringLiteral("Drucken"));
        EXPECT_EQ(s.texte().size(), 2);
    }
    ASSERT_EQ(elster.size(), 2u);
    EXPECT_EQ(elster[1].Daten.toMap().value(QStringLiteral("Art")).toInt(), 1);
    f->close();
}

// Uses the real report engine in place of the recorder, because the number of pages only exists
// once the form has been laid out.
TEST_F(Listendruckfenster, OfficialVatFormPrintsEveryPageOfItsYearsForm)
{
    Programm().ReportVerzeichnis = QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("Report/");
    UStVAZahllastInstallieren();
    auto m = std::make_unique<Reportmaschine>();
    Reportmaschine* maschine = m.get();
    // The recorder is handed back here and kept until the end of the test, so that the fixture's
    // pointer to it stays valid meanwhile.
    auto aufzeichnung = DruckjobSetzen(std::move(m));
    auto f = Öffnen(710);
    f->SSDBOptSet1[0]->SetValue(1);
    QApplication::processEvents();
    // The full form of each year (the evaluation client's returns of 2024 and 2022 take it): two
    // pages up to 2022, three from 2023; each printed once, for the client.
    const struct {
        int16_t jahr;
        size_t seiten;
    } fälle[] = {{2024, 3}, {2022, 2}};
    // The window can only step backwards through this loop, so the years in the table have to be
    // in falling order.
    for (const auto& fall : fälle) {
        SCOPED_TRACE(fall.jahr);
        while (f->Zustand().Jahr > fall.jahr)
            f->ActiveBar21_ToolClick(QStringLiteral("Jahr - 1"));
        ASSERT_EQ(f->Zustand().Jahr, fall.jahr);
        // The tools as a return with values has them; the form's values may all be zero.
        f->WerkzeugeAktivieren(true);
        Testskript s;
        knöpfe = {1};
        ausgabe = 0;   // preview
        f->ActiveBar21_ToolClick(QStringLiteral("Drucken"));
        EXPECT_EQ(f->Zustand().Reportname, QStringLiteral("USTVA"));
        // The document of the engine holds the latest print: three pages for 2024 and two for
        // 2022, with no page doubled or left out.
        EXPECT_EQ(maschine->Dokument().Seiten.size(), fall.seiten);
        // The page count holds for this print only.
        EXPECT_EQ(DruckParameter().SeitenJeDatensatz, 0);
    }
    f->close();
}

// The ELSTER window gets the period of the return as its code: the calendar month, 41 to 44 for
// the calendar quarters.
class ListendruckJuli : public Listendruckfenster {
protected:
    // Set in the constructor, since GoogleTest runs it before SetUp; the client is then prepared
    // with a fiscal year from July.
    ListendruckJuli() { geschäftsjahrMonat = 7; }
};

void ElsterZeiträumePrüfen(const std::vector<std::pair<int, int>>& fälle)
{
    std::vector<Fensteraufruf> elster;
    FensterfabrikRegistrieren(QStringLiteral("mElster"), [&](const Fensteraufruf& a) -> QWidget* {
        elster.push_back(a);
        return new QWidget;
    });
    UStVAZahllastInstallieren();
    auto f = std::make_unique<StammTabellen>();
    f->Daten(710);
    f->show();
    QApplication::processEvents();
    f->SSDBOptSet1[0]->SetValue(1);
    f->Check1[3]->setChecked(true);
    // The same window serves all pairs, as it would for a user who changes the period and prints
    // again.
    for (const auto& [eintrag, code] : fälle) {
        SCOPED_TRACE(eintrag);
        f->Combo1[0]->setCurrentIndex(eintrag);
        QApplication::processEvents();
        f->WerkzeugeAktivieren(true);
        // Emptied before each print, so that the call at index 0 is the one for the current
        // period.
        elster.clear();
        Testskript s;
        f->ActiveBar21_ToolClick(QStringLiteral("Drucken"));
        ASSERT_EQ(elster.size(), 1u);
        EXPECT_EQ(elster[0].Daten.toMap().value(QStringLiteral("Zeitraum")).toInt(), code);
        EXPECT_EQ(elster[0].Daten.toMap().value(QStringLiteral("Art")).toInt(), 1);
    }
    f->close();
}

TEST_F(Listendruckfenster, ElsterOutputGetsThePeriodCode)
{
    // Entries 0-11 the fiscal months, 12-15 the fiscal quarters.
    ElsterZeiträumePrüfen({{2, 3}, {11, 12}, {12, 41}, {13, 42}, {15, 44}});
}

TEST_F(ListendruckJuli, ElsterOutputGetsTheCalendarPeriodOfAFiscalYearFromJuly)
{
    // Counted from July, entry 0 is month 7 and entry 6 is January, month 1. The first fiscal
    // quarter (July to September) is the third of the calendar, so 43; the third one (January to
    // March) gives 41.
    ElsterZeiträumePrüfen({{0, 7}, {6, 1}, {12, 43}, {14, 41}});
}

TEST_F(Listendruckfenster, PrintDialogOverTheListAndTheTablePreview)
{
    auto f = Öffnen(401);
    Projekt(f->Zustand().Reportname + QStringLiteral("1.LST"));
    Testskript s;
    // The print dialog as the list's print fills it: the list's projects of every kind.
    {
        // No button is scripted, so the dialog is cancelled at once; the click only serves to
        // collect the entries for the real dialog below.
        f->ActiveBar21_ToolClick(QStringLiteral("Drucken"));
        ASSERT_EQ(dialoge, 1);
        Druckdialogzustand z;
        z.Rahmentitel = QStringLiteral("Reportdateien  (Dateimaske: ") + f->Zustand().Reportname + QStringLiteral("*.)");
        z.Einträge = einträge;
        z.Auswahl = 0;
        // The real dialog is filled by hand and shown without waiting for input, so that it can be
        // photographed.
        DruckLL d(f.get());
        d.Laden(z);
        d.show();
        QApplication::processEvents();
        testutil::Bildschirmfoto(&d, QStringLiteral("Liste_401_Druckdialog"));
        EXPECT_EQ(einträge.size(), 1);
    }

    // "DruckenTabelle": the grid as shown, titled with the list's name.
    QString vorschautitel;
    int seiten = 0;
    auto vorher = TabellenVorschauSetzen([&](QPrintPreviewDialog& v, QPrinter&) {
        vorschautitel = v.windowTitle();
        v.resize(900, 700);
        v.show();
        QApplication::processEvents();
        if (auto* w = v.findChild<QPrintPreviewWidget*>()) {
            // The preview lays out its pages only when updated; without this the page count could
            // still be 0. If no preview widget is found, the count also stays 0 and the check
            // below fails.
            w->updatePreview();
            seiten = w->pageCount();
        }
        testutil::Bildschirmfoto(&v, QStringLiteral("Liste_401_Tabellenvorschau"));
        v.close();
    });
    f->ActiveBar21_ToolClick(QStringLiteral("DruckenTabelle"));
    EXPECT_EQ(vorschautitel, f->Zustand().Listenname);
    EXPECT_GT(seiten, 0);
    TabellenVorschauSetzen(std::move(vorher));
    f->close();
}

}  // namespace
