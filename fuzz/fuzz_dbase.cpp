// The dBase reader of the foreign-data import on arbitrary bytes and mutated dBase III files.
// Properties: opening never crashes or hangs; a file is opened or refused with the layer's error
// lines naming it; an opened table has no more rows than records fit into the file and no more
// fields than its header holds; every row reads to one value per field (null, text, number, flag
// or date), the row after the last is refused with 3021; the file stays byte for byte as it was
// and nothing is written beside it.
#include <QDir>
#include <QFile>

#include "FuzzHilfe.h"
#include "import/fremddaten/Fremdtabelle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QByteArray eingabe = fuzz::Bytes(data, size);
    const QString pfad = fuzz::Arbeitsordner() + QStringLiteral("/quelle.dbf");
    {
        QFile f(pfad);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(eingabe) != eingabe.size())
            return 0;
    }
    const QStringList vorher = fuzz::ArbeitsordnerInhalt();
    QString fehler;
    std::unique_ptr<Fremdtabelle> t = DBaseÖffnen(pfad, &fehler);
    if (!t) {
        FUZZ_PRUEFEN(fehler.startsWith(QStringLiteral("Nr: ")) && fehler.contains(QStringLiteral("Beschreibung: ")), fehler);
        FUZZ_PRUEFEN(fehler.contains(pfad), QStringLiteral("Meldung ohne Datei: %1").arg(fehler));
    } else {
        const qsizetype felder = t->Felder().size();
        FUZZ_PRUEFEN(felder <= qsizetype(size) / 32, QStringLiteral("%1 Felder in %2 Bytes").arg(felder).arg(size));
        FUZZ_PRUEFEN(t->Zeilenzahl() >= 0 && t->Zeilenzahl() <= long(size), QStringLiteral("%1 Zeilen in %2 Bytes").arg(t->Zeilenzahl()).arg(size));
        std::vector<Variant> werte;
        for (long z = 0; z < t->Zeilenzahl(); ++z) {
            QString zeilenfehler;
            FUZZ_PRUEFEN(t->ZeileLesen(z, werte, zeilenfehler), zeilenfehler);
            FUZZ_PRUEFEN(qsizetype(werte.size()) == felder, QStringLiteral("Zeile %1: %2 Werte").arg(z).arg(werte.size()));
            for (const Variant& w : werte) {
                using T = Variant::Type;
                FUZZ_PRUEFEN(w.isNull() || w.type() == T::String || w.type() == T::Double || w.type() == T::Long
                                 || w.type() == T::Boolean || w.type() == T::Date,
                             QStringLiteral("Zeile %1: unerwarteter Typ").arg(z));
            }
        }
        QString danach;
        FUZZ_PRUEFEN(!t->ZeileLesen(t->Zeilenzahl(), werte, danach) && danach.startsWith(QStringLiteral("Nr: 3021")), danach);
    }
    t.reset();
    QFile f(pfad);
    FUZZ_PRUEFEN(f.open(QIODevice::ReadOnly) && f.readAll() == eingabe, QStringLiteral("Datei verändert"));
    FUZZ_PRUEFEN(fuzz::ArbeitsordnerInhalt() == vorher, QStringLiteral("Dateien verändert: %1").arg(fuzz::ArbeitsordnerInhalt().join(u' ')));
    return 0;
}
