// The BWA outline editor window: each line on the page of its kind, a new account line made
// through the pages and stored with "Alles Speichern", the P line that cannot be deleted, and the
// question when closing with changes; the cost centres' drop-down editing window; choosing another outline and the commands on whole outlines.
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTest>

#include "MandantUmgebung.h"
#include "core/Einstellungen.h"
#include "platform/controls/Aufklappeditor.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "reports/outlines/BWA.h"
#include "reports/outlines/Gliederungsdatenbank.h"
#include "reports/planning/BWAGliederungsverwaltung.h"
#include "reports/planning/fenster/BWAGliederungstexte.h"
#include "testutil.h"

namespace {

// Every test starts from a stored outline with one line of each kind, handed to the window as an
// array. The window works on that array, and the database changes only when the outline is saved,
// so the tests look at the two separately: definition for pending edits, Texte() for what is
// stored.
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
        // The lines stand in the order of the editor's pages, so row r belongs on page r. Account
        // 9999 is missing from the chart set up above, which gives the account page an unknown
        // account to show.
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
        // If set-up stopped before the outline database was opened, g is still null. It is closed
        // before the base class clears up the client.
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
        // The array starts empty with row 1 as its lower bound, while grid rows count from 0. Grid
        // row r is therefore array row LowerBound(1) + r, which is how the tests below address
        // definition.
        ArrayObjekt a(1, 0, 0, 11);
        for (; !rs->Eof(); rs->MoveNext()) {
            a.InsertRows(a.UpperBound(1) + 1);
            // Field c goes into column c, so the order of the SELECT list has to agree with the
            // column numbers in BWASpalte. A field moved in one place only would land in the wrong
            // column without any error.
            for (int c = 0; c < 12; ++c)
                a.SetValue(a.UpperBound(1), c, rs->Value(c));
        }
        rs->Close();
        return a;
    }

    // Reads the database again on each call and always the outline Meine, whichever outline the
    // window is showing.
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
    // The window changes this array in place, so new, renamed and edited lines can be read back
    // from here after a click.
    ArrayObjekt definition;
};

} // namespace

// Walks down the outline and checks that selecting a line opens the matching page, then looks
// closely at the account page.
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
        QCoreApplication::processEvents();   // the page laid out
        testutil::Bildschirmfoto(&w, QString::fromLatin1(bilder[r]));
    }
    // The loop ended on the P line, so the account line is selected again before its fields are
    // read.
    w.TDBGrid1->SetRow(1);
    w.ZeileAnzeigen();
    EXPECT_EQ(w.Zeilentext[1]->text(), QStringLiteral("Umsatzerlöse"));
    EXPECT_EQ(w.Variablentext[0]->text(), QStringLiteral("Umsatz"));
    EXPECT_EQ(w.SSDBOptSet1->Value(), 1) << "H shows Haben-Soll";
    // Grid 0 holds the line's accounts, 8400 and 9999. Grid 1 holds the free ones: of the three
    // chart accounts only 8400 is taken, so 4100 and 4210 remain.
    ASSERT_EQ(w.TDBGrid2[0]->ZeilenAnzahl(), 2);
    EXPECT_EQ(w.TDBGrid2[0]->CellValue(1, 1).toString(), NichtImKontenplan) << "an account the chart lacks stays listed";
    EXPECT_EQ(w.TDBGrid2[1]->ZeilenAnzahl(), 2);
    EXPECT_EQ(w.List1[1]->count(), 4);
    // The percent page stays filled from the P line even while the account line is selected.
    EXPECT_EQ(w.ProzSpalteText->text(), QStringLiteral("Gesamtleistung"));
    EXPECT_EQ(w.ProzVarText->text(), QStringLiteral("Umsatz"));
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("Meine"));
    EXPECT_FALSE(w.Command1[5]->isEnabled()) << "nothing changed yet";
}

// Button 5 has two roles. While a line is being edited it takes the fields into the array;
// otherwise it writes the whole outline and closes the window. The test goes through both, with a
// refused and an accepted deletion and a cancelled close in between.
TEST_F(BWAGliederungstexteFenster, ANewAccountLineIsStoredWithAllesSpeichern)
{
    BWAGliederungstexte w;
    w.Daten(QFont(), definition, *g, QStringLiteral("Meine"));
    w.show();
    // The P line is selected when the new line is begun, yet the line is added at the end and not
    // before it.
    w.TDBGrid1->SetRow(3);
    w.Command1[0]->click();
    EXPECT_TRUE(w.Bearbeitung());
    EXPECT_EQ(w.Command1[5]->text(), QStringLiteral("Speichern"));
    EXPECT_FALSE(w.C1Tab1->TabEnabled(3)) << "a new line is no percent definition";
    w.C1Tab1->SetTab(1);
    w.Zeilentext[1]->setText(QStringLiteral("Miete"));
    w.Variablentext[0]->setText(QStringLiteral("Raum"));
    // A new line has no accounts yet, so all three chart accounts are free and row 1 is 4210.
    // Button 7 then moves it to the line.
    w.TDBGrid2[1]->SetRow(1);   // 4210 Miete
    w.Command1[7]->click();
    w.SSDBOptSet1->SetValue(0);
    // First role of the button: the line goes into definition, editing ends, and the button stays
    // enabled because the outline itself is still unsaved.
    w.Command1[5]->click();
    EXPECT_FALSE(w.Bearbeitung());
    EXPECT_TRUE(w.Command1[5]->isEnabled());
    EXPECT_EQ(definition.Value(definition.UpperBound(1), BWASpalte::Zeile).toLong(), 5) << "the last line's number + 1";

    // The P line stays; another line is deleted after the question.
    {
        // Answers are used in the order the boxes appear: OK for the notice that the P line must
        // stay, Yes for the question about deleting Rohertrag.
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
        // Cancel must keep the pending changes as well as the window, since the save further down
        // still has to store them.
        Testskript s({vbCancel});
        w.Command1[6]->click();
        EXPECT_EQ(s.gezeigt().at(0).text, QStringLiteral("Sollen die Änderungen gespeichert werden?"));
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Texte(), QStringLiteral("Betriebliche Erlöse/Ü/|Umsatzerlöse/K/8400,9999|Rohertrag/V/|Definition Prozentspalten/P/"))
        << "nothing is written before the outline is saved";
    // No line is being edited now, so the same button saves the outline. Rohertrag is gone, and
    // Miete with number 5 comes after the P line with number 4.
    w.Command1[5]->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Texte(), QStringLiteral("Betriebliche Erlöse/Ü/|Umsatzerlöse/K/8400,9999|Definition Prozentspalten/P/|Miete/K/4210"));
}

// Leaving an outline with pending changes asks once. No drops them and Yes stores them, and either
// way the other outline is loaded with a clean state.
TEST_F(BWAGliederungstexteFenster, ChoosingAnotherOutlineSavesOrDropsThePendingChanges)
{
    g->Execute(QStringLiteral("INSERT INTO BWAGliederungstexte (Zeile, Zeilentext, Zeilenart, Gliederungsname) VALUES (1, 'Fremd', 'Ü', 'Andere')"));
    BWAGliederungstexte w;
    w.Daten(QFont(), definition, *g, QStringLiteral("Meine"));
    w.show();
    ASSERT_EQ(w.Combo1->count(), 2);
    // The names are sorted, so Andere is entry 0 and Meine entry 1. The indexes passed to
    // GliederungWählen below rely on this.
    EXPECT_EQ(w.Combo1->itemText(0), QStringLiteral("Andere"));
    const QString gespeichert = Texte();
    // Each answer, and whether the outline left holds the moved line afterwards.
    for (const auto& [antwort, verschoben] : {std::pair{vbNo, false}, std::pair{vbYes, true}}) {
        // On the second pass this returns from Andere to Meine and reloads the stored lines.
        // Nothing is pending at that point, so no question comes up before the script is in place.
        w.GliederungWählen(1);
        ASSERT_EQ(w.Gliederungsname(), QStringLiteral("Meine"));
        w.TDBGrid1->SetRow(0);
        w.Command1[4]->click();   // the heading one line down
        ASSERT_TRUE(w.Geändert());
        Testskript s({antwort});
        w.GliederungWählen(0);
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text, QStringLiteral("Sollen die Änderungen gespeichert werden?"));
        EXPECT_EQ(w.Gliederungsname(), QStringLiteral("Andere"));
        EXPECT_EQ(EinstellungLesen(QStringLiteral("AktiveBWAGliederung")), QStringLiteral("Andere"));
        EXPECT_FALSE(w.Geändert());
        // Deletions noted for the outline just left must not stay in the list, or they would be
        // carried out with the next save of another one.
        EXPECT_TRUE(w.Löschliste().empty());
        EXPECT_EQ(w.TDBGrid1->ZeilenAnzahl(), 1);
        EXPECT_EQ(w.Zeilentext[0]->text(), QStringLiteral("Fremd"));
        // After Yes the heading and the account line have exchanged numbers 1 and 2, so
        // Umsatzerlöse is read first.
        EXPECT_EQ(Texte(), verschoben ? QStringLiteral("Umsatzerlöse/K/8400,9999|Betriebliche Erlöse/Ü/|Rohertrag/V/|Definition Prozentspalten/P/")
                                      : gespeichert);
    }
}

// Creates, copies, renames and deletes outlines in one run. Each step relies on the list entries
// and the current outline left by the one before, so the order of the blocks matters.
TEST_F(BWAGliederungstexteFenster, CommandsOnWholeOutlines)
{
    BWAGliederungstexte w;
    w.Daten(QFont(), definition, *g, QStringLiteral("Meine"));
    w.show();
    const auto einträge = [&w] {
        QStringList l;
        for (int i = 0; i < w.Combo1->count(); ++i)
            l << w.Combo1->itemText(i);
        return l.join(u'|');
    };

    // Neu Standard: the default lines under the next free name, nothing stored.
    g->Execute(QStringLiteral("INSERT INTO BWAGliederungstexte (Zeile, Zeilentext, Zeilenart, Gliederungsname) VALUES (1, 'x', 'Ü', 'neustandard1')"));
    w.Combo1->addItem(QStringLiteral("neustandard1"));
    w.Command2[1]->click();
    EXPECT_EQ(w.Gliederungsname(), QStringLiteral("NeuStandard2"));
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("NeuStandard2"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("AktiveBWAGliederung")), QStringLiteral("NeuStandard2"));
    EXPECT_EQ(w.TDBGrid1->ZeilenAnzahl(), 36) << "the default lines";
    EXPECT_FALSE(w.Geändert());

    // Neu kopieren: a name taken in another case is refused, Cancel does nothing, a new name
    // copies the stored lines of the current outline and chooses the copy.
    w.GliederungWählen(0);
    ASSERT_EQ(w.Gliederungsname(), QStringLiteral("Meine"));
    {
        Testskript s({vbOK});
        // One input for each of the three clicks: a name already taken, a cancelled prompt, and a
        // free name. The apostrophe in the last checks that a name with a quote gets through the
        // statements that copy, read and later rename the outline.
        s.eingabe(QStringLiteral("MEINE")).eingabeAbbrechen().eingabe(QStringLiteral("Kopie's"));
        w.Command2[0]->click();
        w.Command2[0]->click();
        EXPECT_EQ(einträge(), QStringLiteral("Meine|neustandard1|NeuStandard2"));
        w.Command2[0]->click();
        // Three prompts and one refusal make 4. The refusal comes second, straight after the
        // prompt that was given MEINE.
        ASSERT_EQ(s.gezeigt().size(), 4u);
        EXPECT_EQ(s.gezeigt()[0].titel, QStringLiteral("BWA-Gliederung kopieren"));
        EXPECT_TRUE(s.gezeigt()[0].text.endsWith(QStringLiteral("Diese Gliederung wird umkopiert: Meine")));
        EXPECT_EQ(s.gezeigt()[1].text.left(35), QStringLiteral("Der eingegebene Name ist bereits vo"));
    }
    EXPECT_EQ(w.Gliederungsname(), QStringLiteral("Kopie's"));
    EXPECT_EQ(w.TDBGrid1->ZeilenAnzahl(), 4);
    EXPECT_EQ(EinstellungLesen(QStringLiteral("AktiveBWAGliederung")), QStringLiteral("Kopie's"));

    // Umbenennen: the entry in place, the setting and the lines held follow.
    {
        Testskript s;
        s.eingabe(QStringLiteral("Zweite"));
        w.Command2[3]->click();
        EXPECT_TRUE(s.gezeigt().at(0).text.endsWith(QStringLiteral("Bisheriger Name: Kopie's")));
    }
    EXPECT_EQ(einträge(), QStringLiteral("Meine|neustandard1|NeuStandard2|Zweite"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("AktiveBWAGliederung")), QStringLiteral("Zweite"));
    // The lines held in memory must carry the new name too, otherwise the next save would write
    // them under the old one.
    EXPECT_EQ(definition.Value(definition.LowerBound(1), BWASpalte::Gliederungsname).toString(), QStringLiteral("Zweite"));

    // Löschen: No keeps it; Yes deletes and loads the first entry; the last one closes the window.
    {
        Testskript s({vbNo});
        w.Command2[2]->click();
        EXPECT_EQ(s.gezeigt().at(0).text, QStringLiteral("Möchten Sie die aktuelle Gliederung Zweite löschen?"));
        // The second button is the default, so pressing Enter by mistake does not delete an
        // outline.
        EXPECT_EQ(s.gezeigt().at(0).vorgabeKnopf(), vbDefaultButton2);
    }
    // Each entry is the list expected after one more deletion. Zweite goes first, and from then on
    // the first entry is current and is the next to go, down to the empty list.
    for (const char* rest : {"Meine|neustandard1|NeuStandard2", "neustandard1|NeuStandard2", "NeuStandard2", ""}) {
        Testskript s({vbYes});
        // Deleting the last outline brings up a further notice after the question, so a second
        // answer is queued for that pass only.
        if (!*rest)
            s.antwort(vbOK);
        w.Command2[2]->click();
        EXPECT_EQ(einträge(), QString::fromUtf8(rest));
        if (*rest) {
            EXPECT_EQ(w.Gliederungsname(), w.Combo1->itemText(0));
            EXPECT_TRUE(w.isVisible());
        }
    }
    EXPECT_FALSE(w.isVisible()) << "no outline is left";
    EXPECT_EQ(EinstellungLesen(QStringLiteral("AktiveBWAGliederung"), QStringLiteral("Standard")), QStringLiteral("Standard"));
    // The stored outlines are gone as well, not just the entries in the list.
    EXPECT_TRUE(BWAGliederungsnamen(*g).isEmpty());
}

// The field's text is edited in a larger window that opens from its button or with F4. Enter takes
// the text over and Esc drops it.
TEST_F(BWAGliederungstexteFenster, TheCostCentresAreEditedInADropDownWindow)
{
    BWAGliederungstexte w;
    w.Daten(QFont(), definition, *g, QStringLiteral("Meine"));
    w.resize(1000, 620);
    w.show();
    w.TDBGrid1->SetRow(1);
    Aufklappeditor* a = w.KostenstellenAufklapp;
    a->Knopf()->click();
    EXPECT_FALSE(a->Offen()) << "while viewing the field is not edited";

    // Button 1 starts editing the selected line, which enables the field. The field's width and
    // height are used for the size check below, so the layout has to be settled first.
    w.Command1[1]->click();
    QCoreApplication::processEvents();   // the page laid out
    ASSERT_TRUE(w.KostenstellenText->isEnabled());
    w.KostenstellenText->setText(QStringLiteral("10"));
    QTest::keyClick(w.KostenstellenText, Qt::Key_F4);
    ASSERT_TRUE(a->Offen());
    // The wanted size is 4.5 times the field's width and 3 times its height, so a field of 300 by
    // 20 asks for 1350 by 60. The window itself is cut to the free area of the screen, which is
    // why the two sizes are checked separately.
    EXPECT_EQ(a->Größe(), QSize(int(std::lround(w.KostenstellenText->width() * 4.5)), w.KostenstellenText->height() * 3));
    EXPECT_EQ(a->Fenster()->size(), a->Größe().boundedTo(a->Fenster()->screen()->availableGeometry().size()));
    EXPECT_EQ(a->Text()->toPlainText(), QStringLiteral("10"));
    // The field has a single line, so the line break must become a blank when the text is taken
    // over: "10;20", break, "30" turns into "10;20 30".
    a->Text()->setPlainText(QStringLiteral("10;20\n30"));
    testutil::Bildschirmfoto(a->Fenster(), QStringLiteral("BWAGliederungstexte_Kostenstellen"));
    QTest::keyClick(a->Text(), Qt::Key_Return);
    EXPECT_FALSE(a->Offen());
    EXPECT_EQ(w.KostenstellenText->text(), QStringLiteral("10;20 30")) << "taken on Enter, on one line";
    // Focus returns to the field, so typing can go on there. QWidget::focusWidget also answers
    // when the window is not the active one.
    EXPECT_EQ(w.focusWidget(), w.KostenstellenText);

    // Esc keeps what the field held.
    a->Knopf()->click();
    ASSERT_TRUE(a->Offen());
    a->Text()->setPlainText(QStringLiteral("99"));
    QTest::keyClick(a->Text(), Qt::Key_Escape);
    EXPECT_FALSE(a->Offen());
    EXPECT_EQ(w.KostenstellenText->text(), QStringLiteral("10;20 30"));

    // A line is being edited, so this click only takes the fields into the array. Grid row 1 is
    // the second array row, LowerBound(1) + 1.
    w.Command1[5]->click();
    EXPECT_EQ(definition.Value(definition.LowerBound(1) + 1, BWASpalte::KostenstellenSelektion).toString(), QStringLiteral("10;20 30"));
}
