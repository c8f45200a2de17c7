// Import from another client and from a delivered chart: the client list, the password and the
// read-only source, each kind with each action, dependent rows, the journal range with its split
// lines and postings, locked months, records that fail whole, progress and cancelling.
#include <optional>

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

#include "Buchungsschreiber.h"
#include "Kontenwerteabgleich.h"
#include "MandantUmgebung.h"
#include "Testtrigger.h"
#include "core/Einstellungen.h"
#include "core/Passwort.h"
#include "import/mandant/Mandantimport.h"
#include "platform/dao/Betrag.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"

namespace {

// Decodes the literal as UTF-8, so umlauts in table names, texts and column values reach the
// database and the comparisons unchanged.
QString u(const char* s) { return QString::fromUtf8(s); }

// Hashes the whole content, so two results are equal when the file's bytes are. A file that cannot
// be opened gives an empty array instead of failing the test.
QByteArray Prüfsumme(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Source: client 2. Target: client 1, open.
class MandantimportTest : public MandantUmgebung {
protected:
    // The source is filled and closed before the target is created and opened, because db() means
    // the open client and the import has to open the source file itself. ASSERT_NO_FATAL_FAILURE
    // is needed around the helpers: a fatal assertion inside them would leave just the helper, and
    // SetUp would go on with half a fixture.
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(Anlegen(2, 2024));
        {
            dao::DatabasePtr q = Datei(2);
            QuelleFüllen(*q);
            q->Close();
        }
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2024));
        ZielFüllen(db());
    }

    // Without the last argument Auswertungsart is written as Null. The fixture gives account 1200
    // a "Q" in the source and a "Z" in the target, so a test can tell from this field whose row
    // survived.
    static void KontoAnlegen(dao::Database& d, const char* nr, const char* name, const char* art, const Variant& auswertung = Variant::null())
    {
        testutil::ZeileEinfügen(d, u("Konten"),
                                {{u("KontoNr"), u(nr)}, {u("Bezeichnung"), u(name)}, {u("Kontoart"), u(art)}, {u("Auswertungsart"), auswertung}});
    }

    // Each kind of master data has a key the target holds too (account 1200, template 5, asset 3,
    // cost centre 10) and at least one that is free there. Changing a key here or in ZielFüllen
    // changes the expected counts and numbers of nearly every test below.
    static void QuelleFüllen(dao::Database& q)
    {
        KontoAnlegen(q, "1200", "Bank Quelle", "B", u("Q"));
        KontoAnlegen(q, "8400", "Erlöse Quelle", "E");
        KontoAnlegen(q, "1776", "USt 19", "V");
        KontoAnlegen(q, "4210", "Miete", "A");
        // Templates 5 (its number is taken in the target) and 7 (free), each with dependent rows.
        for (int nr : {5, 7}) {
            testutil::ZeileEinfügen(q, u("Buchungsvorlagen"),
                                    {{u("Nr"), int16_t(nr)}, {u("Buchungstext"), QStringLiteral("Vorlage Quelle %1").arg(nr)}});
            // Months 1 and 7 differ from the month 3 of the target's own row for template 5, so
            // the month alone tells which side a standing booking came from.
            testutil::ZeileEinfügen(q, u("Dauerbuchungen"), {{u("VorlagenNr"), int16_t(nr)}, {u("Monat"), int16_t(1)}, {u("Tag"), int16_t(15)}});
            testutil::ZeileEinfügen(q, u("Dauerbuchungen"), {{u("VorlagenNr"), int16_t(nr)}, {u("Monat"), int16_t(7)}, {u("Tag"), int16_t(15)}});
            testutil::ZeileEinfügen(q, u("Splittvorlagen"),
                                    {{u("VorlagenNr"), int32_t(nr)}, {u("LfdZeile"), int16_t(1)}, {u("KontoNr"), u("4210")}});
        }
        // Assets 3 (taken in the target) and 4 (free), with their depreciation years.
        for (int nr : {3, 4}) {
            testutil::ZeileEinfügen(q, u("Anlagen"), {{u("Nr"), int16_t(nr)}, {u("Suchname"), QStringLiteral("Anlage Quelle %1").arg(nr)}});
            for (int jahr : {2023, 2024})
                testutil::ZeileEinfügen(q, u("AFATabellen"),
                                        {{u("AnlageNr"), int16_t(nr)}, {u("Jahr"), int16_t(jahr)}, {u("Wert"), Euro(100)}});
        }
        testutil::ZeileEinfügen(q, u("Kostenstellen"), {{u("Kostenstelle"), 10.0}, {u("Text"), u("KS Quelle 10")}});
        testutil::ZeileEinfügen(q, u("Kostenstellen"), {{u("Kostenstelle"), 20.0}, {u("Text"), u("KS Quelle 20")}});
        // Bookings: three in 2024 (one split, one locked with -1 batch), one in 2023.
        testutil::BuchungSchreiben(q, {1, Date::fromYmd(2024, 2, 10), false, "1200", "8400", "1776", Euro(119), Euro(100), Euro(19)},
                                   {{u("Buchungsart"), u("EB")},
                                    {u("StapelNr"), int16_t(-1)},
                                    {u("Festschreibungsdatum"), Date::fromYmd(2024, 3, 1)},
                                    {u("HistorieVorhanden"), true}});
        // This row has no contra and no tax account because its split lines carry the accounts.
        // They balance: 30 + 20 on 4210 against 50 on 1200.
        testutil::BuchungSchreiben(q, {2, Date::fromYmd(2024, 3, 5), true, "1200", nullptr, nullptr, Euro(50), Euro(50), Euro(0), true},
                                   {{u("StapelNr"), int16_t(4)}});
        testutil::SplittzeileSchreiben(q, 2, 1, "4210", Euro(30), Euro(0));
        testutil::SplittzeileSchreiben(q, 2, 2, "4210", Euro(20), Euro(0));
        testutil::SplittzeileSchreiben(q, 2, 3, "1200", Euro(0), Euro(50));
        // The last day of the range that Importieren asks for, so it shows that the upper end is
        // included.
        testutil::BuchungSchreiben(q, {3, Date::fromYmd(2024, 12, 31), false, "1200", "8400", nullptr, Euro(10), Euro(10), Euro(0)});
        // One day before the range begins. It must be missing from the journal's source row count,
        // which is why the tests expect 3 and not 4.
        testutil::BuchungSchreiben(q, {4, Date::fromYmd(2023, 12, 31), false, "1200", "8400", nullptr, Euro(99), Euro(99), Euro(0)});
    }

    // The target's rows decide the numbers that "Hinzufügen" gives out: template 9 is the highest,
    // so the next free one is 10, while asset 3 is the highest, so the next free one is 4, which
    // the source uses as well.
    static void ZielFüllen(dao::Database& z)
    {
        KontoAnlegen(z, "1200", "Bank Ziel", "B", u("Z"));
        testutil::ZeileEinfügen(z, u("Buchungsvorlagen"), {{u("Nr"), int16_t(5)}, {u("Buchungstext"), u("Vorlage Ziel 5")}});
        testutil::ZeileEinfügen(z, u("Buchungsvorlagen"), {{u("Nr"), int16_t(9)}, {u("Buchungstext"), u("Vorlage Ziel 9")}});
        testutil::ZeileEinfügen(z, u("Dauerbuchungen"), {{u("VorlagenNr"), int16_t(5)}, {u("Monat"), int16_t(3)}, {u("Tag"), int16_t(1)}});
        testutil::ZeileEinfügen(z, u("Anlagen"), {{u("Nr"), int16_t(3)}, {u("Suchname"), u("Anlage Ziel 3")}});
        testutil::ZeileEinfügen(z, u("AFATabellen"), {{u("AnlageNr"), int16_t(3)}, {u("Jahr"), int16_t(2020)}, {u("Wert"), Euro(1)}});
        testutil::ZeileEinfügen(z, u("Kostenstellen"), {{u("Kostenstelle"), 10.0}, {u("Text"), u("KS Ziel 10")}});
        // A booking of the target's own: the imported ones follow its number.
        testutil::BuchungSchreiben(z, {40, Date::fromYmd(2024, 1, 2), false, "1200", "1200", nullptr, Euro(1), Euro(1), Euro(0)});
    }

    // Runs one kind with one action over the year 2024. The source is opened and closed again
    // within the call, so calls can follow one another, and a source with a password asks for it
    // on every call. The kind is the index into Arten, Aktionen and the result alike.
    Importergebnis Importieren(int art, int aktion, const Importrückmeldung& r = {})
    {
        Importauftrag a;
        a.Quelle = ImportmandantÖffnen(2);
        // EXPECT with a return of its own, because gtest's ASSERT macros cannot be used in a
        // function that returns a value. The caller then gets an empty result and its own
        // expectations fail.
        EXPECT_TRUE(a.Quelle);
        if (!a.Quelle)
            return {};
        a.Arten[size_t(art)] = true;
        a.Aktionen[size_t(art)] = aktion;
        a.Von = Date::fromYmd(2024, 1, 1);
        a.Bis = Date::fromYmd(2024, 12, 31);
        Importergebnis e = MandantImportieren(a, r);
        a.Quelle->Close();
        return e;
    }

    // The target's own booking 40 into 8400 and posted; no other account values.
    void EigeneBuchungVerbuchen()
    {
        // The fixture books number 40 from 1200 to 1200. With 8400 on the other side its one euro
        // belongs to the January debit of 1200 and the January credit of 8400, which are the two
        // values inserted below.
        db().Execute(u("UPDATE Journal SET Gegenkonto = '8400' WHERE LfdNr = 40"), dao::dbFailOnError);
        // Clears what an earlier case left, so that the inserts meet no existing row and the
        // values match a journal holding booking 40 alone.
        db().Execute(u("DELETE FROM Kontenwerte"), dao::dbFailOnError);
        testutil::ZeileEinfügen(db(), u("Kontenwerte"), {{u("KontoNr"), u("1200")}, {u("Buchungsjahr"), int16_t(2024)}, {u("Monat01Soll"), Euro(1)}});
        testutil::ZeileEinfügen(db(), u("Kontenwerte"), {{u("KontoNr"), u("8400")}, {u("Buchungsjahr"), int16_t(2024)}, {u("Monat01Haben"), Euro(1)}});
    }

    // Turns each row into one string with "|" between the fields, so whole results compare as
    // lists. Null reads as empty text and booleans as "Wahr" or "Falsch", as in "1776|USt
    // 19||Falsch". The rows come in the order of the query, so a statement that can give several
    // rows needs an ORDER BY or a sort afterwards.
    QStringList Werte(const QString& sql, const std::vector<Variant>& p = {})
    {
        QStringList l;
        auto rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, p);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList zeile;
            for (int i = 0; i < rs->FieldCount(); ++i)
                zeile << rs->Value(i).toString();
            l << zeile.join(u'|');
        }
        return l;
    }
    // The column name goes into the SQL text because a column cannot be bound as a parameter;
    // account and year are bound. An account without a row for the year gives a default Currency,
    // so expecting Currency() also holds when nothing was ever posted.
    Currency Monatswert(const char* konto, int jahr, const char* feld)
    {
        auto rs = db().OpenRecordset(QStringLiteral("SELECT %1 FROM Kontenwerte WHERE KontoNr = ? AND Buchungsjahr = ?").arg(u(feld)),
                                     dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(u(konto)), Variant(int16_t(jahr))});
        return rs->Eof() ? Currency() : dao::BetragOderNull(rs->Value(0));
    }
};

TEST_F(MandantimportTest, ClientListSkipsTheOpenClientShortNamesAndShowsFourDigits)
{
    // Client 2 already exists from SetUp. "QZBU12" has too few digits and "QZBUABC" has none, so
    // both drop out; the lower-case "qzbu007" counts as client 7 and is shown as 0007.
    for (const char* name : {"QZBU1234.MDB", "QZBU12.MDB", "qzbu007.mdb", "QZBUABC.MDB"})
        ASSERT_TRUE(testutil::writeFile(dir.file(u(name)), "x"));
    const std::vector<Importmandant> l = ImportmandantenListen(dir.path(), 1);
    QStringList texte;
    for (const Importmandant& m : l)
        texte << m.Text + QStringLiteral("=%1").arg(m.Nummer);
    EXPECT_EQ(texte, (QStringList{u("Mandant-Nr: 0002=2"), u("Mandant-Nr: 0007=7"), u("Mandant-Nr: 1234=1234")}));
    // The path is that of the file found on disk, not one built from the number: 7 leads to
    // "qzbu007.mdb" with its lower case and three digits.
    EXPECT_EQ(ImportmandantPfad(dir.path(), 1234), dir.file(u("QZBU1234.MDB")));
    EXPECT_EQ(ImportmandantPfad(dir.path(), 7), dir.file(u("qzbu007.mdb")));
    // The open client is never a source; a file that is no client database is reported.
    EXPECT_FALSE(ImportmandantÖffnen(1));
    Testskript s({vbOK});
    EXPECT_FALSE(ImportmandantÖffnen(1234));
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_TRUE(s.texte()[0].startsWith(u("Fehler beim Öffnen der Mandanten-Datenbank:\r\r") + dir.file(u("QZBU1234.MDB")) +
                                        u("\r\rNr: 3049")))
        << s.texte()[0].toStdString();
}

TEST_F(MandantimportTest, PasswordOfTheSourceIsAskedAndAWrongOneImportsNothing)
{
    {
        dao::DatabasePtr q = Datei(2);
        // The password is stored as a hash in the source's own settings, so it has to be written
        // while that file is open directly, before any import opens it.
        testutil::ZeileEinfügen(*q, u("Einstellungen"), {{u("Einstellung"), PasswortSchlüssel(1)}, {u("Wert"), PasswortHash(u("geheim"))}});
        q->Close();
    }
    // Taken after the source is closed again and before the first attempt to open it, so that the
    // later comparison covers both the refused and the successful opening.
    const QByteArray vorher = Prüfsumme(Pfad(2));
    QStringList gefragt;
    PasswortSkriptSetzen([&](const QString& text) {
        gefragt << text;
        // The text is appended before the size is looked at, so size 1 means the first question:
        // that one gets the wrong password, later ones the right one.
        return PasswortAntwort{gefragt.size() == 1 ? u("falsch") : u("geheim")};
    });
    {
        Testskript s({vbOK});
        EXPECT_FALSE(ImportmandantÖffnen(2));
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.contains(u("falsche Passwort")));
    }
    // One question for the failed attempt: a wrong password ends the opening and is not asked for
    // again.
    ASSERT_EQ(gefragt.size(), 1);
    EXPECT_TRUE(gefragt[0].contains(u("Mandant 2")));
    // The right password opens it read-only; the import leaves the source's file as it was.
    const Importergebnis e = Importieren(Importart::Konten, Importaktion::Ersetzen);
    // The script holds a reference to the local list gefragt and must be taken out before the test
    // ends.
    PasswortSkriptSetzen({});
    EXPECT_EQ(gefragt.size(), 2);
    EXPECT_EQ(e[0].Gespeichert, 4);
    EXPECT_EQ(Prüfsumme(Pfad(2)), vorher);
}

TEST_F(MandantimportTest, AccountsKeepOrReplaceAndAllGetTheirYearValues)
{
    for (int aktion : {Importaktion::NichtEinfügen, Importaktion::Ersetzen}) {
        SCOPED_TRACE(aktion);
        // The rounds share one database without a rollback, so the target is brought back to
        // account 1200 by hand. In the first round nothing matches.
        db().Execute(u("DELETE FROM Konten WHERE KontoNr <> '1200'"), dao::dbFailOnError);
        // Sperrkonto is set to True because the source row has it False: after "Ersetzen" a False
        // shows that the unset field was taken over too, not just the texts.
        db().Execute(u("UPDATE Konten SET Bezeichnung = 'Bank Ziel', Auswertungsart = 'Z', Sperrkonto = True"), dao::dbFailOnError);
        const Importergebnis e = Importieren(Importart::Konten, aktion);
        EXPECT_EQ(e[0].Quellzeilen, 4);
        // Of the source's four accounts 1200 exists already. "Nicht einfügen" leaves it out and
        // saves 3, "Ersetzen" counts it as saved and reaches 4.
        EXPECT_EQ(e[0].Gespeichert, aktion == Importaktion::Ersetzen ? 4 : 3);
        // "Ersetzen" takes every field of the source row, "Nicht einfügen" none.
        EXPECT_EQ(Werte(u("SELECT KontoNr, Bezeichnung, Auswertungsart, Sperrkonto FROM Konten ORDER BY KontoNr")),
                  (QStringList{aktion == Importaktion::Ersetzen ? u("1200|Bank Quelle|Q|Falsch") : u("1200|Bank Ziel|Z|Wahr"),
                               u("1776|USt 19||Falsch"), u("4210|Miete||Falsch"), u("8400|Erlöse Quelle||Falsch")}));
        // Lists accounts that lack a value row for 2024. An empty list means that the kept account
        // 1200 has one as well as the new ones.
        EXPECT_EQ(Werte(u("SELECT KontoNr FROM Konten WHERE KontoNr NOT IN (SELECT KontoNr FROM Kontenwerte WHERE Buchungsjahr = 2024)")),
                  QStringList());
    }
}

// Templates and assets with each action: the main row, its dependent rows, the numbers.
TEST_F(MandantimportTest, TemplatesAndAssetsWithEachActionCarryTheirDependentRows)
{
    // haupt holds "number|text" in number order. abhängig holds the dependent rows with a letter
    // for their table: D for Dauerbuchungen, S for Splittvorlagen, A for AFATabellen.
    struct Fall {
        int art, aktion;
        QStringList haupt, abhängig;
    };
    // The dependent rows follow the fate of their main row. With "Nicht einfügen" number 5 keeps
    // D5|3 and gets no S5; with "Ersetzen" D5|3 disappears in favour of D5|1 and D5|7 instead of
    // being merged with them; with "Hinzufügen" the copies carry the new number, as in D10 and
    // S10.
    const Fall fälle[] = {
        {Importart::Vorlagen, Importaktion::NichtEinfügen,
         {u("5|Vorlage Ziel 5"), u("7|Vorlage Quelle 7"), u("9|Vorlage Ziel 9")},
         {u("D5|3"), u("D7|1"), u("D7|7"), u("S7|4210")}},
        {Importart::Vorlagen, Importaktion::Ersetzen,
         {u("5|Vorlage Quelle 5"), u("7|Vorlage Quelle 7"), u("9|Vorlage Ziel 9")},
         {u("D5|1"), u("D5|7"), u("D7|1"), u("D7|7"), u("S5|4210"), u("S7|4210")}},
        // Template 5 is added under the next free number, 10; 7 keeps its own.
        {Importart::Vorlagen, Importaktion::Hinzufügen,
         {u("5|Vorlage Ziel 5"), u("7|Vorlage Quelle 7"), u("9|Vorlage Ziel 9"), u("10|Vorlage Quelle 5")},
         {u("D5|3"), u("D7|1"), u("D7|7"), u("D10|1"), u("D10|7"), u("S7|4210"), u("S10|4210")}},
        {Importart::Anlagen, Importaktion::NichtEinfügen,
         {u("3|Anlage Ziel 3"), u("4|Anlage Quelle 4")},
         {u("A3|2020"), u("A4|2023"), u("A4|2024")}},
        {Importart::Anlagen, Importaktion::Ersetzen,
         {u("3|Anlage Quelle 3"), u("4|Anlage Quelle 4")},
         {u("A3|2023"), u("A3|2024"), u("A4|2023"), u("A4|2024")}},
        // Asset 3 is added under the next free number, 4; the source's 4 then finds that number
        // taken and goes to 5.
        {Importart::Anlagen, Importaktion::Hinzufügen,
         {u("3|Anlage Ziel 3"), u("4|Anlage Quelle 3"), u("5|Anlage Quelle 4")},
         {u("A3|2020"), u("A4|2023"), u("A4|2024"), u("A5|2023"), u("A5|2024")}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(QStringLiteral("Art %1, Aktion %2").arg(f.art).arg(f.aktion).toStdString());
        // Each case starts from the target as the fixture left it.
        dao::Transaktion rücksetzen(ArbeitsbereichHolen());
        const Importergebnis e = Importieren(f.art, f.aktion);
        EXPECT_EQ(e[size_t(f.art)].Quellzeilen, 2);
        EXPECT_EQ(e[size_t(f.art)].Fehlerhaft, 0);
        // "Nicht einfügen" saves just the row whose number is free; the other two actions save
        // both.
        EXPECT_EQ(e[size_t(f.art)].Gespeichert, f.aktion == Importaktion::NichtEinfügen ? 1 : 2);
        if (f.art == Importart::Vorlagen) {
            EXPECT_EQ(Werte(u("SELECT Nr, Buchungstext FROM Buchungsvorlagen ORDER BY Nr")), f.haupt);
            QStringList abhängig = Werte(u("SELECT 'D' & VorlagenNr, Monat FROM Dauerbuchungen")) +
                                   Werte(u("SELECT 'S' & VorlagenNr, KontoNr FROM Splittvorlagen"));
            // The rows come from two queries and are compared as text, where "D10|1" stands before
            // "D5|3". Both lists are therefore sorted the same way.
            abhängig.sort();
            QStringList erwartet = f.abhängig;
            erwartet.sort();
            EXPECT_EQ(abhängig, erwartet);
        } else {
            EXPECT_EQ(Werte(u("SELECT Nr, Suchname FROM Anlagen ORDER BY Nr")), f.haupt);
            EXPECT_EQ(Werte(u("SELECT 'A' & AnlageNr, Jahr FROM AFATabellen ORDER BY AnlageNr, Jahr")), f.abhängig);
        }
        // The import's own commits are nested in this outer transaction, so the rollback removes
        // what they wrote. Without it the next case would find template 7 or asset 4 already
        // taken.
        rücksetzen.Rollback();
    }
}

TEST_F(MandantimportTest, CostCentresAloneAreImported)
{
    for (int aktion : {Importaktion::NichtEinfügen, Importaktion::Ersetzen}) {
        SCOPED_TRACE(aktion);
        dao::Transaktion rücksetzen(ArbeitsbereichHolen());
        const Importergebnis e = Importieren(Importart::Kostenstellen, aktion);
        // Index 4 is the kind Kostenstellen. Centre 10 exists in the target and is saved under
        // "Ersetzen" alone, centre 20 is new in both rounds.
        EXPECT_EQ(e[4].Gespeichert, aktion == Importaktion::Ersetzen ? 2 : 1);
        EXPECT_FALSE(e[0].Gelaufen || e[1].Gelaufen || e[2].Gelaufen || e[3].Gelaufen);
        EXPECT_EQ(Werte(u("SELECT Kostenstelle, Text FROM Kostenstellen ORDER BY Kostenstelle")),
                  (QStringList{aktion == Importaktion::Ersetzen ? u("10|KS Quelle 10") : u("10|KS Ziel 10"), u("20|KS Quelle 20")}));
        // Still the target's single account: importing cost centres brings no accounts along.
        EXPECT_EQ(Werte(u("SELECT COUNT(*) FROM Konten")), QStringList{u("1")});
        rücksetzen.Rollback();
    }
}

TEST_F(MandantimportTest, JournalRangeGetsNewNumbersSplitLinesAndPostings)
{
    const Importergebnis e = Importieren(Importart::Journal, Importaktion::Hinzufügen);
    // The booking of 31 December 2023 is not even counted as a source row.
    EXPECT_EQ(e[3].Quellzeilen, 3);
    EXPECT_EQ(e[3].Gespeichert, 3);
    // New numbers after the target's 40; the locking date and history mark stay behind; a closed
    // batch becomes batch 0; the booking kind is kept.
    EXPECT_EQ(Werte(u("SELECT LfdNr, Belegnummer, StapelNr, Buchungsart, Festschreibungsdatum, HistorieVorhanden "
                      "FROM Journal WHERE LfdNr > 40 ORDER BY LfdNr")),
              (QStringList{u("41|B1|0|EB||Falsch"), u("42|B2|4|||Falsch"), u("43|B3||||Falsch")}));
    // The split lines carry the new number 42 of their booking and keep their line numbers. A side
    // without an amount reads as empty, not as 0.
    EXPECT_EQ(Werte(u("SELECT LfdNr, LfdZeile, KontoNr, Soll, Haben FROM Splittbuchungen ORDER BY LfdNr, LfdZeile")),
              (QStringList{u("42|1|4210|30|"), u("42|2|4210|20|"), u("42|3|1200||50")}));
    // Posted: the plain booking into gross, net and VAT; the split booking line by line.
    EXPECT_EQ(Monatswert("1200", 2024, "Monat02Soll"), Euro(119));
    EXPECT_EQ(Monatswert("8400", 2024, "Monat02Haben"), Euro(100));
    EXPECT_EQ(Monatswert("1776", 2024, "Monat02Haben"), Euro(19));
    // Two split lines on the same account add up: 30 + 20.
    EXPECT_EQ(Monatswert("4210", 2024, "Monat03Soll"), Euro(50));
    EXPECT_EQ(Monatswert("1200", 2024, "Monat03Haben"), Euro(50));
    EXPECT_EQ(Monatswert("1200", 2024, "Monat12Soll"), Euro(10));
    // Importing the same range again doubles the bookings and their values.
    const Importergebnis zweimal = Importieren(Importart::Journal, Importaktion::Hinzufügen);
    EXPECT_EQ(zweimal[3].Gespeichert, 3);
    // Numbers 41 to 43 from the first run and 44 to 46 from the second, with the target's own
    // booking makes 7 rows.
    EXPECT_EQ(Werte(u("SELECT MAX(LfdNr), COUNT(*) FROM Journal")), QStringList{u("46|7")});
    EXPECT_EQ(Monatswert("1200", 2024, "Monat02Soll"), Euro(238));
}

TEST_F(MandantimportTest, EmptyJournalRangeShowsNoRows)
{
    // The request is built here because Importieren always asks for 2024, and the source has no
    // booking in 2020.
    Importauftrag a;
    a.Quelle = ImportmandantÖffnen(2);
    ASSERT_TRUE(a.Quelle);
    a.Arten[3] = true;
    a.Von = Date::fromYmd(2020, 1, 1);
    a.Bis = Date::fromYmd(2020, 12, 31);
    const Importergebnis e = MandantImportieren(a);
    // A range without bookings still counts as run. That sets it apart from a kind that was not
    // chosen or whose table could not be opened, where Gelaufen stays false.
    EXPECT_TRUE(e[3].Gelaufen);
    EXPECT_EQ(e[3].Quellzeilen, 0);
    EXPECT_EQ(e[3].Gespeichert, 0);
}

TEST_F(MandantimportTest, BookingInALockedMonthIsRefusedAndCounted)
{
    // One flag for each month, separated by semicolons; the third one closes March, where the
    // split booking B2 lies. It has to be stored before the import starts.
    ASSERT_TRUE(EinstellungSchreiben(u("MonatSperre2024"), u("0;0;1;0;0;0;0;0;0;0;0;0")));
    const Importergebnis e = Importieren(Importart::Journal, Importaktion::Hinzufügen);
    EXPECT_EQ(e[3].Gespeichert, 2);
    EXPECT_EQ(e[3].Gesperrt, 1);
    EXPECT_EQ(Werte(u("SELECT Belegnummer FROM Journal WHERE LfdNr > 40 ORDER BY LfdNr")), (QStringList{u("B1"), u("B3")}));
    // The refused booking was the one with split lines, so none may be left in the target.
    EXPECT_EQ(Werte(u("SELECT COUNT(*) FROM Splittbuchungen")), QStringList{u("0")});
    EXPECT_EQ(Monatswert("4210", 2024, "Monat03Soll"), Currency());
    EXPECT_EQ(ImportauslassungenText(e), u("Journal: nicht importiert wegen aktiviertem Monatsabschluss: 1"));
}

// A record whose dependent rows or posting cannot be written leaves nothing behind; the others go in.
TEST_F(MandantimportTest, RecordWhoseDependentRowsFailLeavesNothingBehind)
{
    {
        testutil::Schreibsperre sperre(db(), u("Splittvorlagen"), testutil::Einfügen, u("NEW.VorlagenNr = 7"));
        // If the lock were not in force, the import would simply succeed; this stops the test with
        // a clear cause.
        ASSERT_TRUE(sperre.aktiv());
        const Importergebnis e = Importieren(Importart::Vorlagen, Importaktion::Hinzufügen);
        EXPECT_EQ(e[1].Gespeichert, 1);
        EXPECT_EQ(e[1].Fehlerhaft, 1);
        // Template 7 is missing although its number was free, while template 5 went in as 10. One
        // failing record does not stop the others.
        EXPECT_EQ(Werte(u("SELECT Nr FROM Buchungsvorlagen ORDER BY Nr")), (QStringList{u("5"), u("9"), u("10")}));
        EXPECT_EQ(Werte(u("SELECT COUNT(*) FROM Dauerbuchungen WHERE VorlagenNr = 7")), QStringList{u("0")});
        EXPECT_EQ(ImportauslassungenText(e), u("Vorlagen: fehlerhafte Datensätze, nicht importiert: 1"));
    }
    {
        // The split booking's lines refuse: neither the booking nor any posting of it stays.
        testutil::Schreibsperre sperre(db(), u("Splittbuchungen"), testutil::Einfügen, u("NEW.LfdZeile = 3"));
        ASSERT_TRUE(sperre.aktiv());
        const Importergebnis e = Importieren(Importart::Journal, Importaktion::Hinzufügen);
        EXPECT_EQ(e[3].Gespeichert, 2);
        EXPECT_EQ(e[3].Fehlerhaft, 1);
        EXPECT_EQ(Werte(u("SELECT Belegnummer FROM Journal WHERE LfdNr > 40 ORDER BY LfdNr")), (QStringList{u("B1"), u("B3")}));
        EXPECT_EQ(Werte(u("SELECT COUNT(*) FROM Splittbuchungen")), QStringList{u("0")});
        EXPECT_EQ(Monatswert("4210", 2024, "Monat03Soll"), Currency());
    }
    {
        // The posting refuses (the month totals of 8400 would leave the amount type): the booking
        // row does not stay either.
        db().Execute(u("UPDATE Kontenwerte SET Monat02Haben = 899999999950, Monat12Haben = 899999999995 "
                       "WHERE KontoNr = '8400' AND Buchungsjahr = 2024"),
                     dao::dbFailOnError);
        // The row for 8400 exists because B1 and B3 were posted in the block before; without that
        // row the update would change nothing and no posting could fail. The new totals leave no
        // room for B1's 100 (899999999950 + 100 = 900000000050) or B3's 10 (899999999995 + 10 =
        // 900000000005).
        ASSERT_EQ(db().RecordsAffected(), 1);
        const Importergebnis e = Importieren(Importart::Journal, Importaktion::Hinzufügen);
        EXPECT_EQ(e[3].Fehlerhaft, 2);
        // The block before left bookings 41 and 42, so this run's rows start after 42. B2 does not
        // touch 8400 and goes in.
        EXPECT_EQ(Werte(u("SELECT Belegnummer FROM Journal WHERE LfdNr > 42 ORDER BY LfdNr")), QStringList{u("B2")});
        // Still the 119 of the previous block: the debit side of the failed B1 was not kept
        // although its own total had room.
        EXPECT_EQ(Monatswert("1200", 2024, "Monat02Soll"), Euro(119));
    }
}

// A source without a table: its kind is reported and passed over, a dependent table it lacks
// leaves the target's rows as they are.
TEST_F(MandantimportTest, SourceWithoutATableSkipsWhatItLacks)
{
    {
        dao::DatabasePtr q = Datei(2);
        // The two tables play different parts: Dauerbuchungen depends on the templates,
        // Kostenstellen is a kind of its own. Just the second is reported.
        q->DeleteTableDef(u("Dauerbuchungen"));
        q->DeleteTableDef(u("Kostenstellen"));
        q->Close();
    }
    Importauftrag a;
    a.Quelle = ImportmandantÖffnen(2);
    ASSERT_TRUE(a.Quelle);
    a.Arten[Importart::Vorlagen] = true;
    a.Arten[Importart::Kostenstellen] = true;
    a.Aktionen[Importart::Vorlagen] = Importaktion::Ersetzen;
    Testskript s({vbOK});
    const Importergebnis e = MandantImportieren(a);
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_TRUE(s.texte()[0].startsWith(u("Fehler beim Öffnen der Quelldaten:\r\rKostenstellen\r\rNr: 3078"))) << s.texte()[0].toStdString();
    EXPECT_FALSE(e[4].Gelaufen);
    EXPECT_EQ(e[1].Gespeichert, 2);
    // "Ersetzen" would normally remove the target's rows for template 5. As the source has no such
    // table there is nothing to replace them with, and they stay.
    EXPECT_EQ(Werte(u("SELECT VorlagenNr, Monat FROM Dauerbuchungen")), QStringList{u("5|3")});
    EXPECT_EQ(Werte(u("SELECT VorlagenNr FROM Splittvorlagen ORDER BY VorlagenNr")), (QStringList{u("5"), u("7")}));
}

TEST_F(MandantimportTest, ChartGivesAccountsOnly)
{
    const QString pfad = dir.file(u("Kontenplaene.MDB"));
    {
        dao::DatabasePtr k = ArbeitsbereichHolen().CreateDatabase(pfad);
        // Each table of the file is one chart and its name is the chart's name. Fremdfeld is a
        // column that the client's accounts do not have.
        for (const char* name : {"SKR Test", "Zweiter"}) {
            dao::TableDefPtr t = k->CreateTableDef(u(name));
            t->AppendField(dao::Field(u("KontoNr"), dao::dbText, 10));
            t->AppendField(dao::Field(u("Bezeichnung"), dao::dbText, 40));
            t->AppendField(dao::Field(u("Fremdfeld"), dao::dbText, 10));
            k->AppendTableDef(t);
        }
        // The brackets are needed because the table name contains a space.
        testutil::ZeileEinfügen(*k, u("[SKR Test]"), {{u("KontoNr"), u("0400")}, {u("Bezeichnung"), u("Technische Anlagen")}, {u("Fremdfeld"), u("x")}});
        testutil::ZeileEinfügen(*k, u("[SKR Test]"), {{u("KontoNr"), u("1200")}, {u("Bezeichnung"), u("Bank Kontenplan")}});
        k->Close();
    }
    Kontenplanquelle q = KontenplanquelleÖffnen(pfad);
    ASSERT_EQ(q.Status, Kontenplanquelle::Zustand::Offen);
    EXPECT_EQ(q.Listeneinträge(), (QStringList{u("Kein Kontenplan gewählt"), u("SKR Test"), u("Zweiter")}));
    // Entry 0 stands for "no chart", so the first table is entry 1 and Kontenplan(0) gives an
    // empty name.
    EXPECT_EQ(q.Kontenplan(1), u("SKR Test"));
    EXPECT_EQ(q.Kontenplan(0), QString());
    Importauftrag a;
    a.Quelle = q.Datenbank;
    a.Kontenplan = q.Kontenplan(1);
    // Asks for every kind on purpose: with a chart name in the request just the accounts may run.
    a.Arten = {true, true, true, true, true};
    a.Aktionen[Importart::Konten] = Importaktion::Ersetzen;
    const Importergebnis e = MandantImportieren(a);
    q.Schließen();
    EXPECT_EQ(e[0].Gespeichert, 2);
    EXPECT_FALSE(e[1].Gelaufen || e[2].Gelaufen || e[3].Gelaufen || e[4].Gelaufen);
    // A field the chart lacks keeps its value on "Ersetzen"; a field the client lacks is passed over.
    EXPECT_EQ(Werte(u("SELECT KontoNr, Bezeichnung, Auswertungsart FROM Konten ORDER BY KontoNr")),
              (QStringList{u("0400|Technische Anlagen|"), u("1200|Bank Kontenplan|Z")}));
    EXPECT_EQ(Werte(u("SELECT COUNT(*) FROM Kontenwerte WHERE KontoNr = '0400' AND Buchungsjahr = 2024")), QStringList{u("1")});

    // A missing and an unreadable file each give a list with a single entry that states the
    // condition, so the list is not empty in either case.
    EXPECT_EQ(KontenplanquelleÖffnen(dir.file(u("fehlt.MDB"))).Listeneinträge(), QStringList{u("Keine Kontendatei vorhanden")});
    ASSERT_TRUE(testutil::writeFile(dir.file(u("kaputt.MDB")), "kein Datenbankinhalt"));
    EXPECT_EQ(KontenplanquelleÖffnen(dir.file(u("kaputt.MDB"))).Listeneinträge(), QStringList{u("Fehler beim Lesen der Kontenpläne")});
}

TEST_F(MandantimportTest, ProgressEveryRowAndCancelEveryTenth)
{
    // The percentage is rounded up: 1 of 3 is 33.3 and gives 34. A total of 0 gives 0 and must not
    // lead to a division.
    EXPECT_EQ(ImportProzent(1, 3), 34);
    EXPECT_EQ(ImportProzent(2, 3), 67);
    EXPECT_EQ(ImportProzent(3, 3), 100);
    EXPECT_EQ(ImportProzent(0, 0), 0);
    {
        dao::DatabasePtr q = ArbeitsbereichHolen().OpenDatabase(Pfad(2));
        // 25 new centres with the fixture's two make 27 source rows, enough for the questions
        // after rows 10 and 20.
        for (int i = 100; i < 125; ++i)
            testutil::ZeileEinfügen(*q, u("Kostenstellen"), {{u("Kostenstelle"), double(i)}, {u("Text"), u("neu")}});
        q->Close();
    }
    Importauftrag a;
    a.Quelle = ImportmandantÖffnen(2);
    ASSERT_TRUE(a.Quelle);
    a.Arten[Importart::Konten] = true;
    a.Arten[Importart::Kostenstellen] = true;
    std::vector<int> prozente;
    std::vector<long> abfragen;
    Importrückmeldung r;
    r.Fortschritt = [&](int art, int p) {
        if (art == Importart::Konten)
            prozente.push_back(p);
    };
    // Cancel the cost centres at their second question (after row 20).
    r.Abbrechen = [&](int art, long gespeichert) {
        // Puts the kind and the saved count into one number: kind 4 with 9 saved rows gives 4009.
        abfragen.push_back(art * 1000 + gespeichert);
        // The entry has just been added, so size 2 is the second question overall. It belongs to
        // the cost centres because the four accounts are too few for a question.
        return art == Importart::Kostenstellen && abfragen.size() == 2;
    };
    const Importergebnis e = MandantImportieren(a, r);
    EXPECT_EQ(prozente, (std::vector<int>{25, 50, 75, 100}));
    // Four accounts: no question; cost centres: after rows 10 and 20 (centre 10, the first row,
    // is the target's own and stays).
    EXPECT_EQ(abfragen, (std::vector<long>{4009, 4019}));
    EXPECT_TRUE(e[4].Abgebrochen);
    // The row count is that of the whole source, even when the run stops at row 20.
    EXPECT_EQ(e[4].Quellzeilen, 27);
    EXPECT_EQ(e[4].Gespeichert, 19);
    // The 19 saved centres and the target's own. Cancelling keeps what was saved up to then.
    EXPECT_EQ(Werte(u("SELECT COUNT(*) FROM Kostenstellen")), QStringList{u("20")});
}

// The account values after a journal import hold exactly what its committed bookings post: after
// a whole run, a run with a refused booking, a cancelled run and a run whose commit fails (which
// leaves the values as they were).
TEST_F(MandantimportTest, ValuesAfterAJournalImportHoldWhatItsCommittedBookingsPost)
{
    // The target knows the accounts, so that the booking check looks at each of them.
    for (const char* k : {"1000", "8400", "4210", "1776"})
        KontoAnlegen(db(), k, "Konto", "B");
    {
        // 30 more bookings of the source, over the year and four accounts.
        dao::DatabasePtr q = Datei(2);
        dao::Transaktion t(ArbeitsbereichHolen());
        const char* konten[] = {"8400", "4210", "1776", "1000"};
        // The 30 bookings join the fixture's three of 2024 to make 33. Month 1 + i % 12 and day 1
        // + i fit for every i: February, for example, gets days 2, 14 and 26.
        for (int i = 0; i < 30; ++i)
            testutil::BuchungSchreiben(*q, {100 + i, Date::fromYmd(2024, 1 + i % 12, 1 + i), i % 3 == 0, "1200", konten[i % 4], nullptr,
                                            Euro(10 + i), Euro(10 + i), Euro(0)});
        t.Commit();
        q->Close();
    }
    struct Fall {
        const char* name;
        bool verweigert;    // B1's posting leaves the amount type
        bool schreibfehler;  // writing the values of 4210 fails at the commit
        bool abbrechen;      // cancelled at the first question, after ten records
        long gespeichert, fehlerhaft;
    };
    // The 33 records fit into one block, so a failing commit loses all of them. The refused case
    // loses B1 alone, since no other imported booking posts to 8400 in February.
    const Fall fälle[] = {
        {"whole run", false, false, false, 33, 0},
        {"refused booking", true, false, false, 32, 1},
        {"cancelled run", false, false, true, 10, 0},
        {"commit fails", false, true, false, 0, 33},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        // Clears the journal by hand between cases. Booking 40 stays as the target's own; a
        // booking 39 from the refused case goes too.
        db().Execute(u("DELETE FROM Splittbuchungen"), dao::dbFailOnError);
        db().Execute(u("DELETE FROM Journal WHERE LfdNr <> 40"), dao::dbFailOnError);
        EigeneBuchungVerbuchen();
        if (f.verweigert) {
            const Currency gross = Euro(899999999950.0);
            // Number 39 lies below 40, so this booking is not counted among the imported ones. It
            // is entered in the journal and in the values alike, which keeps the two in agreement
            // before the run.
            testutil::BuchungSchreiben(db(), {39, Date::fromYmd(2024, 2, 1), false, "1000", "8400", nullptr, gross, gross, Euro(0)});
            testutil::ZeileEinfügen(db(), u("Kontenwerte"), {{u("KontoNr"), u("1000")}, {u("Buchungsjahr"), int16_t(2024)}, {u("Monat02Soll"), gross}});
            db().Execute(u("UPDATE Kontenwerte SET Monat02Haben = ? WHERE KontoNr = '8400' AND Buchungsjahr = 2024"), dao::dbFailOnError,
                         {Variant(gross)});
        }
        const QStringList vorher = testutil::KontenwerteAbbild(db());
        // The values must agree with the journal before the run, otherwise an empty list of
        // differences afterwards would prove nothing about the import.
        ASSERT_EQ(testutil::KontenwerteAbweichungen(2024).join(u'\n').toStdString(), "");
        std::optional<testutil::Schreibsperre> sperre;
        // Covers changing and inserting, because account 4210 has no value row yet in this case
        // and would get a new one.
        if (f.schreibfehler)
            sperre.emplace(db(), u("Kontenwerte"), testutil::Ändern | testutil::Einfügen, u("NEW.KontoNr = '4210'"));
        Importrückmeldung r;
        // Says yes to the first question, which comes after ten records; those ten stay saved.
        if (f.abbrechen)
            r.Abbrechen = [](int, long) { return true; };
        // A message is expected just from the failing commit, so the other cases get an empty
        // script.
        Testskript s(f.schreibfehler ? std::vector<int>{vbOK} : std::vector<int>{});
        const Importergebnis e = Importieren(Importart::Journal, Importaktion::Hinzufügen, r);
        // Lifts the lock before the checks that follow.
        sperre.reset();
        EXPECT_EQ(e[3].Gespeichert, f.gespeichert);
        EXPECT_EQ(e[3].Fehlerhaft, f.fehlerhaft);
        EXPECT_EQ(e[3].Abgebrochen, f.abbrechen);
        EXPECT_EQ(Werte(u("SELECT COUNT(*) FROM Journal WHERE LfdNr > 40")), QStringList{QString::number(f.gespeichert)});
        EXPECT_EQ(testutil::KontenwerteAbweichungen(2024).join(u'\n').toStdString(), "");
        if (f.schreibfehler) {
            ASSERT_EQ(s.texte().size(), 1);
            EXPECT_TRUE(s.texte()[0].startsWith(u("Fehler beim Speichern der Daten:\r\rJournal\r\rNr: "))) << s.texte()[0].toStdString();
            EXPECT_EQ(testutil::KontenwerteAbbild(db()).join(u'\n').toStdString(), vorher.join(u'\n').toStdString());
        }
        if (f.verweigert) {
            // The total is exactly what it was before the run: B1's 100 was not added in part.
            EXPECT_EQ(Monatswert("8400", 2024, "Monat02Haben"), Euro(899999999950.0));
        }
    }
}

// Blocks: the import commits every 5 000 records. A block whose commit fails takes its bookings
// and their values back; the blocks before it stay with theirs.
TEST_F(MandantimportTest, ABlockWhoseCommitFailsLeavesTheBlocksBeforeIt)
{
    {
        dao::DatabasePtr q = Datei(2);
        dao::Transaktion t(ArbeitsbereichHolen());
        q->Execute(u("DELETE FROM Splittbuchungen"), dao::dbFailOnError);
        q->Execute(u("DELETE FROM Journal"), dao::dbFailOnError);
        // Number 5003 falls into the second block and is the one booking on 4999, the account that
        // will be locked. Adding 0.01 keeps the amount above zero when i is a multiple of 97, and
        // i % 28 keeps the day valid in February.
        for (int i = 1; i <= 5004; ++i)
            testutil::BuchungSchreiben(*q, {i, Date::fromYmd(2024, 1 + i % 12, 1 + i % 28), i % 2 == 0, "1200", i == 5003 ? "4999" : "8400",
                                            nullptr, Euro(i % 97 + 0.01), Euro(i % 97 + 0.01), Euro(0)});
        t.Commit();
        q->Close();
    }
    KontoAnlegen(db(), "8400", "Erlöse", "E");
    EigeneBuchungVerbuchen();
    testutil::Schreibsperre sperre(db(), u("Kontenwerte"), testutil::Ändern | testutil::Einfügen, u("NEW.KontoNr = '4999'"));
    ASSERT_TRUE(sperre.aktiv());
    Testskript s({vbOK});
    const Importergebnis e = Importieren(Importart::Journal, Importaktion::Hinzufügen);
    EXPECT_EQ(e[3].Gespeichert, 5000);
    // The block holds records 5001 to 5004. Three of them have nothing to do with account 4999 but
    // are lost with it, because the block is committed as a whole.
    EXPECT_EQ(e[3].Fehlerhaft, 4);
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_TRUE(s.texte()[0].startsWith(u("Fehler beim Speichern der Daten:"))) << s.texte()[0].toStdString();
    // The first block got numbers 41 to 5040; the failed block left none behind.
    EXPECT_EQ(Werte(u("SELECT COUNT(*), MAX(LfdNr) FROM Journal WHERE LfdNr > 40")), QStringList{u("5000|5040")});
    EXPECT_EQ(Werte(u("SELECT COUNT(*) FROM Kontenwerte WHERE KontoNr = '4999'")), QStringList{u("0")});
    EXPECT_EQ(testutil::KontenwerteAbweichungen(2024).join(u'\n').toStdString(), "");
}

}  // namespace
