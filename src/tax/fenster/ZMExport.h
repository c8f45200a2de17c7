#pragma once
// "Export von ZM-Daten": the recapitulative statement of one period from the EU list, corrected in
// a grid, then written as a file for the federal tax office's portal or sent through ELSTER.
#include <array>
#include <cstdint>
#include <vector>

#include <QDate>
#include <QDialog>

#include "tax/elster/ElsterUebertragung.h"
#include "tax/elster/ZMPortaldatei.h"
#include "tax/fenster/ElsterDialoge.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

class ZMExport : public QDialog {
public:
    explicit ZMExport(QWidget* parent = nullptr);
    ~ZMExport() override;

    // The period as chosen in the list window and the rows of its EU list.
    void RsDaten(Date von, Date bis, const std::vector<EUListenzeile>& liste);
    // The buttons 0 to 6.
    void Befehl(int index);
    // The lines as the grid holds them.
    std::vector<ZMZeile> Zeilen() const;
    // The grid's menu of the right mouse button ("Tabellen-Funktionen": print, delete rows).
    void TDBGrid1_MouseUp();
    // The link field's drop-down: the start pages of the two portals.
    void Linkaufruf_DropOpen();

    std::array<QGroupBox*, 7> C1Elastic1{};
    QLabel* C1Elastic2_0;
    std::array<QCheckBox*, 4> Check1{};
    std::array<QPushButton*, 7> Commask{};
    std::array<QRadioButton*, 2> ZMOption1{};
    std::array<QRadioButton*, 4> Option1{};
    QLabel* Exportverzeichnis;
    QLabel* TDBGrid1Caption;
    QTableWidget* TDBGrid1;
    QCheckBox* ElsterMeldungenAusblenden;
    std::array<QLineEdit*, 5> TDBText1{};
    QCheckBox* DruckDialog;
    QSpinBox* Kopien;
    QLabel* StatusInfo;
    QCheckBox* AutomatischeZeitangaben;
    QLineEdit* Exportdatei;
    QLabel* ExportdateiEndung;
    QComboBox* Linkaufruf;

    int ZMModus = 1;
    bool ZMTestbetrieb = false;
    ZMZeitraum Zeitraum;
    int32_t ZertifikatHandle = 0;
    // The balloon hints of the display options and the message box.
    Hinweisblasen ZMHinweise;

protected:
    void showEvent(QShowEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;
    // "Schließen", Esc and the close box: a cell still being typed is taken first, and a text it
    // refuses keeps the window open.
    void reject() override;

private:
    void Laden();
    void Entladen();
    void ZMModusAnzeigen();
    void GridFuellen(const std::vector<ZMZeile>& zeilen);
    void Portaldatei();
    void Uebertragen(bool nurProtokoll);
    void TitelSetzen();
    void EGUmsatzVorgabenEinlesen();
    void ZeilenLöschen();

    std::vector<EUListenzeile> liste_;
    Elsterlauf lauf_;
    bool geladen_ = false, entladen_ = false, füllt_ = false;
};
