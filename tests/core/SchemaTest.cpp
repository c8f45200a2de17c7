// The table definitions, their creation and completion, and the golden schema of a new client.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "MandantTestHilfe.h"
#include "core/Mandant.h"
#include "core/Schema.h"

namespace {

// Keeps the list order, so a comparison with an expected QStringList checks the order of the
// fields as well as their presence.
QStringList Namen(const std::vector<Felddefinition>& felder)
{
    QStringList n;
    for (const Felddefinition& f : felder)
        n << f.Name;
    return n;
}

} // namespace

TEST(SchemaDefinitionen, ListsAreParsedAsTheirTextsSay)
{
    // Semicolons part the entries and commas the items. "kurz,1" has two items and is dropped, as
    // are the blank entry and the one after the last semicolon, so four remain. Names are trimmed
    // (" C " gives "C"), "3x" counts as 3, and the fourth item, when there is one, is the
    // attribute.
    const auto felder = FeldlisteZerlegen(QStringLiteral("A,10,50;B,4,0,16; C ,3x,0 ;kurz,1;;D,10,5,2;"));
    ASSERT_EQ(felder.size(), 4u);
    EXPECT_EQ(Namen(felder), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(felder[1].Attribute, 16);
    EXPECT_EQ(felder[2].Typ, 3) << "leading number of the item";
    EXPECT_EQ(felder[3].Attribute, 2);

    // Here the slash parts the entries, because the semicolon already parts the fields inside one
    // index. The four items are the name, the fields, Eindeutig and Primär. "Y,+B,0" is one item
    // short and dropped, which makes Z the entry at position 2.
    const auto indizes = IndexlisteZerlegen(QStringLiteral("P,+A,-1,-1/X,+A;+B,-1,0/Y,+B,0/Z,+B,1,-1"));
    ASSERT_EQ(indizes.size(), 3u) << "Y has only three items";
    EXPECT_TRUE(indizes[0].Eindeutig && indizes[0].Primär);
    EXPECT_EQ(indizes[1].Felder, "+A;+B");
    EXPECT_TRUE(indizes[1].Eindeutig && !indizes[1].Primär);
    EXPECT_FALSE(indizes[2].Eindeutig) << "only -1 is true";
    EXPECT_TRUE(indizes[2].Primär);
}

TEST(SchemaDefinitionen, JournalHasItsThirtySevenFieldsInOrder)
{
    const auto def = TabellenDefinition(8, 0);
    ASSERT_TRUE(def);
    // Each piece of the literal but the last ends in a blank. Without it the last name of one row
    // and the first of the next would run together and the split would give one name too few.
    const QStringList erwartet = QString::fromUtf8(
        "Belegdatum Belegnummer Identnummer Ausgangskonto Gegenkonto USTKonto Vorlagennummer UStKuerzel "
        "Buchungstext Brutto Netto USTBetrag LfdNr EA Rechenart Splittbuchung USTProzent Kostenstelle StapelNr "
        "Buchungsart Korrekturbuchung UStIdNr OPBuchung Neubuchung Währung Währungsbetrag Währungseinheit "
        "Währungsstellen Währungkurs Bemerkung Zusatzinfo Variofeld1 Variofeld2 BelegDokument Erfassungsdatum "
        "Festschreibungsdatum HistorieVorhanden").split(' ');
    const auto felder = FeldlisteZerlegen(def->Felder);
    EXPECT_EQ(Namen(felder), erwartet);
    // Position 12 is LfdNr, the thirteenth name counted from zero. A field put in before it shifts
    // this index.
    EXPECT_EQ(felder[12].Attribute, 0) << "LfdNr is no counter";

    const auto historie = FeldlisteZerlegen(TabellenDefinition(20, 0)->Felder);
    // The history table repeats the journal's fields in the same order and puts its own four
    // behind them. A field added to table 8 alone breaks this comparison.
    const QStringList historieErwartet =
        erwartet + QStringList{"Löschungsdatum", "Änderungsdatum", "LfdNrHistorie", "LfdNrLöschung"};
    EXPECT_EQ(Namen(historie), historieErwartet);
}

TEST(SchemaDefinitionen, CostCentreTypeFollowsTheSettingWhereTheTableSaysSo)
{
    // Gives the type code of the field Kostenstelle, or -1 when the table has no such field, so
    // that a missing field fails against both 3 and 7 instead of passing unnoticed.
    auto typ = [](int16_t tabelle, int16_t feldtyp) {
        for (const Felddefinition& f : FeldlisteZerlegen(TabellenDefinition(tabelle, feldtyp)->Felder))
            if (f.Name == QLatin1String("Kostenstelle"))
                return int(f.Typ);
        return -1;
    };
    // In these tables a setting of 3 is taken over as the type, while 0 and the negative -5 fall
    // back to 7.
    for (int16_t t : {4, 6, 8, 9, 10, 12, 20, 21}) {
        EXPECT_EQ(typ(t, 3), 3) << t;
        EXPECT_EQ(typ(t, 0), 7) << t;
        EXPECT_EQ(typ(t, -5), 7) << t;
    }
    // These two tables have the field as well, but keep type 7 even when the setting is 3.
    for (int16_t t : {13, 23})
        EXPECT_EQ(typ(t, 3), 7) << t;
}

TEST(SchemaDefinitionen, NumbersOutsideTheTablesHaveNoDefinition)
{
    // 0 and 24 lie just outside the valid numbers 1 to 23. The result is then empty, so a caller
    // must test it before reaching for its fields.
    for (int16_t nr : {0, 24, -1})
        EXPECT_FALSE(TabellenDefinition(nr, 0)) << nr;
    EXPECT_EQ(TabellenName(18), QStringLiteral("AnlageWertänderungen"));
    // The search by name ignores case: "gwg" finds the table GWG.
    EXPECT_EQ(TabellenNummer(QStringLiteral("gwg")), 19);
}

using Schema = MandantUmgebung;

TEST(Testumgebung, GoldenFilesAreFoundWithoutTheEnvironmentVariable)
{
    // A null array means the variable was not set at all, which differs from set but empty. That
    // is why isNull() decides further down between removing and restoring it.
    const QByteArray alt = qgetenv("QZ_TEST_FIXTURES");
    qunsetenv("QZ_TEST_FIXTURES");
    const QString ohne = testutil::fixture(QStringLiteral("schema/neuer_mandant.txt"));
    qputenv("QZ_TEST_FIXTURES", "/kein/solcher/ordner");
    const QString umgelenkt = testutil::fixture(QStringLiteral("schema/neuer_mandant.txt"));
    // The environment belongs to the whole process, so it is put back before the checks. Otherwise
    // later tests would look for their golden files in a folder that does not exist.
    if (alt.isNull()) qunsetenv("QZ_TEST_FIXTURES");
    else qputenv("QZ_TEST_FIXTURES", alt);

    EXPECT_TRUE(QFile::exists(ohne)) << ohne.toStdString();
    EXPECT_EQ(umgelenkt, QStringLiteral("/kein/solcher/ordner/schema/neuer_mandant.txt")) << "the variable still overrides";
}

TEST_F(Schema, NewClientHasTheGoldenSchemaAndOneClientRecord)
{
    Anlegen(7, 2024, QStringLiteral("EUR"), 2);
    ASSERT_TRUE(QFile::exists(Pfad(7)));
    // The number is padded to three digits in the file name: client 7 becomes QZBU007.MDB.
    // Comparing the whole listing also catches a leftover file under a name nobody thought of.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"QZBU007.MDB"}) << "no temporary file stays";

    dao::DatabasePtr db = Datei(7);
    // This is the state straight after creation, before the client was ever opened. The second
    // comparison below needs its own golden file because opening changes the schema.
    testutil::MitGoldenVergleichen(SchemaListe(*db), QStringLiteral("schema/neuer_mandant.txt"));
    dao::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Mandant"), dao::RecordsetTyp::Snapshot);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Value("MandantNr").toInt16(), 7);
    EXPECT_EQ(rs->Value("Suchname").toString(), "Neuer Mandant");
    EXPECT_EQ(rs->Value("Buchungsjahr").toInt16(), 2024);
    EXPECT_EQ(rs->Value("Hauptwährung").toString(), "EUR");
    EXPECT_EQ(rs->Value("HauptwährungNachkomma").toInt16(), 2);
    // The year given at creation goes to Buchungsjahr only; the first booking year stays Null.
    EXPECT_TRUE(rs->Value("ErstesBuchungsjahr").isNull());
    rs->Close();
    db->Close();

    // The first opening adds the later fields, the protocol and the category tables.
    ASSERT_TRUE(Öffnen(7));
    // The list is read through the connection the program itself holds after opening, so it shows
    // the completed tables.
    testutil::MitGoldenVergleichen(SchemaListe(*OffenerMandant().MandantDatenbank), QStringLiteral("schema/geoeffneter_mandant.txt"));
}

TEST_F(Schema, TableRulesHoldInANewClient)
{
    Anlegen(1);
    dao::DatabasePtr db = Datei(1);
    // Dauerbuchungen has no primary key; AnlageWertänderungen accepts a key twice; plan figures not.
    db->Execute("INSERT INTO Dauerbuchungen (Monat, VorlagenNr) VALUES (1, 5)", dao::dbFailOnError);
    // With dbFailOnError a refused row throws dao::Fehler, so merely getting past these inserts
    // proves that the repeated VorlagenNr and the repeated key pair (1, 1) are accepted.
    db->Execute("INSERT INTO Dauerbuchungen (Monat, VorlagenNr) VALUES (2, 5)", dao::dbFailOnError);
    db->Execute("INSERT INTO AnlageWertänderungen (AnlageNr, Nr) VALUES (1, 1)", dao::dbFailOnError);
    db->Execute("INSERT INTO AnlageWertänderungen (AnlageNr, Nr) VALUES (1, 1)", dao::dbFailOnError);
    db->Execute("INSERT INTO PlanzahlenBWAGliederung (BWAGliederungstexteLfdNr, Jahr) VALUES (3, 2024)",
                dao::dbFailOnError);
    // The same pair (3, 2024) must now be refused. The error number is compared too, so that a
    // failure for some other reason, such as a misspelt field, does not pass as the duplicate key.
    try {
        db->Execute("INSERT INTO PlanzahlenBWAGliederung (BWAGliederungstexteLfdNr, Jahr) VALUES (3, 2024)",
                    dao::dbFailOnError);
        ADD_FAILURE() << "second plan figure for the same line and year accepted";
    } catch (const dao::Fehler& f) {
        EXPECT_EQ(f.Nummer, dao::Fehlernummer::DoppelterSchluessel);
    }
    // Every text accepts the empty text.
    db->Execute("INSERT INTO GWG (Suchname, Bezeichnung, KontoNr) VALUES ('', '', '')", dao::dbFailOnError);
    // Counting shows that both rows of each pair were stored and none replaced the other.
    EXPECT_EQ(ErsterWert(*db, "SELECT Count(*) FROM Dauerbuchungen").toLong(), 2);
    EXPECT_EQ(ErsterWert(*db, "SELECT Count(*) FROM AnlageWertänderungen").toLong(), 2);
    db->Close();
}

TEST_F(Schema, CompletionAppendsOnlyWhenTheMarkerIsMissing)
{
    Anlegen(1);
    dao::DatabasePtr db = Datei(1);
    // An old Kontenwerte without the budgets, an old Konten without Sperrkonto but with its marker,
    // an old Mandant with ErstesBuchungsjahr as Long.
    db->DeleteTableDef("Kontenwerte");
    {
        auto td = db->CreateTableDef("Kontenwerte");
        td->AppendField(dao::Field("KontoNr", dao::dbText, 10));
        td->AppendField(dao::Field("Buchungsjahr", dao::dbInteger));
        db->AppendTableDef(td);
    }
    db->DeleteTableDef("Mandant");
    {
        auto td = db->CreateTableDef("Mandant");
        td->AppendField(dao::Field("MandantNr", dao::dbInteger));
        td->AppendField(dao::Field("ErstesBuchungsjahr", dao::dbLong));
        db->AppendTableDef(td);
    }
    db->DeleteTableDef("Konten");
    {
        auto td = db->CreateTableDef("Konten");
        td->AppendField(dao::Field("KontoNr", dao::dbText, 10));
        td->AppendField(dao::Field("UStIdNrZulassen", dao::dbBoolean));
        db->AppendTableDef(td);
    }
    // Despite its name this holds the schema of the whole file, not just of Konten. It is compared
    // at the end of the test.
    const QString kontenVorher = SchemaListe(*db);
    // The tables exist already, so these calls complete them instead of creating them.
    for (int16_t nr : {1, 2, 3})
        TabelleErzeugen(nr, *db);

    // Fetches the table definition anew at each call, so the names are those after the completion.
    auto namen = [&](const QString& t) {
        QStringList n;
        const dao::TableDefPtr td = db->TableDefs(t);
        for (const dao::Field& f : td->Fields())
            n << f.Name();
        return n;
    };
    QStringList kw{"KontoNr", "Buchungsjahr"};
    // The month is padded to two digits, from BudgetMonat01 to BudgetMonat12. The new fields stand
    // behind the existing ones, in this order.
    for (int m = 1; m <= 12; ++m)
        kw << QStringLiteral("BudgetMonat%1").arg(m, 2, 10, QLatin1Char('0'));
    kw << "ManuellerABWert";
    EXPECT_EQ(namen("Kontenwerte"), kw);
    // Sperrkonto is missing here and stays missing: the marker UStIdNrZulassen is present, and it
    // alone decides whether the table counts as complete.
    EXPECT_EQ(namen("Konten"), (QStringList{"KontoNr", "UStIdNrZulassen"}));
    EXPECT_EQ(namen("Mandant"),
              (QStringList{"MandantNr", "ErstesBuchungsjahr", "Hauptwährung", "HauptwährungNachkomma"}));
    EXPECT_EQ(db->TableDefs("Mandant")->Fields("ErstesBuchungsjahr").Type(), dao::dbLong) << "existing field kept";
    EXPECT_TRUE(db->TableDefs("Mandant")->Fields("Hauptwährung").AllowZeroLength());
    EXPECT_TRUE(db->TableDefs("Kontenwerte")->Indexes().empty()) << "completion adds no index";

    // A second run changes nothing.
    const QString nachher = SchemaListe(*db);
    // The first run has appended the markers, so this one must find nothing to do.
    for (int16_t nr : {1, 2, 3})
        TabelleErzeugen(nr, *db);
    EXPECT_EQ(SchemaListe(*db), nachher);
    // Without this line the test of the second run would also pass if completion did nothing at
    // all.
    EXPECT_NE(kontenVorher, nachher);
    db->Close();
}

TEST_F(Schema, FailedCreationLeavesNoTableAndNamesIt)
{
    Anlegen(1);
    dao::DatabasePtr db = Datei(1);
    // The table has to go first, since TabelleErzeugen would only complete an existing one.
    db->DeleteTableDef("Splittvorlagen");
    // An unknown type code for the cost-centre field makes the creation fail on that field.
    Programm().KostenstellenFeldtyp = 99;
    {
        // The script answers one message box with OK. Its block ends before the next script
        // begins, so each judges only the calls made in it.
        Testskript s({vbOK});
        TabelleErzeugen(10, *db);
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith("Fehler bei der Neuanlage der Datenbank-Tabelle: Splittvorlagen\rFehler: "))
            << s.texte()[0].toStdString();
    }
    EXPECT_FALSE(db->FindTableDef("Splittvorlagen"));
    // The failed creation must also end its transaction; otherwise later work in the shared
    // workspace would run inside it.
    EXPECT_EQ(ArbeitsbereichHolen().TransactionLevel(), 0);
    Programm().KostenstellenFeldtyp = 3;
    {
        // No answer is prepared, because neither the successful creation nor the numbers 0, 24 and
        // -1 may show a message.
        Testskript s;
        TabelleErzeugen(10, *db);
        TabelleErzeugen(0, *db);
        TabelleErzeugen(24, *db);
        TabelleErzeugen(-1, *db);
    }
    ASSERT_TRUE(db->FindTableDef("Splittvorlagen"));
    EXPECT_EQ(db->TableDefs("Splittvorlagen")->Fields("Kostenstelle").Type(), dao::dbInteger);
    db->Close();
}

// The rules of the stored values hold for a journal row written past the layer: every value the
// layer refuses before it writes (a number out of its type's range, a text where a number or a date
// belongs, a date that is no calendar date, a text longer than its field) is refused by the file
// itself when it comes through plain SQL, naming the rule, and the row is not written. So bulk
// writers that go faster never depend on the layer alone.
TEST_F(Schema, EveryRefusedJournalValueIsRefusedByTheFileThroughPlainSql)
{
    Anlegen(1);
    dao::DatabasePtr db = Datei(1);
    sqlite3* roh = db->Handle();
    // The value goes into the SQL exactly as written, so its own quotes decide whether SQLite sees
    // a text or a number. Only LfdNr and the tested column are set, which ties a refusal to that
    // one value.
    auto schreiben = [&](int32_t nr, const char* spalte, const char* wert) {
        const QByteArray sql = QStringLiteral("INSERT INTO Journal (LfdNr, %1) VALUES (%2, %3)")
                                   .arg(QString::fromUtf8(spalte))
                                   .arg(nr)
                                   .arg(QString::fromUtf8(wert))
                                   .toUtf8();
        char* text = nullptr;
        const int rc = sqlite3_exec(roh, sql.constData(), nullptr, nullptr, &text);
        // The message belongs to SQLite and is copied before it is freed. On success it stays
        // null, which sqlite3_free accepts.
        const QString fehler = text ? QString::fromUtf8(text) : QString();
        sqlite3_free(text);
        return std::pair{rc, fehler};
    };
    struct Fall {
        const char* spalte;
        const char* wert;
        const char* regel;   // the rule named in the refusal; nullptr: the value is taken
    };
    // Pairs on both sides of a limit show where it lies: five characters fit into Belegnummer and
    // six do not; 29 February 2024 exists and the 30th does not. 40000 exceeds the 32767 of a
    // 16-bit StapelNr.
    const Fall fälle[] = {
        {"Brutto", "12.5", nullptr},
        {"Brutto", "900000000001", "qz3349 Brutto"},
        {"Brutto", "'zwölf'", "qz3464 Brutto"},
        {"EA", "-1", nullptr},
        {"EA", "2", "qz3349 EA"},
        {"StapelNr", "40000", "qz3349 StapelNr"},
        {"Belegdatum", "'2024-02-29'", nullptr},
        {"Belegdatum", "'2024-02-30'", "qz3464 Belegdatum"},
        {"Belegdatum", "'2024-13-01'", "qz3464 Belegdatum"},
        {"Belegdatum", "'31.01.2024'", "qz3464 Belegdatum"},
        {"Belegdatum", "45000", "qz3464 Belegdatum"},
        {"Belegnummer", "'12345'", nullptr},
        {"Belegnummer", "'123456'", "qz3163 Belegnummer"},
        {"Währungsstellen", "'zwei'", "qz3464 Währungsstellen"},
    };
    // Moves on only after an accepted row, so a refused attempt leaves no gap and its number is
    // used again.
    int32_t nr = 1;
    long geschrieben = 0;
    for (const Fall& f : fälle) {
        const auto [code, text] = schreiben(nr, f.spalte, f.wert);
        if (!f.regel) {
            EXPECT_EQ(code, SQLITE_OK) << f.spalte << " = " << f.wert << ": " << text.toStdString();
            ++geschrieben;
            ++nr;
            continue;
        }
        // Extended result codes carry the basic code in their low byte: 275 & 0xFF is 19,
        // SQLITE_CONSTRAINT. The mask makes the check hold whether or not extended codes are
        // switched on.
        EXPECT_EQ(code & 0xFF, SQLITE_CONSTRAINT) << f.spalte << " = " << f.wert;
        EXPECT_TRUE(text.contains(QString::fromUtf8(f.regel))) << f.spalte << " = " << f.wert << ": " << text.toStdString();
    }
    // Four of the fourteen cases are accepted, so four rows must be there.
    EXPECT_EQ(ErsterWert(*db, "SELECT Count(*) FROM Journal").toLong(), geschrieben) << "no refused row was written";
    db->Close();
}
