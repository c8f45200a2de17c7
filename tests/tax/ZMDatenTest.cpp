// The recapitulative statement: its periods, the sender's VAT ID, the data part and the portal
// file with the one rule for amounts.
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "tax/elster/ZMDaten.h"
#include "testutil.h"

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

Date D(int j, int m, int t)
{
    return Date::fromYmd(j, m, t);
}

}  // namespace

TEST(ZMDaten, PeriodsFromTheTwoDates)
{
    // Quarters give 1 to 4, the whole year 5, a single month 20 plus its number (March 23,
    // December 32). January to April is no period: code 0 and no text, yet the year is filled.
    // Dates in two different years leave both text and year empty, while the code still comes from
    // the months.
    const struct {
        Date von, bis;
        int code;
        const char *text, *jahr;
    } fälle[] = {
        {D(2024, 1, 1), D(2024, 3, 31), 1, "1. Quartal", "2024"}, {D(2024, 10, 1), D(2024, 12, 31), 4, "4. Quartal", "2024"},
        {D(2024, 1, 1), D(2024, 12, 31), 5, "Kalenderjahr", "2024"}, {D(2024, 10, 1), D(2024, 11, 30), 14, "Okt/Nov", "2024"},
        {D(2024, 3, 1), D(2024, 3, 31), 23, "März", "2024"},       {D(2024, 1, 1), D(2024, 4, 30), 0, "", "2024"},
        {D(2024, 12, 1), D(2025, 12, 31), 32, "", ""},
    };
    for (const auto& f : fälle) {
        const ZMZeitraum z = ZMZeitraumErmitteln(f.von, f.bis);
        EXPECT_EQ(z.Code, f.code) << f.text;
        EXPECT_EQ(z.Text, u(f.text));
        EXPECT_EQ(z.Jahr, u(f.jahr));
    }
    // The switch lies at the turn of the year: the first quarter of 2009 is still before it, the
    // same quarter of 2010 is past it.
    EXPECT_FALSE(ZMZeitraumErmitteln(D(2009, 1, 1), D(2009, 3, 31)).Ab2010);
    EXPECT_TRUE(ZMZeitraumErmitteln(D(2010, 1, 1), D(2010, 3, 31)).Ab2010);
}

TEST(ZMDaten, SenderVatIdIsTrimmedAndChecked)
{
    QString meldung;
    EXPECT_EQ(ZMKnriPruefen(u(" DE123456789 "), meldung), u("DE123456789"));
    // One ID for each reason to refuse: a digit in the country code, too short, too long,
    // characters outside letters and digits, no country code, and empty.
    for (const char* falsch : {"D1234", "DE1", "DE1234567890123", "DE12<34>", "12345678", ""}) {
        // Cleared for each ID, so that the message checked below comes from this call and not from
        // the one before.
        meldung.clear();
        EXPECT_FALSE(ZMKnriPruefen(u(falsch), meldung).has_value()) << falsch;
        EXPECT_TRUE(meldung.contains(u(falsch).trimmed())) << meldung.toStdString();
    }
}

TEST(ZMDaten, OneRuleForAmountsInDataPartAndPortalFile)
{
    // Floored once when the amount enters the lines.
    EXPECT_EQ(ZMBetrag(Currency::parseDot(u("1234.56")).value()), 1234);
    // Negative amounts show that the rule is floor and not cutting off: -0.5 becomes -1, where
    // cutting would give 0. A whole amount such as -55 stays as it is.
    EXPECT_EQ(ZMBetrag(Currency::parseDot(u("-0.5")).value()), -1);
    EXPECT_EQ(ZMBetrag(Currency::parseDot(u("-55")).value()), -55);
    // The last field is the kind of supply. The portal text writes 0 as L, 1 as S and 2 as D when
    // its second argument is true.
    const std::vector<ZMZeile> zeilen = {{u("AT"), u("U12345678"), 1234, 0}, {u("FR"), u("AB123456789"), -55, 1}, {u("IT"), u("0123"), 7, 2}};
    EXPECT_EQ(ZMPortalText(zeilen, true), u("Laenderkennzeichen;USt-IdNr.;Betrag(EUR);Dreiecksgeschaeft\r\nAT;U12345678;1234;L\r\n"
                                            "FR;AB123456789;-55;S\r\nIT;0123;7;D\r\n"));
    // With false the FR line of kind 1 changes from S to D. The comparison takes in just the last
    // two lines.
    EXPECT_TRUE(ZMPortalText(zeilen, false).endsWith(u("FR;AB123456789;-55;D\r\nIT;0123;7;D\r\n")));

    ZMMeldung m;
    m.ProduktVersion = u("36.0.2");
    m.Name = u("Müller & Söhne €");
    m.Strasse = u("Hauptstraße 1");
    m.PLZ = u("80331");
    m.Ort = u("München");
    m.Knri = u("DE123456789");
    m.Zeitraum = ZMZeitraumErmitteln(D(2024, 10, 1), D(2024, 11, 30));
    // The same lines go into the portal text and the XML, so a second rounding in either one would
    // show as a different amount.
    m.Zeilen = zeilen;
    const QByteArray xml = ZMDatenteil(m);
    testutil::MitGoldenVergleichen(QString::fromUtf8(xml) + u("\n"), u("elster/ZM_2024_OktNov.xml"));
    QXmlStreamReader r(xml);
    QStringList betrag;
    while (!r.atEnd()) {
        r.readNext();
        // Reading the element's text also moves the reader on to its end tag, so the loop
        // continues behind it.
        if (r.isStartElement() && r.name() == u("betrag"))
            betrag << r.readElementText();
    }
    EXPECT_FALSE(r.hasError());
    EXPECT_EQ(betrag, (QStringList{u("1234"), u("-55"), u("7")}));
}

TEST(ZMDaten, FileNamesAndLinks)
{
    const ZMZeitraum z = ZMZeitraumErmitteln(D(2021, 1, 1), D(2021, 2, 28));
    // The client number is padded to three digits, 5 to "005".
    EXPECT_EQ(ZMDateiname(5, z), u("ZMDO_Mandant_005_2021_JanFeb"));
    // "/" goes out of the file name only; the directory stays a Linux path.
    EXPECT_EQ(ZMPortalPfad(u("/home/buch/export"), u("ZM"), true, z, u(".CSV")), u("/home/buch/export/ZM_2021_JanFeb.CSV"));
    // A slash at the end of the directory isn't doubled, and with false the period is left out of
    // the name.
    EXPECT_EQ(ZMPortalPfad(u("/home/buch/export/"), u("ZM"), false, z, u(".CSV")), u("/home/buch/export/ZM.CSV"));
    for (const char* gut : {"https://www.elster.de/eportal", "http://example.org/x"})
        EXPECT_TRUE(ZMLinkErlaubt(u(gut))) << gut;
    for (const char* schlecht : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "", "https://"})
        EXPECT_FALSE(ZMLinkErlaubt(u(schlecht))) << schlecht;
}
