#pragma once
// The state of the list window (StammTabellen) as a plain record, and its option panel as a
// snapshot of values. The window keeps one Listenzustand for its life; before every computation of
// a computed list it reads its controls into a ListeOptionen and hands both to the evaluation
// (AuswertungBerechnen), which reads no widget. Members carry the names the window's code uses.
#include <array>
#include <cstdint>
#include <vector>

#include <QString>

#include "base/Variant.h"

// Codes of the list types (Listenart).
namespace Listenarten {
inline constexpr int16_t Kontenliste = 401;
inline constexpr int16_t Vorlagenliste = 402;
inline constexpr int16_t Anlagenliste = 403;
inline constexpr int16_t Journalliste = 404;
inline constexpr int16_t EGListe = 405;
inline constexpr int16_t GuV = 411;
inline constexpr int16_t Einzelkennziffer = 701;
inline constexpr int16_t Jahresumsatz = 702;
inline constexpr int16_t Kostenstellen = 703;
inline constexpr int16_t Kostenkreuztabelle = 704;
inline constexpr int16_t BWA = 705;
inline constexpr int16_t SummenSalden = 706;
inline constexpr int16_t Kontenaufteilung = 707;
inline constexpr int16_t KontenaufteilungUSt = 708;
inline constexpr int16_t Budget = 709;
inline constexpr int16_t UStVA = 710;
inline constexpr int16_t UStVAJahreswerte = 711;
inline constexpr int16_t Hochzaehlautomatik = 801;
inline constexpr int16_t Dauerbuchungen = 802;
inline constexpr int16_t Abschreibungen = 803;
inline constexpr int16_t HAB = 804;
inline constexpr int16_t Anlagenspiegel = 805;
inline constexpr int16_t Stapelbuchungen = 806;
inline constexpr int16_t GWGListe = 807;
inline constexpr int16_t Journalhistorie = 7002;
}  // namespace Listenarten

// The window's working state. Texts that are SQL never hold a value typed by the user: such
// values stand as "?" and go along as bound values (…Werte), in the order of their "?".
struct Listenzustand {
    int16_t Listenart = 0;
    QString Listenname;        // caption of the window; title of prints and grid prints
    QString Symbolname;
    QString Reportname;        // report of the print command; some lists set it themselves
    QString Tabelle;           // master table; table of the stored search templates

    int16_t Jahr = 0;          // evaluation year
    int16_t MonatVon = 1;      // fiscal months of the evaluation period, 1 to 12
    int16_t MonatBis = 12;

    // False while the window loads: the computation at the end of the load is the first one and
    // lays out the grid. True once the window has finished its first activation.
    bool Geladen = false;
    bool NeuAufbau = false;             // an option changed the structure: lay the grid out anew
    bool FilterAktualisierung = false;  // this computation runs because the filter bar changed
    QString GridFilterText;             // condition of the filter bar of the grid in use
    std::vector<Variant> GridFilterWerte;
    int16_t GridSpalteLinks = 0;        // first visible column (of the right split) kept across a refresh

    // The statement of a computed list: GrundSQL, " WHERE (" + Selektion + ")", GruppierungSQL,
    // " ORDER BY " + SortFeld + " " + SortRichtung, PivotSQL. AbfrageSQL is the whole text last
    // opened, SelektionsWerte the values of the "?" in Selektion.
    QString GrundSQL;
    QString Grundbedingung;    // fixed part of every selection of the list type (704)
    QString Selektion;
    std::vector<Variant> SelektionsWerte;
    QString GruppierungSQL;
    QString SortFeld;
    QString SortRichtung = QStringLiteral("ASC");
    QString PivotSQL;
    QString AbfrageSQL;

    QString SuchSQL;           // condition of the window's data search
    std::vector<Variant> SuchWerte;   // values of its "?" (a field search)
    bool SuchBenutzerSQL = true;      // the condition is the user's own SQL (an SQL search)

    // Sorting of the record lists: the simple sort (SortFeld, SortRichtung), the extended sort (a
    // whole ORDER BY list, in force while ErwSortierungAktiv) and the list type's default order.
    QString SortFeldVorher;
    QString ErwSortierung;
    bool ErwSortierungAktiv = false;
    QString SortierungVorgabe;
    bool SortierungGesperrt = false;   // no extended-sort dialog and no sort arrows
    // The extended sort was read from the client's settings and is still to be checked against the
    // fields of the list before it goes into a statement.
    bool ErwSortierungUngeprüft = false;

    // Set by the list type (Daten) and kept for the window's life.
    QString Suchfeld;          // key field of the master table (F5, master-data masks)
    QString Videofeld;         // field the record navigator shows
    int16_t StammArt = 0;      // master-data kind of the F5 list
    int16_t Sperrmodus = 4;    // 4 read-only; the renumbering and batch lists take the lock mode
    int16_t Hilfekontext = 0;
    QString Menüdatei;         // file of the stored tool-bar layout
    QString Hilfetext = QStringLiteral("Blättern in den vorhandenen Daten");

    // Values of the "?" in GrundSQL (the budget grouping puts the date range into its sub-queries);
    // they come before SelektionsWerte.
    std::vector<Variant> GrundSQLWerte;
    // Fixed condition of the batch list with its bound batch number.
    std::vector<Variant> GrundbedingungWerte;
    // The selection holds the user's own SQL (a stored search template or the data search): the
    // statement runs only as the user's statement over the list's tables.
    bool Benutzerbedingung = false;

    // The trial balance shows single-month columns (its display option).
    bool SusaMonatswerte = false;
    // What a journal grouping asks of the panel: the number range is emptied and labelled anew,
    // the tool "Suchen" enabled or not.
    bool NrVonBisLeeren = false;
    QString NrVonBisTag;
    bool SuchenAktiv = true;

    // Number and date ranges of the option panel: the field each applies to and, for the number
    // range, whether the field is text ("'") or a number ("").
    QString NrVonBisFeld;
    QString NrBegrenzer;
    QString VonBisDatumFeld;

    QString BWAGliederungsname = QStringLiteral("Standard");

    // A value of the panel that cannot be compared with its field (a text that is no number on a
    // numeric field): the computation then reports this error instead of opening its statement.
    int SelektionsfehlerNr = 0;
    QString SelektionsfehlerText;
};

// One selection list of the panel (Combo1(i)): its list index (-1 when nothing is chosen or the
// window has no such list) and its text.
struct Auswahlliste {
    int16_t ListIndex = -1;
    QString Text;
    bool Visible = true;
};

// The option panel as values, read by the window right before each computation. A control the
// window does not show for the list type keeps its default (check boxes unchecked, lists -1).
struct ListeOptionen {
    std::array<Auswahlliste, 3> Combo1;
    std::array<int16_t, 2> SSDBOptSet1{0, 0};   // OptionValue of the two option sets
    std::array<int16_t, 4> Check1{0, 0, 0, 0};  // 1 = checked
    QString NrSuchvorlage;                      // SQLBefehl of the chosen stored search template
    bool TDBCombo1Enabled = false;              // single cost centre (703)
    Variant TDBCombo1;                          // its bound value, the key of the cost centre
    bool NrVonBisEnabled = false;
    QString NrVonBis;                           // number range "a", "a-b", "a-", "-b"
    std::array<Variant, 2> VonBisDatum;         // from- and to-date; Empty or Null when not filled
    QString StartBelegNr;                       // first receipt number of the booking proposals
    Variant Sonderzahlung;                      // sum of the prior-year prepayments (710)
};

// Appends the number range of NrVonBis to Selektion, when the input is enabled and its trimmed text
// not empty: "a" gives "(field = ?)", "a-b" "(field BETWEEN ? AND ?)", "a-" "(field >= ?)", "-b"
// "(field <= ?)" on NrVonBisFeld, joined by " AND ". The values are bound: as texts when
// NrBegrenzer is not empty, otherwise as numbers; a part that is no number on a numeric field sets
// the selection error (3464), so that the list reports it and shows no rows.
void NummernbereichBedingungAnfügen(Listenzustand& zustand, const ListeOptionen& optionen);

// The user's own condition (a stored search template) as one closed part of a list's conditions:
// in parentheses, and only run when its own parentheses close within it (outside quoted texts and
// names) and it holds no comment, so that it can only narrow the list. A condition that would
// close the parentheses around it and escape the list's own conditions sets the selection error
// 3075: the computation then reports it instead of opening its statement.
QString Benutzerbedingung(Listenzustand& zustand, const QString& bedingung);

// Appends the filled date inputs to Selektion: "(field >= ?)" for the from-date and "(field < ?)"
// with the day after the to-date, so that the to-date includes its whole day; joined by " AND ".
// A value that is no date is left out.
void DatumsbereichBedingungAnfügen(Listenzustand& zustand, const ListeOptionen& optionen);
