/*
 * Checks helpers that turn loosely typed values into SQL text, amounts and proposed next values.
 * Most tests run a table of inputs and expected results through one function. BetragAusWert takes
 * its decimals from the open client's amount format, a shared setting that Betragsformat swaps for
 * the length of a block. The tests of FeldWertPlusEins work on a real database, which
 * Zeilendatenbank creates afresh in a temporary folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"
#include "testutil.h"

namespace {

// The result is dereferenced unchecked, so the text must be a valid number with a point as decimal
// separator.
Currency betrag(const char* text)
{
    return *Currency::parseDot(QString::fromLatin1(text));
}

// Sets the main currency's amount format for one test and restores the previous one.
class Betragsformat {
public:
    // The old format is copied in the initializer, before the body overwrites it.
    explicit Betragsformat(const QString& muster) : alt_(OffenerMandant().Zahlenformate[0])
    {
        OffenerMandant().Zahlenformate[0] = muster;
    }
    ~Betragsformat() { OffenerMandant().Zahlenformate[0] = alt_; }

private:
    QString alt_;
};

} // namespace

TEST(Werte, SQLDatumWritesMonthDayYearWhateverTheValueKind)
{
    struct F {
        Variant wert;
        const char* erwartet;
    };
    // Month first is the order Access SQL expects between the # signs. An integer counts as a day
    // number: 45366 is 15 March 2024. The time of day is dropped, and whatever is no date as a
    // whole, Booleans included, gives an empty text.
    const F fälle[] = {
        {Date::fromYmd(2024, 3, 15), "#03-15-2024#"},
        {Date::fromYmd(2000, 1, 1), "#01-01-2000#"},
        {Date::fromYmdHms(2024, 12, 31, 23, 59, 59), "#12-31-2024#"},
        {u"31.12.2024", "#12-31-2024#"},
        {u"2024-02-29", "#02-29-2024#"},
        {int32_t(45366), "#03-15-2024#"},
        {Date::fromYmd(9999, 12, 31), "#12-31-9999#"},
        {Date::fromSerial(-700000), ""},  // before the year 100
        {Variant::null(), ""},
        {Variant(), ""},
        {u"", ""},
        {u"Montag", ""},
        {u"1#; DROP TABLE Journal", ""},
        {true, ""},
        {1e12, ""},
    };
    for (const F& f : fälle)
        EXPECT_EQ(SQLDatum(f.wert).toStdString(), f.erwartet) << f.wert.toString().toStdString();
}

TEST(Werte, SQLBedingungAnfuegenJoinsWithAnd)
{
    QString liste;
    // The list starts empty, so the first condition is added without a leading AND.
    SQLBedingungAnfügen(liste, QStringLiteral("KontoNr = '1000'"));
    EXPECT_EQ(liste, QStringLiteral("(KontoNr = '1000')"));
    SQLBedingungAnfügen(liste, QStringLiteral("Kontoart = 'B'"));
    EXPECT_EQ(liste, QStringLiteral("(KontoNr = '1000') AND (Kontoart = 'B')"));
    // An empty condition must leave the list alone; an added "()" would make the SQL invalid.
    SQLBedingungAnfügen(liste, QString());
    EXPECT_EQ(liste, QStringLiteral("(KontoNr = '1000') AND (Kontoart = 'B')"));
    QString blanks;
    // Only an empty text is skipped. Blanks count as a condition and are put in brackets as they
    // are.
    SQLBedingungAnfügen(blanks, QStringLiteral("  "));
    EXPECT_EQ(blanks, QStringLiteral("(  )"));
}

TEST(Werte, FeldnameKlammern)
{
    // The name is split at the first dot and the part behind it is bracketed, so A.B.C becomes
    // A.[B.C]. Without a dot, brackets are added for a name with blanks but not for a plain one.
    // Brackets already present are removed first, so they are not doubled and a ] inside cannot
    // end the name early.
    const std::pair<const char*, const char*> fälle[] = {
        {"Konten.KontoNr", "Konten.[KontoNr]"},
        {"Journal.Beleg Nr", "Journal.[Beleg Nr]"},
        {"Konto Nr", "[Konto Nr]"},
        {"Belegnummer", "Belegnummer"},
        {"Tabelle.", "Tabelle.[]"},
        {"A.B.C", "A.[B.C]"},
        {"Journal.[Beleg Nr]", "Journal.[Beleg Nr]"},
        {"[Konto Nr]", "[Konto Nr]"},
        {"Konto] OR 1=1 --", "[Konto OR 1=1 --]"},
        {"T.x]; DELETE", "T.[x; DELETE]"},
        {"", ""},
    };
    for (const auto& [ein, aus] : fälle)
        EXPECT_EQ(FeldnameKlammern(QString::fromUtf8(ein)).toStdString(), aus) << ein;
}

TEST(Werte, SQLTextDoublesQuotes)
{
    EXPECT_EQ(SQLText(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(SQLText(QString()), QStringLiteral("''"));
    // Two quotes are doubled to four, and the enclosing pair makes six.
    EXPECT_EQ(SQLText(QStringLiteral("''")), QStringLiteral("''''''"));
    EXPECT_EQ(SQLText(QStringLiteral("x' OR '1'='1")), QStringLiteral("'x'' OR ''1''=''1'"));
    EXPECT_EQ(SQLText(QStringLiteral("Müller & Söhne")), QStringLiteral("'Müller & Söhne'"));
    // The explicit length 3 keeps the zero character inside the string; without it the text would
    // end after the a. SQLText drops that character.
    EXPECT_EQ(SQLText(QString::fromUtf16(u"a\0b", 3)), QStringLiteral("'ab'"));
}

TEST(Werte, LeerZuNullAndNullZuNull)
{
    const Variant null16(int16_t(0));
    EXPECT_EQ(LeerZuNull(Variant::null()), null16);
    EXPECT_EQ(LeerZuNull(Variant()), null16);
    EXPECT_EQ(LeerZuNull(Variant(u"")), null16);
    // Blanks are not treated as empty and come back unchanged.
    EXPECT_EQ(LeerZuNull(Variant(u"   ")), Variant(u"   "));
    EXPECT_EQ(LeerZuNull(Variant(int32_t(7))), Variant(int32_t(7)));
    EXPECT_EQ(LeerZuNull(Variant(false)), Variant(false));
    EXPECT_EQ(LeerZuNull(Variant(u"0")), Variant(u"0"));

    // NullZuNull replaces Null alone; Empty and an empty text, which LeerZuNull also turns into 0,
    // pass through.
    EXPECT_EQ(NullZuNull(Variant::null()), null16);
    EXPECT_EQ(NullZuNull(Variant()), Variant());
    EXPECT_EQ(NullZuNull(Variant(u"")), Variant(u""));
    EXPECT_EQ(NullZuNull(Variant(betrag("1.5"))), Variant(betrag("1.5")));
}

TEST(Werte, TextZuBetrag)
{
    // Text is read the German way, with dots grouping thousands and a comma before the decimals.
    // Amounts hold four decimals and halves round away from zero, so 0,00005 becomes 0.0001. Text
    // that yields no amount counts as 0.
    const std::pair<const char16_t*, const char*> fälle[] = {
        {u"1.234,56", "1234.56"},
        {u"   ", "0"},
        {u"", "0"},
        {u"abc", "0"},
        {u"-12,5", "-12.5"},
        {u"0,00005", "0.0001"},
        {u"12,34 €", "12.34"},
        {u"1.000.000.000.000.000", "0"},  // too large for an amount
    };
    for (const auto& [text, erwartet] : fälle)
        EXPECT_EQ(TextZuBetrag(QString::fromUtf16(text)), betrag(erwartet))
            << QString::fromUtf16(text).toStdString();
}

TEST(Werte, BetragAusWertRoundsThroughTheAmountFormat)
{
    {
        // Each format lives in its own block, so the previous one is back before the next block
        // starts.
        Betragsformat zwei(QStringLiteral("###,###,##0.00"));
        EXPECT_EQ(BetragAusWert(12.3456), betrag("12.35"));
        EXPECT_EQ(BetragAusWert(-12.345), betrag("-12.35"));
        // As a double, 2.675 lies slightly below the half, yet 2.68 is expected: rounding has to
        // follow the decimal digits, not the binary value.
        EXPECT_EQ(BetragAusWert(2.675), betrag("2.68"));
        EXPECT_EQ(BetragAusWert(betrag("1234567.895")), betrag("1234567.9"));
        EXPECT_EQ(BetragAusWert(betrag("-0.004")), betrag("0"));
        EXPECT_EQ(BetragAusWert(Variant::null()), betrag("0"));
        EXPECT_EQ(BetragAusWert(Variant()), betrag("0"));
        EXPECT_EQ(BetragAusWert(Variant(u"12,345")), betrag("12.35"));
        EXPECT_EQ(BetragAusWert(Variant(u"abc")), betrag("0"));
        EXPECT_EQ(BetragAusWert(int32_t(-7)), betrag("-7"));
        EXPECT_EQ(BetragAusWert(1e20), betrag("0"));
    }
    {
        Betragsformat keine(QStringLiteral("###,###,##0"));
        // Halves go away from zero, to 13 and -13; rounding to even would give 12.
        EXPECT_EQ(BetragAusWert(12.5), betrag("13"));
        EXPECT_EQ(BetragAusWert(-12.5), betrag("-13"));
    }
    {
        Betragsformat drei(QStringLiteral("###,###,##0.000"));
        EXPECT_EQ(BetragAusWert(12.3456), betrag("12.346"));
    }
    {
        // The braces are needed: with round brackets this would declare a function. Without a
        // format, two decimals apply.
        Betragsformat ungesetzt{QString()};
        EXPECT_EQ(BetragAusWert(12.3456), betrag("12.35"));
    }
}

TEST(Werte, AufStellenRunden)
{
    struct F {
        double wert;
        int16_t stellen;
        const char* erwartet;
    };
    // Of the negative values only -1 means the standard: -2 counts as no decimals, so 2.5 becomes
    // 3. Large values are limited by the four decimals of an amount, which is why 32767 leaves 1.5
    // as it is. 0.00004999 falls short of half the last decimal and becomes 0.
    const F fälle[] = {
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {1234.5678, 2, "1234.57"},
        {1.005, 2, "1.01"},
        {1.005, -1, "1.01"},          // the system's standard: two decimals
        {1234.5678, -1, "1234.57"},
        {1.23456789, 6, "1.2346"},    // an amount keeps four decimals
        {0.00004999, 10, "0"},
        {2.5, -2, "3"},
        {1234567.891, 3, "1234567.891"},
        {1e20, 2, "0"},               // does not fit an amount
        {std::nan(""), 2, "0"},
        {1.5, 32767, "1.5"},
    };
    for (const F& f : fälle)
        EXPECT_EQ(AufStellenRunden(f.wert, f.stellen), betrag(f.erwartet))
            << f.wert << " / " << f.stellen;
}

namespace {

// A client-like database with one table "Zeilen" (LfdZeile Long, Datum Date, Text Text(20)).
struct Zeilendatenbank {
    // Members are destroyed in reverse order, so the database and the workspace are let go before
    // the folder that contains the file.
    testutil::TempDir ordner;
    dao::Workspace arbeitsbereich;
    dao::DatabasePtr db;

    Zeilendatenbank()
    {
        db = arbeitsbereich.CreateDatabase(ordner.file(QStringLiteral("ZEILEN.MDB")));
        auto td = db->CreateTableDef(QStringLiteral("Zeilen"));
        td->AppendField(td->CreateField(QStringLiteral("LfdZeile"), dao::dbLong));
        td->AppendField(td->CreateField(QStringLiteral("Datum"), dao::dbDate));
        td->AppendField(td->CreateField(QStringLiteral("Text"), dao::dbText, 20));
        db->AppendTableDef(td);
    }
    // Text is not supplied, and the date stays Null unless it is given.
    void zeile(const Variant& nr, const Variant& datum = Variant::null())
    {
        db->Execute(QStringLiteral("INSERT INTO Zeilen (LfdZeile, Datum) VALUES (?, ?)"), 0,
                    {nr, datum});
    }
    // The order matters to the callers: FeldWertPlusEins builds on the last record, which here is
    // the one with the highest LfdZeile.
    dao::RecordsetPtr geordnet()
    {
        return db->OpenRecordset(QStringLiteral("SELECT * FROM Zeilen ORDER BY LfdZeile"));
    }
};

} // namespace

TEST(Werte, FeldWertPlusEinsProposesTheNextNumber)
{
    Zeilendatenbank z;
    auto leer = z.geordnet();
    // With no records there is nothing to add to, so numbering starts at 1, as a 16-bit integer.
    EXPECT_EQ(FeldWertPlusEins(*leer, QStringLiteral("LfdZeile")), Variant(int16_t(1)));

    // Inserted first but sorted last, and the only row with a date, so both results below must
    // come from this record.
    z.zeile(int32_t(7), Date::fromYmd(2024, 3, 15));
    z.zeile(int32_t(1));
    z.zeile(int32_t(2));
    auto rs = z.geordnet();
    rs->MoveFirst();
    rs->MoveNext();
    ASSERT_EQ(rs->Value(QStringLiteral("LfdZeile")), Variant(int32_t(2)));
    // The last record holds 7, so 8 is proposed, although the current record holds 2. For the
    // date, plus one means the next day.
    EXPECT_EQ(FeldWertPlusEins(*rs, QStringLiteral("LfdZeile")), Variant(int32_t(8)));
    EXPECT_EQ(FeldWertPlusEins(*rs, QStringLiteral("Datum")), Variant(Date::fromYmd(2024, 3, 16)));
    // The caller's current record has not moved.
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(rs->Value(QStringLiteral("LfdZeile")), Variant(int32_t(2)));
    // A missing field gives Empty; Null in the last record gives Null.
    EXPECT_TRUE(FeldWertPlusEins(*rs, QStringLiteral("GibtEsNicht")).isEmpty());
    z.zeile(Variant::null());
    // Null sorts below numbers, so descending order puts the new row last, where the function
    // reads it.
    auto mitNull = z.db->OpenRecordset(QStringLiteral("SELECT * FROM Zeilen ORDER BY LfdZeile DESC"));
    EXPECT_TRUE(FeldWertPlusEins(*mitNull, QStringLiteral("LfdZeile")).isNull());
    // A text that is no number gives Empty.
    z.db->Execute(QStringLiteral("UPDATE Zeilen SET Text = 'abc'"));
    // The recordset returned by geordnet() is a temporary that lives until the end of this
    // statement, long enough for the call.
    EXPECT_TRUE(FeldWertPlusEins(*z.geordnet(), QStringLiteral("Text")).isEmpty());
}

TEST(Werte, FeldWertPlusEinsWidensTheTypeWhereTheSumNeedsIt)
{
    // The last value of a recordset is read through the field; the sum widens where it must.
    Zeilendatenbank z;
    // 2147483647 is the largest 32-bit value; one more does not fit, so the result has to become a
    // double instead of overflowing.
    z.zeile(int32_t(std::numeric_limits<int32_t>::max()));
    EXPECT_EQ(FeldWertPlusEins(*z.geordnet(), QStringLiteral("LfdZeile")), Variant(2147483648.0));
}
