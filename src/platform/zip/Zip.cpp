/*
 * Packs files into zip archives, lists their entries and unpacks them through libzip. Packing
 * writes to a temporary file and renames it over the target at the end, so a failure leaves an
 * existing archive as it was. Unpacking first checks all names and stated sizes, then what already
 * lies in the target folder, and only then writes, counting the real bytes against the same
 * limits. Entry names pass through SichererEintragspfad in both directions. Errors travel as
 * Ergebnis values, and each way out must close the archive handle.
 */
#include "platform/zip/Zip.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <zip.h>

namespace Zip {
namespace {

Ergebnis Fehler(int nummer, const QString& text)
{
    return Ergebnis{nummer, text};
}

Ergebnis LibzipFehler(zip_error_t* e)
{
    Ergebnis r{zip_error_code_zip(e), QString::fromUtf8(zip_error_strerror(e))};
    // A failure must not carry the number 0, so an error without a code becomes an internal one.
    if (r.Nummer == 0)
        r.Nummer = ZIP_ER_INTERNAL;
    return r;
}

Ergebnis LibzipFehler(::zip_t* z)
{
    // The text is copied into the result, so it stays valid after the archive and its error object
    // are released.
    return LibzipFehler(zip_get_error(z));
}

// On success the caller owns `z` and must release it with zip_discard; on failure `z` is null and
// there is nothing to close.
Ergebnis OeffnenLesen(const QString& archiv, ::zip_t*& z)
{
    int fehler = 0;
    const QByteArray pfad = QFile::encodeName(archiv);
    z = zip_open(pfad.constData(), ZIP_RDONLY, &fehler);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, fehler);
        Ergebnis r = LibzipFehler(&e);
        zip_error_fini(&e);
        return r;
    }
    return {};
}

QString EintragsName(::zip_t* z, zip_uint64_t i)
{
    // libzip returns the name as UTF-8, guessing the stored encoding. An entry without a name
    // gives an empty string, which SichererEintragspfad refuses.
    const char* n = zip_get_name(z, i, ZIP_FL_ENC_GUESS);
    return n ? QString::fromUtf8(n) : QString();
}

} // namespace

// Returns the name as a relative path with "/" between its parts, or an empty string when it is
// refused. "a\.\b//c.txt" becomes "a/b/c.txt"; "/x", "C:/x" and "a/../x" are refused.
QString SichererEintragspfad(const QString& eintragsname)
{
    QString n = eintragsname;
    n.replace(u'\\', u'/');
    if (n.isEmpty() || n.startsWith(u'/'))
        return {};
    if (n.size() >= 2 && n.at(1) == u':')   // drive letter
        return {};
    QStringList teile;
    for (const QString& t : n.split(u'/', Qt::SkipEmptyParts)) {
        // Only a whole part counts, so a name such as "a..b" stays allowed.
        if (t == u"..")
            return {};
        if (t == u".")
            continue;
        // C file functions end a name at a null character, so the path checked and the path opened
        // would differ.
        if (t.contains(QChar(0)))
            return {};
        teile << t;
    }
    // Reached by names such as "./", which leave no part at all.
    if (teile.isEmpty())
        return {};
    return teile.join(u'/');
}

Ergebnis Packen(const QString& archiv, const std::vector<Quelle>& dateien)
{
    if (dateien.empty())
        return Fehler(FehlerKeineDateien, QStringLiteral("Keine Dateien zum Packen"));
    // All sources are checked before the temporary file exists, so a refusal here has nothing to
    // clean up.
    for (const Quelle& q : dateien) {
        QFileInfo fi(q.Pfad);
        if (!fi.isFile() || !fi.isReadable())
            return Fehler(ZIP_ER_OPEN, QStringLiteral("Datei nicht lesbar: ") + q.Pfad);
        if (SichererEintragspfad(q.Name).isEmpty())
            return Fehler(FehlerUnsichererPfad, QStringLiteral("Ungültiger Eintragsname: ") + q.Name);
    }

    // A temporary file beside the archive, so that the final rename stays on one file system.
    const QFileInfo ziel(archiv);
    QString temp;
    {
        QTemporaryFile t(ziel.absolutePath() + QStringLiteral("/.") + ziel.fileName() +
                         QStringLiteral(".XXXXXX"));
        // The file must outlive this block, which only reserves a unique name and closes the file
        // before libzip opens it. From here on every failing path has to remove it itself.
        t.setAutoRemove(false);
        if (!t.open())
            return Fehler(FehlerSchreiben, QStringLiteral("Archiv kann nicht angelegt werden: ") + archiv);
        temp = t.fileName();
    }
    const QByteArray tempPfad = QFile::encodeName(temp);

    int fehler = 0;
    ::zip_t* z = zip_open(tempPfad.constData(), ZIP_CREATE | ZIP_TRUNCATE, &fehler);
    if (!z) {
        QFile::remove(temp);
        zip_error_t e;
        zip_error_init_with_code(&e, fehler);
        Ergebnis r = LibzipFehler(&e);
        zip_error_fini(&e);
        return r;
    }
    for (const Quelle& q : dateien) {
        const QByteArray quelle = QFile::encodeName(q.Pfad);
        // Start 0 and length -1 mean the whole file. libzip reads the contents only in zip_close,
        // so the sources must stay in place until then.
        zip_source_t* s = zip_source_file(z, quelle.constData(), 0, -1);
        if (!s) {
            Ergebnis r = LibzipFehler(z);
            zip_discard(z);
            QFile::remove(temp);
            return r;
        }
        const QByteArray name = SichererEintragspfad(q.Name).toUtf8();
        // The overwrite flag lets a later source with the same entry name replace the earlier one.
        // On success the archive owns `s`; only on failure is it still ours to free.
        const zip_int64_t index = zip_file_add(z, name.constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            Ergebnis r = LibzipFehler(z);
            zip_source_free(s);
            zip_discard(z);
            QFile::remove(temp);
            return r;
        }
        const QDateTime geändert = QFileInfo(q.Pfad).lastModified();
        zip_file_set_mtime(z, zip_uint64_t(index), time_t(geändert.toSecsSinceEpoch()), 0);
    }
    // Here the archive is actually written. A successful close frees `z`, while a failed one
    // leaves it open, hence the zip_discard below.
    if (zip_close(z) != 0) {
        Ergebnis r = LibzipFehler(z);
        zip_discard(z);
        QFile::remove(temp);
        return r;
    }
    // rename() replaces an existing archive in one step.
    const QByteArray zielPfad = QFile::encodeName(ziel.absoluteFilePath());
    if (std::rename(tempPfad.constData(), zielPfad.constData()) != 0) {
        // Saved at once, because removing the file can change errno.
        const int e = errno;
        QFile::remove(temp);
        return Fehler(FehlerUmbenennen, QStringLiteral("Archiv kann nicht gespeichert werden: ") +
                                            archiv + QStringLiteral(" (") +
                                            QString::fromLocal8Bit(strerror(e)) + QStringLiteral(")"));
    }
    return {};
}

Ergebnis DateiPacken(const QString& archiv, const QString& datei)
{
    return Packen(archiv, {Quelle{datei, QFileInfo(datei).fileName()}});
}

// The list is emptied at the start and again on a failing entry, so an error never leaves a
// partial list. Names are given as stored, without the check of SichererEintragspfad.
Ergebnis Auflisten(const QString& archiv, std::vector<Eintrag>& eintraege)
{
    eintraege.clear();
    ::zip_t* z = nullptr;
    if (Ergebnis r = OeffnenLesen(archiv, z); !r.ok())
        return r;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0) {
            Ergebnis r = LibzipFehler(z);
            zip_discard(z);
            eintraege.clear();
            return r;
        }
        Eintrag e;
        e.Name = EintragsName(z, zip_uint64_t(i));
        // A size the archive does not state is listed as 0.
        e.Groesse = (st.valid & ZIP_STAT_SIZE) ? int64_t(st.size) : 0;
        if (st.valid & ZIP_STAT_MTIME)
            e.Geaendert = QDateTime::fromSecsSinceEpoch(st.mtime);
        e.Ordner = e.Name.endsWith(u'/');
        eintraege.push_back(e);
    }
    zip_discard(z);
    return {};
}

namespace {

// Rounds up to whole units, so 1 byte shows as 1 and 1048577 bytes as 2.
QString MB(int64_t bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

QString KB(int64_t bytes)
{
    return QString::number((bytes + 1023) >> 10);
}

// Whether `ungepackt` bytes made of `gepackt` packed bytes exceed the highest packing ratio.
bool ZuStarkGepackt(uint64_t ungepackt, uint64_t gepackt)
{
    // Small entries are exempt, however well they are packed.
    if (ungepackt < uint64_t(KleinsterVerdaechtigerEintrag))
        return false;
    // Tests ungepackt > ratio * gepackt by division, since the product could overflow. Were the
    // ratio 100, with 10 packed bytes and sizes above the minimum, 1000 would pass (quotient 10,
    // remainder 0) and 1001 would not (remainder 1). With 0 packed bytes every size that gets here
    // is too much.
    return gepackt == 0 || ungepackt / uint64_t(HoechstesPackverhaeltnis) > gepackt
           || (ungepackt / uint64_t(HoechstesPackverhaeltnis) == gepackt && ungepackt % uint64_t(HoechstesPackverhaeltnis) != 0);
}

Ergebnis ZuStarkGepacktFehler(const QString& name, uint64_t ungepackt, uint64_t gepackt)
{
    return Fehler(FehlerZuGross, QStringLiteral("Das Archiv wird nicht entpackt: ") + name + QStringLiteral(" ergäbe ") +
                                     MB(int64_t(ungepackt)) + QStringLiteral(" MB aus ") + KB(int64_t(gepackt)) +
                                     QStringLiteral(" KB (mehr als das ") + QString::number(HoechstesPackverhaeltnis) +
                                     QStringLiteral("fache der gepackten Größe)"));
}

// The nearest folder of `pfad` (itself or an ancestor) that exists.
QString VorhandenerOrdner(QString pfad)
{
    pfad = QDir::cleanPath(QFileInfo(pfad).absoluteFilePath());
    while (!QFileInfo(pfad).exists()) {
        const QString oben = QFileInfo(pfad).absolutePath();
        // At the root the parent is the path itself; without this stop the loop would not end.
        if (oben == pfad)
            break;
        pfad = oben;
    }
    return pfad;
}

} // namespace

// Files finished before an error stay on disk and remain in `geschrieben`; there is no rollback.
Ergebnis Entpacken(const QString& archiv, const QString& zielordner, QStringList* geschrieben, int64_t grenze)
{
    if (geschrieben)
        geschrieben->clear();
    ::zip_t* z = nullptr;
    if (Ergebnis r = OeffnenLesen(archiv, z); !r.ok())
        return r;
    // Every failure after opening goes through here to release the archive. The error is passed in
    // ready made, because its text has to be read from `z` before the discard.
    auto abbrechen = [&](Ergebnis r) {
        zip_discard(z);
        return r;
    };
    auto unsicher = [&](const QString& name) {
        return abbrechen(Fehler(FehlerUnsichererPfad, QStringLiteral("Unzulässiger Pfad im Archiv: ") + name));
    };

    // 1. Names and sizes, before anything is written.
    const zip_int64_t n = zip_get_num_entries(z, 0);
    // The three lists run parallel and are indexed by the entry's number in the archive. A
    // negative count gives empty lists, and the loops do not run.
    std::vector<QString> pfade(size_t(n < 0 ? 0 : n));
    std::vector<zip_uint64_t> größen(pfade.size(), 0);
    std::vector<zip_uint64_t> gepackt(pfade.size(), 0);
    QSet<QString> dateien, ordner;
    int64_t gesamt = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString name = EintragsName(z, zip_uint64_t(i));
        const QString rel = SichererEintragspfad(name);
        if (rel.isEmpty())
            return unsicher(name);
        const bool istOrdner = name.endsWith(u'/') || name.endsWith(u'\\');
        // The trailing "/" is how the later steps recognise a folder, including one stored with
        // "\".
        pfade[size_t(i)] = istOrdner ? rel + u'/' : rel;
        // Every folder on the way, and the entry itself, must not also be a file of the archive.
        const QStringList teile = rel.split(u'/');
        // "a/b/c.txt" adds the folders "a" and "a/b".
        for (qsizetype t = 1; t < teile.size(); ++t)
            ordner.insert(teile.mid(0, t).join(u'/'));
        (istOrdner ? ordner : dateien).insert(rel);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0)
            return abbrechen(LibzipFehler(z));
        // Without a stated size the entry keeps 0, and its first unpacked byte then counts as more
        // than stated.
        if (!istOrdner && (st.valid & ZIP_STAT_SIZE)) {
            größen[size_t(i)] = st.size;
            gepackt[size_t(i)] = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
            // A few packed bytes that would fill the disk: refused on the stated sizes.
            if (ZuStarkGepackt(st.size, gepackt[size_t(i)]))
                return abbrechen(ZuStarkGepacktFehler(rel, st.size, gepackt[size_t(i)]));
            // The sum stops at the largest value instead of overflowing, so huge stated sizes
            // cannot wrap round to a small total.
            if (st.size > zip_uint64_t(std::numeric_limits<int64_t>::max() - gesamt))
                gesamt = std::numeric_limits<int64_t>::max();
            else
                gesamt += int64_t(st.size);
        }
    }
    // An archive with a file "a" and an entry "a/b" needs "a" as both file and folder and is
    // refused before anything is written.
    for (const QString& d : std::as_const(dateien))
        if (ordner.contains(d))
            return unsicher(d);
    if (gesamt > grenze)
        return abbrechen(Fehler(FehlerZuGross, QStringLiteral("Das Archiv ist entpackt zu groß (") + MB(gesamt) +
                                                   QStringLiteral(" MB, höchstens ") + MB(grenze) +
                                                   QStringLiteral(" MB): ") + archiv));
    // The target's file system keeps a reserve free; the same limit holds for the bytes written.
    const QString vorhanden = VorhandenerOrdner(zielordner);
    // Asked of a folder that exists, since a path not yet created has no file system to query.
    const QStorageInfo speicher(vorhanden);
    const int64_t frei = speicher.isValid() ? speicher.bytesAvailable() : std::numeric_limits<int64_t>::max();
    // An unknown amount of free space sets no limit. Less free space than the reserve gives 0, so
    // any entry with content is refused.
    const int64_t nutzbar = frei == std::numeric_limits<int64_t>::max() ? frei : std::max<int64_t>(0, frei - Entpackreserve);
    auto platzFehler = [&](int64_t nötig) {
        return Fehler(FehlerZuGross, QStringLiteral("Nicht genug freier Speicherplatz zum Entpacken (") + MB(nötig) +
                                         QStringLiteral(" MB nötig, ") + MB(frei) + QStringLiteral(" MB frei, davon ") +
                                         MB(Entpackreserve) + QStringLiteral(" MB als Reserve): ") + zielordner);
    };
    if (gesamt > nutzbar)
        return abbrechen(platzFehler(gesamt));
    const int64_t höchstens = std::min(grenze, nutzbar);

    // 2. Every folder and file that exists already on the way must resolve inside the target.
    // The target itself may not exist yet: then nothing below it does either.
    const QFileInfo zielInfo(zielordner);
    if (zielInfo.exists() && !zielInfo.isDir())
        return abbrechen(Fehler(FehlerSchreiben, QStringLiteral("Zielordner kann nicht angelegt werden: ") + zielordner));
    const QString zielAbsolut = QDir::cleanPath(zielInfo.absoluteFilePath());
    if (zielInfo.exists()) {
        const QString zielEcht = zielInfo.canonicalFilePath();
        auto innerhalb = [&](const QString& echt) {
            // The added "/" matters: without it "/ziel2" would pass as lying inside "/ziel".
            return !echt.isEmpty() && (echt == zielEcht || echt.startsWith(zielEcht + u'/'));
        };
        for (const QString& rel : pfade) {
            const bool istOrdner = rel.endsWith(u'/');
            const QStringList teile = (istOrdner ? rel.chopped(1) : rel).split(u'/');
            QString weg = zielAbsolut;
            for (qsizetype t = 0; t < teile.size(); ++t) {
                weg += u'/' + teile[t];
                const QFileInfo info(weg);
                // exists() follows links and is false for one whose target is missing; asking
                // isSymLink too keeps such a link from passing as a free name.
                if (!info.exists() && !info.isSymLink())
                    break;   // created below by us, inside a checked folder
                const bool letzte = t + 1 == teile.size();
                if (letzte && !istOrdner) {
                    // A file is replaced, never written through a link.
                    if (info.isSymLink() || !info.isFile())
                        return unsicher(rel);
                } else if (!innerhalb(info.canonicalFilePath()) || !info.isDir()) {
                    return unsicher(rel);
                }
            }
        }
    }

    // 3. Writing.
    if (!zielInfo.exists() && !QDir().mkpath(zielordner))
        return abbrechen(Fehler(FehlerSchreiben, QStringLiteral("Zielordner kann nicht angelegt werden: ") + zielordner));
    // Resolved only now, because canonicalFilePath is empty for a folder that does not exist yet.
    const QString zielEcht = QFileInfo(zielordner).canonicalFilePath();
    int64_t insgesamt = 0;   // bytes actually unpacked so far
    auto innerhalb = [&](const QString& pfad) {
        const QString echt = QFileInfo(pfad).canonicalFilePath();
        return !echt.isEmpty() && (echt == zielEcht || echt.startsWith(zielEcht + u'/'));
    };
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString& rel = pfade[size_t(i)];
        const bool istOrdner = rel.endsWith(u'/');
        const QString voll = zielEcht + u'/' + (istOrdner ? rel.chopped(1) : rel);
        const QString elternordner = istOrdner ? voll : QFileInfo(voll).absolutePath();
        // Checked after creating, as only an existing folder can be resolved to its real path.
        // This also covers folders that step 2 did not find yet.
        if (!QDir().mkpath(elternordner) || !innerhalb(elternordner))
            return unsicher(rel);
        if (istOrdner)
            continue;
        if (QFileInfo(voll).isSymLink())
            return unsicher(rel);
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (!f)
            return abbrechen(LibzipFehler(z));
        // QSaveFile writes to a temporary file and replaces the target only in commit(). Each
        // abort below leaves without a commit, so an existing file keeps its contents.
        QSaveFile aus(voll);
        if (!aus.open(QIODevice::WriteOnly)) {
            zip_fclose(f);
            return abbrechen(Fehler(FehlerSchreiben, QStringLiteral("Datei kann nicht geschrieben werden: ") + voll));
        }
        char puffer[65536];
        zip_int64_t gelesen;
        // `summe` counts this entry alone and is held against its stated size and packing ratio;
        // `insgesamt` runs across all entries for the total limit.
        zip_uint64_t summe = 0;
        bool schreibfehler = false, zuViel = false, zuGroß = false;
        while ((gelesen = zip_fread(f, puffer, sizeof puffer)) > 0) {
            summe += zip_uint64_t(gelesen);
            insgesamt += gelesen;
            // Both limit checks come before the write, so the block that goes over is not written.
            if (summe > größen[size_t(i)]) {
                zuViel = true;
                break;
            }
            if (insgesamt > höchstens || ZuStarkGepackt(summe, gepackt[size_t(i)])) {
                zuGroß = true;
                break;
            }
            if (aus.write(puffer, gelesen) != gelesen) {
                schreibfehler = true;
                break;
            }
        }
        // Negative only when reading failed, as the breaks above leave a positive count. The error
        // belongs to `f` and is copied before `f` is closed.
        if (gelesen < 0) {
            Ergebnis r = LibzipFehler(zip_file_get_error(f));
            zip_fclose(f);
            return abbrechen(r);
        }
        zip_fclose(f);
        if (zuGroß) {
            // The loop notes only that a limit was hit. The same tests are repeated to choose the
            // message: packing ratio first, then disk space, else the caller's limit.
            if (ZuStarkGepackt(summe, gepackt[size_t(i)]))
                return abbrechen(ZuStarkGepacktFehler(rel, summe, gepackt[size_t(i)]));
            if (insgesamt > nutzbar)
                return abbrechen(platzFehler(insgesamt));
            return abbrechen(Fehler(FehlerZuGross, QStringLiteral("Das Archiv ist entpackt zu groß (mehr als ") + MB(grenze) +
                                                       QStringLiteral(" MB): ") + archiv));
        }
        if (zuViel)
            return abbrechen(Fehler(FehlerBeschaedigt, QStringLiteral("Das Archiv ist beschädigt: ") + rel +
                                                           QStringLiteral(" ist größer als angegeben")));
        if (schreibfehler || !aus.commit())
            return abbrechen(Fehler(FehlerSchreiben, QStringLiteral("Datei kann nicht geschrieben werden: ") + voll));
        // Added only after the commit, so each path listed is a file in its final place.
        if (geschrieben)
            geschrieben->append(voll);
    }
    zip_discard(z);
    return {};
}

} // namespace Zip
