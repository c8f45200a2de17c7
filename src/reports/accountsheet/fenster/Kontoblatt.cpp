/*
 * Shows an account list, the bookings or month sums of the current account and a row with its four
 * balances, and prints, exports or searches them. Laden restores the settings, sets year and
 * period, and fills the account list and then the bookings. After that a change of account,
 * period, date, filter, sort or search ends in KontoBuchungenErmitteln, which builds the statement
 * from the controls, opens Data2 and derives footer, balances and tool states from it.
 * Eingerichtet holds back the controls' handlers during the set-up. SuchAngaben and SuchMonate
 * take effect when they are called before Laden.
 */
#include "reports/accountsheet/fenster/Kontoblatt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QSignalBlocker>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include "base/Programm.h"
#include "base/Format.h"
#include "core/Benutzerrechte.h"
#include "platform/dao/Betrag.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "core/Kalender.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "core/fenster/Zeitraumliste.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Twips.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Popup.h"
#include "posting/Kontenpflege.h"
#include "reports/KontoblattEndlos.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/Reportvariablen.h"
#include "reports/fenster/DateiExport.h"
#include "ui/Fensterhilfen.h"
#include "ui/GridAllgemein.h"
#include "ui/GridSpaltenEinrichten.h"
#include "ui/Hauptfensterdienst.h"
#include "ui/Rechner.h"
#include "ui/Sortierung.h"
#include "ui/SuchlisteF5.h"
#include "ui/clsGrid.h"
#include "ui/clsMenuBar.h"
#include "ui/datsuche.h"

namespace {
// Reading and writing of the window's ini switches both use this section name; after a rename the
// stored values would no longer be found.
const QString Sektion = QStringLiteral("Kontoblatt");

// The parent owns the new widget through Qt, so the window's pointers to its controls need no
// delete.
template <typename T>
T* Feld(QWidget* eltern, const QString& name)
{
    auto* w = new T(eltern);
    w->setObjectName(name);
    return w;
}

// A stored text that cannot be read as a boolean counts as off, even where the default is "1": the
// default stands in for a missing entry, not for an unreadable one.
bool IniSchalter(const QString& schlüssel, const QString& vorgabe)
{
    return IniTextAlsBoolean(IniLesen(QString(), Sektion, schlüssel, vorgabe)).value_or(false);
}

// One print target shared by all windows of this class. As a static inside the function it exists
// from the first call on, so it can be set before a window is built.
Kontoblatt::Belegdruck& DruckZiel()
{
    static Kontoblatt::Belegdruck ziel;
    return ziel;
}
}  // namespace

const QString Kontoblatt::Menüdatei = QStringLiteral("MenuKontoblatt.cb2");

// The leading words of the entries (Drucken, Suchen, Prüfen and so on) are the names that
// ActiveBar21_ToolClick and WerkzeugeFreigeben compare as text. Renaming one here without changing
// it there leaves a button without effect.
QString Kontoblatt::Werkzeugtext()
{
    return QStringLiteral(
        "Drucken;&Drucken;;Daten mit Reportdatei ausdrucken;Alt+D|Suchen;Suche<F3>;;Datensuche aufrufen;F3||"
        "Prüfen;&Prüfen;Prüfen;Das aktuelle Kontoblatt auf korrekte Werte überprüfen;Alt+P|"
        "Belegdruck;Be&legdruck;Drucken;Den aktuellen Beleg als Einzel-Belegdruck ausgeben;Alt+L|"
        "Buchung;B&uchung;BuchenMaske;Die aktuelle Buchung in der Buchungsmaske anzeigen;Alt+U|"
        "Export;&Export;Export;Allgemeinen Datenexport durchführen;Alt+E||Schließen;;;Arbeitsfenster schließen");
}

// Hands back the previous target, so a caller can put it in place again later. With an empty
// function set, BelegDrucken shows a notice instead of printing.
Kontoblatt::Belegdruck Kontoblatt::BelegdruckSetzen(Belegdruck druck)
{
    return std::exchange(DruckZiel(), std::move(druck));
}

// Builds the controls and reads no data. The window stays empty until Laden has run.
Kontoblatt::Kontoblatt(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Kontoblatt"));
    setWindowTitle(QStringLiteral("Kontoblatt"));
    setProperty("Form", QStringLiteral("Kontoblatt"));
    setProperty("Hilfekontext", 205);
    Aufbauen();
}

Kontoblatt::~Kontoblatt() = default;

// Creates the controls and connects them. The handlers of the period list, the check boxes and the
// account grid return while Eingerichtet is false, because Laden changes these controls itself and
// runs the queries once in its own order.
void Kontoblatt::Aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(2, 2, 2, 2);
    ActiveBar21 = Feld<QToolBar>(this, QStringLiteral("ActiveBar21"));
    haupt->addWidget(ActiveBar21);
    Kontoblattmenü = new clsMenuBar(this);
    Kontoblattmenü->theBar(Menüdatei, Werkzeugtext(), ActiveBar21);
    // One connection serves every button; the object name of the action decides which command
    // runs.
    connect(ActiveBar21, &QToolBar::actionTriggered, this, [this](QAction* a) { ActiveBar21_ToolClick(a->objectName()); });

    C1Elastic1 = Feld<C1Elastic>(this, QStringLiteral("C1Elastic1"));
    haupt->addWidget(C1Elastic1, 1);
    auto* fläche = new QWidget(C1Elastic1);
    if (auto* text = C1Elastic1->findChild<QLabel*>(QStringLiteral("Caption")))
        text->hide();
    C1Elastic1->layout()->setContentsMargins(0, 0, 0, 0);
    C1Elastic1->layout()->addWidget(fläche);
    auto* raster = new QGridLayout(fläche);
    raster->setContentsMargins(4, 4, 4, 4);

    TDBGrid1 = Feld<TDBGrid>(fläche, QStringLiteral("TDBGrid1"));
    raster->addWidget(TDBGrid1, 0, 0, 4, 1);

    Zeitraum = Feld<QComboBox>(fläche, QStringLiteral("Zeitraum"));
    Zeitraum->setToolTip(QStringLiteral("Selektion der Buchungen auf Jahr/Monat/Quartal"));
    MonatsGruppierung = Feld<QCheckBox>(fläche, QStringLiteral("MonatsGruppierung"));
    MonatsGruppierung->setText(QStringLiteral("&Monatssummen"));
    MonatsGruppierung->setToolTip(QStringLiteral("Umschalten zwischen Einzelbuchungen u. Monatsgruppierung"));
    AktiveKonten = Feld<QCheckBox>(fläche, QStringLiteral("AktiveKonten"));
    AktiveKonten->setText(QStringLiteral("A&ktive Konten"));
    AktiveKonten->setToolTip(QStringLiteral("Einstellung, ob nur aktive Konten angezeigt werden sollen"));
    Endlosdruck = Feld<QCheckBox>(fläche, QStringLiteral("Endlosdruck"));
    Endlosdruck->setText(QStringLiteral("Endlosdruck"));
    Endlosdruck->setToolTip(
        QStringLiteral("Einstellung, ob die Druckausgabe als Endlosdruck speziell aufbereitet werden soll"));
    // The first two characters of a tag are skipped and the "&" is dropped when eventFilter builds
    // the status text: "\2Vo&n-Datum" becomes "Von-Datum eingeben".
    const char* tags[] = {"\\2Vo&n-Datum", "\\2Bis-Da&tum"};
    const char* tips[] = {"Selektion der Buchungen ab diesem Datum", "Selektion der Buchungen bis zu diesem Datum"};
    for (int i = 0; i < 2; ++i) {
        VonBisDatum[size_t(i)] = Feld<TDBDate>(fläche, QStringLiteral("VonBisDatum(%1)").arg(i));
        VonBisDatum[size_t(i)]->Tag = QString::fromUtf8(tags[i]);
        VonBisDatum[size_t(i)]->setToolTip(QString::fromUtf8(tips[i]));
        // The date fields report focus changes through the event filter. It remembers the text on
        // entry and starts a new run on exit if the text has changed.
        VonBisDatum[size_t(i)]->installEventFilter(this);
        DatumsfehlerMelden(*VonBisDatum[size_t(i)]);
    }
    auto* oben = new QGridLayout;
    oben->addWidget(Zeitraum, 0, 0);
    oben->addWidget(MonatsGruppierung, 0, 1);
    oben->addWidget(AktiveKonten, 0, 2);
    auto* daten = new QHBoxLayout;
    daten->addWidget(VonBisDatum[0]);
    daten->addWidget(new QLabel(QStringLiteral("bis"), fläche));
    daten->addWidget(VonBisDatum[1]);
    oben->addLayout(daten, 1, 0, 1, 2);
    oben->addWidget(Endlosdruck, 1, 2);
    raster->addLayout(oben, 0, 1);
    SortErweiterung = Feld<C1Elastic>(fläche, QStringLiteral("SortErweiterung"));
    SortErweiterung->setToolTip(
        QStringLiteral("Erweiterte Sortierung Ein/Aus durch Links-Click, festlegen durch Rechts-Click"));
    SortErweiterung->installEventFilter(this);
    raster->addWidget(SortErweiterung, 1, 1);
    SSDBData1[0] = Feld<SSDBData>(fläche, QStringLiteral("SSDBData1(0)"));
    SSDBData1[0]->GridBinden(TDBGrid1);
    SSDBData1[0]->DataField = QStringLiteral("Bezeichnung");
    raster->addWidget(SSDBData1[0], 3, 1);
    raster->setRowStretch(2, 1);

    TDBGrid2 = Feld<TDBGrid>(fläche, QStringLiteral("TDBGrid2"));
    raster->addWidget(TDBGrid2, 4, 0, 1, 2);
    raster->setRowStretch(4, 3);
    SSDBData1[1] = Feld<SSDBData>(fläche, QStringLiteral("SSDBData1(1)"));
    SSDBData1[1]->GridBinden(TDBGrid2);
    raster->addWidget(SSDBData1[1], 5, 0);
    TDBGrid3 = Feld<TDBGrid>(fläche, QStringLiteral("TDBGrid3"));
    TDBGrid3->setFocusPolicy(Qt::NoFocus);
    raster->addWidget(TDBGrid3, 5, 1);
    TDBGrid3->setFixedHeight(54);
    SSDBData1[1]->setFixedHeight(30);
    raster->setAlignment(SSDBData1[1], Qt::AlignTop);
    TDBGrid4 = Feld<TDBGrid>(fläche, QStringLiteral("TDBGrid4"));
    TDBGrid4->setVisible(false);
    raster->setColumnStretch(0, 1);
    raster->setColumnStretch(1, 1);
    // The built-in shares of the lists' columns hold at every width the lists get (the window's
    // content laid out late, a maximised or resized frame), until the user sizes a column himself.
    for (TDBGrid* g : {TDBGrid1, TDBGrid2, TDBGrid3})
        g->viewport()->installEventFilter(this);
    connect(TDBGrid1, &TDBGrid::ColResize, this, [this] { kontenspaltenVerteilen_ = false; });
    connect(TDBGrid2, &TDBGrid::ColResize, this, [this] { buchungsspaltenVerteilen_ = false; });

    // This signal also comes when code sets the index, unlike the clicked signals below. Code that
    // sets the list therefore blocks its signals and keeps Zeitraumcode in step by hand.
    connect(Zeitraum, &QComboBox::currentIndexChanged, this, [this] { Zeitraum_Click(); });
    connect(MonatsGruppierung, &QCheckBox::clicked, this, [this] {
        if (!Eingerichtet)
            return;
        // Tells the next run that the view changes: it drops filter and search and builds the
        // columns anew.
        AnsichtWechsel = true;
        KontoBuchungenErmitteln();
    });
    // clicked comes from the user's click and not from setChecked, so restoring the stored state
    // in Laden does not load the list a second time.
    connect(AktiveKonten, &QCheckBox::clicked, this, [this] {
        if (Eingerichtet)
            KontenlisteErmitteln();
    });
    connect(TDBGrid1, &TDBGrid::RowColChange, this, [this] {
        if (!Eingerichtet || !Data1)
            return;
        QString konto;
        try {
            // The grid and Data1 have separate positions, so Data1 is moved to the grid's row
            // before the account number is read. Without a row, or after a read error, the account
            // stays empty and the bookings list becomes empty too.
            const QByteArray bm = TDBGrid1->Bookmark();
            if (!bm.isEmpty()) {
                Data1->SetBookmark(bm);
                konto = Data1->Value(QStringLiteral("KontoNr")).toString();
            }
        } catch (const dao::Fehler&) {
        }
        // A signal that leaves the account the same ends here; otherwise each move within the row
        // would query the bookings again.
        if (konto == AktuellesKonto)
            return;
        AktuellesKonto = konto;
        KontoBuchungenErmitteln();
    });
    // The double click takes the same way as the button, so it does nothing while "Buchung" is
    // disabled, as it is for month sums.
    connect(TDBGrid2, &TDBGrid::DblClick, this, [this] { ActiveBar21_ToolClick(QStringLiteral("Buchung")); });
    connect(TDBGrid1, &TDBGrid::GotFocus, this, [] { Statustext(QStringLiteral("Vorhandene Konten")); });
    connect(TDBGrid2, &TDBGrid::GotFocus, this,
            [] { Statustext(QStringLiteral("Vorhandene Buchungen für das gewählte Konto")); });
    connect(fläche, &QWidget::customContextMenuRequested, this, [this] { KontoblattPopupMenue(); });
    fläche->setContextMenuPolicy(Qt::CustomContextMenu);
}

// Turns the window into a sheet for a single account. Year 0 stands for the current booking year.
// With an empty account Laden opens the normal sheet and replaces the year as well.
void Kontoblatt::SuchAngaben(const QString& suchenKonto, int16_t suchenJahr)
{
    AktuellesKonto = suchenKonto;
    Kontoblattjahr = suchenJahr;
}

// Fiscal months, not calendar months: in a fiscal year that starts in July, 1 to 3 means July to
// September. Laden uses the pair when both are above 0 and otherwise keeps the period of the list.
void Kontoblatt::SuchMonate(int16_t von, int16_t bis)
{
    MonatVon = von;
    MonatBis = bis;
}

// Runs once before the window is shown. The order matters: the year is needed to fill the period
// list, the period gives the dates, and the bookings need both dates and account. Eingerichtet is
// still false, so KontenlisteErmitteln does not load bookings itself and the single run near the
// end does it.
void Kontoblatt::Laden()
{
    SanduhrWährend sanduhr;
    laden_ = true;
    // The grids share out their column widths by their present width: lay the window out first.
    if (!isVisible()) {
        resize(std::max(width(), 1100), std::max(height(), 720));
        layout()->activate();
        C1Elastic1->layout()->activate();
    }
    Mandantstatus& m = OffenerMandant();
    KontenbereichKlein = IniSchalter(QStringLiteral("KontenBereichVerkleinern"), QStringLiteral("0"));
    SortErweiterung->setVisible(!KontenbereichKlein);
    // Here the stored text is read as a number: any number other than 0 is on, and text that is no
    // number gives 0 and so off.
    AktiveKonten->setChecked(IniLesen(QString(), Sektion, QStringLiteral("AktiveKonten"), QStringLiteral("0")).toInt() != 0);
    Endlosdruck->setChecked(IniLesen(QString(), Sektion, QStringLiteral("EndlosdruckKontoblatt"), QStringLiteral("0")).toInt() != 0);
    // Without a given account the sheet follows the client's period, and -1 tells closeEvent to
    // store the window's own period there. With an account the client's period is kept aside, the
    // sheet starts with the whole year (0), and closeEvent puts the kept value back.
    if (AktuellesKonto.isEmpty()) {
        ZeitraumVorher = -1;
        Kontoblattjahr = m.AktuellesBuchungsjahr;
    } else {
        ZeitraumVorher = m.AktuellerZeitraum;
        m.AktuellerZeitraum = 0;
        setWindowTitle(QStringLiteral("Einzel-Kontoblatt"));
        if (Kontoblattjahr == 0)
            Kontoblattjahr = m.AktuellesBuchungsjahr;
    }
    int16_t index = m.AktuellerZeitraum;
    // Filling the list and setting its index would otherwise raise Zeitraum_Click for values that
    // are still being set up.
    Zeitraum->blockSignals(true);
    ZeitraumListeFuellen(index, Zeitraum, true, true, Kontoblattjahr);
    if (index < 0 || index > 16)
        index = 0;
    // Code 17, free dates, can be left over in the client's state from an earlier window. It has
    // no dates of its own to restore, so the check above turns it into 0, the whole year.
    Zeitraumcode = index;
    Zeitraum->setCurrentIndex(index);
    Zeitraum->blockSignals(false);
    for (TDBDate* d : VonBisDatum) {
        DatumsfeldEinstellen(*d, false, true);
        d->Keys.F8.clear();
    }
    ZeitraumDatumSetzen(Zeitraumcode);
    // The month range replaces the dates of the year set just before. List and Zeitraumcode go to
    // 17 because no single entry of the list stands for such a range.
    if (MonatVon > 0 && MonatBis > 0) {
        Zeitraum->blockSignals(true);
        Zeitraum->setCurrentIndex(17);
        Zeitraum->blockSignals(false);
        Zeitraumcode = 17;
        const auto [von, bis] = KontoblattMonatsbereich(MonatVon, MonatBis, Kontoblattjahr, m.Geschäftsjahrbeginn.Monat);
        VonBisDatum[0]->SetValue(Variant(von));
        VonBisDatum[1]->SetValue(Variant(bis));
    }

    // The balance block: one row of four cells.
    Saldenzeile.ReDim(1, 1, 0, 3);
    // The grid gets the address of the array, so later values appear after a ReBind without
    // handing it over again. Rows start at 1 and columns at 0: the balances lie at (1, 0) to (1,
    // 3).
    TDBGrid3->ArraySetzen(&Saldenzeile);
    const char* köpfe[] = {"AB Saldo", "Vorsaldo", "Umsatz", "Neusaldo"};
    for (int s = 0; s < 4 && s < TDBGrid3->SpaltenAnzahl(); ++s) {
        TDBSpalte& sp = TDBGrid3->Columns(s);
        sp.Caption = QString::fromUtf8(köpfe[s]);
        sp.Alignment = 1;
        sp.HeadAlignment = 1;
        // A starting width; BuchungsspaltenVerteilen replaces it as soon as the grid is at least
        // 50 pixels wide.
        sp.Width = 1160;
        if (s == 3)
            sp.ForeColor = QColor(0, 0, 255);
    }
    TDBGrid3->SetRecordSelectors(false);
    TDBGrid3->SpringMode = true;
    TDBGrid3->SpaltenAnwenden();
    TDBGrid3->ReBind();

    KontenlisteErmitteln();
    if (Data1 && Data1->RecordCount() > 0) {
        if (!AktuellesKonto.isEmpty()) {
            // The requested account by comparing values; a hidden one leaves the list on its first.
            for (Data1->MoveFirst(); !Data1->Eof(); Data1->MoveNext())
                if (Data1->Value(QStringLiteral("KontoNr")).toString().compare(AktuellesKonto, Qt::CaseInsensitive) == 0) {
                    TDBGrid1->SetBookmark(Data1->Bookmark());
                    break;
                }
            // AktuellesKonto keeps the requested number, so the run below still shows its bookings
            // although the list stands on another account.
            if (Data1->Eof())
                Data1->MoveFirst();
        } else {
            Data1->MoveFirst();
            AktuellesKonto = Data1->Value(QStringLiteral("KontoNr")).toString();
        }
    }
    // Set before the run because the run reads the stored extended sort over it. Where nothing is
    // stored, this order stays.
    Sortierung.ErweitertText = KontoblattStandardSortierung;
    Sortierung.Richtung = QStringLiteral("ASC");
    KontoBuchungenErmitteln();
    WerkzeugeFreigeben(false);
    laden_ = false;
}

// Collects what the controls and filters say at this moment. Sortierung stays empty:
// KontoBuchungenErmitteln fills it after checking the list, and Drucken passes its order on
// separately. Each condition travels with its values so that these keep matching its "?".
Kontoblattanfrage Kontoblatt::Anfrage() const
{
    Kontoblattanfrage a;
    a.Konto = AktuellesKonto;
    a.Monatssummen = MonatsGruppierung->isChecked();
    a.Von = VonBisDatum[0]->Value();
    a.Bis = VonBisDatum[1]->Value();
    a.Filter = BuchungenFilter;
    a.Suche = {Kontosuche.suchsql, Kontosuche.Suchwerte};
    return a;
}

// Builds the account statement, opens it and gives it to the grid. The first call also sets up
// columns and sort helper; later calls exchange the recordset and keep both. Data1 is replaced
// after a successful open, so a failed query leaves the previous list in place.
void Kontoblatt::KontenlisteErmitteln()
{
    KontenBedingung = KontenFilter;
    // The added part has no "?", so the bound values still fit: "Kontoart = ?" becomes "Kontoart =
    // ? AND (NOT Ausblenden)" with the same single value.
    if (AktiveKonten->isChecked()) {
        if (!KontenBedingung.leer())
            KontenBedingung.Text += QStringLiteral(" AND ");
        KontenBedingung.Text += QStringLiteral("(NOT Ausblenden)");
    }
    KontenSQL = KontenAbfrage + (KontenBedingung.leer() ? QString() : QStringLiteral(" WHERE ") + KontenBedingung.Text)
                + QStringLiteral(" ORDER BY ") + KontenSortFeld + u' ' + KontenSortRichtung;
    dao::RecordsetPtr rs;
    try {
        rs = OffenerMandant().MandantDatenbank->OpenRecordset(KontenSQL, dao::RecordsetTyp::Dynaset, dao::dbReadOnly,
                                                              KontenBedingung.Werte);
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Ermitteln der Konten-Daten!\r") + dao::Fehlerzeilen(f) + QStringLiteral("\r\r")
                   + KontenSQL,
               vbOKOnly, Programmtitel());
        return;
    }
    Data1 = rs;
    const bool erstaufbau = TDBGrid1->SpaltenAnzahl() == 0;
    if (erstaufbau) {
        // Stays true when no stored layout was found. Then the built-in columns are set up and
        // their widths are shared out; a stored layout keeps its own widths.
        bool nichtGeladen = true;
        SpaltenAusdrückeSetzen(*TDBGrid1, 1);
        GridLayoutLaden(*TDBGrid1, QStringLiteral("KontoblattKonten"), KontenSortFeld, KontenSortRichtung, nichtGeladen);
        TDBGrid1->DatenQuelleSetzen(Data1);
        if (nichtGeladen) {
            GridSpaltenEinrichten(1, Data1, *TDBGrid1, KontenSortFeld, KontenSortRichtung, false, false);
            kontenspaltenVerteilen_ = true;
            // No grid has the width -1, so the next call of BuchungsspaltenVerteilen applies the
            // shares in any case.
            kontenBreite_ = -1;
        }
        TDBGrid1->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
        TDBGrid1->SetMarqueeStyle(3);
        TDBGrid1->SetFilterBar(IniSchalter(QStringLiteral("FilterBarKonten"), QStringLiteral("1")));
        TDBGrid1->MultiSelect = 0;
        GridMinuswerteRot(*TDBGrid1, Data1);
        Grid1NeuSortSelekt = new clsGrid(this);
        Grid1NeuSortSelekt->theGrid(Data1, KontenSortFeld, KontenSortRichtung, QStringLiteral("KontoblattKonten"),
                                    QStringLiteral("Vorhandene Konten"), true, TDBGrid1);
        // Both signals take over the filter, and the sort signal takes the order as well. The call
        // then reaches the branch for an existing grid, so the helper that sent the signal stays
        // alive during its own signal.
        auto neu = [this](bool sortieren) {
            KontenFilter = {Grid1NeuSortSelekt->FilterSuchText(), Grid1NeuSortSelekt->FilterWerte()};
            if (sortieren) {
                KontenSortFeld = Grid1NeuSortSelekt->GridSortFeld();
                KontenSortRichtung = Grid1NeuSortSelekt->GridSortRichtung();
            }
            KontenlisteErmitteln();
        };
        connect(Grid1NeuSortSelekt, &clsGrid::GridNeuSelektieren, this, [neu] { neu(false); });
        connect(Grid1NeuSortSelekt, &clsGrid::GridNeuSortieren, this, [neu] { neu(true); });
    } else {
        TDBGrid1->DatenQuelleSetzen(Data1);
        Grid1NeuSortSelekt->theGridRs(QStringLiteral("KontoblattKonten"), Data1);
    }
    if (Data1->RecordCount() > 0) {
        SSDBData1[0]->DataField = QStringLiteral("Bezeichnung");
    } else {
        // An empty field name separates the box from the data, so the fixed text can stand in it.
        SSDBData1[0]->DataField.clear();
        SSDBData1[0]->SetDisplayText(QStringLiteral("Keine Konten ermittelt"));
    }
    if (Eingerichtet) {
        // The list's first account becomes current and its bookings are shown.
        QString konto;
        if (Data1->RecordCount() > 0) {
            Data1->MoveFirst();
            konto = Data1->Value(QStringLiteral("KontoNr")).toString();
        }
        // With no account in the list this is empty, and the run then finds no bookings instead of
        // keeping those of the account shown before.
        AktuellesKonto = konto;
        KontoBuchungenErmitteln();
    }
}

// The central run. It settles view, columns and sort first, because the statement needs the final
// sort; then it opens the rows, and from these come the footer, the balances and the tool states.
// It relies on AktuellesKonto and the two date fields being set; an empty account is allowed and
// gives no rows.
void Kontoblatt::KontoBuchungenErmitteln()
{
    SanduhrWährend sanduhr;
    const bool monate = MonatsGruppierung->isChecked();
    bool neuAufbauen = !Eingerichtet || TDBGrid2->SpaltenAnzahl() == 0;
    // Filter and search were entered for the columns of the view being left, so they are dropped
    // before the new statement is built.
    if (AnsichtWechsel) {
        BuchungenFilter = {};
        Kontosuche = SuchangabenLeeren(Kontosuche);
        MonatssummenAktiv = monate;
        neuAufbauen = true;
    }
    // This name is the key of the stored layout and, behind "ErweiterteSortierung", of the stored
    // sort. Month sums use "KontoblattSummen", single bookings "KontoblattBuchungen", so each view
    // keeps its own.
    BuchungenLayout = QStringLiteral("Kontoblatt") + (monate ? QStringLiteral("Summen") : QStringLiteral("Buchungen"));
    bool nichtGeladen = true;
    if (neuAufbauen) {
        // The grid lets go of the old rows before its columns are taken away. Removing index 0
        // until none is left works because the remaining columns move down.
        TDBGrid2->DatenQuelleSetzen(nullptr);
        while (TDBGrid2->SpaltenAnzahl() > 0)
            TDBGrid2->RemoveColumn(0);
        // Otherwise the sort column of the other view would live on when no layout sets a new one.
        Sortierung.Feld.clear();
        GridLayoutLaden(*TDBGrid2, BuchungenLayout, Sortierung.Feld, Sortierung.Richtung, nichtGeladen);
        const QString gespeichert = EinstellungLesen(QStringLiteral("ErweiterteSortierung") + BuchungenLayout, Variant(), true);
        // A stored "1Belegnummer ASC" means switched on with the list "Belegnummer ASC"; a leading
        // "0" keeps the list but leaves it off.
        ErweiterteSortierungLesen(gespeichert, Sortierung);
    }
    // Must come before the order is read below: it fills an empty list, switches the extended sort
    // on when no column sort is set, and fixes the order for month sums.
    SortierungVorbereiten(Sortierung, monate);
    Kontoblattanfrage a = Anfrage();
    // The stored or typed order keeps only what names a column of the statement.
    {
        QStringList spalten{QStringLiteral("Sollbetrag"), QStringLiteral("Habenbetrag"), QStringLiteral("BuchungText"),
                            QStringLiteral("Gegenkonten"), QStringLiteral("Monat"), QStringLiteral("Jahr")};
        // The fields go in with their table prefix, such as "Journal.Belegnummer". If they cannot
        // be read, the run goes on with the names gathered so far, and an order that names none of
        // them falls back to the standard one.
        try {
            for (const char* tabelle : {"Journal", "Splittbuchungen"}) {
                auto td = OffenerMandant().MandantDatenbank->TableDefs(QString::fromLatin1(tabelle));
                for (const auto& f : td->Fields())
                    spalten << QString::fromLatin1(tabelle) + u'.' + f.Name();
            }
        } catch (const dao::Fehler&) {
        }
        const QString ordnung = SortierungErmitteln(Sortierung);
        a.Sortierung = SortierungPrüfen(ordnung, spalten, AktuellesKonto);
        // SortierungPrüfen drops unknown parts one by one: "Journal.Belegdatum ASC, Xyz DESC"
        // keeps its first entry. When nothing is left, the fixed order of the view steps in, so
        // ORDER BY has a list.
        if (a.Sortierung.isEmpty())
            a.Sortierung = monate ? KontoblattMonatsSortierung : KontoblattStandardSortierung;
    }
    const Kontoblattabfrage q = KontoblattAbfrageBauen(a);
    BuchungenSQL = q.SQL;
    BuchungenWerte = q.Werte;
    ZeitraumBedingung = q.Zeitraum.Text;
    // Cleared before the query so that a failed run does not leave the balances of the previous
    // account in the array.
    for (int s = 0; s <= 3; ++s)
        Saldenzeile.SetValue(1, s, Variant());
    dao::RecordsetPtr rs;
    try {
        rs = OffenerMandant().MandantDatenbank->OpenRecordset(BuchungenSQL, dao::RecordsetTyp::Dynaset, dao::dbReadOnly,
                                                              BuchungenWerte);
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Ermitteln der Konten-Buchungen!\r") + dao::Fehlerzeilen(f)
                   + QStringLiteral("\r\r") + BuchungenSQL,
               vbOKOnly, Programmtitel());
        // Data2 still holds the rows of the last successful run here. The marks for a changed view
        // or sort are taken back because the run they belonged to is over.
        WerkzeugeFreigeben(false);
        AnsichtWechsel = SortierungGeändert = false;
        return;
    }
    Data2 = rs;
    TDBGrid2->DatenQuelleSetzen(Data2);
    // The computed columns sort and filter by their expressions for this account.
    auto ausdrücke = [&] {
        // The expressions contain the account number, so they are set on every run and not just
        // when the columns are built. In the month view the amounts are sums and get no
        // expression. Columns missing from the layout are skipped.
        const std::pair<const char*, QString> spalten[] = {
            {"Gegenkonten", monate ? QString() : KontoblattGegenkontenAusdruck(AktuellesKonto)},
            {"Sollbetrag", monate ? QString() : KontoblattSollAusdruck(AktuellesKonto)},
            {"Habenbetrag", monate ? QString() : KontoblattHabenAusdruck(AktuellesKonto)},
            {"Monat", QStringLiteral("Month(Belegdatum)")},
            {"Jahr", QStringLiteral("Year(Belegdatum)")}};
        for (const auto& [feld, ausdruck] : spalten)
            if (TDBSpalte* sp = TDBGrid2->Spalte(QString::fromLatin1(feld)))
                sp->DefaultValue = ausdruck;
    };
    if (neuAufbauen) {
        if (nichtGeladen) {
            GridSpaltenEinrichten(monate ? 902 : 901, Data2, *TDBGrid2, Sortierung.Feld, Sortierung.Richtung, false, false);
            buchungsspaltenVerteilen_ = true;
            buchungsBreite_ = -1;
        }
        TDBGrid2->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
        TDBGrid2->SetMarqueeStyle(3);
        TDBGrid2->SetFilterBar(IniSchalter(QStringLiteral("FilterBarBuchungen"), QStringLiteral("1")));
        TDBGrid2->SetColumnFooters(IniSchalter(QStringLiteral("SummenZeileBuchungen"), QStringLiteral("1")));
        TDBGrid2->MultiSelect = 0;
        TDBGrid2->CellTips = monate ? 0 : 1;
        ausdrücke();
        GridMinuswerteRot(*TDBGrid2, Data2);
        // The handlers below run inside a signal of this object, so a run they start must not
        // delete it. They leave AnsichtWechsel alone, and with Eingerichtet true and columns
        // present neuAufbauen stays false.
        delete Grid2NeuSortSelekt;
        Grid2NeuSortSelekt = new clsGrid(this);
        Grid2NeuSortSelekt->theGrid(Data2, Sortierung.Feld, Sortierung.Richtung, BuchungenLayout,
                                    QStringLiteral("Vorhandene Buchungen für das gewählte Konto"), true, TDBGrid2);
        auto neu = [this](bool sortieren) {
            BuchungenFilter = {Grid2NeuSortSelekt->FilterSuchText(), Grid2NeuSortSelekt->FilterWerte()};
            Sortierung.Feld = Grid2NeuSortSelekt->GridSortFeld();
            Sortierung.Richtung = Grid2NeuSortSelekt->GridSortRichtung();
            if (sortieren) {
                // A click on a column heading replaces the extended order; left on, the extended
                // list would still decide the order and the click would have no effect.
                Sortierung.ErweitertEin = false;
                SortierungGeändert = true;
            }
            KontoBuchungenErmitteln();
        };
        connect(Grid2NeuSortSelekt, &clsGrid::GridNeuSelektieren, this, [neu] { neu(false); });
        connect(Grid2NeuSortSelekt, &clsGrid::GridNeuSortieren, this, [neu] { neu(true); });
    } else {
        ausdrücke();
        Grid2NeuSortSelekt->theGridRs(BuchungenLayout, Data2);
    }
    if (SortierungGeändert || neuAufbauen)
        SortMarkenSetzen();
    // Stays at zero while the footer is hidden; the turnover then comes from KontoblattSummen
    // below.
    Kontosummen fußsummen;
    if (TDBGrid2->ColumnFooters())
        fußsummen = FußsummenSetzen();
    if (Eingerichtet && Grid2NeuSortSelekt && !monate)
        Sortierung.Feld = Grid2NeuSortSelekt->GridSortFeld();
    // The box shows the text of the current booking. A month row stands for many bookings and an
    // empty list for none, so both leave it blank.
    SSDBData1[1]->DataField = !monate && Data2->RecordCount() > 0 ? QStringLiteral("BuchungText") : QString();
    if (SSDBData1[1]->DataField.isEmpty())
        SSDBData1[1]->SetDisplayText(QString());

    // The six sums; with the footer shown the turnover is the footer's.
    const bool fuß = TDBGrid2->ColumnFooters();
    // With the footer shown, true tells KontoblattSummen to leave out the turnover. The footer's
    // sums come from the same rows and so obey the same conditions. Summen is kept because Drucken
    // passes it to the report.
    Summen = KontoblattSummen(a, fuß);
    if (fuß) {
        Summen.ZeitraumSoll = fußsummen.ZeitraumSoll;
        Summen.ZeitraumHaben = fußsummen.ZeitraumHaben;
    }
    SaldenzeileFüllen();
    WerkzeugeFreigeben(false);
    // Has to follow WerkzeugeFreigeben, which enables both tools as soon as there are rows. A
    // month row has no single booking to print or open.
    if (monate)
        for (const char* name : {"Belegdruck", "Buchung"})
            for (QAction* act : ActiveBar21->actions())
                if (act->objectName() == QString::fromUtf8(name))
                    act->setEnabled(false);
    if (AnsichtWechsel)
        Eingerichtet = true;
    AnsichtWechsel = SortierungGeändert = false;
    for (TDBGrid* g : {TDBGrid1, TDBGrid2, TDBGrid3})
        g->Appearance = Optionen().Tabellen3dAnzeige ? 1 : 3;
    // A hidden window does not have its final widths yet; the first showEvent shares them out
    // instead.
    if (isVisible())
        BuchungsspaltenVerteilen();
}

// Each of the two long lists remembers the width it was last shared out for, so repeated calls at
// the same width cost nothing. A width under 50 pixels counts as not laid out yet and is left for
// a later call.
void Kontoblatt::BuchungsspaltenVerteilen()
{
    // Built-in shares of the columns, applied to each grid's present width whenever it changed; a
    // stored layout, and a list whose columns the user sized, keep their own widths.
    // The balance block: each cell 0.248 of the grid's width.
    if (TDBGrid3->viewport()->width() >= 50) {
        // Four cells of 0.248 make 0.992 of the width: at 1000 pixels each cell gets 248, and 8
        // remain free so that no scroll bar is needed for rounding.
        for (int s = 0; s < TDBGrid3->SpaltenAnzahl(); ++s)
            TDBGrid3->Columns(s).Width = twips::AusPixel(TDBGrid3->viewport()->width()) * 0.248;
        TDBGrid3->SpaltenAnwenden();
    }
    if (kontenspaltenVerteilen_ && TDBGrid1->viewport()->width() >= 50 && TDBGrid1->viewport()->width() != kontenBreite_) {
        kontenBreite_ = TDBGrid1->viewport()->width();
        // The shares add up to 0.96. With a viewport of 504 pixels, 500 are shared out: 75 for
        // KontoNr, 205 for Bezeichnung, and 20 stay free.
        const std::pair<const char*, double> konten[] = {
            {"KontoNr", 0.15}, {"Bezeichnung", 0.41}, {"AutomatikUST", 0.09}, {"Kontoart", 0.22}, {"USTProzent", 0.09}};
        const double breite = twips::AusPixel(TDBGrid1->viewport()->width() - 4);
        for (const auto& [feld, anteil] : konten)
            if (TDBSpalte* sp = TDBGrid1->Spalte(QString::fromLatin1(feld)))
                sp->Width = breite * anteil;
        // The current account stays current.
        const QByteArray marke = TDBGrid1->Bookmark();
        // Applying the columns and setting the bookmark could raise RowColChange, which would take
        // another account as current and query its bookings in the middle of a resize.
        const QSignalBlocker still(TDBGrid1);
        TDBGrid1->SpaltenAnwenden();
        if (!marke.isEmpty())
            TDBGrid1->SetBookmark(marke);
    }
    if (!buchungsspaltenVerteilen_ || TDBGrid2->viewport()->width() < 50 || TDBGrid2->viewport()->width() == buchungsBreite_)
        return;
    buchungsBreite_ = TDBGrid2->viewport()->width();
    const std::pair<const char*, double> einzeln[] = {{"Belegdatum", 0.12},  {"Gegenkonten", 0.14}, {"BuchungText", 0.33},
                                                      {"Belegnummer", 0.11}, {"Sollbetrag", 0.14},  {"Habenbetrag", 0.14}};
    const std::pair<const char*, double> monate[] = {{"Monat", 0.2}, {"Jahr", 0.2}, {"Sollbetrag", 0.28}, {"Habenbetrag", 0.28}};
    const double breite = twips::AusPixel(TDBGrid2->viewport()->width() - 4);
    // The parameter is generic because the two tables have six and four entries and are therefore
    // different array types.
    auto setzen = [&](const auto& tabelle) {
        for (const auto& [feld, anteil] : tabelle)
            if (TDBSpalte* sp = TDBGrid2->Spalte(QString::fromLatin1(feld)))
                sp->Width = breite * anteil;
    };
    if (MonatsGruppierung->isChecked())
        setzen(monate);
    else
        setzen(einzeln);
    TDBGrid2->SpaltenAnwenden();
}

// Fills the footer and returns the turnover of the listed rows for the balance block. Without
// Data2 both sums are zero; a read error ends the loop and keeps what was added up to then.
Kontosummen Kontoblatt::FußsummenSetzen()
{
    GridSpaltenSummen(Data2, *TDBGrid2);
    // The amount columns are computed: their sums are read here, exactly, from a copy of the rows.
    Kontosummen s;
    if (!Data2)
        return s;
    try {
        // Walking through a copy leaves the position of Data2 and the current row of the grid
        // where they are.
        dao::RecordsetPtr kopie = Data2->Clone();
        for (kopie->MoveFirst(); !kopie->Eof(); kopie->MoveNext()) {
            s.ZeitraumSoll += dao::BetragOderNull(kopie->Value(QStringLiteral("Sollbetrag")));
            s.ZeitraumHaben += dao::BetragOderNull(kopie->Value(QStringLiteral("Habenbetrag")));
        }
    } catch (const dao::Fehler&) {
    }
    // Overwrites the footer texts of the two amount columns, each in the number format of its
    // column. A sum of zero leaves the cell blank.
    for (const auto& [feld, summe] : {std::pair{"Sollbetrag", s.ZeitraumSoll}, std::pair{"Habenbetrag", s.ZeitraumHaben}})
        if (TDBSpalte* sp = TDBGrid2->Spalte(QString::fromLatin1(feld)))
            sp->FooterText = summe.isZero() ? QString() : Format(Variant(summe), sp->NumberFormat);
    TDBGrid2->Refresh();
    return s;
}

// Turns the six sums into four balances with their debit or credit sign, such as "150,00 S". The
// order of the values must match the headings set in Laden, since the cells are filled by
// position.
void Kontoblatt::SaldenzeileFüllen()
{
    const Saldenblock b = SaldenblockBerechnen(Summen);
    const Currency werte[] = {b.ABSaldo, b.Vorsaldo, b.Umsatz, b.Neusaldo};
    for (int s = 0; s < 4; ++s)
        Saldenzeile.SetValue(1, s, Variant(SollHabenText(werte[s])));
    TDBGrid3->ReBind();
}

// Marks the heading of the sorted column, shows the state of the extended sort and stores it under
// the name of the current layout. It runs after a new column set-up or a change of sort, once the
// columns exist.
void Kontoblatt::SortMarkenSetzen()
{
    // An extended sort without a list cannot order anything, so it counts as off before it is
    // shown and stored.
    if (Sortierung.ErweitertEin && Sortierung.ErweitertText.trimmed().isEmpty())
        Sortierung.ErweitertEin = false;
    for (int i = 0; i < TDBGrid2->SpaltenAnzahl(); ++i)
        TDBGrid2->Columns(i).HeadingStyle = QStringLiteral("Heading");
    if (!Sortierung.ErweitertEin && !MonatssummenAktiv && !Sortierung.Feld.isEmpty()) {
        // The column is looked up in three steps: by the full name, then without the table prefix
        // ("Journal.Belegnummer" finds "Belegnummer"), then by its expression, since a computed
        // column such as Sollbetrag sorts by the text in DefaultValue.
        TDBSpalte* sp = TDBGrid2->Spalte(Sortierung.Feld);
        if (!sp && Sortierung.Feld.contains(u'.'))
            sp = TDBGrid2->Spalte(Sortierung.Feld.section(u'.', 1));
        if (!sp)
            for (int i = 0; i < TDBGrid2->SpaltenAnzahl(); ++i)
                if (TDBGrid2->Columns(i).DefaultValue == Sortierung.Feld)
                    sp = &TDBGrid2->Columns(i);
        if (sp)
            sp->HeadingStyle = Sortierung.Richtung == QStringLiteral("ASC") ? QStringLiteral("Aufsteigend")
                                                                            : QStringLiteral("Absteigend");
    }
    TDBGrid2->SpaltenAnwenden();
    SortErweiterung->SetCaption(QStringLiteral("Erweiterte Sortierung: ")
                                + (Sortierung.ErweitertEin ? QStringLiteral("Ein") : QStringLiteral("Aus"))
                                + QStringLiteral("\r\n")
                                + (Sortierung.ErweitertText.isEmpty() ? QStringLiteral("<nicht festgelegt>")
                                                                      : Sortierung.ErweitertText));
    EinstellungSchreiben(QStringLiteral("ErweiterteSortierung") + BuchungenLayout, ErweiterteSortierungSpeichertext(Sortierung),
                         true);
}

void Kontoblatt::ZeitraumDatumSetzen(int16_t code)
{
    // Codes 1 to 12 are fiscal months and 13 to 16 quarters: with a January start 14 gives 1 April
    // to 30 June. Code 17 has no dates, so the fields keep what stands in them.
    const auto z = KontoblattZeitraum(code, Kontoblattjahr, OffenerMandant().Geschäftsjahrbeginn.Monat);
    if (!z)
        return;
    VonBisDatum[0]->SetValue(Variant(z->first));
    VonBisDatum[1]->SetValue(Variant(z->second));
}

void Kontoblatt::Zeitraum_Click()
{
    // The index of the list is the period code itself, so the order of the entries must not
    // change. An emptied list reports -1 and is ignored.
    const int16_t code = int16_t(Zeitraum->currentIndex());
    if (!Eingerichtet || code == Zeitraumcode || code < 0)
        return;
    Zeitraumcode = code;
    OffenerMandant().AktuellerZeitraum = code;
    ZeitraumDatumSetzen(code);
    // Choosing free dates changes neither date, so there is nothing to query until the user edits
    // one.
    if (code != 17)
        KontoBuchungenErmitteln();
}

// Runs when a date field loses the focus, and queries the bookings if its text differs from the
// one remembered on entry. The entry is taken over first, so the comparison sees the text as the
// field finally shows it.
void Kontoblatt::VonBisDatum_LostFocus(int i)
{
    TDBDate* feld = VonBisDatum[size_t(i)];
    feld->Übernehmen();
    const QString text = feld->text().trimmed();
    if (!Eingerichtet || text == DatumVorher)
        return;
    if (text.isEmpty() || feld->Value().isNullOrEmpty()) {
        MsgBox(QStringLiteral("Eine Leereingabe ist nicht zulässig!\r\rBitte korrigieren Sie die Eingabe!"), vbOKOnly,
               Programmtitel());
        // An emptied field gets its earlier date back and the focus again, so the list and the
        // fields keep showing the same period.
        if (auto d = Date::parseGerman(DatumVorher))
            feld->SetValue(Variant(*d));
        feld->setText(DatumVorher);
        feld->setFocus();
        return;
    }
    // A typed date belongs to no entry of the list any more. List, Zeitraumcode and the client's
    // period change to 17 together; if one were left behind, a later choice in the list could be
    // taken for unchanged.
    if (Zeitraum->currentIndex() != 17) {
        Zeitraum->blockSignals(true);
        Zeitraum->setCurrentIndex(17);
        Zeitraum->blockSignals(false);
        Zeitraumcode = 17;
        OffenerMandant().AktuellerZeitraum = 17;
    }
    // The new text becomes the one to compare with, so leaving the field again without a change
    // starts no second run.
    DatumVorher = text;
    KontoBuchungenErmitteln();
}

bool Kontoblatt::eventFilter(QObject* objekt, QEvent* e)
{
    // A list got another width: its columns are shared out anew once the resize is done.
    if (e->type() == QEvent::Resize && isVisible() && !verteilenGeplant_
        && (objekt == TDBGrid1->viewport() || objekt == TDBGrid2->viewport() || objekt == TDBGrid3->viewport())) {
        // A single layout pass can resize all three grids. The mark lets the first event queue one
        // call and the others pass, and the queued call clears it before sharing out the widths.
        verteilenGeplant_ = true;
        QMetaObject::invokeMethod(this, [this] {
            verteilenGeplant_ = false;
            BuchungsspaltenVerteilen();
        }, Qt::QueuedConnection);
    }
    for (int i = 0; i < 2; ++i)
        if (objekt == VonBisDatum[size_t(i)]) {
            if (e->type() == QEvent::FocusIn) {
                DatumVorher = VonBisDatum[size_t(i)]->text().trimmed();
                Statustext(VonBisDatum[size_t(i)]->Tag.mid(2).remove(u'&') + QStringLiteral(" eingeben"));
            } else if (e->type() == QEvent::FocusOut) {
                VonBisDatum_LostFocus(i);
            }
        }
    if (objekt == SortErweiterung && e->type() == QEvent::MouseButtonRelease)
        SortErweiterung_MouseUp(static_cast<QMouseEvent*>(e)->button());
    // The events are watched and passed on, so fields and grids still handle focus, mouse and
    // resize themselves.
    return QWidget::eventFilter(objekt, e);
}

// A right click opens the dialog for the order, and so does a left click while no list exists, as
// there would be nothing to switch on. Otherwise a left click switches between on and off. Month
// sums have a fixed order and do not open the dialog.
void Kontoblatt::SortErweiterung_MouseUp(Qt::MouseButton knopf)
{
    if (knopf == Qt::RightButton || (knopf == Qt::LeftButton && Sortierung.ErweitertText.isEmpty())) {
        if (MonatssummenAktiv || MonatsGruppierung->isChecked())
            return;
        ::Sortierung dialog(this);
        // The "::" above is needed because the plain name means the member that holds the sort
        // state, not the dialog class.
        dialog.Einstellung(Data2, C1Elastic1->font(), Sortierung.ErweitertText);
        dialog.exec();
        const bool abbruch = dialog.SortAbbruch();
        Sortierung.ErweitertText = dialog.ErweiterteSortierung();
        if (!abbruch) {
            Sortierung.ErweitertEin = true;
            SortierungGeändert = true;
            KontoBuchungenErmitteln();
        }
    } else if (knopf == Qt::LeftButton) {
        // Switching off needs a column sort to fall back on: without one SortierungVorbereiten
        // switches the extended sort on again in the run below.
        Sortierung.ErweitertEin = !Sortierung.ErweitertEin;
        SortierungGeändert = true;
        KontoBuchungenErmitteln();
    }
}

// The gate for commands from the bar, the popup menu, the double click and the Escape key. It asks
// the action and not the bar, so commands keep working while the bar is hidden. An unknown name
// counts as inactive.
bool Kontoblatt::WerkzeugAktiv(const QString& name) const
{
    for (QAction* a : ActiveBar21->actions())
        if (a->objectName() == name)
            return a->isEnabled() && a->isVisible();
    return false;
}

// Printing and checking need an account, the other tools a booking; before the first query the
// bookings count as present. Separators have no name and are passed over like Suchen and
// Schließen. With `alle` the tools are enabled and made visible whatever the data, which
// closeEvent uses before the layout is stored.
void Kontoblatt::WerkzeugeFreigeben(bool alle)
{
    const bool buchungen = !Data2 || Data2->RecordCount() > 0 || alle;
    const bool konten = Data1 && Data1->RecordCount() > 0;
    for (QAction* a : ActiveBar21->actions()) {
        const QString n = a->objectName();
        if (n.isEmpty() || n == u"Suchen" || n == u"Schließen")
            continue;
        if (n == u"Drucken" || n == u"Prüfen")
            a->setEnabled(konten || alle);
        else
            a->setEnabled(buchungen);
        if (alle) {
            a->setEnabled(true);
            a->setVisible(true);
        }
    }
}

void Kontoblatt::KontoblattPopupMenue()
{
    const QStringList einträge{
        QStringLiteral("Drucken;Drucken"),
        QStringLiteral("Suchmenü aufrufen;Suchen"),
        QStringLiteral("Suche ausschalten"),
        QStringLiteral("Symbolleiste ausblenden;;;") + (ActiveBar21->isHidden() ? u'1' : u'0'),
        QString(),
        QStringLiteral("Suchzeile Kontenliste ausblenden;;;") + (TDBGrid1->FilterBar() ? u'0' : u'1'),
        QStringLiteral("Suchzeile Buchungen ausblenden;;;") + (TDBGrid2->FilterBar() ? u'0' : u'1'),
        QStringLiteral("Summenzeile Buchungen ausblenden;;;") + (TDBGrid2->ColumnFooters() ? u'0' : u'1'),
        QStringLiteral("Kontenlisten-Bereich verkleinern;;;") + (KontenbereichKlein ? u'1' : u'0'),
        QString(),
        QStringLiteral("Abbruch;Ende")};
    // The cases are positions in the list above, counted from 1 with the two empty separators
    // included, so 5 and 10 have no case. A new entry in the middle shifts every case after it.
    switch (PopupAuswahl(einträge, true, this, QString(), 0, 0)) {
    case 1:
        ActiveBar21_ToolClick(QStringLiteral("Drucken"));
        break;
    case 2:
        ActiveBar21_ToolClick(QStringLiteral("Suchen"));
        break;
    case 3:
        Kontosuche = SuchangabenLeeren(Kontosuche);
        KontoBuchungenErmitteln();
        break;
    case 4:
        ActiveBar21->setVisible(ActiveBar21->isHidden());
        break;
    case 6:
        TDBGrid1->SetFilterBar(!TDBGrid1->FilterBar());
        break;
    case 7:
        TDBGrid2->SetFilterBar(!TDBGrid2->FilterBar());
        break;
    case 8:
        TDBGrid2->SetColumnFooters(!TDBGrid2->ColumnFooters());
        // A run without the footer does not fill it, so the sums are worked out when it is
        // switched on.
        if (TDBGrid2->ColumnFooters())
            FußsummenSetzen();
        break;
    case 9:
        KontenbereichKlein = !KontenbereichKlein;
        SortErweiterung->setVisible(!KontenbereichKlein);
        break;
    default:
        break;
    }
}

// ----- commands ---------------------------------------------------------------------------

void Kontoblatt::ActiveBar21_ToolClick(const QString& name)
{
    if (!WerkzeugAktiv(name))
        return;
    if (name == u"Schließen")
        close();
    else if (name == u"Suchen")
        Suchen();
    else if (name == u"Export")
        Exportieren();
    else if (name == u"Prüfen") {
        // The check gets the fiscal year in which the from date lies; the to date plays no part.
        // Without a from date there is no year, and nothing is checked.
        const Variant von = VonBisDatum[0]->Value();
        if (!von.isNullOrEmpty()) {
            QString ergebnis;
            KontenwertePrüfen(AktuellesKonto, WirtschaftsjahrVonDatum(von.toDate()), true, ergebnis);
        }
    } else if (name == u"Belegdruck")
        BelegDrucken();
    else if (name == u"Buchung")
        BuchungAnzeigen();
    else if (name == u"Drucken")
        Drucken();
}

// Lets the user pick a report, gathers conditions, variables and accounts, and prints. The loop
// starts over after a visit to the report designer; cancelling or an error leaves it by break. The
// print parameters are shared by the program, so the ones that would affect a later print are
// reset after the loop.
void Kontoblatt::Drucken()
{
    QWidget* fokus = QApplication::focusWidget();
    Druckparameter& dp = DruckParameter();
    const bool monate = MonatsGruppierung->isChecked();
    const bool endlos = Endlosdruck->isChecked();
    do {
        // Set again on each pass, because the report selection can change the account filter and
        // the continuous print switches Kontenauswahl off.
        dp.Kontenauswahl = true;
        dp.Kontenfilter = AktuellesKonto;
        dp.AlleReportarten = false;
        dp.Projektart = 2;
        dp.Reportart = 2;
        dp.Monatssummen = monate;
        bool abbruch = false;
        ReportAuswahl(KontoblattReportname(monate, endlos), abbruch);
        if (abbruch)
            break;
        // The print reads the bookings with the same conditions as the list, its values written in.
        {
            Kontoblattanfrage a = Anfrage();
            Sqlbedingung z{DatumsBedingung(a.Von, a.Bis), {}};
            // Filter, then search, each in brackets so that an OR inside stays inside, with the
            // values added in the same order. January 2024 with the filter "Belegnummer = ?" and
            // the text 7 gives (Belegdatum >= #01-01-2024#) AND (Belegdatum <= #01-31-2024#) AND
            // (Belegnummer = '7').
            for (const Sqlbedingung* teil : {&a.Filter, &a.Suche})
                if (!teil->leer()) {
                    z.Text += (z.Text.isEmpty() ? QString() : QStringLiteral(" AND ")) + u'(' + teil->Text + u')';
                    z.Werte.insert(z.Werte.end(), teil->Werte.begin(), teil->Werte.end());
                }
            // "TRUE" stands for no condition, so the text can be used as a condition in every
            // case.
            dp.Journalfilter = z.leer() ? QStringLiteral("TRUE") : BedingungMitWerten(z);
        }
        // The report's order is limited to these columns and the computed expressions; other
        // entries of the window's order are dropped, and the result may be empty.
        dp.JournalSortierung = Data2 ? SortierungPrüfen(SortierungErmitteln(Sortierung), {QStringLiteral("Belegdatum"),
                                                        QStringLiteral("Journal.LfdNr"), QStringLiteral("Splittbuchungen.LfdZeile"),
                                                        QStringLiteral("Belegnummer"), QStringLiteral("Sollbetrag"),
                                                        QStringLiteral("Habenbetrag")}, AktuellesKonto)
                                     : QString();
        const Variant von = VonBisDatum[0]->Value(), bis = VonBisDatum[1]->Value();
        dp.KontoblattVon = von.isNullOrEmpty() ? Date() : von.toDate();
        dp.KontoblattBis = bis.isNullOrEmpty() ? Date() : bis.toDate();
        const Mandantstatus& m = OffenerMandant();
        Variablenliste variablen =
            KontoblattVariablen(m.BelegDokumentVerzeichnisFixieren ? Programm().Datenverzeichnis + QStringLiteral("Belege/")
                                                                   : QString());
        ReportDatumVariablen(variablen, von, bis, Zeitraum->currentText());
        ReportMandantVariablen(variablen);

        dao::RecordsetPtr konten;
        bool nurMarkierte = false;
        // Marks start at element 1; element 0 stays empty.
        std::vector<QByteArray> marken(1);
        const QString bereich = dp.Kontenfilter.trimmed();
        // Three cases. With account 1200 current, "1200-1299" is read as a range and queried from
        // the database, "1200" prints the marked row of the list, and an empty filter prints the
        // whole list as it is filtered now.
        if (!bereich.isEmpty() && bereich.compare(AktuellesKonto, Qt::CaseInsensitive) != 0) {
            const Kontenbereich b = KontenbereichLesen(bereich);
            if (!b.Fehler.isEmpty()) {
                MsgBox(QStringLiteral("Fehler beim Ermitteln der Ausgabekonten!\r\r") + b.Fehler, vbOKOnly, Programmtitel());
                break;
            }
            const Sqlbedingung q = KontenbereichAbfrage(b);
            try {
                konten = m.MandantDatenbank->OpenRecordset(q.Text, dao::RecordsetTyp::Dynaset, dao::dbReadOnly, q.Werte);
            } catch (const dao::Fehler& f) {
                MsgBox(QStringLiteral("Fehler beim Ermitteln der Ausgabekonten!\r\r") + dao::Fehlerzeilen(f)
                           + QStringLiteral("\r") + q.Text,
                       vbOKOnly, Programmtitel());
                break;
            }
        } else if (Data1) {
            // The print moves through a copy, so the list in the window keeps its current account.
            konten = Data1->Clone();
            if (!bereich.isEmpty()) {
                nurMarkierte = true;
                marken.push_back(TDBGrid1->Bookmark());
                // The window's sums belong to the current account, so they go in for that account
                // alone. In a print of several accounts, and in the designer, the entries keep
                // their "0".
                if (!dp.DesignerAufrufen)
                    KontoblattSummenEinsetzen(variablen, Summen);
            }
        }
        if (!konten)
            break;
        int16_t kopien = dp.Kopienanzahl;
        if (endlos) {
            dp.Kontenauswahl = false;
            Endlostabelle tabelle;
            // For continuous print the lines of the accounts are collected into a table first, and
            // the report reads that grid. The table stays in this block until ReportDrucken has
            // returned.
            KontoblattEndlosdruck(*konten, tabelle, nurMarkierte, marken, dp.NurBebuchte, monate);
            Reportgitter gitter = tabelle.Gitter();
            ReportDrucken(konten.get(), dp.Projektart, nurMarkierte, marken, dp.DesignerAufrufen, dp.Reportdatei,
                          dp.Ausgabeziel, variablen, kopien, windowTitle(), &gitter, QString());
        } else {
            ReportDrucken(konten.get(), dp.Projektart, nurMarkierte, marken, dp.DesignerAufrufen, dp.Reportdatei,
                          dp.Ausgabeziel, variablen, kopien, windowTitle(), nullptr, QString());
        }
    } while (dp.DesignerAufrufen);
    // Without this the next print that uses the shared parameters would still carry this account's
    // conditions and order.
    dp.Journalfilter.clear();
    dp.JournalSortierung.clear();
    dp.Monatssummen = false;
    Statustext(QString());
    if (fokus)
        fokus->setFocus();
}

void Kontoblatt::Suchen()
{
    const QString vorher = Kontosuche.suchsql;
    bool ersetzen = false;
    DatensucheAufrufen(Kontosuche, Data2, C1Elastic1->font(), ersetzen, this);
    if (Kontosuche.suchsql != vorher) {
        Statustext(QStringLiteral("Es wird gesucht..."));
        // Lets the status text be painted before the query blocks the window.
        QCoreApplication::processEvents();
        KontoBuchungenErmitteln();
    }
    TDBGrid2->setFocus();
}

void Kontoblatt::Exportieren()
{
    DateiExport dialog(this);
    dialog.SpeicherKontextZuweisen(QStringLiteral("Kontoblatt"));
    // The dialog gets a copy of the rows, so its reading does not move the current booking in the
    // grid.
    dialog.RsDaten(BuchungenSQL, Data2 ? Data2->Clone() : nullptr);
    dialog.Laden();
    dialog.exec();
    QCoreApplication::processEvents();
    TDBGrid2->setFocus();
}

// Needs a single booking, so month sums and an empty list end at once. The F7 key calls it
// directly without asking the tool's state, which is why the check stands here too.
void Kontoblatt::BelegDrucken()
{
    if (!Data2 || Data2->RecordCount() == 0 || MonatsGruppierung->isChecked())
        return;
    int32_t lfdNr = 0;
    try {
        // The current row of the grid decides which booking is printed, so Data2 is moved there
        // before the number is read. If the number cannot be read, nothing is printed.
        const QByteArray bm = TDBGrid2->Bookmark();
        if (!bm.isEmpty())
            Data2->SetBookmark(bm);
        lfdNr = Data2->Value(QStringLiteral("Journal.LfdNr")).toLong();
    } catch (const dao::Fehler&) {
        return;
    }
    if (DruckZiel())
        DruckZiel()(lfdNr, this);
    else
        ProgrammteilFolgtMelden(QStringLiteral("Belegdruck"));
    TDBGrid2->setFocus();
}

// Reads date and number of the current booking and opens the posting window with the number.
void Kontoblatt::BuchungAnzeigen()
{
    if (!Data2 || Data2->RecordCount() == 0 || TDBGrid2->Bookmark().isEmpty())
        return;
    Date datum;
    int32_t lfdNr = 0;
    try {
        Data2->SetBookmark(TDBGrid2->Bookmark());
        datum = Data2->Value(QStringLiteral("Belegdatum")).toDate();
        lfdNr = Data2->Value(QStringLiteral("Journal.LfdNr")).toLong();
    } catch (const dao::Fehler&) {
        return;
    }
    const int16_t jahr = OffenerMandant().AktuellesBuchungsjahr;
    // A booking from another fiscal year is refused before the window opens. With calendar years,
    // a voucher of 15.12.2023 while 2024 is set leads to the message.
    if (WirtschaftsjahrVonDatum(datum) != jahr) {
        MsgBox(QStringLiteral("Die direkte Buchungsanzeige kann nur für das \reingestellte Buchungsjahr ") + QString::number(jahr) + QStringLiteral(" erfolgen!"),
               vbOKOnly, Programmtitel());
        return;
    }
    SanduhrWährend sanduhr;
    Statustext(QStringLiteral("Buchung wird in der Buchungsmaske geladen..."));
    Fensteraufruf aufruf(QStringLiteral("Buchungsmaske"), QVariant(lfdNr));
    aufruf.Suche = Wiederfinden::NachTitel;
    FensterÖffnen(aufruf);
}

void Kontoblatt::KontenlisteF5()
{
    if (!Data1 || Data1->RecordCount() == 0)
        return;
    // The current account is offered as the start value. If it cannot be read, the value stays
    // empty and the list still opens.
    Variant vorgabe;
    try {
        if (!TDBGrid1->Bookmark().isEmpty())
            Data1->SetBookmark(TDBGrid1->Bookmark());
        vorgabe = Data1->Value(QStringLiteral("KontoNr"));
    } catch (const dao::Fehler&) {
    }
    const QByteArray marke = SuchlisteF5::Zeigen(this, Data1, QStringLiteral("KontoNr"), QStringLiteral("SELECT * FROM Konten "),
                                                 C1Elastic1->font(), vorgabe, KontenBedingung.Text, QString(),
                                                 SSDBData1[0]->DataField, 1);
    // An empty mark means that no account was chosen, and the list stays where it is. Otherwise
    // the grid moves to the chosen row; loading the bookings is left to the RowColChange handler.
    if (!marke.isEmpty()) {
        TDBGrid1->SelBookmarksClear();
        TDBGrid1->SetBookmark(marke);
    }
    TDBGrid1->setFocus();
}

// Returns true for a key it has dealt with. False lets keyPressEvent pass the key on, so a plain K
// or R, or F5 with an empty list, still reaches the base class.
bool Kontoblatt::Form_KeyUp(int taste, Qt::KeyboardModifiers shift)
{
    const bool strg = shift & Qt::ControlModifier;
    switch (taste) {
    case Qt::Key_F2: {
        QWidget* fokus = QApplication::focusWidget();
        RechnerAufrufen(fokus, false, this);
        if (fokus)
            fokus->setFocus();
        return true;
    }
    case Qt::Key_F5:
        if (!Data1 || Data1->RecordCount() == 0)
            return false;
        KontenlisteF5();
        return true;
    case Qt::Key_F7:
        if (MonatsGruppierung->isChecked() || !Data2 || Data2->RecordCount() == 0)
            return false;
        BelegDrucken();
        return true;
    case Qt::Key_F11:
        NaechstesFensterAktivieren(this);
        return true;
    case Qt::Key_K:
        if (strg && (shift & Qt::ShiftModifier)) {
            KontoblattPopupMenue();
            return true;
        }
        return false;
    case Qt::Key_R:
        if (strg) {
            KontoBuchungenErmitteln();
            return true;
        }
        return false;
    case Qt::Key_Escape:
        ActiveBar21_ToolClick(QStringLiteral("Schließen"));
        return true;
    default:
        return false;
    }
}

void Kontoblatt::keyPressEvent(QKeyEvent* e)
{
    if (Form_KeyUp(e->key(), e->modifiers()))
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

void Kontoblatt::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Set-up ends with the first show, and later shows change nothing. Eingerichtet turns true
    // after the focus has been set, so that moving the focus starts no query, and before the
    // widths are shared out, which are known by now.
    if (Erstaktivierung) {
        Erstaktivierung = false;
        TDBGrid1->setFocus();
        Eingerichtet = true;
        BuchungsspaltenVerteilen();
    }
}

// The counterpart to the reading in Laden and in the two methods that set up the grids; the keys
// must stay the same on both sides. Values are written as 1 or 0.
void Kontoblatt::EinstellungenSchreiben()
{
    IniSchreiben(QString(), Sektion, QStringLiteral("KontenBereichVerkleinern"), Variant(KontenbereichKlein ? 1 : 0));
    IniSchreiben(QString(), Sektion, QStringLiteral("AktiveKonten"), Variant(AktiveKonten->isChecked() ? 1 : 0));
    IniSchreiben(QString(), Sektion, QStringLiteral("EndlosdruckKontoblatt"), Variant(Endlosdruck->isChecked() ? 1 : 0));
    IniSchreiben(QString(), Sektion, QStringLiteral("FilterBarKonten"), Variant(TDBGrid1->FilterBar() ? 1 : 0));
    IniSchreiben(QString(), Sektion, QStringLiteral("FilterBarBuchungen"), Variant(TDBGrid2->FilterBar() ? 1 : 0));
    IniSchreiben(QString(), Sektion, QStringLiteral("SummenZeileBuchungen"), Variant(TDBGrid2->ColumnFooters() ? 1 : 0));
}

void Kontoblatt::closeEvent(QCloseEvent* e)
{
    // A second close event is accepted without further work, so period and settings are stored
    // once.
    if (geschlossen_) {
        e->accept();
        return;
    }
    geschlossen_ = true;
    // With no bookings the tools are disabled; they are enabled first so that this passing state
    // is not in effect when the layout is stored.
    if (Data2 && Data2->RecordCount() == 0)
        WerkzeugeFreigeben(true);
    // The normal sheet passes its period on to the client, while a single account sheet restores
    // the one it found: if the client stood at 5 and the user chose 3 in the sheet, it is 5 again.
    OffenerMandant().AktuellerZeitraum = ZeitraumVorher == -1 ? Zeitraumcode : ZeitraumVorher;
    EinstellungenSchreiben();
    Kontoblattmenü->LayoutSpeichern();
    Statustext(QString());
    e->accept();
}

// ----- registration ---------------------------------------------------------------------------

void KontoblattfensterRegistrieren()
{
    // Registers two ways to open the sheet. The factory builds the normal one and returns it
    // loaded to its caller; the opener below builds one for a given account and shows it itself.
    // In both, WA_DeleteOnClose frees the window when it closes.
    FensterfabrikRegistrieren(QStringLiteral("Kontoblatt"), [](const Fensteraufruf& aufruf) -> QWidget* {
        auto* w = new Kontoblatt(aufruf.Hauptfenster);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Laden();
        return w;
    });
    KontoblattÖffnerSetzen([](const QString& konto, int16_t jahr, int16_t vonMonat, int16_t bisMonat) {
        auto* w = new Kontoblatt;
        w->setAttribute(Qt::WA_DeleteOnClose);
        // Account and months must be set before Laden, which reads them to choose mode, year and
        // dates.
        w->SuchAngaben(konto, jahr);
        if (vonMonat > 0 && bisMonat > 0)
            w->SuchMonate(vonMonat, bisMonat);
        w->Laden();
        // The main window takes the sheet in when there is one; otherwise it appears as a window
        // of its own.
        if (Hauptfensterdienst* h = HauptfensterdienstHolen())
            h->Arbeitsfenster(w);
        else
            w->show();
    });
}
