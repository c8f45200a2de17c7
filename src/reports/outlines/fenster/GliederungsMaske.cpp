/*
 * Runs the window for editing outlines and their text and variable lines. Choosing an outline sets
 * aktuelle_ and loads its lines into zeilen_, which fills the lower grid and the fields. The
 * window either browses or edits, told apart by bearbeitung_: NeueZeile or Ändern opens a working
 * object in arbeit_, and Speichern or Abbrechen returns to browsing. Laden has to run before
 * Aktivieren, which reports a database that did not open or picks the outline shown first. Row
 * numbers here count from 1, with 0 for no row, while the grids count from 0.
 */
#include "reports/outlines/fenster/GliederungsMaske.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/Einstellungen.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "reports/outlines/Gliederung.h"
#include "reports/outlines/Gliederungsdatenbank.h"
#include "ui/Benennung.h"
#include "ui/Eingabeabschluss.h"
#include "ui/F6Kopie.h"
#include "ui/Feldannahme.h"
#include "ui/Fensterhilfen.h"
#include "ui/datsuche.h"
#include "ui/Fensterregister.h"
#include "ui/Hauptfensterdienst.h"
#include "ui/Rechner.h"
#include "ui/SuchlisteF5.h"
#include "ui/clsMenuBar.h"

namespace {

const QString Fenstertitel = QStringLiteral("Gliederungstexte bearbeiten");

// Holds the one exchangeable function that lets the user pick a variable. It is returned by
// reference so that VariablenwahlSetzen can replace it, and the initial one shows a popup menu at
// the mouse pointer.
GliederungsMaske::Variablenwahl& Wahl()
{
    static GliederungsMaske::Variablenwahl wahl = [](const QStringList& namen, QWidget* fenster) {
        QMenu menü(fenster);
        menü.addSection(QStringLiteral("   Vorhandene Variablen   "));
        for (const QString& n : namen)
            menü.addAction(n);
        const QAction* a = menü.exec(QCursor::pos());
        // exec returns null when the menu is dismissed; the empty text then means that nothing was
        // chosen.
        return a ? a->text() : QString();
    };
    return wahl;
}

}  // namespace

const QString GliederungsMaske::Menüdatei = QStringLiteral("MenuGliederungstexteV23.cb2");

QString GliederungsMaske::Werkzeugtext()
{
    // Tools are separated by "|" and their fields by ";". The first field is the name under which
    // ActiveBar21_ToolClick and menü_->Werkzeug find the tool, so a change here must be made there
    // as well.
    return QStringLiteral(
        "NeuText;Neuer Text<F9>;Neu;Neue Textzeile anlegen;F9|NeuVariable;Neue Variable;Neu;Neue Variablenzeile anlegen;||"
        "Einfügen;Einfügen;Neu;Neue Zeile einfügen;|Ändern;Änd&ern;;Aktuelle Zeile ändern;Alt+E||"
        "Löschen;&Löschen;;Aktuelle Zeile löschen;Alt+L||Schließen;;;Arbeitsfenster schließen;");
}

// Returns the function used until now, so that a caller can put it back after a temporary
// replacement.
GliederungsMaske::Variablenwahl GliederungsMaske::VariablenwahlSetzen(Variablenwahl wahl)
{
    return std::exchange(Wahl(), std::move(wahl));
}

GliederungsMaske::GliederungsMaske(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GliederungsMaske"));
    setWindowTitle(Fenstertitel);
    setProperty("Form", QStringLiteral("GliederungsMaske"));
    Aufbauen();
}

GliederungsMaske::~GliederungsMaske()
{
    // The working object was built on *db_, so it has to go before the database is closed. After
    // closeEvent db_ is already empty and nothing is left to close here.
    arbeit_.reset();
    if (db_)
        db_->Close();
}

// Creates the controls area by area and hooks up their signals and event filters. The positions in
// Command1, Command2, TDBNumber1, TextZeile and SSDBOptSet1 serve as codes in the other methods,
// so the order of the texts in the arrays must not change alone.
void GliederungsMaske::Aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    ActiveBar21 = Benannt(new QToolBar(this), QStringLiteral("ActiveBar21"));
    haupt->addWidget(ActiveBar21);
    menü_ = new clsMenuBar(this);
    menü_->theBar(Menüdatei, Werkzeugtext(), ActiveBar21);
    // The handler gets the name of the tool and not its caption, because NeuText and Schließen
    // change their captions in edit mode.
    connect(ActiveBar21, &QToolBar::actionTriggered, this, [this](QAction* a) { ActiveBar21_ToolClick(a->objectName()); });

    // Upper area: the outlines and their buttons, the name panel.
    auto* oben = new QHBoxLayout;
    TDBGrid2 = Benannt(new TDBGrid(this), QStringLiteral("TDBGrid2"));
    TDBGrid2->SetCaption(QStringLiteral("Vorhandene Gliederungen"));
    TDBGrid2->AddColumn(QString(), QStringLiteral("Gliederungsname"), 3600);
    TDBGrid2->AddColumn(QString(), QStringLiteral("Art"), 1200);
    TDBGrid2->setMinimumHeight(140);
    oben->addWidget(TDBGrid2, 3);
    auto* knöpfe = new QVBoxLayout;
    const char* texte[] = {"OK", "Abbruch", "", "Neue Gliederung", "Gliederung löschen", "Gliederung umkopieren", "Gliederung umbenennen"};
    const char* tipps[] = {"", "", "Eingabehilfe Wertermittlung", "Neue Gliederung erzeugen", "Aktuelle Gliederung löschen",
                           "Aktuelle Gliederung umkopieren", "Aktuelle Gliederung umbenennen"};
    for (int i = 0; i < 7; ++i) {
        Command2[size_t(i)] = Benannt(new QPushButton(QString::fromUtf8(texte[i]), this), Indexname("Command2", i));
        Command2[size_t(i)]->setToolTip(QString::fromUtf8(tipps[i]));
        connect(Command2[size_t(i)], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
        // Only buttons 3 to 6 stand in this column: 0 and 1 go into the name panel and 2 beside
        // the rule field further down.
        if (i >= 3)
            knöpfe->addWidget(Command2[size_t(i)]);
    }
    knöpfe->addStretch();
    oben->addLayout(knöpfe);
    C1Elastic1 = Benannt(new QGroupBox(this), QStringLiteral("C1Elastic1"));
    auto* panel = new QGridLayout(C1Elastic1);
    Text2 = Benannt(new QLineEdit(C1Elastic1), QStringLiteral("Text2"));
    Text2->setMaxLength(250);
    panel->addWidget(new QLabel(QStringLiteral("Name:"), C1Elastic1), 0, 0);
    panel->addWidget(Text2, 0, 1, 1, 2);
    Option1[0] = Benannt(new QRadioButton(QStringLiteral("GuV"), C1Elastic1), QStringLiteral("Option1(0)"));
    Option1[1] = Benannt(new QRadioButton(QStringLiteral("Bilanz"), C1Elastic1), QStringLiteral("Option1(1)"));
    Check1 = Benannt(new QCheckBox(QStringLiteral("mit Standardtexten"), C1Elastic1), QStringLiteral("Check1"));
    Check1->setChecked(true);
    panel->addWidget(Option1[0], 1, 1);
    panel->addWidget(Option1[1], 1, 2);
    panel->addWidget(Check1, 2, 1, 1, 2);
    panel->addWidget(Command2[0], 3, 1);
    panel->addWidget(Command2[1], 3, 2);
    C1Elastic1->hide();
    oben->addWidget(C1Elastic1, 2);
    haupt->addLayout(oben, 1);

    // Lower area: the lines, the arrows, and the fields of the current line.
    auto* unten = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    TDBGrid1 = Benannt(new TDBGrid(this), QStringLiteral("TDBGrid1"));
    TDBGrid1->AddColumn(QString(), QStringLiteral("Art"), 700);
    TDBGrid1->AddColumn(QString(), QStringLiteral("Text"), 4000);
    links->addWidget(TDBGrid1, 1);
    SSDBData1 = Benannt(new SSDBData(this), QStringLiteral("SSDBData1"));
    SSDBData1->GridBinden(TDBGrid1);
    links->addWidget(SSDBData1);
    // The navigator in the colours of the program options (when set), with the tip of the button
    // under the mouse.
    if (Optionen().VideoleisteFarbeHintergrund != 0 || Optionen().VideoleisteFarbeText != 0) {
        auto farbe = [](int32_t ole) {
            const int32_t rgb = FarbeUmsetzen(ole);
            // The lowest byte holds red, so 0x0000FF becomes pure red; QColor built from the
            // number directly would take that byte as blue.
            return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
        };
        QPalette p = SSDBData1->palette();
        p.setColor(QPalette::Window, farbe(Optionen().VideoleisteFarbeHintergrund));
        p.setColor(QPalette::WindowText, farbe(Optionen().VideoleisteFarbeText));
        SSDBData1->setAutoFillBackground(true);
        SSDBData1->setPalette(p);
    }
    connect(SSDBData1, &SSDBData::MouseMove, this, [this](int, int, double x, double y) {
        DatensteuerungTooltip(*SSDBData1, x, y, int32_t(zeilen_.size()));
    });
    auto* pfeile = new QHBoxLayout;
    const char* pfeiltipps[] = {"aktuelle Zeile nach oben verschieben", "aktuelle Zeile nach unten verschieben",
                                "aktuelle Gliederungsebene vermindern", "aktuelle Gliederungsebene erhöhen"};
    const char* pfeilzeichen[] = {"▲", "▼", "◀", "▶"};
    for (int i = 0; i < 4; ++i) {
        Command1[size_t(i)] = Benannt(new QPushButton(QString::fromUtf8(pfeilzeichen[i]), this), Indexname("Command1", i));
        Command1[size_t(i)]->setToolTip(QString::fromUtf8(pfeiltipps[i]));
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        pfeile->addWidget(Command1[size_t(i)]);
    }
    pfeile->addStretch();
    links->addLayout(pfeile);
    unten->addLayout(links, 2);

    auto* rechts = new QVBoxLayout;
    auto* zeile = new QGroupBox(this);
    auto* zl = new QGridLayout(zeile);
    TextBox[0] = Benannt(new QPlainTextEdit(zeile), QStringLiteral("Text1(0)"));
    TextBox[0]->setToolTip(QStringLiteral("Ausgabetext"));
    TextBox[0]->setMaximumHeight(60);
    zl->addWidget(new QLabel(QStringLiteral("Ausgabetext"), zeile), 0, 0);
    zl->addWidget(TextBox[0], 0, 1, 1, 3);
    Check2[0] = Benannt(new QCheckBox(QStringLiteral("Null-Unterdrückung"), zeile), QStringLiteral("Check2(0)"));
    Check2[0]->setToolTip(QStringLiteral("Zeile unterdrücken bei einem Nullwert"));
    Check2[1] = Benannt(new QCheckBox(QStringLiteral("Auto-Nummerierung"), zeile), QStringLiteral("Check2(1)"));
    Check2[1]->setToolTip(QStringLiteral("Zeile bei Ausgabe automatisch nummerieren"));
    zl->addWidget(Check2[0], 1, 1);
    zl->addWidget(Check2[1], 1, 2);
    const char* zahltipps[] = {"Gliederungsebene", "Manueller Von-Monat", "Manueller Bis-Monat"};
    for (int i = 0; i < 3; ++i) {
        TDBNumber1[size_t(i)] = Benannt(new TDBNumber(this), Indexname("TDBNumber1", i));
        TDBNumber1[size_t(i)]->setToolTip(QString::fromUtf8(zahltipps[i]));
        TDBNumber1[size_t(i)]->DisplayFormat = i == 0 ? QStringLiteral("0") : QStringLiteral("#0;;;");
        TDBNumber1[size_t(i)]->EditFormat = QStringLiteral("0");
        TDBNumber1[size_t(i)]->MinValue = 0;
        TDBNumber1[size_t(i)]->MaxValue = i == 0 ? 3 : 12;
        TDBNumber1[size_t(i)]->setMaximumWidth(60);
    }
    zl->addWidget(new QLabel(QStringLiteral("Ebene"), zeile), 1, 3);
    zl->addWidget(TDBNumber1[0], 1, 4);
    rechts->addWidget(zeile);

    auto* regel = new QGroupBox(QStringLiteral("Vorschrift für Wertermittlung"), this);
    auto* rl = new QGridLayout(regel);
    TextBox[1] = Benannt(new QPlainTextEdit(regel), QStringLiteral("Text1(1)"));
    TextBox[1]->setToolTip(QStringLiteral("Wertermittlungsvorschrift"));
    TextBox[1]->setMaximumHeight(60);
    rl->addWidget(TextBox[1], 0, 0, 1, 3);
    Command2[2]->setText(QStringLiteral("Eingabehilfe"));
    rl->addWidget(Command2[2], 0, 3);
    const char* gruppen[] = {"Selektionsart", "Rechenart", "Wertermittlung Monatsangabe", "Zusatzebene 4 mit Kontenaufteilung erzeugen"};
    for (int i = 0; i < 4; ++i) {
        SSDBOptSet1[size_t(i)] = Benannt(new Optionsgruppe(regel), Indexname("SSDBOptSet1", i));
        SSDBOptSet1[size_t(i)]->setTitle(QString::fromUtf8(gruppen[i]));
    }
    // The second argument is the code that CodeSetzen and CodeWert work with. The letters are
    // stored as Selektionsart and decide the branch in Eingabehilfe; "-1" and "0" stand for true
    // and false in ZeileAnzeigen and Eingaben.
    SSDBOptSet1[0]->OptionAnfügen(QStringLiteral("Kennziffer"), QStringLiteral("K"));
    SSDBOptSet1[0]->OptionAnfügen(QStringLiteral("Konto-Nr"), QStringLiteral("N"));
    SSDBOptSet1[0]->OptionAnfügen(QStringLiteral("Variable"), QStringLiteral("V"));
    SSDBOptSet1[0]->OptionAnfügen(QStringLiteral("SQL"), QStringLiteral("S"));
    SSDBOptSet1[1]->OptionAnfügen(QStringLiteral("Soll minus Haben"), QStringLiteral("-1"));
    SSDBOptSet1[1]->OptionAnfügen(QStringLiteral("Haben minus Soll"), QStringLiteral("0"));
    SSDBOptSet1[2]->OptionAnfügen(QStringLiteral("Von/Bis-Monat wie Auswertung"), QStringLiteral("0"));
    SSDBOptSet1[2]->OptionAnfügen(QStringLiteral("Von/Bis-Monat manuell -->"), QStringLiteral("-1"));
    SSDBOptSet1[3]->OptionAnfügen(QStringLiteral("ohne Kontenaufteilung"), QStringLiteral("0"));
    SSDBOptSet1[3]->OptionAnfügen(QStringLiteral("mit Kontenaufteilung"), QStringLiteral("-1"));
    rl->addWidget(SSDBOptSet1[0], 1, 0);
    rl->addWidget(SSDBOptSet1[1], 1, 1);
    rl->addWidget(SSDBOptSet1[3], 1, 2, 1, 2);
    rl->addWidget(SSDBOptSet1[2], 2, 0, 1, 2);
    auto* monate = new QHBoxLayout;
    monate->addWidget(TDBNumber1[1]);
    monate->addWidget(new QLabel(QStringLiteral("bis"), regel));
    monate->addWidget(TDBNumber1[2]);
    monate->addStretch();
    rl->addLayout(monate, 2, 2, 1, 2);
    rechts->addWidget(regel);

    VideoSoftIndexTab1 = Benannt(new QTabWidget(this), QStringLiteral("VideoSoftIndexTab1"));
    const char* reiter[] = {"Variablenzuweisung", "Rechenwert1", "Rechenwert2"};
    const char* reitertipps[] = {"Variablenzuweisung (Variablenliste per F4 anzeigen)",
                                 "Rechenanweisung Rechenspalte 1  (Variablenliste per F4 anzeigen)",
                                 "Rechenanweisung Rechenspalte 2 (Variablenliste per F4 anzeigen)"};
    for (int i = 0; i < 3; ++i) {
        TextZeile[size_t(i)] = Benannt(new QLineEdit(VideoSoftIndexTab1), Indexname("Text1", i + 2));
        TextZeile[size_t(i)]->setToolTip(QString::fromUtf8(reitertipps[i]));
        TextZeile[size_t(i)]->setMaxLength(250);
        TextZeile[size_t(i)]->installEventFilter(this);
        VideoSoftIndexTab1->addTab(TextZeile[size_t(i)], QString::fromUtf8(reiter[i]));
    }
    rechts->addWidget(VideoSoftIndexTab1);
    rechts->addStretch();
    unten->addLayout(rechts, 3);
    haupt->addLayout(unten, 3);

    // The bound column of each field, for the earlier contents (F6).
    const std::pair<QWidget*, const char*> gebunden[] = {
        {TextBox[0], "Text"},          {TextBox[1], "Selektion"},        {TextZeile[0], "VariablenZuweisung"},
        {TextZeile[1], "Rechenspalte1"}, {TextZeile[2], "Rechenspalte2"}, {TDBNumber1[0], "Gliederungsebene"},
        {TDBNumber1[1], "VonMonat"},     {TDBNumber1[2], "BisMonat"}};
    for (const auto& [w, feld] : gebunden)
        w->setProperty("DataField", QString::fromUtf8(feld));
    // Enter moves to the next field, in the multi-line boxes too.
    for (QWidget* w : std::initializer_list<QWidget*>{TextBox[0], TextBox[1], Check2[0], Check2[1], TDBNumber1[0], TDBNumber1[1],
                                                      TDBNumber1[2], VideoSoftIndexTab1}) {
        w->installEventFilter(this);
        // Membership in enterWeiter_ is what makes eventFilter turn Enter into a move to the next
        // field; TDBGrid1 is left out, because Enter there starts an edit.
        enterWeiter_.insert(w);
    }
    // The radio buttons take the focus and not the group around them, so each needs the filter.
    // findChildren sees only buttons that exist already, hence the place after the OptionAnfügen
    // calls.
    for (Optionsgruppe* g : SSDBOptSet1)
        for (QRadioButton* r : g->findChildren<QRadioButton*>()) {
            r->installEventFilter(this);
            enterWeiter_.insert(r);
        }
    for (QLineEdit* z : TextZeile)
        enterWeiter_.insert(z);
    TDBGrid1->installEventFilter(this);
    for (int i = 0; i < 4; ++i)
        SSDBOptSet1[size_t(i)]->setToolTip(QString::fromUtf8(gruppen[i]));
    // Every control says what it is for in the status bar when it gets the focus.
    std::vector<QWidget*> fokus{TDBGrid1, TDBGrid2, Option1[0], Option1[1], Check1, Check2[0], Check2[1], Text2, TextBox[0], TextBox[1]};
    fokus.insert(fokus.end(), TDBNumber1.begin(), TDBNumber1.end());
    fokus.insert(fokus.end(), Command1.begin(), Command1.end());
    fokus.insert(fokus.end(), Command2.begin(), Command2.end());
    fokus.insert(fokus.end(), TextZeile.begin(), TextZeile.end());
    for (Optionsgruppe* g : SSDBOptSet1)
        for (QRadioButton* r : g->findChildren<QRadioButton*>())
            fokus.push_back(r);
    // Some of these controls already have the filter. Qt moves a filter that is installed again
    // instead of adding it twice, so an event still arrives once.
    for (QWidget* w : fokus)
        w->installEventFilter(this);
    connect(TDBGrid1, &TDBGrid::RowColChange, this, [this] { ZeileAnzeigen(); });
    connect(TDBGrid1, &TDBGrid::DblClick, this, [this] { ActiveBar21_ToolClick(QStringLiteral("Ändern")); });
    connect(TDBGrid2, &TDBGrid::RowColChange, this, [this] {
        // initialisiert_ is false before Aktivieren and while GliederungWählen moves the grid
        // itself, so row changes at those times choose nothing.
        if (initialisiert_ && !bearbeitung_)
            GliederungWählen(int(TDBGrid2->Row()) + 1);
    });
    resize(980, 680);
}

// Opens the database and fills the list without choosing an outline, which waits for Aktivieren.
// The mode is set first, because WerkzeugeAktualisieren then corrects the enabled states by the
// contents.
void GliederungsMaske::Laden()
{
    {
        SanduhrWährend sanduhr;
        datenbankOffen_ = GliederungsDatenbankOeffnen(db_) && db_;
    }
    if (datenbankOffen_)
        GliederungslisteLaden();
    BearbeitungsmodusSetzen(true, false);
    WerkzeugeAktualisieren(false);
}

bool GliederungsMaske::Aktivieren()
{
    if (initialisiert_)
        return true;
    // Set at once, so that a second call does not repeat the message or the choice. From here on a
    // row change in the upper grid chooses an outline.
    initialisiert_ = true;
    if (!datenbankOffen_) {
        MsgBox(QStringLiteral("Da die Gliederungs-Datenbank nicht geöffnet werden konnte, ist eine Bearbeitung leider nicht möglich!"));
        if (auto* rahmen = qobject_cast<QMdiSubWindow*>(parentWidget()))
            rahmen->close();
        else
            close();
        return false;
    }
    const QString letzte = EinstellungLesen(QStringLiteral("LetzteGliederung"), Variant(QString()));
    // Row 1 is the fallback when the remembered name is empty or no longer listed. With an empty
    // list GliederungWählen(1) is out of range and clears the window.
    int zeile = 1;
    for (size_t i = 0; i < liste_.size(); ++i)
        if (liste_[i].Name == letzte) {
            zeile = int(i) + 1;
            break;
        }
    GliederungWählen(zeile);
    return true;
}

void GliederungsMaske::GliederungslisteLaden(const QString& wählen, bool guv)
{
    // The leading :: is needed, because the method of the same name would otherwise hide the free
    // function that reads the list.
    liste_ = db_ ? ::GliederungslisteLaden(*db_) : std::vector<Gliederungseintrag>{};
    listenArray_.ReDim(1, int(liste_.size()), 0, 1);
    int zeile = 0;
    for (size_t i = 0; i < liste_.size(); ++i) {
        listenArray_.SetValue(int(i) + 1, 0, Variant(liste_[i].Name));
        listenArray_.SetValue(int(i) + 1, 1, Variant(liste_[i].GuV ? QStringLiteral("GuV") : QStringLiteral("Bilanz")));
        // Name and kind are compared together, so a GuV and a Bilanz outline of the same name are
        // told apart; the first match counts.
        if (zeile == 0 && !wählen.isEmpty() && liste_[i].Name == wählen && liste_[i].GuV == guv)
            zeile = int(i) + 1;
    }
    TDBGrid2->ArraySetzen(&listenArray_);
    if (zeile > 0)
        GliederungWählen(zeile);
}

// A row outside the list clears the outline and its lines. Otherwise loading is skipped when the
// outline is already the loaded one; a caller that changed the data must empty geladen_ first to
// force a new load.
void GliederungsMaske::GliederungWählen(int zeile)
{
    if (zeile < 1 || zeile > int(liste_.size())) {
        aktuelle_ = {};
        GliederungLaden();
        return;
    }
    const bool vorher = initialisiert_;
    initialisiert_ = false;   // the grid's own row change must not choose again
    TDBGrid2->SetRow(zeile - 1);
    initialisiert_ = vorher;
    aktuelle_ = liste_[size_t(zeile - 1)];
    if (!(aktuelle_ == geladen_))
        GliederungLaden();
}

void GliederungsMaske::GliederungLaden()
{
    if (db_ && !aktuelle_.Name.isEmpty()) {
        // Renumbering comes before reading, so that zeilen_ holds the SortierNr values now stored,
        // from which NeueZeile works out the number of a new line.
        GliederungNeuNummerieren(*db_, aktuelle_.Name, aktuelle_.GuV);
        zeilen_ = GliederungszeilenLesen(*db_, aktuelle_);
    } else {
        zeilen_.clear();
    }
    geladen_ = aktuelle_;
    LineGridFüllen();
    WerkzeugeAktualisieren(false);
}

void GliederungsMaske::LineGridFüllen()
{
    // Read before the array is replaced, so that the selection can be kept. If row 5 of 5 was
    // deleted, AktuelleZeile already gives 4; the clamp below turns 0 into 1.
    const int vorher = AktuelleZeile();
    zeilenArray_.ReDim(1, int(zeilen_.size()), 0, 1);
    for (size_t i = 0; i < zeilen_.size(); ++i) {
        const Gliederungszeilenwerte& z = zeilen_[i];
        // A missing level counts as 0; level 2 puts 8 blanks before the text.
        const int ebene = z.Gliederungsebene.isNullOrEmpty() ? 0 : z.Gliederungsebene.toLong();
        // Text lines are indented by four blanks per level; the stored text has none.
        const QString text = z.Positionsart ? QString(4 * std::max(0, ebene), QLatin1Char(' ')) + z.Text : z.Text;
        zeilenArray_.SetValue(int(i) + 1, 0, Variant(z.Positionsart ? QStringLiteral("Text") : QStringLiteral("Var")));
        zeilenArray_.SetValue(int(i) + 1, 1, Variant(text));
    }
    TDBGrid1->ArraySetzen(&zeilenArray_);
    if (!zeilen_.empty())
        TDBGrid1->SetRow(std::clamp(vorher, 1, int(zeilen_.size())) - 1);
    // Called directly, so the fields follow new contents even when the grid stays on the same row.
    ZeileAnzeigen();
}

int GliederungsMaske::AktuelleZeile() const
{
    if (zeilen_.empty() || TDBGrid1->Row() < 0)
        return 0;
    // The grid may still hold more rows than zeilen_, as between the erase and the refill after a
    // deletion; the smaller number keeps the index valid.
    return std::min(int(TDBGrid1->Row()) + 1, int(zeilen_.size()));
}

void GliederungsMaske::ZeileWählen(int zeile)
{
    if (zeile >= 1 && zeile <= int(zeilen_.size()))
        TDBGrid1->SetRow(zeile - 1);
    ZeileAnzeigen();
}

void GliederungsMaske::ZeileAnzeigen()
{
    // While a line is edited the fields hold unsaved input, which a row change must not overwrite.
    // For that reason edit mode has to be left before a saved or cancelled line can be shown
    // again.
    if (bearbeitung_)
        return;
    const int r = AktuelleZeile();
    const Gliederungszeilenwerte z = r > 0 ? zeilen_[size_t(r - 1)] : Gliederungszeilenwerte{};
    TextBox[0]->setPlainText(z.Text);
    TextBox[1]->setPlainText(z.Selektion);
    TextZeile[0]->setText(z.VariablenZuweisung);
    TextZeile[1]->setText(z.Rechenspalte1);
    TextZeile[2]->setText(z.Rechenspalte2);
    Check2[0]->setChecked(z.NullUnterdrückung);
    Check2[1]->setChecked(z.AutoNummerierung);
    TDBNumber1[0]->SetValue(z.Gliederungsebene);
    TDBNumber1[1]->SetValue(z.VonMonat);
    TDBNumber1[2]->SetValue(z.BisMonat);
    SSDBOptSet1[0]->CodeSetzen(z.Selektionsart.isEmpty() ? QStringLiteral("K") : z.Selektionsart);
    SSDBOptSet1[1]->CodeSetzen(z.Rechenart ? QStringLiteral("-1") : QStringLiteral("0"));
    SSDBOptSet1[2]->CodeSetzen(z.VonBisVorgabe ? QStringLiteral("-1") : QStringLiteral("0"));
    SSDBOptSet1[3]->CodeSetzen(z.Kontenaufteilung ? QStringLiteral("-1") : QStringLiteral("0"));
    SSDBData1->SetDisplayText(z.Text);
    const bool text = r > 0 && z.Positionsart;
    Command1[2]->setEnabled(text);
    Command1[3]->setEnabled(text);
}

Gliederungszeilenwerte GliederungsMaske::Eingaben() const
{
    // Starts from the line being edited, so that members without a field, such as LfdNr, SortierNr
    // and Positionsart, keep their values.
    Gliederungszeilenwerte z = inArbeit_;
    z.Text = TextBox[0]->toPlainText();
    z.Selektion = TextBox[1]->toPlainText();
    z.VariablenZuweisung = TextZeile[0]->text();
    z.Rechenspalte1 = TextZeile[1]->text();
    z.Rechenspalte2 = TextZeile[2]->text();
    z.NullUnterdrückung = Check2[0]->isChecked();
    z.AutoNummerierung = Check2[1]->isChecked();
    z.Gliederungsebene = TDBNumber1[0]->Value();
    z.VonMonat = TDBNumber1[1]->Value();
    z.BisMonat = TDBNumber1[2]->Value();
    z.Selektionsart = SSDBOptSet1[0]->CodeWert();
    z.Rechenart = SSDBOptSet1[1]->CodeWert() == QStringLiteral("-1");
    z.VonBisVorgabe = SSDBOptSet1[2]->CodeWert() == QStringLiteral("-1");
    z.Kontenaufteilung = SSDBOptSet1[3]->CodeWert() == QStringLiteral("-1");
    return z;
}

// Switches between browsing (blättern) and editing, and gives NeuText and Schließen their second
// meaning as save and cancel. It enables most controls by mode alone; callers that return to
// browsing follow it with WerkzeugeAktualisieren, which takes the contents into account.
void GliederungsMaske::BearbeitungsmodusSetzen(bool blättern, bool neueZeile)
{
    const QList<QAction*> werkzeuge = ActiveBar21->actions();
    // The visibility is recorded only on the change into edit mode; a second call while editing
    // would otherwise record the tools as hidden and leave them so.
    if (!blättern && !bearbeitung_) {
        sichtbarkeit_.clear();
        for (QAction* a : werkzeuge) {
            sichtbarkeit_.emplace_back(a, a->isVisible());
            if (a->objectName() != QStringLiteral("NeuText") && a->objectName() != QStringLiteral("Schließen") && !a->isSeparator())
                a->setVisible(false);
        }
    } else if (blättern && bearbeitung_) {
        for (const auto& [a, sichtbar] : sichtbarkeit_)
            a->setVisible(sichtbar);
        sichtbarkeit_.clear();
    }
    if (QAction* a = menü_->Werkzeug(QStringLiteral("NeuText"))) {
        a->setText(blättern ? QStringLiteral("Neuer Text<F9>") : QStringLiteral("Speichern<F9>"));
        a->setToolTip(blättern ? QStringLiteral("Neue Textzeile anlegen") : QStringLiteral("Aktuellen Datensatz speichern"));
    }
    if (QAction* a = menü_->Werkzeug(QStringLiteral("Schließen"))) {
        a->setText(blättern ? QStringLiteral("Schließen") : QStringLiteral("Abbruch"));
        a->setToolTip(blättern ? QStringLiteral("Arbeitsfenster schließen") : QStringLiteral("Eingabe abbrechen ohne speichern"));
    }
    neueZeile_ = neueZeile;
    bearbeitung_ = !blättern;
    // The fields of the line take input in edit mode only.
    for (QWidget* w : std::initializer_list<QWidget*>{TextBox[0], TextBox[1], TextZeile[0], TextZeile[1], TextZeile[2], Check2[0],
                                                      Check2[1], TDBNumber1[0], TDBNumber1[1], TDBNumber1[2], SSDBOptSet1[0],
                                                      SSDBOptSet1[1], SSDBOptSet1[2], SSDBOptSet1[3]})
        w->setEnabled(!blättern);
    for (QWidget* w : std::initializer_list<QWidget*>{TDBGrid1, SSDBData1, TDBGrid2, Command1[0], Command1[1], Command1[2], Command1[3],
                                                      Command2[3], Command2[4]})
        w->setEnabled(blättern);
    Command2[5]->setEnabled(blättern && !zeilen_.empty());
    Command2[6]->setEnabled(blättern && !zeilen_.empty());
    Command2[2]->setEnabled(!blättern);
}

void GliederungsMaske::WerkzeugeAktualisieren(bool erzwingen)
{
    const int r = AktuelleZeile();
    const bool text = r > 0 && zeilen_[size_t(r - 1)].Positionsart;
    // The rules for what is allowed come from GliederungswerkzeugeErmitteln, which gets the
    // numbers of lines and outlines and whether the current line is a text line.
    const Gliederungswerkzeuge w = GliederungswerkzeugeErmitteln(!geladen_.Name.isEmpty() || !zeilen_.empty(), int(zeilen_.size()), text,
                                                                 erzwingen, int(liste_.size()));
    const std::pair<const char*, bool> tools[] = {{"NeuText", w.NeuText}, {"NeuVariable", w.NeuVariable}, {"Einfügen", w.Einfügen},
                                                  {"Ändern", w.Ändern},   {"Löschen", w.Löschen},         {"Schließen", w.Schließen}};
    // In edit mode the tools stand for saving and cancelling and must stay enabled, whatever the
    // contents allow.
    if (!bearbeitung_)
        for (const auto& [name, an] : tools)
            if (QAction* a = menü_->Werkzeug(QString::fromUtf8(name))) {
                a->setEnabled(an);
                if (erzwingen)
                    a->setVisible(true);
            }
    if (!bearbeitung_) {
        Command1[0]->setEnabled(w.Verschieben);
        Command1[1]->setEnabled(w.Verschieben);
        Command1[2]->setEnabled(w.EbeneKnöpfe);
        Command1[3]->setEnabled(w.EbeneKnöpfe);
        Command2[4]->setEnabled(w.GliederungVerwalten);
        Command2[5]->setEnabled(w.GliederungVerwalten);
        Command2[6]->setEnabled(w.GliederungVerwalten);
    }
}

// Also the target of keys and double-clicks: Escape, Enter, Delete and Shift+F9 call it with a
// tool name. The test for enabled and visible makes them obey the same limits as the toolbar, so
// Delete does nothing while the tool Löschen is hidden in edit mode.
void GliederungsMaske::ActiveBar21_ToolClick(const QString& name)
{
    QAction* a = menü_->Werkzeug(name);
    if (!a || !a->isEnabled() || !a->isVisible())
        return;
    if (name == QStringLiteral("Schließen")) {
        if (bearbeitung_) {
            Abbrechen();
            return;
        }
        if (auto* rahmen = qobject_cast<QMdiSubWindow*>(parentWidget()))
            rahmen->close();
        else
            close();
        return;
    }
    if (name == QStringLiteral("NeuText") && bearbeitung_) {
        Speichern();
        return;
    }
    if (bearbeitung_)
        return;
    if (name == QStringLiteral("NeuText") || name == QStringLiteral("NeuVariable") || name == QStringLiteral("Einfügen"))
        NeueZeile(name);
    else if (name == QStringLiteral("Ändern"))
        Ändern();
    else if (name == QStringLiteral("Löschen")) {
        const int r = AktuelleZeile();
        // The line leaves zeilen_ only after the database call reported success; the other lines
        // are kept without reading them again.
        if (r > 0 && db_ && GliederungszeileLöschen(*db_, zeilen_[size_t(r - 1)].LfdNr, windowTitle())) {
            zeilen_.erase(zeilen_.begin() + (r - 1));
            LineGridFüllen();
        }
        WerkzeugeAktualisieren(false);
        TDBGrid1->setFocus();
    }
}

// Three tools lead here: NeuText appends a text line, NeuVariable a variable line, and Einfügen
// takes its kind and place from the current line. Without a current line Einfügen gives a text
// line at the end.
void GliederungsMaske::NeueZeile(const QString& werkzeug)
{
    if (!db_)
        return;
    // The template of Shift+F9 applies to NeuText alone and needs a line to copy.
    if (werkzeug != QStringLiteral("NeuText"))
        kopieren_ = false;
    const int r = AktuelleZeile();
    if (zeilen_.empty())
        kopieren_ = false;
    arbeit_ = std::make_unique<Gliederungszeilenarbeit>(*db_, aktuelle_, windowTitle());
    bool textzeile = werkzeug != QStringLiteral("NeuVariable");
    QString nummer;
    if (werkzeug == QStringLiteral("Einfügen") && r > 0) {
        textzeile = zeilen_[size_t(r - 1)].Positionsart;
        nummer = EingefügteSortierNr(zeilen_[size_t(r - 1)].SortierNr);
    } else {
        // Numbers go on from the last line; an empty outline starts from "00000".
        nummer = NeueSortierNr(zeilen_.empty() ? QStringLiteral("00000") : zeilen_.back().SortierNr);
    }
    // The pointer aims into zeilen_ and is invalid after the push_back below, because the vector
    // may move its elements. NeuBeginnen must therefore use it before that, and later code may
    // test it for null but not read through it.
    const Gliederungszeilenwerte* vorlage = kopieren_ && r > 0 ? &zeilen_[size_t(r - 1)] : nullptr;
    const bool ok = arbeit_->NeuBeginnen(textzeile, nummer, vorlage, inArbeit_);
    kopieren_ = false;
    if (!ok) {
        arbeit_.reset();
        return;
    }
    // An inserted line or a new variable line has the outline renumbered and read again after
    // saving; a text line added at the end is saved without it.
    neuNummerieren_ = werkzeug != QStringLiteral("NeuText");
    // The new line stands at the end of the grid while it is edited; saving puts it in its place.
    zeilen_.push_back(inArbeit_);
    // Tells Abbrechen that the last element of zeilen_ is the new line and has to be taken out.
    neueZeileImGrid_ = true;
    // Filling and selecting come before the change of mode, since edit mode locks the grid and
    // makes ZeileAnzeigen return at once.
    LineGridFüllen();
    ZeileWählen(int(zeilen_.size()));
    BearbeitungsmodusSetzen(false, true);
    // The fields show the new line.
    TextBox[0]->setPlainText(inArbeit_.Text);
    TextBox[1]->setPlainText(inArbeit_.Selektion);
    TextZeile[0]->setText(inArbeit_.VariablenZuweisung);
    TextZeile[1]->setText(inArbeit_.Rechenspalte1);
    TextZeile[2]->setText(inArbeit_.Rechenspalte2);
    Check2[0]->setChecked(inArbeit_.NullUnterdrückung);
    Check2[1]->setChecked(inArbeit_.AutoNummerierung);
    TDBNumber1[0]->SetValue(inArbeit_.Gliederungsebene);
    TDBNumber1[1]->SetValue(inArbeit_.VonMonat);
    TDBNumber1[2]->SetValue(inArbeit_.BisMonat);
    SSDBOptSet1[0]->CodeSetzen(vorlage ? inArbeit_.Selektionsart : QStringLiteral("K"));
    SSDBOptSet1[1]->CodeSetzen(inArbeit_.Rechenart ? QStringLiteral("-1") : QStringLiteral("0"));
    SSDBOptSet1[2]->CodeSetzen(inArbeit_.VonBisVorgabe ? QStringLiteral("-1") : QStringLiteral("0"));
    SSDBOptSet1[3]->CodeSetzen(inArbeit_.Kontenaufteilung ? QStringLiteral("-1") : QStringLiteral("0"));
    TextBox[0]->setFocus();
}

void GliederungsMaske::Ändern()
{
    const int r = AktuelleZeile();
    if (r == 0 || !db_)
        return;
    arbeit_ = std::make_unique<Gliederungszeilenarbeit>(*db_, aktuelle_, windowTitle());
    // The line is fetched by its LfdNr into inArbeit_, from which Eingaben later takes the values
    // that have no field. If that fails, the window stays in browse mode.
    if (!arbeit_->ÄndernBeginnen(zeilen_[size_t(r - 1)].LfdNr, inArbeit_)) {
        arbeit_.reset();
        return;
    }
    neuNummerieren_ = false;
    BearbeitungsmodusSetzen(false, false);
    TextBox[0]->setFocus();
}

// Ends the edit only when each step succeeds; on a refusal the method returns with bearbeitung_
// still set, which closeEvent uses to recognise a save that did not happen.
void GliederungsMaske::Speichern()
{
    if (!arbeit_)
        return;
    // The field still being typed in counts as if it had been left (F9 and the tool take no
    // focus); a value it refuses stops the save with its message.
    if (!EingabeAbschließen(this) || !FelderAnnehmbar({TDBNumber1[0], TDBNumber1[1], TDBNumber1[2]}))
        return;
    Gliederungszeilenwerte z = Eingaben();
    if (!arbeit_->Speichern(z))
        return;   // the input stays for a correction or a cancel
    arbeit_.reset();
    neueZeileImGrid_ = false;
    const int32_t lfdnr = z.LfdNr;
    // Browse mode must be back before the grid is filled, since ZeileAnzeigen shows nothing while
    // editing. The tools get their final state from WerkzeugeAktualisieren at the end.
    BearbeitungsmodusSetzen(true, false);
    if (neuNummerieren_)
        GliederungLaden();
    else
        zeilen_ = GliederungszeilenLesen(*db_, aktuelle_);
    neuNummerieren_ = false;
    LineGridFüllen();
    // The saved line is found by LfdNr, because its row can have changed: a line edited at the end
    // of the grid now stands at its sorted place.
    for (size_t i = 0; i < zeilen_.size(); ++i)
        if (zeilen_[i].LfdNr == lfdnr)
            ZeileWählen(int(i) + 1);
    WerkzeugeAktualisieren(false);
    TDBGrid1->setFocus();
}

// Drops the edit and shows the values from zeilen_ again. The mode changes first, because
// LineGridFüllen and ZeileAnzeigen would otherwise leave the typed input in the fields.
void GliederungsMaske::Abbrechen()
{
    if (arbeit_)
        arbeit_->Abbrechen();
    arbeit_.reset();
    BearbeitungsmodusSetzen(true, false);
    neuNummerieren_ = false;
    if (neueZeileImGrid_) {
        neueZeileImGrid_ = false;
        if (!zeilen_.empty())
            zeilen_.pop_back();
        LineGridFüllen();
    }
    ZeileAnzeigen();
    WerkzeugeAktualisieren(false);
    TDBGrid1->setFocus();
}

// Buttons 0 and 1 move the current line up and down, 2 and 3 lower and raise its level. The change
// is made in the database, and the lines are then read again so that their order and SortierNr
// match it.
void GliederungsMaske::Command1_Click(int index)
{
    const int r = AktuelleZeile();
    if (!db_ || r == 0 || bearbeitung_)
        return;
    const int32_t lfdnr = zeilen_[size_t(r - 1)].LfdNr;
    if (index <= 1) {
        if (GliederungszeileVerschieben(*db_, aktuelle_, lfdnr, index == 0 ? -1 : +1)) {
            zeilen_ = GliederungszeilenLesen(*db_, aktuelle_);
            LineGridFüllen();
            // The selection follows the moved line: row 4 moved up is row 3 afterwards.
            ZeileWählen(index == 0 ? r - 1 : r + 1);
        }
    } else if (GliederungsebeneÄndern(*db_, lfdnr, index == 2 ? -1 : +1)) {
        zeilen_ = GliederungszeilenLesen(*db_, aktuelle_);
        LineGridFüllen();
    }
    WerkzeugeAktualisieren(false);
}

// Buttons 3, 5 and 6 first open the name panel and keep their index in aktion_; NamensbereichOK
// turns that index into a Gliederungsaktion, so the button order and the enum values belong
// together.
void GliederungsMaske::Command2_Click(int index)
{
    switch (index) {
    case 0:
        NamensbereichOK();
        break;
    case 1:
        NamensbereichAnzeigen(false, {});
        // Closing the panel enables the locked controls without looking at the contents, which
        // this call puts right.
        WerkzeugeAktualisieren(false);
        break;
    case 2:
        Eingabehilfe();
        break;
    case 3:
    case 5:
    case 6:
        aktion_ = index;
        NamensbereichAnzeigen(true, Command2[size_t(index)]->text());
        break;
    case 4:
        if (db_ && !aktuelle_.Name.isEmpty() && GliederungLöschen(*db_, aktuelle_)) {
            geladen_ = {};
            GliederungslisteLaden();
            // Limits the row to the shorter list: if the grid still stood on row 4 with 3 outlines
            // left, row 3 is chosen.
            GliederungWählen(std::min<int>(int(TDBGrid2->Row()) + 1, int(liste_.size())));
            if (liste_.empty())
                GliederungWählen(0);
            WerkzeugeAktualisieren(false);
        }
        break;
    default:
        break;
    }
}

// Opens or closes the name panel. While it is open the grids and buttons are locked, so that
// aktuelle_, the object of the pending action, cannot change by a choice in the grid.
void GliederungsMaske::NamensbereichAnzeigen(bool zeigen, const QString& titel)
{
    C1Elastic1->setVisible(zeigen);
    if (zeigen)
        C1Elastic1->setTitle(titel);
    Check1->setVisible(aktion_ == 3);
    Option1[aktuelle_.GuV || aktuelle_.Name.isEmpty() ? 0 : 1]->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{TDBGrid2, TDBGrid1, SSDBData1, Command2[3], Command2[4], Command2[5], Command2[6],
                                                      Command1[0], Command1[1], Command1[2], Command1[3]})
        w->setEnabled(!zeigen);
    if (zeigen) {
        // A new outline gets a proposed name; for copying and renaming the present name is the
        // starting point.
        Text2->setText(aktion_ == 3 ? GliederungsnamenVorschlag(liste_) : aktuelle_.Name);
        Text2->setFocus();
    }
}

void GliederungsMaske::NamensbereichOK()
{
    if (!db_)
        return;
    const QString name = Text2->text();
    const bool guv = Option1[0]->isChecked();
    const auto aktion = Gliederungsaktion(aktion_);
    // An empty text means that the name is accepted for this action. Otherwise the panel stays
    // open for a correction, as it also does when the action itself fails.
    const QString fehler = GliederungsnameFehler(liste_, name, guv, aktion);
    if (!fehler.isEmpty()) {
        MsgBox(fehler);
        Text2->setFocus();
        return;
    }
    if (!GliederungsaktionAusführen(*db_, aktion, aktuelle_, name, guv, Check1->isChecked()))
        return;
    geladen_ = {};
    NamensbereichAnzeigen(false, {});
    // A copy keeps the kind of the outline it copies.
    GliederungslisteLaden(name, aktion == Gliederungsaktion::Kopieren ? aktuelle_.GuV : guv);
    WerkzeugeAktualisieren(false);
}

// Helps to fill in the rule, with a source that depends on the selection kind: V lists the
// variables of the outline database, while K, S and N read Konten in the client's database. A
// missing client database therefore does not affect V.
void GliederungsMaske::Eingabehilfe()
{
    if (!bearbeitung_)
        return;
    const QString art = SSDBOptSet1[0]->CodeWert();
    dao::Database* mandant = OffenerMandant().MandantDatenbank.get();
    if (art == QStringLiteral("V")) {
        const QString v = VariablenAuswahl();
        if (!v.isEmpty())
            TextBox[1]->setPlainText(v);
        return;
    }
    if (!mandant)
        return;
    TextBox[1]->setFocus();
    try {
        if (art == QStringLiteral("K")) {
            F6Kopie liste(this);
            liste.setWindowTitle(QStringLiteral("Vorhandene Kennziffern"));
            liste.setFont(font());
            liste.DatenQuelleSetzen(mandant->OpenRecordset(
                QStringLiteral("SELECT DISTINCT Kennziffer FROM Konten Where Kennziffer > 0 ORDER BY Kennziffer"), dao::RecordsetTyp::Snapshot,
                dao::dbReadOnly));
            liste.exec();
            if (liste.Auswahl() && !liste.Auswahl()->isNullOrEmpty())
                TextBox[1]->setPlainText(liste.Auswahl()->toString());
        } else if (art == QStringLiteral("S")) {
            // The condition of the data search over Konten, its values written in.
            datsuche suche(this);
            suche.SuchInit(false, 2, 0, QString(), QString(), font(),
                           mandant->OpenRecordset(QStringLiteral("SELECT * FROM Konten "), dao::RecordsetTyp::Dynaset, dao::dbReadOnly));
            suche.exec();
            if (suche.SuchArt() != -2) {
                const QString bedingung = BedingungMitWerten(suche.suchsql(), suche.Suchwerte());
                if (!bedingung.trimmed().isEmpty())
                    TextBox[1]->setPlainText(bedingung);
            }
        } else if (art == QStringLiteral("N")) {
            dao::RecordsetPtr konten = mandant->OpenRecordset(QStringLiteral("SELECT * FROM Konten "), dao::RecordsetTyp::Dynaset, dao::dbReadOnly);
            const QByteArray b = SuchlisteF5::Zeigen(this, konten, QStringLiteral("KontoNr"), QStringLiteral("SELECT * FROM Konten "), font(),
                                                     Variant(), QString(), QString(), QString(), 1);
            if (!b.isEmpty()) {
                // Moves the recordset to the record chosen in the list before its KontoNr is read.
                // The number is appended and does not replace the text, so "4400," becomes
                // "4400,4410"; the comma is up to the user.
                konten->SetBookmark(b);
                TextBox[1]->setPlainText(TextBox[1]->toPlainText() + konten->Value(QStringLiteral("KontoNr")).toString());
            }
        }
    } catch (const dao::Fehler&) {
        // A list that cannot be set up leaves the field as it is.
    }
}

// Gives an empty text both when the outline has no variables and when the menu is dismissed; the
// callers then leave their field unchanged.
QString GliederungsMaske::VariablenAuswahl()
{
    if (!db_)
        return {};
    const QStringList namen = GliederungsvariablenLesen(*db_, aktuelle_);
    if (namen.isEmpty())
        return {};
    return Wahl()(namen, this);
}

// The field a focused control belongs to: an option button stands for its option set.
QWidget* GliederungsMaske::Eingabefeld(QObject* o) const
{
    // For an object that is no widget the cast gives null, which FokusText and Hervorheben pass
    // over. The GuV and Bilanz buttons belong to no option set and are returned themselves.
    auto* w = qobject_cast<QWidget*>(o);
    if (qobject_cast<QRadioButton*>(w))
        for (Optionsgruppe* g : SSDBOptSet1)
            if (g->isAncestorOf(w))
                return g;
    return w;
}

// Shows the status text of control `w`.
void GliederungsMaske::FokusText(QWidget* w)
{
    QString text;
    bool feldhilfe = false;
    if (w == TDBGrid1) {
        text = QStringLiteral("Blättern in den Daten, Ändern per<ENTER>/Doppelklick");
    } else if (w == TDBGrid2) {
        text = QStringLiteral("Auswahl der aktuell zu bearbeitenden Gliederung");
    } else if (w == Option1[0] || w == Option1[1]) {
        text = QStringLiteral("Gliederungsart einstellen");
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
        text = c->text() + QStringLiteral(" ein/aus");
    } else if (qobject_cast<TDBNumber*>(w)) {
        text = QStringLiteral("Eingabe ") + w->toolTip();
    } else if (qobject_cast<QPushButton*>(w)) {
        text = w->toolTip();
    } else if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<Optionsgruppe*>(w)) {
        feldhilfe = true;
    } else {
        return;
    }
    if (feldhilfe)
        EingabefeldHilfe(w);
    else
        Statustext(text);
}

// With "Eingabefelder hervorheben" the focused text box, check box, option set or number field
// turns yellow, and back when the focus leaves it.
void GliederungsMaske::Hervorheben(QWidget* w, bool an)
{
    if (!Optionen().EingabefelderHervorheben || !w)
        return;
    const bool feld = qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QCheckBox*>(w) ||
                      qobject_cast<Optionsgruppe*>(w);
    if (!feld)
        return;
    // Check boxes and option sets show the Window colour, text fields the Base colour; the Window
    // colour needs autoFillBackground to be painted over the whole area.
    const bool fläche = qobject_cast<QCheckBox*>(w) || qobject_cast<Optionsgruppe*>(w);
    const QPalette::ColorRole rolle = fläche ? QPalette::Window : QPalette::Base;
    if (an) {
        // Saved just once per highlight, since a second FocusIn would otherwise store yellow as
        // the colour to go back to.
        if (!farbenVorher_.contains(w))
            farbenVorher_.insert(w, {w->palette(), w->autoFillBackground()});
        QPalette p = w->palette();
        p.setColor(rolle, QColor(255, 255, 0));
        w->setPalette(p);
        if (fläche)
            w->setAutoFillBackground(true);
    } else if (farbenVorher_.contains(w)) {
        const auto [palette, füllen] = farbenVorher_.take(w);
        w->setPalette(palette);
        w->setAutoFillBackground(füllen);
    }
}

// Handles focus and keys for the controls registered in Aufbauen. Focus events are passed on after
// the status text and colour are set; a key that is handled returns true and does not reach the
// control.
bool GliederungsMaske::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        QWidget* w = Eingabefeld(o);
        FokusText(w);
        Hervorheben(w, true);
    } else if (e->type() == QEvent::FocusOut) {
        Hervorheben(Eingabefeld(o), false);
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F4 && o == TextBox[1]) {
            Eingabehilfe();
            return true;
        }
        for (QLineEdit* feld : TextZeile)
            if (o == feld && k->key() == Qt::Key_F4) {
                const QString v = VariablenAuswahl();
                if (!v.isEmpty())
                    feld->insert(v);   // replaces the selection, else inserts at the caret
                return true;
            }
        // Swallowing the key also keeps the multi-line boxes from adding a line break.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && enterWeiter_.contains(o)) {
            focusNextChild();
            return true;
        }
        if (o == TDBGrid1 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            ActiveBar21_ToolClick(QStringLiteral("Ändern"));
            return true;
        }
        if (o == TDBGrid1 && k->key() == Qt::Key_Delete) {
            ActiveBar21_ToolClick(QStringLiteral("Löschen"));
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Gets the keys that neither eventFilter nor the focused control has used up, since Qt passes
// ignored key events on to the parent.
void GliederungsMaske::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, property("Hilfekontext").toInt());
        return;
    }
    if (e->key() == Qt::Key_F11) {
        NaechstesFensterAktivieren(this);
        return;
    }
    if (e->key() == Qt::Key_F2) {
        // The calculator, without taking its result over.
        QWidget* aktiv = focusWidget();
        RechnerAufrufen(aktiv, false, this);
        if (aktiv)
            aktiv->setFocus();
        return;
    }
    if (e->key() == Qt::Key_F6) {
        // The earlier contents of the field's column in the outline lines.
        QWidget* aktiv = focusWidget();
        if (bearbeitung_ && db_ && aktiv && !aktiv->property("DataField").toString().isEmpty()) {
            try {
                // The condition 1 = 0 yields no rows; the recordset is opened for its columns.
                FeldinhaltKopieren(aktiv, db_->OpenRecordset(QStringLiteral("SELECT * FROM Gliederungstexte WHERE 1 = 0"),
                                                             dao::RecordsetTyp::Snapshot, dao::dbReadOnly),
                                   db_.get());
            } catch (const dao::Fehler&) {
            }
            aktiv->setFocus();
        }
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        ActiveBar21_ToolClick(QStringLiteral("Schließen"));
        return;
    }
    // Shift+F9 starts a new text line with the current one as template. kopieren_ is cleared again
    // afterwards, because a disabled tool ends ActiveBar21_ToolClick before NeueZeile can reset
    // it.
    if (e->key() == Qt::Key_F9 && (e->modifiers() & Qt::ShiftModifier)) {
        if (!bearbeitung_) {
            kopieren_ = true;
            ActiveBar21_ToolClick(QStringLiteral("NeuText"));
            kopieren_ = false;
        }
        return;
    }
    QWidget::keyPressEvent(e);
}

void GliederungsMaske::closeEvent(QCloseEvent* e)
{
    if (bearbeitung_) {
        const int antwort = MsgBox(QStringLiteral("Die Daten werden gerade bearbeitet!\r\rMöchten Sie eventuelle Änderungen/Eingaben speichern?"),
                                   vbYesNo | vbQuestion, windowTitle());
        if (antwort == vbYes)
            Speichern();
        // Still true after No and after a save that was refused; the edit is then cancelled,
        // because the window closes in every case.
        if (bearbeitung_)
            Abbrechen();
    }
    // Aktivieren reads this name to choose the same outline next time.
    if (!aktuelle_.Name.isEmpty())
        EinstellungSchreiben(QStringLiteral("LetzteGliederung"), aktuelle_.Name);
    menü_->LayoutSpeichern();
    // Released before the database it works on; db_ is then emptied so that the destructor does
    // not close it again.
    arbeit_.reset();
    if (db_) {
        db_->Close();
        db_.reset();
    }
    Statustext(QString());
    e->accept();
}

void GliederungsfensterInstallieren()
{
    FensterfabrikRegistrieren(QStringLiteral("GliederungsMaske"), [](const Fensteraufruf& aufruf) -> QWidget* {
        auto* w = new GliederungsMaske(aufruf.Hauptfenster);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Laden();
        // The queued call runs from the event loop after the window has been returned, so the
        // caller can place it in its frame first and Aktivieren can show its message or close that
        // frame. With w as context Qt drops the call if the window is gone by then.
        QMetaObject::invokeMethod(w, [w] { w->Aktivieren(); }, Qt::QueuedConnection);
        return w;
    });
}
