// The statement pages computed from the monthly account values: account listing, month overview
// and categories.
#include "reports/statements/Abschluss.h"

#include <functional>

#include "base/Format.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/Kontenabfragen.h"
#include "posting/Monatswerte.h"
#include "reports/statements/AbschlussIntern.h"

namespace {

// Holds a replacement for the page queries. While it is empty, Seitenabfrage falls back on
// KontenSQL.
std::function<QString(bool, int)>& Abfragequelle()
{
    static std::function<QString(bool, int)> quelle;
    return quelle;
}

// The account listing and the month overview both get their query here, so a replacement acts on
// both alike. The categories build their own SQL and are not affected.
QString Seitenabfrage(bool istGuV, int seite)
{
    if (Abfragequelle())
        return Abfragequelle()(istGuV, seite);
    return KontenSQL(istGuV, seite);
}

void SeitenfehlerMelden(const dao::Fehler& f, const QString& kopf)
{
    MsgBox(kopf + QStringLiteral("\r") + dao::Fehlerzeilen(f));
}

// The column types of a Konten field by its database type.
int16_t Spaltentyp(int16_t dbTyp)
{
    switch (dbTyp) {
    case dao::dbInteger:
        return Arraytyp::Integer;
    case dao::dbLong:
        return Arraytyp::Long;
    case dao::dbSingle:
        return Arraytyp::Single;
    case dao::dbDouble:
        return Arraytyp::Double;
    case dao::dbCurrency:
        return Arraytyp::Currency;
    case dao::dbBoolean:
        return Arraytyp::Boolean;
    case dao::dbDate:
        return Arraytyp::Date;
    default:
        return Arraytyp::String;
    }
}

// Empty cells count as zero, and a table without rows, whose upper bound lies below its lower one,
// gives zero.
Currency Spaltensumme(const ArrayObjekt& a, int spalte)
{
    Currency s;
    for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r) {
        const Variant v = a.Value(r, spalte);
        if (!v.isNullOrEmpty())
            s += v.toCurrency();
    }
    return s;
}

}  // namespace

// Passing an empty function brings back the built-in query.
void SeitenabfrageSetzen(std::function<QString(bool istGuV, int seite)> quelle)
{
    Abfragequelle() = std::move(quelle);
}

// Pages in query order: GE and GA for the profit and loss statement, BA and BP for the balance
// sheet. The order of the tables on screen differs, see Seitentabelle.
QString Seitenkürzel(bool istGuV, int seite)
{
    if (istGuV)
        return seite == 0 ? QStringLiteral("GE") : QStringLiteral("GA");
    return seite == 0 ? QStringLiteral("BA") : QStringLiteral("BP");
}

// Besides the page's own code the query takes the code with S, for example 'GE' and 'GS'. Accounts
// with S therefore come up on both pages, and KontowertErmitteln decides by the sign of the
// balance which page shows them.
QString KontenSQL(bool istGuV, int seite)
{
    const QString k = Seitenkürzel(istGuV, seite);
    const QString s = k.left(1) + u'S';
    return QStringLiteral("SELECT * FROM Konten WHERE (Auswertungsart + Auswertungsseite) IN ('%1', '%2') ORDER BY KontoNr").arg(k, s);
}

// True where debit minus credit counts as positive: page 1 (GA) of the profit and loss statement
// and page 0 (BA) of the balance sheet. On the two other pages the sign is turned round.
bool Sollseite(bool istGuV, int seite)
{
    return istGuV ? seite == 1 : seite == 0;
}

// GE and BP go to table 1, everything else to table 0. For the profit and loss statement this
// swaps the order: page 0 (GE) fills table 1 and page 1 (GA) table 0.
int Seitentabelle(const QString& seitenkürzel)
{
    const QString k = seitenkürzel.toUpper();
    return k == QStringLiteral("GE") || k == QStringLiteral("BP") ? 1 : 0;
}

// Takes the table number, not the page number; with the page number the two titles of the profit
// and loss statement would be swapped.
QString Seitentabellentitel(bool istGuV, int tabelle)
{
    if (istGuV)
        return tabelle == 0 ? QStringLiteral("Aufwand") : QStringLiteral("Erlös");
    return tabelle == 0 ? QStringLiteral("Aktiva") : QStringLiteral("Passiva");
}

// Finds postings that cancel out: 100 debit and 100 credit give a zero balance but still count as
// movement. It reads the shared Monatswerte, so the account has to be loaded first; the months are
// cut to 0 to 13, the range read from the array.
bool MonatswerteBewegung(int16_t von, int16_t bis)
{
    for (int m = std::max<int>(von, 0); m <= std::min<int>(bis, 13); ++m)
        if (!Monatswerte[size_t(m)][0].isZero() || !Monatswerte[size_t(m)][1].isZero())
            return true;
    return false;
}

// Loads the account into the shared Monatswerte and works out its balance from there, so each call
// replaces what the one before had loaded. Without values for the year the result stays at its
// defaults.
Kontowert KontowertErmitteln(const QString& konto, bool sAuswertungsseite, int16_t jahr, int16_t von, int16_t bis,
                             bool sollseite, bool nullUnterdrückung)
{
    Kontowert k;
    k.Vorhanden = MonatswerteLaden(konto, jahr, false);
    if (!k.Vorhanden)
        return k;
    const Currency w = MonatswerteSaldo(von, bis, sollseite);
    // An S account is asked for on both pages with opposite signs: 300 on one is -300 on the
    // other. Only the positive side shows it, so it never appears twice, and with a balance of
    // zero it appears on neither.
    if (sAuswertungsseite)
        k.Gezeigt = w > Currency();
    else
        k.Gezeigt = !w.isZero() || (!nullUnterdrückung && MonatswerteBewegung(von, bis));
    // A value that is not shown is handed on as zero, so it cannot slip into a sum through the
    // other year's row.
    k.Wert = k.Gezeigt ? w : Currency();
    return k;
}

// Divides by the absolute value of the previous year so that the sign tells the direction: from 80
// to 100 gives 25, from -50 to 25 gives 150. From zero any rise counts as 100 and any fall as
// -100, while zero in both years gives no percentage.
std::optional<double> ProzentualeÄnderung(Currency jahr, Currency vorjahr)
{
    const Currency d = jahr - vorjahr;
    if (vorjahr.isZero()) {
        if (d.isZero())
            return std::nullopt;
        return d > Currency() ? 100.0 : -100.0;
    }
    return d.toDouble() / vorjahr.abs().toDouble() * 100.0;
}

// Looks only at the first section of the format and counts 0 and # after the point up to the first
// other character: "#,##0.00 x;-0.0" gives 2, and a format without a point gives 0.
int FormatNachkommastellen(const QString& format)
{
    const QString erster = format.section(u';', 0, 0);
    const int punkt = erster.indexOf(u'.');
    if (punkt < 0)
        return 0;
    int n = 0;
    for (int i = punkt + 1; i < erster.size() && (erster.at(i) == u'0' || erster.at(i) == u'#'); ++i)
        ++n;
    return n;
}

// A zero total leaves the footer empty instead of printing a zero.
QString Fußtext(Currency summe)
{
    if (summe.isZero())
        return QString();
    return Format(Variant(summe), OffenerMandant().Zahlenformate[2]);
}

// Expects the previous year in the column right after the current one: 2 and 3 in the account
// listing, 1 and 2 in the categories.
void SeitenfußSetzen(Seitenliste& s, int wertspalte)
{
    s.FußWert = Fußtext(Spaltensumme(s.Tabelle, wertspalte));
    s.FußVorjahr = Fußtext(Spaltensumme(s.Tabelle, wertspalte + 1));
}

// If either page failed, the result stays at its defaults, because a difference with one side
// missing would mislead.
Abschlussergebnis ErgebnisAusSeiten(bool istGuV, const std::array<Seitenliste, 2>& seiten, int wertspalte)
{
    Abschlussergebnis e;
    if (seiten[0].Fehlgeschlagen || seiten[1].Fehlgeschlagen)
        return e;
    const int stellen = FormatNachkommastellen(OffenerMandant().Zahlenformate[2]);
    // Each total is rounded to the decimals of the display format before subtracting, so the
    // result agrees with the footers. With two decimals 100.126 and 50.004 become 100.13 and
    // 50.00, giving 50.13; subtracting first would give 50.12.
    auto summe = [&](int t, int spalte) { return Spaltensumme(seiten[size_t(t)].Tabelle, spalte).rounded(stellen); };
    // Table 1 minus table 0 for the profit and loss statement, revenue less expense; table 0 minus
    // table 1 for the balance sheet, assets less liabilities.
    const int plus = istGuV ? 1 : 0;
    const Currency r = summe(plus, wertspalte) - summe(1 - plus, wertspalte);
    const Currency p = summe(plus, wertspalte + 1) - summe(1 - plus, wertspalte + 1);
    e.Jahr = r;
    e.Vorjahr = p;
    e.Änderung = r - p;
    e.Prozent = ProzentualeÄnderung(r, p);
    return e;
}

// Fills two results in one pass: the full list with all fields of Konten and a short table for
// each side. Needs an open client database. A page whose query fails is reported and marked while
// the other is still worked out.
void KontenauflistungBerechnen(const Auswertungsoptionen& o, Kontenauflistung& k)
{
    const Auswertungszeitraum z = ZeitraumErmitteln(o);
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    // One read snapshot: the file's lock is taken once for all the accounts' lookups.
    dao::Lesetransaktion lesen(db);
    // A row range from 1 to 0 means no rows yet; AppendRow adds them one by one.
    k.Auflistung.ReDim(1, 0, 0, -1);
    k.Kontenfelder.clear();
    for (int t = 0; t < 2; ++t) {
        Seitenliste& s = k.Seiten[size_t(t)];
        s.Tabelle.ReDim(1, 0, 0, 3);
        s.Tabelle.SetColumnTypes({Arraytyp::String, Arraytyp::String, Arraytyp::Currency, Arraytyp::Currency});
        s.Titel = Seitentabellentitel(o.IstGuV, t);
        s.Fehlgeschlagen = false;
    }
    // The full list takes the fields of Konten; their number is known from the table itself.
    std::vector<int16_t> typen;
    try {
        // The condition is never true, so this fetches the field names and types without any rows.
        dao::RecordsetPtr felder = db.OpenRecordset(QStringLiteral("SELECT * FROM Konten WHERE 1 = 0"), dao::RecordsetTyp::Snapshot,
                                                    dao::dbReadOnly);
        for (int i = 0; i < felder->FieldCount(); ++i) {
            dao::Field& f = felder->Fields(i);
            k.Kontenfelder << QStringLiteral("Konten.") + f.Name();
            typen.push_back(Spaltentyp(f.Type()));
        }
    } catch (const dao::Fehler&) {
    }
    const int letztes = int(typen.size()) - 1;
    // Five columns of its own follow the table's fields. With 20 fields letztes is 19, and
    // account, text, year, previous year and page code take columns 20 to 24; with no fields
    // letztes is -1 and they start at 0.
    typen.insert(typen.end(), {Arraytyp::String, Arraytyp::String, Arraytyp::Currency, Arraytyp::Currency, Arraytyp::String});
    k.Auflistung.ReDim(1, 0, 0, letztes + 5);
    k.Auflistung.SetColumnTypes(typen);

    for (int seite = 0; seite < 2; ++seite) {
        const QString kürzel = Seitenkürzel(o.IstGuV, seite);
        const bool soll = Sollseite(o.IstGuV, seite);
        Seitenliste& ziel = k.Seiten[size_t(Seitentabelle(kürzel))];
        dao::RecordsetPtr rs;
        try {
            rs = db.OpenRecordset(Seitenabfrage(o.IstGuV, seite), dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        } catch (const dao::Fehler& f) {
            SeitenfehlerMelden(f, QStringLiteral("Fehler beim Ermitteln der Daten!"));
            ziel.Fehlgeschlagen = true;
            continue;
        }
        // The fields by position: every account reads them.
        auto index = [&](const QString& name) {
            for (int i = 0; i < rs->FieldCount(); ++i)
                if (rs->Fields(i).Name().compare(name, Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        };
        const int iKonto = index(QStringLiteral("KontoNr")), iSeite = index(QStringLiteral("Auswertungsseite")),
                  iText = index(QStringLiteral("Auswertungstext")), iBezeichnung = index(QStringLiteral("Bezeichnung"));
        // A replaced query may return more or fewer fields than Konten has; only positions found
        // in both are copied, so the list's own columns are not overwritten.
        const int felder = std::min(rs->FieldCount(), letztes + 1);
        auto wert = [&](int i) { return i >= 0 ? rs->Value(i) : Variant::null(); };
        for (; !rs->Eof(); rs->MoveNext()) {
            try {
                const QString konto = wert(iKonto).toString();
                const bool s = wert(iSeite).toString().toUpper() == QStringLiteral("S");
                const Kontowert jahr = KontowertErmitteln(konto, s, o.Jahr, z.VonMonat, z.BisMonat, soll, z.NullUnterdrückung);
                // An account without values for the current year is left out even if the previous
                // year has some.
                if (!jahr.Vorhanden)
                    continue;
                const Kontowert vorjahr =
                    KontowertErmitteln(konto, s, int16_t(o.Jahr - 1), z.VonMonat, z.BisMonat, soll, z.NullUnterdrückung);
                // A figure in the previous year alone is enough for a row only when the evaluation
                // includes that year.
                if (!(jahr.Gezeigt || (z.MitVorjahr && vorjahr.Gezeigt)))
                    continue;
                const Variant auswertungstext = wert(iText);
                QString text = auswertungstext.isNullOrEmpty() ? QString() : auswertungstext.toString();
                // The evaluation text is preferred; the account name takes its place when the
                // option asks for it or the text is empty.
                if (z.Kontobezeichnung || text.isEmpty()) {
                    const Variant b = wert(iBezeichnung);
                    text = b.isNullOrEmpty() ? QString() : b.toString();
                }
                const int r = k.Auflistung.AppendRow();
                for (int i = 0; i < felder; ++i)
                    k.Auflistung.SetValue(r, i, rs->Value(i));
                k.Auflistung.SetValue(r, letztes + 1, Variant(konto));
                k.Auflistung.SetValue(r, letztes + 2, Variant(text));
                k.Auflistung.SetValue(r, letztes + 3, Variant(jahr.Wert));
                k.Auflistung.SetValue(r, letztes + 4, Variant(vorjahr.Wert));
                k.Auflistung.SetValue(r, letztes + 5, Variant(kürzel));
                const int sr = ziel.Tabelle.AppendRow();
                ziel.Tabelle.SetValue(sr, 0, Variant(konto));
                ziel.Tabelle.SetValue(sr, 1, Variant(text));
                ziel.Tabelle.SetValue(sr, 2, Variant(jahr.Wert));
                ziel.Tabelle.SetValue(sr, 3, Variant(vorjahr.Wert));
            } catch (const dao::Fehler&) {
                // An account whose fields cannot be read is passed over.
            }
        }
    }
    // The footers and the result are taken from the finished tables, so this has to wait until
    // both pages have been read.
    for (Seitenliste& s : k.Seiten)
        SeitenfußSetzen(s, 2);
    k.Ergebnis = ErgebnisAusSeiten(o.IstGuV, k.Seiten, 2);
}

// Adds up the accounts by month and page in w, then derives totals, shares and averages from it.
// Table rows 1 to 12 are the months, 13 the sum and 14 the average.
void MonatsübersichtBerechnen(const Auswertungsoptionen& o, Monatsübersicht& m)
{
    const Auswertungszeitraum z = JahreszeitraumErmitteln(o);
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    // One read snapshot: the file's lock is taken once for all the accounts' lookups.
    dao::Lesetransaktion lesen(db);
    m.Tabelle.ReDim(1, 14, 0, 4);
    m.Tabelle.SetColumnTypes({Arraytyp::String, Arraytyp::Currency, Arraytyp::Currency, Arraytyp::Currency, Arraytyp::Currency});
    m.MonateMitWerten = 0;
    m.Fehlgeschlagen = {false, false};
    // First index: 0 for opening values, 1 to 12 for the months, 13 for the total. Second index:
    // the two pages and then their difference.
    std::array<std::array<Currency, 3>, 14> w{};

    for (int seite = 0; seite < 2; ++seite) {
        const bool soll = Sollseite(o.IstGuV, seite);
        dao::RecordsetPtr rs;
        try {
            rs = db.OpenRecordset(Seitenabfrage(o.IstGuV, seite), dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        } catch (const dao::Fehler& f) {
            SeitenfehlerMelden(f, QStringLiteral("Fehler beim Ermitteln der Daten!"));
            m.Fehlgeschlagen[size_t(seite)] = true;
            continue;
        }
        for (; !rs->Eof(); rs->MoveNext()) {
            try {
                const QString konto = rs->Value(QStringLiteral("KontoNr")).toString();
                if (!MonatswerteLaden(konto, o.Jahr, false))
                    continue;
                const Currency jahr = MonatswerteSaldo(z.VonMonat, 12, soll);
                const bool s = rs->Value(QStringLiteral("Auswertungsseite")).toString().toUpper() == QStringLiteral("S");
                // The balance of the whole period decides, not that of a single month. An S
                // account thus puts all its months on one page, even months with the opposite
                // sign, and an account whose period balance is zero is left out.
                if (s ? !(jahr > Currency()) : jahr.isZero())
                    continue;
                for (int16_t mo = z.VonMonat; mo <= 12; ++mo)
                    w[size_t(mo)][size_t(seite)] += MonatswerteSaldo(mo, mo, soll);
            } catch (const dao::Fehler&) {
            }
        }
    }
    // Opening values have no row of their own and are added to January: 1000 opening and 200 in
    // January show as 1200. This must come before the totals, which start at month 1.
    if (z.MitABWerten)
        for (size_t c = 0; c < 2; ++c)
            w[1][c] += w[0][c];
    for (size_t mo = 1; mo <= 12; ++mo) {
        // A month counts as soon as one page has a value, even if both pages cancel out.
        if (!w[mo][0].isZero() || !w[mo][1].isZero())
            ++m.MonateMitWerten;
        w[mo][2] = w[mo][0] - w[mo][1];
        for (size_t c = 0; c < 3; ++c)
            w[13][c] += w[mo][c];
    }
    const Currency jahresergebnis = w[13][0] - w[13][1];
    for (int mo = 1; mo <= 12; ++mo) {
        m.Tabelle.SetValue(mo, 0, Variant(ZeitraumText(int16_t(mo), true)));
        for (int c = 0; c < 3; ++c)
            m.Tabelle.SetValue(mo, c + 1, Variant(w[size_t(mo)][size_t(c)]));
        const Currency monat = w[size_t(mo)][0] - w[size_t(mo)][1];
        // A fraction, not a percentage: 250 out of a yearly result of 1000 gives 0.25. A yearly
        // result of zero gives 0 for every month, since there is nothing to divide by.
        m.Tabelle.SetValue(mo, 4, jahresergebnis.isZero() ? Variant(0.0) : Variant(monat.toDouble() / jahresergebnis.toDouble()));
    }
    m.Tabelle.SetValue(13, 0, Variant(QStringLiteral("Summe")));
    m.Tabelle.SetValue(14, 0, Variant(QStringLiteral("Durchschnitt")));
    for (int c = 0; c < 3; ++c) {
        m.Tabelle.SetValue(13, c + 1, Variant(w[13][size_t(c)]));
        // The average covers only months with values: 3000 over 6 such months gives 500, not 250.
        // If there are none, the cells stay unset.
        if (m.MonateMitWerten > 0)
            m.Tabelle.SetValue(14, c + 1, Variant(w[13][size_t(c)].toDouble() / m.MonateMitWerten));
    }
}

// Builds one query that returns every category of a page with its sums for two years. For the
// debit side each month adds debit minus credit, for the credit side the reverse. Null has to be
// turned into 0 in each term, since one null would make the whole sum null.
QString KategorienSQL(const Auswertungszeitraum& z, const QString& seitenkürzel, bool sollseite)
{
    QStringList terme;
    int16_t von = z.VonMonat;
    QString ausdruck;
    if (z.MitABWerten) {
        ausdruck = sollseite ? QStringLiteral("IIF(ISNULL(ABSoll), 0, ABSoll) - (IIF(ISNULL(ABHaben), 0, ABHaben)) + ")
                             : QStringLiteral("IIF(ISNULL(ABHaben), 0, ABHaben) - (IIF(ISNULL(ABSoll), 0, ABSoll)) + ");
        // The opening values already stand at the front of the expression, so the months start at
        // 1.
        von = 1;
    }
    for (int16_t m = std::max<int16_t>(von, 1); m <= z.BisMonat; ++m) {
        const QString soll = MonatSollNullSQL(m), haben = MonatHabenNullSQL(m);
        terme << (sollseite ? soll + QStringLiteral(" - ") + haben : haben + QStringLiteral(" - ") + soll);
    }
    // The opening part ends in a plus sign, so without any month a 0 has to follow to keep the SQL
    // valid.
    ausdruck += terme.isEmpty() ? QStringLiteral("0") : terme.join(QStringLiteral(" + "));
    // Ties the inner sum to the category of the outer row. The two closing brackets end the IN
    // list and the sum's subquery, which is opened in the statement below.
    const QString teil = QStringLiteral(" AND KontoNr IN(Select KontoNr From KategorienKontoNr Where KategorienKontoNr.KategorieNr = "
                                        "KategorienDefinition.LfdNr))");
    // The first question mark is the current year and the second the previous one; the parameters
    // in KategorienBerechnen have to keep this order.
    return QStringLiteral("SELECT KategorienDefinition.Text, (SELECT SUM(") + ausdruck +
           QStringLiteral(") FROM Kontenwerte Where Buchungsjahr = ?") + teil + QStringLiteral(" AS WertAktjahr, (SELECT SUM(") + ausdruck +
           QStringLiteral(") FROM Kontenwerte Where Buchungsjahr = ?") + teil +
           QStringLiteral(" AS WertVorjahr, Art, LfdNr FROM KategorienDefinition WHERE Art = '") + seitenkürzel +
           QStringLiteral("' ORDER BY Position");
}

// Leaves the adding up to the database and shows each category found, including those with a sum
// of zero. The rules by which KontowertErmitteln hides single accounts do not apply here.
void KategorienBerechnen(const Auswertungsoptionen& o, Kategorienauswertung& k)
{
    const Auswertungszeitraum z = ZeitraumErmitteln(o);
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    // One read snapshot: the file's lock is taken once for all the accounts' lookups.
    dao::Lesetransaktion lesen(db);
    k.Kategorien.ReDim(1, 0, 0, 4);
    k.Kategorien.SetColumnTypes({Arraytyp::String, Arraytyp::Currency, Arraytyp::Currency, Arraytyp::String, Arraytyp::Long});
    for (int t = 0; t < 2; ++t) {
        Seitenliste& s = k.Seiten[size_t(t)];
        s.Tabelle.ReDim(1, 0, 0, 3);
        s.Tabelle.SetColumnTypes({Arraytyp::String, Arraytyp::Currency, Arraytyp::Currency, Arraytyp::Long});
        s.Titel = Seitentabellentitel(o.IstGuV, t);
        s.Fehlgeschlagen = false;
    }
    // SUM over no matching rows gives null, so a category without account values counts as zero.
    auto betrag = [](const Variant& v) { return v.isNullOrEmpty() ? Currency() : v.toCurrency(); };
    auto text = [](const Variant& v) { return v.isNullOrEmpty() ? QString() : v.toString(); };
    for (int seite = 0; seite < 2; ++seite) {
        const QString kürzel = Seitenkürzel(o.IstGuV, seite);
        Seitenliste& ziel = k.Seiten[size_t(Seitentabelle(kürzel))];
        dao::RecordsetPtr rs;
        try {
            rs = db.OpenRecordset(KategorienSQL(z, kürzel, Sollseite(o.IstGuV, seite)), dao::RecordsetTyp::Dynaset, dao::dbReadOnly,
                                  {Variant(o.Jahr), Variant(int16_t(o.Jahr - 1))});
        } catch (const dao::Fehler& f) {
            SeitenfehlerMelden(f, QStringLiteral("Fehler beim Ermitteln der Daten für die Kategorien!"));
            ziel.Fehlgeschlagen = true;
            continue;
        }
        for (; !rs->Eof(); rs->MoveNext()) {
            try {
                const Currency jahr = betrag(rs->Value(QStringLiteral("WertAktjahr")));
                const Currency vorjahr = betrag(rs->Value(QStringLiteral("WertVorjahr")));
                const Variant nr = rs->Value(QStringLiteral("LfdNr"));
                const int r = k.Kategorien.AppendRow();
                k.Kategorien.SetValue(r, 0, Variant(text(rs->Value(QStringLiteral("Text")))));
                k.Kategorien.SetValue(r, 1, Variant(jahr));
                k.Kategorien.SetValue(r, 2, Variant(vorjahr));
                const QString art = text(rs->Value(QStringLiteral("Art")));
                k.Kategorien.SetValue(r, 3, Variant(art));
                k.Kategorien.SetValue(r, 4, nr);
                // The row's own Art picks the table; since the query filters by the page code,
                // this is the table that ziel refers to.
                Seitenliste& s = k.Seiten[size_t(Seitentabelle(art))];
                const int sr = s.Tabelle.AppendRow();
                s.Tabelle.SetValue(sr, 0, Variant(text(rs->Value(QStringLiteral("Text")))));
                s.Tabelle.SetValue(sr, 1, Variant(jahr));
                s.Tabelle.SetValue(sr, 2, Variant(vorjahr));
                s.Tabelle.SetValue(sr, 3, nr);
            } catch (const dao::Fehler&) {
            }
        }
    }
    for (Seitenliste& s : k.Seiten)
        SeitenfußSetzen(s, 1);
    // The values start at column 1 here, as the category tables have no account number in front of
    // the text.
    k.Ergebnis = ErgebnisAusSeiten(o.IstGuV, k.Seiten, 1);
}
