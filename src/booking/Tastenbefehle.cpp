/*
 * Maps one key event, described by a Tastenlage, to at most one command and a flag that tells
 * whether the key is swallowed. TasteAuswerten dispatches on the phase: key down knows F1 alone,
 * key press goes to Zeichen for Enter and Esc, and key up goes to Oben for the function keys and
 * the two letter combinations. No state is kept between calls and nothing is carried out here, so
 * the caller has to run the command it gets back. An empty decision means no command, and the key
 * travels on.
 */
#include "booking/Tastenbefehle.h"

namespace {

constexpr int Shift = 1, Strg = 2, Alt = 4;
constexpr int F1 = 112, F2 = 113, F3 = 114, F5 = 116, F6 = 117, F9 = 120, F11 = 122;
constexpr int TasteK = 75, TasteR = 82;
constexpr int Enter = 13, Esc = 27;

// A command swallows its key unless the caller passes false, as F11, Ctrl+Shift+K and Ctrl+R do.
Tastenentscheidung Befehl(Tastenbefehl b, bool verschlucken = true)
{
    return {b, verschlucken};
}

// The type names must match exactly, letter case included; the field BelegNummer qualifies by its
// name whatever its type is.
bool Vorlagenfeld(const Tastenlage& l)
{
    return l.Feldtyp == QLatin1String("TDBText") || l.Feldtyp == QLatin1String("TDBDate")
           || l.Feldtyp == QLatin1String("TDBNumber") || l.Feldtyp == QLatin1String("SSDBOptSet")
           || l.Feldname == QLatin1String("BelegNummer");
}

Tastenentscheidung Zeichen(const Tastenlage& l)
{
    if (l.Taste == Enter) {
        // Enter saves only in the save field; everywhere else the field turns it into Tab.
        if (l.Eingabemodus && l.DataField && !l.DataField->isEmpty() && !l.Speicherfeldname.isEmpty()
            && l.DataField->compare(l.Speicherfeldname, Qt::CaseInsensitive) == 0)
            return Befehl(Tastenbefehl::Speichern);
        return {};
    }
    if (l.Taste == Esc) {
        // In input mode a grid decides about Esc itself.
        if (!l.Eingabemodus || l.Feldtyp != QLatin1String("TDBGrid"))
            return Befehl(Tastenbefehl::Schließen);
    }
    return {};
}

Tastenentscheidung Oben(const Tastenlage& l)
{
    switch (l.Taste) {
    case F2:
        return Befehl(Tastenbefehl::Rechner);
    case F3:
        return l.Eingabemodus ? Tastenentscheidung{} : Befehl(Tastenbefehl::Suchen);
    case F5:
        if (!l.Eingabemodus)
            return Befehl(Tastenbefehl::Buchungssuchliste);
        // In input mode F5 works on the normal booking tab alone; on the split booking tab the key
        // passes on without a command.
        if (l.Registerkarte == 0 && Vorlagenfeld(l))
            return Befehl(Tastenbefehl::Vorlagensuchliste);
        return {};
    case F6:
        if (l.Eingabemodus && l.DataField && !l.DataField->isEmpty())
            return Befehl(Tastenbefehl::Feldinhalt);
        return {};
    case F9:
        // The modifiers count in the order Shift, Ctrl, Alt: the first held decides.
        if (l.Umschalt & Shift)
            return Befehl(Tastenbefehl::UStIdNr);
        if (l.Umschalt & Strg)
            return Befehl(Tastenbefehl::Belegdokument);
        // Reached with neither Shift nor Ctrl held: Umschalt 6 (Ctrl and Alt) has already left as
        // Belegdokument.
        if ((l.Umschalt & Alt) && l.Eingabemodus)
            return Befehl(Tastenbefehl::SpeichernUndDrucken);
        return {};
    case F11:
        return Befehl(Tastenbefehl::NächstesFenster, false);
    case TasteK:
        // Alt is masked out, so Umschalt 3 and 7 both pass, while 1 or 2 alone fails.
        if ((l.Umschalt & (Shift | Strg)) == (Shift | Strg))
            return Befehl(Tastenbefehl::Maskenmenü, false);
        return {};
    case TasteR:
        // Ctrl has to be held alone: Umschalt 2 passes, 3 and 6 do not.
        if ((l.Umschalt & Strg) && !(l.Umschalt & (Shift | Alt)) && !l.Eingabemodus)
            return Befehl(Tastenbefehl::ListeNeuLesen, false);
        return {};
    default:
        return {};
    }
}

}  // namespace

Tastenentscheidung TasteAuswerten(const Tastenlage& l)
{
    // The phases must stay apart because Taste changes its meaning with them: 112 is F1 as a key
    // code but the letter p as a character code.
    switch (l.Phase) {
    case Tastenphase::Unten:
        return l.Taste == F1 ? Befehl(Tastenbefehl::Hilfe) : Tastenentscheidung{};
    case Tastenphase::Zeichen:
        return Zeichen(l);
    case Tastenphase::Oben:
        return Oben(l);
    }
    return {};
}

QString TastenbefehlName(Tastenbefehl befehl)
{
    switch (befehl) {
    case Tastenbefehl::Keiner: return QStringLiteral("Keiner");
    case Tastenbefehl::Hilfe: return QStringLiteral("Hilfe");
    case Tastenbefehl::Speichern: return QStringLiteral("Speichern");
    case Tastenbefehl::Schließen: return QStringLiteral("Schließen");
    case Tastenbefehl::Rechner: return QStringLiteral("Rechner");
    case Tastenbefehl::Suchen: return QStringLiteral("Suchen");
    case Tastenbefehl::Buchungssuchliste: return QStringLiteral("Buchungssuchliste");
    case Tastenbefehl::Vorlagensuchliste: return QStringLiteral("Vorlagensuchliste");
    case Tastenbefehl::Feldinhalt: return QStringLiteral("Feldinhalt");
    case Tastenbefehl::UStIdNr: return QStringLiteral("UStIdNr");
    case Tastenbefehl::Belegdokument: return QStringLiteral("Belegdokument");
    case Tastenbefehl::SpeichernUndDrucken: return QStringLiteral("SpeichernUndDrucken");
    case Tastenbefehl::NächstesFenster: return QStringLiteral("NächstesFenster");
    case Tastenbefehl::Maskenmenü: return QStringLiteral("Maskenmenü");
    case Tastenbefehl::ListeNeuLesen: return QStringLiteral("ListeNeuLesen");
    }
    // Reached only by a value outside the enumeration, which gets an empty name.
    return {};
}
