/*
 * Supplies the dialogs and the backup with path handling, wildcard matching, file listing, file
 * times, window placement and Qt's German texts. The listing builds on the other helpers:
 * DateienErmitteln splits a category, filters names through MusterPasst and writes folders with a
 * closing separator. Window placement reads and writes two keys of a settings file, where State
 * decides whether Position is looked at. Apart from the run-once flag of the translation, the
 * functions keep no state between calls.
 */
#include "comdlg/Hilfsroutinen.h"

#include <cmath>
#include <utime.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>
#include <QWidget>

#include "base/Codepage.h"
#include "comdlg/Sicherungsstand.h"
#include "platform/ini/IniDatei.h"

namespace comdlg {

namespace {

bool IstTrenner(QChar c)
{
    return c == u'/' || c == u'\\';
}

} // namespace

QString VerzeichnisAusPfad(const QString& pfad, const QString& ersatz)
{
    // Searches from the end, so the last separator counts. A colon also ends the folder part:
    // "C:a.mdb" gives "C:/". For "a.mdb" the result comes from ersatz.
    for (qsizetype i = pfad.size() - 1; i >= 0; --i) {
        const QChar c = pfad.at(i);
        if (IstTrenner(c) || c == u':')
            return PfadMitBackslash(pfad.left(i + 1));
    }
    return PfadMitBackslash(ersatz);
}

QString DateinameAusPfad(const QString& pfad)
{
    // Unlike VerzeichnisAusPfad, a colon is no separator here. A bare file name gives the empty
    // text, not the name itself.
    for (qsizetype i = pfad.size() - 1; i >= 0; --i)
        if (IstTrenner(pfad.at(i)))
            return pfad.mid(i + 1);
    return {};
}

QString PfadMitBackslash(const QString& pfad)
{
    // A closing backslash is kept as it is and not turned into "/".
    if (!pfad.isEmpty() && IstTrenner(pfad.back()))
        return pfad;
    return pfad + u'/';
}

bool DateiVorhanden(const QString& pfad)
{
    if (pfad.isEmpty())
        return false;
    if (IstTrenner(pfad.back())) {
        const QDir d(pfad);
        // Only files directly in the folder count, hidden ones included; a folder holding nothing
        // but subfolders gives false.
        return d.exists() && !d.entryList(QDir::Files | QDir::Hidden).isEmpty();
    }
    return QFileInfo(pfad).isFile();
}

int16_t WertBegrenzen(int64_t wert, int16_t minimum, int16_t maximum, int16_t vorgabe)
{
    // An outside value becomes the default, not the nearest limit. The comparison is done in 64
    // bits before the cast, so 65537 is refused and cannot wrap round to 1.
    return (wert >= minimum && wert <= maximum) ? static_cast<int16_t>(wert) : vorgabe;
}

QStringList TextTeilen(const QString& text, const QString& trenner)
{
    QStringList teile;
    // Split with an empty separator would cut between all characters, so the whole text is
    // returned as one part.
    if (trenner.isEmpty()) {
        teile << text.trimmed();
        return teile;
    }
    for (const QString& t : text.split(trenner, Qt::KeepEmptyParts, Qt::CaseInsensitive))
        teile << t.trimmed();
    return teile;
}

// Translates the wildcard into a regular expression: "QZBU###*.MDB" becomes
// "QZBU[0-9][0-9][0-9].*\.MDB". Everything without a wildcard meaning is escaped, so the dot
// matches only a dot.
bool MusterPasst(const QString& name, const QString& muster)
{
    QString rx;
    rx.reserve(muster.size() * 2 + 4);
    for (qsizetype i = 0; i < muster.size(); ++i) {
        const QChar c = muster.at(i);
        if (c == u'*') {
            rx += QStringLiteral(".*");
        } else if (c == u'?') {
            rx += u'.';
        } else if (c == u'#') {
            rx += QStringLiteral("[0-9]");
        } else if (c == u'[') {
            const qsizetype ende = muster.indexOf(u']', i + 1);
            // Without a closing bracket, "[" stands for itself and the rest is read on as normal
            // pattern.
            if (ende < 0) {
                rx += QStringLiteral("\\[");
                continue;
            }
            QString liste = muster.mid(i + 1, ende - i - 1);
            rx += u'[';
            if (liste.startsWith(u'!')) {
                rx += u'^';
                liste.remove(0, 1);
            }
            // The hyphen stays unescaped so that ranges such as "a-z" work. All other characters
            // are escaped, so a "^" in the list cannot negate it; only a leading "!" does.
            for (const QChar l : liste)
                rx += (l == u'-') ? QString(l) : QRegularExpression::escape(QString(l));
            rx += u']';
            i = ende;
        } else {
            rx += QRegularExpression::escape(QString(c));
        }
    }
    // Anchored at both ends: the pattern must cover the whole name, not just a part of it.
    const QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(name).hasMatch();
}

void KategorieTeilen(const QString& kategorie, QString& bezeichnung, QString& namensmuster)
{
    const qsizetype p = kategorie.indexOf(u'|');
    if (p < 0) {
        bezeichnung = kategorie;
        // The empty pattern switches off the second name filter in DateienErmitteln.
        namensmuster.clear();
    } else {
        bezeichnung = kategorie.left(p);
        namensmuster = kategorie.mid(p + 1);
    }
}

bool NamensmusterPasst(const QString& name, const QString& namensmuster)
{
    // "QZBU###*.MDB" has 12 characters, so only the last 12 of the name are compared:
    // "AltQZBU0012.MDB" fits through "QZBU0012.MDB". "QZBU001abc.MDB" does not, because its last
    // 12 are "BU001abc.MDB".
    return MusterPasst(name.right(namensmuster.size()), namensmuster);
}

void DateienErmitteln(const QString& ordner, const QString& muster, Dateiliste& liste,
                      const QString& kategorie, int maskenzeile, const Sicherungsstand* stand)
{
    QString bezeichnung, namensmuster;
    KategorieTeilen(kategorie, bezeichnung, namensmuster);
    // "*.*" means every file, with or without an extension.
    const QString suchmuster = (muster == u"*.*") ? QStringLiteral("*") : muster;
    const QDir d(ordner);
    // A missing folder leaves the list as it was; rows from earlier calls stay, so several mask
    // rows can fill one list.
    if (!d.exists())
        return;
    const QFileInfoList dateien = d.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& fi : dateien) {
        const QString name = fi.fileName();
        if (name.isEmpty() || !MusterPasst(name, suchmuster))
            continue;
        if (!namensmuster.isEmpty() && !NamensmusterPasst(name, namensmuster))
            continue;
        DateilisteZeile z;
        z.Datei = name;
        z.Art = bezeichnung;
        z.Speicherort = PfadMitBackslash(ordner);
        // Without a record the row is marked as changed, so no file looks already backed up.
        z.Vom = stand ? stand->Geändert(fi.absoluteFilePath()) : true;
        z.Größe = fi.size();
        z.Maskenzeile = maskenzeile;
        liste.push_back(z);
    }
}

bool DateiZeitSetzen(const QString& pfad, const QDateTime& /*erstellt*/, const QDateTime& zugriff,
                     const QDateTime& geändert)
{
    const QFileInfo fi(pfad);
    if (!fi.isFile())
        return false;
    utimbuf zeiten{};
    // utime takes whole seconds; fractions of a second are lost.
    zeiten.actime = static_cast<time_t>(zugriff.toSecsSinceEpoch());
    zeiten.modtime = static_cast<time_t>(geändert.toSecsSinceEpoch());
    return ::utime(QFile::encodeName(pfad).constData(), &zeiten) == 0;
}

QString KurzerPfadname(const QString& pfad)
{
    if (pfad.isEmpty())
        return {};
    return QFileInfo(pfad).canonicalFilePath();
}

QString ByteArrayZuText(const QByteArray& bytes)
{
    const qsizetype ende = bytes.indexOf('\0');
    return VonCp1252(ende < 0 ? bytes : bytes.left(ende));
}

void FensterPositionVerwalten(QWidget* fenster, bool speichern, bool titelAlsAbschnitt, int16_t prozent,
                              const QString& anwendung, bool modalePositionenBehalten,
                              const QString& iniDatei, const Hauptfenstermaß& haupt)
{
    if (!fenster)
        return;
    // The section name must be the same when saving and restoring, so with titelAlsAbschnitt a
    // changed title leads to another section.
    const QString abschnitt = titelAlsAbschnitt ? fenster->windowTitle() : fenster->objectName();
    const QString kPosition = QStringLiteral("Position");
    const QString kState = QStringLiteral("State");
    if (speichern) {
        const Qt::WindowStates st = fenster->windowState();
        // A minimised window has no useful position, so both keys are written with an empty text.
        if (st & Qt::WindowMinimized) {
            IniWertSchreiben(anwendung, abschnitt, kPosition, QString(), iniDatei);
            IniWertSchreiben(anwendung, abschnitt, kState, QString(), iniDatei);
        } else if (st & Qt::WindowMaximized) {
            // Position is not touched, so the rectangle last saved in the normal state remains for
            // the next restore.
            IniWertSchreiben(anwendung, abschnitt, kState, QStringLiteral("2"), iniDatei);
        } else {
            const QRect g = fenster->geometry();
            IniWertSchreiben(anwendung, abschnitt, kPosition,
                             QStringLiteral("%1;%2;%3;%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()),
                             iniDatei);
            IniWertSchreiben(anwendung, abschnitt, kState, QStringLiteral("0"), iniDatei);
        }
        return;
    }

    QString state = IniWertLesen(anwendung, abschnitt, kState, QString(), iniDatei);
    // A size given in percent overrides the stored placement, unless the caller wants to keep the
    // positions of modal windows.
    if (!modalePositionenBehalten && prozent > 0)
        state.clear();
    // Without a stored state the window is centred over the main window. With prozent 80 and a
    // main window of 1000 by 600 at 100, 50, it becomes 800 by 480 and moves to 200, 110.
    if (state.isEmpty()) {
        int breite = fenster->width();
        int höhe = fenster->height();
        if (prozent > 0) {
            höhe = static_cast<int>(std::lround(prozent / 100.0 * haupt.Höhe));
            breite = static_cast<int>(std::lround(prozent / 100.0 * haupt.Breite));
            if (höhe > 0 && breite > 0)
                fenster->resize(breite, höhe);
            // Read again because the window's minimum or maximum size may have limited the resize;
            // centring needs the real size.
            breite = fenster->width();
            höhe = fenster->height();
        }
        fenster->move(static_cast<int>((haupt.Breite - breite) / 2 + haupt.Links),
                      static_cast<int>((haupt.Höhe - höhe) / 2 + haupt.Oben));
        return;
    }
    bool ok = false;
    const qlonglong zahl = state.trimmed().toLongLong(&ok);
    // A stored state outside 0 to 2 opens the window normal: a dialog must never come up
    // minimised where the user cannot see it.
    const int16_t zustand = ok ? WertBegrenzen(zahl, 0, 2, 0) : 0;
    const QString position = IniWertLesen(anwendung, abschnitt, kPosition, QString(), iniDatei);
    if (!position.isEmpty()) {
        QStringList teile = position.split(u';');
        // Missing parts become empty, fail the number conversion and leave the current value:
        // "10;20" moves the window but keeps its size.
        while (teile.size() < 4)
            teile << QString();
        QRect g = fenster->geometry();
        bool okL = false, okT = false, okW = false, okH = false;
        const double l = teile[0].trimmed().toDouble(&okL);
        const double t = teile[1].trimmed().toDouble(&okT);
        const double w = teile[2].trimmed().toDouble(&okW);
        const double h = teile[3].trimmed().toDouble(&okH);
        // moveLeft and moveTop shift the rectangle without changing its size, as setLeft and
        // setTop would.
        if (okL)
            g.moveLeft(static_cast<int>(std::lround(l)));
        if (okT)
            g.moveTop(static_cast<int>(std::lround(t)));
        if (okW && w > 0)
            g.setWidth(static_cast<int>(std::lround(w)));
        if (okH && h > 0)
            g.setHeight(static_cast<int>(std::lround(h)));
        // Geometry comes before the state: the rectangle describes the normal window, and a
        // maximised state is then applied on top of it.
        fenster->setGeometry(g);
    }
    switch (zustand) {
    case 1:
        fenster->setWindowState(Qt::WindowMinimized);
        break;
    case 2:
        fenster->setWindowState(Qt::WindowMaximized);
        break;
    default:
        fenster->setWindowState(Qt::WindowNoState);
        break;
    }
}

void QtTexteDeutsch()
{
    static bool versucht = false;
    // Without an application object the flag stays unset, so a later call can still install the
    // texts. After a real attempt there is no second one, even if loading failed.
    if (versucht || !QCoreApplication::instance())
        return;
    versucht = true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (t->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(t);
    else
        delete t;
}

} // namespace comdlg
