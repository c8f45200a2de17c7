/*
 * Declares a dialog that offers an update check, a download and a cancel as separate public calls,
 * and keeps settings, texts, file lists and the download object as members between those calls.
 * The controls are raw pointers that start as null, while the download and the tooltips are owned
 * through unique_ptr. A caller reads the download file and the update folder through two getters.
 */
#pragma once
// The web-update window (objectName "WebUpdate", caption "Web-Update").
#include <array>
#include <memory>
#include <vector>

#include <QDialog>

#include "comdlg/ComDlgExport.h"
#include "comdlg/UpdateWeb.h"
#include "comdlg/clsTooltip.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace Http {
class Download;
}

namespace comdlg {

class QZCOMDLG_EXPORT WebUpdate : public QDialog {
    Q_OBJECT
public:
    explicit WebUpdate(const UpdateParameter& p, QWidget* owner = nullptr);
    // Declared here and defined elsewhere, because destroying the unique_ptr to the
    // forward-declared Http::Download needs the complete type.
    ~WebUpdate() override;

    // Check (button 1), download (button 2), cancel of either (buttons 3 and 4).
    void Prüfen();
    void Herunterladen();
    void Abbrechen();

    // Returned by value, so the text stays usable after the dialog is gone.
    QString Downloaddatei() const { return downloaddatei_; }
    QString Updateordner() const { return updateordner_; }

    std::array<QPushButton*, 5> QZXPButton1{};
    std::array<QLabel*, 2> ProgName{}, VersionsNr{}, ReleaseNr{};
    QProgressBar* Fortschritt = nullptr;
    QLabel* FortschrittText = nullptr;
    QComboBox* Hinweisanzeige = nullptr;
    QComboBox* DownloadForm = nullptr;
    QComboBox* UpdateVariante = nullptr;
    QPlainTextEdit* TDBText1 = nullptr;
    QSpinBox* AutoPrüfung = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    QString Abschnitt() const;
    bool Holen(const QString& name, int64_t grenze, bool mitFortschritt);
    bool Signiert(const QString& datei);
    void SignaturUngültig(const QString& datei);
    void UpdateordnerLeeren();
    void HinweiseAnzeigen();
    void TooltipsSetzen(int modus);

    UpdateParameter p_;
    QString updateordner_;
    QString letztePrüfung_, internetVersion_, internetRelease_, releaseHinweise_, downloaddatei_;
    QStringList variantendateien_;
    std::vector<AngekuendigteDatei> angekündigt_;
    bool folgeversion_ = false, setupNötig_ = false;
    bool v4Modus_ = true;
    std::unique_ptr<Http::Download> download_;
    std::vector<std::unique_ptr<clsTooltip>> tips_;
};

} // namespace comdlg
