// Locking of bookings and month locks: the counts of a month, the one locking statement, the
// options password, the month closing and the stored month locks.
#include "Jahresabschlussumgebung.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Passwort.h"
#include "yearend/Festschreibung.h"

namespace {

// Runs the locking of bookings and the month locks against a real client database and checks the
// stored rows, message texts and settings afterwards. Each test starts from the same five
// bookings, calls one of the locking functions and reads the result back through Marken, Wert or
// EinstellungLesen. The functions also work on the open client, whose period, password option and
// month locks are shared state that some tests set or check. A Testskript supplies the answers to
// the message boxes in order and keeps their texts for comparison.
class FestschreibungTest : public Jahresabschlussumgebung {
protected:
    void SetUp() override
    {
        // Must come first: it opens the client whose database the bookings below are written to.
        Jahresabschlussumgebung::SetUp();
        // March 2024: two open bookings (one late on the last day), one locked, one in a closed
        // batch but not locked; one booking in April.
        Buchung(1, Date::fromYmd(2024, 3, 1));
        // The time of day matters: a plain comparison with 31.03.2024 at midnight would miss this
        // booking.
        Buchung(2, Date::fromYmdHms(2024, 3, 31, 18, 30, 0));
        Buchung(3, Date::fromYmd(2024, 3, 10), {{QStringLiteral("Festschreibungsdatum"), Variant(Date::fromYmd(2024, 4, 2))},
                                                {QStringLiteral("StapelNr"), Variant(int16_t(-1))}});
        // A batch number of -1 without a locking date still counts as open, so the date decides
        // and not the batch.
        Buchung(4, Date::fromYmd(2024, 3, 12), {{QStringLiteral("StapelNr"), Variant(int16_t(-1))}});
        // The first day after March, which shows a period end that reaches too far.
        Buchung(5, Date::fromYmd(2024, 4, 1));
    }

    void Buchung(int32_t nr, Date datum, const Feldwerte& änderungen = {})
    {
        Testbuchung b;
        b.LfdNr = nr;
        b.Belegdatum = datum;
        b.Ausgangskonto = "1000";
        b.Gegenkonto = "8400";
        b.Brutto = b.Netto = Euro(10);
        testutil::BuchungSchreiben(db(), b, änderungen);
    }

    // "Festschreibungsdatum|StapelNr" of a booking.
    QString Marken(int32_t nr)
    {
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT Festschreibungsdatum, StapelNr FROM Journal WHERE LfdNr = ?"),
                                                  dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(nr)});
        const Variant d = rs->Value(0), s = rs->Value(1);
        // Null and empty both become "-". Booking 1 starts as "-|-", booking 3 as "02.04.2024|-1"
        // and booking 4 as "-|-1".
        return (d.isNullOrEmpty() ? QStringLiteral("-") : d.toDate().toGerman()) + u'|'
               + (s.isNullOrEmpty() ? QStringLiteral("-") : QString::number(s.toLong()));
    }
};

TEST_F(FestschreibungTest, CountsOfAMonthAndThePeriodStaysOnIt)
{
    const auto z = BuchungenZählen(3);
    ASSERT_TRUE(z);
    // Bookings 1 to 4 lie in March; only 3 has a locking date, which leaves 1, 2 and 4 open.
    EXPECT_EQ(z->Gesamt, 4);
    EXPECT_EQ(z->Festgeschrieben, 1);
    EXPECT_EQ(z->Offen, 3);
    EXPECT_EQ(OffenerMandant().ZeitraumVon, Date::fromYmd(2024, 3, 1));
    EXPECT_EQ(OffenerMandant().ZeitraumBis, Date::fromYmd(2024, 3, 31));
    // A month without bookings still gives a result, with zero counts, and not an empty optional.
    const auto leer = BuchungenZählen(7);
    ASSERT_TRUE(leer);
    EXPECT_EQ(leer->Gesamt + leer->Festgeschrieben + leer->Offen, 0);
}

TEST_F(FestschreibungTest, LockingChangesExactlyTheOpenBookingsOfTheMonth)
{
    const Festschreibungsergebnis e = FestschreibungAusführen(Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31));
    ASSERT_TRUE(e.Erfolg);
    // Counts the rows changed, not the rows of the period: 1, 2 and 4, but not 3.
    EXPECT_EQ(e.Anzahl, 3);
    // Today by the program's clock (15.03.2025), batch -1; the locked one keeps its own date.
    EXPECT_EQ(Marken(1), QStringLiteral("15.03.2025|-1"));
    EXPECT_EQ(Marken(2), QStringLiteral("15.03.2025|-1"));
    EXPECT_EQ(Marken(3), QStringLiteral("02.04.2024|-1"));
    EXPECT_EQ(Marken(4), QStringLiteral("15.03.2025|-1"));
    EXPECT_EQ(Marken(5), QStringLiteral("-|-"));
    // Nothing open is left to lock.
    EXPECT_EQ(FestschreibungAusführen(Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31)).Anzahl, 0);
}

TEST_F(FestschreibungTest, AFailingStatementLocksNothing)
{
    // Only the update of booking 4 is refused, so 1 and 2 may already have been changed when the
    // error comes. They must be open again afterwards.
    testutil::Schreibsperre sperre(db(), QStringLiteral("Journal"), testutil::Ändern, QStringLiteral("NEW.LfdNr = 4"));
    ASSERT_TRUE(sperre.aktiv());
    const Festschreibungsergebnis e = FestschreibungAusführen(Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31));
    EXPECT_FALSE(e.Erfolg);
    EXPECT_NE(e.Fehlernummer, 0);
    EXPECT_EQ(Marken(1), QStringLiteral("-|-"));
    EXPECT_EQ(Marken(2), QStringLiteral("-|-"));
}

TEST_F(FestschreibungTest, MonthClosingLocksLogsAndSavesAllTwelveBoxesAsShown)
{
    // Not a precondition of MonatFestschreiben: the tests below call it without counting first and
    // also lock 3 bookings.
    ASSERT_TRUE(BuchungenZählen(3));
    Monatsfestschreibung a;
    a.Monat = 3;
    a.Monatsname = QStringLiteral("März");
    a.Jahr = 2024;
    a.MitMonatsabschluss = true;
    a.Boxen[0] = true;    // ticked but not yet saved
    // Boxes count from 0, so index 11 is December, while Monat counts from 1.
    a.Boxen[11] = true;
    // Yes answers the confirmation, OK the closing message.
    Testskript s({vbYes, vbOK});
    const auto n = MonatFestschreiben(a);
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 3);
    ASSERT_EQ(s.texte().size(), 2);
    EXPECT_EQ(s.texte()[0], QStringLiteral("Möchten Sie die folgende(n) Aktion(en) jetzt durchführen:\r\r- Buchungen festschreiben\r"
                                           "- den Monat März abschließen\r\rBitte bestätigen Sie die Aktion(en) mit Ja oder brechen Sie mit Nein ab."));
    EXPECT_EQ(s.texte()[1], QStringLiteral("Es wurden 3 Buchungen erfolgreich festgeschrieben."));
    // January and December come from the ticked boxes. March was never ticked here; the closing
    // itself adds it.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("MonatSperre2024")), QStringLiteral("1;0;1;0;0;0;0;0;0;0;0;1;"));
    // Unlike the boxes, this array is indexed by month number, so 3 is March.
    EXPECT_TRUE(OffenerMandant().Monatssperren[3]);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Hinweis FROM Aktionsprotokoll WHERE Aktion = 'Festschreibung durchgeführt'")).toString(),
              QStringLiteral("Jahr: 2024 Monat: März für 3 Buchungen"));
}

TEST_F(FestschreibungTest, WithoutMonthClosingTheConfirmationHasAnEmptyLineAndNoLockIsSet)
{
    Monatsfestschreibung a;
    a.Monat = 3;
    a.Monatsname = QStringLiteral("März");
    a.Jahr = 2024;
    {
        Testskript nein({vbNo});
        // Declining gives an empty optional, which differs from a run that locked 0 bookings.
        EXPECT_FALSE(MonatFestschreiben(a));
        EXPECT_EQ(nein.texte().at(0), QStringLiteral("Möchten Sie die folgende(n) Aktion(en) jetzt durchführen:\r\r- Buchungen festschreiben\r"
                                                     "\r\rBitte bestätigen Sie die Aktion(en) mit Ja oder brechen Sie mit Nein ab."));
        EXPECT_EQ(Marken(1), QStringLiteral("-|-"));
    }
    Testskript ja({vbYes, vbOK});
    // The -1 keeps an empty result apart from every possible count. Getting 3 also shows that the
    // declined run left all three bookings open.
    EXPECT_EQ(MonatFestschreiben(a).value_or(-1), 3);
    // Without the month closing no setting is written at all, not even one of twelve zeros.
    EXPECT_TRUE(EinstellungLesen(QStringLiteral("MonatSperre2024")).isEmpty());
}

TEST_F(FestschreibungTest, OptionsPassword)
{
    PasswortHashAufwandMinimal();
    Monatsfestschreibung a;
    a.Monat = 3;
    a.Monatsname = QStringLiteral("März");
    a.Jahr = 2024;
    // The option alone does not cause a prompt; a stored password is needed as well.
    OffenerMandant().FestschreibungMitOptionspasswort = true;
    // No options password stored: no prompt, the locking runs.
    {
        int gefragt = 0;
        PasswortSkriptSetzen([&](const QString&) {
            ++gefragt;
            return PasswortAntwort{QStringLiteral("x"), 0};
        });
        EXPECT_TRUE(OptionspasswortPrüfen());
        EXPECT_EQ(gefragt, 0);
    }
    ASSERT_TRUE(PasswortSpeichern(2, QStringLiteral("geh")));
    // A wrong entry: the prompt's message, nothing locked, nothing logged.
    PasswortSkriptSetzen([](const QString&) { return PasswortAntwort{QStringLiteral("nein"), 0}; });
    {
        // One answer is enough because the password is checked before the confirmation, which
        // never appears here.
        Testskript s({vbOK});
        EXPECT_FALSE(MonatFestschreiben(a));
        EXPECT_TRUE(s.texte().at(0).startsWith(QStringLiteral("Leider wurde das falsche Passwort eingegeben!")));
    }
    EXPECT_EQ(Marken(1), QStringLiteral("-|-"));
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT Count(*) FROM Aktionsprotokoll WHERE Aktion LIKE 'Festschreibung*'")), 0);
    // The right one.
    PasswortSkriptSetzen([](const QString&) { return PasswortAntwort{QStringLiteral("geh"), 0}; });
    Testskript s({vbYes, vbOK});
    EXPECT_EQ(MonatFestschreiben(a).value_or(-1), 3);
    // Removes the scripted answer, which would otherwise stay in place for later tests.
    PasswortSkriptSetzen({});
}

TEST_F(FestschreibungTest, MonthLockSettingOfTwelveBoxesAndReadingShortOrOddSettings)
{
    Monatsboxen b{};
    b[0] = b[1] = b[11] = true;
    MonatssperrenSpeichern(b);
    // The year in the name is the open client's booking year. Every flag is followed by a
    // semicolon, the last one too.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("MonatSperre2024")), QStringLiteral("1;1;0;0;0;0;0;0;0;0;0;1;"));
    EXPECT_EQ(MonatssperrenAlsBoxen(), b);
    // Missing entries read as unlocked and a thirteenth is ignored. Only the number 1 locks: in
    // the third case 2, -1 and x give 0, while 1.0 counts as 1.
    struct Fall {
        const char* wert;
        const char* gesperrt;   // twelve flags
    } fälle[] = {
        {"1;1;0", "110000000000"},
        {"", "000000000000"},
        {"1;2;-1;x;1.0;1;", "100011000000"},
        {"0;0;0;0;0;0;0;0;0;0;0;1;1;", "000000000001"},
    };
    for (const Fall& f : fälle) {
        EinstellungSchreiben(QStringLiteral("MonatSperre2024"), QString::fromUtf8(f.wert));
        const Monatsboxen m = MonatssperrenAlsBoxen();
        QString text;
        for (bool x : m)
            text += x ? u'1' : u'0';
        EXPECT_EQ(text, QString::fromUtf8(f.gesperrt)) << f.wert;
    }
}

}  // namespace
