/*
 * Holds the split lines of a booking in edit as a table in memory and answers the questions asked
 * of them before saving. Laden replaces the table with the stored lines of a booking; Setzen,
 * ZeileAnfügen and ZeileLöschen then edit it and raise geändert_, which Leeren and Laden reset.
 * The free functions only read the draft, walking its rows from 1 to Anzahl(), and look up
 * accounts and cost centres in the master data. Nothing here writes to the database.
 */
#include "booking/Buchungsentwurf.h"

#include "booking/Stammdaten.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"

// Null, empty and unconvertible values all count as zero, so callers can add and compare without
// checking first.
Currency Betrag(const Variant& v)
{
    if (v.isNullOrEmpty())
        return {};
    bool ok = false;
    const Currency c = v.toCurrency(&ok);
    return ok ? c : Currency();
}

Splittentwurf::Splittentwurf()
{
    // Rows run from 1 to 0, which is an empty table; the first appended row is therefore row 1.
    // Columns count from 0.
    zeilen_.ReDim(1, 0, 0, Spaltenzahl - 1);
    zeilen_.SetColumnTypes({Arraytyp::String, Arraytyp::String, Arraytyp::String, Arraytyp::Currency,
                            Arraytyp::Currency, Arraytyp::Currency, Arraytyp::Currency});
}

void Splittentwurf::Setzen(int z, Spalte s, const Variant& wert)
{
    zeilen_.SetValue(z, s, wert);
    geändert_ = true;
}

int Splittentwurf::ZeileAnfügen(const QString& konto, const Variant& soll, const Variant& haben, const QString& text)
{
    const int z = zeilen_.AppendRow();
    zeilen_.SetValue(z, KontoNr, konto.isEmpty() ? Variant::null() : Variant(konto));
    zeilen_.SetValue(z, Soll, soll);
    zeilen_.SetValue(z, Haben, haben);
    // The amounts go into SollW and HabenW unchanged; a line in another currency needs these set
    // afterwards. The cost centre is not filled here.
    zeilen_.SetValue(z, SollW, soll);
    zeilen_.SetValue(z, HabenW, haben);
    zeilen_.SetValue(z, Buchungstext, text.isEmpty() ? Variant::null() : Variant(text));
    geändert_ = true;
    return z;
}

void Splittentwurf::ZeileLöschen(int z)
{
    zeilen_.DeleteRows(z);
    geändert_ = true;
}

void Splittentwurf::Leeren()
{
    zeilen_.ReDim(1, 0, 0, Spaltenzahl - 1);
    geändert_ = false;
}

void Splittentwurf::Laden(int32_t lfdNr)
{
    // Cleared before the checks, so a number below 1 or a missing client database yields an empty
    // draft, not the previous booking's lines.
    Leeren();
    const auto db = OffenerMandant().MandantDatenbank;
    if (lfdNr < 1 || !db)
        return;
    try {
        // The select list must keep the column order of the table, because field s is copied into
        // column s below.
        auto rs = db->OpenRecordset(QStringLiteral("SELECT KontoNr, Kostenstelle, Buchungstext, Soll, Haben, SollW, HabenW "
                                                   "FROM Splittbuchungen WHERE LfdNr = ? ORDER BY LfdZeile"),
                                    dao::RecordsetTyp::Snapshot, 0, {Variant(lfdNr)});
        while (!rs->Eof()) {
            const int z = zeilen_.AppendRow();
            for (int s = 0; s < Spaltenzahl; ++s)
                zeilen_.SetValue(z, s, rs->Value(s));
            rs->MoveNext();
        }
    } catch (const dao::Fehler&) {
        // Drops rows read before the error, so a partial list is never kept.
        Leeren();
    }
    geändert_ = false;
}

namespace {

bool HatKostenstelle(const Splittentwurf& z, int i)
{
    const Variant k = z.Wert(i, Splittentwurf::Kostenstelle);
    return !k.isNullOrEmpty() && !k.toString().trimmed().isEmpty();
}

// The list needs a bar before and after each account: in "|4400|4410|", "4400" is found but "440"
// is not. An empty account never matches.
bool InListe(const QString& liste, const QString& konto)
{
    return !konto.isEmpty() && liste.contains(u'|' + konto + u'|', Qt::CaseInsensitive);
}

}  // namespace

// Incomplete lines still enter the totals; they only clear Vollständig.
Splittsummen SplittSummenAnzeigen(const Splittentwurf& zeilen, bool fremdwährung, const QString& rundungskonto)
{
    Splittsummen s;
    for (int i = 1; i <= zeilen.Anzahl(); ++i) {
        const Currency soll = Betrag(zeilen.Wert(i, Splittentwurf::Soll));
        const Currency haben = Betrag(zeilen.Wert(i, Splittentwurf::Haben));
        s.Soll += soll;
        s.Haben += haben;
        const QString konto = zeilen.Wert(i, Splittentwurf::KontoNr).toString().trimmed();
        if (konto.isEmpty() || (soll.isZero() && haben.isZero()))
            s.Vollständig = false;
        // With a foreign currency, a line also needs an amount in SollW or HabenW. The rounding
        // account is exempt: 0.01 in Soll with both at zero passes there, but not on another
        // account.
        if (fremdwährung && Betrag(zeilen.Wert(i, Splittentwurf::SollW)).isZero()
            && Betrag(zeilen.Wert(i, Splittentwurf::HabenW)).isZero()
            && konto.compare(rundungskonto, Qt::CaseInsensitive) != 0)
            s.Vollständig = false;
    }
    return s;
}

bool SplittKostenstellenVorhanden(const Splittentwurf& zeilen)
{
    for (int i = 1; i <= zeilen.Anzahl(); ++i)
        if (HatKostenstelle(zeilen, i) && !KostenstelleSuchen(zeilen.Wert(i, Splittentwurf::Kostenstelle).toString()))
            return false;
    return true;
}

// False as soon as a line carries both a cost centre and an account of type "B".
bool SplittKostenstellenOhneBestandskonto(const Splittentwurf& zeilen)
{
    for (int i = 1; i <= zeilen.Anzahl(); ++i)
        if (HatKostenstelle(zeilen, i) && Kontoart(zeilen.Wert(i, Splittentwurf::KontoNr).toString()) == QLatin1String("B"))
            return false;
    return true;
}

bool SplittKostenstellenImProjektzeitraum(const Splittentwurf& zeilen, const Variant& datum)
{
    bool ok = false;
    const Date d = datum.toDate(&ok);
    // Without a readable date there is no period to compare, so the check passes.
    if (!ok)
        return true;
    for (int i = 1; i <= zeilen.Anzahl(); ++i) {
        if (!HatKostenstelle(zeilen, i))
            continue;
        const auto k = KostenstelleSuchen(zeilen.Wert(i, Splittentwurf::Kostenstelle).toString());
        // An unknown cost centre is passed over here; SplittKostenstellenVorhanden is what reports
        // it.
        if (k && !DatumImBereich(d, k->Projektstart, k->Projektende))
            return false;
    }
    return true;
}

bool SplittErsteZeileOhneText(const Splittentwurf& zeilen)
{
    return zeilen.Anzahl() >= 1 && zeilen.Wert(1, Splittentwurf::Buchungstext).toString().isEmpty();
}

// Starts at row 2, as row 1 has its own check; a text of blanks counts as text.
bool SplittFolgezeileOhneText(const Splittentwurf& zeilen)
{
    for (int i = 2; i <= zeilen.Anzahl(); ++i)
        if (zeilen.Wert(i, Splittentwurf::Buchungstext).toString().isEmpty())
            return true;
    return false;
}

// True when no line's account is in the list, hence also for an empty draft.
bool SplittKontenUStIdNrZulassenPrüfen(const Splittentwurf& zeilen, const QString& liste)
{
    for (int i = 1; i <= zeilen.Anzahl(); ++i)
        if (InListe(liste, zeilen.Wert(i, Splittentwurf::KontoNr).toString()))
            return false;
    return true;
}

// Same test with the opposite result: true on the first listed account.
bool SplittKontenUStIdNrSperrePrüfen(const Splittentwurf& zeilen, const QString& liste)
{
    for (int i = 1; i <= zeilen.Anzahl(); ++i)
        if (InListe(liste, zeilen.Wert(i, Splittentwurf::KontoNr).toString()))
            return true;
    return false;
}
