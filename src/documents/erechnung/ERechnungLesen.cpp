/*
 * Turns the bytes of an XML invoice into ERechnungsdaten. The data passes through fixed stages:
 * size check, decoding to text, a count of attributes per element, a tree of the header elements,
 * and then one of two readers, chosen by the root element, that copies texts into numbered rows.
 * Dates and amounts are derived from those texts at the end, for both syntaxes in one place. Each
 * stage that can refuse a file returns a message, and an empty string means success. The stages
 * share no state but a per-thread counter of parsed attributes.
 */
#include "documents/erechnung/ERechnungLesen.h"

#include <algorithm>
#include <cmath>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace {

// Elements are matched by these namespace names together with the local name, so the prefixes a
// document picks ("ram:", "cbc:" or others) make no difference.
const QString NsCii = QStringLiteral("urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100");
const QString NsRam = QStringLiteral("urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100");
const QString NsUdt = QStringLiteral("urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100");
// The UBL 2 schemas' namespaces: one OASIS URN prefix, then the schema's name.
#define QZ_UBL_XSD "urn:oasis:names:specif" "ication:ubl:schema:xsd:"
const QString NsUblRechnung = QStringLiteral(QZ_UBL_XSD "Invoice-2");
const QString NsUblGutschrift = QStringLiteral(QZ_UBL_XSD "CreditNote-2");
const QString NsCac = QStringLiteral(QZ_UBL_XSD "CommonAggregateComponents-2");
const QString NsCbc = QStringLiteral(QZ_UBL_XSD "CommonBasicComponents-2");
#undef QZ_UBL_XSD

// The position in this list is the row number in ERechnungWerte and must follow ERgZeile: index 13
// holds "bt-109", which labels row Nettosumme. Moving an entry here alone would put a wrong label
// on a row.
constexpr std::array<const char*, 16> Bezeichnungen = {"bt-1",  "bt-2",  "bt-9",  "bt-13", "bt-19",  "bt-27",
                                                       "bt-29", "bt-31", "bt-32", "bt-44", "bt-46",  "bt-48",
                                                       "bt-83", "bt-109", "bt-110", "bt-112"};

// The element tree of the document header. Invoice lines are skipped while parsing: no value of
// the reader comes from them, and a large invoice stays small in memory.
struct Knoten {
    // Text gathers the character data directly inside the element, not that of its children. The
    // two attributes stay empty when the element does not carry them.
    QString Ns, Name, Text, SchemeId, WährungId;
    // Indexes into Baum::K rather than pointers, because the vector moves its nodes when it grows
    // while the tree is built.
    std::vector<int> Kinder;
};

class Baum {
public:
    // Nodes stand in document order, a parent before its children, so the root element is index 0.
    // Both syntax readers rely on that.
    std::vector<Knoten> K;

    // Gives the first child that matches, or -1. A parent of -1 gives -1 again, so lookups can be
    // nested without a check at every level, and a missing branch ends as an empty text.
    int Kind(int i, const QString& ns, const char* name) const
    {
        if (i < 0)
            return -1;
        for (int c : K[size_t(i)].Kinder)
            if (K[size_t(c)].Name == QLatin1String(name) && K[size_t(c)].Ns == ns)
                return c;
        return -1;
    }
    // All matching children in document order. A parent of -1 gives an empty list, so a loop over
    // an absent branch simply does not run.
    std::vector<int> Alle(int i, const QString& ns, const char* name) const
    {
        std::vector<int> r;
        if (i >= 0)
            for (int c : K[size_t(i)].Kinder)
                if (K[size_t(c)].Name == QLatin1String(name) && K[size_t(c)].Ns == ns)
                    r.push_back(c);
        return r;
    }
    // Follows a path of child names in one namespace.
    int Pfad(int i, const QString& ns, std::initializer_list<const char*> namen) const
    {
        // Each step takes the first match and does not go back: when the first "A" has no "B", a
        // second "A" that has one is not tried. Repeated elements therefore need Alle.
        for (const char* n : namen)
            i = Kind(i, ns, n);
        return i;
    }
    // An absent element and an empty one both give an empty text, so a caller that must tell them
    // apart has to look at the index.
    QString Text(int i) const { return i >= 0 ? K[size_t(i)].Text : QString(); }
};

bool Zeilenelement(const QStringView ns, const QStringView name)
{
    return (ns == NsCac && (name == u"InvoiceLine" || name == u"CreditNoteLine"))
           || (ns == NsRam && name == u"IncludedSupplyChainTradeLineItem");
}

QString DateiAblehnung(const QString& grund, const QString& name)
{
    // The carriage return is the line break of the user messages. Callers append further details
    // after two of them, which leaves a blank line.
    return grund + u'\r' + name;
}

const QString KeineERechnung = QStringLiteral("Die Datei ist keine E-Rechnung im XML-Format (XRechnung CII oder UBL):");

// The document as text, in the encoding it declares: a byte order mark or the pattern of "<" in
// UTF-16 or UTF-32 decides first, then the encoding of the XML declaration, else UTF-8. The parser
// then works on the decoded text (several times faster than decoding while it parses). An error
// text when the encoding is unknown or the bytes do not fit it.
QString TextDekodieren(const QByteArray& daten, const QString& name, QString& text)
{
    // The byte check comes first because a text in UTF-16 has a zero byte beside each ASCII
    // letter, so the pattern for the declaration below could not match it.
    std::optional<QStringConverter::Encoding> erkannt = QStringConverter::encodingForData(daten, u'<');
    QStringDecoder decoder;
    if (erkannt) {
        decoder = QStringDecoder(*erkannt);
    } else {
        // The declaration is ASCII in every encoding that is not recognised by its bytes.
        static const QRegularExpression deklaration(QStringLiteral(R"(^<\?xml\s[^?>]*?encoding\s*=\s*(["'])([A-Za-z][A-Za-z0-9._-]*)\1)"));
        // Reading the bytes as Latin-1 gives one character per byte and cannot fail, whatever the
        // real encoding is. For encoding="ISO-8859-15" the second capture is ISO-8859-15; the
        // first is the opening quote, which the back reference requires again at the end.
        const QRegularExpressionMatch m = deklaration.match(QString::fromLatin1(daten.left(256)));
        const QString kodierung = m.hasMatch() ? m.captured(2) : QStringLiteral("UTF-8");
        decoder = QStringDecoder(kodierung.toLatin1().constData());
        if (!decoder.isValid())
            return DateiAblehnung(KeineERechnung, name)
                   + QStringLiteral("\r\rDie Kodierung %1 wird nicht unterstützt.").arg(kodierung);
    }
    // The conversion runs as the result is assigned to the text, so the error flag tells something
    // about the data from here on and has to be asked afterwards.
    text = decoder.decode(daten);
    if (decoder.hasError())
        return DateiAblehnung(KeineERechnung, name) + QStringLiteral("\r\rDie Datei enthält Zeichen, die ihrer Kodierung nicht entsprechen.");
    return {};
}

// The line of the first start tag with more than `grenze` attributes (namespace declarations
// included), 0 when there is none. One pass over the text: the XML parser's time grows with the
// square of one element's attributes (each is compared with those before it), so a file of one
// element with 100 000 attributes would hold the reader for half a minute. Comments, CDATA
// sections, processing instructions and the document type declaration are skipped; an "=" counts
// only outside quoted values.
qsizetype ÜberfülltesElement(const QString& text, int grenze)
{
    const QChar* z = text.constData();
    const qsizetype n = text.size();
    qsizetype zeile = 1;
    // Moves behind the end mark and counts the line breaks passed over, so line numbers in
    // messages stay right. Without an end mark it returns the length of the text, which ends the
    // outer loop.
    const auto überspringen = [&](qsizetype i, QLatin1String ende) {
        const qsizetype e = text.indexOf(ende, i);
        const qsizetype bis = e < 0 ? n : e + ende.size();
        for (qsizetype k = i; k < bis; ++k)
            zeile += z[k] == u'\n';
        return bis;
    };
    // The loop has no step of its own: each branch has to move i forward, or the scan would stand
    // still.
    for (qsizetype i = 0; i < n;) {
        if (z[i] != u'<') {
            zeile += z[i] == u'\n';
            ++i;
            continue;
        }
        const QStringView rest(z + i, n - i);
        // Comments and CDATA sections also begin with "<!", so they are tested before the general
        // case, which would stop at the first ">" inside them. The search starts behind the
        // opening mark, so that "<!-->" does not count as a finished comment.
        if (rest.startsWith(u"<!--"))
            i = überspringen(i + 4, QLatin1String("-->"));
        else if (rest.startsWith(u"<![CDATA["))
            i = überspringen(i + 9, QLatin1String("]]>"));
        else if (rest.startsWith(u"<?"))
            i = überspringen(i + 2, QLatin1String("?>"));
        else if (rest.startsWith(u"<!") || rest.startsWith(u"</"))
            i = überspringen(i + 2, QLatin1String(">"));
        else {
            // The line of the "<" is kept here because the counter runs on while a tag spreads
            // over several lines. It is at least 1, so it cannot be confused with the result 0.
            const qsizetype anfang = zeile;
            int attribute = 0;
            QChar anführung;
            for (++i; i < n; ++i) {
                const QChar c = z[i];
                zeile += c == u'\n';
                // Within a value only the quote that opened it closes it. In a='x="1"' the inner
                // quotes and the inner "=" are passed over, and one attribute is counted.
                if (!anführung.isNull()) {
                    if (c == anführung)
                        anführung = QChar();
                } else if (c == u'"' || c == u'\'') {
                    anführung = c;
                } else if (c == u'=') {
                    // The limit itself is still allowed: with a limit of 256 the 257th "=" outside
                    // quotes refuses the file.
                    if (++attribute > grenze)
                        return anfang;
                } else if (c == u'>') {
                    ++i;
                    break;
                }
            }
        }
    }
    return 0;
}

// Each thread has its own count and nothing here sets it back, so the cost of one file is the
// difference between the values before and after reading it.
thread_local qint64 geparsteAttribute = 0;

// The parser's next token. The attributes of a start tag are counted as the parser hands them
// over, before the reader looks at the tag: a check of the tag comes too late to leave them out.
QXmlStreamReader::TokenType Nächstes(QXmlStreamReader& r)
{
    // The parser reports namespace declarations apart from the other attributes, so both lists are
    // added. Reading tokens through this function alone keeps the count complete; a direct
    // readNext elsewhere would leave tags out.
    const QXmlStreamReader::TokenType t = r.readNext();
    if (t == QXmlStreamReader::StartElement)
        geparsteAttribute += r.attributes().size() + r.namespaceDeclarations().size();
    return t;
}

// Passes over the rest of the element just begun, every tag of it counted as Nächstes counts it.
void ElementÜberspringen(QXmlStreamReader& r)
{
    // The depth starts at 1 for the element whose start tag has been read, and the loop ends once
    // its end tag is consumed. The test for the end stops it in a truncated or malformed document,
    // where that end tag does not come.
    for (int tiefe = 1; tiefe > 0 && !r.atEnd();) {
        const QXmlStreamReader::TokenType t = Nächstes(r);
        if (t == QXmlStreamReader::StartElement)
            ++tiefe;
        else if (t == QXmlStreamReader::EndElement)
            --tiefe;
    }
}

// Builds the tree; an error text when the file is refused.
QString BaumLesen(const QByteArray& daten, const QString& name, Baum& b)
{
    QString text;
    if (QString fehler = TextDekodieren(daten, name, text); !fehler.isEmpty())
        return fehler;
    if (const qsizetype zeile = ÜberfülltesElement(text, ERechnungHöchstattribute))
        return DateiAblehnung(KeineERechnung, name)
               + QStringLiteral("\r\rEin Element in Zeile %1 hat mehr als %2 Attribute.").arg(zeile).arg(ERechnungHöchstattribute);
    QXmlStreamReader r(text);
    std::vector<int> stapel;
    while (!r.atEnd()) {
        const auto t = Nächstes(r);
        // Tested before anything else in the loop, so the file is refused at the declaration
        // itself, ahead of its first element. The nodes read up to a refusal remain in b, and the
        // caller drops them.
        if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
            return DateiAblehnung(QStringLiteral("Die Datei enthält eine Dokumenttyp-Deklaration (DOCTYPE) und wird aus "
                                                 "Sicherheitsgründen nicht gelesen:"),
                                  name);
        if (t == QXmlStreamReader::StartElement) {
            // A line element is consumed whole, its end tag included. As it is not pushed on the
            // stack either, the end tags seen by this loop still pair with the stack.
            if (Zeilenelement(r.namespaceUri(), r.name())) {
                ElementÜberspringen(r);
                continue;
            }
            Knoten k;
            k.Ns = r.namespaceUri().toString();
            k.Name = r.name().toString();
            const auto attr = r.attributes();
            k.SchemeId = attr.value(QStringLiteral("schemeID")).toString();
            k.WährungId = attr.value(QStringLiteral("currencyID")).toString();
            // The index is taken before the node is appended and is therefore the place the node
            // is about to get. The stack holds such indexes for the open elements, with the
            // innermost at the back.
            const int i = int(b.K.size());
            if (!stapel.empty())
                b.K[size_t(stapel.back())].Kinder.push_back(i);
            b.K.push_back(std::move(k));
            stapel.push_back(i);
        } else if (t == QXmlStreamReader::EndElement) {
            if (!stapel.empty())
                stapel.pop_back();
        } else if (t == QXmlStreamReader::Characters) {
            // The parser may hand over one element's text in several pieces, for example around a
            // comment or a CDATA section, so the pieces are joined instead of replacing each
            // other.
            if (!stapel.empty())
                b.K[size_t(stapel.back())].Text += r.text();
        }
    }
    // The loop ends at the end of the document and at a parser error alike, so the error is asked
    // for here. The tree can also be empty without an error, when the root is itself a line
    // element; refusing it lets the caller read the first node unchecked.
    if (r.hasError() || b.K.empty()) {
        QString grund = KeineERechnung;
        if (r.hasError())
            return DateiAblehnung(grund, name) + QStringLiteral("\r\rFehler in Zeile %1: %2").arg(r.lineNumber()).arg(r.errorString());
        return DateiAblehnung(grund, name);
    }
    return {};
}

// "yyyymmdd" (CII date format 102) or "yyyy-mm-dd" (UBL, a time zone may follow); no date for
// anything that is no valid calendar date.
std::optional<Date> DatumLesen(const QString& roh, bool cii)
{
    const QString t = roh.trimmed();
    int j = 0, m = 0, d = 0;
    // Takes exactly n ASCII digits. The digit check is needed because toInt alone would accept a
    // sign, so "+5" would pass as a month; the length check catches a text that ends too early.
    auto zahl = [&](int von, int n, int& ziel) {
        bool ok = false;
        const QString s = t.mid(von, n);
        for (QChar c : s)
            if (!c.isDigit() || c.unicode() > 127)
                return false;
        ziel = s.toInt(&ok);
        return ok && s.size() == n;
    };
    bool ok;
    // "20240315" gives 2024, 3 and 15 in CII. In UBL "2024-03-15+01:00" gives the same day, as the
    // time zone is checked by its first character and then dropped. The length is tested first, so
    // the character accesses behind it stay within the text.
    if (cii)
        ok = t.size() == 8 && zahl(0, 4, j) && zahl(4, 2, m) && zahl(6, 2, d);
    else
        ok = t.size() >= 10 && t.at(4) == u'-' && t.at(7) == u'-' && zahl(0, 4, j) && zahl(5, 2, m) && zahl(8, 2, d)
             && (t.size() == 10 || t.at(10) == u'Z' || t.at(10) == u'+' || t.at(10) == u'-');
    // QDate refuses days such as 2023-02-29. Years below 100 are turned away separately, since
    // QDate would accept them.
    if (!ok || !QDate(j, m, d).isValid() || j < 100)
        return std::nullopt;
    return Date::fromYmd(j, m, d);
}

QString BetragAlsText(Currency c)
{
    QString s = c.toDotString();   // four decimals
    // Cuts once at most, so two decimals remain: "19.0000" becomes "19.00", while "19.1250" keeps
    // all four.
    if (s.endsWith(QLatin1String("00")))
        s.chop(2);
    return s;
}

void Setzen(ERechnungsdaten& e, int zeile, const QString& text)
{
    // Stores the text alone. Date and amount of the row are filled later by ERechnungAusDaten, and
    // the row number is not checked, so it has to lie in 0 to 15.
    e.ERechnungWerte[size_t(zeile)].Text = text;
}

void CiiLesen(const Baum& b, ERechnungsdaten& e)
{
    const int wurzel = 0;
    const int dok = b.Kind(wurzel, NsCii, "ExchangedDocument");
    const int vorgang = b.Kind(wurzel, NsCii, "SupplyChainTradeTransaction");
    const int vereinbarung = b.Kind(vorgang, NsRam, "ApplicableHeaderTradeAgreement");
    const int abrechnung = b.Kind(vorgang, NsRam, "ApplicableHeaderTradeSettlement");
    const int verkäufer = b.Kind(vereinbarung, NsRam, "SellerTradeParty");
    const int käufer = b.Kind(vereinbarung, NsRam, "BuyerTradeParty");
    const int summen = b.Kind(abrechnung, NsRam, "SpecifiedTradeSettlementHeaderMonetarySummation");

    // One entry per breakdown, even when parts of it are missing: a rate or amount without a
    // number becomes 0 and the category stays empty.
    for (int t : b.Alle(abrechnung, NsRam, "ApplicableTradeTax")) {
        ERechnungSteuer s;
        s.Kategorie = b.Text(b.Kind(t, NsRam, "CategoryCode"));
        s.Satz = ERgSatz(b.Text(b.Kind(t, NsRam, "RateApplicablePercent")));
        s.Basis = ERgBetrag(b.Text(b.Kind(t, NsRam, "BasisAmount")));
        s.Steuer = ERgBetrag(b.Text(b.Kind(t, NsRam, "CalculatedAmount")));
        e.ERechnungSteuern.push_back(s);
    }
    e.RechnungsTypCode = b.Text(b.Kind(dok, NsRam, "TypeCode"));

    // The tax registration of a party with the given scheme ("VA" VAT ID, "FC" tax number).
    auto registrierung = [&](int partei, const char* schema) {
        // The first registration with the scheme wins. The scheme is compared without surrounding
        // blanks but with its case, and the number itself is returned as written.
        for (int r : b.Alle(partei, NsRam, "SpecifiedTaxRegistration")) {
            const int id = b.Kind(r, NsRam, "ID");
            if (id >= 0 && b.K[size_t(id)].SchemeId.trimmed() == QLatin1String(schema))
                return b.Text(id);
        }
        return QString();
    };
    // BT-110 in the invoice currency when the document also states it in its accounting currency.
    int steuersumme = -1;
    const QString währung = b.Text(b.Kind(abrechnung, NsRam, "InvoiceCurrencyCode")).trimmed();
    // The first total is taken provisionally and gives way to one in the invoice currency. With
    // EUR as invoice currency and totals in USD and then EUR, the second is chosen; once a
    // matching one is held, later ones do not replace it. Without an invoice currency the first
    // stays.
    for (int s : b.Alle(summen, NsRam, "TaxTotalAmount"))
        if (steuersumme < 0 || (!währung.isEmpty() && b.K[size_t(s)].WährungId.trimmed() == währung
                                && b.K[size_t(steuersumme)].WährungId.trimmed() != währung))
            steuersumme = s;

    Setzen(e, 0, b.Text(b.Kind(dok, NsRam, "ID")));
    // Date elements change the namespace on the last step, which Pfad cannot do, hence the nested
    // lookups.
    Setzen(e, 1, b.Text(b.Kind(b.Kind(dok, NsRam, "IssueDateTime"), NsUdt, "DateTimeString")));
    int fällig = -1;
    // Goes through the payment terms until one states a due date. If none does, the index ends at
    // -1 and the row stays empty.
    for (int z : b.Alle(abrechnung, NsRam, "SpecifiedTradePaymentTerms"))
        if ((fällig = b.Kind(b.Kind(z, NsRam, "DueDateDateTime"), NsUdt, "DateTimeString")) >= 0)
            break;
    Setzen(e, 2, b.Text(fällig));
    Setzen(e, 3, b.Text(b.Pfad(vereinbarung, NsRam, {"BuyerOrderReferencedDocument", "IssuerAssignedID"})));
    Setzen(e, 4, b.Text(b.Pfad(abrechnung, NsRam, {"ReceivableSpecifiedTradeAccountingAccount", "ID"})));
    Setzen(e, 5, b.Text(b.Kind(verkäufer, NsRam, "Name")));
    Setzen(e, 6, b.Text(b.Kind(verkäufer, NsRam, "ID")));
    Setzen(e, 7, registrierung(verkäufer, "VA"));
    Setzen(e, 8, registrierung(verkäufer, "FC"));
    Setzen(e, 9, b.Text(b.Kind(käufer, NsRam, "Name")));
    Setzen(e, 10, b.Text(b.Kind(käufer, NsRam, "ID")));
    Setzen(e, 11, registrierung(käufer, "VA"));
    Setzen(e, 12, b.Text(b.Kind(abrechnung, NsRam, "PaymentReference")));
    Setzen(e, 13, b.Text(b.Kind(summen, NsRam, "TaxBasisTotalAmount")));
    Setzen(e, 14, b.Text(steuersumme));
    Setzen(e, 15, b.Text(b.Kind(summen, NsRam, "GrandTotalAmount")));
}

void UblLesen(const Baum& b, ERechnungsdaten& e, bool gutschrift)
{
    const int wurzel = 0;
    // The breakdowns of every TaxTotal go into one list in document order, so a document with two
    // such blocks yields the rows of both.
    for (int t : b.Alle(wurzel, NsCac, "TaxTotal"))
        for (int s : b.Alle(t, NsCac, "TaxSubtotal")) {
            const int kat = b.Kind(s, NsCac, "TaxCategory");
            ERechnungSteuer st;
            st.Kategorie = b.Text(b.Kind(kat, NsCbc, "ID"));
            st.Satz = ERgSatz(b.Text(b.Kind(kat, NsCbc, "Percent")));
            st.Basis = ERgBetrag(b.Text(b.Kind(s, NsCbc, "TaxableAmount")));
            st.Steuer = ERgBetrag(b.Text(b.Kind(s, NsCbc, "TaxAmount")));
            e.ERechnungSteuern.push_back(st);
        }
    e.RechnungsTypCode = b.Text(b.Kind(wurzel, NsCbc, gutschrift ? "CreditNoteTypeCode" : "InvoiceTypeCode"));

    const int verkäufer = b.Pfad(wurzel, NsCac, {"AccountingSupplierParty", "Party"});
    const int käufer = b.Pfad(wurzel, NsCac, {"AccountingCustomerParty", "Party"});
    // The company ID of a party's tax scheme with the given scheme ID ("VAT", "FC").
    auto steuerschema = [&](int partei, const char* schema) {
        // The scheme is compared without regard to case here, so "vat" is found as well. The first
        // matching scheme decides, even if its CompanyID is missing.
        for (int p : b.Alle(partei, NsCac, "PartyTaxScheme")) {
            const QString id = b.Text(b.Kind(b.Kind(p, NsCac, "TaxScheme"), NsCbc, "ID")).trimmed();
            if (id.compare(QLatin1String(schema), Qt::CaseInsensitive) == 0)
                return b.Text(b.Kind(p, NsCbc, "CompanyID"));
        }
        return QString();
    };
    auto name = [&](int partei) { return b.Text(b.Kind(b.Kind(partei, NsCac, "PartyLegalEntity"), NsCbc, "RegistrationName")); };
    auto kennung = [&](int partei) { return b.Text(b.Kind(b.Kind(partei, NsCac, "PartyIdentification"), NsCbc, "ID")); };
    const int summen = b.Kind(wurzel, NsCac, "LegalMonetaryTotal");

    Setzen(e, 0, b.Text(b.Kind(wurzel, NsCbc, "ID")));
    Setzen(e, 1, b.Text(b.Kind(wurzel, NsCbc, "IssueDate")));
    // A due date on the document itself takes precedence; otherwise the first payment means that
    // carries one supplies it.
    int fällig = b.Kind(wurzel, NsCbc, "DueDate");
    for (int z : b.Alle(wurzel, NsCac, "PaymentMeans"))
        if (fällig < 0)
            fällig = b.Kind(z, NsCbc, "PaymentDueDate");
    Setzen(e, 2, b.Text(fällig));
    const int bestellung = b.Kind(b.Kind(wurzel, NsCac, "OrderReference"), NsCbc, "ID");
    // The buyer reference stands in when the order number is missing or empty.
    Setzen(e, 3, bestellung >= 0 && !b.Text(bestellung).isEmpty() ? b.Text(bestellung) : b.Text(b.Kind(wurzel, NsCbc, "BuyerReference")));
    Setzen(e, 4, b.Text(b.Kind(wurzel, NsCbc, "AccountingCost")));
    Setzen(e, 5, name(verkäufer));
    Setzen(e, 6, kennung(verkäufer));
    Setzen(e, 7, steuerschema(verkäufer, "VAT"));
    Setzen(e, 8, steuerschema(verkäufer, "FC"));
    Setzen(e, 9, name(käufer));
    Setzen(e, 10, kennung(käufer));
    Setzen(e, 11, steuerschema(käufer, "VAT"));
    int zahlung = -1;
    for (int z : b.Alle(wurzel, NsCac, "PaymentMeans"))
        if ((zahlung = b.Kind(z, NsCbc, "PaymentID")) >= 0)
            break;
    Setzen(e, 12, b.Text(zahlung));
    Setzen(e, 13, b.Text(b.Kind(summen, NsCbc, "TaxExclusiveAmount")));
    // Row 14 is left out on purpose of the order of work: ERechnungAusDaten computes the VAT total
    // from rows 15 and 13 once both are amounts.
    Setzen(e, 15, b.Text(b.Kind(summen, NsCbc, "TaxInclusiveAmount")));
}

}  // namespace

ERechnungsdaten::ERechnungsdaten()
{
    // The label list and the rows must have the same length, as the loop runs over the rows and
    // reads the list at the same index.
    for (size_t i = 0; i < ERechnungWerte.size(); ++i)
        ERechnungWerte[i].Bezeichnung = QString::fromLatin1(Bezeichnungen[i]);
}

QString ERgZahlAmAnfang(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Includes the bounds check, so the loops below may ask about the position just behind the
    // text.
    auto ziffer = [&](qsizetype p) { return p < n && text.at(p) >= u'0' && text.at(p) <= u'9'; };
    while (i < n && (text.at(i) == u' ' || text.at(i) == u'\t' || text.at(i) == u'\r' || text.at(i) == u'\n'))
        ++i;
    const qsizetype anfang = i;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    qsizetype ziffern = 0;
    while (ziffer(i)) {
        ++i;
        ++ziffern;
    }
    if (i < n && text.at(i) == u'.') {
        ++i;
        while (ziffer(i)) {
            ++i;
            ++ziffern;
        }
    }
    // A sign or a point alone is no number, while ".5" and "5." are, since one digit on either
    // side is enough.
    if (ziffern == 0)
        return {};
    qsizetype ende = i;
    // The exponent counts when a digit follows it. "12EUR" therefore gives "12" and not a broken
    // "12E", while "1.5e3 x" gives "1.5e3".
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text.at(j) == u'+' || text.at(j) == u'-'))
            ++j;
        if (ziffer(j)) {
            while (ziffer(j))
                ++j;
            ende = j;
        }
    }
    return text.mid(anfang, ende - anfang);
}

Currency ERgBetrag(const QString& text)
{
    // A comma ends the number, so "12,50" is read as 12. Text without a number and a number the
    // type cannot hold both come back as 0, which callers cannot tell from a stated zero.
    return Currency::parseDot(ERgZahlAmAnfang(text)).value_or(Currency());
}

double ERgSatz(const QString& text)
{
    bool ok = false;
    const double d = ERgZahlAmAnfang(text).toDouble(&ok);
    // A number too large for a double, such as 1e999, counts as 0, so no infinite rate enters
    // later calculations.
    return ok && std::isfinite(d) ? d : 0.0;
}

qint64 ERechnungGeparsteAttribute() { return geparsteAttribute; }

ERechnungsdaten ERechnungAusDaten(const QByteArray& daten, const QString& name)
{
    ERechnungsdaten e;
    if (daten.size() > ERechnungHöchstgröße) {
        e.Ablehnung = DateiAblehnung(QStringLiteral("Die Datei ist zu groß für eine E-Rechnung (mehr als 20 MB):"), name);
        return e;
    }
    Baum b;
    if (QString fehler = BaumLesen(daten, name, b); !fehler.isEmpty()) {
        e.Ablehnung = fehler;
        return e;
    }
    // BaumLesen has refused an empty tree, so a first node exists. Its namespace and name are both
    // compared, since "Invoice" on its own could belong to another format.
    const Knoten& wurzel = b.K.front();
    if (wurzel.Ns == NsCii && wurzel.Name == QLatin1String("CrossIndustryInvoice")) {
        e.Syntax = ERechnungSyntax::CII;
        CiiLesen(b, e);
    } else if ((wurzel.Ns == NsUblRechnung && wurzel.Name == QLatin1String("Invoice"))
               || (wurzel.Ns == NsUblGutschrift && wurzel.Name == QLatin1String("CreditNote"))) {
        e.Syntax = ERechnungSyntax::UBL;
        UblLesen(b, e, wurzel.Name == QLatin1String("CreditNote"));
    } else {
        e.Ablehnung = DateiAblehnung(KeineERechnung, name);
        return e;
    }
    // Runs after the syntax reader, because the format of a date depends on the syntax. A text
    // that is no valid date keeps its row text and has no date.
    for (int z : {ERgZeile::Rechnungsdatum, ERgZeile::Fälligkeitsdatum})
        if (!e.ERechnungWerte[size_t(z)].Text.isEmpty())
            e.ERechnungWerte[size_t(z)].Datum = DatumLesen(e.ERechnungWerte[size_t(z)].Text, e.Syntax == ERechnungSyntax::CII);
    // An absent total keeps its amount unset, whereas a text without a number becomes an amount of
    // 0.
    for (int z : {ERgZeile::Nettosumme, ERgZeile::Steuersumme, ERgZeile::Bruttosumme})
        if (!e.ERechnungWerte[size_t(z)].Text.isEmpty())
            e.ERechnungWerte[size_t(z)].Betrag = ERgBetrag(e.ERechnungWerte[size_t(z)].Text);
    if (e.Syntax == ERechnungSyntax::UBL) {
        // UBL states no VAT total of its own beside the subtotals: it is gross minus net.
        auto& steuer = e.ERechnungWerte[ERgZeile::Steuersumme];
        const Currency brutto = e.ERechnungWerte[ERgZeile::Bruttosumme].Betrag.value_or(Currency());
        const Currency netto = e.ERechnungWerte[ERgZeile::Nettosumme].Betrag.value_or(Currency());
        // The difference is formed in 128 bits, where two 64-bit values cannot overflow, and is
        // then limited to the 64-bit range. The lower limit is one above the minimum, so the
        // result can still be negated. With 119.00 gross and 100.00 net the row shows "19.00"; a
        // missing total counts 0.
        const Currency differenz = Currency::fromRaw(std::clamp<__int128>(__int128(brutto.raw()) - netto.raw(), INT64_MIN + 1, INT64_MAX));
        steuer.Betrag = differenz;
        steuer.Text = BetragAlsText(differenz);
    }
    // Set at the very end, so each refusal above returns with the flag still false.
    e.ERechnungGelesen = true;
    return e;
}

ERechnungsdaten ERechnungLesen(const QString& pfad)
{
    if (pfad.isEmpty() || !QFileInfo(pfad).isFile())
        return {};
    ERechnungsdaten e;
    QFile f(pfad);
    // The size is asked before the file is opened, so a file over the limit is not loaded into
    // memory first.
    if (f.size() > ERechnungHöchstgröße) {
        e.Ablehnung = DateiAblehnung(QStringLiteral("Die Datei ist zu groß für eine E-Rechnung (mehr als 20 MB):"), pfad);
        return e;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        e.Ablehnung = DateiAblehnung(QStringLiteral("Die Datei kann nicht gelesen werden:"), pfad) + QStringLiteral("\r\rFehler: ")
                      + f.errorString();
        return e;
    }
    // One byte beyond the limit shows a file that grew while it was read.
    return ERechnungAusDaten(f.read(ERechnungHöchstgröße + 1), pfad);
}
