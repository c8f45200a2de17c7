#pragma once
// The report categories of a client: each has a kind (GA/GE expense and revenue side of the GuV,
// BP/BA liabilities and assets side of the Bilanz), a text, a position that orders the categories
// of its kind, and a set of accounts. An account belongs to at most one category. Every value
// reaches SQL bound; every change that writes more than one row is one transaction.
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/dao/Dao.h"

struct Kategorie {
    long LfdNr = 0;
    QString Text;
    QString Art;
    long Position = 0;
};

struct Kategoriekonto {
    QString KontoNr;
    QString Bezeichnung;
    long KategorieNr = 0;   // the stored category of the account; 0 for an account added in the dialog
};

// "GuV / Aufwand", "GuV / Erlös", "Bilanz / Passiva", "Bilanz / Aktiva"; empty for any other code.
QString KategorieArtText(const QString& art);

// The categories of one kind in ascending position. Throws dao::Fehler.
std::vector<Kategorie> KategorienLesen(dao::Database& db, const QString& art);
// The accounts of a category that the chart of accounts holds, in ascending account number.
std::vector<Kategoriekonto> KategorieKontenLesen(dao::Database& db, long kategorieNr);

// The position of a new category: the last one's plus 1, 1 for the first of its kind.
long NeueKategorieposition(const std::vector<Kategorie>& liste);

// Swaps the positions of two categories in one transaction; false (and `meldung`) when the
// database refused, then nothing changed.
bool KategorienTauschen(dao::Database& db, const Kategorie& a, const Kategorie& b, QString& meldung);
// Deletes a category and its accounts in one transaction; the other positions keep their gap.
bool KategorieLöschen(dao::Database& db, long kategorieNr, QString& meldung);

// Accounts that may still be given to a category, in ascending account number: no stored
// category holds them, except those in `zurückgegeben` (stored assignments given back in the
// dialog, not yet saved); those in `vergeben` (on the dialog's right list) are never offered.
// `inaktiveAusblenden` leaves out hidden accounts, `nachArt` offers only accounts whose kind of
// evaluation and side make the category's kind code.
std::vector<Kategoriekonto> VerfügbareKategoriekonten(dao::Database& db, bool inaktiveAusblenden, bool nachArt,
                                                       const QString& art, const QStringList& vergeben,
                                                       const QStringList& zurückgegeben);

// One category as the assignment dialog saves it.
struct Kategoriezuweisung {
    long LfdNr = 0;                             // 0: a new category
    QString Text;
    QString Art;                                // kept only for a new category
    long Position = 0;                          // kept only for a new category
    std::vector<Kategoriekonto> Zugewiesen;     // the right list
    std::vector<Kategoriekonto> Entfernt;       // stored assignments given back
};

// Writes the definition (new: Text, Art, Position; else the text), deletes the given-back
// assignments and inserts the new ones, all in one transaction. On failure nothing is changed,
// `meldung` holds "Fehler beim Speichern der Kategorien-Definition!" with number and text, and
// false is returned. A category that no longer exists is reported the same way. On success
// `z.LfdNr` is the category's number.
bool KategorieSpeichern(dao::Database& db, Kategoriezuweisung& z, QString& meldung);
