/*
 * Opens a client with a fixed chart of accounts for a test, fills booking drafts and reads tables
 * back as text or amounts. SetUp runs in a fixed order: base fixture, mask layout, opened client,
 * accounts, options, month locks, because the accounts go into the database that opening provides.
 * A test then starts a booking, saves it and compares Bestand, Wert or Monat before and after. The
 * member jahr_ ties the opened booking year to the account values that Monat reads.
 */
#pragma once
// Surroundings of the booking-entry tests: client 1 with booking year 2024, a small chart of
// accounts, the clock on 20.5.2024, and readers of what the tables hold.
#include <gtest/gtest.h>

#include <QStringList>

#include "Buchungsschreiber.h"
#include "MandantUmgebung.h"
#include "booking/Betraege.h"
#include "booking/Buchungsbearbeitung.h"
#include "booking/Buchungsentwurf.h"
#include "core/Belegkreise.h"
#include "core/Kalender.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Testskript.h"
#include "ui/BuchungsmaskeLayout.h"

// GoogleTest finds this overload by argument-dependent lookup, so a failed comparison of amounts
// prints the number instead of raw bytes.
inline void PrintTo(const Currency& c, std::ostream* os)
{
    *os << c.toPlainString().toStdString();
}

// Takes German notation with a decimal comma, such as "119,00". The parse result is dereferenced
// at once, so the text must be a valid amount.
inline Currency Eur(const char* text)
{
    return *Currency::parseGerman(QString::fromUtf8(text));
}

class BuchungsUmgebung : public MandantUmgebung {
protected:
    explicit BuchungsUmgebung(Date heute = Date::fromYmd(2024, 5, 20), int16_t jahr = 2024)
        : MandantUmgebung(heute), jahr_(jahr)
    {
    }

    void SetUp() override
    {
        MandantUmgebung::SetUp();
        // The entry mask's layout is program-wide: each test starts from the one of a fresh start.
        Maskenelemente() = {};
        Maskenallgemein() = {};
        MaskenlayoutGeändert() = false;
        // A fatal failure inside a helper leaves just that helper; the macro makes SetUp stop too,
        // before accounts are inserted into a client that did not open.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, jahr_));
        struct K {
            const char* nr;
            const char* name;
            const char* art;
            const char* satz;
            const char* automatik;
        };
        // The rate stands at the VAT accounts, and a revenue or expense account names its VAT
        // account: 8400 points to 1776 and 4400 to 1576, both at 19 %.
        const K konten[] = {
            {"1000", "Barkasse", "B", nullptr, nullptr},       {"1200", "Bank", "B", nullptr, nullptr},
            {"1576", "Vorsteuer 19 %", "V", "19", nullptr},     {"1776", "Umsatzsteuer 19 %", "M", "19", nullptr},
            {"4400", "Wareneingang", "A", nullptr, "1576"},    {"8400", "Erlöse 19 %", "E", nullptr, "1776"},
            {"8125", "Steuerfreie EG-Lieferung", "E", nullptr, nullptr},
            {"8336", "Erlöse EG-Leistung", "E", nullptr, nullptr},
        };
        for (const K& k : konten)
            testutil::ZeileEinfügen(db(), QStringLiteral("Konten"),
                                    {{QStringLiteral("KontoNr"), Variant(QString::fromUtf8(k.nr))},
                                     {QStringLiteral("Bezeichnung"), Variant(QString::fromUtf8(k.name))},
                                     {QStringLiteral("Kontoart"), Variant(QString::fromUtf8(k.art))},
                                     {QStringLiteral("USTProzent"), k.satz ? Variant(double(QString::fromUtf8(k.satz).toDouble())) : Variant::null()},
                                     {QStringLiteral("AutomatikUST"), k.automatik ? Variant(QString::fromUtf8(k.automatik)) : Variant::null()}});
        Optionen().BuchungUStSeitePrüfen = true;
        Optionen().BuchungMinusBestandPrüfen = true;
        MonatssperrenLaden();
    }

    // A new booking started and filled: Einnahme of `brutto` at 19 % on 1200 / 8400 / 1776.
    Buchungsentwurf NeueBuchung(Buchungsbearbeitung& b, Splittentwurf& z, const char* brutto = "119,00")
    {
        Buchungsentwurf e;
        EXPECT_TRUE(b.NeuBeginnen(0, e, z));
        Füllen(e, "1200", "8400", "1776", brutto);
        return e;
    }

    // The accounts land in Konto[0] to Konto[2] in parameter order. A null ust empties the third
    // account and the rate, so values left in a reused draft are overwritten. With 119,00 at 19 %
    // the final computation gives 19,00 VAT and 100,00 net. Belegnummer, Registerkarte and EA stay
    // untouched.
    static void Füllen(Buchungsentwurf& e, const char* ausgang, const char* gegen, const char* ust, const char* brutto,
                       const char* satz = "19")
    {
        const char* konten[] = {ausgang, gegen, ust};
        for (size_t i = 0; i < 3; ++i) {
            e.Konto[i] = konten[i] ? QString::fromUtf8(konten[i]) : QString();
            e.KontoText[i] = e.Konto[i];
        }
        e.Buchungstext = QStringLiteral("Verkauf");
        e.VorlageNrText = QStringLiteral("0");
        e.UStProzent = ust ? Variant(Eur(satz)) : Variant::null();
        e.Brutto = Variant(Eur(brutto));
        BetraegeBerechnen(e, 0);
    }

    // A stored Einnahme 1200 an 8400 without VAT, with further or changed fields.
    void Buchung(int32_t nr, Date datum, Currency brutto = {}, const Feldwerte& änderungen = {})
    {
        const Testbuchung b{nr, datum, false, "1200", "8400", nullptr, brutto, brutto, Currency(), false};
        testutil::BuchungSchreiben(db(), b, änderungen);
    }

    // Every row of a table as text, sorted, so that two readings can be compared.
    QStringList Inhalt(const QString& tabelle)
    {
        QStringList zeilen;
        auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM ") + tabelle, dao::RecordsetTyp::Snapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList felder;
            for (int i = 0; i < rs->FieldCount(); ++i)
                felder << rs->Value(i).toString();
            zeilen << felder.join(u'|');
        }
        // A SELECT without ORDER BY promises no row order, so unsorted readings could differ
        // although the table did not change.
        zeilen.sort();
        return zeilen;
    }

    // The tables a save may touch.
    QStringList Bestand()
    {
        QStringList alles;
        for (const char* t : {"Journal", "Splittbuchungen", "Kontenwerte", "JournalHistorie", "SplittbuchungenHistorie",
                              "Einstellungen", "Buchungsvorlagen"})
            alles << QString::fromUtf8(t) + QStringLiteral(": ") + Inhalt(QString::fromUtf8(t)).join(QStringLiteral(" # "));
        return alles;
    }

    Variant Wert(const QString& sql, const std::vector<Variant>& params = {})
    {
        auto rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, 0, params);
        return rs->Eof() ? Variant() : rs->Value(0);
    }

    Currency Monat(const char* konto, const char* feld)
    {
        // A column name cannot be a bound parameter, so feld is pasted into the statement while
        // account and year are bound.
        const Variant v = Wert(QStringLiteral("SELECT ") + QString::fromUtf8(feld)
                                   + QStringLiteral(" FROM Kontenwerte WHERE KontoNr = ? AND Buchungsjahr = ?"),
                               {Variant(QString::fromUtf8(konto)), Variant(jahr_)});
        // An account without a row for the year counts as zero, which lets a test read it before
        // anything is posted.
        return v.isNullOrEmpty() ? Currency() : v.toCurrency();
    }

    // Circle k with its last number and action, counting on and current.
    void Kreis(int k, const QString& letzte, bool kopieren)
    {
        Mandantstatus& m = OffenerMandant();
        // Loading comes first because the store below writes the circles together: without it,
        // stale values in memory would replace the other stored circles.
        ASSERT_TRUE(Belegkreisläufe(false));
        m.LetzteBelegnummern[size_t(k)] = letzte;
        m.BelegkreisKopieren[size_t(k)] = kopieren;
        m.Belegkreislauf = int16_t(k);
        m.Beleghochzählen = true;
        // Stored as the booking options store them: a save compares its proposal with the stored circle.
        ASSERT_TRUE(Belegkreisläufe(true));
    }

    int16_t jahr_;
};
