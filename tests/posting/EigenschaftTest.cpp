// Thousands of random new, changed and deleted bookings, posted one by one, give exactly the
// account values that a rebuild from the final journal gives, to the ten-thousandth.
#include <random>

#include "BuchenTestHilfe.h"
#include "posting/Kontenpflege.h"

namespace {

// Drawn by index with zahl(0, 10) in Zufallsbuchung and walked in full by the check at the end of
// Durchlauf. The bound 10 is written out at every draw, so a longer or shorter list means changing
// those calls too.
const char* const Konten[] = {"1000", "1200", "1360", "1576", "1776", "3400", "4400", "4980", "8400", "8736", "9000"};

// One generator feeds all random choices of a run, so the seed and the order of the calls together
// fix the bookings. One more draw anywhere shifts everything drawn after it.
struct Zufall {
    std::mt19937_64 gen;
    explicit Zufall(uint64_t saat) : gen(saat) {}
    int zahl(int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(gen); }
    // The draw runs from 1 to 100 inclusive, so ja(3) holds for 1, 2 and 3: three cases in a
    // hundred.
    bool ja(int prozent) { return zahl(1, 100) <= prozent; }
    // Amounts with up to four decimals, now and then negative or zero.
    Currency betrag()
    {
        if (ja(3))
            return Currency();
        // The raw value counts ten-thousandths: 1 is 0.0001 and 2'000'000'000 is 200,000. The
        // range starts at 1, so a zero amount comes only from the branch above.
        const int64_t raw = std::uniform_int_distribution<int64_t>(1, 2'000'000'000)(gen);
        return Currency::fromRaw(ja(10) ? -raw : raw);
    }
    // Days stop at 28 so that the date exists in every month, February included.
    Date datum() { return Date::fromYmd(zahl(2022, 2025), zahl(1, 12), zahl(1, 28)); }
};

}  // namespace

class EigenschaftTest : public BuchungsUmgebung {
protected:
    // Writes booking `nr` with random content (replacing what it had).
    void Zufallsbuchung(Zufall& z, int32_t nr, bool neu)
    {
        // The split lines must go as well as the journal row: the new content may have fewer lines
        // or none, and leftovers would be counted by NeuAufbau.
        if (!neu) {
            db().Execute(QStringLiteral("DELETE FROM Journal WHERE LfdNr = ?"), dao::dbFailOnError, {Variant(nr)});
            db().Execute(QStringLiteral("DELETE FROM Splittbuchungen WHERE LfdNr = ?"), dao::dbFailOnError, {Variant(nr)});
        }
        Testbuchung b;
        b.LfdNr = nr;
        b.Belegdatum = z.datum();
        b.EA = z.ja(50);
        // Three different accounts, so that each account has one role in the booking.
        int a = z.zahl(0, 10), g, u;
        // Redraws until the index differs from those already taken; with eleven accounts for three
        // roles this ends quickly.
        do g = z.zahl(0, 10); while (g == a);
        do u = z.zahl(0, 10); while (u == a || u == g);
        b.Ausgangskonto = Konten[a];
        b.Gegenkonto = Konten[g];
        b.UStKonto = z.ja(80) ? Konten[u] : nullptr;
        b.Netto = z.betrag();
        // Without a tax account the tax is zero, so gross equals net and the booking still
        // balances.
        b.UStBetrag = b.UStKonto ? z.betrag() : Currency();
        b.Brutto = b.Netto + b.UStBetrag;
        b.Splittbuchung = z.ja(30);
        Schreiben(b);
        if (b.Splittbuchung) {
            const int zeilen = z.zahl(1, 4);
            for (int i = 1; i <= zeilen; ++i) {
                const int art = z.zahl(0, 3);   // debit, credit, both, neither
                // Unlike the three header accounts, line accounts may repeat or equal the
                // booking's own, and the lines need not balance. Kind 3 writes a line with zero on
                // both sides, which must post nothing.
                Zeile(nr, int16_t(i), Konten[z.zahl(0, 10)], art == 0 || art == 2 ? z.betrag() : Currency(),
                      art == 1 || art == 2 ? z.betrag() : Currency());
            }
        }
    }

    // Loads the booking's present state into element `e` and, for a split booking, copies its lines.
    Splittzeilenkopie Laden(Buchungspaar& paar, int e, int32_t nr)
    {
        // Durchlauf uses element 1 for the old state and 2 for the new. The old state has to be
        // loaded before the rows are rewritten or deleted, because the returned copy is then the
        // only record of the former lines.
        dao::RecordsetPtr j = JournalZeile(nr);
        BuchungsWerteLaden(int16_t(e), paar, *j);
        dao::RecordsetPtr z = Splittzeilen(nr);
        return SplittzeilenKopieren(*z);
    }

    // Debit and credit of every (account, year, month) computed from the journal as it stands.
    std::map<std::tuple<QString, int, QString>, Currency> NeuAufbau(int16_t beginn)
    {
        std::map<std::tuple<QString, int, QString>, Currency> werte;
        auto addieren = [&](const QString& konto, Date d, bool haben, Currency betrag) {
            if (konto.isEmpty() || betrag.isZero())
                return;
            // Turns the calendar date into fiscal year and month. With beginn 7, 15 March 2024
            // gives 3 - 7 + 1 = -3, so month 9 of 2023, while July 2024 is month 1 of 2024. With
            // beginn 1 nothing shifts.
            int jahr = d.year();
            int monat = d.month() - beginn + 1;
            if (monat < 1) {
                monat += 12;
                --jahr;
            }
            const QString feld = QStringLiteral("Monat%1%2").arg(monat, 2, 10, QLatin1Char('0')).arg(haben ? "Haben" : "Soll");
            werte[{konto, jahr, feld}] += betrag;
        };
        dao::RecordsetPtr j = db().OpenRecordset(QStringLiteral("SELECT * FROM Journal"), dao::RecordsetTyp::Snapshot);
        while (!j->Eof()) {
            const Date d = j->Value(QStringLiteral("Belegdatum")).toDate();
            const bool ea = j->Value(QStringLiteral("EA")).toBool();
            // A split booking counts through its lines alone; adding its header amounts too would
            // count it twice.
            if (j->Value(QStringLiteral("Splittbuchung")).toBool()) {
                dao::RecordsetPtr z = Splittzeilen(j->Value(QStringLiteral("LfdNr")).toLong());
                while (!z->Eof()) {
                    const QString k = z->Value(QStringLiteral("KontoNr")).toString();
                    const Variant s = z->Value(QStringLiteral("Soll")), h = z->Value(QStringLiteral("Haben"));
                    addieren(k, d, false, s.isNull() ? Currency() : s.toCurrency());
                    addieren(k, d, true, h.isNull() ? Currency() : h.toCurrency());
                    z->MoveNext();
                }
            } else {
                const char* betrag[] = {"Brutto", "Netto", "UStBetrag"};
                const char* konto[] = {"Ausgangskonto", "Gegenkonto", "UStKonto"};
                // Entry 0 is the booking's own account, 1 and 2 are counter and tax account. With
                // EA set, the own account goes to Haben and the others to Soll; without it the
                // sides swap.
                for (int n = 0; n < 3; ++n) {
                    const Variant k = j->Value(QString::fromUtf8(konto[n]));
                    const Variant b = j->Value(QString::fromUtf8(betrag[n]));
                    if (!k.isNull() && !b.isNull())
                        addieren(k.toString(), d, (n == 0) == ea, b.toCurrency());
                }
            }
            j->MoveNext();
        }
        // Amounts that cancel, such as 5 and -5, leave a zero entry that addieren cannot foresee.
        // It has to go, or the map comparison would fail on its key.
        std::erase_if(werte, [](const auto& e) { return e.second.isZero(); });
        return werte;
    }

    void Durchlauf(int16_t beginn, uint64_t saat, int schritte)
    {
        Geschäftsjahr(beginn);
        Zufall z(saat);
        std::vector<int32_t> vorhanden;
        int32_t nächste = 1;
        dao::Workspace& ws = *Programm().Arbeitsbereich;
        for (int schritt = 0; schritt < schritte; ++schritt) {
            // Blocks of bookings share an outer transaction, as an import does.
            if (schritt % 200 == 0)
                ws.BeginTrans();
            // Of ten draws five add, three change and two delete, so the stock grows while old
            // bookings keep being touched. With nothing to change or delete, the step must add.
            const int art = vorhanden.empty() ? 0 : z.zahl(0, 9);
            Buchungspaar paar;
            Splittzeilenkopie vorher;
            if (art <= 4) {   // new
                const int32_t nr = nächste++;
                Zufallsbuchung(z, nr, true);
                vorhanden.push_back(nr);
                // Only the new element is filled, and no former lines are passed, as there is
                // nothing to take back.
                Laden(paar, 2, nr);
                dao::RecordsetPtr zeilen = Splittzeilen(nr);
                ASSERT_TRUE(KontenwerteVerbuchen(paar, zeilen.get(), nullptr, 0)) << schritt;
            } else if (art <= 7) {   // changed
                const int32_t nr = vorhanden[size_t(z.zahl(0, int(vorhanden.size()) - 1))];
                // Old state first, then the rewrite, then the new state: posting takes the old
                // values out and puts the new ones in, so both must be at hand.
                vorher = Laden(paar, 1, nr);
                Zufallsbuchung(z, nr, false);
                Laden(paar, 2, nr);
                dao::RecordsetPtr zeilen = Splittzeilen(nr);
                ASSERT_TRUE(KontenwerteVerbuchen(paar, zeilen.get(), &vorher, 0)) << schritt;
            } else {   // deleted
                const size_t i = size_t(z.zahl(0, int(vorhanden.size()) - 1));
                const int32_t nr = vorhanden[i];
                vorhanden.erase(vorhanden.begin() + std::ptrdiff_t(i));
                vorher = Laden(paar, 1, nr);
                db().Execute(QStringLiteral("DELETE FROM Journal WHERE LfdNr = ?"), dao::dbFailOnError, {Variant(nr)});
                db().Execute(QStringLiteral("DELETE FROM Splittbuchungen WHERE LfdNr = ?"), dao::dbFailOnError, {Variant(nr)});
                ASSERT_TRUE(KontenwerteVerbuchen(paar, nullptr, &vorher, 0)) << schritt;
            }
            // The second condition closes the last block when the count is no multiple of 200:
            // with 250 steps, step 249 commits the block begun at step 200.
            if (schritt % 200 == 199 || schritt == schritte - 1)
                ws.CommitTrans();
        }
        ASSERT_EQ(ws.TransactionLevel(), 0);

        const auto erwartet = NeuAufbau(beginn);
        // Guards against a run that passes because hardly anything was posted.
        ASSERT_GT(erwartet.size(), 100u);
        EXPECT_EQ(AlleMonatswerte(), erwartet);

        // The check against the journal agrees for every account and year.
        for (const char* konto : Konten)
            for (int16_t jahr = 2021; jahr <= 2025; ++jahr) {
                // Filled beforehand so that an empty result proves the check cleared it itself.
                // The years begin at 2021 because a fiscal year starting in July puts January to
                // June 2022 there.
                QString ergebnis = QStringLiteral("unverändert");
                KontenwertePrüfen(QString::fromUtf8(konto), jahr, false, ergebnis);
                EXPECT_TRUE(ergebnis.isEmpty()) << konto << " " << jahr << ": " << ergebnis.toStdString();
            }
    }
};

TEST_F(EigenschaftTest, RandomChangesPostedOneByOneEqualARebuildInTheCalendarYear)
{
    Durchlauf(1, 20240315, 3000);
}

TEST_F(EigenschaftTest, RandomChangesPostedOneByOneEqualARebuildInADeviatingFiscalYear)
{
    // Starting in July, January to June become months 7 to 12 of the year before, so the year
    // shift is exercised as well as the month shift.
    Durchlauf(7, 77, 3000);
}
