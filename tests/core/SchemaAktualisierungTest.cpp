// The upgrade of an old client database at its opening, the protocol and the category tables.
#include <set>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "MandantTestHilfe.h"
#include "core/Schema.h"

namespace {

QSet<QString> Menge(const char* namen)
{
    // Takes names separated by spaces. Empty parts are skipped, so a trailing or doubled space
    // does no harm, and a name given twice counts once.
    QSet<QString> m;
    for (const QString& n : QString::fromUtf8(namen).split(' ', Qt::SkipEmptyParts))
        m.insert(n);
    return m;
}

// The fields that later program versions added, per table: the completion lists and the fields
// of the upgrade steps.
QSet<QString> SpätereFelder(int16_t nr)
{
    // Shared by tables 8 and 20, the latter adding Splittbuchung. Adjacent literals are joined
    // without a separator, so a line that another follows must end in a space; otherwise its last
    // name and the next one would merge into a single unknown name, and both fields would stay in
    // the old file.
    const char* journal =
        "Neubuchung Währung Währungsbetrag Währungseinheit Währungsstellen Währungkurs Bemerkung Zusatzinfo "
        "Festschreibungsdatum HistorieVorhanden UStKuerzel Erfassungsdatum Variofeld1 Variofeld2 BelegDokument";
    switch (nr) {
    case 1: return Menge("ErstesBuchungsjahr Hauptwährung HauptwährungNachkomma UStIdNr");
    case 2: return Menge("MitNullSaldo SonstigeKennziffer1 SonstigeKennziffer2 SonstigeKennziffer3 "
                         "SonstigeKennziffer4 UStIdNrZulassen UStIdNrSperre");
    case 3: {
        QSet<QString> m = Menge("ManuellerABWert");
        // Two digits padded with zero: BudgetMonat01 to BudgetMonat12.
        for (int i = 1; i <= 12; ++i)
            m.insert(QStringLiteral("BudgetMonat%1").arg(i, 2, 10, QLatin1Char('0')));
        return m;
    }
    case 4: return Menge("SplittvorlageAlsProzent FreieBuchung");
    // Kostenstelle stays: a completion would bring it back as Integer.
    case 6: return Menge("Abgangsdatum Anlagenspiegel AfABeginn AfAZu AfAAb WirtschaftsjahrZugang "
                         "WirtschaftsjahrAbgang Identnummer AlternativKonto AfAMonate");
    case 7: return Menge("AfAMonatsStatus AfAMonateKumuliert");
    case 8: return Menge(journal);
    case 9: return Menge("SollW HabenW");
    case 11: return Menge("Memowert");
    case 12: return Menge("Budget Saldovortrag Projektstart Projektende");
    case 20: return Menge(journal) + Menge("Splittbuchung");
    // A table without an entry is created with its full present field list.
    default: return {};
    }
}

// Tables whose text fields get the empty-text pass of the upgrade: made here without it.
const std::set<int16_t> MitLeerDurchgang{1, 2, 4, 6, 8, 9, 10, 15, 20, 21};

// Builds a client file as an older program version left it.
void AlteDateiAnlegen(const QString& pfad, int16_t mandantNr)
{
    dao::DatabasePtr db = ArbeitsbereichHolen().CreateDatabase(pfad);
    // Table numbers run from 1 to TabellenAnzahl inclusive, and each must have a definition, as
    // the result is dereferenced unchecked.
    for (int16_t nr = 1; nr <= TabellenAnzahl; ++nr) {
        const Tabellendefinition def = *TabellenDefinition(nr, 0);
        const QSet<QString> später = SpätereFelder(nr);
        dao::TableDefPtr td = db->CreateTableDef(def.Name);
        for (const Felddefinition& d : FeldlisteZerlegen(def.Felder)) {
            if (später.contains(d.Name))
                continue;
            // The defined size is passed on for text fields alone; other types get 0.
            dao::Field f(d.Name, d.Typ, d.Typ == dao::dbText ? d.Größe : 0, d.Attribute);
            const bool text = d.Typ == dao::dbText || d.Typ == dao::dbMemo;
            // Sets each text field to the state that the upgrade has to change or leave. Text in
            // table 3, which is not in the set, accepts the empty text from the start; text in
            // table 1 refuses it. KontoNr in table 2 is the exception within the set: it starts
            // out accepting.
            f.SetAllowZeroLength(text && (!MitLeerDurchgang.count(nr) || (nr == 2 && d.Name == "KontoNr")));
            td->AppendField(f);
        }
        for (const Indexdefinition& x : IndexlisteZerlegen(def.Indizes)) {
            if (nr == 9 || (nr == 8 && x.Name == "PrimaryKey"))
                continue;  // added by the upgrade
            dao::Index index(x.Name);
            // Table 8 gets its index without LfdNr, the condition under which the opening rebuilds
            // it. Other tables keep the defined index fields.
            index.SetFields(nr == 8 ? QStringLiteral("+Belegdatum;+Belegnummer") : x.Felder);
            index.Unique = x.Eindeutig;
            index.Primary = x.Primär;
            td->AppendIndex(index);
        }
        db->AppendTableDef(td);
    }
    db->Execute("INSERT INTO Mandant (MandantNr, Suchname, Buchungsjahr) VALUES (?, 'Altbestand', 2023)",
                dao::dbFailOnError, {Variant(mandantNr)});
    // The bookings differ in Rechenart, and gross and net are never equal, so the amount found
    // after the upgrade shows which of the two was taken: 119 here can only be Brutto, 200 for the
    // next booking only Netto.
    db->Execute("INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer, Brutto, Netto, Rechenart) "
                "VALUES (1, '2023-02-01', '1', 119, 100, 'B')",
                dao::dbFailOnError);
    db->Execute("INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer, Brutto, Netto, Rechenart) "
                "VALUES (2, '2023-02-01', '2', 238, 200, 'N')",
                dao::dbFailOnError);
    // Rechenart is left out and so stays Null, a case apart from the empty text of booking 5.
    db->Execute("INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer, Brutto, Netto) "
                "VALUES (3, '2023-02-02', '3', 11.9, 10)",
                dao::dbFailOnError);
    db->Execute("INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer, Brutto, Netto, Rechenart) "
                "VALUES (4, '2023-02-03', '4', 59.5, 50, 'U')",
                dao::dbFailOnError);
    db->Execute("INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer, Brutto, Netto, Rechenart) "
                "VALUES (5, '2023-02-04', '5', 5, 4, '')",
                dao::dbFailOnError);
    db->Execute("INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer, Brutto, Netto, Rechenart) "
                "VALUES (6, '2023-02-05', '6', 6, 3, 'S')",
                dao::dbFailOnError);
    db->Execute("INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, Soll, Haben) VALUES (1, 1, '1800', 119, 0)",
                dao::dbFailOnError);
    // Closed here because the tests open the same file again through the program's own routine.
    db->Close();
}

} // namespace

using SchemaAktualisierung = MandantUmgebung;

TEST_F(SchemaAktualisierung, OldFileIsUpgradedToTheGoldenSchemaByOneOpening)
{
    // The number appears twice, in the file's path and in its Mandant record, and both must name
    // the same client.
    AlteDateiAnlegen(Pfad(7), 7);
    {
        // The file predates the currency fields: the opening asks for the bookings' currency.
        Testskript s;
        s.eingabe("DM");
        ASSERT_TRUE(Öffnen(7));
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith("Der Mandant wurde noch nicht auf die Mehrwährungsfähigkeit umgestellt!"));
    }
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    // Kept as text, because the database reference above belongs to this opening and the
    // comparisons come after later ones.
    const QString nachErsterÖffnung = SchemaListe(db);

    // Gross bookings (B, U and empty) carry the gross amount, net ones the net amount.
    dao::RecordsetPtr rs = db.OpenRecordset(
        "SELECT LfdNr, Währungsbetrag, Währung, Währungkurs, Währungseinheit, Währungsstellen FROM Journal ORDER BY LfdNr",
        dao::RecordsetTyp::Snapshot);
    // LfdNr 1 B, 2 N, 3 Null, 4 U, 5 empty, 6 S.
    const Currency erwartet[] = {Currency::fromUnits(119), Currency::fromUnits(200), *Currency::parseDot("11.9"),
                                 *Currency::parseDot("59.5"), Currency::fromUnits(5), Currency::fromUnits(3)};
    // Booking 3 shows that Null counts as gross too: Brutto 11.9 and Netto 10 give 11.9. Booking 6
    // with S falls on the net side: 6 and 3 give 3.
    for (const Currency& betrag : erwartet) {
        // Ends the test at a missing row, since the reads below need a current record.
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Value(1).toCurrency(), betrag) << "LfdNr " << rs->Value(0).toLong();
        EXPECT_EQ(rs->Value(2).toString(), "DM");
        EXPECT_EQ(rs->Value(3).toDouble(), 1.0);
        EXPECT_EQ(rs->Value(4).toDouble(), 1.0);
        EXPECT_EQ(rs->Value(5).toInt16(), -1);
        rs->MoveNext();
    }
    EXPECT_TRUE(rs->Eof());
    rs->Close();
    // The split line had Soll 119 and no SollW field at all; the upgrade adds the field and
    // carries the amount over.
    EXPECT_EQ(ErsterWert(db, "SELECT SollW FROM Splittbuchungen").toCurrency(), Currency::fromUnits(119));
    EXPECT_EQ(OffenerMandant().AktuelleHauptwährung, "DM");
    EXPECT_EQ(OffenerMandant().AktuelleNachkommastellen, -1);

    // A second opening changes nothing.
    OffenerMandant().AktuellerMandant = -1;
    {
        // No currency is prepared this time: the first opening added the fields and filled them.
        Testskript s;
        ASSERT_TRUE(Öffnen(7));
    }
    EXPECT_EQ(SchemaListe(*OffenerMandant().MandantDatenbank), nachErsterÖffnung);

    // The same schema as a client made now and opened once (later fields may stand elsewhere in
    // the column order, so fields are compared by name).
    Anlegen(8);
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(8));
    }
    dao::Database& neu = *OffenerMandant().MandantDatenbank;
    testutil::MitGoldenVergleichen(SchemaListe(neu), QStringLiteral("schema/geoeffneter_mandant.txt"));
    // In file order the two lists may differ, so here just their number of lines is compared. The
    // comparison by name further down then covers the contents.
    EXPECT_EQ(nachErsterÖffnung.split('\n').size(), SchemaListe(neu).split('\n').size());
    // Client 8 is the open one by now, so the upgraded file has to be opened separately.
    dao::DatabasePtr alt = Datei(7);
    EXPECT_EQ(SchemaListe(*alt, true).toStdString(), SchemaListe(neu, true).toStdString());
    alt->Close();
}

TEST_F(SchemaAktualisierung, UpgradeLeavesExistingFieldsAndGoodIndexesAlone)
{
    Anlegen(3);
    {
        dao::DatabasePtr db = Datei(3);
        auto journal = db->TableDefs("Journal");
        // Replaces the index by one that holds LfdNr in first place and is not unique. The opening
        // has to accept it as it is, although it would build a different one itself.
        journal->DeleteIndex("Belegdatum");
        dao::Index x("Belegdatum");
        x.SetFields("+LfdNr;+Belegdatum");
        journal->AppendIndex(x);
        // A default that the opening must correct, in contrast to the index above: it is expected
        // to read Date() afterwards.
        journal->Fields("Erfassungsdatum").SetDefaultValue("Now()");
        // Variofeld1 of another size; Konten.KontoNr accepting the empty text.
        db->DeleteTableDef("Kostenstellen");
        auto ks = db->CreateTableDef("Kostenstellen");
        // The table comes back with two fields, the text one 30 long. The opening has to add the
        // others, such as Geändert_durch, without resizing this one.
        ks->AppendField(dao::Field("Kostenstelle", dao::dbText, 6));
        ks->AppendField(dao::Field("Kostenstellentext", dao::dbText, 30));
        db->AppendTableDef(ks);
        db->TableDefs("Konten")->Fields("KontoNr").SetAllowZeroLength(true);
        db->Close();
    }
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(3));
    }
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    auto journal = db.TableDefs("Journal");
    EXPECT_EQ(journal->Indexes("Belegdatum").Fields(), "+LfdNr;+Belegdatum") << "an index with LfdNr stays";
    // A rebuilt index would be unique, so this shows that the old one was really kept and not made
    // anew with the same fields.
    EXPECT_FALSE(journal->Indexes("Belegdatum").Unique);
    EXPECT_EQ(journal->Fields("Erfassungsdatum").DefaultValue(), "Date()");
    auto ks = db.TableDefs("Kostenstellen");
    EXPECT_EQ(ks->Fields("Kostenstellentext").Size(), 30);
    EXPECT_TRUE(ks->Fields("Kostenstellentext").AllowZeroLength());
    EXPECT_FALSE(ks->Fields("Geändert_durch").AllowZeroLength()) << "Kostenstellen get no empty-text pass";
    EXPECT_TRUE(db.TableDefs("GWG")->Fields("Geändert_durch").AllowZeroLength());
    // Was switched on before the opening, so the upgrade also takes the permission away and does
    // not just grant it.
    EXPECT_FALSE(db.TableDefs("Konten")->Fields("KontoNr").AllowZeroLength());
    EXPECT_EQ(db.TableDefs("Konten")->Fields("KonsolidierungsKontoNr").Size(), 10);
}

TEST_F(SchemaAktualisierung, JournalIndexWithoutLfdNrIsRebuilt)
{
    Anlegen(3);
    {
        dao::DatabasePtr db = Datei(3);
        auto journal = db->TableDefs("Journal");
        journal->DeleteIndex("Belegdatum");
        dao::Index x("Belegdatum");
        x.SetFields("+Belegdatum;+Belegnummer");
        journal->AppendIndex(x);
        db->Close();
    }
    Testskript s;
    ASSERT_TRUE(Öffnen(3));
    const dao::TableDefPtr journal = OffenerMandant().MandantDatenbank->TableDefs("Journal");
    const dao::Index& x = journal->Indexes("Belegdatum");
    // LfdNr is added at the end, so sorting still goes by date and number first. It also lets the
    // index be unique when two bookings share both, as long as their LfdNr differs.
    EXPECT_EQ(x.Fields(), "+Belegdatum;+Belegnummer;+LfdNr");
    EXPECT_TRUE(x.Unique);
    EXPECT_FALSE(x.Primary);
}

TEST_F(SchemaAktualisierung, CostCentreLengthFollowsTheJournalField)
{
    struct Fall {
        int16_t typ;
        int32_t größe;
        int16_t länge;
        bool alsText;
    };
    // A text field gives its own size as length, here 6. The numeric ones have no size and give
    // fixed lengths, 10 for Double and 4 for Integer, and are not treated as text.
    const Fall fälle[] = {{dao::dbText, 6, 6, true}, {dao::dbDouble, 0, 10, false}, {dao::dbInteger, 0, 4, false}};
    // Each case gets a client of its own, 20 to 22, so that no case meets the altered journal of
    // the one before.
    int16_t nr = 20;
    for (const Fall& f : fälle) {
        Anlegen(nr);
        {
            dao::DatabasePtr db = Datei(nr);
            // The journal is replaced by one with two fields. The type of Kostenstelle must
            // survive the completion of the missing fields, or the expected length would come from
            // the wrong type.
            db->DeleteTableDef("Journal");
            auto td = db->CreateTableDef("Journal");
            td->AppendField(dao::Field("LfdNr", dao::dbLong));
            td->AppendField(dao::Field("Kostenstelle", f.typ, f.größe));
            db->AppendTableDef(td);
            db->Close();
        }
        Testskript s;
        ASSERT_TRUE(Öffnen(nr));
        EXPECT_EQ(OffenerMandant().KostenstellenLänge, f.länge);
        EXPECT_EQ(OffenerMandant().KostenstelleAlsText, f.alsText);
        ++nr;
    }
}

TEST_F(SchemaAktualisierung, ProtocolTablesCopyTheBaseTableOnceAndKeepKeysNonUnique)
{
    Anlegen(4);
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(4));
    }
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    auto gwg = db.TableDefs("ProtokollGWG");
    QStringList namen;
    // Collected in table order, and the comparison is ordered too: the protocol's own LfdNr has to
    // come first and Gelöscht_am last, with the fields of the base table between them.
    for (const dao::Field& f : gwg->Fields())
        namen << f.Name();
    EXPECT_EQ(namen, (QStringList{"LfdNr", "Nr", "Suchname", "Bezeichnung", "KontoNr", "Anschaffungsdatum",
                                  "Anschaffungswert", "Geändert_durch", "Geändert_am", "Gelöscht_am"}));
    EXPECT_EQ(gwg->Fields("LfdNr").Attributes() & dao::dbAutoIncrField, dao::dbAutoIncrField);
    EXPECT_EQ(gwg->Fields("Nr").Attributes() & dao::dbAutoIncrField, 0) << "the base table's counter becomes a Long";
    db.Execute("INSERT INTO ProtokollGWG (Nr) VALUES (5)", dao::dbFailOnError);
    // The same Nr twice: a protocol holds several states of one record, so a unique key copied
    // from the base table would make this second insert fail.
    db.Execute("INSERT INTO ProtokollGWG (Nr) VALUES (5)", dao::dbFailOnError);
    // ProtokollKonten holds the fields that the upgrade gave Konten.
    EXPECT_NE(db.TableDefs("ProtokollKonten")->FindField("KonsolidierungsKontoNr"), nullptr);

    // An existing protocol table is not changed when its base table gains a field.
    db.TableDefs("Konten")->AppendField(dao::Field("Neu", dao::dbLong));
    // Taken after Neu was added to Konten, so any difference found below must come from the two
    // checking routines.
    const QString vorher = SchemaListe(db);
    ProtokollTabellenPruefen(db);
    KategorienTabellenPruefen(db);
    EXPECT_EQ(SchemaListe(db), vorher);
    EXPECT_EQ(db.TableDefs("ProtokollKonten")->FindField("Neu"), nullptr);
}

TEST_F(SchemaAktualisierung, CategoryRelationCascadesAndIsAddedToAnExistingTable)
{
    Anlegen(4);
    {
        dao::DatabasePtr db = Datei(4);
        KategorienTabellenPruefen(*db);
        // The relation goes before its table, as DAO refuses to delete a table that a relation
        // still uses. The definition table stays and gets a row, so the opening has to join a new
        // table to an existing one.
        db->DeleteRelation("KategorienmitKonten");
        db->DeleteTableDef("KategorienKontoNr");
        db->Execute("INSERT INTO KategorienDefinition (Text, Art, Position) VALUES ('Kfz', 'A', 1)", dao::dbFailOnError);
        db->Close();
    }
    Testskript s;
    ASSERT_TRUE(Öffnen(4));
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    EXPECT_EQ(ErsterWert(db, "SELECT Text FROM KategorienDefinition").toString(), "Kfz") << "existing table kept";
    // The counter assigns this number, so it is read back rather than assumed.
    const long nr = ErsterWert(db, "SELECT LfdNr FROM KategorienDefinition").toLong();
    db.Execute("INSERT INTO KategorienKontoNr (KategorieNr, KontoNr) VALUES (?, '4500')", dao::dbFailOnError,
               {Variant(int32_t(nr))});
    db.Execute("DELETE FROM KategorienDefinition", dao::dbFailOnError);
    // The account row went with its category. Without the cascade the delete would have been
    // refused or the row left behind.
    EXPECT_EQ(ErsterWert(db, "SELECT Count(*) FROM KategorienKontoNr").toLong(), 0);
}

namespace {

// The file change counter of an SQLite file (header bytes 24 to 27): every committed write
// transaction counts it up.
uint32_t Änderungszähler(const QString& pfad)
{
    const QByteArray kopf = testutil::readFile(pfad).left(28);
    if (kopf.size() < 28)
        return 0;
    // The step through uint8_t keeps a byte of 128 or more from becoming negative and filling the
    // upper bits when widened.
    auto b = [&](int i) { return uint32_t(uint8_t(kopf[i])); };
    // The highest byte comes first: the bytes 0, 0, 1, 2 give 258.
    return (b(24) << 24) | (b(25) << 16) | (b(26) << 8) | b(27);
}

int SqlGanzzahl(const QString& pfad, const char* sql)
{
    sqlite3* roh = nullptr;
    // Stays -1 when opening, preparing or stepping fails, which no COUNT can return, so a failure
    // cannot pass for an expected 0.
    int n = -1;
    // Opened read-only, so the look into the file leaves its change counter alone.
    if (sqlite3_open_v2(pfad.toUtf8().constData(), &roh, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(roh, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    // Needed after a failed open as well, because SQLite usually hands out a handle even then.
    sqlite3_close(roh);
    return n;
}

// Makes the tables of a closed file allow Null in their Yes/No fields, as files of earlier
// versions do, then leaves every Yes/No field of the journal Null and adds two accounts without
// any of their flags.
void JaNeinFelderOhneRegel(const QString& pfad)
{
    sqlite3* roh = nullptr;
    // An ASSERT in a helper leaves the helper alone, not the calling test, which therefore checks
    // for the Nulls itself afterwards.
    ASSERT_EQ(sqlite3_open(pfad.toUtf8().constData(), &roh), SQLITE_OK);
    // SQLite keeps each table's CREATE statement as text in sqlite_master. With writable_schema
    // on, that text can be edited directly, which removes the rule from the columns without
    // copying a row.
    const char* sql =
        "PRAGMA writable_schema = ON;"
        "UPDATE sqlite_master SET sql = replace(sql, ' NOT NULL ON CONFLICT REPLACE DEFAULT 0', '') WHERE type = 'table';"
        "PRAGMA writable_schema = OFF;";
    ASSERT_EQ(sqlite3_exec(roh, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(roh);
    // The connection has already read the old table definitions; the next one parses the changed
    // text.
    sqlite3_close(roh);
    dao::DatabasePtr db = ArbeitsbereichHolen().OpenDatabase(pfad);
    // Possible only with the rule gone: NOT NULL ON CONFLICT REPLACE DEFAULT 0 would turn each
    // Null into 0.
    db->Execute("UPDATE Journal SET EA = Null, Korrekturbuchung = Null",
                dao::dbFailOnError);
    db->Execute("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('1000', 'Kasse', 'B')", dao::dbFailOnError);
    db->Execute("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('8400', 'Erlöse', 'E')", dao::dbFailOnError);
    db->Close();
}

} // namespace

TEST_F(SchemaAktualisierung, YesNoFieldsOfAnOlderFileBecomeFalseAndHiddenAccountsStayListed)
{
    AlteDateiAnlegen(Pfad(7), 7);
    JaNeinFelderOhneRegel(Pfad(7));
    ASSERT_EQ(SqlGanzzahl(Pfad(7), "SELECT COUNT(*) FROM Journal WHERE EA IS NULL"), 6) << "the file holds Null";
    ASSERT_EQ(SqlGanzzahl(Pfad(7), "SELECT COUNT(*) FROM pragma_table_info('Konten') WHERE name = 'Ausblenden'"), 0);
    auto gelistet = [] {
        Mandantstatus& m = OffenerMandant();
        // The filter is where Null does damage: Not Null is again Null, so an account with an
        // unset Ausblenden would drop out of the list as if it were hidden.
        EXPECT_EQ(m.KontenAusblendenFilter, QStringLiteral(" AND (Not Konten.Ausblenden)")) << "the hide filter is on";
        dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(QStringLiteral("SELECT KontoNr FROM Konten WHERE KontoNr > ''")
                                                                     + m.KontenAusblendenFilter + QStringLiteral(" ORDER BY KontoNr"),
                                                                 dao::RecordsetTyp::Snapshot);
        QStringList konten;
        for (; !rs->Eof(); rs->MoveNext())
            konten << rs->Value(0).toString();
        rs->Close();
        return konten;
    };
    auto schließen = [] {
        Meldungsskript still;
        MandantSchließen();
        OffenerMandant().AktuellerMandant = -1;
    };
    {
        Testskript s;
        s.eingabe("DM");
        ASSERT_TRUE(Öffnen(7));
    }
    EXPECT_EQ(gelistet(), (QStringList{"1000", "8400"}));
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    EXPECT_EQ(ErsterWert(db, "SELECT COUNT(*) FROM Konten WHERE Saldierung = False AND Ausblenden = False").toLong(), 2);
    EXPECT_EQ(ErsterWert(db, "SELECT COUNT(*) FROM Journal WHERE EA = False AND Korrekturbuchung = False").toLong(), 6);
    schließen();
    // Counts the Yes/No columns that still allow Null, so 0 means the rule is back in the table
    // definition and not just in the rows. The name notnull is quoted because SQLite also knows it
    // as an operator.
    for (const char* tabelle : {"Konten", "Journal", "Buchungsvorlagen", "Mandant", "Kontenwerte", "JournalHistorie"})
        EXPECT_EQ(SqlGanzzahl(Pfad(7), QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('%1') WHERE type = 'BOOLEAN'"
                                                      " AND \"notnull\" = 0").arg(tabelle).toUtf8().constData()),
                  0)
            << tabelle;

    // The second opening finds the file up to date and writes nothing.
    const uint32_t vorher = Änderungszähler(Pfad(7));
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(7));
    }
    EXPECT_EQ(Änderungszähler(Pfad(7)), vorher);

    // An account added later without its flags, or given Null for one, is listed too.
    dao::Database& wieder = *OffenerMandant().MandantDatenbank;
    wieder.Execute("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('1200', 'Bank', 'B')", dao::dbFailOnError);
    // The restored rule acts on updates too: each Null is replaced by the default 0, so account
    // 1200 ends up not hidden and brings the count to three.
    wieder.Execute("UPDATE Konten SET Saldierung = Null, Ausblenden = Null WHERE KontoNr = '1200'", dao::dbFailOnError);
    EXPECT_EQ(gelistet(), (QStringList{"1000", "1200", "8400"}));
    EXPECT_EQ(ErsterWert(wieder, "SELECT COUNT(*) FROM Konten WHERE Saldierung = False AND Ausblenden = False").toLong(), 3);
}

TEST_F(SchemaAktualisierung, OpeningAnUpToDateClientWritesNothing)
{
    Anlegen(4);
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(4));
    }
    {
        Meldungsskript still;
        MandantSchließen();
    }
    // The first opening of a new client may still write, so the starting value is taken after it.
    const uint32_t vorher = Änderungszähler(Pfad(4));
    // The extra connection is closed inside the lambda, before the opening under test.
    const QString schema = [&] {
        dao::DatabasePtr db = Datei(4);
        const QString s = SchemaListe(*db);
        db->Close();
        return s;
    }();
    OffenerMandant().AktuellerMandant = -1;
    {
        Testskript s;
        ASSERT_TRUE(Öffnen(4));
    }
    EXPECT_EQ(Änderungszähler(Pfad(4)), vorher) << "no write transaction at all";
    EXPECT_EQ(SchemaListe(*OffenerMandant().MandantDatenbank), schema);
}
