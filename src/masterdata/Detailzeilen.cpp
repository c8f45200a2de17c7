/*
 * Reads the dependent rows of a master record into a value table, checks what is typed there, and
 * writes the differences back. DetailzeilenLesen fills Zeilen and Original with the same values;
 * edits go to Zeilen, and Original stays as the baseline. Geändert and DetailzeilenSchreiben
 * compare the two, the latter by the row id kept in the last column, where an empty id marks a new
 * row. The two check functions alter nothing themselves: they return the value, further cells to
 * set or empty, and a refusal for the caller to apply.
 */
#include "masterdata/Detailzeilen.h"

#include <QSet>

#include "base/Currency.h"
#include "base/Date.h"
#include "masterdata/Stammarten.h"
#include "platform/dao/Betrag.h"

namespace {

QString S(const char16_t* t) { return QString::fromUtf16(t); }

// Table, key and order names go straight into the SQL text, while values are bound as parameters.
// An entry here must therefore be a valid identifier or column list as it stands.
const Detailtabelle tabellen[] = {
    {StammArtCode::Vorlagen, 1, QStringLiteral("Dauerbuchungen"), QStringLiteral("VorlagenNr"), QStringLiteral("Monat, Tag")},
    {StammArtCode::Vorlagen, 2, QStringLiteral("Splittvorlagen"), QStringLiteral("VorlagenNr"), QStringLiteral("LfdZeile")},
    {StammArtCode::Anlagen, 3, QStringLiteral("AFATabellen"), QStringLiteral("AnlageNr"), QStringLiteral("Jahr")},
    {StammArtCode::Anlagen, 4, S(u"AnlageWertänderungen"), QStringLiteral("AnlageNr"), QStringLiteral("Datum, Nr")},
    {StammArtCode::Kostenstellen, 5, QStringLiteral("KostenstellenKontenBudget"), QStringLiteral("Kostenstelle"), QStringLiteral("KontoNr")},
};

// Alias under which the row id is selected. The readers recognise the id by this name, so no
// detail table may have a column called the same.
const QString idFeld = QStringLiteral("qz_zeile");

// Two cells hold the same value: Null and Empty alike, numbers by their amount, the rest by text.
bool gleich(const Variant& a, const Variant& b)
{
    // An empty cell and a 0 differ: clearing a cell that held 0 counts as a change.
    if (a.isNullOrEmpty() || b.isNullOrEmpty())
        return a.isNullOrEmpty() && b.isNullOrEmpty();
    // Both conversions must agree, so a difference that only one of them shows still counts as a
    // change.
    if (a.isNumber() && b.isNumber())
        return a.toCurrency() == b.toCurrency() && a.toDouble() == b.toDouble();
    // The text comparison lets values of different types match, such as the string "12" and a
    // number whose text is 12.
    return a == b || a.toString() == b.toString();
}

// Wider than the emptiness test in gleich: a string of nothing but blanks counts as empty too.
bool leer(const Variant& v) { return v.isNullOrEmpty() || (v.isString() && v.toString().trimmed().isEmpty()); }

// A whole number from `von` to `bis` in a text; nothing otherwise.
std::optional<int> ganzzahl(const QString& text, int von, int bis)
{
    bool ok = false;
    // With the range 1 to 12, " 7 " gives 7, while "13", "3,5" and an empty text give nothing.
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= von && n <= bis ? std::optional<int>(n) : std::nullopt;
}

bool kontoVorhanden(dao::Database& db, const QString& konto)
{
    const dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT KontoNr FROM Konten WHERE KontoNr = ?"), dao::RecordsetTyp::Snapshot,
                                                  dao::dbReadOnly, {Variant(konto)});
    const bool da = !rs->Eof();
    rs->Close();
    return da;
}

}  // namespace

// The pointer leads into the static table above, so it stays valid for the whole run and the
// caller must not delete it.
const Detailtabelle* DetailtabelleVonGrid(int grid)
{
    for (const Detailtabelle& t : tabellen)
        if (t.Grid == grid)
            return &t;
    return nullptr;
}

// Case is ignored and the first match wins. An empty name finds the first column that has no data
// field, so callers should pass a real one.
int Detailzeilen::Spalte(const QString& feld) const
{
    for (int i = 0; i < Felder.size(); ++i)
        if (Felder[i].compare(feld, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Satzwerte Detailzeilen::Zeile(int zeile) const
{
    Satzwerte s;
    // Stops before the id column, so the row id never gets into the returned values.
    for (int i = 0; i < Felder.size(); ++i)
        if (!Felder[i].isEmpty())
            s.Setzen(Felder[i], Zeilen.Value(zeile, i));
    return s;
}

Variant Detailzeilen::Wert(int zeile, const QString& feld) const
{
    const int s = Spalte(feld);
    // An unknown field gives a default Variant instead of reading outside the table.
    return s < 0 ? Variant() : Zeilen.Value(zeile, s);
}

void Detailzeilen::Setzen(int zeile, const QString& feld, const Variant& wert)
{
    if (const int s = Spalte(feld); s >= 0)
        Zeilen.SetValue(zeile, s, wert);
}

// Rows are compared by position, not by id, so the same rows in another order count as changed.
bool Detailzeilen::Geändert() const
{
    if (Zeilen.Count(1) != Original.Count(1))
        return true;
    for (int z = 0; z < Zeilen.Count(1); ++z)
        for (int s = 0; s <= IdSpalte(); ++s)
            if (!gleich(Zeilen.Value(z, s), Original.Value(z, s)))
                return true;
    return false;
}

namespace {

// The rows of the record as a statement reads them, each with its row id.
dao::RecordsetPtr zeilenÖffnen(dao::Database& db, const Detailtabelle& t, const Variant& schlüssel)
{
    // For grid 1 this gives SELECT rowid AS qz_zeile, * FROM Dauerbuchungen WHERE VorlagenNr = ?
    // ORDER BY Monat, Tag. An empty key is bound as Null, and since a comparison with Null is
    // never true in SQL, a record without a key gets no rows.
    return db.OpenRecordset(QStringLiteral("SELECT rowid AS ") + idFeld + QStringLiteral(", * FROM ") + t.Tabelle + QStringLiteral(" WHERE ")
                                + t.Schlüsselfeld + QStringLiteral(" = ? ORDER BY ") + t.Reihenfolge,
                            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {schlüssel.isNullOrEmpty() ? Variant::null() : schlüssel});
}

// Appends the current record of `rs` to the rows (and to the rows as read).
void zeileAnfügen(Detailzeilen& d, dao::Recordset& rs, const std::vector<int>& feldindex, int idIndex)
{
    const int z = d.Zeilen.AppendRow();
    d.Original.AppendRow();
    for (int s = 0; s < int(feldindex.size()); ++s) {
        // A grid column without a table field has index -1 and gets Null in both tables, so it
        // does not show up as a change.
        const Variant w = feldindex[size_t(s)] >= 0 ? rs.Value(feldindex[size_t(s)]) : Variant::null();
        d.Zeilen.SetValue(z, s, w);
        d.Original.SetValue(z, s, w);
    }
    const Variant id(rs.Value(idIndex).toDouble());
    d.Zeilen.SetValue(z, d.IdSpalte(), id);
    d.Original.SetValue(z, d.IdSpalte(), id);
}

}  // namespace

// Matches the grid's columns to the table's fields by name, sets the column types and only then
// appends the rows. The result keeps a pointer to `tabelle`, which must outlive it; the entries
// from DetailtabelleVonGrid do.
Detailzeilen DetailzeilenLesen(dao::Database& db, const Detailtabelle& tabelle, const Variant& schlüssel, const QStringList& felder)
{
    Detailzeilen d;
    d.Tabelle = &tabelle;
    d.Schlüssel = schlüssel;
    d.Felder = felder;
    // No rows yet, and one column more than there are fields: with 5 fields, columns 0 to 4 hold
    // values and column 5 the row id.
    d.Zeilen.ReDim(0, -1, 0, int(felder.size()));
    d.Original.ReDim(0, -1, 0, int(felder.size()));
    const dao::RecordsetPtr rs = zeilenÖffnen(db, tabelle, schlüssel);
    std::vector<int> feldindex(size_t(felder.size()), -1);
    int idIndex = -1;
    for (int f = 0; f < rs->FieldCount(); ++f) {
        const QString name = rs->Fields(f).Name();
        if (name.compare(idFeld, Qt::CaseInsensitive) == 0) {
            idIndex = f;
            // The alias is not a field of the table and must not be matched with a grid column.
            continue;
        }
        // No break after a match: a field that the grid names in two columns fills both.
        for (int s = 0; s < felder.size(); ++s)
            if (feldindex[size_t(s)] < 0 && felder[s].compare(name, Qt::CaseInsensitive) == 0)
                feldindex[size_t(s)] = f;
    }
    // Type 0 stays for columns the table lacks. DetailzeilenSchreiben relies on it to keep them
    // out of its statements.
    d.Typen.assign(size_t(felder.size()), 0);
    for (int s = 0; s < felder.size(); ++s)
        if (feldindex[size_t(s)] >= 0)
            d.Typen[size_t(s)] = rs->Fields(feldindex[size_t(s)]).Type();
    // The grid reads a column's text by its type (amounts, whole numbers, dates).
    for (int s = 0; s < felder.size(); ++s) {
        // Field types not listed below are handled as text.
        int16_t typ = Arraytyp::String;
        switch (d.Typen[size_t(s)]) {
        case dao::dbBoolean: typ = Arraytyp::Boolean; break;
        case dao::dbInteger: typ = Arraytyp::Integer; break;
        case dao::dbLong: typ = Arraytyp::Long; break;
        case dao::dbCurrency: typ = Arraytyp::Currency; break;
        case dao::dbSingle: typ = Arraytyp::Single; break;
        case dao::dbDouble: typ = Arraytyp::Double; break;
        case dao::dbDate: typ = Arraytyp::Date; break;
        default: break;
        }
        d.Zeilen.SetDefaultColumnType(s, typ);
        d.Original.SetDefaultColumnType(s, typ);
    }
    d.Zeilen.SetDefaultColumnType(d.IdSpalte(), Arraytyp::Double);
    for (; !rs->Eof(); rs->MoveNext())
        zeileAnfügen(d, *rs, feldindex, idIndex);
    rs->Close();
    return d;
}

int DetailzeilenErgänzen(dao::Database& db, Detailzeilen& d)
{
    if (!d.Tabelle)
        return 0;
    // The known ids come from Original, not from Zeilen. A row removed in this input is still in
    // the database, and it would come back here if only the remaining rows were looked at.
    QSet<qint64> bekannt;
    for (int z = 0; z < d.Original.Count(1); ++z)
        bekannt.insert(qint64(d.Original.Value(z, d.IdSpalte()).toDouble()));
    const dao::RecordsetPtr rs = zeilenÖffnen(db, *d.Tabelle, d.Schlüssel);
    std::vector<int> feldindex(size_t(d.Felder.size()), -1);
    int idIndex = -1;
    for (int f = 0; f < rs->FieldCount(); ++f) {
        const QString name = rs->Fields(f).Name();
        if (name.compare(idFeld, Qt::CaseInsensitive) == 0)
            idIndex = f;
        else if (const int s = d.Spalte(name); s >= 0)
            feldindex[size_t(s)] = f;
    }
    int neu = 0;
    for (; !rs->Eof(); rs->MoveNext())
        if (!bekannt.contains(qint64(rs->Value(idIndex).toDouble()))) {
            zeileAnfügen(d, *rs, feldindex, idIndex);
            ++neu;
        }
    rs->Close();
    return neu;
}

// Works out the statements from the two tables: an id only in Original is deleted, an id still in
// Zeilen is updated where cells differ, an empty id is inserted. With ids 5, 6 and 7 read and 5, 7
// and an empty one left, row 6 is deleted, 5 and 7 are compared and one row is inserted.
// `schlüssel` goes into new rows only; existing ones are found by rowid and keep their key column.
void DetailzeilenSchreiben(dao::Database& db, const Detailzeilen& d, const Variant& schlüssel)
{
    if (!d.Tabelle)
        return;
    const Detailtabelle& t = *d.Tabelle;
    const int id = d.IdSpalte();
    QSet<qint64> geblieben;
    for (int z = 0; z < d.Zeilen.Count(1); ++z)
        if (!d.Zeilen.Value(z, id).isNullOrEmpty())
            geblieben.insert(qint64(d.Zeilen.Value(z, id).toDouble()));
    // Removed rows first: a changed row may take a line number a removed one had.
    for (int z = 0; z < d.Original.Count(1); ++z) {
        const qint64 zeile = qint64(d.Original.Value(z, id).toDouble());
        if (!geblieben.contains(zeile))
            db.Execute(QStringLiteral("DELETE FROM ") + t.Tabelle + QStringLiteral(" WHERE rowid = ?"), dao::dbFailOnError,
                       {Variant(double(zeile))});
    }
    // Finds the row as read by its id, since positions shift once rows are removed. With -1 the
    // update below has nothing to compare with and writes every field of the row.
    const auto original = [&](qint64 zeile) {
        for (int z = 0; z < d.Original.Count(1); ++z)
            if (qint64(d.Original.Value(z, id).toDouble()) == zeile)
                return z;
        return -1;
    };
    // Only columns with a name and a type from the table may appear in SQL; a helper column of the
    // grid would make the statement fail.
    const auto istFeld = [&](int s) { return !d.Felder[s].isEmpty() && d.Typen[size_t(s)] != 0; };
    for (int z = 0; z < d.Zeilen.Count(1); ++z) {
        const Variant zeilenId = d.Zeilen.Value(z, id);
        if (zeilenId.isNullOrEmpty()) {
            // A new row: its fields with a value, the key from the record.
            QStringList spalten{t.Schlüsselfeld};
            // Names, question marks and values grow together and must stay in step. A split line
            // with a number and a debit gives (VorlagenNr, LfdZeile, Soll) VALUES (?, ?, ?).
            QStringList fragen{QStringLiteral("?")};
            std::vector<Variant> werte{schlüssel};
            for (int s = 0; s < d.Felder.size(); ++s) {
                const Variant w = d.Zeilen.Value(z, s);
                // The key column is already first in the list, and naming it twice would break the
                // INSERT. Empty cells are left out, so the table's own default applies to them.
                if (!istFeld(s) || d.Felder[s].compare(t.Schlüsselfeld, Qt::CaseInsensitive) == 0 || w.isNullOrEmpty())
                    continue;
                spalten << d.Felder[s];
                fragen << QStringLiteral("?");
                werte.push_back(w);
            }
            db.Execute(QStringLiteral("INSERT INTO ") + t.Tabelle + QStringLiteral(" (") + spalten.join(QStringLiteral(", "))
                           + QStringLiteral(") VALUES (") + fragen.join(QStringLiteral(", ")) + QStringLiteral(")"),
                       dao::dbFailOnError, werte);
            continue;
        }
        const int o = original(qint64(zeilenId.toDouble()));
        QStringList sätze;
        std::vector<Variant> werte;
        for (int s = 0; s < d.Felder.size(); ++s) {
            const Variant w = d.Zeilen.Value(z, s);
            // Unchanged columns stay out of the SET list, so a value written to them by someone
            // else in the meantime is not overwritten.
            if (!istFeld(s) || d.Felder[s].compare(t.Schlüsselfeld, Qt::CaseInsensitive) == 0 || (o >= 0 && gleich(w, d.Original.Value(o, s))))
                continue;
            sätze << d.Felder[s] + QStringLiteral(" = ?");
            werte.push_back(w.isNullOrEmpty() ? Variant::null() : w);
        }
        // An UPDATE with an empty SET list is not valid SQL, so an unchanged row sends no
        // statement.
        if (sätze.isEmpty())
            continue;
        // The id comes last because its question mark stands behind those of the SET list.
        werte.push_back(zeilenId);
        db.Execute(QStringLiteral("UPDATE ") + t.Tabelle + QStringLiteral(" SET ") + sätze.join(QStringLiteral(", "))
                       + QStringLiteral(" WHERE rowid = ?"),
                   dao::dbFailOnError, werte);
        // The id must hit exactly one row. If the row has gone since it was read, the count is 0
        // and the exception stops the write instead of losing the change silently.
        if (db.RecordsAffected() != 1)
            throw dao::Fehler(3021);
    }
}

// The two empty answers differ: blank text gives a Variant holding Null, a valid way to clear a
// cell, while text that does not fit the type gives nullopt. Callers must test the optional before
// looking at the value.
std::optional<Variant> DetailwertAusText(const QString& text, int16_t typ)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Variant::null();
    switch (typ) {
    case dao::dbBoolean: {
        // Lower case makes "Ja" and "WAHR" match. Any other word or number, such as "2", is
        // unreadable rather than false.
        const QString w = t.toLower();
        if (w == QLatin1String("ja") || w == QLatin1String("wahr") || w == QLatin1String("true") || w == QLatin1String("-1")
            || w == QLatin1String("1"))
            return Variant(true);
        if (w == QLatin1String("nein") || w == QLatin1String("falsch") || w == QLatin1String("false") || w == QLatin1String("0"))
            return Variant(false);
        return std::nullopt;
    }
    case dao::dbInteger:
    case dao::dbLong: {
        bool ok = false;
        const Variant v(t);
        if (!v.isNumeric())
            return std::nullopt;
        // Whether the number fits the narrower type is left to the conversion's ok flag; a failure
        // counts as unreadable text and is not cut to size.
        if (typ == dao::dbInteger) {
            const int16_t n = v.toInt16(&ok);
            return ok ? std::optional<Variant>(Variant(n)) : std::nullopt;
        }
        const int32_t n = v.toLong(&ok);
        return ok ? std::optional<Variant>(Variant(n)) : std::nullopt;
    }
    case dao::dbCurrency: {
        const auto c = Currency::parseGerman(t);
        return c ? std::optional<Variant>(Variant(*c)) : std::nullopt;
    }
    case dao::dbSingle:
    case dao::dbDouble: {
        const Variant v(t);
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok && v.isNumeric() ? std::optional<Variant>(Variant(d)) : std::nullopt;
    }
    case dao::dbDate: {
        const auto d = Date::parseGerman(t);
        return d ? std::optional<Variant>(Variant(*d)) : std::nullopt;
    }
    // Text comes back with the blanks around it. DetailzellePrüfen passes trimmed text, so its
    // values have none.
    default: return Variant(text);
    }
}

// Reads the text by field type first, then applies the rules of the grid. A branch for a named
// field decides alone and may replace the value or ignore a failed reading; the other fields of a
// grid are refused when the text does not fit their type.
Zellprüfung DetailzellePrüfen(dao::Database& db, const Zellangaben& a)
{
    Zellprüfung r;
    const auto feld = [&](const char16_t* name) { return a.Feld.compare(S(name), Qt::CaseInsensitive) == 0; };
    const QString text = a.Text.trimmed();
    const std::optional<Variant> wert = DetailwertAusText(text, a.Typ);
    // Null stands here for blank and for unreadable text alike, so the branches below ask `wert`,
    // not r.Wert, whether the reading failed.
    r.Wert = wert.value_or(Variant::null());
    const auto numerisch = [&] { return !text.isEmpty() && Variant(text).isNumeric(); };
    switch (a.Grid) {
    case 1:
        // A blank month is refused as well, since ganzzahl finds no number in it; the same holds
        // for the day.
        if (feld(u"Monat") && !ganzzahl(text, 1, 12))
            r.Abbrechen = true;
        else if (feld(u"Tag") && !ganzzahl(text, 1, 31))
            r.Abbrechen = true;
        else if (!wert)
            r.Abbrechen = true;
        break;
    case 2:
        if (feld(u"Soll") || feld(u"Haben")) {
            // A line carries one side only; 0 or what is no amount leaves the cell empty.
            const std::optional<Currency> c = numerisch() ? Currency::parseGerman(text) : std::nullopt;
            if (!c || c->isZero()) {
                r.Wert = Variant::null();
            } else {
                r.Wert = Variant(*c);
                // Typing 250 in Soll sets 250 and empties Haben. Typing 0 or letters empties Soll
                // alone and leaves Haben as it is.
                r.Leeren << (feld(u"Soll") ? QStringLiteral("Haben") : QStringLiteral("Soll"));
            }
        } else if (feld(u"Kostenstelle")) {
            if (a.KostenstelleAlsText)
                r.Wert = text.isEmpty() ? Variant::null() : Variant(text);
            else if (!numerisch())
                r.Wert = Variant::null();
            else if (a.KostenstellenLänge == 4) {
                // Four-digit cost centres go up to 9999 and fit 16 bits. Longer ones are kept as
                // Double, because ten digits can exceed 32 bits. What is no number empties the
                // cell without a refusal, unlike in grid 5.
                bool ok = false;
                const int16_t n = Variant(text).toInt16(&ok);
                r.Wert = ok ? Variant(n) : Variant::null();
            } else {
                bool ok = false;
                const double n = Variant(text).toDouble(&ok);
                r.Wert = ok ? Variant(n) : Variant::null();
            }
        } else if (feld(u"KontoNr")) {
            // A blank account number clears the cell without a lookup; only a number that was
            // typed has to exist.
            r.Wert = text.isEmpty() ? Variant::null() : Variant(text);
            if (!text.isEmpty() && !kontoVorhanden(db, text)) {
                r.Meldung = S(u"Das angegebene Konto in der Splittzeile ist nicht vorhanden!\r\rBitte korrigieren Sie die Eingabe!");
                r.Abbrechen = true;
            }
        } else if (!wert) {
            r.Abbrechen = true;
        }
        break;
    case 3: {
        // AfAMonatsStatus passes whatever was typed. Other columns that are not yes/no must hold a
        // number or be blank, even where their field type would accept more.
        if (!feld(u"AfAMonatsStatus") && (!wert || (a.Typ != dao::dbBoolean && !text.isEmpty() && !numerisch()))) {
            r.Abbrechen = true;
            break;
        }
        if (feld(u"Wert")) {
            const Currency vorher = dao::BetragOderNull(a.VorigerRestwert);
            const Currency betrag = text.isEmpty() ? Currency() : r.Wert.toCurrency();
            // A year depreciates, it never writes up: that is a value change of the asset. The
            // grid refuses the amount with its message for a number the cell does not take.
            if (betrag < Currency()) {
                r.Abbrechen = true;
                break;
            }
            // With 1000 left for 2021, the row for 2022 accepts 1000 and refuses 1200. The limit
            // does not apply when there is no earlier year before this one or its remaining value
            // is 0 or empty.
            if (vorher > Currency() && !a.VorigesJahr.isNullOrEmpty() && a.VorigesJahr.toDouble() < a.Jahr.toDouble() && betrag > vorher) {
                r.Meldung = S(u"Der AfA-Betrag kann nicht größer als der Restwert des Vorjahres sein!");
                r.Abbrechen = true;
            }
        }
        break;
    }
    case 4:
        // A value change needs its date, so blank is refused here, while the other columns may be
        // cleared.
        if (feld(u"Datum"))
            r.Abbrechen = !wert || r.Wert.isNull();
        else if (!wert)
            r.Abbrechen = true;
        break;
    case 5:
        if (feld(u"KontoNr")) {
            r.Wert = text.isEmpty() ? Variant::null() : Variant(text);
            if (!text.isEmpty() && !kontoVorhanden(db, text)) {
                r.Meldung = S(u"Das angegebene Konto ist nicht vorhanden!\r\rBitte korrigieren Sie die Eingabe!");
                r.Abbrechen = true;
            }
        } else if (feld(u"Kostenstelle") && !a.KostenstelleAlsText && !numerisch()) {
            r.Wert = Variant::null();
            r.Abbrechen = true;
        } else if (!wert) {
            r.Abbrechen = true;
        }
        break;
    default:
        r.Abbrechen = !wert;
        break;
    }
    return r;
}

// Answers with cells to set and perhaps a refusal; the caller has to copy r.Setzen into the row.
// It is filled even when the row is refused. Grid 3 has no case here, so its rows pass unchanged.
Zeilenprüfung DetailzeilePrüfen(int grid, const Satzwerte& zeile, bool neu, const Variant& schlüssel, int nächsteLfdZeile)
{
    Zeilenprüfung r;
    const auto fehlt = [&](const QString& feld) { return leer(zeile.Wert(feld)); };
    // Called from else-if chains, so the first missing column is the one reported and focused.
    const auto ablehnen = [&](const QString& text, const QString& spalte) {
        r.Abbrechen = true;
        r.Meldung = text + S(u"\r\rBitte ergänzen Sie die Eingabe!");
        r.Fokusspalte = spalte;
    };
    switch (grid) {
    case 1: {
        const auto bereich = [&](const QString& feld, int bis) {
            const Variant w = zeile.Wert(feld);
            // A blank or non-numeric cell becomes 0, falls below the range and is corrected to 1
            // like any other bad value. Month 13 or 2.5 becomes 1, while 7 is left alone.
            const double n = w.isNumeric() && !leer(w) ? w.toDouble() : 0;
            // The range is tested first, so the cast to int sees only values it can hold.
            if (n < 1 || n > bis || n != double(int(n)))
                r.Setzen.Setzen(feld, Variant(int16_t(1)));
        };
        bereich(QStringLiteral("Monat"), 12);
        bereich(QStringLiteral("Tag"), 31);
        r.Setzen.Setzen(QStringLiteral("VorlagenNr"), schlüssel);
        break;
    }
    case 2:
        r.Setzen.Setzen(QStringLiteral("VorlagenNr"), schlüssel);
        // An existing line keeps its number; only a new one receives the number the caller worked
        // out.
        if (neu)
            r.Setzen.Setzen(QStringLiteral("LfdZeile"), Variant(int16_t(nächsteLfdZeile)));
        break;
    case 4:
        r.Setzen.Setzen(QStringLiteral("AnlageNr"), schlüssel);
        if (fehlt(QStringLiteral("Nr")))
            ablehnen(S(u"Die Spalte für die Nr fehlt noch!"), QStringLiteral("Nr"));
        else if (fehlt(QStringLiteral("Datum")))
            ablehnen(S(u"Die Spalte für das Datum der Änderung fehlt noch!"), QStringLiteral("Datum"));
        else if (fehlt(QStringLiteral("Anschaffungswert")) && fehlt(QStringLiteral("AfAWert")))
            ablehnen(S(u"Die Spalten für die Wertänderung sind beide leer!"), QStringLiteral("Anschaffungswert"));
        break;
    case 5:
        r.Setzen.Setzen(QStringLiteral("Kostenstelle"), schlüssel);
        if (fehlt(QStringLiteral("KontoNr")))
            ablehnen(S(u"Die Spalte für die KontoNr fehlt noch!"), QStringLiteral("KontoNr"));
        else if (fehlt(QStringLiteral("Budget")))
            ablehnen(S(u"Die Spalte für den Budgetwert fehlt noch!"), QStringLiteral("Budget"));
        break;
    default:
        break;
    }
    return r;
}

// Row 0 gets number 1. The numbers go into Zeilen only, so a line whose number moved counts as
// changed and is updated on saving. A grid without this column is left untouched.
void LfdZeilenNummerieren(Detailzeilen& d)
{
    for (int z = 0; z < d.Zeilen.Count(1); ++z)
        d.Setzen(z, QStringLiteral("LfdZeile"), Variant(int16_t(z + 1)));
}

Currency DetailspaltenSumme(const Detailzeilen& d, const QString& feld)
{
    Currency summe;
    // An unknown column sums to zero and is not an error.
    const int s = d.Spalte(feld);
    if (s < 0)
        return summe;
    for (int z = 0; z < d.Zeilen.Count(1); ++z)
        summe += dao::BetragOderNull(d.Zeilen.Value(z, s));
    return summe;
}
