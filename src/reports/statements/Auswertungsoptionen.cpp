// The period and switches of a statement computation from the window's options.
#include "reports/statements/Auswertungsoptionen.h"

// Turns the window's option record into the month range and switches of one computation, and
// supplies the caption and section texts. ZeitraumErmitteln derives the range;
// JahreszeitraumErmitteln builds on it and replaces the months alone, so the switches of both
// agree. The functions depend on their arguments only and can be called in any order.
Auswertungszeitraum ZeitraumErmitteln(const Auswertungsoptionen& o)
{
    Auswertungszeitraum z;
    z.VonMonat = int16_t(o.ZeitraumVon + 1);
    z.BisMonat = int16_t(o.ZeitraumBis + 1);
    z.MitABWerten = o.Option(Abschlussoption::MitABWerten);
    z.MitVorjahr = o.Option(Abschlussoption::MitVorjahreswerten);
    z.Kontobezeichnung = o.Option(Abschlussoption::Kontobezeichnung);
    if (z.MitABWerten)
        z.VonMonat = 0;
    // Comes after the step above because it overrides both months; a GuV ignores this option.
    if (!o.IstGuV && o.Option(Abschlussoption::NurABWerten)) {
        z.VonMonat = 0;
        z.BisMonat = 0;
    }
    // Reads the final BisMonat: an opening-balance Bilanz (0 to 0) keeps the suppression on
    // whatever the box says.
    z.NullUnterdrückung = !(o.Option(Abschlussoption::OhneNullUnterdrückung) && z.BisMonat > 0);
    return z;
}

Auswertungszeitraum JahreszeitraumErmitteln(const Auswertungsoptionen& o)
{
    Auswertungszeitraum z = ZeitraumErmitteln(o);
    // Taken from the switch, since z.VonMonat may already be 0 from NurABWerten.
    z.VonMonat = z.MitABWerten ? 0 : 1;
    z.BisMonat = 12;
    return z;
}

QString Abschlusstitel(bool istGuV)
{
    return istGuV ? QStringLiteral("Gewinn- u. Verlustrechnung") : QStringLiteral("Bilanz");
}

QString Abschlussfenstertitel(bool istGuV, int16_t jahr)
{
    return Abschlusstitel(istGuV) + u' ' + QString::number(jahr);
}

QString Seitentitel(int seite)
{
    switch (seite) {
    case Abschlussseite::Schnellübersicht:
        return QStringLiteral("Schnellübersicht");
    case Abschlussseite::Auflistung:
        return QStringLiteral("Konten-Auflistung");
    case Abschlussseite::Gliederung:
        return QStringLiteral("Gliederung");
    case Abschlussseite::EÜR:
        return QStringLiteral("EÜR");
    case Abschlussseite::Kategorien:
        return QStringLiteral("Kategorien");
    default:
        return QString();
    }
}

QString IniAbschnitt(bool istGuV)
{
    return istGuV ? QStringLiteral("GuV") : QStringLiteral("Bilanz");
}
