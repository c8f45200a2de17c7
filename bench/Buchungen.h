#pragma once
// The generated bookings of the benchmarks of posting: three postings each, made one after the
// other from a fixed seed, so that any number of them costs no memory and every run sees the same.
#include <random>

#include "base/Currency.h"
#include "base/Date.h"
#include "posting/Buchen.h"

namespace {

class Buchungsquelle {
public:
    const Buchungspaar& Nächste()
    {
        BuchungsWerte& w = paar_[2];
        w.LfdNr = ++nummer_;
        w.EA = prozent_(gen_) <= 40;
        w.Belegdatum = Date::fromYmd(2024, monat_(gen_), tag_(gen_));
        const Currency netto = Currency::fromRaw(betrag_(gen_));
        const Currency ust = netto.mulRate(0.19);
        w.Betrag = {Variant(), Variant(netto + ust), Variant(netto), Variant(ust)};
        w.Konto = {Variant(), Variant(QString::number(1000 + konto_(gen_))), Variant(QString::number(4000 + konto_(gen_))),
                   Variant(QStringLiteral("1776"))};
        return paar_;
    }

private:
    std::mt19937_64 gen_{4711};
    std::uniform_int_distribution<int> konto_{0, 299}, monat_{1, 12}, tag_{1, 28}, prozent_{1, 100};
    std::uniform_int_distribution<int64_t> betrag_{1, 100'000'000};
    Buchungspaar paar_;
    int32_t nummer_ = 0;
};

// Gross amount on the debit side of an income, net and VAT on the credit side; an expense swaps.
inline bool Haben(const BuchungsWerte& w, size_t n)
{
    return (n == 1) == w.EA;
}

const char* const JournalSql =
    "INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer, Buchungstext, EA, Ausgangskonto, Gegenkonto, USTKonto,"
    " Brutto, Netto, USTBetrag, Rechenart, Splittbuchung, Neubuchung, Korrekturbuchung, Währung, Währungsbetrag,"
    " Währungkurs, Währungseinheit, Währungsstellen)"
    " VALUES (?, ?, ?, 'Buchung', ?, ?, ?, ?, ?, ?, ?, 'B', 0, 0, 0, 'EUR', ?, 1, 1, -1)";

}  // namespace
