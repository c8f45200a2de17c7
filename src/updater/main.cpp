// qzupdater: finishes a web update after the program has ended.
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include "platform/http/Signatur.h"
#include "platform/ui/fenster/Meldungsfenster.h"
#include "updater/Aktualisierung.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QZ-Updater"));
    MeldungsfensterInstallieren();
    QStringList argumente = QApplication::arguments();
    argumente.removeFirst();

    updater::Umgebung u;
    u.Programmordner = QDir(QApplication::applicationDirPath()).absolutePath() + u'/';
    const QString daten = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString einstellungen = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/qzbuch/");
    u.Updateordner = daten + QStringLiteral("/qzbuch/Update/");
    u.Sperrdatei = einstellungen + QStringLiteral("qzbuch.lock");
    // The release key is part of the program: no file or setting can swap it. Only the tests'
    // build of the update program links the test key in its place.
    u.Schluessel = Http::Freigabeschluessel();
    u.Starten = [&u](const QString& pfad) { return QProcess::startDetached(pfad, {}, u.Programmordner); };
    updater::Ausfuehren(updater::AufrufLesen(argumente.join(u' ')), u);
    return 0;
}
