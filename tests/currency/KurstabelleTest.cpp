// The rate table of the exchange-rate window: validity, the currency list, the checks of cells and
// rows, storing and deleting.
#include <gtest/gtest.h>

#include "Buchungsschreiber.h"
#include "MandantUmgebung.h"
#include "currency/Kurstabelle.h"

namespace {

// Checks the rules behind the exchange-rate table against a real client database. Each test starts
// with an empty Wechselkurse table. Some insert raw rows and load them into a Kurstabelle, which
// then answers whether a rate is valid on a day and which currencies exist. Others need no stored
// rows and call the row and cell checks directly, or go through saving, reading and deleting,
// where LfdNr ties a row in memory to its record. Codes are compared and stored trimmed and in
// capitals throughout.
Date D(int j, int m, int t) { return Date::fromYmd(j, m, t); }

class KurstabelleTest : public MandantUmgebung {
protected:
    void SetUp() override
    {
        // The base has to be set up first, as the client is created and opened on top of it.
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        // A new client already holds the identity row EUR/EUR; removing it lets the tests count
        // and index only their own rows.
        db().Execute(QStringLiteral("DELETE FROM Wechselkurse"));
    }

    // Inserts the values just as given, past KursSpeichern and ZeilePrüfen, so a test can store
    // codes with blanks, a zero rate or a period that ends before it begins. Leaving out stellen
    // stores empty decimals.
    void Kurs(const Variant& einheit, const Variant& währung, const Variant& kurs, const Variant& haupt, const Variant& von,
              const Variant& bis, const Variant& stellen = Variant::null())
    {
        testutil::ZeileEinfügen(db(), QStringLiteral("Wechselkurse"),
                                {{QStringLiteral("Einheit"), einheit},
                                 {QStringLiteral("Währung"), währung},
                                 {QStringLiteral("Kurs"), kurs},
                                 {QStringLiteral("Hauptwährung"), haupt},
                                 {QStringLiteral("Von"), von},
                                 {QStringLiteral("Bis"), bis},
                                 {QStringLiteral("Nachkommastellen"), stellen}});
    }
};

TEST_F(KurstabelleTest, KursVorhandenGiltVonBisEinschliesslichInBeideRichtungen)
{
    Kurs(1.0, "USD", 0.9, "EUR", D(2024, 1, 1), D(2024, 3, 31));
    Kurs(100.0, " chf ", 95.0, "eur", D(2024, 6, 1), Variant::null());   // stored unnormalised, open end
    Kurs(1.0, "GBP", 1.2, "EUR", D(2024, 5, 1), D(2024, 4, 1));          // ends before it begins
    Kurs(0.0, "JPY", 0.0, "EUR", D(2024, 1, 1), Variant::null());        // no usable rate
    Kurstabelle t;
    // Comes after the inserts, because the lookups below work on the loaded table and are given no
    // database.
    t.KurstabelleLaden(db(), QStringLiteral("EUR"));

    struct Fall {
        const char* w;
        const char* h;
        Date tag;
        bool erwartet;
    };
    // A rate counts if the day is not before Von and not after Bis. GBP runs from 1 May to 1
    // April: 15 April fails on Von and 1 May on Bis, so no day can match.
    const Fall fälle[] = {
        {"USD", "EUR", D(2024, 1, 1), true},      // first valid day
        {"USD", "EUR", D(2024, 3, 31), true},     // last valid day
        {"USD", "EUR", D(2023, 12, 31), false},   // the day before
        {"USD", "EUR", D(2024, 4, 1), false},     // the day after
        {"EUR", "USD", D(2024, 2, 15), true},     // other direction
        {"usd ", "eur", D(2024, 2, 15), true},    // codes compare trimmed and in capitals
        {"USD", "CHF", D(2024, 2, 15), false},    // another pair
        {"CHF", "EUR", D(2024, 6, 1), true},      // open end from its first day
        {"EUR", "CHF", D(2099, 12, 31), true},
        {"CHF", "EUR", D(2024, 5, 31), false},
        {"GBP", "EUR", D(2024, 4, 15), false},    // valid on no day
        {"GBP", "EUR", D(2024, 5, 1), false},
        {"JPY", "EUR", D(2024, 5, 1), true},      // Kurs and Einheit play no part ...
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(t.KursVorhanden(QString::fromUtf8(f.w), QString::fromUtf8(f.h), f.tag), f.erwartet)
            << f.w << "/" << f.h << " " << f.tag.toIso().toStdString();
    // ... unless only usable rates count, as the check of a change of the main currency asks.
    EXPECT_FALSE(t.KursVorhanden(QStringLiteral("JPY"), QStringLiteral("EUR"), D(2024, 5, 1), true));
    // The stricter question still accepts USD with Kurs 0.9 and Einheit 1, so it is the zeros in
    // the JPY row that rule it out.
    EXPECT_TRUE(t.KursVorhanden(QStringLiteral("USD"), QStringLiteral("EUR"), D(2024, 1, 1), true));
}

TEST_F(KurstabelleTest, WaehrungslisteNenntJedeWaehrungEinmalMitDenStellenIhrerErstenZeile)
{
    Kurs(1.0, "EUR", 1.0, "EUR", D(1900, 1, 1), Variant::null(), Variant(int16_t(-1)));
    Kurs(1.0, "USD", 0.9, "EUR", D(2024, 1, 1), Variant::null(), Variant(int16_t(2)));
    Kurs(1.0, "usd", 0.8, "EUR", D(2023, 1, 1), Variant::null(), Variant(int16_t(3)));   // same code, other case
    Kurs(1.0, "CHF", 1.1, "GBP", D(2024, 1, 1), Variant::null(), Variant(int16_t(4)));   // GBP only as main currency
    Kurs(1.0, "DKK", 0.13, "EUR", D(2024, 1, 1), Variant::null());                        // empty decimals
    Kurstabelle t;
    t.KurstabelleLaden(db(), QStringLiteral(" eur "));
    std::vector<std::pair<QString, int16_t>> liste;
    for (const Währungseintrag& e : t.Währungsliste())
        liste.emplace_back(e.Währung, e.Nachkommastellen);
    // The main currency leads with 0, not with the -1 of its own row. USD keeps the 2 of its first
    // row although "usd" follows with 3. GBP has no row of its own and takes the 4 of the CHF row
    // that names it as main currency. Empty decimals become -1.
    const std::vector<std::pair<QString, int16_t>> erwartet = {
        {"EUR", 0}, {"USD", 2}, {"CHF", 4}, {"GBP", 4}, {"DKK", -1}};
    EXPECT_EQ(liste, erwartet);
    ASSERT_EQ(t.Zeilen().size(), 5u);
    // Loading keeps the order of entry, so DKK is at index 4, and it already turns empty decimals
    // into -1.
    EXPECT_EQ(t.Zeilen()[4].Nachkommastellen.toInt16(), -1);
    // The row entered as "usd"; its code is normalised on loading, not only in the currency list.
    EXPECT_EQ(t.Zeilen()[2].Währung.toString(), QStringLiteral("USD"));
}

TEST_F(KurstabelleTest, ZeilenpruefungMeldetDieErsteVerletzteRegelMitIhrerSpalte)
{
    // Passes every check with the open end and empty decimals, so each case below breaks just the
    // one field it replaces.
    const Kurszeile gut{Variant(1.0), Variant("USD"), Variant(0.9), Variant("EUR"), Variant(D(2024, 1, 1)),
                        Variant::null(), Variant::null()};
    EXPECT_FALSE(ZeilePrüfen(gut));
    struct Fall {
        const char* name;
        Kursfeld feld;
        Variant wert;
        const char* beginn;
        Kursfeld spalte;
    };
    // The column reported is where the cursor should go, not always the field at fault: Einheit 0
    // is reported at Kurs and a blank Hauptwährung at Währung, because each pair shares one
    // message.
    const Fall fälle[] = {
        {"ohne Von", Kursfeld::Von, Variant::null(), "Die Datumsangabe in der Spalte 'Gültig von' fehlt noch!", Kursfeld::Von},
        {"Kurs leer", Kursfeld::Kurs, Variant::null(), "Die Angaben Kurs und Einheit", Kursfeld::Kurs},
        {"Kurs 0", Kursfeld::Kurs, Variant(0.0), "Die Angaben Kurs und Einheit", Kursfeld::Kurs},
        {"Einheit 0", Kursfeld::Einheit, Variant(0.0), "Die Angaben Kurs und Einheit", Kursfeld::Kurs},
        {"ohne Währung", Kursfeld::Währung, Variant::null(), "Die Angaben Währung und Hauptwährung", Kursfeld::Währung},
        {"Hauptwährung blank", Kursfeld::Hauptwährung, Variant("  "), "Die Angaben Währung und Hauptwährung", Kursfeld::Währung},
        {"Bis vor Von", Kursfeld::Bis, Variant(D(2023, 12, 31)), "Das Datum in der Spalte 'Gültig bis'", Kursfeld::Bis},
    };
    for (const Fall& f : fälle) {
        // A fresh copy for each case keeps an earlier fault from hiding the next, as only the
        // first broken rule is reported.
        Kurszeile z = gut;
        z.SetzeWert(f.feld, f.wert);
        const auto fehler = ZeilePrüfen(z);
        ASSERT_TRUE(fehler) << f.name;
        EXPECT_TRUE(fehler->Meldung.startsWith(QString::fromUtf8(f.beginn))) << f.name << ": " << fehler->Meldung.toStdString();
        EXPECT_TRUE(fehler->Meldung.endsWith(QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!"))) << f.name;
        EXPECT_EQ(int(fehler->Spalte), int(f.spalte)) << f.name;
    }
    // The order: a row lacking everything is refused for its date first, then for its rate.
    Kurszeile leer;
    // With nothing filled in, date, rate and codes are all missing, yet only Von is named.
    EXPECT_EQ(int(ZeilePrüfen(leer)->Spalte), int(Kursfeld::Von));
    leer.Von = Variant(D(2024, 1, 1));
    EXPECT_EQ(int(ZeilePrüfen(leer)->Spalte), int(Kursfeld::Kurs));
    // A row valid on one day only is fine.
    Kurszeile einTag = gut;
    // Von and Bis are both 1 January 2024; only an earlier Bis, like 31 December 2023 above, is
    // refused.
    einTag.Bis = Variant(D(2024, 1, 1));
    EXPECT_FALSE(ZeilePrüfen(einTag));
}

TEST_F(KurstabelleTest, ZellpruefungNachFeldart)
{
    struct Fall {
        Kursfeld feld;
        const char* text;
        Zellenprüfung ergebnis;
        Variant wert;
    };
    // Numbers are read with a decimal comma, so "1,0856" is 1.0856 and "1,2,3" is no number. An
    // empty cell is accepted and gives null. Decimals have to fit 16 bits, which 99999 exceeds.
    // Codes come back normalised, and six letters are refused.
    const Fall fälle[] = {
        {Kursfeld::Kurs, "1,0856", Zellenprüfung::Übernehmen, Variant(1.0856)},
        {Kursfeld::Einheit, "100", Zellenprüfung::Übernehmen, Variant(100.0)},
        {Kursfeld::Kurs, "abc", Zellenprüfung::Abweisen, Variant()},
        {Kursfeld::Einheit, "1,2,3", Zellenprüfung::Abweisen, Variant()},
        {Kursfeld::Kurs, "", Zellenprüfung::Übernehmen, Variant::null()},
        {Kursfeld::Nachkommastellen, "2", Zellenprüfung::Übernehmen, Variant(int16_t(2))},
        {Kursfeld::Nachkommastellen, "7", Zellenprüfung::Übernehmen, Variant(int16_t(7))},   // any whole number
        {Kursfeld::Nachkommastellen, "x", Zellenprüfung::Abweisen, Variant()},
        {Kursfeld::Nachkommastellen, "99999", Zellenprüfung::Abweisen, Variant()},
        {Kursfeld::Von, "31.12.2024", Zellenprüfung::Übernehmen, Variant(D(2024, 12, 31))},
        {Kursfeld::Von, "kein Datum", Zellenprüfung::Abweisen, Variant()},
        {Kursfeld::Bis, "kein Datum", Zellenprüfung::Abweisen, Variant()},
        {Kursfeld::Bis, "1.2.2025", Zellenprüfung::Übernehmen, Variant(D(2025, 2, 1))},
        {Kursfeld::Währung, " usd ", Zellenprüfung::Übernehmen, Variant("USD")},
        {Kursfeld::Hauptwährung, "ABCDEF", Zellenprüfung::Abweisen, Variant()},
    };
    for (const Fall& f : fälle) {
        Variant wert;
        const Zellenprüfung e = ZellePrüfen(f.feld, QString::fromUtf8(f.text), wert);
        EXPECT_EQ(int(e), int(f.ergebnis)) << f.text;
        // After a refusal the value is not compared; the Variant() in those cases only fills the
        // field.
        if (e != Zellenprüfung::Abweisen) {
            EXPECT_EQ(wert, f.wert) << f.text;
        }
    }
}

TEST_F(KurstabelleTest, SpeichernNormalisiertUndLoeschenEntferntGenauDieGenanntenZeilen)
{
    Kurszeile z{Variant(1.0), Variant(" usd"), Variant(0.9), Variant("eur "), Variant(D(2024, 1, 1)), Variant::null(),
                Variant(int16_t(2))};
    // Saving a new row writes its number back into z, and the later change and the final
    // comparison depend on it.
    KursSpeichern(db(), z);
    ASSERT_GT(z.LfdNr, 0);
    Kurszeile zweite = z;
    // The copy carries the number of the USD row. Without the reset to 0, saving it would change
    // that row instead of adding a second one.
    zweite.LfdNr = 0;
    zweite.Währung = Variant("chf");
    KursSpeichern(db(), zweite);
    ASSERT_GT(zweite.LfdNr, z.LfdNr);
    z.Kurs = Variant(0.95);
    KursSpeichern(db(), z);   // changes the stored row, adds none

    std::vector<Kurszeile> zeilen = KurseLesen(db());
    ASSERT_EQ(zeilen.size(), 2u);
    // CHF was stored second but comes first, unlike in Kurstabelle, which keeps the order of
    // entry.
    EXPECT_EQ(zeilen[0].Währung.toString(), QStringLiteral("CHF"));   // ordered by code
    EXPECT_EQ(zeilen[1].Währung.toString(), QStringLiteral("USD"));
    EXPECT_EQ(zeilen[1].Hauptwährung.toString(), QStringLiteral("EUR"));
    EXPECT_DOUBLE_EQ(zeilen[1].Kurs.toDouble(), 0.95);

    // Rows are named by LfdNr, so the CHF row goes although it stands first in the list, and the
    // USD row keeps its number.
    KurseLöschen(db(), {zweite.LfdNr});
    zeilen = KurseLesen(db());
    ASSERT_EQ(zeilen.size(), 1u);
    EXPECT_EQ(zeilen[0].LfdNr, z.LfdNr);
}

TEST_F(KurstabelleTest, LoeschfrageMitNeinAlsVorgabe)
{
    // The replies are used in order: the first call gets No and returns false, the second gets Yes
    // and returns true.
    Testskript s({vbNo, vbYes});
    EXPECT_FALSE(KurseLöschenBestätigt());
    EXPECT_TRUE(KurseLöschenBestätigt());
    const GezeigteMeldung& m = s.gezeigt().front();
    EXPECT_EQ(m.titel, QStringLiteral("Wechselkurs löschen"));
    EXPECT_EQ(m.knöpfe(), vbYesNo);
    EXPECT_EQ(m.symbol(), vbExclamation);
    // With vbYesNo the second button is No, so pressing Enter without choosing deletes nothing.
    EXPECT_EQ(m.vorgabeKnopf(), vbDefaultButton2);
    EXPECT_TRUE(m.text.endsWith(QStringLiteral("Sollen die markierten Kurse jetzt gelöscht werden?")));
}

} // namespace
