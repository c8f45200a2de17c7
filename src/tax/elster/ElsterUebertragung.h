#pragma once
// One run of an electronic return through the ELSTER library: the data part, the transfer header,
// the check, the send or the protocol only, and the evaluation of what the library answers. The
// window hands in what it holds and gets back the result; it shows the protocol itself and locks
// itself after a send. A send happens only with an opened certificate; nothing is counted as sent
// unless the library answered it with success, and only a send without test marker is logged.
#include <cstdint>

#include <QString>

#include "tax/elster/UStVADaten.h"
#include "tax/elster/ZMDaten.h"

// The test marker of test transmissions.
inline const QString ElsterTestmerker = QStringLiteral("700000004");
// The result code of a send refused because no certificate is open.
inline constexpr int32_t ElsterOhneZertifikat = -1;

struct Elsterlauf {
    bool NurProtokoll = false;
    bool Testbetrieb = false;
    QString ProxyServer, ProxyPort, ProxyBenutzer, ProxyPasswort;
    // The certificate: whether it is open, its handle and the PIN for it (never stored here).
    bool Authentifiziert = false;
    int32_t ZertifikatHandle = 0;
    QString ZertifikatPIN;
    QString ZertifikatPfad;            // the statement opens it when no handle is open
    QString OeffentlicherSchluessel;   // kept between the runs of a window
    QString Protokolldatei;            // base name of the protocol PDF in the data directory
    QString Titel;                     // the caption of the window's title, for the success message
    bool MeldungenAusblenden = false;  // no success message
};

struct Elsterergebnis {
    int32_t Code = 0;
    QString Fehlertext;
    QString Status;            // the final status line
    bool Rot = false;
    QString PdfDatei;          // the protocol's path
    bool Gesendet = false;     // the library answered a send with success
    QString Testmerker;        // what the run carried
};

// "UStVA_Mandant_007_2024_1_Quartal": client number with three digits, year, and the period text
// (kind 1) or "Sondervorauszahlung" (kinds 2 and 3); blanks removed, points made underscores.
QString UStVAProtokolldatei(int mandant, int16_t jahr, int16_t art, const QString& zeitraumText);

// The proxy of the settings into the run.
void ElsterProxyUebernehmen(Elsterlauf& lauf);

// The public key of the open certificate into lauf.OeffentlicherSchluessel; on failure the
// messages, the error text "Fehler bei der Authentifizierung" and lauf.Authentifiziert off.
void AuthentifizierungUmsetzen(Elsterlauf& lauf, QString& fehlertext);

// The runs of the pre-return (special prepayment, extension) and of the recapitulative statement.
// `zeitraum` of the UStVA run is its period code for the log.
Elsterergebnis UStVAUebertragen(const UStVAAnmeldung& anmeldung, Elsterlauf& lauf);
Elsterergebnis ZMUebertragen(const ZMMeldung& meldung, Elsterlauf& lauf);
