// The list window's commands that change bookings, driven through its tools offscreen: marking
// and posting the due recurring bookings, renumbering marked journal rows, closing a batch.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>

#include "ListenbuchungenTestHilfe.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/fenster/Meldungsfenster.h"
#include "reports/listen/fenster/Listenbuchungsbefehle.h"
#include "reports/listen/fenster/StammTabellen.h"

namespace {

// Runs each test with the booking commands installed. The handler belongs to the StammTabellen
// class and not to a single window, so the previous one is kept and put back, or later tests would
// run with this one.
class Listenbuchungsfenster : public Abschreibungsbuchung {
protected:
    void SetUp() override
    {
        Abschreibungsbuchung::SetUp();
        // Has to be read before the installation replaces it.
        vorher_ = StammTabellen::Befehlshandler();
        ListenbuchungsbefehleInstallieren();
    }

    void TearDown() override
    {
        StammTabellen::Befehlshandler() = vorher_;
        Abschreibungsbuchung::TearDown();
    }

    // The caller owns the window. Pending events are processed before it is returned, so that a
    // test finds the window shown and its first events handled.
    std::unique_ptr<StammTabellen> Öffnen(int16_t art)
    {
        auto f = std::make_unique<StammTabellen>();
        f->Daten(art);
        f->resize(1100, 650);
        f->show();
        QApplication::processEvents();
        return f;
    }

    // The box a script answered, built as the user sees it, into a PNG.
    static void BoxFoto(const GezeigteMeldung& m, const QString& name)
    {
        Meldungsfenster bild = MeldungsfensterBauen(m.text, m.flags, m.titel);
        // The box is never shown, so it has to be fitted to its contents before the picture is
        // taken.
        bild.box->adjustSize();
        testutil::Bildschirmfoto(bild.box.get(), name);
    }

    // The bookmarks of the rows of grid 1 that show booking `lfdNr`.
    static std::vector<QByteArray> ZeilenDerBuchung(StammTabellen& f, int32_t lfdNr)
    {
        // Walks a clone, so the current record of the window's own recordset does not move. A
        // split booking yields one bookmark for each of its lines, and an unknown number yields an
        // empty vector. Data1 must be set.
        std::vector<QByteArray> marken;
        auto klon = f.Data1->Clone();
        for (klon->MoveFirst(); !klon->Eof(); klon->MoveNext())
            if (klon->Value(u("Journal.LfdNr")).toLong() == lfdNr)
                marken.push_back(klon->Bookmark());
        return marken;
    }

private:
    StammTabellen::Befehl vorher_;
};

TEST_F(Listenbuchungsfenster, DueRecurringBookingsAreMarkedAndPostedFromTheList)
{
    ASSERT_NO_FATAL_FAILURE(DauerbuchungenAnlegen());
    // Declared before the window, so it is destroyed after it and still exists while the window
    // goes away.
    Testskript s;
    auto f = Öffnen(802);
    ASSERT_EQ(f->TDBGrid2->ZeilenAnzahl(), 3);
    // Setting the text from code does not leave the field, so the computation is requested
    // directly. The three rows are then numbered D0099 to D0101.
    f->StartbelegNr->setText(u("D0099"));
    f->DatenNeuErmitteln();

    f->ActiveBar21_ToolClick(u("Markieren ein"));
    EXPECT_EQ(f->TDBGrid2->SelBookmarksCount(), 3);
    testutil::Bildschirmfoto(f.get(), u("Liste_802_Markiert"));
    f->ActiveBar21_ToolClick(u("Markieren aus"));
    EXPECT_EQ(f->TDBGrid2->SelBookmarksCount(), 0);

    // The middle row alone.
    f->TDBGrid2->SelBookmarksAdd(f->TDBGrid2->ZeilenBookmark(1));
    // The answers are used in order: Yes to the question whether to post, OK to the report that
    // follows.
    s.antwort(vbYes).antwort(vbOK);
    f->ActiveBar21_ToolClick(u("Buchen"));
    ASSERT_EQ(s.gezeigt().size(), 2u);
    EXPECT_EQ(s.gezeigt()[0].titel, MeldungsTitel(QString()) + u(" / ") + f->windowTitle());
    EXPECT_EQ(s.gezeigt()[1].text, u("Automatische Buchungen: Dauerbuchungen 2024\r\rErzeugte Buchungen: 1\r"
                                     "Fehlerhafte Buchungen: 0\rNicht gebucht wegen aktiviertem Monatsabschluss: 0"));
    BoxFoto(s.gezeigt()[1], u("Liste_802_Ergebnis"));
    // Number 10 is the first booking posted on top of the test journal. Its due date was entered
    // as 31 February and falls on the last day of the month, the 29th in 2024.
    EXPECT_EQ(Wert(u("SELECT Belegdatum FROM Journal WHERE LfdNr = 10")).toDate(), Date::fromYmd(2024, 2, 29));
    // The middle row keeps the number it had in the list, although it is the only one posted.
    EXPECT_EQ(Wert(u("SELECT Belegnummer FROM Journal WHERE LfdNr = 10")).toString(), u("D0100"));
    // The list is computed again without the posted row; the next start number follows it.
    EXPECT_EQ(f->TDBGrid2->ZeilenAnzahl(), 2);
    EXPECT_EQ(f->StartbelegNr->text(), u("D0101"));
}

TEST_F(Listenbuchungsfenster, ProposalsAreNumberedAgainWhenTheStartNumberWasChanged)
{
    ASSERT_NO_FATAL_FAILURE(DauerbuchungenAnlegen());
    Testskript s;
    auto f = Öffnen(802);
    ASSERT_EQ(f->TDBGrid2->ZeilenAnzahl(), 3);
    // Types `text` into the start number (unless null) and leaves the field.
    auto eingeben = [&](const char* text) {
        // The field must really gain the focus before it can lose it, because the change is
        // noticed on leaving. Events are processed after both steps so that the focus changes take
        // effect.
        f->StartbelegNr->setFocus();
        QApplication::processEvents();
        if (text)
            f->StartbelegNr->setText(u(text));
        f->TDBGrid2->setFocus();
        QApplication::processEvents();
    };
    auto belegnummern = [&] {
        QStringList n;
        for (long r = 0; r < f->TDBGrid2->ZeilenAnzahl(); ++r)
            n << f->TDBGrid2->CellValue(1, r).toString();
        return n;
    };
    // Counting up keeps the letter and the width of the digits: D0099 is followed by D0100.
    eingeben("D0099");
    EXPECT_EQ(belegnummern(), (QStringList{u("D0099"), u("D0100"), u("D0101")}));
    // One more due date: only a computation anew would show it.
    Fälligkeit(2, 6, 1);
    // Passing through the field, and then typing the same number again, must not compute the list.
    // The new due date therefore stays out and the count remains 3.
    eingeben(nullptr);
    EXPECT_EQ(f->TDBGrid2->ZeilenAnzahl(), 3);
    eingeben("D0099");
    EXPECT_EQ(f->TDBGrid2->ZeilenAnzahl(), 3);
    // A different number triggers the computation, which now also finds 1 June: four rows, X10 to
    // X13.
    eingeben("X10");
    EXPECT_EQ(belegnummern(), (QStringList{u("X10"), u("X11"), u("X12"), u("X13")}));
    f->close();
}

TEST_F(Listenbuchungsfenster, DepreciationIsPostedByTheKindAndMonthOfThePanel)
{
    // Asset 17 already has January and February posted, asset 18 has no month yet. Both use the
    // same accounts, so the grouped March posting combines them in one row.
    AnlageAnlegen(17, 4000, 3000, 1000, Variant(u("JJ")), 1000);
    AnlageAnlegen(18, 5000, 1200, 3800);
    Testskript s;
    auto f = Öffnen(803);
    f->SSDBOptSet1[0]->SetValue(AfABuchungsart::EinzelmonatGruppiert);
    // The signal is emitted by hand so that the window reacts as it does to a click by the user.
    emit f->SSDBOptSet1[0]->Click(AfABuchungsart::EinzelmonatGruppiert);
    f->Combo1[0]->setCurrentIndex(2);   // March
    QApplication::processEvents();
    ASSERT_EQ(f->TDBGrid2->ZeilenAnzahl(), 1);
    f->ActiveBar21_ToolClick(u("Markieren ein"));
    s.antwort(vbYes).antwort(vbOK);
    f->ActiveBar21_ToolClick(u("Buchen"));
    EXPECT_TRUE(s.texte().last().contains(u("Erzeugte Buchungen: 1\r")));
    // One booking covers both assets, and its remark has two lines separated by CR LF.
    EXPECT_EQ(Wert(u("SELECT Bemerkung FROM Journal WHERE LfdNr = 10")).toString().split(u("\r\n")).size(), 2);
    // March adds the third J to "JJ", and the rest is filled with N up to twelve places. Asset 18
    // gets a J in the third place only, so its earlier months stay open.
    EXPECT_EQ(Tabellenfeld(17, "AfAMonatsStatus").toString(), u("JJJNNNNNNNNN"));
    EXPECT_EQ(Tabellenfeld(18, "AfAMonatsStatus").toString(), u("NNJNNNNNNNNN"));
    EXPECT_EQ(f->TDBGrid2->ZeilenAnzahl(), 0) << "March is posted for both assets";

    // All months of an asset need every row marked: one row less, and nothing is posted. (An
    // asset with monthly postings is not offered for all months: a new one.)
    AnlageAnlegen(19, 5000, 1200, 3800);
    f->SSDBOptSet1[0]->SetValue(AfABuchungsart::MonatlichAlle);
    emit f->SSDBOptSet1[0]->Click(AfABuchungsart::MonatlichAlle);
    QApplication::processEvents();
    // With a single row the loop below would mark nothing, and the test would no longer show a
    // partial selection.
    ASSERT_GT(f->TDBGrid2->ZeilenAnzahl(), 1);
    f->ActiveBar21_ToolClick(u("Markieren ein"));
    // Drops the complete selection again; the loop starts at row 1, so exactly row 0 stays
    // unmarked.
    f->TDBGrid2->SelBookmarksClear();
    for (long r = 1; r < f->TDBGrid2->ZeilenAnzahl(); ++r)
        f->TDBGrid2->SelBookmarksAdd(f->TDBGrid2->ZeilenBookmark(r));
    // Only one answer is prepared, because the refusal comes without a question before it.
    s.antwort(vbOK);
    f->ActiveBar21_ToolClick(u("Buchen"));
    EXPECT_TRUE(s.texte().last().startsWith(u("Bei monatlichen AfA-Buchungen (alle Monate) müssen alle Anlagegüter")));
    // The March posting has number 10, so any booking created by this attempt would have a higher
    // one.
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Journal WHERE LfdNr > 10")), 0);
}

TEST_F(Listenbuchungsfenster, RenumberingTheMarkedRowsOfTheJournal)
{
    Testskript s;
    auto f = Öffnen(801);
    ASSERT_TRUE(f->Data1);
    // Booking 1, then two lines of the split booking 4.
    std::vector<QByteArray> marken = ZeilenDerBuchung(*f, 1);
    const std::vector<QByteArray> splitt = ZeilenDerBuchung(*f, 4);
    ASSERT_EQ(marken.size(), 1u);
    // Two lines of one booking are needed to show that it is counted up once and not per line.
    ASSERT_GE(splitt.size(), 2u);
    marken.push_back(splitt[0]);
    marken.push_back(splitt[1]);
    for (const QByteArray& b : marken)
        f->TDBGrid1->SelBookmarksAdd(b);

    // Without a start number the input gets the focus back.
    f->StartbelegNr->setText(QString());
    s.antwort(vbOK);
    f->ActiveBar21_ToolClick(u("Hochzählen"));
    EXPECT_EQ(s.texte().last(), u("Es ist noch keine Startbelegnummer eingegeben!\r\rBitte ergänzen Sie die Eingabe!"));
    // Offscreen the application may have no active window, and then no widget has the focus at
    // all; that case is accepted too.
    EXPECT_TRUE(f->StartbelegNr->hasFocus() || QApplication::focusWidget() == nullptr);

    f->StartbelegNr->setText(u("1000"));
    f->Check1[0]->setChecked(true);
    s.antwort(vbYes);
    f->ActiveBar21_ToolClick(u("Hochzählen"));
    // Three rows are marked but only two bookings: booking 1 gets 1000, both lines of booking 4
    // share 1001, and the next start number is 1002.
    EXPECT_EQ(Wert(u("SELECT Belegnummer FROM Journal WHERE LfdNr = 1")).toString(), u("1000"));
    EXPECT_EQ(Wert(u("SELECT Belegnummer FROM Journal WHERE LfdNr = 4")).toString(), u("1001"));
    EXPECT_EQ(f->StartbelegNr->text(), u("1002"));
    const Mandantstatus& m = OffenerMandant();
    // The client remembers the last number used, 1001, and not the next one offered. A negative
    // Belegkreislauf is raised to 0 so that it can serve as an index.
    EXPECT_EQ(m.LetzteBelegnummern.at(size_t(std::max<int16_t>(m.Belegkreislauf, 0))), u("1001"));
    EXPECT_EQ(f->TDBGrid1->SelBookmarksCount(), 3) << "the marks stay";
    // The grid shows the new numbers.
    int spalte = f->TDBGrid1->SpaltenIndex(u("Belegnummer"));
    // The column may be bound under its plain name or with the table in front; a negative index
    // means that the name was not found.
    if (spalte < 0)
        spalte = f->TDBGrid1->SpaltenIndex(u("Journal.Belegnummer"));
    ASSERT_GE(spalte, 0);
    // Relies on booking 1 being the first row of the list.
    EXPECT_EQ(f->TDBGrid1->CellValue(spalte, 0).toString(), u("1000"));
    testutil::Bildschirmfoto(f.get(), u("Liste_801_Hochgezaehlt"));

    // Marking all and none.
    f->ActiveBar21_ToolClick(u("Markieren ein"));
    EXPECT_EQ(f->TDBGrid1->SelBookmarksCount(), f->TDBGrid1->ZeilenAnzahl());
    f->ActiveBar21_ToolClick(u("Markieren aus"));
    EXPECT_EQ(f->TDBGrid1->SelBookmarksCount(), 0);
}

TEST_F(Listenbuchungsfenster, ClosingTheShownBatchAsksAndReports)
{
    // Booking 4 is a split booking with three lines, so these three bookings fill 1 + 3 + 1 = 5
    // rows.
    db().Execute(u("UPDATE Journal SET StapelNr = 3 WHERE LfdNr IN (1, 4, 5)"), dao::dbFailOnError);
    Testskript s;
    auto f = Öffnen(806);
    // The batch number is entered before the click below, so that it is in place when the window
    // reacts.
    f->Sonderzahlung->SetValue(Variant(3));
    f->SSDBOptSet1[0]->SetValue(2);
    emit f->SSDBOptSet1[0]->Click(2);
    ASSERT_EQ(f->TDBGrid1->ZeilenAnzahl(), 5);   // booking 4 shows its three lines

    s.antwort(vbNo);
    f->ActiveBar21_ToolClick(u("Abschluss"));
    // Answering No ends the command after the question, without a report.
    ASSERT_EQ(s.gezeigt().size(), 1u);
    EXPECT_TRUE(s.gezeigt()[0].text.endsWith(u("Anzahl der Buchungen (inkl. Splittzeilen): 5")));
    EXPECT_EQ(s.gezeigt()[0].titel, f->windowTitle());
    BoxFoto(s.gezeigt()[0], u("Liste_806_Stapelfrage"));
    EXPECT_EQ(f->TDBGrid1->ZeilenAnzahl(), 5) << "No changes nothing";

    s.antwort(vbYes).antwort(vbOK);
    f->ActiveBar21_ToolClick(u("Abschluss"));
    // The report counts bookings, the question before it counted lines: 3 against 5.
    EXPECT_EQ(s.texte().last(), u("Es wurden 3 Buchungen bearbeitet!"));
    // Closing moves the bookings to batch number -1 and gives them a Festschreibungsdatum. The
    // journal holds one record per booking, hence 3.
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Journal WHERE StapelNr = -1 AND Festschreibungsdatum IS NOT NULL")), 3);
    EXPECT_EQ(f->TDBGrid1->ZeilenAnzahl(), 0) << "the closed bookings left the open batch";
}

}  // namespace
