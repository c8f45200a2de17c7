#pragma once
// The generated books of the benchmarks: 300 accounts (the last 100 revenue accounts with
// automatic VAT on 1776), bookings of 2023 and 2024, every tenth a split booking with two lines,
// written straight into Journal and Splittbuchungen (the benchmark posts them afterwards, for
// instance by the reorganisation). What the books hold is worked out while they are written.
// Benchmarks with books of their own write their Journal rows through the same writer,
// `Journalschreiber`.
#include <array>
#include <random>
#include <vector>

#include <QString>

#include "Benchmandant.h"
#include "Benchzeit.h"
#include "base/Currency.h"
#include "base/Date.h"
#include "base/Variant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"

// One booking as the benchmarks write it into Journal before it is posted: a booking of its own
// (not new, not a correction) in euros at the rate 1, its currency amount the gross amount.
struct Benchbuchung {
    int32_t LfdNr = 0;
    Date Belegdatum;
    QString Belegnummer;
    QString Buchungstext = QStringLiteral("Buchung");
    bool EA = false;
    Variant Ausgangskonto, Gegenkonto, UStKonto;   // Null for none
    Currency Brutto, Netto, UStBetrag;
    bool Splittbuchung = false;
    double Kostenstelle = 0;   // written by a writer with cost centres only
};

// The writer of the benchmarks' Journal rows: one statement prepared once, one row a call, inside
// the caller's transaction.
class Journalschreiber {
public:
    explicit Journalschreiber(dao::Database& db, bool mitKostenstelle = false) : mitKostenstelle_(mitKostenstelle)
    {
        befehl_ = db.CreateQueryDef(
            QStringLiteral("INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer, Buchungstext, EA, Ausgangskonto,"
                           " Gegenkonto, USTKonto, Brutto, Netto, USTBetrag, Rechenart, Splittbuchung, Neubuchung,"
                           " Korrekturbuchung, Währung, Währungsbetrag, Währungkurs, Währungseinheit, Währungsstellen%1)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'B', ?, False, False, 'EUR', ?, 1, 1, -1%2)")
                .arg(mitKostenstelle ? QStringLiteral(", Kostenstelle") : QString(), mitKostenstelle ? QStringLiteral(", ?") : QString()));
    }

    void Schreiben(const Benchbuchung& b)
    {
        werte_ = {Variant(b.LfdNr),   Variant(b.Belegdatum), Variant(b.Belegnummer), Variant(b.Buchungstext),
                  Variant(b.EA),      b.Ausgangskonto,       b.Gegenkonto,           b.UStKonto,
                  Variant(b.Brutto),  Variant(b.Netto),      Variant(b.UStBetrag),   Variant(b.Splittbuchung),
                  Variant(b.Brutto)};
        if (mitKostenstelle_)
            werte_.push_back(Variant(b.Kostenstelle));
        befehl_->Execute(werte_);
    }

private:
    dao::QueryDefPtr befehl_;
    bool mitKostenstelle_;
    std::vector<Variant> werte_;
};

// What the checks of 2024 must find in the generated books, worked out from the bookings as they
// are written: per month the journal's debit and credit, the balance of the automatic accounts and
// of their VAT account; the split bookings and the rows.
struct Buchungserwartung {
    std::array<Currency, 13> Soll{}, Haben{}, Automatik{}, USt{};
    long Zeilen = 0;
    std::vector<int32_t> Splittbuchungen;
};

struct Buchungsgenerator {
    int Anzahl = 100000;
    // Cost centres 10, 20, … (Kostenstellen × 10) on every booking and split line; 0 for none.
    int Kostenstellen = 0;
    // The first accounts that are expense accounts ("A") instead of stock accounts ("B").
    int Aufwandskonten = 0;
};

// Accounts "1000", "1010", … "3990": 0 … 199 stock (or expense) accounts, 200 … 299 revenue.
inline QString GeneratorKonto(int k)
{
    return QString::number(1000 + k * 10);
}

inline void BuchungenErzeugen(dao::Database& db, dao::Workspace& ws, const Buchungsgenerator& g, Buchungserwartung& e)
{
    ws.BeginTrans();
    for (int k = 0; k < 300; ++k) {
        const QString nr = GeneratorKonto(k);
        const bool erlös = k >= 200;
        db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart, AutomatikUST, Saldierung)"
                                  " VALUES (?, ?, ?, ?, ?)"),
                   dao::dbFailOnError,
                   {Variant(nr), Variant(QStringLiteral("Konto ") + nr), Variant(erlös ? "E" : (k < g.Aufwandskonten ? "A" : "B")),
                    erlös ? Variant("1776") : Variant::null(), Variant(!erlös)});
    }
    db.Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart, USTProzent) VALUES ('1776', 'USt', 'V', 19)"),
               dao::dbFailOnError);
    for (int k = 1; k <= g.Kostenstellen; ++k)
        db.Execute(QStringLiteral("INSERT INTO Kostenstellen (Kostenstelle, Text) VALUES (?, ?)"), dao::dbFailOnError,
                   {Variant(double(k * 10)), Variant(QStringLiteral("Kostenstelle %1").arg(k * 10))});
    std::mt19937_64 gen(815);
    std::uniform_int_distribution<int> konto(0, 199), erlös(200, 299), monat(1, 12), tag(1, 28);
    std::uniform_int_distribution<int64_t> netto(100, 1'000'000);
    std::uniform_int_distribution<int> kostenstelle(1, std::max(1, g.Kostenstellen));
    Journalschreiber journal(db, g.Kostenstellen > 0);
    for (int i = 1; i <= g.Anzahl; ++i) {
        const Currency n = Currency::fromRaw(netto(gen) * 100);
        const Currency u = n.mulRate(0.19).rounded(2);
        const bool splitt = i % 10 == 0;
        const Date datum = Date::fromYmd(i % 3 == 0 ? 2023 : 2024, monat(gen), tag(gen));
        const QString aus = GeneratorKonto(konto(gen));
        const QString gegen = GeneratorKonto(erlös(gen));
        Benchbuchung b;
        b.LfdNr = int32_t(i);
        b.Belegdatum = datum;
        b.Belegnummer = QString::number(i % 100000);
        b.EA = i % 4 == 0;
        b.Ausgangskonto = Variant(aus);
        b.Gegenkonto = Variant(gegen);
        b.UStKonto = Variant("1776");
        b.Brutto = n + u;
        b.Netto = n;
        b.UStBetrag = u;
        b.Splittbuchung = splitt;
        double ks1 = 0, ks2 = 0;
        if (g.Kostenstellen > 0) {
            ks1 = double(kostenstelle(gen) * 10);
            ks2 = double(kostenstelle(gen) * 10);
            b.Kostenstelle = splitt ? 0.0 : ks1;
        }
        journal.Schreiben(b);
        if (datum.year() == 2024) {
            const size_t m = size_t(datum.month());
            const bool ausgabe = i % 4 == 0;
            if (splitt) {
                // The lines: the first account in debit, the revenue account in credit, each the net amount.
                e.Soll[m] += n;
                e.Haben[m] += n;
                e.Automatik[m] -= n;
                e.Zeilen += 2;
                e.Splittbuchungen.push_back(int32_t(i));
            } else {
                // Income: gross in debit, net and VAT in credit; an expense the other way round.
                e.Soll[m] += n + u;
                e.Haben[m] += n + u;
                e.Automatik[m] += ausgabe ? n : -n;
                e.USt[m] += ausgabe ? u : -u;
                ++e.Zeilen;
            }
        }
        if (splitt && g.Kostenstellen > 0) {
            db.Execute(QStringLiteral("INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, Soll, SollW, Kostenstelle)"
                                      " VALUES (?, 1, ?, ?, ?, ?)"),
                       dao::dbFailOnError, {Variant(int32_t(i)), Variant(aus), Variant(n), Variant(n), Variant(ks1)});
            db.Execute(QStringLiteral("INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, Haben, HabenW, Kostenstelle)"
                                      " VALUES (?, 2, ?, ?, ?, ?)"),
                       dao::dbFailOnError, {Variant(int32_t(i)), Variant(gegen), Variant(n), Variant(n), Variant(ks2)});
        } else if (splitt) {
            db.Execute(QStringLiteral("INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, Soll, SollW) VALUES (?, 1, ?, ?, ?)"),
                       dao::dbFailOnError, {Variant(int32_t(i)), Variant(aus), Variant(n), Variant(n)});
            db.Execute(QStringLiteral("INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, Haben, HabenW) VALUES (?, 2, ?, ?, ?)"),
                       dao::dbFailOnError, {Variant(int32_t(i)), Variant(gegen), Variant(n), Variant(n)});
        }
    }
    ws.CommitTrans();
}

namespace {

// A client of a benchmark with the generator's books.
struct Generatormandant {
    dao::Database* Datenbank = nullptr;   // nullptr: the client could not be made
    double Schreibzeit = 0;               // seconds the books took to write
};

// The client of a benchmark with the generator's books: created and opened in `ordner`
// (BenchmandantÖffnen), `g`'s books written into it and what they hold in `e`. Says on stderr
// why the client could not be made.
inline Generatormandant GeneratormandantÖffnen(const QString& ordner, const Buchungsgenerator& g, Buchungserwartung& e, int16_t nr = 1)
{
    Generatormandant m;
    if (!BenchmandantÖffnen(ordner, nr))
        return m;
    m.Datenbank = OffenerMandant().MandantDatenbank.get();
    const auto start = benchzeit::Uhrzeit::now();
    BuchungenErzeugen(*m.Datenbank, ArbeitsbereichHolen(), g, e);
    m.Schreibzeit = benchzeit::Sekunden(start);
    return m;
}

}  // namespace
