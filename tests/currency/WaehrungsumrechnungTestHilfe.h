/*
 * Gives tests an open client database with seven accounts, and short helpers to fill it and read
 * it back. SetUp writes the accounts but no rates or bookings; a test adds those with Kurs and
 * Buchung, then loads the rates with Kurse or queries results with Feld and Betrag. All helpers
 * work on the one database and client opened in SetUp, so they can be used only after it has run.
 */
#pragma once
// A client in EUR with rates to USD and CHF, for the tests of the change of the main currency.
#include <QFile>

#include <gtest/gtest.h>

#include "Buchungsschreiber.h"
#include "MandantUmgebung.h"
#include "currency/Kurstabelle.h"

// The order is year, month, day.
inline Date D(int j, int m, int t) { return Date::fromYmd(j, m, t); }
// Takes a decimal point, not a comma. The result is dereferenced directly, so text must be a valid
// amount.
inline Currency C(const char* text) { return *Currency::parseDot(QString::fromUtf8(text)); }

class WährungsmandantUmgebung : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        // Ends SetUp here if the client cannot be opened; the inserts below need its database.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        for (const char* k : {"1200", "1576", "1776", "4400", "8400", "2000", "0400"})
            testutil::ZeileEinfügen(db(), QStringLiteral("Konten"),
                                    {{QStringLiteral("KontoNr"), Variant(k)},
                                     {QStringLiteral("Bezeichnung"), Variant(QStringLiteral("Konto ") + QString::fromUtf8(k))},
                                     {QStringLiteral("Kontoart"), Variant("B")}});
    }

    // Adds one rate row valid from von. Leaving out bis stores null, not a date.
    void Kurs(const char* währung, double kurs, const char* haupt, Date von, double einheit = 1, const Variant& bis = Variant::null(),
              int16_t stellen = 2)
    {
        testutil::ZeileEinfügen(db(), QStringLiteral("Wechselkurse"),
                                {{QStringLiteral("Einheit"), Variant(einheit)},
                                 {QStringLiteral("Währung"), Variant(währung)},
                                 {QStringLiteral("Kurs"), Variant(kurs)},
                                 {QStringLiteral("Hauptwährung"), Variant(haupt)},
                                 {QStringLiteral("Von"), Variant(von)},
                                 {QStringLiteral("Bis"), bis},
                                 {QStringLiteral("Nachkommastellen"), Variant(stellen)}});
    }

    // A booking on 1200 / 8400 in a currency: its foreign amount, rate fields and main amounts.
    void Buchung(int32_t nr, Date datum, const Variant& währung, const char* fremd, const char* brutto, const char* netto,
                 const char* ust, const char* rechenart = "B", const char* prozent = "0", const char* ustKonto = nullptr,
                 double kurs = 1, double einheit = 1, bool splitt = false)
    {
        Testbuchung b;
        b.LfdNr = nr;
        b.Belegdatum = datum;
        b.Ausgangskonto = "1200";
        // A split booking carries no contra account of its own.
        b.Gegenkonto = splitt ? nullptr : "8400";
        b.UStKonto = ustKonto;
        b.Brutto = C(brutto);
        b.Netto = C(netto);
        b.UStBetrag = C(ust);
        b.Splittbuchung = splitt;
        // Without fremd the foreign amount is null, not 0, while rate, unit and decimals are
        // written in either case.
        testutil::BuchungSchreiben(db(), b,
                                   {{QStringLiteral("Währung"), währung},
                                    {QStringLiteral("Währungsbetrag"), fremd ? Variant(C(fremd)) : Variant::null()},
                                    {QStringLiteral("Währungkurs"), Variant(kurs)},
                                    {QStringLiteral("Währungseinheit"), Variant(einheit)},
                                    {QStringLiteral("Währungsstellen"), Variant(int16_t(2))},
                                    {QStringLiteral("Rechenart"), Variant(rechenart)},
                                    {QStringLiteral("UStProzent"), Variant(C(prozent))}});
    }

    // Reads the first column of the first row without testing for the end, so the query must
    // return a row, as a COUNT(*) does.
    Variant Feld(const QString& sql) { return db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot)->Value(0); }
    Currency Betrag(const QString& sql) { return Feld(sql).toCurrency(); }

    // Loads afresh on each call; a table obtained earlier does not see rates added later.
    Kurstabelle Kurse()
    {
        Kurstabelle k;
        k.KurstabelleLaden(db(), OffenerMandant().AktuelleHauptwährung);
        return k;
    }

    // The raw bytes of the client file. One that cannot be opened gives the same empty result as
    // an empty file.
    QByteArray Dateiinhalt()
    {
        QFile f(Pfad(1));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
