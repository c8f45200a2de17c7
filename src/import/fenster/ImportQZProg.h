#pragma once
// The window "Import aus QZ-Programmen": one page per sibling program (QZ-Kasse, QZ-Fakt,
// QZ-SEPA/QZ-DTA; only the page of the command's kind shows), the selection of the rows still to
// be taken over, the preview grid, the per-sender accounts of the payment import, and the buttons
// "Schließen", "Importstatus zurücksetzen" and "Import durchführen". The settings of the page are
// read when the window is first shown and written when it closes.
#include <array>
#include <memory>

#include <QSet>
#include <QVariant>
#include <QWidget>

#include "import/geschwister/Geschwisterimport.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TDBDate;
class TDBNumber;

class ImportQZProg : public QWidget {
    Q_OBJECT
public:
    // `daten`: 1 QZ-Kasse, 2 QZ-Fakt, 3 QZ-DTA/QZ-SEPA.
    explicit ImportQZProg(int daten, QWidget* parent = nullptr);
    ~ImportQZProg() override;

    QTabWidget* VideoSoftIndexTab1 = nullptr;
    QTableWidget* TDBGrid1 = nullptr;
    std::array<QPushButton*, 3> Command1{};
    // QZ-Kasse
    QLineEdit* KDir1 = nullptr;
    QPushButton* KDirWählen = nullptr;
    TDBNumber* KTDBNumber1 = nullptr;
    std::array<TDBDate*, 2> KTDBDate1{};
    TDBDate* KTDBDate2 = nullptr;
    TDBNumber* KTDBNumber2 = nullptr;
    QLineEdit* KText1 = nullptr;
    QComboBox* KCombo1 = nullptr;
    std::array<QCheckBox*, 3> KCheck1{};
    QLabel* KC1Label1 = nullptr;
    // QZ-Fakt
    QLineEdit* FDir1 = nullptr;
    QPushButton* FDirWählen = nullptr;
    QListWidget* FFile1 = nullptr;
    std::array<TDBDate*, 2> FTDBDate1{};
    TDBNumber* FTDBNumber2 = nullptr;
    QLineEdit* FText1 = nullptr;
    QComboBox* FCombo1 = nullptr;
    QCheckBox* FCheck1 = nullptr;
    QLabel* FC1Label1 = nullptr;
    // QZ-DTA/QZ-SEPA
    QCheckBox* QZSepaVerwenden = nullptr;
    QLineEdit* DDir1 = nullptr;
    QPushButton* DDirWählen = nullptr;
    TDBNumber* DTDBNumber1 = nullptr;
    std::array<TDBDate*, 2> DTDBDate1{};
    TDBNumber* DTDBNumber2 = nullptr;
    QLineEdit* DText1 = nullptr;
    QCheckBox* DCheck1 = nullptr;
    QCheckBox* DCheck2 = nullptr;
    QTableWidget* TDBGrid2 = nullptr;
    QLabel* DC1Label1 = nullptr;

    // The first activation has run to its end (it reads the source and lets the pending events run).
    bool Fensterbereit = false;

    Quellart Art() const { return art_; }
    // The rows of the last reading (none when the file is missing or could not be opened).
    const std::shared_ptr<Quellsätze>& Sätze() const { return sätze_; }
    const Sachkonten& Zuordnungskonten() const { return konten_; }
    const QStringList& Absenderzuordnungen() const { return absender_; }

    // The readers of the three pages.
    void Lesen();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void seiteKasseAufbauen(QWidget* seite);
    void seiteFaktAufbauen(QWidget* seite);
    void seiteZahlungenAufbauen(QWidget* seite);
    void aktivieren();
    void entladen();
    void vorschauZeigen(const QString& pfad);
    void ordnerWählen(QLineEdit* feld);
    void ordnerGeändert(QLineEdit* feld);
    void faktdateienListen();
    void zahlungsdateiAbgleichen();
    void absenderWechseln();
    void zuordnungZeigen();
    void zurücksetzen();
    void importieren();
    void währungenFüllen(QComboBox* combo, const QString& gespeichert);
    void feldVerlassen(QWidget* feld);
    void statusHilfe(const QString& text);
    void hinweisEinmal();
    Quellauswahl auswahl() const;

    Quellart art_;
    bool ereignisseAktiv_ = false;
    bool aktiviert_ = false;
    bool entladen_ = false;
    std::shared_ptr<Quellsätze> sätze_;
    std::array<QVariant, 4> letzteAuswahlwerte_;
    Sachkonten konten_;
    QStringList absender_;
    QVariant absenderBeiEintritt_;
    QSet<QString> hinweisGezeigt_;
};

void ImportQZProgRegistrieren();
