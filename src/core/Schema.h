#pragma once
// The 23 base tables of a client database. Each table is defined by two texts, the field list
// ("Name,Typ,Größe[,Attribute];…") and the index list ("Name,+Feld;+Feld,Eindeutig,Primär/…"),
// which are parsed whenever a table is created or completed. Nine tables carry a completion: a
// marker field and the list of later fields that an old table without the marker receives.
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

namespace dao {
class Database;
}

// Field type codes of the database engine.
namespace Feldtyp {
inline constexpr int16_t Boolean = 1;
inline constexpr int16_t Integer = 3;
inline constexpr int16_t Long = 4;
inline constexpr int16_t Currency = 5;
inline constexpr int16_t Single = 6;
inline constexpr int16_t Double = 7;
inline constexpr int16_t Datum = 8;
inline constexpr int16_t Text = 10;
inline constexpr int16_t Memo = 12;
}  // namespace Feldtyp

// Field attributes used by the definitions.
inline constexpr int32_t FeldattributZähler = 16;     // numbered by the engine (Long only)
inline constexpr int32_t FeldattributVariabel = 2;    // variable length (Text)

inline constexpr int16_t TabellenAnzahl = 23;

// One entry of a field list.
struct Felddefinition {
    QString Name;
    int16_t Typ = 0;
    int32_t Größe = 0;
    int32_t Attribute = 0;
};

// One entry of an index list.
struct Indexdefinition {
    QString Name;
    QString Felder;      // "+KontoNr;+Buchungsjahr"
    bool Eindeutig = false;
    bool Primär = false;
};

// The texts that define one table.
struct Tabellendefinition {
    QString Name;
    QString Felder;
    QString Indizes;
    QString Markierfeld;    // empty: no completion
    QString Ergänzung;      // field list of the completion
};

// Name of table 1..23; empty for any other number.
QString TabellenName(int16_t nummer);
// Number of a table by its name (any letter case); 0 when it is none of the 23.
int16_t TabellenNummer(const QString& name);

// The definition of table `nummer` with `kostenstellenTyp` as the type of the cost-centre fields
// of the tables 4, 6, 8, 9, 10, 12, 20 and 21 (0 or less = Double). Outside 1..23: nullopt.
std::optional<Tabellendefinition> TabellenDefinition(int16_t nummer, int16_t kostenstellenTyp);

// The type that cost-centre fields get for the program-wide KostenstellenFeldtyp.
int16_t KostenstellenTyp(int16_t feldtyp);

// Parses a field list: entries at ";", items at ","; type, size and attributes are the leading
// number of their item. Entries with fewer than three items are skipped.
std::vector<Felddefinition> FeldlisteZerlegen(const QString& liste);
// Parses an index list: entries at "/", items at ","; unique and primary are true for "-1".
// Entries with fewer than four items are skipped.
std::vector<Indexdefinition> IndexlisteZerlegen(const QString& liste);

// Creates table `nummer` in `db` when it is missing (fields and indexes in one transaction of the
// workspace; a failure is shown and leaves no table), or appends the missing completion fields
// when the table exists without its marker field. Numbers outside 1..23 do nothing.
void TabelleErzeugen(int16_t nummer, dao::Database& db);

// The 46 steps that bring the tables of an open client database to the current schema: later
// fields, the empty-text property of text fields, the default of Journal.Erfassungsdatum and the
// indexes of Journal and Splittbuchungen. Each step looks into the catalogue and acts only where
// something is missing or different, so a second run changes nothing. Failures are skipped.
void SchemaAktualisieren(dao::Database& db);

// Creates each missing protocol table (ProtokollKonten, …) from the fields its base table has now.
// Existing protocol tables are never changed. Nothing is reported.
void ProtokollTabellenPruefen(dao::Database& db);
// Creates the missing category tables and their relation KategorienmitKonten.
void KategorienTabellenPruefen(dao::Database& db);
// The same on MandantDatenbank.
void ProtokollTabellenPruefen();
void KategorienTabellenPruefen();
