#pragma once
// What the VAT pre-return lists take from outside the evaluation: the official texts of the form
// fields from the delivered file "UStVA_Feldtexte.txt", and the payable amount (Zahllast,
// Kennziffer 83) of a period, which the VAT return's preparation works out and installs here.
#include <cstdint>
#include <functional>

#include <QString>

#include "base/ArrayObjekt.h"

// The text a list shows for a Kennziffer that the file has no text for.
inline const QString UStVAFeldtextFehlt = QStringLiteral("<Achtung! Text fehlt, bei Bebuchung bitte prüfen>");

// Fills `tabelle` from "UStVA_Feldtexte.txt" in the folder of the delivered files
// (Installationsverzeichnis): code page 1252, lines ending in CR LF, fields separated by a tab
// (year, Kennziffer, text; further fields ignored), each field trimmed of blanks. Row i (from 1)
// holds in column 1 the key (year followed by Kennziffer, "202481") and in column 2 the text;
// the rows are sorted by the key. A missing, unreadable or empty file leaves no rows; nothing is
// reported.
void UStVAFeldtexteLaden(ArrayObjekt& tabelle);

// The text of Kennziffer `kennziffer` of the form of year `jahr`: the row whose key equals year and
// Kennziffer (compared as numbers). A row without text gives the empty text; no row gives
// UStVAFeldtextFehlt. With the same key twice the first row in key order counts.
QString UStVAFeldtextErmitteln(const ArrayObjekt& tabelle, int16_t jahr, const Variant& kennziffer);

// A question for the payable amount of a period of the open client.
struct ZahllastAnfrage {
    int16_t VonMonat = 1;      // fiscal months of the period
    int16_t BisMonat = 1;
    int16_t Jahr = 0;          // fiscal year
    int16_t Art = 1;           // 1 normal return, 3 normal return less the special prepayment
    // The values: per row the Kennziffer in column 1 and the period's debit and credit totals in
    // columns 5 and 6 (rows from 1).
    const ArrayObjekt* Werte = nullptr;
    bool EuroBeträge = false;
    bool EGAutomatik = false;  // adds computed input tax for EU acquisitions and reverse charge
};

struct ZahllastAntwort {
    int64_t Hundertstel = 0;   // the payable amount in hundredths of the currency unit (negative: refund)
    bool Abgelehnt = true;     // the period was refused (then Hundertstel is 0)
};

// Works out the payable amount through the installed source, silently: no question, no message.
// Without a source every period is refused, so the lists leave their payable-amount footers blank.
ZahllastAntwort ZahllastErmitteln(const ZahllastAnfrage& anfrage);

// Installs the source of the payable amount (the VAT return's preparation installs itself at
// start); an empty function restores the default, which refuses. Returns the previous source.
using Zahllastquelle = std::function<ZahllastAntwort(const ZahllastAnfrage&)>;
Zahllastquelle ZahllastquelleSetzen(Zahllastquelle quelle);

// The year whose sum of VAT prepayments ("UStSummeVorauszahlung" + year) is the basis of the
// special prepayment in the UStVA list of `jahr` with print form `ausdruck`: the year before; for
// the form "Formular Sondervorauszahlung" (2) of a client with a deviating fiscal year the year
// itself.
int16_t UStVABasisjahr(int16_t jahr, int16_t ausdruck);
