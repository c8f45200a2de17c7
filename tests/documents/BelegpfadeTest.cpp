// The path rules of booking documents: what is opened, stored and where a file choice starts, with
// the documents folder fixed and free.
#include <QDir>
#include <QFile>

#include "MandantUmgebung.h"
#include "documents/Belegpfade.h"

namespace {

class BelegpfadeTest : public MandantUmgebung {};

TEST_F(BelegpfadeTest, PfadNameUndVerzeichnisNachDerEinstellung)
{
    const QString daten = Programm().Datenverzeichnis;
    ASSERT_TRUE(daten.endsWith(u'/'));
    const QString belege = daten + QStringLiteral("Belege");
    struct Fall {
        bool fixiert;
        QString referenz, pfad, name, verzeichnis;
    };
    const Fall fälle[] = {
        // Fixed folder: whatever directory a reference names, the file of its name in the folder.
        {true, QStringLiteral("/scan/R123.pdf"), belege + QStringLiteral("/R123.pdf"), QStringLiteral("R123.pdf"), belege},
        {true, QStringLiteral("C:\\Scan\\R123.pdf"), belege + QStringLiteral("/R123.pdf"), QStringLiteral("R123.pdf"), belege},
        {true, QStringLiteral("R123.pdf"), belege + QStringLiteral("/R123.pdf"), QStringLiteral("R123.pdf"), belege},
        {true, QString(), QString(), QString(), belege},
        {true, QStringLiteral("/scan/.."), QString(), QStringLiteral(".."), belege},
        // Free: the reference as it stands; a file choice starts in its directory.
        {false, QStringLiteral("/scan/R123.pdf"), QStringLiteral("/scan/R123.pdf"), QStringLiteral("/scan/R123.pdf"),
         QStringLiteral("/scan/")},
        {false, QStringLiteral("C:\\Scan\\R123.pdf"), QStringLiteral("C:\\Scan\\R123.pdf"), QStringLiteral("C:\\Scan\\R123.pdf"),
         QStringLiteral("C:\\Scan\\")},
        // A relative reference lies in the data folder, never in the working folder.
        {false, QStringLiteral("R123.pdf"), daten + QStringLiteral("R123.pdf"), QStringLiteral("R123.pdf"), daten},
        {false, QStringLiteral("Scan/R123.pdf"), daten + QStringLiteral("Scan/R123.pdf"), QStringLiteral("Scan/R123.pdf"),
         QStringLiteral("Scan/")},
        {false, QString(), QString(), QString(), daten},
    };
    for (const Fall& f : fälle) {
        OffenerMandant().BelegDokumentVerzeichnisFixieren = f.fixiert;
        SCOPED_TRACE((f.fixiert ? "fixiert " : "frei ") + f.referenz.toStdString());
        EXPECT_EQ(BelegDateiPfad(f.referenz), f.pfad);
        EXPECT_EQ(BelegDateiName(f.referenz), f.name);
        EXPECT_EQ(BelegVerzeichnis(f.referenz), f.verzeichnis);
    }
}

// With the fixed folder, a file of the folder that is a link to a file outside it names no
// document (as a missing one); a link to another file inside the folder still does.
TEST_F(BelegpfadeTest, EinLinkAusDemBelegordnerHinausWirdAbgewiesen)
{
    OffenerMandant().BelegDokumentVerzeichnisFixieren = true;
    BelegOrdnerAnlegen();
    const QString belege = BelegOrdner();
    const QString draußen = Programm().Datenverzeichnis + QStringLiteral("geheim.txt");
    ASSERT_TRUE(testutil::writeFile(draußen, "vertraulich"));
    ASSERT_TRUE(testutil::writeFile(belege + QStringLiteral("/R1.pdf"), "%PDF-1.4"));
    ASSERT_TRUE(QFile::link(draußen, belege + QStringLiteral("/link.pdf")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), belege + QStringLiteral("/passwd.pdf")));
    ASSERT_TRUE(QFile::link(belege + QStringLiteral("/R1.pdf"), belege + QStringLiteral("/innen.pdf")));
    QDir().mkpath(Programm().Datenverzeichnis + QStringLiteral("andere"));
    ASSERT_TRUE(QFile::link(Programm().Datenverzeichnis + QStringLiteral("andere"), belege + QStringLiteral("/ordner")));
    EXPECT_EQ(BelegDateiPfad(QStringLiteral("link.pdf")), QString());
    EXPECT_EQ(BelegDateiPfad(QStringLiteral("/irgendwo/passwd.pdf")), QString());
    EXPECT_EQ(BelegDateiPfad(QStringLiteral("ordner")), QString());
    EXPECT_EQ(BelegDateiPfad(QStringLiteral("innen.pdf")), belege + QStringLiteral("/innen.pdf"));
    EXPECT_EQ(BelegDateiPfad(QStringLiteral("R1.pdf")), belege + QStringLiteral("/R1.pdf"));
    EXPECT_EQ(BelegDateiPfad(QStringLiteral("fehlt.pdf")), belege + QStringLiteral("/fehlt.pdf")) << "a missing file stays a missing file";
}

// A bare name stored while the folder was fixed still finds its file there after the setting
// was switched off; otherwise it lies in the data folder.
TEST_F(BelegpfadeTest, BlosserNameOhneFixiertenOrdnerZuerstImBelegordner)
{
    OffenerMandant().BelegDokumentVerzeichnisFixieren = false;
    const QString belege = BelegOrdner();
    ASSERT_TRUE(testutil::writeFile(belege + QStringLiteral("/R9.xml"), "<Invoice/>"));
    ASSERT_TRUE(testutil::writeFile(Programm().Datenverzeichnis + QStringLiteral("R8.pdf"), "%PDF-1.4"));
    EXPECT_EQ(BelegDateiPfad(QStringLiteral("R9.xml")), belege + QStringLiteral("/R9.xml"));
    EXPECT_EQ(BelegDateiPfad(QStringLiteral("R8.pdf")), Programm().Datenverzeichnis + QStringLiteral("R8.pdf"));
    EXPECT_EQ(BelegDateiPfad(QStringLiteral("fehlt.pdf")), Programm().Datenverzeichnis + QStringLiteral("fehlt.pdf"));
}

TEST_F(BelegpfadeTest, OrdnerEntstehtNurBeiFixiertemVerzeichnis)
{
    const QString belege = Programm().Datenverzeichnis + QStringLiteral("Belege");
    OffenerMandant().BelegDokumentVerzeichnisFixieren = false;
    BelegOrdnerAnlegen();
    EXPECT_FALSE(QDir(belege).exists());
    OffenerMandant().BelegDokumentVerzeichnisFixieren = true;
    BelegOrdnerAnlegen();
    EXPECT_TRUE(QDir(belege).exists());
    BelegOrdnerAnlegen();   // an existing folder is no error
    EXPECT_TRUE(QDir(belege).exists());
}

}  // namespace
