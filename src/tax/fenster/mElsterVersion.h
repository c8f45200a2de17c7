#pragma once
// "Elster-Versionsinformationen": the modules of the ELSTER library with product and file version.
#include <array>
#include <vector>

#include <QDialog>

class QPushButton;
class QTableWidget;

class mElsterVersion : public QDialog {
public:
    explicit mElsterVersion(QWidget* parent = nullptr);
    // The library's XML of its versions (EricVersion).
    void DateinamenzurAnzeige(const QString& xml);

    QTableWidget* TDBGrid1;
    std::array<QPushButton*, 2> Command1;   // "Schließen", "Tabelle drucken"
};
