#pragma once
// "Datenexport": writes the rows of a list into a file the user names, as delimited text (tab
// "Text") or as a table file (tab "Jet-Formate": text, Excel or HTML), for the trial balance also
// in the four fixed layouts of outside tools. The file name and column choice are kept per storage
// context; they are saved when the window is closed by its owner (Schließen or the destructor).
#include <array>
#include <optional>

#include <QDialog>

#include "reports/Datenexport.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace dao {
class Recordset;
}

// Set by the list window for the trial balance before it shows the export window.
bool& EBilanzFormateAnzeigen();

class DateiExport : public QDialog {
public:
    explicit DateiExport(QWidget* parent = nullptr);
    ~DateiExport() override;

    // Set before the window is shown: storage context, grid (if any), source statement and rows.
    void SpeicherKontextZuweisen(const QString& kontext);
    void GridDaten(const Exportgitter& gitter);
    void RsDaten(const QString& sql, std::shared_ptr<dao::Recordset> rs);
    // Reads the settings and lays out the options; called by showEvent, or by tests directly.
    void Laden();
    // Saves the settings and closes the rows (the unload).
    void Schließen();

    void Exportieren();
    void SpaltenFestlegen();
    void LayoutWählen(int n);
    void TabWechseln(int tab);
    void JetFormatWählen(int i);

    QLineEdit* Text1;
    QTabWidget* VideoSoftIndexTab1;
    std::array<QCheckBox*, 5> Check1{};
    QComboBox* Combo1;
    std::array<QRadioButton*, 3> Option1{};
    QGroupBox* C1Elastic1;
    std::array<QRadioButton*, 5> Option2{};
    std::array<QPushButton*, 4> Commask{};

    // The column chooser the button opens; tests replace it (full list, user list) -> new list.
    std::function<QString(const QString&, const QString&)> Spaltenwähler;

private:
    void showEvent(QShowEvent* e) override;
    QString Gesamtliste() const;

    QString kontext_, sql_, spalten_;
    std::shared_ptr<dao::Recordset> rs_;
    std::optional<Exportgitter> gitter_;
    bool geladen_ = false, rechtGeprüft_ = false, geschlossen_ = false;
};
