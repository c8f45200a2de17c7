/*
 * Turns the state of the list into a query and opens it. StammListeBedingung merges search and
 * filter into one condition, StammListeAbfrage adds it and the sort order to the table's SELECT,
 * and StammListeÖffnen runs the result or, if the database refuses, the plain list sorted by key.
 * On the way it records the merged condition in the state, where the list print picks it up.
 */
#include "masterdata/Stammliste.h"

#include "platform/ui/Meldungen.h"

namespace {

dao::RecordsetPtr öffnen(dao::Database& db, const Stammart& art, const QString& sql, const Listenbedingung& b)
{
    // The list is read-only: every write goes by the record's key.
    if (b.Benutzersql)
        return db.OpenUserRecordset(sql, QStringList{art.Tabelle}, b.Werte);
    return db.OpenRecordset(sql, dao::RecordsetTyp::Dynaset, dao::dbSeeChanges | dao::dbReadOnly, b.Werte);
}

}  // namespace

Stammlistenzustand StammlistenzustandAnfang(const Stammart& art)
{
    Stammlistenzustand z;
    z.SortFeld = art.Schlüsselfeld;
    z.SortRichtung = QStringLiteral("ASC");
    return z;
}

Listenbedingung StammListeBedingung(const Stammlistenzustand& z)
{
    Listenbedingung b;
    if (!z.Suche.leer()) {
        b.Text = z.Suche.Text;
        b.Werte = z.Suche.Werte;
        b.Benutzersql = z.Suche.Benutzersql;
    }
    if (!z.ListenFilter.leer()) {
        if (b.Text.isEmpty()) {
            b.Text = z.ListenFilter.Text;
        } else {
            // "A = ? OR B = ?" with the filter "C = ?" gives "(A = ? OR B = ?) AND C = ?".
            b.Text = u'(' + b.Text + QStringLiteral(") AND ") + z.ListenFilter.Text;
        }
        // The filter's values go behind those of the search, in the order of the "?" in the text.
        b.Werte.insert(b.Werte.end(), z.ListenFilter.Werte.begin(), z.ListenFilter.Werte.end());
        // One part written by the user is enough to send the whole statement through
        // OpenUserRecordset.
        b.Benutzersql = b.Benutzersql || z.ListenFilter.Benutzersql;
    }
    return b;
}

QString StammListeAbfrage(const Stammart& art, const Stammlistenzustand& z)
{
    const Listenbedingung b = StammListeBedingung(z);
    QString sql = art.TabellenSQL;
    if (!b.Text.isEmpty())
        sql += QStringLiteral(" WHERE ") + b.Text;
    return sql + QStringLiteral(" ORDER BY ") + z.SortFeld + u' ' + z.SortRichtung;
}

QString StammListeErsatzabfrage(const Stammart& art)
{
    return art.TabellenSQL + QStringLiteral(" ORDER BY ") + art.Schlüsselfeld + QStringLiteral(" ASC");
}

QString DatenermittlungFehlertext(const dao::Fehler& f)
{
    return QStringLiteral("Fehler bei der Datenermittlung!\r\rFehler: ") + QString::number(f.Nummer)
           + QStringLiteral("\rBeschreibung: ") + f.Beschreibung;
}

dao::RecordsetPtr StammListeÖffnen(dao::Database& db, const Stammart& art, Stammlistenzustand& z, bool* ersatz)
{
    // Set before opening, so it is also in place when the fallback is opened.
    z.AktuelleBedingung = StammListeBedingung(z);
    if (ersatz)
        *ersatz = false;
    try {
        return öffnen(db, art, StammListeAbfrage(art, z), z.AktuelleBedingung);
    } catch (const dao::Fehler& f) {
        MsgBox(DatenermittlungFehlertext(f), vbOKOnly);
    }
    if (ersatz)
        *ersatz = true;
    try {
        return öffnen(db, art, StammListeErsatzabfrage(art), Listenbedingung{});
    } catch (const dao::Fehler&) {
        return nullptr;
    }
}
