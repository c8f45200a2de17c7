// The schema check of the ELSTER substitute through libxml2: documents are parsed without
// external entities, DTD loading or network access.
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include "tax/elster/ElsterErsatzIntern.h"

namespace {

// Entity substitution and DTD loading are opt-in flags of libxml2 and are not set here. The
// NOERROR and NOWARNING flags suppress parser reports, so the callers have a text of their own for
// an empty list.
constexpr int Parseroptionen = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Callback for libxml2 errors; `ziel` must be the QStringList registered with it. trimmed removes
// the line break that ends a libxml2 message, and arg works on the suffix alone, so a percent sign
// in a message stays as it is.
void Sammeln(void* ziel, xmlErrorPtr f)
{
    auto* liste = static_cast<QStringList*>(ziel);
    if (f && f->message)
        liste->append(QString::fromUtf8(f->message).trimmed() + QStringLiteral(" (Zeile %1)").arg(f->line));
}

}  // namespace

bool XmlWohlgeformt(const QByteArray& xml, QString& fehler)
{
    QStringList fehlerliste;
    xmlParserCtxtPtr ctx = xmlNewParserCtxt();
    if (!ctx) {
        fehler = QStringLiteral("kein Speicher");
        return false;
    }
    // The handler is not tied to ctx and holds a pointer to a local list, so it must be reset
    // before this function returns.
    xmlSetStructuredErrorFunc(&fehlerliste, Sammeln);
    xmlDocPtr doc = xmlCtxtReadMemory(ctx, xml.constData(), int(xml.size()), "daten.xml", "UTF-8", Parseroptionen);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    const bool gut = doc != nullptr && ctx->wellFormed;
    if (!gut)
        fehler = fehlerliste.isEmpty() ? QStringLiteral("Die XML-Daten sind nicht wohlgeformt.") : fehlerliste.first();
    // The context does not own the document it parsed, so both are freed; xmlFreeDoc accepts null.
    xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctx);
    return gut;
}

QStringList NutzdatenPrüfen(const QByteArray& nutzdaten, const QString& verzeichnis, bool& fehlt)
{
    fehlt = false;
    // The kind of return from its root element and namespace.
    QXmlStreamReader r(nutzdaten);
    // A parse error also makes atEnd true, so data that breaks before its root element gets the
    // answer about the missing element.
    while (!r.atEnd() && !r.isStartElement())
        r.readNext();
    if (!r.isStartElement())
        return {QStringLiteral("Die Nutzdaten enthalten kein Element.")};
    const QString wurzel = r.name().toString();
    const QString ns = r.namespaceUri().toString();
    QString datei;
    QByteArray ersetzen;
    static const QRegularExpression ustvaNs(QStringLiteral("^http://finkonsens\\.de/elster/elsteranmeldung/ustva/v(\\d{4})$"));
    // Without a namespace the fixed UStVA_2020.xsd applies. A namespace ending in v and four
    // digits, such as v2025, selects the shared UStVA.xsd, whose placeholder then takes the
    // document's own namespace. For zm the namespace is not looked at.
    if (wurzel == QLatin1String("Anmeldungssteuern") && ns.isEmpty())
        datei = QStringLiteral("UStVA_2020.xsd");
    else if (wurzel == QLatin1String("Anmeldungssteuern") && ustvaNs.match(ns).hasMatch()) {
        datei = QStringLiteral("UStVA.xsd");
        ersetzen = ns.toUtf8();
    } else if (wurzel == QLatin1String("zm"))
        datei = QStringLiteral("ZM.xsd");
    else
        return {QStringLiteral("Unbekannte Datenart: ") + wurzel + (ns.isEmpty() ? QString() : QStringLiteral(" (") + ns + QLatin1Char(')'))};

    // `verzeichnis` is joined directly to the file name, so it must end in a separator.
    QFile f(verzeichnis + datei);
    if (!f.open(QIODevice::ReadOnly)) {
        fehlt = true;
        return {QStringLiteral("Das Schema fehlt: ") + verzeichnis + datei};
    }
    QByteArray schema = f.readAll();
    // The placeholder has to be filled before parsing, otherwise the schema would describe a
    // different namespace from the document's.
    if (!ersetzen.isEmpty())
        schema.replace("@NAMENSRAUM@", ersetzen);

    QStringList fehler;
    xmlSetStructuredErrorFunc(&fehler, Sammeln);
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewMemParserCtxt(schema.constData(), int(schema.size()));
    xmlSchemaPtr s = pctx ? xmlSchemaParse(pctx) : nullptr;
    xmlSchemaValidCtxtPtr vctx = s ? xmlSchemaNewValidCtxt(s) : nullptr;
    // A null from any of the three steps carries through to vctx, so one test covers them. An
    // unusable schema sets `fehlt` as well, with the collected messages behind the first line.
    if (!vctx) {
        fehlt = true;
        fehler.prepend(QStringLiteral("Das Schema ist fehlerhaft: ") + verzeichnis + datei);
    } else {
        xmlDocPtr doc = xmlReadMemory(nutzdaten.constData(), int(nutzdaten.size()), "nutzdaten.xml", "UTF-8", Parseroptionen);
        if (!doc)
            fehler << QStringLiteral("Die Nutzdaten sind nicht wohlgeformt.");
        else {
            xmlSchemaSetValidStructuredErrors(vctx, Sammeln, &fehler);
            // A negative result, an internal error, counts as a failure just like a positive one.
            // The general line is added only when no message explains it.
            if (xmlSchemaValidateDoc(vctx, doc) != 0 && fehler.isEmpty())
                fehler << QStringLiteral("Die Nutzdaten entsprechen nicht dem Schema.");
            xmlFreeDoc(doc);
        }
    }
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    // The validation context refers to the schema, so it is freed before it.
    if (vctx)
        xmlSchemaFreeValidCtxt(vctx);
    if (s)
        xmlSchemaFree(s);
    if (pctx)
        xmlSchemaFreeParserCtxt(pctx);
    return fehler;
}
