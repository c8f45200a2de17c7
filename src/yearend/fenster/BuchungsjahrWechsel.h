#pragma once
// The dialog "Buchungsjahr einstellen / Monatsabschluss": raise or lower the booking year of the
// open client, set the twelve month locks of the booking year and lock the open bookings of one
// month. The main window shows it modally; while other work windows are open it refuses the year
// change and offers to close them.
#include <array>
#include <cstdint>

#include <QDialog>

#include "yearend/Festschreibung.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class BuchungsjahrWechsel : public QDialog {
public:
    explicit BuchungsjahrWechsel(QWidget* parent = nullptr);

    // Controls, named as their objectName ("Commask(1)", "Monat(0)", …).
    std::array<QLabel*, 6> C1Label1{};
    QLabel* C1Elastic3 = nullptr;
    std::array<QPushButton*, 7> Commask{};
    std::array<QCheckBox*, 5> Check1{};
    std::array<QCheckBox*, 12> Monat{};
    QComboBox* Combo1 = nullptr;
    std::array<QLabel*, 4> AnzBuchg{};   // 1..3
    std::array<QRadioButton*, 2> Option1{};

    int16_t GezeigtesJahr() const { return gezeigtesJahr_; }
    int16_t GewählterMonat() const { return gewählterMonat_; }

    // Runs the activation steps (also run whenever the window becomes active).
    void Aktivieren();

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;
    void reject() override;

private:
    void Laden();
    void JahresanzeigeAktualisieren();
    void FreigabeAnwenden();
    void Zählen();
    void MonatGewählt(int index);
    void Schließen();
    void Erhöhen();
    void Vermindern();
    void Festschreiben();
    void AlleFensterSchließen();
    void NachJahreswechsel();
    Monatsboxen Boxen() const;
    bool AndereFensterGeladen() const;
    int16_t ErstesBuchungsjahr() const;

    int16_t gezeigtesJahr_ = 0;
    int16_t gewählterMonat_ = 0;
    bool fensterAktiviert_ = false;
    // The window lost the activation to a message or input box it showed: coming back from the box
    // is no new activation, and the focus stays where the window's work put it.
    bool nachBox_ = false;
    bool bereit_ = false;
    bool schließen_ = false;
    bool entladen_ = false;
    QString suchname_;
};
