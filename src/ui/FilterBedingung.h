#pragma once
// The letter search of the data grids: typing a character moves the grid's recordset to the first
// record whose value in the current column begins with it. Single-letter mode (option
// ErweiterteBuchstabensuche off): the first character counts, the same letter again steps to the
// next such record and after the last back to the first. Prefix mode (option on): the typed
// characters add up to a prefix. Letters compare as the database compares text (letter case and
// umlaut case do not count); the typed text is compared in the program, never put into SQL.
#include <cstdint>

#include <QString>

#include "platform/dao/Dao.h"

// `zeichen` the typed character (32 to 255), `suchtext` the grid's letter buffer (in prefix mode
// the prefix found so far; emptied when nothing was found), `rs` the grid's recordset (moved),
// `feld` the bound field of the current column ("Feld" or "Tabelle.Feld").
void FilterBedingung(int16_t zeichen, QString& suchtext, const dao::RecordsetPtr& rs, const QString& feld);
