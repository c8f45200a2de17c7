// 805: the fixed-asset schedule of a fiscal year Y. One row per asset held in Y: acquisition values
// at the start of Y, additions, disposals and at its end; accumulated depreciation at the start,
// of the year, leaving with disposals and at the end; book values at the start and the end; in
// hidden columns the asset's value changes of Y for printing. The two account columns stay in a
// left split while the figures scroll.
#include "base/Format.h"
#include "core/Jahreswerte.h"
#include "core/Kalender.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "reports/evaluation/AuswertungIntern.h"

namespace {

// The index is the column number that Datensatz writes to, so both must change together. Captions
// 6 to 15 get the year appended; 16 to 20 belong to the hidden columns.
const char* const Überschriften[21] = {
    "Bestands-\r\nKonto",        "Konto-\r\nBezeichnung",     "Nr",
    "Bezeichnung",                "Anschaffung\r\nAfA-Dauer",  "AfA-Art\r\nProzent",
    "Anschaffungswert\r\nJahresbeginn", "Anschaffungswert\r\nZugang in", "Anschaffungswert\r\nAbgang in",
    "Anschaffungswert\r\nJahresende",   "Abschreibung\r\nJahresbeginn",  "Abschreibung\r\nZugang in",
    "Abschreibung\r\nAbgang in",        "Abschreibung\r\nJahresende",    "Buchwert\r\nJahresbeginn",
    "Buchwert\r\nJahresende",           "AnlagenÄnderungen.Nr",          "AnlagenÄnderungen.Datum",
    "AnlagenÄnderungen.Bemerkung",      "AnlagenÄnderungen.ZuAbWert",    "AnlagenÄnderungen.ZuAbAfa"};

void GridEinrichten(Auswertungslauf& l)
{
    Listenergebnis& e = l.e;
    e.HeadLines = 2;
    e.ColumnFooters = true;
    e.FooterBackColor = Listenfarbe::Gelb;
    e.ZeileMarkieren = true;
    const QString jahr = QString::number(l.z.Jahr);
    for (int c = 0; c <= 20; ++c) {
        Listenspalte s;
        s.Caption = QString::fromUtf8(Überschriften[c]);
        s.Merge = c <= 1;
        s.Alignment = c <= 5 ? Ausrichtung::Links : Ausrichtung::Rechts;
        // DataField is taken before the year is appended, so the field name stays the same from
        // year to year: for 2024 the caption ends in "Zugang in 2024", the field name in "Zugang
        // in<Ausgabejahr>".
        if (c >= 6 && c <= 15) {
            s.DataField = s.Caption + QStringLiteral("<Ausgabejahr>");
            s.Caption += QLatin1Char(' ') + jahr;
            s.NumberFormat = Zahlenformat(0);
        }
        s.Visible = c <= 15;
        e.Spalten.push_back(s);
    }
    e.FixierteSpalten = 2;
}

// The plan figures come from scalar subqueries, not from a join, so an asset without a plan row
// for the year is still returned, with null in those fields. The year does not restrict the assets
// here; Datensatz drops those not held in it.
void Selektion(Auswertungslauf& l)
{
    Listenzustand& z = l.z;
    const QString y = QString::number(z.Jahr);
    z.GrundSQL = QStringLiteral("SELECT Anlagen.*, (SELECT Bezeichnung FROM Konten WHERE KontoNr = Ausgangskonto) AS Kontenbezeichnung,"
                                " (SELECT Restwert FROM AfaTabellen WHERE AnlageNr = Nr AND Jahr = ")
                 + y + QStringLiteral(") AS AfaRestwert, (SELECT Wert FROM AfaTabellen WHERE AnlageNr = Nr AND Jahr = ") + y
                 + QStringLiteral(") AS AfaWert, (SELECT Restwert FROM AfaTabellen WHERE AnlageNr = Nr AND Jahr = (SELECT Max(Jahr) FROM "
                                  "AfaTabellen WHERE AnlageNr = Nr AND Jahr < ")
                 + y + QStringLiteral(")) AS AfaRestwertPlanende, (SELECT Count(*) FROM AfaTabellen WHERE AnlageNr = Nr AND Jahr > ") + y
                 + QStringLiteral(") AS AfaJahreDanach FROM Anlagen");
    z.Selektion.clear();
    // The condition stays empty unless SucheAnfügen calls back with a search term, which is then
    // put in brackets.
    SucheAnfügen(l, {QStringLiteral("Anlagen"), QStringLiteral("Konten"), QStringLiteral("AFATabellen")},
                 [&](const QString& b) { z.Selektion = QLatin1Char('(') + b + QLatin1Char(')'); });
    // Keeps the assets of one account together, which the merged account columns need.
    z.SortFeld = QStringLiteral("Ausgangskonto, Nr");
}

void ArrayDimensionieren(Auswertungslauf& l)
{
    ArrayObjekt& a = l.e.Auswertungsdaten;
    // Rows from 1 to 0, that is none yet, and columns 0 to 20; Datensatz appends the rows.
    a.ReDim(1, 0, 0, 20);
    for (int c = 0; c <= 20; ++c)
        a.SetDefaultColumnType(c, c == 2 ? Arraytyp::Integer : (c >= 6 && c <= 15 ? Arraytyp::Currency : Arraytyp::String));
    l.Zeile = 0;
    // Field positions belong to one recordset; emptied, they are looked up again at the first
    // record.
    l.Feldindex.clear();
    // A recomputation shows the year of the list in the captions.
    const QString jahr = QString::number(l.z.Jahr);
    // Swaps the last four characters, so it relies on a four-digit year at the end of the caption:
    // "Zugang in 2023" becomes "Zugang in 2024". The size check covers a list whose columns are
    // not set up yet.
    for (int c = 6; c <= 15 && size_t(c) < l.e.Spalten.size(); ++c) {
        QString& t = l.e.Spalten[size_t(c)].Caption;
        t = t.left(t.size() - 4) + jahr;
    }
}

// Indexes into Feldindex; the order must match the list of names in Datensatz exactly, as nothing
// else ties the two together.
enum Feld805 : size_t {
    S_Nr, S_Ausgangskonto, S_Bezeichnung1, S_Bezeichnung2, S_Anschaffungsdatum, S_Abgangsdatum, S_AfADauer, S_AfAArt,
    S_AfAProzent, S_Anschaffungswert, S_Erinnerungswert, S_Kontenbezeichnung, S_AfaRestwert, S_AfaWert, S_AfaRestwertPlanende,
    S_AfaJahreDanach
};

// A column the recordset lacks reads as null, like an empty field, instead of failing.
Variant Feld(const Auswertungslauf& l, size_t i)
{
    const int k = l.Feldindex[i];
    return k < 0 ? Variant::null() : l.rs->Value(k);
}

// Empty and unreadable dates both give nullopt; such a disposal date means that the asset counts
// as still held.
std::optional<Date> Datum(const Variant& v)
{
    if (v.isNullOrEmpty())
        return std::nullopt;
    bool ok = false;
    const Date d = v.toDate(&ok);
    return ok ? std::optional<Date>(d) : std::nullopt;
}

// Turns one asset into at most one row. The amounts are first collected in local variables,
// because changes and a disposal in the year still alter them, and are then written to the
// columns.
void Datensatz(Auswertungslauf& l)
{
    dao::Recordset& rs = *l.rs;
    // Looked up once, at the first record. Upper and lower case do not matter, the first match
    // wins, and a missing name is kept as -1 so that the later positions do not shift.
    if (l.Feldindex.empty()) {
        for (const char* n : {"Nr", "Ausgangskonto", "Bezeichnung1", "Bezeichnung2", "Anschaffungsdatum", "Abgangsdatum", "AfADauer",
                              "AfAArt", "AfAProzent", "Anschaffungswert", "Erinnerungswert", "Kontenbezeichnung", "AfaRestwert",
                              "AfaWert", "AfaRestwertPlanende", "AfaJahreDanach"}) {
            int k = -1;
            for (int i = 0; i < rs.FieldCount() && k < 0; ++i)
                if (rs.Fields(i).Name().compare(QString::fromUtf8(n), Qt::CaseInsensitive) == 0)
                    k = i;
            l.Feldindex.push_back(k);
        }
    }
    const int16_t y = l.z.Jahr;
    // An asset without acquisition date counts as acquired before every year.
    const auto anschaffung = Datum(Feld(l, S_Anschaffungsdatum));
    const int ajahr = anschaffung ? WirtschaftsjahrVonDatum(*anschaffung) : -32768;
    const auto abgang = Datum(Feld(l, S_Abgangsdatum));
    const int djahr = abgang ? WirtschaftsjahrVonDatum(*abgang) : 0;
    // Acquired in 2020 and disposed of in 2023, an asset has rows for 2020 to 2023, the year of
    // disposal included, and none for 2024. djahr is meaningful only together with abgang.
    if (y < ajahr || (abgang && djahr < y))
        return;
    const bool abgangImJahr = abgang && djahr == y;

    ArrayObjekt& a = l.e.Auswertungsdaten;
    const int r = a.AppendRow();
    l.Zeile = r;
    const int16_t nr = Feld(l, S_Nr).toInt16();
    a.SetValue(r, 0, Feld(l, S_Ausgangskonto));
    a.SetValue(r, 1, Feld(l, S_Kontenbezeichnung));
    a.SetValue(r, 2, Variant(nr));
    QString bezeichnung = Feld(l, S_Bezeichnung1).toString();
    const QString b2 = Feld(l, S_Bezeichnung2).toString();
    if (!b2.trimmed().isEmpty())
        bezeichnung += QStringLiteral("\r\n") + b2;
    a.SetValue(r, 3, Variant(bezeichnung));
    a.SetValue(r, 4, Variant((anschaffung ? Format(Variant(*anschaffung), QStringLiteral("Short Date")) : QString()) + QStringLiteral("\r\n")
                             + Feld(l, S_AfADauer).toString() + QStringLiteral(" Jahre")));
    const QString art = Feld(l, S_AfAArt).toString();
    QString artText;
    if (art == QStringLiteral("L"))
        artText = QStringLiteral("Linear");
    else if (art == QStringLiteral("D"))
        artText = QStringLiteral("Degressiv");
    else if (art == QStringLiteral("S"))
        artText = QStringLiteral("Manuell");
    a.SetValue(r, 5, Variant(artText + QStringLiteral("\r\n") + Format(LeerZuNull(Feld(l, S_AfAProzent)), QStringLiteral("##0.00"))
                             + QStringLiteral("%")));

    // Sums the asset's value changes: ">" takes the increases, "<" the decreases, "<>" both. The
    // first argument chooses acquisition value or depreciation, the last one changes before the
    // year instead of in it.
    auto summe = [&](bool anschaffungswert, const char* vergleich, bool vorJahr) {
        return l.Änderungen().Summe(nr, y, QString::fromUtf8(vergleich), anschaffungswert, vorJahr);
    };

    // Acquisition values.
    const Currency w = WertAlsBetrag(Feld(l, S_Anschaffungswert));
    Currency beginn, zugang, abgangswert;
    // The value counts as an addition in the year of acquisition and as opening value later: 1000
    // acquired in 2022 is an addition for 2022 and the start value for 2023.
    if (ajahr == y)
        zugang = w;
    else
        beginn = w;
    zugang += summe(true, ">", false);
    // Decreases are turned positive here, as the disposal is subtracted below.
    abgangswert += summe(true, "<", false).abs();
    if (ajahr < y)
        beginn += summe(true, "<>", true);
    // For example 1000 at the start, 200 added and 50 taken off give 1150. A disposal of the whole
    // asset is not yet considered here.
    Currency ende = beginn + zugang - abgangswert;

    // Depreciation at the start (bAfA), of the year (z) and leaving with the disposal (x).
    const Variant afaRestwert = Feld(l, S_AfaRestwert);
    const Currency anschaffungswert = w, erinnerungswert = WertAlsBetrag(Feld(l, S_Erinnerungswert));
    Currency bAfA, z, x;
    if (afaRestwert.isNullOrEmpty()) {
        // No depreciation in the year: what is left is the residual the plan ended with in an
        // earlier year, the whole value when the plan begins only later, the memo value for an
        // asset without a plan.
        const Variant planende = Feld(l, S_AfaRestwertPlanende);
        const Currency übrig = !planende.isNullOrEmpty()                 ? WertAlsBetrag(planende)
                               : LeerZuNull(Feld(l, S_AfaJahreDanach)).toDouble() > 0 ? anschaffungswert
                                                                                      : erinnerungswert;
        // With a value of 1000 and 1 left over, 999 had been written off before the year.
        bAfA = anschaffungswert - übrig;
        if (abgangImJahr) {
            // With this option the rest is written off in the year of disposal: for 1000 with 1
            // left, z is 1 and x the full 1000. Without it, z stays 0 and x is 999.
            if (Optionen().AnlagenmitErinnerungswertabschreiben) {
                x = übrig + bAfA;
                z = übrig;
            } else {
                x = bAfA;
            }
        }
    } else {
        const Currency afaWert = WertAlsBetrag(Feld(l, S_AfaWert));
        // The plan's residual is the one after the year, so the year's amount must come off as
        // well: 1000 with a residual of 600 and 200 for the year gives 200 at the start.
        bAfA = anschaffungswert - WertAlsBetrag(afaRestwert) - afaWert;
        z = afaWert;
        if (abgangImJahr)
            x = bAfA + z;
    }
    // Increases of depreciation dated in the year raise the year's amount; decreases count as
    // depreciation leaving, as a positive figure.
    z += summe(false, ">", false);
    x += summe(false, "<", false).abs();
    // A change of depreciation dated before the year belongs to the depreciation at its start,
    // once; it is no depreciation of the year.
    if (ajahr < y)
        bAfA += summe(false, "<>", true);
    // Worked out again because the changes above may have altered bAfA and z; all accumulated
    // depreciation leaves with the asset, so that bAfA + z - x is 0.
    if (abgangImJahr)
        x = bAfA + z;
    // Once the depreciation at the start reaches the value at the end, nothing is left for the
    // year, and it is capped at that value: 1050 against 1000 becomes 1000. An asset still held
    // then ends with a book value of 0.
    if (ende.isZero() || ende - bAfA <= Currency()) {
        bAfA = ende;
        z = Currency();
        x = Currency();
    }
    // The acquisition value at the start stays empty for an asset acquired in the year.
    if (ajahr != y)
        a.SetValue(r, 6, Variant(beginn));
    a.SetValue(r, 7, Variant(zugang));
    a.SetValue(r, 8, Variant(abgangswert));
    a.SetValue(r, 10, Variant(bAfA));
    a.SetValue(r, 11, Variant(z));
    a.SetValue(r, 12, Variant(x));
    a.SetValue(r, 13, Variant(bAfA + z - x));
    a.SetValue(r, 14, Variant(beginn - bAfA));
    // A disposal takes out everything held in the year: 1000 at the start plus 200 added gives
    // 1200 leaving and 0 at the end. This replaces the figure written to column 8 above; column
    // 15, the book value at the end, is not filled.
    if (abgangImJahr) {
        abgangswert = beginn + zugang;
        a.SetValue(r, 8, Variant(abgangswert));
        ende = Currency();
        a.SetValue(r, 9, Variant(ende));
    } else {
        a.SetValue(r, 9, Variant(ende));
        a.SetValue(r, 15, Variant(ende - (bAfA + z - x)));
    }

    // Five texts for the hidden columns 16 to 20, in the order of the last five captions.
    std::array<QString, 5> änderungen;
    l.Änderungen().Lesen(nr, y, änderungen);
    for (int i = 0; i < 5; ++i)
        a.SetValue(r, 16 + i, Variant(änderungen[size_t(i)]));
}

void Anzeige(Auswertungslauf& l)
{
    Listenergebnis& e = l.e;
    e.GridCaption = QStringLiteral("Anlagenspiegel ") + QString::number(l.z.Jahr);
    e.Caption = e.GridCaption;
    Gitterbindung& b = e.Bindung;
    // Reset first, so that no setting of a list shown earlier remains in the binding.
    b = Gitterbindung{};
    b.Binden = true;
    b.INISuchspalteSektion = QStringLiteral("Anlagenspiegel");
    b.DruckTitel = QStringLiteral("Anlagenspiegel");
    b.HilfsText = QStringLiteral("Ermittelte Anlagegüter");
    b.SortVorgabe = true;
    e.Symbolleisteaktualisieren = true;
}

}  // namespace

// Hands the steps of this list to the common evaluation run. They share their state only through
// the Auswertungslauf: the year in l.z, the field positions, and the rows and columns in l.e.
Listeneinheit Einheit805()
{
    Listeneinheit e;
    e.GridEinrichten = GridEinrichten;
    e.Selektion = Selektion;
    e.ArrayDimensionieren = ArrayDimensionieren;
    e.Datensatz = Datensatz;
    // Column totals need the finished rows, so they are formed after the loop over the records.
    e.NachSchleife = [](Auswertungslauf& l) { GridArraySpaltenSummen(l.e, false); };
    e.Anzeige = Anzeige;
    return e;
}
