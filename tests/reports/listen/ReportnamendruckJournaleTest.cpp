// The journal lists of the list window printed through their delivered projects: the EU list with
// its groupings and the official form, the cost-centre budget grouping of the journal, the account
// proof of the VAT pre-return, the main closing overviews and the booking history. Each print goes
// through the print dialog into a PDF whose text shows the client, the report date and the figures
// of a small fixture worked out by hand.
#include "ReportnamendruckHilfe.h"

#include "core/Protokoll.h"

namespace {

// The amounts of `werte` stand in `text` in this order, only blanks between them.
bool InFolge(const QString& text, const QStringList& werte)
{
    QStringList teile;
    for (const QString& w : werte)
        teile << QRegularExpression::escape(w);
    return QRegularExpression(teile.join(u("\\s+"))).match(text).hasMatch();
}

class ReportnamendruckJournale : public Reportnamendruck {
protected:
    // The window's choice of a drop-down by its text, as the user picks it.
    static void Wählen(QComboBox* c, const QString& text)
    {
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        c->setCurrentIndex(i);
        testutil::EreignisseAbarbeiten();
    }

    // Prints through the tool and checks what every print of the client shows; returns the text.
    QString DruckenUndLesen(StammTabellen* f, const QString& werkzeug, const QString& erwartet, QString* projekt = nullptr)
    {
        const QString pdf = erwartet + u(".pdf");
        const auto [name, projektdatei] = Drucken(f, werkzeug, pdf);
        EXPECT_EQ(name, erwartet);
        EXPECT_TRUE(bekannt().contains(name)) << name.toStdString();
        EXPECT_EQ(projektdatei, erwartet + u("1.LST"));
        if (projekt)
            *projekt = projektdatei;
        int seiten = 0;
        const QString text = PdfText(dir.file(pdf), &seiten);
        EXPECT_GE(seiten, 1);
        EXPECT_TRUE(text.contains(u("Muster GmbH"))) << text.toStdString();
        EXPECT_TRUE(text.contains(u("Stand 31.12.2024"))) << text.toStdString();
        EXPECT_FALSE(text.contains(u("«"))) << "a variable the print does not fill: " << text.toStdString();
        Fotografieren(dir.file(pdf), u("Reportname_") + erwartet);
        return text;
    }

    static QSet<QString> bekannt()
    {
        QSet<QString> b;
        for (const Gefragt& g : AlleGefragtenNamen())
            b.insert(g.Name);
        return b;
    }

    void Schließen(StammTabellen* f)
    {
        f->parentWidget()->close();
        testutil::EreignisseAbarbeiten();
    }
};

TEST_F(ReportnamendruckJournale, EuListItsGroupingsAndTheOfficialFormPrintTheirFigures)
{
    // Two supplies to an Austrian customer (January 1 000,00 + 190,00 VAT, December 200,00 + 38,00)
    // and a French supplier's invoice (February 500,00 + 95,00).
    db().Execute(u("UPDATE Journal SET UStIdNr = 'ATU12345678' WHERE LfdNr IN (1, 6)"), dao::dbFailOnError);
    db().Execute(u("UPDATE Journal SET UStIdNr = 'FR12345678901' WHERE LfdNr = 2"), dao::dbFailOnError);
    const struct Fall {
        const char* name;
        int gruppierung;      // index of the grouping; -1 the official form
        QStringList zeigt;    // texts of the print, amounts in their row's order
        QStringList summen;   // the total row
    } fälle[] = {
        {"EGJour", 0, {"ATU12345678", "15.01.2024", "31.12.2024", "FR12345678901", "10.02.2024"}, {}},
        {"G1EG", 1, {"ATU12345678", "1.200,00", "228,00", "FR12345678901", "500,00", "95,00"}, {"500,00", "1.200,00"}},
        {"G2EG", 2, {"ATU12345678", "15.01.2024", "31.12.2024", "FR12345678901", "10.02.2024"}, {}},
        {"ZMAmtlichesFormular", -1, {"Zusammenfassende Meldung", "ATU12345678", "1.200,00", "FR12345678901", "500,00"},
         {"500,00", "1.200,00"}},
    };
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.name);
        StammTabellen* f = Öffnen(405);
        if (f->Check1[0]->isChecked() != (c.gruppierung < 0))
            f->Check1[0]->click();
        testutil::EreignisseAbarbeiten();
        if (c.gruppierung >= 0)
            f->Combo1[1]->setCurrentIndex(c.gruppierung);
        testutil::EreignisseAbarbeiten();
        QString projekt;
        const QString text = DruckenUndLesen(f, u("Drucken"), u(c.name), &projekt);
        for (const QString& w : c.zeigt)
            EXPECT_TRUE(text.contains(w)) << w.toStdString() << " in " << text.toStdString();
        if (!c.summen.isEmpty()) {
            EXPECT_TRUE(InFolge(text, c.summen)) << text.toStdString();
        }
        // Every amount format of the print: the journals leave a zero blank, as the window does.
        EXPECT_GT(GitterbeträgeJedesBetragsformatsImText(f, projekt, text), 0);
        // Bookings without a VAT number stay out.
        EXPECT_FALSE(text.contains(u("05.03.2024"))) << text.toStdString();
        Schließen(f);
    }
}

TEST_F(ReportnamendruckJournale, CostCentreBudgetGroupingPrintsBudgetAndPostedAmounts)
{
    // Budgets: cost centre 10 on 8400 (income 1 000,00 in January, the split's 200,00 in March)
    // and on 4930 (expense 100,00 in July); cost centre 20 on 4210 (expense 500,00 in February).
    for (const auto& [kst, konto, budget] : {std::tuple{10, "8400", 1500.0}, {10, "4930", 250.0}, {20, "4210", 800.0}})
        testutil::ZeileEinfügen(db(), u("KostenstellenKontenBudget"),
                                {{u("Kostenstelle"), Variant(double(kst))}, {u("KontoNr"), Variant(u(konto))}, {u("Budget"), Variant(Euro(budget))}});
    StammTabellen* f = Öffnen(404);
    f->Combo1[1]->setCurrentIndex(7);
    testutil::EreignisseAbarbeiten();
    QString projekt;
    const QString text = DruckenUndLesen(f, u("Drucken"), u("G7Jour"), &projekt);
    for (const char* w : {"Journal nach Kostenstellen", "Verwaltung", "Vertrieb", "8400", "Erlöse 19 %", "4930", "Bürobedarf", "4210",
                          "Miete"})
        EXPECT_TRUE(text.contains(u(w))) << w << " in " << text.toStdString();
    // Each row: budget, debit, credit; a zero stays blank, as in the window.
    EXPECT_TRUE(InFolge(text, {"10", "Verwaltung", "8400", "Erlöse 19 %", "1.500,00", "1.200,00"})) << text.toStdString();
    EXPECT_TRUE(InFolge(text, {"10", "Verwaltung", "4930", "Bürobedarf", "250,00", "100,00"})) << text.toStdString();
    EXPECT_TRUE(InFolge(text, {"20", "Vertrieb", "4210", "Miete", "800,00", "500,00"})) << text.toStdString();
    EXPECT_FALSE(BeträgeImText(text).contains(u("0,00"))) << text.toStdString();
    EXPECT_TRUE(InFolge(text, {"2.550,00", "600,00", "1.200,00"})) << "the totals of budget, debit and credit: " << text.toStdString();
    EXPECT_GT(GitterbeträgeJedesBetragsformatsImText(f, projekt, text), 0);
}

TEST_F(ReportnamendruckJournale, VatAccountProofPrintsTheAccountsBehindTheForm)
{
    // The form of the first quarter of 2024: input VAT 1576 95,00 (February) under Kennziffer 66,
    // output VAT 1776 190,00 (January) under 81.
    StammTabellen* f = Öffnen(710);
    f->SSDBOptSet1[0]->SetValue(1);
    emit f->SSDBOptSet1[0]->Click(1);
    Wählen(f->Combo1[0], u("1. Quartal"));
    QString projekt;
    const QString text = DruckenUndLesen(f, u("KontenNachweis"), u("USTVAKNAF"), &projekt);
    EXPECT_TRUE(text.contains(u("Kontennachweis USt-Voranmeldung")));
    EXPECT_TRUE(text.contains(u("Januar - März 2024"))) << text.toStdString();
    // A zero movement stays blank, the balance shows its side.
    for (const QStringList& z : {QStringList{"66", "Vorsteuer"}, QStringList{"1576", "Vorsteuer 19 %", "95,00", "95,00 S"},
                                 QStringList{"81", "Steuerpflichtige"}, QStringList{"1776", "Umsatzsteuer 19 %", "190,00", "190,00 H"}})
        EXPECT_TRUE(InFolge(text, z)) << z.join(u' ').toStdString() << " in " << text.toStdString();
    EXPECT_GT(GitterbeträgeJedesBetragsformatsImText(f, projekt, text), 0);
}

TEST_F(ReportnamendruckJournale, MainOverviewsPrintEveryColumnOfTheirLayout)
{
    // Revenue 8400: 1 000,00 in January, 200,00 in March and December; 8300 300,00 in March;
    // expenses 4210 500,00 in February, 4930 100,00 in July. A month without values stays blank.
    const struct Fall {
        const char* name;
        int anzeige;   // index of the display form
        QStringList köpfe;
        QStringList zeile8400;   // the row of account 8400 as printed
    } fälle[] = {
        {"GesamtübersichtM", 0, {"Jan 2024", "Jul 2024", "Dez 2024", "Summe"}, {"8400", "Erlöse 19 %", "1.000,00", "200,00", "200,00", "1.400,00"}},
        {"GesamtübersichtQ", 1, {"1. Quartal 2024", "4. Quartal 2024", "Summe"}, {"8400", "Erlöse 19 %", "1.200,00", "200,00", "1.400,00"}},
        {"GesamtübersichtN", 2, {"Jahreswert 2024"}, {"8400", "Erlöse 19 %", "1.400,00"}},
        // Yearly values over three years: 2023 holds 8400 500,00 + 100,00.
        {"GesamtübersichtN", 4, {"Jahreswert 2022", "Jahreswert 2023", "Jahreswert 2024"}, {"8400", "Erlöse 19 %", "600,00", "1.400,00"}},
    };
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.name);
        StammTabellen* f = Öffnen(411);
        f->Combo1[0]->setCurrentIndex(c.anzeige);
        testutil::EreignisseAbarbeiten();
        QString projekt;
        const QString text = DruckenUndLesen(f, u("Drucken"), u(c.name), &projekt);
        // The headings are those of the layout chosen, not of the one the window opened with.
        for (const QString& w : c.köpfe)
            EXPECT_TRUE(InFolge(text, w.split(u' '))) << w.toStdString() << " in " << text.toStdString();
        EXPECT_TRUE(InFolge(text, c.zeile8400)) << text.toStdString();
        static const QRegularExpression null(u("(^|\\s)0,00(\\s|$)"));
        EXPECT_FALSE(null.match(text).hasMatch()) << "a zero is printed: " << text.toStdString();
        EXPECT_GT(GitterbeträgeJedesBetragsformatsImText(f, projekt, text), 0);
        Schließen(f);
    }
}

TEST_F(ReportnamendruckJournale, BookingHistoryPrintsChangesAndDeletions)
{
    // Every booking keeps its versions: booking 3 gets another text; booking 11 (entered on 15.05.,
    // 35,88 = 30,15 + 5,73) another amount, 47,60 = 40,00 + 7,60; booking 12 (entered on 09.09.,
    // 33,33 = 28,01 + 5,32) another text and is then deleted, as booking 5 is. Every change and
    // deletion is made on the program's day, 31.12.2024.
    ASSERT_NO_FATAL_FAILURE(BuchungenMitCent());
    db().Execute(u("UPDATE Journal SET Erfassungsdatum = ? WHERE LfdNr = 11"), dao::dbFailOnError, {Variant(Date::fromYmd(2024, 5, 15))});
    db().Execute(u("UPDATE Journal SET Erfassungsdatum = ? WHERE LfdNr = 12"), dao::dbFailOnError, {Variant(Date::fromYmd(2024, 9, 9))});
    OffenerMandant().GoBDProtokollmodus = 2;
    auto auf = [this](int32_t nr) {
        dao::RecordsetPtr rs = db().OpenRecordset(u("Journal"), dao::RecordsetTyp::Table);
        rs->SetIndex(u("PrimaryKey"));
        rs->Seek(u("="), {Variant(nr)});
        EXPECT_FALSE(rs->NoMatch());
        return rs;
    };
    const auto ändern = [&](int32_t nr, const std::vector<std::pair<QString, Variant>>& werte) {
        dao::RecordsetPtr rs = auf(nr);
        std::vector<Variant> alt;
        for (int i = 0; i < rs->FieldCount(); ++i)
            alt.push_back(rs->Value(i));
        rs->Edit();
        for (const auto& [feld, wert] : werte)
            rs->SetValue(feld, wert);
        rs->Update();
        Testskript s;
        EXPECT_TRUE(JournalHistorieSchreiben(alt, *rs, false, {}, false));
    };
    ändern(3, {{u("Buchungstext"), Variant(u("Honorar Beratung"))}});
    ändern(11, {{u("Brutto"), Variant(Euro(47.60))}, {u("Netto"), Variant(Euro(40.00))}, {u("UStBetrag"), Variant(Euro(7.60))}});
    ändern(12, {{u("Buchungstext"), Variant(u("Miete Lager"))}});
    for (int32_t nr : {5, 12}) {
        dao::RecordsetPtr rs = auf(nr);
        Testskript s;
        ASSERT_TRUE(JournalHistorieSchreiben({Variant()}, *rs, true, {}, false));
        rs->Delete();
    }
    const struct Fall {
        const char* name;
        int auswahl;
        QStringList schlüssel;            // the window's key columns
        std::vector<QStringList> zeigt;   // texts in this order
        QStringList fehlt;
    } fälle[] = {
        // The versions under the booking's running number: the initial version keeps the entry
        // day, the changed one the day of the change.
        {"HistorieJournalÄnderungen",
         0,
         {"JournalHistorie.LfdNr", "Änderungsdatum", "Belegdatum", "Belegnummer", "BuchungText", "SollKto", "HabenKto", "UmsatzsteuerKto"},
         {{"3", "31.12.2024", "05.03.2024", "B3", "Honorar Beratung", "1200", "200,00", "8300", "200,00"},
          {"11", "31.12.2024", "15.05.2024", "B11", "1200", "47,60", "8400", "40,00", "1776", "7,60"},
          {"11", "15.05.2024", "15.05.2024", "B11", "1200", "35,88", "8400", "30,15", "1776", "5,73"}},
         {"31.07.2024", "Miete Lager"}},
        // The deleted bookings under the number and the day of their deletion, each version with
        // the day of its change (the deletion itself has none).
        {"HistorieJournalLöschungen",
         1,
         {"LfdNrLöschung", "Löschungsdatum", "Änderungsdatum", "Belegdatum", "Belegnummer", "BuchungText", "SollKto", "HabenKto",
          "UmsatzsteuerKto"},
         {{"31.12.2024", "31.07.2024", "B5", "4930", "100,00", "1200", "119,00", "1576", "19,00"},
          {"31.12.2024", "31.12.2024", "09.09.2024", "B12", "Miete Lager", "4210", "28,01", "1200", "33,33", "1576", "5,32"},
          {"31.12.2024", "09.09.2024", "09.09.2024", "B12", "4210", "28,01", "1200", "33,33", "1576", "5,32"}},
         {"Honorar Beratung", "47,60"}},
    };
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.name);
        StammTabellen* f = Öffnen(7002);
        f->Combo1[0]->setCurrentIndex(c.auswahl);
        testutil::EreignisseAbarbeiten();
        QString projekt;
        const QString text = DruckenUndLesen(f, u("Drucken"), u(c.name), &projekt);
        for (const QStringList& w : c.zeigt)
            EXPECT_TRUE(InFolge(text, w)) << w.join(u' ').toStdString() << " in " << text.toStdString();
        for (const QString& w : c.fehlt)
            EXPECT_FALSE(text.contains(w)) << w.toStdString() << " in " << text.toStdString();
        EXPECT_GT(GitterbeträgeJedesBetragsformatsImText(f, projekt, text), 0);
        TDBGrid& gitter = f->TDBGrid2->isVisible() ? *f->TDBGrid2 : *f->TDBGrid1;
        // Every column the window shows, the running numbers and days included, is a key column or
        // an amount column of the row check: the print shows each in its own column.
        const QStringList beträge = {u("Sollbetrag"), u("Habenbetrag"), u("UmsatzsteuerBetrag")};
        int spalten = 0;
        for (int k = 0; k < gitter.SpaltenAnzahl(); ++k)
            if (gitter.Columns(k).Visible) {
                ++spalten;
                const QString feld = gitter.Columns(k).DataField;
                EXPECT_TRUE(c.schlüssel.contains(feld) || beträge.contains(feld)) << feld.toStdString();
            }
        EXPECT_EQ(spalten, c.schlüssel.size() + 3);
        // Against the window both ways and row by row: each version with its running numbers,
        // days, receipt, text and accounts and its amounts on a line, each in its own column.
        const std::vector<Fensterzeile> zeilen = Fensterzeilen(gitter, true, false, c.schlüssel);
        ASSERT_GE(zeilen.size(), 3u);
        QSet<QString> imFenster;
        for (const Fensterzeile& z : zeilen)
            for (const QString& b : z.Beträge)
                imFenster.insert(b);
        EXPECT_GT(BeträgeBeiderseits(text, imFenster), 0);
        for (const QString& fehler : ZeilenweiseFehler(dir.file(u(c.name) + u(".pdf")), zeilen))
            ADD_FAILURE() << fehler.toStdString() << "\n" << text.toStdString();
        testutil::Bildschirmfoto(f, u("Listenfenster_") + u(c.name));
        Schließen(f);
    }
}

TEST_F(ReportnamendruckJournale, AccountSheetPrintsThroughEachOfItsFourProjects)
{
    // Account 1200 in 2024: opening balance 5 000,00 debit; debit 1 190,00 (15.01.), 200,00 (05.03.),
    // 300,00 (20.03., split), 238,00 (31.12.); credit 595,00 (10.02.), 119,00 (31.07.). Debit
    // 1 928,00, credit 714,00, balance 6 214,00. A zero stays blank, as in the window; the
    // balance block names the opening balance and the movement with their sides.
    const struct Fall {
        const char* name;
        bool monate, endlos;
        std::vector<QStringList> zeilen;   // rows as printed
        QStringList zeigt;
    } fälle[] = {
        {"Kontenblatt", false, false,
         {{"15.01.2024", "B1", "8400,1776", "1.190,00"}, {"10.02.2024", "B2", "4210,1576", "595,00"},
          {"31.07.2024", "B5", "4930,1576", "119,00"}, {"Umsatz", "1.214,00 S", "Summe", "Soll", "1.928,00", "/", "Haben", "714,00"}},
         {"AB Saldo 5.000,00 S", "Neusaldo 6.214,00 S"}},
        {"G1Kontenblatt", true, false,
         {{"01", "2024", "1.190,00"}, {"02", "2024", "595,00"}, {"03", "2024", "500,00"}, {"07", "2024", "119,00"},
          {"12", "2024", "238,00"}, {"Umsatz", "1.214,00 S", "Summe", "Soll", "1.928,00", "/", "Haben", "714,00"}},
         {"AB Saldo 5.000,00 S", "Neusaldo 6.214,00 S"}},
        {"EndlosKontenblatt", false, true,
         {{"1200", "15.01.2024", "B1", "8400,1776", "1.190,00"}, {"1200", "10.02.2024", "B2", "4210,1576", "595,00"}},
         {"AB Saldo 5.000,00 S", "Umsatz 1.214,00 S"}},
        {"EndlosG1Kontenblatt", true, true, {{"1200", "01", "2024", "1.190,00"}, {"1200", "03", "2024", "500,00"}},
         {"AB Saldo 5.000,00 S", "Neusaldo 6.214,00 S"}},
    };
    OffenerMandant().AktuellerZeitraum = 0;
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.name);
        Kontoblatt* f = KontoblattÖffnen(u("1200"), 0, 0, c.monate, c.endlos);
        const QString pdf = u(c.name) + u(".pdf");
        const Druck d = Drucken([&] { f->ActiveBar21_ToolClick(u("Drucken")); }, pdf);
        const QString& name = d.Name;
        const QString& projekt = d.Projekt;
        EXPECT_EQ(name, u(c.name));
        EXPECT_TRUE(bekannt().contains(name));
        EXPECT_EQ(projekt, u(c.name) + u("1.LST"));
        int seiten = 0;
        const QString text = PdfText(dir.file(pdf), &seiten);
        ASSERT_GE(seiten, 1);
        for (const char* w : {"Muster GmbH", "1200", "Stand 31.12.2024"})
            EXPECT_TRUE(text.contains(u(w))) << w << " in " << text.toStdString();
        for (const QStringList& z : c.zeilen)
            EXPECT_TRUE(InFolge(text, z)) << z.join(u' ').toStdString() << " in " << text.toStdString();
        for (const QString& w : c.zeigt)
            EXPECT_TRUE(text.contains(w)) << w.toStdString() << " in " << text.toStdString();
        EXPECT_FALSE(text.contains(u("«"))) << text.toStdString();
        EXPECT_FALSE(BeträgeImText(text).contains(u("0,00"))) << text.toStdString();
        Fotografieren(dir.file(pdf), u("Reportname_") + name);
        f->parentWidget()->close();
        testutil::EreignisseAbarbeiten();
    }
}

}  // namespace
