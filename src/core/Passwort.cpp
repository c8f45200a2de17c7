#include "core/Passwort.h"

#include <sodium.h>

#include "base/Codepage.h"
#include "core/Benutzerrechte.h"
#include "core/Einstellungen.h"
#include "core/Programmstatus.h"
#include "platform/ui/Meldungen.h"

namespace {

// Key of the old scrambling; the user-management library uses the same.
const QByteArray Schlüssel = QByteArrayLiteral("qzbuk");

struct Aufwand {
    unsigned long long ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    size_t mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
};
Aufwand& HashAufwand()
{
    static Aufwand a;
    return a;
}

bool SodiumBereit()
{
    static const bool bereit = sodium_init() >= 0;
    return bereit;
}

std::function<PasswortAntwort(const QString&)>& Skript()
{
    static std::function<PasswortAntwort(const QString&)> s;
    return s;
}

// Constant-time comparison of two texts of any length: both are hashed first.
bool GleichKonstanteZeit(const QString& a, const QString& b)
{
    if (!SodiumBereit())
        return false;
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    unsigned char hx[crypto_generichash_BYTES], hy[crypto_generichash_BYTES];
    crypto_generichash(hx, sizeof hx, reinterpret_cast<const unsigned char*>(x.constData()), size_t(x.size()),
                       nullptr, 0);
    crypto_generichash(hy, sizeof hy, reinterpret_cast<const unsigned char*>(y.constData()), size_t(y.size()),
                       nullptr, 0);
    return sodium_memcmp(hx, hy, sizeof hx) == 0;
}

const QString AlterSchlüssel = QStringLiteral("FormStatus00:");

Passwortfenster& Fenster()
{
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
    if (art > 0)
        return PasswortPrüfen(art, eingabe);
    return PasswortVergleichen(gespeichert, eingabe);
}

void PasswortfensterSetzen(Passwortfenster fenster) { Fenster() = std::move(fenster); }

QString TextVerschlüsseln(const QString& text)
{
    QByteArray b = ZuCp1252(text);
    for (qsizetype i = 0; i < b.size(); ++i)
        b[i] = char(uchar(b[i]) ^ uchar(Schlüssel[i % Schlüssel.size()]));
    return VonCp1252(b);
}

void PasswortHashAufwandSetzen(unsigned long long opslimit, size_t memlimit)
{
    HashAufwand() = Aufwand{opslimit, memlimit};
}

void PasswortHashAufwandMinimal()
{
    PasswortHashAufwandSetzen(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
}

void PasswortHashAufwandStandard()
{
    HashAufwand() = Aufwand{};
}

QString PasswortHash(const QString& passwort)
{
    if (passwort.isEmpty() || !SodiumBereit())
        return {};
    const QByteArray p = passwort.toUtf8();
    char ausgabe[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(ausgabe, p.constData(), size_t(p.size()), HashAufwand().ops, HashAufwand().mem) != 0)
        return {};
    return QString::fromLatin1(ausgabe);
}

bool IstPasswortHash(const QString& gespeichert)
{
    return gespeichert.startsWith(QStringLiteral("$argon2"));
}

bool PasswortVergleichen(const QString& gespeichert, const QString& eingabe)
{
    if (gespeichert.isEmpty())
        return eingabe.isEmpty();
    if (IstPasswortHash(gespeichert)) {
        if (!SodiumBereit())
            return false;
        const QByteArray h = gespeichert.toLatin1();
        const QByteArray p = eingabe.toUtf8();
        return crypto_pwhash_str_verify(h.constData(), p.constData(), size_t(p.size())) == 0;
    }
    return GleichKonstanteZeit(TextVerschlüsseln(gespeichert), eingabe);
}

QString PasswortSchlüssel(int16_t art)
{
    return QStringLiteral("VGStatus") + QString::number(art) + u':';
}

QString PasswortLesen(int16_t art)
{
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
    return !PasswortLesen(art).isEmpty();
}

bool PasswortPrüfen(int16_t art, const QString& eingabe)
{
    const QString gespeichert = PasswortLesen(art);
    if (!PasswortVergleichen(gespeichert, eingabe))
        return false;
    if (!gespeichert.isEmpty()) {
        bool neu = !IstPasswortHash(gespeichert);
        if (!neu) {
            const QByteArray h = gespeichert.toLatin1();
            neu = crypto_pwhash_str_needs_rehash(h.constData(), HashAufwand().ops, HashAufwand().mem) != 0;
        }
        if (neu)
            PasswortSpeichern(art, eingabe);
    }
    return true;
}

bool PasswortSpeichern(int16_t art, const QString& passwort)
{
    if (passwort.size() > PasswortHöchstlänge) {
        MsgBox(QStringLiteral("Das Passwort darf höchstens %1 Zeichen lang sein!").arg(PasswortHöchstlänge)
               + QStringLiteral("\r\r") + QStringLiteral("Das bisherige Passwort bleibt bestehen."));
        return false;
    }
    const QString hash = PasswortHash(passwort);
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
    if (!PasswortGesetzt(art))
        return true;
    if (Skript() || OhneBildschirm() || !Fenster().abfragen) {
        QString eingabe;
        if (Skript())
            eingabe = Skript()(Anzeigetext(anzeigeText)).Eingabe;
        else
            qCritical("Passwortabfrage ohne Bildschirm: als leere Eingabe behandelt");
        const bool richtig = PasswortPrüfen(art, eingabe);
        if (!richtig)
            FalschesPasswortMelden();
        return richtig;
    }
    return Fenster().abfragen(art, anzeigeText);
}

bool PasswortAbfragenGegen(const QString& gespeichert, const QString& anzeigeText)
{
    if (gespeichert.isEmpty())
        return true;
    bool richtig = false;
    if (Skript() || OhneBildschirm() || !Fenster().abfragenGegen) {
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
    int16_t gewählt = 1;
    if (Skript() || OhneBildschirm() || !Fenster().anmelden) {
        // At most a few corrections; an answer script that keeps giving a wrong entry ends as guest.
        for (int versuch = 0; versuch < 5; ++versuch) {
            PasswortAntwort a;
            if (Skript())
                a = Skript()(QStringLiteral("Benutzeranmeldung"));
            else {
                qCritical("Benutzeranmeldung ohne Bildschirm: Anmeldung als Gast");
                break;
            }
            // Only what the list offers: users 1 to 20 with a password, the guest, the administrator.
            const bool wählbar = a.Benutzer == 0 || a.Benutzer == 1 ||
                                 (a.Benutzer >= 2 && a.Benutzer <= 21 && BenutzerPasswortGesetzt(a.Benutzer));
            if (wählbar && BenutzerPasswortPrüfen(a.Benutzer, a.Eingabe)) {
                gewählt = a.Benutzer;
                break;
            }
            if (!AnmeldungKorrigieren())
                break;
        }
        m.AdministratorAngemeldet = gewählt == 0;
        m.Benutzerrechte = BenutzerrechteLaden(gewählt);
        return gewählt;
    }
    return Fenster().anmelden();
}
