#pragma once
// What the booking options dialog edits, without its controls: the options of booking entry (in
// memory and in their stores: QZBUCH.INI sections "AlleMandanten" and "BuchungsmaskeV13", the
// client's Einstellungen), the receipt-number circles of the booking year, the mandatory fields
// and working copies of the mask layout (element labels, help texts, hidden flags, colours, the
// general properties and the input order).
//
// Laden fills the values as the dialog shows them, the edit steps change the working copies, and
// Speichern writes every value back in a fixed order; nothing is written before Speichern, so a
// dialog closed otherwise changes nothing. In restricted mode (opened from the booking table) the
// mask layout and the mandatory fields are neither loaded nor saved.
#include <array>
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "ui/BuchungsmaskeLayout.h"

inline constexpr int BuchungsoptionenSchalter = 23;   // the check boxes Check1(0…22)
inline constexpr int BuchungsoptionenKopierfelder = 13;
inline constexpr int BuchungsoptionenEingabecodes = 19;

struct Belegkreiszeile {
    int Kreis = 0;
    QString Wert;
    bool Kopieren = false;
};

struct Pflichtfeldzeile {
    QString Eingabefeld;
    bool Pflicht = false;
    QString Fehlertext;
};

// The values of the dialog's controls.
struct Buchungsoptionswerte {
    std::array<bool, BuchungsoptionenKopierfelder> Kopierfelder{};
    std::array<bool, BuchungsoptionenSchalter> Schalter{};
    int Vorlage = 0;           // 0 "Nein", 1 "Ja ohne Abfrage", 2 "Ja mit Abfrage"
    int EAFormat = 0;          // 0 "Einnahme/Ausgabe", 1 "Soll/Haben", 2 "+/-"
    int ZeilenSuchlisten = 15; // 2 … 99
    int BreiteSuchlisten = 80; // percent, 20 … 100
    QStringList Speicherfelder;   // "Kein Speicherfeld", then the fields of Journal in table order
    int Speicherfeld = 0;         // index into Speicherfelder
    int BelegDoku = 2;
    int BelegAktion = 0;
    QString UStIdNrKennungSperre;
    std::vector<Belegkreiszeile> Belegkreise;
    int32_t Belegnummerlänge = 5;
    std::vector<Pflichtfeldzeile> Pflichtfelder;
};

class BuchungsoptionenModell {
public:
    explicit BuchungsoptionenModell(bool aufrufSperre = false) : AufrufSperre(aufrufSperre) {}

    void Laden();
    // Writes every value into memory and its store; a store that cannot be written is skipped.
    void Speichern();

    // ----- mask page ---------------------------------------------------------------------------
    // Label (feld 0) or help text (1) of element `nr` (1…41); every ";" becomes a blank.
    void ElementtextSetzen(int nr, int feld, const QString& text);
    // The hidden flag of element `nr`; date, EA, the two accounts and the gross amount stay shown.
    void ElementAusblenden(int nr, bool aus);
    static bool Ausblendbar(int nr);
    // Colour field i: 0 text, 1 back colour of element `nr`; 2 mask text, 3 mask back, 4 focused input.
    void FarbeSetzen(int i, int nr, int32_t farbe);
    int32_t Farbe(int i, int nr) const;
    // The input order as codes (1…19): down/up move row `zeile` (0-based) and give the row it now
    // has (unchanged at the end of the list); standard refills in code order.
    int EingabefolgeRunter(int zeile);
    int EingabefolgeHoch(int zeile);
    void EingabefolgeStandard();
    QString EingabefolgeText() const;

    bool AufrufSperre = false;
    Buchungsoptionswerte Werte;
    std::array<Maskenelement, MaskenelementAnzahl + 1> Elementkopie{};
    Maskenallgemeinsatz Eigenschaftenkopie;
    std::vector<int> Eingabefolge;   // codes in list order

    // The fixed names of the dialog.
    static QString Schaltertext(int index);
    static QString Kopierfeldname(int index);
    static QString Elementname(int nr);        // 1…41
    static QString Eingabefeldname(int code);  // 1…19
    // The mandatory-field list as stored: flag, "|", text, entries joined by "~"; "|" and "~" in a
    // text become blanks so that an entry never breaks the list.
    static QString PflichtfelderText(const std::vector<Pflichtfeldzeile>& zeilen);

private:
    int16_t eaFormatAlt_ = 0;
    bool eaSeitentauschAlt_ = false;
};

// ----- help texts ----------------------------------------------------------------------------

// The status text of a control of the dialog by its objectName ("Check1(4)", "Combo2", "Kopierfelder"
// with the selected row's text in `zeile`); empty when the control has none.
QString BuchungsoptionenStatustext(const QString& steuerelement, const QString& zeile = {});

struct Buchungsoptionentip {
    QString Steuerelement;   // objectName
    QString Titel;           // empty: the control's caption
    QString Text;            // lines separated by CR
};
// The tool tips of the dialog, one per described control (the documents folder as it is now).
std::vector<Buchungsoptionentip> BuchungsoptionenTips();
