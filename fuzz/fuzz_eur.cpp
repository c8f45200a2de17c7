// The stored texts of the EÜR form: hand-entered records and assignment lists. Whatever a record
// text holds, what is read writes back to a text that reads to itself; an assignment list rebuilt
// from its entries splits into the same entries; an amount read prints and reads back to itself.
#include "FuzzHilfe.h"
#include "reports/statements/EURFormular.h"
#include "reports/statements/EURZuweisung.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;
    const QString text = QString::fromUtf8(fuzz::Bytes(data, size));

    ArrayObjekt t;
    EURFormularTexte(t, 2024);
    EURManuellAnwenden(t, text);
    const QString einmal = EURManuellKodieren(t);
    ArrayObjekt wieder;
    EURFormularTexte(wieder, 2024);
    EURManuellAnwenden(wieder, einmal);
    FUZZ_PRUEFEN(EURManuellKodieren(wieder) == einmal, einmal);
    for (int r = 1; r <= t.UpperBound(1); ++r)
        for (int c = 1; c <= 2; ++c)
            if (EURZelleManuell(t, r, c))
                FUZZ_PRUEFEN(EURZellwert(t, r, c) == EURZellwert(wieder, r, c), QString::number(r));

    const std::vector<EURZuweisungseintrag> einträge = EURListeTeilen(text);
    const QString liste = EURListeBilden(einträge);
    const std::vector<EURZuweisungseintrag> neu = EURListeTeilen(liste);
    FUZZ_PRUEFEN(EURListeBilden(neu) == liste, liste);

    if (const std::optional<Currency> betrag = EURBetragLesen(text)) {
        const std::optional<Currency> zurück = EURBetragLesen(EURBetragText(*betrag));
        FUZZ_PRUEFEN(zurück && *zurück == *betrag, EURBetragText(*betrag));
    }
    return 0;
}
