#pragma once
// "Elster-Datenübergabe": the electronic pre-return, special prepayment or deadline extension of a
// period. The list window hands over the figures (Daten) and shows the window; the user checks
// sender and recipient, then sends or only prints the protocol. Nothing is shown as sent unless
// the library answered the send with success.
#include <array>
#include <cstdint>

#include <QDialog>
#include <QFont>

#include "base/ArrayObjekt.h"
#include "base/Currency.h"
#include "tax/elster/ElsterUebertragung.h"
#include "tax/fenster/ElsterDialoge.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class mElster : public QDialog {
public:
    explicit mElster(QWidget* parent = nullptr);
    ~mElster() override;

    // The figures of the return: font of the caller, Kennzahl table (kept, not copied), sum, year,
    // period (1-12 a month, 41-44 a quarter) and kind (1 pre-return, 2 special prepayment, 3 extension).
    void Daten(const QFont& schrift, const ArrayObjekt* wertArray, Currency summenwert, int16_t jahr, int16_t zeitraum, int16_t art);

    // The commands 0 to 5 ("Schließen" … "Authentifizierung").
    void Befehl(int index);
    void EingabenPruefen(bool fokusSetzen);

    QLabel* LblTitel;
    std::array<QLineEdit*, 11> TDBText1{};
    QLabel* LblSteuerNr;
    QComboBox* Bundesland;
    QComboBox* Finanzamt;
    QCheckBox* ManuelleBearbeitung;
    QComboBox* ManuelleBearbeitungListe;
    QCheckBox* ElsterMeldungenAusblenden;
    QCheckBox* EinzugWiderruf;
    QCheckBox* Verrechnung;
    QCheckBox* BelegeBeigefuegt;
    QCheckBox* BerichtigteAnmeldung;
    QCheckBox* Dauerfristverlaengerung;
    QCheckBox* DruckDialog;
    QSpinBox* Kopien;
    std::array<QRadioButton*, 4> Option1{};
    std::array<QPushButton*, 6> Command1{};
    std::array<QGroupBox*, 5> C1Elastic2{};
    QWidget* C1Elastic1;
    QLabel* AuthStatus;
    QLabel* StatusInfo;

    // State the tests read.
    int16_t mJahr = 0, mZeitraum = 0, mArt = 0;
    QString mZeitraumText, mProtokollDatei;
    bool mTestbetrieb = false, mAuthentifiziert = false;
    int32_t mZertifikatHandle = 0;
    // The balloon hints of the display options, the message box and the manual processing.
    Hinweisblasen mHinweise;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void Laden();
    void Aktivieren();
    void Entladen();
    void TitelSetzen(bool mitTest);
    void FinanzaemterLaden();
    void OptionGewaehlt(int index);
    void AuthentifizierungAnzeigen();
    void ZertifikatOeffnen();
    void Uebertragen(bool nurProtokoll);
    void ProtokollAusgeben(const Elsterergebnis& r, bool nurProtokoll);
    void StatusSetzen(const QString& text, bool rot);

    QFont mSchrift;
    const ArrayObjekt* mKennzahlen = nullptr;
    Currency mSummenwert;
    QStringList mLandNummern, mFinanzamtNummern;
    Elsterlauf lauf_;
    bool geladen_ = false, mAktiviert = false, mAuthWarnung = false, entladen_ = false, pruefen_ = true;
    QString mMeldungsTitel;
};
