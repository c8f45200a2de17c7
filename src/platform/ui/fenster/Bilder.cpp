/*
 * Turns a picture name into an icon by trying sources in turn: an .ico file in a given folder,
 * then the icon theme by way of a built-in name table, then the theme's picture for a missing
 * image. Bild does this work; the variant taking a path splits it into folder, name and size and
 * hands these on. The lookup index and the theme setup are made once, on first use. Names asked of
 * Bild that neither a file nor the table could answer collect in one list shared by the whole
 * process until it is cleared.
 */
#include "platform/ui/fenster/Bilder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

struct Eintrag {
    const char* name;
    const char* thema;
};

// Picture name → freedesktop icon name. Every picture a menu, tool, tab or window names is here.
const Eintrag Tabelle[] = {
    {"Abschreibungen", "draw-arrow-down"},
    {"Anlagen", "view-financial-account-investment"},
    {"Anlagenspiegel", "view-list-tree"},
    {"Bilanz", "view-financial-list"},
    {"BuchenMaske", "document-edit"},
    {"BuchenTabelle", "view-list-details"},
    {"Budget", "view-time-schedule-calculus"},
    {"BWA", "office-chart-area-stacked"},
    {"Datenlaufwerk", "drive-harddisk"},
    {"Dauerbuchungen", "view-refresh"},
    {"Direkthilfe", "help-whatsthis"},
    {"Drucken", "document-print"},
    {"EÜR", "format-currency"},
    {"DruckenTabelle", "document-print-preview"},
    {"Einzelkennziffer", "format-number-percent"},
    {"Ende", "application-exit"},
    {"ERg", "text-xml"},
    {"Fehler", "dialog-error"},
    {"Export", "document-export"},
    {"FensterGestapelt", "window-duplicate"},
    {"FensterNebeneinander", "view-split-left-right"},
    {"FensterUntereinander", "view-split-top-bottom"},
    {"Generator", "draw-rectangle"},
    {"Gestalten", "draw-rectangle"},
    {"Gliederung", "view-process-all-tree"},
    {"Grafik", "office-chart-pie"},
    {"GuV", "office-chart-bar"},
    {"HAB", "view-form"},
    {"Hand", "transform-move"},
    {"Hilfe", "help-contents"},
    {"Historie", "view-history"},
    {"Hochzählautomatik", "media-playlist-repeat"},
    {"Import", "document-import"},
    {"Jahresumsatz", "office-chart-line"},
    {"Journal", "view-list-text"},
    {"JournalRücksichern", "document-revert"},
    {"JournalSichern", "document-save-all"},
    {"Kategorien", "category"},
    {"Konten", "view-financial-category"},
    {"Kontenauflistung", "view-currency-list"},
    {"Kontenaufteilung", "distribute-horizontal"},
    {"Kontoblatt", "view-financial-account"},
    {"Kosten", "view-statistics"},
    {"KostenKreuz", "view-grid"},
    {"Kostenstellen", "view-calendar-timeline"},
    {"ListeAnlagen", "view-list-icons"},
    {"ListeKonten", "view-financial-list"},
    {"ListeVorlagen", "bookmarks-organize"},
    {"Löschen", "edit-delete"},
    {"Mandant", "system-users"},
    {"MarkierenAus", "edit-select-none"},
    {"MarkierenEin", "edit-select-all"},
    {"Neu", "document-new"},
    {"OK", "dialog-ok"},
    {"Optionen", "configure"},
    {"Pfeillinks", "go-previous"},
    {"PfeilLinksRechts", "swap-panels"},
    {"Pfeiloben", "go-up"},
    {"Pfeilrechts", "go-next"},
    {"Pfeilunten", "go-down"},
    {"Protokoll", "text-x-log"},
    {"Prüfen", "view-task"},
    {"QZBuch", "taxes-finances"},
    {"Rechner", "accessories-calculator"},
    {"Reihenfolge", "format-list-ordered"},
    {"Reparatur", "tools-report-bug"},
    {"Rücksichern", "document-revert"},
    {"Schnellübersicht", "quickview"},
    {"Schließen", "window-close"},
    {"Schrift", "preferences-desktop-font"},
    {"Sicherheit", "object-locked"},
    {"Sichern", "document-save"},
    {"SperrenAus", "object-unlocked"},
    {"SperrenEin", "object-locked"},
    {"SortAbsteigend", "view-sort-descending"},
    {"SortAufsteigend", "view-sort-ascending"},
    {"Splittbuchung", "split"},
    {"Stapelbuchungen", "view-pim-tasks"},
    {"Suchen", "edit-find"},
    {"SuSa", "table"},
    {"UStKürzel", "tag"},
    {"UStVA", "document-send"},
    {"ViewerIntern", "document-preview"},
    {"Vorlagen", "bookmarks"},
    {"Ändern", "edit-entry"},
};

// Index over the table, built on the first call. The keys are lower-cased after decoding from
// UTF-8, so umlauts fold too: "EÜR" is stored as "eür". Callers must lower-case the name they look
// up.
const QHash<QString, QString>& tabelle()
{
    static const QHash<QString, QString> t = [] {
        QHash<QString, QString> h;
        for (const Eintrag& e : Tabelle)
            h.insert(QString::fromUtf8(e.name).toLower(), QString::fromUtf8(e.thema));
        return h;
    }();
    return t;
}

QStringList& unbekannt()
{
    static QStringList l;
    return l;
}

// The file `name` of `ordner`, found in any letter case (pictures come from Windows too).
QString dateiFinden(const QString& ordner, const QString& name)
{
    // QDir takes an empty path as the current directory, so without this check a picture lying
    // there by chance would be found.
    if (ordner.isEmpty())
        return {};
    const QDir d(ordner);
    const QString genau = d.filePath(name);
    if (QFileInfo(genau).isFile())
        return genau;
    const QStringList treffer = d.entryList({name}, QDir::Files);   // the name filter ignores letter case
    return treffer.isEmpty() ? QString() : d.filePath(treffer.first());
}

// The theme of the pictures: breeze behind whatever theme the desktop sets.
void themaEinrichten()
{
    // The initialiser of the static runs once, so later calls do not overwrite a theme set in the
    // meantime.
    static const bool eingerichtet = [] {
        // Without a desktop's platform theme Qt knows no folder of icon themes: the system's.
        QStringList pfade = QIcon::themeSearchPaths();
        QStringList daten = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        daten << QStringLiteral("/usr/local/share") << QStringLiteral("/usr/share");
        for (const QString& d : daten) {
            const QString icons = QDir(d).filePath(QStringLiteral("icons"));
            // The standard locations may already contain /usr/share; the check keeps a folder from
            // being listed twice. New folders go to the end, behind those Qt already knew.
            if (!pfade.contains(icons) && QFileInfo(icons).isDir())
                pfade << icons;
        }
        QIcon::setThemeSearchPaths(pfade);
        // An empty name or hicolor, the base theme of the freedesktop standard, counts as no
        // choice and is replaced. Another theme set by the desktop stays.
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == u"hicolor")
            QIcon::setFallbackThemeName(QStringLiteral("breeze"));
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor")
            QIcon::setThemeName(QStringLiteral("breeze"));
        return true;
    }();
    (void)eingerichtet;
}

} // namespace

QString Themenname(const QString& name)
{
    // A name not in the table yields an empty string, which Bild and BildVorhanden read as
    // unknown.
    return tabelle().value(name.toLower());
}

QStringList Bildnamen()
{
    QStringList l;
    for (const Eintrag& e : Tabelle)
        l << QString::fromUtf8(e.name);
    return l;
}

QString Bilddatei(const QString& ordner, const QString& name, int größe)
{
    if (ordner.isEmpty() || name.isEmpty())
        return {};
    // The size asked for first, then the other sizes a picture file comes in, then one without a size.
    QList<int> größen{größe};
    for (int g : {32, 16, 24})
        if (!größen.contains(g))
            größen << g;
    // For "Drucken" at 16 the order is Drucken16.ico, Drucken32.ico, Drucken24.ico and at last
    // Drucken.ico. A size outside the three, such as 48, is tried first and then 32, 16, 24.
    for (int g : größen)
        if (QString d = dateiFinden(ordner, name + QString::number(g) + QStringLiteral(".ico")); !d.isEmpty())
            return d;
    return dateiFinden(ordner, name + QStringLiteral(".ico"));
}

QIcon Bild(const QString& ordner, const QString& name, int größe)
{
    if (name.isEmpty())
        return {};
    if (const QString datei = Bilddatei(ordner, name, größe); !datei.isEmpty()) {
        const QIcon eigenes(datei);
        if (!eigenes.isNull())
            return eigenes;
    }
    themaEinrichten();
    const QString thema = Themenname(name);
    // Recorded once per spelling: this check minds letter case, though the table lookup does not.
    // A name whose file gave an icon has already returned.
    if (thema.isEmpty() && !unbekannt().contains(name))
        unbekannt() << name;
    QIcon icon = thema.isEmpty() ? QIcon() : QIcon::fromTheme(thema);
    // Reached by unknown names and by known ones whose icon the theme lacks; only the unknown ones
    // were recorded.
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("image-missing"));
    return icon;
}

bool BildVorhanden(const QString& ordner, const QString& name)
{
    // The 32 only decides which file is tried first, since Bilddatei goes through the other sizes
    // too. Unlike Bild, this neither records an unknown name nor counts the substitute picture.
    if (!Bilddatei(ordner, name, 32).isEmpty())
        return true;
    themaEinrichten();
    const QString thema = Themenname(name);
    return !thema.isEmpty() && QIcon::hasThemeIcon(thema);
}

QIcon BildAusDatei(const QString& pfad)
{
    if (pfad.isEmpty())
        return {};
    const QFileInfo fi(pfad);
    // The first group is lazy so that the size digits go to the second: "Sichern32" splits into
    // "Sichern" and 32, while "Fehler" has no size and gets 32. A greedy group would swallow the
    // digits, as the second one is optional.
    static const QRegularExpression form(QStringLiteral("^(.*?)(16|24|32)?$"));
    const QRegularExpressionMatch m = form.match(fi.completeBaseName());
    const int größe = m.captured(2).isEmpty() ? 32 : m.captured(2).toInt();
    return Bild(fi.path(), m.captured(1), größe);
}

QStringList UnbekannteBildnamen() { return unbekannt(); }

void UnbekannteBildnamenLeeren() { unbekannt().clear(); }
