// The delivered report projects: valid projects of this program, copied only when missing.
#include <QDir>

#include "ReportTestHilfe.h"
#include "platform/report/Reportprojekt.h"
#include "reports/Standardreports.h"

TEST_F(ReportUmgebung, DeliveredProjectsAreCopiedWhenMissing)
{
    const QString quelle = QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("Report/");
    ASSERT_TRUE(testutil::writeFile(dir.file(QStringLiteral("KONTENBLATT1.LST")), "eigen"));
    const int kopiert = StandardreportsBereitstellen(quelle);
    EXPECT_EQ(kopiert, QDir(quelle).entryList(QDir::Files).size() - 1);
    EXPECT_EQ(testutil::readFile(dir.file(QStringLiteral("KONTENBLATT1.LST"))), QByteArray("eigen")) << "the user's project stays";
    for (const QString& datei : QDir(quelle).entryList(QDir::Files)) {
        Reportprojekt p;
        EXPECT_EQ(ProjektLesen(quelle + datei, p), 0) << datei.toStdString();
        // A list shows columns, a card its items.
        EXPECT_FALSE(p.Projektart == 3 ? p.Elemente.empty() : p.Spalten.empty()) << datei.toStdString();
    }
    EXPECT_EQ(StandardreportsBereitstellen(quelle), 0);
}
