#pragma once
// A window's period box, filled from the engine's period list (ZeitraumListe in core/Kalender.h).
#include <cstdint>

class QComboBox;

// Fills the box with the entries of ZeitraumListe (entry i carries period code i as its data)
// and selects the entry of AktuellerZeitraum; the selected index is returned through `index`.
// Without a box only the index is found.
void ZeitraumListeFuellen(int16_t& index, QComboBox* liste, bool mitJahr, bool mitVonBis, int16_t jahr = 0);
