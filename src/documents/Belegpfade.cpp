#include "documents/Belegpfade.h"

#include <QDir>
#include <QFileInfo>

#include "core/Dateien.h"
#include "core/Ordnergrenze.h"
#include "core/Programmstatus.h"

namespace {

qsizetype LetzterTrenner(const QString& pfad)
{
    return std::max(pfad.lastIndexOf(u'/'), pfad.lastIndexOf(u'\\'));
}

}  // namespace

bool BelegVerzeichnisFixiert()
{
    return OffenerMandant().BelegDokumentVerzeichnisFixieren;
}

QString BelegOrdner()
{
    return Programm().Datenverzeichnis + QStringLiteral("Belege");
}

void BelegOrdnerAnlegen()
{
    if (BelegVerzeichnisFixiert() && !Programm().Datenverzeichnis.isEmpty())
        QDir().mkpath(BelegOrdner());
}

QString BelegDateiPfad(const QString& dateiname)
{
    if (!BelegVerzeichnisFixiert()) {
        // A relative reference (a bare name stored while documents were filed in the documents
        // folder) is looked up there first, then in the client's data folder; never in the
        // program's working folder.
        const bool relativ = !dateiname.isEmpty() && !dateiname.startsWith(u'/') && !dateiname.startsWith(u'\\')
                             && !(dateiname.size() >= 2 && dateiname.at(1) == u':');
        if (!relativ)
            return dateiname;
        if (!dateiname.contains(u'/') && !dateiname.contains(u'\\') && dateiname != QLatin1String("..")
            && QFileInfo(BelegOrdner() + u'/' + dateiname).isFile())
            return BelegOrdner() + u'/' + dateiname;
        return Programm().Datenverzeichnis + dateiname;
    }
    const QString name = DateinameAusPfad(dateiname);
    // "." and ".." name no file of the folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    const QString pfad = BelegOrdner() + u'/' + name;
    // A link in the folder that leads out of it names no document of the folder.
    if (FührtAusDemOrdner(pfad, BelegOrdner()))
        return {};
    return pfad;
}

QString BelegDateiName(const QString& dateiname)
{
    return BelegVerzeichnisFixiert() ? DateinameAusPfad(dateiname) : dateiname;
}

QString BelegVerzeichnis(const QString& dateiname)
{
    if (BelegVerzeichnisFixiert())
        return BelegOrdner();
    const qsizetype n = LetzterTrenner(dateiname);
    return n >= 0 ? dateiname.left(n + 1) : Programm().Datenverzeichnis;
}
