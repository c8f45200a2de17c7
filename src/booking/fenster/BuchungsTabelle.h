#pragma once
// The booking table: the bookings of one financial account for a period as a table, with the
// balance before the period and a running balance after every row; new bookings and changes are
// typed into the grid row by row and saved, checked and posted by the engine
// (booking/Tabellenzeile.h). The window reads its rows from the engine's table
// (booking/Buchungstabelle.h) and shows them through the grid's array mode.
//
// Controls (objectName = name): "ActiveBar21" (tools "Neu", "Ändern", "Korrektur", "Historie",
// "Suchen", "Optionen", "Belegdruck", "Kontoblatt", "Schließen"), panels "ElasticOne1(0…3)",
// "Finanzkonto", "Zeitraum", "Vorbestand", "Beleghoch", "StapelNr", "Info", "InfoBuchung",
// "TDBGrid1", "TDBDate1", "TDBNumber1(0|1)", "Buchungsbestand", "SSDBData1", "Check1(0|1)",
// "IdentNrAnzeige", "VorlagenAnzeige", "TabellenFormAnzeige"; in entry mode the lookup lists
// "Konto(1)", "Konto(2)", "Vorlage(0)", "Vorlage(1)".
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QWidget>

#include "base/ArrayObjekt.h"
#include "booking/Buchungstabelle.h"
#include "booking/Tabellenzeile.h"
#include "ui/Suchangaben.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QToolBar;
class SSDBData;
class TDBDate;
class TDBGrid;
class TDBNumber;
class TDBDropDown;
class clsMenuBar;
class clsTDBDropDown;

class BuchungsTabelle : public QWidget {
public:
    explicit BuchungsTabelle(QWidget* parent = nullptr);
    ~BuchungsTabelle() override;

    static QString Werkzeugtext();
    static const QString Menüdatei;
    static constexpr int HilfeKontext = 115;

    // ----- procedures --------------------------------------------------------------------------
    void BuchungenLaden();
    void SpaltenEinrichten();
    void EingabemodusSetzen(bool anzeigemodus, bool neuerfassung);
    void SymbolleisteAktualisieren();
    void ToolClick(const QString& name);
    void BuchungsInfoAnzeigen();
    // The grid column of a query field or a display caption; -1 when missing.
    int Spalte(const QString& name) const;
    // After the grid took over a typed cell of the row in edit.
    void ZelleÜbernommen(int spalte);
    void Vorzeichentaste(bool plus);
    void Finanzkonto_Change();
    void Zeitraum_Change();
    void Beleghoch_ItemChange();
    // The current row's booking number; 0 for none.
    int32_t AktuelleLfdNr() const;
    // Makes row `zeile` (1 …) the grid's current row.
    void ZeileWählen(int zeile);

    // ----- print (BuchungsTabelleDruck.cpp) ------------------------------------------------------
    // "Kontoblatt": the account sheet of the account shown, for the period shown, through the
    // print dialog of "Kontenblatt"; another account chosen there prints nothing.
    void KontoblattDrucken();
    // The table's selection (period, account, search) as the text condition the print takes.
    QString Druckbedingung() const;

    // ----- keys, context menu, lookup lists (BuchungsTabelleTasten.cpp) -------------------------
    void KontextmenüAnzeigen();
    void BelegDokumentÖffnen();
    void UStIdNrBemerkungBearbeiten();
    // Fills and sizes the four lookup lists; on the first switch into entry mode.
    void SuchlistenInitialisieren();
    // The lookup list of the current column in entry mode; nullptr for none.
    TDBDropDown* AktuelleSuchliste() const;
    // Puts a value into a cell of the row in edit and runs the cell's take-over rule.
    void ZelleSetzen(int spalte, const Variant& wert);
    // The row the per-booking dialogs work on: the row in edit, else the current row; 0 for none.
    int AktuelleZeile() const;

    // ----- state -------------------------------------------------------------------------------
    bool Aktiviert = false;
    bool Eingabemodus = false;
    bool Neuerfassung = false;
    bool StandardTabellenform = true;
    bool ZeileGeändert = false;
    bool BestandNeuBerechnen = false;
    QString Finanzkontonummer;
    int16_t Zeitraumcode = 0;
    Tabelleninhalt Inhalt;
    Tabellenzeilenbearbeitung Bearbeitung;
    int Bearbeitungszeile = 0;        // the row in edit (1 …), 0 outside the entry mode
    int VorigeZeile = 0;
    std::vector<Variant> Zeilenkopie; // the row in edit as it stood before the edit
    Suchangaben Suche;
    ArrayObjekt Kreislaufliste;
    bool EingabelistenGeladen = false;
    bool BelegdruckNachSpeichern = false;
    QString Suchbuchstaben;           // the letters the search while viewing has found so far
    QByteArray LetzteSuchmarke;       // the bookmark of the last F3/F5 lookup, empty when none was chosen
    // The lookup lists: "Konto(1)" GegKto, "Konto(2)" UStKto, "Vorlage(0)" Nr, "Vorlage(1)" Buchungstext.
    std::array<TDBDropDown*, 4> Suchlisten{};

    // ----- controls ----------------------------------------------------------------------------
    QToolBar* ActiveBar21 = nullptr;
    clsMenuBar* Menüleiste = nullptr;
    std::array<QWidget*, 4> ElasticOne1{};
    QComboBox* Finanzkonto = nullptr;
    QComboBox* Zeitraum = nullptr;
    TDBNumber* Vorbestand = nullptr;
    QComboBox* Beleghoch = nullptr;
    TDBNumber* StapelNr = nullptr;
    QLabel* Info = nullptr;
    QLabel* InfoBuchung = nullptr;
    TDBGrid* TDBGrid1 = nullptr;
    TDBDate* TDBDate1 = nullptr;
    std::array<TDBNumber*, 2> TDBNumber1{};
    TDBNumber* Buchungsbestand = nullptr;
    SSDBData* SSDBData1 = nullptr;
    std::array<QCheckBox*, 2> Check1{};
    QCheckBox* IdentNrAnzeige = nullptr;
    QCheckBox* VorlagenAnzeige = nullptr;
    QCheckBox* TabellenFormAnzeige = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Aufbauen();
    void Laden();
    void KontenlisteFüllen();
    void KreislauflisteFüllen();
    void SpaltenbreitenSetzen();
    void OptionenBearbeiten();
    void EditorenEinstellen();
    void Neu();
    void NeuBeginnen();
    bool Speichern();
    void Abbrechen();
    void Ändern();
    void Korrektur();
    void Optionenänderung(bool neuLaden);
    bool tasteVerarbeiten(QKeyEvent* k);
    void NächsteSpalte();
    void TastenEinrichten();
    void GitterTasteUnten(int& taste, int umschalt);
    bool TasteOben(QKeyEvent* k);
    void FeldAusVorzeile();
    void Listensuche(bool f3);
    void Journalsuche();
    // The template a value typed or chosen under "Nr" or "Buchungstext" inserts; none when it
    // inserts none.
    std::optional<Buchungsvorlage> EinzusetzendeVorlage(const QString& titel, const Variant& wert) const;
    int Suchlistenindex(int spalte) const;
    // Whether Enter in "Einnahme" saves the row: the cell (or its editor) holds an amount other
    // than 0, or a text its column must first refuse.
    bool EinnahmeGetippt() const;
    // Whether an Enter is the save's Enter pressed twice: on the new row that Enter has just begun,
    // still on its first cell with nothing typed, and quick after the first (or repeating).
    bool ZweitesSpeicherenter();
    // The first cell of the row in edit that takes input, in the order the columns show.
    void ErsteEingabespalte();
    std::array<clsTDBDropDown*, 4> suchlistenhüllen_{};
    std::vector<Tabellenspalte> spalten_;
    Variant datumVorher_;   // the date of the row in edit last taken
    bool zeileGetippt_ = false;     // a cell of the row in edit was taken since the input began
    bool datumAbgelehnt_ = false;   // the date cell refused what was typed into it
    QString betragGetippt_;         // the amount column ("Einnahme", "Ausgabe") taken last in this edit
    // An Enter as the windowing system gave it: its time (0 when it gives none) and whether the
    // key repeats because it is held.
    struct Entertaste {
        quint64 zeit = 0;
        bool wiederholt = false;
    };
    Entertaste letzteEnter_;
    // The Enter that saved the row before the new row in edit began; none once another key or a
    // click came.
    std::optional<Entertaste> speicherenter_;
};

// Registers the booking table under "BuchungsTabelle" and the entry-date repair under
// "ErfassungsdatumKorrektur" in the window register.
void BuchungstabelleRegistrieren();
