#pragma once
// The grid designer: changes the look of one data grid, grid drop-down or lookup list of any
// window. "Speichern" applies the settings to the live control and stores its layout under the
// control's layout name; "Grundwerte einstellen" removes the stored layout, so that the owning
// window shows its built-in columns the next time it opens; "Abbruch" applies nothing.
//
// The column list `Spaltenliste` holds one row (from 0) per column of the control with 15 fields:
// 0 key (data field, or caption without one), 1 order, 2 caption, 3 number format, 4 width
// changeable, 5 alignment, 6 heading alignment, 7 background, 8 text colour, 9 heading
// background, 10 heading text colour (OLE colours, Null for the control's own), 11 bold,
// 12 italic, 13 visible, 14 merged with the following rows.
#include <array>
#include <optional>

#include <QColor>
#include <QDialog>
#include <QPointer>

#include "base/ArrayObjekt.h"
#include "platform/dao/Dao.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;
class TDBCombo;
class TDBGrid;
class TDBList;
class TDBNumber;
class TDBText;

class TabellenDesigner : public QDialog {
    Q_OBJECT
public:
    explicit TabellenDesigner(QWidget* parent = nullptr);

    // Exactly one control: a grid, a lookup list or a drop-down (a grid used as drop-down).
    void Daten(TDBGrid* TGrid, TDBCombo* TCombo, TDBGrid* TDrop, const QString& FensterTitel);
    // The recordset whose fields the designed grid shows (optional).
    void DatenRecSet(const dao::RecordsetPtr& rs);

    // Opens the designer for a grid modally (what the grid wrapper's menu calls).
    static void Zeigen(TDBGrid& grid, const dao::RecordsetPtr& rs);
    static void Zeigen(TDBCombo& liste, const QString& layoutName);

    ArrayObjekt Spaltenliste;
    // The current row of the column list (0 when there is none).
    int AktuelleZeile() const;
    void ZeileWählen(int zeile);

    // The handlers of the buttons (also reached by clicking them).
    void Speichern();
    void Grundwerte();
    void NachOben();
    void NachUnten();
    void FarbeWählen(int index);

    QTabWidget* SSTab1 = nullptr;
    std::array<TDBText*, 3> TDBText1{};
    TDBNumber* TDBNumber1_0 = nullptr;
    std::array<QPushButton*, 16> Farbe{};
    std::array<QCheckBox*, 10> Check1{};
    std::array<QComboBox*, 5> Combo1{};
    TDBList* TDBList1 = nullptr;
    std::array<QPushButton*, 5> Command1{};

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override {}
    void done(int r) override;

private:
    void aufbauen();
    void laden();
    void werteLaden();
    void listeFüllen();
    void zeileAnzeigen();
    void spaltenlisteSortieren();
    void farbeSetzen(int index, const QColor& farbe);
    void verschieben(int richtung);

    QPointer<TDBGrid> grid_;
    QPointer<TDBCombo> combo_;
    bool gridArt_ = false, dropArt_ = false, geladen_ = false, zeigtZeile_ = false;
    QString titel_;
    dao::RecordsetPtr rs_;
    std::array<QColor, 16> farben_{};
};

// Installs the designer as the one the grid wrappers' menu "Tabellen-Funktionen" opens.
void TabellenDesignerInstallieren();
