/*
 * Gives derived tests a filled client database and the global program state that goes with it.
 * SetUp resets that state, points the program directories at a temporary one, creates the tables,
 * publishes the database through OffenerMandant and then inserts the rows. The insert helpers bind
 * their values as parameters, so apostrophes need no escaping. TearDown takes the database and the
 * directories out of the global state again, so that the next test does not find them.
 */
#pragma once
// A small client database for the tests of the built-in columns and the lookup list: the tables
// made by the program's own schema code, three bookings (an income, an expense with an apostrophe
// in its text and a split booking with two lines) and four accounts.
#include <gtest/gtest.h>

#include "core/Programmstatus.h"
#include "core/Schema.h"
#include "core/Waehrung.h"
#include "platform/dao/Dao.h"
#include "testutil.h"

// A derived fixture with its own SetUp must call this one first; before that db is null and the
// directories are not set.
class SpaltenUmgebung : public ::testing::Test {
protected:
    void SetUp() override
    {
        OffenerMandant() = Mandantstatus{};
        Programm().LokalesVerzeichnis = dir.path();
        Programm().GlobalesVerzeichnis = dir.path();
        ZahlenformateSetzen();
        db = ArbeitsbereichHolen().CreateDatabase(dir.file(QStringLiteral("QZBU001.MDB")));
        // TabelleErzeugen works by table number, so each name is translated first. The tables must
        // exist before the inserts below.
        for (const char* t : {"Konten", "Journal", "Splittbuchungen", "Buchungsvorlagen", "GWG", "Filtervorlagen", "Einstellungen",
                              "Kostenstellen", "Anlagen"})
            TabelleErzeugen(TabellenNummer(QString::fromLatin1(t)), *db);
        OffenerMandant().MandantDatenbank = db;
        // Gross 119.00 and net 100.00, so the tax column receives 19.00.
        buchung(1, false, false, QStringLiteral("1200"), QStringLiteral("8400"), 11900, 10000, QStringLiteral("Erlös Januar"));
        buchung(2, true, false, QStringLiteral("1000"), QStringLiteral("4650"), 5950, 5000, QStringLiteral("O'Brien Bewirtung"));
        // Gross equals net, so the tax is zero. The two lines below carry the same 30.00 once as
        // debit and once as credit.
        buchung(3, false, true, QStringLiteral("1200"), QStringLiteral("4650"), 3000, 3000, QStringLiteral("Aufgeteilt"));
        zeile(3, 1, QStringLiteral("4650"), 3000, 0, QStringLiteral("Linie Soll"));
        zeile(3, 2, QStringLiteral("1200"), 0, 3000, QStringLiteral("Linie Haben"));
        konto(QStringLiteral("1000"), QStringLiteral("Kasse"), QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("A"));
        konto(QStringLiteral("1200"), QStringLiteral("Bank"), QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("P"));
        konto(QStringLiteral("4650"), QStringLiteral("Bewirtung"), QStringLiteral("A"), QStringLiteral("G"), QStringLiteral("A"));
        // The only account without a Kontoart. A condition such as Kontoart = 'B' therefore finds
        // just 1000 and 1200.
        konto(QStringLiteral("8400"), QStringLiteral("Erlöse"), QString(), QStringLiteral("X"), QStringLiteral("Y"));
    }
    void TearDown() override
    {
        OffenerMandant() = Mandantstatus{};
        // db is still null if SetUp stopped before creating the database.
        if (db)
            db->Close();
        Programm().LokalesVerzeichnis.clear();
        Programm().GlobalesVerzeichnis.clear();
    }

    // Amounts in cents.
    void buchung(int nr, bool ea, bool split, const QString& ausgang, const QString& gegen, int64_t brutto, int64_t netto,
                 const QString& text)
    {
        // Currency counts in ten-thousandths, so cents are multiplied by 100: 11900 becomes
        // 1190000, which is 119.00. The number nr also serves as the day in January 2024, so it
        // must lie between 1 and 31.
        db->Execute(QStringLiteral("INSERT INTO Journal (LfdNr, EA, Splittbuchung, Ausgangskonto, Gegenkonto, UStKonto, Brutto, Netto, "
                                   "UStBetrag, Buchungstext, Belegdatum, Belegnummer, StapelNr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    dao::dbFailOnError,
                    {Variant(int32_t(nr)), Variant(ea), Variant(split), Variant(ausgang), Variant(gegen),
                     Variant(split ? QString() : QStringLiteral("1776")), Variant(Currency::fromRaw(brutto * 100)),
                     Variant(Currency::fromRaw(netto * 100)), Variant(Currency::fromRaw((brutto - netto) * 100)), Variant(text),
                     Variant(Date::fromYmd(2024, 1, nr)), Variant(QStringLiteral("B%1").arg(nr)), Variant(int16_t(nr))});
    }
    void zeile(int nr, int z, const QString& konto, int64_t soll, int64_t haben, const QString& text)
    {
        db->Execute(QStringLiteral("INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, Soll, Haben, Buchungstext) VALUES (?, ?, ?, ?, ?, ?)"),
                    dao::dbFailOnError,
                    {Variant(int32_t(nr)), Variant(int16_t(z)), Variant(konto), Variant(Currency::fromRaw(soll * 100)),
                     Variant(Currency::fromRaw(haben * 100)), Variant(text)});
    }
    void konto(const QString& nr, const QString& name, const QString& art, const QString& auswertung, const QString& seite)
    {
        // An empty art is stored as Null, not as empty text.
        db->Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart, Auswertungsart, Auswertungsseite, UStProzent) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
                    dao::dbFailOnError,
                    {Variant(nr), Variant(name), art.isEmpty() ? Variant() : Variant(art), Variant(auswertung), Variant(seite),
                     Variant(19.0)});
    }

    // Declared before db, so the directory is destroyed after the database pointer.
    testutil::TempDir dir;
    dao::DatabasePtr db;
};
