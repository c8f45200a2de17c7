#pragma once
// Import from another client or from a delivered chart of accounts into the open client.
//
// Five kinds are copied, always in this order: accounts, booking templates (with their recurring
// dates and split-template lines), fixed assets (with their depreciation tables), the bookings of
// a date range (with their split lines, posted into the account values) and cost centres. Fields
// are matched by name; a field the target lacks, or that refuses a value, is passed over.
//
// Each source record is one unit: its main row, its dependent rows and, for a booking, its
// posting are stored together or not at all. A record that fails is counted and the run goes on.
// A booking dated in a locked month of the open client is not imported and counted apart. The
// locking date of a booking is never copied, a closed-batch mark (-1) becomes batch 0, and the
// booking's history mark is cleared (its history stays in the source).
//
// The sources are only read: another client file is opened read-only, after that client's
// password when one is set; the chart file is opened read-only. Values reach SQL only as bound
// values; a chart is named only by the file's own list of tables.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/Date.h"
#include "platform/dao/Dao.h"

// ----- kinds and actions ----------------------------------------------------------------------

inline constexpr int ImportartAnzahl = 5;
namespace Importart {
inline constexpr int Konten = 0;
inline constexpr int Vorlagen = 1;
inline constexpr int Anlagen = 2;
inline constexpr int Journal = 3;
inline constexpr int Kostenstellen = 4;
}  // namespace Importart

// What happens to a source row whose key the target already holds: the position in the kind's
// action list; 3 is the row whose key the target does not hold (added under its own key).
namespace Importaktion {
inline constexpr int NichtEinfügen = 0;
inline constexpr int Ersetzen = 1;
inline constexpr int Hinzufügen = 2;   // also "Immer hinzufügen" of the journal
inline constexpr int EigeneNummer = 3;
}  // namespace Importaktion

// The caption of a kind: "Konten", "Vorlagen", "Anlagen", "Journal", "Kostenstellen".
QString ImportartText(int art);
// The entries of a kind's action list.
QStringList ImportaktionenListe(int art);

// The percentage after row j of n: 100 - ((n - j) * 100 div n); 0 for n <= 0.
int ImportProzent(long j, long n);

// ----- sources --------------------------------------------------------------------------------

inline const QString KeinMandantGewählt = QStringLiteral("Kein Mandant gewählt");

// One entry of the client list: "Mandant-Nr: 0007" and the number.
struct Importmandant {
    int16_t Nummer = 0;
    QString Text;
};
// The other clients of the data directory, sorted by their text: every client file whose name is
// longer than ten characters, except the file of client `aktueller`.
std::vector<Importmandant> ImportmandantenListen(const QString& datenverzeichnis, int aktueller);
// The file of client `nummer` in the data directory ("QZBU" + at least three digits + ".MDB",
// found in any letter case).
QString ImportmandantPfad(const QString& datenverzeichnis, int16_t nummer);

// Opens the file of client `nummer` of the data directory read-only, after asking that client's
// password when one is set. When the file does not open, the message "Fehler beim Öffnen der
// Mandanten-Datenbank:" with the path and the error is shown; a wrong password is told by the
// password prompt. Returns nullptr in both cases, and for the open client itself.
dao::DatabasePtr ImportmandantÖffnen(int16_t nummer);

// The delivered chart file and its charts (every table of it is one chart).
inline const QString KontenplandateiName = QStringLiteral("KontenQZBuch.MDB");
struct Kontenplanquelle {
    enum class Zustand { Fehlt, Fehler, Offen };
    Zustand Status = Zustand::Fehlt;
    dao::DatabasePtr Datenbank;
    QStringList Kontenpläne;

    // "Kein Kontenplan gewählt" and the charts; or the single entry "Keine Kontendatei vorhanden"
    // (file missing) or "Fehler beim Lesen der Kontenpläne".
    QStringList Listeneinträge() const;
    // The chart of list entry `index`; empty for entry 0 and the single entries.
    QString Kontenplan(int index) const;
    void Schließen();
};
// The folder of the delivered files + "KontenQZBuch.MDB".
QString KontenplanquellePfad();
Kontenplanquelle KontenplanquelleÖffnen(const QString& pfad = KontenplanquellePfad());

// ----- the run --------------------------------------------------------------------------------

struct Importauftrag {
    // The source: another client's file (all kinds), or the chart file with the chart `Kontenplan`
    // (accounts only).
    dao::DatabasePtr Quelle;
    QString Kontenplan;
    std::array<bool, ImportartAnzahl> Arten{};
    std::array<int, ImportartAnzahl> Aktionen{};  // position in the kind's action list
    Date Von, Bis;                                // the journal's document dates, both days whole
};

struct Artergebnis {
    bool Gelaufen = false;    // source and target opened
    long Quellzeilen = 0;     // rows of the source
    long Gespeichert = 0;     // records stored
    long Gesperrt = 0;        // bookings in a locked month, not imported
    long Fehlerhaft = 0;      // records that could not be stored (nothing of them stays)
    bool Abgebrochen = false;
};
using Importergebnis = std::array<Artergebnis, ImportartAnzahl>;

// What the run reports while it works. Every member may be empty.
struct Importrückmeldung {
    // A kind starts with n source rows.
    std::function<void(int art, long n)> Beginn;
    // After every source row (skipped rows included): the percentage.
    std::function<void(int art, int prozent)> Fortschritt;
    // After every tenth row: the records stored so far; true ends this kind here (what is
    // stored stays).
    std::function<bool(int art, long gespeichert)> Abbrechen;
    // A kind has ended (also when cancelled, not when it could not be opened).
    std::function<void(int art, const Artergebnis& e)> Ende;
};

// Runs the checked kinds in their order into the open client. A kind whose source or target
// does not open is reported ("Fehler beim Öffnen der Quelldaten:" / "…Zieldaten:") and passed
// over. After the accounts every account has its Kontenwerte row of the booking year.
Importergebnis MandantImportieren(const Importauftrag& auftrag, const Importrückmeldung& rückmeldung = {});

// The lines about what was not imported (locked months, failed records), one per kind and reason;
// empty when everything was imported.
QString ImportauslassungenText(const Importergebnis& e);
