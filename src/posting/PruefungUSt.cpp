// The VAT reconciliation of the booking check: by accounts (the VAT that follows from the monthly
// balance of the accounts with automatic VAT against the balance of their VAT account) and by
// journal (bookings whose VAT handling is conspicuous, in five kinds).
#include <array>
#include <utility>
#include <vector>

#include <QHash>

#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/Kontenabfragen.h"
#include "posting/Monatswerte.h"
#include "posting/Pruefung.h"
#include "posting/PruefungIntern.h"

using namespace pruefung;

namespace {

// Accounts with an automatic VAT account: (KontoNr, AutomatikUST), in the query's order.
using Automatikkontenliste = std::vector<std::pair<QString, QString>>;

// Reads the automatic accounts into memory, so the caller holds no open recordset while it works.
// `ordnung` goes into the ORDER BY as it stands and must therefore be a list of column names. The
// order matters to both callers: one groups neighbouring entries, the other keeps the first entry
// of an account. Without an open database the list is empty.
Automatikkontenliste AutomatikkontenLesen(const QString& ordnung)
{
    Automatikkontenliste liste;
    const dao::DatabasePtr db = OffenerMandant().MandantDatenbank;
    if (!db)
        return liste;
    try {
        dao::RecordsetPtr rs = db->OpenRecordset(
            QStringLiteral("SELECT KontoNr, AutomatikUST FROM Konten Where AutomatikUST > '' ORDER BY ") + ordnung,
            dao::RecordsetTyp::ForwardOnly, dao::dbReadOnly);
        while (!rs->Eof()) {
            const Variant k = rs->Value(0), u = rs->Value(1);
            liste.emplace_back(k.isNullOrEmpty() ? QString() : k.toString(), u.isNullOrEmpty() ? QString() : u.toString());
            rs->MoveNext();
        }
        rs->Close();
    } catch (const dao::Fehler&) {
        // A read that breaks off halfway yields an empty list, not a partial one; otherwise a
        // group could lack some of its accounts and show a difference that is not there.
        liste.clear();
    }
    return liste;
}

// Balances (debit minus credit) of the fiscal months 1 … 12 of an account in `jahr`; nullopt when
// the account has no Kontenwerte row in that year.
using Monatssalden = std::optional<std::array<Currency, 13>>;

// Loads the year's values of one account and then asks for them month by month. MonatswerteSaldo
// is given no account, so it answers for the account loaded last: all twelve months must be
// fetched before the next account is loaded.
Monatssalden MonatssaldenLesen(const QString& konto, int16_t jahr)
{
    if (!MonatswerteLaden(konto, jahr, false))
        return std::nullopt;
    // Thirteen places let the month serve directly as the index; place 0 stays zero and is not
    // used.
    std::array<Currency, 13> salden{};
    for (int16_t monat = 1; monat <= 12; ++monat)
        salden[size_t(monat)] = MonatswerteSaldo(monat, monat, true);
    return salden;
}

}  // namespace

// Works in two passes over the same result table. The first writes one row per VAT account, with
// its automatic accounts joined in column 0; the second widens each of these rows in place to one
// row per month with a balance and fills in rate, balances, calculated VAT and difference. Only
// columns 0 and 1 carry information from the first pass to the second.
void Prüfungsrechner::UStVerprobungKonten()
{
    Mandantstatus& m = OffenerMandant();
    Infotextfeld& info = Infotext[2];
    info.Rot = false;
    info.Text = QStringLiteral("Die Prüfung zeigt alle Konten an, die ein zugewiesenes Konto für ")
                + QStringLiteral("Automatik-Konto-USt aufweisen. Beide Konten werden jeweils mit Saldo angezeigt. ")
                + QStringLiteral("Dann wird der USt-Betrag aus dem Saldo des Automatik-Kontos mit dem beim USt-Konto ")
                + QStringLiteral("hinterlegten Prozentsatz berechnet. Der berechnete Wert wird mit dem Saldo des USt-Kontos ")
                + QStringLiteral("verglichen und eine Differenz ermittelt.") + QStringLiteral("\n")
                + QStringLiteral("Eine Ursache könnten Rundungsdifferenzen bei der Berechnung sein (Brutto - Netto bzw. ")
                + QStringLiteral("Netto - Brutto), aber auch Falschbuchungen, z.B. wenn das Automatik-Konto mit ")
                + QStringLiteral("einem anderen USt-Konto oder gar keinem USt-Konto bebucht wird. Zeilen mit einer ")
                + QStringLiteral("Differenz werden in roter Schriftfarbe angezeigt.");
    // Sorting by VAT account first puts the accounts of one group next to each other. The grouping
    // below compares an entry only with the one before it, so any other order would split a group
    // over several rows.
    const Automatikkontenliste liste = AutomatikkontenLesen(QStringLiteral("AutomatikUST, KontoNr"));

    // One group row per VAT account.
    ArrayObjekt& t = Ergebnisliste[Pruefseite::UStKonten];
    QString letztes;
    // Forces a new row for the first entry, when there is no earlier group to compare with and no
    // row to append to.
    bool erstes = true;
    for (const auto& [konto, ust] : liste) {
        if (erstes || ust != letztes) {
            const int z = t.AppendRow();
            t.SetValue(z, 0, Variant(konto));
            t.SetValue(z, 1, Variant(ust));
            letztes = ust;
            erstes = false;
        } else {
            const int z = t.UpperBound(1);
            // The second pass splits this text at the commas and trims the parts, so the separator
            // here and the split there must stay in step. Accounts 8400 and 8401 become "8400,
            // 8401".
            t.SetValue(z, 0, Variant(t.Value(z, 0).toString() + QStringLiteral(", ") + konto));
        }
    }

    // One row per fiscal month in which the group's accounts or its VAT account have a balance.
    int r = 1;
    // The upper bound is asked for again on each turn because the body inserts and deletes rows.
    // At the top of the loop `r` stands on a group row not yet widened.
    while (r <= t.UpperBound(1)) {
        // Account list and VAT account are copied out before the months are handled, since the
        // group row itself is deleted when month 1 has no balance; the later months are filled
        // from these copies.
        const Variant konten = t.Value(r, 0);
        const QString ustKonto = t.Value(r, 1).toString();
        // A group whose VAT account is missing or has no rate gets 0 %, never another group's rate.
        Currency prozent;
        try {
            const dao::RecordsetPtr kt = m.KontenTabelle;
            if (kt && kt->IsOpen()) {
                // The seek works on the client's shared table and with the index that is set
                // there; this method sets none itself.
                kt->Seek(QStringLiteral("="), {Variant(ustKonto)});
                if (!kt->NoMatch()) {
                    const Variant p = kt->Value(QStringLiteral("UStProzent"));
                    prozent = p.isNullOrEmpty() ? Currency() : TextZuBetrag(p.toString());
                }
            }
        } catch (const dao::Fehler&) {
            prozent = Currency();
        }
        t.SetValue(r, 2, Variant(prozent));
        // Each account's months are read once.
        std::vector<Monatssalden> automatik;
        for (const QString& k : konten.toString().split(QLatin1Char(',')))
            automatik.push_back(MonatssaldenLesen(k.trimmed(), Prüfungsjahr));
        // An account without values for the year, here or among the automatic accounts, counts as
        // zero in every month and does not end the group.
        const Monatssalden ust = MonatssaldenLesen(ustKonto, Prüfungsjahr);
        for (int16_t mon = 1; mon <= 12; ++mon) {
            if (mon >= 2) {
                // Month 1 uses the group row, each later month a new row below it; a month without
                // balances gives its row back and steps `r` back by one. With the group in row 5
                // and balances in months 1 and 3 only, month 1 keeps row 5, month 2 takes row 6
                // and gives it up, month 3 keeps row 6, and months 4 to 12 each take and give up
                // row 7. `r` ends at 6, and the step after the loop leads to the next group in row
                // 7.
                ++r;
                t.InsertRows(r);
                t.SetValue(r, 0, konten);
                t.SetValue(r, 1, Variant(ustKonto));
                t.SetValue(r, 2, Variant(prozent));
            }
            t.SetValue(r, 3, Variant(mon));
            Currency summeAutomatik, summeUSt;
            for (const Monatssalden& s : automatik)
                if (s)
                    summeAutomatik += (*s)[size_t(mon)];
            if (ust)
                summeUSt = (*ust)[size_t(mon)];
            // One balance is enough to keep the month. If only the VAT account has one, the
            // calculated VAT is zero and the whole VAT balance appears as the difference.
            if (!summeAutomatik.isZero() || !summeUSt.isZero()) {
                // Calculation and comparison use absolute amounts, so groups with credit and with
                // debit balances are treated alike. A balance of -1000.00 at 19 % gives 190.00.
                const Currency berechnet = BetragAusWert(Variant(summeAutomatik.abs().mul(prozent).divBy(100)));
                t.SetValue(r, 4, Variant(summeAutomatik));
                t.SetValue(r, 5, Variant(summeUSt));
                t.SetValue(r, 6, Variant(berechnet));
                // Positive when the VAT account holds less than was calculated, negative when it
                // holds more: with 190.00 calculated, a VAT balance of -185.00 gives 5.00 and one
                // of -200.00 gives -10.00.
                t.SetValue(r, 7, Variant(berechnet - summeUSt.abs()));
            } else {
                // Removes the group row too if month 1 is empty. `r` may then be 0 for a moment,
                // but the next month raises it before it is used, and a group without any balance
                // vanishes from the table.
                t.DeleteRows(r);
                --r;
            }
        }
        ++r;
    }
}

// Kinds 1 to 4 are first collected in memory and then written to the table kind by kind; kind 5 is
// read line by line and written directly. A booking that meets several kinds appears once under
// each of them. The columns follow the order of `spalten`, with the number of the kind put in at
// column 8 before LfdNr.
void Prüfungsrechner::UStVerprobungJournal()
{
    Mandantstatus& m = OffenerMandant();
    Infotextfeld& info = Infotext[3];
    info.Rot = false;
    info.Text = QStringLiteral("Die USt-Verprobung (Journal) prüft die vorhandenen Buchungen auf ")
                + QStringLiteral("bebuchte Automatik-Konten, für die eventuell auffällige Buchungseigenschaften ")
                + QStringLiteral("vorliegen. Das sind:") + QStringLiteral("\n")
                + QStringLiteral("1-Direkte USt-Eingabe  ") + QStringLiteral("2-Automatik-Konto wurde nicht angesprochen  ")
                + QStringLiteral("3-Automatik-Konto-USt wurde nicht angesprochen  ")
                + QStringLiteral("4-Automatik-Konto als Freie Buchung  ")
                + QStringLiteral("5-Automatik-Konto in einer Splittbuchung") + QStringLiteral("\n")
                + QStringLiteral("Die Prüfung erfolgt immer für alle Buchungen des gesamten Prüfungsjahres. ")
                + QStringLiteral("In der Tabelle werden nur die ermittelten auffälligen Buchungen ")
                + QStringLiteral("angezeigt. Ob die Buchungen tatsächlich korrekt oder falsch sind, ")
                + QStringLiteral("sollte dann einzeln geprüft werden.");
    const Automatikkontenliste liste = AutomatikkontenLesen(QStringLiteral("KontoNr"));
    // The VAT account of an automatic account, found by its exact number (the first in the list).
    QHash<QString, QString> automatikkonten;
    for (const auto& [k, u] : liste)
        if (!automatikkonten.contains(k))
            automatikkonten.insert(k, u);
    // nullopt means that the account is not an automatic account, which is not the same as an
    // entry with a different VAT account.
    auto automatikUSt = [&automatikkonten](const QString& konto) -> std::optional<QString> {
        const auto it = automatikkonten.constFind(konto);
        if (it == automatikkonten.constEnd())
            return std::nullopt;
        return *it;
    };

    // Must come before `zeitraum` is put together, because the date condition is built from the
    // period held in `m`. The end of the method sets the period back to the current booking year.
    GeschäftsjahrZeitraumSetzen(Prüfungsjahr);
    int n = 0;
    Nachrichten();
    Sanduhr(true);
    ArrayObjekt& t = Ergebnisliste[Pruefseite::UStJournal];
    const QString zeitraum = QStringLiteral(" WHERE ") + TageBedingung(QStringLiteral("Belegdatum"), m.ZeitraumVon, m.ZeitraumBis);
    // The index is the number of the kind, so place 0 stays unused. For kinds 2 and 3 the
    // condition only picks candidates; `lesen` decides by comparing the accounts whether a row is
    // listed.
    const QString bedingung[5] = {
        QString(),
        QStringLiteral("(NOT Splittbuchung) AND (Rechenart = 'U' OR Rechenart = 'S')"),
        QStringLiteral("(NOT Splittbuchung) AND (UStkonto IN(SELECT AutomatikUSt From Konten WHERE AutomatikUSt > ''))"),
        QStringLiteral("(NOT Splittbuchung) AND (Gegenkonto IN(SELECT KontoNr From Konten WHERE AutomatikUSt > ''))"),
        QStringLiteral("(NOT Splittbuchung) AND Buchungsart = 'FR' AND ((Gegenkonto IN(SELECT KontoNr From Konten WHERE AutomatikUSt > ''))")
            + QStringLiteral("   OR (UStkonto IN(SELECT AutomatikUSt From Konten WHERE AutomatikUSt > '')))"),
    };
    // The columns the table shows; the rows are read once, forward, in one pass of the statement.
    const QString spalten = QStringLiteral("SELECT Belegdatum, Belegnummer, Ausgangskonto, Gegenkonto, UStKonto, Brutto, Netto, UStBetrag, LfdNr");
    auto öffnen = [&m](const QString& sql) -> dao::RecordsetPtr {
        try {
            if (m.MandantDatenbank)
                return m.MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::ForwardOnly, dao::dbReadOnly);
        } catch (const dao::Fehler&) {
        }
        return {};  // a kind whose query cannot be opened is skipped
    };

    // Kinds 1 to 4 ask for single bookings: one statement marks every booking with the kinds it
    // belongs to, and the kinds then go through their bookings one after the other, in the order
    // of the statement, as if each had asked for its own.
    using Zeile = std::array<Variant, 10>;
    // Hits that are not listed are kept as well, because the output loop checks for a stop after
    // every hit and not only after a listed one.
    struct Treffer {
        bool Listen = false;
        size_t Zeile = 0;  // in `gelistet` when listed
    };
    std::vector<Treffer> treffer[5];
    std::vector<Zeile> gelistet;
    // Goes once through a forward-only recordset, sorts each row into the kinds in `arten` and
    // closes the recordset. If reading breaks off, the hits collected so far remain.
    auto lesen = [&](dao::Recordset& rs, const std::vector<int16_t>& arten) {
        auto f = [&rs](const char* name) { return Feld(rs, QString::fromUtf8(name)); };
        dao::Field* fDatum = f("Belegdatum");
        dao::Field* fBelegnr = f("Belegnummer");
        dao::Field* fAusgang = f("Ausgangskonto");
        dao::Field* fGegen = f("Gegenkonto");
        dao::Field* fUSt = f("UStKonto");
        dao::Field* fBrutto = f("Brutto");
        dao::Field* fNetto = f("Netto");
        dao::Field* fUStBetrag = f("UStBetrag");
        dao::Field* fLfdNr = f("LfdNr");
        dao::Field* fArt[5] = {nullptr, f("qzArt1"), f("qzArt2"), f("qzArt3"), f("qzArt4")};
        try {
            while (!rs.Eof()) {
                std::optional<std::pair<Variant, Variant>> kontenDerZeile;  // Gegenkonto, UStKonto: read once
                for (int16_t art : arten) {
                    // With several kinds the statement returns rows that meet at least one of
                    // them, so the mark of each kind has to be tested. With a single kind the
                    // WHERE has already chosen the rows, and that statement has no mark columns.
                    if (arten.size() > 1) {
                        bool ok = false;
                        const Variant v = Lesen(fArt[art]);
                        if (v.isNullOrEmpty() || v.toLong(&ok) != 1 || !ok)
                            continue;
                    }
                    bool listen = true;
                    if (art == 2 || art == 3) {
                        if (!kontenDerZeile)
                            kontenDerZeile.emplace(Lesen(fGegen), Lesen(fUSt));
                        const Variant& gegen = kontenDerZeile->first;
                        const Variant& ust = kontenDerZeile->second;
                        // Empty and Null are told apart here: only Empty counts as not comparable.
                        // A Null contra account is treated as having no entry, a Null VAT account
                        // as an empty text.
                        if (gegen.isEmpty() || ust.isEmpty()) {
                            listen = true;  // a comparison that cannot be made lists the row
                        } else {
                            const QString ustText = ust.isNull() ? QString() : ust.toString();
                            // The entry gives the VAT account that belongs to the contra account.
                            // If 8400 is assigned 1776, a booking on 8400 with VAT account 1771 is
                            // listed, and one with 1776 is not.
                            const auto eintrag = gegen.isNull() ? std::nullopt : automatikUSt(gegen.toString());
                            if (art == 2)
                                listen = eintrag && *eintrag != ustText;
                            else
                                listen = !eintrag || *eintrag != ustText;
                        }
                    }
                    Treffer tr;
                    tr.Listen = listen;
                    if (listen) {
                        // The position is noted before the row is added, so it is the index of
                        // that row. An index stays valid while `gelistet` grows; a pointer into
                        // the vector would not.
                        tr.Zeile = gelistet.size();
                        // The values are copied now because the recordset only moves forward and
                        // the output comes later. Their order is that of table columns 0 to 9,
                        // since the output loop copies them by position.
                        gelistet.push_back({Lesen(fDatum), Lesen(fBelegnr), Lesen(fAusgang), Lesen(fGegen), Lesen(fUSt),
                                            Lesen(fBrutto), Lesen(fNetto), Lesen(fUStBetrag), Variant(art), Lesen(fLfdNr)});
                    }
                    treffer[art].push_back(tr);
                }
                rs.MoveNext();
            }
        } catch (const dao::Fehler&) {
            // The kinds end at a row that cannot be read.
        }
        rs.Close();
    };
    QString alle = spalten;
    QString irgendeine;
    for (int16_t art = 1; art <= 4; ++art) {
        // Adds a column of 1 or 0 for each kind, named qzArt1 to qzArt4; `lesen` looks the columns
        // up by these names.
        alle += QStringLiteral(", IIF(") + bedingung[art] + QStringLiteral(", 1, 0) AS qzArt") + QString::number(art);
        irgendeine += (art > 1 ? QStringLiteral(" OR (") : QStringLiteral("(")) + bedingung[art] + QLatin1Char(')');
    }
    // The combined statement and the single ones share this order, so the rows of a kind come out
    // in the same sequence either way; LfdNr decides between bookings of the same date.
    const QString ordnung = QStringLiteral(" ORDER BY Belegdatum ASC, LfdNr ASC");
    // Only a statement that cannot be opened leads to the queries kind by kind. If the reading
    // fails later, there is no second attempt, which would add the hits already collected once
    // more.
    if (dao::RecordsetPtr rs = öffnen(alle + QStringLiteral(" FROM Journal") + zeitraum + QStringLiteral(" AND (") + irgendeine
                                      + QLatin1Char(')') + ordnung)) {
        lesen(*rs, {1, 2, 3, 4});
    } else {
        // Kind by kind, so that one that cannot be asked leaves the others.
        for (int16_t art = 1; art <= 4; ++art)
            if (dao::RecordsetPtr rs1 = öffnen(spalten + QStringLiteral(" FROM Journal") + zeitraum + QStringLiteral(" AND ")
                                               + bedingung[art] + ordnung))
                lesen(*rs1, {art});
    }
    // A stop (Esc) ends the kind at its current booking; each later kind still takes its first.
    for (int16_t art = 1; art <= 4; ++art)
        for (const Treffer& tr : treffer[art]) {
            if (tr.Listen) {
                ++n;
                const int z = t.AppendRow();
                for (int spalte = 0; spalte < 10; ++spalte)
                    t.SetValue(z, spalte, gelistet[tr.Zeile][size_t(spalte)]);
            }
            // `n` counts listed rows over all kinds, not hits. While it stands at a multiple of
            // ten, 0 included, unlisted hits process messages too.
            if (n % 10 == 0)
                Nachrichten();
            if (!PrüfungLäuft)
                break;
        }

    // Kind 5: the lines of split bookings on an automatic account or its VAT account.
    const QString splitt = QStringLiteral("SELECT Belegdatum, Belegnummer, KontoNr, Soll, Journal.LfdNr")
                           + QStringLiteral(" FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr") + zeitraum
                           + QStringLiteral(" AND (Splittbuchung) AND ((KontoNr IN(SELECT KontoNr From Konten WHERE AutomatikUSt > ''))")
                           + QStringLiteral("   OR (KontoNr IN(SELECT AutomatikUSt From Konten WHERE AutomatikUSt > '')))")
                           + QStringLiteral(" ORDER BY Belegdatum ASC, Journal.LfdNr ASC, Splittbuchungen.LfdZeile ASC");
    // One row is written per matching line, so a split booking with three such lines appears three
    // times. The stop is checked only after a row has been written, so this kind, too, still shows
    // its first row after an earlier stop.
    if (dao::RecordsetPtr rs = öffnen(splitt)) {
        auto f = [&rs](const char* name) { return Feld(*rs, QString::fromUtf8(name)); };
        dao::Field* fDatum = f("Belegdatum");
        dao::Field* fBelegnr = f("Belegnummer");
        dao::Field* fKonto = f("KontoNr");
        dao::Field* fSoll = f("Soll");
        // Both joined tables have a LfdNr, so the name needs its table here just as in the SELECT.
        dao::Field* fLfdNr = f("Journal.LfdNr");
        try {
            while (!rs->Eof()) {
                ++n;
                const int z = t.AppendRow();
                t.SetValue(z, 0, Lesen(fDatum));
                t.SetValue(z, 1, Lesen(fBelegnr));
                t.SetValue(z, 2, Lesen(fKonto));
                // A split line has no single contra account, so a fixed mark takes that column.
                // The line's account stands in the column of Ausgangskonto and its Soll amount in
                // that of Brutto; columns 4, 6 and 7 are left unset.
                t.SetValue(z, 3, Variant(QStringLiteral("SSSS")));
                t.SetValue(z, 5, Lesen(fSoll));
                t.SetValue(z, 8, Variant(int16_t(5)));
                t.SetValue(z, 9, Lesen(fLfdNr));
                if (n % 10 == 0)
                    Nachrichten();
                if (!PrüfungLäuft)
                    break;
                rs->MoveNext();
            }
        } catch (const dao::Fehler&) {
        }
        rs->Close();
    }
    // Undoes the change of period made at the start. Failed queries do not leave the method early,
    // so this point is also reached after a stop or a database error in one of the kinds.
    GeschäftsjahrZeitraumSetzen(m.AktuellesBuchungsjahr);
    MonatssperrenLaden();
}
