// The path rules of booking documents: what is opened, stored and where a file choice starts, with
// the documents folder fixed and free.
#include <QDir>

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
        {false, QStringLiteral("R123.pdf"), QStringLiteral("R123.pdf"), QStringLiteral("R123.pdf"), daten},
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
