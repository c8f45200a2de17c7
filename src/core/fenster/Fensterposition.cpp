#include "core/fenster/Fensterposition.h"

#include <cmath>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>
#include <QWidget>

#include "base/Variant.h"
#include "core/Einstellungsdatei.h"

namespace {

const QString App = QStringLiteral("QZ-Buch für Windows");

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

} // namespace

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
    auto geometrieVon = [&](const QWidget* w) { return unterfenster ? w->geometry() : w->frameGeometry(); };

    if (speichern) {
        switch (zustandVon(ziel)) {
        case 0: {
            const Fenstergeometrie g = twipsVon(geometrieVon(ziel));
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
    const Fensterwiederherstellung w =
        FensterpositionBerechnen(zustand, position, prozent, schmal, niedrig, Optionen().ModaleFensterPositionen,
                                 twipsVon(geometrieVon(ziel)), haupt);
    if (w.Geometrie) {
        const QRect r(inPixel(w.Geometrie->Links), inPixel(w.Geometrie->Oben), inPixel(w.Geometrie->Breite),
                      inPixel(w.Geometrie->Höhe));
        if (w.Zustand)
            ziel->setWindowState(ziel->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
        if (unterfenster) {
            ziel->setGeometry(r);
        } else {
            // Position and size are the outer ones; the frame is what the window manager adds.
            const QSize rahmen = ziel->frameGeometry().size() - ziel->size();
            ziel->move(r.topLeft());
            ziel->resize(std::max(1, r.width() - rahmen.width()), std::max(1, r.height() - rahmen.height()));
        }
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
