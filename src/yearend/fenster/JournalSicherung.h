#pragma once
// The window "Journal-Sicherung" / "Journal-RückSicherung": copies a chosen part of the journal
// into a backup file and brings bookings of a date range back from it. One window serves both
// directions; its mode is given when it is made.
#include <array>
#include <memory>

#include <QDialog>

#include "ui/Suchangaben.h"
#include "yearend/Journalsicherung.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDBDate;
class TDBGrid;

namespace dao {
class Database;
}

class JournalSicherung : public QDialog {
public:
    // `sichern` true: backup; false: restore.
    explicit JournalSicherung(bool sichern, QWidget* parent = nullptr);
    ~JournalSicherung() override;

    TDBGrid* TDBGrid1 = nullptr;
    QComboBox* NrSuchvorlage = nullptr;
    QLineEdit* NrVonBis = nullptr;
    std::array<TDBDate*, 2> VonBisDatum{};
    QGroupBox* C1Elastic1 = nullptr;   // "Aktuell eingestellte Sicherungsdatei"
    QLabel* Sicherungsdatei = nullptr;
    QLabel* DateiStatus = nullptr;
    QGroupBox* SSDBOptSet1 = nullptr;
    std::array<QRadioButton*, 2> Option{};
    std::array<QPushButton*, 4> Command1{};

    const QString& Sicherungsdateipfad() const { return pfad_; }
    const Auswahlbedingung& Auswahl() const { return auswahl_; }
    // Chooses the backup file as the file dialog would have returned it.
    void SicherungsdateiWählen(const QString& rückgabe);

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

private:
    void Aktivieren();
    void SicherungsdateiAnzeigen();
    void SicherungsdatenLaden();
    void SuchvorlagenLaden();
    void Ausführen();
    void DateiAuswählen();
    void Datensuche();

    bool sichern_;
    bool aktiviert_ = false;
    bool entladen_ = false;
    QString pfad_;
    Auswahlbedingung auswahl_;
    Suchangaben suche_;
    QString wertBeiEintritt_;
    std::shared_ptr<dao::Database> dateiDb_;
};

void JournalSicherungRegistrieren();
