#include "ui/Feldannahme.h"

#include <QSignalBlocker>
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

// Whether the field holds what it shows. A field being typed in is asked about its text; a field
// that was left shows its value in the display format ("45 Tage"), unless it refused the text
// typed into it, which it still shows.
bool Annehmbar(TDBFeld& feld)
{
    if (feld.TextAnnehmbar())
        return true;
    if (feld.hasFocus())
        return false;
    const QString gezeigt = feld.text();
    const QSignalBlocker stumm(&feld);
    if (auto* zahl = qobject_cast<TDBNumber*>(&feld))
        zahl->Anzeigen();
    else if (auto* datum = qobject_cast<TDBDate*>(&feld))
        datum->Anzeigen();
    else
        return true;
    const bool wert = feld.text() == gezeigt;
    feld.setText(gezeigt);
    return wert;
}

}  // namespace

bool FelderAnnehmbar(std::initializer_list<TDBFeld*> felder)
{
    for (TDBFeld* feld : felder) {
        if (!feld || !feld->isEnabled() || Annehmbar(*feld))
            continue;
        Vorholen(*feld);
        const QString getippt = feld->text();
        {
            // The box takes the focus from the field, whose own check of leaving would report again.
            const QSignalBlocker stumm(feld);
            EingabeBereichMelden(*feld);
        }
        // Entered again the field shows the value it kept: the typed text comes back for the correction.
        feld->setText(getippt);
        feld->setModified(true);
        feld->AblehnungGemeldet();
        feld->selectAll();
        return false;
    }
    return true;
}
