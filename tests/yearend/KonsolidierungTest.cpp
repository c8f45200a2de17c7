// Consolidation of clients: the list parser, three small clients merged with redirected accounts,
// Null-aware sums and split lines, the clients left out, a refused write that undoes the whole run,
// a source without the consolidation field, and the window's two stages driven by keys.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "Buchungsschreiber.h"
#include "ImDialog.h"
#include "Jahresabschlussumgebung.h"
#include "core/Einstellungen.h"
#include "core/Mandantendateien.h"
#include "testutil.h"
#include "ui/Fensterregister.h"
#include "yearend/Konsolidierung.h"
#include "yearend/fenster/Jahresabschlussfenster.h"
#include "yearend/fenster/MandantKonsolidieren.h"

namespace {

// The parser takes the typed list, the clients that exist and the number of the consolidation
// client, here 3. That client must not be merged into itself, so it is missing from every result.
TEST(KonsolidierungAuswahl, ListParser)
{
    // Clients 0 to 25 without 13. The gap shows that a number typed or covered by a range is
    // dropped when no such client exists.
    std::vector<int16_t> kandidaten;
    for (int16_t i = 0; i <= 25; ++i)
        if (i != 13)
            kandidaten.push_back(i);
    // An empty side of a range counts as 0: "-5" runs from 0 to 5, and "5-" runs from 5 to 0 and
    // gives nothing. An entry with no number, such as "x", is 0 too, but an empty entry between
    // commas is skipped. Halves round to the even number, 2.5 to 2 and 3.5 to 4. An entry with a
    // number beyond 16 bits, such as 1-40000, is dropped whole.
    struct Fall {
        const char* liste;
        std::vector<int16_t> erwartet;
    } fälle[] = {
        {"1-5,12,20", {1, 2, 4, 5, 12, 20}},
        {"5-1", {}},
        {"-5", {0, 1, 2, 4, 5}},
        {"5-", {}},
        {"1-5-7", {1, 2, 4, 5}},
        {"1,,2", {1, 2}},
        {"x", {0}},
        {"3,1-5", {1, 2, 4, 5}},
        {"2,1-3,2", {2, 1}},
        {"13,14", {14}},
        {" 7 - 8 , 30", {7, 8}},
        {"40000", {}},
        {"1-40000", {}},
        {"2.5", {2}},
        {"3.5", {4}},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(KonsolidierungAuswahl(QString::fromUtf8(f.liste), kandidaten, 3), f.erwartet) << f.liste;
    // The order is that of the first mention: 2, then 1 from the range 1-3. The 2 is named three
    // times and reported once. The 3 is named twice but is not reported, because it is left out
    // anyway.
    std::vector<int16_t> mehrfach;
    EXPECT_EQ(KonsolidierungAuswahl(QStringLiteral("2,1-3,2,3"), kandidaten, 3, &mehrfach), (std::vector<int16_t>{2, 1}));
    EXPECT_EQ(mehrfach, std::vector<int16_t>{2});
}

// Builds three sources and the consolidation client 7. Client 7 is opened last, so in the tests
// db() is the target of the merge, and the sources are reached by their numbers.
class KonsolidierungTest : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        // Source 1: account 1200 led into 1210, a normal and a split booking.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2024));
        {
            // Fetched anew after each opening, because db() then belongs to another client.
            dao::Database* d = &db();
            // There is no account 1210 in this source, so the target has to create it with the
            // description of 1200.
            Konto(*d, "1200", "Bank alt", "1210");
            Konto(*d, "8400", "Erlöse", "");
            Werte(*d, "1200", 2024, {{QStringLiteral("ABSoll"), Variant(Euro(100))}});
            Werte(*d, "8400", 2024, {{QStringLiteral("Monat01Haben"), Variant(Euro(50))}});
            // The amount lies outside the year range of the tests. It is large enough to show at
            // once in a sum if the years were not filtered.
            Werte(*d, "8400", 2023, {{QStringLiteral("Monat01Haben"), Variant(Euro(999))}});
            Buchung(*d, 10, Date::fromYmd(2024, 1, 5), "1200", "8400", 50, false, "S1-1");
            // A split booking has no accounts of its own, so the redirection from 1200 to 1210 has
            // to reach its lines as well.
            Buchung(*d, 11, Date::fromYmd(2024, 2, 5), nullptr, nullptr, 30, true, "S1-2");
            testutil::SplittzeileSchreiben(*d, 11, 1, "1200", Euro(30), Euro(0));
            testutil::SplittzeileSchreiben(*d, 11, 2, "8400", Euro(0), Euro(30));
        }
        // Source 2: 8400 again, 1000, a booking of 2024 and one of 2023.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(2, 2024));
        {
            dao::Database* d = &db();
            Konto(*d, "1000", "Kasse", "");
            Konto(*d, "8400", "Erlöse zwei", "");
            // The 20 adds to the 50 of source 1 and gives 70. ABSoll is Null here and not set in
            // source 1, so the sum must stay Null and not become 0.
            Werte(*d, "8400", 2024, {{QStringLiteral("Monat01Haben"), Variant(Euro(20))}, {QStringLiteral("ABSoll"), Variant::null()}});
            Werte(*d, "1000", 2024, {{QStringLiteral("ABSoll"), Variant(Euro(100))}});
            Buchung(*d, 1, Date::fromYmd(2024, 3, 1), "1000", "8400", 20, false, "S2-1");
            // Dated 2023, so it must neither be copied nor counted.
            Buchung(*d, 2, Date::fromYmd(2023, 3, 1), "1000", "8400", 5, false, "S2alt");
        }
        // Source 5: another main currency.
        ASSERT_NO_FATAL_FAILURE(Anlegen(5, 2024, QStringLiteral("USD")));
        // The consolidation client, with data that the run deletes first.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(7, 2024));
        // No source has the account 9999. If it is still there after a run, the old data was not
        // deleted, which is what the refused runs must show.
        Konto(db(), "9999", "Alt", "");
    }

    static void Konto(dao::Database& d, const char* nr, const char* name, const char* ziel)
    {
        // An empty target is stored as Null, meaning that the account is not redirected.
        testutil::ZeileEinfügen(d, QStringLiteral("Konten"),
                                {{QStringLiteral("KontoNr"), Variant(QString::fromUtf8(nr))},
                                 {QStringLiteral("Bezeichnung"), Variant(QString::fromUtf8(name))},
                                 {QStringLiteral("KonsolidierungsKontoNr"), *ziel ? Variant(QString::fromUtf8(ziel)) : Variant::null()}});
    }
    static void Werte(dao::Database& d, const char* konto, int16_t jahr, const Feldwerte& f)
    {
        // The key fields come first and the given amounts are added behind them, so a test names
        // just the columns it cares about.
        Feldwerte w{{QStringLiteral("KontoNr"), Variant(QString::fromUtf8(konto))}, {QStringLiteral("Buchungsjahr"), Variant(jahr)}};
        w.insert(w.end(), f.begin(), f.end());
        testutil::ZeileEinfügen(d, QStringLiteral("Kontenwerte"), w);
    }
    static void Buchung(dao::Database& d, int32_t nr, Date datum, const char* aus, const char* gegen, double betrag, bool splitt,
                        const char* beleg)
    {
        Testbuchung b;
        b.LfdNr = nr;
        b.Belegdatum = datum;
        b.Ausgangskonto = aus;
        b.Gegenkonto = gegen;
        b.Brutto = b.Netto = Euro(betrag);
        b.Splittbuchung = splitt;
        // The document number is set by hand because the merge gives new running numbers, and the
        // tests recognise a booking by it afterwards.
        testutil::BuchungSchreiben(d, b, {{QStringLiteral("Belegnummer"), Variant(QString::fromUtf8(beleg))}});
    }

    // Merging the accounts is not set here and is on by default, as the confirmation text in the
    // first test shows. With the warning about existing data off, a full run needs two answers:
    // the confirmation and the closing message.
    Konsolidierungsoptionen Optionen(const char* liste)
    {
        Konsolidierungsoptionen o;
        o.JournalZusammenfassen = true;
        o.WarnungBeiDaten = false;
        o.Mandantenliste = QString::fromUtf8(liste);
        o.VonJahr = Variant(int16_t(2024));
        o.BisJahr = Variant(int16_t(2024));
        return o;
    }

    // Joins the fields of a row by a bar, such as "1210|2024|100.00|-".
    QStringList Zeilen(const QString& sql)
    {
        QStringList z;
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList teile;
            for (int i = 0; i < rs->FieldCount(); ++i) {
                const Variant v = rs->Value(i);
                // Null and empty text become a dash and a zero amount becomes 0.00, so the tests
                // can tell a sum that stayed Null from one that is zero.
                teile << (v.isNullOrEmpty() ? QStringLiteral("-")
                          : rs->Fields(i).Type() == dao::dbCurrency ? QString::number(dao::BetragOderNull(v).toDouble(), 'f', 2)
                                                                    : v.toString());
            }
            z << teile.join(u'|');
        }
        return z;
    }
};

TEST_F(KonsolidierungTest, ThreeClientsMergedWithRedirectionNullSumsAndSplitLines)
{
    Konsolidierungsergebnis e;
    Testskript s({vbYes, vbOK});
    std::vector<int> prozente;
    // Clients 1 and 2 are each named alone and again in the range, and 5 has another currency, so
    // two clients are left to merge.
    EXPECT_EQ(KonsolidierungAusführen(Optionen("1,2,5,1-2"), [&](int p, const QString&) { prozente.push_back(p); }, &e),
              Konsolidierungsende::Schließen);
    ASSERT_EQ(s.texte().size(), 2);
    // Everything that is left out or counted once must be named before the user agrees, because
    // the run deletes the old data.
    EXPECT_EQ(s.texte()[0], QStringLiteral("Möchten Sie die Zusammenfassung jetzt vornehmen?\r\rKonten zusammenfassen: Ja\r"
                                           "Journal zusammenfassen: Ja\rFür die Jahre: 2024 bis 2024\rFür diese Mandanten: 1,2,5,1-2\r"
                                           "Anzahl der Mandanten: 2\rVorhandene Daten werden vorher gelöscht!\r\r"
                                           "Mehrfach genannt und nur einmal zusammengefasst: 1, 2\r\r"
                                           "Nicht zusammengefasst werden: 5 (andere Hauptwährung USD)"));
    // Accounts are counted per source, two in each, so 8400 counts twice although the target ends
    // up with three accounts. The bookings are S1-1, S1-2 and S2-1.
    EXPECT_TRUE(s.texte()[1].startsWith(QStringLiteral("Es wurden 2 Mandanten mit 4 Konten und 3 Buchungen bearbeitet.\r\r")));
    EXPECT_EQ(e.Mandanten, 2);
    ASSERT_FALSE(prozente.empty());
    EXPECT_EQ(prozente.back(), 100);
    // The progress may stand still but must not go back when the next client begins.
    EXPECT_TRUE(std::is_sorted(prozente.begin(), prozente.end()));
    // Accounts: 1200 led into 1210 with its description; 8400 from the first client; the old one gone.
    EXPECT_EQ(Zeilen(QStringLiteral("SELECT KontoNr, Bezeichnung FROM Konten ORDER BY KontoNr")),
              (QStringList{"1000|Kasse", "1210|Bank alt", "8400|Erlöse"}));
    // Null-aware sums of the year range only.
    EXPECT_EQ(Zeilen(QStringLiteral("SELECT KontoNr, Buchungsjahr, ABSoll, Monat01Haben FROM Kontenwerte ORDER BY KontoNr, Buchungsjahr")),
              (QStringList{"1000|2024|100.00|-", "1210|2024|100.00|-", "8400|2024|-|70.00"}));
    // Bookings of 2024 with new numbers and redirected accounts; split lines follow.
    EXPECT_EQ(Zeilen(QStringLiteral("SELECT LfdNr, Belegnummer, Ausgangskonto, Gegenkonto FROM Journal ORDER BY LfdNr")),
              (QStringList{"1|S1-1|1210|8400", "2|S1-2|-|-", "3|S2-1|1000|8400"}));
    // Booking 11 of source 1 became 2, and its lines must carry the new number, or they would
    // belong to no booking.
    EXPECT_EQ(Zeilen(QStringLiteral("SELECT LfdNr, LfdZeile, KontoNr, Soll, Haben FROM Splittbuchungen ORDER BY LfdNr, LfdZeile")),
              (QStringList{"2|1|1210|30.00|-", "2|2|8400|-|30.00"}));
}

// The deletion of the old data and the merge of every client are one transaction: a refused
// write anywhere leaves the consolidation client exactly as it was, says why, and the window stays.
TEST_F(KonsolidierungTest, ARefusedDeleteOrMergeLeavesTheTargetAsBefore)
{
    // The target gets a row in each of the tables that are to be deleted. A lock on deleting from
    // an empty table would have no row to refuse.
    Buchung(db(), 5, Date::fromYmd(2024, 6, 1), "9999", "9999", 7, true, "ALT");
    testutil::SplittzeileSchreiben(db(), 5, 1, "9999", Euro(7), Euro(0));
    Werte(db(), "9999", 2024, {{QStringLiteral("Monat01Haben"), Variant(Euro(3))}});
    const QString alles[] = {QStringLiteral("SELECT KontoNr, Bezeichnung FROM Konten ORDER BY KontoNr"),
                             QStringLiteral("SELECT KontoNr, Buchungsjahr, ABSoll, Monat01Haben FROM Kontenwerte ORDER BY KontoNr, Buchungsjahr"),
                             QStringLiteral("SELECT LfdNr, Belegnummer FROM Journal ORDER BY LfdNr"),
                             QStringLiteral("SELECT LfdNr, LfdZeile, KontoNr FROM Splittbuchungen ORDER BY LfdNr, LfdZeile")};
    // Reads the four tables into one list, so that one comparison covers the whole target.
    auto stand = [&] {
        QStringList z;
        for (const QString& sql : alles)
            z << Zeilen(sql).join(u';');
        return z;
    };
    const QStringList vorher = stand();
    // Each case names the table and the kind of write to refuse, a condition that narrows it to
    // certain rows, and the message expected.
    struct Fall {
        const char* tabelle;
        unsigned vorgang;
        const char* bedingung;
        const char* meldung;
    } fälle[] = {
        {"Kontenwerte", testutil::Löschen, "", "Fehler beim Löschen der vorhandenen Daten!"},
        {"Splittbuchungen", testutil::Löschen, "", "Fehler beim Löschen der vorhandenen Daten!"},
        {"Journal", testutil::Einfügen, "NEW.Belegnummer = 'S2-1'", "Fehler beim Zusammenfassen des Mandanten 2!"},
        {"Kontenwerte", testutil::Ändern, "NEW.KontoNr = '8400'", "Fehler beim Zusammenfassen des Mandanten 2!"},
    };
    // The first two cases fail while the old data is deleted. The last two fail at client 2, when
    // client 1 is already merged: S2-1 is its booking, and changing the row of 8400 adds its 20 to
    // the 50 of client 1. Undoing must therefore reach back over both clients.
    for (const Fall& f : fälle) {
        SCOPED_TRACE(std::string(f.tabelle) + " " + f.bedingung);
        // The lock lives for one round of the loop, so the next case starts with its own lock
        // alone.
        testutil::Schreibsperre sperre(db(), QString::fromUtf8(f.tabelle), f.vorgang, QString::fromUtf8(f.bedingung),
                                       QStringLiteral("Platte voll"));
        ASSERT_TRUE(sperre.aktiv());
        Konsolidierungsergebnis e;
        Testskript s({vbYes, vbOK});
        EXPECT_EQ(KonsolidierungAusführen(Optionen("1-2"), {}, &e), Konsolidierungsende::Bleiben);
        // Client 1 had gone through in some of the cases, but after the undo nothing may be
        // reported as done.
        EXPECT_EQ(e.Mandanten, 0);
        EXPECT_EQ(e.Buchungen, 0);
        ASSERT_EQ(s.texte().size(), 2);
        EXPECT_TRUE(s.texte()[1].startsWith(QString::fromUtf8(f.meldung) + QStringLiteral("\r\rNr: "))) << s.texte()[1].toStdString();
        EXPECT_TRUE(s.texte()[1].contains(QStringLiteral("Platte voll")));
        EXPECT_TRUE(s.texte()[1].endsWith(QStringLiteral("Die Konsolidierung wurde abgebrochen, der Mandant 7 ist unverändert.")));
        EXPECT_EQ(stand(), vorher);
    }
    // Without the lock the same run replaces the old data by the merged data.
    Testskript s({vbYes, vbOK});
    // The same options now succeed, so the failures above came from the locks. It also shows that
    // the refused runs left nothing behind that blocks a later one.
    EXPECT_EQ(KonsolidierungAusführen(Optionen("1-2"), {}), Konsolidierungsende::Schließen);
    EXPECT_EQ(Zeilen(QStringLiteral("SELECT Belegnummer FROM Journal ORDER BY LfdNr")), (QStringList{"S1-1", "S1-2", "S2-1"}));
    EXPECT_EQ(Zeilen(QStringLiteral("SELECT KontoNr, Monat01Haben FROM Kontenwerte WHERE KontoNr = '8400'")), (QStringList{"8400|70.00"}));
}

// A source client made before the field KonsolidierungsKontoNr existed leads none of its accounts
// elsewhere: its accounts and bookings keep their own numbers.
TEST_F(KonsolidierungTest, ASourceWithoutTheConsolidationFieldKeepsItsAccounts)
{
    {
        // The column is dropped in the source file itself, which is closed before the run opens
        // it. dbFailOnError makes a failing statement raise an error, so the test cannot go on
        // with the column still there.
        dao::DatabasePtr d = Datei(2);
        d->Execute(QStringLiteral("ALTER TABLE Konten DROP COLUMN KonsolidierungsKontoNr"), dao::dbFailOnError);
        d->Close();
    }
    Testskript s({vbYes, vbOK});
    EXPECT_EQ(KonsolidierungAusführen(Optionen("2"), {}), Konsolidierungsende::Schließen);
    // Two accounts and one booking: S2alt is from 2023 and is not counted.
    EXPECT_TRUE(s.texte().at(1).startsWith(QStringLiteral("Es wurden 1 Mandanten mit 2 Konten und 1 Buchungen bearbeitet.")));
    EXPECT_EQ(Zeilen(QStringLiteral("SELECT KontoNr FROM Konten ORDER BY KontoNr")), (QStringList{"1000", "8400"}));
    EXPECT_EQ(Zeilen(QStringLiteral("SELECT Belegnummer, Ausgangskonto, Gegenkonto FROM Journal ORDER BY LfdNr")),
              (QStringList{"S2-1|1000|8400"}));
}

TEST_F(KonsolidierungTest, YearsAndPhasesAreChecked)
{
    // Wrong input brings one message and leaves the window open, so each script has a single
    // answer and the result is Bleiben.
    Konsolidierungsoptionen o = Optionen("1");
    o.VonJahr = Variant::null();
    {
        Testskript s({vbOK});
        EXPECT_EQ(KonsolidierungAusführen(o, {}), Konsolidierungsende::Bleiben);
    }
    o.VonJahr = Variant(int16_t(1800));
    {
        Testskript s({vbOK});
        EXPECT_EQ(KonsolidierungAusführen(o, {}), Konsolidierungsende::Bleiben);
    }
    o = Optionen("1");
    // The years are valid again here, so the message must come from the missing choice between
    // accounts and journal.
    o.KontenZusammenfassen = o.JournalZusammenfassen = false;
    {
        Testskript s({vbOK});
        EXPECT_EQ(KonsolidierungAusführen(o, {}), Konsolidierungsende::Bleiben);
        EXPECT_EQ(s.texte().at(0), QStringLiteral("Bitte geben Sie an, ob Konten- und oder Journaldaten zusammengefasst werden sollen."));
    }
    // Years swapped; No to the confirmation closes without a run.
    o = Optionen("1");
    // From 2025 to 2024 is not refused but turned round, as the confirmation shows. A No closes
    // the window, unlike the wrong input above, and the old account 9999 is still there.
    o.VonJahr = Variant(int16_t(2025));
    Testskript s({vbNo});
    EXPECT_EQ(KonsolidierungAusführen(o, {}), Konsolidierungsende::Schließen);
    EXPECT_TRUE(s.texte().at(0).contains(QStringLiteral("Für die Jahre: 2024 bis 2025")));
    EXPECT_EQ(Zeilen(QStringLiteral("SELECT KontoNr FROM Konten")), QStringList{"9999"});
}

TEST_F(KonsolidierungTest, WindowStagesByKeys)
{
    // The windows have to be registered before the factory can be asked for one by its name.
    JahresabschlussfensterInstallieren();
    Testhauptfenster hf;
    hf.show();
    const Fensterfabrik f = Fensterfabrik_(QStringLiteral("MandantKonsolidieren"));
    ASSERT_TRUE(f);
    std::unique_ptr<QWidget> w(f(Fensteraufruf(QStringLiteral("MandantKonsolidieren"), {}, {}, &hf)));
    // The factory returns a plain widget; the test needs the real type to reach its controls.
    auto* d = dynamic_cast<MandantKonsolidieren*>(w.get());
    ASSERT_TRUE(d);
    Testskript s({vbYes, vbOK});
    // The steps are handed over before exec() is called, because exec() does not return until the
    // window is closed.
    ImDialog(QStringLiteral("MandantKonsolidieren"), [&](QDialog&) {
        QApplication::processEvents();
        EXPECT_TRUE(d->C1Label1->text().startsWith(QStringLiteral("Achtung! Sehr wichtig!")));
        EXPECT_FALSE(d->C1Elastic2->isVisible());
        // The same button serves both stages: the first press shows the input fields, the second
        // one below starts the run.
        d->Command1[1]->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_TRUE(d->C1Elastic2->isVisible());
        // The focus has to be in the client list, since the keys that follow are sent to whatever
        // has the focus.
        EXPECT_EQ(QApplication::focusWidget(), d->TDBText1);
        EXPECT_EQ(d->TDBNumber1[0]->text(), QStringLiteral("2024"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1-2"));
        // This box saves the settings, which the test reads back once the window has closed.
        d->Check1[4]->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        testutil::Bildschirmfoto(d, QStringLiteral("MandantKonsolidieren_Eingabe"));
        d->Command1[1]->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    });
    // The run ended with closing, so the dialog is accepted and not cancelled.
    EXPECT_EQ(d->exec(), QDialog::Accepted);
    // The setting is named after the label of the field, with Konsolidierung in front. A changed
    // label would therefore no longer find the saved value.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KonsolidierungAus diesen Mandanten:")), QStringLiteral("1-2"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KonsolidierungEinstellungen speichern")), QStringLiteral("1"));
    // The accounts are 1000, 1210 and 8400, and the old 9999 is gone.
    EXPECT_EQ(Zeilen(QStringLiteral("SELECT Count(*) FROM Konten")), QStringList{"3"});
    // Saved settings come back at the next opening.
    MandantKonsolidieren zweites(&hf);
    // One click just leads to the second stage, where the fields must hold the saved values. No
    // run is started.
    zweites.Command1[1]->click();
    EXPECT_EQ(zweites.TDBText1->text(), QStringLiteral("1-2"));
    EXPECT_TRUE(zweites.Check1[4]->isChecked());
}

}  // namespace
