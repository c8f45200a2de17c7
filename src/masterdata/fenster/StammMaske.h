#pragma once
// The master-data window: one MDI work window for each of the seven kinds of master data
// (accounts, booking templates, fixed assets, cost centres, VAT codes, the client record,
// low-value assets). The record list on the left, the current record's fields on the kind's tab
// pages on the right, the record navigator below them, the tool bar on top. The window browses
// (list and navigator live, fields locked) or is in input mode for one record (fields open, only
// "Speichern<F9>" and "Abbruch" on the tool bar).
//
// Controls (objectName = name): "ActiveBar21" (tool-bar host) with the band "mitb", "C1Elastic1"
// (the splitter of list and pages), "TDBGrid1", "ElasticOne1(0)" (page area), "TabOne1",
// "ElasticOne1(n)" for the twelve pages, "SSDBData1"; fields "TDBNumber1(n)", "TDBText1(n)",
// "TDBDate1(n)", "Check1(n)", "SSDBOptSet1(n)", "ABWert(n)", "Budget", "UStProzentsatz",
// "Anzeigejahr", the lookups "KontoAusgang", "KontoGegen", "KontoUSt", buttons "Command1(n)",
// detail grids "TDBGrid2(n)", drop-downs "TDBDropDown1", "TDBDropDown2", info panels
// "ElasticOne1(17)", "ElasticOne1(18)", "KostenstellenInfotext". The label of a field has the
// objectName "Label" + the field's name.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "base/ArrayObjekt.h"
#include "base/Satzwerte.h"
#include "base/Variant.h"
#include "masterdata/AfATabelle.h"
#include "masterdata/Detailzeilen.h"
#include "masterdata/Eingabezustand.h"
#include "masterdata/Stammarten.h"
#include "masterdata/Stammliste.h"
// The search criteria of the data search.
#include "ui/Suchangaben.h"
// A list opens the mask on the record of its current row.
#include "ui/Datensatzziel.h"

class C1Elastic;
class Datensteuerung;
class Optionsgruppe;
class QAction;
class QCheckBox;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QMainWindow;
class QPushButton;
class QSplitter;
class QToolBar;
class SSDBData;
class SSTab;
class TDBCombo;
class TDBDate;
class TDBDropDown;
class TDBGrid;
class TDBNumber;
class TDBText;
class clsGrid;
class clsMenuBar;
class clsTDBCombo;
class clsTDBDropDown;

class StammMaske : public QWidget, public Datensatzziel {
public:
    explicit StammMaske(QWidget* parent = nullptr);
    ~StammMaske() override;

    // The kind (set once, before the window is shown): sets the kind's values, loads nothing.
    void Daten(int16_t stammArt);
    // The load handler: turns the general window into the window of its kind, opens the list.
    // Runs once, at the first showing when not called before.
    void Laden();

    // ----- state ----------------------------------------------------------------------------
    int16_t StammArt = 0;
    const Stammart* Art = nullptr;
    Stammlistenzustand Liste;
    Suchangaben Suche;
    bool Eingabemodus = false;
    bool Neueingabe = false;
    bool NeuKopieren = false;
    bool SuchlistenInitialisiert = false;
    bool Aktiviert = false;
    int16_t SuchlisteAnzeige = 0;
    float SuchlisteBreite = 30;
    QString Speicherfeld;
    std::vector<bool> ToolZustände;
    QString Menüdatei_;
    int16_t WerteJahr = 0;
    int32_t HilfeKontext = 0;
    ArrayObjekt Jahreswerte;           // rows 0 … 13, columns 0 … 2 (filled for accounts)
    ArrayObjekt JahreswerteTabelle;    // the year grid's rows 1 … 14
    std::array<clsTDBCombo*, 3> Kontensuchlisten{};
    clsTDBDropDown* SplittKontenliste = nullptr;
    clsTDBDropDown* BudgetKontenliste = nullptr;

    // ----- the record in edit ------------------------------------------------------------------
    // The key the record had when "Neu" or "Ändern" began (a new record: the proposal), per kind.
    QString AktuelleKontoNr;
    int16_t AktuelleNr = 0;
    Variant AktuelleKostenstelle;
    int32_t AktuelleGWGNr = 0;
    Variant Zeilenschlüssel;           // the row's key when the change began
    Variant NeueLfdNr;                 // a new VAT code's running number
    Variant PositionVorNeueingabe;     // the key of the list's row before "Neu" (Null: empty list)
    Satzwerte AlteFeldwerte;           // the record when the change began (for the protocol)
    Satzwerte Kopie;                   // the record a new one copies (fields without a control too)
    bool SpeicherungErfolgt = false;
    bool AfATabelleGeändert = false;
    bool KontenfilterAufgehoben = false;
    // Recurring-booking months this window wrote for the new record in edit (removed on cancel).
    std::vector<std::pair<int16_t, int16_t>> NeueDauerbuchungen;
    // The depreciation plan of the new asset in edit was written by its buttons (removed on cancel).
    bool NeueAfATabelle = false;
    // The detail rows of the record in input, by grid (1 … 5); empty while browsing.
    std::array<Detailzeilen, 6> Detailentwürfe;   // template number, month   // "Freie Buchung" offers every account in the template's lookups

    // ----- routines -------------------------------------------------------------------------
    void StammListeLaden();
    void EingabemodusSetzen(bool Blättern, bool NeuerDatensatz);
    void WerkzeugeNachDatenbestand(bool AlleEin);
    void SuchlisteAnordnen();
    void AnzeigeAktualisieren();
    // The account's year page: read for the account and WerteJahr (false) or recomputed from the
    // typed opening balances and budget (true).
    void KontenJahreswerteAnzeigen(bool AusFeldern);
    void KontextmenüZeigen();
    // Every command arrives here: a disabled or hidden tool does nothing. While browsing
    // "Schließen" closes the window, in input mode it cancels the input.
    void ActiveBar21_ToolClick(const QString& name);
    // The tool of the band by name (nullptr when the kind has none).
    QAction* Werkzeug(const QString& name) const;
    // The text the record navigator shows.
    QString NavigatorText() const;
    // The forms of the program loaded now (for the client record's year fields); replaceable for
    // tests.
    static std::function<int()>& GeladeneFormen();

    // A handler installed here takes every command in place of the window's own ("Neu", "Ändern",
    // "Löschen", "Schließen", "Suchen"); tests record the commands through it.
    using Befehl = std::function<void(StammMaske&, const QString& name)>;
    static Befehl& Befehlshandler();
    // The choice among the bookings the low-value-asset search found: the bookmark of the chosen
    // row, empty for none. Shows the lookup list; replaceable for tests.
    using Buchungswahl = std::function<QByteArray(StammMaske&, const dao::RecordsetPtr&, const QString& abfrage,
                                                  const QString& bedingung, const std::vector<Variant>& werte)>;
    static Buchungswahl& GWGBuchungswahl();

    // ----- controls -------------------------------------------------------------------------
    QMainWindow* ActiveBar21 = nullptr;
    QToolBar* Band = nullptr;
    clsMenuBar* Menüleiste = nullptr;
    QSplitter* C1Elastic1 = nullptr;
    TDBGrid* TDBGrid1 = nullptr;
    clsGrid* GridNeuSort = nullptr;
    QWidget* ElasticOne1_0 = nullptr;
    SSTab* TabOne1 = nullptr;
    SSDBData* SSDBData1 = nullptr;
    Datensteuerung* Data1 = nullptr;
    std::array<QWidget*, 25> ElasticOne1{};      // pages and panels by index
    std::array<TDBNumber*, 37> TDBNumber1{};
    std::array<TDBText*, 34> TDBText1{};
    std::array<TDBDate*, 5> TDBDate1{};
    std::array<QCheckBox*, 13> Check1{};
    std::array<Optionsgruppe*, 7> SSDBOptSet1{};
    std::array<TDBNumber*, 2> ABWert{};
    TDBNumber* Budget = nullptr;
    TDBNumber* UStProzentsatz = nullptr;
    QLabel* Anzeigejahr = nullptr;
    QLabel* KostenstellenInfotext = nullptr;
    TDBCombo* KontoAusgang = nullptr;
    TDBCombo* KontoGegen = nullptr;
    TDBCombo* KontoUSt = nullptr;
    std::array<QPushButton*, 9> Command1{};
    std::array<TDBGrid*, 6> TDBGrid2{};
    TDBDropDown* TDBDropDown1 = nullptr;
    TDBDropDown* TDBDropDown2 = nullptr;

    // Placing the mask from a list: not while a record is in input; the key of the kind's list.
    bool EingabeLäuft() const override { return Eingabemodus; }
    bool AufSchlüsselSetzen(const Variant& schlüssel) override;

    // A control of the window by its name ("TDBNumber1(3)"); nullptr when there is none.
    QWidget* Steuerelement(const QString& name) const;

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void aufbauen();
    void seitenAufbauen();
    void artVorbereiten();
    void suchlistenEinrichten();
    void aktivieren();
    void entladen();
    void tabsEntfernen();
    void werkzeugeLesen(std::vector<Werkzeugstand>& band) const;
    void werkzeugeSchreiben(const std::vector<Werkzeugstand>& band);
    // Commands of the records (StammMaskeBefehle.cpp).
    void befehlNeu();
    bool befehlSpeichern(bool entladen);
    void befehlÄndern();
    void befehlAbbrechen();
    void befehlLöschen();
    bool entladenFragen();
    Variant aktuellerSchlüssel() const;
    void schlüsselMerken(const Variant& wert);
    Satzwerte satzLesen() const;
    Satzwerte aktuelleZeile() const;
    void feldSetzen(const QString& feld, const Variant& wert);
    void listeAufSchlüssel(const Variant& schlüssel, long ersatzzeile = -1);
    void erstesFeldAnsteuern();
    void kontenlistenNeuLaden();
    void befehlsabweisung();
    // Detail rows of the current record and the depreciation plan (StammMaskeDetails.cpp). While
    // browsing the grids show the stored rows; in input mode they edit the rows of the record
    // (`Detailentwürfe`), which are written with the record and dropped when the input is cancelled.
    // `nur`: only that grid (-1 all).
    void detailgridsLaden(int nur = -1);
    // The grid editing of the detail rows (StammMaskeDetailgrids.cpp).
    void detailgridsVerbinden();
    int detailgridVon(const QWidget* w) const;
    bool gitterInEingabe(int grid) const;
    void gitterseiteZeigen(TDBGrid* g);
    void gitterZeigen(TDBGrid* g);
    bool detailzeilenÜbernehmen();
    bool gitterzellenNehmen(bool nurVerlassene = false);
    bool detailzeilenGeändert() const;
    void detailzeilenSchreiben(dao::Database& db, const Variant& schlüssel);
    void detailsummen(int grid);
    void budgetsumme();
    void detailgridHilfetext(int grid);
    bool detailgridTaste(int grid, QKeyEvent* e);
    bool afaTabelleErzeugen(dao::Database& db, bool neu, Satzwerte& werte);
    void afaKnopf(bool neu);
    // The plan of the asset in input as its grid shows it (the row being typed included).
    std::vector<AfAZeile> afaPlanImFenster() const;
    // The plan's residuals follow its amounts from the acquisition value (the field's, unless
    // given), row `zeile` taking `wert` as its amount; the grid shows them at once.
    std::vector<AfAZeile> afaRestwerteFolgen(std::optional<Currency> anschaffungswert = std::nullopt, long zeile = -1,
                                             std::optional<Currency> wert = std::nullopt);
    // The plan kept as typed goes into the record: its residuals, and the asset's residual and
    // last depreciation year from it.
    void afaPlanÜbernehmen(Satzwerte& werte);
    // A refused plan is shown on the row of the year named.
    void afaJahrZeigen(int16_t jahr);
    // Field aids in input mode (StammMaskeFelder.cpp).
    void feldhilfenVerbinden();
    void vorlagenBeträgeRechnen(int16_t anlass);
    void rechenartFelderSchalten();
    void freieBuchungKontenfilter();
    bool platzhalterMenü(QWidget* feld);
    void kostenstelleninfoZeigen();
    void ustKontoGewählt(const QString& konto);
    void ustKontoGetippt(int taste);
    QWidget* eingabefeldVon(QWidget* w) const;
    void hervorheben(QWidget* w, bool an);
    bool feldtaste(QWidget* w, QKeyEvent* e);
    void dropDownsEinrichten();
    // The year page (StammMaskeJahreswerte.cpp).
    void jahreswerteVerbinden();
    void jahreswerteSpeichern(dao::Database& db, const QString& konto);
    void jahresknopf(int index);
    // The year grid's row being typed taken (during an input); false when a check refused it.
    bool jahresgitterNehmen();
    void dauerbuchungenErzeugen();
    void gwgImJournalSuchen();
    // "Kontoblatt", "Import", "Protokoll" (StammMaskeWeitere.cpp); false for another name.
    bool weitererBefehl(const QString& name);
    // "Drucken" (false) and "Listen" (true) (StammMaskeDruck.cpp).
    void drucken(bool liste);
    void nrTauschen(bool aufwärts);
    bool tasteGedrückt(QObject* o, QKeyEvent* e);
    void statushilfe(QWidget* w);
    // The list of cost centres for a cost-centre number field (false for another control).
    bool kostenstellenliste(QWidget* w);
    bool tasteLosgelassen(QObject* o, QKeyEvent* e);
    void f5Liste();
    void datensuche();
    void gridNeuSortieren();
    bool fokusImGrid() const;
    void tabReihenfolge(QWidget* seite);
    void lookupPlatzieren(TDBCombo* liste, int seite, int zeile, int spalte, const QString& beschriftung,
                          const QString& tooltip);

    bool geladen_ = false;
    bool aktivierungAngefordert_ = false;
    bool entladen_ = false;
    bool hatZeilen_ = false;
    bool betragsrechnungLäuft_ = false;
    bool jahreswerteGeändert_ = false;
    // What each grid showed when it was last filled: the record's key (the account's with its
    // year for the year grid) and whether its input had begun; another one puts it on its first cell.
    std::array<std::optional<std::pair<QString, bool>>, 6> detailanzeige_{};
    bool bereichsmeldungOffen_ = false;
    std::array<QGridLayout*, 25> raster_{};
};

// The entries of the placeholder menu of a template's booking text (F7): 21 explanations, an empty
// entry and "Abbruch;Ende".
QStringList PlatzhalterMenü();

// Registers the window under "StammMaske" with the window register.
void StammMaskeRegistrieren();
