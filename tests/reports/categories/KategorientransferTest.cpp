// The transfer file of the report categories: written by one client, read back by another, and
// refused as a whole when it cannot be taken.
#include "MandantUmgebung.h"
#include "Testtrigger.h"
#include "core/Dateien.h"
#include "core/Schema.h"
#include "reports/categories/Kategorientransfer.h"

namespace {

// Runs the category transfer against a client database, where KategorienDefinition holds the
// categories and KategorienKontoNr their accounts. Kategorie fills both tables, and Bestand
// flattens them into a list of strings that two states can be compared by. The tests take that
// list first, export or import, and take it again: equal lists prove a faithful round trip after a
// good import and an untouched stock after a refused one. Bestand leaves LfdNr out of its strings,
// so an import may number the categories anew without failing a comparison.
class Kategorientransfer : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        // A failure in here ends SetUp at once, so db() is not used on a client that did not open.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        KategorienTabellenPruefen(db());
        // The missing-account case further down relies on 9999 and 7777 not being among these.
        for (const char* konto : {"4100", "4120", "4130", "8400"})
            db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung) VALUES (?, 'Konto')"), dao::dbFailOnError,
                         {Variant(QString::fromUtf8(konto))});
    }

    // Adds a category with its accounts; returns its LfdNr.
    long Kategorie(const QString& text, const QString& art, int position, const QStringList& konten)
    {
        db().Execute(QStringLiteral("INSERT INTO KategorienDefinition (Text, Art, Position) VALUES (?, ?, ?)"),
                     dao::dbFailOnError, {Variant(text), Variant(art), Variant(int32_t(position))});
        // The highest LfdNr is taken for the row just inserted, which holds only while numbers
        // rise and nothing else inserts in between.
        const long nr = Erster(QStringLiteral("SELECT Max(LfdNr) FROM KategorienDefinition")).toLong();
        // An empty list leaves a category without assignments; Bestand then shows nothing after
        // the last bar, as in "B|GE|4|".
        for (const QString& k : konten)
            db().Execute(QStringLiteral("INSERT INTO KategorienKontoNr (KategorieNr, KontoNr) VALUES (?, ?)"),
                         dao::dbFailOnError, {Variant(int32_t(nr)), Variant(k)});
        return nr;
    }

    Variant Erster(const QString& sql)
    {
        // Without a row the result is an empty Variant. The value is fetched before Close, while
        // the recordset still stands on its row.
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot);
        Variant v = rs->Eof() ? Variant() : rs->Value(0);
        rs->Close();
        return v;
    }

    // Every category as "text|art|position|accounts sorted", in the order of the categories.
    QStringList Bestand()
    {
        QStringList ergebnis;
        // LfdNr comes last in the sort to settle ties: two categories with the same Art and
        // Position appear in the order of their numbers, which keeps the expected lists stable.
        dao::RecordsetPtr rs = db().OpenRecordset(
            QStringLiteral("SELECT LfdNr, Text, Art, Position FROM KategorienDefinition ORDER BY Art, Position, LfdNr"),
            dao::RecordsetTyp::Snapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList konten;
            // Assignments are reached only through their category, so a row whose category is gone
            // never shows up in the result.
            dao::RecordsetPtr k = db().OpenRecordset(
                QStringLiteral("SELECT KontoNr FROM KategorienKontoNr WHERE KategorieNr = ? ORDER BY KontoNr"),
                dao::RecordsetTyp::Snapshot, 0, {rs->Value(0)});
            for (; !k->Eof(); k->MoveNext())
                konten << k->Value(0).toString();
            k->Close();
            ergebnis << QStringList{rs->Value(1).toString(), rs->Value(2).toString(), rs->Value(3).toString(),
                                    konten.join(QLatin1Char(','))}
                            .join(QLatin1Char('|'));
        }
        rs->Close();
        return ergebnis;
    }

    // A client's categories written out, the categories changed, the file read back.
    void Bestückung()
    {
        Kategorie(QStringLiteral("Raumkosten"), QStringLiteral("GA"), 1, {"4100", "4120", "4130"});
        // Blanks at both ends and quotes inside the name show whether either is trimmed or escaped
        // on the way. The empty account list yields a line with no assignment.
        Kategorie(QStringLiteral("  \"Leer\"  "), QStringLiteral("BP"), 3, {});
        Kategorie(QStringLiteral("Erlöse"), QStringLiteral("GE"), 2, {"8400"});
    }
};

TEST_F(Kategorientransfer, FileFormatAndRoundTripThroughTheFile)
{
    Bestückung();
    const QStringList vorher = Bestand();
    QString unlesbar;
    const QString text = KategorienTransfertext(db(), unlesbar);
    EXPECT_TRUE(unlesbar.isEmpty());
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // The final line end is cut off first; split would otherwise add an empty seventh element.
    const QStringList zeilen = text.chopped(2).split(QStringLiteral("\r\n"));
    ASSERT_EQ(zeilen.size(), 6);   // header, three accounts, no account, one account
    EXPECT_EQ(zeilen[0], QStringLiteral("KategorienDefinition.LfdNr;Text;Art;Position;KategorienKontoNr.LfdNr;KategorieNr;KontoNr"));
    QStringList konten;
    // Raumkosten is expected first because it was added first, although Bestand would sort the BP
    // category ahead of it.
    for (int i = 1; i <= 3; ++i) {
        const QStringList f = zeilen[i].split(QLatin1Char(';'));
        // Stops the test before the fields are indexed below.
        ASSERT_EQ(f.size(), 7);
        EXPECT_EQ(f.mid(0, 4), zeilen[1].split(QLatin1Char(';')).mid(0, 4)) << "fields 1-4 repeat within a category";
        EXPECT_EQ(f[1], QStringLiteral("\"Raumkosten\""));
        EXPECT_EQ(f[5], f[0]);
        konten << f[6];
    }
    // The order of the accounts within a category is left open, so they are sorted before
    // comparing.
    konten.sort();
    EXPECT_EQ(konten, (QStringList{"4100", "4120", "4130"}));
    const QStringList leer = zeilen[4].split(QLatin1Char(';'));
    // One pair of quotes encloses the name, and the quotes inside are not doubled. Without an
    // account the last three fields are empty but their semicolons remain.
    EXPECT_EQ(leer.mid(1), (QStringList{QStringLiteral("\"  \"Leer\"  \""), "BP", "3", "", "", ""}));

    // Through the file in code page 1252 and back into a client whose categories differ.
    const QString pfad = dir.file(KategorienTransferdateiName(0));
    DateiBinaerSchreiben(pfad, text);
    EXPECT_EQ(DateiBinaerLesen(pfad).count("\r\n"), 6);
    // In code page 1252 the ö is the single byte F6; UTF-8 would have written two bytes.
    EXPECT_TRUE(DateiBinaerLesen(pfad).contains("Erl\xf6se"));
    db().Execute(QStringLiteral("DELETE FROM KategorienDefinition WHERE Art = 'GE'"), dao::dbFailOnError);
    // This category must be gone after the import, which shows that reading replaces the stock and
    // does not merge into it.
    Kategorie(QStringLiteral("Fremd"), QStringLiteral("BA"), 1, {"8400"});
    QString meldung;
    EXPECT_EQ(KategorienImportieren(db(), TextdateiLesen(pfad), true, meldung), KategorienImportErgebnis::Eingelesen) << meldung.toStdString();
    EXPECT_EQ(Bestand(), vorher);
    // Counts the rows directly, since Bestand would miss assignments left without a category: 3 +
    // 0 + 1 = 4.
    EXPECT_EQ(Erster(QStringLiteral("SELECT COUNT(*) FROM KategorienKontoNr")).toLong(), 4);

    // Only line 1: a file without a single category is refused, and every category stays.
    EXPECT_EQ(KategorienImportieren(db(), zeilen[0] + QStringLiteral("\r\n"), true, meldung), KategorienImportErgebnis::KeineDaten);
    EXPECT_EQ(Bestand(), vorher);
    EXPECT_EQ(Erster(QStringLiteral("SELECT COUNT(*) FROM KategorienKontoNr")).toLong(), 4);
}

TEST_F(Kategorientransfer, SlotNamesAndTheFilesThatExist)
{
    EXPECT_EQ(KategorienTransferdateiName(0), QStringLiteral("TransferKategorien00.CSV"));
    // With false the ten slot names come back even though the folder is empty; with true only
    // those whose file exists.
    EXPECT_EQ(KategorienTransferdateien(dir.path() + QLatin1Char('/'), false).size(), 10);
    EXPECT_TRUE(KategorienTransferdateien(dir.path() + QLatin1Char('/'), true).isEmpty());
    // The content is no valid transfer text, so the listing goes by the file's presence alone.
    DateiBinaerSchreiben(dir.file(KategorienTransferdateiName(7)), QStringLiteral("x"));
    EXPECT_EQ(KategorienTransferdateien(dir.path() + QLatin1Char('/'), true), QStringList{QStringLiteral("TransferKategorien07.CSV")});
}

TEST_F(Kategorientransfer, ANameThatCannotBeReadBackBlocksTheExport)
{
    // A semicolon would split the name into two fields, and a line end would break its line in
    // two.
    for (const QString& name : {QStringLiteral("Miete; Pacht"), QStringLiteral("Zeile\r\nzwei")}) {
        // Otherwise the second pass would still hold the first bad name, which could be reported
        // in place of the second.
        db().Execute(QStringLiteral("DELETE FROM KategorienDefinition"), dao::dbFailOnError);
        // A readable category comes first to show that one bad name empties the whole text, not
        // just its own lines.
        Kategorie(QStringLiteral("Gut"), QStringLiteral("GA"), 1, {"4100"});
        Kategorie(name, QStringLiteral("GA"), 2, {"4120"});
        QString unlesbar;
        EXPECT_TRUE(KategorienTransfertext(db(), unlesbar).isEmpty());
        EXPECT_EQ(unlesbar, name);
    }
}

// A file that cannot be taken as a whole changes nothing and says why.
TEST_F(Kategorientransfer, RefusedImportsChangeNothing)
{
    Bestückung();
    const QStringList vorher = Bestand();
    const QString kopf = QStringLiteral("KategorienDefinition.LfdNr;Text;Art;Position;KategorienKontoNr.LfdNr;KategorieNr;KontoNr\r\n");
    // prüfen is passed on as the switch for the account check; most format cases turn it off so
    // that the refusal can only come from reading. Only \r\n ends a line, hence "41\r00" stays one
    // field and is refused for its line break. In the missing-account case 4100 exists and is left
    // out, while 9999 is named twice because two lines use it. inMeldung need only be part of the
    // message.
    struct Fall {
        const char* name;
        QString text;
        bool prüfen;
        KategorienImportErgebnis ergebnis;
        const char* inMeldung;
    } fälle[] = {
        {"empty file", QString(), true, KategorienImportErgebnis::KeineDaten, "keine Kategorien"},
        {"no line end", QStringLiteral("1;\"A\";GA;1;;;"), true, KategorienImportErgebnis::KeineDaten, "keine Kategorien"},
        {"nothing but the header", kopf, false, KategorienImportErgebnis::KeineDaten, "keine Kategorien"},
        {"header and short lines only", kopf + QStringLiteral("xy\r\n1;2;3\r\n"), false, KategorienImportErgebnis::KeineDaten,
         "keine Kategorien"},
        {"name over 250 characters", kopf + QStringLiteral("1;\"%1\";GA;1;;;\r\n").arg(QString(251, u'n')), false,
         KategorienImportErgebnis::Ungültig, "Zeile 2 nicht lesbar:\rDie Bezeichnung darf höchstens 250 Zeichen lang sein."},
        {"account over 10 characters", kopf + QStringLiteral("1;\"A\";GA;1;1;1;12345678901\r\n"), false,
         KategorienImportErgebnis::Ungültig, "Zeile 2 nicht lesbar:\rEine Kontonummer darf höchstens 10 Zeichen lang sein."},
        {"missing accounts listed in order, twice when twice",
         kopf + QStringLiteral("1;\"A\";GA;1;1;1;4100\r\n1;\"A\";GA;1;2;1;9999\r\n2;\"B\";GE;1;3;2;7777\r\n2;\"B\";GE;1;4;2;9999\r\n"),
         true, KategorienImportErgebnis::FehlendeKonten, "Diese Konten fehlen: \r9999, 7777, 9999\r"},
        {"unknown kind", kopf + QStringLiteral("1;\"A\";XX;1;;;\r\n"), false, KategorienImportErgebnis::Ungültig,
         "Zeile 2 nicht lesbar:\rArt muss GA, GE, BP oder BA sein."},
        {"assignment without account", kopf + QStringLiteral("1;\"A\";GA;1;;;\r\n2;\"B\";GA;2;5;2;\r\n"), false,
         KategorienImportErgebnis::Ungültig, "Zeile 3 nicht lesbar:\rEiner Kontenzuweisung fehlt die Kontonummer."},
        {"line break in a name", kopf + QStringLiteral("1;\"A\";GA;1;;;\r\n2;\"B\nC\";GA;2;;;\r\n"), false,
         KategorienImportErgebnis::Ungültig, "Zeile 3 nicht lesbar:\rBezeichnung und Kontonummer dürfen keinen Zeilenumbruch enthalten."},
        {"carriage return in an account", kopf + QStringLiteral("1;\"A\";GA;1;1;1;41\r00\r\n"), false, KategorienImportErgebnis::Ungültig,
         "Zeile 2 nicht lesbar:\rBezeichnung und Kontonummer"},
        {"position beyond a whole number", kopf + QStringLiteral("1;\"A\";GA;99999999999999999999;;;\r\n"), false,
         KategorienImportErgebnis::Ungültig, "Zeile 2 nicht lesbar:\rDie Position ist keine gültige ganze Zahl."},
    };
    for (const Fall& f : fälle) {
        // A fresh message for each case, so text from an earlier refusal cannot satisfy the check.
        QString meldung;
        EXPECT_EQ(KategorienImportieren(db(), f.text, f.prüfen, meldung), f.ergebnis) << f.name;
        EXPECT_TRUE(meldung.contains(QString::fromUtf8(f.inMeldung))) << f.name << ": " << meldung.toStdString();
        EXPECT_EQ(Bestand(), vorher) << f.name;
    }

    // A write the database refuses half way rolls back the deletes as well.
    {
        // Both accounts in the text exist, so the check passes and the failure comes only while
        // writing, at the second category's 8400.
        testutil::Schreibsperre sperre(db(), QStringLiteral("KategorienKontoNr"), testutil::Einfügen, QStringLiteral("NEW.KontoNr = '8400'"));
        QString meldung;
        EXPECT_EQ(KategorienImportieren(db(), kopf + QStringLiteral("1;\"A\";GA;1;1;1;4100\r\n2;\"B\";GE;1;2;2;8400\r\n"), true, meldung),
                  KategorienImportErgebnis::Fehler);
        EXPECT_TRUE(meldung.contains(QStringLiteral("gesperrt"))) << meldung.toStdString();
    }
    EXPECT_EQ(Bestand(), vorher);

    // Without the check an unknown account comes in as it stands; short lines are passed over,
    // and a category number that comes back after another makes a second category.
    QString meldung;
    EXPECT_EQ(KategorienImportieren(db(),
                                    kopf + QStringLiteral("1;\"A\";GA;1;1;1;9999\r\nxy\r\n1;2;3\r\n2;\"B\";GE;4;;;\r\n1;\"A\";GA;1;;;\r\n"),
                                    false, meldung),
              KategorienImportErgebnis::Eingelesen);
    // The three earlier categories are replaced. Both A entries share GA and position 1, so their
    // numbers decide the order, and the one with 9999 was written first.
    EXPECT_EQ(Bestand(), (QStringList{"A|GA|1|9999", "A|GA|1|", "B|GE|4|"}));
}

} // namespace
