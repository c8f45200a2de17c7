// Booking templates applied to the booking in edit, and the choice of the booking currency.
#include "BuchungsUmgebung.h"
#include "booking/Vorlagen.h"
#include "core/Programmstatus.h"
#include "testutil.h"

namespace {

// Fixture whose helpers write template and rate rows straight into the database of the booking
// environment, so that the functions under test read them from there. The tests pass the draft to
// those functions directly, without a window.
class VorlagenTest : public BuchungsUmgebung {
protected:
    // Inserts a template with just the columns given. A column left out is how a test gets an
    // empty template field. Nr is put in front here, so werte must not contain it again.
    void Vorlage(int32_t nr, const Feldwerte& werte)
    {
        Feldwerte alle = {{QStringLiteral("Nr"), Variant(nr)}};
        alle.insert(alle.end(), werte.begin(), werte.end());
        testutil::ZeileEinfügen(db(), QStringLiteral("Buchungsvorlagen"), alle);
    }

    // Adds a rate towards the main currency of the open client. A null bis makes the rate
    // open-ended, and einheit is the number of currency units the rate is quoted for.
    void Kurs(const char* währung, Date von, Variant bis, double kurs, double einheit = 1)
    {
        testutil::ZeileEinfügen(db(), QStringLiteral("Wechselkurse"),
                                {{QStringLiteral("Hauptwährung"), Variant(OffenerMandant().AktuelleHauptwährung)},
                                 {QStringLiteral("Währung"), Variant(QString::fromUtf8(währung))},
                                 {QStringLiteral("Von"), Variant(von)},
                                 {QStringLiteral("Bis"), bis},
                                 {QStringLiteral("Kurs"), Variant(kurs)},
                                 {QStringLiteral("Einheit"), Variant(einheit)},
                                 {QStringLiteral("Nachkommastellen"), Variant(int16_t(2))}});
    }

    // A booking typed before the template: 1000 / 4400 / 1576, 50,00 gross, text "getippt".
    static Buchungsentwurf Getippt()
    {
        Buchungsentwurf e;
        Füllen(e, "1000", "4400", "1576", "50,00");
        e.Buchungstext = QStringLiteral("getippt");
        e.Rechenart = QStringLiteral("B");
        // Kostenstelle has a value so that the tests can tell a field the template left alone from
        // one it cleared.
        e.Kostenstelle = QStringLiteral("7");
        return e;
    }
};

TEST_F(VorlagenTest, VollständigeVorlageFülltUndSperrtIhreKonten)
{
    Vorlage(3, {{QStringLiteral("Buchungstext"), Variant(QStringLiteral("Miete"))},
                {QStringLiteral("Ausgangskonto"), Variant(QStringLiteral("1200"))},
                {QStringLiteral("Gegenkonto"), Variant(QStringLiteral("8400"))},
                {QStringLiteral("UStKonto"), Variant(QStringLiteral("1776"))},
                {QStringLiteral("Brutto"), Variant(Eur("238,00"))},
                {QStringLiteral("Rechenart"), Variant(QStringLiteral("B"))},
                {QStringLiteral("EA"), Variant(true)}});
    // The result is empty when no template has the number, so it is checked before it is
    // dereferenced.
    const auto v = VorlageLesen(3);
    ASSERT_TRUE(v);
    Buchungsentwurf e = Getippt();
    const Vorlagenwirkung w = VorlageAnwenden(e, *v, false);
    EXPECT_EQ(e.Buchungstext, QStringLiteral("Miete"));
    EXPECT_EQ(e.Konto[0], QStringLiteral("1200"));
    EXPECT_EQ(e.KontoText[1], QStringLiteral("8400 Erlöse 19 %"));
    EXPECT_EQ(e.Konto[2], QStringLiteral("1776"));
    // The template row carries no percentage; the 19 belongs to the VAT account.
    EXPECT_EQ(e.UStProzent.toCurrency(), Eur("19"));
    // The template gives only the gross amount and the other two follow from it: 238,00 / 1.19 =
    // 200,00 net, which leaves 38,00 VAT.
    EXPECT_EQ(Betrag(e.Brutto), Eur("238,00"));
    EXPECT_EQ(Betrag(e.UStBetrag), Eur("38,00"));
    EXPECT_EQ(Betrag(e.Netto), Eur("200,00"));
    EXPECT_TRUE(e.EA);
    EXPECT_EQ(e.Kostenstelle, QStringLiteral("7")) << "an empty template cost centre leaves it";
    EXPECT_EQ(e.VorlageNrGebunden, QStringLiteral("3"));
    // The indexes are those of Konto: 0 Ausgangskonto, 1 Gegenkonto, 2 UStKonto. An account the
    // template fills is no longer free for the user.
    EXPECT_FALSE(w.KontoFrei[0]);
    EXPECT_FALSE(w.KontoFrei[1]);
    EXPECT_FALSE(w.KontoFrei[2]);
    EXPECT_FALSE(VorlageLesen(4)) << "a number without template";
}

TEST_F(VorlagenTest, LeereVorlagenfelderMitUndOhneLöschung)
{
    // Only a text-less template with a lower-case computation kind and a non-VAT account as VAT account.
    Vorlage(5, {{QStringLiteral("Rechenart"), Variant(QStringLiteral("n"))},
                {QStringLiteral("UStKonto"), Variant(QStringLiteral("4400"))}});
    const auto v = VorlageLesen(5);
    ASSERT_TRUE(v);
    struct Fall {
        bool löschung;
        const char* brutto;
        const char* konto0;
        const char* kosten;
    };
    // The flag decides about fields the template leaves empty: false keeps the typed 50,00,
    // account 1000 and cost centre 7, true clears them. The booking text and the computation kind
    // stay in both rows.
    for (const Fall f : {Fall{false, "50,00", "1000", "7"}, Fall{true, "0,00", "", ""}}) {
        SCOPED_TRACE(f.löschung);
        Buchungsentwurf e = Getippt();
        const Vorlagenwirkung w = VorlageAnwenden(e, *v, f.löschung);
        EXPECT_EQ(e.Buchungstext, QStringLiteral("getippt")) << "an empty template text keeps the typed text";
        EXPECT_EQ(e.Rechenart, QStringLiteral("B")) << "a lower-case code is ignored";
        EXPECT_EQ(Betrag(e.Brutto), Eur(f.brutto));
        EXPECT_EQ(Betrag(e.Netto), Eur(f.brutto)) << "no VAT account, no VAT";
        EXPECT_EQ(e.Konto[0], QString::fromUtf8(f.konto0));
        EXPECT_EQ(e.Kostenstelle, QString::fromUtf8(f.kosten));
        EXPECT_TRUE(w.KontoFrei[0]) << "an account the template leaves empty stays open";
        EXPECT_TRUE(w.KontoFrei[1]);
        // This holds in both rows: 4400 is refused, and the typed 1576 does not stay in its place
        // either. The rate therefore is zero and net equals gross.
        EXPECT_TRUE(e.Konto[2].isEmpty()) << "an account that is no VAT account is not taken";
        EXPECT_EQ(Betrag(e.UStProzent), Currency());
        EXPECT_FALSE(e.EA);
    }
}

TEST_F(VorlagenTest, FreieBuchungDerVorlageSetztUndLöschtDieBuchungsart)
{
    Vorlage(1, {{QStringLiteral("FreieBuchung"), Variant(true)}});
    Vorlage(2, {{QStringLiteral("FreieBuchung"), Variant(false)}});
    // One draft goes through both templates, because the second call has to find the FR set by the
    // first in order to show that it is removed.
    Buchungsentwurf e = Getippt();
    VorlageAnwenden(e, *VorlageLesen(1), false);
    EXPECT_EQ(e.Buchungsart, QStringLiteral("FR"));
    VorlageAnwenden(e, *VorlageLesen(2), false);
    EXPECT_EQ(e.Buchungsart, QString());
}

TEST_F(VorlagenTest, WechselkursNachDatumUndOhneKurs)
{
    // The two USD rates overlap in March. On 15 March both cover the date and the one that starts
    // later, 0.8, is taken; on 2 May only the open one is left.
    Kurs("USD", Date::fromYmd(2024, 1, 1), Variant::null(), 0.9);
    Kurs("USD", Date::fromYmd(2024, 3, 1), Variant(Date::fromYmd(2024, 3, 31)), 0.8);
    Kurs("CHF", Date::fromYmd(2024, 1, 1), Variant::null(), 0.0);
    struct Fall {
        const char* währung;
        Variant datum;
        bool gefunden;
        const char* währungDanach;
        double kurs;
        const char* netto;   // of 100,00 in the booking currency, without VAT
    };
    // Where a foreign rate is found, net is amount times rate: 100,00 * 0.8 = 80,00. For EUR, the
    // main currency itself, the call succeeds but converts nothing, so net keeps the 0,00 from the
    // start.
    const Fall fälle[] = {
        {"USD", Variant(Date::fromYmd(2024, 3, 15)), true, "USD", 0.8, "80,00"},
        {"USD", Variant(Date::fromYmd(2024, 5, 2)), true, "USD", 0.9, "90,00"},   // March's rate ended: the open one serves
        {"CHF", Variant(Date::fromYmd(2024, 5, 2)), true, "CHF", 1.0, "100,00"},  // rate 0 counts 1
        {"USD", Variant(Date::fromYmd(2023, 12, 31)), false, "EUR", 1.0, "0,00"},
        {"USD", Variant::null(), false, "EUR", 1.0, "0,00"},                     // no valid date: no rate
        {"EUR", Variant(Date::fromYmd(2024, 5, 2)), true, "EUR", 1.0, "0,00"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(std::string(f.währung) + " " + f.datum.toString().toStdString());
        // A failed lookup shows one message, which the script answers with OK. On success the
        // script is empty, as no message may appear.
        Testskript s(f.gefunden ? std::vector<int>{} : std::vector<int>{vbOK});
        Buchungsentwurf e;
        // No VAT account and a zero amount, so that a net value other than 0,00 can come only from
        // the conversion.
        Füllen(e, "1200", "8400", nullptr, "0,00");
        e.Belegdatum = f.datum;
        e.Währung = QString::fromUtf8(f.währung);
        e.Währungsbetrag = Variant(Eur("100,00"));
        EXPECT_EQ(WährungWählen(e), f.gefunden);
        EXPECT_EQ(e.Währung, QString::fromUtf8(f.währungDanach));
        EXPECT_DOUBLE_EQ(e.Kurs.toDouble(), f.kurs);
        EXPECT_EQ(Betrag(e.Netto), Eur(f.netto));
        if (f.gefunden) {
            EXPECT_TRUE(s.gezeigt().empty());
        } else {
            // Stops the test here if the count is wrong, since the next lines index the first
            // message.
            ASSERT_EQ(s.gezeigt().size(), 1u);
            EXPECT_EQ(s.gezeigt()[0].text, QStringLiteral("Achtung! Es konnte für das angegebene Buchungsdatum kein\rWechselkurs "
                                                          "ermittelt werden!\r\rDie Hauptwährung wird daher wieder eingesetzt!"));
            EXPECT_EQ(s.gezeigt()[0].titel, QStringLiteral("Kein Wechselkurs vorhanden"));
            // On failure the unit goes back to 1 together with currency and rate, so the draft is
            // a plain main-currency booking again.
            EXPECT_EQ(e.KursEinheit, QStringLiteral("1"));
        }
    }
}

}  // namespace
