#include "import/fremddaten/Fremdtabelle.h"

#include "platform/dao/Dao.h"

namespace {

QString NichtLesbar(const QString& pfad)
{
    return dao::Fehlerzeilen(3170, QStringLiteral("Access-Datenbanken können in dieser Ausgabe nicht gelesen werden ('%1').").arg(pfad));
}

}  // namespace

QStringList AccessTabellen(const QString& pfad, QString* fehler)
{
    if (fehler)
        *fehler = NichtLesbar(pfad);
    return {};
}

std::unique_ptr<Fremdtabelle> AccessTabelleÖffnen(const QString& pfad, const QString&, QString* fehler)
{
    if (fehler)
        *fehler = NichtLesbar(pfad);
    return nullptr;
}
