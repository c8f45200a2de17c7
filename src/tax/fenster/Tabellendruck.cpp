/*
 * Prints a plain QTableWidget by copying its shown texts into a value array and handing them to
 * the data grids' print through a temporary TDBGrid.
 */
#include "tax/fenster/Tabellendruck.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>

#include "base/ArrayObjekt.h"
#include "platform/controls/TDBGrid.h"
#include "ui/GridAllgemein.h"

void TabelleDrucken(QTableWidget& tabelle, const QString& titel)
{
    const int spalten = tabelle.columnCount();
    if (spalten == 0)
        return;
    // Array rows count from 1 and columns from 0, so table cell (0, 2) lands at (1, 2); a cell
    // with neither item nor drop-down becomes empty text.
    ArrayObjekt zellen(1, tabelle.rowCount(), 0, spalten - 1);
    for (int r = 0; r < tabelle.rowCount(); ++r)
        for (int c = 0; c < spalten; ++c) {
            QString text;
            if (const QTableWidgetItem* it = tabelle.item(r, c))
                text = it->text();
            else if (const auto* auswahl = qobject_cast<const QComboBox*>(tabelle.cellWidget(r, c)))
                text = auswahl->currentText();
            zellen.SetValue(r + 1, c, Variant(text));
        }
    // A grid of its own, never shown: the print reads columns and widths from it.
    TDBGrid gitter(tabelle.window());
    gitter.hide();
    for (int c = 0; c < spalten; ++c) {
        const QTableWidgetItem* kopf = tabelle.horizontalHeaderItem(c);
        // Widths in twips, 15 to the pixel.
        const int i = gitter.AddColumn(QString(), kopf ? kopf->text() : QString(), double(tabelle.columnWidth(c)) * 15.0);
        gitter.Columns(i).Visible = !tabelle.isColumnHidden(c);
    }
    // The grid gets only the array's address; zellen is declared before gitter and so outlives it.
    gitter.ArraySetzen(&zellen);
    gitter.SpaltenAnwenden();
    TabelleDrucken(gitter, titel);
}
