#include "core/fenster/Fensterposition.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include "base/Variant.h"
#include "core/Einstellungsdatei.h"

namespace {

const QString App = QStringLiteral("QZ-Buch für Windows");

// The arguments of a window's own restoring call, kept on the window for its frame.
const char* const eigeneRegel = "FensterpositionRegel";

int32_t inTwips(int pixel) { return int32_t(std::lround(pixel * TwipsProPixel())); }
int inPixel(int32_t twips) { return int(std::lround(twips / TwipsProPixel())); }

Fenstergeometrie twipsVon(const QRect& r) { return {inTwips(r.x()), inTwips(r.y()), inTwips(r.width()), inTwips(r.height())}; }

int16_t zustandVon(const QWidget* w)
{
    if (w->windowState() & Qt::WindowMinimized)
        return 1;
    if (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return 2;
    return 0;
}

// The first main window of the application other than `außer`.
QWidget* erstesHauptfenster(const QWidget* außer)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != außer && qobject_cast<QMainWindow*>(w))
            return w;
    return nullptr;
}

// The frame the window manager has put around a shown top-level window (none known: empty).
QMargins rahmenVon(const QWidget* w)
{
    const QRect außen = w->frameGeometry(), innen = w->geometry();
    return {innen.left() - außen.left(), innen.top() - außen.top(), außen.right() - innen.right(), außen.bottom() - innen.bottom()};
}

// The least size a window needs: what its layout asks for, and never below a minimum set on it.
QSize mindestgröße(const QWidget* w)
{
    const QSize hinweis = w->minimumSizeHint();
    return (hinweis.isValid() ? hinweis.expandedTo(w->minimumSize()) : w->minimumSize()).expandedTo(QSize(1, 1));
}

// A stored rectangle as a place a window can take. A side shorter than the least a window can have,
// `mindest`, is no size the user left the window at (a damaged entry of no size or a negative one):
// that side takes the window's own size `eigen`, the one it has when nothing is stored, and never
// less than `mindest`. The position stays.
QRect nutzbarerPlatz(const QRect& r, const QSize& mindest, const QSize& eigen)
{
    const QSize ersatz = eigen.expandedTo(mindest);
    return QRect(r.topLeft(), QSize(r.width() < mindest.width() ? ersatz.width() : r.width(),
                                    r.height() < mindest.height() ? ersatz.height() : r.height()));
}

QList<QRect> verfügbareBildschirme()
{
    QList<QRect> l;
    for (const QScreen* s : QGuiApplication::screens())
        l << s->availableGeometry();
    return l;
}

// Waits for the window manager's frame of a window whose outer rectangle was set before it was
// shown, and then takes the frame off the inner size once. Gives up a few seconds after the
// window was shown (a window without a frame needs nothing).
class Rahmenabgleich : public QObject {
public:
    Rahmenabgleich(QWidget* fenster, const QRect& außen) : QObject(fenster), fenster_(fenster), außen_(außen)
    {
        fenster->installEventFilter(this);
        if (fenster->isVisible())
            fristSetzen();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != fenster_)
            return false;
        if (e->type() == QEvent::Show)
            fristSetzen();
        if (e->type() == QEvent::Show || e->type() == QEvent::Move || e->type() == QEvent::Resize) {
            const QMargins r = rahmenVon(fenster_);
            if (!r.isNull() && !(fenster_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
                fenster_->removeEventFilter(this);
                const Fensterplatz p = FensterplatzBerechnen(außen_, r, verfügbareBildschirme());
                fenster_->resize(p.Innengröße);
                deleteLater();
            }
        }
        return false;
    }

private:
    void fristSetzen()
    {
        if (frist_)
            return;
        frist_ = true;
        QTimer::singleShot(5000, this, [this] { deleteLater(); });
    }

    QWidget* fenster_;
    QRect außen_;
    bool frist_ = false;
};

} // namespace

Fensterplatz FensterplatzBerechnen(const QRect& außen, const QMargins& rahmen, const QList<QRect>& bildschirme)
{
    Fensterplatz p;
    QRect r = außen.normalized();
    if (!bildschirme.isEmpty()) {
        // The screen the rectangle overlaps most; none: the first.
        QRect schirm = bildschirme.first();
        qint64 meiste = 0;
        for (const QRect& b : bildschirme) {
            const QRect schnitt = b.intersected(r);
            const qint64 fläche = schnitt.isEmpty() ? 0 : qint64(schnitt.width()) * schnitt.height();
            if (fläche > meiste) {
                meiste = fläche;
                schirm = b;
            }
        }
        r.setWidth(std::min(r.width(), schirm.width()));
        r.setHeight(std::min(r.height(), schirm.height()));
        r.moveLeft(std::clamp(r.left(), schirm.left(), schirm.left() + schirm.width() - r.width()));
        r.moveTop(std::clamp(r.top(), schirm.top(), schirm.top() + schirm.height() - r.height()));
    }
    p.Außen = r;
    p.Position = r.topLeft();
    p.Innengröße = QSize(std::max(1, r.width() - rahmen.left() - rahmen.right()), std::max(1, r.height() - rahmen.top() - rahmen.bottom()));
    return p;
}

void AußenrechteckSetzen(QWidget* fenster, const QRect& außen)
{
    if (!fenster)
        return;
    const QMargins rahmen = rahmenVon(fenster);
    const Fensterplatz p = FensterplatzBerechnen(außen, rahmen, verfügbareBildschirme());
    fenster->move(p.Position);   // a window's position is its frame's
    fenster->resize(p.Innengröße);
    if (rahmen.isNull())
        new Rahmenabgleich(fenster, p.Außen);
}

Hauptfensterangaben HauptfensterangabenVon(const QWidget* hauptfenster)
{
    Hauptfensterangaben a;
    if (!hauptfenster)
        return a;
    a.Zustand = zustandVon(hauptfenster);
    const Fenstergeometrie g = twipsVon(hauptfenster->frameGeometry());
    a.Links = g.Links;
    a.Oben = g.Oben;
    a.Breite = g.Breite;
    a.Höhe = g.Höhe;
    const QStatusBar* status = hauptfenster->findChild<QStatusBar*>();
    a.Statuszeile = status && !status->isHidden();
    return a;
}

void OptionenSpeichern(const QWidget* hauptfenster) { OptionenSpeichern(HauptfensterangabenVon(hauptfenster)); }

QString FensterpositionSektion(const QWidget* fenster, bool nachTitel)
{
    QString name = nachTitel ? fenster->windowTitle() : fenster->objectName();
    if (name.trimmed().isEmpty() && !nachTitel)
        name = QString::fromLatin1(fenster->metaObject()->className());
    name.replace(u']', u')');
    name.replace(u'\r', u' ');
    name.replace(u'\n', u' ');
    return name;
}

namespace {

// What the restore rule gives a window: its section's "State" and "Position", relative to what
// stands in for the main window (a frame's area; else the window of its parent, the first main
// window or the screen).
Fensterwiederherstellung platzBerechnen(QWidget* fenster, const QString& sektion, QMdiSubWindow* unterfenster,
                                        int16_t prozent, bool schmal, bool niedrig)
{
    QWidget* ziel = unterfenster ? static_cast<QWidget*>(unterfenster) : fenster->window();
    Fenstergeometrie haupt;
    if (unterfenster && unterfenster->mdiArea()) {
        const QSize fläche = unterfenster->mdiArea()->viewport()->size();
        haupt = twipsVon(QRect(QPoint(0, 0), fläche));
    } else {
        QWidget* bezug = ziel->parentWidget() ? ziel->parentWidget()->window() : nullptr;
        if (!bezug || bezug == ziel)
            bezug = erstesHauptfenster(ziel);
        if (bezug)
            haupt = twipsVon(bezug->frameGeometry());
        else if (const QScreen* s = QGuiApplication::primaryScreen())
            haupt = twipsVon(s->availableGeometry());
    }
    const QString zustand = IniLesen(App, sektion, QStringLiteral("State"), QString());
    const QString position = zustand.isEmpty() ? QString() : IniLesen(App, sektion, QStringLiteral("Position"), QString());
    return FensterpositionBerechnen(zustand, position, prozent, schmal, niedrig, Optionen().ModaleFensterPositionen,
                                    twipsVon(unterfenster ? ziel->geometry() : ziel->frameGeometry()), haupt);
}

QRect inPixel(const Fenstergeometrie& g) { return QRect(inPixel(g.Links), inPixel(g.Oben), inPixel(g.Breite), inPixel(g.Höhe)); }

// Gives a window (a frame: in its area) the rectangle `r` of the restore rule, usable (see
// nutzbarerPlatz) and kept where the user can reach it.
void platzSetzen(QWidget* ziel, QMdiSubWindow* unterfenster, const QRect& r)
{
    if (!unterfenster) {
        // Position and size are the outer ones.
        const QMargins rahmen = rahmenVon(ziel);
        AußenrechteckSetzen(ziel, nutzbarerPlatz(r, mindestgröße(ziel).grownBy(rahmen), ziel->frameGeometry().size()));
        return;
    }
    // A side that leaves the window no room inside the frame's border and title bar is damaged.
    // (What the window needs beyond that is known for certain only once it is shown and has built
    // its controls: the frame's guard holds the frame at that size then, and the frame itself
    // when it leaves the maximised state.)
    const QMargins m = unterfenster->contentsMargins();
    const QRect platz = nutzbarerPlatz(r, QSize(m.left() + m.right() + 1, m.top() + m.bottom() + 1), unterfenster->size());
    QMdiArea* bereich = unterfenster->mdiArea();
    if (bereich && bereich->isVisible())
        // A frame stays inside its area, however large or far off it was stored.
        unterfenster->setGeometry(FensterplatzBerechnen(platz, QMargins(), {QRect(QPoint(0, 0), bereich->viewport()->size())}).Außen);
    else
        // An area not shown yet has no size of its own: the frame keeps the stored one, and the
        // frame's guard brings it inside the area once both are shown.
        unterfenster->setGeometry(platz);
}

} // namespace

void FensterPosition(QWidget* fenster, bool speichern, bool nachTitel, int16_t prozent, bool schmal, bool niedrig)
{
    if (!fenster)
        return;
    const QString sektion = FensterpositionSektion(fenster, nachTitel);
    if (sektion.trimmed().isEmpty())
        return;

    // The widget that carries the geometry and what stands in for the main window.
    auto* unterfenster = qobject_cast<QMdiSubWindow*>(fenster->parentWidget());
    QWidget* ziel = unterfenster ? static_cast<QWidget*>(unterfenster) : fenster->window();

    if (speichern) {
        switch (zustandVon(ziel)) {
        case 0: {
            const Fenstergeometrie g = twipsVon(unterfenster ? ziel->geometry() : ziel->frameGeometry());
            IniSchreiben(App, sektion, QStringLiteral("Position"),
                         Variant(QStringLiteral("%1;%2;%3;%4").arg(g.Links).arg(g.Oben).arg(g.Breite).arg(g.Höhe)));
            IniSchreiben(App, sektion, QStringLiteral("State"), Variant(QStringLiteral("0")));
            break;
        }
        case 2:
            IniSchreiben(App, sektion, QStringLiteral("State"), Variant(QStringLiteral("2")));
            break;
        default:
            IniLöschen(sektion, QStringLiteral("Position"));
            IniLöschen(sektion, QStringLiteral("State"));
            break;
        }
        return;
    }

    fenster->setProperty(eigeneRegel, QVariantList{nachTitel, int(prozent), schmal, niedrig});

    const Fensterwiederherstellung w = platzBerechnen(fenster, sektion, unterfenster, prozent, schmal, niedrig);
    if (w.Geometrie) {
        if (w.Zustand)
            ziel->setWindowState(ziel->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
        platzSetzen(ziel, unterfenster, inPixel(*w.Geometrie));
    }
    if (w.Zustand) {
        Qt::WindowStates s = ziel->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
        if (*w.Zustand == 1)
            s |= Qt::WindowMinimized;
        else if (*w.Zustand == 2)
            s |= Qt::WindowMaximized;
        ziel->setWindowState(s);
    }
}

void ArbeitsfensterPlatzieren(QWidget* fenster)
{
    auto* rahmen = qobject_cast<QMdiSubWindow*>(fenster ? fenster->parentWidget() : nullptr);
    if (!rahmen)
        return;
    const QString sektion = FensterpositionSektion(fenster, false);
    const QVariantList regel = fenster->property(eigeneRegel).toList();
    Fensterwiederherstellung w;
    if (regel.size() == 4) {
        w = platzBerechnen(fenster, FensterpositionSektion(fenster, regel[0].toBool()), rahmen, int16_t(regel[1].toInt()),
                           regel[2].toBool(), regel[3].toBool());
    } else {
        if (sektion.trimmed().isEmpty() || IniLesen(App, sektion, QStringLiteral("State"), QString()).isEmpty())
            return;
        w = platzBerechnen(fenster, sektion, rahmen, 0, false, false);
    }
    if (w.Geometrie)
        platzSetzen(rahmen, rahmen, inPixel(*w.Geometrie));
}

void ArbeitsfensterPlatzSpeichern(QWidget* fenster, const std::optional<QRect>& normalplatz)
{
    auto* rahmen = qobject_cast<QMdiSubWindow*>(fenster ? fenster->parentWidget() : nullptr);
    if (!rahmen || fenster->property(eigeneRegel).isValid())
        return;
    FensterPosition(fenster, true, false, 0, false, false);
    if (normalplatz && zustandVon(rahmen) == 2) {
        const Fenstergeometrie g = twipsVon(*normalplatz);
        IniSchreiben(App, FensterpositionSektion(fenster, false), QStringLiteral("Position"),
                     Variant(QStringLiteral("%1;%2;%3;%4").arg(g.Links).arg(g.Oben).arg(g.Breite).arg(g.Höhe)));
    }
}
