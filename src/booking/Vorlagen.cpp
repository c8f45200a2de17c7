/*
 * Reads booking templates from the client's database, writes their values into the booking in
 * edit, and keeps account and VAT rate, as well as currency and exchange rate, in step.
 * VorlageLesen returns a detached copy of a template row, and VorlageAnwenden transfers it,
 * setting accounts through KontoSetzen and UStKontoSetzen so that their dependent fields change
 * along with them. VorlageAnwenden and WährungWählen both finish with BetraegeBerechnen, after the
 * fields are set. The booking is changed in memory; nothing is written to the database here.
 */
#include "booking/Vorlagen.h"

#include "booking/Betraege.h"
#include "booking/Buchungsentwurf.h"
#include "booking/Stammdaten.h"
#include "core/Programmstatus.h"
#include "core/Waehrung.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"

namespace {

// Null and a read that raises dao::Fehler both give an empty string, so a caller cannot tell them
// apart.
QString Text(const dao::RecordsetPtr& rs, const QString& feld)
{
    try {
        const Variant v = rs->Value(feld);
        return v.isNullOrEmpty() ? QString() : v.toString().trimmed();
    } catch (const dao::Fehler&) {
        return {};
    }
}

Variant Wert(const dao::RecordsetPtr& rs, const QString& feld)
{
    try {
        return rs->Value(feld);
    } catch (const dao::Fehler&) {
        return Variant::null();
    }
}

bool Wahr(const dao::RecordsetPtr& rs, const QString& feld)
{
    const Variant v = Wert(rs, feld);
    return !v.isNullOrEmpty() && v.toBool();
}

// An unknown account, a Null name and a database error all give an empty name; KontoSetzen then
// shows the bare number.
QString Kontenname(const QString& konto)
{
    if (konto.isEmpty())
        return {};
    try {
        auto rs = OffenerMandant().MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT Bezeichnung FROM Konten WHERE KontoNr = ?"), dao::RecordsetTyp::Snapshot, dao::dbReadOnly,
            {Variant(konto)});
        if (!rs->Eof() && !rs->Value(0).isNullOrEmpty())
            return rs->Value(0).toString();
    } catch (const dao::Fehler&) {
    }
    return {};
}

// Changes number, name and display text in one go, so that they cannot drift apart. Account 8400
// named Erlöse is shown as "8400 Erlöse", and without a name as "8400". The position is used as an
// array index unchecked, so callers must pass a valid one.
void KontoSetzen(Buchungsentwurf& e, int position, const QString& konto)
{
    e.Konto[size_t(position)] = konto;
    e.KontoBezeichnung[size_t(position)] = Kontenname(konto);
    e.KontoText[size_t(position)] =
        e.KontoBezeichnung[size_t(position)].isEmpty() ? konto : konto + u' ' + e.KontoBezeichnung[size_t(position)];
}

// A numeric value counts when it is not zero, anything else when its text is not blank; a template
// amount of 0 is therefore treated like a missing one.
bool NichtNull(const Variant& v)
{
    const Variant w = LeerZuNull(v);
    return w.isNumeric() ? !w.toCurrency().isZero() : !w.toString().trimmed().isEmpty();
}

}  // namespace

std::optional<Buchungsvorlage> VorlageLesen(int32_t nr)
{
    const auto db = OffenerMandant().MandantDatenbank;
    if (!db)
        return std::nullopt;
    try {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Buchungsvorlagen WHERE Nr = ?"), dao::RecordsetTyp::Snapshot,
                                    dao::dbReadOnly, {Variant(nr)});
        if (rs->Eof())
            return std::nullopt;
        Buchungsvorlage v;
        // A field whose read raises dao::Fehler becomes empty, Null or false in the helpers, so
        // one unreadable column does not cost the whole template; the catch below covers the
        // opening of the query.
        v.Nr = nr;
        v.Buchungstext = Text(rs, QStringLiteral("Buchungstext"));
        v.FreieBuchung = Wahr(rs, QStringLiteral("FreieBuchung"));
        v.Ausgangskonto = Text(rs, QStringLiteral("Ausgangskonto"));
        v.Gegenkonto = Text(rs, QStringLiteral("Gegenkonto"));
        v.UStKonto = Text(rs, QStringLiteral("UStKonto"));
        v.Brutto = Wert(rs, QStringLiteral("Brutto"));
        v.Netto = Wert(rs, QStringLiteral("Netto"));
        v.UStBetrag = Wert(rs, QStringLiteral("UStBetrag"));
        v.Kostenstelle = Wert(rs, QStringLiteral("Kostenstelle"));
        v.Rechenart = Text(rs, QStringLiteral("Rechenart"));
        v.EA = Wahr(rs, QStringLiteral("EA"));
        return v;
    } catch (const dao::Fehler&) {
        return std::nullopt;
    }
}

std::optional<Variant> UStKontoSatz(const QString& konto)
{
    const QString art = Kontoart(konto);
    if (art != QLatin1String("V") && art != QLatin1String("M"))
        return std::nullopt;
    try {
        auto rs = OffenerMandant().MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT USTProzent FROM Konten WHERE KontoNr = ?"), dao::RecordsetTyp::Snapshot, dao::dbReadOnly,
            {Variant(konto)});
        if (rs->Eof())
            return std::nullopt;
        const Variant satz = LeerZuNull(rs->Value(0));
        return Variant(satz.toCurrency());
    } catch (const dao::Fehler&) {
        return std::nullopt;
    }
}

bool UStKontoSetzen(Buchungsentwurf& e, const QString& konto)
{
    const QString nr = konto.trimmed();
    // A blank number is not looked up, yet the return value below still reports success for it:
    // clearing the account is allowed, naming an unsuitable one is not.
    const auto satz = nr.isEmpty() ? std::nullopt : UStKontoSatz(nr);
    KontoSetzen(e, Kontoposition::USt, satz ? nr : QString());
    e.UStProzent = satz ? *satz : Variant(Currency());
    return nr.isEmpty() || satz.has_value();
}

Vorlagenwirkung VorlageAnwenden(Buchungsentwurf& e, const Buchungsvorlage& v, bool mitLöschung)
{
    Vorlagenwirkung w;
    e.VorlageNrGebunden = QString::number(v.Nr);
    e.VorlageNrText = e.VorlageNrGebunden;
    // A free-booking template forces "FR"; any other template removes an "FR" left in the booking
    // but keeps a different kind.
    if (v.FreieBuchung)
        e.Buchungsart = QStringLiteral("FR");
    else if (e.Buchungsart.toUpper() == QLatin1String("FR"))
        e.Buchungsart.clear();
    if (!v.Buchungstext.isEmpty()) {
        e.Buchungstext = v.Buchungstext;
        e.BuchungstextGebunden = v.Buchungstext;
    }
    // The loop index doubles as the account position and as the index in KontoFrei, so the order
    // of these two pointers matters.
    const QString* konten[] = {&v.Ausgangskonto, &v.Gegenkonto};
    for (int i = 0; i < 2; ++i) {
        if (!konten[i]->isEmpty() || mitLöschung) {
            KontoSetzen(e, i, *konten[i]);
            w.KontoFrei[size_t(i)] = konten[i]->isEmpty();
        }
    }
    // Runs whatever mitLöschung says, so a template without a VAT account clears the booking's VAT
    // account and sets the rate to 0.
    UStKontoSetzen(e, v.UStKonto);
    if (!v.UStKonto.isEmpty())
        w.KontoFrei[2] = false;
    Variant* ziele[] = {&e.Brutto, &e.Netto, &e.UStBetrag};
    const Variant* quellen[] = {&v.Brutto, &v.Netto, &v.UStBetrag};
    for (size_t i = 0; i < 3; ++i) {
        // With a template of Brutto 119 and Netto 0, Brutto is replaced; Netto keeps its old value
        // without mitLöschung and becomes 0 with it.
        if (NichtNull(*quellen[i]))
            *ziele[i] = Variant(quellen[i]->toCurrency());
        else if (mitLöschung)
            *ziele[i] = Variant(Currency());
    }
    if (!v.Kostenstelle.isNullOrEmpty() && !v.Kostenstelle.toString().trimmed().isEmpty())
        e.Kostenstelle = v.Kostenstelle.toString().trimmed();
    else if (mitLöschung)
        e.Kostenstelle.clear();
    for (const char* code : {"B", "U", "N", "S"})
        if (v.Rechenart == QLatin1String(code)) {
            e.Rechenart = v.Rechenart;
            break;
        }
    // A bool has no empty state, so the template's side is taken over in every case.
    e.EA = v.EA;
    // Comes last because the amounts, the VAT rate and the computation kind have to be in place
    // before the recomputation.
    BetraegeBerechnen(e, -1);
    return w;
}

bool WährungWählen(Buchungsentwurf& e)
{
    const Mandantstatus& m = OffenerMandant();
    // Serves both the direct choice of the main currency and the fallback below. It sets all four
    // fields together, so that no decimals or unit of another currency remain beside rate 1.
    auto hauptwährung = [&] {
        e.Währung = m.AktuelleHauptwährung;
        e.KursStellen = QString::number(m.AktuelleNachkommastellen);
        e.KursEinheit = QStringLiteral("1");
        e.Kurs = QStringLiteral("1");
    };
    bool gefunden = true;
    if (e.Währung == m.AktuelleHauptwährung) {
        hauptwährung();
    } else {
        // A currency chosen without a valid date finds no rate, as a date without one does.
        const Wechselkurs k = WechselkursErmitteln(Variant(e.Währung), e.Belegdatum);
        if (k.Gefunden) {
            e.KursStellen = QString::number(k.Nachkommastellen);
            // Fifteen significant digits keep a decimal rate such as 1.0837 free of binary
            // rounding digits, and a unit of 100 becomes "100".
            e.KursEinheit = QString::number(k.Einheit, 'g', 15);
            e.Kurs = QString::number(k.Kurs, 'g', 15);
        } else {
            gefunden = false;
            MsgBox(QStringLiteral("Achtung! Es konnte für das angegebene Buchungsdatum kein\rWechselkurs ermittelt werden!\r\r"
                                  "Die Hauptwährung wird daher wieder eingesetzt!"),
                   vbOKOnly | vbCritical, QStringLiteral("Kein Wechselkurs vorhanden"));
            hauptwährung();
        }
    }
    BetraegeBerechnen(e, -1);
    return gefunden;
}
