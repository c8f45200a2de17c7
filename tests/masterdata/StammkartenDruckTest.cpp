// The cards ("Drucken") and lists ("Listen") of the master-data windows through their delivered
// projects into PDFs: the window in a main window's work area, its tool pressed, the print dialog
// taking the project of the name it is asked for. The PDF shows the client, the report date and
// the record's or the list's figures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>

#include "Druckumgebung.h"
#include "Druckvergleich.h"
#include "MandantUmgebung.h"
#include "PdfBild.h"
#include "core/Kontenwerte.h"
#include "core/Optionen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "masterdata/Stammarten.h"
#include "masterdata/fenster/StammMaske.h"
#include "testutil.h"

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

QString OhneZwischenraum(QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); }

class StammkartenDruck : public Druckumgebung<MandantUmgebung> {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        Füllen();
        StammMaske::Befehlshandler() = nullptr;
        DruckplatzEinrichten();
    }

    void Sql(const QString& sql, const std::vector<Variant>& werte = {}) { db().Execute(sql, dao::dbFailOnError, werte); }

    // A small client: accounts, templates, an asset, low-value assets, cost centres with an account
    // budget and a year's budget, VAT codes and the client's own data.
    void Füllen()
    {
        Sql(u("DELETE FROM Konten"));
        Sql(u("DELETE FROM Kontenwerte"));
        for (const auto& [nr, name, art] : std::vector<std::tuple<const char*, const char*, const char*>>{
                 {"0420", "Büroeinrichtung", "B"}, {"1200", "Bank", "B"}, {"1576", "Vorsteuer 19 %", "B"},
                 {"4210", "Miete", "A"}, {"4855", "Sofortabschreibung GWG", "A"}, {"8400", "Erlöse 19 %", "E"}})
            Sql(u("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES (?, ?, ?)"), {Variant(u(nr)), Variant(u(name)), Variant(u(art))});
        Sql(u("UPDATE Konten SET AutomatikUST = '1576', USTProzent = 19, Kennziffer = 25 WHERE KontoNr = '4210'"));
        // Every account has its values row of the booking year, as in a client kept by the program.
        OffenerMandant().AbgeglicheneJahre.clear();
        KontenwerteAbgleichen(2024);
        Sql(u("DELETE FROM Buchungsvorlagen"));
        Sql(u("INSERT INTO Buchungsvorlagen (Nr, Buchungstext, Ausgangskonto, Gegenkonto, UStKonto, Brutto, Netto, UStBetrag, UStProzent, "
              "Rechenart, EA, FreieBuchung) VALUES (6, 'Miete Büro', '4210', '1200', '1576', 1428, 1200, 228, 19, 'B', 0, 0)"));
        Sql(u("INSERT INTO Buchungsvorlagen (Nr, Buchungstext, Ausgangskonto, Gegenkonto, Brutto, Rechenart, EA, FreieBuchung) "
              "VALUES (7, 'Kontogebühr', '4970', '1200', 12.5, 'B', 0, 0)"));
        Sql(u("DELETE FROM Anlagen"));
        Sql(u("INSERT INTO Anlagen (Nr, Suchname, Bezeichnung1, Bezeichnung2, Ausgangskonto, Gegenkonto, Anschaffungsdatum, AfADauer, "
              "AfAProzent, Anschaffungswert, Restwert, AfAArt) VALUES (2, 'Schreibtisch', 'Schreibtisch Eiche', 'mit Rollcontainer', "
              "'0420', '4830', '2024-03-01', 13, 7.69, 2340.50, 2190.47, 'L')"));
        Sql(u("INSERT INTO Anlagen (Nr, Suchname, Bezeichnung1, Ausgangskonto, Gegenkonto, Anschaffungsdatum, AfADauer, Anschaffungswert, "
              "Restwert, AfAArt) VALUES (3, 'Regal', 'Regal Buche', '0420', '4830', '2024-06-15', 10, 860, 817, 'L')"));
        Sql(u("DELETE FROM GWG"));
        Sql(u("INSERT INTO GWG (Nr, Suchname, Bezeichnung, KontoNr, Anschaffungsdatum, Anschaffungswert) "
              "VALUES (4, 'Drucker', 'Laserdrucker A4', '4855', '2024-05-02', 689.90)"));
        Sql(u("INSERT INTO GWG (Nr, Suchname, Bezeichnung, KontoNr, Anschaffungsdatum, Anschaffungswert) "
              "VALUES (5, 'Stuhl', 'Bürostuhl', '4855', '2024-09-20', 249)"));
        Sql(u("DELETE FROM Kostenstellen"));
        Sql(u("INSERT INTO Kostenstellen (Kostenstelle, Text, Saldovortrag, Budget) VALUES (10, 'Verwaltung', 150.25, 3000)"));
        Sql(u("INSERT INTO Kostenstellen (Kostenstelle, Text, Saldovortrag, Budget) VALUES (20, 'Vertrieb', 0, 4800)"));
        Sql(u("INSERT INTO KostenstellenKontenBudget (Kostenstelle, KontoNr, Budget) VALUES (20, '4210', 1750)"));
        Sql(u("INSERT INTO KostenstellenPlanzahlen (Kostenstelle, Jahr, Budget) VALUES (20, 2024, 5250)"));
        Sql(u("DELETE FROM UStKuerzel"));
        Sql(u("INSERT INTO UStKuerzel (LfdNr, Nr, UStKonto, UStProzent) VALUES (1, 1, '1576', 19)"));
        Sql(u("INSERT INTO UStKuerzel (LfdNr, Nr, UStKonto, UStProzent) VALUES (2, 2, '1571', 7)"));
        Sql(u("UPDATE Mandant SET Suchname = 'Muster GmbH', Adresse1 = 'Muster GmbH', Adresse2 = 'Hauptstraße 5', "
              "Adresse3 = '12345 Beispielstadt', SteuerNr = '123/456/78901', UStIdNr = 'DE123456789'"));
    }

    StammMaske* Öffnen(int16_t art)
    {
        auto* m = new StammMaske;
        m->Daten(art);
        return Zeigen(m, QSize(1200, 720));
    }

    using Druckumgebung::Drucken;

    // Presses the tool; the print dialog takes the delivered project "<name>1.…" of the name it is
    // asked for and writes `datei` (PDF). No message comes up.
    Druck Drucken(StammMaske* m, const QString& werkzeug, const QString& datei)
    {
        Druck d = Drucken([&] { m->ActiveBar21_ToolClick(werkzeug); }, datei);
        EXPECT_TRUE(d.Meldungen.isEmpty()) << d.Meldungen.join(u'|').toStdString();
        return d;
    }
};

// Each card and list of the master-data windows: the record's or the rows' values, formatted as
// the project gives them, under the client and the report date.
TEST_F(StammkartenDruck, JedeKarteUndListeZeigtIhreWerte)
{
    const struct Fall {
        int16_t art;
        const char* werkzeug;
        Variant schlüssel;            // the card's record
        const char* projekt;          // the delivered project the dialog offers first
        std::vector<const char*> zeigt;   // texts of the PDF, compared without white space
        std::vector<const char*> nicht = {};   // texts that must not stand there
    } fälle[] = {
        {StammArtCode::Vorlagen, "Drucken", Variant(int16_t(6)), "Vorlage1.CRD",
         {"Buchungsvorlage 6", "Buchungstext", "Miete Büro", "Ausgangskonto", "4210", "Gegenkonto", "1200", "USt-Konto", "1576",
          "Brutto", "1.428,00", "Netto", "1.200,00", "USt-Betrag", "228,00"},
         {"Kontogebühr"}},
        {StammArtCode::Vorlagen, "Listen", Variant(), "Vorl1.LST",
         {"Buchungsvorlagen", "Miete Büro", "4210", "1.428,00", "Kontogebühr", "4970", "12,50"}},
        {StammArtCode::Anlagen, "Drucken", Variant(int16_t(2)), "Anlage1.CRD",
         {"Anlage 2 Schreibtisch", "Schreibtisch Eiche", "mit Rollcontainer", "Bestandskonto", "0420", "AfA-Konto", "4830",
          "Anschaffungsdatum", "01.03.2024", "AfA-Dauer", "13", "AfA-Prozent", "7,69", "Anschaffungswert", "2.340,50", "Restwert",
          "2.190,47"},
         {"Regal"}},
        {StammArtCode::Anlagen, "Listen", Variant(), "Anlg1.LST",
         {"Anlagenliste", "Schreibtisch Eiche", "01.03.2024", "2.340,50", "2.190,47", "Regal Buche", "15.06.2024", "860,00", "817,00",
          "3.200,50", "3.007,47"}},
        {StammArtCode::Kostenstellen, "Listen", Variant(), "Kostenstellenliste1.LST",
         {"Kostenstellen", "10 Verwaltung 150,25 3.000,00", "20 Vertrieb 0,00 4.800,00 5.250,00 Miete 1.750,00"}},
        {StammArtCode::UStKuerzel, "Listen", Variant(), "Umsatzsteuerkürzel1.LST", {"Umsatzsteuerkürzel", "1 1576 19,00", "2 1571 7,00"}, {"1900"}},
        {StammArtCode::Mandant, "Drucken", Variant(int16_t(1)), "Mandant1.CRD",
         {"Mandant 1 Muster GmbH", "Anschrift", "Hauptstraße 5", "12345 Beispielstadt", "Steuernummer", "123/456/78901", "USt-IdNr.",
          "DE123456789", "Buchungsjahr", "2024", "Währung", "EUR"}},
        {StammArtCode::GWG, "Drucken", Variant(int32_t(4)), "GWG1.CRD",
         {"Geringwertiges Wirtschaftsgut 4 Drucker", "Laserdrucker A4", "Konto", "4855", "Anschaffungsdatum", "02.05.2024",
          "Anschaffungswert", "689,90"},
         {"Bürostuhl"}},
        {StammArtCode::GWG, "Listen", Variant(), "ListeGWG1.LST",
         {"Geringwertige Wirtschaftsgüter", "Zeitraum 01.01.2024 - 31.12.2024", "Laserdrucker A4", "02.05.2024", "689,90", "Bürostuhl",
          "20.09.2024", "249,00", "938,90"}},
        {StammArtCode::Konten, "Listen", Variant(), "Konto1.LST",
         {"Kontenliste", "0420", "Büroeinrichtung", "4210", "Miete", "1576", "8400", "Erlöse 19 %"}},
    };
    for (const Fall& f : fälle) {
        const QString projekt = u(f.projekt);
        SCOPED_TRACE(projekt.toStdString());
        StammMaske* m = Öffnen(f.art);
        if (!f.schlüssel.isNullOrEmpty()) {
            ASSERT_TRUE(m->AufSchlüsselSetzen(f.schlüssel));
            testutil::EreignisseAbarbeiten();
        }
        const QString pdf = projekt.section(u'.', 0, 0) + QStringLiteral(".pdf");
        const Druck d = Drucken(m, u(f.werkzeug), pdf);
        EXPECT_TRUE(projekt.startsWith(d.Name + QStringLiteral("1."))) << d.Name.toStdString();
        ASSERT_EQ(d.Projekt, projekt) << d.Einträge.join(u'|').toStdString();
        // A card is offered card projects only.
        if (projekt.endsWith(QStringLiteral(".CRD"))) {
            for (const QString& e : d.Einträge)
                EXPECT_TRUE(e.section(QStringLiteral(" : "), 0, 0).endsWith(QStringLiteral(".CRD"))) << e.toStdString();
        }
        int seiten = 0;
        const QString text = PdfText(dir.file(pdf), &seiten);
        ASSERT_EQ(seiten, 1) << text.toStdString();
        const QString dicht = OhneZwischenraum(text);
        for (const char* w : std::vector<const char*>{"Muster GmbH (Mandant 1)", "Stand 31.12.2024"})
            EXPECT_TRUE(dicht.contains(OhneZwischenraum(u(w)))) << w << " in " << text.toStdString();
        for (const char* w : f.zeigt)
            EXPECT_TRUE(dicht.contains(OhneZwischenraum(u(w)))) << w << " in " << text.toStdString();
        for (const char* w : f.nicht)
            EXPECT_FALSE(dicht.contains(OhneZwischenraum(u(w)))) << w << " in " << text.toStdString();
        QPdfDocument doc;
        if (doc.load(dir.file(pdf)) == QPdfDocument::Error::None) {
            const QSizeF p = doc.pagePointSize(0);
            testutil::PdfSeiteFotografieren(doc, p.width() > p.height() ? QSize(1169, 827) : QSize(827, 1169),
                                            QStringLiteral("Stammdruck_") + projekt.section(u'.', 0, 0));
        }
        m->parentWidget()->close();
        testutil::EreignisseAbarbeiten();
    }
}

// The account card shows the year page as the window shows it, both ways and row by row: each
// month with its debit, credit, balance (with its side) and budget, the row "Summe" with the year's
// sums and the row "Endsaldo" with the closing balance on its side; the opening balances and the
// year budget; a Kennziffer, USt-Kennziffer or VAT rate the account does not have stays blank.
// Amounts with cents.
TEST_F(StammkartenDruck, KontokarteZeigtDieJahresseiteWieDasFenster)
{
    // 1200: opening 5 000,00 S, January S 1 190,50, February H 654,50, March S 0,25 and H 0,25.
    Sql(u("UPDATE Kontenwerte SET ABSoll = 5000, Monat01Soll = 1190.5, Monat02Haben = 654.5, Monat03Soll = 0.25, "
          "Monat03Haben = 0.25 WHERE KontoNr = '1200' AND Buchungsjahr = 2024"));
    // 4210: April S 1 200,75, a year budget of 3 000,00 spread over the months, 250,00 a month.
    Sql(u("UPDATE Kontenwerte SET Monat04Soll = 1200.75, Budget = 3000 WHERE KontoNr = '4210' AND Buchungsjahr = 2024"));
    for (int m = 1; m <= 12; ++m)
        Sql(QStringLiteral("UPDATE Kontenwerte SET BudgetMonat%1 = 250 WHERE KontoNr = '4210' AND Buchungsjahr = 2024").arg(m, 2, 10, QLatin1Char('0')));
    // Each month's own balance, with its side.
    Optionen().KontenSaldoForm = false;
    const struct Fall {
        const char* konto;
        std::vector<const char*> zeigt;   // worked out by hand
        std::vector<const char*> nicht;
    } fälle[] = {
        {"1200", {"Kontoart B", "USt-Automatik USt-Prozent Kennziffer USt-Kennziffer Eröffnung Soll 5.000,00", "Monat Soll Haben Saldo Budget",
                  "Januar 1.190,50 0,00 1.190,50 S", "Februar 0,00 654,50 654,50 H", "März 0,25 0,25 0,00 ±",
                  "Summe 6.190,75 654,75 5.536,00 S", "Endsaldo 5.536,00"},
         {"Kennziffer 0", "USt-Prozent 0", "-654,50"}},
        {"4210", {"USt-Automatik 1576 USt-Prozent 19,00 Kennziffer 25 USt-Kennziffer Eröffnung", "Budget 3.000,00",
                  "April 1.200,75 0,00 1.200,75 S 250,00", "Summe 1.200,75 0,00 1.200,75 S"},
         {"USt-Kennziffer 0"}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.konto);
        StammMaske* m = Öffnen(StammArtCode::Konten);
        ASSERT_TRUE(m->AufSchlüsselSetzen(Variant(u(f.konto))));
        m->TabOne1->setCurrentIndex(1);
        testutil::EreignisseAbarbeiten();
        const QString pdf = QStringLiteral("KontoKarte%1.pdf").arg(u(f.konto));
        const Druck d = Drucken(m, u("Drucken"), pdf);
        ASSERT_EQ(d.Projekt, u("KontoKarte1.CRD"));
        const QString text = PdfText(dir.file(pdf));
        const QString dicht = OhneZwischenraum(text);
        // The year page: its grid (months, "Summe", "Endsaldo") and the fields above it; the
        // account's row of the list beside the pages (its VAT rate).
        TDBGrid& jahr = *m->TDBGrid2[0];
        QSet<QString> fenster = GitterTexte(jahr);
        for (TDBNumber* feld : {m->ABWert[0], m->ABWert[1], m->Budget})
            fenster.insert(feld->text());
        for (int k = 0; k < m->TDBGrid1->SpaltenAnzahl(); ++k)
            if (m->TDBGrid1->Columns(k).Visible)
                fenster.insert(m->TDBGrid1->CellText(k, m->TDBGrid1->Bookmark()).trimmed());
        EXPECT_GT(BeträgeBeiderseits(text, fenster), 14);
        // Row by row: each row of the grid on a line of its own, its month's name in front, each
        // figure in its column.
        const std::vector<Fensterzeile> zeilen = Fensterzeilen(jahr, false, false, {u("Monat")});
        EXPECT_EQ(zeilen.size(), 14u);
        const QStringList fehler = ZeilenweiseFehler(dir.file(pdf), zeilen);
        EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString() << "\n" << text.toStdString();
        for (long r = 0; r < jahr.ZeilenAnzahl(); ++r) {
            QStringList zeile;
            for (int k = 0; k < jahr.SpaltenAnzahl(); ++k)
                zeile << jahr.CellText(k, jahr.ZeilenBookmark(r));
            EXPECT_TRUE(dicht.contains(OhneZwischenraum(zeile.join(QString())))) << zeile.join(u(" | ")).toStdString() << " in " << text.toStdString();
        }
        for (const char* w : f.zeigt)
            EXPECT_TRUE(dicht.contains(OhneZwischenraum(u(w)))) << w << " in " << text.toStdString();
        for (const char* w : f.nicht)
            EXPECT_FALSE(dicht.contains(OhneZwischenraum(u(w)))) << w << " in " << text.toStdString();
        QPdfDocument doc;
        if (doc.load(dir.file(pdf)) == QPdfDocument::Error::None)
            testutil::PdfSeiteFotografieren(doc, QSize(827, 1169), QStringLiteral("Stammdruck_KontoKarte") + u(f.konto));
        testutil::Bildschirmfoto(m, QStringLiteral("Stammdruck_KontoKarte_Fenster") + u(f.konto));
        m->parentWidget()->close();
        testutil::EreignisseAbarbeiten();
    }
}

}  // namespace
