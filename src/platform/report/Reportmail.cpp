/*
 * Sends one mail with an optional attachment, using server settings read through installed
 * callbacks and a password held in process memory. Both live in function-local statics, so they
 * are shared by all callers. A send reads the settings, adds the remembered password, shows the
 * dialog if needed, and loops back to the dialog only after a refused login.
 */
#include "platform/report/Reportmail.h"

#include "platform/report/Reportdokument.h"
#include "platform/report/Reportengine.h"
#include "platform/ui/Meldungen.h"

namespace {

SmtpZugang& Zugang()
{
    static SmtpZugang z;
    return z;
}

// The password of this run, for the server and user it was given for.
struct Gemerktes {
    QString Server, Benutzer, Kennwort;
};
Gemerktes& Gemerkt()
{
    static Gemerktes g;
    return g;
}

}  // namespace

SmtpZugang SmtpZugangSetzen(SmtpZugang zugang)
{
    SmtpZugang vorher = std::move(Zugang());
    Zugang() = std::move(zugang);
    return vorher;
}

void SmtpKennwortVergessen()
{
    Gemerkt() = {};
}

int SmtpVersenden(const QString& an, const QString& betreff, const QString& text, const QString& anhang, bool mitDialog,
                  QString& fehler)
{
    SmtpEinstellungen e = Zugang().Lesen ? Zugang().Lesen() : SmtpEinstellungen{};
    // Whatever password the settings source returns is dropped; only the one remembered for this
    // login counts.
    e.Kennwort.clear();
    const Gemerktes& g = Gemerkt();
    // Server "MAIL" matches a remembered "mail", but user "Anna" does not match "anna" and gets no
    // password.
    if (!e.Benutzer.isEmpty() && g.Server.compare(e.Server, Qt::CaseInsensitive) == 0 && g.Benutzer == e.Benutzer)
        e.Kennwort = g.Kennwort;
    Mailnachricht n{an, betreff, text, anhang.isEmpty() ? QStringList() : QStringList{anhang}};

    QString hinweis;
    bool dialog = mitDialog || e.Server.trimmed().isEmpty() || (!e.Benutzer.isEmpty() && e.Kennwort.isEmpty());
    for (int versuch = 0; versuch < 5; ++versuch) {
        const auto& maildialog = ReportausgabeHolen().Maildialog;
        if (dialog && !maildialog) {
            // Without a screen the dialog is left out where nothing is missing.
            if (e.Server.trimmed().isEmpty()) {
                fehler = QStringLiteral("Es ist kein Postausgangsserver eingetragen.");
                return Ergebnis::Exportfehler;
            }
            if (!e.Benutzer.isEmpty() && e.Kennwort.isEmpty()) {
                fehler = QStringLiteral("Für die Anmeldung am Postausgangsserver fehlt das Kennwort.");
                return Ergebnis::Exportfehler;
            }
        } else if (dialog) {
            if (maildialog(n, e, hinweis) != 0)
                return Ergebnis::Abbruch;
            if (Zugang().Schreiben) {
                // The callback gets a copy, because `e` still needs its password for the send
                // below.
                SmtpEinstellungen ohneKennwort = e;
                ohneKennwort.Kennwort.clear();
                Zugang().Schreiben(ohneKennwort);
            }
            Gemerkt() = {e.Server, e.Benutzer, e.Kennwort};
        }
        // The lambda ends the life of `sanduhr` before the result is handled, so before any
        // further dialog.
        const SmtpErgebnis r = [&] {
            SanduhrWährend sanduhr;
            return SmtpSenden(e, n);
        }();
        if (r.Ok)
            return 0;
        // Only a refused login with a dialog installed is worth another try; any other failure
        // ends here.
        if (!r.AnmeldungAbgelehnt || !ReportausgabeHolen().Maildialog) {
            if (r.AnmeldungAbgelehnt)
                SmtpKennwortVergessen();
            fehler = r.Fehler;
            return Ergebnis::Exportfehler;
        }
        // A refused login: the dialog comes again with the server's answer, for another password.
        SmtpKennwortVergessen();
        e.Kennwort.clear();
        hinweis = r.Fehler;
        dialog = true;
    }
    // Reached after five refused logins, with the last password already forgotten.
    fehler = QStringLiteral("Die Anmeldung am Postausgangsserver wurde mehrfach abgelehnt.");
    return Ergebnis::Exportfehler;
}
