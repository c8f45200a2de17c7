/*
 * Checks number formats, separators, the loading of UStKuerzelTabelle and the lookup of exchange
 * rates. The shared state is OffenerMandant(): a test sets fields there, calls a function that
 * reads or fills it, and inspects the result. Tests that need tables first create a TestMandant
 * and insert their rows through its database. The fixture resets the program state and the default
 * locale after each test, so none depends on the order in which they run.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "EinstellungenTestHilfe.h"
#include "Programmzustand.h"
#include "core/Programmstatus.h"
#include "core/Waehrung.h"
#include "base/Format.h"

namespace {

class Waehrung : public ::testing::Test {
protected:
    // GoogleTest calls this even after a failed ASSERT, and after the test body's local objects,
    // such as a TestMandant, have been destroyed.
    void TearDown() override
    {
        testutil::ProgrammzustandZurücksetzen();
        // The default locale belongs to the whole process, so a test that switches it would
        // otherwise affect those that follow.
        QLocale::setDefault(QLocale::system());
    }
};

// The argument order differs from the column order: einheit comes last here but is bound first.
// Passing Null as bis makes the rate open-ended.
void Kurs(dao::Database& db, const QString& währung, double kurs, Date von, const Variant& bis,
          const Variant& stellen = Variant(int16_t(2)), const QString& haupt = "EUR", double einheit = 1)
{
    db.Execute("INSERT INTO Wechselkurse (Einheit, Währung, Kurs, Hauptwährung, Von, Bis, Nachkommastellen) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               dao::dbFailOnError, {Variant(einheit), Variant(währung), Variant(kurs), Variant(haupt), Variant(von), bis, stellen});
}

// Takes the day first, while fromYmd wants the year first: D(1, 7, 2024) is 1 July 2024.
Date D(int t, int m, int j) { return Date::fromYmd(j, m, t); }

} // namespace

TEST_F(Waehrung, Zahlenformate)
{
    Mandantstatus& m = OffenerMandant();
    m.AktuelleNachkommastellen = 2;
    ZahlenformateSetzen();
    const QString pm = QString(QChar(0xB1));
    // The sections between semicolons apply to positive, negative, zero and Null values, and a
    // backslash makes the next character literal. Entry 1 therefore shows -5 as 5,00 H, with the
    // letter in place of a minus sign.
    const std::array<QString, 7> zwei = {
        "###,###,##0.00",
        "###,###,##0.00 \\S;###,###,##0.00 \\H;0.00 \\" + pm + ";0.00 \\" + pm,
        "###,###,##0.00;-###,###,##0.00; ; ",
        "+####0.00%;-####0.00%; ; ",
        "###,###,##0.00;-###,###,##0.00;0.00;0.00",
        "###,###,##0.00;-###,###,##0.00",
        "###,###,##0.00 \\S;###,###,##0.00 \\H; ; ;",
    };
    EXPECT_EQ(m.Zahlenformate, zwei);
    // Entry n + 1 has n decimals, from none at entry 1 to four at entry 5, and "Standard" sits at
    // entry 0.
    EXPECT_EQ(m.Nachkommaformate, (std::array<QString, 6>{"Standard", "##############0", "##############0.0",
                                                           "##############0.00", "##############0.000",
                                                           "##############0.0000"}));
    // The system's decimals (two) give the same formats.
    m.AktuelleNachkommastellen = -1;
    ZahlenformateSetzen();
    EXPECT_EQ(m.Zahlenformate, zwei);

    m.AktuelleNachkommastellen = 0;
    ZahlenformateSetzen();
    // Without decimals the decimal point has to go as well, or a bare separator would follow the
    // number.
    EXPECT_EQ(m.Zahlenformate[0], "###,###,##0");
    EXPECT_EQ(m.Zahlenformate[1], "###,###,##0 \\S;###,###,##0 \\H;0 \\" + pm + ";0 \\" + pm);
    // The percent format keeps its two decimals whatever the currency uses.
    EXPECT_EQ(m.Zahlenformate[3], "+####0.00%;-####0.00%; ; ");
    m.AktuelleNachkommastellen = 4;
    ZahlenformateSetzen();
    EXPECT_EQ(m.Zahlenformate[5], "###,###,##0.0000;-###,###,##0.0000");
}

TEST_F(Waehrung, SeparatorsAndDateFormatAreGermanWhateverTheSystemLocale)
{
    // These locales differ in their own separators, so a value taken from the system would fail in
    // at least one pass.
    const QLocale systeme[] = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::French, QLocale::Switzerland), QLocale(QLocale::German, QLocale::Germany)};
    for (const QLocale& system : systeme) {
        SCOPED_TRACE(system.name().toStdString());
        QLocale::setDefault(system);
        // Cleared in each pass; otherwise the values written under the previous locale could
        // satisfy the checks below.
        OffenerMandant() = Mandantstatus{};
        ZahlenformateSetzen();
        EXPECT_EQ(OffenerMandant().Dezimaltrennzeichen, ",");
        EXPECT_EQ(OffenerMandant().Tausendertrennzeichen, ".");
        EXPECT_EQ(OffenerMandant().Datumsformat, "dd.mm.yyyy");
        EXPECT_EQ(DatumsformatKurz(), "dd.mm.yyyy");
        // These lookups have to give the same characters as the fields filled above.
        EXPECT_EQ(LocaleInfoLesen(14), ",");
        EXPECT_EQ(LocaleInfoLesen(15), ".");
        EXPECT_EQ(LocaleInfoLesen(16), "2");
        // A number without an entry gives an empty text, not an error.
        EXPECT_EQ(LocaleInfoLesen(99), "");
        // Display and the separators agree.
        const QString text = Format(Variant(1234.5), QStringLiteral("#,##0.00"));
        // 1234.5 has to come out as 1.234,50. Building the expected text from the stored fields
        // ties Format to them.
        EXPECT_EQ(text, QStringLiteral("1") + OffenerMandant().Tausendertrennzeichen + QStringLiteral("234")
                            + OffenerMandant().Dezimaltrennzeichen + QStringLiteral("50"));
    }
}

TEST_F(Waehrung, UStKuerzelEinlesen)
{
    TestMandant mandant;
    // A leftover value in the last checked entry shows whether loading also clears what the table
    // no longer supplies.
    OffenerMandant().UStKuerzelTabelle[9].Nr = 99;
    UStKuerzelEinlesen();   // empty table: all entries empty
    EXPECT_EQ(OffenerMandant().UStKuerzelTabelle[9].Nr, 0);

    // Twelve rows, added out of order; one with Null fields.
    for (int lfd : {12, 3, 1, 2, 11, 4, 5, 6, 7, 8, 9, 10})
        mandant.db().Execute("INSERT INTO UStKuerzel (LfdNr, Nr, UStKonto, UStProzent) VALUES (?, ?, ?, ?)",
                             dao::dbFailOnError,
                             {Variant(int16_t(lfd)), lfd == 2 ? Variant::null() : Variant(int16_t(lfd * 10)),
                              lfd == 2 ? Variant::null() : Variant(QString::number(1500 + lfd)),
                              lfd == 2 ? Variant::null() : Variant(Currency::fromRaw(190000 + lfd))});
    UStKuerzelEinlesen();
    const auto& t = OffenerMandant().UStKuerzelTabelle;
    // Entries follow LfdNr and not the order of insertion: LfdNr 1 was added third but lands at
    // index 0.
    EXPECT_EQ(t[0].Nr, 10);
    EXPECT_EQ(t[0].UStKonto, "1501");
    EXPECT_EQ(t[0].UStProzent, Currency::fromRaw(190001));
    // Null fields of the row with LfdNr 2 turn into 0, an empty text and a zero amount, and the
    // row still takes up its place.
    EXPECT_EQ(t[1].Nr, 0);
    EXPECT_EQ(t[1].UStKonto, "");
    EXPECT_EQ(t[1].UStProzent, Currency());
    EXPECT_EQ(t[9].Nr, 100);   // LfdNr 10; 11 and 12 are not loaded

    // No client open: the table stays empty.
    mandant.Schließen();
    UStKuerzelEinlesen();
    // This entry held 10 before the client was closed, so 0 shows that the call clears the table
    // even when it has nothing to read.
    EXPECT_EQ(OffenerMandant().UStKuerzelTabelle[0].Nr, 0);
}

TEST_F(Waehrung, HauptwährungskursSicherstellen)
{
    TestMandant mandant;
    // The trailing blank must be trimmed both for the search and for the stored text; otherwise
    // the later call with "EUR" would add a second row.
    OffenerMandant().AktuelleHauptwährung = "EUR ";
    HauptwährungskursSicherstellen();
    HauptwährungskursSicherstellen();
    OffenerMandant().AktuelleHauptwährung = "EUR";
    HauptwährungskursSicherstellen();
    auto rs = mandant.db().OpenRecordset("SELECT * FROM Wechselkurse", dao::RecordsetTyp::Snapshot);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Value("Währung").toString(), "EUR");
    EXPECT_EQ(rs->Value("Hauptwährung").toString(), "EUR");
    EXPECT_EQ(rs->Value("Kurs").toDouble(), 1.0);
    EXPECT_EQ(rs->Value("Einheit").toDouble(), 1.0);
    // The early start and the open end let this rate cover any date from 1900 on.
    EXPECT_EQ(rs->Value("Von").toDate(), D(1, 1, 1900));
    EXPECT_TRUE(rs->Value("Bis").isNull());
    EXPECT_EQ(rs->Value("Nachkommastellen").toInt16(), -1);
    rs->Close();

    // The rate of the main currency is found from then on.
    const Wechselkurs k = WechselkursErmitteln(Variant("EUR"), Variant(D(1, 6, 2024)));
    EXPECT_TRUE(k.Gefunden);
    EXPECT_EQ(k.Nachkommastellen, -1);
}

TEST_F(Waehrung, WechselkursErmitteln)
{
    TestMandant mandant;
    Mandantstatus& m = OffenerMandant();
    m.AktuelleHauptwährung = "EUR";
    // A lookup without a match returns these decimals, which is where the 2 in the not-found rows
    // below comes from.
    m.AktuelleNachkommastellen = 2;
    dao::Database& db = mandant.db();
    // Both USD rates are open-ended and overlap from 1 July; the one with the latest start not
    // after the date wins, so 15 August gets 1.20 and 30 June 1.10.
    Kurs(db, "USD", 1.10, D(1, 1, 2024), Variant::null(), Variant(int16_t(2)));
    Kurs(db, "USD", 1.20, D(1, 7, 2024), Variant::null(), Variant(int16_t(3)));
    Kurs(db, "USD", 9.99, D(1, 7, 2024), Variant::null(), Variant(int16_t(2)), "CHF");   // another main currency
    Kurs(db, "GBP", 0.85, D(1, 1, 2024), Variant::null(), Variant::null());
    // This rate lies inside the open one above: it wins in May, and from June the older 0.85
    // applies again.
    Kurs(db, "GBP", 0.90, D(1, 5, 2024), Variant(D(31, 5, 2024)), Variant(int16_t(9)));
    Kurs(db, "JPY", 0, D(1, 1, 2024), Variant::null(), Variant(int16_t(0)), "EUR", 100);
    // The end date still counts: 31 March finds this rate, 1 April does not.
    Kurs(db, "SEK", 11, D(1, 1, 2024), Variant(D(31, 3, 2024)));

    struct Fall { const char* währung; Variant datum; bool gefunden; double kurs; double einheit; int stellen; };
    // Not found means rate 1 and unit 1, so a conversion with the result leaves an amount
    // unchanged. Currency codes match regardless of blanks and case, dates may be text, and a time
    // of day on the first day of a rate does no harm.
    const Fall fälle[] = {
        {"USD", Variant(D(15, 3, 2024)), true, 1.10, 1, 2},
        {"USD", Variant(D(15, 8, 2024)), true, 1.20, 1, 3},
        {"USD", Variant(Date::fromYmdHms(2024, 7, 1, 18, 0, 0)), true, 1.20, 1, 3},
        {"USD", Variant(D(30, 6, 2024)), true, 1.10, 1, 2},
        {"USD", Variant(D(31, 12, 2023)), false, 1, 1, 2},
        {" usd ", Variant("15.08.2024"), true, 1.20, 1, 3},
        {"GBP", Variant(D(15, 5, 2024)), true, 0.90, 1, -1},   // decimals 9 are out of range
        {"GBP", Variant(D(15, 6, 2024)), true, 0.85, 1, -1},   // ended rate passed over
        {"JPY", Variant(D(15, 6, 2024)), true, 1, 100, 0},      // rate 0 read as 1
        {"SEK", Variant(D(1, 4, 2024)), false, 1, 1, 2},        // every rate ended before
        {"SEK", Variant(D(31, 3, 2024)), true, 11, 1, 2},
        {"XXX", Variant(D(15, 6, 2024)), false, 1, 1, 2},
        {"USD", Variant("kein Datum"), false, 1, 1, 2},
        {"USD", Variant::null(), false, 1, 1, 2},
    };
    for (const Fall& f : fälle) {
        const Wechselkurs k = WechselkursErmitteln(Variant(f.währung), f.datum);
        EXPECT_EQ(k.Gefunden, f.gefunden) << f.währung << " " << f.datum.toString().toStdString();
        EXPECT_DOUBLE_EQ(k.Kurs, f.kurs) << f.währung << " " << f.datum.toString().toStdString();
        EXPECT_DOUBLE_EQ(k.Einheit, f.einheit) << f.währung;
        EXPECT_EQ(k.Nachkommastellen, f.stellen) << f.währung << " " << f.datum.toString().toStdString();
    }
}
