#pragma once
// The document and e-invoice window of a booking: page 1 shows the booking's document file (any
// file, opened with the desktop's default application; an e-invoice in XML optionally with a
// viewer program of the user's choice), page 2 reads an XRechnung file, lets the booking
// assistant propose the values of one booking, files the e-invoice beside the booking and hands
// the values to booking entry. Modal: the caller sets DateinamezurAnzeige, shows the window with
// exec() and reads the results through its members after it has closed.
#include <array>
#include <functional>
#include <optional>

#include <QDialog>
#include <QString>
#include <QStringList>

#include "base/ArrayObjekt.h"
#include "documents/erechnung/Buchungshilfe.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TDBGrid;

class BelegDokuExtERg : public QDialog {
public:
    static constexpr int HilfeKontext = 910;
    static inline const QString Titel = QStringLiteral("Externe Beleg-Dokumente inkl. E-Rechnung");

    explicit BelegDokuExtERg(QWidget* parent = nullptr);
    ~BelegDokuExtERg() override;

    // ----- the caller's contract --------------------------------------------------------------
    // The stored reference, whether the booking is new and whether it may be changed.
    void DateinamezurAnzeige(const QString& dateiname, bool neuModus, bool editErlaubt);
    // The reference to store for the booking's document.
    QString Rückwert() const;
    QString BuchmaskeRückwertBelegdatei() const { return Rückwert(); }
    // The values handed over ("Name:Wert|…", for display); empty unless the user handed them over.
    QString BuchmaskeRückwerteMaske() const { return übergabetext_; }
    // The same values as field name and value pairs: what booking entry takes.
    const Übergabeliste& BuchmaskeRückwerteListe() const { return übergabe_; }
    // The side of the booking from the invoice type code (true expense); empty for an empty code,
    // which leaves side and credit flag as they are.
    std::optional<bool> BuchmaskeRückwerteEAKürzel(bool& gutschrift) const;
    QString BuchmaskeRückwerteOPAngaben() const;

    // ----- opening documents --------------------------------------------------------------------
    // Starts a program with its arguments (no shell), or, with an empty program, opens the file
    // of the first argument with the desktop's default application. Tests install a recorder;
    // returns the one before (an empty function restores the real one).
    using Starter = std::function<bool(const QString& programm, const QStringList& argumente)>;
    static Starter StarterSetzen(Starter starter);
    // Replaces the file choices (title, filter, start folder, proposed name → chosen path).
    using Dateiwahl = std::function<QString(const QString& titel, const QString& filter, const QString& verzeichnis,
                                            const QString& dateiname)>;
    static Dateiwahl DateiwahlSetzen(Dateiwahl wahl);

    // ----- controls ---------------------------------------------------------------------------
    QTabWidget* C1Tab1 = nullptr;
    std::array<QLineEdit*, 2> Text1{};        // 0 document, 1 viewer program
    std::array<QPushButton*, 8> Command1{};
    std::array<QCheckBox*, 2> Check1{};       // 0 viewer with file name, 1 automatic file name
    std::array<QRadioButton*, 2> Option1{};   // 0 incoming, 1 outgoing invoice
    QComboBox* Combo1 = nullptr;              // copy action
    QLabel* DateiERchnung = nullptr;          // the chosen e-invoice
    QLabel* C1Elastic2 = nullptr;             // the hint text
    std::array<TDBGrid*, 3> TDBGrid1{};       // 0 assistant rows, 1 mapping, 2 VAT lines

    // ----- state ------------------------------------------------------------------------------
    const QString& BelegDokumentDatei() const { return belegDokumentDatei_; }
    const QString& ERechnungDatei() const { return eRechnungDatei_; }
    const QString& ERechnungVerzeichnis() const { return eRechnungVerzeichnis_; }
    bool UmkopierMeldungAnzeigen() const { return umkopierMeldung_; }
    const Buchungshilfe& Hilfe() const { return hilfe_; }

    // ----- actions (the buttons and keys) -------------------------------------------------------
    void DokumentAuswählen();
    void ViewerAuswählen();
    void ERechnungAuswählen();
    // Takes the chosen e-invoice (as the e-invoice dialog does with a chosen path).
    void ERechnungSetzen(const QString& pfad);
    // Opens a document; `eRechnung` picks the message of the e-invoice button.
    void DokumentÖffnen(const QString& pfad, bool eRechnung);
    void BuchungshilfeLaden();
    void VorgabewerteEinsetzen();
    // Files the e-invoice and hands the values over; the window closes when it succeeds.
    void AngabenÜbernehmen();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Takes a cell still being typed in either table, as leaving it takes it. False when the
    // cell refused its text: the user has been told, and the editor keeps it.
    bool zellenÜbernehmen();
    void aufbauen();
    void gridsEinrichten();
    void einstellungenLesen();
    void einstellungenSchreiben();
    void ersteAktivierung();
    void richtungGeändert();
    void zeilenAnzeigen();
    void zuweisungenAnzeigen();
    void steuernAnzeigen();
    void zelleÜbernommen(int grid, int spalte);
    bool tasteImGrid(int grid, int& code, int shift);
    void platzhalterWählen();
    void btFeldWählen();
    void kontoWählen(int spalte);
    QString wählen(const QString& titel, const QString& filter, const QString& verzeichnis, const QString& dateiname);
    void umkopierMeldungUmschalten();

    QString belegDokumentDatei_;
    bool editErlaubt_ = false;
    bool neuModus_ = false;
    QString eRechnungDatei_;
    QString eRechnungVerzeichnis_;
    bool umkopierMeldung_ = true;
    QString textBeimFokus_;
    // Esc went down outside a cell in edit: its release closes the window. An Esc that ended the
    // edit of a cell went to the cell's editor, and its release closes nothing.
    bool escUnten_ = false;
    bool ersteAktivierungGelaufen_ = false;
    bool ladend_ = false;
    // The viewer named in the client settings, not yet confirmed by this user.
    QString viewerVorschlag_;
    Buchungshilfe hilfe_;
    ArrayObjekt zeilen_, zuweisungen_, steuern_;
    QString übergabetext_;
    Übergabeliste übergabe_;
    bool übergeben_ = false;
};

// Opens the document window of the client's choice ("BelegDokumentAnzeigeform": 0 PDF, 1 image,
// 2 this window) and gives what booking entry and the booking table take from it.
struct Belegdokumentantwort {
    QString Datei;                 // the reference to store
    QString Maske;                 // the hand-over text (display)
    Übergabeliste Werte;           // the values handed over
    std::optional<bool> Ausgabe;   // the side, when the invoice type code sets it
    bool Gutschrift = false;       // amounts as absolute values
};
Belegdokumentantwort BelegDokumentZeigen(const QString& dateiname, bool editErlaubt, bool neu, QWidget* eltern);
