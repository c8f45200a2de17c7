#pragma once
// The change of field lengths of a client ("Variable Datenstrukturen"): the length of the
// receipt number, the ident number and the booking text, and the type of the cost-centre key
// (a 16-bit integer shown as length 4, a floating-point number shown as 10, or, while the
// additional functions are on, a text of a chosen length).
//
// The change works on a connection of its own that holds the client file exclusively while the
// rest of the program has the client closed. Before it the dated safety copy of the file is
// made. Every value is checked before anything changes; then all tables of the change are
// altered in one transaction, so the file holds either the old or the new structure, never a mix.
// Each table keeps its field order, indexes and counter fields.
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/dao/Dao.h"

enum class Strukturfeld { Keins, Belegnummer, Identnummer, Buchungstext, KostenstelleNumerisch, KostenstelleText };

// The list of the window: "kein Feld gewählt", "Beleg-Nr", "Ident-Nr", "Buchungstext", then
// "Kostenstelle", or with the additional functions "Kostenstelle numerisch" and
// "Kostenstelle alphanumerisch".
QStringList StrukturfeldEinträge(bool zusatzfunktionen);
Strukturfeld StrukturfeldVonEintrag(int eintrag, bool zusatzfunktionen);

// The tables a change covers, in the order they are changed.
const std::vector<QString>& Strukturtabellen(Strukturfeld feld);
// The name of the field a change covers.
QString Strukturfeldname(Strukturfeld feld);

// The text that the window shows above its list.
QString StrukturInfotext();

// Opens the client file exclusively (for writing) through the program's workspace, after making
// its dated safety copy. A refusal (another station holds the file) is shown as
// "Beim Öffnen der Mandanten-Datenbank im Exklusiv-Modus ist ein Fehler aufgetreten!" with its
// number and text; the result is then empty.
dao::DatabasePtr StrukturdateiÖffnen(const QString& pfad);

// The length shown for the field: the size of the field in Journal; for the numeric cost-centre
// key 4 (16-bit integer) or 10 (floating-point), nothing for another type; for the text key its
// size, 10 while it is no text.
std::optional<int> StrukturLänge(dao::Database& db, Strukturfeld feld);

// Carries out a change after the question "Sollen die Strukturen jetzt umgestellt werden?".
// `länge` is the number typed (nothing for an empty field). Refuses, with a message and without
// any change: an empty field or 0; a booking text outside 30 to 255; a numeric cost-centre key
// other than 4 or 10; a cost-centre key that does not fit the new type (naming table and value).
// When stored texts are longer than a new, smaller length, the question names how many values
// would be cut; "Nein" changes nothing. A failure rolls the whole change back and says so.
// Returns whether the structure was changed.
bool StrukturÄndern(dao::Database& db, Strukturfeld feld, std::optional<int> länge);
