// What the window and the print take from a computed list: the whole result of each list type
// against its golden dump, and the main closing overview and the cost-centre cross table printed
// to PDF through the print job from a grid made of the result.
#include <memory>

#include <QPdfDocument>

#include "AuswertungTestHilfe.h"
#include "PdfBild.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/Reportprojekt.h"
#include "platform/report/fenster/Reportfenster.h"
#include "reports/ReportDrucken.h"

namespace {

QString Farbe(int32_t f)
{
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
    auto ohneUmbruch = [](QString s) { return s.replace(u("\r\n"), u("¶")).replace(QLatin1Char('\r'), u("¶")); };
    t << u("Gitter: ") + ohneUmbruch(e.GridCaption);
    t << u("Fenster: ") + e.Caption;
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
    for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
        t << u("Zeile %1: ").arg(r) + AuswertungUmgebung::Zeile(a, r);
    QStringList panel;
    for (const QString& s : e.C1Summen)
        panel << s;
    t << u("C1Summen: ") + panel.join(QLatin1Char('|')) + u(" ") + Farbe(e.C1SummenErgebnisFarbe);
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
    ListeOptionen bestand, umsatz, kosten, kreuz, guv, hab;
    bestand.Combo1[0].ListIndex = 3;
    umsatz.Combo1[0].ListIndex = 0;
    kreuz.SSDBOptSet1[0] = 0;
    kreuz.VonBisDatum = {Variant(Date::fromYmd(2024, 1, 1)), Variant(Date::fromYmd(2024, 12, 31))};
    guv.Combo1[0] = {1, u("Quartalswerte 1 Jahr")};
    const Fall fälle[] = {
        {701, "auswertung/701_Einzelkennziffer.txt", bestand}, {702, "auswertung/702_Jahresumsatz.txt", umsatz},
        {703, "auswertung/703_Kostenstellen.txt", kosten},    {704, "auswertung/704_Kostenkreuztabelle.txt", kreuz},
        {411, "auswertung/411_GuV.txt", guv},                 {804, "auswertung/804_HAB.txt", hab},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.datei);
        Listenzustand z = Zustand(f.art);
        Listenergebnis e;
        Berechnen(z, f.o, e);
        testutil::MitGoldenVergleichen(u("Listenart %1\nAbfrage: %2\n").arg(f.art).arg(z.AbfrageSQL) + Dump(e), u(f.datei));
    }
}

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
        DruckParameter() = Druckparameter{};
        ReportfensterInstallieren();
        vorher = DruckjobSetzen(nullptr);
    }
    void TearDown() override
    {
        DruckjobSetzen(std::move(vorher));
        AuswertungUmgebung::TearDown();
    }

    // Prints the result under a list project of its visible columns (landscape) into a PDF file.
    void Drucken(const Listenergebnis& e, const QString& name)
    {
        Reportprojekt p;
        p.Beschreibung = name;
        p.Seitenbreite = 297;
        p.Seitenhöhe = 210;
        p.Schriftgröße = 7;
        const QString titel = e.GridCaption.isEmpty() ? e.Bindung.DruckTitel : e.GridCaption;
        p.Kopf = {u("«Mandant.Suchname»\t") + titel + u("\tSeite «Seite»")};
        const Reportgitter gitter = ListenReportgitter(e);
        int summe = 0;
        for (size_t i = 0; i < e.Spalten.size(); ++i) {
            const Listenspalte& s = e.Spalten[i];
            if (!s.Visible)
                continue;
            const bool betrag = e.Auswertungsdaten.DefaultColumnType(int(i)) == Arraytyp::Currency;
            Reportspalte r;
            r.Feld = Spaltenname(gitter.Spalten[i]);
            // The project's own short headings for the narrow amount columns.
            r.Überschrift = QString(s.Caption)
                                .replace(u("Anfangsbestand"), u("Anfangsb."))
                                .replace(u("Umsatzbilanz"), u("Umsatz"))
                                .replace(u("Saldenbilanz"), u("Saldo"))
                                .replace(u("Vermögen "), QString())
                                .replace(u("Erfolg "), QString())
                                .replace(u("Sonstige Konten"), u("Sonstige"));
            r.Breite = i == 0 ? 14 : (i == 1 ? 34 : 18);
            r.Ausrichtung = betrag ? 1 : 0;
            r.Format = betrag ? u("#,##0.00") : QString();
            if (betrag && summe < 20)
                r.Summe = u("@Summe%1").arg(++summe, 2, 10, QLatin1Char('0'));
            p.Spalten.push_back(r);
        }
        ASSERT_TRUE(ProjektSchreiben(dir.file(name + u(".LST")), p));
        // A job of its own for each print.
        auto m = std::make_unique<Reportmaschine>();
        maschine = m.get();
        DruckjobSetzen(std::move(m));
        Druckparameter& dp = DruckParameter();
        dp.Ausgabeziel = Ausgabeziel::Datei;
        dp.ExportFormat = u("PDF");
        dp.ExportDatei = name + u(".pdf");
        dp.ExportVerzeichnis = dir.path();
        dp.Reportdatei = dir.file(name + u(".LST"));
        Variablenliste v(2);
        v[1] = {u("Mandant.Suchname"), Variant(u("Testmandant")), Reporttyp::Text};
        int16_t kopien = 1;
        Testskript s;
        ReportDrucken(nullptr, dp.Projektart, false, {}, false, dp.Reportdatei, dp.Ausgabeziel, v, kopien, e.GridCaption, &gitter, QString());
    }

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
        ASSERT_NO_FATAL_FAILURE(Drucken(e, u(f.name)));
        const Reportdokument& d = maschine->Dokument();
        ASSERT_EQ(d.Seiten.size(), 1u);
        ASSERT_EQ(d.Zeilen.size(), size_t(e.Auswertungsdaten.Count(1)));
        QStringList texte;
        for (const Seitentext& t : d.Seiten[0].Texte)
            texte << t.Text;
        for (const QString& w : f.erwartet)
            EXPECT_TRUE(texte.contains(w)) << w.toStdString() << " in " << texte.join(u(" | ")).toStdString();
        // The landscape page, pictured the right way round.
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(dir.file(u(f.name) + u(".pdf"))), QPdfDocument::Error::None);
        EXPECT_EQ(pdf.pageCount(), 1);
        testutil::PdfSeiteFotografieren(pdf, QSize(1169, 827), u("Auswertung_") + u(f.name));
    }
}

}  // namespace
