// Saved tables: the round trip of every cell, files of earlier versions, the file per layout and
// client, failures.
#include <gtest/gtest.h>

#include "import/kontoauszug/Importtabellendatei.h"
#include "base/Codepage.h"
#include "testutil.h"

namespace {

// Builds the table the tests save and load: eight fixed columns (0 to 7) plus three inserted ones
// at 8 to 10, and two rows, numbered from 1. The cells mix types on purpose. Row 1 holds its
// amount as a Currency, row 2 as plain text, and several texts contain the characters the file
// format itself uses.
Importtabelle Beispiel()
{
    Importtabelle t;
    t.SpaltenEinfügen(8, 3);
    t.Spalte(8).Titel = QStringLiteral("Buchungstag");
    t.Spalte(9).Titel = QStringLiteral("Verwendungszweck");
    t.Spalte(10).Titel = QStringLiteral("Betrag");
    int z = t.ZeileAnhängen();
    t.Setzen(z, Importtabelle::Datum, Date::fromYmd(2025, 1, 2));
    t.Setzen(z, Importtabelle::BelegNr, QStringLiteral("R-0098"));
    t.Setzen(z, Importtabelle::GegKto, QStringLiteral("4210"));
    t.Setzen(z, Importtabelle::Text, QStringLiteral("Miete | Garage \\ Büro"));
    // Currency counts in ten-thousandths, so 12345000 is 1234.5; the file shows it as "1234,5".
    t.Setzen(z, Importtabelle::Haben, Currency::fromRaw(12345000));
    t.Setzen(z, 8, QStringLiteral(" mit Blanks "));
    // A real CR LF and a real LF stand next to a backslash followed by the letter n. If saving did
    // not also escape the backslash, loading would turn that last pair into a line break.
    t.Setzen(z, 9, QStringLiteral("Zwei\r\nZeilen\nund \\n kein Umbruch"));
    t.Setzen(z, 10, QStringLiteral("-1.234,50"));
    z = t.ZeileAnhängen();
    t.Setzen(z, Importtabelle::Datum, Date::fromYmd(2025, 1, 3));
    t.Setzen(z, Importtabelle::Soll, QStringLiteral("1.000,00"));
    t.Setzen(z, Importtabelle::Kosten, QStringLiteral("10"));
    return t;
}

// Saves the example, checks the raw text of the file, then loads it into a table that already has
// rows, and into one with fewer columns.
TEST(ImporttabellendateiTest, EveryCellComesBack)
{
    testutil::TempDir dir;
    const QString datei = ImporttabellenDatei(dir.path(), 6, 12);
    EXPECT_EQ(datei, dir.path() + QStringLiteral("ImportKontoauszug6Mandant12.txt"));
    const Importtabelle t = Beispiel();
    QString fehler;
    ASSERT_TRUE(ImporttabelleSpeichern(t, datei, fehler)) << fehler.toStdString();
    // Dates as dd.mm.yyyy, amounts with a decimal comma, whatever the machine's format.
    const QString inhalt = VonCp1252(testutil::readFile(datei));
    EXPECT_TRUE(inhalt.startsWith(ImporttabelleMarke + QStringLiteral("\r\n")));
    // The fields follow the column order, with empty cells kept as empty fields: no VAT account
    // between "4210" and the text, no Soll before the amount. Within a cell "|" becomes "\|" and
    // "\" becomes "\\", so a separator can be told from text.
    EXPECT_TRUE(inhalt.contains(QStringLiteral("02.01.2025|R-0098|4210||Miete \\| Garage \\\\ Büro||1234,5|")));

    // The target starts with three rows while the file has two. A load that appended rows, or only
    // overwrote them, would not end at two.
    Importtabelle geladen = Beispiel();  // the columns of a reading of the same layout
    geladen.ZeilenLeeren();
    geladen.ZeileAnhängen();
    geladen.ZeileAnhängen();
    geladen.ZeileAnhängen();
    ASSERT_TRUE(ImporttabelleLaden(geladen, datei, fehler));
    ASSERT_EQ(geladen.Zeilenanzahl(), 2);
    // Row 1's Haben is compared with a fixed text, because the amount comes back in the form the
    // file gives it, not necessarily as the original table displays it.
    for (int z = 1; z <= 2; ++z)
        for (int s = 0; s < t.Spaltenanzahl(); ++s)
            EXPECT_EQ(geladen.Zellentext(z, s), s == Importtabelle::Haben && z == 1 ? QStringLiteral("1234,5") : t.Zellentext(z, s))
                << z << "/" << s;
    EXPECT_EQ(*ZelleAlsDatum(geladen.Wert(1, Importtabelle::Datum)), Date::fromYmd(2025, 1, 2));
    EXPECT_EQ(*ZelleAlsBetrag(geladen.Wert(1, Importtabelle::Haben)), Currency::fromRaw(12345000));

    // A table with fewer columns keeps its columns and drops the fields beyond.
    Importtabelle schmal;
    ASSERT_TRUE(ImporttabelleLaden(schmal, datei, fehler));
    EXPECT_EQ(schmal.Spaltenanzahl(), 8);
    EXPECT_EQ(schmal.Zellentext(1, Importtabelle::Text), u"Miete | Garage \\ Büro");
}

// Loads a file without the marker line, in which "|" separates fields without any escaping. The
// empty line in the middle yields no row, so three lines give two rows.
TEST(ImporttabellendateiTest, OldFilesLoadAsBefore)
{
    testutil::TempDir dir;
    const QString datei = dir.file(QStringLiteral("alt.txt"));
    ASSERT_TRUE(testutil::writeFile(datei, ZuCp1252(QStringLiteral(
                                               "02.01.2025| R-1 |4210||Miete|a|b||x\r\n"
                                               "\r\n"
                                               "03.01.2025||||mit|Strich|1,00||y|zu viel\r\n"))));
    Importtabelle t;
    // With one extra column the last index is 8. In the third line the split gives "mit" at 4,
    // "Strich" at 5, "1,00" at 6, an empty field at 7 and "y" at 8; "zu viel" would be column 9
    // and is dropped.
    t.SpaltenEinfügen(8, 1);
    QString fehler;
    ASSERT_TRUE(ImporttabelleLaden(t, datei, fehler));
    ASSERT_EQ(t.Zeilenanzahl(), 2);
    EXPECT_EQ(t.Zellentext(1, Importtabelle::BelegNr), u"R-1");  // blanks at both ends removed
    EXPECT_EQ(t.Zellentext(1, 8), u"x");
    // A "|" in a cell of an old file moves the fields after it one column on, as it always did.
    EXPECT_EQ(t.Zellentext(2, Importtabelle::Text), u"mit");
    EXPECT_EQ(t.Zellentext(2, Importtabelle::Soll), u"Strich");
    EXPECT_EQ(t.Zellentext(2, 8), u"y");
}

// Layout number and client number must each change the name, or saving one table would overwrite
// another. The last case passes a folder without its closing slash, which the function then adds.
TEST(ImporttabellendateiTest, OneFilePerLayoutAndClient)
{
    EXPECT_NE(ImporttabellenDatei(QStringLiteral("/d/"), 3, 1), ImporttabellenDatei(QStringLiteral("/d/"), 4, 1));
    EXPECT_NE(ImporttabellenDatei(QStringLiteral("/d/"), 3, 1), ImporttabellenDatei(QStringLiteral("/d/"), 3, 2));
    EXPECT_EQ(ImporttabellenDatei(QStringLiteral("/d"), 19, 123), u"/d/ImportKontoauszug19Mandant123.txt");
}

TEST(ImporttabellendateiTest, FailuresNameTheFileAndKeepWhatWasThere)
{
    testutil::TempDir dir;
    const QString datei = dir.file(QStringLiteral("ImportKontoauszug0Mandant1.txt"));
    QString fehler;
    ASSERT_TRUE(ImporttabelleSpeichern(Beispiel(), datei, fehler));
    const QByteArray vorher = testutil::readFile(datei);
    {
        // The lock lives only within this block, so the file is read back after it has ended. If
        // the folder cannot be locked, saving would succeed and prove nothing, hence the skip.
        testutil::GesperrterOrdner sperre(dir.path());
        if (!sperre.gesperrt())
            GTEST_SKIP() << "Ordner lässt sich nicht sperren";
        Importtabelle leer;
        leer.ZeileAnhängen();
        EXPECT_FALSE(ImporttabelleSpeichern(leer, datei, fehler));
        EXPECT_TRUE(fehler.contains(datei));
    }
    EXPECT_EQ(testutil::readFile(datei), vorher);
    // The table is filled before the failing load, so that a load which cleared the rows before
    // finding the file missing would show up as a row count other than 2.
    Importtabelle t = Beispiel();
    EXPECT_FALSE(ImporttabelleLaden(t, dir.file(QStringLiteral("fehlt.txt")), fehler));
    EXPECT_TRUE(fehler.contains(u"fehlt.txt"));
    EXPECT_EQ(t.Zeilenanzahl(), 2);
}

}  // namespace
