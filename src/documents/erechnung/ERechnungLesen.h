#pragma once
// Reading an XRechnung e-invoice in either syntax of EN 16931: UN/CEFACT Cross Industry Invoice
// (root `rsm:CrossIndustryInvoice`) or OASIS UBL (`Invoice` or `CreditNote`). The file is parsed
// as XML by namespace and local name, with the encoding it declares; every business term is taken
// from its own place in the tree. The file is outside input: a document type declaration is
// refused (no entity is expanded, nothing is fetched), and so is a file above 20 MB or with an
// element of more than 256 attributes (the reader's time stays linear in the file). The reader
// reads, it does not validate against the official schemas.
#include <array>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "base/Currency.h"
#include "base/Date.h"

// One business term: its label ("bt-1" …), the text as written in the file (untrimmed), the
// amount (rows 13 to 15 only, four decimals) and the date (rows 1 and 2 only).
struct ERechnungWert {
    QString Bezeichnung;
    QString Text;
    std::optional<Currency> Betrag;
    std::optional<Date> Datum;
};

// One VAT breakdown of the document header: category code ("S"), rate in percent, taxable
// amount and tax amount. An absent value counts 0.
struct ERechnungSteuer {
    QString Kategorie;
    double Satz = 0;
    Currency Basis;
    Currency Steuer;
};

enum class ERechnungSyntax { Keine, CII, UBL };

// The rows of `ERechnungWerte`, addressed by number by the booking assistant and the filing.
namespace ERgZeile {
inline constexpr int Rechnungsnummer = 0, Rechnungsdatum = 1, Fälligkeitsdatum = 2, Bestellreferenz = 3,
                     Käuferbuchungsreferenz = 4, Verkäufername = 5, Verkäuferkennung = 6, VerkäuferUStId = 7,
                     VerkäuferSteuernummer = 8, Käufername = 9, Käuferkennung = 10, KäuferUStId = 11,
                     Verwendungszweck = 12, Nettosumme = 13, Steuersumme = 14, Bruttosumme = 15;
}

struct ERechnungsdaten {
    ERechnungsdaten();
    // Rows 0 to 15, always labelled, the texts empty until a file is read.
    std::array<ERechnungWert, 16> ERechnungWerte;
    // One row per VAT breakdown of the header, in document order.
    std::vector<ERechnungSteuer> ERechnungSteuern;
    // The invoice type code (`TypeCode`, `InvoiceTypeCode` or `CreditNoteTypeCode`); empty when
    // the document has none.
    QString RechnungsTypCode;
    ERechnungSyntax Syntax = ERechnungSyntax::Keine;
    // True once a file has been read as an e-invoice.
    bool ERechnungGelesen = false;
    // Why a file was not read, as a message for the user (German, lines separated by "\r");
    // empty when it was read or when no file was named.
    QString Ablehnung;
};

// Largest file the reader accepts.
inline constexpr qint64 ERechnungHöchstgröße = 20LL * 1024 * 1024;
// Most attributes (namespace declarations included) one element may carry; an e-invoice needs a
// handful, a file with more is refused before it is parsed.
inline constexpr int ERechnungHöchstattribute = 256;

// Reads the file at `pfad`. An empty path or a missing file reads nothing and gives no message.
ERechnungsdaten ERechnungLesen(const QString& pfad);
// Reads the bytes of a file; `name` is only used in the messages.
ERechnungsdaten ERechnungAusDaten(const QByteArray& daten, const QString& name);
// The attributes (namespace declarations included) of every start tag the XML parser has handed
// over on this thread so far, over every file read, those of skipped elements included; counted
// as the parser hands each tag over, before the reader looks at it. A file refused before it is
// parsed (an element with too many attributes) adds none.
qint64 ERechnungGeparsteAttribute();

// The number at the start of a text: blanks skipped, an optional sign, digits with "." as the
// decimal separator and an optional exponent; reading stops at the first other character. Empty
// when there is no number.
QString ERgZahlAmAnfang(const QString& text);
// That number as an amount rounded to four decimals (0 when none, or beyond the amount type).
Currency ERgBetrag(const QString& text);
// That number as a rate (0 when none).
double ERgSatz(const QString& text);
