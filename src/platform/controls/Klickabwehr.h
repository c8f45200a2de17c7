#pragma once
// The click that took a refused cell goes no further: the message has told the user, and the
// control under the mouse (a list that would open, a button that would act) is not pressed.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

namespace klickabwehr_detail {

class Filter : public QObject {
public:
    explicit Filter(QWidget* steuerelement) : steuerelement_(steuerelement) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const auto t = e->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick)
            return false;
        // The control of the refused cell (its grid with the editor) keeps its clicks.
        auto* w = qobject_cast<QWidget*>(o);
        return !(steuerelement_ && w && (w == steuerelement_ || steuerelement_->isAncestorOf(w)));
    }

private:
    QPointer<QWidget> steuerelement_;
};

}  // namespace klickabwehr_detail

// Called after the message of a cell refused while a mouse button is down: the press (and its
// release) being delivered now reach no control but the grid or table of the cell. Ends with the
// current event.
inline void KlickAbwehren(QWidget* steuerelement)
{
    if (QGuiApplication::mouseButtons() == Qt::NoButton || !QCoreApplication::instance())
        return;
    auto* f = new klickabwehr_detail::Filter(steuerelement);
    QCoreApplication::instance()->installEventFilter(f);
    QMetaObject::invokeMethod(
        f,
        [f] {
            QCoreApplication::instance()->removeEventFilter(f);
            f->deleteLater();
        },
        Qt::QueuedConnection);
}
