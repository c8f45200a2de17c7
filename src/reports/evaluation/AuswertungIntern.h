#pragma once
// Inside the evaluation driver: the working state of one run and the work of each list type,
// one unit per list type, registered in the driver's table by its code.
#include <array>
#include <functional>
#include <map>
#include <optional>

#include <QStringList>

#include "base/Currency.h"
#include "platform/dao/Dao.h"
#include "reports/evaluation/Auswertung.h"

// The value changes of all assets, read in one statement (see Wertaenderungen.cpp). Summe and
// Lesen answer as AnlageWertaenderungSumme and AnlageWertaenderungenLesen do; when the table
// cannot be read they ask those instead.
class Wertänderungsbestand {
public:
    Wertänderungsbestand();
    Currency Summe(int16_t anlageNr, int16_t jahr, const QString& vergleich, bool anschaffung, bool vorJahr) const;
    void Lesen(int16_t anlageNr, int16_t jahr, std::array<QString, 5>& texte) const;

private:
    struct Änderung {
        Variant Nr, Datum, Bemerkung, Anschaffungswert, AfAWert;
        bool HatDatum = false;
        Date Tag;
    };
    std::map<int16_t, std::vector<Änderung>> änderungen_;
    bool gelesen_ = false;
};

// The working state of one run, discarded at its end.
struct Auswertungslauf {
    Auswertungslauf(Listenzustand& zustand, const ListeOptionen& optionen, Listenergebnis& ergebnis)
        : z(zustand), o(optionen), e(ergebnis)
    {
    }

    Listenzustand& z;
    const ListeOptionen& o;
    Listenergebnis& e;

    dao::RecordsetPtr rs;            // the recordset of the final SQL
    long Zeile = 0;                  // row counter of the types that write one row per record
    bool GridEinrichten = false;     // the grid is laid out in this run

    // 705, 709: the modes of the BWA and budget lists and the BWA's side totals.
    bool Zeitraumvergleich = true;           // 705: period comparison (else percent distribution)
    std::array<Currency, 4> BWASummen{};     // 705: expense/revenue side, current and previous year
    bool KostenstellenBudget = false;        // 709: cost-centre basis
    bool Jahresbudgetwert = false;           // 709: the cost centre's annual budget value
    bool ZweiJahre = false;                  // 709: two-year comparison
    std::map<QString, Currency> Kostenstellensummen;  // 709: debit minus credit of the period by key

    // The selection holds the user's own SQL (a stored search template, the data search): the
    // statement then runs only as the user's statement over these tables.
    bool Benutzerbedingung = false;
    QStringList Benutzertabellen;

    // Working values of the list types.
    std::vector<int> Feldindex;              // field positions looked up once per run
    bool ZeilenSindKostenstellen = true;     // 704
    int Felderanzahl = 0;                    // 704: column keys of the cross table

    // 710, 711: the field texts of the form and the year whose texts count.
    ArrayObjekt Feldtexte;
    int16_t Textjahr = 0;
    // 711: per row the debit and credit of each calendar month (empty when the account has no
    // values of that month's fiscal year).
    using Kalendermonate = std::array<std::optional<std::pair<Currency, Currency>>, 12>;
    std::vector<Kalendermonate> Monatswerte711;

    // 802, 803: the mode (803) and the chosen fiscal month (803, modes 2 and 3).
    int16_t Modus = 0;
    int16_t Einzelmonat = 1;
    std::map<int32_t, std::vector<Splittvorlagenzeile>> Splittvorlagen;  // 802: lines by template
    std::optional<Wertänderungsbestand> Wertänderungen;                   // 803, 805: read at the first asset
    const Wertänderungsbestand& Änderungen()
    {
        if (!Wertänderungen)
            Wertänderungen.emplace();
        return *Wertänderungen;
    }
};

// The work of one list type per phase; a phase left empty does nothing.
struct Listeneinheit {
    // Start; returns false when the list type has finished the whole run.
    std::function<bool(Auswertungslauf&)> Start;
    std::function<void(Auswertungslauf&)> GridEinrichten;
    std::function<void(Auswertungslauf&)> Selektion;
    std::function<void(Auswertungslauf&)> ArrayDimensionieren;
    std::function<void(Auswertungslauf&)> Datensatz;
    std::function<void(Auswertungslauf&)> NachDatensätzen;   // a second pass after the last record
    std::function<void(Auswertungslauf&)> NachSchleife;
    std::function<void(Auswertungslauf&)> Anzeige;
};

// The units of the list types (one file each).
Listeneinheit Einheit701();
Listeneinheit Einheit702();
Listeneinheit Einheit703();
Listeneinheit Einheit704();
Listeneinheit Einheit411();
Listeneinheit Einheit804();
Listeneinheit Einheit710();
Listeneinheit Einheit711();
Listeneinheit Einheit802();
Listeneinheit Einheit803();
Listeneinheit Einheit805();
Listeneinheit Einheit705();
Listeneinheit Einheit709();

// The column layouts of 411 and 804 (grid set-up).
void GuVSpaltenEinrichten(Auswertungslauf& l);
void HABSpaltenEinrichten(Auswertungslauf& l);

// One asset record of list 803 into booking rows (see Abschreibungen.cpp): mode 0 a row for the
// year, 1 a row per month, 2 the chosen month, 3 the chosen month added to the row of an earlier
// asset with the same accounts and cost centre.
// The work of both booking proposal lists but selection and record loop (layout, sizing, footer
// totals and receipt numbers, display); 803 adds its own.
Listeneinheit BuchungsvorschlagEinheit();

void AfABuchungenAufbereiten(Auswertungslauf& l, int16_t modus, int16_t einzelmonat);

// ----- shared by the units ---------------------------------------------------------------------

// Opens a statement of the run: as the user's statement when the selection holds user SQL,
// otherwise read-only. Throws dao::Fehler.
dao::RecordsetPtr AuswertungÖffnen(Auswertungslauf& l, const QString& sql, const std::vector<Variant>& werte);

// Appends the condition to the selection, in parentheses, joined by " AND ".
void SelektionAnfügen(Listenzustand& z, const QString& bedingung);
// Appends the stored search template and the data search, each as " AND (" + condition + ")";
// marks the run as holding user SQL over `tabellen`.
void BenutzerbedingungenAnfügen(Auswertungslauf& l, const QStringList& tabellen);
// Appends the data search by `anfügen` and its bound values to SelektionsWerte; an SQL search
// marks the run as holding user SQL over `tabellen`.
void SucheAnfügen(Auswertungslauf& l, const QStringList& tabellen, const std::function<void(const QString&)>& anfügen);

// An amount of a field value (Null, Empty and text that is no number count 0).
Currency WertAlsBetrag(const Variant& wert);
// An amount cell of the array (Empty counts 0).
Currency Zelle(const ArrayObjekt& a, int zeile, int spalte);
// Adds to an amount cell.
void ZelleAddieren(ArrayObjekt& a, int zeile, int spalte, Currency wert);

// Entry i of the client's number formats.
QString Zahlenformat(int i);

// The total of every amount column (type 3) into its footer, formatted with the column's number
// format; other columns get an empty footer. Without `mitFarbe` a zero total gives an empty
// footer; with it every total is shown and the last column's footer is light green.
void GridArraySpaltenSummen(Listenergebnis& e, bool mitFarbe);

// The month grid of 701, 702 and 703: fourteen rows (fiscal months, "Summe", "Durchschnitt").
void MonatsgitterEinrichten(Auswertungslauf& l, bool jahresumsatz);
void MonatsgitterZurücksetzen(Auswertungslauf& l);
void MonatsgitterRechnen(Auswertungslauf& l, bool jahresumsatz);
