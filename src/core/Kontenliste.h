#pragma once
// The statement with which the booking table fills its account lookup lists.
#include <cstdint>

#include <QString>

// SELECT on Konten for list kind 0 (balance accounts), 1 (all but VAT accounts) or 2 (VAT
// accounts): with the column KontoNrBezeichnung unless `ohneBezeichnung`, restricted to the kind
// unless `alleKonten` (then also without the hidden-account filter), without the hidden accounts
// when `ausblenden` is set and KontenAusblendenFilter is in force, ordered by `sortierfeld`
// `richtung` when `mitSortierung` is set. The sort field must be a plain field name and the
// direction "ASC" or "DESC"; anything else, and a kind outside 0..2, gives the empty text.
QString KontenSqlErstellen(int16_t listenart, const QString& sortierfeld, const QString& richtung,
                           bool alleKonten, bool ohneBezeichnung, bool mitSortierung, bool ausblenden);
