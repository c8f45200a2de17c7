// Every report name the program hands to the print dialog has a delivered project of the kind the
// print asks for, and the list window prints through it: the names are gathered from where the
// program defines them (the table of report names, the list types, the master-data kinds and the
// change protocols), and each list is printed on the evaluation client with bookings with cents
// into a PDF whose amounts are those of its window, both ways.
#include "ReportnamendruckHilfe.h"

#include <map>
#include <set>

#include <QLabel>

#include "base/Eingabezahl.h"
#include "reports/listen/Listentypen.h"
#include "tax/UStVAAusgabe.h"

TEST_F(Reportnamen, EveryNameHasADeliveredProjectOfItsKind)
{
    const std::vector<Gefragt> namen = AlleGefragtenNamen();
    ASSERT_GE(namen.size(), 60u);
    QStringList fehlend;
    for (const Gefragt& n : namen) {
        const QStringList einträge = ReportEinträge(n.Name, n.Projektart == 0, n.Projektart);
        if (einträge.isEmpty())
            fehlend << n.Name + u(n.Projektart == 3 ? " (Karte)" : n.Projektart == 2 ? " (Liste)" : "");
    }
    EXPECT_TRUE(fehlend.isEmpty()) << fehlend.join(u(", ")).toStdString();
}

namespace {

// How a print keeps the rows of its window's grid.
enum class Zeilen {
    // Each row, and the footer row, on one printed line: compared row by row.
    Gleich,
    // Each row goes on over further pages, its key columns repeated (the value columns beyond the
    // page's): compared row by row, the row's lines of every page one after the other.
    Folgeseiten,
    // The print breaks the rows into other rows (an asset for each year of its depreciation
    // table): the window's totals have no place in it, only its amounts are checked.
    Andere,
    // The print lists the accounts behind the window's lines (the account proof of an outline):
    // the accounts of each line add up to the line's figures in the window.
    Nachweis,
};

// A list print of the table of report names: the window it is printed from, how the window is set
// and the totals the print adds that the window does not show, worked out by hand.
struct Listendruckfall {
    const char* name;   // the name the print asks for
    int16_t art;        // the list type; 0: the account sheet of 1200, March to December 2024
    // The key columns of the window's rows (accounts, dates, receipts; by data field, else by
    // caption), in the order the print shows them: each row's printed line shows their texts.
    QStringList schlüssel;
    Einstellung einstellen = Nichts();
    const char* werkzeug = "Drucken";
    QStringList zeigt = {};        // texts of the list the PDF shows
    bool beträge = true;           // the list has amounts
    QStringList vonHand = {};
    bool monate = false, endlos = false;   // the account sheet's month sums and continuous print
    Zeilen zeilen = Zeilen::Gleich;
    // The print leaves out the window's columns of percentages: it has no room for them beside
    // the amounts (the quarters, their year before and their change).
    bool ohneProzente = false;
    // Zeilen::Nachweis: the window's columns of the printed amounts, in their order.
    std::vector<int> nachweisspalten = {};
};

// The account proof of an outline: one printed line for each account behind a line of the window,
// "<line text> <account> <account name> <amounts>", the amounts in the order of the window's
// columns `spalten`. For every account line of the window the printed amounts of its accounts add
// up, column by column, to what the window shows for the line (a blank cell is zero); no printed
// line names a line the window lacks. Gives the differences found.
QStringList NachweisFehler(const QString& text, TDBGrid& g, const std::vector<int>& spalten)
{
    QStringList fehler;
    static const QRegularExpression kontozeile(u("^(.+?) (\\d{4}) (.*)$"));
    std::map<QString, std::vector<Currency>> summen;
    for (const QString& z : text.split(u'\n')) {
        const QRegularExpressionMatch m = kontozeile.match(z.trimmed());
        const QStringList beträge = m.hasMatch() ? BeträgeImText(m.captured(3)) : QStringList();
        if (beträge.isEmpty())
            continue;
        if (beträge.size() != qsizetype(spalten.size())) {
            fehler << u("%1 Beträge statt %2: ").arg(beträge.size()).arg(spalten.size()) + z;
            continue;
        }
        std::vector<Currency>& summe = summen[m.captured(1)];
        summe.resize(spalten.size());
        for (size_t i = 0; i < spalten.size(); ++i)
            summe[i] += GetippterBetrag(beträge[qsizetype(i)]).value_or(Currency());
    }
    if (summen.empty())
        fehler << u("keine Kontenzeile gedruckt");
    const int art = g.SpaltenAnzahl() - 1;
    std::set<QString> imFenster;
    for (long r = 0; r < g.ZeilenAnzahl(); ++r) {
        if (g.CellValue(art, r).toString() != u("K"))
            continue;
        const QString zeile = g.CellValue(0, r).toString();
        imFenster.insert(zeile);
        const auto gedruckt = summen.find(zeile);
        for (size_t i = 0; i < spalten.size(); ++i) {
            const QString zelle = g.CellText(spalten[i], g.ZeilenBookmark(r)).trimmed();
            const Currency fenster = zelle.isEmpty() ? Currency() : GetippterBetrag(zelle).value_or(Currency());
            const Currency druck = gedruckt == summen.end() ? Currency() : gedruckt->second[i];
            if (fenster != druck)
                fehler << u("%1, Spalte \"%2\": im Fenster %3, Konten zusammen %4")
                              .arg(zeile, g.Columns(spalten[i]).Caption.simplified(), fenster.toPlainString(), druck.toPlainString());
        }
    }
    for (const auto& [zeile, summe] : summen)
        if (!imFenster.count(zeile))
            fehler << u("gedruckt, keine Zeile des Fensters: ") + zeile;
    return fehler;
}

void PrintTo(const Listendruckfall& c, std::ostream* os)
{
    *os << c.name;
}

// The amounts a window shows, each as often as it stands there: in the cells and footers of the
// visible columns of `gitter` (without the columns of percentages where `ohneProzente`) and in
// every label of the window that is shown (sums and results beside the grid).
QStringList Fensterbeträge(QWidget& fenster, const std::vector<TDBGrid*>& gitter, bool ohneProzente = false)
{
    QStringList texte;
    for (TDBGrid* g : gitter)
        for (int k = 0; k < g->SpaltenAnzahl(); ++k) {
            if (!g->Columns(k).Visible || (ohneProzente && g->Columns(k).NumberFormat.contains(u'%')))
                continue;
            for (long r = 0; r < g->ZeilenAnzahl(); ++r)
                texte << g->CellText(k, g->ZeilenBookmark(r)).trimmed();
            texte << g->Columns(k).FooterText.trimmed();
        }
    for (QLabel* l : fenster.findChildren<QLabel*>())
        if (l->isVisibleTo(&fenster))
            texte << l->text();
    QStringList beträge;
    for (const QString& t : texte)
        beträge << BeträgeImText(t);
    return beträge;
}

// The evaluation client with bookings, budgets and master data with cents, printed through its list
// window.
class ListendruckMitCent : public Reportnamendruck {
protected:
    void SetUp() override
    {
        Reportnamendruck::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(BuchungenMitCent());
        ASSERT_NO_FATAL_FAILURE(BudgetsMitCent());
        ASSERT_NO_FATAL_FAILURE(StammdatenMitCent());
        // The outline of the BWA with the accounts booked with cents on its lines.
        ASSERT_NO_FATAL_FAILURE(BWAStandardgliederungSpeichern(
            {{u("Umsatzerlöse"), u("8400,8300")}, {u("Raumkosten"), u("4210")}, {u("Sonstige Kosten"), u("4930")}}));
        // Supplies to an Austrian customer (January 1 000,00 + 190,00 VAT, May 30,15 + 5,73) and a
        // French supplier's invoice (February 50,00 + 9,50) for the EU lists.
        db().Execute(u("UPDATE Journal SET UStIdNr = 'ATU12345678' WHERE LfdNr IN (1, 11)"), dao::dbFailOnError);
        db().Execute(u("UPDATE Journal SET UStIdNr = 'FR12345678901' WHERE LfdNr = 10"), dao::dbFailOnError);
        // The VAT lists show the payable amount as in the program.
        UStVAZahllastInstallieren();
    }

    // Two templates with cents (the first due in March and September), an asset bought in 2023
    // for 7 350,45 (1 470,09 a year over five years) and a low-value asset of 689,55.
    void StammdatenMitCent()
    {
        AnlagenkontenAnlegen();
        VorlageAnlegen(1, "Miete Lager", true, "4210", "1576", 1428.57, 1200.48, 228.09, {3, 9});
        VorlageAnlegen(2, "Beratungshonorar", false, "8400", "1776", 297.50, 250.00, 47.50);
        AnlageAnlegen(1, "Regalsystem", Date::fromYmd(2023, 1, 16), 7350.45, 5880.36, {{2023, 1470.09, 5880.36}, {2024, 1470.09, 4410.27}});
        GWGAnlegen(689.55);
    }
};

// Each list print against its window both ways, on the evaluation client with the bookings with
// cents (BuchungenMitCent): every amount of the window in the print, every amount of the print in
// the window or among the totals worked out by hand, and where the print keeps the window's rows,
// row by row.
class ListendruckBeiderseits : public ListendruckMitCent, public ::testing::WithParamInterface<Listendruckfall> {};

TEST_P(ListendruckBeiderseits, PrintShowsTheAmountsOfItsWindowAndNoOthers)
{
    const Listendruckfall& c = GetParam();
    QSet<QString> bekannt;
    for (const Gefragt& g : AlleGefragtenNamen())
        bekannt.insert(g.Name);
    const QString pdf = u(c.name) + u(".pdf");
    QWidget* fenster = nullptr;
    std::vector<TDBGrid*> gitter;
    // The grid whose rows the print keeps.
    TDBGrid* zeilengitter = nullptr;
    Druck d;
    if (c.art) {
        StammTabellen* f = Öffnen(c.art);
        c.einstellen(f);
        fenster = f;
        zeilengitter = f->TDBGrid2->isVisible() ? f->TDBGrid2 : f->TDBGrid1;
        gitter = {zeilengitter};
        d = Drucken([&] { f->ActiveBar21_ToolClick(u(c.werkzeug)); }, pdf);
    } else {
        Kontoblatt* f = KontoblattÖffnen(u("1200"), 3, 12, c.monate, c.endlos);
        fenster = f;
        // The bookings or month sums and the balance block; the accounts to choose from beside
        // them are not the sheet's figures. The print keeps the rows of the bookings; the balance
        // block's figures it sets as a sheet does, the opening balance and the balance before the
        // period above the bookings, the movement and the new balance below them.
        zeilengitter = f->TDBGrid2;
        gitter = {f->TDBGrid2, f->TDBGrid3};
        d = Drucken([&] { f->ActiveBar21_ToolClick(u(c.werkzeug)); }, pdf);
    }
    EXPECT_EQ(d.Name, u(c.name)) << d.Meldungen.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(bekannt.contains(d.Name)) << d.Name.toStdString();
    ASSERT_FALSE(d.Projekt.isEmpty()) << "kein Projekt für " << d.Name.toStdString();
    int seiten = 0;
    const QString text = PdfText(dir.file(pdf), &seiten);
    ASSERT_GE(seiten, 1);
    EXPECT_TRUE(text.contains(u("Muster GmbH"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("Stand 31.12.2024"))) << text.toStdString();
    EXPECT_FALSE(text.contains(u("«"))) << text.toStdString();
    for (const QString& z : c.zeigt)
        EXPECT_TRUE(text.contains(z)) << z.toStdString() << " in " << text.toStdString();
    if (c.zeilen == Zeilen::Nachweis) {
        for (const QString& f : NachweisFehler(text, *zeilengitter, c.nachweisspalten))
            ADD_FAILURE() << f.toStdString() << "\n" << text.toStdString();
        Fotografieren(dir.file(pdf), u("Reportname_") + d.Name + u("_") + QString::number(c.art));
        testutil::Bildschirmfoto(fenster, u("Listenfenster_") + d.Name + u("_") + QString::number(c.art));
        return;
    }
    const QStringList fensterbeträge = Fensterbeträge(*fenster, gitter, c.ohneProzente);
    const QSet<QString> imFenster(fensterbeträge.begin(), fensterbeträge.end());
    const QSet<QString> vonHand(c.vonHand.begin(), c.vonHand.end());
    const int gedruckt = BeträgeBeiderseits(text, imFenster, vonHand);
    // An amount the window shows in several places (a row and the footer under it) stands in the
    // print as often: a total left out is not hidden by the same figure in a row.
    const QStringList gedruckte = BeträgeImText(text);
    for (const QString& b : imFenster)
        if (c.zeilen != Zeilen::Andere) {
            EXPECT_GE(gedruckte.count(b), fensterbeträge.count(b)) << b.toStdString() << "\n" << text.toStdString();
        }
    // Row by row: each row of the window with its amounts in their order on a printed line of its
    // own (a figure in the wrong column or row is no longer hidden by the same figure elsewhere).
    // A computed list prints from its grid: a column that shows a group's name once (in the group's
    // first row) prints it once too. Each amount and key text stands in its own column.
    const std::vector<Fensterzeile> zeilen = Fensterzeilen(*zeilengitter, true, c.ohneProzente, c.schlüssel, IstBerechneteListe(c.art));
    QStringList zeilenfehler;
    if (c.zeilen == Zeilen::Gleich)
        zeilenfehler = ZeilenweiseFehler(dir.file(pdf), zeilen);
    else if (c.zeilen == Zeilen::Folgeseiten)
        zeilenfehler = FolgeseitenZeilenFehler(dir.file(pdf), zeilen);
    for (const QString& f : zeilenfehler)
        ADD_FAILURE() << f.toStdString();
    if (!zeilenfehler.isEmpty())
        ADD_FAILURE() << text.toStdString();
    if (c.zeilen != Zeilen::Andere && c.beträge) {
        EXPECT_FALSE(zeilen.empty());
    }
    if (c.beträge) {
        EXPECT_GT(gedruckt, 0);
        // The books' cents reach the list.
        EXPECT_TRUE(std::any_of(imFenster.begin(), imFenster.end(), [](const QString& b) { return !b.contains(u(",00")); }))
            << QStringList(imFenster.begin(), imFenster.end()).join(u' ').toStdString();
    }
    Fotografieren(dir.file(pdf), u("Reportname_") + d.Name + u("_") + QString::number(c.art));
    testutil::Bildschirmfoto(fenster, u("Listenfenster_") + d.Name + u("_") + QString::number(c.art));
}

const Listendruckfall listendrucke[] = {
    {"UStVor", 710, {"KontoNr"}, Und(Option(0, 0), Auswahl(0, 12))},   // the first quarter
    {"KtoKz", 707, {"Kennziffer", "Konten.KontoNr"}, Option(0, 0)},
    {"KtoUSt", 707, {"KennzifferUSt", "Konten.KontoNr"}, Option(0, 1)},
    {"SuSa", 706, {"Konten.KontoNr"}, Option(0, 0)},
    // The month columns headed with the month shown, the running ones with the months.
    {"MonatswertSuSa", 706, {"Konten.KontoNr"}, Option(0, 1), "Drucken", {"Dezember Soll", "Dezember Haben", "Jan - Dez Soll", "Jan - Dez Haben"}},
    {"HAB", 804, {"KontoNr"}},
    {"Kontenblatt", 0, {"Belegdatum", "Belegnummer", "Gegenkonten"}},
    {"G1Kontenblatt", 0, {"Monat", "Jahr"}, Nichts(), "Drucken", {}, true, {}, true},
    {"EndlosKontenblatt", 0, {"Belegdatum", "Belegnummer", "Gegenkonten"}, Nichts(), "Drucken", {}, true, {}, false, true},
    {"EndlosG1Kontenblatt", 0, {"Monat", "Jahr"}, Nichts(), "Drucken", {}, true, {}, true, true},
    {"BWAZ", 705, {"KontoNr"}, Und(Häkchen(2, false), Option(1, 0))},
    {"BWAP", 705, {"KontoNr"}, Und(Häkchen(2, false), Option(1, 1))},
    // The outline's BWAs of December: the year's bookings with cents on their lines, each line by
    // its text, the headings without figures.
    {"BWAGZ", 705, {"Text"}, Und(Und(Und(Option(1, 0), Häkchen(2)), Auswahl(2, 0)), Auswahl(0, 11)), "Drucken", {"Vorläufiges Ergebnis"}},
    {"BWAGP", 705, {"Text"}, Und(Und(Option(1, 1), Häkchen(2)), Auswahl(0, 11)), "Drucken", {"Vorläufiges Ergebnis"}},
    {"BWAGQ", 705, {"Text"}, Und(Und(Und(Option(1, 0), Häkchen(2)), Auswahl(2, 1)), Auswahl(0, 11)), "Drucken", {"Vorläufiges Ergebnis"},
     true, {}, false, false, Zeilen::Gleich, true},
    {"BWAGM", 705, {"Text"}, Und(Und(Option(1, 0), Häkchen(2)), Auswahl(2, 2)), "Drucken", {"Vorläufiges Ergebnis"}},
    {"BWAGS", 705, {"Text"}, Und(Und(Und(Option(1, 0), Häkchen(2)), Auswahl(2, 3)), Auswahl(0, 11)), "Drucken", {"Vorläufiges Ergebnis"}},
    {"BWAGV3Jahre", 705, {"Text"}, Und(Und(Option(1, 0), Häkchen(2)), Auswahl(2, 4)), "Drucken", {"Vorläufiges Ergebnis"}},
    {"BWAGV8Jahre", 705, {"Text"}, Und(Und(Option(1, 0), Häkchen(2)), Auswahl(2, 9)), "Drucken", {"Vorläufiges Ergebnis"}},
    // The accounts behind the outline's lines of December: the month and the months up to it, of
    // the year and (in the period comparison) of the year before.
    {"BWAKNZ", 705, {}, Und(Und(Option(1, 0), Häkchen(2)), Auswahl(0, 11)), "KontenNachweis", {"Kontennachweis BWA"}, true, {}, false,
     false, Zeilen::Nachweis, false, {1, 5, 2, 6}},
    // The overview of revenue and expense by month and by quarter: each group name once, in its
    // group's first row, as the window shows it.
    {"GesamtübersichtM", 411, {"KontoNr"}, Und(Option(0, 0), Auswahl(0, 0))},
    {"GesamtübersichtQ", 411, {"KontoNr"}, Und(Option(0, 0), Auswahl(0, 1))},
    {"G1Jour", 404, {"KostenNr", "Kostenkonto", "Jahr", "Monat"}, Auswahl(1, 1)},
    {"G2Jour", 404, {"KostenNr", "Kostenkonto"}, Auswahl(1, 2)},
    {"G3Jour", 404, {"KostenNr", "Jahr", "Monat"}, Auswahl(1, 3)},
    {"G4Jour", 404, {"KostenNr", "Kostenkonto"}, Auswahl(1, 4)},
    {"G5Jour", 404, {"KostenNr", "Kostenkonto", "Belegdatum", "Belegnummer"}, Auswahl(1, 5)},
    {"G6Jour", 404, {"KostenNr", "Kostenkonto", "Belegdatum", "Belegnummer"}, Auswahl(1, 6)},
    {"G7Jour", 404, {"KostenNr", "Kostenkonto"}, Auswahl(1, 7)},
    {"Budget", 709, {"KontoNr"}},
    {"2JahresBudget", 709, {"KontoNr"}, Häkchen(1)},
    {"KostenstellenBudget", 709, {"Kostenstelle"}, Häkchen(2)},
    {"USTVAKNAF", 710, {"USt-Kennziffer", "KontoNr"}, Und(Option(0, 1), Auswahl(0, 12)), "KontenNachweis"},
    // The Kennziffer and its line of the return once for its accounts, as the window shows them;
    // the footer's label under the line of the return.
    {"UStJahr", 711, {"USt-Kennziffer", "Feldtext UStVA", "KontoNr", "Bezeichnung"}},
    {"Vorl", 402, {"Nr", "Ausgangskonto", "Gegenkonto", "UStKonto"}},
    // The asset's account of depreciation beside its own account.
    {"Anlg", 403, {"Nr", "Ausgangskonto", "Gegenkonto"}, Häkchen(0, false), "Drucken", {"Aufwands-Kto", "0420 4830"}},
    // The print "with the depreciation table" adds each year's depreciation and the value left
    // after it: 7 350,45 / 5 = 1 470,09 in 2023 and 2024, leaving 5 880,36 and 4 410,27.
    {"GAnlg", 403, {}, Häkchen(0, true), "Drucken", {}, true, {"1.470,09", "5.880,36", "4.410,27"}, false, false, Zeilen::Andere},
    {"Anlag", 805, {"Bestands- Konto", "Nr"}},
    {"ListeGWG", 807, {"Nr", "KontoNr"}},
    {"BuchungsKontrolle", 802, {"Belegdatum", "BelegNr", "Soll Kto", "Haben Kto", "USt Kto"}},
    {"BuchungsKontrolle", 803, {"Belegdatum", "BelegNr", "Soll Kto", "Haben Kto"}},
    // A list without amounts: each account on a line of its own.
    {"Konto", 401, {"Konten.KontoNr"}, Nichts(), "Drucken", {"Erlöse 19 %"}, false},
    {"Jour", 404, {"Belegdatum", "Belegnummer", "SollKto", "HabenKto", "UmsatzsteuerKto"}, Auswahl(1, 0)},
    // The EU list in its groupings.
    {"EGJour", 405, {"Belegdatum", "Belegnummer", "UStIdNr", "SollKto", "HabenKto", "UmsatzsteuerKto"}, Und(Häkchen(0, false), Auswahl(1, 0)),
     "Drucken", {"ATU12345678", "FR12345678901"}},
    {"G1EG", 405, {"UStIdNr"}, Und(Häkchen(0, false), Auswahl(1, 1)), "Drucken", {"ATU12345678", "FR12345678901"}},
    {"G2EG", 405, {"Belegdatum", "Belegnummer", "UStIdNr", "SollKto", "HabenKto", "UmsatzsteuerKto"}, Und(Häkchen(0, false), Auswahl(1, 2)),
     "Drucken", {"ATU12345678", "FR12345678901"}},
    {"BWAKNP", 705, {}, Und(Und(Option(1, 1), Häkchen(2)), Auswahl(0, 11)), "KontenNachweis", {"Kontennachweis BWA"}, true, {}, false,
     false, Zeilen::Nachweis, false, {1, 6}},
    {"Jahreswerte", 701, {"Monat"}},
    {"Jahreswerte", 702, {"Monat"}},
    {"Jahreswerte", 703, {"Monat"}},
    {"Kostenkreuztabelle", 704, {"Kosten"}},
    // The group's name once, in its first row, as the window shows it.
    {"GesamtübersichtM", 411, {"Art", "KontoNr"}, Auswahl(0, 0)},
    {"GesamtübersichtQ", 411, {"Art", "KontoNr"}, Auswahl(0, 1)},
    {"GesamtübersichtN", 411, {"Art", "KontoNr"}, Auswahl(0, 2)},
    // Over several years, with further pages.
    {"GesamtübersichtM", 411, {"Art", "KontoNr"}, Auswahl(0, 18), "Drucken", {}, true, {}, false, false, Zeilen::Folgeseiten},
    {"GesamtübersichtQ", 411, {"Art", "KontoNr"}, Auswahl(0, 16), "Drucken", {}, true, {}, false, false, Zeilen::Folgeseiten},
    {"GesamtübersichtN", 411, {"Art", "KontoNr"}, Auswahl(0, 11), "Drucken", {}, true, {}, false, false, Zeilen::Folgeseiten},
};

// A case is named by its print; a print of several cases by its place in the table as well.
std::string Fallname(const ::testing::TestParamInfo<Listendruckfall>& i)
{
    const QString name = u(i.param.name);
    const auto gleich = [&](const Listendruckfall& c) { return u(c.name) == name; };
    QString n = name;
    for (const auto& [umlaut, ersatz] : {std::pair{"ä", "ae"}, {"ö", "oe"}, {"ü", "ue"}, {"Ä", "Ae"}, {"Ö", "Oe"}, {"Ü", "Ue"}, {"ß", "ss"}})
        n.replace(u(umlaut), u(ersatz));
    if (std::count_if(std::begin(listendrucke), std::end(listendrucke), gleich) > 1)
        n += u("_") + QString::number(i.index);
    return n.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Listen, ListendruckBeiderseits, ::testing::ValuesIn(listendrucke), Fallname);

// A trial balance printed through a copy of its project whose "Soll" and "Haben" fields are swapped
// under their headings: every amount still stands in the print as often as in the window, so the
// comparison of the amounts alone passes it, but the rows do not match: the line of 4930 reads
// 0,00 ± / 0,00 / 150,00 / 150,00 S where the window shows 0,00 ± / 150,00 / 0,00 / 150,00 S.
TEST_F(ListendruckMitCent, SwappedDebitAndCreditColumnsFailTheRowCheck)
{
    Reportprojekt p;
    ASSERT_EQ(ProjektLesen(Programm().ReportVerzeichnis + u("SuSa1.LST"), p), 0);
    int getauscht = 0;
    for (Reportspalte& s : p.Spalten)
        if (s.Feld == u("Soll") || s.Feld == u("Haben")) {
            s.Feld = s.Feld == u("Soll") ? u("Haben") : u("Soll");
            ++getauscht;
        }
    ASSERT_EQ(getauscht, 2);
    ASSERT_TRUE(ProjektSchreiben(Programm().ReportVerzeichnis + u("SuSa2.LST"), p));

    StammTabellen* f = Öffnen(706);
    Option(0, 0)(f);
    TDBGrid& gitter = *f->TDBGrid1;
    const std::vector<Fensterzeile> zeilen = Fensterzeilen(gitter);
    const QStringList fensterbeträge = Fensterbeträge(*f, {&gitter});
    const QSet<QString> imFenster(fensterbeträge.begin(), fensterbeträge.end());
    for (const auto& [projekt, getauschtesProjekt] : {std::pair{"SuSa1.LST", false}, {"SuSa2.LST", true}}) {
        SCOPED_TRACE(projekt);
        const QString pdf = u(projekt) + u(".pdf");
        const Druck d = Drucken([&] { f->ActiveBar21_ToolClick(u("Drucken")); }, pdf, u(projekt));
        ASSERT_EQ(d.Projekt, u(projekt)) << d.Einträge.join(QLatin1Char('|')).toStdString();
        const QString text = PdfText(dir.file(pdf));
        // The amounts alone: both prints pass.
        EXPECT_TRUE(BeträgeBeiderseitsFehler(text, imFenster).isEmpty()) << text.toStdString();
        const QStringList gedruckt = BeträgeImText(text);
        for (const QString& b : imFenster)
            EXPECT_GE(gedruckt.count(b), fensterbeträge.count(b)) << b.toStdString();
        // Row by row: the swapped print fails on each account with a debit or a credit, 4930 among
        // them, the delivered one passes.
        const QStringList fehler = ZeilenweiseFehler(dir.file(pdf), zeilen);
        if (!getauschtesProjekt) {
            EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
            continue;
        }
        EXPECT_TRUE(fehler.join(QLatin1Char('\n')).contains(u("nicht gedruckt: 0,00 ± / 150,00 / 0,00 / 150,00 S")))
            << fehler.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(text.contains(u("4930 Bürobedarf 0,00 ± 0,00 150,00 150,00 S"))) << text.toStdString();
        Fotografieren(dir.file(pdf), u("Reportname_SuSa_vertauscht"));
    }
}

}  // namespace

TEST_F(Reportnamendruck, VatControlListPrintsItsColumnsTotalsAndPayableAmount)
{
    // The first quarter of 2024 with one more purchase in March: revenue 8400 1 200,00 and 8300
    // 300,00, output VAT 190,00, input VAT 95,00 + 9,50; the payable amount is 190,00 - 104,50.
    Buchen(Testbuchung{10, Date::fromYmd(2024, 3, 28), true, "1200", "4930", "1576", Euro(59.5), Euro(50), Euro(9.5), false}, 0);
    StammTabellen* f = Öffnen(710);
    f->SSDBOptSet1[0]->SetValue(0);
    emit f->SSDBOptSet1[0]->Click(0);
    f->Combo1[0]->setCurrentIndex(12);   // "1. Quartal"
    testutil::EreignisseAbarbeiten();
    const auto [name, projekt] = Drucken(f, u("Drucken"), u("UStVor.pdf"));
    EXPECT_EQ(name, u("UStVor"));
    ASSERT_EQ(projekt, u("UStVor1.LST"));
    int seiten = 0;
    const QString text = PdfText(dir.file(u("UStVor.pdf")), &seiten);
    ASSERT_EQ(seiten, 1) << text.toStdString();
    for (const char* w : {"USt-Voranmeldung Kontroll-Liste", "Januar - März 2024", "Konto", "Bezeichnung", "Erlös", "MwSt", "VorSt",
                          "Zahllast", "1576", "Vorsteuer 19 %", "104,50", "1776", "Umsatzsteuer 19 %", "190,00", "8300", "300,00", "8400",
                          "1.200,00", "1.500,00"})
        EXPECT_TRUE(text.contains(u(w))) << w << " in " << text.toStdString();
    // The total row below the accounts, as the window's footer: revenue, output VAT, input VAT and
    // under "Zahllast" the payable amount.
    EXPECT_TRUE(text.contains(u("Kontrollsummen 1.500,00 190,00 104,50 85,50"))) << text.toStdString();
    Fotografieren(dir.file(u("UStVor.pdf")), u("Reportname_UStVor_Kontrollliste"));
}

TEST_F(Reportnamen, PrintDialogShowsTheFileNamesAsTheyAre)
{
    // The EÜR forms and their account proof: each row shows its name whole, the marks above the
    // capital "Ü" inside the row (a row of the font's height alone cut them off: "EUR2025.CRD").
    DruckLL d;
    Druckdialogzustand z;
    z.Rahmentitel = u("Reportdateien  (Dateimaske: EÜR*.)");
    z.Einträge = ReportEinträge(u("EÜR"), true, 0);
    z.Auswahl = 0;
    d.Laden(z);
    d.show();
    testutil::EreignisseAbarbeiten();
    QListWidget* l = d.findChild<QListWidget*>(u("List1"));
    ASSERT_NE(l, nullptr);
    ASSERT_GE(l->count(), 22);
    const QFontMetrics fm = l->fontMetrics();
    for (int i = 0; i < l->count(); ++i) {
        const QString text = l->item(i)->text();
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.startsWith(u("EÜR")));
        // The text stands centred in its row: its highest and lowest ink lie inside the row.
        const QRect zeile = l->visualItemRect(l->item(i));
        const int grundlinie = zeile.top() + (zeile.height() - fm.height()) / 2 + fm.ascent();
        const QRect tinte = fm.boundingRect(text);
        EXPECT_GE(grundlinie + tinte.top(), zeile.top()) << "Zeile " << zeile.height() << ", Schrift " << fm.height();
        EXPECT_LE(grundlinie + tinte.bottom(), zeile.bottom());
    }
    EXPECT_TRUE(l->item(l->count() - 1)->text().startsWith(u("EÜRKontennachweis1.LST : ")));
    testutil::Bildschirmfoto(&d, u("DruckLL_EUR"));
}
