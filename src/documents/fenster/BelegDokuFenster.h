#pragma once
// The two document viewers of a booking, the PDF viewer `BelegDokuPDF` and the image viewer
// `BelegDokuGrafik`: modal twins that show the document file of one booking and, while the booking
// is being entered or changed, let the user attach another file. The caller sets
// DateinamezurAnzeige, shows the window with exec() and reads Rückwert() afterwards.
#include <array>
#include <functional>

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

// What a file choice is given: title, filter (pairs of text and pattern separated by NUL), start
// folder, proposed file name and owner. It returns the chosen full path, empty when cancelled.
struct Belegdateiwahl {
    QString Titel, Filter, Verzeichnis, Dateiname;
    QWidget* Besitzer = nullptr;
};
using Belegdateiauswahl = std::function<QString(const Belegdateiwahl&)>;
// Replaces the file choice of the viewers (the library's open dialog by default); returns the one
// before. An empty function restores the default.
Belegdateiauswahl BelegdateiauswahlSetzen(Belegdateiauswahl wahl);

class BelegDokuFenster : public QDialog {
public:
    static constexpr int HilfeKontext = 910;

    // The stored reference and whether another file may be chosen; set before the window shows.
    void DateinamezurAnzeige(const QString& dateiname, bool editErlaubt);
    // The reference to store for the document shown last.
    QString Rückwert() const;
    // The file whose document is shown now (empty when none could be loaded).
    const QString& GeladeneDatei() const { return geladen_; }

    QLineEdit* Text1 = nullptr;
    std::array<QPushButton*, 2> Command1{};   // 0 "Schließen", 1 "Auswählen..."

    // "Auswählen...": the file choice; a chosen file becomes the document.
    void Auswählen();

protected:
    BelegDokuFenster(const QString& name, const QString& titel, QWidget* parent);
    // Puts the display in place under the file name and the buttons.
    void AnzeigeEinsetzen(QWidget* anzeige);
    // Loads a file into the display; false leaves the display as it was.
    virtual bool DokumentLaden(const QString& datei) = 0;
    virtual void DokumentLeeren() = 0;
    virtual QString Filter() const = 0;
    // The document to show when the window comes up ("" for none).
    virtual bool BeimZeigenLaden(const QString& dateiname) const = 0;

    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    QString Dateiname;
    bool EditErlaubt = false;

private:
    void Laden(const QString& datei);
    QString textBeimEintritt_;
    QString geladen_;
    bool erstesZeigen_ = true;
};

// Shows the document of a booking in the viewer the client has chosen ("BelegDokumentAnzeigeform":
// 0 PDF, 1 image), creating the documents folder first when documents are filed there. Returns the
// reference to store (Rückwert of the viewer; 2 opens the document and e-invoice window, whose
// further results BelegDokumentZeigen gives).
QString BelegDokumentAnzeigen(const QString& dateiname, bool editErlaubt, QWidget* eltern);

// Registers the voucher print "BelegDrucken" for the windows that call it through the window
// register: Daten "LfdNr" (the current booking) and "Liste" (booking numbers joined by ", ",
// empty for the current booking only). It prints and opens no window.
void BelegfensterRegistrieren();

// Registers the document and e-invoice window "BelegDokuExtERg" as a modal dialog of the register.
void BelegDokuExtERgRegistrieren();
