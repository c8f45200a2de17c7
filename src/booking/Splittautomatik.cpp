/*
 * Works out how an account's amount divides into its own part, VAT and private share, and writes a
 * prepared set of rows into the split lines in edit. The rates come from Konten: the account names
 * its automatic accounts, and a further read of each gives its percentage. Computing touches no
 * lines; it returns a row set, and the writer places such a set at the current line whatever its
 * source. An empty set passes through the writer without effect.
 */
#include "booking/Splittautomatik.h"

#include "booking/Betraege.h"
#include "booking/Buchungsentwurf.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"

namespace {

struct Kontozeile {
    bool gefunden = false;
    QString Kontoart, AutomatikUSt, AutomatikPrivat;
    Currency UStProzent, PrivatProzent;
};

// With no database, a blank number, an unknown account or an error on opening, gefunden stays
// false, so callers treat these cases alike.
Kontozeile KontoLesen(const QString& konto)
{
    Kontozeile k;
    if (konto.trimmed().isEmpty() || !OffenerMandant().MandantDatenbank)
        return k;
    try {
        auto rs = OffenerMandant().MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT Kontoart, AutomatikUST, AutomatikPrivat, USTProzent, PrivatProzent FROM Konten WHERE KontoNr = ?"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(konto.trimmed())});
        if (rs->Eof())
            return k;
        auto text = [&](int i) { return rs->Value(i).isNullOrEmpty() ? QString() : rs->Value(i).toString().trimmed(); };
        k.gefunden = true;
        k.Kontoart = text(0);
        k.AutomatikUSt = text(1);
        k.AutomatikPrivat = text(2);
        k.UStProzent = LeerZuNull(rs->Value(3)).toCurrency();
        k.PrivatProzent = LeerZuNull(rs->Value(4)).toCurrency();
    } catch (const dao::Fehler&) {
    }
    return k;
}

// Tells whether a cell holds something worth writing: a number other than 0, or a text that is
// neither blank nor "0". A cost centre 0 therefore counts as not given.
bool Gesetzt(const Variant& v)
{
    if (v.isNullOrEmpty())
        return false;
    const Variant w = LeerZuNull(v);
    return w.isNumeric() ? !w.toCurrency().isZero() : !w.toString().trimmed().isEmpty() && w.toString().trimmed() != QLatin1String("0");
}

}  // namespace

Splittautomatik SplittautomatikLesen(const QString& konto)
{
    Splittautomatik a;
    const Kontozeile k = KontoLesen(konto);
    if (!k.gefunden)
        return a;
    a.SollVorschlag = k.Kontoart == QLatin1String("A");
    if (!k.AutomatikUSt.isEmpty()) {
        const Kontozeile u = KontoLesen(k.AutomatikUSt);
        if (u.gefunden) {
            // Account and rate are taken together, so a VAT account missing from Konten leaves the
            // rate at 0 and makes no VAT line.
            a.UStKonto = k.AutomatikUSt;
            a.UStSatz = u.UStProzent;
            a.SollVorschlag = u.Kontoart == QLatin1String("V");
        }
    }
    if (!k.AutomatikPrivat.isEmpty()) {
        const Kontozeile p = KontoLesen(k.AutomatikPrivat);
        if (p.gefunden) {
            a.PrivatKonto = k.AutomatikPrivat;
            a.PrivatSatz = p.PrivatProzent;
        }
    }
    return a;
}

Splittzeilensatz SplittAutomatikBerechnen(const Splittautomatik& a, Currency betrag, bool soll, bool fremdwährung, bool brutto)
{
    Splittzeilensatz satz;
    if (!a.Aktiv() || betrag.isZero())
        return satz;
    const bool ust = !a.UStSatz.isZero(), privat = !a.PrivatSatz.isZero();
    // Row 1 is the VAT row when there is VAT; the private share then goes to row 2, otherwise to
    // row 1.
    satz.resize(ust && privat ? 3 : 2);
    const size_t spalte = fremdwährung ? (soll ? 5 : 6) : (soll ? 3 : 4);
    const int stellen = Hauptwährungsstellen();
    const Currency hundert = Currency::fromUnits(100);
    Currency rest = betrag;
    if (privat) {
        const Currency p = AnteilBerechnen(rest, a.PrivatSatz, hundert, stellen);
        auto& zeile = satz[ust ? 2 : 1];
        zeile[0] = Variant(a.PrivatKonto);
        zeile[spalte] = Variant(p);
        // Taking off the rounded share, rather than rounding the remainder on its own, keeps the
        // parts adding up to betrag.
        rest -= p;
    }
    satz[0][spalte] = Variant(rest);
    if (ust) {
        satz[1][0] = Variant(a.UStKonto);
        // With a private share the VAT always counts from the gross.
        if (brutto || privat) {
            // Example: 119,00 gross at 19 % holds 119 × 19 ÷ 119 = 19,00 VAT and leaves 100,00 for
            // row 0. With a 20 % private share, 23,80 goes off first, and the rest of 95,20 splits
            // into 15,20 VAT and 80,00.
            const Currency v = AnteilBerechnen(rest, a.UStSatz, hundert + a.UStSatz, stellen);
            satz[0][spalte] = Variant(rest - v);
            satz[1][spalte] = Variant(v);
        } else {
            satz[1][spalte] = Variant(AnteilBerechnen(rest, a.UStSatz, hundert, stellen));
        }
    }
    return satz;
}

int SplittAutoZeilenErzeugen(Splittentwurf& zeilen, int aktuell, const Splittzeilensatz& satz, bool leerzeile, bool einfügen,
                             const Buchungsentwurf& e)
{
    if (satz.empty())
        return aktuell;
    const int L = zeilen.Anzahl();
    const int c = aktuell < 1 ? 1 : aktuell;
    const int n = int(satz.size()) - 1;
    const bool einfügeModus = einfügen || leerzeile;
    if (L == 0)
        zeilen.ZeileAnfügen(QString(), Variant::null(), Variant::null());
    if (einfügeModus && n > 0 && c < L) {
        // The following lines move down by n, from the last one backwards.
        for (int i = 0; i < n; ++i)
            zeilen.ZeileAnfügen(QString(), Variant::null(), Variant::null());
        for (int z = L; z >= c + 1; --z) {
            for (int s = 0; s < Splittentwurf::Spaltenzahl; ++s) {
                zeilen.Setzen(z + n, Splittentwurf::Spalte(s), zeilen.Wert(z, Splittentwurf::Spalte(s)));
                zeilen.Setzen(z, Splittentwurf::Spalte(s), Variant::null());
            }
        }
    }
    for (int i = 0; i <= n; ++i) {
        const int z = c + i;
        while (zeilen.Anzahl() < z)
            zeilen.ZeileAnfügen(QString(), Variant::null(), Variant::null());
        if (leerzeile)
            continue;
        // Account and text are not cleared here, so they survive where the set has no value for
        // them; amounts and cost centre go even for an empty row of the set.
        for (auto s : {Splittentwurf::Soll, Splittentwurf::Haben, Splittentwurf::SollW, Splittentwurf::HabenW,
                       Splittentwurf::Kostenstelle})
            zeilen.Setzen(z, s, Variant::null());
        const auto& zelle = satz[size_t(i)];
        if (!zelle[0].isEmpty())
            zeilen.Setzen(z, Splittentwurf::KontoNr, zelle[0]);
        if (Gesetzt(zelle[1]))
            zeilen.Setzen(z, Splittentwurf::Kostenstelle, zelle[1]);
        if (!zelle[2].isEmpty())
            zeilen.Setzen(z, Splittentwurf::Buchungstext, zelle[2]);
        for (int seite = 0; seite < 2; ++seite) {
            const auto haupt = seite == 0 ? Splittentwurf::Soll : Splittentwurf::Haben;
            const auto fremd = seite == 0 ? Splittentwurf::SollW : Splittentwurf::HabenW;
            if (Gesetzt(zelle[size_t(3 + seite)])) {
                const Variant b(zelle[size_t(3 + seite)].toCurrency());
                zeilen.Setzen(z, haupt, b);
                zeilen.Setzen(z, fremd, b);
            }
            if (Gesetzt(zelle[size_t(5 + seite)])) {
                const Currency b = zelle[size_t(5 + seite)].toCurrency();
                zeilen.Setzen(z, fremd, Variant(b));
                const Currency umgerechnet = WährungsbetragUmrechnen(e, b);
                if (!umgerechnet.isZero())
                    zeilen.Setzen(z, haupt, Variant(umgerechnet));
            }
        }
    }
    zeilen.GeändertSetzen(true);
    return leerzeile ? c + 1 : c;
}
