#pragma once
// The customise dialog of the menus and tool bars: show, create, rename, delete and reset tool
// bars; add and remove commands of the tool collection; the options of the personalised menus
// and the display. Without the right to change menus it opens locked.
#include <QDialog>

#include "shell/Menuelayout.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QTabWidget;

class Anpassen : public QDialog {
    Q_OBJECT
public:
    Anpassen(Menülayout& layout, bool gesperrt, QWidget* parent = nullptr);

    // Whether the user changed anything.
    bool Geändert() const { return geändert_; }

    QTabWidget* Register;
    QListWidget* Symbolleisten;
    QPushButton* Neu;
    QPushButton* Umbenennen;
    QPushButton* Löschen;
    QPushButton* Zurücksetzen;
    QListWidget* Kategorien;
    QListWidget* Befehle;
    QComboBox* Zielleiste;
    QPushButton* Hinzufügen;
    QPushButton* Entfernen;
    QPushButton* Beschreibung;
    QPushButton* Tastatur;   // "Tastatur...": the short-cuts of the commands
    QCheckBox* ZuletztVerwendete;
    QCheckBox* VollständigNachVerzögerung;
    QPushButton* NutzungZurücksetzen;
    QCheckBox* SymboleVergrößern;
    QCheckBox* QuickinfoAnzeigen;
    QCheckBox* TastenInQuickinfo;
    QComboBox* Menüanimation;
    QPushButton* Schließen;

Q_SIGNALS:
    void nutzungZuruecksetzen();

private:
    void leistenFüllen();
    void befehleFüllen();
    Band* gewählteLeiste();
    void geändert() { geändert_ = true; }

    Menülayout& layout_;
    bool geändert_ = false;
};
