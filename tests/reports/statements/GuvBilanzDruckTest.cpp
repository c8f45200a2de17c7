// The prints of the GuV/Bilanz window through their delivered projects into PDFs: each page's
// "Drucken" and its account proof ("Konten"), the window in a main window's work area over the
// evaluation client with categories, an outline and EÜR assignments. The PDF shows the client, the
// period, the report date and the figures the window shows.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

#include "../listen/ReportnamendruckHilfe.h"
#include "AbschlussTestHilfe.h"
#include "core/Einstellungen.h"
#include "reports/outlines/Gliederung.h"
#include "reports/outlines/Gliederungsdatenbank.h"
#include "reports/statements/Abschlussbefehle.h"
#include "reports/statements/EURZuweisung.h"
#include "reports/statements/fenster/EURSeite.h"
#include "reports/statements/fenster/Formularseite.h"
#include "reports/statements/fenster/GuvBilanz.h"

namespace {

class GuvBilanzDruck : public AbschlussUmgebung {
protected:
    void SetUp() override
    {
        AbschlussUmgebung::SetUp();
        if (HasFatalFailure())
            return;
        qputenv("QZBUCH_SHARE", QZ_SHARE_QUELLE);
        db().Execute(u("UPDATE Mandant SET Suchname = 'Muster GmbH'"), dao::dbFailOnError);
        Programm().ReportVerzeichnis = dir.file(u("Report")) + u("/");
        QDir().mkpath(Programm().ReportVerzeichnis);
        ASSERT_GE(StandardreportsBereitstellen(QStringLiteral(QZ_SHARE_QUELLE) + u("Report/")), 3);
        Programm().AktuellesReportdatum = Date::fromYmd(2024, 12, 31);
        DruckParameter() = Druckparameter{};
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
        ReportfensterInstallieren();
        jobVorher = DruckjobSetzen(std::make_unique<Reportmaschine>());
        mdi = new QMdiArea;
        hauptfenster.setCentralWidget(mdi);
        hauptfenster.resize(1300, 800);
        hauptfenster.show();
        hauptfenster.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&hauptfenster, 60000));
    }

    void TearDown() override
    {
        if (mdi)
            for (QMdiSubWindow* r : mdi->subWindowList())
                r->close();
        testutil::EreignisseAbarbeiten();
        DruckdialogSetzen({});
        DruckjobSetzen(std::move(jobVorher));
        FormularseiteAnschließen({});
        qunsetenv("QZBUCH_SHARE");
        AbschlussUmgebung::TearDown();
    }

    GuvBilanz* Öffnen(bool guv)
    {
        auto* f = new GuvBilanz;
        f->Daten(guv);
        f->Laden();
        QMdiSubWindow* rahmen = mdi->addSubWindow(f);
        rahmen->resize(1250, 740);
        rahmen->show();
        mdi->setActiveSubWindow(rahmen);
        testutil::EreignisseAbarbeiten();
        return f;
    }

    // Presses the tool; the print dialog takes the delivered project `wahl` when it offers it and
    // writes `datei` (PDF). Returns the name asked for and the project taken.
    std::pair<QString, QString> Drucken(GuvBilanz* f, const QString& werkzeug, const QString& wahl, const QString& datei)
    {
        QString name, projekt;
        DruckdialogSetzen([&](Druckdialogzustand& z) {
            static const QRegularExpression maske(u("Dateimaske: (.*)\\*\\."));
            name = maske.match(z.Rahmentitel).captured(1);
            z.Abbruch = true;
            for (const QString& e : z.Einträge) {
                const QString datei = e.section(u(" : "), 0, 0);
                if (projekt.isEmpty() && datei == wahl) {
                    projekt = datei;
                    z.Abbruch = false;
                    z.Knopf = 1;
                    z.Eintrag = e;
                }
            }
            z.Ausgabeoption = 3;
            z.Format = 0;
            z.Exportdatei = dir.file(datei);
        });
        Testskript s;
        f->ActiveBar21_ToolClick(werkzeug);
        testutil::EreignisseAbarbeiten();
        DruckdialogSetzen({});
        return {name, projekt};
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

    QMainWindow hauptfenster;
    QMdiArea* mdi = nullptr;
    std::unique_ptr<Reportengine> jobVorher;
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
                // The share of each month as the window shows it, a hundredth as 1 %.
                int anteile = 0;
                for (long r = 0; r < gitter.ZeilenAnzahl(); ++r) {
                    bool ok = false;
                    const double anteil = gitter.CellValue(4, r).toDouble(&ok);
                    if (!ok || anteil == 0)
                        continue;
                    ++anteile;
                    const QString wert = Format(Variant(anteil * 100), u("0.00")) + u("%");
                    EXPECT_TRUE(text.contains(QRegularExpression(u("\\s") + QRegularExpression::escape(wert)))) << wert.toStdString();
                }
                EXPECT_GT(anteile, 0);
            } else if (c.konten.empty()) {
                EXPECT_GT(GitterbeträgeImText(gitter, projekt, text), 0) << text.toStdString();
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

}  // namespace
