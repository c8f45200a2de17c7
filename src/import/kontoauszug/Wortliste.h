#pragma once
// The word list of the bank-statement import: the user's matching rules in priority order. A rule
// names accounts ("contra account" or "contra account,VAT account"), search words and an optional
// booking text. The first rule whose search words occur in a statement text gives the line its
// accounts and text.
//
// Stored form (client setting "KontoauszugWortliste", a memo value): every rule as its three
// cells joined by "=" and ended by one carriage return. A cell can hold neither "=" nor a line
// break; the editor refuses "=" (WortlisteZelleFehler) and turns line breaks into blanks.
#include <array>
#include <vector>

#include <QString>
#include <QStringList>

#include "import/kontoauszug/Importtabelle.h"

struct Wortlistenregel {
    QString Konten;      // "GegKto,UStKto"
    QString Suchwörter;  // "Suchwörter"
    QString Text;        // "Buchungstext"
    friend bool operator==(const Wortlistenregel&, const Wortlistenregel&) = default;
};

class Wortliste {
public:
    enum Spalte { Konten = 0, Suchwörter = 1, Text = 2 };

    // Loads the stored form: pieces between carriage returns, each of at least two characters, one
    // rule per piece; a piece with at least one "=" gives accounts, search words and text (parts
    // after the third are dropped), a piece without "=" an empty rule.
    void Laden(const QString& gespeichert);
    // The stored form of all rules in their order (the empty text for an empty list).
    QString Speichern() const;

    int Anzahl() const { return int(regeln_.size()); }
    // Rule i from 1.
    Wortlistenregel& Regel(int i) { geändert(); return regeln_.at(size_t(i - 1)); }
    const Wortlistenregel& Regel(int i) const { return regeln_.at(size_t(i - 1)); }
    QString Zelle(int i, int spalte) const;
    void ZelleSetzen(int i, int spalte, const QString& wert);
    // Inserts a rule at i (1 … Anzahl() + 1).
    void Einfügen(int i, const Wortlistenregel& regel);
    void Entfernen(int i);
    void Leeren() { regeln_.clear(); geändert(); }
    // Sorts the rules by a column, texts compared as they stand; equal cells keep their order.
    void Sortieren(int spalte, bool aufsteigend);

    // Gives row `zeile` of the table the accounts and text of the first matching rule (see the
    // header); an empty text or no matching rule changes nothing.
    void Zuordnen(const QString& text, Importtabelle& tabelle, int zeile) const;
    // The number (from 1) of the first rule matching the text, 0 for none.
    int PassendeRegel(const QString& text) const;

    // Takes words into rule `zeile`: beyond the last rule a new rule at `zeile` with `kontentext`
    // and the words joined by blanks; otherwise every word that the rule's search words do not yet
    // contain is appended after a blank. No words: nothing changes. Returns the rule's number.
    int SuchwörterÜbernehmen(int zeile, const QString& kontentext, const QStringList& wörter);

private:
    struct Vorbereitet {
        QStringList felder;     // case-folded search words as split (empty fields kept)
        std::vector<char> und;  // field is "und"
        bool mitUnd = false;
        QStringList konten;     // the accounts cell split, empty fields dropped
    };
    void geändert() { vorbereitet_.clear(); }
    const std::vector<Vorbereitet>& vorbereiten() const;
    std::vector<Wortlistenregel> regeln_;
    mutable std::vector<Vorbereitet> vorbereitet_;
};

// Splits search words, accounts and the words of a statement text: every comma and every blank
// separates, and empty fields are kept (so the "und" join refers to the split list).
QStringList WortlistenFelder(const QString& text);

// Why a typed cell cannot be stored ("=" in a cell), or the empty text when it can.
QString WortlisteZelleFehler(const QString& wert);
// A typed cell as it is stored: every line break becomes one blank.
QString WortlisteZelleBereinigen(const QString& wert);

// The statement text that the pick list offers for row `zeile`, by layout (the reader's column
// positions in `spalten`); carriage return plus line feed become blanks, double blanks single
// ones.
QString SuchwortauswahlText(int layout, const Importtabelle& tabelle, int zeile, const Spaltenvariablen& spalten);
// The accounts text of a line: "GegKto", with ",UStKto" when that is not empty.
QString Kontentext(const Importtabelle& tabelle, int zeile);
// The words of the pick list: every field of at least two characters, in order, repeats kept.
QStringList Suchwortauswahl(const QString& auszugstext);
