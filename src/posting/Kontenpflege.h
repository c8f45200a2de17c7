#pragma once
// Upkeep of the account values beside KontenwerteAbgleichen: the check of one account's monthly
// values against the journal, and carrying a changed account number into every table that refers
// to the account.
#include <cstdint>

#include <QString>

// Compares the twelve monthly debit and credit totals of (konto, jahr) in Kontenwerte with the
// sums of the journal in that fiscal year. `ergebnis` gets one line per differing value ("Fehler
// beim Sollwert im 3.Geschäftsmonat!   Kontowert:… Journalwert: …"), empty when all agree. With
// `anzeige` the outcome is shown in a message (busy cursor and status text meanwhile).
void KontenwertePrüfen(const QString& konto, int16_t jahr, bool anzeige, QString& ergebnis);

// Creates in Konten every account number that Kontenwerte uses but Konten lacks, so that their
// values (opening balances and budgets among them) keep an account: a balance account (Kontoart
// "B") named "<Fehl-Konto Reorg-Lauf>", added through KontenTabelle (opened when it is not), all in
// one transaction. Returns the number of accounts created; on an error that transaction is rolled
// back (the caller's stays open) and the error is thrown.
long FehlkontenAnlegen();
// The message that names the created accounts: "Achtung! Es wurden 2 Fehlkonten neu angelegt!".
QString FehlkontenMeldung(long angelegt);

// Carries the account number `alt` over to `neu` in one transaction: the Konten row itself (when
// no other row holds `neu` yet; a change of letter case alone is made on the row), the automatic
// VAT, private-share and consolidation accounts of Konten, Kontenwerte (empty rows already made
// for `neu` in a year that `alt` has give way), templates, journal, assets, split lines and split
// templates, cost-centre budgets, low-value assets, categories and the client setting
// KontoNrRundungsdifferenz. History and protocol tables keep the old number. On any failure
// everything is rolled back, the error is shown and `erfolg` is set false (the caller passes
// true); an empty new or old number is such a failure. The outcome is written to the action log.
void KontoNummerÄndern(const QString& neu, const QString& alt, bool& erfolg);
