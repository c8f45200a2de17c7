/*
 * Shows the journal's bookings in a list beside an entry mask and lets the user enter, change,
 * correct and print them. The constructor builds the controls; the first show queues
 * ErsteAktivierung, which loads the list and then turns EreignisseAktiv on. While viewing, a row
 * move runs Data1_Reposition, which loads a Buchungsentwurf and fills the controls. While editing,
 * EntwurfLesen gathers the controls into such a draft, BetraegeBerechnen derives amounts from it,
 * and Bearbeitung checks and stores it. BearbeitungsmodusSetzen switches between the two modes.
 * Voucher print and document viewer are functions held once for the whole program and set by
 * BuchungsfensterInstallieren.
 */
#include "booking/fenster/Buchungsmaske.h"
#include "booking/fenster/BuchungsHistorie.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "base/Programm.h"
#include "booking/Betraege.h"
#include "booking/Pruefung.h"
#include "booking/Salden.h"
#include "booking/Stammdaten.h"
#include "booking/fenster/EGFensterV17.h"
#include "booking/fenster/SuchenErsetzen.h"
#include "core/Belegkreise.h"
#include "core/Einstellungsdatei.h"
#include "core/Benutzerrechte.h"
#include "documents/Belegdruck.h"
#include "documents/Belegpfade.h"
#include "documents/fenster/BelegDokuExtERg.h"
#include "documents/fenster/BelegDokuFenster.h"
#include "core/Kalender.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "core/fenster/Zeitraumliste.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBMemo.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Tastatur.h"
#include "posting/Generalumkehr.h"
#include "posting/Monatswerte.h"
#include "posting/fenster/Korrekturbuchung.h"
#include "ui/BuchungsmaskeLayout.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"
#include "ui/GridSpaltenEinrichten.h"
#include "ui/clsGrid.h"
#include "ui/clsMenuBar.h"

const QString Buchungsmaske::Menüdatei = QStringLiteral("MenuBuchungsmaskeV27.cb2");

namespace {

// Kept as a local static, so it exists from the first call on, whatever the order in which static
// objects are set up. It is empty until a print function is installed; callers test it before the
// call.
Buchungsmaske::Belegdruck& DruckZiel()
{
    static Buchungsmaske::Belegdruck ziel;
    return ziel;
}

// Receives the notices about program parts that are not available. While it is empty,
// ProgrammteilFolgt shows its own message box.
std::function<void(const QString&)>& FolgtZiel()
{
    static std::function<void(const QString&)> ziel;
    return ziel;
}

// One viewer serves the entry mask and the booking table, which reaches it through
// InstallierteBelegdokumentanzeige.
Buchungsmaske::Belegdokumentanzeige& DokumentZiel()
{
    static Buchungsmaske::Belegdokumentanzeige ziel;
    return ziel;
}

// Reads the name from the current record of KontenTabelle and so depends on KontoVorhanden having
// just placed the table on that account. The test and the reading must stay together. An empty
// number, an unknown account and a database error give an empty name.
QString Kontobezeichnung(const QString& konto)
{
    if (konto.isEmpty() || !KontoVorhanden(Variant(konto)))
        return {};
    try {
        const Variant v = OffenerMandant().KontenTabelle->Value(QStringLiteral("Bezeichnung"));
        return v.isNullOrEmpty() ? QString() : v.toString();
    } catch (const dao::Fehler&) {
        return {};
    }
}

QString BetragAlsText(const Variant& v)
{
    return BetragText(v);
}

// Makes a control owned by its parent. The object name is more than a label: Fokus finds controls
// by it. The data field is stored as a dynamic property; classes with a DataField member of their
// own get it set by the caller instead.
template <typename T>
T* Feld(QWidget* eltern, const QString& name, const QString& dataField = {})
{
    auto* w = new T(eltern);
    w->setObjectName(name);
    if (!dataField.isEmpty())
        w->setProperty("DataField", dataField);
    return w;
}

}  // namespace

// Tools are separated by "|" and their parts by ";". The first part is the name that
// ActiveBar21_ToolClick and Werkzeug work with, so it must not change with the caption.
QString Buchungsmaske::Werkzeugtext()
{
    return QStringLiteral(
        "Neu;Neu<F9>;;Neuen Datensatz eingeben;F9|Ändern;Änd&ern;;Aktuellen Datensatz ändern;Alt+E|"
        "Korrektur;&Korrektur;Löschen;Korrektur-Buchung vornehmen;Alt+K|Historie;&Historie;Historie;Für die aktuelle "
        "Buchung die Historie anzeigen;Alt+H||Suchen;Suche<F3>;;Datensuche aufrufen;F3|Optionen;O&ptionen;;"
        "Buchungsoptionen einstellen;Alt+P|Belegdruck;Be&legdruck;Drucken;Den aktuellen Beleg als Einzel-Belegdruck "
        "ausgeben;Alt+L,F8||Schließen;;;Arbeitsfenster schließen");
}

// Hands back the function installed before, so a caller can put it back later.
Buchungsmaske::Belegdruck Buchungsmaske::BelegdruckSetzen(Belegdruck druck)
{
    return std::exchange(DruckZiel(), std::move(druck));
}

Buchungsmaske::Belegdokumentanzeige Buchungsmaske::BelegdokumentanzeigeSetzen(Belegdokumentanzeige anzeige)
{
    return std::exchange(DokumentZiel(), std::move(anzeige));
}

// The reference shows later installations too and may refer to an empty function, so it has to be
// tested before each call.
const Buchungsmaske::Belegdruck& Buchungsmaske::InstallierterBelegdruck()
{
    return DruckZiel();
}

const Buchungsmaske::Belegdokumentanzeige& Buchungsmaske::InstallierteBelegdokumentanzeige()
{
    return DokumentZiel();
}

// The order of the steps matters. Aufbauen creates the controls, the middle part fills lists and
// settings, and the fonts and the key filter come last because they go over the children that
// exist at that moment. A control created later does not get the window's key filter from here. No
// booking is loaded yet.
Buchungsmaske::Buchungsmaske(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Buchungsmaske"));
    setWindowTitle(BuchungsmaskeTitel());
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("BuchenMaske"), 32));
    Aufbauen();
    MonatssperrenLaden();
    Prüfangaben = PrüfkontextLesen();
    SaldenAnzeigen = Optionen().KontenSaldoAnzeige;
    // The period choice, and the receipt circles behind "Beleghoch".
    int16_t index = OffenerMandant().AktuellerZeitraum;
    ZeitraumListeFuellen(index, Zeitraum, true, false);
    MaskenZeitraum = index;
    Belegkreisläufe(false);
    const Mandantstatus& m = OffenerMandant();
    BelegkreislistenAufbauen();
    // The main currency goes in first and is skipped in the loop, so it does not appear twice. If
    // the rates cannot be read, it is the one choice left.
    Währung->addItem(m.AktuelleHauptwährung);
    try {
        auto rs = m.MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT DISTINCT Währung FROM Wechselkurse WHERE Hauptwährung = ? ORDER BY Währung"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(m.AktuelleHauptwährung)});
        for (; !rs->Eof(); rs->MoveNext())
            if (rs->Value(0).toString() != m.AktuelleHauptwährung)
                Währung->addItem(rs->Value(0).toString());
    } catch (const dao::Fehler&) {
    }
    BuchungsseitenBeschriften(false);
    for (int i = 0; i < 2; ++i) {
        // Each T-account is a table of three by three: rows for opening balance, booking and new
        // balance, columns for the label, debit and credit. BuchungsbetraegeAnzeigen writes row 1,
        // KontenSaldenAnzeigen rows 0 and 2, so the two can run independently.
        TKontoWerte[size_t(i)].ReDim(0, 2, 0, 2);
        const char* zeilen[] = {"Vorsaldo", "Buchung", "Neusaldo"};
        for (int z = 0; z < 3; ++z)
            TKontoWerte[size_t(i)].SetValue(z, 0, Variant(QString::fromUtf8(zeilen[z])));
        TDBGrid* g = TKonto[size_t(i)];
        // The grid gets a pointer to the array, so the array has to live as long as the grid, and
        // a change in it is followed by ReBind.
        g->ArraySetzen(&TKontoWerte[size_t(i)]);
        const QString köpfe[] = {QString::number(OffenerMandant().AktuellesBuchungsjahr), QStringLiteral("Soll"),
                                 QStringLiteral("Haben")};
        for (int s = 0; s < 3 && s < g->SpaltenAnzahl(); ++s) {
            g->Columns(s).Caption = köpfe[s];
            g->Columns(s).Width = s == 0 ? 1000 : 1150;
            g->Columns(s).Alignment = s == 0 ? 0 : 1;
        }
        g->SetRecordSelectors(false);
        // "Haben" takes the rest of the grid's width, so the account fills its grid.
        g->ExtendRightColumn = true;
        g->SpaltenAnwenden();
        g->ReBind();
    }
    // A window for one booking starts with the first entry of the period list. ErsteAktivierung
    // does this again, because BuchungsfensterInstallieren passes the number to Daten only after
    // the constructor has finished.
    if (DatenLfdNr > 0)
        MaskenZeitraum = 0;

    // The window's settings: the save field, the split options, the mask form.
    Speicherfeldname = IniLesen(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("Speicherfeld"), QStringLiteral("Brutto"));
    const bool einfügen = IniTextAlsBoolean(IniLesen(QString(), QStringLiteral("BuchungsmaskeV13"),
                                                     QStringLiteral("SplittAutoZeilenEinfügen"), QStringLiteral("0")))
                              .value_or(false);
    SplittAutoZeilen[einfügen ? 1 : 0]->setChecked(true);
    // The two pairs count in opposite ways: inserting switched on selects button 1, while
    // SplittRechenArt switched on selects button 0, "Brutto". EinstellungenSchreiben reads them
    // back in the same way.
    SplittRechenart[Optionen().SplittRechenArt ? 0 : 1]->setChecked(true);
    AktiveMaskenform = Programm().AktuelleMaskenform;
    GrundlayoutSetzen();
    MaskenlayoutAnwenden(true, false);
    // The correction tool stays hidden where master data may not be deleted and bookings are not
    // receipt-oriented, also after the user changes the tool bar.
    const bool korrektur = !Optionen().LöschsperreStammdaten || OffenerMandant().Belegorientiert;
    if (QAction* k = Werkzeug(QStringLiteral("Korrektur")))
        k->setVisible(korrektur);
    Werkzeugleiste->KorrekturSperre(korrektur);
    // A booking date lies in the booking year: the date fields take its first and last day as limits.
    for (int i = 0; i < 2; ++i)
        DatumsfeldEinstellen(*TDBDate1[size_t(i)], true, Optionen().AufAbPfeileVerwenden);
    KursStellen_Change();
    SchriftenEinrichten();
    // Every key reaches the window first (key preview).
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// Covers a window that is destroyed without having been closed, for instance together with its
// parent: an edit still open is given up while the members it works on still exist.
Buchungsmaske::~Buchungsmaske()
{
    if (Bearbeitung.Aktiv()) {
        Meldungsskript* kein = nullptr;
        (void)kein;
        Bearbeitung.Abbrechen(Splittzeilen);
    }
}

// Creates the controls of both pages and connects their signals, without showing a booking.
// Containers come before their contents, and on the split page the labels are paired with their
// fields only after everything stands in the grid layout. Array positions matter beyond this
// method, since other methods address dates, amounts and texts by index.
void Buchungsmaske::Aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(4, 4, 4, 4);
    ActiveBar21 = new QToolBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    haupt->addWidget(ActiveBar21);
    Werkzeugleiste = new clsMenuBar(this);
    Werkzeugleiste->theBar(Menüdatei, Werkzeugtext(), ActiveBar21);
    // A tool is recognised by its object name, so its place in the bar and its caption may change.
    connect(ActiveBar21, &QToolBar::actionTriggered, this, [this](QAction* a) { ActiveBar21_ToolClick(a->objectName()); });

    // The main panel carries the booking list, the navigator, the three setting panels and the
    // tab control; each of them stands where the mask layout places it.
    ElasticOne1 = Feld<C1Elastic>(this, QStringLiteral("ElasticOne1"));
    ElasticOne1->setFrameShape(QFrame::NoFrame);
    haupt->addWidget(ElasticOne1, 1);
    TDBGrid1 = Feld<TDBGrid>(ElasticOne1, QStringLiteral("TDBGrid1"));
    // Two kinds of row move are ignored: during an edit, showing the row would overwrite what was
    // typed, and while the list is loading, BuchungslisteLaden shows the final row itself.
    connect(TDBGrid1, &TDBGrid::RowColChange, this, [this] {
        if (!Bearbeitungsmodus && !listeLädt_)
            Data1_Reposition();
    });
    // Goes through the tool and not straight to Ändern, so a double click does nothing while the
    // tool is disabled.
    connect(TDBGrid1, &TDBGrid::DblClick, this, [this] { ActiveBar21_ToolClick(QStringLiteral("Ändern")); });

    SSDBData1 = Feld<SSDBData>(ElasticOne1, QStringLiteral("SSDBData1"));
    SSDBData1->GridBinden(TDBGrid1);
    SSDBData1->DataField = QStringLiteral("Buchungstext");
    auto* zeitraumBox = Feld<QGroupBox>(ElasticOne1, QStringLiteral("ElasticOne2(0)"));
    zeitraumBox->setTitle(QStringLiteral("Zeitraum ") + QString::number(OffenerMandant().AktuellesBuchungsjahr));
    Zeitraum = Feld<QComboBox>(zeitraumBox, QStringLiteral("Zeitraum"));
    Zeitraum->setToolTip(QStringLiteral("Selektion der Buchungen auf Jahr/Monat/Quartal"));
    (new QHBoxLayout(zeitraumBox))->addWidget(Zeitraum);
    auto* kreisBox = Feld<QGroupBox>(ElasticOne1, QStringLiteral("ElasticOne2(1)"));
    kreisBox->setTitle(QStringLiteral("Beleg ho&chzählen"));
    Beleghoch = Feld<TDBCombo>(kreisBox, QStringLiteral("Beleghoch"));
    Beleghoch->lineEdit()->setReadOnly(true);   // a choice, not an input
    Beleghoch->setToolTip(QStringLiteral("Einstellung ob und aus welchem Kreislauf die Beleg-Nr hochgezählt werden soll"));
    (new QHBoxLayout(kreisBox))->addWidget(Beleghoch);
    // The batch panel also shows the running number of the current booking.
    auto* währungBox = Feld<QGroupBox>(ElasticOne1, QStringLiteral("ElasticOne2(4)"));
    währungBox->setTitle(QStringLiteral("Währung / Stapel-Nr"));
    auto* wl = new QHBoxLayout(währungBox);
    Währung = Feld<QComboBox>(währungBox, QStringLiteral("Währung"), QStringLiteral("Währung"));
    Währung->setToolTip(QStringLiteral("Währungsbezeichnung"));
    StapelNr = Feld<TDBNumber>(währungBox, QStringLiteral("StapelNr"));
    StapelNr->DataField = QStringLiteral("StapelNr");
    // 0 to 99 can be typed; a closed batch (-1) is shown, never typed.
    StapelNr->DisplayFormat = QStringLiteral("Offen(##);Zu(-##);Offen(0);Offen(0)");
    StapelNr->EditFormat = QStringLiteral("##");
    StapelNr->MinValue = -1;
    StapelNr->MaxValue = 99;
    StapelNr->setValidator(new QIntValidator(0, 99, StapelNr));
    StapelNr->setToolTip(QStringLiteral("Nr des Buchungsstapels (0 bis 99)"));
    LfdNr = Feld<TDBNumber>(währungBox, QStringLiteral("LfdNr"));
    LfdNr->DisplayFormat = LfdNr->EditFormat = QStringLiteral("0");
    LfdNr->setEnabled(false);
    LfdNr->setToolTip(QStringLiteral("Lfd-Nr der aktuellen Buchung"));
    wl->addWidget(Währung, 3);
    wl->addWidget(StapelNr, 3);
    wl->addWidget(new QLabel(QStringLiteral("Lfd-Nr"), währungBox));
    wl->addWidget(LfdNr, 2);
    for (QGroupBox* box : {zeitraumBox, kreisBox, währungBox})
        box->layout()->setContentsMargins(6, 2, 6, 4);

    TabOne1 = Feld<QTabWidget>(ElasticOne1, QStringLiteral("TabOne1"));
    // The page of a normal booking places its elements in percent of the main panel.
    ElasticOne2_2 = Feld<C1Elastic>(this, QStringLiteral("ElasticOne2(2)"));
    ElasticOne2_2->setFrameShape(QFrame::NoFrame);
    ElasticOne2_2->SetBezug(ElasticOne1);
    auto* seite0 = ElasticOne2_2;
    auto* seite1 = Feld<QWidget>(this, QStringLiteral("ElasticOne2(3)"));
    TabOne1->addTab(seite0, Bild(Programm().Grafikverzeichnis, QStringLiteral("BuchenMaske"), 32), QStringLiteral("&1-Normalbuchung"));
    TabOne1->addTab(seite1, Bild(Programm().Grafikverzeichnis, QStringLiteral("Splittbuchung"), 32), QStringLiteral("&2-Splittbuchung"));
    TabOne1->tabBar()->setCursor(Qt::PointingHandCursor);
    // The page follows every placing of the main panel, also when the tab keeps its size.
    // Its lists and grids are fitted once its children have their new places.
    connect(ElasticOne1, &C1Elastic::ResizeChildren, ElasticOne2_2, [this] {
        if (ElasticOne2_2->AutoSizeChildren() == 0)
            return;
        ElasticOne2_2->KinderPlatzieren();
        ElementpanelAnpassen(ElasticOne2_2);
    });
    connect(ElasticOne2_2, &C1Elastic::ResizeChildren, this, [this] { ElementpanelAnpassen(ElasticOne2_2); });

    // ----- page of a normal booking ----------------------------------------------------------
    // A label whose access key ("&") moves to its control; the page draws it beside the control.
    auto beschriftung = [seite0](const QString& text, QWidget* feld) {
        auto* l = new QLabel(text, seite0);
        l->setBuddy(feld);
        return l;
    };
    // Date, receipt number and ident number exist twice, index 0 on the normal page and 1 on the
    // split page. EntwurfAnzeigen fills both sets, but EntwurfLesen reads just the set of the open
    // page.
    for (int i = 0; i < 2; ++i) {
        QWidget* seite = i == 0 ? static_cast<QWidget*>(seite0) : seite1;
        TDBDate1[size_t(i)] = Feld<TDBDate>(seite, QStringLiteral("TDBDate1(%1)").arg(i));
        TDBDate1[size_t(i)]->DataField = QStringLiteral("Belegdatum");
        TDBDate1[size_t(i)]->setToolTip(QStringLiteral("Belegdatum"));
        BelegNummer[size_t(i)] = Feld<TDBCombo>(seite, QStringLiteral("BelegNummer(%1)").arg(i), QStringLiteral("Belegnummer"));
        BelegNummer[size_t(i)]->setToolTip(QStringLiteral("Beleg-Nr"));
        BelegNummer[size_t(i)]->lineEdit()->setMaxLength(BelegnummerLänge());
        TDBText1[size_t(i)] = Feld<TDBText>(seite, QStringLiteral("TDBText1(%1)").arg(i));
        TDBText1[size_t(i)]->DataField = QStringLiteral("Identnummer");
        TDBText1[size_t(i)]->setToolTip(QStringLiteral("interne Ident-Nummer"));
        TDBText1[size_t(i)]->setMaxLength(Feldgröße(QStringLiteral("Journal"), QStringLiteral("Identnummer"), 5));
    }
    beschriftung(QStringLiteral("&Datum"), TDBDate1[0]);
    beschriftung(QStringLiteral("Beleg-&Nr"), BelegNummer[0]);
    beschriftung(QStringLiteral("&Ident-Nr"), TDBText1[0]);
    Kosten = Feld<TDBCombo>(seite0, QStringLiteral("Kosten"), QStringLiteral("Kostenstelle"));
    Kosten->setEditable(true);
    Kosten->setToolTip(QStringLiteral("Kostenstelle bezogen auf das Gegenkonto"));
    beschriftung(QStringLiteral("Kosten"), Kosten);

    // The side set: option codes "0" (Einnahme) and "-1" (Ausgabe), whichever option shows which.
    SSDBOptSet1[0] = new Optionsgruppe(seite0, Qt::Horizontal);
    SSDBOptSet1[0]->setObjectName(QStringLiteral("SSDBOptSet1(0)"));
    SSDBOptSet1[0]->setProperty("DataField", QStringLiteral("EA"));
    SSDBOptSet1[0]->setToolTip(QStringLiteral("Buchungsseite für das Ausgangskonto"));
    for (int i = 0; i < 2; ++i) {
        // The codes given here are the starting order. BuchungsseitenBeschriften may exchange
        // them, so the side has to be read from the code and not from the option's index.
        Seitenoption[size_t(i)] = SSDBOptSet1[0]->OptionAnfügen(QString(), i == 0 ? QStringLiteral("0") : QStringLiteral("-1"));
        Seitenoption[size_t(i)]->setObjectName(QStringLiteral("SSDBOptSet1(0).Option(%1)").arg(i));
    }
    VorlageNr = Feld<TDBCombo>(seite0, QStringLiteral("VorlageNr"), QStringLiteral("Vorlagennummer"));
    VorlageNr->setEditable(true);
    VorlageNr->setToolTip(QStringLiteral("Nr einer gespeicherten Buchungsvorlage"));
    beschriftung(QStringLiteral("&Vorlage"), VorlageNr);
    VorlageText = Feld<TDBCombo>(seite0, QStringLiteral("VorlageText"), QStringLiteral("Buchungstext"));
    VorlageText->setEditable(true);
    VorlageText->setToolTip(QStringLiteral("Buchungstext"));
    VorlageText->lineEdit()->setMaxLength(200);
    beschriftung(QStringLiteral("&Text"), VorlageText);

    const char* kontoNamen[] = {"KontoAusgang", "KontoGegen", "KontoUSt"};
    const char* kontoFelder[] = {"Ausgangskonto", "Gegenkonto", "UStkonto"};
    const char* kontoTexte[] = {"Ausg-&Kto", "&Geg-Kto", "&USt-Kto"};
    const char* kontoTips[] = {"Ausgangskonto", "Gegenkonto", "Umsatzsteuerkonto"};
    // Holds the addresses of the members so that the loop can fill them. The order source, counter
    // and VAT account is also that of Konto[0] to Konto[2] in the draft.
    TDBCombo** konten[] = {&KontoAusgang, &KontoGegen, &KontoUSt};
    for (int i = 0; i < 3; ++i) {
        *konten[i] = Feld<TDBCombo>(seite0, QString::fromUtf8(kontoNamen[i]), QString::fromUtf8(kontoFelder[i]));
        (*konten[i])->setEditable(true);
        (*konten[i])->setToolTip(QString::fromUtf8(kontoTips[i]));
        beschriftung(QString::fromUtf8(kontoTexte[i]), *konten[i]);
    }
    FreieBuchung = Feld<QCheckBox>(seite0, QStringLiteral("FreieBuchung"));
    FreieBuchung->setText(QStringLiteral("&Freie Buchung"));
    FreieBuchung->setToolTip(QStringLiteral("Freie Buchung mit beliebigen Konten"));

    // The computation kind: codes "B", "U", "N", "S" in the order shown.
    SSDBOptSet1[1] = new Optionsgruppe(seite0, Qt::Horizontal);
    SSDBOptSet1[1]->setObjectName(QStringLiteral("SSDBOptSet1(1)"));
    SSDBOptSet1[1]->setProperty("DataField", QStringLiteral("Rechenart"));
    SSDBOptSet1[1]->setToolTip(QStringLiteral("Rechenart für die Buchungsbeträge"));
    const char* artTexte[] = {"Brutto", "Br+USt", "Netto", "Ne+USt"};
    for (int i = 0; i < 4; ++i) {
        Rechenartoption[size_t(i)] = SSDBOptSet1[1]->OptionAnfügen(QString::fromUtf8(artTexte[i]), RechenartCode(int16_t(i)));
        Rechenartoption[size_t(i)]->setObjectName(QStringLiteral("SSDBOptSet1(1).Option(%1)").arg(i));
        // A change of option signals twice, once for the button going off and once for the one
        // going on; the test of an leaves one call. EreignisseAktiv keeps the option that
        // EntwurfAnzeigen sets from starting a calculation.
        connect(Rechenartoption[size_t(i)], &QRadioButton::toggled, this, [this](bool an) {
            if (an && Bearbeitungsmodus && EreignisseAktiv)
                BetragsfelderFreigeben();
        });
    }
    // The option sets keep their options whole also in a low row.
    for (Optionsgruppe* satz : SSDBOptSet1)
        satz->layout()->setContentsMargins(6, 0, 6, 0);
    UStProzentSatz = Feld<TDBNumber>(seite0, QStringLiteral("UStProzentSatz"));
    UStProzentSatz->DataField = QStringLiteral("UStProzent");
    UStProzentSatz->DisplayFormat = UStProzentSatz->EditFormat = QStringLiteral("##0.00##");
    UStProzentSatz->setToolTip(QStringLiteral("UStProzentsatz"));
    // An information display: the rate comes with the VAT account.
    UStProzentSatz->setReadOnly(true);

    const char* betragTexte[] = {"B&rutto", "USt", "Netto", "&Währung"};
    const char* betragTips[] = {"Bruttobetrag", "Umsatzsteuer-Betrag", "Nettobetrag", "Währungsbetrag in der gewählten Währung"};
    const char* betragFelder[] = {"Brutto", "UStBetrag", "Netto", "Währungsbetrag"};
    // The index stands for gross, VAT, net and foreign currency amount in this order.
    // Betrag_Change and BetraegeBerechnen use the same numbers to name the field being typed in.
    for (int i = 0; i < 4; ++i) {
        TDBNumber1[size_t(i)] = Feld<TDBNumber>(seite0, QStringLiteral("TDBNumber1(%1)").arg(i));
        TDBNumber1[size_t(i)]->DataField = QString::fromUtf8(betragFelder[i]);
        TDBNumber1[size_t(i)]->setToolTip(QString::fromUtf8(betragTips[i]));
        beschriftung(QString::fromUtf8(betragTexte[i]), TDBNumber1[size_t(i)]);
        // textEdited reports typing, not texts set by setText. A typed amount can therefore lead
        // to new values in the other fields without starting a round of calls.
        connect(TDBNumber1[size_t(i)], &QLineEdit::textEdited, this, [this, i] { Betrag_Change(i); });
        if (i == 0)
            beschriftung(QStringLiteral("USt-%"), UStProzentSatz);
    }
    const char* textTips[] = {"UStIdNr (Verwendung unter anderem im EG-Journal)", "Bemerkung, mehrzeilige Eingabe", "Zusatzinfo",
                              "Zusatzinfo Variofeld1", "Zusatzinfo Veraiofeld2",
                              "Pfad/Verzeichnisangabe für ein Beleg-Dokument / Anzeige per STRG+F9"};
    const char* textFelder[] = {"UStIdNr", "Bemerkung", "Zusatzinfo", "Variofeld1", "Variofeld2", "BelegDokument"};
    const char* textBeschriftung[] = {"UStIdNr", "Bemerkung", "Zusatzinfo", "Variofeld1", "Variofeld2", "Beleg-Dokument"};
    // Controls 2 to 7 take the entries 0 to 5 of the name lists, hence i - 2: control 4 is
    // "Zusatzinfo". The remark at 3 is a memo kept in BemerkungFeld, so TDBText1[3] is not set
    // here and other methods go to BemerkungFeld.
    for (int i = 2; i < 8; ++i) {
        if (i == 3) {
            // The remark takes several lines: Enter in it starts a new line.
            BemerkungFeld = Feld<TDBMemo>(seite0, QStringLiteral("TDBText1(3)"));
            BemerkungFeld->DataField = QString::fromUtf8(textFelder[i - 2]);
            BemerkungFeld->setToolTip(QString::fromUtf8(textTips[i - 2]));
            BemerkungFeld->document()->setDocumentMargin(1);
            beschriftung(QString::fromUtf8(textBeschriftung[i - 2]), BemerkungFeld);
            continue;
        }
        TDBText1[size_t(i)] = Feld<TDBText>(seite0, QStringLiteral("TDBText1(%1)").arg(i));
        TDBText1[size_t(i)]->DataField = QString::fromUtf8(textFelder[i - 2]);
        TDBText1[size_t(i)]->setToolTip(QString::fromUtf8(textTips[i - 2]));
        TDBText1[size_t(i)]->setMaxLength(Feldgröße(QStringLiteral("Journal"), QString::fromUtf8(textFelder[i - 2]), 255));
        beschriftung(QString::fromUtf8(textBeschriftung[i - 2]), TDBText1[size_t(i)]);
    }

    // Displays: amounts by side and balances of the three accounts, T-accounts, cost-centre texts.
    const char* betragsTips[] = {"Buchungsbetrag Ausgangskonto im Soll", "Buchungsbetrag Gegenkonto im Soll",
                                 "Buchungsbetrag USt-Konto im Soll", "Buchungsbetrag Ausgangskonto im Haben",
                                 "Buchungsbetrag Gegenkonto im Haben", "Buchungsbetrag Umsatzsteuerkonto im Haben"};
    // Panels 0 to 2 are the debit side and 3 to 5 the credit side, each in the order source,
    // counter and VAT account. Panel 4 thus shows the counter account's credit amount.
    for (int i = 0; i < 6; ++i) {
        C1Buchungsbetrag[size_t(i)] = Feld<C1Elastic>(seite0, QStringLiteral("C1Buchungsbetrag(%1)").arg(i));
        C1Buchungsbetrag[size_t(i)]->setToolTip(QString::fromUtf8(betragsTips[i]));
        beschriftung(i < 3 ? QStringLiteral("Soll") : QStringLiteral("Haben"), C1Buchungsbetrag[size_t(i)]);
    }
    const char* saldoTips[] = {"Saldo Ausgangskonto", "Saldo Gegenkonto", "Saldo Umsatzsteuerkonto"};
    for (int i = 0; i < 3; ++i) {
        C1Saldo[size_t(i)] = Feld<C1Elastic>(seite0, QStringLiteral("C1Saldo(%1)").arg(i));
        C1Saldo[size_t(i)]->setToolTip(QString::fromUtf8(saldoTips[i]));
        beschriftung(QStringLiteral("Saldo"), C1Saldo[size_t(i)]);
    }
    for (int i = 0; i < 2; ++i)
        TKonto[size_t(i)] = Feld<TDBGrid>(seite0, QStringLiteral("TKonto(%1)").arg(i));
    C1KostenstellenInfoBezeichnung = Feld<C1Elastic>(seite0, QStringLiteral("C1KostenstellenInfoBezeichnung"));
    C1KostenstellenInfoBezeichnung->setToolTip(QStringLiteral("Kostenstellenbezeichnung"));
    C1KostenstellenInfoText = Feld<C1Elastic>(seite0, QStringLiteral("C1KostenstellenInfoText"));
    C1KostenstellenInfoText->setToolTip(QStringLiteral("Kostenstellentext"));

    // ----- page of a split booking -----------------------------------------------------------
    // Laid out in a grid: a label's access key moves to the control right of it.
    auto partner = [](QGridLayout* raster) {
        for (int z = 0; z < raster->rowCount(); ++z)
            for (int s = 0; s + 1 < raster->columnCount(); ++s) {
                auto* ti = raster->itemAtPosition(z, s);
                auto* fi = raster->itemAtPosition(z, s + 1);
                auto* l = ti ? qobject_cast<QLabel*>(ti->widget()) : nullptr;
                if (l && fi && fi->widget() && !l->buddy())
                    l->setBuddy(fi->widget());
            }
    };
    auto* r1 = new QGridLayout(seite1);
    r1->addWidget(new QLabel(QStringLiteral("&Datum"), seite1), 0, 0);
    r1->addWidget(TDBDate1[1], 0, 1);
    r1->addWidget(new QLabel(QStringLiteral("Beleg-&Nr"), seite1), 0, 2);
    r1->addWidget(BelegNummer[1], 0, 3);
    r1->addWidget(new QLabel(QStringLiteral("&Ident-Nr"), seite1), 0, 4);
    r1->addWidget(TDBText1[1], 0, 5);
    SplittgridAufbauen(seite1);
    r1->addWidget(TDBGrid2, 1, 0, 1, 6);
    const char* summenTips[] = {"Summe der Soll-Buchungen", "Summe der Haben-Buchungen", "Differenz der Buchungsseiten"};
    auto* summen = new QHBoxLayout;
    summen->addWidget(new QLabel(QStringLiteral("Summen"), seite1));
    for (int i = 0; i < 3; ++i) {
        C1SumSplitt[size_t(i)] = Feld<C1Elastic>(seite1, QStringLiteral("C1SumSplitt(%1)").arg(i));
        C1SumSplitt[size_t(i)]->setToolTip(QString::fromUtf8(summenTips[i]));
        C1SumSplitt[size_t(i)]->SetAlignment(Qt::AlignRight);
        summen->addWidget(C1SumSplitt[size_t(i)], 1);
    }
    // "Seitentausch" changes every line at once: it takes no letter of the normal page's fields
    // (all of its letters are theirs, the main menu's or the tools'), so Alt with a field's letter
    // never swaps the lines; it is reached by Tab and a click.
    const char* knopfTexte[] = {"Seitentausch", "▲", "▼"};
    const char* knopfTips[] = {"Vertauscht alle vorhandenen Soll-/ Haben-Spalten", "aktuelle Zeile nach oben verschieben",
                               "aktuelle Zeile nach unten verschieben"};
    for (int i = 0; i < 3; ++i) {
        Command1[size_t(i)] = Feld<QPushButton>(seite1, QStringLiteral("Command1(%1)").arg(i));
        Command1[size_t(i)]->setText(QString::fromUtf8(knopfTexte[i]));
        Command1[size_t(i)]->setToolTip(QString::fromUtf8(knopfTips[i]));
        Command1[size_t(i)]->setEnabled(false);
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        summen->addWidget(Command1[size_t(i)]);
    }
    r1->addLayout(summen, 2, 0, 1, 6);
    auto* optionen = new QHBoxLayout;
    const char* rechenTexte[] = {"Brutto", "Netto"};
    const char* rechenTips[] = {"Brutto-Berechnung für automatische Zeilen", "Netto-Berechnung für automatische Zeilen"};
    const char* zeilenTexte[] = {"Überschreiben", "Einfügen"};
    const char* zeilenTips[] = {"Automatische Zeilen überschreiben vorhandene Zeilen",
                                "Automatische Zeilen werden in vorhandene Zeilen eingefügt"};
    for (int gruppe = 0; gruppe < 2; ++gruppe) {
        auto* box = Feld<QGroupBox>(seite1, QStringLiteral("ElasticOne2(%1)").arg(5 + gruppe));
        box->setTitle(gruppe == 0 ? QStringLiteral("Automatik-Zeilen") : QStringLiteral("Automatik-Einfügung"));
        auto* l = new QHBoxLayout(box);
        for (int i = 0; i < 2; ++i) {
            auto* o = Feld<QRadioButton>(box, QStringLiteral("%1(%2)").arg(gruppe == 0 ? QStringLiteral("SplittRechenart")
                                                                                        : QStringLiteral("SplittAutoZeilen"))
                                                   .arg(i));
            o->setText(QString::fromUtf8(gruppe == 0 ? rechenTexte[i] : zeilenTexte[i]));
            o->setToolTip(QString::fromUtf8(gruppe == 0 ? rechenTips[i] : zeilenTips[i]));
            l->addWidget(o);
            (gruppe == 0 ? SplittRechenart : SplittAutoZeilen)[size_t(i)] = o;
        }
        optionen->addWidget(box);
    }
    optionen->addStretch();
    r1->addLayout(optionen, 3, 0, 1, 6);
    // Runs once the controls are placed, because it pairs what stands side by side: the label in
    // column 2 of the first row gets the receipt number in column 3.
    partner(r1);
    // A QLabel without a buddy shows "&" as a character, so the sign is removed from labels that
    // have no field to lead to.
    for (QLabel* l : findChildren<QLabel*>())
        if (!l->buddy())
            l->setText(l->text().remove(u'&'));

    // These fields are not shown but hold parts of the booking. EntwurfAnzeigen fills them and
    // EntwurfLesen reads them like the visible ones.
    const char* versteckt[] = {"Buchungsart", "Kurs", "KursEinheit", "KursStellen"};
    QLineEdit** ziele[] = {&Buchungsart, &Kurs, &KursEinheit, &KursStellen};
    for (int i = 0; i < 4; ++i) {
        *ziele[i] = Feld<QLineEdit>(this, QString::fromUtf8(versteckt[i]));
        (*ziele[i])->hide();
    }

    connect(Zeitraum, &QComboBox::currentIndexChanged, this, [this](int code) {
        // An unchanged entry needs no new reading of the list, and a combo box that loses its
        // selection reports -1.
        if (!EreignisseAktiv || code == MaskenZeitraum || code < 0)
            return;
        MaskenZeitraum = int16_t(code);
        // The choice is stored with the open client as well, from where the constructor takes the
        // starting period of the next window.
        OffenerMandant().AktuellerZeitraum = int16_t(code);
        BuchungslisteLaden();
    });
    connect(Beleghoch, &QComboBox::currentIndexChanged, this, [this] { Beleghoch_ItemChange(); });
    // clicked comes from the user, not from setChecked, so showing a booking with EntwurfAnzeigen
    // does not end up here.
    connect(FreieBuchung, &QCheckBox::clicked, this, [this](bool an) {
        if (!Bearbeitungsmodus)
            return;
        // Events are off while Buchungsart gets its new text, so handlers that test the flag stay
        // out of it. "FR" is the mark by which EntwurfAnzeigen ticks the box again.
        EreignisseAktiv = false;
        Buchungsart->setText(an ? QStringLiteral("FR") : QString());
        EreignisseAktiv = true;
        BuchungszustandAnwenden();
    });
    EreignisseVerbinden();
    resize(1180, 760);
}

void Buchungsmaske::SchriftenEinrichten()
{
    // "VariableFontGröße" on: the main panel and the normal page scale their fonts with the main
    // panel's size, measured from the window's designed size, and every control that carries no
    // font of its own follows them. Off: every control carries the program font and keeps it.
    if (!Optionen().VariableFontGröße) {
        FormularSchriftSetzen(this);
        return;
    }
    // The layout is carried out before scaling starts, so that the main panel has its designed
    // size when it becomes the measure for the fonts.
    layout()->activate();
    ElasticOne1->SetSchriftSkalierung(true);
    ElasticOne2_2->SetSchriftSkalierung(true);
    // The booking list's columns and rows grow and shrink with its font, so that its texts stay
    // whole; the widths it stores stay those of the designed size.
    const double grundpunkte = ElasticOne1->font().pointSizeF();
    // The size in points is -1 for a font given in pixels, and no scale can be formed from it.
    // With a base of 9 points and a current font of 12 the list is shown at about 1.33.
    if (grundpunkte > 0)
        connect(ElasticOne1, &C1Elastic::ResizeChildren, TDBGrid1,
                [this, grundpunkte] { TDBGrid1->SetAnzeigemaßstab(ElasticOne1->font().pointSizeF() / grundpunkte); });
}

// Null for an unknown name or before the tool bar exists, so callers have to test the result.
QAction* Buchungsmaske::Werkzeug(const QString& name) const
{
    return Werkzeugleiste ? Werkzeugleiste->Werkzeug(name) : nullptr;
}

void Buchungsmaske::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The first activation loads the bookings and lets the screen catch up, which runs the event
    // loop: never inside Qt's show of the window's children, so it runs once the show has returned.
    if (!aktiviert_ && !aktivierungAngefordert_) {
        // A second show before the queued call has run must not queue another; aktiviert_ becomes
        // true only once the call runs. Since this is the context object, Qt drops the call if the
        // window is destroyed first.
        aktivierungAngefordert_ = true;
        QMetaObject::invokeMethod(this, [this] {
            if (aktiviert_)
                return;
            aktiviert_ = true;
            ErsteAktivierung();
        }, Qt::QueuedConnection);
    }
}

// Until EreignisseAktiv is turned on in the middle, BuchungslisteLaden returns without showing a
// booking and Data1_Reposition does nothing. The first booking is therefore shown here by a call
// of its own, after the list, the layout and the mode are settled.
void Buchungsmaske::ErsteAktivierung()
{
    if (DatenLfdNr > 0) {
        // With signals blocked the period's handler does not run, and MaskenZeitraum is set by
        // hand instead.
        Zeitraum->blockSignals(true);
        Zeitraum->setCurrentIndex(0);
        Zeitraum->blockSignals(false);
        MaskenZeitraum = 0;
    }
    BuchungslisteLaden();
    if (!Optionen().MaskenaufbauBeschleunigenV14) {
        QApplication::processEvents();
        MaskenlayoutAnwenden(true, true);
    }
    EreignisseAktiv = true;
    SaldenAnzeigen = Optionen().KontenSaldoAnzeige;
    // View mode empties the balance panels, so it has to be set before the first booking fills
    // them.
    BearbeitungsmodusSetzen(true, false);
    // The right to open a booking given by number was checked before the window was made.
    if (Data1 && Data1->RecordCount() > 0) {
        if (DatenLfdNr > 0)
            AufLfdNrStellen(DatenLfdNr);
        // The current booking with its amounts; its balances also when moves leave them alone.
        Data1_Reposition();
        if (!SaldenAnzeigen)
            KontenSaldenAnzeigen(true);
        SSDBData1->DataField = QStringLiteral("Buchungstext");
    } else {
        // Without bookings this call disables the tools that need one and empties the mask.
        WerkzeugzustandSetzen(false);
    }
    TDBGrid1->setFocus();
}

// The lookup lists are rebuilt only if they have been built before, and not during an edit, where
// the fields that use them may hold a choice in progress.
void Buchungsmaske::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Coming back to the window: accounts and templates changed elsewhere appear in the lookups.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && aktiviert_ && suchlistenEingerichtet_ && !Bearbeitungsmodus)
        SuchlistenEinrichten();
}

// Stores the settings chosen in this window. The mask form is written only when it differs from
// the program's value, and both are then brought into step. SplittRechenArt is true for the first
// button, "Brutto", just as the constructor reads it.
void Buchungsmaske::EinstellungenSchreiben()
{
    Optionen().SplittRechenArt = SplittRechenart[0]->isChecked();
    IniSchreiben(QString(), QStringLiteral("AlleMandanten"), QStringLiteral("SplittRechenArt"), Variant(Optionen().SplittRechenArt));
    if (AktiveMaskenform != Programm().AktuelleMaskenform) {
        IniSchreiben(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("Maskenform"), Variant(AktiveMaskenform));
        Programm().AktuelleMaskenform = AktiveMaskenform;
    }
    IniSchreiben(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("Speicherfeld"), Variant(Speicherfeldname));
    IniSchreiben(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("SplittAutoZeilenEinfügen"),
                 Variant(SplittAutoZeilen[1]->isChecked()));
}

// Closing during an edit gives the edit up without asking. What can hold the window open is a
// split cell whose text is refused.
void Buchungsmaske::closeEvent(QCloseEvent* e)
{
    // A cell of the split lines being typed in is taken first, as leaving it takes it; one it
    // refuses keeps the window open with what was typed.
    if (Bearbeitungsmodus && TDBGrid2 && TDBGrid2->EditActive() && (!EingabeAbschließen(this) || !TDBGrid2->ZelleNehmen())) {
        e->ignore();
        return;
    }
    // The tool bar is saved without the hidden and disabled states of input mode.
    WerkzeugzustandSetzen(true);
    if (Bearbeitungsmodus) {
        Bearbeitung.Abbrechen(Splittzeilen);
        BearbeitungsmodusSetzen(true, false);
        // Returning to view mode restores the visibility noted when the edit began, and tools may
        // have been hidden then. They are released once more so that the saved tool bar is
        // complete.
        WerkzeugzustandSetzen(true);
    }
    EinstellungenSchreiben();
    GestaltungSichern();
    if (Werkzeugleiste)
        Werkzeugleiste->LayoutSpeichern();   // not when the tool bars are fixed
    Statustext(QString());
    e->accept();
}

// ----- list ---------------------------------------------------------------------------------

bool Buchungsmaske::BuchungslisteLaden(int32_t aufLfdNr)
{
    // The result tells whether a booking has been shown: false without a database or recordset,
    // for an empty list, and while EreignisseAktiv is still off. Speichern uses it to decide
    // whether the balances still have to be worked out.
    const auto db = OffenerMandant().MandantDatenbank;
    if (!db)
        return false;
    // While the list is read and placed, its row moves show no booking; the one it ends on is
    // shown once below.
    const bool lädtVorher = listeLädt_;
    // The rollback restores the flag at each early return. The old value is restored rather than
    // false, so a load started within another does not end the outer one's silence.
    QScopedValueRollback lädt(listeLädt_, true);
    ZeitraumSetzen(MaskenZeitraum);
    const Mandantstatus& m = OffenerMandant();
    Zeitraumbedingung = TageBedingung(QStringLiteral("Belegdatum"), m.ZeitraumVon, m.ZeitraumBis);
    std::vector<Variant> werte;
    const QString bedingung = QStringLiteral(" WHERE ") + Listenbedingung(werte);
    // One of two fixed words goes into the statement, whatever text Sortierrichtung holds;
    // anything other than DESC sorts upwards.
    const QString richtung = Sortierrichtung.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("DESC")
                                                                                                        : QStringLiteral("ASC");
    QString ordnung;
    // Many bookings can share a date, so receipt number and running number follow as further keys
    // in the same direction and give the bookings of a day a fixed order.
    if (Sortierfeld.toUpper() == QLatin1String("BELEGDATUM"))
        ordnung = QStringLiteral(" ORDER BY Belegdatum %1, Belegnummer %1, LfdNr %1").arg(richtung);
    else
        ordnung = QStringLiteral(" ORDER BY ") + FeldnameKlammern(Sortierfeld) + u' ' + richtung;
    try {
        // A search typed as SQL runs only as the checked user statement over the journal; a refused
        // one has shown its message and gives no list.
        Data1 = SuchlisteÖffnen(*db, QStringLiteral("SELECT * FROM Journal") + bedingung + ordnung, werte, Suchkriterien,
                                {QStringLiteral("Journal")});
        // A refused search is dropped, so that the list and the remembered search agree.
        if (!Data1)
            Suchkriterien = SuchangabenLeeren(Suchkriterien);
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler bei der Datenermittlung!\r\rFehler: ") + QString::number(f.Nummer)
               + QStringLiteral("\rBeschreibung: ") + f.Beschreibung);
        Data1.reset();
    }
    // After a refused search or a database error the list falls back to the bookings of the period
    // by running number, with neither search nor filter. Only if this fails too does the method
    // end without a list.
    if (!Data1) {
        try {
            Data1 = db->OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE ") + Zeitraumbedingung
                                          + QStringLiteral(" ORDER BY LfdNr ASC"),
                                      dao::RecordsetTyp::Dynaset, dao::dbSeeChanges);
        } catch (const dao::Fehler&) {
            Data1.reset();
        }
    }
    if (!Data1)
        return false;
    // The columns are set up for the first load. Later loads change the data source alone and
    // leave the columns as they stand.
    const bool ohneSpalten = TDBGrid1->SpaltenAnzahl() == 0;
    TDBGrid1->DatenQuelleSetzen(Data1);
    if (ohneSpalten)
        GridSpaltenEinrichten(2, Data1, *TDBGrid1, Sortierfeld, Sortierrichtung, false, false);
    if (!GridNeuSort) {
        GridNeuSort = new clsGrid(this);
        GridNeuSort->theGrid(Data1, Sortierfeld, Sortierrichtung, QStringLiteral("Buchungsliste"), QString(), false, TDBGrid1);
        // The helper reports a new filter or sort order. Its values are copied here and the list
        // is read again, which then takes the else branch and hands the new recordset to the same
        // helper. The filter text and its values have to be copied together, because the values
        // belong to the text's placeholders.
        connect(GridNeuSort, &clsGrid::GridNeuSortieren, this, [this] {
            Filtertext = GridNeuSort->FilterSuchText();
            Filterwerte = GridNeuSort->FilterWerte();
            Sortierfeld = GridNeuSort->GridSortFeld();
            Sortierrichtung = GridNeuSort->GridSortRichtung();
            BuchungslisteLaden();
        });
    } else {
        GridNeuSort->theGridRs(QStringLiteral("Buchungsliste"), Data1);
    }
    if (aufLfdNr > 0)
        AufLfdNrStellen(aufLfdNr);
    // Set back here and not at the end of the scope, so that row moves count again before the
    // booking is shown.
    listeLädt_ = lädtVorher;
    if (!EreignisseAktiv)
        return false;
    const bool zeigen = Data1->RecordCount() > 0;
    // The booking shown next works out its balances when they are shown.
    WerkzeugzustandSetzen(false, !(zeigen && SaldenAnzeigen));
    if (zeigen)
        Data1_Reposition();
    return zeigen;
}

// Joins period, search and filter with AND. Values are bound by position, so those of the search
// have to precede those of the filter, just as their placeholders do. The brackets keep an OR
// inside the filter from reaching beyond it.
QString Buchungsmaske::Listenbedingung(std::vector<Variant>& werte) const
{
    QString bedingung = Zeitraumbedingung;
    SuchbedingungAnfügen(bedingung, werte, Suchkriterien);
    if (!Filtertext.isEmpty()) {
        bedingung += QStringLiteral(" AND (") + Filtertext + u')';
        werte.insert(werte.end(), Filterwerte.begin(), Filterwerte.end());
    }
    return bedingung;
}

// Gives the running number of the grid's current row, or 0 for none. It also moves Data1 to that
// row although it is const, and callers such as BuchungszustandAnwenden and Korrektur depend on
// this when they read further fields afterwards.
int32_t Buchungsmaske::AktuelleZeileLfdNr() const
{
    if (!Data1 || Data1->RecordCount() == 0)
        return 0;
    try {
        const QByteArray bm = TDBGrid1->Bookmark();
        if (!bm.isEmpty())
            Data1->SetBookmark(bm);
        return Data1->Value(QStringLiteral("LfdNr")).toLong();
    } catch (const dao::Fehler&) {
        return 0;
    }
}

// A booking that is not in the list, for instance because the period or filter leaves it out,
// leaves the grid where it is.
void Buchungsmaske::AufLfdNrStellen(int32_t lfdNr)
{
    if (!Data1 || Data1->RecordCount() == 0)
        return;
    try {
        Data1->FindFirst(QStringLiteral("LfdNr = %1").arg(lfdNr));
        if (!Data1->NoMatch())
            TDBGrid1->SetBookmark(Data1->Bookmark());
    } catch (const dao::Fehler&) {
    }
}

// ----- modes --------------------------------------------------------------------------------

void Buchungsmaske::BearbeitungsmodusSetzen(bool ansicht, bool neu)
{
    // Here ansicht stands for viewing and its opposite for editing. Besides the flags, the switch
    // changes the tools, the locks on the fields and the navigator text. Viewing also empties the
    // balances, so a caller that returns to it has to show the booking again to get them back.
    if (!ansicht)
        GestaltungSichern();
    const QList<QAction*> werkzeuge = ActiveBar21->actions();
    // Notes the tools' visibility by position when an edit begins. Separators keep their place in
    // the list so that the positions match on the way back. Editing must not be switched on twice
    // in a row: the second time the hidden state would be noted.
    if (!ansicht)
        werkzeugSichtbarkeit_.assign(size_t(werkzeuge.size()), true);
    for (int i = 0; i < werkzeuge.size(); ++i) {
        QAction* a = werkzeuge[i];
        if (a->isSeparator())
            continue;
        const QString name = a->objectName();
        // Two tools stay visible in both modes and change their meaning: "Neu" saves and
        // "Schließen" cancels during an edit. Their object names stay the same, and
        // ActiveBar21_ToolClick decides by Bearbeitungsmodus.
        if (name == QLatin1String("Neu")) {
            a->setText(ansicht ? QStringLiteral("Neu<F9>") : QStringLiteral("Speichern<F9>"));
            a->setToolTip(ansicht ? QStringLiteral("Neuen Datensatz eingeben") : QStringLiteral("Aktuellen Datensatz speichern"));
        } else if (name == QStringLiteral("Schließen")) {
            a->setText(ansicht ? QStringLiteral("Schließen") : QStringLiteral("Abbruch"));
            a->setToolTip(ansicht ? QStringLiteral("Arbeitsfenster schließen") : QStringLiteral("Eingabe abbrechen ohne speichern"));
        } else if (!ansicht) {
            werkzeugSichtbarkeit_[size_t(i)] = a->isVisible();
            a->setVisible(false);
        } else if (size_t(i) < werkzeugSichtbarkeit_.size()) {
            // Before the first edit nothing has been noted and the list is empty. The size test
            // then leaves each tool as it is.
            a->setVisible(werkzeugSichtbarkeit_[size_t(i)]);
        }
    }
    ActiveBar21->adjustSize();
    ActiveBar21->updateGeometry();
    NeuerDatensatz = neu;
    // The flag has to be set before BetragsfelderFreigeben is called below, which returns at once
    // outside an edit.
    Bearbeitungsmodus = !ansicht;
    // Lookup lists are built on first need and only for the page in front. Callers therefore
    // choose the page before they switch the mode.
    if (!ansicht && TabOne1->currentIndex() == 0 && !suchlistenEingerichtet_)
        SuchlistenEinrichten();
    if (!ansicht && TabOne1->currentIndex() == 1 && !SplittSuchlistenEingerichtet)
        SplittSuchlistenEinrichten();
    // The text completes from the templates unless the option turns it off.
    if (!ansicht && Optionen().BuchungstextohneAutoFüll) {
        VorlageText->setCompleter(nullptr);
    } else if (!ansicht && !VorlageText->completer()) {
        auto* c = new QCompleter(VorlageText->model(), VorlageText);
        c->setCompletionMode(QCompleter::InlineCompletion);
        c->setCaseSensitivity(Qt::CaseInsensitive);
        VorlageText->setCompleter(c);
    }
    // The general lock comes first and the exceptions follow. The list, the period and the
    // navigator work the other way round from the input fields: they are usable while viewing and
    // disabled during an edit, so that the booking cannot change underneath.
    EingabefelderSperren(this, ansicht);
    TDBGrid1->setEnabled(ansicht);
    Zeitraum->setEnabled(ansicht);
    SSDBData1->setEnabled(ansicht);
    FreieBuchung->setEnabled(!ansicht);
    for (QPushButton* b : Command1)
        b->setEnabled(!ansicht);
    C1KostenstellenInfoBezeichnung->setEnabled(!ansicht);
    C1KostenstellenInfoText->setEnabled(!ansicht);
    SplittgridFreigeben(!ansicht);
    if (ansicht) {
        SSDBData1->DataField = QStringLiteral("Buchungstext");
        for (C1Elastic* s : C1Saldo)
            s->SetCaption(QString());
        // The two balance rows are emptied and the booking row in between is kept.
        for (auto& t : TKontoWerte)
            for (int z : {0, 2})
                for (int s : {1, 2})
                    t.SetValue(z, s, Variant(QString()));
        for (TDBGrid* g : TKonto)
            g->ReBind();
    } else {
        SSDBData1->DataField.clear();
        SSDBData1->SetDisplayText(neu ? QStringLiteral("Neue Buchung eingeben") : QStringLiteral("Vorhandene Buchung ändern"));
        BetragsfelderFreigeben();
    }
    // The receipt-number lists follow the circles as stored now.
    Belegkreisläufe(false);
    BelegkreislistenAuffrischen(ansicht);
}

// Has two separate uses. With alleFreigeben it makes the tools enabled and visible and stops, as
// needed before the tool bar is saved. Otherwise it enables the tools according to whether the
// list has a booking and refreshes amounts, state, balances and cost centre, or empties the mask
// when there is none.
void Buchungsmaske::WerkzeugzustandSetzen(bool alleFreigeben, bool mitSalden)
{
    const bool hatDaten = alleFreigeben || (Data1 && Data1->RecordCount() > 0);
    for (QAction* a : ActiveBar21->actions()) {
        if (a->isSeparator())
            continue;
        const QString n = a->objectName();
        // These tools work without a booking, so an empty list does not disable them.
        const bool immer = n == QLatin1String("Neu") || n == QLatin1String("Suchen") || n == QStringLiteral("Schließen")
                           || n == QLatin1String("Optionen");
        if (alleFreigeben) {
            a->setEnabled(true);
            a->setVisible(true);
        } else if (!immer) {
            a->setEnabled(hatDaten);
        }
    }
    if (alleFreigeben)
        return;
    if (hatDaten) {
        BuchungsbetraegeAnzeigen();
        BuchungszustandAnwenden();
        if (mitSalden)
            KontenSaldenAnzeigen(true);   // also while record moves leave the balances alone
    } else {
        Splittzeilen.Leeren();
        SplittzeilenAnzeigen();
        // During an edit the typed values stay in the controls even when the list is empty, as
        // with the first booking of a period.
        if (!Bearbeitungsmodus)
            KeineBuchungAnzeigen();
    }
    KostenstellenInfoAnzeigen();
    if (hatDaten) {
        SSDBData1->DataField = QStringLiteral("Buchungstext");
    } else {
        SSDBData1->DataField.clear();
        SSDBData1->SetDisplayText(QStringLiteral("Keine Daten vorhanden"));
    }
}

// Shows an empty draft, so the controls are cleared in the same way as they are filled. The main
// currency is set because it is the usual choice and in the list. All three rows of the T-accounts
// are emptied, where a change to view mode clears just the balances.
void Buchungsmaske::KeineBuchungAnzeigen()
{
    Buchungsentwurf leer;
    leer.Währung = OffenerMandant().AktuelleHauptwährung;
    EntwurfAnzeigen(leer);
    for (C1Elastic* betrag : C1Buchungsbetrag)
        betrag->SetCaption(QString());
    for (C1Elastic* saldo : C1Saldo)
        saldo->SetCaption(QString());
    for (size_t t = 0; t < 2; ++t) {
        for (int z = 0; z < 3; ++z)
            for (int s : {1, 2})
                TKontoWerte[t].SetValue(z, s, Variant(QString()));
        TKonto[t]->SetCaption(QString());
        TKonto[t]->ReBind();
    }
}

void Buchungsmaske::BuchungszustandAnwenden()
{
    KontenfilterAnwenden();
    QAction* ändern = Werkzeug(QStringLiteral("Ändern"));
    QAction* korrektur = Werkzeug(QStringLiteral("Korrektur"));
    if (!ändern || !korrektur || !Data1 || Data1->RecordCount() == 0)
        return;
    // The call matters for its effect: it places Data1 on the grid's row, from which the two
    // fields below are read.
    const int32_t nr = AktuelleZeileLfdNr();
    bool änderbar = false, korrigierbar = true;
    try {
        const Variant stapel = Data1->Value(QStringLiteral("StapelNr"));
        // A batch number below zero marks a closed batch: -3 is closed, 3 and 0 are open, and so
        // is an empty field.
        const bool geschlossen = !stapel.isNullOrEmpty() && stapel.toLong() < 0;
        const Variant kb = Data1->Value(QStringLiteral("Korrekturbuchung"));
        const bool korrekturbuchung = !kb.isNullOrEmpty() && kb.toBool();
        // In a closed batch a booking can be corrected but not changed. In an open one a normal
        // booking allows both. A correction booking cannot be changed, and it can be corrected
        // only when the client is not receipt-oriented. If the fields cannot be read, the starting
        // values stand: no change, but correction.
        if (geschlossen) {
            änderbar = false;
        } else if (!korrekturbuchung) {
            änderbar = true;
        } else {
            korrigierbar = !OffenerMandant().Belegorientiert;
        }
    } catch (const dao::Fehler&) {
    }
    (void)nr;
    ändern->setEnabled(änderbar);
    korrektur->setEnabled(korrigierbar);
}

void Buchungsmaske::BuchungsseitenBeschriften(bool mitDatensatzabgleich)
{
    const Programmoptionen& o = Optionen();
    // One letter is one access key in the window, the main menu's included: where the letter
    // of a side is taken ("Ausgabe", "Abgang"), the side has none; the set is reached by its other
    // option and the side chosen there by its letter (E, S, + or A, H, -) or the arrow keys.
    QString texte[2];
    if (o.EAFormat == 1)
        texte[0] = QStringLiteral("So&ll"), texte[1] = QStringLiteral("&Haben");
    else if (o.EAFormat == 2)
        texte[0] = QStringLiteral("+ &Zugang"), texte[1] = QStringLiteral("- Abgang");
    else
        texte[0] = QStringLiteral("&Einnahme"), texte[1] = QStringLiteral("Ausgabe");
    for (int i = 0; i < 2; ++i) {
        // Normally option 0 is income with code "0" and option 1 is expense with "-1". With the
        // swap, option 0 carries the expense text and "-1". Text and code move together, so the
        // stored side keeps its meaning.
        const bool ausgabe = o.EASeitentausch ? i == 0 : i == 1;   // the side the option stands for
        Seitenoption[size_t(i)]->setText(texte[ausgabe ? 1 : 0]);
        SSDBOptSet1[0]->CodeÄndern(i, ausgabe ? QStringLiteral("-1") : QStringLiteral("0"));
    }
    // After the codes may have changed places, the booking is shown again so that its side is
    // chosen by code.
    if (mitDatensatzabgleich && Data1 && Data1->RecordCount() > 0)
        EntwurfAnzeigen(EntwurfLaden(AktuelleZeileLfdNr()));
}

// Brings the whole mask into line with the grid's row. The controls have to be filled first,
// because the amounts and balances are worked out from what EntwurfLesen finds in them. It does
// nothing while events are off or the list is empty.
void Buchungsmaske::Data1_Reposition()
{
    if (!EreignisseAktiv || !Data1 || Data1->RecordCount() == 0)
        return;
    const Buchungsentwurf e = EntwurfLaden(AktuelleZeileLfdNr());
    EntwurfAnzeigen(e);
    BuchungsbetraegeAnzeigen();
    KostenstellenInfoAnzeigen();
    if (SaldenAnzeigen)
        KontenSaldenAnzeigen();
    Splittzeilen.Laden(e.LfdNr);
    SplittzeilenAnzeigen();
    // While viewing, the page follows the kind of the booking; during an edit the user's page
    // stays in front.
    if (!Bearbeitungsmodus && TabOne1->currentIndex() != e.Registerkarte)
        TabOne1->setCurrentIndex(e.Registerkarte);
    BuchungszustandAnwenden();
}

// ----- the record and the controls ----------------------------------------------------------

void Buchungsmaske::KontoAnzeigen(TDBCombo* combo, const QString& konto)
{
    if (konto.isEmpty()) {
        combo->SetText(QString());
        return;
    }
    if (suchlistenEingerichtet_)
        combo->SetBoundText(konto);
    // The bound text differs when the lists are not built yet or the list does not hold the
    // account. The text is then put together from number and name, for example "1200 Bank", from
    // which EntwurfLesen gets the number back.
    if (combo->BoundText() != konto) {
        const QString name = Kontobezeichnung(konto);
        combo->SetText(name.isEmpty() ? konto : konto + u' ' + name);
    }
}

// Gathers the mask into a draft. Though const, it has effects on the controls: date, amounts and
// batch number first take over text that is still being typed. It runs for each recalculation and
// display of amounts, so it must not start one itself.
Buchungsentwurf Buchungsmaske::EntwurfLesen() const
{
    Buchungsentwurf e;
    e.LfdNr = Bearbeitung.Aktiv() ? Bearbeitung.LfdNr() : int32_t(LfdNr->Value().toLong());
    const int karte = TabOne1->currentIndex() == 1 ? 1 : 0;
    e.Registerkarte = int16_t(karte);
    TDBDate1[size_t(karte)]->Übernehmen(false);
    e.Belegdatum = TDBDate1[size_t(karte)]->Value();
    e.Belegnummer = BelegNummer[size_t(karte)]->currentText().left(BelegnummerLänge());
    e.Identnummer = TDBText1[size_t(karte)]->text();
    e.Buchungstext = VorlageText->currentText();
    e.BuchungstextGebunden = VorlageText->BoundText();
    e.VorlageNrText = VorlageNr->currentText().trimmed();
    e.VorlageNrGebunden = VorlageNr->BoundText();
    const TDBCombo* konten[] = {KontoAusgang, KontoGegen, KontoUSt};
    for (size_t i = 0; i < 3; ++i) {
        QString nr = konten[i]->BoundText();
        const QString text = konten[i]->currentText().trimmed();
        // A typed account number that Konten holds counts as chosen.
        if (nr.isEmpty() && !text.isEmpty()) {
            // The part before the first space is tried as a number: "1200 Bank" gives "1200". If
            // the account does not exist, Konto stays empty while KontoText keeps the input, so an
            // unknown account can be told from an empty field.
            const QString erstes = text.section(u' ', 0, 0);
            if (KontoVorhanden(Variant(erstes)))
                nr = erstes;
        }
        e.Konto[i] = nr;
        e.KontoText[i] = text;
        e.KontoBezeichnung[i] = Kontobezeichnung(nr);
    }
    e.EA = SSDBOptSet1[0]->CodeWert() == QLatin1String("-1");
    e.Rechenart = SSDBOptSet1[1]->CodeWert();
    // The rate comes from the member and not from the display field, which shows it in a rounded
    // format.
    e.UStProzent = ustSatz_;
    Variant* beträge[] = {&e.Brutto, &e.UStBetrag, &e.Netto, &e.Währungsbetrag};
    for (size_t i = 0; i < 4; ++i) {
        TDBNumber1[i]->Übernehmen();
        // An empty amount stays null and does not become zero, so the draft keeps "nothing
        // entered" apart from 0.
        const Variant v = TDBNumber1[i]->Value();
        *beträge[i] = v.isNullOrEmpty() ? Variant::null() : Variant(v.toCurrency());
    }
    e.Währung = Währung->currentText();
    e.Kurs = Kurs->text();
    e.KursEinheit = KursEinheit->text();
    e.KursStellen = KursStellen->text();
    e.Kostenstelle = Kosten->currentText();
    StapelNr->Übernehmen();
    e.StapelNr = StapelNr->Value();
    e.Buchungsart = Buchungsart->text();
    e.UStIdNr = TDBText1[2]->text();
    e.Bemerkung = BemerkungFeld->text();
    e.Zusatzinfo = TDBText1[4]->text();
    e.Variofeld1 = TDBText1[5]->text();
    e.Variofeld2 = TDBText1[6]->text();
    e.BelegDokument = TDBText1[7]->text();
    const QWidget* pflicht[] = {BelegNummer[size_t(karte)], TDBText1[size_t(karte)], VorlageText, BemerkungFeld,
                                TDBText1[4], TDBText1[5], TDBText1[6]};
    // isHidden() is used because a field on the page behind is not visible either, yet it belongs
    // to the mask. Only a field the layout has hidden counts as missing. The order of pflicht is
    // that of PflichtfeldSichtbar.
    for (size_t i = 0; i < 7; ++i)
        e.PflichtfeldSichtbar[i] = !pflicht[i]->isHidden();
    return e;
}

// The counterpart of EntwurfLesen. Handlers that test EreignisseAktiv stay quiet meanwhile, and at
// the end the former value is restored, not simply true, since Neu calls this with events already
// off.
void Buchungsmaske::EntwurfAnzeigen(const Buchungsentwurf& e)
{
    const bool vorher = EreignisseAktiv;
    EreignisseAktiv = false;
    LfdNr->SetValue(e.LfdNr > 0 ? Variant(e.LfdNr) : Variant::null());
    for (int i = 0; i < 2; ++i) {
        TDBDate1[size_t(i)]->SetValue(e.Belegdatum);
        BelegNummer[size_t(i)]->setEditText(e.Belegnummer);
        TDBText1[size_t(i)]->setText(e.Identnummer);
    }
    VorlageText->SetText(e.Buchungstext);
    VorlageNr->SetText(e.VorlageNrText);
    KontoAnzeigen(KontoAusgang, e.Konto[0]);
    KontoAnzeigen(KontoGegen, e.Konto[1]);
    KontoAnzeigen(KontoUSt, e.Konto[2]);
    SSDBOptSet1[0]->CodeSetzen(e.EA ? QStringLiteral("-1") : QStringLiteral("0"));
    const int16_t art = std::max<int16_t>(RechenartIndex(e.Rechenart), 0);   // none counts as gross
    SSDBOptSet1[1]->CodeSetzen(RechenartCode(art));
    UStSatzZeigen(e.UStProzent, e.Konto[Kontoposition::USt]);
    const Variant* beträge[] = {&e.Brutto, &e.UStBetrag, &e.Netto, &e.Währungsbetrag};
    for (size_t i = 0; i < 4; ++i)
        TDBNumber1[i]->SetValue(*beträge[i]);
    // setCurrentText can select only what the list contains, so a currency without a stored rate
    // is added before it is chosen.
    if (Währung->findText(e.Währung) < 0 && !e.Währung.isEmpty())
        Währung->addItem(e.Währung);
    Währung->setCurrentText(e.Währung);
    WährungsbetragsfeldZeigen();
    Kurs->setText(e.Kurs);
    KursEinheit->setText(e.KursEinheit);
    KursStellen->setText(e.KursStellen);
    Kosten->SetText(e.Kostenstelle);
    StapelNr->SetValue(e.StapelNr);
    Buchungsart->setText(e.Buchungsart);
    FreieBuchung->setChecked(e.Buchungsart.toUpper() == QLatin1String("FR"));
    TDBText1[2]->setText(e.UStIdNr);
    BemerkungFeld->setText(e.Bemerkung);
    TDBText1[4]->setText(e.Zusatzinfo);
    TDBText1[5]->setText(e.Variofeld1);
    TDBText1[6]->setText(e.Variofeld2);
    TDBText1[7]->setText(e.BelegDokument);
    EreignisseAktiv = vorher;
}

// ----- amounts and balances -----------------------------------------------------------------

void Buchungsmaske::BetragsfelderFreigeben()
{
    if (!Bearbeitungsmodus)
        return;
    // The draft decides which amounts can be typed. The amounts are then derived anew with -1,
    // which stands for no field being typed in.
    const Betragsfreigabe f = BetragsfelderFreigabe(EntwurfLesen());
    TDBNumber1[0]->setEnabled(f.Brutto);
    TDBNumber1[1]->setEnabled(f.UStBetrag);
    TDBNumber1[2]->setEnabled(f.Netto);
    TDBNumber1[3]->setEnabled(f.Währungsbetrag);
    BetraegeBerechnen(-1);
}

// Derives the amounts that follow from the typed one and shows them. The argument is the index of
// the typed field or -1: for 0, gross, the fields 1 to 3 are written, and for -1 all four. The
// balances are brought up to date at the end.
void Buchungsmaske::BetraegeBerechnen(int geändertesFeld)
{
    ++Neuberechnungen;
    // The leading colons on the next call pick the free function, which this member of the same
    // name would otherwise hide.
    Buchungsentwurf e = EntwurfLesen();
    ::BetraegeBerechnen(e, geändertesFeld);
    const bool vorher = EreignisseAktiv;
    EreignisseAktiv = false;
    // The field the user types in keeps its text; the others show the derived amounts.
    const Variant* werte[] = {&e.Brutto, &e.UStBetrag, &e.Netto, &e.Währungsbetrag};
    for (int i = 0; i < 4; ++i)
        if (i != geändertesFeld)
            TDBNumber1[size_t(i)]->SetValue(*werte[i]);
    EreignisseAktiv = vorher;
    KontenSaldenAnzeigen();
}

// Works from the controls and not from the stored record, so it also serves a booking being typed.
// T-accounts exist for the source and counter account; the VAT account appears in the amount
// panels alone.
void Buchungsmaske::BuchungsbetraegeAnzeigen()
{
    const Buchungsentwurf e = EntwurfLesen();
    const Buchungsbetragsanzeige a = BuchungsbetraegeBerechnen(e);
    for (size_t i = 0; i < 6; ++i)
        C1Buchungsbetrag[i]->SetCaption(BetragAlsText(a.Betrag[i]));
    for (size_t t = 0; t < 2; ++t) {
        for (size_t s = 0; s < 2; ++s)
            TKontoWerte[t].SetValue(1, int(s) + 1, Variant(BetragAlsText(a.TKontoBuchung[t][s])));
        TKonto[t]->SetCaption((t == 0 ? QStringLiteral("Ausg-Kto: ") : QStringLiteral("Geg-Kto: ")) + e.Konto[t]);
        TKonto[t]->ReBind();
    }
}

// Does nothing while SaldenAnzeigen is off, which Speichern and Ändern use to hold balances back
// during their intermediate steps. A caller that needs them all the same passes immer.
void Buchungsmaske::KontenSaldenAnzeigen(bool immer)
{
    if (!SaldenAnzeigen && !immer)
        return;
    const Buchungsentwurf e = EntwurfLesen();
    // Paar() is asked only while an existing booking is being changed; when viewing or entering a
    // new one, the calculation gets null instead.
    const Saldenlage lage{Bearbeitungsmodus, NeuerDatensatz, Bearbeitungsmodus && !NeuerDatensatz ? &Bearbeitung.Paar()[1] : nullptr};
    const auto salden = KontenSaldenBerechnen(e, lage);
    for (size_t i = 0; i < 3; ++i)
        C1Saldo[i]->SetCaption(e.Konto[i].isEmpty() ? SaldoText(Currency()) : SaldoText(salden[i].Nachher));
    for (size_t t = 0; t < 2; ++t) {
        const Currency werte[] = {salden[t].Vorher, Currency(), salden[t].Nachher};
        // The middle value is a filler, so that z serves as the row in both arrays. A positive
        // balance goes to debit and a negative one to credit without its sign: 250 shows under
        // "Soll", -80 as 80 under "Haben", and zero leaves both empty.
        for (int z : {0, 2}) {
            const Currency w = werte[z];
            TKontoWerte[t].SetValue(z, 1, Variant(w > Currency() ? BetragAlsText(Variant(w)) : QString()));
            TKontoWerte[t].SetValue(z, 2, Variant(w < Currency() ? BetragAlsText(Variant(w.abs())) : QString()));
        }
        TKonto[t]->ReBind();
    }
}

void Buchungsmaske::KostenstellenInfoAnzeigen()
{
    QString name, text;
    // During an edit the typed cost centre counts, otherwise that of the stored booking. One that
    // is not found empties both panels.
    if (const auto k = KostenstelleSuchen(Bearbeitungsmodus ? Kosten->currentText() : EntwurfLaden(AktuelleZeileLfdNr()).Kostenstelle)) {
        name = k->Text;
        text = k->Kostenstellentext;
    }
    C1KostenstellenInfoBezeichnung->SetCaption(name);
    C1KostenstellenInfoText->SetCaption(text);
}

// ----- lookups ------------------------------------------------------------------------------

// ----- commands -----------------------------------------------------------------------------

void Buchungsmaske::ActiveBar21_ToolClick(const QString& name)
{
    // Double clicks on the list come here as well as clicks on the bar. The tool's own state
    // decides, so a disabled or hidden tool has no effect by either way.
    QAction* werkzeug = Werkzeug(name);
    if (!werkzeug || !werkzeug->isEnabled() || !werkzeug->isVisible())
        return;
    GestaltungSichern();
    if (name == QStringLiteral("Schließen")) {
        // During an edit this tool means cancel. Otherwise the window closes, and inside an MDI
        // area the surrounding subwindow is closed, not only its content.
        if (Bearbeitungsmodus)
            Abbrechen();
        else if (auto* fenster = parentWidget(); fenster && fenster->inherits("QMdiSubWindow"))
            fenster->close();
        else
            close();
    } else if (name == QLatin1String("Neu")) {
        // The tool is disabled for the duration of the call, so another F9 while a message is open
        // cannot start a second save or entry.
        werkzeug->setEnabled(false);
        if (Bearbeitungsmodus)
            Speichern();
        else if (BenutzerrechtPrüfen(60))
            Neu();
        werkzeug->setEnabled(true);
    } else if (name == QStringLiteral("Ändern")) {
        Ändern();
    } else if (name == QLatin1String("Korrektur")) {
        Korrektur();
    } else if (name == QLatin1String("Belegdruck")) {
        if (DruckZiel())
            DruckZiel()(AktuelleZeileLfdNr(), this);
        else
            ProgrammteilFolgt(QStringLiteral("Belegdruck"));
        TDBGrid1->setFocus();
    } else if (name == QLatin1String("Historie")) {
        BuchungshistorieZeigen(AktuelleZeileLfdNr(), font(), this);
    } else if (name == QLatin1String("Suchen")) {
        DatensucheAusführen();
    } else if (name == QLatin1String("Optionen")) {
        if (BenutzerrechtPrüfen(63))
            OptionenBearbeiten();
    }
}

void Buchungsmaske::OptionenBearbeiten()
{
    // The save field is written before the dialog opens and read again after it, so an unsaved
    // choice is not lost when the value comes back from the settings.
    IniSchreiben(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("Speicherfeld"), Variant(Speicherfeldname));
    // The function returns a reference to a shared flag. It is cleared first, so that a true value
    // further down can only have been set since.
    MaskenlayoutGeändert() = false;
    // The dialog comes from the window register and runs modally over this window.
    const Fensterfabrik fabrik = Fensterfabrik_(QStringLiteral("BuchungsOptionen"));
    if (!fabrik) {
        ProgrammteilFolgt(QStringLiteral("Buchungsoptionen"));
        return;
    }
    // The pointer owns the window although it also has a parent; deleting it takes it out of the
    // parent's children. A window that is not a QDialog is discarded without being shown.
    std::unique_ptr<QWidget> fenster(fabrik(Fensteraufruf(QStringLiteral("BuchungsOptionen"), QVariant(false), QString(), this)));
    if (auto* dialog = qobject_cast<QDialog*>(fenster.get()))
        dialog->exec();
    fenster.reset();
    // What the dialog may have changed: the save field, the checks, carrying split lines, the circles.
    Speicherfeldname = IniLesen(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("Speicherfeld"), QString());
    Prüfangaben = PrüfkontextLesen();
    SplittbuchungSchleppen =
        IniTextAlsBoolean(IniLesen(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("SplittbuchungSchleppen"), QStringLiteral("0")))
            .value_or(false);
    SaldenAnzeigen = Optionen().KontenSaldoAnzeige;
    if (!Bearbeitungsmodus)
        BearbeitungsmodusSetzen(true, false);
    // A layout changed in the options becomes the user mask, stored at once, so that it is the
    // layout of the next start as well.
    if (MaskenlayoutGeändert()) {
        AktiveMaskenform = -1;
        MaskenlayoutSpeichern(true);
        MaskenlayoutAnwenden(true, true);
    }
    // The view mode set again emptied the balance panels: the shown booking fills them again.
    if (!Bearbeitungsmodus && Data1 && Data1->RecordCount() > 0) {
        Data1_Reposition();
        if (!SaldenAnzeigen)
            KontenSaldenAnzeigen(true);
    }
}

void Buchungsmaske::Neu(int registerkarte)
{
    // The current booking is remembered so that Abbrechen can go back to it.
    lfdNrVorher_ = AktuelleZeileLfdNr();
    SaldenAnzeigen = false;
    BelegNachSpeichernDrucken = false;
    Buchungsentwurf e;
    // If the entry cannot begin, the window returns fully to viewing. This matters when Speichern
    // calls Neu for the next entry.
    if (!Bearbeitung.NeuBeginnen(lfdNrVorher_, e, Splittzeilen)) {
        BearbeitungsmodusSetzen(true, false);
        WerkzeugzustandSetzen(false);
        SaldenAnzeigen = Optionen().KontenSaldoAnzeige;
        return;
    }
    EreignisseAktiv = false;
    EntwurfAnzeigen(e);
    SplittzeilenAnzeigen();
    // The page comes before the mode, because BearbeitungsmodusSetzen builds the lookup lists of
    // the page in front.
    TabOne1->setCurrentIndex(registerkarte);
    // During an entry the balances are shown whatever the option says. It is switched on only
    // after the draft has been displayed, and Speichern and Abbrechen go back to the option.
    SaldenAnzeigen = true;
    BearbeitungsmodusSetzen(false, true);
    EreignisseAktiv = true;
    BuchungszustandAnwenden();
    // The lookup lists exist and their filters are set by now, so the VAT account is put into its
    // field once more.
    if (!e.Konto[2].isEmpty())
        KontoAnzeigen(KontoUSt, e.Konto[2]);
    BetraegeBerechnen(-1);
    BuchungsbetraegeAnzeigen();
    if (TDBDate1[size_t(TabOne1->currentIndex() == 1)]->isVisible())
        TDBDate1[size_t(TabOne1->currentIndex() == 1)]->setFocus();
}

// Goes through several stages, each of which can stop the save and leave the edit open: leaving
// the active field, the date, the required cost centre, the split line and finally the checks in
// Bearbeitung.Speichern. Afterwards the window returns to viewing, the list is placed on the saved
// booking, and printing, template and next entry follow if wanted.
void Buchungsmaske::Speichern()
{
    // The field still being typed in counts as if it had been left (F9 and the tool take no
    // focus): its handlers of leaving run (a template number applies, a VAT account brings its
    // rate), and a value it refuses stops the save with its message.
    if (!EingabeAbschließen(this))
        return;
    // A typed date that is no date, or none of the range, is reported by the field, and nothing
    // is saved with the date the field held before.
    TDBDate* datum = TDBDate1[size_t(TabOne1->currentIndex() == 1)];
    if (!datum->Übernehmen()) {
        datum->setFocus();
        return;
    }
    // A VAT account typed just before the save brings its rate first: what is saved is shown.
    UStSatzNachziehen();
    Buchungsentwurf e = EntwurfLesen();
    if (!KostenstellenpflichtErfüllt(e, FreieBuchung->isChecked())) {
        Fokus(QStringLiteral("Kosten"));
        return;
    }
    if (!SplittZeileÜbernehmen())
        return;
    // Read again, because taking over the split line may have altered what the first reading
    // found.
    e = EntwurfLesen();
    // Noted now, since the return to view mode clears NeuerDatensatz before it is needed below.
    const bool neu = NeuerDatensatz;
    SaldenAnzeigen = false;
    const Prüfergebnis r = Bearbeitung.Speichern(e, Splittzeilen, Prüfangaben);
    SaldenAnzeigen = Optionen().KontenSaldoAnzeige;
    if (!r.Angenommen) {
        // The wish to print ends with the refused save; otherwise a later normal save would print.
        BelegNachSpeichernDrucken = false;
        Fokus(r.Fokus);
        return;
    }
    if (Optionen().SpeichernAbbruchmitTon)
        QApplication::beep();
    const int32_t gespeichert = e.LfdNr;
    BearbeitungsmodusSetzen(true, false);
    const bool gezeigt = BuchungslisteLaden(gespeichert);
    if (BelegNachSpeichernDrucken && DruckZiel())
        DruckZiel()(gespeichert, this);
    BelegNachSpeichernDrucken = false;
    if (neu && Optionen().VorlagenSpeicherung > 0)
        VorlageAutomatischSpeichern(e);
    if (neu && Optionen().NeuEingabeFortsetzen) {
        // The next entry starts on the same page. Neu takes the list's current row as the one to
        // return to, which is the booking just saved if the list contains it.
        Neu(e.Registerkarte);
        return;
    }
    // If loading the list has shown a booking, its balances have been worked out already.
    if (SaldenAnzeigen && !gezeigt)
        KontenSaldenAnzeigen();
    TDBGrid1->setFocus();
}

// Gives up the edit and reads the list again at the booking that was current before it. Showing
// that booking replaces the typed values in the mask with the stored ones.
void Buchungsmaske::Abbrechen()
{
    SaldenAnzeigen = Optionen().KontenSaldoAnzeige;
    Bearbeitung.Abbrechen(Splittzeilen);
    BearbeitungsmodusSetzen(true, false);
    BuchungslisteLaden(lfdNrVorher_);
    WerkzeugzustandSetzen(false);
    TDBGrid1->setFocus();
    if (Optionen().SpeichernAbbruchmitTon)
        QApplication::beep();
}

void Buchungsmaske::Ändern()
{
    if (!BenutzerrechtPrüfen(61))
        return;
    SaldenAnzeigen = false;
    lfdNrVorher_ = AktuelleZeileLfdNr();
    Buchungsentwurf e;
    // If the change cannot begin, the mask is still in view mode and only the balance setting and
    // the tools are brought back.
    if (!Bearbeitung.ÄndernBeginnen(lfdNrVorher_, e, Splittzeilen)) {
        SaldenAnzeigen = Optionen().KontenSaldoAnzeige;
        WerkzeugzustandSetzen(false);
        return;
    }
    EntwurfAnzeigen(e);
    SplittzeilenAnzeigen();
    TabOne1->setCurrentIndex(e.Registerkarte);
    BearbeitungsmodusSetzen(false, false);
    // Switched on after the mode change, so that the balances are worked out once by the next call
    // and not during the change as well.
    SaldenAnzeigen = true;
    KontenSaldenAnzeigen();
    BuchungszustandAnwenden();
    if (TDBDate1[size_t(e.Registerkarte)]->isVisible())
        TDBDate1[size_t(e.Registerkarte)]->setFocus();
}

// Takes one of three ways: bookings left over from broken-off entries are cleared away, a
// receipt-oriented client gets a reversing booking, and otherwise the booking is removed. The list
// is read again only if something was changed.
void Buchungsmaske::Korrektur()
{
    if (!BenutzerrechtPrüfen(62))
        return;
    const int32_t nr = AktuelleZeileLfdNr();
    // Relies on the line before it having placed Data1 on the grid's row.
    const Variant neu = Data1 ? Data1->Value(QStringLiteral("Neubuchung")) : Variant();
    if (!neu.isNullOrEmpty() && neu.toBool()) {
        if (AbgebrocheneNeubuchungenEntfernen()) {
            BuchungslisteLaden();
            WerkzeugzustandSetzen(false);
        }
        TDBGrid1->setFocus();
        return;
    }
    if (OffenerMandant().Belegorientiert) {
        const Buchungsentwurf e = EntwurfLaden(nr);
        // Whether the booking's date allows a change is checked before the dialog opens, so the
        // user does not fill it in for nothing.
        if (!BuchungAenderbarPruefen(e.Belegdatum.toDate(), QString()))
            return;
        Korrekturbuchung dialog(this);
        dialog.Daten(e.Belegdatum.toDate(), e.Belegnummer, font(), e.Identnummer);
        dialog.exec();
        if (!dialog.DatenAbbruch()) {
            const int32_t umkehr = GeneralumkehrAusführen(nr, dialog.TDBDate1->Value(), dialog.Text1[0]->text(),
                                                          dialog.Text1[1]->text(), dialog.Text1[2]->text());
            // A number above zero is that of the reversing booking, which becomes the current row.
            // Otherwise the list is left alone.
            if (umkehr > 0) {
                BuchungslisteLaden();
                AufLfdNrStellen(umkehr);
                Data1_Reposition();
            }
        }
    } else if (BuchungEntfernen(nr)) {
        const long zeile = TDBGrid1->Row();
        BuchungslisteLaden();
        if (Data1 && Data1->RecordCount() > 0) {
            // The cursor stays at the same place in the list. If the last of ten rows, row 9, was
            // removed, nine rows remain and it goes to row 8.
            TDBGrid1->SetRow(std::min<long>(zeile, Data1->RecordCount() - 1));
            Data1_Reposition();
        }
        WerkzeugzustandSetzen(false);
    }
    TDBGrid1->setFocus();
}

void Buchungsmaske::Beleghoch_ItemChange()
{
    if (!EreignisseAktiv)
        return;
    Mandantstatus& m = OffenerMandant();
    const int zeile = Beleghoch->currentIndex();
    // Row 0 means no counting. The circles follow from row 1 but are numbered from 0, so row 3
    // selects circle 2.
    if (zeile <= 0) {
        m.Beleghochzählen = false;
        return;
    }
    m.Beleghochzählen = true;
    m.Belegkreislauf = int16_t(zeile - 1);
    if (Bearbeitungsmodus) {
        const QString vorschlag = Belegnummernvorschlag(zeile - 1);
        for (TDBCombo* b : BelegNummer) {
            b->SetText(vorschlag);
            // The suggestion is set by the program, so the field is marked as changed by hand.
            // Both pages get the number, whichever is in front.
            b->DataChanged = true;
        }
    }
}

void Buchungsmaske::UStIdNrBemerkungErfassen()
{
    QWidget* vorher = focusWidget();
    EGFensterV17 dialog(this);
    dialog.Daten(TDBText1[2]->text(), BemerkungFeld->text(), font(), Bearbeitungsmodus);
    dialog.exec();
    QString ustIdNr, bemerkung;
    const bool abgebrochen = dialog.Rückwert(ustIdNr, bemerkung);
    // Rückwert is true for a cancelled dialog. While viewing, the dialog serves for reading and
    // its result is dropped.
    if (!abgebrochen && Bearbeitungsmodus) {
        TDBText1[2]->setText(ustIdNr);
        BemerkungFeld->setText(bemerkung);
    }
    if (vorher)
        vorher->setFocus();
}

void Buchungsmaske::BelegDokumentBearbeiten()
{
    if (!DokumentZiel()) {
        ProgrammteilFolgt(QStringLiteral("Beleg-Dokument"));
        return;
    }
    const Belegdokumentergebnis r = DokumentZiel()(TDBText1[7]->text(), Bearbeitungsmodus, NeuerDatensatz, this);
    if (!Bearbeitungsmodus)
        return;
    // With the fixed documents folder the booking keeps the file name alone, whatever path the
    // viewer hands back.
    TDBText1[7]->setText(BelegDateiName(r.Datei));
    if (r.Rückwerte.isEmpty() && r.Rückwertliste.empty())
        return;
    // Read after the file name has been set, so the draft that is shown again below already
    // contains it.
    Buchungsentwurf e = EntwurfLesen();
    // If the viewer states a side, it wins over the one chosen in the mask; otherwise the mask's
    // side holds.
    const bool ausgabe = r.SeiteGesetzt ? r.Ausgabe : e.EA;
    // A list of values takes precedence over the single values when the viewer returns both.
    const Belegübernahme ü = !r.Rückwertliste.empty() ? BelegRückwerteÜbernehmen(e, r.Rückwertliste, ausgabe, r.Absolut)
                                                       : BelegRückwerteÜbernehmen(e, r.Rückwerte, ausgabe, r.Absolut);
    if (ü.Übernommen) {
        // With the mode switched off for the display, handlers that test it stay quiet.
        // BetragsfelderFreigeben, for example, would otherwise derive amounts anew over those just
        // taken from the document.
        const bool vorher = Bearbeitungsmodus;
        Bearbeitungsmodus = false;
        EntwurfAnzeigen(e);
        Bearbeitungsmodus = vorher;
        BuchungsbetraegeAnzeigen();
        KontenSaldenAnzeigen();
    }
    // Some values can be taken while others are refused, so the message does not depend on whether
    // anything was accepted.
    if (const QString text = BelegRückwerteAblehnungstext(ü.Abgelehnt); !text.isEmpty())
        MsgBox(text, vbOKOnly | vbExclamation, QStringLiteral("Übernahme aus dem Beleg-Dokument"));
}

// Moves the focus to a control by its object name, as a refused save reports it. Unknown and
// disabled controls are passed over. The split grid's page is brought to the front first, since a
// control on a hidden page cannot take the focus.
void Buchungsmaske::Fokus(const QString& name)
{
    if (name.isEmpty())
        return;
    if (auto* w = findChild<QWidget*>(name); w && w->isEnabled()) {
        if (name == QLatin1String("TDBGrid2"))
            TabOne1->setCurrentIndex(1);
        w->setFocus();
    }
}

// ----- register -----------------------------------------------------------------------------

void ProgrammteilFolgt(const QString& programmteil)
{
    if (FolgtZiel())
        FolgtZiel()(programmteil);
    else
        MsgBox(QStringLiteral("Der Programmteil \u201E") + programmteil
                   + QStringLiteral("\u201C folgt in einer späteren Ausbaustufe und ist noch nicht verfügbar."),
               vbOKOnly | vbInformation);
}

// Sets the functions shared by the booking windows and registers the windows themselves. It has to
// run before such a window prints or shows a document, because until then those functions are
// empty. A repeated call replaces the former functions.
void BuchungsfensterInstallieren(const Fensteranbindung& anbindung)
{
    FolgtZiel() = anbindung.ProgrammteilFolgt;
    // The voucher print and the document viewers of the booking windows.
    DruckZiel() = [](int32_t lfdNr, QWidget* fenster) { BelegDrucken(lfdNr, {}, fenster ? fenster->windowTitle() : QString()); };
    DokumentZiel() = [](const QString& datei, bool editErlaubt, bool neu, QWidget* fenster) {
        const Belegdokumentantwort a = BelegDokumentZeigen(datei, editErlaubt, neu, fenster);
        Buchungsmaske::Belegdokumentergebnis r;
        r.Datei = a.Datei;
        r.Rückwerte = a.Maske;
        r.Rückwertliste = a.Werte;
        // A side that was not stated would look like income once it is reduced to false. The
        // separate flag lets BelegDokumentBearbeiten keep the mask's side in that case.
        r.SeiteGesetzt = a.Ausgabe.has_value();
        r.Ausgabe = a.Ausgabe.value_or(false);
        r.Absolut = a.Gutschrift;
        return r;
    };
    BelegfensterRegistrieren();
    // Search and replace in the bookings a window's data search found: Daten holds "Schrift" and
    // "Buchungen" (the window's recordset, which the dialog clones).
    FensterfabrikRegistrieren(QStringLiteral("SuchenErsetzen"), [](const Fensteraufruf& aufruf) -> QWidget* {
        const QVariantMap daten = aufruf.Daten.toMap();
        // Without a recordset there is nothing to search, and the factory returns null instead of
        // a window.
        const auto buchungen = daten.value(QStringLiteral("Buchungen")).value<dao::RecordsetPtr>();
        if (!buchungen)
            return nullptr;
        auto* d = new SuchenErsetzen(aufruf.Hauptfenster);
        d->SuchInit(daten.value(QStringLiteral("Schrift")).value<QFont>(), *buchungen);
        return d;
    });
    if (anbindung.Registrieren)
        anbindung.Registrieren(QStringLiteral("Buchungsmaske"), [](QWidget* hauptfenster, int32_t daten) -> QWidget* {
            // A window for one booking is opened only with right 0, whatever its list holds.
            if (daten > 0 && !BenutzerrechtPrüfen(0))
                return nullptr;
            auto* fenster = new Buchungsmaske(hauptfenster);
            // The number is passed on before the window is shown, because ErsteAktivierung reads
            // it to choose the period and the current booking.
            if (daten > 0)
                fenster->Daten(daten);
            return fenster;
        });
}
