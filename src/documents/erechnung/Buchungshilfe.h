#pragma once
// The booking assistant: turns one read e-invoice into the field values of one booking. Thirty
// rows name a booking field each; a row's content comes from a business term of the invoice
// (its BT field) or from a template with placeholders ("Rg {RgNr} vom {RgDatum}"). Seven mapping
// rows give the contra and VAT account of a VAT category and rate; the marked VAT line of the
// invoice sets the amounts and, through the mapping, the accounts. Rows and mapping are kept per
// client and per direction (incoming "Eingang", outgoing "Ausgang").
//
// Amounts are written in the program's amount format, dates as dd.MM.yyyy and rates by
// `Satztext`, on both sides of every comparison and in file names.
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "booking/Buchungsbearbeitung.h"
#include "documents/erechnung/ERechnungLesen.h"

struct BuchungshilfeZeile {
    QString Name;      // the row name, also its placeholder "{Name}"
    QString BTFeld;    // business-term code ("BT-2"); saved
    QString Vorgabe;   // template; saved
    QString Inhalt;    // computed, never saved
    // The content's amount or date when it comes from the invoice itself (its business term or
    // the marked VAT line), so that it reaches booking entry as read, not as text.
    std::optional<Currency> Betrag;
    std::optional<Date> Datum;
    QString Zielfeld;  // the field of booking entry (the row name when empty)
    bool OPFeld = false;
    bool NurVariable = false;
};

struct SteuerZuweisung {
    QString Kennung;   // its first character is the VAT category code the row serves
    QString Satz;      // the rate as typed or chosen (read with SatzAusEingabe)
    QString Gegenkonto;
    QString UStKonto;
};

// The field names and values handed to booking entry, typed for their fields.
using Übergabeliste = Belegwerte;

// The shortest text of a rate with a decimal comma: 19 → "19", 7.5 → "7,5".
QString Satztext(double satz);
// A rate as typed ("7,5", "7.5", "19 %"); 0 for anything else.
double SatzAusEingabe(const QString& text);
// The direction word of the settings keys: "Eingang" or "Ausgang".
QString Richtungswort(bool eingangsrechnung);

// The assistant cells refuse "|" and "~", the separators of their stored form. The message for a
// typed text that holds one, empty when the text is fine.
QString BuchungshilfeEingabeFehler(const QString& text);

class Buchungshilfe {
public:
    Buchungshilfe();

    std::array<BuchungshilfeZeile, 30> Zeilen;
    std::array<SteuerZuweisung, 7> Zuweisungen;
    bool Eingangsrechnung = true;
    // The read e-invoice (ERechnungGelesen false: none).
    ERechnungsdaten Rechnung;
    // The VAT line marked in the grid of VAT lines (index into Rechnung.ERechnungSteuern).
    int MarkierteSteuerzeile = 0;
    // Category code and Satztext of the VAT line applied last ("S19").
    QString AktuellerSteuersatz;
    // The amount format used for contents (the client's when empty).
    QString Betragsformat;
    // Client setting "BuchmaskeUStIdNrKennungSperre": a VAT ID beginning with it is not handed over.
    QString UStIdSperre;
    // The program's minor version: above 0 an edition with open items.
    int Nebenversion = 0;

    // ----- stored form ------------------------------------------------------------------------
    // The assistant rows: per row "BT~Vorgabe", joined by "|".
    QString ZeilenText() const;
    void ZeilenAusText(const QString& text);
    // The mapping: per row "Kennung~Satz~Gegenkonto~UStKonto", joined by "|".
    QString ZuweisungenText() const;
    void ZuweisungenAusText(const QString& text);
    // Client settings of the current direction: the folder of the last chosen e-invoice (the data
    // directory by default), the rows, the mapping and the VAT-ID suppression.
    QString Laden();
    bool ZeilenSpeichern() const;
    bool ZuweisungenSpeichern() const;

    // ----- computing --------------------------------------------------------------------------
    // The content a business-term code selects ("bt-109 " selects BT-109).
    QString BTInhalt(const QString& code) const;
    // Computes every content from BT fields and templates, then applies the marked VAT line.
    // Nothing happens without a read e-invoice.
    void PlatzhalterEinsetzen();
    // Applies the marked VAT line: amounts, AktuellerSteuersatz and, by the last matching mapping
    // row, the accounts. Without a read e-invoice the amounts become empty.
    void SteuerzeileAnwenden();
    // The predefined BT fields and the booking text template.
    void VorgabewerteEinsetzen();

    // The values for booking entry: every row that is not only a placeholder source, open-item
    // rows only in an edition with open items. An amount or date the invoice gave goes as read;
    // one made by a template is read from its text (and left empty when the text is none).
    Übergabeliste Übergabe() const;
    // The same as the text "Name:Wert|…" (for display; values are not escaped there).
    static QString Übergabetext(const Übergabeliste& liste, bool mitOPFeldern);

private:
    QString Format(const Currency& c) const;
    // The invoice row a business-term code selects; none for an unknown code.
    const ERechnungWert* BTZeile(const QString& code, int* zeile = nullptr) const;
};

// ----- invoice type codes -----------------------------------------------------------------------
// Credit notes by UNTDID 1001: 381, 396, 261, 262.
bool GutschriftTypCode(const QString& typCode);
// The side of the booking for an invoice type code: true expense, false income; empty when the
// code is empty (side and credit flag stay). A credit note turns the side of the direction round
// and sets `gutschrift`; every other code follows the direction and clears it.
std::optional<bool> BuchmaskeRückwerteEAKürzel(bool eingangsrechnung, const QString& typCode, bool& gutschrift);
// The open-item kind ("LRN", "LGN", "KRN", "KGN", empty for an empty code) and, when row 29
// ("OPKontoNr") has a content, "|" with that content, the invoice number, invoice date and due
// date (rows 12, 13 and 14).
QString BuchmaskeRückwerteOPAngaben(bool eingangsrechnung, const QString& typCode, const Buchungshilfe& hilfe);
