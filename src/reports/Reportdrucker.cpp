#include "reports/Reportdrucker.h"

#include <QFile>

QString ReportDruckerErmitteln(const QString& reportdatei)
{
    QStringList namen;
    if (!reportdatei.isEmpty()) {
        QFile f(reportdatei.left(reportdatei.size() - 1) + QLatin1Char('P'));
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = f.read(16 << 20);
            QString text = QString::fromLatin1(bytes);
            const QString marke = QStringLiteral("DeviceName=");
            if (!text.contains(marke, Qt::CaseInsensitive))
                text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
            for (qsizetype i = text.indexOf(marke, 0, Qt::CaseInsensitive); i >= 0;
                 i = text.indexOf(marke, i + marke.size(), Qt::CaseInsensitive)) {
                const qsizetype anfang = i + marke.size() + 1;
                const qsizetype ende = text.indexOf(QLatin1Char('"'), anfang);
                if (ende < 0)
                    break;
                namen << text.mid(anfang, ende - anfang);
            }
        }
    }
    if (namen.isEmpty())
        namen << QStringLiteral("Standarddrucker");
    return QStringLiteral(" [") + namen.join(QStringLiteral(", ")) + QLatin1Char(']');
}
