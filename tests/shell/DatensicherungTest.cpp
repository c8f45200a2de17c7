/*
 * Checks the file mask handed to a backup, the registration of its commands and the parameters
 * built for a web update. The tests work on process-wide state, namely the program status and the
 * registry of commands, so a test that changes it copies it back or empties it at its end. The web
 * update is not started: its call is built and the fields are compared.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "base/Programmversion.h"
#include "core/Programmstatus.h"
#include "shell/Infofenster.h"
#include "shell/Datensicherung.h"
#include "ui/Fensterregister.h"

TEST(Datensicherung, DateimaskenInIhrerReihenfolge)
{
    Programmstatus& p = Programm();
    // A copy, not a reference, so the last line can bring the real folders back. The checks are
    // EXPECT, which lets the test reach that line after a failure.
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
    // Emptied first, since commands left by an earlier test would break the negative check below.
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

// The web update compares with the release the about box shows, and finds the update program in
// the program's own folder.
TEST(Datensicherung, WebUpdateMitDerVersionDesInfofenstersUndDemProgrammordner)
{
    const comdlg::WebUpdateAufruf a = WebUpdateAufrufBauen(nullptr);
    EXPECT_EQ(a.Parameter.mAppMajor, ProgrammHauptversion);
    EXPECT_EQ(a.Parameter.mAppRevision, ProgrammRelease);
    EXPECT_GT(ProgrammRelease, 0);
    EXPECT_TRUE(InfoText(27).startsWith(QStringLiteral("QZ-Buch Version: %1  Release: %2\n").arg(a.Parameter.mAppMajor).arg(a.Parameter.mAppRevision)))
        << InfoText(27).toStdString();
    EXPECT_EQ(a.Parameter.mUrlPrüfDatei, QStringLiteral("QZBuch36.Txt"));
    // absolutePath() ends without a slash, but both folder fields carry one.
    const QString ordner = QDir(QCoreApplication::applicationDirPath()).absolutePath() + u'/';
    EXPECT_EQ(a.Programmordner, ordner);
    EXPECT_EQ(a.Parameter.mAppVerzeichnis, ordner);
    EXPECT_TRUE(a.Parameter.Schlüssel.isEmpty());   // the release key built into the program
}
