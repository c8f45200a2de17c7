#pragma once
// "BWA-Planzahlen bearbeiten": twelve monthly plan figures for every account line of a BWA
// outline, one year at a time, with the yearly sum beside them. "Speichern" writes the year;
// "Jahr - 1", "Jahr + 1" and "Schließen" ask about unsaved edits first. Ctrl+Shift+L deletes the
// figures of the year, Ctrl+Alt+L those of all years, for the lines shown only.
#include <array>

#include <QDialog>
#include <QFont>

#include "base/ArrayObjekt.h"

class QLabel;
class QPushButton;
class TDBGrid;

class BWAPlanzahlen : public QDialog {
public:
    explicit BWAPlanzahlen(QWidget* parent = nullptr);
    ~BWAPlanzahlen() override;

    // The font of every control, the lines (column 0 LfdNr, 1 text, one row each) and the year.
    void Daten(const QFont& schrift, const ArrayObjekt& zeilen, int16_t jahr);

    // The three panes side by side (2 : 4 : 1): the line texts, the twelve months (edited here),
    // the yearly sums.
    TDBGrid* TDBGrid1Text = nullptr;
    TDBGrid* TDBGrid1 = nullptr;
    TDBGrid* TDBGrid1Summe = nullptr;
    QLabel* Aktjahr = nullptr;
    std::array<QPushButton*, 4> Command1{};

    int16_t Jahr() const { return jahr_; }
    bool Geändert() const { return geändert_; }
    const ArrayObjekt& Planzeilen() const { return zeilen_; }
    static constexpr int Hilfekontext = 254;

    void Command1_Click(int index);
    void PlanzahlenLöschen(bool alleJahre);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    // Reads the figures of the year into the grid; with `anfang` (another year) the cursor goes to
    // the first month of the first line, else it stays where it is.
    void PlanzahlenLaden(bool anfang = true);
    bool PlanzahlenSpeichern();
    // Takes the month being typed as leaving its cell does; false when the cell refused it (the
    // user has been told, the cell keeps its editor and text) and nothing else may happen.
    bool BearbeitungÜbernehmen();
    // With unsaved edits: asks whether to save them; false when the user stays ("Abbrechen") or
    // the save failed.
    bool ÄnderungenFragen();

    int16_t jahr_ = 0;
    bool geändert_ = false;
    bool aktiviert_ = false;
    ArrayObjekt zeilen_;
};
