#include "shell/Arbeitsrahmen.h"

#include <QChildEvent>
#include <QEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include "core/Programmstatus.h"
#include "platform/ui/fenster/Bilder.h"

namespace {

const char* const geschlossen = "RahmenGeschlossen";

// Binds a frame to its window. The frame's own close reaches the window first (the frame asks it);
// a window that closes itself is seen by its close followed by its hide, and then takes its frame
// along. A close the window refuses hides nothing, and the marks are cleared once the event loop
// turns, so that a later minimise (which hides the window too) never counts as a close.
class Rahmenbindung : public QObject {
public:
    Rahmenbindung(QMdiSubWindow* rahmen, QWidget* fenster) : QObject(rahmen), rahmen_(rahmen), fenster_(fenster)
    {
        rahmen->installEventFilter(this);
        fenster->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        const QEvent::Type art = ereignis->type();
        if (objekt == rahmen_) {
            if (art == QEvent::Close)
                merken(rahmenSchließt_);
            else if (art == QEvent::Hide && rahmenSchließt_)
                rahmen_->setProperty(geschlossen, true);
            // A window deleted by its owner takes the frame along as well (a frame that is
            // deleted itself removes its children without this event).
            else if (art == QEvent::ChildRemoved && static_cast<QChildEvent*>(ereignis)->child() == fensterRoh_)
                QTimer::singleShot(0, this, [this] { abbauen(); });
        } else if (objekt == fenster_) {
            if (art == QEvent::Close && !rahmenSchließt_)
                merken(fensterSchließt_);
            else if (art == QEvent::Hide && fensterSchließt_ && !rahmenSchließt_)
                abbauen();
        }
        return false;
    }

private:
    void merken(bool& marke)
    {
        marke = true;
        QTimer::singleShot(0, this, [&marke] { marke = false; });
    }

    void abbauen()
    {
        if (!rahmen_ || rahmen_->property(geschlossen).toBool())
            return;
        rahmen_->setProperty(geschlossen, true);
        rahmen_->hide();
        rahmen_->deleteLater();
    }

    QPointer<QMdiSubWindow> rahmen_;
    QPointer<QWidget> fenster_;
    const QObject* fensterRoh_ = fenster_.data();
    bool rahmenSchließt_ = false;
    bool fensterSchließt_ = false;
};

} // namespace

QMdiSubWindow* ArbeitsrahmenAnlegen(QMdiArea* bereich, QWidget* fenster, const QIcon& bild)
{
    QMdiSubWindow* s = bereich->addSubWindow(fenster);
    s->setAttribute(Qt::WA_DeleteOnClose);
    s->setWindowIcon(fenster->testAttribute(Qt::WA_SetWindowIcon) ? fenster->windowIcon() : bild);
    new Rahmenbindung(s, fenster);
    return s;
}

bool RahmenGeschlossen(const QMdiSubWindow* rahmen) { return !rahmen || rahmen->property(geschlossen).toBool(); }

QIcon Programmbild() { return Bild(Programm().Grafikverzeichnis, QStringLiteral("QZBuch")); }
