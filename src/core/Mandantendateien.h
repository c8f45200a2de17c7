#pragma once
// Names of client database files: "QZBU" + the client number with at least three digits + ".MDB"
// in the data directory. Files brought from Windows may carry any letter case.
#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

// "QZBU007.MDB" for 7, "QZBU1234.MDB" for 1234 (no directory).
QString MandantDateinameBilden(int mandantNr);
// The client number of a file name "QZBU" + at least three digits + ".MDB" (any letter case):
// QZBU012.MDB → 12, QZBU0003.MDB → 3. Names with anything but digits between "QZBU" and ".MDB",
// fewer than three digits, or a number beyond the 16-bit range give nullopt.
std::optional<int16_t> MandantNummerAusDateiname(const QString& name);
// The names of the client database files in a directory (plain files whose number reads
// as above), sorted by name so that every run lists them in the same order.
QStringList MandantDateienListen(const QString& verzeichnis);

// The number of another client file in the data directory than `auszulassen` (-1 takes any),
// or -1 when there is none. Names that do not read as a client number are passed over.
void AndererMandantSuchen(int16_t& nummer);
