#pragma once
// The user record format and the password routines shared by the program and the
// user-management library (qzsoftwarebenutzer): both link this one implementation, so a record
// written by one side is the record the other reads.
//
// A user record is the setting "FormZustandA" + two-digit slot (00 administrator, 01 guest,
// 02..21 users 1..20): `Wert` holds the display name scrambled, `Memowert` the permission flags
// (one character per protected function, "1" allowed), then ";" and the password. A password is
// stored as a salted slow hash (libsodium, Argon2id); records of older versions hold it scrambled
// and are still read until the login replaces the value by a hash.
#include <cstddef>
#include <cstdint>

#include <QString>

namespace kennwort {

// ----- scrambling -------------------------------------------------------------------------------
// The reversible scrambling of display names and of old passwords: each code page 1252 byte is
// combined by exclusive-or with the byte of a fixed five-letter key at its place (the key
// repeated). The result has the length of the text; applied twice it gives back the text.
QString TextVerschlüsseln(const QString& text);

// ----- password hashes --------------------------------------------------------------------------
// Hash cost. The program uses libsodium's interactive limits; tests may lower them. The cost is
// one setting of the process, shared by every caller.
void PasswortHashAufwandSetzen(unsigned long long opslimit, size_t memlimit);
void PasswortHashAufwandMinimal();     // the lowest limits libsodium allows (tests)
void PasswortHashAufwandStandard();    // back to the program's limits

// The most characters a password may have: the entry fields take no more, so a longer password
// could be stored but never typed.
inline constexpr int PasswortHöchstlänge = 5;

// Hash of a password for storing; the empty password, and a failure of the hashing, give the
// empty text.
QString PasswortHash(const QString& passwort);
// Whether a stored value is a hash (and not an old scrambled value).
bool IstPasswortHash(const QString& gespeichert);
// Whether a hash was made with other limits than the current ones (it should be made again at
// the next correct entry). An old scrambled value counts as out of date as well.
bool PasswortHashVeraltet(const QString& gespeichert);
// Compares an entry with a stored value (hash or old scrambled value) in constant time.
// An empty stored value accepts only the empty entry.
bool PasswortVergleichen(const QString& gespeichert, const QString& eingabe);

// ----- user records -----------------------------------------------------------------------------
inline constexpr int16_t BenutzerAnzahl = 22;     // slots 0 to 21
// Settings key of user slot nn: "FormZustandA" + nn with two digits.
QString BenutzerSchlüssel(int16_t slot);

// `Memowert` of a record split at its first ";": the flags before it, the stored password
// (hash or old scrambled value) after it. A text without ";" is all flags and has no password.
struct Benutzermemo {
    QString Flags;
    QString Passwort;
    bool MitTrenner = false;
};
Benutzermemo MemowertTeilen(const QString& memowert);
// `Memowert` from the flags and the stored password value (taken as it is).
QString MemowertBilden(const QString& flags, const QString& gespeicherterWert);

// The character that stands for a flag the record lacks: "1" for the administrator (slot 0),
// "0" for every other slot.
QChar Füllzeichen(int16_t slot);
// The flag string read for n functions: one shorter than n gets n fill characters appended, so
// that every missing position has the slot's default.
QString FlagsAufgefüllt(const QString& flags, int n, int16_t slot);
// The numeric value of a flag character: a digit gives its value, any other character 0.
int FlagWert(QChar c);
// A function counts as allowed only when its flag has the value 1.
inline bool FlagErlaubt(QChar c) { return FlagWert(c) == 1; }

} // namespace kennwort
