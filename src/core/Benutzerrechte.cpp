/*
 * Reads user records from the client settings and answers who exists, what a user is called,
 * whether a password fits and which rights apply. One key holds two values: a memo with the rights
 * and the password, and a short text with the scrambled name. BenutzerPasswortPrüfen is the only
 * function here that writes a record. BenutzerrechtPrüfen does not read the settings but relies on
 * the rights held in the client status.
 */
#include "core/Benutzerrechte.h"

#include "core/Einstellungen.h"
#include "core/Passwort.h"
#include "core/Programmstatus.h"
#include "platform/kennwort/Kennwort.h"
#include "platform/ui/Meldungen.h"

namespace {

struct Benutzersatz {
    bool vorhanden = false;
    QString rechte;     // before the first ";"
    QString passwort;   // after it: a hash, or an old scrambled value
};

// The name is read as stored: its scrambled form may begin or end with a blank.
Benutzersatz SatzLesen(int16_t benutzer)
{
    Benutzersatz s;
    const QString memo = EinstellungLesen(BenutzerSchlüssel(benutzer), QString(), true);
    const QString name = EinstellungLesen(BenutzerSchlüssel(benutzer), QString(), false, true);
    // Either value is enough, so a user with a name but an empty memo still has a record.
    s.vorhanden = !memo.isEmpty() || !name.isEmpty();
    const kennwort::Benutzermemo m = kennwort::MemowertTeilen(memo);
    s.rechte = m.Flags;
    s.passwort = m.Passwort;
    return s;
}

} // namespace

QString BenutzerSchlüssel(int16_t benutzer)
{
    return kennwort::BenutzerSchlüssel(benutzer);
}

bool BenutzerVorhanden(int16_t benutzer)
{
    return SatzLesen(benutzer).vorhanden;
}

QString BenutzerName(int16_t benutzer)
{
    const QString gespeichert = EinstellungLesen(BenutzerSchlüssel(benutzer), QString(), false, true);
    // The same routine that scrambles is applied to the stored form to get the readable name.
    // Trimming has to come afterwards, because blanks at the ends of the stored form belong to it.
    return TextVerschlüsseln(gespeichert).trimmed();
}

// Numbers 0 and 1 are fixed roles, so user 2 is shown as "Benutzer 1", or as "Kasse [Benutzer 1]"
// when its name is "Kasse".
QString BenutzerBezeichnung(int16_t benutzer)
{
    QString art;
    if (benutzer == 0)
        art = QStringLiteral("Administrator");
    else if (benutzer == 1)
        art = QStringLiteral("Gast");
    else
        art = QStringLiteral("Benutzer ") + QString::number(benutzer - 1);
    const QString name = BenutzerName(benutzer);
    return name.isEmpty() ? art : name + QStringLiteral(" [") + art + u']';
}

bool BenutzerPasswortGesetzt(int16_t benutzer)
{
    return !SatzLesen(benutzer).passwort.isEmpty();
}

bool BenutzerPasswortPrüfen(int16_t benutzer, const QString& eingabe)
{
    const Benutzersatz s = SatzLesen(benutzer);
    // Only a user with a record logs in. The guest, where every failed login ends, stays
    // possible: without a record it has no rights.
    if (!s.vorhanden)
        return benutzer == 1 && eingabe.isEmpty();
    if (!PasswortVergleichen(s.passwort, eingabe))
        return false;
    // This must follow the successful comparison, since only then is the input known to be the
    // password to hash. The rights are written back along with it because both share one memo. The
    // result of the write does not affect the login.
    if (!s.passwort.isEmpty() && !IstPasswortHash(s.passwort)) {
        // Only a hash that was made replaces the old value: an empty one would remove the password.
        const QString hash = PasswortHash(eingabe);
        if (!hash.isEmpty())
            EinstellungSchreiben(BenutzerSchlüssel(benutzer), kennwort::MemowertBilden(s.rechte, hash), true);
    }
    return true;
}

// A negative number or a user without a record gets no rights at all.
std::array<bool, AnzahlBenutzerrechte> BenutzerrechteLaden(int16_t benutzer)
{
    std::array<bool, AnzahlBenutzerrechte> rechte{};
    if (benutzer < 0)
        return rechte;
    const Benutzersatz s = SatzLesen(benutzer);
    if (!s.vorhanden)
        return rechte;
    // The stored flags may be shorter than the list of rights. They are filled up first because
    // at() in the loop needs a character for each right.
    const QString flags = kennwort::FlagsAufgefüllt(s.rechte, AnzahlBenutzerrechte, benutzer);
    for (int n = 0; n < AnzahlBenutzerrechte; ++n)
        rechte[size_t(n)] = kennwort::FlagErlaubt(flags.at(n));
    return rechte;
}

// With user administration off, everything is allowed. With it on, a number outside the table is
// refused like a missing right, and the range test must come before the array access.
bool BenutzerrechtPrüfen(int32_t recht)
{
    const Mandantstatus& m = OffenerMandant();
    if (!m.BenutzerverwaltungAktiv)
        return true;
    if (recht >= 0 && recht < AnzahlBenutzerrechte && m.Benutzerrechte[size_t(recht)])
        return true;
    // The message is shown here, so a caller only has to stop its action on false.
    MsgBox(QStringLiteral("Diese Aktion ist über die Benutzerverwaltung für den angemeldeten Benutzer nicht erlaubt.\r\r"
                          "Zur Änderung der Benutzerrechte steht die folgende Funktion zur Verfügung:\r"
                          "'Optionen / Allgemeines / Benutzer'.\r"
                          "Die Änderung der Benutzerrechte ist nur für einen als Administrator angemeldeten Benutzer möglich.\r\r"
                          "Die Anmeldung als Benutzer oder das Wechseln des aktuellen Benutzers erfolgt über\r"
                          "'? / Benutzeranmeldung' oder über die Tastenkombination 'Strg+Umschalt+B'."));
    return false;
}
