#pragma once
// "Kategorien Exportieren / Importieren": writes every category of the client into one of ten
// transfer files of the data folder, or replaces every category by those of such a file.
#include <array>

#include <QDialog>
#include <QFont>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class KategorienImportExport : public QDialog {
public:
    explicit KategorienImportExport(QWidget* parent = nullptr);

    // `art` is not evaluated; the font every control gets.
    void Daten(int art, const QFont& schrift);
    // True unless an export or an import ran to its end.
    bool BearbeitenAbbruch() const { return abbruch_; }

    std::array<QGroupBox*, 2> C1Elastic2{};
    std::array<QRadioButton*, 2> Option1{};
    QComboBox* Combo1 = nullptr;
    QCheckBox* Check1 = nullptr;
    std::array<QPushButton*, 2> Command1{};

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void TransferdateienAuflisten();
    void Ausführen();
    void Exportieren(const QString& pfad);
    void Importieren(const QString& pfad);

    bool aktiviert_ = false;
    bool abbruch_ = true;
    bool fertig_ = false;
};
