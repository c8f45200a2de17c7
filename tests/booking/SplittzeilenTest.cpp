// Split lines while they are entered: cells, carrying, templates, sums, swap and moves.
#include "BuchungsUmgebung.h"
#include "booking/Splittzeilen.h"
#include "testutil.h"

namespace {

using S = Splittentwurf::Spalte;

// Turns a cell into comparable text. Null and an empty string look alike, but a zero amount prints
// as 0, so a cleared cell can be told from a cell holding zero. Amounts come out with a dot and
// without trailing zeros, such as 12.35 or 100.
QString Zelle(const Variant& v, int s)
{
    if (v.isNullOrEmpty())
        return {};
    return s >= S::Soll ? v.toCurrency().toPlainString() : v.toString();
}

// Joins seven cells with six slashes, so a row without content prints as six slashes and the
// position of a number shows its column. In "4400//Einkauf//119//119" the amounts stand in Haben
// and HabenW.
QString Zeile(const Splittzeile& z)
{
    QStringList zellen;
    for (int s = 0; s < Splittentwurf::Spaltenzahl; ++s)
        zellen << Zelle(z[size_t(s)], s);
    return zellen.join(u'/');
}

// Reads the lines by number from 1 to the count, so the output also shows their order after moves
// and deletions.
QString Zeilen(const Splittentwurf& z)
{
    QStringList zeilen;
    for (int i = 1; i <= z.Anzahl(); ++i)
        zeilen << Zeile(SplittzeileLesen(z, i));
    return zeilen.join(QStringLiteral(" | "));
}

Splittzeile Leer()
{
    Splittzeile z;
    z.fill(Variant::null());
    return z;
}

// Supplies the two kinds of booking the cell rules depend on. With Haupt the currency cells follow
// the main ones; with Fremd an amount typed in a currency cell is converted, and the main cells
// can be changed on their own.
class SplittzeilenTest : public BuchungsUmgebung {
protected:
    Buchungsentwurf Haupt() const
    {
        Buchungsentwurf e;
        // Taken from the open client, so the draft counts as main currency whatever that client
        // uses.
        e.Währung = OffenerMandant().AktuelleHauptwährung;
        return e;
    }
    Buchungsentwurf Fremd(const char* kurs) const
    {
        Buchungsentwurf e;
        e.Währung = QStringLiteral("USD");
        e.Kurs = QString::fromUtf8(kurs);
        // The rate applies to one unit: at 1.5 an amount of 100 in SollW becomes 150 in Soll.
        e.KursEinheit = QStringLiteral("1");
        return e;
    }
};

TEST_F(SplittzeilenTest, ZelleVorDerÜbernahme)
{
    // Account/cost/text/Soll/Haben/SollW/HabenW of the line before, the column and the typed text.
    struct Fall {
        const char* vorher;
        S spalte;
        const char* text;
        // Chooses between a USD booking with the rate 1.5 and one in the main currency.
        bool fremd;
        const char* danach;
    };
    // The row before and the expected row use a decimal dot, the typed text a decimal comma. A
    // valid amount clears the opposite side, whereas zero or text that is no number leaves that
    // side alone. Zero and invalid text differ in the main currency: zero also clears the currency
    // cells, invalid text leaves the 30 in SollW.
    const Fall fälle[] = {
        {"1200////50//50", S::Soll, "100", false, "1200///100//100/"},            // the other side is emptied, SollW mirrors
        {"1200////50//50", S::Soll, "0", false, "1200////50//"},                // zero empties its own cell and the currency cells
        {"1200///30//30/", S::Soll, "abc", false, "1200/////30/"},              // no number: only the cell
        {"1200///30//30/", S::Soll, "", false, "1200/////30/"},
        {"1200///30//30/", S::Haben, "12,345", false, "1200////12.35//12.35"},  // rounded to the cents, half away from zero
        {"1200////50//50", S::SollW, "100", true, "1200///150//100/"},          // converted with rate 1,5
        {"1200///150//100/", S::SollW, "0", true, "1200///150//0/"},             // 0 keeps Soll, empties the other side
        {"1200///30//20/", S::Soll, "40", true, "1200///40//20/"},               // foreign: currency cells stay
        {"1200///30//20/", S::HabenW, "x", true, "1200///30//20/"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(std::string(f.vorher) + " <- " + f.text);
        Splittzeile z = Leer();
        // Empty parts must be kept by the split, because the index of a part is its column; a row
        // needs exactly six slashes.
        const QStringList teile = QString::fromUtf8(f.vorher).split(u'/');
        for (int s = 0; s < Splittentwurf::Spaltenzahl; ++s)
            if (!teile[s].isEmpty())
                z[size_t(s)] = s >= S::Soll ? Variant(*Currency::parseDot(teile[s])) : Variant(teile[s]);
        // True in all these cases: even text that is no number does not hold the user in an amount
        // cell, unlike an unknown account.
        EXPECT_TRUE(SplittSpalteVorÄnderung(z, f.spalte, QString::fromUtf8(f.text), f.fremd ? Fremd("1.5") : Haupt()));
        EXPECT_EQ(Zeile(z).toStdString(), f.danach);
    }
}

TEST_F(SplittzeilenTest, KontoUndKostenstelle)
{
    Splittzeile z = Leer();
    {
        // The script answers the one message box with OK; its scope ends before the accepted
        // entries below are tried.
        Testskript s({vbOK});
        EXPECT_FALSE(SplittSpalteVorÄnderung(z, S::KontoNr, QStringLiteral("9999"), Haupt())) << "the user stays in the cell";
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text,
                  QStringLiteral("Das angegebene Konto in der Splittzeile ist nicht vorhanden!\r\rBitte korrigieren Sie die Eingabe!"));
        // The refused number must not reach the row, although the return value already keeps the
        // user in the cell.
        EXPECT_TRUE(z[S::KontoNr].isNullOrEmpty());
    }
    Testskript keine;
    EXPECT_TRUE(SplittSpalteVorÄnderung(z, S::KontoNr, QStringLiteral("4400"), Haupt()));
    EXPECT_EQ(z[S::KontoNr].toString(), QStringLiteral("4400"));
    EXPECT_TRUE(SplittSpalteVorÄnderung(z, S::KontoNr, QString(), Haupt())) << "an empty account is taken unchecked";

    // Numeric 2-byte key, numeric wide key, text key.
    struct Fall {
        int länge;
        bool text;
        const char* eingabe;
        const char* erwartet;   // empty: Null
    };
    // With length 4 the key is a 16-bit integer: halves round to the even number (12,5 to 12, but
    // 13,5 to 14), and 40000 exceeds 32767 and gives Null. With length 8 the number keeps its
    // decimals. As text the entry is taken unchanged.
    const Fall fälle[] = {
        {4, false, "12", "12"},     {4, false, "12,5", "12"},   {4, false, "13,5", "14"}, {4, false, "40000", ""},
        {4, false, "A1", ""},       {8, false, "123456", "123456"}, {8, false, "12,25", "12,25"}, {6, true, "A-12", "A-12"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.eingabe);
        // Both settings belong to the open client and outlast one pass of the loop, so each case
        // sets both.
        OffenerMandant().KostenstellenLänge = int16_t(f.länge);
        OffenerMandant().KostenstelleAlsText = f.text;
        Splittzeile k = Leer();
        // An unusable cost centre empties the cell and is still accepted, without holding the
        // user.
        EXPECT_TRUE(SplittSpalteVorÄnderung(k, S::Kostenstelle, QString::fromUtf8(f.eingabe), Haupt()));
        EXPECT_EQ(k[S::Kostenstelle].isNullOrEmpty() ? std::string() : k[S::Kostenstelle].toString().toStdString(), f.erwartet);
    }
}

TEST_F(SplittzeilenTest, SchleppenInDieNeueZeile)
{
    // Line 1 Soll 119; a new line 2 with an account only takes the text and Haben 119.
    Splittentwurf z;
    z.ZeileAnfügen(QStringLiteral("1200"), Variant(Eur("119,00")), Variant::null(), QStringLiteral("Einkauf"));
    Splittzeile neu = Leer();
    neu[S::KontoNr] = Variant(QStringLiteral("4400"));
    const Splittzeile eins = SplittzeileLesen(z, 1);
    // With one line above, the new line goes to the opposite side. The stored lines have 119 in
    // Soll and nothing in Haben, so the open difference is 119, and the currency cell gets the
    // same amount.
    ASSERT_TRUE(SplittzeileSchleppen(neu, true, &eins, 1, SplittDifferenz(SplittSummenAnzeigen(z, false, {})), false));
    EXPECT_EQ(Zeile(neu).toStdString(), "4400//Einkauf//119//119");
    SplittzeileSchreiben(z, 0, neu);

    // Line 2 changed to Haben 100; a new line 3 stays on line 2's side with the open 19.
    z.Setzen(2, S::Haben, Variant(Eur("100,00")));
    Splittzeile drei = Leer();
    drei[S::KontoNr] = Variant(QStringLiteral("1576"));
    const Splittzeile zwei = SplittzeileLesen(z, 2);
    // The difference is now 119 - 100 = 19. With two lines above, the side is taken from the line
    // before, here Haben, and no longer switched.
    ASSERT_TRUE(SplittzeileSchleppen(drei, true, &zwei, 2, SplittDifferenz(SplittSummenAnzeigen(z, false, {})), false));
    EXPECT_EQ(Zeile(drei).toStdString(), "1576//Einkauf//19//19");

    // Nothing is carried into a stored line, one with text or an amount, in a foreign currency, or under no line.
    struct Fall {
        bool neueZeile;
        const char* text;
        const char* soll;
        bool fremd;
        bool mitVorher;
    };
    // In order: a stored line, a text of its own, an amount of its own, a foreign currency, and no
    // line above.
    for (const Fall& f : {Fall{false, "", "", false, true}, Fall{true, "eigen", "", false, true}, Fall{true, "", "5", false, true},
                          Fall{true, "", "", true, true}, Fall{true, "", "", false, false}}) {
        Splittzeile n = Leer();
        // An empty string in the table means the cell stays Null and is not filled with empty
        // text.
        if (*f.text)
            n[S::Buchungstext] = Variant(QString::fromUtf8(f.text));
        if (*f.soll)
            n[S::Soll] = Variant(Eur(f.soll));
        // A refusal must leave the row unchanged, so its content is kept for comparison.
        const Splittzeile vorher = n;
        EXPECT_FALSE(SplittzeileSchleppen(n, f.neueZeile, f.mitVorher ? &eins : nullptr, 1, Eur("119,00"), f.fremd));
        EXPECT_EQ(Zeile(n), Zeile(vorher));
    }
}

TEST_F(SplittzeilenTest, VorlagenZeilen)
{
    // A missing contra or VAT account is stored as Null. The number 1 to 5 links the template to
    // the lines that the next helper writes.
    auto vorlage = [&](int nr, bool prozent, bool ea, const char* gegen, const char* ust) {
        testutil::ZeileEinfügen(db(), QStringLiteral("Buchungsvorlagen"),
                                {{QStringLiteral("Nr"), Variant(int16_t(nr))},
                                 {QStringLiteral("Buchungstext"), Variant(QStringLiteral("Miete"))},
                                 {QStringLiteral("Ausgangskonto"), Variant(QStringLiteral("1200"))},
                                 {QStringLiteral("Gegenkonto"), gegen ? Variant(QString::fromUtf8(gegen)) : Variant::null()},
                                 {QStringLiteral("UStKonto"), ust ? Variant(QString::fromUtf8(ust)) : Variant::null()},
                                 {QStringLiteral("Kostenstelle"), Variant(int16_t(7))},
                                 {QStringLiteral("Brutto"), Variant(Eur("119,00"))},
                                 {QStringLiteral("Netto"), Variant(Eur("100,00"))},
                                 {QStringLiteral("UStBetrag"), Variant(Eur("19,00"))},
                                 {QStringLiteral("EA"), Variant(ea)},
                                 {QStringLiteral("SplittvorlageAlsProzent"), Variant(prozent)}});
    };
    auto zeile = [&](int nr, int lfd, const char* konto, const char* soll, const char* haben) {
        testutil::ZeileEinfügen(db(), QStringLiteral("Splittvorlagen"),
                                {{QStringLiteral("VorlagenNr"), Variant(int32_t(nr))},
                                 {QStringLiteral("LfdZeile"), Variant(int16_t(lfd))},
                                 {QStringLiteral("KontoNr"), Variant(QString::fromUtf8(konto))},
                                 {QStringLiteral("Buchungstext"), Variant(QStringLiteral("Teil %1").arg(lfd))},
                                 {QStringLiteral("Soll"), *soll ? Variant(Eur(soll)) : Variant::null()},
                                 {QStringLiteral("Haben"), *haben ? Variant(Eur(haben)) : Variant::null()}});
    };
    // Template 1 holds percentages: 60 and 40 in Soll against 100 in Haben. Template 2 holds a
    // fixed amount, 3 to 5 have no lines of their own, 4 differs from 3 in EA, and 5 lacks the VAT
    // account.
    vorlage(1, true, false, "8400", "1776");
    zeile(1, 1, "4400", "60", "");
    zeile(1, 2, "4500", "40", "");
    zeile(1, 3, "1200", "", "100");
    vorlage(2, false, false, "8400", "1776");
    zeile(2, 1, "4400", "60", "");
    vorlage(3, false, false, "8400", "1776");
    vorlage(4, false, true, "8400", "1776");
    vorlage(5, false, false, "8400", nullptr);

    // The rows of a set are printed before they are written to lines, so the currency cells are
    // still empty where a written line would mirror the amount.
    auto satzText = [](const Splittzeilensatz& satz) {
        QStringList zeilen;
        for (const auto& r : satz) {
            QStringList zellen;
            for (int s = 0; s < 7; ++s)
                zellen << Zelle(r[size_t(s)], s);
            zeilen << zellen.join(u'/');
        }
        return zeilen.join(QStringLiteral(" | ")).toStdString();
    };
    const Splittvorlage p = SplittvorlageLesen(1);
    ASSERT_TRUE(p.Gefunden);
    EXPECT_TRUE(p.BetragFragen());
    // 60 percent of 500 are 300, 40 percent are 200, and 100 percent on the other side are 500, so
    // both sides stay equal.
    EXPECT_EQ(satzText(SplittvorlageSatz(p, Eur("500,00"), false)),
              "4400//Teil 1/300/// | 4500//Teil 2/200/// | 1200//Teil 3//500//");
    EXPECT_EQ(satzText(SplittvorlageSatz(p, Eur("-500,00"), false)),
              "4400//Teil 1/-300/// | 4500//Teil 2/-200/// | 1200//Teil 3//-500//")
        << "a negative amount scales as well: the percentages are never booked as money";
    // In a foreign currency the shares go into SollW and HabenW, and the main cells stay empty.
    EXPECT_EQ(satzText(SplittvorlageSatz(p, Eur("500,00"), true)),
              "4400//Teil 1///300/ | 4500//Teil 2///200/ | 1200//Teil 3////500");
    EXPECT_FALSE(SplittvorlageLesen(2).BetragFragen());
    // A template with fixed amounts does not need the amount argument; the 60 is taken as money.
    EXPECT_EQ(satzText(SplittvorlageSatz(SplittvorlageLesen(2), {}, false)), "4400//Teil 1/60///");
    // Without lines: three rows by EA, the contra account with the template's cost centre.
    EXPECT_EQ(satzText(SplittvorlageSatz(SplittvorlageLesen(3), {}, false)),
              "1200//Miete/119/// | 8400/7/Miete//100// | 1776//Miete//19//");
    // EA swaps the sides of all three rows: gross 119 moves to Haben, net 100 and tax 19 to Soll.
    EXPECT_EQ(satzText(SplittvorlageSatz(SplittvorlageLesen(4), {}, false)),
              "1200//Miete//119// | 8400/7/Miete/100/// | 1776//Miete/19///");
    EXPECT_EQ(SplittvorlageSatz(SplittvorlageLesen(5), {}, false).size(), 2u) << "no VAT account: two rows";
    EXPECT_FALSE(SplittvorlageLesen(77).Gefunden);
}

TEST_F(SplittzeilenTest, SummenTauschUndVerschieben)
{
    Splittentwurf z;
    z.ZeileAnfügen(QStringLiteral("1200"), Variant(Eur("100,00")), Variant::null(), QStringLiteral("a"));
    z.ZeileAnfügen(QStringLiteral("8400"), Variant::null(), Variant(Eur("150,00")), QStringLiteral("b"));
    EXPECT_EQ(SplittDifferenz(SplittSummenAnzeigen(z, false, {})), Eur("50,00")) << "the difference has no sign";

    // The line in edit counts by its new cells; a new line adds to the stored ones.
    Splittzeile bearbeitet = SplittzeileLesen(z, 1);
    bearbeitet[S::Soll] = Variant(Eur("120,00"));
    Splittsummen s = SplittSummenMitBearbeitung(z, 1, &bearbeitet, false, {});
    EXPECT_EQ(s.Soll, Eur("120,00"));
    EXPECT_EQ(s.Haben, Eur("150,00"));
    Splittzeile neu = Leer();
    neu[S::Soll] = Variant(Eur("30,00"));
    // Number 0 stands for a line not yet stored, so its 30 comes on top of the stored 100.
    s = SplittSummenMitBearbeitung(z, 0, &neu, false, {});
    EXPECT_EQ(s.Soll, Eur("130,00"));
    EXPECT_EQ(z.Anzahl(), 2) << "the sums never change the lines";

    // Completeness in a foreign currency: the rounding account needs no currency amount.
    Splittentwurf r;
    r.ZeileAnfügen(QStringLiteral("2450"), Variant(Eur("0,01")), Variant::null());
    // Appending copies Soll into SollW, so the currency cell has to be cleared again to get an
    // incomplete line.
    r.Setzen(1, S::SollW, Variant::null());
    // The same line is complete if its account is the rounding account, incomplete if another
    // account is named, and complete again in the main currency, where the currency cells are not
    // asked for.
    EXPECT_TRUE(SplittSummenAnzeigen(r, true, QStringLiteral("2450")).Vollständig);
    EXPECT_FALSE(SplittSummenAnzeigen(r, true, QStringLiteral("2451")).Vollständig);
    EXPECT_TRUE(SplittSummenAnzeigen(r, false, QStringLiteral("2451")).Vollständig);

    // Swap.
    Splittentwurf t;
    t.ZeileAnfügen(QStringLiteral("A"), Variant(Eur("100,00")), Variant::null());
    // Makes the currency amount differ from the main one, to show that 100 and 80 change sides
    // separately.
    t.Setzen(1, S::SollW, Variant(Eur("80,00")));
    t.ZeileAnfügen(QStringLiteral("B"), Variant::null(), Variant(Eur("50,00")));
    // With both sides filled Soll wins: its 10 moves to Haben and the 20 is dropped.
    t.ZeileAnfügen(QStringLiteral("C"), Variant(Eur("10,00")), Variant(Eur("20,00")));
    // Appending may already have marked the lines as changed; the flag is cleared so that the
    // check below shows the effect of the swap.
    t.GeändertSetzen(false);
    SplittSeitenTauschen(t);
    EXPECT_EQ(Zeilen(t).toStdString(), "A////100//80 | B///50//50/ | C////10//10");
    EXPECT_TRUE(t.Geändert());

    // Moves: within the lines the contents change places; at the ends nothing moves but the lines count as changed.
    Splittentwurf m;
    for (const char* k : {"1", "2", "3"})
        m.ZeileAnfügen(QString::fromUtf8(k), Variant(Eur(k)), Variant::null());
    // The return value is the line's new number, so a caller can keep the moved line selected. The
    // order 1, 2, 3 becomes 2, 1, 3.
    EXPECT_EQ(SplittZeileVerschieben(m, 2, true), 1);
    EXPECT_EQ(Zeilen(m).toStdString(), "2///2//2/ | 1///1//1/ | 3///3//3/");
    EXPECT_EQ(SplittZeileVerschieben(m, 2, false), 3);
    EXPECT_EQ(Zeilen(m).toStdString(), "2///2//2/ | 3///3//3/ | 1///1//1/");
    // The first line cannot go up nor the last one down, so the same number comes back.
    for (auto [zeile, hoch] : {std::pair{1, true}, std::pair{3, false}}) {
        m.GeändertSetzen(false);
        EXPECT_EQ(SplittZeileVerschieben(m, zeile, hoch), zeile);
        EXPECT_TRUE(m.Geändert());
    }
    EXPECT_EQ(Zeilen(m).toStdString(), "2///2//2/ | 3///3//3/ | 1///1//1/");

    // Deleting line 2 of 4 leaves the former lines 1, 3, 4 numbered 1, 2, 3.
    Splittentwurf d;
    for (const char* k : {"1", "2", "3", "4"})
        d.ZeileAnfügen(QString::fromUtf8(k), Variant::null(), Variant::null());
    d.ZeileLöschen(2);
    EXPECT_EQ(Zeilen(d).toStdString(), "1////// | 3////// | 4//////");
}

TEST_F(SplittzeilenTest, Spaltenbreiten)
{
    struct Fall {
        bool fremd, ohneKosten;
        float text, soll, sollW;
    };
    // Hiding the cost centre gives its 9 percent to the text column, from 39 to 48 and from 25 to
    // 34. A foreign currency narrows Soll from 13 to 10 and the text from 39 to 25 to make room
    // for the currency columns.
    for (const Fall& f : {Fall{false, false, 39, 13, 0}, Fall{false, true, 48, 13, 0}, Fall{true, false, 25, 10, 10},
                          Fall{true, true, 34, 10, 10}}) {
        // These positions do not match the cell columns: the text is cell 2 but width 3, and Soll
        // is cell 3 but width 4.
        const auto b = SplittSpaltenbreiten(f.fremd, f.ohneKosten);
        EXPECT_FLOAT_EQ(b[3], f.text);
        EXPECT_FLOAT_EQ(b[4], f.soll);
        EXPECT_FLOAT_EQ(b[6], f.sollW);
        float summe = 0;
        // Position 1 is the cost centre; when hidden it is left out of the sum, since its share
        // has already gone to the text column.
        for (size_t i = 0; i < b.size(); ++i)
            if (!(i == 1 && f.ohneKosten))
                summe += b[i];
        EXPECT_FLOAT_EQ(summe, 93.f) << "the visible columns share 93 percent";
    }
}

}  // namespace
