// The database layer's object model on real files: table definitions, values, Seek, navigation,
// Find, editing, transactions and relations.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>

#include <QDate>
#include <sqlite3.h>

#include "base/Uhr.h"
#include "DaoTestHilfe.h"
#include "platform/dao/Dao.h"
#include "testutil.h"

// Stays at global scope, outside the anonymous namespace below: googletest finds PrintTo by
// argument-dependent lookup, so the overload has to stand in the namespace of the type it prints.
// Without it a failed comparison of two QStrings would not appear as one readable quoted text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// The type name goes in front of the value because values of different types can have the same
// text: a 16-bit 4 and a 32-bit 4 would both print as 4, and a failure between them would show no
// difference.
static void PrintTo(const Variant& v, std::ostream* os)
{
    *os << Variant::typeName(v.type()).toStdString() << ' ' << v.toString().toStdString();
}

namespace {

using namespace dao;

using daotest::feld;
using daotest::index;

// Googletest builds a new fixture object for each test, so a test starts with its own temporary
// directory, its own workspace and an empty database, and can change the file freely. The tests
// fill it through the two helpers below and rely on the exact rows and order those produce.
class DaoTest : public ::testing::Test {
protected:
    // The file name here and the one in datei() must stay the same: tests close db and open
    // datei() again to see what really reached the file.
    void SetUp() override { db = ws.CreateDatabase(dir.file(QStringLiteral("QZBU001.MDB")), QStringLiteral(";LANGID=0x0409")); }

    // A small chart of accounts and account values, as the client database has them.
    void kontenAnlegen()
    {
        // Tests count on what this leaves behind: exactly five rows, in key order 1000, 1200,
        // 1800, 8400, A100. USTProzent is not set and so stays Null, which later tests use to tell
        // untouched rows from written ones.
        auto td = db->CreateTableDef(QStringLiteral("Konten"));
        td->AppendField(feld(QStringLiteral("KontoNr"), dbText, 10));
        td->AppendField(feld(QStringLiteral("Bezeichnung"), dbText, 40));
        td->AppendField(feld(QStringLiteral("USTProzent"), dbSingle));
        // The first flag makes the index unique, the second makes it the primary one. With a
        // unique key on KontoNr, a second 1000 ends in Fehlernummer::DoppelterSchluessel at
        // Update.
        td->AppendIndex(index(QStringLiteral("PrimaryKey"), QStringLiteral("+KontoNr"), true, true));
        db->AppendTableDef(td);
        auto rs = db->OpenRecordset(QStringLiteral("Konten"));
        // A100 is inserted before 8400, so the order of insertion differs from the order of the
        // key. A test that reads in index order would therefore notice a view that merely returns
        // rows as they were added. Erlöse brings a letter outside ASCII into comparisons and
        // lengths.
        for (const auto& [nr, name] : std::vector<std::pair<QString, QString>>{
                 {"1000", "Kasse"}, {"1200", "Bank"}, {"1800", "Privat"}, {"A100", "Sonder"}, {"8400", "Erlöse"}}) {
            rs->AddNew();
            rs->SetValue(QStringLiteral("KontoNr"), nr);
            rs->SetValue(QStringLiteral("Bezeichnung"), name);
            rs->Update();
        }
    }

    void kontenwerteAnlegen()
    {
        // Three accounts times three years give nine rows. In index order 1000 takes positions 0
        // to 2, 1200 positions 3 to 5 and 1800 positions 6 to 8; the position checks of the join
        // tests are worked out from this.
        auto td = db->CreateTableDef(QStringLiteral("Kontenwerte"));
        td->AppendField(feld(QStringLiteral("KontoNr"), dbText, 10));
        td->AppendField(feld(QStringLiteral("Buchungsjahr"), dbInteger));
        td->AppendField(feld(QStringLiteral("Monat01Soll"), dbCurrency));
        td->AppendIndex(index(QStringLiteral("Buchen"), QStringLiteral("+KontoNr;+Buchungsjahr"), true, true));
        db->AppendTableDef(td);
        auto rs = db->OpenRecordset(QStringLiteral("Kontenwerte"));
        for (const char* konto : {"1000", "1200", "1800"})
            for (int16_t jahr : {int16_t(2022), int16_t(2023), int16_t(2024)}) {
                rs->AddNew();
                rs->SetValue(QStringLiteral("KontoNr"), konto);
                rs->SetValue(QStringLiteral("Buchungsjahr"), jahr);
                // The amount is the year less 2000, that is 22, 23 and 24, so a value read later
                // tells which year's row it came from, and an account's sum is 69.
                rs->SetValue(QStringLiteral("Monat01Soll"), Currency::fromUnits(jahr - 2000));
                rs->Update();
            }
    }

    // Used for a second connection to the same file and for opening it again after Close.
    QString datei() const { return dir.file(QStringLiteral("QZBU001.MDB")); }

    // The order of these three members matters. They are destroyed in reverse, so the database
    // pointer is released first, then the workspace, and the directory goes last, when the fixture
    // no longer holds its file.
    testutil::TempDir dir;
    Workspace ws;
    DatabasePtr db;
};

// ----- table definitions ----------------------------------------------------------------------

TEST_F(DaoTest, TabellendefinitionLiestSichGenauZurueckAuchNachDemWiederoeffnen)
{
    // Builds one table with every kind of field the checks cover, then runs the same check twice:
    // on the database that created it, and on the file opened anew.
    auto td = db->CreateTableDef(QStringLiteral("Journal"));
    td->AppendField(feld(QStringLiteral("Nr"), dbLong, 0, dbAutoIncrField));
    td->AppendField(feld(QStringLiteral("EA"), dbBoolean));
    td->AppendField(feld(QStringLiteral("Stapel"), dbInteger));
    td->AppendField(feld(QStringLiteral("LfdNr"), dbLong));
    td->AppendField(feld(QStringLiteral("Brutto"), dbCurrency));
    td->AppendField(feld(QStringLiteral("Prozent"), dbSingle));
    td->AppendField(feld(QStringLiteral("Kurs"), dbDouble));
    td->AppendField(feld(QStringLiteral("Belegdatum"), dbDate));
    td->AppendField(feld(QStringLiteral("Buchungstext"), dbText, 50, dbVariableField));
    td->AppendField(feld(QStringLiteral("Bemerkung"), dbMemo));
    // Built with the constructor and not with feld(): such a field comes with AllowZeroLength
    // false, while the text and memo fields from feld() are expected below with true. The table of
    // expected values covers both.
    Field pflicht(QStringLiteral("Währung"), dbText, 5);
    pflicht.SetRequired(true);
    // A default is an expression, not a bare value, so a text carries its own quotes inside the
    // string. The quotes must come back unchanged; compare Date() and True in the tests further
    // down.
    pflicht.SetDefaultValue(QStringLiteral("\"EUR\""));
    td->AppendField(pflicht);
    td->AppendIndex(index(QStringLiteral("PrimaryKey"), QStringLiteral("+LfdNr"), true, true));
    td->AppendIndex(index(QStringLiteral("Belegdatum"), QStringLiteral("+Belegdatum;-Buchungstext;+LfdNr"), true, false));
    td->AppendIndex(index(QStringLiteral("Text"), QStringLiteral("Buchungstext"), false, false));
    db->AppendTableDef(td);
    EXPECT_TRUE(td->IsAppended());

    // One row per field, in the order of the AppendField calls above; the check compares by
    // position. groesse is the size read back, not the one given: fields without a size report
    // that of their type, such as 2 for dbInteger, 4 for dbLong and 8 for dbCurrency, and dbMemo
    // reports 0.
    struct Erwartet {
        const char* name;
        int16_t typ;
        int32_t groesse;
        int32_t attribute;
        bool leer;
        bool pflicht;
        const char* vorgabe;
    };
    const std::vector<Erwartet> erwartet = {
        {"Nr", dbLong, 4, dbAutoIncrField, false, false, ""},      {"EA", dbBoolean, 1, 0, false, false, ""},
        {"Stapel", dbInteger, 2, 0, false, false, ""},             {"LfdNr", dbLong, 4, 0, false, false, ""},
        {"Brutto", dbCurrency, 8, 0, false, false, ""},            {"Prozent", dbSingle, 4, 0, false, false, ""},
        {"Kurs", dbDouble, 8, 0, false, false, ""},                {"Belegdatum", dbDate, 8, 0, false, false, ""},
        {"Buchungstext", dbText, 50, dbVariableField, true, false, ""}, {"Bemerkung", dbMemo, 0, 0, true, false, ""},
        {"Währung", dbText, 5, 0, false, true, "\"EUR\""},
    };
    // An ASSERT inside a lambda leaves only the lambda, so a failure in the first call still lets
    // the test close and open the file and run the second. The lambda has to return void for
    // ASSERT to compile.
    auto pruefen = [&](const DatabasePtr& d) {
        auto j = d->TableDefs(QStringLiteral("JOURNAL"));  // names ignore letter case
        // Has to stop the check on a mismatch, since the loop below uses the same index for both
        // lists and would run past the end of the shorter one.
        ASSERT_EQ(j->Fields().size(), erwartet.size());
        for (size_t i = 0; i < erwartet.size(); ++i) {
            const Field& f = j->Fields()[i];
            SCOPED_TRACE(erwartet[i].name);
            EXPECT_EQ(f.Name(), QString::fromUtf8(erwartet[i].name));
            EXPECT_EQ(f.Type(), erwartet[i].typ);
            EXPECT_EQ(f.Size(), erwartet[i].groesse);
            EXPECT_EQ(f.Attributes(), erwartet[i].attribute);
            EXPECT_EQ(f.AllowZeroLength(), erwartet[i].leer);
            EXPECT_EQ(f.Required(), erwartet[i].pflicht);
            EXPECT_EQ(f.DefaultValue(), QString::fromUtf8(erwartet[i].vorgabe));
            // Positions count from 0 and follow the order in which the fields were appended.
            EXPECT_EQ(f.OrdinalPosition(), int16_t(i));
        }
        ASSERT_EQ(j->Indexes().size(), 3u);
        EXPECT_EQ(j->Indexes(QStringLiteral("primarykey")).Fields(), QStringLiteral("+LfdNr"));
        EXPECT_TRUE(j->Indexes(QStringLiteral("PrimaryKey")).Primary);
        EXPECT_TRUE(j->Indexes(QStringLiteral("PrimaryKey")).Unique);
        EXPECT_EQ(j->Indexes(QStringLiteral("Belegdatum")).Fields(), QStringLiteral("+Belegdatum;-Buchungstext;+LfdNr"));
        EXPECT_TRUE(j->Indexes(QStringLiteral("Belegdatum")).Unique);
        EXPECT_FALSE(j->Indexes(QStringLiteral("Belegdatum")).Primary);
        EXPECT_FALSE(j->Indexes(QStringLiteral("Text")).Unique);
        // Two ways to look up a name: the Find variant answers a missing one with nullptr, the
        // plain accessor in the next line throws. Code that only asks whether something exists
        // uses the first.
        EXPECT_EQ(j->FindField(QStringLiteral("Fehlt")), nullptr);
        EXPECT_DAO_FEHLER(j->Fields(QStringLiteral("Fehlt")), Fehlernummer::ElementNichtGefunden);
        // The layer's own tables are not listed.
        const auto alle = d->TableDefs();
        ASSERT_EQ(alle.size(), 1u);
        EXPECT_EQ(alle[0]->Name(), QStringLiteral("Journal"));
    };
    pruefen(db);
    // Closed first, and then read through a second workspace, so that the second pass gets its
    // answers from the file and not from objects the first database still holds.
    db->Close();
    Workspace ws2;
    pruefen(ws2.OpenDatabase(datei()));
}

// Changes a table that already has rows: a field is added, a property changed and an index
// replaced. The result is checked after opening the file again, because the held definition alone
// would not prove that the changes were stored.
TEST_F(DaoTest, FeldAnfuegenIndexNeuAnlegenUndEigenschaftenAendern)
{
    kontenAnlegen();
    auto td = db->TableDefs(QStringLiteral("Konten"));
    td->AppendField(feld(QStringLiteral("Geändert_am"), dbDate));
    // Konten had three fields at positions 0 to 2, so the new one gets 3.
    EXPECT_EQ(td->Fields().back().OrdinalPosition(), 3);
    // Differs from KontoNr in letter case alone and still counts as the same field.
    EXPECT_DAO_FEHLER(td->AppendField(feld(QStringLiteral("kontonr"), dbText, 5)), Fehlernummer::FeldMehrfachDefiniert);
    // The empty text stops being allowed on the key field.
    td->Fields(QStringLiteral("KontoNr")).SetAllowZeroLength(false);
    // The size of a field that belongs to a stored table cannot be set through the property, even
    // to a larger value. Changing it takes AlterField, which also converts the rows.
    EXPECT_DAO_FEHLER(td->Fields(QStringLiteral("KontoNr")).SetSize(20), Fehlernummer::UngueltigeOperation);

    // The name has to be free before an index with other fields can take it, so the old one is
    // deleted first. The new key covers two fields, and ContainsField below tells the two apart.
    td->DeleteIndex(QStringLiteral("PrimaryKey"));
    Index neu = index(QStringLiteral("PrimaryKey"), QStringLiteral("+KontoNr;+Bezeichnung"), true, true);
    td->AppendIndex(neu);

    db->Close();
    db = ws.OpenDatabase(datei());
    auto k = db->TableDefs(QStringLiteral("Konten"));
    EXPECT_EQ(k->Fields().size(), 4u);
    EXPECT_EQ(k->Fields()[3].Name(), QStringLiteral("Geändert_am"));
    EXPECT_EQ(k->Fields()[3].Type(), dbDate);
    EXPECT_FALSE(k->Fields(QStringLiteral("KontoNr")).AllowZeroLength());
    EXPECT_TRUE(k->Fields(QStringLiteral("Bezeichnung")).AllowZeroLength());
    EXPECT_TRUE(k->Indexes(QStringLiteral("PrimaryKey")).ContainsField(QStringLiteral("Bezeichnung")));

    auto rs = db->OpenRecordset(QStringLiteral("Konten"));
    rs->AddNew();
    rs->SetValue(QStringLiteral("KontoNr"), QStringLiteral(""));
    // SetValue has taken the empty text into the buffer without complaint; the rule is enforced at
    // Update. A text that is too long behaves differently and is already refused by SetValue.
    EXPECT_DAO_FEHLER(rs->Update(), Fehlernummer::LeereZeichenfolge);
    rs->CancelUpdate();
    // The refused row was never written: five rows from the helper, none added.
    EXPECT_EQ(rs->RecordCount(), 5);
}

// A failed AppendIndex must leave neither an index nor a trace in the definition, and the table
// must remain usable: a field is appended and a row inserted right afterwards.
TEST_F(DaoTest, EindeutigerIndexUeberDoppelteWerteBleibtAus)
{
    kontenAnlegen();
    // Gives all five rows the same Bezeichnung, so that a unique index over this field cannot be
    // built.
    db->Execute(QStringLiteral("UPDATE Konten SET Bezeichnung = 'gleich'"), dbFailOnError);
    auto td = db->TableDefs(QStringLiteral("Konten"));
    EXPECT_DAO_FEHLER(td->AppendIndex(index(QStringLiteral("Name"), QStringLiteral("+Bezeichnung"), true, false)),
                      Fehlernummer::DoppelterSchluessel);
    // Asks the definition the failed call was made on, while the next line fetches the definition
    // again. Both have to agree that there is no index.
    EXPECT_EQ(td->FindIndex(QStringLiteral("Name")), nullptr);
    EXPECT_EQ(db->TableDefs(QStringLiteral("Konten"))->FindIndex(QStringLiteral("Name")), nullptr);
    // A field appended with the default "Date()" gets it in rows added later.
    Field datum = feld(QStringLiteral("Angelegt"), dbDate);
    datum.SetDefaultValue(QStringLiteral("Date()"));
    td->AppendField(datum);
    db->Execute(QStringLiteral("INSERT INTO Konten (KontoNr) VALUES ('5000')"), dbFailOnError);
    // In key order the row 5000 stands behind 1000, 1200 and 1800, so the current record after
    // opening is an old row with Null, and FindFirst has to move on to reach the new one.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Angelegt FROM Konten ORDER BY KontoNr"));
    EXPECT_TRUE(rs->Value(0).isNull());  // rows from before keep Null
    rs->FindFirst(QStringLiteral("Angelegt Is Not Null"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Value(0), Variant(Date::fromQDate(QDate::currentDate())));
    EXPECT_TRUE(db->TableDefs(QStringLiteral("Konten"))->FindIndex(QStringLiteral("PrimaryKey")));
}

// AlterField changes type or size together with the stored values. Each refused change must leave
// both as they were, and the primary key must still be there after several changes.
TEST_F(DaoTest, FeldlaengeUndTypAendernWandeltDieZeilen)
{
    kontenAnlegen();
    auto td = db->TableDefs(QStringLiteral("Konten"));
    td->AppendField(feld(QStringLiteral("Kostenstelle"), dbDouble));
    db->Execute(QStringLiteral("UPDATE Konten SET Kostenstelle = 1 WHERE KontoNr = '1000'"), dbFailOnError);
    db->Execute(QStringLiteral("UPDATE Konten SET Kostenstelle = 2.5 WHERE KontoNr = '1200'"), dbFailOnError);
    // Shorter than the longest text: refused, nothing changes.
    db->Execute(QStringLiteral("UPDATE Konten SET KontoNr = '1234567890' WHERE KontoNr = 'A100'"), dbFailOnError);
    // The row A100 was just renamed to a key of 10 characters, so a size of 4 cannot hold it. The
    // next line fetches the size again to see that it is still 10.
    EXPECT_DAO_FEHLER(td->AlterField(QStringLiteral("KontoNr"), dbText, 4), Fehlernummer::FeldZuKlein);
    EXPECT_EQ(db->TableDefs(QStringLiteral("Konten"))->Fields(QStringLiteral("KontoNr")).Size(), 10);
    td->AlterField(QStringLiteral("KontoNr"), dbText, 15);
    EXPECT_EQ(td->Fields(QStringLiteral("KontoNr")).Size(), 15);
    // From number to text: 1 becomes "1" and 2.5 becomes "2,5" with a decimal comma. Both fit into
    // the 6 characters given here.
    td->AlterField(QStringLiteral("Kostenstelle"), dbText, 6);
    auto rs = db->OpenRecordset(QStringLiteral("Konten"));
    rs->SetIndex(QStringLiteral("PrimaryKey"));
    rs->Seek(QStringLiteral("="), {QStringLiteral("1000")});
    EXPECT_EQ(rs->Value(QStringLiteral("Kostenstelle")), Variant(QStringLiteral("1")));
    rs->Seek(QStringLiteral("="), {QStringLiteral("1200")});
    // The text the program writes for a number, which its reader of typed numbers reads back.
    EXPECT_EQ(rs->Value(QStringLiteral("Kostenstelle")), Variant(QStringLiteral("2,5")));
    rs->Edit();
    // Fifteen characters fit only because the field was widened from 10 to 15 above, so this also
    // proves that the new size is in force for writing.
    rs->SetValue(QStringLiteral("KontoNr"), QString(15, QLatin1Char('7')));
    rs->SetValue(QStringLiteral("Kostenstelle"), QStringLiteral("abc"));
    rs->Update();
    // The text abc, written just before, has no numeric value, so the whole change is refused. The
    // field is still text afterwards, which is why the next statement can compare it with 'abc'
    // and store '3'.
    EXPECT_DAO_FEHLER(td->AlterField(QStringLiteral("Kostenstelle"), dbDouble, 0), Fehlernummer::TypKonvertierung);
    db->Execute(QStringLiteral("UPDATE Konten SET Kostenstelle = '3' WHERE Kostenstelle = 'abc'"), dbFailOnError);
    td->AlterField(QStringLiteral("Kostenstelle"), dbInteger, 0);
    auto pruef = db->OpenRecordset(QStringLiteral("SELECT Sum(Kostenstelle) AS S FROM Konten"));
    // The row 1000 kept 1, and the row that held 2,5 went over abc to 3. The other rows are Null
    // and do not count, so the sum is 1 + 3 = 4.
    EXPECT_EQ(pruef->Value(0), Variant(int32_t(4)));
    EXPECT_EQ(db->TableDefs(QStringLiteral("Konten"))->Fields(QStringLiteral("Kostenstelle")).Type(), dbInteger);
    EXPECT_TRUE(db->TableDefs(QStringLiteral("Konten"))->FindIndex(QStringLiteral("PrimaryKey")));
}

// Sets the default on a field that already belongs to a stored table and then adds rows in two
// ways, by AddNew and by an INSERT that does not name the field. Both have to receive today's
// date.
TEST_F(DaoTest, VorgabeDatumGiltFuerAddNewUndFuerSql)
{
    kontenAnlegen();
    auto td = db->TableDefs(QStringLiteral("Konten"));
    td->AppendField(feld(QStringLiteral("Erfassungsdatum"), dbDate));
    td->Fields(QStringLiteral("Erfassungsdatum")).SetDefaultValue(QStringLiteral("Date()"));
    EXPECT_EQ(db->TableDefs(QStringLiteral("Konten"))->Fields(QStringLiteral("Erfassungsdatum")).DefaultValue(),
              QStringLiteral("Date()"));
    // Rows and indexes survived the change of the definition.
    auto rs = db->OpenRecordset(QStringLiteral("Konten"));
    EXPECT_EQ(rs->RecordCount(), 5);
    rs->SetIndex(QStringLiteral("PrimaryKey"));
    // Starts a row whose key already exists. The failed Update does not end the add: the buffer
    // stays open, and the key can be corrected and written with a second Update.
    rs->AddNew();
    rs->SetValue(QStringLiteral("KontoNr"), QStringLiteral("1000"));
    EXPECT_DAO_FEHLER(rs->Update(), Fehlernummer::DoppelterSchluessel);
    rs->SetValue(QStringLiteral("KontoNr"), QStringLiteral("4000"));
    const Date heute = Date::fromQDate(QDate::currentDate());
    // Read before Update: AddNew has already evaluated the default and put it into the buffer, so
    // a form can show it while the row is still being entered.
    EXPECT_EQ(rs->Value(QStringLiteral("Erfassungsdatum")), Variant(heute));
    rs->Update();
    // No recordset is involved here, so the date can only come from the default that applies to
    // the SQL statement itself.
    db->Execute(QStringLiteral("INSERT INTO Konten (KontoNr) VALUES ('4100')"), dbFailOnError);
    rs->Seek(QStringLiteral("="), {QStringLiteral("4000")});
    EXPECT_EQ(rs->Value(QStringLiteral("Erfassungsdatum")), Variant(heute));
    rs->Seek(QStringLiteral("="), {QStringLiteral("4100")});
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Value(QStringLiteral("Erfassungsdatum")), Variant(heute));
}

// The table definition has an index over a field it does not contain. Appending it must fail as a
// whole, so that no table without its index is left behind.
TEST_F(DaoTest, FehlerBeimAnlegenHinterlaesstKeineTabelle)
{
    auto td = db->CreateTableDef(QStringLiteral("Doppelt"));
    td->AppendField(feld(QStringLiteral("A"), dbLong));
    td->AppendIndex(index(QStringLiteral("X"), QStringLiteral("+Fehlt"), false, false));
    // The failure happens inside a transaction of the caller. Rollback right after it shows that
    // the caller's level is still open and that the failed append did not end it.
    ws.BeginTrans();
    EXPECT_DAO_FEHLER(db->AppendTableDef(td), Fehlernummer::ElementNichtGefunden);
    ws.Rollback();
    EXPECT_EQ(db->FindTableDef(QStringLiteral("Doppelt")), nullptr);
    EXPECT_DAO_FEHLER(db->OpenRecordset(QStringLiteral("Doppelt")), Fehlernummer::TabelleFehlt);
    kontenAnlegen();
    // Table names ignore letter case as well, so konten collides with Konten.
    auto nochmal = db->CreateTableDef(QStringLiteral("konten"));
    nochmal->AppendField(feld(QStringLiteral("A"), dbLong));
    EXPECT_DAO_FEHLER(db->AppendTableDef(nochmal), Fehlernummer::TabelleExistiert);
}

// ----- values ---------------------------------------------------------------------------------

TEST_F(DaoTest, JederTypKommtSoZurueckWieErGeschriebenWurde)
{
    // Writes one value of each type, closes the file and reads it back, so that a loss in storage
    // or in the conversion would show. A second row is left unset to see what each type holds
    // then.
    auto td = db->CreateTableDef(QStringLiteral("Werte"));
    td->AppendField(feld(QStringLiteral("B"), dbBoolean));
    td->AppendField(feld(QStringLiteral("I"), dbInteger));
    td->AppendField(feld(QStringLiteral("L"), dbLong));
    td->AppendField(feld(QStringLiteral("C"), dbCurrency));
    td->AppendField(feld(QStringLiteral("S"), dbSingle));
    td->AppendField(feld(QStringLiteral("D"), dbDouble));
    td->AppendField(feld(QStringLiteral("T"), dbDate));
    td->AppendField(feld(QStringLiteral("X"), dbText, 20));
    td->AppendField(feld(QStringLiteral("M"), dbMemo));
    db->AppendTableDef(td);
    // The values sit where a round trip tends to lose something: the lowest 16-bit integer, 0.1 +
    // 0.2, which as a double is not equal to 0.3, a leap day with a time of day, and 3000 times ß,
    // which takes two bytes each in UTF-8. The order must match the AppendField calls.
    const std::vector<Variant> werte = {Variant(true),
                                        Variant(int16_t(-32768)),
                                        Variant(int32_t(2000000000)),
                                        Variant(Currency::fromRaw(-12345678901234)),
                                        Variant(1.5f),
                                        Variant(0.1 + 0.2),
                                        Variant(Date::fromYmdHms(2024, 2, 29, 13, 45, 10)),
                                        Variant(QStringLiteral("Ärger über Öl")),
                                        Variant(QString(3000, QChar(u'ß')))};
    auto rs = db->OpenRecordset(QStringLiteral("Werte"));
    rs->AddNew();
    // Value i goes into field i, so a new field in the table needs a value at the same place in
    // the list.
    for (int i = 0; i < int(werte.size()); ++i) rs->Fields(i).SetValue(werte[size_t(i)]);
    rs->Update();
    // An AddNew followed at once by Update is allowed and writes a row.
    rs->AddNew();
    rs->Update();  // a row of Nulls
    db->Close();
    db = ws.OpenDatabase(datei());
    rs = db->OpenRecordset(QStringLiteral("Werte"));
    for (int i = 0; i < int(werte.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rs->Value(i), werte[size_t(i)]);
    }
    rs->MoveNext();
    // A Yes/No field is never Null: it holds False; every other field holds Null.
    EXPECT_EQ(rs->Value(0), Variant(false));
    for (int i = 1; i < rs->FieldCount(); ++i) EXPECT_TRUE(rs->Value(i).isNull());
    // Storage as the program's SQL expects it: Boolean -1, dates as ISO text, amounts as REAL.
    sqlite3_stmt* st = nullptr;
    // Reads with SQLite directly, past the layer, because a value written and read by the same
    // wrong conversion would look right above. The condition B <> 0 picks the first row, since the
    // unset row holds False.
    ASSERT_EQ(sqlite3_prepare_v2(db->Handle(), "SELECT B, T, typeof(C), typeof(S) FROM Werte WHERE B <> 0", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), -1);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), "2024-02-29 13:45:10");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), "real");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)), "real");
    // SQLite does not fully close a connection while one of its statements is unfinalized, so the
    // statement has to go before the fixture releases the database.
    sqlite3_finalize(st);
}

// A Yes/No field holds True or False in every row, however the row was written. Rows 1 to 4 come
// from SQL, rows 5 and 6 from a recordset, with the flags left out or given as Null.
TEST_F(DaoTest, JaNeinFelderSindNieNull)
{
    auto td = db->CreateTableDef(QStringLiteral("Flaggen"));
    td->AppendField(feld(QStringLiteral("Nr"), dbLong));
    td->AppendField(feld(QStringLiteral("A"), dbBoolean));
    // A second flag with the default True, to tell a filled-in default from a plain False. With A
    // alone, whose unset value is False, the two could not be distinguished.
    Field wahr = feld(QStringLiteral("W"), dbBoolean);
    wahr.SetDefaultValue(QStringLiteral("True"));
    td->AppendField(wahr);
    db->AppendTableDef(td);
    // Every way of writing a row without the flags, or with Null in them.
    db->Execute(QStringLiteral("INSERT INTO Flaggen (Nr) VALUES (1)"), dbFailOnError);
    db->Execute(QStringLiteral("INSERT INTO Flaggen (Nr, A, W) VALUES (2, Null, Null)"), dbFailOnError);
    db->Execute(QStringLiteral("INSERT INTO Flaggen (Nr, A) VALUES (3, Null)"));   // without dbFailOnError
    db->Execute(QStringLiteral("INSERT INTO Flaggen (Nr, A, W) VALUES (4, True, False)"), dbFailOnError);
    db->Execute(QStringLiteral("UPDATE Flaggen SET A = Null, W = Null WHERE Nr = 4"), dbFailOnError);
    auto rs = db->OpenRecordset(QStringLiteral("Flaggen"));
    // Nothing has been set yet: the buffer already shows False for A and the default True for W.
    rs->AddNew();
    EXPECT_EQ(rs->Value(QStringLiteral("A")), Variant(false));
    EXPECT_EQ(rs->Value(QStringLiteral("W")), Variant(true));
    rs->SetValue(QStringLiteral("Nr"), Variant(int32_t(5)));
    rs->Update();
    rs->AddNew();
    rs->SetValue(QStringLiteral("Nr"), Variant(int32_t(6)));
    // An explicit Null through the recordset, unlike the Null in the SQL statements above, does
    // not bring back the default; see row 6 in the expected list.
    rs->SetValue(QStringLiteral("A"), Variant::null());
    rs->SetValue(QStringLiteral("W"), Variant::null());
    rs->Update();
    rs->Close();
    struct Zeile {
        int nr;
        bool a, w;
    };
    // In rows 2, 3 and 4 a missing value or Null in SQL gives the default, so W is True. In row 6
    // Null was set through SetValue and gives False in both flags. Row 4 first held True and False
    // and was then updated to Null.
    const Zeile erwartet[] = {{1, false, true}, {2, false, true}, {3, false, true}, {4, false, true}, {5, false, true}, {6, false, false}};
    auto alle = db->OpenRecordset(QStringLiteral("SELECT Nr, A, W FROM Flaggen ORDER BY Nr"), RecordsetTyp::Snapshot);
    for (const Zeile& z : erwartet) {
        ASSERT_FALSE(alle->Eof());
        EXPECT_EQ(alle->Value(0).toLong(), z.nr);
        EXPECT_EQ(alle->Value(1), Variant(z.a)) << z.nr;
        EXPECT_EQ(alle->Value(2), Variant(z.w)) << z.nr;
        alle->MoveNext();
    }
    EXPECT_TRUE(alle->Eof());
    // Not <flag> selects every row whose flag is False.
    auto nicht = db->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Flaggen WHERE Not A"), RecordsetTyp::Snapshot);
    // In SQL, Not applied to Null is Null and would drop the row from the result. All six rows are
    // counted because A holds a real False in each.
    EXPECT_EQ(nicht->Value(0).toLong(), 6);
    sqlite3_stmt* st = nullptr;
    // Looks at the stored values without the layer, which might otherwise turn a stored Null into
    // False while reading.
    ASSERT_EQ(sqlite3_prepare_v2(db->Handle(), "SELECT count(*) FROM Flaggen WHERE A IS NULL OR W IS NULL", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 0) << "nothing stored as Null";
    sqlite3_finalize(st);
}

// The length of a text field is enforced on each way of writing, but the consequences differ:
// SetValue refuses at once, Execute with dbFailOnError fails as a whole, and Execute without it
// leaves out the rows that do not fit.
TEST_F(DaoTest, ZuLangerTextGibt3163UndAendertNichts)
{
    kontenAnlegen();
    auto rs = db->OpenRecordset(QStringLiteral("Konten"));
    rs->Edit();
    // Eleven characters for a field of ten. The edit stays open and the buffer keeps the old text,
    // so the following SetValue with exactly ten characters can go on without another Edit.
    EXPECT_DAO_FEHLER(rs->SetValue(QStringLiteral("KontoNr"), QString(11, QLatin1Char('9'))), Fehlernummer::FeldZuKlein);
    EXPECT_EQ(rs->Value(QStringLiteral("KontoNr")), Variant(QStringLiteral("1000")));
    rs->SetValue(QStringLiteral("KontoNr"), QString(10, QLatin1Char('9')));
    rs->Update();
    // The same rule holds for SQL: with dbFailOnError the statement fails, without it the row is skipped.
    EXPECT_DAO_FEHLER(db->Execute(QStringLiteral("UPDATE Konten SET Bezeichnung = ? WHERE KontoNr = '1200'"), dbFailOnError,
                                  {QString(41, QLatin1Char('x'))}),
                      Fehlernummer::FeldZuKlein);
    // Without dbFailOnError the length decides row by row: Kasse gives 5 + 35 = 40 and fits
    // exactly, Bank gives 39, while Privat, Sonder and Erlöse would reach 41 and keep their old
    // text.
    db->Execute(QStringLiteral("UPDATE Konten SET Bezeichnung = Bezeichnung & ? "), 0, {QString(35, QLatin1Char('x'))});
    EXPECT_EQ(db->RecordsAffected(), 2);  // only "Kasse" and "Bank" + 35 fit into 40
    auto pruef = db->OpenRecordset(QStringLiteral("SELECT Bezeichnung FROM Konten ORDER BY KontoNr"));
    // In key order. The row that was 1000 is now 9999999999, so the 40 of the extended Kasse
    // stands in fourth place, before A100.
    const std::vector<int> laengen = {39, 6, 6, 40, 6};  // 1200, 1800, 8400, 9999999999, A100
    for (int l : laengen) {
        EXPECT_EQ(pruef->Value(0).toString().size(), l);
        pruef->MoveNext();
    }
}

// A loop that sets fields row after row: a name is found by its characters, also when the
// caller changes them between two calls, and each row's texts come back as they were set.
TEST_F(DaoTest, NamenUndTexteZeileFuerZeile)
{
    // Guards the row-by-row write path: looking up a field by name again and again must go by the
    // characters and not by the identity of the string object, and a buffer used for one row must
    // not leak into the next.
    kontenAnlegen();
    auto rs = db->OpenRecordset(QStringLiteral("Konten"));
    // One string whose characters name one field, then the other.
    QString name = QString::fromLatin1("Bezeichnung");
    // Overwrites the characters of the same string object. Going from 11 characters to 7 and back
    // lets its memory stay where it is, so a lookup that remembered only the address would return
    // the wrong field.
    auto nenne = [&name](QLatin1String neu) {
        name.resize(neu.size());
        for (qsizetype i = 0; i < neu.size(); ++i) name[i] = QLatin1Char(neu[i]);
    };
    // Has an empty text between longer ones, where a remainder of the row before would show, and
    // letters outside ASCII, whose length in UTF-8 differs from their number of characters.
    const std::vector<std::pair<QString, QString>> zeilen = {
        {"2000", "Bank Nord"}, {"2001", "Erlöse 19 %"}, {"2002", ""}, {"2003", "Straße"}, {"2004", "Kasse"}};
    for (const auto& [nr, text] : zeilen) {
        rs->AddNew();
        nenne(QLatin1String("KontoNr"));
        rs->SetValue(name, nr);
        nenne(QLatin1String("Bezeichnung"));
        rs->SetValue(name, text);
        rs->Update();
    }
    // A text too long for its field leaves the text set before it in the buffer.
    rs->AddNew();
    rs->SetValue(QStringLiteral("KontoNr"), QStringLiteral("2005"));
    rs->SetValue(QStringLiteral("Bezeichnung"), QStringLiteral("Vorher"));
    // 41 characters for a field of 40. The add goes on, and the Update that follows stores the row
    // with Vorher.
    EXPECT_DAO_FEHLER(rs->SetValue(QStringLiteral("Bezeichnung"), QString(41, QLatin1Char('x'))), Fehlernummer::FeldZuKlein);
    rs->Update();
    // The condition also lets 8400 and A100 through, but they sort behind 2005. The loop therefore
    // meets just the five rows of the list, and the row after them is 2005.
    auto pruef = db->OpenRecordset(QStringLiteral("SELECT KontoNr, Bezeichnung FROM Konten WHERE KontoNr >= '2000' ORDER BY KontoNr"));
    for (const auto& [nr, text] : zeilen) {
        ASSERT_FALSE(pruef->Eof());
        EXPECT_EQ(pruef->Value(0).toString(), nr);
        EXPECT_EQ(pruef->Value(1).toString(), text) << nr.toStdString();
        pruef->MoveNext();
    }
    ASSERT_FALSE(pruef->Eof());
    EXPECT_EQ(pruef->Value(1).toString(), QStringLiteral("Vorher"));
}

// The uniqueness of a text key follows the same comparison as the queries: texts that differ only
// in letter case are duplicates. This includes letters such as ä, which SQLite's built-in NOCASE
// does not fold.
TEST_F(DaoTest, EindeutigerIndexIgnoriertGrossKleinschreibung)
{
    kontenAnlegen();
    auto rs = db->OpenRecordset(QStringLiteral("Konten"));
    for (const char* doppelt : {"a100", "A100"}) {
        rs->AddNew();
        rs->SetValue(QStringLiteral("KontoNr"), QString::fromUtf8(doppelt));
        EXPECT_DAO_FEHLER(rs->Update(), Fehlernummer::DoppelterSchluessel);
        // A refused Update leaves the add open, so it has to be given up before the next AddNew.
        // At the end there are five rows and ärger, six in all.
        rs->CancelUpdate();
    }
    rs->AddNew();
    rs->SetValue(QStringLiteral("KontoNr"), QStringLiteral("ärger"));
    rs->Update();
    rs->AddNew();
    rs->SetValue(QStringLiteral("KontoNr"), QStringLiteral("ÄRGER"));
    EXPECT_DAO_FEHLER(rs->Update(), Fehlernummer::DoppelterSchluessel);
    rs->CancelUpdate();
    EXPECT_EQ(rs->RecordCount(), 6);
}

// ----- Seek -----------------------------------------------------------------------------------

TEST_F(DaoTest, SeekAufTextindexFolgtDerTextordnung)
{
    kontenAnlegen();
    auto rs = db->OpenRecordset(QStringLiteral("Konten"), RecordsetTyp::Table);
    // Seek works on the current index, and opening a table view does not choose one, not even the
    // primary key. SetIndex has to come first.
    EXPECT_DAO_FEHLER(rs->Seek(QStringLiteral("="), {QStringLiteral("1000")}), Fehlernummer::KeinAktuellerIndex);
    rs->SetIndex(QStringLiteral("PrimaryKey"));
    // A Seek with one field. "=", ">=" and ">" give the first record that fits, "<=" and "<" the
    // last one.
    struct Fall {
        const char* op;
        const char* schluessel;
        const char* gefunden;  // nullptr: NoMatch
    };
    // Digits sort before letters, so "<=" with 9999999999 lands on 8400 and not on A100: this is
    // how the highest purely numeric account is found. The empty text lies before every key here,
    // so ">=" with it gives the first record. The key a100 finds A100 because letter case is
    // ignored.
    const Fall faelle[] = {
        {"<=", "9999999999", "8400"}, {"<", "1800", "1200"}, {"<=", "1800", "1800"}, {"=", "a100", "A100"},
        {">=", "1201", "1800"},       {">", "8400", "A100"}, {">", "A100", nullptr}, {"<", "1000", nullptr},
        {"=", "1001", nullptr},       {">=", "", "1000"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.op) + " " + f.schluessel);
        rs->Seek(QString::fromLatin1(f.op), {QString::fromUtf8(f.schluessel)});
        EXPECT_EQ(rs->NoMatch(), f.gefunden == nullptr);
        // After a failed Seek there is no current record, and reading a value throws. Callers have
        // to test NoMatch first. A failed Find is different: it stays on the record where it was.
        if (f.gefunden) EXPECT_EQ(rs->Value(QStringLiteral("KontoNr")), Variant(QString::fromUtf8(f.gefunden)));
        else EXPECT_DAO_FEHLER(rs->Value(0), Fehlernummer::KeinAktuellerDatensatz);
    }
    // After a Seek the recordset moves on in index order.
    rs->Seek(QStringLiteral("="), {QStringLiteral("1200")});
    // Positions count from 0 in the order of the current index, so 1200 is at 1.
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    rs->MoveNext();
    EXPECT_EQ(rs->Value(QStringLiteral("KontoNr")), Variant(QStringLiteral("1800")));
}

// Runs the five comparisons over an index of two fields, with the full key and with its first
// field alone, and then over a Null in the second field.
TEST_F(DaoTest, SeekAufZweifeldindexMitAllenVergleichen)
{
    kontenwerteAnlegen();
    auto rs = db->OpenRecordset(QStringLiteral("Kontenwerte"));
    rs->SetIndex(QStringLiteral("Buchen"));
    // A jahr of 0 stands for a key with just the account. Then all years of the account are
    // treated as equal to the key.
    struct Fall {
        const char* op;
        const char* konto;
        int jahr;  // 0: only the first field given
        const char* konto2;
        int jahr2;  // expected; konto2 nullptr = NoMatch
    };
    // With the full key, "<=" 1200/2021 finds nothing in 1200 and falls back to 1000/2024, and
    // ">=" 1200/2025 goes on to 1800/2022. With the account alone, "=" gives its first year, "<="
    // its last, and ">" 1000 skips all three years of 1000 and lands on 1200/2022.
    const Fall faelle[] = {
        {"=", "1200", 2023, "1200", 2023},  {"=", "1200", 2025, nullptr, 0},   {">=", "1200", 2025, "1800", 2022},
        {">", "1200", 2023, "1200", 2024},  {">", "1800", 2024, nullptr, 0},   {"<=", "1200", 2021, "1000", 2024},
        {"<", "1200", 2023, "1200", 2022},  {"<", "1000", 2022, nullptr, 0},   {"<=", "1800", 2030, "1800", 2024},
        {"=", "1800", 0, "1800", 2022},     {"<=", "1200", 0, "1200", 2024},   {">", "1000", 0, "1200", 2022},
        {"<", "1800", 0, "1200", 2024},     {">=", "1201", 0, "1800", 2022},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.op) + " " + f.konto + " " + std::to_string(f.jahr));
        std::vector<Variant> schluessel{QString::fromLatin1(f.konto)};
        // The number of values in the vector decides how many fields of the index are compared, so
        // the year is left out altogether and not passed as Null, which would be a value to search
        // for.
        if (f.jahr) schluessel.emplace_back(int16_t(f.jahr));
        rs->Seek(QString::fromLatin1(f.op), schluessel);
        ASSERT_EQ(rs->NoMatch(), f.konto2 == nullptr);
        if (!f.konto2) continue;
        EXPECT_EQ(rs->Value(QStringLiteral("KontoNr")), Variant(QString::fromLatin1(f.konto2)));
        EXPECT_EQ(rs->Value(QStringLiteral("Buchungsjahr")), Variant(int16_t(f.jahr2)));
    }
    // A Null key sorts first and is found with "=".
    db->Execute(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr) VALUES ('1200', NULL)"), dbFailOnError);
    rs->Seek(QStringLiteral("="), {QStringLiteral("1200"), Variant::null()});
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_TRUE(rs->Value(QStringLiteral("Buchungsjahr")).isNull());
    // The Null row lies between 1000/2024 and 1200/2022, so it is what "<" finds just below 2022.
    rs->Seek(QStringLiteral("<"), {QStringLiteral("1200"), int16_t(2022)});
    EXPECT_TRUE(rs->Value(QStringLiteral("Buchungsjahr")).isNull());
    rs->MovePrevious();
    EXPECT_EQ(rs->Value(QStringLiteral("KontoNr")), Variant(QStringLiteral("1000")));
    // The Null row has shifted what follows it: 1000 takes positions 0 to 2, 1200 with Null
    // position 3, its years 4 to 6, and 1800 starts at 7. The year 2023 of 1800 is therefore at 8.
    rs->FindFirst(QStringLiteral("Buchungsjahr = 2023 AND KontoNr = '1800'"));  // Find works on a table view too
    EXPECT_EQ(rs->AbsolutePosition(), 8);
    EXPECT_DAO_FEHLER(rs->Seek(QStringLiteral("=="), {QStringLiteral("1")}), Fehlernummer::UngueltigesArgument);
    EXPECT_DAO_FEHLER(rs->SetIndex(QStringLiteral("Fehlt")), Fehlernummer::ElementNichtGefunden);
}

// The same operators over a number key, ascending and descending. In a descending index "before"
// and "after" refer to the order of the index and not to the size of the numbers.
TEST_F(DaoTest, SeekAufZahlenindexUndAbsteigendemFeld)
{
    auto td = db->CreateTableDef(QStringLiteral("Journal"));
    td->AppendField(feld(QStringLiteral("LfdNr"), dbLong));
    td->AppendIndex(index(QStringLiteral("PrimaryKey"), QStringLiteral("+LfdNr"), true, true));
    td->AppendIndex(index(QStringLiteral("Rueck"), QStringLiteral("-LfdNr"), false, false));
    db->AppendTableDef(td);
    // Inserted out of order, so that only the index can supply the sorted sequence.
    for (int nr : {1, 41, 7, 2000000001}) db->Execute(QStringLiteral("INSERT INTO Journal (LfdNr) VALUES (?)"), dbFailOnError, {nr});
    auto rs = db->OpenRecordset(QStringLiteral("Journal"));
    rs->SetIndex(QStringLiteral("PrimaryKey"));
    // Passes over 2000000001 and finds 41, the highest number up to the limit. Compared as texts,
    // 7 would come out on top instead.
    rs->Seek(QStringLiteral("<="), {int32_t(2000000000)});
    EXPECT_EQ(rs->Value(0), Variant(int32_t(41)));
    // From here the order is 2000000001, 41, 7, 1. SetIndex is followed by a move, so the test
    // does not depend on which record is current after the change of index.
    rs->SetIndex(QStringLiteral("Rueck"));
    rs->MoveFirst();
    EXPECT_EQ(rs->Value(0), Variant(int32_t(2000000001)));
    rs->Seek(QStringLiteral(">"), {int32_t(41)});  // after 41 in descending order
    EXPECT_EQ(rs->Value(0), Variant(int32_t(7)));
    rs->Seek(QStringLiteral("<="), {int32_t(40)});  // last at or before 40 in that order
    EXPECT_EQ(rs->Value(0), Variant(int32_t(41)));
}

// ----- navigation, bookmarks, Find ------------------------------------------------------------

TEST_F(DaoTest, NavigationZaehlerPositionUndTextmarken)
{
    // Begins with an empty result, where Bof and Eof hold together, the position is -1 and each
    // move or read throws. The caller has to check Eof before the first read.
    kontenAnlegen();
    auto leer = db->OpenRecordset(QStringLiteral("SELECT * FROM Konten WHERE KontoNr = 'nix'"));
    EXPECT_TRUE(leer->Bof());
    EXPECT_TRUE(leer->Eof());
    EXPECT_EQ(leer->RecordCount(), 0);
    EXPECT_EQ(leer->AbsolutePosition(), -1);
    EXPECT_DAO_FEHLER(leer->MoveNext(), Fehlernummer::KeinAktuellerDatensatz);
    EXPECT_DAO_FEHLER(leer->Value(0), Fehlernummer::KeinAktuellerDatensatz);

    // The descending order gives A100, 8400, 1800, 1200, 1000 at positions 0 to 4, and the steps
    // below are counted on it.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT KontoNr, Bezeichnung FROM Konten ORDER BY KontoNr DESC"));
    // The count is complete right after opening; no MoveLast is needed beforehand.
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_FALSE(rs->Bof());
    EXPECT_EQ(rs->Value(QStringLiteral("KontoNr")), Variant(QStringLiteral("A100")));
    rs->MoveLast();
    EXPECT_EQ(rs->AbsolutePosition(), 4);
    // One step beyond the last record is allowed and sets Eof. The next step throws, and
    // MovePrevious from Eof returns to the last record.
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    EXPECT_DAO_FEHLER(rs->MoveNext(), Fehlernummer::KeinAktuellerDatensatz);
    rs->MovePrevious();
    EXPECT_EQ(rs->Value(0), Variant(QStringLiteral("1000")));
    rs->MoveFirst();
    rs->Move(3);
    EXPECT_EQ(rs->Value(0), Variant(QStringLiteral("1200")));
    // From position 3, ten steps back lead past the first record. That ends at Bof without an
    // error, in contrast to a further MoveNext at Eof.
    rs->Move(-10);
    EXPECT_TRUE(rs->Bof());
    rs->SetAbsolutePosition(2);
    // Taken at position 2, on 1800. The original then moves away, and a clone uses the bookmark,
    // which shows that bookmarks are valid across a recordset and its clones.
    const QByteArray marke = rs->Bookmark();
    EXPECT_EQ(rs->Value(0), Variant(QStringLiteral("1800")));
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_TRUE(rs->Bof());
    auto klon = rs->Clone();
    klon->SetBookmark(marke);
    EXPECT_EQ(klon->Value(QStringLiteral("Bezeichnung")), Variant(QStringLiteral("Privat")));
    EXPECT_EQ(klon->AbsolutePosition(), 2);
    EXPECT_TRUE(rs->Bof());  // the clone moves on its own
    EXPECT_DAO_FEHLER(klon->SetBookmark(QByteArray("kaputt")), Fehlernummer::KeineGueltigeTextmarke);
    EXPECT_DAO_FEHLER(rs->Fields(QStringLiteral("Fehlt")), Fehlernummer::ElementNichtGefunden);
    EXPECT_DAO_FEHLER(rs->Fields(7), Fehlernummer::ElementNichtGefunden);
    // GetRows gives [field][row] from the current record on.
    rs->MoveFirst();
    // Reads three rows of two columns and moves past them: the current record goes from position 0
    // to 3, so a second call would continue there.
    const auto zeilen = rs->GetRows(3);
    ASSERT_EQ(zeilen.size(), 2u);
    ASSERT_EQ(zeilen[0].size(), 3u);
    EXPECT_EQ(zeilen[0][2], Variant(QStringLiteral("1800")));
    EXPECT_EQ(rs->AbsolutePosition(), 3);
}

// The four Find methods on one ordered result, in a dynaset and in a snapshot, since both have to
// behave the same way. Afterwards the same on a join.
TEST_F(DaoTest, FindFirstNextLastPrevious)
{
    kontenAnlegen();
    for (auto art : {RecordsetTyp::Dynaset, RecordsetTyp::Snapshot}) {
        SCOPED_TRACE(int(art));
        // The first column has the alias Nr. The criteria below name the alias, so they are
        // evaluated against the columns of the recordset and not against the fields of the table.
        auto rs = db->OpenRecordset(QStringLiteral("SELECT KontoNr AS Nr, Bezeichnung FROM Konten ORDER BY KontoNr"), art);
        rs->FindFirst(QStringLiteral("Nr LIKE '1*'"));
        ASSERT_FALSE(rs->NoMatch());
        EXPECT_EQ(rs->Value(0), Variant(QStringLiteral("1000")));
        rs->FindNext(QStringLiteral("Nr LIKE '1*'"));
        EXPECT_EQ(rs->Value(0), Variant(QStringLiteral("1200")));
        rs->FindLast(QStringLiteral("Nr LIKE '1*'"));
        EXPECT_EQ(rs->Value(0), Variant(QStringLiteral("1800")));
        // Starts at 1800 and searches backwards, so it meets 1200 before 1000.
        rs->FindPrevious(QStringLiteral("Nr < '1800'"));
        EXPECT_EQ(rs->Value(0), Variant(QStringLiteral("1200")));
        rs->FindNext(QStringLiteral("Bezeichnung = 'erlöse'"));
        EXPECT_EQ(rs->Value(0), Variant(QStringLiteral("8400")));
        // Searches forward only: 1000 does lie in the result, but behind the current record.
        // NoMatch is set and the record stays 8400.
        rs->FindNext(QStringLiteral("Nr = '1000'"));
        EXPECT_TRUE(rs->NoMatch());
        EXPECT_EQ(rs->Value(0), Variant(QStringLiteral("8400")));  // unmoved
    }
    // A join is read at once; Find works on its rows too, an empty text stays a text.
    kontenwerteAnlegen();
    db->Execute(QStringLiteral("UPDATE Konten SET Bezeichnung = '' WHERE KontoNr = '1800'"), dbFailOnError);
    auto j = db->OpenRecordset(QStringLiteral(
        "SELECT Konten.*, Kontenwerte.* FROM Konten INNER JOIN Kontenwerte ON Konten.KontoNr = Kontenwerte.KontoNr "
        "ORDER BY Kontenwerte.KontoNr, Buchungsjahr"));
    // Only the three accounts with account values take part, three rows each; 8400 and A100 drop
    // out of an inner join.
    EXPECT_EQ(j->RecordCount(), 9);
    EXPECT_FALSE(j->Updatable());
    // Ordered by account and year, 1000 takes positions 0 to 2 and 1200 positions 3 to 5, so the
    // year 2024 of Bank is at 5. The first row of 1800 follows at 6.
    j->FindFirst(QStringLiteral("Buchungsjahr = 2024 AND Bezeichnung = 'Bank'"));
    ASSERT_FALSE(j->NoMatch());
    EXPECT_EQ(j->AbsolutePosition(), 5);
    EXPECT_EQ(j->Value(QStringLiteral("Monat01Soll")), Variant(Currency::fromUnits(24)));
    // The row of 1800 was given an empty text above. An empty text and Null are different values:
    // the criterion finds the first, and isNull must be false for it.
    j->FindFirst(QStringLiteral("Bezeichnung = ''"));
    ASSERT_FALSE(j->NoMatch());
    EXPECT_EQ(j->AbsolutePosition(), 6);
    EXPECT_EQ(j->Value(QStringLiteral("Bezeichnung")), Variant(QString()));
    EXPECT_FALSE(j->Value(QStringLiteral("Bezeichnung")).isNull());
}

// Columns of a result keep their origin: type, size, table and field name are those of the source,
// even where the values come from a join. Computed columns have no origin, and their type follows
// from the expression.
TEST_F(DaoTest, SpaltenEinerVerknuepfungTragenTabelleUndFeld)
{
    kontenAnlegen();
    kontenwerteAnlegen();
    // The left join keeps 8400 and A100 without account values, with Null in the columns of
    // Kontenwerte. A100 comes last in the order and is used for this at the end.
    auto j = db->OpenRecordset(QStringLiteral(
        "SELECT Konten.*, Kontenwerte.*, Monat01Soll * 2 AS Doppelt FROM Konten LEFT JOIN Kontenwerte "
        "ON Konten.KontoNr = Kontenwerte.KontoNr ORDER BY Konten.KontoNr, Buchungsjahr"));
    // Both tables have a KontoNr, so the bare name is not accepted; it has to be given as
    // table.field. Names that occur once, such as Monat01Soll, work without the table.
    EXPECT_DAO_FEHLER(j->Fields(QStringLiteral("KontoNr")), Fehlernummer::ElementNichtGefunden);
    Field& k = j->Fields(QStringLiteral("Kontenwerte.KontoNr"));
    EXPECT_EQ(k.SourceTable(), QStringLiteral("Kontenwerte"));
    EXPECT_EQ(k.SourceField(), QStringLiteral("KontoNr"));
    EXPECT_EQ(k.Type(), dbText);
    EXPECT_EQ(k.Size(), 10);
    EXPECT_EQ(j->Fields(QStringLiteral("Konten.KontoNr")).Value(), Variant(QStringLiteral("1000")));
    EXPECT_EQ(j->Fields(QStringLiteral("Monat01Soll")).Type(), dbCurrency);
    EXPECT_EQ(j->Fields(QStringLiteral("USTProzent")).Type(), dbSingle);
    EXPECT_EQ(j->Fields(QStringLiteral("Doppelt")).SourceTable(), QString());
    // Doubling an amount gives a dbDouble: the type dbCurrency survives sums, differences and
    // selection by IIF, but not a multiplication.
    EXPECT_EQ(j->Fields(QStringLiteral("Doppelt")).Type(), dbDouble);
    EXPECT_EQ(j->Value(QStringLiteral("Buchungsjahr")), Variant(int16_t(2022)));
    // Sums and differences of amounts are amounts; counts and products are not.
    auto s = db->OpenRecordset(QStringLiteral(
        "SELECT KontoNr, Sum(Monat01Soll) AS S, Count(*) AS N, Max(Monat01Soll) - Min(Monat01Soll) AS Spanne, "
        "Sum(Buchungsjahr) AS J, Sum(Monat01Soll * 2) AS D, "
        "Sum(IIF(Buchungsjahr > 2022, IIF(Buchungsjahr > 2023, Monat01Soll, 0), Monat01Soll)) AS W, "
        "Max(IIF(Monat01Soll > 0, KontoNr, '')) AS K "
        "FROM Kontenwerte GROUP BY KontoNr ORDER BY KontoNr"));
    EXPECT_EQ(s->Fields(QStringLiteral("S")).Type(), dbCurrency);
    // An amount picked by nested conditions is an amount, whatever value its first row has.
    EXPECT_EQ(s->Fields(QStringLiteral("W")).Type(), dbCurrency);
    EXPECT_EQ(s->Value(QStringLiteral("W")), Variant(Currency::fromUnits(46)));  // 22 + 0 + 24
    // An amount in a condition makes no amount of the value it picks.
    EXPECT_NE(s->Fields(QStringLiteral("K")).Type(), dbCurrency);
    EXPECT_EQ(s->Value(QStringLiteral("K")), Variant(QStringLiteral("1000")));
    EXPECT_EQ(s->Value(QStringLiteral("S")), Variant(Currency::fromUnits(69)));  // 22 + 23 + 24
    EXPECT_EQ(s->Value(QStringLiteral("Spanne")), Variant(Currency::fromUnits(2)));
    // The three years of one account.
    EXPECT_EQ(s->Value(QStringLiteral("N")), Variant(int32_t(3)));
    // The years as numbers: 2022 + 2023 + 2024 = 6069. A sum over a 16-bit field is returned as a
    // 32-bit integer.
    EXPECT_EQ(s->Value(QStringLiteral("J")), Variant(int32_t(6069)));
    EXPECT_EQ(s->Fields(QStringLiteral("D")).Type(), dbDouble);
    j->MoveLast();  // A100 has no account values
    EXPECT_TRUE(j->Value(QStringLiteral("Kontenwerte.KontoNr")).isNull());
    EXPECT_DAO_FEHLER(j->Edit(), Fehlernummer::NurLesen);
}

// ----- editing --------------------------------------------------------------------------------

TEST_F(DaoTest, BearbeitenHinzufuegenAbbrechenLoeschen)
{
    // Follows a dynaset through the whole cycle of Edit, AddNew, Delete and their cancellation,
    // and then looks at the same table through a table view, whose rules for new rows differ.
    kontenAnlegen();
    // As text, 8400 is greater than 8, so the result has the three rows 1000, 1200 and 1800.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Konten WHERE KontoNr < '8' ORDER BY KontoNr"));
    EXPECT_EQ(rs->EditMode(), dbEditNone);
    // Writing needs an open Edit or AddNew. Update, SetValue and CancelUpdate without one give the
    // same error.
    EXPECT_DAO_FEHLER(rs->Update(), Fehlernummer::UpdateOhneEdit);
    EXPECT_DAO_FEHLER(rs->SetValue(QStringLiteral("Bezeichnung"), QStringLiteral("x")), Fehlernummer::UpdateOhneEdit);
    EXPECT_DAO_FEHLER(rs->CancelUpdate(), Fehlernummer::UpdateOhneEdit);

    rs->MoveNext();  // 1200
    rs->Edit();
    EXPECT_EQ(rs->EditMode(), dbEditInProgress);
    rs->SetValue(QStringLiteral("Bezeichnung"), QStringLiteral("Sparkasse"));
    // While an edit is open, Value reads from its buffer. CancelUpdate throws the buffer away, and
    // the stored Bank shows again.
    EXPECT_EQ(rs->Value(QStringLiteral("Bezeichnung")), Variant(QStringLiteral("Sparkasse")));
    rs->CancelUpdate();
    EXPECT_EQ(rs->Value(QStringLiteral("Bezeichnung")), Variant(QStringLiteral("Bank")));
    rs->Edit();
    rs->SetValue(QStringLiteral("Bezeichnung"), QStringLiteral("Sparkasse"));
    rs->Update();
    EXPECT_EQ(rs->Value(QStringLiteral("Bezeichnung")), Variant(QStringLiteral("Sparkasse")));
    // Points to the row just edited and is kept for later: it still has to be valid after another
    // row has been added.
    const QByteArray geaendert = rs->LastModified();

    rs->AddNew();
    EXPECT_EQ(rs->EditMode(), dbEditAdd);
    rs->SetValue(QStringLiteral("KontoNr"), QStringLiteral("0500"));
    rs->SetValue(QStringLiteral("USTProzent"), 19.0);
    rs->Update();
    // The current record is the one before AddNew; the new row comes last in a dynaset.
    EXPECT_EQ(rs->Value(QStringLiteral("KontoNr")), Variant(QStringLiteral("1200")));
    // The key 0500 would sort first, but the dynaset does not sort again: the new row is appended
    // behind the other three, at position 3.
    EXPECT_EQ(rs->RecordCount(), 4);
    rs->SetBookmark(rs->LastModified());
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    EXPECT_EQ(rs->Value(QStringLiteral("USTProzent")).toDouble(), 19.0);

    rs->SetBookmark(geaendert);
    rs->Delete();
    // Delete does not move on. The deleted row stays the current one and cannot be read, and
    // MoveNext goes from it to the row that followed. A delete loop therefore needs its MoveNext.
    EXPECT_DAO_FEHLER(rs->Value(0), Fehlernummer::DatensatzGeloescht);
    rs->MoveNext();
    EXPECT_EQ(rs->Value(QStringLiteral("KontoNr")), Variant(QStringLiteral("1800")));
    EXPECT_EQ(rs->RecordCount(), 3);
    // The table had five rows; one was added and one deleted.
    EXPECT_EQ(db->TableDefs(QStringLiteral("Konten"))->RecordCount(), 5);

    // A table view sees its table's rows in index order, the new ones included.
    auto tab = db->OpenRecordset(QStringLiteral("Konten"));
    tab->SetIndex(QStringLiteral("PrimaryKey"));
    tab->MoveFirst();
    EXPECT_EQ(tab->Value(0), Variant(QStringLiteral("0500")));
    // The table view was opened before this INSERT and is not refreshed by hand. The next
    // MoveFirst already starts at the new row.
    db->Execute(QStringLiteral("INSERT INTO Konten (KontoNr) VALUES ('0100')"), dbFailOnError);
    tab->MoveFirst();
    EXPECT_EQ(tab->Value(0), Variant(QStringLiteral("0100")));
    EXPECT_EQ(tab->RecordCount(), 6);
    // A key changed in the view keeps the record current at its new place.
    tab->Edit();
    // Turns the first key into the last. If the view kept the old position, MoveNext would lead to
    // the next row; from the new place it leads to Eof.
    tab->SetValue(QStringLiteral("KontoNr"), QStringLiteral("Z900"));
    tab->Update();
    tab->MoveNext();
    EXPECT_TRUE(tab->Eof());
}

// The number of a counter field is already known after AddNew, so related rows can be prepared
// with it before the row is stored.
TEST_F(DaoTest, ZaehlerfeldNummeriertNeueZeilen)
{
    auto td = db->CreateTableDef(QStringLiteral("Kategorien"));
    td->AppendField(feld(QStringLiteral("LfdNr"), dbLong, 0, dbAutoIncrField));
    td->AppendField(feld(QStringLiteral("Name"), dbText, 20));
    db->AppendTableDef(td);
    auto rs = db->OpenRecordset(QStringLiteral("Kategorien"));
    for (int i = 1; i <= 3; ++i) {
        rs->AddNew();
        EXPECT_EQ(rs->Value(QStringLiteral("LfdNr")), Variant(int32_t(i)));
        rs->SetValue(QStringLiteral("Name"), QStringLiteral("K%1").arg(i));
        rs->Update();
        rs->SetBookmark(rs->LastModified());
        // The number shown in the buffer is the one that was stored, not merely a forecast.
        EXPECT_EQ(rs->Value(QStringLiteral("LfdNr")), Variant(int32_t(i)));
    }
    rs->Edit();
    // The program cannot write a counter field; the attempt fails at SetValue.
    EXPECT_DAO_FEHLER(rs->SetValue(QStringLiteral("LfdNr"), 7), Fehlernummer::FeldNichtAktualisierbar);
}

// Update compares the stored row with what this recordset had read and refuses to write over a
// change made by someone else in between. The caller has to read again and repeat the edit.
TEST_F(DaoTest, AenderungDurchAnderenWirdNichtUeberschrieben)
{
    kontenAnlegen();
    // A workspace of its own gives the second database a separate connection to the same file,
    // which stands for another user of the program.
    Workspace anderer;
    auto db2 = anderer.OpenDatabase(datei());
    auto rs = db->OpenRecordset(QStringLiteral("Konten"));
    rs->SetIndex(QStringLiteral("PrimaryKey"));
    rs->Seek(QStringLiteral("="), {QStringLiteral("1200")});
    EXPECT_EQ(rs->Value(QStringLiteral("Bezeichnung")), Variant(QStringLiteral("Bank")));
    // Changes nothing but the letter case. Text comparisons ignore this elsewhere, but here it has
    // to count as a change, or the other user's spelling would be lost.
    db2->Execute(QStringLiteral("UPDATE Konten SET Bezeichnung = 'BANK' WHERE KontoNr = '1200'"), dbFailOnError);
    rs->Edit();
    rs->SetValue(QStringLiteral("Bezeichnung"), QStringLiteral("Bank eG"));
    EXPECT_DAO_FEHLER(rs->Update(), Fehlernummer::GeaendertVonAnderem);
    auto pruef = db->OpenRecordset(QStringLiteral("SELECT Bezeichnung FROM Konten WHERE KontoNr = '1200'"));
    EXPECT_EQ(pruef->Value(0), Variant(QStringLiteral("BANK")));
    // Read again, the change goes through.
    rs->Seek(QStringLiteral("="), {QStringLiteral("1200")});
    rs->Edit();
    rs->SetValue(QStringLiteral("Bezeichnung"), QStringLiteral("Bank eG"));
    rs->Update();
    // The recordset was opened before the second edit, so its query is run again before its value
    // is compared.
    pruef->Requery();
    EXPECT_EQ(pruef->Value(0), Variant(QStringLiteral("Bank eG")));
    // The table view counts and shows rows the other one added.
    EXPECT_EQ(rs->RecordCount(), 5);
    db2->Execute(QStringLiteral("INSERT INTO Konten (KontoNr) VALUES ('0001')"), dbFailOnError);
    EXPECT_EQ(rs->RecordCount(), 6);
    rs->MoveFirst();
    EXPECT_EQ(rs->Value(QStringLiteral("KontoNr")), Variant(QStringLiteral("0001")));
    // A row deleted by the other one.
    rs->Seek(QStringLiteral("="), {QStringLiteral("1800")});
    db2->Execute(QStringLiteral("DELETE FROM Konten WHERE KontoNr = '1800'"), dbFailOnError);
    rs->Edit();
    rs->SetValue(QStringLiteral("Bezeichnung"), QStringLiteral("weg"));
    // A row that no longer exists has its own error number, different from that of a changed row,
    // because reading it again would not help.
    EXPECT_DAO_FEHLER(rs->Update(), Fehlernummer::DatensatzGeloescht);
}

// A table view sees what this program's own statements wrote into its current row: the next
// Edit/Update starts from that state, while another connection's change still refuses the update.
TEST_F(DaoTest, TabellensichtSiehtEigeneAenderungDerAktuellenZeile)
{
    // The comparison at Update is meant for changes by others. The four cases change the current
    // row through the program's own connection in different ways, and after each one the view has
    // to show the new value and accept an edit.
    kontenAnlegen();
    auto rs = db->OpenRecordset(QStringLiteral("Konten"));
    rs->SetIndex(QStringLiteral("PrimaryKey"));
    struct Fall {
        const char* name;
        std::function<void()> eigeneAenderung;
        const char* erwartet;  // Bezeichnung the view shows afterwards
    };
    // Opened once before the cases run. By the time its case comes up the row has been changed
    // several times, which is why that case begins with Requery.
    auto dynaset = db->OpenRecordset(QStringLiteral("SELECT * FROM Konten WHERE KontoNr = '1200'"));
    // The functions hold references to the local objects and run later, in this order, in the loop
    // below; the objects have to outlive the list.
    const std::vector<Fall> faelle = {
        {"SQL-Anweisung",
         [&] { db->Execute(QStringLiteral("UPDATE Konten SET Bezeichnung = 'Bank SQL' WHERE KontoNr = '1200'"), dbFailOnError); },
         "Bank SQL"},
        {"vorbereitete Anweisung",
         [&] {
             db->CreateQueryDef(QStringLiteral("UPDATE Konten SET Bezeichnung = ? WHERE KontoNr = ?"))
                 ->Execute({QStringLiteral("Bank vorbereitet"), QStringLiteral("1200")});
         },
         "Bank vorbereitet"},
        {"anderes Recordset",
         [&] {
             dynaset->Requery();
             dynaset->Edit();
             dynaset->SetValue(QStringLiteral("Bezeichnung"), QStringLiteral("Bank Dynaset"));
             dynaset->Update();
         },
         "Bank Dynaset"},
        {"in einer Transaktion",
         [&] {
             ws.BeginTrans();
             db->Execute(QStringLiteral("UPDATE Konten SET Bezeichnung = 'Bank Transaktion' WHERE KontoNr = '1200'"), dbFailOnError);
             ws.CommitTrans();
         },
         "Bank Transaktion"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        rs->Seek(QStringLiteral("="), {QStringLiteral("1200")});
        ASSERT_FALSE(rs->NoMatch());
        // Reading the field first matters: it puts the old value into the view, so that the next
        // check fails if the view keeps showing what it had read before the change.
        const QString vorher = rs->Value(QStringLiteral("Bezeichnung")).toString();
        f.eigeneAenderung();
        EXPECT_EQ(rs->Value(QStringLiteral("Bezeichnung")), Variant(QString::fromUtf8(f.erwartet)));
        rs->Edit();
        rs->SetValue(QStringLiteral("USTProzent"), 7);
        // Built from the text before the change, so the ending grows by one " eG" with each case:
        // after four cases the row holds Bank with four endings, 16 characters, well within the 40
        // of the field.
        rs->SetValue(QStringLiteral("Bezeichnung"), vorher + QStringLiteral(" eG"));
        rs->Update();
        auto pruef = db->OpenRecordset(QStringLiteral("SELECT Bezeichnung FROM Konten WHERE KontoNr = '1200'"));
        EXPECT_EQ(pruef->Value(0), Variant(vorher + QStringLiteral(" eG")));
    }

    // Our own change, then another connection's change of the same row: refused, theirs is kept.
    Workspace anderer;
    auto db2 = anderer.OpenDatabase(datei());
    rs->Seek(QStringLiteral("="), {QStringLiteral("1200")});
    EXPECT_TRUE(rs->Value(QStringLiteral("Bezeichnung")).toString().endsWith(QStringLiteral(" eG")));
    // A change of our own, which the view takes over as its new starting point. The change through
    // db2 after it is not ours and is not taken over, so Update still detects it.
    db->Execute(QStringLiteral("UPDATE Konten SET USTProzent = 19 WHERE KontoNr = '1200'"), dbFailOnError);
    EXPECT_EQ(rs->Value(QStringLiteral("USTProzent")).toDouble(), 19.0);
    db2->Execute(QStringLiteral("UPDATE Konten SET Bezeichnung = 'BANK' WHERE KontoNr = '1200'"), dbFailOnError);
    rs->Edit();
    rs->SetValue(QStringLiteral("Bezeichnung"), QStringLiteral("meine Bank"));
    EXPECT_DAO_FEHLER(rs->Update(), Fehlernummer::GeaendertVonAnderem);
    auto pruef = db->OpenRecordset(QStringLiteral("SELECT Bezeichnung, USTProzent FROM Konten WHERE KontoNr = '1200'"));
    EXPECT_EQ(pruef->Value(0), Variant(QStringLiteral("BANK")));
}

// Update checks what the caller read and what it changes: another process's change of a field the
// caller neither read nor wrote is kept and does not refuse the update; a change of a field it read
// does.
TEST_F(DaoTest, UpdatePrueftGeleseneUndGeaenderteFelder)
{
    // The check at Update works field by field. The first half changes a field this recordset
    // never touched, the second half one it has read.
    kontenAnlegen();
    Workspace anderer;
    auto db2 = anderer.OpenDatabase(datei());
    auto rs = db->OpenRecordset(QStringLiteral("Konten"));
    rs->SetIndex(QStringLiteral("PrimaryKey"));

    rs->Seek(QStringLiteral("="), {QStringLiteral("1000")});
    // Between Seek and Update no value is read, so only the written field Bezeichnung is subject
    // to the check.
    rs->Edit();
    db2->Execute(QStringLiteral("UPDATE Konten SET USTProzent = 16 WHERE KontoNr = '1000'"), dbFailOnError);
    rs->SetValue(QStringLiteral("Bezeichnung"), QStringLiteral("Kasse 2"));
    rs->Update();
    auto pruef = db->OpenRecordset(QStringLiteral("SELECT Bezeichnung, USTProzent FROM Konten WHERE KontoNr = '1000'"));
    EXPECT_EQ(pruef->Value(0), Variant(QStringLiteral("Kasse 2")));
    // The other connection's 16 is still there: Update wrote the changed field alone and did not
    // put back the whole row it had loaded.
    EXPECT_EQ(pruef->Value(1).toDouble(), 16.0);

    // Read first, then changed by the other: refused even though another field is written.
    rs->Seek(QStringLiteral("="), {QStringLiteral("1800")});
    // Reading is what makes the difference here. The value is Null, and a Null that later becomes
    // 7 is a change like any other.
    EXPECT_EQ(rs->Value(QStringLiteral("USTProzent")), Variant::null());
    db2->Execute(QStringLiteral("UPDATE Konten SET USTProzent = 7 WHERE KontoNr = '1800'"), dbFailOnError);
    rs->Edit();
    rs->SetValue(QStringLiteral("Bezeichnung"), QStringLiteral("Privat 2"));
    EXPECT_DAO_FEHLER(rs->Update(), Fehlernummer::GeaendertVonAnderem);
    pruef = db->OpenRecordset(QStringLiteral("SELECT Bezeichnung, USTProzent FROM Konten WHERE KontoNr = '1800'"));
    EXPECT_EQ(pruef->Value(0), Variant(QStringLiteral("Privat")));
    EXPECT_EQ(pruef->Value(1).toDouble(), 7.0);
}

// A prepared statement runs again and again with new values, counts its rows, takes part in the
// workspace's transaction, and refuses what Execute refuses.
TEST_F(DaoTest, VorbereiteteAnweisungWirdWiederholtAusgefuehrt)
{
    // Two statements are prepared once and run with different values. Each run has to start clean,
    // also after a run that failed.
    kontenAnlegen();
    // Nz turns the Null of an unset USTProzent into 0; without it the sum with Null would stay
    // Null.
    auto plus = db->CreateQueryDef(QStringLiteral("UPDATE Konten SET USTProzent = Nz(USTProzent, 0) + ? WHERE KontoNr = ?"));
    auto neu = db->CreateQueryDef(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung) VALUES (?, ?)"));
    // Key, value to add and the number of rows expected. 1000 is hit twice and reaches 0 + 7 + 12
    // = 19, 9999 hits no row, which is no error, and a100 finds A100 because the comparison
    // ignores letter case.
    const std::vector<std::tuple<const char*, double, long>> faelle = {
        {"1000", 7, 1}, {"1000", 12, 1}, {"9999", 1, 0}, {"a100", 0.5, 1}};
    for (const auto& [konto, wert, zeilen] : faelle) {
        plus->Execute({wert, QString::fromUtf8(konto)});
        EXPECT_EQ(plus->RecordsAffected(), zeilen) << konto;
    }
    auto pruef = db->OpenRecordset(QStringLiteral("SELECT USTProzent FROM Konten WHERE KontoNr IN ('1000', 'A100') ORDER BY KontoNr"));
    EXPECT_EQ(pruef->Value(0).toDouble(), 19.0);
    pruef->MoveNext();
    EXPECT_EQ(pruef->Value(0).toDouble(), 0.5);

    ws.BeginTrans();
    neu->Execute({QStringLiteral("2000"), QStringLiteral("Neu")});
    // The row 2000 is gone with the transaction, though the statement was prepared before it
    // began. The statement itself stays usable.
    ws.Rollback();
    EXPECT_DAO_FEHLER(neu->Execute({QStringLiteral("1000"), QStringLiteral("doppelt")}), Fehlernummer::DoppelterSchluessel);
    // One value for two question marks. The missing one is reported and not filled in with Null or
    // with the value of the run before.
    EXPECT_DAO_FEHLER(neu->Execute({QStringLiteral("2000")}), Fehlernummer::ZuWenigParameter);
    EXPECT_DAO_FEHLER(neu->Execute({QString(11, QLatin1Char('2')), QStringLiteral("zu lang")}), Fehlernummer::FeldZuKlein);
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT count(*) FROM Konten"))->Value(0).toLong(), 5);
    // Only statements that change something can be prepared this way; a SELECT is refused with the
    // same number Execute uses for it.
    EXPECT_DAO_FEHLER(db->CreateQueryDef(QStringLiteral("SELECT * FROM Konten")), 3065);
    // A missing table is noticed when the statement is prepared, not at its first run.
    EXPECT_DAO_FEHLER(db->CreateQueryDef(QStringLiteral("UPDATE Nirgends SET a = 1")), Fehlernummer::TabelleFehlt);
    db->Close();
    // Closing the database ends its prepared statements. The object still exists because plus
    // holds it, but each further Execute throws.
    EXPECT_FALSE(plus->IsOpen());
    EXPECT_DAO_FEHLER(plus->Execute({1.0, QStringLiteral("1000")}), Fehlernummer::ObjektUngueltig);
}

// Inside a read snapshot a snapshot recordset reads its rows forward in one pass; whatever the
// caller does in between (jumps, a second pass, rows deleted or changed by this program) it shows
// the same rows and values as a recordset read row by row outside.
TEST_F(DaoTest, LesetransaktionLiestSnapshotsVorwaertsMitGleichenWerten)
{
    // Runs one list of moves in three settings, without a transaction, in a read snapshot and in a
    // write transaction, and compares what was seen. The run without a transaction supplies the
    // expected values.
    kontenAnlegen();
    struct Schritt {
        const char* was;
        std::function<void(Recordset&)> tun;
    };
    // From position 0 the steps lead to 0, 1, 2, 4, 0, 1, 3, 2, 3. They contain jumps, a second
    // pass and a step back, which a plain forward reading of the rows cannot answer by itself.
    const std::vector<Schritt> schritte = {
        {"erste", [](Recordset& r) { r.MoveFirst(); }},
        {"weiter", [](Recordset& r) { r.MoveNext(); }},
        {"weiter", [](Recordset& r) { r.MoveNext(); }},
        {"letzte", [](Recordset& r) { r.MoveLast(); }},
        {"erste", [](Recordset& r) { r.MoveFirst(); }},
        {"weiter", [](Recordset& r) { r.MoveNext(); }},
        {"zwei weiter", [](Recordset& r) { r.Move(2); }},
        {"zurück", [](Recordset& r) { r.MovePrevious(); }},
        {"weiter", [](Recordset& r) { r.MoveNext(); }},
    };
    enum Rahmen { Ohne, Lesend, Schreibend };
    // Returns one text per step, in the form key/name. With mitÄnderung three more entries follow,
    // for the rows 1000, 1200 and 1800 after the changes.
    auto ablauf = [&](Rahmen rahmen, bool mitÄnderung) {
        std::vector<QString> gesehen;
        // Optional, because only one of the settings needs the object. The recordset is declared
        // later and is therefore destroyed before the read snapshot ends.
        std::optional<Lesetransaktion> lt;
        if (rahmen == Lesend) lt.emplace(*db);
        if (rahmen == Schreibend) ws.BeginTrans();
        auto rs = db->OpenRecordset(QStringLiteral("SELECT KontoNr, Bezeichnung FROM Konten WHERE KontoNr <> '0000' ORDER BY KontoNr"),
                                    RecordsetTyp::Snapshot, dbReadOnly);
        for (const Schritt& s : schritte) {
            s.tun(*rs);
            gesehen.push_back(rs->Value(0).toString() + QLatin1Char('/') + rs->Value(1).toString());
        }
        if (mitÄnderung) {
            // This program changes a row ahead and deletes another: the change shows, the deleted
            // row reports itself.
            rs->MoveFirst();
            db->Execute(QStringLiteral("UPDATE Konten SET Bezeichnung = 'Bank neu' WHERE KontoNr = '1200'"), dbFailOnError);
            db->Execute(QStringLiteral("DELETE FROM Konten WHERE KontoNr = '1800'"), dbFailOnError);
            gesehen.push_back(rs->Value(1).toString());
            rs->MoveNext();
            gesehen.push_back(rs->Value(1).toString());
            rs->MoveNext();
            // The deleted row still has its place in the snapshot, but reading it throws. The
            // error number is recorded in place of the value, so that it can be compared like the
            // other entries.
            try {
                gesehen.push_back(rs->Value(1).toString());
            } catch (const Fehler& f) {
                gesehen.push_back(QString::number(f.Nummer));
            }
        }
        // Takes back the UPDATE and the DELETE, so that the next run finds the five original rows.
        if (rahmen == Schreibend) ws.Rollback();
        return gesehen;
    };
    const std::vector<QString> erwartet = ablauf(Ohne, false);
    ASSERT_EQ(erwartet.size(), schritte.size());
    EXPECT_EQ(erwartet[0], QStringLiteral("1000/Kasse"));
    EXPECT_EQ(erwartet[3], QStringLiteral("A100/Sonder"));
    EXPECT_EQ(erwartet[6], QStringLiteral("8400/Erlöse"));
    EXPECT_EQ(ablauf(Lesend, false), erwartet);
    EXPECT_EQ(ablauf(Schreibend, false), erwartet);
    std::vector<QString> mitÄnderung = erwartet;
    // What a changed run adds: the untouched current row, the new text of the row ahead, and the
    // error number for the deleted one.
    mitÄnderung.insert(mitÄnderung.end(), {QStringLiteral("Kasse"), QStringLiteral("Bank neu"), QString::number(Fehlernummer::DatensatzGeloescht)});
    EXPECT_EQ(ablauf(Schreibend, true), mitÄnderung);  // undone at its end
    // Has to be the last run. A read snapshot undoes nothing when it ends, so the changed and the
    // deleted row stay that way in the file.
    EXPECT_EQ(ablauf(Lesend, true), mitÄnderung);
}

// A read snapshot gives way to writes: a write through the database or a workspace transaction
// inside it works, and once it ends other processes write again.
TEST_F(DaoTest, LesetransaktionWeichtSchreibvorgaengen)
{
    // The read snapshot keeps other connections from writing, but must not stand in the way of its
    // own program. The second workspace checks the first half of this, the block below the second.
    kontenAnlegen();
    Workspace anderer;
    // A small limit, so that the write which is expected to fail gives up soon.
    anderer.SetLockTimeout(200);
    auto db2 = anderer.OpenDatabase(datei());
    {
        // Lives until the end of the inner block; the write through db2 after the block depends on
        // its being gone.
        Lesetransaktion lt(*db);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Konten"), RecordsetTyp::Snapshot, dbReadOnly);
        EXPECT_EQ(rs->Value(QStringLiteral("KontoNr")).toString(), QStringLiteral("1000"));
        // While it is open another process's write waits for it and gives up.
        EXPECT_DAO_FEHLER(db2->Execute(QStringLiteral("UPDATE Konten SET USTProzent = 1"), dbFailOnError), Fehlernummer::Gesperrt);
        // The transaction begins while the snapshot is still open in the same program, and its
        // writes have to go through.
        ws.BeginTrans();
        db->Execute(QStringLiteral("UPDATE Konten SET USTProzent = 7 WHERE KontoNr = '1000'"), dbFailOnError);
        ws.CommitTrans();
        // A new snapshot after the first one gave way, this time followed by a single write
        // outside a transaction.
        Lesetransaktion zweite(*db);
        db->Execute(QStringLiteral("UPDATE Konten SET USTProzent = 19 WHERE KontoNr = '1200'"), dbFailOnError);
        // The recordset was opened under the first snapshot. It goes on to the row 1200 after both
        // writes and shows the value that was written last.
        rs->MoveNext();
        EXPECT_EQ(rs->Value(QStringLiteral("USTProzent")).toDouble(), 19.0);
    }
    // The same connection that was locked out above can write now, without being opened again.
    db2->Execute(QStringLiteral("UPDATE Konten SET Bezeichnung = 'Kasse 2' WHERE KontoNr = '1000'"), dbFailOnError);
    auto pruef = db->OpenRecordset(QStringLiteral("SELECT Bezeichnung, USTProzent FROM Konten WHERE KontoNr = '1000'"));
    EXPECT_EQ(pruef->Value(0).toString(), QStringLiteral("Kasse 2"));
    // The 7 committed inside the snapshot was kept, and the other connection's statement did not
    // touch it.
    EXPECT_EQ(pruef->Value(1).toDouble(), 7.0);
}

// ----- transactions ---------------------------------------------------------------------------

TEST_F(DaoTest, VerschachtelteTransaktionen)
{
    // Levels can be nested. An inner commit is final only when the outermost level commits, and an
    // inner rollback takes back only what happened since its own BeginTrans.
    kontenAnlegen();
    auto anzahl = [&] { return db->TableDefs(QStringLiteral("Konten"))->RecordCount(); };
    // Without an open level there is nothing to commit, which is an error and not a silent
    // success.
    EXPECT_DAO_FEHLER(ws.CommitTrans(), 3034);
    // An outer rollback undoes an inner commit.
    ws.BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO Konten (KontoNr) VALUES ('2000')"), dbFailOnError);
    ws.BeginTrans();
    EXPECT_EQ(ws.TransactionLevel(), 2);
    db->Execute(QStringLiteral("INSERT INTO Konten (KontoNr) VALUES ('3000')"), dbFailOnError);
    ws.CommitTrans();
    // Both inserted rows are visible inside: 5 + 2 = 7. The outer Rollback then removes 3000 as
    // well, although its own level was committed.
    EXPECT_EQ(anzahl(), 7);
    ws.Rollback();
    EXPECT_EQ(ws.TransactionLevel(), 0);
    EXPECT_EQ(anzahl(), 5);
    // An inner rollback keeps the outer level's rows.
    ws.BeginTrans();
    auto rs = db->OpenRecordset(QStringLiteral("Konten"));
    rs->AddNew();
    rs->SetValue(QStringLiteral("KontoNr"), QStringLiteral("2000"));
    rs->Update();
    ws.BeginTrans();
    // Empties the table at the second level. Its rollback brings back six rows, the five original
    // ones and 2000 from the outer level, which is then committed.
    db->Execute(QStringLiteral("DELETE FROM Konten"), dbFailOnError);
    EXPECT_EQ(anzahl(), 0);
    ws.Rollback();
    ws.CommitTrans();
    EXPECT_EQ(anzahl(), 6);
    // The workspace spans every database opened in it.
    auto zweite = ws.CreateDatabase(dir.file(QStringLiteral("Gliederung.mdb")));
    auto td = zweite->CreateTableDef(QStringLiteral("G"));
    td->AppendField(feld(QStringLiteral("A"), dbLong));
    zweite->AppendTableDef(td);
    // One BeginTrans covers both files. The Rollback has to restore the six rows of the first and
    // remove the new row of the second.
    ws.BeginTrans();
    zweite->Execute(QStringLiteral("INSERT INTO G (A) VALUES (1)"), dbFailOnError);
    db->Execute(QStringLiteral("DELETE FROM Konten"), dbFailOnError);
    ws.Rollback();
    EXPECT_EQ(anzahl(), 6);
    EXPECT_EQ(zweite->TableDefs(QStringLiteral("G"))->RecordCount(), 0);
    // A database opened inside the transaction takes part in it.
    ws.BeginTrans();
    // Two levels are open before the next file is. A database that joins late has to take on both,
    // so that the inner commit and the outer rollback below apply to it in the same way.
    ws.BeginTrans();
    {
        Workspace andere;  // the file is created outside the transaction
        andere.CreateDatabase(dir.file(QStringLiteral("Spaet.mdb")))->Close();
    }
    auto spaet = ws.OpenDatabase(dir.file(QStringLiteral("Spaet.mdb")));
    auto tdSpaet = spaet->CreateTableDef(QStringLiteral("S"));
    tdSpaet->AppendField(feld(QStringLiteral("A"), dbLong));
    spaet->AppendTableDef(tdSpaet);
    ws.CommitTrans();
    // The table S was created and committed at the inner level. The outer rollback removes it,
    // which works only if the late database took part in the outer level too.
    ws.Rollback();
    EXPECT_EQ(spaet->FindTableDef(QStringLiteral("S")), nullptr);
    // A table view that saw rows of a rolled back transaction reads its rows again.
    auto tab = db->OpenRecordset(QStringLiteral("Konten"));
    ws.BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO Konten (KontoNr) VALUES ('7000')"), dbFailOnError);
    // No index is set, and the row 7000 was added last, so it is the one MoveLast reaches.
    tab->MoveLast();
    EXPECT_EQ(tab->Value(0), Variant(QStringLiteral("7000")));
    ws.Rollback();
    // The row the view stood on no longer exists. The view has to notice the rollback and read
    // again, or it would count seven rows and show 7000.
    tab->MoveLast();
    EXPECT_EQ(tab->RecordCount(), 6);
    EXPECT_NE(tab->Value(0), Variant(QStringLiteral("7000")));
}

// ----- relations ------------------------------------------------------------------------------

TEST_F(DaoTest, BeziehungMitWeitergabeVonAenderungUndLoeschung)
{
    // A relation ties KategorieNr to the LfdNr of the categories. The test covers its creation
    // over existing rows, its enforcement, its survival in the file, and the two kinds of cascade.
    auto def = db->CreateTableDef(QStringLiteral("KategorienDefinition"));
    def->AppendField(feld(QStringLiteral("LfdNr"), dbLong, 0, dbAutoIncrField));
    def->AppendField(feld(QStringLiteral("Name"), dbText, 50));
    def->AppendIndex(index(QStringLiteral("PrimaryKey"), QStringLiteral("+LfdNr"), true, true));
    db->AppendTableDef(def);
    auto kto = db->CreateTableDef(QStringLiteral("KategorienKontoNr"));
    kto->AppendField(feld(QStringLiteral("LfdNr"), dbLong, 0, dbAutoIncrField));
    kto->AppendField(feld(QStringLiteral("KategorieNr"), dbLong));
    kto->AppendField(feld(QStringLiteral("KontoNr"), dbText, 10));
    db->AppendTableDef(kto);
    // The counter field numbers the two categories 1 and 2; the statements below rely on these
    // numbers.
    db->Execute(QStringLiteral("INSERT INTO KategorienDefinition (Name) VALUES ('A')"), dbFailOnError);
    db->Execute(QStringLiteral("INSERT INTO KategorienDefinition (Name) VALUES ('B')"), dbFailOnError);
    db->Execute(QStringLiteral("INSERT INTO KategorienKontoNr (KategorieNr, KontoNr) VALUES (9, '1000')"), dbFailOnError);

    Relation rel = db->CreateRelation(QStringLiteral("KategorienmitKonten"), QStringLiteral("KategorienDefinition"),
                                      QStringLiteral("KategorienKontoNr"), dbRelationUpdateCascade | dbRelationDeleteCascade);
    // First the field of the primary table, then the one that refers to it.
    rel.AppendField(QStringLiteral("LfdNr"), QStringLiteral("KategorieNr"));
    EXPECT_DAO_FEHLER(db->AppendRelation(rel), Fehlernummer::VerknuepfterDatensatzFehlt);  // row 9 has no category
    EXPECT_EQ(db->FindRelation(QStringLiteral("KategorienmitKonten")), nullptr);
    db->Execute(QStringLiteral("DELETE FROM KategorienKontoNr"), dbFailOnError);
    // Possible once the row with the unknown category is gone. The failed attempt before it left
    // no relation behind, so the name is still free.
    db->AppendRelation(rel);
    EXPECT_DAO_FEHLER(db->AppendRelation(rel), Fehlernummer::ObjektExistiert);

    for (const char* k : {"1000", "1200"})
        db->Execute(QStringLiteral("INSERT INTO KategorienKontoNr (KategorieNr, KontoNr) VALUES (1, ?)"), dbFailOnError,
                    {QString::fromLatin1(k)});
    db->Execute(QStringLiteral("INSERT INTO KategorienKontoNr (KategorieNr, KontoNr) VALUES (2, '1800')"), dbFailOnError);
    // The relation is enforced for SQL statements too: there is no category 5.
    EXPECT_DAO_FEHLER(db->Execute(QStringLiteral("INSERT INTO KategorienKontoNr (KategorieNr, KontoNr) VALUES (5, 'x')"),
                                  dbFailOnError),
                      Fehlernummer::VerknuepfterDatensatzFehlt);

    // Opened again, so that the relation and its two cascade flags must come from the file. The
    // lookup ignores letter case.
    db->Close();
    db = ws.OpenDatabase(datei());
    auto r = db->FindRelation(QStringLiteral("kategorienmitkonten"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Attributes, dbRelationUpdateCascade | dbRelationDeleteCascade);
    ASSERT_EQ(r->Fields.size(), 1u);
    EXPECT_EQ(r->Fields[0].ForeignName(), QStringLiteral("KategorieNr"));

    // The category changes its number from 2 to 10, and the row of account 1800 follows it.
    db->Execute(QStringLiteral("UPDATE KategorienDefinition SET LfdNr = 10 WHERE LfdNr = 2"), dbFailOnError);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT KategorieNr FROM KategorienKontoNr WHERE KontoNr = '1800'"));
    EXPECT_EQ(rs->Value(0), Variant(int32_t(10)));
    // Category 1 takes the rows of 1000 and 1200 with it, so one row is left, that of 1800 with
    // category 10.
    db->Execute(QStringLiteral("DELETE FROM KategorienDefinition WHERE LfdNr = 1"), dbFailOnError);
    EXPECT_EQ(db->TableDefs(QStringLiteral("KategorienKontoNr"))->RecordCount(), 1);
    // A table that takes part in a relation cannot be deleted. The relation has to be removed
    // first, as in the next step.
    EXPECT_DAO_FEHLER(db->DeleteTableDef(QStringLiteral("KategorienKontoNr")), 3303);

    // Without cascading, the primary row cannot go while rows refer to it.
    db->DeleteRelation(QStringLiteral("KategorienmitKonten"));
    // Created without attributes, so nothing cascades. It can be appended at once because the
    // remaining row refers to the existing category 10.
    Relation streng(QStringLiteral("Streng"), QStringLiteral("KategorienDefinition"), QStringLiteral("KategorienKontoNr"));
    streng.AppendField(QStringLiteral("LfdNr"), QStringLiteral("KategorieNr"));
    db->AppendRelation(streng);
    EXPECT_DAO_FEHLER(db->Execute(QStringLiteral("DELETE FROM KategorienDefinition"), dbFailOnError),
                      Fehlernummer::VerknuepfteDatensaetze);
    EXPECT_EQ(db->TableDefs(QStringLiteral("KategorienDefinition"))->RecordCount(), 1);
}

// ----- SELECT … INTO ---------------------------------------------------------------------------

TEST_F(DaoTest, SelectIntoUebernimmtDieFelddefinitionenAuchInEineAndereDatei)
{
    // A table made by SELECT INTO takes over the field definitions of its source, not merely the
    // values. This is checked in the same file and across two files, together with the way back.
    kontenwerteAnlegen();
    // Three fields come straight from the source; the fourth is computed and has no definition to
    // take over, so it gets the type dbDouble. The year 2024 selects one row for each of the three
    // accounts.
    db->Execute(QStringLiteral("SELECT KontoNr, Buchungsjahr, Monat01Soll, Monat01Soll * 2 AS Doppelt INTO KW2024 FROM Kontenwerte "
                               "WHERE Buchungsjahr = ?"),
                dbFailOnError, {int16_t(2024)});
    EXPECT_EQ(db->RecordsAffected(), 3);
    auto pruefen = [](const TableDefPtr& td) {
        ASSERT_TRUE(td);
        ASSERT_EQ(td->Fields().size(), 4u);
        EXPECT_EQ(td->Fields()[0].Type(), dbText);
        EXPECT_EQ(td->Fields()[0].Size(), 10);
        EXPECT_EQ(td->Fields()[1].Type(), dbInteger);
        EXPECT_EQ(td->Fields()[2].Type(), dbCurrency);
        EXPECT_EQ(td->Fields()[3].Name(), QStringLiteral("Doppelt"));
        EXPECT_EQ(td->Fields()[3].Type(), dbDouble);
    };
    pruefen(db->FindTableDef(QStringLiteral("KW2024")));
    // Text comparison and the field size hold in the copy as in the source.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM KW2024 WHERE KontoNr = '1200'"));
    EXPECT_EQ(rs->Value(QStringLiteral("Monat01Soll")), Variant(Currency::fromUnits(24)));
    rs->Edit();
    EXPECT_DAO_FEHLER(rs->SetValue(QStringLiteral("KontoNr"), QString(11, QLatin1Char('1'))), Fehlernummer::FeldZuKlein);
    rs->CancelUpdate();
    // The target must not exist yet: SELECT INTO creates a table and does not replace or extend
    // one.
    EXPECT_DAO_FEHLER(db->Execute(QStringLiteral("SELECT * INTO KW2024 FROM Kontenwerte"), dbFailOnError),
                      Fehlernummer::TabelleExistiert);

    // Into another file and back.
    const QString archiv = dir.file(QStringLiteral("JOUR2024.MDB"));
    // The target file has to exist before the statement names it. It is closed at once, and the
    // statement reaches it by its path.
    ws.CreateDatabase(archiv)->Close();
    db->Execute(QStringLiteral("SELECT Kontenwerte.* INTO Archiv IN '%1' FROM Kontenwerte").arg(archiv), dbFailOnError);
    EXPECT_EQ(db->RecordsAffected(), 9);
    // Removes six of the nine rows and leaves those of 2024. The next statement fetches the same
    // six back from the archive, so the table ends with nine again.
    db->Execute(QStringLiteral("DELETE FROM Kontenwerte WHERE Buchungsjahr < 2024"), dbFailOnError);
    db->Execute(QStringLiteral("INSERT INTO Kontenwerte SELECT * FROM Archiv IN '%1' WHERE Buchungsjahr < 2024").arg(archiv),
                dbFailOnError);
    EXPECT_EQ(db->RecordsAffected(), 6);
    EXPECT_EQ(db->TableDefs(QStringLiteral("Kontenwerte"))->RecordCount(), 9);
    Workspace ws2;
    auto a = ws2.OpenDatabase(archiv);
    auto td = a->TableDefs(QStringLiteral("Archiv"));
    // The expression Kontenwerte.* gave the three fields of the source, with their sizes and
    // types.
    ASSERT_EQ(td->Fields().size(), 3u);
    EXPECT_EQ(td->Fields(QStringLiteral("Monat01Soll")).Type(), dbCurrency);
    EXPECT_EQ(td->Fields(QStringLiteral("KontoNr")).Size(), 10);

    // Once the statement over the other file is done, a table only that file has is unknown to
    // the client file: it is never read from the other file in silence.
    EXPECT_DAO_FEHLER(db->OpenRecordset(QStringLiteral("SELECT * FROM Archiv")), Fehlernummer::TabelleFehlt);
    EXPECT_DAO_FEHLER(db->Execute(QStringLiteral("DELETE FROM Archiv"), dbFailOnError), Fehlernummer::TabelleFehlt);
    // Seen through a separate workspace, the archive is complete: the refused DELETE did not reach
    // it.
    EXPECT_EQ(a->TableDefs(QStringLiteral("Archiv"))->RecordCount(), 9);
}

// ----- read-only and closed objects -----------------------------------------------------------

// Copies into another file run inside a workspace transaction, as the safety copies do: a
// rollback leaves the other file without them, a commit keeps them.
TEST_F(DaoTest, AndereDateiInDerTransaktion)
{
    // Writes into a second file from within a transaction of the first. Both have to be committed
    // or rolled back together, and this has to hold again for a later transaction.
    kontenwerteAnlegen();
    const QString sicherung = dir.file(QStringLiteral("Sicherung.mdb"));
    ws.CreateDatabase(sicherung)->Close();
    // Copies the three rows of 2022 into a new table; the statement below then appends the six
    // rows of the later years.
    const QString kopieren = QStringLiteral("SELECT * INTO Kontenwerte IN '%1' FROM Kontenwerte WHERE Buchungsjahr = 2022").arg(sicherung);
    const QString anfuegen = QStringLiteral("INSERT INTO Kontenwerte IN '%1' SELECT * FROM Kontenwerte WHERE Buchungsjahr > ?").arg(sicherung);
    ws.BeginTrans();
    db->Execute(kopieren, dbFailOnError);
    EXPECT_EQ(db->RecordsAffected(), 3);
    ws.Rollback();
    // Opens the copy through a workspace of its own, so it sees only what was really committed.
    // The answer -1 means that the table does not exist, as opposed to 0 for an empty one.
    auto zeilen = [&] {
        Workspace anderer;
        auto s = anderer.OpenDatabase(sicherung);
        auto td = s->FindTableDef(QStringLiteral("Kontenwerte"));
        return td ? td->RecordCount() : -1L;
    };
    // The rollback removed the table as well as its rows, so the same copy can be created again
    // below.
    EXPECT_EQ(zeilen(), -1L);

    ws.BeginTrans();
    db->Execute(kopieren, dbFailOnError);
    db->Execute(anfuegen, dbFailOnError, {int16_t(2022)});
    EXPECT_EQ(db->RecordsAffected(), 6);
    ws.CommitTrans();
    EXPECT_EQ(zeilen(), 9L);
    // The attached file still takes part in later transactions.
    ws.BeginTrans();
    db->Execute(QStringLiteral("DELETE FROM Kontenwerte IN '%1'").arg(sicherung), dbFailOnError);
    // All nine rows are gone inside the transaction; the rollback has to bring them back in the
    // other file.
    EXPECT_EQ(db->RecordsAffected(), 9);
    ws.Rollback();
    EXPECT_EQ(zeilen(), 9L);
}

// Covers three reasons for refusing: a snapshot is not made for writing, a file may be opened for
// reading only, and a closed database takes its recordsets with it.
TEST_F(DaoTest, SchreibgeschuetztUndGeschlossen)
{
    kontenAnlegen();
    auto snap = db->OpenRecordset(QStringLiteral("SELECT * FROM Konten"), RecordsetTyp::Snapshot);
    EXPECT_FALSE(snap->Updatable());
    EXPECT_DAO_FEHLER(snap->AddNew(), Fehlernummer::NurLesen);
    // A table view needs the name of a table. A SELECT over a single table is not accepted for it.
    EXPECT_DAO_FEHLER(db->OpenRecordset(QStringLiteral("SELECT * FROM Konten"), RecordsetTyp::Table),
                      Fehlernummer::UngueltigeOperation);
    EXPECT_DAO_FEHLER(db->Execute(QStringLiteral("SELECT * FROM Konten")), 3065);
    db->Close();
    // The last argument opens the file for reading only. It was closed first, so no writing
    // connection of this workspace is left.
    auto lesend = ws.OpenDatabase(datei(), false, true);
    // Refused although dbFailOnError is not given: leaving out that option lets single rows be
    // skipped, but does not silence an error of the whole statement.
    EXPECT_DAO_FEHLER(lesend->Execute(QStringLiteral("DELETE FROM Konten")), Fehlernummer::NurLesen);
    auto rs = lesend->OpenRecordset(QStringLiteral("Konten"));
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_DAO_FEHLER(rs->Edit(), Fehlernummer::NurLesen);
    lesend->Close();
    // The recordset was not closed itself. Closing the database ended it, and from then on its
    // calls throw.
    EXPECT_FALSE(rs->IsOpen());
    EXPECT_DAO_FEHLER(rs->MoveNext(), Fehlernummer::ObjektUngueltig);
    EXPECT_DAO_FEHLER(lesend->TableDefs(), Fehlernummer::ObjektUngueltig);
}

// The layer keeps definitions beyond what SQLite knows of a table. If a table is dropped by an SQL
// statement, these have to disappear as well, or the next table of that name would inherit them.
TEST_F(DaoTest, PerSqlGeloeschteTabelleHinterlaesstKeineDefinition)
{
    kontenwerteAnlegen();
    db->Execute(QStringLiteral("DROP TABLE Kontenwerte"), dbFailOnError);
    EXPECT_EQ(db->FindTableDef(QStringLiteral("Kontenwerte")), nullptr);
    // Created with SQLite directly, so the layer learns nothing of it beforehand. The old
    // Monat01Soll was dbCurrency; the new one must be read as dbDouble, and the old index must not
    // appear.
    ASSERT_EQ(sqlite3_exec(db->Handle(), "CREATE TABLE Kontenwerte (Monat01Soll DOUBLE)", nullptr, nullptr, nullptr), SQLITE_OK);
    auto td = db->TableDefs(QStringLiteral("Kontenwerte"));
    EXPECT_EQ(td->Fields(QStringLiteral("Monat01Soll")).Type(), dbDouble);
    EXPECT_TRUE(td->Indexes().empty());
}

// A query text entered by a user may be a single SELECT over the tables in the list. Anything else
// has to be refused before it has an effect.
TEST_F(DaoTest, BenutzerabfrageDarfNurErlaubteTabellenLesen)
{
    kontenAnlegen();
    auto td = db->CreateTableDef(QStringLiteral("Einstellungen"));
    td->AppendField(feld(QStringLiteral("Einstellung"), dbText, 255));
    td->AppendField(feld(QStringLiteral("Wert"), dbText, 255));
    db->AppendTableDef(td);
    db->Execute(QStringLiteral("INSERT INTO Einstellungen VALUES ('Passwort', 'geheim')"), dbFailOnError);
    // Einstellungen is in the list on purpose: the cases below show that it is refused even so,
    // and naming it does not release it.
    const QStringList erlaubt = {QStringLiteral("Konten"), QStringLiteral("Einstellungen")};
    // Finds Bank through the pattern and Kasse through the parameter, two rows.
    auto rs = db->OpenUserRecordset(QStringLiteral("SELECT * FROM Konten WHERE Bezeichnung LIKE 'B*' OR KontoNr = ?"), erlaubt,
                                    {QStringLiteral("1000")});
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_FALSE(rs->Updatable());
    // The table is refused when named directly and when it hides in a subquery. The other two
    // texts contain a DELETE, alone and as a second statement after a permitted SELECT.
    for (const char* boese : {"SELECT * FROM Einstellungen", "SELECT * FROM Konten WHERE KontoNr IN (SELECT Wert FROM Einstellungen)",
                              "DELETE FROM Konten", "SELECT * FROM Konten; DELETE FROM Konten"}) {
        SCOPED_TRACE(boese);
        EXPECT_THROW(db->OpenUserRecordset(QString::fromLatin1(boese), erlaubt), Fehler);
    }
    // A cross table is no single SELECT: it is refused before its column values are read.
    EXPECT_DAO_FEHLER(db->OpenUserRecordset(QStringLiteral("TRANSFORM Count(*) SELECT KontoNr FROM Konten GROUP BY KontoNr "
                                                           "PIVOT Bezeichnung"), erlaubt),
                      Fehlernummer::UngueltigeOperation);
    // A comment in front and small letters do not matter for recognising the SELECT.
    EXPECT_EQ(db->OpenUserRecordset(QStringLiteral(" /* Suche */ select KontoNr FROM Konten"), erlaubt)->RecordCount(), 5);
    // Comments may follow the one statement ("--" only after its semicolon: before it, it is minus
    // minus); a second statement may not hide behind them.
    for (const char* mitKommentar : {"SELECT KontoNr FROM Konten; -- Notiz", "SELECT KontoNr FROM Konten; /* Notiz */",
                                     "SELECT KontoNr FROM Konten /* Notiz */",
                                     "SELECT KontoNr FROM Konten; -- Notiz\n;", "SELECT KontoNr FROM Konten;; /* a */ -- b"}) {
        SCOPED_TRACE(mitKommentar);
        EXPECT_EQ(db->OpenUserRecordset(QString::fromUtf8(mitKommentar), erlaubt)->RecordCount(), 5);
    }
    // The line break ends the "--" comment, so what follows is a second statement and not a part
    // of it. The same holds after the closing mark of the other kind.
    for (const char* versteckt : {"SELECT KontoNr FROM Konten; -- Notiz\nDELETE FROM Konten",
                                  "SELECT KontoNr FROM Konten; /* Notiz */ DELETE FROM Konten",
                                  "SELECT KontoNr FROM Konten; /* Notiz */ SELECT * FROM Einstellungen"}) {
        SCOPED_TRACE(versteckt);
        EXPECT_THROW(db->OpenUserRecordset(QString::fromUtf8(versteckt), erlaubt), Fehler);
    }
    // Five rows are left, so none of the texts with DELETE ran even in part.
    EXPECT_EQ(db->TableDefs(QStringLiteral("Konten"))->RecordCount(), 5);
}

// Values go to the database as parameters, separate from the statement, and mistakes in a
// statement are reported with a text that names the faulty word.
TEST_F(DaoTest, ParameterUndFehlerhafteAnweisungen)
{
    kontenAnlegen();
    // The lower limit is included and the upper one is not, which leaves 1200 and 1800. The edit
    // below therefore works on 1200.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Konten WHERE KontoNr >= ? AND KontoNr < ?"), dbOpenDefault, 0,
                                {QStringLiteral("1200"), QStringLiteral("8400")});
    EXPECT_EQ(rs->RecordCount(), 2);
    rs->Edit();
    // A value with a quote and a piece of SQL in it. It must be stored as the 28 characters it is
    // and have no effect as a statement; the row count at the end confirms that the table is still
    // there.
    rs->SetValue(QStringLiteral("Bezeichnung"), QStringLiteral("Bank'; DROP TABLE Konten; --"));
    rs->Update();
    EXPECT_EQ(rs->Value(QStringLiteral("Bezeichnung")), Variant(QStringLiteral("Bank'; DROP TABLE Konten; --")));
    EXPECT_DAO_FEHLER(db->Execute(QStringLiteral("DELETE FROM Konten WHERE KontoNr = ?")), Fehlernummer::ZuWenigParameter);
    try {
        // A syntax error throws without dbFailOnError too. ADD_FAILURE catches the case where no
        // exception comes.
        db->Execute(QStringLiteral("UPDATE Konten SETT x = 1"));
        ADD_FAILURE();
    } catch (const Fehler& e) {
        EXPECT_TRUE(e.Beschreibung.contains(QStringLiteral("SETT"))) << e.what();
    }
    EXPECT_DAO_FEHLER(db->OpenRecordset(QStringLiteral("SELECT * FROM Fehlt")), Fehlernummer::TabelleFehlt);
    EXPECT_EQ(db->TableDefs(QStringLiteral("Konten"))->RecordCount(), 5);
}

// Every name reaches SQLite as "name": a name that is no column is an error, never a text that
// matches, is written into or is listed in every row. "…" in the dialect stays a text.
TEST_F(DaoTest, UnbekannterNameIstEinFehlerUndKeinText)
{
    // Misspelled names in each place where a column can stand. SQLite by itself may take an
    // unknown name in double quotes for a text, and then a DELETE with <> would match every row.
    kontenAnlegen();
    // The flag tells whether the text is a query for OpenRecordset or a statement for Execute. An
    // unknown name is reported as a missing parameter in both cases.
    const std::vector<std::pair<const char*, bool>> anweisungen = {
        {"DELETE FROM Konten WHERE KontoNummer <> '0'", false},
        {"UPDATE Konten SET Bezeichnung = Bezeichnug", false},
        {"UPDATE Konten SET Bezeichnung = [Bezeichnug] WHERE KontoNr = '1000'", false},
        {"INSERT INTO Konten (KontoNr, Bezeichnung) SELECT KontoNr & 'x', Bezeichnug FROM Konten", false},
        {"SELECT * FROM Konten WHERE Bruto > 1000", true},
        {"SELECT KontoNr, Bezeichnug FROM Konten", true},
        {"SELECT KontoNr FROM Konten ORDER BY Bezeichnug", true},
    };
    for (const auto& [sql, lesen] : anweisungen) {
        SCOPED_TRACE(sql);
        if (lesen)
            EXPECT_DAO_FEHLER(db->OpenRecordset(QString::fromUtf8(sql)), Fehlernummer::ZuWenigParameter);
        else
            EXPECT_DAO_FEHLER(db->Execute(QString::fromUtf8(sql), dbFailOnError), Fehlernummer::ZuWenigParameter);
    }
    // A user's own condition, and a criteria text of FindFirst.
    EXPECT_DAO_FEHLER(db->OpenUserRecordset(QStringLiteral("SELECT * FROM Konten WHERE Bruto > 1000"), {QStringLiteral("Konten")}),
                      Fehlernummer::ZuWenigParameter);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Konten ORDER BY KontoNr"));
    EXPECT_THROW(rs->FindFirst(QStringLiteral("Bezeichnug = 'Bank'")), Fehler);
    // Nothing was deleted or written.
    EXPECT_EQ(db->TableDefs(QStringLiteral("Konten"))->RecordCount(), 5);
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT Bezeichnung FROM Konten WHERE KontoNr = '1000'"))->Value(0),
              Variant(QStringLiteral("Kasse")));
    // Texts in double quotes are texts of the dialect, also inside a condition and an update.
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT * FROM Konten WHERE Bezeichnung = \"Bank\" OR KontoNr = \"1000\""))->RecordCount(), 2);
    // Inside a text in double quotes a doubled quote stands for one, so the stored value is Kasse
    // followed by Süd in quotes.
    db->Execute(QStringLiteral("UPDATE Konten SET Bezeichnung = \"Kasse \"\"Süd\"\"\" WHERE KontoNr = '1000'"), dbFailOnError);
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT Bezeichnung FROM Konten WHERE KontoNr = '1000'"))->Value(0),
              Variant(QStringLiteral("Kasse \"Süd\"")));
}

// A computed text compared with a parameter or another computed text ignores letter case, as
// every text comparison of the engine does; numbers still compare as numbers.
TEST_F(DaoTest, BerechneterTextVergleichtOhneGrossKleinschreibung)
{
    // A column has its own rule for comparing texts, but the result of a function has none to pass
    // on. The cases check that a comparison without any plain column behaves the same way.
    kontenAnlegen();
    struct Fall { const char* sql; std::vector<Variant> param; long zeilen; };
    // Between b and ERZ lie Bank and Erlöse, because erl sorts before erz. All five keys have the
    // length 4, and three names, Privat, Sonder and Erlöse, are longer than 5. The cases with Len
    // ensure that numbers are not compared as texts.
    const Fall faelle[] = {
        {"SELECT * FROM Konten WHERE Trim(Bezeichnung) = ?", {QStringLiteral("KASSE")}, 1},
        {"SELECT * FROM Konten WHERE ? = UCase(Bezeichnung)", {QStringLiteral("erlöse")}, 1},
        {"SELECT * FROM Konten WHERE Trim(Bezeichnung) <> ?", {QStringLiteral("KASSE")}, 4},
        {"SELECT * FROM Konten WHERE Trim(Bezeichnung) >= ? AND Trim(Bezeichnung) < ?",
         {QStringLiteral("b"), QStringLiteral("l")}, 3},   // Bank, Erlöse, Kasse
        {"SELECT * FROM Konten WHERE Trim(Bezeichnung) BETWEEN ? AND ?", {QStringLiteral("b"), QStringLiteral("ERZ")}, 2},
        {"SELECT * FROM Konten WHERE Trim(Bezeichnung) IN (?, ?)", {QStringLiteral("KASSE"), QStringLiteral("bank")}, 2},
        {"SELECT * FROM Konten WHERE LCase(Bezeichnung) = UCase(Bezeichnung)", {}, 5},
        {"SELECT * FROM Konten WHERE Left(KontoNr, 1) = ?", {QStringLiteral("a")}, 1},
        {"SELECT * FROM Konten WHERE Len(KontoNr) = ?", {int32_t(4)}, 5},
        {"SELECT * FROM Konten WHERE Len(Bezeichnung) > ?", {int32_t(5)}, 3},
    };
    for (const Fall& f : faelle) {
        auto rs = db->OpenRecordset(QString::fromUtf8(f.sql), RecordsetTyp::Snapshot, 0, f.param);
        // Goes to the end before counting, so that the whole result has been read whatever way the
        // rows are fetched.
        rs->MoveLast();
        EXPECT_EQ(rs->RecordCount(), f.zeilen) << f.sql;
    }
    // FindFirst with a computed criteria compares the same way.
    auto rs = db->OpenRecordset(QStringLiteral("Konten"), RecordsetTyp::Dynaset);
    rs->FindFirst(QStringLiteral("Trim(Bezeichnung) = UCase('privat')"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Value(QStringLiteral("KontoNr")), Variant(QStringLiteral("1800")));
}

// An error inside a function of the dialect keeps the number the program tests: 3464 type
// mismatch, 5 invalid argument, 6 overflow; for Execute, OpenRecordset, Find and Update alike.
TEST_F(DaoTest, FehlerInFunktionenTragenIhreNummer)
{
    // Functions of the dialect run while SQLite evaluates a statement. The number of their error
    // has to come through that layer unchanged, instead of a general SQL error.
    kontenAnlegen();
    struct Fall { const char* sql; int nummer; };
    // A name is no date for Year, the position in Mid counts from 1, so 0 is invalid, and 40000 is
    // beyond 32767, the largest 16-bit integer.
    const Fall faelle[] = {
        {"SELECT Year(Bezeichnung) FROM Konten", 3464},
        {"SELECT Mid(Bezeichnung, 0) FROM Konten", 5},
        {"SELECT CInt(40000) FROM Konten", 6},
    };
    for (const Fall& f : faelle) {
        try {
            auto rs = db->OpenRecordset(QString::fromUtf8(f.sql), RecordsetTyp::Snapshot);
            // The error may arise only when rows are read and not when the recordset is opened, so
            // both steps stand in the try block.
            rs->MoveLast();
            ADD_FAILURE() << "kein Fehler: " << f.sql;
        } catch (const Fehler& e) {
            EXPECT_EQ(e.Nummer, f.nummer) << e.what();
            EXPECT_TRUE(e.Beschreibung.contains(QString::fromUtf8(f.sql))) << e.what();
        }
    }
    EXPECT_DAO_FEHLER(db->Execute(QStringLiteral("UPDATE Konten SET USTProzent = CInt(99999)"), dbFailOnError), 6);
    EXPECT_DAO_FEHLER(db->Execute(QStringLiteral("DELETE FROM Konten WHERE Year(Bezeichnung) = 2024"), dbFailOnError), 3464);
    // The same statement without dbFailOnError: an error in a function ends it all the same and is
    // not treated like a row that can be skipped.
    EXPECT_DAO_FEHLER(db->Execute(QStringLiteral("DELETE FROM Konten WHERE Year(Bezeichnung) = 2024")), 3464);
    auto rs = db->OpenRecordset(QStringLiteral("Konten"), RecordsetTyp::Dynaset);
    EXPECT_DAO_FEHLER(rs->FindFirst(QStringLiteral("Mid(Bezeichnung, -1) = 'x'")), 5);
    // Nothing was changed by the failed statements.
    EXPECT_EQ(db->TableDefs(QStringLiteral("Konten"))->RecordCount(), 5);
    // USTProzent was Null in all five rows from the start, and the UPDATE with the overflow has
    // written none of them.
    auto u = db->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Konten WHERE USTProzent IS NULL"), RecordsetTyp::Snapshot);
    EXPECT_EQ(u->Value(0).toLong(), 5);
}

}  // namespace
