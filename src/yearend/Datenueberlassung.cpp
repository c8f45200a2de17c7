// The data handover: year archives for a range of years and their copy to another folder.
#include "yearend/Datenueberlassung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/Programmstatus.h"
#include "core/Verzeichnisse.h"
#include "platform/ui/Meldungen.h"
#include "yearend/GDPdU.h"
#include "yearend/Jahresarchiv.h"

namespace {

// Runs the year archive once for each year of a handover and later copies what those runs wrote
// into another folder. DatenüberlassungErstellen comes first: its Überlassungslauf carries two
// ";"-lists of paths that grow from year to year, and the closing text and the copy only read that
// result. The copy works out each target path from the file's place below the archive folder. A
// year or file that fails is noted and the rest still runs, so the texts at the end are where the
// user learns of failures.
const QString CR = QStringLiteral("\r");

// What follows `basis` in `pfad` (a folder ending in "/"), the folder compared without regard to
// letter case; empty when the path does not lie below it.
QString Unterpfad(const QString& pfad, const QString& basis)
{
    const QString p = QDir::cleanPath(pfad);
    // The base gets exactly one closing slash, so that "/d/Archiv2/x" does not count as lying
    // below "/d/Archiv". With base "/d/Archiv/", the path "/d/Archiv/Mandant1/2023/index.xml"
    // gives "Mandant1/2023/index.xml".
    const QString b = QDir::cleanPath(basis) + u'/';
    if (!p.startsWith(b, Qt::CaseInsensitive))
        return QString();
    const QString rest = p.mid(b.size());
    // Nothing may climb out of the target.
    if (rest.isEmpty() || rest.split(u'/').contains(QStringLiteral("..")))
        return QString();
    return rest;
}

// Copies, replacing a file of the same name; false when the source is missing or the copy fails.
bool Kopieren(const QString& quelle, const QString& ziel)
{
    if (!QFileInfo(quelle).isFile())
        return false;
    QDir().mkpath(QFileInfo(ziel).absolutePath());
    // The copy is made under a neighbouring name, so an existing target stays untouched until the
    // new file is complete.
    const QString neu = ziel + QStringLiteral(".qzneu");
    // QFile::copy refuses an existing target, so a leftover of an interrupted run has to go first.
    QFile::remove(neu);
    if (!QFile::copy(quelle, neu))
        return false;
    // QFile::copy takes over the source's permissions; the owner's write right is added for a
    // source that was write-protected.
    QFile::setPermissions(neu, QFile::permissions(neu) | QFileDevice::WriteOwner);
    // QFile::rename does not overwrite, so the earlier file must give up its name first.
    QFile::remove(ziel);
    if (!QFile::rename(neu, ziel)) {
        QFile::remove(neu);
        return false;
    }
    return true;
}

QStringList Liste(const QString& text)
{
    // Empty parts are dropped, so an empty list gives no entry instead of one empty path that
    // would be reported as not copied.
    return text.split(u';', Qt::SkipEmptyParts);
}

} // namespace

Überlassungslauf DatenüberlassungErstellen(const Überlassungsangaben& e)
{
    Überlassungslauf lauf;
    QString fehler;   // the closing texts of the years that failed
    // The upper bound is included: Jahr 2022 with Folgejahre 2 runs 2022, 2023 and 2024, and
    // Folgejahre 0 runs one year.
    for (int i = 0; i <= e.Folgejahre; ++i) {
        Jahresarchivangaben a;
        a.Jahr = int16_t(e.Jahr + i);
        a.Prüfungshinweise = true;
        a.Zusatzangabe1 = e.Zusatzangaben[0];
        a.Zusatzangabe2 = e.Zusatzangaben[1];
        a.Zusatzangabe3 = e.Zusatzangaben[2];
        // The lists collected so far go into the call and are taken back after it, so the archive
        // run has to append to them.
        a.AccessDateien = lauf.AccessDateien;
        a.GDPdUDateien = lauf.GDPdUDateien;
        a.MitSpaltennamen = e.MitSpaltennamen;
        a.ImpliziteNachkommastellen = e.ImpliziteNachkommastellen;
        JahresarchivErstellen(a);
        lauf.AccessDateien = a.AccessDateien;
        lauf.GDPdUDateien = a.GDPdUDateien;
        if (!a.Erfolg) {
            lauf.Fehlerfrei = false;
            fehler += a.Meldung;
        }
        // Rebuilt in each round, so a success text survives only for the last year. If the first
        // of three years fails and the others succeed, the result is the first year's text
        // followed by the third's.
        lauf.Meldung = fehler + (a.Erfolg ? a.Meldung : QString());
    }
    return lauf;
}

QString DatenüberlassungAbschlusstext(const Überlassungslauf& lauf)
{
    const QString kopf = lauf.Fehlerfrei ? QStringLiteral("Die Archivierungsfunktion für die Datenüberlassung ist beendet!")
                                         : QStringLiteral("Die Archivierungsfunktion für die Datenüberlassung ist mit Fehlern beendet!");
    // The lists decide here, not Fehlerfrei: a run with errors that still wrote some files names
    // the folder.
    if (lauf.AccessDateien.isEmpty() && lauf.GDPdUDateien.isEmpty())
        return kopf + CR + CR + QStringLiteral("Es wurden keine Dateien erzeugt.") + lauf.Meldung;
    return kopf + CR + CR + QStringLiteral("Die jeweiligen Dateien wurden je nach Datenformat u. Datenart") + CR
           + QStringLiteral("in folgendem Ordner erzeugt: ") + CR + CR + Archivordner() + CR + CR
           + QStringLiteral("und stehen dort für Ihre weitere Verarbeitung zur Verfügung.") + lauf.Meldung;
}

QString GDPdUHinweisdatei()
{
    return GDPdUVorlagenordner() + GDPdUHinweisdateiName;
}

QString DatenüberlassungKopieren(const Überlassungslauf& lauf, const QString& zielordner, int16_t jahr, int16_t folgejahre,
                                 bool mitDatenbanken)
{
    SanduhrWährend sanduhr;
    const QString ziel = QDir::cleanPath(zielordner) + u'/';
    QStringList fehlgeschlagen;
    // A hint file that is not installed is passed over without a word; only one that exists and
    // cannot be copied is listed as failed.
    const bool hinweis = QFileInfo::exists(GDPdUHinweisdatei());
    bool hinweisKopiert = false;
    if (hinweis) {
        hinweisKopiert = Kopieren(GDPdUHinweisdatei(), ziel + GDPdUHinweisdateiName);
        if (!hinweisKopiert)
            fehlgeschlagen << GDPdUHinweisdatei();
    }
    QStringList datenbanken;
    if (mitDatenbanken) {
        for (const QString& p : Liste(lauf.AccessDateien)) {
            const QString rest = Unterpfad(p, Archivordner());
            if (!rest.isEmpty() && Kopieren(p, ziel + rest))
                datenbanken << QFileInfo(p).fileName();
            else
                fehlgeschlagen << p;
        }
    }
    QStringList jahre;
    for (int i = 0; i <= folgejahre; ++i) {
        const QString j = QString::number(jahr + i);
        // The year folder is made even when no export file follows, and its year counts as copied
        // until one of its files fails.
        if (QDir().mkpath(ziel + j))
            jahre << j;
        else
            fehlgeschlagen << ziel + j;
    }
    // Cutting off the client folder as well makes the year the first part of the rest:
    // "Mandant7/2023/index.xml" below the archive becomes "2023/index.xml" below the target.
    const QString mandantordner = Archivordner() + QStringLiteral("Mandant") + ArchivMandantNr() + u'/';
    for (const QString& p : Liste(lauf.GDPdUDateien)) {
        const QString rest = Unterpfad(p, mandantordner);
        if (rest.isEmpty() || !Kopieren(p, ziel + rest)) {
            fehlgeschlagen << p;
            // One failed file takes its whole year out of the summary's list of copied years; the
            // files of that year already copied stay in the target.
            jahre.removeAll(rest.section(u'/', 0, 0));
        }
    }

    QString t = QStringLiteral("Die Kopier-Aktionen für die Datenüberlassung sind beendet.") + CR + QStringLiteral("Folgende Dateien wurden kopiert:") + CR + CR;
    if (hinweisKopiert)
        t += QStringLiteral("- Hinweisdatei für eine Betriebsprüfung:") + CR + GDPdUHinweisdateiName + CR + CR;
    if (mitDatenbanken && !datenbanken.isEmpty()) {
        t += QStringLiteral("- Jahresdateien im SQLite-Format:") + CR;
        for (const QString& d : datenbanken)
            t += d + CR;
        t += CR;
    }
    if (!jahre.isEmpty()) {
        t += QStringLiteral("- Jahresverzeichnisse mit der Datei index.xml") + CR + QStringLiteral("und diversen Zusatzdateien im CSV-Format:") + CR;
        for (const QString& j : jahre)
            t += j + CR;
    }
    if (!fehlgeschlagen.isEmpty()) {
        t += CR + QStringLiteral("Folgende Dateien konnten nicht kopiert werden:") + CR;
        for (const QString& f : fehlgeschlagen)
            t += f + CR;
    }
    return t;
}
