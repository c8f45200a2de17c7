// Posting the marked proposals of the lists of due recurring bookings and depreciation bookings,
// and the placeholders of a recurring booking's text.
#include "reports/listen/Listenbuchungen.h"

#include <algorithm>
#include <map>

#include "booking/Betraege.h"
#include "booking/Buchungsentwurf.h"
#include "booking/Neubuchung.h"
#include "booking/Pruefung.h"
#include "core/Belegkreise.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Buchen.h"
#include "posting/Generalumkehr.h"
#include "reports/listen/ListenbuchungenIntern.h"

namespace {

// The only list kind that posts recurring bookings. VorschlägeBuchen treats every other Listenart
// as a depreciation run, so a further list kind would need its own branch there.
const int ListeDauerbuchungen = 802;

// The name of an account of the chart; nullopt when there is no such account.
std::optional<QString> Kontoname(const QString& konto)
{
    // A posting without a counter or tax account gets here with an empty number, which counts as
    // "no such account" without a query.
    if (konto.isEmpty())
        return std::nullopt;
    try {
        auto rs = OffenerMandant().MandantDatenbank->OpenRecordset(QStringLiteral("SELECT Bezeichnung FROM Konten WHERE KontoNr = ?"),
                                                                  dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(konto)});
        if (rs->Eof())
            return std::nullopt;
        const Variant v = rs->Value(0);
        // An account that exists but has no name gives an empty string, not nullopt. The caller's
        // value_or therefore puts the placeholder back only for an account that was not found.
        return v.isNullOrEmpty() ? QString() : v.toString();
    } catch (const dao::Fehler&) {
        // A failed lookup counts as an account not found. The error does not leave this function,
        // so a text placeholder alone cannot roll back a posting run.
        return std::nullopt;
    }
}

QString Trennzeilen(const QString& titel)
{
    return MeldungsTitel(QString()) + QStringLiteral(" / ") + titel;
}

// The fields every proposal sets.
Neubuchung Grundbuchung(const Buchungsvorschlag& v)
{
    // Accounts, amounts and Buchungsart are left to the two callers, Dauerbuchung and
    // Abschreibung. Proposals carry no currency of their own; the booking gets the client's main
    // currency and its number of decimals.
    const Mandantstatus& m = OffenerMandant();
    Neubuchung b;
    b.Belegdatum = v.Belegdatum;
    b.Belegnummer = v.Belegnummer;
    b.Buchungstext = v.Buchungstext;
    b.Kostenstelle = v.Kostenstelle;
    b.Rechenart = v.Rechenart;
    b.EA = v.EA;
    b.Splittbuchung = v.Splittbuchung;
    b.Währung = m.AktuelleHauptwährung.trimmed();
    b.Währungsstellen = Hauptwährungsstellen();
    return b;
}

// The amount in the booking's currency: the net amount when the proposal computes from it.
void Währungsbetrag(Neubuchung& b)
{
    // Reads Brutto and Netto from the booking, so it must run after both are set. An empty
    // Rechenart or "B" in either case takes the gross amount, anything else the net one: with
    // gross 119 and net 100, "b" gives 119 and "N" gives 100.
    const QString art = b.Rechenart.trimmed();
    b.Währungsbetrag = !art.isEmpty() && art.compare(QStringLiteral("B"), Qt::CaseInsensitive) != 0 ? b.Netto : b.Brutto;
}

// Builds one of two shapes. A plain booking takes accounts, tax and amounts from the proposal
// itself; a split booking takes its head from the first template line and carries all lines along.
Neubuchung Dauerbuchung(const Buchungsvorschlag& v)
{
    Neubuchung b = Grundbuchung(v);
    if (!v.Splittbuchung) {
        b.Ausgangskonto = v.Ausgangskonto;
        b.Gegenkonto = v.Gegenkonto;
        b.UStKonto = v.UStKonto;
        b.Brutto = Variant(v.Brutto);
        b.Netto = Variant(v.Netto);
        b.UStBetrag = Variant(v.UStBetrag);
        b.UStProzent = Variant(v.UStProzent);
        b.Buchungsart = QStringLiteral("DA");
        // Overwrites the raw template text copied by Grundbuchung. Accounts and date come from the
        // proposal, so each occurrence of the same template gets the text of its own date.
        b.Buchungstext = TextPlatzhalterErsetzen(v.Buchungstext, v.Belegdatum, v.EA, v.Ausgangskonto, v.Gegenkonto, v.UStKonto);
        Währungsbetrag(b);
        return b;
    }
    // A split booking: the row from the first template line, every line on its own account.
    std::vector<Splittvorlagenzeile> zeilen = v.Splittzeilen;
    // The head below is read from the front line, so the order has to be settled first. The sort
    // works on a copy, and lines with the same LfdZeile keep the order they came in.
    std::stable_sort(zeilen.begin(), zeilen.end(), [](const auto& a, const auto& z) { return a.LfdZeile < z.LfdZeile; });
    if (!zeilen.empty()) {
        const Splittvorlagenzeile& erste = zeilen.front();
        b.UStBetrag = Variant(Currency());
        b.UStProzent = Variant(Currency());
        b.Ausgangskonto = erste.KontoNr;
        // The side of the first line decides EA and replaces the proposal's value. Soll 0 and
        // Haben 250 give EA true and Brutto 250; Soll 80 gives EA false and Brutto 80.
        b.EA = erste.Soll.isZero();
        b.Brutto = Variant(b.EA ? erste.Haben : erste.Soll);
        b.Netto = Variant(Currency());
        b.Buchungstext = erste.Buchungstext;
    }
    // The first line is included here although it also fills the head, so the split lines are
    // complete by themselves.
    for (const Splittvorlagenzeile& z : zeilen)
        b.Splittzeilen.push_back({z.LfdZeile, z.KontoNr, z.Kostenstelle, z.Buchungstext, z.Soll, z.Haben});
    return b;
}

// A depreciation booking has no tax: net equals gross and both tax fields are zero. Währungsbetrag
// therefore gives the same amount whatever the Rechenart.
Neubuchung Abschreibung(const Buchungsvorschlag& v, int16_t art)
{
    Neubuchung b = Grundbuchung(v);
    b.Brutto = Variant(v.Brutto);
    b.Netto = Variant(v.Brutto);
    b.UStBetrag = Variant(Currency());
    b.UStProzent = Variant(Currency());
    b.Buchungsart = QStringLiteral("AF");
    b.Ausgangskonto = v.Ausgangskonto;
    b.Gegenkonto = v.Gegenkonto;
    // Only the grouped kind takes over the proposal's remark; for the other kinds Bemerkung stays
    // as Neubuchung initialises it.
    if (art == AfABuchungsart::EinzelmonatGruppiert)
        b.Bemerkung = v.Bemerkung;
    Währungsbetrag(b);
    return b;
}

// The checks of a depreciation run before its question; false after the message.
bool AfAVoraussetzungen(const Vorschlagslauf& l)
{
    const Mandantstatus& m = OffenerMandant();
    if (l.AfAArt == AfABuchungsart::MonatlichAlle) {
        // This kind closes an asset's whole year, so a partly marked list is refused: with 24 rows
        // in the list and 23 proposals handed over, the run ends here before its question.
        if (long(l.Vorschläge.size()) != l.Zeilen) {
            MsgBox(QStringLiteral("Bei monatlichen AfA-Buchungen (alle Monate) müssen alle Anlagegüter\r"
                                  "zur Verbuchung markiert sein (z.B. durch 'Markieren ein')."));
            return false;
        }
        // Monatssperren is indexed by fiscal month from 1 to 12. One locked month is enough to
        // refuse the run, because the year could not be booked completely.
        for (int monat = 1; monat <= 12; ++monat) {
            if (m.Monatssperren[size_t(monat)]) {
                MsgBox(QStringLiteral("Bei monatlichen AfA-Buchungen müssen alle Buchungsmonate\r"
                                      "offen und nicht gesperrt sein. Die Sperre für Buchungsmonate\r"
                                      "erreichen Sie über 'Buchen/Buchungsjahr einstellen'."));
                return false;
            }
        }
    }
    if (l.AfAArt == AfABuchungsart::Einzelmonat || l.AfAArt == AfABuchungsart::EinzelmonatGruppiert) {
        const int monat = l.Einzelmonat;
        // The range test protects the index. A month outside 1 to 12 is not refused here; the lock
        // check on each proposal's date in VorschlägeBuchen still applies.
        if (monat >= 1 && monat <= 12 && m.Monatssperren[size_t(monat)]) {
            MsgBox(QStringLiteral("Bei monatlichen AfA-Buchungen muss der Buchungsmonat\r"
                                  "offen und nicht gesperrt sein. Die Sperre für Buchungsmonate\r"
                                  "erreichen Sie über 'Buchen/Buchungsjahr einstellen'."));
            return false;
        }
    }
    return true;
}

// The updates of one asset after its depreciation was booked (kinds 0 and 1 set the year posted,
// kinds 2 and 3 the month status and cumulated amount); exactly one row each, else an error.
void AnlageFortschreiben(dao::Database& db, const Anlagenbuchung& a, int16_t jahr, int16_t art)
{
    // Looks at the row count of the last Execute, so it has to be called directly after the
    // statement it checks. The exception leaves the run's transaction uncommitted.
    auto genauEine = [&](const QString& was) {
        if (db.RecordsAffected() != 1)
            throw dao::Fehler(dao::Fehlernummer::Allgemein,
                              was + QStringLiteral(" der Anlage ") + QString::number(a.AnlageNr) + QStringLiteral(" nicht gefunden"));
    };
    const Variant nr(a.AnlageNr), j(jahr);
    if (art == AfABuchungsart::Jährlich || art == AfABuchungsart::MonatlichAlle) {
        db.Execute(QStringLiteral("UPDATE AfaTabellen SET Status = True WHERE AnlageNr = ? AND Jahr = ?"), dao::dbFailOnError, {nr, j});
    } else {
        db.Execute(QStringLiteral("UPDATE AfaTabellen SET AfAMonatsStatus = ?, AfAMonateKumuliert = ? WHERE AnlageNr = ? AND Jahr = ?"),
                   dao::dbFailOnError,
                   {Variant(a.AfAMonatsstatus.value_or(QString())), Variant(a.AfAMonateKumuliert.value_or(Currency())), nr, j});
        genauEine(QStringLiteral("AfA-Tabelle"));
    }
    // An asset without a new residual value keeps its residual value.
    QStringList felder;
    std::vector<Variant> werte;
    // Field list and values grow in step, since the "?" are bound by position. A field without a
    // new value is left out of the statement instead of being overwritten with null.
    if (a.Restwert) {
        felder << QStringLiteral("Restwert = ?");
        werte.emplace_back(*a.Restwert);
    }
    if (a.LetztesAfAJahr && (art == AfABuchungsart::Jährlich || art == AfABuchungsart::MonatlichAlle)) {
        felder << QStringLiteral("LetztesAfaJahr = ?");
        werte.emplace_back(*a.LetztesAfAJahr);
    }
    // With no field to set, the UPDATE would have an empty SET list and be invalid SQL.
    if (felder.isEmpty())
        return;
    // The asset number belongs to the "?" of the WHERE clause and must be appended after the
    // values of the SET list.
    werte.push_back(nr);
    db.Execute(QStringLiteral("UPDATE Anlagen SET ") + felder.join(QStringLiteral(", ")) + QStringLiteral(" WHERE Nr = ?"),
               dao::dbFailOnError, werte);
    genauEine(QStringLiteral("Anlage"));
}

// An asset gone in a fiscal year before `jahr` is depreciated no more: a proposal made before its
// disposal date was entered is an error of the run (nothing of it is posted, and the list is
// computed anew).
void AbgangPrüfen(dao::Database& db, const Anlagenbuchung& a, int16_t jahr)
{
    dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT Abgangsdatum FROM Anlagen WHERE Nr = ?"), dao::RecordsetTyp::Snapshot,
                                            dao::dbReadOnly, {Variant(a.AnlageNr)});
    // An asset that is not found is treated like one without a disposal date and passes this
    // check.
    const Variant abgang = rs->Eof() ? Variant::null() : rs->Value(0);
    rs->Close();
    if (abgang.isNullOrEmpty())
        return;
    bool ok = false;
    const Date d = abgang.toDate(&ok);
    // Fiscal years are compared, not dates. An asset disposed of in fiscal year 2022 stops a
    // proposal for 2023, while a disposal within 2023 still lets that year's depreciation through.
    if (ok && WirtschaftsjahrVonDatum(d) < jahr)
        throw dao::Fehler(dao::Fehlernummer::Allgemein, QStringLiteral("Die Anlage %1 ist am %2 abgegangen und wird für %3 nicht mehr abgeschrieben.")
                                                            .arg(a.AnlageNr)
                                                            .arg(d.toGerman())
                                                            .arg(jahr));
}

}  // namespace

bool ListenmonatGesperrt(Date datum)
{
    const Mandantstatus& m = OffenerMandant();
    // The locks are kept by fiscal month, so the calendar month has to be converted before it can
    // serve as an index.
    const int16_t monat = GeschäftsmonatErmitteln(int16_t(datum.month()));
    if (monat < 1 || monat > 12)
        return false;
    const int16_t jahr = WirtschaftsjahrVonDatum(datum);
    // The locks of the current booking year are held in memory; those of another year are read
    // from its setting, for example "MonatSperre2023", on each call.
    if (jahr == m.AktuellesBuchungsjahr)
        return m.Monatssperren[size_t(monat)];
    return MonatssperrenAusText(EinstellungLesen(QStringLiteral("MonatSperre") + QString::number(jahr)))[size_t(monat)];
}

QString TextPlatzhalterErsetzen(const QString& text, Date belegdatum, bool ea, const QString& ausgangskonto,
                                const QString& gegenkonto, const QString& ustKonto, int länge)
{
    // Saves the account lookups for plain text. Such a text is also returned at full length,
    // without the cut to länge.
    if (!text.contains(u'{'))
        return text;
    Buchungsentwurf e;
    e.Buchungstext = text;
    e.Belegdatum = Variant(belegdatum);
    e.EA = ea;
    e.Konto[Kontoposition::Ausgang] = ausgangskonto;
    e.Konto[Kontoposition::Gegen] = gegenkonto;
    e.Konto[Kontoposition::USt] = ustKonto;
    // The name of an account that is not in the chart: the placeholder stands for itself.
    e.KontoBezeichnung[Kontoposition::Gegen] = Kontoname(gegenkonto).value_or(QStringLiteral("{GegKto}"));
    e.KontoBezeichnung[Kontoposition::USt] = Kontoname(ustKonto).value_or(QStringLiteral("{UStKto}"));
    bool ersetzt = false;
    QString ergebnis = PlatzhalterErsetzen(e, ersetzt);
    // Must follow the replacement, which works on the whole text. The removal ignores case, so
    // "{opkto}" disappears too.
    for (const QString& p : {QStringLiteral("{OPKtoNr}"), QStringLiteral("{OPKto}"), QStringLiteral("{OPVorg}")})
        ergebnis.remove(p, Qt::CaseInsensitive);
    // The cut comes last because replaced names can lengthen the text: a template of 30 characters
    // that grows to 60 ends at 50 with the default.
    return ergebnis.left(länge);
}

// Checks and question come first, then one transaction over all proposals. A locked month or a
// refused posting is counted and skipped, while a dao::Fehler ends the run. What the kind "all
// months" changes in the asset tables is collected in the loop and written after it.
Vorschlagsergebnis VorschlägeBuchen(const Vorschlagslauf& l)
{
    Vorschlagsergebnis r;
    const QString titel = Trennzeilen(l.Fenstertitel);
    if (l.Vorschläge.empty()) {
        MsgBox(QStringLiteral("Es sind noch keine Datensätze zum Buchen markiert!\r\r"
                              "Bitte erst einzelne Datensätze durch Mausklick auf den\r"
                              "linken Rand markieren oder per 'Markieren ein' alle\r"
                              "angezeigten Datensätze markieren."),
               vbOKOnly | vbExclamation, titel);
        return r;
    }
    const bool afa = l.Listenart != ListeDauerbuchungen;
    if (afa && !AfAVoraussetzungen(l))
        return r;
    if (MsgBox(QStringLiteral("Es sind momentan ") + QString::number(l.Vorschläge.size())
                   + QStringLiteral(" Datensätze markiert.\r\rSollen diese jetzt verbucht werden?"),
               vbYesNo | vbQuestion, titel)
        != vbYes)
        return r;
    // Set before any work is done, so it stays true when the run fails later and the caller still
    // refreshes the list.
    r.Ausgeführt = true;

    Mandantstatus& m = OffenerMandant();
    Sanduhr(true);
    // Starts at the entered number and moves on only with bookings that were really written;
    // proposals skipped in the loop do not touch it.
    QString höchste = l.Startbelegnummer.trimmed();
    // Kind 1: an asset's year counts as posted once every month of it was booked in this run.
    std::map<int16_t, std::pair<int16_t, bool>> jahrGebucht;   // asset → (year, all rows booked)
    // Holds the values of each asset's last booked row in the order of the marks; these are the
    // ones written after the loop.
    std::map<int16_t, Anlagenbuchung> anlageZuletzt;
    try {
        dao::Database& db = *m.MandantDatenbank;
        dao::Transaktion t(ArbeitsbereichHolen());
        // The postings are added up in memory and written when the run commits.
        Kontenwertesammlung sammlung;
        for (const Buchungsvorschlag& v : l.Vorschläge) {
            if (ListenmonatGesperrt(v.Belegdatum)) {
                ++r.Monatsgesperrt;
                // One month left out is enough to keep the asset's year open. The assignment also
                // overwrites a true set by an earlier month.
                if (afa && l.AfAArt == AfABuchungsart::MonatlichAlle)
                    for (const Anlagenbuchung& a : v.Anlagen)
                        jahrGebucht[a.AnlageNr] = {WirtschaftsjahrVonDatum(v.Belegdatum), false};
                continue;
            }
            if (afa)
                for (const Anlagenbuchung& a : v.Anlagen)
                    AbgangPrüfen(db, a, WirtschaftsjahrVonDatum(v.Belegdatum));
            const Neubuchung b = afa ? Abschreibung(v, l.AfAArt) : Dauerbuchung(v);
            // The second argument is 0 for the first booking and afterwards the last written
            // number plus one, for example 1205 after 1204.
            const int32_t lfdNr = NeubuchungSchreiben(b, r.LfdNr.empty() ? 0 : r.LfdNr.back() + 1);
            // Zero means the posting refused this proposal. The run goes on, but for "all months"
            // the assets concerned lose their claim to a closed year, as with a locked month.
            if (lfdNr == 0) {
                ++r.Fehlerhaft;
                if (afa && l.AfAArt == AfABuchungsart::MonatlichAlle)
                    for (const Anlagenbuchung& a : v.Anlagen)
                        jahrGebucht[a.AnlageNr] = {WirtschaftsjahrVonDatum(v.Belegdatum), false};
                continue;
            }
            ++r.Erzeugt;
            r.LfdNr.push_back(lfdNr);
            const int16_t jahr = WirtschaftsjahrVonDatum(v.Belegdatum);
            if (!afa) {
                // The occurrence by its own key: exactly this one is done now.
                db.Execute(QStringLiteral("UPDATE Dauerbuchungen SET Status = True WHERE VorlagenNr = ? AND Status = False "
                                          "AND Monat = ? AND Tag = ?"),
                           dao::dbFailOnError, {Variant(v.VorlagenNr), Variant(v.Monat), Variant(v.Tag)});
                // An occurrence that is already done no longer matches Status = False and gives 0
                // rows. Throwing here takes back the Journal row just written, so a stale list
                // cannot book the same due date twice.
                if (db.RecordsAffected() != 1)
                    throw dao::Fehler(dao::Fehlernummer::Allgemein,
                                      QStringLiteral("Die fällige Dauerbuchung der Vorlage %1 (Monat %2, Tag %3) wurde nicht gefunden.")
                                          .arg(v.VorlagenNr)
                                          .arg(v.Monat)
                                          .arg(v.Tag));
            } else if (l.AfAArt == AfABuchungsart::MonatlichAlle) {
                for (const Anlagenbuchung& a : v.Anlagen) {
                    // try_emplace inserts only when the asset has no entry yet. If January is
                    // booked, February refused and March booked, the entry goes from true to false
                    // and stays false.
                    auto [it, neu] = jahrGebucht.try_emplace(a.AnlageNr, jahr, true);
                    (void)neu;
                    (void)it;
                    anlageZuletzt[a.AnlageNr] = a;
                }
            } else {
                // The other kinds update their assets right after each booking, as no later row
                // decides whether the update is allowed.
                for (const Anlagenbuchung& a : v.Anlagen)
                    AnlageFortschreiben(db, a, jahr, l.AfAArt);
            }
            if (BelegnummerFolgtAuf(v.Belegnummer, höchste))
                höchste = v.Belegnummer;
        }
        if (afa && l.AfAArt == AfABuchungsart::MonatlichAlle) {
            // Writes each asset once, with the values of its last booked month, and only if none
            // of its rows was skipped or refused.
            for (const auto& [nr, stand] : jahrGebucht)
                if (stand.second && anlageZuletzt.count(nr))
                    AnlageFortschreiben(db, anlageZuletzt.at(nr), stand.first, l.AfAArt);
        }
        // Has to run after AnlageFortschreiben has written the new cumulated amounts. With Wert
        // 1200, a cumulated 1100 leaves the year open and 1200 marks it as posted.
        if (afa && (l.AfAArt == AfABuchungsart::Einzelmonat || l.AfAArt == AfABuchungsart::EinzelmonatGruppiert))
            db.Execute(QStringLiteral("UPDATE AfaTabellen SET Status = True WHERE AfAMonateKumuliert >= Wert AND Jahr = ?"),
                       dao::dbFailOnError, {Variant(m.AktuellesBuchungsjahr)});

        // The receipt numbers in memory are not covered by the database transaction, so a copy is
        // kept for the failure branches below.
        const std::vector<QString> kreiseVorher = m.LetzteBelegnummern;
        if (r.Erzeugt > 0 && l.BelegkreisAktualisieren && !höchste.isEmpty()) {
            // A negative Belegkreislauf uses circle 0, and the list is enlarged when the chosen
            // circle has no entry yet.
            const int16_t kreis = m.Belegkreislauf < 0 ? int16_t(0) : m.Belegkreislauf;
            if (size_t(kreis) >= m.LetzteBelegnummern.size())
                m.LetzteBelegnummern.resize(size_t(kreis) + 1);
            m.LetzteBelegnummern[size_t(kreis)] = höchste;
            if (!Belegkreisläufe(true)) {
                m.LetzteBelegnummern = kreiseVorher;
                throw dao::Fehler(dao::Fehlernummer::Allgemein,
                                  QStringLiteral("Der Belegnummern-Kreislauf konnte nicht gespeichert werden."));
            }
        }
        try {
            // The numbers in memory must not run ahead of a commit that failed. They are put back
            // and the error is passed on to the outer handler, which shows it.
            t.Commit();
        } catch (const dao::Fehler&) {
            m.LetzteBelegnummern = kreiseVorher;
            throw;
        }
    } catch (const dao::Fehler& f) {
        // The transaction object is already destroyed when this handler runs, so the message box
        // does not hold it open. The created count and the booking numbers are cleared because
        // nothing of them was kept.
        Sanduhr(false);
        MsgBox(QStringLiteral("Bei der automatischen Verbuchung sind Fehler aufgetreten!\r\r") + dao::Fehlerzeilen(f));
        r.Erzeugt = 0;
        r.LfdNr.clear();
        return r;
    }
    r.Ok = true;
    r.HöchsteBelegnummer = höchste;
    // Without a created booking NächsteStartnummer stays unset, although Ok is true and the result
    // box still appears.
    if (r.Erzeugt > 0) {
        QString nächste = höchste;
        r.NächsteStartnummer = WertHochzählen(nächste);
    }
    Sanduhr(false);
    MsgBox(QStringLiteral("Automatische Buchungen: ") + l.Fenstertitel + QStringLiteral("\r\rErzeugte Buchungen: ")
           + QString::number(r.Erzeugt) + QStringLiteral("\rFehlerhafte Buchungen: ") + QString::number(r.Fehlerhaft)
           + QStringLiteral("\rNicht gebucht wegen aktiviertem Monatsabschluss: ") + QString::number(r.Monatsgesperrt));
    return r;
}

// Reverses the Status = True that VorschlägeBuchen sets for each occurrence it has booked.
bool DauerbuchungenZurücksetzen()
{
    // vbDefaultButton2 makes No the default, so pressing Enter by accident does not reset
    // anything.
    if (MsgBox(QStringLiteral("Sollen die Dauerbuchungen für eine erneute Benutzung\rzurückgesetzt werden?\r\r"
                              "Nach einem Jahreswechsel ist z.B. diese Aktion notwendig."),
               vbYesNo + vbQuestion + vbDefaultButton2, QStringLiteral("Dauerbuchungen zurücksetzen"))
        != vbYes)
        return false;
    Sanduhr(true);
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        // The condition limits the update to occurrences already done. If there are none, nothing
        // changes and the run still succeeds.
        OffenerMandant().MandantDatenbank->Execute(QStringLiteral("UPDATE Dauerbuchungen SET Status = False WHERE Status"),
                                                   dao::dbFailOnError);
        t.Commit();
    } catch (const dao::Fehler& f) {
        Sanduhr(false);
        MsgBox(QStringLiteral("Bei der Rücksetzung der Dauerbuchungen sind Fehler aufgetreten!\r\r") + dao::Fehlerzeilen(f));
        return true;
    }
    Sanduhr(false);
    return true;
}
