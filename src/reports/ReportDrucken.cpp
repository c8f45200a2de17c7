/*
 * Prints the rows of a recordset or a grid through the shared print job. Each call builds one
 * Lauf, which works on its own clone of the recordset, defines variables and fields, starts the
 * project, settles target and copies, sorts and buffers the rows, and then prints them page by
 * page. In account mode each row is an account, whose journal is queried and printed beneath it.
 * Options come from the shared DruckParameter(), which callers fill beforehand and which is partly
 * reset when a run ends.
 */
#include "reports/ReportDrucken.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>

#include "base/Uhr.h"
#include "core/Einstellungen.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/Kontenabfragen.h"
#include "posting/Monatswerte.h"
#include "reports/Datendefinition.h"

namespace {

// Repeats beyond this many -998 answers for one row mean the engine cannot place it.
constexpr int MaxWiederholungen = 10000;

const QString Problemkopf = QStringLiteral("Bei der Reportausgabe ist ein Problem entstanden!\r\r");

}  // namespace

QString InvarianteZahl(double d)
{
    QString t = DoubleText(d);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Non-negative numbers get a leading blank in the place of the sign: 1.5 gives " 1.5" and -2.5
    // gives "-2.5". The decimal sign is a point whatever DoubleText uses.
    return d >= 0 ? QLatin1Char(' ') + t : t;
}

void ZeilenabstandEinstellen()
{
    Druckjob().SetOption(Reportoption::GenauerZeilenabstand, Optionen().ZeilenAbstandGenauer ? 1 : 0);
}

// Switches the exact line spacing off for the lifetime of the object. The destructor sets the
// value from the program options again, not the one found on entry, so the end of an inner object
// also ends the effect of an outer one.
NormalerZeilenabstand::NormalerZeilenabstand()
{
    Druckjob().SetOption(Reportoption::GenauerZeilenabstand, 0);
}

NormalerZeilenabstand::~NormalerZeilenabstand()
{
    ZeilenabstandEinstellen();
}

QString ReportProblemtext(int ergebnis)
{
    switch (ergebnis) {
    case -4:
        return QStringLiteral("Sie sollten den Report im Designer aufrufen und auf\r"
                              "eventuelle Fehler überprüfen. Eventuell enthält der\r"
                              "Report Felder aus einer anderen Datenquelle oder ähnliches.");
    case -11:
        return QStringLiteral("Der Drucker konnte nicht angesprochen werden.\rSie sollten die Druckersteuerung überprüfen.");
    case -12:
        return QStringLiteral("Eventuell ist der Druckspooler voll oder es ist ein\r"
                              "Papierstau aufgetreten oder ein allgemeiner Druckerfehler.");
    case -13:
        return QStringLiteral("Beim Exportieren ist ein Fehler aufgetreten.\r"
                              "(Z.B. keine Zugriffsrechte auf Zielpfad, Datei vorhanden\r"
                              "ist aber schreibgeschützt, o.ä.)");
    case -21:
        return QStringLiteral("Der Listen-Report enthält kein Listenobjekt und kann daher nicht\r"
                              "ausgegeben werden. Bitte prüfen Sie den Report im Report-Designer.");
    case -24:
        return QStringLiteral("Die Reportdatei ist defekt oder hat ein falsches Format.");
    case -30:
        return QStringLiteral("Eine Datei, die der Report zeigen soll, konnte nicht gelesen werden.");
    case -40:
        return QStringLiteral("Der Report konnte nicht aufbereitet werden; es wurde nichts ausgegeben.");
    default:
        return QStringLiteral("Der Fehler Nummer: %1 ist aufgetreten!").arg(ergebnis);
    }
}

namespace {

// One print run, used for a single call of Ausführen. It keeps references to the caller's
// bookmarks and variables and a pointer to the grid, so these must outlive it. The rows come from
// one of four sources, tested in this order throughout: the grid, the marked rows, the re-sorted
// order, the recordset as it stands.
class Lauf {
public:
    Lauf(dao::Recordset* datensätze, int32_t projektart, bool nurMarkierte, const std::vector<QByteArray>& lesezeichen,
         const Variablenliste& variablen, const QString& formular, const Reportgitter* tabelle)
        : job(Druckjob()), dp(DruckParameter()), projektart(projektart), nurMarkierte(nurMarkierte), lesezeichen(lesezeichen),
          variablen(variablen), formular(formular), gitter(tabelle && tabelle->Array ? tabelle : nullptr)
    {
        // The clone has its own cursor, so printing leaves the caller's current record alone.
        // Without a clone the run continues with klon empty, and AmEnde then reports the end at
        // once unless there is a grid.
        if (datensätze && datensätze->IsOpen()) {
            try {
                klon = datensätze->Clone();
            } catch (const dao::Fehler&) {
                klon.reset();
            }
        }
    }

    void Ausführen(bool designerAufrufen, const QString& reportdatei, int32_t ausgabeziel, int16_t& kopienanzahl,
                   const QString& sortierfolgen);

private:
    Reportengine& job;
    Druckparameter& dp;
    int32_t projektart;
    bool nurMarkierte;
    const std::vector<QByteArray>& lesezeichen;
    const Variablenliste& variablen;
    QString formular;
    const Reportgitter* gitter;
    dao::RecordsetPtr klon, journal;
    std::vector<QByteArray> reihenfolge;   // after a re-sort: the rows in their new order
    // liste decides between PrintFields for table rows and Print for whole pages. It changes
    // during a run: a form project clears it, and account mode turns it on just for closing the
    // table after the last account.
    bool liste = false, kontenmodus = false;
    bool formularprojekt = false;   // the project takes the grid as one record
    int ergebnis = 0;
    // Counts from 1 in all four row sources; AmEnde compares it with the row count, except when
    // the plain recordset is read, where Eof decides.
    int zeilenzähler = 1, zeilenanzahl = 0;
    int ziel = 0;
    int kontoseite = 1;

    // The print values of the used fields of every row, read before the rows are printed: one pass
    // of the statement per field instead of one statement per row (a large join).
    struct Feldwerte {
        QString name;
        int32_t typ;
        std::vector<Variant> werte;   // by the row's position in the recordset
    };
    std::vector<Feldwerte> puffer;
    bool gepuffert = false;

    // Slot 0 of the bookmarks is not a row: four entries mean three marked rows, and an empty
    // vector means none.
    int Markierte() const { return std::max(0, int(lesezeichen.size()) - 1); }

    // The problem message of a result, with the reason the output gave for it on a line of its own.
    void Problemmelden(int r)
    {
        QString text = Problemkopf + ReportProblemtext(r);
        const QString grund = job.LetzterFehlertext().trimmed();
        if (!grund.isEmpty())
            text += QStringLiteral("\r\r") + grund;
        MsgBox(text, vbOKOnly);
    }
    bool MitReihenfolge() const { return !gitter && !nurMarkierte && !reihenfolge.empty(); }

    bool AmEnde() const
    {
        if (gitter)
            return zeilenzähler > zeilenanzahl;
        if (nurMarkierte)
            return zeilenzähler > Markierte() || !klon;
        if (MitReihenfolge())
            return zeilenzähler > int(reihenfolge.size());
        return !klon || klon->Eof();
    }

    void Positionieren()
    {
        try {
            // Marked rows are indexed by the counter itself because their slot 0 is unused,
            // whereas reihenfolge starts at 0 and needs the counter less one. A bookmark that
            // fails is passed over without a message, and the counter still moves on, so the loop
            // ends.
            if (nurMarkierte && klon && zeilenzähler <= Markierte())
                klon->SetBookmark(lesezeichen[size_t(zeilenzähler)]);
            else if (MitReihenfolge() && zeilenzähler <= int(reihenfolge.size()))
                klon->SetBookmark(reihenfolge[size_t(zeilenzähler - 1)]);
        } catch (const dao::Fehler&) {
        }
    }

    void Weiter()
    {
        // Has to come before Positionieren, which picks the bookmark by this counter. Past the
        // last row Positionieren finds no entry and leaves the cursor where it is.
        ++zeilenzähler;
        if (gitter)
            return;
        if (nurMarkierte || MitReihenfolge()) {
            Positionieren();
            return;
        }
        try {
            if (klon && !klon->Eof())
                klon->MoveNext();
        } catch (const dao::Fehler&) {
        }
    }

    Datendefinition Definition(bool druckphase)
    {
        // Built anew for each use, because liste and formularprojekt can change after the project
        // has been started.
        Datendefinition d{job, druckphase, liste, dp.Spaltenmodus, formularprojekt};
        return d;
    }

    int Zeileausgeben();
    bool Neusortieren();
    void Puffern();
    bool GepuffertDefinieren();
    int FeldIndex(const QString& name) const;
    bool KontoBeginnen(bool& überspringen);
    bool KontoJournalDrucken();
    void KontoVariable(const QString& name, bool wert)
    {
        job.DefineVariableExt(name, wert ? QStringLiteral("T") : QStringLiteral("F"), Reporttyp::Boolean);
    }
};

// Prints the current row, whose values must be defined already, and returns the engine's last
// answer. A list row that does not fit gets a new page through Print and is then tried again;
// other projects repeat Print itself. Both loops share one counter, so a row that never fits ends
// with NeueSeite, which the caller reports as a problem.
int Lauf::Zeileausgeben()
{
    int r = 0;
    int runden = 0;
    do {
        if (liste) {
            r = job.PrintFields();
            while (r == Ergebnis::NeueSeite && ++runden < MaxWiederholungen) {
                job.Print();
                r = job.PrintFields();
            }
        } else {
            r = job.Print();
        }
    } while (r == Ergebnis::NeueSeite && ++runden < MaxWiederholungen);
    // The first page has been printed above, so a value of 3 adds pages 2 and 3; 0 and 1 add
    // nothing. A cancel ends the loop, and the answer of the last page printed is returned.
    if (r == 0 && dp.SeitenJeDatensatz > 1)
        for (int s = 2; s <= dp.SeitenJeDatensatz && r != Ergebnis::Abbruch; ++s) {
            job.PrintSetOption(Reportoption::Datensatzseite, s);
            r = job.Print();
        }
    return r;
}

// Sorts the rows by the order chosen in the report and stores their bookmarks in reihenfolge; the
// recordset itself is not reordered. Returns true when there is nothing to sort by, and false
// after a database error, which has then been shown to the user. The cursor is left at the end, so
// Positionieren has to run before printing.
bool Lauf::Neusortieren()
{
    const QString sortierung = NullzeichenAbschneiden(job.PrintGetSortOrder()).left(255).trimmed();
    if (sortierung.isEmpty() || !klon)
        return true;
    SanduhrWährend sanduhr;
    try {
        // Each part: a field name, optionally followed by ASC or DESC.
        struct Schlüssel {
            QString feld;
            bool absteigend;
        };
        std::vector<Schlüssel> schlüssel;
        // Turns "Konten.Name DESC, [Ort]" into the keys Konten.Name, descending, and Ort,
        // ascending. Without a suffix the order is ascending, and the brackets are dropped because
        // the name is looked up as a field, not put into SQL.
        for (const QString& teil : sortierung.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            QString t = teil.trimmed();
            bool ab = false;
            if (t.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive)) {
                ab = true;
                t.chop(5);
            } else if (t.endsWith(QStringLiteral(" ASC"), Qt::CaseInsensitive)) {
                t.chop(4);
            }
            t = t.trimmed();
            if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
                t = t.mid(1, t.size() - 2);
            schlüssel.push_back({t, ab});
        }
        struct Zeile {
            QByteArray lesezeichen;
            std::vector<Variant> werte;
        };
        // The keys are read a column at a time, in one pass each; the rows by their positions.
        std::vector<std::vector<Variant>> spalten;
        for (const Schlüssel& s : schlüssel)
            spalten.push_back(klon->Spaltenwerte(FeldIndex(s.feld)));
        std::vector<Zeile> zeilen;
        // An empty recordset skips MoveFirst, which DAO answers with an error when there is no
        // record.
        if (klon->RecordCount() > 0 || !klon->Eof())
            klon->MoveFirst();
        while (!klon->Eof()) {
            const size_t p = size_t(klon->AbsolutePosition());
            Zeile z{klon->Bookmark(), {}};
            // The position counts from 0 and so serves as the index into each column. A row beyond
            // the end of a column gets Null as its key instead of reading outside the vector.
            for (const std::vector<Variant>& spalte : spalten)
                z.werte.push_back(p < spalte.size() ? spalte[p] : Variant::null());
            zeilen.push_back(std::move(z));
            klon->MoveNext();
        }
        // The stable sort keeps rows with equal keys in the order of the recordset. The comparison
        // type is chosen for each pair of values: text if either is text, else date if either is a
        // date, else number. A later key is looked at only when the earlier ones are equal, and
        // DESC just turns the sign of the result.
        std::stable_sort(zeilen.begin(), zeilen.end(), [&](const Zeile& a, const Zeile& b) {
            for (size_t i = 0; i < schlüssel.size(); ++i) {
                const Variant& x = a.werte[i];
                const Variant& y = b.werte[i];
                const int16_t typ = x.isString() || y.isString() ? Arraytyp::String
                                    : x.isDate() || y.isDate()   ? Arraytyp::Date
                                                                 : Arraytyp::Double;
                int c = ArrayObjekt::Vergleichen(x, y, typ);
                if (schlüssel[i].absteigend)
                    c = -c;
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
        reihenfolge.clear();
        for (const Zeile& z : zeilen)
            reihenfolge.push_back(z.lesezeichen);
        return true;
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Neusortieren der Daten!\r\r") + dao::Fehlerzeilen(f));
        return false;
    }
}

// Compares addresses, so it relies on Fields returning references to the recordset's own field
// objects. That keeps fields of the same name from different tables apart. Needs klon; -1 means
// that no field matched.
int Lauf::FeldIndex(const QString& name) const
{
    // Fields(name) knows "Feld" and "Tabelle.Feld"; its index is that of the same field object.
    const dao::Field* f = &klon->Fields(name);
    for (int i = 0; i < klon->FieldCount(); ++i)
        if (&klon->Fields(i) == f)
            return i;
    return -1;
}

// Fills puffer with the columns the report uses and sets gepuffert only when all of them were read
// completely. In every other case the flag stays false and Ausführen defines each row through
// Datendefinition, so a failure here costs time but no output.
void Lauf::Puffern()
{
    // Rows times used fields above this many values are printed row by row (memory).
    constexpr size_t HöchstensWerte = 4'000'000;
    puffer.clear();
    gepuffert = false;
    if (!klon || gitter || kontenmodus || dp.Spaltenmodus || formularprojekt)
        return;
    try {
        const size_t anzahl = size_t(std::max(0L, klon->RecordCount()));
        std::vector<int> felder;
        for (int i = 0; i < klon->FieldCount(); ++i) {
            const dao::Field& f = klon->Fields(i);
            const int32_t typ = FeldTypcode(f.Type());
            // Fields without a type code cannot be defined, and unused ones would only take
            // memory. If no field is used, puffer stays empty while gepuffert still becomes true,
            // as there is nothing to define per row.
            if (typ == 0 || (liste ? job.PrintIsFieldUsed(f.Name()) : job.PrintIsVariableUsed(f.Name())) != 1)
                continue;
            felder.push_back(i);
            puffer.push_back({f.Name(), typ, {}});
        }
        // 200,000 rows with 20 used fields make exactly 4,000,000 values and are still buffered;
        // one row more is not.
        if (anzahl * felder.size() > HöchstensWerte) {
            puffer.clear();
            return;
        }
        for (size_t k = 0; k < felder.size(); ++k) {
            puffer[k].werte = klon->Spaltenwerte(felder[k]);
            // A column of another length than the row count would assign values to the wrong rows
            // or end too early, so the whole buffer is dropped. GepuffertDefinieren relies on this
            // equality when it tests only the first column.
            if (puffer[k].werte.size() != anzahl) {
                puffer.clear();
                return;
            }
        }
        gepuffert = true;
    } catch (const dao::Fehler&) {
        puffer.clear();
    }
}

// Defines the buffered values for the row klon stands on. It goes by the position in the
// recordset, not by zeilenzähler, so it also fits marked and re-sorted rows, which are reached by
// bookmark. False means that nothing was defined and the caller has to read the row itself.
bool Lauf::GepuffertDefinieren()
{
    long p = -1;
    try {
        p = klon->AbsolutePosition();
    } catch (const dao::Fehler&) {
        return false;
    }
    if (p < 0 || (!puffer.empty() && size_t(p) >= puffer.front().werte.size()))
        return false;
    for (const Feldwerte& f : puffer) {
        const QString wert = FeldDruckwert(f.werte[size_t(p)], f.typ);
        if (liste)
            job.DefineFieldExt(f.name, wert, f.typ);
        else
            job.DefineVariableExt(f.name, wert, f.typ);
    }
    return true;
}

// Prepares the account klon stands on: opens its journal, resets page number and sums, and defines
// the first journal row and the carried-forward values. It must run before Zeileausgeben prints
// the account and KontoJournalDrucken prints the rows. The caller learns through überspringen that
// the account is to be left out.
bool Lauf::KontoBeginnen(bool& überspringen)
{
    überspringen = false;
    journal.reset();
    QString konto;
    try {
        konto = klon ? klon->Value(QStringLiteral("KontoNr")).toString() : QString();
    } catch (const dao::Fehler&) {
    }
    // The account travels as a parameter; the sums routine takes its condition as text, where the
    // account is a quoted SQL text.
    const QString bedingung = QStringLiteral(
        "((Journal.Splittbuchung AND ? = Splittbuchungen.Kontonr) OR (NOT Journal.Splittbuchung AND ? IN(Ausgangskonto, Gegenkonto, UStkonto)))");
    // Both question marks become the quoted account, for example '1200', because
    // KontoSummenErmitteln receives plain text and no parameters.
    QString summenbedingung = bedingung;
    summenbedingung.replace(QStringLiteral("?"), SQLText(konto));
    // An empty filter becomes True, so that the "AND (…)" around it remains valid SQL.
    const QString filter = dp.Journalfilter.trimmed().isEmpty() ? QStringLiteral("True") : dp.Journalfilter;
    QString sql = JournalAbfrageSQL(Journalabfrage::Kontoansicht, konto, dp.Monatssummen, true) + QStringLiteral(" WHERE ") +
                  bedingung + QStringLiteral(" AND (") + filter + QStringLiteral(")");
    // Grouping by year as well as month keeps January of two years in separate rows.
    if (dp.Monatssummen)
        sql += QStringLiteral(" GROUP BY Month(Belegdatum), Year(Belegdatum)");
    if (!dp.JournalSortierung.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + dp.JournalSortierung;
    bool offen = false;
    try {
        // The two equal values fill the two question marks of the condition in turn. If the query
        // fails, journal stays empty and the account is still printed, just without rows.
        journal = OffenerMandant().MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::Dynaset, dao::dbReadOnly,
                                                                    {Variant(konto), Variant(konto)});
        offen = true;
    } catch (const dao::Fehler&) {
        journal.reset();
    }
    // Only a query that was opened and found no rows skips the account; a failed one does not
    // count as an account without postings. Nothing has been defined for this account up to here.
    if (offen && dp.NurBebuchte && journal->Eof()) {
        überspringen = true;
        return true;
    }
    // AusgabeBeginn is true while the account itself is printed, and KontoJournalDrucken clears it
    // before the journal rows. The sum variables go back to 0 so that no account starts with the
    // totals of the one before.
    KontoVariable(QStringLiteral("Kontoblatt.AusgabeBeginn"), true);
    KontoVariable(QStringLiteral("Kontoblatt.AusgabeEnde"), false);
    job.DefineSumVariable(QStringLiteral("@Summe01"), QStringLiteral("0"));
    job.DefineSumVariable(QStringLiteral("@Summe02"), QStringLiteral("0"));
    kontoseite = 1;
    job.DefineVariableExt(QStringLiteral("Kontoblatt.Seite"), InvarianteZahl(kontoseite), Reporttyp::Zahl);
    // KontoJournalDrucken prints before it moves on, so the first row has to be defined here.
    if (offen && !journal->Eof())
        Definition(true).RecordsetFelder(*journal);
    if (!nurMarkierte) {
        // Carried-forward values are determined only when the whole account list is printed; a run
        // over marked accounts leaves these variables as they were last defined.
        Kontosummen s;
        KontoSummenErmitteln(konto, dp.KontoblattVon, dp.KontoblattBis, s, false, summenbedingung, filter);
        const std::pair<const char*, Currency> werte[] = {
            {"Kontoblatt.ABSoll", s.ABSoll},         {"Kontoblatt.ABHaben", s.ABHaben},
            {"Kontoblatt.JVZAltSoll", s.VorSoll},    {"Kontoblatt.JVZAltHaben", s.VorHaben},
            {"Kontoblatt.JVZNeuSoll", s.ZeitraumSoll}, {"Kontoblatt.JVZNeuHaben", s.ZeitraumHaben}};
        for (const auto& [name, betrag] : werte)
            job.DefineVariableExt(QString::fromUtf8(name), CurrencyText(betrag), Reporttyp::Zahl);
    }
    return true;
}

// Prints the journal opened by KontoBeginnen and closes the account's table. Returns false only
// when the user cancelled; other problems are left in ergebnis for the caller to report.
bool Lauf::KontoJournalDrucken()
{
    KontoVariable(QStringLiteral("Kontoblatt.AusgabeBeginn"), false);
    auto seiteWeiter = [&] {
        ++kontoseite;
        job.DefineVariableExt(QStringLiteral("Kontoblatt.Seite"), InvarianteZahl(kontoseite), Reporttyp::Zahl);
    };
    if (!journal) {
        KontoVariable(QStringLiteral("Kontoblatt.AusgabeEnde"), true);
    } else if (journal->Eof()) {
        // An account without rows still closes its table, with AusgabeEnde already true, so that
        // the report can react to it.
        KontoVariable(QStringLiteral("Kontoblatt.AusgabeEnde"), true);
        int r = job.PrintFieldsEnd();
        for (int n = 0; r == Ergebnis::NeueSeite && n < MaxWiederholungen; ++n)
            r = job.PrintFieldsEnd();
    } else {
        while (!journal->Eof() && ergebnis == 0) {
            ergebnis = job.PrintFields();
            // The row did not fit: the page number goes up before Print opens the page, so that
            // the new page shows its own number, and then the same row is tried again.
            for (int n = 0; ergebnis == Ergebnis::NeueSeite && n < MaxWiederholungen; ++n) {
                seiteWeiter();
                job.Print();
                ergebnis = job.PrintFields();
            }
            if (ergebnis == Ergebnis::Abbruch)
                return false;
            try {
                journal->MoveNext();
                // At the end the fields of the last row stay defined, so the closing part of the
                // table still sees them. An error while moving ends this account's rows, and the
                // table is closed as usual.
                if (!journal->Eof())
                    Definition(true).RecordsetFelder(*journal);
            } catch (const dao::Fehler&) {
                break;
            }
        }
        // Has to be set before PrintFieldsEnd, which prints the closing part of the table and may
        // itself need further pages.
        KontoVariable(QStringLiteral("Kontoblatt.AusgabeEnde"), true);
        const int vorher = ergebnis;
        int r = job.PrintFieldsEnd();
        for (int n = 0; r == Ergebnis::NeueSeite && n < MaxWiederholungen; ++n) {
            seiteWeiter();
            r = job.PrintFieldsEnd();
        }
        if (r == Ergebnis::Abbruch)
            return false;
        // An earlier problem wins over the answer of the closing: if a row ended with an error and
        // the closing with 0, the error is kept.
        if (vorher == 0)
            ergebnis = r;
    }
    // The next account prints the same report objects in the same project, so their state has to
    // be reset in between.
    if (job.PrintResetObjectStates() == Ergebnis::Abbruch)
        return false;
    return true;
}

void Lauf::Ausführen(bool designerAufrufen, const QString& reportdatei, int32_t ausgabeziel, int16_t& kopienanzahl,
                     const QString& sortierfolgen)
{
    bool gedruckt = false;   // PrintEnd already called
    ziel = ausgabeziel;
    kontenmodus = dp.Kontenauswahl;
    const bool optionsdialog = ausgabeziel == Ausgabeziel::Abfragen;

    // The steps run inside a lambda so that each early return still reaches the end of the run
    // below. A return from the method itself would leave the print job open and the one-time
    // parameters set for the next run.
    [&] {
        // 2: project extension and list flag.
        QString endung;
        if (projektart == Projektart::Etikett)
            endung = job.GetOptionString(Reportoption::EndungEtikett);
        else if (projektart == Projektart::Liste)
            endung = job.GetOptionString(Reportoption::EndungListe);
        else if (projektart == Projektart::Karte)
            endung = job.GetOptionString(Reportoption::EndungKarte);
        endung = NullzeichenAbschneiden(endung).left(255);
        // In account mode the account row is printed as a page with Print, and its journal rows go
        // through PrintFields in KontoJournalDrucken, so the row loop must not treat accounts as
        // table rows.
        liste = projektart == Projektart::Liste && !kontenmodus;

        // 3: report file.
        QString pfad = reportdatei.left(255);
        // Without a file name the user chooses one, starting from a pattern with the extension of
        // the project type; cancelling ends the run before anything is started.
        if (pfad.isEmpty()) {
            pfad = Programm().ReportVerzeichnis + QStringLiteral("*.") + endung;
            if (job.SelectFileDlgTitleEx(QStringLiteral("Reportdatei wählen [") + formular + QLatin1Char(']'),
                                         projektart + Projektart::NeueDateiErlaubt, pfad) == Ergebnis::Abbruch)
                return;
            pfad = NullzeichenAbschneiden(pfad).left(255);
        }

        // 4: data width and rows.
        if (gitter)
            zeilenanzahl = gitter->Array->UpperBound(1);

        // 5: sort orders.
        if (!dp.OhneSortierung && projektart == Projektart::Liste && !gitter) {
            job.DefineSortOrderStart();
            if (klon)
                for (int i = 0; i < klon->FieldCount(); ++i) {
                    const dao::Field& f = klon->Fields(i);
                    // Fields without a source table, such as calculated ones, are not offered. The
                    // others get their table name in front unless they already contain a dot, each
                    // once ascending and once descending.
                    if (f.SourceTable().trimmed().isEmpty())
                        continue;
                    const QString name = f.Name().contains(QLatin1Char('.')) ? f.Name() : f.SourceTable() + QLatin1Char('.') + f.Name();
                    job.DefineSortOrder(name + QStringLiteral(" ASC"), name + QStringLiteral(" ASC"));
                    job.DefineSortOrder(name + QStringLiteral(" DESC"), name + QStringLiteral(" DESC"));
                }
            QStringList teile;
            TextTeilen(sortierfolgen, QStringLiteral(";"), teile);
            for (int i = 1; i < teile.size(); ++i)
                if (!teile.at(i).isEmpty())
                    job.DefineSortOrder(teile.at(i), teile.at(i));
        }

        // 6: definitions with sample values.
        job.DefineFieldStart();
        job.DefineVariableStart();
        for (int i = 1; i <= Obergrenze(variablen); ++i) {
            const ReportVariable& v = variablen[size_t(i)];
            // Type 0 marks an empty slot of the list. Entries are read from index 1.
            if (v.Variablentyp == 0)
                continue;
            if (v.Variablentyp == Reporttyp::BildHandle)
                job.DefineVariableExtHandle(v.Variablenname, v.Variablenwert.toLong(), v.Variablentyp);
            else
                job.DefineVariableExt(v.Variablenname, v.Variablenwert.toString(), v.Variablentyp);
        }
        Definition(false).Daten(klon.get(), gitter, zeilenzähler, zeilenanzahl);
        if (kontenmodus)
            Definition(false).JournalMuster(dp.Monatssummen);

        // 7, 8: start; designer.
        const int start = job.PrintWithBoxStart(projektart, pfad, Reportoption::Startoptionen, 0, QStringLiteral("Reportausgabe"));
        // A form prints the whole grid as one record; the designer gets the names it offers.
        if (start == 0 && gitter && !kontenmodus && !dp.Spaltenmodus && job.PrintGetOption(Reportoption::Formular) == 1) {
            formularprojekt = true;
            liste = false;
            int alle = gitter->Array->UpperBound(1);
            Definition(false).Daten(klon.get(), gitter, zeilenzähler, alle);
        }
        if (designerAufrufen || start == Ergebnis::ProjektFehlt) {
            // A missing project also opens the designer, but then the run goes on to print; only a
            // call made for the designer ends here.
            job.DefineLayout(formular, projektart, pfad);
            if (designerAufrufen)
                return;
        }

        // 9, 10: copies and output target. Copies ordered are copies printed: the printer makes
        // them when it can, else the report is produced that often.
        int manuell = Optionen().DruckKopienManuell ? kopienanzahl : 0;
        bool ohneDruckerkopien = false;
        auto druckerkopien = [&] {
            if (job.PrintGetOption(Reportoption::KopienDurchDrucker) != 0) {
                manuell = 0;
            } else {
                job.PrintSetOption(Reportoption::Kopien, 1);
                manuell = kopienanzahl;
                ohneDruckerkopien = true;
            }
        };
        if (optionsdialog) {
            if (job.PrintOptionsDialogTitle(QStringLiteral("Ausgabeeinstellungen"), QStringLiteral("Datenquelle: ") + formular) ==
                Ergebnis::Abbruch)
                return;
            ziel = job.PrintGetOption(Reportoption::Ausgabeziel);
            if (ziel == Ausgabeziel::Drucker) {
                // The number chosen in the dialog goes back to the caller through the reference
                // parameter.
                kopienanzahl = int16_t(job.PrintGetOption(Reportoption::Kopien));
                job.PrintSetOption(Reportoption::Kopien, kopienanzahl);
                druckerkopien();
            }
        } else {
            job.PrintSetOption(Reportoption::Ausgabeziel, ausgabeziel);
            if (kopienanzahl > 1 && ziel == Ausgabeziel::Drucker) {
                job.PrintSetOption(Reportoption::Kopien, kopienanzahl);
                druckerkopien();
            } else if (ziel == Ausgabeziel::Datei) {
                ExportParameterSetzen(job);
            }
        }

        // 11.
        ergebnis = 0;
        // Only printer output is repeated in passes of its own; a preview or a file is produced
        // once, whatever number was passed in.
        if (!(ziel == Ausgabeziel::Drucker && (Optionen().DruckKopienManuell || ohneDruckerkopien)))
            manuell = 0;

        // 12: the report's own sort order.
        if (!dp.OhneSortierung && projektart == Projektart::Liste && !nurMarkierte && !gitter)
            if (!Neusortieren())
                return;

        // Comes after the start of the project, because it asks the job which fields are used, and
        // after liste has its final value, because that decides whether fields or variables are
        // asked for.
        Puffern();

        // 13: copies, pages, records.
        for (int kopie = 1;; ++kopie) {
            zeilenzähler = 1;
            if (gitter) {
                zeilenanzahl = gitter->Array->UpperBound(1);
            } else if (nurMarkierte) {
                zeilenanzahl = Markierte();
                Positionieren();
            } else if (MitReihenfolge()) {
                zeilenanzahl = int(reihenfolge.size());
                Positionieren();
            } else if (klon) {
                try {
                    // DAO counts only the rows visited so far, so the cursor goes to the last row
                    // before RecordCount is read and then back to the start.
                    if (!klon->Eof() || !klon->Bof() || klon->RecordCount() > 0) {
                        klon->MoveLast();
                        zeilenanzahl = int(klon->RecordCount());
                        klon->MoveFirst();
                    } else {
                        zeilenanzahl = 0;
                    }
                } catch (const dao::Fehler&) {
                    zeilenanzahl = 0;
                }
            }
            const QString box = QStringLiteral("Datenquelle: ") + formular + QStringLiteral("\r\rAnzahl Datensätze: ") +
                                QString::number(zeilenanzahl);

            // The outer loop opens pages and the inner one prints rows. Both also stop after the
            // last page the user asked for, even if rows are left. A list needs this first Print
            // to have a page before PrintFields can place a row.
            while (!AmEnde() && job.PrintGetCurrentPage() <= job.PrintGetOption(Reportoption::LetzteSeite)) {
                if (liste) {
                    int r = job.Print();
                    for (int n = 0; r == Ergebnis::NeueSeite && n < MaxWiederholungen; ++n)
                        r = job.Print();
                    if (r == Ergebnis::Abbruch)
                        return;
                }
                while (!AmEnde() && ergebnis == 0 &&
                       job.PrintGetCurrentPage() <= job.PrintGetOption(Reportoption::LetzteSeite)) {
                    if (kontenmodus) {
                        bool überspringen = false;
                        KontoBeginnen(überspringen);
                        if (überspringen) {
                            // A skipped account still has to be passed, or the loop would meet it
                            // again forever.
                            Weiter();
                            continue;
                        }
                    }
                    if (!gepuffert || !GepuffertDefinieren())
                        Definition(true).Daten(klon.get(), gitter, zeilenzähler, zeilenanzahl);
                    if (zeilenanzahl > 0) {
                        // Three rows give 33, 67 and 100 percent. Without a row count the progress
                        // text is left out, which also avoids the division by zero.
                        const int prozent = int(RoundHalfEven(double(zeilenzähler) * 100.0 / zeilenanzahl));
                        if (job.PrintSetBoxText(box, prozent) == Ergebnis::Abbruch)
                            return;
                    }
                    ergebnis = Zeileausgeben();
                    if (ergebnis == Ergebnis::Abbruch)
                        return;
                    if (kontenmodus && !KontoJournalDrucken())
                        return;
                    if (ergebnis == Ergebnis::Abbruch)
                        return;
                    // Moves on only after success; with any other result both loops end.
                    if (ergebnis == 0)
                        Weiter();
                }
                if (ergebnis < 0 && ergebnis != Ergebnis::Abbruch) {
                    Problemmelden(ergebnis);
                    break;
                }
                // A positive answer ends the records as well; without this the pages would repeat.
                if (ergebnis != 0)
                    break;
            }
            if (ergebnis == Ergebnis::Abbruch)
                return;
            // Account mode runs with liste false but has to close its table like a list. The flag
            // is cleared again below before the next copy.
            if (kontenmodus)
                liste = true;
            int r = 0;
            if (liste) {
                r = job.PrintFieldsEnd();
                if (r == Ergebnis::NeueSeite)
                    r = job.PrintFieldsEnd();
            } else if (ergebnis == Ergebnis::NeueSeite) {
                r = job.Print();
            }
            if (r == Ergebnis::Abbruch) {
                ergebnis = r;
                return;
            }
            // With manuell 3 the loop ends after pass 3; with 0 or 1 it ends after the first.
            if (!(ziel == Ausgabeziel::Drucker && manuell > 1 && kopie < manuell))
                break;
            if (kontenmodus)
                liste = false;
            job.PrintResetProjectState();
        }

        // 14, 15.
        klon.reset();
        const int ende = job.PrintEnd(0);
        gedruckt = true;
        // The message appears only if no problem was found earlier, so a failed run does not
        // report twice.
        if (ende < 0 && ende != Ergebnis::Abbruch && ergebnis >= 0) {
            // The output is written at the end of the print; a failure there must not pass as done.
            ergebnis = ende;
            Problemmelden(ende);
        }
        // The preview is shown only after PrintEnd has completed its files, and they are deleted
        // after it has been displayed.
        if (ziel == Ausgabeziel::Vorschau && ergebnis >= 0) {
            QCoreApplication::processEvents();
            job.PreviewDisplay(pfad, QString());
            job.PreviewDeleteFiles(pfad, QString());
        }
    }();

    // 16: end of every run.
    if (!gedruckt) {
        // Reached after an early return: the job is closed here because the lambda did not get
        // that far. Preview files are removed only if the closing answers with a cancel.
        const int r = job.PrintEnd(0);
        if (ziel == Ausgabeziel::Vorschau && r == Ergebnis::Abbruch)
            job.PreviewDeleteFiles(reportdatei, QString());
    }
    klon.reset();
    journal.reset();
    // These values apply to one run and are cleared here however it ended. The account settings,
    // such as Journalfilter, Monatssummen and NurBebuchte, are not reset and stay in force until a
    // caller changes them.
    dp.OhneSortierung = false;
    dp.Spaltenmodus = false;
    dp.Kontenauswahl = false;
    dp.MailVersand = false;
    dp.Ausgabewährung = -1;
    dp.ExportDatei.clear();
    dp.ExportFormat.clear();
    dp.ExportVerzeichnis.clear();
    dp.MailEmpfänger.clear();
    dp.MailBetreff.clear();
    dp.MailText.clear();
    dp.SeitenJeDatensatz = 0;
    QCoreApplication::processEvents();
}

}  // namespace

// Returns the one instance shared by the whole program, so whatever a caller sets here is what the
// next ReportDrucken reads.
Druckparameter& DruckParameter()
{
    static Druckparameter p;
    return p;
}

// Returns only when the run is finished, so the references held by Lauf stay valid throughout.
// kopienanzahl can come back changed by the options dialog.
void ReportDrucken(dao::Recordset* datensätze, int32_t projektart, bool nurMarkierte,
                   const std::vector<QByteArray>& lesezeichen, bool designerAufrufen, const QString& reportdatei,
                   int32_t ausgabeziel, const Variablenliste& variablen, int16_t& kopienanzahl, const QString& formular,
                   const Reportgitter* tabelle, const QString& sortierfolgen)
{
    Lauf lauf(datensätze, projektart, nurMarkierte, lesezeichen, variablen, formular, tabelle);
    lauf.Ausführen(designerAufrufen, reportdatei, ausgabeziel, kopienanzahl, sortierfolgen);
}
