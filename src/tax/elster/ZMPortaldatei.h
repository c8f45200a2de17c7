#pragma once
// The recapitulative statement from the EU list: its lines, the default kind of turnover of a
// customer from the personal accounts, and writing the file for the federal tax office's portal.
#include <optional>
#include <vector>

#include <QString>

#include "base/Currency.h"
#include "tax/elster/ZMDaten.h"

// One row of the EU list: the customer's VAT ID and the debit and credit sums.
struct EUListenzeile {
    QString UStIdNr;
    Currency Soll, Haben;
};
// The lines: country code (the first two characters), the rest of the VAT ID (nothing trimmed),
// credit minus debit in whole euros towards minus infinity, kind 0.
std::vector<ZMZeile> ZMZeilenAusListe(const std::vector<EUListenzeile>& liste);

// The kind of turnover stored at the personal account with this VAT ID (0 goods, 1 other
// services, 2 triangular transaction); nothing when no account has it. The VAT ID is a bound value.
std::optional<int> EGUmsatzVorgabe(const QString& ustIdNr);

// Writes the portal file (code page 1252, CR LF) in one piece; false with the reason.
bool ZMPortalDateiSchreiben(const QString& pfad, const QString& text, QString& fehler);
