/*
 * Scrambles and unscrambles texts, hashes and checks passwords through libsodium, and splits and
 * joins the flags and password of a user record. The hash routines share one cost setting for the
 * process, and hashing, verifying and comparing begin by making sure that libsodium is
 * initialised. A password check picks its way by the form of the stored value: empty, hash, or old
 * scrambled text.
 */
#include "platform/kennwort/Kennwort.h"

#include <sodium.h>

#include <QByteArray>

#include "base/Codepage.h"

namespace kennwort {

namespace {

// Key of the scrambling; the program and the user-management library use this one.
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
    // Initialised once, on the first call. sodium_init gives 0 the first time, 1 when the library
    // was ready already and -1 on failure, so only a negative result counts as failure.
    static const bool bereit = sodium_init() >= 0;
    return bereit;
}

// Constant-time comparison of two texts of any length: both are hashed first.
bool GleichKonstanteZeit(const QString& a, const QString& b)
{
    if (!SodiumBereit())
        return false;
    // The two hashes have the same length whatever the texts hold, which sodium_memcmp needs, as
    // it compares a fixed number of bytes.
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    unsigned char hx[crypto_generichash_BYTES], hy[crypto_generichash_BYTES];
    crypto_generichash(hx, sizeof hx, reinterpret_cast<const unsigned char*>(x.constData()), size_t(x.size()),
                       nullptr, 0);
    crypto_generichash(hy, sizeof hy, reinterpret_cast<const unsigned char*>(y.constData()), size_t(y.size()),
                       nullptr, 0);
    return sodium_memcmp(hx, hy, sizeof hx) == 0;
}

} // namespace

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

bool PasswortHashVeraltet(const QString& gespeichert)
{
    if (!IstPasswortHash(gespeichert))
        return true;
    // Any result but 0 counts as out of date: libsodium gives 1 for other limits and -1 for a text
    // it cannot parse as a hash.
    const QByteArray h = gespeichert.toLatin1();
    return crypto_pwhash_str_needs_rehash(h.constData(), HashAufwand().ops, HashAufwand().mem) != 0;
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
    // Scrambling a second time gives back the old password in plain, which is then compared with
    // the entry.
    return GleichKonstanteZeit(TextVerschlüsseln(gespeichert), eingabe);
}

QString BenutzerSchlüssel(int16_t slot)
{
    return QStringLiteral("FormZustandA") + QString::asprintf("%02d", int(slot));
}

Benutzermemo MemowertTeilen(const QString& memowert)
{
    Benutzermemo m;
    const qsizetype p = memowert.indexOf(u';');
    // The first ";" is the separator, so the stored password may hold further ones: "110;a;b"
    // gives the flags "110" and the password "a;b".
    if (p >= 0) {
        m.MitTrenner = true;
        m.Flags = memowert.left(p);
        m.Passwort = memowert.mid(p + 1);
    } else {
        m.Flags = memowert;
    }
    return m;
}

QString MemowertBilden(const QString& flags, const QString& gespeicherterWert)
{
    return flags + u';' + gespeicherterWert;
}

QChar Füllzeichen(int16_t slot)
{
    return slot == 0 ? u'1' : u'0';
}

QString FlagsAufgefüllt(const QString& flags, int n, int16_t slot)
{
    if (flags.size() >= n)
        return flags;
    // Not cut to n: "11" with n = 4 in slot 5 becomes "110000", six characters, and positions 2
    // and 3 read as "0".
    return flags + QString(n, Füllzeichen(slot));
}

int FlagWert(QChar c)
{
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
}

} // namespace kennwort
