#pragma once
// The program's engine with its windows part in place of the recording job: prints go to real
// PDF files and data formats, mails to a list, and projects are written by the tests.
#include "ReportTestHilfe.h"
#include "platform/report/Reportmail.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/fenster/Reportfenster.h"

inline QString u(const char* t)
{
    return QString::fromUtf8(t);
}

class PdfUmgebung : public ReportUmgebung {
protected:
    void SetUp() override
    {
        ReportUmgebung::SetUp();
        if (HasFatalFailure())
            return;
        ReportfensterInstallieren();
        auto m = std::make_unique<Reportmaschine>();
        maschine = m.get();
        fake = nullptr;
        DruckjobSetzen(std::move(m));
        mailvorher = MailversandSetzen([this](const QString& an, const QString& betreff, const QString&, const QString& anhang) {
            mails << an + u("|") + betreff + u("|") + anhang;
            return true;
        });
    }
    void TearDown() override
    {
        MailversandSetzen(std::move(mailvorher));
        ReportausgabeSetzen({});
        ReportUmgebung::TearDown();
    }

    void ListenprojektSchreiben(const QString& name, const std::vector<Reportspalte>& spalten, const QStringList& kopf = {})
    {
        Reportprojekt p;
        p.Beschreibung = name;
        p.Kopf = kopf.isEmpty() ? QStringList{u("«Mandant.Suchname»\t") + name + u("\tSeite «Seite»")} : kopf;
        p.Fuß = {u("\tSumme: «@Summe01»\t")};
        p.Spalten = spalten;
        ASSERT_TRUE(ProjektSchreiben(dir.file(name + u(".LST")), p));
    }

    void Exportieren(const QString& format, const QString& datei, const QString& ordner)
    {
        Druckparameter& dp = DruckParameter();
        dp.Ausgabeziel = Ausgabeziel::Datei;
        dp.ExportFormat = format;
        dp.ExportDatei = datei;
        dp.ExportVerzeichnis = ordner;
    }

    Reportmaschine* maschine = nullptr;
    Mailversand mailvorher;
    QStringList mails;
};

inline std::vector<Reportspalte> Journalspalten()
{
    return {{u("Nr"), u("Nr."), 15, 1, QString(), QString()},
            {u("Datum"), u("Datum"), 25, 0, QString(), QString()},
            {u("Text"), u("Buchungstext"), 80, 0, QString(), QString()},
            {u("Betrag"), u("Betrag"), 30, 1, u("#,##0.00"), u("@Summe01")}};
}

