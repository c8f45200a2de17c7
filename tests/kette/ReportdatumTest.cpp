// The report date as a user meets it: the program started late on New Year's Eve, the pre-return
// printed after midnight. Whatever date the print dialog shows, or the user types into it, is the
// date the printed form carries ("Stand …").
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPdfDocument>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

#include "UStVADruck.h"
#include "ImDialog.h"
#include "Tastenfolge.h"
#include "app/Programmfenster.h"
#include "core/Optionen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/report/Reportmaschine.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/Testskript.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "shell/MDIForm1.h"
#include "ui/Fensterregister.h"
#include "testutil.h"

namespace {

using namespace tasten;

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

class Reportdatum : public UStVADruck {};

struct Druckfall {
    const char* name;
    const char* getippt;   // typed into the dialog's date field; nullptr: left as shown
    const char* vorher;    // a date that does not exist, typed first and refused; nullptr: none
};

} // namespace

// At 00:09 on 01.01.2025 the official form of December 2024 is printed into a PDF file: the
// dialog's date, as shown or as typed, is the "Stand" of the form. A date that does not exist is
// named when the field is left, and the field keeps it for the correction.
TEST_F(Reportdatum, ThePrintedFormCarriesTheDateOfThePrintDialog)
{
    for (const Druckfall& fall : {Druckfall{"as shown", nullptr, nullptr}, Druckfall{"typed", "02.01.2025", nullptr},
                                  Druckfall{"corrected", "02.01.2025", "31.02.2025"}}) {
        SCOPED_TRACE(fall.name);
        jetzt = Date::fromYmdHms(2025, 1, 1, 0, 9, 0);
        h->activateWindow();
        QApplication::setActiveWindow(h);
        ASSERT_TRUE(QTest::qWaitForWindowActive(h, 60000));
        pdfDatei = dir.file(u("UStVA_") + u(fall.name).replace(u' ', u'_') + u(".pdf"));
        h->Befehl(u("AuswertenUStVA"));
        Ereignisse();
        QMdiSubWindow* rahmen = h->mdiArea()->activeSubWindow();
        auto* l = rahmen ? dynamic_cast<StammTabellen*>(rahmen->widget()) : nullptr;
        ASSERT_TRUE(l) << "the list window did not open";
        // December, the official form.
        l->Combo1[0]->setFocus();
        for (int i = 0; i < 20 && l->Combo1[0]->currentIndex() != 11; ++i)
            Taste(l->Combo1[0]->currentIndex() < 11 ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(l->Zustand().MonatVon, 12);
        for (QRadioButton* o : l->SSDBOptSet1[0]->findChildren<QRadioButton*>())
            if (o->isChecked())
                o->setFocus();
        for (int i = 0; i < 4 && l->SSDBOptSet1[0]->Value() != 1; ++i)
            Taste(Qt::Key_Down);
        ASSERT_EQ(l->SSDBOptSet1[0]->Value(), 1);

        QString gezeigt;
        bool bedient = false;
        ImDialog(u("DruckLL"), [&](QDialog& d) {
            d.activateWindow();
            QApplication::setActiveWindow(&d);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d, 60000));
            auto* datum = d.findChild<TDBDate*>(u("Reportdatum"));
            auto* ok = d.findChild<QPushButton*>(u("commask(1)"));
            auto* liste = d.findChild<QListWidget*>(u("List1"));
            ASSERT_TRUE(datum && ok && liste);
            // The first form of the list.
            liste->setFocus();
            Taste(Qt::Key_Home);
            ASSERT_GE(liste->currentRow(), 0);
            gezeigt = datum->text();
            if (fall.vorher) {
                datum->setFocus();
                Taste(Qt::Key_A, Qt::ControlModifier);
                Tippen(u(fall.vorher));
                Taste(Qt::Key_Tab);
                EXPECT_EQ(datum->text(), u(fall.vorher)) << "the refused text stays for the correction";
                EXPECT_EQ(QApplication::focusWidget(), datum);
            }
            if (fall.getippt) {
                datum->setFocus();
                Taste(Qt::Key_A, Qt::ControlModifier);
                Tippen(u(fall.getippt));
                gezeigt = datum->text();
            }
            testutil::Bildschirmfoto(&d, u("Reportdatum_Druckdialog_") + u(fall.name).replace(u' ', u'_'));
            ok->setFocus();
            Taste(Qt::Key_Return);
            bedient = !d.isVisible();
        });
        {
            // The offscreen platform counts as a screen here, so that the print dialog shows.
            const Meldungsanzeige vorher = MeldungsanzeigeSetzen({});
            Meldungsanzeige anzeige = vorher;
            anzeige.bildschirm = [] { return true; };
            MeldungsanzeigeSetzen(anzeige);
            struct Zurück {
                Meldungsanzeige a;
                ~Zurück() { MeldungsanzeigeSetzen(a); }
            } zurück{vorher};
            Testskript s(fall.vorher ? std::vector<int>{vbOK} : std::vector<int>{});
            QAction* drucken = nullptr;
            for (QAction* a : l->Band->actions())
                if (a->objectName() == u("Drucken"))
                    drucken = a;
            ASSERT_TRUE(drucken);
            QWidget* knopf = l->Band->widgetForAction(drucken);
            ASSERT_TRUE(knopf && knopf->isEnabled());
            QTest::mouseClick(knopf, Qt::LeftButton);
            Ereignisse();
            if (fall.vorher) {
                ASSERT_EQ(s.texte().size(), 1) << s.texte().join(u(" / ")).toStdString();
                for (const QString& t : s.texte())
                    EXPECT_TRUE(t.startsWith(u("Sie haben kein gültiges Datum eingegeben!"))) << t.toStdString();
            }
        }
        ASSERT_TRUE(bedient) << "the print dialog was not left by OK";
        ASSERT_FALSE(gezeigt.isEmpty());
        if (fall.getippt) {
            EXPECT_EQ(gezeigt, u(fall.getippt));
        }
        QPdfDocument doc;
        ASSERT_EQ(doc.load(pdfDatei), QPdfDocument::Error::None) << pdfDatei.toStdString();
        const QString text = doc.getAllText(0).text();
        EXPECT_TRUE(text.contains(u("Stand ") + gezeigt)) << "the dialog showed " << gezeigt.toStdString() << "; the form reads "
                                                           << text.left(300).toStdString();
        Meldungsskript still;
        rahmen->close();
        Ereignisse();
    }
}

// Enter on a date that does not exist ("29.02.2025") in the print dialog names it once; the key
// goes no further: the dialog stays open, nothing is printed, and the field keeps the focus and
// the text for the correction. The corrected date, ended by Enter, prints the form with it.
TEST_F(Reportdatum, EnterOnADateThatDoesNotExistStaysInThePrintDialogsField)
{
    jetzt = Date::fromYmdHms(2025, 1, 1, 0, 9, 0);
    pdfDatei = dir.file(u("UStVA_Enter.pdf"));
    h->Befehl(u("AuswertenUStVA"));
    Ereignisse();
    QMdiSubWindow* rahmen = h->mdiArea()->activeSubWindow();
    auto* l = rahmen ? dynamic_cast<StammTabellen*>(rahmen->widget()) : nullptr;
    ASSERT_TRUE(l) << "the list window did not open";
    l->Combo1[0]->setFocus();
    for (int i = 0; i < 20 && l->Combo1[0]->currentIndex() != 11; ++i)
        Taste(l->Combo1[0]->currentIndex() < 11 ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(l->Zustand().MonatVon, 12);
    for (QRadioButton* o : l->SSDBOptSet1[0]->findChildren<QRadioButton*>())
        if (o->isChecked())
            o->setFocus();
    for (int i = 0; i < 4 && l->SSDBOptSet1[0]->Value() != 1; ++i)
        Taste(Qt::Key_Down);
    ASSERT_EQ(l->SSDBOptSet1[0]->Value(), 1);

    bool bedient = false;
    ImDialog(u("DruckLL"), [&](QDialog& d) {
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d, 60000));
        auto* datum = d.findChild<TDBDate*>(u("Reportdatum"));
        auto* liste = d.findChild<QListWidget*>(u("List1"));
        ASSERT_TRUE(datum && liste);
        liste->setFocus();
        Taste(Qt::Key_Home);
        ASSERT_GE(liste->currentRow(), 0);
        datum->setFocus();
        Taste(Qt::Key_A, Qt::ControlModifier);
        Tippen(u("29.02.2025"));
        {
            Testskript s({vbOK});
            Taste(Qt::Key_Return);
            ASSERT_EQ(s.texte().size(), 1) << s.texte().join(u(" / ")).toStdString();
            EXPECT_TRUE(s.texte().first().startsWith(u("Sie haben kein gültiges Datum eingegeben!"))) << s.texte().first().toStdString();
        }
        ASSERT_TRUE(d.isVisible()) << "the key went on to the default button";
        EXPECT_EQ(QApplication::focusWidget(), datum);
        EXPECT_EQ(datum->text(), u("29.02.2025"));
        EXPECT_FALSE(QFileInfo::exists(pdfDatei)) << "something was printed";
        testutil::Bildschirmfoto(&d, u("Reportdatum_Druckdialog_Enter_abgelehnt"));
        // Corrected and ended by Enter: the dialog prints.
        Taste(Qt::Key_A, Qt::ControlModifier);
        Tippen(u("02.01.2025"));
        Taste(Qt::Key_Return);
        bedient = !d.isVisible();
    });
    {
        const Meldungsanzeige vorher = MeldungsanzeigeSetzen({});
        Meldungsanzeige anzeige = vorher;
        anzeige.bildschirm = [] { return true; };
        MeldungsanzeigeSetzen(anzeige);
        struct Zurück {
            Meldungsanzeige a;
            ~Zurück() { MeldungsanzeigeSetzen(a); }
        } zurück{vorher};
        QAction* drucken = nullptr;
        for (QAction* a : l->Band->actions())
            if (a->objectName() == u("Drucken"))
                drucken = a;
        ASSERT_TRUE(drucken);
        QWidget* knopf = l->Band->widgetForAction(drucken);
        ASSERT_TRUE(knopf && knopf->isEnabled());
        QTest::mouseClick(knopf, Qt::LeftButton);
        Ereignisse();
    }
    ASSERT_TRUE(bedient) << "Enter on the corrected date did not print";
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdfDatei), QPdfDocument::Error::None) << pdfDatei.toStdString();
    EXPECT_TRUE(doc.getAllText(0).text().contains(u("Stand 02.01.2025")));
    Meldungsskript still;
    rahmen->close();
    Ereignisse();
}
