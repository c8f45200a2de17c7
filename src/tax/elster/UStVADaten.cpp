/*
 * Turns one filled UStVAAnmeldung into the XML text of a VAT return. UStVADatenteil writes the
 * document from the outside in, in output order, and calls small helpers for the texts it needs:
 * the amount of a Kennzahl, the namespace and the sender line. The year picks one of two layouts
 * (before 2021, from 2021 on), and the kind of return decides which fields follow the tax number.
 * No state is kept between calls, and the input is written without being validated, so the caller
 * has to fill it correctly first.
 */
#include "tax/elster/UStVADaten.h"

#include <QXmlStreamWriter>

#include "tax/elster/ElsterHilfen.h"

bool UStVAKennzahlInEuro(int k)
{
    // The search below reads the whole table, so a new entry may stand anywhere. A number that is
    // missing here counts as euros and cents: 81 gives true, 83 gives false.
    static const int euro[] = {21, 35, 38, 41, 42, 43, 44, 45, 46, 48, 49, 50, 51, 52, 60, 68,
                               73, 76, 77, 78, 81, 84, 86, 87, 89, 90, 91, 93, 94, 95, 97};
    for (int e : euro)
        if (e == k)
            return true;
    return false;
}

// The unit of the input depends on the Kennzahl: euros for the tax bases, cents for the rest. The
// same 123456 therefore becomes "123456" for 81 and "1234.56" for 83.
QString UStVAKennzahlWert(int kennzahl, const Variant& wert)
{
    // The amount by its numeric value: a number, or a text with leading zeros ("045", "-005").
    bool ok = false;
    // ok stays false for an empty value too, so both an empty value and a failed conversion go on
    // to the text parse. What that cannot read either becomes a default Currency.
    Currency betrag = wert.isNullOrEmpty() ? Currency() : wert.toCurrency(&ok);
    if (!ok)
        betrag = Currency::parseDot(wert.toString().trimmed()).value_or(Currency());
    // Rounding has to come before the integer division, which would otherwise just cut the
    // fraction off.
    if (UStVAKennzahlInEuro(kennzahl))
        return QString::number(betrag.rounded(0).raw() / Currency::Scale);
    const int64_t cent = betrag.rounded(0).raw() / Currency::Scale;
    // The sign is split off because -5 / 100 is 0 in integers and would lose the minus: -5 cents
    // gives a = 5, then "-", "0", "." and "05".
    const int64_t a = cent < 0 ? -cent : cent;
    return (cent < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLatin1Char('.')
           + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString UStVANamensraum(int16_t jahr)
{
    return QStringLiteral("http://finkonsens.de/elster/elsteranmeldung/ustva/v") + QStringLiteral("%1").arg(jahr, 4, 10, QLatin1Char('0'));
}

QString UStVAAbsenderEinzeilig(const UStVAAnmeldung& a)
{
    return TextEinzeilig(a.Name.trimmed() + QStringLiteral(", ") + a.Strasse.trimmed() + QStringLiteral(", ") + a.PLZ.trimmed()
                         + QLatin1Char(' ') + a.Ort.trimmed());
}

QString UStVADatenartVersion(int16_t jahr)
{
    return QStringLiteral("UStVA_") + QString::number(jahr);
}

namespace {

// Writes an element that holds text and nothing else. It closes the element itself, so an element
// with attributes, such as Empfaenger, has to be written step by step instead.
void Element(QXmlStreamWriter& w, const QString& name, const QString& inhalt)
{
    w.writeStartElement(name);
    w.writeCharacters(inhalt);
    w.writeEndElement();
}

}  // namespace

// Each writeStartElement needs its writeEndElement at the right depth, since the writer simply
// closes the innermost open element. a.Kennzahlen is borrowed and must stay valid during the call.
QByteArray UStVADatenteil(const UStVAAnmeldung& a)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(false);
    // Year, month and day without separators, zero-padded: 5 March 2024 gives "20240305".
    const QString datum = QStringLiteral("%1%2%3")
                              .arg(a.Erstellungsdatum.year(), 4, 10, QLatin1Char('0'))
                              .arg(a.Erstellungsdatum.month(), 2, 10, QLatin1Char('0'))
                              .arg(a.Erstellungsdatum.day(), 2, 10, QLatin1Char('0'));
    const bool ab2021 = a.Jahr >= 2021;
    w.writeStartElement(QStringLiteral("DatenTeil"));
    w.writeStartElement(QStringLiteral("Nutzdatenblock"));
    w.writeStartElement(QStringLiteral("NutzdatenHeader"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("11"));
    Element(w, QStringLiteral("NutzdatenTicket"), QStringLiteral("1"));
    w.writeStartElement(QStringLiteral("Empfaenger"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("F"));
    w.writeCharacters(a.Empfaenger);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Hersteller"));
    Element(w, QStringLiteral("ProduktName"), QStringLiteral("QZ-Buch"));
    Element(w, QStringLiteral("ProduktVersion"), a.ProduktVersion);
    w.writeEndElement();
    Element(w, QStringLiteral("DatenLieferant"), UStVAAbsenderEinzeilig(a));
    w.writeEndElement();  // NutzdatenHeader
    w.writeStartElement(QStringLiteral("Nutzdaten"));
    w.writeStartElement(QStringLiteral("Anmeldungssteuern"));
    if (ab2021) {
        // Namespace and attributes must be written before the first child element, while the start
        // tag is still open.
        w.writeDefaultNamespace(UStVANamensraum(a.Jahr));
        w.writeAttribute(QStringLiteral("version"), QString::number(a.Jahr));
        Element(w, QStringLiteral("Erstellungsdatum"), datum);
    } else {
        w.writeAttribute(QStringLiteral("art"), QStringLiteral("UStVA"));
        w.writeAttribute(QStringLiteral("version"), QString::number(a.Jahr) + QStringLiteral("01"));
    }
    w.writeStartElement(QStringLiteral("DatenLieferant"));
    Element(w, QStringLiteral("Name"), a.Name.trimmed());
    Element(w, QStringLiteral("Strasse"), a.Strasse.trimmed());
    Element(w, QStringLiteral("PLZ"), a.PLZ.trimmed());
    Element(w, QStringLiteral("Ort"), a.Ort.trimmed());
    w.writeEndElement();
    // The older layout has the creation date after the sender, the newer one before it, hence the
    // two places.
    if (!ab2021)
        Element(w, QStringLiteral("Erstellungsdatum"), datum);
    w.writeStartElement(QStringLiteral("Steuerfall"));
    const char* art = a.Art == UStVAAnmeldeart::Sondervorauszahlung ? "Umsatzsteuersondervorauszahlung"
                      : a.Art == UStVAAnmeldeart::Dauerfristverlaengerung ? "Dauerfristverlaengerung"
                                                                         : "Umsatzsteuervoranmeldung";
    w.writeStartElement(QString::fromLatin1(art));
    Element(w, QStringLiteral("Jahr"), QString::number(a.Jahr));
    // Two digits: March gives "03", the first quarter "41".
    if (a.Art == UStVAAnmeldeart::Voranmeldung)
        Element(w, QStringLiteral("Zeitraum"), QStringLiteral("%1").arg(a.Zeitraum, 2, 10, QLatin1Char('0')));
    Element(w, QStringLiteral("Steuernummer"), a.Steuernummer);
    // The five adviser fields keep their positions even when empty, because each one adds its "*".
    // ID 12345 with just the name Muster gives "12345*Muster****".
    QString kz09 = a.HerstellerID;
    for (const QString& b : a.Berater)
        kz09 += QLatin1Char('*') + b.trimmed();
    Element(w, QStringLiteral("Kz09"), kz09);
    // A deadline extension ends with Kz09; the flags and amounts below belong to the other two
    // kinds.
    if (a.Art != UStVAAnmeldeart::Dauerfristverlaengerung) {
        if (a.Berichtigt)
            Element(w, QStringLiteral("Kz10"), QStringLiteral("1"));
        if (a.BelegeBeigefuegt)
            Element(w, QStringLiteral("Kz22"), QStringLiteral("1"));
        if (a.ManuelleBearbeitung && a.Jahr >= 2017 && a.Jahr <= 2025) {
            Element(w, QStringLiteral("Kz23"), QStringLiteral("1"));
            Element(w, QStringLiteral("Kz23_Begruendung"), a.Begruendung.trimmed());
        }
        if (a.EinzugWiderruf)
            Element(w, QStringLiteral("Kz26"), QStringLiteral("1"));
        if (a.Verrechnung)
            Element(w, QStringLiteral("Kz29"), QStringLiteral("1"));
        if (const ArrayObjekt* k = a.Kennzahlen) {
            // Both bounds are inclusive and come from the array, so it may start at 0 or 1. Rows
            // are written in their given order, zero amounts included.
            for (int r = k->LowerBound(1); r <= k->UpperBound(1); ++r) {
                const int n = k->Value(r, 0).toString().trimmed().toInt();
                Element(w, QStringLiteral("Kz%1").arg(n, 2, 10, QLatin1Char('0')), UStVAKennzahlWert(n, k->Value(r, 1)));
            }
        }
        // From 2026 the numbered reason replaces the Kz23 flag, and it follows the amounts instead
        // of preceding them.
        if (a.Jahr >= 2026 && a.ManuelleBearbeitungGrund >= 1) {
            Element(w, QStringLiteral("Kz500"), QString::number(a.ManuelleBearbeitungGrund));
            Element(w, QStringLiteral("Kz500_Begruendung"), a.Begruendung.trimmed());
        }
    }
    w.writeEndElement();  // kind
    w.writeEndElement();  // Steuerfall
    w.writeEndElement();  // Anmeldungssteuern
    w.writeEndElement();  // Nutzdaten
    w.writeEndElement();  // Nutzdatenblock
    w.writeEndElement();  // DatenTeil
    return xml;
}
