// The assignment dialog and the check window of the EÜR form, offscreen through their controls.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "EURTestHilfe.h"
#include "PdfBild.h"
#include "core/Programmstatus.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/fenster/Reportfenster.h"
#include "reports/Druckparameter.h"
#include "reports/Reportauswahl.h"
#include "reports/Standardreports.h"
#include <QDir>
#include <QPdfDocument>
#include <QPdfSelection>
#include "core/Passwort.h"
#include "platform/ui/Testskript.h"
#include "reports/statements/fenster/EURPruefen.h"
#include "reports/statements/fenster/EURZuweisungen.h"

namespace {

// Seeds the accounts so that each check of the check window has a known answer: 4400 and 8400 are
// assigned, 4600 is assigned but made with the extra flag true, 4500 has neither assignment nor
// movement, and 1200 has movement but no assignment. Changing one of them shifts the expected
// lists in several tests.
class EURDialoge : public EURUmgebung {
protected:
    void SetUp() override
    {
        EURUmgebung::SetUp();
        Konto("4400", "Miete");
        Konto("4500", "Porto");
        Konto("4600", "Alt", "A", "G", true);
        Konto("8400", "Erlöse 19 %", "E");
        Konto("1200", "Bank", "B", "B");
        Wert("8400", "Monat01Haben", 500);
        Wert("1200", "Monat01Soll", 500);
        // Daten takes no year, and the titles and check names expected below contain 2024.
        EURFormularJahr = 2024;
        Testskript s;
        // Must come before EURFormularTexte, which copies the stored account lists into the line
        // table. A failed ASSERT in SetUp also keeps the test body from running.
        ASSERT_TRUE(EinstellungSchreiben(EURZuweisungsschlüssel(16, 2), u("+4400")));
        ASSERT_TRUE(EinstellungSchreiben(EURZuweisungsschlüssel(4, 2), u("+8400|-4600")));
        EURFormularTexte(zeilen, 2024);
    }

    // Finds a button by its object name, so Knopf(w, 2) is "Command1(2)". In the assignment dialog
    // 0 cancels, 1 is OK, 2 and 3 add with plus and minus, 4 deletes, 5 imports and 6 opens the
    // check; in the check window 1 prints. The result is null for an unknown index.
    QPushButton* Knopf(QWidget& w, int i) { return w.findChild<QPushButton*>(u("Command1(%1)").arg(i)); }

    // Gives one string per row with the cells joined by '|'. Hidden columns are left out entirely,
    // so a row has fewer parts when a check hides a column; a cell without an item counts as empty
    // text.
    static QStringList Liste(QTableWidget* t)
    {
        QStringList z;
        for (int r = 0; r < t->rowCount(); ++r) {
            QStringList zelle;
            for (int c = 0; c < t->columnCount(); ++c)
                if (!t->isColumnHidden(c))
                    zelle << (t->item(r, c) ? t->item(r, c)->text() : QString());
            z << zelle.join(u'|');
        }
        return z;
    }

    ArrayObjekt zeilen;
};

// Takes one dialog from its preselection through adding, deleting and changing the line to OK, and
// shows on the way that edits live in the working table until OK writes them.
TEST_F(EURDialoge, AssignmentDialogAddsDeletesAndSavesAllRows)
{
    Testskript s;
    EURZuweisungen d;
    d.Daten(zeilen, 16, 2, QApplication::font());
    QStringList filter;
    // One answer for each of the three add clicks, used up in order. takeFirst needs a non-empty
    // list, so a further click on an add button needs a further answer here.
    QStringList antworten{u("4500"), u("4400"), QString()};
    // Stands in for the account selection: it gets the filter the dialog built and returns an
    // account number, where an empty string means that nothing was chosen.
    d.Kontoauswahl = [&](const QString& f) {
        filter << f;
        return antworten.takeFirst();
    };
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.windowTitle(), u("Kontenzuweisungen EÜR-Formular 2024"));
    auto* liste = d.findChild<QTableWidget*>(u("TDBList1"));
    auto* zeile = d.findChild<QComboBox*>(u("TDBCombo1"));
    ASSERT_TRUE(liste && zeile);
    // Preselected: line 16, column 2, with its account and kind.
    EXPECT_EQ(zeile->currentText(), EURZeilentext(16, 2024));
    EXPECT_EQ(Liste(liste), QStringList{u("+|4400|Miete")});
    EXPECT_TRUE(d.findChild<QRadioButton*>(u("Option1(0)"))->isChecked());

    Knopf(d, 2)->click();  // Hinzu Plus: 4500
    Knopf(d, 3)->click();  // Hinzu Minus: 4400 again
    Knopf(d, 2)->click();  // nothing chosen
    EXPECT_EQ(Liste(liste), (QStringList{u("+|4400|Miete"), u("+|4500|Porto"), u("-|4400|Miete")}));
    ASSERT_EQ(filter.size(), 3);
    EXPECT_EQ(filter[0], u("(Ausblenden = False) AND (KontoNr NOT IN('8400','4600','4400'))"));
    EXPECT_EQ(filter[1], u("(Ausblenden = False) AND (KontoNr NOT IN('8400','4600','4400','4500'))"));
    // Deleting the last row makes the new last row current.
    liste->setCurrentCell(2, 0);
    Knopf(d, 4)->click();
    EXPECT_EQ(liste->currentRow(), 1);
    // Row 0 is the plus entry of 4400; its minus entry has just been deleted. What remains is
    // +4500, the value expected later in the check and after OK.
    liste->setCurrentCell(0, 0);
    Knopf(d, 4)->click();
    EXPECT_EQ(Liste(liste), QStringList{u("+|4500|Porto")});
    EXPECT_FALSE(testutil::Bildschirmfoto(&d, u("EURZuweisungen")).isEmpty());

    // Another line: the list follows the choice; the income kind is shown.
    const int r4 = EURVorauswahl(d.Zuweisungstabelle(), 4, 2);
    d.ZeileWählen(r4);
    EXPECT_EQ(Liste(liste), (QStringList{u("+|8400|Erlöse 19 %"), u("-|4600|Alt")}));
    EXPECT_TRUE(d.findChild<QRadioButton*>(u("Option1(1)"))->isChecked());

    // "Prüfen..." sees the edits not yet written.
    QString geprüft;
    // Replaces the opening of the check window and keeps the value of 16/2 from the table handed
    // over. It reads +4500 while the stored setting is still +4400.
    d.PrüfungÖffnen = [&](const ArrayObjekt& z) {
        geprüft = z.Value(EURVorauswahl(z, 16, 2), EURZuweisungsspalte::Wert).toString();
    };
    Knopf(d, 6)->click();
    EXPECT_EQ(geprüft, u("+4500"));
    EXPECT_EQ(EURZuweisungseinstellungenLesen().Wert(16, 2), u("+4400"));

    // Check1(1) belongs to EURZugewieseneKontenSchlüssel and Check1(0) to
    // EURInaktiveKontenSchlüssel. Only the first is switched off here, so the other option must
    // still read true after OK.
    d.findChild<QCheckBox*>(u("Check1(1)"))->setChecked(false);
    Knopf(d, 1)->click();  // OK
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    const EURZuweisungseinstellungen e = EURZuweisungseinstellungenLesen();
    EXPECT_EQ(e.Wert(16, 2), u("+4500"));
    EXPECT_EQ(e.Wert(4, 2), u("+8400|-4600"));
    // Einstellung returns a pair: first is the Wert field, second is Memowert.
    EXPECT_EQ(Einstellung(EURZuweisungsschlüssel(17, 2)).first, QString());  // every row, also the empty ones
    EXPECT_FALSE(EUROptionLesen(EURZugewieseneKontenSchlüssel));
    EXPECT_TRUE(EUROptionLesen(EURInaktiveKontenSchlüssel));
}

// Two ways out of the dialog other than OK: Cancel drops the assignments but keeps the check
// boxes, and a successful import stores the other client's assignments and closes the dialog
// itself.
TEST_F(EURDialoge, CancelStoresOnlyTheOptionsAndImportCopiesAnotherClient)
{
    Testskript s;
    {
        EURZuweisungen d;
        d.Daten(zeilen, 0, 1, QApplication::font());
        // Answers with an account on each call, so an add that went ahead without a chosen line
        // would leave a row in the list.
        d.Kontoauswahl = [](const QString&) { return u("4500"); };
        d.show();
        QApplication::processEvents();
        auto* zeile = d.findChild<QComboBox*>(u("TDBCombo1"));
        EXPECT_EQ(zeile->currentIndex(), -1);
        Knopf(d, 2)->click();  // no line chosen: nothing
        EXPECT_EQ(d.findChild<QTableWidget*>(u("TDBList1"))->rowCount(), 0);
        d.ZeileWählen(EURVorauswahl(d.Zuweisungstabelle(), 16, 2));
        // The working row 16/2 now has 4500 added to 4400. Cancel must drop this, so the setting
        // is expected to be +4400 as before.
        Knopf(d, 2)->click();
        d.findChild<QCheckBox*>(u("Check1(0)"))->setChecked(false);
        Knopf(d, 0)->click();
        EXPECT_EQ(EURZuweisungseinstellungenLesen().Wert(16, 2), u("+4400"));
        EXPECT_FALSE(EUROptionLesen(EURInaktiveKontenSchlüssel));
    }

    // An ASSERT inside a helper only leaves the helper. This wrapper ends the test as well if
    // client 7 could not be set up.
    ASSERT_NO_FATAL_FAILURE(Anlegen(7));
    {
        dao::DatabasePtr sieben = Datei(7);
        // Differs from client 1's +4400 both in its accounts and in their order, so the import
        // shows whether the text was taken over unchanged. EinstellungSchreiben takes no database,
        // hence the direct insert into the file of client 7.
        testutil::ZeileEinfügen(*sieben, u("Einstellungen"),
                                {{u("Einstellung"), Variant(EURZuweisungsschlüssel(16, 2))}, {u("Wert"), Variant(u("+4500|+4400"))}});
        sieben->Close();
    }
    EURZuweisungen d;
    d.Daten(zeilen, 16, 2, QApplication::font());
    d.show();
    QApplication::processEvents();
    {   // Not a client number: nothing happens, the dialog stays open.
        Meldungsskript m;
        // A lenient number conversion would read 1e3 as 1000; the dialog must not take it as a
        // client number.
        m.eingabe(u("1e3"));
        Knopf(d, 5)->click();
        EXPECT_TRUE(d.isVisible());
        // One box, the same count as in the successful import below, so no further message follows
        // the rejected entry.
        EXPECT_EQ(m.gezeigt().size(), 1u);
    }
    Meldungsskript m;
    m.eingabe(u("7"));
    Knopf(d, 5)->click();
    ASSERT_EQ(m.gezeigt().size(), 1u);
    EXPECT_EQ(m.gezeigt()[0].titel, u("EÜR-Zuweisungen importieren"));
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(EURZuweisungseinstellungenLesen().Wert(16, 2), u("+4500|+4400"));
    // The row inserted for client 7 covers only 16/2; the assignment of 4/2 in the current client
    // must survive the import.
    EXPECT_EQ(EURZuweisungseinstellungenLesen().Wert(4, 2), u("+8400|-4600"));
}

TEST_F(EURDialoge, CheckWindowRunsTheChosenCheckOnTheWorkingTable)
{
    Testskript s;
    ArrayObjekt z = EURZuweisungstabelle(zeilen);
    // Changes only the table, not the settings. With 4400 now in 16/2 and 17/2, check 1 can find
    // the double only if it works on the table it was given.
    z.SetValue(EURVorauswahl(z, 17, 2), EURZuweisungsspalte::Wert, Variant(u("+4400")));  // unsaved: a double
    EURPruefen p;
    p.Daten(z, QApplication::font());
    auto* art = p.findChild<QComboBox*>(u("Combo1"));
    auto* grid = p.findChild<QTableWidget*>(u("TDBGrid1"));
    auto* drucken = Knopf(p, 1);
    ASSERT_TRUE(art && grid && drucken);
    EXPECT_EQ(art->count(), 7);
    EXPECT_EQ(art->itemText(4), u("Aktive und in 2024 bebuchte GuV-Konten ohne Zeilenzuweisung"));
    art->setCurrentIndex(1);  // before the window shows: no check
    EXPECT_EQ(p.Überschrift(), u("Ergebnis der Prüfung"));
    // Back to 0 so that choosing 1 after the window shows is a real change; QComboBox sends no
    // change signal when the index stays the same.
    art->setCurrentIndex(0);
    p.show();
    QApplication::processEvents();
    EXPECT_EQ(p.windowTitle(), u("EÜR-Formular prüfen 2024"));

    art->setCurrentIndex(1);
    // Each place of a doubly assigned account counts: one account in two lines gives two errors
    // and two rows.
    EXPECT_EQ(p.Überschrift(), u("Prüfung für: Doppelzuweisungen -> 2 Fehler gefunden"));
    EXPECT_EQ(Liste(grid), (QStringList{u("4400|Miete|Zeile/Spalte: 16/2|") + EURZeilentext(16, 2024),
                                       u("4400|Miete|Zeile/Spalte: 17/2|") + EURZeilentext(17, 2024)}));
    EXPECT_TRUE(drucken->isEnabled());
    art->setCurrentIndex(2);
    // Some labels hold two texts separated by CR LF, the one for column 2 first; the grid shows
    // just that first part.
    EXPECT_EQ(Liste(grid), QStringList{u("4600|Alt|Zeile/Spalte: 4/2|") + EURZeilentext(4, 2024).split(u("\r\n")).first()});
    art->setCurrentIndex(4);
    EXPECT_EQ(grid->rowCount(), 0);  // the only unassigned active GuV account has no movement
    EXPECT_EQ(p.Überschrift(), u("Prüfung für: Aktive und in 2024 bebuchte GuV-Konten ohne Zeilenzuweisung -> keine fehlende Zuweisungen gefunden"));
    EXPECT_FALSE(drucken->isEnabled());
    art->setCurrentIndex(5);
    // This check leaves the fourth column hidden, so Liste returns three parts per row instead of
    // four.
    EXPECT_EQ(Liste(grid), QStringList{u("1200|Bank|bebuchtes Bestandskonto ohne Zuweisung (Verwendung in EÜR bitte separat prüfen)")});
    EXPECT_TRUE(grid->isColumnHidden(3));
    art->setCurrentIndex(3);
    // Check 3 ignores movement and therefore lists 4500, which check 4 left out.
    EXPECT_EQ(Liste(grid), QStringList{u("4500|Porto|keine Zuweisung")});
    // Going back to a check with line texts must show the fourth column again.
    art->setCurrentIndex(1);
    EXPECT_FALSE(grid->isColumnHidden(3));
    EXPECT_FALSE(testutil::Bildschirmfoto(&p, u("EURPruefen")).isEmpty());
    art->setCurrentIndex(0);
    // Entry 0 has an empty name, hence the two spaces in the heading. It also empties the grid and
    // disables printing.
    EXPECT_EQ(p.Überschrift(), u("Prüfung für:  -> keine gefunden"));
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_FALSE(drucken->isEnabled());
}

// Prints the double assignments to a PDF through the delivered list, with the print dialog
// answered by a function, and reads the text back from the file.
TEST_F(EURDialoge, CheckPrintsItsResultThroughItsDeliveredList)
{
    // Printed after a card (the year overview): the print dialog still offers the check's list.
    Programm().ReportVerzeichnis = dir.file(u("Report")) + u("/");
    QDir().mkpath(Programm().ReportVerzeichnis);
    ASSERT_GT(StandardreportsBereitstellen(QStringLiteral(QZ_SHARE_QUELLE) + u("Report/")), 0);
    Programm().AktuellesReportdatum = Date::fromYmd(2024, 12, 31);
    DruckParameter() = Druckparameter{};
    // The parameters are global and were reset just before, so this Reportart is the one thing
    // left over from an earlier print. The check must offer its own list in spite of it.
    DruckParameter().Reportart = 3;
    ReportfensterInstallieren();
    // The setter returns the job that was installed before; it is kept and put back after
    // printing, as is the dialog function below.
    auto jobVorher = DruckjobSetzen(std::make_unique<Reportmaschine>());
    QString maske, gewählt;
    const QString pdf = dir.file(u("EURPruefung.pdf"));
    auto dialogVorher = DruckdialogSetzen([&](Druckdialogzustand& z) {
        maske = z.Rahmentitel;
        // Cancels when no list is offered, since first() needs a non-empty list. The expectations
        // on the mask and the entry then show what was missing.
        z.Abbruch = z.Einträge.isEmpty();
        if (z.Abbruch)
            return;
        gewählt = z.Eintrag = z.Einträge.first();
        z.Knopf = 1;
        z.Ausgabeoption = 3;
        z.Format = 0;
        z.Exportdatei = pdf;
    });
    Testskript s;
    ArrayObjekt z = EURZuweisungstabelle(zeilen);
    z.SetValue(EURVorauswahl(z, 17, 2), EURZuweisungsspalte::Wert, Variant(u("+4400")));
    EURPruefen p;
    p.Daten(z, QApplication::font());
    p.show();
    QApplication::processEvents();
    p.findChild<QComboBox*>(u("Combo1"))->setCurrentIndex(1);   // the double assignments
    Knopf(p, 1)->click();
    QApplication::processEvents();
    // Restored before the first check that can end the test. The dialog function refers to local
    // variables of this test and must not stay installed after they are gone.
    DruckdialogSetzen(std::move(dialogVorher));
    DruckjobSetzen(std::move(jobVorher));
    EXPECT_TRUE(maske.contains(u("EURPrüfung*."))) << maske.toStdString();
    EXPECT_TRUE(gewählt.startsWith(u("EURPrüfung1.LST : "))) << gewählt.toStdString();
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
    const QString text = doc.getAllText(0).text();
    for (const QString& w : {u("Prüfung für: Doppelzuweisungen -> 2 Fehler gefunden"), u("(Mandant 1)"), u("Stand 31.12.2024"), u("Konto"), u("Hinweis"),
                             u("4400"), u("Miete"), u("Zeile/Spalte: 16/2"), u("Zeile/Spalte: 17/2")})
        EXPECT_TRUE(text.contains(w)) << w.toStdString() << " in " << text.toStdString();
    testutil::PdfSeiteFotografieren(doc, QSize(827, 1169), u("EURPruefung_Druck"));
}

}  // namespace
