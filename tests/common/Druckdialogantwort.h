#pragma once
// How the print tests answer the print dialog.
#include <QRegularExpression>
#include <QString>

#include "reports/Reportauswahl.h"

// The print dialog's answer in the print tests: it takes the delivered project "<name>1.…" of the
// name the print asks for and writes it as PDF into `pdf`; without such a project it cancels.
// `name` and `projekt` receive the name asked for and the project's file.
inline void MitgeliefertesProjektWählen(Druckdialogzustand& z, QString& name, QString& projekt, const QString& pdf)
{
    static const QRegularExpression maske(QStringLiteral("Dateimaske: (.*)\\*\\."));
    name = maske.match(z.Rahmentitel).captured(1);
    z.Abbruch = true;
    for (const QString& e : z.Einträge)
        if (e.startsWith(name + QStringLiteral("1.")) && projekt.isEmpty()) {
            projekt = e.section(QStringLiteral(" : "), 0, 0);
            z.Abbruch = false;
            z.Knopf = 1;
            z.Eintrag = e;
        }
    z.Ausgabeoption = 3;
    z.Format = 0;
    z.Exportdatei = pdf;
}
