#pragma once
// The recapitulative statement (ZM): its period from the two dates of the EU list, its lines, the
// check of the sender's VAT ID, the ELSTER data part (one XML writer, UTF-8) and the semicolon
// file for the federal tax office's portal. An amount is cut to whole euros once, when it enters
// the lines (towards minus infinity); the data part and the file write that whole number.
#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "base/Currency.h"
#include "base/Date.h"

struct ZMZeitraum {
    QString Jahr;          // empty when the two dates lie in different years
    int16_t Code = 0;      // 1-4 quarters, 5 the year, 11-14 two months, 21-32 a month; 0 none
    QString Text;          // "1. Quartal", "Jan/Feb", "März" …; empty when none or the years differ
    bool Ab2010 = false;
};
ZMZeitraum ZMZeitraumErmitteln(Date von, Date bis);

struct ZMZeile {
    QString Land;          // the first two characters of the customer's VAT ID
    QString Nummer;        // the rest
    int64_t Betrag = 0;    // whole euros
    int Umsatzart = 0;     // 0 goods, 1 other services, 2 triangular transaction
};
// The amount of a line: whole euros towards minus infinity (1.234,56 gives 1234, -0,5 gives -1).
int64_t ZMBetrag(Currency betrag);

// The sender's VAT ID trimmed when it is two letters and 2 to 12 letters or digits; otherwise the
// message that names it.
std::optional<QString> ZMKnriPruefen(const QString& knri, QString& meldung);

struct ZMMeldung {
    QString ProduktVersion;
    QString Name, Strasse, PLZ, Ort;
    QString Knri;          // checked with ZMKnriPruefen
    bool Berichtigt = false, AnzeigeMonatlich = false, WiderrufMonatlich = false;
    ZMZeitraum Zeitraum;
    std::vector<ZMZeile> Zeilen;
};
QByteArray ZMDatenteil(const ZMMeldung& m);

// The base name of the protocol PDF: "ZMDO_Mandant_005_2021_JanFeb" ("/" taken out of the name).
QString ZMDateiname(int mandant, const ZMZeitraum& z);

// The portal file's text: the heading and one line per row, each ending in CR LF.
QString ZMPortalText(const std::vector<ZMZeile>& zeilen, bool ab2010);
// The path of the portal file: the directory with a trailing "/", the file name with the time
// suffix "_<year>_<period>" when asked, the extension; "/" is taken out of the file name only.
QString ZMPortalPfad(const QString& verzeichnis, const QString& datei, bool zeitangaben, const ZMZeitraum& z, const QString& endung);
// Whether a link may be opened after the export: only an http or https address.
bool ZMLinkErlaubt(const QString& link);
