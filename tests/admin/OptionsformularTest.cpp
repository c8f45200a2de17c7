// The general options as a record: loading with its defaults, taking over and storing.
#include <map>

#include <QFile>

#include "Adminumgebung.h"
#include "Testtrigger.h"
#include "admin/Optionsformular.h"
#include "core/Benutzerrechte.h"
#include "core/Verzeichnisse.h"
#include "platform/report/Reportengine.h"

namespace {

using OptionsformularTest = Adminumgebung;

// Exercises the options record from loading to storing. The saving tests load a record with
// OptionsformularLaden, change a copy and hand copy and original to OptionenÜbernehmen, which
// needs both to tell what was changed. Afterwards they read back the places a value can land in:
// the Einstellungen table, the settings file through IniLesen, the options in memory and the
// action protocol. A Testskript is set up before the saving and holds the answers to the message
// boxes expected, so an empty one stands for a saving without questions.
const QString App = QStringLiteral("QZ-Buch für Windows");
const QString AM = QStringLiteral("AlleMandanten");

TEST_F(OptionsformularTest, LeereEinstellungenGebenDieVorgaben)
{
    const Optionsformular f = OptionsformularLaden();
    EXPECT_TRUE(f.Statuszeile);
    EXPECT_TRUE(f.ArbeitsfensterMaximiert);
    EXPECT_FALSE(f.ModaleFensterPositionen);
    EXPECT_FALSE(f.TabellenOhneZebramuster);
    EXPECT_FALSE(f.Tabellen3dAnzeige);
    EXPECT_FALSE(f.EingabefelderHervorheben);
    EXPECT_FALSE(f.SpeichernAbbruchmitTon);
    EXPECT_FALSE(f.VariableFontGröße);
    EXPECT_FALSE(f.GoBDmitOptionspasswort);
    EXPECT_FALSE(f.AlleMandantenEinlesen);
    EXPECT_FALSE(f.AutoSichernProgEnde);
    EXPECT_TRUE(f.AnlagenmitErinnerungswertabschreiben);
    EXPECT_FALSE(f.LöschsperreStammdaten);
    EXPECT_FALSE(f.SperreMaskenGenerator);
    EXPECT_EQ(f.Schrift.Name, QStringLiteral("Tahoma"));
    // The two fonts share the name Tahoma but not the size, 10 here and 9 for the toolbar, so a
    // mix-up of the two would show.
    EXPECT_DOUBLE_EQ(f.Schrift.Groesse, 10);
    EXPECT_EQ(f.Symbolleistenschrift.Name, QStringLiteral("Tahoma"));
    EXPECT_DOUBLE_EQ(f.Symbolleistenschrift.Groesse, 9);
    EXPECT_FALSE(f.Benutzerverwaltung);
    EXPECT_FALSE(f.Hauptpasswort.Gespeichert);
    EXPECT_FALSE(f.Optionspasswort.Gespeichert);
    EXPECT_EQ(f.GoBDProtokoll, 1);
    EXPECT_TRUE(f.Belegorientiert);
    EXPECT_EQ(f.HauptMenuForm, 0);
    EXPECT_FALSE(f.IconFensterBefehleEntfernbar);
    EXPECT_FALSE(f.IconFensterLeisteSchliessbar);
    EXPECT_TRUE(f.IconFensterToolbarKlein);
    EXPECT_FALSE(f.IconFensterFixierenAktuell);
    EXPECT_TRUE(f.IconFensterFixierenKomplett);
    EXPECT_EQ(f.IconFensterToolbarTextanzeige, 4);
    EXPECT_EQ(f.VideoleisteFarbeHintergrund, 0xFF0000);
    EXPECT_EQ(f.VideoleisteFarbeText, 0xFFFFFF);
    EXPECT_EQ(f.VerzögerungVideoleisten, 0);
    EXPECT_TRUE(f.StammdatenProtokollFunktion);
    EXPECT_FALSE(f.DruckKopienManuell);
    EXPECT_FALSE(f.ReportdateiNichtÄnderbar);
    EXPECT_FALSE(f.ReportZielSpeichern);
    EXPECT_FALSE(f.EMailDruckMitDialog);
    EXPECT_TRUE(f.SummenZeilenSofortBerechnen);
    EXPECT_FALSE(f.ZeilenAbstandGenauer);
    EXPECT_TRUE(f.VorschauSofortAnzeige);
    EXPECT_FALSE(f.VorschaumitKomprimierung);
    EXPECT_EQ(f.EmailProvider, 0);
    // With nothing stored, every storage location falls back to the fixture's directory. The new
    // locations start as a copy of the old ones, so a record nobody edited asks for no change of
    // directory.
    for (const QString& ort : f.SpeicherortAlt)
        EXPECT_EQ(ort, dir.path());
    EXPECT_EQ(f.SpeicherortNeu, f.SpeicherortAlt);
    // The status bar's visibility wins over the stored key.
    EXPECT_FALSE(OptionsformularLaden(false).Statuszeile);
}

TEST_F(OptionsformularTest, StoredValuesAndLimits)
{
    // Font sizes at and beyond their limits; the e-mail provider compared with letter case.
    struct Fall {
        const char* schrift;
        double schriftErwartet;
        const char* symbol;
        double symbolErwartet;
        const char* provider;
        int providerIndex;
    };
    // The text font accepts 4 to 30 and the toolbar font 4 to 20, both ends included. A size
    // outside is not pulled to the nearest limit but replaced by the default: "3" gives 10 and 9,
    // "31" gives 10, "21" gives 9. An empty text also gives the default, and "12,5" is read with a
    // decimal comma as 12.5. "smtp" is no match for "SMTP" and ends at index 0.
    const Fall fälle[] = {
        {"3", 10, "3", 9, "SMTP", 4},  {"4", 4, "4", 4, "smtp", 0},       {"30", 30, "20", 20, "MSMAPI", 1},
        {"31", 10, "21", 9, "SMAPI", 2}, {"12,5", 12.5, "11", 11, "XMAPI", 3}, {"", 10, "", 9, "Outlook", 0},
    };
    for (const Fall& f : fälle) {
        IniSchreiben(App, AM, QStringLiteral("Schriftpoint"), Variant(QString::fromLatin1(f.schrift)));
        IniSchreiben(App, AM, QStringLiteral("SymbolleistenSchriftpoint"), Variant(QString::fromLatin1(f.symbol)));
        IniSchreiben(App, AM, QStringLiteral("EmailVorgabeProvider"), Variant(QString::fromLatin1(f.provider)));
        // Run after the three writes of each row, so that the record loaded next is built from
        // this row's values and not from those of the row before.
        OptionenLesen(900);
        const Optionsformular o = OptionsformularLaden();
        EXPECT_DOUBLE_EQ(o.Schrift.Groesse, f.schriftErwartet) << f.schrift;
        EXPECT_DOUBLE_EQ(o.Symbolleistenschrift.Groesse, f.symbolErwartet) << f.symbol;
        EXPECT_EQ(o.EmailProvider, f.providerIndex) << f.provider;
    }
    // Option numbers outside their groups leave the design choices.
    Optionen().HauptMenuForm = 3;
    Optionen().IconFensterToolbarTextanzeige = 7;
    // Unlike the two options above, a protocol mode outside its group does not return to its
    // default of 1: it comes back as -1, which is none of the valid choices.
    OffenerMandant().GoBDProtokollmodus = 5;
    const Optionsformular o = OptionsformularLaden();
    EXPECT_EQ(o.HauptMenuForm, 0);
    EXPECT_EQ(o.IconFensterToolbarTextanzeige, 4);
    EXPECT_EQ(o.GoBDProtokoll, -1);
}

TEST_F(OptionsformularTest, OkOhneAenderungSchreibtNurDieMandanteneinstellungenUndVerzeichnisse)
{
    const long protokoll = Protokollzeilen();
    // Reads the whole settings table into a map from name to content. Wert and Memowert are joined
    // with "|", so a change in either column makes the entries differ.
    auto einstellungen = [&] {
        std::map<QString, QString> m;
        auto rs = db().OpenRecordset(QStringLiteral("SELECT Einstellung, Wert, Memowert FROM Einstellungen"), dao::RecordsetTyp::Snapshot);
        for (; !rs->Eof(); rs->MoveNext())
            m[rs->Value(0).toString()] = rs->Value(1).toString() + u'|' + rs->Value(2).toString();
        return m;
    };
    // Taken before the record is loaded, so a load that wrote a setting would be noticed as well.
    const auto vorher = einstellungen();
    const Optionsformular f = OptionsformularLaden();
    Testskript s;
    // The same record as new and old state means that the user pressed OK without touching
    // anything.
    const Optionsübernahme e = OptionenÜbernehmen(f, f);
    ASSERT_TRUE(e.Übernommen);
    // Exactly the five client settings of the saving are written; every other row stays.
    const QStringList geschrieben = {QStringLiteral("Belegorientiert"), QStringLiteral("GoBDProtokoll"),
                                     QStringLiteral("GoBDmitOptionspasswort"), QStringLiteral("StammdatenProtokollFunktion"),
                                     QStringLiteral("FormZustand")};
    // erase returns the number of entries removed, so the count of 1 proves that each of the five
    // keys is there after the saving. What remains is compared with the state before.
    auto nachher = einstellungen();
    for (const QString& k : geschrieben)
        EXPECT_EQ(nachher.erase(k), 1u) << k.toStdString();
    // The five keys are taken out here without a check, because they need not have existed before
    // the first saving. Comparing the remaining maps finds changed rows as well as added and
    // missing ones.
    auto rest = vorher;
    for (const QString& k : geschrieben)
        rest.erase(k);
    EXPECT_EQ(nachher, rest);
    EXPECT_TRUE(e.Protokoll.empty());
    EXPECT_EQ(Protokollzeilen(), protokoll);
    EXPECT_EQ(Einstellung(QStringLiteral("Belegorientiert")).toString(), QStringLiteral("1"));
    EXPECT_EQ(Einstellung(QStringLiteral("GoBDProtokoll")).toString(), QStringLiteral("1"));
    EXPECT_EQ(Einstellung(QStringLiteral("FormZustand")).toString(), QStringLiteral("0"));
    // A value that cannot be read as a boolean would also come out as false. Only ok tells a
    // stored false from such a value, so it is checked after each conversion.
    bool ok = false;
    EXPECT_FALSE(Einstellung(QStringLiteral("GoBDmitOptionspasswort")).toBool(&ok));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Einstellung(QStringLiteral("StammdatenProtokollFunktion")).toBool(&ok));
    EXPECT_TRUE(ok);
    // Passwords are written only when typed or removed.
    EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM Einstellungen WHERE Einstellung LIKE 'VGStatus*'")), 0);
    // The three directories are written although they did not change. The default "fehlt" keeps a
    // missing key apart from a stored empty one. The local directory is not recorded under its key
    // here, as the next check shows.
    for (const char* k : {"VerzeichnisZusatzdateienReport", "VerzeichnisZusatzdateienDrucker", "VerzeichnisZusatzdateienGlobal"})
        EXPECT_EQ(IniLesen(App, AM, QString::fromLatin1(k), QStringLiteral("fehlt")), dir.path()) << k;
    EXPECT_EQ(IniLesen(App, AM, QStringLiteral("VerzeichnisZusatzdateienLokal"), QStringLiteral("fehlt")), QStringLiteral("fehlt"));
    // Options held in memory only: the settings file does not get them before the program ends.
    EXPECT_EQ(IniLesen(App, AM, QStringLiteral("HauptMenuForm"), QStringLiteral("fehlt")), QStringLiteral("fehlt"));
}

TEST_F(OptionsformularTest, GeschuetzteAenderungenWerdenProtokolliert)
{
    // Needed for the case below that switches the user administration on: without an administrator
    // password the whole saving is refused.
    AdministratorPasswortSetzen();
    // One protected change: ändern edits the copy, aktion and hinweis are the texts expected in
    // the protocol row. The hint stays empty for the password, so the row tells that it changed
    // but not to what.
    struct Fall {
        std::function<void(Optionsformular&)> ändern;
        QString aktion;
        QString hinweis;
    };
    // The order counts, as the cases run one after another on the same client. The first sets the
    // options password and the last removes it, which only has something to remove because of the
    // first.
    const std::vector<Fall> fälle = {
        {[](Optionsformular& f) { f.Optionspasswort.Neu = QStringLiteral("Gehei"); }, QStringLiteral("Optionspasswort geändert"), {}},
        {[](Optionsformular& f) { f.GoBDProtokoll = 2; }, QStringLiteral("Buchungshistorie (GoBD) geändert"),
         QStringLiteral("Neue Einstellung: Protokollierung permanent")},
        {[](Optionsformular& f) { f.GoBDmitOptionspasswort = true; },
         QStringLiteral("Monatsabschluss / Festschreibung mit Optionspasswort geändert"), QStringLiteral("Neue Einstellung: eingeschaltet")},
        {[](Optionsformular& f) { f.Belegorientiert = false; }, QStringLiteral("Belegorientiert geändert"),
         QStringLiteral("Neue Einstellung: ausgeschaltet")},
        {[](Optionsformular& f) { f.Benutzerverwaltung = true; }, QStringLiteral("Benutzerverwaltung verwenden geändert"),
         QStringLiteral("Neue Einstellung: eingeschaltet")},
        {[](Optionsformular& f) { f.Optionspasswort.Entfernen = true; }, QStringLiteral("Optionspasswort geändert"), {}},
    };
    for (const Fall& fall : fälle) {
        // Loaded anew for each case, so that it carries what the earlier cases saved. The checks
        // after the loop rely on this: they expect the changes of all cases side by side.
        const Optionsformular alt = OptionsformularLaden();
        Optionsformular f = alt;
        fall.ändern(f);
        const long vorher = Protokollzeilen();
        Testskript s;
        const Optionsübernahme e = OptionenÜbernehmen(f, alt);
        ASSERT_TRUE(e.Übernommen) << fall.aktion.toStdString();
        ASSERT_EQ(Protokollzeilen(), vorher + 1) << fall.aktion.toStdString();
        // Sorted by falling LfdNr, the row just written comes first and can be read without
        // moving.
        auto rs = db().OpenRecordset(QStringLiteral("SELECT Aktion, Hinweis FROM Aktionsprotokoll ORDER BY LfdNr DESC"),
                                     dao::RecordsetTyp::Snapshot);
        EXPECT_EQ(rs->Value(0).toString(), fall.aktion);
        EXPECT_EQ(rs->Value(1).toString(), fall.hinweis);
    }
    // These are the values of the open client in memory, which have to follow the table.
    // FormZustand is the stored side of the user administration: "1" now, "0" in the saving
    // without changes.
    EXPECT_EQ(OffenerMandant().GoBDProtokollmodus, 2);
    EXPECT_TRUE(OffenerMandant().FestschreibungMitOptionspasswort);
    EXPECT_FALSE(OffenerMandant().Belegorientiert);
    EXPECT_TRUE(OffenerMandant().BenutzerverwaltungAktiv);
    EXPECT_EQ(Einstellung(QStringLiteral("FormZustand")).toString(), QStringLiteral("1"));
    EXPECT_FALSE(PasswortGesetzt(2));   // set, then removed

    // The main password is stored as a hash and not logged.
    const Optionsformular alt = OptionsformularLaden();
    Optionsformular f = alt;
    f.Hauptpasswort.Neu = QStringLiteral("Haupt");
    const long vorher = Protokollzeilen();
    Testskript s;
    ASSERT_TRUE(OptionenÜbernehmen(f, alt).Übernommen);
    EXPECT_EQ(Protokollzeilen(), vorher);
    // Slot 1 holds the main password, slot 2 the options password checked above. The typed text
    // must pass the check although what is stored is its hash.
    EXPECT_TRUE(PasswortPrüfen(1, QStringLiteral("Haupt")));
    EXPECT_TRUE(IstPasswortHash(PasswortLesen(1)));
    EXPECT_TRUE(OptionsformularLaden().Hauptpasswort.Gespeichert);
}

TEST_F(OptionsformularTest, ProgrammoptionenWerdenUebernommen)
{
    const Optionsformular alt = OptionsformularLaden();
    Optionsformular f = alt;
    f.HauptMenuForm = 2;
    f.IconFensterToolbarTextanzeige = 3;
    f.TabellenOhneZebramuster = true;
    f.ArbeitsfensterMaximiert = false;
    f.ZeilenAbstandGenauer = true;
    // The record holds the index and the options hold the name, so saving turns 4 back into
    // "SMTP", the reverse of the loading tested above.
    f.EmailProvider = 4;
    f.Symbolleistenschrift = {QStringLiteral("DejaVu Sans"), 11, false};
    // The largest signed 16-bit number is 32767, so 40000 does not fit. The value is neither cut
    // nor wrapped: the option keeps its 0 and the rest of the record is still taken over.
    f.VerzögerungVideoleisten = 40000;   // beyond 16 bits: the option stays
    f.Statuszeile = false;
    Testskript s;
    const Optionsübernahme e = OptionenÜbernehmen(f, alt);
    ASSERT_TRUE(e.Übernommen);
    // The visibility of the status bar and the news of a changed toolbar font are handed back in
    // the result, where the caller can act on them.
    EXPECT_FALSE(e.Statuszeile);
    EXPECT_TRUE(e.SymbolleistenschriftNeu);
    EXPECT_EQ(Optionen().HauptMenuForm, 2);
    EXPECT_EQ(Optionen().IconFensterToolbarTextanzeige, 3);
    EXPECT_TRUE(Optionen().TabellenOhneZebramuster);
    EXPECT_FALSE(Programm().ArbeitsfensterMaximiert);
    EXPECT_TRUE(Optionen().ZeilenAbstandGenauer);
    EXPECT_EQ(Optionen().EmailVorgabeProvider, QStringLiteral("SMTP"));
    EXPECT_EQ(Programm().Symbolleistenschrift.Name, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(Optionen().VerzögerungVideoleisten, 0);
}

TEST_F(OptionsformularTest, DruckoptionenGeltenFuerDenLaufendenReportjob)
{
    const Optionsformular alt = OptionsformularLaden();
    // Each of the four print options on and off; the others the other way, so that no option
    // can take its value from another.
    for (const bool an : {true, false}) {
        // Both rounds start from the record loaded before the loop. In the second round
        // compression is off and the instant preview on, just as in alt, yet the job must leave
        // the values of round one. The options therefore have to reach the job even where new and
        // old record agree.
        Optionsformular f = alt;
        f.VorschaumitKomprimierung = an;
        f.VorschauSofortAnzeige = !an;
        f.SummenZeilenSofortBerechnen = an;
        f.ZeilenAbstandGenauer = !an;
        Testskript s;
        ASSERT_TRUE(OptionenÜbernehmen(f, alt).Übernommen);
        EXPECT_EQ(Druckjob().GetOption(Reportoption::KomprimierteVorschau), an ? 1 : 0);
        EXPECT_EQ(Druckjob().GetOption(Reportoption::Sofortvorschau), an ? 0 : 1);
        EXPECT_EQ(Druckjob().GetOption(Reportoption::TeilzeilenSummieren), an ? 1 : 0);
        EXPECT_EQ(Druckjob().GetOption(Reportoption::GenauerZeilenabstand), an ? 0 : 1);
    }
}

TEST_F(OptionsformularTest, VerweigerteMandanteneinstellungLaesstAllesUnveraendert)
{
    const Optionsformular alt = OptionsformularLaden();
    Optionsformular f = alt;
    f.Belegorientiert = false;
    f.GoBDProtokoll = 2;
    f.HauptMenuForm = 2;
    f.Optionspasswort.Neu = QStringLiteral("neu");
    // One change for each kind of target: client settings, an option in memory, a password and a
    // directory. None of them may survive the refused saving.
    f.SpeicherortNeu[SpeicherortReport] = Ordner(QStringLiteral("reports"));
    const long protokoll = Protokollzeilen();
    const Variant belegorientiert = Einstellung(QStringLiteral("Belegorientiert"));
    const Variant gobd = Einstellung(QStringLiteral("GoBDProtokoll"));
    {
        // The last of the settings fails: the earlier ones go back with it.
        testutil::Schreibsperre sperre(db(), QStringLiteral("Einstellungen"), testutil::Einfügen | testutil::Ändern,
                                       QStringLiteral("NEW.Einstellung = 'FormZustand'"));
        // Without an active lock the saving would succeed and the checks below would fail for the
        // wrong reason, so the test stops here instead.
        ASSERT_TRUE(sperre.aktiv());
        Testskript s({vbOK});
        const Optionsübernahme e = OptionenÜbernehmen(f, alt);
        EXPECT_FALSE(e.Übernommen);
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Fehler beim Speichern der Einstellungen des Mandanten!")));
    }
    EXPECT_TRUE(Einstellung(QStringLiteral("Belegorientiert")) == belegorientiert);
    EXPECT_TRUE(Einstellung(QStringLiteral("GoBDProtokoll")) == gobd);
    EXPECT_FALSE(PasswortGesetzt(2));
    EXPECT_EQ(Protokollzeilen(), protokoll);
    // Memory has to agree with the table after the refusal. Otherwise the program would go on
    // working with settings that are gone at the next start.
    EXPECT_TRUE(OffenerMandant().Belegorientiert);
    EXPECT_EQ(OffenerMandant().GoBDProtokollmodus, 1);
    EXPECT_EQ(Optionen().HauptMenuForm, 0);
    EXPECT_EQ(Programm().ReportVerzeichnis, dir.path());
    EXPECT_EQ(IniLesen(App, AM, QStringLiteral("VerzeichnisZusatzdateienReport"), QStringLiteral("fehlt")), QStringLiteral("fehlt"));
}

TEST_F(OptionsformularTest, BenutzerverwaltungOhneAdministratorpasswortWirdVerweigert)
{
    // No administrator password has been set in this test, which is the one thing that differs
    // from the successful case further up.
    const Optionsformular alt = OptionsformularLaden();
    Optionsformular f = alt;
    f.Benutzerverwaltung = true;
    Testskript s({vbOK});
    EXPECT_FALSE(OptionenÜbernehmen(f, alt).Übernommen);
    ASSERT_EQ(s.gezeigt().size(), 1u);
    EXPECT_TRUE(s.gezeigt()[0].text.contains(QStringLiteral("'Benutzer...'")));
    EXPECT_TRUE(s.gezeigt()[0].text.contains(QStringLiteral("'Administrator'")));
    EXPECT_FALSE(OffenerMandant().BenutzerverwaltungAktiv);
    // Compared with "not 1" because the setting may be missing altogether when nothing was ever
    // saved.
    EXPECT_NE(Einstellung(QStringLiteral("FormZustand")).toString(), QStringLiteral("1"));
}

TEST_F(OptionsformularTest, NeuesLokalesVerzeichnis)
{
    const QString standard = LokalesStandardverzeichnis();
    QDir().mkpath(standard);
    const Optionsformular alt = OptionsformularLaden();
    // Only letter case differs: unchanged.
    {
        Optionsformular f = alt;
        f.SpeicherortNeu[SpeicherortLokal] = alt.SpeicherortAlt[SpeicherortLokal].toUpper();
        Testskript s;
        ASSERT_TRUE(OptionenÜbernehmen(f, alt).Übernommen);
        EXPECT_EQ(Programm().LokalesVerzeichnis, dir.path());
        // The local directory is switched to the standard one for a single read, to see that no
        // entry for a new folder was left there, and then put back for the rest of the test.
        Programm().LokalesVerzeichnis = standard;
        EXPECT_EQ(IniLesen(App, AM, QStringLiteral("VerzeichnisZusatzdateienLokal"), QStringLiteral("fehlt")), QStringLiteral("fehlt"));
        Programm().LokalesVerzeichnis = dir.path();
    }
    Optionsformular f = alt;
    const QString neu = Ordner(QStringLiteral("lokal"));
    // The path is given without its last character, but the directory in memory must end in "/"
    // again, as file names are appended to it directly.
    f.SpeicherortNeu[SpeicherortLokal] = neu.chopped(1);   // without its closing "/"
    Testskript s;
    ASSERT_TRUE(OptionenÜbernehmen(f, alt).Übernommen);
    EXPECT_EQ(Programm().LokalesVerzeichnis, neu);
    EXPECT_EQ(IniLesen(App, AM, QStringLiteral("VerzeichnisZusatzdateienReport"), {}), dir.path());
    EXPECT_EQ(IniLesen(App, AM, QStringLiteral("VerzeichnisZusatzdateienLokal"), QStringLiteral("fehlt")), QStringLiteral("fehlt"));
    // The start finds the new folder through the settings folder's file.
    LokalesVerzeichnisWählen();
    // Determines the directory again, as at a start, and must arrive at the same folder as the
    // saving did. This shows that the choice was stored and not just held in memory.
    EXPECT_EQ(Programm().LokalesVerzeichnis, neu);
}

TEST_F(OptionsformularTest, LetzteSeiteJeMandant)
{
    // With nothing stored the first page, 0, is returned. A stored 3 comes back as it is, while
    // the 9 written by hand below is outside the range and leads to 0 again, so a caller gets no
    // page that does not exist.
    EXPECT_EQ(LetzteSeiteLesen(), 0);
    LetzteSeiteSchreiben(3);
    EXPECT_EQ(LetzteSeiteLesen(), 3);
    EinstellungSchreiben(QStringLiteral("AllgemeineEinstellungenLetzteSeite"), QStringLiteral("9"));
    EXPECT_EQ(LetzteSeiteLesen(), 0);
}

} // namespace
