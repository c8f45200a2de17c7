// The outline editor takes what is being typed when the line is saved without leaving the field:
// F9 and the close question's "Ja" write the number still in its field, a number out of range
// is refused with the field's message and nothing is written.
#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include "GliederungTestHilfe.h"
#include "core/Einstellungen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "reports/outlines/Gliederung.h"
#include "reports/outlines/Gliederungseditor.h"
#include "reports/outlines/fenster/GliederungsMaske.h"
#include "testutil.h"

namespace {

// Types a number into the outline editor, saves without leaving the field, and compares the
// database with what was typed. SetUp stores one standard outline and records its name under
// LetzteGliederung. Öffnen then builds a window with a line already in change, and Gespeichert
// reads that line back over its own connection, so the checks see stored values and not what the
// editor shows.
class GliederungEingabeSpeichern : public GliederungUmgebung {
protected:
    void SetUp() override
    {
        GliederungUmgebung::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so its outcome has to be
        // asked for here before the database is used.
        if (HasFatalFailure())
            return;
        Testskript s;
        dao::DatabasePtr g;
        ASSERT_TRUE(GliederungsDatenbankOeffnen(g));
        StandardGliederungAnlegen(true, true, QStringLiteral("GuV HGB"), *g);
        g->Close();
        EinstellungSchreiben(QStringLiteral("LetzteGliederung"), QStringLiteral("GuV HGB"));
    }

    // The editor inside the main window's MDI area, its first text line in change.
    GliederungsMaske* Öffnen()
    {
        haupt_ = std::make_unique<QMainWindow>();
        // The main window takes over the MDI area and the MDI area the editor, so resetting haupt_
        // deletes them all.
        auto* mdi = new QMdiArea;
        haupt_->setCentralWidget(mdi);
        haupt_->resize(1200, 820);
        auto* f = new GliederungsMaske;
        f->Laden();
        rahmen_ = mdi->addSubWindow(f);
        haupt_->show();
        rahmen_->showMaximized();
        EXPECT_TRUE(f->Aktivieren());
        QApplication::setActiveWindow(haupt_.get());
        // hasFocus() is true only inside the active window, so the focus checks of the test depend
        // on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(haupt_.get(), 60000));
        for (size_t i = 0; i < f->Zeilen().size(); ++i)
            if (f->Zeilen()[i].Positionsart) {
                // ZeileWählen counts from 1, the vector from 0.
                f->ZeileWählen(int(i) + 1);
                break;
            }
        f->TDBGrid1->setFocus();
        QTest::keyClick(f->TDBGrid1, Qt::Key_Return);   // "Ändern"
        // EXPECT instead of ASSERT, because ASSERT needs a function returning void; the test
        // asserts the same state again.
        EXPECT_TRUE(f->Bearbeitung());
        return f;
    }

    // Returns a default-constructed line if the database does not open or no line has this number.
    Gliederungszeilenwerte Gespeichert(int32_t lfdnr)
    {
        dao::DatabasePtr g;
        EXPECT_TRUE(GliederungsDatenbankOeffnen(g));
        Gliederungszeilenwerte gefunden;
        if (g) {
            for (const Gliederungszeilenwerte& z : GliederungszeilenLesen(*g, {QStringLiteral("GuV HGB"), true}))
                if (z.LfdNr == lfdnr)
                    gefunden = z;
            g->Close();
        }
        return gefunden;
    }

    std::unique_ptr<QMainWindow> haupt_;
    // Becomes null by itself once the subwindow is deleted, so it can still be asked after
    // close().
    QPointer<QMdiSubWindow> rahmen_;
};

// Uses the same index as TDBNumber1: 0 level, 1 from month, otherwise to month.
Variant Feldwert(const Gliederungszeilenwerte& z, int feld)
{
    return feld == 0 ? z.Gliederungsebene : feld == 1 ? z.VonMonat : z.BisMonat;
}

TEST_F(GliederungEingabeSpeichern, TheNumberStillInItsFieldIsSavedOrRefused)
{
    enum class Weg { F9, SchließenJa };
    // The cases share one database, so their order matters: "to month" is saved as 9, then as 7,
    // and the refused 13 must leave that 7 in place.
    const struct {
        const char* name;
        int feld;   // TDBNumber1(i): level, from month, to month
        const char* getippt;
        Weg weg;
        bool abgelehnt;
    } fälle[] = {
        {"level, F9", 0, "2", Weg::F9, false},
        {"from month, F9", 1, "4", Weg::F9, false},
        {"to month, F9", 2, "9", Weg::F9, false},
        {"to month, close and Ja", 2, "7", Weg::SchließenJa, false},
        {"to month out of range, F9", 2, "13", Weg::F9, true},
        {"level out of range, F9", 0, "5", Weg::F9, true},
    };
    for (const auto& fall : fälle) {
        SCOPED_TRACE(fall.name);
        GliederungsMaske* f = Öffnen();
        ASSERT_TRUE(f->Bearbeitung());
        const int32_t lfdnr = f->Zeilen()[size_t(f->AktuelleZeile() - 1)].LfdNr;
        const Variant vorher = Feldwert(Gespeichert(lfdnr), fall.feld);
        ASSERT_NE(vorher.toString(), QString::fromUtf8(fall.getippt)) << "the typed value must be new";
        TDBNumber* feld = f->TDBNumber1[size_t(fall.feld)];
        ASSERT_TRUE(feld->isEnabled());
        // With the tab reason a Qt line edit selects its whole text, so the typed digits replace
        // the old number; the comparison of text() below would notice digits that were merely
        // appended.
        feld->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(feld->hasFocus());
        QTest::keyClicks(feld, QString::fromUtf8(fall.getippt));
        ASSERT_EQ(feld->text(), QString::fromUtf8(fall.getippt));

        if (fall.abgelehnt) {
            Testskript s({vbOK});
            QTest::keyClick(feld, Qt::Key_F9);
            ASSERT_EQ(s.texte().size(), 1);
            EXPECT_TRUE(s.texte()[0].contains(QStringLiteral("Bitte korrigieren Sie die Eingabe!"))) << s.texte()[0].toStdString();
            EXPECT_TRUE(f->Bearbeitung()) << "the input stays for the correction";
            EXPECT_EQ(feld->text(), QString::fromUtf8(fall.getippt));
            EXPECT_TRUE(feld->hasFocus());
            EXPECT_EQ(Feldwert(Gespeichert(lfdnr), fall.feld).toString(), vorher.toString()) << "nothing written";
            testutil::Bildschirmfoto(haupt_.get(), QStringLiteral("GliederungEingabeAbgelehnt"));
            // The refused line is still in change, so closing asks again; vbNo gives the input up.
            Testskript ende({vbNo});
            rahmen_->close();
        } else if (fall.weg == Weg::F9) {
            Testskript s;
            QTest::keyClick(feld, Qt::Key_F9);
            EXPECT_FALSE(f->Bearbeitung());
            EXPECT_EQ(Feldwert(Gespeichert(lfdnr), fall.feld).toString(), QString::fromUtf8(fall.getippt));
            testutil::Bildschirmfoto(haupt_.get(), QStringLiteral("GliederungEingabeGespeichert"));
            rahmen_->close();
        } else {
            Testskript s({vbYes});
            rahmen_->close();
            EXPECT_EQ(s.texte().size(), 1);
            EXPECT_EQ(Feldwert(Gespeichert(lfdnr), fall.feld).toString(), QString::fromUtf8(fall.getippt));
        }
        // Closing may delete the subwindow or just hide it; both count as closed.
        EXPECT_TRUE(rahmen_.isNull() || !rahmen_->isVisible()) << "the window has closed";
        haupt_.reset();
    }
}

}  // namespace
