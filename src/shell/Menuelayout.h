#pragma once
// The content of the main window's menus, tool bars and status bar as data: bands holding tools.
// The designed layout is one table; a saved layout replaces it as a whole. The layout file
// "QZBuchMenu.cb2" holds the layout (JSON), the change file "QZBuchMenu.chg" the usage counts of
// the personalised menus (JSON).
#include <map>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

enum class Bandart { Menüleiste, Popup, Statuszeile, Symbolleiste };
enum class Werkzeugart { Knopf, Trenner, Fensterliste };

struct Werkzeug {
    QString Name;              // the command key
    int Id = 0;                // also the help context number
    QString Beschriftung;      // "&" marks the access key
    QString Beschreibung;      // also the tool tip
    QString Symbol;            // icon tag: base name of the icon files
    QString Unterband;         // band this entry opens, if any
    Werkzeugart Art = Werkzeugart::Knopf;
    QString Kategorie;
    QString Tastenkürzel;      // portable text, "Ctrl+Shift+B"
    bool Sichtbar = true;
    bool Aktiv = true;
    bool Markiert = false;
};

struct Band {
    QString Name;
    QString Beschriftung;
    Bandart Art = Bandart::Popup;
    bool Sichtbar = true;
    bool Schliessbar = false;
    std::vector<Werkzeug> Werkzeuge;

    Werkzeug* WerkzeugSuchen(const QString& name);
    const Werkzeug* WerkzeugSuchen(const QString& name) const;
};

struct Menülayout {
    std::vector<Band> Bänder;
    std::vector<Werkzeug> Sammlung;     // the commands the customise dialog offers, by category
    int PersonalisierteMenüs = 0;       // 0 off, otherwise on
    bool GroßeSymbole = false;          // customise dialog options
    bool QuickinfoAnzeigen = true;
    bool TastenInQuickinfo = false;
    int Menüanimation = 0;
    bool VollständigNachVerzögerung = true;
    QByteArray Fensterzustand;          // positions of the tool bars

    Band* BandSuchen(const QString& name);
    const Band* BandSuchen(const QString& name) const;

    QByteArray AlsJson() const;
    static std::optional<Menülayout> AusJson(const QByteArray& json);
};

// A caption as plain text: every "&" that marks an access key removed ("Mandanten-&Wechsel").
QString OhneUnd(QString beschriftung);

// The designed layout of the main window.
Menülayout Entwurfslayout();

// Adds the tools a layout from an earlier version lacks and sets the caption of
// "BuchenBuchungsjahr" (done at every start, after a layout was loaded or not).
void LayoutErgänzen(Menülayout& layout);

// Usage counts of the personalised menus: tool name → number of uses.
using Menünutzung = std::map<QString, int>;
QByteArray NutzungAlsJson(const Menünutzung& nutzung);
std::optional<Menünutzung> NutzungAusJson(const QByteArray& json);

// The two files in the local settings directory.
QString MenülayoutDatei();   // LokalesVerzeichnis + "QZBuchMenu.cb2"
QString MenüänderungDatei(); // LokalesVerzeichnis + "QZBuchMenu.chg"

// Loads the layout file and, only when it was read, the change file. A missing or unreadable
// layout file leaves `layout` and `nutzung` as they are; returns whether the layout was loaded.
bool MenülayoutLaden(Menülayout& layout, Menünutzung& nutzung);
// Writes the change file first, then the layout file (each replaced in one step).
bool MenülayoutSpeichern(const Menülayout& layout, const Menünutzung& nutzung);
