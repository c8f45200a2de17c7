#pragma once
// The booking table of a financial account: its rows for a period (one per booking, one per split
// line on the account), the balance before the period and the running balance after every row,
// the column layout of its two display forms, and the display columns of the row in edit.
//
// A row holds the columns of the account view of the journal query (0 … n − 1, in query order)
// and four display columns: n the balance after the row ("Bestand"), n + 1 the account of the
// other side ("GegKto", "SSSS" for a split line), n + 2 and n + 3 the amount: in the
// Einnahme/Ausgabe form the debit and the credit of the account, in the Umsatz form the amount
// and its side (true: the account is credited). Every amount is what is posted on the account:
// the gross amount on the outgoing account, the net amount on the contra account.
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/ArrayObjekt.h"
#include "base/Currency.h"
#include "base/Date.h"
#include "base/Variant.h"
#include "posting/Buchen.h"

// Offsets of the display columns from n, the number of query columns.
namespace Anzeigespalte {
inline constexpr int Bestand = 0;
inline constexpr int GegKto = 1;
inline constexpr int Betrag = 2;   // "Einnahme" or "Umsatz"
inline constexpr int Seite = 3;    // "Ausgabe" or "+/-"
}  // namespace Anzeigespalte

// The fields of Journal and Splittbuchungen a row carries: what the grid shows, what a new row
// takes over from the row before, what saving and posting read, and the document, VAT ID and
// remark that are shown and attached from the table. A changed booking keeps its
// other fields as stored. LfdNr, Kostenstelle and Buchungstext are named from both tables, so
// that a row names them "Journal.LfdNr", "Journal.Kostenstelle" and "Journal.Buchungstext".
inline const QString BuchungstabelleFelder = QStringLiteral(
    "Belegdatum, Belegnummer, Identnummer, Ausgangskonto, Gegenkonto, UStKonto, Vorlagennummer, UStKuerzel, "
    "Journal.Buchungstext, Brutto, Netto, UStBetrag, Journal.LfdNr, EA, Rechenart, Splittbuchung, UStProzent, "
    "Journal.Kostenstelle, StapelNr, Buchungsart, Korrekturbuchung, Neubuchung, Währung, Währungsbetrag, "
    "Währungseinheit, Währungsstellen, Währungkurs, UStIdNr, Bemerkung, BelegDokument, KontoNr, Splittbuchungen.Kostenstelle, "
    "Splittbuchungen.Buchungstext, Splittbuchungen.LfdNr, LfdZeile");

// The sort order of the table.
inline const QString BuchungstabelleSortierung =
    QStringLiteral("Belegdatum, Belegnummer, Journal.LfdNr, Splittbuchungen.LfdZeile");

struct Tabelleninhalt {
    QString Konto;                 // the financial account K
    Date Von, Bis;                 // the period
    bool Standardform = true;      // Einnahme/Ausgabe form (false: Umsatz form)
    QStringList Felder;            // the query's column names (columns 0 … n − 1)
    std::vector<int16_t> Feldtypen;  // their database types
    std::vector<int32_t> Feldgrößen; // their sizes (text fields: characters)
    QStringList Journalfelder;     // per column the Journal field it comes from, else empty
    ArrayObjekt Zeilen;            // rows 1 … N, columns 0 … n + 3
    Currency Vorbestand;           // balance before the period
    // The pieces of the statement, kept for print and search: select text, condition (with its
    // bound values) and sort order.
    QString Auswahl, Bedingung;
    std::vector<Variant> Parameter;

    int n() const { return int(Felder.size()); }
    int Anzahl() const { return Zeilen.Count(1); }
    // The column of a query field by its name ("Belegdatum", "Journal.LfdNr"); -1 when missing.
    int Spalte(const QString& feld) const;
    Variant Wert(int zeile, const QString& feld) const { return Zeilen.Value(zeile, Spalte(feld)); }
    Currency Bestand(int zeile) const;
};

// The condition that selects the rows of account `konto` in the period: a booking without split
// lines whose outgoing or contra account is the account (not one that only has it as its VAT
// account), a split line whose account it is. The account is bound as a value ("?"); its
// values are appended to `parameter`.
QString BuchungstabelleBedingung(const QString& konto, Date von, Date bis, std::vector<Variant>& parameter);

// The balance of `konto` at the start of the day `von` by its monthly values of the booking
// year: opening balance plus the fiscal months before the month of `von`; 0 without values.
Currency VorbestandErmitteln(const QString& konto, Date von);

// Loads the table of `konto` for the period `von` … `bis`, narrowed by the data search's
// condition `suche` (bare, with its bound values) when it is not empty; a condition the user typed
// as SQL (`nutzerSQL`) runs only as the user's checked read-only statement. On an error the message
// "Fehler bei der Datenermittlung!" is shown and false returned; the rows then stay as they were,
// the account, the period and the balance before it are taken over all the same.
bool BuchungstabelleLaden(Tabelleninhalt& t, const QString& konto, Date von, Date bis, bool standardform,
                          const QString& suche = QString(), const std::vector<Variant>& suchparameter = {},
                          bool nutzerSQL = false);

// The amount a row adds to the balance, from its display columns n + 2 and n + 3.
Currency AnzeigeBetrag(bool standardform, const Variant& betrag, const Variant& seite);

// Computes the balance column from row `ab` to the last row from the display columns.
void BeständeBerechnen(Tabelleninhalt& t, int ab);

// The booking being edited in row `c` (a new one is the last row) with its key and its amounts
// as typed (display columns n + 2 and n + 3): its balance at the place the sort order gives it,
// without its stored amounts counted twice. Puts it into the row's balance column.
struct Bearbeitungszeile {
    int Zeile = 0;
    Variant Belegdatum, Belegnummer, LfdNr;
    Variant Betrag, Seite;
};
Currency AktuellenBestandBerechnen(Tabelleninhalt& t, const Bearbeitungszeile& z);

// Fills the display cells of a row in edit from its booking fields: "Einnahme"/"Ausgabe" by the
// side of K with the amount posted on K (the gross amount on the outgoing account, the net
// amount on the contra account), "GegKto" (the other account) and "+/-" (true: K credited).
// Keys of `zeile`: the field titles "Brutto", "Netto", "EA", "Ausgangskonto", "Gegenkonto" and
// the captions "Einnahme", "Ausgabe", "GegKto", "+/-". A cell whose condition is not met keeps
// its value; without a value in "EA" the amount cells do not change.
void AnzeigespaltenFüllen(const QString& konto, Buchungsgitterzeile& zeile);

// ----- columns ---------------------------------------------------------------------------------

struct Tabellenoptionen {
    bool Standardform = true;   // Einnahme/Ausgabe form
    bool OhneBeleg = false;     // "ohne Beleg-Nr"
    bool OhneUSt = false;       // "ohne USt-Eingabe"
    bool MitIdentNr = false;    // "mit IdentNr" (Umsatz form only)
    bool MitVorlage = false;    // "mit VorlageNr"
    bool Pfeile = true;         // editors with spin buttons ("AufAbPfeileVerwenden")
};

enum class Spaltenausrichtung { Standard, Links, Rechts, Mitte };
enum class Spalteneditor { Zelle, Datum, Betrag0, Betrag1, Keiner };
enum class Spaltenliste { Keine, Vorlage0, Vorlage1, Konto1, Konto2 };

struct Tabellenspalte {
    QString Feld;              // the query field ("Belegdatum") or, for a display column, empty
    int Anzeige = -1;          // display column offset (Anzeigespalte), -1 for a query field
    QString Überschrift;       // caption
    double Breite = 0;         // percent of the grid's width
    Spaltenausrichtung Ausrichtung = Spaltenausrichtung::Standard;
    int16_t Format = -1;       // entry of the number formats (2, 5), -1 none; "+/-" uses its own
    Spalteneditor Editor = Spalteneditor::Zelle;
    Spaltenliste Liste = Spaltenliste::Keine;
    QString Taste;             // accelerator text ("ALT+D")
};

// The visible columns from left to right with their captions, widths (they add up to 95 %),
// editors, lists and accelerator texts.
std::vector<Tabellenspalte> TabellenspaltenAufbauen(const Tabellenoptionen& o);
// The caption of the column in which Enter saves the row: "Ausgabe" or "Buchungstext".
QString Speicherspalte(bool standardform);
