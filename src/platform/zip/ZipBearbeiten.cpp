/*
 * Adds files to a ZIP archive, verifies one, salvages the readable entries of a damaged one and
 * copies chosen entries into a new one, through libzip. An Archiv object owns each open handle and
 * discards its pending changes unless Schliessen succeeds, so an early return writes nothing
 * through it. Additions are only queued until Schliessen, which reads the source files or source
 * archive, so these must stay available until then. While adding, two callbacks share one Rueckruf
 * for progress and stop; checking asks the caller between entries instead.
 */
#include "platform/zip/ZipBearbeiten.h"

#include <cstdio>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

namespace Zip {
namespace {

// Builds a result from a bare libzip code, for failures where there is no archive handle to ask,
// such as a failed zip_open.
Ergebnis AusCode(int code, const QString& zusatz = QString())
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    Ergebnis r{code, QString::fromUtf8(zip_error_strerror(&e))};
    zip_error_fini(&e);
    if (!zusatz.isEmpty())
        r.Text += QStringLiteral(": ") + zusatz;
    return r;
}

// Reads the error from the handle, so it must run before the handle is discarded. Callers come
// here after a failure; a code of 0 would make ok() true, so it becomes ZIP_ER_INTERNAL.
Ergebnis AusArchiv(zip_t* z)
{
    zip_error_t* e = zip_get_error(z);
    Ergebnis r{zip_error_code_zip(e), QString::fromUtf8(zip_error_strerror(e))};
    if (r.Nummer == 0)
        r.Nummer = ZIP_ER_INTERNAL;
    return r;
}

// Owner of one libzip handle. z is null before Oeffnen, after a failed one and after Schliessen,
// and the destructor then has nothing to discard.
struct Archiv {
    zip_t* z = nullptr;
    ~Archiv()
    {
        if (z)
            zip_discard(z);
    }
    Ergebnis Oeffnen(const QString& pfad, int flags)
    {
        int fehler = 0;
        z = zip_open(QFile::encodeName(pfad).constData(), flags, &fehler);
        if (!z)
            return AusCode(fehler, pfad);
        return {};
    }
    // Closes and writes; on failure the archive is discarded and nothing replaced.
    Ergebnis Schliessen()
    {
        // A failed zip_close leaves the handle open. Its error is copied first, then the handle is
        // freed, and z is cleared so that the destructor does not free it a second time.
        if (zip_close(z) != 0) {
            Ergebnis r = AusArchiv(z);
            zip_discard(z);
            z = nullptr;
            return r;
        }
        z = nullptr;
        return {};
    }
};

// State of one zip_close, shared by both callbacks. libzip keeps its address, so it must live
// until the archive is closed.
struct Rueckruf {
    const Fortschritt* fortschritt = nullptr;
    bool abgebrochen = false;
};

// libzip's progress callback returns nothing, so a refusal is only noted here and AbbruchPruefen
// passes it on. A later true does not clear the flag.
void FortschrittMelden(zip_t*, double anteil, void* zustand)
{
    auto* r = static_cast<Rueckruf*>(zustand);
    if (r->fortschritt && *r->fortschritt && !(*r->fortschritt)(anteil))
        r->abgebrochen = true;
}

int AbbruchPruefen(zip_t*, void* zustand)
{
    return static_cast<Rueckruf*>(zustand)->abgebrochen ? 1 : 0;
}

// A name that cannot be read becomes an empty text, which SichererEintragspfad rejects, so
// Reparieren counts such an entry as lost.
QString Name(zip_t* z, zip_uint64_t i)
{
    const char* n = zip_get_name(z, i, ZIP_FL_ENC_GUESS);
    return n ? QString::fromUtf8(n) : QString();
}

// Reads an entry to its end; libzip checks the checksum at the end.
Ergebnis EintragLesen(zip_t* z, zip_uint64_t i)
{
    zip_file_t* f = zip_fopen_index(z, i, 0);
    if (!f)
        return AusArchiv(z);
    static thread_local char puffer[1 << 16];
    zip_int64_t n = 0;
    while ((n = zip_fread(f, puffer, sizeof puffer)) > 0) {
    }
    Ergebnis r;
    // zip_fread gives 0 at the end and a negative value on a fault. The error belongs to f and
    // must be copied before zip_fclose.
    if (n < 0) {
        zip_error_t* e = zip_file_get_error(f);
        r = Ergebnis{zip_error_code_zip(e), QString::fromUtf8(zip_error_strerror(e))};
        if (r.Nummer == 0)
            r.Nummer = ZIP_ER_READ;
    }
    zip_fclose(f);
    return r;
}

// Creates an empty file to reserve a unique name in the archive's own folder, which keeps the
// later rename within one folder. Auto-removal is off, so the file outlives t and the caller must
// remove it on failure. An empty text means that no file could be created.
QString TempBeside(const QString& archiv)
{
    const QFileInfo ziel(archiv);
    QTemporaryFile t(ziel.absolutePath() + QStringLiteral("/.") + ziel.fileName() + QStringLiteral(".XXXXXX"));
    t.setAutoRemove(false);
    if (!t.open())
        return {};
    return t.fileName();
}

Ergebnis Ersetzen(const QString& temp, const QString& archiv)
{
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(archiv).constData()) != 0) {
        QFile::remove(temp);
        return Ergebnis{FehlerUmbenennen, QStringLiteral("Archiv kann nicht gespeichert werden: ") + archiv};
    }
    return {};
}

} // namespace

Ergebnis Hinzufuegen(const QString& archiv, const std::vector<Quelle>& dateien, const Fortschritt& fortschritt,
                     std::vector<Gepackt>* gepackt)
{
    if (gepackt)
        gepackt->clear();
    if (dateien.empty())
        return Ergebnis{FehlerKeineDateien, QStringLiteral("Keine Dateien zum Packen")};
    // All paths and names are checked before the archive is opened, so one bad file refuses the
    // whole batch.
    for (const Quelle& q : dateien) {
        const QFileInfo fi(q.Pfad);
        if (!fi.isFile() || !fi.isReadable())
            return AusCode(ZIP_ER_OPEN, q.Pfad);
        if (SichererEintragspfad(q.Name).isEmpty())
            return Ergebnis{FehlerUnsichererPfad, QStringLiteral("Ungültiger Eintragsname: ") + q.Name};
    }
    Archiv a;
    // libzip writes the changed archive to a new file beside it and renames it over the old one
    // only when complete; a failure or a stop leaves the old archive as it was.
    if (Ergebnis r = a.Oeffnen(archiv, ZIP_CREATE | ZIP_CHECKCONS); !r.ok())
        return r;
    for (const Quelle& q : dateien) {
        zip_source_t* s = zip_source_file(a.z, QFile::encodeName(q.Pfad).constData(), 0, -1);
        if (!s)
            return AusArchiv(a.z);
        const QByteArray name = SichererEintragspfad(q.Name).toUtf8();
        const zip_int64_t index = zip_file_add(a.z, name.constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // zip_file_add takes ownership of the source only on success; after a failure it must be
        // freed here.
        if (index < 0) {
            zip_source_free(s);
            return AusArchiv(a.z);
        }
        zip_set_file_compression(a.z, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
        zip_file_set_mtime(a.z, zip_uint64_t(index), time_t(QFileInfo(q.Pfad).lastModified().toSecsSinceEpoch()), 0);
    }
    Rueckruf r{&fortschritt};
    zip_register_progress_callback_with_state(a.z, 0.01, FortschrittMelden, nullptr, &r);
    zip_register_cancel_callback_with_state(a.z, AbbruchPruefen, nullptr, &r);
    // A stop and a real write error both arrive as a failed close; the flag tells them apart.
    if (Ergebnis e = a.Schliessen(); !e.ok())
        return r.abgebrochen ? Ergebnis{FehlerAbgebrochen, QStringLiteral("Abgebrochen")} : e;
    // Compressed sizes are known only after writing, so the finished archive is opened again. The
    // files are already in it: a failure here shortens the list but does not change the result.
    if (gepackt) {
        Archiv lesen;
        if (lesen.Oeffnen(archiv, ZIP_RDONLY).ok())
            for (const Quelle& q : dateien) {
                zip_stat_t st;
                zip_stat_init(&st);
                const QByteArray name = SichererEintragspfad(q.Name).toUtf8();
                if (zip_stat(lesen.z, name.constData(), 0, &st) == 0)
                    gepackt->push_back(Gepackt{q.Name, int64_t(st.size), int64_t(st.comp_size)});
            }
    }
    return {};
}

Ergebnis Pruefen(const QString& archiv, const Fortschritt& fortschritt)
{
    Archiv a;
    if (Ergebnis r = a.Oeffnen(archiv, ZIP_RDONLY | ZIP_CHECKCONS); !r.ok())
        return r;
    const zip_int64_t n = zip_get_num_entries(a.z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        if (Ergebnis r = EintragLesen(a.z, zip_uint64_t(i)); !r.ok()) {
            r.Text += QStringLiteral(": ") + Name(a.z, zip_uint64_t(i));
            return r;
        }
        // With 4 entries the caller hears 0.25, 0.5, 0.75 and 1. An empty archive skips the loop,
        // so n is not 0 in the division.
        if (fortschritt && !fortschritt(double(i + 1) / double(n)))
            return Ergebnis{FehlerAbgebrochen, QStringLiteral("Abgebrochen")};
    }
    return {};
}

Ergebnis Reparieren(const QString& archiv, QStringList* verloren)
{
    if (verloren)
        verloren->clear();
    // Opened without ZIP_CHECKCONS, which would turn away inconsistent archives. alt is declared
    // before neu and so destroyed after it, because neu's queued entries read from alt.
    Archiv alt;
    if (Ergebnis r = alt.Oeffnen(archiv, ZIP_RDONLY); !r.ok())
        return r;
    const QString temp = TempBeside(archiv);
    if (temp.isEmpty())
        return AusCode(ZIP_ER_TMPOPEN, archiv);
    Archiv neu;
    if (Ergebnis r = neu.Oeffnen(temp, ZIP_CREATE | ZIP_TRUNCATE); !r.ok()) {
        QFile::remove(temp);
        return r;
    }
    const zip_int64_t n = zip_get_num_entries(alt.z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString name = Name(alt.z, zip_uint64_t(i));
        zip_stat_t st;
        zip_stat_init(&st);
        if (SichererEintragspfad(name).isEmpty() || zip_stat_index(alt.z, zip_uint64_t(i), 0, &st) != 0
            || !EintragLesen(alt.z, zip_uint64_t(i)).ok()) {
            if (verloren)
                verloren->append(name);
            continue;
        }
        // The entry read back whole: copy its data as stored, without packing it again.
        zip_source_t* s = zip_source_zip(neu.z, alt.z, zip_uint64_t(i), ZIP_FL_COMPRESSED, 0, -1);
        const QByteArray roh = name.toUtf8();
        const zip_int64_t index = s ? zip_file_add(neu.z, roh.constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (s)
                zip_source_free(s);
            if (verloren)
                verloren->append(name);
            continue;
        }
        if (st.valid & ZIP_STAT_MTIME)
            zip_file_set_mtime(neu.z, zip_uint64_t(index), st.mtime, 0);
    }
    if (n > 0 && zip_get_num_entries(neu.z, 0) == 0) {
        QFile::remove(temp);
        return AusCode(ZIP_ER_INCONS, archiv);
    }
    if (Ergebnis r = neu.Schliessen(); !r.ok()) {
        QFile::remove(temp);
        return r;
    }
    if (n == 0) {
        // libzip writes no file for an archive without entries.
        QFile::remove(temp);
        return {};
    }
    const QString bak = archiv + QStringLiteral(".bak");
    // QFile::copy does not overwrite, so an earlier backup has to go first. The copy must precede
    // Ersetzen, while archiv still holds the old data.
    QFile::remove(bak);
    if (!QFile::copy(archiv, bak)) {
        QFile::remove(temp);
        return Ergebnis{FehlerSchreiben, QStringLiteral("Sicherungskopie kann nicht angelegt werden: ") + bak};
    }
    return Ersetzen(temp, archiv);
}

Ergebnis Auszug(const QString& archiv, const QStringList& namen, const QString& auszug)
{
    Archiv alt;
    if (Ergebnis r = alt.Oeffnen(archiv, ZIP_RDONLY); !r.ok())
        return r;
    Archiv neu;
    QFile::remove(auszug);
    if (Ergebnis r = neu.Oeffnen(auszug, ZIP_CREATE | ZIP_TRUNCATE); !r.ok())
        return r;
    for (const QString& name : namen) {
        const QByteArray roh = name.toUtf8();
        const zip_int64_t i = zip_name_locate(alt.z, roh.constData(), ZIP_FL_ENC_GUESS);
        // One missing name ends the whole extract: neu is discarded on return and no file is
        // written.
        if (i < 0)
            return AusCode(ZIP_ER_NOENT, name);
        zip_stat_t st;
        zip_stat_init(&st);
        zip_stat_index(alt.z, zip_uint64_t(i), 0, &st);
        zip_source_t* s = zip_source_zip(neu.z, alt.z, zip_uint64_t(i), ZIP_FL_COMPRESSED, 0, -1);
        if (!s)
            return AusArchiv(neu.z);
        const zip_int64_t index = zip_file_add(neu.z, roh.constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(s);
            return AusArchiv(neu.z);
        }
        if (st.valid & ZIP_STAT_MTIME)
            zip_file_set_mtime(neu.z, zip_uint64_t(index), st.mtime, 0);
    }
    return neu.Schliessen();
}

} // namespace Zip
