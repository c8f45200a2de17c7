#pragma once
// Registers the booking check window for the main window's command and hands it what it opens
// from the main window's side: a new booking entry window on a result's booking and the
// calculator.
void BuchungsPrüfungRegistrieren();
