// The data part of the electronic VAT returns: golden documents of the three kinds in the years
// whose layout differs, the amounts of the Kennzahlen, and a sender with characters that XML and
// code pages get wrong, which must arrive intact.
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "base/Variant.h"
#include "tax/elster/UStVADaten.h"
#include "testutil.h"

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// Fills a return with fixed sample data, so that documents differ only in kind, year and amounts.
// A test that doesn't look at amounts passes null for the Kennzahlen.
UStVAAnmeldung Anmeldung(int16_t art, int16_t jahr, const ArrayObjekt* kennzahlen)
{
    UStVAAnmeldung a;
    a.Art = art;
    a.Jahr = jahr;
    a.Zeitraum = 41;
    a.Empfaenger = u("9201");
    a.Steuernummer = u("9201012345678");
    a.HerstellerID = u("74931");
    a.ProduktVersion = u("36.0.2");
    // The blanks at both ends belong to the test: the sender test expects "Müller & Söhne €"
    // without them, so it fails if the data part stops trimming the name.
    a.Name = u(" Müller & Söhne € ");
    a.Strasse = u("Hauptstraße 1");
    a.PLZ = u("80331");
    a.Ort = u("München");
    a.Berater = {u("Beraterin <B>"), u("Steuerberaterin"), u("089"), u("123"), u("Kunde 'K'")};
    a.Kennzahlen = kennzahlen;
    // The date follows the year under test and not the clock; otherwise the golden documents would
    // differ from day to day.
    a.Erstellungsdatum = Date::fromYmd(jahr, 4, 10);
    return a;
}

// A document back as the text of its elements ("Name=…"), read by an XML reader.
QStringList Elemente(const QByteArray& xml)
{
    QStringList t;
    QXmlStreamReader r(xml);
    // Holds the element started last. Text is filed under that name, so text that followed a
    // closed child element would appear under the child's name.
    QString name;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement())
            name = r.name().toString();
        else if (r.isCharacters() && !r.isWhitespace())
            t << name + u("=") + r.text().toString();
    }
    // Malformed XML makes the calling test fail here, but the elements read up to that point are
    // still returned.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return t;
}

}  // namespace

TEST(UStVADaten, GoldenDocumentsOfTheKindsAndYears)
{
    // Rows 1 to 4 and columns 0 to 1: column 0 holds the number of the Kennzahl, column 1 its
    // amount.
    ArrayObjekt k(1, 4, 0, 1);
    // Amounts come either as Currency or as a string of digits whose last two are the cents:
    // "150025" stands for 1500.25 and "-045" for -0.45.
    const std::pair<int16_t, Variant> zeilen[] = {{66, Variant(u("150025"))}, {81, Variant(Currency::fromUnits(10000))},
                                                  {83, Variant(u("-045"))},   {89, Variant(Currency::fromUnits(5))}};
    for (int r = 1; r <= 4; ++r) {
        k.SetValue(r, 0, Variant(zeilen[r - 1].first));
        k.SetValue(r, 1, zeilen[r - 1].second);
    }
    // Four years by three kinds give twelve golden documents, such as elster/UStVA_2020_Art1.xml.
    for (int16_t jahr : {2020, 2021, 2025, 2026}) {
        for (int16_t art : {1, 2, 3}) {
            UStVAAnmeldung a = Anmeldung(art, jahr, &k);
            a.ManuelleBearbeitung = true;
            a.ManuelleBearbeitungGrund = 3;
            a.Begruendung = u("Sachverhalt & Frage");
            a.Verrechnung = true;
            const QByteArray xml = UStVADatenteil(a);
            // Reading the document first reports broken XML as such, apart from any difference to
            // the golden text.
            EXPECT_FALSE(Elemente(xml).isEmpty());
            testutil::MitGoldenVergleichen(QString::fromUtf8(xml) + u("\n"), u("elster/UStVA_%1_Art%2.xml").arg(jahr).arg(art));
        }
    }
}

TEST(UStVADaten, SenderAndAdvisersArriveIntact)
{
    const QByteArray xml = UStVADatenteil(Anmeldung(1, 2024, nullptr));
    const QStringList e = Elemente(xml);
    // The list is searched for the whole entry, so a stray blank or a character left escaped makes
    // this fail.
    EXPECT_TRUE(e.contains(u("Name=Müller & Söhne €"))) << e.join(u(" | ")).toStdString();
    EXPECT_TRUE(e.contains(u("DatenLieferant=Müller & Söhne €, Hauptstraße 1, 80331 München")));
    EXPECT_TRUE(e.contains(u("Kz09=74931*Beraterin <B>*Steuerberaterin*089*123*Kunde 'K'")));
    // UTF-8 bytes, each special character escaped once.
    EXPECT_TRUE(xml.contains(QByteArray("M\xC3\xBCller &amp; S\xC3\xB6hne \xE2\x82\xAC")));
    // "&amp;amp;" would appear if text that was already escaped went through escaping again.
    EXPECT_FALSE(xml.contains("&amp;amp;"));
    // Empty adviser fields: the ID and five stars.
    UStVAAnmeldung leer = Anmeldung(1, 2024, nullptr);
    leer.Berater = {};
    EXPECT_TRUE(Elemente(UStVADatenteil(leer)).contains(u("Kz09=74931*****")));
}

TEST(UStVADaten, AmountsOfTheKennzahlen)
{
    // The Kennzahl decides how a number is read. 81 and 90 take it as whole units, so 12345 stays
    // "12345"; 66, 83 and 37 take it as cents, so 123456 becomes "1234.56". Short digit strings
    // are filled up ("-005" gives "-0.05"), and "000" gives a plain "0" without decimals.
    const struct {
        int kz;
        Variant wert;
        const char* text;
    } fälle[] = {
        {81, Variant(Currency::fromUnits(12345)), "12345"}, {66, Variant(Currency::fromUnits(123456)), "1234.56"},
        {66, Variant(u("-005")), "-0.05"},                  {83, Variant(u("045")), "0.45"},
        {83, Variant(u("-150000")), "-1500.00"},            {35, Variant(u("000")), "0"},
        {90, Variant(Currency::fromUnits(300)), "300"},     {37, Variant(Currency::fromUnits(1999)), "19.99"},
    };
    for (const auto& f : fälle)
        EXPECT_EQ(UStVAKennzahlWert(f.kz, f.wert), u(f.text)) << f.kz << " " << f.wert.toString().toStdString();
    EXPECT_EQ(UStVADatenartVersion(2024), u("UStVA_2024"));
    EXPECT_EQ(UStVANamensraum(2025), u("http://finkonsens.de/elster/elsteranmeldung/ustva/v2025"));
}
