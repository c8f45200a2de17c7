// Next free number and number check by kind of record.
#include "BuchenTestHilfe.h"
#include "posting/Nummern.h"

// Fills a table with chosen keys and asks which number comes next or whether a given one is free.
// Each helper empties its table before inserting, so a case sees only its own keys and none from
// the case before. An empty Variant from NächsteNummer means that no number can be offered. Cost
// centres are tested twice, with numeric keys in the standard client and with text keys in a
// client created for that purpose.
class NummernTest : public BuchungsUmgebung {
protected:
    // Table names cannot be bound as SQL parameters, so the name is joined into the statement.
    void Leeren(const char* tabelle) { db().Execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(tabelle), dao::dbFailOnError); }
    void Konten(std::initializer_list<const char*> nummern)
    {
        Leeren("Konten");
        for (const char* n : nummern)
            db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr) VALUES (?)"), dao::dbFailOnError, {Variant(QString::fromUtf8(n))});
    }
    // Table and field name are put in through %1 and %2, while the number itself is bound to the
    // question mark.
    void Zeilen(const char* tabelle, const char* feld, std::initializer_list<int32_t> nummern)
    {
        Leeren(tabelle);
        for (int32_t n : nummern)
            db().Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(QString::fromUtf8(tabelle), QString::fromUtf8(feld)),
                         dao::dbFailOnError, {Variant(n)});
    }
};

TEST_F(NummernTest, AccountNumbersCountUpAsText)
{
    struct Fall {
        std::initializer_list<const char*> konten;
        bool erweitern;
        Variant erwartet;
    };
    // Counting keeps the width: 4999 becomes 5000, and a trailing letter moves on as well, 8400A
    // to 8400B. At 9999 the number is full; with the extension flag a 1 is appended to give 99991,
    // but a number of ten digits cannot grow further.
    const Fall fälle[] = {
        {{}, false, Variant(QStringLiteral("0001"))},
        {{"1000", "1800"}, false, Variant(QStringLiteral("1801"))},
        {{"4999"}, false, Variant(QStringLiteral("5000"))},
        {{"1000", "8400A"}, false, Variant(QStringLiteral("8400B"))},
        {{"9999"}, true, Variant(QStringLiteral("99991"))},
        // A key beginning with a letter sorts above the highest counting key and does not count.
        {{"1200", "A100"}, false, Variant(QStringLiteral("1201"))},
        // Full: counting would run over to a key that may be taken.
        {{"9999"}, false, Variant()},
        {{"9999999999"}, true, Variant()},
        {{"0000", "9999999999"}, false, Variant()},
    };
    for (const Fall& f : fälle) {
        Konten(f.konten);
        // The list's last key names the failing case. The size is tested first, because an empty
        // list has no element before its end.
        EXPECT_EQ(NächsteNummer(Nummernart::Konto, f.erweitern), f.erwartet)
            << (f.konten.size() ? *(f.konten.end() - 1) : "leer") << " erweitern " << f.erweitern;
    }
}

TEST_F(NummernTest, RunningNumbersOfBookingsTemplatesAssetsAndLowValueAssets)
{
    Leeren("Journal");
    EXPECT_EQ(NächsteNummer(Nummernart::Buchung), Variant(int32_t(1)));
    // The next number follows the highest one, 41 + 1 = 42; the gap between 3 and 41 is not
    // filled.
    Zeilen("Journal", "LfdNr", {3, 41});
    EXPECT_EQ(NächsteNummer(Nummernart::Buchung), Variant(int32_t(42)));
    // Keys above the counting limit do not count, and a number that is taken is never offered.
    Zeilen("Journal", "LfdNr", {7, 2000000005});
    // The limit is 2000000000. The key 2000000005 lies above it and is ignored, so counting goes
    // on from 7 to 8.
    EXPECT_EQ(NächsteNummer(Nummernart::Buchung), Variant(int32_t(8)));
    Zeilen("Journal", "LfdNr", {2000000000});
    // A key equal to the limit still counts, which makes 2000000001 the last number that can be
    // offered.
    EXPECT_EQ(NächsteNummer(Nummernart::Buchung), Variant(int32_t(2000000001)));
    Zeilen("Journal", "LfdNr", {2000000000, 2000000001});
    // Here that last number is taken already, so the result is empty and not a duplicate.
    EXPECT_EQ(NächsteNummer(Nummernart::Buchung), Variant());

    Zeilen("Buchungsvorlagen", "Nr", {1, 32000});
    // Templates follow the same rule with a limit of 32000 and a 16-bit result. Below, 32001 is
    // ignored and 5 leads to 6.
    EXPECT_EQ(NächsteNummer(Nummernart::Buchungsvorlage), Variant(int16_t(32001)));
    Zeilen("Buchungsvorlagen", "Nr", {5, 32001});
    EXPECT_EQ(NächsteNummer(Nummernart::Buchungsvorlage), Variant(int16_t(6)));
    Zeilen("Anlagen", "Nr", {});
    EXPECT_EQ(NächsteNummer(Nummernart::Anlage), Variant(int16_t(1)));
    Zeilen("GWG", "Nr", {12});
    EXPECT_EQ(NächsteNummer(Nummernart::GWG), Variant(int32_t(13)));
    // A kind that the function does not serve gives an empty Variant.
    EXPECT_EQ(NächsteNummer(6), Variant());
}

TEST_F(NummernTest, CostCentresFollowTheKeyTypeOfTheJournal)
{
    Mandantstatus& m = OffenerMandant();
    m.KostenstelleAlsText = false;
    m.KostenstellenLänge = 10;
    Zeilen("Kostenstellen", "Kostenstelle", {4, 9});
    // Compared through toLong(), so the check depends on the value 9 + 1 and not on the integer
    // type inside the Variant.
    EXPECT_EQ(NächsteNummer(Nummernart::Kostenstelle).toLong(), 10);
    // The result is true when the number is free and false when it is taken, which is the reverse
    // of what the name suggests.
    EXPECT_TRUE(NummerVorhanden(Nummernart::Kostenstelle, Variant(int32_t(5))));
    // A text is compared by its numeric value here, so "9" meets the stored 9 and is taken.
    EXPECT_FALSE(NummerVorhanden(Nummernart::Kostenstelle, Variant(QStringLiteral("9"))));
}

TEST_F(NummernTest, NumberCheckTellsWhetherANumberIsFree)
{
    Konten({"1200"});
    Zeilen("Journal", "LfdNr", {41});
    // An empty or null number is never reported as free, so it cannot be used as a key.
    EXPECT_FALSE(NummerVorhanden(Nummernart::Konto, Variant(QString())));
    EXPECT_FALSE(NummerVorhanden(Nummernart::Konto, Variant::null()));
    EXPECT_FALSE(NummerVorhanden(Nummernart::Konto, Variant(QStringLiteral("1200"))));
    EXPECT_TRUE(NummerVorhanden(Nummernart::Konto, Variant(QStringLiteral("1201"))));
    EXPECT_TRUE(NummerVorhanden(Nummernart::Buchung, Variant(int32_t(42))));
    EXPECT_FALSE(NummerVorhanden(Nummernart::Buchung, Variant(int32_t(41))));
    // Text that cannot be read as a number is refused for a numeric key.
    EXPECT_FALSE(NummerVorhanden(Nummernart::Buchung, Variant(QStringLiteral("keine Zahl"))));
    // This test adds no row to GWG, yet the answer is false: for this kind, as for the unknown
    // kind 0 below, the check does not report a number as free.
    EXPECT_FALSE(NummerVorhanden(Nummernart::GWG, Variant(int32_t(1))));
    EXPECT_FALSE(NummerVorhanden(0, Variant(int32_t(1))));
}

TEST_F(NummernTest, TextCostCentresCountUpToTheFieldLength)
{
    // A client whose cost centres are keyed by text.
    Programm().KostenstellenFeldtyp = dao::dbText;
    bool erfolg = false, offen = false;
    {
        Testskript s;
        MandantAnlegen(2, 2024, QStringLiteral("EUR"), 2, erfolg);
        if (erfolg)
            MandantÖffnen(2, offen, false);
    }
    // Reset before the assertions, so that a failed creation does not leave the text type set for
    // later tests.
    Programm().KostenstellenFeldtyp = 0;
    ASSERT_TRUE(erfolg && offen);
    const Mandantstatus& m = OffenerMandant();
    ASSERT_TRUE(m.KostenstelleAlsText);
    // This length is the upper bound for counting, and the ten-digit keys below are chosen to fill
    // it exactly.
    ASSERT_EQ(m.KostenstellenLänge, 10);

    auto kostenstellen = [&](std::initializer_list<const char*> schlüssel) {
        Leeren("Kostenstellen");
        for (const char* k : schlüssel)
            db().Execute(QStringLiteral("INSERT INTO Kostenstellen (Kostenstelle) VALUES (?)"), dao::dbFailOnError,
                         {Variant(QString::fromUtf8(k))});
    };
    struct Fall {
        std::initializer_list<const char*> schlüssel;
        Variant erwartet;
    };
    // An empty table starts at "1" without padding, while existing zeros are kept: 0000000099
    // becomes 0000000100. A1 begins with a letter and is passed over, so 17 leads to 18. Ten nines
    // fill the field and leave no next key.
    const Fall fälle[] = {
        {{}, Variant(QStringLiteral("1"))},
        {{"0000000099"}, Variant(QStringLiteral("0000000100"))},
        {{"0000000099", "17"}, Variant(QStringLiteral("18"))},   // text order: "17" is the highest
        {{"17", "A1"}, Variant(QStringLiteral("18"))},
        {{"0001", "9999999999"}, Variant()},
    };
    for (const Fall& f : fälle) {
        kostenstellen(f.schlüssel);
        EXPECT_EQ(NächsteNummer(Nummernart::Kostenstelle), f.erwartet)
            << (f.schlüssel.size() ? *(f.schlüssel.end() - 1) : "leer");
    }
    kostenstellen({"17"});
    EXPECT_FALSE(NummerVorhanden(Nummernart::Kostenstelle, Variant(QStringLiteral("17"))));
    // Text keys are compared character by character, so "017" is a different key from "17" and
    // still free.
    EXPECT_TRUE(NummerVorhanden(Nummernart::Kostenstelle, Variant(QStringLiteral("017"))));
}
