/*
 * Loads the journal rows of one account into memory and derives four display columns from them,
 * among them the running balance. BuchungstabelleLaden joins the account condition with an
 * optional search, copies the rows and fills the display columns behind the n query columns. The
 * later balance functions work from these display columns and do not query again, so Felder and
 * the columns of Zeilen must keep matching. The remaining functions fill the display cells of a
 * row in edit and describe the grid's columns.
 */
#include "booking/Buchungstabelle.h"

#include <algorithm>
#include <optional>

#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/Kontenabfragen.h"
#include "posting/Monatswerte.h"

namespace {

int16_t Arraytypvon(int16_t feldtyp)
{
    switch (feldtyp) {
    case dao::dbBoolean: return Arraytyp::Boolean;
    case dao::dbInteger: return Arraytyp::Integer;
    case dao::dbLong: return Arraytyp::Long;
    case dao::dbSingle: return Arraytyp::Single;
    case dao::dbDouble: return Arraytyp::Double;
    case dao::dbCurrency: return Arraytyp::Currency;
    case dao::dbDate: return Arraytyp::Date;
    default: return Arraytyp::String;
    }
}

// A value that does not convert to an amount counts as 0, so a Null cell leaves the running
// balance as it is.
Currency Betrag(const Variant& v)
{
    bool ok = false;
    const Currency c = LeerZuNull(v).toCurrency(&ok);
    return ok ? c : Currency();
}

bool Wahr(const Variant& v)
{
    bool ok = false;
    const bool b = v.toBool(&ok);
    return !v.isNullOrEmpty() && ok && b;
}

QString Text(const Variant& v)
{
    return v.isNullOrEmpty() ? QString() : v.toString();
}

}  // namespace

int Tabelleninhalt::Spalte(const QString& feld) const
{
    for (int i = 0; i < Felder.size(); ++i)
        if (Felder[i].compare(feld, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Currency Tabelleninhalt::Bestand(int zeile) const
{
    return Betrag(Zeilen.Value(zeile, n() + Anzeigespalte::Bestand));
}

QString BuchungstabelleBedingung(const QString& konto, Date von, Date bis, std::vector<Variant>& parameter)
{
    // The three values belong to the three question marks from left to right: split line account,
    // Ausgangskonto, Gegenkonto. Values of a condition appended behind this text must be added
    // after them.
    parameter.push_back(Variant(konto));
    parameter.push_back(Variant(konto));
    parameter.push_back(Variant(konto));
    return TageBedingung(QStringLiteral("Belegdatum"), von, bis)
           + QStringLiteral(" AND ((Splittbuchung AND Splittbuchungen.KontoNr = ?)"
                            " OR (NOT Splittbuchung AND (Ausgangskonto = ? OR Gegenkonto = ?)))");
}

// MonatswerteLaden has to run first, because MonatswerteSaldo takes no account and reads what was
// loaded. The sum ends one month before the fiscal month of `von`: for m = 3 it covers 0 to 2, for
// m = 1 only 0, the opening balance.
Currency VorbestandErmitteln(const QString& konto, Date von)
{
    if (konto.isEmpty() || !MonatswerteLaden(konto, OffenerMandant().AktuellesBuchungsjahr, false))
        return {};
    const int16_t m = GeschäftsmonatErmitteln(int16_t(von.month()));
    return MonatswerteSaldo(0, int16_t(m - 1), true);
}

// The query is opened before the column lists and rows of `t` are touched. If opening fails, the
// old rows therefore still fit their old Felder, Standardform and Bedingung.
bool BuchungstabelleLaden(Tabelleninhalt& t, const QString& konto, Date von, Date bis, bool standardform,
                          const QString& suche, const std::vector<Variant>& suchparameter, bool nutzerSQL)
{
    t.Konto = konto;
    t.Von = von;
    t.Bis = bis;
    t.Vorbestand = Currency();
    std::vector<Variant> parameter;
    QString bedingung = BuchungstabelleBedingung(konto, von, bis, parameter);
    // The brackets keep an OR inside the search from widening the selection beyond the account and
    // period. The search values follow the three account values, in the order of the question
    // marks.
    if (!suche.trimmed().isEmpty()) {
        bedingung += QStringLiteral(" AND (") + suche + QStringLiteral(")");
        parameter.insert(parameter.end(), suchparameter.begin(), suchparameter.end());
    }
    const QString auswahl = KontoansichtSQL(konto, BuchungstabelleFelder);
    dao::RecordsetPtr rs;
    // The rows are read forward in one pass of one read snapshot.
    std::optional<dao::Lesetransaktion> lesen;
    try {
        auto db = OffenerMandant().MandantDatenbank;
        // Thrown so that a missing database takes the same path as a failed query: message,
        // balance before the period, false.
        if (!db)
            throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig);
        const QString sql = auswahl + QStringLiteral(" WHERE ") + bedingung + QStringLiteral(" ORDER BY ") + BuchungstabelleSortierung;
        // SQL typed by the user goes through OpenUserRecordset, which is given the two tables the
        // statement may name. Without search text there is nothing typed in the statement, and the
        // normal path is used even if `nutzerSQL` is set.
        if (nutzerSQL && !suche.trimmed().isEmpty()) {
            rs = db->OpenUserRecordset(sql, {QStringLiteral("Journal"), QStringLiteral("Splittbuchungen")}, parameter);
        } else {
            // The read transaction must begin before the recordset is opened and last until the
            // final row is copied; it is ended by the reset after the read loop.
            lesen.emplace(*db);
            rs = db->OpenRecordset(sql, dao::RecordsetTyp::ForwardOnly, dao::dbReadOnly, parameter);
        }
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler bei der Datenermittlung!\r\r") + dao::Fehlerzeilen(f));
        // Needed here as well, since Vorbestand was set to 0 above and would otherwise stay 0
        // beside the old rows.
        t.Vorbestand = VorbestandErmitteln(konto, von);
        return false;
    }
    t.Vorbestand = VorbestandErmitteln(konto, von);
    t.Standardform = standardform;
    t.Auswahl = auswahl;
    t.Bedingung = bedingung;
    t.Parameter = parameter;

    const int n = rs->FieldCount();
    t.Felder.clear();
    t.Feldtypen.clear();
    t.Feldgrößen.clear();
    t.Journalfelder.clear();
    for (int i = 0; i < n; ++i) {
        dao::Field& f = rs->Fields(i);
        t.Felder << f.Name();
        t.Feldtypen.push_back(f.Type());
        t.Feldgrößen.push_back(f.Size());
        // One entry per column, so the indexes match Felder; a column that does not come from
        // Journal gets an empty name.
        t.Journalfelder << (f.SourceTable().compare(QStringLiteral("Journal"), Qt::CaseInsensitive) == 0 ? f.SourceField()
                                                                                                       : QString());
    }
    // Rows 1 to 0, that is none yet, and columns 0 to n + 3. With n = 40 the query fills 0 to 39
    // and the display columns are 40 to 43.
    t.Zeilen.ReDim(1, 0, 0, n + 3);
    for (int i = 0; i < n; ++i)
        t.Zeilen.SetDefaultColumnType(i, Arraytypvon(t.Feldtypen[size_t(i)]));
    t.Zeilen.SetDefaultColumnType(n + Anzeigespalte::Bestand, Arraytyp::Currency);
    t.Zeilen.SetDefaultColumnType(n + Anzeigespalte::GegKto, Arraytyp::String);
    t.Zeilen.SetDefaultColumnType(n + Anzeigespalte::Betrag, Arraytyp::Currency);
    // The last column changes its meaning with the form: a credit amount in the Einnahme/Ausgabe
    // form, a true/false side in the Umsatz form.
    t.Zeilen.SetDefaultColumnType(n + Anzeigespalte::Seite, standardform ? Arraytyp::Currency : Arraytyp::Boolean);
    try {
        for (; !rs->Eof(); rs->MoveNext()) {
            const int r = t.Zeilen.AppendRow();
            for (int i = 0; i < n; ++i)
                t.Zeilen.SetValue(r, i, rs->Value(i));
        }
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler bei der Datenermittlung!\r\r") + dao::Fehlerzeilen(f));
    }
    lesen.reset();

    // Sollbetrag and Habenbetrag are not in BuchungstabelleFelder; the select text from
    // KontoansichtSQL has to supply them.
    const int cSoll = t.Spalte(QStringLiteral("Sollbetrag")), cHaben = t.Spalte(QStringLiteral("Habenbetrag"));
    const int cSplitt = t.Spalte(QStringLiteral("Splittbuchung")), cEA = t.Spalte(QStringLiteral("EA"));
    const int cAus = t.Spalte(QStringLiteral("Ausgangskonto")), cGeg = t.Spalte(QStringLiteral("Gegenkonto"));
    const int cBeleg = t.Spalte(QStringLiteral("Belegnummer"));
    Currency bestand = t.Vorbestand;
    for (int r = 1; r <= t.Anzahl(); ++r) {
        if (cBeleg >= 0)
            t.Zeilen.SetValue(r, cBeleg, Variant(Text(t.Zeilen.Value(r, cBeleg))));
        const Currency soll = Betrag(t.Zeilen.Value(r, cSoll)), haben = Betrag(t.Zeilen.Value(r, cHaben));
        // Starting from 100, a row with debit 50 gives 150 and a following row with credit 30
        // gives 120.
        bestand += soll - haben;
        t.Zeilen.SetValue(r, n + Anzeigespalte::Bestand, Variant(bestand));
        const bool splitt = Wahr(t.Zeilen.Value(r, cSplitt));
        const bool ea = Wahr(t.Zeilen.Value(r, cEA));
        const bool ausgang = Text(t.Zeilen.Value(r, cAus)) == konto;
        // If both accounts of a booking are this one, the outgoing side wins, so a row never
        // counts as both.
        const bool gegen = !ausgang && Text(t.Zeilen.Value(r, cGeg)) == konto;
        Variant gegkto = QStringLiteral("SSSS");
        if (!splitt)
            gegkto = ausgang ? t.Zeilen.Value(r, cGeg) : (gegen ? t.Zeilen.Value(r, cAus) : Variant());
        t.Zeilen.SetValue(r, n + Anzeigespalte::GegKto, gegkto);
        if (standardform) {
            t.Zeilen.SetValue(r, n + Anzeigespalte::Betrag, Variant(soll));
            t.Zeilen.SetValue(r, n + Anzeigespalte::Seite, Variant(haben));
        } else {
            // What is posted on K: the gross amount on the outgoing account, the net amount on
            // the contra account, a split line's own amount.
            t.Zeilen.SetValue(r, n + Anzeigespalte::Betrag, Variant(soll != Currency() ? soll : haben));
            // No debit means the credit side: credit 30 is stored as amount 30 with true, which
            // AnzeigeBetrag turns back into -30. If both amounts are 0, they cannot tell the side,
            // so for a booking without split lines EA decides: an Ausgabe credits the outgoing
            // account and debits the contra account.
            bool minus = soll == Currency();
            if (!splitt && soll == Currency() && haben == Currency())
                minus = ausgang ? ea : (gegen ? !ea : false);
            t.Zeilen.SetValue(r, n + Anzeigespalte::Seite, Variant(minus));
        }
    }
    return true;
}

// Turns the two display cells back into debit minus credit. The form must be the one the cells
// were filled for, because `seite` is an amount in one and a flag in the other.
Currency AnzeigeBetrag(bool standardform, const Variant& betrag, const Variant& seite)
{
    if (standardform)
        return Betrag(betrag) - Betrag(seite);
    return Wahr(seite) ? -Betrag(betrag) : Betrag(betrag);
}

// Continues from the balance of row `ab` - 1, which must already be right; a start below 1 is
// taken as 1 and begins with Vorbestand. After a change in row 5, calling it with 5 is enough,
// since earlier balances do not depend on that row.
void BeständeBerechnen(Tabelleninhalt& t, int ab)
{
    const int n = t.n();
    ab = std::max(ab, 1);
    Currency b = ab == 1 ? t.Vorbestand : t.Bestand(ab - 1);
    for (int r = ab; r <= t.Anzahl(); ++r) {
        b += AnzeigeBetrag(t.Standardform, t.Zeilen.Value(r, n + Anzeigespalte::Betrag),
                           t.Zeilen.Value(r, n + Anzeigespalte::Seite));
        t.Zeilen.SetValue(r, n + Anzeigespalte::Bestand, Variant(b));
    }
}

// Finds the last row p that sorts before the edited booking, takes its balance, removes the stored
// amount of row c if that balance contains it, and adds the typed amount. The display columns of
// row c must still hold the stored amounts, and the other rows must be sorted with current
// balances. Only the balance cell of row c is written.
Currency AktuellenBestandBerechnen(Tabelleninhalt& t, const Bearbeitungszeile& z)
{
    const int n = t.n();
    const int c = z.Zeile;
    const int cDatum = t.Spalte(QStringLiteral("Belegdatum")), cBeleg = t.Spalte(QStringLiteral("Belegnummer"));
    const int cNr = t.Spalte(QStringLiteral("Journal.LfdNr"));
    // Compares by date, document number and LfdNr, the leading keys of BuchungstabelleSortierung,
    // and must change together with it. Rows with an equal key are not greater, so the edited
    // booking is placed behind them.
    auto größer = [&](int r) {
        int v = ArrayObjekt::Vergleichen(t.Zeilen.Value(r, cDatum), z.Belegdatum, Arraytyp::Date);
        if (v != 0)
            return v > 0;
        v = ArrayObjekt::Vergleichen(Variant(Text(t.Zeilen.Value(r, cBeleg))), Variant(Text(z.Belegnummer)),
                                     Arraytyp::String);
        if (v != 0)
            return v > 0;
        return ArrayObjekt::Vergleichen(t.Zeilen.Value(r, cNr), z.LfdNr, Arraytyp::Long) > 0;
    };
    int p = 0;
    for (int r = 1; r <= t.Anzahl(); ++r) {
        if (r == c)
            continue;
        if (größer(r))
            break;
        p = r;
    }
    if (p == c)
        p = c - 1;
    Currency b = p < 1 ? t.Vorbestand : t.Bestand(p);
    // Balance p contains row c only when c lies above p. Example: Vorbestand 100 and rows of 10,
    // 20 and 5 give balances 110, 130 and 135. If row 1 is redated behind row 3 and its amount
    // becomes 12, p is 3 and the result is 135 - 10 + 12 = 137.
    if (c >= 1 && c < p)
        b -= AnzeigeBetrag(t.Standardform, t.Zeilen.Value(c, n + Anzeigespalte::Betrag),
                           t.Zeilen.Value(c, n + Anzeigespalte::Seite));
    b += AnzeigeBetrag(t.Standardform, z.Betrag, z.Seite);
    t.Zeilen.SetValue(c, n + Anzeigespalte::Bestand, Variant(b));
    return b;
}

void AnzeigespaltenFüllen(const QString& konto, Buchungsgitterzeile& zeile)
{
    const QString aus = Text(zeile.value(QStringLiteral("Ausgangskonto")));
    const QString geg = Text(zeile.value(QStringLiteral("Gegenkonto")));
    const Variant ea = zeile.value(QStringLiteral("EA"));
    const bool ausgang = aus == konto;
    const bool gegen = !ausgang && geg == konto;
    // What is posted on K: the net amount when K is the contra account.
    const Variant betrag = gegen ? zeile.value(QStringLiteral("Netto")) : zeile.value(QStringLiteral("Brutto"));
    if (!ea.isNullOrEmpty() && Betrag(betrag) != Currency()) {
        const bool e = Wahr(ea);
        // An Einnahme debits the outgoing account, an Ausgabe debits the contra account. With the
        // account as contra account, EA true and Netto 84, "Einnahme" becomes 84 and "Ausgabe" is
        // emptied.
        const bool soll = (!e && ausgang) || (e && !ausgang);
        // A row that has neither caption, as in the Umsatz form, does not get these cells added.
        if (zeile.contains(QStringLiteral("Einnahme")) || zeile.contains(QStringLiteral("Ausgabe"))) {
            zeile[soll ? QStringLiteral("Einnahme") : QStringLiteral("Ausgabe")] = betrag;
            zeile[soll ? QStringLiteral("Ausgabe") : QStringLiteral("Einnahme")] = Variant(QString());
        }
    }
    if (ausgang) {
        zeile[QStringLiteral("GegKto")] = zeile.value(QStringLiteral("Gegenkonto"));
        if (zeile.contains(QStringLiteral("+/-")))
            zeile[QStringLiteral("+/-")] = Variant(Wahr(ea));
    } else if (gegen) {
        zeile[QStringLiteral("GegKto")] = zeile.value(QStringLiteral("Ausgangskonto"));
        // The contra account sees the booking from the other side, so the flag is the reverse of
        // EA. An empty EA counts as false and gives true here.
        if (zeile.contains(QStringLiteral("+/-")))
            zeile[QStringLiteral("+/-")] = Variant(!Wahr(ea));
    }
}

std::vector<Tabellenspalte> TabellenspaltenAufbauen(const Tabellenoptionen& o)
{
    using A = Spaltenausrichtung;
    using E = Spalteneditor;
    using L = Spaltenliste;
    const bool p = o.Pfeile;
    std::vector<Tabellenspalte> s;
    // The booking text takes up whatever width the options leave. In the Umsatz form with arrows
    // it gets 37; IdentNr (7) and Nr (6) reduce that to 24, and leaving out Beleg adds its 7
    // again. A changed column width must be balanced here to keep the total.
    double textbreite = 0;
    if (o.Standardform)
        textbreite = o.MitVorlage ? (p ? 20 : 24) : (p ? 26 : 30);
    else if (o.MitVorlage)
        textbreite = o.MitIdentNr ? (p ? 24 : 27) : (p ? 31 : 34);
    else
        textbreite = o.MitIdentNr ? (p ? 30 : 33) : (p ? 37 : 40);
    if (o.OhneBeleg)
        textbreite += 7;
    if (o.OhneUSt)
        textbreite += o.Standardform ? 7 : 4;
    // Columns that both forms use are defined once, because the forms place them in a different
    // order.
    const Tabellenspalte datum{QStringLiteral("Belegdatum"), -1, QStringLiteral("Datum"), p ? 14.0 : 12.0, A::Links, -1,
                               E::Datum, L::Keine, QStringLiteral("ALT+D")};
    const Tabellenspalte beleg{QStringLiteral("Belegnummer"), -1, QStringLiteral("Beleg"), 7, A::Standard, -1, E::Zelle,
                               L::Keine, {}};
    const Tabellenspalte nr{QStringLiteral("Vorlagennummer"), -1, QStringLiteral("Nr"), 6, A::Standard, -1, E::Zelle,
                            L::Vorlage0, QStringLiteral("ALT+N")};
    const Tabellenspalte text{QStringLiteral("BuchungText"), -1, QStringLiteral("Buchungstext"), textbreite, A::Standard,
                              -1, E::Zelle, L::Vorlage1, QStringLiteral("ALT+T")};
    // Has no editor, because the balance is computed from the other display columns.
    const Tabellenspalte bestand{{}, Anzeigespalte::Bestand, QStringLiteral("Bestand"), 10, A::Rechts, 5, E::Keiner,
                                 L::Keine, {}};
    if (o.Standardform) {
        s.push_back(datum);
        if (!o.OhneBeleg)
            s.push_back(beleg);
        if (o.MitVorlage)
            s.push_back(nr);
        s.push_back(text);
        s.push_back({{}, Anzeigespalte::GegKto, QStringLiteral("GegKto"), 7, A::Standard, -1, E::Zelle, L::Konto1,
                     QStringLiteral("ALT+G")});
        // ALT+U belongs to the VAT account here and to the amount in the Umsatz form; the two
        // never meet, as only one form is built at a time.
        if (!o.OhneUSt)
            s.push_back({QStringLiteral("UStKonto"), -1, QStringLiteral("UStKto"), 7, A::Standard, -1, E::Zelle, L::Konto2,
                         QStringLiteral("ALT+U")});
        s.push_back({{}, Anzeigespalte::Betrag, QStringLiteral("Einnahme"), p ? 12.0 : 11.0, A::Rechts, 2, E::Betrag0,
                     L::Keine, QStringLiteral("ALT+E")});
        s.push_back({{}, Anzeigespalte::Seite, QStringLiteral("Ausgabe"), p ? 12.0 : 11.0, A::Rechts, 2, E::Betrag1,
                     L::Keine, {}});
    } else {
        s.push_back({{}, Anzeigespalte::Betrag, QStringLiteral("Umsatz"), p ? 12.0 : 11.0, A::Rechts, 5, E::Betrag0,
                     L::Keine, QStringLiteral("ALT+U")});
        s.push_back({{}, Anzeigespalte::Seite, QStringLiteral("+/-"), 3, A::Mitte, -1, E::Zelle, L::Keine, {}});
        if (!o.OhneUSt)
            s.push_back({QStringLiteral("UStKuerzel"), -1, QStringLiteral("USt"), 4, A::Mitte, -1, E::Zelle, L::Keine, {}});
        s.push_back({{}, Anzeigespalte::GegKto, QStringLiteral("GegKto"), 8, A::Standard, -1, E::Zelle, L::Konto1,
                     QStringLiteral("ALT+G")});
        if (!o.OhneBeleg)
            s.push_back(beleg);
        if (o.MitIdentNr)
            s.push_back({QStringLiteral("Identnummer"), -1, QStringLiteral("IdentNr"), 7, A::Standard, -1, E::Zelle,
                         L::Keine, QStringLiteral("ALT+I")});
        s.push_back(datum);
        if (o.MitVorlage)
            s.push_back(nr);
        s.push_back(text);
    }
    s.push_back(bestand);
    return s;
}

// Names the last column with an editor in each form, the one just before Bestand. If
// TabellenspaltenAufbauen changes its order or captions, this has to follow.
QString Speicherspalte(bool standardform)
{
    return standardform ? QStringLiteral("Ausgabe") : QStringLiteral("Buchungstext");
}
