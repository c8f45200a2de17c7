/*
 * Holds the statement lines as a two-dimensional array of cells, with the fixed booking columns
 * first and the statement columns after them. The list of statement columns gives the table its
 * width, so list and array must change together. Cells may hold typed values or text; the free
 * functions at the end turn either into a date or an amount, and both sorting and posting rely on
 * them.
 */
#include "import/kontoauszug/Importtabelle.h"

#include <algorithm>

#include "core/Text.h"

const QStringList& Importtabelle::Buchungsspaltentitel()
{
    static const QStringList titel{QStringLiteral("Datum"), QStringLiteral("BelegNr"), QStringLiteral("GegKto"),
                                   QStringLiteral("UStKto"), QStringLiteral("Text"),   QStringLiteral("Soll"),
                                   QStringLiteral("Haben"), QStringLiteral("Kosten")};
    return titel;
}

void Importtabelle::Leeren()
{
    auszugsspalten_.clear();
    zellen_.ReDim(1, 0, 0, AnzahlBuchungsspalten - 1);
    zellen_.SetDefaultColumnType(Datum, Arraytyp::Date);
}

void Importtabelle::SpaltenEinfügen(int vor, int n)
{
    if (n <= 0)
        return;
    // A position in the list of statement columns. With four of them, `vor` 10 gives index 2;
    // `vor` 3 is raised to index 0, so nothing lands among the booking columns.
    const int index = std::clamp(vor - AnzahlBuchungsspalten, 0, Auszugsspaltenanzahl());
    const int erste = AnzahlBuchungsspalten + index;
    // The old cells are kept aside because the array gets new bounds below and is then filled
    // again from this copy.
    const ArrayObjekt alt = zellen_;
    auszugsspalten_.insert(auszugsspalten_.begin() + index, size_t(n), Auszugsspalte{});
    zellen_.ReDim(1, alt.Count(1), 0, Spaltenanzahl() - 1);
    zellen_.SetDefaultColumnType(Datum, Arraytyp::Date);
    // Columns from `erste` on move right by n. With `erste` 10 and n 2, column 9 stays and column
    // 10 goes to 12, leaving 10 and 11 empty.
    for (int z = 1; z <= alt.Count(1); ++z)
        for (int s = 0; s < alt.Count(2); ++s)
            zellen_.SetValue(z, s < erste ? s : s + n, alt.Value(z, s));
}

QString Importtabelle::Spaltentitel(int spalte) const
{
    if (spalte >= 0 && spalte < AnzahlBuchungsspalten)
        return Buchungsspaltentitel().at(spalte);
    if (spalte >= AnzahlBuchungsspalten && spalte < Spaltenanzahl())
        return Spalte(spalte).Titel;
    return {};
}

int Importtabelle::ZeileEinfügen(int zeile)
{
    // Row 0 becomes 1 and a row far past the end becomes the appended one, so callers must go on
    // with the returned number.
    zeile = std::clamp(zeile, 1, Zeilenanzahl() + 1);
    zellen_.InsertRows(zeile);
    return zeile;
}

void Importtabelle::ZeileEntfernen(int zeile)
{
    zellen_.DeleteRows(zeile);
}

std::vector<Variant> Importtabelle::Zeile(int zeile) const
{
    std::vector<Variant> z;
    if (zeile < 1 || zeile > Zeilenanzahl())
        return z;
    z.reserve(size_t(Spaltenanzahl()));
    for (int s = 0; s < Spaltenanzahl(); ++s)
        z.push_back(zellen_.Value(zeile, s));
    return z;
}

QString Importtabelle::Zellentext(int zeile, int spalte) const
{
    const Variant w = Wert(zeile, spalte);
    if (w.isNullOrEmpty())
        return {};
    if (w.isDate())
        return w.toDate().toGerman();
    return w.toString();
}

void Importtabelle::NachDatumSortieren()
{
    const int n = Zeilenanzahl();
    // Indexed by row number, so slot 0 stays unused. Dates are compared in seconds, hence a time
    // of day counts too.
    std::vector<std::optional<int64_t>> schlüssel(size_t(n) + 1);
    std::vector<int> reihe;
    reihe.reserve(size_t(n));
    for (int z = 1; z <= n; ++z) {
        const auto d = ZelleAlsDatum(zellen_.Value(z, Datum));
        schlüssel[size_t(z)] = d ? std::optional<int64_t>(d->seconds()) : std::nullopt;
        reihe.push_back(z);
    }
    std::stable_sort(reihe.begin(), reihe.end(), [&](int a, int b) {
        const auto& da = schlüssel[size_t(a)];
        const auto& db = schlüssel[size_t(b)];
        // This test must come first: two rows without a date then count as equal and keep their
        // order, as the sort requires.
        if (!db)
            return false;
        if (!da)
            return true;
        return *da < *db;
    });
    // Rows are overwritten in place, so they are read from a copy. With `reihe` 3, 1, 2 the new
    // row 1 takes the old row 3.
    const ArrayObjekt alt = zellen_;
    for (int z = 1; z <= n; ++z)
        for (int s = 0; s < Spaltenanzahl(); ++s)
            zellen_.SetValue(z, s, alt.Value(reihe[size_t(z - 1)], s));
}

std::optional<Date> ZelleAlsDatum(const Variant& wert)
{
    if (wert.isDate())
        return wert.toDate();
    if (wert.isString())
        return Date::parseGerman(wert.stringRef().trimmed());
    // A plain number is not taken for a date.
    return std::nullopt;
}

std::optional<Currency> ZelleAlsBetrag(const Variant& wert)
{
    // An empty cell is an amount of 0, while nullopt means unreadable; callers count only the
    // latter as an error.
    if (wert.isNullOrEmpty())
        return Currency();
    if (wert.isString()) {
        const QString t = wert.stringRef().trimmed();
        if (t.isEmpty())
            return Currency();
        return Currency::parseGerman(t);
    }
    if (wert.isNumber()) {
        bool ok = false;
        const Currency c = wert.toCurrency(&ok);
        return ok ? std::optional<Currency>(c) : std::nullopt;
    }
    return std::nullopt;
}

void BelegnummernVergeben(Importtabelle& tabelle, const QString& start, bool nurKopieren)
{
    if (start.isEmpty())
        return;
    QString nummer = start;
    for (int z = 1; z <= tabelle.Zeilenanzahl(); ++z) {
        // Written before counting up, so row 1 gets the start number itself: "R-0099", then
        // "R-0100", "R-0101".
        tabelle.Setzen(z, Importtabelle::BelegNr, nummer);
        if (!nurKopieren)
            WertHochzählen(nummer);
    }
}
