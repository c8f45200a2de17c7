// Writes the delivered EÜR form projects "EÜR2005.CRD" … "EÜR2025.CRD" into the folder given as
// the only argument (scripts/formulare-erzeugen passes share/qzbuch/Report/).
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "reports/statements/EURFormular.h"
#include "reports/statements/EURFormularprojekt.h"

// Generates one project text per form year and writes it as UTF-8, stopping at the first failure
// with earlier years' files left in place.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // QCoreApplication takes argc by reference and may remove options it recognises, so this
    // counts what remains: program name plus folder.
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: eurformulare <Zielordner>\n");
        return 2;
    }
    const QDir ziel(QString::fromLocal8Bit(argv[1]));
    if (!ziel.exists()) {
        std::fprintf(stderr, "Zielordner fehlt: %s\n", argv[1]);
        return 1;
    }
    for (int jahr = EURErstesFormularjahr; jahr <= EURLetztesFormularjahr; ++jahr) {
        QFile f(ziel.filePath(EURFormularname(jahr) + QStringLiteral(".CRD")));
        // Truncate drops old content, so a shorter project leaves no stale tail; the text is built
        // only once the file is open.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(EURFormularprojekt(jahr).toUtf8()) < 0) {
            std::fprintf(stderr, "nicht geschrieben: %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    return 0;
}
