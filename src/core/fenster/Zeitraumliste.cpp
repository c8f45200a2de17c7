/*
 * Fills an initially empty combo box in list order, so that the engine's index serves as both row
 * and period code.
 */
#include "core/fenster/Zeitraumliste.h"

#include <QComboBox>

#include "core/Kalender.h"

void ZeitraumListeFuellen(int16_t& index, QComboBox* liste, bool mitJahr, bool mitVonBis, int16_t jahr)
{
    const QStringList einträge = ZeitraumListe(index, mitJahr, mitVonBis, jahr);
    if (!liste)
        return;
    for (int i = 0; i < einträge.size(); ++i)
        liste->addItem(einträge[i], i);
    liste->setCurrentIndex(index);
}
