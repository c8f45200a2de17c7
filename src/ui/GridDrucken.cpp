// Printing a grid: a preview with German texts, the page header with title, report date and
// page number and below it the open client and the period of the list, "Seite n von m", and one page set-up for all grids in "TabellenDruckSeitenaufbau"
// ("m1;m2;m3;m4;orientation;printer", margins left, top, right, bottom in 1/100 mm, orientation
// 1 portrait or 2 landscape). Loading a saved print is not offered: a print is saved as PDF.
#include <cmath>

#include <QAction>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include "base/Format.h"
#include "base/Uhr.h"
#include "core/Einstellungsdatei.h"
#include "core/Programmstatus.h"
#include "platform/controls/TDBGrid.h"
#include "platform/dao/Dao.h"
#include "ui/GridAllgemein.h"

namespace {

// Prints a grid in two ways: through a Qt preview dialog, or straight into a PDF file. Both first
// fill the grid's PrintInfo with header, footer text and German labels, then apply the stored page
// set-up to a QPrinter and leave the drawing to grid.Drucken. The preview way reads the set-up
// back from its printer once the dialog is finished and stores it for the next print; the PDF way
// only reads the stored value.
const QString Sektion = QStringLiteral("AlleMandanten");
const QString Schlüssel = QStringLiteral("TabellenDruckSeitenaufbau");

// Returns the static by reference, so that TabellenVorschauSetzen swaps the same object that
// TabelleDrucken tests. An empty function means that the real dialog runs.
TabellenVorschau& vorschauHaken()
{
    static TabellenVorschau haken;
    return haken;
}

// "Mandant 7 Muster GmbH": the number and search name of the open client; empty without one.
QString mandantZeile()
{
    Mandantstatus& m = OffenerMandant();
    // Only a negative number means that no client is open; 0 still gives a line.
    if (m.AktuellerMandant < 0)
        return {};
    QString name;
    // The name is an extra: a database error is swallowed here and the line falls back to the
    // number alone, such as "Mandant 7", so the print goes on.
    try {
        if (m.MandantDatenbank) {
            dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(QStringLiteral("SELECT Suchname FROM Mandant"),
                                                                     dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
            if (!rs->Eof())
                name = rs->Value(QStringLiteral("Suchname")).toString().trimmed();
        }
    } catch (const dao::Fehler&) {
    }
    return QStringLiteral("Mandant ") + QString::number(m.AktuellerMandant) + (name.isEmpty() ? QString() : QLatin1Char(' ') + name);
}

// Must run before vorschauTexte and before the tool bar entries are added, because both take their
// labels from the PreviewTexts filled here. The settings stay in the grid's PrintInfo after the
// print.
void druckKopfSetzen(TDBGrid& grid, const QString& titel, const QString& zeitraum)
{
    TDBDruckeinstellungen& pi = grid.PrintInfo;
    pi.PreviewCaption = titel;
    pi.PageOfText = QStringLiteral("Seite \\p von \\P");
    Date datum = Programm().AktuellesReportdatum;
    // A default-constructed Date stands for "no report date set"; the header then carries today's
    // date.
    if (datum == Date())
        datum = Heute();
    // The doubled backslashes put the marks \t and \p into the text as two characters each, not as
    // control characters. The line break added below is a real one.
    pi.PageHeader = titel + QStringLiteral("\\t\\t") + Format(Variant(datum), QStringLiteral("dd.mm.yyyy")) + QStringLiteral(" Seite:\\p");
    // A second line: whose books and which period.
    const QString mandant = mandantZeile();
    // Either part is enough for the second line. Without a client it starts with the \t mark, so
    // the period still stands behind the mark; with neither part the header keeps one line.
    if (!mandant.isEmpty() || !zeitraum.trimmed().isEmpty())
        pi.PageHeader += QLatin1Char('\n') + mandant + QStringLiteral("\\t") + zeitraum.trimmed();
    pi.PageHeaderFont = grid.font();
    // The numbers are the keys under which vorschauTexte and TabelleDrucken look the texts up, so
    // a changed number must be changed there too. Some wordings occur under two numbers, for
    // example "Drucken" under 1 and 17, of which vorschauTexte uses 17.
    static const std::pair<int, const char*> texte[] = {
        {0, "Datei"}, {1, "Drucken"}, {2, "Ende"}, {3, "Anzeige"}, {4, "Vergrößern"}, {5, "Verkleinern"},
        {6, "an Fenstergröße anpassen"}, {57, "an Tabellengröße anpassen"}, {58, "auf aktuelle Größe anpassen"},
        {7, "Erste Seite"}, {10, "Letzte Seite"}, {9, "Nächste Seite"}, {8, "Vorherige Seite"}, {17, "Drucken"},
        {18, "Vergrößern"}, {19, "Verkleinern"}, {21, "Vergrößerungsstufe"}, {22, "Erste Seite"}, {25, "Letzte Seite"},
        {24, "Nächste Seite"}, {23, "Vorherige Seite"}, {20, "an Fenstergröße anpassen"}, {55, "an Tabellengröße anpassen"},
        {56, "auf aktuelle Größe anpassen"}, {26, "Aktuelle Seite"}, {27, "Seitenumbruch stoppen"}, {28, "Einlesen"},
        {29, "Speichern unter"}, {52, "Schließen"}, {30, "Seite einrichten"}, {31, "Einlesen aus gespeicherter Tabelle"},
        {32, "Aktuelle Tabelle speichern"}};
    for (const auto& [id, text] : texte)
        pi.PreviewTexts[id] = QString::fromUtf8(text);
}

// Takes as many parts as the value has, so a short value is valid. "1000;1500;1000;1500;2;" gives
// 10 mm left and right, 15 mm top and bottom and landscape; the empty sixth part leaves the
// printer alone.
void seitenaufbauAnwenden(QPrinter& drucker, const QString& wert)
{
    if (wert.isEmpty())
        return;
    const QStringList f = wert.split(QLatin1Char(';'));
    if (f.size() >= 4) {
        const QMarginsF ränder(Val(f[0]) / 100.0, Val(f[1]) / 100.0, Val(f[2]) / 100.0, Val(f[3]) / 100.0);
        drucker.setPageMargins(ränder, QPageLayout::Millimeter);
    }
    if (f.size() >= 5)
        drucker.setPageOrientation(int(Val(f[4])) == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // setPrinterName can change the output format: an empty name switches QPrinter to PDF, a valid
    // printer name to native output. Both conditions are therefore needed, the second to keep a
    // PDF print a PDF.
    if (f.size() >= 6 && !f[5].isEmpty() && drucker.outputFormat() == QPrinter::NativeFormat)
        drucker.setPrinterName(f[5]);
}

// Counterpart of seitenaufbauAnwenden; both must keep the same order of parts and the same unit.
QString seitenaufbauText(const QPrinter& drucker)
{
    const QMarginsF m = drucker.pageLayout().margins(QPageLayout::Millimeter);
    // Rounds instead of cutting off, since converted margins are rarely whole: 9.998 mm becomes
    // 1000, not 999, and does not shrink with each print.
    const auto h = [](double mm) { return QString::number(std::lround(mm * 100.0)); };
    return QStringList{h(m.left()), h(m.top()), h(m.right()), h(m.bottom()),
                       QString::number(drucker.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1), drucker.printerName()}
        .join(QLatin1Char(';'));
}

// Gives the preview's own tools the German texts of the print settings.
void vorschauTexte(QPrintPreviewDialog& vorschau, const TDBDruckeinstellungen& pi)
{
    static const std::pair<const char*, int> zuordnung[] = {
        {"Print", 17}, {"Zoom in", 18}, {"Zoom out", 19}, {"Fit page", 20}, {"Fit width", 55}, {"First page", 22},
        {"Last page", 25}, {"Next page", 24}, {"Previous page", 23}, {"Page setup", 30}, {"Close", 52}};
    static const std::pair<const char*, const char*> weitere[] = {
        {"Portrait", "Hochformat"}, {"Landscape", "Querformat"}, {"Show single page", "Einzelseite"},
        {"Show facing pages", "Doppelseite"}, {"Show overview of all pages", "Alle Seiten"}, {"Print Preview", "Druckvorschau"}};
    // Actions are recognised by Qt's English texts, without the "&" of the keyboard shortcut. An
    // action with another text keeps it.
    for (QAction* a : vorschau.findChildren<QAction*>()) {
        const QString t = QString(a->text()).remove(QLatin1Char('&'));
        for (const auto& [englisch, id] : zuordnung)
            if (t == QLatin1String(englisch)) {
                // A lookup with find leaves the settings unchanged, and an action whose number has
                // no text keeps its own.
                const auto it = pi.PreviewTexts.find(id);
                if (it != pi.PreviewTexts.end()) {
                    a->setText(it->second);
                    a->setToolTip(it->second);
                }
            }
        for (const auto& [englisch, deutsch] : weitere)
            if (t == QLatin1String(englisch)) {
                a->setText(QString::fromUtf8(deutsch));
                a->setToolTip(QString::fromUtf8(deutsch));
            }
    }
}

}  // namespace

// Returns the function installed before, so that a caller can put it back afterwards.
TabellenVorschau TabellenVorschauSetzen(TabellenVorschau vorschau)
{
    std::swap(vorschauHaken(), vorschau);
    return vorschau;
}

// False for an empty path, or when grid.Drucken returns no positive number.
bool TabelleAlsPdf(TDBGrid& grid, const QString& titel, const QString& pfad, const QString& zeitraum)
{
    if (pfad.isEmpty())
        return false;
    druckKopfSetzen(grid, titel, zeitraum);
    QPrinter drucker(QPrinter::HighResolution);
    // Has to come before seitenaufbauAnwenden, which checks the output format to decide whether to
    // set the stored printer name.
    drucker.setOutputFormat(QPrinter::PdfFormat);
    drucker.setOutputFileName(pfad);
    seitenaufbauAnwenden(drucker, IniLesen(QString(), Sektion, Schlüssel, QString()));
    drucker.setDocName(titel);
    return grid.Drucken(drucker) > 0;
}

void TabelleDrucken(TDBGrid& grid, const QString& titel, const QString& zeitraum)
{
    druckKopfSetzen(grid, titel, zeitraum);
    const QString gelesen = IniLesen(QString(), Sektion, Schlüssel, QString());
    QPrinter drucker(QPrinter::HighResolution);
    seitenaufbauAnwenden(drucker, gelesen);
    QPrintPreviewDialog vorschau(&drucker, grid.window());
    vorschau.setObjectName(QStringLiteral("TabellenVorschau"));
    vorschau.setWindowTitle(titel);
    // The preview asks for a new drawing whenever its pages must be rebuilt, for instance after a
    // change of orientation. The grid is captured by reference and must outlive the dialog.
    QObject::connect(&vorschau, &QPrintPreviewDialog::paintRequested, &vorschau, [&grid](QPrinter* p) { grid.Drucken(*p); });
    vorschauTexte(vorschau, grid.PrintInfo);
    if (QToolBar* leiste = vorschau.findChild<QToolBar*>()) {
        auto* speichern = leiste->addAction(grid.PrintInfo.PreviewTexts[29]);
        speichern->setObjectName(QStringLiteral("SpeichernUnter"));
        QObject::connect(speichern, &QAction::triggered, &vorschau, [&grid, &vorschau, titel, zeitraum] {
            const QString pfad = QFileDialog::getSaveFileName(&vorschau, QStringLiteral("Speichern unter"), QString(),
                                                              QStringLiteral("PDF-Dokumente (*.pdf)"));
            // A cancelled file dialog returns an empty path.
            if (!pfad.isEmpty())
                TabelleAlsPdf(grid, titel, pfad, zeitraum);
        });
        auto* schließen = leiste->addAction(grid.PrintInfo.PreviewTexts[52]);
        schließen->setObjectName(QStringLiteral("Schliessen"));
        QObject::connect(schließen, &QAction::triggered, &vorschau, &QDialog::reject);
    }
    // An installed function replaces only the modal loop; the page set-up is stored afterwards in
    // both cases.
    if (vorschauHaken())
        vorschauHaken()(vorschau, drucker);
    else
        vorschau.exec();
    // The dialog works on this same printer object, so margins, orientation and printer chosen in
    // it are read from here.
    const QString neu = seitenaufbauText(drucker);
    IniSchreiben(QString(), Sektion, Schlüssel, Variant(neu.isEmpty() ? gelesen : neu));
}
