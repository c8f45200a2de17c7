/*
 * Shows the bookings of one cash or bank account for a chosen period in a grid and lets the user
 * enter, change, reverse or delete them in place. The selectors at the top set account and period,
 * BuchungenLaden fills Inhalt from them, and the grid displays Inhalt.Zeilen directly, so both
 * must be unbound and rebound together. Input works on one row, Bearbeitungszeile: NeuBeginnen or
 * Ändern opens it, ZelleÜbernommen recalculates it after a cell is taken, and Speichern or
 * Abbrechen ends it. EingabemodusSetzen switches grid, toolbar and selectors between viewing and
 * typing. Rows of Inhalt count from 1, grid rows from 0, and Aktiviert keeps the selector handlers
 * quiet until the window is first shown.
 */
#include "booking/fenster/BuchungsTabelle.h"

#include <algorithm>

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

#include "base/Format.h"
#include "base/Uhr.h"
#include "booking/Buchungsbearbeitung.h"
#include "booking/Erfassungsdatum.h"
#include "booking/Vorlagen.h"
#include "booking/fenster/BuchungsHistorie.h"
#include "booking/fenster/Buchungsmaske.h"
#include "booking/fenster/ErfassungsdatumKorrektur.h"
#include "core/Belegkreise.h"
#include "core/Benutzerrechte.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "core/Kalender.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "core/Werte.h"
#include "core/fenster/Zeitraumliste.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBDropDown.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Twips.h"
#include "platform/controls/Zellenabwehr.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "posting/Generalumkehr.h"
#include "posting/Kontenabfragen.h"
#include "posting/fenster/Korrekturbuchung.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"
#include "ui/Rechner.h"
#include "ui/clsMenuBar.h"
#include "ui/datsuche.h"

namespace {

// The section of the settings file that Laden reads and closeEvent writes. The key names in those
// two methods must stay identical, or a stored choice silently falls back to its default at the
// next start.
const QString Abschnitt = QStringLiteral("Buchungstabelle");

// Creates a child widget and names it. The Qt parent owns the result, so nothing here is deleted
// by hand, and the name is what findChild and the toolbar-style lookups by objectName rely on.
template <typename T>
T* Feld(QWidget* eltern, const QString& name)
{
    auto* w = new T(eltern);
    w->setObjectName(name);
    return w;
}

// Null and empty values both become an empty string, so callers can test with isEmpty() without
// first asking whether the database field was null.
QString Text(const Variant& v)
{
    return v.isNullOrEmpty() ? QString() : v.toString();
}

// Null, empty and unconvertible values count as false; only a value that converts cleanly to true
// gives true.
bool Wahr(const Variant& v)
{
    bool ok = false;
    return !v.isNullOrEmpty() && v.toBool(&ok) && ok;
}

// A key that only changes the others (Shift, Ctrl, Alt …).
bool Umschalttaste(int taste)
{
    // eventFilter uses this so that pressing Shift or Ctrl alone does not clear speicherenter_,
    // while another key other than Enter does.
    switch (taste) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

}  // namespace

const QString BuchungsTabelle::Menüdatei = QStringLiteral("MenuBuchungstabelleV27.cb2");

QString BuchungsTabelle::Werkzeugtext()
{
    // Entries are separated by "|" and their parts by ";", with an empty entry between groups. The
    // first part of an entry is the name ToolClick and the toolbar loops compare with an action's
    // objectName. If it is renamed only here, ToolClick finds no action of the old name and the
    // command does nothing.
    return QStringLiteral("Neu;Neu<F9>;;Neuen Datensatz eingeben;F9|Ändern;Änd&ern;;Aktuellen Datensatz ändern;Alt+E|"
                          "Korrektur;&Korrektur;Löschen;Korrektur-Buchung vornehmen;Alt+K|Historie;&Historie;;Für die "
                          "aktuelle Buchung die Historie anzeigen;Alt+H||Suchen;Suche<F3>;;Datensuche aufrufen;F3|"
                          "Optionen;O&ptionen;;Buchungsoptionen einstellen;Alt+P|Belegdruck;Be&legdruck;Drucken;Den "
                          "aktuellen Beleg als Einzel-Belegdruck ausgeben;Alt+L,F8|Kontoblatt;Kontoblatt;;Kontoblatt für "
                          "das Finanzkonto ausgeben;F7||Schließen;Schließen;;Arbeitsfenster schließen;");
}

// Aufbauen must run before Laden, because Laden fills the controls and reads the check boxes to
// decide the table layout. The toolbar state is finished later, in the first showEvent.
BuchungsTabelle::BuchungsTabelle(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BuchungsTabelle"));
    setWindowTitle(QStringLiteral("Buchungstabelle ") + QString::number(OffenerMandant().AktuellesBuchungsjahr));
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("BuchenTabelle"), 32));
    Aufbauen();
    Laden();
}

BuchungsTabelle::~BuchungsTabelle()
{
    // A cell still open when the window goes is not taken: its rows go before the grid does.
    Eingabemodus = false;
    Bearbeitungszeile = 0;
    // The grid is a Qt child and is destroyed by the QWidget base, after this class's own members
    // are gone. It still points at Inhalt.Zeilen and holds callbacks into this object, so signals,
    // callbacks and the array are detached while everything still exists.
    if (TDBGrid1) {
        disconnect(TDBGrid1, nullptr, this, nullptr);
        TDBGrid1->KeyDown = nullptr;
        TDBGrid1->KeyPress = nullptr;
        TDBGrid1->ArraySetzen(nullptr);
    }
}

// Builds the widgets, then the connections, then the event filters. The filters come after the
// widgets because findChildren only returns children that already exist.
void BuchungsTabelle::Aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(4, 4, 4, 4);
    ActiveBar21 = Feld<QToolBar>(this, QStringLiteral("ActiveBar21"));
    haupt->addWidget(ActiveBar21);
    Menüleiste = new clsMenuBar(this);
    Menüleiste->theBar(Menüdatei, Werkzeugtext(), ActiveBar21);
    connect(ActiveBar21, &QToolBar::actionTriggered, this, [this](QAction* a) { ToolClick(a->objectName()); });

    ElasticOne1[0] = Feld<QWidget>(this, QStringLiteral("ElasticOne1(0)"));
    haupt->addWidget(ElasticOne1[0], 1);
    auto* panel = new QVBoxLayout(ElasticOne1[0]);
    panel->setContentsMargins(0, 0, 0, 0);
    auto* kopf = new QHBoxLayout;
    // Index 0 is a filler so that the titles line up with ElasticOne1: element 0 is the panel
    // around everything, elements 1 to 3 are the group boxes for account, period and receipt
    // number with batch.
    const char* titel[] = {"", "Finanzkonto", "Zeitraum / Vorbestand", "Beleg ho&chzählen / Stapel-Nr"};
    for (int i = 1; i < 4; ++i) {
        auto* box = Feld<QGroupBox>(ElasticOne1[0], QStringLiteral("ElasticOne1(%1)").arg(i));
        box->setTitle(QString::fromUtf8(titel[i]));
        ElasticOne1[size_t(i)] = box;
    }
    // The period panel names the booking year.
    static_cast<QGroupBox*>(ElasticOne1[2])
        ->setTitle(QStringLiteral("Zeitraum ") + QString::number(OffenerMandant().AktuellesBuchungsjahr) + QStringLiteral(" / Vorbestand"));
    Finanzkonto = Feld<QComboBox>(ElasticOne1[1], QStringLiteral("Finanzkonto"));
    Finanzkonto->setToolTip(QStringLiteral("Anzuzeigendes Finanzkonto auswählen"));
    Finanzkonto->setMinimumContentsLength(22);
    (new QHBoxLayout(ElasticOne1[1]))->addWidget(Finanzkonto);
    Zeitraum = Feld<QComboBox>(ElasticOne1[2], QStringLiteral("Zeitraum"));
    Zeitraum->setToolTip(QStringLiteral("Anzeigezeitraum auswählen"));
    Vorbestand = Feld<TDBNumber>(ElasticOne1[2], QStringLiteral("Vorbestand"));
    Vorbestand->setToolTip(QStringLiteral("Vorbestand des gewählten Finanzkontos zum gewählten Zeitraum"));
    Vorbestand->setEnabled(false);
    Vorbestand->setAlignment(Qt::AlignRight);
    auto* zl = new QHBoxLayout(ElasticOne1[2]);
    zl->addWidget(Zeitraum, 1);
    zl->addWidget(Vorbestand, 1);
    Beleghoch = Feld<QComboBox>(ElasticOne1[3], QStringLiteral("Beleghoch"));
    Beleghoch->setToolTip(QStringLiteral("Einstellung ob und aus welchem Kreislauf die Beleg-Nr hochgezählt werden soll"));
    StapelNr = Feld<TDBNumber>(ElasticOne1[3], QStringLiteral("StapelNr"));
    StapelNr->DisplayFormat = QStringLiteral("Offen(##);Zu(-##);Offen(0);Offen(0)");
    StapelNr->EditFormat = QStringLiteral("##");
    // The range reaches down to -1 because a negative batch number stands for a closed batch,
    // which the display format shows as "Zu". NeuBeginnen turns a copied -1 into 0, so a new row
    // does not start in a closed batch.
    StapelNr->MinValue = -1;
    StapelNr->MaxValue = 99;
    StapelNr->setToolTip(QStringLiteral("Nr des Buchungsstapels"));
    StapelNr->setMaximumWidth(90);
    // "Offen(99)" fits beside the circle choice.
    StapelNr->setMinimumWidth(std::min(90, StapelNr->fontMetrics().horizontalAdvance(QStringLiteral("Offen(99)")) + 14));
    auto* kl = new QHBoxLayout(ElasticOne1[3]);
    kl->addWidget(Beleghoch, 1);
    kl->addWidget(StapelNr);
    Info = Feld<QLabel>(ElasticOne1[0], QStringLiteral("Info"));
    Info->setToolTip(QStringLiteral("Aktueller Mandant und aktuelles Buchungsjahr"));
    Info->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255)"));
    InfoBuchung = Feld<QLabel>(ElasticOne1[0], QStringLiteral("InfoBuchung"));
    InfoBuchung->setToolTip(QStringLiteral("Info über die aktuelle Buchung"));
    InfoBuchung->setMinimumWidth(170);
    kopf->addWidget(ElasticOne1[1], 3);
    kopf->addWidget(ElasticOne1[2], 3);
    kopf->addWidget(ElasticOne1[3], 3);
    kopf->addWidget(Info, 1);
    kopf->addWidget(InfoBuchung, 2);
    panel->addLayout(kopf);

    auto* optionen = new QHBoxLayout;
    const char* texte[][2] = {{"ohne Beleg-Nr", "Tabellenspalte Beleg-Nr ein/ausblenden"},
                              {"ohne USt-Eingabe", "Tabellenspalte USt-Angabe ein/ausblenden"}};
    for (int i = 0; i < 2; ++i) {
        Check1[size_t(i)] = Feld<QCheckBox>(ElasticOne1[0], QStringLiteral("Check1(%1)").arg(i));
        Check1[size_t(i)]->setText(QString::fromUtf8(texte[i][0]));
        Check1[size_t(i)]->setToolTip(QString::fromUtf8(texte[i][1]));
        optionen->addWidget(Check1[size_t(i)]);
    }
    IdentNrAnzeige = Feld<QCheckBox>(ElasticOne1[0], QStringLiteral("IdentNrAnzeige"));
    IdentNrAnzeige->setText(QStringLiteral("mit IdentNr"));
    IdentNrAnzeige->setToolTip(QStringLiteral("Tabellenspalte Ident-Nr ein/ausblenden"));
    VorlagenAnzeige = Feld<QCheckBox>(ElasticOne1[0], QStringLiteral("VorlagenAnzeige"));
    VorlagenAnzeige->setText(QStringLiteral("mit VorlageNr"));
    VorlagenAnzeige->setToolTip(QStringLiteral("Tabellenspalte Vorlagen-Nr ein/ausblenden"));
    TabellenFormAnzeige = Feld<QCheckBox>(ElasticOne1[0], QStringLiteral("TabellenFormAnzeige"));
    TabellenFormAnzeige->setText(QStringLiteral("Aufbau ähnlich Datev"));
    TabellenFormAnzeige->setToolTip(QStringLiteral("Tabellenaufbau ähnlich Datev"));
    for (QCheckBox* c : {IdentNrAnzeige, VorlagenAnzeige, TabellenFormAnzeige})
        optionen->addWidget(c);
    optionen->addStretch();
    auto* bestandText = new QLabel(QStringLiteral("Aktueller Bestand Finanzkonto"), ElasticOne1[0]);
    bestandText->setObjectName(QStringLiteral("BuchungsbestandText"));
    Buchungsbestand = Feld<TDBNumber>(ElasticOne1[0], QStringLiteral("Buchungsbestand"));
    Buchungsbestand->setToolTip(QStringLiteral("Bestand des Finanzkonto mit aktueller Buchung"));
    Buchungsbestand->setEnabled(false);
    Buchungsbestand->setAlignment(Qt::AlignRight);
    optionen->addWidget(bestandText);
    optionen->addWidget(Buchungsbestand);
    bestandText->setVisible(false);
    Buchungsbestand->setVisible(false);
    panel->addLayout(optionen);

    TDBGrid1 = Feld<TDBGrid>(ElasticOne1[0], QStringLiteral("TDBGrid1"));
    panel->addWidget(TDBGrid1, 1);
    SSDBData1 = Feld<SSDBData>(ElasticOne1[0], QStringLiteral("SSDBData1"));
    SSDBData1->GridBinden(TDBGrid1);
    panel->addWidget(SSDBData1);
    // The editors of the date and amount columns (the grid edits in place; these carry the settings).
    TDBDate1 = Feld<TDBDate>(ElasticOne1[0], QStringLiteral("TDBDate1"));
    TDBDate1->DataField = QStringLiteral("Belegdatum");
    TDBDate1->setToolTip(QStringLiteral("Belegdatum"));
    TDBDate1->DropDownKnopfZeigen(true);
    // Hidden because the field is not part of the layout; SpaltenEinrichten hands it to the date
    // column as its cell editor. The two amount fields below are used the same way.
    TDBDate1->hide();
    // A date outside the period typed into the cell is named, and the cell keeps what was typed.
    DatumsfehlerMelden(*TDBDate1);
    // A date chosen in the calendar goes into the cell (the cell's editor has closed when the
    // calendar took the focus).
    connect(TDBDate1, &TDBFeld::CloseUp, this, [this] {
        // Looks the column up at the time of the choice, since switching the layout moves it.
        // Outside input, without a date column, or when the calendar closed with no new date,
        // nothing is written.
        const int c = Spalte(QStringLiteral("Datum"));
        if (!Eingabemodus || Bearbeitungszeile <= 0 || c < 0 || !TDBDate1->DataChanged || TDBDate1->Value().isNull())
            return;
        // Cleared before the value is used, so closing the calendar again without a new choice
        // does not enter the same date twice.
        TDBDate1->DataChanged = false;
        // An editor still open is closed before the cell is written, so that its older text cannot
        // be committed over the chosen date afterwards.
        if (TDBGrid1->EditActive())
            TDBGrid1->SetEditActive(false);
        TDBGrid1->SetCol(c);
        Inhalt.Zeilen.SetValue(Bearbeitungszeile, c, TDBDate1->Value());
        TDBGrid1->Refresh();
        // Writing into the array does not go through the grid's AfterColUpdate, so the range
        // check, the sort flags and the balance are triggered here by hand.
        ZelleÜbernommen(c);
        TDBGrid1->setFocus();
    });
    const char* betragstipps[] = {"Einnahmebetrag", "Ausgabebetrag"};
    for (int i = 0; i < 2; ++i) {
        TDBNumber1[size_t(i)] = Feld<TDBNumber>(ElasticOne1[0], QStringLiteral("TDBNumber1(%1)").arg(i));
        TDBNumber1[size_t(i)]->setToolTip(QString::fromUtf8(betragstipps[i]));
        TDBNumber1[size_t(i)]->hide();
    }

    connect(Finanzkonto, &QComboBox::currentIndexChanged, this, [this] { Finanzkonto_Change(); });
    connect(Zeitraum, &QComboBox::currentIndexChanged, this, [this] { Zeitraum_Change(); });
    connect(Beleghoch, &QComboBox::currentIndexChanged, this, [this] { Beleghoch_ItemChange(); });
    // clicked is used because it is not emitted by setChecked, so restoring the stored choices in
    // Laden does not rebuild the columns. These four boxes only change which columns show, hence
    // no reload; the layout box below reloads, because the rows are loaded for one layout.
    for (QCheckBox* c : {Check1[0], Check1[1], IdentNrAnzeige, VorlagenAnzeige})
        connect(c, &QCheckBox::clicked, this, [this] { Optionenänderung(false); });
    connect(TabellenFormAnzeige, &QCheckBox::clicked, this, [this] { Optionenänderung(true); });
    connect(TDBGrid1, &TDBGrid::AfterColUpdate, this, [this](int spalte) { ZelleÜbernommen(spalte); });
    connect(TDBGrid1, &TDBGrid::RowColChange, this, [this] {
        // While typing, the cursor is held on the row being edited. Bearbeitungszeile counts from
        // 1 and the grid from 0, so editing row 5 pins the grid to row 4. Leaving the row would
        // let keys and cell updates refer to different bookings.
        if (Eingabemodus && Bearbeitungszeile > 0 && TDBGrid1->Row() != Bearbeitungszeile - 1) {
            TDBGrid1->SetRow(Bearbeitungszeile - 1);
            return;
        }
        if (!Eingabemodus) {
            BuchungsInfoAnzeigen();
            SymbolleisteAktualisieren();
        }
    });
    // The button of a lookup cell opens the cell and its list.
    connect(TDBGrid1, &TDBGrid::ButtonClick, this, [this](int) {
        if (!Eingabemodus)
            return;
        if (!TDBGrid1->EditActive())
            TDBGrid1->SetEditActive(true);
        if (TDBDropDown* liste = AktuelleSuchliste(); liste && !liste->Visible())
            liste->Öffnen();
    });
    connect(TDBGrid1, &TDBGrid::DblClick, this, [this] {
        // Goes through ToolClick and not straight to Ändern(), so a double click does nothing when
        // the tool is disabled or hidden for the current booking.
        if (!Eingabemodus)
            ToolClick(QStringLiteral("Ändern"));
    });
    // The filter sits on the window and on every child that exists at this point. Widgets added to
    // this method after these lines would miss the keys and status texts; cell editors, which the
    // grid creates later, are caught by the ChildAdded branch of eventFilter.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    TastenEinrichten();
}

// Fills selectors and options first and loads the bookings afterwards, since BuchungenLaden takes
// the account from the combo box, the period from Zeitraumcode and the layout from
// TabellenFormAnzeige.
void BuchungsTabelle::Laden()
{
    Mandantstatus& m = OffenerMandant();
    Info->setText(QStringLiteral("Mandant: ") + QString::number(m.AktuellerMandant) + QStringLiteral("\nJahr: ")
                  + QString::number(m.AktuellesBuchungsjahr));
    Zeitraumcode = m.AktuellerZeitraum;
    ZeitraumListeFuellen(Zeitraumcode, Zeitraum, true, false);
    Belegkreisläufe(false);
    KreislauflisteFüllen();
    KontenlisteFüllen();
    Vorbestand->DisplayFormat = m.Zahlenformate[5].isEmpty() ? QStringLiteral("#,##0.00;-#,##0.00") : m.Zahlenformate[5];
    Buchungsbestand->DisplayFormat = Vorbestand->DisplayFormat;
    // The second argument is the value used when the key is absent. Text that is not a number
    // converts to 0 and therefore counts as switched off.
    auto ini = [](const char* schlüssel, const char* vorgabe) {
        return IniLesen(QString(), Abschnitt, QString::fromUtf8(schlüssel), QString::fromUtf8(vorgabe)).toInt() != 0;
    };
    TabellenFormAnzeige->setChecked(ini("TabellenForm", "0"));
    VorlagenAnzeige->setChecked(ini("VorlagenAnzeige", "0"));
    IdentNrAnzeige->setChecked(ini("IdentNrAnzeige", "1"));
    Check1[0]->setChecked(ini("OhneBelegNrSpalte", "0"));
    Check1[1]->setChecked(ini("OhneUStSpalte", "0"));
    // The Ident-Nr column exists only in the turnover layout; SpaltenEinrichten ignores the box in
    // the standard layout, so it can be operated only when it has an effect.
    IdentNrAnzeige->setEnabled(TabellenFormAnzeige->isChecked());
    TDBGrid1->setAlternatingRowColors(!Optionen().TabellenOhneZebramuster);
    TDBGrid1->AllowUpdate = false;
    EditorenEinstellen();
    BuchungenLaden();
    // Without receipt orientation Korrektur() deletes the booking, with it a reversal is posted.
    // The tool is therefore hidden only where it would delete and the deletion lock is on.
    // EingabemodusSetzen repeats this condition when input ends, so both places must change
    // together.
    const bool korrektur = !Optionen().LöschsperreStammdaten || m.Belegorientiert;
    for (QAction* a : ActiveBar21->actions())
        if (a->objectName() == QLatin1String("Korrektur"))
            a->setVisible(korrektur);
    Menüleiste->KorrekturSperre(korrektur);
}

void BuchungsTabelle::KontenlisteFüllen()
{
    // Signals are blocked because clearing and filling the box would otherwise report account
    // changes and reload the table for intermediate selections.
    const QSignalBlocker sperre(Finanzkonto);
    Finanzkonto->clear();
    const QString gewählt = EinstellungLesen(QStringLiteral("AktuellesFinanzkonto"), QString());
    try {
        auto rs = OffenerMandant().MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT KontoNr, Bezeichnung FROM Konten WHERE Kontoart IN('B') ORDER BY KontoNr"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString nr = Text(rs->Value(0));
            Finanzkonto->addItem(nr + QLatin1Char(' ') + Text(rs->Value(1)), nr);
        }
    } catch (const dao::Fehler&) {
    }
    // The item data is the bare account number, so the stored account is found whatever its name
    // is now. With no stored account, or one no longer in the list, the index is -1: the account
    // number becomes empty and "Neu" is disabled.
    Finanzkonto->setCurrentIndex(gewählt.isEmpty() ? -1 : Finanzkonto->findData(gewählt));
}

// Row 0 of Kreislaufliste means "off" and row i describes circle i - 1. The columns are 0 the
// label, 1 the last number, 2 the circle with -1 for off, 3 whether the number is copied or
// counted up.
void BuchungsTabelle::KreislauflisteFüllen()
{
    const Mandantstatus& m = OffenerMandant();
    // n is the highest circle index. With three circles n is 2, the array has rows 0 to 3 and the
    // loop runs from 1 to 3. With no circles n is -1, so only row 0 remains and the loop does not
    // run.
    const int n = int(m.LetzteBelegnummern.size()) - 1;
    Kreislaufliste.ReDim(0, n + 1, 0, 3);
    Kreislaufliste.SetValue(0, 0, Variant(QStringLiteral("ausgeschaltet")));
    Kreislaufliste.SetValue(0, 2, Variant(int32_t(-1)));
    for (int i = 1; i <= n + 1; ++i) {
        Kreislaufliste.SetValue(i, 0, Variant(QStringLiteral("aus Kreislauf ") + QString::number(i - 1)));
        Kreislaufliste.SetValue(i, 1, Variant(m.LetzteBelegnummern[size_t(i - 1)]));
        Kreislaufliste.SetValue(i, 2, Variant(int32_t(i - 1)));
        // BelegkreisKopieren may be shorter than the list of numbers; a circle without an entry
        // there counts up.
        const bool kopieren = size_t(i - 1) < m.BelegkreisKopieren.size() && m.BelegkreisKopieren[size_t(i - 1)];
        Kreislaufliste.SetValue(i, 3, Variant(kopieren ? QStringLiteral("Kopieren") : QStringLiteral("Hochzählen")));
    }
    // Without the blocker, clearing the box would reach Beleghoch_ItemChange with index -1, which
    // sets Beleghochzählen to false, and the last line of this method would then select
    // "ausgeschaltet".
    const QSignalBlocker sperre(Beleghoch);
    Beleghoch->clear();
    for (int i = 0; i <= n + 1; ++i)
        Beleghoch->addItem(Text(Kreislaufliste.Value(i, 0)) + (i > 0 ? QStringLiteral("  (") + Text(Kreislaufliste.Value(i, 1))
                                                                             + QStringLiteral(", ") + Text(Kreislaufliste.Value(i, 3))
                                                                             + QStringLiteral(")")
                                                                       : QString()),
                           Kreislaufliste.Value(i, 2).toLong());
    // Index 0 is "off", so circle 2 is shown at index 3. Beleghoch_ItemChange reverses this with s
    // - 1.
    Beleghoch->setCurrentIndex(m.Beleghochzählen ? m.Belegkreislauf + 1 : 0);
}

// ----- loading, columns ------------------------------------------------------------------------

void BuchungsTabelle::BuchungenLaden()
{
    // Must be read before the load: n() is the number of fields, which is 0 only while nothing has
    // been loaded, and that is when the grid has no columns yet.
    const bool ersteLadung = Inhalt.n() == 0;
    Finanzkontonummer = Finanzkonto->currentIndex() >= 0 ? Finanzkonto->currentData().toString() : QString();
    // Comes before the period bounds are read from m, because the query below and the limits of
    // the date editor use them.
    ZeitraumSetzen(Zeitraumcode);
    const Mandantstatus& m = OffenerMandant();
    StandardTabellenform = !TabellenFormAnzeige->isChecked();
    QString suche;
    std::vector<Variant> werte;
    if (!Suche.suchsql.trimmed().isEmpty())
        SuchbedingungAnfügen(suche, werte, Suche);
    // The grid reads Inhalt.Zeilen directly. It is detached before the load rewrites the array and
    // attached again below, so no repaint can read rows that are being replaced.
    TDBGrid1->ArraySetzen(nullptr);
    Suchbuchstaben.clear();
    BuchungstabelleLaden(Inhalt, Finanzkontonummer, m.ZeitraumVon, m.ZeitraumBis, StandardTabellenform, suche, werte,
                         Suche.Suchunterart == 2);
    Vorbestand->SetValue(Variant(Inhalt.Vorbestand));
    // The grid holds one column for each loaded field plus four computed ones. When the field
    // count has changed, the columns no longer match the array and are built again.
    if (ersteLadung || TDBGrid1->SpaltenAnzahl() != Inhalt.n() + 4)
        SpaltenEinrichten();
    TDBGrid1->ArraySetzen(&Inhalt.Zeilen);
    TDBGrid1->ReBind();
    if (Inhalt.Anzahl() > 0)
        TDBGrid1->SetRow(0);
    // Narrows the date editor to the chosen period. ZelleÜbernommen checks typed dates against the
    // same two limits, so they must follow each change of period.
    TDBDate1->MinDate = m.ZeitraumVon;
    TDBDate1->MaxDate = m.ZeitraumBis;
    TDBDate1->setToolTip(QStringLiteral("Belegdatum im gewählten Zeitraum (") + Format(Variant(m.ZeitraumVon), QStringLiteral("dd.mm.yyyy"))
                         + QStringLiteral(" - ") + Format(Variant(m.ZeitraumBis), QStringLiteral("dd.mm.yyyy")) + QStringLiteral(")"));
    BuchungsInfoAnzeigen();
    SymbolleisteAktualisieren();
}

// Searches the captions first and the field names second. "Datum" is found as a caption;
// "Belegdatum" is found as a field once its column has been renamed. The second result is valid as
// a grid column because field columns have the same index in the grid and in Inhalt. Callers test
// for a negative result, since the layout decides which captions exist.
int BuchungsTabelle::Spalte(const QString& name) const
{
    for (int i = 0; i < TDBGrid1->SpaltenAnzahl(); ++i)
        if (TDBGrid1->Columns(i).Caption == name)
            return i;
    const int c = Inhalt.Spalte(name);
    return c;
}

// Works in two steps: first a hidden, locked column for each value, then the columns listed by
// TabellenspaltenAufbauen are given caption, format and editor and made visible. Hidden columns
// must stay, because the grid index is also the index into the array.
void BuchungsTabelle::SpaltenEinrichten()
{
    StandardTabellenform = !TabellenFormAnzeige->isChecked();
    Inhalt.Standardform = StandardTabellenform;
    while (TDBGrid1->SpaltenAnzahl() > 0)
        TDBGrid1->RemoveColumn(0);
    const int n = Inhalt.n();
    for (int i = 0; i < n; ++i) {
        const int c = TDBGrid1->AddColumn(Inhalt.Felder[i], Inhalt.Felder[i]);
        TDBGrid1->Columns(c).Visible = false;
        TDBGrid1->Columns(c).Locked = true;
    }
    // The order has to match the offsets in Anzeigespalte, because the computed columns are
    // addressed as n plus offset. With 30 fields, "Bestand" is column 30 and the other three
    // follow as 31 to 33.
    const QString anzeige[] = {QStringLiteral("Bestand"), QStringLiteral("GegKto"),
                               StandardTabellenform ? QStringLiteral("Einnahme") : QStringLiteral("Umsatz"),
                               StandardTabellenform ? QStringLiteral("Ausgabe") : QStringLiteral("+/-")};
    for (const QString& a : anzeige) {
        const int c = TDBGrid1->AddColumn(a, a);
        TDBGrid1->Columns(c).Visible = false;
        TDBGrid1->Columns(c).Locked = true;
    }
    const Tabellenoptionen o{StandardTabellenform, Check1[0]->isChecked(), Check1[1]->isChecked(),
                             IdentNrAnzeige->isChecked() && !StandardTabellenform, VorlagenAnzeige->isChecked(),
                             Optionen().AufAbPfeileVerwenden};
    spalten_ = TabellenspaltenAufbauen(o);
    const auto& formate = OffenerMandant().Zahlenformate;
    int position = 0;
    for (const Tabellenspalte& s : spalten_) {
        // An empty field name marks a computed column. A listed field that the query did not
        // deliver gives an index below 0 and is skipped, so it takes up no display position.
        const int c = s.Feld.isEmpty() ? n + s.Anzeige : Inhalt.Spalte(s.Feld);
        if (c < 0 || c >= TDBGrid1->SpaltenAnzahl())
            continue;
        TDBSpalte& sp = TDBGrid1->Columns(c);
        sp.Caption = s.Überschrift;
        sp.Visible = true;
        sp.Alignment = s.Ausrichtung == Spaltenausrichtung::Links ? 0
                       : s.Ausrichtung == Spaltenausrichtung::Rechts ? 1
                       : s.Ausrichtung == Spaltenausrichtung::Mitte ? 2
                                                                    : 3;
        // The client's own format wins. The fallback for format 2 has blank third and fourth
        // sections, so a zero amount leaves the cell empty instead of showing 0.00.
        if (s.Format >= 0)
            sp.NumberFormat = formate[size_t(s.Format)].isEmpty()
                                  ? (s.Format == 2 ? QStringLiteral("###,###,##0.00;-###,###,##0.00; ; ")
                                                   : QStringLiteral("###,###,##0.00;-###,###,##0.00"))
                                  : formate[size_t(s.Format)];
        if (s.Überschrift == QLatin1String("Datum"))
            sp.NumberFormat = QStringLiteral("dd.mm.yyyy");
        // The cell stores a boolean, not a sign: false is shown as "+" and true as "-".
        if (s.Überschrift == QLatin1String("+/-")) {
            sp.ValueItems.Items = {{Variant(false), QStringLiteral("+")}, {Variant(true), QStringLiteral("-")}};
            sp.ValueItems.Translate = true;
        }
        if (s.Anzeige == Anzeigespalte::Bestand) {
            sp.ForeColor = QColor(0, 0, 255);
            sp.MinusRot = true;
        }
        sp.Locked = s.Editor == Spalteneditor::Keiner;
        // Dates and amounts are typed into the window's own fields, which take only what fits.
        sp.Editor = s.Editor == Spalteneditor::Datum     ? static_cast<QLineEdit*>(TDBDate1)
                    : s.Editor == Spalteneditor::Betrag0 ? static_cast<QLineEdit*>(TDBNumber1[0])
                    : s.Editor == Spalteneditor::Betrag1 ? static_cast<QLineEdit*>(TDBNumber1[1])
                                                         : nullptr;
        // The columns with a lookup list complete what is typed from it.
        sp.AutoCompletion = s.Überschrift == QLatin1String("Nr") || s.Überschrift == QLatin1String("Buchungstext")
                            || s.Überschrift == QLatin1String("GegKto") || s.Überschrift == QLatin1String("UStKto");
        // Buttons appear only during input. EingabemodusSetzen uses the AutoCompletion flag set
        // just above to recognise the lookup columns, so a new lookup column must be added to that
        // condition.
        sp.Button = false;
        // Sets only the display position; the column index stays tied to the array. Code that
        // moves the cursor to the left or right must therefore compare Order() and not indexes.
        TDBGrid1->SetOrder(c, position++);
    }
    TDBNumber1[0]->setToolTip(StandardTabellenform ? QStringLiteral("Einnahmebetrag")
                                                   : QStringLiteral("Umsatzbetrag (+ = Soll / - = Haben)"));
    TDBGrid1->ArraySetzen(&Inhalt.Zeilen);
    SpaltenbreitenSetzen();
}

void BuchungsTabelle::SpaltenbreitenSetzen()
{
    // Column widths are percentages of the visible grid width. With a viewport 1000 pixels wide, a
    // column with Breite 15 gets the twips equivalent of 150 pixels. The minimum of 300 keeps the
    // columns usable while the window has not been laid out yet.
    const double breite = twips::AusPixel(std::max(TDBGrid1->viewport()->width(), 300));
    const int n = Inhalt.n();
    for (const Tabellenspalte& s : spalten_) {
        const int c = s.Feld.isEmpty() ? n + s.Anzeige : Inhalt.Spalte(s.Feld);
        if (c >= 0 && c < TDBGrid1->SpaltenAnzahl())
            TDBGrid1->Columns(c).Width = breite * s.Breite / 100.0;
    }
    TDBGrid1->SpaltenAnwenden();
    // The calendar of the date drops down 1.7 times as wide as the date column and eleven rows high.
    if (const int c = Spalte(QStringLiteral("Datum")); c >= 0)
        TDBDate1->Kalendergröße = QSize(twips::ZuPixel(TDBGrid1->Columns(c).Width * 1.7),
                                        twips::ZuPixel(TDBGrid1->RowHeightTwips() * 11));
}

void BuchungsTabelle::Optionenänderung(bool neuLaden)
{
    if (!Aktiviert)
        return;
    IdentNrAnzeige->setEnabled(TabellenFormAnzeige->isChecked());
    const int zeile = int(TDBGrid1->Row());
    // Called explicitly even before a reload: both layouts have the same number of columns, so
    // BuchungenLaden would not notice that they need rebuilding.
    SpaltenEinrichten();
    // A reload selects the first row itself. Without one the rows are unchanged, and the row that
    // was current is selected again.
    if (neuLaden)
        BuchungenLaden();
    else if (zeile >= 0)
        TDBGrid1->SetRow(zeile);
    TDBGrid1->setFocus();
}

// ----- selectors ---------------------------------------------------------------------------------

void BuchungsTabelle::Finanzkonto_Change()
{
    // Compares with the account last loaded, which BuchungenLaden stores in Finanzkontonummer, so
    // choosing the same account again costs no query.
    const QString neu = Finanzkonto->currentIndex() >= 0 ? Finanzkonto->currentData().toString() : QString();
    if (!Aktiviert || neu == Finanzkontonummer)
        return;
    BuchungenLaden();
}

void BuchungsTabelle::Zeitraum_Change()
{
    // The list index serves directly as the period code: 0 is the whole year, 1 to 12 are the
    // months and 13 to 16 the quarters, as NeuBeginnen evaluates them. An empty selection gives -1
    // and is ignored.
    const int16_t neu = int16_t(Zeitraum->currentIndex());
    if (!Aktiviert || neu < 0 || neu == Zeitraumcode)
        return;
    Zeitraumcode = neu;
    BuchungenLaden();
}

void BuchungsTabelle::Beleghoch_ItemChange()
{
    if (!Aktiviert)
        return;
    Mandantstatus& m = OffenerMandant();
    const int s = Beleghoch->currentIndex();
    if (s <= 0) {
        m.Beleghochzählen = false;
        return;
    }
    m.Beleghochzählen = true;
    m.Belegkreislauf = int16_t(s - 1);
    // This box stays usable during input, so the open row receives its number from the newly
    // chosen circle at once. A circle set to copy gives its last number unchanged, another one the
    // next number. The stored last number of the circle is not touched here.
    if (Eingabemodus && Bearbeitungszeile > 0) {
        Variant letzte = Kreislaufliste.Value(s, 1);
        const bool kopieren = size_t(s - 1) < m.BelegkreisKopieren.size() && m.BelegkreisKopieren[size_t(s - 1)];
        const Variant nummer = kopieren ? letzte : WertHochzählen(letzte);
        Inhalt.Zeilen.SetValue(Bearbeitungszeile, Inhalt.Spalte(QStringLiteral("Belegnummer")), Variant(Text(nummer)));
        TDBGrid1->Refresh();
    }
}

// ----- state of the window -----------------------------------------------------------------------

int32_t BuchungsTabelle::AktuelleLfdNr() const
{
    // Returns 0 when no row is current. The grid row is raised by 1 because Inhalt counts from 1.
    const long r = TDBGrid1->Row();
    if (r < 0 || r >= Inhalt.Anzahl())
        return 0;
    return int32_t(Inhalt.Wert(int(r) + 1, QStringLiteral("Journal.LfdNr")).toLong());
}

// Takes a row counted from 1. Rows outside the table are ignored, which callers use: a previous
// row of 0 or a record that was not found simply leaves the cursor where it is.
void BuchungsTabelle::ZeileWählen(int zeile)
{
    if (zeile >= 1 && zeile <= Inhalt.Anzahl())
        TDBGrid1->SetRow(zeile - 1);
}

void BuchungsTabelle::EingabemodusSetzen(bool anzeigemodus, bool neuerfassung)
{
    // Resets everything that belongs to one input, so a refused date, a typed amount side or
    // collected search letters cannot carry over into the next one. Callers must set
    // Bearbeitungszeile before switching input on; it is cleared here only when input ends, so
    // Speichern and Abbrechen copy it beforehand.
    Eingabemodus = !anzeigemodus;
    zeileGetippt_ = datumAbgelehnt_ = false;
    betragGetippt_.clear();
    speicherenter_.reset();
    Suchbuchstaben.clear();
    Neuerfassung = !anzeigemodus && neuerfassung;
    // The lookup lists are filled on the first input and not when the window opens.
    if (Eingabemodus && !EingabelistenGeladen)
        SuchlistenInitialisieren();
    if (!Eingabemodus)
        for (TDBDropDown* l : Suchlisten)
            if (l && l->Visible())
                l->Schließen();
    if (anzeigemodus)
        Bearbeitungszeile = 0;
    TDBGrid1->AllowUpdate = Eingabemodus;
    // The lookup columns show their button only while typing; "Buchungstext" always has it then,
    // completing from its list unless the options turn that off. The balance is never entered.
    for (int c = 0; c < TDBGrid1->SpaltenAnzahl(); ++c) {
        TDBSpalte& sp = TDBGrid1->Columns(c);
        if (!sp.Visible)
            continue;
        sp.AllowFocus = true;
        if (Eingabemodus && sp.Caption == QLatin1String("Buchungstext")) {
            sp.Button = true;
            sp.AutoCompletion = !Optionen().BuchungstextohneAutoFüll;
        } else {
            sp.Button = Eingabemodus && sp.AutoCompletion;
        }
        if (sp.Caption == QLatin1String("Bestand"))
            sp.AllowFocus = false;
    }
    // An input begins on the row's first cell that takes input, wherever the cursor stood.
    if (Eingabemodus)
        ErsteEingabespalte();
    TDBGrid1->viewport()->update();
    // Changing the account, the period or the layout rebuilds or reloads the table and would
    // discard the row being typed, so these controls are locked until the input ends.
    for (QWidget* w : std::initializer_list<QWidget*>{Finanzkonto, Zeitraum, Check1[0], Check1[1], VorlagenAnzeige,
                                                      TabellenFormAnzeige})
        w->setEnabled(anzeigemodus);
    IdentNrAnzeige->setEnabled(anzeigemodus && TabellenFormAnzeige->isChecked());
    Buchungsbestand->setVisible(Eingabemodus);
    if (auto* t = findChild<QLabel*>(QStringLiteral("BuchungsbestandText")))
        t->setVisible(Eingabemodus);
    // The toolbar has two faces. During input "Neu" saves and "Schließen" cancels, and the
    // remaining tools are hidden; since ToolClick ignores hidden tools, their shortcuts are
    // without effect as well. The objectName stays the same, only the text changes.
    for (QAction* a : ActiveBar21->actions()) {
        const QString n = a->objectName();
        if (n.isEmpty())
            continue;
        if (n == QLatin1String("Neu"))
            a->setText(Eingabemodus ? QStringLiteral("Speichern<F9>") : QStringLiteral("Neu<F9>"));
        else if (n == QStringLiteral("Schließen"))
            a->setText(Eingabemodus ? QStringLiteral("Abbruch") : QStringLiteral("Schließen"));
        else if (Eingabemodus)
            a->setVisible(false);
        else
            a->setVisible(n != QLatin1String("Korrektur") || !Optionen().LöschsperreStammdaten || OffenerMandant().Belegorientiert);
    }
    if (!Eingabemodus)
        SymbolleisteAktualisieren();
}

void BuchungsTabelle::SymbolleisteAktualisieren()
{
    // During input the tools' state belongs to EingabemodusSetzen, which calls this method again
    // once the input has ended.
    if (Eingabemodus)
        return;
    const bool zeilen = Inhalt.Anzahl() > 0 && TDBGrid1->Row() >= 0;
    for (QAction* a : ActiveBar21->actions()) {
        const QString n = a->objectName();
        // A new booking needs an account to be posted on but no existing row. Closing, options and
        // search work on an empty table too, the remaining tools need a current row.
        if (n == QLatin1String("Neu"))
            a->setEnabled(!Finanzkontonummer.isEmpty());
        else if (n == QStringLiteral("Schließen") || n == QLatin1String("Optionen") || n == QLatin1String("Suchen"))
            continue;
        else if (!n.isEmpty())
            a->setEnabled(zeilen);
    }
    // Has to come last: the loop enables "Ändern" and "Korrektur" for any row, and this call then
    // disables them where the current booking does not allow them.
    BuchungsInfoAnzeigen();
}

void BuchungsTabelle::BuchungsInfoAnzeigen()
{
    InfoBuchung->clear();
    if (Inhalt.Anzahl() > 0 && TDBGrid1->Row() < 0)
        TDBGrid1->SetRow(0);
    const long r = TDBGrid1->Row();
    if (Inhalt.Anzahl() == 0 || r < 0)
        return;
    const Buchungsgitterzeile z = TabellenzeileLesen(Inhalt, int(r) + 1);
    const Buchungsinfo i = BuchungsinfoErmitteln(z, Finanzkontonummer);
    // The text separates its lines with carriage returns, while the label breaks lines at line
    // feeds.
    InfoBuchung->setText(QString(i.Text).replace(u'\r', u'\n'));
    InfoBuchung->setStyleSheet(i.Normal ? QStringLiteral("color: black") : QStringLiteral("color: red"));
    StapelNr->SetValue(z.value(QStringLiteral("StapelNr")));
    SSDBData1->SetDisplayText(Text(z.value(QStringLiteral("BuchungText"))));
    // Skipped before the first show and during input, when the tools are either not set up yet or
    // hidden.
    if (Aktiviert && !Eingabemodus)
        for (QAction* a : ActiveBar21->actions()) {
            if (a->objectName() == QStringLiteral("Ändern"))
                a->setEnabled(i.ÄndernErlaubt);
            else if (a->objectName() == QLatin1String("Korrektur"))
                a->setEnabled(i.KorrekturErlaubt);
        }
}

// ----- commands ----------------------------------------------------------------------------------

void BuchungsTabelle::ToolClick(const QString& name)
{
    QAction* werkzeug = nullptr;
    for (QAction* a : ActiveBar21->actions())
        if (a->objectName() == name)
            werkzeug = a;
    // The state of the tool is the gate for every way into a command: toolbar, keys and double
    // click all arrive here by name. A tool that is missing, disabled or hidden does nothing.
    if (!werkzeug || !werkzeug->isEnabled() || !werkzeug->isVisible())
        return;
    if (name == QStringLiteral("Schließen")) {
        // During input this command only cancels the row and the window stays open. Otherwise the
        // surrounding MDI window is closed where there is one, so that no empty frame is left
        // behind.
        if (Eingabemodus)
            Abbrechen();
        else if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
        return;
    }
    if (name == QLatin1String("Neu")) {
        // A value refused on the way keeps the focus where it was typed, for the correction (also
        // while the window has not yet got the activation back from the message's box).
        QPointer<QWidget> vorher = QApplication::focusWidget();
        Neu();
        if (Eingabemodus && vorher && vorher != TDBGrid1
            && (QApplication::focusWidget() == vorher || vorher->window()->focusWidget() == vorher))
            return;
    } else if (name == QStringLiteral("Ändern")) {
        Ändern();
    } else if (name == QLatin1String("Korrektur")) {
        Korrektur();
    } else if (name == QLatin1String("Suchen")) {
        try {
            // The condition 1 = 0 returns no rows but still all fields of the account view, which
            // is what the search dialog needs to offer them. The chosen condition stays in Suche,
            // and each later BuchungenLaden applies it.
            auto rs = OffenerMandant().MandantDatenbank->OpenRecordset(
                JournalAbfrageSQL(Journalabfrage::Kontoansicht, Finanzkontonummer) + QStringLiteral(" WHERE 1 = 0"),
                dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
            bool ersetzen = false;
            DatensucheAufrufen(Suche, rs, font(), ersetzen, this);
            BuchungenLaden();
        } catch (const dao::Fehler& f) {
            MsgBox(QStringLiteral("Fehler bei der Datenermittlung!\r\r") + dao::Fehlerzeilen(f));
        }
    } else if (name == QLatin1String("Belegdruck")) {
        if (const auto& druck = Buchungsmaske::InstallierterBelegdruck(); druck && AktuelleLfdNr() > 0)
            druck(AktuelleLfdNr(), this);
        else
            ProgrammteilFolgt(QStringLiteral("Belegdruck"));
    } else if (name == QLatin1String("Optionen")) {
        if (BenutzerrechtPrüfen(63))
            OptionenBearbeiten();
    } else if (name == QLatin1String("Kontoblatt")) {
        KontoblattDrucken();
    } else if (name == QLatin1String("Historie")) {
        BuchungshistorieZeigen(AktuelleLfdNr(), font(), this);
    }
    TDBGrid1->setFocus();
}

void BuchungsTabelle::OptionenBearbeiten()
{
    // The dialog comes from the window register and runs modally in its restricted form: the
    // mask's layout and mandatory fields are not the table's.
    const Fensterfabrik fabrik = Fensterfabrik_(QStringLiteral("BuchungsOptionen"));
    if (!fabrik) {
        ProgrammteilFolgt(QStringLiteral("Buchungsoptionen"));
        return;
    }
    {
        // The inner block destroys the dialog before the lists and editors below are read again. A
        // factory result that is not a dialog is destroyed without being shown.
        std::unique_ptr<QWidget> fenster(fabrik(Fensteraufruf(QStringLiteral("BuchungsOptionen"), QVariant(true), QString(), this)));
        if (auto* dialog = qobject_cast<QDialog*>(fenster.get()))
            dialog->exec();
    }
    QCoreApplication::processEvents();
    // The circles and the options the table takes from them.
    KreislauflisteFüllen();
    TDBGrid1->setAlternatingRowColors(!Optionen().TabellenOhneZebramuster);
    EditorenEinstellen();
    // EditorenEinstellen has just opened the date field to the whole fiscal year. The limits of
    // the period must be set again after it, or dates outside the displayed period could be typed.
    TDBDate1->MinDate = OffenerMandant().ZeitraumVon;
    TDBDate1->MaxDate = OffenerMandant().ZeitraumBis;
}

void BuchungsTabelle::EditorenEinstellen()
{
    // The client's signed amount format and separators, the date within the fiscal year (each load
    // narrows it to the period). Up and Down stay with the grid: in a cell they move between rows, not between fields.
    for (TDBNumber* n : TDBNumber1)
        ZahlenfeldEinstellen(*n, 5, false, QString(), false);
    DatumsfeldEinstellen(*TDBDate1, true, false);
}

void BuchungsTabelle::Neu()
{
    // The same command saves during input. After a new booking the next one begins at once, for
    // entry in series; after a change the window returns to viewing. The flag is copied first
    // because a successful Speichern resets Neuerfassung.
    if (Eingabemodus) {
        const bool warNeu = Neuerfassung;
        if (Speichern() && warNeu)
            NeuBeginnen();
        return;
    }
    if (!BenutzerrechtPrüfen(60))
        return;
    NeuBeginnen();
}

void BuchungsTabelle::NeuBeginnen()
{
    Mandantstatus& m = OffenerMandant();
    ZeileGeändert = BestandNeuBerechnen = false;
    // Remembered so that Abbrechen can return to this row. Its values are copied now, before the
    // new row is appended, because the carry-over further down draws on them.
    VorigeZeile = Inhalt.Anzahl() > 0 && TDBGrid1->Row() >= 0 ? int(TDBGrid1->Row()) + 1 : 0;
    std::vector<Variant> alt;
    if (VorigeZeile > 0)
        for (int c = 0; c < Inhalt.n(); ++c)
            alt.push_back(Inhalt.Zeilen.Value(VorigeZeile, c));
    // Holds back the handlers that test Aktiviert while the row is only half set up; it is
    // switched on again at the end.
    Aktiviert = false;
    const int r = Inhalt.Zeilen.AppendRow();
    Buchungsgitterzeile z{{QStringLiteral("Währung"), Variant(m.AktuelleHauptwährung)},
                          {QStringLiteral("Währungkurs"), Variant(1.0)},
                          {QStringLiteral("Währungseinheit"), Variant(1.0)},
                          {QStringLiteral("Währungsstellen"), Variant(m.AktuelleNachkommastellen)},
                          {QStringLiteral("Ausgangskonto"), Variant(Finanzkontonummer)},
                          {QStringLiteral("Rechenart"), Variant(QStringLiteral("B"))},
                          {QStringLiteral("Splittbuchung"), Variant(false)},
                          {QStringLiteral("EA"), Variant(false)},
                          {QStringLiteral("Neubuchung"), Variant(false)},
                          {QStringLiteral("Korrekturbuchung"), Variant(false)}};
    // Carry-over of the row that was current.
    Variant stapel = Variant(int16_t(0));
    if (!alt.empty()) {
        // The position in this list is the index of the option in BuchungsMaskeKopierfeld, so the
        // order must not change. The two null entries are options that have no field to copy here.
        const char* felder[] = {"Belegdatum", "Belegnummer", "Identnummer", "EA", "Buchungstext", nullptr, "Gegenkonto",
                                "UStKonto", "Journal.Kostenstelle", "Vorlagennummer", nullptr, "StapelNr", "Buchungsart"};
        for (int f = 0; f <= 12; ++f) {
            if (!felder[f] || !Optionen().BuchungsMaskeKopierfeld[size_t(f)])
                continue;
            const int c = Inhalt.Spalte(QString::fromUtf8(felder[f]));
            if (c < 0 || size_t(c) >= alt.size())
                continue;
            Variant v = alt[size_t(c)];
            // A closed batch, stored as -1, is not continued: the new row gets 0 instead. The
            // result is also kept in stapel for the StapelNr field below.
            if (f == 11) {
                if (LeerZuNull(v).toLong() == -1)
                    v = Variant(int16_t(0));
                stapel = v;
            } else if (f == 12) {
                // Of the booking kinds only "FR" is carried over, in either case of letters; any
                // other kind becomes empty.
                v = Text(v).toUpper() == QLatin1String("FR") ? Variant(QStringLiteral("FR")) : Variant(QString());
            }
            z[QString::fromUtf8(felder[f])] = v;
            if (f == 4)
                z[QStringLiteral("BuchungText")] = v;
        }
    }
    // Comes after the carry-over on purpose: an active receipt circle replaces a copied receipt
    // number. Without a valid circle the copied number, or none, remains.
    const int16_t kreis = AktuellerBelegkreis();
    if (kreis >= 0 && size_t(kreis) < m.LetzteBelegnummern.size()) {
        Variant letzte = Variant(m.LetzteBelegnummern[size_t(kreis)]);
        const bool kopieren = size_t(kreis) < m.BelegkreisKopieren.size() && m.BelegkreisKopieren[size_t(kreis)];
        z[QStringLiteral("Belegnummer")] = Variant(Text(kopieren ? letzte : WertHochzählen(letzte)));
    }
    bool ok = false;
    const Date d = z.value(QStringLiteral("Belegdatum")).toDate(&ok);
    // A copied date is kept only if it lies in the fiscal year; an empty, unreadable or foreign
    // date is replaced.
    if (z.value(QStringLiteral("Belegdatum")).isNullOrEmpty() || !ok || d < m.GeschäftsjahrVon || d > m.GeschäftsjahrBis) {
        // Today's day in the booking year: in today's month for the whole year, else in the
        // month of the chosen period (a quarter's first month); a day the month lacks runs over
        // into the next month.
        const int code = Zeitraumcode;
        // For quarters the first month is 3 * code - 38: 13 gives January, 14 April, 15 July and
        // 16 October. With code 14 on the 31st, the start is 1 April plus 30 days, so the date
        // becomes 1 May. Any higher code gives 0 and leaves the date as it was.
        const int monat = code == 0 ? Heute().month() : code <= 12 ? code : code <= 16 ? 3 * code - 38 : 0;
        if (monat > 0)
            z[QStringLiteral("Belegdatum")] =
                Variant(Date::fromYmd(m.AktuellesBuchungsjahr, monat, 1).addDays(Heute().day() - 1));
    }
    z[QStringLiteral("Brutto")] = Variant(Currency());
    z[QStringLiteral("Journal.LfdNr")] = Variant(int32_t(2000000000));
    // The order matters: the amounts are calculated first, the display columns are derived from
    // them, and only then is the finished row written. ZelleÜbernommen keeps to the same sequence.
    TabellenbeträgeBerechnen(z);
    AnzeigespaltenFüllen(Finanzkontonummer, z);
    TabellenzeileSchreiben(Inhalt, r, z);
    StapelNr->SetValue(stapel);
    Bearbeitung.NeuBeginnen();
    datumVorher_ = z.value(QStringLiteral("Belegdatum"));
    // Set before the grid is bound and input begins, so that the RowColChange handler already
    // holds the cursor on the new row.
    Bearbeitungszeile = r;
    // A cancelled new row is removed by reloading, so no copy from an earlier change may be left
    // over.
    Zeilenkopie.clear();
    TDBGrid1->ReBind();
    EingabemodusSetzen(false, true);
    ZeileWählen(r);
    Bearbeitungszeile = r;
    AktuellenBestandBerechnen(Inhalt, {r, z.value(QStringLiteral("Belegdatum")), z.value(QStringLiteral("Belegnummer")),
                                       z.value(QStringLiteral("Journal.LfdNr")), Variant(), Variant()});
    Buchungsbestand->SetValue(Variant(Inhalt.Bestand(r)));
    // Starts on the column typed first in each layout: the date in the standard layout, the amount
    // in the turnover layout.
    const int start = Spalte(StandardTabellenform ? QStringLiteral("Datum") : QStringLiteral("Umsatz"));
    if (start >= 0)
        TDBGrid1->SetCol(start);
    Aktiviert = true;
    TDBGrid1->setFocus();
}

bool BuchungsTabelle::Speichern()
{
    // What is being typed counts as typed (F9 and the tools take no focus): a cell still in its
    // editor is taken, the batch number as if it had been left. A value refused on the way (the
    // field's range, a date outside the period) stops the save with its message; the row stays in
    // input for the correction.
    datumAbgelehnt_ = false;
    // Read before the open cell is closed, because that can move the cursor. It helps to decide on
    // which amount column a refused row is corrected.
    const QString speicherspalte = TDBGrid1->Col() >= 0 ? TDBGrid1->Columns(TDBGrid1->Col()).Caption : QString();
    // The grid's cell is taken also when the focus is not in it (a box has just taken it away).
    if (!EingabeAbschließen(this) || !TDBGrid1->ZelleNehmen())
        return false;
    // ZelleÜbernommen sets this flag when it has refused the date of the cell just taken. The
    // message has already been shown, so only the cursor is placed on the date; the flag is
    // cleared so that the next attempt can succeed.
    if (std::exchange(datumAbgelehnt_, false)) {
        if (const int c = Spalte(QStringLiteral("Datum")); c >= 0)
            TDBGrid1->SetCol(c);
        TDBGrid1->setFocus();
        return false;
    }
    if (!Eingabemodus || Bearbeitungszeile <= 0)
        return false;
    // Row and mode are copied because EingabemodusSetzen clears both before the table is sorted.
    const int zeile = Bearbeitungszeile;
    const bool warNeu = Neuerfassung;
    const Zeilenergebnis e = Bearbeitung.Speichern(Inhalt, zeile, StapelNr->Value());
    if (!e.Angenommen) {
        QString spalte = e.Cursorspalte == QLatin1String("Belegdatum") ? QStringLiteral("Datum") : e.Cursorspalte;
        // An amount is corrected on the side the user typed it on, never on the other one.
        if (StandardTabellenform && spalte == QLatin1String("Einnahme") && Bearbeitungszeile == zeile)
            spalte = Korrekturbetragsspalte(Finanzkontonummer, TabellenzeileLesen(Inhalt, zeile), betragGetippt_, speicherspalte);
        const int c = spalte.isEmpty() ? -1 : Spalte(spalte);
        if (c >= 0)
            TDBGrid1->SetCol(c);
        TDBGrid1->setFocus();
        return false;
    }
    if (Optionen().SpeichernAbbruchmitTon)
        QApplication::beep();
    // Read after the save was accepted, since a new row carries only a provisional number until
    // then. Printing and sorting both identify the booking by it.
    const int32_t nr = int32_t(Inhalt.Wert(zeile, QStringLiteral("Journal.LfdNr")).toLong());
    EingabemodusSetzen(true, false);
    // The request applies to one save only, so it is cleared as it is read.
    if (std::exchange(BelegdruckNachSpeichern, false)) {
        if (const auto& druck = Buchungsmaske::InstallierterBelegdruck())
            druck(nr, this);
        else
            ProgrammteilFolgt(QStringLiteral("Belegdruck"));
    }
    int neueZeile = zeile;
    // A new row, or one whose date or receipt number changed, may belong elsewhere: the table is
    // sorted and the row is found again by its serial number. Otherwise the order holds and only
    // the balances from this row on need recalculating.
    if (warNeu || ZeileGeändert)
        neueZeile = TabelleSortieren(Inhalt, nr);
    else
        BeständeBerechnen(Inhalt, zeile);
    KreislauflisteFüllen();
    TDBGrid1->ReBind();
    ZeileWählen(neueZeile);
    ZeileGeändert = BestandNeuBerechnen = false;
    SymbolleisteAktualisieren();
    return true;
}

void BuchungsTabelle::Abbrechen()
{
    // Copied first, because EingabemodusSetzen resets both members.
    const int zeile = Bearbeitungszeile;
    const bool neu = Neuerfassung;
    // The open editor is closed with RevertModelCache so that its text is dropped and not
    // committed to the row. closeEditor is a protected slot of Qt's item views, hence the call by
    // name through the meta-object.
    if (QWidget* ed = QApplication::focusWidget(); ed && ed != TDBGrid1 && TDBGrid1->isAncestorOf(ed))
        QMetaObject::invokeMethod(TDBGrid1, "closeEditor", Q_ARG(QWidget*, ed),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
    Bearbeitung.Beenden();
    EingabemodusSetzen(true, false);
    // A new row exists only in the table, so a reload removes it and the cursor returns to the row
    // before. A changed row is put back from Zeilenkopie column by column, which spares the query
    // and keeps the position.
    if (neu) {
        BuchungenLaden();
        ZeileWählen(VorigeZeile);
    } else if (zeile > 0 && !Zeilenkopie.empty()) {
        for (int c = 0; c < int(Zeilenkopie.size()); ++c)
            Inhalt.Zeilen.SetValue(zeile, c, Zeilenkopie[size_t(c)]);
        TDBGrid1->Refresh();
        ZeileWählen(zeile);
    }
    ZeileGeändert = BestandNeuBerechnen = false;
    if (Optionen().SpeichernAbbruchmitTon)
        QApplication::beep();
    SymbolleisteAktualisieren();
    TDBGrid1->setFocus();
}

void BuchungsTabelle::Ändern()
{
    if (!BenutzerrechtPrüfen(61))
        return;
    ZeileGeändert = false;
    const long r = TDBGrid1->Row();
    if (r < 0 || r >= Inhalt.Anzahl())
        return;
    const int zeile = int(r) + 1;
    // Split bookings cannot be edited as a single grid row; the command ends here before any input
    // state is touched.
    if (Wahr(Inhalt.Wert(zeile, QStringLiteral("Splittbuchung"))))
        return;
    bool ok = false;
    const Date d = Inhalt.Wert(zeile, QStringLiteral("Belegdatum")).toDate(&ok);
    if (!ok || !BuchungAenderbarPruefen(d, QString()))
        return;
    if (!Bearbeitung.ÄndernBeginnen(int32_t(Inhalt.Wert(zeile, QStringLiteral("Journal.LfdNr")).toLong()))) {
        MsgBox(QStringLiteral("Fehler beim Aktualisieren der geänderten Buchung!"));
        return;
    }
    Zeilenkopie.clear();
    // Runs to the upper bound of the array and not just over the fields, so the four computed
    // columns are saved as well and a cancel restores the row exactly as it was displayed.
    for (int c = 0; c <= Inhalt.Zeilen.UpperBound(2); ++c)
        Zeilenkopie.push_back(Inhalt.Zeilen.Value(zeile, c));
    Bearbeitungszeile = zeile;
    // The value the date cell falls back to when a typed date is refused.
    datumVorher_ = Inhalt.Wert(zeile, QStringLiteral("Belegdatum"));
    EingabemodusSetzen(false, false);
    Bearbeitungszeile = zeile;
    TDBGrid1->setFocus();
}

// Takes one of three ways: an entry still marked "Neubuchung" is offered for clean-up, a
// receipt-oriented client gets a reversal through the dialog, and otherwise the booking is
// deleted.
void BuchungsTabelle::Korrektur()
{
    if (!BenutzerrechtPrüfen(62))
        return;
    const long r = TDBGrid1->Row();
    if (r < 0 || r >= Inhalt.Anzahl())
        return;
    const int zeile = int(r) + 1;
    const int32_t nr = AktuelleLfdNr();
    if (Wahr(Inhalt.Wert(zeile, QStringLiteral("Neubuchung")))) {
        if (AbgebrocheneNeubuchungenEntfernen(windowTitle()))
            BuchungenLaden();
        return;
    }
    bool ok = false;
    const Date d = Inhalt.Wert(zeile, QStringLiteral("Belegdatum")).toDate(&ok);
    if (!ok || !BuchungAenderbarPruefen(d, QString()))
        return;
    if (OffenerMandant().Belegorientiert) {
        Korrekturbuchung dialog(this);
        dialog.Daten(d, Text(Inhalt.Wert(zeile, QStringLiteral("Belegnummer"))), font(),
                     Text(Inhalt.Wert(zeile, QStringLiteral("Identnummer"))));
        dialog.exec();
        if (dialog.DatenAbbruch())
            return;
        const int32_t umkehr = GeneralumkehrAusführen(nr, dialog.TDBDate1->Value(), dialog.Text1[0]->text(),
                                                      dialog.Text1[1]->text(), dialog.Text1[2]->text());
        if (umkehr > 0) {
            KreislauflisteFüllen();
            BuchungenLaden();
            // The reversal is a booking of its own, so it is looked up by its new number after the
            // reload. If the displayed account, period or search does not contain it, the cursor
            // stays on the first row.
            const int z = Inhalt.Zeilen.Find(1, Inhalt.Spalte(QStringLiteral("Journal.LfdNr")), Variant(umkehr));
            ZeileWählen(z);
        }
    } else if (BuchungEntfernen(nr, true, windowTitle())) {
        BuchungenLaden();
        // The deleted row is followed by its successor. After deleting row 8 of 8 the cursor goes
        // to row 7; an empty table gives 0, which ZeileWählen ignores.
        ZeileWählen(std::min(zeile, Inhalt.Anzahl()));
    }
    SymbolleisteAktualisieren();
}

// ----- cell entry --------------------------------------------------------------------------------

void BuchungsTabelle::ZelleÜbernommen(int spalte)
{
    // Runs after a cell has been written to the array. It reads the whole row into z, applies the
    // consequences for the column, recognised by its caption, and writes the row back, so changes
    // made to the array in between would be lost.
    if (!Eingabemodus || Bearbeitungszeile <= 0 || spalte < 0 || spalte >= TDBGrid1->SpaltenAnzahl())
        return;
    const int r = Bearbeitungszeile;
    const QString titel = TDBGrid1->Columns(spalte).Caption;
    zeileGetippt_ = true;
    Buchungsgitterzeile z = TabellenzeileLesen(Inhalt, r);
    const Variant wert = Inhalt.Zeilen.Value(r, spalte);
    if (titel == QLatin1String("Einnahme") || titel == QLatin1String("Ausgabe") || titel == QLatin1String("Umsatz")) {
        // Remembers which amount column the user typed in, so that Speichern can send the cursor
        // back to that side if the row is refused.
        betragGetippt_ = titel;
        BetragEingeben(Finanzkontonummer, z, titel, wert);
        BestandNeuBerechnen = true;
    } else if (titel == QLatin1String("GegKto")) {
        const QString konto = Text(wert);
        // A booking appears in the tables of both its accounts. If the displayed account is the
        // row's Ausgangskonto, the typed account is the Gegenkonto. Seen from the other side, for
        // example a booking from 1200 to 1000 viewed in 1000, the typed account replaces the
        // Ausgangskonto.
        const bool ausgang = Text(z.value(QStringLiteral("Ausgangskonto"))) == Finanzkontonummer;
        z[ausgang ? QStringLiteral("Gegenkonto") : QStringLiteral("Ausgangskonto")] = Variant(konto);
        // Without a VAT code the row's VAT goes with the old contra account; the new one brings its
        // automatic VAT account, and the rate always comes with the VAT account.
        if (!konto.isEmpty() && Text(z.value(QStringLiteral("UStKuerzel"))).isEmpty()) {
            z[QStringLiteral("UStKonto")] = Variant(QString());
            z[QStringLiteral("UStProzent")] = Variant();
        }
        try {
            auto rs = OffenerMandant().MandantDatenbank->OpenRecordset(
                QStringLiteral("SELECT AutomatikUST FROM Konten WHERE KontoNr = ?"), dao::RecordsetTyp::Snapshot,
                dao::dbReadOnly, {Variant(konto)});
            const QString auto_ = rs->Eof() ? QString() : Text(rs->Value(0));
            // Without an automatic VAT account the values set above stand. With one, account and
            // rate are entered together; an account without a rate leaves the rate empty.
            if (!auto_.isEmpty()) {
                const auto satz = UStKontoSatz(auto_);
                z[QStringLiteral("UStKonto")] = Variant(auto_);
                z[QStringLiteral("UStProzent")] = satz ? *satz : Variant();
            }
        } catch (const dao::Fehler&) {
        }
        TabellenbeträgeBerechnen(z);
        AnzeigespaltenFüllen(Finanzkontonummer, z);
    } else if (titel == QLatin1String("UStKto")) {
        const QString konto = Text(wert);
        // The old rate is cleared first, so an emptied or unknown VAT account does not leave the
        // previous rate in the calculation.
        z[QStringLiteral("UStProzent")] = Variant();
        if (!konto.isEmpty())
            if (const auto satz = UStKontoSatz(konto))
                z[QStringLiteral("UStProzent")] = *satz;
        TabellenbeträgeBerechnen(z);
        AnzeigespaltenFüllen(Finanzkontonummer, z);
    } else if (titel == QLatin1String("USt")) {
        UStKuerzelAnwenden(z, Text(wert));
    } else if (titel == QLatin1String("Datum")) {
        // A date outside the period is refused, never moved to the bound.
        bool ok = false;
        const Date d = wert.toDate(&ok);
        // Compares dates without the time of day, so the last day of the period is still accepted.
        // An empty value is not refused here.
        if (!wert.isNullOrEmpty() && ok && (d.dateOnly() < TDBDate1->MinDate || d.dateOnly() > TDBDate1->MaxDate)) {
            // The field receives the refused date before the message is built from it. The row
            // goes back to the last accepted date, and datumAbgelehnt_ stops a save that triggered
            // this.
            TDBDate1->setText(Format(wert, QStringLiteral("dd.mm.yyyy")));
            MsgBox(EingabeBereichText(*TDBDate1));
            z[QStringLiteral("Belegdatum")] = datumVorher_;
            datumAbgelehnt_ = true;
        } else {
            datumVorher_ = wert;
            // Date and receipt number affect the order of the table, so a change to either makes
            // Speichern sort again.
            ZeileGeändert = BestandNeuBerechnen = true;
        }
    } else if (titel == QLatin1String("Beleg")) {
        ZeileGeändert = BestandNeuBerechnen = true;
    } else if (titel == QLatin1String("Buchungstext") || titel == QLatin1String("Nr")) {
        // A template found for the typed text or number can fill further fields of the row; only
        // if it was actually inserted does the balance count as outdated.
        if (titel == QLatin1String("Buchungstext"))
            z[QStringLiteral("Journal.Buchungstext")] = wert;
        if (const auto v = EinzusetzendeVorlage(titel, wert)) {
            if (TabellenvorlageEinsetzen(Finanzkontonummer, z, *v, Optionen().VorlagenEinsetzungMitLöschung))
                BestandNeuBerechnen = true;
        }
    }
    TabellenzeileSchreiben(Inhalt, r, z);
    const int n = Inhalt.n();
    // The balance is calculated from the row as just written, including its amount and side, and
    // therefore must come after TabellenzeileSchreiben.
    Buchungsbestand->SetValue(Variant(AktuellenBestandBerechnen(
        Inhalt, {r, Inhalt.Wert(r, QStringLiteral("Belegdatum")), Inhalt.Wert(r, QStringLiteral("Belegnummer")),
                 Inhalt.Wert(r, QStringLiteral("Journal.LfdNr")), Inhalt.Zeilen.Value(r, n + Anzeigespalte::Betrag),
                 Inhalt.Zeilen.Value(r, n + Anzeigespalte::Seite)})));
    TDBGrid1->Refresh();
    BuchungsInfoAnzeigen();
}

void BuchungsTabelle::Vorzeichentaste(bool plus)
{
    if (!Eingabemodus || Bearbeitungszeile <= 0 || StandardTabellenform)
        return;
    Buchungsgitterzeile z = TabellenzeileLesen(Inhalt, Bearbeitungszeile);
    VorzeichenSetzen(Finanzkontonummer, z, plus);
    TabellenzeileSchreiben(Inhalt, Bearbeitungszeile, z);
    BestandNeuBerechnen = true;
    // "+/-" matches none of the column cases in ZelleÜbernommen. The call is made for the common
    // ending: the row counts as typed, and balance, grid and info are refreshed.
    ZelleÜbernommen(Spalte(QStringLiteral("+/-")));
}

// ----- events ------------------------------------------------------------------------------------

void BuchungsTabelle::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    SpaltenbreitenSetzen();
    if (!Aktiviert) {
        // Set before the toolbar is updated, because BuchungsInfoAnzeigen adjusts "Ändern" and
        // "Korrektur" only when Aktiviert is true. From here on the selectors reload the table.
        Aktiviert = true;
        Statustext(QStringLiteral("Blättern in den Buchungen, Ändern per<ENTER>/Doppelklick Neu<F9>"));
        SymbolleisteAktualisieren();
    }
}

void BuchungsTabelle::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    SpaltenbreitenSetzen();
}

void BuchungsTabelle::closeEvent(QCloseEvent* e)
{
    // A cell being typed is taken first, as leaving it takes it: one its column refuses keeps the
    // window open with its message alone.
    if (Eingabemodus && TDBGrid1->EditActive() && (!EingabeAbschließen(this) || !TDBGrid1->ZelleNehmen())) {
        e->ignore();
        return;
    }
    // A row typed and not saved is not dropped without a word: "Ja" saves it (a save its checks
    // refuse keeps the window open), "Nein" drops it, "Abbrechen" keeps the window open.
    if (Eingabemodus && (zeileGetippt_ || TDBGrid1->EingabeOffen())) {
        const int antwort = MsgBox(QStringLiteral("Die Eingabe in der Tabelle ist noch nicht gespeichert.\r\r"
                                                  "Soll sie jetzt gespeichert werden?"),
                                   vbYesNoCancel | vbQuestion, windowTitle());
        // Only "Nein" and a successful save go on. A failed save leaves its message and the cursor
        // in place for the correction.
        if (antwort == vbCancel || (antwort == vbYes && !Speichern())) {
            e->ignore();
            return;
        }
    }
    // After a successful save input is already over. This covers "Nein" and a row in which nothing
    // was typed, and ends the editing that NeuBeginnen or Ändern started.
    if (Eingabemodus) {
        Bearbeitung.Beenden();
        EingabemodusSetzen(true, false);
    }
    // Period, options and account are stored only now, when closing can no longer be refused. The
    // names must match those read by Laden and KontenlisteFüllen.
    OffenerMandant().AktuellerZeitraum = Zeitraumcode;
    auto ini = [](const char* schlüssel, bool an) {
        IniSchreiben(QString(), Abschnitt, QString::fromUtf8(schlüssel), Variant(QString::number(an ? 1 : 0)));
    };
    ini("TabellenForm", TabellenFormAnzeige->isChecked());
    ini("VorlagenAnzeige", VorlagenAnzeige->isChecked());
    ini("IdentNrAnzeige", IdentNrAnzeige->isChecked());
    ini("OhneBelegNrSpalte", Check1[0]->isChecked());
    ini("OhneUStSpalte", Check1[1]->isChecked());
    EinstellungSchreiben(QStringLiteral("AktuellesFinanzkonto"), Finanzkontonummer);
    Menüleiste->LayoutSpeichern();
    Statustext(QString());
    QWidget::closeEvent(e);
}

void BuchungsTabelle::NächsteSpalte()
{
    // The next visible column to the right; the last one stays.
    if (TDBGrid1->Col() < 0)
        return;
    // Compares display positions, not indexes. From position 3, with visible columns at 5 and 4,
    // the one at 4 is chosen. Locked columns are not skipped, unlike in ErsteEingabespalte, since
    // the sign entry steps through "+/-" in a fixed sequence.
    const int pos = TDBGrid1->Order(TDBGrid1->Col());
    int ziel = -1;
    for (int c = 0; c < TDBGrid1->SpaltenAnzahl(); ++c)
        if (TDBGrid1->Columns(c).Visible && TDBGrid1->Order(c) > pos && (ziel < 0 || TDBGrid1->Order(c) < TDBGrid1->Order(ziel)))
            ziel = c;
    if (ziel >= 0)
        TDBGrid1->SetCol(ziel);
}

void BuchungsTabelle::ErsteEingabespalte()
{
    int ziel = -1;
    for (int c = 0; c < TDBGrid1->SpaltenAnzahl(); ++c) {
        const TDBSpalte& sp = TDBGrid1->Columns(c);
        // AllowFocus is set by the column loop in EingabemodusSetzen, so this must run after that
        // loop; otherwise the balance column or an outdated state could be considered.
        if (sp.Visible && !sp.Locked && sp.AllowFocus && (ziel < 0 || TDBGrid1->Order(c) < TDBGrid1->Order(ziel)))
            ziel = c;
    }
    if (ziel >= 0)
        TDBGrid1->SetCol(ziel);
}

bool BuchungsTabelle::tasteVerarbeiten(QKeyEvent* k)
{
    // Returns true when the key is used up. The checks depend on their order: an open lookup list
    // gets Esc and Enter before they can cancel the row or start a change.
    const int taste = k->key();
    const bool imGitter = QApplication::focusWidget() == TDBGrid1;
    if (taste == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, HilfeKontext);
        return true;
    }
    if ((taste == Qt::Key_Escape || taste == Qt::Key_Return || taste == Qt::Key_Enter) && AktuelleSuchliste()
        && AktuelleSuchliste()->Visible())
        return false;   // the open list takes the key (grid key-down rules)
    // With the focus in a cell editor Esc is left to the grid, so the first Esc ends the cell and
    // not the whole input.
    if (taste == Qt::Key_Escape && (imGitter || !TDBGrid1->isAncestorOf(QApplication::focusWidget()))) {
        ToolClick(QStringLiteral("Schließen"));
        return true;
    }
    // Enter on the grid while viewing changes the booking; while typing, the grid's key rules take
    // it (the save column saves the row, every other cell moves on as Tab does).
    if ((taste == Qt::Key_Return || taste == Qt::Key_Enter) && imGitter && !Eingabemodus) {
        ToolClick(QStringLiteral("Ändern"));
        return true;
    }
    QWidget* fokus = QApplication::focusWidget();
    // Keypad plus and minus move the date in its editor by a day.
    if (Eingabemodus && fokus == TDBDate1 && (k->modifiers() & Qt::KeypadModifier)
        && (taste == Qt::Key_Plus || taste == Qt::Key_Minus)) {
        // Text still being typed is taken first, so the step starts from what the user sees. If it
        // is not a valid date nothing is moved, but the key is still used up so that no sign lands
        // in the field.
        if (TDBDate1->Übernehmen() && TDBDate1->Value().isDateLike()) {
            TDBDate1->SetValue(Variant(TDBDate1->Value().toDate().addDays(taste == Qt::Key_Plus ? 1 : -1)));
            TDBDate1->DataChanged = true;
            BestandNeuBerechnen = true;
            ZeileGeändert = true;
        }
        return true;
    }
    // In the turnover layout a sign typed into the amount sets the direction of the booking: the
    // amount is taken, the sign rule runs in "+/-" and the cursor goes on to the column after it.
    if (Eingabemodus && !StandardTabellenform && fokus == TDBNumber1[0]
        && (k->text() == QLatin1String("+") || k->text() == QLatin1String("-"))) {
        // Leaving the amount cell makes the grid take its value. Only then may Vorzeichentaste
        // read the row, or it would apply the sign to the previous amount.
        NächsteSpalte();
        Vorzeichentaste(k->text() == QLatin1String("+"));
        NächsteSpalte();
        return true;
    }
    // The same keys on the "+/-" cell itself set the sign without moving the cursor.
    if (Eingabemodus && imGitter && (taste == Qt::Key_Plus || taste == Qt::Key_Minus) && TDBGrid1->Col() >= 0
        && TDBGrid1->Columns(TDBGrid1->Col()).Caption == QLatin1String("+/-")) {
        Vorzeichentaste(taste == Qt::Key_Plus);
        return true;
    }
    return false;
}

bool BuchungsTabelle::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        if (o == Finanzkonto)
            Statustext(QStringLiteral("Eingabe/Auswahl des anzuzeigenden Finanzkontos"));
        else if (o == Zeitraum)
            Statustext(QStringLiteral("Ausgabezeitraum auswählen (Jahr/Monat/Quartal)"));
        else if (o == Beleghoch)
            Statustext(Beleghoch->toolTip());
    }
    // Enter is noted as it comes (its shortcut check comes before the cell's editor takes the key),
    // for telling the save's Enter pressed twice; any other key or a click ends that.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) && o == QApplication::focusWidget()) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Time and auto-repeat are kept so that a second Enter can be told from one that is merely
        // held down.
        if (IstEnter(k))
            letzteEnter_ = {k->timestamp(), k->isAutoRepeat()};
        else if (e->type() == QEvent::KeyPress && !Umschalttaste(k->key()))
            speicherenter_.reset();
    }
    if (e->type() == QEvent::MouseButtonPress)
        speicherenter_.reset();
    // A key a widget does not use travels on to its parents, which carry this filter too.
    // Accepting it only at the widget with the focus keeps one key press from being handled
    // several times.
    if (e->type() == QEvent::KeyPress && o == QApplication::focusWidget())
        if (tasteVerarbeiten(static_cast<QKeyEvent*>(e)))
            return true;
    if (e->type() == QEvent::KeyRelease && o == QApplication::focusWidget() && !static_cast<QKeyEvent*>(e)->isAutoRepeat())
        if (TasteOben(static_cast<QKeyEvent*>(e)))
            return true;
    // The grid creates its cell editors as children of the viewport when they are needed. They get
    // the filter here, without which keys typed in a cell would not reach tasteVerarbeiten.
    if (e->type() == QEvent::ChildAdded && o == TDBGrid1->viewport())
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()))
            w->installEventFilter(this);
    // The info labels, two of the check boxes and the panels share one context menu, opened when
    // the right button is released.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton
        && (o == Info || o == InfoBuchung || o == Check1[0] || o == Check1[1]
            || std::find(ElasticOne1.begin(), ElasticOne1.end(), o) != ElasticOne1.end())) {
        KontextmenüAnzeigen();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// ----- registration ------------------------------------------------------------------------------

void BuchungstabelleRegistrieren()
{
    // The window register creates windows by name through these functions. The main window from
    // the call becomes the parent and so owns the new widget. The correction window for entry
    // dates is registered here as well, so this one call makes both available.
    FensterfabrikRegistrieren(QStringLiteral("BuchungsTabelle"), [](const Fensteraufruf& aufruf) -> QWidget* {
        return new BuchungsTabelle(aufruf.Hauptfenster);
    });
    FensterfabrikRegistrieren(QStringLiteral("ErfassungsdatumKorrektur"), [](const Fensteraufruf& aufruf) -> QWidget* {
        return new ErfassungsdatumKorrektur(aufruf.Hauptfenster);
    });
}
