// The document and e-invoice window over the main window, driven through key events: its pages,
// the e-invoice read into the assistant, the hand-over to booking entry, the settings it keeps,
// and how it opens documents (through a recording starter: no test starts a real program).
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "ImDialog.h"
#include "Buchungsschreiber.h"
#include "MandantUmgebung.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "documents/Belegpfade.h"
#include "documents/fenster/BelegDokuExtERg.h"
#include "platform/controls/TDBGrid.h"
#include "ui/Nachschlagen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Popup.h"
#include "platform/ui/fenster/PopupTestskript.h"

namespace {

// Decodes as UTF-8, which the umlauts in the expected texts need; reading them as Latin-1 would
// garble them.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// One recorded start. An empty programm stands for the default application of the file.
struct Start {
    QString programm;
    QStringList argumente;
};

// Fixture with an open client and a main window to act as parent. The two ways out of the window,
// starting a program and choosing a file, are replaced by functions that record the call and
// answer from this object. A test queues its files in wahlen, serves the window through Zeigen and
// then checks the answer, the recorded calls and the stored settings.
class BelegDokuExtERgTest : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        OffenerMandant().BelegDokumentAnzeigeform = 2;
        OffenerMandant().BelegDokumentVerzeichnisFixieren = false;
        // Ends in a slash, because file names are appended to it directly.
        eingang = dir.path() + u("eingang/");
        QDir().mkpath(eingang);
        haupt = std::make_unique<QMainWindow>();
        auto* mdi = new QMdiArea(haupt.get());
        haupt->setCentralWidget(mdi);
        haupt->resize(1200, 860);
        haupt->show();
        QApplication::processEvents();
        // Reports success for every start, so the window goes on as if the program were running.
        BelegDokuExtERg::StarterSetzen([this](const QString& p, const QStringList& a) {
            starts.push_back({p, a});
            return true;
        });
        // Hands out the queued files one after the other. With the queue empty it gives an empty
        // name, as if the choice had been cancelled.
        BelegDokuExtERg::DateiwahlSetzen([this](const QString& titel, const QString&, const QString& verzeichnis, const QString&) {
            wahlTitel << titel;
            wahlVerzeichnis << verzeichnis;
            return wahlen.isEmpty() ? QString() : wahlen.takeFirst();
        });
    }
    void TearDown() override
    {
        // Both functions hold a pointer to this object but are stored outside it, so they must be
        // cleared before it goes. The main window is destroyed before the base class takes down
        // the client.
        BelegDokuExtERg::StarterSetzen({});
        BelegDokuExtERg::DateiwahlSetzen({});
        haupt.reset();
        MandantUmgebung::TearDown();
    }

    // Puts a copy of the named sample into the incoming folder, so that the window works on that
    // and never on the sample itself. Gives the path of the copy.
    QString Rechnung(const char* fixture)
    {
        const QString ziel = eingang + QLatin1String(fixture);
        // QFile::copy does not overwrite, so a copy left from before has to go first.
        QFile::remove(ziel);
        EXPECT_TRUE(QFile::copy(testutil::fixture(u("erechnung/") + QLatin1String(fixture)), ziel));
        return ziel;
    }

    // Opens the window as booking entry does and serves it; gives what booking entry receives.
    Belegdokumentantwort Zeigen(const QString& datei, bool edit, bool neu, std::function<void(BelegDokuExtERg&)> bedienen)
    {
        // Registered before the window opens, because BelegDokumentZeigen hands back its answer
        // only when the window is done.
        ImDialog(u("BelegDokuExtERg"), [&](QDialog& d) {
            auto& f = static_cast<BelegDokuExtERg&>(d);
            QApplication::processEvents();
            bedienen(f);
        });
        return BelegDokumentZeigen(datei, edit, neu, haupt.get());
    }

    // A key to the control that has the focus.
    static void Taste(Qt::Key taste, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QWidget* w = QApplication::focusWidget();
        // A failed ASSERT leaves only this helper; the test is marked as failed but runs on.
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, taste, mod);
        QApplication::processEvents();
    }
    // Focus on a control and press it with the space bar.
    static void Drücken(QAbstractButton* k)
    {
        // Moving the focus first lets the control left behind finish its input, as it would for a
        // user. The key then goes to the button itself.
        k->setFocus();
        QApplication::processEvents();
        QTest::keyClick(k, Qt::Key_Space);
        QApplication::processEvents();
    }
    // Looks up the focus again for each character: the first one typed on a grid cell opens an
    // editor that takes the focus, and the rest must land there.
    static void Tippen(const QString& text)
    {
        for (QChar c : text) {
            QWidget* w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr);
            QTest::keyClicks(w, QString(c));
        }
        QApplication::processEvents();
    }

    std::unique_ptr<QMainWindow> haupt;
    QString eingang;
    std::vector<Start> starts;
    // wahlen is used up from the front; the other two grow by one entry per file choice, in the
    // order of the calls.
    QStringList wahlen, wahlTitel, wahlVerzeichnis;
};

// Opens the window with three combinations of edit and neu. The assistant, page index 1, comes
// first only when both are true.
TEST_F(BelegDokuExtERgTest, SeitenNachNeuModusUndRechten)
{
    Testskript s;
    Zeigen(u("/scan/R1.pdf"), true, true, [](BelegDokuExtERg& f) {
        EXPECT_EQ(f.windowTitle(), u("Externe Beleg-Dokumente inkl. E-Rechnung"));
        EXPECT_EQ(f.C1Tab1->currentIndex(), 1) << "a new booking opens on the assistant";
        EXPECT_TRUE(f.Command1[6]->isVisible());
        EXPECT_TRUE(f.Command1[7]->isVisible());
        f.Text1[1]->setFocus();
        // Alt+1 selects the first page, index 0. Text1[1] got the focus just before because Taste
        // needs a focused control.
        Taste(Qt::Key_1, Qt::AltModifier);
        EXPECT_EQ(f.C1Tab1->currentIndex(), 0);
        EXPECT_FALSE(f.Command1[6]->isVisible()) << "buttons 6 and 7 only on page 2";
        EXPECT_FALSE(f.Command1[7]->isVisible());
        EXPECT_EQ(f.Text1[0]->text(), u("/scan/R1.pdf"));
        // The counter may already stand above zero, so the check uses the difference.
        const int aufrufe = HilfeAufrufe();
        Taste(Qt::Key_F1);
        EXPECT_EQ(HilfeAufrufe(), aufrufe + 1);
        EXPECT_EQ(LetzterHilfekontext(), 910);
        EXPECT_TRUE(f.isVisible());
        Taste(Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible()) << "Esc closes";
    });
    // neu alone is not enough: without edit rights the assistant is locked and the document page
    // opens instead.
    Zeigen(u("R1.pdf"), false, true, [](BelegDokuExtERg& f) {
        EXPECT_EQ(f.C1Tab1->currentIndex(), 0);
        EXPECT_FALSE(f.C1Tab1->isTabEnabled(1)) << "no assistant without edit rights";
        EXPECT_FALSE(f.Command1[1]->isEnabled());
        EXPECT_TRUE(f.Text1[0]->isReadOnly());
        f.close();
    });
    Zeigen(u("R1.pdf"), true, false, [](BelegDokuExtERg& f) { EXPECT_EQ(f.C1Tab1->currentIndex(), 0) << "a changed booking opens on the document"; });
}

// Runs the whole path of an incoming e-invoice with two tax rates: choose, read, adapt the
// assistant, mark a tax line, hand over. The sums fit together: 100,00 net at 19 % gives 119,00,
// 50,00 at 7 % gives 53,50, and the two nets add up to the 150,00 of BT-109.
TEST_F(BelegDokuExtERgTest, ERechnungLesenUndÜbergeben)
{
    const QString rg = Rechnung("cii_zwei_saetze.xml");
    // The mapping of the incoming direction: S 7 % to accounts 3300 / 1571.
    EinstellungSchreiben(u("ImportERgSteuerZuweisungenEingang"), u("S (Normal)~19~3400~1576|S (Ermäßigt)~7~3300~1571"));
    // With this action the hand-over copies the e-invoice under an automatic name, which the check
    // of a.Datei relies on.
    EinstellungSchreiben(u("ExternerViewerERechnungBuchungshilfeDateiAction"), u("2"));
    wahlen << rg;
    Testskript s({vbYes});
    // Declared outside the handler, because the entries are needed again after the window has
    // closed.
    QStringList btEinträge;
    const Belegdokumentantwort a = Zeigen(QString(), true, true, [&](BelegDokuExtERg& f) {
        Drücken(f.Command1[7]);   // the defaults, answered Yes
        Drücken(f.Command1[5]);   // choose the e-invoice
        EXPECT_EQ(wahlTitel.value(0), u("E-Rechnung auswählen"));
        // No folder is stored yet, so the choice starts in the data directory. The folder of the
        // chosen file is then remembered for this direction.
        EXPECT_EQ(wahlVerzeichnis.value(0), Programm().Datenverzeichnis);
        EXPECT_EQ(f.ERechnungDatei(), rg);
        EXPECT_EQ(f.DateiERchnung->text(), eingang + u("\ncii_zwei_saetze.xml"));
        EXPECT_EQ(EinstellungLesen(u("ImportERgVerzeichnisEingang")), eingang);
        ASSERT_EQ(f.TDBGrid1[2]->ZeilenAnzahl(), 2);
        EXPECT_EQ(f.Hilfe().Zeilen[3].Inhalt, u("Rg RE-2024/0815 vom 15.01.2024"));
        EXPECT_EQ(f.Hilfe().Zeilen[7].Inhalt, u("119,00"));
        // Before any line is marked, the 19 % line applies, with account 3400 from the mapping
        // above.
        EXPECT_EQ(f.Hilfe().Zeilen[5].Inhalt, u("3400"));
        testutil::Bildschirmfoto(&f, u("BelegDokuExtERg_Buchungshilfe"));

        // The BT popup on the BT column of the first row, answered with BT-109, typed into the cell.
        f.TDBGrid1[0]->setFocus();
        // Row 24 is the remark, which comes back as Bemerkung in the answer; column 1 holds the BT
        // field.
        f.TDBGrid1[0]->SetRow(24);
        f.TDBGrid1[0]->SetCol(1);
        QApplication::processEvents();
        {
            // The script answers the popup in place of a user, and its record is copied out before
            // it ends with this block.
            TestPopupskript p({14});
            Taste(Qt::Key_F4);
            ASSERT_EQ(p.gezeigt().size(), 1u);
            EXPECT_EQ(p.gezeigt()[0].titel, u("BT-Felder:"));
            btEinträge = p.gezeigt()[0].einträge;
        }
        // The popup only fills the cell's input; Return takes it over, and then the content is
        // read anew from the e-invoice.
        Taste(Qt::Key_Return);
        EXPECT_EQ(f.Hilfe().Zeilen[24].BTFeld, u("BT-109"));
        EXPECT_EQ(f.Hilfe().Zeilen[24].Inhalt, u("150,00"));
        // Already stored while the window is still open, not just on closing.
        EXPECT_TRUE(EinstellungLesen(u("ImportERgBuchungshilfeEingang"), Variant(), true).contains(u("BT-109~")));

        // Marking the 7 % line with the arrow key applies its amounts and accounts.
        f.TDBGrid1[2]->setFocus();
        // Starting from row 0 makes the arrow key a real change of row, to the 7 % line in row 1.
        f.TDBGrid1[2]->SetRow(0);
        Taste(Qt::Key_Down);
        EXPECT_EQ(f.Hilfe().Zeilen[7].Inhalt, u("53,50"));
        EXPECT_EQ(f.Hilfe().Zeilen[5].Inhalt, u("3300"));
        EXPECT_EQ(f.Hilfe().AktuellerSteuersatz, u("S7"));

        f.C1Tab1->setCurrentIndex(0);
        QApplication::processEvents();
        testutil::Bildschirmfoto(&f, u("BelegDokuExtERg_Dokument"));
        // Back to the assistant, because the hand-over button is visible only on that page.
        f.C1Tab1->setCurrentIndex(1);
        QApplication::processEvents();
        Drücken(f.Command1[6]);
        EXPECT_FALSE(f.isVisible()) << "the hand-over closes the window";
    });
    // Copied under the automatic name of the 7 % line; the e-invoice stays (copy, not move).
    EXPECT_EQ(a.Datei, dir.path() + u("Belege/RgEingang_ID_RE-2024_0815_15.01.2024_UST_S7.xml"));
    // In the name expected above, the slash of RE-2024/0815 has become an underscore, as it would
    // otherwise separate folders. The ending S7 is the tax code of the marked line.
    EXPECT_TRUE(QFile::exists(a.Datei));
    EXPECT_TRUE(QFile::exists(rg));
    // An incoming invoice is an expense; the credit note further down gives false here.
    EXPECT_EQ(a.Ausgabe, std::optional<bool>(true));
    EXPECT_FALSE(a.Gutschrift);
    // Maske is a chain of Name:Value pairs divided by "|", so a value containing that character
    // would break it apart.
    EXPECT_TRUE(a.Maske.startsWith(u("Belegdatum:15.01.2024|Belegnummer:|Identnummer:|Buchungstext:Rg RE-2024/0815 vom 15.01.2024|")));
    // The marked line adds up: 50,00 net and 3,50 tax give 53,50.
    EXPECT_TRUE(a.Maske.contains(u("|Gegenkonto:3300|UStKonto:1571|Brutto:53,50|UStBetrag:3,50|Netto:50,00|")));
    EXPECT_TRUE(a.Maske.contains(u("|Bemerkung:150,00|")));
    // The same values as a list; positions 3 and 7 match the rows of the same index in the
    // assistant.
    ASSERT_EQ(a.Werte.size(), 16u);
    EXPECT_EQ(a.Werte[3].Name, u("Buchungstext"));
    EXPECT_EQ(a.Werte[3].Text, u("Rg RE-2024/0815 vom 15.01.2024"));
    EXPECT_EQ(a.Werte[7].Name, u("Brutto"));
    EXPECT_EQ(a.Werte[7].Betrag, Currency::parseGerman(u("53,50"))) << "the amount of the marked VAT line, as read";

    // The popup the window asked for, shown as the user sees it: the 16 entries, two separator
    // lines (both drawn, one under the other) and "Abbruch".
    ASSERT_EQ(btEinträge.size(), 19);
    EXPECT_EQ(btEinträge[0], u("BT-1  --> Rechnungsnummer"));
    EXPECT_EQ(btEinträge[15], u("BT-112 --> Gesamtbetrag Brutto"));
    EXPECT_EQ(btEinträge.mid(16), (QStringList{QString(), QString(), u("Abbruch;Ende")}));
    Popupfenster p = PopupfensterBauen(btEinträge, false, u("BT-Felder:"));
    p.menü->popup(haupt->mapToGlobal(QPoint(40, 40)));
    // The positions of the entries are measured below, which needs the menu to be laid out and
    // shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.menü.get(), 60000));
    const QRect linie1 = p.menü->actionGeometry(p.einträge[16]);
    const QRect linie2 = p.menü->actionGeometry(p.einträge[17]);
    EXPECT_FALSE(linie1.isEmpty());
    EXPECT_FALSE(linie2.isEmpty()) << "the second separator is drawn, not folded into the first";
    // QRect::bottom is the last row inside: a line at top 10 with height 5 ends at 14. An entry
    // directly below starts at 15, so this holds only if the two do not overlap.
    EXPECT_GE(linie2.top(), linie1.bottom());
    EXPECT_GE(p.menü->actionGeometry(p.einträge[18]).top(), linie2.bottom());
    testutil::Bildschirmfoto(p.menü.get(), u("BelegDokuExtERg_BTPopup"));
    p.menü->close();
}

// Covers the switch from incoming to outgoing invoices and the settings written when the window
// closes.
TEST_F(BelegDokuExtERgTest, RichtungswechselUndEinstellungenBeimSchließen)
{
    // Rows are divided by "|" and each holds a BT field and a template divided by "~". This text
    // therefore gives row 0 the field BT-1 and row 1 the template Ausgang, which appear once the
    // direction is switched.
    EinstellungSchreiben(u("ImportERgBuchungshilfeAusgang"), u("BT-1~|~Ausgang"), true);
    EinstellungSchreiben(u("ExternerViewerERechnungBuchungshilfeDateiAction"), u("7"));
    wahlen << Rechnung("ubl_rechnung.xml");
    // One answer for each press of Ctrl+Shift+K, both of which show a message.
    Testskript s({vbOK, vbOK});
    Zeigen(QString(), true, true, [&](BelegDokuExtERg& f) {
        EXPECT_EQ(f.Combo1->currentIndex(), -1) << "a stored action outside 0 to 2 leaves no selection";
        Drücken(f.Command1[5]);
        EXPECT_TRUE(f.Hilfe().Rechnung.ERechnungGelesen);
        Drücken(f.Option1[1]);
        EXPECT_TRUE(f.ERechnungDatei().isEmpty()) << "the direction drops the chosen e-invoice";
        EXPECT_TRUE(f.DateiERchnung->text().isEmpty());
        EXPECT_FALSE(f.Hilfe().Rechnung.ERechnungGelesen);
        EXPECT_EQ(f.Hilfe().Zeilen[0].BTFeld, u("BT-1"));
        EXPECT_EQ(f.Hilfe().Zeilen[1].Vorgabe, u("Ausgang"));
        // Ctrl+Shift+K twice: off and on again.
        f.Text1[1]->setFocus();
        Taste(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_FALSE(f.UmkopierMeldungAnzeigen());
        Taste(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(f.UmkopierMeldungAnzeigen());
        f.Text1[1]->setFocus();
        Tippen(u("/usr/bin/viewer"));
        // Follows directly on the typing, without leaving the field by Tab; the viewer must be
        // stored all the same.
        Taste(Qt::Key_Escape);
    });
    EXPECT_EQ(s.texte().value(0), u("Die Anzeige der Meldungen beim Umkopieren ist jetzt ausgeschaltet."));
    EXPECT_EQ(s.texte().value(1), u("Die Anzeige der Meldungen beim Umkopieren ist jetzt eingeschaltet."));
    // Written at unload, changed or not; the viewer per user in the program settings.
    EXPECT_EQ(IniLesen(QString(), u("BelegDokuExtERg"), u("ExternerViewerERechnungProg"), u("-")), u("/usr/bin/viewer"));
    EXPECT_EQ(EinstellungLesen(u("ExternerViewerERechnungProg")), QString()) << "never into the shared client settings";
    EXPECT_EQ(EinstellungLesen(u("ExternerViewerERechnungAufrufmitDatei")), u("0"));
    // The missing selection is written back as index -1, replacing the 7.
    EXPECT_EQ(EinstellungLesen(u("ExternerViewerERechnungBuchungshilfeDateiAction")), u("-1"));
    EXPECT_EQ(EinstellungLesen(u("ERgUmkopierenMitAutoDateinamen")), u("1"));
    EXPECT_EQ(EinstellungLesen(u("ImportERgRgArt")), u("0"));
    // Here -1 stands for true: two presses have brought the messages back on.
    EXPECT_EQ(EinstellungLesen(u("ERgUmkopierenMitMeldung")), u("-1"));
}

// Follows one document field through four kinds of file: a PDF, a missing file, an executable and
// an e-invoice. The number of recorded starts shows after each press whether something was really
// opened.
TEST_F(BelegDokuExtERgTest, DokumenteÖffnen)
{
    const QString pdf = dir.path() + u("R1.pdf");
    ASSERT_TRUE(testutil::writeFile(pdf, "%PDF-1.4"));
    const QString xml = Rechnung("ubl_rechnung.xml");
    const QString skript = dir.path() + u("boese.sh");
    ASSERT_TRUE(testutil::writeFile(skript, "#!/bin/sh\n"));
    // The file really carries the right to be executed.
    QFile(skript).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A viewer named in the shared client settings is only a proposal.
    EinstellungSchreiben(u("ExternerViewerERechnungProg"), u("/opt/fremd/viewer"));
    // In order: the missing file, the executable, then the question about the viewer, answered
    // first with No and then with Yes.
    Testskript s({vbOK, vbOK, vbNo, vbYes});
    const Belegdokumentantwort a = Zeigen(pdf, true, false, [&](BelegDokuExtERg& f) {
        EXPECT_EQ(f.Text1[1]->text(), u("/opt/fremd/viewer"));
        Drücken(f.Command1[2]);   // the PDF: default application
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].programm, QString());
        EXPECT_EQ(starts[0].argumente, QStringList{pdf});

        // A typed name is taken only when the file exists.
        f.Text1[0]->setFocus();
        f.Text1[0]->selectAll();
        Tippen(dir.path() + u("fehlt.pdf"));
        Taste(Qt::Key_Tab);
        // The field shows the typed name, but the accepted document is still the PDF. The message
        // on the next press nevertheless names the typed file.
        EXPECT_EQ(f.BelegDokumentDatei(), pdf);
        Drücken(f.Command1[2]);   // "Anzeigen" with a missing file: the message names it
        EXPECT_EQ(starts.size(), 1u);
        f.Text1[0]->setFocus();
        f.Text1[0]->selectAll();
        Tippen(skript);
        Taste(Qt::Key_Tab);
        // The script exists and is accepted as the document; it is the opening that gets refused.
        EXPECT_EQ(f.BelegDokumentDatei(), skript);
        Drücken(f.Command1[2]);   // an executable is never opened
        EXPECT_EQ(starts.size(), 1u);

        f.Text1[0]->setFocus();
        f.Text1[0]->selectAll();
        Tippen(xml);
        Taste(Qt::Key_Tab);
        Drücken(f.Command1[2]);   // the proposed viewer, refused in the question
        // No starts nothing and is not remembered: the next press asks again, which makes the
        // fourth message.
        EXPECT_EQ(starts.size(), 1u);
        Drücken(f.Check1[0]);
        Drücken(f.Command1[2]);   // confirmed: started with the file as its one argument
        ASSERT_EQ(starts.size(), 2u);
        EXPECT_EQ(starts[1].programm, u("/opt/fremd/viewer"));
        EXPECT_EQ(starts[1].argumente, QStringList{xml});
        f.close();
    });
    // Closing without a hand-over still returns the document accepted last.
    EXPECT_EQ(a.Datei, xml);
    EXPECT_TRUE(a.Maske.isEmpty()) << "closing hands nothing over";
    ASSERT_EQ(s.texte().size(), 4);
    EXPECT_TRUE(s.texte()[0].startsWith(u("Die Beleg-Datei ist nicht vorhanden!\r") + dir.path() + u("fehlt.pdf")));
    EXPECT_TRUE(s.texte()[1].contains(skript));
    EXPECT_TRUE(s.texte()[2].contains(u("/opt/fremd/viewer")));
    EXPECT_EQ(IniLesen(QString(), u("BelegDokuExtERg"), u("ExternerViewerERechnungProg"), u("-")), u("/opt/fremd/viewer"))
        << "confirmed once, kept for this user";
}

// Three hand-over problems in a row: nothing chosen, a file that is no e-invoice, and a copy that
// fails. None of them may close the window or lose the source file.
TEST_F(BelegDokuExtERgTest, KeineERechnungUndFehlgeschlageneKopie)
{
    const QString kein = Rechnung("kein_xml_robust.xml");
    const QString rg = Rechnung("ubl_rechnung.xml");
    // An action must be set here: without one the e-invoice is handed over where it lies, and the
    // locked folder would play no part.
    EinstellungSchreiben(u("ExternerViewerERechnungBuchungshilfeDateiAction"), u("1"));
    // Created beforehand, because only an existing folder can be locked; it is the target of the
    // copy.
    QDir().mkpath(dir.path() + u("Belege"));
    testutil::GesperrterOrdner sperre(dir.path() + u("Belege"));
    // Without a working lock the copy would succeed and the third message would never come.
    if (!sperre.gesperrt())
        GTEST_SKIP() << "the folder cannot be locked here";
    // The order matters: the first choice must be the unusable file, the second the valid one.
    wahlen << kein << rg;
    Testskript s({vbOK, vbOK, vbOK});
    const Belegdokumentantwort a = Zeigen(QString(), true, true, [&](BelegDokuExtERg& f) {
        Drücken(f.Command1[6]);   // nothing chosen yet
        EXPECT_TRUE(f.isVisible());
        Drücken(f.Command1[5]);   // not an e-invoice: refused, nothing chosen
        EXPECT_TRUE(f.ERechnungDatei().isEmpty());
        Drücken(f.Command1[5]);
        Drücken(f.Command1[6]);   // the copy fails: the window stays open
        EXPECT_TRUE(f.isVisible());
        f.close();
    });
    EXPECT_EQ(s.texte().value(0), u("Bitte erst eine E-Rechnung zur Verarbeitung auswählen."));
    EXPECT_TRUE(s.texte().value(1).contains(kein));
    // Only the start is compared, as the error number and text that follow may vary.
    EXPECT_TRUE(s.texte().value(2).startsWith(u("Fehler beim Umkopieren, Nr: ")));
    EXPECT_TRUE(a.Maske.isEmpty());
    EXPECT_TRUE(QFile::exists(rg)) << "the e-invoice stays in place";
}

// Checks the refusal of "|" in a template, the editing of a cell by keys, and then the hand-over
// of a credit note without any copy action.
TEST_F(BelegDokuExtERgTest, GutschriftUndGesperrteTrennzeichen)
{
    wahlen << Rechnung("ubl_gutschrift_robust.xml");
    Testskript s({vbOK});
    const Belegdokumentantwort a = Zeigen(QString(), true, true, [&](BelegDokuExtERg& f) {
        Drücken(f.Command1[5]);
        ASSERT_TRUE(f.Hilfe().Rechnung.ERechnungGelesen);
        // "|" typed into a template is refused with a message and not stored; the text stays in
        // the cell's editor, selected for the correction.
        f.TDBGrid1[0]->setFocus();
        // Row 3 is the booking text, and column 2 holds its template.
        f.TDBGrid1[0]->SetRow(3);
        f.TDBGrid1[0]->SetCol(2);
        QApplication::processEvents();
        Tippen(u("Rg|1"));
        Taste(Qt::Key_Return);
        EXPECT_TRUE(f.Hilfe().Zeilen[3].Vorgabe.isEmpty());
        EXPECT_TRUE(EinstellungLesen(u("ImportERgBuchungshilfeEingang"), Variant(), true).isEmpty());
        // The refusal must leave the editor open; the checks of its text and the typing that
        // follows depend on it.
        ASSERT_TRUE(f.TDBGrid1[0]->EditActive());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text(), u("Rg|1"));
        EXPECT_EQ(editor->selectedText(), u("Rg|1"));
        // A clean template typed over it is stored for the direction at once.
        Tippen(u("GS {BelegNr}"));
        Taste(Qt::Key_Return);
        EXPECT_EQ(f.Hilfe().Zeilen[3].Vorgabe, u("GS {BelegNr}"));
        // The BT field of this row is empty, so its entry begins with "~" before the template and
        // ends with the "|" that divides the rows.
        EXPECT_TRUE(EinstellungLesen(u("ImportERgBuchungshilfeEingang"), Variant(), true).contains(u("~GS {BelegNr}|")));
        // Right arrow on a filled cell starts its edit with the caret after the last character.
        f.TDBGrid1[0]->setFocus();
        f.TDBGrid1[0]->SetRow(3);
        f.TDBGrid1[0]->SetCol(2);
        QApplication::processEvents();
        Taste(Qt::Key_Right);
        EXPECT_TRUE(f.TDBGrid1[0]->EditActive());
        // "GS {BelegNr}" has 12 characters: 3 up to and including the blank, 9 for the part in
        // braces.
        EXPECT_EQ(f.TDBGrid1[0]->SelStart(), 12);
        // Ending the edit without a change must keep the template as it was.
        Taste(Qt::Key_Return);
        EXPECT_EQ(f.Hilfe().Zeilen[3].Vorgabe, u("GS {BelegNr}"));
        Drücken(f.Command1[6]);
    });
    EXPECT_TRUE(s.texte().value(0).contains(u("\"|\"")));
    // An incoming credit note: income, amounts as absolute values.
    EXPECT_EQ(a.Ausgabe, std::optional<bool>(false));
    EXPECT_TRUE(a.Gutschrift);
    EXPECT_TRUE(a.Maske.contains(u("|Brutto:-107,00|")));
    EXPECT_EQ(a.Datei, eingang + u("ubl_gutschrift_robust.xml")) << "no copy action: the e-invoice itself";
}

// F4 on an account cell looks up the account in the search list, which is replaced here by a
// function that picks 1571 without showing anything.
TEST_F(BelegDokuExtERgTest, KontoMitF4InDieZuweisung)
{
    // The account's own rate of 7 is what the assignment takes over along with the number.
    testutil::ZeileEinfügen(db(), u("Konten"),
                            {{u("KontoNr"), Variant(u("1571"))}, {u("Bezeichnung"), Variant(u("Vorsteuer 7 %"))},
                             {u("Kontoart"), Variant(u("V"))}, {u("UStProzent"), Variant(7.0)}});
    QStringList bedingungen;
    // The replacement refers to the local list bedingungen, so the previous display is kept and
    // put back before the test ends.
    const auto vorher = SuchlistenanzeigeSetzen([&](const Suchlistenaufruf& a) {
        bedingungen << a.AufrufSuchVorgabe;
        for (a.RecSet->MoveFirst(); !a.RecSet->Eof(); a.RecSet->MoveNext())
            if (a.RecSet->Value(u("KontoNr")).toString() == u("1571"))
                return a.RecSet->Bookmark();
        // Reached when 1571 is not among the offered accounts; the empty bookmark selects nothing.
        return QByteArray();
    });
    Testskript s;
    Zeigen(QString(), true, true, [&](BelegDokuExtERg& f) {
        f.TDBGrid1[1]->setFocus();
        f.TDBGrid1[1]->SetRow(1);
        // Column 3 is the VAT account, column 1 the rate.
        f.TDBGrid1[1]->SetCol(3);
        QApplication::processEvents();
        Taste(Qt::Key_F4);
        EXPECT_EQ(f.Hilfe().Zuweisungen[1].UStKonto, u("1571"));
        EXPECT_EQ(f.Hilfe().Zuweisungen[1].Satz, u("7")) << "the VAT account's rate";
        // An entry reads name, rate, account, VAT account. No account has been assigned, hence the
        // two "~" in a row.
        EXPECT_EQ(EinstellungLesen(u("ImportERgSteuerZuweisungenEingang")).section(u'|', 1, 1), u("S (Ermäßigt)~7~~1571"));
        // "Satz" shows in the amount format with " %"; a rate typed over what the cell shows is
        // kept as the rate.
        TDBGrid* g = f.TDBGrid1[1];
        // The cell shows 7,00 % while the stored rate stays 7.
        EXPECT_EQ(g->CellText(1, TDBGrid::ArrayBookmark(1)), u("7,00 %"));
        g->SetRow(0);
        g->SetCol(1);
        QApplication::processEvents();
        Tippen(u("5,5"));
        Taste(Qt::Key_Return);
        EXPECT_EQ(f.Hilfe().Zuweisungen[0].Satz, u("5,5"));
        EXPECT_EQ(g->CellText(1, TDBGrid::ArrayBookmark(0)), u("5,50 %"));
        // The first entry's second part is the rate, stored as typed and not in the displayed form
        // 5,50 %.
        EXPECT_EQ(EinstellungLesen(u("ImportERgSteuerZuweisungenEingang")).section(u'|', 0, 0).section(u'~', 1, 1), u("5,5"));
        testutil::Bildschirmfoto(&f, u("BelegDokuExtERg_Zuweisungen"));
        f.close();
    });
    SuchlistenanzeigeSetzen(vorher);
    // A single entry also proves that the list was asked for just once, limited to the two tax
    // account kinds.
    EXPECT_EQ(bedingungen, QStringList{u("(Kontoart = 'V' or Kontoart = 'M')")});
}

}  // namespace
