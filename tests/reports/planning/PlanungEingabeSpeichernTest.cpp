// The BWA plan figures closed by the window's frame while a figure is still being typed: the window
// asks as "Schließen" does; "Ja" stores the figure, "Nein" drops it, "Abbrechen" keeps the window
// open with the figure.
#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include "MandantUmgebung.h"
#include "platform/controls/TDBGrid.h"
#include "platform/dao/Betrag.h"
#include "reports/planning/BWAPlanwerte.h"
#include "reports/planning/fenster/BWAPlanzahlen.h"
#include "testutil.h"

namespace {

// Types into a grid cell of a BWAPlanzahlen window inside a real MDI main window and closes the
// frame while the cell's editor is open. Each answer to the question gets a fresh window from
// Öffnen, and Gespeichert then reads what reached the database. The main window held by haupt_
// owns the MDI area, the frame and the plan window through Qt's parent chain, so resetting it ends
// them all, and rahmen_ turns null once the frame is deleted.
class PlanungEingabeSpeichern : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        db().Execute(QStringLiteral("INSERT INTO PlanzahlenBWAGliederung (BWAGliederungstexteLfdNr, Jahr, PlanzahlMonat01) VALUES (11, 2025, ?)"),
                     dao::dbFailOnError, {Variant(*Currency::parseDot(QStringLiteral("100")))});
        zeilen.ReDim(0, 1, 0, 14);
        const std::pair<int, const char*> l[] = {{11, "Umsatzerlöse"}, {13, "Raumkosten"}};
        for (int r = 0; r < 2; ++r) {
            zeilen.SetValue(r, 0, Variant(int32_t(l[r].first)));
            zeilen.SetValue(r, 1, Variant(QString::fromUtf8(l[r].second)));
        }
    }
    void TearDown() override
    {
        // The windows go first, while the environment they were opened in still stands.
        haupt_.reset();
        MandantUmgebung::TearDown();
    }

    BWAPlanzahlen* Öffnen()
    {
        haupt_ = std::make_unique<QMainWindow>();
        auto* mdi = new QMdiArea;
        haupt_->setCentralWidget(mdi);
        haupt_->resize(1400, 600);
        auto* w = new BWAPlanzahlen;
        w->Daten(QFont(), zeilen, 2025);
        rahmen_ = mdi->addSubWindow(w);
        haupt_->show();
        rahmen_->showMaximized();
        // Key events are sent to the focus widget, which needs an active window, so the test waits
        // for the activation before it types.
        QApplication::setActiveWindow(haupt_.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(haupt_.get(), 60000));
        return w;
    }

    // Line 13, March, as stored; empty without a row.
    QString Gespeichert()
    {
        dao::RecordsetPtr rs = db().OpenRecordset(
            QStringLiteral("SELECT PlanzahlMonat03 FROM PlanzahlenBWAGliederung WHERE BWAGliederungstexteLfdNr = 13 AND Jahr = 2025"));
        const QString t = rs->Eof() ? QString() : dao::BetragOderNull(rs->Value(0)).toPlainString();
        rs->Close();
        return t;
    }

    ArrayObjekt zeilen;
    std::unique_ptr<QMainWindow> haupt_;
    QPointer<QMdiSubWindow> rahmen_;
};

TEST_F(PlanungEingabeSpeichern, ClosingWhileAFigureIsTypedAsksFirst)
{
    const struct {
        int antwort;
        bool offen;
        const char* gespeichert;
    } fälle[] = {
        {vbYes, false, "250.5"},
        {vbNo, false, ""},
        {vbCancel, true, ""},
    };
    for (const auto& fall : fälle) {
        SCOPED_TRACE(fall.antwort);
        // A row left by the "Ja" case would make the two cases after it, which expect none, fail.
        db().Execute(QStringLiteral("DELETE FROM PlanzahlenBWAGliederung WHERE BWAGliederungstexteLfdNr = 13"), dao::dbFailOnError);
        BWAPlanzahlen* w = Öffnen();
        TDBGrid& g = *w->TDBGrid1;
        g.setFocus(Qt::TabFocusReason);
        g.SetRow(1);
        g.SetCol(BWAPlanspalte::Monat(3));
        QApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
        // The first key moved the focus from the grid to the new editor, so the focus widget is
        // fetched again.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor && g.isAncestorOf(editor)) << "the typed key opens the cell's editor";
        QTest::keyClicks(editor, QStringLiteral("50,5"));
        testutil::Bildschirmfoto(haupt_.get(), QStringLiteral("BWAPlanzahlenEingabeOffen"));
        {
            // The scripted answer covers the close alone; exactly one text means the question came
            // once.
            Testskript s({fall.antwort});
            rahmen_->close();
            ASSERT_EQ(s.texte().size(), 1);
            EXPECT_EQ(s.texte()[0], QStringLiteral("Möchten Sie die Eingabeänderungen speichern?"));
        }
        EXPECT_EQ(Gespeichert(), QString::fromUtf8(fall.gespeichert));
        // The frame may be hidden or already deleted, hence the null test before isVisible.
        EXPECT_EQ(!rahmen_.isNull() && rahmen_->isVisible(), fall.offen);
        // Only a window that stayed open may still be reached through w.
        if (fall.offen) {
            EXPECT_EQ(w->Planzeilen().Value(1, BWAPlanspalte::Monat(3)).toCurrency(), *Currency::parseDot(QStringLiteral("250.5")))
                << "the figure stays for the user";
            EXPECT_TRUE(w->Geändert());
        }
        // Deleting the windows sends no close event, so the case left open with "Abbrechen" is not
        // asked again.
        haupt_.reset();
    }
}

}  // namespace
