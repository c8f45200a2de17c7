/*
 * Gives Journal rows with an empty Erfassungsdatum a date derived from their Belegdatum and saves
 * them row by row. The repair reads the rows sorted by document date and passes the dates to one
 * calculator object, which remembers the previous document date and the day drawn for it. That
 * memory ties the result to the order of calls: dates handed over unsorted would break the rising
 * days within a month. The check at the end uses the same condition on Journal, so it turns false
 * once no such row is left.
 */
#include "booking/Erfassungsdatum.h"

#include <algorithm>
#include <random>

#include "base/Uhr.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"

namespace {

// A date of year y, month m (beyond 12 runs into the next years) and day d, the day held within
// the month (1 … its last day).
Date TagImMonat(int y, int m, int d)
{
    const Date erster = Date::serial(y, m, 1);
    return Date::serial(erster.year(), erster.month(), std::clamp(d, 1, erster.monthEnd().day()));
}

}  // namespace

Zufallsquelle StandardZufallsquelle()
{
    // Copying a std::function copies the lambda, so the generator sits behind a shared pointer:
    // copies draw from one common sequence instead of repeating it.
    auto gen = std::make_shared<std::mt19937>(5489u);
    return [gen] { return std::uniform_real_distribution<double>(0.0, 1.0)(*gen); };
}

// An empty std::function would throw when called, so the standard source takes its place.
Erfassungsdatumsrechner::Erfassungsdatumsrechner(const Erfassungsvorgaben& v, Zufallsquelle zufall)
    : v_(v), zufall_(zufall ? std::move(zufall) : StandardZufallsquelle())
{
}

int Erfassungsdatumsrechner::BereichTag(Date beleg)
{
    const int von = std::min(v_.VonTag, v_.BisTag);
    const int bis = std::max(v_.VonTag, v_.BisTag);
    // Answered before any draw, so a repeated date uses up no random number.
    if (vorherBeleg_ && vorherBeleg_->dateOnly() == beleg.dateOnly())
        return std::max(vorherTag_, 1);
    // Before the first draw of a run vorherTag_ is 0 and the lower bound stays 0, so the lowering
    // for a new month further down does not touch the first booking.
    if (vorherTag_ > 0)
        untergrenze_ = beleg.month() != vorherBeleg_->month() || beleg.year() != vorherBeleg_->year() ? 1 : vorherTag_;
    double r = zufall_();
    // Written as a negation so that NaN is caught too; converting it to int would be undefined.
    if (!(r >= 0.0 && r < 1.0))
        r = 0.0;
    // With the range 1 to 10, r = 0.55 gives 1 + int(5.5) = 6; r = 0.95 gives 10, which a new
    // month then lowers to 5.
    int tag = von + int(double(bis - von + 1) * r);
    tag = std::min(tag, bis);
    if (tag < untergrenze_)
        tag = untergrenze_;
    // The first booking of a later month keeps room below the range's end for the bookings that
    // follow it in the same month.
    if (untergrenze_ == 1 && tag >= bis) {
        tag -= 5;
        if (tag < von)
            tag = von;
    }
    return tag;
}

std::optional<Date> Erfassungsdatumsrechner::Berechnen(const std::optional<Date>& belegdatum)
{
    if (!belegdatum)
        return std::nullopt;
    const Date b = belegdatum->dateOnly();
    Date ergebnis;
    switch (v_.Regel) {
    case Erfassungsregel::LetzterTag:
        ergebnis = b.monthEnd().dateOnly();
        break;
    case Erfassungsregel::Plus:
        ergebnis = b.addDays(std::max(0, v_.PlusTage));
        break;
    case Erfassungsregel::ImBereich: {
        const int tag = BereichTag(b);
        // Keeps the day as drawn, before it is fitted to the target month: a 31 remains the lower
        // bound even where February yields its last day.
        vorherTag_ = tag;
        ergebnis = TagImMonat(b.year(), b.month() + std::max(0, v_.Folgemonate), tag);
        break;
    }
    }
    vorherBeleg_ = b;
    return std::min(ergebnis, Heute());
}

Erfassungsergebnis ErfassungsdatumWiederherstellen(const Erfassungsvorgaben& v, Zufallsquelle zufall)
{
    Erfassungsergebnis e;
    auto db = OffenerMandant().MandantDatenbank;
    if (!db)
        return e;
    SanduhrWährend sanduhr;
    Erfassungsdatumsrechner rechner(v, std::move(zufall));
    dao::RecordsetPtr rs;
    try {
        rs = db->OpenRecordset(QStringLiteral("SELECT LfdNr, Belegdatum, Erfassungsdatum FROM Journal"
                                              " WHERE ISNULL(Erfassungsdatum) ORDER BY Belegdatum, LfdNr"),
                               dao::RecordsetTyp::Dynaset);
    } catch (const dao::Fehler&) {
        ++e.Fehler;
        return e;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        std::optional<Date> beleg;
        try {
            bool ok = false;
            const Variant b = rs->Value(QStringLiteral("Belegdatum"));
            const Date d = b.toDate(&ok);
            if (!b.isNullOrEmpty() && ok)
                beleg = d;
        } catch (const dao::Fehler&) {
        }
        const std::optional<Date> neu = rechner.Berechnen(beleg);
        // A Null or unreadable Belegdatum leaves the row unchanged and counts neither as corrected
        // nor as an error.
        if (!neu)
            continue;
        try {
            rs->Edit();
            rs->SetValue(QStringLiteral("Erfassungsdatum"), Variant(*neu));
            rs->Update();
            ++e.Korrigiert;
        } catch (const dao::Fehler&) {
            // Drops the pending edit before the loop moves on; if that fails as well, the row
            // still counts as one error.
            try {
                rs->CancelUpdate();
            } catch (const dao::Fehler&) {
            }
            ++e.Fehler;
        }
    }
    return e;
}

QString ErfassungsdatumMeldung(const Erfassungsergebnis& e)
{
    QString t = QStringLiteral("Das Erfassungsdatum wurde korrigiert.");
    if (e.Fehler > 0)
        t += QStringLiteral("Dabei traten ") + QString::number(e.Fehler) + QStringLiteral(" Fehler auf.");
    return t;
}

bool ErfassungsdatumFehlt()
{
    auto db = OffenerMandant().MandantDatenbank;
    if (!db)
        return false;
    try {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT TOP 1 LfdNr FROM Journal WHERE ISNULL(Erfassungsdatum)"),
                                    dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        return !rs->Eof();
    } catch (const dao::Fehler&) {
        // A failed query counts as nothing missing, so no repair is offered then.
        return false;
    }
}
