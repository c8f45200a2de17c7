/*
 * Gives a window its F1 help and passes the text for the focused control to Statustext through an
 * event filter that belongs to the window.
 */
#include "reports/fenster/Fensterhilfe.h"

#include <QEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include "core/Programmstatus.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"

namespace {

class Statusfilter : public QObject {
public:
    Statusfilter(QWidget* fenster, std::map<QWidget*, QString> texte) : QObject(fenster), texte_(std::move(texte)) {}

    // Clears the text only on the Hide of the window itself, its parent, not of a single control.
    // False lets the event go on to its receiver.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) {
            auto* w = static_cast<QWidget*>(o);
            const auto it = texte_.find(w);
            QString text = it != texte_.end() ? it->second : w->toolTip();
            Statustext(text.replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed());
        } else if (e->type() == QEvent::Hide && o == parent()) {
            Statustext(QString());
        }
        return false;
    }

private:
    std::map<QWidget*, QString> texte_;
};

}  // namespace

void HilfetasteEinrichten(QWidget* fenster, int kontext)
{
    fenster->setProperty("HelpContextID", kontext);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), fenster);
    f1->setContext(Qt::WindowShortcut);
    // Property and help file are read at the key press, so a context changed later takes effect.
    QObject::connect(f1, &QShortcut::activated, fenster,
                     [fenster] { HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, fenster->property("HelpContextID").toInt()); });
}

void StatustexteEinrichten(QWidget* fenster, const std::map<QWidget*, QString>& texte)
{
    auto* filter = new Statusfilter(fenster, texte);
    fenster->installEventFilter(filter);
    // Only children that exist now are found, so call this after the controls are built.
    for (QWidget* w : fenster->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QStringLiteral("qt_")) && (w->focusPolicy() != Qt::NoFocus || texte.count(w)))
            w->installEventFilter(filter);
}
