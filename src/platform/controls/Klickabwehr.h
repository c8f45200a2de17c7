#pragma once
// The click that took a refused cell goes no further: the message has told the user, and the
// control under the mouse (a list that would open, a button that would act, the tab of another
// page) is not pressed, however long the button is held and also when it is let go while the box
// is up.
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>

#include <utility>

namespace klickabwehr_detail {

class Filter : public QObject {
public:
    explicit Filter(QWidget* steuerelement) : steuerelement_(steuerelement) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const auto t = e->type();
        // The button let go (its release eaten with the rest of the click), or found up on a move
        // whose release went elsewhere: the held-back click has ended.
        if ((t == QEvent::MouseButtonRelease || t == QEvent::MouseMove) && static_cast<QMouseEvent*>(e)->buttons() == Qt::NoButton)
            Beenden();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick)
            return false;
        // The control of the refused cell (its grid with the editor) keeps its clicks.
        auto* w = qobject_cast<QWidget*>(o);
        return !(steuerelement_ && w && (w == steuerelement_ || steuerelement_->isAncestorOf(w)));
    }
    bool Endet() const { return endet_; }
    // Ends the filter once the event being delivered has gone its way.
    void Beenden()
    {
        if (std::exchange(endet_, true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                QCoreApplication::instance()->removeEventFilter(this);
                deleteLater();
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<QWidget> steuerelement_;
    bool endet_ = false;
};

}  // namespace klickabwehr_detail

// Taken before the message of a refused cell, answered after it: a click that met the refused cell
// (a mouse button down as the message began: the press that took the cell is being delivered) goes
// no further than the grid or table of the cell. The press, and the click's release and double
// click, reach no other control, until the button is let go; a button let go while the box was up
// ends it with the event being delivered.
class Klickabwehr {
public:
    explicit Klickabwehr(QWidget* steuerelement) : steuerelement_(steuerelement), tasten_(QGuiApplication::mouseButtons()) {}

    void Abwehren() const
    {
        // One filter holds the click back, also where a refusal is told twice over.
        static QPointer<klickabwehr_detail::Filter> aktiv;
        if (tasten_ == Qt::NoButton || !QCoreApplication::instance() || (aktiv && !aktiv->Endet()))
            return;
        auto* f = new klickabwehr_detail::Filter(steuerelement_);
        aktiv = f;
        QCoreApplication::instance()->installEventFilter(f);
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            f->Beenden();
    }

private:
    QPointer<QWidget> steuerelement_;
    Qt::MouseButtons tasten_;
};
