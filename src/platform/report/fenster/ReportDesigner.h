#pragma once
// The report designer: a dialog that edits one project (page, header and footer lines with
// variables picked from the defined names, list columns, card and label items, sort orders) and
// shows a sample page with the definition-phase values. Saving writes the project file.
#include <utility>
#include <vector>

#include <QDialog>

#include "platform/report/Reportprojekt.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;
class QTabWidget;

using Namensliste = std::vector<std::pair<QString, QString>>;   // name, sample value

class ReportDesigner : public QDialog {
public:
    ReportDesigner(const QString& titel, int projektart, const QString& pfad, Namensliste variablen, Namensliste felder,
                   QWidget* parent = nullptr);

    // The project as the controls show it.
    Reportprojekt Projekt() const;
    // Saves to the project file; false (with a message) when it cannot be written.
    bool Speichern();
    // Renews the sample page.
    void MusterAktualisieren();

    QTabWidget* Reiter;
    QDoubleSpinBox *Seitenbreite, *Seitenhöhe, *Schriftgröße;
    QDoubleSpinBox* Rand[4];
    QPlainTextEdit *Kopf, *Fuß;
    QComboBox* Variablenwahl;
    QTableWidget *Spalten, *Elemente;
    QListWidget* Sortierungen;
    QComboBox* Sortierwahl;
    QLabel* Muster;

private:
    void Laden(const Reportprojekt& p);
    void SpalteAnfügen(const Reportspalte& s);
    void ElementAnfügen(const Reportelement& e);
    void ZeileVerschieben(QTableWidget* t, int richtung);
    void NameEinfügen();

    QString pfad_;
    int projektart_;
    Namensliste variablen_, felder_;
    QPlainTextEdit* letzterText_ = nullptr;
};

// The designer as the engine calls it: 0 after saving or closing, -99 when cancelled.
int ReportDesignerZeigen(const QString& titel, int projektart, const QString& pfad, const Namensliste& variablen,
                         const Namensliste& felder);
