#pragma once
// The client dialog `MandantWechselForm`: change to another client (ActArt 0), create a client
// database (1) or delete one (2). All three modes show the client list of the data directory; the
// mode decides caption, action button and what the action does. Clients are opened and created
// through the client-database routines; a deletion removes the file only when no station has it
// open.
#include <array>

#include <QDialog>

#include "base/ArrayObjekt.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TDBGrid;
class TDBNumber;
class TDBText;

class MandantWechselForm : public QDialog {
    Q_OBJECT
public:
    explicit MandantWechselForm(QWidget* parent = nullptr);
    ~MandantWechselForm() override;

    // The mode, set before the dialog is shown: 0 change, 1 create, 2 delete.
    void ActArt(int16_t art);
    int16_t ActArt() const { return art_; }

    // The sort column (0 to 5) and direction ("ASC"/"DESC") of the list.
    int SortSpalte() const { return sortSpalte_; }
    QString SortRichtung() const { return sortRichtung_; }
    // The list row (from 1) that the typed number or search name matches; 0 for none.
    int Treffer() const { return treffer_; }
    // What the action button does in the mode (also when it is disabled: it checks again).
    void Aktion();

    QWidget* ElasticOne1;
    TDBGrid* TDBGrid1;
    TDBNumber* MandantNr;
    TDBText* Suchname;
    QLineEdit* Währung;
    TDBNumber* Nachkomma;
    std::array<QPushButton*, 3> Command1{};   // 0 "Abbruch", 1 the action, 2 "&Drucken"
    QLabel* DefektMdb;
    QLabel* Statusbar;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    void showEvent(QShowEvent* ev) override;

private:
    void laden();
    void ersteAktivierung();
    void listeSortieren();
    void listeAnzeigen(const QString& kopf);
    void kopfstile();
    void nummerAbgleichen();
    void zeileWählen(int zeile);
    bool suchnameTaste(QKeyEvent* k);
    void aktionFreigeben();
    void wechseln();
    void anlegen();
    void löschen();
    void drucken();
    void kopfKlick(int spalte);
    void neuEinlesen();
    int nummer() const;          // the typed number, -1 when the field holds none
    int nummerSuchen(int nr) const;
    int zeilenAnzahl() const;
    void hilfeZeigen(QObject* obj);
    void panelSchrift();
    void kopfbreiten();

    int16_t art_ = 0;
    int sortSpalte_ = 0;
    QString sortRichtung_ = QStringLiteral("ASC");
    int treffer_ = 0;
    bool verfolgen_ = true;
    bool nummerSperre_ = false;
    int vervollständigung_ = 0;
    bool erstmals_ = true;
    bool geladen_ = false;
    QString suffix_;
    ArrayObjekt zeilen_;
    std::array<QLabel*, 4> beschriftungen_{};
};

// Registers the dialog for the commands "StammdatenMandanten-Wechsel", "StammdatenMandantNeu",
// "StammdatenMandantlöschen" and the status panels of the client.
void MandantWechselFormRegistrieren();
