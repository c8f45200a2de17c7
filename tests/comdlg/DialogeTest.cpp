/*
 * Drives the wrappers around the colour, font, file and folder dialogs and the tooltip through
 * real Qt widgets. Since Show() blocks in a modal loop, a test first queues a callback with
 * BeimNächstenDialog and then calls Show(); the callback runs inside that loop, reads the presets,
 * makes a choice and closes the dialog. It hands what it saw to the test through locals captured
 * by reference, which live on because Show() returns only afterwards. The checks then compare
 * those locals and the wrapper's properties. Each Show() needs a callback of its own, because the
 * timer behind it fires once.
 */
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "Bildschirmfoto.h"
#include "comdlg/Dialoge.h"
#include "comdlg/clsTooltip.h"
#include "comdlg/mBrowseDialog.h"
#include "platform/ui/Testskript.h"
#include "testutil.h"

using namespace comdlg;

namespace {

// Casts the modal window to the dialog type the test expects. A null or foreign widget is reported
// as a failure and gives null. EXPECT is used because the ASSERT macros return without a value and
// cannot stand in a function that returns a pointer.
template <class T>
T* Dialog(QWidget* w)
{
    T* d = qobject_cast<T*>(w);
    EXPECT_NE(d, nullptr);
    return d;
}

} // namespace

TEST(ColorViewDLG, FarbeErstNachBestaetigungUndOhneAlteEigeneFarben)
{
    ColorViewDLG dlg;
    dlg.setColor(0x00FF00);
    EXPECT_EQ(dlg.Color(), 0);   // a preset is no result

    // Custom colours are static in QColorDialog and outlive a single dialog. Red is planted in
    // slot 0 so that the black found there later proves that Show() cleared it.
    QColorDialog::setCustomColor(0, Qt::red);
    QColor eigeneFarbeImDialog;
    QColor vorgabeImDialog;
    BeimNächstenDialog([&](QWidget* w) {
        auto* d = Dialog<QColorDialog>(w);
        eigeneFarbeImDialog = QColorDialog::customColor(0);
        vorgabeImDialog = d->currentColor();
        // Three different components reveal a swapped byte order: red 0x10, green 0x20 and blue
        // 0x30 must come back as 0x302010, with red in the lowest byte.
        d->setCurrentColor(QColor(0x10, 0x20, 0x30));
        d->accept();
    });
    ASSERT_TRUE(dlg.Show());
    EXPECT_EQ(eigeneFarbeImDialog, QColor(Qt::black));
    EXPECT_EQ(vorgabeImDialog, QColor(0, 0xFF, 0));   // 0x00BBGGRR: 0x00FF00 is green
    EXPECT_EQ(dlg.Color(), 0x302010);

    // A cancelled dialog keeps the last confirmed colour.
    BeimNächstenDialog([](QWidget* w) { Dialog<QColorDialog>(w)->reject(); });
    EXPECT_FALSE(dlg.Show());
    EXPECT_EQ(dlg.Color(), 0x302010);
}

TEST(ColorViewDLG, AbbruchMitCancelErrorWirftFehler18)
{
    ColorViewDLG dlg;
    // Turns a cancel from a false result into an exception that carries error number 18.
    dlg.setCancelError(true);
    BeimNächstenDialog([](QWidget* w) { Dialog<QColorDialog>(w)->reject(); });
    try {
        dlg.Show();
        // Reached only if Show() returns normally. FAIL leaves the test at once, so it cannot pass
        // without the exception.
        FAIL() << "no error raised";
    } catch (const DialogAbbruch& e) {
        EXPECT_EQ(e.Nummer(), 18);
    }
}

TEST(FontViewDLG, PunktgroesseRundetHalbeZurGeradenZahl)
{
    // The input is in tenths of a point. Exact halves go to the even neighbour: 105 is 10.5 and
    // gives 10, 115 is 11.5 and gives 12, 125 is 12.5 and gives 12. Other values go to the nearest
    // point, so 104 gives 10 and 106 gives 11.
    const std::pair<int, int> fälle[] = {{105, 10}, {115, 12}, {125, 12}, {100, 10}, {104, 10}, {106, 11}, {80, 8}};
    for (const auto& [zehntel, punkte] : fälle)
        EXPECT_EQ(FontViewDLG::PunktgrößeAusZehnteln(zehntel), punkte) << zehntel;
}

TEST(FontViewDLG, FettAbGewicht700)
{
    // 700 is the lowest weight that counts as bold, so a semi-bold 600 is reported as not bold.
    EXPECT_TRUE(FontViewDLG::IstFett(700));
    EXPECT_TRUE(FontViewDLG::IstFett(800));
    EXPECT_FALSE(FontViewDLG::IstFett(600));
}

TEST(FontViewDLG, ErgebnisAusDerGewaehltenSchrift)
{
    struct Fall {
        double punkte;
        int gewicht;
        bool kursiv;
        int erwartetePunkte;
        bool fett;
    };
    // The rows join both rules on a whole font: 11.5 points at weight 800 give 12 and bold, 10.5
    // at 600 give 10 and not bold.
    const Fall fälle[] = {{11.5, 800, true, 12, true}, {10.5, 600, false, 10, false}, {9, 700, false, 9, true}};
    for (const Fall& f : fälle) {
        QFont schrift(QStringLiteral("DejaVu Sans"));
        schrift.setPointSizeF(f.punkte);
        schrift.setWeight(static_cast<QFont::Weight>(f.gewicht));
        schrift.setItalic(f.kursiv);
        // Strike-out is set and underline is not, so that mixing up the two flags would show.
        schrift.setStrikeOut(true);
        FontViewDLG dlg;
        // Übernehmen takes over a font directly, so the conversion is tested without opening a
        // dialog.
        EXPECT_TRUE(dlg.Übernehmen(schrift));
        EXPECT_EQ(dlg.FontName(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(dlg.FontSize(), f.erwartetePunkte) << f.punkte;
        EXPECT_EQ(dlg.Bold(), f.fett) << f.gewicht;
        EXPECT_EQ(dlg.Italic(), f.kursiv);
        EXPECT_TRUE(dlg.StrikeOut());
        EXPECT_FALSE(dlg.Underline());
    }
}

TEST(FontViewDLG, DialogOeffnetMitVorgabeUndGibtWahlZurueck)
{
    const QString familie = QStringLiteral("DejaVu Sans");
    // If the family were not installed, Qt would substitute another one and the family comparisons
    // below would prove nothing.
    ASSERT_TRUE(QFontDatabase::families().contains(familie));
    FontViewDLG dlg;
    dlg.setFontName(familie);
    dlg.setFontSize(10);
    QFont vorgabe;
    BeimNächstenDialog([&](QWidget* w) {
        auto* d = Dialog<QFontDialog>(w);
        // Read before the new font is set, since afterwards the preset could no longer be seen.
        vorgabe = d->currentFont();
        BildschirmfotoSchreiben(d, QStringLiteral("FontViewDLG"));
        QFont neu(familie);
        neu.setPointSize(14);
        d->setCurrentFont(neu);
        d->accept();
    });
    ASSERT_TRUE(dlg.Show());
    EXPECT_EQ(vorgabe.family(), familie);
    EXPECT_EQ(vorgabe.pointSize(), 10);
    EXPECT_FALSE(vorgabe.bold());
    EXPECT_EQ(dlg.FontName(), familie);
    EXPECT_EQ(dlg.FontSize(), 14);
    EXPECT_FALSE(dlg.Bold());
    EXPECT_EQ(dlg.Color(), 0);
}

TEST(FontViewDLG, AbbruchLiefertFalschOderFehler18)
{
    FontViewDLG dlg;
    dlg.setFontName(QStringLiteral("Sans"));
    dlg.setFontSize(10);
    BeimNächstenDialog([](QWidget* w) { Dialog<QFontDialog>(w)->reject(); });
    EXPECT_FALSE(dlg.Show());
    // Cancelling leaves the preset size as it was.
    EXPECT_EQ(dlg.FontSize(), 10);
    // The same object is used again, so the switch takes effect for the next Show() and needs no
    // new wrapper.
    dlg.setCancelError(true);
    BeimNächstenDialog([](QWidget* w) { Dialog<QFontDialog>(w)->reject(); });
    EXPECT_THROW(dlg.Show(), DialogAbbruch);
}

TEST(OpenSaveDLG, FilterlisteWirdZuQtFiltern)
{
    const QChar nul(0);
    // The filter text is a list of label and pattern pairs separated by NUL characters. The
    // standard labels already name their pattern, which is why it appears twice in the result.
    EXPECT_EQ(OpenSaveDLG::QtFilter(OpenSaveDLG::StandardFilter()),
              (QStringList{QStringLiteral("QZ-FAKT-Datenbank (QZFAKT*.MDB) (QZFAKT*.MDB)"),
                           QStringLiteral("QZ-FAKT-Datenbank (*.MDB) (*.MDB)")}));
    // Semicolons between patterns become the spaces Qt expects, and the double NUL at the end
    // closes the list without adding an empty filter.
    EXPECT_EQ(OpenSaveDLG::QtFilter(QStringLiteral("Bilder") + nul + QStringLiteral("*.png;*.jpg") + nul + nul),
              QStringList{QStringLiteral("Bilder (*.png *.jpg)")});
}

TEST(OpenSaveDLG, LeererFilterZeigtDieZweiStandardfilter)
{
    Testskript skript;
    OpenSaveDLG dlg;
    QStringList gezeigt;
    QString gewählt;
    BeimNächstenDialog([&](QWidget* w) {
        auto* d = Dialog<QFileDialog>(w);
        gezeigt = d->nameFilters();
        gewählt = d->selectedNameFilter();
        d->reject();
    });
    EXPECT_FALSE(dlg.Show());
    EXPECT_EQ(gezeigt.size(), 2);
    // The dialog gives the label with one pattern group, although QtFilter yields two for this
    // entry.
    EXPECT_EQ(gewählt, QStringLiteral("QZ-FAKT-Datenbank (QZFAKT*.MDB)"));   // FilterVorgabe 0: the first
    EXPECT_EQ(dlg.Filter(), OpenSaveDLG::StandardFilter());
    EXPECT_EQ(dlg.ReturnPath(), QString());
}

TEST(OpenSaveDLG, ModusBestimmtDialogUndPruefung)
{
    testutil::TempDir tmp;
    const QString vorhanden = tmp.file(QStringLiteral("da.txt"));
    ASSERT_TRUE(testutil::writeFile(vorhanden, "x"));
    const QString fehlt = tmp.file(QStringLiteral("fehlt.txt"));
    const QChar nul(0);
    const QString filter = QStringLiteral("Text") + nul + QStringLiteral("*.txt") + nul + QStringLiteral("Alle") + nul
                         + QStringLiteral("*");

    struct Fall {
        // 1 opens and 2 saves. 3 depends on the preset name: with da.txt it shows a save dialog,
        // without a name an open dialog.
        int16_t modus;
        QString dateiVorgabe;
        QString auswahl;
        // Its size is also the number of messages expected, so an empty list says that no question
        // may appear.
        std::vector<int> antworten;   // scripted answers to the overwrite question
        bool readOnly;
        QFileDialog::AcceptMode erwarteterDialog;
        bool ergebnis;
        QString pfad;
    };
    // Only mode 2 asks before overwriting: vbNo gives false and an empty path, vbYes the chosen
    // file. Mode 3 takes the existing da.txt in a save dialog without asking. A missing file in
    // mode 1 with readOnly set gives false and no path, also without a question.
    const Fall fälle[] = {
        {1, QString(), vorhanden, {}, false, QFileDialog::AcceptOpen, true, vorhanden},
        {1, QString(), fehlt, {}, true, QFileDialog::AcceptOpen, false, QString()},
        {2, QString(), fehlt, {}, false, QFileDialog::AcceptSave, true, fehlt},
        {2, QString(), vorhanden, {vbNo}, false, QFileDialog::AcceptSave, false, QString()},
        {2, QString(), vorhanden, {vbYes}, false, QFileDialog::AcceptSave, true, vorhanden},
        {3, QStringLiteral("da.txt"), vorhanden, {}, false, QFileDialog::AcceptSave, true, vorhanden},
        {3, QString(), vorhanden, {}, false, QFileDialog::AcceptOpen, true, vorhanden},
    };
    for (const Fall& f : fälle) {
        Testskript skript(f.antworten);
        OpenSaveDLG dlg;
        dlg.setFilter(filter);
        dlg.setInitDir(tmp.path());
        dlg.setFileName(f.dateiVorgabe);
        dlg.setFileNameModus(f.modus);
        dlg.setReadOnly(f.readOnly);
        // The blanks around the title are there to be trimmed.
        dlg.setDialogTitle(QStringLiteral("  Datei wählen  "));
        QFileDialog::AcceptMode art = QFileDialog::AcceptOpen;
        // Starts empty, so the title check also fails if the callback did not run; the initial
        // value of art alone could hide that.
        QString titel;
        BeimNächstenDialog([&](QWidget* w) {
            auto* d = Dialog<QFileDialog>(w);
            art = d->acceptMode();
            titel = d->windowTitle();
            // Picks the second filter, so that the value handed back differs from the untouched 0.
            d->selectNameFilter(d->nameFilters().value(1));
            d->selectFile(f.auswahl);
            // accept() is protected in QFileDialog, hence the call by name through the
            // meta-object.
            Bestaetigen(d);
        });
        EXPECT_EQ(dlg.Show(), f.ergebnis) << f.modus;
        EXPECT_EQ(art, f.erwarteterDialog) << f.modus;
        EXPECT_EQ(titel, QStringLiteral("Datei wählen"));
        EXPECT_EQ(dlg.ReturnPath(), f.pfad) << f.modus;
        EXPECT_EQ(skript.gezeigt().size(), f.antworten.size()) << f.modus;
        if (!f.antworten.empty()) {
            EXPECT_EQ(skript.gezeigt()[0].text, QStringLiteral("Die angegebene Datei ist bereits vorhanden!\r"
                                                               "Möchten Sie die vorhandene Datei überschreiben?"));
            // The second button is preselected, so pressing Enter by habit does not confirm the
            // overwriting.
            EXPECT_EQ(skript.gezeigt()[0].vorgabeKnopf(), vbDefaultButton2);
        }
        // The filter the user left selected comes back in modes 1 and 2 only.
        EXPECT_EQ(dlg.FilterVorgabe(), f.modus == 3 ? 0 : 2) << f.modus;
    }
}

TEST(OpenSaveDLG, AbbruchLeertPfadUndWirftMitCancelError)
{
    OpenSaveDLG dlg;
    // A path is cut at the first NUL and trimmed, so the leading blank and Rest both disappear.
    dlg.setReturnPath(QStringLiteral(" /tmp/a.txt") + QChar(0) + QStringLiteral("Rest"));
    EXPECT_EQ(dlg.ReturnPath(), QStringLiteral("/tmp/a.txt"));
    dlg.setCancelError(true);
    BeimNächstenDialog([](QWidget* w) { Dialog<QFileDialog>(w)->reject(); });
    EXPECT_THROW(dlg.Show(), DialogAbbruch);
    // The path is emptied even though Show() leaves by exception, so a caller that catches it does
    // not find the earlier path.
    EXPECT_EQ(dlg.ReturnPath(), QString());
}

TEST(OpenSaveDLG, SchreibschutzKaestchenNurAufWunsch)
{
    testutil::TempDir tmp;
    const QString datei = tmp.file(QStringLiteral("a.MDB"));
    ASSERT_TRUE(testutil::writeFile(datei, "x"));
    for (const bool anzeige : {false, true}) {
        OpenSaveDLG dlg;
        dlg.setFileNameModus(1);
        dlg.setInitDir(tmp.path());
        dlg.setReadOnlyAnzeige(anzeige);
        bool kästchen = false;
        BeimNächstenDialog([&](QWidget* w) {
            auto* d = Dialog<QFileDialog>(w);
            // The box is looked up by object name and must exist only when it was asked for. Where
            // it exists it is ticked, so the property read at the end has to follow it; without
            // the box it must be false.
            auto* box = d->findChild<QCheckBox*>(QStringLiteral("Schreibschutz"));
            kästchen = box != nullptr;
            if (box) {
                box->setChecked(true);
                BildschirmfotoSchreiben(d, QStringLiteral("OpenSaveDLG"));
            }
            d->selectFile(datei);
            Bestaetigen(d);
        });
        EXPECT_TRUE(dlg.Show());
        EXPECT_EQ(kästchen, anzeige);
        EXPECT_EQ(dlg.ÖffnenmitSchreibschutz(), anzeige);
    }
}

TEST(OpenSaveDLG, KurzerPfadNurFuerVorhandeneDateien)
{
    testutil::TempDir tmp;
    const QString datei = tmp.file(QStringLiteral("a.txt"));
    ASSERT_TRUE(testutil::writeFile(datei, "x"));
    OpenSaveDLG dlg;
    dlg.setShortFileName(true);
    dlg.setReturnPath(datei);
    // Compared with the canonical path and not with datei itself, because the two differ when the
    // temporary directory is reached through a symbolic link.
    EXPECT_EQ(dlg.ReturnPath(), QFileInfo(datei).canonicalFilePath());
    dlg.setReturnPath(tmp.file(QStringLiteral("fehlt.txt")));
    // A file that does not exist has no canonical path, so the result is empty and not the text
    // that was set.
    EXPECT_EQ(dlg.ReturnPath(), QString());
}

TEST(mBrowseDialog, OrdnerWaehlenAbbrechenUndNeuerOrdner)
{
    testutil::TempDir tmp;
    QDir().mkpath(tmp.path() + QStringLiteral("Sicherung"));
    mBrowseDialog dlg;
    EXPECT_EQ(dlg.ReturnPath(), QString());

    // Without a title the window has none; cancelling gives false and no path.
    BeimNächstenDialog([](QWidget* w) {
        auto* d = Dialog<Ordnerauswahl>(w);
        EXPECT_EQ(d->windowTitle(), QString());
        // isVisibleTo asks whether the button itself is hidden, whatever the state of the dialog
        // around it. By default no new folder can be made.
        EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("NeuerOrdner"))->isVisibleTo(d));
        d->reject();
    });
    EXPECT_FALSE(dlg.Show());
    EXPECT_EQ(dlg.ReturnPath(), QString());

    dlg.setBrowseMitNeu(true);
    dlg.setBrowseTitel(QStringLiteral("Alte Einstellung: ") + tmp.path(), QStringLiteral("Speicherort wählen"), nullptr);
    // Preselects the folder that the dialog then shows as the new setting and in which NeuerOrdner
    // creates its folder.
    dlg.setBrowseStartDir(tmp.path() + QStringLiteral("Sicherung"));
    QString status;
    bool neuAngelegt = false;
    BeimNächstenDialog([&](QWidget* w) {
        auto* d = Dialog<Ordnerauswahl>(w);
        EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("NeuerOrdner"))->isVisible());
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("Hinweis"))->text(), QStringLiteral("Alte Einstellung: ") + tmp.path());
        // Read before a folder is created, because the selection moves to the new folder.
        status = d->findChild<QLabel*>(QStringLiteral("Status"))->text();
        BildschirmfotoSchreiben(d, QStringLiteral("mBrowseDialog"));
        // A name that leads out of the selected folder is refused. Taken from Sicherung it would
        // end up as raus in the temporary directory, which the last check finds absent.
        EXPECT_FALSE(d->NeuerOrdner(QStringLiteral("../raus")));
        neuAngelegt = d->NeuerOrdner(QStringLiteral("Neu"));
        d->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    });
    EXPECT_TRUE(dlg.Show());
    EXPECT_EQ(status, QStringLiteral("Neue Einstellung: ") + tmp.path() + QStringLiteral("Sicherung/"));
    EXPECT_TRUE(neuAngelegt);
    // OK was pressed without a further choice, so the folder just made is the selected one. The
    // returned path has no slash at the end, unlike the status text.
    EXPECT_EQ(dlg.ReturnPath(), tmp.path() + QStringLiteral("Sicherung/Neu"));
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("raus")));
}

TEST(clsTooltip, TipMitTitelZeilenUndFreigabe)
{
    QWidget fenster;
    fenster.resize(200, 100);
    auto* feld = new QLabel(QStringLiteral("Feld"), &fenster);
    fenster.show();
    // Held by pointer so that the test can destroy it while the window and its label live on.
    auto tip = std::make_unique<clsTooltip>();
    // The text mixes a lone \r with \r\n. Both must count as one line break, and the long first
    // line must not be broken, which makes three lines in all.
    tip->DisplayTooltip(feld, QStringLiteral("Erste Zeile, die recht lang ist und nicht umbrochen wird\rZweite\r\nDritte"),
                        QStringLiteral("Hinweis:"), 1);
    ASSERT_NE(tip->Tip(), nullptr);
    QWidget* popup = tip->Tip()->Fenster();
    // Sending the help event directly replaces resting the mouse on the control, so the test need
    // not wait for the hover delay.
    QHelpEvent hilfe(QEvent::ToolTip, QPoint(5, 5), feld->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(feld, &hilfe);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->findChild<QLabel*>(QStringLiteral("Tiptitel"))->text(), QStringLiteral("Hinweis:"));
    // The symbol label must exist, as the last argument of DisplayTooltip was 1.
    EXPECT_NE(popup->findChild<QLabel*>(QStringLiteral("Tipsymbol")), nullptr);
    const QString text = popup->findChild<QLabel*>(QStringLiteral("Tiptext"))->text();
    EXPECT_EQ(text.split(u'\n').size(), 3);
    EXPECT_EQ(Tipfenster::Anzeigedauer, 32000);
    BildschirmfotoSchreiben(popup, QStringLiteral("clsTooltip"));

    // Released: the control shows no tip any more.
    QPointer<Tipfenster> alt = tip->Tip();
    tip.reset();
    EXPECT_TRUE(alt.isNull());
    QHelpEvent nochmal(QEvent::ToolTip, QPoint(5, 5), feld->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(feld, &nochmal);
    // A second help event after the release must not bring a new tip window into being under the
    // window or its label.
    EXPECT_EQ(fenster.findChild<Tipfenster*>(), nullptr);
}
