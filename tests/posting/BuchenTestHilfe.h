#pragma once
// Surroundings of the posting tests: a client database made by the program's own creation routine
// in a temporary data directory, opened without the interactive steps, with helpers that write
// bookings and read account values.
#include <map>
#include <memory>
#include <tuple>

#include <gtest/gtest.h>

#include "base/Uhr.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Testskript.h"
#include "posting/Buchen.h"
#include "testutil.h"

// A plain booking as the tests write it into Journal.
struct Testbuchung {
    int32_t LfdNr = 0;
    Date Belegdatum;
    bool EA = false;
    const char* Ausgangskonto = nullptr;
    const char* Gegenkonto = nullptr;
    const char* UStKonto = nullptr;
    Currency Brutto, Netto, UStBetrag;
    bool Splittbuchung = false;
};

inline Currency Euro(double betrag)
{
    return Currency::fromDouble(betrag);
}

// An account number, Null for none.
inline Variant Konto(const char* k)
{
    return k ? Variant(QString::fromUtf8(k)) : Variant::null();
}

class BuchungsUmgebung : public ::testing::Test {
protected:
    void SetUp() override
    {
        OffenerMandant() = Mandantstatus{};
        Programmstatus& p = Programm();
        p.Arbeitsbereich = std::make_shared<dao::Workspace>();
        p.Datenverzeichnis = dir.path();
        p.GlobalesVerzeichnis = dir.path();
        p.LokalesVerzeichnis = dir.path();
        p.ExklusivÖffnen = false;
        p.ErweitertesSicherheitskonzept = false;
        uhr = std::make_unique<FesteUhr>(Date::fromYmd(2024, 5, 20));
        {
            Testskript s;
            bool erfolg = false;
            MandantAnlegen(1, 2024, QStringLiteral("EUR"), 2, erfolg);
            ASSERT_TRUE(erfolg);
            bool offen = false;
            MandantÖffnen(1, offen, false);
            ASSERT_TRUE(offen);
        }
        ASSERT_TRUE(OffenerMandant().MandantDatenbank);
    }

    void TearDown() override
    {
        {
            Meldungsskript still;
            MandantSchließen();
        }
        OffenerMandant() = Mandantstatus{};
        Programm().Arbeitsbereich.reset();
        Programm().LokalesVerzeichnis.clear();
        uhr.reset();
    }

    dao::Database& db() { return *OffenerMandant().MandantDatenbank; }

    // Deviating fiscal year from `monat` (1 = calendar year).
    void Geschäftsjahr(int16_t monat)
    {
        OffenerMandant().Geschäftsjahrbeginn = {monat != 1, monat};
    }

    void Schreiben(const Testbuchung& b)
    {
        db().Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Belegdatum, EA, Ausgangskonto, Gegenkonto, UStKonto,"
                                    " Brutto, Netto, UStBetrag, Splittbuchung, Korrekturbuchung, Belegnummer)"
                                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, False, ?)"),
                     dao::dbFailOnError,
                     {Variant(b.LfdNr), Variant(b.Belegdatum), Variant(b.EA), Konto(b.Ausgangskonto),
                      Konto(b.Gegenkonto), Konto(b.UStKonto), Variant(b.Brutto), Variant(b.Netto),
                      Variant(b.UStBetrag), Variant(b.Splittbuchung), Variant(QStringLiteral("B%1").arg(b.LfdNr))});
    }

    void Zeile(int32_t lfdNr, int16_t zeile, const char* konto, Currency soll, Currency haben)
    {
        db().Execute(QStringLiteral("INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, Soll, Haben, SollW, HabenW,"
                                    " Buchungstext) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     dao::dbFailOnError,
                     {Variant(lfdNr), Variant(zeile), Konto(konto), soll.isZero() ? Variant::null() : Variant(soll),
                      haben.isZero() ? Variant::null() : Variant(haben), Variant(soll), Variant(haben),
                      Variant(QStringLiteral("Zeile %1").arg(zeile))});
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

    testutil::TempDir dir;
    std::unique_ptr<FesteUhr> uhr;
};
