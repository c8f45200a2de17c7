// The protocol of the ELSTER substitute: a PDF of the checked values through the report engine,
// and the complete XML beside it.
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>

#include "base/Uhr.h"
#include "platform/report/Reportdokument.h"
#include "tax/elster/ElsterErsatzIntern.h"

namespace {

// Each element of the data part that holds a value, as "Name: value", in document order.
QStringList Werte(const QByteArray& xml)
{
    QStringList zeilen;
    QXmlStreamReader r(xml);
    bool inNutzdaten = false, inKopf = false;
    QString name;
    // atEnd is also true after a parse error, so broken XML ends the loop and the lines gathered
    // so far are returned.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            name = r.name().toString();
            if (name == QLatin1String("Nutzdaten"))
                inNutzdaten = true;
            else if (name == QLatin1String("NutzdatenHeader"))
                inKopf = true;
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("Nutzdaten"))
                inNutzdaten = false;
            else if (r.name() == QLatin1String("NutzdatenHeader"))
                inKopf = false;
            // Only text directly behind a start tag counts as a value. After an end tag the name
            // stays empty until the next element opens, so text between siblings is left out.
            name.clear();
        } else if (r.isCharacters() && !r.isWhitespace() && !name.isEmpty()) {
            // Inside Nutzdaten the values are appended in order. From the header only the
            // recipient is taken, and it goes in front of whatever has been collected by then.
            if (inNutzdaten)
                zeilen << name + QStringLiteral(": ") + r.text().toString();
            else if (inKopf && name == QLatin1String("Empfaenger"))
                zeilen.prepend(QStringLiteral("Empfänger: ") + r.text().toString());
        }
    }
    return zeilen;
}

}  // namespace

bool ProtokollSchreiben(const QString& pdf, const QByteArray& xml, const QString& datenart, bool vorschau, const QString& fusszeile,
                        QString& fehler)
{
    const auto& ausgabe = ReportausgabeHolen();
    // Without a PDF function the run ends here, before the PDF or the XML is touched.
    if (!ausgabe.Pdf) {
        fehler = QStringLiteral("Die PDF-Ausgabe ist nicht verfügbar.");
        return false;
    }
    Reportdokument d;
    d.Titel = QStringLiteral("ELSTER-Protokoll ") + datenart;
    d.Reportdatum = Heute().toGerman();
    const double links = 20, breite = 170, zeile = 5.5;
    double y = 20;
    Reportseite seite;
    // Places one line at y and moves y down. Once y has passed 272 the current page is stored and
    // a new one starts at 20, so a page of plain lines holds 46 of them, from 20 to 267.5. Page,
    // document and y are captured by reference, so the calls must come in reading order.
    auto text = [&](const QString& t, bool fett = false, double grösse = 0) {
        if (y > 297 - 25) {
            d.Seiten.push_back(std::move(seite));
            seite = Reportseite();
            y = 20;
        }
        Seitentext s;
        s.X = links;
        s.Y = y;
        s.Breite = breite;
        s.Höhe = zeile;
        s.Text = t;
        s.Fett = fett;
        s.Schriftgröße = grösse;
        seite.Texte.push_back(s);
        // A given font size advances in proportion to size 9: the title at 14 takes 5.5 * 14 / 9,
        // about 8.56.
        y += grösse > 0 ? zeile * grösse / 9 : zeile;
    };
    text(vorschau ? QStringLiteral("Prüfprotokoll (nur Protokoll, keine Übertragung)") : QStringLiteral("Protokoll"), true, 14);
    text(QStringLiteral("Datenart: ") + datenart);
    text(QStringLiteral("Erstellt am: ") + d.Reportdatum);
    text(QStringLiteral("Die Daten wurden geprüft und nicht an die Finanzverwaltung übermittelt."), true);
    y += zeile;
    for (const QString& w : Werte(xml))
        text(w);
    y += zeile;
    // A protocol of a check alone names the program that made it, not a transmission.
    text(vorschau ? QString(fusszeile).replace(QStringLiteral("Übermittelt mit"), QStringLiteral("Erstellt mit")) : fusszeile);
    // The lambda stores a page only when a further line overflows it, so the last page has to be
    // added here.
    d.Seiten.push_back(std::move(seite));

    PdfEinstellungen e;
    e.Titel = d.Titel;
    // The PDF comes first. If it fails no XML is started; if the XML fails afterwards, the PDF is
    // not removed.
    if (!ausgabe.Pdf(d, pdf, e, fehler))
        return false;
    // completeBaseName cuts off only the last suffix, so "X_1.PDF" leads to "X_1.XML". QSaveFile
    // writes to a temporary file and puts it in place on commit, so a failed write leaves an
    // earlier XML as it was.
    QSaveFile x(QFileInfo(pdf).path() + QLatin1Char('/') + QFileInfo(pdf).completeBaseName() + QStringLiteral(".XML"));
    if (!x.open(QIODevice::WriteOnly) || x.write(xml) != xml.size() || !x.commit()) {
        fehler = QStringLiteral("Die XML-Datei zum Protokoll kann nicht geschrieben werden: ") + x.fileName();
        return false;
    }
    return true;
}
