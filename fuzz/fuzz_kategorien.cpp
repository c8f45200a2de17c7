// The transfer file of the report categories, as another client or the user may have left it.
// Whatever the bytes, reading takes the lines from line 2 on in ascending order; "empty" means the
// text has fewer than two lines; and the lines read, written again in the file's format, read back
// to the same lines. Imported into a client's category tables (without the account check), a
// refused text changes nothing and says why; a taken one holds one category per group of lines and
// one assignment per account line, and the categories can always be written out again.
#include <sqlite3.h>

#include "FuzzHilfe.h"
#include "core/Dateien.h"
#include "core/Programmstatus.h"
#include "core/Schema.h"
#include "reports/categories/Kategorientransfer.h"

namespace {

QString Zeile(const KategorienTransferzeile& z)
{
    return QStringList{QString::number(z.kategorie), u'"' + z.text + u'"', z.art, QString::number(z.position),
                       z.mitKonto ? QStringLiteral("1") : QString(), z.mitKonto ? QString::number(z.kategorie) : QString(), z.kontoNr}
        .join(u';');
}

// Numbers that survive the way through a decimal text and a double.
bool Darstellbar(long n)
{
    return n > -(1L << 52) && n < (1L << 52);
}

dao::Database& Kategorientabellen()
{
    static dao::DatabasePtr db = [] {
        dao::DatabasePtr d = ArbeitsbereichHolen().CreateDatabase(fuzz::Arbeitsordner() + QStringLiteral("/KATEGORIEN.MDB"));
        KategorienTabellenPruefen(*d);
        // One client for every input, its commits without waiting for the disk (and its undo in
        // memory): a rollback still undoes all of a refused import, which is what is checked
        // here, while each input takes microseconds instead of a disk's flush.
        sqlite3_exec(d->Handle(), "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
        return d;
    }();
    return *db;
}

long Anzahl(dao::Database& db, const QString& tabelle)
{
    dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT Count(*) FROM ") + tabelle, dao::RecordsetTyp::Snapshot);
    const long n = rs->Value(0).toLong();
    rs->Close();
    return n;
}

void ImportPrüfen(const QString& text, const std::vector<KategorienTransferzeile>& zeilen)
{
    dao::Database& db = Kategorientabellen();
    QString unlesbar;
    const QString vorher = KategorienTransfertext(db, unlesbar);
    FUZZ_PRUEFEN(unlesbar.isEmpty(), unlesbar);
    QString meldung;
    const KategorienImportErgebnis e = KategorienImportieren(db, text, false, meldung);
    const QString nachher = KategorienTransfertext(db, unlesbar);
    FUZZ_PRUEFEN(unlesbar.isEmpty(), QStringLiteral("taken but not writable: ") + unlesbar);
    if (e != KategorienImportErgebnis::Eingelesen) {
        FUZZ_PRUEFEN(nachher == vorher, meldung);
        FUZZ_PRUEFEN(!meldung.isEmpty(), QString::number(int(e)));
        return;
    }
    long gruppen = 0, konten = 0, vorige = 0;
    for (size_t i = 0; i < zeilen.size(); ++i) {
        if (i == 0 || zeilen[i].kategorie != vorige)
            ++gruppen;
        vorige = zeilen[i].kategorie;
        konten += zeilen[i].mitKonto ? 1 : 0;
    }
    FUZZ_PRUEFEN(Anzahl(db, QStringLiteral("KategorienDefinition")) == gruppen, nachher.left(200));
    FUZZ_PRUEFEN(Anzahl(db, QStringLiteral("KategorienKontoNr")) == konten, nachher.left(200));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;
    const QString text = MultiByteNachText(fuzz::Bytes(data, size), 1252, 0);

    bool leer = false;
    const std::vector<KategorienTransferzeile> zeilen = KategorienTransferzeilenLesen(text, leer);
    FUZZ_PRUEFEN(leer == !text.contains(QStringLiteral("\r\n")), text.left(200));
    FUZZ_PRUEFEN(!leer || zeilen.empty(), text.left(200));
    int vorige = 1;
    for (const KategorienTransferzeile& z : zeilen) {
        FUZZ_PRUEFEN(z.zeile > vorige, QString::number(z.zeile));
        vorige = z.zeile;
        FUZZ_PRUEFEN(!z.text.contains(u';') && !z.art.contains(u';') && !z.kontoNr.contains(u';'), z.text);
    }

    QString neu = QStringLiteral("KategorienDefinition.LfdNr;Text;Art;Position;KategorienKontoNr.LfdNr;KategorieNr;KontoNr\r\n");
    for (const KategorienTransferzeile& z : zeilen)
        neu += Zeile(z) + QStringLiteral("\r\n");
    bool wiederLeer = true;
    const std::vector<KategorienTransferzeile> wieder = KategorienTransferzeilenLesen(neu, wiederLeer);
    FUZZ_PRUEFEN(!wiederLeer, neu.left(200));
    FUZZ_PRUEFEN(wieder.size() == zeilen.size(), neu.left(200));
    for (size_t i = 0; i < zeilen.size(); ++i) {
        const KategorienTransferzeile &a = zeilen[i], &b = wieder[i];
        FUZZ_PRUEFEN(a.text == b.text && a.art == b.art && a.mitKonto == b.mitKonto && a.kontoNr == b.kontoNr, Zeile(a));
        if (Darstellbar(a.kategorie))
            FUZZ_PRUEFEN(a.kategorie == b.kategorie, Zeile(a));
        if (Darstellbar(a.position))
            FUZZ_PRUEFEN(a.position == b.position, Zeile(a));
    }

    ImportPrüfen(text, zeilen);
    return 0;
}
