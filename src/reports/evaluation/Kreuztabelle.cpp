// 704: the cost-centre cross table. Rows are cost centres (or accounts), columns counter accounts,
// months, quarters (or cost centres); each cell the signed sum (debit minus credit) of the
// bookings and split lines that meet there, a last column the row total, the footer the column
// totals. The database builds the cross table; its columns come in ascending order of their keys.
#include "core/Programmstatus.h"
#include "core/Werte.h"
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

// A value of the cross table's column key as an SQL literal.
QString Literal(const Variant& v)
{
    if (v.isNullOrEmpty())
        return QStringLiteral("NULL");
    if (v.isString() || v.isDate())
        return SQLText(v.toString());
    if (v.type() == Variant::Type::Currency)
        return v.toCurrency().toDotString();
    return DoubleText(v.toDouble());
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
    z.GrundSQL = QStringLiteral("TRANSFORM SUM(IIF(Splittbuchung, IIF(Soll <> 0, Soll, 0), IIF(EA, Netto, 0))"
                                " - IIF(Splittbuchung, IIF(Haben <> 0, Haben, 0), IIF(EA, 0, Netto)))")
                 + QStringLiteral(" SELECT ") + zeile
                 + (l.ZeilenSindKostenstellen ? QStringLiteral(" AS Kosten") : QStringLiteral(" AS Konto")) + Von();
    z.GruppierungSQL = QStringLiteral(" GROUP BY ") + zeile;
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

    // The column keys, read with the selection: the user's condition runs here as the user's
    // statement, so a refused one stops the list before the cross table is opened.
    const QString pivot = Pivotausdruck(g);
    z.PivotSQL = QStringLiteral(" PIVOT ") + pivot;
    if (z.SelektionsfehlerNr != 0)
        return;
    try {
        QString sql = QStringLiteral("SELECT DISTINCT ") + pivot + QStringLiteral(" AS Spaltenwert") + Von();
        if (!z.Selektion.isEmpty())
            sql += QStringLiteral(" WHERE (") + z.Selektion + QLatin1Char(')');
        sql += QStringLiteral(" ORDER BY ") + pivot;
        dao::RecordsetPtr rs = AuswertungÖffnen(l, sql, z.SelektionsWerte);
        QStringList werte;
        while (!rs->Eof()) {
            werte << Literal(rs->Value(0));
            rs->MoveNext();
        }
        rs->Close();
        if (!werte.isEmpty())
            z.PivotSQL += QStringLiteral(" IN (") + werte.join(QStringLiteral(", ")) + QLatin1Char(')');
        // The cross table itself is the program's statement around the condition checked above.
        l.Benutzerbedingung = false;
    } catch (const dao::Fehler& f) {
        l.Vorabfehler = f;
    }
}

void ArrayDimensionieren(Auswertungslauf& l)
{
    Listenergebnis& e = l.e;
    dao::Recordset& rs = *l.rs;
    if (!rs.Eof()) {
        rs.MoveLast();
        rs.MoveFirst();
    }
    const int zeilen = int(rs.RecordCount());
    l.Felderanzahl = rs.FieldCount() - 1;
    const int f = l.Felderanzahl;
    ArrayObjekt& a = e.Auswertungsdaten;
    a.ReDim(1, zeilen, 0, f + 2);
    a.SetDefaultColumnType(0, l.ZeilenSindKostenstellen ? Arraytyp::Double : Arraytyp::String);
    a.SetDefaultColumnType(1, Arraytyp::String);
    for (int c = 2; c <= f + 2; ++c)
        a.SetDefaultColumnType(c, Arraytyp::Currency);
    l.Zeile = 1;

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
    spalte(rs.Fields(0).Name()).Filterausdruck = l.ZeilenSindKostenstellen ? Kostenstellenausdruck() : Kontoausdruck();
    Listenspalte& bezeichnung = spalte(QStringLiteral("Bezeichnung"));
    bezeichnung.Alignment = Ausrichtung::Standard;
    bezeichnung.MinusRot = false;
    for (int i = 1; i <= f; ++i) {
        Listenspalte& s = spalte(rs.Fields(i).Name());
        s.NumberFormat = Zahlenformat(0);
        s.Sortierbar = false;
    }
    Listenspalte& summe = spalte(QStringLiteral("Summe"));
    summe.NumberFormat = Zahlenformat(0);
    summe.BackColor = Listenfarbe::Gelb;
    summe.Sortierbar = false;
    e.FixierteSpalten = 2;

    // The descriptions of the row keys.
    QHash<QString, QString>& b = l.Nachschlagen;
    b.clear();
    const QString sql = l.ZeilenSindKostenstellen ? QStringLiteral("SELECT Kostenstelle, Text FROM Kostenstellen")
                                                  : QStringLiteral("SELECT KontoNr, Bezeichnung FROM Konten");
    try {
        dao::RecordsetPtr t = OffenerMandant().MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        while (!t->Eof()) {
            b.insert(Schlüssel(t->Value(0)), t->Value(1).toString());
            t->MoveNext();
        }
    } catch (const dao::Fehler&) {
    }
}

void Datensatz(Auswertungslauf& l)
{
    ArrayObjekt& a = l.e.Auswertungsdaten;
    const int r = int(l.Zeile);
    const Variant schlüssel = l.rs->Value(0);
    a.SetValue(r, 0, schlüssel);
    const auto it = l.Nachschlagen.constFind(Schlüssel(schlüssel));
    if (it != l.Nachschlagen.constEnd())
        a.SetValue(r, 1, Variant(it.value()));
    Currency summe;
    for (int i = 1; i <= l.Felderanzahl; ++i) {
        const Variant w = l.rs->Value(i);
        if (w.isNullOrEmpty())
            continue;
        const Currency c = Betrag(w);
        a.SetValue(r, i + 1, Variant(c));
        summe += c;
    }
    a.SetValue(r, l.Felderanzahl + 2, Variant(summe));
    ++l.Zeile;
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
    e.Datensatz = Datensatz;
    e.NachSchleife = [](Auswertungslauf& l) { GridArraySpaltenSummen(l.e, true); };
    e.Anzeige = Anzeige;
    return e;
}
