// The balances of a booking's accounts before and after it.
#include "BuchungsUmgebung.h"
#include "booking/Salden.h"

namespace {

// Checks an account's balance before and after a booking, and the month's turnover that lies
// before it. Gebucht stores a journal row and posts it into the account totals, while Entwurf
// builds a draft that stays in memory. KontenSaldenBerechnen then puts opening balance, earlier
// months and the booking's own month together. Index 0 of a result is the first account, 1 the
// contra account and 2 the VAT account; debit balances are positive, credit balances negative.
class SaldenTest : public BuchungsUmgebung {
protected:
    // A stored, posted booking.
    void Gebucht(int32_t nr, Date datum, const char* ausgang, const char* gegen, const char* brutto, bool ea = false,
                 const char* beleg = nullptr)
    {
        // Net equals gross and there is no VAT account, so the whole amount lands on both
        // accounts.
        const Testbuchung b{nr, datum, ea, ausgang, gegen, nullptr, Eur(brutto), Eur(brutto), Currency(), false};
        Feldwerte f;
        if (beleg)
            f.emplace_back(QStringLiteral("Belegnummer"), Variant(QString::fromUtf8(beleg)));
        testutil::BuchungSchreiben(db(), b, f);
        Buchungspaar paar;
        auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = ?"), dao::RecordsetTyp::Dynaset, 0,
                                     {Variant(nr)});
        // The stored values go into slot 2 and slot 1 stays as constructed, so the posting gets no
        // earlier state of the booking.
        BuchungsWerteLaden(2, paar, *rs);
        Testskript s;
        // ASSERT_TRUE in a void helper leaves the helper only; the calling test goes on, then
        // without the posted totals.
        ASSERT_TRUE(KontenwerteVerbuchen(paar, nullptr, nullptr, 1));
    }

    Buchungsentwurf Entwurf(Date datum, const char* brutto, bool ea = false, const char* beleg = "")
    {
        Buchungsentwurf e;
        // Higher than any number the tests store, so an order by number alone would put all
        // bookings of the same day before the draft.
        e.LfdNr = 999;
        e.Belegdatum = Variant(datum);
        e.Belegnummer = QString::fromUtf8(beleg);
        e.EA = ea;
        Füllen(e, "1200", "8400", "1776", brutto);
        return e;
    }
};

TEST_F(SaldenTest, EröffnungsbilanzPlusBuchungInSeitenschreibweise)
{
    // The year must match the draft's date in 2024, otherwise the 1000,00 would not be its opening
    // balance.
    testutil::ZeileEinfügen(db(), QStringLiteral("Kontenwerte"),
                            {{QStringLiteral("KontoNr"), Variant(QStringLiteral("1200"))},
                             {QStringLiteral("Buchungsjahr"), Variant(int16_t(2024))},
                             {QStringLiteral("ABSoll"), Variant(Eur("1000,00"))}});
    const Buchungsentwurf e = Entwurf(Date::fromYmd(2024, 5, 20), "119,00");
    const auto s = KontenSaldenBerechnen(e, {true, true, nullptr});
    EXPECT_EQ(s[0].Vorher, Eur("1000,00"));
    EXPECT_EQ(s[0].Nachher, Eur("1119,00"));
    EXPECT_EQ(SaldoText(s[0].Nachher), QStringLiteral("1.119,00 S"));
    // 119,00 gross is split into 100,00 for 8400 and 19,00 for 1776, both on the credit side and
    // therefore negative.
    EXPECT_EQ(s[1].Nachher, Eur("-100,00"));
    EXPECT_EQ(s[2].Nachher, Eur("-19,00"));
    EXPECT_EQ(SaldoText(Eur("-50,00")), QStringLiteral("50,00 H"));
    EXPECT_EQ(SaldoText(Currency()), QStringLiteral("0,00 ±"));
}

TEST_F(SaldenTest, NurDieBuchungenVorIhrImEigenenMonatZählen)
{
    Gebucht(1, Date::fromYmd(2024, 4, 30), "1200", "8400", "1,00");
    Gebucht(2, Date::fromYmd(2024, 5, 20), "1200", "8400", "10,00", false, "A1");
    // Number 3 is below the draft's 999, yet A3 sorts after A2: on the same day the voucher number
    // decides.
    Gebucht(3, Date::fromYmd(2024, 5, 20), "1200", "8400", "100,00", false, "A3");
    Gebucht(4, Date::fromYmd(2024, 5, 21), "1200", "8400", "1000,00");
    // Here 1200 is the contra account, so the 5,00 reduces its turnover.
    Gebucht(5, Date::fromYmd(2024, 5, 2), "4400", "1200", "5,00", false);
    // A split booking earlier in the month: only its line on the account counts.
    testutil::BuchungSchreiben(db(), {6, Date::fromYmd(2024, 5, 3), false, "1200", nullptr, nullptr, Eur("7,00"), Currency(),
                                      Currency(), true});
    testutil::SplittzeileSchreiben(db(), 6, 1, "1200", Eur("7,00"), Currency());
    testutil::SplittzeileSchreiben(db(), 6, 2, "4400", Currency(), Eur("7,00"));

    const Buchungsentwurf e = Entwurf(Date::fromYmd(2024, 5, 20), "2,00", false, "A2");
    const auto umsatz = MonatsumsatzErmitteln(e.Konto, e, {true, true, nullptr});
    EXPECT_EQ(umsatz[0], Eur("10,00") - Eur("5,00") + Eur("7,00")) << "A1 of the same day, not A3, not the 21st";
    const auto s = KontenSaldenBerechnen(e, {true, true, nullptr});
    // The 1,00 from April is outside the month's turnover but part of the balance: 1 + 12 = 13
    // before, and the draft's 2,00 makes 15.
    EXPECT_EQ(s[0].Vorher, Eur("1,00") + Eur("12,00"));
    EXPECT_EQ(s[0].Nachher, Eur("15,00"));

    // Browsing: the booking itself does not count before itself.
    Buchungsentwurf zwei = EntwurfLaden(2);
    // Booking 2 leaves out its own 10,00, A3 and the 21st, which leaves -5 + 7 = 2.
    EXPECT_EQ(MonatsumsatzErmitteln(zwei.Konto, zwei, {})[0], Eur("2,00"));
}

TEST_F(SaldenTest, EineVerschobeneBuchungZähltNurEinmal)
{
    Gebucht(1, Date::fromYmd(2024, 3, 10), "1200", "8400", "119,00");
    BuchungsWerte alt;
    {
        Buchungspaar p;
        auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = 1"));
        BuchungsWerteLaden(1, p, *rs);
        // The stored state is copied out because the pair ends with this block; the calculation
        // later gets a pointer to the copy.
        alt = p[1];
    }
    Buchungsentwurf e = EntwurfLaden(1);
    e.Belegdatum = Variant(Date::fromYmd(2024, 5, 10));
    // Nothing has been saved, so the 119,00 still stands in March's totals. Without the old values
    // it would count before the booking and again in it, giving 119 before and 238 after.
    const auto mai = KontenSaldenBerechnen(e, {true, false, &alt});
    EXPECT_EQ(mai[0].Vorher, Currency()) << "March's amount is taken out";
    EXPECT_EQ(mai[0].Nachher, Eur("119,00"));

    // From May back to March: May's totals are not part of the balance before, nothing comes out.
    Gebucht(2, Date::fromYmd(2024, 5, 10), "1200", "8400", "50,00");
    BuchungsWerte altMai;
    {
        Buchungspaar p;
        auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = 2"));
        BuchungsWerteLaden(1, p, *rs);
        altMai = p[1];
    }
    Buchungsentwurf zwei = EntwurfLaden(2);
    zwei.Belegdatum = Variant(Date::fromYmd(2024, 3, 20));
    // Booking 1 is still stored on 10 March, since its move was never written, and lies before 20
    // March: 119 before, 169 after. Taking out May's 50,00 here would wrongly give 69 before.
    const auto märz = KontenSaldenBerechnen(zwei, {true, false, &altMai});
    EXPECT_EQ(märz[0].Vorher, Eur("119,00"));
    EXPECT_EQ(märz[0].Nachher, Eur("169,00"));
}

}  // namespace
