// What the window and the print take from a computed list: the whole result of each list type
// against its golden dump, and the main closing overview and the cost-centre cross table printed
// to PDF through the print job from a grid made of the result.
#include <memory>

#include <QFile>
#include <QPdfDocument>

#include "../outlines/GliederungTestHilfe.h"
#include "AuswertungTestHilfe.h"
#include "PdfBild.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/Reportprojekt.h"
#include "platform/report/fenster/Reportfenster.h"
#include "reports/ReportDrucken.h"
#include "reports/evaluation/UStVA.h"

namespace {

// Computes lists of the evaluation module and holds each result against stored text, or prints it
// to PDF and looks for expected texts on the page. Every case follows one path: a list state and
// options go into Berechnen(), which fills a Listenergebnis, and that goes either through Dump()
// into a golden comparison or through Listendruck::Drucken() into a report project and the print
// job. Dump() is shared by all golden files, so a change to its wording or order changes every one
// of them. VorschlägeUndAnlagenAnlegen() likewise feeds both the golden lists and the printed
// schedule. Print parameters, print job and payable source are shared by the process and are set
// before a computation or print.
QString Farbe(int32_t f)
{
    // Negative values print as "-", others as six upper-case hex digits, so 255 becomes "0000FF".
    return f < 0 ? u("-") : QStringLiteral("%1").arg(f, 6, 16, QLatin1Char('0')).toUpper();
}

QString Ja(bool b)
{
    return b ? u("ja") : u("nein");
}

// The whole result as text: captions and grid settings, every column with its settings, every
// row with its cells (amounts exact), footers, the summary panel.
QString Dump(const Listenergebnis& e)
{
    QStringList t;
    // Keeps each entry on one line of the dump. The pair CR LF has to go first; replacing the lone
    // CR before it would leave the line feed behind and break the line. The text is taken by value
    // because replace() changes it in place.
    auto ohneUmbruch = [](QString s) { return s.replace(u("\r\n"), u("¶")).replace(QLatin1Char('\r'), u("¶")); };
    t << u("Gitter: ") + ohneUmbruch(e.GridCaption);
    t << u("Fenster: ") + e.Caption;
    // The chained arg() calls fill the lowest open place marker each time, so their order must
    // follow the numbers in the text; a call with two strings fills two markers at once.
    t << u("Kopfzeilen %1, Fußzeile %2 (%3), fixiert %4, Zeile markieren %5, Zebramuster %6")
             .arg(e.HeadLines)
             .arg(Ja(e.ColumnFooters), Farbe(e.FooterBackColor))
             .arg(e.FixierteSpalten)
             .arg(Ja(e.ZeileMarkieren), Ja(e.Zebramuster));
    const Gitterbindung& b = e.Bindung;
    t << u("Bindung: %1 [%2|%3|%4|%5] Vorgabe %6 Sperre %7")
             .arg(Ja(b.Binden), b.INISuchspalteSektion, b.INISuchspalteWert, b.DruckTitel, b.HilfsText, Ja(b.SortVorgabe),
                  Ja(b.SortSperre));
    const ArrayObjekt& a = e.Auswertungsdaten;
    for (size_t i = 0; i < e.Spalten.size(); ++i) {
        const Listenspalte& s = e.Spalten[i];
        // Spalten counts from 0 while the array has its own lower bound, hence the offset when
        // asking for the column's type.
        t << u("Spalte %1 [%2] Feld '%3' Filter '%4' Breite %5 Ausrichtung %6 Format '%7' Typ %8 sichtbar %9")
                     .arg(i)
                     .arg(ohneUmbruch(s.Caption), s.DataField, s.Filterausdruck)
                     .arg(s.Breite)
                     .arg(s.Alignment)
                     .arg(s.NumberFormat)
                     .arg(a.DefaultColumnType(a.LowerBound(2) + int(i)))
                     .arg(Ja(s.Visible))
                 + u(" Merge %1 Locked %2 Minus %3 Sortierbar %4 Farbe %5/%6 Fuß '%7' %8")
                       .arg(Ja(s.Merge), Ja(s.Locked), Ja(s.MinusRot), Ja(s.Sortierbar), Farbe(s.BackColor), Farbe(s.ForeColor),
                            s.FooterText, Farbe(s.FooterBackColor));
    }
    // UpperBound() is inclusive, so the last row belongs to the loop.
    for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
        t << u("Zeile %1: ").arg(r) + AuswertungUmgebung::Zeile(a, r);
    QStringList panel;
    for (const QString& s : e.C1Summen)
        panel << s;
    t << u("C1Summen: ") + panel.join(QLatin1Char('|')) + u(" ") + Farbe(e.C1SummenErgebnisFarbe);
    // Only a result that carries booking proposals adds lines here; for the others the dump ends
    // with the summary panel.
    for (const Buchungsvorschlag& v : e.Buchungsvorschläge) {
        // Amounts go through toPlainString(), so the golden files hold the exact value and not a
        // formatted one.
        t << u("Vorschlag Zeile %1: %2 %3 '%4' S %5 H %6 USt %7 %8/%9/%10 Rechenart '%11' EA %12 Splitt %13 Kostenstelle '%14'")
                 .arg(v.Zeile)
                 .arg(Variant(v.Belegdatum).toString(), v.Belegnummer, ohneUmbruch(v.Buchungstext), v.Gegenkonto, v.Ausgangskonto, v.UStKonto)
                 .arg(v.Brutto.toPlainString(), v.Netto.toPlainString(), v.UStBetrag.toPlainString(), v.Rechenart, Ja(v.EA),
                      Ja(v.Splittbuchung), v.Kostenstelle.toString());
        // A template number of 0 means that the proposal does not come from a template, and the
        // line is left out.
        if (v.VorlagenNr)
            t << u("  Vorlage %1 Monat %2 Tag %3").arg(v.VorlagenNr).arg(v.Monat).arg(v.Tag);
        for (const Splittvorlagenzeile& z : v.Splittzeilen)
            t << u("  Splittzeile %1 %2 S %3 H %4 '%5'").arg(z.LfdZeile).arg(z.KontoNr, z.Soll.toPlainString(), z.Haben.toPlainString(), z.Buchungstext);
        // The optional fields print "-" when they hold nothing, which keeps a missing residual
        // value apart from one of 0.
        for (const Anlagenbuchung& ab : v.Anlagen)
            t << u("  Anlage %1 Betrag %2 Status %3 kumuliert %4 Restwert %5 Jahr %6")
                     .arg(ab.AnlageNr)
                     .arg(ab.Betrag.toPlainString(), ab.AfAMonatsstatus.value_or(u("-")),
                          ab.AfAMonateKumuliert ? ab.AfAMonateKumuliert->toPlainString() : u("-"),
                          ab.Restwert ? ab.Restwert->toPlainString() : u("-"),
                          ab.LetztesAfAJahr ? QString::number(*ab.LetztesAfAJahr) : u("-"));
        if (!v.Bemerkung.isEmpty())
            t << u("  Bemerkung: ") + ohneUmbruch(v.Bemerkung);
    }
    return t.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

using Ausgabe = AuswertungUmgebung;

TEST_F(Ausgabe, ResultOfEveryListTypeAsGoldenDump)
{
    struct Fall {
        int16_t art;
        const char* datei;
        ListeOptionen o;
    };
    // The option arrays are addressed by index and shared by all list types, so what an index
    // selects depends on the type: Check1[2] is set here for the cost-centre variant of 709 and
    // further down for the outline layouts of 705.
    ListeOptionen bestand, umsatz, kosten, kreuz, guv, hab, bwa, bwaProzent, budget, budgetKst;
    bwaProzent.SSDBOptSet1[1] = 1;
    budgetKst.Check1[2] = 1;
    bestand.Combo1[0].ListIndex = 3;
    umsatz.Combo1[0].ListIndex = 0;
    kreuz.SSDBOptSet1[0] = 0;
    // The cross table takes its period from these two dates, here the whole of 2024.
    kreuz.VonBisDatum = {Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2024, 12, 31))};
    guv.Combo1[0] = {1, u("Quartalswerte 1 Jahr")};
    const Fall fälle[] = {
        {701, "auswertung/701_Einzelkennziffer.txt", bestand}, {702, "auswertung/702_Jahresumsatz.txt", umsatz},
        {703, "auswertung/703_Kostenstellen.txt", kosten},    {704, "auswertung/704_Kostenkreuztabelle.txt", kreuz},
        {411, "auswertung/411_GuV.txt", guv},                 {804, "auswertung/804_HAB.txt", hab},
        {705, "auswertung/705_BWA_Zeitraumvergleich.txt", bwa}, {705, "auswertung/705_BWA_Prozentaufteilung.txt", bwaProzent},
        {709, "auswertung/709_Budget.txt", budget},           {709, "auswertung/709_Budget_Kostenstellen.txt", budgetKst},
    };
    // Gives account 4210 a yearly budget of 1200 with 150 for February. The updates run once
    // before the loop, so every case sees them and not just the budget lists.
    db().Execute(u("UPDATE Kontenwerte SET Budget = 1200, BudgetMonat02 = 150 WHERE KontoNr = '4210' AND Buchungsjahr = 2024"),
                 dao::dbFailOnError);
    db().Execute(u("UPDATE Kostenstellen SET Budget = 600"), dao::dbFailOnError);
    for (const Fall& f : fälle) {
        // Types 705 and 709 occur twice with different options, so a failure is traced by file
        // name and not by type number.
        SCOPED_TRACE(f.datei);
        // State and result are made anew for each case, so nothing of one list carries over into
        // the next.
        Listenzustand z = Zustand(f.art);
        Listenergebnis e;
        Berechnen(z, f.o, e);
        // The query text is read from the state after Berechnen() has run, so the golden file pins
        // the query along with the result.
        testutil::MitGoldenVergleichen(u("Listenart %1\nAbfrage: %2\n").arg(f.art).arg(z.AbfrageSQL) + Dump(e), u(f.datei));
    }
}

// A recurring template with two due dates, a split template, three assets (two of one group, one
// disposed of in the year, one with value changes) for the lists of proposals and the schedule.
void VorschlägeUndAnlagenAnlegen(dao::Database& db)
{
    using testutil::ZeileEinfügen;
    // A template without an amount also gets no account of its own. That is template 2, whose
    // accounts come from its split lines.
    auto vorlage = [&](int16_t nr, double brutto, bool ea, const char* gegen) {
        ZeileEinfügen(db, u("Buchungsvorlagen"),
                      {{u("Nr"), Variant(nr)}, {u("Dauerbuchung"), Variant(true)}, {u("Brutto"), Variant(Euro(brutto))},
                       {u("Netto"), Variant(Euro(brutto))}, {u("EA"), Variant(ea)}, {u("Ausgangskonto"), Konto(brutto > 0 ? "1200" : nullptr)},
                       {u("Gegenkonto"), Konto(gegen)}, {u("Rechenart"), Variant(u("B"))}, {u("Buchungstext"), Variant(u("Vorlage %1").arg(nr))}});
    };
    auto fällig = [&](int16_t nr, int16_t monat, int16_t tag) {
        ZeileEinfügen(db, u("Dauerbuchungen"),
                      {{u("VorlagenNr"), Variant(nr)}, {u("Monat"), Variant(monat)}, {u("Tag"), Variant(tag)}, {u("Status"), Variant(false)}});
    };
    vorlage(1, 250, true, "4210");
    vorlage(2, 0, false, nullptr);
    fällig(1, 1, 1);
    // Day 31 in June does not exist, so this due date covers a day beyond the end of its month.
    fällig(1, 6, 31);
    fällig(2, 3, 15);
    for (int16_t z = 1; z <= 2; ++z)
        ZeileEinfügen(db, u("Splittvorlagen"),
                      {{u("VorlagenNr"), Variant(int32_t(2))}, {u("LfdZeile"), Variant(z)}, {u("KontoNr"), Variant(z == 1 ? u("1200") : u("8400"))},
                       {u("Soll"), Variant(z == 1 ? Euro(80) : Currency())}, {u("Haben"), Variant(z == 2 ? Euro(80) : Currency())},
                       {u("Buchungstext"), Variant(u("Splitt %1").arg(z))}});
    // Two residual values are written: the asset's own is cost less one year's plan, 6000 - 1200 =
    // 4800 for asset 1, while planRest goes into the 2024 row of the depreciation table. The last
    // depreciated year is 2023, which leaves 2024 as the next one.
    auto anlage = [&](int16_t nr, Date anschaffung, const Variant& abgang, double wert, double planWert, double planRest) {
        ZeileEinfügen(db, u("Anlagen"),
                      {{u("Nr"), Variant(nr)}, {u("Bezeichnung1"), Variant(u("Anlage %1").arg(nr))}, {u("Ausgangskonto"), Variant(u("0420"))},
                       {u("Gegenkonto"), Variant(u("4210"))}, {u("Anschaffungsdatum"), Variant(anschaffung)}, {u("Abgangsdatum"), abgang},
                       {u("AfADauer"), Variant(int16_t(5))}, {u("AfAArt"), Variant(u("L"))}, {u("AfAProzent"), Variant(20.0)},
                       {u("Anschaffungswert"), Variant(Euro(wert))}, {u("Restwert"), Variant(Euro(wert - planWert))},
                       {u("Aufteilungsart"), Variant(u("J"))}, {u("LetztesAfAJahr"), Variant(int16_t(2023))}});
        ZeileEinfügen(db, u("AFATabellen"),
                      {{u("AnlageNr"), Variant(nr)}, {u("Jahr"), Variant(int16_t(2024))}, {u("Wert"), Variant(Euro(planWert))},
                       {u("Restwert"), Variant(Euro(planRest))}, {u("Status"), Variant(false)}});
    };
    ZeileEinfügen(db, u("Konten"), {{u("KontoNr"), Variant(u("0420"))}, {u("Bezeichnung"), Variant(u("Büroeinrichtung"))}, {u("Kontoart"), Variant(u("B"))}});
    // 20 % of 6000 is 1200 a year; after 2022, 2023 and 2024 there remain 6000 - 3 * 1200 = 2400.
    anlage(1, Date::fromYmd(2022, 1, 10), Variant::null(), 6000, 1200, 2400);
    // Acquired in February, so eleven twelfths of the yearly 720 fall into 2024: 660, leaving
    // 2940.
    anlage(2, Date::fromYmd(2024, 2, 1), Variant::null(), 3600, 660, 2940);
    // Leaves in October 2024, so it still appears in that year's schedule but adds nothing to the
    // values at its end.
    anlage(3, Date::fromYmd(2021, 7, 1), Variant(Date::fromYmd(2024, 10, 31)), 2000, 400, 0);
    // Raises the cost of asset 1 within the year from 6000 to 6600, the end value that the printed
    // schedule has to show.
    ZeileEinfügen(db, u("AnlageWertänderungen"),
                  {{u("AnlageNr"), Variant(int16_t(1))}, {u("Nr"), Variant(int32_t(1))}, {u("Datum"), Variant(Date::fromYmd(2024, 5, 2))},
                   {u("Bemerkung"), Variant(u("Nachrüstung"))}, {u("Anschaffungswert"), Variant(Euro(600))}, {u("AfAWert"), Variant(Euro(60))}});
}

TEST_F(Ausgabe, VatProposalAndAssetListsAsGoldenDump)
{
    VorschlägeUndAnlagenAnlegen(db());
    // Ties the revenue account to field 81, for which the text file below brings a caption.
    db().Execute(u("UPDATE Konten SET KennzifferUSt = 81 WHERE KontoNr = '8400'"), dao::dbFailOnError);
    // Field texts of a file of the test's own, and a payable amount of 123,45 for every period.
    testutil::TempDir share;
    // The variable must point to the directory before the first computation, as the field texts
    // are looked up there.
    qputenv("QZBUCH_SHARE", QFile::encodeName(share.path()));
    {
        // The inner block closes the file, so its content is on disk before a list reads it.
        QFile f(share.file(u("UStVA_Feldtexte.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Tab-separated year, field number and text. The umlaut is the single Latin-1 byte E4, not
        // a UTF-8 pair.
        f.write("2024\t81\tUms\xe4tze 19 %\r\n2024\t66\tVorsteuer\r\n");
    }
    // Replaces the source of the payable amount, which would otherwise be asked for real, and
    // keeps the previous one. The amount is given in cents: 12345 is 123,45.
    Zahllastquelle vorher = ZahllastquelleSetzen([](const ZahllastAnfrage&) { return ZahllastAntwort{12345, false}; });
    struct Fall {
        int16_t art;
        const char* datei;
        ListeOptionen o;
        int16_t von, bis;
    };
    ListeOptionen kennziffern, vorschläge, gruppiert;
    kennziffern.SSDBOptSet1[0] = 1;
    vorschläge.StartBelegNr = u("R-0099");
    gruppiert.SSDBOptSet1[0] = 3;
    gruppiert.Combo1[0].ListIndex = 4;
    const Fall fälle[] = {
        {710, "auswertung/710_UStVA.txt", kennziffern, 1, 3}, {711, "auswertung/711_UStVAJahreswerte.txt", ListeOptionen{}, 1, 12},
        {802, "auswertung/802_Dauerbuchungen.txt", vorschläge, 1, 12}, {803, "auswertung/803_Abschreibungen.txt", gruppiert, 1, 12},
        {805, "auswertung/805_Anlagenspiegel.txt", ListeOptionen{}, 1, 12},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.datei);
        Listenzustand z = Zustand(f.art);
        // The months are set on the state before computing: the first quarter for 710, the whole
        // year for the rest.
        z.MonatVon = f.von;
        z.MonatBis = f.bis;
        Listenergebnis e;
        Berechnen(z, f.o, e);
        testutil::MitGoldenVergleichen(u("Listenart %1\nAbfrage: %2\n").arg(f.art).arg(z.AbfrageSQL) + Dump(e), u(f.datei));
    }
    // The source is shared by the process, so the earlier one is put back for the tests that
    // follow.
    ZahllastquelleSetzen(std::move(vorher));
}

// Every layout of the BWA along an outline, as the list window takes it from the driver.
using BWAAusgabe = GliederungUmgebung;

TEST_F(BWAAusgabe, EveryOutlineLayoutAsGoldenDump)
{
    // The returned numbers are in the order of these rows. They cover a heading, account rows with
    // and without an account list, a percentage row and a result row computed from the two groups,
    // Umsatz less Kosten.
    const std::vector<int32_t> nr = BWAGliederungSchreiben(u("Test"), {
        {"Umsatz", "Ü"},
        {"Erlöse", "K", "8400,8300", "Umsatz", "H"},
        {"Kostenstelle 10", "K", "", "Umsatz", "H", "10; Textsuche:Belegnummer:B6"},
        {"Kosten", "K", "4210,4930", "Kosten", "S", "", true},
        {"Prozentspalten", "P", "", "Leistung,Umsatz;Kosten,Kosten"},
        {"Ergebnis", "V", "", "Umsatz-Kosten"},
    });
    // Asserted because nr[1] is used right after.
    ASSERT_EQ(nr.size(), 6u);
    // Plans 450 for March on the row "Erlöse", which is nr[1]. The month fits the MonatVon of 3
    // used below.
    testutil::ZeileEinfügen(db(), u("PlanzahlenBWAGliederung"),
                            {{u("BWAGliederungstexteLfdNr"), Variant(nr[1])}, {u("Jahr"), Variant(int16_t(2024))},
                             {u("PlanzahlMonat03"), Variant(Euro(450))}});
    const struct {
        const char* datei;
        int16_t darstellung;
        int16_t option;
    } fälle[] = {
        {"auswertung/705_BWAG_Zeitraumvergleich.txt", 0, 0}, {"auswertung/705_BWAG_Quartale.txt", 1, 0},
        {"auswertung/705_BWAG_Monatsentwicklung.txt", 2, 0}, {"auswertung/705_BWAG_Planzahlen.txt", 3, 0},
        {"auswertung/705_BWAG_Jahresvergleich.txt", 4, 0},   {"auswertung/705_BWAG_Prozentaufteilung.txt", 0, 1},
    };
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.datei);
        Listenzustand z = Zustand(705);
        z.MonatVon = 3;
        z.BWAGliederungsname = u("Test");
        z.Geladen = true;
        ListeOptionen o;
        o.Check1[2] = 1;
        o.Combo1[2].ListIndex = f.darstellung;
        // The layouts are picked by two settings together: the combo runs from 0 to 4 with the
        // option at 0, and the percentage split is combo 0 with the option at 1.
        o.SSDBOptSet1[1] = f.option;
        Listenergebnis e;
        Berechnen(z, o, e);
        testutil::MitGoldenVergleichen(u("Report: %1\n").arg(z.Reportname) + Dump(e), u(f.datei));
    }
    Listenergebnis e;
    Testskript s;
    // Calls the evaluation directly with year and month instead of going through a list state, so
    // its file has no heading line. The result is asserted first, since the dump makes sense only
    // after success.
    ASSERT_TRUE(BWAAuswerten(false, u("Test"), e, 2024, 3, false, true, false, false, false, 0));
    testutil::MitGoldenVergleichen(Dump(e), u("auswertung/705_BWAKN.txt"));
}

// Sets up the printing side on top of the evaluation data: a report directory in the test's own
// folder, empty print parameters and a print job made for each print. The job installed before is
// held in vorher and returned in TearDown().
class Listendruck : public AuswertungUmgebung {
protected:
    void SetUp() override
    {
        AuswertungUmgebung::SetUp();
        if (HasFatalFailure())
            return;
        Programmstatus& p = Programm();
        p.ReportVerzeichnis = dir.path();
        p.DruckmodulVersion = ReportengineVersion;
        // The print parameters are shared by the process, so values of an earlier print are wiped
        // before a test sets its own.
        DruckParameter() = Druckparameter{};
        ReportfensterInstallieren();
        // Takes out the current job and keeps it, together with its ownership, until TearDown().
        vorher = DruckjobSetzen(nullptr);
    }
    void TearDown() override
    {
        DruckjobSetzen(std::move(vorher));
        AuswertungUmgebung::TearDown();
    }

    // Prints the result under a list project of its visible columns (landscape) into a PDF file.
    void Drucken(const Listenergebnis& e, const QString& name, const std::vector<double>& breiten = {})
    {
        Reportprojekt p;
        p.Beschreibung = name;
        p.Seitenbreite = 297;
        p.Seitenhöhe = 210;
        p.Schriftgröße = 7;
        // Not every list has a grid caption; the print title of its binding then serves as the
        // heading.
        const QString titel = e.GridCaption.isEmpty() ? e.Bindung.DruckTitel : e.GridCaption;
        // Tabs split the head into separate texts, so the title stands alone on the page and can
        // be compared as a whole. The client's name is filled from the variable list passed to the
        // print.
        p.Kopf = {u("«Mandant.Suchname»\t") + titel + u("\tSeite «Seite»")};
        // The grid keeps the result's column numbering, hidden columns included, so index i means
        // the same column in both.
        const Reportgitter gitter = ListenReportgitter(e);
        int summe = 0;
        for (size_t i = 0; i < e.Spalten.size(); ++i) {
            const Listenspalte& s = e.Spalten[i];
            if (!s.Visible)
                continue;
            // Only currency columns are aligned as amounts, formatted and summed; all others print
            // as plain text.
            const bool betrag = e.Auswertungsdaten.DefaultColumnType(int(i)) == Arraytyp::Currency;
            // Shortened headings fit the narrow columns: "Anschaffungswert", a line break and
            // "Jahresbeginn 2024" become "AHK Beginn 2024".
            Reportspalte r;
            // The field name is taken from the grid itself, so the project asks for each column
            // under the name by which the grid offers it.
            r.Feld = Spaltenname(gitter.Spalten[i]);
            // The project's own short headings for the narrow amount columns.
            r.Überschrift = QString(s.Caption)
                                .replace(u("Anfangsbestand"), u("Anfangsb."))
                                .replace(u("Umsatzbilanz"), u("Umsatz"))
                                .replace(u("Saldenbilanz"), u("Saldo"))
                                .replace(u("Vermögen "), QString())
                                .replace(u("Erfolg "), QString())
                                .replace(u("Sonstige Konten"), u("Sonstige"))
                                .replace(u("\r\n"), u(" "))
                                .replace(u("Anschaffungswert"), u("AHK"))
                                .replace(u("Abschreibung"), u("AfA"))
                                .replace(u("Jahresbeginn"), u("Beginn"))
                                .replace(u("Jahresende"), u("Ende"))
                                .replace(u(" in "), u(" "));
            // Widths are in millimetres and looked up by the result's index, so a list of widths
            // must count hidden columns too. Without an entry the first column gets 14, the second
            // 34 and the rest 18.
            r.Breite = i < breiten.size() ? breiten[i] : (i == 0 ? 14 : (i == 1 ? 34 : 18));
            r.Ausrichtung = betrag ? 1 : 0;
            r.Format = betrag ? u("#,##0.00") : QString();
            // Sums are named @Summe01 to @Summe20 in the order of the printed amount columns; an
            // amount column beyond the twentieth prints without a total.
            if (betrag && summe < 20)
                r.Summe = u("@Summe%1").arg(++summe, 2, 10, QLatin1Char('0'));
            p.Spalten.push_back(r);
        }
        ASSERT_TRUE(ProjektSchreiben(dir.file(name + u(".LST")), p));
        // A job of its own for each print.
        auto m = std::make_unique<Reportmaschine>();
        // The plain pointer is taken before ownership moves to the print job. It stays usable
        // until the next DruckjobSetzen(), thus until the next Drucken() or TearDown().
        maschine = m.get();
        DruckjobSetzen(std::move(m));
        Druckparameter& dp = DruckParameter();
        dp.Ausgabeziel = Ausgabeziel::Datei;
        dp.ExportFormat = u("PDF");
        dp.ExportDatei = name + u(".pdf");
        dp.ExportVerzeichnis = dir.path();
        dp.Reportdatei = dir.file(name + u(".LST"));
        // The list is filled from index 1; element 0 stays empty.
        Variablenliste v(2);
        v[1] = {u("Mandant.Suchname"), Variant(u("Testmandant")), Reporttyp::Text};
        int16_t kopien = 1;
        Testskript s;
        // The grid is passed as a pointer to a local object, which lives until the print has
        // returned.
        ReportDrucken(nullptr, dp.Projektart, false, {}, false, dp.Reportdatei, dp.Ausgabeziel, v, kopien, e.GridCaption, &gitter, QString());
    }

    // Not owned: the engine of the last print, kept so that a test can read its document.
    Reportmaschine* maschine = nullptr;
    std::unique_ptr<Reportengine> vorher;
};

TEST_F(Listendruck, MainClosingOverviewAndCrossTableToPdf)
{
    struct Fall {
        int16_t art;
        const char* name;
        ListeOptionen o;
        QStringList erwartet;  // texts that the first page shows
    };
    ListeOptionen kreuz;
    kreuz.VonBisDatum = {Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2024, 12, 31))};
    const Fall fälle[] = {
        {804, "HAB", ListeOptionen{}, {u("Hauptabschlussübersicht 2024"), u("Bank"), u("6.214,00"), u("6.328,00"), u("1.700,00")}},
        {704, "Kostenkreuztabelle", kreuz, {u("Kostenstelle-Kreuztabelle"), u("Verwaltung"), u("Vertrieb"), u("-1.200,00"), u("-1.400,00"), u("-900,00")}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        Listenzustand z = Zustand(f.art);
        Listenergebnis e;
        Berechnen(z, f.o, e);
        // An ASSERT inside Drucken() only leaves that function; this wrapper ends the test too,
        // before the document is read.
        ASSERT_NO_FATAL_FAILURE(Drucken(e, u(f.name)));
        const Reportdokument& d = maschine->Dokument();
        ASSERT_EQ(d.Seiten.size(), 1u);
        // Every row of the result must have been printed, so none is lost at the foot of the
        // single page.
        ASSERT_EQ(d.Zeilen.size(), size_t(e.Auswertungsdaten.Count(1)));
        QStringList texte;
        for (const Seitentext& t : d.Seiten[0].Texte)
            texte << t.Text;
        // A match needs the whole text of one item, so "6.214,00" also proves the format and not
        // just the digits.
        for (const QString& w : f.erwartet)
            EXPECT_TRUE(texte.contains(w)) << w.toStdString() << " in " << texte.join(u(" | ")).toStdString();
        // The landscape page, pictured the right way round.
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(dir.file(u(f.name) + u(".pdf"))), QPdfDocument::Error::None);
        EXPECT_EQ(pdf.pageCount(), 1);
        // 1169 by 827 pixels are 297 by 210 mm at 100 dots per inch, so the page is not distorted.
        testutil::PdfSeiteFotografieren(pdf, QSize(1169, 827), u("Auswertung_") + u(f.name));
    }
}

TEST_F(Listendruck, FixedAssetScheduleToPdf)
{
    VorschlägeUndAnlagenAnlegen(db());
    Listenzustand z = Zustand(805);
    Listenergebnis e;
    Berechnen(z, ListeOptionen{}, e);
    ASSERT_EQ(e.Auswertungsdaten.Count(1), 3);
    // The report of the schedule: account, asset and the ten amount columns on a landscape page.
    const std::vector<double> breiten = {11, 22, 5, 16, 20, 13, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18};
    ASSERT_NO_FATAL_FAILURE(Drucken(e, u("Anlag"), breiten));
    const Reportdokument& d = maschine->Dokument();
    ASSERT_EQ(d.Seiten.size(), 1u);
    QStringList texte;
    for (const Seitentext& t : d.Seiten[0].Texte)
        texte << t.Text;
    // The end values are 6000 + 600 for asset 1 and 3600 for asset 2; their total of 10,200 shows
    // that the disposed asset 3 no longer counts.
    for (const char* w : {"Anlagenspiegel 2024", "Büroeinrichtung", "Anlage 1", "6.600,00", "3.600,00", "10.200,00"})
        EXPECT_TRUE(texte.contains(u(w))) << w << " in " << texte.join(u(" | ")).toStdString();
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(dir.file(u("Anlag.pdf"))), QPdfDocument::Error::None);
    EXPECT_EQ(pdf.pageCount(), 1);
    testutil::PdfSeiteFotografieren(pdf, QSize(1169, 827), u("Auswertung_Anlagenspiegel"));
}

}  // namespace
