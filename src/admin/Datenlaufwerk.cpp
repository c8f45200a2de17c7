#include "admin/Datenlaufwerk.h"

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include "admin/DatenlaufwerkHistorie.h"
#include "base/Uhr.h"
#include "core/Dateien.h"
#include "core/Einstellungsdatei.h"
#include "core/Mandant.h"
#include "core/Mandantendateien.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"

namespace {

const QString Titel = QStringLiteral("Datenlaufwerk einstellen");

// Folders of the system's own pseudo file systems: never searched.
bool Systemordner(const QString& ordner)
{
    for (const char* s : {"/proc", "/sys", "/dev"}) {
        const QString p = QString::fromLatin1(s);
        if (ordner == p || ordner.startsWith(p + u'/'))
            return true;
    }
    return false;
}

QString Ordnerpfad(const QString& ordner)
{
    const QString sauber = QDir::cleanPath(ordner);
    return sauber.endsWith(u'/') ? sauber : sauber + u'/';
}

QString Dateiname(int16_t nr) { return MandantDateinameBilden(nr); }

// The canonical path of the open client's file, empty when none is open.
QString OffeneDatei()
{
    const Mandantstatus& m = OffenerMandant();
    return m.MandantDatenbank ? QFileInfo(m.MandantDatenbank->Name()).canonicalFilePath() : QString();
}

} // namespace

int MandantendateiNummer(const QString& name, int nummer)
{
    const std::optional<int16_t> n = MandantNummerAusDateiname(name);
    if (!n || (nummer > 0 && *n != nummer))
        return -1;
    // Only the name the program opens for that number ("QZBU007.MDB" in any case): "QZBU0007.MDB"
    // reads as 7 too, but client 7 is another file.
    if (name.compare(MandantDateinameBilden(*n), Qt::CaseInsensitive) != 0)
        return -1;
    return *n;
}

QString Mandantensuche::DateizeitText(const QDateTime& zeit)
{
    return zeit.toLocalTime().toString(QStringLiteral("dd.MM.yyyy     hh:mm:ss"));
}

std::vector<Suchstart> SuchstartListe()
{
    std::vector<Suchstart> liste;
    const QString heim = Ordnerpfad(QDir::homePath());
    liste.push_back({heim, heim + QStringLiteral(" [Persönlicher Ordner]")});
    QStringList gesehen{heim};
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        if (!s.isValid() || !s.isReady())
            continue;
        const QString ordner = Ordnerpfad(s.rootPath());
        if (Systemordner(ordner.chopped(1)) || ordner.startsWith(QStringLiteral("/run/")) || ordner.startsWith(QStringLiteral("/snap/")) ||
            gesehen.contains(ordner))
            continue;
        gesehen << ordner;
        const QString art = s.name().isEmpty() ? QString::fromUtf8(s.fileSystemType()) : s.name();
        liste.push_back({ordner, art.isEmpty() ? ordner : ordner + QStringLiteral(" [") + art + u']'});
    }
    return liste;
}

Mandantensuche::Mandantensuche(int nummer) : nummer_(nummer)
{
    Zwischendurch = [] { QCoreApplication::processEvents(); };
}

int Mandantensuche::Suchen(const QString& startordner)
{
    const size_t vorher = Ergebnis.size();
    läuft_ = true;
    angehalten_ = false;
    gesehen_.clear();
    // Depth first with a stack of its own: no recursion, however deep the tree.
    const QString start = Ordnerpfad(startordner);
    std::vector<QString> offen{start};
    while (!offen.empty()) {
        const QString ordner = offen.back();
        offen.pop_back();
        if (Zwischendurch)
            Zwischendurch();
        if (!läuft_) {
            angehalten_ = true;
            break;
        }
        std::vector<QString> unter;
        // The start folder is the user's choice and may itself be a link; below it none is followed.
        ordnerDurchsuchen(ordner, unter, ordner == start);
        if (!läuft_) {
            angehalten_ = true;
            break;
        }
        // Reversed, so that the first sub-folder is searched next.
        offen.insert(offen.end(), unter.rbegin(), unter.rend());
    }
    läuft_ = false;
    return int(Ergebnis.size() - vorher);
}

void Mandantensuche::ordnerDurchsuchen(const QString& ordner, std::vector<QString>& unterordner, bool start)
{
    if (Systemordner(ordner.chopped(1)))
        return;
    const QByteArray pfad = QFile::encodeName(ordner);
    const int fd = ::open(pfad.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (start ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !gesehen_.insert({st.st_dev, st.st_ino}).second) {
        ::close(fd);
        return;
    }
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return;
    }
    std::vector<Mandantenfund> hier;
    while (const dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        unsigned char typ = e->d_type;
        if (typ == DT_UNKNOWN) {
            struct stat s {};
            if (::fstatat(fd, n, &s, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            typ = S_ISDIR(s.st_mode) ? DT_DIR : S_ISREG(s.st_mode) ? DT_REG : DT_LNK;
        }
        if (typ == DT_DIR) {
            unterordner.push_back(ordner + QFile::decodeName(n) + u'/');
        } else if (typ == DT_REG) {
            // A cheap test of the first four letters before the name is decoded.
            if ((n[0] | 0x20) != 'q' || (n[1] | 0x20) != 'z' || (n[2] | 0x20) != 'b' || (n[3] | 0x20) != 'u')
                continue;
            const QString name = QFile::decodeName(n);
            const int nr = MandantendateiNummer(name, nummer_);
            if (nr < 0)
                continue;
            struct stat s {};
            if (::fstatat(fd, n, &s, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            const qint64 ms = qint64(s.st_mtim.tv_sec) * 1000 + s.st_mtim.tv_nsec / 1000000;
            hier.push_back({int16_t(nr), ordner, name, QDateTime::fromMSecsSinceEpoch(ms)});
        }
        // Any key stops the search; this folder's listing ends here.
        if (!läuft_)
            break;
    }
    ::closedir(d);
    // Where a folder holds one client's file in two letter cases, the program opens the one named
    // exactly "QZBU…MDB"; only that one is listed.
    for (const Mandantenfund& f : hier) {
        const QString genau = MandantDateinameBilden(f.Mandant);
        if (f.Datei != genau && std::any_of(hier.begin(), hier.end(), [&](const Mandantenfund& g) { return g.Datei == genau; }))
            continue;
        Ergebnis.push_back(f);
    }
}

void FundeSortieren(std::vector<Mandantenfund>& funde, int spalte, bool absteigend)
{
    auto vergleich = [spalte](const Mandantenfund& a, const Mandantenfund& b) -> int {
        switch (spalte) {
        case FundMandant:
            return a.Mandant < b.Mandant ? -1 : a.Mandant > b.Mandant ? 1 : 0;
        case FundGeändert:
            return a.Geändert < b.Geändert ? -1 : b.Geändert < a.Geändert ? 1 : 0;
        default:
            return a.Ordner.compare(b.Ordner);
        }
    };
    std::stable_sort(funde.begin(), funde.end(), [&](const Mandantenfund& a, const Mandantenfund& b) {
        const int c = vergleich(a, b);
        if (c != 0)
            return absteigend ? c > 0 : c < 0;
        // Equal folders: by client number ascending, whatever the direction.
        if (spalte == FundOrdner)
            return a.Mandant < b.Mandant;
        return false;
    });
}

QString SuchergebnisText(int anzahl, const QString& starttext)
{
    return QString::number(anzahl) + QStringLiteral(" gefundene Mandanten in ") + starttext;
}

bool DatenlaufwerkWechseln(int16_t mandant, const QString& ordner, DatenlaufwerkHistorie* historie, bool interaktiv)
{
    Programmstatus& p = Programm();
    Mandantstatus& m = OffenerMandant();
    const QString altesVerzeichnis = p.Datenverzeichnis;
    const int alterMandant = m.AktuellerMandant;
    const QString alteDatei = OffeneDatei();
    const QString neu = Ordnerpfad(ordner);

    // The same folder without a client: nothing to do (folders are compared exactly).
    if (!altesVerzeichnis.isEmpty() && neu == Ordnerpfad(altesVerzeichnis) && mandant < 0)
        return false;
    p.Datenverzeichnis = neu;
    m.AktuellerMandant = -1;   // the opening below is no reopening of the current client

    const int16_t jahr = int16_t(Heute().year());
    bool offen = false;
    int16_t n = mandant;
    if (n == -1)
        AndererMandantSuchen(n);
    if (n == -1) {
        // The folder holds no client: a new client 0 is made there.
        bool angelegt = false;
        MandantAnlegen(0, jahr, p.VorgabeWährung, -1, angelegt, QString());
        if (angelegt)
            MandantÖffnen(0, offen, interaktiv);
    } else {
        MandantÖffnen(n, offen, interaktiv);
        // Only a folder without any client file gets a new client: a client that cannot be opened
        // (a refused password, a damaged file) is never answered by a new one beside it.
        if (!offen && MandantDateienListen(neu).isEmpty()) {
            int16_t frei = -1;
            for (int i = 0; i <= 9999 && frei < 0; ++i)
                if (!DateiVorhanden(neu + Dateiname(int16_t(i))))
                    frei = int16_t(i);
            if (frei >= 0) {
                bool angelegt = false;
                MandantAnlegen(frei, jahr, p.VorgabeWährung, 2, angelegt, QString());
                if (angelegt)
                    MandantÖffnen(frei, offen, interaktiv);
            }
        }
    }

    if (offen) {
        p.MandantenListeVeraltet = true;
        DatenlaufwerkHistorie eigene;
        if (!historie) {
            eigene.Anzahl = HistorieAnzahlLesen();
            eigene.Lesen();
            historie = &eigene;
        }
        historie->Ergänzen(p.Datenverzeichnis);
    } else {
        MsgBox(QStringLiteral("Leider konnte keine Mandanten-Datenbank geöffnet werden!\rDas alte Datenlaufwerk wird wieder eingestellt."),
               vbExclamation, Titel);
        p.Datenverzeichnis = altesVerzeichnis;
        // A failed opening leaves the old client's database open: it becomes current again.
        // Otherwise it is opened anew.
        if (!alteDatei.isEmpty() && OffeneDatei() == alteDatei) {
            m.AktuellerMandant = alterMandant;
        } else if (alterMandant >= 0) {
            m.AktuellerMandant = -1;
            bool wieder = false;
            MandantÖffnen(int16_t(alterMandant), wieder, interaktiv);
        }
    }
    IniSchreiben(QStringLiteral("QZ-Buch für Windows"), QStringLiteral("AlleMandanten"), QStringLiteral("Datenlaufwerk"),
                 Variant(p.Datenverzeichnis));
    return offen;
}

QString OrdnerwahlHinweis()
{
    return QStringLiteral("Bitte wählen Sie das Datenlaufwerk/Verzeichnis aus\nAlte Einstellung: ") + Programm().Datenverzeichnis;
}

bool GewähltenOrdnerEinstellen(const QString& ordner, DatenlaufwerkHistorie* historie, bool interaktiv)
{
    if (ordner.isEmpty())
        return false;
    return DatenlaufwerkWechseln(-1, PfadMitBackslash(ordner), historie, interaktiv);
}

bool MandantenfundAktivieren(const Mandantenfund& fund, DatenlaufwerkHistorie* historie, bool interaktiv)
{
    const int antwort = MsgBox(QStringLiteral("Möchten Sie den folgenden Wechsel vornehmen:\r\rDiesen Mandant aktivieren: ") +
                                   QString::number(fund.Mandant) +
                                   QStringLiteral("\rund gleichzeitig das Datenlaufwerk/-verzeichnis einstellen auf: \r") + fund.Ordner +
                                   QStringLiteral("\r\rAktion jetzt durchführen?"),
                               vbQuestion | vbYesNo);
    if (antwort != vbYes)
        return false;
    DatenlaufwerkWechseln(fund.Mandant, fund.Ordner, historie, interaktiv);
    return true;
}

bool MandantenfundKopieren(const Mandantenfund& fund, DatenlaufwerkHistorie* historie, bool interaktiv)
{
    const QString quelle = fund.Ordner + fund.Datei;
    const QString ziel = Programm().Datenverzeichnis + Dateiname(fund.Mandant);
    if (DateiVorhanden(ziel)) {
        MsgBox(QStringLiteral("Die Zieldatei ist bereits im aktuellen Datenlaufwerk vorhanden:\r") + ziel +
               QStringLiteral("\r\rBevor kopiert werden kann, muss zuerst der Mandant ") + QString::number(fund.Mandant) +
               QStringLiteral(" gelöscht werden."));
        return false;
    }
    const int antwort = MsgBox(QStringLiteral("Möchten Sie diese Datei jetzt kopieren:\r\rVon: ") + quelle + QStringLiteral("\rNach: ") + ziel +
                                   QStringLiteral("\r\rund gleichzeitig den kopierten Mandanten ") + QString::number(fund.Mandant) +
                                   QStringLiteral(" aktivieren?\r\rAktion jetzt durchführen?"),
                               vbQuestion | vbYesNo);
    if (antwort != vbYes)
        return false;
    try {
        // One consistent state of the file, checked whole; a failed copy leaves no file behind.
        dao::BackupDatabase(quelle, ziel);
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Die Mandanten-Datenbank konnte nicht kopiert werden.\r\rVon: ") + quelle + QStringLiteral("\rNach: ") + ziel +
                   QStringLiteral("\r\r") + dao::Fehlerzeilen(f),
               vbExclamation, Titel);
        return false;
    }
    DatenlaufwerkWechseln(fund.Mandant, Programm().Datenverzeichnis, historie, interaktiv);
    return true;
}
