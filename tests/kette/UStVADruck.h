#pragma once
// The pre-return printed as a user prints it: the whole program's windows on the evaluation
// client, the list "UStVA" opened from the main menu, its official form printed through the
// program's own print dialog into a PDF file, the build's delivered projects. The program starts at
// 23:55 on the last day of 2024.
#include <memory>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

#include "Auswertungsmandant.h"
#include "Tastenfolge.h"
#include "app/Programmfenster.h"
#include "core/Optionen.h"
#include "platform/controls/Gruppen.h"
#include "platform/report/Reportmaschine.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/Testskript.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "shell/MDIForm1.h"
#include "ui/Fensterregister.h"

class UStVADruck : public Auswertungsmandant {
public:
    static void Ereignisse()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

protected:
    void SetUp() override
    {
        qputenv("QZBUCH_SHARE", QZ_LIEFERORDNER);
        Auswertungsmandant::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(Füllen());
        jetzt = Date::fromYmdHms(2024, 12, 31, 23, 55, 0);
        UhrSetzen([this] { return jetzt; });
        Programm().ReportVerzeichnis = QStringLiteral(QZ_LIEFERORDNER) + QStringLiteral("Report/");
        Programm().DruckmodulVersion = ReportengineVersion;
        DruckParameter() = Druckparameter{};
        // What the program's start sets: the report date is the day it starts on.
        Programm().AktuellesReportdatum = Heute();
        ProgrammfensterRegistrieren();
        Optionen().AutoSichernProgEnde = false;
        // The program's own print dialog; only where the output goes is set beforehand.
        dialog = DruckdialogSetzen({});
        DruckdialogSetzen([this](Druckdialogzustand& z) {
            z.Ausgabeoption = 3;   // file
            z.Format = 0;          // PDF
            z.Exportdatei = pdfDatei;
            dialog(z);
        });
        jobVorher = DruckjobSetzen(std::make_unique<Reportmaschine>());
        h = new MDIForm1;
        h->MDIForm_Load();
        h->resize(1280, 900);
        h->show();
        h->activateWindow();
        QApplication::setActiveWindow(h);
        EXPECT_TRUE(QTest::qWaitForWindowActive(h, 60000));
        Ereignisse();
    }

    void TearDown() override
    {
        if (h) {
            Meldungsskript still;
            h->close();
            delete h.data();
        }
        FensterregisterLeeren();
        DruckdialogSetzen({});
        DruckjobSetzen(std::move(jobVorher));
        Auswertungsmandant::TearDown();
        qunsetenv("QZBUCH_SHARE");
    }

    // Opens the list "UStVA" from the main menu and chooses, by keys, the month (1 … 12) and the
    // output "Amtliches Formular (Normal)".
    void FormularÖffnen(int monat, StammTabellen*& liste, QMdiSubWindow*& rahmen)
    {
        using namespace tasten;
        h->Befehl(QStringLiteral("AuswertenUStVA"));
        Ereignisse();
        rahmen = h->mdiArea()->activeSubWindow();
        liste = rahmen ? dynamic_cast<StammTabellen*>(rahmen->widget()) : nullptr;
        ASSERT_TRUE(liste) << "the list window did not open";
        liste->Combo1[0]->setFocus();
        for (int i = 0; i < 20 && liste->Combo1[0]->currentIndex() != monat - 1; ++i)
            Taste(liste->Combo1[0]->currentIndex() < monat - 1 ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(liste->Zustand().MonatVon, monat);
        for (QRadioButton* o : liste->SSDBOptSet1[0]->findChildren<QRadioButton*>())
            if (o->isChecked())
                o->setFocus();
        for (int i = 0; i < 4 && liste->SSDBOptSet1[0]->Value() != 1; ++i)
            Taste(Qt::Key_Down);
        ASSERT_EQ(liste->SSDBOptSet1[0]->Value(), 1);
    }

    // Clicks the list's tool "Drucken" with the offscreen platform counted as a screen, so that the
    // print dialog shows; `antworten` answer the boxes, whose texts land in `texte`.
    void DruckenKlicken(StammTabellen* liste, std::vector<int> antworten = {}, QStringList* texte = nullptr)
    {
        const Meldungsanzeige vorher = MeldungsanzeigeSetzen({});
        Meldungsanzeige anzeige = vorher;
        anzeige.bildschirm = [] { return true; };
        MeldungsanzeigeSetzen(anzeige);
        struct Zurück {
            Meldungsanzeige a;
            ~Zurück() { MeldungsanzeigeSetzen(a); }
        } zurück{vorher};
        Testskript s(std::move(antworten));
        QAction* drucken = nullptr;
        for (QAction* a : liste->Band->actions())
            if (a->objectName() == QStringLiteral("Drucken"))
                drucken = a;
        ASSERT_TRUE(drucken);
        QWidget* knopf = liste->Band->widgetForAction(drucken);
        ASSERT_TRUE(knopf && knopf->isEnabled());
        QTest::mouseClick(knopf, Qt::LeftButton);
        Ereignisse();
        if (texte)
            *texte = s.texte();
    }

    Date jetzt;
    QPointer<MDIForm1> h;
    QString pdfDatei;
    Druckdialog dialog;
    std::unique_ptr<Reportengine> jobVorher;
};
