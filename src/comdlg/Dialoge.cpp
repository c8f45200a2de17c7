/*
 * Runs Qt's colour, font and file dialogs modally and turns the user's choice into the values a
 * caller reads back. Show() first loads the German Qt texts, then builds the dialog from the
 * stored properties and takes over the results after a confirmation; a cancel returns false, or
 * throws DialogAbbruch when cancelError_ is set. Colours pass through the OLE packing helpers and
 * font sizes through a half-to-even rounding. The file dialog goes on after the confirmation:
 * depending on the mode it checks the path with DateiVorhanden and can still answer false.
 */
#include "comdlg/Dialoge.h"

#include <cfenv>
#include <cmath>

#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>

#include "comdlg/Hilfsroutinen.h"
#include "platform/ui/Meldungen.h"

namespace comdlg {

namespace {

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255. The top byte is
// dropped.
QColor AusOle(OleFarbe c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Inverse of AusOle for the three colour bytes; alpha is lost and the top byte of the result is 0.
OleFarbe ZuOle(const QColor& c)
{
    return static_cast<OleFarbe>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// Halves to the even number.
long RundenGerade(double x)
{
    // lrint follows the current rounding mode, so the mode is set for this one call and put back
    // afterwards; otherwise later floating-point code in the same thread would run with a changed
    // mode.
    const int vorher = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long r = std::lrint(x);
    std::fesetround(vorher);
    return r;
}

} // namespace

DialogAbbruch::DialogAbbruch()
    : std::runtime_error("Abbruch durch den Benutzer (18)")
{
}

bool ColorViewDLG::Show()
{
    QtTexteDeutsch();
    // Custom colours are never carried from one call to the next.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, QColor(Qt::black));
    QColorDialog dlg(AusOle(vorgabe_), owner_);
    dlg.setObjectName(QStringLiteral("ColorViewDLG"));
    dlg.setOption(QColorDialog::DontUseNativeDialog, true);
    if (dlg.exec() == QDialog::Accepted) {
        // Only a confirmation changes gewählt_. vorgabe_ stays as it was, so the next call opens
        // with the preset again and not with the last choice.
        gewählt_ = ZuOle(dlg.selectedColor());
        return true;
    }
    if (cancelError_)
        throw DialogAbbruch();
    return false;
}

int32_t FontViewDLG::PunktgrößeAusZehnteln(int zehntel)
{
    // Dividing by 10.0 keeps the half that decides the rounding: 85 tenths are 8.5 and give 8, 95
    // tenths are 9.5 and give 10.
    return static_cast<int32_t>(RundenGerade(zehntel / 10.0));
}

bool FontViewDLG::Show()
{
    QtTexteDeutsch();
    // Cleared before the dialog opens, so these three read false after a cancel, while name and
    // size keep their earlier values.
    bold_ = italic_ = underline_ = false;
    QFont vorgabe(fontName_);
    vorgabe.setWeight(QFont::Normal);
    vorgabe.setItalic(false);
    // Open in the family's regular style (the dialog would otherwise take its first style).
    const QStringList stile = QFontDatabase::styles(fontName_);
    // The order is the preference: the first style name the family knows wins. If it knows none of
    // them, no style name is set.
    for (const QString& name : {QStringLiteral("Regular"), QStringLiteral("Book"), QStringLiteral("Normal"),
                                QStringLiteral("Roman"), QStringLiteral("Medium")})
        if (stile.contains(name)) {
            vorgabe.setStyleName(name);
            break;
        }
    // Size 0 means no preset and leaves the point size of the new QFont alone.
    if (fontSize_ != 0)
        vorgabe.setPointSize(fontSize_);
    QFontDialog dlg(vorgabe, owner_);
    dlg.setObjectName(QStringLiteral("FontViewDLG"));
    dlg.setOption(QFontDialog::DontUseNativeDialog, true);
    if (dlg.exec() == QDialog::Accepted)
        return Übernehmen(dlg.selectedFont());
    if (cancelError_)
        throw DialogAbbruch();
    return false;
}

bool FontViewDLG::Übernehmen(const QFont& f)
{
    bold_ = IstFett(f.weight());
    italic_ = f.italic();
    underline_ = f.underline();
    strikeOut_ = f.strikeOut();
    fontName_ = f.family();
    const double punkte = f.pointSizeF() > 0 ? f.pointSizeF() : f.pointSize();
    // Rounds twice, first to tenths and then to whole points, which can differ from rounding once:
    // 9.46 points become 95 tenths and then 10, not 9.
    fontSize_ = PunktgrößeAusZehnteln(static_cast<int>(std::lround(punkte * 10)));
    return !fontName_.isEmpty();
}

QString OpenSaveDLG::StandardFilter()
{
    const QChar nul(0);
    return QStringLiteral("QZ-FAKT-Datenbank (QZFAKT*.MDB)") + nul + QStringLiteral("QZFAKT*.MDB") + nul
         + QStringLiteral("QZ-FAKT-Datenbank (*.MDB)") + nul + QStringLiteral("*.MDB");
}

QStringList OpenSaveDLG::QtFilter(const QString& filter)
{
    // Closing NULs leave empty parts at the end; they are removed so that they do not count as a
    // further pair.
    QStringList teile = filter.split(QChar(0));
    while (!teile.isEmpty() && teile.back().isEmpty())
        teile.removeLast();
    QStringList ergebnis;
    // Steps over whole pairs; a last text without a pattern is ignored. "Bild" NUL "*.bmp;*.jpg"
    // becomes "Bild (*.bmp *.jpg)", since Qt separates patterns by spaces.
    for (qsizetype i = 0; i + 1 < teile.size(); i += 2) {
        QStringList muster;
        for (const QString& m : teile[i + 1].split(u';', Qt::SkipEmptyParts))
            muster << m.trimmed();
        ergebnis << teile[i] + QStringLiteral(" (") + muster.join(u' ') + u')';
    }
    return ergebnis;
}

QString OpenSaveDLG::ReturnPath() const
{
    if (shortFileName_)
        return KurzerPfadname(returnPath_);
    return returnPath_.trimmed();
}

void OpenSaveDLG::setReturnPath(const QString& v)
{
    // Cuts at the first NUL, so text behind a terminator never becomes part of the path.
    const qsizetype nul = v.indexOf(QChar(0));
    returnPath_ = (nul < 0 ? v : v.left(nul)).trimmed();
}

bool OpenSaveDLG::Show()
{
    QtTexteDeutsch();
    // The default list is stored, so Filter() returns it from now on.
    if (filter_.isEmpty())
        filter_ = StandardFilter();
    const QStringList qtFilter = QtFilter(filter_);

    bool speichern = false;
    if (fileNameModus_ == u"1")
        speichern = false;
    else if (fileNameModus_ == u"2")
        speichern = true;
    else
        speichern = !fileName_.trimmed().isEmpty();

    QFileDialog dlg(owner_, dialogTitle_, initDir_);
    dlg.setObjectName(QStringLiteral("OpenSaveDLG"));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    // Qt's own overwrite question is off because mode 2 asks its own through MsgBox further down.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setOption(QFileDialog::HideNameFilterDetails, true);   // the display text names the patterns itself
    dlg.setAcceptMode(speichern ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A name that does not exist may be typed in a save dialog, and in an open dialog with ReadOnly.
    dlg.setFileMode((speichern || readOnly_) ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    dlg.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
    dlg.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
    dlg.setLabelText(QFileDialog::Accept, speichern ? QStringLiteral("Speichern") : QStringLiteral("Öffnen"));
    dlg.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    dlg.setNameFilters(qtFilter);
    // filterVorgabe_ counts from 1: 2 selects entry 1 of the list, 0 or less selects the first. A
    // number beyond the list selects nothing.
    const int index = (filterVorgabe_ > 0 ? filterVorgabe_ : 1) - 1;
    if (index < qtFilter.size())
        dlg.selectNameFilter(qtFilter.at(index));
    if (!endungVorgabe_.isEmpty())
        dlg.setDefaultSuffix(endungVorgabe_);
    if (!fileName_.isEmpty())
        dlg.selectFile(fileName_);

    // The read-only box: shown unless neither ReadOnly nor ReadOnlyAnzeige asks for it;
    // ticked at the start with ReadOnly.
    QCheckBox* schreibschutz = nullptr;
    if (readOnly_ || readOnlyAnzeige_) {
        schreibschutz = new QCheckBox(QStringLiteral("Schreibgeschützt öffnen"), &dlg);
        schreibschutz->setObjectName(QStringLiteral("Schreibschutz"));
        schreibschutz->setChecked(readOnly_);
        // The grid is the layout of Qt's own file dialog, which is why the native one must stay
        // off. The box goes into a new last row across all columns; the dialog owns it.
        if (auto* raster = qobject_cast<QGridLayout*>(dlg.layout()))
            raster->addWidget(schreibschutz, raster->rowCount(), 0, 1, raster->columnCount());
    }

    if (dlg.exec() != QDialog::Accepted) {
        // Emptied before the throw too, so a caller that catches DialogAbbruch finds no path from
        // an earlier call.
        returnPath_.clear();
        if (cancelError_)
            throw DialogAbbruch();
        return false;
    }
    const QStringList gewählt = dlg.selectedFiles();
    setReturnPath(gewählt.isEmpty() ? QString() : gewählt.first());
    if (fileNameModus_ == u"1" || fileNameModus_ == u"2") {
        // The dialog gives the filter as shown, without the patterns it hides.
        int gewählterFilter = -1;
        for (qsizetype i = 0; i < qtFilter.size() && gewählterFilter < 0; ++i) {
            const QString& f = qtFilter.at(i);
            // Cutting at the last " (" removes just the patterns that QtFilter added:
            // "QZ-FAKT-Datenbank (*.MDB) (*.MDB)" is compared as "QZ-FAKT-Datenbank (*.MDB)".
            if (f == dlg.selectedNameFilter() || f.left(f.lastIndexOf(QStringLiteral(" ("))) == dlg.selectedNameFilter())
                gewählterFilter = static_cast<int>(i);
        }
        if (gewählterFilter >= 0)
            filterVorgabe_ = gewählterFilter + 1;
    }
    // With readOnly_ the user can type a name that does not exist, so the file is checked here. A
    // missing one empties the path and returns false without throwing, even with cancelError_ set.
    if (fileNameModus_ == u"1") {
        mitSchreibschutz_ = schreibschutz && schreibschutz->isChecked();
        if (DateiVorhanden(ReturnPath()))
            return true;
        returnPath_.clear();
        return false;
    }
    if (fileNameModus_ == u"2") {
        if (!DateiVorhanden(ReturnPath()))
            return true;
        // Refusing to overwrite ends the call with false and an empty path; the file dialog is not
        // opened again.
        const int antwort = MsgBox(QStringLiteral("Die angegebene Datei ist bereits vorhanden!\r"
                                                  "Möchten Sie die vorhandene Datei überschreiben?"),
                                   vbYesNo | vbDefaultButton2);
        if (antwort != vbNo)
            return true;
        returnPath_.clear();
        return false;
    }
    return true;
}

} // namespace comdlg
