#pragma once
// Sums of the journal for the outlines: the net amounts of the bookings and split lines of a
// range of fiscal months of one fiscal year, selected by cost centre, by a text search, by the
// user's own condition or by cost centres together with accounts. Read only; values go into the
// statements as bound values.
#include <array>
#include <cstdint>
#include <map>

#include <QString>
#include <QStringList>
#include <vector>

#include "base/Variant.h"

#include "base/Currency.h"

// The amounts: an unsplit booking counts its Netto on the debit side when EA is set, else on the
// credit side; a split booking counts each split line's Soll and Haben. The result is debit minus
// credit with `sollMinusHaben`, else credit minus debit; 0 when no statement runs or it fails.
//
// Months are fiscal months 1 to 12 of the fiscal year that begins in `jahr` (past 12 they roll
// into the next calendar year); a from month after the to month gives 0. While a statement runs,
// ZeitraumVon/ZeitraumBis hold the range; afterwards they hold the whole fiscal year of the
// booking year again.

// The bookings of the cost centres of `kostenstellen` (entries separated by ";"; only keys take
// part: numbers, or with text keys every entry that is no "Textsuche:"/"SQLSuche:") that touch an
// account of `konten` (separated by ","; a split booking with its lines on the account, an
// unsplit one when the account is its Ausgangskonto, Gegenkonto or USTKonto; an empty list asks
// for the empty account number). Without a key: 0 and no statement. When the combined statement
// is too large for the database, the sum is formed account by account.
Currency JournalKontenSummeErmitteln(int16_t vonMonat, int16_t bisMonat, int16_t jahr, bool sollMinusHaben,
                                     const QString& kostenstellen, const QString& konten);

// The bookings of one entry of a cost-centre selection (Kostenstellenelement):
//  - a key: the cost centre (a split line's own, else the booking's); a number, or with text keys
//    the text;
//  - "Textsuche:" field ":" text (prefix anywhere, any letter case): the bookings whose field, a
//    column of Journal or Splittbuchungen ("Buchungstext", "Splittbuchungen.Buchungstext"),
//    contains the text; an empty part or an unknown field gives 0;
//  - "SQLSuche:" condition (the text up to the next ":"): the bookings that satisfy the user's
//    condition, run as the user's statement over Journal and Splittbuchungen only; a condition
//    that is refused or fails gives 0;
//  - anything else: 0.
Currency JournalSummeErmitteln(int16_t vonMonat, int16_t bisMonat, int16_t jahr, bool sollMinusHaben,
                               const QString& element);

// The condition of JournalKontenSummeErmitteln: the keys' terms joined by " OR " and the accounts'
// terms joined by " OR ", each in parentheses, joined by " AND " and enclosed once more; their
// values appended to `werte` in the order of their "?". Empty when no entry is a key.
QString JournalKontenBedingung(const QString& kostenstellen, const QString& konten, std::vector<Variant>& werte);

// Debit and credit of every cost centre in each fiscal month (1 to 12) of the fiscal year that
// begins in `jahr`, read by one grouped statement, by key text (KostenstellenSchlüsseltext). The
// same figures as JournalSummeErmitteln for a key, for all keys and months at once.
struct Kostenstellenmonate {
    std::array<Currency, 13> Soll{}, Haben{};
    // Debit minus credit (or credit minus debit) of months von..bis.
    Currency Summe(int16_t von, int16_t bis, bool sollMinusHaben) const;
};
std::map<QString, Kostenstellenmonate> JournalKostenstellenMonate(int16_t jahr);
// The key of an entry as JournalKostenstellenMonate files it; empty when the entry is no key.
QString KostenstellenSchlüsseltext(const QString& element);
QString KostenstellenSchlüsseltext(const Variant& schlüssel);

// The kind of a cost-centre entry as JournalSummeErmitteln reads it.
enum class Kostenstellenart { Keine, Schlüssel, Textsuche, SQLSuche };
Kostenstellenart KostenstellenelementArt(const QString& element);

// The pieces of a selection text cut at `trenner`, trimmed, in order (an empty text gives one
// empty part).
QStringList SelektionTeilen(const QString& text, const QString& trenner);

// The ":"-parts of an entry, trimmed.
QStringList KostenstellenelementTeile(const QString& element);
