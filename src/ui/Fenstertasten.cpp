/*
 * Answers F1 and Esc on behalf of a window's key handler and reports whether the key was used up.
 */
#include "ui/Fenstertasten.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include "core/Programmstatus.h"
#include "platform/ui/fenster/Hilfe.h"

bool HilfeOderAbbruchTaste(QKeyEvent* e, int hilfeKontext, QAbstractButton* abbrechen)
{
    if (e->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, hilfeKontext);
        e->accept();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        // Without a button the key still counts as answered.
        if (abbrechen)
            abbrechen->click();
        return true;
    }
    return false;
}
