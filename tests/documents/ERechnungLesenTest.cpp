// The e-invoice reader on small invoices of our own in both syntaxes: every business term, the tax
// registrations by scheme, the VAT breakdown of the header, dates and amounts, and the files that
// are refused (not XML, another root element, a document type declaration, too large).
#include <gtest/gtest.h>

#include <memory>

#include <QStringEncoder>

#include "documents/erechnung/ERechnungLesen.h"
#include "testutil.h"

// The UBL 2 schemas' namespaces: one OASIS URN prefix, then the schema's name.
#define QZ_UBL_XSD "urn:oasis:names:specif" "ication:ubl:schema:xsd:"

namespace {

ERechnungsdaten Lesen(const char* datei)
{
    return ERechnungLesen(testutil::fixture(QStringLiteral("erechnung/") + QLatin1String(datei)));
}

QString Datum(const ERechnungWert& w)
{
    return w.Datum ? w.Datum->toGerman() : QStringLiteral("-");
}

QString Betrag(const ERechnungWert& w)
{
    return w.Betrag ? w.Betrag->toDotString() : QStringLiteral("-");
}

// Every row as "label|text|amount|date", one per line.
QString Zeilen(const ERechnungsdaten& e)
{
    QString s;
    for (const ERechnungWert& w : e.ERechnungWerte)
        s += w.Bezeichnung + u'|' + w.Text + u'|' + Betrag(w) + u'|' + Datum(w) + u'\n';
    return s;
}

QString Steuern(const ERechnungsdaten& e)
{
    QString s;
    for (const ERechnungSteuer& t : e.ERechnungSteuern)
        s += t.Kategorie + u' ' + QString::number(t.Satz) + u' ' + t.Basis.toPlainString() + u' ' + t.Steuer.toPlainString() + u';';
    return s;
}

TEST(ERechnungLesen, CiiAlleZeilen)
{
    const ERechnungsdaten e = Lesen("cii_zwei_saetze.xml");
    ASSERT_TRUE(e.ERechnungGelesen) << e.Ablehnung.toStdString();
    EXPECT_TRUE(e.Ablehnung.isEmpty());
    EXPECT_EQ(e.Syntax, ERechnungSyntax::CII);
    EXPECT_EQ(e.RechnungsTypCode, QStringLiteral("380"));
    // Entities and CDATA are decoded; the tag in the comment and the line item are not read;
    // the tax registrations go by their scheme, not by their order; amounts with a currency
    // attribute are read.
    EXPECT_EQ(Zeilen(e), QStringLiteral("bt-1|RE-2024/0815|-|-\n"
                                        "bt-2|20240115|-|15.01.2024\n"
                                        "bt-9|20240214|-|14.02.2024\n"
                                        "bt-13|BEST-99|-|-\n"
                                        "bt-19|4400|-|-\n"
                                        "bt-27|Müller & Söhne GmbH|-|-\n"
                                        "bt-29|LIEF-4711|-|-\n"
                                        "bt-31|DE123456789|-|-\n"
                                        "bt-32|201/113/40209|-|-\n"
                                        "bt-44|Käufer <Büro> AG|-|-\n"
                                        "bt-46|KD-70001|-|-\n"
                                        "bt-48|ATU12345678|-|-\n"
                                        "bt-83|RE-2024/0815 KD-70001|-|-\n"
                                        "bt-109|150.00|150.0000|-\n"
                                        "bt-110|22.50|22.5000|-\n"
                                        "bt-112|172.50|172.5000|-\n"));
    // Header VAT rows only, in document order (the line item's tax is not one of them).
    EXPECT_EQ(Steuern(e), QStringLiteral("S 19 100 19;S 7 50 3.5;"));
}

TEST(ERechnungLesen, CiiFremdePräfixeDreiSätzeUndUngültigesDatum)
{
    const ERechnungsdaten e = Lesen("cii_drei_saetze_praefixe_robust.xml");
    ASSERT_TRUE(e.ERechnungGelesen) << e.Ablehnung.toStdString();
    EXPECT_EQ(e.RechnungsTypCode, QStringLiteral("381"));
    // Texts stay untrimmed; prefixes of the file's own choosing and a default namespace are found.
    EXPECT_EQ(Zeilen(e), QStringLiteral("bt-1|  4711  |-|-\n"
                                        // a date without its nested element is not read
                                        "bt-2||-|-\n"
                                        // 31 February is no date: the date stays empty
                                        "bt-9|20240231|-|-\n"
                                        "bt-13||-|-\n"
                                        "bt-19||-|-\n"
                                        "bt-27|Drei Sätze KG|-|-\n"
                                        "bt-29||-|-\n"
                                        "bt-31||-|-\n"
                                        "bt-32||-|-\n"
                                        // no buyer party: its rows are labelled and empty
                                        "bt-44||-|-\n"
                                        "bt-46||-|-\n"
                                        "bt-48||-|-\n"
                                        "bt-83||-|-\n"
                                        "bt-109|150.00|150.0000|-\n"
                                        // of two VAT totals the one in the invoice currency
                                        "bt-110|20.40|20.4000|-\n"
                                        "bt-112|170.40|170.4000|-\n"));
    EXPECT_EQ(Steuern(e), QStringLiteral("S 19 100 19;S 7 20 1.4;Z 0 30 0;"));
}

// Complete XRechnung invoices as senders make them, in both syntaxes: several lines at two rates,
// an allowance, payment terms, both parties with VAT ids. The header gives every business term;
// the VAT breakdown holds the bases after the allowance.
TEST(ERechnungLesen, VollständigeXRechnungen)
{
    struct Fall {
        const char* datei;
        ERechnungSyntax syntax;
        const char* zeilen;
        const char* steuern;
    };
    const Fall fälle[] = {
        {"cii_xrechnung_buerobedarf.xml", ERechnungSyntax::CII,
         "bt-1|BB-2024-03117|-|-\n"
         "bt-2|20240311|-|11.03.2024\n"
         "bt-9|20240410|-|10.04.2024\n"
         "bt-13|B-2024-017|-|-\n"
         "bt-19||-|-\n"
         "bt-27|Brenner Bürobedarf GmbH|-|-\n"
         "bt-29|BB-LIEF-88|-|-\n"
         "bt-31|DE274918365|-|-\n"
         "bt-32|026/123/45678|-|-\n"
         "bt-44|Kanzlei Albers & Roth Steuerberater PartG|-|-\n"
         "bt-46|KD-20931|-|-\n"
         "bt-48|DE318522647|-|-\n"
         "bt-83|BB-2024-03117|-|-\n"
         "bt-109|347.80|347.8000|-\n"
         "bt-110|49.52|49.5200|-\n"
         "bt-112|397.32|397.3200|-\n",
         "S 19 209.8 39.86;S 7 138 9.66;"},
        {"ubl_xrechnung_gaertnerei.xml", ERechnungSyntax::UBL,
         "bt-1|2024-0142|-|-\n"
         "bt-2|2024-03-04|-|04.03.2024\n"
         "bt-9|2024-03-25|-|25.03.2024\n"
         "bt-13|HS-2024-0031|-|-\n"
         "bt-19||-|-\n"
         "bt-27|Gärtnerei Lindholm e.K.|-|-\n"
         "bt-29|LH-01|-|-\n"
         "bt-31|DE281734956|-|-\n"
         "bt-32|17/245/03391|-|-\n"
         "bt-44|Hotel Seeblick GmbH|-|-\n"
         "bt-46|K-1077|-|-\n"
         "bt-48|DE319470258|-|-\n"
         "bt-83|2024-0142 K-1077|-|-\n"
         "bt-109|902.68|902.6800|-\n"
         "bt-110|142.51|142.5100|-\n"
         "bt-112|1045.19|1045.1900|-\n",
         "S 19 661 125.59;S 7 241.68 16.92;"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.datei);
        const ERechnungsdaten e = Lesen(f.datei);
        ASSERT_TRUE(e.ERechnungGelesen) << e.Ablehnung.toStdString();
        EXPECT_EQ(e.Syntax, f.syntax);
        EXPECT_EQ(e.RechnungsTypCode, QStringLiteral("380"));
        EXPECT_EQ(Zeilen(e), QString::fromUtf8(f.zeilen));
        EXPECT_EQ(Steuern(e), QString::fromUtf8(f.steuern));
    }
}

TEST(ERechnungLesen, UblRechnungUndUtf16)
{
    for (const char* datei : {"ubl_rechnung.xml", "ubl_utf16.xml"}) {
        SCOPED_TRACE(datei);
        const ERechnungsdaten e = Lesen(datei);
        ASSERT_TRUE(e.ERechnungGelesen) << e.Ablehnung.toStdString();
        EXPECT_EQ(e.Syntax, ERechnungSyntax::UBL);
        EXPECT_EQ(e.RechnungsTypCode, QStringLiteral("380"));
        const QString kunde = QLatin1String(datei) == QLatin1String("ubl_utf16.xml") ? QStringLiteral("Kunde Übermaß GmbH")
                                                                                     : QStringLiteral("Kunde GmbH");
        // BT-1 is the document's own ID, not the first ID of the file; without an order reference
        // the buyer reference stands in; an identifier with a scheme attribute is read; BT-110 is
        // gross minus net.
        EXPECT_EQ(Zeilen(e), QStringLiteral("bt-1|UBL-2024-1|-|-\n"
                                            "bt-2|2024-01-15|-|15.01.2024\n"
                                            "bt-9|2024-02-14|-|14.02.2024\n"
                                            "bt-13|LEITWEG-991|-|-\n"
                                            "bt-19|1800|-|-\n"
                                            "bt-27|Lieferant & Co. KG|-|-\n"
                                            "bt-29|4000001123452|-|-\n"
                                            "bt-31|DE987654321|-|-\n"
                                            "bt-32|201/113/40209|-|-\n"
                                            "bt-44|")
                                 + kunde
                                 + QStringLiteral("|-|-\n"
                                                  "bt-46|K-10001|-|-\n"
                                                  "bt-48|DE111222333|-|-\n"
                                                  "bt-83|Verwendung UBL-2024-1|-|-\n"
                                                  "bt-109|100.00|100.0000|-\n"
                                                  "bt-110|19.00|19.0000|-\n"
                                                  "bt-112|119.00|119.0000|-\n"));
        EXPECT_EQ(Steuern(e), QStringLiteral("S 19 100 19;"));
    }
}

TEST(ERechnungLesen, UblGutschriftOhneLieferant)
{
    const ERechnungsdaten e = Lesen("ubl_gutschrift_robust.xml");
    ASSERT_TRUE(e.ERechnungGelesen) << e.Ablehnung.toStdString();
    // A credit note carries its type code in CreditNoteTypeCode.
    EXPECT_EQ(e.RechnungsTypCode, QStringLiteral("381"));
    EXPECT_EQ(Zeilen(e), QStringLiteral("bt-1|GS-17|-|-\n"
                                        // month 13 is no date
                                        "bt-2|2024-13-01|-|-\n"
                                        "bt-9|2024-03-01|-|01.03.2024\n"
                                        "bt-13|BEST-5|-|-\n"
                                        "bt-19||-|-\n"
                                        "bt-27||-|-\n"
                                        "bt-29||-|-\n"
                                        "bt-31||-|-\n"
                                        "bt-32||-|-\n"
                                        "bt-44|Kunde Zwei|-|-\n"
                                        "bt-46|K-2|-|-\n"
                                        "bt-48||-|-\n"
                                        "bt-83||-|-\n"
                                        "bt-109|-100.00|-100.0000|-\n"
                                        "bt-110|-7.00|-7.0000|-\n"
                                        "bt-112|-107.00|-107.0000|-\n"));
    EXPECT_EQ(Steuern(e), QStringLiteral("S 7 -100 -7;"));
}

TEST(ERechnungLesen, AbgelehnteDateien)
{
    struct Fall {
        const char* datei;
        const char* meldung;
    };
    for (const Fall& f : {Fall{"kein_xml_robust.xml", "keine E-Rechnung"}, Fall{"fremde_wurzel_robust.xml", "keine E-Rechnung"},
                          Fall{"doctype_robust.xml", "Dokumenttyp-Deklaration"}}) {
        SCOPED_TRACE(f.datei);
        const ERechnungsdaten e = Lesen(f.datei);
        EXPECT_FALSE(e.ERechnungGelesen);
        EXPECT_TRUE(e.Ablehnung.contains(QLatin1String(f.meldung))) << e.Ablehnung.toStdString();
        EXPECT_TRUE(e.Ablehnung.contains(QLatin1String(f.datei))) << "the message names the file";
        EXPECT_TRUE(e.ERechnungSteuern.empty());
        EXPECT_TRUE(e.RechnungsTypCode.isEmpty());
        for (size_t i = 0; i < e.ERechnungWerte.size(); ++i) {
            EXPECT_FALSE(e.ERechnungWerte[i].Bezeichnung.isEmpty());
            EXPECT_TRUE(e.ERechnungWerte[i].Text.isEmpty());
            EXPECT_FALSE(e.ERechnungWerte[i].Betrag);
        }
        EXPECT_FALSE(e.ERechnungWerte[14].Betrag) << "no amount 0 for a file that is no e-invoice";
    }
    // No file, or a missing one: nothing read and nothing to say.
    for (const QString& pfad : {QString(), QStringLiteral("/gibt/es/nicht.xml")}) {
        const ERechnungsdaten e = ERechnungLesen(pfad);
        EXPECT_FALSE(e.ERechnungGelesen);
        EXPECT_TRUE(e.Ablehnung.isEmpty());
    }
    // Too large: refused before it is parsed.
    const ERechnungsdaten gross = ERechnungAusDaten(QByteArray(ERechnungHöchstgröße + 1, ' '), QStringLiteral("gross.xml"));
    EXPECT_FALSE(gross.ERechnungGelesen);
    EXPECT_TRUE(gross.Ablehnung.contains(QStringLiteral("zu groß")));
    // The same root name in another namespace is another document.
    const ERechnungsdaten fremd = ERechnungAusDaten("<CrossIndustryInvoice xmlns=\"urn:x\"/>", QStringLiteral("x.xml"));
    EXPECT_FALSE(fremd.ERechnungGelesen);
    // Element names are case-sensitive in XML: "invoice" is no UBL invoice.
    const ERechnungsdaten klein =
        ERechnungAusDaten("<invoice xmlns=\"" QZ_UBL_XSD "Invoice-2\"/>", QStringLiteral("y.xml"));
    EXPECT_FALSE(klein.ERechnungGelesen);
}

// The text is read in the encoding the document declares or its bytes show; bytes that do not fit
// the encoding, or an encoding that is not known, refuse the file like any other that is no XML.
TEST(ERechnungLesen, KodierungenNachDerDeklaration)
{
    // A small UBL invoice around the supplier's name, in the given encoding of the text.
    const auto rechnung = [](const QString& kopf, const QString& name) {
        return kopf + QStringLiteral("<Invoice xmlns=\"" QZ_UBL_XSD "Invoice-2\" "
                                     "xmlns:cac=\"" QZ_UBL_XSD "CommonAggregateComponents-2\" "
                                     "xmlns:cbc=\"" QZ_UBL_XSD "CommonBasicComponents-2\">"
                                     "<cbc:ID>K-1</cbc:ID><cac:AccountingSupplierParty><cac:Party><cac:PartyLegalEntity>"
                                     "<cbc:RegistrationName>")
               + name + QStringLiteral("</cbc:RegistrationName></cac:PartyLegalEntity></cac:Party></cac:AccountingSupplierParty>"
                                       "<cac:InvoiceLine><cbc:ID>1</cbc:ID><cbc:Note>")
               + name + QStringLiteral("</cbc:Note></cac:InvoiceLine></Invoice>");
    };
    const QString name = QStringLiteral("Müller und Söhne € GmbH");
    const auto utf16 = [](const QString& t, bool be) {
        QByteArray b;
        for (const QChar c : t) {
            const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
            b.append(be ? hi : lo).append(be ? lo : hi);
        }
        return b;
    };
    const auto kodiert = [](const char* kodierung, const QString& t) {
        QStringEncoder e(kodierung);
        EXPECT_TRUE(e.isValid()) << kodierung;
        QByteArray b = e.encode(t);
        EXPECT_FALSE(e.hasError()) << kodierung;
        EXPECT_FALSE(b.contains("\xE2\x82\xAC")) << "not UTF-8";
        return b;
    };
    struct Fall {
        const char* was;
        QByteArray daten;
        const char* fehler;   // empty: read
    };
    QByteArray falschesUtf8 = rechnung(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QStringLiteral("Name")).toUtf8();
    falschesUtf8.replace("<cbc:Note>Name", "<cbc:Note>M\xfc" "ller");   // a Latin-1 byte inside a line
    const Fall fälle[] = {
        {"UTF-8 ohne Deklaration", rechnung(QString(), name).toUtf8(), ""},
        {"UTF-8 mit BOM", "\xEF\xBB\xBF" + rechnung(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"), name).toUtf8(), ""},
        {"windows-1252", kodiert("windows-1252", rechnung(QStringLiteral("<?xml version='1.0' encoding='windows-1252'?>"), name)), ""},
        {"ISO-8859-15", kodiert("ISO-8859-15", rechnung(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>"), name)), ""},
        {"UTF-16BE mit BOM", "\xFE\xFF" + utf16(rechnung(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"), name), true), ""},
        {"UTF-16LE ohne BOM", utf16(rechnung(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"), name), false), ""},
        {"falsches UTF-8 in einer Zeile", falschesUtf8, "ihrer Kodierung nicht"},
        {"unbekannte Kodierung", rechnung(QStringLiteral("<?xml version=\"1.0\" encoding=\"x-unbekannt\"?>"), QStringLiteral("Name")).toUtf8(),
         "x-unbekannt"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.was);
        const ERechnungsdaten e = ERechnungAusDaten(f.daten, QStringLiteral("kodiert.xml"));
        if (*f.fehler) {
            EXPECT_FALSE(e.ERechnungGelesen);
            EXPECT_TRUE(e.Ablehnung.contains(QStringLiteral("keine E-Rechnung"))) << e.Ablehnung.toStdString();
            EXPECT_TRUE(e.Ablehnung.contains(QString::fromUtf8(f.fehler))) << e.Ablehnung.toStdString();
            EXPECT_TRUE(e.ERechnungWerte[5].Text.isEmpty());
            continue;
        }
        ASSERT_TRUE(e.ERechnungGelesen) << e.Ablehnung.toStdString();
        EXPECT_EQ(e.ERechnungWerte[0].Text, QStringLiteral("K-1"));
        EXPECT_EQ(e.ERechnungWerte[5].Text, name);
    }
}

// One element with 100 000 attributes (1.1 MB) is refused, naming its line, before the XML parser
// reads any attribute of the file: the parser compares every attribute of an element with all
// before it, which for this file takes half a minute. The limit counts attributes of one element
// only: 256 are read, and so are equal signs in quoted values, in comments and in CDATA sections,
// however many. A reader that hangs fails within a minute.
TEST(ERechnungLesen, VieleAttributeEinesElementsWerdenRaschAbgelehnt)
{
    const auto rechnung = [](int attribute, const QString& einschub) {
        QString a;
        for (int i = 0; i < attribute; ++i)
            a += QStringLiteral(" a%1=\"%1\"").arg(i);
        return QStringLiteral("<?xml version=\"1.0\"?>\n<Invoice xmlns=\"" QZ_UBL_XSD "Invoice-2\"\n"
                              " xmlns:cbc=\"" QZ_UBL_XSD "CommonBasicComponents-2\">\n")
                   + einschub + QStringLiteral("\n<cbc:ID") + a + QStringLiteral(">R-1</cbc:ID></Invoice>");
    };
    // The first element of the file overfull: nothing before it that the parser could hand over.
    const auto wurzel = [](int attribute) {
        QString a;
        for (int i = 0; i < attribute; ++i)
            a += QStringLiteral(" a%1=\"%1\"").arg(i);
        return QStringLiteral("<?xml version=\"1.0\"?>\n<Invoice") + a + QStringLiteral(" xmlns=\"" QZ_UBL_XSD "Invoice-2\"\n"
                                                                                   " xmlns:cbc=\"" QZ_UBL_XSD "CommonBasicComponents-2\">\n"
                                                                                   "<cbc:ID>R-1</cbc:ID></Invoice>");
    };
    struct Fall {
        const char* was;
        QByteArray daten;
        bool gelesen;
        int zeile;   // of the element refused
    };
    const QString gleich = QStringLiteral("=").repeated(5000);
    const Fall fälle[] = {
        {"257 Attribute am ersten Element", wurzel(257).toUtf8(), false, 2},
        {"100 000 Attribute", rechnung(100000, {}).toUtf8(), false, 5},
        {"257 Attribute", rechnung(257, {}).toUtf8(), false, 5},
        {"256 Attribute", rechnung(256, {}).toUtf8(), true, 0},
        {"Gleichheitszeichen außerhalb von Tags",
         rechnung(1, QStringLiteral("<!--") + gleich + QStringLiteral("--><?pi ") + gleich + QStringLiteral("?><cbc:Note b=\"")
                         + gleich + QStringLiteral(">\" c='>'><![CDATA[<x ") + gleich + QStringLiteral("]]>") + gleich
                         + QStringLiteral("</cbc:Note>"))
             .toUtf8(),
         true, 0},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.was);
        // The count of this thread shows how much the parser did; no clock is needed.
        const qint64 vorher = ERechnungGeparsteAttribute();
        const auto e = std::make_shared<ERechnungsdaten>(ERechnungAusDaten(f.daten, QStringLiteral("attribute.xml")));
        const auto geparst = std::make_shared<qint64>(ERechnungGeparsteAttribute() - vorher);
        EXPECT_EQ(e->ERechnungGelesen, f.gelesen) << e->Ablehnung.toStdString();
        if (f.gelesen) {
            EXPECT_EQ(e->ERechnungWerte[0].Text, QStringLiteral("R-1"));
            EXPECT_GT(*geparst, 0) << "the attributes the parser read are counted";
            continue;
        }
        // Refused before the parser's work that the limit spares, not after it.
        ASSERT_EQ(*geparst, 0) << "attributes the XML parser read before the refusal";
        EXPECT_TRUE(e->Ablehnung.contains(QStringLiteral("keine E-Rechnung"))) << e->Ablehnung.toStdString();
        EXPECT_TRUE(e->Ablehnung.contains(QStringLiteral("Ein Element in Zeile %1 hat mehr als 256 Attribute.").arg(f.zeile)))
            << e->Ablehnung.toStdString();
        EXPECT_TRUE(e->ERechnungWerte[0].Text.isEmpty());
    }
}

TEST(ERechnungLesen, ZahlenNachDerPräfixregel)
{
    struct Fall {
        const char* text;
        const char* betrag;
        double satz;
    };
    const Fall fälle[] = {
        {"19.00", "19", 19},       {"  -7.5EUR", "-7.5", -7.5}, {"1e2", "100", 100},        {"1e", "1", 1},
        {"12.34567", "12.3457", 12.34567}, {"abc", "0", 0},    {"", "0", 0},               {".5", "0.5", 0.5},
        {"1,5", "1", 1},           {"99999999999999999999999", "0", 1e23},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(ERgBetrag(QString::fromUtf8(f.text)).toPlainString(), QLatin1String(f.betrag));
        EXPECT_DOUBLE_EQ(ERgSatz(QString::fromUtf8(f.text)), f.satz);
    }
}

}  // namespace
