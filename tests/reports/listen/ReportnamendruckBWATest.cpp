// The BWA along an outline whose lines have figures, printed through the list window's print
// dialog into PDFs: every display form, the year comparisons and both account proofs.
//
// The default outline with the evaluation client's accounts (books in Auswertungsmandant.h):
// "Umsatzerlöse" 8400 (H), "Sonstige betrieblichen Erträge" 8300 (H), "Raumkosten" 4210 (S),
// "Sonstige Kosten" 4930 (S). Worked out by hand for December 2024:
//   8400 2024: Jan 1000, Mar 200, Dec 200 (year 1400); 2023: Jan 500, Mar 100 (year 600)
//   8300 2024: Mar 300;   4210 2024: Feb 500; 2023: Jun 300;   4930 2024: Jul 100
//   provisional result 2024: Jan 1000, Feb -500, Mar 500, Jul -100, Dec 200 = 1100; 2023: 300
// Plan figures of 2024: "Umsatzerlöse" 100 and "Raumkosten" 50 in every month.
#include "ReportnamendruckHilfe.h"
#include "platform/report/Reportdokument.h"
#include "reports/outlines/BWA.h"
#include "reports/outlines/Gliederungsdatenbank.h"
#include "reports/planning/BWAPlanwerte.h"

namespace {

class ReportnamendruckBWA : public Reportnamendruck {
protected:
    void SetUp() override
    {
        Reportnamendruck::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(GliederungMitKonten());
        // The document the PDF is painted from, kept for the layout checks.
        Reportausgabe a = ReportausgabeHolen();
        a.Pdf = [this, pdf = a.Pdf](const Reportdokument& d, const QString& pfad, const PdfEinstellungen& e, QString& fehler) {
            dokument = d;
            return pdf(d, pfad, e, fehler);
        };
        ReportausgabeSetzen(a);
    }

    // The program's default outline as the active one ("Standard"), four of its account lines
    // with accounts, and plan figures for two of them.
    void GliederungMitKonten()
    {
        ArrayObjekt zeilen;
        StandardBWAAnlegen(zeilen, u("Standard"));
        const std::map<QString, const char*> konten{{u("Umsatzerlöse"), "8400"},
                                                    {u("Sonstige betrieblichen Erträge"), "8300"},
                                                    {u("Raumkosten"), "4210"},
                                                    {u("Sonstige Kosten"), "4930"}};
        Testskript s;
        dao::DatabasePtr g;
        ASSERT_TRUE(GliederungsDatenbankOeffnen(g));
        std::map<QString, int32_t> nummern;
        for (int r = zeilen.LowerBound(1); r <= zeilen.UpperBound(1); ++r) {
            const QString text = zeilen.Value(r, BWASpalte::Zeilentext).toString();
            const QString art = zeilen.Value(r, BWASpalte::Zeilenart).toString();
            const auto k = konten.find(text);
            const QString auswahl = art == u("K") && k != konten.end() ? u(k->second) : QString();
            auto feld = [&](int c) { return zeilen.Value(r, c).isNullOrEmpty() ? Variant(QString()) : zeilen.Value(r, c); };
            g->Execute(u("INSERT INTO BWAGliederungstexte (Zeile, Zeilentext, KontoSelektion, Variablen, Zeilenart, Rechenart,"
                         " Gliederungsname) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       dao::dbFailOnError,
                       {Variant(int32_t(r)), Variant(text), Variant(auswahl), feld(BWASpalte::Variablen), Variant(art),
                        feld(BWASpalte::Rechenart), Variant(u("Standard"))});
            dao::RecordsetPtr n = g->OpenRecordset(u("SELECT Max(LfdNr) AS N FROM BWAGliederungstexte"), dao::RecordsetTyp::Snapshot);
            if (art == u("K"))
                nummern.emplace(text, int32_t(n->Value(0).toDouble()));
        }
        g->Close();

        ArrayObjekt plan(0, 1, 0, 14);
        const std::pair<const char*, double> pläne[] = {{"Umsatzerlöse", 100}, {"Raumkosten", 50}};
        for (int r = 0; r < 2; ++r) {
            plan.SetValue(r, BWAPlanspalte::LfdNr, Variant(nummern.at(u(pläne[r].first))));
            plan.SetValue(r, BWAPlanspalte::Text, Variant(u(pläne[r].first)));
            for (int m = 1; m <= 12; ++m)
                plan.SetValue(r, BWAPlanspalte::Monat(m), Variant(Euro(pläne[r].second)));
            BWAPlanzeileSummieren(plan, r);
        }
        QString meldung;
        ASSERT_TRUE(BWAPlanzahlenSpeichern(plan, 2024, meldung)) << meldung.toStdString();
    }

    // The caption of each visible column of the window's result by its report field.
    static QHash<QString, QString> Spaltentitel(StammTabellen* f)
    {
        QHash<QString, QString> t;
        for (const Listenspalte& s : f->Ergebnis().Spalten)
            if (s.Visible)
                t.insert(s.DataField.isEmpty() ? s.Caption : s.DataField, s.Caption);
        return t;
    }

    // Every column heading of the printed table stands whole inside its column: each of its
    // lines is no wider than the column at the size it is printed in, and its lines together
    // give the heading, blanks and line breaks aside: the project's own text, or where it takes
    // a column title of the window, the window's caption of the column's field.
    void KöpfePassen(const QString& projektdatei, const QHash<QString, QString>& titel)
    {
        Reportprojekt p;
        ASSERT_EQ(ProjektLesen(Programm().ReportVerzeichnis + projektdatei, p), 0);
        ASSERT_FALSE(dokument.Seiten.empty());
        const auto& maß = ReportausgabeHolen().Textbreite;
        ASSERT_TRUE(maß);
        static const QRegularExpression platzhalter(u("«BWASpaltenTitel\\.Spalte(\\d+)»"));
        static const QRegularExpression leer(u("\\s"));
        double x = p.Ränder[0];
        for (const Reportspalte& s : p.Spalten) {
            QString soll = platzhalter.match(s.Überschrift).hasMatch() ? titel.value(s.Feld) : s.Überschrift;
            QString gedruckt;
            for (const Seitentext& t : dokument.Seiten.front().Texte) {
                if (!t.Fett || std::abs(t.X - x) > 0.01 || std::abs(t.Breite - (s.Breite - 1)) > 0.01)
                    continue;
                const double punkt = t.Schriftgröße > 0 ? t.Schriftgröße : dokument.Schriftgröße;
                EXPECT_LE(maß(t.Text, dokument.Schriftname, punkt, true), t.Breite)
                    << s.Feld.toStdString() << ": \"" << t.Text.toStdString() << "\" in " << t.Breite << " mm";
                gedruckt += t.Text;
            }
            EXPECT_EQ(gedruckt.remove(leer), soll.remove(leer)) << s.Feld.toStdString();
            x += s.Breite;
        }
    }

    // Every value of the window's result in a column the project prints stands in the PDF's
    // text: each amount other than 0, and each percentage as the window shows it, with its sign.
    // A cell of 0 prints nothing, as in the window: no "0,00" and no "0,00%" stands in the text.
    // Returns how many values were checked.
    int WerteImText(StammTabellen* f, const QString& projektdatei, const QString& text)
    {
        Reportprojekt p;
        EXPECT_EQ(ProjektLesen(Programm().ReportVerzeichnis + projektdatei, p), 0);
        QSet<QString> beträge, prozente;
        for (const Reportspalte& s : p.Spalten)
            (s.Format.contains(QLatin1Char('%')) ? prozente : beträge).insert(s.Feld);
        const Listenergebnis& e = f->Ergebnis();
        const ArrayObjekt& a = e.Auswertungsdaten;
        int geprüft = 0;
        for (int k = 0; k < int(e.Spalten.size()); ++k) {
            const QString& feld = e.Spalten[size_t(k)].DataField;
            const bool prozent = prozente.contains(feld);
            if (!prozent && !beträge.contains(feld))
                continue;
            for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r) {
                bool ok = false;
                const Currency w = Betrag(a.Value(r, a.LowerBound(2) + k), &ok);
                if (!ok || w.isZero())
                    continue;
                ++geprüft;
                const QString soll = Format(Variant(w), prozent ? u("+0.00%;-0.00%") : u("#,##0.00"));
                EXPECT_TRUE(text.contains(soll)) << feld.toStdString() << " Zeile " << r << ": " << soll.toStdString();
            }
        }
        static const QRegularExpression null(u("(?<![\\d.,])[-+]?0,00(?![\\d])"));
        EXPECT_EQ(int(text.count(null)), 0) << "\"0,00\" im Text: " << text.toStdString();
        return geprüft;
    }

    Reportdokument dokument;
};

// A row of the printed table: its text and its figures in order, separated by blanks or breaks.
QRegularExpression Zeilenmuster(const QStringList& teile)
{
    QStringList t;
    for (const QString& s : teile)
        t << QRegularExpression::escape(s);
    return QRegularExpression(t.join(u("\\s+")));
}

TEST_F(ReportnamendruckBWA, EveryOutlineFormPrintsItsFiguresAndHeadingsWhole)
{
    auto einstellen = [](int darstellung, int auswertung) {
        return [darstellung, auswertung](StammTabellen* f) {
            f->Combo1[0]->setCurrentIndex(11);   // December
            f->SSDBOptSet1[1]->SetValue(auswertung);
            emit f->SSDBOptSet1[1]->Click(auswertung);
            if (!f->Check1[2]->isChecked())
                f->Check1[2]->click();
            if (auswertung == 0)
                f->Combo1[2]->setCurrentIndex(darstellung);
            testutil::EreignisseAbarbeiten();
        };
    };
    const struct Fall {
        const char* name;
        int darstellung, auswertung;
        const char* werkzeug;
        QStringList zeile;   // a printed row worked out by hand
        QHash<QString, QString> titel = {};   // the account proof's captions (the other prints take the grid's)
    } fälle[] = {
        {"BWAGZ", 0, 0, "Drucken",
         {u("Vorläufiges Ergebnis"), u("200,00"), u("200,00"), u("+100,00%"), u("1.100,00"), u("300,00"), u("800,00"),
          u("+266,67%")}},
        {"BWAGP", 0, 1, "Drucken",
         {u("Vorläufiges Ergebnis"), u("200,00"), u("+100,00%"), u("+100,00%"), u("+100,00%"), u("1.100,00"), u("+78,57%"),
          u("+183,33%"), u("+100,00%"), u("+100,00%")}},
        {"BWAGQ", 1, 0, "Drucken",
         {u("Vorläufiges Ergebnis"), u("1.000,00"), u("600,00"), u("400,00"), u("-300,00"), u("300,00"), u("-100,00"),
          u("-100,00"), u("200,00"), u("200,00"), u("1.100,00"), u("300,00"), u("800,00")}},
        {"BWAGM", 2, 0, "Drucken",
         {u("Vorläufiges Ergebnis"), u("1.000,00"), u("-500,00"), u("500,00"), u("-100,00"),
          u("200,00"), u("1.100,00")}},
        {"BWAGS", 3, 0, "Drucken",
         {u("Vorläufiges Ergebnis"), u("50,00"), u("200,00"), u("-150,00"), u("-75,00%"), u("600,00"), u("1.100,00"), u("-500,00"),
          u("-45,45%")}},
        {"BWAGV3Jahre", 4, 0, "Drucken", {u("Vorläufiges Ergebnis"), u("300,00"), u("1.100,00")}},
        {"BWAGV4Jahre", 5, 0, "Drucken", {u("Vorläufiges Ergebnis"), u("300,00"), u("1.100,00")}},
        {"BWAGV5Jahre", 6, 0, "Drucken", {u("Vorläufiges Ergebnis"), u("300,00"), u("1.100,00")}},
        {"BWAGV6Jahre", 7, 0, "Drucken",
         {u("Vorläufiges Ergebnis"), u("300,00"), u("1.100,00")}},
        {"BWAGV7Jahre", 8, 0, "Drucken",
         {u("Vorläufiges Ergebnis"), u("300,00"), u("1.100,00")}},
        {"BWAGV8Jahre", 9, 0, "Drucken",
         {u("Vorläufiges Ergebnis"), u("300,00"), u("1.100,00")}},
        {"BWAKNZ", 0, 0, "KontenNachweis",
         {u("Umsatzerlöse"), u("8400"), u("Erlöse 19 %"), u("200,00"), u("1.400,00"), u("0,00"), u("600,00")},
         {{u("MonatswertAktuellesJahr"), u("Dezember\r\n2024")}, {u("JahreswertAktuellesJahr"), u("Jan - Dez\r\n2024")},
          {u("MonatswertVorJahr"), u("Dezember\r\n2023")}, {u("JahreswertVorJahr"), u("Jan - Dez\r\n2023")}}},
        {"BWAKNP", 0, 1, "KontenNachweis", {u("Umsatzerlöse"), u("8400"), u("Erlöse 19 %"), u("200,00"), u("1.400,00")},
         {{u("MonatswertAktuellesJahr"), u("Dezember\r\n2024")}, {u("JahreswertAktuellesJahr"), u("Jan - Dez\r\n2024")}}},
    };
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.name);
        StammTabellen* f = Öffnen(705);
        einstellen(c.darstellung, c.auswertung)(f);
        dokument = Reportdokument{};
        const QString pdf = u(c.name) + u(".pdf");
        const bool nachweis = u(c.werkzeug) == u("KontenNachweis");
        const QHash<QString, QString> titel = nachweis ? c.titel : Spaltentitel(f);
        const auto [name, projektdatei] = Drucken(f, u(c.werkzeug), pdf);
        EXPECT_EQ(name, u(c.name));
        ASSERT_FALSE(projektdatei.isEmpty()) << "kein Projekt für " << name.toStdString();
        int seiten = 0;
        const QString text = PdfText(dir.file(pdf), &seiten);
        ASSERT_GE(seiten, 1);
        EXPECT_TRUE(text.contains(u("Muster GmbH"))) << text.toStdString();
        EXPECT_TRUE(text.contains(u("Stand 31.12.2024"))) << text.toStdString();
        EXPECT_TRUE(Zeilenmuster(c.zeile).match(text).hasMatch()) << c.zeile.join(u(" ")).toStdString() << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x2026))) << "gekürzt: " << text.toStdString();
        KöpfePassen(projektdatei, titel);
        if (!nachweis) {
            EXPECT_GT(WerteImText(f, projektdatei, text), 0);
        }
        Fotografieren(dir.file(pdf), u("ReportnameBWA_") + name);
        f->parentWidget()->close();
        testutil::EreignisseAbarbeiten();
    }
}

}  // namespace

namespace {

// The outline view evaluates its own months from the month chosen: the print names that period,
// not the months of the account view's boxes.
TEST_F(ReportnamendruckBWA, OutlinePrintsThePeriodItEvaluates)
{
    const struct Fall {
        const char* name;
        int monat;          // index of the month chosen (0 January)
        int darstellung;    // the display form (0 normal, 1 quarters, 2 month development)
        int auswertung;     // 0 period comparison, 1 percent distribution
        const char* werkzeug;
        const char* zeitraum;
    } fälle[] = {
        {"BWAGZ", 0, 0, 0, "Drucken", "Januar - Januar 2024"},
        {"BWAGZ", 4, 0, 0, "Drucken", "Januar - Mai 2024"},
        {"BWAGP", 4, 0, 1, "Drucken", "Januar - Mai 2024"},
        {"BWAGQ", 4, 1, 0, "Drucken", "Januar - Juni 2024"},
        {"BWAGM", 4, 2, 0, "Drucken", "Januar - Dezember 2024"},
        {"BWAKNZ", 4, 0, 0, "KontenNachweis", "Januar - Mai 2024"},
    };
    for (const Fall& c : fälle) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.monat));
        StammTabellen* f = Öffnen(705);
        f->Combo1[0]->setCurrentIndex(c.monat);
        f->Combo1[1]->setCurrentIndex(11);
        f->SSDBOptSet1[1]->SetValue(c.auswertung);
        emit f->SSDBOptSet1[1]->Click(c.auswertung);
        if (!f->Check1[2]->isChecked())
            f->Check1[2]->click();
        if (c.auswertung == 0)
            f->Combo1[2]->setCurrentIndex(c.darstellung);
        testutil::EreignisseAbarbeiten();
        const QString pdf = u(c.name) + u("_") + QString::number(c.monat) + u(".pdf");
        const auto [name, projektdatei] = Drucken(f, u(c.werkzeug), pdf);
        EXPECT_EQ(name, u(c.name));
        const QString text = PdfText(dir.file(pdf));
        EXPECT_TRUE(text.contains(u(c.zeitraum))) << c.zeitraum << " in " << text.toStdString();
        // Not the months of the account view's boxes (to December).
        if (!u(c.zeitraum).endsWith(u("Dezember 2024"))) {
            EXPECT_FALSE(text.contains(u("Dezember 2024"))) << text.toStdString();
        }
        f->parentWidget()->close();
        testutil::EreignisseAbarbeiten();
    }
}

}  // namespace
