#pragma once
// The search record of the searchable work windows and the conditions the data search builds
// from the user's input. Values the user types (search text, bounds) never become part of the
// SQL text: they go into the condition as "?" and travel beside it in `Suchwerte`, in order.
// Only the SQL search (`Suchunterart` 2) carries the user's own SQL; a window runs that only
// through the checked user statement (SuchlisteÖffnen).
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/Variant.h"
#include "platform/dao/Dao.h"

struct Suchangaben {
    // -1 search switched off; 0 field search; 1 von/bis search; 2 SQL search.
    int16_t SuchArt = 0;
    // 0 no condition; 1 condition built from the field search or the von/bis rows; 2 the SQL
    // text as typed.
    int16_t Suchunterart = 0;
    // The raw input, so that the dialog can show it again.
    QString Suchwert;
    // The condition (without WHERE); empty: no restriction.
    QString suchsql;
    // The field search runs over all listed fields.
    bool SuchVolltextForm = false;
    // The values of the "?" in suchsql, in order.
    std::vector<Variant> Suchwerte;
};

// Clears condition, input and values; SuchArt stays. Returns the record.
Suchangaben SuchangabenLeeren(Suchangaben s);

// A field the search offers: "Tabelle.Feld" and its type code.
struct Suchfeld {
    QString Name;
    int16_t Typ = 0;
};

// The fields of the recordset that come from a table (computed ones are left out), in order.
std::vector<Suchfeld> SuchfelderErmitteln(dao::Recordset& rs);
// "Journal.Belegdatum" → "Journal.[Belegdatum]"; a name without "." → "[Name]".
QString Spaltenbezug(const QString& name);

// A condition with its parameter values.
struct Suchbedingung {
    QString Text;
    std::vector<Variant> Werte;
};

// The field search: the one field (or, with `alle`, every field joined by " & ") LIKE the text
// anywhere in it.
Suchbedingung FeldsucheBauen(const std::vector<Suchfeld>& felder, int gewählt, bool alle, const QString& text);

// One row of the von/bis search.
struct VonBisZeile {
    QString Feldname;
    QString Von;
    QString Bis;
    int16_t FeldType = 0;
};

// The von/bis text of the rows: per row Von + ";" + Bis + "@".
QString VonBisText(const std::vector<VonBisZeile>& zeilen);
// Reads the von/bis text back into Von and Bis of the rows (part n to row n).
void VonBisLesen(const QString& text, std::vector<VonBisZeile>& zeilen);

// The von/bis condition: each bound ">= ?" or "<= ?" joined by " AND ". Numbers are read with
// German rules ("1.234,50"), dates as the date field reads them ("31.3.24"). A bound that is no
// number or date for its field gives an error text naming it (and nothing else).
struct VonBisErgebnis {
    Suchbedingung Bedingung;
    int FehlerZeile = -1;      // row of the bound that could not be read
    bool FehlerBis = false;    // it was the upper bound
    QString Fehler;
};
VonBisErgebnis VonBisBauen(const std::vector<VonBisZeile>& zeilen);

// A term of the SQL search: column reference, relation and the value as an SQL literal of the
// field's type (texts quoted with doubled apostrophes, numbers read with German rules and written
// with ".", 0 for a text that is no number, dates as #mm-dd-yyyy#, truth values True/False).
QString SuchbegriffBauen(const Suchfeld& feld, const QString& relation, const QString& wert);
// Joins a term to the SQL text: "Und" → " AND (…)", "Oder" → " OR (…)", "Nicht" → " AND (NOT …)";
// an empty SQL text becomes the bare term.
QString SuchbegriffAnfügen(const QString& sql, const QString& verknüpfung, const QString& begriff);

// A number typed with German rules, as the value bound for a field of the type (Currency for
// amounts, Double otherwise).
std::optional<Variant> SuchzahlLesen(const QString& text, int16_t typ);

// Joins the search condition to a WHERE text (" AND (…)", or "(…)" when empty) and appends its
// values to the parameters. The window's own "?" must all come before the WHERE text's end.
void SuchbedingungAnfügen(QString& where, std::vector<Variant>& params, const Suchangaben& s);
// Opens a window's list whose statement holds the search condition. An SQL search typed by the
// user (Suchunterart 2) runs only as the checked user statement, reading no table but `tabellen`
// (never "Einstellungen"); a refused statement shows its message and gives nullptr. Other
// searches open as a dynaset (errors are thrown).
dao::RecordsetPtr SuchlisteÖffnen(dao::Database& db, const QString& sql, const std::vector<Variant>& params,
                                  const Suchangaben& s, const QStringList& tabellen);
