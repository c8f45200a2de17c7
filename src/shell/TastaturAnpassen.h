#pragma once
// The keyboard dialog of the customise dialog: the short-cut of each command, assigned by
// pressing the new key combination. A key belongs to one command only; assigning it elsewhere
// takes it from the command that had it. "Alle zurücksetzen" brings back the designed keys.
#include <QDialog>

#include "shell/Menuelayout.h"

class QKeySequenceEdit;
class QLabel;
class QListWidget;
class QPushButton;

// Gives every tool called `name` (in every band and in the tool collection) the short-cut
// `kürzel` (portable text, empty: none). A non-empty key is first taken from every other
// command that has it. Returns the commands that lost the key.
QStringList TastenkürzelZuweisen(Menülayout& layout, const QString& name, const QString& kürzel);
// Sets the short-cut of every tool to the one of the designed layout with the tools every
// start adds (none for a tool it lacks).
void TastenkürzelZurücksetzen(Menülayout& layout);

class TastaturAnpassen : public QDialog {
    Q_OBJECT
public:
    TastaturAnpassen(Menülayout& layout, bool gesperrt, QWidget* parent = nullptr);

    bool Geändert() const { return geändert_; }

    QListWidget* Kategorien;
    QListWidget* Befehle;
    QListWidget* Momentane;           // the current key of the chosen command
    QKeySequenceEdit* NeueTaste;
    QLabel* Zugewiesen;               // which command the pressed key belongs to now
    QPushButton* Zuweisen;
    QPushButton* Entfernen;
    QPushButton* AlleZurücksetzen;
    QLabel* Beschreibung;
    QPushButton* Schließen;

private:
    void befehleFüllen();
    void befehlGewählt();
    void neueTasteGeändert();
    void platzhalterSetzen();
    QString gewählterName() const;

    Menülayout& layout_;
    bool gesperrt_;
    bool geändert_ = false;
};
