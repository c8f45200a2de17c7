// Assignment files of the foreign-data import: the thirteen lines, reading back, refused names.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "MandantUmgebung.h"
#include "import/fremddaten/Zuweisungsdatei.h"

namespace {

// Pins the exact bytes an assignment file is written with and how much variation the reader
// accepts. ZuweisungSpeichern and ZuweisungLaden work by file name inside the folder that
// Zuweisungsordner returns, while ZuweisungsdateiLesen parses bytes handed to it, so the second
// test needs no file. The fixture adds nothing to MandantUmgebung.
class ZuweisungsdateiTest : public MandantUmgebung {};

TEST_F(ZuweisungsdateiTest, WrittenInThirteenLinesAndReadBack)
{
    Zuweisungsdaten d;
    d.Verzeichnis = QStringLiteral("/daten/import/");
    d.Datei = QStringLiteral("konten.csv");
    d.Trennzeichen = QStringLiteral("\t");
    d.Feldnamen = false;
    d.Utf8NachAnsi = true;
    d.Ziel = QStringLiteral("Journal");
    d.StapelNr = QStringLiteral("7");
    d.Zuweisungen = {QStringLiteral("KontoNr = Konto"), QStringLiteral("Bezeichnung = \"Bank, Bär\""), QStringLiteral("Text = \"a@b\"")};
    // The blanks around the name are trimmed and the part from the dot on is replaced, so "
    // Meine.Vorlage " is stored as "Meine.IZW".
    ASSERT_TRUE(ZuweisungSpeichern(QStringLiteral(" Meine.Vorlage "), d));
    EXPECT_EQ(Zuweisungsdateien(), QStringList{QStringLiteral("Meine.IZW")});

    QFile f(Zuweisungsordner() + QStringLiteral("Meine.IZW"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Numbers and flags carry a blank on both sides, every assignment including the last ends with
    // "@", and "ä" is the single byte E4, not UTF-8.
    EXPECT_EQ(f.readAll(), QByteArray("Textformat\r\n/daten/import/\r\nkonten.csv\r\n 0 \r\n 0 \r\n 0 \r\n\t\r\n\r\n 1 \r\nJournal\r\n 7 \r\n"
                                      "KontoNr = Konto@Bezeichnung = \"Bank, B\xe4r\"@Text = \"a@b\"@\r\n 1 \r\n"));

    const auto g = ZuweisungLaden(QStringLiteral("Meine.IZW"));
    ASSERT_TRUE(g);
    // A tab is itself white space, so trimming this line on reading would lose the separator.
    EXPECT_EQ(g->Trennzeichen, QStringLiteral("\t"));
    EXPECT_FALSE(g->Feldnamen);
    EXPECT_TRUE(g->Automatisch);
    EXPECT_TRUE(g->Utf8NachAnsi);
    EXPECT_EQ(g->StapelNr, QStringLiteral("7"));
    EXPECT_EQ(g->Ziel, QStringLiteral("Journal"));
    // "@" is no escape: the constant holding it comes back as two entries.
    EXPECT_EQ(g->Zuweisungen, QStringList({"KontoNr = Konto", "Bezeichnung = \"Bank, Bär\"", "Text = \"a", "b\""}));
}

TEST_F(ZuweisungsdateiTest, ValueLinesWithBlanksAndEmptyParts)
{
    // Only twelve lines: the absent thirteenth reads as false. Flags may be padded unevenly, a
    // batch number that is no number becomes empty, and "@ KontoNr = A @@" splits into four pieces
    // of which the blank ones are dropped and the other is trimmed.
    const Zuweisungsdaten d = ZuweisungsdateiLesen("dBase III\r\nC:\\x\r\nA.DBF\r\n1\r\n   1\r\n0  \r\n,\r\n\r\n0\r\nKonten\r\nkeine Zahl\r\n@ KontoNr = A @@\r\n");
    EXPECT_EQ(d.Datenformat, QStringLiteral("dBase III"));
    EXPECT_TRUE(d.AsciiNachAnsi);
    EXPECT_TRUE(d.Feldnamen);
    EXPECT_FALSE(d.Anführungszeichen);
    EXPECT_EQ(d.Trennzeichen, QStringLiteral(","));
    EXPECT_FALSE(d.Automatisch);
    EXPECT_TRUE(d.StapelNr.isEmpty());
    EXPECT_EQ(d.Zuweisungen, QStringList{QStringLiteral("KontoNr = A")});
    EXPECT_FALSE(d.Utf8NachAnsi);
}

TEST_F(ZuweisungsdateiTest, NamesThatLeaveTheFolderAreRefused)
{
    Zuweisungsdaten d;
    d.Zuweisungen = {QStringLiteral("KontoNr = KontoNr")};
    // The "z" ends the hex escape; a letter from a to f there would be taken as another digit.
    for (const char* name : {"../weg", "/tmp/weg", "a/b", ".versteckt", "", "   ", "a\\b", "a\x01z"}) {
        QString meldung;
        EXPECT_FALSE(ZuweisungSpeichern(QString::fromUtf8(name), d, &meldung)) << name;
        EXPECT_FALSE(meldung.isEmpty()) << name;
    }
    // A refusal must also leave no file behind, neither in the folder nor under the name "../weg"
    // asked for.
    EXPECT_TRUE(Zuweisungsdateien().isEmpty());
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("weg.IZW"))));
    EXPECT_FALSE(ZuweisungLaden(QStringLiteral("../QZBUCH.INI")));
}

}  // namespace
