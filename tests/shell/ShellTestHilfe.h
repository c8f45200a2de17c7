#pragma once
// Surroundings of the main-window tests: the client fixture of tests/common with user folders of
// their own (settings, data), the delivered pictures from the source tree, and the main window
// closed again at the end.
#include <memory>

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include "MandantUmgebung.h"
#include "core/Mandant.h"
#include "core/Optionen.h"
#include "core/Verzeichnisse.h"
#include "platform/ui/Testskript.h"
#include "platform/ui/fenster/PopupTestskript.h"
#include "shell/MDIForm1.h"
#include "shell/Programmstart.h"
#include "ui/Fensterregister.h"
#include "testutil.h"

inline QString u(const char* s) { return QString::fromUtf8(s); }

// The client fixture of tests/common as a fresh start finds it: no folders set (the start takes
// them from the user folders), the clock at 15.3.2025.
class Startumgebung : public MandantUmgebung {
protected:
    void SetUp() override
    {
        alt_config = qgetenv("XDG_CONFIG_HOME");
        alt_data = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + u("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + u("data")));
        qputenv("QZBUCH_SHARE", QZBUCH_SHARE_QUELLE);
        MandantUmgebung::SetUp();
        testutil::ProgrammzustandZurücksetzen();   // the start sets the folders itself
    }

    void TearDown() override
    {
        Beenden();
        MandantUmgebung::TearDown();
        FensterregisterLeeren();
        qputenv("XDG_CONFIG_HOME", alt_config);
        qputenv("XDG_DATA_HOME", alt_data);
        qunsetenv("QZBUCH_SHARE");
    }

    static void Zurücksetzen() { testutil::ProgrammzustandZurücksetzen(); }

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
        ASSERT_NO_FATAL_FAILURE(Anlegen(nr, 2024, u("EUR"), 2, u("Muster GmbH")));
        Programm().Datenverzeichnis.clear();
    }

    // Makes client `nr` in the data folder and opens it, the folders set as the start sets them.
    void MandantGeöffnetVorgeben(int16_t nr)
    {
        MandantVorgeben(nr);
        StandardverzeichnisseSetzen();
        Programm().Datenverzeichnis = dir.path() + u("data/qzbuch/");
        Programm().Arbeitsbereich = std::make_shared<dao::Workspace>();
        Testskript s;
        bool ok = false;
        MandantÖffnen(nr, ok, false);
        ASSERT_TRUE(ok);
    }

    // A main window as the start makes it.
    MDIForm1* Laden()
    {
        auto* h = new MDIForm1;
        h->MDIForm_Load();
        h->resize(1000, 700);
        h->show();
        return h;
    }

    QByteArray alt_config, alt_data;
};
