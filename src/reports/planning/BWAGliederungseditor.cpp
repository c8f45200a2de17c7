/*
 * Keeps the lines of one outline in an ArrayObjekt and changes them there; the database is touched
 * only by BWAGliederungSpeichern at the end. Cells are addressed by a BWASpalte offset from the
 * array's lower column bound, and rows run in ascending line number. LfdNr links a row to its
 * stored record, and a row without one counts as not yet stored. BWAZeileLöschen collects the
 * LfdNr of removed rows in a vector, which must be handed to the save together with the list, or
 * those records stay in the database.
 */
#include "reports/planning/BWAGliederungseditor.h"

#include <algorithm>

#include "core/Programmstatus.h"
#include "platform/dao/Transaktion.h"
#include "reports/outlines/BWA.h"

namespace {

// The column is an offset from the lower bound, so lists based at 0 and at 1 are read alike.
QString Text(const ArrayObjekt& a, int r, int spalte)
{
    return a.Value(r, a.LowerBound(2) + spalte).toString();
}

void Setzen(ArrayObjekt& a, int r, int spalte, const Variant& w)
{
    a.SetValue(r, a.LowerBound(2) + spalte, w);
}

// Null, empty or non-numeric cells give 0, which the save takes as "no stored record".
int32_t Nummer(const ArrayObjekt& a, int r, int spalte)
{
    const Variant v = a.Value(r, a.LowerBound(2) + spalte);
    return v.isNullOrEmpty() || !v.isNumeric() ? 0 : v.toLong();
}

bool Wahr(const ArrayObjekt& a, int r, int spalte)
{
    const Variant v = a.Value(r, a.LowerBound(2) + spalte);
    return !v.isNullOrEmpty() && v.toBool();
}

// Builds an array one row shorter and moves it over the old one. The target row stands still while
// `r` is skipped: with rows 0 to 3 and r = 1, old rows 2 and 3 land in 1 and 2. The default column
// types are set on the new array explicitly.
void ZeileEntfernen(ArrayObjekt& a, int r)
{
    ArrayObjekt neu(a.LowerBound(1), a.UpperBound(1) - 1, a.LowerBound(2), a.UpperBound(2));
    for (int c = a.LowerBound(2); c <= a.UpperBound(2); ++c)
        neu.SetDefaultColumnType(c, a.DefaultColumnType(c));
    for (int z = a.LowerBound(1), ziel = a.LowerBound(1); z <= a.UpperBound(1); ++z) {
        if (z == r)
            continue;
        for (int c = a.LowerBound(2); c <= a.UpperBound(2); ++c)
            neu.SetValue(ziel, c, a.Value(z, c));
        ++ziel;
    }
    a = std::move(neu);
}

void ZeilenTauschen(ArrayObjekt& a, int x, int y)
{
    for (int c = a.LowerBound(2); c <= a.UpperBound(2); ++c) {
        const Variant t = a.Value(x, c);
        a.SetValue(x, c, a.Value(y, c));
        a.SetValue(y, c, t);
    }
}

} // namespace

// Missing parts become empty texts: "A,x;B" gives (A, x), (B, ""), and two empty pairs. Entries
// after the fourth and parts after an entry's second are dropped.
Prozentspalten ProzentspaltenLesen(const QString& definition)
{
    Prozentspalten p;
    const QStringList einträge = definition.split(u';');
    for (int i = 0; i < 4 && i < einträge.size(); ++i) {
        const QStringList teile = einträge[i].split(u',');
        p[size_t(i)].first = teile.value(0).trimmed();
        p[size_t(i)].second = teile.value(1).trimmed();
    }
    return p;
}

QString ProzentspaltenText(const Prozentspalten& spalten)
{
    QStringList l;
    for (const auto& [titel, bezug] : spalten)
        l << titel + u',' + bezug;
    return l.join(u';');
}

int BWAProzentzeile(const ArrayObjekt& a)
{
    for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
        if (Text(a, r, BWASpalte::Zeilenart) == u"P")
            return r;
    return -1;
}

// A V formula may already have put a name into Bezüge before a K line brings it, so the two lists
// are checked separately. V "A" followed by K "a" gives Variablen {a} and Bezüge {A}.
BWAVariablenlisten BWAVariablenErmitteln(const ArrayObjekt& a)
{
    BWAVariablenlisten l;
    for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r) {
        const QString art = Text(a, r, BWASpalte::Zeilenart);
        const QString v = Text(a, r, BWASpalte::Variablen);
        if (art == u"K" && !l.Variablen.contains(v, Qt::CaseInsensitive)) {
            l.Variablen << v;
            if (!l.Bezüge.contains(v, Qt::CaseInsensitive))
                l.Bezüge << v;
        } else if (art == u"V" && !l.Bezüge.contains(v, Qt::CaseInsensitive)) {
            l.Bezüge << v;
        }
    }
    return l;
}

// Takes the number of the last row, not the highest one, so it relies on the list being sorted by
// line number. Gaps are not filled: after 1, 2, 7 comes 8.
int32_t BWANeueZeilennummer(const ArrayObjekt& a)
{
    return a.Count(1) == 0 ? 1 : Nummer(a, a.UpperBound(1), BWASpalte::Zeile) + 1;
}

// The numbers keep their places and the lines change theirs. With 10, 20, 30 and row 1 moved up,
// the exchange gives 20, 10, 30; sorting then brings the moved line, now 10, to row 0. With
// distinct, sorted numbers only the two neighbours swap, so `nachbar` is the moved line's new row.
// LfdNr travels with its line.
int BWAZeileVerschieben(ArrayObjekt& a, int r, bool hoch)
{
    const int nachbar = hoch ? r - 1 : r + 1;
    if (r < a.LowerBound(1) || r > a.UpperBound(1) || nachbar < a.LowerBound(1) || nachbar > a.UpperBound(1))
        return -1;
    const Variant z = a.Value(r, a.LowerBound(2) + BWASpalte::Zeile);
    Setzen(a, r, BWASpalte::Zeile, a.Value(nachbar, a.LowerBound(2) + BWASpalte::Zeile));
    Setzen(a, nachbar, BWASpalte::Zeile, z);
    // Sorted by line number (a stable insertion sort keeps equal numbers in their order).
    for (int i = a.LowerBound(1) + 1; i <= a.UpperBound(1); ++i)
        for (int j = i; j > a.LowerBound(1) && Nummer(a, j - 1, BWASpalte::Zeile) > Nummer(a, j, BWASpalte::Zeile); --j)
            ZeilenTauschen(a, j - 1, j);
    return nachbar;
}

bool BWAZeileLöschen(ArrayObjekt& a, int r, std::vector<int32_t>& gelöscht)
{
    if (r < a.LowerBound(1) || r > a.UpperBound(1) || Text(a, r, BWASpalte::Zeilenart) == u"P")
        return false;
    // The number has to be noted before the row is removed, since `r` then points at the next
    // line.
    gelöscht.push_back(Nummer(a, r, BWASpalte::LfdNr));
    ZeileEntfernen(a, r);
    return true;
}

// Frei starts as the whole chart and loses each account the selection names. With the chart 1000,
// 1200, 1400 and the selection "1200,9999,1200", Zugewiesen holds 1200, 9999 with the substitute
// name, and 1200 again, while Frei keeps 1000 and 1400. An empty selection leaves every account
// free.
BWAKontenverteilung BWAKontenVerteilen(const QString& kontoSelektion, const std::vector<BWAKonto>& kontenplan)
{
    BWAKontenverteilung v;
    v.Frei = kontenplan;
    if (kontoSelektion.trimmed().isEmpty())
        return v;
    for (const QString& teil : kontoSelektion.split(u',')) {
        const QString nr = teil.trimmed();
        if (nr.isEmpty())
            continue;
        const auto imPlan = std::find_if(kontenplan.begin(), kontenplan.end(),
                                         [&](const BWAKonto& k) { return k.KontoNr.compare(nr, Qt::CaseInsensitive) == 0; });
        v.Zugewiesen.push_back(imPlan == kontenplan.end() ? BWAKonto{nr, NichtImKontenplan} : *imPlan);
        const auto frei = std::find_if(v.Frei.begin(), v.Frei.end(),
                                       [&](const BWAKonto& k) { return k.KontoNr.compare(nr, Qt::CaseInsensitive) == 0; });
        // A number listed twice or missing from the chart is not found in Frei, so there is
        // nothing to erase.
        if (frei != v.Frei.end())
            v.Frei.erase(frei);
    }
    return v;
}

QString BWAKontoSelektion(const std::vector<BWAKonto>& zugewiesen)
{
    QStringList l;
    for (const BWAKonto& k : zugewiesen)
        l << k.KontoNr;
    return l.join(u',');
}

int BWAZeileÜbernehmen(ArrayObjekt& a, int r, bool neu, const QString& gliederungsname, const BWAZeileneingabe& e)
{
    if (neu) {
        // Must be computed before the list grows: afterwards the last row would be the new, still
        // empty one, and the result would be 1.
        const int32_t nummer = BWANeueZeilennummer(a);
        // One row more and at least twelve columns, so that all BWASpalte fields can be written
        // even if the list was narrower.
        ArrayObjekt größer(a.LowerBound(1), a.UpperBound(1) + 1, a.LowerBound(2), std::max(a.UpperBound(2), a.LowerBound(2) + 11));
        for (int z = a.LowerBound(1); z <= a.UpperBound(1); ++z)
            for (int c = a.LowerBound(2); c <= a.UpperBound(2); ++c)
                größer.SetValue(z, c, a.Value(z, c));
        a = std::move(größer);
        r = a.UpperBound(1);
        // The empty LfdNr makes the save insert this line instead of updating it.
        Setzen(a, r, BWASpalte::LfdNr, Variant());
        Setzen(a, r, BWASpalte::Zeile, Variant(nummer));
        Setzen(a, r, BWASpalte::Gliederungsname, Variant(gliederungsname));
    }
    // The index is the page number, which is clamped to 0 to 3 below. Every field the chosen page
    // does not use is cleared, so a line changed from K to a heading keeps no accounts, variable
    // or cost centres.
    static const char* const arten[4] = {"Ü", "K", "V", "P"};
    const int seite = std::clamp(e.Seite, 0, 3);
    const bool k = seite == 1;
    Setzen(a, r, BWASpalte::Zeilenart, Variant(QString::fromUtf8(arten[seite])));
    Setzen(a, r, BWASpalte::Zeilentext, Variant(seite == 3 ? QStringLiteral("Definition Prozentspalten") : e.Text));
    Setzen(a, r, BWASpalte::KontoSelektion, Variant(k ? BWAKontoSelektion(e.Konten) : QString()));
    Setzen(a, r, BWASpalte::Variablen,
           Variant(seite == 1 || seite == 2 ? e.Variable : seite == 3 ? ProzentspaltenText(e.Spalten) : QString()));
    // For a K line, whatever is not exactly "S" is stored as "H"; the other line kinds get an
    // empty text.
    Setzen(a, r, BWASpalte::Rechenart, Variant(k ? (e.Rechenart == u"S" ? QStringLiteral("S") : QStringLiteral("H")) : QString()));
    Setzen(a, r, BWASpalte::NullUnterdrückung, Variant(k && e.Nullunterdrückung));
    Setzen(a, r, BWASpalte::KostenstellenSelektion, Variant(k ? e.Kostenstellen : QString()));
    Setzen(a, r, BWASpalte::KostenstellenAlsZusatzSelektion, Variant(k && e.Zusatzselektion));
    Setzen(a, r, BWASpalte::KostenstellenVererben, Variant(k && e.Vererben));
    return r;
}

bool BWAGliederungSpeichern(dao::Database& g, ArrayObjekt& a, const std::vector<int32_t>& gelöscht, QString& meldung)
{
    dao::Database* mandant = OffenerMandant().MandantDatenbank.get();
    // Same order as the BWASpalte columns from Zeile to KostenstellenVererben, because the values
    // are bound to the placeholders by position. A new column has to be added here, in the loop's
    // range and in the placeholder count of the INSERT.
    static const char* const felder[11] = {"Zeile", "Zeilentext", "KontoSelektion", "Variablen", "Zeilenart", "Rechenart",
                                           "Gliederungsname", "Nullunterdrückung", "KostenstellenSelektion",
                                           "KostenstellenAlsZusatzSelektion", "KostenstellenVererben"};
    QStringList namen, zuweisungen;
    for (const char* f : felder) {
        namen << QString::fromUtf8(f);
        zuweisungen << QString::fromUtf8(f) + QStringLiteral(" = ?");
    }
    // Row and new LfdNr of each inserted line. They reach the list only after the commit, so after
    // a failed save the new lines still count as not stored and can be saved again.
    std::vector<std::pair<int, int32_t>> neueNummern;
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        for (int32_t nr : gelöscht) {
            // Lines that were added and deleted without a save in between have no record to
            // remove.
            if (nr <= 0)
                continue;
            // Without an open client database only the outline line itself is deleted.
            if (mandant)
                mandant->Execute(QStringLiteral("DELETE FROM PlanzahlenBWAGliederung WHERE BWAGliederungstexteLfdNr = ?"),
                                 dao::dbFailOnError, {Variant(nr)});
            g.Execute(QStringLiteral("DELETE FROM BWAGliederungstexte WHERE LfdNr = ?"), dao::dbFailOnError, {Variant(nr)});
        }
        for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r) {
            std::vector<Variant> werte;
            for (int c = BWASpalte::Zeile; c <= BWASpalte::KostenstellenVererben; ++c) {
                Variant v = a.Value(r, a.LowerBound(2) + c);
                // From NullUnterdrückung on, all columns but KostenstellenSelektion are yes/no
                // fields; an empty cell is written as false. Empty text cells further down become
                // empty strings.
                if (c >= BWASpalte::NullUnterdrückung && c != BWASpalte::KostenstellenSelektion)
                    v = Variant(Wahr(a, r, c));
                else if (c == BWASpalte::Zeile)
                    v = Variant(Nummer(a, r, c));
                else if (v.isEmpty())
                    v = Variant(QString());
                werte.push_back(v);
            }
            const int32_t nr = Nummer(a, r, BWASpalte::LfdNr);
            if (nr > 0) {
                std::vector<Variant> ändern = werte;
                ändern.push_back(Variant(nr));
                g.Execute(QStringLiteral("UPDATE BWAGliederungstexte SET ") + zuweisungen.join(QStringLiteral(", "))
                              + QStringLiteral(" WHERE LfdNr = ?"),
                          dao::dbFailOnError, ändern);
                // When the update hits no record, the line is no longer stored; it falls through
                // to the INSERT and gets a new LfdNr.
                if (g.RecordsAffected() > 0)
                    continue;
            }
            g.Execute(QStringLiteral("INSERT INTO BWAGliederungstexte (") + namen.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (?")
                          + QStringLiteral(", ?").repeated(10) + u')',
                      dao::dbFailOnError, werte);
            // Reads the LfdNr just given as the highest in the table, which relies on the counter
            // rising with each insert. It has to follow its own INSERT directly, before the next
            // line is added.
            dao::RecordsetPtr id = g.OpenRecordset(QStringLiteral("SELECT Max(LfdNr) FROM BWAGliederungstexte"), dao::RecordsetTyp::Snapshot,
                                                   dao::dbReadOnly);
            neueNummern.emplace_back(r, id->Value(0).toLong());
            id->Close();
        }
        t.Commit();
    } catch (const dao::Fehler& f) {
        meldung = QStringLiteral("Fehler beim Speichern der BWA-Gliederung!\r\r") + dao::Fehlerzeilen(f)
                  + QStringLiteral("\r\rEs wurde nichts gespeichert.");
        return false;
    }
    for (const auto& [r, nr] : neueNummern)
        Setzen(a, r, BWASpalte::LfdNr, Variant(nr));
    return true;
}
