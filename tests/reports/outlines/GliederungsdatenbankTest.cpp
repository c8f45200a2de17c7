// The outline database: made when missing, completed when older, refused when it is no database.
#include <QDir>
#include <QFile>

#include "MandantUmgebung.h"
#include "core/Reparatur.h"
#include "core/Schema.h"
#include "platform/ui/Meldungen.h"
#include "reports/outlines/Gliederungsdatenbank.h"

namespace {

// Checks how the outline database file is created, brought up to date, refused and compacted. The
// tests work on the file in the global folder: they prepare it or leave it out, call
// GliederungsDatenbankOeffnen and look at the result. Felder describes a table as it stands in the
// file, and Erwartet describes a definition list in the same line format, so a table is checked by
// comparing two string lists. AlteDatei writes files with shortened definitions, which Bis cuts
// from the current ones.
class Gliederungsdatenbank : public MandantUmgebung {
protected:
    // Worked out anew at each call, so it follows a changed global folder. Nothing is put between
    // folder and file name, so the folder has to end in a slash.
    QString Pfad() const { return Programm().GlobalesVerzeichnis + GliederungsDateiname; }

    // The fields of a table as "Name:Typ:Größe:Attribute:Leer" lines.
    static QStringList Felder(dao::Database& db, const QString& tabelle)
    {
        QStringList t;
        const dao::TableDefPtr td = db.TableDefs(tabelle);
        // The size is reported for text fields only, and the attributes are reduced to the
        // auto-increment bit. Other values a database may report for a field therefore cannot
        // upset the comparison.
        for (const dao::Field& f : td->Fields())
            t << QStringLiteral("%1:%2:%3:%4:%5")
                     .arg(f.Name())
                     .arg(f.Type())
                     .arg(f.Type() == dao::dbText ? f.Size() : 0)
                     .arg(f.Attributes() & dao::dbAutoIncrField)
                     .arg(f.AllowZeroLength() ? 1 : 0);
        return t;
    }
    // The same from a definition list.
    static QStringList Erwartet(const QString& liste)
    {
        QStringList t;
        // Has to build its lines exactly as Felder does. The definitions are not asked about empty
        // strings; the rule that text and memo fields allow them, and other types do not, is
        // stated here.
        for (const Felddefinition& d : FeldlisteZerlegen(liste))
            t << QStringLiteral("%1:%2:%3:%4:%5")
                     .arg(d.Name)
                     .arg(d.Typ)
                     .arg(d.Typ == Feldtyp::Text ? d.Größe : 0)
                     .arg(d.Attribute & dao::dbAutoIncrField)
                     .arg(d.Typ == Feldtyp::Text || d.Typ == Feldtyp::Memo ? 1 : 0);
        return t;
    }

    // An older file: its Gliederungstexte with `felder`, its BWA table with `bwaFelder` (none when empty).
    void AlteDatei(const QString& felder, const QString& bwaFelder)
    {
        // Creates the file and does not look for an existing one, so a caller that runs several
        // cases has to remove the previous file first.
        dao::DatabasePtr db = ArbeitsbereichHolen().CreateDatabase(Pfad());
        for (const auto& [name, liste] : {std::pair{QStringLiteral("Gliederungstexte"), felder},
                                          std::pair{QStringLiteral("BWAGliederungstexte"), bwaFelder}}) {
            // An empty list means that the table is missing from the file altogether, not that it
            // has no fields.
            if (liste.isEmpty())
                continue;
            dao::TableDefPtr td = db->CreateTableDef(name);
            for (const Felddefinition& d : FeldlisteZerlegen(liste))
                td->AppendField(dao::Field(d.Name, d.Typ, d.Typ == Feldtyp::Text ? d.Größe : 0, d.Attribute));
            db->AppendTableDef(td);
        }
        // The row whose survival is checked after the update. It uses only SortierNr and Name,
        // which a shortened list therefore has to keep.
        db->Execute(QStringLiteral("INSERT INTO Gliederungstexte (SortierNr, Name) VALUES ('00001', 'Alt')"), dao::dbFailOnError);
        db->Close();
    }
};

// The first fields of a list, up to (not including) `bis`.
QString Bis(const QString& liste, const QString& bis)
{
    // Cuts at the first occurrence. If `bis` does not occur, indexOf gives -1 and left(-1) returns
    // the whole list, so a misspelt field name would produce a complete table and test nothing.
    return liste.left(liste.indexOf(bis));
}

TEST_F(Gliederungsdatenbank, MissingFileIsCreatedWithBothTablesAndTheirKeys)
{
    Testskript s;
    dao::DatabasePtr db;
    ASSERT_TRUE(GliederungsDatenbankOeffnen(db));
    ASSERT_TRUE(db);
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Bitte warten! Die Gliederungs-Datenbank wird neu erzeugt..."));
    // List equality covers the order of the fields too, not just their presence.
    EXPECT_EQ(Felder(*db, QStringLiteral("Gliederungstexte")), Erwartet(GliederungstexteFelder));
    EXPECT_EQ(Felder(*db, QStringLiteral("BWAGliederungstexte")), Erwartet(BWAGliederungstexteFelder));
    for (const QString& t : {QStringLiteral("Gliederungstexte"), QStringLiteral("BWAGliederungstexte")}) {
        const dao::TableDefPtr td = db->TableDefs(t);
        const dao::Index* i = td->FindIndex(QStringLiteral("PrimaryKey"));
        ASSERT_NE(i, nullptr) << t.toStdString();
        EXPECT_TRUE(i->Primary);
        // The plus sign marks an ascending key field.
        EXPECT_EQ(i->Fields(), QStringLiteral("+LfdNr"));
    }
    // Yes/No fields hold -1/0: variable lines (Positionsart false) come first.
    db->Execute(QStringLiteral("INSERT INTO Gliederungstexte (SortierNr, Text, Positionsart, Name) VALUES ('00001', 'Textzeile', True, 'G')"),
                dao::dbFailOnError);
    // The text line has the smaller SortierNr, 00001 against 00009. Sorted by number alone it
    // would come first, so the result below shows that Positionsart decides.
    db->Execute(QStringLiteral("INSERT INTO Gliederungstexte (SortierNr, Text, Positionsart, Name) VALUES ('00009', 'Variable', False, 'G')"),
                dao::dbFailOnError);
    dao::RecordsetPtr rs = db->OpenRecordset(
        QStringLiteral("SELECT Text FROM Gliederungstexte WHERE Name = 'G' ORDER BY Positionsart DESC, SortierNr ASC"));
    EXPECT_EQ(rs->Value(0).toString(), QStringLiteral("Variable"));
    db->Close();
    // A second caller opens the same file without making it again.
    Statustext(QString());
    // The status text was emptied just before. If it is still empty after this opening, the file
    // was not created a second time, and the two rows counted afterwards are those written above.
    dao::DatabasePtr zweite;
    ASSERT_TRUE(GliederungsDatenbankOeffnen(zweite));
    EXPECT_EQ(LetzterStatustext(), QString());
    EXPECT_EQ(zweite->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Gliederungstexte"))->Value(0).toLong(), 2);
    zweite->Close();
}

TEST_F(Gliederungsdatenbank, OlderFilesGainEveryMissingFieldAndTheBwaTable)
{
    // In each case the file lacks something: fields at the end of one table or the whole BWA
    // table. An empty `bwa` stands for the missing table.
    const struct {
        const char* fall;
        QString felder, bwa;
    } fälle[] = {
        {"ohne Rechenspalten", Bis(GliederungstexteFelder, QStringLiteral("Rechenspalte1")), BWAGliederungstexteFelder},
        {"nur Rechenspalte2 fehlt", Bis(GliederungstexteFelder, QStringLiteral("Rechenspalte2")), BWAGliederungstexteFelder},
        {"ohne BWA-Tabelle", GliederungstexteFelder, QString()},
        {"BWA ohne Kostenstellenfelder", GliederungstexteFelder, Bis(BWAGliederungstexteFelder, QStringLiteral("KostenstellenSelektion"))},
    };
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.fall);
        // The rounds share one folder, so the file of the previous case has to go before the next
        // older one is written.
        QFile::remove(Pfad());
        AlteDatei(f.felder, f.bwa);
        Testskript s;
        dao::DatabasePtr db;
        ASSERT_TRUE(GliederungsDatenbankOeffnen(db));
        // Only name, type and size are compared here. AlteDatei does not set whether its fields
        // allow empty strings, so the full lines of Felder could differ for fields that were there
        // before.
        QStringList namen, erwartet;
        for (const QString& t : Felder(*db, QStringLiteral("Gliederungstexte")))
            namen << t.section(u':', 0, 2);
        for (const QString& t : Erwartet(GliederungstexteFelder))
            erwartet << t.section(u':', 0, 2);
        EXPECT_EQ(namen, erwartet);
        namen.clear();
        erwartet.clear();
        for (const QString& t : Felder(*db, QStringLiteral("BWAGliederungstexte")))
            namen << t.section(u':', 0, 2);
        for (const QString& t : Erwartet(BWAGliederungstexteFelder))
            erwartet << t.section(u':', 0, 2);
        EXPECT_EQ(namen, erwartet);
        // The row written before the update is still there, so the table was extended and not made
        // anew.
        EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT Name FROM Gliederungstexte"))->Value(0).toString(), QStringLiteral("Alt"));
        db->Close();
    }
}

TEST_F(Gliederungsdatenbank, FailuresAreShownAndNothingIsOverwritten)
{
    // The global folder cannot be written: the creation error, then the notice of the missing file.
    Programm().GlobalesVerzeichnis = Programm().Datenverzeichnis + QStringLiteral("fehlt/");
    {
        // Two answers for two messages in a row; their order is checked below.
        Testskript s({vbOK, vbOK});
        dao::DatabasePtr db;
        EXPECT_FALSE(GliederungsDatenbankOeffnen(db));
        ASSERT_EQ(s.texte().size(), 2);
        // Only the fixed beginning is compared, because number and description depend on the
        // system's error.
        EXPECT_TRUE(s.texte()[0].startsWith(QStringLiteral("Fehler bei der Neuanlage der Gliederungs-Datenbank!\rFehler: ")))
            << s.texte()[0].toStdString();
        EXPECT_TRUE(s.texte()[0].contains(QStringLiteral("\rBeschreibung: ")));
        EXPECT_EQ(s.texte()[1], QStringLiteral("Die Datenbank mit den Gliederungstexten ist nicht vorhanden!\r\r"
                                               "Sie sollten die Installation des Programms wiederholen!"));
        // The failed attempt must not create the missing folder as a side effect.
        EXPECT_FALSE(QDir(Programm().GlobalesVerzeichnis).exists());
    }
    // A file of that name (in another letter case) that is no database is refused as it is.
    Programm().GlobalesVerzeichnis = Programm().Datenverzeichnis;
    const QString fremd = Programm().GlobalesVerzeichnis + QStringLiteral("gliederungqzbuch.mdb");
    // The length is given because the text contains a zero byte, at which it would otherwise end:
    // 15 characters, the zero byte and 12 more make 28.
    const QByteArray inhalt("Standard Jet DB\0 kein SQLite", 28);
    ASSERT_TRUE(testutil::writeFile(fremd, inhalt));
    {
        Testskript s({vbOK});
        dao::DatabasePtr db;
        EXPECT_FALSE(GliederungsDatenbankOeffnen(db));
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith(QStringLiteral("Die Datenbank mit den Gliederungstexten konnte nicht geöffnet werden!\r\r"
                                                           "Fehler: 3049\rBeschreibung: ")))
            << s.texte()[0].toStdString();
    }
    EXPECT_EQ(testutil::readFile(fremd), inhalt);
    // The foreign file is spelt in another letter case, so a file under the exact constant would
    // be a new one made beside it. The check relies on a file system that tells the cases apart.
    EXPECT_FALSE(QFile::exists(Programm().GlobalesVerzeichnis + GliederungsDateiname));
}

TEST_F(Gliederungsdatenbank, CompactionKeepsTheOutlinesAndNeedsNoFile)
{
    Testskript s;
    // Called while there is no file yet: it has to do nothing, and above all must not create one.
    GliederungsDatenbankReparieren();
    EXPECT_FALSE(QFile::exists(Pfad()));
    dao::DatabasePtr db;
    ASSERT_TRUE(GliederungsDatenbankOeffnen(db));
    db->Execute(QStringLiteral("INSERT INTO BWAGliederungstexte (Zeile, Gliederungsname) VALUES (1, 'Bleibt')"), dao::dbFailOnError);
    db->Close();
    // The row is written and the handle closed first. Opening again afterwards makes sure that the
    // row is read from the compacted file.
    GliederungsDatenbankReparieren();
    ASSERT_TRUE(GliederungsDatenbankOeffnen(db));
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT Gliederungsname FROM BWAGliederungstexte"))->Value(0).toString(),
              QStringLiteral("Bleibt"));
    db->Close();
}

}  // namespace
