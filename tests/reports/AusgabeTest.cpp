// Output a bookkeeper can trust: a cancelled print writes and sends nothing, each print starts from
// its own target and its own progress box, copies arrive, amounts keep every digit, spreadsheets
// get numbers and dates, PDF files carry their properties, and failures say why.
#include <QApplication>
#include <QScreen>
#include <QDir>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfView>
#include <QPrinter>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include "PdfBild.h"
#include "XlsxBlatt.h"
#include "ReportPdfUmgebung.h"
#include "core/Einstellungen.h"
#include "platform/report/Druckerdatei.h"
#include "platform/zip/Zip.h"
#include "reports/Datenexport.h"

namespace {

// A progress box that the user cancels at half the rows.
struct AbbrechendeBox : Fortschrittsbox {
    bool Melden(const QString&, int prozent) override { return prozent < 50; }
};

QStringList Dateien(const QString& ordner)
{
    return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The text of every page of a PDF file.
QString PdfText(const QString& pfad)
{
    QPdfDocument doc;
    if (doc.load(pfad) != QPdfDocument::Error::None)
        return {};
    QString text;
    for (int i = 0; i < doc.pageCount(); ++i)
        text += doc.getAllText(i).text() + QLatin1Char('\n');
    return text;
}

}  // namespace

// "Abbruch" in the progress box at half the rows: an existing file stays byte for byte, nothing
// reaches the printer or the preview, no temporary file is left; the next print runs as usual.
TEST_F(PdfUmgebung, CancelLeavesEveryTargetAsItWas)
{
    ListenprojektSchreiben(u("Liste"), Journalspalten());
    DruckParameter().Reportdatei = dir.file(u("Liste.LST"));
    dao::RecordsetPtr rs = Datentabelle(140);
    const QString ordner = dir.file(u("Ausgabe/"));
    ASSERT_TRUE(QDir().mkpath(ordner));
    ASSERT_TRUE(testutil::writeFile(ordner + u("Liste.pdf"), "alte PDF-Datei"));
    ASSERT_TRUE(testutil::writeFile(ordner + u("Liste.xlsx"), "alte Arbeitsmappe"));
    int gedruckt = 0, gezeigt = 0;
    Reportausgabe a = ReportausgabeHolen();
    a.Fortschritt = [](const QString&) -> std::unique_ptr<Fortschrittsbox> { return std::make_unique<AbbrechendeBox>(); };
    a.Drucken = [&](const Reportdokument&, int, const QString&) { return ++gedruckt, 0; };
    a.Vorschau = [&](const Reportdokument&, const QString&) { return ++gezeigt, 0; };
    ReportausgabeSetzen(a);
    struct Fall {
        const char* name;
        int ziel;
        const char* format;
        const char* datei;
    };
    const Fall fälle[] = {{"PDF", Ausgabeziel::Datei, "PDF", "Liste.pdf"},
                          {"Excel", Ausgabeziel::Datei, "XLS", "Liste.xlsx"},
                          {"Drucker", Ausgabeziel::Drucker, "", ""},
                          {"Vorschau", Ausgabeziel::Vorschau, "", ""}};
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        if (f.ziel == Ausgabeziel::Datei)
            Exportieren(u(f.format), u(f.datei), ordner);
        else
            DruckParameter().Ausgabeziel = f.ziel;
        Testskript s;
        Drucken(rs.get());
        EXPECT_TRUE(s.texte().isEmpty()) << "a cancel ends the print silently";
    }
    EXPECT_EQ(testutil::readFile(ordner + u("Liste.pdf")), QByteArray("alte PDF-Datei"));
    EXPECT_EQ(testutil::readFile(ordner + u("Liste.xlsx")), QByteArray("alte Arbeitsmappe"));
    EXPECT_EQ(gedruckt, 0);
    EXPECT_EQ(gezeigt, 0);
    EXPECT_EQ(Dateien(ordner), (QStringList{u("Liste.pdf"), u("Liste.xlsx")}));

    // Without the cancel the same print replaces the file.
    a.Fortschritt = {};
    ReportausgabeSetzen(a);
    Exportieren(u("PDF"), u("Liste.pdf"), ordner);
    Testskript s;
    Drucken(rs.get());
    EXPECT_TRUE(testutil::readFile(ordner + u("Liste.pdf")).startsWith("%PDF"));
    EXPECT_EQ(maschine->Dokument().Zeilen.size(), 140u);
}

// Each print starts from its own target: "Abbruch" in the output settings after an export writes
// nothing; "Datei (PDF)" chosen there asks for the file (proposed in the documents folder under
// the report's title) and says where it went; a cancelled save dialog writes nothing.
TEST_F(PdfUmgebung, OutputSettingsStartFromTheirOwnTarget)
{
    ListenprojektSchreiben(u("Liste"), Journalspalten());
    DruckParameter().Reportdatei = dir.file(u("Liste.LST"));
    dao::RecordsetPtr rs = Datentabelle(3);
    const QString ordner = dir.file(u("Export/"));
    ASSERT_TRUE(QDir().mkpath(ordner));
    {
        Testskript s;
        Exportieren(u("PDF"), u("Liste.pdf"), ordner);
        Drucken(rs.get());
    }
    ASSERT_TRUE(QFile::exists(ordner + u("Liste.pdf")));
    const QStringList vorher = Dateien(dir.path());

    int dialogantwort = Ergebnis::Abbruch;
    QStringList vorgeschlagen;
    QString gewählt;
    Reportausgabe a = ReportausgabeHolen();
    a.Optionsdialog = [&](const QString&, const QString&, int& ziel, int&, QString&) {
        ziel = Ausgabeziel::Datei;
        return dialogantwort;
    };
    a.Speicherdialog = [&](const QString&, const QString&, QString& pfad) {
        vorgeschlagen << pfad;
        if (gewählt.isEmpty())
            return int(Ergebnis::Abbruch);
        pfad = gewählt;
        return 0;
    };
    ReportausgabeSetzen(a);
    {
        Testskript s;
        DruckParameter().Ausgabeziel = Ausgabeziel::Abfragen;
        Drucken(rs.get());
        EXPECT_TRUE(s.texte().isEmpty());
    }
    EXPECT_EQ(Dateien(dir.path()), vorher) << "no file in the report folder";
    EXPECT_TRUE(vorgeschlagen.isEmpty());

    dialogantwort = 0;
    {
        Testskript s;
        DruckParameter().Ausgabeziel = Ausgabeziel::Abfragen;
        Drucken(rs.get());
        EXPECT_TRUE(s.texte().isEmpty()) << "the save dialog was cancelled";
    }
    ASSERT_EQ(vorgeschlagen.size(), 1);
    EXPECT_EQ(vorgeschlagen.first(), QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(u("Liste.pdf")));
    EXPECT_EQ(Dateien(dir.path()), vorher);

    gewählt = ordner + u("Gewählt.pdf");
    Testskript s({vbOK});
    DruckParameter().Ausgabeziel = Ausgabeziel::Abfragen;
    Drucken(rs.get());
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_EQ(s.texte().first(), u("Die Exportdatei wurde gespeichert:\r") + gewählt);
    EXPECT_TRUE(testutil::readFile(gewählt).startsWith("%PDF"));
    EXPECT_EQ(Dateien(dir.path()), vorher);
}

// A failed export, then a print to the screen: the progress box of the first print ended with it
// although its window was gone, and the second print runs with a box of its own. The failure
// names its reason.
TEST_F(PdfUmgebung, ProgressBoxEndsWithItsPrintAlsoAfterAFailure)
{
    const Meldungsanzeige vorher = MeldungsanzeigeSetzen({});
    Meldungsanzeige anzeige = vorher;
    anzeige.bildschirm = [] { return true; };
    MeldungsanzeigeSetzen(anzeige);
    ListenprojektSchreiben(u("Liste"), Journalspalten());
    DruckParameter().Reportdatei = dir.file(u("Liste.LST"));
    dao::RecordsetPtr rs = Datentabelle(5);
    int gezeigt = 0;
    Reportausgabe a = ReportausgabeHolen();
    a.Vorschau = [&](const Reportdokument&, const QString&) { return ++gezeigt, 0; };
    ReportausgabeSetzen(a);

    auto* fenster = new QWidget;
    fenster->setObjectName(u("Mandantenliste"));
    fenster->show();
    QApplication::setActiveWindow(fenster);
    {
        Testskript s({vbOK});
        Exportieren(u("PDF"), u("x.pdf"), u("/nonexistent/dir/"));
        Drucken(rs.get());
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_EQ(s.texte().first(), u("Bei der Reportausgabe ist ein Problem entstanden!\r\r") + ReportProblemtext(Ergebnis::Exportfehler) +
                                         u("\r\rDer Ordner \"/nonexistent/dir/\" existiert nicht."));
    }
    EXPECT_TRUE(fenster->findChildren<QProgressDialog*>().isEmpty()) << "the box ended with its print";
    delete fenster;
    {
        Testskript s;
        DruckParameter().Ausgabeziel = Ausgabeziel::Vorschau;
        Drucken(rs.get());
    }
    EXPECT_EQ(gezeigt, 1);
    EXPECT_TRUE(qApp->findChildren<QProgressDialog*>().isEmpty());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QProgressDialog*>(w), nullptr);
    MeldungsanzeigeSetzen(vorher);
}

// Three copies ordered reach the printer as three, with the program option for manual copies off.
TEST_F(PdfUmgebung, CopiesReachThePrinter)
{
    ListenprojektSchreiben(u("Liste"), Journalspalten());
    DruckParameter().Reportdatei = dir.file(u("Liste.LST"));
    dao::RecordsetPtr rs = Datentabelle(3);
    std::vector<int> kopien;
    Reportausgabe a = ReportausgabeHolen();
    a.Drucken = [&](const Reportdokument&, int k, const QString&) {
        kopien.push_back(k);
        return 0;
    };
    ReportausgabeSetzen(a);
    Optionen().DruckKopienManuell = false;
    DruckParameter().Ausgabeziel = Ausgabeziel::Drucker;
    DruckParameter().Kopienanzahl = 3;
    Testskript s;
    Drucken(rs.get());
    EXPECT_EQ(kopien, std::vector<int>{3});

    // On paper: a printer that cannot make copies itself gets the pages three times.
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setOutputFormat(QPrinter::PdfFormat);
    drucker.setOutputFileName(dir.file(u("Papier.pdf")));
    ASSERT_EQ(SeitenDrucken(drucker, maschine->Dokument(), 3), 0);
    QPdfDocument papier;
    ASSERT_EQ(papier.load(dir.file(u("Papier.pdf"))), QPdfDocument::Error::None);
    EXPECT_EQ(papier.pageCount() * (drucker.supportsMultipleCopies() ? 3 : 1), 3 * int(maschine->Dokument().Seiten.size()));
}

// Amounts of ten million and more keep every digit: in a narrow column the figure takes a smaller
// font or the spare room beside it, and only where neither serves it shows "###"; a caption
// wraps to a second line and a long header line to as many as it needs, never cut.
TEST_F(PdfUmgebung, AmountsAndCaptionsAreNeverCut)
{
    ListenprojektSchreiben(u("Journal"),
                           {{u("Nr"), u("Nr."), 10, 1, QString(), QString()},
                            {u("Datum"), u("Datum"), 19, 0, QString(), QString()},
                            {u("Text"), u("Gegenkonto Buchungstext"), 40, 0, QString(), QString()},
                            {u("Betrag"), u("Betrag"), 22, 1, u("#,##0.00"), u("@Summe01")},
                            {u("Betrag"), u("Haben-Kto"), 12, 1, u("#,##0.00"), QString()}},
                           {u("«Mandant.Suchname»\tJournal\tSeite «Seite»"), u("«Allgemeines.Prüfhinweis»")});
    DruckParameter().Reportdatei = dir.file(u("Journal.LST"));
    Datentabelle(0);
    const char* beträge[] = {"12345678901.23", "13390350", "7.5"};
    for (int i = 0; i < 3; ++i)
        db().Execute(u("INSERT INTO Daten (Nr, Text, Betrag, Datum) VALUES (?, ?, ?, #02-02-2025#)"), dao::dbFailOnError,
                     {Variant(int32_t(i + 1)), Variant(u("Miete")), Variant(Currency::parseDot(u(beträge[i])).value())});
    dao::RecordsetPtr rs = db().OpenRecordset(u("SELECT Nr, Text, Betrag, Datum FROM Daten ORDER BY Nr"), dao::RecordsetTyp::Dynaset);
    const QString hinweis = u("11-Abgebrochene Neubuchung: Die Buchung wurde angelegt, aber nie gespeichert; sie steht ohne Beträge im "
                              "Journal und sollte gelöscht oder vollständig erfasst werden, bevor der Monat gesperrt wird.");
    Variablenliste v(3);
    v[1] = {u("Mandant.Suchname"), Variant(u("Muster GmbH")), Reporttyp::Text};
    v[2] = {u("Allgemeines.Prüfhinweis"), Variant(hinweis), Reporttyp::Text};
    Exportieren(u("PDF"), u("Journal.pdf"), dir.path());
    Testskript s;
    Drucken(rs.get(), nullptr, v);

    const Reportseite& seite = maschine->Dokument().Seiten.front();
    QStringList zahlen;
    for (const Seitentext& t : seite.Texte) {
        EXPECT_FALSE(t.Zahl && t.Text.contains(QChar(0x2026))) << t.Text.toStdString();
        if (t.Zahl)
            zahlen << t.Text;
    }
    // The wide amount column takes the figures (the text column beside it has room); the narrow
    // one beside it has none and shows "###" for the large ones.
    EXPECT_TRUE(zahlen.contains(u("12.345.678.901,23")));
    EXPECT_TRUE(zahlen.contains(u("13.390.350,00")));
    EXPECT_TRUE(zahlen.contains(u("12.359.069.258,73"))) << "the sum";
    EXPECT_TRUE(zahlen.contains(u("###")));
    EXPECT_TRUE(zahlen.contains(u("7,50")));
    EXPECT_TRUE(zahlen.contains(u("02.02.2025")));

    const QString text = PdfText(dir.file(u("Journal.pdf")));
    for (const char* ganz : {"12.345.678.901,23", "13.390.350,00", "12.359.069.258,73", "02.02.2025"})
        EXPECT_TRUE(text.contains(u(ganz))) << ganz << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    // Captions go on to a second line; the long hint takes the lines it needs.
    for (const auto& [x, kopf] : {std::pair{15.0 + 10 + 19, u("Gegenkonto Buchungstext")}, std::pair{15.0 + 10 + 19 + 40 + 22, u("Haben-Kto")}}) {
        QStringList teile;
        for (const Seitentext& t : seite.Texte)
            if (t.Fett && std::abs(t.X - x) < 0.01)
                teile << t.Text;
        EXPECT_EQ(teile.size(), 2) << kopf.toStdString();
        EXPECT_EQ(teile.join(QString()).remove(QLatin1Char(' ')), QString(kopf).remove(QLatin1Char(' ')));
    }
    QString fließtext = text;
    fließtext.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char(' '));
    EXPECT_TRUE(fließtext.contains(QString(hinweis).remove(QLatin1Char(' '))));
    EXPECT_EQ(testutil::PdfBild(dir.file(u("Journal.pdf")), u("Report_Journal_Millionen")), 1);
}

// The delivered account-sheet project with a debit total of 13.390.350,00: every digit printed.
TEST_F(PdfUmgebung, DeliveredAccountSheetShowsTenMillionsWhole)
{
    const QString projekt = dir.file(u("Kontenblatt1.LST"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QZ_SHARE_QUELLE) + u("Report/Kontenblatt1.LST"), projekt));
    for (const char* k : {"1200", "8400"})
        db().Execute(u("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES (?, ?, 'B')"), dao::dbFailOnError,
                     {Variant(u(k)), Variant(u("Konto ") + u(k))});
    const char* beträge[] = {"9876543.21", "3513806.79"};
    for (int i = 0; i < 2; ++i)
        db().Execute(u("INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer, EA, Ausgangskonto, Gegenkonto, Brutto, Netto, UStBetrag,"
                       " Splittbuchung, Korrekturbuchung, Buchungstext) VALUES (?, #03-01-2025#, ?, False, '1200', '8400', ?, ?, 0,"
                       " False, False, 'Großauftrag')"),
                     dao::dbFailOnError,
                     {Variant(int32_t(i + 1)), Variant(QStringLiteral("RE-%1").arg(i + 1)), Variant(Currency::parseDot(u(beträge[i])).value()),
                      Variant(Currency::parseDot(u(beträge[i])).value())});
    Druckparameter& dp = DruckParameter();
    dp.Kontenauswahl = true;
    dp.Journalfilter = u("Belegdatum >= #01-01-2025# AND Belegdatum <= #12-31-2025#");
    dp.JournalSortierung = u("Journal.LfdNr");
    dp.KontoblattVon = Date::fromYmd(2025, 1, 1);
    dp.KontoblattBis = Date::fromYmd(2025, 12, 31);
    dp.Reportdatei = projekt;
    Exportieren(u("PDF"), u("Kontoblatt.pdf"), dir.path());
    dao::RecordsetPtr konten =
        db().OpenRecordset(u("SELECT KontoNr, Bezeichnung FROM Konten WHERE KontoNr = '1200'"), dao::RecordsetTyp::Dynaset);
    Testskript s;
    Drucken(konten.get());
    const QString text = PdfText(dir.file(u("Kontoblatt.pdf")));
    for (const char* ganz : {"9.876.543,21", "3.513.806,79", "13.390.350,00"})
        EXPECT_TRUE(text.contains(u(ganz))) << ganz << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    EXPECT_EQ(testutil::PdfBild(dir.file(u("Kontoblatt.pdf")), u("Report_Kontoblatt_Millionen")), 1);
}

// The report's spreadsheet: title, the client and the period of the header and the report date
// above the table, numbers as numbers under the column's format, dates as dates, texts as texts,
// the sum line; a typed "liste.xls" becomes "liste.xlsx", and the user is told. The data export
// writes dates as dates too.
TEST_F(PdfUmgebung, SpreadsheetsGetNumbersAndDates)
{
    db().Execute(u("UPDATE Mandant SET Suchname = 'Muster GmbH'"), dao::dbFailOnError);
    ListenprojektSchreiben(u("Liste"), Journalspalten(),
                           {u("«Mandant.Suchname»\tListe\tSeite «Seite»"), u("\t«Allgemeines.AusgabeZeitraum»\t")});
    DruckParameter().Reportdatei = dir.file(u("Liste.LST"));
    AusgabeReportDatum() = Date::fromYmd(2025, 3, 31);
    Variablenliste v;
    ReportMandantVariablen(v);
    ReportDatumVariablen(v, Variant(Date::fromYmd(2025, 1, 1)), Variant(Date::fromYmd(2025, 3, 31)), u("Januar - März 2025"));
    dao::RecordsetPtr rs = Datentabelle(2);
    Exportieren(u("XLS"), u("liste.xls"), dir.path());
    Testskript s({vbOK});
    Drucken(rs.get(), nullptr, v);
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_EQ(s.texte().first(), u("Die Exportdatei trägt die Endung ihres Formats: \"liste.xlsx\".\r\rSie wurde gespeichert:\r") +
                                     dir.file(u("liste.xlsx")));
    EXPECT_FALSE(QFile::exists(dir.file(u("liste.xls"))));
    ASSERT_TRUE(QFile::exists(dir.file(u("liste.xlsx"))));
    Blatt b = XlsxLesen(dir.file(u("liste.xlsx")));
    EXPECT_EQ(b[u("A1")].Wert, u("Liste"));
    EXPECT_EQ(b[u("A2")].Wert, u("Muster GmbH"));
    EXPECT_EQ(b[u("A3")].Wert, u("Januar - März 2025"));
    EXPECT_EQ(b[u("A4")].Wert, u("Stand: 31.03.2025"));
    EXPECT_EQ(b[u("C6")].Wert, u("Buchungstext"));
    struct Erwartet {
        const char* zelle;
        const char* typ;
        const char* wert;
        const char* format;
    };
    const Erwartet erwartet[] = {{"A7", "n", "1", "0"},          {"B7", "n", "45659", "dd.mm.yyyy"}, {"C7", "s", "Zeile 1", "General"},
                                 {"D7", "n", "1.5", "#,##0.00"}, {"D8", "n", "2.5", "#,##0.00"},      {"D9", "n", "4", "#,##0.00"}};
    for (const Erwartet& e : erwartet) {
        SCOPED_TRACE(e.zelle);
        const Blattzelle& z = b[u(e.zelle)];
        EXPECT_EQ(z.Typ, u(e.typ));
        EXPECT_EQ(z.Wert, u(e.wert));
        EXPECT_EQ(z.Format, u(e.format));
    }

    Druckparameter& dp = DruckParameter();
    dp.Reportdatei.clear();
    const QString ziel = dir.file(u("Daten.XLSX"));
    ASSERT_TRUE(TabellenExport(u("SELECT Nr, Text, Betrag, Datum FROM Daten ORDER BY Nr"), ziel, Tabellenformat::Excel, false).ok());
    Blatt d = XlsxLesen(ziel);
    EXPECT_EQ(d[u("D1")].Wert, u("Datum"));
    EXPECT_EQ(d[u("D2")].Typ, u("n"));
    EXPECT_EQ(d[u("D2")].Wert, u("45659"));
    EXPECT_EQ(d[u("D2")].Format, u("dd.mm.yyyy"));
    EXPECT_EQ(d[u("C3")].Wert, u("2.5"));
    EXPECT_EQ(d[u("C3")].Format, u("#,##0.00"));
    EXPECT_EQ(d[u("B2")].Typ, u("s"));
}

// The PDF options reach the file: author, title and subject in its document information; without
// a title of the options the report's own title stands there.
TEST_F(PdfUmgebung, PdfPropertiesReachTheFile)
{
    ListenprojektSchreiben(u("Journal"), Journalspalten());
    DruckParameter().Reportdatei = dir.file(u("Journal.LST"));
    dao::RecordsetPtr rs = Datentabelle(2);
    struct Fall {
        const char* version;
        const char* titel;
        const char* erwarteterTitel;
    };
    const Fall fälle[] = {{"7", "Jahresjournal 2025", "Jahresjournal 2025"}, {"9", "", "Journal"}};
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.version);
        EinstellungSchreiben(u("PDFOptionenPDFVersion"), u(f.version));
        EinstellungSchreiben(u("PDFOptionenAuthor"), u("Steuerbüro Müller"));
        EinstellungSchreiben(u("PDFOptionenTitle"), u(f.titel));
        EinstellungSchreiben(u("PDFOptionenSubject"), u("Buchführung"));
        Exportieren(u("PDF"), u("Journal.pdf"), dir.path());
        Testskript s;
        Drucken(rs.get());
        QPdfDocument doc;
        ASSERT_EQ(doc.load(dir.file(u("Journal.pdf"))), QPdfDocument::Error::None);
        EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Author).toString(), u("Steuerbüro Müller"));
        EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Title).toString(), u(f.erwarteterTitel));
        EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Subject).toString(), u("Buchführung"));
        EXPECT_EQ(doc.pageCount(), 1);
    }
}

// A mail program that cannot be started: the export stands and the message says where it lies.
TEST_F(PdfUmgebung, MailProgramThatDoesNotStart)
{
    ListenprojektSchreiben(u("Liste"), Journalspalten());
    DruckParameter().Reportdatei = dir.file(u("Liste.LST"));
    dao::RecordsetPtr rs = Datentabelle(2);
    MailversandSetzen([](const QString&, const QString&, const QString&, const QString&) { return false; });
    Exportieren(u("PDF"), u("Bilanz.pdf"), dir.path());
    DruckParameter().MailVersand = true;
    DruckParameter().MailEmpfänger = u("buero@example.org");
    Testskript s({vbOK});
    Drucken(rs.get());
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_EQ(s.texte().first(), u("Das E-Mail-Programm konnte nicht gestartet werden!\r\rDie Exportdatei wurde gespeichert:\r") +
                                     dir.file(u("Bilanz.pdf")));
    EXPECT_TRUE(testutil::readFile(dir.file(u("Bilanz.pdf"))).startsWith("%PDF"));
}

// The preview is a viewer: pages one by one, zoom, page width, printing and saving as PDF.
TEST_F(PdfUmgebung, PreviewViewer)
{
    ListenprojektSchreiben(u("Journal"), Journalspalten());
    DruckParameter().Reportdatei = dir.file(u("Journal.LST"));
    dao::RecordsetPtr rs = Datentabelle(150);
    DruckParameter().Ausgabeziel = Ausgabeziel::Vorschau;
    Testskript s;
    Drucken(rs.get());
    const int seiten = int(maschine->Dokument().Seiten.size());
    ASSERT_GE(seiten, 3);
    Reportvorschau v(maschine->Dokument());
    v.show();
    QApplication::processEvents();
    ASSERT_TRUE(v.Geladen());
    EXPECT_EQ(v.windowTitle(), u("Vorschau: Journal"));
    // The window and its "Schließen" lie on the screen.
    const QRect schirm = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(schirm.contains(v.frameGeometry()));
    QWidget* schließen = v.findChild<QWidget*>(u("Schliessen"));
    ASSERT_NE(schließen, nullptr);
    EXPECT_TRUE(schirm.contains(QRect(schließen->mapToGlobal(QPoint(0, 0)), schließen->size())));
    EXPECT_EQ(v.Seitenanzeige->text(), QStringLiteral("Seite 1 von %1").arg(seiten));
    auto auslösen = [&](const char* name) {
        QAction* a = v.findChild<QAction*>(u(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
        QApplication::processEvents();
    };
    auslösen("NaechsteSeite");
    EXPECT_EQ(v.AktuelleSeite(), 1);
    auslösen("LetzteSeite");
    EXPECT_EQ(v.Seitenanzeige->text(), QStringLiteral("Seite %1 von %1").arg(seiten));
    auslösen("VorigeSeite");
    EXPECT_EQ(v.AktuelleSeite(), seiten - 2);
    auslösen("ErsteSeite");
    EXPECT_EQ(v.AktuelleSeite(), 0);
    const qreal vorher = v.Zoom();
    auslösen("Vergroessern");
    EXPECT_GT(v.Zoom(), vorher * 1.2);
    auslösen("Verkleinern");
    auslösen("Verkleinern");
    EXPECT_LT(v.Zoom(), vorher);
    auslösen("Seitenbreite");
    EXPECT_EQ(v.Ansicht->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    for (const char* name : {"Drucken", "AlsPdfSpeichern"})
        EXPECT_NE(v.findChild<QAction*>(u(name)), nullptr) << name;

    ASSERT_TRUE(v.AlsPdfSpeichern(dir.file(u("Gespeichert.pdf"))));
    QPdfDocument gespeichert;
    ASSERT_EQ(gespeichert.load(dir.file(u("Gespeichert.pdf"))), QPdfDocument::Error::None);
    EXPECT_EQ(gespeichert.pageCount(), seiten);
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setOutputFormat(QPrinter::PdfFormat);
    drucker.setOutputFileName(dir.file(u("Gedruckt.pdf")));
    EXPECT_EQ(v.Drucken(drucker), 0);
    EXPECT_TRUE(testutil::readFile(dir.file(u("Gedruckt.pdf"))).startsWith("%PDF"));
    EXPECT_FALSE(testutil::Bildschirmfoto(&v, u("Reportvorschau")).isEmpty());

    // The job's compressed preview opens on whole pages, the default on the page width.
    EXPECT_EQ(maschine->GetOption(Reportoption::KomprimierteVorschau), 0);
    ASSERT_EQ(maschine->SetOption(Reportoption::KomprimierteVorschau, 1), 0);
    const QString alleZeilen = QStringLiteral("SELECT * FROM Daten ORDER BY Nr");
    dao::RecordsetPtr nochmal = db().OpenRecordset(alleZeilen, dao::RecordsetTyp::Dynaset);
    Drucken(nochmal.get());
    Reportvorschau ganz(maschine->Dokument());
    EXPECT_EQ(ganz.Ansicht->zoomMode(), QPdfView::ZoomMode::FitInView);
    ASSERT_EQ(maschine->SetOption(Reportoption::KomprimierteVorschau, 0), 0);
    nochmal = db().OpenRecordset(alleZeilen, dao::RecordsetTyp::Dynaset);
    Drucken(nochmal.get());
    EXPECT_EQ(Reportvorschau(maschine->Dokument()).Ansicht->zoomMode(), QPdfView::ZoomMode::FitToWidth);
}

// Report and printer files are read by their own size; one above the limit counts as none.
TEST(Reportdateien, ReadByTheirOwnSizeAndRefusedAboveTheLimit)
{
    testutil::TempDir d;
    const QString projekt = d.file(u("Liste.LST"));
    ASSERT_TRUE(testutil::writeFile(d.file(u("Liste.LSP")), "[Drucker]\r\nDeviceName=\"Laser\"\r\n"));
    EXPECT_EQ(DruckerdateiLesen(projekt), QStringList{u("Laser")});
    QByteArray inhalt;
    ASSERT_TRUE(ReportdateiLesen(d.file(u("Liste.LSP")), GrößteDruckerdatei, inhalt));
    EXPECT_LT(inhalt.capacity(), 4096) << "no buffer beyond the file's size";
    {
        QFile f(d.file(u("Liste.LSP")));
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_TRUE(f.resize(GrößteDruckerdatei + 1));
    }
    EXPECT_TRUE(DruckerdateiLesen(projekt).isEmpty());

    Reportprojekt p;
    p.Beschreibung = u("Liste");
    ASSERT_TRUE(ProjektSchreiben(projekt, p));
    Reportprojekt gelesen;
    EXPECT_EQ(ProjektLesen(projekt, gelesen), 0);
    EXPECT_EQ(ProjektBeschreibung(projekt), u("Liste"));
    {
        QFile f(projekt);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_TRUE(f.resize(GrößteProjektdatei + 1));
    }
    EXPECT_EQ(ProjektLesen(projekt, gelesen), Ergebnis::ProjektDefekt);
    EXPECT_TRUE(ProjektBeschreibung(projekt).isEmpty());
}
