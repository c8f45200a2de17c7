// Opening and closing a client: clamps, messages, failures that keep the previous client.
#include <functional>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "MandantTestHilfe.h"
#include "core/Einstellungen.h"
#include "core/Kontenwerte.h"
#include "core/Mandantenliste.h"
#include "core/Passwort.h"
#include "testutil.h"

namespace {

// The assignment list is spliced into the statement as SQL text, so a test can write Null, True or
// a quoted blank directly. There is no WHERE clause: every row of Mandant is changed. The database
// must be one the test opened itself and closes again before the client is opened.
void MandantSetzen(dao::Database& db, const QString& zuweisung, const std::vector<Variant>& werte = {})
{
    db.Execute(QStringLiteral("UPDATE Mandant SET ") + zuweisung, dao::dbFailOnError, werte);
}

// Reads the stored text straight from the table through the given handle, bypassing the program's
// in-memory state, so it shows what really reached the file. The key is placed between single
// quotes unescaped and must not contain one itself. For a missing key ErsterWert hands over an
// empty Variant.
QString Einstellung(dao::Database& db, const QString& schlüssel)
{
    return ErsterWert(db, QStringLiteral("SELECT Wert FROM Einstellungen WHERE Einstellung = '%1'").arg(schlüssel))
        .toString();
}

} // namespace

using MandantÖffnenTest = MandantUmgebung;

// Each case writes its values into a fresh client file, closes it, opens it as a client and
// compares the state read. The stored values are deliberately out of range or contradictory;
// opening has to succeed all the same.
TEST_F(MandantÖffnenTest, RecordValuesAreClampedAsTheOpeningReadsThem)
{
    // One assignment to the client record, followed by the four values expected in the open
    // client's state after reading it.
    struct Fall {
        const char* zuweisung;
        int jahr;
        bool abweichend;
        int monat;
        int nachkomma;
    };
    // The year is accepted up to 2100 and replaced by 2025 for 1899, 2101 and Null, while an
    // untouched record yields 2024. A deviating fiscal year survives only with a usable start
    // month: 7 is kept, whereas 13 and 1 switch the flag off and put the month back to 1. Decimals
    // of 5 and -2 become -1, but 0 is a valid value and stays.
    const Fall fälle[] = {
        {"Buchungsjahr = 1899", 2025, false, 1, 2},
        {"Buchungsjahr = 2101", 2025, false, 1, 2},
        {"Buchungsjahr = Null", 2025, false, 1, 2},
        {"Buchungsjahr = 2100, AbweichendesGeschäftsjahr = True, AbweichenderMonat = 13", 2100, false, 1, 2},
        {"AbweichendesGeschäftsjahr = True, AbweichenderMonat = 1", 2024, false, 1, 2},
        {"AbweichendesGeschäftsjahr = True, AbweichenderMonat = 7", 2024, true, 7, 2},
        {"AbweichendesGeschäftsjahr = False, AbweichenderMonat = 7", 2024, false, 1, 2},
        {"HauptwährungNachkomma = 5", 2024, false, 1, -1},
        {"HauptwährungNachkomma = -2", 2024, false, 1, -1},
        {"HauptwährungNachkomma = 0", 2024, false, 1, 0},
    };
    int16_t nr = 10;
    for (const Fall& f : fälle) {
        Anlegen(nr);
        {
            // The inner block ends the test's own connection before the client is opened, so the
            // opening reads a finished file.
            dao::DatabasePtr db = Datei(nr);
            // The assignments contain umlauts in field names, hence the explicit conversion from
            // UTF-8.
            MandantSetzen(*db, QString::fromUtf8(f.zuweisung));
            db->Close();
        }
        Testskript s;
        ASSERT_TRUE(Öffnen(nr)) << f.zuweisung;
        const Mandantstatus& m = OffenerMandant();
        EXPECT_EQ(m.AktuellerMandant, nr);
        EXPECT_EQ(m.AktuellesBuchungsjahr, f.jahr) << f.zuweisung;
        EXPECT_EQ(m.Geschäftsjahrbeginn.Abweichend, f.abweichend) << f.zuweisung;
        EXPECT_EQ(m.Geschäftsjahrbeginn.Monat, f.monat) << f.zuweisung;
        EXPECT_EQ(m.AktuelleNachkommastellen, f.nachkomma) << f.zuweisung;
        // Every case needs its own number, because opening the client that is already open does
        // nothing and would leave the values of the case before.
        ++nr;
    }
}

// The record claims number 3 while the file is number 7. Opening trusts the file name and corrects
// the record, so both the state and the table must say 7 afterwards.
TEST_F(MandantÖffnenTest, FileNameDecidesNumberAndEmptyCurrencyIsFilledIn)
{
    Anlegen(7);
    {
        dao::DatabasePtr db = Datei(7);
        // The currency consists of two blanks, not of an empty text, so this also covers trimming.
        // The 2 decimals are there to be replaced along with the currency.
        MandantSetzen(*db, "MandantNr = 3, Hauptwährung = '  ', HauptwährungNachkomma = 2");
        db->Close();
    }
    // Has to be set before the opening, which takes the replacement for the blank currency from
    // here.
    Programm().VorgabeWährung = "CHF";
    Testskript s;
    bool ergebnis = false;
    MandantÖffnen(7, ergebnis, false);
    ASSERT_TRUE(ergebnis);
    const Mandantstatus& m = OffenerMandant();
    EXPECT_EQ(m.AktuellerMandant, 7);
    EXPECT_EQ(m.MandantDateiname, "QZBU007.MDB");
    EXPECT_EQ(m.AktuelleHauptwährung, "CHF");
    // Filling in the currency also resets the decimals: the stored 2 belonged to a record without
    // a currency and becomes -1.
    EXPECT_EQ(m.AktuelleNachkommastellen, -1);
    dao::Database& db = *m.MandantDatenbank;
    // These three queries go to the table itself and show that the corrections were written back,
    // not just applied in memory.
    EXPECT_EQ(ErsterWert(db, "SELECT MandantNr FROM Mandant").toInt16(), 7);
    EXPECT_EQ(ErsterWert(db, "SELECT Hauptwährung FROM Mandant").toString(), "CHF");
    EXPECT_EQ(ErsterWert(db, "SELECT HauptwährungNachkomma FROM Mandant").toInt16(), -1);

    // The open client opened again: nothing happens, not even to the result flag.
    ergebnis = false;
    // With the flag preset to false, a normal successful opening would turn it to true. That it
    // stays false, while client 7 remains current, tells the early return apart from both success
    // and failure.
    MandantÖffnen(7, ergebnis, false);
    EXPECT_FALSE(ergebnis);
    EXPECT_EQ(m.AktuellerMandant, 7);

    // A file brought from Windows in another letter case is found.
    Anlegen(8);
    ASSERT_TRUE(QFile::rename(Pfad(8), dir.file("qzbu008.mdb")));
    ASSERT_TRUE(Öffnen(8));
    EXPECT_EQ(m.AktuellerMandant, 8);
    // The state keeps the name as found in the folder, not the upper-case name built from the
    // number.
    EXPECT_EQ(m.MandantDateiname, "qzbu008.mdb");
}

// Client 1 has no settings and shows the defaults; client 2 has stored values, several outside
// their range. Both are read into the same state object, so the reference taken after the first
// opening also shows the second.
TEST_F(MandantÖffnenTest, SettingsAreReadWithTheirRangesAndDefaults)
{
    Anlegen(1);
    Anlegen(2);
    {
        dao::DatabasePtr db = Datei(2);
        // Settings are stored as text whatever their type. 30, 17, 7 and 12 lie outside their
        // ranges; \"Falsch\", \"2\" and \"0\" test the reading of truth values; the 2 for
        // GoBDProtokoll is a valid mode that differs from the default 1.
        const std::pair<const char*, const char*> werte[] = {
            {"AktuellerBelegkreislauf", "30"}, {"AktuellerZeitraum", "17"}, {"BelegDokumentAnzeigeform", "7"},
            {"UStVAErinnerungTage", "12"},     {"Beleghoch", "Falsch"},     {"NormalbuchungMitKostenstelle", "2"},
            {"GoBDProtokoll", "2"},            {"StammdatenProtokollFunktion", "0"},
        };
        for (const auto& [k, w] : werte)
            db->Execute("INSERT INTO Einstellungen (Einstellung, Wert) VALUES (?, ?)", dao::dbFailOnError,
                        {Variant(k), Variant(w)});
        db->Close();
    }
    Testskript s;
    ASSERT_TRUE(Öffnen(1));
    const Mandantstatus& m = OffenerMandant();
    // A client without settings: the defaults.
    EXPECT_EQ(m.GoBDProtokollmodus, 1);
    EXPECT_FALSE(m.FestschreibungMitOptionspasswort);
    EXPECT_TRUE(m.StammdatenProtokollAktiv);
    EXPECT_EQ(m.BelegkreisJahreswechselAktion, 0);
    EXPECT_TRUE(m.Beleghochzählen);
    EXPECT_TRUE(m.Belegorientiert);
    EXPECT_EQ(m.BelegDokumentAnzeigeform, 2);
    EXPECT_FALSE(m.BenutzerverwaltungAktiv);
    // Without user administration there is nobody to log in, so the user counts as administrator.
    EXPECT_TRUE(m.AdministratorAngemeldet);

    // Client 2 is opened interactively (it has no password, so no window appears).
    bool ergebnis = false;
    MandantÖffnen(2, ergebnis, true);
    ASSERT_TRUE(ergebnis);
    // The stored 30 is not cut to the nearest limit but replaced by 0; the same happens to the 17
    // of the period in the next line.
    EXPECT_EQ(m.Belegkreislauf, 0);
    EXPECT_EQ(m.AktuellerZeitraum, 0);
    EXPECT_EQ(m.BelegDokumentAnzeigeform, 2);
    // The 12 days are out of range and come back as 3.
    EXPECT_EQ(m.UStVAErinnerungTage, 3);
    EXPECT_FALSE(m.Beleghochzählen);
    // The stored \"2\" counts as true: a number other than zero is enough, it need not be 1.
    EXPECT_TRUE(m.NormalbuchungMitKostenstelle);
    EXPECT_EQ(m.GoBDProtokollmodus, 2);
    EXPECT_FALSE(m.StammdatenProtokollAktiv);
    // The period is the whole fiscal year of the booking year.
    EXPECT_EQ(m.ZeitraumVon, Date::fromYmd(2024, 1, 1));
    EXPECT_EQ(m.ZeitraumBis, Date::fromYmd(2024, 12, 31));
}

// The settings are changed only in memory, then client 2 is opened. That closes client 1 and must
// write them into its file, which is checked first by SQL and then by opening client 1 again.
TEST_F(MandantÖffnenTest, ClosingWritesTheFourSettings)
{
    Anlegen(1);
    Anlegen(2);
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(1));
    }
    Mandantstatus& m = OffenerMandant();
    // These three values differ from what client 1 was opened with, so finding them in its file
    // proves that the closing wrote them.
    m.Belegkreislauf = 4;
    m.Beleghochzählen = false;
    m.AktuellerZeitraum = 14;
    // A client change closes the previous client.
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(2));
    }
    dao::DatabasePtr db1 = Datei(1);
    EXPECT_EQ(Einstellung(*db1, "AktuellerBelegkreislauf"), "4");
    // Compared as a truth value, so the test does not depend on which word or number the program
    // stores for false.
    EXPECT_EQ(Variant(Einstellung(*db1, "Beleghoch")).toBool(), false);
    EXPECT_EQ(Einstellung(*db1, "AktuellerZeitraum"), "14");
    EXPECT_EQ(Einstellung(*db1, "VersionsInfo"), ProgrammVersionsInfo());
    // The test's own connection has to go before client 1 is opened again below.
    db1->Close();

    // Written and read back by the next opening.
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(1));
    }
    EXPECT_EQ(m.Belegkreislauf, 4);
    // Client 2, which has no such setting and therefore the default true, was open in between. The
    // false can only come from the file of client 1.
    EXPECT_FALSE(m.Beleghochzählen);
    EXPECT_EQ(m.AktuellerZeitraum, 14);

    MandantSchließen();
    EXPECT_EQ(m.MandantDatenbank, nullptr);
    EXPECT_EQ(m.EinstellungenTabelle, nullptr);
    EXPECT_EQ(m.AktuellerMandant, 1) << "the number stays";
}

// Client 5 was never created. The check for the file must come before the closing of client 1, or
// the user would be left without an open client.
TEST_F(MandantÖffnenTest, MissingFileIsExplainedAndThePreviousClientStays)
{
    Anlegen(1);
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(1));
    }
    Testskript s({vbOK});
    // Preset to true, so that a false afterwards proves the call wrote the flag. The other tests
    // of failing openings do the same.
    bool ergebnis = true;
    MandantÖffnen(5, ergebnis, true);
    EXPECT_FALSE(ergebnis);
    // ASSERT rather than EXPECT, because the following lines access the first message by index.
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_EQ(s.texte()[0], "Der Wechsel zum Mandanten mit der Nummer: 5\rist nicht möglich, da die Mandanten-Datenbank \r\r"
                                + dir.path() + "QZBU005.MDB\r\rnicht vorhanden ist!\r\r"
                                               "Bitte wählen Sie einen anderen vorhandenen Mandanten aus.");
    EXPECT_EQ(s.gezeigt()[0].knöpfe(), vbOKOnly);
    const Mandantstatus& m = OffenerMandant();
    EXPECT_EQ(m.AktuellerMandant, 1);
    ASSERT_TRUE(m.MandantDatenbank);
    // The key does not exist, so the given default must come back; the next line then asks the
    // database itself, as a handle that is merely non-null could still be closed.
    EXPECT_EQ(EinstellungLesen("Gibtsnicht", "still open"), "still open");
    EXPECT_EQ(ErsterWert(*m.MandantDatenbank, "SELECT MandantNr FROM Mandant").toInt16(), 1);
}

// Both answers to the repair question are played through, and after each the bytes on disk are
// compared with what the test wrote. Client 1 has to survive both attempts.
TEST_F(MandantÖffnenTest, FileThatIsNoDatabaseIsNeitherOpenedNorChanged)
{
    Anlegen(1);
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(1));
    }
    const QByteArray inhalt("Das ist keine Datenbank, nur Text.\n");
    ASSERT_TRUE(testutil::writeFile(Pfad(7), inhalt));
    {
        // The engine calls it damaged; the repair is offered and declined.
        Testskript s({vbNo});
        bool ergebnis = true;
        MandantÖffnen(7, ergebnis, true);
        EXPECT_FALSE(ergebnis);
        ASSERT_EQ(s.texte().size(), 1);
        // Only the fixed text and the number are compared; the description that follows comes from
        // the engine and is left open.
        EXPECT_TRUE(s.texte()[0].contains("nicht gelesen werden konnte!\r\rNr: 3049\rBeschreibung: "));
        EXPECT_TRUE(s.texte()[0].endsWith("\r\rSoll jetzt ein Reparaturversuch gemacht werden?"));
        EXPECT_EQ(s.gezeigt()[0].knöpfe(), vbYesNo);
        EXPECT_EQ(s.gezeigt()[0].symbol(), vbCritical);
    }
    EXPECT_EQ(testutil::readFile(Pfad(7)), inhalt);
    {
        // Accepted, the repair fails on such a file, reports it, and leaves the file alone.
        Testskript s({vbYes, vbOK, vbOK});
        bool ergebnis = true;
        MandantÖffnen(7, ergebnis, true);
        EXPECT_FALSE(ergebnis);
        // Three messages match the three scripted answers: yes to the repair question, then OK to
        // the failure report and OK to the request to try again.
        ASSERT_EQ(s.texte().size(), 3);
        EXPECT_TRUE(s.texte()[1].startsWith("Fehler bei der Reparatur der Datenbank!\r\rDatenbank: "));
        EXPECT_EQ(s.texte()[2], "Bitte den Mandantenwechsel nochmal versuchen!");
        // The list of clients is marked as outdated even though the repair failed.
        EXPECT_TRUE(Programm().MandantenListeVeraltet);
    }
    EXPECT_EQ(testutil::readFile(Pfad(7)), inhalt);
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 1);
    EXPECT_TRUE(OffenerMandant().MandantDatenbank);
}

// The password is asked for while client 1 is still the current one, so a refusal must leave its
// state, including unsaved values, untouched. The same opening then succeeds with the right
// password, which shows that only the password stood in the way.
TEST_F(MandantÖffnenTest, RefusedPasswordKeepsThePreviousClient)
{
    // Lowers the cost of password hashing for the whole program to keep the test quick; it is set
    // back to the standard at the end.
    PasswortHashAufwandMinimal();
    Anlegen(1);
    Anlegen(2);
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(2));
        // Client 2 is open at this point, so the password goes into its file; the 1 is not the
        // client number. Client 1 is opened afterwards so that client 2 has to be opened anew.
        PasswortSpeichern(1, "gehei");
        ASSERT_TRUE(Öffnen(1));
    }
    // Exists only in memory. If the refused change had closed and reloaded client 1 halfway, other
    // parts of the state could differ as well; line by line they are compared below.
    OffenerMandant().Belegkreislauf = 3;
    PasswortSkriptSetzen([](const QString&) { return PasswortAntwort{QStringLiteral("falsch"), 0}; });
    {
        Meldungsskript s({vbOK, vbOK});   // the window's own message about the wrong entry
        bool ergebnis = true;
        MandantÖffnen(2, ergebnis, true);
        EXPECT_FALSE(ergebnis);
    }
    const Mandantstatus& m = OffenerMandant();
    EXPECT_EQ(m.AktuellerMandant, 1);
    EXPECT_EQ(m.MandantDateiname, "QZBU001.MDB");
    EXPECT_EQ(m.Belegkreislauf, 3);
    ASSERT_TRUE(m.MandantDatenbank);
    EXPECT_EQ(ErsterWert(*m.MandantDatenbank, "SELECT MandantNr FROM Mandant").toInt16(), 1);

    PasswortSkriptSetzen([](const QString&) { return PasswortAntwort{QStringLiteral("gehei"), 0}; });
    {
        Testskript s;
        bool ergebnis = false;
        MandantÖffnen(2, ergebnis, true);
        EXPECT_TRUE(ergebnis);
    }
    EXPECT_EQ(m.AktuellerMandant, 2);
    // The scripted answers are program-wide and would otherwise reach the tests that follow.
    PasswortSkriptSetzen({});
    PasswortHashAufwandStandard();
}

// Client 6 gets a record table without currency fields, so opening it has to convert the table and
// first asks for the name of the currency. Giving up at that question must leave the table as it
// was and client 1 open.
TEST_F(MandantÖffnenTest, CancelledCurrencyConversionChangesNothing)
{
    Anlegen(1);
    Anlegen(6);
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(1));
    }
    {
        dao::DatabasePtr db = Datei(6);
        // The table is replaced by one with just the number and the year; the missing field
        // Hauptwährung is what makes the conversion necessary.
        db->DeleteTableDef("Mandant");
        auto td = db->CreateTableDef("Mandant");
        td->AppendField(dao::Field("MandantNr", dao::dbInteger));
        td->AppendField(dao::Field("Buchungsjahr", dao::dbInteger));
        db->AppendTableDef(td);
        db->Execute("INSERT INTO Mandant (MandantNr, Buchungsjahr) VALUES (6, 2020)", dao::dbFailOnError);
        db->Close();
    }
    {
        // An empty answer is refused; a too long one as well; then the user gives up.
        Testskript s({vbOK, vbCancel});
        // The first input is empty, the second has six characters and counts as too long. After
        // the first message vbOK leads back to the input, after the second vbCancel ends the
        // conversion.
        s.eingabe("").eingabe("EURO12");
        bool ergebnis = true;
        MandantÖffnen(6, ergebnis, true);
        EXPECT_FALSE(ergebnis);
        // Four windows in turn: input, message, input, message. Index 1 is therefore the message
        // about the empty input.
        ASSERT_EQ(s.gezeigt().size(), 4u);
        EXPECT_EQ(s.gezeigt()[1].text, "Die Währungsbezeichnung wird für die\rUmstellung unbedingt benötigt!\r\r"
                                       "Bitte wiederholen Sie die Eingabe.");
    }
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 1);
    dao::DatabasePtr db = Datei(6);
    // The currency field would have been added by the conversion; its absence shows that nothing
    // was altered before the question was answered.
    EXPECT_EQ(db->TableDefs("Mandant")->FindField("Hauptwährung"), nullptr);
    db->Close();
}

// Opening adds a row in Kontenwerte for each account that lacks one in the booking year, and notes
// the year in AbgeglicheneJahre. The test then adds an account behind the program's back to see
// when the comparison really runs again.
TEST_F(MandantÖffnenTest, AccountValuesOfTheBookingYearAreCompletedOnce)
{
    Anlegen(1);
    {
        dao::DatabasePtr db = Datei(1);
        for (const char* k : {"1000", "1200", "4400"})
            db->Execute("INSERT INTO Konten (KontoNr, Kontoart) VALUES (?, 'B')", dao::dbFailOnError, {Variant(k)});
        // One of the three accounts already has its row for 2024, so the opening must add two and
        // not duplicate this one: 1 + 2 = 3.
        db->Execute("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr) VALUES ('1000', 2024)", dao::dbFailOnError);
        db->Close();
    }
    Testskript s;
    ASSERT_TRUE(Öffnen(1));
    Mandantstatus& m = OffenerMandant();
    dao::Database& db = *m.MandantDatenbank;
    EXPECT_EQ(ErsterWert(db, "SELECT Count(*) FROM Kontenwerte WHERE Buchungsjahr = 2024").toLong(), 3);
    EXPECT_EQ(m.AbgeglicheneJahre, (std::set<int16_t>{2024}));

    // A completed year is not checked again until the set is cleared.
    db.Execute("INSERT INTO Konten (KontoNr, Kontoart) VALUES ('8400', 'E')", dao::dbFailOnError);
    // There are four accounts now, but 2024 is in the set, so the call returns without adding the
    // row for 8400.
    KontenwerteAbgleichen(2024);
    EXPECT_EQ(ErsterWert(db, "SELECT Count(*) FROM Kontenwerte WHERE Buchungsjahr = 2024").toLong(), 3);
    // Years 2022 and 2024 done do not make 2023 done.
    KontenwerteAbgleichen(2022);
    // Keeping just the lowest and highest year done would take 2023 for finished here. As a set is
    // kept, the year is compared and gets a row for each of the four accounts.
    KontenwerteAbgleichen(2023);
    EXPECT_EQ(ErsterWert(db, "SELECT Count(*) FROM Kontenwerte WHERE Buchungsjahr = 2023").toLong(), 4);
    EXPECT_EQ(m.AbgeglicheneJahre, (std::set<int16_t>{2022, 2023, 2024}));
    m.AbgeglicheneJahre.clear();
    // With the set emptied, 2024 is compared again and the row for 8400 is added, giving 4.
    KontenwerteAbgleichen(2024);
    EXPECT_EQ(ErsterWert(db, "SELECT Count(*) FROM Kontenwerte WHERE Buchungsjahr = 2024").toLong(), 4);
    // Neither the inserted row nor the added ones carry an amount: the field stays Null and is not
    // filled with 0.
    EXPECT_EQ(ErsterWert(db, "SELECT Count(*) FROM Kontenwerte WHERE Buchungsjahr = 2024 AND ABSoll IS NULL").toLong(), 4);
}

// The filter depends on whether the newest date in the journal falls into the fiscal year of
// booking year 2024. Each case puts at most one booking into a fresh client, so that booking is
// the newest.
TEST_F(MandantÖffnenTest, HiddenAccountsAreHiddenOnlyWhileTheNewestBookingIsInTheOpenYear)
{
    struct Fall {
        const char* belegdatum;   // nullptr: empty journal
        bool abweichend;
        bool gefiltert;
    };
    // The dates sit on the edges: 2024-12-31 is the last day of a calendar year, 2025-06-30 the
    // last day of a year starting in July, and 2024-06-30 the day before it starts. An empty
    // journal gives no filter.
    const Fall fälle[] = {
        {nullptr, false, false},
        {"2024-12-31", false, true},
        {"2023-06-30", false, false},
        // Fiscal year from July: booking year 2024 runs from 01.07.2024 to 30.06.2025.
        {"2025-06-30", true, true},
        {"2024-06-30", true, false},
    };
    int16_t nr = 30;
    for (const Fall& f : fälle) {
        Anlegen(nr);
        {
            dao::DatabasePtr db = Datei(nr);
            if (f.abweichend)
                MandantSetzen(*db, "AbweichendesGeschäftsjahr = True, AbweichenderMonat = 7");
            if (f.belegdatum)
                db->Execute("INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer) VALUES (1, ?, '1')",
                            dao::dbFailOnError, {Variant(*Date::fromIso(f.belegdatum))});
            db->Close();
        }
        Testskript s;
        ASSERT_TRUE(Öffnen(nr));
        // The filter starts with AND because it is meant to be appended to an existing condition;
        // when nothing is hidden it is empty, so it can be appended without a check.
        EXPECT_EQ(OffenerMandant().KontenAusblendenFilter,
                  f.gefiltert ? QStringLiteral(" AND (Not Konten.Ausblenden)") : QString())
            << (f.belegdatum ? f.belegdatum : "leer");
        ++nr;
    }
}

// With exclusive access a file cannot be opened a second time while the program still holds it.
// Opening the same client again, or changing back to it, therefore works only if the old
// connection is closed first.
TEST_F(MandantÖffnenTest, TheOpenClientCanBeOpenedAgainAlsoExclusively)
{
    Programm().ExklusivÖffnen = true;
    Anlegen(1);
    Anlegen(2);
    Testskript s;
    ASSERT_TRUE(Öffnen(1));
    OffenerMandant().AktuellerZeitraum = 5;
    // A caller that wants the open client opened again sets the number to -1 first.
    OffenerMandant().AktuellerMandant = -1;
    ASSERT_TRUE(Öffnen(1));
    EXPECT_EQ(OffenerMandant().AktuellerZeitraum, 5) << "written by the closing, read by the opening";
    // Changing to client 2 and back shows that an ordinary change releases the exclusively held
    // file of client 1 too.
    ASSERT_TRUE(Öffnen(2));
    ASSERT_TRUE(Öffnen(1));
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 1);
}

// The first opening of the day writes the copy. The database is then changed, closed and opened
// again, and the copy must still hold the state from before the change.
TEST_F(MandantÖffnenTest, ReopeningTheDatabaseWritesOneSafetyCopyADay)
{
    Programm().ErweitertesSicherheitskonzept = true;
    Programm().SicherheitskopieTage = 30;
    Anlegen(1);
    Testskript s;
    ASSERT_TRUE(Öffnen(1));
    // The name joins the client's file name and the day, so one day has room for one copy.
    const QString kopie = dir.file("QZBU001_20250315.BAK");
    ASSERT_TRUE(QFile::exists(kopie));
    const QByteArray ersteKopie = testutil::readFile(kopie);
    // Makes the database differ from its copy. Without this row a second copy could have the same
    // bytes and go unnoticed.
    OffenerMandant().MandantDatenbank->Execute("INSERT INTO Konten (KontoNr) VALUES ('1000')", dao::dbFailOnError);

    // The commands that work on the file close the client and open the same file again.
    MandantSchließen();
    EXPECT_EQ(OffenerMandant().MandantDatenbank, nullptr);
    // Opens the file of the client that was just closed; no number is passed, since the state
    // keeps number and file name after closing.
    ASSERT_TRUE(DatenbankAktualisieren());
    ASSERT_TRUE(OffenerMandant().MandantDatenbank);
    ASSERT_TRUE(OffenerMandant().EinstellungenTabelle);
    EXPECT_EQ(ErsterWert(*OffenerMandant().MandantDatenbank, "SELECT KontoNr FROM Konten").toString(), "1000");
    EXPECT_EQ(testutil::readFile(kopie), ersteKopie) << "no second copy on the same day";
    // A program-wide switch, turned off again so that later openings write no copies.
    Programm().ErweitertesSicherheitskonzept = false;
}

// The file disappears between closing and reopening. The reopening must report this in a single
// message, leave the handles empty and not create a new database under the old name.
TEST_F(MandantÖffnenTest, DatabaseThatCannotBeOpenedAgainIsReportedOnce)
{
    Anlegen(1);
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(1));
    }
    MandantSchließen();
    ASSERT_TRUE(QFile::remove(Pfad(1)));
    Testskript s({vbOK});
    EXPECT_FALSE(DatenbankAktualisieren());
    ASSERT_EQ(s.texte().size(), 1);
    const QStringList zeilen = s.texte()[0].split('\r');
    // The message is split at its line breaks to check the fixed lines exactly and the engine's
    // description only by its label.
    ASSERT_EQ(zeilen.size(), 5);
    EXPECT_EQ(zeilen[0], "Fehler beim Öffnen der Hauptdatenbank: ");
    EXPECT_EQ(zeilen[1], Pfad(1));
    EXPECT_EQ(zeilen[2], "Nr: 3024");
    EXPECT_TRUE(zeilen[3].startsWith("Beschreibung: "));
    EXPECT_EQ(zeilen[4], "Abbruch des Programms wird empfohlen!");
    EXPECT_EQ(OffenerMandant().MandantDatenbank, nullptr);
    EXPECT_EQ(OffenerMandant().EinstellungenTabelle, nullptr);
    EXPECT_FALSE(QFile::exists(Pfad(1))) << "nothing is made in its place";
}

// Unlike a missing file, these files exist and open as databases, but the client record cannot be
// read. The program has then already touched the file and must still return to client 1 without
// having changed a byte.
TEST_F(MandantÖffnenTest, UnreadableClientRecordIsExplainedAndThePreviousClientStays)
{
    std::vector<std::pair<bool, QString>> statuszeile;
    // Collects the status bar updates in a local list captured by reference, so the target must be
    // removed before the test ends.
    StatuszeileZielSetzen([&](bool erfolg, const QString& suchname) { statuszeile.emplace_back(erfolg, suchname); });
    Anlegen(1, 2024, "EUR", 2, "Erster");
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(1));
    }
    ASSERT_EQ(statuszeile.size(), 1u);
    EXPECT_EQ(statuszeile[0], std::make_pair(true, QStringLiteral("Erster")));

    struct Fall {
        const char* name;
        int16_t nr;
        // Damages the new client file in the way the case needs, before it is closed and opened as
        // a client.
        std::function<void(dao::Database&)> vorbereiten;
        int fehlernummer;   // 0: any
    };
    const Fall fälle[] = {
        {"no table Mandant", 6, [](dao::Database& db) { db.DeleteTableDef("Mandant"); }, 0},
        {"no client record", 8, [](dao::Database& db) { db.Execute("DELETE FROM Mandant", dao::dbFailOnError); },
         dao::Fehlernummer::KeinAktuellerDatensatz},
    };
    for (const Fall& f : fälle) {
        Anlegen(f.nr);
        {
            dao::DatabasePtr db = Datei(f.nr);
            f.vorbereiten(*db);
            db->Close();
        }
        // Taken after the preparation and after closing, so the comparison below covers just the
        // attempt to open.
        const QByteArray vorher = testutil::readFile(Pfad(f.nr));
        statuszeile.clear();
        Testskript s({vbOK});
        bool ergebnis = true;
        MandantÖffnen(f.nr, ergebnis, true);
        EXPECT_FALSE(ergebnis) << f.name;
        ASSERT_EQ(s.texte().size(), 1) << f.name;
        // The first arg fills the number, the second the path. The text ends right before the
        // error number, so it fits both cases, whatever the number is.
        const QString kopf = QStringLiteral("Der Wechsel zum Mandanten mit der Nummer: %1\rist nicht möglich, da die "
                                            "Mandanten-Datenbank \r\r%2\r\rnicht gelesen werden konnte!\r\rNr: ")
                                 .arg(f.nr)
                                 .arg(Pfad(f.nr));
        EXPECT_TRUE(s.texte()[0].startsWith(kopf)) << s.texte()[0].toStdString();
        if (f.fehlernummer != 0) {
            EXPECT_TRUE(s.texte()[0].startsWith(kopf + QString::number(f.fehlernummer) + "\rBeschreibung: "))
                << s.texte()[0].toStdString();
        }
        EXPECT_TRUE(s.texte()[0].contains("\rBeschreibung: ")) << f.name;
        // All flags are compared, not just the buttons: this message carries no symbol, unlike the
        // repair question for a file that is no database.
        EXPECT_EQ(s.gezeigt()[0].flags, vbOKOnly) << f.name;
        EXPECT_EQ(testutil::readFile(Pfad(f.nr)), vorher) << f.name << ": the file stays as it was";
        ASSERT_EQ(statuszeile.size(), 1u) << f.name;
        // A failed opening is passed to the status bar as false with an empty name, even though
        // client 1 stays open.
        EXPECT_EQ(statuszeile[0], std::make_pair(false, QString())) << f.name;

        const Mandantstatus& m = OffenerMandant();
        EXPECT_EQ(m.AktuellerMandant, 1) << f.name;
        EXPECT_EQ(m.MandantDateiname, "QZBU001.MDB") << f.name;
        ASSERT_TRUE(m.MandantDatenbank) << f.name;
        EXPECT_EQ(ErsterWert(*m.MandantDatenbank, "SELECT Suchname FROM Mandant").toString(), "Erster");
        EXPECT_EQ(EinstellungLesen("Gibtsnicht", "noch offen"), "noch offen");
    }
    // The installed function refers to the local list and must not outlive it.
    StatuszeileZielSetzen({});
}

// Successful openings report the search name to the status bar, with or without the interactive
// steps, while the reminder comes only with them. A refused password triggers neither.
TEST_F(MandantÖffnenTest, StatusBarAndReminderFollowTheOpening)
{
    PasswortHashAufwandMinimal();
    std::vector<std::pair<bool, QString>> statuszeile;
    int erinnert = 0;
    StatuszeileZielSetzen([&](bool erfolg, const QString& suchname) { statuszeile.emplace_back(erfolg, suchname); });
    UStVAErinnerungZielSetzen([&] { ++erinnert; });
    Anlegen(1, 2024, "EUR", 2, "Eins");
    Anlegen(2, 2024, "EUR", 2, "Zwei");
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(1));   // without the interactive steps: no reminder
        EXPECT_EQ(erinnert, 0);
        // Client 1 is open, so the password is stored in its file; the change to client 2 leaves
        // it waiting for the attempt further down.
        PasswortSpeichern(1, "gehei");
        bool ergebnis = false;
        MandantÖffnen(2, ergebnis, true);
        ASSERT_TRUE(ergebnis);
        EXPECT_EQ(erinnert, 1);
    }
    ASSERT_EQ(statuszeile.size(), 2u);
    EXPECT_EQ(statuszeile[0], std::make_pair(true, QStringLiteral("Eins")));
    EXPECT_EQ(statuszeile[1], std::make_pair(true, QStringLiteral("Zwei")));

    // A wrong client password: the window's message only; no status bar update, no reminder.
    statuszeile.clear();
    PasswortSkriptSetzen([](const QString&) { return PasswortAntwort{QStringLiteral("falsch"), 0}; });
    {
        Testskript s({vbOK});
        bool ergebnis = true;
        MandantÖffnen(1, ergebnis, true);
        EXPECT_FALSE(ergebnis);
        EXPECT_EQ(s.texte().size(), 1);
    }
    EXPECT_EQ(erinnert, 1);
    // Here the list stays empty, in contrast to an unreadable client record, which does send a
    // failed update.
    EXPECT_TRUE(statuszeile.empty());
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 2);

    // All three targets and the hash cost are program-wide; two of the functions refer to local
    // variables of this test.
    PasswortSkriptSetzen({});
    StatuszeileZielSetzen({});
    UStVAErinnerungZielSetzen({});
    PasswortHashAufwandStandard();
}

// The closing writes settings before it lets go of the file. When that writing fails, the error is
// reported, but the database must still be closed, or the file would stay in use.
TEST_F(MandantÖffnenTest, FailedClosingIsReportedAndTheDatabaseIsClosedAllTheSame)
{
    Anlegen(1);
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(1));
    }
    Mandantstatus& m = OffenerMandant();
    // The settings view has gone away under the client (as after a failed reopening of a view).
    m.EinstellungenTabelle->Close();
    Testskript s({vbOK});
    MandantSchließen();
    ASSERT_EQ(s.texte().size(), 1);
    const QStringList zeilen = s.texte()[0].split('\r');
    ASSERT_EQ(zeilen.size(), 4);
    EXPECT_EQ(zeilen[0], "Fehler beim Schließen der Hauptdatenbank!");
    EXPECT_TRUE(zeilen[1].startsWith("Nr: "));
    EXPECT_TRUE(zeilen[2].startsWith("Beschreibung: "));
    EXPECT_EQ(zeilen[3], "Abbruch des Programms wird empfohlen!");
    EXPECT_EQ(s.gezeigt()[0].flags, vbOKOnly);
    // The handles are cleared despite the error, while the number stays as after a normal closing.
    EXPECT_EQ(m.MandantDatenbank, nullptr);
    EXPECT_EQ(m.KontenTabelle, nullptr);
    EXPECT_EQ(m.AktuellerMandant, 1);
    // The file is free again: it can be opened exclusively.
    dao::DatabasePtr db = Programm().Arbeitsbereich->OpenDatabase(Pfad(1), true);
    EXPECT_EQ(ErsterWert(*db, "SELECT MandantNr FROM Mandant").toInt16(), 1);
    db->Close();
}

// With exclusive access the old connection has to be closed before the password can be checked, so
// there is no untouched previous client to fall back on. After the refusal the file must be open
// again with its tables, but without being the current client.
TEST_F(MandantÖffnenTest, RefusedPasswordOnReopeningKeepsTheFileOpen)
{
    PasswortHashAufwandMinimal();
    Programm().ExklusivÖffnen = true;
    Anlegen(1);
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(1));
        PasswortSpeichern(1, "gehei");
    }
    Mandantstatus& m = OffenerMandant();
    m.AktuellerZeitraum = 5;
    // A caller that wants the open client opened again sets the number to -1 first; the file is
    // closed to be opened again, then the password is refused.
    m.AktuellerMandant = -1;
    PasswortSkriptSetzen([](const QString&) { return PasswortAntwort{QStringLiteral("falsch"), 0}; });
    {
        Testskript s({vbOK});
        bool ergebnis = true;
        MandantÖffnen(1, ergebnis, true);
        EXPECT_FALSE(ergebnis);
        EXPECT_EQ(s.texte().size(), 1);
    }
    // The number is not put back to 1. This is what lets the next call with 1 run a real opening
    // instead of returning at once as for an open client.
    EXPECT_EQ(m.AktuellerMandant, -1);
    EXPECT_EQ(m.MandantDateiname, "QZBU001.MDB");
    EXPECT_EQ(m.AktuellerZeitraum, 5);
    ASSERT_TRUE(m.MandantDatenbank);
    // Checks the tables as well as the database, as the rest of the program works through them.
    ASSERT_TRUE(m.EinstellungenTabelle && m.EinstellungenTabelle->IsOpen());
    ASSERT_TRUE(m.KontenTabelle && m.KontenTabelle->IsOpen());
    EXPECT_TRUE(PasswortGesetzt(1)) << "the settings of the file are readable";
    EXPECT_EQ(ErsterWert(*m.MandantDatenbank, "SELECT MandantNr FROM Mandant").toInt16(), 1);

    // The right password makes it current again.
    PasswortSkriptSetzen([](const QString&) { return PasswortAntwort{QStringLiteral("gehei"), 0}; });
    {
        Testskript s;
        bool ergebnis = false;
        MandantÖffnen(1, ergebnis, true);
        EXPECT_TRUE(ergebnis);
    }
    EXPECT_EQ(m.AktuellerMandant, 1);
    // The 5 was set only in memory before the first attempt and has survived the refusal and the
    // second opening.
    EXPECT_EQ(m.AktuellerZeitraum, 5);
    PasswortSkriptSetzen({});
    PasswortHashAufwandStandard();
}

// A data folder outside the standard folders: opening one of its clients removes the temporary
// files a killed run left there (untouched for ten minutes), and keeps fresh ones, which another
// station may be writing, and every other file.
TEST_F(MandantÖffnenTest, OpeningCleansLeftoverTemporaryFilesOfItsFolder)
{
    Anlegen(1);
    // One example for each form of leftover name. The names in the next list must stay: a
    // temporary file that is still fresh, the client itself and a foreign file.
    const QStringList alt = {"TempQZBU001.MDB", ".qzkomp-AbC123", ".QZBU001.MDB.kopie-Xy12Zz", ".QZBU001_20250314.BAK.a1B2c3"};
    const QStringList bleiben = {".qzrep-Q1w2E3", "QZBU001.MDB", "Notizen.txt"};
    // Notizen.txt is made just as old as the leftovers, so it can only be spared because of its
    // name, not its age.
    for (const QString& n : alt + QStringList{"Notizen.txt"}) {
        ASSERT_TRUE(testutil::writeFile(dir.file(n), "x"));
        QFile f(dir.file(n));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // 1200 seconds are 20 minutes, well beyond the ten-minute limit. The file has to be open
        // for its time to be set.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-1200), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(testutil::writeFile(dir.file(".qzrep-Q1w2E3"), "wird gerade geschrieben"));
    {
        // Its time is the clock's now, which the cleanup compares with, whatever the file system wrote.
        QFile f(dir.file(".qzrep-Q1w2E3"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime));
    }
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(1));
    }
    // Most of the names begin with a dot and count as hidden; without the Hidden filter leftovers
    // would be missed and the fresh file would seem to be gone.
    QStringList übrig = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // The client is still open, so the engine's journal file may or may not lie beside it; it is
    // taken out of the comparison.
    übrig.removeAll(QStringLiteral("QZBU001.MDB-journal"));
    übrig.sort();
    QStringList erwartet = bleiben;
    erwartet.sort();
    EXPECT_EQ(übrig, erwartet);
}
