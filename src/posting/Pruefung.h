#pragma once
// The checks of the booking check: the monthly account values against the journal (quick check
// and per account), the single bookings, and the VAT reconciliation by accounts and by journal.
// The checks only read the books; each fills the result table of its page, which the check
// window binds to its grid, and three of them write one row of the action log per run.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "base/ArrayObjekt.h"
#include "base/Currency.h"
#include "base/Variant.h"

// An info panel of the check window: its text and whether it is shown in light red.
struct Infotextfeld {
    QString Text;
    bool Rot = false;
};

// Pages of the check window.
namespace Pruefseite {
inline constexpr int16_t Schnellpruefung = 0;
inline constexpr int16_t Einzelpruefung = 1;
inline constexpr int16_t Einzelkonten = 2;
inline constexpr int16_t UStKonten = 3;
inline constexpr int16_t UStJournal = 4;
}  // namespace Pruefseite

// Error codes of the single check.
namespace Pruefcode {
inline constexpr int16_t Belegdatum = 1;
inline constexpr int16_t KontoFehlt = 2;
inline constexpr int16_t Betragsfehler = 3;
inline constexpr int16_t SplittbuchungFalsch = 4;
inline constexpr int16_t AbgebrocheneNeubuchung = 11;
inline constexpr int16_t WechselkursFehlt = 12;
inline constexpr int16_t DifferenzSplittsummen = 13;
inline constexpr int16_t WaehrungFehlt = 14;
inline constexpr int16_t GleichesKonto = 21;
inline constexpr int16_t WaehrungsbetragFalsch = 22;
}  // namespace Pruefcode

// The state of the booking check that the check window owns, and the run of one page's check.
// Everything runs on the user-interface thread. While a check lets the message loop run, the
// window may clear PrüfungLäuft (Esc) to stop the checks that watch it.
class Prüfungsrechner {
public:
    Prüfungsrechner();

    // Runs the check of page `seite` (0 … 4) for Prüfungsjahr and fills Ergebnisliste[seite].
    // A call while a run is going on (also one that was stopped and has not returned yet) is
    // refused (returns false at once), so that two runs never share the working table; otherwise
    // true when the page's check ran (also when stopped).
    bool PrüfungBerechnen(int16_t seite);
    // The check years of the open client: from the year before its first year of account values
    // to the year after its last one, the current booking year always included, within
    // 1900 … 9999.
    static std::pair<int16_t, int16_t> Prüfungsjahrbereich();

    // Stops the running check at its next test of PrüfungLäuft.
    void PrüfungAbbrechen() { PrüfungLäuft = false; }
    // True from the start of a run until it has returned, also after it was stopped.
    bool Läuft() const { return imLauf_; }

    int16_t Prüfungsjahr = 0;
    std::array<bool, 5> SeiteBerechnet{};
    bool PrüfungLäuft = false;
    // Working table of the quick check: rows 0 … 13 (13 = totals), columns 0 account-values
    // debit, 1 account-values credit, 2 journal debit, 3 journal credit.
    std::array<std::array<Currency, 4>, 14> Prüfwerte{};
    std::array<ArrayObjekt, 5> Ergebnisliste;
    // Info panels of pages 1 … 4 (index 0 … 3).
    std::array<Infotextfeld, 4> Infotext;
    // The result line of the last run of pages 1 and 2 ("Anzahl der Buchungen: …").
    std::array<QString, 5> Ergebniszeile;

    // Title of the messages (the window's caption).
    QString Titel = QStringLiteral("Buchungsprüfung");
    // Runs whenever the check lets the message loop run; processes the pending events unless set.
    std::function<void()> Ereignisschleife;
    // Called at the common end of every run with the page (the window re-binds its grid and
    // enables printing).
    std::function<void(int16_t seite)> LaufBeendet;

private:
    bool imLauf_ = false;
    void Nachrichten();
    void Schnellprüfung();
    void Einzelprüfung();
    void Einzelkontenprüfung();
    void UStVerprobungKonten();
    void UStVerprobungJournal();
    // Finishes the result line and the info panel of page 1 or 2 and writes the protocol row.
    void ErgebnisAbschließen(int16_t seite, int feld, const QString& anfang, int fehler, const QString& aktion);
};
