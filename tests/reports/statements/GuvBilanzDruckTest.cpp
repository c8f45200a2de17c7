// The prints of the GuV/Bilanz window through their delivered projects into PDFs: each page's
// "Drucken" and its account proof ("Konten"), the window in a main window's work area over the
// evaluation client with categories, an outline and EÜR assignments. The PDF shows the client, the
// period, the report date and the figures the window shows.
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

#include "../listen/ReportnamendruckHilfe.h"
#include "AbschlussTestHilfe.h"
#include "core/Einstellungen.h"
#include "platform/controls/Eingabefelder.h"
#include "reports/outlines/Gliederung.h"
#include "reports/outlines/Gliederungsdatenbank.h"
#include "reports/statements/Abschlussbefehle.h"
#include "reports/statements/EURZuweisung.h"
#include "reports/statements/fenster/EURSeite.h"
#include "reports/statements/fenster/Formularseite.h"
#include "reports/statements/fenster/GuvBilanz.h"

namespace {

class GuvBilanzDruck : public Druckumgebung<AbschlussUmgebung> {
protected:
    void SetUp() override
    {
        Druckumgebung::SetUp();
        if (HasFatalFailure())
            return;
        // Categories of both statements, a GuV and a Bilanz outline of the same name.
        Kategorie("Umsätze", "GE", 1, {"8400", "8300"});
        Kategorie("Raumkosten", "GA", 1, {"4210"});
        Kategorie("Geldkonten", "BA", 1, {"1200"});
        {
            dao::DatabasePtr g;
            ASSERT_TRUE(GliederungsDatenbankOeffnen(g));
            StandardGliederungAnlegen(true, true, u("Standard"), *g);
            StandardGliederungAnlegen(false, true, u("Standard"), *g);
            // Lines that take accounts by their numbers, broken down by account.
            for (const auto& [guv, text, konten] : std::vector<std::tuple<bool, const char*, const char*>>{
                     {true, "Umsatzerlöse", "8300,8400"},
                     {true, "Sonstige betriebliche Aufwendungen", "4210"},
                     {false, "Schecks, Kassenbest., Bundesbk.- u. Postgiroguthaben, Guth. b. Kreditinstituten", "1200"}})
                g->Execute(u("UPDATE Gliederungstexte SET Selektion = ?, Selektionsart = 'N', Kontenaufteilung = True "
                             "WHERE Name = 'Standard' AND Gliederungsart = ? AND Text = ?"),
                           dao::dbFailOnError, {Variant(u(konten)), Variant(guv), Variant(u(text))});
            g->Close();
            ASSERT_TRUE(EinstellungSchreiben(u("GliederungNameGuV"), u("Standard")));
            ASSERT_TRUE(EinstellungSchreiben(u("GliederungNameBilanz"), u("Standard")));
        }
        EURSeiteInstallieren();
    }

    void TearDown() override
    {
        if (mdi)
            for (QMdiSubWindow* r : mdi->subWindowList())
                r->close();
        testutil::EreignisseAbarbeiten();
        FormularseiteAnschließen({});
        Druckumgebung::TearDown();
    }

    GuvBilanz* Öffnen(bool guv)
    {
        auto* f = new GuvBilanz;
        f->Daten(guv);
        f->Laden();
        return Zeigen(f, QSize(1250, 740));
    }

    using Druckumgebung::Drucken;

    // Presses the tool; the print dialog takes the delivered project `wahl` when it offers it and
    // writes `datei` (PDF). Returns the name asked for and the project taken.
    std::pair<QString, QString> Drucken(GuvBilanz* f, const QString& werkzeug, const QString& wahl, const QString& datei)
    {
        const Druck d = Drucken([&] { f->ActiveBar21_ToolClick(werkzeug); }, datei, wahl);
        return {d.Name, d.Projekt};
    }

    // The accounts' year values as the account page prints them: account number → amount.
    static QMap<QString, QString> Kontenwerte(GuvBilanz& f)
    {
        QMap<QString, QString> werte;
        TDBGrid& gitter = *f.TDBGrid1[size_t(Druckgitter(Abschlussseite::Auflistung))];
        int nr = -1, wert = -1;
        for (int k = 0; k < gitter.SpaltenAnzahl(); ++k) {
            const TDBSpalte& sp = gitter.Columns(k);
            const QString feld = sp.DataField.isEmpty() ? sp.Caption : sp.DataField;
            if (feld == u("KontoNr"))
                nr = k;
            if (feld == u("Jahreswert"))
                wert = k;
        }
        EXPECT_GE(nr, 0);
        EXPECT_GE(wert, 0);
        if (nr < 0 || wert < 0)
            return werte;
        for (long r = 0; r < gitter.ZeilenAnzahl(); ++r) {
            bool ok = false;
            const Currency b = Betrag(gitter.CellValue(wert, r), &ok);
            if (ok && !b.isZero())
                werte.insert(gitter.CellValue(nr, r).toString(), Format(Variant(b), u("#,##0.00")));
        }
        return werte;
    }

    // Every non-zero amount of a grid stands in the text (a card names no columns); returns how
    // many were checked.
    static int BeträgeImText(TDBGrid& g, const QString& text)
    {
        int geprüft = 0;
        for (int k = 0; k < g.SpaltenAnzahl(); ++k)
            for (long r = 0; r < g.ZeilenAnzahl(); ++r) {
                const Variant v = g.CellValue(k, r);
                if (v.type() != Variant::Type::Currency || v.toCurrency().isZero())
                    continue;
                ++geprüft;
                const QString wert = Format(v, u("#,##0.00"));
                EXPECT_TRUE(text.contains(wert)) << "Spalte " << k << " Zeile " << r << ": " << wert.toStdString();
            }
        return geprüft;
    }
};

// Each page's list and account proof of the GuV and the Bilanz: the list prints every amount of
// the page's grid, a proof the year value of each account it names, under the client, the period
// and the report date.
TEST_F(GuvBilanzDruck, JedeSeiteDrucktIhreBetraegeUndIhrenKontennachweis)
{
    const struct Fall {
        bool guv;
        int seite;
        const char* werkzeug;
        const char* name;     // the name the print asks for
        const char* projekt;  // the delivered project
        const char* zeigt;    // a text of the print
        std::vector<const char*> konten = {};   // accounts of a proof, shown with their year values
        const char* nicht = nullptr;            // a text the print must not show
    } fälle[] = {
        {true, Abschlussseite::Schnellübersicht, "Drucken", "Jahreswerte", "JahreswerteGuVBilanz.CRD", "Jahresübersicht"},
        {true, Abschlussseite::Auflistung, "Drucken", "GuV", "GUV1.LST", "Gewinn- und Verlustrechnung"},
        {true, Abschlussseite::Auflistung, "Drucken", "GuV", "GUVW1.LST", "Gewinn- und Verlustrechnung"},
        {true, Abschlussseite::Gliederung, "Drucken", "Gliedg", "Gliedg1.LST", "Gewinn- u. Verlustrechnung 2024", {}, "Aktivseite"},
        {true, Abschlussseite::Gliederung, "KontenNachweis", "GliederungKontennachweis", "GliederungKontennachweis1.LST",
         "Kontennachweis Gliederung Standard", {"8400", "8300", "4210"}, "1200"},
        {true, Abschlussseite::EÜR, "KontenNachweis", "EÜRKontennachweis", "EÜRKontennachweis1.LST", "Kontennachweis EÜR",
         {"8400", "4210"}},
        {true, Abschlussseite::Kategorien, "Drucken", "KategorienGuV", "KategorienGuV1.LST", "Umsätze"},
        {true, Abschlussseite::Kategorien, "KontenNachweis", "KategorienKontennachweis", "KategorienKontennachweis1.LST",
         "Kontennachweis Kategorien", {"8400", "8300", "4210"}},
        {false, Abschlussseite::Schnellübersicht, "Drucken", "Jahreswerte", "JahreswerteGuVBilanz.CRD", "Bilanz 2024"},
        {false, Abschlussseite::Auflistung, "Drucken", "Bil", "BIL1.LST", "Bilanz"},
        {false, Abschlussseite::Auflistung, "Drucken", "Bil", "BILW1.LST", "Bilanz"},
        {false, Abschlussseite::Gliederung, "Drucken", "Gliedg", "Gliedg1.LST", "Bilanz 2024", {}, "Umsatzerlöse"},
        {false, Abschlussseite::Gliederung, "KontenNachweis", "GliederungKontennachweis", "GliederungKontennachweis1.LST",
         "Kontennachweis Gliederung Standard", {"1200"}, "8400"},
        {false, Abschlussseite::Kategorien, "Drucken", "KategorienBil", "KategorienBil1.LST", "Geldkonten"},
    };
    // The EÜR lines of the proof: revenue and rent.
    ASSERT_TRUE(EinstellungSchreiben(EURZuweisungsschlüssel(4, 2), u("+8400")));
    ASSERT_TRUE(EinstellungSchreiben(EURZuweisungsschlüssel(32, 2), u("+4210")));
    for (const bool guv : {true, false}) {
        GuvBilanz* f = Öffnen(guv);
        f->C1Tab1->setCurrentIndex(Abschlussseite::Auflistung);
        testutil::EreignisseAbarbeiten();
        const QMap<QString, QString> werte = Kontenwerte(*f);
        ASSERT_FALSE(werte.isEmpty());
        for (const Fall& c : fälle) {
            if (c.guv != guv)
                continue;
            const QString projekt = u(c.projekt);
            SCOPED_TRACE(projekt.toStdString());
            f->C1Tab1->setCurrentIndex(c.seite);
            testutil::EreignisseAbarbeiten();
            const QString pdf = (guv ? u("GuV_") : u("Bilanz_")) + projekt.section(u'.', 0, 0) + u(".pdf");
            const auto [name, gewählt] = Drucken(f, u(c.werkzeug), projekt, pdf);
            EXPECT_EQ(name, u(c.name));
            ASSERT_EQ(gewählt, projekt);
            int seiten = 0;
            const QString text = PdfText(dir.file(pdf), &seiten);
            ASSERT_GE(seiten, 1);
            for (const char* w : {"Muster GmbH", "Januar - Dezember 2024", "Stand 31.12.2024", c.zeigt})
                EXPECT_TRUE(text.contains(u(w))) << w << " in " << text.toStdString();
            TDBGrid& gitter = *f->TDBGrid1[size_t(Druckgitter(c.seite))];
            if (c.seite == Abschlussseite::Schnellübersicht) {
                EXPECT_GT(BeträgeImText(gitter, text), 0) << text.toStdString();
                // The share of each month as the window shows it, with its sign ("+45,45%"), a
                // hundredth as 1 %; a month without a share, the sum and the average show none, not
                // even a lone "%".
                int anteile = 0;
                for (long r = 0; r < gitter.ZeilenAnzahl(); ++r) {
                    bool ok = false;
                    const double anteil = gitter.CellValue(4, r).toDouble(&ok);
                    if (!ok || anteil == 0)
                        continue;
                    ++anteile;
                    const QString wert = gitter.CellText(4, gitter.ZeilenBookmark(r));
                    EXPECT_TRUE(wert.startsWith(QLatin1Char('+')) || wert.startsWith(QLatin1Char('-'))) << wert.toStdString();
                    EXPECT_TRUE(text.contains(QRegularExpression(u("(?<![\\d,.])") + QRegularExpression::escape(wert)))) << wert.toStdString();
                }
                EXPECT_GT(anteile, 0);
                EXPECT_EQ(int(text.count(QLatin1Char('%'))), anteile) << text.toStdString();
            } else if (c.konten.empty()) {
                EXPECT_GT(GitterbeträgeImTextPrüfen(gitter, projekt, text, true), 0) << text.toStdString();
            }
            // The outline as the window shows it, both ways: its sum and result lines, a zero as
            // blank as on the screen.
            if (c.seite == Abschlussseite::Gliederung && u(c.werkzeug) == u("Drucken")) {
                EXPECT_GT(BeträgeBeiderseits(text, GitterTexte(gitter)), 0);
                // Row by row: each line of the outline with its figures in their columns.
                const QStringList fehler = ZeilenweiseFehler(dir.file(pdf), Fensterzeilen(gitter));
                EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString() << "\n" << text.toStdString();
            }
            if (c.nicht) {
                EXPECT_FALSE(text.contains(u(c.nicht))) << c.nicht << " in " << text.toStdString();
            }
            for (const char* k : c.konten) {
                ASSERT_TRUE(werte.contains(u(k))) << k;
                const QRegularExpression zeile(u(k) + u("\\b[^\\n]*\\s") + QRegularExpression::escape(werte.value(u(k))) + u("\\b"));
                EXPECT_TRUE(zeile.match(text).hasMatch()) << k << " " << werte.value(u(k)).toStdString() << " in " << text.toStdString();
            }
            Fotografieren(dir.file(pdf), u("GuvBilanzDruck_") + pdf.section(u'.', 0, 0));
        }
        f->parentWidget()->close();
        testutil::EreignisseAbarbeiten();
    }
}

// A case of the listing or the categories page: the page, its delivered project, whether the
// previous year is shown, the window's side grids and result fields (year, previous year) and the
// text of the result row.
struct Seitenfall {
    bool guv;
    int seite;
    const char* projekt;
    bool vorjahr;
    std::array<int, 2> gitter;
    std::array<int, 2> ergebnis;
    const char* ergebnistext;
};

const Seitenfall seitenfälle[] = {
    {true, Abschlussseite::Auflistung, "GUV1.LST", true, {1, 2}, {1, 0}, "Ergebnis (Erlös - Aufwand)"},
    {true, Abschlussseite::Auflistung, "GUVW1.LST", false, {1, 2}, {1, 0}, "Ergebnis (Erlös - Aufwand)"},
    {true, Abschlussseite::Kategorien, "KategorienGuV1.LST", true, {7, 8}, {6, 5}, "Ergebnis (Erlös - Aufwand)"},
    {false, Abschlussseite::Auflistung, "BIL1.LST", true, {1, 2}, {1, 0}, "Ergebnis (Aktiva - Passiva)"},
    {false, Abschlussseite::Auflistung, "BILW1.LST", false, {1, 2}, {1, 0}, "Ergebnis (Aktiva - Passiva)"},
    {false, Abschlussseite::Kategorien, "KategorienBil1.LST", false, {7, 8}, {6, 5}, "Ergebnis (Aktiva - Passiva)"},
    {false, Abschlussseite::Kategorien, "KategorienBil1.LST", true, {7, 8}, {6, 5}, "Ergebnis (Aktiva - Passiva)"},
};

class GuvBilanzSeitendruck : public GuvBilanzDruck {
protected:
    // Prints the case's page and checks it against the window both ways and row by row: every
    // amount of the page (side grids with their footers, the result box, the change) stands in the
    // print and no other; the sides' rows, their totals, the result of the year and of the
    // previous year as the result box shows them (a result of zero as "0,00") and the change each
    // on a line of their own, in this order.
    void SeitenPrüfen(const Seitenfall& c, const QString& name)
    {
        const QString projekt = u(c.projekt);
        SCOPED_TRACE(projekt.toStdString() + (c.vorjahr ? " mit Vorjahr" : ""));
        GuvBilanz* f = Öffnen(c.guv);
        if (f->Check1[3]->isChecked() != c.vorjahr)
            f->Check1[3]->click();
        f->C1Tab1->setCurrentIndex(c.seite);
        testutil::EreignisseAbarbeiten();
        ASSERT_EQ(f->Check1[3]->isChecked(), c.vorjahr);
        // What the page shows: its side grids with their footers, the result box and, with the
        // previous year, the change.
        QSet<QString> fenster;
        QStringList folge;
        std::vector<Fensterzeile> zeilen;
        const int wertspalte = c.seite == Abschlussseite::Kategorien ? 1 : 2;
        // The print takes the sides in their order: revenue before expense, assets before
        // liabilities.
        std::array<int, 2> gitterfolge = c.gitter;
        if (f->TDBGrid1[size_t(gitterfolge[0])]->Caption() != u(c.guv ? "Erlös" : "Aktiva"))
            std::swap(gitterfolge[0], gitterfolge[1]);
        for (int g : gitterfolge) {
            TDBGrid& gitter = *f->TDBGrid1[size_t(g)];
            fenster += GitterTexte(gitter);
            const std::vector<Fensterzeile> seite = Fensterzeilen(gitter);
            zeilen.insert(zeilen.end(), seite.begin(), seite.end());
            const TDBSpalte& wert = gitter.Columns(wertspalte);
            const TDBSpalte& vorjahr = gitter.Columns(wertspalte + 1);
            folge << u("Summe ") + gitter.Caption();
            for (const TDBSpalte* sp : {&wert, &vorjahr})
                if (sp->Visible && !sp->FooterText.isEmpty())
                    folge << sp->FooterText;
            EXPECT_EQ(vorjahr.Visible, c.vorjahr);
        }
        // The result row: the year's result and, with the previous year, that year's result, as
        // the result box shows them beside the years' labels, each under its year's column.
        Fensterzeile ergebnis;
        for (int i = 0; i < (c.vorjahr ? 2 : 1); ++i) {
            const int n = c.ergebnis[size_t(i)];
            EXPECT_TRUE(f->TDBNumber1[size_t(n)]->isVisible());
            EXPECT_EQ(f->TDBNumber1Label[size_t(n)]->text(), QString::number(i == 0 ? 2024 : 2023));
            ergebnis.Beträge << f->TDBNumber1[size_t(n)]->text();
            ergebnis.BetragSpalten << Fensterspalte(*f->TDBGrid1[size_t(gitterfolge[0])], wertspalte + i);
        }
        zeilen.push_back(ergebnis);
        folge << u(c.ergebnistext) << ergebnis.Beträge;
        EXPECT_EQ(f->TDBNumber1[size_t(c.ergebnis[1])]->isVisible(), c.vorjahr);
        for (int n : {c.ergebnis[0], c.ergebnis[1], 2, 3})
            if (f->TDBNumber1[size_t(n)]->isVisible())
                fenster.insert(f->TDBNumber1[size_t(n)]->text());
        if (c.vorjahr && c.seite == Abschlussseite::Auflistung) {
            folge << u("Änderung zum Vorjahr") << f->TDBNumber1[2]->text() << f->TDBNumber1[3]->text();
            zeilen.push_back({{f->TDBNumber1[2]->text(), f->TDBNumber1[3]->text()}, QString(), 1});
        }
        const QString pdf = (c.guv ? u("GuV_") : u("Bilanz_")) + projekt.section(u'.', 0, 0) + (c.vorjahr ? u("_VJ") : u("")) + name + u(".pdf");
        // Without the previous year the lists made for it say so first.
        const Druck d = Drucken([&] { f->ActiveBar21_ToolClick(u("Drucken")); }, pdf, projekt,
                                !c.vorjahr && c.seite == Abschlussseite::Auflistung ? std::vector<int>{vbOK} : std::vector<int>{});
        ASSERT_EQ(d.Projekt, projekt);
        const QString text = PdfText(dir.file(pdf));
        static const QRegularExpression rest(u("\\s+Stand \\d\\d\\.\\d\\d\\.\\d{4}\\s+Seite \\d+\\s*$"));
        const QString ende = QString(text).remove(rest);
        QStringList teile;
        for (const QString& w : folge)
            teile << QRegularExpression::escape(w);
        EXPECT_TRUE(QRegularExpression(teile.join(u("[\\s\\S]*?"))).match(text).hasMatch())
            << folge.join(u(" | ")).toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(ende.trimmed().endsWith(folge.last())) << text.toStdString();
        EXPECT_GT(BeträgeBeiderseits(text, fenster), 2);
        const QStringList fehler = ZeilenweiseFehler(dir.file(pdf), zeilen);
        EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString() << "\n" << text.toStdString();
        Fotografieren(dir.file(pdf), u("GuvBilanzDruck_Summen_") + pdf.section(u'.', 0, 0));
        f->C1Tab1->setCurrentIndex(Abschlussseite::Auflistung);
        testutil::EreignisseAbarbeiten();
        testutil::Bildschirmfoto(f, u("GuvBilanzDruck_Fenster_") + pdf.section(u'.', 0, 0));
        f->parentWidget()->close();
        testutil::EreignisseAbarbeiten();
    }
};

// The listing and the categories page print their sides with the totals the side grids show in
// their footers and the result of the window's result box, with the previous year's figures or
// without them; amounts with cents in both years.
TEST_F(GuvBilanzSeitendruck, ListingAndCategoriesPrintTheirSidesTotalsAndResult)
{
    // 2024: a revenue of 35,88 (8400 30,15) in May, an expense of 59,50 (4210 50,25) in June;
    // 2023: an expense of 14,68 (4210 12,34) in August.
    Buchen(Testbuchung{10, Date::fromYmd(2024, 5, 15), false, "1200", "8400", "1776", Euro(35.88), Euro(30.15), Euro(5.73), false}, 0);
    Buchen(Testbuchung{11, Date::fromYmd(2024, 6, 20), true, "1200", "4210", "1576", Euro(59.5), Euro(50.25), Euro(9.25), false}, 0);
    Buchen(Testbuchung{12, Date::fromYmd(2023, 8, 10), true, "1200", "4210", "1576", Euro(14.68), Euro(12.34), Euro(2.34), false}, 0);
    for (const Seitenfall& c : seitenfälle)
        SeitenPrüfen(c, QString());
}

// A previous year without bookings: the result box shows its result as "0,00", and so does the
// print's result row, beside the year's result; the previous year's column stays blank elsewhere,
// as the side grids leave it.
TEST_F(GuvBilanzSeitendruck, APreviousYearWithoutBookingsPrintsItsResultOfZero)
{
    db().Execute(u("DELETE FROM Kontenwerte WHERE Buchungsjahr = 2023"), dao::dbFailOnError);
    db().Execute(u("DELETE FROM Journal WHERE Year(Belegdatum) = 2023"), dao::dbFailOnError);
    Buchen(Testbuchung{10, Date::fromYmd(2024, 5, 15), false, "1200", "8400", "1776", Euro(35.88), Euro(30.15), Euro(5.73), false}, 0);
    for (const Seitenfall& c : seitenfälle)
        if (c.vorjahr)
            SeitenPrüfen(c, u("_ohneVorjahr"));
}

}  // namespace
