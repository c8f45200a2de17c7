// The program's engine end to end: a journal and account sheets as PDF (pages rendered to PNG),
// the data formats, ZIP and mail of an export, foreign projects and unwritable targets.
#include <QPdfDocument>

#include "FakeSmtp.h"
#include "PdfBild.h"
#include "ReportPdfUmgebung.h"
#include "core/Einstellungsdatei.h"
#include "reports/Reportdrucker.h"
#include "platform/report/Reportmail.h"
#include "reports/Mailserver.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/fenster/Reportfenster.h"

// Drives the installed engine through whole prints and checks what comes out: the laid-out
// document, the files in the temporary folder, the mails and the messages shown. A test usually
// writes a project file, builds a recordset, sets the target in the shared DruckParameter and
// calls Drucken, which reads those parameters. Afterwards maschine->Dokument() gives the layout of
// the latest print, so it has to be read before the next one. Dialogs, printers and the mail
// server are replaced by lambdas or a fake server, and Testskript answers message boxes.
TEST_F(PdfUmgebung, JournalToPdfOverSeveralPages)
{
    ListenprojektSchreiben(u("Journal"), Journalspalten());
    dao::RecordsetPtr rs = Datentabelle(120);
    Exportieren(u("PDF"), u("Journal.pdf"), dir.path());
    // Has to be set before Drucken, which otherwise falls back to Test.LST in the same folder.
    DruckParameter().Reportdatei = dir.file(u("Journal.LST"));
    // Entry 0 of a Variablenliste stays unused, so one variable needs a list of two.
    Variablenliste v(2);
    v[1] = {u("Mandant.Suchname"), Variant(u("Muster GmbH")), Reporttyp::Text};
    Testskript s;
    Drucken(rs.get(), nullptr, v);
    const Reportdokument& d = maschine->Dokument();
    // At least two pages are required, or the look at the last page below would prove nothing
    // about the header being repeated.
    ASSERT_GE(d.Seiten.size(), 2u);
    ASSERT_EQ(d.Zeilen.size(), 120u);
    // Row i is dated 1.1.2025 plus i days and has the amount i + 0.5, so row 1 reads 02.01.2025
    // and 1,50.
    EXPECT_EQ(d.Zeilen.front(), (QStringList{u("1"), u("02.01.2025"), u("Zeile 1"), u("1,50")}));
    // Header on every page; the sum at the end: 1,5 + 2,5 + … + 120,5.
    bool kopf = false, summe = false;
    for (const Seitentext& t : d.Seiten.back().Texte) {
        kopf = kopf || t.Text == u("Muster GmbH");
        summe = summe || t.Text == u("7.320,00");
    }
    EXPECT_TRUE(kopf);
    EXPECT_TRUE(summe);
    // The page count of the rendered file is compared with the layout's, so a page lost while
    // writing the PDF shows up here.
    EXPECT_EQ(testutil::PdfBild(dir.file(u("Journal.pdf")), u("Report_Journal")), int(d.Seiten.size()));
}

// Prints the same 200 rows with the option on, off and on again, twice each, and measures the
// distance between neighbouring rows on page one.
TEST_F(PdfUmgebung, ExactLineSpacingIsAJobOptionThatHoldsForEveryPrint)
{
    ListenprojektSchreiben(u("Journal"), Journalspalten());
    dao::RecordsetPtr rs = Datentabelle(200);
    EXPECT_EQ(maschine->GetOption(Reportoption::GenauerZeilenabstand), 0) << "the looser spacing is the default";
    // An unknown option number gives -1 both when set and when read, while a successful SetOption
    // gives 0.
    EXPECT_EQ(maschine->SetOption(4711, 1), -1);
    EXPECT_EQ(maschine->GetOption(4711), -1);
    // Rows of 9 points: 1.2 or 1.45 times the size; the exact spacing fits more rows on a page.
    const struct Fall {
        int genau;
        // Expected distance in millimetres, with 0.3528 mm to the point: 9 * 0.3528 * 1.2 is about
        // 3.81, and with 1.45 about 4.60.
        double abstand;
    } fälle[] = {{1, 9 * 0.3528 * 1.2}, {0, 9 * 0.3528 * 1.45}, {1, 9 * 0.3528 * 1.2}};
    std::vector<size_t> zeilenAufSeiteEins;
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.genau);
        ASSERT_EQ(maschine->SetOption(Reportoption::GenauerZeilenabstand, f.genau), 0);
        // Two prints in a row: the job option outlives the print's own options.
        for (int lauf = 0; lauf < 2; ++lauf) {
            Exportieren(u("PDF"), u("Abstand.pdf"), dir.path());
            DruckParameter().Reportdatei = dir.file(u("Journal.LST"));
            Testskript s;
            Drucken(rs.get());
            const Reportdokument& d = maschine->Dokument();
            ASSERT_EQ(d.Zeilen.size(), 200u);
            // Only the text column begins with "Zeile ", so each row adds one Y here and header,
            // footer and the other columns stay out of the measurement.
            std::vector<double> ys;
            for (const Seitentext& t : d.Seiten.front().Texte)
                if (t.Text.startsWith(u("Zeile ")))
                    ys.push_back(t.Y);
            ASSERT_GE(ys.size(), 2u);
            for (size_t i = 1; i < ys.size(); ++i)
                EXPECT_NEAR(ys[i] - ys[i - 1], f.abstand, 1e-9) << "row " << i;
            // Only the first run of a case is counted, so that the indexes 0 to 2 below match the
            // three cases.
            if (lauf == 0)
                zeilenAufSeiteEins.push_back(ys.size());
        }
        // Read back after both prints: printing must not have put the option back to its default.
        EXPECT_EQ(maschine->GetOption(Reportoption::GenauerZeilenabstand), f.genau);
    }
    EXPECT_GT(zeilenAufSeiteEins[0], zeilenAufSeiteEins[1]);
    // The third case repeats the first, so the looser spacing in between must leave nothing
    // behind.
    EXPECT_EQ(zeilenAufSeiteEins[0], zeilenAufSeiteEins[2]);
}

TEST_F(PdfUmgebung, PdfTextsReadBackAsPrintedWhateverTheirCharacters)
{
    // Latin texts go out glyph by glyph, others (the euro sign, a dash) through the text layout;
    // both read back from the file as they were printed.
    const QStringList texte = {u("Müller & Söhne GmbH"), u("Ärger über Öl, ß"), u("Preis 5 € – netto")};
    // The third argument replaces the default header by one line whose three texts are separated
    // by tabs.
    ListenprojektSchreiben(u("Zeichen"), Journalspalten(), {texte.join(u("\t"))});
    dao::RecordsetPtr rs = Datentabelle(3);
    Exportieren(u("PDF"), u("Zeichen.pdf"), dir.path());
    DruckParameter().Reportdatei = dir.file(u("Zeichen.LST"));
    Testskript s;
    Drucken(rs.get());
    // The file is read by Qt's own PDF reader, so the check does not depend on the engine's
    // document.
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(dir.file(u("Zeichen.pdf"))), QPdfDocument::Error::None);
    const QString gelesen = pdf.getAllText(0).text();
    // Row 3 has the date 04.01.2025 and the amount 3,50; 7,50 is the footer's sum, 1.5 + 2.5 +
    // 3.5.
    for (const QString& t : texte + QStringList{u("Zeile 3"), u("04.01.2025"), u("3,50"), u("7,50")})
        EXPECT_TRUE(gelesen.contains(t)) << t.toStdString() << " in " << gelesen.toStdString();
}

TEST_F(PdfUmgebung, ThreeAccountSheetsStartOnPagesOfTheirOwn)
{
    for (const char* k : {"1000", "1200", "8400"})
        db().Execute(u("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES (?, ?, 'B')"), dao::dbFailOnError,
                     {Variant(u(k)), Variant(u("Konto ") + u(k))});
    // Odd numbers are booked on 1000, even ones on 1200, with 8400 as the other side. The raw
    // value has four decimal places, so booking i is worth i * 10: 10, 30 and 50 on account 1000,
    // 20 and 40 on 1200. Dates between # signs are month first, which makes this 1 March.
    for (int i = 1; i <= 5; ++i)
        db().Execute(u("INSERT INTO Journal (LfdNr, Belegdatum, EA, Ausgangskonto, Gegenkonto, Brutto, Netto, UStBetrag, Splittbuchung,"
                       " Korrekturbuchung, Buchungstext) VALUES (?, #03-01-2025#, False, ?, '8400', ?, ?, 0, False, False, ?)"),
                     dao::dbFailOnError,
                     {Variant(int32_t(i)), Variant(u(i % 2 ? "1000" : "1200")), Variant(Currency::fromRaw(i * 100000)),
                      Variant(Currency::fromRaw(i * 100000)), Variant(QStringLiteral("Buchung %1").arg(i))});
    // The first header line takes number and name from the account. The second prints the sheet's
    // carried-forward debit, with the number format after the bar.
    ListenprojektSchreiben(u("Kontoblatt"),
                           {{u("Journal.LfdNr"), u("Nr."), 15, 1, QString(), QString()},
                            {u("BuchungText"), u("Text"), 60, 0, QString(), QString()},
                            {u("Sollbetrag"), u("Soll"), 30, 1, u("#,##0.00"), u("@Summe01")},
                            {u("Habenbetrag"), u("Haben"), 30, 1, u("#,##0.00"), u("@Summe02")}},
                           {u("Kontoblatt «KontoNr» «Bezeichnung»\t\tSeite «Kontoblatt.Seite»"), u("Vortrag Soll: «Kontoblatt.JVZAltSoll|#,##0.00»")});
    Druckparameter& dp = DruckParameter();
    // The recordset printed below lists accounts, not bookings. The journal filter, the sort order
    // and the period set here describe which bookings belong on the sheets.
    dp.Kontenauswahl = true;
    dp.Journalfilter = u("Belegdatum >= #01-01-2025# AND Belegdatum <= #12-31-2025#");
    dp.JournalSortierung = u("Journal.LfdNr");
    dp.KontoblattVon = Date::fromYmd(2025, 1, 1);
    dp.KontoblattBis = Date::fromYmd(2025, 12, 31);
    dp.Reportdatei = dir.file(u("Kontoblatt.LST"));
    Exportieren(u("PDF"), u("Kontoblatt.pdf"), dir.path());
    // The order by account number decides the order of the sheets, so page index 1 belongs to
    // account 1200.
    dao::RecordsetPtr konten = db().OpenRecordset(u("SELECT KontoNr, Bezeichnung FROM Konten ORDER BY KontoNr"), dao::RecordsetTyp::Dynaset);
    Testskript s;
    Drucken(konten.get());
    const Reportdokument& d = maschine->Dokument();
    // Three accounts with at most five bookings each fit on one page apiece, so more or fewer
    // pages mean a wrong break between accounts.
    ASSERT_EQ(d.Seiten.size(), 3u);
    EXPECT_EQ(d.Seiten[1].Texte.front().Text, u("Kontoblatt 1200 Konto 1200"));
    // Each page's footer shows the sums of its own account.
    QStringList texte;
    for (const Seitentext& t : d.Seiten[0].Texte)
        texte << t.Text;
    EXPECT_TRUE(texte.contains(u("Vortrag Soll: 0,00")));
    // The debit sum of account 1000: 10 + 30 + 50.
    EXPECT_TRUE(texte.contains(u("Summe: 90,00")));
    EXPECT_EQ(testutil::PdfBild(dir.file(u("Kontoblatt.pdf")), u("Report_Kontoblaetter")), 3);
}

TEST_F(PdfUmgebung, DataFormatsZipAndMail)
{
    ListenprojektSchreiben(u("Liste"), Journalspalten());
    DruckParameter().Reportdatei = dir.file(u("Liste.LST"));
    // One recordset serves the four prints of this test. Datentabelle creates the table "Daten",
    // so it is called once per test and the later prints have to find the rows again.
    dao::RecordsetPtr rs = Datentabelle(3);
    Testskript s;
    // The data formats carry the title, the report date, the header as printed and the sums, not
    // the names of the variables.
    Variablenliste v(2);
    v[1] = {u("Mandant.Suchname"), Variant(u("Muster GmbH")), Reporttyp::Text};
    Exportieren(u("XML"), u("Liste.XML"), dir.path());
    Drucken(rs.get(), nullptr, v);
    const QString xml = QString::fromUtf8(testutil::readFile(dir.file(u("Liste.XML"))));
    // The column goes out under its heading "Buchungstext", not under its field name "Text".
    EXPECT_TRUE(xml.contains(u("<Spalte>Buchungstext</Spalte>")));
    EXPECT_TRUE(xml.contains(u("<Wert>Zeile 3</Wert>")));
    EXPECT_TRUE(xml.contains(u("Titel=\"Liste\" Reportdatum=\"01.01.2025\"")));
    // The three tab-separated parts of the header line arrive joined by three spaces.
    EXPECT_TRUE(xml.contains(u("<Zeile>Muster GmbH   Liste   Seite 1</Zeile>")));
    EXPECT_TRUE(xml.contains(u("<Summen>")));
    EXPECT_TRUE(xml.contains(u("<Wert>7,50</Wert>")));
    EXPECT_FALSE(xml.contains(u("Mandant.")));

    Exportieren(u("RTF"), u("Liste.RTF"), dir.path());
    Drucken(rs.get(), nullptr, v);
    const QByteArray rtf = testutil::readFile(dir.file(u("Liste.RTF")));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("Stand: 01.01.2025"));
    EXPECT_TRUE(rtf.contains("Muster GmbH"));
    // 1.5 + 2.5 + 3.5; sums carried over from the XML print before would show 15,00 instead.
    EXPECT_TRUE(rtf.contains("7,50")) << "the sums of this print only";
    EXPECT_FALSE(rtf.contains("Mandant."));

    Exportieren(u("XLS"), u("Liste.XLSX"), dir.path());
    Drucken(rs.get());
    // An XLSX file is a ZIP archive, and those begin with the letters PK.
    EXPECT_TRUE(testutil::readFile(dir.file(u("Liste.XLSX"))).startsWith("PK"));

    Exportieren(u("PDF"), u("Bilanz.pdf"), dir.path());
    // Exportieren does not touch the ZIP and mail settings, so once set they would hold for later
    // exports of the same test too. That is why this print comes last.
    DruckParameter().ExportZip = true;
    DruckParameter().MailVersand = true;
    DruckParameter().MailEmpfänger = u("buero@example.org");
    Drucken(rs.get());
    EXPECT_TRUE(QFile::exists(dir.file(u("Bilanz.Zip"))));
    // With the ZIP option the PDF itself is gone after the export and the archive bears its base
    // name.
    EXPECT_FALSE(QFile::exists(dir.file(u("Bilanz.pdf"))));
    // The fixture's mail sender records recipient, subject and attachment. A single entry also
    // shows that the three exports before sent nothing.
    EXPECT_EQ(mails, QStringList{u("buero@example.org|Reportausgabe|") + dir.file(u("Bilanz.Zip"))});
}

// With the provider "SMTP" the export goes out over the outgoing server of the settings file: the
// e-mail dialog asks for the password (again after a refused login), the password stays in memory
// only, and a server that cannot be reached is reported with where the file lies.
TEST_F(PdfUmgebung, MailUeberSmtp)
{
    FakeSmtp server;
    ASSERT_TRUE(server.Starten());
    const QString a = u("QZ-Buch für Windows"), sek = u("EMailSMTP");
    IniSchreiben(a, sek, u("Server"), Variant(u("127.0.0.1")));
    // The fake server has to be running already, because its port is known only then.
    IniSchreiben(a, sek, u("Port"), Variant(QString::number(server.Port())));
    IniSchreiben(a, sek, u("Verschlüsselung"), Variant(u("Keine")));
    IniSchreiben(a, sek, u("Benutzer"), Variant(u("buchhaltung@example.org")));
    MailserverInstallieren();
    // The password lives as long as the process, so one left by an earlier case would keep the
    // dialog from asking.
    SmtpKennwortVergessen();
    QStringList hinweise;
    // The installed output is copied, changed in one place and set again, so its other functions
    // stay as they are. The fixture's TearDown removes the lambda, which refers to locals of this
    // test.
    Reportausgabe ausgabe = ReportausgabeHolen();
    ausgabe.Maildialog = [&](Mailnachricht& n, SmtpEinstellungen& e, const QString& hinweis) {
        hinweise << hinweis;
        // Holds for the second call too: a refused password is not offered again.
        EXPECT_TRUE(e.Kennwort.isEmpty());
        // The note was added just before, so the size is 1 on the first call, which answers
        // wrongly; the second call gives the right password.
        e.Kennwort = hinweise.size() == 1 ? u("falsch") : u("geheim-123");
        n.Betreff = u("Bilanz 2025");
        return 0;
    };
    ReportausgabeSetzen(ausgabe);
    Optionen().EmailVorgabeProvider = u("SMTP");

    ListenprojektSchreiben(u("Liste"), Journalspalten());
    DruckParameter().Reportdatei = dir.file(u("Liste.LST"));
    dao::RecordsetPtr rs = Datentabelle(3);
    {
        Testskript s;
        Exportieren(u("PDF"), u("Bilanz.pdf"), dir.path());
        DruckParameter().MailVersand = true;
        DruckParameter().MailEmpfänger = u("buero@example.org");
        Drucken(rs.get());
    }
    ASSERT_EQ(hinweise.size(), 2);
    EXPECT_TRUE(hinweise[0].isEmpty());
    EXPECT_TRUE(hinweise[1].startsWith(u("Die Anmeldung am Postausgangsserver wurde abgelehnt:"))) << hinweise[1].toStdString();
    EXPECT_TRUE(mails.isEmpty());   // not handed to the mail program
    EXPECT_TRUE(server.Angemeldet);
    EXPECT_EQ(server.Empfänger, QStringList{u("<buero@example.org>")});
    EXPECT_TRUE(server.Nachricht.contains("Subject: Bilanz 2025\r\n"));
    const QByteArray pdf = testutil::readFile(dir.file(u("Bilanz.pdf")));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(server.Nachricht.contains("filename=\"Bilanz.pdf\""));
    // Base64 is broken into lines in the mail, so the line ends are taken out first. 600 bytes are
    // a multiple of three and give exactly 800 characters without padding, which makes them a true
    // prefix of the encoded file.
    EXPECT_TRUE(QByteArray(server.Nachricht).replace("\r\n", "").contains(pdf.left(600).toBase64().left(800)));
    // The server settings stay in the settings file, the password nowhere.
    const QByteArray ini = testutil::readFile(IniDateipfad());
    EXPECT_TRUE(ini.contains("Server=127.0.0.1"));
    EXPECT_FALSE(ini.contains("geheim"));
    EXPECT_FALSE(ini.contains("falsch"));

    // A server that is gone: the message names it and the file, the export stands.
    {
        // Listening briefly yields a port number that was free; after close() nothing answers
        // there.
        QTcpServer frei;
        ASSERT_TRUE(frei.listen(QHostAddress::LocalHost));
        IniSchreiben(a, sek, u("Port"), Variant(QString::number(frei.serverPort())));
        frei.close();
    }
    // The first export is deleted, so that the file found at the end must come from the second
    // print.
    QFile::remove(dir.file(u("Bilanz.pdf")));
    {
        Testskript s({vbOK});
        Exportieren(u("PDF"), u("Bilanz.pdf"), dir.path());
        DruckParameter().MailVersand = true;
        DruckParameter().MailEmpfänger = u("buero@example.org");
        Drucken(rs.get());
        ASSERT_EQ(s.texte().size(), 1);
        // Beginning and end of the message are pinned; the port and the reason between them vary
        // with the system.
        EXPECT_TRUE(s.texte().first().startsWith(u("Die E-Mail konnte nicht gesendet werden!\r\rDer Postausgangsserver 127.0.0.1 (Port ")));
        EXPECT_TRUE(s.texte().first().endsWith(u("\r\rDie Exportdatei wurde gespeichert:\r") + dir.file(u("Bilanz.pdf"))));
    }
    EXPECT_EQ(hinweise.size(), 2);   // the password of this run was known
    EXPECT_TRUE(QFile::exists(dir.file(u("Bilanz.pdf"))));
    // Server access and password outlive the test, and PdfUmgebung's own TearDown puts back just
    // the mail sender and the report output.
    SmtpZugangSetzen({});
    SmtpKennwortVergessen();
}

// Output target "ask": the printer chosen in the engine's output dialog is stored in the project's
// printer file, the print goes to it, and the next print starts from it.
TEST_F(PdfUmgebung, PrinterChosenInTheOutputDialogIsKept)
{
    ListenprojektSchreiben(u("Liste"), Journalspalten());
    QStringList gedruckt, vorgeschlagen;
    Reportausgabe ausgabe = ReportausgabeHolen();
    // Target, copies and printer come in as proposals and go back as the choice. The proposed
    // printer is noted before it is overwritten; an empty name stands for the default printer.
    ausgabe.Optionsdialog = [&](const QString&, const QString&, int& ziel, int& kopien, QString& drucker) {
        vorgeschlagen << drucker;
        ziel = Ausgabeziel::Drucker;
        kopien = 1;
        drucker = vorgeschlagen.size() == 1 ? u("Laser Buchhaltung") : QString();
        return 0;
    };
    // Takes the place of a real printer and notes the name it was to print on.
    ausgabe.Drucken = [&](const Reportdokument& d, int, const QString& drucker) {
        EXPECT_FALSE(d.Seiten.empty());
        gedruckt << drucker;
        return 0;
    };
    ReportausgabeSetzen(ausgabe);
    DruckParameter().Reportdatei = dir.file(u("Liste.LST"));
    dao::RecordsetPtr rs = Datentabelle(3);
    Testskript s;
    DruckParameter().Ausgabeziel = Ausgabeziel::Abfragen;
    Drucken(rs.get());
    EXPECT_EQ(gedruckt, QStringList{u("Laser Buchhaltung")});
    EXPECT_EQ(ReportDruckerErmitteln(dir.file(u("Liste.LST"))), u(" [Laser Buchhaltung]"));
    // The second print offers the stored printer; choosing the default printer removes the file.
    DruckParameter().Ausgabeziel = Ausgabeziel::Abfragen;
    Drucken(rs.get());
    // The first proposal is empty, since no printer file exists yet; the second is read from the
    // file the first print left.
    EXPECT_EQ(vorgeschlagen, (QStringList{QString(), u("Laser Buchhaltung")}));
    EXPECT_EQ(gedruckt, (QStringList{u("Laser Buchhaltung"), QString()}));
    EXPECT_FALSE(QFile::exists(dir.file(u("Liste.LSP"))));
}

TEST_F(PdfUmgebung, ForeignProjectAndUnwritableTarget)
{
    // A project in another format, which ProjektLesen must refuse: the print ends with one
    // message, answered by the scripted vbOK.
    ASSERT_TRUE(testutil::writeFile(dir.file(u("Fremd.LST")), "[Description]\r\nText=Alt\r\n"));
    DruckParameter().Reportdatei = dir.file(u("Fremd.LST"));
    DruckParameter().Ausgabeziel = Ausgabeziel::Vorschau;
    dao::RecordsetPtr rs = Datentabelle(2);
    {
        Testskript s({vbOK});
        Drucken(rs.get());
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte().first().endsWith(u("Die Reportdatei ist defekt oder hat ein falsches Format.")));
    }
    ListenprojektSchreiben(u("Liste"), Journalspalten());
    // The slash at the end is needed, because file names are appended to the folder directly.
    const QString ordner = dir.file(u("gesperrt/"));
    QDir().mkpath(ordner);
    // The old file has to be written before the folder is locked; its content later shows whether
    // the export touched it.
    ASSERT_TRUE(testutil::writeFile(ordner + u("Liste.pdf"), "alt"));
    testutil::GesperrterOrdner sperre(ordner);
    // Where the lock does not take hold the export would succeed, so the rest is skipped. The
    // check of the foreign project has already run by then.
    if (!sperre.gesperrt())
        GTEST_SKIP() << "folder cannot be locked here";
    DruckParameter().Reportdatei = dir.file(u("Liste.LST"));
    Exportieren(u("PDF"), u("Liste.pdf"), ordner);
    Testskript s({vbOK});
    Drucken(rs.get());
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_TRUE(s.texte().first().contains(u("Beim Exportieren ist ein Fehler aufgetreten.")));
    EXPECT_EQ(testutil::readFile(ordner + u("Liste.pdf")), QByteArray("alt"));
}

TEST_F(PdfUmgebung, MissingProjectIsCreatedByTheDesignerThenPrinted)
{
    dao::RecordsetPtr rs = Datentabelle(2);
    // No project is written under this name, so the print has to begin by creating one.
    DruckParameter().Reportdatei = dir.file(u("Neu.LST"));
    Exportieren(u("XML"), u("Neu.XML"), dir.path());
    Testskript s;
    Drucken(rs.get());
    Reportprojekt p;
    ASSERT_EQ(ProjektLesen(dir.file(u("Neu.LST")), p), 0);
    // One column for each field of the table "Daten": Nr, Text, Betrag, Datum and Flag.
    EXPECT_EQ(p.Spalten.size(), 5u);
    // The same call that created the project also printed both rows.
    EXPECT_EQ(maschine->Dokument().Zeilen.size(), 2u);
}
