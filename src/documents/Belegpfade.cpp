#include "documents/Belegpfade.h"

#include <QDir>

#include "core/Dateien.h"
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
    if (!BelegVerzeichnisFixiert())
        return dateiname;
    const QString name = DateinameAusPfad(dateiname);
    // "." and ".." name no file of the folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return BelegOrdner() + u'/' + name;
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
