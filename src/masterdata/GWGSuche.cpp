/*
 * Builds the parameterised journal query for one fiscal year and a range of debit amounts, without
 * running it. The same SQL expressions for debit account and amount serve the select list and the
 * condition, covering plain bookings and split lines alike. Every "?" needs its value in Werte at
 * the same position.
 */
#include "masterdata/GWGSuche.h"

#include <QStringList>

GWGAbfrage GWGBuchungenAbfrage(int16_t jahr, Currency von, Currency bis, const QString& konten, bool abweichend, int16_t ersterMonat)
{
    GWGAbfrage a;
    const int monat = abweichend && ersterMonat >= 2 && ersterMonat <= 12 ? ersterMonat : 1;
    a.Von = Date::fromYmd(jahr, monat, 1);
    // With ersterMonat 4 the period ends on the last day of March in jahr + 1; a start month
    // outside 2 … 12 gives the calendar year.
    a.Bis = Date::fromYmd(monat == 1 ? jahr : jahr + 1, monat == 1 ? 12 : monat - 1, 1).monthEnd();
    // A split line without a debit amount yields '' and so matches none of the accounts given.
    const QString sollKonto = QStringLiteral("IIF(NOT Splittbuchung, IIF(EA, Gegenkonto, Ausgangskonto), "
                                             "IIF(NOT ISNULL(Soll) AND Soll <> 0, KontoNr, ''))");
    const QString sollBetrag = QStringLiteral("IIF(NOT Splittbuchung, IIF(EA, Netto, Brutto), Soll)");
    a.Grundabfrage = QStringLiteral("SELECT Journal.LfdNr, Belegdatum, Belegnummer, Identnummer,"
                                    " IIF(NOT Splittbuchung, Journal.Buchungstext, Splittbuchungen.Buchungstext) AS BuchungText, ")
                     + sollKonto + QStringLiteral(" AS SollKto, ") + sollBetrag
                     + QStringLiteral(" AS Sollbetrag FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr");
    a.Bedingung = QStringLiteral("(Belegdatum BETWEEN ? AND ?) AND (") + sollBetrag + QStringLiteral(" BETWEEN ? AND ?)");
    a.Werte = {Variant(a.Von), Variant(a.Bis), Variant(von), Variant(bis)};
    QStringList fragen;
    for (const QString& k : konten.split(QLatin1Char(','))) {
        if (k.trimmed().isEmpty())
            continue;
        fragen << QStringLiteral("?");
        a.Werte.push_back(Variant(k.trimmed()));
    }
    if (!fragen.isEmpty())
        a.Bedingung += QStringLiteral(" AND (") + sollKonto + QStringLiteral(" IN (") + fragen.join(QStringLiteral(", ")) + QStringLiteral("))");
    a.Reihenfolge = QStringLiteral(" ORDER BY Belegdatum ASC, Journal.LfdNr ASC, Splittbuchungen.LfdZeile ASC");
    return a;
}
