/*
 * Shows the booking check of one year as five tab pages, each a grid bound to a result table that
 * the calculator rechner_ fills. A page is computed when it is first shown; the calculator then
 * calls back into the window, which rebinds the grid, refreshes the info texts and enables the
 * print tools. The flags in SeiteBerechnet remember which pages are up to date, and a change of
 * year or a repair clears them all. Keys, tabs and tools stay usable during a run, so entry points
 * ask Läuft() first, and closing is put off until the run has returned.
 */
#include "posting/fenster/BuchungsPruefung.h"
#include "platform/ui/fenster/Bilder.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "comdlg/clsTooltip.h"
#include "core/Benutzerrechte.h"
#include "core/Dateien.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Twips.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Tastatur.h"
#include "posting/Reorganisation.h"
#include "ui/Fensterhilfen.h"
#include "ui/Hauptfensterdienst.h"
#include "ui/clsMenuBar.h"

namespace {

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// One grid column of a page: caption, width as a fraction of the grid width (0: the grid's
// default), alignment (0 left, 1 right, 2 centre, 3 the grid's default), number format (an entry
// of the client's number formats, or a format of its own), report field name, visibility.
struct Spaltendef {
    const char* Caption;
    double Anteil;
    int16_t Ausrichtung;
    int Zahlenformat;          // -1: none
    const char* Format;        // used when Zahlenformat is -1
    const char* Feld;
    bool Sichtbar = true;
};

constexpr int16_t Links = 0, Rechts = 1, Mitte = 2, Vorgabe = 3;
// Indexes into the client's Zahlenformate, used by seiteEinrichten; a Spaltendef with -1 takes its
// own format string instead.
constexpr int Betrag = 0, Saldo = 1, LeerNull = 2;

// The position of an entry is the column index in both the grid and the result table. Code that
// reads the table by number, such as column 5 or 7 in TDBGrid1_FetchRowStyle and column 9 in
// TDBGrid1_DblClick, depends on this order. `seite` must be 0 to 4, as it is not checked.
const std::vector<Spaltendef>& Spalten(int seite)
{
    static const std::vector<Spaltendef> seiten[5] = {
        {{"Monat", 0.16, Vorgabe, -1, "", "Auswertung.Monatsname"},
         {"Konten S", 0.16, Rechts, Betrag, "", "Auswertung.Wert1Monat"},
         {"Konten H", 0.16, Rechts, Betrag, "", "Auswertung.Wert2Monat"},
         {"Journal S", 0.16, Rechts, Betrag, "", "Auswertung.Wert3Monat"},
         {"Journal H", 0.16, Rechts, Betrag, "", "Auswertung.Wert4Monat"},
         {"Status", 0.01, Mitte, -1, "\\O\\K;\\F\\e\\h\\l\\e\\r", "Auswertung.Wert5Monat"}},
        {{"Belegdatum", 0.12, Links, -1, "", "Datum"},
         {"Beleg-Nr", 0.08, Links, -1, "", ""},
         {"Text", 0.2, Links, -1, "", ""},
         {"Soll\r\nKto", 0.07, Rechts, -1, "", "Konto S"},
         {"Soll", 0.12, Rechts, Betrag, "", ""},
         {"Haben\r\nKto", 0.07, Rechts, -1, "", "Konto H"},
         {"Haben", 0.12, Rechts, Betrag, "", ""},
         {"USt\r\nKto", 0.07, Rechts, -1, "", "UStKto"},
         {"Fehler", 0.01, Mitte, -1, "General Number", ""},
         {"", 0, Rechts, -1, "", "", false}},
        {{"KontoNr", 0.1, Vorgabe, -1, "", ""}, {"Bezeichnung", 0.25, Vorgabe, -1, "", ""}, {"Ergebnis", 0.1, Vorgabe, -1, "", ""}},
        {{"Konto", 0.1, Links, -1, "", ""},
         {"UStKonto", 0.1, Links, -1, "", ""},
         {"%", 0.07, Rechts, -1, "###.00##", "Prozentsatz"},
         {"Monat", 0.07, Rechts, -1, "", ""},
         {"Saldo\rKonto", 0.12, Rechts, Saldo, "", ""},
         {"Saldo\rUStKonto", 0.12, Rechts, Saldo, "", ""},
         {"USt\rberechnet", 0.12, Rechts, LeerNull, "", ""},
         {"Differenz", 0.12, Rechts, LeerNull, "", ""}},
        {{"Datum", 0.12, Vorgabe, -1, "", ""},
         {"BelegNr", 0.12, Vorgabe, -1, "", ""},
         {"AusgKto", 0.08, Vorgabe, -1, "", ""},
         {"GegKto", 0.08, Vorgabe, -1, "", ""},
         {"UStKto", 0.08, Vorgabe, -1, "", ""},
         {"Brutto", 0.12, Rechts, Betrag, "", ""},
         {"Netto", 0.12, Rechts, Betrag, "", ""},
         {"USt", 0.1, Rechts, Betrag, "", ""},
         {"PrüfNr", 0.05, Mitte, -1, "", ""}},
    };
    return seiten[seite];
}

const char* const Tabtexte[5] = {"Schnellprüfung", "Einzelprüfung", "Einzelkonten", "USt-Verprobung (Konten)",
                                 "USt-Verprobung (Journal)"};
const char* const Tabbilder[5] = {"Prüfen", "BuchenMaske", "Konten", "UStVA", "UStVA"};

// Page 0 no rows marker, the others the whole current row.
constexpr int16_t KeinMarker = 6, ZeileHervorheben = 3;

// The static inside the function exists from the first call on, so an opener can be set before any
// window is created, and all windows share it.
BuchungsPrüfung::Buchungsöffner& buchungsöffner()
{
    static BuchungsPrüfung::Buchungsöffner f;
    return f;
}

BuchungsPrüfung::Rechneröffner& rechneröffner()
{
    static BuchungsPrüfung::Rechneröffner f;
    return f;
}

// A picture by its name: the user's file of the picture folder, else the theme's.
QIcon Bild(const QString& name) { return ::Bild(Programm().Grafikverzeichnis, name, 32); }

}  // namespace

const QString BuchungsPrüfung::Menüdatei = QStringLiteral("MenuPrüfungMaske.cb2");

// The swap leaves the former opener in the parameter, so the caller gets it back and can restore
// it later.
BuchungsPrüfung::Buchungsöffner BuchungsPrüfung::BuchungsöffnerSetzen(Buchungsöffner öffner)
{
    std::swap(buchungsöffner(), öffner);
    return öffner;
}

BuchungsPrüfung::Rechneröffner BuchungsPrüfung::RechneröffnerSetzen(Rechneröffner öffner)
{
    std::swap(rechneröffner(), öffner);
    return öffner;
}

// Entries are separated by "|" and their fields by ";". The first field of an entry, such as
// "DruckenTabelle" or "Jahr - 1", must be spelled exactly as ActiveBar21_ToolClick and
// DruckenFreigeben compare it; renaming it in one place only leaves a tool without effect.
QString BuchungsPrüfung::Werkzeugtext()
{
    const QString d = QStringLiteral("Drucken");
    return d + QStringLiteral(";&") + d + QStringLiteral(";;Daten mit Reportdatei ausdrucken;Alt+D|") + d + QStringLiteral("Tabelle;")
           + d + QStringLiteral("&Tab;") + d + QStringLiteral(";Daten per Tabellendruck ausdrucken;Alt+T||")
           + u8("Jahr - 1;Jahr - 1;Pfeillinks;Das Auswertungsjahr um 1 Jahr reduzieren;|")
           + u8("Jahr + 1;Jahr + 1;Pfeilrechts;Das Auswertungsjahr um 1 Jahr erhöhen;||")
           + u8("Reparatur;&Reparatur;Reparatur;Reparatur-Funktionen durchführen;ALT+R|") + QStringLiteral("|") + u8("Schließen")
           + QStringLiteral(";;;") + u8("Arbeitsfenster schließen");
}

// The callback has to be set before laden(), because laden() already computes the first page and
// its result reaches the grid only through laufBeendet.
BuchungsPrüfung::BuchungsPrüfung(QWidget* parent) : QWidget(parent)
{
    setObjectName(u8("BuchungsPrüfung"));
    setWindowTitle(u8("Buchungsprüfung"));
    resize(960, 600);
    rechner_.LaufBeendet = [this](int16_t seite) { laufBeendet(seite); };
    laden();
}

// The callback is cleared before the run is cancelled, so that a run ending through the cancel
// cannot call laufBeendet on a window being destroyed.
BuchungsPrüfung::~BuchungsPrüfung()
{
    // A check that still runs reads no grid of this window any more.
    rechner_.LaufBeendet = nullptr;
    rechner_.PrüfungAbbrechen();
}

// ----- opening --------------------------------------------------------------------------------

void BuchungsPrüfung::laden()
{
    rechner_.SeiteBerechnet.fill(false);
    SanduhrWährend sanduhr;
    setWindowIcon(Bild(u8("Prüfen")));

    auto* außen = new QVBoxLayout(this);
    außen->setContentsMargins(0, 0, 0, 0);
    ActiveBar21 = new QMainWindow(this);
    ActiveBar21->setWindowFlags(Qt::Widget);   // a host inside the window, not a window of its own
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    außen->addWidget(ActiveBar21);

    VSElastic1[0] = new QFrame(ActiveBar21);
    VSElastic1[0]->setObjectName(QStringLiteral("VSElastic1(0)"));
    {
        QFont f = VSElastic1[0]->font();
        // An empty program font name leaves the family the panel already has.
        if (!Programm().Programmschrift.Name.isEmpty())
            f.setFamily(Programm().Programmschrift.Name);
        VSElastic1[0]->setFont(f);
    }
    auto* panel0 = new QVBoxLayout(VSElastic1[0]);
    panel0->setContentsMargins(4, 4, 4, 4);

    rechner_.Prüfungsjahr = OffenerMandant().AktuellesBuchungsjahr;
    rechner_.Titel = u8("Buchungsprüfung");
    // -1 stands for no tab under the mouse, so the first move over a tab counts as a change and
    // shows its help.
    hilfeSeite_ = -1;

    VideoSoftIndexTab1 = new QTabWidget(VSElastic1[0]);
    VideoSoftIndexTab1->setObjectName(QStringLiteral("VideoSoftIndexTab1"));
    VideoSoftIndexTab1->setDocumentMode(Programm().ThemaAktiv != 0);
    VideoSoftIndexTab1->setIconSize(QSize(24, 24));
    panel0->addWidget(VideoSoftIndexTab1);
    QTabBar* reiter = VideoSoftIndexTab1->tabBar();
    reiter->setObjectName(QStringLiteral("VideoSoftIndexTab1Reiter"));
    // Without tracking Qt reports mouse moves only while a button is held, and the page help would
    // not appear on hovering.
    reiter->setMouseTracking(true);
    {
        // The user's hand picture, else the system's pointing hand.
        const QString hand = Bilddatei(Programm().Grafikverzeichnis, QStringLiteral("Hand"), 32);
        const QPixmap bild = hand.isEmpty() ? QPixmap() : QPixmap(hand);
        reiter->setCursor(bild.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(bild, 0, 0));
    }

    // Panel 0 holds the tab control itself, so page p lives in VSElastic1[p + 1]. The panel is
    // stored before seiteEinrichten, which fetches it from there.
    for (int p = 0; p <= 4; ++p) {
        auto* panel = new QFrame;
        panel->setObjectName(QStringLiteral("VSElastic1(%1)").arg(p + 1));
        VSElastic1[size_t(p + 1)] = panel;
        VideoSoftIndexTab1->addTab(panel, Bild(u8(Tabbilder[p])), u8(Tabtexte[p]));
        seiteEinrichten(p);
    }

    connect(VideoSoftIndexTab1, &QTabWidget::currentChanged, this, [this](int) {
        // Page change: a page not computed for this year is computed now.
        if (!geladen_)
            return;
        // If a run is still going, PrüfungBerechnen returns at once here, and the loop of the
        // outer call picks up the newly selected page when that run ends.
        const int s = Seite();
        if (s >= 0)
            spaltenbreitenSetzen(s);
        if (s >= 0 && !rechner_.SeiteBerechnet[size_t(s)])
            PrüfungBerechnen();
        DruckenFreigeben();
    });

    // Tool bar: the band of the host takes the tools; the panel is the host's client area.
    ActiveBar21->setCentralWidget(VSElastic1[0]);
    Band = new QToolBar(ActiveBar21);
    Band->setMovable(false);
    ActiveBar21->addToolBar(Qt::TopToolBarArea, Band);
    Menüleiste = new clsMenuBar(this);
    Menüleiste->theBar(Menüdatei, Werkzeugtext(), Band);
    // The tools are told apart by their object name, not by their caption, which may carry an "&".
    connect(Band, &QToolBar::actionTriggered, this, [this](QAction* a) { ActiveBar21_ToolClick(a->objectName()); });

    // Fonts: scaled with the panel's size, or the program font for every control.
    if (Optionen().VariableFontGröße) {
        VSElastic1[0]->installEventFilter(this);
    } else {
        FormularSchriftSetzen(this);
    }
    // This reads every grid and info text, so it must come after the loop that creates the pages.
    schriftenAnpassen();

    tastenbeobachtungEinrichten();
    // From here on a page change may start a computation. Set earlier, a signal during the setup
    // could compute a page that is not finished.
    geladen_ = true;

    // The page the tab control shows is computed at once.
    PrüfungBerechnen();
    PrüfungTitelSetzen();
    DruckenFreigeben();
    QCoreApplication::processEvents();
}

void BuchungsPrüfung::seiteEinrichten(int p)
{
    QFrame* panel = VSElastic1[size_t(p + 1)];
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(4);

    auto* grid = new TDBGrid(panel);
    grid->setObjectName(QStringLiteral("TDBGrid1(%1)").arg(p));
    TDBGrid1[size_t(p)] = grid;
    l->addWidget(grid, 1);
    // Page 0 has no info text, so the field of page p is Infotext[p - 1].
    if (p >= 1) {
        auto* info = new C1Elastic(panel);
        info->setObjectName(QStringLiteral("Infotext(%1)").arg(p - 1));
        if (auto* text = info->findChild<QLabel*>(QStringLiteral("Caption"))) {
            text->setWordWrap(true);
            text->setTextFormat(Qt::PlainText);
            text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        info->setMinimumHeight(twips::ZuPixel(1200));
        info->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        Infotext[size_t(p - 1)] = info;
        l->addWidget(info);
    }

    // Grid settings.
    grid->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
    if (grid->AlternatingRowStyle) {
        grid->EvenRowStyle.BackColor = QColor(255, 255, 255);
        grid->OddRowStyle.BackColor = QColor(236, 242, 250);
    }
    grid->SetRecordSelectors(false);
    grid->SetMarqueeStyle(p == 0 ? KeinMarker : ZeileHervorheben);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(p == 0 ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->AllowUpdate = false;
    grid->ExtendRightColumn = p <= 2;   // "Status", "Fehler" and "Ergebnis" reach the right edge
    grid->HeadLines = (p == 1 || p == 3) ? 2 : 1;
    // Only these two pages colour their rows. The page number is captured because the callback
    // itself receives just the row and the style.
    if (p == 0 || p == 3)
        grid->FetchRowStyle = [this, p](long zeile, const QByteArray&, TDBZeilenstil& stil) { TDBGrid1_FetchRowStyle(p, zeile, stil); };

    // The page's result table and its columns.
    ArrayObjekt& t = rechner_.Ergebnisliste[size_t(p)];
    // Highest column index per page, not the number of columns; it has to agree with the length of
    // the page's list in Spalten, so 9 belongs to ten entries.
    static const int spaltenBis[5] = {5, 9, 2, 7, 8};
    // Page 0 has a fixed set of 13 rows. The other tables start with the row bounds 1 to 0, which
    // means no rows until a run fills them.
    if (p == 0)
        t.ReDim(1, 13, 0, 5);
    else
        t.ReDim(1, 0, 0, spaltenBis[p]);
    // Columns the grid brings along are removed first, so that the indexes returned by AddColumn
    // start at 0 and match the table's columns.
    while (grid->SpaltenAnzahl() > 0)
        grid->RemoveColumn(0);
    const std::vector<Spaltendef>& defs = Spalten(p);
    std::vector<double>& anteile = anteile_[size_t(p)];
    anteile.clear();
    const auto& formate = OffenerMandant().Zahlenformate;
    for (const Spaltendef& d : defs) {
        const int i = grid->AddColumn(u8(d.Feld), u8(d.Caption));
        TDBSpalte& s = grid->Columns(i);
        s.Alignment = d.Ausrichtung;
        s.NumberFormat = d.Zahlenformat >= 0 ? formate[size_t(d.Zahlenformat)] : u8(d.Format);
        s.Visible = d.Sichtbar;
        s.AllowSizing = true;
        // One entry is pushed for every column, also for a width of 0, which keeps anteile_
        // aligned with the column index for spaltenbreitenSetzen.
        anteile.push_back(d.Anteil);
    }
    // The grid is given the address of the calculator's own table, so both work on the same data;
    // after a run laufBeendet calls ReBind to make the grid show it.
    grid->ArraySetzen(&t);
    spaltenbreitenSetzen(p);

    // Widths follow the grid's width whenever it changes.
    grid->installEventFilter(this);
    connect(grid, &TDBGrid::DblClick, this, [this, p] { TDBGrid1_DblClick(p); });
    connect(grid, &TDBGrid::ClickEvent, this, [grid] { grid->setFocus(Qt::MouseFocusReason); });
}

// Turns the width fractions into column widths in twips: in a grid 9000 twips wide a fraction of
// 0.16 gives 1440. A grid narrower than 100 pixels, as it can be before the first layout, is
// treated as 100 pixels wide.
void BuchungsPrüfung::spaltenbreitenSetzen(int seite)
{
    TDBGrid* grid = TDBGrid1[size_t(seite)];
    const double breite = twips::AusPixel(std::max(grid->width(), 100));
    const std::vector<double>& anteile = anteile_[size_t(seite)];
    bool geändert = false;
    for (int i = 0; i < grid->SpaltenAnzahl() && i < int(anteile.size()); ++i) {
        if (anteile[size_t(i)] <= 0)
            continue;
        const double w = anteile[size_t(i)] * breite;
        // Called on every resize and show of a grid, so only a real difference is noted; otherwise
        // the columns would be applied again each time.
        if (grid->Columns(i).Width != w) {
            grid->Columns(i).Width = w;
            geändert = true;
        }
    }
    // The second condition covers the setup, when columns were added but the model does not have
    // them yet, even if no width changed.
    if (geändert || grid->model()->columnCount() != grid->SpaltenAnzahl())
        grid->SpaltenAnwenden();
}

void BuchungsPrüfung::tastenbeobachtungEinrichten()
{
    // The window sees every key before its controls do.
    installEventFilter(this);
    // This reaches only the children that exist now, so a control created later is not watched.
    // Grids already carry this filter from seiteEinrichten; Qt keeps one entry per filter object,
    // so their events are not handled twice.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// ----- state ----------------------------------------------------------------------------------

int BuchungsPrüfung::Seite() const
{
    // Gives 0 before the tab control exists and -1 when it has no current tab, which is why
    // callers test for a negative page before they index with it.
    return VideoSoftIndexTab1 ? VideoSoftIndexTab1->currentIndex() : 0;
}

QAction* BuchungsPrüfung::Werkzeug(const QString& name) const
{
    return Menüleiste ? Menüleiste->Werkzeug(name) : nullptr;
}

// Computes the current page regardless of its SeiteBerechnet flag, which makes it usable as a
// refresh. Callers that want to spare a computed page check the flag themselves.
void BuchungsPrüfung::PrüfungBerechnen()
{
    if (rechner_.Läuft())
        return;   // a second run never starts inside a running one
    int seite = Seite();
    // A page selected while the run went on is computed right after it.
    for (int runde = 0; runde < 5 && seite >= 0; ++runde) {
        rechner_.PrüfungBerechnen(int16_t(seite));
        // closeEvent refused to close during the run and left this flag. It is cleared before the
        // close is repeated, and the return keeps a further page from being started in a closing
        // window.
        if (schließenNachLauf_) {
            schließenNachLauf_ = false;
            Schließen();
            return;
        }
        const int jetzt = Seite();
        if (jetzt == seite || jetzt < 0 || rechner_.SeiteBerechnet[size_t(jetzt)])
            break;
        seite = jetzt;
    }
}

// Called by the calculator through LaufBeendet. The page number becomes an array index, so values
// outside 0 to 4 are dropped.
void BuchungsPrüfung::laufBeendet(int16_t seite)
{
    if (seite < 0 || seite > 4)
        return;
    TDBGrid* grid = TDBGrid1[size_t(seite)];
    // The rebind comes first, so that the row is set on the new rows; with an empty table no row
    // is selected.
    grid->ReBind();
    if (rechner_.Ergebnisliste[size_t(seite)].Count(1) > 0)
        grid->SetRow(0);
    infotexteZeigen();
    DruckenFreigeben();
}

// Refreshes the info texts of all pages, not just of the one computed. The colour is set in both
// cases, so a text that was red returns to the window's normal colour when its Rot flag is gone.
void BuchungsPrüfung::infotexteZeigen()
{
    for (size_t k = 0; k < Infotext.size(); ++k) {
        C1Elastic* info = Infotext[k];
        if (!info)
            continue;
        const Infotextfeld& f = rechner_.Infotext[k];
        info->SetCaption(f.Text);
        if (auto* text = info->findChild<QLabel*>(QStringLiteral("Caption"))) {
            QPalette pal = text->palette();
            pal.setColor(QPalette::WindowText, f.Rot ? QColor(255, 0, 0) : palette().color(QPalette::WindowText));
            text->setPalette(pal);
        }
    }
}

// Has to be called after every change of Prüfungsjahr, since the window title and the five grid
// captions hold the year as plain text.
void BuchungsPrüfung::PrüfungTitelSetzen()
{
    const QString jahr = QString::number(rechner_.Prüfungsjahr);
    setWindowTitle(u8("Buchungsprüfung ") + jahr);
    for (int p = 0; p <= 4; ++p)
        TDBGrid1[size_t(p)]->SetCaption(VideoSoftIndexTab1->tabText(p) + QLatin1Char(' ') + jahr);
}

// Both tools need rows on the current page. The single accounts page offers the table print only,
// so "Drucken" stays disabled there even with rows.
void BuchungsPrüfung::DruckenFreigeben()
{
    const int seite = Seite();
    const bool zeilen = seite >= 0 && rechner_.Ergebnisliste[size_t(seite)].Count(1) > 0;
    if (QAction* a = Werkzeug(QStringLiteral("Drucken")))
        a->setEnabled(zeilen && seite != Pruefseite::Einzelkonten);
    if (QAction* a = Werkzeug(QStringLiteral("DruckenTabelle")))
        a->setEnabled(zeilen);
}

// ----- tools ----------------------------------------------------------------------------------

void BuchungsPrüfung::ActiveBar21_ToolClick(const QString& name)
{
    // Handled before the Läuft() test below, so the window can also be closed during a run;
    // closeEvent then stops the run first.
    if (name == u8("Schließen")) {
        Schließen();
        return;
    }
    // While a check runs (also one stopped that has not returned yet), the tools that would
    // change or read its pages do nothing.
    if (rechner_.Läuft())
        return;
    if (name == QStringLiteral("Jahr + 1") || name == QStringLiteral("Jahr - 1")) {
        // The check year stays within the years the client holds.
        const auto [von, bis] = Prüfungsrechner::Prüfungsjahrbereich();
        // Example: with years 2020 to 2023 and check year 2023, "Jahr + 1" gives 2024, which is
        // refused with a message and leaves the year and all pages untouched.
        const int neu = rechner_.Prüfungsjahr + (name == QStringLiteral("Jahr + 1") ? 1 : -1);
        if (neu < von || neu > bis) {
            MsgBox(u8("Das Prüfungsjahr %1 ist nicht möglich: Geprüft werden können die Jahre %2 bis %3.")
                       .arg(neu)
                       .arg(von)
                       .arg(bis),
                   vbOKOnly | vbInformation, Programm().Programmtitel);
            return;
        }
        rechner_.Prüfungsjahr = int16_t(neu);
        PrüfungTitelSetzen();
        // Every page still shows the old year. Only the visible one is computed now, the others
        // when they are selected.
        rechner_.SeiteBerechnet.fill(false);
        PrüfungBerechnen();
    } else if (name == QStringLiteral("Reparatur")) {
        reparatur();
    } else if (name == QStringLiteral("Drucken")) {
        ReportDruck();
    } else if (name == QStringLiteral("DruckenTabelle")) {
        TabellenDruck();
    }
}

void BuchungsPrüfung::reparatur()
{
    // The reorganisation rebuilds the account values as the main menu's repair does: it needs
    // the same right.
    if (!BenutzerrechtPrüfen(48))
        return;
    if (MsgBox(u8("Vor der Reparatur sollte eine Datensicherung erstellt worden sein!\r\rReparatur jetzt durchführen?"),
               vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Reparatur"))
        != vbYes)
        return;
    // "No" does not cancel here: it runs the reorganisation for the current booking year. The last
    // chance to decline is the question before.
    const int alle = MsgBox(u8("Soll die Reorganisation für alle Jahre (JA)\roder nur für das aktuelle Buchungsjahr (NEIN) durchgeführt werden?"),
                            vbYesNo | vbQuestion | vbDefaultButton2, Programm().Programmtitel);
    // The first argument is false because the questions were asked above; bookings that cannot be
    // posted are then only counted, not removed.
    BuchungsReorganisation(false, alle == vbYes);
    // The run rewrites the account values that the checks compare, so earlier results of all pages
    // are dropped and not just the visible one.
    rechner_.SeiteBerechnet.fill(false);
    PrüfungBerechnen();
}

// Inside an MDI area the frame is closed. Qt passes the close on to the widget in it, so
// closeEvent below still decides whether the window may go.
void BuchungsPrüfung::Schließen()
{
    if (auto* rahmen = qobject_cast<QMdiSubWindow*>(parentWidget()))
        rahmen->close();
    else
        close();
}

void BuchungsPrüfung::closeEvent(QCloseEvent* ereignis)
{
    if (rechner_.Läuft()) {
        // The running check stops first; the window closes when it has returned.
        rechner_.PrüfungAbbrechen();
        // PrüfungBerechnen reads this flag when the run returns. The window must not go away
        // before that, as the run is still on the call stack below this event.
        schließenNachLauf_ = true;
        SchließenNachLaufSetzen(this, true);
        ereignis->ignore();
        return;
    }
    hilfetip_.reset();
    Statustext(QString());
    QWidget::closeEvent(ereignis);
}

// ----- drill-down and row colours -------------------------------------------------------------

void BuchungsPrüfung::TDBGrid1_DblClick(int seite)
{
    TDBGrid* grid = TDBGrid1[size_t(seite)];
    const ArrayObjekt& t = rechner_.Ergebnisliste[size_t(seite)];
    if (seite == Pruefseite::Einzelpruefung || seite == Pruefseite::UStJournal) {
        // Double-clicks also arrive when the table is empty or no row is current; the table must
        // not be read then.
        if (t.Count(1) < 1 || grid->Row() < 0)
            return;
        // The booking mask works on the open booking year, whereas the check year can be moved
        // with the tools, so the two have to agree before a booking is opened.
        const int16_t jahr = OffenerMandant().AktuellesBuchungsjahr;
        if (rechner_.Prüfungsjahr != jahr) {
            MsgBox(u8("Die direkte Buchungsanzeige kann nur für das \reingestellte Buchungsjahr ") + QString::number(jahr)
                       + u8(" erfolgen!"),
                   vbOKOnly, Programm().Programmtitel);
            return;
        }
        // Booking entry asks for its own right.
        if (!BenutzerrechtPrüfen(0))
            return;
        // Grid rows count from 0 and table rows from LowerBound(1): with a lower bound of 1, grid
        // row 4 is table row 5. Column 9 holds the number by which the booking is opened.
        const int32_t lfdNr = t.Value(t.LowerBound(1) + int(grid->Row()), 9).toLong();
        SanduhrWährend sanduhr;
        Statustext(u8("Buchung wird in der Buchungsmaske geladen..."));
        // Without an opener set through BuchungsöffnerSetzen the double-click opens nothing.
        if (buchungsöffner())
            buchungsöffner()(lfdNr);
    } else if (seite == Pruefseite::UStKonten) {
        if (t.Count(1) < 1 || grid->Row() < 0)
            return;
        // Column 1 is "UStKonto", so the sheet of the tax account opens and not that of the
        // account in column 0. The check year is passed along, so no match with the open booking
        // year is needed here.
        const QString konto = t.Value(t.LowerBound(1) + int(grid->Row()), 1).toString().trimmed();
        KontoblattAufrufen(konto, rechner_.Prüfungsjahr, 0, 0, 0);
    }
}

// Called per displayed row. The colours are read from the table on each call, so they follow a new
// result without being stored.
void BuchungsPrüfung::TDBGrid1_FetchRowStyle(int seite, long zeile, TDBZeilenstil& stil)
{
    const ArrayObjekt& t = rechner_.Ergebnisliste[size_t(seite)];
    const int z = t.LowerBound(1) + int(zeile);
    const QColor rot(255, 0, 0);
    if (seite == Pruefseite::Schnellpruefung) {
        bool ok = false;
        const Variant status = t.Value(z, 5);
        const bool fehler = !status.isNullOrEmpty() && status.toBool(&ok) && ok;
        // Row 13 follows the twelve months and gets a yellow background; grid row 12 plus the
        // lower bound 1 gives 13. An error in that row adds the red text to the yellow.
        if (z == 13)
            stil.BackColor = QColor(255, 255, 0);
        if (fehler)
            stil.ForeColor = rot;
    } else if (seite == Pruefseite::UStKonten) {
        bool ok = false;
        // An empty difference counts as 0 and stays uncoloured, and so does a value that cannot be
        // converted.
        const Currency differenz = LeerZuNull(t.Value(z, 7)).toCurrency(&ok);
        if (ok && differenz != Currency())
            stil.ForeColor = rot;
    }
}

// ----- page help ------------------------------------------------------------------------------

void BuchungsPrüfung::VideoSoftIndexTab1_MouseMove(int seite)
{
    // Mouse moves arrive in quick succession; without this test the tip would be destroyed and
    // rebuilt at each of them while the pointer rests on one tab.
    if (seite == hilfeSeite_)
        return;
    hilfeSeite_ = seite;
    // The old tip goes first, also when the pointer has left the tabs and `seite` is -1, in which
    // case no new one follows.
    hilfetip_.reset();
    if (seite < 0 || seite > 4)
        return;
    QTabBar* reiter = VideoSoftIndexTab1->tabBar();
    hilfetip_ = std::make_unique<comdlg::clsTooltip>();
    hilfetip_->DisplayTooltip(reiter, Seitenhilfe(seite), u8("Hinweis:"), 1);
    if (comdlg::Tipfenster* tip = hilfetip_->Tip())
        tip->Zeigen(reiter->mapToGlobal(reiter->tabRect(seite).bottomLeft()));
    QCoreApplication::processEvents();
}

// ----- keys, focus and fonts ------------------------------------------------------------------

int BuchungsPrüfung::gridSeite(QObject* objekt) const
{
    // Events often arrive at inner parts of a grid, such as its viewport or header, so the parents
    // are searched upwards until a grid or this window is reached. -1 means the object lies in no
    // grid.
    for (QObject* o = objekt; o && o != this; o = o->parent())
        for (int p = 0; p <= 4; ++p)
            if (o == TDBGrid1[size_t(p)])
                return p;
    return -1;
}

bool BuchungsPrüfung::eventFilter(QObject* objekt, QEvent* ereignis)
{
    switch (ereignis->type()) {
    case QEvent::KeyPress:
        if (tasteGedrückt(objekt, static_cast<QKeyEvent*>(ereignis)))
            return true;
        break;
    case QEvent::KeyRelease:
        if (tasteLosgelassen(objekt, static_cast<QKeyEvent*>(ereignis)))
            return true;
        break;
    case QEvent::ShortcutOverride: {
        // Keys the window handles itself are not taken by a control's short cut.
        const int k = static_cast<QKeyEvent*>(ereignis)->key();
        if (k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter) {
            // An accepted ShortcutOverride makes Qt deliver the key as an ordinary KeyPress
            // instead of a short cut; that press then comes back through this filter to
            // tasteGedrückt.
            ereignis->accept();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        // gridSeite also matches the inner parts of a grid, so the comparison limits this to the
        // grid itself. The resize case below does the same.
        if (gridSeite(objekt) >= 0 && objekt == TDBGrid1[size_t(gridSeite(objekt))])
            Statustext(u8("Diese Daten sind ermittelt worden"));
        break;
    case QEvent::MouseMove:
        // tabAt gives -1 beside the tabs, which removes the tip just as leaving the tab bar does.
        if (VideoSoftIndexTab1 && objekt == VideoSoftIndexTab1->tabBar())
            VideoSoftIndexTab1_MouseMove(VideoSoftIndexTab1->tabBar()->tabAt(static_cast<QMouseEvent*>(ereignis)->position().toPoint()));
        break;
    case QEvent::Leave:
        if (VideoSoftIndexTab1 && objekt == VideoSoftIndexTab1->tabBar())
            VideoSoftIndexTab1_MouseMove(-1);
        break;
    case QEvent::Resize:
    // Show is handled like Resize because a page may come into view without its grid changing size
    // at that moment.
    case QEvent::Show: {
        const int p = gridSeite(objekt);
        if (p >= 0 && objekt == TDBGrid1[size_t(p)])
            spaltenbreitenSetzen(p);
        else if (objekt == VSElastic1[0] && Optionen().VariableFontGröße)
            schriftenAnpassen();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(objekt, ereignis);
}

bool BuchungsPrüfung::tasteGedrückt(QObject*, QKeyEvent* taste)
{
    switch (taste->key()) {
    case Qt::Key_F1:
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, 170);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        TabSenden();
        return true;
    case Qt::Key_Escape:
        // While Esc is held down its repeats are swallowed. Otherwise the press that stopped a
        // check would be followed by a repeat that closes the window.
        if (taste->isAutoRepeat())
            return true;
        if (rechner_.Läuft()) {
            rechner_.PrüfungAbbrechen();
            // Tells tasteLosgelassen that the coming release belongs to this stop and must not
            // close the window.
            escHatGestoppt_ = true;
        } else {
            escHatGestoppt_ = false;
            Schließen();
        }
        return true;
    default:
        return false;
    }
}

bool BuchungsPrüfung::tasteLosgelassen(QObject* objekt, QKeyEvent* taste)
{
    if (taste->isAutoRepeat())
        return false;
    const int k = taste->key();
    if (k == Qt::Key_Escape) {
        // The release of the Esc that stopped a check leaves the window open.
        if (escHatGestoppt_) {
            escHatGestoppt_ = false;
            return true;
        }
        // A release of Esc that did not follow a stop closes the window only from within a grid;
        // elsewhere it is passed on to the control.
        if (gridSeite(objekt) >= 0) {
            Schließen();
            return true;
        }
        return false;
    }
    if (k == Qt::Key_F2) {
        // The control with the focus could be deleted while the opener runs; the QPointer is then
        // null and no focus is set.
        QPointer<QWidget> aktiv = QApplication::focusWidget();
        if (rechneröffner())
            rechneröffner()(this);
        if (aktiv)
            aktiv->setFocus();
        QCoreApplication::processEvents();
        return true;
    }
    if (k == Qt::Key_F11) {
        NaechstesFensterAktivieren(this);
        return true;
    }
    // Ctrl must still be down when R is released. The page is computed anew even if it is marked
    // as computed; during a run this does nothing.
    if (k == Qt::Key_R && (taste->modifiers() & Qt::ControlModifier)) {
        PrüfungBerechnen();
        return true;
    }
    return false;
}

void BuchungsPrüfung::schriftenAnpassen()
{
    QFont f = VSElastic1[0]->font();
    if (Optionen().VariableFontGröße) {
        // The fonts grow and shrink with the panel's height.
        const double höhe = std::max(1, VSElastic1[0]->height());
        // The first call fixes the reference height and size. Later sizes are derived from these
        // and not from the current font, so repeated resizing adds no drift. A font given in
        // pixels has no point size and counts as 9.
        if (panelhöhe_ <= 0) {
            panelhöhe_ = höhe;
            schriftgröße_ = f.pointSizeF() > 0 ? f.pointSizeF() : 9;
        }
        // Example: 9 points at a reference height of 500 become 13.5 at 750; at 1500 the result of
        // 27 is cut to 24.
        f.setPointSizeF(std::clamp(schriftgröße_ * höhe / panelhöhe_, 6.0, 24.0));
        VSElastic1[0]->setFont(f);
    }
    for (int i = 1; i <= 5; ++i) {
        TDBGrid1[size_t(i - 1)]->setFont(f);
        TDBGrid1[size_t(i - 1)]->horizontalHeader()->setFont(f);
        if (i >= 2) {
            // The info texts take over family and size only, so other attributes such as bold
            // stay, whereas the grids and their headers get the whole font.
            QFont t = Infotext[size_t(i - 2)]->font();
            t.setFamily(f.family());
            t.setPointSizeF(f.pointSizeF());
            Infotext[size_t(i - 2)]->setFont(t);
        }
    }
}
