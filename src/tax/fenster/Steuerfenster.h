#pragma once
// Registers the windows of the VAT returns under their form names ("UStVAErinnerung" with the year
// to show as its data, "UStSonder" with the year of the new special prepayment, which the window
// takes as its Tag) and installs the reminder at client opening and the payable amount of the
// VAT lists. The electronic returns: "mElster" with the map {"Jahr", "Zeitraum", "Art",
// "Summe" (text with a point), "Werte" (a list of [Kennzahl, amount] pairs)} and "ZMExport" with
// {"Von", "Bis" (dates or ISO texts), "Zeilen" (the rows of the EU list: maps of "UStIdNr",
// "Sollbetrag", "Habenbetrag", amounts as texts with a point)}.
void SteuerfensterRegistrieren();
