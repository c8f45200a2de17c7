// The delivered report projects: valid projects of this program, copied when missing, brought up to
// date while the user has left an earlier version as it was; the list projects are what their
// script writes.
#include <QDir>
#include <QProcess>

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
        // A list shows columns (or, without a table, its items), a card its items.
        EXPECT_FALSE(p.Projektart == 3 ? p.Elemente.empty() : p.Spalten.empty() && p.Elemente.empty()) << datei.toStdString();
    }
    EXPECT_EQ(StandardreportsBereitstellen(quelle), 0);
}

// A user's project that is, byte for byte, a version delivered before gives way to the delivered
// one, under the user's name for it (letter case included); one the user has changed stays, even
// when it equals an earlier version of another project.
TEST_F(ReportUmgebung, EarlierDeliveredVersionsTheUserLeftAloneAreReplaced)
{
    testutil::TempDir lieferung;
    const QString quelle = lieferung.file(QStringLiteral("Report/"));
    ASSERT_TRUE(QDir().mkpath(quelle));
    const QByteArray alt = "{\"Version\": 1}\n", älter = "{}\n";
    struct Fall {
        const char* geliefert;   // the delivered project and its bytes
        QByteArray neu;
        const char* eigene;      // the user's file, nullptr: none
        QByteArray inhalt;
        QByteArray danach;       // the user's file afterwards
    };
    const Fall fälle[] = {
        {"Kontenblatt1.LST", "{\"Version\": 3}\n", "Kontenblatt1.LST", alt, "{\"Version\": 3}\n"},
        {"Journal1.LST", "{\"Journal\": 2}\n", "Journal1.LST", älter, "{\"Journal\": 2}\n"},
        {"BIL1.LST", "{\"Bilanz\": 2}\n", "bil1.lst", alt, "{\"Bilanz\": 2}\n"},
        {"GUV1.LST", "{\"GuV\": 2}\n", "GUV1.LST", "{\"Version\": 1, \"eigen\": true}\n", "{\"Version\": 1, \"eigen\": true}\n"},
        {"KontoKarte1.CRD", "{\"Karte\": 2}\n", "KontoKarte1.CRD", alt, alt},
        {"Anlage1.CRD", "{\"Anlage\": 2}\n", "Anlage1.CRD", "{\"Anlage\": 2}\n", "{\"Anlage\": 2}\n"},
        {"Mandantenliste1.LST", "{\"Liste\": 1}\n", nullptr, {}, "{\"Liste\": 1}\n"},
    };
    // The versions delivered: alt of the account sheet and of the balance sheet, älter and alt of the
    // journal, älter of the GuV, alt and the present one of the asset card; none of the account
    // card, whose file the user may have made from another project.
    QByteArray liste = "# earlier versions\n";
    for (const auto& [name, inhalt] : {std::pair{"Kontenblatt1.LST", alt}, std::pair{"BIL1.LST", alt},
                                       std::pair{"Journal1.LST", älter}, std::pair{"Journal1.LST", alt},
                                       std::pair{"GUV1.LST", älter}, std::pair{"Anlage1.CRD", alt},
                                       std::pair{"Anlage1.CRD", QByteArray("{\"Anlage\": 2}\n")}})
        liste += Reportversionskennung(inhalt) + "  " + name + "\n";
    ASSERT_TRUE(testutil::writeFile(lieferung.file(QStringLiteral("Reportversionen.txt")), liste));
    for (const Fall& f : fälle) {
        ASSERT_TRUE(testutil::writeFile(quelle + QString::fromUtf8(f.geliefert), f.neu));
        if (f.eigene) {
            ASSERT_TRUE(testutil::writeFile(dir.file(QString::fromUtf8(f.eigene)), f.inhalt));
        }
    }

    EXPECT_EQ(StandardreportsBereitstellen(quelle), 4) << "three replaced, one copied";
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.geliefert);
        const QString name = QString::fromUtf8(f.eigene ? f.eigene : f.geliefert);
        EXPECT_EQ(testutil::readFile(dir.file(name)), f.danach);
        EXPECT_EQ(QDir(dir.path()).entryList({name}, QDir::Files, QDir::Name).size(), 1) << "no second file beside the user's";
    }
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.LST"), QStringLiteral("*.CRD")}, QDir::Files).size(), int(std::size(fälle)));
    EXPECT_EQ(StandardreportsBereitstellen(quelle), 0);
}

// Every delivered project in its present version is among the versions the program knows, so
// that the next change of it replaces the user's unchanged copy.
TEST(Standardreports, EveryDeliveredProjectIsAmongTheKnownVersions)
{
    const QString quelle = QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("Report/");
    const auto versionen = ReportversionenLesen(ReportversionenDatei(quelle));
    const QStringList geliefert = QDir(quelle).entryList(QDir::Files);
    ASSERT_GT(geliefert.size(), 100);
    for (const QString& datei : geliefert)
        EXPECT_TRUE(versionen.value(datei.toLower()).contains(Reportversionskennung(testutil::readFile(quelle + datei))))
            << datei.toStdString() << ": run scripts/reportversionen-erzeugen after changing a delivered project";
}

// The list and card projects the script writes are the committed ones: a change of the script's
// table without running it, or a project edited by hand, fails here.
TEST(Standardreports, ListProjectsAreWhatTheirScriptWrites)
{
    testutil::TempDir ziel;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("python3"), {QStringLiteral(QZ_SKRIPTE) + QStringLiteral("listenprojekte-erzeugen"), ziel.path()});
    ASSERT_TRUE(p.waitForFinished(120000)) << p.errorString().toStdString();
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    const QStringList geschrieben = QDir(ziel.path()).entryList(QDir::Files);
    ASSERT_GT(geschrieben.size(), 50);
    const QString quelle = QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("Report/");
    for (const QString& datei : geschrieben)
        EXPECT_TRUE(testutil::readFile(ziel.file(datei)) == testutil::readFile(quelle + datei))
            << datei.toStdString() << ": run scripts/listenprojekte-erzeugen after changing its table";
}

TEST_F(ReportUmgebung, DeliveredStatementListsShowOnlyWhatTheirGridHands)
{
    // The columns each page of the statement window hands to its print (besides the account
    // fields "Konten.…" of the account listing); a column naming anything else prints empty.
    const QStringList konten = {QStringLiteral("KontoNr"), QStringLiteral("Bezeichnung"), QStringLiteral("Jahreswert"),
                                QStringLiteral("Vorjahreswert"), QStringLiteral("Auswertungsseite")};
    const struct Fall {
        const char* datei;
        QStringList felder;
    } fälle[] = {
        {"GUV1.LST", konten},
        {"GUVW1.LST", konten},
        {"BIL1.LST", konten},
        {"BILW1.LST", konten},
        {"Gliedg1.LST", {"Ebene", "Text", "Jahreswert", "Vorjahreswert", "Rechenspalte1", "Rechenspalte2"}},
        {"KategorienGuV1.LST", {"Kategorie", "Jahreswert", "Vorjahreswert", "Auswertungsart", "LfdNr"}},
        {"KategorienBil1.LST", {"Kategorie", "Jahreswert", "Vorjahreswert", "Auswertungsart", "LfdNr"}},
        {"GliederungKontennachweis1.LST",
         {"Text", "Variablenzuweisung", "KontoNr", "KontoBezeichnung", "Jahreswert", "Vorjahreswert", "Variablenzeile"}},
        {"EÜRKontennachweis1.LST", {"Text", "PlusMinus", "KontoNr", "KontoBezeichnung", "WertSpalte1", "WertSpalte2"}},
        {"KategorienKontennachweis1.LST", {"Text", "KontoNr", "KontoBezeichnung", "Jahreswert", "Vorjahreswert", "Art"}},
    };
    const QString quelle = QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("Report/");
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.datei);
        Reportprojekt p;
        ASSERT_EQ(ProjektLesen(quelle + QString::fromUtf8(f.datei), p), 0);
        EXPECT_EQ(p.Projektart, Projektart::Liste);
        for (const Reportspalte& s : p.Spalten)
            EXPECT_TRUE(f.felder.contains(s.Feld) || (f.felder == konten && s.Feld.startsWith(QStringLiteral("Konten."))))
                << s.Feld.toStdString();
        // The columns fit between the margins.
        double breite = 0;
        for (const Reportspalte& s : p.Spalten)
            breite += s.Breite;
        EXPECT_LE(breite, p.Seitenbreite - p.Ränder[0] - p.Ränder[2] + 0.01);
    }
}
