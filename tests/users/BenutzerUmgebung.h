#pragma once
// A client opened by the program's own routines, whose settings view goes to the user-management
// library as the program passes it, with the hash cost lowered as core's tests do.
#include <gtest/gtest.h>

#include "MandantUmgebung.h"
#include "core/Benutzerrechte.h"
#include "core/Einstellungen.h"
#include "platform/kennwort/Kennwort.h"
#include "users/Benutzerdaten.h"

class BenutzerUmgebung : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        kennwort::PasswortHashAufwandMinimal();
    }
    void TearDown() override
    {
        kennwort::PasswortHashAufwandStandard();
        MandantUmgebung::TearDown();
    }

    // The library's record access on the program's own settings view.
    static Benutzerdaten Satzdaten(int16_t programmNr = 1, int16_t anzSchutz = 106)
    {
        return Benutzerdaten(OffenerMandant().EinstellungenTabelle, programmNr, anzSchutz);
    }
    // A record written as it stands (through the program's settings routine).
    static void SatzSchreiben(int16_t slot, const QString& wert, const QString& memowert)
    {
        ASSERT_TRUE(EinstellungSchreiben(BenutzerSchlüssel(slot), wert));
        ASSERT_TRUE(EinstellungSchreiben(BenutzerSchlüssel(slot), memowert, true));
    }
    // The two fields exactly as stored.
    static QString Wert(int16_t slot) { return EinstellungLesen(BenutzerSchlüssel(slot), Variant(), false, true); }
    static QString Memo(int16_t slot) { return EinstellungLesen(BenutzerSchlüssel(slot), Variant(), true, true); }
    static QString Flags(int16_t slot) { return kennwort::MemowertTeilen(Memo(slot)).Flags; }
    static QString GespeichertesPasswort(int16_t slot) { return kennwort::MemowertTeilen(Memo(slot)).Passwort; }

    // Column 1 of a rights array as a flag string ("1", "0", …).
    static QString Spalte1(const ArrayObjekt& a)
    {
        QString s;
        for (int i = a.LowerBound(1); i <= a.UpperBound(1); ++i)
            s += a.Value(i, 1).toString();
        return s;
    }
};
