// The card print ("Drucken") and the list print ("Listen") of the master-data window: the queries
// with the list's search and sort, the report variables, and the commands offscreen against the
// recording report job.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "MandantUmgebung.h"
#include "core/Optionen.h"
#include "masterdata/Stammdruck.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "PdfBild.h"
#include "platform/report/Reportaufzeichnung.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/fenster/Reportfenster.h"
#include "reports/Standardreports.h"
#include <QPdfDocument>
#include <QPdfSelection>
#include "platform/ui/Testskript.h"
#include "reports/Reportauswahl.h"
#include "testutil.h"
#include "ui/Datensteuerung.h"

namespace {

// Follows the card and list prints from their SQL to the finished output. The base fixture fills a
// client with a few known records, and the first tests build queries or report variables and read
// the results directly. The window fixture exchanges the print dialog for a scripted one and the
// report job for a recording one, clicks a tool and then searches the recorded calls. The last
// test uses the real report engine and reads the text of the PDF. Dialog and job are exchanged for
// the whole program, so the previous ones are kept and put back.
class Stammdruck : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        // A fatal failure inside the call only leaves that call; the macro also ends this SetUp,
        // so nothing is inserted without an open client.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        // The tests compare complete lists, so the accounts and values the client starts with have
        // to go first.
        db().Execute(QStringLiteral("DELETE FROM Konten"));
        db().Execute(QStringLiteral("DELETE FROM Kontenwerte"));
        for (const auto& [nr, name] : std::vector<std::pair<const char*, const char*>>{
                 {"1000", "Kasse"}, {"1200", "Bank"}, {"1210", "Bank Zwei"}, {"4930", "Bürobedarf"}}) {
            // With dbFailOnError a refused insert raises an error here and does not surface later
            // as a missing row.
            db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES (?, ?, 'B')"), dao::dbFailOnError,
                         {Variant(nr), Variant(QString::fromUtf8(name))});
            // Values of the booking year; 1000 also has a row of another year.
            db().Execute(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr, Monat01Soll, Monat02Haben) VALUES (?, 2024, 100, 30)"),
                         dao::dbFailOnError, {Variant(nr)});
        }
        // A query that forgets its year would list account 1000 twice because of this row.
        db().Execute(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr) VALUES ('1000', 2023)"), dao::dbFailOnError);
        for (const auto& [nr, text] : std::vector<std::pair<int, const char*>>{{10, "Verwaltung"}, {20, "Vertrieb"}, {30, "Lager"}})
            db().Execute(QStringLiteral("INSERT INTO Kostenstellen (Kostenstelle, Text) VALUES (?, ?)"), dao::dbFailOnError,
                         {Variant(int32_t(nr)), Variant(text)});
        // Two budget lines for cost centre 20 make it appear twice in the joined list, while 10
        // and 30 have none and appear once.
        db().Execute(QStringLiteral("INSERT INTO KostenstellenKontenBudget (Kostenstelle, KontoNr) VALUES (20, '4930')"), dao::dbFailOnError);
        db().Execute(QStringLiteral("INSERT INTO KostenstellenKontenBudget (Kostenstelle, KontoNr) VALUES (20, '1200')"), dao::dbFailOnError);
        // The yearly budget is repeated on both lines of cost centre 20, which is why the test
        // expects "5000|5000".
        db().Execute(QStringLiteral("INSERT INTO KostenstellenPlanzahlen (Kostenstelle, Jahr, Budget) VALUES (20, 2024, 5000)"),
                     dao::dbFailOnError);
        // All three point to account 4930, so the joined account name is the same on each row.
        for (const char* s : {"Drucker", "Stuhl", "Lampe"})
            db().Execute(QStringLiteral("INSERT INTO GWG (Suchname, Bezeichnung, KontoNr) VALUES (?, ?, '4930')"), dao::dbFailOnError,
                         {Variant(s), Variant(s)});
        // Three records, so that the card test can stand on the middle one and tell "the current"
        // from "the first" and from "all".
        for (int nr : {5, 6, 7})
            db().Execute(QStringLiteral("INSERT INTO Buchungsvorlagen (Nr, Buchungstext, Rechenart, EA, FreieBuchung) VALUES (?, ?, 'B', 0, 0)"),
                         dao::dbFailOnError, {Variant(int16_t(nr)), Variant(QStringLiteral("Vorlage %1").arg(nr))});
        // The handler is reached through the class and outlives a window, so one set earlier is
        // dropped before a test clicks a tool.
        StammMaske::Befehlshandler() = nullptr;
    }

    // The values of one column of a query's rows, in order.
    QStringList spalte(const Stammdruckabfrage& a, const QString& feld)
    {
        QStringList werte;
        // Opens the query through the function under test, so a statement it refuses raises
        // dao::Fehler here.
        dao::RecordsetPtr rs = StammdruckÖffnen(db(), a);
        // The end is tested before the first read; a query without rows gives an empty list.
        for (; !rs->Eof(); rs->MoveNext())
            werte << rs->Fields(feld).Value().toString();
        rs->Close();
        return werte;
    }
};

TEST_F(Stammdruck, ListenabfragenFolgenSucheUndSortierung)
{
    struct Fall {
        int16_t art;
        const char16_t* sortFeld;
        // Condition, bound values, and a flag that is true for SQL typed by the user. Such SQL
        // carries its values as literals, so its value list is empty.
        Listenbedingung suche;
        const char16_t* feld;
        const char16_t* erwartet;
    };
    // Expected rows are joined with "|" in print order. The search "12*" finds 1200 and 1210, and
    // by descending name "Bank Zwei" comes before "Bank". Among the low-value assets, leaving out
    // "Lampe" keeps "Drucker" and "Stuhl", which come out in reverse order.
    const std::vector<Fall> fälle = {
        // Accounts of the display year only, the search on the accounts' own KontoNr (a name that
        // the joined values table has too), sorted by name descending.
        {1, u"Bezeichnung", {QStringLiteral("KontoNr LIKE ?"), {Variant("12*")}, false}, u"Bezeichnung", u"Bank Zwei|Bank"},
        {1, u"KontoNr", {}, u"Konten.KontoNr", u"4930|1210|1200|1000"},
        // The data search as the user's own SQL runs as the checked statement.
        {1, u"KontoNr", {QStringLiteral("Bezeichnung = 'Kasse' OR KontoNr = '4930'"), {}, true}, u"Konten.KontoNr", u"4930|1000"},
        // Cost centres with their account budgets (one row per budget line, the others once).
        {5, u"Kostenstelle", {}, u"Kostenstellen.Kostenstelle", u"30|20|20|10"},
        {5, u"Kostenstelle", {QStringLiteral("Text = ?"), {Variant("Vertrieb")}, false}, u"KostenJahresBudget", u"5000|5000"},
        {108, u"Bezeichnung", {QStringLiteral("Bezeichnung <> ?"), {Variant("Lampe")}, false}, u"Bezeichnung", u"Stuhl|Drucker"},
        {108, u"Nr", {}, u"Kontenbezeichnung", u"Bürobedarf|Bürobedarf|Bürobedarf"},
    };
    for (const Fall& f : fälle) {
        const Stammart& art = *StammartSuchen(f.art);
        Stammlistenzustand z = StammlistenzustandAnfang(art);
        z.SortFeld = QString::fromUtf16(f.sortFeld);
        // Descending throughout, because the records were mostly inserted in ascending order and
        // an ignored sort could otherwise pass unnoticed.
        z.SortRichtung = QStringLiteral("DESC");
        z.AktuelleBedingung = f.suche;
        // With 2024 for both years, the 2023 row of account 1000 stays out of the list.
        const Stammdruckabfrage a = StammListendruckAbfrage(art, z, 2024, 2024);
        EXPECT_EQ(spalte(a, QString::fromUtf16(f.feld)).join(u'|'), QString::fromUtf16(f.erwartet)) << f.art << " " << a.Sql.toStdString();
    }
    // The list of the other kinds is the window's own record list.
    for (int16_t art : {3, 4, 106})
        EXPECT_TRUE(StammListendruckAbfrage(*StammartSuchen(art), StammlistenzustandAnfang(*StammartSuchen(art)), 2024, 2024).Sql.isEmpty());
    // The card of one account, with a key that is a value, not SQL.
    EXPECT_EQ(spalte(KontokartenAbfrage(QStringLiteral("1000"), 2023), QStringLiteral("Buchungsjahr")).join(u'|'), QStringLiteral("2023"));
    // Put into the SQL text, this key would make the condition true for each account. As a value
    // it is just a number that no account has, so no row comes back.
    EXPECT_TRUE(spalte(KontokartenAbfrage(QStringLiteral("1000' OR '1'='1"), 2024), QStringLiteral("Buchungsjahr")).isEmpty());
}

TEST_F(Stammdruck, EineFehlerhafteAbfrageNenntIhrenFehler)
{
    const Stammart& art = *StammartSuchen(108);
    Stammlistenzustand z = StammlistenzustandAnfang(art);
    // The user's statement may read only the print's own tables.
    z.AktuelleBedingung = {QStringLiteral("Nr IN (SELECT LfdNr FROM Einstellungen)"), {}, true};
    // Building the query stands outside the try block: the statement is expected to be refused
    // when it is opened, not when it is put together.
    const Stammdruckabfrage a = StammListendruckAbfrage(art, z, 2024, 2024);
    try {
        StammdruckÖffnen(db(), a);
        // Without this line the test would pass silently if the statement opened.
        FAIL() << "refused statement opened";
    } catch (const dao::Fehler& f) {
        // The text needs both the query, which knows what was being printed, and the error, which
        // supplies number and description.
        const QString text = StammdruckFehlertext(a, f);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Fehler beim Ermitteln des GWG-Ausgabedaten!\r\rNr: "))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\rBeschreibung: ")));
    }
}

TEST_F(Stammdruck, VariablenDerKontenUndGWG)
{
    // One slot per month, counted from 0, while the variables count from 01: salden[0] becomes
    // Saldowert01. The second slot holds an empty text, and the other ten stay unset.
    std::array<Variant, 12> salden;
    salden[0] = Variant(Currency::fromUnits(100));
    salden[1] = Variant(QString());
    // The year page beside the balances: January's name, debit and credit, a budget in March only.
    Kontojahresseite seite;
    seite.Monatsnamen[0] = QStringLiteral("Januar");
    seite.Soll[0] = Variant(Currency::fromUnits(2500));
    seite.Haben[0] = Variant(QString());
    seite.Budget[2] = Variant(Currency::fromUnits(7500));
    // The second argument is false for a card and true for a list; the fourth chooses the balance
    // format reported as "T".
    const Variablenliste karte = StammDruckvariablen(1, false, 2023, true, salden, seite);
    // Fatal, because the entry at index 1 is read next.
    ASSERT_GE(karte.size(), 2u);
    EXPECT_EQ(karte[1].Variablenname, QStringLiteral("Allgemeines.AusgabeJahr"));
    EXPECT_EQ(karte[1].Variablenwert.toString().trimmed(), QStringLiteral("2023"));
    // Collected by name, so the checks below do not depend on the order of the variables.
    QMap<QString, QString> werte;
    for (size_t i = 1; i < karte.size(); ++i)
        werte[karte[i].Variablenname] = karte[i].Variablenwert.toString();
    EXPECT_EQ(werte.value(QStringLiteral("Allgemeines.Saldoformat")), QStringLiteral("T"));
    // Compared as a number, so the count of decimals in the text does not matter.
    EXPECT_EQ(werte.value(QStringLiteral("Allgemeines.Saldowert01")).toDouble(), 100.0);
    // An empty cell counts 0.
    EXPECT_EQ(werte.value(QStringLiteral("Allgemeines.Saldowert02")), QStringLiteral("0"));
    // The twelfth balance was never set, yet its variable has to be defined.
    EXPECT_TRUE(werte.contains(QStringLiteral("Allgemeines.Saldowert12")));
    EXPECT_EQ(werte.value(QStringLiteral("Allgemeines.Monatsname01")), QStringLiteral("Januar"));
    EXPECT_EQ(werte.value(QStringLiteral("Allgemeines.Sollwert01")).toDouble(), 2500.0);
    // An empty debit or credit counts 0, an empty budget stays empty.
    EXPECT_EQ(werte.value(QStringLiteral("Allgemeines.Habenwert01")), QStringLiteral("0"));
    EXPECT_EQ(werte.value(QStringLiteral("Allgemeines.Budgetwert01")), QString());
    EXPECT_EQ(werte.value(QStringLiteral("Allgemeines.Budgetwert03")).toDouble(), 7500.0);
    EXPECT_TRUE(werte.contains(QStringLiteral("Allgemeines.Habenwert12")));
    EXPECT_TRUE(werte.contains(QStringLiteral("Allgemeines.BudgetrestText")));
    // The list leaves the month balances empty; other kinds have none, low-value assets their period.
    const Variablenliste liste = StammDruckvariablen(1, true, 2024, false, salden, seite);
    // Counts across the four groups of month variables; the budget values are not among them.
    int leer = 0;
    for (const ReportVariable& v : liste)
        for (const char* name : {"Saldowert", "Sollwert", "Habenwert", "Monatsname"})
            if (v.Variablenname.startsWith(QStringLiteral("Allgemeines.") + QString::fromUtf8(name)) && v.Variablenwert.toString().isEmpty())
                ++leer;
    // Four groups of twelve months each: a missing variable lowers the count just as a filled one
    // does.
    EXPECT_EQ(leer, 48);
    bool zeitraum = false, saldo = false;
    // Called without a year page, which the function accepts for a kind that has no month values.
    for (const ReportVariable& v : StammDruckvariablen(108, true, 2024, false, salden)) {
        zeitraum = zeitraum || v.Variablenname == QStringLiteral("Allgemeines.AusgabeZeitraum");
        saldo = saldo || v.Variablenname.startsWith(QStringLiteral("Allgemeines.Saldo"));
    }
    EXPECT_TRUE(zeitraum);
    EXPECT_FALSE(saldo);
}

// ----- the commands of the window ---------------------------------------------------------------

class Stammdruckfenster : public Stammdruck {
protected:
    // The parts a print command reaches are exchanged before any window exists, so the first click
    // already meets the recording job and the scripted dialog.
    void SetUp() override
    {
        // A fatal failure in the base only ends the base's SetUp, hence the check that follows.
        Stammdruck::SetUp();
        if (HasFatalFailure())
            return;
        DruckParameter() = Druckparameter{};
        // The directory belongs to this test's own client, so the dialog offers just the report
        // files that projekt() creates.
        Programm().ReportVerzeichnis = dir.path() + QStringLiteral("/Report/");
        QDir().mkpath(Programm().ReportVerzeichnis);
        auto f = std::make_unique<Reportaufzeichnung>();
        // The plain pointer is taken before ownership moves to the program. It stays usable until
        // TearDown puts the previous job back.
        job = f.get();
        jobVorher = DruckjobSetzen(std::move(f));
        // Stands in for the user: each showing takes the next button from knöpfe, where 0 cancels,
        // 1 confirms and 2 opens the designer. It also records the offered entries and how often
        // it was shown.
        dialogVorher = DruckdialogSetzen([this](Druckdialogzustand& d) {
            ++dialoge;
            einträge = d.Einträge;
            // With no button left the dialog cancels, so a command that shows it again after each
            // round still comes to an end.
            if (knöpfe.empty()) {
                d.Abbruch = true;
                return;
            }
            d.Knopf = knöpfe.front();
            knöpfe.erase(knöpfe.begin());
            d.Abbruch = d.Knopf == 0;
            // The first entry is the default; otherwise the last entry containing the wanted text
            // wins.
            d.Auswahl = 0;
            for (int i = 0; i < d.Einträge.size(); ++i)
                if (d.Einträge[i].contains(wahl))
                    d.Auswahl = i;
            // value() returns an empty text when nothing is on offer, where an index access would
            // be out of range.
            d.Eintrag = d.Einträge.value(d.Auswahl);
            d.Ausgabeoption = 0;
        });
    }
    // The window goes first, while the dialog and job it may use still exist. The dialog function
    // captures this fixture, so it has to be taken out before the fixture itself is gone.
    void TearDown() override
    {
        fenster.reset();
        DruckdialogSetzen(std::move(dialogVorher));
        // From here on job points to nothing usable, as the recording object was owned by the
        // program.
        DruckjobSetzen(std::move(jobVorher));
        Stammdruck::TearDown();
    }

    StammMaske& öffnen(int16_t art)
    {
        fenster = std::make_unique<StammMaske>();
        // The kind is set before the window is shown, so it appears with its records and pages in
        // place.
        fenster->Daten(art);
        fenster->resize(1100, 700);
        fenster->show();
        QApplication::processEvents();
        return *fenster;
    }

    // Creates an empty file; name and extension are enough for the dialog to offer it, and the
    // recording job prints nothing from it. The function returns void because a fatal assertion
    // needs that.
    static void projekt(const QString& datei)
    {
        QFile d(Programm().ReportVerzeichnis + datei);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    }

    QString variable(const QString& name) const
    {
        for (const QString& z : job->Aufrufe)
            if (z.startsWith(QStringLiteral("DefineVariableExt ") + name + QLatin1Char('=')))
                return z.mid(18 + name.size() + 1).section(QStringLiteral(" ["), 0, 0);
        // Keeps a variable that was never defined apart from one defined as empty, which some
        // tests expect.
        return QStringLiteral("<fehlt>");
    }
    // The values a field was given row by row while printing (the definition pass before the
    // first "Print" left out). A card report gets the record's fields as variables.
    QStringList feld(const QString& name, const QString& art = QStringLiteral("DefineFieldExt ")) const
    {
        QStringList w;
        // If the option was never recorded, indexOf gives -1 and the search starts at the first
        // call.
        const int start = int(job->Aufrufe.indexOf(QStringLiteral("PrintSetOption 13=2")));
        for (int i = std::max(start, 0); i < job->Aufrufe.size(); ++i)
            if (const QString& z = job->Aufrufe[i]; z.startsWith(art + name + QLatin1Char('=')))
                w << z.mid(art.size() + name.size() + 1).section(QStringLiteral(" ["), 0, 0);
        return w;
    }

    // Not owned here; the program holds the object while it is the current job.
    Reportaufzeichnung* job = nullptr;
    std::unique_ptr<Reportengine> jobVorher;
    Druckdialog dialogVorher;
    // The answers for the coming dialogs, used up from the front; a test refills it before each
    // further print.
    std::vector<int> knöpfe;
    QString wahl = QStringLiteral(".LST");   // the entry the dialog chooses
    // The entries of the latest showing only; an earlier list is overwritten.
    QStringList einträge;
    int dialoge = 0;
    std::unique_ptr<StammMaske> fenster;
};

TEST_F(Stammdruckfenster, KontenlisteMitSucheUndAbsteigenderSortierung)
{
    projekt(QStringLiteral("Konto1.LST"));
    projekt(QStringLiteral("Konto1.CRD"));
    StammMaske& m = öffnen(1);
    // Search and sort are set as the window keeps them, and StammListeLaden() then applies them,
    // so the print has to take over the same state. "Ba*" finds "Bank" and "Bank Zwei", printed in
    // descending order as 1210 and 1200.
    m.Suche.suchsql = QStringLiteral("Bezeichnung LIKE ?");
    m.Suche.Suchwerte = {Variant("Ba*")};
    m.Liste.SortFeld = QStringLiteral("Bezeichnung");
    m.Liste.SortRichtung = QStringLiteral("DESC");
    m.StammListeLaden();
    knöpfe = {1};
    // Has to exist before the click in order to collect message texts; at the end none may have
    // come up.
    Testskript s;
    m.ActiveBar21_ToolClick(QStringLiteral("Listen"));
    EXPECT_EQ(dialoge, 1);
    EXPECT_EQ(einträge.size(), 2);   // every kind of report offered
    EXPECT_EQ(job->Anzahl(QStringLiteral("PrintEnd")), 1);
    EXPECT_EQ(feld(QStringLiteral("Konten.KontoNr")).join(u'|'), QStringLiteral("1210|1200"));
    EXPECT_EQ(variable(QStringLiteral("Allgemeines.AusgabeJahr")).trimmed(), QStringLiteral("2024"));
    // Equal to an empty text, not to "<fehlt>": the list defines the balance but gives it no
    // value.
    EXPECT_EQ(variable(QStringLiteral("Allgemeines.Saldowert01")), QString());
    EXPECT_TRUE(s.texte().isEmpty());
}

TEST_F(Stammdruckfenster, KontokarteZeigtDieSaldenDerJahresseite)
{
    projekt(QStringLiteral("KontoKarte1.CRD"));
    projekt(QStringLiteral("KontoKarte1.LST"));
    // With this option the balances run on from month to month, and the report receives the format
    // "T".
    Optionen().KontenSaldoForm = true;
    StammMaske& m = öffnen(1);
    m.AufSchlüsselSetzen(Variant("1200"));
    // Lets the change of record finish, so that the year page shows account 1200 before its
    // balances are printed.
    QApplication::processEvents();
    knöpfe = {1};
    wahl = QStringLiteral(".CRD");
    Testskript s;
    m.ActiveBar21_ToolClick(QStringLiteral("Drucken"));
    // The .LST file of the same name exists as well and must not be offered for a card.
    EXPECT_EQ(einträge.size(), 1);   // card reports only
    EXPECT_EQ(feld(QStringLiteral("Konten.KontoNr"), QStringLiteral("DefineVariableExt ")).join(u'|'), QStringLiteral("1200"));
    EXPECT_EQ(variable(QStringLiteral("Allgemeines.Saldoformat")), QStringLiteral("T"));
    // Running balances: 100 after January, 70 after February and for every later month.
    EXPECT_EQ(variable(QStringLiteral("Allgemeines.Saldowert01")).toDouble(), m.JahreswerteTabelle.Value(1, 3).toDouble());
    EXPECT_EQ(variable(QStringLiteral("Allgemeines.Saldowert01")).toDouble(), 100.0);
    // 100 debit in January less 30 credit in February leaves 70, carried unchanged to December.
    EXPECT_EQ(variable(QStringLiteral("Allgemeines.Saldowert12")).toDouble(), 70.0);
}

TEST_F(Stammdruckfenster, KarteEinerVorlageDrucktNurDieAktuelle)
{
    projekt(QStringLiteral("Vorlage1.CRD"));
    projekt(QStringLiteral("Vorl1.LST"));
    StammMaske& m = öffnen(3);
    // The middle record: a print of the first one or of all three would give a different result.
    m.AufSchlüsselSetzen(Variant(int16_t(6)));
    QApplication::processEvents();
    knöpfe = {1};
    wahl = QStringLiteral(".CRD");
    Testskript s;
    m.ActiveBar21_ToolClick(QStringLiteral("Drucken"));
    EXPECT_EQ(feld(QStringLiteral("Nr"), QStringLiteral("DefineVariableExt ")).join(u'|'), QStringLiteral("6"));
    // Without clearing, the calls of the card print would still be found when the list is checked.
    job->Aufrufe.clear();
    knöpfe = {1};
    wahl = QStringLiteral(".LST");
    m.ActiveBar21_ToolClick(QStringLiteral("Listen"));
    EXPECT_EQ(feld(QStringLiteral("Nr")).join(u'|'), QStringLiteral("5|6|7"));
    // The list stays on its row.
    EXPECT_EQ(m.Data1->Recordset()->Fields(QStringLiteral("Nr")).Value().toDouble(), 6.0);
}

TEST_F(Stammdruckfenster, GWGListeImBuchungsjahrMitZeitraum)
{
    projekt(QStringLiteral("ListeGWG1.LST"));
    StammMaske& m = öffnen(108);
    // A display year other than the booking year; the list command has to set it back to 2024 and
    // print with that.
    m.WerteJahr = 2021;
    knöpfe = {1};
    Testskript s;
    m.ActiveBar21_ToolClick(QStringLiteral("Listen"));
    EXPECT_EQ(m.WerteJahr, 2024);
    EXPECT_EQ(variable(QStringLiteral("Allgemeines.AusgabeJahr")).trimmed(), QStringLiteral("2024"));
    EXPECT_EQ(variable(QStringLiteral("Allgemeines.AusgabeZeitraum")), QStringLiteral("Jahr"));
    EXPECT_EQ(feld(QStringLiteral("Kontenbezeichnung")).size(), 3);
}

TEST_F(Stammdruckfenster, NachDemDesignerWirdDerDialogWiederGezeigt)
{
    projekt(QStringLiteral("Kostenstellenliste1.LST"));
    StammMaske& m = öffnen(5);
    // The first answer opens the designer, after which the dialog has to come again and take the
    // second one.
    knöpfe = {2, 1};   // "Report ändern", then OK
    Testskript s;
    m.ActiveBar21_ToolClick(QStringLiteral("Listen"));
    EXPECT_EQ(dialoge, 2);
    // One start opens the designer, the other prints.
    EXPECT_EQ(job->Nur({QStringLiteral("DefineLayout")}).size(), 1);
    // Both rounds start the job the same way, so only the recorded DefineLayout tells the designer
    // from the print.
    EXPECT_EQ(job->Nur({QStringLiteral("PrintWithBoxStart")}).size(), 2);
    // Cancelled: nothing is printed.
    job->Aufrufe.clear();
    dialoge = 0;
    // Button 0 sets the cancel flag; the dialog is then shown once and the job is not started.
    knöpfe = {0};
    m.ActiveBar21_ToolClick(QStringLiteral("Listen"));
    EXPECT_EQ(dialoge, 1);
    EXPECT_EQ(job->Nur({QStringLiteral("PrintWithBoxStart")}).size(), 0);
    testutil::Bildschirmfoto(&m, QStringLiteral("StammMaske_Kostenstellen_Liste"));
}

}  // namespace

// The account card through its delivered project into a PDF: the account, its data and the
// running balance of every month of the year page.
TEST_F(Stammdruck, KontokarteMitDemMitgeliefertenProjekt)
{
    // This test builds on the base fixture without the recording job, so it resets the print
    // parameters and sets the report directory itself.
    DruckParameter() = Druckparameter{};
    Programm().ReportVerzeichnis = dir.path() + QStringLiteral("/Report/");
    QDir().mkpath(Programm().ReportVerzeichnis);
    // Checked before job and dialog are exchanged, so leaving the test here has nothing to put
    // back.
    ASSERT_GT(StandardreportsBereitstellen(QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("Report/")), 0);
    ReportfensterInstallieren();
    std::unique_ptr<Reportengine> jobVorher = DruckjobSetzen(std::make_unique<Reportmaschine>());
    const QString pdf = dir.path() + QStringLiteral("/Kontokarte.pdf");
    QString gewählt;
    // The function refers to local variables of this test and therefore has to be replaced again
    // before they end. It cancels if no report is offered; otherwise it takes the first entry and
    // directs the output to the PDF file.
    Druckdialog dialogVorher = DruckdialogSetzen([&](Druckdialogzustand& d) {
        d.Abbruch = d.Einträge.isEmpty();
        gewählt = d.Eintrag = d.Einträge.value(0);
        d.Knopf = 1;
        d.Ausgabeoption = 3;
        d.Format = 0;
        d.Exportdatei = pdf;
    });
    {
        // The block destroys the window before dialog and job are put back below.
        StammMaske m;
        m.Daten(1);
        m.resize(1100, 700);
        m.show();
        QApplication::processEvents();
        m.AufSchlüsselSetzen(Variant("1200"));
        QApplication::processEvents();
        Testskript s;
        m.ActiveBar21_ToolClick(QStringLiteral("Drucken"));
    }
    DruckdialogSetzen(std::move(dialogVorher));
    DruckjobSetzen(std::move(jobVorher));
    // An entry begins with the file name, followed by " : " and a further text that is not
    // compared.
    EXPECT_TRUE(gewählt.startsWith(QStringLiteral("KontoKarte1.CRD : "))) << gewählt.toStdString();
    QPdfDocument doc;
    // Fatal, as text and picture below need a loaded document.
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
    // The card's text as the PDF reader gives it back, without the breaks it puts between letters.
    auto ohneZwischenraum = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
    // Only the first page is read, so everything expected has to stand there.
    const QString text = ohneZwischenraum(doc.getAllText(0).text());
    // Each month with its debit, credit and balance with its side, as the year page shows them:
    // 100 in January, -30 in February, nothing later.
    for (const QString& w : {QStringLiteral("Konto 1200 Bank"), QStringLiteral("Kontoart"), QStringLiteral("Monat Soll Haben Saldo"),
                             QStringLiteral("Januar 100,00 0,00 100,00 S"), QStringLiteral("Februar 0,00 30,00 30,00 H"),
                             QStringLiteral("Dezember 0,00 0,00 0,00 ±")})
        EXPECT_TRUE(text.contains(ohneZwischenraum(w))) << w.toStdString() << " in " << text.toStdString();
    testutil::PdfSeiteFotografieren(doc, QSize(827, 1169), QStringLiteral("Kontokarte_Druck"));
}
