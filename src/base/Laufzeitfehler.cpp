/*
 * Throws error 6 for results that have no valid value to return.
 */
#include "base/Laufzeitfehler.h"

void UeberlaufAusloesen()
{
    throw Laufzeitfehler(Laufzeitfehlernummer::Ueberlauf, QStringLiteral("Überlauf"));
}
