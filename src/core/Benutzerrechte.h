#pragma once
// User records of the client database and the right check. Records "FormZustandA" + nn
// (nn = 00 administrator, 01 guest, 02..21 users 1..20): Wert holds the display name, Memowert
// the rights text (one "1"/"0" per right), then ";" and the password hash.
#include <array>
#include <cstdint>

#include <QString>

constexpr int AnzahlBenutzerrechte = 106;

// Settings key of user record nn.
QString BenutzerSchlüssel(int16_t benutzer);
// Whether the record exists (has a rights text or a password).
bool BenutzerVorhanden(int16_t benutzer);
// Display name of the record (empty when none).
QString BenutzerName(int16_t benutzer);
// Label in the login list: "Benutzer 4", "Gast", "Administrator", or "Name [Benutzer 4]".
QString BenutzerBezeichnung(int16_t benutzer);

// Whether the record carries a password.
bool BenutzerPasswortGesetzt(int16_t benutzer);
// Compares an entry with the record's password (constant time). An old scrambled password is
// replaced by a hash at the first correct entry. A record without password accepts only the
// empty entry. A missing record accepts nothing, except the guest's with the empty entry.
bool BenutzerPasswortPrüfen(int16_t benutzer, const QString& eingabe);

// The rights of a record, indexed by right number. A missing record has no rights; a short
// rights text is filled up with "1" for the administrator and "0" for everyone else.
std::array<bool, AnzahlBenutzerrechte> BenutzerrechteLaden(int16_t benutzer);

// True when the command guarded by right `recht` may run: always with user management off;
// otherwise only when the logged-in user holds the right. A refusal is explained in a message;
// a number outside 0..105 is refused.
bool BenutzerrechtPrüfen(int32_t recht);
