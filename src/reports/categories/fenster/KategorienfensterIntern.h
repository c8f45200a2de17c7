#pragma once
// What the three category windows share: grid set-up and fonts.
#include <vector>

#include <QFont>
#include <QWidget>

#include "base/ArrayObjekt.h"
#include "platform/controls/TDBGrid.h"
#include "reports/categories/Kategorien.h"

namespace kategorienfenster {

// Every control of the window gets the caller's font (an empty font leaves the program's).
inline void SchriftSetzen(QWidget* fenster, const QFont& schrift)
{
    if (schrift == QFont())
        return;
    fenster->setFont(schrift);
    for (QWidget* w : fenster->findChildren<QWidget*>())
        w->setFont(schrift);
}

// A read-only list grid: whole rows marked, alternating colours unless the option says no.
void ListengitterEinrichten(TDBGrid* grid, const QString& caption);

// The accounts of a list (account number and name) into an array of `spalten` columns, rows from 0.
void KontenInArray(const std::vector<Kategoriekonto>& konten, ArrayObjekt& array, int spalten);

} // namespace kategorienfenster
