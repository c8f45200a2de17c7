// The list window: construction, the layout of its panels, grids and tool bar, its helpers
// (calculator, search list, context menu, row styles) and its entry in the window register.
#include "reports/listen/fenster/StammTabellenIntern.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/Kalender.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Popup.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"
#include "ui/GridAllgemein.h"
#include "ui/GridSpaltenEinrichten.h"
#include "ui/Hauptfensterdienst.h"
#include "ui/Nachschlagen.h"
#include "ui/Rechner.h"
#include "ui/Sortierung.h"
#include "ui/clsGrid.h"
#include "ui/clsMenuBar.h"
#include "ui/datsuche.h"

using listenfenster::t;

// A function-local static, so the list windows share one handler, and it starts empty. It is
// returned by reference so that an installer can read the present handler and put its own in
// front. ActiveBar21_ToolClick asks it after the rights check and before the window's own
// commands; true means the command is done.
StammTabellen::Befehl& StammTabellen::Befehlshandler()
{
    static Befehl befehl;
    return befehl;
}

// Builds the controls without knowing the list type, which arrives later through Daten(). Code
// reached from here must not decide by z_.Listenart; the connected lambdas read it when their
// event comes.
StammTabellen::StammTabellen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StammTabellen"));
    aufbauen();
}

StammTabellen::~StammTabellen() = default;

// Puts an input into a frame of its own with its label above and returns the frame for the caller
// to place. Frame and label are filed under the input's name, e.g. "Combo1(0)". Showing and hiding
// works on the frame, so the label goes with its input. C1Elastic2 must exist before the first
// call.
QWidget* StammTabellen::eingabe(QWidget* steuerung, const QString& name)
{
    steuerung->setObjectName(name);
    auto* rahmen = new QWidget(C1Elastic2);
    rahmen->setObjectName(name + QStringLiteral("Rahmen"));
    auto* l = new QVBoxLayout(rahmen);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    auto* text = new QLabel(rahmen);
    text->setObjectName(name + QStringLiteral("Beschriftung"));
    text->setBuddy(steuerung);
    l->addWidget(text);
    steuerung->setParent(rahmen);
    l->addWidget(steuerung);
    // optionenLesen() looks the frames up by these names without handling a missing one, so an
    // input read there has to pass through here first.
    rahmen_[name] = rahmen;
    beschriftung_[name] = text;
    // The window sees the input's events before the input itself does and can take focus changes
    // and keys from it.
    steuerung->installEventFilter(this);
    return rahmen;
}

// Order matters here: the panel comes before the inputs that eingabe() hangs into it, and the
// signals are connected after the controls they use have been created.
void StammTabellen::aufbauen()
{
    auto* außen = new QVBoxLayout(this);
    außen->setContentsMargins(0, 0, 0, 0);
    ActiveBar21 = new QMainWindow(this);
    // A QMainWindow is a window of its own even when it has a parent. The plain widget flag makes
    // it sit in this window's layout, where it supplies the dockable area for the tool bar.
    ActiveBar21->setWindowFlags(Qt::Widget);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    außen->addWidget(ActiveBar21);
    auto* mitte = new QWidget(ActiveBar21);
    auto* spalte = new QVBoxLayout(mitte);
    spalte->setContentsMargins(2, 2, 2, 2);
    ActiveBar21->setCentralWidget(mitte);
    Band = new QToolBar(ActiveBar21);
    Band->setObjectName(QStringLiteral("mitb"));
    Band->setWindowTitle(QStringLiteral(" Funktionsleiste"));
    Band->setMovable(false);
    ActiveBar21->addToolBar(Qt::TopToolBarArea, Band);

    // The option panel.
    C1Elastic2 = new C1Elastic(mitte);
    C1Elastic2->setObjectName(QStringLiteral("C1Elastic2"));
    C1Elastic2->SetCaption(QStringLiteral("Allgemeine Optionen"));
    // Columns of this raster: 0 the lists, 1 the dates and TDBCombo1, 2 the number inputs and the
    // two buttons, 4 and 5 the option groups, 6 the check boxes, 7 the extended sort. Rows run
    // from 0 to 3, so the tall groups span four rows.
    auto* raster = new QGridLayout();
    raster->setContentsMargins(6, 20, 6, 6);
    raster->setHorizontalSpacing(10);
    raster->setVerticalSpacing(4);
    raster->setContentsMargins(6, 2, 6, 4);
    // The panel's caption above its inputs.
    if (auto* alt = qobject_cast<QBoxLayout*>(C1Elastic2->layout())) {
        alt->setDirection(QBoxLayout::TopToBottom);
        alt->addLayout(raster);
    }
    for (int i = 0; i < 3; ++i) {
        Combo1[size_t(i)] = new QComboBox(C1Elastic2);
        Combo1[size_t(i)]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        raster->addWidget(eingabe(Combo1[size_t(i)], QStringLiteral("Combo1(%1)").arg(i)), i, 0);
    }
    for (int i = 0; i < 2; ++i) {
        VonBisDatum[size_t(i)] = new TDBDate(C1Elastic2);
        // The width comes from a sample date in the control's own font plus 16 pixels, so it
        // follows the font instead of being a fixed number.
        VonBisDatum[size_t(i)]->setMinimumWidth(VonBisDatum[size_t(i)]->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
        raster->addWidget(eingabe(VonBisDatum[size_t(i)], QStringLiteral("VonBisDatum(%1)").arg(i)), i, 1);
    }
    TDBCombo1 = new QComboBox(C1Elastic2);
    raster->addWidget(eingabe(TDBCombo1, QStringLiteral("TDBCombo1")), 2, 1);
    NrVonBis = new TDBText(C1Elastic2);
    raster->addWidget(eingabe(NrVonBis, QStringLiteral("NrVonBis")), 0, 2);
    NrSuchvorlage = new QComboBox(C1Elastic2);
    NrSuchvorlage->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    NrSuchvorlage->setMinimumContentsLength(24);
    raster->addWidget(eingabe(NrSuchvorlage, QStringLiteral("NrSuchvorlage")), 1, 2);
    Sonderzahlung = new TDBNumber(C1Elastic2);
    raster->addWidget(eingabe(Sonderzahlung, QStringLiteral("Sonderzahlung")), 2, 2);
    StartbelegNr = new TDBText(C1Elastic2);
    // In the place of the second list, which the lists with a start number do not show.
    raster->addWidget(eingabe(StartbelegNr, QStringLiteral("StartbelegNr")), 1, 0);
    Command1 = new QPushButton(C1Elastic2);
    Command1->setObjectName(QStringLiteral("Command1"));
    // A click leaves the focus where it is, so the input being edited gets no focus-out before the
    // command runs.
    Command1->setFocusPolicy(Qt::NoFocus);
    Command2 = new QPushButton(C1Elastic2);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setFocusPolicy(Qt::NoFocus);
    auto* knöpfe = new QHBoxLayout();
    knöpfe->addWidget(Command1);
    knöpfe->addWidget(Command2);
    raster->addLayout(knöpfe, 3, 2);
    for (int i = 0; i < 2; ++i) {
        SSDBOptSet1[size_t(i)] = new Optionsgruppe(C1Elastic2);
        SSDBOptSet1[size_t(i)]->setObjectName(QStringLiteral("SSDBOptSet1(%1)").arg(i));
        // The option groups do not pass through eingabe(), so they need the event filter here.
        // They also have no entry in rahmen_.
        SSDBOptSet1[size_t(i)]->installEventFilter(this);
        raster->addWidget(SSDBOptSet1[size_t(i)], 0, 4 + i, 4, 1, Qt::AlignTop);
    }
    auto* kästchen = new QVBoxLayout();
    kästchen->setSpacing(2);
    for (int i = 0; i < 4; ++i) {
        Check1[size_t(i)] = new QCheckBox(C1Elastic2);
        Check1[size_t(i)]->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        kästchen->addWidget(Check1[size_t(i)]);
    }
    SelektivDruck = new QCheckBox(C1Elastic2);
    SelektivDruck->setObjectName(QStringLiteral("SelektivDruck"));
    kästchen->addWidget(SelektivDruck);
    kästchen->addStretch(1);
    raster->addLayout(kästchen, 0, 6, 4, 1);
    SortErweiterung = new QLabel(C1Elastic2);
    SortErweiterung->setObjectName(QStringLiteral("SortErweiterung"));
    SortErweiterung->setFrameShape(QFrame::StyledPanel);
    SortErweiterung->setWordWrap(false);
    raster->addWidget(SortErweiterung, 0, 7, 4, 1, Qt::AlignTop);
    // The last column takes the spare width; the inputs to its left keep their natural size when
    // the window grows.
    raster->setColumnStretch(7, 1);
    SortErweiterung->setWordWrap(true);
    SortErweiterung->setMinimumWidth(220);
    SortErweiterung->installEventFilter(this);
    // The panel keeps the height its contents ask for; the grids, added with a stretch below, take
    // the rest.
    C1Elastic2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    spalte->addWidget(C1Elastic2);

    // The summary frames of the main closing overview.
    auto* summen = new QWidget(mitte);
    summen->setObjectName(QStringLiteral("Summenfelder"));
    auto* summenZeile = new QHBoxLayout(summen);
    summenZeile->setContentsMargins(0, 0, 0, 0);
    // The frames are numbered from 1, so the first title is a filler and VSElastic1[0] stays null.
    const char* titel[] = {"", "Erfolgsrechnung", "Erlös", "Aufwand", "Passiva", "Vermögensrechnung", "Aktiva"};
    for (int i = 1; i <= 6; ++i) {
        VSElastic1[size_t(i)] = new QGroupBox(t(titel[i]), summen);
        VSElastic1[size_t(i)]->setObjectName(QStringLiteral("VSElastic1(%1)").arg(i));
    }
    // Fills an outer frame with two inner ones, left and right, and gives each of these three
    // consecutive sum labels. Adding an inner frame to the outer layout also moves it there from
    // its first parent.
    auto rahmenMit = [&](int außenNr, int links, int rechts, int ersterLinks, int ersterRechts) {
        auto* l = new QHBoxLayout(VSElastic1[size_t(außenNr)]);
        for (auto [nr, erster] : {std::pair{links, ersterLinks}, std::pair{rechts, ersterRechts}}) {
            auto* innen = new QVBoxLayout(VSElastic1[size_t(nr)]);
            for (int k = erster; k < erster + 3; ++k) {
                C1Summen[size_t(k)] = new QLabel(VSElastic1[size_t(nr)]);
                C1Summen[size_t(k)]->setObjectName(QStringLiteral("C1Summen(%1)").arg(k));
                C1Summen[size_t(k)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                innen->addWidget(C1Summen[size_t(k)]);
            }
            l->addWidget(VSElastic1[size_t(nr)]);
        }
        summenZeile->addWidget(VSElastic1[size_t(außenNr)]);
    };
    // Frame 5 receives frame 6 with sums 0 to 2 and frame 4 with sums 3 to 5; the next call puts
    // sums 6 to 8 into frame 3 and 9 to 11 into frame 2. With number 12 below, the 13 labels exist
    // that ergebnisAnwenden() writes without a null check.
    rahmenMit(5, 6, 4, 0, 3);
    rahmenMit(1, 3, 2, 6, 9);
    C1Summen[12] = new QLabel(summen);
    C1Summen[12]->setObjectName(QStringLiteral("C1Summen(12)"));
    C1Summen[12]->setAlignment(Qt::AlignCenter);
    // Without this the label would not paint its background, and the result colour that
    // ergebnisAnwenden() puts into the palette would not show.
    C1Summen[12]->setAutoFillBackground(true);
    C1Summen[12]->setFrameShape(QFrame::Box);
    C1Summen[12]->setMinimumWidth(160);
    summenZeile->addWidget(C1Summen[12], 0, Qt::AlignVCenter);
    summenZeile->addStretch(1);
    summen->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    summen->hide();
    spalte->addWidget(summen);

    // The grids.
    C1Elastic1 = new C1Elastic(mitte);
    C1Elastic1->setObjectName(QStringLiteral("C1Elastic1"));
    auto* gitter = new QVBoxLayout();
    gitter->setContentsMargins(0, 0, 0, 0);
    if (auto* alt = qobject_cast<QBoxLayout*>(C1Elastic1->layout())) {
        alt->setDirection(QBoxLayout::TopToBottom);
        if (QWidget* titel = C1Elastic1->findChild<QWidget*>(QStringLiteral("Caption")))
            titel->hide();
        alt->addLayout(gitter, 1);
    }
    TDBGrid1 = new TDBGrid(C1Elastic1);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    gitter->addWidget(TDBGrid1, 1);
    SSDBData1 = new SSDBData(C1Elastic1);
    SSDBData1->setObjectName(QStringLiteral("SSDBData1"));
    gitter->addWidget(SSDBData1);
    TDBGrid2 = new TDBGrid(C1Elastic1);
    TDBGrid2->setObjectName(QStringLiteral("TDBGrid2"));
    // Both grids stand in the same layout. Several commands tell by TDBGrid1->isVisible() which
    // one the user is working in.
    TDBGrid2->hide();
    gitter->addWidget(TDBGrid2, 1);
    spalte->addWidget(C1Elastic1, 1);
    resize(1000, 640);

    // Events of the option controls.
    for (int i = 0; i < 3; ++i)
        connect(Combo1[size_t(i)], qOverload<int>(&QComboBox::currentIndexChanged), this, [this, i] {
            // Combo1(0) selects the period and has a handler of its own; the other two are
            // reported by name. currentIndexChanged also fires when the program changes the index,
            // not just on a choice by the user.
            if (i == 0)
                zeitraumGewählt();
            else
                wertGeändert(QStringLiteral("Combo1(%1)").arg(i));
        });
    // clicked comes from the user's click and not from setChecked(), so setting the boxes from
    // code starts no refresh.
    for (int i = 0; i < 4; ++i)
        connect(Check1[size_t(i)], &QCheckBox::clicked, this, [this, i] { wertGeändert(QStringLiteral("Check1(%1)").arg(i)); });
    for (int i = 0; i < 2; ++i)
        connect(SSDBOptSet1[size_t(i)], &Optionsgruppe::Click, this, [this, i] { optionsgruppeGeändert(i); });
    // activated is sent for a choice by the user, even of the same entry, and not when code fills
    // the list or sets its index.
    connect(NrSuchvorlage, qOverload<int>(&QComboBox::activated), this, [this] { wertGeändert(QStringLiteral("NrSuchvorlage")); });
    connect(TDBCombo1, qOverload<int>(&QComboBox::activated), this, [this] { wertGeändert(QStringLiteral("TDBCombo1")); });
    // textEdited is sent while the user types and not when the program sets the text.
    connect(Sonderzahlung, &QLineEdit::textEdited, this, [this] { Sonderzahlung_Change(); });
    connect(Sonderzahlung, &TDBNumber::InvalidRange, this, [this] { EingabeBereichMelden(*Sonderzahlung); });
    connect(Command1, &QPushButton::clicked, this, [this] { ActiveBar21_ToolClick(QStringLiteral("Command1")); });
    connect(Command2, &QPushButton::clicked, this, [this] { ActiveBar21_ToolClick(QStringLiteral("Command2")); });
    // A tool is identified by its object name, not by its visible text, so that name has to equal
    // the command name.
    connect(Band, &QToolBar::actionTriggered, this, [this](QAction* a) { ActiveBar21_ToolClick(a->objectName()); });
    connect(TDBGrid1, &TDBGrid::GotFocus, this, [this] { Statustext(z_.Hilfetext); });
    connect(TDBGrid2, &TDBGrid::GotFocus, this, [] { Statustext(QStringLiteral("Diese Daten sind ermittelt worden")); });
    connect(TDBGrid1, &TDBGrid::DblClick, this, [this] { TDBGrid1_DblClick(); });
    connect(TDBGrid2, &TDBGrid::DblClick, this, [this] {
        // In these four computed lists a double click opens the account sheet. The call still
        // passes the checks of ActiveBar21_ToolClick, so nothing happens while the tool is
        // disabled, for instance in the BWA list with Check1(2) set.
        const int16_t a = z_.Listenart;
        if (a == Listenarten::GuV || a == Listenarten::BWA || a == Listenarten::Budget || a == Listenarten::UStVA)
            ActiveBar21_ToolClick(QStringLiteral("Kontoblatt"));
    });
    connect(SelektivDruck, &QCheckBox::clicked, this, [this](bool an) {
        // Switching the selective print either way drops the earlier marks and starts again from
        // the current row. An empty bookmark means there is no current row, and then nothing is
        // marked.
        TDBGrid1->MultiSelect = an ? 1 : 0;
        TDBGrid1->SelectedBackColor = an ? QColor(0, 128, 128) : QColor();
        TDBGrid1->SelBookmarksClear();
        if (!TDBGrid1->Bookmark().isEmpty())
            TDBGrid1->SelBookmarksAdd(TDBGrid1->Bookmark());
    });
    TDBGrid2->FetchRowStyle = [this](long, const QByteArray& bookmark, TDBZeilenstil& stil) { zeilenstil(bookmark, stil); };

    // Keys of the whole window, before its controls: calculator, F5 list, next window, context menu.
    const struct {
        const char* name;
        QKeySequence taste;
        void (StammTabellen::*aktion)();
    } tasten[] = {{"TasteRechner", QKeySequence(Qt::Key_F2), &StammTabellen::rechnerZeigen},
                  {"TasteSuchliste", QKeySequence(Qt::Key_F5), &StammTabellen::suchlisteZeigen},
                  {"TasteNaechstesFenster", QKeySequence(Qt::Key_F11), &StammTabellen::nächstesFenster},
                  {"TasteKontextmenue", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K), &StammTabellen::KontextmenüZeigen}};
    for (const auto& k : tasten) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(k.name));
        a->setShortcut(k.taste);
        // The keys work while the focus is in this window or one of its children, so several open
        // list windows do not compete for the same shortcut.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, k.aktion);
        addAction(a);
    }
    // Enter and Tab in the grids and check boxes move the focus (eventFilter).
    for (QWidget* w : std::initializer_list<QWidget*>{TDBGrid1, TDBGrid2, SelektivDruck, Check1[0], Check1[1], Check1[2], Check1[3]})
        w->installEventFilter(this);
    // The right mouse button over the panels opens the context menu.
    C1Elastic1->installEventFilter(this);
    C1Elastic2->installEventFilter(this);
}

void StammTabellen::rechnerZeigen()
{
    // Read before the calculator opens, because its window takes the focus. The field may be null
    // when nothing has the focus; in that case nothing is focused afterwards either.
    QWidget* feld = QApplication::focusWidget();
    RechnerAufrufen(feld, false, this);
    if (feld)
        feld->setFocus();
}

// Needs an open record list, a search field and a visible grid 1, so it does nothing for the
// computed lists. The chosen row comes back as a bookmark, to which the grid then moves.
void StammTabellen::suchlisteZeigen()
{
    if (!Data1 || z_.Suchfeld.isEmpty() || !TDBGrid1->isVisible())
        return;
    Suchlistenaufruf a;
    try {
        // Counting can fail with a database error; this is treated like an empty list and the key
        // has no effect.
        if (Data1->RecordCount() < 1)
            return;
        a.RecSet = Data1;
    } catch (const dao::Fehler&) {
        return;
    }
    a.SuchFeld = z_.Suchfeld;
    a.SQLText = z_.GrundSQL;
    a.Schrift = C1Elastic1->font();
    // The search list starts at the value the current row has in the search field.
    a.VorgabeSuchRec = feldDerZeile(z_.Suchfeld).toString();
    a.AufrufSuchVorgabe = z_.Selektion;
    a.Videofeld = SSDBData1->DataField;
    a.StammArt = z_.StammArt;
    const QByteArray marke = SuchlisteZeigen(a);
    if (!marke.isEmpty()) {
        TDBGrid1->SelBookmarksClear();
        TDBGrid1->SetBookmark(marke);
    }
    TDBGrid1->setFocus();
}

void StammTabellen::nächstesFenster()
{
    NaechstesFensterAktivieren(this);
}

void StammTabellen::KontextmenüZeigen()
{
    // isHidden() tells whether the bar itself was switched off, regardless of whether the window
    // is on screen. The state is read once before the popup, and entry 4 then sets the opposite.
    const bool bandVerborgen = Band->isHidden();
    const QStringList einträge{QStringLiteral("Drucken;Drucken"), t("Suchmenü aufrufen;Suchen"), QStringLiteral("Suche ausschalten"),
                               QStringLiteral("Symbolleiste ausblenden;;;") + (bandVerborgen ? QStringLiteral("1") : QString()),
                               QString(), QStringLiteral("Abbruch;Ende")};
    // The popup returns the position in the list, counted from 1, so a new entry shifts the cases
    // below. The empty entry and "Abbruch" end in the default branch.
    switch (PopupAuswahl(einträge, true, this, QString(), 0, 0)) {
    case 1:
        ActiveBar21_ToolClick(QStringLiteral("Drucken"));
        break;
    case 2:
        ActiveBar21_ToolClick(QStringLiteral("Suchen"));
        break;
    case 3:
        // The dialog's inputs are emptied together with the filter. Suchen() compares them with
        // the result of the dialog, so text left behind would make a repeated search look
        // unchanged and it would not run.
        suchangaben_ = SuchangabenLeeren(suchangaben_);
        z_.SuchSQL.clear();
        z_.SuchWerte.clear();
        DatenNeuErmitteln();
        break;
    case 4:
        Band->setVisible(bandVerborgen);
        break;
    default:
        break;
    }
}

// Colours a row of grid 2. The bookmark is read as the row number in the result array; if it is no
// number or the array is empty, the style stays as it came.
void StammTabellen::zeilenstil(const QByteArray& bookmark, TDBZeilenstil& stil) const
{
    const ArrayObjekt& a = e_.Auswertungsdaten;
    bool ok = false;
    const int zeile = bookmark.toInt(&ok);
    if (!ok || a.Count(1) == 0)
        return;
    switch (z_.Listenart) {
    case Listenarten::GuV:
        if (a.Count(2) > 1) {
            // The second column decides: an empty text colours the row blue, while Null leaves it
            // alone. With a lower bound of 0 this is column 1, which is why more than one column
            // is required.
            const Variant v = a.Value(zeile, a.LowerBound(2) + 1);
            if (!v.isNull() && v.toString().isEmpty())
                stil.ForeColor = QColor(0, 0, 255);
        }
        break;
    case Listenarten::Einzelkennziffer:
    case Listenarten::Jahresumsatz:
    case Listenarten::Kostenstellen:
        // These two rows are known by their fixed number in the array. If the computation places
        // them differently, the colours have to follow here.
        if (zeile == 13)
            stil.BackColor = QColor(255, 255, 0);
        else if (zeile == 14)
            stil.BackColor = QColor(0, 255, 0);
        break;
    case Listenarten::BWA:
        if (Check1[2]->isChecked() && a.Count(2) > 0) {
            // The last array column carries a code for the kind of row: "Ü" gives red, "V" blue,
            // and other values no colour. It is evaluated while Check1(2) is set.
            const QString art = a.Value(zeile, a.UpperBound(2)).toString();
            if (art == QStringLiteral("Ü")) {
                stil.ForeColor = QColor(255, 0, 0);
            } else if (art == QStringLiteral("V")) {
                stil.ForeColor = QColor(0, 0, 255);
            }
        }
        break;
    default:
        break;
    }
}

void StammTabellen::TDBGrid1_DblClick()
{
    const int16_t a = z_.Listenart;
    if (a == Listenarten::Kontenliste || a == Listenarten::SummenSalden || a == Listenarten::Kontenaufteilung
        || a == Listenarten::KontenaufteilungUSt) {
        ActiveBar21_ToolClick(QStringLiteral("Kontoblatt"));
        return;
    }
    // Opening the booking needs the ungrouped journal list, where the grouping stands at its first
    // entry or at none, and a current row.
    if (a != Listenarten::Journalliste || Combo1[1]->currentIndex() > 0 || !Data1 || TDBGrid1->Bookmark().isEmpty())
        return;
    const long zeile = TDBGrid1->Row();
    const int datum = TDBGrid1->SpaltenIndex(QStringLiteral("Belegdatum"));
    const int nummer = TDBGrid1->SpaltenIndex(QStringLiteral("Journal.LfdNr"));
    // The index is negative when the present column layout lacks the column; without date and
    // number the booking cannot be called up.
    if (datum < 0 || nummer < 0)
        return;
    const int16_t jahr = OffenerMandant().AktuellesBuchungsjahr;
    bool ok = false;
    const Date d = TDBGrid1->CellValue(datum, zeile).toDate(&ok);
    // The document date is turned into its fiscal year and compared with the client's current one.
    // With 2023 set, a booking dated in fiscal year 2022 gives the message and opens nothing.
    if (!ok || WirtschaftsjahrVonDatum(d) != jahr) {
        MsgBox(QStringLiteral("Die direkte Buchungsanzeige kann nur für das \reingestellte Buchungsjahr ")
               + QString::number(jahr) + QStringLiteral(" erfolgen!"));
        return;
    }
    Statustext(QStringLiteral("Buchung wird in der Buchungsmaske geladen..."));
    Fensteraufruf aufruf{QStringLiteral("Buchungsmaske"), QVariant(TDBGrid1->CellValue(nummer, zeile).toDouble()), QString(), window()};
    aufruf.Suche = Wiederfinden::Nie;
    FensterÖffnen(aufruf);
}

// Fills the state for the list type and notes that this was done. No data is read here.
void StammTabellen::Daten(int16_t listenart)
{
    ListeDaten(z_, listenart);
    daten_ = true;
}

// Null as long as the tool bar has not been built, so callers have to test the result.
QAction* StammTabellen::Werkzeug(const QString& name) const
{
    return Menüleiste ? Menüleiste->Werkzeug(name) : nullptr;
}

void ListenfensterRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("StammTabellen"), [](const Fensteraufruf& aufruf) -> QWidget* {
        auto* fenster = new StammTabellen();
        // Closing deletes the window, so a pointer kept elsewhere has to notice that, for instance
        // as a QPointer.
        fenster->setAttribute(Qt::WA_DeleteOnClose);
        // The list type travels as a number in the call's data and is set before the register
        // receives the window.
        fenster->Daten(int16_t(aufruf.Daten.toInt()));
        return fenster;
    });
}
