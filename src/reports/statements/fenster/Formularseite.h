#pragma once
// The hook of the form page (tab 3 "EÜR") of the GuV window. Another part of the program fills the
// page: it attaches once with FormularseiteAnschließen, and each GuV window calls it for its page
// at the moments below. Until a page is attached, tab 3 stays empty.
#include <functional>

class GuvBilanz;

struct Formularseite {
    // The window has built its controls: business data into Betriebsangaben, the yearly flags
    // Check1(5), (7) and (9), the lines of the form into EURZeilentabelle.
    std::function<void(GuvBilanz&)> Laden;
    // Computes the form into EURZeilentabelle for AuswertungVonMonat … 12 of Auswertungsjahr (the
    // window sets the months first); the window binds grid 5 afterwards.
    std::function<void(GuvBilanz&)> Berechnen;
    // The year of the window changed ("Jahr + 1", "Jahr - 1"): the yearly flags and labels.
    std::function<void(GuvBilanz&)> JahrGewechselt;
    // The window closes: the business data are stored.
    std::function<void(GuvBilanz&)> Speichern;
    // The button "Kontenzuweisungen ändern" (Command1(0)): the assignment dialog and reading the
    // assignments back; the window recomputes the form afterwards.
    std::function<void(GuvBilanz&)> ZuweisungenÄndern;
    // A click on one of the yearly flags Check1(5), (7) or (9).
    std::function<void(GuvBilanz&, int index)> OptionGeklickt;
};

// Attaches the page for every GuV window opened from now on; returns the one attached before.
Formularseite FormularseiteAnschließen(Formularseite seite);
const Formularseite& AngeschlosseneFormularseite();
