#pragma once
// Surroundings for the tests of creating, upgrading, opening and closing client databases: a
// temporary data directory, a workspace of its own, a fixed clock and the reset of the
// program-wide state; and the schema listing that the golden files hold.
#include <algorithm>
#include <memory>

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include "base/Uhr.h"
#include "core/Mandant.h"
#include "core/Mandantendateien.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Testskript.h"
#include "testutil.h"

// One line per field, index and relation; tables in name order. With `feldnamenSortiert` the
// fields of each table are listed by name instead of in column order (for files whose later
// fields were appended in another order).
inline QString SchemaListe(dao::Database& db, bool feldnamenSortiert = false)
{
    QStringList zeilen;
    std::vector<dao::TableDefPtr> tabellen = db.TableDefs();
    std::sort(tabellen.begin(), tabellen.end(),
              [](const dao::TableDefPtr& a, const dao::TableDefPtr& b) { return a->Name() < b->Name(); });
    for (const dao::TableDefPtr& td : tabellen) {
        zeilen << QStringLiteral("Tabelle %1").arg(td->Name());
        QStringList felder;
        for (const dao::Field& f : td->Fields())
            felder << QStringLiteral("  Feld %1 Typ=%2 Größe=%3 Attribute=%4 Leer=%5 Pflicht=%6 Vorgabe=%7")
                          .arg(f.Name())
                          .arg(f.Type())
                          .arg(f.Size())
                          .arg(f.Attributes() & (dao::dbAutoIncrField | dao::dbVariableField))
                          .arg(f.AllowZeroLength() ? 1 : 0)
                          .arg(f.Required() ? 1 : 0)
                          .arg(f.DefaultValue());
        if (feldnamenSortiert)
            felder.sort();
        zeilen << felder;
        QStringList indizes;
        for (const dao::Index& x : td->Indexes())
            indizes << QStringLiteral("  Index %1 Felder=%2 Eindeutig=%3 Primär=%4")
                           .arg(x.Name, x.Fields())
                           .arg(x.Unique || x.Primary ? 1 : 0)
                           .arg(x.Primary ? 1 : 0);
        indizes.sort();
        zeilen << indizes;
    }
    QStringList relationen;
    for (const dao::Relation& r : db.Relations()) {
        QStringList felder;
        for (const dao::Field& f : r.Fields)
            felder << f.Name() + QLatin1Char('>') + f.ForeignName();
        relationen << QStringLiteral("Relation %1 %2>%3 Attribute=%4 Felder=%5")
                          .arg(r.Name, r.Table, r.ForeignTable)
                          .arg(r.Attributes)
                          .arg(felder.join(QLatin1Char(';')));
    }
    relationen.sort();
    zeilen << relationen;
    return zeilen.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Compares a listing with the golden file tests/fixtures/<name>; with QZ_GOLDEN_SCHREIBEN=1 in
// the environment the file is written instead (then checked by reading it).
inline void MitGoldenVergleichen(const QString& liste, const QString& name)
{
    const QString pfad = testutil::fixture(name);
    if (qEnvironmentVariableIntValue("QZ_GOLDEN_SCHREIBEN") == 1) {
        ASSERT_TRUE(testutil::writeFile(pfad, liste.toUtf8())) << pfad.toStdString();
    }
    const QByteArray golden = testutil::readFile(pfad);
    ASSERT_FALSE(golden.isEmpty()) << "golden file missing: " << pfad.toStdString();
    EXPECT_EQ(liste.toStdString(), QString::fromUtf8(golden).toStdString());
}

class MandantUmgebung : public ::testing::Test {
protected:
    void SetUp() override
    {
        OffenerMandant() = Mandantstatus{};
        Programmstatus& p = Programm();
        p.Arbeitsbereich = std::make_shared<dao::Workspace>();
        p.Datenverzeichnis = dir.path();
        p.GlobalesVerzeichnis = dir.path();
        p.ExklusivÖffnen = false;
        p.ErweitertesSicherheitskonzept = false;
        p.KostenstellenFeldtyp = 0;
        p.VorgabeWährung = QStringLiteral("EUR");
        p.MandantenListeVeraltet = false;
        uhr = std::make_unique<FesteUhr>(Date::fromYmd(2025, 3, 15));
    }

    void TearDown() override
    {
        {
            Meldungsskript still;   // a failing close must not block the next test
            MandantSchließen();
        }
        OffenerMandant() = Mandantstatus{};
        Programmstatus& p = Programm();
        p.Arbeitsbereich.reset();
        p.Datenverzeichnis.clear();
        p.GlobalesVerzeichnis.clear();
        p.KostenstellenFeldtyp = 0;
        p.ErweitertesSicherheitskonzept = false;
        p.MandantenListe = Mandantenliste();
        p.BeschädigteMandanten.clear();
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

    // A handle of its own on a client file (for preparing or inspecting it while it is closed).
    dao::DatabasePtr Datei(int16_t nr)
    {
        return Programm().Arbeitsbereich->OpenDatabase(dir.file(MandantDateinameBilden(nr)));
    }

    QString Pfad(int16_t nr) const { return dir.file(MandantDateinameBilden(nr)); }

    testutil::TempDir dir;
    std::unique_ptr<FesteUhr> uhr;
};

// The value of a field of the first row of a statement.
inline Variant ErsterWert(dao::Database& db, const QString& sql)
{
    dao::RecordsetPtr rs = db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot);
    Variant v = rs->Eof() ? Variant() : rs->Value(0);
    rs->Close();
    return v;
}
