#pragma once
// Context menus built from texts. Every window shows its context menus through PopupAuswahl.
//
// An entry text has up to four fields separated by ";" (missing fields count as empty):
//   1  caption; an empty caption makes the entry a separator line, whatever the other fields say
//   2  picture name (Bild of Bilder.h: the user's file of the picture folder, else the theme's)
//   3  "1" shows the entry disabled
//   4  "1" shows the entry with a check mark
// For example "Tabelle ausdrucken;Drucken" or "Erweiterte Buchstabensuche;Suchen;;1".
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;

// Shows a popup menu of the entries and returns 1 + the index of the chosen entry, or 0 when the
// menu closed without a choice (Esc, a click outside, a click on the title line). A non-empty
// title puts a title line above the entries. With xWert 0 or below the menu opens at the mouse
// pointer, otherwise at the screen position (xWert, yWert) in pixels. Afterwards the focus goes
// back to aufrufForm when one is given: to the control itself, or, for a window that takes no
// focus, to its control that had the focus before the menu (else its first control), so that the
// keys go on where they were. Check marks are shown whatever mitIconCheck says; it is
// kept so that callers state the look they want and tests can read it back.
//
// While a Popupskript exists no menu is shown: the script answers. Without a script on a
// screenless platform (offscreen, minimal) the menu is reported through qCritical and answered 0.
int PopupAuswahl(const QStringList& menuTexte, bool mitIconCheck, QWidget* aufrufForm, const QString& popupTitel,
                 int xWert, int yWert);

// The folder the icon keys of the entries are looked up in (ends in "/"); the main window sets it
// to the program's picture folder. Empty: no entry gets a picture.
void PopupGrafikverzeichnisSetzen(const QString& verzeichnis);
QString PopupGrafikverzeichnis();

// The real menu behind PopupAuswahl, built but not shown. The title line is the first action
// when there is a title; ergebnis() maps a triggered action (or none) to the result.
struct Popupfenster {
    std::unique_ptr<QMenu> menü;
    QAction* titel = nullptr;
    std::vector<QAction*> einträge; // one per entry text, separators included
    Popupfenster();
    Popupfenster(Popupfenster&&) noexcept;
    ~Popupfenster();
    int ergebnis(const QAction* gewählt) const;
};
Popupfenster PopupfensterBauen(const QStringList& menuTexte, bool mitIconCheck, const QString& popupTitel);

// Shows the built menu for real (whatever the platform) and gives the result as PopupAuswahl does.
int PopupAuswahlAnzeigen(const QStringList& menuTexte, bool mitIconCheck, QWidget* aufrufForm,
                         const QString& popupTitel, int xWert, int yWert);

// ---------------------------------------------------------------------------------------------
// Scripted answers for tests: while a Popupskript exists each PopupAuswahl takes the next answer
// (the result it returns: 0 or 1 + an index) and records what it was asked to show. A popup
// without an answer left is an error (reported to the error handler, answered 0), and so is an
// answer that points at no entry, at a separator or at a disabled entry. Scripts nest.
struct GezeigtesPopup {
    QStringList einträge;
    bool mitIconCheck = false;
    QString titel;
    int x = 0;
    int y = 0;
    int antwort = 0;
};

class Popupskript {
public:
    using Fehlerbehandlung = std::function<void(const QString&)>;
    explicit Popupskript(std::vector<int> antworten = {}, Fehlerbehandlung fehlerbehandlung = {});
    ~Popupskript();
    Popupskript(const Popupskript&) = delete;
    Popupskript& operator=(const Popupskript&) = delete;

    Popupskript& antwort(int ergebnis);
    const std::vector<GezeigtesPopup>& gezeigt() const { return gezeigt_; }
    const QStringList& fehler() const { return fehler_; }
    size_t offeneAntworten() const { return antworten_.size(); }

private:
    friend int PopupAuswahl(const QStringList&, bool, QWidget*, const QString&, int, int);
    void fehlerMelden(const QString& meldung);

    std::vector<int> antworten_;
    std::vector<GezeigtesPopup> gezeigt_;
    QStringList fehler_;
    Fehlerbehandlung fehlerbehandlung_;
    Popupskript* äußeres_ = nullptr;
};
