#pragma once
// The user records of a client as the user-management library reads and writes them: through the
// caller's own updatable table view on `Einstellungen` (indexed by its key "Einstellung"), so
// that every change is in the caller's database at once. The record format is the one of
// platform/kennwort, which the program's login reads.
//
// Slots 0 to 21: 0 "Administrator" (every function allowed when no flag is stored), 1 "Gast"
// and 2 to 21 "Benutzer 1" to "Benutzer 20" (every function forbidden when no flag is stored).
// Passwords are write-only here: a new one is stored as a salted hash, a stored one is never
// read back, only whether there is one.
#include <cstdint>

#include <QString>

#include "base/ArrayObjekt.h"
#include "platform/dao/Dao.h"
#include "users/BenutzerExport.h"

class QZBENUTZER_EXPORT Benutzerdaten {
public:
    Benutzerdaten() = default;
    // `anzSchutz`: the number of protected functions of the calling program, the length of every
    // flag string it stores and tests.
    Benutzerdaten(dao::RecordsetPtr einstellungen, int16_t programmNr, int16_t anzSchutz);

    int16_t ProgrammNr() const { return programmNr_; }
    int16_t AnzSchutz() const { return anzSchutz_; }
    const dao::RecordsetPtr& Einstellungen() const { return einstellungen_; }

    // "Administrator", "Gast", "Benutzer 1" … "Benutzer 20".
    static QString Bezeichnung(int16_t slot);
    // The slot's entry in the user list: the label, plus ": " and the name when it has one.
    static QString Listeneintrag(int16_t slot, const QString& name);

    // The display name, unscrambled and as stored (not trimmed); empty when the slot has none.
    QString BenutzerName(int16_t slot) const;
    // Fills the rights array of the slot: rows 1 to AnzSchutz, column 0 the function's name from
    // the program's rights list (with `mitNamen`; empty beyond the list), column 1 the flag's
    // numeric value (0 to 9; only 1 means allowed). A missing or short flag string gives the
    // missing positions the slot's default.
    void BenutzerLaden(int16_t slot, ArrayObjekt& rechte, bool mitNamen = true) const;
    // Whether a password is stored for the slot.
    bool BenutzerPasswortGesetzt(int16_t slot) const;

    // Writes the slot's record in one update: the name scrambled, then exactly AnzSchutz flags
    // from column 1 of rows 1 to AnzSchutz (each value as its text, an empty cell adds nothing),
    // ";" and the password. A non-empty `neuesPasswort` replaces the stored password by its hash
    // (at most PasswortHöchstlänge characters; a longer one is refused with a message and nothing
    // is written); an empty one keeps the stored value byte for byte, also an old scrambled one.
    // A failing write is reported and leaves the record as it was. False when nothing was written.
    bool BenutzerSpeichern(int16_t slot, const QString& name, const QString& neuesPasswort, const ArrayObjekt& rechte);
    // Writes the record as BenutzerSpeichern does, without a password. Refused with a message for
    // the administrator while the client's user management is on: without the administrator's
    // password anybody could log in with every right.
    bool BenutzerPasswortLöschen(int16_t slot, const QString& name, const ArrayObjekt& rechte);

    // The client setting "FormZustand" (user management on), read as a truth value; off when it
    // is missing or no truth value.
    bool BenutzerverwaltungEingeschaltet() const;

    // The library's own settings reader on the view: the value of `Wert` (`Memowert` with
    // `memo`), trimmed of blanks unless `ungetrimmt`; `vorgabe` for a missing key or an empty
    // value. (The records are written by BenutzerSpeichern, both fields in one update.)
    QString EinstellungLesen(const QString& schlüssel, const QString& vorgabe = {}, bool memo = false,
                             bool ungetrimmt = false) const;

private:
    enum class Passwortwahl { Behalten, Neu, Löschen };
    bool speichern(int16_t slot, const QString& name, Passwortwahl wahl, const QString& neuesPasswort,
                   const ArrayObjekt& rechte);
    dao::Recordset* tabelle() const;

    dao::RecordsetPtr einstellungen_;
    int16_t programmNr_ = 0;
    int16_t anzSchutz_ = 0;
};

// Title of the library's message boxes.
QZBENUTZER_EXPORT QString BenutzerverwaltungTitel();
