/*
 * Builds the SQL and the report variables for the card and the list print. StammListendruckAbfrage
 * or KontokartenAbfrage fills a Stammdruckabfrage, StammdruckÖffnen opens it, and
 * StammdruckFehlertext words the message when opening throws. StammDruckvariablen is independent
 * of that path and only turns the values handed to it and the open client's data into named
 * variables. The list print reads the condition kept in Stammlistenzustand::AktuelleBedingung, so
 * the list has to be loaded first. A result with empty Sql is not meant for StammdruckÖffnen.
 */
#include "masterdata/Stammdruck.h"

#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "posting/Kontenabfragen.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportvariablen.h"

namespace {

QString S(const char16_t* t) { return QString::fromUtf16(t); }

// The list's condition as a condition on the kind's key, so that its column names mean the
// kind's own table even where the print query joins others with columns of the same name.
QString schlüsselbedingung(const Stammart& art, const Listenbedingung& b)
{
    // For a table GWG with key Nr and the condition "Betrag > ?" this gives "GWG.Nr IN (SELECT Nr
    // FROM GWG WHERE Betrag > ?)". The "?" keep their order, so the bound values fit unchanged.
    return art.Tabelle + u'.' + art.Schlüsselfeld + QStringLiteral(" IN (SELECT ") + art.Schlüsselfeld + QStringLiteral(" FROM ")
           + art.Tabelle + QStringLiteral(" WHERE ") + b.Text + u')';
}

}  // namespace

QString StammdruckSortierung(const Stammart& art, const Stammlistenzustand& z)
{
    // The dot alone decides: "Konten.Kennziffer" stays as it is, while "Kennziffer" becomes
    // "Konten.Kennziffer" for the accounts. Without the table name a column that occurs in two
    // joined tables would be ambiguous in ORDER BY.
    if (z.SortFeld.contains(u'.'))
        return z.SortFeld;
    return art.Tabelle + u'.' + z.SortFeld;
}

Stammdruckabfrage StammListendruckAbfrage(const Stammart& art, const Stammlistenzustand& z, int16_t werteJahr,
                                          int16_t buchungsjahr)
{
    Stammdruckabfrage a;
    // Taken from the last load and not put together again from Suche and ListenFilter, so the
    // print shows the rows of the list even if one of the two has been changed since.
    const Listenbedingung& b = z.AktuelleBedingung;
    const QString ordnung = QStringLiteral(" ORDER BY ") + StammdruckSortierung(art, z) + u' ' + z.SortRichtung;
    switch (art.Code) {
    case StammArtCode::Konten:
        // The year goes in as digits of an int16_t and not as a "?", so the only placeholders in
        // the statement are those of the list condition. The query has its WHERE already, which is
        // why the condition joins with AND here and with WHERE in the other two kinds.
        a.Sql = KontenAbfrageSQL(false) + QStringLiteral(" WHERE (Kontenwerte.Buchungsjahr = ") + QString::number(werteJahr) + u')';
        if (!b.leer())
            a.Sql += QStringLiteral(" AND (") + schlüsselbedingung(art, b) + u')';
        a.Tabellen = {QStringLiteral("Konten"), QStringLiteral("Kontenwerte")};
        a.Fehlertext = QStringLiteral("Fehler beim Ermitteln des Ausgabedaten!");
        break;
    case StammArtCode::Kostenstellen:
        // The LEFT JOIN keeps cost centres without an account budget. A centre with three budget
        // accounts gives three rows, one without gives a single row whose budget columns are Null.
        // The subqueries fetch the year budget and the account's name and code without multiplying
        // rows further.
        a.Sql = QStringLiteral("SELECT Kostenstellen.*, Kostenstellenkontenbudget.*,"
                               " (SELECT Budget FROM KostenstellenPlanzahlen WHERE Kostenstellen.Kostenstelle ="
                               " KostenstellenPlanzahlen.Kostenstelle and Jahr = ")
                + QString::number(buchungsjahr)
                + QStringLiteral(") AS KostenJahresBudget,"
                                 " (SELECT Bezeichnung FROM Konten WHERE Konten.KontoNr = KostenstellenKontenBudget.KontoNr) AS Kontenbezeichnung,"
                                 " (SELECT Kennziffer FROM Konten WHERE Konten.KontoNr = KostenstellenKontenBudget.KontoNr) AS Kontenkennziffer"
                                 " FROM Kostenstellen LEFT JOIN KostenstellenKontenbudget ON Kostenstellen.Kostenstelle ="
                                 " KostenstellenKontenBudget.Kostenstelle");
        if (!b.leer())
            a.Sql += QStringLiteral(" WHERE (") + schlüsselbedingung(art, b) + u')';
        // Names the tables of the subqueries too, because StammdruckÖffnen passes this list along
        // when the condition is the user's own SQL.
        a.Tabellen = {QStringLiteral("Kostenstellen"), QStringLiteral("KostenstellenKontenbudget"), QStringLiteral("KostenstellenPlanzahlen"),
                      QStringLiteral("Konten")};
        a.Fehlertext = QStringLiteral("Fehler beim Ermitteln des Ausgabedaten!");
        break;
    case StammArtCode::GWG:
        a.Sql = QStringLiteral("SELECT GWG.*, (SELECT Bezeichnung FROM Konten WHERE Konten.KontoNr = GWG.KontoNr) AS Kontenbezeichnung FROM GWG");
        if (!b.leer())
            a.Sql += QStringLiteral(" WHERE (") + schlüsselbedingung(art, b) + u')';
        a.Tabellen = {QStringLiteral("GWG"), QStringLiteral("Konten")};
        a.Fehlertext = QStringLiteral("Fehler beim Ermitteln des GWG-Ausgabedaten!");
        a.Sortierfolgen = QStringLiteral("KontoNr ASC, Anschaffungsdatum ASC, Nr ASC");
        break;
    default:
        // Leaves before the sort order and the values are added, so Sql stays empty and tells the
        // caller to print the record list.
        return a;
    }
    // ORDER BY has to follow the complete WHERE clause, so it is appended only after the kind has
    // added its condition.
    a.Sql += ordnung;
    if (!b.leer()) {
        a.Werte = b.Werte;
        a.Benutzersql = b.Benutzersql;
    }
    return a;
}

Stammdruckabfrage KontokartenAbfrage(const QString& kontoNr, int16_t werteJahr)
{
    Stammdruckabfrage a;
    // The account number is text from the record and is bound as the one "?"; Werte must therefore
    // hold exactly one entry.
    a.Sql = KontenAbfrageSQL(false) + QStringLiteral(" WHERE (Kontenwerte.Buchungsjahr = ") + QString::number(werteJahr)
            + QStringLiteral(") AND (Konten.KontoNr = ?)");
    a.Werte = {Variant(kontoNr)};
    a.Tabellen = {QStringLiteral("Konten"), QStringLiteral("Kontenwerte")};
    a.Fehlertext = QStringLiteral("Fehler beim Ermitteln des Ausgabekontos!");
    return a;
}

dao::RecordsetPtr StammdruckÖffnen(dao::Database& db, const Stammdruckabfrage& a)
{
    if (a.Benutzersql)
        return db.OpenUserRecordset(a.Sql, a.Tabellen, a.Werte);
    return db.OpenRecordset(a.Sql, dao::RecordsetTyp::Dynaset, dao::dbReadOnly, a.Werte);
}

QString StammdruckFehlertext(const Stammdruckabfrage& a, const dao::Fehler& f)
{
    return a.Fehlertext + QStringLiteral("\r\r") + dao::Fehlerzeilen(f);
}

Variablenliste StammDruckvariablen(int16_t stammArt, bool liste, int16_t werteJahr, bool saldoForm,
                                   const std::array<Variant, 12>& salden, const Kontojahresseite& seite)
{
    // Starts with one blank element, so the first variable sits at index 1.
    Variablenliste v(1);
    v.push_back({QStringLiteral("Allgemeines.AusgabeJahr"), Variant(InvarianteZahl(werteJahr)), Reporttyp::Zahl});
    ReportMandantVariablen(v);
    if (stammArt == StammArtCode::Konten) {
        v.push_back({QStringLiteral("Allgemeines.Saldoformat"), Variant(saldoForm ? QStringLiteral("T") : QStringLiteral("F")),
                     Reporttyp::Boolean});
        // Builds the name with a two-digit month: "Sollwert" and 3 give "Allgemeines.Sollwert03".
        const auto monat = [](const char* name, int m) {
            return QStringLiteral("Allgemeines.") + QString::fromUtf8(name) + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        };
        // A cell of the page as a number; `nullLeer`: an empty cell stays empty, else it counts 0.
        const auto zahl = [liste](const Variant& w, bool nullLeer) {
            // An empty debit cell on the card becomes the text of 0, an empty budget cell stays an
            // empty text, and in the list print every cell is empty whatever it holds.
            if (liste || (nullLeer && w.isNullOrEmpty()))
                return Variant(QString());
            return Variant(LeerZuNull(w).toString());
        };
        // Accounts get the same 69 variables in both prints: the balance form, 12 balances, 4
        // times 12 month values, 7 year totals and the label. Only the contents differ, so a
        // report finds each name either way.
        for (int m = 1; m <= 12; ++m)
            v.push_back({monat("Saldowert", m), zahl(salden[size_t(m - 1)], false), Reporttyp::Zahl});
        for (int m = 1; m <= 12; ++m) {
            const size_t i = size_t(m - 1);
            v.push_back({monat("Monatsname", m), Variant(liste ? QString() : seite.Monatsnamen[i]), Reporttyp::Text});
            v.push_back({monat("Sollwert", m), zahl(seite.Soll[i], false), Reporttyp::Zahl});
            v.push_back({monat("Habenwert", m), zahl(seite.Haben[i], false), Reporttyp::Zahl});
            v.push_back({monat("Budgetwert", m), zahl(seite.Budget[i], true), Reporttyp::Zahl});
        }
        // Holds pointers into `seite`, which outlives the loop below; the cells are not copied
        // before zahl() reads them.
        const std::pair<const char*, const Variant*> jahr[] = {{"SummeSoll", &seite.SummeSoll},
                                                               {"SummeHaben", &seite.SummeHaben},
                                                               {"SummeSaldo", &seite.SummeSaldo},
                                                               {"EndsaldoSoll", &seite.EndsaldoSoll},
                                                               {"EndsaldoHaben", &seite.EndsaldoHaben},
                                                               {"Jahresbudget", &seite.Jahresbudget},
                                                               {"Budgetrest", &seite.Budgetrest}};
        for (const auto& [name, wert] : jahr)
            v.push_back({QStringLiteral("Allgemeines.") + QString::fromUtf8(name), zahl(*wert, true), Reporttyp::Zahl});
        v.push_back({QStringLiteral("Allgemeines.BudgetrestText"), Variant(liste ? QString() : seite.BudgetrestText), Reporttyp::Text});
    }
    if (stammArt == StammArtCode::GWG && liste)
        ReportDatumVariablen(v, Variant(OffenerMandant().ZeitraumVon), Variant(OffenerMandant().ZeitraumBis), S(u"Jahr"));
    return v;
}
