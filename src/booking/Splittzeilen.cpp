/*
 * Turns typed text into cell values for the split lines in edit, and reshapes those lines as a
 * whole. Entry works on a row buffer: a line is read into it, typed cells are checked and
 * rewritten there, and the buffer is written back by line number, counted from 1. Templates take
 * another path: they are read from the database and turned into the row set that
 * SplittAutoZeilenErzeugen takes. In a main-currency booking the currency columns mirror Soll and
 * Haben, so code that sets an amount has to fill both.
 */
#include "booking/Splittzeilen.h"

#include <cmath>

#include "base/Eingabezahl.h"
#include "booking/Betraege.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"

namespace {

using S = Splittentwurf::Spalte;

// A typed amount, read as every typed number is read; nothing for an empty text or one that is
// no number.
std::optional<Currency> BetragLesen(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return GetippterBetrag(t);
}

Currency Gerundet(Currency c)
{
    return c.rounded(Hauptwährungsstellen());
}

bool Null(const Variant& v)
{
    return Betrag(v).isZero();
}

// Gives the number as Konten stores it. An unknown account, no open database and a failed query
// give the same empty result, so the caller refuses the entry in each case.
QString KontoImKontenplan(const QString& konto)
{
    const auto db = OffenerMandant().MandantDatenbank;
    if (!db)
        return {};
    try {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT KontoNr FROM Konten WHERE KontoNr = ?"), dao::RecordsetTyp::Snapshot,
                                    dao::dbReadOnly, {Variant(konto)});
        if (!rs->Eof())
            return rs->Value(0).toString();
    } catch (const dao::Fehler&) {
    }
    return {};
}

}  // namespace

Splittzeile SplittzeileLesen(const Splittentwurf& zeilen, int z)
{
    Splittzeile zeile;
    for (int s = 0; s < Splittentwurf::Spaltenzahl; ++s)
        zeile[size_t(s)] = z >= 1 && z <= zeilen.Anzahl() ? zeilen.Wert(z, S(s)) : Variant::null();
    return zeile;
}

int SplittzeileSchreiben(Splittentwurf& zeilen, int z, const Splittzeile& zeile)
{
    if (z < 1 || z > zeilen.Anzahl())
        z = zeilen.ZeileAnfügen(QString(), Variant::null(), Variant::null());
    for (int s = 0; s < Splittentwurf::Spaltenzahl; ++s)
        zeilen.Setzen(z, S(s), zeile[size_t(s)]);
    return z;
}

Variant SplittKostenstelleWert(const QString& text)
{
    const Mandantstatus& m = OffenerMandant();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Variant::null();
    if (m.KostenstelleAlsText)
        return Variant(text);
    const auto c = BetragLesen(t);
    if (!c)
        return Variant::null();
    if (m.KostenstellenLänge == 4) {
        // A 2-byte key: whole number, halves to the even neighbour.
        const int64_t raw = c->raw();
        // Integer division cuts towards zero and leaves the remainder with the sign of the amount,
        // hence the mirrored branch for negatives. 2,5 becomes 2, 3,5 becomes 4 and -3,5 becomes
        // -4.
        int64_t ganz = raw / Currency::Scale;
        const int64_t rest = raw % Currency::Scale;
        const int64_t halb = Currency::Scale / 2;
        if (rest > halb || (rest == halb && (ganz % 2 != 0)))
            ++ganz;
        else if (rest < -halb || (rest == -halb && (ganz % 2 != 0)))
            --ganz;
        // Tested after rounding, because rounding can leave the range: 32767,5 becomes 32768 and
        // gives Null.
        if (ganz < -32768 || ganz > 32767)
            return Variant::null();
        return Variant(int16_t(ganz));
    }
    return Variant(c->toDouble());
}

// Changes the row buffer, not the lines in edit. False comes only from an account that was not
// found, and the buffer is then untouched.
bool SplittSpalteVorÄnderung(Splittzeile& zeile, Splittentwurf::Spalte spalte, const QString& text, const Buchungsentwurf& e)
{
    const bool fremd = Fremdwährung(e);
    auto setze = [&](S s, const Variant& v) { zeile[size_t(s)] = v; };
    switch (spalte) {
    case S::Soll:
    case S::Haben: {
        const auto b = BetragLesen(text);
        if (!b) {
            setze(spalte, Variant::null());
            return true;
        }
        const Currency wert = Gerundet(*b);
        const S andere = spalte == S::Soll ? S::Haben : S::Soll;
        if (!wert.isZero()) {
            setze(spalte, Variant(wert));
            setze(andere, Variant::null());
        } else {
            setze(spalte, Variant::null());
        }
        // Typing 50,00 into Soll in a main-currency booking gives 50,00 in Soll and SollW and
        // leaves Haben and HabenW Null.
        if (!fremd) {
            const S eigeneW = spalte == S::Soll ? S::SollW : S::HabenW;
            const S andereW = spalte == S::Soll ? S::HabenW : S::SollW;
            setze(eigeneW, zeile[size_t(spalte)]);
            setze(andereW, Variant::null());
        }
        return true;
    }
    case S::SollW:
    case S::HabenW: {
        const auto b = BetragLesen(text);
        if (!b) {
            setze(spalte, Variant::null());
            return true;
        }
        const Currency wert = Gerundet(*b);
        setze(spalte, Variant(wert));
        const bool soll = spalte == S::SollW;
        if (!wert.isZero()) {
            const Currency haupt = WährungsbetragUmrechnen(e, wert);
            if (!haupt.isZero())
                setze(soll ? S::Soll : S::Haben, Variant(haupt));
        }
        // An entry in a currency column decides the side of the line, so both cells of the other
        // side go.
        setze(soll ? S::Haben : S::Soll, Variant::null());
        setze(soll ? S::HabenW : S::SollW, Variant::null());
        return true;
    }
    case S::Kostenstelle:
        setze(spalte, OffenerMandant().KostenstelleAlsText ? (text.isEmpty() ? Variant::null() : Variant(text))
                                                           : SplittKostenstelleWert(text));
        return true;
    case S::KontoNr: {
        const QString konto = text.trimmed();
        if (konto.isEmpty()) {
            setze(spalte, Variant::null());
            return true;
        }
        const QString gefunden = KontoImKontenplan(konto);
        if (gefunden.isEmpty()) {
            MsgBox(QStringLiteral("Das angegebene Konto in der Splittzeile ist nicht vorhanden!\r\rBitte korrigieren Sie die Eingabe!"));
            return false;
        }
        setze(spalte, Variant(gefunden));
        return true;
    }
    default:
        setze(spalte, text.isEmpty() ? Variant::null() : Variant(text));
        return true;
    }
}

bool SplittzeileSchleppen(Splittzeile& neu, bool neueZeile, const Splittzeile* vorher, int vorherLfdZeile, Currency differenz,
                          bool fremdwährung)
{
    if (fremdwährung || !neueZeile || !vorher || vorherLfdZeile < 1)
        return false;
    if (!neu[S::Buchungstext].toString().isEmpty() || !neu[S::Soll].isNullOrEmpty() || !neu[S::Haben].isNullOrEmpty())
        return false;
    neu[S::Buchungstext] = (*vorher)[S::Buchungstext];
    const Variant d(differenz);
    const bool ersteZeile = vorherLfdZeile == 1;
    auto aufSoll = [&] {
        neu[S::Soll] = d;
        neu[S::SollW] = d;
    };
    auto aufHaben = [&] {
        neu[S::Haben] = d;
        neu[S::HabenW] = d;
    };
    // When the line above has no amount on either side, only its text is carried, and the result
    // is still true.
    if (!Null((*vorher)[S::Soll]))
        ersteZeile ? aufHaben() : aufSoll();
    else if (!Null((*vorher)[S::Haben]))
        ersteZeile ? aufSoll() : aufHaben();
    return true;
}

// Reads the template row, then its lines in a second query. A failure of the second clears the
// lines but keeps Gefunden, so the template then acts as one without lines.
Splittvorlage SplittvorlageLesen(int16_t nr)
{
    Splittvorlage v;
    v.Nr = nr;
    const auto db = OffenerMandant().MandantDatenbank;
    if (!db)
        return v;
    try {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT SplittvorlageAlsProzent, Ausgangskonto, Gegenkonto, UStKonto, Kostenstelle, "
                                                   "Buchungstext, Brutto, Netto, UStBetrag, EA FROM Buchungsvorlagen WHERE Nr = ?"),
                                    dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(nr)});
        if (rs->Eof())
            return v;
        auto text = [&](int i) { return rs->Value(i).isNullOrEmpty() ? QString() : rs->Value(i).toString().trimmed(); };
        v.Gefunden = true;
        v.Prozent = rs->Value(0).toBool();
        v.Ausgangskonto = text(1);
        v.Gegenkonto = text(2);
        v.UStKonto = text(3);
        v.Kostenstelle = rs->Value(4);
        v.Buchungstext = rs->Value(5).isNullOrEmpty() ? QString() : rs->Value(5).toString();
        v.Brutto = Betrag(rs->Value(6));
        v.Netto = Betrag(rs->Value(7));
        v.UStBetrag = Betrag(rs->Value(8));
        v.EA = rs->Value(9).toBool();
    } catch (const dao::Fehler&) {
        return v;
    }
    try {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT KontoNr, Kostenstelle, Buchungstext, Soll, Haben FROM Splittvorlagen "
                                                   "WHERE VorlagenNr = ? ORDER BY LfdZeile"),
                                    dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(nr)});
        for (; !rs->Eof(); rs->MoveNext()) {
            Splittzeile z;
            // The query has no currency amounts, so SollW and HabenW stay Null; SplittvorlageSatz
            // chooses the target columns later.
            z.fill(Variant::null());
            z[S::KontoNr] = rs->Value(0);
            z[S::Kostenstelle] = rs->Value(1);
            z[S::Buchungstext] = rs->Value(2);
            z[S::Soll] = rs->Value(3);
            z[S::Haben] = rs->Value(4);
            v.Zeilen.push_back(z);
        }
    } catch (const dao::Fehler&) {
        v.Zeilen.clear();   // lines that cannot be read: the template's own fields count
    }
    return v;
}

// Does not look at Gefunden: a template that was not found gives one row of Empty cells, so that
// is for the caller to check first.
Splittzeilensatz SplittvorlageSatz(const Splittvorlage& v, Currency betrag, bool fremdwährung)
{
    Splittzeilensatz satz;
    const size_t sollSpalte = fremdwährung ? 5 : 3, habenSpalte = fremdwährung ? 6 : 4;
    if (!v.Zeilen.empty()) {
        // The sums of the template's sides, the base a percentage template scales by.
        Currency summeSoll, summeHaben;
        for (const Splittzeile& z : v.Zeilen) {
            summeSoll += BetragAusWert(z[S::Soll]);
            summeHaben += BetragAusWert(z[S::Haben]);
        }
        // Each side is scaled by its own sum: Soll 100 against Haben 80 and 20 with betrag 50
        // gives Soll 50 against Haben 40 and 10. With betrag 0 the template's amounts are used as
        // they are.
        const bool skalieren = v.Prozent && !betrag.isZero();
        const int stellen = Hauptwährungsstellen();
        for (const Splittzeile& z : v.Zeilen) {
            std::array<Variant, 7> zeile;
            zeile[0] = z[S::KontoNr];
            zeile[1] = z[S::Kostenstelle];
            zeile[2] = z[S::Buchungstext];
            auto seite = [&](S feld, const Currency& summe, size_t spalte) {
                Currency s = BetragAusWert(z[feld]);
                if (s.isZero())
                    return;
                if (skalieren) {
                    // A side whose lines add up to 0 cannot be scaled; it keeps its amounts.
                    if (!summe.isZero())
                        s = AnteilBerechnen(betrag, s, summe, stellen);
                }
                if (!s.isZero())
                    zeile[spalte] = Variant(s);
            };
            seite(S::Soll, summeSoll, sollSpalte);
            seite(S::Haben, summeHaben, habenSpalte);
            satz.push_back(zeile);
        }
        return satz;
    }
    // Without lines: the outgoing, contra and VAT account of the template.
    satz.resize(v.UStKonto.isEmpty() ? (v.Gegenkonto.isEmpty() ? 1 : 2) : 3);
    // The index ties account, amount and row together. The VAT row keeps its place 2 even without
    // a contra account, which is why a VAT account alone already makes three rows.
    const QString konten[3] = {v.Ausgangskonto, v.Gegenkonto, v.UStKonto};
    const Currency beträge[3] = {v.Brutto, v.Netto, v.UStBetrag};
    for (size_t i = 0; i < satz.size(); ++i) {
        if (i == 1 && v.Gegenkonto.isEmpty())
            continue;   // an empty row between: the writer leaves that line as it is
        auto& zeile = satz[i];
        if (!konten[i].isEmpty())
            zeile[0] = Variant(konten[i]);
        if (i == 1 && !v.Kostenstelle.isNullOrEmpty())
            zeile[1] = v.Kostenstelle;
        if (!v.Buchungstext.isEmpty())
            zeile[2] = Variant(v.Buchungstext);
        if (beträge[i].isZero())
            continue;
        // EA puts the outgoing account on Haben and the other two on Soll; without EA the sides
        // are reversed. Brutto 119, Netto 100 and UStBetrag 19 with EA give Haben 119 against Soll
        // 100 and 19.
        const bool haben = i == 0 ? v.EA : !v.EA;
        zeile[haben ? habenSpalte : sollSpalte] = Variant(beträge[i]);
    }
    return satz;
}

Splittsummen SplittSummenMitBearbeitung(const Splittentwurf& zeilen, int bearbeiteteZeile, const Splittzeile* bearbeitet,
                                        bool fremdwährung, const QString& rundungskonto)
{
    if (!bearbeitet)
        return SplittSummenAnzeigen(zeilen, fremdwährung, rundungskonto);
    Splittentwurf kopie = zeilen;
    SplittzeileSchreiben(kopie, bearbeiteteZeile, *bearbeitet);
    return SplittSummenAnzeigen(kopie, fremdwährung, rundungskonto);
}

Currency SplittDifferenz(const Splittsummen& s)
{
    return (s.Soll - s.Haben).abs();
}

void SplittSeitenTauschen(Splittentwurf& zeilen)
{
    for (int z = 1; z <= zeilen.Anzahl(); ++z) {
        const Splittzeile alt = SplittzeileLesen(zeilen, z);
        // The main-currency amount alone chooses the side, and the target cells are overwritten,
        // so the swap expects an amount on one side only. Soll 50,00 with SollW 55,00 becomes
        // Haben 50,00 with HabenW 55,00.
        const bool vonSoll = !Null(alt[S::Soll]);
        const S nachB = vonSoll ? S::Haben : S::Soll, nachW = vonSoll ? S::HabenW : S::SollW;
        const S vonB = vonSoll ? S::Soll : S::Haben, vonW = vonSoll ? S::SollW : S::HabenW;
        zeilen.Setzen(z, nachB, alt[vonB]);
        zeilen.Setzen(z, nachW, alt[vonW]);
        zeilen.Setzen(z, vonB, Variant::null());
        zeilen.Setzen(z, vonW, Variant::null());
    }
    zeilen.GeändertSetzen(true);
}

int SplittZeileVerschieben(Splittentwurf& zeilen, int z, bool hoch)
{
    zeilen.GeändertSetzen(true);
    const int ziel = hoch ? z - 1 : z + 1;
    if (zeilen.Anzahl() < 2 || z < 1 || z > zeilen.Anzahl() || ziel < 1 || ziel > zeilen.Anzahl())
        return z;
    // Both lines are read before either is written; otherwise the first write would destroy the
    // content the second one needs.
    const Splittzeile a = SplittzeileLesen(zeilen, z), b = SplittzeileLesen(zeilen, ziel);
    SplittzeileSchreiben(zeilen, z, b);
    SplittzeileSchreiben(zeilen, ziel, a);
    return ziel;
}

// Both layouts add up to 93: 10 + 9 + 9 + 25 + 4 × 10 and 10 + 9 + 9 + 39 + 2 × 13. The
// cost-centre entry stays 9 even when hidden, so the visible sum remains 93 only if the caller
// leaves that column out.
std::array<float, 8> SplittSpaltenbreiten(bool fremdwährung, bool kostenstelleVerborgen)
{
    const float z = kostenstelleVerborgen ? 9.f : 0.f;
    if (fremdwährung)
        return {10.f, 9.f, 9.f, 25.f + z, 10.f, 10.f, 10.f, 10.f};
    return {10.f, 9.f, 9.f, 39.f + z, 13.f, 13.f, 0.f, 0.f};
}
