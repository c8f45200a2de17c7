#pragma once
// The small windows of the electronic returns: the protocol viewer, the proxy settings, the
// authentication settings and the certificate search; and how the ELSTER windows show a dialog
// and print or open a PDF file (tests install their own).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QDialog>

#include "tax/elster/ElsterEinstellungen.h"

namespace comdlg {
class Tipfenster;
class clsTooltip;
}  // namespace comdlg

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The hints of a window: a balloon with a title ("Hinweis:" unless told) and the information icon
// on a control, made when first set; setting it again with another text replaces it. Lines are
// separated by CR.
class Hinweisblasen {
public:
    Hinweisblasen();
    ~Hinweisblasen();
    void Setzen(QWidget* control, const QString& text, const QString& titel = QStringLiteral("Hinweis:"));
    // The tip of a control; nullptr when it has none.
    comdlg::Tipfenster* Tip(QWidget* control) const;

private:
    struct Blase;
    std::map<QWidget*, std::unique_ptr<Blase>> blasen_;
};
// The hints of the four protocol display options "Aus", "Intern", "Extern", "Intern (LL)".
void ProtokollOptionenHinweise(Hinweisblasen& hinweise, const std::array<QRadioButton*, 4>& optionen);

// Shows a dialog modally (default exec()); returns its result.
using Dialoganzeige = std::function<int(QDialog&)>;
Dialoganzeige ElsterDialoganzeigeSetzen(Dialoganzeige anzeige);
int ElsterDialogZeigen(QDialog& dialog);

struct Elsterlauf;
// The tools "Proxy..." and "Elster-Versionsinfo" of the ELSTER windows: the proxy settings edited
// and taken into the run; the library's version information shown.
void ElsterProxyBearbeiten(QWidget* eltern, Elsterlauf& lauf);
void ElsterVersionZeigen(QWidget* eltern);

// Prints a PDF file: with the print dialog, or `kopien` times without; false when nothing printed.
using PdfDruck = std::function<bool(const QString& datei, bool dialog, int kopien, QWidget* besitzer)>;
PdfDruck PdfDruckSetzen(PdfDruck druck);
// Opens a PDF file with the desktop's viewer ("Extern"), or a web address the caller has checked.
using PdfExtern = std::function<bool(const QString& datei)>;
PdfExtern PdfExternSetzen(PdfExtern extern_);
bool PdfExternOeffnen(const QString& datei);

// Prints a PDF file through a report of the kind "PDFAusgabeLL", whose element places the file's
// pages: with the print dialog when asked or when no copies are, else with the report chosen last
// on the printer, `kopien` times (the dialog chooses when that report is gone).
void PdfDateiDrucken(const QString& datei, QWidget* besitzer, bool dialogAnzeigen, int16_t kopien);

// "PDF-Anzeige": shows a PDF file and prints it, at once after opening when the caller asks.
class PDFViewer : public QDialog {
public:
    explicit PDFViewer(QWidget* parent = nullptr);
    ~PDFViewer() override;
    void DateinamezurAnzeige(const QString& datei) { AnzeigeDatei = datei; }
    void DateiDruckOptionen(bool druckDialog, int16_t kopien);
    void Drucken();

    QPdfView* AcroPDF1;
    std::array<QPushButton*, 3> Command1;
    QString AnzeigeDatei;
    bool DruckDialogAnzeigen = false;
    int16_t KopienAnzahl = 1;
    bool DruckAusstehend = false;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void AndereDatei();
    QPdfDocument* dokument_;
};

// "Proxy-Einstellungen".
class mElsterProxy : public QDialog {
public:
    explicit mElsterProxy(QWidget* parent = nullptr);
    QLabel* Label1;
    std::array<QLineEdit*, 4> TDBText1;
    std::array<QPushButton*, 2> Command1;
};

// "Suchen nach einem Zertifikat".
class SucheZertfikat : public QDialog {
public:
    explicit SucheZertfikat(QWidget* parent = nullptr);
    QString RueckDatei;
    // The folder the search starts from (the user's home folder by default).
    QLineEdit* Drive1;
    std::array<QRadioButton*, 2> Option1;
    QLineEdit* TDBText1;
    QTableWidget* TDBGrid1;
    QLabel* Ueberschrift;
    std::array<QPushButton*, 3> commask;
    void SucheStarten();
    void TrefferlisteLeeren();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::vector<Zertifikatfund> treffer_;
    bool sucheAktiv_ = false;
};

// "Authentifizierung für Elster-Datenübertragungen".
class mElsterZertifikat : public QDialog {
public:
    explicit mElsterZertifikat(QWidget* parent = nullptr);
    std::array<QPushButton*, 8> Command1{};
    std::array<QLineEdit*, 5> TDBText1{};
    QLabel* Label2;
    QLabel* Hinweis;   // where the PIN is kept

    void Befehl(int index);

private:
    void Ansicht(bool bearbeiten);
};
