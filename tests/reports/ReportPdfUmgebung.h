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

// Where a text of a page is drawn: its box, narrowed by its alignment to the width the installed
// output measures (the painting cuts a longer text to its box).
inline QRectF Gezeichnet(const Reportdokument& d, const Seitentext& t)
{
    const double punkt = t.Schriftgröße > 0 ? t.Schriftgröße : d.Schriftgröße;
    const double w = std::min(t.Breite, ReportausgabeHolen().Textbreite(t.Text, d.Schriftname, punkt, t.Fett));
    const double x = t.Ausrichtung == 1 ? t.X + t.Breite - w : t.Ausrichtung == 2 ? t.X + (t.Breite - w) / 2 : t.X;
    return QRectF(x, t.Y, w, t.Höhe);
}

// The problems of a document's layout, one text each: a text drawn over another on its page, a
// text beyond the page's printable area (`ränder` left, top, right, bottom), a mark ("S", "H",
// "%") alone on a line of its own, away from its figure.
inline QStringList Satzfehler(const Reportdokument& d, const double ränder[4])
{
    QStringList fehler;
    for (size_t s = 0; s < d.Seiten.size(); ++s) {
        const auto& texte = d.Seiten[s].Texte;
        std::vector<QRectF> orte;
        for (const Seitentext& t : texte)
            orte.push_back(t.Text.isEmpty() ? QRectF() : Gezeichnet(d, t));
        const QRectF seite(ränder[0] - 0.01, ränder[1] - 0.01, d.Breite - ränder[0] - ränder[2] + 0.02, d.Höhe - ränder[1] - ränder[3] + 0.02);
        for (size_t i = 0; i < texte.size(); ++i) {
            if (texte[i].Text.isEmpty())
                continue;
            const QString wo = QStringLiteral("Seite %1: \"%2\"").arg(s + 1).arg(texte[i].Text);
            if (!seite.contains(orte[i]))
                fehler << wo + QStringLiteral(" steht außerhalb der Seite");
            // A line that a mark begins alone at the margin: the rest of a line broken before it.
            if (QStringList{u("S"), u("H"), u("%"), u("±"), u("€")}.contains(texte[i].Text.trimmed()) &&
                std::abs(texte[i].X - ränder[0]) < 0.01)
                fehler << wo + QStringLiteral(" steht ohne seinen Betrag");
            for (size_t j = i + 1; j < texte.size(); ++j) {
                const QRectF r = orte[i].intersected(orte[j]);
                if (!texte[j].Text.isEmpty() && r.width() > 0.1 && r.height() > 0.1)
                    fehler << wo + QStringLiteral(" über \"%1\"").arg(texte[j].Text);
            }
        }
    }
    return fehler;
}

inline std::vector<Reportspalte> Journalspalten()
{
    return {{u("Nr"), u("Nr."), 15, 1, QString(), QString()},
            {u("Datum"), u("Datum"), 25, 0, QString(), QString()},
            {u("Text"), u("Buchungstext"), 80, 0, QString(), QString()},
            {u("Betrag"), u("Betrag"), 30, 1, u("#,##0.00"), u("@Summe01")}};
}

