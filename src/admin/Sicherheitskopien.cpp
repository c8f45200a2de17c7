#include "admin/Sicherheitskopien.h"

#include <algorithm>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include "base/Uhr.h"
#include "core/Dateien.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "core/Sicherheitskopie.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "platform/zip/Zip.h"

namespace {

// Path without the extension ".MDB" (any letter case).
QString Basis(const QString& pfad)
{
    return pfad.endsWith(QStringLiteral(".MDB"), Qt::CaseInsensitive) ? pfad.chopped(4) : pfad;
}

QString Tagestext(Date tag) { return QString::asprintf("%04d%02d%02d", tag.year(), tag.month(), tag.day()); }

QString Datumstext(Date tag) { return QString::asprintf("%02d.%02d.%04d", tag.day(), tag.month(), tag.year()); }

QString Umkopierfehler(const QString& kopie, int nummer, const QString& text)
{
    return QStringLiteral("Fehler beim Umkopieren der alten Sicherheitskopie(.BAK)\r\r") + kopie +
           QStringLiteral("\r\rFehler: ") + QString::number(nummer) + QStringLiteral("\rBeschreibung: ") + text;
}

QString Entpackfehler(int nummer, const QString& text)
{
    return QStringLiteral("Fehler beim Entpacken der Sicherheitskopie(.BAK). Die Datei könnte beschädigt sein.\r\r"
                          "Fehler-Nr: ") +
           QString::number(nummer) + (text.isEmpty() ? QString() : QStringLiteral("\r") + text);
}

QString Umbenennfehler(const QString& pfad, int nummer, const QString& text)
{
    return QStringLiteral("Fehler beim Umbenennen der aktuellen Datenbank\r\r") + pfad + QStringLiteral("\r\rFehler: ") +
           QString::number(nummer) + QStringLiteral("\rBeschreibung: ") + text;
}

// Unpacks the database entry of the ZIP copy into `ordner`; the path of the unpacked file, or an
// empty text with `meldung` set.
QString ZipEntpacken(const QString& kopie, const QString& dateiname, const QString& ordner, QString& meldung)
{
    std::vector<Zip::Eintrag> eintraege;
    const Zip::Ergebnis liste = Zip::Auflisten(kopie, eintraege);
    if (!liste.ok()) {
        meldung = Entpackfehler(liste.Nummer, liste.Text);
        return {};
    }
    // Every name is checked before anything is written: a copy whose entries would leave the
    // folder is refused as a whole.
    QString eintrag;
    for (const Zip::Eintrag& e : eintraege) {
        const QString relativ = Zip::SichererEintragspfad(e.Name);
        if (relativ.isEmpty()) {
            meldung = Entpackfehler(Zip::FehlerUnsichererPfad,
                                    QStringLiteral("Die Sicherheitskopie enthält einen unzulässigen Dateinamen: ") + e.Name);
            return {};
        }
        if (!e.Ordner && relativ.compare(dateiname, Qt::CaseInsensitive) == 0 && eintrag.isEmpty())
            eintrag = relativ;
    }
    if (eintrag.isEmpty()) {
        meldung = Entpackfehler(9, QStringLiteral("Die Sicherheitskopie enthält keine Datenbank ") + dateiname + u'.');
        return {};
    }
    const Zip::Ergebnis r = Zip::Entpacken(kopie, ordner);
    if (!r.ok()) {
        meldung = Entpackfehler(r.Nummer, r.Text);
        return {};
    }
    return QDir(ordner).filePath(eintrag);
}

// Whether the file starts like a ZIP archive (a local entry or the end record of an empty one).
bool ZipArchiv(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray kopf = f.read(4);
    return kopf == QByteArray("PK\x03\x04", 4) || kopf == QByteArray("PK\x05\x06", 4);
}

} // namespace

std::vector<Sicherheitskopie> SicherheitskopienListe(const QString& datenbankpfad)
{
    std::vector<Sicherheitskopie> liste;
    const QFileInfo db(datenbankpfad);
    const QString basisname = QFileInfo(Basis(datenbankpfad)).fileName();
    const QRegularExpression muster(QStringLiteral("^") + QRegularExpression::escape(basisname) +
                                        QStringLiteral("_([0-9]{4})([0-9]{2})([0-9]{2})\\.BAK$"),
                                    QRegularExpression::CaseInsensitiveOption);
    const QStringList namen = db.dir().entryList(QDir::Files | QDir::Hidden);
    for (const QString& n : namen) {
        const auto m = muster.match(n);
        if (!m.hasMatch())
            continue;
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!d.isValid())
            continue;
        liste.push_back({n, Date::fromYmd(d.year(), d.month(), d.day())});
    }
    std::sort(liste.begin(), liste.end(), [](const Sicherheitskopie& a, const Sicherheitskopie& b) {
        const QString ta = Tagestext(a.Datum), tb = Tagestext(b.Datum);
        return ta != tb ? ta > tb : a.Datei < b.Datei;
    });
    return liste;
}

QString SicherheitskopieListentext(const Sicherheitskopie& k)
{
    return QStringLiteral("Kopie vom: ") + Datumstext(k.Datum) + QStringLiteral(", Datei: ") + k.Datei;
}

QString ZurücksetzenFrage(const Sicherheitskopie& k)
{
    return QStringLiteral("Möchten Sie den Datenstand auf die folgende Sicherheitskopie\r\rvom: ") + Datumstext(k.Datum) +
           QStringLiteral("\rDatei: ") + k.Datei + QStringLiteral("\r\rzurücksetzen?");
}

QString BeiseiteName(const QString& datenbankpfad, Date tag)
{
    const QString stamm = Basis(datenbankpfad) + u'_' + Tagestext(tag);
    QString name = stamm + QStringLiteral(".SIK");
    for (int n = 2; QFileInfo::exists(DateiImOrdnerFinden(name)) || QFileInfo(name).isSymLink(); ++n)
        name = stamm + u'_' + QString::number(n) + QStringLiteral(".SIK");
    return name;
}

Zurücksetzergebnis SicherheitskopieEinspielen(const QString& datenbankpfad, const QString& kopie, Date heute)
{
    Zurücksetzergebnis e;
    const QFileInfo db(datenbankpfad);
    const QString ordner = db.absolutePath();
    const QString kopiepfad = QFileInfo(kopie).isAbsolute() ? kopie : QDir(ordner).filePath(kopie);
    const QFileInfo ki(kopiepfad);
    if (!ki.isFile() || ki.isSymLink()) {
        e.Meldung = Umkopierfehler(kopiepfad, 3024, QStringLiteral("Die Datei wurde nicht gefunden."));
        return e;
    }

    // Everything is prepared in a temporary folder beside the client file (same file system, so
    // that the finished file is put in place by renaming), removed whatever happens.
    // Named with this run's mark: should the run be killed, a later start removes the folder.
    QTemporaryDir arbeit(ordner + QStringLiteral("/.") + db.fileName() + QStringLiteral(".zurueck-") + Laufkennung()
                         + QStringLiteral("-XXXXXX"));
    if (!arbeit.isValid()) {
        e.Meldung = Umkopierfehler(kopiepfad, 3043, QStringLiteral("Im Datenverzeichnis kann keine temporäre Datei angelegt werden."));
        return e;
    }

    QString ersatz;
    if (!ZipArchiv(kopiepfad)) {
        // A plain copy of the database (a database file never starts like an archive).
        ersatz = QDir(arbeit.path()).filePath(db.fileName());
        try {
            dao::BackupDatabase(kopiepfad, ersatz);
        } catch (const dao::Fehler& f) {
            e.Meldung = Umkopierfehler(kopiepfad, f.Nummer, f.Beschreibung);
            return e;
        }
    } else {
        const QString ziel = QDir(arbeit.path()).filePath(QStringLiteral("entpackt"));
        ersatz = ZipEntpacken(kopiepfad, db.fileName(), ziel, e.Meldung);
        if (ersatz.isEmpty())
            return e;
        QFileInfo ei(ersatz);
        if (!ei.isFile() || ei.isSymLink()) {
            e.Meldung = Entpackfehler(3024, QStringLiteral("Die Sicherheitskopie enthält keine Datenbank ") + db.fileName() + u'.');
            return e;
        }
        try {
            dao::CheckDatabase(ersatz);
        } catch (const dao::Fehler& f) {
            e.Meldung = Entpackfehler(f.Nummer, f.Beschreibung);
            return e;
        }
    }

    // The current file is set aside and the checked copy takes its place in one step, while no
    // connection holds it; on failure the client file is where it was.
    const QString beiseite = BeiseiteName(datenbankpfad, heute);
    try {
        dao::ReplaceDatabase(datenbankpfad, ersatz, beiseite);
    } catch (const dao::Fehler& f) {
        e.Meldung = Umbenennfehler(datenbankpfad, f.Nummer, f.Beschreibung);
        return e;
    }
    if (QFileInfo::exists(beiseite))
        e.Beiseite = beiseite;
    return e;
}

bool MandantZurücksetzen(const QString& datei, bool interaktiv)
{
    Programmstatus& p = Programm();
    Mandantstatus& m = OffenerMandant();
    const QString pfad = DateiImOrdnerFinden(p.Datenverzeichnis + m.MandantDateiname);
    const int vorher = m.AktuellerMandant;
    Sanduhr(true);
    MandantSchließen();
    const Zurücksetzergebnis e = SicherheitskopieEinspielen(pfad, datei, Heute());
    Sanduhr(false);
    if (!e.ok())
        MsgBox(e.Meldung, vbCritical);
    // The client is opened by its own opening, so that nothing of the discarded state stays.
    m.AktuellerMandant = -1;
    bool geöffnet = false;
    if (vorher >= 0)
        MandantÖffnen(int16_t(vorher), geöffnet, interaktiv);
    return e.ok();
}
