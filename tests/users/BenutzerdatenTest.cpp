// The user records as the library writes them and the program's login reads them, and the
// reverse; the record cases of a stored client; the rights list's lengths against the count.
#include <gtest/gtest.h>

#include "BenutzerUmgebung.h"
#include "Testtrigger.h"
#include "core/Passwort.h"
#include "platform/ui/Testskript.h"
#include "users/Rechtelisten.h"

namespace {

class Benutzerdatensätze : public BenutzerUmgebung {};

// 106 flags with "1" at the given positions (from 1), "0" elsewhere.
QString FlagsMit(std::initializer_list<int> erlaubt, int n = 106)
{
    QString f(n, u'0');
    for (int p : erlaubt)
        f[p - 1] = u'1';
    return f;
}

} // namespace

TEST_F(Benutzerdatensätze, VonDerBibliothekGespeichertLiestDieAnmeldung)
{
    Benutzerdaten daten = Satzdaten();
    ArrayObjekt rechte;
    daten.BenutzerLaden(4, rechte);
    ASSERT_EQ(rechte.UpperBound(1), 106);
    for (int p : {1, 15, 106})
        rechte.SetValue(p, 1, Variant(QStringLiteral("1")));   // as the grid leaves an edited cell
    ASSERT_TRUE(daten.BenutzerSpeichern(4, QStringLiteral("Buchhaltung"), QStringLiteral("ge;h1"), rechte));

    // The program's login: name, password and rights of the same record.
    EXPECT_EQ(BenutzerName(4), QStringLiteral("Buchhaltung"));
    EXPECT_EQ(BenutzerBezeichnung(4), QStringLiteral("Buchhaltung [Benutzer 3]"));
    EXPECT_TRUE(BenutzerPasswortGesetzt(4));
    EXPECT_TRUE(BenutzerPasswortPrüfen(4, QStringLiteral("ge;h1")));
    EXPECT_FALSE(BenutzerPasswortPrüfen(4, QStringLiteral("ge;h")));
    EXPECT_FALSE(BenutzerPasswortPrüfen(4, QStringLiteral("GE;H1")));
    const auto geladen = BenutzerrechteLaden(4);
    for (int r = 0; r < AnzahlBenutzerrechte; ++r)
        EXPECT_EQ(geladen[size_t(r)], r == 0 || r == 14 || r == 105) << r;

    // Stored as a salted hash made at the process's one hash cost, never in clear.
    const QString pw = GespeichertesPasswort(4);
    EXPECT_TRUE(kennwort::IstPasswortHash(pw)) << pw.toStdString();
    EXPECT_TRUE(pw.contains(QStringLiteral("m=8,"))) << "the cost the tests lowered: " << pw.toStdString();
    EXPECT_FALSE(Memo(4).contains(QStringLiteral("ge;h1")));
    EXPECT_EQ(Flags(4), FlagsMit({1, 15, 106}));
    EXPECT_EQ(Wert(4), kennwort::TextVerschlüsseln(QStringLiteral("Buchhaltung")));
}

TEST_F(Benutzerdatensätze, VomProgrammGeschriebenLiestDieBibliothek)
{
    // A record as the program's routines write it: a hash; and one of an older version: scrambled.
    SatzSchreiben(6, TextVerschlüsseln(QStringLiteral("Kasse")),
                  FlagsMit({2, 3}) + u';' + PasswortHash(QStringLiteral("k4sse")));
    SatzSchreiben(7, TextVerschlüsseln(QStringLiteral("Alt")), FlagsMit({5}) + u';' + TextVerschlüsseln(QStringLiteral("alt")));
    const Benutzerdaten daten = Satzdaten();
    for (int16_t slot : {6, 7}) {
        ArrayObjekt rechte;
        daten.BenutzerLaden(slot, rechte);
        const auto login = BenutzerrechteLaden(slot);
        for (int r = 0; r < AnzahlBenutzerrechte; ++r)
            EXPECT_EQ(rechte.Value(r + 1, 1) == Variant(int32_t(1)), login[size_t(r)]) << slot << "/" << r;
        EXPECT_TRUE(daten.BenutzerPasswortGesetzt(slot));
        EXPECT_EQ(daten.BenutzerName(slot), BenutzerName(slot));
    }
    EXPECT_EQ(daten.BenutzerName(6), QStringLiteral("Kasse"));

    // The login replaces the old scrambled password by a hash; the library reads the same record.
    ASSERT_TRUE(BenutzerPasswortPrüfen(7, QStringLiteral("alt")));
    EXPECT_TRUE(kennwort::IstPasswortHash(GespeichertesPasswort(7)));
    ArrayObjekt rechte;
    daten.BenutzerLaden(7, rechte);
    EXPECT_EQ(Spalte1(rechte), FlagsMit({5}));
    EXPECT_TRUE(daten.BenutzerPasswortGesetzt(7));
}

TEST_F(Benutzerdatensätze, GespeicherteSätzeLadenUndBehaltenIhrPasswort)
{
    const QString alt = TextVerschlüsseln(QStringLiteral("Ja;b"));   // 'J' at the key's 'q' scrambles to ";"
    ASSERT_TRUE(alt.startsWith(u';'));
    const QString hash = PasswortHash(QStringLiteral("x;y"));
    // A name whose scrambled form begins and ends with a blank ('Q' and 'K' meet the key's 'q'
    // and 'k'), and one whose scrambled form begins and ends with code 0.
    ASSERT_TRUE(TextVerschlüsseln(QStringLiteral("QuarK")).startsWith(u' '));
    ASSERT_TRUE(TextVerschlüsseln(QStringLiteral("QuarK")).endsWith(u' '));
    struct Fall {
        const char* was;
        int16_t slot;
        bool mitSatz;
        QString name;       // plain
        QString memo;       // as stored
        QString flags;      // column 1 after loading, n = 106
        bool passwort;      // a password is stored
        QString flagsGespeichert;   // flags after a save without a new password
    };
    const QString alle1(106, u'1'), alle0(106, u'0');
    const Fall fälle[] = {
        {"no record, administrator", 0, false, {}, {}, alle1, false, alle1},
        {"no record, numbered user", 7, false, {}, {}, alle0, false, alle0},
        {"no record, guest", 1, false, {}, {}, alle0, false, alle0},
        {"flags without ';'", 5, true, {}, QStringLiteral("10"), QStringLiteral("10") + QString(104, u'0'), false,
         QStringLiteral("10") + QString(104, u'0')},
        {"administrator's short flags", 0, true, {}, QStringLiteral("10"), QStringLiteral("10") + QString(104, u'1'), false,
         QStringLiteral("10") + QString(104, u'1')},
        {"begins with ';'", 3, true, {}, u';' + TextVerschlüsseln(QStringLiteral("pw")), alle0, true, alle0},
        {"longer than the count", 2, true, {}, QString(120, u'1') + u';' + hash, alle1, true, alle1},
        {"a flag other than 0 and 1", 8, true, {}, QStringLiteral("112x") + u';' + hash,
         QStringLiteral("1120") + QString(102, u'0'), true, QStringLiteral("1120") + QString(102, u'0')},
        {"old password with ';'", 9, true, QStringLiteral("Jo"), QStringLiteral("1;") + alt, QStringLiteral("1") + QString(105, u'0'), true,
         QStringLiteral("1") + QString(105, u'0')},
        {"name scrambled with blanks", 10, true, QStringLiteral("QuarK"), QStringLiteral("0;") + hash, alle0, true, alle0},
        {"name scrambled with code 0", 11, true, QStringLiteral("quark"), QStringLiteral("1;"),
         QStringLiteral("1") + QString(105, u'0'), false, QStringLiteral("1") + QString(105, u'0')},
    };
    const Benutzerdaten daten0 = Satzdaten();
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.was);
        if (f.mitSatz)
            SatzSchreiben(f.slot, f.name.isEmpty() ? QString() : TextVerschlüsseln(f.name), f.memo);
        Benutzerdaten daten = daten0;
        ArrayObjekt rechte;
        daten.BenutzerLaden(f.slot, rechte);
        ASSERT_EQ(rechte.LowerBound(1), 1);
        ASSERT_EQ(rechte.UpperBound(1), 106);
        EXPECT_EQ(Spalte1(rechte), f.flags);
        EXPECT_EQ(daten.BenutzerName(f.slot), f.name);
        EXPECT_EQ(BenutzerName(f.slot), f.name) << "the program reads the name the same";
        EXPECT_EQ(daten.BenutzerPasswortGesetzt(f.slot), f.passwort);
        EXPECT_EQ(daten.BenutzerPasswortGesetzt(f.slot), BenutzerPasswortGesetzt(f.slot));
        // The login counts only the value 1 as allowed.
        const auto login = BenutzerrechteLaden(f.slot);
        if (f.mitSatz) {
            for (int r = 0; r < 106; ++r)
                EXPECT_EQ(login[size_t(r)], f.flags[r] == u'1') << r;
        }

        const QString vorher = kennwort::MemowertTeilen(Memo(f.slot)).Passwort;
        ASSERT_TRUE(daten.BenutzerSpeichern(f.slot, daten.BenutzerName(f.slot), QString(), rechte));
        EXPECT_EQ(Flags(f.slot), f.flagsGespeichert);
        EXPECT_EQ(GespeichertesPasswort(f.slot), vorher) << "kept byte for byte";
        EXPECT_TRUE(Memo(f.slot).startsWith(f.flagsGespeichert + u';'));
        EXPECT_EQ(BenutzerName(f.slot), f.name);
        EXPECT_EQ(daten.BenutzerName(f.slot), f.name);
    }
    // The old password with ";" is read whole by the login.
    EXPECT_TRUE(BenutzerPasswortPrüfen(9, QStringLiteral("Ja;b")));
    EXPECT_TRUE(BenutzerPasswortPrüfen(8, QStringLiteral("x;y")));
}

TEST_F(Benutzerdatensätze, AnzahlUndProgrammnummerBestimmenZeilenUndNamen)
{
    SatzSchreiben(4, QString(), QString(120, u'1') + u';');
    struct Fall {
        int16_t programm;
        int16_t anzahl;
        QString letzterName;    // of row `anzahl`
        int benannt;            // rows with a name
    };
    const Fall fälle[] = {
        {1, 106, QStringLiteral("Allgemein / Belegdruck"), 106},
        {1, 50, QStringLiteral("Optionen / Allgemeines"), 50},
        {1, 136, QStringLiteral("OP / OP-Umsatzlisten"), 136},
        {1, 140, QString(), 136},
        {0, 106, QString(), 0},
        {3, 106, QString(), 0},
        {4, 106, QString(), 0},
        {5, 106, QString(), 0},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(testing::Message() << f.programm << "/" << f.anzahl);
        const Benutzerdaten daten = Satzdaten(f.programm, f.anzahl);
        ArrayObjekt rechte;
        daten.BenutzerLaden(4, rechte);
        ASSERT_EQ(rechte.UpperBound(1), f.anzahl);
        EXPECT_EQ(rechte.Value(f.anzahl, 0).toString(), f.letzterName);
        int benannt = 0;
        for (int i = 1; i <= f.anzahl; ++i)
            benannt += rechte.Value(i, 0).toString().isEmpty() ? 0 : 1;
        EXPECT_EQ(benannt, f.benannt);
        // Flags beyond the stored 120 take the slot's default; every row has one.
        for (int i = 1; i <= f.anzahl; ++i)
            EXPECT_EQ(rechte.Value(i, 1), Variant(int32_t(i <= 120 ? 1 : 0))) << i;
    }
    // Lists 3 and 4 are one list.
    EXPECT_EQ(RechtelistenLänge(3), RechtelistenLänge(4));

    // A save writes exactly as many flags as the count: fewer cut, more fill.
    for (int16_t anzahl : {50, 106, 140}) {
        Benutzerdaten daten = Satzdaten(1, anzahl);
        ArrayObjekt rechte;
        daten.BenutzerLaden(4, rechte);
        ASSERT_TRUE(daten.BenutzerSpeichern(4, QString(), QString(), rechte));
        EXPECT_EQ(Flags(4), QString(std::min<int>(anzahl, 120), u'1') + QString(std::max(0, anzahl - 120), u'0')) << anzahl;
        SatzSchreiben(4, QString(), QString(120, u'1') + u';');
    }
}

TEST_F(Benutzerdatensätze, PasswortErsetzenBehaltenLöschen)
{
    Benutzerdaten daten = Satzdaten();
    ArrayObjekt rechte;
    daten.BenutzerLaden(3, rechte);
    ASSERT_TRUE(daten.BenutzerSpeichern(3, QStringLiteral("Eva"), QStringLiteral("eins"), rechte));
    const QString erster = GespeichertesPasswort(3);
    // An empty password keeps the stored one: no new hash.
    ASSERT_TRUE(daten.BenutzerSpeichern(3, QStringLiteral("Eva B."), QString(), rechte));
    EXPECT_EQ(GespeichertesPasswort(3), erster);
    EXPECT_TRUE(BenutzerPasswortPrüfen(3, QStringLiteral("eins")));
    // A new one replaces it.
    ASSERT_TRUE(daten.BenutzerSpeichern(3, QStringLiteral("Eva B."), QStringLiteral("zwei"), rechte));
    EXPECT_FALSE(BenutzerPasswortPrüfen(3, QStringLiteral("eins")));
    EXPECT_TRUE(BenutzerPasswortPrüfen(3, QStringLiteral("zwei")));
    // Longer than the login field takes: refused, nothing changes.
    const QString memo = Memo(3);
    {
        Testskript skript({vbOK});
        EXPECT_FALSE(daten.BenutzerSpeichern(3, QStringLiteral("Neu"), QStringLiteral("sechs6"), rechte));
        ASSERT_EQ(skript.gezeigt().size(), 1u);
        EXPECT_EQ(skript.gezeigt()[0].text,
                  QStringLiteral("Das Passwort darf höchstens 5 Zeichen lang sein!\r\rDas bisherige Passwort bleibt bestehen."));
        EXPECT_EQ(skript.gezeigt()[0].titel, QStringLiteral("QZSoftwareBenutzer"));
    }
    EXPECT_EQ(Memo(3), memo);
    EXPECT_EQ(BenutzerName(3), QStringLiteral("Eva B."));
    // Removed: the user is no longer offered at the login.
    ASSERT_TRUE(daten.BenutzerPasswortLöschen(3, QStringLiteral("Eva B."), rechte));
    EXPECT_FALSE(daten.BenutzerPasswortGesetzt(3));
    EXPECT_FALSE(BenutzerPasswortGesetzt(3));
    EXPECT_EQ(Memo(3), QString(106, u'0') + u';');
}

TEST_F(Benutzerdatensätze, NeuesPasswortZeigtDieSanduhrDerAnzeigeDesProgramms)
{
    // The library has no windows of its own for the busy cursor: it goes through the display the
    // program installed, on while the hash is made and off again afterwards.
    std::vector<bool> sanduhr;
    Meldungsanzeige eigene = MeldungsanzeigeSetzen({});
    const Meldungsanzeige vorher = eigene;
    eigene.sanduhr = [&sanduhr](bool an) { sanduhr.push_back(an); };
    MeldungsanzeigeSetzen(eigene);
    Benutzerdaten daten = Satzdaten();
    ArrayObjekt rechte;
    daten.BenutzerLaden(5, rechte);
    const bool neu = daten.BenutzerSpeichern(5, QStringLiteral("Ute"), QStringLiteral("neu"), rechte);
    const std::vector<bool> beimNeuen = sanduhr;
    const bool behalten = daten.BenutzerSpeichern(5, QStringLiteral("Ute K."), QString(), rechte);
    MeldungsanzeigeSetzen(vorher);

    EXPECT_TRUE(neu);
    EXPECT_TRUE(behalten);
    EXPECT_EQ(beimNeuen, (std::vector<bool>{true, false}));
    EXPECT_EQ(sanduhr, beimNeuen) << "keeping the password makes no hash";
    EXPECT_FALSE(SanduhrAktiv());
    EXPECT_TRUE(BenutzerPasswortPrüfen(5, QStringLiteral("neu")));
}

TEST_F(Benutzerdatensätze, AdministratorPasswortBleibtBeiEingeschalteterVerwaltung)
{
    Benutzerdaten daten = Satzdaten();
    ArrayObjekt rechte;
    daten.BenutzerLaden(0, rechte);
    ASSERT_TRUE(daten.BenutzerSpeichern(0, QString(), QStringLiteral("chef"), rechte));
    const QString memo = Memo(0);
    struct Fall {
        QString formZustand;    // null: no setting
        bool gelöscht;
    };
    const Fall fälle[] = {{QStringLiteral("1"), false}, {QStringLiteral("-1"), false}, {QStringLiteral("Wahr"), false},
                          {QStringLiteral("0"), true}, {QString(), true}};
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.formZustand.toStdString());
        ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("FormZustand"), f.formZustand));
        ASSERT_TRUE(EinstellungSchreiben(BenutzerSchlüssel(0), memo, true));
        Testskript skript(f.gelöscht ? std::vector<int>{} : std::vector<int>{vbOK});
        EXPECT_EQ(daten.BenutzerPasswortLöschen(0, QString(), rechte), f.gelöscht);
        EXPECT_EQ(daten.BenutzerPasswortGesetzt(0), !f.gelöscht);
        EXPECT_EQ(BenutzerPasswortPrüfen(0, QStringLiteral("chef")), !f.gelöscht);
        if (!f.gelöscht) {
            ASSERT_EQ(skript.gezeigt().size(), 1u);
            EXPECT_TRUE(skript.gezeigt()[0].text.startsWith(
                QStringLiteral("Das Passwort des Administrators kann nicht gelöscht werden, solange die "
                               "Benutzerverwaltung eingeschaltet ist.")));
            EXPECT_EQ(skript.gezeigt()[0].symbol(), vbExclamation);
            EXPECT_EQ(skript.gezeigt()[0].titel, QStringLiteral("QZSoftwareBenutzer"));
            EXPECT_EQ(Memo(0), memo);
        }
    }
    // A numbered user's password goes while user management is on.
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("FormZustand"), QStringLiteral("1")));
    daten.BenutzerLaden(5, rechte);
    ASSERT_TRUE(daten.BenutzerSpeichern(5, QString(), QStringLiteral("fünf"), rechte));
    EXPECT_TRUE(daten.BenutzerPasswortLöschen(5, QString(), rechte));
    EXPECT_FALSE(daten.BenutzerPasswortGesetzt(5));
}

TEST_F(Benutzerdatensätze, FehlgeschlagenesSchreibenWirdGemeldetUndÄndertNichts)
{
    Benutzerdaten daten = Satzdaten();
    ArrayObjekt rechte;
    daten.BenutzerLaden(6, rechte);
    ASSERT_TRUE(daten.BenutzerSpeichern(6, QStringLiteral("Fritz"), QStringLiteral("alt"), rechte));
    const QString memo = Memo(6), wert = Wert(6);
    rechte.SetValue(1, 1, Variant(int32_t(1)));
    {
        testutil::Schreibsperre sperre(db(), QStringLiteral("Einstellungen"), testutil::Ändern | testutil::Einfügen);
        ASSERT_TRUE(sperre.aktiv());
        Testskript skript({vbOK, vbOK});
        EXPECT_FALSE(daten.BenutzerSpeichern(6, QStringLiteral("Franz"), QStringLiteral("neu"), rechte));
        EXPECT_FALSE(daten.BenutzerSpeichern(12, QStringLiteral("Neu"), QString(), rechte));
        ASSERT_EQ(skript.gezeigt().size(), 2u);
        EXPECT_TRUE(skript.gezeigt()[0].text.startsWith(
            QStringLiteral("Die Einstellungen von 'Benutzer 5' konnten nicht gespeichert werden!\r\r")));
        EXPECT_TRUE(skript.gezeigt()[0].text.contains(QStringLiteral("gesperrt")));
        EXPECT_EQ(skript.gezeigt()[0].titel, QStringLiteral("QZSoftwareBenutzer"));
    }
    EXPECT_EQ(Memo(6), memo);
    EXPECT_EQ(Wert(6), wert);
    EXPECT_TRUE(BenutzerPasswortPrüfen(6, QStringLiteral("alt")));
    EXPECT_FALSE(BenutzerVorhanden(12));
    // Afterwards the same save goes through.
    EXPECT_TRUE(daten.BenutzerSpeichern(6, QStringLiteral("Franz"), QStringLiteral("neu"), rechte));
    EXPECT_TRUE(BenutzerPasswortPrüfen(6, QStringLiteral("neu")));
}

TEST_F(Benutzerdatensätze, OhneTabellensichtLeerUndStill)
{
    // A missing view gives every slot its defaults; saves fail without a message.
    Benutzerdaten daten(nullptr, 1, 106);
    ArrayObjekt rechte;
    daten.BenutzerLaden(0, rechte);
    EXPECT_EQ(Spalte1(rechte), QString(106, u'1'));
    Testskript skript;
    EXPECT_FALSE(daten.BenutzerSpeichern(0, QStringLiteral("x"), QStringLiteral("y"), rechte));
    EXPECT_FALSE(daten.BenutzerPasswortGesetzt(0));
    EXPECT_FALSE(BenutzerVorhanden(0));
}
