/*
 * Builds one flat table for the continuous account-sheet print, repeating the account's data in
 * front of each booking row. KontoblattEndlosdruck walks the account list, runs a journal
 * statement per account and collects the rows in a buffer; the array is dimensioned only
 * afterwards, when the numbers of rows and columns are known. Column names and types grow side by
 * side: account fields first, then six sums and the empty-row mark, then the booking fields.
 * Filter, sorting and period come from the shared print parameters, which must be set before the
 * call.
 */
#include "reports/KontoblattEndlos.h"

#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/Kontenabfragen.h"
#include "posting/Monatswerte.h"

void Endlostabelle::Leeren()
{
    // Rows 1 to 0 and columns 0 to -1 are empty ranges, leaving an array without cells.
    Daten.ReDim(1, 0, 0, -1);
    Spalten.clear();
}

int16_t ArraytypVonFeld(int16_t feldtyp)
{
    switch (feldtyp) {
    case dao::dbText:
    case dao::dbMemo:
        return Arraytyp::String;
    case dao::dbInteger:
        return Arraytyp::Integer;
    case dao::dbLong:
        return Arraytyp::Long;
    case dao::dbSingle:
        return Arraytyp::Single;
    case dao::dbDouble:
        return Arraytyp::Double;
    case dao::dbCurrency:
        return Arraytyp::Currency;
    case dao::dbDate:
        return Arraytyp::Date;
    case dao::dbBoolean:
        return Arraytyp::Boolean;
    default:
        // 0 marks a field kind without an array type; the later type correction skips it.
        return 0;
    }
}

void KontoblattEndlosdruck(dao::Recordset& kontenliste, Endlostabelle& tabelle, bool nurMarkierte,
                           const std::vector<QByteArray>& lesezeichen, bool nurBebuchte, bool monatssummen)
{
    SanduhrWährend sanduhr;
    Statustext(QStringLiteral("Endlosdruck wird aufbereitet..."));
    const Druckparameter& dp = DruckParameter();
    tabelle.Leeren();
    std::vector<int16_t> typen;
    // Adds name and type together, so that `typen` keeps one entry per column.
    auto spalte = [&](const QString& name, int16_t typ) {
        tabelle.Spalten.push_back({QString(), name, QString()});
        typen.push_back(typ);
    };
    const int kontofelder = kontenliste.FieldCount();
    for (int i = 0; i < kontofelder; ++i) {
        const dao::Field& f = kontenliste.Fields(i);
        // A name that already holds a dot counts as qualified; otherwise the source table is put
        // in front, so equal field names of different tables stay distinct.
        const QString name = f.Name().contains(QLatin1Char('.')) || f.SourceTable().isEmpty()
                                 ? f.Name()
                                 : f.SourceTable() + QLatin1Char('.') + f.Name();
        spalte(name, ArraytypVonFeld(f.Type()));
    }
    // The order must match `werte` below, which fills these columns by position.
    for (const char* n : {"Kontoblatt.ABSoll", "Kontoblatt.ABHaben", "Kontoblatt.JVZAltSoll", "Kontoblatt.JVZAltHaben",
                          "Kontoblatt.JVZNeuSoll", "Kontoblatt.JVZNeuHaben"})
        spalte(QString::fromUtf8(n), Arraytyp::Currency);
    spalte(QStringLiteral("Kontoblatt.Leerzeile"), Arraytyp::Boolean);
    const int buchungsbeginn = int(tabelle.Spalten.size());
    bool buchungsspalten = false;
    bool buchungstypen = false;   // the booking columns' types come from a statement with rows

    std::vector<std::vector<Variant>> zeilen;
    // "True" keeps the appended " AND (...)" valid when no filter is set.
    const QString filter = dp.Journalfilter.trimmed().isEmpty() ? QStringLiteral("True") : dp.Journalfilter;
    try {
        // Bookmarks count from 1. Without one the account at the recordset's current position is
        // printed; either way the loop ends after a single account.
        if (nurMarkierte && lesezeichen.size() > 1)
            kontenliste.SetBookmark(lesezeichen[1]);
        while (!kontenliste.Eof()) {
            const QString konto = kontenliste.Value(QStringLiteral("KontoNr")).toString();
            // A split booking belongs to the account through its split lines, any other through
            // one of its three account fields. The sums below get the same condition, so they
            // cover the same bookings as the rows.
            const QString bedingung = QStringLiteral("((Journal.Splittbuchung AND ") + SQLText(konto) +
                                      QStringLiteral(" = Splittbuchungen.Kontonr) OR (NOT Journal.Splittbuchung AND ") + SQLText(konto) +
                                      QStringLiteral(" IN(Ausgangskonto, Gegenkonto, UStkonto)))");
            QString sql = JournalAbfrageSQL(Journalabfrage::Kontoansicht, konto, monatssummen, true) + QStringLiteral(" WHERE ") + bedingung +
                          QStringLiteral(" AND (") + filter + QLatin1Char(')');
            if (monatssummen)
                sql += QStringLiteral(" GROUP BY Month(Belegdatum), Year(Belegdatum)");
            if (!dp.JournalSortierung.trimmed().isEmpty())
                sql += QStringLiteral(" ORDER BY ") + dp.JournalSortierung;
            dao::RecordsetPtr buchungen;
            try {
                buchungen = OffenerMandant().MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::Dynaset, dao::dbReadOnly);
            } catch (const dao::Fehler&) {
                buchungen.reset();   // the account then shows as one without rows
            }
            // The first statement that opens defines the booking columns, even if it has no rows;
            // later accounts rely on the same field order.
            if (buchungen && !buchungsspalten) {
                for (int i = 0; i < buchungen->FieldCount(); ++i) {
                    const dao::Field& f = buchungen->Fields(i);
                    const QString name = monatssummen ? QStringLiteral("Journal.") + f.Name()
                                         : f.Name().contains(QLatin1Char('.'))
                                             ? f.Name()
                                             : (f.SourceTable().isEmpty() ? QStringLiteral("Journal") : f.SourceTable()) + QLatin1Char('.') + f.Name();
                    spalte(name, ArraytypVonFeld(f.Type()));
                }
                buchungsspalten = true;
            }
            // The computed columns of a statement without rows have no type of their own: the
            // amounts would print as plain numbers. The first account with rows gives the types.
            if (buchungen && !buchungstypen && !buchungen->Eof()) {
                for (int i = 0; i < buchungen->FieldCount() && buchungsbeginn + i < int(typen.size()); ++i)
                    if (const int16_t typ = ArraytypVonFeld(buchungen->Fields(i).Type()); typ != 0)
                        typen[size_t(buchungsbeginn + i)] = typ;
                buchungstypen = true;
            }
            Kontosummen s;
            KontoSummenErmitteln(konto, dp.KontoblattVon, dp.KontoblattBis, s, false, bedingung, filter);
            // The part shared by all rows of the account. With 10 account fields `buchungsbeginn`
            // is 17: fields at 0 to 9, sums at 10 to 15, the empty-row mark at 16.
            std::vector<Variant> kopf(static_cast<size_t>(buchungsbeginn));
            for (int i = 0; i < kontofelder; ++i)
                kopf[size_t(i)] = kontenliste.Fields(i).Value();
            const Currency werte[6] = {s.ABSoll, s.ABHaben, s.VorSoll, s.VorHaben, s.ZeitraumSoll, s.ZeitraumHaben};
            for (int i = 0; i < 6; ++i)
                kopf[size_t(kontofelder + i)] = Variant(werte[i]);
            const bool mitZeilen = buchungen && !buchungen->Eof();
            if (mitZeilen) {
                while (!buchungen->Eof()) {
                    std::vector<Variant> z = kopf;
                    z[size_t(buchungsbeginn - 1)] = Variant(false);
                    for (int i = 0; i < buchungen->FieldCount(); ++i)
                        z.push_back(buchungen->Fields(i).Value());
                    zeilen.push_back(std::move(z));
                    buchungen->MoveNext();
                }
            } else if (!nurBebuchte) {
                // An account without bookings, or whose statement failed, gets one row that ends
                // after the head columns, unless only accounts with bookings are wanted.
                std::vector<Variant> z = kopf;
                z[size_t(buchungsbeginn - 1)] = Variant(true);
                zeilen.push_back(std::move(z));
            }
            if (nurMarkierte)
                break;
            kontenliste.MoveNext();
        }
    } catch (const dao::Fehler&) {
    }
    // Counted only now, because the booking columns are added inside the loop.
    const int spalten = int(tabelle.Spalten.size());
    tabelle.Daten.ReDim(1, int(zeilen.size()), 0, spalten - 1);
    tabelle.Daten.SetColumnTypes(typen);
    // The size check is needed for the short rows of accounts without bookings; their booking
    // cells are not set. Buffer rows count from 0, array rows from 1.
    for (size_t r = 0; r < zeilen.size(); ++r)
        for (int c = 0; c < spalten && size_t(c) < zeilen[r].size(); ++c)
            tabelle.Daten.SetValue(int(r) + 1, c, zeilen[r][size_t(c)]);
    Statustext(QString());
}
