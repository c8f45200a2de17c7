// The frame of the take-over run: the checks that refuse it before the first row, the
// preparation, and the loop over the listed rows.
#include <algorithm>

#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Waehrung.h"
#include "import/geschwister/GeschwisterIntern.h"
#include "import/geschwister/Importmarken.h"
#include "platform/dao/Transaktion.h"
#include "posting/Buchen.h"
#include "posting/Nummern.h"

namespace geschwister {
namespace {

const QString CR = QStringLiteral("\r");

QString Text(const Variant& v) { return v.isNullOrEmpty() ? QString() : v.toString(); }

int16_t Stapel(const Variant& v)
{
    // ok stays false for an empty value, so empty, unreadable and out-of-range input all end as
    // batch 0. Fractions are cut off: 7.9 becomes 7.
    bool ok = false;
    const double d = v.isNullOrEmpty() ? 0 : v.toDouble(&ok);
    if (!ok || d < 0 || d > 99)
        return 0;
    return int16_t(d);
}

Currency UStProzentVon(Übernahmelauf& l, const QString& konto)
{
    // Each way of not finding a rate gives zero, which ZahlungszeilenErzeugen takes as "do not
    // split off VAT".
    if (konto.trimmed().isEmpty() || !l.m.KontenTabelle)
        return Currency();
    auto& kt = *l.m.KontenTabelle;
    kt.Seek(QStringLiteral("="), {Variant(konto.trimmed())});
    if (kt.NoMatch())
        return Currency();
    const Variant p = kt.Value(QStringLiteral("UStProzent"));
    bool ok = false;
    const Currency c = p.isNullOrEmpty() ? Currency() : p.toCurrency(&ok);
    return ok ? c : Currency();
}

// Reads a table of the source grouped by a key field, each group ordered by `ordnung`; rows
// whose field `ohneNull` is empty or 0 are left out.
void Gruppieren(Fremdquelle& quelle, const QString& tabelle, const QString& schlüssel, const QString& ordnung,
                const QString& ohneNull, std::vector<Fremdfeld>& felder, std::vector<std::vector<Variant>>& zeilen,
                std::map<QString, std::vector<size_t>>& gruppen)
{
    felder = quelle.Felder(tabelle);
    // Without the table the groups stay empty, and the run then counts each payment or invoice as
    // lacking its lines.
    if (felder.empty())
        return;
    zeilen = quelle.Zeilen(tabelle);
    const int k = Feldposition(felder, schlüssel), o = Feldposition(felder, ordnung);
    const int n = ohneNull.isEmpty() ? -1 : Feldposition(felder, ohneNull);
    if (k < 0)
        return;
    for (size_t i = 0; i < zeilen.size(); ++i) {
        if (n >= 0) {
            // ok is read only after the conversion has set it, so the order of the conditions
            // matters. Values that are not numbers are left out like zeros.
            const Variant& v = zeilen[i][size_t(n)];
            bool ok = false;
            if (v.isNullOrEmpty() || v.toCurrency(&ok).isZero() || !ok)
                continue;
        }
        // Groups hold positions in `zeilen`, not copies, so that vector must not be reordered or
        // shortened afterwards.
        gruppen[Markenschlüssel(zeilen[i][size_t(k)])].push_back(i);
    }
    // Without the order column the rows stay in source order. The stable sort also keeps that
    // order for equal numbers.
    if (o >= 0)
        for (auto& [_, g] : gruppen)
            std::stable_sort(g.begin(), g.end(), [&](size_t a, size_t b) {
                return zeilen[a][size_t(o)].toDouble() < zeilen[b][size_t(o)].toDouble();
            });
}

// The refusals before the first row; empty when the run may start.
QString Prüfen(Übernahmelauf& l)
{
    const Quellsätze& q = l.q;
    const QString haupt = l.m.AktuelleHauptwährung.trimmed();
    auto fremd = [&](const QString& w) { return w.compare(haupt, Qt::CaseInsensitive) != 0; };
    long fehlend = 0;
    QString liste;
    // Rows in the main currency need no rate. All missing rates are counted, but only ten are
    // listed: with 12 missing, the message says 12, shows 10 and adds the line about further
    // bookings.
    auto kursPrüfen = [&](const QString& währung, const Variant& datum, const QString& vorsilbe) {
        if (!fremd(währung) || WechselkursErmitteln(Variant(währung), datum).Gefunden)
            return;
        if (++fehlend <= 10) {
            bool ok = false;
            const Date d = datum.toDate(&ok);
            liste += CR + vorsilbe + (ok ? d.toGerman() : QString()) + QStringLiteral("   Währung: ") + währung;
        }
    };
    switch (q.Art) {
    case Quellart::Kasse:
        // Single bookings are checked with the date and currency of each row. A collective
        // document has one date and one currency, so one check is enough.
        if (q.Sammelbelegmodus == 1) {
            for (size_t z = 0; z < q.Zeilen.size(); ++z)
                kursPrüfen(l.QuelleMitWährung ? Text(q.Wert(z, QStringLiteral("Währung"))) : l.angaben.Währung,
                           q.Wert(z, QStringLiteral("Belegdatum")), QStringLiteral("Belegdatum: "));
        } else {
            kursPrüfen(l.angaben.Währung, Variant(l.angaben.Sammelbelegdatum), QStringLiteral("Belegdatum: "));
        }
        break;
    case Quellart::Fakt:
        // Invoices without a currency field take the window's currency: its rate is checked too.
        for (size_t z = 0; z < q.Zeilen.size(); ++z)
            kursPrüfen(l.QuelleMitWährung ? Text(q.Wert(z, QStringLiteral("Währung"))) : l.angaben.Währung,
                       q.Wert(z, QStringLiteral("Vorgangsdatum")), QStringLiteral("Vorgangsdatum: "));
        break;
    case Quellart::Zahlungen:
        // A payment source without a currency field is refused as a whole, before any row is
        // looked at.
        if (!l.QuelleMitWährung)
            return QStringLiteral("Die Übernahme aus QZ-DTA ist nur für EUR-Zahlungen möglich!") + CR + CR +
                   QStringLiteral("Ab Version 3.0 von QZ-DTA ist die Euro-Verarbeitung enthalten.");
        break;
    }
    if (fehlend > 0) {
        QString meldung = QStringLiteral("Vor dem Importieren ist daher der Wechselkurs mit 'Optionen / Währungsangaben' anzugeben.") + CR + liste;
        if (fehlend > 10)
            meldung += CR + QStringLiteral("und weitere Buchungen die aus Platzgründen nicht angezeigt werden.");
        return QStringLiteral("Es wurden %1 Buchungen festgestellt, für die kein Wechselkurs vorhanden ist!").arg(fehlend) + CR + meldung;
    }
    if (q.Art == Quellart::Zahlungen) {
        // Every position a listed payment needs must name an account.
        std::vector<bool> nötig(10, false);
        for (size_t z = 0; z < q.Zeilen.size(); ++z) {
            const bool gs = Text(q.Wert(z, QStringLiteral("Art"))) == QStringLiteral("G");
            nötig[gs ? 0 : 5] = nötig[gs ? 1 : 6] = true;
            const auto it = l.Zweckzeilen.find(Markenschlüssel(q.Wert(z, QStringLiteral("ZahlungNr"))));
            // A payment without purpose lines does not stop the run; it is skipped and counted
            // later.
            if (it == l.Zweckzeilen.end())
                continue;
            const int s = Feldposition(l.Zweckfelder, QStringLiteral("SkontoBetrag"));
            // One discount is enough to require the discount account. Without this check the blank
            // account would surface only as a failed booking in SplittbuchungSchreiben.
            for (size_t i : it->second)
                if (s >= 0 && !l.Zweck[i][size_t(s)].isNullOrEmpty() && !l.Zweck[i][size_t(s)].toCurrency().isZero())
                    nötig[gs ? 3 : 8] = true;
        }
        const QStringList namen = Zuordnungsbezeichnungen();
        QString fehlen;
        for (int i = 0; i < 10; ++i)
            if (nötig[size_t(i)] && l.angaben.Konten[size_t(i)].trimmed().isEmpty())
                fehlen += CR + QStringLiteral("- ") + namen[i].trimmed();
        if (!fehlen.isEmpty())
            return QStringLiteral("In der Sachkonten-Zuordnung fehlen Konten, die für die angezeigten Zahlungen gebraucht werden:") +
                   fehlen + CR + CR + QStringLiteral("Bitte ergänzen Sie die Sachkonten-Zuordnung. Es wurde nichts importiert.");
    }
    // Converted invoice lines may need a balancing line, and a split line without an account
    // fails. The run is therefore refused up front, but only if a foreign-currency invoice is
    // listed.
    if (q.Art == Quellart::Fakt && l.Rundungskonto.trimmed().isEmpty()) {
        for (size_t z = 0; z < q.Zeilen.size(); ++z)
            if (fremd(l.QuelleMitWährung ? Text(q.Wert(z, QStringLiteral("Währung"))) : l.angaben.Währung))
                return QStringLiteral("Für Rechnungen in Fremdwährung ist kein Konto für Rundungsdifferenzen eingestellt!") + CR + CR +
                       QStringLiteral("Bitte geben Sie es mit 'Optionen / Währungsangaben' an. Es wurde nichts importiert.");
    }
    return {};
}

}  // namespace
}  // namespace geschwister

using namespace geschwister;

Übernahmeergebnis ImportDurchführen(const Quellsätze& q, const Übernahmeangaben& a)
{
    Übernahmelauf l(q, a);
    // Nothing to do: the result goes back without a message.
    if (q.Zeilen.empty() || !q.Quelle)
        return l.e;
    if (!l.m.MandantDatenbank || !l.m.KontenTabelle) {
        l.e.Text = QStringLiteral("Es ist kein Mandant geöffnet.");
        return l.e;
    }
    dao::Database& db = *l.m.MandantDatenbank;
    try {
        // Gesperrt reads the month locks from the client state, so they are loaded before the
        // first booking.
        MonatssperrenLaden();
        l.QuelleMitWährung = q.HatFeld(QStringLiteral("Währung"));
        l.Hauptstellen = l.m.AktuelleNachkommastellen;
        l.Rundungskonto = EinstellungLesen(QStringLiteral("KontoNrRundungsdifferenz"), Variant(QString()));
        l.NächsteBelegnummer = a.StartBelegNr;
        l.Stapelnummer = Stapel(a.Stapel);
        switch (q.Art) {
        case Quellart::Kasse: {
            l.BelegNrÜbernehmen = a.BelegNrÜbernehmen;
            // A collective document does not advance the number, so its only number is noted here
            // as the last one. SammelbelegÜbernehmen clears it when the document is not booked.
            if (q.Sammelbelegmodus == 2)
                l.LetzteBelegnummer = a.StartBelegNr;
            l.KasseKontenfelder = q.Quelle->Felder(QStringLiteral("Konten"));
            const int k = Feldposition(l.KasseKontenfelder, QStringLiteral("KontoNr"));
            // All source accounts are held in memory for KasseKontoKopieren. If two numbers differ
            // only in case, emplace keeps the first.
            if (k >= 0)
                for (auto& z : q.Quelle->Zeilen(QStringLiteral("Konten")))
                    l.KasseKonten.emplace(Text(z[size_t(k)]).toUpper(), std::move(z));
            break;
        }
        case Quellart::Fakt:
            Gruppieren(*q.Quelle, QStringLiteral("Buchungszeilen"), QStringLiteral("RgBuchNr"), QStringLiteral("LfdNr"), {},
                       l.Rechnungszeilenfelder, l.Rechnungszeilenwerte, l.Rechnungszeilen);
            break;
        case Quellart::Zahlungen:
            // The rates are read from the client's VAT accounts, not from the payments: position 2
            // or 7 for the items, 4 or 9 for the discount.
            l.SkontoUStSatzGS = UStProzentVon(l, a.Konten[4]);
            l.SkontoUStSatzLS = UStProzentVon(l, a.Konten[9]);
            l.UStSatzGS = UStProzentVon(l, a.Konten[2]);
            l.UStSatzLS = UStProzentVon(l, a.Konten[7]);
            l.QuelleMitBuchungsdatum = q.HatFeld(QStringLiteral("Buchungsdatum"));
            // Purpose lines without a payment amount are left out, so a payment that has only such
            // lines counts as lacking its lines.
            Gruppieren(*q.Quelle, QStringLiteral("Verwendungszweck"), QStringLiteral("ZahlungNr"), QStringLiteral("LfdNr"),
                       QStringLiteral("Zahlungsbetrag"), l.Zweckfelder, l.Zweck, l.Zweckzeilen);
            break;
        }
    } catch (const dao::Fehler& f) {
        // No transaction is open yet and no booking has been written, so returning the message is
        // enough.
        l.e.Text = QStringLiteral("Fehler beim Vorbereiten des Imports!") + CR + CR + dao::Fehlerzeilen(f);
        return l.e;
    }
    if (const QString abweisung = Prüfen(l); !abweisung.isEmpty()) {
        l.e.Text = abweisung;
        return l.e;
    }

    try {
        // Only a read-only source needs this table, because its rows cannot carry the flag. It is
        // prepared before the run's transaction starts.
        if (!q.Quelle->Beschreibbar())
            ImportmarkenTabelleSicherstellen();
        // Field sizes come from the client's own tables, so texts are cut to fit rather than
        // rejected. The defaults remain when a field or its size cannot be found.
        l.Beleglänge = 5;
        if (const auto td = db.FindTableDef(QStringLiteral("Journal"))) {
            if (const dao::Field* f = td->FindField(QStringLiteral("Belegnummer")); f && f->Size() > 0)
                l.Beleglänge = f->Size();
            if (const dao::Field* f = td->FindField(QStringLiteral("Buchungstext")); f && f->Size() > 0)
                l.Textlänge = f->Size();
        }
        if (const auto td = db.FindTableDef(QStringLiteral("Splittbuchungen")))
            if (const dao::Field* f = td->FindField(QStringLiteral("Buchungstext")); f && f->Size() > 0)
                l.Splitttextlänge = f->Size();
        const Variant nächste = NächsteNummer(Nummernart::Buchung);
        // The starting number is fetched once; from here on the run counts in memory and advances
        // after each successful booking.
        l.NächsteLfdNr = nächste.isNullOrEmpty() ? 1 : nächste.toLong();

        dao::Transaktion lauf(ArbeitsbereichHolen());
        // The postings are added up in memory and written when the run commits.
        Kontenwertesammlung sammlung;
        // Both recordsets are opened inside the transaction and shared by all bookings of the run.
        l.Zieljournal = db.OpenRecordset(QStringLiteral("Journal"), dao::RecordsetTyp::Table);
        l.Zielsplitt = db.OpenRecordset(QStringLiteral("Splittbuchungen"), dao::RecordsetTyp::Table);
        if (q.Art == Quellart::Kasse) {
            // Fields taken over by name; the locking date is never copied.
            for (int i = 0; i < l.Zieljournal->FieldCount(); ++i) {
                const QString name = l.Zieljournal->Fields(i).Name();
                // LfdNr and StapelNr are assigned by the run itself, so the source's values must
                // not get in.
                if (name.compare(QStringLiteral("LfdNr"), Qt::CaseInsensitive) == 0 ||
                    name.compare(QStringLiteral("Festschreibungsdatum"), Qt::CaseInsensitive) == 0 ||
                    name.compare(QStringLiteral("HistorieVorhanden"), Qt::CaseInsensitive) == 0 ||
                    name.compare(QStringLiteral("StapelNr"), Qt::CaseInsensitive) == 0)
                    continue;
                if (const int p = Feldposition(q.Felder, name); p >= 0)
                    l.Feldkopie.emplace_back(name, p);
            }
            // In this mode all rows are summed into groups and booked as one document; otherwise
            // each row becomes its own booking, and a failed one does not stop the next.
            if (q.Sammelbelegmodus == 2)
                SammelbelegÜbernehmen(l, SammelsummenBilden(q));
            else
                for (size_t z = 0; z < q.Zeilen.size(); ++z)
                    KassenbuchungÜbernehmen(l, z);
        } else {
            for (size_t z = 0; z < q.Zeilen.size(); ++z) {
                std::vector<Splittzeile> zeilen;
                if (q.Art == Quellart::Zahlungen) {
                    if (!ZahlungszeilenErzeugen(l, z, zeilen))
                        continue;
                    RundungsdifferenzBuchen(l, zeilen);
                    // The booking date of the payment takes precedence, but only if the source has
                    // that field and it holds a readable date. Otherwise the completion date
                    // stays.
                    Date datum = q.Wert(z, QStringLiteral("ErledigtDatum")).toDate();
                    if (l.QuelleMitBuchungsdatum) {
                        const Variant b = q.Wert(z, QStringLiteral("Buchungsdatum"));
                        bool ok = false;
                        const Date d = b.isNullOrEmpty() ? Date() : b.toDate(&ok);
                        if (ok)
                            datum = d;
                    }
                    SplittbuchungSchreiben(l, z, zeilen, datum, Variant::null());
                } else {
                    // An invoice without lines is counted and skipped, which also guarantees
                    // SplittbuchungSchreiben a first line.
                    const auto it = l.Rechnungszeilen.find(Markenschlüssel(q.Wert(z, QStringLiteral("LfdNr"))));
                    if (it == l.Rechnungszeilen.end() || it->second.empty()) {
                        ++l.e.FehlendeZeilen;
                        continue;
                    }
                    const Variant datum = q.Wert(z, QStringLiteral("Vorgangsdatum"));
                    // Must come before the lines are built, because ZeilenbeträgeUmrechnen uses
                    // the rate and decimals set here.
                    WährungBestimmen(l, l.QuelleMitWährung ? Text(q.Wert(z, QStringLiteral("Währung"))) : a.Währung,
                                            datum.toDate());
                    auto wert = [&](size_t i, const char* feld) {
                        const int p = Feldposition(l.Rechnungszeilenfelder, QString::fromUtf8(feld));
                        return p < 0 ? Variant::null() : l.Rechnungszeilenwerte[i][size_t(p)];
                    };
                    // The lines keep their order by LfdNr; the first one supplies the account,
                    // amount and text of the Journal row.
                    for (size_t i : it->second) {
                        Splittzeile s;
                        s.KontoNr = Text(wert(i, "Konto")).trimmed();
                        s.Buchungstext = Text(wert(i, "Buchungstext")).left(l.Splitttextlänge);
                        if (const Variant v = wert(i, "Soll"); !v.isNullOrEmpty())
                            s.SollW = v.toCurrency().abs();
                        if (const Variant v = wert(i, "Haben"); !v.isNullOrEmpty())
                            s.HabenW = v.toCurrency().abs();
                        s.Fehlkonto = true;
                        ZeilenbeträgeUmrechnen(l, s);
                        zeilen.push_back(s);
                    }
                    // Called after the last line, since it compares the sums of all converted
                    // lines.
                    RundungsdifferenzBuchen(l, zeilen);
                    SplittbuchungSchreiben(l, z, zeilen, datum.toDate(), q.Wert(z, QStringLiteral("UStIdNr")));
                }
            }
        }
        // This commits the run. If an error leaves the block earlier, the transaction is dropped
        // uncommitted, and with it every booking made so far.
        l.e.Text = ImportAbschließen(l, lauf);
        l.e.Ausgeführt = true;
    } catch (const dao::Fehler& f) {
        // A fresh result replaces the run's own, so the counts of undone bookings are not
        // reported. Errors of single bookings do not get here; they are caught and counted where
        // they occur.
        Übernahmeergebnis e;
        e.Text = QStringLiteral("Der Import wurde abgebrochen; es wurde nichts übernommen!") + CR + CR + dao::Fehlerzeilen(f);
        return e;
    }
    return l.e;
}
