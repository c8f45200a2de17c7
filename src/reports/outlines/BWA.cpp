/*
 * Evaluates a business report (BWA) whose layout is an outline of lines: headings, account lines,
 * formula lines and one line that defines percentage columns. BWAAuswerten loads the stored
 * outline, or builds the default one in memory, and passes it to the editor or to one of four
 * calculations. The line loop then works from top to bottom: account lines add their amounts to
 * named variables, and formula lines below them read those variables. The order of lines is
 * therefore part of the calculation. The shared state of one run, meaning slots, variables and
 * caches, lives in BWALauf, while the result grid must be prepared before the loop appends to it.
 */
#include "reports/outlines/BWA.h"

#include "core/Programmstatus.h"
#include "core/Rechnerausdruck.h"
#include "core/Text.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "reports/outlines/BWAIntern.h"
#include "reports/outlines/Gliederungsdatenbank.h"
#include "reports/outlines/Journalsummen.h"
#include "reports/outlines/Kontennachweis.h"

namespace {

// A function-local static is built on first use, so an editor can be installed at any point of
// program start without depending on initialisation order.
BWAEditor& Editor()
{
    static BWAEditor e;
    return e;
}

// Texts are UTF-8 and need fromUtf8 because of the umlauts. A null Rechenart or Variablen means
// that the cell is not set at all.
struct Standardzeile {
    const char* Text;
    const char* Art;
    const char* Rechenart;
    const char* Variablen;
};

// For "K" lines Variablen names the sum to add to; for "V" lines it is a formula over such sums.
// The first three "K" lines all feed Umsatz, so Gesamtleistung is simply the formula "Umsatz".
// Costs are taken with "S" and subtracted in the formulas. A "V" line must stand below the lines
// that feed it.
const Standardzeile StandardZeilen[] = {
    {"Umsatzerlöse", "Ü", nullptr, nullptr},
    {"Umsatzerlöse", "K", "H", "Umsatz"},
    {"Bestandsänderungen", "K", "H", "Umsatz"},
    {"Aktivierte Eigenleistungen", "K", "H", "Umsatz"},
    {"Gesamtleistung", "V", nullptr, "Umsatz"},
    {"Materialaufwand", "K", "S", "Materialaufwand"},
    {"Rohertrag", "V", nullptr, "Umsatz-Materialaufwand"},
    {"Sonstige betrieblichen Erträge", "K", "H", "SonstigeErträge"},
    {"Betrieblicher Rohertrag", "V", nullptr, "Umsatz+SonstigeErträge-Materialaufwand"},
    {"Kostenarten", "Ü", nullptr, nullptr},
    {"Personalkosten", "K", "S", "Gesamtkosten"},
    {"Raumkosten", "K", "S", "Gesamtkosten"},
    {"Betriebliche Steuern", "K", "S", "Gesamtkosten"},
    {"Versicherungen/Beiträge", "K", "S", "Gesamtkosten"},
    {"Besondere Kosten", "K", "S", "Gesamtkosten"},
    {"Kfz-Kosten", "K", "S", "Gesamtkosten"},
    {"Werbekosten", "K", "S", "Gesamtkosten"},
    {"Reisekosten", "K", "S", "Gesamtkosten"},
    {"Kosten der Warenabgabe", "K", "S", "Gesamtkosten"},
    {"Abschreibung", "K", "S", "Gesamtkosten"},
    {"Reparatur/Instandhaltung", "K", "S", "Gesamtkosten"},
    {"Sonstige Kosten", "K", "S", "Gesamtkosten"},
    {"Gesamtkosten", "V", nullptr, "Gesamtkosten"},
    {"Betriebsergebnis", "V", nullptr, "Umsatz+SonstigeErträge-Materialaufwand-Gesamtkosten"},
    {"Neutraler Aufwand", "Ü", nullptr, nullptr},
    {"Zinsaufwand", "K", "S", "NeutralerAufwand"},
    {"Übrige Steuern", "K", "S", "NeutralerAufwand"},
    {"Steuern vom Einkommen/Ertrag", "K", "S", "NeutralerAufwand"},
    {"Sonstige neutrale Aufwendungen", "K", "S", "NeutralerAufwand"},
    {"Neutraler Aufwand gesamt", "V", nullptr, "NeutralerAufwand"},
    {"Neutraler Ertrag", "Ü", nullptr, nullptr},
    {"Zinserträge", "K", "H", "NeutralerErtrag"},
    {"Sonstige neutrale Erträge", "K", "H", "NeutralerErtrag"},
    {"Neutraler Ertrag gesamt", "V", nullptr, "NeutralerErtrag"},
    {"Vorläufiges Ergebnis", "V", nullptr,
     "Umsatz+SonstigeErträge-Materialaufwand-Gesamtkosten-NeutralerAufwand+NeutralerErtrag"},
    {"Definition Prozentspalten", "P", nullptr,
     "Gesamtleistung,Umsatz;Gesamtkosten,Gesamtkosten;Betriebsergebnis,Umsatz+SonstigeErträge-Materialaufwand-Gesamtkosten;"
     "Ergebnis,Umsatz+SonstigeErträge-Materialaufwand-Gesamtkosten-NeutralerAufwand+NeutralerErtrag"},
};

// Letters include umlauts here, so a name like SonstigeErträge counts as one word when formulas
// are searched.
bool Wortzeichen(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The amount as plain "." text; a negative amount in parentheses, so that it reads as one operand.
QString Zahltext(Currency c)
{
    const QString t = c.toPlainString();
    return c < Currency() ? QLatin1Char('(') + t + QLatin1Char(')') : t;
}

}  // namespace

// ----- default outline and editor --------------------------------------------------------------

void StandardBWAAnlegen(ArrayObjekt& zeilen, const QString& name)
{
    // Rows start at 1, so that the array row can serve directly as the line number stored in
    // Zeile.
    constexpr int anzahl = int(std::size(StandardZeilen));
    zeilen.ReDim(1, anzahl, 0, 8);
    for (int i = 0; i < anzahl; ++i) {
        const Standardzeile& z = StandardZeilen[i];
        const int r = i + 1;
        zeilen.SetValue(r, BWASpalte::Zeilentext, Variant(QString::fromUtf8(z.Text)));
        zeilen.SetValue(r, BWASpalte::Zeilenart, Variant(QString::fromUtf8(z.Art)));
        if (z.Rechenart)
            zeilen.SetValue(r, BWASpalte::Rechenart, Variant(QString::fromUtf8(z.Rechenart)));
        if (z.Variablen)
            zeilen.SetValue(r, BWASpalte::Variablen, Variant(QString::fromUtf8(z.Variablen)));
    }
    for (int r = zeilen.LowerBound(1); r <= zeilen.UpperBound(1); ++r) {
        zeilen.SetValue(r, BWASpalte::Zeile, Variant(int32_t(r)));
        zeilen.SetValue(r, BWASpalte::Gliederungsname, Variant(name));
        zeilen.SetValue(r, BWASpalte::KontoSelektion, Variant(QString()));
    }
}

// Stores the default outline under the name unless rows with that name already exist; existing
// rows stay untouched and the call still succeeds. The result is false if the database cannot be
// opened or a database error occurs before the commit is done.
bool BWAGliederungNummerieren(const QString& name)
{
    dao::DatabasePtr db;
    if (!GliederungsDatenbankOeffnen(db))
        return false;
    bool erfolg = false;
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        // Counted inside the transaction: another station may have stored the outline meanwhile.
        dao::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT Count(*) FROM BWAGliederungstexte WHERE Gliederungsname = ?"),
                                                 dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(name)});
        const bool gespeichert = rs->Value(0).toLong() > 0;
        rs->Close();
        if (!gespeichert) {
            ArrayObjekt zeilen;
            StandardBWAAnlegen(zeilen, name);
            for (int r = zeilen.LowerBound(1); r <= zeilen.UpperBound(1); ++r)
                db->Execute(QStringLiteral("INSERT INTO BWAGliederungstexte (Zeile, Zeilentext, KontoSelektion, Variablen, Zeilenart,"
                                           " Rechenart, Gliederungsname, Nullunterdrückung, KostenstellenSelektion,"
                                           " KostenstellenAlsZusatzSelektion, KostenstellenVererben)"
                                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            dao::dbFailOnError,
                            {Variant(int32_t(r)), Variant(BWAText(zeilen, r, BWASpalte::Zeilentext)), Variant(QString()),
                             Variant(BWAText(zeilen, r, BWASpalte::Variablen)), Variant(BWAText(zeilen, r, BWASpalte::Zeilenart)),
                             Variant(BWAText(zeilen, r, BWASpalte::Rechenart)), Variant(name), Variant(false), Variant(QString()),
                             Variant(false), Variant(false)});
        }
        // Commit comes after the last insert, and dbFailOnError turns a failed insert into an
        // exception. An error therefore skips the commit, which is what the message in the handler
        // relies on.
        t.Commit();
        erfolg = true;
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Speichern der BWA-Gliederung!\r\r") + dao::Fehlerzeilen(f)
                   + QStringLiteral("\r\rEs wurde nichts gespeichert."),
               vbOKOnly | vbExclamation);
    }
    try {
        // An error while closing is swallowed because the outcome is already decided by the
        // commit; it must not turn a stored outline into a failure.
        db->Close();
    } catch (const dao::Fehler&) {
    }
    return erfolg;
}

// Hands back the previous editor, so a caller can put it back later. An empty editor is allowed:
// BWAAuswerten checks for it before calling.
BWAEditor BWAEditorInstallieren(BWAEditor editor)
{
    BWAEditor vorher = std::move(Editor());
    Editor() = std::move(editor);
    return vorher;
}

// ----- dispatch ----------------------------------------------------------------------------

bool BWAAuswerten(bool prozentaufteilung, const QString& name, Listenergebnis& e, int16_t jahr, int16_t monat,
                  bool bearbeiten, bool kontennachweis, bool quartale, bool monatsentwicklung, bool sollIst,
                  int16_t jahresvergleich)
{
    dao::DatabasePtr db;
    if (!GliederungsDatenbankOeffnen(db))
        return false;
    bool erfolg = false;
    try {
        // The order of the twelve fields is binding, since the rows are loaded by position into
        // columns 0 to 11 and read through the BWASpalte indexes. The account listing needs just
        // the "K" lines, but the editor gets the full outline even if kontennachweis is also set.
        const QString sql =
            QStringLiteral("SELECT LfdNr, Zeile, Zeilentext, KontoSelektion, Variablen, Zeilenart, Rechenart,"
                           " Gliederungsname, Nullunterdrückung, KostenstellenSelektion, KostenstellenAlsZusatzSelektion,"
                           " KostenstellenVererben FROM BWAGliederungstexte WHERE Gliederungsname = ?")
            + (kontennachweis && !bearbeiten ? QStringLiteral(" AND Zeilenart = 'K'") : QString())
            + QStringLiteral(" ORDER BY Zeile");
        // The editor receives the recordset itself and needs an updatable dynaset; the
        // calculations work on the copied array, for which a read-only snapshot is enough.
        dao::RecordsetPtr rs = bearbeiten
                                   ? db->OpenRecordset(sql, dao::RecordsetTyp::Dynaset, dao::dbSeeChanges, {Variant(name)})
                                   : db->OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(name)});
        ArrayObjekt zeilen;
        if (!rs->Eof()) {
            // An upper row bound below the lower one gives an empty array with its columns in
            // place, ready for LoadRows.
            zeilen.ReDim(0, -1, 0, 11);
            rs->MoveFirst();
            zeilen.LoadRows(rs->GetRows(rs->RecordCount()), 0);
            // GetRows moves the cursor past the rows it read, so it is set back to the first row
            // before the editor gets the recordset.
            rs->MoveFirst();
        } else {
            // The default is used in memory without being written; storing it is the task of
            // BWAGliederungNummerieren.
            StandardBWAAnlegen(zeilen, name);
        }
        // The order of the tests sets the priority when several flags are set: editing, account
        // listing, monthly development, year comparison, then the standard report. For example,
        // monatsentwicklung with jahresvergleich 2 gives the monthly development. The parameters
        // quartale and sollIst matter only in the last branch. Without an installed editor,
        // editing does nothing and still returns true.
        if (bearbeiten) {
            if (Editor())
                Editor()(zeilen, *rs, *db, name);
        } else if (kontennachweis) {
            BWAKontenBerechnen(zeilen, e, prozentaufteilung, jahr, monat);
        } else if (monatsentwicklung) {
            BWAMonatBerechnen(zeilen, e, jahr);
        } else if (jahresvergleich != 0) {
            BWAJahresvergleichBerechnen(zeilen, e, jahr, jahresvergleich);
        } else {
            BWAStandardBerechnen(zeilen, e, prozentaufteilung, jahr, monat, quartale, sollIst);
        }
        // The editor had the recordset by reference and may have closed it already.
        if (rs->IsOpen())
            rs->Close();
        erfolg = true;
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Lesen der Gliederungsdaten!\r\r") + dao::Fehlerzeilen(f));
    }
    try {
        db->Close();
    } catch (const dao::Fehler&) {
    }
    return erfolg;
}

// ----- rules of the lines -------------------------------------------------------------------

Currency BWAFormelBerechnen(const QString& formel, const std::vector<std::pair<QString, Currency>>& variablen)
{
    // Replaces variable names in the text by their amounts and lets the calculator evaluate the
    // result. With Umsatz 100 and Materialaufwand -20, "Umsatz-Materialaufwand" becomes
    // "100-(-20)", which is 120. A text the calculator cannot evaluate gives zero, so callers
    // cannot tell this from a true zero.
    QString text = formel;
    for (const auto& [name, wert] : variablen) {
        if (name.isEmpty())
            continue;
        const QString ersatz = Zahltext(wert);
        qsizetype ab = 0;
        while (true) {
            const qsizetype i = text.indexOf(name, ab, Qt::CaseInsensitive);
            if (i < 0)
                break;
            const qsizetype ende = i + name.size();
            // Only whole words are replaced, so a variable Umsatz leaves the name Umsatz2 alone.
            // The case does not matter, which is needed because the line loop stores names in
            // upper case.
            const bool ganz = (i == 0 || !Wortzeichen(text[i - 1])) && (ende >= text.size() || !Wortzeichen(text[ende]));
            if (!ganz) {
                // Moves on by one character, not by the whole name, so that a match overlapping
                // the rejected one is still found.
                ab = i + 1;
                continue;
            }
            text.replace(i, name.size(), ersatz);
            // Continues behind the inserted amount, so that it is not searched again for the same
            // name.
            ab = i + ersatz.size();
        }
    }
    // Allows decimal commas typed in a formula: "Umsatz*0,5" is calculated as "Umsatz*0.5".
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return RechnerAuswerten(text).value_or(Currency());
}

// Returns the change from b to a as a fraction, not multiplied by 100: 120 against 100 gives 0.2.
// Dividing by the absolute value keeps the sign of the movement, so -50 against -100 gives +0.5.
// With b zero no ratio exists: the result is empty if a is zero too, otherwise plus or minus one
// by the sign of a.
Variant ÄnderungProzent(Currency a, Currency b)
{
    const Currency d = a - b;
    if (!b.isZero())
        return Variant(d.div(b.abs()));
    if (d.isZero())
        return Variant();
    return Variant(d > Currency() ? Currency::fromUnits(1) : Currency::fromUnits(-1));
}

// ----- the loop ---------------------------------------------------------------------------

QString BWAText(const ArrayObjekt& a, int r, int c)
{
    const Variant v = a.Value(r, c);
    return v.isNullOrEmpty() ? QString() : v.toString();
}

// Empty cells and values that cannot be read as a boolean count as false.
bool BWAFlag(const ArrayObjekt& a, int r, int c)
{
    const Variant v = a.Value(r, c);
    if (v.isNullOrEmpty())
        return false;
    bool ok = false;
    const bool b = v.toBool(&ok);
    return ok && b;
}

const QString& Zeilenumbruch()
{
    static const QString t = QStringLiteral("\r\n");
    return t;
}

// An index outside the client's list of formats gives an empty format instead of an access beyond
// its end.
QString BWAZahlenformat(int i)
{
    const auto& f = OffenerMandant().Zahlenformate;
    return i >= 0 && i < int(f.size()) ? f[size_t(i)] : QString();
}

// Evaluates the formula with the variable values of slot s. No result means that no variable has
// been registered yet, which differs from a calculated zero. A variable with fewer values than
// slots counts as zero there.
std::optional<Currency> BWALauf::Formel(const QString& formel, size_t s) const
{
    if (Variablen.empty())
        return std::nullopt;
    std::vector<std::pair<QString, Currency>> werte;
    werte.reserve(Variablen.size());
    for (const auto& [name, w] : Variablen)
        werte.emplace_back(name, s < w.size() ? w[s] : Currency());
    return BWAFormelBerechnen(formel, werte);
}

Currency BWALauf::Kostenstellenwert(const BWASlot& slot, bool soll, const QString& element)
{
    // An element without a key text cannot be looked up in the monthly table and is summed from
    // the journal directly.
    const QString schlüssel = KostenstellenSchlüsseltext(element);
    if (schlüssel.isEmpty())
        return JournalSummeErmitteln(slot.Von, slot.Bis, slot.Jahr, soll, element);
    // An empty month range is zero; testing it here avoids loading a year for nothing.
    if (slot.Von > slot.Bis)
        return {};
    // The months of all cost centres of a year are loaded once and kept for the run, so further
    // lines and slots of that year need just a lookup. A cost centre missing from the table has
    // the value zero.
    auto jahr = Kostenstellencache.find(slot.Jahr);
    if (jahr == Kostenstellencache.end())
        jahr = Kostenstellencache.emplace(slot.Jahr, JournalKostenstellenMonate(slot.Jahr)).first;
    const auto k = jahr->second.find(schlüssel);
    return k == jahr->second.end() ? Currency() : k->second.Summe(slot.Von, slot.Bis, soll);
}

namespace {

// The values of an account line for every slot; `auswahl` tells whether it selects anything.
std::vector<Currency> Kontozeile(BWALauf& l, int r, const QString& kostenstellen, bool& auswahl)
{
    const ArrayObjekt& z = l.Zeilen;
    const bool soll = BWAText(z, r, BWASpalte::Rechenart) == QStringLiteral("S");
    const QString konten = BWAText(z, r, BWASpalte::KontoSelektion);
    std::vector<Currency> werte(l.Slots.size());
    auswahl = !konten.isEmpty() || !kostenstellen.isEmpty();
    // Slots that are inactive keep zero, and plan slots are filled separately at the end, so no
    // booked amounts get into them.
    const auto gebucht = [&](const BWASlot& s) { return s.Aktiv && !s.Plan; };

    // With this flag, accounts and cost centres go together into one journal sum. Without it, both
    // are summed separately and added: accounts with 300 and cost centres with 200 give 500.
    if (BWAFlag(z, r, BWASpalte::KostenstellenAlsZusatzSelektion)) {
        for (size_t s = 0; s < l.Slots.size(); ++s)
            if (gebucht(l.Slots[s]))
                werte[s] = JournalKontenSummeErmitteln(l.Slots[s].Von, l.Slots[s].Bis, l.Slots[s].Jahr, soll, kostenstellen, konten);
    } else {
        QStringList kontoliste, elemente;
        if (!konten.isEmpty())
            kontoliste = SelektionTeilen(konten, QStringLiteral(","));
        for (const QString& k : kontoliste) {
            if (k.isEmpty())
                continue;
            for (size_t s = 0; s < l.Slots.size(); ++s) {
                const BWASlot& slot = l.Slots[s];
                if (!gebucht(slot))
                    continue;
                // The cache key holds account and year, so slots for different months of the same
                // year share one table. A failed load is stored as an empty entry and is not tried
                // again during this run.
                auto it = l.Monatswertecache.find({k, slot.Jahr});
                if (it == l.Monatswertecache.end()) {
                    std::optional<Monatswertetabelle> t;
                    if (MonatswerteLaden(k, slot.Jahr, false))
                        t = Monatswerte;
                    it = l.Monatswertecache.emplace(std::make_pair(k, slot.Jahr), t).first;
                }
                if (!it->second)
                    continue;
                // MonatswerteSaldo takes no table as argument and works on the shared Monatswerte.
                // The cached table must be copied there before each call, since another account or
                // year may have been there last.
                Monatswerte = *it->second;
                werte[s] += MonatswerteSaldo(slot.Von, slot.Bis, soll);
            }
        }
        // Cost centres are separated by semicolons, unlike accounts, which are separated by
        // commas.
        if (!kostenstellen.isEmpty())
            elemente = SelektionTeilen(kostenstellen, QStringLiteral(";"));
        for (const QString& e : elemente)
            for (size_t s = 0; s < l.Slots.size(); ++s)
                if (gebucht(l.Slots[s]))
                    werte[s] += l.Kostenstellenwert(l.Slots[s], soll, e);
    }
    // Plan slots: the line's own plan figures; a plan value makes the line one with values.
    const int32_t lfdNr = int32_t(z.Value(r, BWASpalte::LfdNr).toDouble());
    for (size_t s = 0; s < l.Slots.size(); ++s) {
        const BWASlot& slot = l.Slots[s];
        if (!slot.Plan || !slot.Aktiv)
            continue;
        // Assigning is enough because the booked sums above leave plan slots at zero.
        werte[s] = PlanzahlSummeErmitteln(l.Planzahlen, slot.Von, slot.Bis, slot.Jahr, lfdNr);
        if (!werte[s].isZero())
            auswahl = true;
    }
    return werte;
}

}  // namespace

// Appends one result row per outline line and calls schreiben for rows that have values to show.
// BWAGitterVorbereiten must have set up the columns first, since the last one takes the line kind.
// Variables and percentage definitions are reset, so nothing carries over from an earlier pass
// with the same BWALauf.
void BWAZeilenDurchlaufen(BWALauf& l, const std::function<void(ArrayObjekt&, const BWAZeilenwerte&)>& schreiben)
{
    const ArrayObjekt& z = l.Zeilen;
    ArrayObjekt& a = l.E.Auswertungsdaten;
    ArrayObjekt& liste = l.E.BWAZeilenliste;
    liste.ReDim(0, -1, 0, 14);
    liste.SetDefaultColumnType(0, Arraytyp::Long);
    liste.SetDefaultColumnType(1, Arraytyp::String);
    for (int c = 2; c <= 14; ++c)
        liste.SetDefaultColumnType(c, Arraytyp::Currency);
    l.Variablen.clear();
    l.Prozentspalten = {};
    QString geerbt;
    const int letzte = a.UpperBound(2);

    for (int r = z.LowerBound(1); r <= z.UpperBound(1); ++r) {
        const QString art = BWAText(z, r, BWASpalte::Zeilenart);
        const int zeile = a.AppendRow();
        a.SetValue(zeile, 0, Variant(BWAText(z, r, BWASpalte::Zeilentext)));
        a.SetValue(zeile, letzte, Variant(art));

        if (art == QStringLiteral("K")) {
            const int lz = liste.AppendRow();
            // Lines of the default outline have no stored LfdNr and are listed with 0. This loop
            // fills just columns 0 and 1 of the list.
            liste.SetValue(lz, 0, z.Value(r, BWASpalte::LfdNr).isNullOrEmpty() ? Variant(int32_t(0)) : z.Value(r, BWASpalte::LfdNr));
            liste.SetValue(lz, 1, Variant(BWAText(z, r, BWASpalte::Zeilentext)));

            const QString eigene = BWAText(z, r, BWASpalte::KostenstellenSelektion);
            // The first account line with the inherit flag and a non-empty selection passes its
            // cost centres on to every account line after it. From then on these replace a line's
            // own selection, and later inherit flags have no effect.
            if (geerbt.isEmpty() && BWAFlag(z, r, BWASpalte::KostenstellenVererben))
                geerbt = eigene;
            const QString kostenstellen = geerbt.isEmpty() ? eigene : geerbt;
            bool auswahl = false;
            const std::vector<Currency> werte = Kontozeile(l, r, kostenstellen, auswahl);
            // A line that selects nothing keeps its text row without amounts, so it looks
            // different from a line whose sum is zero.
            if (auswahl)
                schreiben(a, {zeile, true, werte, true});

            // Runs for lines without a selection too. Their zeros still register the variable, so
            // that formula lines below can be evaluated.
            const QString variable = BWAText(z, r, BWASpalte::Variablen).toUpper();
            if (!variable.isEmpty()) {
                auto it = std::find_if(l.Variablen.begin(), l.Variablen.end(), [&](const auto& v) { return v.first == variable; });
                if (it == l.Variablen.end()) {
                    // New variables start with one zero per slot; lines naming the same variable
                    // then add up slot by slot.
                    l.Variablen.emplace_back(variable, std::vector<Currency>(l.Slots.size()));
                    it = l.Variablen.end() - 1;
                }
                for (size_t s = 0; s < werte.size(); ++s)
                    it->second[s] += werte[s];
            }
            // The row is removed after its variable has been updated. As the row was appended
            // last, the numbers of the earlier rows stay valid. The entry in BWAZeilenliste
            // remains.
            if (BWAFlag(z, r, BWASpalte::NullUnterdrückung)
                && std::all_of(werte.begin(), werte.end(), [](Currency c) { return c.isZero(); }))
                a.DeleteRows(zeile);
        } else if (art == QStringLiteral("V")) {
            const QString formel = BWAText(z, r, BWASpalte::Variablen);
            if (formel.isEmpty())
                continue;
            // Ausgewertet is true exactly when a variable exists, which is also the condition for
            // Formel to return a value; dereferencing its result below depends on this.
            BWAZeilenwerte w{zeile, false, std::vector<Currency>(l.Slots.size()), !l.Variablen.empty()};
            if (w.Ausgewertet)
                for (size_t s = 0; s < l.Slots.size(); ++s)
                    w.Werte[s] = *l.Formel(formel, s);
            schreiben(a, w);
        } else if (art == QStringLiteral("P")) {
            const QStringList einträge = SelektionTeilen(BWAText(z, r, BWASpalte::Variablen), QStringLiteral(";"));
            // Entries have the form "name,formula" and are separated by semicolons:
            // "Gesamtleistung,Umsatz" gives the pair Gesamtleistung and Umsatz. Missing entries
            // become empty pairs, and entries after the fourth are ignored.
            for (size_t j = 0; j < 4; ++j) {
                QStringList teile;
                if (int(j) < einträge.size())
                    teile = SelektionTeilen(einträge[int(j)], QStringLiteral(","));
                l.Prozentspalten[j] = {teile.value(0), teile.value(1)};
            }
            // The definition controls columns and is no report line, so its row is taken out
            // again.
            a.DeleteRows(zeile);
        }
    }
}

// Sets up an empty grid with rows from 1. Column 0 holds the text and the last, hidden column the
// line kind; those between hold amounts. The number of columns must be at least one, because the
// first and last are accessed directly. Call it before BWASpalteSetzen, as it replaces all column
// settings.
void BWAGitterVorbereiten(Listenergebnis& e, int spalten)
{
    e.Auswertungsdaten.ReDim(1, 0, 0, spalten - 1);
    for (int c = 0; c < spalten; ++c)
        e.Auswertungsdaten.SetDefaultColumnType(c, c == 0 || c == spalten - 1 ? Arraytyp::String : Arraytyp::Currency);
    e.Spalten.assign(size_t(spalten), Listenspalte());
    for (int c = 0; c < spalten; ++c) {
        Listenspalte& s = e.Spalten[size_t(c)];
        s.Alignment = c == 0 ? Ausrichtung::Links : Ausrichtung::Rechts;
        s.Breite = c == 0 ? 0.25 : 0.12;
        s.Sortierbar = false;
    }
    e.Spalten.front().Caption = QStringLiteral("Text");
    e.Spalten.back().Caption = QStringLiteral("Zeilenart");
    e.Spalten.back().Visible = false;
    e.NeuerAufbau = true;
    e.ColumnFooters = false;
    e.Zebramuster = false;
    e.HeadLines = 2;
    e.FixierteSpalten = 0;
    e.BWAZeilenliste.ReDim(0, -1, 0, 14);
}

Listenspalte& BWASpalteSetzen(Listenergebnis& e, int c, const QString& caption, const QString& feld, const QString& format)
{
    // An index outside the prepared columns throws std::out_of_range. The returned reference
    // allows further settings, but becomes invalid once the grid is prepared again.
    Listenspalte& s = e.Spalten.at(size_t(c));
    s.Caption = caption;
    s.DataField = feld;
    s.NumberFormat = format;
    return s;
}
