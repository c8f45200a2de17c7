#pragma once
// Consolidation of clients: the chart of accounts, the account values and the journal of other
// clients are merged into the open client. Accounts of a source can be led into another account
// of the consolidation client (Konten.KonsolidierungsKontoNr); its bookings and split lines follow.
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/Variant.h"

// The inputs of the window.
struct Konsolidierungsoptionen {
    bool KontenZusammenfassen = true;
    bool JournalZusammenfassen = false;
    bool VorherLöschen = true;
    bool WarnungBeiDaten = true;
    bool EinstellungenSpeichern = false;
    QString Mandantenliste;        // as typed: "1-5,12,20"
    Variant VonJahr, BisJahr;      // Null when empty
};

// The client numbers of the client files in the data directory ("QZBU" + number + ".MDB"),
// each number once, ascending.
std::vector<int16_t> KonsolidierungKandidaten();

// The clients a list selects, in the order named, each once: parts separated by ",", a part
// "a-b" a range (a > b selects nothing), "a" one number, a bound is the number its text begins
// with (0 when none). Only candidates are selected, never `aktueller`; a bound above 32767
// selects nothing. A client the list names more than once is selected once and, when
// `mehrfach` is given, listed there.
std::vector<int16_t> KonsolidierungAuswahl(const QString& liste, const std::vector<int16_t>& kandidaten, int16_t aktueller,
                                           std::vector<int16_t>* mehrfach = nullptr);

// How the second "Weiter" ended: the window closes (after saving its settings) or stays.
enum class Konsolidierungsende { Schließen, Bleiben };

// What a run did.
struct Konsolidierungsergebnis {
    int Mandanten = 0;          // clients merged
    long Konten = 0;            // source accounts written
    long Buchungen = 0;         // bookings written
    QStringList Ausgelassen;    // left out before the run, with the reason
    QStringList Fehlgeschlagen; // the source whose merge failed: the whole run was undone
};

// Checks, asks and runs (the second "Weiter"). `fortschritt` gets the percentage and the status
// text while the run goes on. `ergebnis`, when given, receives what was done. The deletion of the
// old data and the merge of every source are one transaction: when any step fails, nothing of the
// run stays, a message says why, and the window stays open.
Konsolidierungsende KonsolidierungAusführen(const Konsolidierungsoptionen& o,
                                            const std::function<void(int prozent, const QString& text)>& fortschritt,
                                            Konsolidierungsergebnis* ergebnis = nullptr);

// The window's settings: read (defaults as the window opens) and written.
Konsolidierungsoptionen KonsolidierungseinstellungenLesen(bool& gespeichert);
void KonsolidierungseinstellungenSpeichern(const Konsolidierungsoptionen& o);
