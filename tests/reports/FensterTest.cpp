// The windows of report output, driven through their named controls, each with its picture.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>

#include "ReportTestHilfe.h"
#include "core/Einstellungen.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/report/fenster/MailDialog.h"
#include "platform/ui/fenster/Hilfe.h"
#include "reports/Reportvariablen.h"
#include "reports/fenster/Fensterhilfe.h"
#include "platform/report/fenster/ReportDesigner.h"
#include "reports/fenster/DruckLL.h"
#include "reports/fenster/HistorieEinstellungen.h"
#include "reports/Historiedaten.h"
#include "reports/fenster/OptionenPDF.h"

namespace {
QString u(const char* t)
{
    return QString::fromUtf8(t);
}
}  // namespace

TEST_F(ReportUmgebung, PrintDialogPictureFormatsAndDeletingProjects)
{
    for (const char* f : {"Journal1.LST", "Journal2.LST", "Journal3.LST"})
        ASSERT_TRUE(testutil::writeFile(dir.file(u(f)), "{}"));
    // The .LSP beside a project holds its printer. Only Journal3 has one, so deleting that project
    // must take two files along, and afterwards no entry has a printer file left.
    ASSERT_TRUE(testutil::writeFile(dir.file(u("Journal3.LSP")), "DeviceName=\"Buchhaltung\""));
    // The account filter has to be in place before the dialog loads; its value appears in the
    // caption of the first option as "-> 1200".
    DruckParameter().Kontenauswahl = true;
    DruckParameter().Kontenfilter = u("1200");
    DruckLL d;
    Druckdialogzustand z;
    z.Rahmentitel = u("Reportdateien  (Dateimaske: Journal*.)");
    z.Einträge = ReportEinträge(u("Journal"), false, 2);
    z.Auswahl = 0;
    z.Exportdatei = u("/daten/Liste.pdf");
    d.Laden(z);
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.findChild<QListWidget*>(u("List1"))->count(), 3);
    EXPECT_EQ(d.findChild<QRadioButton*>(u("Option1(0)"))->text(), u("Akt&uelles Konto -> 1200"));
    EXPECT_FALSE(d.findChild<QLineEdit*>(u("Exportdatei"))->isEnabled());
    EXPECT_FALSE(d.findChild<QRadioButton*>(u("Art(2)"))->isEnabled()) << "no fax";
    d.findChild<QRadioButton*>(u("Art(3)"))->click();
    EXPECT_TRUE(d.findChild<QLineEdit*>(u("Exportdatei"))->isEnabled());
    // Only the ending is replaced: /daten/Liste.pdf becomes .xml and then .xlsx, while folder and
    // name stay.
    d.findChild<QRadioButton*>(u("DateiArt(1)"))->click();
    EXPECT_EQ(d.findChild<QLineEdit*>(u("Exportdatei"))->text(), u("/daten/Liste.xml"));
    d.findChild<QRadioButton*>(u("DateiArt(3)"))->click();
    EXPECT_EQ(d.findChild<QLineEdit*>(u("Exportdatei"))->text(), u("/daten/Liste.xlsx"));
    EXPECT_FALSE(testutil::Bildschirmfoto(&d, u("DruckLL")).isEmpty());

    // Deleting the last of three selects the new last one; the companions go with it.
    QListWidget* liste = d.findChild<QListWidget*>(u("List1"));
    liste->setCurrentRow(2);
    {
        Testskript s({vbYes});
        // The argument chooses what is deleted: false takes the project with its companions, true
        // is for the printer file alone.
        d.EintragLöschen(false);
    }
    EXPECT_EQ(liste->count(), 2);
    EXPECT_EQ(liste->currentRow(), 1);
    EXPECT_FALSE(QFile::exists(dir.file(u("Journal3.LST"))));
    EXPECT_FALSE(QFile::exists(dir.file(u("Journal3.LSP"))));
    // Ctrl+Delete without a printer file: no question, no change.
    {
        Testskript s;
        d.EintragLöschen(true);
    }
    EXPECT_EQ(liste->count(), 2);

    // Cancel.
    d.findChild<QPushButton*>(u("commask(0)"))->click();
    EXPECT_TRUE(d.Druckabbruch());
}

TEST_F(ReportUmgebung, PrintDialogOkNeedsAnEntryAndWritesTheAccountOptions)
{
    DruckParameter().Kontenauswahl = true;
    DruckLL d;
    Druckdialogzustand z;
    d.Laden(z);
    EXPECT_FALSE(d.findChild<QPushButton*>(u("commask(1)"))->isEnabled());
    // Calls the handler directly, past the disabled button. With no entry to print it has to
    // refuse by itself, and the empty Eintrag read afterwards shows that it did.
    d.KnopfGeklickt(1);
    Druckdialogzustand leer;
    d.Lesen(leer);
    EXPECT_TRUE(leer.Eintrag.isEmpty());

    z.Einträge = {u("Liste1.LST : ohne Beschreibung [Standarddrucker]")};
    z.Auswahl = 0;
    // The same dialog object is loaded a second time, now with an entry; the OK refused before
    // must not affect what this round returns.
    d.Laden(z);
    d.findChild<QRadioButton*>(u("Option1(2)"))->setChecked(true);
    // The blanks around the range tell two values apart: the filter gets the trimmed 1000-1999,
    // the stored setting keeps the text as typed.
    d.findChild<QLineEdit*>(u("Kontenbereich"))->setText(u("  1000-1999 "));
    d.findChild<QPushButton*>(u("commask(1)"))->click();
    Druckdialogzustand r;
    d.Lesen(r);
    EXPECT_FALSE(r.Abbruch);
    EXPECT_EQ(r.Knopf, 1);
    EXPECT_EQ(r.Eintrag, z.Einträge.first());
    EXPECT_EQ(DruckParameter().Kontenfilter, u("1000-1999"));
    EXPECT_EQ(EinstellungLesen(u("KontenbereichVonBisKonto"), QString(), false, true), u("  1000-1999 "));
    EXPECT_EQ(DruckParameter().Ausgabewährung, -1);
}

// The report date may be emptied (the report date then stays), the focus shows each control's
// status text, F1 opens the help at the dialog's context, and the e-mail text lies over the file
// options only while it is edited.
TEST_F(ReportUmgebung, PrintDialogDateStatusTextsHelpAndMailText)
{
    AusgabeReportDatum() = Date::fromYmd(2025, 3, 31);
    DruckLL d;
    Druckdialogzustand z;
    z.Einträge = {u("Liste1.LST : ohne Beschreibung [Standarddrucker]")};
    z.Auswahl = 0;
    d.Laden(z);
    d.show();
    // Focus moves reach the controls only in an active window, so it is activated and the events
    // are run before the status texts are tested.
    d.activateWindow();
    QApplication::processEvents();
    auto* datum = d.findChild<TDBDate*>(u("Reportdatum"));
    ASSERT_NE(datum, nullptr);
    EXPECT_EQ(datum->text(), u("31.03.2025"));

    struct Fall {
        const char* name;
        const char* status;
    };
    for (const Fall& f : {Fall{"List1", "Mit welcher Reportdatei soll die Ausgabe erfolgen?"},
                          Fall{"Reportdatum", "Welches Reportdatum soll an den Report übermittelt werden?"},
                          Fall{"Waehrung", "Welche Währungsangaben sollen an den Report übermittelt werden?"},
                          Fall{"Art(4)", "Ausgabeeinstellungen abfragen"}}) {
        QWidget* w = d.findChild<QWidget*>(u(f.name));
        ASSERT_NE(w, nullptr) << f.name;
        w->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(LetzterStatustext(), u(f.status)) << f.name;
    }

    // The help counter is shared and may already have risen in earlier tests, so the difference is
    // tested and not the absolute number.
    const int aufrufe = HilfeAufrufe();
    QTest::keyClick(&d, Qt::Key_F1);
    EXPECT_EQ(HilfeAufrufe(), aufrufe + 1);
    EXPECT_EQ(LetzterHilfekontext(), Hilfekontext::DruckLL);

    // The e-mail text over the file options, and away again when the focus leaves it.
    d.findChild<QRadioButton*>(u("Art(3)"))->click();
    d.findChild<QCheckBox*>(u("EmailAusgabe"))->setChecked(true);
    d.findChild<QPushButton*>(u("commask(6)"))->click();
    QApplication::processEvents();
    auto* text = d.findChild<QPlainTextEdit*>(u("EMailText"));
    auto* rahmen = d.findChild<QGroupBox*>(u("Dateirahmen"));
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(rahmen->title(), u("EMail-Text eingeben"));
    // The field has to fit inside the frame and take more than half of its height to count as
    // lying over the file options.
    EXPECT_TRUE(rahmen->rect().contains(text->geometry()));
    EXPECT_GT(text->height(), rahmen->height() / 2);
    // The default button is the one Return presses. OK loses this role while the text is edited
    // and gets it back with the file options.
    EXPECT_FALSE(d.findChild<QPushButton*>(u("commask(1)"))->isDefault());
    EXPECT_FALSE(testutil::Bildschirmfoto(&d, u("DruckLL_EMailText")).isEmpty());
    d.findChild<QLineEdit*>(u("EMailBetreff"))->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(text->isVisible());
    EXPECT_EQ(rahmen->title(), u("Optionen für Dateiausgabe"));
    EXPECT_TRUE(d.findChild<QPushButton*>(u("commask(1)"))->isDefault());

    // An emptied report date leaves the report date; a typed one is taken.
    datum->clear();
    // Button 1 runs twice on the same dialog: with the field empty the date stays at 31.03.2025,
    // with a typed one it changes to 15.04.2025.
    d.KnopfGeklickt(1);
    EXPECT_EQ(AusgabeReportDatum(), Date::fromYmd(2025, 3, 31));
    datum->setText(u("15.04.2025"));
    d.KnopfGeklickt(1);
    EXPECT_EQ(AusgabeReportDatum(), Date::fromYmd(2025, 4, 15));
}

// The e-mail dialog of the engine takes recipient, text and server; it refuses to send without a
// server or, with a user, without a password, and never shows a stored password.
TEST(MailDialogFenster, PruefenUndUebernehmen)
{
    Mailnachricht n{u("buero@example.org"), u("Reportausgabe"), u("Reportausgabe"), {u("/tmp/Bilanz.pdf")}};
    SmtpEinstellungen e;
    // A user is set, but neither password nor server. Both checks would fail at the first click,
    // which shows their order: the server is asked for first, the password once the server is
    // there.
    e.Benutzer = u("buchhaltung@example.org");
    MailDialog d(n, e, u("Die Anmeldung am Postausgangsserver wurde abgelehnt:\r535 nein\rBitte prüfen Sie Benutzername und Kennwort."));
    d.show();
    QApplication::processEvents();
    EXPECT_TRUE(d.findChild<QLineEdit*>(u("SmtpKennwort"))->text().isEmpty());
    EXPECT_EQ(d.findChild<QLineEdit*>(u("SmtpKennwort"))->echoMode(), QLineEdit::Password);
    // The message carries the full path; the label shows just the file name.
    EXPECT_EQ(d.findChild<QLabel*>(u("MailAnhang"))->text(), u("Bilanz.pdf"));
    EXPECT_TRUE(d.findChild<QLabel*>(u("Hinweis"))->isVisible());
    {
        Testskript s({vbOK});
        d.findChild<QPushButton*>(u("Senden"))->click();
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_EQ(s.texte().first(), u("Bitte tragen Sie den Postausgangsserver ein."));
    }
    // 0 is QDialog::Rejected and also the value before the dialog ends, so it shows that the
    // refused click did not accept the dialog.
    EXPECT_EQ(d.result(), 0);
    d.findChild<QLineEdit*>(u("SmtpServer"))->setText(u("smtp.example.org"));
    {
        Testskript s({vbOK});
        d.findChild<QPushButton*>(u("Senden"))->click();
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_EQ(s.texte().first(), u("Bitte geben Sie das Kennwort für die Anmeldung ein."));
    }
    auto* verschlüsselung = d.findChild<QComboBox*>(u("Verschlüsselung"));
    EXPECT_EQ(d.findChild<QSpinBox*>(u("SmtpPort"))->value(), 587);
    // The port follows the encryption: it is 587 for the setting at the start and 465 once SSL/TLS
    // is chosen, without the port field being touched.
    verschlüsselung->setCurrentIndex(verschlüsselung->findText(u("SSL/TLS")));
    EXPECT_EQ(d.findChild<QSpinBox*>(u("SmtpPort"))->value(), 465);
    d.findChild<QLineEdit*>(u("SmtpKennwort"))->setText(u("geheim"));
    EXPECT_FALSE(testutil::Bildschirmfoto(&d, u("MailDialog")).isEmpty());
    // No answers are prepared: server, user and password are complete, so no message appears and
    // the dialog ends with Accepted.
    d.findChild<QPushButton*>(u("Senden"))->click();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    const SmtpEinstellungen r = d.Server();
    EXPECT_EQ(r.Server, u("smtp.example.org"));
    EXPECT_EQ(r.Port, 465);
    EXPECT_EQ(r.Verschlüsselung, SmtpVerschlüsselung::Tls);
    EXPECT_EQ(r.Kennwort, u("geheim"));
    EXPECT_EQ(d.Nachricht().An, u("buero@example.org"));
}

TEST_F(ReportUmgebung, PdfOptionsWindowStoresItsDefaults)
{
    OptionenPDF w;
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.findChild<QComboBox*>(u("Combo1"))->currentText(), u("PDF Version 1.7 (ISO 32000-1)"));
    EXPECT_EQ(w.findChild<QSpinBox*>(u("TDBNumber1"))->value(), 75);
    EXPECT_FALSE(testutil::Bildschirmfoto(&w, u("OptionenPDF")).isEmpty());
    // Moves away from the default, so that the reset by the next button becomes visible: 12 goes
    // back to 7.
    w.findChild<QComboBox*>(u("Combo1"))->setCurrentIndex(12);
    w.findChild<QPushButton*>(u("Command1(2)"))->click();
    EXPECT_EQ(w.findChild<QComboBox*>(u("Combo1"))->currentIndex(), 7);
    // The title is stored as typed, leading blanks included, and is read back with the same last
    // argument as the account range above.
    w.findChild<QLineEdit*>(u("PDFEinstellung(1)"))->setText(u("  Bilanz"));
    w.findChild<QPushButton*>(u("Command1(1)"))->click();
    // The index of the choice is stored, not its text.
    EXPECT_EQ(EinstellungLesen(u("PDFOptionenPDFVersion"), QString()), u("7"));
    EXPECT_EQ(EinstellungLesen(u("PDFOptionenTitle"), QString(), false, true), u("  Bilanz"));
    EXPECT_EQ(EinstellungLesen(u("PDFOptionenJPEG"), QString()), u("75"));
}

TEST_F(ReportUmgebung, HistoryWindowListsAndDeletes)
{
    // The parts of the key carry the data, such as the year 2024 and the rate 1. The window finds
    // its two rows through the keys; the stored value is a bare x.
    EinstellungSchreiben(u("HistorieDatenGuVKonten_Jahr:2024_VonMonat:00_BisMonat:12_Kurs:1"), u("x"));
    EinstellungSchreiben(u("HistorieDatenBilanzJournal_Jahr:2024_VonMonat:01_BisMonat:12_Kurs:1"), u("x"));
    HistorieEinstellungen w;
    w.EinstellungÜbergeben(QFont(), u("GuV"), u("Konten"), true, 1);
    w.show();
    QApplication::processEvents();
    QTableWidget* t = w.findChild<QTableWidget*>(u("TDBGrid1"));
    ASSERT_EQ(t->rowCount(), 2);
    EXPECT_EQ(t->item(1, 3)->text(), u("Januar (mit AB)"));
    EXPECT_EQ(w.findChild<QGroupBox*>(u("C1Elastic2"))->title(), u("Aktuelle Einstellung für: GuV   Datenbasis: Konten"));
    EXPECT_FALSE(testutil::Bildschirmfoto(&w, u("HistorieEinstellungen")).isEmpty());
    // ZeileLöschen works on the current row, so one is set first. The stored setting goes with the
    // row: the table falls from 2 to 1, and so does the list read from the settings.
    t->setCurrentCell(1, 0);
    w.ZeileLöschen();
    EXPECT_EQ(t->rowCount(), 1);
    EXPECT_EQ(HistoriedatenLesen().size(), 1u);
    // Starts as false, so the true tested below can only come from the window, which sets it while
    // returning the rate.
    bool speichern = false;
    EXPECT_DOUBLE_EQ(w.EinstellungRückgabeKurs(speichern), 1);
    EXPECT_TRUE(speichern);
}

TEST_F(ReportUmgebung, DesignerEditsColumnsAndShowsASamplePage)
{
    // No project is written here first: the designer starts without a file and makes one column
    // for each of the three fields handed over.
    const QString pfad = dir.file(u("Journal9.LST"));
    ReportDesigner d(u("Journal"), 2, pfad, {{u("Mandant.Suchname"), u("Mandant.Suchname")}, {u("Allgemeines.AusgabeZeitraum"), u("Januar")}},
                     {{u("LfdNr"), u("12345")}, {u("Buchungstext"), u("Buchungstext")}, {u("Brutto"), u("12345")}});
    QTableWidget* spalten = d.findChild<QTableWidget*>(u("Spalten"));
    ASSERT_EQ(spalten->rowCount(), 3);
    d.findChild<QPushButton*>(u("SpalteNeu"))->click();
    EXPECT_EQ(spalten->rowCount(), 4);
    spalten->item(3, 1)->setText(u("Zweite Nummer"));
    // SpalteHoch moves the current row, so cell (3, 1) is made current first. The new column goes
    // from 3 to 2 and is found there again in the saved project.
    spalten->setCurrentCell(3, 1);
    d.findChild<QPushButton*>(u("SpalteHoch"))->click();
    EXPECT_EQ(spalten->item(2, 1)->text(), u("Zweite Nummer"));
    d.Reiter->setCurrentIndex(5);
    d.MusterAktualisieren();
    EXPECT_FALSE(d.findChild<QLabel*>(u("Muster"))->pixmap().isNull());
    d.resize(900, 620);
    d.show();
    QApplication::processEvents();
    EXPECT_FALSE(testutil::Bildschirmfoto(&d, u("ReportDesigner")).isEmpty());
    d.Reiter->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_FALSE(testutil::Bildschirmfoto(&d, u("ReportDesigner_Spalten")).isEmpty());
    ASSERT_TRUE(d.Speichern());
    Reportprojekt p;
    ASSERT_EQ(ProjektLesen(pfad, p), 0);
    ASSERT_EQ(p.Spalten.size(), 4u);
    EXPECT_EQ(p.Spalten[2].Überschrift, u("Zweite Nummer"));
    // The heading line of the new project has three parts separated by tabs. Its middle part is
    // Journal9, which is the name of the file and not the Journal passed as the first argument.
    EXPECT_EQ(p.Kopf.first(), u("«Mandant.Suchname»\tJournal9\tSeite «Seite»"));
}

TEST_F(ReportUmgebung, DesignerKeepsTheKindOfPictureAndPdfElements)
{
    const QString pfad = dir.file(u("Arten.CRD"));
    Reportprojekt p;
    p.Projektart = Projektart::Karte;
    Reportelement text, bild, pdf;
    text.Text = u("«Mandant.Suchname»");
    bild.Text = u("«Allgemeines.Grafik»");
    bild.Bild = true;
    pdf.Text = u("«Allgemeines.PDFAusgabeDatei»");
    pdf.PdfDatei = true;
    p.Elemente = {text, bild, pdf};
    ASSERT_TRUE(ProjektSchreiben(pfad, p));
    ReportDesigner d(u("Arten"), Projektart::Karte, pfad, {}, {});
    // Saved with nothing edited, so whatever were missing afterwards would have been lost by the
    // designer's own loading and saving. The three texts look alike; just the flags tell picture
    // and PDF file from plain text.
    ASSERT_TRUE(d.Speichern());
    Reportprojekt gelesen;
    ASSERT_EQ(ProjektLesen(pfad, gelesen), 0);
    ASSERT_EQ(gelesen.Elemente.size(), 3u);
    const struct {
        bool bild, pdf;
    } erwartet[] = {{false, false}, {true, false}, {false, true}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(gelesen.Elemente[i].Bild, erwartet[i].bild) << i;
        EXPECT_EQ(gelesen.Elemente[i].PdfDatei, erwartet[i].pdf) << i;
    }
}

// The dialog does not show the format of a column's total: a column of the same field that still
// adds up keeps it when the project is saved, also after a column was moved; a column that no longer
// adds up loses it.
TEST_F(ReportUmgebung, DesignerKeepsTheFormatOfAColumnsTotal)
{
    const QString pfad = dir.file(u("Summen.LST"));
    Reportprojekt p;
    // The first column has no total and leaves out the last entry, the format of the total, which
    // is therefore empty.
    p.Spalten = {{u("Text"), u("Text"), 60, 0, QString(), QString()},
                 {u("Soll"), u("Soll"), 30, 1, u("#,##0.00"), u("@Summe01"), u("#,##0.00;-#,##0.00; ")},
                 {u("Haben"), u("Haben"), 30, 1, u("#,##0.00"), u("@Summe02"), u("#,##0.00;-#,##0.00; ")}};
    ASSERT_TRUE(ProjektSchreiben(pfad, p));
    ReportDesigner d(u("Summen"), Projektart::Liste, pfad, {}, {});
    QTableWidget* spalten = d.findChild<QTableWidget*>(u("Spalten"));
    ASSERT_EQ(spalten->rowCount(), 3);
    spalten->setCurrentCell(2, 1);
    // Haben goes from row 2 to row 1 and pushes Soll down to row 2, which is why the combo box
    // taken from row 2 below belongs to Soll.
    d.findChild<QPushButton*>(u("SpalteHoch"))->click();
    // "Soll" no longer adds up.
    if (auto* summe = qobject_cast<QComboBox*>(spalten->cellWidget(2, 5)))
        summe->setCurrentText(QString());
    ASSERT_TRUE(d.Speichern());
    Reportprojekt gelesen;
    ASSERT_EQ(ProjektLesen(pfad, gelesen), 0);
    ASSERT_EQ(gelesen.Spalten.size(), 3u);
    // Haben still has its total and keeps the format at its new place. Soll has lost its total and
    // with it the format, although the project held one before.
    EXPECT_EQ(gelesen.Spalten[1].Feld, u("Haben"));
    EXPECT_EQ(gelesen.Spalten[1].Summenformat, u("#,##0.00;-#,##0.00; "));
    EXPECT_EQ(gelesen.Spalten[2].Feld, u("Soll"));
    EXPECT_EQ(gelesen.Spalten[2].Summe, QString());
    EXPECT_EQ(gelesen.Spalten[2].Summenformat, QString());
}
