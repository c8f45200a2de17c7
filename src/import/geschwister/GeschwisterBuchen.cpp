// The take-over run: checks before the first row, the preparation, the loop, and the steps that
// turn a cash-book row, a collective document, an invoice or a payment into one booking.
//
// The run is one transaction of the workspace, which also covers the source file's flags. Every
// booking (accounts it creates, split lines, posting, Journal row, source mark) is one savepoint
// of it: a failure undoes that booking alone and is counted. A collective document is one
// savepoint as a whole: when any of its groups fails, none stays and no row is marked.
#include <algorithm>

#include "base/Uhr.h"
#include "core/Belegkreise.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Text.h"
#include "core/Waehrung.h"
#include "core/Werte.h"
#include "import/geschwister/GeschwisterIntern.h"
#include "import/geschwister/Importmarken.h"
#include "platform/dao/Transaktion.h"
#include "posting/Buchen.h"
#include "posting/Nummern.h"

namespace geschwister {

namespace {

const QString CR = QStringLiteral("\r");

// Decimals outside 0 to 4 are taken as "not set" and replaced by the system's decimals, clamped to
// the same range. Anteil relies on this range when it builds its power of ten.
int16_t Normstellen(int16_t stellen)
{
    if (stellen < 0 || stellen > 4)
        stellen = int16_t(std::clamp(SystemNachkommastellen(), 0, 4));
    return stellen;
}

// a × z / n, rounded half away from zero to the decimals, computed exactly.
Currency Anteil(Currency a, Currency z, Currency n, int16_t stellen)
{
    // A zero divisor gives a zero share instead of a division error. Cash rows of kind U or S
    // reach this when the source amount is zero.
    if (n.isZero())
        return Currency();
    // f is the raw size of one unit of the last kept decimal, 10^(4 - decimals). For 119.00 × 19 /
    // 119 at 2 decimals f is 100: 1190000 × 190000 / (1190000 × 100) gives 1900, and 1900 × 100 is
    // raw 190000, that is 19.00.
    __int128 f = 1;
    for (int i = Normstellen(stellen); i < 4; ++i)
        f *= 10;
    // The product of two raw amounts can exceed 64 bits, so the multiplication and the division
    // stay in 128 bits. There is one rounding only, at the end.
    const __int128 q = divRoundHalfAway(__int128(a.raw()) * z.raw(), __int128(n.raw()) * f);
    return Currency::fromRaw(int64_t(q * f));
}

// Empty and unconvertible values both count as zero, so a caller cannot tell them apart from a
// real zero.
Currency Betrag(const Variant& v)
{
    if (v.isNullOrEmpty())
        return Currency();
    bool ok = false;
    const Currency c = v.toCurrency(&ok);
    return ok ? c : Currency();
}

QString Text(const Variant& v) { return v.isNullOrEmpty() ? QString() : v.toString(); }

void Abbrechen(dao::Recordset* rs)
{
    // This runs inside catch handlers. An exception from CancelUpdate must not replace the error
    // being handled or leave the handler early, so it is swallowed.
    try {
        if (rs && rs->EditMode() != 0)
            rs->CancelUpdate();
    } catch (...) {
    }
}

bool Fremdwährung(const Übernahmelauf& l, const QString& währung)
{
    // Prüfen uses the same comparison to decide which rows need an exchange rate. If the two drift
    // apart, a row can get here without its rate having been checked.
    return währung.compare(l.m.AktuelleHauptwährung.trimmed(), Qt::CaseInsensitive) != 0;
}

}  // namespace

void WährungBestimmen(Übernahmelauf& l, const QString& währung, Date datum)
{
    // Umrechnen, Währungsfelder and RundungsdifferenzBuchen read these fields from the run state,
    // so they must be set for each booking before its amounts are converted. Otherwise the values
    // of the previous row would apply.
    l.Buchungswährung = währung;
    if (Fremdwährung(l, währung)) {
        const Wechselkurs k = WechselkursErmitteln(Variant(währung), Variant(datum));
        l.Kurs = k.Kurs;
        // Umrechnen divides by the unit, so a unit of 0 is replaced by 1.
        l.Einheit = k.Einheit == 0 ? 1 : k.Einheit;
        l.Stellen = k.Nachkommastellen;
        l.InHauptwährung = false;
    } else {
        l.Kurs = 1;
        l.Einheit = 1;
        l.Stellen = l.m.AktuelleNachkommastellen;
        l.InHauptwährung = true;
    }
}

namespace {

void KursBestimmen(Übernahmelauf& l, const QString& währung, Date datum) { WährungBestimmen(l, währung, datum); }

// An amount of the booking currency in the main currency.
Currency Umrechnen(const Übernahmelauf& l, Currency betrag)
{
    // Main currency amounts are only rounded and skip the floating-point path below.
    if (l.InHauptwährung)
        return Runden(betrag, l.Hauptstellen);
    // The rate applies to a number of units: 5000 at a rate of 0.65 per 100 units is 5000 × 0.65 /
    // 100 = 32.50.
    return AufStellenRunden(betrag.toDouble() * l.Kurs / l.Einheit, l.Hauptstellen);
}

void BelegnummerWeiter(Übernahmelauf& l)
{
    // Called after a booking has been committed, so a failed booking does not use up a number. The
    // remembered number is what ImportAbschließen stores for the document circle.
    l.LetzteBelegnummer = l.NächsteBelegnummer;
    WertHochzählen(l.NächsteBelegnummer);
}

void Währungsfelder(Übernahmelauf& l, dao::Recordset& rs, const Variant& währungsbetrag)
{
    // Everything except the amount comes from the run state, so WährungBestimmen must already have
    // run for this booking.
    rs.SetValue(QStringLiteral("StapelNr"), l.Stapelnummer);
    rs.SetValue(QStringLiteral("Währung"), l.Buchungswährung.left(5));
    rs.SetValue(QStringLiteral("Währungkurs"), l.Kurs);
    rs.SetValue(QStringLiteral("Währungseinheit"), l.Einheit);
    rs.SetValue(QStringLiteral("Währungsstellen"), l.Stellen);
    rs.SetValue(QStringLiteral("Währungsbetrag"), währungsbetrag);
}

// Copies an account that the client lacks from the QZ-Kasse accounts.
void KasseKontoKopieren(Übernahmelauf& l, const QString& konto)
{
    if (konto.trimmed().isEmpty())
        return;
    auto& kt = *l.m.KontenTabelle;
    // An account the client already has is left as it is; the source's version does not overwrite
    // it.
    kt.Seek(QStringLiteral("="), {Variant(konto)});
    if (!kt.NoMatch())
        return;
    // The map is keyed by upper-case account numbers, hence the conversion. An account missing
    // there too is not created, unlike in FehlkontoAnlegen.
    const auto it = l.KasseKonten.find(konto.toUpper());
    if (it == l.KasseKonten.end())
        return;
    kt.AddNew();
    try {
        // The loop goes over the client's fields and looks each one up by name in the source.
        // Source columns unknown to the client are thereby ignored, and fields without a source
        // value keep their default.
        for (int i = 0; i < kt.FieldCount(); ++i) {
            const QString name = kt.Fields(i).Name();
            const int p = Feldposition(l.KasseKontenfelder, name);
            if (p < 0 || size_t(p) >= it->second.size() || it->second[size_t(p)].isNullOrEmpty())
                continue;
            try {
                kt.SetValue(name, it->second[size_t(p)]);
            } catch (const dao::Fehler&) {
                // a value the client's field does not take keeps the field's default
            }
        }
        // Set after the copy, so accounts of kind B get Saldierung whatever the source row held.
        if (Text(kt.Value(QStringLiteral("Kontoart"))).compare(QStringLiteral("B"), Qt::CaseInsensitive) == 0)
            kt.SetValue(QStringLiteral("Saldierung"), true);
        kt.Update();
    } catch (...) {
        // The accounts table is shared by the whole run, so the half-filled row must be dropped
        // before the error goes on to the booking's own handler.
        Abbrechen(&kt);
        throw;
    }
    // Counted for the current booking only. The caller adds it to the result after its commit, so
    // accounts that were rolled back are not reported.
    ++l.NeueKontenDieserBuchung;
}

}  // namespace

Currency Runden(Currency c, int16_t stellen) { return c.rounded(Normstellen(stellen)); }

bool Gesperrt(const Übernahmelauf& l, Date datum)
{
    const Date d = datum.dateOnly();
    // Locks are kept for the open fiscal year only; a date outside it is reported as not locked.
    if (d < l.m.GeschäftsjahrVon || d > l.m.GeschäftsjahrBis)
        return false;
    // The lock table is indexed by fiscal month, not calendar month, and uses 1 to 12. The range
    // check guards the array access.
    const int16_t monat = GeschäftsmonatErmitteln(int16_t(d.month()));
    return monat >= 1 && monat <= 12 && l.m.Monatssperren[size_t(monat)];
}

void QuellzeileMarkieren(Übernahmelauf& l, size_t zeile)
{
    const Variant schlüssel = l.q.Wert(zeile, l.q.Schlüsselfeld);
    // A row without a key cannot be marked and would be offered again on the next run. Throwing
    // makes the caller's savepoint undo the booking as well.
    if (schlüssel.isNullOrEmpty())
        throw dao::Fehler(3058, QStringLiteral("Der Datensatz hat keinen Schlüssel."));
    // A writable source gets the flag in its own row; for a read-only source the mark is kept by
    // ImportmarkeSetzen. Callers do this before their commit, so booking and mark stand or fall
    // together.
    if (l.q.Quelle->Beschreibbar())
        l.q.Quelle->FlagSetzen(l.q.Tabelle, l.q.Schlüsselfeld, schlüssel, l.q.Markenfeld, true);
    else
        ImportmarkeSetzen(int16_t(l.q.Art), l.q.Datei, l.q.Tabelle, schlüssel);
}

void ZeilenbeträgeUmrechnen(Übernahmelauf& l, Splittzeile& z)
{
    // An absent side stays absent, and its field is then not written to the split row. Each line
    // is rounded by itself, which is why converted lines can differ in sum although the originals
    // balance.
    if (z.SollW)
        z.Soll = Umrechnen(l, *z.SollW);
    if (z.HabenW)
        z.Haben = Umrechnen(l, *z.HabenW);
}

void FehlkontoAnlegen(Übernahmelauf& l, const QString& konto)
{
    if (konto.trimmed().isEmpty())
        return;
    auto& kt = *l.m.KontenTabelle;
    // Does nothing for an existing account, so several lines of a booking may name the same one.
    kt.Seek(QStringLiteral("="), {Variant(konto)});
    if (!kt.NoMatch())
        return;
    kt.AddNew();
    try {
        // The placeholder gets just enough to be posted to; its description names the import that
        // created it, so it can be found and completed later.
        kt.SetValue(QStringLiteral("KontoNr"), konto);
        kt.SetValue(QStringLiteral("Kontoart"), QStringLiteral("B"));
        kt.SetValue(QStringLiteral("Bezeichnung"), l.q.Art == Quellart::Fakt ? QStringLiteral("<Fehlkonto QZ-Fakt-Import>")
                                                                              : QStringLiteral("<Fehlkonto QZ-DTA-Import>"));
        kt.SetValue(QStringLiteral("Saldierung"), true);
        kt.Update();
    } catch (...) {
        Abbrechen(&kt);
        throw;
    }
    ++l.NeueKontenDieserBuchung;
}

void RundungsdifferenzBuchen(Übernahmelauf& l, std::vector<Splittzeile>& zeilen)
{
    // In the main currency no conversion took place, so a difference there is not a rounding
    // effect and is left alone.
    if (l.InHauptwährung)
        return;
    // Example at a rate of 0.93: two Haben lines of 10.05 become 9.35 each, together 18.70, while
    // the Soll line of 20.10 becomes 18.69. The extra line then carries 0.01 in Soll.
    Currency soll, haben;
    for (const Splittzeile& z : zeilen) {
        soll += z.Soll.value_or(Currency());
        haben += z.Haben.value_or(Currency());
    }
    if (soll == haben)
        return;
    // The line has amounts in the main currency only, since the booking currency already balances.
    // Fehlkonto stays false, so the rounding account is not created here; Prüfen refuses
    // foreign-currency invoices when none is set.
    Splittzeile r;
    r.KontoNr = l.Rundungskonto;
    r.Buchungstext = QStringLiteral("Rundungsdifferenz Fakt-Fremdwährung").left(l.Splitttextlänge);
    if (soll < haben)
        r.Soll = haben - soll;
    else
        r.Haben = soll - haben;
    zeilen.push_back(r);
}

bool ZahlungszeilenErzeugen(Übernahmelauf& l, size_t zeile, std::vector<Splittzeile>& zeilen)
{
    // The key goes through Markenschlüssel just as in Gruppieren; without it, equal payment
    // numbers might not match.
    const auto it = l.Zweckzeilen.find(Markenschlüssel(l.q.Wert(zeile, QStringLiteral("ZahlungNr"))));
    if (it == l.Zweckzeilen.end() || it->second.empty()) {
        ++l.e.FehlendeZeilen;
        return false;
    }
    // Payments are booked in the main currency. Conversion is therefore plain rounding, and
    // RundungsdifferenzBuchen returns at once for them.
    l.Buchungswährung = l.m.AktuelleHauptwährung;
    l.Kurs = l.Einheit = 1;
    l.Stellen = l.m.AktuelleNachkommastellen;
    l.InHauptwährung = true;
    // "G" is a credit transfer and uses account positions 0 to 4; other kinds use 5 to 9. Within
    // each block the order is bank, counterpart, VAT, discount, VAT on the discount.
    const bool gs = Text(l.q.Wert(zeile, QStringLiteral("Art"))) == QStringLiteral("G");
    const Sachkonten& k = l.angaben.Konten;
    auto setzen = [&](Splittzeile& z, bool soll, Currency betrag) {
        (soll ? z.SollW : z.HabenW) = betrag;
        ZeilenbeträgeUmrechnen(l, z);
    };

    // The bank line must come first: SplittbuchungSchreiben takes the outgoing account, the gross
    // amount and the booking text from the first line.
    Splittzeile bank;
    bank.KontoNr = k[gs ? 0 : 5].trimmed();
    bank.Buchungstext = QStringLiteral("DTA-Zahlung");
    // Bank and counterpart accounts are created when missing. The VAT and discount lines below
    // leave the flag false, so theirs are not.
    bank.Fehlkonto = true;
    // A credit transfer takes money from the bank and goes to Haben; the other kinds go to Soll.
    setzen(bank, !gs, Runden(Betrag(l.q.Wert(zeile, QStringLiteral("ZahlungGesamt"))), l.Stellen));
    zeilen.push_back(bank);

    const Currency ustSatz = gs ? l.UStSatzGS : l.UStSatzLS;
    Currency skontoSumme;
    // A column the source lacks reads as null, which becomes zero or an empty text further on.
    auto wert = [&](size_t z, const char* feld) {
        const int p = Feldposition(l.Zweckfelder, QString::fromUtf8(feld));
        return p < 0 ? Variant::null() : l.Zweck[z][size_t(p)];
    };
    for (const size_t z : it->second) {
        const QString op = Text(wert(z, "OPVorgangNr")).trimmed();
        QString datum;
        if (!op.isEmpty()) {
            bool ok = false;
            const Date d = wert(z, "Vorgangsdatum").toDate(&ok);
            if (ok)
                datum = d.toQDate().toString(QStringLiteral("dd.MM.yy"));
        }
        Currency s = Betrag(wert(z, "SkontoBetrag"));
        const Currency b = Betrag(wert(z, "Zahlungsbetrag"));
        // The sum keeps the sign, because it later decides the side of the discount line; the item
        // itself uses the absolute value.
        skontoSumme += s;
        s = s.abs();
        // A positive payment goes opposite to the bank line, a negative one to the bank's side.
        const bool soll = (b > Currency()) == gs;
        // The item is settled with the paid amount plus the discount. A credit transfer of 98.00
        // with 2.00 discount clears 100.00 in Soll, against 98.00 bank and 2.00 discount in Haben.
        const Currency a = Runden(b.abs() + s, l.Stellen);

        Splittzeile posten;
        posten.KontoNr = k[gs ? 1 : 6].trimmed();
        posten.Buchungstext = (op.isEmpty() ? QStringLiteral("DTA-Zahlung: ") + Text(wert(z, "Verwendungszweck"))
                                            : QStringLiteral("DTA-Zahlung für: ") + op + QStringLiteral(" vom: ") + datum)
                                  .left(l.Splitttextlänge);
        posten.Fehlkonto = true;
        setzen(posten, soll, a);
        // The amount includes VAT: 100.00 at 19 % holds 100 × 19 / 119 = 15.97 VAT, leaving 84.03
        // for the counterpart. A rate of zero, also the result of a blank VAT account, leaves the
        // item as one line.
        if (ustSatz > Currency()) {
            // The VAT share: to four decimals, then to the booking currency's decimals.
            const Currency anteil = Runden(Anteil(a, ustSatz, Currency::fromUnits(100) + ustSatz, 4), l.Stellen);
            Splittzeile ust;
            ust.KontoNr = k[gs ? 2 : 7].trimmed();
            ust.Buchungstext = (op.isEmpty() ? QStringLiteral("DTA-USt-Anteil")
                                             : QStringLiteral("DTA-USt-Anteil für: ") + op + QStringLiteral(" vom: ") + datum)
                                   .left(l.Splitttextlänge);
            setzen(ust, soll, anteil);
            posten.SollW.reset();
            posten.HabenW.reset();
            // The net part is the remainder, not a second rounded share, so both lines add up to
            // the full amount exactly.
            setzen(posten, soll, a - anteil);
            zeilen.push_back(posten);
            zeilen.push_back(ust);
        } else {
            zeilen.push_back(posten);
        }
    }
    // One discount line covers the whole payment, however many items contributed to it.
    if (!skontoSumme.isZero()) {
        const Currency q = gs ? l.SkontoUStSatzGS : l.SkontoUStSatzLS;
        const Currency betrag = skontoSumme.abs();
        // The discount is split like the items: 2.00 at 19 % gives 0.32 VAT and 1.68 net. Again
        // the net part is found by subtraction, so the booking stays balanced.
        const Currency skontoUSt = q > Currency() ? Anteil(betrag, q, Currency::fromUnits(100) + q, l.Stellen) : Currency();
        // A discount received (credit transfer) goes to Haben, a discount granted to Soll; a
        // negative discount sum turns the side.
        const bool soll = (skontoSumme > Currency()) != gs;
        Splittzeile skonto;
        skonto.KontoNr = k[gs ? 3 : 8].trimmed();
        skonto.Buchungstext = QStringLiteral("DTA-Skontoabzug");
        setzen(skonto, soll, betrag - skontoUSt);
        zeilen.push_back(skonto);
        if (skontoUSt > Currency()) {
            Splittzeile korrektur;
            korrektur.KontoNr = k[gs ? 4 : 9].trimmed();
            korrektur.Buchungstext = QStringLiteral("DTA-Skontoabzug USt-Korrektur");
            setzen(korrektur, soll, skontoUSt);
            zeilen.push_back(korrektur);
        }
    }
    return true;
}

void SplittbuchungSchreiben(Übernahmelauf& l, size_t zeile, std::vector<Splittzeile>& zeilen, Date belegdatum,
                            const Variant& ustIdNr)
{
    // Refused before anything is written; the row is not marked and the document number is not
    // used up.
    if (Gesperrt(l, belegdatum)) {
        ++l.e.Gesperrt;
        return;
    }
    // The bank total and the purpose lines come from separate source fields and may disagree. Such
    // a payment is counted and left out before the savepoint opens.
    if (l.q.Art == Quellart::Zahlungen) {
        Currency soll, haben;
        for (const Splittzeile& z : zeilen) {
            soll += z.Soll.value_or(Currency());
            haben += z.Haben.value_or(Currency());
        }
        if (soll != haben) {
            ++l.e.Unausgeglichen;
            return;
        }
    }
    // The list must not be empty. The callers ensure this by skipping payments and invoices
    // without lines.
    const Splittzeile& erste = zeilen.front();
    bool ea = false;
    Currency brutto;
    Variant währungsbetrag = Variant::null();
    // The side of the first line gives the direction of the whole booking: EA is false for Soll
    // and true for Haben. If both are zero or absent, the gross amount is zero and the currency
    // amount stays null.
    if (erste.Soll && !erste.Soll->isZero()) {
        brutto = *erste.Soll;
        währungsbetrag = erste.SollW ? Variant(*erste.SollW) : Variant::null();
    } else if (erste.Haben && !erste.Haben->isZero()) {
        brutto = *erste.Haben;
        ea = true;
        währungsbetrag = erste.HabenW ? Variant(*erste.HabenW) : Variant::null();
    }
    dao::Database& db = *l.m.MandantDatenbank;
    // The run's counter moves on only after the commit, so the next booking reuses the number of a
    // failed one.
    const int32_t lfdNr = l.NächsteLfdNr;
    l.NeueKontenDieserBuchung = 0;
    try {
        // Opened inside the transaction of the run, this acts as the savepoint. Leaving the block
        // without Commit undoes the accounts, split rows, Journal row and mark of this booking.
        dao::Transaktion t(ArbeitsbereichHolen());
        // Accounts are created before the split rows and the posting that refer to them. A blank
        // account number stops the booking here.
        for (const Splittzeile& z : zeilen) {
            if (z.KontoNr.trimmed().isEmpty())
                throw dao::Fehler(3315, QStringLiteral("Eine Splittzeile hat kein Konto."));
            if (z.Fehlkonto)
                FehlkontoAnlegen(l, z.KontoNr);
        }
        auto& sp = *l.Zielsplitt;
        int16_t lfdZeile = 1;
        for (const Splittzeile& z : zeilen) {
            sp.AddNew();
            sp.SetValue(QStringLiteral("LfdNr"), lfdNr);
            sp.SetValue(QStringLiteral("LfdZeile"), lfdZeile++);
            sp.SetValue(QStringLiteral("KontoNr"), z.KontoNr);
            sp.SetValue(QStringLiteral("Buchungstext"), z.Buchungstext);
            if (z.SollW)
                sp.SetValue(QStringLiteral("SollW"), *z.SollW);
            if (z.HabenW)
                sp.SetValue(QStringLiteral("HabenW"), *z.HabenW);
            if (z.Soll)
                sp.SetValue(QStringLiteral("Soll"), *z.Soll);
            if (z.Haben)
                sp.SetValue(QStringLiteral("Haben"), *z.Haben);
            sp.Update();
        }
        // The posting works on the stored split rows, so they are read back in line order after
        // all have been written.
        auto gespeichert = db.OpenRecordset(QStringLiteral("SELECT * FROM Splittbuchungen WHERE LfdNr = ? ORDER BY LfdZeile"),
                                            dao::RecordsetTyp::Dynaset, 0, {Variant(lfdNr)});
        Buchungspaar paar;
        // Slot 2 is also the one BuchungsWerteLaden fills for cash rows. The values are set by
        // hand because the Journal row does not exist yet.
        BuchungsWerte& w = paar[2];
        w.LfdNr = lfdNr;
        w.EA = ea;
        w.Splittbuchung = true;
        w.Belegdatum = belegdatum;
        w.Betrag[1] = brutto;
        w.Konto[1] = erste.KontoNr;
        // A refused posting is turned into an exception so that it takes the same rollback path as
        // a database error.
        if (!KontenwerteVerbuchen(paar, gespeichert.get(), nullptr, 0))
            throw dao::Fehler(3146, QStringLiteral("Die Buchung konnte nicht verbucht werden."));
        auto& j = *l.Zieljournal;
        j.AddNew();
        j.SetValue(QStringLiteral("Splittbuchung"), true);
        j.SetValue(QStringLiteral("Ausgangskonto"), erste.KontoNr);
        j.SetValue(QStringLiteral("EA"), ea);
        j.SetValue(QStringLiteral("Belegdatum"), belegdatum);
        // Cut to the size of the client's field, which ImportDurchführen read from the table
        // definition.
        j.SetValue(QStringLiteral("Belegnummer"), l.NächsteBelegnummer.left(l.Beleglänge));
        j.SetValue(QStringLiteral("LfdNr"), lfdNr);
        j.SetValue(QStringLiteral("Brutto"), brutto);
        j.SetValue(QStringLiteral("Buchungstext"), erste.Buchungstext.left(l.Textlänge));
        if (l.q.Art == Quellart::Fakt)
            j.SetValue(QStringLiteral("UStIdNr"), Text(ustIdNr).left(15));
        Währungsfelder(l, j, währungsbetrag);
        j.Update();
        QuellzeileMarkieren(l, zeile);
        t.Commit();
    } catch (const std::exception&) {
        // The transaction object is already gone when the handler runs. The recordsets outlive the
        // booking, so pending edits must be dropped or the next AddNew would start on a
        // half-filled row. The error is only counted and the run goes on.
        Abbrechen(l.Zielsplitt.get());
        Abbrechen(l.Zieljournal.get());
        Abbrechen(l.m.KontenTabelle.get());
        ++l.e.Fehlerhafte;
        return;
    }
    ++l.NächsteLfdNr;
    ++l.e.ImportierteBuchungen;
    l.e.NeueKonten += l.NeueKontenDieserBuchung;
    BelegnummerWeiter(l);
}

void KassenbuchungÜbernehmen(Übernahmelauf& l, size_t zeile)
{
    const Quellsätze& q = l.q;
    auto feld = [&](const char* name) { return q.Wert(zeile, QString::fromUtf8(name)); };
    bool ok = false;
    const Date datum = feld("Belegdatum").toDate(&ok);
    // The currency must be known before any amount is rounded or converted. A source without a
    // currency field takes the one from the run's settings.
    KursBestimmen(l, l.QuelleMitWährung ? Text(feld("Währung")) : l.angaben.Währung, datum);
    if (Gesperrt(l, datum)) {
        ++l.e.Gesperrt;
        return;
    }
    const QString rechenart = Text(feld("Rechenart")).trimmed().toUpper();
    // B, U and an empty kind start from the gross amount, the others from the net amount. Only the
    // starting amount is converted; the other one is derived from it.
    const bool brutto_art = rechenart == QStringLiteral("B") || rechenart == QStringLiteral("U") || rechenart.isEmpty();
    Currency brutto = Betrag(feld("Brutto")), netto = Betrag(feld("Netto"));
    Currency ust = Betrag(feld("UStBetrag"));
    const Currency prozent = Betrag(feld("UStProzent"));
    // The VAT as read and the starting amount are kept before conversion, because kinds U and S
    // need the source's own ratio.
    const Currency ustGelesen = ust;
    const Currency wb = Runden(l.QuelleMitWährung ? Betrag(feld("Währungsbetrag")) : (brutto_art ? brutto : netto), l.Stellen);
    const Currency ausgang = brutto_art ? brutto : netto;
    (brutto_art ? brutto : netto) = Umrechnen(l, wb);
    const Currency hundert = Currency::fromUnits(100);
    if (!ust.isZero()) {
        // The VAT follows the converted amount: the rate applies to it, or the source's ratio of
        // amount to VAT is kept.
        if (rechenart == QStringLiteral("B") || rechenart.isEmpty()) {
            // The rate is contained in the gross amount: 119.00 at 19 % gives 119 × 19 / 119 =
            // 19.00 VAT and 100.00 net. The net amount is the difference, so the three figures
            // agree to the cent.
            ust = Anteil(brutto, prozent, hundert + prozent, l.Hauptstellen);
            netto = brutto - ust;
        } else if (rechenart == QStringLiteral("N")) {
            // Here the rate is added on top: a net amount of 100.00 at 19 % gives 19.00 VAT and
            // 119.00 gross.
            ust = Anteil(netto, prozent, hundert, l.Hauptstellen);
            brutto = netto + ust;
        } else if (rechenart == QStringLiteral("U")) {
            // No rate is used. If 119.00 with 19.00 VAT was converted to 59.50, the VAT becomes
            // 59.50 × 19 / 119 = 9.50.
            ust = Anteil(brutto, ustGelesen, ausgang, l.Hauptstellen);
            netto = brutto - ust;
        } else if (rechenart == QStringLiteral("S")) {
            ust = Anteil(netto, ustGelesen, ausgang, l.Hauptstellen);
            brutto = netto + ust;
        }
    } else if (brutto_art) {
        // Without a VAT amount gross and net are equal, even if the row names a percentage.
        netto = brutto;
    } else {
        brutto = netto;
    }
    const QString aus = Text(feld("Ausgangskonto")).trimmed();
    const QString geg = Text(feld("Gegenkonto")).trimmed();
    const QString ustKonto = Text(feld("UStKonto")).trimmed();

    auto& j = *l.Zieljournal;
    l.NeueKontenDieserBuchung = 0;
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        // The accounts must be there before the posting below, and inside the savepoint so that a
        // failure removes them again.
        KasseKontoKopieren(l, aus);
        KasseKontoKopieren(l, geg);
        KasseKontoKopieren(l, ustKonto);
        j.AddNew();
        // The plain copy comes first and the computed values are set over it. Reversing this would
        // bring back the unconverted source amounts.
        for (const auto& [name, pos] : l.Feldkopie) {
            const Variant& v = q.Zeilen[zeile][size_t(pos)];
            if (v.isNullOrEmpty())
                continue;
            try {
                j.SetValue(name, v);
            } catch (const dao::Fehler&) {
                // a value the client's field does not take keeps the field's default
            }
        }
        j.SetValue(QStringLiteral("Brutto"), brutto);
        j.SetValue(QStringLiteral("Netto"), netto);
        j.SetValue(QStringLiteral("UStBetrag"), ust);
        if (geg.isEmpty() && !ustKonto.isEmpty()) {
            // A VAT-only row: the VAT account becomes the contra account.
            j.SetValue(QStringLiteral("Gegenkonto"), ustKonto);
            j.SetValue(QStringLiteral("UStKonto"), Variant::null());
            j.SetValue(QStringLiteral("Netto"), ust);
            j.SetValue(QStringLiteral("UStBetrag"), Currency());
            j.SetValue(QStringLiteral("Buchungsart"), QStringLiteral("FR"));
        }
        // With numbers taken over, the copied source number stays; otherwise the run assigns the
        // next one and advances it after the commit.
        if (!l.BelegNrÜbernehmen)
            j.SetValue(QStringLiteral("Belegnummer"), l.NächsteBelegnummer.left(l.Beleglänge));
        // Matches the calculation above, which treats an empty kind as B.
        if (Text(j.Value(QStringLiteral("Rechenart"))).trimmed().isEmpty())
            j.SetValue(QStringLiteral("Rechenart"), QStringLiteral("B"));
        j.SetValue(QStringLiteral("LfdNr"), l.NächsteLfdNr);
        j.SetValue(QStringLiteral("Splittbuchung"), false);
        Währungsfelder(l, j, wb);
        Buchungspaar paar;
        // The posting values are read from the row being edited, so every field has to be set
        // before this point.
        BuchungsWerteLaden(2, paar, j);
        if (!KontenwerteVerbuchen(paar, nullptr, nullptr, 0))
            throw dao::Fehler(3146, QStringLiteral("Die Buchung konnte nicht verbucht werden."));
        j.Update();
        QuellzeileMarkieren(l, zeile);
        t.Commit();
    } catch (const std::exception&) {
        Abbrechen(&j);
        Abbrechen(l.m.KontenTabelle.get());
        ++l.e.Fehlerhafte;
        return;
    }
    ++l.NächsteLfdNr;
    ++l.e.ImportierteBuchungen;
    l.e.NeueKonten += l.NeueKontenDieserBuchung;
    if (!l.BelegNrÜbernehmen)
        BelegnummerWeiter(l);
}

void SammelbelegÜbernehmen(Übernahmelauf& l, const std::vector<Sammelsumme>& summen)
{
    if (summen.empty())
        return;
    const Date datum = l.angaben.Sammelbelegdatum;
    KursBestimmen(l, l.angaben.Währung, datum);
    if (Gesperrt(l, datum)) {
        // Every group counts as locked. The last number was set before the run started, so it is
        // cleared here; otherwise ImportAbschließen would store a number no booking carries.
        l.e.Gesperrt += long(summen.size());
        l.LetzteBelegnummer.clear();
        return;
    }
    auto& j = *l.Zieljournal;
    l.NeueKontenDieserBuchung = 0;
    // A local counter, copied back only after the commit, because all groups are undone together.
    int32_t lfdNr = l.NächsteLfdNr;
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        for (const Sammelsumme& g : summen) {
            // A group is booked on its Soll side when that is positive, otherwise with its Haben
            // amount. The other side is not used.
            const bool ea = g.Soll > Currency();
            const Currency wb = Runden(ea ? g.Soll : g.Haben, l.Stellen);
            const Currency brutto = Umrechnen(l, wb);
            KasseKontoKopieren(l, g.Ausgangskonto);
            KasseKontoKopieren(l, g.Konto);
            j.AddNew();
            j.SetValue(QStringLiteral("EA"), ea);
            j.SetValue(QStringLiteral("Belegdatum"), datum);
            j.SetValue(QStringLiteral("Ausgangskonto"), g.Ausgangskonto);
            j.SetValue(QStringLiteral("Gegenkonto"), g.Konto);
            j.SetValue(QStringLiteral("Brutto"), brutto);
            // Collective rows carry no VAT, so net equals gross.
            j.SetValue(QStringLiteral("Netto"), brutto);
            j.SetValue(QStringLiteral("Buchungsart"), QStringLiteral("FR"));
            j.SetValue(QStringLiteral("Buchungstext"), QStringLiteral("Sammelbeleg"));
            // All groups share one document number; it is not advanced inside the loop.
            j.SetValue(QStringLiteral("Belegnummer"), l.NächsteBelegnummer.left(l.Beleglänge));
            j.SetValue(QStringLiteral("Rechenart"), QStringLiteral("B"));
            j.SetValue(QStringLiteral("Splittbuchung"), false);
            j.SetValue(QStringLiteral("LfdNr"), lfdNr);
            Währungsfelder(l, j, wb);
            Buchungspaar paar;
            BuchungsWerteLaden(2, paar, j);
            if (!KontenwerteVerbuchen(paar, nullptr, nullptr, 0))
                throw dao::Fehler(3146, QStringLiteral("Die Buchung konnte nicht verbucht werden."));
            j.Update();
            ++lfdNr;
        }
        // Source rows are marked after all groups have been posted. One row that cannot be marked
        // undoes the whole document.
        for (size_t z = 0; z < l.q.Zeilen.size(); ++z)
            QuellzeileMarkieren(l, z);
        t.Commit();
    } catch (const std::exception&) {
        Abbrechen(&j);
        Abbrechen(l.m.KontenTabelle.get());
        l.e.Fehlerhafte += long(summen.size());
        l.LetzteBelegnummer.clear();
        return;
    }
    l.NächsteLfdNr = lfdNr;
    l.e.ImportierteBuchungen += long(summen.size());
    l.e.NeueKonten += l.NeueKontenDieserBuchung;
}

QString ImportAbschließen(Übernahmelauf& l, dao::Transaktion& lauf)
{
    // The commit comes first, so the number circle is not moved on for bookings that did not get
    // stored.
    lauf.Commit();
    l.Zieljournal->Close();
    l.Zielsplitt->Close();
    // An empty last number means that no number was assigned in this run; the client's circle then
    // stays as it is.
    if (!l.LetzteBelegnummer.isEmpty() && l.m.Belegkreislauf >= 0) {
        const size_t kreis = size_t(l.m.Belegkreislauf);
        // The list may be shorter than the circle's index and is extended before the write.
        if (l.m.LetzteBelegnummern.size() <= kreis)
            l.m.LetzteBelegnummern.resize(kreis + 1);
        l.m.LetzteBelegnummern[kreis] = l.LetzteBelegnummer;
        Belegkreisläufe(true);
    }
    const Übernahmeergebnis& e = l.e;
    QString t = QStringLiteral("Importierte Buchungen: %1").arg(e.ImportierteBuchungen) + CR;
    switch (l.q.Art) {
    case Quellart::Kasse:
        t += QStringLiteral("Importierte Konten: %1").arg(e.NeueKonten);
        break;
    case Quellart::Fakt:
        t += QStringLiteral("Fehlende Konten neu erzeugt: %1").arg(e.NeueKonten) + CR +
             QStringLiteral("Fehlende Buchungszeilen in QZ-Fakt: %1").arg(e.FehlendeZeilen);
        break;
    case Quellart::Zahlungen:
        t += QStringLiteral("Fehlende Konten neu erzeugt: %1").arg(e.NeueKonten) + CR +
             QStringLiteral("Fehlende Verwendungszweckzeilen in QZ-DTA: %1").arg(e.FehlendeZeilen);
        break;
    }
    // Refusals and failures are mentioned only when they occurred.
    if (e.Unausgeglichen > 0)
        t += CR + QStringLiteral("Nicht ausgeglichene Zahlungen (nicht importiert): %1").arg(e.Unausgeglichen);
    if (e.Gesperrt > 0)
        t += CR + QStringLiteral("Nicht importiert wegen Monatsabschluss: %1").arg(e.Gesperrt);
    if (e.Fehlerhafte > 0)
        t += CR + QStringLiteral("Fehlerhafte Buchungen (nicht importiert): %1").arg(e.Fehlerhafte);
    return t;
}

}  // namespace geschwister
