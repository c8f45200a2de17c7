// Earlier field contents (F6) and the save-field choice: the queries, the pick list driven through
// its grid, the value written into the input by its kind, and the clipboard left alone.
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/dao/Dao.h"
#include "platform/ui/fenster/PopupTestskript.h"
#include "ui/F6Kopie.h"
#include "JournalTabelle.h"
#include "testutil.h"

namespace {

// Turns UTF-8 literals into QString, so that umlauts such as the one in "Büro" arrive intact.
QString u8(const char* s) { return QString::fromUtf8(s); }

class Feldinhalt : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Supplies three entries with the texts "Buchung 1" to "Buchung 3", to which the rows
        // below are added.
        db = testutil::JournalDatenbank(ws, dir.file(u8("f6.mdb")), 3);
        // The repeated "Miete" shows whether duplicates are merged, and the spaces and the empty
        // text whether blanks are dropped. LfdNr is taken as one above the highest so far.
        for (const char* t : {"Miete", "Büro", "Miete", "   ", ""})
            db->Execute(u8("INSERT INTO Journal (LfdNr, Buchungstext, Brutto) VALUES ((SELECT Max(LfdNr) + 1 FROM Journal), ?, 7.5)"),
                        dao::dbFailOnError, {Variant(u8(t))});
        // Buchungstext is left out here and stays Null. Trim(Null) <> '' is not true in SQL, so
        // this row has to be missing from the list as well.
        db->Execute(u8("INSERT INTO Journal (LfdNr, Brutto) VALUES (99, 7.5)"), dao::dbFailOnError);
        rs = db->OpenRecordset(u8("SELECT * FROM Journal"), dao::RecordsetTyp::Dynaset);
        // A known text that the tests look for afterwards, to prove that the value reached the
        // input without passing through the clipboard.
        QApplication::clipboard()->setText(u8("vorher"));
    }

    // Runs F6 on the input; `wahl` is the row to choose (-1 for Esc). Returns the list's rows.
    QStringList f6(QWidget* eingabe, int wahl, bool* genommen = nullptr)
    {
        auto zeilen = std::make_shared<QStringList>();
        // FeldinhaltKopieren does not return while its modal dialog is open, so the keys are
        // queued beforehand and run inside the dialog's event loop. The rows are read first
        // because either key closes the dialog.
        QTimer::singleShot(0, [wahl, zeilen] {
            auto* d = qobject_cast<F6Kopie*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), u8("Feldinhalt kopieren"));
            for (long r = 0; r < d->TDBGrid1->ZeilenAnzahl(); ++r)
                *zeilen << d->TDBGrid1->CellValue(0, r).toString();
            if (wahl < 0) {
                QTest::keyClick(d->TDBGrid1, Qt::Key_Escape);
                return;
            }
            d->TDBGrid1->SetRow(wahl);
            testutil::Bildschirmfoto(d, u8("F6Kopie"));
            QTest::keyClick(d->TDBGrid1, Qt::Key_Return);
        });
        const bool g = FeldinhaltKopieren(eingabe, rs, db.get());
        if (genommen)
            *genommen = g;
        // If no dialog opened, the queued step is still waiting; it runs here, finds no F6Kopie
        // and reports the failure within this call.
        QApplication::processEvents();
        return *zeilen;
    }

    testutil::TempDir dir;
    dao::Workspace ws;
    dao::DatabasePtr db;
    dao::RecordsetPtr rs;
};

} // namespace

TEST(FeldinhaltAbfrage, QueryByColumnType)
{
    EXPECT_EQ(FeldinhaltAbfrage(u8("Buchungstext"), u8("Journal"), dao::dbText),
              u8("SELECT DISTINCT Buchungstext FROM Journal WHERE Trim(Buchungstext) <> '' ORDER BY Buchungstext"));
    // A memo query has neither DISTINCT nor ORDER BY, so repeats stay in. For Boolean and type 11
    // the query is empty, meaning there is nothing to offer.
    EXPECT_EQ(FeldinhaltAbfrage(u8("Notiz"), u8("Journal"), dao::dbMemo), u8("SELECT Notiz FROM Journal WHERE Trim(Notiz) <> ''"));
    EXPECT_TRUE(FeldinhaltAbfrage(u8("Splittbuchung"), u8("Journal"), dao::dbBoolean).isEmpty());
    EXPECT_TRUE(FeldinhaltAbfrage(u8("Bild"), u8("Journal"), 11).isEmpty());
}

TEST_F(Feldinhalt, ChosenTextGoesIntoTheInputDirectly)
{
    TDBText text;
    text.DataField = u8("Buchungstext");
    text.setText(u8("alt"));
    text.show();
    bool genommen = false;
    // Row indexes start at 0, so 2 picks "Buchung 3" from the sorted list.
    const QStringList zeilen = f6(&text, 2, &genommen);
    EXPECT_EQ(zeilen, (QStringList{u8("Buchung 1"), u8("Buchung 2"), u8("Buchung 3"), u8("Büro"), u8("Miete")}))
        << "each content once, sorted, blanks left out";
    EXPECT_TRUE(genommen);
    EXPECT_EQ(text.text(), u8("Buchung 3"));
    EXPECT_EQ(QApplication::clipboard()->text(), u8("vorher"));

    // Esc leaves input and clipboard as they were.
    f6(&text, -1, &genommen);
    EXPECT_FALSE(genommen);
    EXPECT_EQ(text.text(), u8("Buchung 3"));
    EXPECT_EQ(QApplication::clipboard()->text(), u8("vorher"));
}

TEST_F(Feldinhalt, NumberMemoAndListInputs)
{
    TDBNumber zahl;
    zahl.DataField = u8("Brutto");
    const QStringList beträge = f6(&zahl, 0);
    ASSERT_FALSE(beträge.isEmpty());
    // Currency holds ten-thousandths: -2.25 * 10000 = -22500. Row 0 is the smallest amount because
    // the list is in ascending order.
    EXPECT_EQ(zahl.Value().toCurrency(), Currency::fromRaw(-22500)) << "the smallest amount, -2,25, as its value";

    TDBText notiz;
    notiz.DataField = u8("Notiz");
    // Only the three original entries have a Notiz; the rows added in SetUp leave it Null and drop
    // out.
    EXPECT_EQ(f6(&notiz, 1).size(), 3) << "a memo column lists every content, repeats included";

    TDBCombo liste;
    // The combo gets its column name through the Qt property system, whereas the text and number
    // inputs have a DataField member.
    liste.setProperty("DataField", u8("Buchungstext"));
    liste.ListField = u8("Buchungstext");
    liste.BoundColumn = u8("Buchungstext");
    // The combo needs rows of its own that contain the chosen text. List and bound column are the
    // same here, so Text and BoundText must agree.
    liste.DatenQuelleSetzen(db->OpenRecordset(u8("SELECT LfdNr, Buchungstext FROM Journal WHERE LfdNr <= 3"), dao::RecordsetTyp::Snapshot));
    f6(&liste, 1);
    EXPECT_EQ(liste.Text(), u8("Buchung 2"));
    EXPECT_EQ(liste.BoundText(), u8("Buchung 2"));
}

TEST_F(Feldinhalt, BooleanUnboundAndMissingColumnsOfferNothing)
{
    for (const char* feld : {"Splittbuchung", "", "GibtEsNicht"}) {
        TDBText e;
        e.DataField = u8(feld);
        e.setText(u8("bleibt"));
        // Called without the f6 helper, since no dialog is expected: one that did open would wait
        // here with nothing to close it.
        EXPECT_FALSE(FeldinhaltKopieren(&e, rs, db.get())) << feld;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(e.text(), u8("bleibt"));
    }
}

TEST(Speicherfeld, ChoiceFromThePopup)
{
    testutil::TempDir dir;
    dao::Workspace ws;
    auto db = testutil::JournalDatenbank(ws, dir.file(u8("s.mdb")), 1);
    auto rs = db->OpenRecordset(u8("SELECT LfdNr, Buchungstext, Brutto FROM Journal"), dao::RecordsetTyp::Snapshot);

    QString feld;
    {
        // Choices count from 1: 1 is "no save field", 2 the separator, and 3 + n the field with
        // index n. So 5 gives n = 2, Brutto. The suffix ";;;1" marks the ticked entry, at first
        // the "none" entry because feld is empty.
        TestPopupskript p({5});
        SpeicherfeldAuswahl(rs, feld);
        ASSERT_EQ(p.gezeigt().size(), 1u);
        EXPECT_EQ(p.gezeigt()[0].titel, u8("Speicherfeld"));
        EXPECT_EQ(p.gezeigt()[0].einträge,
                  (QStringList{u8("Kein Speicherfeld benutzen;;;1"), QString(), u8("LfdNr"), u8("Buchungstext"), u8("Brutto")}));
    }
    EXPECT_EQ(feld, u8("Brutto")) << "3 + n gives field n";
    {
        TestPopupskript p({0});
        SpeicherfeldAuswahl(rs, feld);
        // Entries are indexed from 0, so choice 5 is einträge[4]. The tick has moved there from
        // entry 0.
        EXPECT_EQ(p.gezeigt()[0].einträge[4], u8("Brutto;;;1"));
        EXPECT_EQ(p.gezeigt()[0].einträge[0], u8("Kein Speicherfeld benutzen"));
    }
    EXPECT_EQ(feld, u8("Brutto")) << "no choice keeps it";
    feld = u8("brutto");
    {
        // "brutto" differs from the field name only in case, yet nothing is ticked, not even the
        // "none" entry, because feld is not empty. Choice 1 then clears it.
        TestPopupskript p({1});
        SpeicherfeldAuswahl(rs, feld);
        EXPECT_FALSE(p.gezeigt()[0].einträge.join(u8("|")).contains(u8(";;;1"))) << "the tick compares exactly";
    }
    EXPECT_TRUE(feld.isEmpty());
    {
        // Choosing "none" again with feld already empty leaves it empty; the choice does not
        // toggle.
        TestPopupskript p({1});
        SpeicherfeldAuswahl(rs, feld);
    }
    EXPECT_TRUE(feld.isEmpty());
}
