#pragma once
// Posting of bookings into the monthly account values.
//
// Journal holds the bookings; Kontenwerte holds per account and booking year the debit and credit
// totals of each fiscal month. Every writer of bookings describes the booking before and after
// its change in a posting pair and hands it to KontenwerteVerbuchen, which takes the old state out
// of the totals and puts the new state in, in one transaction of the workspace (nested in the
// caller's when the caller holds one).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QMap>
#include <QString>
#include <QStringList>

#include "base/Currency.h"
#include "base/Date.h"
#include "base/Variant.h"

namespace dao {
class Recordset;
}

// One state of one booking. Amount n belongs to account n: 1 gross amount / outgoing account,
// 2 net amount / contra account, 3 VAT amount / VAT account. An amount or account is Empty while
// unset, Null when the booking holds no value there; an unset or Null amount posts nothing.
struct BuchungsWerte {
    int32_t LfdNr = 0;                 // below 1: the state is empty and posts nothing
    bool EA = false;                   // false = Einnahme, true = Ausgabe
    std::array<Variant, 4> Betrag;     // indices 1..3 (0 unused)
    std::array<Variant, 4> Konto;      // indices 1..3 (0 unused)
    bool Splittbuchung = false;
    Date Belegdatum;
};

// Posting pair: element 1 the booking as it stood before the change, element 2 as it stands
// after it. A new booking leaves element 1 empty, a deleted one element 2.
class Buchungspaar {
public:
    BuchungsWerte& operator[](int element) { return werte_.at(size_t(element - 1)); }
    const BuchungsWerte& operator[](int element) const { return werte_.at(size_t(element - 1)); }

private:
    std::array<BuchungsWerte, 2> werte_{};
};

// The values of the booking form that make up a posting state. The booking form fills this plain
// record from its controls; posting never reads widgets.
struct Buchungsmaskenwerte {
    Variant LfdNr;                    // number field LfdNr
    Variant EA;                       // OptionValue of the option set SSDBOptSet1(0)
    int16_t Registerkarte = 0;        // CurrTab of TabOne1: 0 plain booking, 1 split booking
    Variant Brutto;                   // TDBNumber1(0)
    Variant UStBetrag;                // TDBNumber1(1)
    Variant Netto;                    // TDBNumber1(2)
    Variant KontoAusgang;             // BoundText of KontoAusgang
    Variant KontoGegen;               // BoundText of KontoGegen
    Variant KontoUSt;                 // BoundText of KontoUSt
    std::array<Variant, 2> Belegdatum;  // TDBDate1(0) and TDBDate1(1), one per tab page
};

// The current row of a booking grid: cell values by column key ("EA", "Splittbuchung", "Brutto",
// "Netto", "UStBetrag", "Ausgangskonto", "Gegenkonto", "UStKonto", "Belegdatum", "Journal.LfdNr").
// A missing key is a cell that cannot be read.
using Buchungsgitterzeile = QMap<QString, Variant>;

// The split lines of a booking as they stood before a change: the values of every field of every
// line, [field position][line], lines counted from 0, and the field names in the same order.
struct Splittzeilenkopie {
    QStringList Felder;
    std::vector<std::vector<Variant>> Werte;
};
// Copies all rows of a recordset over Splittbuchungen from its first row on (the recordset is left
// after its last row). An empty recordset gives a copy without lines.
Splittzeilenkopie SplittzeilenKopieren(dao::Recordset& zeilen);

// Fills element 1 or 2 of the pair from the first source given: the current record of a Journal
// recordset, else a grid row, else the booking form's values. Without a source nothing changes.
// The element is not cleared first: a field that cannot be read or converted keeps its value.
void BuchungsWerteLaden(int16_t element, Buchungspaar& paar, const Buchungsmaskenwerte* maske,
                        dao::Recordset* journal, const Buchungsgitterzeile* gitter);
inline void BuchungsWerteLaden(int16_t element, Buchungspaar& paar, dao::Recordset& journal)
{
    BuchungsWerteLaden(element, paar, nullptr, &journal, nullptr);
}
inline void BuchungsWerteLaden(int16_t element, Buchungspaar& paar, const Buchungsgitterzeile& gitter)
{
    BuchungsWerteLaden(element, paar, nullptr, nullptr, &gitter);
}
inline void BuchungsWerteLaden(int16_t element, Buchungspaar& paar, const Buchungsmaskenwerte& maske)
{
    BuchungsWerteLaden(element, paar, &maske, nullptr, nullptr);
}

// Booking year and fiscal month (1..12) into which a document date is posted.
struct Buchungsperiode {
    int16_t Jahr = 0;
    int16_t Monat = 0;
};
Buchungsperiode BuchungsperiodeVonDatum(Date belegdatum);

// Posts the pair: element 1 is taken out of Kontenwerte, element 2 put in. A split state posts its
// lines: element 1 those of `vorherigeZeilen` (none when it is null), element 2 the rows of
// `zeilen`, the booking's Splittbuchungen rows after the change. A split line posts its Soll on the
// debit side and its Haben on the credit side. A missing Kontenwerte row is created, except to
// take out a prior split line. With `meldungen` != 0 a failure is shown to the user.
// Returns true when everything was posted and committed; on false nothing was posted. The pair
// and the copy of the prior lines are left as they are, so the same pair posts the same again.
bool KontenwerteVerbuchen(const Buchungspaar& paar, dao::Recordset* zeilen,
                          const Splittzeilenkopie* vorherigeZeilen, int16_t meldungen);

// The fast path of a bulk writer that posts many bookings one by one inside one transaction of its
// own (imports, the year change, restores): while a gathering is open, KontenwerteVerbuchen adds
// its amounts up in memory, per Kontenwerte row and month column, instead of writing each one, and
// the sums are written into Kontenwerte (added to what the rows hold, as postings are) right
// before the transaction level in which the gathering was opened commits, or earlier by
// Schreiben(). Each posting is still checked at once (a missing row is created, a total beyond
// the amount type is refused with 3349 and posts nothing), a nested level rolled back takes its
// amounts out again, and the level's rollback forgets every amount. Until the sums are written
// Kontenwerte holds the values from before the gathering: a writer that reads them inside its
// transaction calls Schreiben() first. Opened outside a transaction it gathers nothing.
class Kontenwertesammlung {
public:
    Kontenwertesammlung();
    // Ends the gathering; what was gathered is still written when its level commits.
    ~Kontenwertesammlung();
    Kontenwertesammlung(const Kontenwertesammlung&) = delete;
    Kontenwertesammlung& operator=(const Kontenwertesammlung&) = delete;
    // Writes the gathered sums now (dao::Fehler when that fails); the gathering goes on. Opened
    // inside another gathering, it writes that one's sums (they hold what was posted here).
    void Schreiben();

private:
    std::shared_ptr<class Kontenwertespeicher> speicher_;
};

// Posting of many bookings in one run (reorganisation, imports, year-end closing). The bookings are
// posted in blocks, each block in one nested transaction of the workspace instead of one per
// booking. When a booking of a block fails, the block is undone and posted again booking by
// booking, so that exactly the failing bookings stay unposted; each is handed to `fehlgeschlagen`
// with its LfdNr once its block is done (outside the block's transaction). No message is shown.
// Inside an open Kontenwertesammlung the blocks post into the gathering.
class Sammelverbuchung {
public:
    explicit Sammelverbuchung(std::function<void(int32_t lfdNr)> fehlgeschlagen, int blockgröße = 500);
    // Queues a posting pair; a split state posts the lines of `zeilen` (a copy with the field
    // names KontoNr, Soll and Haben; without lines the booking fails). Posts a full block.
    void Buchen(const Buchungspaar& paar, Splittzeilenkopie zeilen = {});
    // Posts what is queued.
    void Abschließen();
    long Fehlerhafte() const { return fehlerhafte_; }

private:
    void BlockBuchen();
    std::function<void(int32_t)> fehlgeschlagen_;
    int blockgröße_;
    std::vector<std::pair<Buchungspaar, Splittzeilenkopie>> block_;
    long fehlerhafte_ = 0;
};
