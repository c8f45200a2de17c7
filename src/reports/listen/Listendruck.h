#pragma once
// The print of a list without its window: the report kinds and report name offered by the print
// dialog, the report variables the list builds (the selection texts, the sort text, the year and
// period variables, the column titles and title lines of the computed lists), the rows to print
// (all, or the marked ones) and the sort orders. The window reads its controls into Listenangaben,
// lets the user choose in the print dialog and hands the resulting Listendruckauftrag to ReportDrucken.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/dao/Dao.h"
#include "reports/Druckparameter.h"
#include "reports/listen/Listenergebnis.h"
#include "reports/listen/Listenzustand.h"

// The grid of a computed list as the commands read it.
struct Listengitter {
    QString Caption;
    std::vector<Listenspalte> Spalten;     // captions, visibility and footers as shown now
    int AktuelleSpalte = -1;
    std::vector<int> MarkierteZeilen;      // selected rows (rows of Auswertungsdaten), in selection order
    int AuswahlVon = -1, AuswahlBis = -1;  // column selection of the value part; -1 when none
};

// What the list commands (print, chart) read of the window beside its state.
struct Listenangaben {
    ListeOptionen Optionen;
    QString NrVonBisBeschriftung;              // label of the number range ("Von - Bis KontoNr")
    std::array<QString, 2> DatumBeschriftung;  // labels of the date inputs ("Von-Datum")
    std::array<QString, 2> DatumText;          // their shown texts; empty when hidden or without a date
    bool SelektivDruck = false;
    std::vector<QByteArray> Markiert;          // bookmarks of the marked rows of the record grid, in order
    QString Fenstertitel;
    QString Kostenstelle;                      // text of the chosen single cost centre
    std::array<QString, 4> Check1Beschriftung; // captions of the check boxes
    long Datensätze = 0;                       // rows of the record list
    Listengitter Gitter;
    const ArrayObjekt* Auswertungsdaten = nullptr;
    std::array<QString, 13> Summenfelder;      // the summary panel below the grid (HAB), as shown
};

// Where the printed rows come from.
enum class Druckquelle {
    Datensätze,      // the list's recordset
    Gitter,          // the rows of the computed list's grid
    Anlagenspiegel,  // the assets joined with their depreciation tables (AnlagenspiegelÖffnen)
};

struct Listendruckauftrag {
    Variablenliste Variablen;
    bool NurMarkierte = false;
    std::vector<QByteArray> Lesezeichen;   // from index 1, as ReportDrucken reads them
    QString Sortierfolgen;
    Druckquelle Quelle = Druckquelle::Datensätze;
    bool OhneSortierfolgen = false;        // the report offers no sort orders
    bool FelderAusTabelle = false;         // the fields are the grid's columns
};

// Report kinds and name before the print dialog: whether all kinds are offered, the default
// project type (2 list, 3 card) and, for 411, 710 and 711, the report name.
struct Druckvorgabe {
    bool AlleReportarten = false;
    int32_t Projektart = 2;
    QString Vorgabeprojekt;   // preselected while the user has chosen none (Druckparameter)
};
Druckvorgabe ListendruckVorgabe(Listenzustand& zustand, const ListeOptionen& optionen);

// The period whose rows a list shows, as the table print names it under the title: the date range
// of a list with date inputs ("Zeitraum: 01.01.2024 - 31.03.2024"), the months of a list of the
// booking year ("Januar - März 2024"; the whole year "Geschäftsjahr 2024"); empty for the lists
// that show no period (accounts, templates).
QString DruckzeitraumText(const Listenzustand& zustand, const Listenangaben& angaben);

// The fiscal months the BWA evaluates, first and last: in the outline view the months up to the
// month chosen (the month and the months up to it; the quarters up to its quarter; the whole year
// for the month development and the year comparison), otherwise the months chosen.
std::pair<int16_t, int16_t> BWAAuswertungsmonate(const Listenzustand& zustand, const ListeOptionen& optionen);

// The report letter of the overview's column layout and the number of years it compares.
QString GesamtübersichtReportname(int16_t index);
int16_t GesamtübersichtVergleichsjahre(int16_t index);

// Builds the variables, row choice and sort orders of one print (after the print dialog): the
// three selection variables, the voucher folder of the journal, the selective print, the client,
// year and date variables, and the variables of the computed list. For the GWG list the chosen
// year becomes the state's year. The variables of the official VAT form are the caller's.
Listendruckauftrag ListendruckErstellen(Listenzustand& zustand, const Listenangaben& angaben);

// The statement of the asset schedule with its bound values: every asset with the rows of its
// depreciation table and the name of its account (an asset whose account is missing is printed
// too), in the list's selection and order, then by year.
QString AnlagenspiegelAbfrage(const Listenzustand& zustand);
dao::RecordsetPtr AnlagenspiegelÖffnen(const Listenzustand& zustand);
// The marked rows of the asset list as rows of the schedule: for each marked asset, in order, the
// row of its first year and the following rows of the same asset. `liste` is the asset list
// (not moved); the schedule is left at its first row.
std::vector<QByteArray> AnlagenLesezeichenÜbersetzen(const dao::Recordset& liste, const std::vector<QByteArray>& markiert,
                                                     dao::Recordset& spiegel);

// The number of insert sheets of the official ZM form for `zeilen` rows at 28 rows a sheet.
int32_t ZMEinlagebögen(long zeilen);
