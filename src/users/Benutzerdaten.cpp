/*
 * Keeps the user records of the user management in a settings recordset, one record per slot. The
 * field Wert holds the encoded name, Memowert the rights flags together with the password hash.
 * Reading goes through EinstellungLesen, which turns errors and missing records into a default;
 * both public ways of writing end in speichern, which writes the whole record and reports success
 * as a bool. The recordset is shared, so its index is checked and the record sought anew for each
 * access.
 */
#include "users/Benutzerdaten.h"

#include "base/Randblanks.h"
#include "platform/kennwort/Kennwort.h"
#include "platform/ui/Meldungen.h"
#include "users/Rechtelisten.h"

namespace {

// A flag value as it goes into the record: a number as its digits, a text as it stands.
QString FlagText(const Variant& wert)
{
    if (wert.isNullOrEmpty())
        return {};
    if (wert.isNumber())
        return QString::number(wert.toLong());
    return wert.toString();
}

} // namespace

QString BenutzerverwaltungTitel() { return QStringLiteral("QZSoftwareBenutzer"); }

// anzSchutz is the number of rights; a negative number is accepted here and treated as 0 where it
// is used.
Benutzerdaten::Benutzerdaten(dao::RecordsetPtr einstellungen, int16_t programmNr, int16_t anzSchutz)
    : einstellungen_(std::move(einstellungen)), programmNr_(programmNr), anzSchutz_(anzSchutz)
{
}

QString Benutzerdaten::Bezeichnung(int16_t slot)
{
    if (slot == 0)
        return QStringLiteral("Administrator");
    if (slot == 1)
        return QStringLiteral("Gast");
    // Slots 0 and 1 are fixed roles, so numbering starts after them: slot 2 is "Benutzer 1".
    return QStringLiteral("Benutzer ") + QString::number(slot - 1);
}

QString Benutzerdaten::Listeneintrag(int16_t slot, const QString& name)
{
    return name.isEmpty() ? Bezeichnung(slot) : Bezeichnung(slot) + QStringLiteral(": ") + name;
}

// Null when there is no recordset or it is closed. Seek searches by the current index, so the
// primary key is selected again if another user of the recordset has changed it. Errors from the
// database pass through; callers catch them.
dao::Recordset* Benutzerdaten::tabelle() const
{
    dao::Recordset* rs = einstellungen_.get();
    if (!rs || !rs->IsOpen())
        return nullptr;
    if (rs->Index().compare(QStringLiteral("PrimaryKey"), Qt::CaseInsensitive) != 0)
        rs->SetIndex(QStringLiteral("PrimaryKey"));
    return rs;
}

// The default comes back for a closed table, a missing record, a database error and also an empty
// value, so callers cannot tell these apart. `memo` chooses the field Memowert instead of Wert.
// User records are read with `ungetrimmt`, because a blank at the edge of an encoded text can be
// part of it.
QString Benutzerdaten::EinstellungLesen(const QString& schlüssel, const QString& vorgabe, bool memo, bool ungetrimmt) const
{
    QString ergebnis;
    try {
        if (dao::Recordset* rs = tabelle()) {
            rs->Seek(QStringLiteral("="), {Variant(schlüssel)});
            if (!rs->NoMatch()) {
                const Variant v = rs->Value(memo ? QStringLiteral("Memowert") : QStringLiteral("Wert"));
                const QString text = v.isNullOrEmpty() ? QString() : v.toString();
                ergebnis = ungetrimmt ? text : OhneRandblanks(text);
            }
        }
    } catch (const dao::Fehler&) {
        ergebnis.clear();
    }
    return ergebnis.isEmpty() ? vorgabe : ergebnis;
}

QString Benutzerdaten::BenutzerName(int16_t slot) const
{
    const QString gespeichert = EinstellungLesen(kennwort::BenutzerSchlüssel(slot), QString(), false, true);
    // The same function encodes the name in speichern and decodes it here; applying it twice has
    // to give back the clear text.
    return gespeichert.isEmpty() ? QString() : kennwort::TextVerschlüsseln(gespeichert);
}

void Benutzerdaten::BenutzerLaden(int16_t slot, ArrayObjekt& rechte, bool mitNamen) const
{
    const int n = std::max<int>(0, anzSchutz_);
    // Rows run from 1 to n, one per right; column 0 takes the name and column 1 the flag.
    rechte.ReDim(1, n, 0, 1);
    const QString memo = EinstellungLesen(kennwort::BenutzerSchlüssel(slot), QString(), true, true);
    // The flags are filled up to n characters, which the loop relies on: right 1 is read at
    // position 0, right n at n - 1. For a slot without a record the whole text comes from this
    // filling.
    const QString flags = kennwort::FlagsAufgefüllt(kennwort::MemowertTeilen(memo).Flags, n, slot);
    for (int i = 1; i <= n; ++i) {
        if (mitNamen) {
            const QString name = Rechtename(programmNr_, i);
            if (!name.isEmpty())
                rechte.SetValue(i, 0, Variant(name));
        }
        rechte.SetValue(i, 1, Variant(int32_t(kennwort::FlagWert(flags.at(i - 1)))));
    }
}

bool Benutzerdaten::BenutzerPasswortGesetzt(int16_t slot) const
{
    const QString memo = EinstellungLesen(kennwort::BenutzerSchlüssel(slot), QString(), true, true);
    // An empty password part stands for no password, which is why speichern refuses to store an
    // empty hash.
    return !kennwort::MemowertTeilen(memo).Passwort.isEmpty();
}

bool Benutzerdaten::BenutzerverwaltungEingeschaltet() const
{
    bool ok = false;
    // The on/off state is kept under "FormZustand". A missing setting reads as "0", and a text
    // that cannot be converted counts as off.
    const bool an = Variant(EinstellungLesen(QStringLiteral("FormZustand"), QStringLiteral("0"))).toBool(&ok);
    return ok && an;
}

// An empty new password means that the old one is kept, so this method cannot remove a password;
// BenutzerPasswortLöschen does that.
bool Benutzerdaten::BenutzerSpeichern(int16_t slot, const QString& name, const QString& neuesPasswort,
                                      const ArrayObjekt& rechte)
{
    return speichern(slot, name, neuesPasswort.isEmpty() ? Passwortwahl::Behalten : Passwortwahl::Neu,
                     neuesPasswort, rechte);
}

bool Benutzerdaten::BenutzerPasswortLöschen(int16_t slot, const QString& name, const ArrayObjekt& rechte)
{
    // Only slot 0 is held back, and only while the user management is on; nothing has been written
    // at this point.
    if (slot == 0 && BenutzerverwaltungEingeschaltet()) {
        MsgBox(QStringLiteral("Das Passwort des Administrators kann nicht gelöscht werden, solange die "
                              "Benutzerverwaltung eingeschaltet ist.\r\r"
                              "Ohne Administrator-Passwort wäre eine Anmeldung mit vollen Rechten ohne "
                              "Passwort möglich.\r"
                              "Bitte schalten Sie zuerst die Benutzerverwaltung aus."),
               vbExclamation, BenutzerverwaltungTitel());
        return false;
    }
    return speichern(slot, name, Passwortwahl::Löschen, QString(), rechte);
}

// All checks and the hashing come before the record is touched, so a refusal leaves it as it was.
// Without an open table it returns false with no message; the other failures tell the user.
bool Benutzerdaten::speichern(int16_t slot, const QString& name, Passwortwahl wahl, const QString& neuesPasswort,
                              const ArrayObjekt& rechte)
{
    dao::Recordset* rs = nullptr;
    try {
        rs = tabelle();
    } catch (const dao::Fehler&) {
        rs = nullptr;
    }
    if (!rs)
        return false;
    // A password that is too long is refused, not cut, since the user would not know which part
    // counts.
    if (wahl == Passwortwahl::Neu && neuesPasswort.size() > kennwort::PasswortHöchstlänge) {
        MsgBox(QStringLiteral("Das Passwort darf höchstens %1 Zeichen lang sein!").arg(kennwort::PasswortHöchstlänge)
                   + QStringLiteral("\r\rDas bisherige Passwort bleibt bestehen."),
               vbExclamation, BenutzerverwaltungTitel());
        return false;
    }

    const QString schlüssel = kennwort::BenutzerSchlüssel(slot);
    // Stays empty for Passwortwahl::Löschen, and that is what removes the password.
    QString passwort;
    if (wahl == Passwortwahl::Behalten) {
        // Memowert is written as a whole, so the stored hash has to be fetched and put back;
        // otherwise changing a right would delete the password.
        passwort = kennwort::MemowertTeilen(EinstellungLesen(schlüssel, QString(), true, true)).Passwort;
    } else if (wahl == Passwortwahl::Neu) {
        {
            // The inner block ends the life of this object before a message box can appear.
            SanduhrWährend sanduhr;
            passwort = kennwort::PasswortHash(neuesPasswort);
        }
        if (passwort.isEmpty()) {
            MsgBox(QStringLiteral("Das Passwort konnte nicht verschlüsselt werden.\r\r"
                                  "Das bisherige Passwort bleibt bestehen."),
                   vbCritical, BenutzerverwaltungTitel());
            return false;
        }
    }

    QString flags;
    const int n = std::max<int>(0, anzSchutz_);
    // One flag after the other in the order of the rights: 1, 0, 1 becomes "101". BenutzerLaden
    // reads them back by position, so `rechte` needs rows 1 to n in the same order.
    for (int i = 1; i <= n; ++i)
        flags += FlagText(rechte.Value(i, 1));

    try {
        // Sought here even if the record was just read, because Edit works on the current record
        // and the recordset may stand elsewhere.
        rs->Seek(QStringLiteral("="), {Variant(schlüssel)});
        if (rs->NoMatch()) {
            rs->AddNew();
            // The key is set only for a new record; without it no later Seek would find the slot.
            rs->SetValue(QStringLiteral("Einstellung"), Variant(schlüssel));
        } else {
            rs->Edit();
        }
        rs->SetValue(QStringLiteral("Wert"), Variant(kennwort::TextVerschlüsseln(name)));
        rs->SetValue(QStringLiteral("Memowert"), Variant(kennwort::MemowertBilden(flags, passwort)));
        // Name, flags and password reach the table together, in this one step.
        rs->Update();
        return true;
    } catch (const dao::Fehler& f) {
        // A begun AddNew or Edit is dropped so that the shared recordset is not left in the middle
        // of a change. EditMode is asked first, since Seek may have failed before any change
        // began. The inner catch keeps a second error from hiding the first, which is the one
        // reported.
        try {
            if (rs->EditMode() != dao::dbEditNone)
                rs->CancelUpdate();
        } catch (const dao::Fehler&) {
        }
        MsgBox(QStringLiteral("Die Einstellungen von '") + Bezeichnung(slot)
                   + QStringLiteral("' konnten nicht gespeichert werden!\r\r") + dao::Fehlerzeilen(f),
               vbCritical, BenutzerverwaltungTitel());
        return false;
    }
}
