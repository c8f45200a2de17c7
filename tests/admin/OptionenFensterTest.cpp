// The window "Allgemeine Einstellungen" as a user meets it: opened over the main window, driven
// through the focused control.
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "Buchungsschreiber.h"
#include "Fensterumgebung.h"
#include "admin/Zusatzdateien.h"
#include "admin/fenster/OptionenHinweise.h"
#include "comdlg/clsTooltip.h"
#include "core/Protokoll.h"
#include "reports/Mailserver.h"
#include "reports/Reportauswahl.h"
#include "reports/Druckparameter.h"
#include "reports/Standardreports.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/fenster/Reportfenster.h"
#include "PdfBild.h"
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include "platform/controls/TDBGrid.h"
#include "platform/ui/fenster/PopupTestskript.h"
#include "xpbutton/QZXPButton.h"
#include "ui/GridAllgemein.h"

namespace {

using OptionenFenster = Fensterumgebung;

// Takes a picture of the window under the given name; the callers treat an empty return value as a
// failed picture.
QString Bild(QWidget* w, const QString& name) { return testutil::Bildschirmfoto(w, name); }

TEST_F(OptionenFenster, FuenfSeitenMitIhrenWerten)
{
    AktionProtokollieren(QStringLiteral("Jahreswechsel"), QStringLiteral("2024 auf 2025"));
    AktionProtokollieren(QStringLiteral("Reparatur"), QString());
    // The old clock is destroyed before the new one is made. A plain assignment would construct
    // the new clock first and destroy the old one after it.
    uhr.reset();
    uhr = std::make_unique<FesteUhr>(Date::fromYmdHms(2025, 3, 16, 10, 20, 30));
    // Written after the clock was set, so the time of this booking is the one the info page must
    // show for Journal further down.
    testutil::BuchungSchreiben(db(), {1, Date::fromYmd(2024, 5, 2), false, "1200", "8400", nullptr, Euro(100), Euro(100), Euro(0)});
    Optionen().HauptMenuForm = 1;
    Optionen().EmailVorgabeProvider = QStringLiteral("SMTP");
    // Hidden on the window itself and not through an option, to tell the two sources of the first
    // check box apart.
    haupt->statusBar()->hide();
    // No answers are prepared, since opening the window and turning its pages should not ask
    // anything.
    Testskript s;
    Zeigen<OptionenAllgemeines>(QStringLiteral("OptionenAllgemeines"), [&](OptionenAllgemeines& w) {
        ASSERT_EQ(w.VSIndexTab1->count(), 5);
        EXPECT_EQ(w.VSIndexTab1->tabText(4), QStringLiteral("&5-Info"));
        EXPECT_EQ(w.VSIndexTab1->currentIndex(), 0);
        EXPECT_FALSE(w.Check1.at(0)->isChecked());   // the hidden status bar, not the stored key
        EXPECT_TRUE(w.Check1.at(1)->isChecked());
        EXPECT_TRUE(w.Check1.at(25)->isChecked());
        EXPECT_TRUE(w.Check1.at(7)->isChecked());
        EXPECT_EQ(w.Combo1->currentIndex(), 1);
        EXPECT_TRUE(w.Option1.at(6)->isChecked());
        EXPECT_TRUE(w.Option1.at(4)->isChecked());
        EXPECT_EQ(w.Combo2->currentText(), QStringLiteral("SMTP"));
        EXPECT_EQ(w.SchriftInfo->text(), QStringLiteral("Arbeitsfenster: Tahoma 10"));
        EXPECT_EQ(w.SchriftInfoSymbolleiste->text(), QStringLiteral("Symbolleisten: Tahoma 9"));
        EXPECT_TRUE(w.MskText[0]->text().isEmpty());
        EXPECT_EQ(w.Hinweisanzahl(), 49);
        EXPECT_FALSE(w.Commask1[22]->isEnabled());
        EXPECT_FALSE(w.Commask1[15]->isEnabled());
        EXPECT_FALSE(Bild(&w, QStringLiteral("OptionenAllgemeines_1_Allgemeines")).isEmpty());

        // The pages by their access keys; the print button only on the fifth.
        Fokus(w.Check1.at(0));
        Taste(Qt::Key_2, Qt::AltModifier);
        EXPECT_EQ(w.VSIndexTab1->currentIndex(), 1);
        EXPECT_FALSE(Bild(&w, QStringLiteral("OptionenAllgemeines_2_Menue")).isEmpty());
        Taste(Qt::Key_3, Qt::AltModifier);
        // A new folder for the global settings, shown on the panel with both folders.
        const QString neu = Ordner(QStringLiteral("global"));
        // Replaces the folder dialog by a function that returns the new folder at once. It is
        // taken out again at the end, since the captured path lives only in this test.
        OrdnerwahlSetzen([&](const QString&, const QString&, const QString&) { return std::optional<QString>(neu); });
        Fokus(w.Commask1[14]);
        Taste(Qt::Key_Return);
        EXPECT_EQ(w.Speicherort[3]->text(), QStringLiteral("Alt: ") + dir.path() + QStringLiteral("\nNeu: ") + neu);
        // Choosing a folder enables the button that belongs to this location; the neighbour for
        // another location stays disabled.
        EXPECT_TRUE(w.Commask1[18]->isEnabled());
        EXPECT_FALSE(w.Commask1[15]->isEnabled());
        EXPECT_FALSE(Bild(&w, QStringLiteral("OptionenAllgemeines_3_Speicherorte")).isEmpty());
        Taste(Qt::Key_4, Qt::AltModifier);
        EXPECT_FALSE(w.Commask1[22]->isEnabled());
        EXPECT_FALSE(Bild(&w, QStringLiteral("OptionenAllgemeines_4_Drucken")).isEmpty());
        Taste(Qt::Key_5, Qt::AltModifier);
        EXPECT_EQ(w.VSIndexTab1->currentIndex(), 4);
        EXPECT_TRUE(w.Commask1[22]->isEnabled());
        // The two actions logged at the start. Row 0 holds the later one, "Reparatur", so the list
        // runs from new to old.
        ASSERT_EQ(w.TDBGrid2->ZeilenAnzahl(), 2);
        EXPECT_EQ(w.TDBGrid2->CellText(1, TDBGrid::ArrayBookmark(0)), QStringLiteral("Reparatur"));
        EXPECT_GT(w.TDBGrid1->ZeilenAnzahl(), 20);
        EXPECT_TRUE(w.TDBGrid1->Caption().startsWith(QStringLiteral("Datenbank (SQLite ")));
        // The journal was last written by the booking of the fixture, at the clock's time.
        bool journal = false;
        // The row is searched by table name, because its place in the list depends on the other
        // tables.
        for (int r = 0; r < w.TDBGrid1->ZeilenAnzahl(); ++r)
            if (w.TDBGrid1->CellText(0, TDBGrid::ArrayBookmark(r)) == u"Journal") {
                journal = true;
                EXPECT_EQ(w.TDBGrid1->CellText(1, TDBGrid::ArrayBookmark(r)), QStringLiteral("16.03.2025 10:20:30"));
                EXPECT_EQ(w.TDBGrid1->CellText(2, TDBGrid::ArrayBookmark(r)), QStringLiteral("1"));
            }
        // Without this check a list lacking Journal would pass, as the loop would then compare
        // nothing.
        EXPECT_TRUE(journal);
        EXPECT_FALSE(Bild(&w, QStringLiteral("OptionenAllgemeines_5_Info")).isEmpty());
        OrdnerwahlSetzen({});
    });
}

TEST_F(OptionenFenster, LetzteSeiteAuchNachAbbruchUndEscSchliesstNicht)
{
    Testskript s;
    const int r = Zeigen<OptionenAllgemeines>(QStringLiteral("OptionenAllgemeines"), [&](OptionenAllgemeines& w) {
        // A check box that is off, so the lines below can tell Enter moving on from Enter toggling
        // the box.
        Fokus(w.Check1.at(2));
        // Enter moves on to the next control, Esc does nothing.
        Taste(Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), w.Check1.at(2));
        EXPECT_FALSE(w.Check1.at(2)->isChecked());
        Taste(Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        // Goes to the fourth page and then leaves by "Abbruch". The second opening must start
        // there, so the page is remembered even when the settings are dropped.
        Taste(Qt::Key_4, Qt::AltModifier);
        Fokus(w.Commask1[0]);
        EXPECT_EQ(haupt->status, QString());
        Taste(Qt::Key_Return);   // "Abbruch"
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(r, QDialog::Rejected);
    Zeigen<OptionenAllgemeines>(QStringLiteral("OptionenAllgemeines"), [&](OptionenAllgemeines& w) {
        EXPECT_EQ(w.VSIndexTab1->currentIndex(), 3);
        w.Commask1_Click(0);
    });
}

// "OK" sets the client's fields of the status bar anew with the search name of the client's record,
// also when the client list was never loaded (as after a normal start).
TEST_F(OptionenFenster, OkGibtDerStatuszeileDenMandanten)
{
    db().Execute(QStringLiteral("UPDATE Mandant SET Suchname = 'Muster GmbH'"), dao::dbFailOnError);
    // Makes sure of the precondition: the client is not in the loaded list, so the name in the
    // status bar can only come from the record updated above.
    ASSERT_EQ(Programm().MandantenListe.Suchen(OffenerMandant().AktuellerMandant), 0);
    Testskript s;
    const int r = Zeigen<OptionenAllgemeines>(QStringLiteral("OptionenAllgemeines"), [&](OptionenAllgemeines& w) {
        Fokus(w.Commask1[1]);
        Taste(Qt::Key_Return);
    });
    EXPECT_EQ(r, QDialog::Accepted);
    // Exactly one update; the main window of the tests counts the calls.
    EXPECT_EQ(haupt->statuszeilen, 1);
    EXPECT_EQ(haupt->suchname, QStringLiteral("Muster GmbH"));
}

// The button for the users follows the check box at once, without "OK", and both are locked for a
// user who is not the administrator.
TEST_F(OptionenFenster, BenutzerKnopfNachDerRegel)
{
    Testskript s;
    Zeigen<OptionenAllgemeines>(QStringLiteral("OptionenAllgemeines"), [&](OptionenAllgemeines& w) {
        EXPECT_TRUE(w.Check1.at(18)->isEnabled());
        EXPECT_FALSE(w.Commask1[8]->isEnabled());
        // Space switches the focused box on and, the second time, off again, so both directions of
        // the rule are seen in one opening.
        Fokus(w.Check1.at(18));
        Taste(Qt::Key_Space);
        EXPECT_TRUE(w.Commask1[8]->isEnabled());
        Taste(Qt::Key_Space);
        EXPECT_FALSE(w.Commask1[8]->isEnabled());
        w.Commask1_Click(0);
    });
    // User management on and another user logged in: neither the box nor the button.
    OffenerMandant().BenutzerverwaltungAktiv = true;
    OffenerMandant().AdministratorAngemeldet = false;
    Zeigen<OptionenAllgemeines>(QStringLiteral("OptionenAllgemeines"), [&](OptionenAllgemeines& w) {
        EXPECT_FALSE(w.Check1.at(18)->isEnabled());
        EXPECT_FALSE(w.Commask1[8]->isEnabled());
        w.Commask1_Click(0);
    });
}

TEST_F(OptionenFenster, OkMitGetipptemOptionspasswort)
{
    Testskript s;
    const int r = Zeigen<OptionenAllgemeines>(QStringLiteral("OptionenAllgemeines"), [&](OptionenAllgemeines& w) {
        // The password is typed and then left by moving the focus, as a user would do it, and is
        // stored by "OK" and not before.
        Fokus(w.MskText[1]);
        Tippen(QStringLiteral("Sesam"));
        Fokus(w.Combo1);
        Taste(Qt::Key_Down);   // "Protokollierung permanent"
        Fokus(w.Commask1[1]);
        Taste(Qt::Key_Return);
    });
    EXPECT_EQ(r, QDialog::Accepted);
    // The second password field, index 1, belongs to password number 2. It is checked through the
    // same function the program uses, as the text itself is not shown again.
    EXPECT_TRUE(PasswortPrüfen(2, QStringLiteral("Sesam")));
    EXPECT_EQ(OffenerMandant().GoBDProtokollmodus, 2);
    // Read in order of LfdNr, so the first row is the first action logged by "OK", and that must
    // be the changed password.
    const auto p = db().OpenRecordset(QStringLiteral("SELECT Aktion FROM Aktionsprotokoll ORDER BY LfdNr"), dao::RecordsetTyp::Snapshot);
    ASSERT_FALSE(p->Eof());
    EXPECT_EQ(p->Value(0).toString(), QStringLiteral("Optionspasswort geändert"));
    // A stored password is not shown; the window only says that there is one.
    Zeigen<OptionenAllgemeines>(QStringLiteral("OptionenAllgemeines"), [&](OptionenAllgemeines& w) {
        EXPECT_TRUE(w.MskText[1]->text().isEmpty());
        EXPECT_TRUE(w.MskText[1]->placeholderText().startsWith(QStringLiteral("gespeichert")));
        // Only the password that was stored can be removed; the first field has none, so its
        // button stays disabled.
        EXPECT_TRUE(w.PasswortEntfernen[1]->isEnabled());
        EXPECT_FALSE(w.PasswortEntfernen[0]->isEnabled());
        w.Commask1_Click(0);
    });
}

TEST_F(OptionenFenster, EntfInDenBeidenListen)
{
    // Three menu layouts as plain files. Their content does not matter here, since the list is
    // filled from the file names.
    for (const char* n : {"MenuA.cb2", "MenuB.cb2", "MenuC.cb2"})
        ASSERT_TRUE(testutil::writeFile(dir.file(QString::fromLatin1(n)), "x"));
    {
        // The grid lives in a block of its own, so it is gone before the window works on the same
        // layout file.
        TDBGrid g;
        g.LayoutFileName = GridLayoutDatei();
        ASSERT_TRUE(g.Layouts().Add(QStringLiteral("Journal")));
        ASSERT_TRUE(g.Layouts().Add(QStringLiteral("Konten")));
    }
    // One question for each deletion: the first for the menu file, the second for the grid layout.
    Testskript s({vbYes, vbYes});
    Zeigen<OptionenAllgemeines>(QStringLiteral("OptionenAllgemeines"), [&](OptionenAllgemeines& w) {
        Taste(Qt::Key_2, Qt::AltModifier);
        ASSERT_EQ(w.List1[0]->count(), 3);
        Fokus(w.List1[0]);
        // Deletes the last row on purpose: row 2 no longer exists afterwards, so the selection has
        // to move back to row 1 instead of getting lost.
        w.List1[0]->setCurrentRow(2);
        Taste(Qt::Key_Delete);
        EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("MenuC.cb2"))));
        ASSERT_EQ(w.List1[0]->count(), 2);
        EXPECT_EQ(w.List1[0]->currentRow(), 1);   // the new last entry
        ASSERT_EQ(w.List1[1]->count(), 2);
        Fokus(w.List1[1]);
        // No row is chosen here. The list starts on its first entry, "Journal", which is deleted
        // and leaves "Konten" selected.
        Taste(Qt::Key_Delete);
        ASSERT_EQ(w.List1[1]->count(), 1);
        EXPECT_EQ(w.List1[1]->currentItem()->text(), QStringLiteral("Konten"));
        w.Commask1_Click(0);
    });
    // A fresh grid reads the layout file anew, which shows that the entry is gone from the file
    // and not just from the list.
    TDBGrid g;
    g.LayoutFileName = GridLayoutDatei();
    EXPECT_EQ(g.Layouts().Count(), 1);
}

TEST_F(OptionenFenster, FarbwahlNachDemPopup)
{
    Testskript s;
    Zeigen<OptionenAllgemeines>(QStringLiteral("OptionenAllgemeines"), [&](OptionenAllgemeines& w) {
        // Closed without a choice, or "Abbruch": no dialog.
        {
            // The popup answers count from 1 and 0 means closed without a choice, so 4 is the
            // entry at index 3, "Abbruch;Ende". A colour dialog opening here would block the test.
            TestPopupskript p({0, 4});
            w.VideoleisteFarbe_Click();
            w.VideoleisteFarbe_Click();
            ASSERT_EQ(p.gezeigt().size(), 2u);
            EXPECT_EQ(p.gezeigt()[0].einträge.at(3), QStringLiteral("Abbruch;Ende"));
        }
        // The background colour through the colour dialog.
        TestPopupskript p({1});
        bool gesehen = false;
        // Has to be set up before the click, because the colour dialog is modal and the click
        // returns only after it is closed.
        SobaldModal(
            QStringLiteral("the colour dialog"), [](QWidget& w) { return qobject_cast<QColorDialog*>(&w) != nullptr; },
            [&](QWidget& w) {
                auto& d = static_cast<QColorDialog&>(w);
                // The number is 0xFF0000 with blue in the highest byte, so it must appear as
                // QColor(0, 0, 255). Read in the usual red-first order it would be red.
                gesehen = d.currentColor() == QColor(0, 0, 255);   // 16711680 is blue in this colour order
                d.setCurrentColor(QColor(0, 128, 0));
                d.accept();
            });
        w.VideoleisteFarbe_Click();
        EXPECT_TRUE(gesehen);
        // The chosen colour is held in the window's form for now. Green lies in the middle byte,
        // so 128 gives 0x008000 in either colour order.
        EXPECT_EQ(w.FormularLesen().VideoleisteFarbeHintergrund, 0x008000);
        w.Commask1_Click(0);
    });
    EXPECT_EQ(Optionen().VideoleisteFarbeHintergrund, 16711680);   // "Abbruch" drops it
}

TEST_F(OptionenFenster, HinweiseWortGetreu)
{
    const auto& h = OptionenHinweise();
    ASSERT_EQ(h.size(), 49u);
    // Counts the hints with a title of their own. Exactly one is allowed, and the checks below
    // show that it is the last one, for the tab control.
    int andereTitel = 0;
    for (const Optionshinweis& x : h) {
        if (x.Titel != u"Hinweis:")
            ++andereTitel;
        // The texts break their lines with a carriage return alone; a line feed would be a slip in
        // the table.
        EXPECT_FALSE(x.Text().contains(u'\n')) << x.Control.toStdString();
    }
    EXPECT_EQ(andereTitel, 1);
    EXPECT_EQ(h.back().Control, QStringLiteral("VSIndexTab1"));
    EXPECT_EQ(h.back().Titel, QStringLiteral("Optionen / Allgemeines"));
    EXPECT_TRUE(h.back().Text().contains(QStringLiteral("\r\r2-Menü/Layout\rHier finden Sie")));
    // Returns an empty string for an unknown control, so a missing hint fails the comparisons that
    // follow.
    auto finden = [&](const QString& c) {
        for (const Optionshinweis& x : h)
            if (x.Control == c)
                return x.Text();
        return QString();
    };
    // Compared as a whole, including the place of the line break, while the longer texts are
    // checked at their start and end.
    EXPECT_EQ(finden(QStringLiteral("Check1(2)")),
              QStringLiteral("Für modale Einstellungsdialoge die Bildschirmposition\rspeichern und für den nächsten Aufruf verwenden."));
    // The hints for the locations share a pattern but not their endings: the one for index 0 adds
    // a warning about the report files, the one for index 2 ends with the copying.
    const QString ort0 = finden(QStringLiteral("Speicherort(0)"));
    const QString ort2 = finden(QStringLiteral("Speicherort(2)"));
    EXPECT_TRUE(ort2.startsWith(QStringLiteral("Hiermit kann der Speicherort für \r\r\tLokale Einstellungen (QZBuch.Ini u. Menü-Layouts)\r\r")));
    EXPECT_TRUE(ort2.endsWith(QStringLiteral("das Umkopieren für Sie erledigen.")));
    EXPECT_TRUE(ort0.endsWith(QStringLiteral("\r\rBeachten Sie bitte, dass ein Ausdruck ohne Reportdateien nicht möglich ist.\r"
                                             "Ein Kopieren der vorhandenen Dateien ist daher Voraussetzung, Grundwerte\r"
                                             "wie bei anderen Einstellungen gibt es in diesem Bereich nicht.")));
    // Attached with title and text to their controls.
    Testskript s;
    Zeigen<OptionenAllgemeines>(QStringLiteral("OptionenAllgemeines"), [&](OptionenAllgemeines& w) {
        EXPECT_EQ(w.Hinweisanzahl(), 49);
        w.Commask1_Click(0);
    });
}

TEST_F(OptionenFenster, AktionsprotokollDruckenAbgebrochen)
{
    int gezeigt = 0;
    // Puts a function in place of the print dialog and keeps the former one, which is put back
    // after the window has closed. The function refers to the local counter, so it must not
    // outlive this test.
    const Druckdialog vorher = DruckdialogSetzen([&](Druckdialogzustand& z) {
        ++gezeigt;
        z.Abbruch = true;
    });
    Testskript s;
    Zeigen<OptionenAllgemeines>(QStringLiteral("OptionenAllgemeines"), [&](OptionenAllgemeines& w) {
        // The print button is enabled on the fifth page only, so the page is opened before the
        // button gets the focus.
        Taste(Qt::Key_5, Qt::AltModifier);
        Fokus(w.Commask1[22]);
        Taste(Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
        w.Commask1_Click(0);
    });
    DruckdialogSetzen(vorher);
    EXPECT_EQ(gezeigt, 1);   // cancelled once: the loop ends without printing
}

// "Protokoll drucken" on the info page through the delivered project into a PDF: every action,
// newest first, with its date and time and its note, under the client and the report date.
TEST_F(OptionenFenster, AktionsprotokollMitDemMitgeliefertenProjekt)
{
    // Listed from old to new, so the newest-first order in the print cannot come from the order of
    // writing alone. The last one has no note, which checks that an empty column does not upset
    // the row.
    const struct {
        Date zeit;
        const char* aktion;
        const char* hinweis;
    } aktionen[] = {{Date::fromYmdHms(2025, 1, 2, 8, 15, 0), "Jahreswechsel", "2024 auf 2025"},
                    {Date::fromYmdHms(2025, 2, 3, 17, 40, 0), "Datensicherung", "QZBU001.zip"},
                    {Date::fromYmdHms(2025, 3, 4, 9, 5, 0), "Reparatur", ""}};
    for (const auto& a : aktionen) {
        // Each action is logged under a clock of its own, since the log takes its time from there.
        uhr.reset();
        uhr = std::make_unique<FesteUhr>(a.zeit);
        AktionProtokollieren(QString::fromUtf8(a.aktion), QString::fromUtf8(a.hinweis));
    }
    db().Execute(QStringLiteral("UPDATE Mandant SET Suchname = 'Muster GmbH'"), dao::dbFailOnError);
    DruckParameter() = Druckparameter{};
    Programm().ReportVerzeichnis = Ordner(QStringLiteral("Report"));
    Programm().AktuellesReportdatum = Date::fromYmd(2025, 3, 31);
    // Copies the delivered reports into the folder set above, so ReportVerzeichnis has to be set
    // first. A count of 0 would leave the print dialog without an entry.
    ASSERT_GT(StandardreportsBereitstellen(QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("Report/")), 0);
    ReportfensterInstallieren();
    // The real report engine takes the place of the one the tests use. The former one is handed
    // back here and put in again after printing.
    std::unique_ptr<Reportengine> jobVorher = DruckjobSetzen(std::make_unique<Reportmaschine>());
    const QString pdf = Programm().ReportVerzeichnis + QStringLiteral("Aktionsprotokoll.pdf");
    QString gewählt;
    const Druckdialog vorher = DruckdialogSetzen([&](Druckdialogzustand& d) {
        // With no report to choose from, the dialog cancels. Otherwise the loop in the window
        // would go on with an empty choice; the first entry is noted for the check of its name.
        d.Abbruch = d.Einträge.isEmpty();
        gewählt = d.Eintrag = d.Einträge.value(0);
        d.Knopf = 1;
        d.Ausgabeoption = 3;
        d.Format = 0;
        d.Exportdatei = pdf;
    });
    Testskript s;
    Zeigen<OptionenAllgemeines>(QStringLiteral("OptionenAllgemeines"), [&](OptionenAllgemeines& w) {
        Taste(Qt::Key_5, Qt::AltModifier);
        Fokus(w.Commask1[22]);
        Taste(Qt::Key_Return);
        w.Commask1_Click(0);
    });
    DruckdialogSetzen(vorher);
    DruckjobSetzen(std::move(jobVorher));
    // The entry begins with the file name of the report project, which shows that the delivered
    // project was used.
    EXPECT_TRUE(gewählt.startsWith(QStringLiteral("Aktionsprotokoll1.LST : "))) << gewählt.toStdString();
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
    // One page is enough for three actions, and the text checks below read page 0 alone.
    ASSERT_EQ(doc.pageCount(), 1);
    const QString text = doc.getAllText(0).text();
    for (const char* w : {"Muster GmbH (Mandant 1)", "Aktionsprotokoll", "Stand 31.03.2025", "Datum", "Aktion", "Hinweis"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(w))) << w << " in " << text.toStdString();
    // Newest first, each action on its row with its time and note.
    static const QRegularExpression zeilen(QStringLiteral("04\\.03\\.2025 09:05\\s+Reparatur\\s.*03\\.02\\.2025 17:40\\s+Datensicherung\\s+"
                                                          "QZBU001\\.zip\\s.*02\\.01\\.2025 08:15\\s+Jahreswechsel\\s+2024 auf 2025"),
                                           QRegularExpression::DotMatchesEverythingOption);
    // The pattern asks for the three rows in falling order of date. The dot also matches line
    // breaks here, because the text of the PDF page runs over several lines. The times appear
    // without seconds.
    EXPECT_TRUE(zeilen.match(text).hasMatch()) << text.toStdString();
    testutil::PdfSeiteFotografieren(doc, QSize(827, 1169), QStringLiteral("Aktionsprotokoll_Druck"));
}

TEST_F(OptionenFenster, EMailEinstellungen)
{
    Testskript s;
    Zeigen<OptionenAllgemeines>(QStringLiteral("OptionenAllgemeines"), [&](OptionenAllgemeines& w) {
        Taste(Qt::Key_4, Qt::AltModifier);
        // Prepared before the click further down, which opens this dialog over the options window
        // and returns only when it has been closed.
        ImDialog(QStringLiteral("EMailEinstellungen"), [&](QDialog& d) {
            auto& e = static_cast<EMailEinstellungen&>(d);
            Fokus(e.Server);
            Tippen(QStringLiteral("smtp.example.org"));
            Fokus(e.Benutzer);
            Tippen(QStringLiteral("buchhaltung"));
            Fokus(e.Absender);
            Tippen(QStringLiteral("buchhaltung@example.org"));
            EXPECT_FALSE(Bild(&e, QStringLiteral("EMailEinstellungen")).isEmpty());
            // Found by its object name, as the button is not reached through a member here.
            e.findChild<QPushButton*>(QStringLiteral("OK"))->click();
        });
        w.Commask1_Click(20);
        // The options window is cancelled, yet the values read below are stored: the mail settings
        // are saved by the "OK" of their own dialog and do not depend on the outer one.
        w.Commask1_Click(0);
    });
    const SmtpEinstellungen e = MailserverLesen();
    EXPECT_EQ(e.Server, QStringLiteral("smtp.example.org"));
    EXPECT_EQ(e.Benutzer, QStringLiteral("buchhaltung"));
    EXPECT_EQ(e.Absender, QStringLiteral("buchhaltung@example.org"));
    // Nothing was typed for the password, so it must be read back as empty.
    EXPECT_TRUE(e.Kennwort.isEmpty());
}

} // namespace
