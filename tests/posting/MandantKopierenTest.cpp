// Copying the open client into a new client number.
#include <QDir>
#include <QFileInfo>

#include "PruefungTestHilfe.h"
#include "core/Protokoll.h"
#include "posting/MandantKopieren.h"

// Copies a filled client through MandantUmkopieren, with the number typed in by a script, and
// compares the result with the source. A successful copy switches the program to the new client,
// so db() and OffenerMandant() then mean the copy and the source has to be opened separately.
// Zeilenzahlen reduces a database to its row counts per table, which lets two files be compared as
// a whole. The other tests cover rejected input and the key type of cost centres.
class MandantKopierenTest : public PruefungsUmgebung {
protected:
    // Rows per table of a database file, opened on its own.
    std::map<std::string, long> Zeilenzahlen(dao::Database& d)
    {
        // Keyed by table name, so the order of the tables in the file does not matter and a table
        // that exists on one side only also makes the maps differ.
        std::map<std::string, long> n;
        for (const dao::TableDefPtr& t : d.TableDefs())
            n[t->Name().toStdString()] = t->RecordCount();
        return n;
    }
};

TEST_F(MandantKopierenTest, CopiesEveryTableIntoTheNewNumberAndOpensIt)
{
    KontoAnlegen(QStringLiteral("1200"));
    KontoAnlegen(QStringLiteral("8400"));
    BuchungSchreiben(1);
    // A split booking has its details in a second table, which the next line fills, so the copy
    // must carry over both.
    BuchungSchreiben(2, {{QStringLiteral("Splittbuchung"), Variant(true)}});
    SplittzeileSchreiben(2, 1, QStringLiteral("1200"), Currency::fromUnits(5), std::nullopt);
    KontenwertSetzen(QStringLiteral("1200"), 2024, QStringLiteral("ABSoll"), Variant(Currency::fromUnits(5)));
    // Every account has its row of the year, as opening a client makes sure.
    KontenwertSetzen(QStringLiteral("8400"), 2024, QStringLiteral("ABSoll"), Variant::null());
    Einfügen(QStringLiteral("Einstellungen"), {{QStringLiteral("Einstellung"), Variant("Testwert")}, {QStringLiteral("Wert"), Variant("alt")}});
    AktionProtokollieren(QStringLiteral("Test"), QStringLiteral("vor dem Kopieren"));
    // Tables that a client file gets at its first opening: categories and change protocols.
    Einfügen(QStringLiteral("KategorienDefinition"), {{QStringLiteral("LfdNr"), Variant(int32_t(1))}, {QStringLiteral("Text"), Variant("Kfz")}});
    Einfügen(QStringLiteral("KategorienKontoNr"), {{QStringLiteral("KategorieNr"), Variant(int32_t(1))}, {QStringLiteral("KontoNr"), Variant("1200")}});
    Einfügen(QStringLiteral("ProtokollKonten"), {{QStringLiteral("KontoNr"), Variant("1200")}});
    // A field that only the old file has.
    {
        // The inner block releases the table definition before the UPDATE below uses the new
        // field.
        dao::TableDefPtr konten = db().TableDefs(QStringLiteral("Konten"));
        konten->AppendField(dao::Field(QStringLiteral("Zusatz"), dao::dbText, 20));
    }
    // Only one account gets a value. Reading it back from the copy proves that both the added
    // field and its content were carried over.
    db().Execute(QStringLiteral("UPDATE Konten SET Zusatz = 'extra' WHERE KontoNr = '8400'"));
    // Set in memory only; nothing in this test writes it to the file. Finding 5 again after the
    // copy therefore needs the value to be brought across.
    OffenerMandant().AktuellerZeitraum = 5;
    {
        Testskript s({vbOK});
        s.eingabe(QStringLiteral("7"));
        MandantUmkopieren();
        // The input prompt counts as a shown box too: entry 0 is the prompt, entry 1 the closing
        // message. ASSERT is needed because both are indexed next.
        ASSERT_EQ(s.gezeigt().size(), 2u);
        EXPECT_EQ(s.gezeigt()[0].text, QStringLiteral("Bitte geben Sie die Mandant-Nr an, in den die\rvorhandenen Daten des aktuellen Mandanten\r"
                                                      "hineinkopiert werden sollen.\r\rDie Mandant-Nr darf noch nicht vorhanden sein."));
        EXPECT_EQ(s.gezeigt()[1].text, QStringLiteral("Der neue Mandant wurde angelegt, aktiviert und umkopiert."));
    }
    Mandantstatus& m = OffenerMandant();
    ASSERT_EQ(m.AktuellerMandant, 7);
    ASSERT_TRUE(m.MandantDatenbank);
    // The file name carries the number padded to three digits, so 7 becomes 007.
    EXPECT_EQ(QFileInfo(m.MandantDatenbank->Name()).fileName(), QStringLiteral("QZBU007.MDB"));
    // The copied settings are in force, not those of the empty new file.
    EXPECT_EQ(m.AktuellerZeitraum, 5);
    // This row must not be a plain copy, as the source holds client 1. The count below ensures
    // that there is one row in total, not the copied one beside the new file's own.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT MandantNr FROM Mandant")), 7);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Mandant")), 1);
    {
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT Zusatz FROM Konten WHERE KontoNr = '8400'"), dao::RecordsetTyp::Snapshot);
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Value(0).toString(), QStringLiteral("extra"));
    }
    // The source is no longer the open client, so it is opened from its file and closed again once
    // counted.
    dao::DatabasePtr quelle = ArbeitsbereichHolen().OpenDatabase(dir.file(QStringLiteral("QZBU001.MDB")), false, true);
    const auto alt = Zeilenzahlen(*quelle);
    quelle->Close();
    const auto neu = Zeilenzahlen(db());
    EXPECT_EQ(neu, alt);
    // Equal maps alone would also hold if both sides had lost their rows, so the rows written
    // above are counted in absolute numbers as well.
    EXPECT_EQ(neu.at("Journal"), 2);
    EXPECT_EQ(neu.at("KategorienDefinition"), 1);
    EXPECT_EQ(neu.at("KategorienKontoNr"), 1);
    EXPECT_EQ(neu.at("ProtokollKonten"), 1);
    EXPECT_EQ(Programm().KostenstellenFeldtyp, 0);

    // The number is taken now: only the message, nothing else.
    {
        Testskript s({vbOK});
        // Number 1 is the source client itself, whose file still exists. The message is read with
        // last(), because the input prompt is in the list before it.
        s.eingabe(QStringLiteral("1"));
        MandantUmkopieren();
        EXPECT_EQ(s.texte().last(), QStringLiteral("Die Mandant-Nr ist bereits vorhanden!\r\r"
                                                   "Bitte wiederholen Sie die Aktion und geben eine\rneue Mandant-Nr an."));
    }
    // The refused attempt leaves client 7 open and does not switch back to 1.
    EXPECT_EQ(m.AktuellerMandant, 7);
    EXPECT_EQ(Programm().KostenstellenFeldtyp, 0);
}

TEST_F(MandantKopierenTest, InputThatIsNoNumberOrOutOfRangeChangesNothing)
{
    struct Fall {
        // An empty optional means that the prompt is cancelled, which is kept apart from
        // confirming an empty text.
        std::optional<QString> eingabe;
        bool meldung;
    };
    // Text, cancel and empty input end silently. 10000 and -3 are numbers, but lie just above and
    // below the range from 0 to 9999, so they get a message.
    const Fall fälle[] = {{QStringLiteral("abc"), false}, {std::nullopt, false}, {QStringLiteral(""), false},
                          {QStringLiteral("10000"), true}, {QStringLiteral("-3"), true}};
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.eingabe.value_or(QStringLiteral("<Abbruch>")).toStdString());
        // An answer is supplied only where a message is expected; the silent cases get an empty
        // script.
        Testskript s(f.meldung ? std::vector<int>{vbOK} : std::vector<int>{});
        if (f.eingabe)
            s.eingabe(*f.eingabe);
        else
            s.eingabeAbbrechen();
        MandantUmkopieren();
        if (f.meldung) {
            EXPECT_TRUE(s.texte().last().startsWith(QStringLiteral("Die Mandant-Nr muss zwischen 0 und 9999 liegen!")));
        }
    }
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 1);
    // Checked once after all five cases: client 1 is still open and its file is the only database
    // in the folder, so no attempt left a half-made file behind.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.MDB")}, QDir::Files), QStringList{QStringLiteral("QZBU001.MDB")});
}

TEST_F(MandantKopierenTest, TextCostCentresStayTextAlsoWhenFilesAreOpenedExclusively)
{
    Programm().ExklusivÖffnen = true;
    {
        Meldungsskript still;
        MandantSchließen();
    }
    // Starts from an empty state, so that nothing of the closed client is carried into the one
    // created next.
    OffenerMandant() = Mandantstatus{};
    // The field type has to be set before MandantAnlegen, which gives the new file its text column
    // for cost centres.
    Programm().KostenstellenFeldtyp = dao::dbText;
    {
        Testskript s;
        bool erfolg = false;
        MandantAnlegen(2, 2024, QStringLiteral("EUR"), 2, erfolg);
        ASSERT_TRUE(erfolg);
        // Back to 0 before the copy. The text type of client 8 can then only come from the source
        // file and not from a setting left over here.
        Programm().KostenstellenFeldtyp = 0;
        bool offen = false;
        MandantÖffnen(2, offen, false);
        ASSERT_TRUE(offen);
    }
    // Confirms the starting point: without a text column in the source, the checks after the copy
    // would prove nothing.
    ASSERT_EQ(db().TableDefs(QStringLiteral("Journal"))->Fields(QStringLiteral("Kostenstelle")).Type(), dao::dbText);
    {
        Testskript s({vbOK});
        s.eingabe(QStringLiteral("8"));
        MandantUmkopieren();
    }
    ASSERT_EQ(OffenerMandant().AktuellerMandant, 8);
    EXPECT_EQ(db().TableDefs(QStringLiteral("Journal"))->Fields(QStringLiteral("Kostenstelle")).Type(), dao::dbText);
    // The key occurs in the journal and in the cost centre table, and both must have the same type
    // to match each other.
    EXPECT_EQ(db().TableDefs(QStringLiteral("Kostenstellen"))->Fields(QStringLiteral("Kostenstelle")).Type(), dao::dbText);
    EXPECT_TRUE(OffenerMandant().KostenstelleAlsText);
    // The program-wide setting must be 0 again after the copy, or it would affect the next client
    // created.
    EXPECT_EQ(Programm().KostenstellenFeldtyp, 0);
}
