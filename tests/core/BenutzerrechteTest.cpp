/*
 * Checks the rights test that guards actions and the reading of rights from the stored user
 * records. The first two tests set the open client's rights directly and look at the answer and
 * the refusal box. The loading test writes records made of a string of flags and an optional
 * encrypted password after ";", then counts the flags that come back. All of them change
 * program-wide state, which the fixture resets after each test.
 */
#include <gtest/gtest.h>

#include "EinstellungenTestHilfe.h"
#include "Programmzustand.h"
#include "base/Programm.h"
#include "core/Benutzerrechte.h"
#include "core/Passwort.h"
#include "platform/ui/Testskript.h"

namespace {

const QString VerbotText =
    "Diese Aktion ist über die Benutzerverwaltung für den angemeldeten Benutzer nicht erlaubt.\r\r"
    "Zur Änderung der Benutzerrechte steht die folgende Funktion zur Verfügung:\r"
    "'Optionen / Allgemeines / Benutzer'.\r"
    "Die Änderung der Benutzerrechte ist nur für einen als Administrator angemeldeten Benutzer möglich.\r\r"
    "Die Anmeldung als Benutzer oder das Wechseln des aktuellen Benutzers erfolgt über\r"
    "'? / Benutzeranmeldung' oder über die Tastenkombination 'Strg+Umschalt+B'.";

class Benutzerrechte : public ::testing::Test {
protected:
    void TearDown() override { testutil::ProgrammzustandZurücksetzen(); }
};

} // namespace

TEST_F(Benutzerrechte, Prüfen)
{
    Mandantstatus& m = OffenerMandant();
    m.Benutzerrechte.fill(false);
    m.Benutzerrechte[48] = true;
    struct Fall { bool verwaltung; int recht; bool erlaubt; };
    // With user management off, any number is allowed, even one outside the table. With it on,
    // right 48 passes as the one granted; 105 is the last valid index, and 106, 200 and -1 lie
    // outside and are refused.
    const Fall fälle[] = {
        {false, 49, true}, {false, 200, true}, {false, -1, true},
        {true, 48, true}, {true, 49, false}, {true, 0, false},
        {true, 105, false}, {true, 106, false}, {true, 200, false}, {true, -1, false},
    };
    for (const Fall& f : fälle) {
        m.BenutzerverwaltungAktiv = f.verwaltung;
        // An allowed right must show no box, so its script is empty; a refused one needs a single
        // OK.
        Testskript skript(f.erlaubt ? std::vector<int>{} : std::vector<int>{vbOK});
        EXPECT_EQ(BenutzerrechtPrüfen(f.recht), f.erlaubt) << f.verwaltung << "/" << f.recht;
        if (!f.erlaubt) {
            ASSERT_EQ(skript.gezeigt().size(), 1u);
            EXPECT_EQ(skript.gezeigt()[0].text, VerbotText);
            EXPECT_EQ(skript.gezeigt()[0].flags, vbOKOnly);
            EXPECT_EQ(skript.gezeigt()[0].titel, Programmtitel());
        }
    }
}

TEST_F(Benutzerrechte, NieGeladeneRechteVerbieten)
{
    // A default state grants nothing, so switching user management on before rights are loaded
    // refuses even right 0.
    Mandantstatus frisch;
    OffenerMandant() = frisch;
    OffenerMandant().BenutzerverwaltungAktiv = true;
    Testskript skript({vbOK});
    EXPECT_FALSE(BenutzerrechtPrüfen(0));
}

TEST_F(Benutzerrechte, Laden)
{
    TestMandant mandant;
    // The flags "10" set right 0 and clear right 1; the administrator's remaining rights are
    // filled up as granted. User 5 below has 50 flags and gets no such filling, so right 50 stays
    // off.
    mandant.Setzen(BenutzerSchlüssel(0), "", "10;" + TextVerschlüsseln("pw"));
    mandant.Setzen(BenutzerSchlüssel(5), "", QString(50, u'1') + ";" + TextVerschlüsseln("pw"));
    mandant.Setzen(BenutzerSchlüssel(6), "", "1x21");       // no password, odd characters
    mandant.Setzen(BenutzerSchlüssel(21), "", QString(50, u'1'));

    auto zähle = [](const std::array<bool, AnzahlBenutzerrechte>& r) { return std::count(r.begin(), r.end(), true); };
    const auto admin = BenutzerrechteLaden(0);
    EXPECT_TRUE(admin[0]);
    EXPECT_FALSE(admin[1]);
    EXPECT_EQ(zähle(admin), 105);   // filled up with "1"
    const auto b4 = BenutzerrechteLaden(5);
    EXPECT_EQ(zähle(b4), 50);
    EXPECT_TRUE(b4[49]);
    EXPECT_FALSE(b4[50]);
    EXPECT_EQ(BenutzerrechteLaden(21), b4);
    const auto b5 = BenutzerrechteLaden(6);
    // From "1x21" the positions 0 and 3 are granted: a character other than "1" counts as no right
    // but still takes up its position.
    EXPECT_TRUE(b5[0]);
    EXPECT_FALSE(b5[1]);
    EXPECT_FALSE(b5[2]);
    EXPECT_TRUE(b5[3]);
    EXPECT_EQ(zähle(b5), 2);
    // Missing records give no rights, the administrator's included.
    EXPECT_EQ(zähle(BenutzerrechteLaden(1)), 0);
    EXPECT_EQ(zähle(BenutzerrechteLaden(9)), 0);
    EXPECT_EQ(zähle(BenutzerrechteLaden(-1)), 0);
    mandant.Setzen(BenutzerSchlüssel(0), "", "");
    EXPECT_EQ(zähle(BenutzerrechteLaden(0)), 0);

    EXPECT_TRUE(BenutzerPasswortGesetzt(5));
    EXPECT_FALSE(BenutzerPasswortGesetzt(6));
    EXPECT_EQ(BenutzerBezeichnung(1), "Gast");
    // The number shown is one lower than the record number, as record 1 is the guest. The key pads
    // the record number to two digits.
    EXPECT_EQ(BenutzerBezeichnung(21), "Benutzer 20");
    EXPECT_EQ(BenutzerSchlüssel(7), "FormZustandA07");
}
