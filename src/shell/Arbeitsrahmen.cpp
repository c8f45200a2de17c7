#include "shell/Arbeitsrahmen.h"

#include <optional>
#include <utility>

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/ui/fenster/Bilder.h"
#include "ui/Rollbereich.h"

namespace {

const char* const geschlossen = "RahmenGeschlossen";

// Binds a frame to its window. The frame's own close reaches the window first (the frame asks it);
// a window that closes itself is seen by its close followed by its hide, and then takes its frame
// along. A close the window refuses hides nothing, and the marks are cleared once the event loop
// turns, so that a later minimise (which hides the window too) never counts as a close.
class Rahmenbindung : public QObject {
public:
    Rahmenbindung(QMdiSubWindow* rahmen, QWidget* fenster) : QObject(rahmen), rahmenObjekt_(rahmen), fenster_(fenster)
    {
        rahmen->installEventFilter(this);
        fenster->installEventFilter(this);
        // The control of the window that had the focus last. The area changes the frame's state
        // (a maximised frame shown normal when another one takes over) by hiding and showing it,
        // which makes the window forget its focused control; so the frame keeps it itself.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* jetzt) {
            if (!zustandswechsel_ && jetzt && fenster_ && fenster_->isAncestorOf(jetzt))
                fokus_ = jetzt;
        });
        if (QMdiArea* bereich = rahmen->mdiArea())
            connect(bereich, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* aktiv) {
                if (aktiv && aktiv == rahmenObjekt_ && !RahmenGeschlossen(ganzerRahmen()))
                    FokusZurückgeben();
            });
    }

    // Gives the focus back to the control that had it last, unless a control of the window has it
    // (or, `immer`, also then).
    void FokusZurückgeben(bool immer = false)
    {
        QWidget* jetzt = QApplication::focusWidget();
        if (!immer && fenster_ && jetzt && fenster_->isAncestorOf(jetzt))
            return;
        if (fokus_ && fokus_->isVisible() && fokus_->isEnabled() && fenster_ && fenster_->isAncestorOf(fokus_))
            fokus_->setFocus(Qt::ActiveWindowFocusReason);
    }

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        const QEvent::Type art = ereignis->type();
        if (objekt == rahmenObjekt_) {
            // A frame being destroyed still sends events (its hide, the focus leaving it) but is no
            // longer a frame: nothing is left to do for it then.
            if (QMdiSubWindow* rahmen = ganzerRahmen())
                rahmenEreignis(rahmen, art, ereignis);
        } else if (objekt == fenster_) {
            if (art == QEvent::Close && !rahmenSchließt_)
                merken(fensterSchließt_);
            else if (art == QEvent::Hide && fensterSchließt_ && !rahmenSchließt_)
                abbauen();
        }
        return false;
    }

private:
    // The frame while it is whole; null once it is gone or while it is being destroyed.
    QMdiSubWindow* ganzerRahmen() const { return qobject_cast<QMdiSubWindow*>(rahmenObjekt_); }

    void rahmenEreignis(QMdiSubWindow* rahmen, QEvent::Type art, QEvent* ereignis)
    {
        // While the frame changes its state it hides and shows itself, and the focus moves on to
        // the next control: the control that had it gets it back once the change is done.
        // The place a frame shown in normal state had when it was maximised: the one it comes
        // back to, which it keeps when it closes maximised. (The filter sees the change before
        // the frame moves.) A frame maximised before it was ever shown keeps the stored place.
        if (art == QEvent::WindowStateChange && rahmen->isVisible()) {
            const Qt::WindowStates vorher = static_cast<QWindowStateChangeEvent*>(ereignis)->oldState();
            const Qt::WindowStates besonders = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
            if (!(vorher & besonders) && (rahmen->windowState() & Qt::WindowMaximized))
                normalplatz_ = rahmen->geometry();
        }
        if (art == QEvent::WindowStateChange && !zustandswechsel_) {
            zustandswechsel_ = true;
            QTimer::singleShot(0, this, [this] {
                zustandswechsel_ = false;
                QWidget* jetzt = QApplication::focusWidget();
                if (!RahmenGeschlossen(ganzerRahmen()) && fenster_ && jetzt && jetzt != fokus_ && fenster_->isAncestorOf(jetzt))
                    FokusZurückgeben(true);
            });
        }
        if (art == QEvent::Close)
            merken(rahmenSchließt_);
        else if (art == QEvent::Hide && rahmenSchließt_ && !rahmen->property(geschlossen).toBool()) {
            platzSpeichern(rahmen);
            rahmen->setProperty(geschlossen, true);
        }
        // A window deleted by its owner takes the frame along as well (a frame that is deleted
        // itself removes its children without this event).
        else if (art == QEvent::ChildRemoved && static_cast<QChildEvent*>(ereignis)->child() == fensterRoh_)
            QTimer::singleShot(0, this, [this] { abbauen(); });
    }

    void merken(bool& marke)
    {
        marke = true;
        QTimer::singleShot(0, this, [&marke] { marke = false; });
    }

    void abbauen()
    {
        QMdiSubWindow* rahmen = ganzerRahmen();
        if (RahmenGeschlossen(rahmen))
            return;
        platzSpeichern(rahmen);
        rahmen->setProperty(geschlossen, true);
        const bool maximiert = rahmen->isMaximized();
        rahmen->hide();
        if (maximiert)
            MaximiertÜbergeben(rahmen->mdiArea());
        rahmen->deleteLater();
    }

    // The place of a window that goes with its frame, kept for its next opening.
    void platzSpeichern(QMdiSubWindow* rahmen)
    {
        if (fenster_ && fenster_->parentWidget() == rahmen)
            ArbeitsfensterPlatzSpeichern(fenster_, normalplatz_);
    }

    // The frame shown next takes over the maximised state of a frame that went, as it does when
    // a frame closes by itself. The connection serves one activation and goes with the area.
    static void MaximiertÜbergeben(QMdiArea* bereich)
    {
        if (!bereich)
            return;
        connect(bereich, &QMdiArea::subWindowActivated, bereich, [](QMdiSubWindow* neu) {
            if (!neu || RahmenGeschlossen(neu) || neu->isMaximized())
                return;
            QMetaObject::invokeMethod(neu, [neu] {
                if (RahmenGeschlossen(neu) || neu->isMaximized())
                    return;
                neu->showMaximized();
            }, Qt::QueuedConnection);
        }, Qt::SingleShotConnection);
    }

    // The frame is kept as a plain object: its filter and the area's signals meet it while it is
    // being destroyed as well, when it is no longer a QMdiSubWindow (a QPointer to one would cast
    // it as one). This binding is the frame's child and goes before the frame's object does.
    QObject* const rahmenObjekt_;
    QPointer<QWidget> fenster_;
    QPointer<QWidget> fokus_;
    std::optional<QRect> normalplatz_;
    bool zustandswechsel_ = false;
    const QObject* fensterRoh_ = fenster_.data();
    bool rahmenSchließt_ = false;
    bool fensterSchließt_ = false;
};

// Keeps a frame inside its MDI area. A window whose controls need more room than the area offers
// scrolls them inside its frame (at once, or when it builds its controls later), instead of
// reaching beyond the area or being squeezed; a frame that was placed or restored partly beyond
// the area, or smaller than its window needs, comes back inside at that size when it is shown,
// and once more when its window starts to scroll.
class Platzwache : public QObject {
public:
    Platzwache(QMdiArea* bereich, QMdiSubWindow* rahmen, QWidget* fenster)
        : QObject(rahmen), bereich_(bereich), rahmenObjekt_(rahmen), fenster_(fenster)
    {
        rahmen->installEventFilter(this);
        fenster->installEventFilter(this);
        rollenWennNötig();
    }

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        if (objekt == fenster_ && ereignis->type() == QEvent::LayoutRequest && !InhaltRollt(fenster_))
            planen(false);
        else if (objekt == rahmenObjekt_ && ereignis->type() == QEvent::Show)
            planen(true);
        return false;
    }

private:
    // Whether the window's content was made to scroll now.
    bool rollenWennNötig()
    {
        QMdiSubWindow* rahmen = ganzerRahmen();
        if (!fenster_ || !rahmen || !bereich_ || InhaltRollt(fenster_))
            return false;
        const QMargins m = rahmen->contentsMargins();
        const QSize platz = bereich_->viewport()->size() - QSize(m.left() + m.right(), m.top() + m.bottom());
        const QSize mindest = fenster_->minimumSizeHint();
        if (mindest.width() <= platz.width() && mindest.height() <= platz.height())
            return false;
        return InhaltRollbar(fenster_) != nullptr;
    }

    void planen(bool lage)
    {
        lage_ = lage_ || lage;
        if (geplant_)
            return;
        geplant_ = true;
        QTimer::singleShot(0, this, [this] {
            geplant_ = false;
            // The frame's own minimum follows what its window needs now: a window that arranges
            // its controls anew (as it fills them when it is shown) may need less or more than
            // before, and the frame would otherwise hold on to the old need, keeping a frame
            // larger when it comes back from the maximised state than the user left it.
            if (fenster_)
                fenster_->updateGeometry();
            const bool gerollt = rollenWennNötig();
            if (gerollt || std::exchange(lage_, false))
                einpassen();
        });
    }

    // A frame in normal state no smaller than its window needs (where the area has room for
    // that), as a place restored from the settings file may be, and inside the area.
    void einpassen()
    {
        QMdiSubWindow* rahmen = ganzerRahmen();
        if (!rahmen || !bereich_ || !rahmen->isVisible() || rahmen->isMinimized() || RahmenGeschlossen(rahmen))
            return;
        const QRect fläche(QPoint(0, 0), bereich_->viewport()->size());
        const QRect platz(rahmen->pos(), rahmen->size().expandedTo(rahmen->minimumSizeHint()));
        const QRect ziel = rahmen->isMaximized() ? fläche : FensterplatzBerechnen(platz, QMargins(), {fläche}).Außen;
        if (ziel != rahmen->geometry())
            rahmen->setGeometry(ziel);
    }

    // The frame while it is whole; null while it is being destroyed (see Rahmenbindung).
    QMdiSubWindow* ganzerRahmen() const { return qobject_cast<QMdiSubWindow*>(rahmenObjekt_); }

    QPointer<QMdiArea> bereich_;
    QObject* const rahmenObjekt_;
    QPointer<QWidget> fenster_;
    bool geplant_ = false;
    bool lage_ = false;
};

} // namespace

QMdiSubWindow* ArbeitsrahmenAnlegen(QMdiArea* bereich, QWidget* fenster, const QIcon& bild)
{
    QMdiSubWindow* s = bereich->addSubWindow(fenster);
    s->setAttribute(Qt::WA_DeleteOnClose);
    new Platzwache(bereich, s, fenster);
    s->setWindowIcon(fenster->testAttribute(Qt::WA_SetWindowIcon) ? fenster->windowIcon() : bild);
    new Rahmenbindung(s, fenster);
    return s;
}

bool RahmenGeschlossen(const QMdiSubWindow* rahmen) { return !rahmen || rahmen->property(geschlossen).toBool(); }

QIcon Programmbild() { return Bild(Programm().Grafikverzeichnis, QStringLiteral("QZBuch")); }
