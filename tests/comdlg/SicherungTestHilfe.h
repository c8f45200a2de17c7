#pragma once
// Surroundings of the backup window tests: data, program, local and backup folders in a temporary
// folder, the backup folder set in the settings file, and the parameters the program passes to
// the backup of client 1 (or another).
#include <QDir>
#include <QString>

#include "comdlg/Sichern.h"
#include "platform/ini/IniDatei.h"
#include "testutil.h"

namespace sicherungtest {

inline const QString App = QStringLiteral("QZ-Buch für Windows");
inline const QString Abschnitt = QStringLiteral("AlleMandanten");

struct Sicherungsumgebung {
    testutil::TempDir tmp;
    QString daten, prog, lokal, sich, ini;

    // `iniDatei`: the settings file, within the temporary folder.
    explicit Sicherungsumgebung(const QString& iniDatei)
    {
        daten = tmp.path() + QStringLiteral("daten/");
        prog = tmp.path() + QStringLiteral("prog/");
        lokal = tmp.path() + QStringLiteral("lokal/");
        sich = tmp.path() + QStringLiteral("sich/");
        for (const QString& d : {daten, prog, lokal, sich})
            QDir().mkpath(d);
        ini = tmp.path() + iniDatei;
        IniWertSchreiben(App, Abschnitt, QStringLiteral("SicherungsLaufwerk"), sich, ini);
    }

    comdlg::SicherungsParameter Parameter(bool sichern, int mandant = 1) const
    {
        comdlg::SicherungsParameter p;
        p.mAktuellesDatenlaufwerk = daten;
        p.mReportVerzeichnis = prog;
        p.mSichernFlag = sichern;
        p.mHauptDatei = daten + QStringLiteral("QZBU%1.MDB").arg(mandant, 3, 10, QLatin1Char('0'));
        p.mSicherungsMaske = daten + QStringLiteral("QZBU*.MDB;") + prog + QStringLiteral("*.LST;") + lokal + QStringLiteral("*.INI");
        p.mAktuellerMandant = int16_t(mandant);
        p.mZipDateiname = QStringLiteral("QZBuchSicherung");
        p.mIniDatei = ini;
        p.mIniAnwendung = App;
        p.mIniAbschnitt = Abschnitt;
        p.mHaupt = comdlg::Hauptfenstermaß{900, 1200, 0, 0};
        return p;
    }
};

}  // namespace sicherungtest
