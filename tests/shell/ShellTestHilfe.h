#pragma once
// Surroundings of the main-window tests: user folders of their own (settings, data), the
// delivered pictures from the source tree, a fixed clock, a fresh program-wide state, and the
// main window closed again at the end.
#include <memory>

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include "base/Uhr.h"
#include "core/Mandant.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Verzeichnisse.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Testskript.h"
#include "platform/ui/fenster/PopupTestskript.h"
#include "shell/Fensterregister.h"
#include "shell/MDIForm1.h"
#include "shell/Programmstart.h"
#include "testutil.h"

inline QString u(const char* s) { return QString::fromUtf8(s); }

class Startumgebung : public ::testing::Test {
protected:
    void SetUp() override
    {
        alt_config = qgetenv("XDG_CONFIG_HOME");
        alt_data = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + u("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + u("data")));
        qputenv("QZBUCH_SHARE", QZBUCH_SHARE_QUELLE);
        Zurücksetzen();
        uhr = std::make_unique<FesteUhr>(Date::fromYmd(2025, 3, 15));
    }

    void TearDown() override
    {
        Beenden();
        Zurücksetzen();
        FensterregisterLeeren();
        uhr.reset();
        qputenv("XDG_CONFIG_HOME", alt_config);
        qputenv("XDG_DATA_HOME", alt_data);
        qunsetenv("QZBUCH_SHARE");
    }

    static void Zurücksetzen()
    {
        OffenerMandant() = Mandantstatus{};
        Programm() = Programmstatus{};
        Optionen() = Programmoptionen{};
    }

    // Closes the main window as the user does (its shutdown runs) and releases it.
    void Beenden()
    {
        if (MDIForm1* h = MDIForm1::Instanz()) {
            Meldungsskript still;
            h->close();
            delete h;
        }
        if (OffenerMandant().MandantDatenbank) {
            Meldungsskript still;
            MandantSchließen();
        }
    }

    QString Konfig(const char* name) const { return dir.path() + u("config/qzbuch/") + u(name); }
    QString Daten(const char* name) const { return dir.path() + u("data/qzbuch/") + u(name); }
    MDIForm1* Haupt() const { return MDIForm1::Instanz(); }

    // Writes a settings file before the start.
    void IniVorgeben(const QByteArray& inhalt) { ASSERT_TRUE(testutil::writeFile(Konfig("QZBUCH.INI"), inhalt)); }

    // Makes a client file in the data folder before the start.
    void MandantVorgeben(int16_t nr)
    {
        Programm().Datenverzeichnis = dir.path() + u("data/qzbuch/");
        QDir().mkpath(Programm().Datenverzeichnis);
        Programm().Arbeitsbereich = std::make_shared<dao::Workspace>();
        Testskript s;
        bool ok = false;
        MandantAnlegen(nr, 2024, u("EUR"), 2, ok, u("Muster GmbH"));
        ASSERT_TRUE(ok);
        Programm().Datenverzeichnis.clear();
    }

    testutil::TempDir dir;
    std::unique_ptr<FesteUhr> uhr;
    QByteArray alt_config, alt_data;
};
