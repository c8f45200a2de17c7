#pragma once
// The check of a booking before it is written: the preparation of the record values, the rules of
// a normal booking and of a split booking, the VAT-ID rules and the placeholders of the booking
// text. Each broken rule is shown once in a box and ends the check; two rules are warnings that
// the user may overrule.
#include <QString>

#include "booking/Salden.h"
#include "core/Belegkreise.h"

struct Buchungsentwurf;
class Splittentwurf;

// What the check needs besides the booking: the VAT-ID lists and blocked code as the form read
// them, the mandatory fields, the account for rounding differences of split lines, and the state
// in which the balances of the cash check are computed.
struct Prüfkontext {
    QString UStIdNrZulassenKonten;
    QString UStIdNrSperreKonten;
    QString UStIdNrSperrKennung;
    bool UStIdNrFreigabePrüfung = false;   // client setting "BuchmaskeUStIdNrZulassen"
    bool UStIdNrSperrPrüfung = false;      // client setting "BuchmaskeUStIdNrSperre"
    Pflichtfeldtabelle Pflichtfelder;
    QString RundungsdifferenzKonto;
    Saldenlage Lage;
};

// Reads the VAT-ID settings, their account lists, the mandatory fields and the rounding account
// of the open client.
Prüfkontext PrüfkontextLesen();

struct Prüfergebnis {
    bool Angenommen = false;
    QString Fokus;   // objectName of the control that gets the focus, empty for none
};

// Checks the booking and, when it is accepted, fills its record values (VorlagennummerWert,
// KostenstelleWert, BuchungstextWert; a split booking also takes its first line into the header
// fields). A refused booking keeps what the user entered.
Prüfergebnis BuchungPrüfen(Buchungsentwurf& e, const Splittentwurf& zeilen, const Prüfkontext& k);

// False, after its message, when a normal booking (not a split booking) lacks the cost centre that
// the client's options require: for a free booking with "FreieBuchungMitKostenstelle", for any
// other with "NormalbuchungMitKostenstelle". With "BuchungKostenstelleBestandskontoSperre" a booking
// whose contra account is a balance-sheet account needs none.
bool KostenstellenpflichtErfüllt(const Buchungsentwurf& e, bool freieBuchung);
// The same rule for a booking without split lines given by its cost-centre text, its contra account
// and its kind (a free booking when freieBuchung).
bool KostenstellenpflichtErfüllt(const QString& kostenstelle, const QString& gegenkonto, bool freieBuchung);

// True, after its message, when the booking's VAT ID begins with the blocked code (the first two
// characters in capitals compared with the code as stored).
bool UStIdNrKennungPrüfen(const QString& ustIdNr, const QString& sperrKennung);

// The booking text with every placeholder replaced by the booking's values; `ersetzt` tells
// whether any was found.
QString PlatzhalterErsetzen(const Buchungsentwurf& e, bool& ersetzt);
