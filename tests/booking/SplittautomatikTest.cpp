// Automatic VAT and private-share split lines and the writer of a set of lines.
#include "BuchungsUmgebung.h"
#include "booking/Splittautomatik.h"
#include "testutil.h"

namespace {

// Checks how an amount is divided into net, VAT and private-share rows, and how such a set of rows
// is written into existing split lines. SplittautomatikLesen collects an account's settings,
// SplittAutomatikBerechnen turns them and an amount into a set, and SplittAutoZeilenErzeugen puts
// the set at a given line. The first row of a set has no account, because the line it is written
// to keeps its own. SetUp adds the accounts with a private share, and Zeilen prints the lines so
// that one string comparison covers all cells.
class SplittautomatikTest : public BuchungsUmgebung {
protected:
    void SetUp() override
    {
        BuchungsUmgebung::SetUp();
        struct K {
            const char* nr;
            const char* art;
            const char* ust;
            const char* privat;
            double privatProzent;
        };
        // The percentage is read from the private account, not from the expense account: 4500
        // points to 1800 with its 30. The 80 on 4700 has no effect, since its private account 1820
        // is not inserted.
        for (const K& k : {K{"4500", "A", "1576", "1800", 0}, K{"4600", "A", nullptr, "1810", 0}, K{"1800", "S", nullptr, nullptr, 30},
                           K{"1810", "S", nullptr, nullptr, 50}, K{"4700", "A", nullptr, "1820", 80}})
            testutil::ZeileEinfügen(db(), QStringLiteral("Konten"),
                                    {{QStringLiteral("KontoNr"), Variant(QString::fromUtf8(k.nr))},
                                     {QStringLiteral("Kontoart"), Variant(QString::fromUtf8(k.art))},
                                     {QStringLiteral("AutomatikUST"), k.ust ? Variant(QString::fromUtf8(k.ust)) : Variant::null()},
                                     {QStringLiteral("AutomatikPrivat"), k.privat ? Variant(QString::fromUtf8(k.privat)) : Variant::null()},
                                     {QStringLiteral("PrivatProzent"), Variant(k.privatProzent)}});
    }

    // Prints the seven cells of a line as account/cost centre/text/Soll/Haben/SollW/HabenW. Null
    // and empty cells both print as nothing, while an amount of zero would print as 0.
    static QString Zeilen(const Splittentwurf& z)
    {
        QStringList zeilen;
        for (int i = 1; i <= z.Anzahl(); ++i) {
            QStringList zellen;
            for (int s = 0; s < Splittentwurf::Spaltenzahl; ++s) {
                // Lines are numbered from 1, columns from 0; from column 3 on the cells hold
                // amounts.
                const Variant v = z.Wert(i, Splittentwurf::Spalte(s));
                zellen << (v.isNullOrEmpty() ? QString() : (s >= 3 ? v.toCurrency().toPlainString() : v.toString()));
            }
            zeilen << zellen.join(u'/');
        }
        return zeilen.join(QStringLiteral(" | "));
    }
};

TEST_F(SplittautomatikTest, AutomatikZeilenNachSatzUndRechenart)
{
    struct Fall {
        const char* konto;
        const char* betrag;
        bool brutto;
        const char* erwartet;   // Soll of the rows, "account:amount"
    };
    // Gross 119,00 and net 100,00 give the same rows. For 10,00 gross the net is 10 / 1.19 = 8.40
    // and the tax 1.60, so the rows add up to the amount entered. With 4500 the 119,00 is taken as
    // gross although the flag says net: 30 percent are 35.70 private, and the remaining 83.30
    // divide into 70.00 and 13.30.
    const Fall fälle[] = {
        {"4400", "119,00", true, ":100 1576:19"},
        {"4400", "100,00", false, ":100 1576:19"},
        {"4400", "10,00", true, ":8.4 1576:1.6"},
        {"4500", "119,00", false, ":70 1576:13.3 1800:35.7"},   // a private share counts from the gross
        {"4600", "100,00", false, ":50 1810:50"},
        {"4700", "100,00", false, ""},                                        // the private account is missing
        {"8200", "100,00", true, ""},                                         // no automatic account
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.konto);
        const Splittautomatik a = SplittautomatikLesen(QString::fromUtf8(f.konto));
        const Splittzeilensatz satz = SplittAutomatikBerechnen(a, Eur(f.betrag), true, false, f.brutto);
        QStringList zeilen;
        for (const auto& z : satz)
            zeilen << (z[0].isEmpty() ? QString() : z[0].toString()) + u':' + z[3].toCurrency().toPlainString();
        // An empty set joins to an empty string, which is what the last two cases expect.
        EXPECT_EQ(zeilen.join(u' ').toStdString(), f.erwartet);
    }
    EXPECT_TRUE(SplittautomatikLesen(QStringLiteral("4400")).SollVorschlag) << "an input-tax account proposes debit";
    EXPECT_FALSE(SplittautomatikLesen(QStringLiteral("8400")).SollVorschlag);
    // Credit side and foreign currency together: the amount belongs in column 6, and the Haben
    // cell in column 4 stays empty until it is converted.
    const Splittzeilensatz fremd = SplittAutomatikBerechnen(SplittautomatikLesen(QStringLiteral("4400")), Eur("119,00"), false,
                                                            true, true);
    EXPECT_EQ(fremd[1][6].toCurrency(), Eur("19,00")) << "a foreign currency fills the currency column";
    EXPECT_TRUE(fremd[1][4].isEmpty());
}

TEST_F(SplittautomatikTest, EinfügenÜberschreibenUndLeerzeile)
{
    Buchungsentwurf e;
    e.Kurs = QStringLiteral("2");
    // Builds fresh lines for each block, because the writer changes the lines it is given.
    auto vier = [] {
        Splittentwurf z;
        for (int i = 1; i <= 4; ++i) {
            z.ZeileAnfügen(QStringLiteral("K%1").arg(i), Variant(Currency::fromUnits(i)), Variant::null(), QStringLiteral("T%1").arg(i));
            z.Setzen(i, Splittentwurf::Kostenstelle, Variant(QStringLiteral("7")));
        }
        return z;
    };
    // Three rows: 70.00 without an account, 13.30 on 1576 and 35.70 on 1800.
    const Splittzeilensatz satz = SplittAutomatikBerechnen(SplittautomatikLesen(QStringLiteral("4500")), Eur("119,00"), true, false, false);
    {
        Splittentwurf z = vier();
        EXPECT_EQ(SplittAutoZeilenErzeugen(z, 2, satz, false, true, e), 2);
        EXPECT_EQ(Zeilen(z).toStdString(), std::string("K1/7/T1/1//1/ | K2//T2/70//70/ | 1576///13.3//13.3/ | "
                                            "1800///35.7//35.7/ | K3/7/T3/3//3/ | K4/7/T4/4//4/"));
    }
    {
        Splittentwurf z = vier();
        SplittAutoZeilenErzeugen(z, 2, satz, false, false, e);
        EXPECT_EQ(Zeilen(z).toStdString(), std::string("K1/7/T1/1//1/ | K2//T2/70//70/ | 1576//T3/13.3//13.3/ | "
                                            "1800//T4/35.7//35.7/"))
            << "overwritten lines keep their texts and lose amounts and cost centres";
        Splittentwurf y = vier();
        // Starting at the last line leaves nothing to overwrite for rows two and three, so they
        // are appended: 4 + 2 = 6.
        SplittAutoZeilenErzeugen(y, 4, satz, false, false, e);
        EXPECT_EQ(y.Anzahl(), 6);
    }
    {
        Splittentwurf z = vier();
        z.ZeileLöschen(4);
        // In this mode the current line keeps all its cells and one empty line follows it, even
        // though inserting is switched off.
        EXPECT_EQ(SplittAutoZeilenErzeugen(z, 2, Splittzeilensatz(2), true, false, e), 3) << "the new empty line is current";
        EXPECT_EQ(Zeilen(z).toStdString(), std::string("K1/7/T1/1//1/ | K2/7/T2/2//2/ | ////// | K3/7/T3/3//3/"));
        EXPECT_TRUE(z.Geändert());
    }
    {
        Splittentwurf z;
        Splittzeilensatz fremd(1);
        // Column 5 is the debit amount in foreign currency; with the rate 2 its 50,00 becomes 100
        // in Soll.
        fremd[0][5] = Variant(Eur("50,00"));
        SplittAutoZeilenErzeugen(z, 0, fremd, false, true, e);
        EXPECT_EQ(Zeilen(z).toStdString(), std::string("///100//50/")) << "no line yet: line 1; the currency amount converted";
    }
}

}  // namespace
