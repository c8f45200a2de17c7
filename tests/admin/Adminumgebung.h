#pragma once
// A client of its own for the options tests: created and opened by the program's routines, the
// program options read from the (empty) settings file of the test's local folder.
#include <QDir>

#include "MandantUmgebung.h"
#include "base/Variant.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "core/Optionen.h"
#include "core/Passwort.h"

class Adminumgebung : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        PasswortHashAufwandMinimal();
        Programm().Programmverzeichnis = dir.path();
        Programm().ReportVerzeichnis = dir.path();
        Programm().DruckerVerzeichnis = dir.path();
        OptionenLesen(900);
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
    }

    void TearDown() override
    {
        PasswortHashAufwandStandard();
        MandantUmgebung::TearDown();
    }

    // A value of the client's Einstellungen (Null when the key is missing).
    Variant Einstellung(const QString& schlüssel)
    {
        auto rs = db().OpenRecordset(QStringLiteral("SELECT Wert FROM Einstellungen WHERE Einstellung = ?"),
                                     dao::RecordsetTyp::Snapshot, 0, {Variant(schlüssel)});
        return rs->Eof() ? Variant::null() : rs->Value(0);
    }

    long Zahl(const QString& sql)
    {
        auto rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot);
        return rs->Eof() ? 0 : rs->Value(0).toLong();
    }

    long Protokollzeilen() { return Zahl(QStringLiteral("SELECT COUNT(*) FROM Aktionsprotokoll")); }

    // Gives the Administrator's record a password.
    void AdministratorPasswortSetzen()
    {
        ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("FormZustandA00"), QString(106, u'1') + u';' + PasswortHash(QStringLiteral("admin")),
                                         true));
    }

    // A folder below the test folder (made), ending in "/".
    QString Ordner(const QString& name)
    {
        QDir().mkpath(dir.file(name));
        return dir.file(name) + u'/';
    }
};
