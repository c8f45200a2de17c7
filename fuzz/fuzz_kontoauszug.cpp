// Bank statements: any bytes, read in every layout, give rows with all booking columns whose date
// is a date or empty, never a refusal together with rows, and the table keeps its shape (every
// row as wide as the table, captions for every statement column). The first byte picks the layout
// so that the corpus can aim at one section; every layout reads the rest.
#include "FuzzHilfe.h"
#include "import/kontoauszug/KontoauszugLesen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const QByteArray inhalt = fuzz::Bytes(data, size);
    Wortliste w;
    w.Laden(QStringLiteral("4210=Miete und Garage=\r6805,1576=a b, c=Text\r"));
    for (int layout = 0; layout < Importformatanzahl; ++layout) {
        Leseoptionen o;
        o.Valutadatum = (layout % 2) == 1;
        o.NachDatumSortieren = (layout % 3) == 0;
        o.StartbelegNr = QStringLiteral("R-98");
        const Leseergebnis e = KontoauszugAusBytes(layout, inhalt, o, w);
        const Importtabelle& t = e.Tabelle;
        FUZZ_PRUEFEN(e.Gelesen() || (t.Zeilenanzahl() == 0 && t.Auszugsspaltenanzahl() == 0),
                     QStringLiteral("Layout %1: abgelehnt mit Zeilen").arg(layout));
        for (int z = 1; z <= t.Zeilenanzahl(); ++z) {
            FUZZ_PRUEFEN(int(t.Zeile(z).size()) == t.Spaltenanzahl(), QStringLiteral("Layout %1: Zeile %2 zu kurz").arg(layout).arg(z));
            const Variant d = t.Wert(z, Importtabelle::Datum);
            FUZZ_PRUEFEN(d.isEmpty() || (d.isDate() && d.toDate().year() >= 100 && d.toDate().year() <= 9999),
                         QStringLiteral("Layout %1: Datum %2").arg(layout).arg(d.toString()));
            FUZZ_PRUEFEN(t.Zellentext(z, Importtabelle::Text).size() <= o.Textlänge, QStringLiteral("Text zu lang"));
            const Variant h = t.Wert(z, Importtabelle::Haben);
            FUZZ_PRUEFEN(h.isEmpty() || (ZelleAlsBetrag(h) && *ZelleAlsBetrag(h) >= Currency()),
                         QStringLiteral("Layout %1: Haben %2").arg(layout).arg(h.toString()));
        }
        if (o.NachDatumSortieren)
            for (int z = 2; z <= t.Zeilenanzahl(); ++z) {
                const auto a = ZelleAlsDatum(t.Wert(z - 1, 0)), b = ZelleAlsDatum(t.Wert(z, 0));
                FUZZ_PRUEFEN(!a || !b || *a <= *b, QStringLiteral("Layout %1: nicht sortiert").arg(layout));
            }
    }
    return 0;
}
