#pragma once
// The checks of the EÜR account assignments, as pure functions over the assignment dialog's
// working table (see EURZuweisung.h), the accounts of the client and which of them are posted in
// the year. Nothing is written.
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/ArrayObjekt.h"

// One account of the client as the checks see it.
struct EURPrüfkonto {
    QString KontoNr;
    QString Bezeichnung;
    QString Kontoart;        // "B" balance-sheet account, …
    bool Ausblenden = false; // inactive
    QString Auswertungsart;  // "G" GuV account, …
};

// The accounts of the open client in the order of their numbers; empty when they cannot be read.
std::vector<EURPrüfkonto> EURKontenverzeichnisLaden();
// Whether the account has a movement (debit or credit of a month 1 to 12) in the year; opening
// balances do not count, and an account without values of the year is not posted.
bool EURKontoBebucht(const QString& konto, int jahr);

// The single assignments (rows 1 to n): 0 account number (the entry without its sign), 1 line,
// 2 column, 3 line text; sorted by account number as text, then line and column.
ArrayObjekt EUREinzelzuweisungen(const ArrayObjekt& zuweisungen);

// The kinds of check, by their position in the choice (0 none, 1 to 6).
inline constexpr int EURPrüfartenAnzahl = 7;
// The entries of the choice for the year.
QStringList EURPrüfarten(int jahr);

struct EURPrüfergebnis {
    ArrayObjekt Ergebnisliste;   // rows 1 to n; 0 KontoNr, 1 Bezeichnung, 2 Hinweis, 3 Zeilentext
    QString Überschrift;         // "Prüfung für: Doppelzuweisungen -> 3 Fehler gefunden"
    bool ZeilentextSichtbar = true;
};

// Runs the check of kind `art` (0 to 6) for the year. `bebucht` tells whether an account is posted
// in the year (only asked by kinds 4 and 5).
EURPrüfergebnis EURPrüfen(int art, int jahr, const ArrayObjekt& einzelzuweisungen, const std::vector<EURPrüfkonto>& konten,
                          const std::function<bool(const QString& konto)>& bebucht);
