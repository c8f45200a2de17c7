// The booking-year change: the carry-forward of balances through the raise and through the
// reorganisation's pass, the circles, a refused write, the lowering and the confirmation, and the
// raise beside another station (refused while it has the client open, a probe beside one booking).
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <optional>
#include <thread>

#include "Jahresabschlussumgebung.h"
#include "Stationen.h"
#include "booking/Betraege.h"
#include "booking/Buchungsbearbeitung.h"
#include "booking/Pruefung.h"
#include "core/Einstellungen.h"
#include "core/Passwort.h"
#include "platform/dao/Transaktion.h"
#include "posting/Saldenvortrag.h"
#include "yearend/Jahreswechsel.h"

namespace {

// Goes through Currency first, so the tables receive an amount of that type and not a bare double.
Variant B(double x)
{
    return Variant(Currency::fromDouble(x));
}

// Fixture of the year-change tests. Kontenplan writes the rows and Vorgetragen holds what must
// come out of them; the two belong together, so an amount changed in one has to be followed up in
// the other and in the tests that compare single accounts.
class JahreswechselTest : public Jahresabschlussumgebung {
protected:
    // The accounts of the carry-forward table, written into the open client.
    void Kontenplan()
    {
        KontoAnlegen("1000", true);                 // debit balance from a month
        // No row of 2025 is written here, so the raise has to make one. The refused write relies
        // on this too: there the account must still have no row afterwards.
        WerteSchreiben("1000", 2024, {{QStringLiteral("Monat01Soll"), B(1000)}});
        KontoAnlegen("1100", true);                 // credit balance: opening credit 300, debit 50
        // 300 credit less 50 debit leaves 250 credit, hence "0.00/250.00".
        WerteSchreiben("1100", 2024, {{QStringLiteral("ABHaben"), B(300)}, {QStringLiteral("Monat02Soll"), B(50)}});
        KontoAnlegen("1200", true);                 // movements netting to zero over an old balance
        WerteSchreiben("1200", 2024, {{QStringLiteral("Monat03Soll"), B(100)}, {QStringLiteral("Monat03Haben"), B(100)}});
        // The movements of 2024 come to 100 - 100 = 0, and this 77 has to give way to that zero.
        // An account with movements is carried even when they cancel out, unlike 1300, which has
        // no values and keeps its 55.
        WerteSchreiben("1200", 2025, {{QStringLiteral("ABSoll"), B(77)}});
        KontoAnlegen("1300", true);                 // no value at all: its next row stays
        WerteSchreiben("1300", 2024, {});
        WerteSchreiben("1300", 2025, {{QStringLiteral("ABSoll"), B(55)}});
        KontoAnlegen("1310", true);                 // no value, no next row: none is made
        // The zero is written on purpose: an amount of 0 counts as no value, just like an empty
        // column, so no row of 2025 comes of it.
        WerteSchreiben("1310", 2024, {{QStringLiteral("Monat05Soll"), B(0)}});
        KontoAnlegen("1400", true, true);           // no value but MitNullSaldo: 0 and 0
        WerteSchreiben("1400", 2024, {});
        KontoAnlegen("1500", true);                 // next row entered by hand: stays
        WerteSchreiben("1500", 2024, {{QStringLiteral("Monat12Soll"), B(400)}});
        // Without ManuellerABWert the 400 of December would replace the 10. The flag protects the
        // row only because 1500 is a carried account; compare 4000 below.
        WerteSchreiben("1500", 2025, {{QStringLiteral("ABSoll"), B(10)}, {QStringLiteral("ManuellerABWert"), Variant(true)}});
        KontoAnlegen("1600", true);                 // debit and credit months, Null in between
        // 12.34 debit less 100.01 credit gives -87.67, which is carried as 87.67 on the credit
        // side. The Null month must count as nothing and not spoil the sum.
        WerteSchreiben("1600", 2024, {{QStringLiteral("Monat01Soll"), B(12.34)}, {QStringLiteral("Monat07Haben"), B(100.01)},
                                      {QStringLiteral("Monat08Soll"), Variant::null()}});
        KontoAnlegen("1700", true);                 // carried account without a row of 2024
        KontoAnlegen("4000", false, false, "E");    // not carried: cleared, also when manual
        WerteSchreiben("4000", 2024, {{QStringLiteral("Monat01Haben"), B(500)}});
        // Carries the same manual flag as 1500, but the account is not carried forward, so the 99
        // is replaced by 0.00/0.00 all the same.
        WerteSchreiben("4000", 2025, {{QStringLiteral("ABSoll"), B(99)}, {QStringLiteral("ManuellerABWert"), Variant(true)}});
    }

    // Expected opening balance as text, debit before the slash and credit after it. A "-" stands
    // for a column without a value, which is different from 0.00, and "keine Zeile" for an account
    // without a row in that year.
    struct Erwartung {
        const char* konto;
        const char* anfangsbestand;
    };
    // Carried accounts: the same through the raise and through the reorganisation's pass.
    static constexpr Erwartung Vorgetragen[] = {
        {"1000", "1000.00/0.00"}, {"1100", "0.00/250.00"}, {"1200", "0.00/0.00"}, {"1300", "55.00/-"},
        {"1310", "keine Zeile"},  {"1400", "0.00/0.00"},   {"1500", "10.00/-"},   {"1600", "0.00/87.67"},
        {"1700", "keine Zeile"},
    };

    // Asks for the carry-forward explicitly instead of leaning on the default of the struct; the
    // other options keep their defaults.
    Erhöhungsoptionen NurSaldierung()
    {
        Erhöhungsoptionen o;
        o.MitSaldierung = true;
        return o;
    }

    // Reads the year stored in the client file. The tests compare it with
    // OffenerMandant().AktuellesBuchungsjahr, the copy held by the program, because the two do not
    // change at the same moment.
    int16_t MandantJahr() { return int16_t(Wert(QStringLiteral("SELECT Buchungsjahr FROM Mandant")).toLong()); }
};

// Both ways of carrying forward start from the same rows and must agree account by account. The
// pass runs first inside a transaction that is rolled back, so the raise does not find rows of
// 2025 already filled by it.
TEST_F(JahreswechselTest, BalanceRuleSameThroughTheRaiseAndTheReorganisationsPass)
{
    Kontenplan();
    // The reorganisation's pass (its carry-forward of one year), undone afterwards.
    std::vector<QString> überReorg;
    {
        dao::Transaktion t(ArbeitsbereichHolen());
        SaldenVortragenJahr(db(), *OffenerMandant().KontenwerteTabelle, 2024, false);
        // The balances are read before the rollback, while the rows written by the pass can still
        // be seen, and kept as text for the comparison further down.
        for (const Erwartung& e : Vorgetragen)
            überReorg.push_back(Anfangsbestand(e.konto, 2025));
        // Without this the raise would start from carried balances, and a fault in it could be
        // hidden by the results of the pass.
        t.Rollback();
    }
    // Passed by reference: a successful carry-forward moves it on to the new year.
    int16_t jahr = 2024;
    Monatsboxen boxen{};
    Testskript s;
    ASSERT_TRUE(SaldenVortragen(jahr, boxen));
    EXPECT_EQ(jahr, 2025);
    // Runs alongside the loop; überReorg was filled in the order of Vorgetragen, so equal
    // positions mean the same account.
    size_t i = 0;
    for (const Erwartung& e : Vorgetragen) {
        EXPECT_EQ(Anfangsbestand(e.konto, 2025), QString::fromUtf8(e.anfangsbestand)) << e.konto;
        EXPECT_EQ(überReorg[i++], QString::fromUtf8(e.anfangsbestand)) << e.konto;
    }
    // Only the raise is checked for this account, as it is not in Vorgetragen.
    EXPECT_EQ(Anfangsbestand("4000", 2025), QStringLiteral("0.00/0.00"));
    EXPECT_EQ(MandantJahr(), 2025);                   // written with the carry-forward
    EXPECT_EQ(OffenerMandant().AktuellesBuchungsjahr, 2024);   // the program follows after
}

// Runs the whole raise, where the test before called only the carry-forward step. The difference
// shows in AktuellesBuchungsjahr, which now follows to 2025, and in the circles and month locks
// stored under their years.
TEST_F(JahreswechselTest, RaiseSetsTheYearEverywhereAndCopiesCircles)
{
    Kontenplan();
    OffenerMandant().BelegkreisJahreswechselAktion = 2;
    EinstellungSchreiben(QStringLiteral("BelegKreislauf2024"), QStringLiteral("00007;00042;"));
    EinstellungSchreiben(QStringLiteral("BelegKreisKopierAktion2024"), QStringLiteral("0;1;"));
    int16_t jahr = 2024;
    Monatsboxen boxen{};
    // Index 0 is the first month. The boxes are stored under the year being left, so this one
    // appears as the leading 1 of MonatSperre2024.
    boxen[0] = true;
    Testskript s({vbYes});
    EXPECT_EQ(BuchungsjahrErhöhen(NurSaldierung(), jahr, boxen), Jahreswechselergebnis::Erhöht);
    EXPECT_EQ(jahr, 2025);
    EXPECT_EQ(OffenerMandant().AktuellesBuchungsjahr, 2025);
    EXPECT_EQ(MandantJahr(), 2025);
    EXPECT_EQ(EinstellungLesen(QStringLiteral("MonatSperre2024")), QStringLiteral("1;0;0;0;0;0;0;0;0;0;0;0;"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("BelegKreislauf2025")), QStringLiteral("00007;00042;"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("BelegKreisKopierAktion2025")), QStringLiteral("0;1;"));
    // The missing rows of the new year were added; the period is the new fiscal year.
    EXPECT_EQ(Anfangsbestand("1310", 2025), QStringLiteral("-/-"));
    EXPECT_EQ(OffenerMandant().ZeitraumVon, Date::fromYmd(2025, 1, 1));
}

// Another station may book into the new year as soon as the raise lets the client go (the year
// archive that follows closes the client): the new year's circles are in the file by then. The
// archive is refused here at its start by a link in its way; at its error box the test reads the
// circles from the file through a connection of its own.
TEST_F(JahreswechselTest, TheNewYearsCirclesAreInTheFileBeforeTheClientIsLetGo)
{
    Kontenplan();
    OffenerMandant().BelegkreisJahreswechselAktion = 2;
    EinstellungSchreiben(QStringLiteral("BelegKreislauf2024"), QStringLiteral("00007;00042;"));
    testutil::TempDir draußen;
    // If the link could not be made, the archive would not be refused and the test would prove
    // nothing, so it stops here.
    ASSERT_TRUE(QFile::link(draußen.path(), dir.file(QStringLiteral("Archiv"))));
    // A text that no setting holds: it tells a callback that never ran from one that found no
    // circles.
    QString kreisBeimArchiv = QStringLiteral("<nicht gelesen>");
    const QString datei = Pfad(1);
    Meldungsskript s({vbYes}, [&](const QString&) {
        // A workspace of its own means a separate connection, which sees only what has been
        // committed. Reading through the connection of the raise could also show writes still
        // pending there.
        dao::Workspace ws;
        dao::DatabasePtr d = ws.OpenDatabase(datei, false, true);
        dao::RecordsetPtr rs = d->OpenRecordset(QStringLiteral("SELECT Wert FROM Einstellungen WHERE Einstellung = 'BelegKreislauf2025'"),
                                                dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        // No row gives an empty text, which fails the comparison below just as a wrong circle
        // would.
        kreisBeimArchiv = rs->Eof() ? QString() : rs->Value(0).toString();
        rs->Close();
        d->Close();
    });
    Erhöhungsoptionen o = NurSaldierung();
    o.GDPdUDatenErzeugen = true;
    int16_t jahr = 2024;
    Monatsboxen boxen{};
    // The failed archive does not take the raise back: the result is still Erhöht and the year
    // stays 2025.
    EXPECT_EQ(BuchungsjahrErhöhen(o, jahr, boxen), Jahreswechselergebnis::Erhöht);
    // The confirmation and the error of the archive. The size is asserted because the next line
    // reads the second text.
    ASSERT_EQ(s.texte().size(), 2);
    EXPECT_TRUE(s.texte()[1].startsWith(QStringLiteral("Fehler beim Erstellen der GDPdU-Daten!"))) << s.texte()[1].toStdString();
    EXPECT_EQ(kreisBeimArchiv, QStringLiteral("00007;00042;")) << "the circles were copied after the client was let go";
    EXPECT_EQ(EinstellungLesen(QStringLiteral("BelegKreislauf2025")), QStringLiteral("00007;00042;"));
    EXPECT_EQ(MandantJahr(), 2025);
}

// Mode 0 copies nothing, mode 1 copies only when the new year has no circles yet, and mode 2
// replaces whatever is there.
TEST_F(JahreswechselTest, CircleCopyModes)
{
    struct Fall {
        int16_t modus;
        const char* vorhanden;   // circles of 2025 before, "" none
        const char* danach;
    } fälle[] = {
        {0, "", ""}, {0, "00001;", "00001;"}, {1, "", "00009;"}, {1, "00001;", "00001;"}, {2, "00001;", "00009;"}, {2, "", "00009;"},
    };
    EinstellungSchreiben(QStringLiteral("BelegKreislauf2024"), QStringLiteral("00009;"));
    for (const Fall& f : fälle) {
        // Each case has to start without the result of the one before. Otherwise the "00001;" left
        // by the second case would still stand in the third, and mode 1 would keep it instead of
        // copying "00009;".
        db().Execute(QStringLiteral("DELETE FROM Einstellungen WHERE Einstellung = 'BelegKreislauf2025'"));
        // An empty vorhanden writes no row at all, so the case tests a missing setting and not an
        // empty one.
        if (*f.vorhanden)
            EinstellungSchreiben(QStringLiteral("BelegKreislauf2025"), QString::fromUtf8(f.vorhanden));
        // The year given is the target; the circles come from the year before it, here 2024.
        BelegkreisläufeKopieren(2025, f.modus);
        EXPECT_EQ(EinstellungLesen(QStringLiteral("BelegKreislauf2025")), QString::fromUtf8(f.danach))
            << f.modus << " " << f.vorhanden;
    }
}

// One account refuses its write in the middle of the carry-forward. Each value checked at the end
// would differ after a successful raise, so a step that was not undone shows up.
TEST_F(JahreswechselTest, ARefusedWriteLeavesEverythingAsItWas)
{
    Kontenplan();
    OffenerMandant().BelegkreisJahreswechselAktion = 2;
    EinstellungSchreiben(QStringLiteral("BelegKreislauf2024"), QStringLiteral("00007;"));
    EinstellungSchreiben(QStringLiteral("BelegKreislauf2025"), QStringLiteral("00100;"));
    // Blocks only the row of 1600. Other accounts can still be written, and what was written
    // before the refusal has to be undone with it.
    testutil::Schreibsperre sperre(db(), QStringLiteral("Kontenwerte"), testutil::Einfügen | testutil::Ändern,
                                   QStringLiteral("NEW.KontoNr = '1600'"), QStringLiteral("Datenträger voll"));
    ASSERT_TRUE(sperre.aktiv());
    int16_t jahr = 2024;
    Monatsboxen boxen{};
    // A ticked month makes the last check meaningful: MonatSperre2024 must stay empty although
    // there was a lock to store.
    boxen[5] = true;
    // Yes to the confirmation, OK to the error message.
    Testskript s({vbYes, vbOK});
    EXPECT_EQ(BuchungsjahrErhöhen(NurSaldierung(), jahr, boxen), Jahreswechselergebnis::NichtErhöht);
    ASSERT_EQ(s.texte().size(), 2);
    // Only the beginning and the end are compared, since the error number and its text stand in
    // between.
    EXPECT_TRUE(s.texte()[1].startsWith(QStringLiteral("Beim Saldieren sind Fehler aufgetreten!\r\rNr: ")));
    EXPECT_TRUE(s.texte()[1].endsWith(QStringLiteral("\r\rDas Buchungsjahr wird nicht erhöht!")));
    EXPECT_EQ(jahr, 2024);
    EXPECT_EQ(OffenerMandant().AktuellesBuchungsjahr, 2024);
    EXPECT_EQ(MandantJahr(), 2024);
    EXPECT_EQ(Anfangsbestand("4000", 2025), QStringLiteral("99.00/-"));
    EXPECT_EQ(Anfangsbestand("1200", 2025), QStringLiteral("77.00/-"));
    EXPECT_EQ(Anfangsbestand("1000", 2025), QStringLiteral("keine Zeile"));
    // Mode 2 would have replaced this with the "00007;" of 2024.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("BelegKreislauf2025")), QStringLiteral("00100;"));
    EXPECT_TRUE(EinstellungLesen(QStringLiteral("MonatSperre2024")).isEmpty());
}

// Raises first and then lowers again. The opening balances of 2025 made by the raise have to
// survive, and only the year goes back, in the file and in the program.
TEST_F(JahreswechselTest, LoweringChangesNothingButTheYear)
{
    Kontenplan();
    int16_t jahr = 2024;
    Monatsboxen boxen{};
    {
        Testskript s({vbYes});
        ASSERT_EQ(BuchungsjahrErhöhen(NurSaldierung(), jahr, boxen), Jahreswechselergebnis::Erhöht);
    }
    // The lowering stores the boxes under the year it leaves, so the third month turns up in
    // MonatSperre2025 and not in 2024.
    boxen[2] = true;
    Testskript s;
    ASSERT_TRUE(BuchungsjahrVermindern(jahr, boxen));
    EXPECT_EQ(jahr, 2024);
    EXPECT_EQ(OffenerMandant().AktuellesBuchungsjahr, 2024);
    EXPECT_EQ(MandantJahr(), 2024);
    EXPECT_EQ(EinstellungLesen(QStringLiteral("MonatSperre2025")), QStringLiteral("0;0;1;0;0;0;0;0;0;0;0;0;"));
    EXPECT_EQ(Anfangsbestand("1000", 2025), QStringLiteral("1000.00/0.00"));
    EXPECT_EQ(Anfangsbestand("4000", 2025), QStringLiteral("0.00/0.00"));
}

// Switching off the carry-forward switches off the copying of the circles as well: mode 2 is set
// and 2024 has circles, yet none appear for 2025.
TEST_F(JahreswechselTest, RaiseWithoutCarryForwardLeavesOpeningBalances)
{
    Kontenplan();
    OffenerMandant().BelegkreisJahreswechselAktion = 2;
    EinstellungSchreiben(QStringLiteral("BelegKreislauf2024"), QStringLiteral("00007;"));
    Erhöhungsoptionen o;
    o.MitSaldierung = false;
    int16_t jahr = 2024;
    Monatsboxen boxen{};
    Testskript s({vbYes});
    EXPECT_EQ(BuchungsjahrErhöhen(o, jahr, boxen), Jahreswechselergebnis::Erhöht);
    EXPECT_EQ(MandantJahr(), 2025);
    EXPECT_EQ(Anfangsbestand("4000", 2025), QStringLiteral("99.00/-"));
    // The row of 2025 is still added, but without values, hence "-/-" and not "keine Zeile".
    EXPECT_EQ(Anfangsbestand("1000", 2025), QStringLiteral("-/-"));
    EXPECT_TRUE(EinstellungLesen(QStringLiteral("BelegKreislauf2025")).isEmpty());
}

TEST_F(JahreswechselTest, ConfirmationLineByLineAndAllOptions)
{
    Erhöhungsoptionen o;
    // MitSaldierung is left alone; the lines on balances and circles in the expected text show
    // that it is on by default.
    o.AlleBuchungenFestschreiben = o.AlleMonateAbschließen = o.GDPdUDatenErzeugen = true;
    EXPECT_EQ(ErhöhungsBestätigungstext(2024, o, 1),
              QStringLiteral("Möchten Sie die folgende(n) Aktion(en) jetzt durchführen:\r\r"
                             "- Buchungsjahr erhöhen auf 2025\r"
                             "- Endbestand bei Bestandskonten als Anfangsbestand 2025 einsetzen\r"
                             "- Belegkreisläufe kopieren, wenn im Folgejahr keine Kreisläufe vorhanden sind\r"
                             "- Für 2024 alle Buchungen festschreiben\r"
                             "- Für 2024 alle Monate abschließen\r"
                             "- Für 2024 GDPdU-Daten erzeugen\r"
                             "\r\rBitte bestätigen Sie die Aktion(en) mit Ja oder brechen Sie mit Nein ab."));
    o = Erhöhungsoptionen{};
    o.MitSaldierung = false;
    // Mode 2 would copy circles, but without the carry-forward its line is missing too, in keeping
    // with what the raise then does.
    EXPECT_EQ(ErhöhungsBestätigungstext(2024, o, 2),
              QStringLiteral("Möchten Sie die folgende(n) Aktion(en) jetzt durchführen:\r\r- Buchungsjahr erhöhen auf 2025\r"
                             "\r\rBitte bestätigen Sie die Aktion(en) mit Ja oder brechen Sie mit Nein ab."));
}

// The same call is made twice with the same data, first with a wrong password and then with the
// right one. The first must leave no trace, or the second would not start from the untouched year.
TEST_F(JahreswechselTest, RaiseWithLockingAndMonthLocksAndAWrongPassword)
{
    Kontenplan();
    Testbuchung b;
    b.LfdNr = 1;
    // The last day of 2024, so the booking still belongs to the year being locked.
    b.Belegdatum = Date::fromYmd(2024, 12, 31);
    b.Ausgangskonto = "1000";
    b.Gegenkonto = "4000";
    b.Brutto = b.Netto = Euro(5);
    testutil::BuchungSchreiben(db(), b);
    Erhöhungsoptionen o;
    o.AlleBuchungenFestschreiben = o.AlleMonateAbschließen = true;
    int16_t jahr = 2024;
    Monatsboxen boxen{};
    // Wrong options password: nothing at all happens.
    PasswortHashAufwandMinimal();
    OffenerMandant().FestschreibungMitOptionspasswort = true;
    ASSERT_TRUE(PasswortSpeichern(2, QStringLiteral("geh")));
    PasswortSkriptSetzen([](const QString&) { return PasswortAntwort{QStringLiteral("x"), 0}; });
    {
        Testskript s({vbYes, vbOK});
        // Abgebrochen, not the NichtErhöht of a failed carry-forward: the raise stops at the
        // password before it has changed anything.
        EXPECT_EQ(BuchungsjahrErhöhen(o, jahr, boxen), Jahreswechselergebnis::Abgebrochen);
    }
    EXPECT_EQ(MandantJahr(), 2024);
    EXPECT_TRUE(EinstellungLesen(QStringLiteral("MonatSperre2024")).isEmpty());
    EXPECT_TRUE(Wert(QStringLiteral("SELECT Festschreibungsdatum FROM Journal")).isNullOrEmpty());
    // The right one: months locked, the booking locked and logged, the year raised.
    PasswortSkriptSetzen([](const QString&) { return PasswortAntwort{QStringLiteral("geh"), 0}; });
    {
        Testskript s({vbYes});
        EXPECT_EQ(BuchungsjahrErhöhen(o, jahr, boxen), Jahreswechselergebnis::Erhöht);
    }
    // The handler outlives this test unless it is taken out, and would answer password prompts in
    // later ones.
    PasswortSkriptSetzen({});
    // All twelve are locked although no box is ticked in boxen; the option AlleMonateAbschließen
    // decides here.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("MonatSperre2024")), QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;"));
    // The journal holds just the one booking, so the query needs no condition.
    EXPECT_EQ(Wert(QStringLiteral("SELECT StapelNr FROM Journal")).toLong(), -1);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Hinweis FROM Aktionsprotokoll WHERE Aktion = 'Festschreibung durchgeführt beim Jahreswechsel'"))
                  .toString(),
              QStringLiteral("Jahr: 2024 für 1 Buchungen"));
    EXPECT_EQ(MandantJahr(), 2025);
}

// ----- the raise beside other stations -------------------------------------------------------

// A mark between stations: a file in the test folder.
void Markieren(const QString& datei)
{
    testutil::writeFile(datei, QByteArray("1"));
}

// Polls until the other station has left its mark. After 60 seconds it gives up and returns false,
// so a station that died makes the test fail with a code instead of hanging it.
bool Abwarten(const QString& datei)
{
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!QFileInfo::exists(datei)) {
        if (std::chrono::steady_clock::now() >= ende)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

const QString ExklusivFehler = QStringLiteral("Beim Öffnen der Mandanten-Datenbank im Exklusiv-Modus ist ein Fehler aufgetreten!\r\rNr: 3045\r");

// The marks fix the order: A reports the client open and keeps it, B tries the raise and reports
// back, and only then may A end. Codes 81 and 82 mean that A or B waited in vain for the other's
// mark.
TEST_F(JahreswechselTest, RaiseIsRefusedWhileAnotherStationHasTheClientOpenAndSucceedsAlone)
{
    KontoAnlegen("1200", true);
    WerteSchreiben("1200", 2024, {{QStringLiteral("ABSoll"), B(100)}, {QStringLiteral("Monat02Soll"), B(20)}});
    // The connection of the test itself must be gone before the stations start, or it would stand
    // in the way of an exclusive opening as well.
    MandantSchließen();
    const QString offen = dir.file(QStringLiteral("A-offen")), fertig = dir.file(QStringLiteral("B-fertig"));
    const auto codes = testutil::StationenLaufen(2, 1, [&](int station) {
        if (station == 0) {
            Markieren(offen);
            return Abwarten(fertig) ? 0 : 81;
        }
        if (!Abwarten(offen))
            return 82;
        int16_t jahr = OffenerMandant().AktuellesBuchungsjahr;
        Monatsboxen boxen{};
        Meldungsskript s({vbYes, vbOK}, [](const QString&) {});
        const Jahreswechselergebnis e = BuchungsjahrErhöhen(NurSaldierung(), jahr, boxen);
        const QStringList texte = s.texte();
        // Set before the results are judged, so that A is released even when B goes on to return
        // an error.
        Markieren(fertig);
        if (e != Jahreswechselergebnis::Abgebrochen || jahr != 2024 || OffenerMandant().AktuellesBuchungsjahr != 2024)
            return 83;
        if (texte.size() != 2 || !texte[1].startsWith(ExklusivFehler))
            return 84;
        return 0;
    });
    EXPECT_EQ(codes, (std::vector<int>{0, 0})) << "83: raised beside the other station, 84: not the message of an exclusive opening";
    {
        Testskript s;
        OffenerMandant().AktuellerMandant = -1;   // opened again through the program's opening
        ASSERT_TRUE(Öffnen(1));
    }
    EXPECT_EQ(MandantJahr(), 2024) << "the refused raise changed the file";
    // Alone, the same raise goes through.
    int16_t jahr = 2024;
    Monatsboxen boxen{};
    Testskript s({vbYes});
    EXPECT_EQ(BuchungsjahrErhöhen(NurSaldierung(), jahr, boxen), Jahreswechselergebnis::Erhöht);
    EXPECT_EQ(MandantJahr(), 2025);
    // Opening balance 100 and 20 from February.
    EXPECT_EQ(Anfangsbestand("1200", 2025), QStringLiteral("120.00/0.00"));
}

// A probe: station A books into its booking year round after round, closing and opening the
// client between rounds as a station that starts again; station B tries the raise again and
// again meanwhile, and once more after A has ended. Each try is refused with 3045 while A has the
// client open; whenever the raise went through, the opening balance of the new year is the
// closing balance of the old one as the journal gives it.
TEST_F(JahreswechselTest, RaiseBesideAStationThatIsBookingKeepsTheBalancesEqual)
{
    KontoAnlegen("1200", true);
    KontoAnlegen("8400", false, false, "E");
    // The opening 1000 is the fixed part of the closing balance; the rest comes from the bookings
    // of station A.
    WerteSchreiben("1200", 2024, {{QStringLiteral("ABSoll"), B(1000)}});
    MandantSchließen();
    const QString fertigA = dir.file(QStringLiteral("A-fertig")), begonnen = dir.file(QStringLiteral("A-begonnen"));
    const auto codes = testutil::StationenLaufen(2, 1, [&](int station) -> int {
        Meldungsskript still({}, [](const QString&) {});
        if (station == 0) {
            int fehler = 0;
            for (int runde = 0; runde < 10; ++runde) {
                // The first round uses the client as the station was started with it; later rounds
                // close and open it, and this gap is where B can get its exclusive access.
                if (runde > 0) {
                    MandantSchließen();
                    OffenerMandant().AktuellerMandant = -1;
                    bool geöffnet = false;
                    MandantÖffnen(1, geöffnet, false);
                    if (!geöffnet) {
                        ++fehler;
                        continue;
                    }
                }
                // Read afresh in each round: once B has raised the year, A books into 2025, and
                // those bookings must not count towards the closing balance of 2024.
                const int16_t jahr = OffenerMandant().AktuellesBuchungsjahr;
                for (int i = 0; i < 20; ++i) {
                    Buchungsbearbeitung b;
                    Splittentwurf z;
                    Buchungsentwurf e;
                    if (!b.NeuBeginnen(0, e, z)) {
                        ++fehler;
                        continue;
                    }
                    e.Belegdatum = Variant(Date::fromYmd(jahr, 6, 10));
                    e.Konto = {QStringLiteral("1200"), QStringLiteral("8400"), QString()};
                    e.KontoText = e.Konto;
                    e.Buchungstext = QStringLiteral("Verkauf");
                    e.VorlageNrText = QStringLiteral("0");
                    // A full round comes to 20 × 10.00 + 1.90 = 201.90. If all ten rounds fell
                    // into 2024, the opening balance of 2025 would be 1000 + 2019.00 = 3019.00.
                    e.Brutto = Variant(Currency::fromDouble(10.0 + i / 100.0));   // 10,00 … 10,19
                    BetraegeBerechnen(e, 0);
                    if (!b.Speichern(e, z, PrüfkontextLesen()).Angenommen)
                        ++fehler;
                    // Lets B start only after the first attempt at a booking, so that the raise
                    // meets a station already at work. It is set even if that booking was refused,
                    // so B does not wait in vain.
                    if (i == 0 && runde == 0)
                        Markieren(begonnen);
                }
            }
            MandantSchließen();   // a station that has ended has the file no longer open
            Markieren(fertigA);
            // The cap keeps the error count below the codes 81 to 84 that B returns.
            return std::min(fehler, 70);
        }
        if (!Abwarten(begonnen))
            return 81;
        // Empty until A has ended. The time limit for B counts from that moment, because refusals
        // before it are expected and may go on for as long as A is working.
        std::optional<std::chrono::steady_clock::time_point> aFertigSeit;
        for (;;) {
            if (!aFertigSeit && QFileInfo::exists(fertigA))
                aFertigSeit = std::chrono::steady_clock::now();
            int16_t jahr = OffenerMandant().AktuellesBuchungsjahr;
            Monatsboxen boxen{};
            Meldungsskript s({vbYes, vbOK}, [](const QString&) {});
            const Jahreswechselergebnis e = BuchungsjahrErhöhen(NurSaldierung(), jahr, boxen);
            if (e == Jahreswechselergebnis::Erhöht)
                return jahr == 2025 ? 0 : 82;
            // The only failure accepted is the refused exclusive opening, with its two boxes; then
            // B tries again. Any other outcome ends the probe at once.
            if (e != Jahreswechselergebnis::Abgebrochen || s.texte().size() != 2 || !s.texte()[1].startsWith(ExklusivFehler))
                return 83;
            if (aFertigSeit && std::chrono::steady_clock::now() - *aFertigSeit > std::chrono::seconds(60))
                return 84;   // still refused long after the other station ended
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    EXPECT_EQ(codes, (std::vector<int>{0, 0})) << "A: bookings refused; B: 82 wrong year, 83 other outcome, 84 refused alone";
    Testskript s;
    OffenerMandant().AktuellerMandant = -1;
    ASSERT_TRUE(Öffnen(1));
    EXPECT_EQ(MandantJahr(), 2025);
    // The date limit leaves out what A booked into 2025 after the raise. A sum over no rows is
    // Null in SQL, hence the conversion before it is used as an amount.
    const Currency gebucht2024 =
        dao::BetragOderNull(Wert(QStringLiteral("SELECT Sum(Brutto) FROM Journal WHERE NOT Neubuchung AND Belegdatum < #01-01-2025#")));
    // Without a booking in 2024 the comparison below would only find the opening 1000 again and
    // say nothing about the bookings.
    EXPECT_GT(gebucht2024, Currency());
    // The expected text is built from the journal, since how many rounds fall before the raise
    // differs from run to run. With one full round it would be "1201.90/0.00".
    EXPECT_EQ(Anfangsbestand("1200", 2025), QString::number((Currency::fromUnits(1000) + gebucht2024).toDouble(), 'f', 2) + QStringLiteral("/0.00"))
        << "the opening balance of 2025 is not the closing balance of 2024";
}

}  // namespace
