/*
 * Turns entry texts into a context menu, shows it and maps the chosen action back to a number.
 * PopupAuswahl is the switch: a live script answers first, a missing screen is reported and
 * answered 0, and otherwise the real menu runs. Each of these ways ends by handing the focus back
 * to the calling window or control. The active script and the picture folder are global state, and
 * scripts form a chain through the pointer each keeps to the one before it.
 */
#include "platform/ui/fenster/Popup.h"
#include "platform/ui/fenster/Bilder.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QPointer>

namespace {

// The innermost live script, or null. It is not owned: the script's constructor sets it and its
// destructor resets it.
Popupskript* g_popupskript = nullptr;
QString g_grafikverzeichnis;

struct Eintrag {
    QString beschriftung;
    QString bild;
    bool gesperrt = false;
    bool markiert = false;
};

// value() gives an empty string for a missing field, so short texts need no length check.
// "Suchen;Lupe;;1" yields caption "Suchen", picture "Lupe", not disabled, checked. Only exactly
// "1" sets a flag, fields after the fourth are ignored, and a caption cannot contain ";".
Eintrag zerlegen(const QString& text)
{
    const QStringList teile = text.split(u';');
    Eintrag e;
    e.beschriftung = teile.value(0);
    e.bild = teile.value(1);
    e.gesperrt = teile.value(2) == u"1";
    e.markiert = teile.value(3) == u"1";
    return e;
}

bool ohneBildschirm()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    const QString plattform = QGuiApplication::platformName();
    return plattform == u"offscreen" || plattform == u"minimal";
}

// The control that takes the focus when `w` is given it.
bool NimmtFokus(const QWidget* w)
{
    return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

// A control that takes the focus gets it back. A window or panel takes none itself: the control
// inside it that had the focus before the menu gets it back, else its own focus child, else its
// first control that Tab reaches (never the window itself, where no key would go on).
void fokusZurück(QWidget* aufrufForm, QWidget* vorher)
{
    if (!aufrufForm)
        return;
    // Qt gives focus in an inactive window only once that window becomes active, so the window is
    // activated first.
    aufrufForm->activateWindow();
    if (aufrufForm->focusPolicy() != Qt::NoFocus) {
        aufrufForm->setFocus(Qt::PopupFocusReason);
        return;
    }
    // `vorher` may be null when the control was deleted meanwhile, or lie in another window; then
    // it is no candidate.
    QWidget* ziel = vorher && aufrufForm->isAncestorOf(vorher) && vorher->isVisible() && vorher->isEnabled() ? vorher : nullptr;
    if (!ziel && aufrufForm->focusWidget() && aufrufForm->focusWidget() != aufrufForm && NimmtFokus(aufrufForm->focusWidget()))
        ziel = aufrufForm->focusWidget();
    // The focus chain is a ring through the whole window, so it also passes controls outside
    // aufrufForm, which are skipped, and the walk ends when it comes round to the start. Controls
    // with a focus proxy are passed over because they would hand the focus on.
    for (QWidget* w = aufrufForm->nextInFocusChain(); !ziel && w && w != aufrufForm; w = w->nextInFocusChain())
        if (aufrufForm->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && NimmtFokus(w) && !w->focusProxy())
            ziel = w;
    if (ziel)
        ziel->setFocus(Qt::PopupFocusReason);
    else
        aufrufForm->setFocus(Qt::PopupFocusReason);
}

} // namespace

void PopupGrafikverzeichnisSetzen(const QString& verzeichnis) { g_grafikverzeichnis = verzeichnis; }
QString PopupGrafikverzeichnis() { return g_grafikverzeichnis; }

Popupfenster::Popupfenster() = default;
Popupfenster::Popupfenster(Popupfenster&&) noexcept = default;
Popupfenster::~Popupfenster() = default;

int Popupfenster::ergebnis(const QAction* gewählt) const
{
    if (!gewählt)
        return 0;
    // Separators take a place in the list too, so positions match the entry texts: with "A", ""
    // and "B", choosing "B" finds i = 2 and returns 3.
    for (size_t i = 0; i < einträge.size(); ++i)
        if (einträge[i] == gewählt && !gewählt->isSeparator())
            return static_cast<int>(i) + 1;
    return 0; // the title line or anything else
}

Popupfenster PopupfensterBauen(const QStringList& menuTexte, bool mitIconCheck, const QString& popupTitel)
{
    Popupfenster p;
    // The menu has no parent and belongs to `p`. It owns its actions, so `titel` and the pointers
    // in `einträge` are valid only while the menu lives.
    p.menü = std::make_unique<QMenu>();
    p.menü->setObjectName(QStringLiteral("miPopup"));
    // Every empty entry draws its separator line, also two in a row.
    p.menü->setSeparatorsCollapsible(false);
    if (!popupTitel.isEmpty()) {
        // The title heads the menu in bold; choosing it closes the menu like a click outside.
        p.titel = p.menü->addAction(popupTitel);
        p.titel->setObjectName(QStringLiteral("PopupTitel"));
        QFont f = p.titel->font();
        f.setBold(true);
        p.titel->setFont(f);
        p.menü->addSeparator();
    }
    for (qsizetype i = 0; i < menuTexte.size(); ++i) {
        const Eintrag e = zerlegen(menuTexte[i]);
        QAction* a = nullptr;
        if (e.beschriftung.isEmpty()) {
            a = p.menü->addSeparator();
        } else {
            a = p.menü->addAction(e.beschriftung);
            if (!e.bild.isEmpty())
                a->setIcon(Bild(g_grafikverzeichnis, e.bild, 32));
            a->setEnabled(!e.gesperrt);
            if (e.markiert) {
                // Only a checkable action can be checked, so this comes first.
                a->setCheckable(true);
                a->setChecked(true);
            }
            // Set per action so that an application-wide setting that hides menu icons does not
            // apply.
            a->setIconVisibleInMenu(true);
        }
        a->setObjectName(QStringLiteral("PopupEintrag%1").arg(i));
        p.einträge.push_back(a);
    }
    // Only stored for reading back; nothing in the build depends on it.
    p.menü->setProperty("mitIconCheck", mitIconCheck);
    return p;
}

int PopupAuswahlAnzeigen(const QStringList& menuTexte, bool mitIconCheck, QWidget* aufrufForm,
                         const QString& popupTitel, int xWert, int yWert)
{
    int ergebnis = 0;
    // A QPointer, since the events handled while the menu is open may delete the control; it then
    // reads as null.
    const QPointer<QWidget> vorher = QApplication::focusWidget();
    {
        Popupfenster p = PopupfensterBauen(menuTexte, mitIconCheck, popupTitel);
        // xWert alone decides: (200, 0) is taken as a position, while (0, 300) opens at the mouse
        // pointer.
        const QPoint ort = xWert > 0 ? QPoint(xWert, yWert) : QCursor::pos();
        const QAction* gewählt = p.menü->exec(ort);
        // Evaluated inside the block, because the chosen action is destroyed together with the
        // menu at its end.
        ergebnis = p.ergebnis(gewählt);
        QCoreApplication::processEvents();
    }
    fokusZurück(aufrufForm, vorher);
    return ergebnis;
}

int PopupAuswahl(const QStringList& menuTexte, bool mitIconCheck, QWidget* aufrufForm, const QString& popupTitel,
                 int xWert, int yWert)
{
    const QPointer<QWidget> vorher = QApplication::focusWidget();
    // Asked before the platform check, so scripts also answer where no menu could be shown.
    if (Popupskript* s = g_popupskript) {
        GezeigtesPopup g{menuTexte, mitIconCheck, popupTitel, xWert, yWert, 0};
        if (s->antworten_.empty()) {
            s->fehlerMelden(QStringLiteral("Popup ohne Antwort im Skript: ") + menuTexte.join(u'|'));
        } else {
            const int a = s->antworten_.front();
            // The answer is used up even if it turns out not to fit, so the following popup gets
            // the next one.
            s->antworten_.erase(s->antworten_.begin());
            bool gültig = a == 0;
            // The range check must come before menuTexte[a - 1] is read. For "A", "" and "C;;1"
            // the answers 0 and 1 are accepted; 2 is a separator, 3 is disabled and 4 is out of
            // range, so these are reported and answered 0.
            if (a >= 1 && a <= menuTexte.size()) {
                const Eintrag e = zerlegen(menuTexte[a - 1]);
                gültig = !e.beschriftung.isEmpty() && !e.gesperrt;
            }
            if (gültig)
                g.antwort = a;
            else
                s->fehlerMelden(QStringLiteral("Antwort %1 passt zu keinem wählbaren Eintrag: ").arg(a) + menuTexte.join(u'|'));
        }
        // Recorded on errors as well, so the list holds one item per scripted call, with the
        // answer really given.
        s->gezeigt_.push_back(g);
        fokusZurück(aufrufForm, vorher);
        return g.antwort;
    }
    if (ohneBildschirm()) {
        qCritical("Popup ohne Bildschirm \"%s\": %s", qPrintable(popupTitel), qPrintable(menuTexte.join(u'|')));
        fokusZurück(aufrufForm, vorher);
        return 0;
    }
    return PopupAuswahlAnzeigen(menuTexte, mitIconCheck, aufrufForm, popupTitel, xWert, yWert);
}

// The previous script is remembered before this one takes its place. Nested scripts must therefore
// end in reverse order of their creation.
Popupskript::Popupskript(std::vector<int> antworten, Fehlerbehandlung fehlerbehandlung)
    : antworten_(std::move(antworten)), fehlerbehandlung_(std::move(fehlerbehandlung)), äußeres_(g_popupskript)
{
    g_popupskript = this;
}

Popupskript::~Popupskript()
{
    // The error list dies with the object, so this message reaches only the handler or the log.
    // The handler must not throw here, as an exception leaving a destructor ends the program.
    if (!antworten_.empty())
        fehlerMelden(QStringLiteral("%1 Popup-Antworten wurden nicht gebraucht").arg(antworten_.size()));
    g_popupskript = äußeres_;
}

Popupskript& Popupskript::antwort(int ergebnis)
{
    antworten_.push_back(ergebnis);
    return *this;
}

void Popupskript::fehlerMelden(const QString& meldung)
{
    fehler_ << meldung;
    if (fehlerbehandlung_)
        fehlerbehandlung_(meldung);
    else
        qCritical("%s", qPrintable(meldung));
}
