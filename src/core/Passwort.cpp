/*
 * Stores and checks the passwords of a client, asks for them and logs users in. The two prompts
 * and the login share one pattern: an answer script comes first, then the installed window, and
 * without either they finish without input. Script and windows are held program-wide in Skript()
 * and Fenster(), so they must be set before the first prompt. PasswortPrüfen reads through
 * PasswortLesen and renews outdated values through PasswortSpeichern, so even a check can write
 * settings. The hashing itself is passed on to the kennwort routines.
 */
#include "core/Passwort.h"

#include "base/Codepage.h"
#include "core/Benutzerrechte.h"
#include "core/Einstellungen.h"
#include "core/Programmstatus.h"
#include "platform/ui/Meldungen.h"

namespace {

std::function<PasswortAntwort(const QString&)>& Skript()
{
    // Being a static inside the function, it is built at the first call, so it can be used
    // regardless of the order in which other static objects are set up. An empty function means
    // that no script is set.
    static std::function<PasswortAntwort(const QString&)> s;
    return s;
}

// The name of a settings entry, not a key for encryption.
const QString AlterSchlüssel = QStringLiteral("FormStatus00:");

Passwortfenster& Fenster()
{
    // All members are empty until PasswortfensterSetzen runs; each prompt tests just the member it
    // needs, so a partly filled set works too.
    static Passwortfenster f;
    return f;
}

// Windows are shown only when installed and a screen is there (never in offscreen tests).
bool OhneBildschirm() { return !FensterAnzeigbar(); }

QString Anzeigetext(const QString& anzeigeText) { return PasswortAnzeigetext(anzeigeText); }

} // namespace

QString PasswortAnzeigetext(const QString& anzeigeText)
{
    return anzeigeText + QStringLiteral(" / Mandant-Nr: ") + QString::number(OffenerMandant().AktuellerMandant);
}

void FalschesPasswortMelden()
{
    MsgBox(QStringLiteral("Leider wurde das falsche Passwort eingegeben!\r\r"
                          "Die gewünschte Aktion kann nicht durchgeführt werden!"));
}

bool AnmeldungKorrigieren()
{
    return MsgBox(QStringLiteral("Leider wurde nicht das richtige Passwort eingegeben!\r"
                                 "Die Benutzeranmeldung kann daher nicht durchgeführt werden.\r\r"
                                 "Ohne das korrekte Passwort erfolgt die Anmeldung als Gast\r"
                                 "mit eingeschränkten Zugriffsrechten.\r\r"
                                 "Möchten Sie das Passwort korrigieren?"),
                  vbYesNo | vbQuestion) == vbYes;
}

bool PasswortEingabePrüfen(int16_t art, const QString& gespeichert, const QString& eingabe)
{
    // For a kind above 0 the argument gespeichert is ignored: PasswortPrüfen reads the stored
    // value itself and may replace it. Kind 0 only compares and writes nothing.
    if (art > 0)
        return PasswortPrüfen(art, eingabe);
    return PasswortVergleichen(gespeichert, eingabe);
}

void PasswortfensterSetzen(Passwortfenster fenster) { Fenster() = std::move(fenster); }

QString TextVerschlüsseln(const QString& text) { return kennwort::TextVerschlüsseln(text); }

void PasswortHashAufwandSetzen(unsigned long long opslimit, size_t memlimit)
{
    kennwort::PasswortHashAufwandSetzen(opslimit, memlimit);
}

void PasswortHashAufwandMinimal() { kennwort::PasswortHashAufwandMinimal(); }

void PasswortHashAufwandStandard() { kennwort::PasswortHashAufwandStandard(); }

QString PasswortHash(const QString& passwort) { return kennwort::PasswortHash(passwort); }

bool IstPasswortHash(const QString& gespeichert) { return kennwort::IstPasswortHash(gespeichert); }

bool PasswortVergleichen(const QString& gespeichert, const QString& eingabe)
{
    return kennwort::PasswortVergleichen(gespeichert, eingabe);
}

QString PasswortSchlüssel(int16_t art)
{
    return QStringLiteral("VGStatus") + QString::number(art) + u':';
}

QString PasswortLesen(int16_t art)
{
    // A missing version entry reads as "0" and so counts as old. As long as the version stays
    // below 16, this copy is repeated at every read and overwrites the new key, which is why
    // PasswortSpeichern has to empty the old one.
    if (art == 1 && Val(EinstellungLesen(QStringLiteral("VersionsInfo"), QStringLiteral("0"))) < 16) {
        // Files of older versions keep the client password under the old key. Only a value that
        // is there is taken over, so a password set since then is never overwritten by nothing.
        const QString alt = EinstellungLesen(AlterSchlüssel, QString(), false, true);
        if (!alt.isEmpty())
            EinstellungSchreiben(PasswortSchlüssel(1), alt);
    }
    return EinstellungLesen(PasswortSchlüssel(art), QString(), false, true);
}

bool PasswortGesetzt(int16_t art)
{
    // Goes through PasswortLesen so that a password still under the old key is found as well;
    // asking can therefore write the new key.
    return !PasswortLesen(art).isEmpty();
}

bool PasswortPrüfen(int16_t art, const QString& eingabe)
{
    const QString gespeichert = PasswortLesen(art);
    // With nothing stored, only the empty entry passes.
    if (!PasswortVergleichen(gespeichert, eingabe))
        return false;
    // The plain text is at hand only now, after a correct entry, so this is the moment to renew an
    // outdated value. The result of saving is not used: the entry was right whether or not the
    // renewal worked.
    if (!gespeichert.isEmpty() && kennwort::PasswortHashVeraltet(gespeichert))
        PasswortSpeichern(art, eingabe);
    return true;
}

bool PasswortSpeichern(int16_t art, const QString& passwort)
{
    // Checked before anything is hashed or written, so a refusal leaves both keys alone. QString
    // counts UTF-16 units, so a character such as an emoji takes two of the allowed length.
    if (passwort.size() > PasswortHöchstlänge) {
        MsgBox(QStringLiteral("Das Passwort darf höchstens %1 Zeichen lang sein!").arg(PasswortHöchstlänge)
               + QStringLiteral("\r\r") + QStringLiteral("Das bisherige Passwort bleibt bestehen."));
        return false;
    }
    const QString hash = PasswortHash(passwort);
    // An empty hash is right only for an empty password. Stored after a failure, it would read as
    // "no password" and remove the protection.
    if (!passwort.isEmpty() && hash.isEmpty())
        return false;   // hashing failed: keep what is stored
    EinstellungSchreiben(PasswortSchlüssel(art), hash);
    // The old key must not bring the old password back.
    if (art == 1 && !EinstellungLesen(AlterSchlüssel, QString(), false, true).isEmpty())
        EinstellungSchreiben(AlterSchlüssel, QString());
    return true;
}

// ---------------------------------------------------------------------------------------------

void PasswortSkriptSetzen(std::function<PasswortAntwort(const QString&)> skript)
{
    Skript() = std::move(skript);
}

bool PasswortAbfragen(int16_t art, const QString& anzeigeText)
{
    // Without a stored password there is no prompt, and neither script nor window is called.
    if (!PasswortGesetzt(art))
        return true;
    // A script takes precedence even when a window could be shown.
    if (Skript() || OhneBildschirm() || !Fenster().abfragen) {
        QString eingabe;
        if (Skript())
            eingabe = Skript()(Anzeigetext(anzeigeText)).Eingabe;
        else
            qCritical("Passwortabfrage ohne Bildschirm: als leere Eingabe behandelt");
        // Without a script the entry is still empty here and goes through the same check as a
        // typed one.
        const bool richtig = PasswortPrüfen(art, eingabe);
        if (!richtig)
            FalschesPasswortMelden();
        return richtig;
    }
    // The window's answer is final; nothing is checked or reported again here.
    return Fenster().abfragen(art, anzeigeText);
}

bool PasswortAbfragenGegen(const QString& gespeichert, const QString& anzeigeText)
{
    if (gespeichert.isEmpty())
        return true;
    // Starts as refused: without a script no comparison takes place, so the answer stays false.
    bool richtig = false;
    if (Skript() || OhneBildschirm() || !Fenster().abfragenGegen) {
        // Compares directly instead of using PasswortPrüfen, because the value comes from the
        // caller and must not be renewed in the settings of the open client.
        if (Skript())
            richtig = PasswortVergleichen(gespeichert, Skript()(Anzeigetext(anzeigeText)).Eingabe);
        else
            qCritical("Passwortabfrage ohne Bildschirm: abgelehnt");
        if (!richtig)
            FalschesPasswortMelden();
        return richtig;
    }
    return Fenster().abfragenGegen(gespeichert, anzeigeText);
}

int16_t BenutzerAnmeldungDurchführen()
{
    Mandantstatus& m = OffenerMandant();
    // Record 1 is the guest. Every way out of the loop without a correct entry keeps this value.
    int16_t gewählt = 1;
    if (Skript() || OhneBildschirm() || !Fenster().anmelden) {
        // At most a few corrections; an answer script that keeps giving a wrong entry ends as guest.
        for (int versuch = 0; versuch < 5; ++versuch) {
            PasswortAntwort a;
            // The script is called afresh in each round and can give another answer after a wrong
            // one. It has to set Benutzer, since the default 0 means the administrator.
            if (Skript())
                a = Skript()(QStringLiteral("Benutzeranmeldung"));
            else {
                qCritical("Benutzeranmeldung ohne Bildschirm: Anmeldung als Gast");
                break;
            }
            // Only what the list offers: users 1 to 20 with a password, the guest, the administrator.
            const bool wählbar = a.Benutzer == 0 || a.Benutzer == 1 ||
                                 (a.Benutzer >= 2 && a.Benutzer <= 21 && BenutzerPasswortGesetzt(a.Benutzer));
            // A record that is not offered is never checked but is treated like a wrong password:
            // record 5 without a password leads to the question about correcting the entry.
            if (wählbar && BenutzerPasswortPrüfen(a.Benutzer, a.Eingabe)) {
                gewählt = a.Benutzer;
                break;
            }
            // The question also follows the fifth wrong entry, but Yes then no longer gives
            // another try.
            if (!AnmeldungKorrigieren())
                break;
        }
        // Set for every outcome, so a guest login also clears an administrator mark left by an
        // earlier login.
        m.AdministratorAngemeldet = gewählt == 0;
        m.Benutzerrechte = BenutzerrechteLaden(gewählt);
        return gewählt;
    }
    // The window loads the rights of the chosen record itself, so the steps above are not repeated
    // for it.
    return Fenster().anmelden();
}
