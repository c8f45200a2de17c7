#pragma once
// Registers the windows of the VAT returns under their form names ("UStVAErinnerung" with the year
// to show as its data, "UStSonder" with the year of the new special prepayment, which the window
// takes as its Tag) and installs the reminder at client opening and the payable amount of the
// VAT lists. The electronic returns: "mElster" with the map {"Jahr", "Zeitraum", "Art",
// "Summenwert" (text with a point), "Kennzahlen" (a list of [Kennzahl, amount] pairs)} and
// "ZMExport" with {"Von", "Bis" (dates), "Zeilen" (maps of "UStIdNr", "Sollbetrag", "Habenbetrag")}.
void SteuerfensterRegistrieren();
