#pragma once
// The booking in edit: a plain record that the booking form fills from its controls and the
// engine checks, computes, writes and posts. Nothing here reads a widget.
//
// Amounts are Currency (exact, four decimals); an amount field that the user left empty is Null,
// which the checks treat as "undetermined" and the computation as 0.
#include <array>
#include <cstdint>
#include <vector>

#include <QString>

#include "base/ArrayObjekt.h"
#include "base/Currency.h"
#include "base/Date.h"
#include "base/Variant.h"

// Positions of the three accounts of a booking.
namespace Kontoposition {
inline constexpr int Ausgang = 0;   // KontoAusgang, field Ausgangskonto
inline constexpr int Gegen = 1;     // KontoGegen, field Gegenkonto
inline constexpr int USt = 2;       // KontoUSt, field UStKonto
}  // namespace Kontoposition

// Rows of the mandatory-field table that a normal booking checks (0..6) and the two of the split
// lines (7, 8).
namespace Pflichtfeld {
inline constexpr int Belegnummer = 0;
inline constexpr int Identnummer = 1;
inline constexpr int Buchungstext = 2;
inline constexpr int Bemerkung = 3;
inline constexpr int Zusatzinfo = 4;
inline constexpr int Variofeld1 = 5;
inline constexpr int Variofeld2 = 6;
inline constexpr int SplittErsteZeile = 7;
inline constexpr int SplittFolgezeilen = 8;
}  // namespace Pflichtfeld

struct Buchungsentwurf {
    int32_t LfdNr = 0;
    int16_t Registerkarte = 0;        // 0 normal booking, 1 split booking (the tab shown)
    Variant Belegdatum;               // the date field of the shown tab; Null when empty
    QString Belegnummer;              // BelegNummer of the shown tab
    QString Identnummer;              // TDBText1 of the shown tab (0 or 1)

    // The booking-text lookup VorlageText: what the user sees or typed, and the booking text of the
    // chosen template (empty when none is chosen).
    QString Buchungstext;
    QString BuchungstextGebunden;
    // The template-number lookup VorlageNr: its text and the chosen template's number (empty when
    // no entry is chosen).
    QString VorlageNrText;
    QString VorlageNrGebunden;

    // The account lookups by Kontoposition: the chosen account number (empty when no entry is
    // chosen), the text shown, and the chosen account's name.
    std::array<QString, 3> Konto;
    std::array<QString, 3> KontoText;
    std::array<QString, 3> KontoBezeichnung;

    bool EA = false;                  // false Einnahme, true Ausgabe
    QString Rechenart;                // "B", "U", "N", "S"; empty counts as "B"
    Variant UStProzent;               // Currency or Null
    Variant Brutto, UStBetrag, Netto, Währungsbetrag;   // Currency or Null
    QString Währung;                  // the currency lookup's text
    QString Kurs, KursEinheit, KursStellen;   // the hidden rate fields as text
    QString Kostenstelle;             // the cost-centre lookup's text
    Variant StapelNr;
    QString Buchungsart;              // "" normal, "FR" free booking, other kinds
    QString UStIdNr, Bemerkung, Zusatzinfo, Variofeld1, Variofeld2, BelegDokument;

    // Which of the mandatory-field rows 0..6 has its control visible in the mask layout.
    std::array<bool, 7> PflichtfeldSichtbar{true, true, true, true, true, true, true};

    // Values the check prepares for the record (written by the save).
    Variant VorlagennummerWert;       // Null, 0 or the chosen number
    Variant KostenstelleWert;         // Null, the text key or the numeric key
    QString BuchungstextWert;         // the text with placeholders replaced, cut to the field
};

// Gross, VAT and net of a booking as amounts; Null counts 0.
Currency Betrag(const Variant& v);

// The split lines of the booking in edit, one row per line (rows from 1, in LfdZeile order).
// The lines live here until the save writes them; a cancel simply drops the object.
class Splittentwurf {
public:
    // Columns of a line.
    enum Spalte : int { KontoNr = 0, Kostenstelle, Buchungstext, Soll, Haben, SollW, HabenW, Spaltenzahl };

    Splittentwurf();
    int Anzahl() const { return zeilen_.Count(1); }
    // A cell of line z (1..Anzahl); Empty outside.
    Variant Wert(int z, Spalte s) const { return zeilen_.Value(z, s); }
    void Setzen(int z, Spalte s, const Variant& wert);
    // Appends a line and returns its number.
    int ZeileAnfügen(const QString& konto, const Variant& soll, const Variant& haben, const QString& text = {});
    void ZeileLöschen(int z);
    void Leeren();
    bool Geändert() const { return geändert_; }
    void GeändertSetzen(bool g) { geändert_ = g; }
    const ArrayObjekt& Zeilen() const { return zeilen_; }
    // The lines for a grid that edits them in place (the owner marks them changed).
    ArrayObjekt& ZeilenArray() { return zeilen_; }

    // Reads the stored lines of a booking (none for LfdNr < 1 or when they cannot be read).
    void Laden(int32_t lfdNr);

private:
    ArrayObjekt zeilen_;
    bool geändert_ = false;
};

// Sums of the split lines and whether every line is complete: an account and a Soll or Haben
// amount other than 0, and in a foreign currency a currency amount unless the line is on the
// rounding-difference account.
struct Splittsummen {
    Currency Soll, Haben;
    bool Vollständig = true;
};
Splittsummen SplittSummenAnzeigen(const Splittentwurf& zeilen, bool fremdwährung, const QString& rundungskonto);
bool SplittKostenstellenVorhanden(const Splittentwurf& zeilen);
bool SplittKostenstellenOhneBestandskonto(const Splittentwurf& zeilen);
bool SplittKostenstellenImProjektzeitraum(const Splittentwurf& zeilen, const Variant& datum);
bool SplittErsteZeileOhneText(const Splittentwurf& zeilen);
bool SplittFolgezeileOhneText(const Splittentwurf& zeilen);
// True when NO line's account is in the list ("|konto|", letter case ignored).
bool SplittKontenUStIdNrZulassenPrüfen(const Splittentwurf& zeilen, const QString& liste);
// True when SOME line's account is in the list.
bool SplittKontenUStIdNrSperrePrüfen(const Splittentwurf& zeilen, const QString& liste);
