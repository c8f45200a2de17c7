#include <gtest/gtest.h>

#include "core/Programmstatus.h"
#include "shell/Datensicherung.h"
#include "ui/Fensterregister.h"

TEST(Datensicherung, DateimaskenInIhrerReihenfolge)
{
    Programmstatus& p = Programm();
    const Programmstatus vorher = p;
    p.Datenverzeichnis = QStringLiteral("/d/");
    p.ReportVerzeichnis = QStringLiteral("/r/");
    p.DruckerVerzeichnis = QStringLiteral("/p/");
    p.LokalesVerzeichnis = QStringLiteral("/l/");
    p.GlobalesVerzeichnis = QStringLiteral("/g/");
    EXPECT_EQ(Sicherungsmaske(false),
              QStringLiteral("/d/QZBU*.MDB;/r/*.LST;/r/*.CRD;/r/*.LBL;/p/*.LSP;/p/*.CRP;/p/*.LBP;/l/*.INI;/l/*.cb2;/l/*.chg;"
                             "/g/GliederungQZBuch*.MDB;/g/*.IZW;/g/*.GRD"));
    EXPECT_TRUE(Sicherungsmaske(true).endsWith(QStringLiteral("/g/*.GRD;/d/Belege/*.*")));
    p = vorher;
}

TEST(Datensicherung, BefehleSindBeimHauptfensterAngemeldet)
{
    FensterregisterLeeren();
    const QStringList namen = {QStringLiteral("Datensicherung"), QStringLiteral("Datenrücksicherung"),
                               QStringLiteral("DatensicherungProgrammende"), QStringLiteral("WebUpdateStarten")};
    for (const QString& n : namen)
        EXPECT_FALSE(Fremdbefehl_(n)) << n.toStdString();
    DatensicherungRegistrieren();
    for (const QString& n : namen)
        EXPECT_TRUE(Fremdbefehl_(n)) << n.toStdString();
    FensterregisterLeeren();
}
