#pragma once
// What the ELSTER window checks before it lets a return be sent or its protocol printed, and the
// conversion of the tax number into the 13-digit ELSTER form by the library; and the library's
// list of module versions.
#include <array>
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

// The inputs of the window, as values.
struct Elstereingaben {
    int Bundesland = -1;            // list index, -1 when none is chosen
    int Finanzamt = -1;
    QStringList LandNummern;        // the library's numbers, entry i for list entry i
    QStringList FinanzamtNummern;
    QString Name, Strasse, PLZ, Ort, Steuernummer;   // TDBText1(0) to (4)
    bool ProtokollAus = false;      // the protocol display "Aus" is chosen
};

struct Elsterprüfung {
    QString Meldung;                // the status line's text
    bool Fehler = true;             // red, both sending buttons disabled
    QString Fokus;                  // objectName of the control to focus ("" none)
    QString ElsterSteuernummer;     // the converted tax number (when the conversion succeeded)
    bool Übertragen = false;        // "Übertragung vornehmen" enabled
    bool Protokoll = false;         // "Nur Protokollausdruck" enabled
};

// The checks in their order (state, tax office, sender, street, postcode, town, tax number), the
// first failing one named; then the conversion of the tax number through the library.
Elsterprüfung EingabenPruefen(const Elstereingaben& e);

// The four-digit number of the receiving tax office: the last two characters of the state's and
// of the tax office's numbers.
QString ElsterFinanzamtsnummer(const Elstereingaben& e);

// The library's module versions: per "<Bibliothek>" element its name, product and file version.
std::vector<std::array<QString, 3>> ElsterVersionenLesen(const QString& xml);
