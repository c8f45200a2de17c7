#include "ui/Eingabeabschluss.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QSignalBlocker>

#include "base/Date.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "ui/Fensterhilfen.h"

namespace {

TDBGrid* GridVon(QWidget* w, QWidget* fenster)
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* g = qobject_cast<TDBGrid*>(p))
            return g;
        if (p == fenster)
            break;
    }
    return nullptr;
}

// A field whose text would be refused is reported once, and keeps the focus and what was typed.
bool FeldAbgelehnt(TDBFeld& feld)
{
    if (feld.TextAnnehmbar())
        return false;
    const QString getippt = feld.text();
    {
        // The box takes the focus from the field, whose own check of leaving would report again.
        const QSignalBlocker stumm(&feld);
        EingabeBereichMelden(feld);
    }
    // Entering it again showed the value it had: the typed text comes back for the correction.
    feld.setText(getippt);
    feld.setModified(true);
    feld.AblehnungGemeldet();
    feld.selectAll();
    return true;
}

// A field's text that is a number or date at all (a text that is none is the cell's to refuse).
bool Lesbar(const TDBFeld& feld)
{
    const QString t = feld.text().trimmed();
    if (const auto* n = qobject_cast<const TDBNumber*>(&feld))
        return t.isEmpty() || TDBNumber::TextLesen(t, n->DecimalPoint, n->Separator).has_value();
    if (qobject_cast<const TDBDate*>(&feld))
        return t.isEmpty() || Date::parseGerman(t).has_value();
    return true;
}

}  // namespace

bool EingabeAbschließen(QWidget* fenster)
{
    QWidget* w = QApplication::focusWidget();
    if (!fenster || !w || (w != fenster && !fenster->isAncestorOf(w)))
        return true;
    if (TDBGrid* g = GridVon(w, fenster)) {
        // An external field of a grid column is checked as a field before its cell is taken (a
        // value outside its range); a text that is no number or date at all is refused by the
        // cell with its own message, the only one.
        if (auto* f = qobject_cast<TDBFeld*>(w); f && g->EditActive() && Lesbar(*f) && FeldAbgelehnt(*f))
            return false;
        return g->EingabeAbschließen();
    }
    auto* feld = qobject_cast<TDBFeld*>(w);
    if (feld && FeldAbgelehnt(*feld))
        return false;
    // A lookup typed into has the focus itself (its text box hands the focus on to it).
    auto* liste = qobject_cast<QComboBox*>(w);
    QWidget* zeile = qobject_cast<QLineEdit*>(w) ? w : liste && liste->isEditable() ? w : nullptr;
    if (!zeile)
        return true;
    // Left and entered again: the handlers that take the value when the field is left run now.
    QPointer<QWidget> z(zeile);
    zeile->clearFocus();
    if (z && z->isVisible() && z->isEnabled() && !QApplication::focusWidget())
        z->setFocus(Qt::OtherFocusReason);
    return true;
}

bool OffeneZeileVorDemSchließen(TDBGrid& grid, const QString& titel)
{
    if (!grid.EingabeOffen())
        return true;
    // A row buffer holds the typed cell until the answer: a cell the grid cannot read is refused
    // now, with its one message, and nothing is asked.
    if (grid.Zeilenpuffer && !grid.ZelleNehmen())
        return false;
    const int antwort = MsgBox(QStringLiteral("Die Eingabe in der Tabelle ist noch nicht gespeichert.\r\r"
                                              "Soll sie jetzt gespeichert werden?"),
                               vbYesNoCancel | vbQuestion, titel);
    if (antwort == vbCancel)
        return false;
    if (antwort == vbYes)
        return grid.EingabeAbschließen();
    if (grid.EditActive())
        grid.SetEditActive(false);
    grid.CancelUpdate();
    return true;
}
