// The value changes of all assets, read once for a run of the depreciation list or the fixed-asset
// schedule, which otherwise ask for sums and lists of every asset one by one (several statements
// per asset). The sums and texts are those of AnlageWertaenderungSumme and
// AnlageWertaenderungenLesen: a change counts in a fiscal year when it is dated on one of its days
// (at any time of day), before it when dated before its first day.
#include "base/Format.h"
#include "core/Jahreswerte.h"
#include "core/Programmstatus.h"
#include "reports/evaluation/AuswertungIntern.h"

Wertänderungsbestand::Wertänderungsbestand()
{
    try {
        dao::RecordsetPtr rs = OffenerMandant().MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT AnlageNr, Nr, Datum, Bemerkung, Anschaffungswert, AfaWert FROM AnlageWertänderungen "
                           "ORDER BY AnlageNr, Nr, LfdNr"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext()) {
            Änderung a;
            a.Nr = rs->Value(1);
            a.Datum = rs->Value(2);
            a.Bemerkung = rs->Value(3);
            a.Anschaffungswert = rs->Value(4);
            a.AfAWert = rs->Value(5);
            bool ok = false;
            const Date d = a.Datum.isNullOrEmpty() ? Date() : a.Datum.toDate(&ok);
            a.HatDatum = ok;
            a.Tag = d;
            änderungen_[rs->Value(0).toInt16()].push_back(a);
        }
        gelesen_ = true;
    } catch (const dao::Fehler&) {
        änderungen_.clear();
    }
}

namespace {

// The first day of fiscal year `jahr` and the first day after it.
std::pair<Date, Date> Jahresgrenzen(int16_t jahr)
{
    Date von, bis;
    GeschäftsjahrGrenzen(jahr, von, bis);
    return {Date::fromYmd(von.year(), von.month(), von.day()), Date::fromYmd(bis.year(), bis.month(), bis.day()).addDays(1)};
}

bool Vergleicht(Currency wert, const QString& vergleich)
{
    if (vergleich == QStringLiteral(">"))
        return wert > Currency();
    if (vergleich == QStringLiteral("<"))
        return wert < Currency();
    return !wert.isZero();
}

}  // namespace

Currency Wertänderungsbestand::Summe(int16_t anlageNr, int16_t jahr, const QString& vergleich, bool anschaffung, bool vorJahr) const
{
    if (!gelesen_)
        return AnlageWertaenderungSumme(anlageNr, jahr, vergleich, anschaffung, vorJahr);
    if (vergleich != QStringLiteral(">") && vergleich != QStringLiteral("<") && vergleich != QStringLiteral("<>"))
        return {};
    const auto it = änderungen_.find(anlageNr);
    if (it == änderungen_.end())
        return {};
    const auto [von, nach] = Jahresgrenzen(jahr);
    Currency summe;
    for (const Änderung& a : it->second) {
        if (!a.HatDatum)
            continue;
        const bool passt = vorJahr ? a.Tag < von : (a.Tag >= von && a.Tag < nach);
        if (!passt)
            continue;
        const Variant& v = anschaffung ? a.Anschaffungswert : a.AfAWert;
        if (v.isNullOrEmpty())
            continue;
        bool ok = false;
        const Currency w = v.toCurrency(&ok);
        if (ok && Vergleicht(w, vergleich))
            summe += w;
    }
    return summe;
}

void Wertänderungsbestand::Lesen(int16_t anlageNr, int16_t jahr, std::array<QString, 5>& texte) const
{
    if (!gelesen_) {
        AnlageWertaenderungenLesen(anlageNr, jahr, texte);
        return;
    }
    const auto it = änderungen_.find(anlageNr);
    if (it == änderungen_.end())
        return;
    const auto [von, nach] = Jahresgrenzen(jahr);
    QString format = OffenerMandant().Zahlenformate[0];
    if (format.isEmpty())
        format = QStringLiteral("###,###,##0.00");
    std::array<QString, 5> neu;
    bool erste = true;
    for (const Änderung& a : it->second) {
        if (!a.HatDatum || a.Tag < von || !(a.Tag < nach))
            continue;
        const Variant* werte[5] = {&a.Nr, &a.Datum, &a.Bemerkung, &a.Anschaffungswert, &a.AfAWert};
        for (int v = 0; v < 5; ++v) {
            if (!erste)
                neu[size_t(v)] += QStringLiteral("\r\n");
            if (werte[v]->isNullOrEmpty())
                continue;
            neu[size_t(v)] += v >= 3 ? Format(*werte[v], format) : werte[v]->toString();
        }
        erste = false;
    }
    for (int v = 0; v < 5; ++v)
        texte[size_t(v)] += neu[size_t(v)];
}
