// The carry-forward table of the closing assistant.
#include "yearend/Saldentabelle.h"

#include <optional>

#include "core/Programmstatus.h"
#include "platform/dao/Betrag.h"
#include "platform/dao/Dao.h"
#include "posting/Kontenabfragen.h"
#include "posting/Saldenvortrag.h"

namespace {

// A column the query does not have arrives here as a null pointer, and a value may fail to be
// read. Both become an empty Variant, so one bad value does not stop the whole table from being
// built.
Variant Lesen(dao::Field* f)
{
    if (!f)
        return Variant();
    try {
        return f->Value();
    } catch (const dao::Fehler&) {
        return Variant();
    }
}

// Null, empty and values that cannot be turned into a yes/no all count as false. The ok flag is
// checked as well, so a failed conversion can never tick a box.
bool Wahr(const Variant& v)
{
    bool ok = false;
    return !v.isNullOrEmpty() && v.toBool(&ok) && ok;
}

Currency Betrag(const Variant& v)
{
    return dao::BetragOderNull(v);
}

}  // namespace

void SaldentabelleLeeren(ArrayObjekt& t)
{
    // An upper row bound of -1 under a lower bound of 0 means no rows, so a loop from LowerBound
    // to UpperBound runs zero times. The types listed next must stand in the order of the
    // Saldenspalte constants.
    t.ReDim(0, -1, 0, Saldenspalte::Anzahl - 1);
    t.SetColumnTypes({Arraytyp::String, Arraytyp::String, Arraytyp::Boolean, Arraytyp::Boolean, Arraytyp::Currency,
                      Arraytyp::Boolean, Arraytyp::Currency});
}

QStringList SaldentabelleÜberschriften(int16_t jahr)
{
    // The order must match Saldenspalte, because the dialog picks each caption by column number.
    // The "\r" splits a caption over two heading lines; for 2023 the amount columns read
    // "Endsaldo", "2023" and "AB neu", "2024".
    return {QStringLiteral("KontoNr"),
            QStringLiteral("Bezeichnung"),
            QStringLiteral("Saldierung"),
            QStringLiteral("Mit Null-\rSaldierung"),
            QStringLiteral("Endsaldo\r") + QString::number(jahr),
            QStringLiteral("AB manuell\reingetragen"),
            QStringLiteral("AB neu\r") + QString::number(jahr + 1)};
}

QString Saldenformat(bool sollHaben)
{
    return OffenerMandant().Zahlenformate[sollHaben ? 1 : 5];
}

// Walks a read-only snapshot of the accounts of year y and, for each one, seeks the row of y + 1
// in the client's open Kontenwerte table. Without an open client, or when the query fails, the
// table stays empty and nothing is thrown.
void SaldentabelleFüllen(ArrayObjekt& t, Kontenauswahl auswahl, int16_t y)
{
    SaldentabelleLeeren(t);
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank || !m.KontenwerteTabelle)
        return;
    dao::RecordsetPtr rs;
    try {
        rs = m.MandantDatenbank->OpenRecordset(
            KontenAbfrageSQL(true) + QStringLiteral(" WHERE ")
                + (auswahl == Kontenauswahl::NurSaldierungskonten ? QStringLiteral("(Konten.Saldierung = True)")
                                                                 : QStringLiteral("(Konten.Kontoart = 'B')"))
                + QStringLiteral(" AND Kontenwerte.Buchungsjahr = ? ORDER BY Konten.KontoNr"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(y)});
    } catch (const dao::Fehler&) {
        return;
    }
    dao::Recordset& r = *rs;
    // The query spans Konten and Kontenwerte, which both have a KontoNr, so the qualified name is
    // tried first and the plain one after it.
    dao::Field* fKonto = r.FindField(QStringLiteral("Konten.KontoNr"));
    if (!fKonto)
        fKonto = r.FindField(QStringLiteral("KontoNr"));
    dao::Field* fBez = r.FindField(QStringLiteral("Bezeichnung"));
    dao::Field* fSald = r.FindField(QStringLiteral("Saldierung"));
    dao::Field* fNull = r.FindField(QStringLiteral("MitNullSaldo"));
    dao::Field* fABSoll = r.FindField(QStringLiteral("ABSoll"));
    dao::Field* fABHaben = r.FindField(QStringLiteral("ABHaben"));
    // Thirteen entries let the month numbers 1 to 12 serve directly as indexes; entry 0 stays null
    // and is not read.
    std::array<dao::Field*, 13> soll{}, haben{};
    for (int16_t mo = 1; mo <= 12; ++mo) {
        soll[size_t(mo)] = r.FindField(MonatSollFeld(mo));
        haben[size_t(mo)] = r.FindField(MonatHabenFeld(mo));
    }
    dao::Recordset& kw = *m.KontenwerteTabelle;
    for (; !r.Eof(); r.MoveNext()) {
        const Variant konto = Lesen(fKonto);
        const bool saldierung = Wahr(Lesen(fSald));
        const bool mitNull = Wahr(Lesen(fNull));
        Currency endsaldo;
        bool mitWerten = false;
        // Accounts without Saldierung skip the calculation: endsaldo stays zero and mitWerten
        // false, so an opening balance already stored for y + 1 is taken over below.
        if (saldierung) {
            Vortragswerte w;
            w.MitNullSaldo = mitNull;
            w.ABSoll = Betrag(Lesen(fABSoll));
            w.ABHaben = Betrag(Lesen(fABHaben));
            for (size_t mo = 1; mo <= 12; ++mo) {
                w.Soll[mo] = Betrag(Lesen(soll[mo]));
                w.Haben[mo] = Betrag(Lesen(haben[mo]));
            }
            // No result means there is nothing to carry. This differs from a result of zero, which
            // does replace an existing opening balance that is not manual.
            const std::optional<Currency> saldo = Vortragssaldo(w);
            mitWerten = saldo.has_value();
            endsaldo = saldo.value_or(Currency());
        }
        const int z = t.AppendRow();
        t.SetValue(z, Saldenspalte::KontoNr, konto.isNullOrEmpty() ? Variant(QString()) : Variant(konto.toString()));
        t.SetValue(z, Saldenspalte::Bezeichnung, Lesen(fBez).isNull() ? Variant(QString()) : Lesen(fBez));
        t.SetValue(z, Saldenspalte::Saldierung, Variant(saldierung));
        t.SetValue(z, Saldenspalte::MitNullSaldo, Variant(mitNull));
        t.SetValue(z, Saldenspalte::Endsaldo, Variant(endsaldo));
        Currency abNeu = endsaldo;
        try {
            // Seek uses the table's current index, which must be KontoNr followed by Buchungsjahr.
            // y + 1 is computed as int and is therefore cast back to the 16-bit type of the year.
            kw.Seek(QStringLiteral("="), {Variant(konto.toString()), Variant(int16_t(y + 1))});
            if (!kw.NoMatch()) {
                const bool manuell = Wahr(kw.Value(QStringLiteral("ManuellerABWert")));
                t.SetValue(z, Saldenspalte::ABManuell, Variant(manuell));
                const Currency vorhanden = Betrag(kw.Value(QStringLiteral("ABSoll"))) - Betrag(kw.Value(QStringLiteral("ABHaben")));
                // Example: ABSoll 0 and ABHaben 80 are stored for y + 1, so vorhanden is -80, and
                // endsaldo is 120. A manual row gives -80, a row that is not manual gives 120, and
                // with mitWerten false it is -80 again.
                if (manuell || !mitWerten)
                    abNeu = vorhanden;
            }
        } catch (const dao::Fehler&) {
        }
        t.SetValue(z, Saldenspalte::ABNeu, Variant(abNeu));
    }
    rs->Close();
}

// The row comes in by value with the user's new entry already in it, and the adjusted copy goes
// back. A change of ABManuell falls to the default branch and alters no other cell.
Saldenzeile SaldenzeileBearbeitet(int spalte, Saldenzeile z)
{
    switch (spalte) {
    case Saldenspalte::Saldierung:
        if (Wahr(z[Saldenspalte::Saldierung])) {
            z[Saldenspalte::MitNullSaldo] = Variant(true);
            z[Saldenspalte::ABNeu] = z[Saldenspalte::Endsaldo];
        } else {
            z[Saldenspalte::MitNullSaldo] = Variant(false);
            z[Saldenspalte::ABManuell] = Variant(false);
            z[Saldenspalte::ABNeu] = Variant(Currency());
        }
        break;
    case Saldenspalte::MitNullSaldo:
        // Only a zero Endsaldo matters here: with Endsaldo 0 an AB neu of 50 becomes 0, while with
        // Endsaldo 120 AB neu stays as it is.
        if (Wahr(z[Saldenspalte::MitNullSaldo]) && Betrag(z[Saldenspalte::Endsaldo]).isZero())
            z[Saldenspalte::ABNeu] = Variant(Currency());
        break;
    case Saldenspalte::ABNeu:
        // A typed opening balance is marked manual so that, once saved, SaldentabelleFüllen
        // prefers it to the calculated balance.
        z[Saldenspalte::ABManuell] = Variant(true);
        z[Saldenspalte::Saldierung] = Variant(true);
        z[Saldenspalte::MitNullSaldo] = Variant(true);
        break;
    default:
        break;
    }
    return z;
}

void AnfangsbeständeNullen(dao::Database& db, int16_t folgejahr)
{
    db.Execute(QStringLiteral("UPDATE Kontenwerte SET ABSoll = 0, ABHaben = 0 WHERE Buchungsjahr = ?"
                              " AND KontoNr IN (SELECT KontoNr FROM Konten WHERE Saldierung = FALSE)"),
               dao::dbFailOnError, {Variant(folgejahr)});
}

void SaldenvortragSchreiben(const ArrayObjekt& t, int16_t folgejahr, bool eingabeSperre)
{
    Mandantstatus& m = OffenerMandant();
    if (!m.KontenTabelle || !m.KontenwerteTabelle)
        throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig);
    dao::Recordset& konten = *m.KontenTabelle;
    dao::Recordset& kw = *m.KontenwerteTabelle;
    // Drops an Edit or AddNew still pending. Its own errors are swallowed so that the error that
    // stopped the write is the one the caller gets.
    auto abbrechen = [](dao::Recordset& rs) {
        try {
            if (rs.EditMode() != dao::dbEditNone)
                rs.CancelUpdate();
        } catch (const dao::Fehler&) {
        }
    };
    for (int z = t.LowerBound(1); z <= t.UpperBound(1); ++z) {
        const QString konto = t.Value(z, Saldenspalte::KontoNr).toString();
        const Currency a = Betrag(t.Value(z, Saldenspalte::ABNeu));
        try {
            // With the input lock on, Konten is not touched at all. Without it, an account missing
            // from Konten is passed over here, yet its Kontenwerte row is still written.
            if (!eingabeSperre) {
                konten.Seek(QStringLiteral("="), {Variant(konto)});
                if (!konten.NoMatch()) {
                    konten.Edit();
                    konten.SetValue(QStringLiteral("Saldierung"), Variant(Wahr(t.Value(z, Saldenspalte::Saldierung))));
                    konten.SetValue(QStringLiteral("MitNullSaldo"), Variant(Wahr(t.Value(z, Saldenspalte::MitNullSaldo))));
                    konten.Update();
                }
            }
            kw.Seek(QStringLiteral("="), {Variant(konto), Variant(folgejahr)});
            if (kw.NoMatch()) {
                // A new row needs both key fields; on an existing row only the three fields below
                // change.
                kw.AddNew();
                kw.SetValue(QStringLiteral("KontoNr"), Variant(konto));
                kw.SetValue(QStringLiteral("Buchungsjahr"), Variant(folgejahr));
            } else {
                kw.Edit();
            }
            kw.SetValue(QStringLiteral("ManuellerABWert"), Variant(Wahr(t.Value(z, Saldenspalte::ABManuell))));
            // The sign decides the side: 120 is stored as ABSoll 120 and ABHaben 0, -80 as ABSoll
            // 0 and ABHaben 80, and zero clears both.
            kw.SetValue(QStringLiteral("ABSoll"), Variant(a > Currency() ? a : Currency()));
            kw.SetValue(QStringLiteral("ABHaben"), Variant(a < Currency() ? -a : Currency()));
            kw.Update();
        } catch (const dao::Fehler&) {
            // These are the client's shared open tables, so neither may be left in edit mode. Rows
            // written earlier in the loop are not taken back here.
            abbrechen(konten);
            abbrechen(kw);
            throw;
        }
    }
}
