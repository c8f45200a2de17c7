/*
 * Builds and runs a window that shows a record list beside the fields of the current record and
 * switches between browsing and input. The constructor creates the controls, Daten fixes the kind,
 * Laden shapes the window for it at the first showing, and aktivieren fills the display. While
 * browsing, list, navigator and Data1 share one recordset, so a move in one is passed on to the
 * others. Tool clicks go through ActiveBar21_ToolClick, and EingabemodusSetzen changes the mode
 * flags and the locks together. Closing asks first, then entladen stores the settings.
 */
#include "masterdata/fenster/StammMaske.h"
#include "platform/ui/fenster/Bilder.h"

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBDropDown.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Popup.h"
#include "ui/Datensteuerung.h"
#include "ui/Fensterhilfen.h"
#include "ui/GridAllgemein.h"
#include "ui/GridSpaltenEinrichten.h"
#include "ui/SuchlisteF5.h"
#include "ui/clsGrid.h"
#include "ui/clsMenuBar.h"
#include "ui/clsTDBCombo.h"
#include "ui/clsTDBDropDown.h"
#include "ui/Fensterregister.h"
#include "ui/datsuche.h"

namespace {
// Calls `bei` whenever the watched widget changes its size.
class Größenwächter : public QObject {
public:
    // The watched widget is also the parent, so Qt deletes the watcher together with it and nobody
    // has to keep the pointer.
    Größenwächter(QWidget* w, std::function<void()> bei) : QObject(w), bei_(std::move(bei)) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == parent() && e->type() == QEvent::Resize)
            bei_();
        // False passes the event on: the watcher only listens, and the widget still handles its
        // own resize.
        return false;
    }

private:
    std::function<void()> bei_;
};
} // namespace

namespace {

// First argument of each IniLesen and IniSchreiben here. Reading and writing must use the same
// text, or stored settings are not found again.
const QString iniAnwendung = QStringLiteral("QZ-Buch für Windows");
QString S(const char16_t* t) { return QString::fromUtf16(t); }

}  // namespace

// Returns a reference to the stored function, so assigning to the result replaces the count for
// later calls. The default starts at 1 and adds the masks found below each top-level widget: a
// main window holding two masks gives 3.
std::function<int()>& StammMaske::GeladeneFormen()
{
    static std::function<int()> zählen = [] {
        // The main window and the work windows of its frame.
        int n = 1;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += int(w->findChildren<StammMaske*>().size());
        return n;
    };
    return zählen;
}

// Empty until somebody assigns a handler. ActiveBar21_ToolClick consults it only after checking
// that the tool is enabled and visible, so an installed handler does not see refused clicks.
StammMaske::Befehl& StammMaske::Befehlshandler()
{
    static Befehl befehl;
    return befehl;
}

// Only the controls exist after this. Art is still null, so Daten has to come before Laden, which
// otherwise returns without doing anything.
StammMaske::StammMaske(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StammMaske"));
    aufbauen();
}

// Qt deletes the child widgets in the base class destructor, when the members of this class are
// already gone. The slots connected here use those members, so the connections to this window are
// cut first.
StammMaske::~StammMaske()
{
    // The controls go after this part of the window: a field that loses the focus while they
    // close reports to nobody.
    for (QObject* o : findChildren<QObject*>())
        o->disconnect(this);
}

void StammMaske::aufbauen()
{
    auto* außen = new QVBoxLayout(this);
    außen->setContentsMargins(0, 0, 0, 0);
    ActiveBar21 = new QMainWindow(this);
    // A QMainWindow is a top-level window by default. Resetting the flags makes it an ordinary
    // child that the layout can hold, which gives the mask a tool-bar area of its own.
    ActiveBar21->setWindowFlags(Qt::Widget);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    außen->addWidget(ActiveBar21);

    C1Elastic1 = new QSplitter(Qt::Horizontal, ActiveBar21);
    C1Elastic1->setObjectName(QStringLiteral("C1Elastic1"));
    C1Elastic1->setChildrenCollapsible(true);
    TDBGrid1 = new TDBGrid(C1Elastic1);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    ElasticOne1_0 = new QWidget(C1Elastic1);
    ElasticOne1_0->setObjectName(QStringLiteral("ElasticOne1(0)"));
    ElasticOne1[0] = ElasticOne1_0;
    auto* rechts = new QVBoxLayout(ElasticOne1_0);
    rechts->setContentsMargins(4, 0, 0, 0);
    TabOne1 = new SSTab(ElasticOne1_0);
    TabOne1->setObjectName(QStringLiteral("TabOne1"));
    rechts->addWidget(TabOne1, 1);
    SSDBData1 = new SSDBData(ElasticOne1_0);
    SSDBData1->setObjectName(QStringLiteral("SSDBData1"));
    rechts->addWidget(SSDBData1);
    // Both widgets already have the splitter as parent. Adding them again fixes their order, list
    // at index 0 and pages at index 1, on which setSizes and sizes().value(0) rely.
    C1Elastic1->addWidget(TDBGrid1);
    C1Elastic1->addWidget(ElasticOne1_0);
    C1Elastic1->setStretchFactor(1, 1);
    ActiveBar21->setCentralWidget(C1Elastic1);

    Band = new QToolBar(ActiveBar21);
    Band->setMovable(false);
    ActiveBar21->addToolBar(Qt::TopToolBarArea, Band);

    // Has to run before the connections below, because they use Command1 and TDBNumber1 without a
    // null check.
    seitenAufbauen();
    if (auto* box = findChild<QGroupBox*>(QStringLiteral("RahmenEingabehilfe"))) {
        // Renamed so that Steuerelement finds the box under the same name pattern as the other
        // panels; 24 is the last index of the ElasticOne1 array.
        box->setObjectName(QStringLiteral("ElasticOne1(24)"));
        ElasticOne1[24] = box;
    }
    Data1 = new Datensteuerung(this, this);

    // Navigator clicks move the shared recordset, then list, fields and navigator text follow.
    // During an input or with no rows a click does nothing, so the record being edited stays
    // current.
    connect(SSDBData1, &SSDBData::Clicked, this, [this](int teil) {
        const dao::RecordsetPtr rs = Data1->Recordset();
        if (Eingabemodus || !rs || rs->RecordCount() == 0)
            return;
        try {
            switch (teil) {
            case 3: rs->MoveFirst(); break;
            case 4: rs->MoveLast(); break;
            case 7: rs->MovePrevious(); if (rs->Bof()) rs->MoveFirst(); break;
            case 8: rs->MoveNext(); if (rs->Eof()) rs->MoveLast(); break;
            // Steps past an end are pulled back to the outermost row: ten back from the fourth row
            // runs into Bof, and MoveFirst then makes the first row current. The single steps
            // above work the same way.
            case 5: rs->Move(-10); if (rs->Bof()) rs->MoveFirst(); break;
            case 6: rs->Move(10); if (rs->Eof()) rs->MoveLast(); break;
            default: return;
            }
        } catch (const dao::Fehler&) {
            // A failed move leaves the display untouched instead of refreshing it from an
            // uncertain position.
            return;
        }
        TDBGrid1->PositionAusDatenQuelle();
        Data1->UpdateControls();
        SSDBData1->SetDisplayText(NavigatorText());
    });
    // The opposite direction to the navigator: the row chosen in the list sets the recordset by
    // its bookmark. An empty bookmark means there is no row to go to, and in input mode the record
    // must not change under the fields.
    connect(TDBGrid1, &TDBGrid::RowColChange, this, [this] {
        const dao::RecordsetPtr rs = Data1->Recordset();
        if (Eingabemodus || !rs || TDBGrid1->Bookmark().isEmpty())
            return;
        try {
            rs->SetBookmark(TDBGrid1->Bookmark());
        } catch (const dao::Fehler&) {
            return;
        }
        Data1->UpdateControls();
        SSDBData1->SetDisplayText(NavigatorText());
    });
    connect(TDBGrid1, &TDBGrid::DblClick, this, [this] {
        // A double click in the filter bar belongs to the filter and must not start an edit.
        // Elsewhere it takes the same path as the tool, including its enabled check.
        if (!TDBGrid1->FilterZelleInBearbeitung() && !TDBGrid1->FilterBarHatFokus())
            ActiveBar21_ToolClick(S(u"Ändern"));
    });
    connect(TDBGrid1, &TDBGrid::GotFocus, this, [] { Statustext(GridStandardHilfe); });
    connect(SSDBData1, &SSDBData::MouseMove, this, [this](int, int, double x, double y) {
        DatensteuerungTooltip(*SSDBData1, x, y, int32_t(Data1->RecordCount()));
    });
    // Detail grids follow each change of the record. The account's year values are read only while
    // browsing, since reading them during an input would replace what was typed.
    connect(Data1, &Datensteuerung::Reposition, this, [this] {
        detailgridsLaden();
        if (StammArt == StammArtCode::Konten && !Eingabemodus)
            KontenJahreswerteAnzeigen(false);
    });
    feldhilfenVerbinden();
    jahreswerteVerbinden();
    detailgridsVerbinden();
    connect(Command1[5], &QPushButton::clicked, this, [this] { dauerbuchungenErzeugen(); });
    connect(Command1[8], &QPushButton::clicked, this, [this] { gwgImJournalSuchen(); });
    connect(Command1[6], &QPushButton::clicked, this, [this] { afaKnopf(false); });
    connect(Command1[7], &QPushButton::clicked, this, [this] { afaKnopf(true); });
    // A typed acquisition value is shown again on the plan's page (whose field is the one that
    // counts while that page is shown), and the plan's residuals follow it.
    connect(TDBNumber1[18], &QLineEdit::editingFinished, this, [this] {
        // Only a fixed asset in input mode whose typed value is accepted gets any further;
        // otherwise the plan's field keeps its value.
        if (StammArt != StammArtCode::Anlagen || !Eingabemodus || !TDBNumber1[18]->Übernehmen(false))
            return;
        Data1->WertSetzen(TDBNumber1[25], TDBNumber1[18]->Value());
        afaRestwerteFolgen();
    });
    connect(TabOne1, &QTabWidget::currentChanged, this, [this](int) {
        if (QWidget* s = TabOne1->currentWidget())
            s->update();
        // A cell refused as its page was turned away is taken again on its page, which comes back:
        // the user gets its message and keeps what was typed.
        if (Eingabemodus)
            QMetaObject::invokeMethod(this, [this] {
                // The call is queued, so the input may have ended between the page change and this
                // point; the mode is therefore tested a second time.
                if (Eingabemodus)
                    gitterzellenNehmen(true);
            }, Qt::QueuedConnection);
    });
}

QWidget* StammMaske::Steuerelement(const QString& name) const
{
    // findChild searches descendants only, so the window's own name needs a separate test.
    if (name == objectName())
        return const_cast<StammMaske*>(this);
    return findChild<QWidget*>(name);
}

void StammMaske::Daten(int16_t stammArt)
{
    const Stammart* a = StammartSuchen(stammArt);
    StammArt = stammArt;
    // An unknown kind leaves Art null. Laden and StammListeLaden test for that and return, so such
    // a window stays without a list.
    Art = a;
    if (!a)
        return;
    Liste = StammlistenzustandAnfang(*a);
    setWindowTitle(a->Fenstertitel);
}

QString StammMaske::NavigatorText() const
{
    // The order of the tests matters: a new record is named as such even when the list is empty,
    // and the recordset is touched only once a current row is certain. A missing display field
    // gives an empty text.
    if (Neueingabe && Eingabemodus)
        return NeueingabeText();
    if (!Data1->HatAktuelleZeile())
        return KeineDatenText();
    if (!Art)
        return {};
    dao::Field* f = Data1->Recordset()->FindField(Art->Anzeigefeld);
    return f ? f->Value().toString() : QString();
}

QAction* StammMaske::Werkzeug(const QString& name) const
{
    // The menu bar is created late in Laden; until then the result is nullptr, so callers have to
    // test it.
    return Menüleiste ? Menüleiste->Werkzeug(name) : nullptr;
}

// ----- load -----------------------------------------------------------------------------------

void StammMaske::Laden()
{
    if (geladen_ || !Art)
        return;
    // Set before the work starts, so that a show event arriving while loading is still under way
    // does not begin a second load.
    geladen_ = true;
    SanduhrWährend sanduhr;
    const Programmoptionen& o = Optionen();
    Jahreswerte.ReDim(0, 13, 0, 2);
    for (int s = 0; s <= 2; ++s)
        Jahreswerte.SetDefaultColumnType(s, Arraytyp::Currency);
    WerteJahr = OffenerMandant().AktuellesBuchungsjahr;
    QFont schrift = font();
    if (!Programm().Programmschrift.Name.isEmpty())
        schrift.setFamily(Programm().Programmschrift.Name);
    C1Elastic1->setFont(schrift);
    setWindowTitle(Art->Fenstertitel);
    setWindowIcon(Bild(Programm().Grafikverzeichnis, Art->Symbolname, 32));
    Speicherfeld = IniLesen(iniAnwendung, Art->INISektion, QStringLiteral("Speicherfeld"), QString());

    // The kind's own pages and fields, then the other kinds' bindings cleared.
    for (const QString& name : FremdeFeldgruppen(StammArt))
        if (QWidget* w = Steuerelement(name))
            Datensteuerung::SetDataField(w, QString());
    artVorbereiten();
    dropDownsEinrichten();
    tabsEntfernen();
    for (auto [tab, seite] : Art->Seiten)
        if (QWidget* w = ElasticOne1[size_t(seite)])
            tabReihenfolge(w);

    // The record list: its layout, the rows, the default columns when no layout exists.
    QString sortFeld = Liste.SortFeld, sortRichtung = Liste.SortRichtung;
    bool keinLayout = true;
    GridLayoutLaden(*TDBGrid1, Art->Listenlayout, sortFeld, sortRichtung, keinLayout);
    // The rows are opened here because the text field settings, the default columns and the sorter
    // below all take the recordset from Data1. GridNeuSort is still null at this call, which
    // StammListeLaden allows for.
    StammListeLaden();
    for (TDBText* t : TDBText1)
        if (t && !t->DataField.isEmpty() && Data1->Recordset())
            TextfeldEinstellen(Data1->Recordset(), *t);
    if (keinLayout)
        GridSpaltenEinrichten(StammArt, Data1->Recordset(), *TDBGrid1, Liste.SortFeld, Liste.SortRichtung, false, false);
    TDBGrid1->AlternatingRowStyle = !o.TabellenOhneZebramuster;
    TDBGrid1->SetMarqueeStyle(3);
    GridMinuswerteRot(*TDBGrid1, Data1->Recordset());
    GridNeuSort = new clsGrid(this);
    GridNeuSort->theGrid(Data1->Recordset(), Liste.SortFeld, Liste.SortRichtung, Art->Fenstertitel + QStringLiteral("-Liste"),
                         QString(), false, TDBGrid1);
    // A new sort order or filter comes back through this signal, and gridNeuSortieren reopens the
    // list with it.
    connect(GridNeuSort, &clsGrid::GridNeuSortieren, this, [this] { gridNeuSortieren(); });
    for (TDBGrid* g : TDBGrid2)
        g->Appearance = o.Tabellen3dAnzeige ? 1 : 3;

    // The list's width and whether it is shown.
    bool ok = false;
    SuchlisteAnzeige = int16_t(IniLesen(iniAnwendung, Art->INISektion, QStringLiteral("SuchlisteAnzeige"), QStringLiteral("0")).toInt(&ok));
    // An entry that is not a number counts as 0, which shows the list.
    if (!ok)
        SuchlisteAnzeige = 0;
    SuchlisteBreite = SuchlisteBreiteLesen(IniLesen(iniAnwendung, Art->INISektion, QStringLiteral("SuchlisteBreite"), QStringLiteral("0")));
    // Overrides the stored setting: values above 1 make SuchlisteAnordnen hide the list, so the
    // client record shows its pages only.
    if (StammArt == StammArtCode::Mandant)
        SuchlisteAnzeige = 2;
    SuchlisteAnordnen();
    // The list keeps its share of the width at every resize of the window (a splitter would
    // otherwise hand the whole change to one side).
    new Größenwächter(C1Elastic1, [this] {
        if (!TDBGrid1->isHidden() || SuchlisteAnzeige > 1)
            SuchlisteAnordnen();
    });
    connect(C1Elastic1, &QSplitter::splitterMoved, this, [this](int, int) {
        // Keeps the dragged position as a percentage: 300 of 1000 pixels gives 30. Before the
        // first activation the widths are not final, and with a hidden list the share would become
        // 0, so neither case is recorded.
        if (Aktiviert && SuchlisteAnzeige < 2 && C1Elastic1->width() > 0)
            SuchlisteBreite = float(100.0 * C1Elastic1->sizes().value(0) / C1Elastic1->width());
    });
    if (!o.VariableFontGröße)
        FormularSchriftSetzen(this);

    // The tool bar.
    Menüdatei_ = Menüdatei(*Art);
    Menüleiste = new clsMenuBar(this);
    Menüleiste->theBar(Menüdatei_, Werkzeugtext(*Art), Band);
    // The objectName of an action is its command name, the text that ActiveBar21_ToolClick
    // compares; the caption may change without affecting the command.
    connect(Band, &QToolBar::actionTriggered, this, [this](QAction* a) { ActiveBar21_ToolClick(a->objectName()); });
    if (o.LöschsperreStammdaten)
        if (QAction* a = Werkzeug(S(u"Löschen")))
            a->setVisible(false);
    if (StammArt == StammArtCode::Mandant)
        if (QAction* a = Werkzeug(QStringLiteral("Neu")))
            a->setEnabled(false);

    // Every field bound to the record is locked while the window browses.
    EingabefelderSperren(this, true);
    // Check boxes without a data field are not bound to the record, so they are disabled here
    // separately.
    for (QCheckBox* k : Check1)
        if (k && Datensteuerung::DataField(k).isEmpty())
            k->setEnabled(false);
    // Reaches only the widgets that exist at this moment, which is why it comes after the pages,
    // the list and the tool bar have been set up.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // Comes after the general lock, so that the kind's own rules for single controls have the last
    // word. EingabemodusSetzen keeps the same order.
    for (const Steuerzustand& s : EingabeFreigaben(StammArt, true, false, GeladeneFormen()()).Steuerelemente)
        if (QWidget* w = Steuerelement(s.Name))
            w->setEnabled(s.Aktiv);
    WerkzeugeNachDatenbestand(false);
}

void StammMaske::tabsEntfernen()
{
    // Every tab the kind did not claim goes, from the last to the first.
    std::vector<int> behalten;
    for (auto [tab, seite] : Art->Seiten)
        behalten.push_back(seite);
    // Going backwards keeps the remaining indices valid: with pages 0, 1 and 2 and only page 1
    // claimed, removing index 2 leaves 0 and 1 where they were.
    for (int i = TabOne1->count() - 1; i >= 0; --i) {
        // The page number comes from the property, since a tab's index shifts as soon as an
        // earlier tab is gone.
        const int seite = TabOne1->widget(i)->property("Seite").toInt();
        if (std::find(behalten.begin(), behalten.end(), seite) == behalten.end())
            TabOne1->removeTab(i);
    }
    if (TabOne1->count() > 0)
        TabOne1->setTabIcon(0, Bild(Programm().Grafikverzeichnis, QStringLiteral("Optionen"), 32));
    for (auto [tab, bild] : Art->TabBilder)
        for (int i = 0; i < TabOne1->count(); ++i)
            if (TabOne1->tabText(i) == TabBeschriftungen().value(tab - 1) && i > 0)
                TabOne1->setTabIcon(i, BildAusDatei(Programm().Grafikverzeichnis + bild));
    if (!Art->TabTooltip.isEmpty())
        TabOne1->setToolTip(Art->TabTooltip);
}

void StammMaske::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!geladen_)
        Laden();
    // The first activation refreshes the display and lets the screen catch up: that runs the
    // event loop, which must not happen while Qt is still showing the window's children (a
    // deferred deletion there frees what Qt reads next). It runs once the show has returned.
    if (!Aktiviert && !aktivierungAngefordert_) {
        aktivierungAngefordert_ = true;
        QMetaObject::invokeMethod(this, [this] {
            // Cleared before the visibility test: if the window was hidden in the meantime, the
            // next showing can request the activation again.
            aktivierungAngefordert_ = false;
            if (!Aktiviert && isVisible())
                aktivieren();
        }, Qt::QueuedConnection);
    }
}

bool StammMaske::event(QEvent* e)
{
    // Handles later activations only. The first one belongs to showEvent, and the test of
    // Aktiviert keeps the two from overlapping while the first is still processing events.
    if (e->type() == QEvent::WindowActivate && geladen_ && Aktiviert)
        aktivieren();
    return QWidget::event(e);
}

void StammMaske::aktivieren()
{
    if (!geladen_)
        return;
    if (!Aktiviert) {
        AnzeigeAktualisieren();
        // The focus goes to the list when it is shown, otherwise to the pages, so the keyboard
        // never starts on a hidden grid.
        if (TDBGrid1->isVisibleTo(this))
            TDBGrid1->setFocus();
        else
            TabOne1->setFocus();
        // Set only after the first display is complete, but before SuchlisteAnordnen, which reads
        // it when deciding whether to show the list.
        Aktiviert = true;
        SuchlisteAnordnen();
        return;
    }
    if (SuchlistenInitialisiert && (StammArt == 3 || StammArt == 4 || StammArt == 106 || StammArt == 108)) {
        // The account lookups of these kinds are refreshed on returning to the window. Entries
        // stay null where the kind has no such lookup.
        for (clsTDBCombo* c : Kontensuchlisten)
            if (c)
                c->theComboDataRefresh(Variant(true));
        if (SplittKontenliste && StammArt == 3)
            SplittKontenliste->theComboDataRefresh(Variant(true));
    }
    // During an input the display is left alone, because updating the controls from the record
    // would overwrite typed values.
    if (!Eingabemodus)
        AnzeigeAktualisieren();
}

// ----- the record list --------------------------------------------------------------------------

void StammMaske::StammListeLaden()
{
    if (!Art || !OffenerMandant().MandantDatenbank)
        return;
    Liste.Suche.Text = Suche.suchsql;
    Liste.Suche.Werte = Suche.Suchwerte;
    Liste.Suche.Benutzersql = Suche.Suchunterart == 2;
    // A new recordset can reset the horizontal scroll position, so it is remembered and restored
    // below. Before the first activation there is none worth keeping, and -1 marks that.
    const int linkeSpalte = Aktiviert ? TDBGrid1->LeftCol() : -1;
    const dao::RecordsetPtr rs = StammListeÖffnen(*OffenerMandant().MandantDatenbank, *Art, Liste);
    // Without a recordset the previous list stays in place. Otherwise grid, Data1 and sorter must
    // all receive the same one, since positions pass between them as bookmarks of that recordset.
    if (rs) {
        TDBGrid1->DatenQuelleSetzen(rs);
        Data1->RecordsetSetzen(rs);
        if (GridNeuSort)
            GridNeuSort->theGridRs(QString(), rs);
    }
    if (Aktiviert) {
        if (linkeSpalte >= 0)
            TDBGrid1->SetLeftCol(linkeSpalte);
        WerkzeugeNachDatenbestand(false);
    }
    TDBGrid1->Appearance = Optionen().Tabellen3dAnzeige ? 1 : 3;
}

void StammMaske::gridNeuSortieren()
{
    Liste.ListenFilter.Text = GridNeuSort->FilterSuchText();
    Liste.ListenFilter.Werte = GridNeuSort->FilterWerte();
    Liste.ListenFilter.Benutzersql = false;
    Liste.SortFeld = GridNeuSort->GridSortFeld();
    // Anything other than "DESC" becomes "ASC", so the list's sort direction has just these two
    // values.
    Liste.SortRichtung = GridNeuSort->GridSortRichtung() == QLatin1String("DESC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
    // Without a chosen column the list is sorted by the key field of the kind.
    if (Liste.SortFeld.isEmpty())
        Liste.SortFeld = Art->Schlüsselfeld;
    StammListeLaden();
}

void StammMaske::AnzeigeAktualisieren()
{
    if (!Data1->HatAktuelleZeile()) {
        SSDBData1->SetDisplayText(NavigatorText());
        return;
    }
    TDBGrid1->PositionAusDatenQuelle();
    Data1->UpdateControls();
    SSDBData1->SetDisplayText(NavigatorText());
    // Lets the screen catch up, but also runs other pending events, so a caller must have its
    // state consistent before it calls this method.
    QCoreApplication::processEvents();
}

void StammMaske::SuchlisteAnordnen()
{
    SuchlisteBreite = SuchlisteBreiteBegrenzen(SuchlisteBreite);
    // At least 400 pixels are assumed, so the parts do not shrink to nothing before the window has
    // its size. At 250 pixels and 30 percent this gives 120 and 280, which the splitter scales to
    // the real width.
    const int breite = std::max(C1Elastic1->width(), 400);
    if (SuchlisteAnzeige > 1) {
        TDBGrid1->setVisible(false);
        C1Elastic1->setSizes({0, breite});
        return;
    }
    // The share is a percentage: 30 of 1000 pixels gives 300 for the list and leaves 700 for the
    // pages.
    const int links = int(breite * SuchlisteBreite / 100.0f);
    if (Aktiviert || !TDBGrid1->isVisibleTo(this))
        TDBGrid1->setVisible(true);
    C1Elastic1->setSizes({links, breite - links});
}

// ----- tools ------------------------------------------------------------------------------------

void StammMaske::werkzeugeLesen(std::vector<Werkzeugstand>& band) const
{
    // Takes a copy of the band in its order, separators included with an empty name.
    // werkzeugeSchreiben assigns by position, so entries must be neither removed nor reordered
    // between the two calls.
    band.clear();
    for (QAction* a : Band->actions()) {
        Werkzeugstand w;
        w.Name = a->isSeparator() ? QString() : a->objectName();
        w.Caption = a->text();
        w.Tooltip = a->toolTip();
        w.Sichtbar = a->isVisible();
        // A hidden action reports itself disabled: what the window set is kept beside it.
        const QVariant aktiv = a->property("Aktiv");
        w.Aktiv = aktiv.isValid() ? aktiv.toBool() : a->isEnabled();
        band.push_back(w);
    }
}

void StammMaske::werkzeugeSchreiben(const std::vector<Werkzeugstand>& band)
{
    const QList<QAction*> aktionen = Band->actions();
    // Stops at the shorter of the two lists, so an action added since the reading is left
    // unchanged.
    for (int i = 0; i < aktionen.size() && i < int(band.size()); ++i) {
        QAction* a = aktionen[i];
        const Werkzeugstand& w = band[size_t(i)];
        a->setVisible(w.Sichtbar);
        if (!a->isSeparator()) {
            a->setText(w.Caption);
            a->setToolTip(w.Tooltip);
            a->setEnabled(w.Aktiv);
            // Remembered for werkzeugeLesen: a tool set active while hidden is then read back as
            // active, although Qt reports it disabled.
            a->setProperty("Aktiv", w.Aktiv);
        }
    }
}

void StammMaske::WerkzeugeNachDatenbestand(bool AlleEin)
{
    // Reads the band, lets the free function of the same name decide by the presence of rows, and
    // writes the result back in one go.
    std::vector<Werkzeugstand> band;
    werkzeugeLesen(band);
    hatZeilen_ = Data1->RecordCount() > 0;
    ::WerkzeugeNachDatenbestand(band, hatZeilen_, AlleEin);
    // The client record's "Neu" stays as the edit state sets it.
    if (StammArt == StammArtCode::Mandant && !AlleEin)
        for (Werkzeugstand& w : band)
            if (w.Name == QLatin1String("Neu"))
                w.Aktiv = Eingabemodus;
    werkzeugeSchreiben(band);
    if (!hatZeilen_ && !AlleEin)
        Data1->UpdateControls();
    SSDBData1->SetDisplayText(NavigatorText());
}

void StammMaske::EingabemodusSetzen(bool Blättern, bool NeuerDatensatz)
{
    // Changes the whole window in a fixed order: tools, mode flags, lookups, the general field
    // lock, then the kind's exceptions. Blättern true means browsing; NeuerDatensatz is kept in
    // Neueingabe and also affects the exceptions.
    std::vector<Werkzeugstand> band;
    werkzeugeLesen(band);
    EingabemodusWerkzeuge(band, Blättern, StammArt, ToolZustände);
    werkzeugeSchreiben(band);
    // The mode flags change only after this line, so events handled here still see the old mode
    // together with the new tools.
    QCoreApplication::processEvents();

    Neueingabe = NeuerDatensatz;
    Eingabemodus = !Blättern;
    // The lookups are built at the first input and kept afterwards. They must exist before the
    // fields are unlocked below.
    if (!SuchlistenInitialisiert && !Blättern)
        suchlistenEinrichten();

    EingabefelderSperren(this, Blättern);
    // List and navigator are off during an input, so the user cannot leave the record being edited
    // through them.
    TDBGrid1->setEnabled(Blättern);
    SSDBData1->setEnabled(Blättern);
    SSDBData1->SetDisplayText(NavigatorText());

    const Eingabefreigaben f = EingabeFreigaben(StammArt, Blättern, NeuerDatensatz, GeladeneFormen()());
    for (const Steuerzustand& s : f.Steuerelemente)
        if (QWidget* w = Steuerelement(s.Name))
            w->setEnabled(s.Aktiv);
    for (const Gridrechte& g : f.Grids) {
        auto* grid = qobject_cast<TDBGrid*>(Steuerelement(g.Grid));
        if (!grid)
            continue;
        grid->AllowUpdate = g.Ändern;
        grid->setProperty("AllowAddNew", g.Hinzufügen);
        grid->setProperty("AllowDelete", g.Löschen);
        for (int i = 0; i < grid->SpaltenAnzahl(); ++i) {
            TDBSpalte& s = grid->Columns(i);
            // An empty column list opens each column of the grid, otherwise only the columns
            // named, compared without regard to case. Without the right to enter, none is open. A
            // closed column is both locked and skipped by the focus.
            const bool eingebbar = g.Eingeben && (g.Spalten.isEmpty() || g.Spalten.contains(s.DataField, Qt::CaseInsensitive));
            s.AllowFocus = eingebbar;
            s.Locked = !eingebbar;
        }
        grid->SelBookmarksClear();
        if (grid->ZeilenAnzahl() > 0)
            grid->SetRow(0);
    }
    if (StammArt == StammArtCode::Konten) {
        // The year grid takes month budgets during the input.
        TDBGrid* j = TDBGrid2[0];
        // A row still being edited is discarded before buffering and locks change, so nothing half
        // typed crosses over into the other mode.
        j->CancelUpdate();
        j->Zeilenpuffer = !Blättern;
        j->AllowUpdate = !Blättern;
        // Only column 4, the budget, can be typed in, and only during an input.
        for (int i = 0; i < j->SpaltenAnzahl(); ++i)
            j->Columns(i).Locked = Blättern || i != 4;
        // An input starts on the first month's budget.
        if (!Blättern)
            j->ZumAnfang();
    }
    if (StammArt == StammArtCode::Vorlagen && !Blättern) {
        // A negative value is replaced by 0 first, so that the two calls below work with an actual
        // option.
        if (SSDBOptSet1[4]->Value() < 0)
            SSDBOptSet1[4]->SetValue(0);
        rechenartFelderSchalten();
        freieBuchungKontenfilter();
    }
    if (QWidget* s = TabOne1->currentWidget())
        s->update();
}

void StammMaske::suchlistenEinrichten()
{
    if (StammArt != StammArtCode::Mandant)
        Statustext(QStringLiteral("Suchlisten werden initialisiert..."));
    const Programmoptionen& o = Optionen();
    for (const Kontensuchliste& k : ::Kontensuchlisten(StammArt)) {
        auto* liste = qobject_cast<TDBCombo*>(Steuerelement(k.Steuerelement));
        if (!liste)
            continue;
        // Attaching the lookup can disturb the field's content and its changed mark. Value, text
        // and mark are saved here and restored below, so that building the lookup does not count
        // as an edit by the user.
        const QString wert = Datensteuerung::Wert(liste).toString();
        const QString text = liste->Text();
        const bool geändert = Data1->DataChanged(liste);
        auto* c = new clsTDBCombo(this);
        Kontensuchlisten[size_t(k.Index)] = c;
        c->theCombo(KontensuchlistenSQL(), QStringLiteral("KontoNr"), QStringLiteral("ASC"), k.Layout, 1, QStringLiteral("KontoNr"),
                    QStringLiteral("KontoNrBezeichnung"), k.Hilfstext, QStringLiteral("KontoNrBezeichnung"), k.Vorgabe,
                    o.EingabefelderHervorheben, true, int32_t(0x80000005), 0x0000FFFF, QString(), liste);
        // Times 15 converts pixels to twips at 96 dpi (1440 / 96), so 1000 pixels give 15000. The
        // drop-downs below pass their grid's width in twips directly.
        c->theComboResize(C1Elastic1->font(), C1Elastic1->width() * 15.0);
        Data1->WertSetzen(liste, wert);
        liste->SetText(text);
        liste->setProperty("DatensteuerungText", text);
        Data1->SetDataChanged(liste, geändert);
    }
    // Each drop-down needs both its grid and its list control; if one is missing, it is skipped
    // and its pointer stays null. Any name other than "SplittKontenliste" fills BudgetKontenliste.
    for (const Kontendropdown& d : Kontendropdowns(StammArt)) {
        auto* grid = qobject_cast<TDBGrid*>(Steuerelement(d.Grid));
        auto* liste = qobject_cast<TDBDropDown*>(Steuerelement(d.DropDown));
        if (!grid || !liste)
            continue;
        auto* c = new clsTDBDropDown(this);
        c->theCombo(KontendropdownSQL(), QStringLiteral("KontoNr"), QStringLiteral("ASC"), d.Layout, 1, QStringLiteral("KontoNr"),
                    QString(), grid, liste);
        c->theComboResize(C1Elastic1->font(), grid->WidthTwips());
        (d.Name == QLatin1String("SplittKontenliste") ? SplittKontenliste : BudgetKontenliste) = c;
    }
    SuchlistenInitialisiert = true;
    if (StammArt != StammArtCode::Mandant)
        Statustext(QString());
}

void StammMaske::ActiveBar21_ToolClick(const QString& name)
{
    QAction* a = Werkzeug(name);
    // Callers other than the tool bar, such as the double click in the list, also pass through
    // this test, so a command cannot run while its tool is off.
    if (!a || !a->isEnabled() || !a->isVisible())
        return;
    if (Befehlshandler()) {
        Befehlshandler()(*this, name);
        return;
    }
    if (name == QLatin1String("Neu")) {
        // One tool serves two commands: during an input it saves the record, while browsing it
        // begins a new one.
        if (Eingabemodus)
            befehlSpeichern(false);
        else
            befehlNeu();
    } else if (name == S(u"Ändern")) {
        befehlÄndern();
    } else if (name == S(u"Löschen")) {
        befehlLöschen();
    } else if (name == S(u"Schließen")) {
        if (Eingabemodus) {
            // A cell its grid refuses keeps the input open with its message, as every close does.
            if (gitterzellenNehmen())
                befehlAbbrechen();
        } else if (parentWidget() && parentWidget()->inherits("QMdiSubWindow")) {
            // Inside an MDI area the frame has to close. It passes the close on to the mask, so
            // closeEvent still asks, and a refusal keeps both open.
            parentWidget()->close();
        } else {
            close();
        }
    } else if (name == QLatin1String("Suchen")) {
        datensuche();
    } else {
        weitererBefehl(name);
    }
}

void StammMaske::datensuche()
{
    const dao::RecordsetPtr rs = Data1->Recordset();
    if (!rs)
        return;
    bool ersetzen = false;
    // Copied before the dialog, which edits Suche directly; the comparison below needs the old
    // criteria.
    const Suchangaben vorher = Suche;
    DatensucheAufrufen(Suche, rs, C1Elastic1->font(), ersetzen, this);
    // A cancelled search, or the same criteria again, leave the list as it is.
    if (Suche.suchsql != vorher.suchsql || Suche.Suchwerte != vorher.Suchwerte || Suche.Suchunterart != vorher.Suchunterart) {
        {
            // The inner block ends the hourglass before the tools are updated.
            SanduhrWährend sanduhr;
            Statustext(QStringLiteral("Es wird gesucht..."));
            StammListeLaden();
        }
        WerkzeugeNachDatenbestand(false);
    }
    befehlsabweisung();
}

// ----- closing ----------------------------------------------------------------------------------

void StammMaske::closeEvent(QCloseEvent* e)
{
    // The question is asked only for a window that was loaded and not yet unloaded. A refusal
    // ignores the event before entladen has changed or stored anything.
    if (!entladen_ && geladen_ && !entladenFragen()) {
        e->ignore();
        return;
    }
    entladen();
    QWidget::closeEvent(e);
}

void StammMaske::entladen()
{
    if (entladen_ || !geladen_)
        return;
    // Set at once, so a second close neither asks again nor writes the settings twice.
    entladen_ = true;
    if (Data1->RecordCount() == 0)
        WerkzeugeNachDatenbestand(true);
    // The input mode ends before LayoutSpeichern, so the tool bar is not stored with its input
    // tools.
    if (Eingabemodus)
        EingabemodusSetzen(true, false);
    if (Menüleiste)
        Menüleiste->LayoutSpeichern();
    // Section and key match those read in Laden, so the next window of the same kind starts with
    // these values.
    IniSchreiben(iniAnwendung, Art->INISektion, QStringLiteral("Speicherfeld"), Speicherfeld);
    IniSchreiben(iniAnwendung, Art->INISektion, QStringLiteral("SuchlisteAnzeige"), Variant(int32_t(SuchlisteAnzeige)));
    IniSchreiben(iniAnwendung, Art->INISektion, QStringLiteral("SuchlisteBreite"), SuchlisteBreiteText(SuchlisteBreite));
    if (StammArt == StammArtCode::GWG && OffenerMandant().MandantDatenbank) {
        // An empty number is stored as empty text, which keeps "no limit entered" apart from a
        // typed 0.
        const auto zahl = [](TDBNumber* n) { return n->Value().isNullOrEmpty() ? QString() : QString::number(n->Value().toDouble()); };
        EinstellungSchreiben(QStringLiteral("GWGSucheVon"), zahl(TDBNumber1[34]));
        EinstellungSchreiben(QStringLiteral("GWGSucheBis"), zahl(TDBNumber1[35]));
        EinstellungSchreiben(QStringLiteral("GWGSucheKonten"), TDBText1[29]->text());
    }
    Statustext(QString());
}

// ----- registration -----------------------------------------------------------------------------

void StammMaskeRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("StammMaske"), [](const Fensteraufruf& aufruf) -> QWidget* {
        auto* fenster = new StammMaske();
        // The window deletes itself when it closes, so the receiver of the pointer must not use it
        // after that. Daten follows before the window is handed out, because Laden needs the kind
        // at the first showing.
        fenster->setAttribute(Qt::WA_DeleteOnClose);
        fenster->Daten(int16_t(aufruf.Daten.toInt()));
        return fenster;
    });
}
