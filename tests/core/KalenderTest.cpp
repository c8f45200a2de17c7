/*
 * Checks the fiscal calendar: month conversion, period dates, month locks, the booking date check,
 * and the labels and list of periods. Geschäftsjahr puts booking year and start month into
 * OffenerMandant(), the routines read them there, and several leave their results in other fields
 * of the same object. This state is shared by the whole program, so the fixture resets it after
 * each test. Tests that need stored settings create a TestMandant first, because its constructor
 * clears that state and would wipe a year set earlier.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "EinstellungenTestHilfe.h"
#include "Programmzustand.h"
#include "base/Uhr.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/fenster/Zeitraumliste.h"
#include "core/Programmstatus.h"
#include "platform/ui/Testskript.h"

namespace {

// Sets booking year and fiscal-year start of the open client (start month 1 = calendar year).
void Geschäftsjahr(int jahr, int startmonat)
{
    // Sets Abweichend and Monat together, since a start month counts only while the flag is on.
    // Start month 1 turns the flag off.
    Mandantstatus& m = OffenerMandant();
    m.AktuellesBuchungsjahr = int16_t(jahr);
    m.Geschäftsjahrbeginn.Abweichend = startmonat != 1;
    m.Geschäftsjahrbeginn.Monat = int16_t(startmonat);
}

// Day first, as German dates are written; Date::fromYmd takes the year first.
Date D(int t, int m, int j) { return Date::fromYmd(j, m, t); }

class Kalender : public ::testing::Test {
protected:
    void TearDown() override { testutil::ProgrammzustandZurücksetzen(); }
};

} // namespace

TEST_F(Kalender, MonateUmrechnen)
{
    struct Fall { int start; int geschäftsmonat; int kalendermonat; };
    // The calendar month is (fiscal month + start - 2) mod 12, plus 1. For start 11 and fiscal
    // month 3 this is 12 mod 12 = 0, so January. Each row is checked in both directions.
    const Fall fälle[] = {
        {1, 5, 5}, {1, 1, 1}, {1, 12, 12},
        {7, 1, 7}, {7, 6, 12}, {7, 7, 1}, {7, 12, 6},
        {11, 3, 1}, {11, 2, 12}, {2, 12, 1},
    };
    for (const Fall& f : fälle) {
        Geschäftsjahr(2024, f.start);
        EXPECT_EQ(KalendermonatErmitteln(int16_t(f.geschäftsmonat)), f.kalendermonat) << f.start << "/" << f.geschäftsmonat;
        EXPECT_EQ(GeschäftsmonatErmitteln(int16_t(f.kalendermonat)), f.geschäftsmonat) << f.start << "/" << f.kalendermonat;
    }
    // A start month kept without the flag is not used.
    OffenerMandant().Geschäftsjahrbeginn = {false, 7};
    EXPECT_EQ(KalendermonatErmitteln(3), 3);
    EXPECT_EQ(GeschäftsmonatErmitteln(3), 3);
}

TEST_F(Kalender, WirtschaftsjahrVonDatum)
{
    Geschäftsjahr(2024, 7);
    // A fiscal year bears the number of the calendar year it begins in, so March 2025 still
    // belongs to 2024.
    EXPECT_EQ(WirtschaftsjahrVonDatum(D(15, 3, 2025)), 2024);
    EXPECT_EQ(WirtschaftsjahrVonDatum(D(15, 7, 2025)), 2025);
    EXPECT_EQ(WirtschaftsjahrVonDatum(D(30, 6, 2025)), 2024);
    // One second past midnight on the first day already counts to the new year.
    EXPECT_EQ(WirtschaftsjahrVonDatum(Date::fromYmdHms(2024, 7, 1, 0, 0, 1)), 2024);
    Geschäftsjahr(2024, 1);
    EXPECT_EQ(WirtschaftsjahrVonDatum(D(30, 6, 2025)), 2025);
}

TEST_F(Kalender, ZeitraumSetzen)
{
    struct Fall { int start; int code; Date von; Date bis; };
    // Code 0 is the whole year, 1 to 12 are fiscal months and 13 to 16 quarters. With a July
    // start, code 16 means fiscal months 10 to 12, April to June 2025. The codes 17, 18 and -1 in
    // these rows give the month before the fiscal year begins. The February rows check the leap
    // day.
    const Fall fälle[] = {
        {1, 0, D(1, 1, 2024), D(31, 12, 2024)},
        {1, 13, D(1, 1, 2024), D(31, 3, 2024)},
        {1, 16, D(1, 10, 2024), D(31, 12, 2024)},
        {1, 2, D(1, 2, 2024), D(29, 2, 2024)},
        {1, 17, D(1, 12, 2023), D(31, 12, 2023)},
        {1, -1, D(1, 12, 2023), D(31, 12, 2023)},
        {7, 0, D(1, 7, 2024), D(30, 6, 2025)},
        {7, 2, D(1, 8, 2024), D(31, 8, 2024)},
        {7, 7, D(1, 1, 2025), D(31, 1, 2025)},
        {7, 15, D(1, 1, 2025), D(31, 3, 2025)},
        {7, 16, D(1, 4, 2025), D(30, 6, 2025)},
        {7, 18, D(1, 6, 2024), D(30, 6, 2024)},
        {2, 12, D(1, 1, 2025), D(31, 1, 2025)},
        {2, 1, D(1, 2, 2024), D(29, 2, 2024)},
    };
    for (const Fall& f : fälle) {
        Geschäftsjahr(2024, f.start);
        ZeitraumSetzen(int16_t(f.code));
        EXPECT_EQ(OffenerMandant().ZeitraumVon, f.von) << f.start << "/" << f.code;
        EXPECT_EQ(OffenerMandant().ZeitraumBis, f.bis) << f.start << "/" << f.code;
    }
}

TEST_F(Kalender, GeschäftsjahrUndZeitraumDesJahres)
{
    struct Fall { int start; Date von; Date bis; };
    const Fall fälle[] = {{1, D(1, 1, 2024), D(31, 12, 2024)},
                          {7, D(1, 7, 2024), D(30, 6, 2025)},
                          {2, D(1, 2, 2024), D(31, 1, 2025)},
                          {12, D(1, 12, 2024), D(30, 11, 2025)}};
    for (const Fall& f : fälle) {
        Geschäftsjahr(2024, f.start);
        MonatssperrenLaden();   // no client open: dates only, all months open
        EXPECT_EQ(OffenerMandant().GeschäftsjahrVon, f.von) << f.start;
        EXPECT_EQ(OffenerMandant().GeschäftsjahrBis, f.bis) << f.start;
        // The booking year is set to a wrong value so that the expected dates can come only from
        // the argument 2024.
        Geschäftsjahr(1999, f.start);
        GeschäftsjahrZeitraumSetzen(2024);
        EXPECT_EQ(OffenerMandant().ZeitraumVon, f.von) << f.start;
        EXPECT_EQ(OffenerMandant().ZeitraumBis, f.bis) << f.start;
    }
}

TEST_F(Kalender, MonatssperrenAusText)
{
    struct Fall { const char* wert; const char* gesperrt; };   // gesperrt: 12 characters '1'/'0'
    // An entry locks its month when the number it begins with is 1, so "1.0", " 1 ", "01" and "1a"
    // lock, while "2", "-1", "x" and an empty entry do not. Missing entries leave their months
    // open, and those past the twelfth are ignored.
    const Fall fälle[] = {
        {"1;0;1", "101000000000"},
        {"1;1;1;0;0;0;0;0;0;0;0;0;", "111000000000"},
        {"1;1;1;1;1;1;1;1;1;1;1;1;1;1;", "111111111111"},
        {"", "000000000000"},
        {"2;-1;x;;1.0; 1 ;01;1a", "000011110000"},
        {"0;0;0;0;0;0;0;0;0;0;0;1", "000000000001"},
    };
    for (const Fall& f : fälle) {
        const auto s = MonatssperrenAusText(QString::fromUtf8(f.wert));
        QString ist;
        // Months are indexed from 1, so month 12 is s[12] and element 0 is not looked at.
        for (int i = 1; i <= 12; ++i)
            ist += s[size_t(i)] ? u'1' : u'0';
        EXPECT_EQ(ist, QString::fromUtf8(f.gesperrt)) << f.wert;
    }
}

TEST_F(Kalender, MonatssperrenAusDerEinstellung)
{
    // Must stand before Geschäftsjahr, as its constructor resets the open client.
    TestMandant mandant;
    Geschäftsjahr(2024, 1);
    // Starts with all months locked, so the check below proves that loading clears old locks and
    // does not just add new ones.
    OffenerMandant().Monatssperren.fill(true);
    MonatssperrenLaden();   // no setting: all open
    for (int i = 1; i <= 12; ++i)
        EXPECT_FALSE(OffenerMandant().Monatssperren[size_t(i)]);
    EinstellungSchreiben("MonatSperre2024", "1;0;1");
    // Locks the whole of another year; the key ends in the year, and loading 2024 must not pick
    // this one up.
    EinstellungSchreiben("MonatSperre2023", "1;1;1;1;1;1;1;1;1;1;1;1;");
    MonatssperrenLaden();
    const auto& s = OffenerMandant().Monatssperren;
    EXPECT_TRUE(s[1]);
    EXPECT_FALSE(s[2]);
    EXPECT_TRUE(s[3]);
    for (int i = 4; i <= 12; ++i)
        EXPECT_FALSE(s[size_t(i)]) << i;
}

TEST_F(Kalender, BuchungsdatumPrüfen)
{
    TestMandant mandant;
    Geschäftsjahr(2024, 7);
    // Fiscal month 7 is January 2025.
    EinstellungSchreiben("MonatSperre2024", "0;0;0;0;0;0;1");

    {
        // The script holds no answer, as none of the calls in this block may show a message.
        Testskript keineMeldung;
        EXPECT_FALSE(BuchungsdatumPrüfen(Variant("31.02.2024"), 1));   // no date, never a message
        EXPECT_FALSE(BuchungsdatumPrüfen(Variant("kein Datum"), 1));
        EXPECT_FALSE(BuchungsdatumPrüfen(Variant::null(), 1));
        // The last day is valid until its end; the time of day does not push it past 30 June.
        EXPECT_TRUE(BuchungsdatumPrüfen(Variant(Date::fromYmdHms(2025, 6, 30, 23, 59, 0)), 1));
        EXPECT_TRUE(BuchungsdatumPrüfen(Variant("01.07.2024"), 1));
        // February is fiscal month 8, for which the setting has no entry, so it is open.
        EXPECT_TRUE(BuchungsdatumPrüfen(Variant(D(28, 2, 2025)), 1));
        // The second argument 0 suppresses the message but not the refusal. The blocks below
        // repeat both refusals with 1 and -1, which do show it.
        EXPECT_FALSE(BuchungsdatumPrüfen(Variant(D(1, 7, 2025)), 0));   // silent
        EXPECT_FALSE(BuchungsdatumPrüfen(Variant(D(15, 1, 2025)), 0));
    }
    {
        Testskript skript({vbOK});
        EXPECT_FALSE(BuchungsdatumPrüfen(Variant(D(1, 7, 2025)), 1));
        ASSERT_EQ(skript.gezeigt().size(), 1u);
        // The message names the limits of the fiscal year, and its lines are separated by "\r"
        // alone.
        EXPECT_EQ(skript.gezeigt()[0].text, "Das Datum ist nicht im Geschäftjahr\r01.07.2024 - 30.06.2025");
        EXPECT_EQ(skript.gezeigt()[0].flags, vbOKOnly);
    }
    {
        Testskript skript({vbOK});
        // 31 January at noon lies within the fiscal year, so it is the lock of fiscal month 7 that
        // refuses it.
        EXPECT_FALSE(BuchungsdatumPrüfen(Variant(Date::fromYmdHms(2025, 1, 31, 12, 0, 0)), -1));
        ASSERT_EQ(skript.gezeigt().size(), 1u);
        EXPECT_EQ(skript.gezeigt()[0].text, "Der Buchungsmonat ist abgeschlossen!\rEs ist keine Buchung mehr möglich!");
    }
    // A lock written elsewhere applies to the next check at once.
    EinstellungSchreiben("MonatSperre2024", "");
    Testskript keineMeldung;
    // The same day was refused above. No MonatssperrenLaden is called in between, so the check
    // itself has to read the setting again.
    EXPECT_TRUE(BuchungsdatumPrüfen(Variant(D(15, 1, 2025)), 1));
}

TEST_F(Kalender, DatumImBereich)
{
    // The tested date is cut to midnight before it is compared. Its 14:00 therefore does not
    // exceed an upper bound of the same day, yet it falls below a lower bound of 08:00 that day.
    const Date t = Date::fromYmdHms(2024, 5, 15, 14, 0, 0);
    EXPECT_TRUE(DatumImBereich(t, Variant(D(15, 5, 2024)), Variant()));
    EXPECT_FALSE(DatumImBereich(D(14, 5, 2024), Variant(D(15, 5, 2024)), Variant()));
    EXPECT_TRUE(DatumImBereich(t, Variant(), Variant()));
    // Null, Empty and text that is no date all mean that there is no bound on that side.
    EXPECT_TRUE(DatumImBereich(t, Variant::null(), Variant("kein Datum")));
    EXPECT_TRUE(DatumImBereich(t, Variant(), Variant(D(15, 5, 2024))));   // time of day dropped
    EXPECT_FALSE(DatumImBereich(t, Variant(), Variant("14.05.2024")));
    // Bounds keep their time of day.
    EXPECT_FALSE(DatumImBereich(t, Variant(Date::fromYmdHms(2024, 5, 15, 8, 0, 0)), Variant()));
}

TEST_F(Kalender, ZeitraumText)
{
    // With a November start, fiscal month 3 is January and 5 is March, so a label taken straight
    // from the period number would show up as wrong.
    Geschäftsjahr(2024, 11);
    EXPECT_EQ(ZeitraumText(0, true), "Jahr 2024");
    // The flag for long names affects only months; year and quarter read the same either way.
    EXPECT_EQ(ZeitraumText(0, false), "Jahr 2024");
    EXPECT_EQ(ZeitraumText(3, false), "Jan");
    EXPECT_EQ(ZeitraumText(3, true), "Januar");
    EXPECT_EQ(ZeitraumText(5, false), "Mär");
    EXPECT_EQ(ZeitraumText(5, true), "März");
    EXPECT_EQ(ZeitraumText(13, true), "1. Quartal");
    EXPECT_EQ(ZeitraumText(16, false), "4. Quartal");
    // Codes without a label give an empty text.
    EXPECT_EQ(ZeitraumText(18, true), "");
    EXPECT_EQ(ZeitraumText(-1, true), "");
}

TEST_F(Kalender, ZeitraumListeFuellen)
{
    Geschäftsjahr(2024, 7);
    OffenerMandant().AktuellerZeitraum = 14;
    QComboBox liste;
    // A value the list cannot produce, to show that the routine sets it.
    int16_t index = -5;
    ZeitraumListeFuellen(index, &liste, true, true, 0);
    QStringList texte;
    for (int i = 0; i < liste.count(); ++i)
        texte << liste.itemText(i);
    // The position in the list equals the period code: 0 the year, 1 to 12 the months, 13 to 16
    // the quarters, 17 the free dates. Fiscal months 7 to 12 carry 2025, and the quarters made of
    // them carry both years.
    EXPECT_EQ(texte, QStringList({"Jahr 2024", "Juli 2024", "August 2024", "September 2024", "Oktober 2024",
                                  "November 2024", "Dezember 2024", "Januar 2025", "Februar 2025", "März 2025",
                                  "April 2025", "Mai 2025", "Juni 2025", "1. Quartal 2024", "2. Quartal 2024",
                                  "3. Quartal 2024/2025", "4. Quartal 2024/2025", "<Von/Bis-Datum>"}));
    EXPECT_EQ(index, 14);
    EXPECT_EQ(liste.currentIndex(), 14);

    // Calendar year, another label year, no year labels and no free-date entry.
    Geschäftsjahr(2024, 1);
    // Code 17 is the free-date entry, which the next list leaves out; the selection then falls
    // back to 0.
    OffenerMandant().AktuellerZeitraum = 17;
    QComboBox kurz;
    // The last argument replaces the booking year in the labels, while 0 keeps it. The first entry
    // shows its year even when year labels are off.
    ZeitraumListeFuellen(index, &kurz, false, false, 2023);
    EXPECT_EQ(kurz.count(), 17);
    EXPECT_EQ(kurz.itemText(0), "Jahr 2023");
    EXPECT_EQ(kurz.itemText(1), "Januar");
    EXPECT_EQ(kurz.itemText(16), "4. Quartal");
    EXPECT_EQ(index, 0);

    QComboBox mitJahr;
    ZeitraumListeFuellen(index, &mitJahr, true, false, 0);
    EXPECT_EQ(mitJahr.itemText(12), "Dezember 2024");
    EXPECT_EQ(mitJahr.itemText(16), "4. Quartal 2024");

    // A negative period selects today's calendar month.
    FesteUhr uhr(D(20, 8, 2024));
    OffenerMandant().AktuellerZeitraum = -1;
    QComboBox heute;
    ZeitraumListeFuellen(index, &heute, true, true, 0);
    EXPECT_EQ(index, 8);
    EXPECT_EQ(heute.currentIndex(), 8);
}
