/*
 * Packs, lists, unpacks, tests and repairs ZIP archives on top of the Zip layer and turns that
 * layer's results into the error numbers of the backup windows. The caller fills the public
 * settings first, then starts one operation, which reads them and reports through the optional
 * callbacks while it runs. Packing works on temporary copies beside the archive, and unpacking
 * chosen entries goes through an extract and a folder beside the target before each file is put in
 * place. Packing and unpacking leave through Fehler, which stores number and text and raises
 * OnError, whereas testing and repairing store both without that event.
 */
#include "comdlg/ZipEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>

#include <zip.h>

#include "comdlg/Hilfsroutinen.h"
#include "comdlg/SicherungGemeinsam.h"
#include "platform/dao/Dao.h"
#include "platform/zip/Zip.h"
#include "platform/zip/ZipBearbeiten.h"

namespace comdlg {

// Splits at blanks except inside double quotes, so the text "a.MDB" "b c.LST" d.TXT gives three
// names, the second with its blank. An empty pair of quotes matches but adds no name.
QStringList ZipEngine::NamenAusListe(const QString& text)
{
    QStringList namen;
    static const QRegularExpression re(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // A null first group means the quoted alternative took no part in the match, so the bare
        // word of the second group counts.
        const QString n = m.captured(1).isNull() ? m.captured(2) : m.captured(1);
        if (!n.isEmpty())
            namen << n;
    }
    return namen;
}

// Maps libzip codes and the layer's own codes to the numbers the windows know. Damage to the
// archive's content depends on the direction: ZIP_ER_CRC becomes 5 while packing and 3 otherwise.
int ZipEngine::Fehlernummer(const Zip::Ergebnis& r, bool packen)
{
    switch (r.Nummer) {
    case 0:
        return 0;
    case ZIP_ER_NOZIP:
        return ZipFehlerKeinZip;
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT:
        return ZipFehlerNichtGeöffnet;
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
        return packen ? 5 : 3;   // a serious fault in the archive's format
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return ZipFehlerLesen;
    case ZIP_ER_WRITE:
    case Zip::FehlerSchreiben:
        return ZipFehlerSchreiben;
    case ZIP_ER_TMPOPEN:
        return ZipFehlerTempdatei;
    case ZIP_ER_MEMORY:
        return ZipFehlerSpeicher;
    case ZIP_ER_RENAME:
    case Zip::FehlerUmbenennen:
        return ZipFehlerErzeugen;
    case Zip::FehlerAbgebrochen:
        return ZipFehlerAbgebrochen;
    case Zip::FehlerKeineDateien:
        return ZipFehlerKeineDateien;
    default:
        return r.Nummer;   // the layer's own numbers (unsafe path, size limit, ...) stand as they are
    }
}

// Number and text are stored before OnError runs, so a handler can already read them through
// Fehlerwert and Fehlerbeschreibung. Returning the number lets callers record the error and leave
// in one statement.
int ZipEngine::Fehler(int nummer, const QString& text)
{
    fehler_ = nummer;
    fehlertext_ = text;
    fehlertextNummer_ = nummer;
    if (nummer != 0 && OnError)
        OnError(nummer);
    return nummer;
}

QString ZipEngine::Fehlerbeschreibung(int nummer) const
{
    // The stored text belongs to one number; asked for a different one, the method answers with
    // the general sentence instead of a text that does not fit.
    if (nummer == fehlertextNummer_ && !fehlertext_.isEmpty())
        return fehlertext_;
    return QStringLiteral("Fehler Nr. %1 im Zip-Archiv").arg(nummer);
}

// Leaves the callbacks, Aktion and the last error as they are, so a window can reset between two
// files without connecting its events again.
void ZipEngine::Zurücksetzen(const QString& arbeitsordner)
{
    Quellnamen.clear();
    Zielnamen.clear();
    Sicherungskopieordner.clear();
    Archivdatei.clear();
    Quellordner.clear();
    ZuBearbeiten = QStringLiteral("*.*");
    Zielordner.clear();
    Aufteilung = false;
    Arbeitsordner = arbeitsordner;
}

bool ZipEngine::AbbruchGewünscht()
{
    bool abbrechen = false;
    if (ProcessMessages)
        ProcessMessages(abbrechen);
    // Without a ProcessMessages handler the flag stays false and the operation runs through.
    return abbrechen;
}

namespace {

// A file name that does not exist yet, beside the archive (where the ZIP layer also writes).
QString Ablagename(const QString& ordner, const QString& muster)
{
    // Opening fills the XXXXXX with a random part and shows that the folder can be written to; an
    // empty name tells the caller that this failed.
    QTemporaryFile t(PfadMitBackslash(ordner) + muster);
    if (!t.open())
        return {};
    const QString name = t.fileName();
    t.close();
    // The file has to go again because Umkopieren opens its target with NewOnly, which refuses an
    // existing file.
    t.remove();
    return name;
}

// Copies a file that is no database, reading it once; false when it cannot be read or written.
bool Umkopieren(const QString& quelle, const QString& ziel)
{
    QFile q(quelle);
    QFile z(ziel);
    if (!q.open(QIODevice::ReadOnly) || !z.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    char puffer[1 << 16];
    for (;;) {
        const qint64 n = q.read(puffer, sizeof puffer);
        // A negative count is a read error, and a write that takes fewer bytes than were read
        // counts as a failure too.
        if (n < 0 || (n > 0 && z.write(puffer, n) != n))
            return false;
        // Bytes may still sit in the buffer at the end of the source, so the result of the flush
        // decides whether the copy is complete.
        if (n == 0)
            return z.flush();
    }
}

// Leftovers of a run that was killed: copies beside an archive, extracts beside a target.
void AlteResteEntfernen(const QString& ordner)
{
    // Matches the temporary names made in this code, such as .qzstand-Ab12Cd or
    // .qzauszug-Ab12Cd.zip, and leaves other files in the folder alone.
    static const QRegularExpression muster(QStringLiteral("^\\.qz(stand|auszug|rueck)-[A-Za-z0-9]{6}(\\.zip)?$"));
    const QDir d(ordner);
    if (ordner.isEmpty() || !d.exists())
        return;
    // Items changed within the last 600 seconds stay, which spares the fresh files of another run
    // working in the same folder.
    const QDateTime grenze = QDateTime::currentDateTimeUtc().addSecs(-600);
    for (const QFileInfo& f : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!muster.match(f.fileName()).hasMatch() || f.lastModified().toUTC() > grenze || f.isSymLink())
            continue;
        if (f.isDir())
            QDir(f.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(f.absoluteFilePath());
    }
}

} // namespace

// Works in two stages: first each file is copied, stamped and given a checksum, then all copies go
// to the Zip layer in one call. An error in the first stage returns before the archive is touched.
int ZipEngine::Packen()
{
    fehler_ = 0;
    // Emptied at the start and filled only after success, so Gepackte never shows the files of an
    // earlier run after a failure.
    gepackte_.clear();
    if (ProcessStarted)
        ProcessStarted();
    const QString ordner = PfadMitBackslash(Quellordner);
    QStringList namen;
    if (ZuBearbeiten.trimmed() == u"*.*" || ZuBearbeiten.trimmed().isEmpty()) {
        for (const QFileInfo& fi : QDir(ordner).entryInfoList(QDir::Files, QDir::Name))
            namen << fi.fileName();
    } else {
        namen = NamenAusListe(ZuBearbeiten);
    }
    if (namen.isEmpty())
        return Fehler(ZipFehlerKeineDateien, QStringLiteral("Keine Dateien zum Packen"));
    const QString ablage = QFileInfo(Archivdatei).absolutePath();
    AlteResteEntfernen(ablage);
    // The copies go when the packing ends, whichever way.
    std::vector<QString> kopien;
    // Declared after kopien and therefore destroyed before it, so the reference is still valid
    // when the destructor deletes the files on an early return.
    struct Aufräumen {
        std::vector<QString>& k;
        ~Aufräumen()
        {
            for (const QString& p : k)
                QFile::remove(p);
        }
    } aufräumen{kopien};

    std::vector<Zip::Quelle> quellen;
    std::vector<Dateistand> stände;
    int64_t summe = 0;
    for (const QString& n : namen) {
        // The entry keeps the name n even when it is read from elsewhere: with Quellnamen mapping
        // a.MDB to b.MDB, b.MDB is read from the source folder and stored as a.MDB.
        const auto herkunft = Quellnamen.find(n);
        const QString pfad = ordner + (herkunft == Quellnamen.end() ? n : herkunft->second);
        const QFileInfo fi(pfad);
        if (!fi.isFile())
            return Fehler(ZipFehlerEingabedateiFehlt, QStringLiteral("Eingabedatei fehlt: ") + pfad);
        if (FileStartedCompressing)
            FileStartedCompressing(n);
        // Size and time before the copy: a change after this moment is a change to the next backup.
        Dateistand stand{pfad, fi.size(), fi.lastModified().toMSecsSinceEpoch(), {}};
        const QString kopie = Ablagename(ablage, QStringLiteral(".qzstand-XXXXXX"));
        if (kopie.isEmpty())
            return Fehler(ZipFehlerTempdatei, QStringLiteral("Temporäre Datei konnte nicht erzeugt werden: ") + ablage);
        // Noted before the copying starts, so a half-written copy is removed as well.
        kopien.push_back(kopie);
        if (dao::IsDatabaseFile(pfad)) {
            try {
                // A write of another station under way is waited for, as long as a station may take.
                dao::BackupDatabase(pfad, kopie, 30000);
            } catch (const dao::Fehler& e) {
                return Fehler(e.Nummer, QStringLiteral("Die Datenbank ") + pfad + QStringLiteral(" konnte nicht gesichert werden: ") + e.Beschreibung);
            }
        } else if (!Umkopieren(pfad, kopie)) {
            return Fehler(ZipFehlerLesen, QStringLiteral("Die Datei kann nicht gelesen werden: ") + pfad);
        }
        // The entry carries the file's own time; a copy name the time of this backup.
        const QDateTime zeit = herkunft == Quellnamen.end() ? fi.lastModified() : QDateTime::currentDateTime();
        // Has to follow the copying, since writing the file sets its time anew.
        DateiZeitSetzen(kopie, zeit, zeit, zeit);
        // Taken from the copy and not from the source, so it describes the packed bytes even if
        // the source has changed since.
        stand.Prüfsumme = DateiPrüfsumme(kopie);
        if (stand.Prüfsumme.isEmpty())
            return Fehler(ZipFehlerLesen, QStringLiteral("Die Datei kann nicht gelesen werden: ") + pfad);
        quellen.push_back(Zip::Quelle{kopie, n});
        stände.push_back(stand);
        summe += QFileInfo(kopie).size();
    }
    std::vector<Zip::Gepackt> gepackt;
    const Zip::Ergebnis r = Zip::Hinzufuegen(
        Archivdatei, quellen,
        [&](double anteil) {
            // The share from the layer runs from 0 to 1: with 4,000,000 bytes in total, 0.25 is
            // reported as 25 percent and 1,000,000 bytes.
            if (Statistics)
                Statistics(anteil * 100.0, static_cast<int64_t>(anteil * double(summe)));
            return !AbbruchGewünscht();
        },
        &gepackt);
    if (!r.ok()) {
        // The message names the user's file, not the copy it was packed from.
        QString text = r.Text;
        // Both vectors grow together in the loop above, so index i pairs each copy with the file
        // it was made from.
        for (size_t i = 0; i < quellen.size(); ++i)
            text.replace(quellen[i].Pfad, stände[i].Pfad);
        return Fehler(Fehlernummer(r, true), text);
    }
    gepackte_ = std::move(stände);
    // Raised once the whole archive has been written, so these events do not mark progress between
    // files.
    for (const Zip::Gepackt& g : gepackt)
        if (FileCompressed)
            FileCompressed(g.Name, g.Groesse, g.Komprimiert);
    return 0;
}

// Lists or unpacks, depending on Aktion. AktionPacken is not handled here and ends with an error,
// because packing has its own entry in Packen.
int ZipEngine::Ausführen()
{
    fehler_ = 0;
    if (ProcessStarted)
        ProcessStarted();
    if (Aktion == AktionAuflisten) {
        std::vector<Zip::Eintrag> einträge;
        const Zip::Ergebnis r = Zip::Auflisten(Archivdatei, einträge);
        if (!r.ok())
            return Fehler(Fehlernummer(r, false), r.Text);
        for (const Zip::Eintrag& e : einträge) {
            if (e.Ordner)
                continue;
            const QDateTime t = e.Geaendert;
            if (FileInfo)
                FileInfo(e.Name, e.Groesse, t.date().day(), t.date().month(), t.date().year(), t.time().hour(),
                         t.time().minute());
        }
        return 0;
    }
    if (Aktion != AktionEntpacken)
        return Fehler(ZipFehlerKeineDateien, QStringLiteral("Keine Aktion gewählt"));

    if (!QFileInfo(Archivdatei).isFile())
        return Fehler(ZipFehlerNichtGeöffnet, QStringLiteral("Zip-Archiv fehlt: ") + Archivdatei);
    const bool alle = ZuBearbeiten.trimmed() == u"*.*" || ZuBearbeiten.trimmed().isEmpty();
    const QStringList namen = alle ? QStringList() : NamenAusListe(ZuBearbeiten);
    for (const QString& n : namen)
        if (FileStartedDecompressing)
            FileStartedDecompressing(n);
    // The one point where unpacking asks whether to stop; once extraction has begun it runs to its
    // end. ZipSicherung::Entpacken knows 80 as the number of a wanted stop.
    if (AbbruchGewünscht())
        return Fehler(80, QStringLiteral("Das Entpacken wurde abgebrochen"));

    // The whole archive goes straight into Zielordner; Zielnamen and Sicherungskopieordner have an
    // effect only on the path for chosen names.
    if (alle) {
        const Zip::Ergebnis r = Zip::Entpacken(Archivdatei, Zielordner);
        if (!r.ok())
            return Fehler(Fehlernummer(r, false), r.Text);
    } else {
        const int n = AuswahlEntpacken(namen);
        if (n != 0)
            return n;
    }
    if (Statistics)
        Statistics(100.0, 0);
    if (FileDecompressed)
        FileDecompressed();
    return 0;
}

int ZipEngine::AuswahlEntpacken(const QStringList& namen)
{
    // The chosen entries are first copied, as stored, into an archive of their own, which the
    // checked extraction then writes into a folder beside the target. Each file then takes its
    // target's place on its own.
    const QString ablage = Arbeitsordner.isEmpty() || !QDir(Arbeitsordner).exists() ? QDir::tempPath() : Arbeitsordner;
    const QString ziel = PfadMitBackslash(Zielordner);
    AlteResteEntfernen(ablage);
    AlteResteEntfernen(ziel);
    QTemporaryFile auszug(PfadMitBackslash(ablage) + QStringLiteral(".qzauszug-XXXXXX.zip"));
    if (!auszug.open())
        return Fehler(ZipFehlerTempdatei, QStringLiteral("Temporäre Datei konnte nicht erzeugt werden"));
    // Closed so that the Zip layer can write under this name; the object still owns the file and
    // deletes it when the method ends.
    auszug.close();
    // Messages name the user's archive, never the extract.
    auto meldung = [&](const Zip::Ergebnis& r) { return QString(r.Text).replace(auszug.fileName(), Archivdatei); };
    Zip::Ergebnis r = Zip::Auszug(Archivdatei, namen, auszug.fileName());
    // Handled before Fehlernummer, which would turn the same code into ZipFehlerNichtGeöffnet.
    if (r.Nummer == ZIP_ER_NOENT)
        return Fehler(ZipFehlerKeineDateien, meldung(r));
    if (!r.ok())
        return Fehler(Fehlernummer(r, false), meldung(r));
    QDir().mkpath(ziel);
    // Created inside the target folder so that the later rename stays within one file system,
    // where no data has to be copied.
    QTemporaryDir zwischen(ziel + QStringLiteral(".qzrueck-XXXXXX"));
    if (!zwischen.isValid())
        return Fehler(ZipFehlerTempdatei, QStringLiteral("Temporäre Datei konnte nicht erzeugt werden: ") + ziel);
    r = Zip::Entpacken(auszug.fileName(), zwischen.path());
    if (!r.ok())
        return Fehler(Fehlernummer(r, false), meldung(r));
    int fehler = 0;
    for (const QString& n : namen) {
        const QString rel = Zip::SichererEintragspfad(n);
        const QString ausgepackt = PfadMitBackslash(zwischen.path()) + rel;
        if (rel.isEmpty() || !QFileInfo(ausgepackt).isFile())
            continue;
        const auto umbenannt = Zielnamen.find(n);
        const QString name = umbenannt == Zielnamen.end() ? rel : umbenannt->second;
        // An error with one file does not hold up the rest; the first number is kept as the
        // result.
        if (const int e = Einsetzen(ausgepackt, ziel + name, name); e != 0 && fehler == 0)
            fehler = e;
    }
    return fehler;
}

int ZipEngine::Einsetzen(const QString& ausgepackt, const QString& ziel, const QString& name)
{
    // Stays empty when no copy is wanted or when there is no file yet that could be replaced.
    const QString kopie = Sicherungskopieordner.isEmpty() || !QFileInfo(ziel).isFile()
                        ? QString() : PfadMitBackslash(Sicherungskopieordner) + QFileInfo(name).fileName();
    QDir().mkpath(QFileInfo(ziel).absolutePath());
    // One side being a database is enough to take this path, so a database is not replaced by a
    // plain rename.
    if (dao::IsDatabaseFile(ziel) || dao::IsDatabaseFile(ausgepackt)) {
        try {
            dao::ReplaceDatabase(ziel, ausgepackt, kopie);
        } catch (const dao::Fehler& e) {
            return Fehler(e.Nummer, QStringLiteral("Die Datei ") + ziel + QStringLiteral(" wurde nicht zurückgesichert: ") + e.Beschreibung);
        }
        return 0;
    }
    // The copy comes before the rename, and a failed copy returns with the target unchanged.
    if (!kopie.isEmpty()) {
        QString text;
        if (!SicherheitskopieAnlegen(ziel, kopie, &text))
            return Fehler(ZipFehlerSchreiben, text);
    }
    // QFile::rename refuses an existing target, while std::rename replaces it in one step on POSIX
    // systems.
    if (std::rename(QFile::encodeName(ausgepackt).constData(), QFile::encodeName(ziel).constData()) != 0)
        return Fehler(ZipFehlerErzeugen, QStringLiteral("Die Datei kann nicht geschrieben werden: ") + ziel);
    return 0;
}

// Reads the archive through the layer and keeps the result for Fehlerwert and Fehlerbeschreibung.
// OnError is not raised, so the caller has to look at the returned number.
int ZipEngine::Testen(const QString& archiv)
{
    fehler_ = 0;
    const Zip::Ergebnis r = Zip::Pruefen(archiv, [&](double anteil) {
        if (Statistics)
            Statistics(anteil * 100.0, 0);
        return !AbbruchGewünscht();
    });
    if (r.Nummer == Zip::FehlerAbgebrochen)
        return 0;   // a stop is no fault of the archive; the caller sees its abort flag
    fehler_ = Fehlernummer(r, false);
    fehlertext_ = r.Text;
    fehlertextNummer_ = fehler_;
    return fehler_;
}

int ZipEngine::Reparieren(const QString& archiv, bool /*ohneNachfrage*/)
{
    fehler_ = 0;
    QStringList verloren;
    const Zip::Ergebnis r = Zip::Reparieren(archiv, &verloren);
    fehler_ = Fehlernummer(r, false);
    fehlertext_ = r.Text;
    fehlertextNummer_ = fehler_;
    // A repair that worked but lost entries still counts as error 3, with the lost names in the
    // text.
    if (fehler_ == 0 && !verloren.isEmpty()) {
        fehler_ = 3;
        fehlertextNummer_ = 3;
        fehlertext_ = QStringLiteral("Nicht zu retten: ") + verloren.join(QStringLiteral(", "));
    }
    return fehler_;
}

} // namespace comdlg
