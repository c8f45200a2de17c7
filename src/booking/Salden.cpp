/*
 * Computes what a booking does to its three accounts and formats the amounts for display.
 * KontenSaldenBerechnen adds the stored values of the earlier business months to the current
 * month's turnover from MonatsumsatzErmitteln, which gives the balance before the booking, and
 * then applies the booking itself. Debit is positive and credit negative throughout, and EA
 * decides which side the start account is on. When a saved booking is being edited, its old effect
 * has to be taken out in exactly one of the two parts.
 */
#include "booking/Salden.h"

#include "base/Format.h"
#include "booking/Buchungsentwurf.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "posting/Buchen.h"
#include "posting/Monatswerte.h"

// Slots 0 to 2 hold gross, net and VAT of one side, slots 3 to 5 those of the other. With EA
// false, gross 119, net 100 and VAT 19 go to slots 0, 4 and 5; with EA true to slots 3, 1 and 2.
// Either way both sides add up to 119. In TKontoBuchung the first index is the account and the
// second the side.
Buchungsbetragsanzeige BuchungsbetraegeBerechnen(const Buchungsentwurf& e)
{
    Buchungsbetragsanzeige a;
    const Variant b(Betrag(e.Brutto)), n(Betrag(e.Netto)), u(Betrag(e.UStBetrag));
    if (!e.EA) {
        a.Betrag[0] = b;
        a.Betrag[4] = n;
        a.Betrag[5] = u;
        a.TKontoBuchung[0][0] = b;
        a.TKontoBuchung[1][1] = n;
    } else {
        a.Betrag[3] = b;
        a.Betrag[1] = n;
        a.Betrag[2] = u;
        a.TKontoBuchung[0][1] = b;
        a.TKontoBuchung[1][0] = n;
    }
    return a;
}

namespace {

// Two empty accounts do not count as equal, so an unused VAT account matches nothing.
bool Gleich(const QString& a, const QString& b)
{
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

QString Text(const Variant& v)
{
    return v.isNullOrEmpty() ? QString() : v.toString();
}

// The saved record counts its accounts from 1 to 3, while the draft counts from 0 to 2.
bool KontoDerBuchung(const BuchungsWerte& w, const QString& konto)
{
    for (int i = 1; i <= 3; ++i)
        if (Gleich(konto, Text(w.Konto[size_t(i)])))
            return true;
    return false;
}

}  // namespace

std::array<Currency, 3> MonatsumsatzErmitteln(const std::array<QString, 3>& konten, const Buchungsentwurf& e,
                                              const Saldenlage& lage)
{
    std::array<Currency, 3> summe{};
    bool ok = false;
    const Date datum = e.Belegdatum.toDate(&ok).dateOnly();
    const auto db = OffenerMandant().MandantDatenbank;
    // Without a readable date or an open database the turnover is zero for all three accounts.
    if (!ok || !db)
        return summe;
    // The range begins with the calendar month, but not before the business year. If the year
    // starts on 15 March, a booking of 20 March counts from the 15th.
    Date von = datum.monthStart();
    if (von < OffenerMandant().GeschäftsjahrVon)
        von = OffenerMandant().GeschäftsjahrVon;
    if (datum < von)
        return summe;

    // The bookings that sort before this one in the index Belegdatum (date, receipt number, LfdNr).
    const QString vorher = QStringLiteral(
        "Journal.Belegdatum >= ? AND (Journal.Belegdatum < ? OR (Journal.Belegdatum = ? AND "
        "(Journal.Belegnummer < ? OR Journal.Belegnummer IS NULL OR (Journal.Belegnummer = ? AND Journal.LfdNr < ?))))");
    // The order follows the six question marks in vorher: the start, the date twice, the receipt
    // number twice and LfdNr.
    const std::vector<Variant> grund{Variant(von), Variant(datum), Variant(datum), Variant(e.Belegnummer),
                                     Variant(e.Belegnummer), Variant(e.LfdNr)};

    // Decides whether a journal row counts for an account. Outside editing just the booking itself
    // is left out. While a saved booking is edited, its row is left out for the accounts it was
    // saved with, because the new amounts take its place; for a new booking there is nothing to
    // leave out.
    auto zählt = [&](int32_t lfdNr, const QString& konto) {
        if (!lage.Bearbeitung)
            return lfdNr != e.LfdNr;
        if (lage.Neu || !lage.Gespeichert)
            return true;
        return !(lfdNr == lage.Gespeichert->LfdNr && KontoDerBuchung(*lage.Gespeichert, konto));
    };

    // The split query needs the six basic values and the accounts once, nine in all. The first
    // query tests three columns and builds its own list with the accounts three times, fifteen in
    // all.
    std::vector<Variant> params = grund;
    for (const QString& k : konten)
        params.push_back(Variant(k));
    try {
        auto rs = db->OpenRecordset(
            QStringLiteral("SELECT LfdNr, EA, Ausgangskonto, Gegenkonto, UStKonto, Brutto, Netto, UStBetrag FROM Journal "
                           "WHERE ") + vorher +
                QStringLiteral(" AND NOT Splittbuchung AND (Ausgangskonto IN (?, ?, ?) OR Gegenkonto IN (?, ?, ?) "
                               "OR UStKonto IN (?, ?, ?))"),
            dao::RecordsetTyp::ForwardOnly, dao::dbReadOnly,
            [&] {
                std::vector<Variant> p = grund;
                for (int r = 0; r < 3; ++r)
                    for (const QString& k : konten)
                        p.push_back(Variant(k));
                return p;
            }());
        while (!rs->Eof()) {
            const int32_t lfd = rs->Value(0).toLong();
            const bool ausgabe = rs->Value(1).isNullOrEmpty() ? false : rs->Value(1).toBool();
            const QString ak = Text(rs->Value(2)), gk = Text(rs->Value(3)), uk = Text(rs->Value(4));
            // One row can move several of the accounts, so each is tested in turn. The signs make
            // a booking add up to zero: an expense of 119 gives -119 on the start account, 100 on
            // the contra account and 19 on the VAT account.
            for (size_t i = 0; i < 3; ++i) {
                const QString& konto = konten[i];
                if (konto.isEmpty() || !zählt(lfd, konto))
                    continue;
                if (Gleich(konto, ak)) {
                    const Currency b = Betrag(rs->Value(5));
                    summe[i] += ausgabe ? -b : b;
                } else if (Gleich(konto, gk)) {
                    const Currency n = Betrag(rs->Value(6));
                    summe[i] += ausgabe ? n : -n;
                } else if (Gleich(konto, uk)) {
                    const Currency u = Betrag(rs->Value(7));
                    summe[i] += ausgabe ? u : -u;
                }
            }
            rs->MoveNext();
        }
        auto zeilen = db->OpenRecordset(
            QStringLiteral("SELECT Splittbuchungen.LfdNr, Splittbuchungen.KontoNr, Splittbuchungen.Soll, "
                           "Splittbuchungen.Haben FROM Journal INNER JOIN Splittbuchungen ON Journal.LfdNr = "
                           "Splittbuchungen.LfdNr WHERE ") + vorher +
                QStringLiteral(" AND Journal.Splittbuchung AND Splittbuchungen.KontoNr IN (?, ?, ?)"),
            dao::RecordsetTyp::ForwardOnly, dao::dbReadOnly, params);
        while (!zeilen->Eof()) {
            const int32_t lfd = zeilen->Value(0).toLong();
            const QString konto = Text(zeilen->Value(1));
            // Split lines carry their own debit and credit, so the turnover is the difference and
            // EA is not needed.
            for (size_t i = 0; i < 3; ++i)
                if (Gleich(konten[i], konto) && zählt(lfd, konten[i]))
                    summe[i] += Betrag(zeilen->Value(2)) - Betrag(zeilen->Value(3));
            zeilen->MoveNext();
        }
    } catch (const dao::Fehler&) {
    }
    return summe;
}

std::array<Kontosaldo, 3> KontenSaldenBerechnen(const Buchungsentwurf& e, const Saldenlage& lage, int16_t* buchungsmonat)
{
    std::array<Kontosaldo, 3> salden{};
    const Mandantstatus& m = OffenerMandant();
    bool ok = false;
    const Date datum = e.Belegdatum.toDate(&ok);
    // Without a readable date the caller's month is kept, or 1 if none was passed. The month used
    // is handed back through the same pointer.
    int16_t monat = buchungsmonat ? *buchungsmonat : int16_t(1);
    if (ok)
        monat = GeschäftsmonatErmitteln(int16_t(datum.month()));
    if (buchungsmonat)
        *buchungsmonat = monat;

    std::array<QString, 3> konten;
    for (size_t i = 0; i < 3; ++i) {
        konten[i] = e.Konto[i].trimmed();
        salden[i].Konto = konten[i];
    }
    const std::array<Currency, 3> umsatz = MonatsumsatzErmitteln(konten, e, lage);

    const Currency b = Betrag(e.Brutto), n = Betrag(e.Netto), u = Betrag(e.UStBetrag);
    for (size_t i = 0; i < 3; ++i) {
        const QString& konto = konten[i];
        if (konto.isEmpty())
            continue;
        // An account without values in the booking year starts at 0; the booking still moves it.
        const bool werte = MonatswerteLaden(konto, m.AktuellesBuchungsjahr, false);
        const BuchungsWerte* alt = lage.Gespeichert;
        bool früher = false;
        // A saved booking from an earlier business month is contained in the stored month values,
        // where the row filter of MonatsumsatzErmitteln cannot reach it. If it was saved in month
        // 2 and is now dated in month 3, it must be subtracted below. In the same month the filter
        // has already left it out.
        if (lage.Bearbeitung && !lage.Neu && alt && alt->LfdNr > 0) {
            const int16_t altMonat = GeschäftsmonatErmitteln(int16_t(alt->Belegdatum.month()));
            früher = altMonat < monat && KontoDerBuchung(*alt, konto);
        }
        Currency betrag;
        if (i == 0)
            betrag = e.EA ? -b : b;
        else if (i == 1)
            betrag = e.EA ? n : -n;
        else
            betrag = e.EA ? u : -u;

        // MonatswerteSaldo is given no account and works on what MonatswerteLaden loaded just
        // before, so the two calls must stay together within one pass. For month 3 it covers the
        // values up to month 2.
        Currency vorher = (werte ? MonatswerteSaldo(0, int16_t(monat - 1), true) : Currency()) + umsatz[i];
        if (früher) {
            const Currency ab = Betrag(alt->Betrag[1]), an = Betrag(alt->Betrag[2]), au = Betrag(alt->Betrag[3]);
            const QString altA = Text(alt->Konto[1]), altG = Text(alt->Konto[2]);
            Currency altBetrag;
            // The account may have changed places since it was saved, so its old role decides the
            // amount. If it is the start account now but was the contra account with net 100 and
            // EA false, its old effect was -100, and subtracting that raises the balance by 100.
            if (i == 0) {
                if (Gleich(konto, altA))
                    altBetrag = alt->EA ? -ab : ab;
                else if (Gleich(konto, altG))
                    altBetrag = alt->EA ? an : -an;
            } else if (i == 1) {
                if (Gleich(konto, altG))
                    altBetrag = alt->EA ? an : -an;
                else if (Gleich(konto, altA))
                    altBetrag = alt->EA ? -ab : ab;
            } else {
                altBetrag = alt->EA ? au : -au;
            }
            vorher -= altBetrag;
        }
        salden[i].Vorher = vorher;
        salden[i].Nachher = vorher + betrag;
    }
    return salden;
}

QString SaldoText(Currency saldo)
{
    const QString format = OffenerMandant().Zahlenformate[1];
    if (!format.isEmpty())
        return Format(Variant(saldo), format);
    // Without a client format the sign is shown as a letter: -50 appears as 50 with "H" for
    // credit, a positive balance with "S" for debit.
    const QString zahl = Format(Variant(saldo.abs()), QStringLiteral("###,###,##0.00"));
    return saldo.isZero() ? QStringLiteral("0,00 ±") : zahl + (saldo > Currency() ? QStringLiteral(" S") : QStringLiteral(" H"));
}

QString BetragText(const Variant& betrag)
{
    if (betrag.isNullOrEmpty())
        return {};
    // An empty amount stays empty. In the default format the section for zero holds just a blank,
    // so a zero is not printed as 0,00.
    const QString format = OffenerMandant().Zahlenformate[2];
    return Format(betrag, format.isEmpty() ? QStringLiteral("###,###,##0.00;-###,###,##0.00; ; ") : format);
}
