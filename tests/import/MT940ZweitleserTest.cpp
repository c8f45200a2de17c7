// A second reader checks the MT940 section: every MT940 fixture goes through AqBanking's command
// line (import into a context file, then the list of transactions), and booking date, value date,
// amount with its sign and purpose are compared line by line with this program's reading.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "import/kontoauszug/KontoauszugLesen.h"
#include "testutil.h"

namespace {

QStringList Zweitleser(const QString& cli, const QString& datei, const testutil::TempDir& dir)
{
    const QString kontext = dir.file(QStringLiteral("auszug.ctx"));
    QFile::remove(kontext);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    auto lauf = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(cli, QStringList{QStringLiteral("-D"), dir.file(QStringLiteral("aqb")), QStringLiteral("-n")} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    lauf({QStringLiteral("import"), QStringLiteral("-c"), kontext, QStringLiteral("--importer=swift"), QStringLiteral("--profile=SWIFT-MT940"),
          QStringLiteral("-f"), datei});
    const QString liste = lauf({QStringLiteral("listtrans"), QStringLiteral("-c"), kontext, QStringLiteral("-T"),
                                QStringLiteral("$(dateOrValutaDateAsString)|$(valutaDateAsString)|$(valueAsString)|$(purposeInOneLine)")});
    return liste.split(u'\n', Qt::SkipEmptyParts);
}

TEST(MT940ZweitleserTest, EveryFixtureReadsTheSameAsAqBankingReadsIt)
{
    const QString cli = QStandardPaths::findExecutable(QStringLiteral("aqbanking-cli"));
    if (cli.isEmpty())
        GTEST_SKIP() << "aqbanking-cli fehlt (scripts/setup installiert aqbanking-tools)";
    testutil::TempDir dir;
    const QDir fixtures(testutil::fixture(QStringLiteral("kontoauszug")));
    const QStringList dateien = fixtures.entryList({QStringLiteral("*.sta")}, QDir::Files, QDir::Name);
    ASSERT_GE(dateien.size(), 2);
    for (const QString& name : dateien) {
        const QString datei = fixtures.filePath(name);
        const QStringList fremd = Zweitleser(cli, datei, dir);
        const Leseergebnis e = KontoauszugLesen(ImportformatMT940, datei, Leseoptionen(), Wortliste());
        const Importtabelle& t = e.Tabelle;
        ASSERT_EQ(fremd.size(), t.Zeilenanzahl()) << name.toStdString();
        for (int z = 1; z <= t.Zeilenanzahl(); ++z) {
            const QStringList f = fremd[z - 1].split(u'|');
            ASSERT_EQ(f.size(), 4) << fremd[z - 1].toStdString();
            const std::string wo = name.toStdString() + " Zeile " + std::to_string(z);
            EXPECT_EQ(t.Zellentext(z, Importtabelle::Datum), f[0]) << wo;
            EXPECT_EQ(Date::parseGerman(t.Zellentext(z, 9))->toGerman(), f[1]) << wo;
            // Money in is "Soll" of the bank account, money out "Haben".
            const Currency soll = *ZelleAlsBetrag(t.Wert(z, Importtabelle::Soll));
            const Currency haben = *ZelleAlsBetrag(t.Wert(z, Importtabelle::Haben));
            EXPECT_EQ(soll - haben, *Currency::parseDot(f[2])) << wo;
            // The purpose; a block under five characters gives this program no text by its rule.
            const QString zweck = t.Zellentext(z, 12);
            if (zweck.isEmpty())
                EXPECT_LT(f[3].size(), 5) << wo;
            else
                EXPECT_EQ(zweck, f[3]) << wo;
        }
    }
}

}  // namespace
