#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sodium.h>

#include "EinstellungenTestHilfe.h"
#include "core/Benutzerrechte.h"
#include "core/Einstellungen.h"
#include "core/Passwort.h"
#include "core/fenster/Passwortfenster.h"
#include "platform/ui/Testskript.h"

namespace {

class Passwort : public ::testing::Test {
protected:
    void SetUp() override { PasswortHashAufwandMinimal(); }
    void TearDown() override
    {
        PasswortSkriptSetzen({});
        PasswortHashAufwandStandard();
    }
    // A user record as the user-management library of older versions wrote it: name and
    // password scrambled.
    void Benutzer(int16_t nn, const QString& rechte, const QString& passwort, const QString& name = {})
    {
        mandant.Setzen(BenutzerSchlüssel(nn), TextVerschlüsseln(name),
                       rechte + (passwort.isNull() ? QString() : ";" + TextVerschlüsseln(passwort)));
    }
    QString Gespeichert(const QString& schlüssel) { return EinstellungLesen(schlüssel, Variant(), false, true); }

    TestMandant mandant;
};

QStringList Einträge(const QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

} // namespace

TEST_F(Passwort, VerschlüsselnZweimalGibtDenText)
{
    for (const QString& t : {QString(), QString(" abc "), QString("qzbuk"), QString("äöüß€ "), QString("\x01 Q;z")}) {
        const QString v = TextVerschlüsseln(t);
        EXPECT_EQ(v.size(), t.size());
        EXPECT_EQ(TextVerschlüsseln(v), t) << t.toStdString();
        if (!t.isEmpty()) {
            EXPECT_NE(v, t);
        }
    }
    // A character equal to the key character at its place becomes code 0.
    EXPECT_EQ(TextVerschlüsseln("qzbuk"), QString(5, QChar(0)));
}

TEST_F(Passwort, GespeichertWirdNurEinHash)
{
    EXPECT_FALSE(PasswortGesetzt(2));
    PasswortSpeichern(2, "geh1m");
    const QString h = Gespeichert("VGStatus2:");
    EXPECT_TRUE(IstPasswortHash(h));
    EXPECT_FALSE(h.contains("geh1m"));
    EXPECT_FALSE(h.contains(TextVerschlüsseln("geh1m")));
    EXPECT_TRUE(PasswortGesetzt(2));
    EXPECT_FALSE(PasswortGesetzt(1));

    EXPECT_TRUE(PasswortPrüfen(2, "geh1m"));
    EXPECT_FALSE(PasswortPrüfen(2, "GEH1M"));
    EXPECT_FALSE(PasswortPrüfen(2, "geh1"));
    EXPECT_FALSE(PasswortPrüfen(2, ""));
    EXPECT_EQ(Gespeichert("VGStatus2:"), h);   // a right entry of a hash leaves it as it is

    // Salted: the same password gives another hash.
    PasswortSpeichern(2, "geh1m");
    EXPECT_NE(Gespeichert("VGStatus2:"), h);
    EXPECT_TRUE(PasswortPrüfen(2, "geh1m"));

    // The empty password removes it.
    PasswortSpeichern(2, "");
    EXPECT_FALSE(PasswortGesetzt(2));
    EXPECT_TRUE(PasswortPrüfen(2, ""));
}

// One limit for the entry field and for what is stored: a password that could not be typed is
// refused where it is set, and the stored one stays.
TEST_F(Passwort, EinZuLangesPasswortWirdNichtGespeichert)
{
    ASSERT_TRUE(PasswortSpeichern(1, "12345"));
    const QString vorher = Gespeichert("VGStatus1:");
    {
        Testskript s({vbOK});
        EXPECT_FALSE(PasswortSpeichern(1, "123456"));
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith("Das Passwort darf höchstens 5 Zeichen lang sein!"));
    }
    EXPECT_EQ(Gespeichert("VGStatus1:"), vorher);
    EXPECT_TRUE(PasswortPrüfen(1, "12345"));
    passwort fenster;
    EXPECT_EQ(fenster.findChild<QLineEdit*>("Text1")->maxLength(), PasswortHöchstlänge);
}

TEST_F(Passwort, AlterVerschlüsselterWertWirdÜbernommen)
{
    mandant.Setzen("VersionsInfo", "36");
    mandant.Setzen("VGStatus2:", TextVerschlüsseln("alt12"));
    EXPECT_TRUE(PasswortGesetzt(2));
    EXPECT_FALSE(PasswortPrüfen(2, "alt1"));
    EXPECT_EQ(Gespeichert("VGStatus2:"), TextVerschlüsseln("alt12"));   // unchanged after a wrong entry
    EXPECT_TRUE(PasswortPrüfen(2, "alt12"));
    EXPECT_TRUE(IstPasswortHash(Gespeichert("VGStatus2:")));
    EXPECT_TRUE(PasswortPrüfen(2, "alt12"));
    EXPECT_FALSE(PasswortPrüfen(2, "alt13"));
}

TEST_F(Passwort, AlterSchlüsselDesMandantenpassworts)
{
    mandant.Setzen("VersionsInfo", "12");
    mandant.Setzen("FormStatus00:", TextVerschlüsseln(" ab "));
    // The options password is never taken from the old key.
    EXPECT_FALSE(PasswortGesetzt(2));
    // The client password is: first read copies it, a right entry makes a hash of it and clears
    // the old key, so that it cannot come back.
    EXPECT_TRUE(PasswortGesetzt(1));
    EXPECT_EQ(Gespeichert("VGStatus1:"), TextVerschlüsseln(" ab "));
    EXPECT_TRUE(PasswortPrüfen(1, " ab "));
    EXPECT_TRUE(IstPasswortHash(Gespeichert("VGStatus1:")));
    EXPECT_EQ(Gespeichert("FormStatus00:"), "");
    EXPECT_TRUE(PasswortPrüfen(1, " ab "));

    // A new password replaces an old key's value for good.
    mandant.Setzen("FormStatus00:", TextVerschlüsseln("uralt"));
    PasswortSpeichern(1, "neu");
    EXPECT_FALSE(PasswortPrüfen(1, "uralt"));
    EXPECT_TRUE(PasswortPrüfen(1, "neu"));

    // From version 16 on the old key is not looked at.
    mandant.Setzen("VersionsInfo", "16");
    mandant.Setzen("VGStatus1:", "");
    mandant.Setzen("FormStatus00:", TextVerschlüsseln("x"));
    EXPECT_FALSE(PasswortGesetzt(1));
}

TEST_F(Passwort, AbfrageFensterRichtigUndFalsch)
{
    PasswortSpeichern(2, "geh1m");
    OffenerMandant().AktuellerMandant = 3;
    for (const bool richtig : {true, false}) {
        passwort w;
        w.psw("Options-Passwort", 2);
        w.show();
        EXPECT_EQ(w.windowTitle(), "Passwort-Eingabe / QZ-Buch");
        EXPECT_EQ(w.Label1->text(), passwort::Entwurfstext() + "\n\nOptions-Passwort / Mandant-Nr: 3");
        EXPECT_FALSE(w.Combo1->isVisible());
        EXPECT_FALSE(w.Command1->isVisible());
        EXPECT_EQ(w.HilfeKontext(), 870);
        EXPECT_EQ(w.Text1->maxLength(), 5);
        QTest::keyClicks(w.Text1, "geh1");
        EXPECT_TRUE(w.isVisible());
        // The fifth character submits the entry.
        QTest::keyClicks(w.Text1, richtig ? "m" : "x");
        EXPECT_FALSE(w.isVisible());
        Testskript skript(richtig ? std::vector<int>{} : std::vector<int>{vbOK});
        EXPECT_EQ(w.ok(), richtig);
        if (!richtig) {
            ASSERT_EQ(skript.gezeigt().size(), 1u);
            EXPECT_EQ(skript.gezeigt()[0].text, "Leider wurde das falsche Passwort eingegeben!\r\r"
                                                "Die gewünschte Aktion kann nicht durchgeführt werden!");
            EXPECT_EQ(skript.gezeigt()[0].flags, vbOKOnly);
        }
    }
}

TEST_F(Passwort, AbfrageFensterEingabeRegeln)
{
    PasswortSpeichern(1, "ab");
    passwort w;
    w.psw("Haupt-Passwort Mandanten-Aktivierung", 1);
    w.show();
    // Blanks alone never submit; Escape does not close the window.
    QTest::keyClicks(w.Text1, "     ");
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    w.Text1->clear();
    // Enter submits a short entry.
    QTest::keyClicks(w.Text1, "ab");
    QTest::keyClick(w.Text1, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.ok());

    // F1 without a help file says so in the status bar and leaves the window as it is.
    passwort hilfe;
    hilfe.psw("x", 1);
    hilfe.show();
    Statustext(QString());
    QTest::keyClick(hilfe.Text1, Qt::Key_F1);
    EXPECT_EQ(LetzterStatustext(), "Es ist keine Hilfedatei installiert.");
    EXPECT_TRUE(hilfe.isVisible());
    EXPECT_TRUE(hilfe.Text1->text().isEmpty());

    passwort lang;
    lang.psw("x", 1);
    lang.show();
    QTest::keyClicks(lang.Text1, "abcdefg");
    EXPECT_EQ(lang.Text1->text().size(), 5);
    EXPECT_FALSE(lang.isVisible());
    Testskript skript({vbOK});
    EXPECT_FALSE(lang.ok());
}

TEST_F(Passwort, AnmeldeFensterListeUndAnmeldung)
{
    Benutzer(0, "1", "admin");
    Benutzer(1, QString(106, u'0').replace(0, 3, "111"), QString());
    Benutzer(5, QString(50, u'1'), "buch5");
    Benutzer(7, "1", "");                 // no password: not listed
    passwort w;
    w.BenutzerAnmelden();
    w.show();
    EXPECT_EQ(Einträge(w.Combo1), QStringList({"Benutzer 4", "Gast", "Administrator"}));
    EXPECT_EQ(w.windowTitle(), "Benutzeranmeldung / QZ-Buch");
    EXPECT_EQ(w.HilfeKontext(), 494);
    EXPECT_TRUE(w.Combo1->isVisible());
    EXPECT_EQ(w.GewählterBenutzer(), -1);

    QTest::keyClicks(w.Text1, "buch5");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.GewählterBenutzer(), 5);
    EXPECT_FALSE(OffenerMandant().AdministratorAngemeldet);
    EXPECT_EQ(w.BenutzerZuweisen(), 0);
    const auto& r = OffenerMandant().Benutzerrechte;
    for (int n = 0; n < AnzahlBenutzerrechte; ++n)
        EXPECT_EQ(r[size_t(n)], n < 50) << n;
    // The old scrambled password became a hash at this first right entry.
    const QString memo = EinstellungLesen(BenutzerSchlüssel(5), Variant(), true);
    EXPECT_TRUE(memo.startsWith(QString(50, u'1') + ";$argon2"));
    EXPECT_TRUE(BenutzerPasswortPrüfen(5, "buch5"));
}

TEST_F(Passwort, AnmeldeFensterNamen)
{
    Benutzer(5, "1", "pw", "Buchhaltung");
    passwort w;
    w.BenutzerAnmelden();
    EXPECT_EQ(Einträge(w.Combo1), QStringList({"Buchhaltung [Benutzer 4]", "Gast", "Administrator"}));
}

TEST_F(Passwort, FalschesPasswortBeiDerAnmeldung)
{
    Benutzer(0, "1", "admin");
    Benutzer(1, "0001", QString());
    {
        // "No": the guest with the guest's rights.
        passwort w;
        w.BenutzerAnmelden();
        w.show();
        w.Combo1->setCurrentIndex(1);   // Administrator
        Testskript skript({vbNo});
        QTest::keyClicks(w.Text1, "xy");
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        ASSERT_EQ(skript.gezeigt().size(), 1u);
        EXPECT_EQ(skript.gezeigt()[0].flags, vbYesNo | vbQuestion);
        EXPECT_TRUE(skript.gezeigt()[0].text.startsWith("Leider wurde nicht das richtige Passwort eingegeben!\r"));
        EXPECT_TRUE(skript.gezeigt()[0].text.endsWith("\r\rMöchten Sie das Passwort korrigieren?"));
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.GewählterBenutzer(), 1);
        EXPECT_FALSE(OffenerMandant().AdministratorAngemeldet);
        w.BenutzerZuweisen();
        const auto& r = OffenerMandant().Benutzerrechte;
        EXPECT_TRUE(r[3]);
        EXPECT_FALSE(r[0]);
        EXPECT_FALSE(r[4]);   // filled up with "0"
    }
    {
        // "Yes": the window stays for a correction.
        passwort w;
        w.BenutzerAnmelden();
        w.show();
        w.Combo1->setCurrentIndex(1);
        Testskript skript({vbYes});
        QTest::keyClicks(w.Text1, "admix");
        EXPECT_TRUE(w.isVisible());
        w.Text1->clear();
        QTest::keyClicks(w.Text1, "admin");
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.GewählterBenutzer(), 0);
        EXPECT_TRUE(OffenerMandant().AdministratorAngemeldet);
        w.BenutzerZuweisen();
        for (bool b : OffenerMandant().Benutzerrechte)
            EXPECT_TRUE(b);   // short rights text of the administrator filled up with "1"
    }
}

TEST_F(Passwort, OhneSatzKeineAnmeldungUndKeineRechte)
{
    // Neither administrator nor guest record: the administrator cannot log in, with or without
    // a password; the login ends as guest, who holds no rights.
    for (const char* eingabe : {"", "admin"}) {
        SCOPED_TRACE(eingabe);
        OffenerMandant().AdministratorAngemeldet = true;
        passwort w;
        w.BenutzerAnmelden();
        w.show();
        EXPECT_EQ(Einträge(w.Combo1), QStringList({"Gast", "Administrator"}));
        w.Combo1->setCurrentIndex(1);
        Testskript skript({vbNo});
        QTest::keyClicks(w.Text1, eingabe);
        if (w.isVisible())
            QTest::keyClick(w.Text1, Qt::Key_Return);
        ASSERT_EQ(skript.gezeigt().size(), 1u);
        EXPECT_TRUE(skript.gezeigt()[0].text.startsWith("Leider wurde nicht das richtige Passwort eingegeben!\r"));
        EXPECT_EQ(w.GewählterBenutzer(), 1);
        EXPECT_FALSE(OffenerMandant().AdministratorAngemeldet);
        OffenerMandant().Benutzerrechte.fill(true);
        w.BenutzerZuweisen();
        for (bool b : OffenerMandant().Benutzerrechte)
            EXPECT_FALSE(b);
    }
    EXPECT_FALSE(BenutzerPasswortPrüfen(0, ""));
    EXPECT_FALSE(BenutzerPasswortPrüfen(9, ""));
    EXPECT_TRUE(BenutzerPasswortPrüfen(1, "")) << "the guest stays the way out";

    // The same through an answer script.
    OffenerMandant().AdministratorAngemeldet = true;
    PasswortSkriptSetzen([](const QString&) { return PasswortAntwort{"", 0}; });
    Testskript skript({vbNo});
    EXPECT_EQ(BenutzerAnmeldungDurchführen(), 1);
    EXPECT_FALSE(OffenerMandant().AdministratorAngemeldet);
}

TEST_F(Passwort, AbfragenUndAnmeldenMitSkript)
{
    int gefragt = 0;
    PasswortSkriptSetzen([&](const QString& anzeige) {
        ++gefragt;
        if (anzeige == "Benutzeranmeldung")
            return PasswortAntwort{"buch5", 5};
        EXPECT_EQ(anzeige, "Haupt-Passwort Mandanten-Aktivierung / Mandant-Nr: 1");
        return PasswortAntwort{"geh1m", 0};
    });
    // Without a stored password nobody is asked.
    EXPECT_TRUE(PasswortAbfragen(1, "Haupt-Passwort Mandanten-Aktivierung"));
    EXPECT_EQ(gefragt, 0);
    PasswortSpeichern(1, "geh1m");
    EXPECT_TRUE(PasswortAbfragen(1, "Haupt-Passwort Mandanten-Aktivierung"));
    PasswortSpeichern(1, "ander");
    {
        Testskript skript({vbOK});
        EXPECT_FALSE(PasswortAbfragen(1, "Haupt-Passwort Mandanten-Aktivierung"));
        EXPECT_EQ(skript.gezeigt().size(), 1u);
    }

    Benutzer(5, "01", "buch5");
    EXPECT_EQ(BenutzerAnmeldungDurchführen(), 5);
    EXPECT_FALSE(OffenerMandant().Benutzerrechte[0]);
    EXPECT_TRUE(OffenerMandant().Benutzerrechte[1]);

    // A user without a password is not in the list and cannot be chosen by a script either.
    Benutzer(7, "1", "");
    PasswortSkriptSetzen([](const QString&) { return PasswortAntwort{"", 7}; });
    Testskript skript({vbNo});
    EXPECT_EQ(BenutzerAnmeldungDurchführen(), 1);
}

TEST_F(Passwort, MisslungenerHashLässtDasAltePasswortStehen)
{
    // A memory limit beyond what libsodium allows makes every hashing fail.
    Benutzer(5, "11", "buch5");
    mandant.Setzen("VersionsInfo", "36");
    mandant.Setzen("VGStatus2:", TextVerschlüsseln("opt12"));
    const QString benutzerVorher = EinstellungLesen(BenutzerSchlüssel(5), Variant(), true);
    PasswortHashAufwandSetzen(crypto_pwhash_OPSLIMIT_MIN, SIZE_MAX);
    EXPECT_TRUE(PasswortHash("buch5").isEmpty());

    EXPECT_TRUE(BenutzerPasswortPrüfen(5, "buch5"));
    EXPECT_TRUE(PasswortPrüfen(2, "opt12"));
    // Nothing was taken over, so nothing is lost: the old values stand and still protect.
    EXPECT_EQ(EinstellungLesen(BenutzerSchlüssel(5), Variant(), true), benutzerVorher);
    EXPECT_EQ(Gespeichert("VGStatus2:"), TextVerschlüsseln("opt12"));
    EXPECT_TRUE(BenutzerPasswortGesetzt(5));
    EXPECT_FALSE(BenutzerPasswortPrüfen(5, ""));
    EXPECT_FALSE(PasswortPrüfen(2, ""));

    // With hashing back, the next right entry takes the value over.
    PasswortHashAufwandMinimal();
    EXPECT_TRUE(BenutzerPasswortPrüfen(5, "buch5"));
    EXPECT_TRUE(EinstellungLesen(BenutzerSchlüssel(5), Variant(), true).startsWith("11;$argon2"));
    EXPECT_TRUE(BenutzerPasswortPrüfen(5, "buch5"));
}
