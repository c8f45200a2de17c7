#pragma once
// The data part of an electronic VAT return (pre-return, special prepayment, deadline extension)
// as one UTF-8 XML document, written by one XML writer: every text is escaped once, every
// character (also "€" and umlauts) reaches the library as UTF-8.
#include <array>
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "base/ArrayObjekt.h"
#include "base/Date.h"

namespace UStVAAnmeldeart {
inline constexpr int16_t Voranmeldung = 1;
inline constexpr int16_t Sondervorauszahlung = 2;
inline constexpr int16_t Dauerfristverlaengerung = 3;
}  // namespace UStVAAnmeldeart

// What the ELSTER window hands over to build the data part.
struct UStVAAnmeldung {
    int16_t Art = UStVAAnmeldeart::Voranmeldung;
    int16_t Jahr = 0;
    int16_t Zeitraum = 0;          // 1-12 a month, 41-44 a quarter (pre-return only)
    QString Empfaenger;            // four digits: state and tax office
    QString Steuernummer;          // the 13-digit ELSTER tax number
    QString HerstellerID;          // the program setting "ElsterHerstellerID"
    QString ProduktVersion;        // "36.0.2"
    QString Name, Strasse, PLZ, Ort;   // the sender
    std::array<QString, 5> Berater;    // adviser's name, profession, dialling code, telephone, client name
    bool Berichtigt = false, BelegeBeigefuegt = false, ManuelleBearbeitung = false, EinzugWiderruf = false, Verrechnung = false;
    QString Begruendung;           // reason for manual processing
    int ManuelleBearbeitungGrund = 0;  // from 2026: the chosen entry of the list of reasons
    // Per row: column 0 the Kennzahl, column 1 the amount (whole euros for the tax bases, cents
    // for the others; a number or the text of one).
    const ArrayObjekt* Kennzahlen = nullptr;
    Date Erstellungsdatum;
};

// The Kennzahlen written in whole euros (the tax bases); all others in euros and cents.
bool UStVAKennzahlInEuro(int kennzahl);
// The text of a Kennzahl's amount: whole euros without separators, or the cents as euros with
// two decimals and a point ("1234.56", "-0.05").
QString UStVAKennzahlWert(int kennzahl, const Variant& wert);
// The namespace of the pre-return of `jahr` (from 2021).
QString UStVANamensraum(int16_t jahr);
// The sender on one line: "Name, Straße, PLZ Ort", trimmed, on one line.
QString UStVAAbsenderEinzeilig(const UStVAAnmeldung& a);
// The data part: DatenTeil with the user-data header and the return of the kind.
QByteArray UStVADatenteil(const UStVAAnmeldung& a);
// The data kind and version for the library: "UStVA_" + year.
QString UStVADatenartVersion(int16_t jahr);
