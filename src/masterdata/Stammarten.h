#pragma once
// The seven kinds of master data that the master-data window edits, and everything about a kind
// that is fixed: its table and key, the settings section, caption and icon, the list layout and
// report names, the change-protocol table, how the main window opens it (command, right, title),
// its help context, the tab pages it keeps, the tool bar it gets, the controls whose binding it
// clears, its option sets, its account lookups and the information texts of its pages.
// Widget-free: the window looks controls up by these names.
#include <cstdint>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

// Kind codes.
namespace StammArtCode {
inline constexpr int16_t Konten = 1;
inline constexpr int16_t Vorlagen = 3;
inline constexpr int16_t Anlagen = 4;
inline constexpr int16_t Kostenstellen = 5;
inline constexpr int16_t UStKuerzel = 106;
inline constexpr int16_t Mandant = 107;
inline constexpr int16_t GWG = 108;
}  // namespace StammArtCode

struct Stammart {
    int16_t Code = 0;
    QString Tabelle;                 // "Konten"
    QString TabellenSQL;             // "SELECT * FROM Konten"
    QString Schlüsselfeld;
    QString INISektion;
    QString Fenstertitel;            // caption and the title an open window is found by
    QString Symbolname;              // icon: Symbolname + "32.ico"
    QString Listenlayout;
    QString Anzeigefeld;             // shown by the record navigator
    QString Druckprojekt;            // empty: no "Drucken"
    QString Listenprojekt;
    QString Protokolltabelle;        // empty: no change protocol
    QString ProtokollSchlüsselfeld;
    QString Hauptfensterbefehl;      // the main window's command that opens the kind
    int16_t Benutzerrecht = 0;       // checked before the window opens
    int32_t Hilfekontext = 0;
    // Design tabs (1 … 12) the kind keeps, with the page panel ElasticOne1(n) shown under each.
    std::vector<std::pair<int, int>> Seiten;
    QString TabTooltip;              // empty: left as designed
    // Pictures of design tabs set by the kind (the first remaining tab gets "Optionen32.ico").
    std::vector<std::pair<int, QString>> TabBilder;

    bool MitProtokoll() const { return !Protokolltabelle.isEmpty(); }
};

// The seven kinds in the order 1, 3, 4, 5, 106, 107, 108.
const std::vector<Stammart>& Stammarten();
// The kind of a code; nullptr for any other code.
const Stammart* StammartSuchen(int16_t code);

// Design-time captions of the twelve tabs (index 0 = tab 1).
const QStringList& TabBeschriftungen();
// Caption of the accounts' year tab for the display year: "&2-Jahreswerte 2024".
QString JahreswerteTabText(int16_t jahr);

// File name of the saved tool-bar layout: "Menu" + caption + "Maske.cb2", with "V29Maske." in
// place of "Maske." (any letter case) for the kinds with a change protocol.
QString Menüdatei(const Stammart& art);
// The tool text the tool bar is built from (items separated by "|", fields by ";").
QString Werkzeugtext(const Stammart& art);

// The controls of a kind's field group, whose bindings every other kind clears at load.
QStringList Feldgruppe(int16_t code);
// The controls of every group but the kind's own, in group order.
QStringList FremdeFeldgruppen(int16_t code);

// Values and captions of an option set SSDBOptSet1(index), in order; the value is what the field
// stores. `Rahmen` is the frame caption (empty: none), `Tooltip` the set's tool tip.
struct Optionswert {
    QString Wert;
    QString Text;
};
struct Optionssatz {
    QString Feld;
    QString Rahmen;
    QString Tooltip;
    std::vector<Optionswert> Werte;
};
// index 0 … 6; an empty set for another index.
const Optionssatz& Optionssatz_(int index);
// The option index of a stored value (-1 when no option has it). Values are compared as the
// field stores them; a Boolean field's True is "-1", False "0".
int OptionIndex(const Optionssatz& satz, const QString& wert);

// The query every account lookup of the window reads (with its closing blank).
QString KontensuchlistenSQL();
// One account lookup a kind sets up at its first input mode.
struct Kontensuchliste {
    QString Steuerelement;   // "KontoAusgang", "KontoGegen", "KontoUSt"
    int Index = 0;           // slot of Kontensuchlisten
    QString Feld;            // the field it is bound to in this kind
    QString Datensteuerung;  // "Data2(1)"
    QString Hilfstext;
    QString Vorgabe;         // preset condition on the account kind
    QString Layout;
};
// The lookups of a kind in set-up order (none for kind 107).
std::vector<Kontensuchliste> Kontensuchlisten(int16_t code);
// The account drop-down of a detail grid (kinds 3 and 5).
struct Kontendropdown {
    QString Name;            // "SplittKontenliste", "BudgetKontenliste"
    QString Datensteuerung;
    QString Layout;
    QString Grid;            // "TDBGrid2(2)"
    QString DropDown;        // "TDBDropDown1"
};
std::vector<Kontendropdown> Kontendropdowns(int16_t code);
// The query of the grid drop-downs (with its closing blank).
QString KontendropdownSQL();

// The fixed information texts of the cost-centre and the VAT-code page.
QString KostenstellenInfotext();
QString UStKuerzelInfotext();
