// The amounts of a booking in edit: gross, VAT and net by rate and mode, the currency amount and
// the amount labels.
#include <gtest/gtest.h>

#include "Programmzustand.h"
#include "booking/Betraege.h"
#include "booking/Buchungsentwurf.h"
#include "booking/Salden.h"
#include "core/Programmstatus.h"

// GoogleTest finds this by argument-dependent lookup, so it stays outside the anonymous namespace.
void PrintTo(const Currency& c, std::ostream* os)
{
    *os << c.toPlainString().toStdString();
}

namespace {

// The parse result is dereferenced, so the text must be a valid amount in German notation.
Currency Eur(const char* text)
{
    return *Currency::parseGerman(QString::fromUtf8(text));
}

// A null pointer becomes an empty field, which is not the same as 0,00. The tax rate passes
// through here too, so "19" arrives as an amount.
Variant V(const char* text)
{
    return text ? Variant(Eur(text)) : Variant::null();
}

class BetraegeTest : public ::testing::Test {
protected:
    // The calculation depends on program-wide state. With EUR as main currency, USD counts as
    // foreign in the tests below. Both values are set after the reset so that it cannot undo them.
    void SetUp() override
    {
        testutil::ProgrammzustandZurücksetzen();
        OffenerMandant().AktuelleHauptwährung = QStringLiteral("EUR");
        OffenerMandant().AktuelleNachkommastellen = 2;
    }
    void TearDown() override { testutil::ProgrammzustandZurücksetzen(); }
};

// In the input columns a null pointer means an empty field. The three expected columns need a
// text, as they go through Eur.
struct Betragsfall {
    const char* name;
    const char* rechenart;
    const char* satz;
    const char* brutto;
    const char* ust;
    const char* netto;
    // The changed field as handed to BetraegeBerechnen: 0 gross, 1 VAT, 2 net, -1 where no amount
    // was typed, for instance after a change of rate.
    int feld;
    const char* erwBrutto;
    const char* erwUSt;
    const char* erwNetto;
};

TEST_F(BetraegeTest, BruttoUStUndNettoFolgenSatzUndRechenart)
{
    // 100,00 gross at 19 % holds 100 × 19 / 119 = 15,966 VAT, rounded to 15,97, which leaves 84,03
    // net. In mode S the typed VAT of 5,00 wins over the rate, so the gross is 105,00 and not
    // 119,00. Some rows start with stale values, such as gross 9,00 beside net 70,00, which must
    // be overwritten.
    const Betragsfall fälle[] = {
        {"Brutto 19 %", "B", "19", "119,00", nullptr, nullptr, 0, "119,00", "19,00", "100,00"},
        {"Brutto 19 % rundet die USt halb vom Null weg", "B", "19", "100,00", nullptr, nullptr, 0, "100,00", "15,97", "84,03"},
        {"Netto 7 %", "N", "7", nullptr, nullptr, "50,00", 2, "53,50", "3,50", "50,00"},
        {"Brutto 0 %", "B", "0", "80,00", nullptr, nullptr, 0, "80,00", "0,00", "80,00"},
        {"leere Rechenart zählt als Brutto", "", "19", "119,00", nullptr, nullptr, -1, "119,00", "19,00", "100,00"},
        {"Ne+USt nimmt die getippte USt", "S", "19", nullptr, "5,00", "100,00", 1, "105,00", "5,00", "100,00"},
        {"Br+USt mit Brutto 0 ändert nichts", "U", "19", "0,00", "7,00", "3,00", 1, "0,00", "7,00", "3,00"},
        {"Br+USt", "U", "19", "50,00", "4,00", nullptr, 1, "50,00", "4,00", "46,00"},
        {"Netto ohne Satz: Brutto = Netto", "N", nullptr, "9,00", nullptr, "70,00", 2, "70,00", "0,00", "70,00"},
        {"Brutto ohne Satz, Satz geändert", "B", nullptr, "70,00", "3,00", "1,00", -1, "70,00", "0,00", "70,00"},
        {"Gutschrift: negative USt", "B", "19", "-119,00", nullptr, nullptr, 0, "-119,00", "-19,00", "-100,00"},
    };
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.name);
        Buchungsentwurf e;
        e.Währung = QStringLiteral("EUR");
        e.Rechenart = QString::fromUtf8(f.rechenart);
        e.UStProzent = V(f.satz);
        e.Brutto = V(f.brutto);
        e.UStBetrag = V(f.ust);
        e.Netto = V(f.netto);
        BetraegeBerechnen(e, f.feld);
        EXPECT_EQ(Betrag(e.Brutto), Eur(f.erwBrutto));
        EXPECT_EQ(Betrag(e.UStBetrag), Eur(f.erwUSt));
        EXPECT_EQ(Betrag(e.Netto), Eur(f.erwNetto));
        // The mode U row with gross 0 keeps VAT 7,00 and net 3,00, so the sum cannot hold there.
        if (!Betrag(e.Brutto).isZero()) {
            EXPECT_EQ(Betrag(e.Brutto), Betrag(e.Netto) + Betrag(e.UStBetrag)) << "Brutto = Netto + USt";
        }
    }
}

TEST_F(BetraegeTest, FremdwährungWirdMitKursUndEinheitUmgerechnet)
{
    struct Fall {
        const char* name;
        const char* rechenart;
        const char* kurs;
        const char* einheit;
        const char* betrag;
        const char* erwBrutto;
        const char* erwNetto;
    };
    // The amount is multiplied by the rate and divided by the unit: 1000,00 × 7.5 / 100 = 75,00
    // gross, which is 63,03 net at 19 %. In mode N the converted 100,00 is the net, and the VAT
    // comes on top.
    const Fall fälle[] = {
        {"Kurs 0,5 Einheit 1, Brutto", "B", "0.5", "1", "200,00", "100,00", "84,03"},
        {"Kurs 0,5 Einheit 1, Netto", "N", "0.5", "1", "200,00", "119,00", "100,00"},
        {"leere Kursfelder 1 : 1", "B", "", "", "200,00", "200,00", "168,07"},
        {"Einheit 100", "B", "7.5", "100", "1000,00", "75,00", "63,03"},
        {"Fremdbetrag 0 lässt die Beträge", "B", "2", "1", "0,00", "11,00", "9,24"},
    };
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.name);
        Buchungsentwurf e;
        e.Währung = QStringLiteral("USD");
        e.Rechenart = QString::fromUtf8(f.rechenart);
        e.UStProzent = V("19");
        e.Kurs = QString::fromUtf8(f.kurs);
        e.KursEinheit = QString::fromUtf8(f.einheit);
        // A conversion must replace these two values; a currency amount of 0,00 must leave them as
        // they are.
        e.Brutto = V("11,00");
        e.Netto = V("9,24");
        e.Währungsbetrag = V(f.betrag);
        BetraegeBerechnen(e, 3);
        EXPECT_EQ(Betrag(e.Brutto), Eur(f.erwBrutto));
        EXPECT_EQ(Betrag(e.Netto), Eur(f.erwNetto));
    }
    EXPECT_EQ(WährungsbetragUmrechnen(Eur("10,00"), 1e300, 1), Currency()) << "overflow gives 0";
}

TEST_F(BetraegeTest, FreigabeDerBetragsfelderNachWährungUndRechenart)
{
    struct Fall {
        const char* währung;
        const char* rechenart;
        Betragsfreigabe erwartet;
    };
    // In the main currency the mode decides which fields are open, and blanks around the currency
    // code do not matter. In a foreign currency the currency amount alone is open, since the
    // others are converted from it.
    const Fall fälle[] = {
        {"EUR", "B", {true, false, false, false}},  {"EUR", "", {true, false, false, false}},
        {"EUR", "U", {true, true, false, false}},   {"EUR", "N", {false, false, true, false}},
        {"EUR", "S", {false, true, true, false}},   {" EUR ", "N", {false, false, true, false}},
        {"USD", "N", {false, false, false, true}},
    };
    for (const auto& f : fälle) {
        Buchungsentwurf e;
        e.Währung = QString::fromUtf8(f.währung);
        e.Rechenart = QString::fromUtf8(f.rechenart);
        const Betragsfreigabe b = BetragsfelderFreigabe(e);
        SCOPED_TRACE(std::string(f.währung) + "/" + f.rechenart);
        EXPECT_EQ(b.Brutto, f.erwartet.Brutto);
        EXPECT_EQ(b.UStBetrag, f.erwartet.UStBetrag);
        EXPECT_EQ(b.Netto, f.erwartet.Netto);
        EXPECT_EQ(b.Währungsbetrag, f.erwartet.Währungsbetrag);
    }
}

TEST_F(BetraegeTest, BuchungsbetraegeStehenAufDenSeitenDerKonten)
{
    // EA is left at its default here, which must act as false. Gross then goes to slot 0 and its
    // counterparts net and VAT to slots 4 and 5.
    Buchungsentwurf e;
    e.Brutto = V("119,00");
    e.Netto = V("100,00");
    e.UStBetrag = V("19,00");
    const Buchungsbetragsanzeige einnahme = BuchungsbetraegeBerechnen(e);
    EXPECT_EQ(einnahme.Betrag[0], Variant(Eur("119,00")));
    EXPECT_EQ(einnahme.Betrag[4], Variant(Eur("100,00")));
    EXPECT_EQ(einnahme.Betrag[5], Variant(Eur("19,00")));
    for (int i : {1, 2, 3})
        EXPECT_TRUE(einnahme.Betrag[size_t(i)].isEmpty()) << i;
    // The first index is the account, the second its side: gross on one side of account 0, net on
    // the opposite side of account 1.
    EXPECT_EQ(einnahme.TKontoBuchung[0][0], Variant(Eur("119,00")));
    EXPECT_EQ(einnahme.TKontoBuchung[1][1], Variant(Eur("100,00")));
    EXPECT_TRUE(einnahme.TKontoBuchung[0][1].isEmpty());

    // The same draft with EA set swaps the sides: gross moves to slot 3, net and VAT to 1 and 2.
    // The slots used before must be empty, not zero.
    e.EA = true;
    const Buchungsbetragsanzeige ausgabe = BuchungsbetraegeBerechnen(e);
    EXPECT_EQ(ausgabe.Betrag[3], Variant(Eur("119,00")));
    EXPECT_EQ(ausgabe.Betrag[1], Variant(Eur("100,00")));
    EXPECT_EQ(ausgabe.Betrag[2], Variant(Eur("19,00")));
    for (int i : {0, 4, 5})
        EXPECT_TRUE(ausgabe.Betrag[size_t(i)].isEmpty()) << i;
    EXPECT_EQ(ausgabe.TKontoBuchung[0][1], Variant(Eur("119,00")));
    EXPECT_EQ(ausgabe.TKontoBuchung[1][0], Variant(Eur("100,00")));
}

}  // namespace
