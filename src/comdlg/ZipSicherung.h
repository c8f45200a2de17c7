#pragma once
// The backup and restore window without the add option: a page to pack the client databases
// or the additional files into the set's archive, a page to restore entries of an archive,
// test it or repair it. The files are preselected by set and by client number.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QDialog>
#include <QString>

#include "comdlg/ComDlgExport.h"
#include "comdlg/Sichern.h"
#include "comdlg/Sicherungssatz.h"
#include "comdlg/ZipEngine.h"
#include "comdlg/clsTooltip.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace comdlg {

class QZCOMDLG_EXPORT ZipSicherung : public QDialog {
    Q_OBJECT
public:
    explicit ZipSicherung(QWidget* owner = nullptr);
    ~ZipSicherung() override;

    // Takes the caller's values and loads the window (settings, captions, position).
    void SicherungOptionen(const SicherungsParameter& p, const Produkt& produkt);

    // The first activation: chooses the page of the mode and builds its list.
    void Aktivieren();
    // Buttons: 0 close or stop, 1 backup or restore, 2 test, 3 repair, 4 backup folder.
    void commask_Click(int index);
    // Set of the backup page: 0 the main set, 1 the additional set.
    void Option1_Click(int k);
    // Set of the restore page: 0 none, 1 the main set, 2 the additional set.
    void Sicherungssatz_Click(int k);
    void MandantAuswahl_Click(int k);
    void MandantenNr_Change(int i);
    // German text of an engine error: the packing table on the backup page, else the unpacking one.
    QString ZipFehlertext(int nummer) const;

    QString Sicherungsordner() const { return sicherungsordner_; }
    bool AktionAbbrechen() const { return aktionAbbrechen_; }
    int64_t AuswahlBytes() const { return auswahlBytes_; }
    // The archive of the set chosen on the current page.
    QString ArchivPfad() const;
    ZipEngine& Engine() { return zip_; }

    // Controls (objectNames as their names).
    std::array<QPushButton*, 5> commask{};
    QTabWidget* TabOne1 = nullptr;
    QLabel* Sicherungslaufwerk = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    std::array<QRadioButton*, 4> MandantAuswahl{};
    std::array<QSpinBox*, 2> MandantenNr{};
    QCheckBox* DiskAufteilung = nullptr;
    QLabel* ByteAnzahl = nullptr;
    QListWidget* List1 = nullptr;
    std::array<QRadioButton*, 3> Sicherungssatz{};
    QCheckBox* BackupKopie = nullptr;
    QLabel* SicherungsInfo = nullptr;
    QListWidget* List2 = nullptr;
    QWidget* StatusAnzeige = nullptr;
    QLabel* StatusText = nullptr;
    QProgressBar* StatusBalken = nullptr;
    QLabel* C1Hilfe = nullptr;
    // (0) backup folder, (1) backup choice, (2) restore choice, (3) button bar,
    // (4) restore set and options, (5) backup clients, (6) backup set and options, (7) restore clients.
    std::array<QGroupBox*, 8> ElasticOne1{};

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Laden();
    void Entladen();
    void TooltipsSetzen();
    void EngineVerbinden();
    bool Sicherungsseite() const;
    bool Hauptsatz() const;
    QString SatzOrdner() const;
    QString Speicherort(const QString& name) const;
    void SicherungssatztextSetzen();
    void ListeAuswählen(QListWidget* liste, bool wahl);
    void MandantAuswählen(QListWidget* liste, QSpinBox* nummer);
    void Liste1Geändert();
    void Liste2Geändert();
    void ByteAnzahlAnzeigen();
    void RücksicherungsseiteZurücksetzen();
    void Sicherungslaufwerk_Click();
    void Lauf();
    void SichernEinAufruf();
    void SichernDateiweise();
    void Rücksichern();
    void Packen(const QString& quellordner, const QStringList& namen);
    void Entpacken(const QString& zielordner, const QStringList& namen);
    void TestenOderReparieren(bool reparieren);
    void ZipEinstellungenZurücksetzen();
    void Fortschritt(double prozent);
    void Status(const QString& text);
    void Ereignisse();

    SicherungsParameter p_;
    Produkt produkt_;
    Maskentabelle masken_;
    ZipEngine zip_;
    std::vector<std::unique_ptr<clsTooltip>> tips_;
    QString sicherungsordner_;
    QString hauptsatzname_;
    QString sicherungssatztext_;
    QString laufFehler_;
    bool sichernModus_ = true;
    bool fensterAktiviert_ = false;
    bool mitSpeicherorten_ = false;
    bool aktionAbbrechen_ = false;
    bool einzeldateimodus_ = false;
    bool aktionLäuft_ = false;
    bool listeLesen_ = false;
    int64_t auswahlBytes_ = 0;
    int64_t fertigeBytes_ = 0;
};

} // namespace comdlg
