#include "platform/ui/fenster/Aktivierung.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

namespace {

bool IstModal(const QWidget* w)
{
    return w->isWindow() && w->isModal() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip;
}

// A window that can take the activation: shown and not minimized.
bool Aktivierbar(const QWidget* w)
{
    return w && w->isVisible() && !w->isMinimized();
}

// A control of the window that can take the focus back.
bool Fokussierbar(const QWidget* w, const QWidget* fenster)
{
    return w && w->window() == fenster && w->isVisible() && w->isEnabled();
}

class Aktivierungsrückgabe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type art = e->type();
        if ((art == QEvent::Show || art == QEvent::Hide) && !e->spontaneous() && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (IstModal(w)) {
                if (art == QEvent::Show)
                    Gezeigt(w);
                else
                    Verborgen(w);
            }
        }
        return false;
    }

private:
    // A window a modal window was opened from, with its focused control then.
    struct Öffner {
        QPointer<QWidget> Fenster;
        QPointer<QWidget> Fokus;
    };

    struct Eintrag {
        QPointer<QWidget> Modal;   // the modal window
        // The window it was opened from first, then the one that window was opened from, and so
        // on: when the nearest is gone or hidden, the activation goes to the next one still shown.
        std::vector<Öffner> Kette;
    };

    const Eintrag* EintragVon(const QWidget* w) const
    {
        for (auto it = offen_.rbegin(); it != offen_.rend(); ++it)
            if (it->Modal == w)
                return &*it;
        return nullptr;
    }

    // The modal window still open last, other than `ausser`.
    QWidget* OffenesModal(const QWidget* ausser) const
    {
        for (auto it = offen_.rbegin(); it != offen_.rend(); ++it)
            if (it->Modal != ausser && Aktivierbar(it->Modal))
                return it->Modal;
        return nullptr;
    }

    // The main window: the program's window that is left when every other one has gone.
    static QWidget* Hauptfenster()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow*>(w) && Aktivierbar(w))
                return w;
        return nullptr;
    }

    void Gezeigt(QWidget* w)
    {
        std::erase_if(offen_, [](const Eintrag& e) { return !e.Modal; });
        if (EintragVon(w))
            return;
        // The window it was opened from: the active one. While a window just closed has not yet
        // been replaced by the one it gave the activation back to, that one counts.
        QWidget* fenster = QApplication::activeWindow();
        if (fenster == w || !Aktivierbar(fenster))
            fenster = nullptr;
        if (!fenster && zuletzt_ != w && Aktivierbar(zuletzt_))
            fenster = zuletzt_;
        if (!fenster)
            fenster = OffenesModal(w);
        if (!fenster && w->parentWidget() && Aktivierbar(w->parentWidget()->window()))
            fenster = w->parentWidget()->window();
        if (!fenster)
            return;
        Eintrag e{w, {{fenster, fenster->focusWidget()}}};
        if (const Eintrag* darunter = EintragVon(fenster))
            e.Kette.insert(e.Kette.end(), darunter->Kette.begin(), darunter->Kette.end());
        offen_.push_back(std::move(e));
    }

    void Verborgen(QWidget* w)
    {
        const auto it = std::find_if(offen_.rbegin(), offen_.rend(), [w](const Eintrag& e) { return e.Modal == w; });
        if (it == offen_.rend())
            return;
        const Eintrag eintrag = *it;
        offen_.erase(std::next(it).base());

        // The nearest window of the chain that is still shown.
        const Öffner* öffner = nullptr;
        for (const Öffner& ö : eintrag.Kette)
            if (Aktivierbar(ö.Fenster)) {
                öffner = &ö;
                break;
            }
        QWidget* ziel = öffner ? öffner->Fenster.data() : nullptr;
        // A modal window still open blocks the others: it takes the activation.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != w && modal != ziel && Aktivierbar(modal))
            ziel = modal;
        if (!ziel)
            ziel = OffenesModal(w);
        if (!ziel && w->parentWidget() && Aktivierbar(w->parentWidget()->window()))
            ziel = w->parentWidget()->window();
        if (!ziel)
            ziel = Hauptfenster();
        if (!ziel)
            return;
        // The control that has the focus in the window keeps it (the window may have moved it on
        // while the modal window was open); else the one that had it before gets it back.
        QWidget* fokus = ziel->focusWidget();
        if (!Fokussierbar(fokus, ziel))
            fokus = öffner && ziel == öffner->Fenster && Fokussierbar(öffner->Fokus, ziel) ? öffner->Fokus.data() : nullptr;
        if (fokus && QApplication::focusWidget() != fokus)
            fokus->setFocus(Qt::ActiveWindowFocusReason);
        if (QApplication::activeWindow() != ziel)
            ziel->activateWindow();
        zuletzt_ = ziel;
    }

    std::vector<Eintrag> offen_;
    QPointer<QWidget> zuletzt_;   // the window last given the activation back
};

} // namespace

void AktivierungsrückgabeInstallieren()
{
    static QPointer<Aktivierungsrückgabe> filter;
    if (filter || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    filter = new Aktivierungsrückgabe(qApp);
    qApp->installEventFilter(filter);
}
