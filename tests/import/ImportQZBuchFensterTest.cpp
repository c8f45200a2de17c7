// The dialog "Import aus QZ-Buch" as the user meets it: opened by the main window's command, the
// sources chosen and the kinds checked by keys, a run with its status panels, Escape during the
// run and the question it asks, no closing while the run is under way, F1 and Esc.
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "Buchungsschreiber.h"
#include "Importfenster.h"
#include "MandantUmgebung.h"
#include "core/Einstellungen.h"
#include "core/Optionen.h"
#include "import/fenster/ImportQZBuch.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "shell/MDIForm1.h"
#include "ui/Fensterregister.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class ImportQZBuchFensterTest : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        // The delivered files: a chart file of the test's own.
        share = dir.path() + u("share/");
        ASSERT_TRUE(QDir().mkpath(share));
        qputenv("QZBUCH_SHARE", share.toUtf8());
        ASSERT_NO_FATAL_FAILURE(Anlegen(2, 2024));
        {
            dao::DatabasePtr q = Datei(2);
            for (const char* k : {"1200", "8400"})
                testutil::ZeileEinfügen(*q, u("Konten"), {{u("KontoNr"), u(k)}, {u("Bezeichnung"), u("Konto ") + u(k)}});
            for (int i = 1; i <= 30; ++i)
                testutil::BuchungSchreiben(*q, {i, Date::fromYmd(2024, 1 + i % 12, 3), false, "1200", "8400", nullptr, Euro(i), Euro(i), Euro(0)});
            for (int i = 1; i <= 25; ++i)
                testutil::ZeileEinfügen(*q, u("Kostenstellen"), {{u("Kostenstelle"), double(i)}, {u("Text"), QStringLiteral("KS %1").arg(i)}});
            q->Close();
        }
        {
            dao::DatabasePtr k = ArbeitsbereichHolen().CreateDatabase(share + KontenplandateiName);
            dao::TableDefPtr t = k->CreateTableDef(u("SKR Test"));
            t->AppendField(dao::Field(u("KontoNr"), dao::dbText, 10));
            t->AppendField(dao::Field(u("Bezeichnung"), dao::dbText, 40));
            k->AppendTableDef(t);
            testutil::ZeileEinfügen(*k, u("[SKR Test]"), {{u("KontoNr"), u("0400")}, {u("Bezeichnung"), u("Technische Anlagen")}});
            k->Close();
        }
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2024));
        ImportQZBuchRegistrieren();
        h = HauptfensterZeigen();
    }
    void TearDown() override
    {
        HauptfensterSchließen(h);
        FensterregisterLeeren();
        MandantUmgebung::TearDown();
        qunsetenv("QZBUCH_SHARE");
    }

    // Opens the dialog by the main window's command and runs `bedienen` on it while it is shown.
    void Bedienen(const std::function<void(ImportQZBuch&)>& bedienen)
    {
        EXPECT_TRUE(BefehlBedienen<ImportQZBuch>(*h, u("ImportQZ-Buch"), fenster, bedienen, [](ImportQZBuch& f) { f.close(); }));
    }

    // Moves a list to entry `index` by arrow keys typed into it.
    static void Wählen(QComboBox* c, int index)
    {
        c->setFocus();
        while (c->currentIndex() < index)
            QTest::keyClick(c, Qt::Key_Down);
        while (c->currentIndex() > index)
            QTest::keyClick(c, Qt::Key_Up);
    }
    static void Ankreuzen(QCheckBox* c)
    {
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Space);
    }
    static void Drücken(QPushButton* b)
    {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }
    static QStringList Einträge(const QComboBox* c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
    static std::vector<bool> Frei(const ImportQZBuch& f)
    {
        std::vector<bool> v;
        for (int k = 0; k < ImportartAnzahl; ++k)
            v.push_back(f.Check1[size_t(k)]->isEnabled() && f.Combo2[size_t(k)]->isEnabled());
        v.push_back(f.TDBDate1[0]->isEnabled() && f.TDBDate1[1]->isEnabled());
        v.push_back(f.Command1[1]->isEnabled());
        return v;
    }
    long Zeilen(const char* tabelle) { return db().OpenRecordset(u("SELECT * FROM ") + u(tabelle))->RecordCount(); }

    QString share;
    QPointer<MDIForm1> h;
    ImportQZBuch* fenster = nullptr;
};

TEST_F(ImportQZBuchFensterTest, SourceChoiceEnablesTheKindsItCanGive)
{
    Bedienen([&](ImportQZBuch& f) {
        EXPECT_EQ(f.windowTitle(), u("Import aus QZ-Buch"));
        EXPECT_EQ(f.C1Label1[5]->text(), u("Der Import erfolgt immer in den aktiven Mandanten, aktuell Mandant-Nr: 1"));
        EXPECT_EQ(Einträge(f.Combo1[0]), (QStringList{u("Kein Mandant gewählt"), u("Mandant-Nr: 0002")}));
        EXPECT_EQ(Einträge(f.Combo1[1]), (QStringList{u("Kein Kontenplan gewählt"), u("SKR Test")}));
        EXPECT_EQ(Einträge(f.Combo2[1]), (QStringList{u("Nicht einfügen"), u("Ersetzen"), u("Hinzufügen")}));
        EXPECT_EQ(Einträge(f.Combo2[3]), QStringList{u("Immer hinzufügen")});
        // The journal's dates are the booking year.
        EXPECT_EQ(f.TDBDate1[0]->Value().toDate(), Date::fromYmd(2024, 1, 1));
        EXPECT_EQ(f.TDBDate1[1]->Value().toDate(), Date::fromYmd(2024, 12, 31));
        // Nothing chosen: nothing can be started.
        EXPECT_EQ(Frei(f), (std::vector<bool>{false, false, false, false, false, false, false}));

        Wählen(f.Combo1[0], 1);
        EXPECT_EQ(LetzterStatustext(), u("Auswahl eines Mandanten"));
        // Enter moves on to the next field.
        QTest::keyClick(f.Combo1[0], Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), f.Combo1[1]);
        EXPECT_EQ(LetzterStatustext(), u("Auswahl eines mitgelieferten Kontenplanes"));
        EXPECT_EQ(Frei(f), (std::vector<bool>{true, true, true, true, true, true, true}));
        Ankreuzen(f.Check1[1]);
        EXPECT_EQ(LetzterStatustext(), u("Einstellung, welche Daten importiert werden sollen"));
        EXPECT_TRUE(f.Check1[1]->isChecked());

        // A chart gives accounts only: the other kinds are cleared and disabled, the client list reset.
        Wählen(f.Combo1[1], 1);
        EXPECT_EQ(f.Combo1[0]->currentIndex(), 0);
        EXPECT_FALSE(f.Check1[1]->isChecked());
        EXPECT_EQ(Frei(f), (std::vector<bool>{true, false, false, false, false, false, true}));

        // A client again resets the chart list; the kinds come back unchecked.
        Wählen(f.Combo1[0], 1);
        EXPECT_EQ(f.Combo1[1]->currentIndex(), 0);
        EXPECT_EQ(Frei(f), (std::vector<bool>{true, true, true, true, true, true, true}));
        for (QCheckBox* c : f.Check1)
            EXPECT_FALSE(c->isChecked());

        {
            // Nothing checked: asked to choose first. Then "Nein" to the confirmation changes nothing.
            Testskript s({vbOK, vbNo});
            Drücken(f.Command1[1]);
            Ankreuzen(f.Check1[4]);
            Drücken(f.Command1[1]);
            ASSERT_EQ(s.gezeigt().size(), 2u);
            EXPECT_EQ(s.gezeigt()[0].text, u("Bitte wählen Sie zuerst aus, welche Daten importiert werden sollen!"));
            EXPECT_EQ(s.gezeigt()[1].titel, u("Import aus QZ-Buch"));
            EXPECT_TRUE(s.gezeigt()[1].text.startsWith(u("Soll der Import jetzt durchgeführt werden?")));
        }
        EXPECT_EQ(Zeilen("Kostenstellen"), 0);
        EXPECT_EQ(QApplication::focusWidget(), f.Command1[0]);

        const int hilfen = HilfeAufrufe();
        QTest::keyClick(f.Combo2[0], Qt::Key_F1);
        EXPECT_EQ(HilfeAufrufe(), hilfen + 1);
        EXPECT_EQ(LetzterHilfekontext(), ImportQZBuch::HilfeKontext);
        // Esc without a run closes the window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    });
}

TEST_F(ImportQZBuchFensterTest, RunShowsItsStatusAndEscapeAsksWhetherToStop)
{
    Bedienen([&](ImportQZBuch& f) {
        Wählen(f.Combo1[0], 1);
        Ankreuzen(f.Check1[Importart::Journal]);
        Ankreuzen(f.Check1[Importart::Kostenstellen]);
        bool geprüft = false;
        // At the journal's tenth row: the window stays, the panels show where the run is, and
        // Escape typed into the window asks the question.
        std::function<void(int)> imLauf = [&](int versuche) {
            if (f.Importlaufstatus != 1) {
                if (versuche > 0)
                    QTimer::singleShot(0, [&imLauf, versuche] { imLauf(versuche - 1); });
                return;
            }
            geprüft = true;
            EXPECT_EQ(f.KopierStatus[3]->format(), u("30"));
            EXPECT_EQ(f.KopierStatus[3]->value(), 34);
            EXPECT_EQ(f.RecStatus[3]->text(), u("10"));
            EXPECT_FALSE(f.Command1[0]->isEnabled() || f.Command1[1]->isEnabled());
            f.close();
            EXPECT_TRUE(f.isVisible());
            testutil::Bildschirmfoto(&f, u("ImportQZBuch_Lauf"));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_Escape);
            EXPECT_EQ(f.Importlaufstatus, 2);
        };
        QTimer::singleShot(0, [&imLauf] { imLauf(1000); });
        {
            // Yes to the run, Yes to stopping the journal, No when the cost centres ask again.
            Testskript s({vbYes, vbYes, vbNo});
            Drücken(f.Command1[1]);
            const QStringList texte = s.texte();
            ASSERT_EQ(texte.size(), 3);
            EXPECT_EQ(texte[1], u("Möchten Sie die Bearbeitung abbrechen?"));
            EXPECT_EQ(s.gezeigt()[1].vorgabeKnopf(), vbDefaultButton2);
        }
        EXPECT_TRUE(geprüft);
        EXPECT_EQ(f.Importlaufstatus, 0);
        // The journal stopped after ten rows; the cost centres went on whole after the No.
        EXPECT_EQ(f.RecStatus[3]->text(), u("10"));
        EXPECT_EQ(f.RecStatus[4]->text(), u("25"));
        EXPECT_EQ(f.KopierStatus[4]->format(), u("25"));
        EXPECT_EQ(f.KopierStatus[3]->value(), 0);
        EXPECT_EQ(Zeilen("Journal"), 10);
        EXPECT_EQ(Zeilen("Kostenstellen"), 25);
        EXPECT_TRUE(f.Command1[0]->isEnabled() && f.Command1[1]->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), f.Command1[0]);
        testutil::Bildschirmfoto(&f, u("ImportQZBuch_Ende"));
    });
}

// A chart's accounts through the window, then a client's journal with two locked months: what was
// not imported is told after the run.
TEST_F(ImportQZBuchFensterTest, ChartAccountsThenTheLinesOfWhatWasNotImported)
{
    ASSERT_TRUE(EinstellungSchreiben(u("MonatSperre2024"), u("1;1;0;0;0;0;0;0;0;0;0;0")));
    Bedienen([&](ImportQZBuch& f) {
        Wählen(f.Combo1[1], 1);
        Ankreuzen(f.Check1[Importart::Konten]);
        {
            Testskript s({vbYes});
            Drücken(f.Command1[1]);
        }
        EXPECT_EQ(f.RecStatus[0]->text(), u("1"));
        EXPECT_EQ(f.KopierStatus[0]->format(), u("1"));
        EXPECT_EQ(Zeilen("Konten"), 1);

        Wählen(f.Combo1[0], 1);
        Ankreuzen(f.Check1[Importart::Konten]);
        Ankreuzen(f.Check1[Importart::Journal]);
        EXPECT_FALSE(f.Check1[Importart::Konten]->isChecked());
        Testskript s({vbYes, vbOK});
        Drücken(f.Command1[1]);
        ASSERT_EQ(s.texte().size(), 2);
        // Bookings 1, 12, 13, 24 and 25 lie in January and February.
        EXPECT_EQ(s.texte()[1], u("Der Import ist beendet. Nicht alle Daten wurden importiert:\r\r"
                                  "Journal: nicht importiert wegen aktiviertem Monatsabschluss: 5"));
        EXPECT_EQ(f.RecStatus[3]->text(), u("25"));
        EXPECT_EQ(Zeilen("Journal"), 25);
    });
}

}  // namespace
