// A value typed into a cell of the EÜR form and still in the cell's editor is taken before a tool
// runs: pressed by its key or by the tool band, the command finds the value stored with its totals.
#include <memory>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTest>

#include "AbschlussTestHilfe.h"
#include "core/Einstellungen.h"
#include "platform/controls/TDBGrid.h"
#include "reports/statements/EURFormular.h"
#include "reports/statements/EURZuweisung.h"
#include "reports/statements/fenster/EURSeite.h"
#include "reports/statements/fenster/Formularseite.h"
#include "reports/statements/fenster/GuvBilanz.h"
#include "testutil.h"
#include "ui/Fensterregister.h"

namespace {

class GuvBilanzEingabeSpeichern : public AbschlussUmgebung {
protected:
    void SetUp() override
    {
        AbschlussUmgebung::SetUp();
        if (HasFatalFailure())
            return;
        qputenv("QZBUCH_SHARE", QZ_SHARE_QUELLE);
        EURSeiteInstallieren();
        Testskript s;
        ASSERT_TRUE(EinstellungSchreiben(EURZuweisungsschlüssel(4, 2), u("+8400")));
        ASSERT_TRUE(EinstellungSchreiben(EURZuweisungsschlüssel(16, 2), u("+4210")));
    }
    void TearDown() override
    {
        // The main window goes first, and the GuV inside it, while the form page and the registry
        // are still in place. After a failed ASSERT in the test this is the line that frees them.
        haupt_.reset();
        GuvBilanz::ExportdialogSetzen({});
        FormularseiteAnschließen({});
        FensterregisterLeeren();
        AbschlussUmgebung::TearDown();
        qunsetenv("QZBUCH_SHARE");
    }

    // The GuV inside the main window's MDI area on its EÜR page.
    GuvBilanz* Öffnen()
    {
        // haupt_ owns the area, the area its frame and the frame the GuV, so the returned pointer
        // is valid only until haupt_ is reset.
        haupt_ = std::make_unique<QMainWindow>();
        auto* mdi = new QMdiArea;
        haupt_->setCentralWidget(mdi);
        haupt_->resize(1300, 820);
        auto* f = new GuvBilanz;
        f->Daten(true);
        f->Laden();
        QMdiSubWindow* rahmen = mdi->addSubWindow(f);
        haupt_->show();
        rahmen->showMaximized();
        QApplication::setActiveWindow(haupt_.get());
        // QApplication::focusWidget() gives nothing while no window is active, and the test sends
        // its first key to that widget.
        EXPECT_TRUE(QTest::qWaitForWindowActive(haupt_.get(), 60000));
        f->C1Tab1->setCurrentIndex(3);
        QApplication::processEvents();
        return f;
    }

    std::unique_ptr<QMainWindow> haupt_;
};

TEST_F(GuvBilanzEingabeSpeichern, ACellStillInItsEditorIsStoredBeforeTheTool)
{
    // Both results start from 900,00: 900,00 - 250,75 = 649,25 and 900,00 - 100,50 = 799,50. The
    // stored text begins with the line, 18, and ends with the amount as typed and a bar.
    const struct {
        const char* name;
        bool perTaste;   // Alt+E ("Export") typed into the editor, else the tool "Jahr + 1" of the band
        const char* getippt;
        const char* gespeichert;
        const char* ergebnis;   // line 83, 2024
    } fälle[] = {
        {"Export by Alt+E", true, "250,75", "18;2;250,75|", "649,25"},
        {"Jahr + 1 from the tool band", false, "100,5", "18;2;100,5|", "799,50"},
    };
    for (const auto& fall : fälle) {
        SCOPED_TRACE(fall.name);
        Testskript s;
        // The setting outlives the window, so the second case would otherwise start with the
        // 250,75 of the first.
        ASSERT_TRUE(EinstellungSchreiben(EURManuellSchlüssel(2024), QString()));
        bool exportiert = false;
        QString ergebnisBeimExport;
        GuvBilanz* f = Öffnen();
        TDBGrid& g = *f->TDBGrid1[5];
        GuvBilanz::ExportdialogSetzen([&](const QString&, const Exportgitter&, QWidget*) {
            exportiert = true;
            ergebnisBeimExport = g.Columns(3).FooterText;
        });
        g.setFocus(Qt::TabFocusReason);
        g.setCurrentIndex(g.model()->index(18 - 1, 1 + 2));
        QApplication::processEvents();
        ASSERT_FALSE(g.Columns(3).Locked) << "line 18 is a manual line";
        // The first character goes to the grid and opens the editor, which takes the focus; the
        // remaining ones must go to that new widget.
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(fall.getippt).left(1));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor && g.isAncestorOf(editor)) << "the typed key opens the cell's editor";
        QTest::keyClicks(editor, QString::fromUtf8(fall.getippt).mid(1));
        ASSERT_EQ(editor->text(), QString::fromUtf8(fall.getippt));
        if (&fall == &fälle[0]) {
            EXPECT_FALSE(testutil::Bildschirmfoto(haupt_.get(), QStringLiteral("GuvBilanzEingabeOffen")).isEmpty());
        }

        if (fall.perTaste) {
            QTest::keyClick(editor, Qt::Key_E, Qt::AltModifier);
            EXPECT_TRUE(exportiert);
            EXPECT_EQ(ergebnisBeimExport, QString::fromUtf8(fall.ergebnis)) << "the export sees the typed value";
        } else {
            // Triggering the action moves no focus, so the editor is still open when the tool
            // starts. The tool leaves 2024, yet the value must be found under the key of 2024.
            f->Werkzeug(u("Jahr + 1"))->trigger();
            QApplication::processEvents();
        }
        EXPECT_EQ(EinstellungLesen(EURManuellSchlüssel(2024), Variant(), true), QString::fromUtf8(fall.gespeichert));
        f->close();
        haupt_.reset();
    }
}

}  // namespace
