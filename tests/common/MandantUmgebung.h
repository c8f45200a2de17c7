#pragma once
// The client fixture: a temporary data folder that is the program's data, global and local
// folder, a workspace of its own, a fixed clock and the program-wide state reset before and after.
// Clients are made and opened by the program's own routines.
#include <memory>

#include <gtest/gtest.h>

#include "Programmzustand.h"
#include "base/Uhr.h"
#include "core/Mandant.h"
#include "core/Mandantendateien.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Testskript.h"
#include "testutil.h"

class MandantUmgebung : public ::testing::Test {
protected:
    // `heute`: the date the fixed clock shows.
    explicit MandantUmgebung(Date heute = Date::fromYmd(2025, 3, 15)) : heute_(heute) {}

    void SetUp() override
    {
        testutil::ProgrammzustandZurücksetzen();
        Programmstatus& p = Programm();
        p.Arbeitsbereich = std::make_shared<dao::Workspace>();
        p.Datenverzeichnis = dir.path();
        p.GlobalesVerzeichnis = dir.path();
        p.LokalesVerzeichnis = dir.path();
        p.ExklusivÖffnen = false;
        p.ErweitertesSicherheitskonzept = false;
        p.KostenstellenFeldtyp = 0;
        p.VorgabeWährung = QStringLiteral("EUR");
        p.MandantenListeVeraltet = false;
        uhr = std::make_unique<FesteUhr>(heute_);
    }

    void TearDown() override
    {
        {
            Meldungsskript still;   // a failing close must not block the next test
            MandantSchließen();
        }
        testutil::ProgrammzustandZurücksetzen();
        uhr.reset();
    }

    // Creates a client; any message fails the test.
    void Anlegen(int16_t nr, int16_t jahr = 2024, const QString& währung = QStringLiteral("EUR"),
                 int16_t nachkomma = 2, const QString& suchname = QString())
    {
        Testskript s;
        bool erfolg = false;
        MandantAnlegen(nr, jahr, währung, nachkomma, erfolg, suchname);
        ASSERT_TRUE(erfolg);
    }

    // Opens a client without the interactive steps.
    bool Öffnen(int16_t nr)
    {
        bool ergebnis = false;
        MandantÖffnen(nr, ergebnis, false);
        return ergebnis;
    }

    // Creates a client and opens it; any message fails the test.
    void AnlegenUndÖffnen(int16_t nr, int16_t jahr = 2024)
    {
        ASSERT_NO_FATAL_FAILURE(Anlegen(nr, jahr));
        Testskript s;
        ASSERT_TRUE(Öffnen(nr));
        ASSERT_TRUE(OffenerMandant().MandantDatenbank);
    }

    // The open client's database.
    dao::Database& db() { return *OffenerMandant().MandantDatenbank; }

    // A handle of its own on a client file (for preparing or inspecting it while it is closed).
    dao::DatabasePtr Datei(int16_t nr)
    {
        return Programm().Arbeitsbereich->OpenDatabase(dir.file(MandantDateinameBilden(nr)));
    }

    QString Pfad(int16_t nr) const { return dir.file(MandantDateinameBilden(nr)); }

    testutil::TempDir dir;
    std::unique_ptr<FesteUhr> uhr;

private:
    Date heute_;
};
