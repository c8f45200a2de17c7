#pragma once
// The dialog "Archivierungsfunktion": on its first tab the data handover for a tax audit (year
// archives of a fiscal year and up to two following years, and their copy to an external drive),
// on its second the internal archive (trial balance, account sheets and journal as PDF or XML).
#include <array>

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class SSTab;
class TDBNumber;
class TDBText;

class Archivierung : public QDialog {
public:
    explicit Archivierung(QWidget* parent = nullptr);

    // Controls, named as their objectName ("TDBText1(0)", "Command1(1)", …).
    TDBNumber* Geschäftsjahr = nullptr;
    TDBNumber* TDBNumber1 = nullptr;
    SSTab* C1Tab1 = nullptr;
    std::array<TDBText*, 3> TDBText1{};
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check3 = nullptr;
    QCheckBox* Check4 = nullptr;
    QCheckBox* Check5 = nullptr;
    std::array<QCheckBox*, 5> Check1{};
    std::array<QPushButton*, 2> Command1{};
    std::array<QLabel*, 2> Erläuterung{};

    // The files the last copy wrote its summary for (for the tests: the summary text).
    QString LetzteKopiezusammenfassung() const { return zusammenfassung_; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void Laden();
    void Aktivieren();
    void TabGewechselt();
    void ArchivErstellen();
    void Überlassen();
    void InternesArchiv();
    void EinstellungenSpeichern();

    bool aktiviert_ = false;
    bool entladen_ = false;
    QString zusammenfassung_;
};

// Registers the dialog under its form name.
void ArchivierungRegistrieren();
