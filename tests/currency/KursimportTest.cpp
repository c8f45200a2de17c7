// The import of rates from another client of the data directory.
#include <QDir>

#include <gtest/gtest.h>

#include "Buchungsschreiber.h"
#include "MandantUmgebung.h"
#include "core/Passwort.h"
#include "currency/Kursimport.h"
#include "currency/Kurstabelle.h"

namespace {

// Checks how rates move from another client's database into the open one. The fixture fills client
// 2 as the source and then opens client 1 as the target. A script holds the client number typed at
// the prompt, and KurseImportieren reads the source and reports what it added and skipped. The
// tests cover the path built from the answer, a repeated import, refused and empty answers, a data
// directory with special characters and a source behind a password. The script has to be set up
// before the call that asks.
Date D(int j, int m, int t) { return Date::fromYmd(j, m, t); }

TEST(KursimportPfad, NummerAmAnfangDerAntwort)
{
    struct Fall {
        const char* antwort;
        const char* datei;
    };
    // The number at the start of the answer counts and the rest is dropped: "12abc" gives 12 and
    // so 012, while "abc" has no number and gives 000. Digits are filled up to three and a minus
    // sign is not counted among them, so "-5" becomes -005; four digits stay whole.
    const Fall fälle[] = {
        {"7", "QZBU007.MDB"},     {"1234", "QZBU1234.MDB"}, {"abc", "QZBU000.MDB"}, {"12abc", "QZBU012.MDB"},
        {" 3", "QZBU003.MDB"},    {"-5", "QZBU-005.MDB"},   {"-1234", "QZBU-1234.MDB"}, {"0", "QZBU000.MDB"},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(KursimportPfad(QString::fromUtf8(f.antwort), QStringLiteral("/daten/")),
                  QStringLiteral("/daten/") + QString::fromUtf8(f.datei))
            << f.antwort;
}

class KursimportTest : public MandantUmgebung {
protected:
    // Two clients: 2 with three rates (one of them twice), then 1 opened.
    void ZweiMandanten()
    {
        ASSERT_NO_FATAL_FAILURE(Anlegen(2));
        {
            dao::DatabasePtr q = Programm().Arbeitsbereich->OpenDatabase(Programm().Datenverzeichnis + MandantDateinameBilden(2));
            // Leaves exactly the three rows below in the source; the counts the tests expect rest
            // on that.
            q->Execute(QStringLiteral("DELETE FROM Wechselkurse"));
            // The trailing blank and small letters are deliberate: the import has to store this
            // code as USD.
            quelleKurs(*q, "usd ", 0.9, D(2024, 1, 1));
            quelleKurs(*q, "CHF", 1.05, D(2024, 1, 1));
            quelleKurs(*q, "CHF", 1.05, D(2024, 1, 1));   // a repeated row goes in once
            q->Close();
        }
        // Client 1 comes last so that db() is the target of the import, not the source.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
    }

    static void quelleKurs(dao::Database& q, const char* währung, double kurs, Date von)
    {
        testutil::ZeileEinfügen(q, QStringLiteral("Wechselkurse"),
                                {{QStringLiteral("Einheit"), Variant(1.0)},
                                 {QStringLiteral("Währung"), Variant(währung)},
                                 {QStringLiteral("Kurs"), Variant(kurs)},
                                 {QStringLiteral("Hauptwährung"), Variant("EUR")},
                                 {QStringLiteral("Von"), Variant(von)},
                                 {QStringLiteral("Nachkommastellen"), Variant(int16_t(2))}});
    }

    long Anzahl() { return db().OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Wechselkurse"))->Value(0).toLong(); }
};

TEST_F(KursimportTest, ZweiterImportFuegtNichtsHinzu)
{
    ASSERT_NO_FATAL_FAILURE(ZweiMandanten());
    const long vorher = Anzahl();   // the identity row EUR/EUR
    ASSERT_EQ(vorher, 1);
    {
        Testskript s;
        s.eingabe(QStringLiteral("2"));
        const Kursimportergebnis e = KurseImportieren(db());
        EXPECT_TRUE(e.Ausgeführt);
        // USD and the first CHF row go in, the second CHF row is the one skipped.
        EXPECT_EQ(e.Hinzugefügt, 2);
        EXPECT_EQ(e.Übersprungen, 1);
        EXPECT_EQ(LetzterStatustext(), QStringLiteral("Wechselkurse importiert: 2 hinzugefügt, 1 übersprungen."));
        EXPECT_TRUE(s.gezeigt().front().text.startsWith(QStringLiteral("Aus welchem Mandanten soll importiert werden?")));
    }
    std::vector<Kurszeile> zeilen = KurseLesen(db());
    // The identity row plus the two imported rows.
    ASSERT_EQ(zeilen.size(), 3u);
    std::set<int32_t> nummern;
    for (const Kurszeile& z : zeilen)
        nummern.insert(z.LfdNr);
    EXPECT_EQ(nummern.size(), 3u);   // each row its own number
    // The rows come ordered by code, CHF, EUR, USD, so USD is at index 2.
    EXPECT_EQ(zeilen[2].Währung.toString(), QStringLiteral("USD"));   // stored normalised

    // On the second run each source row meets its stored counterpart, "usd " included, so all
    // three are skipped and the count stays at 3.
    Testskript s;
    s.eingabe(QStringLiteral("2"));
    const Kursimportergebnis e = KurseImportieren(db());
    EXPECT_EQ(e.Hinzugefügt, 0);
    EXPECT_EQ(e.Übersprungen, 3);
    EXPECT_EQ(Anzahl(), 3);
}

TEST_F(KursimportTest, EigeneUndFehlendeNummerUndAbbruchAendernNichts)
{
    ASSERT_NO_FATAL_FAILURE(ZweiMandanten());
    struct Fall {
        const char* antwort;
        const char* meldung;   // nullptr: none
    };
    const Fall fälle[] = {
        {"1", "Die Kurse können nicht aus dem aktuellen Mandanten selbst importiert werden!"},
        {"9", "Die angegebene Mandant-Nr ist nicht vorhanden!"},
        {"", nullptr},
    };
    for (const Fall& f : fälle) {
        // A reply of OK is scripted only where a message is expected; the empty answer ends the
        // import silently.
        Testskript s(f.meldung ? std::vector<int>{vbOK} : std::vector<int>{});
        s.eingabe(QString::fromUtf8(f.antwort));
        EXPECT_FALSE(KurseImportieren(db()).Ausgeführt);
        // The prompt itself is recorded too, so a refusal shows two entries and the silent end
        // one.
        ASSERT_EQ(s.gezeigt().size(), f.meldung ? 2u : 1u) << f.antwort;
        if (f.meldung) {
            EXPECT_EQ(s.gezeigt().back().text, QString::fromUtf8(f.meldung));
        }
        EXPECT_EQ(Anzahl(), 1);
    }
}

TEST_F(KursimportTest, DatenverzeichnisMitApostroph)
{
    const QString ordner = dir.path() + QStringLiteral("O'Brien & Söhne/");
    ASSERT_TRUE(QDir().mkpath(ordner));
    // Has to be set before ZweiMandanten, which builds the source path from it.
    Programm().Datenverzeichnis = ordner;
    ASSERT_NO_FATAL_FAILURE(ZweiMandanten());
    Testskript s;
    s.eingabe(QStringLiteral("2"));
    const Kursimportergebnis e = KurseImportieren(db());
    EXPECT_TRUE(e.Ausgeführt);
    EXPECT_EQ(e.Hinzugefügt, 2);
    EXPECT_EQ(Anzahl(), 3);
}

TEST_F(KursimportTest, PasswortDesAnderenMandantenWirdAbgefragt)
{
    PasswortHashAufwandMinimal();
    ASSERT_NO_FATAL_FAILURE(ZweiMandanten());
    {
        dao::DatabasePtr q = Datei(2);
        // Storing a password hash in client 2's own settings is what makes the import ask for a
        // password.
        testutil::ZeileEinfügen(*q, QStringLiteral("Einstellungen"),
                                {{QStringLiteral("Einstellung"), Variant(PasswortSchlüssel(1))},
                                 {QStringLiteral("Wert"), Variant(PasswortHash(QStringLiteral("geh")))}});
        q->Close();
    }
    {
        Testskript s({vbOK});   // the wrong entry is reported
        s.eingabe(QStringLiteral("2"));
        PasswortSkriptSetzen([](const QString&) { return PasswortAntwort{QStringLiteral("nein")}; });
        EXPECT_FALSE(KurseImportieren(db()).Ausgeführt);
        EXPECT_EQ(Anzahl(), 1);
    }
    Testskript s;
    s.eingabe(QStringLiteral("2"));
    PasswortSkriptSetzen([](const QString&) { return PasswortAntwort{QStringLiteral("geh")}; });
    EXPECT_EQ(KurseImportieren(db()).Hinzugefügt, 2);
    // An empty function takes the scripted password away again, so that it does not answer in
    // later tests.
    PasswortSkriptSetzen({});
}

} // namespace
