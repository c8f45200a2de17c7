#pragma once
// "Kontenzuweisungen EÜR-Formular": the accounts of each value column of the EÜR form, edited in a
// working table until "OK" writes every assignment; "Import..." copies them from another client,
// "Prüfen..." checks the working table as it stands.
#include <functional>
#include <vector>

#include <QDialog>
#include <QFont>

#include "base/ArrayObjekt.h"
#include "reports/statements/EURZuweisung.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableWidget;

class EURZuweisungen : public QDialog {
public:
    explicit EURZuweisungen(QWidget* parent = nullptr);

    // The line table of the form (read only), the line and column to preselect (none for a line of
    // 0 or below) and the font of every control. Builds the working table.
    void Daten(const ArrayObjekt& mArr, int mVorgabeZeile, int mVorgabeSpalte, const QFont& mFt);

    // Makes row `zeile` (1 … M) of the working table current and shows its accounts.
    void ZeileWählen(int zeile);
    // "Hinzu Plus" / "Hinzu Minus": the account chosen in the lookup list is appended.
    void Hinzufügen(QChar vorzeichen);
    // "Löschen": the current account row goes.
    void Löschen();
    // "OK": every assignment is written in one transaction; the dialog closes only when it was.
    void Speichern();
    // "Import...": asks for a client number and copies that client's assignments.
    void Importieren();
    // "Prüfen...": the check on the working table.
    void Prüfen();

    const ArrayObjekt& Zuweisungstabelle() const { return zuweisungen_; }
    int AktuelleZeile() const { return aktuell_; }
    // The filter the last account choice was offered with.
    const QString& LetzterFilter() const { return letzterFilter_; }

    // The account choice: gets the filter, returns the chosen account number or "" for none.
    // Shows the F5 lookup list over Konten unless replaced.
    std::function<QString(const QString& filter)> Kontoauswahl;
    // Opens the check with the working table; shows EURPruefen modally unless replaced.
    std::function<void(const ArrayObjekt& zuweisungen)> PrüfungÖffnen;

    QWidget* C1Elastic1;
    QLabel* Label1[3];
    QComboBox* TDBCombo1;
    QGroupBox* SSDBOptSet1;
    QRadioButton* Option1[2];
    QTableWidget* TDBList1;
    QCheckBox* Check1[2];
    QPushButton* Command1[7];

private:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void KontenAnzeigen();
    void WertZurückschreiben();

    ArrayObjekt zuweisungen_;
    QStandardItemModel* zeilenModell_ = nullptr;
    std::vector<EURZuweisungseintrag> konten_;
    int aktuell_ = 0;
    int vorgabeZeile_ = 0, vorgabeSpalte_ = 1;
    bool aktiviert_ = false;
    QString letzterFilter_;
};
