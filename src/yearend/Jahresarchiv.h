#pragma once
// The year archive of the open client: a copy of its database that holds one booking year, with
// derived tables and stored views an auditor can read without the program, and the tax-audit
// export of that year (index.xml, its DTD and one CSV file per table).
//
// Files below the data directory (nnn = the client number with at least three digits):
//   Archiv/Jahr<Jahr>QZBU<nnn>.MDB       the archive database (a file of our database layer)
//   Archiv/Mandant<nnn>/<Jahr>/          index.xml, gdpdu-01-08-2002.dtd and the CSV files
//
// The operation closes the client at its start and opens it again at its end, on every path: a
// caller closes its own recordsets on the client database before the call and opens them again
// after it. It shows only error messages; what it wrote is told by the two lists and `Meldung`.
#include <cstdint>

#include <QString>

// What a year archive is made of and, after the call, what was written.
struct Jahresarchivangaben {
    int16_t Jahr = 0;                  // the booking year to archive (its fiscal-year dates)
    QString Meldung;                   // out: the closing text (never shown by the operation); it names
                                       // only what was made, and says so when a part or all failed
    bool Erfolg = false;               // out: the archive database and the export are both in place
    bool Prüfungshinweise = false;     // the long closing text with the hints for the tax audit
    QString Zusatzangabe1;             // free texts of index.xml: firm, place, remark
    QString Zusatzangabe2;
    QString Zusatzangabe3;
    QString AccessDateien;             // in/out: ";"-list, the archive database is appended
    QString GDPdUDateien;              // in/out: ";"-list, index.xml, the DTD, every CSV file
    bool MitSpaltennamen = true;       // the CSV files begin with a line of column names
    bool ImpliziteNachkommastellen = false;  // currency columns declared as ImpliedAccuracy
};

// Builds the archive of `a.Jahr` and its export. The archive is built under a temporary name and
// replaces an earlier archive of the year only when trimming, every derived table, the export
// pass and compaction succeeded; the export is built in a folder beside the export folder and
// replaces it whole. Any failure is shown in a message and leaves the earlier archive and export
// as they were (a failed compaction alone still lets the new export in). A link in the way out of
// the data folder refuses the run before anything is written. The client is open again afterwards.
void JahresarchivErstellen(Jahresarchivangaben& a);

// The action under which the year change and the closing assistant record their year archive of
// `jahr` in the protocol: made, or failed (in whole or in part; the closing text says which).
QString GDPdUProtokollaktion(bool erfolg, int16_t jahr);

// The client settings key of free text n (1 firm, 2 place, 3 remark) of the open client, as the
// archiving window stores them and the year change reads them.
QString ArchivZusatzangabeSchlüssel(int n);

// Paths of the open client's archive files (the data directory's "Archiv/" folder).
QString Archivordner();                         // <data>/Archiv/
QString JahresarchivPfad(int16_t jahr);         // <data>/Archiv/Jahr<Jahr>QZBU<nnn>.MDB
QString GDPdUExportordner(int16_t jahr);        // <data>/Archiv/Mandant<nnn>/<Jahr>/
// The client number as the archive names write it: at least three digits.
QString ArchivMandantNr();
