/*
 * Takes a journal booking through its edit and carries out the operations around it: correction,
 * reversal, template and document values. An edit starts with NeuBeginnen, which inserts a
 * placeholder row, or ÄndernBeginnen, which opens a stored one; it ends with a successful
 * Speichern or with Abbrechen. In between, the members keep the open row and the state before the
 * edit, which Speichern needs for posting and history. In a Buchungspaar, slot 1 is the old state
 * and slot 2 the new one. Changes to several tables share one transaction, and database errors end
 * in a message or a return value.
 */
#include "booking/Buchungsbearbeitung.h"

#include <array>
#include <optional>

#include "base/Format.h"
#include "base/Uhr.h"
#include "booking/Betraege.h"
#include "booking/Stammdaten.h"
#include "booking/Vorlagen.h"
#include "core/Belegkreise.h"
#include "core/Kalender.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Protokoll.h"
#include "core/Text.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Belegnummern.h"
#include "posting/Generalumkehr.h"
#include "posting/Monatswerte.h"
#include "posting/Nummern.h"

namespace {

const QString JournalZeileSql = QStringLiteral("SELECT * FROM Journal WHERE LfdNr = ?");

// Throws when no client database is open. The callers use it inside their try blocks, so this case
// takes the same path as a failing statement.
dao::Database& Datenbank()
{
    auto db = OffenerMandant().MandantDatenbank;
    if (!db)
        throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig);
    return *db;
}

QString Text(const Variant& v)
{
    return v.isNullOrEmpty() ? QString() : v.toString();
}

// Counterpart of Text: an empty string goes into the table as Null, and Text turns Null back into
// an empty string.
Variant TextOderNull(const QString& t)
{
    return t.isEmpty() ? Variant::null() : Variant(t);
}

// A column the table lacks and a failed read both give an empty Variant, so callers have to test
// with isNullOrEmpty before they convert.
Variant Feld(dao::Recordset& rs, const QString& name)
{
    try {
        return rs.FindField(name) ? rs.Value(name) : Variant();
    } catch (const dao::Fehler&) {
        return {};
    }
}

// A missing column is skipped silently, but an error while setting an existing one reaches the
// caller and makes the save fail.
void FeldSetzen(dao::Recordset& rs, const QString& name, const Variant& wert)
{
    if (rs.FindField(name))
        rs.SetValue(name, wert);
}

// The name is read from the current row of KontenTabelle, so this relies on KontoVorhanden having
// just moved the table to the account. Another lookup between the two would give the name of a
// different account.
QString Kontobezeichnung(const QString& konto)
{
    if (konto.isEmpty() || !KontoVorhanden(Variant(konto)))
        return {};
    try {
        return Text(OffenerMandant().KontenTabelle->Value(QStringLiteral("Bezeichnung")));
    } catch (const dao::Fehler&) {
        return {};
    }
}

QString ZahlText(const Variant& v)
{
    if (v.isNullOrEmpty())
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QString::number(d, 'g', 15) : Text(v);
}

void Fehlermeldung(const QString& text, const dao::Fehler& f, const QString& titel = {}, int flags = vbOKOnly)
{
    MsgBox(text + u'\r' + dao::Fehlerzeilen(f), flags, titel);
}

// The first option of the side option set: the one for Einnahme unless the options are swapped.
bool ErsteSeite()
{
    return Optionen().EASeitentausch;
}

// The row of a draft in the record.
void EntwurfSchreiben(const Buchungsentwurf& e, dao::Recordset& rs)
{
    // Only fills the fields: the caller opens the row with Edit before and ends with Update.
    // Booking text, template number and cost centre come from the members ending in "Wert", not
    // from the texts shown in the mask. Tab 1 stands for a split booking here and in Speichern.
    const bool splitt = e.Registerkarte == 1;
    FeldSetzen(rs, QStringLiteral("Belegdatum"), e.Belegdatum);
    FeldSetzen(rs, QStringLiteral("Belegnummer"), Variant(e.Belegnummer));
    FeldSetzen(rs, QStringLiteral("Identnummer"), TextOderNull(e.Identnummer));
    FeldSetzen(rs, QStringLiteral("Buchungstext"), TextOderNull(e.BuchungstextWert));
    FeldSetzen(rs, QStringLiteral("Vorlagennummer"), e.VorlagennummerWert);
    FeldSetzen(rs, QStringLiteral("Ausgangskonto"), TextOderNull(e.Konto[Kontoposition::Ausgang]));
    FeldSetzen(rs, QStringLiteral("Gegenkonto"), TextOderNull(e.Konto[Kontoposition::Gegen]));
    FeldSetzen(rs, QStringLiteral("UStKonto"), TextOderNull(e.Konto[Kontoposition::USt]));
    // An empty rate stays Null and thus differs from a rate of 0 %, while the empty amounts below
    // are stored as 0.
    FeldSetzen(rs, QStringLiteral("UStProzent"), e.UStProzent.isNullOrEmpty() ? Variant::null() : Variant(Betrag(e.UStProzent)));
    FeldSetzen(rs, QStringLiteral("Brutto"), Variant(Betrag(e.Brutto)));
    FeldSetzen(rs, QStringLiteral("UStBetrag"), Variant(Betrag(e.UStBetrag)));
    FeldSetzen(rs, QStringLiteral("Netto"), Variant(Betrag(e.Netto)));
    FeldSetzen(rs, QStringLiteral("Währungsbetrag"), Variant(Betrag(e.Währungsbetrag)));
    FeldSetzen(rs, QStringLiteral("Währung"), TextOderNull(e.Währung.trimmed()));
    for (const auto& [feld, text] : {std::pair{QStringLiteral("Währungkurs"), e.Kurs},
                                     std::pair{QStringLiteral("Währungseinheit"), e.KursEinheit}}) {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        FeldSetzen(rs, feld, ok ? Variant(d) : Variant::null());
    }
    bool ok = false;
    const int stellen = e.KursStellen.trimmed().toInt(&ok);
    FeldSetzen(rs, QStringLiteral("Währungsstellen"), ok ? Variant(int16_t(stellen)) : Variant::null());
    FeldSetzen(rs, QStringLiteral("EA"), Variant(e.EA));
    FeldSetzen(rs, QStringLiteral("Rechenart"), TextOderNull(e.Rechenart));
    FeldSetzen(rs, QStringLiteral("Kostenstelle"), e.KostenstelleWert.isEmpty() ? Variant::null() : e.KostenstelleWert);
    FeldSetzen(rs, QStringLiteral("StapelNr"), e.StapelNr.isEmpty() ? Variant::null() : e.StapelNr);
    FeldSetzen(rs, QStringLiteral("Buchungsart"), TextOderNull(e.Buchungsart));
    FeldSetzen(rs, QStringLiteral("UStIdNr"), TextOderNull(e.UStIdNr));
    FeldSetzen(rs, QStringLiteral("Bemerkung"), TextOderNull(e.Bemerkung));
    FeldSetzen(rs, QStringLiteral("Zusatzinfo"), TextOderNull(e.Zusatzinfo));
    FeldSetzen(rs, QStringLiteral("Variofeld1"), TextOderNull(e.Variofeld1));
    FeldSetzen(rs, QStringLiteral("Variofeld2"), TextOderNull(e.Variofeld2));
    FeldSetzen(rs, QStringLiteral("BelegDokument"), TextOderNull(e.BelegDokument));
    FeldSetzen(rs, QStringLiteral("Splittbuchung"), Variant(splitt));
}

// The values stand in column order, without names. Speichern passes them to
// JournalHistorieSchreiben together with the row as saved.
std::vector<Variant> Feldwerte(dao::Recordset& rs)
{
    std::vector<Variant> werte;
    for (int i = 0; i < rs.FieldCount(); ++i)
        werte.push_back(rs.Value(i));
    return werte;
}

// The date a new booking gets when its date is missing or outside the fiscal year: today's day
// and month in the booking year, a day the month lacks running over into the next month.
Variant Neubuchungsdatum(const Variant& datum)
{
    const Mandantstatus& m = OffenerMandant();
    bool ok = false;
    const Date d = datum.isNullOrEmpty() ? Date() : datum.toDate(&ok);
    // Both ends of the fiscal year count as inside. The upper bound is compared without the time
    // of day, so a date of the last day that carries a time is still accepted.
    if (ok && !(d < m.GeschäftsjahrVon) && !(m.GeschäftsjahrBis < d.dateOnly()))
        return Variant(d);
    const Date heute = Heute();
    // With booking year 2023 and today 29 February 2024, the serial date is 1 March 2023.
    return Variant(Date::serial(m.AktuellesBuchungsjahr, heute.month(), heute.day()));
}

// Copies from the booking before what the option switches 0 to 12 allow; amounts are not among
// them. NeuBeginnen calls this before it sets receipt number and date, so a copied number can
// still be replaced by the proposal and a copied date by one inside the fiscal year.
void Übernehmen(Buchungsentwurf& e, dao::Recordset& vorher)
{
    const auto& schalter = Optionen().BuchungsMaskeKopierfeld;
    auto an = [&](int i) { return schalter[size_t(i)]; };
    if (an(0))
        e.Belegdatum = Feld(vorher, QStringLiteral("Belegdatum"));
    if (an(1))
        e.Belegnummer = Text(Feld(vorher, QStringLiteral("Belegnummer")));
    if (an(2))
        e.Identnummer = Text(Feld(vorher, QStringLiteral("Identnummer")));
    if (an(3)) {
        const Variant ea = Feld(vorher, QStringLiteral("EA"));
        e.EA = !ea.isNullOrEmpty() && ea.toBool();
    }
    if (an(4)) {
        e.Buchungstext = Text(Feld(vorher, QStringLiteral("Buchungstext")));
        e.BuchungstextGebunden.clear();
    }
    const char* konten[] = {"Ausgangskonto", "Gegenkonto", "UStKonto"};
    // Covers switches 5 and 6. The VAT account, switch 7, is left out because it needs
    // UStKontoSetzen to bring its rate.
    for (int i = 0; i < 2; ++i)
        if (an(5 + i)) {
            e.Konto[size_t(i)] = Text(Feld(vorher, QString::fromUtf8(konten[i])));
            e.KontoText[size_t(i)] = e.Konto[size_t(i)];
            e.KontoBezeichnung[size_t(i)] = Kontobezeichnung(e.Konto[size_t(i)]);
        }
    // The VAT account comes with its own rate, never with the rate of the booking before.
    if (an(7))
        UStKontoSetzen(e, Text(Feld(vorher, QString::fromUtf8(konten[2]))));
    if (an(8))
        e.Kostenstelle = ZahlText(Feld(vorher, QStringLiteral("Kostenstelle")));
    if (an(9)) {
        e.VorlageNrGebunden = ZahlText(Feld(vorher, QStringLiteral("Vorlagennummer")));
        e.VorlageNrText = e.VorlageNrGebunden;
    }
    if (an(10)) {
        const QString w = Text(Feld(vorher, QStringLiteral("Währung")));
        // Without a currency in the old row, the main currency set by NeuBeginnen stays.
        if (!w.isEmpty())
            e.Währung = w;
    }
    if (an(11)) {
        const Variant s = Feld(vorher, QStringLiteral("StapelNr"));
        bool ok = false;
        const int n = s.isNullOrEmpty() ? 0 : s.toLong(&ok);
        // A negative batch number marks a closed batch, as BuchungEntfernen tests it. It becomes 0
        // here, so -7 does not make the new booking look closed from the start.
        e.StapelNr = s.isNullOrEmpty() ? Variant::null() : Variant(int16_t(ok && n < 0 ? 0 : n));
    }
    if (an(12)) {
        const QString art = Text(Feld(vorher, QStringLiteral("Buchungsart")));
        // Only the kind "FR", in whatever case, is carried over; another kind leaves the field
        // empty.
        e.Buchungsart = art.compare(QLatin1String("FR"), Qt::CaseInsensitive) == 0 ? QStringLiteral("FR") : QString();
    }
}

}  // namespace

QString BuchungsmaskeTitel()
{
    return QStringLiteral("Buchungen bearbeiten ") + QString::number(OffenerMandant().AktuellesBuchungsjahr);
}

// A circle index outside the list gives an empty text, which covers the -1 of no active circle.
// The last number is copied before it is counted up, so asking for a proposal does not move the
// circle; BelegnummerZiehen does that when the booking is saved.
QString Belegnummernvorschlag(int k)
{
    const Mandantstatus& m = OffenerMandant();
    if (k < 0 || size_t(k) >= m.LetzteBelegnummern.size())
        return {};
    QString letzte = m.LetzteBelegnummern[size_t(k)];
    if (size_t(k) < m.BelegkreisKopieren.size() && m.BelegkreisKopieren[size_t(k)])
        return letzte;
    return WertHochzählen(letzte);
}

// Reverse of EntwurfSchreiben. It fills the stored values and the texts the mask shows from the
// same columns, so that both agree before the user types.
Buchungsentwurf EntwurfAusZeile(dao::Recordset& rs)
{
    Buchungsentwurf e;
    e.LfdNr = Feld(rs, QStringLiteral("LfdNr")).toLong();
    const Variant splitt = Feld(rs, QStringLiteral("Splittbuchung"));
    e.Registerkarte = (!splitt.isNullOrEmpty() && splitt.toBool()) ? 1 : 0;
    e.Belegdatum = Feld(rs, QStringLiteral("Belegdatum"));
    e.Belegnummer = Text(Feld(rs, QStringLiteral("Belegnummer")));
    e.Identnummer = Text(Feld(rs, QStringLiteral("Identnummer")));
    e.Buchungstext = e.BuchungstextWert = Text(Feld(rs, QStringLiteral("Buchungstext")));
    e.VorlagennummerWert = Feld(rs, QStringLiteral("Vorlagennummer"));
    e.VorlageNrText = e.VorlageNrGebunden = ZahlText(e.VorlagennummerWert);
    const char* konten[] = {"Ausgangskonto", "Gegenkonto", "UStKonto"};
    for (size_t i = 0; i < 3; ++i) {
        e.Konto[i] = Text(Feld(rs, QString::fromUtf8(konten[i])));
        e.KontoBezeichnung[i] = Kontobezeichnung(e.Konto[i]);
        // Shows number and name, such as "1200 Bank", or the number alone when the account has no
        // name or is no longer found.
        e.KontoText[i] = e.KontoBezeichnung[i].isEmpty() ? e.Konto[i] : e.Konto[i] + u' ' + e.KontoBezeichnung[i];
    }
    const Variant ea = Feld(rs, QStringLiteral("EA"));
    e.EA = !ea.isNullOrEmpty() && ea.toBool();
    e.Rechenart = Text(Feld(rs, QStringLiteral("Rechenart")));
    // Null stays Null, so a field without a value can be told from 0; other values are brought to
    // the amount type.
    for (auto [ziel, feld] : {std::pair{&e.UStProzent, "UStProzent"}, std::pair{&e.Brutto, "Brutto"},
                              std::pair{&e.UStBetrag, "UStBetrag"}, std::pair{&e.Netto, "Netto"},
                              std::pair{&e.Währungsbetrag, "Währungsbetrag"}}) {
        const Variant v = Feld(rs, QString::fromUtf8(feld));
        *ziel = v.isNullOrEmpty() ? Variant::null() : Variant(Betrag(v));
    }
    e.Währung = Text(Feld(rs, QStringLiteral("Währung")));
    e.Kurs = ZahlText(Feld(rs, QStringLiteral("Währungkurs")));
    e.KursEinheit = ZahlText(Feld(rs, QStringLiteral("Währungseinheit")));
    e.KursStellen = ZahlText(Feld(rs, QStringLiteral("Währungsstellen")));
    e.KostenstelleWert = Feld(rs, QStringLiteral("Kostenstelle"));
    e.Kostenstelle = ZahlText(e.KostenstelleWert);
    e.StapelNr = Feld(rs, QStringLiteral("StapelNr"));
    e.Buchungsart = Text(Feld(rs, QStringLiteral("Buchungsart")));
    e.UStIdNr = Text(Feld(rs, QStringLiteral("UStIdNr")));
    e.Bemerkung = Text(Feld(rs, QStringLiteral("Bemerkung")));
    e.Zusatzinfo = Text(Feld(rs, QStringLiteral("Zusatzinfo")));
    e.Variofeld1 = Text(Feld(rs, QStringLiteral("Variofeld1")));
    e.Variofeld2 = Text(Feld(rs, QStringLiteral("Variofeld2")));
    e.BelegDokument = Text(Feld(rs, QStringLiteral("BelegDokument")));
    return e;
}

// A row that does not exist and a failed read both give a default draft, without a message.
Buchungsentwurf EntwurfLaden(int32_t lfdNr)
{
    try {
        auto rs = Datenbank().OpenRecordset(JournalZeileSql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(lfdNr)});
        if (!rs->Eof())
            return EntwurfAusZeile(*rs);
    } catch (const dao::Fehler&) {
    }
    return {};
}

// The slots count from 1, and the amounts stand as gross, net, VAT, unlike the gross, VAT, net
// order used elsewhere here. The accounts move up by one for the same reason: Konto[0] of the
// draft becomes Konto[1].
BuchungsWerte BuchungswerteAusEntwurf(const Buchungsentwurf& e)
{
    BuchungsWerte w;
    w.LfdNr = e.LfdNr;
    w.EA = e.EA;
    w.Betrag[1] = Variant(Betrag(e.Brutto));
    w.Betrag[2] = Variant(Betrag(e.Netto));
    w.Betrag[3] = Variant(Betrag(e.UStBetrag));
    for (size_t i = 0; i < 3; ++i)
        w.Konto[i + 1] = TextOderNull(e.Konto[i].trimmed());
    w.Splittbuchung = e.Registerkarte == 1;
    bool ok = false;
    // For an empty date, ok keeps its false from above, so it is handled like an unreadable one.
    w.Belegdatum = e.Belegdatum.isNullOrEmpty() ? Date() : e.Belegdatum.toDate(&ok);
    if (!ok)
        w.LfdNr = 0;   // a state without a date posts nothing
    return w;
}

// ----- the edit -------------------------------------------------------------------------------

Buchungsbearbeitung::Buchungsbearbeitung() = default;

Buchungsbearbeitung::~Buchungsbearbeitung() = default;

// Drops the state of the edit and may be called at any time, also when none is active or a start
// failed halfway. It leaves the tables alone: the placeholder of a new booking is deleted by
// Abbrechen, not here.
void Buchungsbearbeitung::Beenden()
{
    if (zeile_) {
        try {
            // A change still pending on the row is discarded before closing. Errors are ignored,
            // since the members have to be reset in any case.
            if (zeile_->EditMode() != dao::dbEditNone)
                zeile_->CancelUpdate();
            zeile_->Close();
        } catch (const dao::Fehler&) {
        }
    }
    zeile_.reset();
    aktiv_ = false;
    neu_ = false;
    lfdNr_ = 0;
    feldwerteAlt_.clear();
    splittAlt_ = {};
    hatSplittAlt_ = false;
    paar_ = {};
}

// The row stays open in zeile_ for the whole edit, as a dynaset because Speichern writes through
// it. When the number does not exist, zeile_ is set all the same; both callers then raise an error
// and clear it through Beenden.
bool Buchungsbearbeitung::ZeileÖffnen(int32_t lfdNr)
{
    zeile_ = Datenbank().OpenRecordset(JournalZeileSql, dao::RecordsetTyp::Dynaset, 0, {Variant(lfdNr)});
    return !zeile_->Eof();
}

// Inserts the placeholder first and builds the draft afterwards, so the booking has its number
// from the start. On failure it returns false with e and zeilen untouched. A vorherLfdNr of 0 or
// less means there is no booking to copy from.
bool Buchungsbearbeitung::NeuBeginnen(int32_t vorherLfdNr, Buchungsentwurf& e, Splittentwurf& zeilen)
{
    Beenden();
    Mandantstatus& m = OffenerMandant();
    const Date heute = Heute();
    int32_t nummer = 0;
    try {
        dao::Database& db = Datenbank();
        {
            // Number, placeholder and its opening together: another station drawing at the same
            // time waits for this transaction and then finds the number taken, and a start that
            // fails at any step leaves no placeholder behind (nothing to clean up afterwards,
            // which could fail in its turn).
            dao::Transaktion t(ArbeitsbereichHolen());
            const Variant n = NächsteNummer(Nummernart::Buchung);
            // Null means that no number could be drawn; raising an error here keeps a row without
            // a valid number from being inserted.
            if (n.isNullOrEmpty())
                throw dao::Fehler(dao::Fehlernummer::NumerischerUeberlauf);
            nummer = n.toLong();
            // Neubuchung = True marks the row as a placeholder. Speichern clears the mark, and
            // both Abbrechen and AbgebrocheneNeubuchungenEntfernen find the rows to delete by it.
            db.Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Neubuchung, Belegdatum, Erfassungsdatum, Währung, EA, "
                                      "Rechenart, Splittbuchung, Korrekturbuchung) VALUES (?, True, ?, ?, ?, ?, 'B', "
                                      "False, False)"),
                       dao::dbFailOnError,
                       {Variant(nummer), Variant(heute), Variant(heute), TextOderNull(m.AktuelleHauptwährung),
                        Variant(ErsteSeite())});
            if (!ZeileÖffnen(nummer))
                throw dao::Fehler(dao::Fehlernummer::KeinAktuellerDatensatz);
            t.Commit();
        }
    } catch (const dao::Fehler& f) {
        // The transaction has left its scope when this handler runs, so the message box does not
        // hold it open while the user reads. Beenden closes the row in case it was already opened.
        Beenden();
        MsgBox(QStringLiteral("Fehler beim Erzeugen der neuen Buchung!\r\r") + dao::Fehlerzeilen(f));
        return false;
    }

    aktiv_ = true;
    neu_ = true;
    lfdNr_ = nummer;
    // An error can be ignored because Speichern uses these values for changed bookings only, not
    // for new ones.
    try {
        feldwerteAlt_ = Feldwerte(*zeile_);
    } catch (const dao::Fehler&) {
    }

    e = Buchungsentwurf();
    e.LfdNr = nummer;
    e.Belegdatum = Variant(heute);
    e.Währung = m.AktuelleHauptwährung;
    e.EA = ErsteSeite();
    e.Rechenart = QStringLiteral("B");
    if (vorherLfdNr > 0) {
        // Copying is a convenience: if the earlier booking is gone or cannot be read, the draft
        // goes on with its defaults and whatever was already taken over.
        try {
            auto vorher = Datenbank().OpenRecordset(JournalZeileSql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly,
                                                    {Variant(vorherLfdNr)});
            if (!vorher->Eof())
                Übernehmen(e, *vorher);
        } catch (const dao::Fehler&) {
        }
    }
    // An active circle wins over a receipt number copied from the booking before; without one, the
    // copied number stays.
    if (const int16_t k = AktuellerBelegkreis(); k >= 0)
        e.Belegnummer = Belegnummernvorschlag(k);
    e.Belegdatum = Neubuchungsdatum(e.Belegdatum);
    e.Brutto = e.UStBetrag = e.Netto = e.Währungsbetrag = Variant(Currency());
    // In the main currency the rate is fixed at 1 to 1. A foreign currency copied from the booking
    // before leaves rate and unit empty here, and the conversion counts empty as 1.
    if (e.Währung.trimmed() == m.AktuelleHauptwährung.trimmed()) {
        e.Kurs = e.KursEinheit = QStringLiteral("1");
        e.KursStellen = QString::number(Hauptwährungsstellen());
    }
    zeilen.Leeren();
    return true;
}

// Opens a stored booking and records its state before the user changes anything. It writes nothing
// to the database, which is why Abbrechen has nothing to undo for it. Whenever it returns false,
// Beenden has run and no edit is active.
bool Buchungsbearbeitung::ÄndernBeginnen(int32_t lfdNr, Buchungsentwurf& e, Splittentwurf& zeilen)
{
    Beenden();
    try {
        if (!ZeileÖffnen(lfdNr))
            throw dao::Fehler(dao::Fehlernummer::KeinAktuellerDatensatz);
        bool ok = false;
        const Date datum = zeile_->Value(QStringLiteral("Belegdatum")).toDate(&ok);
        if (ok && !BuchungAenderbarPruefen(datum, QString())) {
            Beenden();
            return false;
        }
        // These copies have to be taken now, since Speichern overwrites the row and the lines. The
        // field values go to the history; paar_[1] and the old split lines go to the posting,
        // which needs the old state next to the new one.
        feldwerteAlt_ = Feldwerte(*zeile_);
        BuchungsWerteLaden(1, paar_, *zeile_);
        e = EntwurfAusZeile(*zeile_);
        // An empty mode already counts as gross in RechenartIndex; the draft gets the explicit
        // code, which is then also what is saved.
        if (e.Rechenart.isEmpty())
            e.Rechenart = QStringLiteral("B");
        hatSplittAlt_ = e.Registerkarte == 1;
        if (hatSplittAlt_) {
            auto rs = Datenbank().OpenRecordset(
                QStringLiteral("SELECT * FROM Splittbuchungen WHERE LfdNr = ? ORDER BY LfdZeile"),
                dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(lfdNr)});
            splittAlt_ = SplittzeilenKopieren(*rs);
            // A booking marked as split but without stored lines counts as having none, so
            // Speichern passes no old lines to the posting.
            hatSplittAlt_ = !splittAlt_.Werte.empty() && !splittAlt_.Werte.front().empty();
        }
        zeilen.Laden(lfdNr);
    } catch (const dao::Fehler& f) {
        Beenden();
        MsgBox(QStringLiteral("Fehler beim Versuch, die Daten zu ändern!\r\r") + dao::Fehlerzeilen(f));
        return false;
    }
    aktiv_ = true;
    neu_ = false;
    lfdNr_ = lfdNr;
    return true;
}

// Checks the draft, then writes row, lines, posting and history in one transaction. Only success
// ends the edit; after a refusal or an error the row stays open and the user can correct the draft
// and save again. A refused result may name the field concerned, such as "Kosten".
Prüfergebnis Buchungsbearbeitung::Speichern(Buchungsentwurf& e, Splittentwurf& zeilen, const Prüfkontext& k)
{
    if (!aktiv_ || !zeile_)
        return {false, {}};
    // The cost centre the booking options make mandatory, whichever window hands the booking in.
    if (!KostenstellenpflichtErfüllt(e, e.Buchungsart.trimmed().compare(QLatin1String("FR"), Qt::CaseInsensitive) == 0))
        return {false, QStringLiteral("Kosten")};
    e.LfdNr = lfdNr_;
    Prüfkontext kontext = k;
    // A changed booking is checked against its old values; a new one has none and passes a null
    // pointer.
    kontext.Lage = {true, neu_, neu_ ? nullptr : &paar_[1]};
    Prüfergebnis r = BuchungPrüfen(e, zeilen, kontext);
    if (!r.Angenommen)
        return r;

    Mandantstatus& m = OffenerMandant();
    // Works on a copy, so a failed attempt leaves paar_ with the stored state for the next one.
    // For a new booking slot 1 still holds its defaults, because Beenden reset it at the start.
    Buchungspaar paar = paar_;
    paar[2] = BuchungswerteAusEntwurf(e);
    // Rolling back the transaction does not reset memory. The circles and the draft's number can
    // change while the number is drawn, so both are kept here and put back by the handler at the
    // end.
    const std::vector<QString> kreiseVorher = m.LetzteBelegnummern;
    const QString belegnummerVorher = e.Belegnummer;
    const QString titel = BuchungsmaskeTitel();
    bool geschrieben = false;
    bool gemeldet = false;   // the failing step has shown its own message
    Belegnummernzug zug;
    QString vorschlag;
    try {
        dao::Database& db = Datenbank();
        dao::Transaktion t(ArbeitsbereichHolen());
        if (neu_) {
            // The receipt number comes from the stored circle, under this transaction's lock.
            const int16_t kreis = AktuellerBelegkreis();
            vorschlag = Belegnummernvorschlag(kreis);
            zug = BelegnummerZiehen(kreis, e.Belegnummer, vorschlag);
            if (!zug.Gespeichert) {
                // A value the circles cannot hold is refused with a message of its own.
                gemeldet = !BelegkreisWertFehler(kreis, e.Belegnummer, BelegnummerLänge()).isEmpty();
                throw dao::Fehler(dao::Fehlernummer::Allgemein,
                                  QStringLiteral("Der Belegnummern-Kreislauf konnte nicht gespeichert werden."));
            }
        }
        try {
            zeile_->Edit();
            EntwurfSchreiben(e, *zeile_);
            // Clears the placeholder mark in the same update that writes the values, so the row
            // becomes a real booking together with its content.
            FeldSetzen(*zeile_, QStringLiteral("Neubuchung"), Variant(false));
            zeile_->Update();
            geschrieben = true;
        } catch (const dao::Fehler& f) {
            // A row left in edit mode would get in the way of the next attempt, so the change is
            // dropped before the error goes on to the outer handler. gemeldet keeps that handler
            // from showing a second message.
            if (zeile_->EditMode() != dao::dbEditNone)
                zeile_->CancelUpdate();
            Fehlermeldung(QStringLiteral("Fehler beim Speichern der Daten!"), f, titel, vbOKOnly | vbInformation);
            gemeldet = true;
            throw;
        }

        // The lines of the draft replace the stored ones; a normal booking keeps none (a split
        // booking turned into a normal one loses its lines).
        if (e.Registerkarte == 1 || hatSplittAlt_ || !neu_)
            db.Execute(QStringLiteral("DELETE FROM Splittbuchungen WHERE LfdNr = ?"), dao::dbFailOnError, {Variant(lfdNr_)});
        // Stays null for a normal booking, which tells the posting that there are no new lines.
        dao::RecordsetPtr neueZeilen;
        if (e.Registerkarte == 1) {
            neueZeilen = db.OpenRecordset(QStringLiteral("SELECT * FROM Splittbuchungen WHERE LfdNr = ? ORDER BY LfdZeile"),
                                          dao::RecordsetTyp::Dynaset, 0, {Variant(lfdNr_)});
            for (int z = 1; z <= zeilen.Anzahl(); ++z) {
                neueZeilen->AddNew();
                neueZeilen->SetValue(QStringLiteral("LfdNr"), Variant(lfdNr_));
                // Lines are numbered afresh from 1 in the order of the draft, so lines deleted
                // during the edit leave no gaps.
                neueZeilen->SetValue(QStringLiteral("LfdZeile"), Variant(int16_t(z)));
                neueZeilen->SetValue(QStringLiteral("KontoNr"), TextOderNull(Text(zeilen.Wert(z, Splittentwurf::KontoNr))));
                const Variant ks = zeilen.Wert(z, Splittentwurf::Kostenstelle);
                // The client decides whether cost centres are texts or numbers, and the value is
                // stored in that type. Null and an empty text both mean no cost centre.
                neueZeilen->SetValue(QStringLiteral("Kostenstelle"), ks.isNullOrEmpty() || ks.toString().isEmpty()
                                                                         ? Variant::null()
                                                                         : (m.KostenstelleAlsText ? Variant(ks.toString()) : Variant(ks.toDouble())));
                neueZeilen->SetValue(QStringLiteral("Buchungstext"), TextOderNull(Text(zeilen.Wert(z, Splittentwurf::Buchungstext))));
                for (auto [spalte, feld] : {std::pair{Splittentwurf::Soll, "Soll"}, std::pair{Splittentwurf::Haben, "Haben"},
                                            std::pair{Splittentwurf::SollW, "SollW"}, std::pair{Splittentwurf::HabenW, "HabenW"}}) {
                    const Currency c = Betrag(zeilen.Wert(z, spalte));
                    // An amount of 0 is stored as Null, so the unused debit or credit side of a
                    // line stays empty.
                    neueZeilen->SetValue(QString::fromUtf8(feld), c.isZero() ? Variant::null() : Variant(c));
                }
                neueZeilen->Update();
            }
            // Reads the added lines again in the order of LfdZeile before the posting goes through
            // them.
            neueZeilen->Requery();
        }
        // Set before the two steps below, which count as having shown their own message when they
        // report failure. The short error texts thrown here therefore do not reach the user.
        gemeldet = true;
        if (!KontenwerteVerbuchen(paar, neueZeilen.get(), hatSplittAlt_ ? &splittAlt_ : nullptr, 1))
            throw dao::Fehler(dao::Fehlernummer::Allgemein, QStringLiteral("Verbuchung"));

        // History is kept for changed bookings only, and only with the protocol switched on. The
        // row is read again first, so that the old values are compared with what was actually
        // stored. The argument false marks a change; BuchungEntfernen passes true for a removal.
        if (!neu_ && m.GoBDProtokollmodus > 0) {
            zeile_->Requery();
            if (!JournalHistorieSchreiben(feldwerteAlt_, *zeile_, false, splittAlt_.Werte, zeilen.Geändert()))
                throw dao::Fehler(dao::Fehlernummer::Allgemein, QStringLiteral("Historie"));
        }

        // The commit has no message of its own, so a failure there has to be reported by the
        // handler.
        gemeldet = false;
        t.Commit();
    } catch (const dao::Fehler& f) {
        // Puts the receipt circles and the number in the draft back, as the number drawn in this
        // attempt was not kept.
        m.LetzteBelegnummern = kreiseVorher;
        e.Belegnummer = belegnummerVorher;
        // The row read again: the next attempt compares with what is stored now.
        if (geschrieben) {
            try {
                zeile_->Requery();
            } catch (const dao::Fehler&) {
            }
        }
        if (!gemeldet)
            Fehlermeldung(QStringLiteral("Fehler beim Speichern der Daten!"), f, titel, vbOKOnly | vbInformation);
        return {false, {}};
    }
    // Told only after the commit, when the number is final: the draft then holds the number drawn
    // instead of the one proposed.
    if (zug.Verschoben)
        Statustext(BelegnummerVerschobenText(vorschlag, e.Belegnummer));
    paar_[1] = paar[2];
    zeilen.GeändertSetzen(false);
    Beenden();
    return r;
}

// Ends the edit without saving. A new booking loses its placeholder, while a changed one only
// needs closing. If the deletion fails, the result is false but the edit is over all the same; the
// placeholder then remains for AbgebrocheneNeubuchungenEntfernen.
bool Buchungsbearbeitung::Abbrechen(Splittentwurf& zeilen)
{
    zeilen.Leeren();
    if (!aktiv_)
        return true;
    const bool neu = neu_;
    const int32_t nr = lfdNr_;
    // The open row is closed first, so that this edit's own recordset does not hold the row the
    // statements below delete.
    if (zeile_) {
        try {
            zeile_->Close();
        } catch (const dao::Fehler&) {
        }
        zeile_.reset();
    }
    bool ok = true;
    if (neu) {
        try {
            dao::Database& db = Datenbank();
            dao::Transaktion t(ArbeitsbereichHolen());
            db.Execute(QStringLiteral("DELETE FROM Splittbuchungen WHERE LfdNr = ?"), dao::dbFailOnError, {Variant(nr)});
            // The extra condition on Neubuchung makes sure that a row already saved as a booking
            // is not deleted, whatever number is passed.
            db.Execute(QStringLiteral("DELETE FROM Journal WHERE LfdNr = ? AND Neubuchung = True"), dao::dbFailOnError,
                       {Variant(nr)});
            t.Commit();
        } catch (const dao::Fehler& f) {
            MsgBox(QStringLiteral("Fehler beim Abbrechen der neuen Buchung!\r\r") + dao::Fehlerzeilen(f));
            ok = false;
        }
    }
    Beenden();
    return ok;
}

// ----- correction -----------------------------------------------------------------------------

bool BuchungEntfernen(int32_t lfdNr, bool fragen, const QString& fenstertitel)
{
    // Removes a booking in a fixed order: refusals, question, posting, history, deletion. The user
    // is asked only once nothing speaks against the removal, and the posting and the history come
    // while row and lines can still be read.
    try {
        dao::Database& db = Datenbank();
        auto rs = db.OpenRecordset(JournalZeileSql, dao::RecordsetTyp::Dynaset, 0, {Variant(lfdNr)});
        if (rs->Eof()) {
            MsgBox(QStringLiteral("Die Buchung ist nicht mehr vorhanden!"));
            return false;
        }
        const Variant stapel = rs->Value(QStringLiteral("StapelNr"));
        bool ok = false;
        // toLong sets ok, so ok has to stand last in the chain. A batch number of -3 counts as
        // closed, 3 or an empty one as open; a date in Festschreibungsdatum closes the booking on
        // its own.
        const bool stapelZu = !stapel.isNullOrEmpty() && stapel.toLong(&ok) < 0 && ok;
        if (stapelZu || !rs->Value(QStringLiteral("Festschreibungsdatum")).isNullOrEmpty()) {
            MsgBox(QStringLiteral("Die Buchung ist festgeschrieben und kann nicht entfernt werden!"));
            return false;
        }
        const Date datum = rs->Value(QStringLiteral("Belegdatum")).toDate(&ok);
        if (ok && !BuchungAenderbarPruefen(datum, QString()))
            return false;
        if (fragen && MsgBox(QStringLiteral("Möchten Sie eine Korrekturbuchung durchführen?"), vbYesNo | vbQuestion,
                             MeldungsTitel(QString()) + QStringLiteral(" - ") + fenstertitel)
                          != vbYes)
            return false;

        // Slot 2 keeps its defaults, so the posting gets an old state and no new one. In
        // Speichern, both slots are filled for a changed booking.
        Buchungspaar paar;
        BuchungsWerteLaden(1, paar, *rs);
        auto zeilen = db.OpenRecordset(QStringLiteral("SELECT * FROM Splittbuchungen WHERE LfdNr = ? ORDER BY LfdZeile"),
                                       dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(lfdNr)});
        const Splittzeilenkopie alt = SplittzeilenKopieren(*zeilen);
        dao::Transaktion t(ArbeitsbereichHolen());
        // Returning here or at the history leaves the transaction without a commit, so the steps
        // before it are not kept.
        if (!KontenwerteVerbuchen(paar, nullptr, paar[1].Splittbuchung ? &alt : nullptr, 1))
            return false;
        // Has to run before rs->Delete(), because it reads the row to be removed. In place of the
        // old field values it gets a single empty one.
        if (!JournalHistorieSchreiben({Variant()}, *rs, true, {}, false))
            return false;
        db.Execute(QStringLiteral("DELETE FROM Splittbuchungen WHERE LfdNr = ?"), dao::dbFailOnError, {Variant(lfdNr)});
        rs->Delete();
        t.Commit();
        return true;
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Entfernen der Buchung!\r\r") + dao::Fehlerzeilen(f));
        return false;
    }
}

// Deletes the placeholders of all stations, not just one number as Abbrechen does. A booking just
// begun elsewhere would lose its row too, hence the warning about the network in the question.
bool AbgebrocheneNeubuchungenEntfernen(const QString& fenstertitel)
{
    if (MsgBox(QStringLiteral("Achtung! Die aktuelle Buchung ist eine abgebrochene Neubuchung.\r"
                              "Diese kann nicht per Korrekturbuchung bearbeitet werden.\r\r"
                              "Sollen jetzt solche Buchungen entfernt werden?\r\r"
                              "Eine Buchungsprüfung sollte anschließend durchgeführt werden.\r\r"
                              "In einem Netzwerk darf die Reparatur nur erfolgen,\r"
                              "wenn auf keiner anderen Station momentan gebucht wird!"),
               vbYesNo | vbQuestion, fenstertitel)
        != vbYes)
        return false;
    try {
        dao::Database& db = Datenbank();
        dao::Transaktion t(ArbeitsbereichHolen());
        // The lines go first: they are found through the placeholder rows in Journal, and once
        // those were deleted the subquery would match nothing.
        db.Execute(QStringLiteral("DELETE FROM Splittbuchungen WHERE LfdNr IN (SELECT LfdNr FROM Journal WHERE "
                                  "Neubuchung = True)"),
                   dao::dbFailOnError);
        db.Execute(QStringLiteral("DELETE FROM Journal WHERE Neubuchung = True"), dao::dbFailOnError);
        t.Commit();
        return true;
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Entfernen der abgebrochenen Neubuchungen!\r\r") + dao::Fehlerzeilen(f));
        return false;
    }
}

// Returns the number of the reversing booking, or 0 for every kind of failure; the caller cannot
// tell a missing booking from a refused date or a database error.
int32_t GeneralumkehrAusführen(int32_t lfdNr, const Variant& datum, const QString& belegnummer,
                               const QString& identnummer, const QString& text)
{
    try {
        dao::Database& db = Datenbank();
        auto rs = db.OpenRecordset(JournalZeileSql, dao::RecordsetTyp::Dynaset, 0, {Variant(lfdNr)});
        if (rs->Eof())
            return 0;
        bool ok = false;
        const Date alt = rs->Value(QStringLiteral("Belegdatum")).toDate(&ok);
        // Two dates have to pass: that of the booking to be reversed, if it is readable, and the
        // one the reversal is to get.
        if ((ok && !BuchungAenderbarPruefen(alt, QString())) || !BuchungsdatumPrüfen(datum, 1))
            return 0;
        auto zeilen = db.OpenRecordset(QStringLiteral("SELECT * FROM Splittbuchungen WHERE LfdNr = ? ORDER BY LfdZeile"),
                                       dao::RecordsetTyp::Dynaset, 0, {Variant(lfdNr)});
        if (!GeneralumkehrBuchen(*rs, datum.toDate(), belegnummer, identnummer, text, zeilen.get()))
            return 0;
        // Adding a row does not make it the current one, so rs would still give the number of the
        // original booking. The bookmark moves it to the row GeneralumkehrBuchen added, which is
        // why both must use the same recordset.
        rs->SetBookmark(rs->LastModified());
        return rs->Value(QStringLiteral("LfdNr")).toLong();
    } catch (const dao::Fehler&) {
        return 0;
    }
}

// ----- template saving ------------------------------------------------------------------------

namespace {

// The cost centre a template takes from a booking: the key the booking stored; for a draft not
// yet checked its text, read as the check reads it (the number the program wrote, "1.125", or the
// one the field shows, "1,125"); Null for none or for a text that is no key.
Variant VorlagenKostenstelle(const Buchungsentwurf& e)
{
    if (!e.KostenstelleWert.isNullOrEmpty())
        return e.KostenstelleWert;
    const QString text = e.Kostenstelle.trimmed();
    if (text.isEmpty())
        return Variant::null();
    // With text keys the text is returned before any number is tried, so a key such as "007" keeps
    // its zeros.
    if (OffenerMandant().KostenstelleAlsText)
        return Variant(text);
    bool ok = false;
    // The plain reading has to come first: in "1.125" the point is the decimal sign, while German
    // notation would take it as grouping. "1,125" fails here and goes on to parseGerman.
    const double d = text.toDouble(&ok);
    if (ok)
        return Variant(d);
    const auto c = Currency::parseGerman(text);
    return c ? Variant(c->toDouble()) : Variant::null();
}

}  // namespace

// Saves the booking as a template when the template field holds exactly "0". Option 1 does so
// without asking, option 2 asks first, and other values switch it off. The result is the new
// template number, or 0 when none was saved.
int16_t VorlageAutomatischSpeichern(const Buchungsentwurf& e)
{
    const Programmoptionen& o = Optionen();
    if (e.VorlageNrText != QLatin1String("0"))
        return 0;
    if (o.VorlagenSpeicherung == 2) {
        if (MsgBox(QStringLiteral("Soll diese Buchung als Vorlage gespeichert werden?"), vbYesNo | vbQuestion,
                   QStringLiteral("Automatische Vorlagenspeicherung"))
            != vbYes)
            return 0;
    } else if (o.VorlagenSpeicherung != 1) {
        return 0;
    }
    try {
        dao::Database& db = Datenbank();
        // Number and template share the transaction, so a failure while writing does not use up a
        // template number.
        dao::Transaktion t(ArbeitsbereichHolen());
        const Variant nr = NächsteNummer(Nummernart::Buchungsvorlage);
        if (nr.isNullOrEmpty())
            return 0;
        auto rs = db.OpenRecordset(QStringLiteral("Buchungsvorlagen"), dao::RecordsetTyp::Table);
        rs->AddNew();
        rs->SetValue(QStringLiteral("Nr"), Variant(int16_t(nr.toLong())));
        FeldSetzen(*rs, QStringLiteral("EA"), Variant(e.EA));
        FeldSetzen(*rs, QStringLiteral("Buchungstext"), TextOderNull(e.Buchungstext));
        FeldSetzen(*rs, QStringLiteral("Gegenkonto"), TextOderNull(e.Konto[Kontoposition::Gegen]));
        // VAT account and rate are written together or not at all, so a template has no rate
        // without its account.
        if (!e.Konto[Kontoposition::USt].isEmpty()) {
            FeldSetzen(*rs, QStringLiteral("UStKonto"), Variant(e.Konto[Kontoposition::USt]));
            FeldSetzen(*rs, QStringLiteral("UStProzent"), Variant(Betrag(e.UStProzent)));
        }
        if (o.VorlageMitAusgkto)
            FeldSetzen(*rs, QStringLiteral("Ausgangskonto"), TextOderNull(e.Konto[Kontoposition::Ausgang]));
        FeldSetzen(*rs, QStringLiteral("Rechenart"), TextOderNull(e.Rechenart));
        if (const Variant k = VorlagenKostenstelle(e); !k.isNullOrEmpty())
            FeldSetzen(*rs, QStringLiteral("Kostenstelle"), k);
        rs->Update();
        rs->Close();
        t.Commit();
        return int16_t(nr.toLong());
    } catch (const dao::Fehler&) {
        return 0;   // the booking is saved; only the template is missing
    }
}

// ----- document hand-back ---------------------------------------------------------------------

namespace {

// Expects the name trimmed and in lower case, as both callers prepare it.
bool Betragsname(const QString& name)
{
    return name == QLatin1String("brutto") || name == QLatin1String("ustbetrag") || name == QLatin1String("netto");
}

// Puts the text in German quotation marks, low at the front and high at the end.
QString Zitiert(const QString& text)
{
    return u'\u201E' + text + u'\u201C';
}

}  // namespace

// Keeps the text as handed next to its parsed form. An amount or date that cannot be read stays
// nullopt, which lets BelegRückwerteÜbernehmen refuse it and quote the original text. Other names
// get no parsed form.
Belegwert BelegwertAusText(const QString& name, const QString& text)
{
    Belegwert w{name, text, std::nullopt, std::nullopt};
    const QString n = name.trimmed().toLower();
    if (Betragsname(n))
        w.Betrag = Currency::parseGerman(text.trimmed());
    else if (n == QLatin1String("belegdatum"))
        w.Datum = Date::parseGerman(text.trimmed());
    return w;
}

// Splits a text such as "Brutto:119,00|Belegnummer:RE:17" into named values and hands them to the
// overload below. A blank text changes nothing in the draft.
Belegübernahme BelegRückwerteÜbernehmen(Buchungsentwurf& e, const QString& rückwerte, bool ausgabe, bool absolut)
{
    if (rückwerte.trimmed().isEmpty())
        return {};
    Belegwerte werte;
    for (const QString& roh : rückwerte.split(u'|')) {
        const QString eintrag = roh.trimmed();
        const qsizetype doppelpunkt = eintrag.indexOf(u':');
        // Only the first colon separates, so "RE:17" keeps its own. An entry without a colon, or
        // with nothing in front of it, is dropped.
        if (doppelpunkt >= 1)
            werte.push_back(BelegwertAusText(eintrag.left(doppelpunkt), eintrag.mid(doppelpunkt + 1)));
    }
    if (werte.empty()) {
        // Text came back but held no usable entry: the side is still set, and no value is taken
        // over.
        e.EA = ausgabe;
        return {};
    }
    return BelegRückwerteÜbernehmen(e, werte, ausgabe, absolut);
}

// Takes the values over in two passes. The loop puts each one into the draft or refuses it; the
// amounts are computed only afterwards, because the rate depends on the VAT account, which may
// come later in the list than the amounts. The last step lists handed amounts the draft does not
// hold in the end.
Belegübernahme BelegRückwerteÜbernehmen(Buchungsentwurf& e, const Belegwerte& werte, bool ausgabe, bool absolut)
{
    Belegübernahme r;
    if (werte.empty())
        return r;
    e.EA = ausgabe;
    // The amounts as handed, by field (Brutto, UStBetrag, Netto).
    std::array<std::optional<Currency>, 3> gegeben;
    for (const Belegwert& w : werte) {
        const QString name = w.Name.trimmed().toLower();
        const QString wert = w.Text.trimmed();
        const QString gezeigt = w.Name.trimmed();
        if (name.isEmpty())
            continue;
        // Set for every named value, also for one that is unknown, empty or refused below, so the
        // amounts are recomputed in those cases as well.
        r.Übernommen = true;
        // The VAT account is the one field where empty means something: the booking gets no VAT
        // account and no VAT. For other names, an empty value leaves the draft as it is.
        if (name == QLatin1String("ustkonto") && wert.isEmpty()) {
            UStKontoSetzen(e, QString());
            e.UStBetrag = Variant(Currency());
            continue;
        }
        // An amount may come already parsed with no text beside it, and then still counts.
        if (wert.isEmpty() && !(Betragsname(name) && w.Betrag))
            continue;
        if (Betragsname(name)) {
            if (!w.Betrag) {
                r.Abgelehnt << gezeigt + QStringLiteral(": ") + Zitiert(wert) + QStringLiteral(" ist kein Betrag.");
                continue;
            }
            // With absolut the sign is dropped, so -119,00 is taken as 119,00. The comparison at
            // the end uses this value, so the lost sign is not reported as a difference.
            const Currency betrag = absolut ? w.Betrag->abs() : *w.Betrag;
            if (name == QLatin1String("brutto")) {
                e.Brutto = Variant(betrag);
                gegeben[0] = betrag;
            } else if (name == QLatin1String("netto")) {
                e.Netto = Variant(betrag);
                gegeben[2] = betrag;
            } else {
                e.UStBetrag = Variant(betrag);
                gegeben[1] = betrag;
            }
        } else if (name == QLatin1String("belegdatum")) {
            if (!w.Datum) {
                r.Abgelehnt << gezeigt + QStringLiteral(": ") + Zitiert(wert) + QStringLiteral(" ist kein Datum.");
                continue;
            }
            e.Belegdatum = Variant(*w.Datum);
        } else if (name == QLatin1String("buchungstext")) {
            e.Buchungstext = wert;
            e.BuchungstextGebunden.clear();
        } else if (name == QLatin1String("ustkonto")) {
            // The VAT account brings its own rate, as a choice in its list does.
            if (!UStKontoSatz(wert)) {
                r.Abgelehnt << gezeigt + QStringLiteral(": ") + Zitiert(wert)
                                   + QStringLiteral(" ist kein Umsatzsteuerkonto dieses Mandanten.");
                continue;
            }
            UStKontoSetzen(e, wert);
        } else if (name == QLatin1String("ausgangskonto") || name == QLatin1String("gegenkonto")) {
            // Checked before anything is written, so a refused number leaves the account, its name
            // and its shown text as they were.
            if (!KontoVorhanden(Variant(wert))) {
                r.Abgelehnt << gezeigt + QStringLiteral(": ") + Zitiert(wert) + QStringLiteral(" ist kein Konto dieses Mandanten.");
                continue;
            }
            const size_t i = name == QLatin1String("ausgangskonto") ? Kontoposition::Ausgang : Kontoposition::Gegen;
            e.Konto[i] = wert;
            e.KontoBezeichnung[i] = Kontobezeichnung(wert);
            e.KontoText[i] = e.KontoBezeichnung[i].isEmpty() ? wert : wert + u' ' + e.KontoBezeichnung[i];
        } else if (name == QLatin1String("belegnummer")) {
            e.Belegnummer = wert;
        } else if (name == QLatin1String("identnummer")) {
            e.Identnummer = wert;
        } else if (name == QLatin1String("kostenstelle")) {
            bool zahl = false;
            const double d = wert.toDouble(&zahl);
            // A number of 0 or below stands for no cost centre and is ignored; a text that is no
            // number is taken as a key.
            if (!zahl || d > 0)
                e.Kostenstelle = wert;
        } else if (name == QLatin1String("ustidnr")) {
            e.UStIdNr = wert;
        } else if (name == QLatin1String("bemerkung")) {
            e.Bemerkung = wert;
        } else if (name == QLatin1String("zusatzinfo")) {
            e.Zusatzinfo = wert;
        } else if (name == QLatin1String("variofeld1")) {
            e.Variofeld1 = wert;
        } else if (name == QLatin1String("variofeld2")) {
            e.Variofeld2 = wert;
        }
    }
    if (!r.Übernommen)
        return r;
    // The amount the others follow from: a handed gross amount, else a handed net amount.
    const int basis = gegeben[0] ? 0 : gegeben[2] ? 2 : -1;
    if (basis >= 0) {
        // A handed gross (or, without one, net) amount is the invoice's: the other two follow
        // from it at the VAT account's rate, whatever computation the booking uses (a computation
        // from the other amount would replace it by what the draft held before, a typed VAT would
        // keep the VAT of before).
        const QString rechenart = e.Rechenart;
        // basis is field and mode index at once: 0 gives "B", 2 gives "N". Gross 119,00 at 19 %
        // then yields 19,00 VAT and 100,00 net, and the booking's own mode is put back afterwards.
        e.Rechenart = RechenartCode(int16_t(basis));
        BetraegeBerechnen(e, basis);
        e.Rechenart = rechenart;
        // The computation mirrored the amount of the borrowed mode into Währungsbetrag. In the
        // main currency it is set again for the booking's own mode: net for "N" and "S", otherwise
        // gross.
        if (!Fremdwährung(e))
            e.Währungsbetrag = Variant(Betrag(RechenartIndex(rechenart) >= 2 ? e.Netto : e.Brutto));
    } else {
        // Neither gross nor net was handed, so the booking's own mode computes from what it holds.
        // A handed VAT amount can be overwritten here and is then named below.
        BetraegeBerechnen(e, 0);
    }
    // Every handed amount that the booking now holds otherwise is named, with what it holds.
    const QString satz = Format(Variant(Betrag(e.UStProzent)), QStringLiteral("##0.00##"));
    const QString konto = e.Konto[Kontoposition::USt].isEmpty()
                              ? QStringLiteral(" (kein Umsatzsteuerkonto)")
                              : QStringLiteral(" des Umsatzsteuerkontos ") + e.Konto[Kontoposition::USt];
    const QString namen[] = {QStringLiteral("Brutto"), QStringLiteral("UStBetrag"), QStringLiteral("Netto")};
    const Variant* felder[] = {&e.Brutto, &e.UStBetrag, &e.Netto};
    for (size_t i = 0; i < 3; ++i) {
        // The comparison is exact. With gross 119,00 and VAT 18,00 handed at 19 %, the draft holds
        // 19,00 VAT, and the line names both amounts and the rate.
        const Currency jetzt = Betrag(*felder[i]);
        if (!gegeben[i] || *gegeben[i] == jetzt)
            continue;
        // The basis amount itself can differ too, for example when a foreign currency amount was
        // converted over it. The rate explains nothing in that case, so the text just says that it
        // was not taken over.
        const QString grund = basis < 0 || int(i) == basis
                                  ? QStringLiteral(" wurde nicht übernommen")
                                  : (basis == 0 ? QStringLiteral(" passt nicht zum Bruttobetrag beim Satz ")
                                                : QStringLiteral(" passt nicht zum Nettobetrag beim Satz "))
                                        + satz + QStringLiteral(" %") + konto;
        r.Abgelehnt << namen[i] + QStringLiteral(": ") + Zitiert(Format(Variant(*gegeben[i]), QStringLiteral("#,##0.00"))) + grund
                           + QStringLiteral("; die Buchung hat ") + Format(Variant(jetzt), QStringLiteral("#,##0.00"))
                           + QStringLiteral(".");
    }
    return r;
}

// An empty list gives an empty text, so the caller can tell that there is nothing to show.
QString BelegRückwerteAblehnungstext(const QStringList& abgelehnt)
{
    if (abgelehnt.isEmpty())
        return {};
    return QStringLiteral("Folgende Werte des Beleg-Dokuments konnten nicht übernommen werden:\r\r") + abgelehnt.join(u'\r')
           + QStringLiteral("\r\rBitte prüfen Sie diese Angaben in der Buchung!");
}
