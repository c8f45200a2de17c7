#pragma once
// The evaluation driver: computes every computed list of the list window from the books, to the
// cent what they hold. One run reads the client database (read only) and fills the result.
#include "reports/Druckparameter.h"
#include "reports/listen/Listenergebnis.h"
#include "reports/listen/Listenzustand.h"

// Computes the list of zustand.Listenart: a run in nine phases (start, grid set-up, selection,
// reading, array sizing, record loop, after the loop, display, end), each doing the common work
// and then that of the list type. The grid is laid out anew when the window is not yet loaded
// (Geladen false) or asks for it (NeuAufbau). When the statement cannot be opened, the message
// "Fehler beim Ermitteln der Daten!" names the error and the statement, and the list has no rows
// and empty footers. NeuAufbau is cleared at the end. A list type without a computation here
// leaves the result as it is.
void AuswertungBerechnen(Listenzustand& zustand, const ListeOptionen& optionen, Listenergebnis& ergebnis);

// The statement of a computed list, joined from the state's pieces: GrundSQL, " WHERE (" + Selektion +
// ")" when there is a selection, GruppierungSQL, " ORDER BY " + SortFeld + " " + SortRichtung when
// there is a sort order, PivotSQL.
QString AbfrageZusammensetzen(const Listenzustand& zustand);

// The grid of a computed list as the print job reads it: every column of the array with its report
// field name, caption and number format, over the list's array (which must outlive the grid).
Reportgitter ListenReportgitter(const Listenergebnis& ergebnis);

// Whether the driver computes this list type.
bool AuswertungVorhanden(int16_t listenart);
