#pragma once
// The functions, aggregates, LIKE matching and text collation that the Jet SQL dialect needs,
// registered on an SQLite connection. Storage rules: Boolean -1/0, dates as ISO text
// ("yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss"), amounts as REAL rounded to four decimals.
#include <QString>

struct sqlite3;

namespace dao {

// Registers every function of the dialect on the connection:
//  - under their own names: IIF (2 and 3 arguments), NZ, ISDATE, ISNUMERIC, VAL, YEAR, MONTH, DAY,
//    HOUR, MINUTE, SECOND, WEEKDAY, DATESERIAL, NOW, CDATE, DATEVALUE, MID, LEN, UCASE, LCASE, STR,
//    CSTR, CDBL, CSNG, CCUR, CLNG, CINT, INT, FIX, SGN, FIRST, LAST;
//  - where SQLite has a function or keyword of that name, under a JET name the translator uses:
//    JETDATE (Date()), JETFORMAT, JETTRIM/JETLTRIM/JETRTRIM, JETINSTR, JETROUND (halves to even),
//    JETREPLACE, JETLEFT, JETRIGHT, JETISNULL, JETSUM and JETAVG (exact for four-decimal amounts,
//    compensated otherwise);
//  - the operators: JETPLUS ("+": texts joined with Null propagating, date plus days, exact
//    amounts), JETMINUS ("-": also date minus date in days), JETVERKETTEN ("&": Null as empty),
//    JETLIKE (LIKE with "*", "?", "#", "[…]");
//  - the collation "JETTEXT".
// Errors inside a function (type mismatch, overflow) end the statement with a German message.
// Also switches the connection to strict names (JetStrengeNamen).
// Call once per connection, before any statement that was translated by JetSqlUebersetzen runs.
void JetFunktionenRegistrieren(sqlite3* db);

// The translator writes every name as "name": the connection must never read a "…" that names
// no column as a text. Switches SQLite's fallback for double-quoted texts off for statements and
// for schema changes, so that a misspelt or missing name is an error (3061 through the layer)
// instead of the name's own letters compared, written or listed in every row. Schemas already
// stored in a file are still read as they were written.
void JetStrengeNamen(sqlite3* db);

// Name of the collation for text columns: case-insensitive for every letter (umlauts included),
// blanks and punctuation first, then digits, then letters; letters by their base letter first
// ("Ärger" < "Arzt": a and ä sort together), accents only break ties;
// "ß" sorts as "ss" but is not equal to it.
inline constexpr const char* JetTextKollation = "JETTEXT";

// Registers only the collation, for a program of its own that writes a client file with plain SQLite
// (its text indexes are ordered by it).
void JetTextKollationRegistrieren(sqlite3* db);

// Compares two texts as the collation does: < 0, 0, > 0. "Ä" equals "ä", "1800" < "9999999999"
// < "A100". Usable from C++ for seeks on text indexes and for sorting in memory.
int JetTextVergleichen(const QString& a, const QString& b);
// The same for texts in UTF-8 (for many comparisons of texts converted once).
int JetTextVergleichenUtf8(QByteArrayView a, QByteArrayView b);

// LIKE of the dialect: "*" any run, "?" one character, "#" one digit,
// "[abc]", "[a-z]", "[!a-z]" character classes (ranges follow the text order, so "[a-c]" holds
// "ä"); case-insensitive for every letter. A "[" without its "]" is a plain character.
bool JetLikePasst(const QString& text, const QString& muster);

// The error number of a message that a function of the dialect ended a statement with (the text
// of sqlite3_errmsg): 3464 type mismatch, 5 invalid procedure call or argument, 6 overflow;
// 0 for any other message.
int JetFunktionsFehlernummer(const QString& meldung);

// True when `name` (any letter case) is a function this dialect registers or one of SQLite's
// standard pure functions that user conditions may call.
bool JetFunktionErlaubt(const QString& name);

} // namespace dao
