// The booking proposal lists over small fixtures: 802 (due dates of recurring templates) and 803
// (depreciation rows per asset in its four modes), their cells, footers, receipt numbers and the
// typed proposals the posting takes.
#include "AuswertungTestHilfe.h"
#include "core/Optionen.h"

namespace {

// Arguments run year, month, day, and the result is already a Variant, so a fixture row can hold
// either a date or an empty value in the same field.
Variant D(int j, int m, int t)
{
    return Variant(Date::fromYmd(j, m, t));
}

}  // namespace

// Base fixture for both lists. It writes template, due-date and split rows straight into the test
// database and runs a list through Liste; the depreciation fixture below derives from it and
// reuses Liste and Zellen.
class Vorschlagsliste : public AuswertungUmgebung {
protected:
    struct Vorlage {
        int16_t Nr;
        bool Dauerbuchung;
        // Variants rather than plain amounts, so that a template can be stored with null amounts,
        // as the split templates need.
        Variant Brutto, Netto, UStBetrag;
        // True books an expense, false an income. It also picks the VAT account in VorlageAnlegen
        // and decides which account ends up on the debit side of the row.
        bool EA;
        const char* Ausgangskonto;
        const char* Gegenkonto;
        bool AlsProzent;
        const char* Text;
    };

    // VAT rate and VAT account are not part of Vorlage: they follow from UStBetrag. With an amount
    // the rate is 19 and the account 1576 for an expense or 1776 for an income; with null both
    // stay null. Cost centre 10 and kind B are the same for all templates, which is why they recur
    // in the expected rows.
    void VorlageAnlegen(const Vorlage& v)
    {
        testutil::ZeileEinfügen(db(), u("Buchungsvorlagen"),
                                {{u("Nr"), Variant(v.Nr)},
                                 {u("Dauerbuchung"), Variant(v.Dauerbuchung)},
                                 {u("Brutto"), v.Brutto},
                                 {u("Netto"), v.Netto},
                                 {u("UStBetrag"), v.UStBetrag},
                                 {u("UStProzent"), v.UStBetrag.isNull() ? Variant::null() : Variant(Euro(19))},
                                 {u("UStKonto"), v.UStBetrag.isNull() ? Variant::null() : Variant(v.EA ? u("1576") : u("1776"))},
                                 {u("EA"), Variant(v.EA)},
                                 {u("Ausgangskonto"), Konto(v.Ausgangskonto)},
                                 {u("Gegenkonto"), Konto(v.Gegenkonto)},
                                 {u("SplittvorlageAlsProzent"), Variant(v.AlsProzent)},
                                 {u("Rechenart"), Variant(u("B"))},
                                 {u("Kostenstelle"), Ks(10)},
                                 {u("Buchungstext"), Variant(u(v.Text))}});
    }

    // The month is a fiscal month, not a calendar month, and the day is stored as given, even
    // where the month is shorter. A row with gebucht set has been posted already and must not come
    // back in the list.
    void Fälligkeit(int16_t vorlage, int16_t monat, int16_t tag, bool gebucht = false)
    {
        testutil::ZeileEinfügen(db(), u("Dauerbuchungen"),
                                {{u("VorlagenNr"), Variant(vorlage)}, {u("Monat"), Variant(monat)}, {u("Tag"), Variant(tag)},
                                 {u("Status"), Variant(gebucht)}});
    }

    // Lines are keyed by template and line number. The list row shows the first line, while the
    // proposal carries all of them.
    void Splittzeile(int16_t vorlage, int16_t zeile, const char* konto, double soll, double haben, const char* text)
    {
        testutil::ZeileEinfügen(db(), u("Splittvorlagen"),
                                {{u("VorlagenNr"), Variant(int32_t(vorlage))}, {u("LfdZeile"), Variant(zeile)}, {u("KontoNr"), Konto(konto)},
                                 {u("Soll"), Variant(Euro(soll))}, {u("Haben"), Variant(Euro(haben))}, {u("Buchungstext"), Variant(u(text))}});
    }

    // The templates: 1 income with three due dates (one posted, one on 31 February), 2 an expense,
    // 3 a split template with absolute amounts, 7 one whose lines are missing; 4 (split in percent),
    // 5 (blank contra account) and 6 (not recurring) are never bookable.
    void VorlagenAnlegen()
    {
        const Variant n = Variant::null();
        // 100 net plus 19 VAT gives 119 gross. As an income it shows the gross amount on debit
        // 1200 and the net amount on credit 8400.
        VorlageAnlegen({1, true, Variant(Euro(119)), Variant(Euro(100)), Variant(Euro(19)), false, "1200", "8400", false, "Lizenz"});
        VorlageAnlegen({2, true, Variant(Euro(595)), Variant(Euro(500)), Variant(Euro(95)), true, "1200", "4210", false, "Miete"});
        // Gross is 0 and both accounts are null because a split template takes its accounts and
        // amounts from its split lines.
        VorlageAnlegen({3, true, Variant(Euro(0)), n, n, false, nullptr, nullptr, false, "Splitt"});
        VorlageAnlegen({4, true, n, n, n, false, nullptr, nullptr, true, "Prozent"});
        // The contra account is made of blanks instead of null, so a check for null alone would
        // let this template into the list.
        VorlageAnlegen({5, true, Variant(Euro(100)), Variant(Euro(100)), n, false, "1200", "  ", false, "Ohne Gegenkonto"});
        VorlageAnlegen({6, false, Variant(Euro(100)), Variant(Euro(100)), n, false, "1200", "8400", false, "Einmalig"});
        VorlageAnlegen({7, true, n, n, n, false, nullptr, nullptr, false, "Verloren"});
        Fälligkeit(1, 1, 15);
        // Day 31 in fiscal month 2 forces the fallback to the month's last day, the 29th in 2024.
        Fälligkeit(1, 2, 31);
        // Already posted, so no expected list contains 31.03.2024.
        Fälligkeit(1, 3, 31, true);
        Fälligkeit(2, 4, 1);
        Fälligkeit(3, 3, 20);
        Fälligkeit(4, 1, 1);
        Fälligkeit(5, 1, 1);
        Fälligkeit(6, 1, 1);
        // Template 7 has a due date but gets no split lines below. It still appears, with a
        // message in place of the booking text.
        Fälligkeit(7, 5, 10);
        // The three lines balance: 300 debit against 200 plus 100 credit.
        Splittzeile(3, 1, "1200", 300, 0, "Splitt Bank");
        Splittzeile(3, 2, "8400", 0, 200, "Splitt Erlös 19");
        Splittzeile(3, 3, "8300", 0, 100, "Splitt Erlös 7");
    }

    // Starts from a fresh list state on each call and drops it afterwards, so calls do not
    // influence each other. A test that has to look at the state, such as the SQL text, must call
    // Berechnen itself.
    Listenergebnis Liste(int16_t art, const ListeOptionen& o)
    {
        Listenzustand z = Zustand(art);
        Listenergebnis e;
        Berechnen(z, o, e);
        return e;
    }

    // Collects one column from top to bottom. Comparing the result with a list therefore checks
    // the number of rows and their order along with the values. The array's own bounds are used,
    // so the row base is not assumed.
    static QStringList Zellen(const ArrayObjekt& a, int spalte)
    {
        QStringList t;
        for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
            t << Text(a, r, spalte);
        return t;
    }
};

TEST_F(Vorschlagsliste, DueRecurringBookingsAsRowsAndProposals)
{
    ASSERT_NO_FATAL_FAILURE(VorlagenAnlegen());
    ListeOptionen o;
    // Receipts are counted up from here in the order of the due dates. Starting at 98 makes the
    // count cross from D0099 to D0100, which shows that the width is kept.
    o.StartBelegNr = u("D0098");
    const Listenergebnis e = Liste(802, o);
    const ArrayObjekt& a = e.Auswertungsdaten;
    // Due date, receipt, text, debit account and amount, credit account and amount, VAT account
    // and amount, template, cost centre, kind, side, split, VAT rate, unused. The due day 31 of
    // February falls on the month's last day.
    EXPECT_EQ(Zeilen(a), (QStringList{u("15.01.2024|D0098|Lizenz|1200|119|8400|100|1776|19|1|10|B|Falsch|Falsch|19|"),
                                      u("29.02.2024|D0099|Lizenz|1200|119|8400|100|1776|19|1|10|B|Falsch|Falsch|19|"),
                                      u("20.03.2024|D0100|Splitt Bank|1200|300||0|||3||||Wahr||"),
                                      u("01.04.2024|D0101|Miete|4210|500|1200|595|1576|95|2|10|B|Wahr|Falsch|19|"),
                                      u("10.05.2024|D0102|Splittvorlage nicht gefunden zu Vorlage: 7|||||||7||||Wahr||")}));
    // The sums are 119 + 119 + 300 + 500 = 1 038 debit, 100 + 100 + 0 + 595 = 795 credit and 19 +
    // 19 + 95 = 133 VAT. Debit and credit differ because VAT has its own column and the split row
    // shows just its first line.
    EXPECT_EQ(Fußzeile(e), (QStringList{QString(), QString(), QString(), QString(), u("1.038,00"), QString(), u("795,00"), QString(), u("133,00")}));
    EXPECT_EQ(e.GridCaption, u("Dauerbuchungen 2024"));
    EXPECT_EQ(e.Bindung.HilfsText, u("Ermittelte Buchungen"));
    EXPECT_EQ(e.HeadLines, 2);
    EXPECT_EQ(e.Spalten[3].Caption, u("Soll\r\nKto"));
    EXPECT_EQ(e.Spalten[8].Breite, 0.01);

    // The typed proposals: the due date's key as stored, the booking by side, the split lines.
    ASSERT_EQ(e.Buchungsvorschläge.size(), 5u);
    // Tag stays 31 although the receipt is dated the 29th: month and day identify the stored due
    // date, and a corrected day would no longer match that row.
    const Buchungsvorschlag& feb = e.Buchungsvorschläge[1];
    EXPECT_EQ(feb.VorlagenNr, 1);
    EXPECT_EQ(feb.Monat, 2);
    EXPECT_EQ(feb.Tag, 31);
    EXPECT_EQ(feb.Belegdatum, Date::fromYmd(2024, 2, 29));
    EXPECT_EQ(feb.Belegnummer, u("D0099"));
    EXPECT_EQ(feb.Ausgangskonto, u("1200"));
    EXPECT_EQ(feb.Gegenkonto, u("8400"));
    EXPECT_EQ(feb.Brutto, Euro(119));
    EXPECT_EQ(feb.Netto, Euro(100));
    EXPECT_FALSE(feb.EA);
    // The proposal keeps the accounts as the template has them and carries the side in EA. The
    // list row has already turned them round: 4210 on debit with the net 500, 1200 on credit with
    // the gross 595.
    const Buchungsvorschlag& miete = e.Buchungsvorschläge[3];
    EXPECT_TRUE(miete.EA);
    EXPECT_EQ(miete.Ausgangskonto, u("1200"));
    EXPECT_EQ(miete.Gegenkonto, u("4210"));
    EXPECT_EQ(miete.Brutto, Euro(595));
    const Buchungsvorschlag& splitt = e.Buchungsvorschläge[2];
    EXPECT_TRUE(splitt.Splittbuchung);
    ASSERT_EQ(splitt.Splittzeilen.size(), 3u);
    EXPECT_EQ(splitt.Splittzeilen[2].KontoNr, u("8300"));
    EXPECT_EQ(splitt.Splittzeilen[2].Haben, Euro(100));
    // The template without lines still yields a proposal, so rows and proposals stay equal in
    // number; its empty line list is what tells it apart from a complete split booking.
    EXPECT_TRUE(e.Buchungsvorschläge[4].Splittzeilen.empty());

    // The proposal of a row is found again after the rows were sorted.
    Listenergebnis sortiert = e;
    // Sorts rows 1 to 5 by date, descending, on a copy. The proposals keep their old order, so row
    // 1 is now 10.05.2024 while the first proposal still belongs to template 1. A lookup by row
    // position would return the wrong one.
    sortiert.Auswertungsdaten.QuickSort(1, 5, 0, ArrayAbsteigend, Arraytyp::Date);
    const Buchungsvorschlag* v = BuchungsvorschlagZurZeile(sortiert, 1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->VorlagenNr, 7);
    // A row past the end gives a null pointer, so callers have to test the result before using it.
    EXPECT_EQ(BuchungsvorschlagZurZeile(sortiert, 6), nullptr);

    // Without a first receipt number the receipts stay empty.
    EXPECT_EQ(Zellen(Liste(802, ListeOptionen{}).Auswertungsdaten, 1), QStringList(5, QString()));
}

TEST_F(Vorschlagsliste, DateRangeComparesFiscalMonthAndDay)
{
    ASSERT_NO_FATAL_FAILURE(VorlagenAnlegen());
    // Either end may be empty, which leaves that side open. Both ends count as inside the range:
    // in the second case the to-date 1 April still takes the booking due on that day.
    const struct {
        Variant von, bis;
        QStringList daten;
    } fälle[] = {
        {D(2024, 3, 15), D(2024, 4, 14), {u("20.03.2024"), u("01.04.2024")}},
        // The years of the inputs do not count.
        {D(2019, 3, 15), D(2031, 4, 1), {u("20.03.2024"), u("01.04.2024")}},
        {D(2024, 4, 2), Variant(), {u("10.05.2024")}},
        {Variant(), D(2024, 2, 28), {u("15.01.2024")}},
        // A to-date on the month's last day takes the due day 31 that falls on it.
        {Variant(), D(2024, 2, 29), {u("15.01.2024"), u("29.02.2024")}},
        {Variant(), Variant(), {u("15.01.2024"), u("29.02.2024"), u("20.03.2024"), u("01.04.2024"), u("10.05.2024")}},
    };
    for (const auto& f : fälle) {
        ListeOptionen o;
        o.VonBisDatum = {f.von, f.bis};
        // The state is kept here instead of calling Liste, because the check on AbfrageSQL below
        // needs it after the run.
        Listenzustand z = Zustand(802);
        Listenergebnis e;
        Berechnen(z, o, e);
        EXPECT_EQ(Zellen(e.Auswertungsdaten, 0), f.daten) << f.von.toString().toStdString() << " - " << f.bis.toString().toStdString();
        // The text looked for is year and month as they would stand in a date literal. The first
        // case, starting on 15 March 2024, would contain it if the dates were written into the
        // statement.
        EXPECT_FALSE(z.AbfrageSQL.contains(u("2024, 3"))) << "values are bound: " << z.AbfrageSQL.toStdString();
    }
}

TEST_F(Vorschlagsliste, DueDatesOfADeviatingFiscalYear)
{
    ASSERT_NO_FATAL_FAILURE(VorlagenAnlegen());
    // Adds a due date in fiscal month 7, the first one that falls into the next calendar year once
    // the year starts in July.
    Fälligkeit(2, 7, 15);
    // With July as first month the stored months 3, 4 and 5 become September, October and November
    // 2024. Template 1, due in months 1 and 2, moves to July and August and drops out before the
    // from-date.
    Geschäftsjahr(7);
    ListeOptionen o;
    // Fiscal month 7 is January of the next calendar year; a to-date of 20 January 2025 is fiscal month 7.
    o.VonBisDatum = {D(2024, 9, 1), D(2025, 1, 20)};
    const Listenergebnis e = Liste(802, o);
    EXPECT_EQ(Zellen(e.Auswertungsdaten, 0), (QStringList{u("20.09.2024"), u("01.10.2024"), u("10.11.2024"), u("15.01.2025")}));
}

// ----- 803 -------------------------------------------------------------------------------------

class Abschreibungsliste : public Vorschlagsliste {
protected:
    // One asset together with its plan row for 2024. Fields are filled by position in the tests,
    // so a new field belongs at the end with a default, as Alternativ has.
    struct Anlage {
        int16_t Nr;
        Variant Anschaffung;
        // "J" or "M". With "M" the last year ends with the month in which the useful life runs
        // out.
        const char* Aufteilung;
        // In years: 5 years from April 2019 end in March 2024, which leaves three months in the
        // last year.
        int16_t Dauer;
        Variant Abgang;
        double Restwert;       // of the asset
        double Wert;           // plan row of 2024
        double PlanRestwert;
        // One letter per month, J for posted and N for open. Null means that no month is posted,
        // and a shorter text is filled up with N.
        Variant Status;        // AfAMonatsStatus
        // What the monthly postings of the year add up to so far; the single-month mode measures
        // the rest of the year against it.
        double Kumuliert;
        // If set, it takes the place of 0400 as credit account and so separates the asset from the
        // others when grouping.
        const char* Alternativ = nullptr;
    };

    // Writes two rows that belong together. The two residual values serve different modes: the
    // yearly booking takes the one of the plan row, the monthly booking reduces the one of the
    // asset.
    void AnlageAnlegen(const Anlage& x)
    {
        testutil::ZeileEinfügen(db(), u("Anlagen"),
                                {{u("Nr"), Variant(x.Nr)},
                                 {u("Bezeichnung1"), Variant(u("Anlage %1").arg(x.Nr))},
                                 {u("Ausgangskonto"), Variant(u("0400"))},
                                 {u("Gegenkonto"), Variant(u("4830"))},
                                 {u("AlternativKonto"), Konto(x.Alternativ)},
                                 {u("Anschaffungsdatum"), x.Anschaffung},
                                 {u("Abgangsdatum"), x.Abgang},
                                 {u("Aufteilungsart"), Variant(u(x.Aufteilung))},
                                 {u("AfADauer"), Variant(x.Dauer)},
                                 {u("Restwert"), Variant(Euro(x.Restwert))},
                                 {u("LetztesAfAJahr"), Variant(int16_t(2023))}});
        testutil::ZeileEinfügen(db(), u("AFATabellen"),
                                {{u("AnlageNr"), Variant(x.Nr)},
                                 {u("Jahr"), Variant(int16_t(2024))},
                                 {u("Wert"), Variant(Euro(x.Wert))},
                                 {u("Restwert"), Variant(Euro(x.PlanRestwert))},
                                 {u("Status"), Variant(false)},
                                 {u("AfAMonatsStatus"), x.Status},
                                 {u("AfAMonateKumuliert"), Variant(Euro(x.Kumuliert))}});
    }

    // The depreciation amount given here is added to the planned amount of the year before it is
    // divided into months.
    void Wertänderung(int16_t anlage, int32_t nr, Date datum, double anschaffung, double afa)
    {
        testutil::ZeileEinfügen(db(), u("AnlageWertänderungen"),
                                {{u("AnlageNr"), Variant(anlage)}, {u("Nr"), Variant(nr)}, {u("Datum"), Variant(datum)},
                                 {u("Bemerkung"), Variant(u("Änderung %1").arg(nr))}, {u("Anschaffungswert"), Variant(Euro(anschaffung))},
                                 {u("AfAWert"), Variant(Euro(afa))}});
    }

    // Modes: 0 one booking for the year, 1 a row for each month, 2 a single month, 3 a single
    // month grouped by accounts. The month is given as 1 to 12 and the date goes into the to-date.
    Listenergebnis AfA(int16_t modus, int16_t monat = 1, const Variant& datum = Variant())
    {
        ListeOptionen o;
        o.SSDBOptSet1[0] = modus;
        // The combo box counts from 0, so March, month 3, is index 2.
        o.Combo1[0].ListIndex = int16_t(monat - 1);
        o.VonBisDatum[1] = datum;
        return Liste(803, o);
    }

    const Variant leer = Variant::null();
};

TEST_F(Abschreibungsliste, YearlyRowCarriesResidualValueAndYear)
{
    AnlageAnlegen({17, D(2020, 4, 10), "J", 10, leer, 5000, 1000, 4000, leer, 0});
    // Same plan as 17, but January is posted, so a yearly booking would count that month twice.
    AnlageAnlegen({18, D(2020, 4, 10), "J", 10, leer, 5000, 1000, 4000, Variant(u("JNNNNNNNNNNN")), 100});
    const Listenergebnis e = AfA(0);
    // Only the plan row without monthly postings; its residual value and year go along.
    EXPECT_EQ(Zeilen(e.Auswertungsdaten),
              QStringList{u("31.12.2024||AfA-Buchung 2024 zu Anlagen-Nr: 17|4830|1000|0400|1000|||17||B|Wahr|Falsch|4000|2024|||")});
    ASSERT_EQ(e.Buchungsvorschläge.size(), 1u);
    const Anlagenbuchung& ab = e.Buchungsvorschläge[0].Anlagen.at(0);
    EXPECT_EQ(ab.AnlageNr, 17);
    EXPECT_EQ(ab.Betrag, Euro(1000));
    EXPECT_EQ(ab.Restwert, Euro(4000));
    EXPECT_EQ(ab.LetztesAfAJahr, int16_t(2024));
    // The yearly booking sets the last depreciation year and leaves the month status without a
    // value. The May booking tested further down does the reverse.
    EXPECT_FALSE(ab.AfAMonatsstatus.has_value());
    EXPECT_EQ(e.Spalten[7].Caption, u("Kosten\r\nstelle"));
    EXPECT_EQ(e.Spalten[7].NumberFormat, u("##########"));
    EXPECT_EQ(e.GridCaption, u("Abschreibungen 2024"));
    // A typed booking date is every row's date.
    EXPECT_EQ(Text(AfA(0, 1, D(2024, 11, 30)).Auswertungsdaten, 1, 0), u("30.11.2024"));
}

TEST_F(Abschreibungsliste, MonthlyRowsByMonthRange)
{
    // The amount of the year is spread over the months in use, rounded to cents, and the last
    // month takes the difference. 1 000 over 12 months: 11 x 83.33 = 916.63, leaving 83.37.
    // Disposal in June: 5 x 166.67 = 833.35, leaving 166.65.
    const struct {
        const char* fall;
        Anlage anlage;
        QStringList daten;
        QStringList beträge;
    } fälle[] = {
        {"ganzes Jahr", {17, D(2020, 4, 10), "J", 10, leer, 5000, 1000, 4000, leer, 0},
         {u("31.01.2024"), u("29.02.2024"), u("31.03.2024"), u("30.04.2024"), u("31.05.2024"), u("30.06.2024"), u("31.07.2024"),
          u("31.08.2024"), u("30.09.2024"), u("31.10.2024"), u("30.11.2024"), u("31.12.2024")},
         {u("83.33"), u("83.33"), u("83.33"), u("83.33"), u("83.33"), u("83.33"), u("83.33"), u("83.33"), u("83.33"), u("83.33"),
          u("83.33"), u("83.37")}},
        {"Anschaffung im April", {17, D(2024, 4, 10), "J", 10, leer, 900, 900, 0, leer, 0},
         {u("30.04.2024"), u("31.05.2024"), u("30.06.2024"), u("31.07.2024"), u("31.08.2024"), u("30.09.2024"), u("31.10.2024"),
          u("30.11.2024"), u("31.12.2024")},
         QStringList(9, u("100"))},
        {"letztes Jahr nach Monaten", {17, D(2019, 4, 10), "M", 5, leer, 300, 300, 0, leer, 0},
         {u("31.01.2024"), u("29.02.2024"), u("31.03.2024")}, QStringList(3, u("100"))},
        {"Abgang im Juni", {17, D(2020, 4, 10), "J", 10, D(2024, 6, 20), 1000, 1000, 0, leer, 0},
         {u("31.01.2024"), u("29.02.2024"), u("31.03.2024"), u("30.04.2024"), u("31.05.2024"), u("30.06.2024")},
         {u("166.67"), u("166.67"), u("166.67"), u("166.67"), u("166.67"), u("166.65")}},
    };
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.fall);
        // Both tables are emptied because each case creates asset 17 again; rows left from the
        // case before would add to the list.
        db().Execute(u("DELETE FROM Anlagen"), dao::dbFailOnError);
        db().Execute(u("DELETE FROM AFATabellen"), dao::dbFailOnError);
        AnlageAnlegen(f.anlage);
        const Listenergebnis e = AfA(1);
        EXPECT_EQ(Zellen(e.Auswertungsdaten, 0), f.daten);
        QStringList beträge;
        for (const QString& b : Zellen(e.Auswertungsdaten, 4))
            beträge << QString(b);
        EXPECT_EQ(beträge, f.beträge);
        EXPECT_EQ(Zellen(e.Auswertungsdaten, 6), f.beträge);
        // The text names the month of the row. Nine rows identify the case acquired in April,
        // whose first row is month 4; the other cases start in January.
        EXPECT_EQ(Text(e.Auswertungsdaten, 1, 2), u("AfA-Monatsbuchung 2024/%1 zu Anlagen-Nr: 17").arg(f.daten.size() == 9 ? 4 : 1));
        ASSERT_EQ(e.Buchungsvorschläge.size(), size_t(f.daten.size()));
        EXPECT_EQ(e.Buchungsvorschläge.back().Brutto.toPlainString(), f.beträge.back());
    }
}

TEST_F(Abschreibungsliste, SingleMonthAmountIsCappedAtTheRestOfTheYear)
{
    // The regular amount is 1 000 / 12 = 83.33. December takes whatever is left, 1 000 - 916.60 =
    // 83.40, even above the regular amount. In November 950 is already posted, so just 50 remains.
    const struct {
        double kumuliert;
        int16_t monat;
        const char* betrag;
    } fälle[] = {{916.60, 12, "83.4"}, {950.00, 11, "50"}, {500.00, 7, "83.33"}, {0, 1, "83.33"}};
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.monat);
        db().Execute(u("DELETE FROM Anlagen"), dao::dbFailOnError);
        db().Execute(u("DELETE FROM AFATabellen"), dao::dbFailOnError);
        AnlageAnlegen({17, D(2020, 4, 10), "J", 10, leer, 5000, 1000, 4000, leer, f.kumuliert});
        const Listenergebnis e = AfA(2, f.monat);
        ASSERT_EQ(e.Auswertungsdaten.Count(1), 1);
        EXPECT_EQ(Text(e.Auswertungsdaten, 1, 4), u(f.betrag));
        // Column 17 holds the cumulated amount after this booking, for example 950 + 50 = 1 000.
        EXPECT_EQ(e.Auswertungsdaten.Value(1, 17).toCurrency(), Euro(f.kumuliert) + Currency::parseDot(u(f.betrag)).value());
    }
}

TEST_F(Abschreibungsliste, SingleMonthStatusAndSkippedMonths)
{
    // Month status and residual value after the month; a residual value below the amount gives 0.
    AnlageAnlegen({17, D(2020, 4, 10), "J", 10, leer, 5000, 1200, 4000, Variant(u("JJJJ")), 400});
    // 1 200 / 12 = 100 is more than the 30 left, so the residual value stops at 0 instead of going
    // to -70.
    AnlageAnlegen({18, D(2020, 4, 10), "J", 10, leer, 30, 1200, 0, leer, 0});
    AnlageAnlegen({19, D(2024, 6, 1), "J", 10, leer, 5000, 700, 4300, leer, 0});            // acquired in June
    AnlageAnlegen({20, D(2020, 4, 10), "J", 10, D(2024, 4, 30), 500, 400, 0, leer, 0});   // disposed in April
    // The fifth letter is J, so May must not be proposed again, while June is still open.
    AnlageAnlegen({21, D(2020, 4, 10), "J", 10, leer, 5000, 1200, 3800, Variant(u("NNNNJNNNNNNN")), 100});  // May posted
    const Listenergebnis e = AfA(2, 5);
    EXPECT_EQ(Zellen(e.Auswertungsdaten, 9), (QStringList{u("17"), u("18")}));
    // The fifth letter is set in both rows: "JJJJ" grows to five posted months, and a null status
    // becomes twelve letters with May alone posted.
    EXPECT_EQ(Zellen(e.Auswertungsdaten, 16), (QStringList{u("JJJJJNNNNNNN"), u("NNNNJNNNNNNN")}));
    EXPECT_EQ(Zellen(e.Auswertungsdaten, 14), (QStringList{u("4900"), u("0")}));
    const Anlagenbuchung& ab = e.Buchungsvorschläge.at(0).Anlagen.at(0);
    EXPECT_EQ(ab.AfAMonatsstatus, u("JJJJJNNNNNNN"));
    // 400 posted before plus 100 for May; the residual value falls by the same 100, from 5 000 to
    // 4 900.
    EXPECT_EQ(ab.AfAMonateKumuliert, Euro(500));
    EXPECT_EQ(ab.Restwert, Euro(4900));
    EXPECT_FALSE(ab.LetztesAfAJahr.has_value());
    // June: 19 from its acquisition month on, not 20 after its disposal.
    EXPECT_EQ(Zellen(AfA(2, 6).Auswertungsdaten, 9), (QStringList{u("17"), u("18"), u("19"), u("21")}));
    // Plan rows with monthly postings are left out of the yearly and all-months modes.
    EXPECT_EQ(Zellen(AfA(0).Auswertungsdaten, 9), (QStringList{u("18"), u("19"), u("20")}));
}

TEST_F(Abschreibungsliste, GroupedMonthJoinsAssetsOfTheSameAccounts)
{
    // 17 as in the format example: 3 000 a year, two months posted with 1 000, residual value 4 000.
    AnlageAnlegen({17, D(2020, 4, 10), "J", 10, leer, 4000, 3000, 1000, Variant(u("JJ")), 1000});
    AnlageAnlegen({18, D(2020, 4, 10), "J", 10, leer, 5000, 1200, 3800, leer, 0});
    AnlageAnlegen({19, D(2020, 4, 10), "J", 10, leer, 5000, 1000, 4000, leer, 0});
    // Shares the debit account with the others but has 0480 as credit account, so it cannot join
    // their row.
    AnlageAnlegen({20, D(2020, 4, 10), "J", 10, leer, 5000, 1200, 3800, leer, 0, "0480"});
    // A change of depreciation dated before the year counts in the yearly amount of 18 also when
    // 18 joins the group of 17: 1 200 + 120 = 1 320, 110 a month.
    Wertänderung(18, 1, Date::fromYmd(2023, 5, 1), 0, 120);
    const Listenergebnis e = AfA(3, 3);
    const ArrayObjekt& a = e.Auswertungsdaten;
    // Four assets give two rows: 17, 18 and 19 share 4830 and 0400, 20 stands alone.
    ASSERT_EQ(a.Count(1), 2);
    EXPECT_EQ(Text(a, 1, 2), u("AfA-Monatsbuchung 2024 / diverse Anlagegüter"));
    EXPECT_EQ(Text(a, 1, 4), u("443.33"));   // 250 + 110 + 83,33
    // One line per asset, without a line break after the last. Amounts have a decimal comma and no
    // padding, so 250 stands without decimals, unlike column 8, which shows 250,00. For 17 the
    // values are 1 000 + 250 = 1 250 and 4 000 - 250 = 3 750.
    EXPECT_EQ(Text(a, 1, 18), u("Anlage:17;Afa-Monatsstatus:JJJNNNNNNNNN;AfaMonateKumuliert:1250;AfaRestwert:3750;AfaBetrag:250\r\n"
                                "Anlage:18;Afa-Monatsstatus:NNJNNNNNNNNN;AfaMonateKumuliert:110;AfaRestwert:4890;AfaBetrag:110\r\n"
                                "Anlage:19;Afa-Monatsstatus:NNJNNNNNNNNN;AfaMonateKumuliert:83,33;AfaRestwert:4916,67;AfaBetrag:83,33"));
    EXPECT_EQ(Text(a, 1, 8), u("Anlage:17  AfaBetrag: 250,00\r\nAnlage:18  AfaBetrag: 110,00\r\nAnlage:19  AfaBetrag: 83,33"));
    // The asset with its own credit account opens a row of its own and keeps the single text.
    EXPECT_EQ(Text(a, 2, 2), u("AfA-Buchung 2024 zu Anlagen-Nr: 20"));
    EXPECT_EQ(Text(a, 2, 5), u("0480"));
    EXPECT_EQ(Text(a, 2, 18), u("Anlage:20;Afa-Monatsstatus:NNJNNNNNNNNN;AfaMonateKumuliert:100;AfaRestwert:4900;AfaBetrag:100"));
    // The proposal of the group: every asset with its new state, the lines as remark.
    ASSERT_EQ(e.Buchungsvorschläge.size(), 2u);
    // One booking over the sum, with the assets listed separately, because each has its own month
    // status, cumulated amount and residual value to carry forward.
    const Buchungsvorschlag& g = e.Buchungsvorschläge[0];
    EXPECT_EQ(g.Brutto, Euro(443.33));
    EXPECT_EQ(g.Bemerkung, Text(a, 1, 18));
    ASSERT_EQ(g.Anlagen.size(), 3u);
    EXPECT_EQ(g.Anlagen[1].AnlageNr, 18);
    // Shows that the earlier change of value reaches the typed proposal too: 1 320 / 12 = 110, and
    // 5 000 - 110 = 4 890 remains.
    EXPECT_EQ(g.Anlagen[1].Betrag, Euro(110));
    EXPECT_EQ(g.Anlagen[1].Restwert, Euro(4890));
    // The same asset alone gives the same amount.
    EXPECT_EQ(Text(AfA(2, 3).Auswertungsdaten, 2, 4), u("110"));
}
