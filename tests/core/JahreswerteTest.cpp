// Account totals over fiscal months and the value changes of assets, on a client made by the
// program's own creation routine.
#include <gtest/gtest.h>

#include "MandantTestHilfe.h"
#include "core/Jahreswerte.h"

namespace {

// Takes a decimal point whatever the regional format, so the tables below can write 102.81.
Currency Betrag(const char* text)
{
    return Currency::parseDot(QString::fromUtf8(text)).value();
}

// Amounts are compared as text so that a failed check prints a readable number. Both sides pass
// through here, which evens out spellings such as "0.5".
std::string Text(Currency c)
{
    return c.toDotString().toStdString();
}

TEST(Buchungsanteile, GrossNetAndVatByCalculationCode)
{
    // The first seven fields are the arguments in call order, the last three the expected parts.
    // In each row brutto equals netto plus steuer.
    struct Fall {
        const char* betrag;
        const char* ust;
        const char* prozent;
        const char* code;
        double kurs;
        double einheit;
        int16_t stellen;
        const char *brutto, *netto, *steuer;
    };
    // B and the empty code treat the amount as gross, N as net. At 7 %, a gross 119 contains 119 ×
    // 7 ÷ 107 = 7.785, so 7.79 VAT and 111.21 net. U and S use the typed VAT after conversion: U
    // takes it out of the amount, S puts it on top, as in 100 + 19.02 = 119.02. Codes are
    // case-sensitive, so "b" counts as unknown, and a rate of 0 cannot be divided by.
    const Fall fälle[] = {
        {"119", "19", "19", "B", 1, 1, 2, "119", "100", "19"},
        {"119", "19", "19", "", 1, 1, 2, "119", "100", "19"},
        {"100", "19", "19", "N", 1, 1, 2, "119", "100", "19"},
        {"116", "16", "16", "B", 1, 1, 2, "116", "100", "16"},
        // No VAT amount: the whole amount everywhere, whatever the code says.
        {"100", "0", "19", "N", 1, 1, 2, "100", "100", "0"},
        // Rounded half away from zero on the exact value: 0.095 → 0.10, -0.095 → -0.10.
        {"0.5", "0.1", "19", "N", 1, 1, 2, "0.6", "0.5", "0.1"},
        {"-0.5", "-0.1", "19", "N", 1, 1, 2, "-0.6", "-0.5", "-0.1"},
        // Decimals of the booking currency; -1 means the regional two.
        {"119", "8", "7", "B", 1, 1, 0, "119", "111", "8"},
        {"119", "7.79", "7", "B", 1, 1, -1, "119", "111.21", "7.79"},
        // VAT typed in the main currency, converted: 17.54 ÷ 1.0836 × 1 = 16.1868…
        {"119", "17.54", "19", "U", 1.0836, 1, 2, "119", "102.81", "16.19"},
        {"100", "20.61", "19", "S", 1.0836, 1, 2, "119.02", "100", "19.02"},
        // 9.35 ÷ 0.9346 × 100 = 1000.43 for a currency without decimals.
        {"10000", "9.35", "19", "S", 0.9346, 100, 0, "11000", "10000", "1000"},
        // Nothing to derive VAT from: counted as a booking without VAT.
        {"50", "5", "10", "X", 1, 1, 2, "50", "50", "0"},
        {"119", "19", "19", "U", 0, 1, 2, "119", "119", "0"},
        {"100", "19", "19", "b", 1, 1, 2, "100", "100", "0"},
    };
    for (const Fall& f : fälle) {
        // Names the row in the output, since the three checks below report only amounts.
        SCOPED_TRACE(testing::Message() << f.code << " " << f.betrag << " " << f.ust << " stellen " << f.stellen);
        const Buchungsanteile a = BuchungsanteileBerechnen(Betrag(f.betrag), Betrag(f.ust), Betrag(f.prozent),
                                                          QString::fromUtf8(f.code), f.kurs, f.einheit, f.stellen);
        EXPECT_EQ(Text(a.Brutto), Text(Betrag(f.brutto)));
        EXPECT_EQ(Text(a.Netto), Text(Betrag(f.netto)));
        EXPECT_EQ(Text(a.Steuer), Text(Betrag(f.steuer)));
    }
}

class JahreswerteTest : public MandantUmgebung {
protected:
    // The base SetUp must come first, then the client is created and opened. If opening fails, the
    // ASSERT keeps the test body from running. Both booking tables are emptied so that the totals
    // come only from rows a test inserts.
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        Anlegen(1, 2024);
        ASSERT_TRUE(Öffnen(1));
        db().Execute(QStringLiteral("DELETE FROM Journal"), dao::dbFailOnError);
        db().Execute(QStringLiteral("DELETE FROM Splittbuchungen"), dao::dbFailOnError);
    }

    // One Journal row. With ea false the account aus is debited and gegen and ust are credited;
    // with ea true the sides are swapped. splitt and art stand last with defaults, so ordinary
    // bookings can leave them out.
    struct B {
        int32_t nr;
        Date datum;
        const char *aus, *gegen, *ust;
        bool ea;
        const char* code;
        const char* betrag;
        const char* ustBetrag;
        Variant splitt = Variant(false);
        Variant art = Variant::null();
    };

    // The percentage is fixed at 19, rate and unit at 1, decimals at 2. Expected totals therefore
    // rest on these values: an amount of 100 with code N moves 119 on the account aus.
    void Buchen(const B& b)
    {
        db().Execute(
            QStringLiteral("INSERT INTO Journal (LfdNr, Belegdatum, Ausgangskonto, Gegenkonto, UStKonto, EA, Rechenart, "
                           "Währungsbetrag, UStBetrag, UStProzent, Währungkurs, Währungseinheit, Währungsstellen, "
                           "Splittbuchung, Buchungsart) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 19, 1, 1, 2, ?, ?)"),
            dao::dbFailOnError,
            {Variant(b.nr), Variant(b.datum), Variant(b.aus), Variant(b.gegen), Variant(b.ust), Variant(b.ea), Variant(b.code),
             Variant(Betrag(b.betrag)), Variant(Betrag(b.ustBetrag)), b.splitt, b.art});
    }

    // One line of a split booking, tied to its Journal row by nr. A nullptr amount is stored as
    // Null, not as zero.
    void Zeile(int32_t nr, int16_t zeile, const char* konto, const char* soll, const char* haben)
    {
        db().Execute(QStringLiteral("INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, SollW, HabenW) VALUES (?, ?, ?, ?, ?)"),
                     dao::dbFailOnError,
                     {Variant(nr), Variant(zeile), Variant(konto), soll ? Variant(Betrag(soll)) : Variant::null(),
                      haben ? Variant(Betrag(haben)) : Variant::null()});
    }

    // Deletes first, because the created client may already hold an account with this number and
    // other properties.
    void Konto(const char* nr, const char* art, bool saldierung)
    {
        db().Execute(QStringLiteral("DELETE FROM Konten WHERE KontoNr = ?"), dao::dbFailOnError, {Variant(nr)});
        db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart, Saldierung) VALUES (?, 'Test', ?, ?)"),
                     dao::dbFailOnError, {Variant(nr), Variant(art), Variant(saldierung)});
    }

    // "debit/credit" of the account.
    std::string Summen(const char* konto, int16_t jahr, int16_t von, int16_t bis, bool vortrag)
    {
        // Filled with a value other than zero, so a routine that adds to its output arguments or
        // leaves them untouched fails the "0/0" cases.
        Currency soll = Currency::fromUnits(99), haben = Currency::fromUnits(99);
        EXPECT_TRUE(KontoJahreswerteErmitteln(QString::fromUtf8(konto), jahr, von, bis, soll, haben, vortrag));
        return soll.toPlainString().toStdString() + "/" + haben.toPlainString().toStdString();
    }
};

TEST_F(JahreswerteTest, MovementsOfAnAccountOverFiscalMonths)
{
    const auto d = [](int j, int m, int t) { return Date::fromYmd(j, m, t); };
    Buchen({1, d(2024, 1, 15), "1200", "8400", "1776", false, "B", "119", "19"});
    // Code N with ea true: 1200 is credited 119, while 4400 is debited 100 and 1576 is debited 19.
    Buchen({2, d(2024, 2, 10), "1200", "4400", "1576", true, "N", "100", "19"});
    Buchen({3, d(2024, 2, 11), "1200", "1300", "", false, "", "50", "0", Variant(false), Variant("UW")});
    // The 999 of a split booking is not counted on either account; only its two lines are, 30
    // debit on 4400 and 30 credit on 1200.
    Buchen({4, d(2024, 3, 1), "1200", "4400", "", false, "", "999", "0", Variant(true)});
    Zeile(4, 1, "4400", "30", nullptr);
    Zeile(4, 2, "1200", nullptr, "30");
    // The last day before fiscal year 2024, so it shows up only in the carry-forward.
    Buchen({5, d(2023, 12, 31), "1200", "0800", "", false, "", "1000", "0"});
    // The same account on both sides counts once, as a debit of 10.
    Buchen({6, d(2024, 12, 31), "1200", "1200", "", false, "", "10", "0"});
    Buchen({7, d(2023, 6, 1), "1200", "1300", "", false, "", "70", "0", Variant(false), Variant("UW")});
    // An unknown code after a booking with VAT: counted without VAT, never with the values before.
    Buchen({8, d(2024, 6, 30), "1200", "8400", "1776", false, "X", "50", "5"});
    Konto("1200", "B", true);
    Konto("1300", "B", false);
    Konto("4400", "A", true);

    struct Fall {
        const char* konto;
        int16_t jahr, von, bis;
        bool vortrag;
        std::string erwartet;
    };
    // For 1200 the debit is 119 + 10 + 50 = 179 from bookings 1, 6 and 8, the credit 119 + 30 =
    // 149 from booking 2 and the split line. The carry-forward adds the 1000 of booking 5 to the
    // debit. 8400 gets 100 net from booking 1 and the full 50 from booking 8, whose unknown code
    // adds nothing to 1776.
    const Fall fälle[] = {
        {"1200", 2024, 1, 12, false, "179/149"},
        {"1200", 2024, 1, 12, true, "1179/149"},   // every earlier booking of a balance account, UW left out
        {"1200", 2024, 2, 3, false, "0/149"},
        {"1200", 2024, 0, 1, false, "119/0"},      // from month 0 counts as 1
        {"1200", 2024, 1, 0, false, "0/0"},        // to month 0: empty period
        {"4400", 2024, 1, 12, true, "130/0"},      // expense account: no carry-forward
        {"8400", 2024, 1, 12, false, "0/150"},
        {"1776", 2024, 1, 12, false, "0/19"},
        {"1576", 2024, 1, 12, false, "19/0"},
        {"1300", 2024, 1, 12, true, "0/0"},        // only UW bookings, and Saldierung off
        {"9999", 2024, 1, 12, true, "0/0"},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(Summen(f.konto, f.jahr, f.von, f.bis, f.vortrag), f.erwartet)
            << f.konto << " " << f.jahr << " " << f.von << "-" << f.bis << (f.vortrag ? " mit Vortrag" : "");

    // A fiscal year starting in July runs into the next calendar year.
    OffenerMandant().Geschäftsjahrbeginn = {true, 7};
    // From July 2024 on there is only booking 6, dated 31 December.
    EXPECT_EQ(Summen("1200", 2024, 1, 12, false), "10/0");
    // July 2023 to June 2024 takes in bookings 1, 5 and 8: 119 + 1000 + 50 = 1169. Booking 7 of
    // June 2023 lies before it.
    EXPECT_EQ(Summen("1200", 2023, 1, 12, false), "1169/149");
    EXPECT_EQ(Summen("1200", 2023, 7, 7, false), "119/0");   // fiscal month 7 = January 2024
}

TEST_F(JahreswerteTest, ValueChangesOfAnAsset)
{
    // wert goes into Anschaffungswert and afa into AfAWert, the two columns the sums below choose
    // between.
    const auto änderung = [&](int16_t anlage, int32_t nr, Date datum, const Variant& bemerkung, const char* wert,
                              const char* afa) {
        db().Execute(QStringLiteral("INSERT INTO AnlageWertänderungen (AnlageNr, Nr, Datum, Bemerkung, Anschaffungswert, "
                                    "AfAWert) VALUES (?, ?, ?, ?, ?, ?)"),
                     dao::dbFailOnError,
                     {Variant(anlage), Variant(nr), Variant(datum), bemerkung, Variant(Betrag(wert)), Variant(Betrag(afa))});
    };
    änderung(3, 1, Date::fromYmd(2023, 5, 1), Variant("Kauf"), "1000", "0");
    // Number 4 is inserted before 2 and 3, and its date lies before that of 3, so the lists below
    // show whether rows are ordered by number, by date or by insertion.
    änderung(3, 4, Date::fromYmd(2024, 8, 1), Variant("Teilabgang"), "-200", "0");
    änderung(3, 2, Date::fromYmd(2024, 3, 1), Variant("Zukauf"), "1234.5", "0");
    änderung(3, 3, Date::fromYmd(2024, 12, 31), Variant::null(), "0", "300");
    // Belongs to another asset and must not appear in any result for asset 3.
    änderung(4, 1, Date::fromYmd(2024, 5, 5), Variant("andere"), "999", "0");

    struct Fall {
        int16_t jahr;
        const char* vergleich;
        bool anschaffung, vorJahr;
        const char* summe;
    };
    // The operator compares the chosen value of a change with zero: in 2024 ">" keeps 1234.5 and
    // "<" keeps -200. With vorJahr the sum covers the time before the year, here the 1000 of 2023.
    // With anschaffung false AfAWert is summed. A text that is more than an operator gives 0.
    const Fall fälle[] = {
        {2024, ">", true, false, "1234.5"}, {2024, "<", true, false, "-200"}, {2024, "<>", true, true, "1000"},
        {2024, ">", false, false, "300"},   {2023, ">", false, false, "0"},   {2024, "= 0 OR 1 = 1 OR 0", true, false, "0"},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(Text(AnlageWertaenderungSumme(3, f.jahr, QString::fromUtf8(f.vergleich), f.anschaffung, f.vorJahr)),
                  Text(Betrag(f.summe)))
            << f.jahr << " " << f.vergleich;
    EXPECT_TRUE(AnlageWertaenderungSumme(5, 2024, QStringLiteral(">"), true, false).isZero());

    // Each text holds one column, with one line per change joined by "\r\n", so line n of all five
    // belongs to the same change. The Null remark of number 3 stays as an empty line to keep them
    // aligned.
    std::array<QString, 5> texte;
    AnlageWertaenderungenLesen(3, 2024, texte);
    EXPECT_EQ(texte[0], QStringLiteral("2\r\n3\r\n4"));
    EXPECT_EQ(texte[1], QStringLiteral("01.03.2024\r\n31.12.2024\r\n01.08.2024"));
    EXPECT_EQ(texte[2], QStringLiteral("Zukauf\r\n\r\nTeilabgang"));
    EXPECT_EQ(texte[3], QStringLiteral("1.234,50\r\n0,00\r\n-200,00"));
    EXPECT_EQ(texte[4], QStringLiteral("0,00\r\n300,00\r\n0,00"));

    std::array<QString, 5> leer;
    AnlageWertaenderungenLesen(5, 2024, leer);
    // Without changes the texts are empty and hold no line breaks.
    EXPECT_EQ(leer, (std::array<QString, 5>{}));

    // Fiscal year from July 2024 to June 2025.
    OffenerMandant().Geschäftsjahrbeginn = {true, 7};
    EXPECT_EQ(Text(AnlageWertaenderungSumme(3, 2024, QStringLiteral(">"), true, false)), Text(Currency()));
    // The March 2024 purchase now lies before the fiscal year, so 1000 + 1234.5 = 2234.5.
    EXPECT_EQ(Text(AnlageWertaenderungSumme(3, 2024, QStringLiteral("<>"), true, true)), Text(Betrag("2234.5")));
    std::array<QString, 5> juli;
    AnlageWertaenderungenLesen(3, 2024, juli);
    EXPECT_EQ(juli[0], QStringLiteral("3\r\n4"));
}

} // namespace
