// The key rule of the booking entry window as a table of cases.
#include <gtest/gtest.h>

#include "booking/Tastenbefehle.h"

namespace {

// One case: was labels it, the members up to speicherfeld describe a key event and the control
// that has the focus, and the last two hold the decision expected for it. Rows are filled by
// position, so a new member needs its value at the same place in the table.
struct Fall {
    const char* was;
    // The same code counts differently by phase: 112 is F1 and gives Hilfe with Unten, but Keiner
    // with Oben.
    Tastenphase phase;
    // umschalt is a bit sum of 1 Shift, 2 Ctrl and 4 Alt, so 3 is Shift+Ctrl and 6 is Ctrl+Alt.
    // With Zeichen, taste holds the character, 13 for Enter and 27 for Esc; with the other two
    // phases it holds the key code.
    int taste, umschalt;
    bool eingabe;
    // 1 stands for the split tab. There F5 in a text field gives Keiner, while the same field type
    // on tab 0 opens the templates.
    int karte;
    // Type and name both matter for F5: the TDBCombo named BelegNummer opens the templates, while
    // the TDBCombo KontoGegen keeps the key for itself.
    const char* typ;
    const char* name;
    const char* dataField;   // nullptr: the control has no bound field
    // Enter saves when this equals dataField without regard to letter case. Two empty names are
    // equal as well, and still must not save.
    const char* speicherfeld;
    Tastenbefehl befehl;
    // Not implied by befehl: F11, Ctrl+Shift+K and Ctrl+R give a command and still let the key go
    // on.
    bool verschlucken;
};

// F1 helps in Unten, Enter and Esc act in Zeichen, and the commands of the remaining keys come in
// Oben.
constexpr auto U = Tastenphase::Unten, Z = Tastenphase::Zeichen, O = Tastenphase::Oben;
using B = Tastenbefehl;

TEST(TastenbefehleTest, JedeTasteNachLageUndFokus)
{
    // The F9 rows fix the precedence when several modifiers are held: Shift before Ctrl before
    // Alt. 3 holds bits 1 and 2 and gives UStIdNr, 6 holds 2 and 4 and gives Belegdokument, and 4
    // alone saves and prints, but in input mode only.
    const Fall fälle[] = {
        {"F1 always helps", U, 112, 0, false, 0, "TDBGrid", "TDBGrid1", nullptr, "Brutto", B::Hilfe, true},
        {"Enter in the save field saves", Z, 13, 0, true, 0, "TDBNumber", "TDBNumber1", "Brutto", "Brutto", B::Speichern, true},
        {"Enter: letter case of the save field does not count", Z, 13, 0, true, 0, "TDBNumber", "TDBNumber1", "BRUTTO", "brutto",
         B::Speichern, true},
        {"Enter in another field goes on", Z, 13, 0, true, 0, "TDBNumber", "TDBNumber1", "Netto", "Brutto", B::Keiner, false},
        {"Enter with an empty save field never saves", Z, 13, 0, true, 0, "TDBText", "TDBText1", "", "", B::Keiner, false},
        {"Enter in a control without field", Z, 13, 0, true, 0, "QCheckBox", "FreieBuchung", nullptr, "Brutto", B::Keiner, false},
        {"Enter in the save field outside input mode", Z, 13, 0, false, 0, "TDBNumber", "TDBNumber1", "Brutto", "Brutto", B::Keiner,
         false},
        {"Esc outside input mode closes", Z, 27, 0, false, 0, "TDBGrid", "TDBGrid1", nullptr, "Brutto", B::Schließen, true},
        {"Esc in a field cancels", Z, 27, 0, true, 0, "TDBText", "TDBText1", "Zusatzinfo", "Brutto", B::Schließen, true},
        {"Esc in the split grid is the grid's", Z, 27, 0, true, 1, "TDBGrid", "TDBGrid2", nullptr, "Brutto", B::Keiner, false},
        {"F2 calculator", O, 113, 0, false, 0, "TDBGrid", "TDBGrid1", nullptr, "Brutto", B::Rechner, true},
        {"F3 searches outside input mode", O, 114, 0, false, 0, "TDBGrid", "TDBGrid1", nullptr, "Brutto", B::Suchen, true},
        {"F3 in input mode does nothing", O, 114, 0, true, 0, "TDBText", "TDBText1", "Zusatzinfo", "Brutto", B::Keiner, false},
        {"F5 outside input mode: bookings", O, 116, 0, false, 0, "TDBGrid", "TDBGrid1", nullptr, "Brutto", B::Buchungssuchliste,
         true},
        {"F5 in a text field: templates", O, 116, 0, true, 0, "TDBText", "TDBText1", "Zusatzinfo", "Brutto", B::Vorlagensuchliste,
         true},
        {"F5 in a date field: templates", O, 116, 0, true, 0, "TDBDate", "TDBDate1", "Belegdatum", "Brutto", B::Vorlagensuchliste,
         true},
        {"F5 in the side option set: templates", O, 116, 0, true, 0, "SSDBOptSet", "SSDBOptSet1", "EA", "Brutto",
         B::Vorlagensuchliste, true},
        {"F5 in the receipt number: templates", O, 116, 0, true, 0, "TDBCombo", "BelegNummer", "Belegnummer", "Brutto",
         B::Vorlagensuchliste, true},
        {"F5 in an account lookup is the lookup's", O, 116, 0, true, 0, "TDBCombo", "KontoGegen", "Gegenkonto", "Brutto",
         B::Keiner, false},
        {"F5 on the split tab in a text field", O, 116, 0, true, 1, "TDBText", "TDBText1", "Identnummer", "Brutto", B::Keiner,
         false},
        {"F6 in a bound field", O, 117, 0, true, 0, "TDBText", "TDBText1", "Zusatzinfo", "Brutto", B::Feldinhalt, true},
        {"F6 without a field", O, 117, 0, true, 0, "QCheckBox", "FreieBuchung", nullptr, "Brutto", B::Keiner, false},
        {"F6 outside input mode", O, 117, 0, false, 0, "TDBText", "TDBText1", "Zusatzinfo", "Brutto", B::Keiner, false},
        {"Shift+F9 VAT ID", O, 120, 1, false, 0, "TDBGrid", "TDBGrid1", nullptr, "Brutto", B::UStIdNr, true},
        {"Shift+Ctrl+F9: Shift wins", O, 120, 3, true, 0, "TDBText", "TDBText1", "Zusatzinfo", "Brutto", B::UStIdNr, true},
        {"Ctrl+F9 document", O, 120, 2, false, 0, "TDBGrid", "TDBGrid1", nullptr, "Brutto", B::Belegdokument, true},
        {"Ctrl+Alt+F9: Ctrl wins", O, 120, 6, true, 0, "TDBText", "TDBText1", "Zusatzinfo", "Brutto", B::Belegdokument, true},
        {"Alt+F9 in input mode saves and prints", O, 120, 4, true, 0, "TDBNumber", "TDBNumber1", "Brutto", "Brutto",
         B::SpeichernUndDrucken, true},
        {"Alt+F9 outside input mode does nothing", O, 120, 4, false, 0, "TDBGrid", "TDBGrid1", nullptr, "Brutto", B::Keiner, false},
        {"plain F9 is the tool's shortcut", O, 120, 0, true, 0, "TDBNumber", "TDBNumber1", "Brutto", "Brutto", B::Keiner, false},
        {"F11 next window, key goes on", O, 122, 0, false, 0, "TDBGrid", "TDBGrid1", nullptr, "Brutto", B::NächstesFenster, false},
        {"Ctrl+Shift+K mask menu", O, 75, 3, true, 0, "TDBText", "TDBText1", "Zusatzinfo", "Brutto", B::Maskenmenü, false},
        {"Ctrl+K alone", O, 75, 2, false, 0, "TDBGrid", "TDBGrid1", nullptr, "Brutto", B::Keiner, false},
        {"Ctrl+R reads the list again", O, 82, 2, false, 0, "TDBGrid", "TDBGrid1", nullptr, "Brutto", B::ListeNeuLesen, false},
        {"Ctrl+R in input mode", O, 82, 2, true, 0, "TDBText", "TDBText1", "Zusatzinfo", "Brutto", B::Keiner, false},
        {"a letter released", O, 65, 0, true, 0, "TDBText", "TDBText1", "Zusatzinfo", "Brutto", B::Keiner, false},
        {"F1 released is no command", O, 112, 0, false, 0, "TDBGrid", "TDBGrid1", nullptr, "Brutto", B::Keiner, false},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.was);
        // Built anew for each row, so a DataField set by one row cannot carry over into a later
        // one that has none.
        Tastenlage l;
        l.Phase = f.phase;
        l.Taste = f.taste;
        l.Umschalt = f.umschalt;
        l.Eingabemodus = f.eingabe;
        l.Registerkarte = f.karte;
        l.Feldtyp = QString::fromUtf8(f.typ);
        l.Feldname = QString::fromUtf8(f.name);
        // Without a bound field DataField stays as constructed. An empty name is a different case
        // and is assigned.
        if (f.dataField)
            l.DataField = QString::fromUtf8(f.dataField);
        l.Speicherfeldname = QString::fromUtf8(f.speicherfeld);
        const Tastenentscheidung e = TasteAuswerten(l);
        EXPECT_EQ(TastenbefehlName(e.Befehl), TastenbefehlName(f.befehl));
        EXPECT_EQ(e.Verschlucken, f.verschlucken);
    }
}

}  // namespace
