#pragma once
// The list of the client databases of the data directory (MandantenListe) and the exact record
// count of a recordset.
#include <cstdint>
#include <memory>

#include <QString>

namespace dao {
class Recordset;
}

// Reads every client database of the data directory (shared, read-only) into MandantenListe;
// files the engine reports as damaged are named in BeschädigteMandanten ("7, 11") and not listed,
// other unreadable files are left out. Clears MandantenListeVeraltet.
void MandantenEinlesen();

// Writes the values of a client into its row of the list; empty texts and a year of 0 leave the
// column as it was. A client that is not listed marks the list outdated.
void MandantenlisteAktualisieren(int32_t mandantNr, const QString& suchname, int16_t buchungsjahr,
                                 const QString& hauptwährung, const QString& steuerNr, const QString& adresse);

// Makes the record count of the recordset exact (moves to the last and back to the first record).
void RecordCountErmitteln(const std::shared_ptr<dao::Recordset>& rs);
