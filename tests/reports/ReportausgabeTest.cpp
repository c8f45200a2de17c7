// Report choice, standard variables, printer lookup, PDF options, history sets and continuous
// account sheets.
#include <QDir>

#include "ReportTestHilfe.h"
#include "core/Einstellungen.h"
#include "platform/report/Druckerdatei.h"
#include "reports/Historiedaten.h"
#include "reports/KontoblattEndlos.h"
#include "reports/PdfOptionen.h"
#include "reports/Reportauswahl.h"
#include "reports/Reportdrucker.h"
#include "reports/Reportvariablen.h"

namespace {
// Checks the parts around the engine by calling them directly and comparing variable lists, stored
// settings, printer files and tables with fixed values. Tests of the report choice put files into
// the report folder, let Dialogskript answer in place of the window and then read the result from
// the shared DruckParameter and the settings. Those tests use the ReportUmgebung fixture, which
// opens client 1 with the clock at 1.1.2025 and resets the print parameters for each case. The
// printer file and export name tests need no client and run without it.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// Looks a variable up by name. A missing one gives "<fehlt>", which keeps it apart from a variable
// that exists with an empty value.
QString Wert(const Variablenliste& l, const QString& name)
{
    // Entry 0 of the list is unused, so the search starts at 1.
    for (size_t i = 1; i < l.size(); ++i)
        if (l[i].Variablenname == name)
            return l[i].Variablenwert.toString();
    return u("<fehlt>");
}

// Installs a dialog that answers as scripted.
struct Dialogskript {
    // Looked up at the time of the call, so a test can change the answer between two calls.
    // Without one the dialog state goes back as it came.
    std::function<void(Druckdialogzustand&)> antwort;
    // Copied before the answer runs: it holds what ReportAuswahl proposed, not what the script
    // made of it.
    Druckdialogzustand gesehen;
    Druckdialog vorher;
    Dialogskript()
    {
        // The installed lambda holds the address of this object, so it must stay in place until
        // the destructor puts the former dialog back.
        vorher = DruckdialogSetzen([this](Druckdialogzustand& z) {
            gesehen = z;
            if (antwort)
                antwort(z);
        });
    }
    ~Dialogskript() { DruckdialogSetzen(std::move(vorher)); }
};

}  // namespace

TEST_F(ReportUmgebung, PeriodVariablesOfACalendarYearAndAYearFromJuly)
{
    Variablenliste l;
    ReportZeitraumVariablen(l, 2025, 1, 12, u("Januar"), u("Dezember"));
    // Twelve variables and the unused entry 0.
    ASSERT_EQ(l.size(), 13u);
    EXPECT_TRUE(l[0].Variablenname.isEmpty());
    // The number keeps a leading blank, as do the day numbers and the exchange rate in the next
    // test.
    EXPECT_EQ(l[1].Variablenwert.toString(), u(" 2025"));
    // The carriage return breaks the column heading into two lines.
    EXPECT_EQ(l[6].Variablenwert.toString(), u("Jan - Dez\rSoll"));
    EXPECT_EQ(l[7].Variablenwert.toString(), u("Jan - Dez\rHaben"));
    EXPECT_EQ(l[8].Variablenwert.toString(), u("2025"));
    EXPECT_EQ(l[9].Variablenwert.toString(), u("Dez - 2025"));
    EXPECT_EQ(l[10].Variablenwert.toString(), u("Dezember - 2025"));
    EXPECT_EQ(l[12].Variablenwert.toString(), u("Januar - 2025"));

    // With a year that begins in July, the months 1 to 12 count from there: month 1 is July 2025,
    // month 12 is calendar month 7 + 11 - 12 = 6, June of 2026. The end year in entry 8 therefore
    // moves on to 2026 as well.
    OffenerMandant().Geschäftsjahrbeginn = {true, 7};
    Variablenliste j;
    ReportZeitraumVariablen(j, 2025, 1, 12, QString(), QString());
    EXPECT_EQ(j[11].Variablenwert.toString(), u("Jul - 2025"));
    EXPECT_EQ(j[9].Variablenwert.toString(), u("Jun - 2026"));
    EXPECT_EQ(j[8].Variablenwert.toString(), u("2026"));
}

TEST_F(ReportUmgebung, DateClientAndCurrencyVariables)
{
    Variablenliste l;
    ReportDatumVariablen(l, Variant(Date::fromYmd(2025, 1, 1)), Variant::null(), u("Januar 2025"));
    // Dates go out as day numbers counted from 30.12.1899, so 1.1.2025 becomes 45658.
    EXPECT_EQ(Wert(l, u("Allgemeines.AusgabeVonDatum")), u(" 45658"));
    // A missing end date becomes a number larger than any date, so a comparison with it leaves the
    // period open at the end.
    EXPECT_EQ(Wert(l, u("Allgemeines.AusgabeBisDatum")), u(" 1E+100"));
    EXPECT_EQ(Wert(l, u("Allgemeines.AusgabeZeitraum")), u("Januar 2025"));

    // With -1 set here the variable still has to report two decimal places.
    OffenerMandant().AktuelleNachkommastellen = -1;
    Variablenliste m;
    ReportMandantVariablen(m);
    EXPECT_EQ(Wert(m, u("Mandant.MandantNr")), u("1"));
    EXPECT_EQ(Wert(m, u("Allgemeines.AusgabeReportDatum")), u(" 45658"));
    EXPECT_EQ(Wert(m, u("Allgemeines.AusgabeWährungBezeichnung")), u("EUR"));
    EXPECT_EQ(Wert(m, u("Allgemeines.AusgabeWährungKurs")), u(" 1"));
    EXPECT_EQ(Wert(m, u("Allgemeines.AusgabeWährungStellen")), u(" 2"));
    int mandantfelder = 0;
    for (const ReportVariable& v : m)
        mandantfelder += v.Variablenname.startsWith(u("Mandant.")) ? 1 : 0;
    // A lower bound, so that the test survives a new client field.
    EXPECT_GT(mandantfelder, 20);

    // No client record: the names stay, the values are empty.
    OffenerMandant().AktuellerMandant = 999;
    Variablenliste n;
    ReportMandantVariablen(n);
    // Empty and not "<fehlt>": the variable is still in the list, so a report that uses it finds
    // the name.
    EXPECT_EQ(Wert(n, u("Mandant.Suchname")), QString());
}

TEST(Reportdrucker, NamesFromOneByteAndUtf16Files)
{
    testutil::TempDir d;
    const QString projekt = d.file(QStringLiteral("Liste.LST"));
    // No printer file exists yet, which counts as the default printer.
    EXPECT_EQ(ReportDruckerErmitteln(projekt), u(" [Standarddrucker]"));
    // The printer file has the project's name with P as the last letter of the ending. Names are
    // collected over the sections in file order, and the key is found in either letter case.
    ASSERT_TRUE(testutil::writeFile(d.file(QStringLiteral("Liste.LSP")), "[Seite1]\r\nDeviceName=\"A\"\r\n[Seite2]\r\ndevicename=\"B\"\r\n"));
    EXPECT_EQ(ReportDruckerErmitteln(projekt), u(" [A, B]"));
    // The string's UTF-16 units are written as they lie in memory, without a byte order mark, so
    // the reader has to recognise the encoding by itself. Here both names stand in one section.
    const QString utf16 = u("[Seite1]\r\nDeviceName=\"A\"\r\nDeviceName=\"B\"\r\n");
    ASSERT_TRUE(testutil::writeFile(d.file(QStringLiteral("Liste.LSP")),
                                    QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2)));
    EXPECT_EQ(ReportDruckerErmitteln(projekt), u(" [A, B]"));
    // A file without a DeviceName entry counts like a missing one.
    ASSERT_TRUE(testutil::writeFile(d.file(QStringLiteral("Liste.LSP")), "kein Drucker"));
    EXPECT_EQ(ReportDruckerErmitteln(projekt), u(" [Standarddrucker]"));
    EXPECT_EQ(ReportDruckerErmitteln(QString()), u(" [Standarddrucker]"));
}

// What the engine writes into a printer file reads back as the same printer, in one byte per
// character where the name allows it, else as UTF-16; the empty name removes the file.
TEST(Reportdrucker, PrinterFileRoundTrip)
{
    testutil::TempDir d;
    struct Fall {
        QString projekt, datei, drucker;
        bool utf16;
    };
    // The three project kinds cover the three endings LSP, CRP and LBP. The umlaut in the second
    // name still fits into one byte per character; the third name has a sign that does not.
    const Fall fälle[] = {
        {u("Journal1.LST"), u("Journal1.LSP"), u("Laser Buchhaltung"), false},
        {u("Kunden.CRD"), u("Kunden.CRP"), u("Drucker Büro 2. OG"), false},
        {u("Adressen.LBL"), u("Adressen.LBP"), u("Etiketten \u2116 3 \u20ac"), true},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.drucker.toStdString());
        QString fehler;
        ASSERT_TRUE(DruckerdateiSchreiben(d.file(f.projekt), f.drucker, fehler)) << fehler.toStdString();
        const QByteArray bytes = testutil::readFile(d.file(f.datei));
        // FF FE is the byte order mark of little-endian UTF-16.
        EXPECT_EQ(bytes.startsWith("\xFF\xFE"), f.utf16);
        // In UTF-16 a zero byte follows each of these letters, so the plain byte sequence is found
        // in the one-byte form only.
        EXPECT_EQ(bytes.contains("DeviceName=\""), !f.utf16);
        EXPECT_EQ(DruckerdateiLesen(d.file(f.projekt)), QStringList{f.drucker});
        EXPECT_EQ(ReportDruckerErmitteln(d.file(f.projekt)), u(" [") + f.drucker + u("]"));
    }
    // A second choice replaces the first; the default printer removes the file.
    QString fehler;
    ASSERT_TRUE(DruckerdateiSchreiben(d.file(u("Journal1.LST")), u("Zweiter"), fehler));
    EXPECT_EQ(ReportDruckerErmitteln(d.file(u("Journal1.LST"))), u(" [Zweiter]"));
    ASSERT_TRUE(DruckerdateiSchreiben(d.file(u("Journal1.LST")), QString(), fehler));
    EXPECT_FALSE(QFile::exists(d.file(u("Journal1.LSP"))));
    EXPECT_EQ(ReportDruckerErmitteln(d.file(u("Journal1.LST"))), u(" [Standarddrucker]"));
    // A name the file cannot keep is refused and the old file stays.
    ASSERT_TRUE(DruckerdateiSchreiben(d.file(u("Kunden.CRD")), u("Alt"), fehler));
    // The name stands between quotes in the file, so a quote of its own would end it early, and a
    // line break, as in the next call, would smuggle in a second DeviceName line.
    EXPECT_FALSE(DruckerdateiSchreiben(d.file(u("Kunden.CRD")), u("Laser \"Nord\""), fehler));
    EXPECT_EQ(fehler, u("Der Druckername \"Laser \"Nord\"\" kann nicht in der Druckerdatei gespeichert werden."));
    EXPECT_FALSE(DruckerdateiSchreiben(d.file(u("Kunden.CRD")), u("A\r\nDeviceName=\"B"), fehler));
    // Both refused calls must leave the name written before them.
    EXPECT_EQ(ReportDruckerErmitteln(d.file(u("Kunden.CRD"))), u(" [Alt]"));
}

TEST_F(ReportUmgebung, PdfOptionsDefaultsAndUnknownVersion)
{
    PdfOptionen o = PdfOptionenLesen();
    EXPECT_EQ(o.Version, 7);
    EXPECT_EQ(o.Jpeg, 75);
    PdfOptionenSchreiben(o);
    EXPECT_EQ(EinstellungLesen(u("PDFOptionenPDFVersion"), QString()), u("7"));
    // An author stored as empty reads like one that was not stored: the caller's default comes
    // back.
    EXPECT_EQ(EinstellungLesen(u("PDFOptionenAuthor"), u("x")), u("x")) << "stored empty";
    EXPECT_EQ(EinstellungLesen(u("PDFOptionenJPEG"), QString()), u("75"));
    EinstellungSchreiben(u("PDFOptionenPDFVersion"), u("42"));
    EXPECT_EQ(PdfOptionenLesen().Version, 7) << "an unknown stored version falls back to 7";
}

TEST_F(ReportUmgebung, HistorySetsAreListedSortedAndDeletedOnlyWhenDone)
{
    EXPECT_TRUE(HistoriedatenLesen().empty());
    // The key itself carries the data: evaluation and data basis, then year, first month, last
    // month and rate. The stored value plays no part in the fields checked below.
    for (const char* k : {"HistorieDatenGuVKonten_Jahr:2024_VonMonat:01_BisMonat:12_Kurs:1",
                          "HistorieDatenGuVKonten_Jahr:2023_VonMonat:00_BisMonat:12_Kurs:1,95583",
                          "HistorieDatenBilanzJournal_Jahr:2024_VonMonat:01_BisMonat:06_Kurs:1"})
        EinstellungSchreiben(u(k), u("x"));
    const std::vector<Historiesatz> s = HistoriedatenLesen();
    ASSERT_EQ(s.size(), 3u);
    // The list is sorted and not in the order of writing: Bilanz comes before GuV, and within GuV
    // 2023 before 2024.
    EXPECT_EQ(s[0].Auswertung, u("Bilanz"));
    EXPECT_EQ(s[1].Jahr, 2023);
    // The key writes the rate with a decimal comma, 1,95583, which must be read as 1.95583 and not
    // cut off at 1.
    EXPECT_DOUBLE_EQ(s[1].Kurs, 1.95583);
    // Month 00 stands for January with the text "(mit AB)" added, unlike month 01, which is plain
    // January.
    EXPECT_EQ(HistorieMonatText(s[1].VonMonat), u("Januar (mit AB)"));
    const Historiesatz& g = s[2];
    EXPECT_EQ(g.Auswertung, u("GuV"));
    EXPECT_EQ(g.Datenbasis, u("Konten"));
    EXPECT_EQ(g.Jahr, 2024);
    EXPECT_EQ(HistorieMonatText(g.VonMonat), u("Januar"));
    EXPECT_EQ(HistorieMonatText(g.BisMonat), u("Dezember"));
    EXPECT_DOUBLE_EQ(g.Kurs, 1);
    QString fehler;
    EXPECT_TRUE(HistoriedatenLöschen(g.Schlüssel, fehler));
    EXPECT_EQ(HistoriedatenLesen().size(), 2u);
    // A key with a quote is just text.
    EXPECT_TRUE(HistoriedatenLöschen(u("HistorieDaten'x"), fehler));
}

TEST_F(ReportUmgebung, ReportChoiceNewReportPreselectionAndExport)
{
    // The account sheet file must not appear in the list, since the mask for "Journal" lets
    // through just the two journal files.
    for (const char* f : {"Journal1.LST", "Journal2.LST", "Kontoblatt1.LST"})
        ASSERT_TRUE(testutil::writeFile(dir.file(u(f)), "{}"));
    Druckparameter& dp = DruckParameter();
    // This number comes back below as the project kind in dp.Projektart.
    dp.Reportart = 2;
    Dialogskript skript;
    // Button 3 asks for a new report: the name gets the next free number, Journal3 after 1 and 2,
    // and the designer is to be opened.
    skript.antwort = [](Druckdialogzustand& z) {
        z.Abbruch = false;
        z.Knopf = 3;
    };
    // Starts as true, so that the false below must come from the call.
    bool abbruch = true;
    ReportAuswahl(u("Journal"), abbruch);
    EXPECT_FALSE(abbruch);
    EXPECT_EQ(skript.gesehen.Einträge.size(), 2);
    EXPECT_EQ(skript.gesehen.Rahmentitel, u("Reportdateien  (Dateimaske: Journal*.)"));
    EXPECT_TRUE(skript.gesehen.Einträge.first().startsWith(u("Journal1.LST : ohne Beschreibung [Standarddrucker]")));
    EXPECT_EQ(dp.Reportdatei, Programm().ReportVerzeichnis + u("Journal3.LST"));
    EXPECT_EQ(dp.Projektart, 2);
    EXPECT_TRUE(dp.DesignerAufrufen);
    // The default is stored as a bare file name, without the report folder.
    EXPECT_EQ(EinstellungLesen(u("VorgabeRPTJournal"), QString()), u("Journal3.LST"));
    // Eight fields separated by commas: the first is the output option, the second the copies, the
    // third the export file, the seventh the format and the last the ZIP option.
    EXPECT_EQ(EinstellungLesen(u("VorgabeRPTEinstellungenJournal"), QString()), u("0,1,,,,,,0"));

    // The stored default preselects its entry, letter case ignored; the export goes to its folder.
    EinstellungSchreiben(u("VorgabeRPTJournal"), u("JOURNAL2.LST"));
    // Button 1 is OK. The entry is taken from the preselection, so the chosen file shows that
    // JOURNAL2.LST was matched to Journal2.LST. Option 3 with format 1 is an export as XML, and
    // the path has no ending, so one must be added.
    skript.antwort = [this](Druckdialogzustand& z) {
        z.Abbruch = false;
        z.Knopf = 1;
        z.Eintrag = z.Einträge.value(z.Auswahl);
        z.Ausgabeoption = 3;
        z.Format = 1;
        z.Exportdatei = dir.file(u("Export/Liste"));
    };
    ReportAuswahl(u("Journal"), abbruch);
    EXPECT_EQ(skript.gesehen.Auswahl, 1);
    EXPECT_EQ(dp.Reportdatei, Programm().ReportVerzeichnis + u("Journal2.LST"));
    // The dialog's option 3 is translated to output target 8.
    EXPECT_EQ(dp.Ausgabeziel, 8);
    EXPECT_EQ(dp.ExportDatei, u("Liste.XML"));
    // The folder keeps its slash at the end, because the file name is appended to it directly.
    EXPECT_EQ(dp.ExportVerzeichnis, dir.file(u("Export/")));
    EXPECT_EQ(dp.ExportFormat, u("XML"));

    // A bare name goes to the data folder.
    skript.antwort = [](Druckdialogzustand& z) {
        z.Abbruch = false;
        z.Knopf = 1;
        z.Eintrag = z.Einträge.value(z.Auswahl);
        z.Ausgabeoption = 3;
        z.Format = 0;
        z.Exportdatei = u("bericht.pdf");
    };
    ReportAuswahl(u("Journal"), abbruch);
    EXPECT_EQ(dp.ExportDatei, u("bericht.pdf"));
    EXPECT_EQ(dp.ExportVerzeichnis, Programm().Datenverzeichnis);
}

TEST_F(ReportUmgebung, ReportChoiceCancelAndOkWithoutEntryChangeNothing)
{
    ASSERT_TRUE(testutil::writeFile(dir.file(u("Liste1.LST")), "{}"));
    EinstellungSchreiben(u("VorgabeRPTListe"), u("Liste1.LST"));
    Dialogskript skript;
    // Starts as false, so that the true below must come from the cancelled dialog.
    bool abbruch = false;
    skript.antwort = [](Druckdialogzustand& z) { z.Abbruch = true; };
    ReportAuswahl(u("Liste"), abbruch);
    EXPECT_TRUE(abbruch);
    EXPECT_TRUE(DruckParameter().Reportdatei.isEmpty());
    // The default "nichts" comes back, so cancelling has stored no settings line.
    EXPECT_EQ(EinstellungLesen(u("VorgabeRPTEinstellungenListe"), u("nichts")), u("nichts"));

    // OK without a chosen entry is treated like a cancel: nothing is stored and no report file is
    // set.
    skript.antwort = [](Druckdialogzustand& z) {
        z.Abbruch = false;
        z.Knopf = 1;
        z.Eintrag.clear();
    };
    ReportAuswahl(u("Liste"), abbruch);
    EXPECT_TRUE(abbruch);
    EXPECT_EQ(EinstellungLesen(u("VorgabeRPTListe"), QString()), u("Liste1.LST"));
    EXPECT_TRUE(DruckParameter().Reportdatei.isEmpty());
}

TEST_F(ReportUmgebung, ReportChoiceRestoresTheStoredLine)
{
    ASSERT_TRUE(testutil::writeFile(dir.file(u("Liste1.LST")), "{}"));
    EinstellungSchreiben(u("VorgabeRPTEinstellungenListe"), u("1,3,Liste.pdf,a@b.de,,,XLS,1"));
    // Subject and text of the mail share one setting, separated by the character with code 255.
    EinstellungSchreiben(u("VorgabeRPTEmailEinstellungenListe"), u("Betreff") + QChar(255) + u("Text"), true);
    Dialogskript skript;
    bool abbruch = false;
    // No answer is scripted, since only the proposed state matters here.
    ReportAuswahl(u("Liste"), abbruch);
    EXPECT_EQ(skript.gesehen.Ausgabeoption, 0) << "the target is restored only with the option on";
    EXPECT_EQ(skript.gesehen.Kopien, u("3"));
    EXPECT_EQ(skript.gesehen.Exportdatei, u("Liste.xlsx")) << "the ending keeps the letter case the user typed";
    // Format 3 belongs to the stored "XLS", and the stored Liste.pdf has been given that format's
    // ending.
    EXPECT_EQ(skript.gesehen.Format, 3);
    EXPECT_TRUE(skript.gesehen.Zip);
    EXPECT_EQ(skript.gesehen.EMailBetreff, u("Betreff"));
    EXPECT_EQ(skript.gesehen.EMailText, u("Text"));
    // With the option on, the same stored line now also brings back its first field as the output
    // option.
    Optionen().ReportZielSpeichern = true;
    ReportAuswahl(u("Liste"), abbruch);
    EXPECT_EQ(skript.gesehen.Ausgabeoption, 1);
}

// Choosing a format changes the ending of the export name in the letter case the user typed.
TEST(Exportdateiname, TheEndingFollowsTheFormatInTheTypedLetterCase)
{
    struct Fall { const char* datei; int format; const char* erwartet; };
    // The formats are 0 for PDF, 1 for XML, 2 for RTF and 3 for XLSX. An ending that already fits
    // stays as typed, while a replaced one in mixed case becomes upper case: Liste.Xml turns into
    // Liste.PDF. A name without an ending gets none here, but a point left at the end is
    // completed.
    const Fall fälle[] = {
        {"bericht.pdf", 0, "bericht.pdf"},     {"bericht.Pdf", 0, "bericht.Pdf"},   {"BERICHT.PDF", 0, "BERICHT.PDF"},
        {"bericht.pdf", 1, "bericht.xml"},     {"bericht.pdf", 3, "bericht.xlsx"},  {"BERICHT.PDF", 3, "BERICHT.XLSX"},
        {"/daten/Liste.xml", 2, "/daten/Liste.rtf"}, {"Liste.Xml", 0, "Liste.PDF"}, {"bericht", 0, "bericht"},
        {"/daten.alt/bericht", 0, "/daten.alt/bericht"}, {"", 0, ""},               {"liste.", 1, "liste.xml"},
        // A point that belongs to the name is no ending.
        {"Bericht 03.2025", 3, "Bericht 03.2025"},   {"liste.pdf.bak", 1, "liste.pdf.bak"},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(ExportdateiMitFormat(u(f.datei), f.format), u(f.erwartet)) << f.datei << " " << f.format;
}

// The file an export writes: another format's ending replaced, the format's own kept, any other
// ending or none kept with the format's after it; in the letter case of the ending or the name.
TEST(Exportdateiname, TheExportWritesTheFormatsEndingInPlaceOfAnotherFormatsOnly)
{
    struct Fall { const char* datei; const char* endung; const char* erwartet; };
    // Unlike the dialog's function above, this one does add a missing ending. The letter case
    // comes from the ending if there is one, else from the name: "liste" gets .xlsx, "Liste" gets
    // .PDF, and "03.2025" has no capitals after the point and gets .rtf. A point in a folder name
    // does not count, with either kind of slash.
    const Fall fälle[] = {
        {"liste.pdf", "XLSX", "liste.xlsx"},         {"liste.xls", "XLSX", "liste.xlsx"},   {"LISTE.PDF", "XLSX", "LISTE.XLSX"},
        {"liste.xlsx", "XLSX", "liste.xlsx"},        {"liste.XLSX", "XLSX", "liste.XLSX"},  {"liste", "XLSX", "liste.xlsx"},
        {"Liste", "PDF", "Liste.PDF"},               {"liste.", "XML", "liste.xml"},        {"Brief 03.2025", "RTF", "Brief 03.2025.rtf"},
        {"/daten.alt/bericht", "PDF", "/daten.alt/bericht.pdf"}, {"/daten/liste.pdf.bak", "PDF", "/daten/liste.pdf.bak.pdf"},
        {"C:\\Daten.2024\\liste.rtf", "PDF", "C:\\Daten.2024\\liste.pdf"},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(ExportnameMitEndung(u(f.datei), u(f.endung)), u(f.erwartet)) << f.datei << " " << f.endung;
}

TEST_F(ReportUmgebung, ContinuousAccountSheetTable)
{
    for (const char* k : {"1000", "1200", "8400"})
        db().Execute(u("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES (?, 'K', 'B')"), dao::dbFailOnError, {Variant(u(k))});
    // One booking of 100 between 1000 and 8400; account 1200 stays without any, which is what the
    // two passes below differ in.
    db().Execute(u("INSERT INTO Journal (LfdNr, Belegdatum, EA, Ausgangskonto, Gegenkonto, Brutto, Netto, UStBetrag, Splittbuchung,"
                   " Korrekturbuchung) VALUES (1, #03-01-2025#, False, '1000', '8400', 100, 100, 0, False, False)"));
    Druckparameter& dp = DruckParameter();
    dp.Journalfilter = u("Belegdatum >= #01-01-2025#");
    dp.JournalSortierung = u("Journal.LfdNr");
    dp.KontoblattVon = Date::fromYmd(2025, 1, 1);
    dp.KontoblattBis = Date::fromYmd(2025, 12, 31);
    for (bool nurBebuchte : {false, true}) {
        SCOPED_TRACE(nurBebuchte);
        dao::RecordsetPtr konten = db().OpenRecordset(u("SELECT KontoNr, Bezeichnung FROM Konten ORDER BY KontoNr"), dao::RecordsetTyp::Dynaset);
        Endlostabelle t;
        KontoblattEndlosdruck(*konten, t, false, {}, nurBebuchte, false);
        // The checks below reach up to column 9, so at least ten columns must exist.
        ASSERT_GT(t.Spalten.size(), 9u);
        EXPECT_EQ(t.Spalten[0].Caption, u("Konten.KontoNr"));
        EXPECT_EQ(t.Spalten[2].Caption, u("Kontoblatt.ABSoll"));
        EXPECT_EQ(t.Spalten[8].Caption, u("Kontoblatt.Leerzeile"));
        EXPECT_EQ(t.Daten.DefaultColumnType(8), Arraytyp::Boolean);
        // Rows count from 1, and here an account takes one row: three accounts, or two when those
        // without bookings are left out.
        EXPECT_EQ(t.Daten.UpperBound(1), nurBebuchte ? 2 : 3);
        EXPECT_EQ(t.Daten.Value(1, 0).toString(), u("1000"));
        if (!nurBebuchte) {
            EXPECT_EQ(t.Daten.Value(2, 0).toString(), u("1200"));
            // An account without bookings still gets a row, marked in column 8 as a blank line and
            // with nothing in column 9.
            EXPECT_TRUE(t.Daten.Value(2, 8).toBool());
            EXPECT_TRUE(t.Daten.Value(2, 9).isNullOrEmpty());
        }
        EXPECT_EQ(t.Daten.Value(t.Daten.UpperBound(1), 0).toString(), u("8400"));
        // The raw value has four decimal places, so 1000000 is 100, the booking seen from its
        // other side, account 8400.
        EXPECT_EQ(t.Daten.Value(t.Daten.UpperBound(1), 7).toCurrency(), Currency::fromRaw(1000000));
    }
}
