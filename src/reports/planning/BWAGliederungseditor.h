#pragma once
// The rules of the BWA outline editor over the line list (rows of BWASpalte columns): the
// percent-column definition of the P line, the variable lists, the line number of a new line,
// moving and deleting lines, the assigned and free accounts of a K line, taking an edited line
// over, and saving the outline with the deletions and their plan figures in one transaction.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/ArrayObjekt.h"
#include "platform/dao/Dao.h"

// Title and reference of the four percent columns.
using Prozentspalten = std::array<std::pair<QString, QString>, 4>;
// "Titel,Bezug;…": split at ";" into exactly four entries, each at "," into its trimmed first two parts.
Prozentspalten ProzentspaltenLesen(const QString& definition);
// Always four entries and three ";": ",;,;,;," when everything is empty.
QString ProzentspaltenText(const Prozentspalten& spalten);

// The row of the first P line, or -1.
int BWAProzentzeile(const ArrayObjekt& zeilen);

// The variables of the K lines (for all three lists) and, for the percent columns, those plus the
// formulas of the V lines; each name once, letter case ignored, in line order.
struct BWAVariablenlisten {
    QStringList Variablen;
    QStringList Bezüge;
};
BWAVariablenlisten BWAVariablenErmitteln(const ArrayObjekt& zeilen);

// The line number of a new line: the last line's + 1 (1 for an empty list).
int32_t BWANeueZeilennummer(const ArrayObjekt& zeilen);

// Exchanges the line numbers of the row and its neighbour above (or below) and sorts the list by
// line number. The new row of the moved line, or -1 when it cannot move (nothing changed).
int BWAZeileVerschieben(ArrayObjekt& zeilen, int zeile, bool hoch);

// Removes a row and notes its LfdNr (0 when never stored) in `gelöscht`. False for the P line,
// which stays.
bool BWAZeileLöschen(ArrayObjekt& zeilen, int zeile, std::vector<int32_t>& gelöscht);

// The accounts of a K line against the chart of accounts (number, name, in number order): the
// assigned ones in the selection's order (a number twice is listed twice; a number the chart
// lacks is kept with the name "nicht im Kontenplan", because the outline serves every client),
// and the chart's other accounts.
struct BWAKonto {
    QString KontoNr;
    QString Bezeichnung;
};
inline const QString NichtImKontenplan = QStringLiteral("nicht im Kontenplan");
struct BWAKontenverteilung {
    std::vector<BWAKonto> Zugewiesen;
    std::vector<BWAKonto> Frei;
};
BWAKontenverteilung BWAKontenVerteilen(const QString& kontoSelektion, const std::vector<BWAKonto>& kontenplan);
// The selection text: the assigned numbers joined by ",".
QString BWAKontoSelektion(const std::vector<BWAKonto>& zugewiesen);

// What the pages hold when a line is taken over.
struct BWAZeileneingabe {
    int Seite = 0;   // 0 heading, 1 account selection, 2 variable output, 3 percent columns
    QString Text;
    std::vector<BWAKonto> Konten;
    QString Variable;       // K: the variable; V: the formula
    QString Rechenart;      // "S" or "H"
    bool Nullunterdrückung = false;
    QString Kostenstellen;
    bool Zusatzselektion = false;
    bool Vererben = false;
    Prozentspalten Spalten;
};
// Writes the page into a row (new: appended with the next line number and the outline's name);
// the row written. Fields LfdNr, Zeile and Gliederungsname of an existing row stay.
int BWAZeileÜbernehmen(ArrayObjekt& zeilen, int zeile, bool neu, const QString& gliederungsname, const BWAZeileneingabe& e);

// Writes the outline: the deleted lines and their plan figures in the open client database go
// first, then every line (changed by its LfdNr, or added), all in one transaction over both
// databases. New lines get their LfdNr in the list. False and `meldung` when refused: nothing
// changed in either database.
bool BWAGliederungSpeichern(dao::Database& gliederungen, ArrayObjekt& zeilen, const std::vector<int32_t>& gelöscht,
                            QString& meldung);
