// The booking table of a financial account: its rows, the balance before the period, the running
// balances, the display cells of a row in edit and the column layouts.
#include "BuchungsUmgebung.h"
#include "booking/Buchungstabelle.h"
#include "core/Kalender.h"

namespace {

// Bookings and opening balances go into the test database, Laden reads the table for account 1200,
// and Zeilen turns the result into short text lines that one comparison can check.
class BuchungstabelleTest : public BuchungsUmgebung {
protected:
    // The VAT amount is derived as gross minus net, 119,00 - 100,00 = 19,00. A null pointer stands
    // for an account the posting lacks.
    void Gebucht(int32_t nr, Date datum, const char* aus, const char* geg, const char* ust, const char* brutto,
                 const char* netto, bool ea, const char* beleg, bool splitt = false)
    {
        const Currency b = Eur(brutto), n = Eur(netto);
        testutil::BuchungSchreiben(db(), {nr, datum, ea, aus, geg, ust, b, n, b - n, splitt},
                                   {{QStringLiteral("Belegnummer"), Variant(QString::fromUtf8(beleg))}});
    }

    // Writes the 2024 row of an account with its opening balance. The month is padded to two
    // digits, so 3 gives the field Monat03Soll; months not named are left out of the row.
    void Anfangsbestand(const char* konto, const char* ab, std::vector<std::pair<int, const char*>> monate = {})
    {
        Feldwerte f{{QStringLiteral("KontoNr"), Variant(QString::fromUtf8(konto))},
                    {QStringLiteral("Buchungsjahr"), Variant(int16_t(2024))},
                    {QStringLiteral("ABSoll"), Variant(Eur(ab))}};
        for (const auto& [m, soll] : monate)
            f.emplace_back(QStringLiteral("Monat%1Soll").arg(m, 2, 10, QLatin1Char('0')), Variant(Eur(soll)));
        testutil::ZeileEinfügen(db(), QStringLiteral("Kontenwerte"), f);
    }

    Tabelleninhalt Laden(int16_t code, bool standard = true, const QString& suche = {}, std::vector<Variant> p = {})
    {
        // Has to come first: the load below takes its start and end date from the open client.
        ZeitraumSetzen(code);
        Tabelleninhalt t;
        Testskript s;
        EXPECT_TRUE(BuchungstabelleLaden(t, QStringLiteral("1200"), OffenerMandant().ZeitraumVon,
                                         OffenerMandant().ZeitraumBis, standard, suche, p));
        return t;
    }

    // Each row as "LfdNr Beleg GegKto Betrag Seite Bestand".
    static QStringList Zeilen(const Tabelleninhalt& t)
    {
        QStringList z;
        // The display columns follow the first n columns, so each is found at n plus its
        // Anzeigespalte value. Rows count from 1.
        const int n = t.n();
        for (int r = 1; r <= t.Anzahl(); ++r) {
            auto text = [&](int c) {
                const Variant v = t.Zeilen.Value(r, c);
                if (v.type() == Variant::Type::Currency)
                    return v.toCurrency().toPlainString();
                return v.isNullOrEmpty() ? QStringLiteral("-") : v.toString();
            };
            z << QStringList{text(t.Spalte(QStringLiteral("Journal.LfdNr"))), text(t.Spalte(QStringLiteral("Belegnummer"))),
                             text(n + Anzeigespalte::GegKto), text(n + Anzeigespalte::Betrag),
                             text(n + Anzeigespalte::Seite), text(n + Anzeigespalte::Bestand)}
                     .join(u' ');
        }
        return z;
    }
};

TEST_F(BuchungstabelleTest, ZeilenDesFinanzkontosMitLaufendemBestand)
{
    Anfangsbestand("1200", "1000,00");
    const Date d = Date::fromYmd(2024, 2, 10);
    Gebucht(1, d, "1200", "8400", "1776", "119,00", "100,00", false, "9");        // Einnahme on 1200
    Gebucht(2, d, "1200", "8400", "1776", "11,90", "10,00", false, "10");         // "10" before "9"
    Gebucht(3, Date::fromYmd(2024, 3, 1), "4400", "1200", "1576", "119,00", "100,00", false, "A");  // contra: net
    Gebucht(4, Date::fromYmd(2024, 3, 2), "4400", "8400", "1200", "50,00", "40,00", false, "B");    // VAT only
    // The header names 1200 with 30,00, but the rows come from the split lines: 20,00 and 10,00 on
    // 1200 give two rows, the line on 4400 none. Adding the header too would count the 30,00
    // twice.
    Gebucht(5, Date::fromYmd(2024, 3, 3), "1200", nullptr, nullptr, "30,00", "30,00", false, "S", true);
    testutil::SplittzeileSchreiben(db(), 5, 1, "1200", Eur("20,00"), Currency());
    testutil::SplittzeileSchreiben(db(), 5, 2, "4400", Currency(), Eur("30,00"));
    testutil::SplittzeileSchreiben(db(), 5, 3, "1200", Eur("10,00"), Currency());
    Gebucht(6, Date::fromYmd(2024, 4, 1), "1200", "8400", nullptr, "5,00", "5,00", false, "Q2");  // outside Q1
    // 31 March is the last day of the period and still belongs to it.
    Gebucht(7, Date::fromYmd(2024, 3, 31), "1200", "4400", nullptr, "7,00", "7,00", true, "C");   // Ausgabe

    const Tabelleninhalt t = Laden(13);
    EXPECT_EQ(t.Vorbestand, Eur("1000,00"));
    // The balance runs 1000 + 11.9 + 119 - 100 + 20 + 10 - 7 = 1053.9. Receipts of one date sort
    // as text, so "10" stands before "9". Posting 4 gives no row because 1200 is merely its VAT
    // account.
    EXPECT_EQ(Zeilen(t), (QStringList{"2 10 8400 11.9 0 1011.9", "1 9 8400 119 0 1130.9", "3 A 4400 0 100 1030.9",
                                      "5 S SSSS 20 0 1050.9", "5 S SSSS 10 0 1060.9", "7 C 4400 0 7 1053.9"}));

    // The Umsatz form: the amount posted on 1200 and its side.
    const Tabelleninhalt u = Laden(13, false);
    EXPECT_EQ(Zeilen(u), (QStringList{"2 10 8400 11.9 Falsch 1011.9", "1 9 8400 119 Falsch 1130.9",
                                      "3 A 4400 100 Wahr 1030.9", "5 S SSSS 20 Falsch 1050.9",
                                      "5 S SSSS 10 Falsch 1060.9", "7 C 4400 7 Wahr 1053.9"}));
    // A recomputation from the display columns comes to the same balances.
    Tabelleninhalt v = u;
    // Emptied first, so that equal balances are not simply left over from the load.
    for (int r = 1; r <= v.Anzahl(); ++r)
        v.Zeilen.SetValue(r, v.n(), Variant());
    BeständeBerechnen(v, 1);
    EXPECT_EQ(Zeilen(v), Zeilen(u));

    // A data search narrows the rows; the balance adds only what is shown.
    const Tabelleninhalt s = Laden(13, true, QStringLiteral("Belegnummer = ?"), {Variant(QStringLiteral("A"))});
    // 1000 - 100 = 900: the start is still the balance before the period, but the rows filtered
    // out no longer count.
    EXPECT_EQ(Zeilen(s), QStringList{"3 A 4400 0 100 900"});
}

TEST_F(BuchungstabelleTest, VorbestandNachGeschäftsmonatenUndLeererZeitraum)
{
    OffenerMandant().Geschäftsjahrbeginn = {true, 7};
    // The business year starts in July, so month 1 is July and month 4 is October. Before October
    // the balance is 500 + 10 + 20 + 30 = 560, before January 560 + 1000 = 1560; months 5 and 6
    // have no value and add nothing.
    Anfangsbestand("1200", "500,00", {{1, "10,00"}, {2, "20,00"}, {3, "30,00"}, {4, "1000,00"}});
    struct Fall {
        int16_t code;
        const char* vorbestand;
        Date von;
    } fälle[] = {{0, "500,00", Date::fromYmd(2024, 7, 1)},
                 {1, "500,00", Date::fromYmd(2024, 7, 1)},
                 {4, "560,00", Date::fromYmd(2024, 10, 1)},     // July to September
                 {14, "560,00", Date::fromYmd(2024, 10, 1)},    // second quarter
                 {7, "1560,00", Date::fromYmd(2025, 1, 1)}};
    for (const Fall& f : fälle) {
        const Tabelleninhalt t = Laden(f.code);
        EXPECT_EQ(t.Von, f.von) << f.code;
        EXPECT_EQ(t.Vorbestand, Eur(f.vorbestand)) << f.code;
        EXPECT_EQ(t.Anzahl(), 0) << f.code;
    }
    // No account: nothing, and no balance.
    Tabelleninhalt t;
    // An empty account number is not a failure: the call succeeds with no rows and a zero balance.
    ASSERT_TRUE(BuchungstabelleLaden(t, QString(), OffenerMandant().ZeitraumVon, OffenerMandant().ZeitraumBis, true));
    EXPECT_EQ(t.Anzahl(), 0);
    EXPECT_EQ(t.Vorbestand, Currency());
}

TEST_F(BuchungstabelleTest, AktuellerBestandAnDerStelleDerSortierung)
{
    // As loaded, the rows stand at 110, 130 and 170. For an edited row the expected balance is the
    // opening balance, plus the other rows that sort before its new place, plus its own new
    // amount.
    Anfangsbestand("1200", "100,00");
    Gebucht(1, Date::fromYmd(2024, 1, 5), "1200", "8400", nullptr, "10,00", "10,00", false, "1");
    Gebucht(2, Date::fromYmd(2024, 1, 10), "1200", "8400", nullptr, "20,00", "20,00", false, "2");
    Gebucht(3, Date::fromYmd(2024, 1, 20), "1200", "8400", nullptr, "40,00", "40,00", false, "3");
    const Tabelleninhalt geladen = Laden(1);
    ASSERT_EQ(geladen.Anzahl(), 3);
    // zeile is the row's place in the loaded table; the other fields hold the edited values. Moved
    // behind row 3, row 1 gives 100 + 20 + 40 + 10 = 170; counting its old 10 as well would give
    // 180. Receipt "10" sorts as text before "2", so 100 + 10 + 40 = 150.
    struct Fall {
        const char* was;
        int zeile;
        Date datum;
        const char* beleg;
        int32_t nr;
        const char* einnahme;
        const char* ausgabe;
        const char* bestand;
    } fälle[] = {
        {"row 1 unchanged", 1, Date::fromYmd(2024, 1, 5), "1", 1, "10,00", "", "110,00"},
        {"row 1 moved behind row 3: its old amount is not counted twice", 1, Date::fromYmd(2024, 1, 25), "1", 1, "10,00", "",
         "170,00"},
        {"row 1 moved between rows 2 and 3 with a new amount", 1, Date::fromYmd(2024, 1, 15), "1", 1, "", "5,00", "115,00"},
        {"row 3 moved to the front", 3, Date::fromYmd(2024, 1, 1), "3", 3, "40,00", "", "140,00"},
        {"same date, receipt 10 sorts before 2", 3, Date::fromYmd(2024, 1, 10), "10", 3, "40,00", "", "150,00"},
        {"same date, receipt 3 after 2", 3, Date::fromYmd(2024, 1, 10), "3", 3, "40,00", "", "170,00"},
    };
    for (const Fall& f : fälle) {
        // Each case needs its own copy, because the calculation also writes the new balance into
        // the row.
        Tabelleninhalt t = geladen;
        Bearbeitungszeile z{f.zeile, Variant(f.datum), Variant(QString::fromUtf8(f.beleg)), Variant(f.nr),
                            Variant(QString::fromUtf8(f.einnahme)), Variant(QString::fromUtf8(f.ausgabe))};
        // A filled amount is passed as Currency; the other one stays an empty text and has to
        // count as no amount.
        if (*f.einnahme)
            z.Betrag = Variant(Eur(f.einnahme));
        if (*f.ausgabe)
            z.Seite = Variant(Eur(f.ausgabe));
        EXPECT_EQ(AktuellenBestandBerechnen(t, z), Eur(f.bestand)) << f.was;
        EXPECT_EQ(t.Bestand(f.zeile), Eur(f.bestand)) << f.was;
    }
    // A new row at the end of the table, Umsatz form, credited.
    Tabelleninhalt u = Laden(1, false);
    const int neu = u.Zeilen.AppendRow();
    // 12 January falls between rows 2 and 3, and true as the side subtracts: 100 + 10 + 20 - 3 =
    // 127. The new row has no LfdNr yet.
    EXPECT_EQ(AktuellenBestandBerechnen(u, {neu, Variant(Date::fromYmd(2024, 1, 12)), Variant(QString()), Variant(),
                                            Variant(Eur("3,00")), Variant(true)}),
              Eur("127,00"));
}

TEST_F(BuchungstabelleTest, AnzeigezellenNachDerSeiteDesFinanzkontos)
{
    // ea is a Variant because a missing value is a case of its own. The old text "alt" in both
    // amount fields shows whether they were written: when one gets the amount, the other must be
    // emptied.
    struct Fall {
        const char* was;
        const char* aus;
        const char* geg;
        Variant ea;
        const char* brutto;
        const char* netto;
        const char* einnahme;
        const char* ausgabe;
        const char* gegkto;
        Variant seite;
    } fälle[] = {
        {"Einnahme on the outgoing account", "1200", "8400", Variant(false), "119,00", "100,00", "119", "", "8400", Variant(false)},
        {"Ausgabe on the outgoing account", "1200", "4400", Variant(true), "119,00", "100,00", "", "119", "4400", Variant(true)},
        {"contra account with EA: net amount as Einnahme", "4400", "1200", Variant(true), "119,00", "100,00", "100", "",
         "4400", Variant(false)},
        {"contra account without EA: net amount as Ausgabe", "8400", "1200", Variant(false), "119,00", "100,00", "", "100",
         "8400", Variant(true)},
        {"gross 0 keeps the amounts", "1200", "8400", Variant(false), "0,00", "0,00", "alt", "alt", "8400", Variant(false)},
        {"EA without value keeps the amounts", "1200", "8400", Variant::null(), "10,00", "10,00", "alt", "alt", "8400",
         Variant(false)},
    };
    for (const Fall& f : fälle) {
        Buchungsgitterzeile z{{QStringLiteral("Ausgangskonto"), Variant(QString::fromUtf8(f.aus))},
                              {QStringLiteral("Gegenkonto"), Variant(QString::fromUtf8(f.geg))},
                              {QStringLiteral("EA"), f.ea},
                              {QStringLiteral("Brutto"), Variant(Eur(f.brutto))},
                              {QStringLiteral("Netto"), Variant(Eur(f.netto))},
                              {QStringLiteral("Einnahme"), Variant(QStringLiteral("alt"))},
                              {QStringLiteral("Ausgabe"), Variant(QStringLiteral("alt"))},
                              {QStringLiteral("+/-"), Variant()}};
        // On the outgoing account the gross amount counts and EA true means Ausgabe. On the contra
        // account the net amount counts and the side turns round, so EA true gives 100 as
        // Einnahme.
        AnzeigespaltenFüllen(QStringLiteral("1200"), z);
        auto text = [](const Variant& v) {
            return v.type() == Variant::Type::Currency ? v.toCurrency().toPlainString() : v.toString();
        };
        EXPECT_EQ(text(z[QStringLiteral("Einnahme")]), QString::fromUtf8(f.einnahme)) << f.was;
        EXPECT_EQ(text(z[QStringLiteral("Ausgabe")]), QString::fromUtf8(f.ausgabe)) << f.was;
        // GegKto is whichever of the two accounts is not 1200, and it is filled even where the
        // amounts stay as they were.
        EXPECT_EQ(z[QStringLiteral("GegKto")].toString(), QString::fromUtf8(f.gegkto)) << f.was;
        if (!f.ea.isNullOrEmpty()) {
            EXPECT_EQ(z[QStringLiteral("+/-")].toBool(), f.seite.toBool()) << f.was;
        }
    }
}

TEST_F(BuchungstabelleTest, SpaltenbreitenJeAufbau)
{
    // Caption and width go into one text, so order, choice and width of the columns are compared
    // together.
    auto breiten = [](const Tabellenoptionen& o) {
        QStringList b;
        for (const Tabellenspalte& s : TabellenspaltenAufbauen(o))
            b << s.Überschrift + QLatin1Char('=') + QString::number(s.Breite);
        return b.join(u' ');
    };
    EXPECT_EQ(breiten({true, false, false, false, false, false}),
              QStringLiteral("Datum=12 Beleg=7 Buchungstext=30 GegKto=7 UStKto=7 Einnahme=11 Ausgabe=11 Bestand=10"));
    EXPECT_EQ(breiten({true, false, false, false, false, true}),
              QStringLiteral("Datum=14 Beleg=7 Buchungstext=26 GegKto=7 UStKto=7 Einnahme=12 Ausgabe=12 Bestand=10"));
    EXPECT_EQ(breiten({false, false, false, false, false, false}),
              QStringLiteral("Umsatz=11 +/-=3 USt=4 GegKto=8 Beleg=7 Datum=12 Buchungstext=40 Bestand=10"));
    // The hidden columns Beleg and UStKto give their 7 + 7 to the text, 30 + 14 = 44, which keeps
    // the sum at 95.
    EXPECT_EQ(breiten({true, true, true, true, false, false}),
              QStringLiteral("Datum=12 Buchungstext=44 GegKto=7 Einnahme=11 Ausgabe=11 Bestand=10"))
        << "no IdentNr in the Einnahme/Ausgabe form; the hidden widths go to the text";
    // Every combination adds up to 95 %.
    for (int bits = 0; bits < 64; ++bits) {
        // Each of the six lowest bits of the counter is one option, which gives 2^6 = 64
        // combinations; 5, for example, sets the first and the third.
        const Tabellenoptionen o{bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8), bool(bits & 16),
                                 bool(bits & 32)};
        double summe = 0;
        for (const Tabellenspalte& s : TabellenspaltenAufbauen(o))
            summe += s.Breite;
        EXPECT_DOUBLE_EQ(summe, 95.0) << bits;
    }
    EXPECT_EQ(Speicherspalte(true), QStringLiteral("Ausgabe"));
    EXPECT_EQ(Speicherspalte(false), QStringLiteral("Buchungstext"));
}

}  // namespace
