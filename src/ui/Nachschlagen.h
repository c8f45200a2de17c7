#pragma once
// What the lookup combo and the grid drop-down share: the lookup query, its read-only opening on
// the client database, the row limit and the width of the list, finding a value again in a
// re-sorted list, and the F5 lookup list.
#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QFont>
#include <QString>

#include "base/Variant.h"
#include "platform/dao/Dao.h"

class TDBCombo;
class TDBDropDown;

// The base SQL followed, when the preset filter is not empty, by " WHERE (" filter ")".
QString NachschlageSql(const QString& basisSql, const QString& vorgabe);
// The query with " ORDER BY " field, a blank and the direction appended.
QString SortiertesSql(const QString& sql, const QString& sortFeld, const QString& sortRichtung);
// Opens the text read-only on the client database; nothing when it cannot be opened.
dao::RecordsetPtr NachschlagenÖffnen(const QString& sql);
// The number of rows of a result, counted to its end; 0 for none.
long Zeilenzahl(const dao::RecordsetPtr& rs);
// The most rows a lookup list shows: MaximalZeilenSuchlisten (15 when not set) or fewer rows.
int Listenzeilen(long zeilen);
// Adds the widths in order until the sum exceeds the maximum, adds 350 twips and cuts the result
// to the maximum.
double Listenbreite(const std::vector<double>& breiten, double maximum);
// The sort direction after a heading click: toggled on the sort column, kept on another.
QString NeueSortRichtung(bool gleicheSpalte, const QString& richtung);
// A heading click on a lookup list: unless the list is in column-select mode or the column sorts
// nothing (no field, a memo field of `rs`), the column becomes the sort field, the direction is
// toggled on the same column and kept on another, and the headings show the new sort. False when
// the click sorts nothing.
bool KopfklickSortieren(TDBCombo& liste, const dao::RecordsetPtr& rs, int spalte, QString& sortFeld, QString& sortRichtung);
bool KopfklickSortieren(TDBDropDown& liste, const dao::RecordsetPtr& rs, int spalte, QString& sortFeld, QString& sortRichtung);
// The first row (from 0) whose value of `feld` equals `wert`: texts compared as the database
// compares them (letter case ignored), other values by value. Nothing when none is equal.
std::optional<long> ZeileMitWert(const dao::RecordsetPtr& rs, const QString& feld, const Variant& wert);

// One call of the F5 lookup list: the caller's recordset, the field searched and shown as key,
// the base SQL, the font, the value to position at, the preset filter, the F3 search text, the
// field shown as video line and the master-table kind.
struct Suchlistenaufruf {
    dao::RecordsetPtr RecSet;
    QString SuchFeld;
    QString SQLText;
    QFont Schrift;
    QString VorgabeSuchRec;
    QString AufrufSuchVorgabe;
    QString F3SuchText;
    QString Videofeld;
    int16_t StammArt = 0;
    // The values of the "?" in AufrufSuchVorgabe, in order; with Benutzersql that condition holds
    // the user's own SQL and runs only as the checked user statement.
    std::vector<Variant> AufrufWerte;
    bool Benutzersql = false;
};
// Shows the F5 lookup list modally and gives the bookmark of the chosen row of RecSet, or an
// empty bookmark when the user chose nothing.
using Suchlistenanzeige = std::function<QByteArray(const Suchlistenaufruf&)>;
// Replaces the F5 list (tests install their own); without a replacement the program's F5 list
// SuchlisteF5 is shown. Returns the previous replacement.
Suchlistenanzeige SuchlistenanzeigeSetzen(Suchlistenanzeige anzeige);
QByteArray SuchlisteZeigen(const Suchlistenaufruf& aufruf);

// The table designer for a lookup combo or a grid drop-down (one of them given) with the title it
// shows, installed by the window that owns the designer. Without it the lists have no designer.
using Listendesigner = std::function<void(TDBCombo* combo, TDBDropDown* dropDown, const QString& titel)>;
Listendesigner ListendesignerSetzen(Listendesigner designer);
Listendesigner& ListendesignerAufruf();
