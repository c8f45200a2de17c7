/*
 * Asks the user about copying, deleting or resetting the program's additional files and carries
 * out much of that work on the file system. The storage locations are entries 0 to 3 of one fixed
 * table, whose masks decide which files a copy takes. Copies and deletions alike find their files
 * through one folder listing that disregards letter case. Questions go through one Yes/No helper
 * and come before any file is touched; some functions only ask and leave the action to their
 * caller. The folder dialog is a replaceable function held in shared state, so it has to be
 * installed before a folder can be chosen.
 */
#include "admin/Zusatzdateien.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/Einstellungsdatei.h"
#include "core/Programmstatus.h"
#include "platform/ui/Meldungen.h"

namespace {

const QString App = QStringLiteral("QZ-Buch für Windows");

// An empty path stays empty; with a slash added it would name the root folder.
QString MitSchrägstrich(const QString& pfad) { return pfad.isEmpty() || pfad.endsWith(u'/') ? pfad : pfad + u'/'; }

// Being local to the function, the shared dialog function is constructed at first use, whatever
// the start-up order of other static objects. It is empty until OrdnerwahlSetzen fills it.
Ordnerwahl& ordnerwahl()
{
    static Ordnerwahl w;
    return w;
}

// The ordinary, visible files of the folder that match the pattern (letter case disregarded), in
// the order the folder lists them.
QStringList PassendeDateien(const QString& ordner, const QString& muster)
{
    // The empty path is turned away explicitly because QDir takes it as the current working
    // directory. A missing folder gives an empty list, which callers treat like a folder without
    // matches.
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir())
        return {};
    // Without QDir::CaseSensitive the name filter disregards letter case.
    return QDir(ordner, muster, QDir::Unsorted, QDir::Files | QDir::NoDotAndDotDot).entryList();
}

// Compares the files the paths lead to and not their spelling, so a link or a differently written
// path to one file is recognised. If the comparison fails, as it may when the target does not
// exist yet, the answer is false and the copy goes ahead.
bool DieselbeDatei(const QString& a, const QString& b)
{
    std::error_code f;
    return std::filesystem::equivalent(std::filesystem::path(a.toStdString()), std::filesystem::path(b.toStdString()), f) && !f;
}

// Copies one file, replacing the target; the target is written under a temporary name first, so
// that a failed copy leaves the old target as it was.
bool DateiKopieren(const QString& quelle, const QString& ziel)
{
    if (QFileInfo(ziel).isDir())
        return false;
    const QString temp = ziel + QStringLiteral(".qzkopie");
    // QFile::copy refuses to overwrite, so a temporary file left by an interrupted run would block
    // every later copy to this target.
    QFile::remove(temp);
    if (!QFile::copy(quelle, temp))
        return false;
    std::error_code f;
    // The rename replaces an existing target in one go. The temporary name is the target's name
    // plus a suffix, so both lie in the same folder and no data has to be moved between file
    // systems.
    std::filesystem::rename(std::filesystem::path(temp.toStdString()), std::filesystem::path(ziel.toStdString()), f);
    if (f) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

// LayoutHinweis derives its wording from this text by searching for "die Symbolleiste". Keep that
// phrase unbroken when editing, or the hint for table layouts would still speak of tool bars.
const QString Hinweis = QStringLiteral(
    "Beim nächsten Öffnen des jeweiligen Arbeitsfensters würde\r"
    "dann eine Grundeinstellung für die Symbolleiste erfolgen.\r\r"
    "Beachten Sie bitte, dass das jeweilige Arbeitsfenster\r"
    "geschlossen sein muss, damit die Grundeinstellung wirksam\r"
    "werden kann.");

QString LayoutHinweis()
{
    // Works on a copy, as the shared text must stay unchanged: "für die Symbolleiste erfolgen"
    // becomes "für Tabellenaufbau und Sortierung erfolgen".
    QString h = Hinweis;
    h.replace(QStringLiteral("die Symbolleiste"), QStringLiteral("Tabellenaufbau und Sortierung"), Qt::CaseInsensitive);
    return h;
}

const QString Löschtitel = QStringLiteral("Symbolleisten-Datei löschen");

// Only an explicit Yes counts as consent. Callers pass vbDefaultButton2 where the Enter key should
// answer No.
bool Ja(const QString& text, const QString& titel = QString(), int vorgabe = vbDefaultButton1)
{
    return MsgBox(text, vbYesNo | vbQuestion | vorgabe, titel) == vbYes;
}

// The saved tool-bar files of the folder: (file name, name shown).
std::vector<std::pair<QString, QString>> Symbolleistendateien(const QString& verzeichnis)
{
    std::vector<std::pair<QString, QString>> d;
    for (const QString& datei : PassendeDateien(verzeichnis, QStringLiteral("Menu*.cb2"))) {
        // Cuts off "Menu" in front and ".cb2" at the end, so "MenuKonten.cb2" gives "Konten". The
        // pattern guarantees these eight characters, whatever their letter case.
        QString name = datei.mid(4);
        name.chop(4);
        d.emplace_back(datei, name);
    }
    return d;
}

} // namespace

const std::array<Speicherortangabe, 4>& Speicherorte()
{
    // The position in this table is the index i of the functions below, so the order must not
    // change without their callers. Masks are split at blanks, so a single pattern cannot contain
    // one. Within a mask the patterns end in different extensions, so no file is listed twice for
    // a copy.
    static const std::array<Speicherortangabe, 4> orte = {{
        {QStringLiteral("Reportdateien"), QStringLiteral("*.LST *.CRD *.LBL"), QStringLiteral("VerzeichnisZusatzdateienReport")},
        {QStringLiteral("Druckereinstellungen aus Reportdateien"), QStringLiteral("*.LSP *.CRP *.LBP"),
         QStringLiteral("VerzeichnisZusatzdateienDrucker")},
        {QStringLiteral("Lokale Einstellungen (QZBuch.Ini u. Menü-Layouts)"), QStringLiteral("QZBuch.Ini *.CB2 *.CHG"),
         QStringLiteral("VerzeichnisZusatzdateienLokal")},
        {QStringLiteral("Globale Einstellungen (Tabellen-Layouts, Gliederungen u. Importzuweisungen)"),
         QStringLiteral("*.GRD *.IZW GliederungQZBuch.MDB"), QStringLiteral("VerzeichnisZusatzdateienGlobal")},
    }};
    return orte;
}

QString SpeicherortBeschriftung(const QString& alt, const QString& neu)
{
    // Only letter case is disregarded here; "/qz/report" and "/qz/report/" count as different
    // folders and produce the two-line caption.
    if (alt.compare(neu, Qt::CaseInsensitive) == 0)
        return alt;
    return QStringLiteral("Alt: ") + alt + u'\r' + QStringLiteral("Neu: ") + neu;
}

std::optional<QString> SpeicherortGewählt(const QString& alt, const std::optional<QString>& gewählt)
{
    if (!gewählt || gewählt->isEmpty())
        return std::nullopt;
    // The slash is added before comparing, so choosing "/qz/report" while "/qz/report/" is in
    // force counts as no change. The old folder is compared as given and therefore has to end in a
    // slash already.
    const QString neu = MitSchrägstrich(*gewählt);
    if (neu.compare(alt, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return neu;
}

// A later call replaces the earlier dialog, and passing an empty function switches the folder
// choice off again.
void OrdnerwahlSetzen(Ordnerwahl wahl) { ordnerwahl() = std::move(wahl); }

std::optional<QString> OrdnerWählen(int i, const QString& alt)
{
    // Calling an empty std::function would throw, and the index is used as a subscript below, so
    // both are checked first.
    if (!ordnerwahl() || i < 0 || i > 3)
        return std::nullopt;
    return ordnerwahl()(QStringLiteral("Alte Einstellung: ") + alt,
                        QStringLiteral("Speicherort ") + Speicherorte()[size_t(i)].Name + QStringLiteral(" wählen"), alt);
}

std::vector<std::pair<QString, QString>> SpeicherortDateien(int i, const QString& alt, const QString& neu)
{
    std::vector<std::pair<QString, QString>> paare;
    if (i < 0 || i > 3)
        return paare;
    // Both folders get their closing slash so that file names can simply be appended: from "/a" to
    // "/b", X.LST becomes the pair "/a/X.LST" and "/b/X.LST". The target keeps the letter case of
    // the source name.
    const QString von = MitSchrägstrich(alt), nach = MitSchrägstrich(neu);
    for (const QString& muster : Speicherorte()[size_t(i)].Maske.split(u' ', Qt::SkipEmptyParts))
        for (const QString& datei : PassendeDateien(von, muster.trimmed()))
            paare.emplace_back(von + datei, nach + datei);
    return paare;
}

std::optional<Kopierergebnis> SpeicherortKopieren(int i, const QString& alt, const QString& neu)
{
    if (i < 0 || i > 3)
        return std::nullopt;
    const Speicherortangabe& ort = Speicherorte()[size_t(i)];
    const QString frage = QStringLiteral("Möchten Sie die Zusatz- bzw. Einstellungsdateien für\r\r\t") + ort.Name +
                          QStringLiteral("\r\t(Dateimaske: ") + ort.Maske +
                          QStringLiteral(")\r\rmit den folgenden Ordner-Angaben umkopieren?\r\rVon diesem Ordner: \r") + alt +
                          QStringLiteral("\r\rIn diesen Ordner: \r") + neu +
                          QStringLiteral("\r\rBeachten Sie bitte, dass beim Umkopieren vorhandene Dateien mit gleichem Namen\r"
                                         "überschrieben werden. Bestätigen Sie diese Aktion bitte mit dem Schalter 'Ja',\r"
                                         "ansonsten wird jetzt abgebrochen.");
    // No is preselected because the copy overwrites files of the same name. The folder is listed
    // only after consent, so the files taken are those present at that moment.
    if (!Ja(frage, QStringLiteral("Zusatzdateien umkopieren"), vbDefaultButton2))
        return std::nullopt;
    Kopierergebnis e;
    const auto paare = SpeicherortDateien(i, alt, neu);
    for (const auto& [quelle, ziel] : paare) {
        // The check comes before the copy so that such a file is counted as skipped and never
        // replaced by itself. A file that fails is noted by name and the loop goes on with the
        // rest.
        if (DieselbeDatei(quelle, ziel))
            ++e.Übersprungen;
        else if (DateiKopieren(quelle, ziel))
            ++e.Kopiert;
        else
            e.Fehlgeschlagen << QFileInfo(quelle).fileName();
    }
    // Without matching files there is no message; the caller gets a result of zeros, which differs
    // from the empty optional returned after No.
    if (paare.empty())
        return e;
    QString text = QStringLiteral("Es wurden ") + QString::number(e.Kopiert) + QStringLiteral(" Dateien umkopiert.");
    if (e.Übersprungen > 0)
        text += QStringLiteral("\r\r") + QString::number(e.Übersprungen) +
                QStringLiteral(" Dateien liegen bereits im Zielordner (Quelle und Ziel sind dieselbe Datei).");
    if (!e.Fehlgeschlagen.isEmpty())
        text += QStringLiteral("\r\rFolgende Dateien konnten nicht kopiert werden:\r") + e.Fehlgeschlagen.join(u'\r');
    // Skipped files alone leave the message plain; the exclamation mark appears only if a copy
    // failed.
    MsgBox(text, e.Fehlgeschlagen.isEmpty() ? vbOKOnly : vbOKOnly | vbExclamation);
    return e;
}

bool SpeicherorteZurücksetzenFragen()
{
    // Only asks; setting the folders is left to the caller, and no files are moved by it.
    return Ja(QStringLiteral("Möchten Sie für alle Speicherorte jetzt das aktuelle Programm-Verzeichnis einstellen?\r\r"
                             "Aktuelles Programm-Verzeichnis: ") +
                  Programm().Programmverzeichnis +
                  QStringLiteral("\r\rBitte beachten Sie, dass ein eventuelles Umkopieren der diversen Dateien\r"
                                 "über die obigen Kopieren-Schalter erfolgen muss, falls diese dort benötigt\r"
                                 "werden sollten."),
              QString(), vbDefaultButton2);
}

QStringList GespeicherteSymbolleisten(const QString& verzeichnis)
{
    QStringList namen;
    for (const auto& [datei, name] : Symbolleistendateien(verzeichnis))
        namen << name;
    // The sorted order differs from the folder's listing, so a position in this list says nothing
    // about the file. SymbolleisteLöschen therefore looks the file up by name.
    namen.sort(Qt::CaseInsensitive);
    return namen;
}

bool SymbolleisteLöschen(const QString& verzeichnis, const QString& name)
{
    if (!Ja(QStringLiteral("Möchten Sie die Menüdatei '") + name + QStringLiteral("' löschen?\r\r") + Hinweis, Löschtitel))
        return false;
    // The folder is read afresh to get from the shown name back to the real file name with its own
    // letter case. The first match ends the search; an unknown name gives false, as does a failed
    // removal.
    for (const auto& [datei, n] : Symbolleistendateien(verzeichnis))
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return QFile::remove(MitSchrägstrich(verzeichnis) + datei);
    return false;
}

bool AlleSymbolleistenLöschen(const QString& verzeichnis)
{
    if (!Ja(QStringLiteral("Möchten Sie alle vorhandenen Menüdateien löschen?\r\r") + Hinweis, Löschtitel))
        return false;
    const auto dateien = Symbolleistendateien(verzeichnis);
    // Starts as false for an empty folder, so that true means something was really deleted.
    bool ok = !dateien.empty();
    // The removal stands to the left of && so that it still runs after an earlier failure; the
    // other way round, the first failure would keep the remaining files from being tried.
    for (const auto& [datei, n] : dateien)
        ok = QFile::remove(MitSchrägstrich(verzeichnis) + datei) && ok;
    return ok;
}

int AuswahlNachLöschen(int index, int anzahl)
{
    // Expects the count after the removal: deleting the last of three entries gives index 2 and
    // count 2, so the result is 1, while index 0 stays 0.
    if (anzahl <= 0)
        return -1;
    return index < anzahl ? index : anzahl - 1;
}

bool TabellenlayoutLöschenFragen(const QString& name)
{
    return Ja(QStringLiteral("Möchten Sie das Tabellen-Layout '") + name + QStringLiteral("' löschen?\r\r") + LayoutHinweis(),
              Löschtitel);
}

bool AlleTabellenlayoutsLöschenFragen()
{
    return Ja(QStringLiteral("Möchten Sie alle vorhandenen Tabellen-Layouts löschen?\r\r") + LayoutHinweis(), Löschtitel);
}

bool TabellenlayoutdateiLöschen()
{
    // The full name serves as a pattern so that a file in other letter case is found too; more
    // than one spelling may turn up, and each is removed.
    const QStringList dateien = PassendeDateien(Programm().GlobalesVerzeichnis, QStringLiteral("QZBuchTabellenLayout.GRD"));
    bool ok = !dateien.isEmpty();
    for (const QString& d : dateien)
        ok = QFile::remove(MitSchrägstrich(Programm().GlobalesVerzeichnis) + d) && ok;
    return ok;
}

bool TabellendruckGrundwerte()
{
    if (!Ja(QStringLiteral("Soll der Tabellendruck jetzt mit Grundwerten eingestellt werden?"), QStringLiteral("QZ-Buch 36")))
        return false;
    // An empty text is handed over as the value for the key. The return value tells only that the
    // question was answered with Yes.
    IniSchreiben(App, QStringLiteral("AlleMandanten"), QStringLiteral("TabellenDruckSeitenaufbau"), Variant(QString()));
    return true;
}

int ReportdruckGrundwerte()
{
    if (!Ja(QStringLiteral("Soll die Reportausgabe auf Grundwerte zurückgesetzt werden?\r\r"
                           "Das wird erreicht durch Löschen der folgenden Dateien:\r"
                           "- Druckerdefinitionsdateien (*.LBP, *.CRP und *.LSP)\r"
                           "- Dateidialog-Skizzendateien (*.LBV, *.CRV und *.LSV).\r\r"
                           "Beachten Sie bitte, dass dadurch alle von Ihnen vorgenommenen\r"
                           "Druckerzuordnungen auf den Standard-Drucker zurückgesetzt werden.")))
        return -1;
    const Programmstatus& p = Programm();
    // The jobs are pairs of folder and pattern, collected first so that one loop can do all the
    // deleting.
    std::vector<std::pair<QString, QString>> aufträge;
    for (const char* m : {"*.LBV", "*.CRV", "*.LSV"})
        aufträge.emplace_back(p.ReportVerzeichnis, QString::fromLatin1(m));
    for (const char* m : {"*.LBP", "*.CRP", "*.LSP"}) {
        aufträge.emplace_back(p.DruckerVerzeichnis, QString::fromLatin1(m));
        // If both settings name the same folder it is listed once, giving six jobs in place of
        // nine, and each file gets a single attempt.
        if (p.ReportVerzeichnis.compare(p.DruckerVerzeichnis, Qt::CaseInsensitive) != 0)
            aufträge.emplace_back(p.ReportVerzeichnis, QString::fromLatin1(m));
    }
    int gelöscht = 0;
    // Only successful removals are counted, and a failure does not stop the loop. Zero thus means
    // that nothing was deleted, unlike the -1 after No.
    for (const auto& [ordner, muster] : aufträge)
        for (const QString& d : PassendeDateien(ordner, muster))
            gelöscht += QFile::remove(MitSchrägstrich(ordner) + d) ? 1 : 0;
    return gelöscht;
}
