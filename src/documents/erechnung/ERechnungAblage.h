#pragma once
// Filing an e-invoice beside its booking: as the copy action says it stays where it is, or a copy
// goes into the documents folder "Belege" (under its own name or an automatic one built from
// invoice number, invoice date and VAT rate), and with "move" the chosen file is deleted once
// every VAT rate of the invoice has been filed. No other booking's document is ever replaced: a
// file of the same name and content is reused, a different one gets the next free " (2)", " (3)" …
#include <optional>
#include <vector>

#include <QString>

#include "base/Date.h"

// Copy actions of the list in the window.
enum class Kopieraktion { Keine = 0, Verschieben = 1, Kopieren = 2 };

struct Ablageauftrag {
    QString ERechnungDatei;
    // The list index: 0 none, 1 move, 2 copy; anything else acts as none.
    int Kopieraktion = 0;
    bool AutomatischerName = true;
    bool Eingangsrechnung = true;
    bool UmkopierMeldungAnzeigen = true;
    QString Rechnungsnummer;                 // BT-1 as read
    std::optional<Date> Rechnungsdatum;      // BT-2
    QString AktuellerSteuersatz;             // "S19" of the VAT line handed over
    std::vector<QString> Steuersätze;        // the same for every VAT line of the invoice
    QString Belegordner;                     // the documents folder, without trailing separator
};

struct Ablageergebnis {
    // False when the filing stopped (nothing to file, a failed copy or deletion): the window stays
    // open and nothing is handed over.
    bool Erfolg = false;
    // The booking's document after the filing: the e-invoice itself, or its filed copy.
    QString BelegDokumentDatei;
    bool Kopiert = false;          // a new copy was written
    bool Wiederverwendet = false;  // a file of equal content was already there
    bool Gelöscht = false;         // the chosen e-invoice file was deleted
};

// Makes one part of a file name harmless: path separators, ":", "*", "?", quotes, "<", ">", "|"
// and control characters become "_".
QString DateinamensteilBereinigen(const QString& teil);
// "Rg" + "Eingang"/"Ausgang" + "_ID_" + invoice number + "_" + dd.MM.yyyy + "_UST_" + VAT part +
// ".xml", every part cleaned, leading dots removed, at most 120 characters.
QString AblageDateiname(bool eingangsrechnung, const QString& rechnungsnummer, const std::optional<Date>& rechnungsdatum,
                        const QString& steuersatz);

// Files the e-invoice; shows its messages and the question of several VAT rates itself.
Ablageergebnis ERechnungAblegen(const Ablageauftrag& auftrag);
