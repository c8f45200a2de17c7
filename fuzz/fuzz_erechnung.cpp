// The e-invoice reader on arbitrary bytes and mutated invoices. Properties: reading never
// crashes or hangs; rows 0 to 15 are always labelled; a file that is not read leaves every text
// empty, has no VAT line and says why; a read file has amounts only in rows 13 to 15 and dates
// only in rows 1 and 2; the booking assistant computes on whatever was read.
#include "FuzzHilfe.h"
#include "documents/erechnung/Buchungshilfe.h"
#include "documents/erechnung/ERechnungLesen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const ERechnungsdaten e = ERechnungAusDaten(fuzz::Bytes(data, size), QStringLiteral("fuzz.xml"));
    for (size_t i = 0; i < e.ERechnungWerte.size(); ++i) {
        const ERechnungWert& w = e.ERechnungWerte[i];
        FUZZ_PRUEFEN(w.Bezeichnung.startsWith(QLatin1String("bt-")), QString::number(i));
        FUZZ_PRUEFEN(!w.Betrag || i >= 13, QString::number(i));
        FUZZ_PRUEFEN(!w.Datum || i == 1 || i == 2, QString::number(i));
        if (!e.ERechnungGelesen)
            FUZZ_PRUEFEN(w.Text.isEmpty() && !w.Betrag && !w.Datum, QString::number(i));
    }
    if (!e.ERechnungGelesen) {
        FUZZ_PRUEFEN(!e.Ablehnung.isEmpty(), QStringLiteral("Ablehnung ohne Text"));
        FUZZ_PRUEFEN(e.ERechnungSteuern.empty() && e.RechnungsTypCode.isEmpty(), QStringLiteral("Reste"));
        return 0;
    }
    Buchungshilfe h;
    h.Betragsformat = QStringLiteral("#,##0.00");
    h.Rechnung = e;
    h.VorgabewerteEinsetzen();
    h.Zeilen[3].Vorgabe = QStringLiteral("{RgNr} {Buchungstext} {FirmennameVerkäufer}");
    h.Zeilen[16].BTFeld = QStringLiteral("BT-27");
    h.PlatzhalterEinsetzen();
    for (size_t z = 0; z < e.ERechnungSteuern.size() && z < 8; ++z) {
        h.MarkierteSteuerzeile = int(z);
        h.SteuerzeileAnwenden();
        FUZZ_PRUEFEN(!h.Zeilen[7].Inhalt.isEmpty(), QStringLiteral("Brutto leer"));
    }
    return 0;
}
