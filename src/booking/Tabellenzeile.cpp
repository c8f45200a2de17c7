/*
 * Takes a row of the booking table from cell entry to the journal and back into the table. The row
 * travels as a map from field name or display caption to value: it is read out of the table,
 * changed by the entry functions, which derive the dependent amounts again, and written back into
 * the cells. Saving needs an edit begun beforehand, either as a new booking or on an existing one
 * whose old values are held until the edit ends. The save checks the row first and then writes
 * journal, posting and history in one transaction; a failure also puts back the table cells and
 * the receipt circles in memory, which a database rollback does not reach. After a save the table
 * can be sorted again, which recomputes the balances and finds the booking's new row.
 */
#include "booking/Tabellenzeile.h"

#include <algorithm>
#include <numeric>

#include "base/ArrayObjektSortierung.h"
#include "base/Uhr.h"
#include "booking/Pruefung.h"
#include "booking/Stammdaten.h"
#include "core/Belegkreise.h"
#include "core/Kalender.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Protokoll.h"
#include "core/Text.h"
#include "core/Werte.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Belegnummern.h"
#include "posting/Generalumkehr.h"
#include "posting/Monatswerte.h"
#include "posting/Nummern.h"
#include "booking/Betraege.h"

namespace {

QString Text(const Variant& v)
{
    return v.isNullOrEmpty() ? QString() : v.toString();
}

// An empty cell and a text that is no amount both come out as zero. A gross cell with unreadable
// text is therefore refused as a missing amount, not as a wrong one.
Currency Betrag(const Variant& v)
{
    bool ok = false;
    const Currency c = LeerZuNull(v).toCurrency(&ok);
    return ok ? c : Currency();
}

const QString Korrigieren = QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!");

Zeilenergebnis Abgelehnt(const QString& spalte)
{
    return {false, spalte};
}

Zeilenergebnis Melden(const QString& text, const QString& spalte)
{
    MsgBox(text);
    return Abgelehnt(spalte);
}

void Fehlermeldung(const QString& text, const dao::Fehler& f)
{
    MsgBox(text + QStringLiteral("\r") + dao::Fehlerzeilen(f));
}

// Throws when no client database is open, so that callers handle this in the same catch as a
// failed query. Call it inside a try block, as the callers here do.
dao::Database& Datenbank()
{
    auto db = OffenerMandant().MandantDatenbank;
    if (!db)
        throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig);
    return *db;
}

}  // namespace

Buchungsgitterzeile TabellenzeileLesen(const Tabelleninhalt& t, int zeile)
{
    Buchungsgitterzeile z;
    for (int i = 0; i < t.n(); ++i)
        z[t.Felder[i]] = t.Zeilen.Value(zeile, i);
    // The names by which the posting and the checks read the cells, whatever the letter case of
    // the client's fields.
    for (const char* name : {"Journal.LfdNr", "EA", "Splittbuchung", "Brutto", "Netto", "UStBetrag", "Ausgangskonto",
                             "Gegenkonto", "UStKonto", "Belegdatum", "Belegnummer", "BuchungText", "UStKuerzel", "UStProzent",
                             "Rechenart", "Neubuchung", "Korrekturbuchung", "StapelNr", "Währung", "Buchungsart",
                             "Sollbetrag", "Habenbetrag", "Währungsbetrag"}) {
        // The loop above stored the cell under the client's own spelling; this adds the same value
        // under the spelling used here. A name the table has no column for gets no key.
        const QString k = QString::fromUtf8(name);
        if (t.Spalte(k) >= 0)
            z[k] = t.Wert(zeile, k);
    }
    const int n = t.n();
    // The display columns lie directly behind the n query columns, so their index is n plus the
    // offset: with n = 30, offset 0 would be column 30.
    z[QStringLiteral("Bestand")] = t.Zeilen.Value(zeile, n + Anzeigespalte::Bestand);
    z[QStringLiteral("GegKto")] = t.Zeilen.Value(zeile, n + Anzeigespalte::GegKto);
    // Just one pair of captions is set, depending on the form. Whether the key "Umsatz" exists
    // therefore tells later code which form the row came from; TabellenvorlageEinsetzen relies on
    // it.
    z[t.Standardform ? QStringLiteral("Einnahme") : QStringLiteral("Umsatz")] = t.Zeilen.Value(zeile, n + Anzeigespalte::Betrag);
    z[t.Standardform ? QStringLiteral("Ausgabe") : QStringLiteral("+/-")] = t.Zeilen.Value(zeile, n + Anzeigespalte::Seite);
    return z;
}

// Tries the sources in falling order of certainty: the amount shown, the column last typed into,
// the column the save came from, and last the side derived from the accounts.
QString Korrekturbetragsspalte(const QString& konto, const Buchungsgitterzeile& z, const QString& getippt, const QString& spalte)
{
    const QString einnahme = QStringLiteral("Einnahme"), ausgabe = QStringLiteral("Ausgabe");
    if (Betrag(z.value(ausgabe)) != Currency())
        return ausgabe;
    if (Betrag(z.value(einnahme)) != Currency())
        return einnahme;
    // The order in the list matters: the column typed into wins over the one the save came from.
    // Names other than the two amount columns, an empty one included, are passed over.
    for (const QString& s : {getippt, spalte})
        if (s == einnahme || s == ausgabe)
            return s;
    // An Ausgabe credits the financial account: as outgoing account with "EA" set, as contra
    // account without it.
    bool ok = false;
    const Variant ea = z.value(QStringLiteral("EA"));
    // An empty or unreadable "EA" counts as not set.
    const bool gesetzt = !ea.isNullOrEmpty() && ea.toBool(&ok) && ok;
    // Both cases of an Ausgabe make the two sides equal: "EA" set and the account outgoing (true
    // == true), or "EA" not set and the account not outgoing (false == false). The mixed cases
    // give Einnahme.
    return gesetzt == (Text(z.value(QStringLiteral("Ausgangskonto"))) == konto) ? ausgabe : einnahme;
}

// Stops at the first refusal, so later checks can rely on the earlier ones, for instance on both
// accounts being filled when they are compared. Nothing is written to the row.
Zeilenergebnis TabellenzeilePrüfen(const Buchungsgitterzeile& z, bool standardform)
{
    const QString betragsspalte = standardform ? QStringLiteral("Einnahme") : QStringLiteral("Umsatz");
    const QString gegkto = QStringLiteral("GegKto");
    // V1 the date.
    const Variant datum = z.value(QStringLiteral("Belegdatum"));
    bool ok = false;
    const Date d = datum.toDate(&ok);
    // Refused without a message from here; the cursor on the date column is the sign.
    if (datum.isNullOrEmpty() || !ok)
        return Abgelehnt(QStringLiteral("Belegdatum"));
    if (!BuchungsdatumPrüfen(Variant(d), -1))
        return Abgelehnt(QStringLiteral("Belegdatum"));
    // V2 the accounts.
    for (const char* feld : {"Ausgangskonto", "Gegenkonto", "UStKonto"}) {
        const QString name = QString::fromUtf8(feld);
        const QString konto = Text(z.value(name));
        if (konto.isEmpty()) {
            // The VAT account may be empty at this point. Whether it has to be filled depends on
            // the VAT amount and is decided further down.
            if (name != QLatin1String("UStKonto"))
                return Melden(QStringLiteral("Das Konto für das ") + name + QStringLiteral(" fehlt!") + Korrigieren, gegkto);
            continue;
        }
        if (!KontoVorhanden(Variant(konto)))
            return Melden(QStringLiteral("Das angegebene Konto für das ") + name + QStringLiteral(" ist nicht vorhanden!")
                              + Korrigieren,
                          gegkto);
    }
    // V3
    const QString aus = Text(z.value(QStringLiteral("Ausgangskonto"))), geg = Text(z.value(QStringLiteral("Gegenkonto")));
    // Letter case does not make two accounts different: "a100" and "A100" are refused as the same.
    if (aus.compare(geg, Qt::CaseInsensitive) == 0)
        return Melden(QStringLiteral("Die Angaben Ausgangs- und Gegenkonto müssen unterschiedlich sein!") + Korrigieren, gegkto);
    // V4 … V7 the amounts.
    const Currency brutto = Betrag(z.value(QStringLiteral("Brutto")));
    const Currency ust = Betrag(z.value(QStringLiteral("UStBetrag")));
    const QString ustKonto = Text(z.value(QStringLiteral("UStKonto")));
    if (brutto.isZero())
        return Melden(QStringLiteral("Der Bruttobetrag fehlt noch!\r\rBitte ergänzen Sie die Eingabe!"), betragsspalte);
    // This check and the next one demand that VAT amount and VAT account come together or not at
    // all. In the Umsatz form the cursor goes to the VAT code, from which UStKuerzelAnwenden fills
    // the account.
    if (!ust.isZero() && ustKonto.isEmpty())
        return Melden(QStringLiteral("Für den USt-Betrag ist kein USt-Konto angegeben!") + Korrigieren,
                      standardform ? QStringLiteral("UStKonto") : QStringLiteral("UStKuerzel"));
    if (ust.isZero() && !ustKonto.isEmpty())
        return Melden(QStringLiteral("Für das USt-Konto ist kein USt-Betrag angegeben!") + Korrigieren, betragsspalte);
    // Gross 119 with VAT -19 is refused, while -119 with -19 passes. No column is named, so the
    // cursor stays where it is.
    if (brutto > Currency() && ust < Currency())
        return Melden(QStringLiteral("Der USt-Betrag ist als Minuswert angegeben!") + Korrigieren, QString());
    // V8 the side of the VAT account.
    if (Optionen().BuchungUStSeitePrüfen && !ust.isZero() && !ustKonto.isEmpty()) {
        bool eaOk = false;
        const bool ea = z.value(QStringLiteral("EA")).toBool(&eaOk) && eaOk;
        const QString art = Kontoart(ustKonto);
        // With "EA" set an account of kind "V" is expected, otherwise one of kind "M". The
        // question appears on a mismatch alone, and its default button is No, so pressing Enter
        // keeps the row as entered; Yes means the user wants to correct it and refuses the row.
        if (art.compare(ea ? QStringLiteral("V") : QStringLiteral("M"), Qt::CaseInsensitive) != 0
            && MsgBox(QStringLiteral("Warnung! Es wird eine Einnahme mit einem Vorsteuerkonto\rbzw. Ausgabe mit einem "
                                     "Mehrwertsteuerkonto bebucht!\r\rMöchten Sie die Eingabe korrigieren?"),
                      vbYesNo | vbDefaultButton2 | vbExclamation, QStringLiteral("USt-Seite prüfen"))
                   == vbYes)
            return Abgelehnt(gegkto);
    }
    return {true, {}};
}

// Ends a running edit first, so that no held row or posting state of an earlier change gets into
// the new booking.
void Tabellenzeilenbearbeitung::NeuBeginnen()
{
    Beenden();
    aktiv_ = true;
    neu_ = true;
}

// The edit becomes active after everything has been read. On a missing row or a database error the
// object is left as Beenden leaves it, and a later Speichern refuses.
bool Tabellenzeilenbearbeitung::ÄndernBeginnen(int32_t lfdNr)
{
    Beenden();
    try {
        zeile_ = Datenbank().OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = ?"), dao::RecordsetTyp::Dynaset,
                                           0, {Variant(lfdNr)});
        if (zeile_->Eof()) {
            zeile_.reset();
            return false;
        }
        // The old field values in recordset order, kept for the history entry that Speichern may
        // write after the change.
        for (int i = 0; i < zeile_->FieldCount(); ++i)
            feldwerteAlt_.push_back(zeile_->Value(i));
        // Side 1 of the pair is the booking as stored now; Speichern loads side 2 from the edited
        // row and hands both to the posting together.
        BuchungsWerteLaden(1, paar_, *zeile_);
    } catch (const dao::Fehler&) {
        Beenden();
        return false;
    }
    aktiv_ = true;
    neu_ = false;
    lfdNr_ = lfdNr;
    return true;
}

void Tabellenzeilenbearbeitung::Beenden()
{
    aktiv_ = false;
    neu_ = false;
    lfdNr_ = 0;
    zeile_.reset();
    feldwerteAlt_.clear();
    // An empty pair matters for a new booking: its side 1 stays blank, since there is no earlier
    // posting behind it.
    paar_ = Buchungspaar();
}

// Works in three stages: checks without side effects on the database, the transaction, and then
// either the clean-up after a failure or the end of the edit. After a refusal the edit stays
// active and the same row can be saved again.
Zeilenergebnis Tabellenzeilenbearbeitung::Speichern(Tabelleninhalt& t, int zeile, const Variant& stapelNr)
{
    if (!aktiv_)
        return {false, {}};
    const Buchungsgitterzeile gelesen = TabellenzeileLesen(t, zeile);
    const Zeilenergebnis geprüft = TabellenzeilePrüfen(gelesen, t.Standardform);
    if (!geprüft.Angenommen)
        return geprüft;
    // The cost centre the booking options make mandatory, as in booking entry. The table's column
    // of it is hidden (a template brings it): the cursor stays where it is.
    if (!KostenstellenpflichtErfüllt(Text(gelesen.value(QStringLiteral("Journal.Kostenstelle"))),
                                     Text(gelesen.value(QStringLiteral("Gegenkonto"))),
                                     Text(gelesen.value(QStringLiteral("Buchungsart"))).trimmed().compare(QLatin1String("FR"), Qt::CaseInsensitive) == 0))
        return {false, QString()};
    const int cText = t.Spalte(QStringLiteral("BuchungText")), cJText = t.Spalte(QStringLiteral("Journal.Buchungstext"));
    const int cNr = t.Spalte(QStringLiteral("Journal.LfdNr")), cBeleg = t.Spalte(QStringLiteral("Belegnummer"));
    // The journal text is filled from the cell the user edits. This must come before the field
    // loop below, which takes its values from the table and not from the map read above.
    if (cText >= 0 && cJText >= 0)
        t.Zeilen.SetValue(zeile, cJText, t.Zeilen.Value(zeile, cText));

    Mandantstatus& m = OffenerMandant();
    // Drawing a receipt number may change this list in memory, which the rollback does not cover.
    // The copy is put back in the catch.
    const std::vector<QString> kreiseVorher = m.LetzteBelegnummern;
    const Variant nrVorher = t.Zeilen.Value(zeile, cNr);
    // Names the step under way, for the message in the catch. When it is empty, a failure ends the
    // save without a message from this method.
    QString schritt;
    bool fehltNur = false;   // the changed booking is no longer in the journal
    Belegnummernzug zug;
    QString vorschlag;
    try {
        dao::Database& db = Datenbank();
        // Declared inside the try block, so it is gone before the handler runs: the catch restores
        // cells and lists after the transaction has ended.
        dao::Transaktion tr(ArbeitsbereichHolen());
        // A change works on the recordset held since ÄndernBeginnen; a new booking replaces it
        // below with one for appending.
        dao::RecordsetPtr rs = zeile_;
        if (neu_) {
            // Drawn inside the transaction, so that no other station can take it before the row is written.
            schritt = QStringLiteral("Fehler beim Erzeugen der neuen Buchung!");
            const Variant nr = NächsteNummer(Nummernart::Buchung);
            if (nr.isNullOrEmpty())
                throw dao::Fehler(dao::Fehlernummer::Allgemein, QStringLiteral("Keine freie Nummer."));
            t.Zeilen.SetValue(zeile, cNr, nr);
            // The receipt number comes from the stored circle, under this transaction's lock.
            const int16_t kreis = AktuellerBelegkreis();
            // Without a receipt column or with a circle index outside the list nothing is drawn,
            // and the receipt number stays as entered.
            if (cBeleg >= 0 && kreis >= 0 && size_t(kreis) < m.LetzteBelegnummern.size()) {
                // The proposal as this station made it from its copy of the circles.
                QString letzte = m.LetzteBelegnummern[size_t(kreis)];
                const bool kopieren = size_t(kreis) < m.BelegkreisKopieren.size() && m.BelegkreisKopieren[size_t(kreis)];
                // A circle set to copy proposes its last number again; the others count it up. The
                // work is done on a local copy of the last number.
                vorschlag = kopieren ? letzte : WertHochzählen(letzte);
                QString beleg = Text(t.Zeilen.Value(zeile, cBeleg));
                // Gets both the number in the cell and the proposal. If the number was moved,
                // `beleg` holds the new one afterwards and goes back into the cell, from where the
                // field loop stores it.
                zug = BelegnummerZiehen(kreis, beleg, vorschlag);
                if (!zug.Gespeichert)
                    throw dao::Fehler(dao::Fehlernummer::Allgemein, QStringLiteral("Belegkreis"));
                if (zug.Verschoben)
                    t.Zeilen.SetValue(zeile, cBeleg, Variant(beleg));
            }
            // Serves for AddNew alone; the condition keeps the journal's bookings from being
            // loaded.
            rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = -1"), dao::RecordsetTyp::Dynaset);
            rs->AddNew();
        } else {
            // The booking as it stands now: another station may have deleted it meanwhile.
            const dao::RecordsetPtr jetzt = db.OpenRecordset(QStringLiteral("SELECT LfdNr FROM Journal WHERE LfdNr = ?"),
                                                             dao::RecordsetTyp::Snapshot, 0, {Variant(lfdNr_)});
            if (jetzt->Eof()) {
                schritt = QStringLiteral("Fehler beim Aktualisieren der geänderten Buchung!");
                fehltNur = true;
                throw dao::Fehler(dao::Fehlernummer::KeinAktuellerDatensatz, schritt);
            }
            schritt = QStringLiteral("Fehler beim Ändern der aktuellen Buchung!");
            rs->Edit();
        }
        for (int i = 0; i < t.n(); ++i) {
            const QString& feld = t.Journalfelder[i];
            // Columns without a journal field are for display or come from another table. The
            // booking number is written separately after the loop.
            if (feld.isEmpty() || feld.compare(QLatin1String("LfdNr"), Qt::CaseInsensitive) == 0)
                continue;
            const Variant v = t.Zeilen.Value(zeile, i);
            // An error on one field is dropped here and the loop goes on with the next field; the
            // outer handler does not see it.
            try {
                // A cleared cell is stored as null, not as an empty text.
                rs->SetValue(feld, Text(v).isEmpty() ? Variant::null() : v);
            } catch (const dao::Fehler&) {
            }
        }
        rs->SetValue(QStringLiteral("LfdNr"), Variant(int32_t(t.Zeilen.Value(zeile, cNr).toLong())));
        rs->SetValue(QStringLiteral("StapelNr"), stapelNr.isNullOrEmpty() ? Variant::null() : stapelNr);
        if (neu_) {
            rs->SetValue(QStringLiteral("Erfassungsdatum"), Variant(Heute()));
            // A row with this flag set is shown by BuchungsinfoErmitteln as an aborted new
            // booking, so a completed one has to carry false.
            rs->SetValue(QStringLiteral("Neubuchung"), Variant(false));
            rs->SetValue(QStringLiteral("Splittbuchung"), Variant(false));
        }
        schritt = QStringLiteral("Fehler beim Speichern der Buchung!");
        rs->Update();
        // The row itself is written. Posting, history and commit below can still fail and roll it
        // back, but then without a message from here.
        schritt.clear();

        // A copy, so that paar_ keeps the old state untouched for another attempt if the posting
        // fails.
        Buchungspaar paar = paar_;
        // Reads the row afresh, because booking number, receipt number and text may have changed
        // since the check.
        BuchungsWerteLaden(2, paar, TabellenzeileLesen(t, zeile));
        if (!KontenwerteVerbuchen(paar, nullptr, nullptr, 1))
            throw dao::Fehler(dao::Fehlernummer::Allgemein, QStringLiteral("Verbuchung"));
        if (!neu_ && m.GoBDProtokollmodus > 0) {
            // Fetches the row again, so that the history compares the old values with what the
            // journal now holds.
            rs->Requery();
            if (!JournalHistorieSchreiben(feldwerteAlt_, *rs, false, {}, false))
                throw dao::Fehler(dao::Fehlernummer::Allgemein, QStringLiteral("Historie"));
        }
        tr.Commit();
    } catch (const dao::Fehler& f) {
        m.LetzteBelegnummern = kreiseVorher;
        if (neu_)
            t.Zeilen.SetValue(zeile, cNr, nrVorher);
        // Takes back a moved receipt number: if 105 was proposed and 106 drawn, the cell shows 105
        // again.
        if (zug.Verschoben)
            t.Zeilen.SetValue(zeile, cBeleg, Variant(vorschlag));
        if (fehltNur)
            MsgBox(schritt);   // this message alone, without number and description
        else if (!schritt.isEmpty())
            Fehlermeldung(schritt, f);
        // The held recordset may still be in Edit. Cancelling it lets the next attempt call Edit
        // on it again.
        if (zeile_) {
            try {
                if (zeile_->EditMode() != dao::dbEditNone)
                    zeile_->CancelUpdate();
            } catch (const dao::Fehler&) {
            }
        }
        return {false, {}};
    }
    if (cBeleg >= 0)
        t.Zeilen.SetValue(zeile, cBeleg, Variant(Text(t.Zeilen.Value(zeile, cBeleg))));
    if (zug.Verschoben)
        Statustext(BelegnummerVerschobenText(vorschlag, Text(t.Zeilen.Value(zeile, cBeleg))));
    Beenden();
    return {true, {}};
}

// Data rows start at 1, which leaves 0 free as the answer for a booking that is not found. The
// number is needed because the saved row may have moved.
int TabelleSortieren(Tabelleninhalt& t, int32_t lfdNr)
{
    const int von = 1, bis = t.Anzahl();
    const int cDatum = t.Spalte(QStringLiteral("Belegdatum")), cBeleg = t.Spalte(QStringLiteral("Belegnummer"));
    const int cNr = t.Spalte(QStringLiteral("Journal.LfdNr")), cZeile = t.Spalte(QStringLiteral("LfdZeile"));
    // The order of the table's statement: date, receipt number as text, booking, split line.
    ArraySortieren(t.Zeilen, von, bis,
                   {{cDatum, ArrayAufsteigend, Arraytyp::Date},
                    {cBeleg, ArrayAufsteigend, Arraytyp::String},
                    {cNr, ArrayAufsteigend, Arraytyp::Long},
                    {cZeile, ArrayAufsteigend, Arraytyp::Long}});
    // Has to follow the sorting, since each running balance depends on the rows before it.
    BeständeBerechnen(t, 1);
    const int r = t.Zeilen.Find(1, cNr, Variant(lfdNr));
    return r >= 1 ? r : 0;
}

// ----- cell entry ------------------------------------------------------------------------------

namespace {
// A negative setting stands for no decimals given and falls back to 2.
int Hauptstellen()
{
    const int16_t s = OffenerMandant().AktuelleNachkommastellen;
    return s < 0 ? 2 : s;
}
}  // namespace

// Rounds the three amounts first and then replaces those that follow from the others. The
// calculation code decides which amounts are input and which are results.
void TabellenbeträgeBerechnen(Buchungsgitterzeile& z)
{
    const int stellen = Hauptstellen();
    // Taking the share 1/1 leaves the amount as it is apart from the rounding.
    auto gerundet = [&](const Variant& v) { return AnteilBerechnen(Betrag(v), Currency::fromUnits(1), Currency::fromUnits(1), stellen); };
    const Currency p = Betrag(z.value(QStringLiteral("UStProzent")));
    Currency brutto = gerundet(z.value(QStringLiteral("Brutto")));
    Currency netto = gerundet(z.value(QStringLiteral("Netto")));
    Currency ust = gerundet(z.value(QStringLiteral("UStBetrag")));
    QString art = Text(z.value(QStringLiteral("Rechenart")));
    if (art != QLatin1String("U") && art != QLatin1String("N") && art != QLatin1String("S"))
        art = QStringLiteral("B");
    const Currency hundert = Currency::fromUnits(100);
    // Codes "U" and "S" come in here even without a rate, because their VAT is typed and not
    // calculated.
    if (p > Currency() || art == QLatin1String("U") || art == QLatin1String("S")) {
        if (art == QLatin1String("B")) {
            // Takes the VAT out of the gross: 119 at 19 % gives 119 * 19 / 119 = 19. The net is
            // the difference and not rounded by itself, so net and VAT add up to the gross: 10.00
            // gives 1.60 and 8.40.
            ust = AnteilBerechnen(brutto, p, hundert + p, stellen);
            netto = brutto - ust;
        } else if (art == QLatin1String("U")) {
            // With a zero gross the net stays as it is, instead of becoming the negative VAT.
            if (!brutto.isZero())
                netto = brutto - ust;
        } else if (art == QLatin1String("N")) {
            // Puts the VAT on top of the net: 100 at 19 % gives 19 and a gross of 119.
            ust = AnteilBerechnen(netto, p, hundert, stellen);
            brutto = netto + ust;
        } else if (!netto.isZero()) {
            brutto = netto + ust;
        }
    } else {
        // Reached with "B" or "N" and no positive rate: a VAT amount left in the row is dropped,
        // and gross and net become equal.
        ust = Currency();
        if (art == QLatin1String("B"))
            netto = brutto;
        else
            brutto = netto;
    }
    z[QStringLiteral("Brutto")] = Variant(brutto);
    z[QStringLiteral("Netto")] = Variant(netto);
    z[QStringLiteral("UStBetrag")] = Variant(ust);
    // The currency amount follows the amount the code starts from: gross for "B" and "U", net for
    // "N" and "S".
    z[QStringLiteral("Währungsbetrag")] = Variant(art == QLatin1String("B") || art == QLatin1String("U") ? brutto : netto);
}

void VorzeichenSetzen(const QString& konto, Buchungsgitterzeile& z, bool plus)
{
    const bool ausgang = Text(z.value(QStringLiteral("Ausgangskonto"))) == konto;
    const bool gegen = !ausgang && Text(z.value(QStringLiteral("Gegenkonto"))) == konto;
    if (!ausgang && !gegen)
        return;
    // "EA" set credits the outgoing account and debits the contra account. So "+" clears it when
    // the account is outgoing and sets it when it is the contra account.
    z[QStringLiteral("EA")] = Variant(ausgang ? !plus : plus);
    // The sign cell holds true for minus.
    z[QStringLiteral("+/-")] = Variant(!plus);
}

void UStKuerzelAnwenden(Buchungsgitterzeile& z, const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    // Emptied before the search, so an unknown code leaves no account or rate of the previous code
    // behind.
    z[QStringLiteral("UStKonto")] = Variant(QString());
    z[QStringLiteral("UStProzent")] = Variant();
    bool ok = false;
    const int nr = text.trimmed().toInt(&ok);
    bool gefunden = false;
    if (ok) {
        // The first entry with this number and a VAT account wins. An entry without an account
        // counts as unknown, which also empties the code cell.
        for (const UStKuerzelEintrag& e : OffenerMandant().UStKuerzelTabelle)
            if (e.Nr == nr && !e.UStKonto.isEmpty()) {
                z[QStringLiteral("UStKonto")] = Variant(e.UStKonto);
                z[QStringLiteral("UStProzent")] = Variant(e.UStProzent);
                z[QStringLiteral("UStKuerzel")] = Variant(int16_t(nr));
                gefunden = true;
                break;
            }
    }
    if (!gefunden)
        z[QStringLiteral("UStKuerzel")] = Variant(QString());
    // Runs for an unknown code too: with the rate gone, codes "B" and "N" bring the VAT amount to
    // zero.
    TabellenbeträgeBerechnen(z);
}

void BetragEingeben(const QString& konto, Buchungsgitterzeile& z, const QString& spalte, const Variant& wert)
{
    const Currency b = Betrag(wert);
    // In this form a zero is accepted and the side is left alone; VorzeichenSetzen sets the side.
    if (spalte == QLatin1String("Umsatz")) {
        z[QStringLiteral("Brutto")] = Variant(b);
        z[QStringLiteral("Umsatz")] = Variant(b);
    } else {
        if (b.isZero())
            return;
        const bool ausgang = Text(z.value(QStringLiteral("Ausgangskonto"))) == konto;
        const bool einnahme = spalte == QLatin1String("Einnahme");
        // Einnahme debits the financial account: "EA" is false when it is the outgoing account and
        // true otherwise. Ausgabe is the reverse.
        z[QStringLiteral("EA")] = Variant(einnahme ? !ausgang : ausgang);
        // The opposite column is emptied so that the row does not show an amount on both sides.
        z[einnahme ? QStringLiteral("Ausgabe") : QStringLiteral("Einnahme")] = Variant(QString());
        z[spalte] = Variant(b);
        z[QStringLiteral("Brutto")] = Variant(b);
    }
    TabellenbeträgeBerechnen(z);
    if (spalte != QLatin1String("Umsatz"))
        AnzeigespaltenFüllen(konto, z);
}

// Fills the inputs first (accounts, rate, amounts, code, side) and calculates after that, because
// the derived amounts depend on all of rate, amounts and code.
bool TabellenvorlageEinsetzen(const QString& konto, Buchungsgitterzeile& z, const Buchungsvorlage& v, bool mitLöschung)
{
    if (!v.Buchungstext.isEmpty()) {
        z[QStringLiteral("Journal.Buchungstext")] = Variant(v.Buchungstext);
        // Both text fields are set, since Speichern copies "BuchungText" over the journal text and
        // would otherwise bring back the old one.
        z[QStringLiteral("BuchungText")] = Variant(v.Buchungstext);
    }
    z[QStringLiteral("Vorlagennummer")] = Variant(int16_t(v.Nr));
    z[QStringLiteral("Buchungsart")] = v.FreieBuchung ? Variant(QStringLiteral("FR")) : Variant(QString());
    if (!v.Gegenkonto.isEmpty() || mitLöschung)
        z[QStringLiteral("Gegenkonto")] = Variant(v.Gegenkonto);
    // Cleared whatever `mitLöschung` says: the row's former VAT account does not survive a
    // template.
    z[QStringLiteral("UStKonto")] = Variant(QString());
    z[QStringLiteral("UStProzent")] = Variant();
    if (!v.UStKonto.isEmpty()) {
        try {
            auto rs = Datenbank().OpenRecordset(QStringLiteral("SELECT UStProzent FROM Konten WHERE KontoNr = ?"),
                                                dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(v.UStKonto)});
            // Account and rate are set together. An account that is not found, has a zero rate or
            // cannot be read leaves the row without either.
            if (!rs->Eof() && !Betrag(rs->Value(0)).isZero()) {
                z[QStringLiteral("UStKonto")] = Variant(v.UStKonto);
                z[QStringLiteral("UStProzent")] = Variant(Betrag(rs->Value(0)));
            }
        } catch (const dao::Fehler&) {
        }
    }
    bool beträge = false;
    for (const auto& [feld, wert] : {std::pair{"Brutto", v.Brutto}, std::pair{"Netto", v.Netto}, std::pair{"UStBetrag", v.UStBetrag}}) {
        if (!Betrag(wert).isZero()) {
            z[QString::fromUtf8(feld)] = Variant(Betrag(wert));
            // Set for a cleared amount as well as for a filled one, since both change the
            // balances.
            beträge = true;
        } else if (mitLöschung) {
            z[QString::fromUtf8(feld)] = Variant();
            beträge = true;
        }
    }
    if (!v.Kostenstelle.isNullOrEmpty() && v.Kostenstelle.toString().trimmed() != QLatin1String("0"))
        z[QStringLiteral("Journal.Kostenstelle")] = v.Kostenstelle;
    else if (mitLöschung)
        z[QStringLiteral("Journal.Kostenstelle")] = Variant();
    if (!v.Rechenart.isEmpty())
        z[QStringLiteral("Rechenart")] = Variant(v.Rechenart);
    z[QStringLiteral("EA")] = Variant(v.EA);
    TabellenbeträgeBerechnen(z);
    AnzeigespaltenFüllen(konto, z);
    // The turnover layout shows the gross amount the template gave, as if typed, so that the
    // balance counts it.
    if (z.contains(QStringLiteral("Umsatz")))
        z[QStringLiteral("Umsatz")] = z.value(QStringLiteral("Brutto"));
    return beträge;
}

void TabellenzeileSchreiben(Tabelleninhalt& t, int zeile, const Buchungsgitterzeile& z)
{
    const int n = t.n();
    for (auto it = z.begin(); it != z.end(); ++it) {
        const QString& k = it.key();
        // Stays -1 for a key without a column, which is then skipped. This includes the captions
        // of the other form: "Umsatz" in a standard-form table gives false == true and is not
        // written.
        int c = -1;
        if (k == QLatin1String("Bestand"))
            c = n + Anzeigespalte::Bestand;
        else if (k == QLatin1String("GegKto"))
            c = n + Anzeigespalte::GegKto;
        else if (k == QLatin1String("Einnahme") || k == QLatin1String("Umsatz"))
            c = (k == QLatin1String("Einnahme")) == t.Standardform ? n + Anzeigespalte::Betrag : -1;
        else if (k == QLatin1String("Ausgabe") || k == QLatin1String("+/-"))
            c = (k == QLatin1String("Ausgabe")) == t.Standardform ? n + Anzeigespalte::Seite : -1;
        else
            c = t.Spalte(k);
        if (c >= 0)
            t.Zeilen.SetValue(zeile, c, it.value());
    }
}

// The first matching kind wins, so the order of the tests counts: a split booking in a foreign
// currency is reported as a split booking. The permissions start as false, and each kind grants
// its own.
Buchungsinfo BuchungsinfoErmitteln(const Buchungsgitterzeile& z, const QString& konto)
{
    // An empty or unreadable flag counts as not set.
    auto wahr = [&](const char* feld) {
        bool ok = false;
        const Variant v = z.value(QString::fromUtf8(feld));
        return !v.isNullOrEmpty() && v.toBool(&ok) && ok;
    };
    const Mandantstatus& m = OffenerMandant();
    Buchungsinfo i;
    QString art;
    if (wahr("Splittbuchung")) {
        art = QStringLiteral("Splittbuchung");
    } else if (wahr("Neubuchung")) {
        art = QStringLiteral("Abgebrochene Neubuchung");
    } else if (wahr("Korrekturbuchung")) {
        art = QStringLiteral("Korrekturbuchung");
        // The one kind whose permission depends on a client setting.
        i.KorrekturErlaubt = !m.Belegorientiert;
    } else if (LeerZuNull(z.value(QStringLiteral("StapelNr"))).toLong() == -1) {
        art = QStringLiteral("Stapel-Abschluß");
        i.KorrekturErlaubt = true;
    } else if (m.AktuelleHauptwährung != Text(z.value(QStringLiteral("Währung")))) {
        art = QStringLiteral("Buchung in Fremdwährung");
        i.KorrekturErlaubt = true;
    } else if (Text(z.value(QStringLiteral("Buchungsart"))).toUpper() == QLatin1String("FR")) {
        art = QStringLiteral("Freie Buchung");
        i.KorrekturErlaubt = true;
    } else {
        art = QStringLiteral("Normalbuchung");
        i.Normal = i.ÄndernErlaubt = i.KorrekturErlaubt = true;
    }
    QString konten;
    const QString aus = Text(z.value(QStringLiteral("Ausgangskonto"))), geg = Text(z.value(QStringLiteral("Gegenkonto")));
    const QString ust = Text(z.value(QStringLiteral("UStKonto")));
    const QString mitUSt = ust.isEmpty() ? QString() : QStringLiteral("/") + ust;
    if (wahr("Splittbuchung")) {
        // A split line shows just the account itself: "1200 an" with a debit amount, "an 1200"
        // when that amount is zero.
        konten = Betrag(z.value(QStringLiteral("Sollbetrag"))).isZero() ? QStringLiteral("an ") + konto : konto + QStringLiteral(" an");
    } else {
        const Variant ea = z.value(QStringLiteral("EA"));
        bool ok = false;
        const bool e = ea.toBool(&ok);
        // The VAT account stands beside the contra account on whichever side that is: with
        // outgoing 1200, contra 4930 and VAT 1576, "EA" set gives "4930/1576 an 1200", not set
        // "1200 an 4930/1576". Without a readable "EA" the second line stays empty.
        if (!ea.isNullOrEmpty() && ok)
            konten = e ? geg + mitUSt + QStringLiteral(" an ") + aus : aus + QStringLiteral(" an ") + geg + mitUSt;
    }
    i.Text = art + QStringLiteral("\r") + konten;
    return i;
}
