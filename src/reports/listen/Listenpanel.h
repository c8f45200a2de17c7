#pragma once
// The option panel of the list window as a description: for each list type which controls are
// shown or enabled, their tags (label and settings key), captions, tool tips, entries and first
// choices. The window applies it to its controls by objectName. Reading and storing the options
// that the panel keeps between sessions (client settings and one INI key) is done here as well.
#include <map>

#include <QString>
#include <QStringList>

#include "base/Variant.h"
#include "reports/listen/Listenzustand.h"

// One control of the panel, by objectName ("Combo1(0)", "Check1(2)", "SSDBOptSet1(0)", "NrVonBis",
// "VonBisDatum(0)", "NrSuchvorlage", "TDBCombo1", "Sonderzahlung", "StartbelegNr", "SelektivDruck",
// "SortErweiterung", "Command1", "Command2", "SSDBData1").
struct Panelelement {
    bool Visible = false;
    bool Enabled = true;
    QString Tag;          // "\2" + label ("&" before the access key), optionally "|" + settings key
    QString Caption;      // check boxes and buttons
    QString ToolTipText;
    QStringList Items;    // entries of a list, buttons of an option set
    int16_t Wert = 0;     // ListIndex of a list (-1 none), value of an option set or check box
    Variant Inhalt;       // value of a text, date or number input
};

struct Listenpanel {
    std::map<QString, Panelelement> Elemente;
    bool Berechnet = false;   // the rows are in grid 2, which takes the room of grid 1 and the navigator
    bool OhneOptionen = false;   // the whole option panel is hidden (asset schedule)
    bool Summenfelder = false;   // the summary frames of the main closing overview are shown
    Panelelement& operator[](const QString& name) { return Elemente[name]; }
    const Panelelement* finde(const QString& name) const
    {
        const auto it = Elemente.find(name);
        return it == Elemente.end() ? nullptr : &it->second;
    }
};

// The label of a tag without "\2" and "|key"; with `ohneKürzel` also without "&".
QString TagBeschriftung(const QString& tag, bool ohneKürzel);
// The settings key of a tag: the text after the first "|" (a key may itself hold "|"); empty without one.
QString TagSchlüssel(const QString& tag);

// The panel of the list type of a new window (common start and the branch of the list type). Sets
// the state the panel decides: Hilfekontext, NrVonBisFeld, NrBegrenzer, VonBisDatumFeld, MonatVon
// and MonatBis from the stored period, Tabelle emptied for lists without stored templates.
Listenpanel ListenpanelAufbauen(Listenzustand& zustand);

// The stored values of the tagged check boxes and option sets (end of loading), and what they
// decide: the account split with a stored "1" becomes 708, the trial balance's display form
// sets SusaMonatswerte; both then lay the grid out anew.
void GespeicherteOptionenLesen(Listenzustand& zustand, Listenpanel& panel);

// Stores the options when the window closes: every visible tagged check box and option set, the
// period of 705, 706, 707/708, 709 and 710, the display form of the BWA, the period of the EU list
// while "Amtliches Formular" is on, the account kind of 702 in QZBUCH.INI (section = caption).
// `panel` holds the controls' current values.
void OptionenSpeichern(const Listenzustand& zustand, const Listenpanel& panel, const QString& fenstertitel);

// The from- and to-month of the period lists after a pick in the first list of 705 to 709: a
// quarter (12 to 15) or "Jahr " (16) gives its first and last month; a month itself.
void PeriodeAusAuswahl(int16_t listIndex, int16_t& von, int16_t& bis);
