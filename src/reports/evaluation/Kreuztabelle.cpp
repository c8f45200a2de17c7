// 704: the cost-centre cross table. Rows are cost centres (or accounts), columns counter accounts,
// months, quarters (or cost centres); each cell the signed sum (debit minus credit) of the
// bookings and split lines that meet there, a last column the row total, the footer the column
// totals. The database sums the bookings by row and column key in one grouped statement; the list
// spreads the sums over the columns, which come in ascending order of their keys.
#include <algorithm>

#include <QHash>

#include "core/Programmstatus.h"
#include "reports/evaluation/AuswertungIntern.h"

namespace {

QString Kostenstellenausdruck()
{
    return QStringLiteral("IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle)");
}

QString Kontoausdruck()
{
    return QStringLiteral("IIF(NOT Splittbuchung, Journal.Gegenkonto, Splittbuchungen.KontoNr)");
}

QString Von()
{
    return QStringLiteral(" FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr");
}

int16_t Gruppierung(const Auswertungslauf& l)
{
    const int16_t g = l.o.SSDBOptSet1[0];
    return g >= 0 && g <= 3 ? g : 0;
}

QString Pivotausdruck(int16_t gruppierung)
{
    switch (gruppierung) {
    case 1:
        return QStringLiteral("FORMAT(Belegdatum, 'yyyy\\/\\M\\o\\n\\a\\t\\:\\ mm')");
    case 2:
        return QStringLiteral("FORMAT(Belegdatum, 'yyyy\\/\\Q\\u\\a\\r\\t\\a\\l\\:\\ q')");
    case 3:
        return Kostenstellenausdruck();
    default:
        return Kontoausdruck();
    }
}

// The key under which a description is looked up: accounts compare without regard to case.
QString Schlüssel(const Variant& v)
{
    return v.isNullOrEmpty() ? QString() : v.toString().toUpper();
}

bool Start(Auswertungslauf& l)
{
    l.z.SortFeld = Gruppierung(l) == 3 ? Kontoausdruck() : Kostenstellenausdruck();
    // The columns of the previous run go first: this list lays its columns out on every run.
    if (l.z.Geladen) {
        l.e.Spalten.clear();
        l.e.FixierteSpalten = 0;
    }
    l.e.NeuerAufbau = true;
    return true;
}

void GridEinrichten(Auswertungslauf& l)
{
    l.e.ColumnFooters = true;
    l.e.FooterBackColor = Listenfarbe::Gelb;
}

void Selektion(Auswertungslauf& l)
{
    Listenzustand& z = l.z;
    const Mandantstatus& m = OffenerMandant();
    const int16_t g = Gruppierung(l);
    l.ZeilenSindKostenstellen = g != 3;
    const QString zeile = l.ZeilenSindKostenstellen ? Kostenstellenausdruck() : Kontoausdruck();
    const QString spalte = Pivotausdruck(g);
    z.GrundSQL = QStringLiteral("SELECT ") + zeile
                 + (l.ZeilenSindKostenstellen ? QStringLiteral(" AS Kosten, ") : QStringLiteral(" AS Konto, ")) + spalte
                 + QStringLiteral(" AS Spaltenwert, SUM(IIF(Splittbuchung, IIF(Soll <> 0, Soll, 0), IIF(EA, Netto, 0))"
                                  " - IIF(Splittbuchung, IIF(Haben <> 0, Haben, 0), IIF(EA, 0, Netto))) AS Wert")
                 + Von();
    z.GruppierungSQL = QStringLiteral(" GROUP BY ") + zeile + QStringLiteral(", ") + spalte;
    z.PivotSQL.clear();
    z.SortRichtung = QStringLiteral("ASC");

    z.Selektion = z.Grundbedingung.isEmpty()
                      ? QStringLiteral("(") + Kostenstellenausdruck() + QStringLiteral(" <> ")
                            + (m.KostenstelleAlsText ? QStringLiteral("''") : QStringLiteral("0")) + QLatin1Char(')')
                      : z.Grundbedingung;
    z.VonBisDatumFeld = QStringLiteral("Belegdatum");
    DatumsbereichBedingungAnfügen(z, l.o);
    z.NrVonBisFeld = QLatin1Char('(') + Kostenstellenausdruck() + QLatin1Char(')');
    z.NrBegrenzer = m.KostenstelleAlsText ? QStringLiteral("'") : QString();
    NummernbereichBedingungAnfügen(z, l.o);
    if (!z.GridFilterText.isEmpty()) {
        if (!z.Selektion.isEmpty())
            z.Selektion += QStringLiteral(" AND ");
        z.Selektion += z.GridFilterText;
        z.SelektionsWerte.insert(z.SelektionsWerte.end(), z.GridFilterWerte.begin(), z.GridFilterWerte.end());
    }
    BenutzerbedingungenAnfügen(l, {QStringLiteral("Journal"), QStringLiteral("Splittbuchungen")});
}

// Orders the column keys: numbers by value, texts as the database compares them.
bool SchlüsselVor(const Variant& a, const Variant& b)
{
    if (a.isNullOrEmpty() || b.isNullOrEmpty())
        return a.isNullOrEmpty() && !b.isNullOrEmpty();
    if (a.isNumber() && b.isNumber())
        return a.toDouble() < b.toDouble();
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive) < 0;
}

// Reads the sums of the statement (one record per row key and column key, ordered by row key),
// sizes the array to the rows and columns they hold, lays out the columns and fills the cells; the
// record loop then has nothing left to read.
void ArrayDimensionieren(Auswertungslauf& l)
{
    Listenergebnis& e = l.e;
    dao::Recordset& rs = *l.rs;
    const QString schlüsselname = rs.Fields(0).Name();
    struct Summe {
        Variant Zeile, Spalte;
        Currency Wert;
    };
    std::vector<Summe> summen;
    std::vector<Variant> spalten;
    int zeilen = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        Summe s{rs.Value(0), rs.Value(1), WertAlsBetrag(rs.Value(2))};
        if (summen.empty() || !(summen.back().Zeile == s.Zeile))
            ++zeilen;
        spalten.push_back(s.Spalte);
        summen.push_back(s);
    }
    // The distinct column keys in ascending order (an order of positions, so that no value moves).
    std::vector<int> ordnung(spalten.size());
    for (size_t i = 0; i < ordnung.size(); ++i)
        ordnung[i] = int(i);
    std::stable_sort(ordnung.begin(), ordnung.end(),
                     [&spalten](int a, int b) { return SchlüsselVor(spalten[size_t(a)], spalten[size_t(b)]); });
    std::vector<Variant> sortiert;
    for (int i : ordnung)
        if (sortiert.empty() || SchlüsselVor(sortiert.back(), spalten[size_t(i)]))
            sortiert.push_back(spalten[size_t(i)]);
    spalten.swap(sortiert);
    const int f = int(spalten.size());
    l.Felderanzahl = f;

    ArrayObjekt& a = e.Auswertungsdaten;
    a.ReDim(1, zeilen, 0, f + 2);
    a.SetDefaultColumnType(0, l.ZeilenSindKostenstellen ? Arraytyp::Double : Arraytyp::String);
    a.SetDefaultColumnType(1, Arraytyp::String);
    for (int c = 2; c <= f + 2; ++c)
        a.SetDefaultColumnType(c, Arraytyp::Currency);

    e.Spalten.clear();
    auto spalte = [&e](const QString& titel) -> Listenspalte& {
        Listenspalte s;
        s.Caption = titel;
        s.DataField = QStringLiteral("Spalteninhalt%1").arg(int(e.Spalten.size()) + 1, 3, 10, QLatin1Char('0'));
        s.Alignment = Ausrichtung::Rechts;
        s.MinusRot = true;
        e.Spalten.push_back(s);
        return e.Spalten.back();
    };
    spalte(schlüsselname).Filterausdruck = l.ZeilenSindKostenstellen ? Kostenstellenausdruck() : Kontoausdruck();
    Listenspalte& bezeichnung = spalte(QStringLiteral("Bezeichnung"));
    bezeichnung.Alignment = Ausrichtung::Standard;
    bezeichnung.MinusRot = false;
    for (const Variant& k : spalten) {
        Listenspalte& s = spalte(k.isNullOrEmpty() ? QStringLiteral("<>") : k.toString());
        s.NumberFormat = Zahlenformat(0);
        s.Sortierbar = false;
    }
    Listenspalte& summe = spalte(QStringLiteral("Summe"));
    summe.NumberFormat = Zahlenformat(0);
    summe.BackColor = Listenfarbe::Gelb;
    summe.Sortierbar = false;
    e.FixierteSpalten = 2;

    // The descriptions of the row keys, read once.
    QHash<QString, QString> beschreibung;
    const QString sql = l.ZeilenSindKostenstellen ? QStringLiteral("SELECT Kostenstelle, Text FROM Kostenstellen")
                                                  : QStringLiteral("SELECT KontoNr, Bezeichnung FROM Konten");
    try {
        dao::RecordsetPtr t = OffenerMandant().MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !t->Eof(); t->MoveNext())
            beschreibung.insert(Schlüssel(t->Value(0)), t->Value(1).toString());
    } catch (const dao::Fehler&) {
    }

    int r = 0;
    for (size_t i = 0; i < summen.size(); ++i) {
        const Summe& s = summen[i];
        if (i == 0 || !(summen[i - 1].Zeile == s.Zeile)) {
            ++r;
            a.SetValue(r, 0, s.Zeile);
            const auto it = beschreibung.constFind(Schlüssel(s.Zeile));
            if (it != beschreibung.constEnd())
                a.SetValue(r, 1, Variant(it.value()));
            a.SetValue(r, f + 2, Variant(Currency()));
        }
        const auto pos = std::lower_bound(spalten.begin(), spalten.end(), s.Spalte, SchlüsselVor);
        const int c = 2 + int(pos - spalten.begin());
        ZelleAddieren(a, r, c, s.Wert);
        ZelleAddieren(a, r, f + 2, s.Wert);
    }
}

void Anzeige(Auswertungslauf& l)
{
    Gitterbindung& b = l.e.Bindung;
    b = Gitterbindung{};
    b.Binden = true;
    b.INISuchspalteSektion = l.z.Listenname;
    b.INISuchspalteWert = QStringLiteral("Gruppierung") + QString::number(Gruppierung(l));
    b.DruckTitel = l.z.Listenname;
    b.HilfsText = QStringLiteral("Ermittelte Werte");
}

}  // namespace

Listeneinheit Einheit704()
{
    Listeneinheit e;
    e.Start = Start;
    e.GridEinrichten = GridEinrichten;
    e.Selektion = Selektion;
    e.ArrayDimensionieren = ArrayDimensionieren;
    e.NachSchleife = [](Auswertungslauf& l) { GridArraySpaltenSummen(l.e, true); };
    e.Anzeige = Anzeige;
    return e;
}
