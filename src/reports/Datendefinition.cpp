/*
 * Hands the contents of a recordset or a result grid to a report job as named, typed fields or
 * variables. Outside the print phase every name is defined with a sample value, which gives the
 * designer its list of names; in the print phase real values are passed, and mostly just for the
 * names the project uses. The functions at the top map database and array types to report types
 * and turn values into the text the job takes. Daten chooses the route: column mode first, then
 * the grid, then the recordset, with list rows becoming fields and card contents becoming
 * variables.
 */
#include "reports/Datendefinition.h"

#include "base/Uhr.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "posting/Kontenabfragen.h"
#include "reports/ReportDrucken.h"

// Groups the database types into the four report types. The result 0 means that a type has no
// counterpart, and the callers leave such a field out.
int32_t FeldTypcode(int16_t feldtyp)
{
    switch (feldtyp) {
    case dao::dbText:
    case dao::dbMemo:
        return Reporttyp::Text;
    case dao::dbInteger:
    case dao::dbLong:
    case dao::dbCurrency:
    case dao::dbSingle:
    case dao::dbDouble:
        return Reporttyp::Zahl;
    case dao::dbDate:
        return Reporttyp::Datum;
    case dao::dbBoolean:
        return Reporttyp::Boolean;
    default:
        return 0;
    }
}

// Does for the column types of a result array what FeldTypcode does for database fields, with 0
// again meaning that the column is left out.
int32_t SpaltenTypcode(int16_t spaltentyp)
{
    switch (spaltentyp) {
    case Arraytyp::String:
        return Reporttyp::Text;
    case Arraytyp::Currency:
    case Arraytyp::Double:
    case Arraytyp::Integer:
    case Arraytyp::Long:
    case Arraytyp::Single:
        return Reporttyp::Zahl;
    case Arraytyp::Date:
        return Reporttyp::Datum;
    case Arraytyp::Boolean:
        return Reporttyp::Boolean;
    default:
        return 0;
    }
}

QString FeldDruckwert(const dao::Field& f)
{
    return FeldDruckwert(f.Value(), FeldTypcode(f.Type()));
}

// Each type has its own text for a missing value: nothing for text, "0" for a number, LeeresDatum
// for a date and "F" for a boolean. A null field thus still reaches the job in a form that fits
// its type.
QString FeldDruckwert(const Variant& v, int32_t typcode)
{
    switch (typcode) {
    case Reporttyp::Text:
        return v.isNullOrEmpty() ? QString() : v.toString();
    case Reporttyp::Zahl:
        return v.isNullOrEmpty() ? QStringLiteral("0") : v.toString();
    case Reporttyp::Datum: {
        // ok stays false for a null value because toDate is not called then. An empty date and one
        // that cannot be converted therefore both end as LeeresDatum.
        bool ok = false;
        const Date d = v.isNullOrEmpty() ? Date() : v.toDate(&ok);
        return ok ? InvarianteZahl(d.toSerial()) : LeeresDatum;
    }
    case Reporttyp::Boolean:
        return !v.isNullOrEmpty() && v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    default:
        return {};
    }
}

QString ZellenDruckwert(const Variant& zelle, int16_t spaltentyp, const QString& zahlenformat)
{
    switch (SpaltenTypcode(spaltentyp)) {
    case Reporttyp::Zahl:
        // Only a number format containing a percent sign scales the value: a cell holding 0.25 is
        // passed on as 25. Text that is no number goes out unchanged, as does any number whose
        // format has no percent sign.
        if (zahlenformat.contains(QLatin1Char('%'))) {
            // A cell without a value (no change to compute) prints nothing, never "0 %".
            if (zelle.isNullOrEmpty() || zelle.toString().trimmed().isEmpty())
                return {};
            bool ok = false;
            const double d = zelle.toDouble(&ok);
            return ok ? DoubleText(d * 100) : zelle.toString();
        }
        return zelle.toString();
    case Reporttyp::Datum: {
        if (zelle.toString().trimmed().isEmpty() || !zelle.isDateLike())
            return LeeresDatum;
        bool ok = false;
        const Date d = zelle.toDate(&ok);
        // A grid date is passed as its whole day number, without a time of day, whereas
        // FeldDruckwert passes the full serial.
        return ok ? InvarianteZahl(double(d.dayNumber())) : LeeresDatum;
    }
    default:
        return zelle.toString();
    }
}

QString Musterwert(const QString& name, int32_t typcode)
{
    switch (typcode) {
    case Reporttyp::Text:
        // A text sample is the name itself, so a layout with sample data shows which field stands
        // where.
        return name;
    case Reporttyp::Zahl:
        return QStringLiteral("12345");
    case Reporttyp::Datum:
        return InvarianteZahl(double(float(Heute().toSerial())));
    case Reporttyp::Boolean:
        return QStringLiteral("T");
    default:
        return {};
    }
}

void Datendefinition::RecordsetFelder(dao::Recordset& rs)
{
    for (int i = 0; i < rs.FieldCount(); ++i) {
        // The try block sits inside the loop, so a field that cannot be read is left out and the
        // remaining ones are still defined.
        try {
            const dao::Field& f = rs.Fields(i);
            const int32_t typ = FeldTypcode(f.Type());
            if (typ == 0)
                continue;
            // The value is fetched only in the print phase. Outside it the name and type are
            // enough, so this also works on a recordset without a single row.
            if (!druckphase)
                job.DefineFieldExt(f.Name(), Musterwert(f.Name(), typ), typ);
            else if (job.PrintIsFieldUsed(f.Name()) == 1)
                job.DefineFieldExt(f.Name(), FeldDruckwert(f), typ);
        } catch (const dao::Fehler&) {
        }
    }
}

// Defines the journal's field names from a query that returns no rows, because WHERE 1 = 0 still
// delivers the columns. If no client database is open or the query fails, these names are simply
// not defined.
void Datendefinition::JournalMuster(bool monatssummen)
{
    QString sql = JournalAbfrageSQL(Journalabfrage::Kontoansicht, QString(), monatssummen, true) + QStringLiteral(" WHERE 1 = 0");
    // SQL wants the grouping after the condition, so it is appended last.
    if (monatssummen)
        sql += QStringLiteral(" GROUP BY Month(Belegdatum), Year(Belegdatum)");
    try {
        if (!OffenerMandant().MandantDatenbank)
            return;
        dao::RecordsetPtr rs = OffenerMandant().MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::Dynaset, dao::dbReadOnly);
        Datendefinition{job, false, true, false}.RecordsetFelder(*rs);
    } catch (const dao::Fehler&) {
    }
}

namespace {

// Whether the cell of column i in row `zeile` prints empty: its column shows equal cells of
// following rows as one, and the row above holds the same.
bool WieDarüber(const Reportgitter& g, int i, int zeile)
{
    const ArrayObjekt& a = *g.Array;
    const int spalte = a.LowerBound(2) + i;
    // The lower bound is tested before row zeile - 1 is read, since the first row has none above
    // it. With A, A, B in rows 1 to 3, only row 2 counts as a repeat. The comparison uses the
    // cells' text.
    return g.Spalten[size_t(i)].Zusammengefasst && zeile > a.LowerBound(1) && zeile <= a.UpperBound(1)
           && a.Value(zeile - 1, spalte).toString() == a.Value(zeile, spalte).toString();
}

}  // namespace

void Datendefinition::Daten(dao::Recordset* rs, const Reportgitter* gitter, int zeile, int& zeilenanzahl)
{
    if (spaltenmodus) {
        if (!gitter)
            return;
        const ArrayObjekt& a = *gitter->Array;
        const int spalten = int(gitter->Spalten.size());
        for (int i = 0; i < spalten; ++i) {
            const QString name = Spaltenname(gitter->Spalten[size_t(i)]);
            const int16_t typ = a.DefaultColumnType(a.LowerBound(2) + i);
            int32_t code = 0;
            // This mode has its own type mapping: Double columns go out as text here, unlike in
            // SpaltenTypcode, and date and boolean columns are left out.
            if (typ == Arraytyp::String || typ == Arraytyp::Double)
                code = Reporttyp::Text;
            else if (typ == Arraytyp::Currency || typ == Arraytyp::Integer || typ == Arraytyp::Long || typ == Arraytyp::Single)
                code = Reporttyp::Zahl;
            if (code == 0)
                continue;
            if (!druckphase)
                job.DefineFieldExt(name, code == Reporttyp::Text ? name : QStringLiteral("12345"), code);
            else if (job.PrintIsFieldUsed(name) == 1)
                job.DefineFieldExt(name, WieDarüber(*gitter, i, zeile) ? QString() : a.Value(zeile, a.LowerBound(2) + i).toString(), code);
        }
        // The remaining names up to 256 are defined too. A grid with 8 columns adds
        // Spalteninhalt009 to Spalteninhalt256, empty in the print phase, so a project laid out
        // for more columns still finds its names.
        for (int n = spalten + 1; n <= 256; ++n)
            job.DefineFieldExt(QStringLiteral("Spalteninhalt%1").arg(n, 3, 10, QLatin1Char('0')),
                               druckphase ? QString() : QStringLiteral("12345"), Reporttyp::Zahl);
        return;
    }

    if (gitter) {
        const ArrayObjekt& a = *gitter->Array;
        const int spalten = int(gitter->Spalten.size());
        // Passes one cell on, as a field or as a variable depending on feld. The last argument
        // asks for repeated cells to be blanked, which applies to lists only.
        auto zelle = [&](int z, int i, const QString& name, bool feld, bool wieDarüberLeer = false) {
            const int spalte = a.LowerBound(2) + i;
            const int16_t typ = a.DefaultColumnType(spalte);
            const int32_t code = SpaltenTypcode(typ);
            if (code == 0)
                return;
            if (!druckphase) {
                const QString muster = Musterwert(name, code);
                feld ? job.DefineFieldExt(name, muster, code) : job.DefineVariableExt(name, muster, code);
                return;
            }
            // A name the project does not use is dropped before the cell is read and converted,
            // which matters as this runs for every cell.
            if ((feld ? job.PrintIsFieldUsed(name) : job.PrintIsVariableUsed(name)) != 1)
                return;
            const QString wert = wieDarüberLeer && WieDarüber(*gitter, i, z)
                                     ? QString()
                                     : ZellenDruckwert(a.Value(z, spalte), typ, gitter->Spalten[size_t(i)].NumberFormat);
            feld ? job.DefineFieldExt(name, wert, code) : job.DefineVariableExt(name, wert, code);
        };
        if (liste) {
            // A list passes one row per call, the one in zeile, so the caller has to step through
            // the rows.
            for (int i = 0; i < spalten; ++i)
                zelle(zeile, i, Spaltenname(gitter->Spalten[size_t(i)]), true, true);
            return;
        }
        // A card passes all rows in a single call. The row number with two digits is added to the
        // column name, so a column named Saldo gives Saldo03 in row 3. zeilenanzahl serves as the
        // last row index, inclusive.
        for (int z = a.LowerBound(1); z <= zeilenanzahl; ++z)
            for (int i = 0; i < spalten; ++i)
                zelle(z, i, Spaltenname(gitter->Spalten[size_t(i)]) + QStringLiteral("%1").arg(z, 2, 10, QLatin1Char('0')), false);
        // A form's names by the rows' keys come last: where a key reads like another row's number,
        // the name means the row of that key.
        if (formular)
            for (int z = a.LowerBound(1); z <= zeilenanzahl; ++z) {
                // The key is the trimmed text of the first column, and a row without one gets no
                // such names. If row 3 has the key 05, it defines Saldo05 after row 5 already did.
                const QString schlüssel = a.Value(z, a.LowerBound(2)).toString().trimmed();
                if (!schlüssel.isEmpty())
                    for (int i = 0; i < spalten; ++i)
                        zelle(z, i, Spaltenname(gitter->Spalten[size_t(i)]) + schlüssel, false);
            }
        // The whole grid went out in this one pass, so the count handed back becomes 1. This has
        // to come after the loops, which use the old value as their upper bound.
        if (druckphase)
            zeilenanzahl = 1;
        return;
    }

    if (!rs)
        return;
    if (liste) {
        RecordsetFelder(*rs);
        return;
    }
    // Works like RecordsetFelder, but defines variables, because a card shows a single record
    // instead of repeating lines.
    for (int i = 0; i < rs->FieldCount(); ++i) {
        try {
            const dao::Field& f = rs->Fields(i);
            const int32_t typ = FeldTypcode(f.Type());
            if (typ == 0)
                continue;
            if (!druckphase)
                job.DefineVariableExt(f.Name(), Musterwert(f.Name(), typ), typ);
            else if (job.PrintIsVariableUsed(f.Name()) == 1)
                job.DefineVariableExt(f.Name(), FeldDruckwert(f), typ);
        } catch (const dao::Fehler&) {
        }
    }
}
