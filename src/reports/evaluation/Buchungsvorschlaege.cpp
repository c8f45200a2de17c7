// The booking proposal lists: 802 (the due dates of recurring booking templates not yet posted in
// the booking year) and 803 (the depreciation bookings of the year, rows per asset in
// Abschreibungen.cpp). Both show nine columns of a wider array whose hidden cells the posting
// needs, number the receipts on from a first receipt number, and hand every row also as a typed
// Buchungsvorschlag.
#include <map>

#include "base/Format.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "reports/evaluation/AuswertungIntern.h"

namespace {

// ----- the shared layout -----------------------------------------------------------------------

void GridEinrichten(Auswertungslauf& l)
{
    const bool afa = l.z.Listenart == Listenarten::Abschreibungen;
    Listenergebnis& e = l.e;
    e.HeadLines = 2;
    e.ColumnFooters = true;
    e.FooterBackColor = Listenfarbe::Gelb;
    e.ZeileMarkieren = true;
    const QString betrag = Zahlenformat(0);
    // A text cost centre gets no number format at all, since a digit mask such as "##########"
    // suits only numeric ones. The value is used only in the depreciation branch below.
    const QString kostenformat = OffenerMandant().KostenstelleAlsText ? QString() : QStringLiteral("##########");
    const struct {
        const char* caption;
        const char* feld;
        double breite;
        int16_t ausrichtung;
        bool betrag;
    } spalten802[9] = {{"Belegdatum", "Datum", 0.12, Ausrichtung::Links, false},
                       {"BelegNr", nullptr, 0.08, Ausrichtung::Links, false},
                       {"Text", nullptr, 0.20, Ausrichtung::Links, false},
                       {"Soll\r\nKto", "Konto S", 0.06, Ausrichtung::Rechts, false},
                       {"Soll", nullptr, 0.12, Ausrichtung::Rechts, true},
                       {"Haben\r\nKto", "Konto H", 0.06, Ausrichtung::Rechts, false},
                       {"Haben", nullptr, 0.12, Ausrichtung::Rechts, true},
                       {"USt\r\nKto", "UStKto", 0.06, Ausrichtung::Rechts, false},
                       {"USt", nullptr, 0.01, Ausrichtung::Rechts, true}};
    for (int c = 0; c <= 8; ++c) {
        Listenspalte s;
        s.Caption = QString::fromUtf8(spalten802[c].caption);
        if (spalten802[c].feld)
            s.DataField = QString::fromUtf8(spalten802[c].feld);
        s.Breite = spalten802[c].breite;
        s.Alignment = spalten802[c].ausrichtung;
        if (spalten802[c].betrag)
            s.NumberFormat = betrag;
        e.Spalten.push_back(s);
    }
    // The loop has laid out all nine columns for 802, and 803 is made by overwriting single
    // entries by index. Inserting or moving a column in the table above therefore shifts what
    // these indices hit.
    if (afa) {
        std::vector<Listenspalte>& sp = e.Spalten;
        sp[0].Breite = 0.10;
        sp[4].Breite = 0.10;
        sp[6].Breite = 0.10;
        // The field names run crosswise to the captions here: column 7 shows the cost centre under
        // "USt" and column 8 the grouping under "UStKto". Code that finds a column by DataField
        // has to allow for this.
        sp[7].Caption = QStringLiteral("Kosten\r\nstelle");
        sp[7].DataField = QStringLiteral("USt");
        sp[7].NumberFormat = kostenformat;
        sp[8].Caption = QStringLiteral("Gruppierung");
        sp[8].DataField = QStringLiteral("UStKto");
        sp[8].Alignment = Ausrichtung::Links;
        // The loop gave column 8 the amount format because it is the tax amount in 802. In 803 it
        // holds text, so the format has to go.
        sp[8].NumberFormat.clear();
        sp[8].WrapText = true;
    }
}

void ArrayDimensionieren(Auswertungslauf& l)
{
    dao::Recordset& rs = *l.rs;
    // In DAO a record count is complete only after the last record has been visited. MoveFirst
    // then puts the cursor back so that the row loop misses nothing, and the Eof test keeps an
    // empty result from being moved in.
    if (!rs.Eof()) {
        rs.MoveLast();
        rs.MoveFirst();
    }
    const bool afa = l.z.Listenart == Listenarten::Abschreibungen;
    ArrayObjekt& a = l.e.Auswertungsdaten;
    // Rows 1 to 0 mean an empty array that AppendRow fills from row 1 on. The columns run from 0
    // to 15 for 802 and from 0 to 18 for 803, of which the grid shows 0 to 8.
    a.ReDim(1, 0, 0, afa ? 18 : 15);
    namespace T = Arraytyp;
    // Each list needs exactly one type per column of the ReDim above, 16 for 802 and 19 for 803.
    // The lists differ within the visible part as well: columns 7 and 8 are text and amount in
    // 802, number and text in 803.
    const std::vector<int16_t> typen802 = {T::Date,   T::String,  T::String, T::String,  T::Currency, T::String,
                                           T::Currency, T::String, T::Currency, T::Long,  T::Double,   T::String,
                                           T::Boolean, T::Boolean, T::Currency, T::Integer};
    const std::vector<int16_t> typen803 = {T::Date,    T::String,  T::String,  T::String,   T::Currency, T::String,  T::Currency,
                                           T::Double,  T::String,  T::Long,    T::Double,   T::String,   T::Boolean, T::Boolean,
                                           T::Currency, T::Integer, T::String, T::Currency, T::String};
    a.SetColumnTypes(afa ? typen803 : typen802);
    l.Zeile = 0;
    // An empty index makes Datensatz802 look the field positions up again, so positions from an
    // earlier recordset are not reused.
    l.Feldindex.clear();
}

// Footer totals and receipt numbers.
void NachSchleife(Auswertungslauf& l)
{
    Listenergebnis& e = l.e;
    GridArraySpaltenSummen(e, false);
    ArrayObjekt& a = e.Auswertungsdaten;
    // Works on a copy, so counting up leaves the start number in the options as it was entered.
    QString nummer = l.o.StartBelegNr;
    // Without a start number the receipt column and the typed proposals keep what the row step
    // gave them.
    if (nummer.isEmpty())
        return;
    // Finds the typed proposal of a grid row. The map holds pointers into the vector, so nothing
    // may be added to Buchungsvorschläge while it is in use.
    std::map<int, Buchungsvorschlag*> zurZeile;
    for (Buchungsvorschlag& v : e.Buchungsvorschläge)
        zurZeile[v.Zeile] = &v;
    for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r) {
        // The first row takes the start number itself and each later row the number counted up
        // once more, so the third row has been counted up twice.
        if (r > a.LowerBound(1))
            WertHochzählen(nummer);
        a.SetValue(r, 1, Variant(nummer));
        // The same number goes into the grid cell and the proposal, which keeps both in step. A
        // row without a proposal gets it in the grid only.
        if (const auto it = zurZeile.find(r); it != zurZeile.end())
            it->second->Belegnummer = nummer;
    }
}

void Anzeige(Auswertungslauf& l)
{
    Listenergebnis& e = l.e;
    e.GridCaption = l.z.Listenname + QLatin1Char(' ') + QString::number(l.z.Jahr);
    e.Caption = e.GridCaption;
    Gitterbindung& b = e.Bindung;
    b = Gitterbindung{};
    b.Binden = true;
    b.INISuchspalteSektion = l.z.Listenname;
    b.DruckTitel = l.z.Listenname;
    b.HilfsText = QStringLiteral("Ermittelte Buchungen");
    e.Symbolleisteaktualisieren = true;
}

// ----- 802 -------------------------------------------------------------------------------------

void Selektion802(Auswertungslauf& l)
{
    Listenzustand& z = l.z;
    // The join gives one record per due date, so a template with four due dates can yield four
    // rows.
    z.GrundSQL = QStringLiteral(
        "SELECT * FROM Buchungsvorlagen INNER JOIN Dauerbuchungen ON Buchungsvorlagen.Nr = Dauerbuchungen.VorlagenNr");
    // The IIF separates the same two cases as Datensatz802. A template with a positive Brutto
    // needs both accounts filled: 100.00 without a Gegenkonto is left out. One with a null, zero
    // or negative Brutto is taken as a split template, unless SplittvorlageAlsProzent is set.
    z.Selektion = QStringLiteral(
        "(Dauerbuchung AND NOT Status) AND (IIF(ISNULL(Brutto) OR Brutto <= 0, NOT SplittvorlageAlsProzent, "
        "TRIM(Ausgangskonto)>'' AND TRIM(Gegenkonto)>''))");
    // The date range by fiscal month and day; the years of the inputs do not count. A due day
    // beyond its month's end falls on the month's last day, so a to-date on the last day of its
    // month takes the whole month.
    const int16_t buchungsjahr = OffenerMandant().AktuellesBuchungsjahr;
    for (int i = 0; i < 2; ++i) {
        const Variant& v = l.o.VonBisDatum[size_t(i)];
        // An empty or unreadable limit adds no condition, so the range stays open on that side.
        if (v.isNullOrEmpty())
            continue;
        bool ok = false;
        const Date d = v.toDate(&ok);
        if (!ok)
            continue;
        const int16_t monat = GeschäftsmonatErmitteln(int16_t(d.month()));
        const Variant m(monat), tag(int16_t(d.day()));
        QString bedingung;
        if (i == 0) {
            bedingung = QStringLiteral("(Monat > ? OR (Monat = ? AND Tag >= ?))");
            // Values are matched to the question marks by position, so each condition must push
            // its values in the same order and number. A from-date on day 15 of fiscal month 2
            // gives 2, 2, 15: later months in full, month 2 from day 15.
            z.SelektionsWerte.insert(z.SelektionsWerte.end(), {m, m, tag});
        } else {
            // Calendar months before the first month of the fiscal year fall in the next calendar
            // year, which matters for February. With a year starting in April and booking year
            // 2023, a to-date in February is measured against February 2024 with its 29 days.
            const int kalenderjahr = buchungsjahr + (KalendermonatErmitteln(monat) < KalendermonatErmitteln(1) ? 1 : 0);
            // The comparison is "at least" because the typed date may come from another year: 29
            // February still counts as the month's end when the year worked out above has only 28
            // days.
            if (d.day() >= Date::daysInMonth(kalenderjahr, d.month())) {
                bedingung = QStringLiteral("(Monat <= ?)");
                z.SelektionsWerte.push_back(m);
            } else {
                bedingung = QStringLiteral("(Monat < ? OR (Monat = ? AND Tag <= ?))");
                z.SelektionsWerte.insert(z.SelektionsWerte.end(), {m, m, tag});
            }
        }
        z.Selektion += QStringLiteral(" AND ") + bedingung;
    }
    NummernbereichBedingungAnfügen(z, l.o);
    // NachSchleife numbers the rows from top to bottom, so this order also decides which due date
    // gets which receipt number. Monat is the fiscal month, so a year starting in April runs from
    // April to March.
    z.SortFeld = QStringLiteral("Monat, Tag, Nr");
}

int Feldposition(dao::Recordset& rs, const QString& name)
{
    // The first field with the name wins, regardless of case. A name that is not found gives -1,
    // which Feld turns into a null value.
    for (int i = 0; i < rs.FieldCount(); ++i)
        if (rs.Fields(i).Name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The order must match the list of names in Datensatz802 entry by entry, because each enumerator
// is used as an index into Feldindex. A new field has to be added at the same place in both.
enum Feld802 : size_t {
    V_Nr, V_Monat, V_Tag, V_Brutto, V_Netto, V_Buchungstext, V_Ausgangskonto, V_Gegenkonto, V_UStKonto, V_UStBetrag,
    V_UStProzent, V_EA, V_Rechenart, V_Kostenstelle
};

Variant Feld(const Auswertungslauf& l, size_t i)
{
    const int k = l.Feldindex[i];
    return k < 0 ? Variant::null() : l.rs->Value(k);
}

// The lines of a split template, read once per template and run.
const std::vector<Splittvorlagenzeile>& Splittvorlage(Auswertungslauf& l, int32_t nr)
{
    auto it = l.Splittvorlagen.find(nr);
    if (it != l.Splittvorlagen.end())
        return it->second;
    std::vector<Splittvorlagenzeile> zeilen;
    try {
        dao::RecordsetPtr rs = OffenerMandant().MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT LfdZeile, KontoNr, Buchungstext, Soll, Haben, Kostenstelle FROM Splittvorlagen "
                           "WHERE VorlagenNr = ? ORDER BY LfdZeile"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(nr)});
        for (; !rs->Eof(); rs->MoveNext()) {
            Splittvorlagenzeile z;
            z.LfdZeile = rs->Value(0).toInt16();
            z.KontoNr = rs->Value(1).toString();
            z.Buchungstext = rs->Value(2).toString();
            z.Soll = WertAlsBetrag(rs->Value(3));
            z.Haben = WertAlsBetrag(rs->Value(4));
            z.Kostenstelle = rs->Value(5);
            zeilen.push_back(z);
        }
    } catch (const dao::Fehler&) {
    }
    // An empty list is stored too, so a template without lines is also queried only once per run.
    return l.Splittvorlagen.emplace(nr, std::move(zeilen)).first->second;
}

void Datensatz802(Auswertungslauf& l)
{
    dao::Recordset& rs = *l.rs;
    // Runs at the first record only; the later ones reuse the positions instead of comparing field
    // names again.
    if (l.Feldindex.empty()) {
        for (const char* n : {"Nr", "Monat", "Tag", "Brutto", "Netto", "Buchungstext", "Ausgangskonto", "Gegenkonto", "UStKonto",
                              "UStBetrag", "UStProzent", "EA", "Rechenart", "Kostenstelle"})
            l.Feldindex.push_back(Feldposition(rs, QString::fromUtf8(n)));
    }
    ArrayObjekt& a = l.e.Auswertungsdaten;
    const int r = a.AppendRow();
    l.Zeile = r;
    Buchungsvorschlag v;
    v.Zeile = r;
    v.VorlagenNr = Feld(l, V_Nr).toLong();
    v.Monat = Feld(l, V_Monat).toInt16();
    v.Tag = Feld(l, V_Tag).toInt16();

    // The due date: the fiscal month as a calendar month of the booking year (or the next), the
    // day within that month.
    const Mandantstatus& m = OffenerMandant();
    int jahr = m.AktuellesBuchungsjahr;
    int monat = v.Monat;
    if (m.Geschäftsjahrbeginn.Abweichend)
        monat += m.Geschäftsjahrbeginn.Monat - 1;
    // Months past December roll into the next year. With a fiscal year starting in April, fiscal
    // month 11 becomes 11 + 3 = 14, which is February of the year after the booking year.
    while (monat > 12) {
        monat -= 12;
        ++jahr;
    }
    monat = std::clamp(monat, 1, 12);
    // The day is cut to the length of the month just found, so the year must be settled first: day
    // 31 gives 29 February in 2024 and 28 February in 2023. A day of 0 becomes 1.
    const int tag = std::clamp(int(v.Tag), 1, Date::daysInMonth(jahr, monat));
    v.Belegdatum = Date::fromYmd(jahr, monat, tag);
    a.SetValue(r, 0, Variant(v.Belegdatum));

    if (WertAlsBetrag(Feld(l, V_Brutto)) > Currency()) {
        v.Buchungstext = Feld(l, V_Buchungstext).toString();
        v.Ausgangskonto = Feld(l, V_Ausgangskonto).toString();
        v.Gegenkonto = Feld(l, V_Gegenkonto).toString();
        v.UStKonto = Feld(l, V_UStKonto).toString();
        v.Brutto = WertAlsBetrag(Feld(l, V_Brutto));
        v.Netto = WertAlsBetrag(Feld(l, V_Netto));
        v.UStBetrag = WertAlsBetrag(Feld(l, V_UStBetrag));
        v.UStProzent = WertAlsBetrag(Feld(l, V_UStProzent));
        v.Rechenart = Feld(l, V_Rechenart).toString();
        const Variant ea = Feld(l, V_EA);
        v.EA = !ea.isNullOrEmpty() && ea.toBool();
        v.Kostenstelle = Feld(l, V_Kostenstelle);
        a.SetValue(r, 2, Variant(v.Buchungstext));
        // EA decides the sides. With Brutto 119 and Netto 100, a false EA puts the Ausgangskonto
        // with 119 in Soll and the Gegenkonto with 100 in Haben; a true EA swaps them. The typed
        // proposal keeps accounts and amounts by role, so its reader has to apply EA itself.
        if (!v.EA) {
            a.SetValue(r, 3, Feld(l, V_Ausgangskonto));
            a.SetValue(r, 4, Variant(v.Brutto));
            a.SetValue(r, 5, Feld(l, V_Gegenkonto));
            a.SetValue(r, 6, Variant(v.Netto));
        } else {
            a.SetValue(r, 3, Feld(l, V_Gegenkonto));
            a.SetValue(r, 4, Variant(v.Netto));
            a.SetValue(r, 5, Feld(l, V_Ausgangskonto));
            a.SetValue(r, 6, Variant(v.Brutto));
        }
        a.SetValue(r, 7, Feld(l, V_UStKonto));
        // A null tax amount leaves the cell null instead of showing a zero. The typed field cannot
        // make this distinction and holds the converted amount.
        a.SetValue(r, 8, Feld(l, V_UStBetrag).isNull() ? Variant::null() : Variant(v.UStBetrag));
        a.SetValue(r, 10, v.Kostenstelle);
        a.SetValue(r, 11, Feld(l, V_Rechenart));
        a.SetValue(r, 12, Variant(v.EA));
        a.SetValue(r, 13, Variant(false));
        a.SetValue(r, 14, Feld(l, V_UStProzent).isNull() ? Variant::null() : Variant(v.UStProzent));
    } else {
        // A split template takes a single grid row, showing its line with LfdZeile 1, while the
        // proposal carries all the lines.
        v.Splittbuchung = true;
        v.Splittzeilen = Splittvorlage(l, v.VorlagenNr);
        const Splittvorlagenzeile* erste = nullptr;
        for (const Splittvorlagenzeile& z : v.Splittzeilen)
            if (z.LfdZeile == 1)
                erste = &z;
        if (erste) {
            v.Buchungstext = erste->Buchungstext;
            a.SetValue(r, 2, Variant(erste->Buchungstext));
            // Both amounts are written, but the account goes to one side only: to Soll if that
            // amount is not zero, otherwise to Haben. If both are zero, neither account cell is
            // filled.
            a.SetValue(r, 4, Variant(erste->Soll));
            a.SetValue(r, 6, Variant(erste->Haben));
            if (!erste->Soll.isZero())
                a.SetValue(r, 3, Variant(erste->KontoNr));
            else if (!erste->Haben.isZero())
                a.SetValue(r, 5, Variant(erste->KontoNr));
        } else {
            a.SetValue(r, 2, Variant(QStringLiteral("Splittvorlage nicht gefunden zu Vorlage: ") + QString::number(v.VorlagenNr)));
        }
        a.SetValue(r, 13, Variant(true));
    }
    a.SetValue(r, 9, Variant(v.VorlagenNr));
    // The proposal is moved away here, so every use of it, including the pointer to its first
    // split line, has to come before.
    l.e.Buchungsvorschläge.push_back(std::move(v));
}

}  // namespace

// ----- shared with 803 -------------------------------------------------------------------------

Listeneinheit Einheit802()
{
    Listeneinheit e;
    e.GridEinrichten = GridEinrichten;
    e.Selektion = Selektion802;
    e.ArrayDimensionieren = ArrayDimensionieren;
    e.Datensatz = Datensatz802;
    e.NachSchleife = NachSchleife;
    e.Anzeige = Anzeige;
    return e;
}

Listeneinheit BuchungsvorschlagEinheit()
{
    // Selektion and Datensatz stay unset; the caller has to supply its own before the list can
    // run.
    Listeneinheit e;
    e.GridEinrichten = GridEinrichten;
    e.ArrayDimensionieren = ArrayDimensionieren;
    e.NachSchleife = NachSchleife;
    e.Anzeige = Anzeige;
    return e;
}
