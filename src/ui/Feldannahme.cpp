#include "ui/Feldannahme.h"

#include <QTabWidget>

#include "platform/controls/Eingabefelder.h"
#include "ui/Fensterhilfen.h"

namespace {

// The pages of tab widgets that hold the field are made current, so that the field can be seen.
void Vorholen(TDBFeld& feld)
{
    for (QWidget* w = feld.parentWidget(); w; w = w->parentWidget())
        if (auto* reiter = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < reiter->count(); ++i)
                if (reiter->widget(i) && reiter->widget(i)->isAncestorOf(&feld)) {
                    reiter->setCurrentIndex(i);
                    break;
                }
}

}  // namespace

bool FelderAnnehmbar(std::initializer_list<TDBFeld*> felder)
{
    for (TDBFeld* feld : felder) {
        if (!feld || !feld->isEnabled() || feld->TextAnnehmbar())
            continue;
        Vorholen(*feld);
        EingabeBereichMelden(*feld);
        feld->selectAll();
        return false;
    }
    return true;
}
