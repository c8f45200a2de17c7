#pragma once
// Posting of the statement lines: every line of the table becomes one booking of the bank
// account, Buchungsart "IM", in one transaction of the workspace. The lines are checked first; a
// failed check writes nothing.
#include <QString>

#include "base/Variant.h"
#include "import/kontoauszug/Importtabelle.h"

// What the window hands over.
struct Buchungsangaben {
    QString Bankkonto;                 // account number of the bank account (Ausgangskonto)
    Variant StapelNr;                  // batch; empty counts 0
    QString StartbelegNr;              // start receipt number as typed
    bool DateiLöschen = false;         // delete the statement file when every line was posted
    bool BelegkreisAktualisieren = false;  // write the highest receipt number back into the circle
    QString Importverzeichnis;         // folder of the statement file
    QString Dateiname;                 // the statement file chosen in that folder
};

struct Buchungsergebnis {
    // The message to show (1 to 6 as the posting names them; 7 lines without an amount, 8 lines
    // with a cost centre that is no number), 0 for none.
    int Meldung = 0;
    QString Text;
    enum class Fokus { Keiner, Bankkonto, Importformat, Tabelle, Abbruch };
    Fokus Fokusziel = Fokus::Keiner;

    // Counts of the check.
    long Kontofehler = 0, Datumsfehler = 0, Betragsfehler = 0, Kostenfehler = 0;
    // Counts of the posting.
    long Erzeugt = 0, Fehlerhaft = 0, Gesperrt = 0;
    bool Festgeschrieben = false;   // the run was committed
    bool AlleGebucht = false;       // committed and no line left in the table
    bool DateiGelöscht = false;
    QString HöchsteBelegnummer;
};

// Checks and posts; posted lines leave the table, lines in locked months and lines whose posting
// failed stay. Nothing is shown here: the caller shows `Text` (KontenwerteVerbuchen shows its own
// message for a line it refuses).
Buchungsergebnis KontoauszugBuchen(Importtabelle& tabelle, const Buchungsangaben& angaben);

// The higher of two receipt numbers: numbers that share the text before their trailing digits
// compare by the value of those digits ("99" < "100", "R-9" < "R-10"), others as texts.
bool BelegnummerHöher(const QString& a, const QString& b);
