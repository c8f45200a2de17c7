/*
 * Carries the program's message boxes, input prompts, wait cursor and status text without drawing
 * anything itself: the drawing is done by callbacks that are handed in. A box or prompt first goes
 * to the observer, then to the innermost script if one is active, then to the log if no window can
 * be shown, and only after that to the display callback. While a put-off scope is open, boxes with
 * just an OK button are queued to the event loop instead. All of this state is global to the
 * process and has no locking.
 */
#include "platform/ui/Meldungen.h"

#include <algorithm>

#include <QCoreApplication>

#include "base/Programm.h"

namespace {

// Innermost living script, not owned; each script remembers the one it replaced, which makes them
// a stack.
Meldungsskript* g_skript = nullptr;
bool g_sanduhr = false;
std::function<void(const QString&)> g_statusziel;
QString g_letzterStatus;
Meldungsanzeige g_anzeige;
std::function<void(const QString&, const QString&)> g_beobachter;

int g_nachher = 0;   // open MeldungenNachher scopes
QStringList g_aufgeschoben;   // texts of the boxes put off and not yet shown, in order

void beobachten(const QString& text, const QString& titel)
{
    if (g_beobachter)
        g_beobachter(text, titel);
}

QString titelOderProgramm(const QString& titel) { return MeldungsTitel(titel); }
QString zeilen(const QString& text) { return MeldungsZeilen(text); }

bool ohneBildschirm() { return !FensterAnzeigbar(); }

QString beschreibung(const QString& art, const QString& text, const QString& titel)
{
    return art + QStringLiteral(" \"") + titel + QStringLiteral("\": ") + zeilen(text).replace(u'\n', u' ');
}

} // namespace

// An empty title falls back to the program's own, so observer, script and display all receive the
// resolved title.
QString MeldungsTitel(const QString& titel) { return titel.isEmpty() ? Programmtitel() : titel; }

// "\r\n", "\r" and "\n" all end a line.
QString MeldungsZeilen(const QString& text)
{
    QString s = text;
    // The pair has to go first: replacing single "\r" before it would turn "a\r\nb" into "a\n\nb",
    // an extra empty line.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

Meldungsanzeige MeldungsanzeigeSetzen(Meldungsanzeige anzeige)
{
    // After the swap the parameter holds the former display, so the caller can put it back later.
    std::swap(anzeige, g_anzeige);
    return anzeige;
}

std::function<void(const QString&, const QString&)> MeldungsbeobachterSetzen(std::function<void(const QString&, const QString&)> beobachter)
{
    return std::exchange(g_beobachter, std::move(beobachter));
}

// A display without a `bildschirm` callback counts as having no screen.
bool FensterAnzeigbar() { return g_anzeige.bildschirm && g_anzeige.bildschirm(); }

std::vector<int> MeldungsKnöpfe(int flags)
{
    // Only the low three bits choose the buttons, so icon or default-button bits do not matter: 36
    // & 7 = 4, which is vbYesNo in the VB numbering.
    switch (flags & 7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

// The answer used when nobody can choose: Cancel where the box has it, otherwise Abort, No or the
// lone OK. It must stay among the buttons MeldungsKnöpfe gives for the same flags.
int MeldungsAbbruchAntwort(int flags)
{
    switch (flags & 7) {
    case vbOKCancel:
    case vbYesNoCancel:
    case vbRetryCancel:
        return vbCancel;
    case vbAbortRetryIgnore:
        return vbAbort;
    case vbYesNo:
        return vbNo;
    default:
        return vbOK;
    }
}

int MsgBox(const QString& text, int flags, const QString& titel)
{
    // Only a box with a single possible answer can be put off, because the caller gets vbOK before
    // anyone has seen it. Without an application object there is no event loop to queue to, so the
    // box takes the normal path at once.
    if (g_nachher > 0 && (flags & 7) == vbOKOnly) {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            g_aufgeschoben << text;
            QMetaObject::invokeMethod(app, [text, flags, titel] {
                // Taken off the list before the box runs, so the list names only boxes still
                // waiting. If a scope is open again by then, the call below queues the box anew.
                g_aufgeschoben.removeOne(text);
                MsgBox(text, flags, titel);
            }, Qt::QueuedConnection);
            return vbOK;
        }
    }
    const QString t = titelOderProgramm(titel);
    beobachten(text, t);
    // Asked before the screen check, so scripted answers also work where no window can be shown.
    if (Meldungsskript* s = g_skript) {
        GezeigteMeldung m;
        m.art = GezeigteMeldung::Art::Meldung;
        m.text = text;
        m.titel = t;
        m.flags = flags;
        const std::vector<int> knöpfe = MeldungsKnöpfe(flags);
        if (s->antworten_.empty()) {
            m.antwort = MeldungsAbbruchAntwort(flags);
            s->fehlerMelden(beschreibung(QStringLiteral("Meldung ohne vorgesehene Antwort"), text, t));
        } else {
            const int a = s->antworten_.front();
            s->antworten_.erase(s->antworten_.begin());
            // An answer that fits no button is used up all the same and replaced: a scripted vbOK
            // for a vbYesNo box is reported as an error and gives vbNo.
            if (std::find(knöpfe.begin(), knöpfe.end(), a) == knöpfe.end()) {
                m.antwort = MeldungsAbbruchAntwort(flags);
                s->fehlerMelden(beschreibung(QStringLiteral("Antwort %1 passt zu keinem Knopf der Meldung").arg(a), text, t));
            } else {
                m.antwort = a;
            }
        }
        s->gezeigt_.push_back(m);
        return m.antwort;
    }
    if (ohneBildschirm()) {
        qCritical("%s", qPrintable(beschreibung(QStringLiteral("Meldung ohne Bildschirm"), text, t)));
        return MeldungsAbbruchAntwort(flags);
    }
    return g_anzeige.meldung ? g_anzeige.meldung(text, flags, t) : MeldungsAbbruchAntwort(flags);
}

QString InputBox(const QString& aufforderung, const QString& titel, const QString& vorgabe)
{
    const QString t = titelOderProgramm(titel);
    beobachten(aufforderung, t);
    if (Meldungsskript* s = g_skript) {
        GezeigteMeldung m;
        m.art = GezeigteMeldung::Art::Eingabe;
        m.text = aufforderung;
        m.titel = t;
        m.vorgabe = vorgabe;
        if (s->eingaben_.empty()) {
            s->fehlerMelden(beschreibung(QStringLiteral("Eingabe ohne vorgesehene Antwort"), aufforderung, t));
        } else {
            // A scripted cancel is stored as nullopt and comes back as an empty string, so callers
            // cannot tell it from an empty entry; the real display below behaves alike.
            m.eingabe = s->eingaben_.front().value_or(QString());
            s->eingaben_.erase(s->eingaben_.begin());
        }
        s->gezeigt_.push_back(m);
        return m.eingabe;
    }
    if (ohneBildschirm()) {
        qCritical("%s", qPrintable(beschreibung(QStringLiteral("Eingabe ohne Bildschirm"), aufforderung, t)));
        return QString();
    }
    if (!g_anzeige.eingabe)
        return QString();
    return g_anzeige.eingabe(aufforderung, t, vorgabe).value_or(QString());
}

QString KennwortBox(const QString& aufforderung, const QString& titel)
{
    const QString t = titelOderProgramm(titel);
    beobachten(aufforderung, t);
    if (Meldungsskript* s = g_skript) {
        GezeigteMeldung m;
        m.art = GezeigteMeldung::Art::Eingabe;
        m.text = aufforderung;
        m.titel = t;
        QString eingabe;
        if (s->eingaben_.empty()) {
            s->fehlerMelden(beschreibung(QStringLiteral("Eingabe ohne vorgesehene Antwort"), aufforderung, t));
        } else {
            eingabe = s->eingaben_.front().value_or(QString());
            // Emptied before the erase so the script's list lets go of the text; the local copy is
            // what the caller receives.
            s->eingaben_.front().reset();
            s->eingaben_.erase(s->eingaben_.begin());
        }
        // The record never holds the secret.
        m.eingabe = QStringLiteral("********");
        s->gezeigt_.push_back(m);
        return eingabe;
    }
    if (ohneBildschirm()) {
        qCritical("%s", qPrintable(beschreibung(QStringLiteral("Eingabe ohne Bildschirm"), aufforderung, t)));
        return QString();
    }
    if (!g_anzeige.geheimeingabe)
        return QString();
    return g_anzeige.geheimeingabe(aufforderung, t).value_or(QString());
}

// ---------------------------------------------------------------------------------------------

MeldungenNachher::MeldungenNachher() { ++g_nachher; }

// Closing the scope shows nothing by itself; the queued boxes appear when the event loop next
// runs. The counter lets scopes nest.
MeldungenNachher::~MeldungenNachher() { --g_nachher; }

QStringList AufgeschobeneMeldungen() { return g_aufgeschoben; }

void Sanduhr(bool an)
{
    // The display callback hears only real changes, so repeated calls with the same value do not
    // stack up.
    if (an == g_sanduhr)
        return;
    g_sanduhr = an;
    if (g_anzeige.sanduhr)
        g_anzeige.sanduhr(an);
}

bool SanduhrAktiv() { return g_sanduhr; }

SanduhrWährend::SanduhrWährend() : vorher_(g_sanduhr) { Sanduhr(true); }

// Restores the earlier state rather than switching off: an inner scope saved true and leaves the
// cursor on, the outer one saved false and ends it.
SanduhrWährend::~SanduhrWährend() { Sanduhr(vorher_); }

void Statustext(const QString& text)
{
    // Kept even when no target is set, so LetzterStatustext works without a window.
    g_letzterStatus = text;
    if (g_statusziel)
        g_statusziel(text);
}

std::function<void(const QString&)> StatustextZielSetzen(std::function<void(const QString&)> ziel)
{
    std::swap(ziel, g_statusziel);
    return ziel;
}

QString LetzterStatustext() { return g_letzterStatus; }

// ---------------------------------------------------------------------------------------------

Meldungsskript::Meldungsskript(std::vector<int> antworten, Fehlerbehandlung fehlerbehandlung)
    : antworten_(std::move(antworten)), fehlerbehandlung_(std::move(fehlerbehandlung)), äußeres_(g_skript)
{
    // The previous script was already saved in `äußeres_` by the initializer list; scripts must
    // therefore end in reverse order of their creation.
    g_skript = this;
}

Meldungsskript::~Meldungsskript()
{
    // The outer script takes over again before leftovers are reported, so a box raised by the
    // error handler no longer reaches this dying one.
    g_skript = äußeres_;
    if (!antworten_.empty())
        fehlerMelden(QStringLiteral("%1 vorgesehene Antwort(en) für Meldungen nicht gebraucht").arg(antworten_.size()));
    if (!eingaben_.empty())
        fehlerMelden(QStringLiteral("%1 vorgesehene Eingabe(n) nicht gebraucht").arg(eingaben_.size()));
}

Meldungsskript& Meldungsskript::antwort(int code)
{
    antworten_.push_back(code);
    return *this;
}

Meldungsskript& Meldungsskript::eingabe(const QString& text)
{
    eingaben_.emplace_back(text);
    return *this;
}

Meldungsskript& Meldungsskript::eingabeAbbrechen()
{
    eingaben_.emplace_back(std::nullopt);
    return *this;
}

QStringList Meldungsskript::texte() const
{
    QStringList t;
    // Input and password prompts are recorded in the same list but left out here.
    for (const auto& m : gezeigt_)
        if (m.art == GezeigteMeldung::Art::Meldung)
            t << m.text;
    return t;
}

void Meldungsskript::fehlerMelden(const QString& meldung)
{
    // Recorded first, then passed to the handler, or to the log when none was given.
    fehler_ << meldung;
    if (fehlerbehandlung_)
        fehlerbehandlung_(meldung);
    else
        qCritical("%s", qPrintable(meldung));
}
