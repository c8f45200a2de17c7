// The statement reader on the fixtures of every layout: rows, booking columns, statement columns,
// captions, amount formats and column positions, the zero and end rules and the refusals.
#include <gtest/gtest.h>

#include "import/kontoauszug/KontoauszugLesen.h"
#include "testutil.h"

namespace {

// Fixture names are relative to the kontoauszug/ folder and are taken as UTF-8, so an umlaut in a
// name would survive.
QString Datei(const char* name)
{
    return testutil::fixture(QStringLiteral("kontoauszug/") + QString::fromUtf8(name));
}

// One row as "Datum|Text|Soll|Haben": the date dd.mm.yyyy (empty when none), Soll as its text,
// Haben as a plain amount.
QString Zeile(const Importtabelle& t, int z)
{
    // Stays empty both for an empty cell and for one that cannot be read as an amount, so in this
    // form the two look alike on the Haben side.
    QString haben;
    // Emptiness is asked separately from the conversion, so that an empty cell prints as nothing
    // whatever amount ZelleAlsBetrag makes of it.
    if (const auto h = ZelleAlsBetrag(t.Wert(z, Importtabelle::Haben)); h && !t.Wert(z, Importtabelle::Haben).isNullOrEmpty())
        haben = h->toPlainString();
    // The three separators are written even around empty fields, so a missing value keeps its
    // place: a row without a date reads "|Falsches Datum|2,00|". Soll comes out as the cell shows
    // it ("1.234,56"), Haben without grouping ("850").
    return t.Zellentext(z, Importtabelle::Datum) + u'|' + t.Zellentext(z, Importtabelle::Text) + u'|' +
           t.Zellentext(z, Importtabelle::Soll) + u'|' + haben;
}

// Collects the whole table through Zeile, so that one comparison notices a wrong row as well as a
// missing or surplus one.
QStringList Zeilen(const Importtabelle& t)
{
    QStringList z;
    // Rows count from 1 and the last one is included, whereas columns count from 0.
    for (int i = 1; i <= t.Zeilenanzahl(); ++i)
        z.append(Zeile(t, i));
    return z;
}

// Lists the captions of the statement columns, which follow the booking columns. A "#" is appended
// where the column carries the amount format, so one string checks both. An index into this list
// is the table column less the booking columns: entry 11 belongs to column 8 + 11.
QStringList Titel(const Importtabelle& t)
{
    QStringList z;
    for (int s = Importtabelle::AnzahlBuchungsspalten; s < t.Spaltenanzahl(); ++s)
        z.append(t.Spalte(s).Titel + (t.Spalte(s).Betragsformat ? QStringLiteral("#") : QString()));
    return z;
}

// Lets a test name just what it varies. Without a word list argument an empty list is passed, so
// the texts and accounts come from the reading alone.
Leseergebnis Lesen(int layout, const char* name, Leseoptionen o = {}, const Wortliste& w = Wortliste())
{
    return KontoauszugLesen(layout, Datei(name), o, w);
}

// One run of EveryLayoutReadsItsFixture: a file, how to read it, and the complete table expected
// from it.
struct Layoutfall {
    // Not unique among the cases: layouts 0, 12 and 18 occur with more than one file.
    int layout;
    const char* datei;
    // Goes into Leseoptionen::Valutadatum; true puts the value date into the booking's date
    // column. The first row of l00_sparkasse.csv is 30.12.2024 without it and 02.01.2025 with it.
    bool valuta;
    // In the form Zeile writes, in table order and without gaps; a row left out here makes the
    // case fail.
    QStringList zeilen;
};

TEST(KontoauszugLesenTest, EveryLayoutReadsItsFixture)
{
    // Money received stands in Soll and money paid in Haben, as in the account holder's books; the
    // card file at the end is the exception. A row without an amount still counts: layouts 10, 11
    // and 16 each expect one that ends in "||". Layout 6 is absent because the MT940 tests below
    // cover it.
    const Layoutfall fälle[] = {
        // Day and month of the booking take the year nearest to the value date (30.12. before
        // 02.01.25 is 2024); a record over three lines is one row; 30.02. is 1 March.
        {0, "l00_sparkasse.csv", false,
         {"30.12.2024|Hausverwaltung Kurz Miete Januar||850", "15.01.2025|Muster GmbH Rechnung 17 vom 3.1. Danke|1.234,56|",
          "01.03.2025|Kontoführung||4.9"}},
        {0, "l00_sparkasse.csv", true,
         {"02.01.2025|Hausverwaltung Kurz Miete Januar||850", "15.01.2025|Muster GmbH Rechnung 17 vom 3.1. Danke|1.234,56|",
          "01.03.2025|Kontoführung||4.9"}},
        {0, "l00_sparkasse_camt.csv", false,
         {"03.02.2025|Stadtwerke Nord Strom Abschlag Februar||65", "04.02.2025|Kunde Z Rechnung 18|200,00|"}},
        {1, "l01_postbank.txt", false, {"02.01.2025|Kunde Meier Rechnung 42 Januar|119,00|", "03.01.2025|Telekom Telefon||39.95"}},
        {2, "l02_starmoney.csv", false, {"02.01.2025|Hausverwaltung Süd Miete Büro||500", "04.01.2025|Firma X Teil A||20"}},
        {13, "l13_vrbank.csv", false, {"02.01.2025|Hausverwaltung Süd Miete Büro||500", "04.01.2025|Firma X Teil A||20"}},
        {3, "l03_proficash.csv", false, {"02.01.2025|Kunde A Re 1||25", "03.01.2025|ABSCHLUSS|12,00|"}},
        {4, "l04_tonline.csv", false, {"05.01.2025|Beitrag 2025 Verein e.V.||60"}},
        {5, "l05_ostsachsen.csv", false, {"06.01.2025|Bäckerei Korn Brötchen||3.5"}},
        {7, "l07_postbank.csv", false,
         {"02.01.2025|Kunde B Rechnung 5 Teil 2 Ende|1.000,00|", "03.01.2025|Stadtwerke Strom||50",
          "04.01.2025|Bank Korrektur Wertstellung|1,00|"}},
        {8, "l08_netbank.csv", false, {"02.01.2025|Miete||700", "03.01.2025|sepa-überweisung Lohn|2.000,00|"}},
        {9, "l09_comdirect.csv", false,
         {"02.01.2025|Abschlag Strom  Stadtwerke||80", "03.01.2025|Rechnung 10 Ref. 1|250,00|"}},
        {10, "l10_ing.csv", false,
         {"02.01.2025|Rechnung 11 Kunde E Gutschrift|1.190,00|", "03.01.2025|Rg 12 Telekom Lastschrift||29.99",
          "04.01.2025|Nullsaldo Bank Abschluss||"}},
        {11, "l11_fidor.csv", false, {"02.01.2025|Miete Februar Vermieter X||600", "03.01.2025|Gutschrift||"}},
        {12, "l12_dkb_alt.csv", false, {"02.01.2025|Kunde Ä Rechnung 13|500,00|", "04.01.2025|Ich Zeitung||2.5"}},
        {12, "l12_dkb_neu.csv", false, {"02.01.2025|Brötchen Ich||4.2", "05.01.2025|Rechnung 20 Kunde K|1.500|"}},
        {14, "l14_consors.csv", false,
         {"02.01.2025|Rechnung 14 GUTSCHRIFT|1.000,00|", "03.01.2025|Tanken Ü KARTENZAHLUNG||45.1",
          "04.01.2025|Zweck Verwendungszweck GUTSCHRIFT|3,00|"}},
        {15, "l15_vrbusiness.csv", false, {"02.01.2025|Lieferant G Rechnung 15 Teil 2||300", "03.01.2025|Kunde H Rechnung 16|150,00|"}},
        {16, "l16_reutte.csv", false, {"02.01.2025|Kartenzahlung Café||12.5", "03.01.2025|Gutschrift||"}},
        {17, "l17_commerzbank.csv", false, {"02.01.2025|Miete Büro||800"}},
        {18, "l18_postbank.csv", false,
         {"02.01.2025|Finanzamt München Erstattung|1.500,00|", "03.01.2025|Krankenkasse Süd Beitrag||300"}},
        {18, "l18_postbank_tagwert.csv", false, {"03.01.2025|Beitrag Q1 Versicherung AG||120.5", "05.01.2025|Kunde L Rechnung 21|75,00|"}},
        // The card company's file: a charge lands in "Haben" as written, a refund in "Soll".
        {19, "l19_amex.csv", false, {"02.01.2025|Hotel Übernachtung||250", "03.01.2025|Erstattung|25|"}},
    };
    for (const Layoutfall& f : fälle) {
        // Fresh options for each case, so that the value date setting of one case cannot reach the
        // next.
        Leseoptionen o;
        o.Valutadatum = f.valuta;
        const Leseergebnis e = Lesen(f.layout, f.datei, o);
        // EXPECT instead of ASSERT lets the remaining layouts run after a failure, and the refusal
        // text is printed as the reason.
        EXPECT_TRUE(e.Gelesen()) << f.datei << ": " << e.Ablehnung.toStdString();
        EXPECT_EQ(Zeilen(e.Tabelle), f.zeilen) << f.datei << " layout " << f.layout;
    }
}

TEST(KontoauszugLesenTest, CaptionsAmountFormatsAndColumnPositions)
{
    {
        const Leseergebnis e = Lesen(15, "l15_vrbusiness.csv");
        // value() answers an index beyond the list with an empty string, so too few captions give
        // a failed comparison instead of an access out of range.
        EXPECT_EQ(Titel(e.Tabelle).value(11), u"Umsatz#");
        // Positions are table columns, so the 8 booking columns come first: caption 11 is column
        // 19.
        EXPECT_EQ(e.Spalten.SpalteBetrag, 8 + 11);
        EXPECT_EQ(e.Spalten.SpalteBuchungstag, 8);
        EXPECT_EQ(e.Spalten.SpalteValuta, 9);
        EXPECT_EQ(e.Spalten.SpalteName, 8 + 3);
        // Name and text column together explain the booking text of this file: "Lieferant G" from
        // column 11 and "Rechnung 15 Teil 2" from column 16 become "Lieferant G Rechnung 15 Teil
        // 2".
        EXPECT_EQ(e.Spalten.SpalteText1, 8 + 8);
        // The statement fields are stored as they stand, the debit/credit mark included.
        EXPECT_EQ(e.Tabelle.Zellentext(1, 8 + 12), u"S");
        EXPECT_EQ(e.Tabelle.Zellentext(1, 8 + 8), u"Rechnung 15 Teil 2");
    }
    {
        // A byte-order mark before the first caption: found by its "?" alternative and captioned anew.
        const Leseergebnis e = Lesen(16, "l16_reutte.csv");
        EXPECT_EQ(Titel(e.Tabelle), (QStringList{"Buchungsdatum", "Valutadatum", "Buchungstext", "Betrag#"}));
        EXPECT_EQ(e.Spalten.SpalteBuchungstag, 8);
        EXPECT_EQ(e.Spalten.SpalteValuta, 9);
        EXPECT_EQ(e.Spalten.SpalteText1, 10);
        EXPECT_EQ(e.Spalten.SpalteBetrag, 11);
        const Leseergebnis k = Lesen(17, "l17_commerzbank.csv");
        EXPECT_EQ(Titel(k.Tabelle).value(0), u"Buchungsdatum");
    }
    {
        const Leseergebnis e = Lesen(14, "l14_consors.csv");
        // first() and last() presume at least one caption, unlike value().
        EXPECT_EQ(Titel(e.Tabelle).first(), u"Buchung");
        EXPECT_EQ(Titel(e.Tabelle).last(), u"Betrag in EUR#");
    }
    {
        // comdirect: the empty field after the closing separator gets no column; "Umsatz" is an amount.
        const Leseergebnis e = Lesen(9, "l09_comdirect.csv");
        EXPECT_EQ(Titel(e.Tabelle),
                  (QStringList{"Buchungstag", "Wertstellung (Valuta)", "Vorgang", "Buchungstext", "Umsatz in EUR#"}));
    }
    {
        // Layout 18 decodes UTF-8; the same file as layout 7 keeps the two bytes as two characters.
        const Leseergebnis e18 = Lesen(18, "l18_postbank.csv");
        // The letter ä is the two bytes C3 A4 in UTF-8. Decoded, the caption has nine characters;
        // taken byte by byte it has ten, with "Ã¤" in place of the one letter.
        EXPECT_EQ(Titel(e18.Tabelle).value(5), u"Empfänger");
        const Leseergebnis e7 = Lesen(7, "l18_postbank.csv");
        EXPECT_EQ(Titel(e7.Tabelle).value(5), QStringLiteral("EmpfÃ¤nger"));
    }
    {
        // Header-driven layouts keep SpalteZusatz2 of the reading before where they do not set it.
        Leseoptionen o;
        // 33 and 44 are markers that tell a kept position from a newly set one: after the reading
        // 33 must still stand, while 44 must have given way to 8 + 3.
        o.Spalten.SpalteZusatz2 = 33;
        o.Spalten.SpalteName = 44;
        const Leseergebnis e = Lesen(3, "l03_proficash.csv", o);
        EXPECT_EQ(e.Spalten.SpalteZusatz2, 33);
        EXPECT_EQ(e.Spalten.SpalteName, 8 + 3);
        EXPECT_EQ(e.Spalten.SpalteZusatz1, 8 + 7);
        // Positional layouts neither reset nor set them.
        const Leseergebnis p = Lesen(0, "l00_sparkasse.csv", o);
        // Compares the complete set of positions, so both markers have to come through unchanged
        // here.
        EXPECT_EQ(p.Spalten, o.Spalten);
    }
}

TEST(KontoauszugLesenTest, MT940RowsStatementColumnsAndBlocks)
{
    const Leseergebnis e = Lesen(6, "l06_mt940.sta");
    // Stops the test at a refusal, since the rest looks into cells of the table.
    ASSERT_TRUE(e.Gelesen());
    const Importtabelle& t = e.Tabelle;
    EXPECT_EQ(Titel(t), (QStringList{"Datum", "Valuta", "S/H", "Betrag#", "Verwendungszweck 1", "BLZ AG/Empf.",
                                     "Konto AG/Empf.", "Name AG/Empf."}));
    // Writes the eight statement columns of one row. The amount in column 11 goes through its
    // currency value and appears as "12.5"; an empty amount stays empty instead of being
    // converted.
    auto stmt = [&](int z) {
        QStringList s;
        for (int c = 8; c < 16; ++c)
            s.append(c == 11 && !t.Wert(z, c).isNullOrEmpty() ? t.Wert(z, c).toCurrency().toPlainString() : t.Zellentext(z, c));
        return s.join(u'|');
    };
    // The statement side of the seven rows. A reversal is already turned round here: the credit
    // reversed on 03.01. stands as S with 5.
    const QStringList erwartet{
        "02.01.24|02.01.24|S|12.5|Rechnung 4711 vom 01.01.|||Muster GmbH",
        "|02.01.24|H|1000|999Miete Januar|||",
        "02.01.24|02.01.24|S|12.5||||",
        "03.01.24|03.01.24|S|5||||",
        "03.01.24|03.01.24|H|7|Abschlag Strom|BYLADEM1|DE0012|Stadtwerke Nord Abteilung",
        "30.12.24|30.12.24|S|5|Jahresende|||Bäcker",
        "30.12.24|02.01.25|H|20|Gutschrift|||Kunde",
    };
    // Has to be an ASSERT: the loop below uses the row number as index into the expected list and
    // would run past its end if there were more rows.
    ASSERT_EQ(t.Zeilenanzahl(), erwartet.size());
    for (int z = 1; z <= t.Zeilenanzahl(); ++z)
        EXPECT_EQ(stmt(z), erwartet[z - 1]) << "Zeile " << z;
    // The same seven rows as bookings. The mark is the bank's view, so the sides change: an S
    // amount lands in Haben, an H amount in Soll.
    EXPECT_EQ(Zeilen(t), (QStringList{
                             "02.01.2024|Muster GmbH Rechnung 4711 vom 01.01.||12.5",
                             "02.01.2024|999Miete Januar|1000|",  // no entry date: the value date
                             "02.01.2024|||12.5",                 // a short block gives no text
                             "03.01.2024|||5",                    // RC: reversal of a credit
                             "03.01.2024|Stadtwerke Nord Abteilung Abschlag Strom|7|",
                             "30.12.2024|Bäcker Jahresende||5",
                             "30.12.2024|Kunde Gutschrift|20|",   // entry date in the year before the value date
                         }));
    EXPECT_EQ(e.Spalten.SpalteBuchungstag, 8);
    EXPECT_EQ(e.Spalten.SpalteValuta, 9);
    EXPECT_EQ(e.Spalten.SpalteBetrag, 11);
    // The purpose is the second text column and the name the first, which is why the booking reads
    // "Muster GmbH Rechnung 4711 vom 01.01." although the purpose stands further left in the
    // statement.
    EXPECT_EQ(e.Spalten.SpalteText2, 12);
    EXPECT_EQ(e.Spalten.SpalteText1, 15);

    // With the value date, 30.12. of the last row gives way to 02.01.2025.
    Leseoptionen o;
    o.Valutadatum = true;
    EXPECT_EQ(Zeile(Lesen(6, "l06_mt940.sta", o).Tabelle, 7), u"02.01.2025|Kunde Gutschrift|20|");

    // A file with UTF-8 umlauts has its structured sub-fields decoded.
    EXPECT_EQ(Zeilen(Lesen(6, "l06_mt940_utf8.sta").Tabelle), QStringList{"03.01.2025|Müller Gebühr zurück|42|"});
}

TEST(KontoauszugLesenTest, MT940LinesOneByOne)
{
    struct Fall {
        // One or more lines joined by \n, without a closing line break; the frame around them is
        // added in the loop.
        const char* zeilen;
        bool valuta;
        // Expected statement fields of the first row. They keep what the file says, such as
        // 30.02.24, even where the booking is corrected to 01.03.2024.
        const char* statement;  // Datum|Valuta|S/H|Betrag
        // Expected booking of the same row. Its amount can be empty while the statement has one
        // (zero, or the unknown mark X5), and it can hold text where the statement has none
        // ("1,2,3").
        const char* buchung;    // Datum|Text|Soll|Haben
    };
    // In ":61:2401020102D12,50" 240102 is the value date as year, month, day, 0102 the entry date
    // as month and day, D the mark and 12,50 the amount. A letter after the mark, as in DR, is
    // skipped. RC counts as S and RD as H. In the :86: block a new ?-field is joined with a blank
    // but a continued line without one, hence "Rechnung4711 vom"; a block without ?-fields gives
    // no text. A second :61: directly after the first leaves the first row complete.
    const Fall fälle[] = {
        {":61:2401020102D12,50NMSCNONREF", false, "02.01.24|02.01.24|S|12.5", "02.01.2024|||12.5"},
        {":61:240102C1000,NTRFNONREF", false, "|02.01.24|H|1000", "02.01.2024||1000|"},
        {":61:2401020102DR12,50NMSC", false, "02.01.24|02.01.24|S|12.5", "02.01.2024|||12.5"},
        {":61:2401020102RC3,00NMSC", false, "02.01.24|02.01.24|S|3", "02.01.2024|||3"},
        {":61:2401020102RD3,00NMSC", false, "02.01.24|02.01.24|H|3", "02.01.2024||3|"},
        {":61:2402300230C1,00NMSC", true, "30.02.24|30.02.24|H|1", "01.03.2024||1|"},
        {":61:2401020102C0,00NMSC", false, "02.01.24|02.01.24|H|0", "02.01.2024|||"},
        {":61:2401020102X5,00NMSC", false, "02.01.24|02.01.24|X5|5", "02.01.2024|||"},
        // A comma where the amount begins is passed over as the funds code: no amount.
        {":61:2401020102C,NMSC", false, "02.01.24|02.01.24|H|", "02.01.2024|||"},
        {":61:2401020102C1,2,3NMSC", false, "02.01.24|02.01.24|H|", "02.01.2024||1,2,3|"},
        {":61:2401020102C5,00NMSC\n:86:166?00GUTSCHRIFT?20Rechnung 4711?21vom 01.01.?32Muster GmbH", false,
         "02.01.24|02.01.24|H|5", "02.01.2024|Muster GmbH Rechnung 4711 vom 01.01.|5|"},
        {":61:2401020102C5,00NMSC\n:86:166?00GUTSCHRIFT?20Rechnung\n 4711?21vom", false, "02.01.24|02.01.24|H|5",
         "02.01.2024|Rechnung4711 vom|5|"},
        {":61:2401020102C5,00NMSC\n:86:Lohn", false, "02.01.24|02.01.24|H|5", "02.01.2024||5|"},
        {":61:2401020102C5,00NMSC\n:61:2401020102C6,00NMSC", false, "02.01.24|02.01.24|H|5", "02.01.2024||5|"},
    };
    for (const Fall& f : fälle) {
        // Places the case between a reference line and a closing balance, so that each one is read
        // as a small statement of its own.
        const QByteArray inhalt = QByteArray(":20:X\n") + f.zeilen + "\n:62F:C240102EUR0,\n-\n";
        Leseoptionen o;
        o.Valutadatum = f.valuta;
        const Leseergebnis e = KontoauszugAusBytes(6, inhalt, o, Wortliste());
        // At least one row, not exactly one: the last case yields two, and the comparison looks at
        // the first.
        ASSERT_GE(e.Tabelle.Zeilenanzahl(), 1) << f.zeilen;
        const Importtabelle& t = e.Tabelle;
        const QString betrag = t.Wert(1, 11).isNullOrEmpty() ? QString() : t.Wert(1, 11).toCurrency().toPlainString();
        EXPECT_EQ(t.Zellentext(1, 8) + u'|' + t.Zellentext(1, 9) + u'|' + t.Zellentext(1, 10) + u'|' + betrag, QString::fromUtf8(f.statement))
            << f.zeilen;
        EXPECT_EQ(Zeile(t, 1), QString::fromUtf8(f.buchung)) << f.zeilen;
    }
}

TEST(KontoauszugLesenTest, MT940HelpersAndNearestYear)
{
    // Just 30.02. with a year is moved, to 1 March. 31.02. and a date without a year come back
    // unchanged.
    EXPECT_EQ(DatumKorrigieren(QStringLiteral("30.02.24")), u"01.03.24");
    EXPECT_EQ(DatumKorrigieren(QStringLiteral("31.02.24")), u"31.02.24");
    EXPECT_EQ(DatumKorrigieren(QStringLiteral("30.04.24")), u"30.04.24");
    EXPECT_EQ(DatumKorrigieren(QStringLiteral("30.02")), u"30.02");
    // The position counts from 1, and the comma and the point belong to the number: in "12,50NMSC"
    // the N is the sixth character. 0 means that no other character was found, which includes the
    // empty text.
    EXPECT_EQ(ErstesNichtziffernzeichen(QStringLiteral("12,50NMSC")), 6);
    EXPECT_EQ(ErstesNichtziffernzeichen(QStringLiteral("1.000,")), 0);
    EXPECT_EQ(ErstesNichtziffernzeichen(QString()), 0);
    EXPECT_EQ(ErstesNichtziffernzeichen(QStringLiteral("N12")), 1);
    // 30.12.2024 is 3 days from the reference date and 30.12.2025 is 362, so the earlier year
    // wins. The next line is the same case in the other direction.
    EXPECT_EQ(DatumNahe(30, 12, Date::fromYmd(2025, 1, 2)), Date::fromYmd(2024, 12, 30));
    EXPECT_EQ(DatumNahe(2, 1, Date::fromYmd(2024, 12, 30)), Date::fromYmd(2025, 1, 2));
    EXPECT_EQ(DatumNahe(15, 6, Date::fromYmd(2024, 6, 20)), Date::fromYmd(2024, 6, 15));
    // 2025 has no 29 February, so the year before is taken although the reference date lies in
    // 2025.
    EXPECT_EQ(DatumNahe(29, 2, Date::fromYmd(2025, 3, 1)), Date::fromYmd(2024, 2, 29));
    // A day that exists in no year gives no date at all, not a neighbouring one.
    EXPECT_FALSE(DatumNahe(31, 4, Date::fromYmd(2025, 3, 1)));
}

TEST(KontoauszugLesenTest, MT940FileOfFortyThousandLinesIsReadWhole)
{
    QByteArray inhalt = ":20:GROSS\n:25:1/2\n";
    int zeilen = 2;
    int umsätze = 0;
    while (zeilen < 40000) {
        inhalt += ":61:2401020102C1,00NMSCNONREF\n:86:166?20Zeile " + QByteArray::number(umsätze) + "\n";
        zeilen += 2;
        ++umsätze;
    }
    inhalt += ":62F:C240102EUR0,\n";
    const Leseergebnis e = KontoauszugAusBytes(6, inhalt, Leseoptionen(), Wortliste());
    ASSERT_EQ(e.Tabelle.Zeilenanzahl(), umsätze);
    // The texts count from 0 and the rows from 1, so the last row, 19999, must read "Zeile 19998".
    // This shows that the end of the file was reached and no row was displaced.
    EXPECT_EQ(e.Tabelle.Zellentext(umsätze, Importtabelle::Text), QStringLiteral("Zeile %1").arg(umsätze - 1));
}

// Counts rows only; their contents are compared in EveryLayoutReadsItsFixture. A change to one of
// these fixtures therefore has to be followed in both places.
TEST(KontoauszugLesenTest, ZeroAndEndRules)
{
    // Netbank: the zero row is removed, the pending transactions after the marker are not read.
    EXPECT_EQ(Lesen(8, "l08_netbank.csv").Tabelle.Zeilenanzahl(), 2);
    // comdirect: the short line after the data ends the reading; later sections give nothing.
    EXPECT_EQ(Lesen(9, "l09_comdirect.csv").Tabelle.Zeilenanzahl(), 2);
    // Consorsbank: a line of fewer than five fields ends the reading; a later line with the header
    // word is a data line.
    EXPECT_EQ(Lesen(14, "l14_consors.csv").Tabelle.Zeilenanzahl(), 3);
    // Volks-/Raiffeisenbank II: the empty line ends the data, the opening balance after it is not read.
    EXPECT_EQ(Lesen(15, "l15_vrbusiness.csv").Tabelle.Zeilenanzahl(), 2);
    // Ostsächsische Sparkasse: the closing line without a date gives no row.
    EXPECT_EQ(Lesen(5, "l05_ostsachsen.csv").Tabelle.Zeilenanzahl(), 1);
}

TEST(KontoauszugLesenTest, LeadingEmptyLinesUpToTheLimit)
{
    const QByteArray kopf = "Datum;Beschreibung;Betrag\r\n02.01.2025;Test;\"1,00\"\r\n";
    // 101 empty lines are the most that may precede the header here; the second reading adds one
    // more and must be refused.
    const QByteArray leer101 = QByteArray("\r\n").repeated(101);
    const Leseergebnis e = KontoauszugAusBytes(19, leer101 + kopf, Leseoptionen(), Wortliste());
    EXPECT_TRUE(e.Gelesen());
    EXPECT_EQ(e.Tabelle.Zeilenanzahl(), 1);
    const Leseergebnis f = KontoauszugAusBytes(19, leer101 + "\r\n" + kopf, Leseoptionen(), Wortliste());
    EXPECT_FALSE(f.Gelesen());
    EXPECT_EQ(f.Tabelle.Zeilenanzahl(), 0);
    // A refused reading leaves neither rows nor statement columns behind.
    EXPECT_EQ(f.Tabelle.Auszugsspaltenanzahl(), 0);
}

TEST(KontoauszugLesenTest, FilesThatDoNotFitTheLayoutAreRefusedByName)
{
    struct Fall {
        int layout;
        QByteArray inhalt;
        // A part of the message is enough, so the wording around it may change without breaking
        // the test.
        const char* enthält;
    };
    // Two kinds of refusal: a header was recognised but lacks a required caption, which the
    // message names, or no header was found at all, as with the empty file.
    const Fall fälle[] = {
        {19, "Datum;Beschreibung;Summe\r\n02.01.2025;Test;1\r\n", "In der Kopfzeile fehlt die Spalte \"Betrag\""},
        {16, "Betrag;Beschreibung\r\n1;Test\r\n", "In der Kopfzeile fehlt die Spalte \"Buchungstag\""},
        {15, "irgendwas\r\n", "Es wurde keine Kopfzeile"},
        {9, "\"Buchungstag\";\"Valuta\"\r\n", "Es wurde keine Kopfzeile"},
        {6, "Datum;Betrag\r\n", "Es wurde keine Kopfzeile"},
        {3, "Wert;Betrag;Name\r\n", "In der Kopfzeile fehlt die Spalte \"BuDat\""},
        {11, "Datum;Beschreibung\r\n", "In der Kopfzeile fehlt die Spalte \"Wert\""},
        {0, "", "Es wurde keine Kopfzeile"},
    };
    for (const Fall& f : fälle) {
        const Leseergebnis e = KontoauszugAusBytes(f.layout, f.inhalt, Leseoptionen(), Wortliste());
        EXPECT_FALSE(e.Gelesen()) << f.layout;
        EXPECT_TRUE(e.Ablehnung.contains(QString::fromUtf8(f.enthält))) << e.Ablehnung.toStdString();
        // The message must also name the chosen format, so the user sees which layout the file was
        // measured against.
        EXPECT_TRUE(e.Ablehnung.contains(Importformatname(f.layout))) << e.Ablehnung.toStdString();
        // Holds for the first case too, although a data line follows its header there.
        EXPECT_EQ(e.Tabelle.Zeilenanzahl(), 0);
        EXPECT_EQ(e.Tabelle.Auszugsspaltenanzahl(), 0);
    }
    // No file chosen: an empty table without a word.
    EXPECT_TRUE(KontoauszugLesen(0, QString(), Leseoptionen(), Wortliste()).Gelesen());
    // A file that cannot be opened names itself.
    const Leseergebnis e = KontoauszugLesen(0, QStringLiteral("/gibt/es/nicht.csv"), Leseoptionen(), Wortliste());
    EXPECT_TRUE(e.Ablehnung.contains(u"/gibt/es/nicht.csv"));
}

TEST(KontoauszugLesenTest, UnreadableDatesAndAmountsAreNotGuessed)
{
    // The second line has a date that does not exist and the third a word for an amount. 31.02. is
    // not moved to March as 30.02. is.
    const QByteArray inhalt = "Datum;Beschreibung;Betrag\r\n"
                              "02.01.2025;Erste;\"1,00\"\r\n"
                              "31.02.2025;Falsches Datum;\"2,00\"\r\n"
                              "03.01.2025;Kein Betrag;\"zwölf\"\r\n";
    const Leseergebnis e = KontoauszugAusBytes(16, inhalt, Leseoptionen(), Wortliste());
    // Both rows stay in the table: the unreadable date leaves its field empty, while the
    // unreadable amount stays in Soll as text, where the user can see and correct it.
    EXPECT_EQ(Zeilen(e.Tabelle), (QStringList{"02.01.2025|Erste|1,00|", "|Falsches Datum|2,00|", "03.01.2025|Kein Betrag|zwölf|"}));
    EXPECT_FALSE(ZelleAlsBetrag(e.Tabelle.Wert(3, Importtabelle::Soll)));
}

TEST(KontoauszugLesenTest, SortingAndReceiptNumbers)
{
    // Out of order on purpose, with 05.01. twice: C stands before D in the file and has to stay
    // before D after sorting.
    const QByteArray inhalt = "Datum;Beschreibung;Betrag\r\n"
                              "05.01.2025;C;\"1,00\"\r\n"
                              "02.01.2025;A;\"1,00\"\r\n"
                              "05.01.2025;D;\"1,00\"\r\n"
                              "03.01.2025;B;\"1,00\"\r\n";
    Leseoptionen o;
    o.NachDatumSortieren = true;
    o.StartbelegNr = QStringLiteral("R-0098");
    const Leseergebnis e = KontoauszugAusBytes(19, inhalt, o, Wortliste());
    QStringList texte, belege;
    for (int z = 1; z <= e.Tabelle.Zeilenanzahl(); ++z) {
        texte.append(e.Tabelle.Zellentext(z, Importtabelle::Text));
        belege.append(e.Tabelle.Zellentext(z, Importtabelle::BelegNr));
    }
    EXPECT_EQ(texte, (QStringList{"A", "B", "C", "D"}));  // equal dates keep their order
    // Numbers are given after sorting: A gets the first one although C leads the file. The count
    // goes on in the digits at the end and keeps their width, so 0099 is followed by 0100.
    EXPECT_EQ(belege, (QStringList{"R-0098", "R-0099", "R-0100", "R-0101"}));
    // Now each row gets the start number itself instead of a running one.
    o.BelegnummerKopieren = true;
    const Leseergebnis k = KontoauszugAusBytes(19, inhalt, o, Wortliste());
    for (int z = 1; z <= k.Tabelle.Zeilenanzahl(); ++z)
        EXPECT_EQ(k.Tabelle.Zellentext(z, Importtabelle::BelegNr), u"R-0098");
    o.StartbelegNr.clear();
    // Without a start number the column stays empty, even with copying still switched on.
    EXPECT_TRUE(KontoauszugAusBytes(19, inhalt, o, Wortliste()).Tabelle.Zellentext(1, Importtabelle::BelegNr).isEmpty());
}

TEST(KontoauszugLesenTest, WordListMatchesWhileReading)
{
    Wortliste w;
    // An entry is accounts=search word=new text and ends with \r. The account before the comma
    // goes to GegKto, the one after it to UStKto. The second entry has neither a second account
    // nor a new text.
    w.Laden(QStringLiteral("4210,1576=Miete=Miete Büro\r6805=Telekom=\r"));
    const Leseergebnis e = Lesen(1, "l01_postbank.txt", {}, w);
    EXPECT_EQ(e.Tabelle.Zellentext(2, Importtabelle::GegKto), u"6805");
    EXPECT_TRUE(e.Tabelle.Zellentext(2, Importtabelle::UStKto).isEmpty());
    // An empty new text leaves the booking text as it was read.
    EXPECT_EQ(e.Tabelle.Zellentext(2, Importtabelle::Text), u"Telekom Telefon");
    const Leseergebnis m = Lesen(8, "l08_netbank.csv", {}, w);
    EXPECT_EQ(m.Tabelle.Zellentext(1, Importtabelle::GegKto), u"4210");
    EXPECT_EQ(m.Tabelle.Zellentext(1, Importtabelle::UStKto), u"1576");
    // Here the entry has a new text, which replaces "Miete" from the file.
    EXPECT_EQ(m.Tabelle.Zellentext(1, Importtabelle::Text), u"Miete Büro");
    // Layout 0 matches the posting-text field too.
    Wortliste l;
    l.Laden(QStringLiteral("6855=ENTGELT=\r"));
    // The text of this row is just "Kontoführung", so a match on ENTGELT cannot have come from the
    // booking text.
    EXPECT_EQ(Lesen(0, "l00_sparkasse.csv", {}, l).Tabelle.Zellentext(3, Importtabelle::GegKto), u"6855");
}

}  // namespace
