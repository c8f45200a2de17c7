#pragma once
// Continuous account sheets: one flat table that holds every journal row of every account to be
// printed, with the account's fields and its carried-forward values repeated on each row, which
// the print job then prints as an ordinary grid.
#include <vector>

#include <QByteArray>

#include "reports/Druckparameter.h"

namespace dao {
class Recordset;
}

struct Endlostabelle {
    ArrayObjekt Daten;                          // rows from 1, columns from 0
    std::vector<Reportgitterspalte> Spalten;    // names as captions; data-field names empty
    Reportgitter Gitter() const { return {Spalten, &Daten}; }
    void Leeren();
};

// `kontenliste` stands on the first account to print (it needs the field KontoNr). Reads
// Journalfilter, JournalSortierung, KontoblattVon and KontoblattBis of DruckParameter().
void KontoblattEndlosdruck(dao::Recordset& kontenliste, Endlostabelle& tabelle, bool nurMarkierte,
                           const std::vector<QByteArray>& lesezeichen, bool nurBebuchte, bool monatssummen);

// The array column type of a database field type (0 for a kind without one).
int16_t ArraytypVonFeld(int16_t feldtyp);
