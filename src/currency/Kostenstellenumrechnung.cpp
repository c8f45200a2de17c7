/*
 * Revalues the amounts booked on cost centres by a factor, one fiscal month at a time, and stores
 * the differences of a month as one split booking. UmbewertungVerbuchen drives the run: after the
 * checks, each open month gets its own transaction in which the earlier bookings are taken out,
 * the movements are read into a matrix, turned into lines, then written and posted. The steps
 * share the state behind OffenerMandant(), which supplies decimals, main currency and fiscal-year
 * start. New bookings carry "UW" and the reading query skips that mark, so a repeated run replaces
 * its earlier result instead of applying the factor twice.
 */
#include "currency/Kostenstellenumrechnung.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Protokoll.h"
#include "core/Waehrung.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Buchen.h"
#include "posting/Nummern.h"

namespace {

// Konto and Kst pick the account and cost centre from the journal row or from the split line. They
// serve as select column, condition and grouping key alike, so a change here reaches both queries
// consistently.
const QString Konto = QStringLiteral("IIF(NOT Splittbuchung, Journal.Gegenkonto, Splittbuchungen.KontoNr)");
const QString Kst = QStringLiteral("IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle)");
// The LEFT JOIN keeps bookings without split lines as one row, whereas a split booking yields one
// row per line.
const QString Von = QStringLiteral("FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr");
const QString Umbewertung = QStringLiteral("Umbewertung");

// A cost-centre key as text: a whole number without decimals.
QString kstText(const Variant& v)
{
    if (v.isNullOrEmpty())
        return {};
    if (v.isNumber())
        return DoubleText(v.toDouble());
    return v.toString().trimmed();
}

// Two numeric keys compare by value, so 9 comes before 10; as text "10" would come first.
bool kstKleiner(const Variant& a, const Variant& b)
{
    if (a.isNumber() && b.isNumber())
        return a.toDouble() < b.toDouble();
    return kstText(a) < kstText(b);
}

// The main currency's rounding of an amount (the product with the factor), half away from zero.
Currency betragRunden(double wert)
{
    // The product is first taken as an amount of four decimals, ties to even.
    const double zehntausendstel = std::nearbyint(wert * 10000.0);
    // Converting a double outside the int64_t range is undefined, so NaN, infinity and products
    // beyond the limit give a zero amount.
    if (!std::isfinite(zehntausendstel) || std::fabs(zehntausendstel) > 9e18)
        return Currency();
    // Working from the four-decimal raw value removes binary noise before the real rounding: 10.00
    // × 1.2345 becomes raw 123450, and 12.345 then rounds to 12.35 at two decimals. A negative
    // setting takes the system's decimals; more than four would exceed what the raw value holds.
    const int n = OffenerMandant().AktuelleNachkommastellen;
    return Currency::fromRaw(int64_t(zehntausendstel)).rounded(n < 0 ? SystemNachkommastellen() : std::min(n, 4));
}

// Thrown inside a month's transaction to abandon that month. An empty Text means the user has
// already seen a message, so the catching loop shows none.
struct Fehleingabe {
    QString Text;
};

} // namespace

Date FiskalmonatAnfang(int16_t jahr, int16_t monat, int16_t beginn)
{
    // The month argument may exceed 12: with beginn 4, fiscal month 10 gives 13, which is January
    // of the following year.
    return Date::serial(jahr, beginn + monat - 1, 1);
}

Date FiskalmonatEnde(int16_t jahr, int16_t monat, int16_t beginn)
{
    // Day 0 of the following month is the last day of the wanted one, so month lengths and leap
    // years need no table: beginn 1 and monat 2 ask for day 0 of March.
    return Date::serial(jahr, beginn + monat, 0);
}

Umbewertungswerte UmbewertungswerteLesen(dao::Database& db, Date von, Date bis)
{
    Umbewertungswerte w;
    // Comparing NULL with <> is never true in SQL, which explains two forms here: IIF(Soll <> 0,
    // Soll, 0) turns an empty amount into 0, as a NULL operand would make the whole difference
    // NULL and drop the line from the sum; and Buchungsart needs its own IS NULL test, or bookings
    // without a kind would be lost. With EA set, a Netto of 100 counts +100, otherwise −100.
    const QString sql =
        QStringLiteral("SELECT ") + Konto + QStringLiteral(" AS Konto, ") + Kst +
        QStringLiteral(" AS Kst, SUM(IIF(Splittbuchung, IIF(Soll <> 0, Soll, 0), IIF(EA, Netto, 0)) - "
                       "IIF(Splittbuchung, IIF(Haben <> 0, Haben, 0), IIF(EA, 0, Netto))) AS Wert ") +
        Von + QStringLiteral(" WHERE (Belegdatum >= ?) AND (Belegdatum <= ?) AND (") + Kst +
        QStringLiteral(" <> 0) AND (Buchungsart IS NULL OR Buchungsart <> 'UW') GROUP BY ") + Konto + QStringLiteral(", ") + Kst;
    dao::RecordsetPtr rs = db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(von), Variant(bis)});
    struct Zelle {
        QString konto;
        Variant kst;
        Currency wert;
    };
    // The cells are kept aside first, because row and column positions are known only once every
    // account and cost centre has been seen and sorted.
    std::vector<Zelle> zellen;
    std::set<QString> konten;
    std::vector<Variant> kst;
    for (; !rs->Eof(); rs->MoveNext()) {
        Zelle z{rs->Value(0).isNullOrEmpty() ? QString() : rs->Value(0).toString().trimmed(), rs->Value(1), rs->Value(2).toCurrency()};
        konten.insert(z.konto);
        bool neu = true;
        // Keys are matched by their text, the same form the column lookup below uses, so one cost
        // centre cannot get two columns.
        for (const Variant& k : kst)
            if (kstText(k) == kstText(z.kst))
                neu = false;
        if (neu)
            kst.push_back(z.kst);
        zellen.push_back(std::move(z));
    }
    rs->Close();
    // Sorting must precede the building of Spaltennamen: an index found there is also used for
    // Kostenstellen and for the columns of Werte.
    std::sort(kst.begin(), kst.end(), kstKleiner);
    w.Kostenstellen = kst;
    for (const Variant& k : kst)
        w.Spaltennamen << kstText(k);
    for (const QString& k : konten)
        w.Konten << k;
    // Combinations without a movement stay at zero, and the line calculation passes over them.
    w.Werte.assign(size_t(w.Konten.size()), std::vector<Currency>(kst.size()));
    for (const Zelle& z : zellen) {
        const int r = int(w.Konten.indexOf(z.konto));
        const int s = int(w.Spaltennamen.indexOf(kstText(z.kst)));
        // Adds rather than assigns, since accounts the query grouped separately can become equal
        // once trimmed.
        if (r >= 0 && s >= 0)
            w.Werte[size_t(r)][size_t(s)] += z.wert;
    }
    return w;
}

// The join returns a row per split line, so a booking with several such lines is named several
// times. A database error gives the same empty text as a range without findings.
QString BuchungenOhneKostenstelle(dao::Database& db, Date von, Date bis)
{
    QString text;
    try {
        dao::RecordsetPtr rs = db.OpenRecordset(
            QStringLiteral("SELECT ") + Konto + QStringLiteral(" AS Konto, Belegdatum, Belegnummer ") + Von +
                QStringLiteral(" WHERE (Belegdatum >= ?) AND (Belegdatum <= ?) AND (") + Kst + QStringLiteral(" IS NULL OR ") + Kst +
                QStringLiteral(" = 0) AND EXISTS (SELECT KontoNr FROM Konten WHERE Konten.KontoNr = ") + Konto +
                QStringLiteral(" AND Auswertungsart = 'G') ORDER BY Belegdatum, Belegnummer"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(von), Variant(bis)});
        // The length is tested before an entry is appended, so the last entry is complete and the
        // text may run somewhat past 500 characters.
        for (; !rs->Eof() && text.size() <= 500; rs->MoveNext()) {
            const Variant d = rs->Value(1), nr = rs->Value(2);
            if (!text.isEmpty())
                text += QStringLiteral("\r\n");
            text += QStringLiteral("Buchung vom: ") + (d.isNullOrEmpty() ? QString() : d.toDate().toGerman()) +
                    QStringLiteral("  Belegnummer: ") + (nr.isNullOrEmpty() ? QString() : nr.toString());
        }
        rs->Close();
    } catch (const dao::Fehler&) {
        return {};
    }
    return text;
}

// Works on amounts only, without the database. With factor 1.1, a value of 100 gives Soll 10 and a
// value of −50 gives Haben 5; the sums 10 and 5 differ, so the balancing line gets Haben 5.
std::vector<Umbewertungszeile> UmbewertungszeilenBerechnen(const Umbewertungswerte& werte, double faktor, int stellen,
                                                           const QString& ausgleichskonto, const Variant& kostenstelle)
{
    (void)stellen;
    std::vector<Umbewertungszeile> zeilen;
    Currency summeSoll, summeHaben;
    for (size_t r = 0; r < werte.Werte.size(); ++r)
        for (size_t s = 0; s < werte.Kostenstellen.size(); ++s) {
            const Currency v = werte.Werte[r][s];
            if (v.isZero())
                continue;
            Umbewertungszeile z{werte.Konten[int(r)], werte.Kostenstellen[s], {}, {}};
            // The side follows the sign of the movement, not that of the difference. A factor
            // below 1 therefore gives negative amounts on the same side: 100 × 0.9 gives Soll −10.
            if (v > Currency()) {
                z.Soll = betragRunden(v.toDouble() * faktor) - v;
            } else {
                const Currency c = -v;
                z.Haben = betragRunden(c.toDouble() * faktor) - c;
            }
            summeSoll += z.Soll;
            summeHaben += z.Haben;
            zeilen.push_back(z);
        }
    // Comparing the signed sums also covers negative amounts: Soll −10 against Haben 0 puts +10 in
    // Soll of the balancing line, which brings both sides to 0.
    if (summeSoll != summeHaben) {
        Umbewertungszeile a{ausgleichskonto, kostenstelle, {}, {}};
        if (summeSoll < summeHaben)
            a.Soll = summeHaben - summeSoll;
        else
            a.Haben = summeSoll - summeHaben;
        zeilen.push_back(a);
    }
    return zeilen;
}

namespace {

// A booking counts as locked when it has any Festschreibungsdatum or when its StapelNr is exactly
// −1. An empty or unreadable StapelNr does not lock it.
bool gesperrt(const Variant& fest, const Variant& stapel)
{
    if (!fest.isNullOrEmpty())
        return true;
    bool ok = false;
    return !stapel.isNullOrEmpty() && stapel.toLong(&ok) == -1 && ok;
}

// Takes the earlier revaluation bookings of the month out of the account values and the journal.
int früheresEntfernen(dao::Database& db, Date von, Date bis)
{
    int n = 0;
    dao::RecordsetPtr j = db.OpenRecordset(
        QStringLiteral("SELECT * FROM Journal WHERE (Belegdatum >= ?) AND (Belegdatum <= ?) AND (Buchungsart = 'UW')"),
        dao::RecordsetTyp::Dynaset, 0, {Variant(von), Variant(bis)});
    std::vector<int32_t> nummern;
    for (; !j->Eof(); j->MoveNext()) {
        // The account values are reversed from the stored booking, so this has to happen while the
        // journal row and its split lines still exist.
        const int32_t nr = j->Value(QStringLiteral("LfdNr")).toLong();
        Buchungspaar paar;
        // Only side 1 of the pair is filled, which makes the posting a removal; monatBuchen fills
        // side 2 to post a new booking.
        BuchungsWerteLaden(1, paar, *j);
        dao::RecordsetPtr linien = db.OpenRecordset(QStringLiteral("SELECT * FROM Splittbuchungen WHERE LfdNr = ? ORDER BY LfdZeile"),
                                                    dao::RecordsetTyp::Snapshot, 0, {Variant(nr)});
        const Splittzeilenkopie kopie = SplittzeilenKopieren(*linien);
        linien->Close();
        if (!KontenwerteVerbuchen(paar, nullptr, paar[1].Splittbuchung ? &kopie : nullptr, 0))
            throw Fehleingabe{QStringLiteral("Fehler bei der Rückbuchung der bisher vorhandenen Umbewertungs-Buchungen!")};
        if (!JournalHistorieSchreiben({Variant()}, *j, true, {}, false))
            throw Fehleingabe{QStringLiteral("Die Historie der Umbewertungs-Buchung %1 konnte nicht geschrieben werden!").arg(nr)};
        nummern.push_back(nr);
    }
    j->Close();
    // Deleting waits until the journal recordset is closed, so the loop above never moves across
    // rows that have just vanished.
    for (int32_t nr : nummern) {
        db.Execute(QStringLiteral("DELETE FROM Splittbuchungen WHERE LfdNr = ?"), dao::dbFailOnError, {Variant(nr)});
        db.Execute(QStringLiteral("DELETE FROM Journal WHERE LfdNr = ?"), dao::dbFailOnError, {Variant(nr)});
        ++n;
    }
    return n;
}

// Writes and posts the booking of one month; false when the month has no lines.
bool monatBuchen(dao::Database& db, Date tag, const std::vector<Umbewertungszeile>& zeilen)
{
    bool werte = false;
    for (const Umbewertungszeile& z : zeilen)
        werte = werte || !z.Soll.isZero() || !z.Haben.isZero();
    if (zeilen.empty())
        return false;
    (void)werte;
    const Mandantstatus& m = OffenerMandant();
    const Variant nr = NächsteNummer(2, false);
    if (nr.isNullOrEmpty())
        throw Fehleingabe{QStringLiteral("Es ist keine freie laufende Nummer für die Umbewertungs-Buchung vorhanden!")};
    const Umbewertungszeile& erste = zeilen.front();
    // The journal row mirrors the first line: Haben 5 gives EA true and Brutto 5, Soll −10 gives
    // EA false and Brutto −10. This fits the reading query, where EA means a debit on the opposite
    // account.
    const bool ea = erste.Soll.isZero();
    const Currency brutto = ea ? erste.Haben : erste.Soll;
    // All lines go in, the first included, numbered from 1. SollW and HabenW repeat Soll and Haben
    // because the booking is in the main currency at rate 1.
    for (size_t i = 0; i < zeilen.size(); ++i) {
        const Umbewertungszeile& z = zeilen[i];
        db.Execute(QStringLiteral("INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, Kostenstelle, Buchungstext, Soll, SollW, "
                                  "Haben, HabenW) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   dao::dbFailOnError,
                   {nr, Variant(int16_t(i + 1)), Variant(z.Konto), z.Kostenstelle.isNullOrEmpty() ? Variant::null() : z.Kostenstelle,
                    Variant(Umbewertung), Variant(z.Soll), Variant(z.Soll), Variant(z.Haben), Variant(z.Haben)});
    }
    dao::RecordsetPtr j = db.OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = ?"), dao::RecordsetTyp::Dynaset, 0, {nr});
    j->AddNew();
    // Netto and the tax fields are zero since the amounts lie in the split lines. Buchungsart "UW"
    // must stay in step with the queries that search for or exclude it, or later runs would not
    // find this booking.
    const std::pair<const char*, Variant> felder[] = {
        {"LfdNr", nr},
        {"Belegdatum", Variant(tag)},
        {"Buchungstext", Variant(Umbewertung)},
        {"Buchungsart", Variant("UW")},
        {"Splittbuchung", Variant(true)},
        {"Ausgangskonto", Variant(erste.Konto)},
        {"Gegenkonto", Variant(QString())},
        {"USTKonto", Variant(QString())},
        {"Brutto", Variant(brutto)},
        {"EA", Variant(ea)},
        {"Netto", Variant(Currency())},
        {"USTBetrag", Variant(Currency())},
        {"USTProzent", Variant(Currency())},
        {"Rechenart", Variant("B")},
        {"Währungsbetrag", Variant(brutto)},
        {"Währung", Variant(m.AktuelleHauptwährung.trimmed())},
        {"Währungkurs", Variant(1.0)},
        {"Währungseinheit", Variant(1.0)},
        {"Währungsstellen", Variant(m.AktuelleNachkommastellen)},
    };
    for (const auto& [feld, wert] : felder)
        j->SetValue(QString::fromUtf8(feld), wert);
    j->Update();
    // After Update a DAO recordset does not stand on the added row; the bookmark moves it there,
    // so the values loaded for posting are the stored ones.
    j->SetBookmark(j->LastModified());
    Buchungspaar paar;
    BuchungsWerteLaden(2, paar, *j);
    j->Close();
    dao::RecordsetPtr linien = db.OpenRecordset(QStringLiteral("SELECT * FROM Splittbuchungen WHERE LfdNr = ? ORDER BY LfdZeile"),
                                                dao::RecordsetTyp::Dynaset, 0, {nr});
    if (!KontenwerteVerbuchen(paar, linien.get(), nullptr, 1))
        throw Fehleingabe{};   // the posting showed its own message
    return true;
}

} // namespace

// A refused input returns with Fehler set and Ausgeführt false. Once the month loop has run,
// Ausgeführt is true even if single months failed, so callers must look at Buchungen and Entfernt
// for what was really stored.
Umbewertungsergebnis UmbewertungVerbuchen(const Umbewertungsangaben& a)
{
    Umbewertungsergebnis e;
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return e;
    dao::Database& db = *m.MandantDatenbank;
    auto fehler = [&](const QString& text) {
        e.Fehler = text;
        MsgBox(text, vbOKOnly | vbExclamation);
        return e;
    };

    // The inputs.
    bool ok = false;
    const double faktor = Variant(a.Faktor.trimmed()).toDouble(&ok);
    if (a.Faktor.trimmed().isEmpty() || !ok || !std::isfinite(faktor) || faktor <= 0)
        return fehler(QStringLiteral("Bitte geben Sie im Feld 'Faktor' eine Zahl größer als 0 an!"));
    const QString konto = a.Ausgleichskonto.trimmed();
    Variant kostenstelle;
    try {
        if (konto.isEmpty() ||
            db.OpenRecordset(QStringLiteral("SELECT KontoNr FROM Konten WHERE KontoNr = ?"), dao::RecordsetTyp::Snapshot, 0, {Variant(konto)})
                ->Eof())
            return fehler(QStringLiteral("Das Konto im Feld 'Ausgleichskonto' ist nicht vorhanden!"));
        // Stays null when no cost centre was typed, which the test below treats like one that was
        // not found.
        dao::RecordsetPtr k;
        if (!a.Kostenstelle.trimmed().isEmpty())
            k = db.OpenRecordset(QStringLiteral("SELECT Kostenstelle FROM Kostenstellen WHERE Kostenstelle = ?"), dao::RecordsetTyp::Snapshot,
                                 0, {Variant(a.Kostenstelle.trimmed())});
        if (!k || k->Eof())
            return fehler(QStringLiteral("Die Kostenstelle im Feld 'Kostenstelle' ist nicht vorhanden!"));
        // Takes the key as stored in the table rather than the typed text, so the balancing line
        // carries the column's own type.
        kostenstelle = k->Value(0);
    } catch (const dao::Fehler& f) {
        return fehler(QStringLiteral("Fehler beim Ermitteln der Daten!\r") + dao::Fehlerzeilen(f));
    }

    const int16_t beginn = m.Geschäftsjahrbeginn.Abweichend ? m.Geschäftsjahrbeginn.Monat : int16_t(1);
    const std::array<bool, 13> sperren = MonatssperrenAusText(EinstellungLesen(QStringLiteral("MonatSperre") + QString::number(a.Jahr)));
    // A first month outside 1 to 12 becomes 1 and the last is capped at 12, which keeps the index
    // into sperren valid. If the last lies before the first, neither loop runs.
    const int16_t erster = a.ErsterMonat < 1 || a.ErsterMonat > 12 ? int16_t(1) : a.ErsterMonat;
    const int16_t letzter = std::min<int16_t>(a.LetzterMonat, 12);

    // Months locked, or holding a locked earlier revaluation, are left as they are.
    std::set<int16_t> gesperrteMonate;
    for (int16_t mo = erster; mo <= letzter; ++mo) {
        if (sperren[size_t(mo)]) {
            gesperrteMonate.insert(mo);
            continue;
        }
        try {
            dao::RecordsetPtr rs = db.OpenRecordset(
                QStringLiteral("SELECT Festschreibungsdatum, StapelNr FROM Journal WHERE (Belegdatum >= ?) AND (Belegdatum <= ?) "
                               "AND (Buchungsart = 'UW')"),
                dao::RecordsetTyp::Snapshot, dao::dbReadOnly,
                {Variant(FiskalmonatAnfang(a.Jahr, mo, beginn)), Variant(FiskalmonatEnde(a.Jahr, mo, beginn))});
            for (; !rs->Eof(); rs->MoveNext())
                if (gesperrt(rs->Value(0), rs->Value(1)))
                    gesperrteMonate.insert(mo);
        } catch (const dao::Fehler&) {
        }
    }
    if (!gesperrteMonate.empty()) {
        QStringList namen;
        for (int16_t mo : gesperrteMonate) {
            // The user sees calendar months: fiscal month 1 of 2024 with beginn 4 appears as
            // "04/2024".
            const Date d = FiskalmonatAnfang(a.Jahr, mo, beginn);
            namen << QStringLiteral("%1/%2").arg(d.month(), 2, 10, QChar(u'0')).arg(d.year());
            e.GesperrteMonate << namen.last();
        }
        MsgBox(QStringLiteral("Folgende Monate sind gesperrt oder enthalten festgeschriebene Umbewertungs-Buchungen\r"
                              "und werden nicht umbewertet:\r\r") +
                   namen.join(QStringLiteral(", ")),
               vbOKOnly | vbInformation);
    }

    SanduhrWährend sanduhr;
    for (int16_t mo = erster; mo <= letzter; ++mo) {
        if (gesperrteMonate.count(mo))
            continue;
        const Date von = FiskalmonatAnfang(a.Jahr, mo, beginn);
        const Date bis = FiskalmonatEnde(a.Jahr, mo, beginn);
        // This is shared client state: it follows the month being handled and still holds the last
        // handled month after the run.
        m.ZeitraumVon = von;
        m.ZeitraumBis = bis;
        try {
            // Leaving the block through an exception skips Commit, so removal and new booking are
            // undone together and the month keeps its earlier revaluation. The loop then goes on
            // with the next month.
            dao::Transaktion t(ArbeitsbereichHolen());
            const int entfernt = früheresEntfernen(db, von, bis);
            const Umbewertungswerte w = UmbewertungswerteLesen(db, von, bis);
            const std::vector<Umbewertungszeile> zeilen =
                UmbewertungszeilenBerechnen(w, faktor, m.AktuelleNachkommastellen, konto, kostenstelle);
            const bool gebucht = monatBuchen(db, bis, zeilen);
            t.Commit();
            // Counted only after Commit, so a month that was rolled back adds nothing to the
            // totals.
            e.Entfernt += entfernt;
            e.Buchungen += gebucht ? 1 : 0;
        } catch (const Fehleingabe& f) {
            if (!f.Text.isEmpty())
                MsgBox(f.Text);
        } catch (const dao::Fehler& f) {
            MsgBox(QStringLiteral("Es ist ein Fehler beim Verbuchen aufgetreten!\r") + dao::Fehlerzeilen(f));
        }
    }
    e.Ausgeführt = true;
    return e;
}
