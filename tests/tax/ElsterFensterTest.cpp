// The ELSTER windows offscreen with the substitute library: the protocol-only run and the refused
// send of the pre-return window, test mode, the kinds of years, the statement window in both
// modes with its portal file, and the small dialogs, each with its picture.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "ElsterTestzertifikat.h"
#include "comdlg/clsTooltip.h"
#include "MandantUmgebung.h"
#include "PdfBild.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "platform/geheim/Geheimnisspeicher.h"
#include "platform/report/fenster/Reportfenster.h"
#include "platform/ui/fenster/Popup.h"
#include "platform/ui/Testskript.h"
#include "tax/UStVAProtokoll.h"
#include "tax/elster/ElsterEinstellungen.h"
#include "tax/elster/ElsterErsatz.h"
#include "tax/fenster/ElsterDialoge.h"
#include "tax/fenster/ZMExport.h"
#include "tax/fenster/mElster.h"
#include "tax/fenster/mElsterVersion.h"
#include "ui/GridAllgemein.h"
#include "testutil.h"

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// Several rounds, because handling one event can post further ones. It does not sleep, so a timer
// that is not yet due does not fire here.
void Warten()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Opens client 7 for 2024 and puts substitutes in place of the library, the secret store, the
// display of dialogs and the external viewer. The windows then run without waiting for a user, and
// the tests read from the members what would have been shown.
class ElsterFenster : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(7, 2024));
        ReportfensterInstallieren();
        ElsterbibliothekSetzen(std::make_unique<ElsterErsatz>(QString::fromUtf8(QZ_SHARE_QUELLE) + u("elster/")));
        // Must be in place before ElsterZertifikatSpeichern below, which stores the PIN, so that
        // the PIN goes to the substitute.
        GeheimnisspeicherSetzen(std::make_unique<SpeicherGeheimnisse>());
        // Takes the place of running a dialog: it notes the object name, takes the picture and
        // answers Accepted at once. The function refers to this fixture, so the earlier one is
        // kept in vorher_ and put back in TearDown.
        vorher_ = ElsterDialoganzeigeSetzen([this](QDialog& d) {
            gezeigt.push_back(d.objectName());
            if (auto* v = dynamic_cast<PDFViewer*>(&d)) {
                angezeigt = v->AnzeigeDatei;
                // The viewer has to be shown before its page can be checked, because drawing takes
                // place only in a visible window.
                v->show();
                EXPECT_TRUE(testutil::PdfAnsichtGezeichnet(v->AcroPDF1)) << "the protocol's page shows";
                testutil::Bildschirmfoto(v, u("PDFViewer"));
            } else
                testutil::Bildschirmfoto(&d, d.objectName());
            return int(QDialog::Accepted);
        });
        // Notes what would have been opened and reports success, so no program is started on the
        // desktop.
        PdfExternSetzen([this](const QString& ziel) {
            extern_.push_back(ziel);
            return true;
        });
        // A certificate whose PIN has a blank at its end.
        pfx = dir.path() + u("zertifikat.pfx");
        ASSERT_TRUE(testutil::writeFile(pfx, Zertifikatsdatei(pin)));
        ASSERT_TRUE(ElsterZertifikatSpeichern(pfx, pin));
        // The windows read these settings when they are filled, so they are written first. The tax
        // number in its local form and the state with index 0 lead to 2893081508152 in the
        // pre-return window.
        for (const auto& [k, w] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"ElsterAbsenderName", "Müller & Söhne €"}, {"ElsterAbsenderStrasse", "Hauptstraße 1"}, {"ElsterAbsenderPLZ", "70173"},
                 {"ElsterAbsenderOrt", "Stuttgart"}, {"ElsterSteuerNr", "93815/08152"}, {"ElsterBundesland", "0"}, {"ElsterFinanzamt", "0"}})
            ASSERT_TRUE(EinstellungSchreiben(u(k), u(w)));
        // The value is the index of the display option: 1 is the internal PDF view, which makes
        // the viewer dialog come up after a protocol run.
        IniSchreiben(QString(), u("AlleMandanten"), u("ElsterPDFAnzeige"), Variant(u("1")));
    }
    void TearDown() override
    {
        // The hooks refer to this fixture and would point to a destroyed object if they stayed
        // installed. They go first, then the library and the secret store, and the client's
        // environment last.
        ElsterDialoganzeigeSetzen(vorher_);
        PdfExternSetzen({});
        ElsterbibliothekSetzen(nullptr);
        GeheimnisspeicherSetzen(nullptr);
        MandantUmgebung::TearDown();
    }

    QString pfx;
    // The blank at the end is part of the PIN. Where the tests look for leaks they search for the
    // trimmed form, which would also find the complete one.
    const QString pin = u("Geheim 42 ");
    // gezeigt collects the object names of the dialogs, extern_ the targets given to the external
    // viewer, and angezeigt below holds the file last opened in the PDF viewer.
    QStringList gezeigt, extern_;
    QString angezeigt;
    Dialoganzeige vorher_;
};

// Runs a table print and gives the preview's title and the text of its pages, printed into a PDF.
std::pair<QString, QString> Tabellendruck(const QString& pdf, const std::function<void()>& auslösen)
{
    QString titel, text;
    // The preview is not run. Its paint signal is emitted by hand with a printer that writes a
    // PDF, so the code that draws the pages for the preview draws them into the file.
    const TabellenVorschau vorher = TabellenVorschauSetzen([&](QPrintPreviewDialog& v, QPrinter&) {
        titel = v.windowTitle();
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        emit v.paintRequested(&p);
    });
    auslösen();
    // The hook refers to local variables of this function and must not outlive it.
    TabellenVorschauSetzen(vorher);
    QPdfDocument d;
    // If the PDF cannot be loaded the text stays empty, and the callers' searches for expected
    // words then fail.
    if (d.load(pdf) == QPdfDocument::Error::None)
        for (int i = 0; i < d.pageCount(); ++i)
            text += d.getAllText(i).text();
    return {titel, text};
}

}  // namespace

TEST_F(ElsterFenster, ProtocolOnlyWritesAndShowsThePdfAndASendIsRefusedWithoutTrace)
{
    ArrayObjekt k(1, 2, 0, 1);
    k.SetValue(1, 0, Variant(81));
    k.SetValue(1, 1, Variant(10000));
    k.SetValue(2, 0, Variant(66));
    k.SetValue(2, 1, Variant(123456));
    mElster w;
    // Period 41 is the first quarter, as the title below confirms; the months go by their own
    // numbers, such as 3 for March.
    w.Daten(w.font(), &k, Currency(), 2024, 41, 1);
    {
        // A script without answers: opening the window is expected to ask nothing. Each script has
        // its own block so that the next one starts with an empty record.
        Testskript s;
        w.show();
        Warten();
    }
    EXPECT_EQ(w.LblTitel->text(), u("USt-Voranmeldung 1. Quartal 2024"));
    // The certificate stored in SetUp is enough for this; the test itself enters nothing.
    EXPECT_TRUE(w.mAuthentifiziert);
    EXPECT_EQ(w.LblSteuerNr->text(), u("2893081508152"));
    EXPECT_EQ(w.StatusInfo->text(), u("Übertragung / Protokollausgabe kann durchgeführt werden."));
    // A click on a disabled button does nothing, so without this stop the checks below would fail
    // for a misleading reason.
    ASSERT_TRUE(w.Command1[2]->isEnabled());
    {
        // The notice of the finance administration, then the success message.
        Testskript s({vbOK, vbOK});
        w.Command1[2]->click();
        Warten();
        ASSERT_EQ(s.texte().size(), 2u);
        EXPECT_TRUE(s.texte()[0].startsWith(u("Mit dieser Software werden personenbezogene Daten")));
        EXPECT_EQ(s.texte()[1], u("Die Verarbeitung durch ELSTER wurde erfolgreich abgeschlossen."));
        for (const auto& m : s.gezeigt())
            EXPECT_FALSE(m.text.contains(pin.trimmed()));
    }
    const QString pdf = Programm().Datenverzeichnis + u("UStVA_Mandant_007_2024_1_Quartal_Preview_1.PDF");
    EXPECT_EQ(angezeigt, pdf);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(QFile::exists(Programm().Datenverzeichnis + u("UStVA_Mandant_007_2024_1_Quartal_Preview_1.XML")));
    EXPECT_EQ(w.StatusInfo->text(), u("Protokoll-Funktion beendet ohne Fehler."));

    // The send: the notice is not asked again; the substitute says it cannot send.
    {
        Testskript s({vbOK});
        // Button 1 sends, while button 2 above makes only the protocol.
        w.Command1[1]->click();
        Warten();
        ASSERT_EQ(s.texte().size(), 1u);
        EXPECT_TRUE(s.texte()[0].contains(u("ohne die ELSTER-Bibliothek nicht möglich"))) << s.texte()[0].toStdString();
    }
    EXPECT_TRUE(w.StatusInfo->styleSheet().contains(u("255, 0, 0")));
    EXPECT_TRUE(w.StatusInfo->text().startsWith(u("Bearbeitungsfehler sind aufgetreten!")));
    EXPECT_TRUE(w.Command1[1]->isEnabled()) << "nothing was sent, so nothing is locked";
    EXPECT_TRUE(w.TDBText1[0]->isEnabled());
    // The protocol of a real send would have this name, without Preview, and its absence goes with
    // the unchanged output record below.
    EXPECT_FALSE(QFile::exists(Programm().Datenverzeichnis + u("UStVA_Mandant_007_2024_1_Quartal_1.PDF")));
    EXPECT_EQ(UStVAAusgabeprotokoll(2024), u("NNNNNNNNNNNN"));
    testutil::Bildschirmfoto(&w, u("mElster_2024_Versand"));
    {
        Testskript s;
        w.close();
    }
    // The PIN is in no setting, nor in the settings file.
    EXPECT_FALSE(QString::fromUtf8(testutil::readFile(IniDateipfad())).contains(pin.trimmed()));
    EXPECT_EQ(EinstellungLesen(u("ElsterUStZMBeschPIN"), Variant(), false, true), QString());
    EXPECT_EQ(EinstellungLesen(u("ElsterAbsenderName")), u("Müller & Söhne €"));
}

TEST_F(ElsterFenster, TestModeMarksTheTitleAndTheYearsShowTheirControls)
{
    // The years lie on both sides of each change: 2016 has no control for manual processing, 2017
    // and 2025 have the check box with a reason, and 2026 has a list in place of the check box.
    const struct {
        int16_t jahr;
        bool kasten, liste, begründung;
    } fälle[] = {{2016, false, false, false}, {2017, true, false, true}, {2025, true, false, true}, {2026, false, true, true}};
    for (const auto& f : fälle) {
        mElster w;
        w.Daten(w.font(), nullptr, Currency(), f.jahr, 3, 1);
        {
            Testskript s;
            w.show();
            Warten();
        }
        // isVisible is true only when the window itself is shown too, so these checks have to come
        // after show.
        EXPECT_EQ(w.ManuelleBearbeitung->isVisible(), f.kasten) << f.jahr;
        EXPECT_EQ(w.ManuelleBearbeitungListe->isVisible(), f.liste) << f.jahr;
        EXPECT_EQ(w.TDBText1[10]->isVisible(), f.begründung) << f.jahr;
        if (f.liste) {
            EXPECT_EQ(w.ManuelleBearbeitungListe->count(), 5);
            // With the list, the reason is visible but locked as long as nothing has been chosen.
            EXPECT_FALSE(w.TDBText1[10]->isEnabled());
        }
        if (f.jahr >= 2025)
            testutil::Bildschirmfoto(&w, u("mElster_%1").arg(f.jahr));
        {
            // Ctrl+T asks before switching. The answer No must leave the title as it was, which is
            // checked before the second attempt answers Yes.
            Testskript s({vbNo});
            QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
            EXPECT_EQ(s.texte().size(), 1u);
        }
        EXPECT_EQ(w.LblTitel->text(), u("USt-Voranmeldung März %1").arg(f.jahr));
        {
            Testskript s({vbYes});
            QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
        }
        EXPECT_EQ(w.LblTitel->text(), u("USt-Voranmeldung März %1 (nur Testsendungen möglich)").arg(f.jahr));
        EXPECT_TRUE(w.mTestbetrieb);
        Testskript s;
        w.close();
    }
}

TEST_F(ElsterFenster, MissingReasonForManualProcessingStopsTheCommand)
{
    mElster w;
    // A year with the check box is needed here, since in 2026 the list takes its place.
    w.Daten(w.font(), nullptr, Currency(), 2025, 41, 1);
    {
        Testskript s;
        w.show();
        Warten();
    }
    // The box is ticked while the reason is still empty. The command must stop after one message.
    w.ManuelleBearbeitung->setChecked(true);
    {
        Testskript s({vbOK});
        w.Command1[2]->click();
        ASSERT_EQ(s.texte().size(), 1u);
        EXPECT_TRUE(s.texte()[0].startsWith(u("Für die manuelle Bearbeitung im Finanzamt muss zwingend eine")));
    }
    w.TDBText1[10]->setText(u("Sachverhalt & Frage"));
    {
        // Now the reason is there and a question follows. Answering No takes back the tick and the
        // reason together, and no protocol is written.
        Testskript s({vbNo});
        w.Command1[2]->click();
    }
    EXPECT_FALSE(w.ManuelleBearbeitung->isChecked());
    EXPECT_TRUE(w.TDBText1[10]->text().isEmpty());
    EXPECT_FALSE(QFile::exists(Programm().Datenverzeichnis + u("UStVA_Mandant_007_2025_1_Quartal_Preview_1.PDF")));
    Testskript s;
    w.close();
}

TEST_F(ElsterFenster, StatementWindowWritesThePortalFileAndRefusesALinkThatIsNoWebAddress)
{
    // Each line has a VAT number and two amounts, and the grid shows the second minus the first,
    // cut down to whole euros. 10 minus 65.40 is -55.40 and becomes -56, while 1234.56 minus 0
    // becomes 1234: the cut goes to the next lower number, not towards zero.
    const std::vector<EUListenzeile> liste = {
        {u("ATU12345678"), Currency::parseDot(u("0")).value(), Currency::parseDot(u("1234.56")).value()},
        {u("FRAB123456789"), Currency::parseDot(u("65.40")).value(), Currency::parseDot(u("10")).value()},
    };
    ASSERT_TRUE(EinstellungSchreiben(u("ElsterUStIdNr"), u("DE123456789")));
    ZMExport w;
    // The two dates give both the caption and the later file name: October to November 2024
    // becomes Okt/Nov 2024 and OktNov.
    w.RsDaten(Date::fromYmd(2024, 10, 1), Date::fromYmd(2024, 11, 30), liste);
    w.show();
    Warten();
    EXPECT_EQ(w.TDBGrid1Caption->text(), u("Okt/Nov 2024"));
    ASSERT_EQ(w.TDBGrid1->rowCount(), 2);
    EXPECT_EQ(w.TDBGrid1->item(1, 2)->text(), u("-56"));
    testutil::Bildschirmfoto(&w, u("ZMExport_Portal"));
    // An amount typed in German form is cut to whole euros once.
    w.TDBGrid1->item(1, 2)->setText(u("-0,5"));
    EXPECT_EQ(w.TDBGrid1->item(1, 2)->text(), u("-1"));
    // An emptied country code is not accepted; the cell gets its former value back.
    w.TDBGrid1->item(0, 0)->setText(QString());
    EXPECT_EQ(w.TDBGrid1->item(0, 0)->text(), u("AT"));

    w.Exportdatei->setText(u("ZM"));
    // With the automatic period the typed name ZM is extended to ZM_2024_OktNov.CSV. The setting
    // checked at the end still holds the bare name, so the period is not added again next time.
    w.AutomatischeZeitangaben->setChecked(true);
    w.Exportverzeichnis->setText(dir.path());
    // A local file in place of a web address. The export itself must still be completed, and only
    // the opening of the link is refused.
    w.Linkaufruf->setCurrentText(u("file:///etc/passwd"));
    {
        // Three answers in the order of the messages: a question, the report on the file written,
        // and the refusal of the link.
        Testskript s({vbYes, vbOK, vbOK});
        w.Commask[1]->click();
        ASSERT_EQ(s.texte().size(), 3u);
        EXPECT_TRUE(s.texte()[1].contains(u("Datei: ZM_2024_OktNov.CSV\r\nAnzahl der Datensätze: 2")));
        EXPECT_TRUE(s.texte()[2].startsWith(u("Der Linkaufruf wird nicht ausgeführt")));
    }
    EXPECT_TRUE(extern_.isEmpty());
    // The country code is split from the number, so FRAB123456789 becomes FR and AB123456789. The
    // amount -1 is the one edited above, not the calculated -56. Every line ends in CR LF, the
    // last one included.
    EXPECT_EQ(QString::fromLatin1(testutil::readFile(dir.path() + u("ZM_2024_OktNov.CSV"))),
              u("Laenderkennzeichen;USt-IdNr.;Betrag(EUR);Dreiecksgeschaeft\r\nAT;U12345678;1234;L\r\nFR;AB123456789;-1;L\r\n"));
    EXPECT_EQ(EinstellungLesen(u("ZMExportDateiname")), u("ZM"));
}

TEST_F(ElsterFenster, StatementWindowInDirectModeChecksTheYearAndWritesTheProtocol)
{
    // The kind of export is read when the window is set up, so it has to be stored before the
    // window exists.
    ASSERT_TRUE(EinstellungSchreiben(u("ZMExportArt"), u("2")));
    // The blanks around the number are deliberate; the XML below must contain it without them.
    ASSERT_TRUE(EinstellungSchreiben(u("ElsterUStIdNr"), u(" DE123456789 ")));
    // Marks the data-protection notice as confirmed. Otherwise it would come up as a further
    // message and take the answer meant for another one.
    IniSchreiben(QString(), u("AlleMandanten"), u("ElsterDatenschutzhinweis"), Variant(u("-1")));
    const std::vector<EUListenzeile> liste = {{u("ATU12345678"), Currency(), Currency::parseDot(u("1234.56")).value()}};
    {
        ZMExport alt;
        alt.RsDaten(Date::fromYmd(2011, 1, 1), Date::fromYmd(2011, 3, 31), liste);
        alt.show();
        Warten();
        Testskript s({vbOK});
        alt.Commask[4]->click();
        // The whole list is compared, so the refusal must also be the only message.
        EXPECT_EQ(s.texte(), QStringList{u("Die Elster-Übertragung der zusammenfassenden Meldung ist erst ab 2012 in direkter Form möglich!")});
        alt.close();
    }
    ZMExport w;
    w.RsDaten(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 31), liste);
    w.show();
    Warten();
    EXPECT_EQ(w.Commask[1]->text(), u("Übertragen"));
    EXPECT_EQ(w.windowTitle(), u("Export von ZM-Daten - Direkte Elster-Übertragung"));
    testutil::Bildschirmfoto(&w, u("ZMExport_Direkt"));
    {
        Testskript s({vbOK});
        w.Commask[4]->click();
        Warten();
    }
    EXPECT_EQ(w.StatusInfo->text(), u("Protokoll-Funktion beendet ohne Fehler."));
    // Unlike the pre-return's file name, this one keeps the period as it is written, with its dot
    // and blank.
    EXPECT_EQ(angezeigt, Programm().Datenverzeichnis + u("ZMDO_Mandant_007_2024_1. Quartal_Preview_1.PDF"));
    EXPECT_TRUE(QFile::exists(angezeigt));
    const QString xml = QString::fromUtf8(testutil::readFile(Programm().Datenverzeichnis + u("ZMDO_Mandant_007_2024_1. Quartal_Preview_1.XML")));
    EXPECT_TRUE(xml.contains(u("<knri>DE123456789</knri>"))) << xml.toStdString();
    w.close();
}

TEST_F(ElsterFenster, SmallDialogsKeepSecretsOutOfTheSettings)
{
    {
        // The password is typed and saved through the dialog, then looked for in two places:
        // ElsterProxyLesen must return it, and the settings file must not contain it.
        mElsterProxy p;
        p.TDBText1[0]->setText(u("proxy.local"));
        p.TDBText1[3]->setText(u("Proxy-Pw"));
        p.show();
        testutil::Bildschirmfoto(&p, u("mElsterProxy"));
        p.Command1[1]->click();
    }
    EXPECT_EQ(ElsterProxyLesen().Pwd, u("Proxy-Pw"));
    EXPECT_FALSE(QString::fromUtf8(testutil::readFile(IniDateipfad())).contains(u("Proxy-Pw")));
    {
        mElsterZertifikat z;
        EXPECT_EQ(z.TDBText1[3]->text(), pfx);
        // The PIN comes back with its last blank, while the field shows it masked.
        EXPECT_EQ(z.TDBText1[4]->text(), pin);
        EXPECT_EQ(z.TDBText1[4]->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(z.Command1[3]->isEnabled());
        z.Command1[5]->click();
        z.show();
        testutil::Bildschirmfoto(&z, u("mElsterZertifikat"));
        {
            Testskript s({vbOK});
            // Shows the properties of the certificate, for which the stored PIN must fit the file.
            // It therefore comes before the PIN is overwritten below.
            z.Command1[6]->click();
            ASSERT_EQ(s.texte().size(), 1u);
            EXPECT_TRUE(s.texte()[0].contains(u("GueltigBis: 02.01.2028"))) << s.texte()[0].toStdString();
        }
        // The save button was disabled at first. Editing the PIN must enable it, or the click
        // below would have no effect and the old PIN would be read back.
        z.TDBText1[4]->setText(u("neu "));
        z.Command1[3]->click();
    }
    EXPECT_EQ(ElsterPinLesen(), u("neu "));
    EXPECT_EQ(EinstellungLesen(u("ElsterUStZMBeschPIN"), Variant(), false, true), QString());
    {
        // Two certificate files, of which only one has ab in its name, so a single hit shows that
        // the search text filters.
        ASSERT_TRUE(testutil::writeFile(dir.path() + u("suche/ab_zert.pfx"), "x"));
        ASSERT_TRUE(testutil::writeFile(dir.path() + u("suche/xy.pfx"), "x"));
        SucheZertfikat s;
        s.Drive1->setText(dir.path() + u("suche"));
        s.TDBText1->setText(u("ab"));
        s.show();
        s.SucheStarten();
        ASSERT_EQ(s.TDBGrid1->rowCount(), 1);
        EXPECT_EQ(s.TDBGrid1->item(0, 0)->text(), u("ab_zert.pfx"));
        testutil::Bildschirmfoto(&s, u("SucheZertfikat"));
        // The test chooses no row itself; taking over the result with one hit in the list returns
        // its full path.
        s.commask[1]->click();
        EXPECT_EQ(s.RueckDatei, dir.path() + u("suche/ab_zert.pfx"));
    }
}

TEST_F(ElsterFenster, DisplayOptionsEnableTheProtocolCommandAndAreStoredAtClosing)
{
    IniSchreiben(QString(), u("AlleMandanten"), u("ElsterDatenschutzhinweis"), Variant(u("-1")));
    IniSchreiben(QString(), u("AlleMandanten"), u("ElsterMeldungenAusblenden"), Variant(u("1")));
    mElster w;
    w.Daten(w.font(), nullptr, Currency(), 2024, 12, 1);
    {
        Testskript s;
        w.show();
        Warten();
    }
    EXPECT_TRUE(w.ElsterMeldungenAusblenden->isChecked());
    // Option 0 allows no protocol, option 2 the external viewer without a print dialog, and
    // options 3 and 1 both. The window starts with option 1 from the settings, so beginning with 0
    // and ending with 1 makes every click a real change.
    const struct {
        int option;
        bool protokoll, druckdialog;
    } fälle[] = {{0, false, false}, {2, true, false}, {3, true, true}, {1, true, true}};
    for (const auto& f : fälle) {
        w.Option1[size_t(f.option)]->click();
        EXPECT_EQ(w.Command1[2]->isEnabled(), f.protokoll) << f.option;
        EXPECT_EQ(w.DruckDialog->isEnabled(), f.druckdialog) << f.option;
    }
    // "Extern" opens the protocol with the desktop's viewer; no message with the messages hidden.
    w.Option1[2]->click();
    {
        // No answers are prepared because the messages are hidden; the result shows in the target
        // passed to the external viewer.
        Testskript s;
        w.Command1[2]->click();
        Warten();
    }
    EXPECT_EQ(extern_, QStringList{Programm().Datenverzeichnis + u("UStVA_Mandant_007_2024_Dezember_Preview_1.PDF")});
    {
        Testskript s;
        w.close();
    }
    // SetUp stored 1. The 2 can be read only after the window has closed, because that is when the
    // choice is written.
    EXPECT_EQ(IniLesen(QString(), u("AlleMandanten"), u("ElsterPDFAnzeige"), QString()), u("2"));
}

TEST_F(ElsterFenster, StatementGridMenuPrintsAndDeletesAndTheLinkMenuPutsAPortalIn)
{
    const std::vector<EUListenzeile> liste = {
        {u("ATU12345678"), Currency::parseDot(u("0")).value(), Currency::parseDot(u("1234.56")).value()},
        {u("FRAB123456789"), Currency::parseDot(u("65.40")).value(), Currency::parseDot(u("10")).value()},
        {u("NL123456789B01"), Currency::parseDot(u("0")).value(), Currency::parseDot(u("99")).value()},
    };
    ZMExport w;
    w.RsDaten(Date::fromYmd(2024, 10, 1), Date::fromYmd(2024, 11, 30), liste);
    w.show();
    Warten();
    ASSERT_EQ(w.TDBGrid1->rowCount(), 3);
    // Coordinates within the viewport, because the click below is sent to the viewport and not to
    // the table around it.
    const QPoint zelle = w.TDBGrid1->visualRect(w.TDBGrid1->model()->index(0, 1)).center();
    {
        // "Aktuelle Tabelle drucken": the grid as shown, under the statement's title.
        Popupskript p({1});
        const auto [titel, text] = Tabellendruck(dir.path() + u("zm.pdf"), [&] {
            QTest::mouseClick(w.TDBGrid1->viewport(), Qt::RightButton, {}, zelle);
        });
        ASSERT_EQ(p.gezeigt().size(), 1u);
        EXPECT_EQ(p.gezeigt()[0].titel, u("Tabellen-Funktionen"));
        EXPECT_TRUE(p.gezeigt()[0].mitIconCheck);
        EXPECT_EQ(p.gezeigt()[0].einträge.value(0), u("Aktuelle Tabelle drucken;Drucken"));
        EXPECT_EQ(titel, u("Zusammenfassende Meldung  (Meldezeilen)"));
        for (const char* t : {"USt-IdNr des Erwerbers", "U12345678", "AB123456789", "1234"})
            EXPECT_TRUE(text.contains(u(t))) << t << " / " << text.toStdString();
    }
    {
        // Two rows marked: both go.
        w.TDBGrid1->selectRow(0);
        w.TDBGrid1->selectionModel()->select(w.TDBGrid1->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Popupskript p({2});
        w.TDBGrid1_MouseUp();
        EXPECT_EQ(p.gezeigt()[0].einträge.value(1), u("Markierte Zeile(n) löschen;Löschen;"));
        ASSERT_EQ(w.TDBGrid1->rowCount(), 1);
        EXPECT_EQ(w.TDBGrid1->item(0, 1)->text(), u("AB123456789"));
    }
    {
        // Without marks the current row; with no row left the entry is disabled.
        w.TDBGrid1->clearSelection();
        // NoUpdate makes the cell current without marking it. The menu then has no marked rows and
        // falls back on the current one, as the changed wording of its entry shows.
        w.TDBGrid1->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
        w.TDBGrid1->clearSelection();
        // The first menu deletes the last row, the second is left with 0, which chooses nothing. A
        // third part of 1 in the entry means that it is disabled.
        Popupskript p({2, 0});
        w.TDBGrid1_MouseUp();
        EXPECT_EQ(p.gezeigt()[0].einträge.value(1), u("Aktuelle Zeile löschen;Löschen;"));
        EXPECT_EQ(w.TDBGrid1->rowCount(), 0);
        w.TDBGrid1_MouseUp();
        EXPECT_EQ(p.gezeigt()[1].einträge.value(1), u("Aktuelle Zeile löschen;Löschen;1"));
    }
    {
        // The link field's drop-down offers the two portals; "Abbruch" changes nothing.
        w.Linkaufruf->setCurrentText(u("https://example.org"));
        // The separator, an empty text, counts as an entry too: 2 puts in the second portal, 3
        // would be the separator, 4 is the cancel entry and 1 the first portal.
        Popupskript p({2, 4, 1});
        w.Linkaufruf->showPopup();
        EXPECT_EQ(w.Linkaufruf->currentText(), u("https://www.bzst.de"));
        ASSERT_EQ(p.gezeigt().size(), 1u);
        EXPECT_EQ(p.gezeigt()[0].titel, u("Vorgabewert einsetzen:"));
        EXPECT_EQ(p.gezeigt()[0].einträge, QStringList({u("für das ElsterOnline-Eportal"), u("für das Bundeszentralamt für Steuern"), QString(),
                                                         u("Abbruch;Ende")}));
        w.Linkaufruf->showPopup();
        EXPECT_EQ(w.Linkaufruf->currentText(), u("https://www.bzst.de"));
        w.Linkaufruf->showPopup();
        EXPECT_EQ(w.Linkaufruf->currentText(), u("https://www.elster.de/eportal/start"));
    }
    w.close();
}

TEST_F(ElsterFenster, VersionListPrintsItsTable)
{
    mElsterVersion f;
    f.DateinamenzurAnzeige(u("<EricVersion><Bibliothek><Name>libericapi.so</Name><Produktversion>41.2.6</Produktversion>"
                             "<Dateiversion>41.2.6.0</Dateiversion></Bibliothek></EricVersion>"));
    f.show();
    Warten();
    const auto [titel, text] = Tabellendruck(dir.path() + u("version.pdf"), [&] { f.Command1[1]->click(); });
    EXPECT_EQ(titel, u("Elster-Versionsinformationen"));
    for (const char* t : {"Produktversion", "libericapi.so", "41.2.6.0"})
        EXPECT_TRUE(text.contains(u(t))) << t << " / " << text.toStdString();
    testutil::Bildschirmfoto(&f, u("mElsterVersion_Druckknopf"));
}

TEST_F(ElsterFenster, WithoutAKeyringThePinIsAskedHiddenForEverySendAndKeptNowhere)
{
    // The PIN stored in SetUp goes with the old store. The new one cannot keep secrets, so saving
    // reports false, yet the window still finds the certificate and counts as authenticated.
    GeheimnisspeicherSetzen(std::make_unique<SpeicherGeheimnisse>(false));
    ASSERT_FALSE(ElsterZertifikatSpeichern(pfx, QString()));
    // The data-protection notice was confirmed before.
    IniSchreiben(QString(), u("AlleMandanten"), u("ElsterDatenschutzhinweis"), Variant(u("-1")));
    ArrayObjekt k(1, 2, 0, 1);
    k.SetValue(1, 0, Variant(81));
    k.SetValue(1, 1, Variant(10000));
    k.SetValue(2, 0, Variant(66));
    k.SetValue(2, 1, Variant(123456));
    mElster w;
    w.Daten(w.font(), &k, Currency(), 2024, 41, 1);
    {
        Testskript s;
        w.show();
        Warten();
    }
    ASSERT_TRUE(w.mAuthentifiziert);
    ASSERT_TRUE(w.Command1[1]->isEnabled());
    // Sends once and checks that neither a message nor the recorded input reveals the PIN. It
    // returns the record so that each attempt below can judge its own messages.
    const auto senden = [&](Testskript& s) {
        w.Command1[1]->click();
        Warten();
        for (const auto& m : s.gezeigt()) {
            EXPECT_FALSE(m.text.contains(pin.trimmed()));
            EXPECT_FALSE(m.eingabe.contains(pin.trimmed()));
        }
        return s.gezeigt();
    };
    {
        // Cancelled: nothing goes to the library, no message.
        Testskript s;
        s.eingabeAbbrechen();
        const auto g = senden(s);
        // The prompt itself is the single record: after cancelling there is neither an error
        // message nor an attempt to send.
        ASSERT_EQ(g.size(), 1u);
        EXPECT_EQ(g[0].art, GezeigteMeldung::Art::Eingabe);
        EXPECT_EQ(g[0].titel, u("Elster-Authentifizierung"));
        EXPECT_TRUE(w.StatusInfo->text().startsWith(u("Übertragung abgebrochen")));
    }
    {
        // The right one, exactly as typed: the send goes as far as this computer allows.
        Testskript s({vbOK});
        s.eingabe(pin);
        const auto g = senden(s);
        ASSERT_EQ(g.size(), 2u);
        // The record shows eight asterisks whatever the length: the PIN typed here has ten
        // characters and the wrong one below has six.
        EXPECT_EQ(g[0].eingabe, u("********"));
        EXPECT_TRUE(g[1].text.contains(u("ohne die ELSTER-Bibliothek nicht möglich"))) << g[1].text.toStdString();
    }
    {
        // A wrong PIN reaches the certificate, which refuses it: nothing goes out unsigned.
        Testskript s({vbOK, vbOK, vbOK});
        // The prompt comes again although the right PIN was typed just before, so the PIN is not
        // remembered between two sends.
        s.eingabe(u("falsch"));
        const auto g = senden(s);
        // The prompt and three messages. The last one says that nothing is transmitted without the
        // certificate.
        ASSERT_EQ(g.size(), 4u);
        EXPECT_EQ(g[0].eingabe, u("********"));
        EXPECT_TRUE(g[1].text.startsWith(u("Fehler bei der Umsetzung der Authentifizierung!"))) << g[1].text.toStdString();
        EXPECT_TRUE(g[3].text.startsWith(u("Ohne Zertifikat für die Authentifizierung wird nicht übertragen.")));
    }
    {
        Testskript s;
        w.close();
    }
    EXPECT_FALSE(Geheimnisse().Lesen(u("Mandant007/ElsterUStZMBeschPIN")).has_value());
    EXPECT_FALSE(QString::fromUtf8(testutil::readFile(IniDateipfad())).contains(pin.trimmed()));
    EXPECT_EQ(EinstellungLesen(u("ElsterUStZMBeschPIN"), Variant(), false, true), QString());
}

TEST_F(ElsterFenster, HintsAreBalloonsWithTitleAndIconOnTheirControls)
{
    mElster w;
    // In 2026 the list is the visible control and the check box is hidden, but the table below
    // expects a balloon for both.
    w.Daten(w.font(), nullptr, Currency(), 2026, 3, 1);
    {
        Testskript s;
        w.show();
        Warten();
    }
    ZMExport zm;
    zm.RsDaten(Date::fromYmd(2024, 10, 1), Date::fromYmd(2024, 12, 31), {});
    {
        Testskript s;
        zm.show();
        Warten();
    }
    // The pointers lead to controls and hint collections of the two windows above, which must stay
    // alive as long as the table is used.
    const struct Fall {
        const char* name;
        Hinweisblasen* hinweise;
        QWidget* control;
        const char* titel;
        const char* ersteZeile;
    } fälle[] = {
        {"Aus", &w.mHinweise, w.Option1[0], "Hinweis:", "Einstellung, dass ein Protokollausdruck weder auf dem Bildschirm noch als"},
        {"Intern", &w.mHinweise, w.Option1[1], "Hinweis:", "Einstellung, dass für die Protokoll-Anzeige bzw. -Ausdruck die PDF-Anzeige"},
        {"Extern", &w.mHinweise, w.Option1[2], "Hinweis:", "Einstellung, dass für die Protokoll-Anzeige bzw. -Ausdruck ein externer Viewer"},
        {"Intern (LL)", &w.mHinweise, w.Option1[3], "Hinweis:",
         "Einstellung, dass für die Protokoll-Anzeige bzw. -Ausdruck die internen Druckfunktionen"},
        {"Meldungen", &w.mHinweise, w.ElsterMeldungenAusblenden, "Hinweis:",
         "Einstellung, dass die Meldungen von Elster für den Versand bzw. Übertragung"},
        {"manuelle Bearbeitung", &w.mHinweise, w.ManuelleBearbeitung, "Hinweis:",
         "Einstellung, dass eine manuelle Bearbeitung im Finanzamt veranlasst werden soll."},
        {"ergänzende Angaben", &w.mHinweise, w.ManuelleBearbeitungListe, "Ergänzende Angaben zur Steueranmeldung",
         "Eine Auswahl ist nur vorzunehmen, wenm eine der folgenden Sachverhalte vorliegt:"},
        {"ZM Intern (LL)", &zm.ZMHinweise, zm.Option1[3], "Hinweis:",
         "Einstellung, dass für die Protokoll-Anzeige bzw. -Ausdruck die internen Druckfunktionen"},
        {"ZM Meldungen", &zm.ZMHinweise, zm.ElsterMeldungenAusblenden, "Hinweis:",
         "Einstellung, dass die Meldungen von Elster für den Versand bzw. Übertragung"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        comdlg::Tipfenster* tip = f.hinweise->Tip(f.control);
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(f.control->toolTip().isEmpty()) << "no plain tip beside the balloon";
        // The parts of the balloon are found by their object names, so renaming one of them breaks
        // this lookup.
        auto* titel = tip->Fenster()->findChild<QLabel*>(u("Tiptitel"));
        auto* text = tip->Fenster()->findChild<QLabel*>(u("Tiptext"));
        ASSERT_TRUE(titel && text);
        EXPECT_EQ(titel->text(), u(f.titel));
        EXPECT_NE(tip->Fenster()->findChild<QLabel*>(u("Tipsymbol")), nullptr) << "the information icon";
        // Only the first line is compared; the rest of the text may change without touching this
        // test.
        EXPECT_EQ(text->text().split(u'\n').value(0), u(f.ersteZeile));
        // Resting the mouse on the control shows it; leaving hides it.
        QHelpEvent hilfe(QEvent::ToolTip, QPoint(2, 2), f.control->mapToGlobal(QPoint(2, 2)));
        // The event is sent straight to the control and handled before the call returns, so the
        // test does not depend on the delay of a real mouse.
        QApplication::sendEvent(f.control, &hilfe);
        EXPECT_TRUE(tip->Fenster()->isVisible());
        if (f.control == w.ManuelleBearbeitungListe)
            testutil::Bildschirmfoto(tip->Fenster(), u("Hinweisblase_ErgaenzendeAngaben"));
        if (f.control == w.Option1[3])
            testutil::Bildschirmfoto(tip->Fenster(), u("Hinweisblase_InternLL"));
        QEvent weg(QEvent::Leave);
        QApplication::sendEvent(f.control, &weg);
        EXPECT_FALSE(tip->Fenster()->isVisible());
    }
    // Setting a hint again keeps its balloon.
    comdlg::Tipfenster* vorher = w.mHinweise.Tip(w.Option1[0]);
    // Sets the hints of the same options a second time. The pointer must stay the same, so that a
    // control does not end up with two balloons.
    ProtokollOptionenHinweise(w.mHinweise, w.Option1);
    EXPECT_EQ(w.mHinweise.Tip(w.Option1[0]), vorher);
    Testskript s;
    w.close();
    zm.close();
}
