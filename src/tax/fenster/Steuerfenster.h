#pragma once
// Registers the windows of the VAT returns under their form names ("UStVAErinnerung" with the year
// to show as its data, "UStSonder" with the year of the new special prepayment, which the window
// takes as its Tag) and installs the reminder at client opening and the payable amount of the
// VAT lists.
void SteuerfensterRegistrieren();
