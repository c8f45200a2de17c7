// The carry-forward of balances into the next booking year.
#include "posting/Saldenvortrag.h"

#include "platform/dao/Betrag.h"
#include "platform/dao/Dao.h"
#include "posting/Kontenabfragen.h"

namespace {

// A field that is missing or fails to read yields an empty Variant, so one bad column does not
// stop the whole carry-forward.
Variant Wert(dao::Field* f)
{
    if (!f)
        return Variant();
    try {
        return f->Value();
    } catch (const dao::Fehler&) {
        return Variant();   // a value that cannot be read is left out
    }
}

bool Wahr(const Variant& v)
{
    bool ok = false;
    return !v.isNullOrEmpty() && v.toBool(&ok) && ok;
}

dao::Field* Feld(dao::Recordset& rs, const QString& name)
{
    return rs.FindField(name);
}

}  // namespace

// The movement is tracked apart from the sum because they can disagree: 100 debit and 100 credit
// give a balance of 0 that is still carried, so that it replaces an older opening balance. With
// ABSoll 100, month debits of 50 and month credits of 170 the result is -20, a credit balance.
std::optional<Currency> Vortragssaldo(const Vortragswerte& w)
{
    Currency saldo = w.ABSoll - w.ABHaben;
    bool bewegung = w.MitNullSaldo || w.Bewegung || !w.ABSoll.isZero() || !w.ABHaben.isZero();
    for (size_t m = 1; m <= 12; ++m) {
        saldo += w.Soll[m] - w.Haben[m];
        if (!w.Soll[m].isZero() || !w.Haben[m].isZero())
            bewegung = true;
    }
    if (saldo.isZero() && !bewegung)
        return std::nullopt;
    return saldo;
}

void VortragSchreiben(dao::Recordset& kw, const QString& konto, int16_t jahr, Currency saldo)
{
    try {
        // Seek works on the current index, so the caller must hand over the recordset with
        // "Buchen" set, whose key is account number, then year.
        kw.Seek(QStringLiteral("="), {Variant(konto), Variant(jahr)});
        if (kw.NoMatch()) {
            kw.AddNew();
            kw.SetValue(QStringLiteral("KontoNr"), Variant(konto));
            kw.SetValue(QStringLiteral("Buchungsjahr"), Variant(jahr));
        } else {
            if (Wahr(kw.Value(QStringLiteral("ManuellerABWert"))))
                return;   // an opening balance entered by hand stays
            kw.Edit();
        }
        // The sign picks the side and both sides are written: -20 gives ABSoll 0 and ABHaben 20,
        // so no old value remains on the other side.
        kw.SetValue(QStringLiteral("ABSoll"), Variant(saldo > Currency() ? saldo : Currency()));
        kw.SetValue(QStringLiteral("ABHaben"), Variant(saldo < Currency() ? -saldo : Currency()));
        kw.Update();
    } catch (const dao::Fehler&) {
        // An error of the cancel itself is swallowed here, so that the throw below passes on the
        // error that caused it.
        try {
            if (kw.EditMode() != dao::dbEditNone)
                kw.CancelUpdate();
        } catch (const dao::Fehler&) {
        }
        throw;
    }
}

long SaldenVortragenJahr(dao::Database& db, dao::Recordset& kw, int16_t jahr, bool abbrechen)
{
    dao::RecordsetPtr rs;
    try {
        // The rows come from a snapshot of `jahr` while the loop writes rows of the following year
        // through `kw`, so the writing does not disturb the reading.
        rs = db.OpenRecordset(KontenAbfrageSQL(true) + QStringLiteral(" WHERE Konten.Saldierung = TRUE AND Kontenwerte.Buchungsjahr = ?")
                                  + QStringLiteral(" ORDER BY Konten.KontoNr"),
                              dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(jahr)});
    } catch (const dao::Fehler&) {
        if (abbrechen)
            throw;
        return 0;
    }
    // The account number is looked up by its qualified name first, then by the plain one, as the
    // joined query may deliver either.
    dao::Field* fKonto = Feld(*rs, QStringLiteral("Konten.KontoNr"));
    if (!fKonto)
        fKonto = Feld(*rs, QStringLiteral("KontoNr"));
    dao::Field* fNull = Feld(*rs, QStringLiteral("MitNullSaldo"));
    dao::Field* fABSoll = Feld(*rs, QStringLiteral("ABSoll"));
    dao::Field* fABHaben = Feld(*rs, QStringLiteral("ABHaben"));
    std::array<dao::Field*, 13> soll{}, haben{};
    for (int16_t m = 1; m <= 12; ++m) {
        soll[size_t(m)] = Feld(*rs, MonatSollFeld(m));
        haben[size_t(m)] = Feld(*rs, MonatHabenFeld(m));
    }
    long geschrieben = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        Vortragswerte w;
        w.MitNullSaldo = Wahr(Wert(fNull));
        w.ABSoll = dao::BetragOderNull(Wert(fABSoll));
        w.ABHaben = dao::BetragOderNull(Wert(fABHaben));
        for (size_t m = 1; m <= 12; ++m) {
            w.Soll[m] = dao::BetragOderNull(Wert(soll[m]));
            w.Haben[m] = dao::BetragOderNull(Wert(haben[m]));
        }
        const std::optional<Currency> saldo = Vortragssaldo(w);
        if (!saldo)
            continue;   // no value at all in the year: the next year's row stays as it is
        try {
            VortragSchreiben(kw, Wert(fKonto).toString(), int16_t(jahr + 1), *saldo);
            ++geschrieben;
        } catch (const dao::Fehler&) {
            if (abbrechen)
                throw;
        }
    }
    rs->Close();
    return geschrieben;
}
