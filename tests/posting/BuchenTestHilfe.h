#pragma once
// Surroundings of the posting tests: the client fixture of tests/common with a client made by the
// program's own creation routine and opened without the interactive steps, the booking writer, and
// readers of the bookings and account values.
#include <map>
#include <tuple>

#include <gtest/gtest.h>

#include "Buchungsschreiber.h"
#include "MandantUmgebung.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "posting/Buchen.h"

// The client fixture with client 1 (fiscal year 2024) made and opened; the clock shows 20.5.2024.
class BuchungsUmgebung : public MandantUmgebung {
protected:
    BuchungsUmgebung() : MandantUmgebung(Date::fromYmd(2024, 5, 20)) {}

    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2024));
    }

    // Deviating fiscal year from `monat` (1 = calendar year).
    void Geschäftsjahr(int16_t monat)
    {
        OffenerMandant().Geschäftsjahrbeginn = {monat != 1, monat};
    }

    void Schreiben(const Testbuchung& b) { testutil::BuchungSchreiben(db(), b); }

    void Zeile(int32_t lfdNr, int16_t zeile, const char* konto, Currency soll, Currency haben)
    {
        testutil::SplittzeileSchreiben(db(), lfdNr, zeile, konto, soll, haben);
    }

    // The Journal row of a booking as a dynaset standing on it.
    dao::RecordsetPtr JournalZeile(int32_t lfdNr)
    {
        return db().OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = ?"), dao::RecordsetTyp::Dynaset, 0,
                                  {Variant(lfdNr)});
    }

    dao::RecordsetPtr Splittzeilen(int32_t lfdNr)
    {
        return db().OpenRecordset(QStringLiteral("SELECT * FROM Splittbuchungen WHERE LfdNr = ? ORDER BY LfdZeile"),
                                  dao::RecordsetTyp::Dynaset, 0, {Variant(lfdNr)});
    }

    // Posts a booking of the journal as new (element 1 empty).
    bool NeuVerbuchen(int32_t lfdNr, int16_t meldungen = 0)
    {
        Buchungspaar paar;
        dao::RecordsetPtr j = JournalZeile(lfdNr);
        BuchungsWerteLaden(2, paar, *j);
        dao::RecordsetPtr z = Splittzeilen(lfdNr);
        return KontenwerteVerbuchen(paar, z.get(), nullptr, meldungen);
    }

    // A month field of Kontenwerte: nullopt when the row is missing, Empty-free Variant otherwise.
    Variant Feld(const QString& konto, int16_t jahr, const QString& feld)
    {
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT ") + feld +
                                                      QStringLiteral(" FROM Kontenwerte WHERE KontoNr = ? AND Buchungsjahr = ?"),
                                                  dao::RecordsetTyp::Snapshot, 0, {Variant(konto), Variant(jahr)});
        Variant v = rs->Eof() ? Variant() : rs->Value(0);
        rs->Close();
        return v;
    }

    // The amount of a month field, Null and missing rows as 0.
    Currency Wert(const QString& konto, int16_t jahr, const QString& feld)
    {
        const Variant v = Feld(konto, jahr, feld);
        return v.isNullOrEmpty() ? Currency() : v.toCurrency();
    }

    bool ZeileVorhanden(const QString& konto, int16_t jahr)
    {
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT KontoNr FROM Kontenwerte WHERE KontoNr = ? AND Buchungsjahr = ?"),
                                                  dao::RecordsetTyp::Snapshot, 0, {Variant(konto), Variant(jahr)});
        const bool da = !rs->Eof();
        rs->Close();
        return da;
    }

    // Every non-zero month value of Kontenwerte: (account, year, field) → amount.
    std::map<std::tuple<QString, int, QString>, Currency> AlleMonatswerte()
    {
        std::map<std::tuple<QString, int, QString>, Currency> werte;
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Kontenwerte"), dao::RecordsetTyp::Snapshot);
        while (!rs->Eof()) {
            for (int m = 1; m <= 12; ++m)
                for (const char* seite : {"Soll", "Haben"}) {
                    const QString f = QStringLiteral("Monat%1%2").arg(m, 2, 10, QLatin1Char('0')).arg(QLatin1String(seite));
                    const Variant v = rs->Value(f);
                    if (!v.isNullOrEmpty() && !v.toCurrency().isZero())
                        werte[{rs->Value(QStringLiteral("KontoNr")).toString(),
                               rs->Value(QStringLiteral("Buchungsjahr")).toInt16(), f}] = v.toCurrency();
                }
            rs->MoveNext();
        }
        rs->Close();
        return werte;
    }
};
