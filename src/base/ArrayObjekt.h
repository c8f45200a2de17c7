#pragma once
// ArrayObjekt: a two-dimensional table of values that computed lists fill and grids show.
// Dimension 1 holds the rows, dimension 2 the columns; both have a lower and an upper bound of
// their own (lists usually number their rows from 1 and their columns from 0). Each column has a
// data type by which it is sorted and searched. Widget-free: engines fill it, the grid reads it.
// Each row has an identity of its own (`Zeilenkennung`) that stays with it when rows are inserted,
// deleted or sorted; a row made anew (ReDim, InsertRows, AppendRow) gets one that no row of any
// array had before, and a copy keeps those of its rows. A grid finds the record a row in edit
// belongs to by it, where the values alone cannot tell two equal rows apart.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include <QString>

#include "base/Variant.h"

// Column data types of an ArrayObjekt.
namespace Arraytyp {
inline constexpr int16_t Boolean = 1;
inline constexpr int16_t Currency = 3;
inline constexpr int16_t Date = 4;
inline constexpr int16_t Double = 5;
inline constexpr int16_t Integer = 6;
inline constexpr int16_t Long = 7;
inline constexpr int16_t Single = 8;
inline constexpr int16_t String = 9;
}  // namespace Arraytyp

// Sort orders of QuickSort.
inline constexpr int16_t ArrayAufsteigend = 0;
inline constexpr int16_t ArrayAbsteigend = 1;

class ArrayObjekt {
public:
    ArrayObjekt() = default;
    ArrayObjekt(int zeileVon, int zeileBis, int spalteVon, int spalteBis) { ReDim(zeileVon, zeileBis, spalteVon, spalteBis); }

    // Empties the array to rows zeileVon … zeileBis and columns spalteVon … spalteBis (an upper
    // bound below the lower one gives no rows or columns). Column types become String.
    void ReDim(int zeileVon, int zeileBis, int spalteVon, int spalteBis)
    {
        zeileVon_ = zeileVon;
        spalteVon_ = spalteVon;
        spalten_ = std::max(0, spalteBis - spalteVon + 1);
        zeilen_.assign(size_t(std::max(0, zeileBis - zeileVon + 1)), std::vector<Variant>(size_t(spalten_)));
        kennungen_.resize(zeilen_.size());
        for (uint64_t& k : kennungen_)
            k = neueKennung();
        typen_.assign(size_t(spalten_), Arraytyp::String);
    }

    // The identity of a row; 0 outside the array.
    uint64_t Zeilenkennung(int zeile) const
    {
        return zeile >= zeileVon_ && zeile <= UpperBound(1) ? kennungen_[size_t(zeile - zeileVon_)] : 0;
    }
    // The row of an identity; LowerBound(1) - 1 when no row has it (any more).
    int ZeileVonKennung(uint64_t kennung) const
    {
        const auto it = std::find(kennungen_.begin(), kennungen_.end(), kennung);
        return kennung != 0 && it != kennungen_.end() ? zeileVon_ + int(it - kennungen_.begin()) : zeileVon_ - 1;
    }


    // Bounds of dimension 1 (rows) or 2 (columns).
    int LowerBound(int dimension) const { return dimension == 1 ? zeileVon_ : spalteVon_; }
    int UpperBound(int dimension) const
    {
        return dimension == 1 ? zeileVon_ + int(zeilen_.size()) - 1 : spalteVon_ + spalten_ - 1;
    }
    int Count(int dimension) const { return dimension == 1 ? int(zeilen_.size()) : spalten_; }

    bool Enthält(int zeile, int spalte) const
    {
        return zeile >= zeileVon_ && zeile <= UpperBound(1) && spalte >= spalteVon_ && spalte <= UpperBound(2);
    }
    // A cell; Empty outside the array.
    Variant Value(int zeile, int spalte) const
    {
        return Enthält(zeile, spalte) ? zeilen_[size_t(zeile - zeileVon_)][size_t(spalte - spalteVon_)] : Variant();
    }
    // Sets a cell; a cell outside the array is ignored.
    void SetValue(int zeile, int spalte, const Variant& wert)
    {
        if (Enthält(zeile, spalte))
            zeilen_[size_t(zeile - zeileVon_)][size_t(spalte - spalteVon_)] = wert;
    }

    int16_t DefaultColumnType(int spalte) const
    {
        return spalte >= spalteVon_ && spalte <= UpperBound(2) ? typen_[size_t(spalte - spalteVon_)] : Arraytyp::String;
    }
    void SetDefaultColumnType(int spalte, int16_t typ)
    {
        if (spalte >= spalteVon_ && spalte <= UpperBound(2))
            typen_[size_t(spalte - spalteVon_)] = typ;
    }
    // Types of the columns from the lower column bound on.
    void SetColumnTypes(const std::vector<int16_t>& typen)
    {
        for (size_t i = 0; i < typen.size() && i < typen_.size(); ++i)
            typen_[i] = typen[i];
    }

    // Inserts `anzahl` empty rows before row `zeile` (LowerBound … UpperBound + 1).
    void InsertRows(int zeile, int anzahl = 1)
    {
        if (anzahl <= 0 || zeile < zeileVon_ || zeile > UpperBound(1) + 1)
            return;
        zeilen_.insert(zeilen_.begin() + (zeile - zeileVon_), size_t(anzahl), std::vector<Variant>(size_t(spalten_)));
        std::vector<uint64_t> neu(static_cast<size_t>(anzahl));
        for (uint64_t& k : neu)
            k = neueKennung();
        kennungen_.insert(kennungen_.begin() + (zeile - zeileVon_), neu.begin(), neu.end());
    }
    // Appends an empty row and returns its number.
    int AppendRow()
    {
        zeilen_.emplace_back(size_t(spalten_));
        kennungen_.push_back(neueKennung());
        return UpperBound(1);
    }
    void DeleteRows(int zeile, int anzahl = 1)
    {
        if (anzahl <= 0 || zeile < zeileVon_ || zeile > UpperBound(1))
            return;
        const int bis = std::min(UpperBound(1), zeile + anzahl - 1);
        zeilen_.erase(zeilen_.begin() + (zeile - zeileVon_), zeilen_.begin() + (bis - zeileVon_ + 1));
        kennungen_.erase(kennungen_.begin() + (zeile - zeileVon_), kennungen_.begin() + (bis - zeileVon_ + 1));
    }

    // Loads a block of rows as a recordset's GetRows returns it ([field][row]) from row `ab` on;
    // the array grows to hold them, columns beyond its width are dropped.
    void LoadRows(const std::vector<std::vector<Variant>>& felderZeilen, int ab)
    {
        if (felderZeilen.empty() || ab < zeileVon_)
            return;
        const int anzahl = int(felderZeilen.front().size());
        while (UpperBound(1) < ab + anzahl - 1)
            AppendRow();
        for (size_t f = 0; f < felderZeilen.size() && int(f) < spalten_; ++f)
            for (int r = 0; r < anzahl && r < int(felderZeilen[f].size()); ++r)
                zeilen_[size_t(ab + r - zeileVon_)][f] = felderZeilen[f][size_t(r)];
    }

    // The first row from `abZeile` on whose cell in `spalte` equals `wert` under the column's
    // comparison type; LowerBound(1) - 1 when there is none.
    int Find(int abZeile, int spalte, const Variant& wert) const
    {
        const int16_t typ = DefaultColumnType(spalte);
        for (int z = std::max(abZeile, zeileVon_); z <= UpperBound(1); ++z)
            if (Vergleichen(Value(z, spalte), wert, typ) == 0)
                return z;
        return zeileVon_ - 1;
    }

    // Sorts rows von … bis by `spalte` in the order (0 ascending, 1 descending) under the
    // comparison type `typ`. The sort is stable: rows with equal values keep their order.
    // Empty and Null values come first in ascending order.
    void QuickSort(int von, int bis, int spalte, int16_t ordnung, int16_t typ)
    {
        von = std::max(von, zeileVon_);
        bis = std::min(bis, UpperBound(1));
        if (bis <= von || spalte < spalteVon_ || spalte > UpperBound(2))
            return;
        const size_t s = size_t(spalte - spalteVon_);
        const bool ab = ordnung == ArrayAbsteigend;
        std::vector<int> folge(size_t(bis - von + 1));
        std::iota(folge.begin(), folge.end(), 0);
        std::stable_sort(folge.begin(), folge.end(), [&](int a, int b) {
            const int c = Vergleichen(zeilen_[size_t(von - zeileVon_ + a)][s], zeilen_[size_t(von - zeileVon_ + b)][s], typ);
            return ab ? c > 0 : c < 0;
        });
        ZeilenOrdnen(von, folge);
    }

    // Puts the rows from `von` on in a new order: row von + i takes the row that stood at
    // von + folge[i] (a permutation of 0 … n-1), with its identity.
    void ZeilenOrdnen(int von, const std::vector<int>& folge)
    {
        if (von < zeileVon_ || von + int(folge.size()) - 1 > UpperBound(1))
            return;
        const size_t anfang = size_t(von - zeileVon_);
        std::vector<std::vector<Variant>> zeilen;
        std::vector<uint64_t> kennungen;
        zeilen.reserve(folge.size());
        kennungen.reserve(folge.size());
        for (int i : folge) {
            zeilen.push_back(std::move(zeilen_[anfang + size_t(i)]));
            kennungen.push_back(kennungen_[anfang + size_t(i)]);
        }
        std::move(zeilen.begin(), zeilen.end(), zeilen_.begin() + std::ptrdiff_t(anfang));
        std::copy(kennungen.begin(), kennungen.end(), kennungen_.begin() + std::ptrdiff_t(anfang));
    }

    // Compares two cells under a column type: -1, 0 or 1. Values without a value come first;
    // texts compare without regard to letter case.
    static int Vergleichen(const Variant& a, const Variant& b, int16_t typ)
    {
        const bool la = a.isNullOrEmpty(), lb = b.isNullOrEmpty();
        if (la || lb)
            return la == lb ? 0 : (la ? -1 : 1);
        auto drei = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
        bool okA = true, okB = true;
        switch (typ) {
        case Arraytyp::Boolean:
            return drei(a.toBool(&okA) ? 1 : 0, b.toBool(&okB) ? 1 : 0);
        case Arraytyp::Currency: {
            const auto x = a.toCurrency(&okA), y = b.toCurrency(&okB);
            if (okA && okB)
                return drei(x, y);
            break;
        }
        case Arraytyp::Date: {
            const auto x = a.toDate(&okA), y = b.toDate(&okB);
            if (okA && okB)
                return drei(x, y);
            break;
        }
        case Arraytyp::Double:
        case Arraytyp::Single:
        case Arraytyp::Integer:
        case Arraytyp::Long: {
            const double x = a.toDouble(&okA), y = b.toDouble(&okB);
            if (okA && okB)
                return drei(x, y);
            break;
        }
        default:
            break;
        }
        const int c = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }

    // Expires when this object is destroyed, so that a grid bound to it writes nothing into an
    // array its window has already given up (a cell editor still open while the window goes).
    // It belongs to the object, not to its values: a copy or an assignment keeps its own.
    std::weak_ptr<const int> Lebenszeichen() const { return leben_.zeichen; }

private:
    struct Leben {
        std::shared_ptr<const int> zeichen = std::make_shared<const int>(0);
        Leben() = default;
        Leben(const Leben&) : Leben() {}
        Leben& operator=(const Leben&) { return *this; }
    };

    // The identities count on from a start of their own in each module that builds arrays (a
    // shared library keeps its own copy of this counter), so that rows made in two of them do not
    // share one.
    static uint64_t neueKennung()
    {
        static std::atomic<uint64_t> zähler{[] {
            uint64_t x = uint64_t(reinterpret_cast<uintptr_t>(&zähler)) ^ uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
            x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
            x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
            return x ^ (x >> 31);
        }()};
        uint64_t k = ++zähler;
        return k != 0 ? k : ++zähler;
    }

    int zeileVon_ = 0;
    int spalteVon_ = 0;
    int spalten_ = 0;
    std::vector<std::vector<Variant>> zeilen_;
    std::vector<uint64_t> kennungen_;   // the identity of each row
    std::vector<int16_t> typen_;
    Leben leben_;
};
