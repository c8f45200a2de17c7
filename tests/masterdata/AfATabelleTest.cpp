// The depreciation plan of a fixed asset: rate checks, first-year splits, the last year and the
// disposal year, complete rebuild and adjustment with booked rows, and the write in one
// transaction.
#include <gtest/gtest.h>

#include "MandantUmgebung.h"
#include "Testtrigger.h"
#include "masterdata/AfATabelle.h"

namespace {

QString S(const char16_t* t) { return QString::fromUtf16(t); }
Currency B(const char* t) { return *Currency::parseDot(QString::fromLatin1(t)); }

// Each test starts from a freshly created and opened client and works on asset number 1: the plan
// is built, adjusted or typed, read back through AfAZeilenLesen as compact text and compared with
// literals. The amounts in those literals follow from the value, the duration and the percentage
// given to linear(), so a changed default there changes the expected rows of many cases.
class AfATabelle : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        // The assertion wrapper ends SetUp at once when the client can't be created; without it
        // the code after a fatal failure in the helper would go on running.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
    }

    // Base input that the cases alter field by field. The default purchase on 10 January 2024 lies
    // in the first month, so the first year takes a full annual amount, and the memo value of 1 is
    // why most plans end with a residual of 1 instead of 0.
    static AfAEingaben linear(const char* wert, int16_t jahre, const char* prozent, Date kauf = Date::fromYmd(2024, 1, 10))
    {
        AfAEingaben e;
        e.AnlageNr = 1;
        e.Anschaffungsdatum = Variant(kauf);
        e.Anschaffungswert = B(wert);
        e.Erinnerungswert = B("1");
        e.AfADauer = jahre;
        e.AfAProzent = B(prozent);
        e.Fenstertitel = QStringLiteral("Anlagen");
        return e;
    }

    // "Jahr:Wert/Restwert" of every stored row, in year order.
    QStringList tabelle()
    {
        QStringList l;
        // An asterisk marks a row whose Status is set, which is how the tests tell booked years
        // from planned ones: "2024:300/700*" is booked. The amounts are written without trailing
        // zeros, so 333.30 reads as 333.3.
        for (const AfAZeile& z : AfAZeilenLesen(db(), 1))
            l << QStringLiteral("%1:%2/%3%4").arg(z.Jahr).arg(z.Wert.toPlainString(), z.Restwert.toPlainString(),
                                                  z.Status ? QStringLiteral("*") : QString());
        return l;
    }
};

// Table of complete rebuilds. Each case gives the input, the boxes expected with their answers,
// the rows to be stored, and the percentage, method and split that come back, since the
// calculation may replace what was entered.
TEST_F(AfATabelle, NeuErzeugen)
{
    const QString linearText = S(u"Der AfA-Prozentwert entspricht nicht dem errechneten Wert\rvon 100 / AfA-Jahre und wurde daher auf die "
                                 u"Abschreibungsdauer angepaßt!");
    struct Fall {
        const char* name;
        AfAEingaben e;
        // Answers to the questions alone; the plain notices get their vbOK in the loop below.
        std::vector<int> antworten;
        QStringList meldungen;
        QStringList zeilen;
        // The percentage expected in the result, not the one entered: the case entered with 30
        // comes back with 33.33.
        const char* prozent;
        int art;
        int aufteilung;
    };
    std::vector<Fall> fälle;
    // 33.33 % of 1000 is 333.3 a year. The last year doesn't use the rate but takes what is left
    // down to the memo value: 333.4 - 1 = 332.4, which absorbs the rounding of the rate.
    fälle.push_back({"linear, drei Jahre", linear("1000", 3, "33.33"), {}, {},
                     {"2024:333.3/666.7", "2025:333.3/333.4", "2026:332.4/1"}, "33.33", 0, 0});
    {
        AfAEingaben e = linear("1000", 3, "33.33");
        // With AfARundung the yearly amount 333.3 becomes 333, and the last year again closes the
        // plan: 334 - 1 = 333.
        e.AfARundung = true;
        fälle.push_back({"volle Beträge", e, {}, {}, {"2024:333/667", "2025:333/334", "2026:333/1"}, "33.33", 0, 0});
    }
    // 100 / 3 years gives 33.33, so the entered 30 is reported and replaced; the rows equal those
    // of the first case.
    fälle.push_back({"falscher Prozentsatz", linear("1000", 3, "30"), {}, {linearText},
                     {"2024:333.3/666.7", "2025:333.3/333.4", "2026:332.4/1"}, "33.33", 0, 0});
    {
        AfAEingaben e = linear("1000", 3, "33.33");
        // A declining rate has to exceed the linear one. Here both are 33.33, so the method falls
        // back from 1 to 0, and the result has to carry that change as well as the rows.
        e.AfAArt = 1;
        fälle.push_back({"degressiv nicht über linear", e, {},
                         {S(u"Der degressive Prozentwert ist kleiner als der lineare\rProzentwert. Es wird daher auf eine lineare "
                            u"Abschreibung umgestellt!")},
                         {"2024:333.3/666.7", "2025:333.3/333.4", "2026:332.4/1"}, "33.33", 0, 0});
    }
    {
        // From the second year the larger of the declining amount and the rest spread over the
        // years left: the switch to linear comes in 2027.
        AfAEingaben e = linear("1000", 5, "40");
        // In 2026 the declining amount 360 * 40 % = 144 beats 360 / 3 = 120. In 2027 it is 216 *
        // 40 % = 86.4 against 216 / 2 = 108, so the linear share wins. 2028 takes 108 - 1 = 107.
        e.AfAArt = 1;
        fälle.push_back({"degressiv", e, {}, {}, {"2024:400/600", "2025:240/360", "2026:144/216", "2027:108/108", "2028:107/1"}, "40", 1, 0});
    }
    {
        // April to December are nine months: 200 * 9 / 12 = 150 in the first year. The missing
        // three months push the plan into a sixth row, where 50 - 1 = 49 remains.
        AfAEingaben e = linear("1000", 5, "20", Date::fromYmd(2024, 4, 2));
        e.Aufteilungsart = 1;
        fälle.push_back({"monatlich ab April", e, {}, {},
                         {"2024:150/850", "2025:200/650", "2026:200/450", "2027:200/250", "2028:200/50", "2029:49/1"}, "20", 0, 1});
    }
    {
        // Bought in January, a monthly split would equal the full year, so it is refused with a
        // notice, the split is returned as 0 and the plan runs over five full years.
        AfAEingaben e = linear("1000", 5, "20");
        e.Aufteilungsart = 1;
        fälle.push_back({"monatlich im ersten Monat", e, {},
                         {S(u"Die monatliche Betragsaufteilung ist nur möglich, wenn die Anschaffung nicht im ersten Monat erfolgt!")},
                         {"2024:200/800", "2025:200/600", "2026:200/400", "2027:200/200", "2028:199/1"}, "20", 0, 0});
    }
    {
        // 30 June is the last day that still belongs to the first half-year, the boundary at which
        // the half-yearly split is refused and reset to 0.
        AfAEingaben e = linear("1000", 5, "20", Date::fromYmd(2024, 6, 30));
        e.Aufteilungsart = 2;
        fälle.push_back({"halbjährlich im Juni", e, {},
                         {S(u"Die halbjährliche Betragsaufteilung ist nur möglich, wenn die Anschaffung im zweiten Halbjahr erfolgt!")},
                         {"2024:200/800", "2025:200/600", "2026:200/400", "2027:200/200", "2028:199/1"}, "20", 0, 0});
    }
    {
        // The business year starts in July, so a purchase in March 2020 belongs to the year that
        // began in July 2019. The plan therefore starts with 2019, not with the calendar year of
        // the purchase.
        AfAEingaben e = linear("1200", 3, "33.33", Date::fromYmd(2020, 3, 15));
        e.Abweichend = true;
        e.ErsterMonat = 7;
        fälle.push_back({"abweichendes Geschäftsjahr", e, {}, {}, {"2019:399.96/800.04", "2020:399.96/400.08", "2021:399.08/1"}, "33.33",
                         0, 0});
    }
    {
        // Answering yes gives the disposal year its months up to April: 240 / 12 * 4 = 80, leaving
        // 720 - 80 = 640. The plan stops there, without the remaining years and without going down
        // to the memo value.
        AfAEingaben e = linear("1200", 5, "20");
        e.Abgangsdatum = Variant(Date::fromYmd(2026, 4, 30));
        fälle.push_back({"Abgang mit Monatsbetrag", e, {vbYes},
                         {S(u"Soll der AfA-Betrag im Abgangsjahr auf Monatsbasis errechnet werden?\r\rDann wird im Abgangsjahr der "
                            u"Jahres-Afa-Betrag durch die\rAnzahl der Monate im Geschäftsjahr dividiert.\rAnsonsten wird der in der "
                            u"Tabelle enthaltene Wert benutzt.")},
                         {"2024:240/960", "2025:240/720", "2026:80/640"}, "20", 0, 0});
    }
    {
        // The disposal falls in the year that ends the plan anyway. The rest 400.08 - 1 = 399.08
        // is written off in full, not reduced to four months.
        AfAEingaben e = linear("1200", 3, "33.33");
        e.Abgangsdatum = Variant(Date::fromYmd(2026, 4, 30));
        fälle.push_back({"Abgang im letzten Jahr", e, {vbYes}, {}, {"2024:399.96/800.04", "2025:399.96/400.08", "2026:399.08/1"}, "33.33",
                         0, 0});
    }
    {
        // A duration given in months alone still yields a plan: one row that takes 600 - 1 = 599,
        // with the percentage set to 100 and the change reported.
        AfAEingaben e = linear("600", 0, "0");
        e.AfAMonate = 6;
        fälle.push_back({"nur Monate", e, {}, {linearText}, {"2024:599/1"}, "100", 0, 0});
    }
    {
        // Two years and six months make 100 / 2.5 = 40, so the entered rate agrees and stays. The
        // second row closes the plan with 600 - 1 = 599.
        AfAEingaben e = linear("1000", 2, "40");
        e.AfAMonate = 6;
        fälle.push_back({"Jahre und Monate", e, {}, {}, {"2024:400/600", "2025:599/1"}, "40", 0, 0});
    }
    {
        // Without years and months there is nothing to spread: no row is stored, yet the call
        // still counts as written.
        AfAEingaben e = linear("1000", 0, "0");
        fälle.push_back({"keine Dauer", e, {}, {}, {}, "0", 0, 0});
    }
    {
        // A full year would take 33.33 and leave 66.67, below the memo value of 90. The amount is
        // cut to 100 - 90 = 10 and the plan ends in its first year.
        AfAEingaben e = linear("100", 3, "33.33");
        e.Erinnerungswert = B("90");
        fälle.push_back({"Erinnerungswert über dem Rest", e, {}, {}, {"2024:10/90"}, "33.33", 0, 0});
    }
    for (Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        // The cases share one asset number, so the rows of the case before have to go first;
        // otherwise its plan would be the starting point of the next.
        db().Execute(QStringLiteral("DELETE FROM AFATabellen"));
        std::vector<int> antworten;
        size_t frage = 0;
        // The answers must stand in the order of the boxes. A text beginning with "Soll" is a
        // question and uses the next entry of antworten; at() throws if a case lists a question
        // without an answer.
        for (const QString& m : f.meldungen)
            antworten.push_back(m.startsWith(S(u"Soll")) ? f.antworten.at(frage++) : vbOK);
        // A case that lists no texts hands its answers over unchanged, and its texts are not
        // compared below.
        if (f.meldungen.isEmpty())
            for (int a : f.antworten)
                antworten.push_back(a);
        Testskript s(antworten);
        const AfAErgebnis r = AfATabelleErzeugen(db(), f.e, true);
        if (f.meldungen.size() || frage) {
            EXPECT_EQ(s.texte(), f.meldungen);
        }
        EXPECT_TRUE(r.Geschrieben);
        EXPECT_EQ(tabelle(), f.zeilen);
        EXPECT_EQ(r.AfAProzent, B(f.prozent));
        EXPECT_EQ(r.AfAArt, f.art);
        EXPECT_EQ(r.Aufteilungsart, f.aufteilung);
        // No year is booked after a rebuild, so the asset still stands at its full value and has
        // no last depreciation year, whatever the plan foresees.
        EXPECT_EQ(r.Restwert, f.e.Anschaffungswert);
        EXPECT_TRUE(r.LetztesAfAJahr.isNull());
    }
}

TEST_F(AfATabelle, AnpassenBehältGebuchteBeträge)
{
    // Booked rows for 2024 and 2025 stand between two unbooked ones. The adjustment has to keep
    // the booked amounts, although they differ from 333.3, and drop the rows of 2023 and 2028,
    // which lie outside the three years from 2024.
    for (const char* sql : {"INSERT INTO AFATabellen (AnlageNr, Jahr, Wert, Restwert, Status) VALUES (1, 2023, 50, 950, 0)",
                            "INSERT INTO AFATabellen (AnlageNr, Jahr, Wert, Restwert, Status) VALUES (1, 2024, 300, 700, -1)",
                            "INSERT INTO AFATabellen (AnlageNr, Jahr, Wert, Restwert, Status) VALUES (1, 2025, 350, 350, -1)",
                            "INSERT INTO AFATabellen (AnlageNr, Jahr, Wert, Restwert, Status) VALUES (1, 2028, 10, 0, 0)"})
        db().Execute(QString::fromLatin1(sql), dao::dbFailOnError);
    Testskript s;
    const AfAErgebnis r = AfATabelleErzeugen(db(), linear("1000", 3, "33.33"), false);
    ASSERT_TRUE(r.Geschrieben);
    // 2026 continues from the residual of the last booked year: 350 - 333.3 = 16.7.
    EXPECT_EQ(tabelle(), (QStringList{"2024:300/700*", "2025:350/350*", "2026:333.3/16.7"}));
    // The asset's state follows the bookings, not the plan: last booked year 2025 with its
    // residual of 350, not 2026 with 16.7.
    EXPECT_EQ(r.LetztesAfAJahr.toDouble(), 2025.0);
    EXPECT_EQ(r.Restwert, B("350"));

    // A complete rebuild of a plan with booked years changes nothing.
    const QStringList vorher = tabelle();
    Testskript nein({vbOK});
    EXPECT_FALSE(AfATabelleErzeugen(db(), linear("1000", 3, "33.33"), true).Geschrieben);
    ASSERT_EQ(nein.texte().size(), 1);
    EXPECT_TRUE(nein.texte()[0].startsWith(S(u"Die AfA-Tabelle enthält bereits gebuchte Jahre")));
    EXPECT_EQ(tabelle(), vorher);
}

// Months of the year after the last booked one were booked one by one: the asset's residual is
// that year's residual less them, both after an adjustment and from a plan kept as typed.
TEST_F(AfATabelle, DerAnlagenstandZiehtEinzelnGebuchteMonateAb)
{
    // 2025 has two booked months, marked by the two J, but its Status is still 0. So 2024 remains
    // the last booked year, and the residual is 700 - 58.34 = 641.66.
    for (const char* sql : {"INSERT INTO AFATabellen (AnlageNr, Jahr, Wert, Restwert, Status) VALUES (1, 2024, 300, 700, -1)",
                            "INSERT INTO AFATabellen (AnlageNr, Jahr, Wert, Restwert, Status, AfAMonatsStatus, AfAMonateKumuliert) "
                            "VALUES (1, 2025, 350, 350, 0, 'JJNNNNNNNNNN', 58.34)"})
        db().Execute(QString::fromLatin1(sql), dao::dbFailOnError);
    Testskript s;
    const AfAErgebnis r = AfATabelleErzeugen(db(), linear("1000", 3, "33.33"), false);
    ASSERT_TRUE(r.Geschrieben);
    EXPECT_EQ(r.LetztesAfAJahr.toDouble(), 2024.0);
    EXPECT_EQ(r.Restwert, B("641.66"));
    std::vector<AfAZeile> plan = AfAZeilenLesen(db(), 1);
    // The second way to the same state: the residuals are first derived again from the value and
    // the amounts, then the state is read from the rows. Both ways must agree, or the asset would
    // change its residual depending on how the plan was saved.
    AfARestwerteFolgen(plan, B("1000"));
    const AfAAnlagenstand stand = AfAStandAusPlan(plan, B("1000"));
    EXPECT_EQ(stand.Restwert, B("641.66"));
    EXPECT_EQ(stand.LetztesAfAJahr.toDouble(), 2024.0);
}

// A plan kept as typed: residuals from the value and the amounts; the first year below 0, or below
// the memo value where the asset keeps one.
TEST_F(AfATabelle, EinGetippterPlanFolgtUndDarfNichtUnterDenErinnerungswert)
{
    const struct {
        std::vector<const char*> beträge;
        const char* erinnerung;
        const char* restwerte;
        int jahr;   // 0: the plan stays above
    } fälle[] = {
        {{"200", "200", "200", "200", "200"}, "0", "800 600 400 200 0", 0},
        {{"400", "200", "200", "200", "200"}, "0", "600 400 200 0 -200", 2028},
        {{"200", "200", "0", "200", "200.01"}, "0", "800 600 600 400 199.99", 0},
        {{"200", "200", "200", "200", "200"}, "1", "800 600 400 200 0", 2028},
        {{"200", "200", "200", "200", "199"}, "1", "800 600 400 200 1", 0},
        {{"999.5", "0.75", "0", "0", "0"}, "0", "0.5 -0.25 -0.25 -0.25 -0.25", 2025},
    };
    for (const auto& f : fälle) {
        std::vector<AfAZeile> plan;
        // 12345 is a deliberately wrong residual: it has to be overwritten in each row, so a row
        // left out by the calculation shows up in the comparison.
        for (size_t i = 0; i < f.beträge.size(); ++i)
            plan.push_back({int16_t(2024 + i), B(f.beträge[i]), B("12345"), false, Currency()});
        AfARestwerteFolgen(plan, B("1000"));
        QStringList restwerte;
        for (const AfAZeile& z : plan)
            restwerte << z.Restwert.toPlainString();
        EXPECT_EQ(restwerte.join(u' '), QString::fromLatin1(f.restwerte));
        const std::optional<AfAZeile> zuHoch = AfAPlanZuHoch(plan, B(f.erinnerung));
        EXPECT_EQ(zuHoch ? int(zuHoch->Jahr) : 0, f.jahr) << f.restwerte;
    }
}

TEST_F(AfATabelle, SonstigeBehältNullbeträge)
{
    db().Execute(QStringLiteral("INSERT INTO AFATabellen (AnlageNr, Jahr, Wert, Restwert, Status) VALUES (1, 2024, 0, 1000, 0)"), dao::dbFailOnError);
    db().Execute(QStringLiteral("INSERT INTO AFATabellen (AnlageNr, Jahr, Wert, Restwert, Status) VALUES (1, 2025, 500, 500, 0)"), dao::dbFailOnError);
    // 10 % doesn't fit two years, for which 100 / 2 would give 50. With method 2 the typed rows
    // nevertheless stay as they are: the zero amount of 2024 remains and 2025 is not drawn down to
    // the memo value.
    AfAEingaben e = linear("1000", 2, "10");
    e.AfAArt = 2;
    Testskript s;
    ASSERT_TRUE(AfATabelleErzeugen(db(), e, false).Geschrieben);
    EXPECT_EQ(tabelle(), (QStringList{"2024:0/1000", "2025:500/500"}));
}

TEST_F(AfATabelle, EinSchreibfehlerLässtDieTabelleWieSie)
{
    // The old row differs from what the rebuild would store for 2024 (333.3/666.7), so the
    // comparison at the end can tell a kept plan from a replaced one.
    db().Execute(QStringLiteral("INSERT INTO AFATabellen (AnlageNr, Jahr, Wert, Restwert, Status) VALUES (1, 2024, 100, 900, 0)"), dao::dbFailOnError);
    const QStringList vorher = tabelle();
    // Inserts into the table fail while this object lives. The old row must still be there after
    // the failed rebuild, so removing it and inserting the new rows have to succeed or be undone
    // together.
    testutil::Schreibsperre sperre(db(), QStringLiteral("AFATabellen"), testutil::Einfügen);
    ASSERT_TRUE(sperre.aktiv());
    Testskript s({vbOK});
    EXPECT_FALSE(AfATabelleErzeugen(db(), linear("1000", 3, "33.33"), true).Geschrieben);
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_TRUE(s.texte()[0].startsWith(S(u"Fehler beim Bearbeiten der AfA-Tabelle!\rNr: "))) << s.texte()[0].toStdString();
    EXPECT_EQ(tabelle(), vorher);
}

}  // namespace
