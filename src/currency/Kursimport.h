#pragma once
// The import of the exchange rates of another client of the data directory into the open client.
#include <cstdint>

#include <QString>

namespace dao {
class Database;
}

// The client number of a typed answer: the number at its start (0 when the answer does not begin
// with one), rounded to a whole number.
int64_t KursimportNummer(const QString& antwort);
// The file the answer names: `datenverzeichnis` + "QZBU" + the number with at least three digits
// (a negative number keeps its sign) + ".MDB", found in any letter case.
QString KursimportPfad(const QString& antwort, const QString& datenverzeichnis);

struct Kursimportergebnis {
    bool Ausgeführt = false;   // the rows were read and stored
    long Hinzugefügt = 0;
    long Übersprungen = 0;     // equal in all seven fields to a stored row
};

// Appends the rates of the client file `pfad` to `db` in one statement: every row gets a new
// LfdNr, codes are stored trimmed and in capitals, rows equal in all seven fields to a stored row
// are skipped. Throws dao::Fehler (nothing stored then).
Kursimportergebnis KurseAusDateiImportieren(dao::Database& db, const QString& pfad);

// The command "Kurse importieren": asks for the client number, refuses a missing file and the open
// client's own number, asks for the other client's password when it has one, imports, and reports
// an error with the file's name. The status text says how many rows were added and skipped.
Kursimportergebnis KurseImportieren(dao::Database& db);
