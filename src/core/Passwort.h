#pragma once
// Stored passwords of a client (kind 1 client password, kind 2 options password), the password
// prompt and the user login. The window `passwort` that asks is in core/fenster/Passwortfenster.h.
//
// Passwords are kept as salted slow hashes (libsodium, Argon2id) under the settings keys
// "VGStatus" + kind + ":"; an entry is compared with the hash in constant time. Values written by
// older versions are scrambled with TextVerschlüsseln; such a value is still accepted and is
// replaced by a hash at the first correct entry.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

#include "platform/kennwort/Kennwort.h"

// The routines below up to PasswortVergleichen are the shared ones of platform/kennwort, which the
// user-management library links as well.
// The reversible scrambling of older versions (code page 1252 XOR a five-letter key). Applied
// twice it gives back the text. Used only to read values written by older versions and the
// display names of user records.
QString TextVerschlüsseln(const QString& text);

// Hash cost. The program uses libsodium's interactive limits; tests may lower them.
void PasswortHashAufwandSetzen(unsigned long long opslimit, size_t memlimit);
void PasswortHashAufwandMinimal();     // the lowest limits libsodium allows (tests)
void PasswortHashAufwandStandard();    // back to the program's limits

// Hash of a password for storing; the empty password gives the empty text (no password).
QString PasswortHash(const QString& passwort);
// Whether a stored value is a hash (and not an old scrambled value).
bool IstPasswortHash(const QString& gespeichert);
// Compares an entry with a stored value (hash or old scrambled value) in constant time.
// An empty stored value accepts only the empty entry.
bool PasswortVergleichen(const QString& gespeichert, const QString& eingabe);

// Settings key of a password kind: "VGStatus1:".
QString PasswortSchlüssel(int16_t art);
// The stored value of a password kind (hash or old scrambled value; empty = no password). For
// kind 1 of a client last closed by a version below 16, an old "FormStatus00:" value is taken
// over first.
QString PasswortLesen(int16_t art);
bool PasswortGesetzt(int16_t art);
// Checks an entry against the stored password of the kind; a correct entry of an old scrambled
// value stores its hash in its place (and clears the old key).
bool PasswortPrüfen(int16_t art, const QString& eingabe);
// The most characters a password may have: the entry field takes no more, so a longer password
// could be stored but never typed.
inline constexpr int PasswortHöchstlänge = kennwort::PasswortHöchstlänge;
// Stores a new password of the kind as a hash; the empty text removes the password. A password
// longer than PasswortHöchstlänge is refused with a message and nothing changes (false).
bool PasswortSpeichern(int16_t art, const QString& passwort);

// What the prompt and the login window use of the engine: the text shown with the client's
// number, the two messages, and the check of an entry (against the password of a kind, with
// take-over into a hash, or for kind 0 against the stored value given).
QString PasswortAnzeigetext(const QString& anzeigeText);
void FalschesPasswortMelden();
// Asks whether the user wants to correct a wrong login entry; true for "Ja".
bool AnmeldungKorrigieren();
bool PasswortEingabePrüfen(int16_t art, const QString& gespeichert, const QString& eingabe);

// The windows that ask, installed by core/fenster (KernfensterInstallieren): `abfragen` shows the
// prompt for a kind and tells whether the entry was right; `anmelden` shows the login and gives
// the chosen record (having loaded its rights). Without them, without a screen or while a script
// is set, nothing is shown.
struct Passwortfenster {
    std::function<bool(int16_t art, const QString& anzeigeText)> abfragen;
    std::function<int16_t()> anmelden;
    // Shows the prompt for a stored value of another client file and tells whether the entry was right.
    std::function<bool(const QString& gespeichert, const QString& anzeigeText)> abfragenGegen;
};
void PasswortfensterSetzen(Passwortfenster fenster);

// Asks for the password of kind `art` when one is stored; true when none is stored or the entry
// was right. The window is shown modally unless an answer script is set or no window can be shown.
bool PasswortAbfragen(int16_t art, const QString& anzeigeText);
// The same for a password stored elsewhere (another client file that is about to be read): true
// when `gespeichert` is empty or the entry matches it. Without a window or script it refuses.
bool PasswortAbfragenGegen(const QString& gespeichert, const QString& anzeigeText);
// Logs a user in (login window); returns the chosen record number (1 = guest after a refusal).
int16_t BenutzerAnmeldungDurchführen();

// Answers instead of the window (tests and unattended runs): the script gets the display text
// (prompt) or "Benutzeranmeldung" and returns the entry; for the login it returns the record
// number in `benutzer`. An empty function shows the window again.
struct PasswortAntwort {
    QString Eingabe;
    int16_t Benutzer = 0;
};
void PasswortSkriptSetzen(std::function<PasswortAntwort(const QString& anzeigeText)> skript);
