#pragma once
// The delivered charts of accounts and the copy of their accounts into the open client.
//
// The chart file "KontenQZBuch.MDB" lies in the folder of the delivered files. Every table of it
// is one chart, named after the table; its rows have the fields of the client table Konten (at
// least KontoNr, Bezeichnung, Auswertungstext and Kontoart). The program only reads the file: it
// is opened read-only and shared, so that several stations can copy at the same time.
//
// A search narrows a chart's accounts: a text with "-" is a range of account numbers (compared as
// text), any other text a list of words that must occur in the number, name or evaluation text
// joined, combined with "and"/"und" or "or"/"oder" strictly from left to right. Bounds and words
// reach the statement only as bound values; a chart's name only from the file's own list of
// tables, quoted as a name.
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/ArrayObjekt.h"
#include "base/Variant.h"
#include "platform/dao/Dao.h"

inline const QString KontenplanDateiname = QStringLiteral("KontenQZBuch.MDB");
inline const QString KeinKontenplanGewählt = QStringLiteral("Kein Kontenplan gewählt");
inline const QString KeineKontendateiVorhanden = QStringLiteral("Keine Kontendatei vorhanden");
inline const QString KontenpläneNichtLesbar = QStringLiteral("Fehler beim Lesen der Kontenpläne");

// The delivered chart file: the folder of the delivered files + "KontenQZBuch.MDB".
QString KontenplandateiPfad();

// An opened chart file and its charts.
struct Kontenplandatei {
    enum class Zustand { Fehlt, Fehler, Offen };
    Zustand Status = Zustand::Fehlt;
    dao::DatabasePtr Datenbank;   // open while Status is Offen
    QStringList Kontenpläne;      // the charts in the order the file lists its tables

    // The entries of a chart list: "Kein Kontenplan gewählt" and the charts; or the single entry
    // "Keine Kontendatei vorhanden" (file missing) or "Fehler beim Lesen der Kontenpläne".
    QStringList Listeneinträge() const;
    // The chart of list entry `index` (entry 0 and the single entries are no chart): empty when
    // there is none.
    QString Kontenplan(int index) const;
};

// Opens the chart file read-only and shared through the program's workspace and lists its
// charts. A table whose name holds "]" cannot be named in a statement and is not listed.
Kontenplandatei KontenplandateiÖffnen(const QString& pfad = KontenplandateiPfad());

// A search condition: SQL with "?" for the values, in order. Empty Sql: no condition.
struct Kontenplanbedingung {
    QString Sql;
    std::vector<Variant> Werte;
};
Kontenplanbedingung SuchbedingungBilden(const QString& suchtext);

// The statement over a chart: the four displayed fields or all fields, with the condition and
// ordered by KontoNr. The chart name is quoted as a name. Empty for a name that cannot be named.
// For a chart without the field Auswertungstext (`mitAuswertungstext` false) that field is
// listed empty and a word is looked for in number and description only.
QString KontenplanSQL(const QString& kontenplan, const Kontenplanbedingung& b, bool alleFelder, bool mitAuswertungstext = true);

// The account kind as the copy window shows it: B "Bestand", V "Vorsteuer", M "Mehrwertsteuer",
// A "Aufwand", E "Erlös"; other codes as stored.
QString KontoartText(const Variant& code);

// The accounts of a chart the search selects, as rows of four columns (KontoNr, Bezeichnung,
// Auswertungstext, Kontoart as stored), ordered by KontoNr. `kontenplan` must be one of the
// file's charts (3078 otherwise). Throws dao::Fehler.
ArrayObjekt KontenplanLesen(const Kontenplandatei& datei, const QString& kontenplan, const Kontenplanbedingung& b);

// What a copy did.
struct Kontenkopie {
    long Importiert = 0;   // added or replaced
    long Fehlerhaft = 0;   // could not be written
    long Behalten = 0;     // present and left as they were
};

// Copies the accounts the search selects from the chart into the client's Konten, in the order of
// KontoNr, field by field by name: an account the client has is kept, or with `ersetzen` edited
// (with the client's master-data protocol on, its earlier version goes into ProtokollKonten first);
// a new one is added. A field Konten lacks, or a value a field does not take, is passed over; a
// row that cannot be written is counted, undone alone, and the copy goes on (the written accounts
// are committed together at the end). When an account was written the
// current year's Kontenwerte rows are completed. Throws dao::Fehler when the chart cannot be read.
Kontenkopie KontenKopieren(const Kontenplandatei& datei, const QString& kontenplan, const Kontenplanbedingung& b, bool ersetzen);

// The result message of a copy, lines joined by CR.
QString KontenkopieText(const Kontenkopie& k);

// Writes a chart file anew from chart sources: UTF-8 text, one chart per file, the chart's name in
// the first line after "#", then the field names of Konten separated by ";", then one account per
// line. An empty Auswertungstext takes the Bezeichnung. The same sources give the same file, byte
// for byte. Throws dao::Fehler (a source that cannot be read or holds a bad line: 3051/3001 with
// the file and line).
void KontenplandateiErzeugen(const QStringList& quellen, const QString& ziel);
