// Assignment files of the foreign-data import: any bytes read as a file give settings that write
// and read back unchanged, and their entries split into assignments whose source numbers stay
// within the source fields.
#include "FuzzHilfe.h"
#include "import/fremddaten/Fremddatenimport.h"
#include "import/fremddaten/Zuweisungsdatei.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const Zuweisungsdaten d = ZuweisungsdateiLesen(fuzz::Bytes(data, size));
    const Zuweisungsdaten z = ZuweisungsdateiLesen(ZuweisungsdateiText(d));
    FUZZ_PRUEFEN(z.Datenformat == d.Datenformat && z.Verzeichnis == d.Verzeichnis && z.Datei == d.Datei &&
                     z.Trennzeichen == d.Trennzeichen && z.AccessTabelle == d.AccessTabelle && z.Ziel == d.Ziel,
                 QStringLiteral("Textzeilen nicht erhalten"));
    FUZZ_PRUEFEN(z.AsciiNachAnsi == d.AsciiNachAnsi && z.Feldnamen == d.Feldnamen && z.Anführungszeichen == d.Anführungszeichen &&
                     z.Automatisch == d.Automatisch && z.Utf8NachAnsi == d.Utf8NachAnsi && z.StapelNr == d.StapelNr,
                 QStringLiteral("Schalter nicht erhalten"));
    FUZZ_PRUEFEN(z.Zuweisungen == d.Zuweisungen, QStringLiteral("Zuweisungen nicht erhalten"));
    const QStringList quellfelder = {QStringLiteral("KontoNr"), QStringLiteral("Text"), d.Datei};
    for (const Feldzuweisung& f : ZuweisungenZerlegen(d.Zuweisungen, quellfelder)) {
        FUZZ_PRUEFEN(f.Quellnummer >= 0 && f.Quellnummer <= quellfelder.size(), QStringLiteral("Quellnummer außerhalb"));
        FUZZ_PRUEFEN(f.Quellnummer > 0 || (!f.Quelle.contains(u'"') && !f.Quelle.contains(u'\'')),
                     QStringLiteral("Anführungszeichen in einer Konstante"));
    }
    return 0;
}
