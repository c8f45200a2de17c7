// Posting of statement lines into a client: the checks and their messages, the journal rows, VAT,
// locked months, failures and the receipt-number circle.
#include <gtest/gtest.h>

#include "Buchungsschreiber.h"
#include "Kontenwerteabgleich.h"
#include "MandantUmgebung.h"
#include "Testtrigger.h"
#include "core/Belegkreise.h"
#include "core/Einstellungen.h"
#include "import/kontoauszug/KontoauszugBuchen.h"
#include "platform/ui/Meldungen.h"

namespace {

// Gives each test an open client for 2024 with a handful of accounts, and the two inputs of a run.
// Tests fill `tabelle` through Zeile, adjust `angaben`, call KontoauszugBuchen, and then compare
// its result with the lines left in the table, the rows in Journal and the month totals in
// Kontenwerte. GroßeAusgabeImJanuar prepares a client in which further January payments out of the
// bank account are refused.
class KontoauszugBuchenTest : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        // A fatal assertion inside a called function only leaves that function, so the wrapper is
        // needed to stop here as well, before anything is written to a client that did not open.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2024));
        // Accounts 9999 and 7777 are absent, and the tests use them as unknown ones. 1570 is a VAT
        // account with rate 0, for the case where a VAT account is named but no VAT arises.
        const struct {
            const char* nr;
            const char* art;
            double prozent;
        } konten[] = {{"1200", "B", 0}, {"4210", "A", 0}, {"8400", "E", 0}, {"1576", "V", 19}, {"1571", "V", 7}, {"1570", "V", 0}};
        for (const auto& k : konten)
            testutil::ZeileEinfügen(db(), QStringLiteral("Konten"),
                                    {{QStringLiteral("KontoNr"), QString::fromUtf8(k.nr)},
                                     {QStringLiteral("Bezeichnung"), QStringLiteral("Konto ") + QString::fromUtf8(k.nr)},
                                     {QStringLiteral("Kontoart"), QString::fromUtf8(k.art)},
                                     {QStringLiteral("UStProzent"), k.prozent}});
        // With the bank account set, a run passes the first check; a test that wants message 1 has
        // to clear it. File names in `angaben` are taken relative to the import folder.
        angaben.Bankkonto = QStringLiteral("1200");
        angaben.Importverzeichnis = dir.path();
    }

    // A line: date text, receipt, contra account, VAT account, text, Soll text, Haben amount, cost centre.
    int Zeile(const char* datum, const char* beleg, const char* geg, const char* ust, const char* text, const char* soll,
              const char* haben, const char* kosten = "")
    {
        const int z = tabelle.ZeileAnhängen();
        const auto d = Date::parseGerman(QString::fromUtf8(datum));
        // A date that does not parse is stored as the text itself, so that a line such as "kein
        // Datum" reaches the date check of the run.
        tabelle.Setzen(z, Importtabelle::Datum, d ? Variant(*d) : Variant(QString::fromUtf8(datum)));
        tabelle.Setzen(z, Importtabelle::BelegNr, QString::fromUtf8(beleg));
        tabelle.Setzen(z, Importtabelle::GegKto, QString::fromUtf8(geg));
        tabelle.Setzen(z, Importtabelle::UStKto, QString::fromUtf8(ust));
        tabelle.Setzen(z, Importtabelle::Text, QString::fromUtf8(text));
        // Soll goes in as text, which lets unreadable amounts like "zwölf" through to the amount
        // check. An empty argument leaves the cell unset.
        if (*soll)
            tabelle.Setzen(z, Importtabelle::Soll, QString::fromUtf8(soll));
        // Haben goes in as a Currency. The parse result is dereferenced without a test, so a
        // non-empty argument must be a readable German amount.
        if (*haben)
            tabelle.Setzen(z, Importtabelle::Haben, *Currency::parseGerman(QString::fromUtf8(haben)));
        tabelle.Setzen(z, Importtabelle::Kosten, QString::fromUtf8(kosten));
        return z;
    }

    // Counts the whole journal, including a row the test wrote itself: after GroßeAusgabeImJanuar
    // the count starts at 1.
    long Journalzeilen() { return db().OpenRecordset(QStringLiteral("SELECT * FROM Journal"))->RecordCount(); }
    // Sum of all debit or credit values of every account in Kontenwerte, in ten-thousandths.
    Currency Kontenwertesumme(const QString& konto, const char* seite)
    {
        // There is no filter on the year, so the rows of an account are added up across years. The
        // column name is built from the two-digit month and the side: month 1 with "Soll" reads
        // Monat01Soll. Empty cells count as zero.
        auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Kontenwerte WHERE KontoNr = ?"), dao::RecordsetTyp::Snapshot, 0,
                                     {Variant(konto)});
        Currency s;
        for (; !rs->Eof(); rs->MoveNext())
            for (int m = 1; m <= 12; ++m)
                s += ZelleAlsBetrag(rs->Value(QStringLiteral("Monat%1%2").arg(m, 2, 10, QChar(u'0')).arg(QString::fromUtf8(seite))))
                         .value_or(Currency());
        return s;
    }

    // An expense of 899 999 999 995 on 2 January from 1200 to 4210, posted: the credit of 1200 in
    // January is then as high as a month total can go but for 5.
    void GroßeAusgabeImJanuar()
    {
        // fromUnits takes whole currency units. Another credit of 10.00 would bring the January
        // total to 900 000 000 005, which the run refuses.
        const Currency betrag = Currency::fromUnits(899999999995LL);
        // The journal row and the two month totals are written directly, without a run. They have
        // to agree, debit on 4210 and credit on 1200, because later comparisons of journal and
        // totals cover this booking too.
        testutil::BuchungSchreiben(db(), {1, Date::fromYmd(2024, 1, 2), true, "1200", "4210", nullptr, betrag, betrag, Currency()});
        testutil::ZeileEinfügen(db(), QStringLiteral("Kontenwerte"),
                                {{QStringLiteral("KontoNr"), QStringLiteral("1200")}, {QStringLiteral("Buchungsjahr"), int16_t(2024)},
                                 {QStringLiteral("Monat01Haben"), betrag}});
        testutil::ZeileEinfügen(db(), QStringLiteral("Kontenwerte"),
                                {{QStringLiteral("KontoNr"), QStringLiteral("4210")}, {QStringLiteral("Buchungsjahr"), int16_t(2024)},
                                 {QStringLiteral("Monat01Soll"), betrag}});
        // An empty list of differences means journal and totals agree. Joining it to one text
        // makes a failure print the differences.
        ASSERT_EQ(testutil::KontenwerteAbweichungen(2024).join(u'\n').toStdString(), "");
    }

    // Input and output of a run: posted lines are removed, while refused or locked ones stay for
    // another attempt.
    Importtabelle tabelle;
    // Options of the run. SetUp fills only the bank account and the import folder; the tests set
    // the rest as they need it.
    Buchungsangaben angaben;
};

// Starts with several faults at once and repairs them step by step, so that each run shows the
// next message: 1 bank account, 2 no lines, 3 accounts, 4 dates, 7 amounts, 8 cost centres.
// Numbers 5 and 6 belong to runs that got past the checks.
TEST_F(KontoauszugBuchenTest, ChecksInTheirOrderWithTheirMessages)
{
    // No bank account: message 1 even with an empty table.
    angaben.Bankkonto.clear();
    Buchungsergebnis e = KontoauszugBuchen(tabelle, angaben);
    EXPECT_EQ(e.Meldung, 1);
    EXPECT_EQ(e.Text, QStringLiteral("Es ist noch kein Bankkonto als Ausgangskonto eingestellt!\r\rBitte wählen Sie zuerst das Bankkonto aus."));
    EXPECT_EQ(e.Fokusziel, Buchungsergebnis::Fokus::Bankkonto);
    angaben.Bankkonto = QStringLiteral("1200");
    e = KontoauszugBuchen(tabelle, angaben);
    EXPECT_EQ(e.Meldung, 2);
    EXPECT_EQ(e.Text, QStringLiteral("Es sind momentan keine Buchungszeilen vorhanden!\r\rBitte wählen Sie zuerst eine Importdatei bzw. den "
                                     "\rkorrekten Ordner für den Import aus."));

    Zeile("02.01.2024", "", "", "", "ohne Gegenkonto", "1,00", "");
    Zeile("02.01.2024", "", "9999", "", "unbekannt", "1,00", "");
    // This line has two faults and counts in both totals, once for its unknown VAT account and
    // once for its year.
    Zeile("02.01.2025", "", "8400", "7777", "unbekannte USt, falsches Jahr", "1,00", "");
    Zeile("31.12.2024", "", "8400", "", "letzter Tag", "1,00", "");
    Zeile("01.01.2025", "", "8400", "", "Tag danach", "1,00", "");
    Zeile("kein Datum", "", "8400", "", "Datum fehlt", "1,00", "");
    Zeile("02.01.2024", "", "8400", "", "kein Betrag", "zwölf", "");
    // The cost centre ends up as a number in the journal, so a text such as "Halle" is refused.
    Zeile("02.01.2024", "", "8400", "", "Kostenstelle Text", "1,00", "", "Halle");
    e = KontoauszugBuchen(tabelle, angaben);
    EXPECT_EQ(e.Meldung, 3);
    EXPECT_EQ(e.Kontofehler, 3);
    EXPECT_EQ(e.Datumsfehler, 3);
    EXPECT_EQ(e.Text, QStringLiteral("Es sind 3 Buchungszeilen ohne bzw. falschem\rGegenkonto bzw. UStKonto vorhanden, die nicht "
                                     "verbucht werden können!\r\rBitte ergänzen Sie die Eingabe!"));
    EXPECT_EQ(e.Fokusziel, Buchungsergebnis::Fokus::Tabelle);
    for (int z = 1; z <= 3; ++z)
        tabelle.Setzen(z, Importtabelle::GegKto, QStringLiteral("8400"));
    tabelle.Setzen(3, Importtabelle::UStKto, QString());
    e = KontoauszugBuchen(tabelle, angaben);
    EXPECT_EQ(e.Meldung, 4);
    EXPECT_EQ(e.Text, QStringLiteral("Es sind 3 Buchungszeilen mit einem Datum außerhalb\rdes aktuellen Buchungsjahres vorhanden!\r\r"
                                     "Bitte wählen Sie einen zum eingestellten Buchungsjahr 2024\r01.01.2024 - 31.12.2024\r"
                                     "passenden Kontoauszug aus."));
    tabelle.ZeileEntfernen(6);
    tabelle.ZeileEntfernen(5);
    tabelle.ZeileEntfernen(3);
    e = KontoauszugBuchen(tabelle, angaben);
    EXPECT_EQ(e.Meldung, 7);
    EXPECT_EQ(e.Betragsfehler, 1);
    EXPECT_TRUE(e.Text.startsWith(u"Es sind 1 Buchungszeilen ohne lesbaren Betrag"));
    tabelle.ZeileEntfernen(4);
    e = KontoauszugBuchen(tabelle, angaben);
    EXPECT_EQ(e.Meldung, 8);
    EXPECT_EQ(e.Kostenfehler, 1);
    EXPECT_EQ(Journalzeilen(), 0);  // a refused run writes nothing
    EXPECT_EQ(tabelle.Zeilenanzahl(), 4);
}

// Posts four lines that differ in direction and VAT rate, then follows them into the journal
// fields and into the totals of the accounts.
TEST_F(KontoauszugBuchenTest, JournalRowsVatAndAccountValues)
{
    angaben.StartbelegNr = QStringLiteral("98");
    // The gross amount includes the VAT: 119.00 at 19 % holds 119 × 19 / 119 = 19.00 of VAT and
    // leaves 100.00 net.
    Zeile("15.01.2024", "98", "8400", "1576", "Einnahme 19", "119,00", "", "10");
    Zeile("16.01.2024", "99", "4210", "1571", "Ausgabe 7", "", "10,00");
    Zeile("17.01.2024", "100", "4210", "1570", "Satz null", "", "5,00");
    Zeile("18.01.2024", "101", "4210", "", "beide Seiten", "3,00", "4,00");
    Testskript still;
    const Buchungsergebnis e = KontoauszugBuchen(tabelle, angaben);
    ASSERT_EQ(e.Meldung, 6) << e.Text.toStdString();
    EXPECT_EQ(e.Erzeugt, 4);
    EXPECT_EQ(e.Text, QStringLiteral("Automatische Buchungen: Kontoauszug importieren\r\rErzeugte Buchungen: 4\r"
                                     "Fehlerhafte Buchungen: 0\rNicht gebucht wegen aktiviertem Monatsabschluss: 0"));
    EXPECT_TRUE(e.AlleGebucht);
    // Posted lines leave the table, so an empty table goes together with AlleGebucht.
    EXPECT_EQ(tabelle.Zeilenanzahl(), 0);

    // Sorting by LfdNr gives the order of the table lines, as the run numbers them from 1 in that
    // order.
    auto j = db().OpenRecordset(QStringLiteral("SELECT * FROM Journal ORDER BY LfdNr"), dao::RecordsetTyp::Snapshot);
    ASSERT_EQ(j->RecordCount(), 4);
    // Both helpers read the record `j` currently stands on, so each MoveNext below changes what
    // they return. Amounts are compared as plain text without trailing zeros.
    auto betrag = [&](const char* f) { return ZelleAlsBetrag(j->Value(QString::fromUtf8(f)))->toPlainString(); };
    auto text = [&](const char* f) { return j->Value(QString::fromUtf8(f)).toString(); };
    // The 22 fields of the first row.
    EXPECT_EQ(j->Value(QStringLiteral("Belegdatum")).toDate(), Date::fromYmd(2024, 1, 15));
    EXPECT_EQ(text("Belegnummer"), u"98");
    EXPECT_EQ(text("Buchungstext"), u"Einnahme 19");
    EXPECT_EQ(text("Rechenart"), u"B");
    // EA tells the direction: false for money in, from the Soll column, and true for money out,
    // from Haben. The amounts themselves stay positive either way.
    EXPECT_FALSE(j->Value(QStringLiteral("EA")).toBool());
    EXPECT_FALSE(j->Value(QStringLiteral("Splittbuchung")).toBool());
    EXPECT_EQ(text("Ausgangskonto"), u"1200");
    EXPECT_EQ(text("Gegenkonto"), u"8400");
    EXPECT_EQ(j->Value(QStringLiteral("Kostenstelle")).toDouble(), 10.0);
    EXPECT_EQ(betrag("Brutto"), u"119");
    EXPECT_EQ(text("UStKonto"), u"1576");
    EXPECT_EQ(betrag("Netto"), u"100");
    EXPECT_EQ(betrag("UStBetrag"), u"19");
    EXPECT_EQ(betrag("UStProzent"), u"19");
    EXPECT_EQ(text("Buchungsart"), u"IM");
    EXPECT_EQ(betrag("Währungsbetrag"), u"119");
    EXPECT_EQ(text("Währung"), u"EUR");
    EXPECT_EQ(j->Value(QStringLiteral("Währungkurs")).toDouble(), 1.0);
    EXPECT_EQ(j->Value(QStringLiteral("Währungseinheit")).toDouble(), 1.0);
    EXPECT_EQ(j->Value(QStringLiteral("Währungsstellen")).toLong(), 2);
    EXPECT_EQ(j->Value(QStringLiteral("StapelNr")).toLong(), 0);
    EXPECT_EQ(j->Value(QStringLiteral("LfdNr")).toLong(), 1);
    j->MoveNext();  // 10.00 at 7 %: 0.65 VAT, 9.35 net
    EXPECT_TRUE(j->Value(QStringLiteral("EA")).toBool());
    // 10.00 × 7 / 107 is 0.654, rounded to 0.65; the net amount is the rest, so that both add up
    // to the gross amount again.
    EXPECT_EQ(betrag("UStBetrag"), u"0.65");
    EXPECT_EQ(betrag("Netto"), u"9.35");
    EXPECT_TRUE(j->Value(QStringLiteral("Kostenstelle")).isNullOrEmpty());
    j->MoveNext();  // a VAT account of rate 0: no VAT, no VAT account
    EXPECT_EQ(text("UStKonto"), u"");
    EXPECT_EQ(betrag("UStBetrag"), u"0");
    EXPECT_EQ(betrag("Netto"), u"5");
    j->MoveNext();  // both sides filled: money out with the amount of "Haben"
    EXPECT_TRUE(j->Value(QStringLiteral("EA")).toBool());
    EXPECT_EQ(betrag("Brutto"), u"4");
    EXPECT_EQ(j->Value(QStringLiteral("LfdNr")).toLong(), 4);

    // Account values: the bank takes 119 in and pays 19 out; the sides balance.
    EXPECT_EQ(Kontenwertesumme(QStringLiteral("1200"), "Soll"), Currency::fromUnits(119));
    // 10 + 5 + 4 from the three lines paid out. The fourth line counts with its Haben amount of 4,
    // not with the 3 in Soll.
    EXPECT_EQ(Kontenwertesumme(QStringLiteral("1200"), "Haben"), Currency::fromUnits(19));
    // The contra account receives the net amount and the VAT account the tax: 100 + 19 matches the
    // 119 on the bank's debit side.
    EXPECT_EQ(Kontenwertesumme(QStringLiteral("8400"), "Haben"), Currency::fromUnits(100));
    EXPECT_EQ(Kontenwertesumme(QStringLiteral("1576"), "Haben"), Currency::fromUnits(19));
    // For an expense the VAT lies on the debit side; 6500 ten-thousandths are 0.65.
    EXPECT_EQ(Kontenwertesumme(QStringLiteral("1571"), "Soll"), Currency::fromRaw(6500));
}

// Runs the same table twice, first with February locked and then with it open. A locked month is
// no error: the other lines are posted, and the import file is kept for as long as a line is left
// over.
TEST_F(KontoauszugBuchenTest, LockedMonthsStayInTheTableAndKeepTheFile)
{
    const QString datei = dir.file(QStringLiteral("auszug.csv"));
    ASSERT_TRUE(testutil::writeFile(datei, "x"));
    angaben.Dateiname = QStringLiteral("auszug.csv");
    angaben.DateiLöschen = true;
    // The batch number is handed over as text and read back from the journal as the number 7.
    angaben.StapelNr = Variant(QStringLiteral("7"));
    // The index is the month number, so 2 is February.
    OffenerMandant().Monatssperren[2] = true;
    Zeile("15.01.2024", "", "8400", "", "Januar", "10,00", "");
    Zeile("15.02.2024", "", "8400", "", "Februar gesperrt", "20,00", "");
    Buchungsergebnis e = KontoauszugBuchen(tabelle, angaben);
    ASSERT_EQ(e.Meldung, 6);
    EXPECT_EQ(e.Erzeugt, 1);
    EXPECT_EQ(e.Gesperrt, 1);
    EXPECT_TRUE(e.Text.endsWith(u"Nicht gebucht wegen aktiviertem Monatsabschluss: 1"));
    EXPECT_FALSE(e.AlleGebucht);
    ASSERT_EQ(tabelle.Zeilenanzahl(), 1);
    EXPECT_EQ(tabelle.Zellentext(1, Importtabelle::Text), u"Februar gesperrt");
    EXPECT_TRUE(QFile::exists(datei));
    EXPECT_EQ(db().OpenRecordset(QStringLiteral("SELECT StapelNr FROM Journal"))->Value(0).toLong(), 7);
    // Once the month is open again the rest is posted and the file goes.
    OffenerMandant().Monatssperren[2] = false;
    // The table now holds only the February line, so this run creates one booking and January is
    // not posted a second time.
    e = KontoauszugBuchen(tabelle, angaben);
    EXPECT_EQ(e.Erzeugt, 1);
    EXPECT_TRUE(e.AlleGebucht);
    EXPECT_TRUE(e.DateiGelöscht);
    EXPECT_FALSE(QFile::exists(datei));
    EXPECT_EQ(Journalzeilen(), 2);
}

// The file name leads out of the import folder through "..". The posting itself still succeeds;
// only the deletion is left undone, and the message text says so.
TEST_F(KontoauszugBuchenTest, OnlyTheChosenFileInTheImportFolderIsDeleted)
{
    testutil::TempDir anderer;
    const QString fremd = anderer.file(QStringLiteral("fremd.csv"));
    ASSERT_TRUE(testutil::writeFile(fremd, "x"));
    angaben.DateiLöschen = true;
    // path() ends with a slash, and fileName() of such a path would be empty. Cutting the last
    // character yields the folder's own name.
    angaben.Dateiname = QStringLiteral("../") + QFileInfo(anderer.path().chopped(1)).fileName() + QStringLiteral("/fremd.csv");
    Zeile("15.01.2024", "", "8400", "", "Januar", "10,00", "");
    const Buchungsergebnis e = KontoauszugBuchen(tabelle, angaben);
    EXPECT_EQ(e.Erzeugt, 1);
    EXPECT_FALSE(e.DateiGelöscht);
    EXPECT_TRUE(QFile::exists(fremd));
    EXPECT_TRUE(e.Text.contains(u"konnte nicht gelöscht werden"));
}

// Lets the third insert fail after two have gone through. Journal, account totals and table must
// then look as they did before the run.
TEST_F(KontoauszugBuchenTest, AWriteFailureRollsBackTheWholeRun)
{
    Zeile("15.01.2024", "", "8400", "", "Erste", "10,00", "");
    Zeile("16.01.2024", "", "8400", "", "Zweite", "20,00", "");
    Zeile("17.01.2024", "", "8400", "", "Dritte", "30,00", "");
    // The condition is tested against the row being inserted, so only the line with the text
    // "Dritte" fails. By then there are two rows for the rollback to undo.
    testutil::Schreibsperre sperre(db(), QStringLiteral("Journal"), testutil::Einfügen, QStringLiteral("NEW.Buchungstext = 'Dritte'"),
                                   QStringLiteral("Datenträger voll"));
    ASSERT_TRUE(sperre.aktiv());
    const Buchungsergebnis e = KontoauszugBuchen(tabelle, angaben);
    EXPECT_EQ(e.Meldung, 5);
    EXPECT_TRUE(e.Text.startsWith(u"Bei der automatischen Verbuchung sind Fehler aufgetreten!\r\rNr: "));
    EXPECT_TRUE(e.Text.contains(u"Beschreibung: "));
    EXPECT_TRUE(e.Text.contains(u"Datenträger voll"));
    // After a rollback the focus goes to Abbruch and not to the table, since no single line is
    // there to be corrected.
    EXPECT_EQ(e.Fokusziel, Buchungsergebnis::Fokus::Abbruch);
    EXPECT_FALSE(e.Festgeschrieben);
    EXPECT_EQ(Journalzeilen(), 0);
    EXPECT_EQ(Kontenwertesumme(QStringLiteral("1200"), "Soll"), Currency());
    EXPECT_EQ(Kontenwertesumme(QStringLiteral("8400"), "Haben"), Currency());
    EXPECT_EQ(tabelle.Zeilenanzahl(), 3);
}

// Unlike a write failure, a line whose booking is refused does not end the run: it is counted in
// Fehlerhaft and stays in the table, and the next line is posted.
TEST_F(KontoauszugBuchenTest, ALineWhosePostingFailsStays)
{
    // An expense of January already holds the credit of 1200 near the amount type's end: the
    // posting of the first line would leave it and is refused.
    GroßeAusgabeImJanuar();
    Zeile("15.01.2024", "", "4210", "", "Ausgabe", "", "10,00");
    // Money in goes to the debit side of 1200, which the large January credit does not touch, so
    // this line can be posted in the same month.
    Zeile("16.01.2024", "", "8400", "", "Einnahme", "20,00", "");
    // The refused line brings up one message box, answered here with OK; the recorded texts below
    // confirm that there was just one.
    Testskript skript({vbOK});
    const Buchungsergebnis e = KontoauszugBuchen(tabelle, angaben);
    ASSERT_EQ(e.Meldung, 6);
    EXPECT_EQ(e.Erzeugt, 1);
    EXPECT_EQ(e.Fehlerhaft, 1);
    EXPECT_TRUE(e.Text.contains(u"Fehlerhafte Buchungen: 1"));
    EXPECT_EQ(skript.texte().size(), 1);
    ASSERT_EQ(tabelle.Zeilenanzahl(), 1);
    EXPECT_EQ(tabelle.Zellentext(1, Importtabelle::Text), u"Ausgabe");
    // The large expense written beforehand and the 20.00 received.
    EXPECT_EQ(Journalzeilen(), 2);
    EXPECT_EQ(testutil::KontenwerteAbweichungen(2024).join(u'\n').toStdString(), "");
}

// The account values after a run hold exactly what the journal posts; a run whose values cannot
// be written at its commit leaves the journal, the values and the lines as they were.
TEST_F(KontoauszugBuchenTest, ValuesAfterARunHoldWhatTheJournalPosts)
{
    GroßeAusgabeImJanuar();
    // The day runs from 1 to 24 and the month repeats after twelve lines: i = 0 gives 01.01.2024
    // with 10,00 and i = 12 gives 13.01.2024 with 22,12. These two are the only January lines, and
    // both are even, so they are payments out and get refused.
    for (int i = 0; i < 24; ++i) {
        const QString datum = QStringLiteral("%1.%2.2024").arg(1 + i, 2, 10, QChar(u'0')).arg(1 + i % 12, 2, 10, QChar(u'0'));
        const QString betrag = QStringLiteral("%1,%2").arg(10 + i).arg(i % 100, 2, 10, QChar(u'0'));
        // The steps of 3, 4 and 2 for contra account, VAT and direction overlap, so the lines
        // cover different combinations of the three.
        const char* geg = i % 3 == 0 ? "4210" : "8400";
        const char* ust = i % 4 == 0 ? "1576" : "";
        if (i % 2 == 0)
            Zeile(qPrintable(datum), "", geg, ust, "Zeile", "", qPrintable(betrag));
        else
            Zeile(qPrintable(datum), "", geg, ust, "Zeile", qPrintable(betrag), "");
    }
    // Taken before the first run, so that the totals can be compared as a whole after the failure,
    // including the large expense.
    const QStringList vorher = testutil::KontenwerteAbbild(db());
    {
        // Only the totals of the VAT account are blocked, not the journal. The lines with i = 4,
        // 8, 16 and 20 post to 1576, so the failure comes from the totals.
        testutil::Schreibsperre sperre(db(), QStringLiteral("Kontenwerte"), testutil::Ändern | testutil::Einfügen,
                                       QStringLiteral("NEW.KontoNr = '1576'"));
        ASSERT_TRUE(sperre.aktiv());
        Testskript skript({vbOK, vbOK});  // the two refused lines
        const Buchungsergebnis e = KontoauszugBuchen(tabelle, angaben);
        EXPECT_EQ(e.Meldung, 5);
        EXPECT_TRUE(e.Text.startsWith(u"Bei der automatischen Verbuchung sind Fehler aufgetreten!")) << e.Text.toStdString();
        EXPECT_FALSE(e.Festgeschrieben);
    }
    EXPECT_EQ(testutil::KontenwerteAbbild(db()).join(u'\n').toStdString(), vorher.join(u'\n').toStdString());
    // Just the large expense is left; the journal rows of the run are gone together with its
    // totals.
    EXPECT_EQ(Journalzeilen(), 1);
    EXPECT_EQ(tabelle.Zeilenanzahl(), 24);

    // The same lines once more: the two expenses of January are refused (the credit of 1200).
    Testskript skript({vbOK, vbOK});
    // The lock ended with the block above, and the 24 lines are still in the table, so the run can
    // be repeated without building them again.
    const Buchungsergebnis e = KontoauszugBuchen(tabelle, angaben);
    ASSERT_EQ(e.Meldung, 6);
    // 24 lines less the two refused January payments. With the large expense, the journal then
    // holds 23 rows.
    EXPECT_EQ(e.Erzeugt, 22);
    EXPECT_EQ(e.Fehlerhaft, 2);
    EXPECT_EQ(tabelle.Zeilenanzahl(), 2);
    EXPECT_EQ(Journalzeilen(), 23);
    EXPECT_EQ(testutil::KontenwerteAbweichungen(2024).join(u'\n').toStdString(), "");
}

// Posts lines with given receipt numbers and checks that the highest of them becomes the last
// number of the receipt circle, both in memory and after reloading.
TEST_F(KontoauszugBuchenTest, ReceiptNumberWrittenBackAcrossDigitCounts)
{
    struct Fall {
        QStringList belege;
        const char* start;
        const char* erwartet;
    };
    // Trailing digits are compared by value when the text before them is the same. As plain text
    // "99" would rank above "100", and "R-9" above "R-10".
    const Fall fälle[] = {
        {{"98", "99", "100"}, "98", "100"},
        {{"R-09", "R-10"}, "R-09", "R-10"},
        {{"R-9", "R-10"}, "R-9", "R-10"},
        {{"A-5", "B-1"}, "A-5", "B-1"},  // different text before the digits: compared as text
    };
    for (const Fall& f : fälle) {
        tabelle.Leeren();
        for (const QString& b : f.belege)
            Zeile("15.01.2024", b.toUtf8().constData(), "8400", "", "x", "1,00", "");
        angaben.StartbelegNr = QString::fromUtf8(f.start);
        angaben.BelegkreisAktualisieren = true;
        // Selects the circle whose last number is checked at index 0 below.
        OffenerMandant().Belegkreislauf = 0;
        const Buchungsergebnis e = KontoauszugBuchen(tabelle, angaben);
        ASSERT_EQ(e.Meldung, 6) << e.Text.toStdString();
        EXPECT_EQ(e.HöchsteBelegnummer, QString::fromUtf8(f.erwartet));
        EXPECT_EQ(OffenerMandant().LetzteBelegnummern.at(0), QString::fromUtf8(f.erwartet));
        // Stored: a fresh load of the circles gives the number back.
        OffenerMandant().LetzteBelegnummern.clear();
        ASSERT_TRUE(Belegkreisläufe(false));
        EXPECT_EQ(OffenerMandant().LetzteBelegnummern.at(0), QString::fromUtf8(f.erwartet));
    }
    EXPECT_TRUE(BelegnummerHöher(QStringLiteral("100"), QStringLiteral("99")));
    // Leading zeros do not count: "099" and "99" have the same value, and an equal number is not a
    // higher one.
    EXPECT_FALSE(BelegnummerHöher(QStringLiteral("099"), QStringLiteral("99")));
    EXPECT_TRUE(BelegnummerHöher(QStringLiteral("b"), QStringLiteral("a")));
}

}  // namespace
