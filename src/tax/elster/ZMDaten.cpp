/*
 * Prepares the recapitulative statement and writes it in two forms: as ELSTER XML and as semicolon
 * text for the portal. ZMZeitraumErmitteln turns two dates into the period that the XML and both
 * name builders use, and ZMBetrag cuts amounts before they are stored in a ZMZeile. ZMDatenteil
 * and ZMPortalText then write the same lines without calculating again. The caller checks the
 * sender's VAT ID with ZMKnriPruefen first, because ZMDatenteil merely trims it.
 */
#include "tax/elster/ZMDaten.h"

#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamWriter>

#include "tax/UStVAProtokoll.h"
#include "tax/elster/ElsterHilfen.h"

// Compares just the months of the two dates; the days play no part. January to March gives code 1,
// February to March matches nothing and leaves code 0.
ZMZeitraum ZMZeitraumErmitteln(Date von, Date bis)
{
    ZMZeitraum z;
    z.Jahr = QString::number(von.year());
    const int a = von.month(), b = bis.month();
    // Two-month periods exist for the first two months of a quarter. No pair of months appears
    // twice, so the order of the rows does not matter.
    const struct {
        int von, bis, code;
        const char* text;
    } tabelle[] = {{1, 3, 1, "1. Quartal"}, {4, 6, 2, "2. Quartal"}, {7, 9, 3, "3. Quartal"}, {10, 12, 4, "4. Quartal"},
                   {1, 12, 5, "Kalenderjahr"}, {1, 2, 11, "Jan/Feb"}, {4, 5, 12, "April/Mai"}, {7, 8, 13, "Juli/Aug"},
                   {10, 11, 14, "Okt/Nov"}};
    for (const auto& t : tabelle)
        if (t.von == a && t.bis == b) {
            z.Code = int16_t(t.code);
            z.Text = QString::fromUtf8(t.text);
            break;
        }
    // A single month has no row in the table; its code is 20 plus the month, so March gives 23.
    if (z.Code == 0 && a == b) {
        z.Code = int16_t(20 + a);
        z.Text = UStVAMonatsname(a);
    }
    // The months may match although the years differ: January 2020 to March 2021 still leaves code
    // 1. Callers recognise this case by the empty Text and Jahr, not by the code.
    if (von.year() != bis.year()) {
        z.Text.clear();
        z.Jahr.clear();
    }
    z.Ab2010 = von.year() >= 2010;
    return z;
}

int64_t ZMBetrag(Currency betrag)
{
    const int64_t r = betrag.raw();
    // Integer division cuts towards zero, and the remainder takes the sign of the amount. For
    // -2.50 the quotient is -2 with a negative remainder, so one more is taken off and -3 results;
    // -3.00 has no remainder and stays -3.
    int64_t g = r / Currency::Scale;
    if (r % Currency::Scale < 0)
        --g;
    return g;
}

// Returns the trimmed ID with its upper and lower case unchanged. meldung is written on failure
// alone, so after success it still holds what the caller had in it.
std::optional<QString> ZMKnriPruefen(const QString& knri, QString& meldung)
{
    const QString t = knri.trimmed();
    static const QRegularExpression muster(QStringLiteral("^[A-Za-z]{2}[A-Za-z0-9]{2,12}$"));
    if (muster.match(t).hasMatch())
        return t;
    meldung = QStringLiteral("Die eigene USt-IdNr \"") + t
              + QStringLiteral("\" ist ungültig.\rSie muss aus dem Länderkennzeichen (zwei Buchstaben) und 2 bis 12 Buchstaben oder "
                               "Ziffern bestehen.");
    return std::nullopt;
}

namespace {

void Element(QXmlStreamWriter& w, const QString& name, const QString& inhalt)
{
    w.writeStartElement(name);
    w.writeCharacters(inhalt);
    w.writeEndElement();
}

}  // namespace

// Writes the lines as they come: two entries with the same VAT ID give two zeile elements, and an
// empty list gives a zm-zeilen element without any.
QByteArray ZMDatenteil(const ZMMeldung& m)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QStringLiteral("DatenTeil"));
    w.writeStartElement(QStringLiteral("Nutzdatenblock"));
    w.writeStartElement(QStringLiteral("NutzdatenHeader"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("11"));
    Element(w, QStringLiteral("NutzdatenTicket"), QStringLiteral("1"));
    w.writeStartElement(QStringLiteral("Empfaenger"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("L"));
    w.writeCharacters(QStringLiteral("BF"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Hersteller"));
    Element(w, QStringLiteral("ProduktName"), QStringLiteral("QZ-Buch"));
    Element(w, QStringLiteral("ProduktVersion"), m.ProduktVersion);
    w.writeEndElement();
    Element(w, QStringLiteral("DatenLieferant"),
            TextEinzeilig(m.Name.trimmed() + QStringLiteral(", ") + m.Strasse.trimmed() + QStringLiteral(", ") + m.PLZ.trimmed()
                          + QLatin1Char(' ') + m.Ort.trimmed()));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Nutzdaten"));
    w.writeStartElement(QStringLiteral("zm"));
    // The default namespace starts at zm, so the envelope elements around it stay without one. It
    // has to be declared before the first child is written.
    w.writeDefaultNamespace(QStringLiteral("http://finkonsens.de/elster/elsterxml/schema/v11"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("000005"));
    w.writeStartElement(QStringLiteral("unternehmer"));
    Element(w, QStringLiteral("knri"), m.Knri.trimmed());
    w.writeStartElement(QStringLiteral("zulassNr"));
    Element(w, QStringLiteral("zulnr1"), QStringLiteral("N"));
    Element(w, QStringLiteral("zulnr2"), QStringLiteral("1111111"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("anschrift"));
    Element(w, QStringLiteral("name"), m.Name.trimmed());
    Element(w, QStringLiteral("strasse"), m.Strasse.trimmed());
    Element(w, QStringLiteral("plz"), m.PLZ.trimmed());
    Element(w, QStringLiteral("ort"), m.Ort.trimmed());
    Element(w, QStringLiteral("staat"), QStringLiteral("DE"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("zm-zeilen"));
    w.writeAttribute(QStringLiteral("waehrung"), QStringLiteral("1"));
    // "11" marks a corrected statement, "10" a first one.
    w.writeAttribute(QStringLiteral("meldeart"), m.Berichtigt ? QStringLiteral("11") : QStringLiteral("10"));
    Element(w, QStringLiteral("anzeige"), m.AnzeigeMonatlich ? QStringLiteral("true") : QStringLiteral("false"));
    Element(w, QStringLiteral("widerruf"), m.WiderrufMonatlich ? QStringLiteral("true") : QStringLiteral("false"));
    w.writeStartElement(QStringLiteral("mzr"));
    // Code and year are written unchecked, even 0 and an empty year, so the period has to be
    // settled before this call.
    Element(w, QStringLiteral("quart"), QString::number(m.Zeitraum.Code));
    Element(w, QStringLiteral("jahr"), m.Zeitraum.Jahr);
    w.writeEndElement();
    for (const ZMZeile& z : m.Zeilen) {
        w.writeStartElement(QStringLiteral("zeile"));
        // Any kind other than 0 and 1 is written as "D".
        w.writeAttribute(QStringLiteral("umsatzart"), z.Umsatzart == 0 ? QStringLiteral("L") : z.Umsatzart == 1 ? QStringLiteral("S") : QStringLiteral("D"));
        // Puts the VAT ID together again from the two parts stored in the line.
        Element(w, QStringLiteral("knre"), z.Land + z.Nummer);
        Element(w, QStringLiteral("betrag"), QString::number(z.Betrag));
        w.writeEndElement();
    }
    w.writeEndElement();  // zm-zeilen
    w.writeEndElement();  // unternehmer
    w.writeEndElement();  // zm
    w.writeEndElement();  // Nutzdaten
    w.writeEndElement();  // Nutzdatenblock
    w.writeEndElement();  // DatenTeil
    return xml;
}

QString ZMDateiname(int mandant, const ZMZeitraum& z)
{
    // The client number gets at least three digits: 5 gives "005", while 1234 stays as it is.
    QString name = QStringLiteral("ZMDO_Mandant_") + QStringLiteral("%1").arg(mandant, 3, 10, QLatin1Char('0')) + QLatin1Char('_') + z.Jahr
                   + QLatin1Char('_') + z.Text;
    return name.remove(QLatin1Char('/'));
}

QString ZMPortalText(const std::vector<ZMZeile>& zeilen, bool ab2010)
{
    QString t = QStringLiteral("Laenderkennzeichen;USt-IdNr.;Betrag(EUR);Dreiecksgeschaeft\r\n");
    for (const ZMZeile& z : zeilen) {
        QString art;
        if (ab2010)
            art = z.Umsatzart == 0 ? QStringLiteral("L") : z.Umsatzart == 1 ? QStringLiteral("S") : QStringLiteral("D");
        else
            art = z.Umsatzart != 0 ? QStringLiteral("D") : QStringLiteral("L");
        // The line ends are written out as CR LF here, so the text must not go through a text-mode
        // conversion later. A goods line reads like "AT;U12345678;1234;L".
        t += z.Land + QLatin1Char(';') + z.Nummer + QLatin1Char(';') + QString::number(z.Betrag) + QLatin1Char(';') + art + QStringLiteral("\r\n");
    }
    return t;
}

QString ZMPortalPfad(const QString& verzeichnis, const QString& datei, bool zeitangaben, const ZMZeitraum& z, const QString& endung)
{
    QString name = datei;
    if (zeitangaben)
        name += QLatin1Char('_') + z.Jahr + QLatin1Char('_') + z.Text;
    name += endung;
    // The slash is removed after the period has been added, because texts such as "Okt/Nov"
    // contain one and would otherwise name a subfolder. Directory "/tmp", file "ZM", 2021,
    // "Okt/Nov" and ".csv" give "/tmp/ZM_2021_OktNov.csv".
    name.remove(QLatin1Char('/'));
    return (verzeichnis.endsWith(QLatin1Char('/')) ? verzeichnis : verzeichnis + QLatin1Char('/')) + name;
}

bool ZMLinkErlaubt(const QString& link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    const QString schema = url.scheme().toLower();
    // An address without a scheme, or with a scheme but no host, is refused as well.
    return url.isValid() && (schema == QStringLiteral("http") || schema == QStringLiteral("https")) && !url.host().isEmpty();
}
