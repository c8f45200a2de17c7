/*
 * Turns a list's state and options into a filled result by running the callbacks that a table
 * holds for the list type's code, in a fixed order around the driver's own work. The units write
 * pieces of SQL and bound values into the state; the driver joins the pieces, opens the statement
 * and hands the records back to the unit one by one. State, options, result and recordset travel
 * together in one run object. When opening fails, the record steps are skipped, but display and
 * end still run. The remaining functions are helpers for conditions, amount cells and column
 * totals.
 */
#include "reports/evaluation/Auswertung.h"

#include <map>

#include "base/Format.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/ui/Meldungen.h"
#include "reports/evaluation/AuswertungIntern.h"

namespace {

// The list types the driver computes, by code. A later list type adds its unit here.
const std::map<int16_t, Listeneinheit>& Einheiten()
{
    // Built on the first call and kept from then on, so the units are shared by later runs and
    // must not hold the state of a single run.
    static const std::map<int16_t, Listeneinheit> tabelle = {
        {Listenarten::GuV, Einheit411()},
        {Listenarten::Einzelkennziffer, Einheit701()},
        {Listenarten::Jahresumsatz, Einheit702()},
        {Listenarten::Kostenstellen, Einheit703()},
        {Listenarten::Kostenkreuztabelle, Einheit704()},
        {Listenarten::HAB, Einheit804()},
        {Listenarten::UStVA, Einheit710()},
        {Listenarten::UStVAJahreswerte, Einheit711()},
        {Listenarten::Dauerbuchungen, Einheit802()},
        {Listenarten::Abschreibungen, Einheit803()},
        {Listenarten::Anlagenspiegel, Einheit805()},
        {Listenarten::BWA, Einheit705()},
        {Listenarten::Budget, Einheit709()},
    };
    return tabelle;
}

template <typename F>
void Ausführen(const F& f, Auswertungslauf& l)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (f)
        f(l);
}

// The list after a failed open: no rows (the columns stay), no footers, an empty summary panel.
void ErgebnisLeeren(Listenergebnis& e)
{
    ArrayObjekt& a = e.Auswertungsdaten;
    const int lo = a.LowerBound(1);
    if (a.Count(1) > 0)
        a.DeleteRows(lo, a.Count(1));
    for (Listenspalte& s : e.Spalten)
        s.FooterText.clear();
    e.C1Summen.fill(QString());
    e.C1SummenErgebnisFarbe = Listenfarbe::Keine;
    e.Buchungsvorschläge.clear();
    e.Fehlgeschlagen = true;
}

bool FilterlisteTyp(int16_t art)
{
    // For these types a filter refresh reports the filter bar active again; HAB and Anlagenspiegel
    // get only their column back, by a separate rule in the end phase.
    return art == Listenarten::Kostenkreuztabelle || art == Listenarten::BWA || art == Listenarten::Budget
           || art == Listenarten::UStVA;
}

}  // namespace

// GruppierungSQL and PivotSQL must bring their own leading blank, since none is added here.
// SortRichtung binds only to the last field of SortFeld: "Konten.Kontoart ASC, Konten.KontoNr"
// with "ASC" ends as "ORDER BY Konten.Kontoart ASC, Konten.KontoNr ASC".
QString AbfrageZusammensetzen(const Listenzustand& z)
{
    QString sql = z.GrundSQL;
    if (!z.Selektion.isEmpty())
        sql += QStringLiteral(" WHERE (") + z.Selektion + QLatin1Char(')');
    sql += z.GruppierungSQL;
    if (!z.SortFeld.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + z.SortFeld + QLatin1Char(' ') + z.SortRichtung;
    return sql + z.PivotSQL;
}

Reportgitter ListenReportgitter(const Listenergebnis& e)
{
    Reportgitter g;
    g.Array = &e.Auswertungsdaten;
    for (const Listenspalte& s : e.Spalten)
        g.Spalten.push_back({s.DataField, s.Caption, s.NumberFormat, s.Merge});
    return g;
}

bool AuswertungVorhanden(int16_t listenart)
{
    return Einheiten().count(listenart) > 0;
}

void AuswertungBerechnen(Listenzustand& z, const ListeOptionen& o, Listenergebnis& e)
{
    const auto it = Einheiten().find(z.Listenart);
    if (it == Einheiten().end())
        return;
    const Listeneinheit& einheit = it->second;
    Auswertungslauf l(z, o, e);

    // 1. Start.
    e.Fehlgeschlagen = false;
    e.NeuerAufbau = false;
    e.Symbolleisteaktualisieren = false;
    e.GridSpalteLinks = -1;
    e.FilterleisteAktiv = false;
    e.Steuerelemente.clear();
    e.Buchungsvorschläge.clear();
    if (!z.FilterAktualisierung) {
        z.GridFilterText.clear();
        z.GridFilterWerte.clear();
    }
    // The units append to the selection and its values, so leftovers of an earlier run would
    // repeat conditions and shift the values against their question marks.
    z.Selektion.clear();
    z.SelektionsWerte.clear();
    z.SelektionsfehlerNr = 0;
    z.SelektionsfehlerText.clear();
    if (einheit.Start && !einheit.Start(l))
        return;

    // 2. Grid set-up.
    l.GridEinrichten = !z.Geladen || z.NeuAufbau;
    // Decided after the start phase because a unit may set NeuAufbau there, as the BWA list does.
    // Without a new layout the columns of the previous run stay in use.
    if (l.GridEinrichten) {
        e.Zebramuster = !Optionen().TabellenOhneZebramuster;
        e.Spalten.clear();
        e.Auswertungsdaten = ArrayObjekt();
        e.HeadLines = 1;
        e.ColumnFooters = false;
        e.FooterBackColor = Listenfarbe::Keine;
        e.FixierteSpalten = 0;
        e.ZeileMarkieren = false;
        e.NeuerAufbau = true;
        Ausführen(einheit.GridEinrichten, l);
    }

    // 3. Selection.
    Ausführen(einheit.Selektion, l);

    // 4. Reading.
    const QString sql = AbfrageZusammensetzen(z);
    z.AbfrageSQL = sql;
    try {
        // A unit reports a selection error by number and text; raising it here gives it the same
        // message and emptied list as a failed open.
        if (z.SelektionsfehlerNr != 0)
            throw dao::Fehler(z.SelektionsfehlerNr, z.SelektionsfehlerText);
        l.rs = AuswertungÖffnen(l, sql, z.SelektionsWerte);
    } catch (const dao::Fehler& f) {
        // From here on an empty recordset marks the failure.
        l.rs.reset();
        MsgBox(QStringLiteral("Fehler beim Ermitteln der Daten!\r") + dao::Fehlerzeilen(f) + QStringLiteral("\r\r") + sql);
        ErgebnisLeeren(e);
    }

    if (l.rs) {
        // 5. Array sizing.
        Ausführen(einheit.ArrayDimensionieren, l);
        // 6. Record loop; a record whose work fails is skipped.
        while (!l.rs->Eof()) {
            if (einheit.Datensatz) {
                try {
                    einheit.Datensatz(l);
                } catch (const dao::Fehler&) {
                }
            }
            // Stands outside the try block so that a failed record still moves the loop on instead
            // of being read again without end.
            l.rs->MoveNext();
        }
        Ausführen(einheit.NachDatensätzen, l);
        // 7. After the loop.
        Ausführen(einheit.NachSchleife, l);
    }

    // 8. Display.
    if (l.rs) {
        // Closed before the display phase, so a unit's Anzeige must not read from l.rs.
        l.rs->Close();
        l.rs.reset();
    }
    e.Appearance = Optionen().Tabellen3dAnzeige ? 1 : 3;
    Ausführen(einheit.Anzeige, l);

    // 9. End.
    if (FilterlisteTyp(z.Listenart) && z.FilterAktualisierung) {
        e.GridSpalteLinks = z.GridSpalteLinks;
        e.FilterleisteAktiv = true;
    }
    if ((z.Listenart == Listenarten::HAB || z.Listenart == Listenarten::Anlagenspiegel) && z.Geladen)
        e.GridSpalteLinks = z.GridSpalteLinks;
    // Cleared last because the grid set-up of a unit still reads it, for example to choose column
    // widths.
    z.NeuAufbau = false;
}

// ----- shared by the units ---------------------------------------------------------------------

dao::RecordsetPtr AuswertungÖffnen(Auswertungslauf& l, const QString& sql, const std::vector<Variant>& werte)
{
    // Values bind in the order of the question marks in the joined statement, so units must append
    // text and values in the same order.
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    if (l.Benutzerbedingung)
        return db.OpenUserRecordset(sql, l.Benutzertabellen, werte);
    return db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, werte);
}

void SelektionAnfügen(Listenzustand& z, const QString& bedingung)
{
    if (bedingung.isEmpty())
        return;
    if (!z.Selektion.isEmpty())
        z.Selektion += QStringLiteral(" AND ");
    // The parentheses keep an OR inside one condition from reaching its neighbours: "a OR b" and
    // then "c" give "(a OR b) AND (c)".
    z.Selektion += QLatin1Char('(') + bedingung + QLatin1Char(')');
}

void BenutzerbedingungenAnfügen(Auswertungslauf& l, const QStringList& tabellen)
{
    if (!l.o.NrSuchvorlage.trimmed().isEmpty()) {
        SelektionAnfügen(l.z, Benutzerbedingung(l.z, l.o.NrSuchvorlage));
        l.Benutzerbedingung = true;
        l.Benutzertabellen = tabellen;
    }
    SucheAnfügen(l, tabellen, [&](const QString& b) { SelektionAnfügen(l.z, b); });
}

void SucheAnfügen(Auswertungslauf& l, const QStringList& tabellen, const std::function<void(const QString&)>& anfügen)
{
    // The data search: an SQL search is the user's own statement; a field search is built by the
    // program over the list's fields and brings its values, bound in the order of its "?".
    Listenzustand& z = l.z;
    if (z.SuchSQL.trimmed().isEmpty())
        return;
    anfügen(z.SuchSQL);
    z.SelektionsWerte.insert(z.SelektionsWerte.end(), z.SuchWerte.begin(), z.SuchWerte.end());
    // A field search with values stays on the read-only open. A search without values is treated
    // as user SQL even when SuchBenutzerSQL is not set.
    if (z.SuchBenutzerSQL || z.SuchWerte.empty()) {
        l.Benutzerbedingung = true;
        l.Benutzertabellen = tabellen;
    }
}

Currency WertAlsBetrag(const Variant& wert)
{
    if (wert.isNullOrEmpty())
        return {};
    bool ok = false;
    const Currency c = wert.toCurrency(&ok);
    return ok ? c : Currency();
}

Currency Zelle(const ArrayObjekt& a, int zeile, int spalte)
{
    return WertAlsBetrag(a.Value(zeile, spalte));
}

void ZelleAddieren(ArrayObjekt& a, int zeile, int spalte, Currency wert)
{
    a.SetValue(zeile, spalte, Variant(Zelle(a, zeile, spalte) + wert));
}

QString Zahlenformat(int i)
{
    const auto& f = OffenerMandant().Zahlenformate;
    // An index outside the list yields an empty format string.
    return i >= 0 && i < int(f.size()) ? f[size_t(i)] : QString();
}

void GridArraySpaltenSummen(Listenergebnis& e, bool mitFarbe)
{
    if (!e.ColumnFooters)
        return;
    const ArrayObjekt& a = e.Auswertungsdaten;
    for (int c = a.LowerBound(2); c <= a.UpperBound(2); ++c) {
        // Array columns count from their own lower bound, Spalten from 0: with a lower bound of 1,
        // column 3 belongs to Spalten[2].
        const size_t k = size_t(c - a.LowerBound(2));
        if (k >= e.Spalten.size())
            break;
        Listenspalte& s = e.Spalten[k];
        s.FooterWert.reset();
        if (a.DefaultColumnType(c) != Arraytyp::Currency) {
            s.FooterText.clear();
            continue;
        }
        Currency summe;
        for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
            summe += Zelle(a, r, c);
        s.FooterText = summe.isZero() && !mitFarbe ? QString() : Format(Variant(summe), s.NumberFormat);
        // Text and value go together: a zero total whose footer is left blank has no value either.
        if (!s.FooterText.isEmpty())
            s.FooterWert = summe;
    }
    if (mitFarbe && !e.Spalten.empty())
        e.Spalten.back().FooterBackColor = Listenfarbe::Hellgrün;
}
