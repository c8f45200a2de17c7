// The fixed-asset schedule over a small set of assets, values worked out by hand: acquisition and
// depreciation at the start, additions, disposals, end and book values per asset, the memo value
// of a fully depreciated asset, value changes, captions and field names with the year.
#include "AuswertungTestHilfe.h"
#include "core/Optionen.h"

class Anlagenspiegel : public AuswertungUmgebung {
protected:
    void SetUp() override
    {
        AuswertungUmgebung::SetUp();
        if (HasFatalFailure())
            return;
        KontoAnlegen({"0400", "Technische Anlagen", "B", "B", "A", 0, 0});
        KontoAnlegen({"0420", "Büroeinrichtung", "B", "B", "A", 0, 0});
    }

    void Anlage(int16_t nr, const char* konto, const Variant& anschaffung, const Variant& abgang, double wert, double erinnerung,
                const char* art = "L")
    {
        testutil::ZeileEinfügen(db(), u("Anlagen"),
                                {{u("Nr"), Variant(nr)},
                                 {u("Bezeichnung1"), Variant(u("Anlage %1").arg(nr))},
                                 {u("Bezeichnung2"), Variant(nr == 1 ? u("Halle Nord") : u("  "))},
                                 {u("Ausgangskonto"), Variant(u(konto))},
                                 {u("Anschaffungsdatum"), anschaffung},
                                 {u("Abgangsdatum"), abgang},
                                 {u("AfADauer"), Variant(int16_t(5))},
                                 {u("AfAArt"), Variant(u(art))},
                                 {u("AfAProzent"), Variant(20.0)},
                                 {u("Anschaffungswert"), Variant(Euro(wert))},
                                 {u("Erinnerungswert"), Variant(Euro(erinnerung))}});
    }

    void Plan(int16_t nr, int16_t jahr, double restwert, double wert)
    {
        testutil::ZeileEinfügen(db(), u("AFATabellen"),
                                {{u("AnlageNr"), Variant(nr)}, {u("Jahr"), Variant(jahr)}, {u("Restwert"), Variant(Euro(restwert))},
                                 {u("Wert"), Variant(Euro(wert))}, {u("Status"), Variant(false)}});
    }

    void Änderung(int16_t anlage, int32_t nr, Date datum, double anschaffung, double afa)
    {
        testutil::ZeileEinfügen(db(), u("AnlageWertänderungen"),
                                {{u("AnlageNr"), Variant(anlage)}, {u("Nr"), Variant(nr)}, {u("Datum"), Variant(datum)},
                                 {u("Bemerkung"), Variant(u("Änderung %1").arg(nr))}, {u("Anschaffungswert"), Variant(Euro(anschaffung))},
                                 {u("AfAWert"), Variant(Euro(afa))}});
    }

    static Variant D(int j, int m, int t) { return Variant(Date::fromYmd(j, m, t)); }

    // The assets described in the test; every one but 3 and 4 is held in 2024.
    void AnlagenAnlegen()
    {
        const Variant n = Variant::null();
        Anlage(1, "0400", D(2024, 3, 1), n, 10000, 0);        // acquired in the year
        Plan(1, 2024, 8000, 2000);
        Plan(1, 2025, 6000, 2000);
        Anlage(2, "0400", D(2020, 5, 15), D(2024, 9, 30), 5000, 0);   // disposed of in the year
        Plan(2, 2024, 0, 1000);
        Anlage(3, "0400", D(2019, 1, 1), D(2023, 6, 30), 3000, 0);    // disposed of before
        Anlage(4, "0400", D(2025, 1, 10), n, 3000, 0);               // acquired after
        Plan(4, 2025, 2400, 600);
        Anlage(5, "0400", D(2015, 1, 1), n, 5000, 1, "D");           // fully depreciated, memo value 1
        Anlage(6, "0400", D(2015, 1, 1), D(2024, 8, 1), 5000, 1, "S");  // the same, disposed of
        Anlage(7, "0400", D(2021, 2, 1), n, 10000, 0);
        Plan(7, 2024, 6000, 1000);
        Änderung(7, 1, Date::fromYmd(2022, 6, 1), 0, 100);             // extra depreciation two years before
        Anlage(8, "0420", D(2022, 3, 1), n, 4000, 0, "");
        Plan(8, 2024, 2000, 1000);
        Änderung(8, 1, Date::fromYmd(2023, 1, 15), 500, 0);
        Änderung(8, 2, Date::fromYmd(2024, 4, 1), 1000, 0);
        Änderung(8, 3, Date::fromYmd(2024, 9, 1), -300, 0);
        Anlage(9, "0420", n, n, 1000, 0);                            // without acquisition date
    }

    Listenergebnis Spiegel(int16_t jahr = 2024, Listenzustand* zustand = nullptr)
    {
        Listenzustand z = zustand ? *zustand : Zustand(805, jahr);
        z.Jahr = jahr;
        Listenergebnis e;
        if (zustand) {
            e = letztes;
        }
        Berechnen(z, ListeOptionen{}, e);
        if (zustand)
            *zustand = z;
        letztes = e;
        return e;
    }

    // Columns 6 to 15 of the asset's row ("" for an empty cell).
    static QString Werte(const Listenergebnis& e, int16_t nr)
    {
        const ArrayObjekt& a = e.Auswertungsdaten;
        for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r) {
            if (a.Value(r, 2).toInt16() != nr)
                continue;
            QStringList t;
            for (int c = 6; c <= 15; ++c)
                t << Text(a, r, c);
            return t.join(u'|');
        }
        return u("nicht gelistet");
    }

    Listenergebnis letztes;
};

TEST_F(Anlagenspiegel, ValuesPerAsset)
{
    ASSERT_NO_FATAL_FAILURE(AnlagenAnlegen());
    Optionen().AnlagenmitErinnerungswertabschreiben = true;
    const Listenergebnis e = Spiegel();
    //  start | additions | disposals | end  ||  depreciation: start | year | leaving | end  ||  book values
    const struct {
        int16_t nr;
        const char* werte;
    } fälle[] = {
        {1, "|10000|0|10000|0|2000|0|2000|0|8000"},
        {2, "5000|0|5000|0|4000|1000|5000|0|1000|"},
        {3, "nicht gelistet"},
        {4, "nicht gelistet"},
        {5, "5000|0|0|5000|4999|0|0|4999|1|1"},
        {6, "5000|0|5000|0|4999|1|5000|0|1|"},
        // The extra depreciation dated before the year counts once at the start, not in the year.
        {7, "10000|0|0|10000|3100|1000|0|4100|6900|5900"},
        {8, "4500|1000|300|5200|1000|1000|0|2000|3500|3200"},
        {9, "1000|0|0|1000|1000|0|0|1000|0|0"},
    };
    for (const auto& f : fälle)
        EXPECT_EQ(Werte(e, f.nr), u(f.werte)) << "Anlage " << f.nr;
    // Without the memo-value option the disposal takes only what was depreciated.
    Optionen().AnlagenmitErinnerungswertabschreiben = false;
    EXPECT_EQ(Werte(Spiegel(), 6), u("5000|0|5000|0|4999|0|4999|0|1|"));

    const ArrayObjekt& a = e.Auswertungsdaten;
    // Ordered by account and number; the text columns of the first row.
    QStringList nummern;
    for (int r = 1; r <= a.UpperBound(1); ++r)
        nummern << Text(a, r, 2);
    EXPECT_EQ(nummern, (QStringList{u("1"), u("2"), u("5"), u("6"), u("7"), u("8"), u("9")}));
    EXPECT_EQ(Text(a, 1, 0), u("0400"));
    EXPECT_EQ(Text(a, 1, 1), u("Technische Anlagen"));
    EXPECT_EQ(Text(a, 1, 3), u("Anlage 1\r\nHalle Nord"));
    EXPECT_EQ(Text(a, 2, 3), u("Anlage 2"));
    EXPECT_EQ(Text(a, 1, 4), u("01.03.2024\r\n5 Jahre"));
    EXPECT_EQ(Text(a, 1, 5), u("Linear\r\n20,00%"));
    EXPECT_EQ(Text(a, 3, 5), u("Degressiv\r\n20,00%"));
    EXPECT_EQ(Text(a, 6, 5), u("\r\n20,00%"));
    // The value changes of the year in the hidden columns.
    EXPECT_EQ(Text(a, 6, 16), u("2\r\n3"));
    EXPECT_EQ(Text(a, 6, 19), u("1.000,00\r\n-300,00"));
    // Column totals of the amounts.
    EXPECT_EQ(e.Spalten[9].FooterText, u("31.200,00"));
    EXPECT_EQ(e.GridCaption, u("Anlagenspiegel 2024"));
    EXPECT_EQ(e.FixierteSpalten, 2);
}

TEST_F(Anlagenspiegel, NextYearAndCaptionsWithTheYear)
{
    ASSERT_NO_FATAL_FAILURE(AnlagenAnlegen());
    Listenzustand z = Zustand(805);
    const Listenergebnis e = Spiegel(2024, &z);
    EXPECT_EQ(e.Spalten[6].Caption, u("Anschaffungswert\r\nJahresbeginn 2024"));
    EXPECT_EQ(e.Spalten[6].DataField, u("Anschaffungswert\r\nJahresbeginn<Ausgabejahr>"));
    EXPECT_EQ(e.Spalten[15].Caption, u("Buchwert\r\nJahresende 2024"));
    EXPECT_EQ(e.Spalten[2].DataField, QString());
    EXPECT_FALSE(e.Spalten[16].Visible);
    EXPECT_EQ(e.Spalten[16].NumberFormat, QString());
    EXPECT_TRUE(e.Spalten[0].Merge && e.Spalten[1].Merge);
    // A recomputation for 2025 keeps the columns and shows the new year.
    z.Geladen = true;
    const Listenergebnis f = Spiegel(2025, &z);
    EXPECT_FALSE(f.NeuerAufbau);
    EXPECT_EQ(f.Spalten[6].Caption, u("Anschaffungswert\r\nJahresbeginn 2025"));
    EXPECT_EQ(f.Spalten[6].DataField, u("Anschaffungswert\r\nJahresbeginn<Ausgabejahr>"));
    EXPECT_EQ(Werte(f, 1), u("10000|0|0|10000|2000|2000|0|4000|8000|6000"));
    EXPECT_EQ(Werte(f, 2), u("nicht gelistet"));
    EXPECT_EQ(Werte(f, 4), u("|3000|0|3000|0|600|0|600|0|2400"));
}

class AnlagenspiegelJuli : public Anlagenspiegel {
protected:
    AnlagenspiegelJuli() { geschäftsjahrMonat = 7; }
};

TEST_F(AnlagenspiegelJuli, AcquisitionBelongsToItsFiscalYear)
{
    // Bought on 15 March 2025 under a fiscal year from July: fiscal year 2024.
    Anlage(1, "0400", D(2025, 3, 15), Variant::null(), 1200, 0);
    Plan(1, 2024, 1000, 200);
    EXPECT_EQ(Werte(Spiegel(2024), 1), u("|1200|0|1200|0|200|0|200|0|1000"));
    EXPECT_EQ(Werte(Spiegel(2023), 1), u("nicht gelistet"));
}
