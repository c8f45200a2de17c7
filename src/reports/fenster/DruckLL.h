#pragma once
// The print dialog "Druckausgabe": report project, output target (screen, printer with copies,
// export file with format, ZIP and e-mail, or the engine's own settings), report date, output
// currency and, for account sheets, the choice of accounts. It never prints itself: the report
// choice (ReportAuswahl) fills it and reads it.
#include <array>

#include <QDialog>

#include "reports/Reportauswahl.h"

class QCheckBox;
class QComboBox;
class TDBDate;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class DruckLL : public QDialog {
public:
    explicit DruckLL(QWidget* parent = nullptr);
    // Saves the window position (FensterPosition under the caption).
    ~DruckLL() override;

    // Fills the controls from the choice's state; Lesen writes the result back.
    void Laden(const Druckdialogzustand& z);
    void Lesen(Druckdialogzustand& z) const;

    bool Druckabbruch() const { return abbruch_; }
    int AusgabeZielRpt() const { return ziel_; }

    // The handlers, public so that tests drive them like the user does.
    void OptionWählen(int k);
    void FormatWählen(int i);
    void KnopfGeklickt(int knopf);
    void EintragLöschen(bool strg);
    void Aktivieren();

    std::array<QRadioButton*, 5> Art{};
    QSpinBox* Kopien;
    QGroupBox *Reportrahmen, *Dateirahmen, *Kontorahmen;
    QListWidget* List1;
    std::array<QRadioButton*, 4> DateiArt{};
    QLineEdit* Exportdatei;
    QCheckBox *EmailAusgabe, *ZipArchiv;
    QLineEdit *EMailAdresse, *EMailBetreff;
    QPlainTextEdit* EMailText;
    std::array<QRadioButton*, 3> Option1{};
    QLineEdit* Kontenbereich;
    QCheckBox* NurBebuchteKonten;
    TDBDate* Reportdatum;
    QComboBox* Währung;
    std::array<QPushButton*, 8> commask{};

private:
    void MailfelderSchalten();
    // The e-mail text lies over the file options while it is edited.
    void MailtextZeigen();
    void MailtextVerbergen();
    bool eventFilter(QObject* o, QEvent* e) override;
    void Dateiwahl();
    // With output to a file: a name in a folder that does not exist or cannot be written is named,
    // the focus goes to the name for the correction; false then.
    bool ExportordnerPrüfen();
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

    bool abbruch_ = true;
    int ziel_ = 0;
    int knopf_ = 0;
    QString eintrag_;
};

// Installs the dialog as the one the report choice shows, and the engine's windows.
void ReportsfensterInstallieren();
