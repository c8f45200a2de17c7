#include "platform/zip/Zip.h"

#include <cerrno>
#include <cstdio>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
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
    if (r.Nummer == 0)
        r.Nummer = ZIP_ER_INTERNAL;
    return r;
}

Ergebnis LibzipFehler(::zip_t* z)
{
    return LibzipFehler(zip_get_error(z));
}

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
    const char* n = zip_get_name(z, i, ZIP_FL_ENC_GUESS);
    return n ? QString::fromUtf8(n) : QString();
}

} // namespace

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
        if (t == u"..")
            return {};
        if (t == u".")
            continue;
        if (t.contains(QChar(0)))
            return {};
        teile << t;
    }
    if (teile.isEmpty())
        return {};
    return teile.join(u'/');
}

Ergebnis Packen(const QString& archiv, const std::vector<Quelle>& dateien)
{
    if (dateien.empty())
        return Fehler(FehlerKeineDateien, QStringLiteral("Keine Dateien zum Packen"));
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
        zip_source_t* s = zip_source_file(z, quelle.constData(), 0, -1);
        if (!s) {
            Ergebnis r = LibzipFehler(z);
            zip_discard(z);
            QFile::remove(temp);
            return r;
        }
        const QByteArray name = SichererEintragspfad(q.Name).toUtf8();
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
    if (zip_close(z) != 0) {
        Ergebnis r = LibzipFehler(z);
        zip_discard(z);
        QFile::remove(temp);
        return r;
    }
    // rename() replaces an existing archive in one step.
    const QByteArray zielPfad = QFile::encodeName(ziel.absoluteFilePath());
    if (std::rename(tempPfad.constData(), zielPfad.constData()) != 0) {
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
        e.Groesse = (st.valid & ZIP_STAT_SIZE) ? int64_t(st.size) : 0;
        if (st.valid & ZIP_STAT_MTIME)
            e.Geaendert = QDateTime::fromSecsSinceEpoch(st.mtime);
        e.Ordner = e.Name.endsWith(u'/');
        eintraege.push_back(e);
    }
    zip_discard(z);
    return {};
}

Ergebnis Entpacken(const QString& archiv, const QString& zielordner, QStringList* geschrieben)
{
    if (geschrieben)
        geschrieben->clear();
    ::zip_t* z = nullptr;
    if (Ergebnis r = OeffnenLesen(archiv, z); !r.ok())
        return r;

    // Check every name before anything is written.
    const zip_int64_t n = zip_get_num_entries(z, 0);
    std::vector<QString> pfade(size_t(n < 0 ? 0 : n));
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString name = EintragsName(z, zip_uint64_t(i));
        const QString rel = SichererEintragspfad(name);
        if (rel.isEmpty()) {
            zip_discard(z);
            return Fehler(FehlerUnsichererPfad, QStringLiteral("Unzulässiger Pfad im Archiv: ") + name);
        }
        pfade[size_t(i)] = name.endsWith(u'/') || name.endsWith(u'\\') ? rel + u'/' : rel;
    }

    QDir ziel(zielordner);
    if (!ziel.exists() && !QDir().mkpath(zielordner)) {
        zip_discard(z);
        return Fehler(FehlerSchreiben, QStringLiteral("Zielordner kann nicht angelegt werden: ") + zielordner);
    }
    const QString zielEcht = QFileInfo(zielordner).canonicalFilePath();
    auto innerhalb = [&](const QString& pfad) {
        const QString echt = QFileInfo(pfad).canonicalFilePath();
        return !echt.isEmpty() && (echt == zielEcht || echt.startsWith(zielEcht + u'/'));
    };

    for (zip_int64_t i = 0; i < n; ++i) {
        const QString& rel = pfade[size_t(i)];
        const bool ordner = rel.endsWith(u'/');
        const QString voll = zielEcht + u'/' + (ordner ? rel.chopped(1) : rel);
        const QString elternordner = ordner ? voll : QFileInfo(voll).absolutePath();
        // Folders on the way may exist already as links to elsewhere: resolve and check.
        if (!QDir().mkpath(elternordner) || !innerhalb(elternordner)) {
            zip_discard(z);
            return Fehler(FehlerUnsichererPfad, QStringLiteral("Unzulässiger Pfad im Archiv: ") + rel);
        }
        if (ordner)
            continue;
        if (QFileInfo(voll).isSymLink()) {
            zip_discard(z);
            return Fehler(FehlerUnsichererPfad, QStringLiteral("Unzulässiger Pfad im Archiv: ") + rel);
        }
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (!f) {
            Ergebnis r = LibzipFehler(z);
            zip_discard(z);
            return r;
        }
        QSaveFile aus(voll);
        if (!aus.open(QIODevice::WriteOnly)) {
            zip_fclose(f);
            zip_discard(z);
            return Fehler(FehlerSchreiben, QStringLiteral("Datei kann nicht geschrieben werden: ") + voll);
        }
        char puffer[65536];
        zip_int64_t gelesen;
        bool schreibfehler = false;
        while ((gelesen = zip_fread(f, puffer, sizeof puffer)) > 0) {
            if (aus.write(puffer, gelesen) != gelesen) {
                schreibfehler = true;
                break;
            }
        }
        if (gelesen < 0) {
            Ergebnis r = LibzipFehler(zip_file_get_error(f));
            zip_fclose(f);
            zip_discard(z);
            return r;
        }
        zip_fclose(f);
        if (schreibfehler || !aus.commit()) {
            zip_discard(z);
            return Fehler(FehlerSchreiben, QStringLiteral("Datei kann nicht geschrieben werden: ") + voll);
        }
        if (geschrieben)
            geschrieben->append(voll);
    }
    zip_discard(z);
    return {};
}

} // namespace Zip
