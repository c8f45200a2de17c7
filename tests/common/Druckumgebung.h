#pragma once
// The fixture of the print tests: a client fixture (`Basis`, derived from MandantUmgebung) with the
// delivered report projects in the client's report folder, the report engine writing PDFs, the
// client named "Muster GmbH" and a main window whose MDI area takes the window that prints. A tool
// pressed in that window goes through the print dialog, which the fixture answers: it takes the
// delivered project and writes it as PDF into the test's folder.
#include <functional>
#include <memory>

#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTest>

#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/report/Reportdokument.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/fenster/Reportfenster.h"
#include "platform/ui/Testskript.h"
#include "reports/Druckparameter.h"
#include "reports/Reportauswahl.h"
#include "reports/Standardreports.h"
#include "Druckdialogantwort.h"
#include "testutil.h"

// The text of every page of a PDF, page after page; empty when the file does not load.
inline QString PdfText(const QString& datei, int* seiten = nullptr)
{
    QPdfDocument doc;
    if (doc.load(datei) != QPdfDocument::Error::None)
        return {};
    QString text;
    for (int s = 0; s < doc.pageCount(); ++s)
        text += doc.getAllText(s).text() + u'\n';
    if (seiten)
        *seiten = doc.pageCount();
    return text;
}

// What one print through the print dialog gave: the name the dialog was asked for, the entries it
// offered, the project it took (empty: none fitted, the dialog was cancelled) and the messages the
// program showed meanwhile.
struct Druck {
    QString Name;
    QStringList Einträge;
    QString Projekt;
    QStringList Meldungen;
};

template <class Basis>
class Druckumgebung : public Basis {
protected:
    void SetUp() override
    {
        Basis::SetUp();
        if (this->HasFatalFailure())
            return;
        DruckplatzEinrichten();
    }

    // The print part of the set-up, on the open client; a fixture that fills its client first
    // calls it at the end of its own SetUp.
    void DruckplatzEinrichten()
    {
        qputenv("QZBUCH_SHARE", QZ_SHARE_QUELLE);
        this->db().Execute(QStringLiteral("UPDATE Mandant SET Suchname = 'Muster GmbH'"), dao::dbFailOnError);
        Programm().ReportVerzeichnis = this->dir.file(QStringLiteral("Report")) + u'/';
        QDir().mkpath(Programm().ReportVerzeichnis);
        ASSERT_GE(StandardreportsBereitstellen(QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("Report/")), 3);
        Programm().AktuellesReportdatum = Date::fromYmd(2024, 12, 31);
        DruckParameter() = Druckparameter{};
        ReportfensterInstallieren();
        jobVorher = DruckjobSetzen(std::make_unique<Reportmaschine>());
        eingerichtet = true;
        mdi = new QMdiArea;
        hauptfenster.setCentralWidget(mdi);
        hauptfenster.resize(1300, 800);
        hauptfenster.show();
        hauptfenster.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&hauptfenster, 60000));
    }

    void TearDown() override
    {
        if (mdi)
            for (QMdiSubWindow* r : mdi->subWindowList())
                r->close();
        testutil::EreignisseAbarbeiten();
        DruckdialogSetzen({});
        if (eingerichtet)
            DruckjobSetzen(std::move(jobVorher));
        ReportausgabeSetzen({});
        qunsetenv("QZBUCH_SHARE");
        Basis::TearDown();
    }

    // Shows `fenster` in the MDI area as the active window, framed at `größe`.
    template <class Fenster>
    Fenster* Zeigen(Fenster* fenster, QSize größe = QSize(1250, 720))
    {
        QMdiSubWindow* rahmen = mdi->addSubWindow(fenster);
        rahmen->resize(größe);
        rahmen->show();
        mdi->setActiveSubWindow(rahmen);
        testutil::EreignisseAbarbeiten();
        return fenster;
    }

    // Runs `drücken` (a window's print tool pressed) with the print dialog answered: it takes the
    // delivered project `wahl` when the dialog offers it, without one the delivered "<name>1.…" of
    // the name it is asked for, and writes it as PDF into `datei` in the test's folder. The
    // messages that come up meanwhile get `antworten`, in their order.
    Druck Drucken(const std::function<void()>& drücken, const QString& datei, const QString& wahl = {},
                  std::vector<int> antworten = {})
    {
        Druck d;
        DruckdialogSetzen([&](Druckdialogzustand& z) {
            d.Einträge = z.Einträge;
            MitgeliefertesProjektWählen(z, d.Name, d.Projekt, this->dir.file(datei));
            if (wahl.isEmpty())
                return;
            d.Projekt.clear();
            z.Abbruch = true;
            for (const QString& e : z.Einträge)
                if (e.section(QStringLiteral(" : "), 0, 0) == wahl && d.Projekt.isEmpty()) {
                    d.Projekt = wahl;
                    z.Abbruch = false;
                    z.Knopf = 1;
                    z.Eintrag = e;
                }
        });
        {
            Testskript s(std::move(antworten));
            drücken();
            testutil::EreignisseAbarbeiten();
            d.Meldungen = s.texte();
        }
        DruckdialogSetzen({});
        return d;
    }

    QMainWindow hauptfenster;
    QMdiArea* mdi = nullptr;
    std::unique_ptr<Reportengine> jobVorher;
    bool eingerichtet = false;
};
