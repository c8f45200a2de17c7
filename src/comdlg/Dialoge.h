#pragma once
// Colour, font and file dialogs of the library. A caller sets the properties, calls Show() (modal;
// true when the user confirmed) and reads the results. With CancelError set, cancelling throws
// DialogAbbruch (number 18) instead of returning false. The dialogs are Qt's own, not the
// desktop's, so that they look the same everywhere and tests can drive them.
#include <cstdint>
#include <stdexcept>

#include <QString>

#include "comdlg/ComDlgExport.h"

class QFont;
class QWidget;

namespace comdlg {

// Raised to the caller when a dialog with CancelError is cancelled.
class QZCOMDLG_EXPORT DialogAbbruch : public std::runtime_error {
public:
    DialogAbbruch();
    int Nummer() const { return 18; }
};

// OLE colour 0x00BBGGRR.
using OleFarbe = int32_t;

class QZCOMDLG_EXPORT ColorViewDLG {
public:
    bool ExView() const { return exView_; }
    void setExView(bool v) { exView_ = v; }
    // Reading gives the colour of the last confirmed dialog (0 before any); writing presets.
    OleFarbe Color() const { return gewählt_; }
    void setColor(OleFarbe c) { vorgabe_ = c; }
    QWidget* Owner() const { return owner_; }
    void setOwner(QWidget* w) { owner_ = w; }
    bool CancelError() const { return cancelError_; }
    void setCancelError(bool v) { cancelError_ = v; }
    bool Show();

private:
    bool exView_ = false;
    bool cancelError_ = false;
    OleFarbe vorgabe_ = 0;
    OleFarbe gewählt_ = 0;
    QWidget* owner_ = nullptr;
};

class QZCOMDLG_EXPORT FontViewDLG {
public:
    bool CancelError() const { return cancelError_; }
    void setCancelError(bool v) { cancelError_ = v; }
    bool Italic() const { return italic_; }
    bool StrikeOut() const { return strikeOut_; }
    bool Underline() const { return underline_; }
    bool Bold() const { return bold_; }
    bool Show();
    int32_t FontSize() const { return fontSize_; }
    void setFontSize(int32_t v) { fontSize_ = v; }
    QString FontName() const { return fontName_; }
    void setFontName(const QString& v) { fontName_ = v; }
    QWidget* Owner() const { return owner_; }
    void setOwner(QWidget* w) { owner_ = w; }
    OleFarbe Color() const { return farbe_; }

    // Point size from the dialog's size in tenths of a point: halves round to the even number.
    static int32_t PunktgrößeAusZehnteln(int zehntel);
    // Bold from a font weight (100 to 900): 700 and above.
    static bool IstFett(int gewicht) { return gewicht >= 700; }
    // Takes the results from a font the user confirmed (used by Show); true when it has a name.
    bool Übernehmen(const QFont& schrift);

private:
    bool cancelError_ = false;
    bool italic_ = false, strikeOut_ = false, underline_ = false, bold_ = false;
    int32_t fontSize_ = 0;
    QString fontName_;
    QWidget* owner_ = nullptr;
    OleFarbe farbe_ = 0;
};

class QZCOMDLG_EXPORT OpenSaveDLG {
public:
    bool ShortFileName() const { return shortFileName_; }
    void setShortFileName(bool v) { shortFileName_ = v; }
    bool OldStyle() const { return oldStyle_; }
    void setOldStyle(bool v) { oldStyle_ = v; }
    // Pairs of display text and pattern separated by NUL characters ("Text" NUL "*.Pdf" ...);
    // several patterns of one pair are separated by ";".
    QString Filter() const { return filter_; }
    void setFilter(const QString& v) { filter_ = v.trimmed(); }
    QString InitDir() const { return initDir_; }
    void setInitDir(const QString& v) { initDir_ = v.trimmed(); }
    // The chosen full path (its canonical form with ShortFileName).
    QString ReturnPath() const;
    void setReturnPath(const QString& v);
    QString FileName() const { return fileName_; }
    void setFileName(const QString& v) { fileName_ = v.trimmed(); }
    // 1 open dialog, 2 save dialog, anything else: open without a preset name, else save.
    QString FileNameModus() const { return fileNameModus_; }
    void setFileNameModus(int16_t v) { fileNameModus_ = QString::number(v); }
    QWidget* Owner() const { return owner_; }
    void setOwner(QWidget* w) { owner_ = w; }
    void setReadOnly(bool v) { readOnly_ = v; }
    QString DialogTitle() const { return dialogTitle_; }
    void setDialogTitle(const QString& v) { dialogTitle_ = v.trimmed(); }
    bool CancelError() const { return cancelError_; }
    void setCancelError(bool v) { cancelError_ = v; }
    void setReadOnlyAnzeige(bool v) { readOnlyAnzeige_ = v; }
    bool ÖffnenmitSchreibschutz() const { return mitSchreibschutz_; }
    int32_t FilterVorgabe() const { return filterVorgabe_; }
    void setFilterVorgabe(int32_t v) { filterVorgabe_ = v; }
    void setDateiEndungVorgabe(const QString& v) { endungVorgabe_ = v; }
    bool Show();

    // The default list used when Filter is empty.
    static QString StandardFilter();
    // Qt's name filters for a NUL-separated list of pairs.
    static QStringList QtFilter(const QString& filter);

private:
    bool shortFileName_ = false, oldStyle_ = false, readOnly_ = false, readOnlyAnzeige_ = false;
    bool cancelError_ = false, mitSchreibschutz_ = false;
    QString filter_, initDir_, returnPath_, fileName_, dialogTitle_, endungVorgabe_;
    QString fileNameModus_;
    int32_t filterVorgabe_ = 0;
    QWidget* owner_ = nullptr;
};

} // namespace comdlg
