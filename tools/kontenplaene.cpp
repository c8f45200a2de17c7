// Writes the delivered chart file from its text sources:
//     kontenplaene <target file> <chart source>...
#include <cstdio>

#include <QCoreApplication>
#include <QStringList>

#include "platform/dao/Dao.h"
#include "yearend/Kontenplaene.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: kontenplaene <target> <source.csv>...\n");
        return 2;
    }
    const QString ziel = args.at(1);
    QStringList quellen = args.mid(2);
    quellen.sort();   // the charts in a fixed order, whatever order the build passes them in
    try {
        KontenplandateiErzeugen(quellen, ziel);
    } catch (const dao::Fehler& f) {
        std::fprintf(stderr, "kontenplaene: %s\n", f.Beschreibung.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
