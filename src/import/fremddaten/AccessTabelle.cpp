#include "import/fremddaten/Fremdtabelle.h"

#include "import/geschwister/Fremdquelle.h"
#include "platform/dao/Dao.h"

// An Access database is read through the reader of the sibling-program import: a Jet file through
// libmdb, read only, or a database file of this program itself. Its tables are read whole when
// chosen; the import then walks their rows in order.

QStringList AccessTabellen(const QString& pfad, QString* fehler)
{
    try {
        return FremdquelleÖffnen(pfad)->Tabellen();
    } catch (const dao::Fehler& f) {
        if (fehler)
            *fehler = dao::Fehlerzeilen(f);
        return {};
    }
}

std::unique_ptr<Fremdtabelle> AccessTabelleÖffnen(const QString& pfad, const QString& tabelle, QString* fehler)
{
    try {
        const std::unique_ptr<Fremdquelle> q = FremdquelleÖffnen(pfad);
        QStringList namen;
        for (const Fremdfeld& f : q->Felder(tabelle))
            namen << f.Name;
        if (namen.isEmpty())
            throw dao::Fehler(3078, QStringLiteral("Die Tabelle '%1' ist in der Datenbank nicht vorhanden.").arg(tabelle));
        return std::make_unique<Fremdtabelle_Speicher>(namen, q->Zeilen(tabelle));
    } catch (const dao::Fehler& f) {
        if (fehler)
            *fehler = dao::Fehlerzeilen(f);
        return nullptr;
    }
}
