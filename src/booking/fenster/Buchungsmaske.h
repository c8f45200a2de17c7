#pragma once
// The booking entry window: the journal of a period as a list, the current booking in the fields
// of the normal tab (or its split lines on the second tab), what the booking does to its accounts,
// and the tools to enter, save, cancel, change and correct a booking. The window reads its controls
// into a Buchungsentwurf and hands it to the engine (booking/Buchungsbearbeitung.h), which checks,
// writes and posts it.
//
// Controls (objectName = name): the tool bar "ActiveBar21" with the band "mitb" (tools "Neu",
// "Ändern", "Korrektur", "Historie", "Suchen", "Optionen", "Belegdruck", "Schließen"), the main
// panel "ElasticOne1" with the list "TDBGrid1", the navigator "SSDBData1", the panels
// "ElasticOne2(0|1|4)" with "Zeitraum", "Beleghoch", "Währung", "StapelNr" and "LfdNr", and the
// tab control "TabOne1" with the pages "ElasticOne2(2)" and "ElasticOne2(3)", the fields
// "TDBDate1(0|1)", "BelegNummer(0|1)", "TDBText1(0)" … "TDBText1(7)", "Kosten", "SSDBOptSet1(0)"
// (buttons "SSDBOptSet1(0).Option(0|1)"), "SSDBOptSet1(1)" (buttons "SSDBOptSet1(1).Option(0…3)"),
// "VorlageNr", "VorlageText", "KontoAusgang", "KontoGegen", "KontoUSt", "FreieBuchung",
// "UStProzentSatz", "TDBNumber1(0)" … "TDBNumber1(3)", the displays "C1Saldo(0…2)",
// "C1Buchungsbetrag(0…5)", "TKonto(0|1)", "C1KostenstellenInfoBezeichnung",
// "C1KostenstellenInfoText", the split page's "TDBGrid2", "C1SumSplitt(0…2)", "Command1(0…2)",
// and the hidden fields "Buchungsart", "Kurs", "KursEinheit", "KursStellen".
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QWidget>

#include "base/ArrayObjekt.h"
#include "base/Currency.h"
#include "booking/Buchungsbearbeitung.h"
#include "booking/Buchungsentwurf.h"
#include "booking/Pruefung.h"
#include "booking/Tastenbefehle.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBCombo.h"
#include "platform/dao/Dao.h"
#include "ui/Suchangaben.h"

class C1Elastic;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolBar;
class SSDBData;
class TDBCombo;
class TDBDate;
class TDBDropDown;
class TDBGrid;
class clsTDBCombo;
class clsTDBDropDown;
class TDBNumber;
class TDBText;
class TDBMemo;
class clsGrid;
class clsMenuBar;
class Buchungsmaske;

// What the split lines and the mask layout add to the window once they are installed; until then
// the window keeps its designed layout and the split page its plain table.
struct Buchungsmaskenhaken {
    std::function<void(Buchungsmaske&, bool mitPositionen, bool mitNeuaufbau)> MaskenlayoutAnwenden;
    std::function<void(Buchungsmaske&)> MaskenPopupMenue;
};

class Buchungsmaske : public QWidget {
public:
    explicit Buchungsmaske(QWidget* parent = nullptr);
    ~Buchungsmaske() override;
    // The designed size: a frame opens the mask at it (or as large as its area allows).
    QSize sizeHint() const override { return {1180, 760}; }

    // The tool text of the band "mitb" and the layout file of the tool bar.
    static QString Werkzeugtext();
    static const QString Menüdatei;

    // The LfdNr of the booking the window opens on (set before it is shown); 0 for none.
    void Daten(int32_t suchLfdNr) { DatenLfdNr = suchLfdNr; }

    // Prints the voucher of a booking; without an installed printer the "later" notice shows.
    using Belegdruck = std::function<void(int32_t lfdNr, QWidget* fenster)>;
    static Belegdruck BelegdruckSetzen(Belegdruck druck);
    // Shows a booking's document: the stored reference, whether it may be changed, whether the
    // booking is new; gives the reference to store, the proposed values ("Name:Wert|…"), the side
    // (true Ausgabe) and whether the amounts are absolute. Without one the "later" notice shows.
    struct Belegdokumentergebnis {
        QString Datei;
        QString Rückwerte;
        // The same values typed for their fields; taken in place of the text when set.
        Belegwerte Rückwertliste;
        bool Ausgabe = false;
        bool Absolut = false;
        bool SeiteGesetzt = false;
    };
    using Belegdokumentanzeige =
        std::function<Belegdokumentergebnis(const QString& datei, bool editErlaubt, bool neu, QWidget* fenster)>;
    static Belegdokumentanzeige BelegdokumentanzeigeSetzen(Belegdokumentanzeige anzeige);
    // The voucher print and the document display installed now (empty when none), for the other
    // booking windows that offer the same.
    static const Belegdruck& InstallierterBelegdruck();
    static const Belegdokumentanzeige& InstallierteBelegdokumentanzeige();

    // Installs the hooks of the split lines and the mask layout; returns the ones installed before.
    static Buchungsmaskenhaken HakenSetzen(Buchungsmaskenhaken haken);
    static constexpr int HilfeKontext = 110;

    // ----- commands and procedures -----------------------------------------------------------
    void MaskenlayoutAnwenden(bool mitPositionen, bool mitNeuaufbau);
    void MaskenPopupMenue();
    // ----- the layout on the window and the panels' fits (BuchungsmaskeLayout.cpp) -----
    // Hidden flags, colours, labels and input order of the mask layout onto the controls.
    // With `mitPositionen` the elements and the tab control move to their stored places.
    void MaskenlayoutAuftragen(bool mitPositionen, bool mitNeuaufbau);
    // The places of standard mask 1 as the designed places of the elements and the tab control.
    void GrundlayoutSetzen();
    // The input order of the mask layout onto the controls (the currency amount, when shown,
    // after the net amount).
    void EingabereihenfolgeSetzen();
    // A layout that hides the currency amount shows it, with its label and in its place in the
    // input order, while a foreign currency is chosen; the stored layout stays as it is.
    void WährungsbetragsfeldZeigen();
    // The panel an element sits on (the main panel or the normal page); none for another control.
    C1Elastic* ElementPanel(QWidget* element) const;
    // A resized element panel ("ElasticOne2(n)") fits the lists and grids inside it to its size.
    void ElementpanelAnpassen(QObject* panel);
    // The booking list after a resize of the window: the navigator pages by the rows the list
    // shows, and once the window is active the current row is brought back into view.
    void BuchungslisteAnpassen();
    // ----- mask menu and design mode (BuchungsmaskeGestaltung.cpp) -----
    void MaskenmenüAusführen();
    void MaskengestaltungEinschalten();
    // Design mode off: with `speichern` the frames' places become the user mask, which is then
    // active; without, the frames go and nothing is stored.
    void MaskengestaltungAusschalten(bool speichern);
    void KarteiseitePositionierenUmschalten();
    // -1 the user mask (standard mask 1 with a message when none is stored), 0 to 5 a standard mask.
    void MaskenformWählen(int16_t form);
    // Stores the user mask: with `tabelleAktuell` false first from the design frames; ends design mode.
    void MaskenlayoutSpeichern(bool tabelleAktuell);
    // A tool command, the switch into input or the closing while design mode is on: the open
    // design is stored (the tab positioning ended first); the active mask number stays.
    void GestaltungSichern();
    bool KarteiseitePositionieren = false;
    bool GestaltungshinweisGezeigt = false;
    std::vector<class Maskenrahmen*> MaskenPosElement;   // the design frames 1… (index 0 unused)
    std::array<int16_t, 42> PosElementNummern{};
    std::vector<QWidget*> GestaltungVerborgen;           // elements hidden under their frames
    // ----- split lines (BuchungsmaskeSplitt.cpp) -----
    void SplittWährungsspaltenPrüfen();
    void SplittWährungsspaltenAnzeigen();
    // The split grid's columns at their shares of the grid's width (SplittSpaltenbreiten).
    void SplittSpaltenbreitenBerechnen();
    // After a resize: the shares applied to the widths alone; nothing without a filled table.
    void SplittSpaltenbreitenAnpassen();
    void SplittSuchlistenEinrichten();
    // Shows the lines of another booking (a new one, one changed, one browsed to) and their sums,
    // the cursor on the first line.
    void SplittzeilenAnzeigen();
    // Sums and difference of the lines, the line in edit by its new cells.
    void SplittSummenAnzeigen();
    // Writes the grid's pending line into the lines; false when it was refused.
    bool SplittZeileÜbernehmen();
    void TDBGrid2_BeforeColUpdate(int spalte, Variant& wert, bool& cancel);
    void TDBGrid2_AfterColUpdate(int spalte);
    void TDBGrid2_KeyDown(int& taste, int umschalt);
    void TDBGrid2_RowColChange();
    void Command1_Click(int index);
    // The automatic lines of the current line's account; true when the account has automation.
    bool SplittAutomatikBerechnen();
    void SplittvorlageÜbernehmen();
    void SplittzeileSchleppen();
    // F6 in the split grid: the cell of the row shown above taken as if typed.
    void SplittzelleVonObenÜbernehmen();
    // Asks the amount to distribute (mode 0 template, 1 Haben, 2 Soll); 0 when cancelled.
    Currency SplittBetragFragen(int16_t modus, bool& soll);
    // The key rule's view of the focused control, and running one of its commands.
    Tastenlage TastenlageVon(QWidget* fokus) const;
    void TastenbefehlAusführen(Tastenbefehl befehl);
    // F5 over the bookings of the list, and over the templates (a chosen one is applied).
    void BuchungssucheÖffnen();
    void VorlagenSuchlisteÖffnen();
    // "Suchen": the data search over the list, then, when chosen, search and replace in the
    // bookings it found.
    void DatensucheAusführen();
    // Field events.
    void KontoGegen_ItemChange();
    void KontoUSt_ItemChange();
    void KontoUSt_Leeren();
    void KontenfelderFreigeben();
    void Buchungsseite_Click();
    void DatumGeändert(int index);
    void Datum_LostFocus(int index);
    void Betrag_Change(int index);
    // The VAT rate of the booking in edit is the VAT account's: shown in UStProzentSatz, which
    // takes no input, and read from here into the draft. UStSatzVomKonto takes the rate of the
    // VAT account the mask holds now (typed or chosen; 0 without one); UStSatzZeigen sets a rate
    // that belongs to an account (a stored booking keeps its own).
    void UStSatzVomKonto();
    void UStSatzZeigen(const Variant& satz, const QString& konto);
    // The VAT account the mask holds: the chosen one, or a typed number the client keeps.
    QString UStKontoDerMaske() const;
    // When the VAT account changed without its rate following (typed and not chosen), the rate is
    // taken and the amounts computed again; true when it was.
    bool UStSatzNachziehen();
    // F6: an earlier content of the focused field taken as if typed (see the definition).
    void FeldinhaltÜbernehmen(QWidget* feld);
    void VorlageWählen(const QString& nr);
    void VorlageNr_ItemChange();
    void VorlageNr_LostFocus();
    void VorlageText_ItemChange();
    void VorlageText_LostFocus();
    void Währung_ItemChange();
    void KursStellen_Change();
    void Registerkarte_Switch(int neu);
    // Date, receipt number and ident typed on page `von` onto page `nach`.
    void KopfÜbertragen(int von, int nach);
    // Takes the split option set (0 computation, 1 insertion) out of the Tab order.
    void SplittOptionenAusTabfolge(int satz);
    void ActiveBar21_ToolClick(const QString& name);
    // The booking options over this window; afterwards the window takes over what they changed.
    void OptionenBearbeiten();
    // Reads the booking list again; with `aufLfdNr` it then stands on that booking when the list
    // holds it. The booking shown is read once, after the list stands where it ends. True when a
    // booking of the list is shown (with its balances, when they are shown).
    bool BuchungslisteLaden(int32_t aufLfdNr = 0);
    // The list's condition (period, data search, filter bar; without WHERE) and its values in order.
    QString Listenbedingung(std::vector<Variant>& werte) const;
    void BearbeitungsmodusSetzen(bool ansicht, bool neu);
    // Without `mitSalden` the balances are left to the booking shown next. With no booking in the
    // list the mask shows none (KeineBuchungAnzeigen).
    void WerkzeugzustandSetzen(bool alleFreigeben, bool mitSalden = true);
    // The mask with no booking: empty fields, amounts, balances and T accounts, the main currency;
    // no value of a booking shown, cancelled or deleted before stays on the screen.
    void KeineBuchungAnzeigen();
    void BuchungszustandAnwenden();
    void BuchungsseitenBeschriften(bool mitDatensatzabgleich);
    void Data1_Reposition();
    void BetraegeBerechnen(int geändertesFeld);
    void BetragsfelderFreigeben();
    void BuchungsbetraegeAnzeigen();
    // The balances of the three accounts; only while SaldenAnzeigen is set, unless `immer`.
    void KontenSaldenAnzeigen(bool immer = false);
    void KostenstellenInfoAnzeigen();
    void UStIdNrBemerkungErfassen();
    void BelegDokumentBearbeiten();
    void Beleghoch_ItemChange();
    // The circle list behind "Beleghoch" (rows: off, then circle k at k + 1; columns: text, last
    // number, the hidden value, the action) and the proposals behind both "BelegNummer" (row k:
    // the proposal of circle k, k), refreshed at each mode switch.
    void BelegkreislistenAufbauen();
    void BelegkreislistenAuffrischen(bool ansicht);

    // The controls into a draft, and a draft into the controls.
    Buchungsentwurf EntwurfLesen() const;
    void EntwurfAnzeigen(const Buchungsentwurf& e);
    // The LfdNr of the list's current row; 0 without one.
    int32_t AktuelleZeileLfdNr() const;

    // ----- state ----------------------------------------------------------------------------
    bool EreignisseAktiv = false;
    bool Bearbeitungsmodus = false;
    bool NeuerDatensatz = false;
    bool SaldenAnzeigen = true;
    bool BelegNachSpeichernDrucken = false;
    int16_t KontenlistenFilter = 0;
    int32_t DatenLfdNr = 0;
    bool BetragsänderungLäuft = false;
    bool VorlageEinsetzen = false;
    bool SplittSuchlistenEingerichtet = false;
    bool MaskengestaltungAktiv = false;
    QString VorlageNrBeimEintritt;
    Variant FeldwertBeimEintritt;
    QString FremdwährungsFormat;
    int16_t AktiveMaskenform = 0;
    int16_t SplittWährungsstatus = -1;
    std::vector<Variant> Filterwerte;   // the values of the "?" in Filtertext
    int Neuberechnungen = 0;            // amount recomputations so far
    clsGrid* GridNeuSort = nullptr;
    int16_t MaskenZeitraum = 0;
    QString Sortierfeld = QStringLiteral("LfdNr");
    QString Sortierrichtung = QStringLiteral("ASC");
    QString Filtertext;
    Suchangaben Suchkriterien;  // the current data search: its condition and the condition's values
    QString Zeitraumbedingung;
    QString Speicherfeldname = QStringLiteral("Brutto");
    Prüfkontext Prüfangaben;
    Buchungsbearbeitung Bearbeitung;
    Splittentwurf Splittzeilen;
    ArrayObjekt Belegkreislaufliste;
    ArrayObjekt Belegnummernliste;
    std::array<ArrayObjekt, 2> TKontoWerte;
    dao::RecordsetPtr Data1;

    // ----- controls -------------------------------------------------------------------------
    QToolBar* ActiveBar21 = nullptr;
    clsMenuBar* Werkzeugleiste = nullptr;
    TDBGrid* TDBGrid1 = nullptr;
    SSDBData* SSDBData1 = nullptr;
    TDBNumber* LfdNr = nullptr;
    QComboBox* Zeitraum = nullptr;
    TDBCombo* Beleghoch = nullptr;
    TDBNumber* StapelNr = nullptr;
    QComboBox* Währung = nullptr;
    QTabWidget* TabOne1 = nullptr;
    C1Elastic* ElasticOne1 = nullptr;     // the main panel
    C1Elastic* ElasticOne2_2 = nullptr;   // the page of a normal booking ("ElasticOne2(2)")
    std::array<TDBDate*, 2> TDBDate1{};
    std::array<TDBCombo*, 2> BelegNummer{};
    // The text fields by index; index 3 stays empty: the remark is the multi-line BemerkungFeld,
    // named "TDBText1(3)" like the others.
    std::array<TDBText*, 8> TDBText1{};
    TDBMemo* BemerkungFeld = nullptr;
    TDBCombo* Kosten = nullptr;
    std::array<Optionsgruppe*, 2> SSDBOptSet1{};   // side (codes "0"/"-1"), computation kind ("B"…"S")
    std::array<QRadioButton*, 2> Seitenoption{};
    std::array<QRadioButton*, 4> Rechenartoption{};
    TDBCombo* VorlageNr = nullptr;
    TDBCombo* VorlageText = nullptr;
    TDBCombo* KontoAusgang = nullptr;
    TDBCombo* KontoGegen = nullptr;
    TDBCombo* KontoUSt = nullptr;
    QCheckBox* FreieBuchung = nullptr;
    TDBNumber* UStProzentSatz = nullptr;
    std::array<TDBNumber*, 4> TDBNumber1{};
    std::array<C1Elastic*, 3> C1Saldo{};
    std::array<C1Elastic*, 6> C1Buchungsbetrag{};
    std::array<TDBGrid*, 2> TKonto{};
    C1Elastic* C1KostenstellenInfoBezeichnung = nullptr;
    C1Elastic* C1KostenstellenInfoText = nullptr;
    TDBGrid* TDBGrid2 = nullptr;
    // The lookups of the normal tab, bound at the first edit: accounts 0 outgoing, 1 contra, 2 VAT;
    // templates 0 by number, 1 by text; the cost centre.
    std::array<clsTDBCombo*, 3> Kontensuchlisten{};
    std::array<clsTDBCombo*, 2> Vorlagensuchlisten{};
    clsTDBCombo* Kostenstellensuchliste = nullptr;
    TDBDropDown* TDBDropDown0 = nullptr;   // accounts
    TDBDropDown* TDBDropDown1 = nullptr;   // templates by number
    TDBDropDown* TDBDropDown2 = nullptr;   // templates by text
    std::array<clsTDBDropDown*, 3> SplittSuchlisten{};
    TDBDropDown* AktuelleSplittSuchliste = nullptr;
    bool SplittZeilenGeändert = false;
    bool SplittbuchungSchleppen = false;
    std::array<float, 8> SplittSpaltenbreiten{10, 9, 9, 39, 13, 13, 0, 0};
    std::array<C1Elastic*, 3> C1SumSplitt{};
    std::array<QPushButton*, 3> Command1{};
    std::array<QRadioButton*, 2> SplittRechenart{};   // "Brutto", "Netto"
    std::array<QRadioButton*, 2> SplittAutoZeilen{};  // "Überschreiben", "Einfügen"
    QLineEdit* Buchungsart = nullptr;
    QLineEdit* Kurs = nullptr;
    QLineEdit* KursEinheit = nullptr;
    QLineEdit* KursStellen = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool TasteGedrückt(QWidget* w, QKeyEvent* k);
    // The status text of a control that gets the focus.
    void FokusStatustext(QObject* o);
    // The mask menu asked for by a key: at the control that has the focus (without one at `sonst`).
    void MaskenmenüPerTaste(const QPoint& sonst);
    bool TasteLosgelassen(QWidget* w, QKeyEvent* k);
    void EinstellungenSchreiben();
    void EreignisseVerbinden();
    void Aufbauen();
    void ErsteAktivierung();
    void SchriftenEinrichten();
    // A new booking begins on the given page: the normal page, whatever booking the list showed;
    // the split page only when it follows directly on a saved split booking.
    void Neu(int registerkarte = 0);
    void Speichern();
    void Abbrechen();
    void Ändern();
    void Korrektur();
    void SuchlistenEinrichten();
    // The account lookups' filters by "Freie Buchung" (in edit mode, once the lookups are bound).
    void KontenfilterAnwenden();
    void KontoAnzeigen(TDBCombo* combo, const QString& konto);
    void SplittgridAufbauen(QWidget* seite);
    void SplittgridFreigeben(bool eingabe);
    void SplittzeilenNeuBinden(int aktuelleZeile);
    void Fokus(const QString& name);
    void AufLfdNrStellen(int32_t lfdNr);
    QAction* Werkzeug(const QString& name) const;

    std::vector<bool> werkzeugSichtbarkeit_;
    bool suchlistenEingerichtet_ = false;
    bool aktiviert_ = false;
    bool aktivierungAngefordert_ = false;
    int32_t lfdNrVorher_ = 0;
    bool listeLädt_ = false;   // the list is being read: its row moves show no booking yet
    Variant ustSatz_ = Variant::null();   // the rate shown in UStProzentSatz
    QString ustSatzKonto_;                // the VAT account the rate belongs to
    // The last key pressed and the modifiers held with it: a key that acts when it is let go acts
    // with them, also when a modifier was let go before it (a quick Ctrl+F9).
    int tasteUnten_ = 0;
    int umschaltUnten_ = 0;
    // Where the mask menu opens when a key asks for it (at the focused control); null: at the mouse.
    QPoint menüOrt_;
    // Watches the grids' cell editors for the menu key.
    QObject* zellenmenü_ = nullptr;
};

// What the window takes from the program's window register: the registration of a factory under a
// form name, and the notice that a part of the program is still to come. The program hands both in
// (src/app), so that this library needs nothing of the main window.
struct Fensteranbindung {
    using Fabrik = std::function<QWidget*(QWidget* hauptfenster, int32_t daten)>;
    std::function<void(const QString& form, Fabrik fabrik)> Registrieren;
    std::function<void(const QString& programmteil)> ProgrammteilFolgt;
};

// Registers the booking entry window under "Buchungsmaske" (Daten > 0: the LfdNr to open on);
// the main menu's "BuchenBearbeiten" and the booking check open it through the register.
void BuchungsfensterInstallieren(const Fensteranbindung& anbindung);

// Shows that a part of the program is still to come, through the installed notice.
void ProgrammteilFolgt(const QString& programmteil);
