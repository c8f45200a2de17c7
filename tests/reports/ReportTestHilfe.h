#pragma once
// Surroundings of the report tests: the client fixture of tests/common, the recording job in place
// of the engine, and helpers that build small recordsets and run the print job.
#include <memory>

#include <gtest/gtest.h>

#include "MandantUmgebung.h"
#include "core/Optionen.h"
#include "platform/report/Reportaufzeichnung.h"
#include "platform/ui/Testskript.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportvariablen.h"
#include "testutil.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// The client fixture of tests/common with client 1 (2025) made and opened, the report folder in
// the data folder, the clock at 1.1.2025, the report date of that day and the recording job in
// place of the engine.
class ReportUmgebung : public MandantUmgebung {
protected:
    ReportUmgebung() : MandantUmgebung(Date::fromYmd(2025, 1, 1)) {}

    void SetUp() override
    {
        MandantUmgebung::SetUp();
        Programmstatus& p = Programm();
        p.ReportVerzeichnis = dir.path();
        p.DruckmodulVersion = ReportengineVersion;
        // The state of report output that lives for the whole program run starts anew in every
        // case, so that cases run in one process do not depend on each other.
        DruckParameter() = Druckparameter{};
        AusgabeReportDatum() = Heute();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2025));
        auto f = std::make_unique<Reportaufzeichnung>();
        fake = f.get();
        vorher = DruckjobSetzen(std::move(f));
    }

    void TearDown() override
    {
        DruckjobSetzen(std::move(vorher));
        MandantUmgebung::TearDown();
    }

    // A table "Daten" (Nr Long, Text, Betrag Currency, Datum, Flag Boolean) with n rows; row i has
    // Nr i, "Zeile i", i,50 and 1.1.2025 + i days.
    dao::RecordsetPtr Datentabelle(int n, bool mitNullzeile = false)
    {
        auto td = db().CreateTableDef(QStringLiteral("Daten"));
        td->AppendField(dao::Field(QStringLiteral("Nr"), dao::dbLong));
        td->AppendField(dao::Field(QStringLiteral("Text"), dao::dbText, 50));
        td->AppendField(dao::Field(QStringLiteral("Betrag"), dao::dbCurrency));
        td->AppendField(dao::Field(QStringLiteral("Datum"), dao::dbDate));
        td->AppendField(dao::Field(QStringLiteral("Flag"), dao::dbBoolean));
        db().AppendTableDef(td);
        for (int i = 1; i <= n; ++i)
            db().Execute(QStringLiteral("INSERT INTO Daten (Nr, Text, Betrag, Datum, Flag) VALUES (?, ?, ?, ?, ?)"), dao::dbFailOnError,
                         {Variant(int32_t(i)), Variant(QStringLiteral("Zeile %1").arg(i)),
                          Variant(Currency::fromRaw(int64_t(i) * 10000 + 5000)),
                          Variant(Date::fromYmd(2025, 1, 1).addDays(i)), Variant(i % 2 == 0)});
        if (mitNullzeile)
            db().Execute(QStringLiteral("INSERT INTO Daten (Nr) VALUES (99)"));
        return db().OpenRecordset(QStringLiteral("SELECT * FROM Daten ORDER BY Nr"), dao::RecordsetTyp::Dynaset);
    }

    // Runs the print job with the parameters as set in DruckParameter().
    void Drucken(dao::Recordset* rs, const Reportgitter* gitter = nullptr, const Variablenliste& v = {},
                 bool nurMarkierte = false, const std::vector<QByteArray>& lesezeichen = {}, const QString& sortierfolgen = {})
    {
        Druckparameter& dp = DruckParameter();
        if (dp.Reportdatei.isEmpty())
            dp.Reportdatei = dir.file(QStringLiteral("Test.LST"));
        int16_t kopien = dp.Kopienanzahl;
        ReportDrucken(rs, dp.Projektart, nurMarkierte, lesezeichen, dp.DesignerAufrufen, dp.Reportdatei, dp.Ausgabeziel, v, kopien,
                      QStringLiteral("Testfenster"), gitter, sortierfolgen);
        dp.Kopienanzahl = kopien;
    }

    // The output calls only.
    QStringList Ausgabe() const
    {
        return fake->Nur({QStringLiteral("Print"), QStringLiteral("PrintFields"), QStringLiteral("PrintFieldsEnd"),
                          QStringLiteral("PrintResetObjectStates"), QStringLiteral("PrintResetProjectState")});
    }

    Reportaufzeichnung* fake = nullptr;
    std::unique_ptr<Reportengine> vorher;
};
