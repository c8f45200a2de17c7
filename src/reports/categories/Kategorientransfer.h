#pragma once
// The transfer file of the report categories: every category of every kind with its accounts,
// written by one client and read by another. Text in code page 1252, every line ending with CR LF;
// line 1 names the seven columns, then one line per account of a category (one line with the
// account fields empty for a category without accounts), the lines of a category together.
// Fields are separated by ";", the name stands in double quotes, nothing is escaped.
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/dao/Dao.h"

// "TransferKategorien00.CSV" … "TransferKategorien09.CSV".
QString KategorienTransferdateiName(int platz);
// The names of slots 0 to 9 in ascending order; with `nurVorhandene` only those whose file
// exists in `verzeichnis`.
QStringList KategorienTransferdateien(const QString& verzeichnis, bool nurVorhandene);

// The whole file text of the categories of `db`. Throws dao::Fehler when the tables cannot be read.
// A name or an account number holding ";" or a line break could not be read back: then the text
// is empty and `unlesbar` names that category.
QString KategorienTransfertext(dao::Database& db, QString& unlesbar);

// One line of a transfer file that the import takes.
struct KategorienTransferzeile {
    int zeile = 0;            // line number in the file, from 1
    long kategorie = 0;       // the exporting client's category number (field 1)
    QString text;             // field 2 without its enclosing quotes
    QString art;              // field 3
    long position = 0;        // field 4
    bool mitKonto = false;    // field 5 not empty
    QString kontoNr;          // field 7
};

// The lines of a transfer text from line 2 on; lines of fewer than 3 characters or fewer than
// 7 fields are passed over. Fewer than two lines in the text (no CR LF) give `leer` true.
std::vector<KategorienTransferzeile> KategorienTransferzeilenLesen(const QString& text, bool& leer);

enum class KategorienImportErgebnis {
    Eingelesen,       // the categories were replaced
    KeineDaten,       // fewer than two lines: nothing changed
    Ungültig,         // a line cannot be taken: nothing changed
    FehlendeKonten,   // accounts missing in this client: nothing changed
    Fehler,           // the database refused: nothing changed
    Abgebrochen,      // the user declined the replacement: nothing changed
};

// Checks the text and replaces all categories of `db` by those of the text, in one transaction.
// With `kontenPrüfen` an account number missing from Konten blocks the import. `meldung` holds
// the text to show for every result but Eingelesen and Abgebrochen. `bestätigen`, when given, is
// asked after the checks and before anything is deleted; false leaves everything as it was.
KategorienImportErgebnis KategorienImportieren(dao::Database& db, const QString& text, bool kontenPrüfen,
                                               QString& meldung, const std::function<bool()>& bestätigen = {});
