// The outputs of a GuV/Bilanz outline: the rows of the outline tab, the account proof, the list of
// outline names and the default outlines.
#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Monatswerte.h"
#include "reports/outlines/Gliederung.h"
#include "reports/outlines/Journalsummen.h"
#include "reports/outlines/Kontennachweis.h"

namespace {

// The counter `römisch` runs from 1 to 20 and is used as an index with - 1, so this table and the
// wrap at 20 in `Nummer` must change together.
const char* const Römisch[20] = {"I",  "II",  "III",  "IV",  "V",  "VI",  "VII",  "VIII",  "IX",  "X",
                                 "XI", "XII", "XIII", "XIV", "XV", "XVI", "XVII", "XVIII", "XIX", "XX"};

// How one outline level is counted: by letters, Roman numerals or plain numbers. Each level from 1
// to 3 gets its own kind, so in either order exactly one level is Roman.
enum class Zählart { Buchstabe, Römisch, Zahl };

// The numbering of one run of the outline tab.
struct Nummerierung {
    // Sets the kind of counting per level and puts the three counters on their first value. Slot 0
    // of `nächste` stays empty because level 0 carries no number.
    explicit Nummerierung(int16_t folge)
    {
        // `arten` is indexed by level - 1, while `nächste` is indexed by the level itself.
        arten = folge == 0 ? std::array{Zählart::Buchstabe, Zählart::Römisch, Zählart::Zahl}
                           : std::array{Zählart::Zahl, Zählart::Buchstabe, Zählart::Römisch};
        for (int l = 1; l <= 3; ++l)
            nächste[size_t(l)] = Start(l);
    }
    // The first value of level l, used for the initial state and again when a higher-ranking line
    // restarts the level. l must be 1 to 3, since it indexes `arten` with l - 1.
    QString Start(int l) const
    {
        switch (arten[size_t(l - 1)]) {
        case Zählart::Buchstabe:
            return QStringLiteral("A");
        case Zählart::Römisch:
            return QStringLiteral("I");
        case Zählart::Zahl:
            break;
        }
        return QStringLiteral("1");
    }
    // The number text of a numbered line of level l (0 to 3), "" for level 0.
    QString Nummer(int l)
    {
        // The waiting value is handed out first and then advanced, so `nächste` holds what the
        // following line of that level will get. Example with order 0: rows of level 2, 2, 1, 2
        // give "I. ", "II. ", a letter and again "I. ", because the level 1 row restarts level 2.
        QString n;
        if (l >= 1) {
            n = nächste[size_t(l)];
            switch (arten[size_t(l - 1)]) {
            case Zählart::Buchstabe:
                WertHochzählen(nächste[size_t(l)]);
                break;
            case Zählart::Zahl:
                nächste[size_t(l)] = QString::number(nächste[size_t(l)].toLongLong() + 1);
                break;
            case Zählart::Römisch:
                // Roman numerals are not derived from their text but from the counter. After "XIX"
                // is given out the counter is 20 and "XX" waits; after "XX" it returns to 1 and
                // "I" follows.
                römisch = römisch >= 20 ? 1 : römisch + 1;
                nächste[size_t(l)] = QString::fromLatin1(Römisch[römisch - 1]);
                break;
            }
        }
        // When the outline climbs back to a lower level number, all deeper levels start over,
        // while level l keeps counting. A numbered line of level 0 gets no number itself but still
        // triggers this restart.
        if (l < vorige)
            for (int t = 3; t > l; --t) {
                nächste[size_t(t)] = Start(t);
                // The Roman counter has to go back together with its text; otherwise the restarted
                // level would show "I" and then jump to wherever the counter had stopped.
                if (arten[size_t(t - 1)] == Zählart::Römisch)
                    römisch = 1;
            }
        // The full stop and blank are added only to a real number, so that level 0 lines get no
        // stray ". " before their text.
        return n.isEmpty() ? n : n + QStringLiteral(". ");
    }

    // Kind of counting for levels 1 to 3, at index level - 1; fixed for the whole run.
    std::array<Zählart, 3> arten{};
    // The next number text to hand out, at index level; slot 0 is unused.
    std::array<QString, 4> nächste;
    // Position of the waiting Roman numeral, 1 to 20. One counter is enough because only one level
    // is Roman.
    int römisch = 1;
    int vorige = 0;   // level of the previous displayed row
};

// A string of n blanks; a negative n gives an empty string.
QString Leer(int n)
{
    return QString(std::max(n, 0), QLatin1Char(' '));
}

}  // namespace

// Sets up the columns first and then fills the rows from a callback that runs once per evaluated
// line. The callback decides whether the line is shown, numbers and indents it, computes the extra
// columns and finally adds the account rows below it. Rows must be handled in evaluation order,
// since both the numbering and the variables build up from line to line.
void GliederungAnzeigeBerechnen(const Gliederungseingaben& ein, Listenergebnis& e)
{
    Nummerierung nr(ein.Hochzählfolge);
    ArrayObjekt& a = e.Auswertungsdaten;
    // Rows run from 1 to 0, which leaves the array empty but with its columns 0 to 5 defined;
    // `AppendRow` adds the rows later.
    a.ReDim(1, 0, 0, 5);
    a.SetColumnTypes({Arraytyp::Integer, Arraytyp::String, Arraytyp::Currency, Arraytyp::Currency, Arraytyp::Currency,
                      Arraytyp::Currency});
    static const std::array<std::array<double, 5>, 4> breiten = {{{0.46, 0.12, 0.12, 0.12, 0.01},
                                                                  {0.68, 0.14, 0.01, 0.01, 0.01},
                                                                  {0.58, 0.12, 0.12, 0.12, 0.01},
                                                                  {0.80, 0.01, 0.01, 0.01, 0.01}}};
    const size_t fall = ein.MitVorjahreswerten ? (ein.MitRechenspalten ? 0 : 1) : (ein.MitRechenspalten ? 2 : 3);
    // Captions and alignment are set only when the result does not have its six columns yet, and
    // only then is `NeuerAufbau` raised. A later run with the same result just refreshes widths
    // and visibility below.
    if (e.Spalten.size() != 6) {
        e.Spalten.assign(6, Listenspalte());
        const char* titel[6] = {"Ebene", "Text", "Jahreswert", "Vorjahr", "Rechen1", "Rechen2"};
        for (size_t c = 0; c < 6; ++c) {
            e.Spalten[c].Caption = QString::fromUtf8(titel[c]);
            e.Spalten[c].Alignment = c <= 1 ? Ausrichtung::Links : Ausrichtung::Rechts;
            // Sorting by a column would tear headings, numbered lines and their account rows
            // apart, as their meaning lies in their order.
            e.Spalten[c].Sortierbar = false;
        }
        e.Spalten[0].Visible = false;
        e.NeuerAufbau = true;
    }
    // Column 0, the level, is hidden and has no entry in the width table, hence c - 1.
    for (size_t c = 1; c <= 5; ++c)
        e.Spalten[c].Breite = breiten[fall][c - 1];
    e.Spalten[3].Visible = ein.MitVorjahreswerten;
    e.Spalten[4].Visible = ein.MitRechenspalten;
    e.Spalten[5].Visible = ein.MitRechenspalten;
    // Without a database the caller still gets prepared columns and an empty row array.
    if (!ein.Gliederungen)
        return;

    // A negative indentation counts as none.
    const int einrückung = std::max<int>(ein.Einrückung, 0);
    GliederungZeilenAuswerten(
        *ein.Gliederungen, ein.Name, ein.Jahr, ein.VonMonat, ein.BisMonat,
        [&](const Gliederungszeile& z, const Gliederungswerte& w, const Gliederungsvariablen& v) {
            // Lines without a selection, such as headings, skip the hiding rules below and are
            // shown even with zero values.
            const bool auswahl = !z.Selektion.trimmed().isEmpty();
            if (auswahl) {
                // With zero suppression the line starts out hidden and is brought back only by a
                // value the user can see. Example: year 0 and previous year 150 is shown when the
                // previous year column is on, but stays hidden when it is off.
                bool verborgen = z.NullUnterdrückung;
                if ((!w.Jahr.isZero() || !w.Vorjahr.isZero()) && verborgen) {
                    verborgen = false;
                    if (w.Jahr.isZero() && !ein.MitVorjahreswerten)
                        verborgen = true;
                }
                // A variable line with a selection only feeds variables for later formulas, so it
                // gets no row whatever its values are.
                if (!z.Positionsart)
                    verborgen = true;
                // Leaving here, before the numbering, means that a hidden line uses up no number
                // and does not change `vorige`. Only this callback ends; the evaluation goes on
                // with the next line.
                if (verborgen)
                    return;
            }
            // A level outside 0 to 3 is treated as 0 for numbering and indentation, which keeps
            // the index into `nächste` in range. Column 0 still receives the level as stored.
            const int l = z.Gliederungsebene >= 0 && z.Gliederungsebene <= 3 ? z.Gliederungsebene : 0;
            QString nummer;
            if (z.AutoNummerierung)
                nummer = nr.Nummer(l);
            // Must follow the call of `Nummer`, which compares the new level with that of the row
            // before. It is set for unnumbered rows too.
            nr.vorige = l;
            const int r = a.AppendRow();
            a.SetValue(r, 0, Variant(z.Gliederungsebene));
            // Indentation comes before the number: level 2 with 3 blanks per level puts 6 blanks
            // in front.
            QString text = Leer(l * einrückung) + nummer + z.Text;
            // An empty line, used as a spacer in the outline, gets a no-break space so that its
            // cell is not blank.
            if (text.trimmed().isEmpty())
                text = QString(QChar(0xA0));
            a.SetValue(r, 1, Variant(text));
            a.SetValue(r, 2, Variant(w.Jahr));
            a.SetValue(r, 3, Variant(w.Vorjahr));
            // The formula sees the variables as they stand after this line's own assignment, so it
            // can use sums of this and earlier lines but not of later ones. Without a formula the
            // cell stays unset instead of showing 0.
            if (!z.Rechenspalte1.trimmed().isEmpty())
                a.SetValue(r, 4, Variant(GliederungFormelBerechnen(z.Rechenspalte1, v, Formelart::Suffixe)));
            if (!z.Rechenspalte2.trimmed().isEmpty())
                a.SetValue(r, 5, Variant(GliederungFormelBerechnen(z.Rechenspalte2, v, Formelart::Suffixe)));
            // Account rows need accounts: a line without a selection has none, and a formula line
            // ("V") draws its value from variables.
            if (!z.Kontenaufteilung || !auswahl || z.Selektionsart == QStringLiteral("V"))
                return;
            for (const Gliederungsteil& t : w.Teile)
                for (const Gliederungskonto& k : t.Konten) {
                    const Currency jahr = k.Jahr.value_or(Currency());
                    // With zero suppression and no previous year column, the previous year's value
                    // counts as zero. An account with year 0 and previous year 80 is then skipped
                    // instead of appearing as a row that shows only zero.
                    const Currency vorjahr = z.NullUnterdrückung && !ein.MitVorjahreswerten ? Currency() : k.Vorjahr.value_or(Currency());
                    if (jahr.isZero() && vorjahr.isZero())
                        continue;
                    const int b = a.AppendRow();
                    // Level 4 lies below the three numbered levels and marks a breakdown row.
                    // These rows leave `vorige` alone, so the numbering continues as if they were
                    // not there.
                    a.SetValue(b, 0, Variant(int16_t(4)));
                    a.SetValue(b, 1, Variant(Leer(4 * einrückung) + k.KontoNr + QLatin1Char(' ') + k.Kontotext));
                    a.SetValue(b, 2, Variant(jahr));
                    a.SetValue(b, 3, Variant(vorjahr));
                }
        },
        ein.GuV);
}

// Uses the same evaluation as the outline tab, but keeps lines that the tab hides: variable lines
// and lines with zero values get their rows here as well. Columns 0, 1 and 6 describe the line and
// repeat on each of its rows; columns 2 to 5 belong to the account.
void GliederungAuswerten(Listenergebnis& e, int16_t jahr, int16_t von, int16_t bis, const QString& name, dao::Database& gdb,
                         std::optional<bool> guv)
{
    KontennachweisTabelleVorbereiten(e, {{QStringLiteral("Text"), {}, Arraytyp::String},
                                         {QStringLiteral("Variablenzuweisung"), {}, Arraytyp::String},
                                         {QStringLiteral("KontoNr"), {}, Arraytyp::String},
                                         {QStringLiteral("KontoBezeichnung"), {}, Arraytyp::String},
                                         {QStringLiteral("Jahreswert"), {}, Arraytyp::Currency},
                                         {QStringLiteral("Vorjahreswert"), {}, Arraytyp::Currency},
                                         {QStringLiteral("Variablenzeile"), {}, Arraytyp::Boolean}});
    ArrayObjekt& a = e.Auswertungsdaten;
    const bool gelesen = GliederungZeilenAuswerten(gdb, name, jahr, von, bis, [&](const Gliederungszeile& z, const Gliederungswerte& w,
                                                                               const Gliederungsvariablen&) {
        // Headings and spacers take no accounts and have nothing to prove.
        if (z.Selektion.trimmed().isEmpty())
            return;
        // Appends a row with the cells shared by all rows of the line and returns its index for
        // the account cells. A variable line is labelled with its sort number, for example
        // "Variablenzeile 00003:" followed by its text.
        auto neueZeile = [&]() {
            const int r = a.AppendRow();
            a.SetValue(r, 0, Variant(z.Positionsart ? z.Text : QStringLiteral("Variablenzeile ") + z.SortierNr + QLatin1Char(':') + z.Text));
            if (!z.VariablenZuweisung.trimmed().isEmpty())
                a.SetValue(r, 1, Variant(z.VariablenZuweisung.trimmed()));
            a.SetValue(r, 6, Variant(!z.Positionsart));
            return r;
        };
        // A formula has no accounts, so it gets a single row with "VAR" in place of the account
        // number and the formula in place of the account name.
        if (z.Selektionsart == QStringLiteral("V")) {
            const int r = neueZeile();
            a.SetValue(r, 2, Variant(QStringLiteral("VAR")));
            a.SetValue(r, 3, Variant(z.Selektion));
            a.SetValue(r, 4, Variant(w.Jahr));
            a.SetValue(r, 5, Variant(w.Vorjahr));
            return;
        }
        for (const Gliederungsteil& t : w.Teile) {
            // The row is created before the accounts are looked at, so a part of the selection
            // that matched nothing still shows up as one row without an account. The first account
            // fills this row and each further one gets its own: three accounts give three rows,
            // none gives one.
            int r = neueZeile();
            for (size_t i = 0; i < t.Konten.size(); ++i) {
                if (i > 0)
                    r = neueZeile();
                const Gliederungskonto& k = t.Konten[i];
                // A missing value leaves the cell unset, which keeps "no values in that year"
                // apart from a balance of zero.
                if (k.Jahr)
                    a.SetValue(r, 4, Variant(*k.Jahr));
                if (k.Vorjahr)
                    a.SetValue(r, 5, Variant(*k.Vorjahr));
                a.SetValue(r, 2, Variant(k.KontoNr));
                // The name is read from the current record of `KontenTabelle`, so it may be read
                // only straight after a successful `KontoVorhanden` for the same account.
                if (KontoVorhanden(Variant(k.KontoNr)))
                    a.SetValue(r, 3, OffenerMandant().KontenTabelle->Value(QStringLiteral("Bezeichnung")));
            }
        }
    }, guv);
    // After a failed read the evaluation has already shown its message, and the table is not
    // displayed.
    if (gelesen)
        KontennachweisTabelleAnzeigen(e);
}

// Builds the list first and then settles the selection in steps: first entry if asked for, then
// the last used name, then the first entry as fallback. A read error is swallowed, and the list
// keeps the names read up to then.
Gliederungsnamen GliederungsnamenLaden(dao::Database& gdb, bool mitNeu, bool erstenWählen, const QString& art)
{
    Gliederungsnamen g;
    try {
        QString sql = QStringLiteral("SELECT DISTINCT Name FROM Gliederungstexte ");
        std::vector<Variant> werte;
        if (!art.isEmpty()) {
            sql += QStringLiteral("WHERE Gliederungsart = ? ");
            // The comparison is exact: "TRUE" in capitals means GuV, any other non-empty text
            // Bilanz.
            werte.push_back(Variant(art == QStringLiteral("TRUE")));
        }
        // `werte` holds one value exactly when the WHERE clause with its placeholder was added;
        // the two must stay in step.
        dao::RecordsetPtr rs = gdb.OpenRecordset(sql + QStringLiteral("ORDER BY Name"), dao::RecordsetTyp::Snapshot, dao::dbReadOnly, werte);
        for (; !rs->Eof(); rs->MoveNext())
            if (!rs->Value(0).isNullOrEmpty())
                g.Namen << rs->Value(0).toString();
        rs->Close();
    } catch (const dao::Fehler&) {
    }
    // Appended after reading, so it stands last regardless of the sort order. If no outline exists
    // it is entry 0 and can become the selected one.
    if (mitNeu)
        g.Namen << QStringLiteral("Neu (ohne Titel)");
    if (!g.Namen.isEmpty() && erstenWählen)
        g.Auswahl = 0;
    // The last used name is stored per kind, so without a kind there is none to look up, and the
    // selection stays at 0 or -1.
    if (art.isEmpty())
        return g;
    const QString letzte = EinstellungLesen(QStringLiteral("GliederungName") + (art == QStringLiteral("TRUE") ? QStringLiteral("GuV") : QStringLiteral("Bilanz")),
                                            Variant(QString()))
                               .trimmed();
    // A stored name that is no longer in the list changes nothing. Upper and lower case are
    // ignored in the comparison.
    if (!letzte.isEmpty())
        for (int i = 0; i < g.Namen.size(); ++i)
            if (g.Namen[i].compare(letzte, Qt::CaseInsensitive) == 0) {
                g.Auswahl = i;
                break;
            }
    // With a kind given, a non-empty list ends up with a selected entry even when `erstenWählen`
    // is false.
    if (g.Auswahl < 0 && !g.Namen.isEmpty())
        g.Auswahl = 0;
    return g;
}

namespace {

// The default GuV lines: text, selection, variables, level, debit minus credit, kind, numbered.
const char* const StandardGuV[] = {
    "Umsatzerlöse||ERLÖS|1|False|K|True",
    "Erhöhung oder Verminderung des Bestands an fertigen und unfertigen Erzeugnissen||ERLÖS|1|False|K|True",
    "Andere aktivierte Eigenleistungen||ERLÖS|1|False|K|True",
    "Sonstige betriebliche Erträge||ERLÖS|1|False|K|True",
    "Materialaufwand||AUFWAND|1|True|K|True",
    "Aufwendungen für Roh-, Hilfs- u. Betriebsstoffe u. für bezogene Waren||AUFWAND|2|True|K|True",
    "Aufwendungen für bezogene Leistungen||AUFWAND|2|True|K|True",
    "Personalaufwand||AUFWAND|1|True|K|True",
    "Löhne und Gehälter||AUFWAND|2|True|K|True",
    "Soziale Abgaben und Aufwendungen für Alterversorgung u. für Unterstützung||AUFWAND|2|True|K|True",
    "Abschreibungen||AUFWAND|1|True|K|True",
    "Auf immaterielle Vermögensgegenstände des Anlagevermögens und Sachanlagen||AUFWAND|2|True|K|True",
    "Auf Vermögensgegenstände des Umlaufvermögens||AUFWAND|2|True|K|True",
    "Sonstige betriebliche Aufwendungen||AUFWAND|1|True|K|True",
    "Erträge aus Beteiligungen, davon aus verbundenen Unternehmen||ERLÖS|1|False|K|True",
    "Erträge aus Wertpapieren u. Ausleihg. des Finanzanlageverm. aus verbund. Untern.||ERLÖS|1|False|K|True",
    "Sonstige Zinsen und ähnliche Erträge, davon aus verbundenen Unternehmen||ERLÖS|1|False|K|True",
    "Abschreibungen auf Finanzanlagen u. auf Wertpapiere des Umlaufvermögens||AUFWAND|1|True|K|True",
    "Zinsen und ähnliche Aufwendungen, davon an verbundene Unternehmen||AUFWAND|1|True|K|True",
    "Ergebnis der gewöhnlichen Geschäftstätigkeit|ERLÖS - AUFWAND||1|False|V|True",
    "Außerordentliche Erträge||ERLÖS , ERLÖS2|1|False|K|True",
    "Außerordentliche Aufwendungen||AUFWAND , AUFWAND2|1|True|K|True",
    "Außerordentliches Ergebnis|ERLÖS2 - AUFWAND2||1|False|V|True",
    "Steuern vom Einkommen und vom Ertrag||AUFWAND|1|True|K|True",
    "Sonstige Steuern||AUFWAND|1|True|K|True",
    "Jahresüberschuß / Fehlbetrag|ERLÖS - AUFWAND||1|False|V|True",
};

// The default Bilanz positions: level and text; A Aktiva, P Passiva, other lines in full.
struct Bilanzzeile {
    char Art;   // 'A', 'P' or 0 for a line given in full
    // Used for 'A' and 'P' only; a line given in full carries its level in its text.
    int Ebene;
    const char* Text;
};
// The order of the entries becomes the sort order of the outline. Each sum line must therefore
// come after all lines that add to its variable AKTIVA or PASSIVA.
const Bilanzzeile StandardBilanz[] = {
    {0, 0, "Aktivseite||AKTIVA|0|True|K|False"},
    {'A', 1, "Anlagevermögen"},
    {'A', 2, "Immaterielle Vermögensgegenstände"},
    {'A', 3, "Konzessionen, gewerbl. Schutzrechte u. ähnl. Rechte u. Werte sowie Lizenzen"},
    {'A', 3, "Geschäfts- oder Firmenwert"},
    {'A', 3, "Geleistete Anzahlungen"},
    {'A', 2, "Sachanlagen"},
    {'A', 3, "Grundstücke, -gleiche Rechte u. Bauten einschl. Bauten auf fremden Grundst."},
    {'A', 3, "Technische Anlagen und Maschinen"},
    {'A', 3, "Andere Anlagen, Betriebs- u. Geschäftsausstattung"},
    {'A', 3, "Geleistete Anzahlungen u. Anlagen im Bau"},
    {'A', 2, "Finanzanlagen"},
    {'A', 3, "Anteile an verbundenen Unternehmen"},
    {'A', 3, "Ausleihungen an verbundene Unternehmen"},
    {'A', 3, "Beteiligungen"},
    {'A', 3, "Ausleihungen an Unternehmen, mit denen ein Beteiligungsverhältnis besteht"},
    {'A', 3, "Wertpapiere des Anlagevermögens"},
    {'A', 3, "Sonstige Ausleihungen"},
    {'A', 1, "Umlaufvermögen"},
    {'A', 2, "Vorräte"},
    {'A', 3, "Roh-, Hilfs- u. Betriebsstoffe"},
    {'A', 3, "Unfertige Erzeugnisse, unfertige Leistungen"},
    {'A', 3, "Fertige Erzeugnisse und Waren"},
    {'A', 3, "Geleistete Anzahlungen"},
    {'A', 2, "Forderungen u. sonstige Vermögensgegenstände"},
    {'A', 3, "Forderungen aus Lieferungen und Leistungen"},
    {'A', 3, "Forderungen gegen verbundene Unternehmen"},
    {'A', 3, "Forderungen gegen Unternehmen, mit denen ein Beteiligungsverhältnis besteht"},
    {'A', 3, "Sonstige Vermögensgegenstände"},
    {'A', 2, "Wertpapiere"},
    {'A', 3, "Anteile an verbundenen Unternehmen"},
    {'A', 3, "Eigene Anteile"},
    {'A', 3, "Sonstige Wertpapiere"},
    {'A', 2, "Schecks, Kassenbest., Bundesbk.- u. Postgiroguthaben, Guth. b. Kreditinstituten"},
    {'A', 1, "Rechnungsabgrenzungsposten"},
    {0, 0, "|||||K|False"},
    {0, 0, "Summe Aktiva|AKTIVA||1|False|V|False"},
    {0, 0, "|||||K|False"},
    {0, 0, "Passivseite||PASSIVA|0|False|K|False"},
    {'P', 1, "Eigenkapital"},
    {'P', 2, "Gezeichnetes Kapital"},
    {'P', 2, "Kapitalrücklage"},
    {'P', 2, "Gewinnrücklagen"},
    {'P', 3, "Gesetzliche Rücklage"},
    {'P', 3, "Rücklage für eigene Anteile"},
    {'P', 3, "Satzungsmäßige Rücklagen"},
    {'P', 3, "Andere Gewinnrücklagen"},
    {'P', 2, "Gewinnvortrag / Verlustvortrag"},
    {'P', 2, "Jahresüberschuß / Jahresfehlbetrag"},
    {'P', 1, "Rückstellungen"},
    {'P', 3, "Rückstellungen für Pensionen u. ähnliche Verpflichtungen"},
    {'P', 3, "Steuerrückstellungen"},
    {'P', 3, "Sonstige Rückstellungen"},
    {'P', 1, "Verbindlichkeiten"},
    {'P', 3, "Anleihen, davon konvertibel"},
    {'P', 3, "Verbindlichkeiten gegenüber Kreditinstituten"},
    {'P', 3, "Erhaltene Anzahlungen auf Bestellungen"},
    {'P', 3, "Verbindlichkeiten aus Lieferungen u. Leistungen"},
    {'P', 3, "Verbindlichkeiten aus der Annahme gezog. Wechsel u. der Ausstellung eig. Wechsel"},
    {'P', 3, "Verbindlichkeiten gegenüber verbundenen Unternehmen"},
    {'P', 3, "Verbindlichkeiten gegen Unternehmen, mit denen ein Beteiligungsverhältnis besteht"},
    {'P', 3, "Sonstige Verbindlichkeiten, davon aus Steuern im Rahmen der soz. Sicherheit"},
    {'P', 1, "Rechnungsabgrenzungsposten"},
    {0, 0, "|||||V|False"},
    {0, 0, "Summe Passiva|PASSIVA||1|False|V|False"},
};

}  // namespace

// Brings each variant into the same form first, lines of fields separated by "|", and then writes
// them in one loop. The numbers start at "00001" on each call, so the name is expected to have no
// lines of this kind yet.
void StandardGliederungAnlegen(bool guv, bool standardtexte, const QString& name, dao::Database& gdb)
{
    QStringList zeilen;
    // This line has only six fields; the seventh, the automatic numbering, is left out on purpose
    // of the check further down.
    if (!standardtexte)
        zeilen << QStringLiteral("Bitte hier Ihren Text eingeben|||1|False|K");
    else if (guv)
        for (const char* z : StandardGuV)
            zeilen << QString::fromUtf8(z);
    else
        for (const Bilanzzeile& b : StandardBilanz)
            zeilen << (b.Art == 0 ? QString::fromUtf8(b.Text)
                                  : QString::fromUtf8(b.Text) + (b.Art == 'A' ? QStringLiteral("||AKTIVA|%1|True|K|True")
                                                                              : QStringLiteral("||PASSIVA|%1|False|K|True"))
                                                                    .arg(b.Ebene));
    try {
        // If an error leaves the block before `Commit`, the lines added so far are not kept, so no
        // half outline remains.
        dao::Transaktion t(ArbeitsbereichHolen());
        dao::RecordsetPtr rs = gdb.OpenRecordset(QStringLiteral("Gliederungstexte"), dao::RecordsetTyp::Table);
        int nr = 0;
        for (const QString& zeile : zeilen) {
            // The fields are found by position, so empty ones must survive the split:
            // "Umsatzerlöse||ERLÖS|1|False|K|True" has an empty selection at 1 and its variable at
            // 2.
            const QStringList teil = SelektionTeilen(zeile, QStringLiteral("|"));
            rs->AddNew();
            // Five digits with leading zeros make the text order equal to the numeric order:
            // "00009" sorts before "00010", while "9" would sort after "10".
            rs->SetValue(QStringLiteral("SortierNr"), Variant(QStringLiteral("%1").arg(++nr, 5, 10, QLatin1Char('0'))));
            rs->SetValue(QStringLiteral("Text"), Variant(teil.value(0)));
            rs->SetValue(QStringLiteral("Selektion"), Variant(teil.value(1)));
            rs->SetValue(QStringLiteral("VariablenZuweisung"), Variant(teil.value(2)));
            // An empty field, as in the spacer lines, converts to level 0.
            rs->SetValue(QStringLiteral("Gliederungsebene"), Variant(int16_t(teil.value(3).toShort())));
            rs->SetValue(QStringLiteral("Rechenart"), Variant(teil.value(4) == QStringLiteral("True")));
            rs->SetValue(QStringLiteral("Selektionsart"), Variant(teil.value(5)));
            // `value` gives an empty string for a field that is not there; the column is then not
            // written and keeps what a new record has.
            if (!teil.value(6).isEmpty())
                rs->SetValue(QStringLiteral("AutoNummerierung"), Variant(teil.value(6) == QStringLiteral("True")));
            rs->SetValue(QStringLiteral("Positionsart"), Variant(true));
            rs->SetValue(QStringLiteral("Gliederungsart"), Variant(guv));
            rs->SetValue(QStringLiteral("Name"), Variant(name));
            rs->Update();
        }
        rs->Close();
        t.Commit();
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Speichern der neuen Gliederungszeile!\rNr: ") + QString::number(f.Nummer)
               + QStringLiteral(" Beschreibung: ") + f.Beschreibung);
    }
}

// Walks through the form's lines and, per line, its two value columns. Array columns 3 + c and 5 +
// c hold kind and entries, and the balance goes to result column 3 + c, so c = 2 reads columns 5
// and 7 and writes column 5. An account named in both value columns gets two rows.
void GliederungKontenAnzeigen(const ArrayObjekt& eür, Listenergebnis& e, int16_t jahr, int16_t von)
{
    KontennachweisTabelleVorbereiten(e, {{QStringLiteral("Text"), {}, Arraytyp::String},
                                         {QStringLiteral("PlusMinus"), {}, Arraytyp::String},
                                         {QStringLiteral("KontoNr"), {}, Arraytyp::String},
                                         {QStringLiteral("KontoBezeichnung"), {}, Arraytyp::String},
                                         {QStringLiteral("WertSpalte1"), {}, Arraytyp::Currency},
                                         {QStringLiteral("WertSpalte2"), {}, Arraytyp::Currency}});
    ArrayObjekt& a = e.Auswertungsdaten;
    for (int r = eür.LowerBound(1); r <= eür.UpperBound(1); ++r) {
        for (int c = 1; c <= 2; ++c) {
            const Variant artWert = eür.Value(r, 3 + c);
            bool ok = false;
            const int art = artWert.isNullOrEmpty() ? 0 : int(artWert.toDouble(&ok));
            // Kind 0, an empty cell or a negative number means that this value column takes no
            // accounts.
            if (art <= 0)
                continue;
            const Variant einträge = eür.Value(r, 5 + c);
            if (einträge.isNullOrEmpty() || einträge.toString().trimmed().isEmpty())
                continue;
            for (const QString& teil : SelektionTeilen(einträge.toString(), QStringLiteral("|"))) {
                if (teil.isEmpty())
                    continue;
                // The first character is the sign and the rest the account number: "-8300" gives
                // "-" and "8300". An entry without a sign would lose its first digit.
                const QString konto = teil.mid(1).trimmed();
                if (!KontoVorhanden(Variant(konto)))
                    continue;
                const Variant bezeichnung = OffenerMandant().KontenTabelle->Value(QStringLiteral("Bezeichnung"));
                Currency wert;
                // `MonatswerteSaldo` works on the values loaded just before, so the two calls
                // belong together. If nothing could be loaded the row still appears, with a
                // balance of zero.
                if (MonatswerteLaden(konto, jahr, false))
                    wert = MonatswerteSaldo(von, 12, art == 1);
                // Kind 1 was summed as debit minus credit, any other positive kind as credit minus
                // debit. The sign goes into its own column and leaves the balance as it is.
                const int z = a.AppendRow();
                a.SetValue(z, 0, eür.Value(r, 1));
                a.SetValue(z, 1, Variant(teil.left(1)));
                a.SetValue(z, 2, Variant(konto));
                a.SetValue(z, 3, bezeichnung.isNullOrEmpty() ? Variant(QString()) : bezeichnung);
                a.SetValue(z, 3 + c, Variant(wert));
            }
        }
    }
    KontennachweisTabelleAnzeigen(e);
}

void KategorienAuswerten(const ArrayObjekt& kategorien, Listenergebnis& e, int16_t jahr, int16_t von, int16_t bis, int32_t kategorie)
{
    KontennachweisTabelleVorbereiten(e, {{QStringLiteral("Text"), {}, Arraytyp::String},
                                         {QStringLiteral("KontoNr"), {}, Arraytyp::String},
                                         {QStringLiteral("KontoBezeichnung"), {}, Arraytyp::String},
                                         {QStringLiteral("Jahreswert"), {}, Arraytyp::Currency},
                                         {QStringLiteral("Vorjahreswert"), {}, Arraytyp::Currency},
                                         {QStringLiteral("Art"), {}, Arraytyp::String}});
    std::vector<int> zeilen;
    // Looks for the first row with the chosen number; for -1 no row matches and the list stays
    // empty.
    for (int r = kategorien.LowerBound(1); r <= kategorien.UpperBound(1); ++r)
        if (kategorie != -1 && kategorien.Value(r, 4).toDouble() == double(kategorie)) {
            zeilen = {r};
            break;
        }
    // An empty list stands both for "all" and for a number that was not found.
    if (zeilen.empty())
        for (int r = kategorien.LowerBound(1); r <= kategorien.UpperBound(1); ++r)
            zeilen.push_back(r);
    ArrayObjekt& a = e.Auswertungsdaten;
    for (const int r : zeilen) {
        const QString art = kategorien.Value(r, 3).toString().toUpper();
        // Only "GE" and "BP" are turned to credit minus debit; any other kind, even an unknown
        // one, takes debit minus credit.
        const bool soll = art != QStringLiteral("GE") && art != QStringLiteral("BP");
        // The try block stands inside the loop so that an error in one category does not keep the
        // following ones from being read.
        try {
            // The accounts come from Konten, so a number assigned to the category but not present
            // there gives no row.
            dao::RecordsetPtr rs = OffenerMandant().MandantDatenbank->OpenRecordset(
                QStringLiteral("SELECT KontoNr, Bezeichnung FROM Konten WHERE KontoNr IN(SELECT KontoNr FROM KategorienKontoNr"
                               " WHERE KategorienKontoNr.KategorieNr = ?) ORDER BY KontoNr"),
                dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {kategorien.Value(r, 4)});
            for (; !rs->Eof(); rs->MoveNext()) {
                const QString konto = rs->Value(0).toString();
                const int z = a.AppendRow();
                a.SetValue(z, 0, kategorien.Value(r, 0));
                a.SetValue(z, 1, Variant(konto));
                a.SetValue(z, 2, Variant(rs->Value(1).isNullOrEmpty() ? QString() : rs->Value(1).toString()));
                // j = 0 is the year and fills column 3, j = 1 the year before and fills column 4;
                // for 2024 that is 2024 and 2023, both over the same months.
                for (int j = 0; j < 2; ++j) {
                    Currency w;
                    // `w` starts at zero in each pass, so a year without values shows 0 and not
                    // the balance of the other year.
                    if (MonatswerteLaden(konto, int16_t(jahr - j), false))
                        w = MonatswerteSaldo(von, bis, soll);
                    a.SetValue(z, 3 + j, Variant(w));
                }
                a.SetValue(z, 5, Variant(art));
            }
            rs->Close();
        } catch (const dao::Fehler&) {
            // A category whose accounts cannot be read is left out.
        }
    }
    KontennachweisTabelleAnzeigen(e);
}

// Brings numbers lengthened by insertions back to five digits. Example: position lines "00001",
// "00002", "00003", "000031", "00004" become "00001" to "00005", with the inserted line now
// "00004".
bool GliederungNeuNummerieren(dao::Database& gdb, const QString& name, bool guv)
{
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        // The loop changes the very column the query sorts by, so it relies on the recordset
        // keeping the order it was opened with. The kind is part of the condition because a GuV
        // and a Bilanz outline may share a name.
        dao::RecordsetPtr rs = gdb.OpenRecordset(
            QStringLiteral("SELECT * FROM Gliederungstexte WHERE Name = ? AND Gliederungsart = ? ORDER BY Positionsart DESC, SortierNr ASC"),
            dao::RecordsetTyp::Dynaset, 0, {Variant(name), Variant(guv)});
        int nr = 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            rs->Edit();
            rs->SetValue(QStringLiteral("SortierNr"), Variant(QStringLiteral("%1").arg(++nr, 5, 10, QLatin1Char('0'))));
            rs->Update();
        }
        rs->Close();
        // Reached only when each line was rewritten; an earlier error leaves the old numbers in
        // place.
        t.Commit();
        return true;
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Nummerieren der Gliederungszeilen!\r\r") + dao::Fehlerzeilen(f));
        return false;
    }
}

QString NeueSortierNr(const QString& letzte)
{
    // `WertHochzählen` changes its argument in place, so it works on a copy.
    QString n = letzte;
    WertHochzählen(n);
    return n;
}

QString EingefügteSortierNr(const QString& aktuelle)
{
    // Works because sort numbers are compared as text: "000031" comes after "00003", its own
    // beginning, and before "00004". Inserting after "000031" gives "0000311", which again falls
    // between its neighbours.
    return aktuelle + QLatin1Char('1');
}
