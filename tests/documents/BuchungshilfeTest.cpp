// The booking assistant: stored form per direction, contents from business terms and templates,
// the marked VAT line with the mapping, the defaults and the hand-over; the invoice type codes.
#include <gtest/gtest.h>

#include "MandantUmgebung.h"
#include "core/Einstellungen.h"
#include "documents/erechnung/Buchungshilfe.h"

namespace {

// Reads a fixture from the erechnung folder into a new assistant. The check is an EXPECT because
// gtest's fatal ASSERT needs a void function, so after a failed read the test runs on and its
// later checks fail too.
Buchungshilfe MitRechnung(const char* datei)
{
    Buchungshilfe h;
    // Amounts are compared as text below, such as "172,50", so the format must be set before
    // PlatzhalterEinsetzen fills the amount rows.
    h.Betragsformat = QStringLiteral("#,##0.00");
    h.Rechnung = ERechnungLesen(testutil::fixture(QStringLiteral("erechnung/") + QLatin1String(datei)));
    EXPECT_TRUE(h.Rechnung.ERechnungGelesen);
    return h;
}

// Joins the contents of the given rows, so that one comparison covers several. The numbers are
// zero-based indexes into Zeilen, 0 to 29. Empty contents keep their place: "||172,50||" means
// five rows with only the third filled.
QString Inhalte(const Buchungshilfe& h, std::initializer_list<int> zeilen)
{
    QStringList s;
    for (int z : zeilen)
        s << h.Zeilen[size_t(z)].Inhalt;
    return s.join(u'|');
}

// In the stored form a row is its BT field, "~" and its template, and rows are joined by "|". Rows
// are told apart by position alone, so empty ones are written too, as a bare "~".
TEST(Buchungshilfe, GespeicherteFormRundweg)
{
    Buchungshilfe h;
    h.Zeilen[0].BTFeld = QStringLiteral("BT-2");
    h.Zeilen[3].Vorgabe = QStringLiteral("Rg {RgNr} vom {RgDatum}");
    h.Zeilen[29].BTFeld = QStringLiteral("BT-29");
    const QString text = h.ZeilenText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("BT-2~|~|~|~Rg {RgNr} vom {RgDatum}|")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("|BT-29~")));
    // Thirty rows need 29 separators, even though just three of them hold something.
    EXPECT_EQ(text.count(u'|'), 29);

    Buchungshilfe g;
    // A fresh object takes the text, so equal cells can only come from parsing.
    g.ZeilenAusText(text);
    for (size_t i = 0; i < g.Zeilen.size(); ++i) {
        EXPECT_EQ(g.Zeilen[i].BTFeld, h.Zeilen[i].BTFeld);
        EXPECT_EQ(g.Zeilen[i].Vorgabe, h.Zeilen[i].Vorgabe);
    }
    // Trimming, an entry without "~", surplus pieces and surplus entries; rows without an entry
    // keep their cells.
    g.Zeilen[5].BTFeld = QStringLiteral("bleibt");
    // Entry 0 is trimmed on both sides of "~", "BT-9" gets an empty template, and "a~b~c" loses
    // its "c". The forty "x" entries start at row 3, so 27 of them reach row 29 and the other 13
    // are dropped along with the empty piece after the last "|".
    g.ZeilenAusText(QStringLiteral("  BT-1 ~  Vorlage  |BT-9|a~b~c|") + QStringLiteral("x|").repeated(40));
    EXPECT_EQ(g.Zeilen[0].BTFeld, QStringLiteral("BT-1"));
    EXPECT_EQ(g.Zeilen[0].Vorgabe, QStringLiteral("Vorlage"));
    EXPECT_EQ(g.Zeilen[1].BTFeld, QStringLiteral("BT-9"));
    EXPECT_EQ(g.Zeilen[1].Vorgabe, QString());
    EXPECT_EQ(g.Zeilen[2].Vorgabe, QStringLiteral("b"));
    EXPECT_EQ(g.Zeilen[29].BTFeld, QStringLiteral("x"));
    // An empty text empties every BT field and template, the names stay.
    g.ZeilenAusText(QString());
    EXPECT_TRUE(g.Zeilen[0].BTFeld.isEmpty());
    EXPECT_EQ(g.Zeilen[0].Name, QStringLiteral("Buchungsdatum"));

    h.Zuweisungen[0].Satz = QStringLiteral("19");
    h.Zuweisungen[0].Gegenkonto = QStringLiteral("3400");
    h.Zuweisungen[0].UStKonto = QStringLiteral("1576");
    Buchungshilfe z;
    // Unlike the row text, the mapping text carries its label as well: label, rate, contra account
    // and VAT account.
    z.ZuweisungenAusText(h.ZuweisungenText());
    EXPECT_EQ(z.Zuweisungen[0].Kennung, QStringLiteral("S (Normal)"));
    EXPECT_EQ(z.Zuweisungen[0].UStKonto, QStringLiteral("1576"));
    EXPECT_EQ(z.Zuweisungen[6].Kennung, QStringLiteral("Z (Steuersatz 0 %)"));
    // Although the label is part of the stored mapping, an empty text clears the accounts and
    // leaves the labels, so the mask still has its seven named rows.
    z.ZuweisungenAusText(QString());
    EXPECT_TRUE(z.Zuweisungen[0].Gegenkonto.isEmpty());
    EXPECT_EQ(z.Zuweisungen[0].Kennung, QStringLiteral("S (Normal)"));

    // The function returns a message, empty when the input is fine. "|" and "~" are refused
    // because they separate the stored form: the template "a~b" would be stored as "~a~b" and come
    // back as "a". A colon does not occur there as a separator and may be typed.
    EXPECT_FALSE(BuchungshilfeEingabeFehler(QStringLiteral("a|b")).isEmpty());
    EXPECT_FALSE(BuchungshilfeEingabeFehler(QStringLiteral("a~b")).isEmpty());
    EXPECT_TRUE(BuchungshilfeEingabeFehler(QStringLiteral("Rg {RgNr}: vom")).isEmpty());
}

// gtest does not allow TEST and TEST_F in one suite, so the tests that need an open client have a
// suite name of their own.
class BuchungshilfeMandant : public MandantUmgebung {};

TEST_F(BuchungshilfeMandant, JeRichtungGespeichertLangeZuweisungImMemo)
{
    // A fatal failure inside the helper only leaves the helper; this wrapper ends the test as
    // well, so that nothing below runs without a client.
    ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
    Buchungshilfe ein;
    ein.VorgabewerteEinsetzen();
    ASSERT_TRUE(ein.ZeilenSpeichern());
    // A mapping beyond the 255 characters of the value field still round-trips.
    for (SteuerZuweisung& z : ein.Zuweisungen)
        z.Gegenkonto = QStringLiteral("123456789012345678901234567890"), z.UStKonto = QStringLiteral("9876543210");
    // Guards the premise of the test. Seven mappings with 30 + 10 account digits make 280
    // characters before labels and separators, more than the value field takes.
    ASSERT_GT(ein.ZuweisungenText().size(), EinstellungWertLänge);
    ASSERT_TRUE(ein.ZuweisungenSpeichern());

    Buchungshilfe aus;
    // The direction has to be set before Laden, because it decides which settings are read. A new
    // object stands for incoming invoices, which is why the others here leave it alone.
    aus.Eingangsrechnung = false;
    EXPECT_EQ(aus.Laden(), Programm().Datenverzeichnis) << "the data directory by default";
    EXPECT_TRUE(aus.Zeilen[0].BTFeld.isEmpty()) << "the other direction keeps its own rows";

    Buchungshilfe wieder;
    wieder.Laden();
    EXPECT_EQ(wieder.ZeilenText(), ein.ZeilenText());
    EXPECT_EQ(wieder.ZuweisungenText(), ein.ZuweisungenText());
    // A short mapping goes back into the value field and the memo no longer shadows it.
    wieder.Zuweisungen[0].Gegenkonto = QStringLiteral("3400");
    // Clearing the accounts of rows 1 to 6 brings the text back under the limit, which moves the
    // storage place from the memo to the value field.
    for (size_t i = 1; i < 7; ++i)
        wieder.Zuweisungen[i].Gegenkonto.clear(), wieder.Zuweisungen[i].UStKonto.clear();
    wieder.Zuweisungen[0].UStKonto.clear();
    ASSERT_TRUE(wieder.ZuweisungenSpeichern());
    // Reads the setting directly, past Laden, to prove where the short text was stored. The third
    // object then proves that Laden prefers it to the long one saved before, which would give a
    // thirty-digit account.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("ImportERgSteuerZuweisungenEingang")), wieder.ZuweisungenText());
    Buchungshilfe dritte;
    dritte.Laden();
    EXPECT_EQ(dritte.Zuweisungen[0].Gegenkonto, QStringLiteral("3400"));
    // The stored form of earlier versions (in the value field) loads as it is.
    EinstellungSchreiben(QStringLiteral("ImportERgSteuerZuweisungenAusgang"), QStringLiteral("S (Normal)~19~8400~1776"));
    EinstellungSchreiben(QStringLiteral("BuchmaskeUStIdNrKennungSperre"), QStringLiteral("DE"));
    // The same object is loaded a second time and must take over the settings written since. In
    // the entry "S (Normal)~19~8400~1776" the third piece is the contra account.
    aus.Laden();
    EXPECT_EQ(aus.Zuweisungen[0].Gegenkonto, QStringLiteral("8400"));
    EXPECT_EQ(aus.UStIdSperre, QStringLiteral("DE"));
}

// Contents are worked out in row order. A placeholder for an earlier row gives that row's finished
// content; one for a later row or for the row itself gives only what its BT field yields, so
// references cannot run in circles.
TEST(Buchungshilfe, InhalteAusBTFeldernUndVorlagen)
{
    Buchungshilfe h = MitRechnung("cii_zwei_saetze.xml");
    // The defaults go in first, so that the cells set below have the last word. Rows 0, 3 and 14
    // stay on their defaults and are checked as such.
    h.VorgabewerteEinsetzen();
    h.Zeilen[1].Vorgabe = QStringLiteral("{rgnr}/{BestellNr}");     // lower case; a later row gives its BT content
    // Spaces and lower case do not matter in a BT field, so this still finds BT-13, "BEST-99" in
    // the fixture. The hyphen does matter, as row 22 shows.
    h.Zeilen[23].BTFeld = QStringLiteral(" bt-13 ");
    h.Zeilen[2].Vorgabe = QStringLiteral("[{Buchungstext}]");               // a later row without BT field: empty
    h.Zeilen[24].Vorgabe = QStringLiteral("{Unbekannt} {Buchungstext}");  // an earlier row's finished content
    h.Zeilen[23].Vorgabe = QStringLiteral("{BestellNr}");                 // itself: its own BT content
    h.Zeilen[22].BTFeld = QStringLiteral("BT109");                       // no hyphen: nothing
    h.Zeilen[25].Vorgabe = QStringLiteral("{Zusatzinfo}x");              // refers to itself
    h.Zeilen[26].BTFeld = QStringLiteral("BT-112");
    h.Zeilen[27].Vorgabe = QStringLiteral("ohne Platzhalter");
    h.PlatzhalterEinsetzen();
    EXPECT_EQ(h.Zeilen[0].Inhalt, QStringLiteral("15.01.2024"));
    EXPECT_EQ(h.Zeilen[3].Inhalt, QStringLiteral("Rg RE-2024/0815 vom 15.01.2024"));
    EXPECT_EQ(h.Zeilen[1].Inhalt, QStringLiteral("RE-2024/0815/BEST-99"));
    // Row 3 is not finished when row 2 is computed and has no BT field to fall back on, so nothing
    // is left between the brackets. Row 24 uses the same placeholder after row 3 and gets the full
    // text.
    EXPECT_EQ(h.Zeilen[2].Inhalt, QStringLiteral("[]"));
    // A name that no row bears stays as typed, braces included, and does not stop the placeholders
    // after it.
    EXPECT_EQ(h.Zeilen[24].Inhalt, QStringLiteral("{Unbekannt} Rg RE-2024/0815 vom 15.01.2024"));
    EXPECT_EQ(h.Zeilen[23].Inhalt, QStringLiteral("BEST-99"));
    EXPECT_EQ(h.Zeilen[22].Inhalt, QString());
    EXPECT_EQ(h.Zeilen[25].Inhalt, QStringLiteral("x"));
    // The total of the whole invoice, not of one VAT line: 119,00 at 19 % plus 53,50 at 7 %.
    EXPECT_EQ(h.Zeilen[26].Inhalt, QStringLiteral("172,50"));
    EXPECT_EQ(h.Zeilen[27].Inhalt, QStringLiteral("ohne Platzhalter"));
    EXPECT_EQ(h.Zeilen[14].Inhalt, QStringLiteral("14.02.2024"));
    // Without a read invoice nothing is computed.
    Buchungshilfe leer;
    // The defaults give row 0 its BT field here as well, so its empty content is due to the
    // missing invoice alone.
    leer.VorgabewerteEinsetzen();
    leer.PlatzhalterEinsetzen();
    EXPECT_TRUE(leer.Zeilen[0].Inhalt.isEmpty());
}

// A VAT ID that begins with the blocked country code is left out, whatever the case of the
// setting. An empty setting must block nothing, although every text begins with an empty one.
TEST(Buchungshilfe, UStIdNrSperre)
{
    struct Fall {
        const char* sperre;
        const char* datei;
        const char* erwartet;
    };
    // Row 28 takes the buyer's VAT ID (ATU… in the CII file, DE… in the UBL file).
    for (const Fall& f : {Fall{"DE", "ubl_rechnung.xml", ""}, Fall{"de", "ubl_rechnung.xml", ""},
                          Fall{"DE", "cii_zwei_saetze.xml", "ATU12345678"}, Fall{"", "ubl_rechnung.xml", "DE111222333"}}) {
        Buchungshilfe h = MitRechnung(f.datei);
        h.UStIdSperre = QLatin1String(f.sperre);
        h.Zeilen[28].BTFeld = QStringLiteral("BT-48");
        h.PlatzhalterEinsetzen();
        EXPECT_EQ(h.Zeilen[28].Inhalt, QLatin1String(f.erwartet)) << f.sperre << " " << f.datei;
    }
}

// Rows 5 to 9 follow the marked VAT line: contra account, VAT account, gross, VAT and net. A
// mapping row fits when category and rate agree, and the rate is compared as a number, so "7,00 %"
// and "7" both fit the 7 % line.
TEST(Buchungshilfe, MarkierteSteuerzeileUndZuweisung)
{
    Buchungshilfe h = MitRechnung("cii_zwei_saetze.xml");
    h.Zuweisungen[0].Satz = QStringLiteral("19");
    h.Zuweisungen[0].Gegenkonto = QStringLiteral("3400");
    h.Zuweisungen[0].UStKonto = QStringLiteral("1576");
    h.Zuweisungen[1].Satz = QStringLiteral("7,00 %");
    h.Zuweisungen[1].Gegenkonto = QStringLiteral("3300");
    h.Zuweisungen[1].UStKonto = QStringLiteral("1571");
    // Two equal rows: the lower one wins.
    h.Zuweisungen[2].Kennung = QStringLiteral("S (auch 7)");
    h.Zuweisungen[2].Satz = QStringLiteral("7");
    h.Zuweisungen[2].Gegenkonto = QStringLiteral("3310");
    h.Zuweisungen[2].UStKonto = QStringLiteral("1572");
    // PlatzhalterEinsetzen applies the marked line too. The mark starts at 0, which is the 19 %
    // line: 100,00 + 19,00 = 119,00.
    h.PlatzhalterEinsetzen();
    EXPECT_EQ(Inhalte(h, {5, 6, 7, 8, 9}), QStringLiteral("3400|1576|119,00|19,00|100,00"));
    EXPECT_EQ(h.AktuellerSteuersatz, QStringLiteral("S19"));
    h.MarkierteSteuerzeile = 1;
    // After the mark has moved, this call alone is enough to refresh the five rows.
    h.SteuerzeileAnwenden();
    EXPECT_EQ(Inhalte(h, {5, 6, 7, 8, 9}), QStringLiteral("3310|1572|53,50|3,50|50,00"));
    EXPECT_EQ(h.AktuellerSteuersatz, QStringLiteral("S7"));

    // A two-letter category matches no mapping row: only the amounts follow.
    Buchungshilfe ae = h;
    // Category AE at 0 % on 200,00 net. Mapping row 0 becomes "A" with rate 0, so a comparison by
    // first letter would wrongly put 3400 in place of "alt".
    ae.Rechnung.ERechnungSteuern = {ERechnungSteuer{QStringLiteral("AE"), 0, Currency::fromUnits(200), Currency()}};
    ae.Zuweisungen[0].Kennung = QStringLiteral("A");
    ae.Zuweisungen[0].Satz = QStringLiteral("0");
    // The copy brought along mark 1, but the new list has a single line.
    ae.MarkierteSteuerzeile = 0;
    ae.Zeilen[5].Inhalt = QStringLiteral("alt");
    ae.SteuerzeileAnwenden();
    EXPECT_EQ(Inhalte(ae, {5, 7}), QStringLiteral("alt|200,00"));
    EXPECT_EQ(ae.AktuellerSteuersatz, QStringLiteral("AE0"));

    // No VAT line: amounts 0, no rate, no account.
    Buchungshilfe ohne = h;
    ohne.Rechnung.ERechnungSteuern.clear();
    ohne.Zeilen[5].Inhalt = QStringLiteral("alt");
    // The mark is still 1 here while the list is empty, so the index points at nothing and must
    // not be used.
    ohne.SteuerzeileAnwenden();
    EXPECT_EQ(Inhalte(ohne, {5, 7, 8, 9}), QStringLiteral("alt|0,00|0,00|0,00"));
    EXPECT_TRUE(ohne.AktuellerSteuersatz.isEmpty());

    // A BT field on "Brutto": neither amounts nor accounts follow the line.
    Buchungshilfe bt = h;
    bt.Zeilen[7].BTFeld = QStringLiteral("BT-112");
    bt.MarkierteSteuerzeile = 0;
    // The accounts copied from h are gone because this call recomputes the rows first, whereas
    // SteuerzeileAnwenden by itself leaves a content such as "alt" standing.
    bt.PlatzhalterEinsetzen();
    EXPECT_EQ(Inhalte(bt, {5, 6, 7, 8, 9}), QStringLiteral("||172,50||"));
    // A BT field on "Gegenkonto": the amounts follow, the accounts do not.
    Buchungshilfe konto = h;
    konto.Zeilen[5].BTFeld = QStringLiteral("BT-19");
    konto.MarkierteSteuerzeile = 0;
    konto.PlatzhalterEinsetzen();
    // 4400 comes from the invoice's BT-19. The VAT account stays empty although the mapping knows
    // 1576 for this line, so the two accounts are taken from the mapping together or not at all.
    EXPECT_EQ(Inhalte(konto, {5, 6, 7}), QStringLiteral("4400||119,00"));
    // Without a read invoice the amounts are emptied.
    Buchungshilfe nicht;
    nicht.Zeilen[7].Inhalt = QStringLiteral("1");
    nicht.SteuerzeileAnwenden();
    EXPECT_TRUE(nicht.Zeilen[7].Inhalt.isEmpty());
}

TEST(Buchungshilfe, Übergabe)
{
    Buchungshilfe h = MitRechnung("cii_zwei_saetze.xml");
    h.VorgabewerteEinsetzen();
    h.Zeilen[24].Vorgabe = QStringLiteral("a|b:c");   // held as typed by an older version: kept whole
    h.Zeilen[29].BTFeld = QStringLiteral("BT-29");
    h.PlatzhalterEinsetzen();
    const Übergabeliste ohneOP = h.Übergabe();
    QStringList namen;
    for (const Belegwert& w : ohneOP)
        namen << w.Name;
    // Names and order are fixed, and the checks below address entries by position. These positions
    // are not row numbers: row 24 becomes entry 11, Bemerkung.
    EXPECT_EQ(namen.join(u','), QStringLiteral("Belegdatum,Belegnummer,Identnummer,Buchungstext,Ausgangskonto,Gegenkonto,"
                                               "UStKonto,Brutto,UStBetrag,Netto,Kostenstelle,Bemerkung,Zusatzinfo,"
                                               "Variofeld1,Variofeld2,UStIdNr"));
    EXPECT_EQ(ohneOP[11].Text, QStringLiteral("a|b:c"));
    // Amounts and the date go as the invoice gave them: the marked VAT line and BT-2.
    EXPECT_EQ(ohneOP[0].Datum, Date::fromYmd(2024, 1, 15));
    // Amounts travel as Currency values taken from the VAT line, so the display format of the
    // contents cannot alter them.
    EXPECT_EQ(ohneOP[7].Betrag, h.Rechnung.ERechnungSteuern[0].Basis + h.Rechnung.ERechnungSteuern[0].Steuer);
    EXPECT_EQ(ohneOP[8].Betrag, h.Rechnung.ERechnungSteuern[0].Steuer);
    EXPECT_EQ(ohneOP[9].Betrag, h.Rechnung.ERechnungSteuern[0].Basis);
    EXPECT_FALSE(ohneOP[3].Betrag || ohneOP[3].Datum) << "a text field goes as text";
    const QString text = Buchungshilfe::Übergabetext(ohneOP, false);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Belegdatum:15.01.2024|Belegnummer:|Identnummer:|Buchungstext:Rg RE-2024/0815 vom 15.01.2024|")));
    // Without the OP entries the text ends in a bar, with them it ends in the last value. A reader
    // of this text has to cope with both.
    EXPECT_TRUE(text.endsWith(QStringLiteral("UStIdNr:|")));

    // This switches on four OP entries, 16 + 4 = 20: three after Kostenstelle and OPKontoNr at the
    // very end.
    h.Nebenversion = 1;
    const Übergabeliste mitOP = h.Übergabe();
    ASSERT_EQ(mitOP.size(), 20u);
    EXPECT_EQ(mitOP[11].Name, QStringLiteral("OPVorgangsNr"));
    EXPECT_EQ(mitOP[13].Name, QStringLiteral("OPFaelligDatum"));
    EXPECT_TRUE(Buchungshilfe::Übergabetext(mitOP, true).endsWith(QStringLiteral("|OPKontoNr:LIEF-4711")));
}

// An incoming invoice is an expense and an outgoing one is income; a credit note turns this round.
// An empty code decides nothing: no value, no change to the flag and no type text.
TEST(Buchungshilfe, TypCodes)
{
    struct Fall {
        bool eingang;
        const char* code;
        std::optional<bool> ausgabe;
        bool gutschrift;
        const char* art;
    };
    const Fall fälle[] = {
        {true, "380", true, false, "LRN"},   {true, "381", false, true, "LGN"},  {true, "396", false, true, "LGN"},
        {true, "261", false, true, "LGN"},   {true, "262", false, true, "LGN"},  {true, "384", true, false, "LRN"},
        {true, "389", true, false, "LRN"},   {true, "326", true, false, "LRN"},  {false, "380", false, false, "KRN"},
        {false, "381", true, true, "KGN"},   {false, "384", false, false, "KRN"}, {false, "326", false, false, "KRN"},
        {true, " 381", true, false, "LRN"},  // compared exactly: no credit note
        {true, "", std::nullopt, true, ""},  {false, "", std::nullopt, true, ""},
    };
    Buchungshilfe h;
    for (const Fall& f : fälle) {
        SCOPED_TRACE(std::string(f.code) + (f.eingang ? " Eingang" : " Ausgang"));
        bool gutschrift = true;   // an empty code leaves it as the caller set it
        EXPECT_EQ(BuchmaskeRückwerteEAKürzel(f.eingang, QLatin1String(f.code), gutschrift), f.ausgabe);
        EXPECT_EQ(gutschrift, f.gutschrift);
        // The rows of h are still empty at this point, so the type stands alone, without trailing
        // bars.
        EXPECT_EQ(BuchmaskeRückwerteOPAngaben(f.eingang, QLatin1String(f.code), h), QLatin1String(f.art));
    }
    // With contents present, row 29 follows the type first, then rows 12, 13 and 14.
    h.Zeilen[29].Inhalt = QStringLiteral("70001");
    h.Zeilen[12].Inhalt = QStringLiteral("4711");
    h.Zeilen[13].Inhalt = QStringLiteral("15.01.2024");
    h.Zeilen[14].Inhalt = QStringLiteral("14.02.2024");
    EXPECT_EQ(BuchmaskeRückwerteOPAngaben(true, QStringLiteral("380"), h), QStringLiteral("LRN|70001|4711|15.01.2024|14.02.2024"));
}

TEST(Buchungshilfe, Satztext)
{
    EXPECT_EQ(Satztext(19), QStringLiteral("19"));
    EXPECT_EQ(Satztext(7.5), QStringLiteral("7,5"));
    EXPECT_EQ(Satztext(0), QStringLiteral("0"));
    // Negative zero would otherwise be printed with a minus sign.
    EXPECT_EQ(Satztext(-0.0), QStringLiteral("0"));
    EXPECT_EQ(Satztext(19.000000001), QStringLiteral("19,000000001"));
    EXPECT_DOUBLE_EQ(SatzAusEingabe(QStringLiteral("7,5 %")), 7.5);
    // The point counts as a decimal point here, not as a German thousands separator, which would
    // give 1900.
    EXPECT_DOUBLE_EQ(SatzAusEingabe(QStringLiteral("19.00")), 19);
}

}  // namespace
