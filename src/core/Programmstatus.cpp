/*
 * Hands out the one program object and the one client object, each built on its first call and
 * kept until the program ends, and answers cell and number lookups in the client list.
 */
#include "core/Programmstatus.h"

Programmstatus& Programm()
{
    static Programmstatus p;
    return p;
}

Mandantstatus& OffenerMandant()
{
    static Mandantstatus m;
    return m;
}

Variant Mandantenliste::Wert(int i, int spalte) const
{
    // Checked first because Zeile(i) throws for such rows.
    if (i < 1 || i > Zeilen())
        return {};
    const MandantenlistenZeile& z = Zeile(i);
    switch (spalte) {
    case 0: return Variant(int32_t(z.MandantNr));
    case 1: return Variant(z.Suchname);
    case 2: return Variant(z.SteuerNr);
    case 3: return Variant(int16_t(z.Buchungsjahr));
    case 4: return Variant(z.Hauptwährung);
    case 5: return Variant(z.Adresse);
    default: return {};
    }
}

int Mandantenliste::Suchen(int32_t mandantNr) const
{
    for (int i = 1; i <= Zeilen(); ++i)
        if (Zeile(i).MandantNr == mandantNr)
            return i;
    return 0;
}
