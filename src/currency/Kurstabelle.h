#pragma once
// The client's exchange rates as the rate window keeps them: the rows of Wechselkurse, the check
// of a cell and of a row before it is stored, the deletion of rows, the window's copy of the
// table with its list of currencies, and the test whether a rate joins two currencies on a day.
//
// A row says that `Einheit` units of `Währung` are worth `Kurs` units of `Hauptwährung` from `Von`
// to `Bis` (inclusive; an empty `Bis` has no end). Currency codes are held trimmed and in
// capitals; rows stored in another form are read so.
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "base/Date.h"
#include "base/Variant.h"

namespace dao {
class Database;
}

// The fields of a rate row in the table's order; also the grid's columns.
enum class Kursfeld { Einheit = 0, Währung, Kurs, Hauptwährung, Von, Bis, Nachkommastellen, LfdNr };
inline constexpr int KursfeldAnzahl = 8;

// A currency code as it is held and compared: trimmed, in capitals; empty for Null.
QString Währungscode(const Variant& wert);

// One row. Empty fields are Null; `LfdNr` is 0 for a row not stored yet.
struct Kurszeile {
    Variant Einheit, Währung, Kurs, Hauptwährung, Von, Bis, Nachkommastellen;
    int32_t LfdNr = 0;

    Variant Wert(Kursfeld f) const;
    void SetzeWert(Kursfeld f, const Variant& wert);
    // The validity as dates (nullopt where the field holds no date).
    std::optional<Date> VonDatum() const;
    std::optional<Date> BisDatum() const;
    // Valid on the day: Von on or before it, Bis empty or on or after it.
    bool GültigAm(Date tag) const;
    // Kurs and Einheit both hold a number other than 0.
    bool KursVerwendbar() const;
};

// The rows of Wechselkurse as the grid shows them: grouped by main currency, then by currency,
// the latest Von first. Throws dao::Fehler.
std::vector<Kurszeile> KurseLesen(dao::Database& db);

// ----- checks of the grid -------------------------------------------------------------------

enum class Zellenprüfung { Übernehmen, Abweisen };
// The check of a typed cell before its value is taken over: numbers are read as every typed number
// is (GetippteZahl: "0.9" is 0,9, "1.0850" 1,085, "1.234" 1234; else refused), Von and Bis a date (else refused), codes at most five
// characters. An empty text is taken as Null. On Übernehmen `wert` holds the value to store.
Zellenprüfung ZellePrüfen(Kursfeld feld, const QString& text, Variant& wert);

// A refused row: the message (OK, no icon, program title) and the column that becomes current.
struct Zeilenfehler {
    QString Meldung;
    Kursfeld Spalte;
};
// The check of a row before it is stored; the first failing check in this order: Von, Kurs and
// Einheit, Währung and Hauptwährung, Bis before Von.
std::optional<Zeilenfehler> ZeilePrüfen(const Kurszeile& zeile);

// Stores a checked row: adds it (LfdNr is then set) or changes the stored row of its LfdNr. Codes
// are stored trimmed and in capitals. Throws dao::Fehler.
void KursSpeichern(dao::Database& db, Kurszeile& zeile);

// The question before rates are deleted; true for Yes (No is preselected).
bool KurseLöschenBestätigt();
// Deletes the rows of the numbers in one transaction. Throws dao::Fehler (nothing deleted then).
void KurseLöschen(dao::Database& db, const std::vector<int32_t>& lfdNrn);

// ----- the window's copy --------------------------------------------------------------------

// A currency of the list of the page "Hauptwährung": the code and the decimals of the row in
// which it was first met (the first entry, the main currency, carries 0).
struct Währungseintrag {
    QString Währung;
    int16_t Nachkommastellen = 0;
};

class Kurstabelle {
public:
    // KurstabelleLaden: copies Wechselkurse in its stored order (an empty Nachkommastellen becomes
    // -1) and builds the currency list: the main currency first, then every code in the order first
    // met, as Währung or as Hauptwährung of a row. A failing read leaves the copy empty.
    void KurstabelleLaden(dao::Database& db, const QString& hauptwährung);

    // True when a row joins the two currencies, in either direction, and is valid on the day.
    // With `nurVerwendbar` a row whose Kurs or Einheit is empty or 0 does not count.
    bool KursVorhanden(const QString& währung, const QString& hauptwährung, Date datum, bool nurVerwendbar = false) const;

    const std::vector<Kurszeile>& Zeilen() const { return zeilen_; }
    const std::vector<Währungseintrag>& Währungsliste() const { return währungen_; }

private:
    std::vector<Kurszeile> zeilen_;
    std::vector<Währungseintrag> währungen_;
};
