/*
 * Tests for changing ZIP archives that already exist: adding entries, checking, repairing and
 * extracting a selection. The tests build their own archive in a temporary folder, mostly by
 * letting Hinzufuegen create S.ZIP from small files, then run the operation and read the result
 * back through ZipNamen, Entpacken or the raw bytes. Failing calls are judged by comparing the
 * archive's bytes with a copy taken beforehand, so that copy must be read before the call. Nothing
 * is shared between the tests.
 */
#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "platform/zip/ZipBearbeiten.h"
#include "ZipNamen.h"
#include "testutil.h"

using namespace Zip;

using testutil::ZipNamen;

TEST(ZipHinzufuegen, BehaeltAlteEintraegeUndErsetztGleichnamige)
{
    testutil::TempDir tmp;
    const QString archiv = tmp.file(QStringLiteral("S.ZIP"));
    ASSERT_TRUE(testutil::writeFile(tmp.file(QStringLiteral("a.txt")), "eins"));
    ASSERT_TRUE(testutil::writeFile(tmp.file(QStringLiteral("b.txt")), "zwei"));
    std::vector<Gepackt> gepackt;
    // S.ZIP does not exist yet, so this call also shows that adding creates the archive. The empty
    // third argument stands in for the progress callback, and the list receives the packed
    // entries.
    ASSERT_TRUE(Hinzufuegen(archiv, {{tmp.file(QStringLiteral("a.txt")), QStringLiteral("a.txt")}}, {}, &gepackt).ok());
    ASSERT_EQ(gepackt.size(), 1u);
    EXPECT_EQ(gepackt[0].Groesse, 4);
    ASSERT_TRUE(testutil::writeFile(tmp.file(QStringLiteral("a.txt")), "neu!!"));
    // The archive already holds a.txt with 4 bytes. It must be replaced by the 5 bytes now on
    // disk, not stored a second time, while b.txt is new.
    ASSERT_TRUE(Hinzufuegen(archiv, {{tmp.file(QStringLiteral("a.txt")), QStringLiteral("a.txt")},
                                     {tmp.file(QStringLiteral("b.txt")), QStringLiteral("b.txt")}}).ok());
    EXPECT_EQ(ZipNamen(archiv), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    testutil::TempDir aus;
    ASSERT_TRUE(Entpacken(archiv, aus.path()).ok());
    EXPECT_EQ(testutil::readFile(aus.file(QStringLiteral("a.txt"))), QByteArray("neu!!"));
    EXPECT_TRUE(Pruefen(archiv).ok());
}

TEST(ZipHinzufuegen, FehlerUndAbbruchLassenDasArchivUnberuehrt)
{
    testutil::TempDir tmp;
    const QString archiv = tmp.file(QStringLiteral("S.ZIP"));
    ASSERT_TRUE(testutil::writeFile(tmp.file(QStringLiteral("a.txt")), QByteArray(200000, 'a')));
    ASSERT_TRUE(Hinzufuegen(archiv, {{tmp.file(QStringLiteral("a.txt")), QStringLiteral("a.txt")}}).ok());
    const QByteArray vorher = testutil::readFile(archiv);

    // A stop during the write.
    ASSERT_TRUE(testutil::writeFile(tmp.file(QStringLiteral("b.txt")), QByteArray(300000, 'b')));
    // A callback returning false asks for the stop. The source has 300000 bytes, so there is data
    // to write when the answer comes.
    const Ergebnis r = Hinzufuegen(archiv, {{tmp.file(QStringLiteral("b.txt")), QStringLiteral("b.txt")}},
                                   [](double) { return false; });
    EXPECT_EQ(r.Nummer, FehlerAbgebrochen);
    EXPECT_EQ(testutil::readFile(archiv), vorher);
    // A missing source file, an unsafe name, a damaged archive: nothing written.
    EXPECT_FALSE(Hinzufuegen(archiv, {{tmp.file(QStringLiteral("fehlt.txt")), QStringLiteral("fehlt.txt")}}).ok());
    // The entry name would lead out of the target folder on unpacking, so it is already refused
    // when packing, with its own error number.
    EXPECT_EQ(Hinzufuegen(archiv, {{tmp.file(QStringLiteral("b.txt")), QStringLiteral("../b.txt")}}).Nummer, FehlerUnsichererPfad);
    EXPECT_EQ(testutil::readFile(archiv), vorher);
    const QString kaputt = tmp.file(QStringLiteral("K.ZIP"));
    QByteArray k = vorher;
    k.truncate(k.size() - 10);   // the directory at the end is cut off
    ASSERT_TRUE(testutil::writeFile(kaputt, k));
    EXPECT_FALSE(Hinzufuegen(kaputt, {{tmp.file(QStringLiteral("b.txt")), QStringLiteral("b.txt")}}).ok());
    EXPECT_EQ(testutil::readFile(kaputt), k);
    // The four files are a.txt, b.txt, S.ZIP and K.ZIP. Hidden files are counted too, so a
    // leftover with a leading dot would show.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);   // no temporary files left
}

TEST(ZipPruefen, GekipptesByteWirdErkanntUndReparaturRettetDenRest)
{
    testutil::TempDir tmp;
    const QString archiv = tmp.file(QStringLiteral("S.ZIP"));
    ASSERT_TRUE(testutil::writeFile(tmp.file(QStringLiteral("a.txt")), QByteArray(5000, 'a') + "Ende"));
    ASSERT_TRUE(testutil::writeFile(tmp.file(QStringLiteral("b.txt")), "B-Inhalt"));
    ASSERT_TRUE(Hinzufuegen(archiv, {{tmp.file(QStringLiteral("a.txt")), QStringLiteral("a.txt")},
                                     {tmp.file(QStringLiteral("b.txt")), QStringLiteral("b.txt")}}).ok());
    ASSERT_TRUE(Pruefen(archiv).ok());

    // Flip one byte in the data of the first entry (after its 30-byte header and name).
    QByteArray bytes = testutil::readFile(archiv);
    // Index 38 is the fourth data byte: the header takes 0 to 29 and the name a.txt takes 30 to
    // 34. XOR with a nonzero value is certain to change the byte.
    bytes[30 + 5 + 3] = char(bytes[30 + 5 + 3] ^ 0x5A);
    ASSERT_TRUE(testutil::writeFile(archiv, bytes));
    EXPECT_FALSE(Pruefen(archiv).ok());

    QStringList verloren;
    // The repair succeeds although an entry is lost; the caller learns of the loss only through
    // the list of names.
    ASSERT_TRUE(Reparieren(archiv, &verloren).ok());
    EXPECT_EQ(verloren, QStringList{QStringLiteral("a.txt")});
    EXPECT_EQ(testutil::readFile(archiv + QStringLiteral(".bak")), bytes);   // the old archive is kept
    EXPECT_EQ(ZipNamen(archiv), QStringList{QStringLiteral("b.txt")});
    EXPECT_TRUE(Pruefen(archiv).ok());

    // A file that is no archive at all cannot be repaired and stays as it is.
    ASSERT_TRUE(testutil::writeFile(tmp.file(QStringLiteral("kein.zip")), "kein Archiv"));
    EXPECT_FALSE(Reparieren(tmp.file(QStringLiteral("kein.zip"))).ok());
    EXPECT_EQ(testutil::readFile(tmp.file(QStringLiteral("kein.zip"))), QByteArray("kein Archiv"));
}

TEST(ZipAuszug, NurDieGenanntenEintraege)
{
    testutil::TempDir tmp;
    const QString archiv = tmp.file(QStringLiteral("S.ZIP"));
    ASSERT_TRUE(testutil::writeFile(tmp.file(QStringLiteral("a.txt")), "A"));
    ASSERT_TRUE(testutil::writeFile(tmp.file(QStringLiteral("b.txt")), "B"));
    ASSERT_TRUE(Hinzufuegen(archiv, {{tmp.file(QStringLiteral("a.txt")), QStringLiteral("a.txt")},
                                     {tmp.file(QStringLiteral("b.txt")), QStringLiteral("b.txt")}}).ok());
    ASSERT_TRUE(Auszug(archiv, {QStringLiteral("b.txt")}, tmp.file(QStringLiteral("x.zip"))).ok());
    EXPECT_EQ(ZipNamen(tmp.file(QStringLiteral("x.zip"))), QStringList{QStringLiteral("b.txt")});
    // A name that the archive does not hold makes the extraction fail instead of giving an empty
    // archive.
    EXPECT_FALSE(Auszug(archiv, {QStringLiteral("c.txt")}, tmp.file(QStringLiteral("y.zip"))).ok());
}
