#pragma once
// The stored earlier versions of one booking, as the booking writers keep them in JournalHistorie
// and SplittbuchungenHistorie: newest version first, the lines of a split version in line order,
// with the computed columns of the journal view (amounts that are Null count as 0).
#include <cstdint>

#include <QString>

#include "platform/dao/Dao.h"

// The statement of the history of booking `lfdNr`.
QString BuchungshistorieSQL(int32_t lfdNr);
// Opens it read-only on the client database; nullptr when it cannot be opened.
dao::RecordsetPtr BuchungshistorieÖffnen(int32_t lfdNr);
// "Buchungshistorie für die Buchung mit LfdNr: 12".
QString BuchungshistorieTitel(int32_t lfdNr);
// Whether the booking has history (its field HistorieVorhanden is set).
bool HistorieVorhanden(int32_t lfdNr);
