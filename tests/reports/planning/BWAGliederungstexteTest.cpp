// The BWA outline editor window: each line on the page of its kind, a new account line made
// through the pages and stored with "Alles Speichern", the P line that cannot be deleted, and the
// question when closing with changes.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "MandantUmgebung.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "reports/outlines/BWA.h"
#include "reports/outlines/Gliederungsdatenbank.h"
#include "reports/planning/fenster/BWAGliederungstexte.h"
#include "testutil.h"

namespace {

class BWAGliederungstexteFenster : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        for (const auto& [nr, name] : {std::pair{"4100", "Löhne"}, std::pair{"4210", "Miete"}, std::pair{"8400", "Erlöse 19 %"}})
            db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES (?, ?, 'A')"), dao::dbFailOnError,
                         {Variant(QString::fromUtf8(nr)), Variant(QString::fromUtf8(name))});
        ASSERT_TRUE(GliederungsDatenbankOeffnen(g));
        const std::tuple<int, const char*, const char*, const char*, const char*> zeilen[] = {
            {1, "Betriebliche Erlöse", "Ü", "", ""},
            {2, "Umsatzerlöse", "K", "8400,9999", "Umsatz"},
            {3, "Rohertrag", "V", "", "Umsatz"},
            {4, "Definition Prozentspalten", "P", "", "Gesamtleistung,Umsatz;,;,;,"},
        };
        for (const auto& [zeile, text, art, konten, variablen] : zeilen)
            g->Execute(QStringLiteral("INSERT INTO BWAGliederungstexte (Zeile, Zeilentext, Zeilenart, KontoSelektion, Variablen, Rechenart, "
                                      "Gliederungsname) VALUES (?, ?, ?, ?, ?, 'H', 'Meine')"),
                       dao::dbFailOnError,
                       {Variant(int32_t(zeile)), Variant(QString::fromUtf8(text)), Variant(QString::fromUtf8(art)),
                        Variant(QString::fromUtf8(konten)), Variant(QString::fromUtf8(variablen))});
        definition = Lesen();
    }

    void TearDown() override
    {
        if (g)
            g->Close();
        MandantUmgebung::TearDown();
    }

    // The outline's lines as the BWA list hands them to the editor.
    ArrayObjekt Lesen()
    {
        dao::RecordsetPtr rs = g->OpenRecordset(QStringLiteral("SELECT LfdNr, Zeile, Zeilentext, KontoSelektion, Variablen, Zeilenart, Rechenart, "
                                                               "Gliederungsname, Nullunterdrückung, KostenstellenSelektion, "
                                                               "KostenstellenAlsZusatzSelektion, KostenstellenVererben FROM BWAGliederungstexte "
                                                               "WHERE Gliederungsname = 'Meine' ORDER BY Zeile"));
        ArrayObjekt a(1, 0, 0, 11);
        for (; !rs->Eof(); rs->MoveNext()) {
            a.InsertRows(a.UpperBound(1) + 1);
            for (int c = 0; c < 12; ++c)
                a.SetValue(a.UpperBound(1), c, rs->Value(c));
        }
        rs->Close();
        return a;
    }

    QString Texte()
    {
        const ArrayObjekt a = Lesen();
        QStringList l;
        for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
            l << a.Value(r, BWASpalte::Zeilentext).toString() + u'/' + a.Value(r, BWASpalte::Zeilenart).toString() + u'/'
                     + a.Value(r, BWASpalte::KontoSelektion).toString();
        return l.join(u'|');
    }

    dao::DatabasePtr g;
    ArrayObjekt definition;
};

} // namespace

TEST_F(BWAGliederungstexteFenster, EveryLineOnThePageOfItsKind)
{
    BWAGliederungstexte w;
    w.Daten(QFont(), definition, *g, QStringLiteral("Meine"));
    w.resize(1000, 620);
    w.show();
    const char* const bilder[4] = {"BWAGliederungstexte_Ueberschrift", "BWAGliederungstexte_Kontenselektion",
                                   "BWAGliederungstexte_Variablenausgabe", "BWAGliederungstexte_Prozentspalten"};
    for (int r = 0; r < 4; ++r) {
        w.TDBGrid1->SetRow(r);
        w.ZeileAnzeigen();
        EXPECT_EQ(w.C1Tab1->Tab(), r) << "line " << r;
        testutil::Bildschirmfoto(&w, QString::fromLatin1(bilder[r]));
    }
    w.TDBGrid1->SetRow(1);
    w.ZeileAnzeigen();
    EXPECT_EQ(w.Zeilentext[1]->text(), QStringLiteral("Umsatzerlöse"));
    EXPECT_EQ(w.Variablentext[0]->text(), QStringLiteral("Umsatz"));
    EXPECT_EQ(w.SSDBOptSet1->Value(), 1) << "H shows Haben-Soll";
    ASSERT_EQ(w.TDBGrid2[0]->ZeilenAnzahl(), 2);
    EXPECT_EQ(w.TDBGrid2[0]->CellValue(1, 1).toString(), NichtImKontenplan) << "an account the chart lacks stays listed";
    EXPECT_EQ(w.TDBGrid2[1]->ZeilenAnzahl(), 2);
    EXPECT_EQ(w.List1[1]->count(), 4);
    EXPECT_EQ(w.ProzSpalteText->text(), QStringLiteral("Gesamtleistung"));
    EXPECT_EQ(w.ProzVarText->text(), QStringLiteral("Umsatz"));
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("Meine"));
    EXPECT_FALSE(w.Command1[5]->isEnabled()) << "nothing changed yet";
}

TEST_F(BWAGliederungstexteFenster, ANewAccountLineIsStoredWithAllesSpeichern)
{
    BWAGliederungstexte w;
    w.Daten(QFont(), definition, *g, QStringLiteral("Meine"));
    w.show();
    w.TDBGrid1->SetRow(3);
    w.Command1[0]->click();
    EXPECT_TRUE(w.Bearbeitung());
    EXPECT_EQ(w.Command1[5]->text(), QStringLiteral("Speichern"));
    EXPECT_FALSE(w.C1Tab1->TabEnabled(3)) << "a new line is no percent definition";
    w.C1Tab1->SetTab(1);
    w.Zeilentext[1]->setText(QStringLiteral("Miete"));
    w.Variablentext[0]->setText(QStringLiteral("Raum"));
    w.TDBGrid2[1]->SetRow(1);   // 4210 Miete
    w.Command1[7]->click();
    w.SSDBOptSet1->SetValue(0);
    w.Command1[5]->click();
    EXPECT_FALSE(w.Bearbeitung());
    EXPECT_TRUE(w.Command1[5]->isEnabled());
    EXPECT_EQ(definition.Value(definition.UpperBound(1), BWASpalte::Zeile).toLong(), 5) << "the last line's number + 1";

    // The P line stays; another line is deleted after the question.
    {
        Testskript s({vbOK, vbYes});
        w.TDBGrid1->SetRow(3);
        w.Command1[2]->click();
        w.TDBGrid1->SetRow(2);
        w.Command1[2]->click();
        ASSERT_EQ(s.gezeigt().size(), 2u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Die Definition der Prozentspalten kann als Zeile")));
        EXPECT_EQ(s.gezeigt()[1].text, QStringLiteral("Möchten Sie die aktuelle Gliederungszeile löschen?"));
    }
    // Closing with changes asks; Cancel keeps everything open.
    {
        Testskript s({vbCancel});
        w.Command1[6]->click();
        EXPECT_EQ(s.gezeigt().at(0).text, QStringLiteral("Sollen die Änderungen gespeichert werden?"));
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Texte(), QStringLiteral("Betriebliche Erlöse/Ü/|Umsatzerlöse/K/8400,9999|Rohertrag/V/|Definition Prozentspalten/P/"))
        << "nothing is written before the outline is saved";
    w.Command1[5]->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Texte(), QStringLiteral("Betriebliche Erlöse/Ü/|Umsatzerlöse/K/8400,9999|Definition Prozentspalten/P/|Miete/K/4210"));
}
