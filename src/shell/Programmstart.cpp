/*
 * Runs the start of the program, from the single-instance lock to a ready main window with an open
 * client. Main sets up the German texts, takes the lock, installs the signal handling and hands
 * the command line to Startablauf, which returns false when the start is given up. Startablauf
 * works on the shared state behind Programm() and OffenerMandant(): stored settings are read
 * first, the command line then overrides them, and only after that are the data directory and the
 * client chosen. The order matters, because later steps read what earlier ones put into that
 * state.
 */
#include "shell/Programmstart.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QLockFile>

#include "base/Uhr.h"
#include "base/Variant.h"
#include "core/Befehlszeile.h"
#include "core/Dateien.h"
#include "core/Einstellungsdatei.h"
#include "core/Mandant.h"
#include "core/Mandantendateien.h"
#include "core/Mandantenliste.h"
#include "core/Optionen.h"
#include "core/Parameterdatei.h"
#include "core/Programmstatus.h"
#include "core/Verzeichnisse.h"
#include "platform/report/Reportengine.h"
#include "reports/Standardreports.h"
#include "platform/ui/Meldungen.h"
#include "shell/Beenden.h"
#include "core/fenster/Fensterposition.h"
#include "platform/ui/fenster/Bilder.h"
#include "shell/Infofenster.h"
#include "shell/MDIForm1.h"
#include "ui/BuchungsmaskeLayout.h"
#include "ui/Fensterregister.h"

namespace {

// First argument of the IniLesen and IniSchreiben calls below; changing the text would cut the
// program off from settings already stored under it.
const QString App = QStringLiteral("QZ-Buch für Windows");
const QString AlleMandanten = QStringLiteral("AlleMandanten");
const QString FensterStatus = QStringLiteral("FensterStatus");

// Holds the lock for as long as the program runs; empty until EinzelinstanzSichern succeeds.
// Destroying the QLockFile releases the lock.
std::unique_ptr<QLockFile> g_sperre;

QString ohneTrenner(QString pfad)
{
    // The length test keeps the root: "/a/b//" becomes "/a/b", while "/" stays "/".
    while (pfad.size() > 1 && pfad.endsWith(u'/'))
        pfad.chop(1);
    return pfad;
}

// Step 28: the automatic update question.
void UpdatePrüfung()
{
    const QString tage = IniLesen(App, QStringLiteral("WebUpdate"), QStringLiteral("AutoPrüfung"), QStringLiteral("0"));
    const QString zuletzt = IniLesen(App, QStringLiteral("WebUpdate"), QStringLiteral("Zuletztgeprüftam"), QString());
    // The stored interval, the date of the last check and today decide together; without a stored
    // interval "0" is passed.
    if (!UpdatePrüfungFällig(tage, zuletzt, Heute()))
        return;
    if (MsgBox(QStringLiteral("Die automatische Update-Prüfung ist eingeschaltet\rund die letzte Prüfung war am: ") + zuletzt
                   + QStringLiteral("\r\rMöchten Sie jetzt nach einem neuen Update suchen?"),
               vbYesNo | vbQuestion, QStringLiteral("QZ-Buch / Web-Update"))
        == vbYes)
        WebUpdateStarten();
}

// Both parameters are also results: nr receives the number of the new client, or a negative value
// when no number is free. In that case erfolg keeps the caller's value, so callers set it to false
// beforehand.
void neuenMandantenAnlegenUndÖffnen(int16_t& nr, bool& erfolg)
{
    nr = NiedrigsterFreierMandant(Programm().Datenverzeichnis);
    if (nr < 0)
        return;
    MandantAnlegen(nr, int16_t(Heute().year()), Programm().VorgabeWährung, 2, erfolg, QString());
    MandantÖffnen(nr, erfolg, true);
}

} // namespace

void WebUpdateStarten()
{
    // The command is looked up by name at run time; if nothing is registered under it, the user
    // gets a message instead.
    if (const Fremdbefehl b = Fremdbefehl_(QStringLiteral("WebUpdateStarten")))
        b();
    else
        ProgrammteilFolgtMelden(QStringLiteral("Web-Update"));
}

namespace {

// The system's reason for a failed write, in German.
QString Fehlergrund(int nummer)
{
    switch (nummer) {
    case EACCES:
    case EPERM:
        return QStringLiteral("Keine Schreibberechtigung für diesen Ordner.");
    case EROFS:
        return QStringLiteral("Das Dateisystem ist schreibgeschützt.");
    case ENOSPC:
        return QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.");
    case EDQUOT:
        return QStringLiteral("Das Speicherkontingent ist erschöpft.");
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfades ist eine Datei, kein Ordner.");
    case ENOENT:
        return QStringLiteral("Ein Teil des Pfades ist nicht vorhanden.");
    default:
        // Errors without a text of their own show number and system text, so that the message
        // still identifies the cause.
        return QStringLiteral("Systemfehler %1 (%2).").arg(nummer).arg(QString::fromLocal8Bit(std::strerror(nummer)));
    }
}

// Makes the folder (with its parents) and tries to write a file into it; the reason when that
// fails, else empty.
QString Schreibprobe(const QString& ordner)
{
    // Starts empty and gains "/" plus one part per round, so the folder must be an absolute path:
    // "/home/u/x" is tried as "/home", "/home/u" and "/home/u/x".
    QString pfad;
    for (const QString& teil : QDir::cleanPath(ordner).split(u'/', Qt::SkipEmptyParts)) {
        pfad += u'/' + teil;
        const QByteArray name = QFile::encodeName(pfad);
        // An existing part is no failure, which lets the loop walk down through folders already
        // there. The mode 0700 affects newly made folders only; existing ones keep their rights.
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return Fehlergrund(errno);
        struct stat st {};
        if (::stat(name.constData(), &st) != 0)
            return Fehlergrund(errno);
        // mkdir also reports EEXIST when a plain file has the name, so the kind is checked
        // separately. stat follows symbolic links, so a link to a folder is accepted.
        if (!S_ISDIR(st.st_mode))
            return Fehlergrund(ENOTDIR);
    }
    // A real write is tried because permission bits alone do not reveal a full disk, an exhausted
    // quota or a read-only file system.
    const QByteArray probe = QFile::encodeName(PfadMitBackslash(ordner) + QStringLiteral(".qzbuch-schreibprobe"));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return Fehlergrund(errno);
    const bool geschrieben = ::write(fd, "1", 1) == 1;
    // Saved at once, since close and unlink may overwrite errno before the reason is formed.
    const int fehler = errno;
    ::close(fd);
    ::unlink(probe.constData());
    return geschrieben ? QString() : Fehlergrund(fehler);
}

} // namespace

// Returns true only when this process holds the lock. The folder is tested first, because tryLock
// also fails when the lock file cannot be created, which would look like a second instance.
bool EinzelinstanzSichern()
{
    const QString ordner = LokalesStandardverzeichnis();
    // Settings, lock and menu layout live in this folder: without it the program cannot keep
    // anything, and says so instead of taking the failed lock for a running program.
    if (const QString grund = Schreibprobe(ordner); !grund.isEmpty()) {
        MsgBox(QStringLiteral("QZ-Buch kann nicht gestartet werden, weil der Ordner für die Einstellungen nicht "
                              "beschrieben werden kann:\r\r")
                   + ohneTrenner(ordner) + QStringLiteral("\r\r") + grund
                   + QStringLiteral("\r\rBitte prüfen Sie den Ordner und seine Rechte und starten Sie QZ-Buch erneut."),
               vbOKOnly | vbCritical);
        return false;
    }
    auto sperre = std::make_unique<QLockFile>(ordner + QStringLiteral("qzbuch.lock"));
    // Zero switches off expiry by age. With Qt's default of 30 seconds, a lock held through a long
    // session could be taken for a leftover.
    sperre->setStaleLockTime(0);
    // A timeout of 0 means one attempt without waiting, so a second start gets its message
    // immediately.
    if (!sperre->tryLock(0)) {
        MsgBox(QStringLiteral("Das Programm QZ-Buch ist bereits aktiviert!\rBitte das Programm von der Startleiste/Taskliste aus aktivieren."));
        return false;
    }
    // Only a lock actually obtained reaches the global; on the failure path above the local object
    // is simply destroyed.
    g_sperre = std::move(sperre);
    return true;
}

// Gives the lock up before the process ends, so another instance can start; does nothing if none
// is held.
void EinzelinstanzFreigeben() { g_sperre.reset(); }

bool DeutscheOberflächeEinrichten()
{
    // Set before the early return and independent of the translation file, so German number and
    // date formats apply even when the Qt texts cannot be loaded.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    static QTranslator* übersetzung = nullptr;
    // Once a translator is installed, later calls return here and do not install a second one.
    // After a failed load the pointer stays null, so a later call tries again.
    if (übersetzung)
        return true;
    // Owned by qApp, so the application object must exist before this call.
    auto* t = new QTranslator(qApp);
    if (!t->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    übersetzung = t;
    return true;
}

bool Main(const QStringList& argumente)
{
    // Comes before the lock step, which may already show messages. The result is ignored: a
    // missing translation does not stop the start.
    DeutscheOberflächeEinrichten();
    if (!EinzelinstanzSichern())
        return false;
    BeendenSignaleInstallieren();
    return Startablauf(BefehlszeileBilden(argumente));
}

// Returns true once the main window is ready with a client. It returns false when the user
// declines the replacement data directory or no client can be opened; the main window has then
// been told to close.
bool Startablauf(const QString& befehlszeile)
{
    Programmstatus& p = Programm();
    Mandantstatus& m = OffenerMandant();

    // 2–4: styles, hourglass, directories.
    p.ThemaAktiv = 0;
    Sanduhr(true);
    StandardverzeichnisseSetzen();

    // 5: start screen.
    p.DruckmodulVersion = -1;
    // Not modal, so the start goes on behind it. The event loop is not running yet, hence the
    // explicit processEvents call that lets it be painted.
    auto start = std::make_unique<about>();
    start->WeiterZeigen(false);
    start->setModal(false);
    start->show();
    QCoreApplication::processEvents();
    p.DruckmodulVersion = ReportengineVersion;

    // 6: pictures: the icon theme's, and the user's own files in the picture folder; the
    // fallback folder is the user's data folder.
    if (!QFileInfo(p.Grafikverzeichnis).isDir() || !BildVorhanden(p.Grafikverzeichnis, QStringLiteral("Fehler"))) {
        // The picture "Fehler" serves as a probe: a folder counts as usable only if this picture
        // is found through it.
        const QString ersatz = DatenStandardverzeichnis();
        if (QFileInfo(ersatz + QStringLiteral("Grafik/")).isDir()) {
            // Both paths move together, so that the program directory and its picture folder keep
            // matching.
            p.Programmverzeichnis = ersatz;
            p.Grafikverzeichnis = ersatz + QStringLiteral("Grafik/");
        }
        // Tested again after the possible switch. Failure only warns; the start continues without
        // pictures.
        if (!BildVorhanden(p.Grafikverzeichnis, QStringLiteral("Fehler"))) {
            MsgBox(QStringLiteral("Achtung! Der Zugriff auf die Grafiksymbole ist nicht möglich.\r\r"
                                  "Falls der Programmaufruf nicht von dem bei der Installation angegebenen Verzeichnis\r"
                                  "erfolgt, sollte der Aufruf von dort vorgenommen werden, da sonst die Symbole\r"
                                  "und auch diverse Zusatzdateien wie Reports etc. nicht zur Verfügung stehen.\r"
                                  "Im Zweifel sollte das Programm einmal neu installiert werden, damit die\r"
                                  "Menüdarstellung, Druckausgaben etc. wieder ordnungsgemäß funktionieren.\r\r"
                                  "Der momentane Aufrufpfad ist: ")
                   + ohneTrenner(QCoreApplication::applicationDirPath()));
        }
    }

    // 8: the local settings folder may be configured elsewhere.
    p.LokalesVerzeichnis = ZusatzverzeichnisWählen(
        IniLesen(App, AlleMandanten, QStringLiteral("VerzeichnisZusatzdateienLokal"), QString()), LokalesStandardverzeichnis());

    // 9: first start; the settings of an earlier version are offered for take-over.
    const bool ersterStart = IniLesen(App, FensterStatus, QStringLiteral("State"), QString()).isEmpty();
    // Decided before any take-over and kept in a constant, because steps 18 and 23 still need the
    // answer. Settings from the 32-bit version take precedence; the 16-bit ones are considered
    // only when there are none.
    if (ersterStart) {
        if (Einstellungen32BitVorhanden())
            Einstellungen32BitUebernehmen();
        else if (!Parameterdatei16BitPfad().isEmpty())
            Einstellungen16BitUebernehmen();
    }

    // 10: defaults and options.
    p.KontoartFilter = Programmstatus().KontoartFilter;
    // These defaults must stand before OptionenLesen; set afterwards, they would overwrite what it
    // reads.
    p.ExklusivÖffnen = false;
    p.AktuellesReportdatum = Heute();
    // The clock's year decides: 2001 still gives "DM", 2002 gives "EUR". New clients created below
    // receive this currency.
    p.VorgabeWährung = Heute().year() <= 2001 ? QStringLiteral("DM") : QStringLiteral("EUR");
    OptionenLesen();
    // Taken from the command line ahead of step 16, because the main window is built and loaded
    // before that step.
    p.OhneMenülayout = OhneMenülayoutVerlangt(befehlszeile);

    // 11: main window.
    auto* haupt = new MDIForm1;
    // The window deletes itself when it closes, so nothing here frees it, and haupt must not be
    // used after close().
    haupt->setAttribute(Qt::WA_DeleteOnClose);
    // Until the start is done the status bar says that the data are being read, never "Bereit".
    haupt->StarttextSetzen(QStringLiteral("Aktuelle Mandanten-Daten werden eingelesen! Bitte warten..."));
    haupt->Hilfe(QString());
    haupt->MDIForm_Load();
    const QString zustand = IniLesen(App, FensterStatus, QStringLiteral("State"), QStringLiteral("0"));
    if (zustand == u"2") {
        haupt->setWindowState(Qt::WindowMaximized);
    } else if (zustand == u"0") {
        // The outer rectangle (frame included) was saved; it comes back as such, on a screen.
        const double tpp = TwipsProPixel() > 0 ? TwipsProPixel() : 15.0;
        QRect g = haupt->frameGeometry();
        auto wert = [&](const char* schlüssel, auto setzen) {
            const QString t = IniLesen(App, FensterStatus, QString::fromUtf8(schlüssel), QString());
            if (!t.isEmpty())
                setzen(int(Val(t) / tpp));
        };
        // moveTop and moveLeft shift the rectangle and keep its size; setTop and setLeft would
        // change height and width instead.
        wert("Top", [&g](int v) { g.moveTop(v); });
        wert("Left", [&g](int v) { g.moveLeft(v); });
        wert("Height", [&g](int v) { g.setHeight(v); });
        wert("Width", [&g](int v) { g.setWidth(v); });
        AußenrechteckSetzen(haupt, g);
    }
    haupt->show();

    // 12: data directory and last client.
    p.Datenverzeichnis = IniLesen(App, AlleMandanten, QStringLiteral("Datenlaufwerk"), QString());
    int32_t aktuell = 0;
    // Text that is not a whole number leaves client 0 in place.
    if (const std::optional<int32_t> n = GanzzahlAusText(IniLesen(App, AlleMandanten, QStringLiteral("Aktiver Mandant"), QStringLiteral("0"))))
        aktuell = *n;

    // 13: the start screen goes.
    QCoreApplication::processEvents();
    start.reset();
    QCoreApplication::processEvents();

    // 14–15.
    haupt->Hilfe(QStringLiteral("Aktuelle Mandanten-Daten werden eingelesen! Bitte warten..."));
    ArbeitsbereichHolen();
    m.Zahlenformate = {};
    // The range test also makes the narrowing to 16 bits lossless; 12000 or -5 from the settings
    // becomes 0.
    int16_t nr = (aktuell >= 0 && aktuell <= 9999) ? int16_t(aktuell) : 0;
    p.ExklusivÖffnen = false;
    p.Satzsperrmodus = 2;

    // 16: command line.
    const Befehlszeilenangaben a = BefehlszeileAuswerten(befehlszeile);
    // Only values actually given on the command line replace the stored ones, so this block must
    // follow the reading of settings and the two resets above.
    if (a.MandantNr)
        nr = *a.MandantNr;
    if (a.MandantAusBefehlszeile)
        p.MandantAusBefehlszeile = true;
    if (a.Satzsperrmodus)
        p.Satzsperrmodus = *a.Satzsperrmodus;
    if (a.Datenverzeichnis)
        p.Datenverzeichnis = *a.Datenverzeichnis;
    if (a.ExklusivÖffnen)
        p.ExklusivÖffnen = true;
    if (a.MenülayoutNichtSpeichern)
        p.MenülayoutNichtSpeichern = true;

    // 17: data directory.
    const QString startverzeichnis = DatenStandardverzeichnis();
    // An empty path is left empty, so that the next test can tell "never set" from "set but not
    // reachable".
    if (!p.Datenverzeichnis.isEmpty())
        p.Datenverzeichnis = PfadMitBackslash(p.Datenverzeichnis);
    if (p.Datenverzeichnis.isEmpty() || !QFileInfo(p.Datenverzeichnis).isDir()) {
        // The user is asked only when a configured directory has vanished; without any setting the
        // default directory is taken silently.
        if (!p.Datenverzeichnis.isEmpty()) {
            const QString frage =
                QStringLiteral("Das zuletzt eingestellte Datenlaufwerk/Verzeichnis ist nicht vorhanden/verfügbar!\r\r") + p.Datenverzeichnis
                + QStringLiteral("\r\rWählen Sie <OK> um das Programmverzeichnis einzustellen. Das wäre dieses Verzeichnis:\r\r")
                + ohneTrenner(startverzeichnis)
                + QStringLiteral("\r\roder wählen Sie <Abbrechen> um den Programmstart abzubrechen, um dann "
                                 "das eventuell bestehende Zugriffsproblem zu beheben und erneut starten zu können.\r\r"
                                 "Beachten Sie bitte, dass durch die Änderung des Datenlaufwerks die alten Mandanten "
                                 "nicht mehr vorhanden sein könnten. Sie müssen daher eventuell für den Zugriff wieder das alte "
                                 "Datenlaufwerk einstellen (Optionen / Datenlaufwerk) und zusätzlich den korrekten "
                                 "Mandanten auswählen (Stammdaten / Mandanten-Wechsel).");
            // Cancel is the preselected button, and any answer but OK ends the start before the
            // stored directory is changed.
            if (MsgBox(frage, vbOKCancel | vbExclamation | vbDefaultButton2) != vbOK) {
                p.StartAbgebrochen = true;
                Sanduhr(false);
                haupt->StarttextSetzen(QString());
                haupt->close();
                return false;
            }
        }
        // The settings receive the path without a trailing separator, while the running program
        // keeps it with one, since file names are appended directly.
        p.Datenverzeichnis = ohneTrenner(startverzeichnis);
        IniSchreiben(App, AlleMandanten, QStringLiteral("Datenlaufwerk"), Variant(p.Datenverzeichnis));
        p.Datenverzeichnis = PfadMitBackslash(p.Datenverzeichnis);
        QDir().mkpath(p.Datenverzeichnis);
    }

    bool erfolg = false;
    // 18: first start: the lowest existing client, or a new one.
    if (ersterStart) {
        // On a first start the lowest existing client replaces the number found so far; a negative
        // result means there is none yet, and one is created.
        nr = NiedrigsterVorhandenerMandant(p.Datenverzeichnis);
        if (nr < 0)
            neuenMandantenAnlegenUndÖffnen(nr, erfolg);
    }

    // 19–20: open the wanted client, else another, else a new one.
    m.AktuellerMandant = -1;
    // Cleared again, so a client just created in step 18 is opened once more here, and the result
    // below belongs to this attempt alone.
    erfolg = false;
    const int16_t gewünscht = nr;
    if (nr >= 0)
        MandantÖffnen(nr, erfolg, true);
    if (!erfolg) {
        // Passed as the starting number and overwritten by the search; a negative value afterwards
        // means no other client was found.
        int16_t anderer = nr;
        AndererMandantSuchen(anderer);
        if (anderer >= 0)
            MandantÖffnen(anderer, erfolg, true);
        else
            neuenMandantenAnlegenUndÖffnen(anderer, erfolg);
    }

    // 21–23.
    if (!erfolg && m.AktuellerMandant < 0) {
        Sanduhr(false);
        MsgBox(QStringLiteral("Leider konnte keine Mandanten-Datenbank geöffnet werden!\r"
                              "Bitte das System oder die Installation prüfen u. erneut starten."),
               vbOKOnly | vbCritical);
        // Both flags are set before close(), so that code running during the close already sees
        // them.
        p.StartAbgebrochen = true;
        p.OhneMenülayout = true;
        haupt->close();
        return false;
    }
    // Skipped on a first start, where there is no last used client to compare with. If 12 was
    // wanted and 3 was opened, the message names 3.
    if (m.AktuellerMandant != gewünscht && !ersterStart)
        MsgBox(QStringLiteral("Anstelle des zuletzt benutzten Mandanten wurde der Mandant-Nr: %1 aktiviert!").arg(m.AktuellerMandant));

    // The delivered report projects: the missing ones, and the new version of each one the user
    // has left as an earlier version delivered it; only once the start goes on, as a cancelled
    // start writes nothing.
    StandardreportsBereitstellen();

    // 24.
    Sanduhr(false);
    // The client list is either read now or marked as outdated, so it is never taken for current
    // without having been read.
    if (p.AlleMandantenEinlesen)
        MandantenEinlesen();
    else
        p.MandantenListeVeraltet = true;

    // 25: the booking-mask layout; a user mask that lacks an element falls back to mask 1 and
    // the number written back says so.
    int32_t maskenform = 0;
    if (const std::optional<int32_t> n = GanzzahlAusText(IniLesen(App, QStringLiteral("BuchungsmaskeV13"), QStringLiteral("Maskenform"), QStringLiteral("0"))))
        maskenform = *n;
    // Clamping keeps an oversized setting from wrapping in 16 bits: 70000 becomes 32767, not 4464.
    p.AktuelleMaskenform = int16_t(std::clamp<int32_t>(maskenform, INT16_MIN, INT16_MAX));
    BuchungsmaskeStandardlayout(p.AktuelleMaskenform);
    IniSchreiben(App, QStringLiteral("BuchungsmaskeV13"), QStringLiteral("Maskenform"), Variant(p.AktuelleMaskenform));

    // 26–27: dates are formatted by the program itself with four-digit years, so the two-digit
    // year check of the system setting asks nothing.
    haupt->StarttextSetzen(QString());
    haupt->Hilfe(QString());
    p.Druckfusstexte = {QStringLiteral("Erstellt mit QZ-Buch"), QStringLiteral("QZ-Buch Grundversion"),
                        QStringLiteral("Ausdruck der Buchführung")};
    p.Programmtitel = QStringLiteral("QZ-Buch 36 Grundversion ");
    haupt->setWindowTitle(p.Programmtitel);
    haupt->Hilfe(QString());

    // 28–29.
    UpdatePrüfung();
    haupt->Hilfe(QString());
    return true;
}
