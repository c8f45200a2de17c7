// The requests of the statement window's commands and the print passes against the recording job.
#include <memory>

#include "AbschlussTestHilfe.h"
#include "platform/report/Reportaufzeichnung.h"
#include "reports/Reportauswahl.h"
#include "reports/statements/Abschlussbefehle.h"
#include "testutil.h"

// The year picks the form, held to the range from 2005 to 2025: 2004 falls back to EÜR2005 and
// 2030 to EÜR2025. The number of pages goes with the form and changes from 4 to 3 and back to 4.
TEST(Abschlussbefehle, EURFormularNachJahr)
{
    const struct {
        int16_t jahr;
        const char* name;
        int16_t seiten;
    } fälle[] = {{2004, "EÜR2005", 4}, {2005, "EÜR2005", 4}, {2006, "EÜR2006", 3}, {2018, "EÜR2018", 3},
                 {2019, "EÜR2019", 4}, {2024, "EÜR2024", 4}, {2030, "EÜR2025", 4}};
    for (const auto& f : fälle) {
        EXPECT_EQ(EURReportname(f.jahr), u(f.name)) << f.jahr;
        EXPECT_EQ(EURSeitenzahl(f.jahr), f.seiten) << f.jahr;
        Druckangaben a;
        a.Jahr = f.jahr;
        // The print job must carry the same name and number of pages as the two functions give on
        // their own.
        const Reportlauf l = DruckauftragErmitteln(Abschlussseite::EÜR, a);
        EXPECT_EQ(l.Reportname, u(f.name));
        EXPECT_EQ(l.Reportart, 3);
        EXPECT_EQ(l.Seitenzahl, f.seiten);
    }
}

// Later years add variables behind the earlier ones, so the expected lists grow with the year. The
// text of the second entry may hold two parts split by a semicolon: in 2006 "Handel;GmbH" stays
// whole, in 2019, when Rechtsform is a variable of its own, it becomes "Handel" and "GmbH".
TEST(Abschlussbefehle, EURVariablenAbIhremJahr)
{
    const struct {
        int16_t jahr;
        const char* art;
        QStringList namen;
        // A rechtsform of nullptr means that the variable must not be there at all, which differs
        // from one with an empty value.
        const char *artWert, *rechtsform;
    } fälle[] = {
        {2006, "Handel;GmbH", {u("NamedesBetriebs"), u("ArtdesBetriebs"), u("LfdNrBetrieb"), u("ZuordnungEinkunftsart")}, "Handel;GmbH", nullptr},
        {2012, "Handel", {u("NamedesBetriebs"), u("ArtdesBetriebs"), u("LfdNrBetrieb"), u("ZuordnungEinkunftsart"), u("Grundstücksentnahme"),
                          u("VerkaufAufgabe")}, "Handel", nullptr},
        {2013, "Handel", {u("NamedesBetriebs"), u("ArtdesBetriebs"), u("LfdNrBetrieb"), u("ZuordnungEinkunftsart"), u("Grundstücksentnahme"),
                          u("VerkaufAufgabe"), u("Rechtsform")}, "Handel", ""},
        {2019, "Handel;GmbH", {u("NamedesBetriebs"), u("ArtdesBetriebs"), u("LfdNrBetrieb"), u("ZuordnungEinkunftsart"), u("Grundstücksentnahme"),
                               u("VerkaufAufgabe"), u("Rechtsform"), u("UnentgeltlicheÜbertragung")}, "Handel", "GmbH"},
    };
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.jahr);
        Druckangaben a;
        a.Jahr = f.jahr;
        a.Betriebsangaben = {u("Muster"), u(f.art), u("1"), u("Gewerbe")};
        a.VerkaufAufgabe = true;
        const Variablenliste v = EURVariablen(a);
        QStringList namen;
        // The start value "fehlt" remains when the loop meets no Rechtsform, so a missing variable
        // is not taken for an empty one.
        QString art, rechtsform = u("fehlt");
        // Entry 0 is passed over and takes no part in the comparison of the names.
        for (size_t i = 1; i < v.size(); ++i) {
            // The prefix is cut by its length alone. A name with another prefix would leave a
            // wrong rest and fail in the comparison of namen.
            namen << v[i].Variablenname.mid(QStringLiteral("Allgemeines.EÜR").size());
            if (namen.last() == u("ArtdesBetriebs"))
                art = v[i].Variablenwert.toString();
            if (namen.last() == u("Rechtsform"))
                rechtsform = v[i].Variablenwert.toString();
            if (namen.last() == u("VerkaufAufgabe")) {
                EXPECT_EQ(v[i].Variablentyp, 0x02000000);
                // The flag from the Druckangaben arrives as a truth value, not as text.
                EXPECT_TRUE(v[i].Variablenwert.toBool());
            }
        }
        EXPECT_EQ(namen, f.namen);
        EXPECT_EQ(art, u(f.artWert));
        EXPECT_EQ(rechtsform, f.rechtsform ? u(f.rechtsform) : u("fehlt"));
    }
}

// One set of Druckangaben serves all five pages; the page number alone decides on report, Nachweis
// and grid. IstGuV = false leads to the names with "Bil", and Jahr = 2024 to EÜR2024 on page 3.
TEST(Abschlussbefehle, AuftraegeDerSeiten)
{
    Druckangaben a;
    a.IstGuV = false;
    a.Jahr = 2024;
    a.Fenstertitel = u("Bilanz 2024");
    a.Spaltentitel = {u("Aktiva"), u("Passiva"), u("Ergebnis"), u("Prozent")};
    a.NachweisKategorieNr = 7;
    a.Gliederungsname = u("Standard");
    const struct {
        int seite;
        const char *druck, *nachweis;
        int gitter;
    } fälle[] = {{0, "Jahreswerte", "", 0}, {1, "Bil", "", 3}, {2, "Gliedg", "GliederungKontennachweis", 4},
                 {3, "EÜR2024", "EÜRKontennachweis", 5}, {4, "KategorienBil", "KategorienKontennachweis", 6}};
    for (const auto& f : fälle) {
        EXPECT_EQ(DruckauftragErmitteln(f.seite, a).Reportname, u(f.druck));
        EXPECT_EQ(NachweisauftragErmitteln(f.seite, a).Reportname, u(f.nachweis));
        EXPECT_EQ(Druckgitter(f.seite), f.gitter);
    }
    const Reportlauf übersicht = DruckauftragErmitteln(0, a);
    // The fixed indexes below, up to 6, need all seven variables, so a shorter list ends the test
    // here.
    ASSERT_EQ(übersicht.Seitenvariablen.size(), 7u);
    EXPECT_EQ(übersicht.Seitenvariablen[1].Variablenname, u("Auswertung.Titel"));
    EXPECT_EQ(übersicht.Seitenvariablen[1].Variablenwert.toString(), u("Bilanz 2024"));
    // The last of the four column titles closes the list, so a variable inserted before it would
    // show up here.
    EXPECT_EQ(übersicht.Seitenvariablen[6].Variablenname, u("Auswertung.Spaltentitel4"));
    // Unlike the EÜR form, the overview sets no fixed number of pages.
    EXPECT_EQ(übersicht.Seitenzahl, 0);
    const Reportlauf kategorien = NachweisauftragErmitteln(4, a);
    ASSERT_EQ(kategorien.Nachweisvariablen.size(), 2u);
    EXPECT_TRUE(kategorien.Nachweisvariablen[1].Variablenwert.toBool());
    // The name joins BIL or GUV with the page, so the same page of both statements gets different
    // contexts.
    EXPECT_EQ(Exportkontext(false, 1), u("BILKonten-Auflistung"));
    EXPECT_EQ(Exportkontext(true, 0), u("GUVSchnellübersicht"));
}

TEST(Abschlussbefehle, GrafikDerMonateUndDerSeiten)
{
    // Same shape as the month overview: 12 months, the rows for sum and average, and the share in
    // column 4.
    ArrayObjekt m(1, 14, 0, 4);
    for (int r = 1; r <= 12; ++r) {
        m.SetValue(r, 1, Variant(Currency::fromUnits(r * 10)));
        m.SetValue(r, 4, Variant(r == 3 ? 0.25 : 0.0));
    }
    const std::array<QString, 4> titel{u("Erlös"), u("Aufwand"), u("Ergebnis"), u("Prozent")};
    // The first flag chooses the chart of shares, which has one column; without it the three
    // amount columns are drawn.
    const Diagrammdaten p = MonatsgrafikErmitteln(m, titel, true, true, u("Gewinn- u. Verlustrechnung 2024"));
    ASSERT_EQ(p.Spalten(), 1);
    // Rows 13 and 14 stay out, as sum and average would dwarf the months.
    ASSERT_EQ(p.Zeilen(), 12);
    EXPECT_EQ(p.Beschriftung(0, 1), u("Prozentanteil"));
    // The table holds the share as a fraction, the chart shows percent: 0.25 becomes 25.
    EXPECT_FLOAT_EQ(float(*p.Zahl(3, 1)), 25.0f);
    // With a single series there is nothing to choose from.
    EXPECT_FALSE(p.MitWertAuswahlAnzeige);
    EXPECT_EQ(p.SpeicherTitelText, u("GuVSchnellübersichtProzentaufteilung"));
    EXPECT_EQ(p.DruckTitel, u("Jahresübersicht Gewinn- u. Verlustrechnung 2024 Prozentaufteilung"));
    const Diagrammdaten d = MonatsgrafikErmitteln(m, titel, false, true, u("Gewinn- u. Verlustrechnung 2024"));
    EXPECT_EQ(d.Spalten(), 3);
    EXPECT_EQ(d.WertAuswahlTexte, u("Alle;Erlös;Aufwand;Ergebnis"));
    // Row 5 was filled with 5 * 10 = 50, so chart rows match the months one to one.
    EXPECT_FLOAT_EQ(float(*d.Zahl(5, 1)), 50.0f);

    // Same columns as the table of a side: number, text, year and previous year.
    ArrayObjekt seite(1, 2, 0, 3);
    seite.SetValue(1, 1, Variant(u("Miete")));
    seite.SetValue(1, 2, Variant(Currency::fromUnits(500)));
    seite.SetValue(1, 3, Variant(Currency::fromUnits(300)));
    // This row has a text but no amounts, so the chart also has to cope with empty cells.
    seite.SetValue(2, 1, Variant(u("Bürobedarf")));
    // The previous year adds a second series named by year minus 1, here 2023, and only then is
    // the choice shown. Its texts are filled in both cases.
    for (const bool vorjahr : {false, true}) {
        const Diagrammdaten s = SeitengrafikErmitteln(1, seite, u("Aufwand"), vorjahr, 2024, true, u("Gewinn- u. Verlustrechnung 2024"));
        EXPECT_EQ(s.Spalten(), vorjahr ? 2 : 1);
        EXPECT_EQ(s.MitWertAuswahlAnzeige, vorjahr);
        EXPECT_EQ(s.WertAuswahlTexte, vorjahr ? u("Alle;2024;2023") : u("Alle;2024"));
        EXPECT_EQ(s.Beschriftung(1, 0), u("Miete"));
        EXPECT_FLOAT_EQ(float(*s.Zahl(1, 1)), 500.0f);
        EXPECT_EQ(s.DruckTitel, u("Gewinn- u. Verlustrechnung 2024 Aufwand"));
    }
}

// The print passes with the recording job in place of the engine and a scripted print dialog.
class Abschlussdruck : public AbschlussUmgebung {
protected:
    void SetUp() override
    {
        AbschlussUmgebung::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be asked for
        // here before going on.
        if (HasFatalFailure())
            return;
        Programm().ReportVerzeichnis = dir.path();
        Programm().DruckmodulVersion = ReportengineVersion;
        // The print parameters outlive a test, so each one starts from the defaults.
        DruckParameter() = Druckparameter{};
        auto f = std::make_unique<Reportaufzeichnung>();
        // The address has to be taken before the move, after which f is empty. The print module
        // then owns the job, and fake must not be used once TearDown has replaced it.
        fake = f.get();
        // Setting a job hands back the one before, which is kept here for TearDown.
        vorher = DruckjobSetzen(std::move(f));
        // The function captures this fixture, so it must be taken out again before the fixture is
        // destroyed.
        dialogVorher = DruckdialogSetzen([this](Druckdialogzustand& z) {
            ++dialoge;
            // Buttons are used up from the front. When none is left the dialog is cancelled, so a
            // run that keeps asking still comes to an end.
            const int knopf = knöpfe.empty() ? 0 : knöpfe.front();
            if (!knöpfe.empty())
                knöpfe.erase(knöpfe.begin());
            z.Abbruch = knopf == 0;
            z.Knopf = knopf;
            // The entry is found by the start of its name in any case. There is no break, so the
            // last match wins; without a match the selection stays as it was handed in.
            for (int i = 0; i < z.Einträge.size(); ++i)
                if (z.Einträge.at(i).startsWith(wahl, Qt::CaseInsensitive))
                    z.Auswahl = i;
            z.Eintrag = z.Einträge.value(z.Auswahl);
        });
    }
    // Dialog and job go back in the reverse order of SetUp, before the base class clears its own
    // surroundings.
    void TearDown() override
    {
        DruckdialogSetzen(std::move(dialogVorher));
        DruckjobSetzen(std::move(vorher));
        AbschlussUmgebung::TearDown();
    }

    Reportaufzeichnung* fake = nullptr;
    std::unique_ptr<Reportengine> vorher;
    Druckdialog dialogVorher;
    std::vector<int> knöpfe;   // per dialog: 0 cancel, 1 OK, 2 change the report
    // Start of the report name that the scripted dialog picks.
    QString wahl;
    int dialoge = 0;
};

// The hint appears for guv1.lst and GUVW1.LST on page 1 without the previous year. GUV2.LST, a
// statement with the previous year and the overview on page 0 print without it. The mixed case of
// the names shows that the comparison ignores it.
TEST_F(Abschlussdruck, VorjahreshinweisNurFuerDieLieferreporteDerAuflistung)
{
    // Empty files are enough: they only have to be found for the dialog, as the recording job
    // stands in for the engine.
    for (const char* name : {"guv1.lst", "GUV2.LST", "GUVW1.LST"})
        ASSERT_TRUE(testutil::writeFile(dir.file(u(name)), QByteArray()));
    ASSERT_TRUE(testutil::writeFile(dir.file(u("Jahreswerte.CRD")), QByteArray()));
    Kontenauflistung k;
    {
        Testskript s;
        KontenauflistungBerechnen(Optionen(true), k);
    }
    const std::vector<Listenspalte> spalten = Abschlussspalten(3, true, k.Kontenfelder);
    const Reportgitter gitter = AbschlussReportgitter(spalten, k.Auflistung);
    const struct {
        int seite;
        bool mitVorjahr;
        const char* datei;
        bool hinweis;
    } fälle[] = {{1, false, "guv1.lst", true}, {1, false, "GUVW1.LST", true}, {1, false, "GUV2.LST", false},
                 {1, true, "guv1.lst", false}, {0, false, "Jahreswerte", false}};
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.datei);
        Druckangaben a;
        a.IstGuV = true;
        a.Jahr = 2024;
        a.MitVorjahreswerten = f.mitVorjahr;
        // A single OK per case; a second dialog would be cancelled.
        knöpfe = {1};
        wahl = u(f.datei);
        // The recording is shared by all cases, so calls left from the case before would satisfy
        // the checks below.
        fake->Aufrufe.clear();
        // An answer is provided only where the hint is expected.
        Testskript s(f.hinweis ? std::vector<int>{vbOK} : std::vector<int>{});
        // The months of the print period count from 1 here, 1 to 12, while the options of the
        // computation count from 0 to 11.
        ReportlaufAusführen(DruckauftragErmitteln(f.seite, a), gitter, {2024, 1, 12, u("Januar"), u("Dezember")}, u("GuV"));
        ASSERT_EQ(s.gezeigt().size(), f.hinweis ? 1u : 0u);
        if (f.hinweis) {
            EXPECT_EQ(s.gezeigt()[0].text, VorjahreshinweisText());
        }
        // Output must follow in every case, so the hint informs but does not stop the print.
        // Either of the two calls counts.
        EXPECT_EQ(fake->Anzahl(u("Print")) + fake->Anzahl(u("PrintFields")) > 0, true) << fake->Aufrufe.join(QLatin1Char('\n')).toStdString();
        // The grid's report names reach the job as fields.
        if (f.seite == 1) {
            EXPECT_FALSE(fake->Aufrufe.filter(u("DefineFieldExt Jahreswert=")).isEmpty()) << fake->Aufrufe.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST_F(Abschlussdruck, DesignerBringtDenDialogZurueck)
{
    ASSERT_TRUE(testutil::writeFile(dir.file(u("GUV1.LST")), QByteArray()));
    // Rows from 1 to 0 make a list without rows, which is enough because nothing is printed here.
    ArrayObjekt leer(1, 0, 0, 3);
    const Reportgitter gitter = AbschlussReportgitter(Abschlussspalten(1, true), leer);
    Druckangaben a;
    a.Jahr = 2024;
    // With the previous year on, the hint does not apply, so the script needs no answer.
    a.MitVorjahreswerten = true;
    // Button 2 opens the report for change, after which the dialog must return; 0 then cancels.
    // That makes two dialogs and one DefineLayout.
    knöpfe = {2, 0};
    wahl = u("GUV1");
    Testskript s;
    ReportlaufAusführen(DruckauftragErmitteln(1, a), gitter, {2024, 1, 12, u("Januar"), u("Dezember")}, u("GuV"));
    EXPECT_EQ(dialoge, 2);
    EXPECT_EQ(fake->Aufrufe.filter(u("DefineLayout")).size(), 1) << fake->Aufrufe.join(QLatin1Char('\n')).toStdString();
    // The period and client variables reach the job.
    EXPECT_FALSE(fake->Aufrufe.filter(u("DefineVariableExt Allgemeines.AusgabeJahr=")).isEmpty());
}
