#pragma once
// Sorting an ArrayObjekt by several columns at once: one stable sort under a compound key, the
// first key deciding, each further key only between rows equal under the keys before it.
#include <cstdint>
#include <numeric>
#include <vector>

#include "base/ArrayObjekt.h"

// One key: the column, its order (ArrayAufsteigend, ArrayAbsteigend) and its comparison type
// (Arraytyp); a type of 0 takes the column's own type.
struct Sortierschlüssel {
    int Spalte = 0;
    int16_t Ordnung = ArrayAufsteigend;
    int16_t Typ = 0;
};

// Sorts rows von … bis (clamped to the array) by the keys; rows equal under all keys keep their
// order. Keys naming a column outside the array are left out. Empty and Null values come first in
// ascending order, as in ArrayObjekt::QuickSort.
inline void ArraySortieren(ArrayObjekt& a, int von, int bis, const std::vector<Sortierschlüssel>& schlüssel)
{
    von = std::max(von, a.LowerBound(1));
    bis = std::min(bis, a.UpperBound(1));
    std::vector<Sortierschlüssel> gültig;
    for (Sortierschlüssel k : schlüssel)
        if (k.Spalte >= a.LowerBound(2) && k.Spalte <= a.UpperBound(2)) {
            if (k.Typ == 0)
                k.Typ = a.DefaultColumnType(k.Spalte);
            gültig.push_back(k);
        }
    if (bis <= von || gültig.empty())
        return;
    const int n = bis - von + 1;
    // The keys of every row are read once; the sort moves row numbers only.
    std::vector<std::vector<Variant>> werte(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        werte[size_t(i)].reserve(gültig.size());
        for (const Sortierschlüssel& k : gültig)
            werte[size_t(i)].push_back(a.Value(von + i, k.Spalte));
    }
    std::vector<int> folge(static_cast<size_t>(n));
    std::iota(folge.begin(), folge.end(), 0);
    std::stable_sort(folge.begin(), folge.end(), [&](int x, int y) {
        for (size_t k = 0; k < gültig.size(); ++k) {
            const int c = ArrayObjekt::Vergleichen(werte[size_t(x)][k], werte[size_t(y)][k], gültig[k].Typ);
            if (c != 0)
                return gültig[k].Ordnung == ArrayAbsteigend ? c > 0 : c < 0;
        }
        return false;
    });
    bool unverändert = true;
    for (int i = 0; i < n && unverändert; ++i)
        unverändert = folge[size_t(i)] == i;
    if (unverändert)
        return;
    // The rows in their new order, each with its identity.
    a.ZeilenOrdnen(von, folge);
}
