// Report projects and printer files: reading any bytes as a project gives 0, -22 or -24 and
// never more; a project that was read writes itself out and reads back to the same document; a
// printer file read from any bytes names its printers between " [" and "]", none holding the
// quote that ends a name; a printer name written into a printer file reads back as itself, or is
// refused (a quote or a control character) and leaves the file as it was.
#include <QFile>

#include "FuzzHilfe.h"
#include "platform/report/Druckerdatei.h"
#include "platform/report/Reportprojekt.h"
#include "reports/Reportdrucker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const QByteArray eingabe = fuzz::Bytes(data, size);
    const QString projektdatei = fuzz::Arbeitsordner() + QStringLiteral("/Fuzz.LST");
    {
        QFile f(projektdatei);
        FUZZ_PRUEFEN(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(eingabe) == eingabe.size(),
                     QStringLiteral("Projektdatei nicht geschrieben"));
    }
    Reportprojekt projekt;
    const int ergebnis = ProjektLesen(projektdatei, projekt);
    FUZZ_PRUEFEN(ergebnis == 0 || ergebnis == -22 || ergebnis == -24, QStringLiteral("ProjektLesen: %1").arg(ergebnis));
    if (ergebnis == 0) {
        const QByteArray json = projekt.AlsJson();
        const QString zweite = fuzz::Arbeitsordner() + QStringLiteral("/Zweit.LST");
        FUZZ_PRUEFEN(ProjektSchreiben(zweite, projekt), QStringLiteral("ProjektSchreiben"));
        Reportprojekt wieder;
        FUZZ_PRUEFEN(ProjektLesen(zweite, wieder) == 0, QStringLiteral("geschriebenes Projekt nicht lesbar"));
        FUZZ_PRUEFEN(wieder.AlsJson() == json, QStringLiteral("Projekt liest sich nicht zu sich selbst zurück"));
    }

    // The same bytes as the project's printer file.
    {
        QFile f(fuzz::Arbeitsordner() + QStringLiteral("/Fuzz.LSP"));
        FUZZ_PRUEFEN(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(eingabe) == eingabe.size(),
                     QStringLiteral("Druckerdatei nicht geschrieben"));
    }
    const QString drucker = ReportDruckerErmitteln(projektdatei);
    FUZZ_PRUEFEN(drucker.startsWith(QStringLiteral(" [")) && drucker.endsWith(u']'), QStringLiteral("Druckerliste: %1").arg(drucker));
    FUZZ_PRUEFEN(!drucker.mid(2, drucker.size() - 3).contains(u'"'), QStringLiteral("Anführungszeichen im Namen: %1").arg(drucker));

    // The same bytes, read as UTF-8, as a printer name the user chose.
    const QString name = QString::fromUtf8(eingabe.left(300));
    const QStringList vorher = DruckerdateiLesen(projektdatei);
    QString fehler;
    if (DruckerdateiSchreiben(projektdatei, name, fehler)) {
        const QStringList gelesen = DruckerdateiLesen(projektdatei);
        FUZZ_PRUEFEN(name.isEmpty() ? gelesen.isEmpty() : gelesen == QStringList{name},
                     QStringLiteral("Drucker liest sich nicht zurück: %1 -> %2").arg(name, gelesen.join(u'|')));
    } else {
        FUZZ_PRUEFEN(!fehler.isEmpty(), QStringLiteral("Ablehnung ohne Text"));
        FUZZ_PRUEFEN(DruckerdateiLesen(projektdatei) == vorher, QStringLiteral("abgelehnter Drucker hat die Datei geändert"));
    }
    return 0;
}
