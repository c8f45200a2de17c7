// The VAT and asset lists over 100 000 bookings: the yearly VAT values (711) over 300 Kennziffer
// accounts with a payable-amount source that sums what it is given, the monthly depreciation rows
// (803, all months) of 1 000 assets, the fixed-asset schedule (805) of 1 000 assets with two value
// changes each, and the due recurring bookings (802) of 500 templates with twelve due dates. Each
// list is checked against one aggregate statement over the same rows (the baseline, timed as
// well); the figure is printed beside its target.
// Run: build/bench/bench_ustvalisten [anzahl]
#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QTemporaryDir>

#include "Benchmandant.h"
#include "Buchungsgenerator.h"
#include "core/Mandant.h"
#include "base/Format.h"
#include "core/Programmstatus.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Reorganisation.h"
#include "reports/evaluation/Auswertung.h"
#include "reports/evaluation/UStVA.h"
#include "tax/UStVAAusgabe.h"

#include "Benchzeit.h"

namespace {

using benchzeit::Uhrzeit;
using benchzeit::Sekunden;
using benchzeit::Median;

// Null or empty counts as zero. That is needed for empty cells in a list's array and for SUM,
// which returns Null when it has no rows to add.
Currency Betrag(const Variant& v)
{
    return v.isNullOrEmpty() ? Currency() : v.toCurrency();
}

// Dereferences the open client's database, so it may be used only after the client has been opened
// in main and before it is closed.
dao::Database& Db()
{
    return *OffenerMandant().MandantDatenbank;
}

// Reads the tables directly, past the evaluation code, so that its totals are an independent
// yardstick for the lists.
dao::RecordsetPtr Basis(const QString& sql)
{
    return Db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
}

// Times in seconds for the list and for its baseline. Gleich starts as false, so a measurement
// without a comparison counts as a failure.
struct Messung {
    double Liste = 0, Basis = 0;
    bool Gleich = false;
};

// Collects the verdict for the exit code. It is only ever narrowed: once false, no later list can
// make it true again.
bool alleOk = true;

// Prints one result line and adds it to the verdict. A list that misses its target time fails the
// run just as one with wrong totals does.
void Zeigen(const char* name, const Messung& m, double ziel)
{
    std::printf("%-44s %6.3f s  (Ziel: unter %.2f s)   Basis: %6.3f s   Summen wie die Basis: %s\n", name, m.Liste, ziel, m.Basis,
                m.Gleich ? "ja" : "NEIN");
    alleOk = alleOk && m.Gleich && m.Liste < ziel;
}

// Runs one list for 2024 and times the calculation alone. The caller receives the rows in e and
// still has to fill in Basis and Gleich.
Messung Berechnen(int16_t art, const ListeOptionen& o, Listenergebnis& e)
{
    Listenzustand z;
    z.Listenart = art;
    z.Jahr = 2024;
    Messung m;
    const auto start = Uhrzeit::now();
    AuswertungBerechnen(z, o, e);
    m.Liste = Sekunden(start);
    return m;
}

// The amount of a column over all rows of the array.
Currency Spaltensumme(const ArrayObjekt& a, int c)
{
    Currency s;
    // The bounds come from the array itself, because its rows need not start at 0; without rows
    // the sum stays zero.
    for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
        s += Betrag(a.Value(r, c));
    return s;
}

// 711: every month's column against the balance of the month over all Kennziffer accounts, and
// the payable amount of each month against the credit minus debit of the month.
Messung Jahreswerte()
{
    // Gives every account the same Kennziffer so that all of them enter the return. The change
    // stays in the database, and JahreswerteMitZahllast relies on it, so this measurement has to
    // run before that one.
    Db().Execute(QStringLiteral("UPDATE Konten SET KennzifferUSt = 81"), dao::dbFailOnError);
    // Thirteen places so that the month can serve as the index directly; place 0 stays unused.
    std::array<Currency, 13> gegeben{};
    // Replaces the program's source for the payable amount with one that adds up the rows it is
    // handed and notes the sum per month. It refers to a local array, so the earlier source must
    // be back in place before this function returns.
    Zahllastquelle vorher = ZahllastquelleSetzen([&gegeben](const ZahllastAnfrage& f) {
        Currency s;
        const ArrayObjekt& w = *f.Werte;
        // Column 6 holds credit and column 5 debit, the layout that Wertlauf also fills.
        for (int r = w.LowerBound(1); r <= w.UpperBound(1); ++r)
            s += Betrag(w.Value(r, 6)) - Betrag(w.Value(r, 5));
        gegeben[size_t(f.VonMonat)] = s;
        // The answer is in cents, while raw values have four decimals: 1 234.56 is 12 345 600 raw
        // and becomes 123 456. The noted sum keeps all four decimals for the exact comparison
        // below.
        return ZahllastAntwort{s.raw() / 100, false};
    });
    Listenergebnis e;
    Messung m = Berechnen(711, ListeOptionen{}, e);
    ZahllastquelleSetzen(std::move(vorher));
    const auto start = Uhrzeit::now();
    QStringList spalten;
    // Month numbers are padded to two digits to match names such as Monat01Soll. Without the IIF,
    // a Null on one side would make the difference Null, and SUM would drop the other side's
    // amount as well.
    for (int n = 1; n <= 12; ++n)
        spalten << QStringLiteral("SUM(IIF(ISNULL(Monat%1Soll), 0, Monat%1Soll) - IIF(ISNULL(Monat%1Haben), 0, Monat%1Haben))")
                       .arg(n, 2, 10, QLatin1Char('0'));
    dao::RecordsetPtr rs = Basis(QStringLiteral("SELECT COUNT(*), ") + spalten.join(QStringLiteral(", "))
                                 + QStringLiteral(" FROM Konten INNER JOIN Kontenwerte ON Konten.KontoNr = Kontenwerte.KontoNr"
                                                  " WHERE Buchungsjahr = 2024 AND KennzifferUSt <> 0"));
    m.Basis = Sekunden(start);
    const ArrayObjekt& a = e.Auswertungsdaten;
    // One row per account is required, and at least 300 of them, so that a nearly empty client
    // cannot pass.
    m.Gleich = a.Count(1) == rs->Value(0).toLong() && a.Count(1) >= 300;
    if (!m.Gleich)
        std::printf("711: %d Zeilen, Basis %d\n", a.Count(1), int(rs->Value(0).toLong()));
    // Month n stands in list column n + 3 and in field n of the baseline, behind the count. The
    // baseline is debit minus credit and the payable amount credit minus debit, hence the changed
    // sign. The loop stops at the first month that differs, after printing it.
    for (int n = 1; n <= 12 && m.Gleich; ++n) {
        const Currency basis = Betrag(rs->Value(n));
        m.Gleich = Spaltensumme(a, n + 3) == basis && gegeben[size_t(n)] == -basis;
        if (!m.Gleich)
            std::printf("711 Monat %d: Liste %s, Zahllast %s, Basis %s\n", n, qPrintable(Spaltensumme(a, n + 3).toPlainString()),
                        qPrintable(gegeben[size_t(n)].toPlainString()), qPrintable(basis.toPlainString()));
    }
    return m;
}

// 1 000 assets acquired in 2020 with their plan row of 2024 and two value changes each.
void AnlagenAnlegen()
{
    // One transaction for four inserts per asset, 4 000 in all.
    dao::Transaktion t(*Programm().Arbeitsbereich);
    for (int16_t nr = 1; nr <= 1000; ++nr) {
        // A multiple of 123.4567 between 1 and 97 times; asset 1 gets 246.9134. The odd decimals
        // mean that a twelfth is rarely a round amount, which puts the monthly split to the test.
        const Currency wert = Currency::fromRaw(int64_t(nr % 97 + 1) * 1234567);
        // The values describe a straight ten-year plan: cost is ten times the yearly amount, six
        // parts are left after 2020 to 2023, and five after the 2024 row written next.
        Db().Execute(QStringLiteral("INSERT INTO Anlagen (Nr, Bezeichnung1, Ausgangskonto, Gegenkonto, Anschaffungsdatum, AfADauer, AfAArt,"
                                    " Aufteilungsart, Anschaffungswert, Restwert, Erinnerungswert) VALUES (?, ?, ?, '4830', ?, 10, 'L', 'J', ?, ?, 0)"),
                     dao::dbFailOnError,
                     {Variant(nr), Variant(QStringLiteral("Anlage %1").arg(nr)), Variant(GeneratorKonto(nr % 50)),
                      Variant(Date::fromYmd(2020, 1 + nr % 12, 1)), Variant(wert * 10), Variant(wert * 6)});
        Db().Execute(QStringLiteral("INSERT INTO AFATabellen (AnlageNr, Jahr, Wert, Restwert, Status) VALUES (?, 2024, ?, ?, False)"),
                     dao::dbFailOnError, {Variant(nr), Variant(wert), Variant(wert * 5)});
        // Changes of 15.00 on 1 March 2023 and 30.00 on 1 March 2024, so 45.00 per asset and 45
        // 000.00 over all assets.
        for (int32_t k = 1; k <= 2; ++k)
            Db().Execute(QStringLiteral("INSERT INTO AnlageWertänderungen (AnlageNr, Nr, Datum, Bemerkung, Anschaffungswert, AfAWert)"
                                        " VALUES (?, ?, ?, 'Änderung', ?, 0)"),
                         dao::dbFailOnError,
                         {Variant(nr), Variant(k), Variant(Date::fromYmd(2022 + k, 3, 1)), Variant(Currency::fromRaw(int64_t(k) * 150000))});
    }
    t.Commit();
}

// 803, all months: twelve rows per asset whose amounts add up to the plan's values of the year.
Messung Abschreibungen()
{
    ListeOptionen o;
    // Switches the list from a single month to all months of the year.
    o.SSDBOptSet1[0] = 1;
    Listenergebnis e;
    Messung m = Berechnen(803, o, e);
    const auto start = Uhrzeit::now();
    dao::RecordsetPtr rs = Basis(QStringLiteral("SELECT COUNT(*), SUM(Wert) FROM AFATabellen WHERE Jahr = 2024 AND NOT Status"));
    m.Basis = Sekunden(start);
    const ArrayObjekt& a = e.Auswertungsdaten;
    // 1 000 plan rows must become 12 000 list rows. Columns 4 and 6 are each compared exactly, so
    // rounding the monthly amounts may not lose or gain anything over the year. There must also be
    // one posting proposal per row.
    m.Gleich = a.Count(1) == 12 * rs->Value(0).toLong() && Spaltensumme(a, 4) == Betrag(rs->Value(1))
               && Spaltensumme(a, 6) == Betrag(rs->Value(1)) && e.Buchungsvorschläge.size() == size_t(a.Count(1));
    return m;
}

// 805: the acquisition values at the end against the values and their changes.
Messung Anlagenspiegel()
{
    Listenergebnis e;
    Messung m = Berechnen(805, ListeOptionen{}, e);
    const auto start = Uhrzeit::now();
    // The changes are summed in a subselect; joining them to the assets would count each
    // acquisition value twice, once per change.
    dao::RecordsetPtr rs = Basis(QStringLiteral("SELECT COUNT(*), SUM(Anschaffungswert), (SELECT SUM(Anschaffungswert) FROM AnlageWertänderungen)"
                                                " FROM Anlagen"));
    m.Basis = Sekunden(start);
    const ArrayObjekt& a = e.Auswertungsdaten;
    // Column 9 must equal the original values plus all changes. The second condition compares
    // totals within the list: column 11 has to be column 13 less column 10.
    m.Gleich = a.Count(1) == rs->Value(0).toLong() && Spaltensumme(a, 9) == Betrag(rs->Value(1)) + Betrag(rs->Value(2))
               && Spaltensumme(a, 11) == Spaltensumme(a, 13) - Spaltensumme(a, 10);
    return m;
}

// 500 templates with twelve due dates each.
void VorlagenAnlegen()
{
    dao::Transaktion t(*Programm().Arbeitsbereich);
    for (int16_t nr = 1; nr <= 500; ++nr) {
        // Template nr is worth nr times 1.19 gross, 1.00 net and 0.19 tax; template 500 has
        // 595.00, 500.00 and 95.00.
        const Currency brutto = Currency::fromRaw(int64_t(nr) * 11900);
        Db().Execute(QStringLiteral("INSERT INTO Buchungsvorlagen (Nr, Dauerbuchung, Brutto, Netto, UStBetrag, EA, Ausgangskonto, Gegenkonto,"
                                    " Rechenart, Buchungstext) VALUES (?, True, ?, ?, ?, False, '1000', ?, 'B', 'Dauer')"),
                     dao::dbFailOnError,
                     {Variant(nr), Variant(brutto), Variant(Currency::fromRaw(int64_t(nr) * 10000)),
                      Variant(Currency::fromRaw(int64_t(nr) * 1900)), Variant(GeneratorKonto(200 + nr % 100))});
        // The day depends on the template alone and ranges from 1 to 31. Template 30 is due on the
        // 31st in every month, February included, and still has to give twelve rows.
        for (int16_t monat = 1; monat <= 12; ++monat)
            Db().Execute(QStringLiteral("INSERT INTO Dauerbuchungen (VorlagenNr, Monat, Tag, Status) VALUES (?, ?, ?, False)"), dao::dbFailOnError,
                         {Variant(nr), Variant(monat), Variant(int16_t(1 + nr % 31))});
    }
    t.Commit();
}

// 802: one row per due date, its gross amount in debit.
Messung Dauerbuchungen()
{
    ListeOptionen o;
    // The list counts document numbers upwards from here, which the check on the last row relies
    // on.
    o.StartBelegNr = QStringLiteral("D00001");
    Listenergebnis e;
    Messung m = Berechnen(802, o, e);
    const auto start = Uhrzeit::now();
    dao::RecordsetPtr rs = Basis(QStringLiteral("SELECT COUNT(*), SUM(Brutto) FROM Buchungsvorlagen INNER JOIN Dauerbuchungen"
                                                " ON Buchungsvorlagen.Nr = Dauerbuchungen.VorlagenNr WHERE Dauerbuchung AND NOT Status"));
    m.Basis = Sekunden(start);
    const ArrayObjekt& a = e.Auswertungsdaten;
    // 500 templates with twelve dates make 6 000 rows, so numbering from D00001 must end at D06000
    // in the last one.
    m.Gleich = a.Count(1) == rs->Value(0).toLong() && a.Count(1) == 6000 && Spaltensumme(a, 4) == Betrag(rs->Value(1))
               && a.Value(a.UpperBound(1), 1).toString() == QStringLiteral("D06000");
    return m;
}

// The value pass of one pre-return in ELSTER mode over the rows of 300 accounts (Kennziffer 81
// on all): the payable amount against 19 % of the whole euros of the rows' credit minus debit.
Messung Wertlauf()
{
    // Covers January to March, the same period as the months set on the print data below. The
    // fields alternate between debit and credit.
    dao::RecordsetPtr rs = Basis(QStringLiteral("SELECT Monat01Soll, Monat01Haben, Monat02Soll, Monat02Haben, Monat03Soll, Monat03Haben"
                                                " FROM Kontenwerte WHERE Buchungsjahr = 2024"));
    ArrayObjekt zeilen(1, 0, 0, 7);
    Currency haben;
    for (; !rs->Eof(); rs->MoveNext()) {
        const int r = zeilen.AppendRow();
        // Even fields are debit and odd ones credit, each summed over the three months.
        const Currency s = Betrag(rs->Value(0)) + Betrag(rs->Value(2)) + Betrag(rs->Value(4));
        const Currency h = Betrag(rs->Value(1)) + Betrag(rs->Value(3)) + Betrag(rs->Value(5));
        zeilen.SetValue(r, 1, Variant(QStringLiteral("81")));
        zeilen.SetValue(r, 5, Variant(s));
        zeilen.SetValue(r, 6, Variant(h));
        haben += h - s;
    }
    Messung m;
    UStVADruckdaten d;
    d.VonMonat = 1;
    d.BisMonat = 3;
    d.Jahr = 2024;
    // A pointer to the local array is passed, so the array has to outlive the preparation.
    d.UStVAZeilen = &zeilen;
    d.ElsterAusgabe = true;
    d.OhneMeldung = true;
    const auto start = Uhrzeit::now();
    UStVADruckVorbereiten(d);
    m.Liste = Sekunden(start);
    const auto basis = Uhrzeit::now();
    // 19 % of the whole euros, rounded to cents, in cents.
    const int64_t euro = haben.raw() / Currency::Scale;
    // 1 234 euros give 23 446 cents, that is 234.46. The 50 is added with the sign of the amount,
    // so that negative sums round away from zero like positive ones.
    const int64_t cent = (euro * 19 * 100 + (euro >= 0 ? 50 : -50)) / 100;
    m.Basis = Sekunden(basis);
    // Summenwert carries cents as whole units: 234.46 euros are expected as 23 446. The row count
    // again rules out a pass on too little data.
    m.Gleich = !d.Abbruch && zeilen.Count(1) >= 300 && d.Summenwert == Currency::fromUnits(cent);
    return m;
}

// 711 with the payable amount of the real preparation: twelve silent calls.
Messung JahreswerteMitZahllast()
{
    // Runs the same list as Jahreswerte, but with the program's own calculation as the source. The
    // source is emptied again right after the run.
    UStVAZahllastInstallieren();
    Listenergebnis e;
    Messung m = Berechnen(711, ListeOptionen{}, e);
    ZahllastquelleSetzen({});
    const auto start = Uhrzeit::now();
    QStringList spalten;
    // Credit minus debit this time, since the payable amount is checked directly. There is no
    // count in front, so month n is field n - 1.
    for (int n = 1; n <= 12; ++n)
        spalten << QStringLiteral("SUM(IIF(ISNULL(Monat%1Haben), 0, Monat%1Haben) - IIF(ISNULL(Monat%1Soll), 0, Monat%1Soll))")
                       .arg(n, 2, 10, QLatin1Char('0'));
    dao::RecordsetPtr rs = Basis(QStringLiteral("SELECT ") + spalten.join(QStringLiteral(", "))
                                 + QStringLiteral(" FROM Konten INNER JOIN Kontenwerte ON Konten.KontoNr = Kontenwerte.KontoNr"
                                                  " WHERE Buchungsjahr = 2024 AND KennzifferUSt = 81"));
    m.Basis = Sekunden(start);
    // The number of columns is settled first, because the loop below reaches up to index 15 and
    // runs only if this holds.
    m.Gleich = e.Spalten.size() == 16 && e.Spalten[1].FooterText == QStringLiteral("Zahllast (Kennziffer 83)");
    for (int n = 1; n <= 12 && m.Gleich; ++n) {
        const int64_t euro = Betrag(rs->Value(n - 1)).raw() / Currency::Scale;
        // Evaluated from left to right: the division yields whole cents, and the last factor turns
        // them into raw units with four decimals, 23 446 cents into 2 344 600.
        const Currency zahllast = Currency::fromRaw((euro * 19 * 100 + (euro >= 0 ? 50 : -50)) / 100 * 100);
        // The footer is finished text, so the expected amount goes through the same number format.
        // Trimming both sides keeps padding from counting as a difference.
        m.Gleich = e.Spalten[size_t(n + 3)].FooterText.trimmed() == Format(Variant(zahllast), OffenerMandant().Zahlenformate[2]).trimmed();
    }
    return m;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Buchungsgenerator g;
    g.Anzahl = argc > 1 ? std::atoi(argv[1]) : 100000;
    g.Kostenstellen = 50;
    g.Aufwandskonten = 100;

    QTemporaryDir dir;
    // Has to come before anything that uses Db() or the workspace.
    if (!BenchmandantÖffnen(dir.path()))
        return 1;
    auto start = Uhrzeit::now();
    Buchungserwartung erwartet;
    BuchungenErzeugen(Db(), *Programm().Arbeitsbereich, g, erwartet);
    {
        // Posting of all bookings: No to the renumbering and to the re-balancing of opening balances.
        Meldungsskript skript({vbNo, vbNo});
        BuchungsReorganisation(false, true);
    }
    AnlagenAnlegen();
    VorlagenAnlegen();
    std::printf("%d Buchungen, 1 000 Anlagen, 500 Dauervorlagen geschrieben und verbucht: %.2f s\n", g.Anzahl, Sekunden(start));

    // Answers and records message boxes for all the measurements that follow, which is why it is
    // created before the first of them.
    Meldungsskript still;
    // The order matters: this first measurement sets the Kennziffer on the accounts that the one
    // with the silent calls selects by.
    Zeigen("UStVA-Jahreswerte (711), 300 Konten:", Jahreswerte(), 1.0);
    Zeigen("UStVA-Wertlauf mit Elster-Werten, 300 Konten:", Wertlauf(), 0.05);
    Zeigen("UStVA-Jahreswerte (711), zwölf stille Aufrufe:", JahreswerteMitZahllast(), 0.5);
    Zeigen("Abschreibungen (803) monatlich, 1 000 Anlagen:", Abschreibungen(), 1.0);
    Zeigen("Anlagenspiegel (805), 1 000 Anlagen:", Anlagenspiegel(), 1.0);
    Zeigen("Dauerbuchungen (802), 500 Vorlagen x 12:", Dauerbuchungen(), 0.5);
    // None of the lists is expected to raise a message, so a single one fails the run even if all
    // totals agree.
    if (!still.texte().isEmpty()) {
        std::printf("Meldungen: %s\n", still.texte().join(QStringLiteral(" / ")).toUtf8().constData());
        alleOk = false;
    }
    // Closes the client while its temporary folder still exists; the folder is removed when main
    // returns.
    MandantSchließen();
    return alleOk ? 0 : 1;
}
