/*
 * Joins a project's printer names into the bracketed ending that ReportEinträge appends to each
 * entry's text.
 */
#include "reports/Reportdrucker.h"

#include "platform/report/Druckerdatei.h"

QString ReportDruckerErmitteln(const QString& reportdatei)
{
    QStringList namen = DruckerdateiLesen(reportdatei);
    if (namen.isEmpty())
        namen << QStringLiteral("Standarddrucker");
    return QStringLiteral(" [") + namen.join(QStringLiteral(", ")) + QLatin1Char(']');
}
