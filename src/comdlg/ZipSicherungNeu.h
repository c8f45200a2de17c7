#pragma once
// The backup and restore window: backup folder, set, preselection and options, the file list,
// and the runs of backup, restore, archive test and repair.
#include <array>
#include <memory>
#include <vector>

#include <QDialog>
#include <QString>

#include "comdlg/ComDlgExport.h"
#include "comdlg/Sichern.h"
#include "comdlg/Sicherungssatz.h"
#include "comdlg/Sicherungsstand.h"
#include "comdlg/ZipEngine.h"
#include "comdlg/clsTooltip.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace comdlg {

class QZCOMDLG_EXPORT ZipSicherungNeu : public QDialog {
    Q_OBJECT
public:
    explicit ZipSicherungNeu(QWidget* owner = nullptr);
    ~ZipSicherungNeu() override;

    // Takes the caller's values and loads the window (settings, captions, tips, position).
    void SicherungOptionen(const SicherungsParameter& p, const Produkt& produkt);

    // The first activation: fills the list of the chosen set.
    void Aktivieren();
    // Button dispatch: 0 close, 1 backup or restore, 2 test, 3 repair, 4 folder choice.
    void commask_Click(int index);
    // Set choice: rebuilds the file list.
    void Sicherungssatz_Click();
    void Sicherungslaufwerk_Click();
    // The user ticked or unticked the action of a row.
    void AktionÄndern(int zeile, bool gewählt);

    const Dateiliste& Liste() const { return dateiliste_; }
    QString Sicherungsordner() const { return sicherungsordner_; }
    QString Meldungstitel() const { return meldungstitel_; }
    bool Abbruch() const { return abbruch_; }
    // The closing status of the last run (the list's status may replace it afterwards).
    QString Laufstatus() const { return laufstatus_; }
    ZipEngine& Engine() { return zip_; }

    // Controls (objectNames as their names).
    std::array<QPushButton*, 5> commask{};
    std::array<QRadioButton*, 4> Sicherungssatz{};
    std::array<QRadioButton*, 5> Vorbelegung{};
    std::array<QRadioButton*, 2> DateiGleich{};
    std::array<QGroupBox*, 7> ElasticOne1{};
    QCheckBox* NurGeänderteDateien = nullptr;
    QCheckBox* DiskAufteilungSicherungskopie = nullptr;
    QCheckBox* ArchivKennung = nullptr;
    QLabel* Sicherungslaufwerk = nullptr;
    QLabel* GridTitel = nullptr;
    QLabel* Fusszeile = nullptr;
    QTableWidget* TDBGrid1 = nullptr;
    QWidget* StatusAnzeige = nullptr;
    QLabel* StatusText = nullptr;
    QProgressBar* StatusBalken = nullptr;
    QLabel* C1Hilfe = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Laden();
    void Entladen();
    void TooltipsSetzen();
    void EngineVerbinden();
    int SicherungssatzIndex() const;
    QString ArchivPfad() const;
    void VorauswahlAnwenden();
    void AuswahlAnzeigen();
    void GridFüllen();
    void AktionBeginnen();
    void AktionBeenden();
    void SichernLauf();
    void RücksichernLauf();
    void TestenOderReparieren(bool reparieren);
    void Status(const QString& text, bool rot = false);
    void Fehlermeldung(const QString& aktion, const QString& text);
    void Ereignisse();

    SicherungsParameter p_;
    Produkt produkt_;
    Maskentabelle masken_;
    ZipEngine zip_;
    std::unique_ptr<Sicherungsstand> stand_;
    std::vector<std::unique_ptr<clsTooltip>> tips_;
    Dateiliste dateiliste_;
    QStringList archivinhalt_;
    QStringList speicherorte_;
    QString sicherungsordner_;
    QString meldungstitel_;
    QString hauptsatzname_;
    QString zahlenformat_ = QStringLiteral("#,###,###,###");
    // A number of bytes with thousands points; nothing is "0", never an empty text.
    QString bytezahl(double bytes) const;
    bool sichernModus_ = true;
    bool fensterAktiviert_ = false;
    bool warAktiviert_ = false;
    bool abbruch_ = false;
    bool archivinhaltLesen_ = false;
    bool aktionLäuft_ = false;
    bool kopienVorhanden_ = false;
    int64_t anzahlGewählt_ = 0;
    double bytesGewählt_ = 0;
    int64_t anzahlGesamt_ = 0;
    double bytesGesamt_ = 0;
    int64_t bytesBearbeitet_ = 0;
    double bytesKomprimiert_ = 0;
    int fehlerImLauf_ = 0;
    QString laufstatus_;
};

// Number in the size column's format: "#,###,###,###" (German separators; 0 gives "").
QZCOMDLG_EXPORT QString Zahlenformat(double wert, const QString& format = QStringLiteral("#,###,###,###"));
// A settings text as truth value: "True"/"Wahr", "False"/"Falsch" or a number; `ok` false otherwise.
QZCOMDLG_EXPORT bool WahrheitswertAusText(const QString& text, bool* ok);

} // namespace comdlg
