/*
 * Moves monthly plan figures between the work array and the table PlanzahlenBWAGliederung,
 * matching the two by line number and not by row position. Loading collects the year in a map and
 * then fills the array from it; saving and deleting walk the array and send statements per line
 * inside one transaction. The sum column is derived from the months and is not stored. Database
 * errors are caught here and come back as text in `meldung`, so a caller has to check the result.
 */
#include "reports/planning/BWAPlanwerte.h"

#include <map>

#include "core/Programmstatus.h"
#include "platform/dao/Betrag.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"

namespace {

// Dereferences the open client's database without a test, so a client has to be open before
// loading, saving or deleting.
dao::Database& Datenbank()
{
    return *OffenerMandant().MandantDatenbank;
}

// Pads the month to two digits: 3 gives PlanzahlMonat03.
QString Monatsfeld(int m)
{
    return QStringLiteral("PlanzahlMonat%1").arg(m, 2, 10, QLatin1Char('0'));
}

// The ascending order is relied on twice: the loader reads month m at field m behind the line
// number, and the INSERT binds its amounts in this order.
QString Monatsfeldliste()
{
    QStringList l;
    for (int m = 1; m <= 12; ++m)
        l << Monatsfeld(m);
    return l.join(QStringLiteral(", "));
}

// Turns an empty cell or a Null field into 0, so that adding and the test for a line without
// figures need no case of their own.
Currency Betrag(const Variant& v)
{
    return v.isNullOrEmpty() ? Currency() : dao::BetragOderNull(v);
}

int32_t Zeilennummer(const ArrayObjekt& a, int r)
{
    // The column constants count from 0; adding the array's own lower bound lets an array that
    // starts at 1 work too.
    return a.Value(r, a.LowerBound(2) + BWAPlanspalte::LfdNr).toLong();
}

} // namespace

void BWAPlanzeileSummieren(ArrayObjekt& a, int r)
{
    const int s = a.LowerBound(2);
    Currency summe;
    for (int m = 1; m <= 12; ++m)
        summe += Betrag(a.Value(r, s + BWAPlanspalte::Monat(m)));
    a.SetValue(r, s + BWAPlanspalte::Summe, Variant(summe));
}

bool BWAPlanzahlenLaden(ArrayObjekt& a, int16_t jahr, QString& meldung)
{
    const int s = a.LowerBound(2);
    for (int c = BWAPlanspalte::Monat(1); c <= BWAPlanspalte::Summe; ++c)
        a.SetDefaultColumnType(s + c, Arraytyp::Currency);
    // Zeroed before the read, so that neither a line without a stored row nor a failed read leaves
    // another year's figures in the array.
    for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
        for (int c = BWAPlanspalte::Monat(1); c <= BWAPlanspalte::Summe; ++c)
            a.SetValue(r, s + c, Variant(Currency()));
    // The map also takes lines of other outlines, as the query filters by year only; they find no
    // array row below and drop out.
    std::map<int32_t, std::array<Currency, 12>> werte;
    try {
        dao::RecordsetPtr rs = Datenbank().OpenRecordset(QStringLiteral("SELECT BWAGliederungstexteLfdNr, ") + Monatsfeldliste()
                                                             + QStringLiteral(" FROM PlanzahlenBWAGliederung WHERE Jahr = ?"),
                                                         dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(jahr)});
        for (; !rs->Eof(); rs->MoveNext()) {
            std::array<Currency, 12>& w = werte[rs->Value(0).toLong()];
            for (int m = 0; m < 12; ++m)
                w[size_t(m)] = Betrag(rs->Value(m + 1));
        }
        rs->Close();
    } catch (const dao::Fehler& f) {
        meldung = dao::Fehlerzeilen(f);
        return false;
    }
    for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r) {
        const auto it = werte.find(Zeilennummer(a, r));
        if (it == werte.end())
            continue;
        for (int m = 1; m <= 12; ++m)
            a.SetValue(r, s + BWAPlanspalte::Monat(m), Variant(it->second[size_t(m - 1)]));
        BWAPlanzeileSummieren(a, r);
    }
    return true;
}

bool BWAPlanzahlenSpeichern(const ArrayObjekt& a, int16_t jahr, QString& meldung)
{
    dao::Database& db = Datenbank();
    const int s = a.LowerBound(2);
    // Each line's figures are stored under its own number: a line without one, or two lines under
    // one number, would write one line's figures over another's.
    std::map<int32_t, int> zeileDerNummer;
    for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r) {
        const int32_t nr = Zeilennummer(a, r);
        const QString text = a.Value(r, s + BWAPlanspalte::Text).toString();
        if (nr <= 0) {
            meldung = QStringLiteral("Die Zeile \"") + text
                      + QStringLiteral("\" hat keine Zeilennummer: die BWA-Gliederung ist nicht gespeichert.");
            return false;
        }
        // emplace keeps the first row and returns it when the number is taken, so the message can
        // name both lines: with number 17 in rows 2 and 5, row 5 fails and it->second is 2.
        const auto [it, neu] = zeileDerNummer.emplace(nr, r);
        if (!neu) {
            meldung = QStringLiteral("Die Zeilen \"") + a.Value(it->second, s + BWAPlanspalte::Text).toString()
                      + QStringLiteral("\" und \"") + text + QStringLiteral("\" haben dieselbe Zeilennummer ") + QString::number(nr)
                      + u'.';
            return false;
        }
    }
    QStringList zuweisungen;
    for (int m = 1; m <= 12; ++m)
        zuweisungen << Monatsfeld(m) + QStringLiteral(" = ?");
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r) {
            const Variant nr(Zeilennummer(a, r));
            std::vector<Variant> monate;
            bool mitZahlen = false;
            for (int m = 1; m <= 12; ++m) {
                const Currency c = Betrag(a.Value(r, s + BWAPlanspalte::Monat(m)));
                mitZahlen = mitZahlen || !c.isZero();
                monate.push_back(Variant(c));
            }
            // Tested month by month and not by the sum: 100 in one month and -100 in another add
            // up to 0 but keep their row.
            if (!mitZahlen) {
                db.Execute(QStringLiteral("DELETE FROM PlanzahlenBWAGliederung WHERE BWAGliederungstexteLfdNr = ? AND Jahr = ?"),
                           dao::dbFailOnError, {nr, Variant(jahr)});
                continue;
            }
            // The key follows the months because the placeholders of SET come before those of
            // WHERE.
            std::vector<Variant> ändern = monate;
            ändern.push_back(nr);
            ändern.push_back(Variant(jahr));
            db.Execute(QStringLiteral("UPDATE PlanzahlenBWAGliederung SET ") + zuweisungen.join(QStringLiteral(", "))
                           + QStringLiteral(" WHERE BWAGliederungstexteLfdNr = ? AND Jahr = ?"),
                       dao::dbFailOnError, ändern);
            // No row matched, so the line has none for this year yet; the INSERT names the key
            // first and takes 2 + 12 values.
            if (db.RecordsAffected() == 0) {
                std::vector<Variant> neu{nr, Variant(jahr)};
                neu.insert(neu.end(), monate.begin(), monate.end());
                db.Execute(QStringLiteral("INSERT INTO PlanzahlenBWAGliederung (BWAGliederungstexteLfdNr, Jahr, ") + Monatsfeldliste()
                               + QStringLiteral(") VALUES (?, ?") + QStringLiteral(", ?").repeated(12) + u')',
                           dao::dbFailOnError, neu);
            }
        }
        t.Commit();
    } catch (const dao::Fehler& f) {
        meldung = dao::Fehlerzeilen(f);
        return false;
    }
    return true;
}

bool BWAPlanzahlenLöschen(const ArrayObjekt& a, int16_t jahr, bool alleJahre, QString& meldung)
{
    dao::Database& db = Datenbank();
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r) {
            const Variant nr(Zeilennummer(a, r));
            // With `alleJahre` the year is ignored. A line without stored figures matches no row,
            // which is not an error.
            if (alleJahre)
                db.Execute(QStringLiteral("DELETE FROM PlanzahlenBWAGliederung WHERE BWAGliederungstexteLfdNr = ?"), dao::dbFailOnError, {nr});
            else
                db.Execute(QStringLiteral("DELETE FROM PlanzahlenBWAGliederung WHERE BWAGliederungstexteLfdNr = ? AND Jahr = ?"),
                           dao::dbFailOnError, {nr, Variant(jahr)});
        }
        t.Commit();
    } catch (const dao::Fehler& f) {
        meldung = dao::Fehlerzeilen(f);
        return false;
    }
    return true;
}
