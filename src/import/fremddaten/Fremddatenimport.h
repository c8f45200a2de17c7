#pragma once
// Import of foreign data (a delimited text file, a dBase III file or a table of an Access
// database) into one table of the open client.
//
// Every source line is one row of the target (for the split target: the lines of one booking
// together are one booking). Each row is written under a savepoint of the run's transaction: it
// is stored whole or not at all, and a row that is not stored is counted by its reason. Values
// from the file reach the database only as field values, never as SQL text.
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "base/Variant.h"
#include "import/fremddaten/Fremdtabelle.h"

// The data formats, by their position in the format choice.
enum class Fremdformat { Text = 0, DBase = 1, Access = 2 };
// The entry texts of the format choice, in code order.
QStringList FremdformatNamen();

// The targets, by their position in the target choice.
enum class Fremdziel { Konten = 0, Journal = 1, JournalMitSplitt = 2, Personenkonten = 3, Kostenstellen = 4, Buchungsvorlagen = 5 };

// The entry texts of the target choice, in code order.
QStringList FremdzielNamen();
// Why a target cannot be chosen in the open client (its table is not there); empty when it can.
QString FremdzielFehlt(Fremdziel ziel);

// How a text file is read.
struct Textoptionen {
    QString Trennzeichen = QStringLiteral(";");  // as typed; used with blanks trimmed
    bool Anführungszeichen = false;              // "Felder in Anführungszeichen"
    bool Feldnamen = true;                        // "Feldnamen in 1. Zeile"
    bool AsciiNachAnsi = false;                   // values from the DOS code page
    bool Utf8NachAnsi = false;                    // values decoded from UTF-8
};

// The source field names of a text file: the texts of its first line, or "Datenfeld 1", … when
// the first line holds no names. Empty when the file cannot be read or its first line is empty.
QStringList TextQuellfelderLesen(const QString& pfad, const Textoptionen& optionen);

// The field names of a target as the assignment list offers them. For the split target the
// fields of `Journal` and `Splittbuchungen`; a name both tables have carries its table and a point
// ("Journal.LfdNr"). Empty when the target is not there (no such table in this client).
QStringList FremdzielFelder(Fremdziel ziel);

// The automatic assignment: for each target field, the first source field of the same name with
// case ignored gives the entry "Ziel = Quelle".
QStringList ZuweisungenAutomatisch(const QStringList& zielfelder, const QStringList& quellfelder);

// One entry of the assignment list, split: the target field, the source text, and the position
// (from 1) of the source field it names; 0 makes it a constant, whose quotes are removed.
struct Feldzuweisung {
    QString Zielfeld;
    QString Quelle;
    int Quellnummer = 0;
};
std::vector<Feldzuweisung> ZuweisungenZerlegen(const QStringList& einträge, const QStringList& quellfelder);

// What the window hands to the run.
struct Fremdimportangaben {
    QString Datei;                 // the text file, full path (text format)
    // dBase III and Access: the opened source table; its rows are read in order and their values
    // taken as they are (no character conversion). Empty for the text format.
    std::shared_ptr<Fremdtabelle> Quelle;
    Textoptionen Optionen;
    QStringList Quellfelder;       // as listed for the file or table
    QStringList Zuweisungen;       // entries "Ziel = Quelle"
    Fremdziel Ziel = Fremdziel::Konten;
    Variant StapelNr;              // 0 … 99 or empty (journal targets)
    QString StartBelegNr;          // empty: no numbering (journal targets)
    // Progress in percent; may be empty.
    std::function<void(int)> Fortschritt;
};

struct Fremdimportergebnis {
    bool Ausgeführt = false;       // false: refused before the first row (see Text)
    long Bearbeitet = 0, Importiert = 0, Neu = 0, Geändert = 0;
    long Gesperrt = 0;             // bookings dated in a closed month
    long KontoFehlt = 0;           // bookings naming an account the client does not have
    long Fehler = 0;               // other rows not stored
    bool BuchungenImportiert = false;
    QString LetzteBelegnummer;     // written back into the current receipt-number circle
    QString Lesefehler;            // the text file could not be read to its end
    QString Text;                  // the summary, or why nothing was done
};

// The run. Shows nothing; the caller shows `Text`. After imported bookings the caller posts the
// journal again (FremddatenImportierenUndBuchen does both).
Fremdimportergebnis FremddatenImportieren(const Fremdimportangaben& angaben);
// The run, and after imported bookings the reorganisation of every year without questions, both in
// one transaction: when the reorganisation fails, nothing is imported (the result says why).
Fremdimportergebnis FremddatenImportierenUndBuchen(const Fremdimportangaben& angaben);
