// Import of foreign data: source fields, assignments, the keyed tables, the journal with its
// booking logic and the split target from text files, dBase III files and tables given in code;
// each row whole or not at all, rows not taken counted by reason.
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>

#include <shapefil.h>

#include "Buchungsschreiber.h"
#include "Kontenwerteabgleich.h"
#include "MandantUmgebung.h"
#include "Testtrigger.h"
#include "base/Codepage850.h"
#include "core/Belegkreise.h"
#include "core/Einstellungen.h"
#include "core/Programmstatus.h"
#include "import/fremddaten/Fremddatenimport.h"
#include "platform/ui/Testskript.h"

namespace {

// Writes small text files, dBase files or tables in memory, runs the import on them and compares
// the counters, the summary text and the stored rows with fixed expectations. The fixture opens a
// client with six accounts; its member `a` carries source, options, target and assignments into
// the import. The order counts: the options are set and the source written before its fields are
// read, and the assignments are made from those fields. `a` keeps its values from one import to
// the next within a test, so the loops set again whatever they vary. CR is the line break that the
// summary texts use.
const QString CR = QStringLiteral("\r");

// The device is opened without text mode, so "\r\n" and bytes that are not UTF-8 arrive in the
// file unchanged. Truncate matters because the tests write the same name again and a shorter text
// must not keep the tail of a longer one. A failed ASSERT leaves only this function; a caller that
// must stop wraps the call in ASSERT_NO_FATAL_FAILURE.
void DateiSchreiben(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(inhalt), inhalt.size());
}

TEST(Fremddatenfelder, SourceFieldsOfTheFirstLine)
{
    testutil::TempDir dir;
    const struct {
        const char* trenner;
        QByteArray zeile;
        bool anführung, namen;
        QStringList erwartet;
    } fälle[] = {
        {";", "KontoNr;Bezeichnung;Kontoart\r\n1;2;3\r\n", false, true, {"KontoNr", "Bezeichnung", "Kontoart"}},
        {" , ", "a,b,c\n", false, true, {"a", "b", "c"}},
        {"|", "a|b|c\n", false, false, {"Datenfeld 1", "Datenfeld 2", "Datenfeld 3"}},
        {"\t", "a\tb\n", false, true, {"a", "b"}},
        {";", "\"Nr;1\";\"Text\"\n", true, true, {"Nr;1", "Text"}},
        {";", "\"Nr;1\";\"Text\"\n", false, true, {"\"Nr", "1\"", "\"Text\""}},
        {";", "\r\nKonto\n", false, true, {}},
    };
    // The separator " , " works like ",", while a tab stays a separator although it is white space
    // too. Without the quote switch "Nr;1" is cut at its inner semicolon and the quotation marks
    // stay in the names. Without the name switch the fields are numbered from one. An empty first
    // line gives no fields; the "Konto" in the second line is not used in its place.
    for (const auto& f : fälle) {
        const QString pfad = dir.file(QStringLiteral("q.txt"));
        DateiSchreiben(pfad, f.zeile);
        Textoptionen o;
        o.Trennzeichen = QString::fromUtf8(f.trenner);
        o.Anführungszeichen = f.anführung;
        o.Feldnamen = f.namen;
        EXPECT_EQ(TextQuellfelderLesen(pfad, o), f.erwartet) << f.zeile.constData();
    }
    // A file that does not exist gives an empty list, the same result as an empty first line.
    EXPECT_TRUE(TextQuellfelderLesen(dir.file(QStringLiteral("fehlt.txt")), Textoptionen()).isEmpty());
}

TEST(Fremddatenfelder, AutomaticAssignmentAndParsing)
{
    // Names are matched without regard to case and the first match wins: "kontonr" stands before
    // "KONTONR" and is taken, in the spelling of the source. "Bezeichnung" has no partner and gets
    // no assignment at all, so the result has two entries for three target fields.
    EXPECT_EQ(ZuweisungenAutomatisch({"KontoNr", "Bezeichnung", "Kontoart"}, {"kontonr", "KONTONR", "Text", "kontoart"}),
              QStringList({"KontoNr = kontonr", "Kontoart = kontoart"}));
    // The right side is either the name of a source field, which yields its number counted from
    // one, or a constant, which yields the number 0. Blanks around both sides fall away, and so do
    // quotation marks, even inside a text: a"b"c becomes abc. A comma within a constant does not
    // end it.
    const auto z = ZuweisungenZerlegen({"KontoNr = KONTONR", " Bezeichnung=\"Konstant, mit Komma\" ", "Kontoart = a\"b\"c",
                                        "USTProzent = 100", "Kennziffer = 'x'"},
                                       {"kontonr", "text"});
    // Fatal on purpose: the lines below index up to z[4] and would read past the end of a shorter
    // vector.
    ASSERT_EQ(z.size(), 5u);
    EXPECT_EQ(z[0].Zielfeld, QStringLiteral("KontoNr"));
    EXPECT_EQ(z[0].Quellnummer, 1);
    EXPECT_EQ(z[1].Zielfeld, QStringLiteral("Bezeichnung"));
    EXPECT_EQ(z[1].Quelle, QStringLiteral("Konstant, mit Komma"));
    EXPECT_EQ(z[1].Quellnummer, 0);
    EXPECT_EQ(z[2].Quelle, QStringLiteral("abc"));
    EXPECT_EQ(z[3].Quelle, QStringLiteral("100"));
    EXPECT_EQ(z[4].Quelle, QStringLiteral("x"));
}

TEST(Fremddatenfelder, Codepage850)
{
    // Byte by byte: 81h is ü, 84h ä, 94h ö, 9Ah Ü and E1h ß. The letters below 80h are the same as
    // in ASCII, so "M", "ller" and the blank pass through as they are.
    EXPECT_EQ(VonCp850(QByteArray("M\x81ller \x84\x94\x9a\xe1", 11)), QStringLiteral("Müller äöÜß"));
}

// Opens client 1 with the year 2024 and a small chart of accounts for each test. The import is
// driven through `a`, either by the helper Import for text files or by filling `a` directly for
// tables and for the import with posting; Text and Anzahl then look at what reached the database.
class FremddatenimportTest : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2024));
        // The column `automatik` links an account to the one that carries its rate: 4210 leads to
        // 1576 and 8400 to 1776, both with 19 percent. 4900 names 1599, which is not among the six
        // accounts, so that a link into nothing can be tested as well. Tests that count the
        // accounts start from these six.
        const struct {
            const char* nr;
            const char* art;
            double prozent;
            const char* automatik;
        } konten[] = {{"1200", "B", 0, ""}, {"4210", "A", 0, "1576"}, {"8400", "E", 0, "1776"}, {"1576", "V", 19, ""},
                      {"1776", "U", 19, ""},  {"4900", "A", 0, "1599"}};
        for (const auto& k : konten)
            testutil::ZeileEinfügen(db(), QStringLiteral("Konten"),
                                    {{QStringLiteral("KontoNr"), QString::fromUtf8(k.nr)},
                                     {QStringLiteral("Bezeichnung"), QStringLiteral("Konto ") + QString::fromUtf8(k.nr)},
                                     {QStringLiteral("Kontoart"), QString::fromUtf8(k.art)},
                                     {QStringLiteral("AutomatikUST"), QString::fromUtf8(k.automatik)},
                                     {QStringLiteral("UStProzent"), k.prozent}});
    }

    // Writes the text, reads its field names with the options set in `a` so far, assigns by equal
    // names and appends `zusätzlich` behind those assignments. A test therefore sets separator,
    // switches, batch and first receipt number before the call. A target field may then stand in
    // the list twice, once from the file and once from the test, as USTKonto does in
    // JournalLogicConstants.
    Fremdimportergebnis Import(Fremdziel ziel, const QByteArray& inhalt, const QStringList& zusätzlich = {})
    {
        const QString pfad = dir.file(QStringLiteral("import.csv"));
        DateiSchreiben(pfad, inhalt);
        a.Datei = pfad;
        a.Ziel = ziel;
        a.Quellfelder = TextQuellfelderLesen(pfad, a.Optionen);
        a.Zuweisungen = ZuweisungenAutomatisch(FremdzielFelder(ziel), a.Quellfelder) + zusätzlich;
        return FremddatenImportieren(a);
    }

    // Gives the first row of the result as one text, its fields joined by "|", so that a whole row
    // is compared at once. Further rows are not looked at; a query that may find several needs an
    // ORDER BY or a count beside it. An empty `p` means that the statement takes no parameter.
    QString Text(const QString& sql, const Variant& p = Variant())
    {
        auto rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, 0, p.isEmpty() ? std::vector<Variant>{} : std::vector<Variant>{p});
        // No row has a text of its own, so a missing record cannot be mistaken for one with empty
        // fields.
        if (rs->Eof())
            return QStringLiteral("<keine>");
        QStringList t;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            // Null and the empty text both become "-"; a test that must tell them apart cannot use
            // this helper.
            const Variant v = rs->Value(i);
            t << (v.isNullOrEmpty() || v.toString().isEmpty() ? QStringLiteral("-") : v.toString());
        }
        return t.join(u'|');
    }
    // Counts the rows of the result. A SELECT COUNT(*) has one row whatever the number in it, so
    // such statements go through Text instead.
    long Anzahl(const QString& sql) { return db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot)->RecordCount(); }

    // GoogleTest builds a new fixture object for every test, so settings made here do not reach
    // the next test; within one test they stay until they are overwritten.
    Fremdimportangaben a;
};

TEST_F(FremddatenimportTest, AccountsNewChangedAndRejected)
{
    // A key with blanks around finds its row; a rate that is no number keeps the row out;
    // an empty line is passed over and reading goes on.
    const Fremdimportergebnis e = Import(Fremdziel::Konten,
                                         "KontoNr;Bezeichnung;USTProzent\r\n"
                                         " 1200 ;Bank neu;0\r\n"
                                         "\r\n"
                                         "0400;Maschinen;\r\n"
                                         "0410;Fehler;abc\r\n"
                                         "0420;Geräte   ;7,5\r\n");
    // Fatal, with the import's own text as the message: if the import did not run, the checks of
    // the rows would only repeat that failure.
    ASSERT_TRUE(e.Ausgeführt) << e.Text.toStdString();
    // The file has no column for Kontoart, and the "B" of the existing account stays: a changed
    // row takes over the assigned fields and keeps the others.
    EXPECT_EQ(Text(QStringLiteral("SELECT Bezeichnung, Kontoart FROM Konten WHERE KontoNr = '1200'")), QStringLiteral("Bank neu|B"));
    EXPECT_EQ(Text(QStringLiteral("SELECT Bezeichnung FROM Konten WHERE KontoNr = '0400'")), QStringLiteral("Maschinen"));
    EXPECT_EQ(Text(QStringLiteral("SELECT Bezeichnung FROM Konten WHERE KontoNr = '0410'")), QStringLiteral("<keine>"));
    // The file holds ä as the two bytes C3h A4h, and with neither conversion switch set each byte
    // becomes a character of its own. The blanks behind the name are cut off, and the rate is read
    // with a decimal comma.
    EXPECT_EQ(Text(QStringLiteral("SELECT Bezeichnung, USTProzent FROM Konten WHERE KontoNr = '0420'")), QStringLiteral("Ger\u00c3\u00a4te|7,5"));
    // The six accounts of the fixture plus 0400 and 0420; 1200 was changed in place.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT * FROM Konten")), 8);
    // New and changed are counted before the values are checked, so the rejected 0410 is among the
    // three new rows: 0400, 0410 and 0420 new, 1200 changed, four processed. Only three of these
    // were stored, and the fourth appears as the error. The empty line is in none of the numbers.
    EXPECT_EQ(e.Text, QStringLiteral("Der Import wurde abgeschlossen. Folgende Daten wurden bearbeitet:") + CR + CR +
                          QStringLiteral("Bearbeitete Datensätze: 4") + CR + QStringLiteral("Importierte Datensätze: 3") + CR +
                          QStringLiteral("Davon neue Datensätze: 3") + CR + QStringLiteral("Davon geänderte Datensätze: 1") + CR +
                          QStringLiteral("Datums-, Betrags- oder Splitting-Fehler: 1"));
}

TEST_F(FremddatenimportTest, SeparatorsQuotesAndTheHeaderLine)
{
    // The same two cost centres in each form; without the header switch the first line is a row
    // and the fields are numbered.
    const struct {
        const char* trenner;
        bool anführung, namen;
        QByteArray datei;
        QStringList zuweisungen;
    } fälle[] = {
        {";", false, true, "Kostenstelle;Text\n100;Vertrieb\n200;Lager\n", {}},
        {"\t", false, true, "Kostenstelle\tText\n100\tVertrieb\n200\tLager\n", {}},
        {" | ", false, true, "Kostenstelle|Text\n100|Vertrieb\n200|Lager\n", {}},
        {",", true, true, "\"Kostenstelle\",\"Text\"\n\"100\",\"Vertrieb\"\n200,\"Lager\"\n", {}},
        {",", false, false, "100,Vertrieb\n200,Lager\n", {"Kostenstelle = Datenfeld 1", "Text = datenfeld 2"}},
    };
    // In the last form the source fields are called "Datenfeld 1" and "Datenfeld 2". They match no
    // target field by name, so both assignments come from the test, one of them in lower case to
    // show that case does not count here either. The quoted form mixes quoted and bare values in
    // one line.
    for (const auto& f : fälle) {
        // Without the deletion the rows of the form before would still be there, and the check for
        // "Lager" would pass even if this form had stored nothing.
        db().Execute(QStringLiteral("DELETE FROM Kostenstellen"));
        a.Optionen.Trennzeichen = QString::fromUtf8(f.trenner);
        a.Optionen.Anführungszeichen = f.anführung;
        a.Optionen.Feldnamen = f.namen;
        const Fremdimportergebnis e = Import(Fremdziel::Kostenstellen, f.datei, f.zuweisungen);
        EXPECT_EQ(e.Importiert, 2) << f.datei.constData();
        EXPECT_EQ(Text(QStringLiteral("SELECT Text FROM Kostenstellen WHERE Kostenstelle = 200")), QStringLiteral("Lager")) << f.datei.constData();
    }
}

TEST_F(FremddatenimportTest, CharacterConversionOfValuesNeverOfKeys)
{
    const struct {
        QByteArray bezeichnung;
        bool ascii, utf8;
        QString erwartet;
    } fälle[] = {
        {QByteArray("M\x81ller", 6), true, false, QStringLiteral("Müller")},
        {QByteArray("M\xc3\xbcller", 7), false, true, QStringLiteral("Müller")},
        {QByteArray("M\xfcller", 6), false, false, QStringLiteral("Müller")},
    };
    // The same name is given as code page 850, as UTF-8 and as single-byte text that needs no
    // conversion. The key's literal is written in two pieces because a hexadecimal escape takes
    // every following hex digit, and the 1 would otherwise become part of it.
    for (const auto& f : fälle) {
        // Both switches are set in every pass, since `a` still holds those of the pass before.
        a.Optionen.AsciiNachAnsi = f.ascii;
        a.Optionen.Utf8NachAnsi = f.utf8;
        // The key carries a byte that the conversions would change: it is looked up and written as read.
        const Fremdimportergebnis e = Import(Fremdziel::Konten, "KontoNr;Bezeichnung\n\x81" "1;" + f.bezeichnung + "\n");
        EXPECT_EQ(e.Importiert, 1);
        // The key is found as the character U+0081 followed by 1, which is the raw byte taken
        // over. Had code page 850 been applied to it, the account would be called "ü1" and this
        // query would give "<keine>".
        EXPECT_EQ(Text(QStringLiteral("SELECT Bezeichnung FROM Konten WHERE KontoNr = ?"), QStringLiteral("\u00811")), f.erwartet);
    }
    // The first pass adds the account and the two later ones find and change it, so three imports
    // add one row to the six. A key read differently in one pass would show up here as a further
    // account.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT * FROM Konten")), 7);
}

TEST_F(FremddatenimportTest, KeyRuleOfEachTarget)
{
    // The key assigned from a source field decides new versus changed; assigned a constant or not
    // at all, every row is new and a colliding key fails at writing.
    const struct {
        Fremdziel ziel;
        QByteArray datei;
        QStringList zusätzlich;
        long neu, geändert, importiert;
        const char* sql;
        const char* erwartet;
    } fälle[] = {
        {Fremdziel::Kostenstellen, "Kostenstelle;Text\n100;Vertrieb\n100;Verkauf\n200;Lager\n", {}, 2, 1, 3,
         "SELECT Text FROM Kostenstellen WHERE Kostenstelle = 100", "Verkauf"},
        {Fremdziel::Buchungsvorlagen, "Nr;Buchungstext\n 5 ;Miete\n5;Miete Mai\n", {}, 1, 1, 2,
         "SELECT Buchungstext FROM Buchungsvorlagen WHERE Nr = 5", "Miete Mai"},
        {Fremdziel::Buchungsvorlagen, "Text\nA\nB\n", {"Nr = \"9\"", "Buchungstext = Text"}, 2, 0, 1,
         "SELECT Buchungstext FROM Buchungsvorlagen WHERE Nr = 9", "A"},
        // An account without a number is refused by the table and counted.
        {Fremdziel::Konten, "Bezeichnung\nOhne Nummer\n", {}, 1, 0, 0, "SELECT COUNT(*) FROM Konten", "6"},
    };
    // All cases run in the same client. In the first, the second line with 100 finds the row that
    // the same import has just written: 100 and 200 are new, one is changed. " 5 " and "5" are one
    // key. With the constant 9 both rows count as new, "A" is stored and "B" collides with it. The
    // last case still finds six accounts because the earlier ones wrote to other tables.
    for (const auto& f : fälle) {
        const Fremdimportergebnis e = Import(f.ziel, f.datei, f.zusätzlich);
        EXPECT_EQ(e.Neu, f.neu) << f.sql;
        EXPECT_EQ(e.Geändert, f.geändert) << f.sql;
        EXPECT_EQ(e.Importiert, f.importiert) << f.sql;
        // A row that is counted as new or changed but could not be written has to turn up among
        // the errors. With the constant key that is 2 processed, 1 imported, 1 error.
        EXPECT_EQ(e.Fehler, e.Bearbeitet - e.Importiert) << f.sql;
        EXPECT_EQ(Text(QString::fromUtf8(f.sql)), QString::fromUtf8(f.erwartet));
    }
}

TEST_F(FremddatenimportTest, AFailedWriteCostsOnlyItsRow)
{
    // Makes the database refuse the insertion of exactly one account, so the failure comes from
    // writing and not from a check of the values. The lock lasts as long as this object.
    testutil::Schreibsperre sperre(db(), QStringLiteral("Konten"), testutil::Einfügen, QStringLiteral("NEW.KontoNr = '0410'"));
    // Were the lock not in force, all three rows would go in and the test would examine nothing.
    ASSERT_TRUE(sperre.aktiv());
    const Fremdimportergebnis e = Import(Fremdziel::Konten, "KontoNr;Bezeichnung\n0400;A\n0410;B\n0420;C\n");
    // 0420 stands behind the refused row and is still stored: the failure undoes its own row and
    // reading goes on.
    EXPECT_EQ(e.Importiert, 2);
    EXPECT_EQ(e.Fehler, 1);
    EXPECT_EQ(Text(QStringLiteral("SELECT COUNT(*) FROM Konten WHERE KontoNr IN ('0400', '0410', '0420')")), QStringLiteral("2"));
}

TEST_F(FremddatenimportTest, PersonAccountsAreRefused)
{
    const Fremdimportergebnis e = Import(Fremdziel::Personenkonten, "OPKontoNr\n10000\n", {"OPKontoNr = OPKontoNr"});
    // The target is refused as a whole, not row by row, so the import reports that it was not
    // carried out instead of counting errors.
    EXPECT_FALSE(e.Ausgeführt);
    EXPECT_TRUE(e.Text.startsWith(QStringLiteral("Personenkonten werden in dieser Ausgabe nicht geführt.")));
}

TEST_F(FremddatenimportTest, JournalNumbersChecksAndReasons)
{
    // An existing booking with the number 57 shows that numbering goes on from the highest number
    // present and does not start at one.
    testutil::ZeileEinfügen(db(), QStringLiteral("Journal"),
                            {{QStringLiteral("LfdNr"), int32_t(57)}, {QStringLiteral("Belegdatum"), Date::fromYmd(2024, 1, 2)},
                             {QStringLiteral("Brutto"), Euro(1)}});
    // Twelve marks, one for each month; the 1 in the last place locks December, which the row of
    // 19.12.2024 runs into.
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("MonatSperre2024"), QStringLiteral("0;0;0;0;0;0;0;0;0;0;0;1")));
    // The batch set here takes the place of the file's column StapelNr: the first row brings a 3
    // and is stored with 7.
    a.StapelNr = int16_t(7);
    a.Optionen.Trennzeichen = QStringLiteral(",");
    a.Optionen.Anführungszeichen = true;
    // Nine rows, three of them taken: the first, the one with -50 and the last. Four are errors: a
    // date that is none, an amount of zero, a split flag in a target without split lines, and
    // "abc" as amount. 9999 is an account that does not exist, and December is locked. A negative
    // amount is allowed, and so is 4900, whose linked account is missing.
    const Fremdimportergebnis e = Import(Fremdziel::Journal,
                                         "Belegdatum,Gegenkonto,Ausgangskonto,Brutto,StapelNr,Splittbuchung,Festschreibungsdatum\n"
                                         "15.03.2024,4210,1200,\"119,00\",3,0,01.04.2024\n"
                                         "kein Datum,4210,1200,10,0,0,\n"
                                         "16.03.2024,4210,1200,0,0,0,\n"
                                         "17.03.2024,4210,1200,5,0,1,\n"
                                         "18.03.2024,9999,1200,5,0,0,\n"
                                         "19.12.2024,4210,1200,5,0,0,\n"
                                         "20.03.2024,8400,1200,-50,-1,0,\n"
                                         "21.03.2024,8400,1200,abc,0,0,\n"
                                         "22.03.2024,4900,1200,1,0,0,\n");
    ASSERT_TRUE(e.Ausgeführt) << e.Text.toStdString();
    // Currency and currency amount are filled in although the file has neither. The locking date
    // 01.04.2024 of the file is not taken over, so the field stays empty.
    EXPECT_EQ(Text(QStringLiteral("SELECT LfdNr, StapelNr, Brutto, Währung, Währungsbetrag, Festschreibungsdatum FROM Journal WHERE LfdNr > 57 ORDER BY LfdNr")),
              QStringLiteral("58|7|119|EUR|119|-"));
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT * FROM Journal WHERE LfdNr > 57")), 3);
    // The rejected rows use up no number: the seventh row of the file follows the first directly
    // as 59, and the ninth becomes 60.
    EXPECT_EQ(Text(QStringLiteral("SELECT LfdNr, Brutto FROM Journal WHERE LfdNr = 59")), QStringLiteral("59|-50"));
    EXPECT_EQ(Text(QStringLiteral("SELECT LfdNr, Gegenkonto FROM Journal WHERE LfdNr = 60")), QStringLiteral("60|4900"));
    // Every processed row falls into exactly one group: 3 imported, 1 locked, 1 without account
    // and 4 errors make 9.
    EXPECT_EQ(e.Bearbeitet, 9);
    EXPECT_EQ(e.Importiert, 3);
    EXPECT_EQ(e.Gesperrt, 1);
    EXPECT_EQ(e.KontoFehlt, 1);
    EXPECT_EQ(e.Fehler, 4);
    EXPECT_TRUE(e.BuchungenImportiert);
    // The reasons follow the count of changed rows in a fixed order, each on a line of its own.
    // DBaseJournalWithDatesFlagsAndAmounts shows that a reason without rows has no line.
    EXPECT_TRUE(e.Text.endsWith(QStringLiteral("Davon geänderte Datensätze: 0") + CR +
                                QStringLiteral("In abgeschlossenen Monaten (nicht importiert): 1") + CR +
                                QStringLiteral("Auf nicht vorhandene Konten (nicht importiert): 1") + CR +
                                QStringLiteral("Datums-, Betrags- oder Splitting-Fehler: 4")))
        << e.Text.toStdString();
}

TEST_F(FremddatenimportTest, JournalLogicConstants)
{
    // Constants in braces do not stand for their text but switch on a calculation for the row.
    // They are recognised in any case, as the lower-case one shows. USTKonto is also a column of
    // the file and so is assigned twice; the 1200 given there must not reach the journal.
    const QStringList logik = {"Rechenart = \"{JournalLogik.EABrutto}\"", "Netto = {journallogik.bruttoustnetto}",
                               "USTKonto = \"{JournalLogik.UStAngaben}\""};
    const Fremdimportergebnis e = Import(Fremdziel::Journal,
                                         "Belegdatum;Gegenkonto;Brutto;USTProzent;USTKonto\n"
                                         "01.02.2024;4210;-119,00;19;1200\n"
                                         "02.02.2024;4210;119,00;0;1200\n"
                                         "03.02.2024;4900;107,00;7;\n"
                                         "04.02.2024;8400;100,00;19;\n",
                                         logik);
    ASSERT_EQ(e.Importiert, 4) << e.Text.toStdString();
    const QString sql = QStringLiteral("SELECT EA, Rechenart, Brutto, Netto, USTBetrag, USTKonto, USTProzent FROM Journal WHERE LfdNr = ?");
    // The minus sign moves into EA and the amount is stored as 119. At 19 percent the net amount
    // is 119 / 1.19 = 100 and the tax 19; the tax account 1576 comes from the link of account
    // 4210.
    EXPECT_EQ(Text(sql, int32_t(1)), QStringLiteral("Wahr|B|119|100|19|1576|19"));
    // A rate of zero leaves net equal to gross and the tax at 0, and no tax account is stored
    // although 4210 has a link and the file names 1200.
    EXPECT_EQ(Text(sql, int32_t(2)), QStringLiteral("Falsch|B|119|119|0|-|0"));
    // 4900 links to 1599, which does not exist, so the tax account stays empty. The amounts are
    // still split by the rate of the row: 107 / 1.07 = 100 and 7 tax.
    EXPECT_EQ(Text(sql, int32_t(3)), QStringLiteral("Falsch|B|107|100|7|-|7"));
    // The net amount is rounded to cents, 100 / 1.19 = 84.03, and the tax is 15.97, so that both
    // add up to the gross amount again.
    EXPECT_EQ(Text(sql, int32_t(4)), QStringLiteral("Falsch|B|100|84,03|15,97|1776|19"));
}

TEST_F(FremddatenimportTest, ReceiptNumbersCountUpAndReachTheCircle)
{
    // The blanks around the number are cut off before it is used. Setting it replaces the receipt
    // numbers of the file, here an "X" in each row.
    a.StartBelegNr = QStringLiteral(" A0099 ");
    const Fremdimportergebnis e = Import(Fremdziel::Journal,
                                         "Belegdatum;Gegenkonto;Brutto;Belegnummer\n"
                                         "01.02.2024;4210;1;X\n01.02.2024;4210;0;X\n01.02.2024;4210;2;X\n01.02.2024;4210;3;X\n");
    ASSERT_EQ(e.Importiert, 3);
    // The second row has the amount 0 and is rejected without using a number, so the three
    // bookings get A0099, A0100 and A0101. The digits carry over from 0099 to 0100 and keep their
    // width.
    EXPECT_EQ(Text(QStringLiteral("SELECT Belegnummer FROM Journal WHERE LfdNr = 1")), QStringLiteral("A0099"));
    EXPECT_EQ(Text(QStringLiteral("SELECT Belegnummer FROM Journal WHERE LfdNr = 3")), QStringLiteral("A0101"));
    const Mandantstatus& m = OffenerMandant();
    // Guards the index below: a list without an entry for the current circle must end the test,
    // not read past the end.
    ASSERT_GT(m.LetzteBelegnummern.size(), size_t(m.Belegkreislauf));
    // The last number given out is kept in the status of the open client, so a count that goes on
    // from there does not repeat an imported number.
    EXPECT_EQ(m.LetzteBelegnummern[size_t(m.Belegkreislauf)], QStringLiteral("A0101"));
}

TEST_F(FremddatenimportTest, SplitBookingsWholeOrNone)
{
    // A row with LfdZeile 1 opens a booking and is at the same time its first split line; the rows
    // after it leave date, account and amount empty and belong to it. The first row carries all
    // the data of a booking but the line number 2, and is therefore rejected.
    const QByteArray datei =
        "Belegdatum;Ausgangskonto;Brutto;Splittbuchung;LfdZeile;KontoNr;Soll\n"
        "05.02.2024;1200;30;1;2;4210;1\n"       // before any booking: belongs to none
        "05.02.2024;1200;30;1;1;4210;10\n"
        ";;;1;2;4900;15\n"
        ";;;1;3;8400;5\n"
        "kein Datum;1200;9;1;1;4210;9\n"        // rejected booking: its lines go with it
        ";;;1;2;4210;9\n"
        "06.02.2024;1200;8;1;1;4210;8\n"
        ";;;0;2;4210;8\n";                      // no split line
    const Fremdimportergebnis e = Import(Fremdziel::JournalMitSplitt, datei);
    ASSERT_TRUE(e.Ausgeführt) << e.Text.toStdString();
    EXPECT_EQ(Text(QStringLiteral("SELECT LfdNr, Brutto, Splittbuchung FROM Journal ORDER BY LfdNr")), QStringLiteral("1|30|Wahr"));
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT * FROM Journal")), 2);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT * FROM Splittbuchungen WHERE LfdNr = 1")), 3);
    EXPECT_EQ(Text(QStringLiteral("SELECT LfdZeile, KontoNr, Soll FROM Splittbuchungen WHERE LfdNr = 1 AND LfdZeile = 3")), QStringLiteral("3|8400|5"));
    // The booking of 06.02.2024 keeps its own line although the row after it is rejected. That row
    // is no split line and so does not belong to the booking; its failure costs the booking
    // nothing.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT * FROM Splittbuchungen WHERE LfdNr = 2")), 1);
    EXPECT_EQ(e.Bearbeitet, 8);
    // The counters count rows of the file, not bookings: rows 2, 3, 4 and 7 are stored, which
    // makes two bookings with four split lines. Rows 1, 5, 6 and 8 are the errors.
    EXPECT_EQ(e.Importiert, 4);
    EXPECT_EQ(e.Fehler, 4);

    // A split line that cannot be stored takes its whole booking with it.
    testutil::Schreibsperre sperre(db(), QStringLiteral("Splittbuchungen"), testutil::Einfügen, QStringLiteral("NEW.KontoNr = '4900'"));
    ASSERT_TRUE(sperre.aktiv());
    const Fremdimportergebnis f = Import(Fremdziel::JournalMitSplitt,
                                         "Belegdatum;Ausgangskonto;Brutto;Splittbuchung;LfdZeile;KontoNr;Soll\n"
                                         "07.02.2024;1200;30;1;1;4210;10\n"
                                         ";;;1;2;4900;20\n");
    // The first row could be written and is taken back when the second fails. Both then count as
    // errors, so the counters agree with what is really in the tables.
    EXPECT_EQ(f.Importiert, 0);
    EXPECT_EQ(f.Fehler, 2);
    // Both totals are those of the first import: two bookings and 3 + 1 split lines, nothing left
    // over from the booking that was undone.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT * FROM Journal")), 2);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT * FROM Splittbuchungen")), 4);
}

TEST_F(FremddatenimportTest, PostingOnlyAfterImportedBookings)
{
    Testskript s({7});
    // The lambda is called on the spot and hands over a copy of `a` filled for the accounts. It
    // also leaves its values in the member, so the second import below sets file, target, source
    // fields and assignments anew.
    Fremdimportergebnis e = FremddatenImportierenUndBuchen(
        [&] {
            const QString pfad = dir.file(QStringLiteral("k.csv"));
            DateiSchreiben(pfad, "KontoNr;Bezeichnung\n0500;Neu\n");
            a.Datei = pfad;
            a.Ziel = Fremdziel::Konten;
            a.Quellfelder = TextQuellfelderLesen(pfad, a.Optionen);
            a.Zuweisungen = ZuweisungenAutomatisch(FremdzielFelder(a.Ziel), a.Quellfelder);
            return a;
        }());
    EXPECT_FALSE(e.BuchungenImportiert);
    // An account without bookings leaves the February values at zero, which makes them a usable
    // sign for the posting that the next import must bring.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT * FROM Kontenwerte WHERE Monat02Soll <> 0 OR Monat02Haben <> 0")), 0);
    const QString pfad = dir.file(QStringLiteral("j.csv"));
    // Two bookings fall into February, and one lies on the last day of the year with the smallest
    // amount of one cent, so that a posting that loses the edge of the year or rounds would differ
    // below.
    DateiSchreiben(pfad, "Belegdatum;Ausgangskonto;Gegenkonto;Brutto;Rechenart\n01.02.2024;1200;4210;50;B\n"
                         "03.02.2024;1200;4210;12,34;B\n15.06.2024;1200;4210;7;B\n31.12.2024;1200;4210;0,01;B\n");
    a.Datei = pfad;
    a.Ziel = Fremdziel::Journal;
    a.Quellfelder = TextQuellfelderLesen(pfad, a.Optionen);
    a.Zuweisungen = ZuweisungenAutomatisch(FremdzielFelder(a.Ziel), a.Quellfelder);
    e = FremddatenImportierenUndBuchen(a);
    EXPECT_TRUE(e.BuchungenImportiert);
    EXPECT_GT(Anzahl(QStringLiteral("SELECT * FROM Kontenwerte WHERE Monat02Soll <> 0 OR Monat02Haben <> 0")), 0);
    // The posting after the import leaves the account values exactly as the journal posts.
    EXPECT_EQ(testutil::KontenwerteAbweichungen(2024).join(u'\n').toStdString(), "");
}

// The bookings and their posting are one transaction: when the posting fails, nothing is imported.
TEST_F(FremddatenimportTest, AFailedPostingUndoesTheImport)
{
    const QString pfad = dir.file(QStringLiteral("j.csv"));
    DateiSchreiben(pfad, "Belegdatum;Ausgangskonto;Gegenkonto;Brutto;Rechenart\n01.02.2024;1200;4210;50;B\n"
                         "03.02.2024;1200;4210;12,34;B\n");
    a.Datei = pfad;
    a.Ziel = Fremdziel::Journal;
    a.Quellfelder = TextQuellfelderLesen(pfad, a.Optionen);
    a.Zuweisungen = ZuweisungenAutomatisch(FremdzielFelder(a.Ziel), a.Quellfelder);
    a.StartBelegNr = QStringLiteral("B0001");
    // A copy, not a reference: the import works on the status of the client itself, and the state
    // before it must stay available for the comparison at the end.
    const std::vector<QString> belegnummern = OffenerMandant().LetzteBelegnummern;
    Fremdimportergebnis e;
    {
        // Refuses every change of an account value, without a condition on the row. The bookings
        // themselves can be written, so the failure comes only when they are posted. The block
        // ends the lock before the import is tried a second time.
        testutil::Schreibsperre sperre(db(), QStringLiteral("Kontenwerte"), testutil::Ändern);
        ASSERT_TRUE(sperre.aktiv());
        Testskript s({vbNo, vbOK});   // the reorganisation's question and its own message
        e = FremddatenImportierenUndBuchen(a);
        // Fatal because the next line reads the second text. Two messages mean that the
        // reorganisation did start and then reported its failure.
        ASSERT_EQ(s.texte().size(), 2);
        EXPECT_TRUE(s.texte()[1].startsWith(QStringLiteral("Die Buchungs-Reorganisation konnte nicht abgeschlossen werden!")));
    }
    // The result is that of an import that never took place, although the rows had been read and
    // written before the posting failed.
    EXPECT_FALSE(e.Ausgeführt);
    EXPECT_FALSE(e.BuchungenImportiert);
    EXPECT_EQ(e.Text, QStringLiteral("Beim Import ist ein Fehler aufgetreten; es wurde nichts importiert.") + CR + CR
                          + QStringLiteral("Die importierten Buchungen konnten nicht in die Konten verbucht werden."));
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT * FROM Journal")), 0);
    // The first receipt number B0001 was set, so a successful import would have moved the circle.
    // The undoing has to cover this list as well as the tables; otherwise the next receipt would
    // follow a number that no booking has.
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern, belegnummern);
    // Without the lock the same import goes through and is posted.
    Testskript s({vbNo});
    e = FremddatenImportierenUndBuchen(a);
    // `a` is unchanged since the failed attempt, so the success shows that the failure left
    // nothing behind that stands in the way of a repetition.
    EXPECT_TRUE(e.BuchungenImportiert);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT * FROM Journal")), 2);
    EXPECT_EQ(testutil::KontenwerteAbweichungen(2024).join(u'\n').toStdString(), "");
}

// ----- dBase III and other tables ---------------------------------------------------------------

// A dBase III file written through the library; `felder` as "NAME:Typ:Breite:Stellen" with the
// types C, N, L and D; a row's texts are written raw ("20240315" for a date, "T"/"F" for a flag).
void DBaseSchreiben(const QString& pfad, const char* codepage, const std::vector<const char*>& felder,
                    const std::vector<std::vector<QByteArray>>& zeilen, const std::vector<int>& gelöscht = {})
{
    // The text "LDID/n" sets the language driver byte in the file header, which tells a reader the
    // code page of the texts. The values are not converted here; the caller passes them in the
    // matching bytes.
    DBFHandle h = DBFCreateEx(QFile::encodeName(pfad).constData(), codepage);
    ASSERT_TRUE(h);
    for (const char* f : felder) {
        // "BETRAG:N:12:2" gives the name, the type letter, the width 12 and 2 decimals. The
        // library answers with the index of the new field or with -1, hence the check for at least
        // 0.
        const QList<QByteArray> t = QByteArray(f).split(':');
        ASSERT_GE(DBFAddNativeFieldType(h, t[0].constData(), t[1].at(0), t[2].toInt(), t[3].toInt()), 0) << f;
    }
    for (size_t r = 0; r < zeilen.size(); ++r)
        for (size_t i = 0; i < zeilen[r].size(); ++i) {
            // A null QByteArray, made by QByteArray(), is written as a missing value, while an
            // empty one is written as text. The other values go in unformatted, which is how a
            // numeric field can be made to hold "abc".
            if (zeilen[r][i].isNull())
                ASSERT_TRUE(DBFWriteNULLAttribute(h, int(r), int(i)));
            else
                ASSERT_TRUE(DBFWriteAttributeDirectly(h, int(r), int(i), const_cast<char*>(zeilen[r][i].constData())));
        }
    // Deleting only marks the record; its bytes stay in the file and a reader has to skip them.
    for (int r : gelöscht)
        ASSERT_TRUE(DBFMarkRecordDeleted(h, r, 1));
    // The library holds back the current record and the final header until closing, so the file is
    // complete only after this call.
    DBFClose(h);
}

TEST_F(FremddatenimportTest, DBaseAccountsDecodedByTheirCodePage)
{
    // A DOS file (language driver 850) and a Windows file: their texts come decoded, numbers as
    // numbers; the key decides new versus changed; a deleted record is no row.
    const struct {
        const char* codepage;
        QByteArray bezeichnung;
    } fälle[] = {{"LDID/2", QByteArray("M\x81ller \xe1")}, {"LDID/87", QByteArray("M\xfcller \xdf")}};
    // Both passes use the same client: the first adds account 0500 and the second finds and
    // changes it. ü and ß have different bytes in the two files but must come out as the same
    // text.
    for (const auto& f : fälle) {
        const QString pfad = dir.file(QStringLiteral("konten.dbf"));
        QFile::remove(pfad);
        // The last argument marks record 2, counted from zero, as deleted; that is 0510. 0520 has
        // "abc" in a numeric field.
        ASSERT_NO_FATAL_FAILURE(DBaseSchreiben(pfad, f.codepage, {"KONTONR:C:10:0", "BEZEICHNUN:C:40:0", "USTPROZENT:N:6:2"},
                                               {{"1200", "Bank neu", "  0.00"}, {"0500", f.bezeichnung, " 16.50"},
                                                {"0510", "weg", "  1.00"}, {"0520", "x", "  abc "}},
                                               {2}));
        QString fehler;
        std::shared_ptr<Fremdtabelle> t = DBaseÖffnen(pfad, &fehler);
        ASSERT_TRUE(t) << fehler.toStdString();
        EXPECT_EQ(t->Felder(), QStringList({"KONTONR", "BEZEICHNUN", "USTPROZENT"}));
        // Four records are in the file, and the deleted one is not counted.
        EXPECT_EQ(t->Zeilenzahl(), 3);
        // The table takes the place of the text file, so no file name is set in `a`. The field
        // names come from the table itself and serve the assignments as the first line of a text
        // file does.
        a.Quelle = t;
        a.Quellfelder = t->Felder();
        a.Ziel = Fremdziel::Konten;
        // dBase cuts names to ten characters, so BEZEICHNUN no longer equals its target field and
        // is assigned by hand. USTPROZENT has exactly ten and is found by itself.
        a.Zuweisungen = ZuweisungenAutomatisch(FremdzielFelder(a.Ziel), a.Quellfelder) + QStringList{"Bezeichnung = BEZEICHNUN"};
        // Values of a table are taken as read: the text switches act on text files only.
        a.Optionen.AsciiNachAnsi = true;
        const Fremdimportergebnis e = FremddatenImportieren(a);
        ASSERT_TRUE(e.Ausgeführt) << e.Text.toStdString();
        EXPECT_EQ(Text(QStringLiteral("SELECT Bezeichnung, USTProzent FROM Konten WHERE KontoNr = '0500'")), QStringLiteral("Müller ß|16,5"));
        EXPECT_EQ(Text(QStringLiteral("SELECT Bezeichnung FROM Konten WHERE KontoNr = '1200'")), QStringLiteral("Bank neu"));
        EXPECT_EQ(Text(QStringLiteral("SELECT Bezeichnung FROM Konten WHERE KontoNr = '0510'")), QStringLiteral("<keine>"));
        // A numeric field that holds no number: the row is not written.
        EXPECT_EQ(Text(QStringLiteral("SELECT Bezeichnung FROM Konten WHERE KontoNr = '0520'")), QStringLiteral("<keine>"));
        // 1200, 0500 and 0520 are processed; 0520 is the error. The deleted record is not even
        // counted as read.
        EXPECT_EQ(e.Bearbeitet, 3);
        EXPECT_EQ(e.Importiert, 2);
        EXPECT_EQ(e.Fehler, 1);
    }
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT * FROM Konten")), 7);

    QString fehler;
    const QString kaputt = dir.file(QStringLiteral("KAPUTT.DBF"));
    DateiSchreiben(kaputt, "keine dBase-Datei");
    // The text is shorter than the fixed 32 bytes at the start of a dBase header. The opening
    // answers with a null pointer and a message that begins with "Nr: ".
    EXPECT_FALSE(DBaseÖffnen(kaputt, &fehler));
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("Nr: "))) << fehler.toStdString();
    EXPECT_FALSE(DBaseÖffnen(dir.file(QStringLiteral("FEHLT.DBF")), &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("FEHLT.DBF")));
}

// A header that promises more than the file holds is refused at once with a message that says so,
// before any record is read (a reader without the check would read 2^31 records for minutes): a
// record count of 100 000 and of 0x7FFFFFFF, a file cut off inside its last record, and random
// bytes. The intact file and one with trailing bytes still open. A reader that hangs fails within
// a minute.
TEST(DBaseDatei, HeaderBeyondTheFileIsRefusedQuickly)
{
    testutil::TempDir dir;
    const QString heil = dir.file(QStringLiteral("heil.dbf"));
    ASSERT_NO_FATAL_FAILURE(DBaseSchreiben(heil, "LDID/87", {"KONTONR:C:10:0", "BETRAG:N:12:2", "EA:L:1:0", "DATUM:D:8:0"},
                                           {{"1200", "      119.00", "T", "20240315"},
                                            {"8400", "     -250.50", "F", "20240316"},
                                            {"4210", "       10.00", "F", "20240317"}}));
    const QByteArray bytes = testutil::readFile(heil);
    // Must come before the next line, which reads the bytes 8 to 11 of the header.
    ASSERT_GT(bytes.size(), 32);
    // The lengths of the header and of one record are stored with the low byte first. Without the
    // cast to uchar a byte from 80h up would count as negative and spoil the sum. A record here
    // takes 32 bytes: one for the deletion mark and 10 + 12 + 1 + 8 for the fields.
    const int kopf = uchar(bytes[8]) | uchar(bytes[9]) << 8, satz = uchar(bytes[10]) | uchar(bytes[11]) << 8;
    // The cases below cut and extend the file at places computed from these lengths, so the layout
    // is confirmed first.
    ASSERT_EQ(bytes.size(), kopf + 3 * satz + 1) << "three records and the end mark";
    // Gives a copy of the intact file in which only the record count in the bytes 4 to 7 is
    // replaced, low byte first: 100000 is 186A0h and becomes A0, 86, 01, 00. The records
    // themselves stay three.
    const auto anzahl = [&](quint32 n) {
        QByteArray b = bytes;
        for (int i = 0; i < 4; ++i)
            b[4 + i] = char((n >> (8 * i)) & 0xFF);
        return b;
    };
    // `zeilen` is the number of rows that must be readable. Besides -1 there is -2 for the random
    // files, where opening and refusing are both allowed. `meldung` is a part of the refusal's
    // text and is compared only for -1.
    struct Fall {
        const char* name;
        QByteArray inhalt;
        long zeilen;            // -1: refused
        const char* meldung;
    };
    // The file cut short keeps the header, two whole records and five bytes of the third, which is
    // why its message speaks of 3 promised and 2 held. In the case with an appendix the end mark
    // is replaced by 100 other bytes; the three records are whole and must be read.
    std::vector<Fall> fälle = {
        {"heil", bytes, 3, ""},
        {"ohne Endezeichen, mit Anhang", bytes.left(bytes.size() - 1) + QByteArray(100, 'x'), 3, ""},
        {"100 000 Sätze", anzahl(100000), -1, "Laut Dateikopf enthält sie 100000 Datensätze"},
        {"0x7FFFFFFF Sätze", anzahl(0x7FFFFFFF), -1, "Laut Dateikopf enthält sie 2147483647 Datensätze"},
        {"0xFFFFFFFF Sätze", anzahl(0xFFFFFFFF), -1, "unvollständig oder beschädigt"},
        {"im letzten Satz abgeschnitten", bytes.left(kopf + 2 * satz + 5), -1,
         "enthält sie 3 Datensätze, die Datei hält aber nur 2 vollständige Datensätze"},
    };
    // Random bytes behind a dBase III version byte, in sizes around the header.
    QRandomGenerator zufall(4711);
    for (int i = 0; i < 12; ++i) {
        // The upper bound is excluded, so the sizes run from 20 to 2999 bytes, some possibly
        // shorter than the fixed part of the header. The generator has a fixed seed, so every run
        // tests the same files and a failure can be repeated.
        QByteArray b(int(zufall.bounded(20, 3000)), Qt::Uninitialized);
        for (char& c : b)
            c = char(zufall.bounded(256));
        b[0] = '\x03';
        fälle.push_back({"Zufall", b, -2, ""});
    }
    for (size_t i = 0; i < fälle.size(); ++i) {
        const Fall& f = fälle[i];
        SCOPED_TRACE(std::string(f.name) + " " + std::to_string(i));
        const QString pfad = dir.file(QStringLiteral("F%1.DBF").arg(i));
        ASSERT_TRUE(testutil::writeFile(pfad, f.inhalt));
        // The seeds of the dBase reader's fuzz target are these files (QZ_FUZZ_KORPUS names the folder).
        if (f.zeilen != -2 && qEnvironmentVariableIsSet("QZ_FUZZ_KORPUS")) {
            ASSERT_TRUE(testutil::writeFile(qEnvironmentVariable("QZ_FUZZ_KORPUS") + QStringLiteral("/fall%1.dbf").arg(i), f.inhalt));
        }
        // The -1 in `gelesen` means that the work did not reach its end. A refusal is expected to
        // show 0, so the starting value cannot pass for a result.
        struct Ergebnis {
            bool geöffnet = false;
            long zeilen = 0;
            qint64 gelesen = -1;   // records read, the opening's included
            QString fehler;
        };
        // Shared and captured by copy, like the path, so the work below holds what it writes to by
        // itself and does not depend on variables of this loop should it outlast the time limit.
        auto e = std::make_shared<Ergebnis>();
        ASSERT_TRUE(testutil::InnerhalbVon(60000, [pfad, e] {
            // The counter runs on over all files of the process, so the count for this file is the
            // difference from its value before the opening.
            const qint64 vorher = DBaseGeleseneSätze();
            std::unique_ptr<Fremdtabelle> t = DBaseÖffnen(pfad, &e->fehler);
            e->geöffnet = bool(t);
            if (t) {
                std::vector<Variant> werte;
                QString fehler;
                // Stops at the first row that cannot be read, so `zeilen` is the number of rows
                // read without a gap from the start, not the number the header claims.
                for (long z = 0; z < t->Zeilenzahl() && t->ZeileLesen(z, werte, fehler); ++z)
                    ++e->zeilen;
            }
            e->gelesen = DBaseGeleseneSätze() - vorher;
        })) << "not answered within a minute";
        // For random bytes the outcome is open; required is an answer in time and, on refusal, a
        // message in the usual form.
        if (f.zeilen == -2) {
            EXPECT_TRUE(e->geöffnet || e->fehler.startsWith(QStringLiteral("Nr: "))) << e->fehler.toStdString();
            continue;
        }
        EXPECT_EQ(e->geöffnet, f.zeilen >= 0) << e->fehler.toStdString();
        if (f.zeilen >= 0) {
            EXPECT_EQ(e->zeilen, f.zeilen);
            // At least, not exactly, because the opening may read records as well. The check also
            // proves that the counter moves at all; without it the 0 demanded of a refused file
            // would say nothing.
            EXPECT_GE(e->gelesen, f.zeilen) << "the records read are counted";
            continue;
        }
        // Refused before the reading record by record that the check spares, not after it.
        ASSERT_EQ(e->gelesen, 0) << "records read before the refusal";
        EXPECT_TRUE(e->fehler.startsWith(QStringLiteral("Nr: 3049"))) << e->fehler.toStdString();
        EXPECT_TRUE(e->fehler.contains(QString::fromUtf8(f.meldung))) << e->fehler.toStdString();
        EXPECT_TRUE(e->fehler.contains(pfad)) << "the message names the file";
    }
}

TEST_F(FremddatenimportTest, DBaseJournalWithDatesFlagsAndAmounts)
{
    const QString pfad = dir.file(QStringLiteral("BUCHUNG.dbf"));
    // Field names of dBase are at most ten characters: "Ausgangskonto" is assigned by hand.
    ASSERT_NO_FATAL_FAILURE(DBaseSchreiben(pfad, "LDID/87",
                                           {"BELEGDATUM:D:8:0", "GEGENKONTO:C:10:0", "AUSGANGSKO:C:10:0", "BRUTTO:N:12:2",
                                            "EA:L:1:0", "BELEGNUMME:C:10:0"},
                                           {{"20240315", "4210", "1200", "      119.00", "F", "R1"},
                                            {"20240316", "8400", "1200", "     -250.50", "T", "R2"},
                                            {QByteArray(), "4210", "1200", "       10.00", "F", "R3"},
                                            {"20240317", "4210", "1200", "        0.00", "F", "R4"}}));
    // The pointer for the message may be left out when only success matters.
    std::shared_ptr<Fremdtabelle> t = DBaseÖffnen(pfad);
    ASSERT_TRUE(t);
    a.Quelle = t;
    a.Quellfelder = t->Felder();
    a.Ziel = Fremdziel::Journal;
    // Names longer than ten characters reach the file cut off, so AUSGANGSKO and BELEGNUMME find
    // no target by themselves. The booking text has no source field and is the same constant in
    // every row.
    a.Zuweisungen = ZuweisungenAutomatisch(FremdzielFelder(a.Ziel), a.Quellfelder) +
                    QStringList{"Ausgangskonto = ausgangsko", "Belegnummer = BELEGNUMME", "Buchungstext = \"aus dBase\""};
    const Fremdimportergebnis e = FremddatenImportieren(a);
    ASSERT_TRUE(e.Ausgeführt) << e.Text.toStdString();
    const QString sql = QStringLiteral("SELECT Belegdatum, Gegenkonto, Ausgangskonto, Brutto, EA, Belegnummer, Buchungstext FROM Journal WHERE LfdNr = ?");
    // The date field holds 20240315 and arrives as a real date, the flag F as false.
    EXPECT_EQ(Text(sql, int32_t(1)), QStringLiteral("15.03.2024|4210|1200|119|Falsch|R1|aus dBase"));
    // Amount and flag are stored as the file has them, -250.50 together with T. No constant for
    // the booking logic is assigned here that would move the sign into EA.
    EXPECT_EQ(Text(sql, int32_t(2)), QStringLiteral("16.03.2024|8400|1200|-250,5|Wahr|R2|aus dBase"));
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT * FROM Journal")), 2);
    // No date and no amount: two rows counted, and the summary names them.
    EXPECT_TRUE(e.Text.endsWith(QStringLiteral("Davon geänderte Datensätze: 0") + CR + QStringLiteral("Datums-, Betrags- oder Splitting-Fehler: 2")))
        << e.Text.toStdString();
    EXPECT_TRUE(e.BuchungenImportiert);
}

TEST_F(FremddatenimportTest, TableRowsToTheSplitTargetAndAFullSummary)
{
    // A table handed over in code (as an Access table arrives): its rows are distributed to the
    // bookings like the lines of a text file; every row stored gives the summary without error line.
    // A closed-batch mark and a locking date of the source are not taken over (the batch is the
    // window's, empty here).
    const QStringList felder = {"Belegdatum", "Ausgangskonto", "Brutto", "Splittbuchung", "LfdZeile", "KontoNr", "Soll", "StapelNr",
                                "Festschreibungsdatum"};
    std::vector<std::vector<Variant>> zeilen = {
        {Date::fromYmd(2024, 4, 2), QStringLiteral("1200"), 30.0, true, int32_t(1), QStringLiteral("4210"), 10.0, int32_t(-1),
         Date::fromYmd(2024, 5, 1)},
        {Variant::null(), Variant::null(), Variant::null(), true, int32_t(2), QStringLiteral("4900"), Variant(QStringLiteral("20"))},
    };
    // The second row leaves date, account and amount null and ends two values before the list of
    // fields does; it is still stored. Its Soll is the text "20", which has to be converted to an
    // amount.
    a.Quelle = std::make_shared<Fremdtabelle_Speicher>(felder, zeilen);
    a.Quellfelder = felder;
    a.Ziel = Fremdziel::JournalMitSplitt;
    a.Zuweisungen = ZuweisungenAutomatisch(FremdzielFelder(a.Ziel), a.Quellfelder);
    const Fremdimportergebnis e = FremddatenImportieren(a);
    ASSERT_EQ(e.Importiert, 2) << e.Text.toStdString();
    EXPECT_EQ(Text(QStringLiteral("SELECT LfdNr, Brutto, Splittbuchung, StapelNr, Festschreibungsdatum FROM Journal")),
              QStringLiteral("1|30|Wahr|-|-"));
    // 10 from the first row and 20 from the second. The sum shows that the text was taken as a
    // number and that both lines hang on booking 1.
    EXPECT_EQ(Text(QStringLiteral("SELECT COUNT(*), SUM(Soll) FROM Splittbuchungen WHERE LfdNr = 1")), QStringLiteral("2|30"));
    EXPECT_TRUE(e.Text.endsWith(QStringLiteral("Davon geänderte Datensätze: 0") + CR)) << e.Text.toStdString();
}

}  // namespace
