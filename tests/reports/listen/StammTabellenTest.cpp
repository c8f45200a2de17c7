// The list window offscreen, through its named controls and tools: every list type on the
// evaluation client (caption, help id, tools, rows, a picture each), the options it keeps between
// sessions, the first-activation rules, a failing statement and the batch column of the journal.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QAbstractItemView>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTableWidget>
#include <QToolBar>

#include "../evaluation/AuswertungTestHilfe.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "core/Protokoll.h"
#include "tax/Sondervorauszahlung.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Twips.h"
#include "reports/listen/Listentypen.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "platform/ui/fenster/Popup.h"
#include "ui/Fensterregister.h"
#include "ui/Nachschlagen.h"
#include "ui/Rechner.h"
#include "ui/Sortierung.h"
#include "ui/clsGrid.h"
#include "ui/datsuche.h"

namespace {

// Drives the list window through its public controls and reads the outcome from its state, its
// grids, the settings store and the database. A test opens a window by list code, changes options,
// tools or focus, and then compares row counts or captions with figures known from the client's
// books. Record lists show their rows in TDBGrid1, computed lists in TDBGrid2 from the array in
// Ergebnis(). Modal dialogs block the call that opens them, so a zero-delay timer is queued before
// that call and answers from inside the dialog's own event loop. Kept options are checked after
// closing the window, in the settings or in a second window.
class Listenfenster : public AuswertungUmgebung {
protected:
    // Daten takes the list code before the window is shown, and the events are worked off so that
    // the first activation is over when the caller gets the window. The caller owns the window,
    // which lives until the end of the caller's scope even after close(). The state's Listenart
    // need not equal `art`: 707 can come up as 708 through a stored setting.
    std::unique_ptr<StammTabellen> Öffnen(int16_t art)
    {
        auto f = std::make_unique<StammTabellen>();
        f->Daten(art);
        f->resize(1100, 650);
        f->show();
        QApplication::processEvents();
        return f;
    }

    // The names in tool bar order, with an empty string for each separator. The expected list is
    // cut from the tool text at "|" and has empty entries at the same places, so names, order and
    // separators are compared in one step.
    static QStringList Werkzeuge(StammTabellen& f)
    {
        QStringList namen;
        for (QAction* a : f.Band->actions())
            namen << (a->isSeparator() ? QString() : a->objectName());
        return namen;
    }

    static long Zeilen(TDBGrid* g) { return g->ZeilenAnzahl(); }

    // Records of the lists the books alone leave empty: a recurring template due in January, an
    // asset with its depreciation of 2024, a low-value asset, a closed and an open batch, bookings
    // with a VAT ID, the accounts of the VAT pre-return, two budgets and a changed booking with its
    // history.
    void ListenFüllen()
    {
        using testutil::ZeileEinfügen;
        // The amounts agree with each other: 100 net plus 19 tax at 19 percent make 119 gross. The
        // recurring entry inserted next refers to this template by VorlagenNr 1 and falls on 15
        // January.
        ZeileEinfügen(db(), u("Buchungsvorlagen"),
                      {{u("Nr"), Variant(int16_t(1))}, {u("Dauerbuchung"), Variant(true)}, {u("Brutto"), Variant(Euro(119))},
                       {u("Netto"), Variant(Euro(100))}, {u("UStBetrag"), Variant(Euro(19))}, {u("UStProzent"), Variant(Euro(19))},
                       {u("UStKonto"), Variant(u("1776"))}, {u("EA"), Variant(false)}, {u("Ausgangskonto"), Variant(u("1200"))},
                       {u("Gegenkonto"), Variant(u("8400"))}, {u("SplittvorlageAlsProzent"), Variant(false)},
                       {u("Rechenart"), Variant(u("B"))}, {u("Buchungstext"), Variant(u("Lizenz {Monat} {Jahr}"))}});
        ZeileEinfügen(db(), u("Dauerbuchungen"),
                      {{u("VorlagenNr"), Variant(int16_t(1))}, {u("Monat"), Variant(int16_t(1))}, {u("Tag"), Variant(int16_t(15))},
                       {u("Status"), Variant(false)}});
        // The figures follow straight-line depreciation over three years: 3000 / 3 = 1000 a year,
        // and for 2023 the nine months from April to December, 1000 * 9 / 12 = 750. That leaves
        // 3000 - 750 = 2250, the remaining value set here together with 2023 as the last year
        // depreciated.
        ZeileEinfügen(db(), u("Anlagen"),
                      {{u("Nr"), Variant(int16_t(1))}, {u("Suchname"), Variant(u("Laptop"))},
                       {u("Bezeichnung1"), Variant(u("Laptop Vertrieb"))}, {u("Ausgangskonto"), Variant(u("0400"))},
                       {u("Gegenkonto"), Variant(u("4830"))}, {u("Anschaffungsdatum"), Variant(Date::fromYmd(2023, 4, 10))},
                       {u("Anschaffungswert"), Variant(Euro(3000))}, {u("AfAArt"), Variant(u("L"))},
                       {u("Aufteilungsart"), Variant(u("J"))}, {u("AfADauer"), Variant(int16_t(3))},
                       {u("Restwert"), Variant(Euro(2250))}, {u("LetztesAfAJahr"), Variant(int16_t(2023))}});
        // 2023 takes 750 and leaves 2250, 2024 takes 1000 and leaves 1250. The status is true for
        // 2023 alone, matching the asset's LetztesAfAJahr; change one of these values and the
        // asset row above must change with it.
        for (const auto& [jahr, wert, rest] : {std::tuple{2023, 750.0, 2250.0}, std::tuple{2024, 1000.0, 1250.0}})
            ZeileEinfügen(db(), u("AFATabellen"),
                          {{u("AnlageNr"), Variant(int16_t(1))}, {u("Jahr"), Variant(int16_t(jahr))}, {u("Wert"), Variant(Euro(wert))},
                           {u("Restwert"), Variant(Euro(rest))}, {u("Status"), Variant(jahr == 2023)}});
        KontoAnlegen({"0400", "Betriebsausstattung", "B", "B", "A", 0, 0});
        db().Execute(u("INSERT INTO GWG (Nr, Suchname, Bezeichnung, KontoNr, Anschaffungsdatum, Anschaffungswert) "
                       "VALUES (1, 'Stuhl', 'Bürostuhl', '4930', #03-01-2024#, 480)"),
                     dao::dbFailOnError);
        // A positive StapelNr marks an open batch of that number, which the journal shows as
        // "Offen(3)"; -1 marks a closed one, shown as "Zu". Bookings 2 and 5 share batch 3,
        // booking 4 is the closed one.
        db().Execute(u("UPDATE Journal SET StapelNr = 3 WHERE LfdNr IN (2, 5)"), dao::dbFailOnError);
        db().Execute(u("UPDATE Journal SET StapelNr = -1 WHERE LfdNr = 4"), dao::dbFailOnError);
        db().Execute(u("UPDATE Journal SET UStIdNr = 'ATU1' WHERE LfdNr IN (1, 6)"), dao::dbFailOnError);
        db().Execute(u("UPDATE Konten SET UStVoranmeldung = True WHERE KontoNr IN ('1576', '1776', '4210', '8300', '8400')"),
                     dao::dbFailOnError);
        db().Execute(u("UPDATE Kontenwerte SET Budget = 6000 WHERE KontoNr = '4210' AND Buchungsjahr = 2024"), dao::dbFailOnError);
        db().Execute(u("UPDATE Kontenwerte SET Budget = 2000 WHERE KontoNr = '8400' AND Buchungsjahr = 2024"), dao::dbFailOnError);
        OffenerMandant().GoBDProtokollmodus = 2;
        dao::RecordsetPtr rs =
            db().OpenRecordset(u("SELECT * FROM Journal WHERE LfdNr = 3"), dao::RecordsetTyp::Dynaset, 0);
        // A fatal assertion leaves just this method, not the test that called it. The caller
        // therefore wraps the call in ASSERT_NO_FATAL_FAILURE, without which it would go on with
        // half-filled tables.
        ASSERT_FALSE(rs->Eof());
        // The field values are copied before Edit, because after Update the recordset holds the
        // changed text. The history writer gets both: the old values in this vector and the new
        // ones in the recordset itself.
        std::vector<Variant> alt;
        for (int i = 0; i < rs->FieldCount(); ++i)
            alt.push_back(rs->Value(i));
        rs->Edit();
        rs->SetValue(u("Buchungstext"), Variant(u("Buchungstext geändert")));
        rs->Update();
        ASSERT_TRUE(JournalHistorieSchreiben(alt, *rs, false, {}, false));
        rs->Close();
    }

    // Releases a mouse button over the extended-sort panel; `bedienen` drives the sort dialog
    // when one opens. Returns whether it opened.
    template <class F>
    static bool Sortierklick(StammTabellen& f, Qt::MouseButton knopf, F bedienen)
    {
        bool geöffnet = false;
        // Queued before the click, since an opening dialog keeps mouseClick from returning; the
        // timer then fires in the dialog's event loop. When no dialog opens, it fires in
        // processEvents below, finds no modal Sortierung and leaves `geöffnet` false.
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<Sortierung*>(QApplication::activeModalWidget())) {
                geöffnet = true;
                bedienen(*d);
                // A dialog that `bedienen` left open is cancelled here. Otherwise its event loop
                // would go on and the click, and with it the test, would not come back.
                if (d->isVisible())
                    d->reject();
            }
        });
        QTest::mouseClick(f.SortErweiterung, knopf);
        // Must run before the return: the timer's function refers to `geöffnet` and `bedienen` of
        // this call, so a timer still pending after the return would reach into variables that are
        // gone.
        QApplication::processEvents();
        return geöffnet;
    }

    // The texts of one column of the record grid, top to bottom.
    static QStringList Spalte(TDBGrid* g, const QString& feld)
    {
        QStringList werte;
        // An unknown field gives a negative index, and the loop condition then yields an empty
        // list instead of reading a cell. Callers who test such a list for an order must bear in
        // mind that an empty list counts as sorted.
        const int k = g->SpaltenIndex(feld);
        for (long r = 0; k >= 0 && r < g->ZeilenAnzahl(); ++r)
            werte << g->CellValue(k, r).toString();
        return werte;
    }
};

// Walks the program's own table of list types, so a type added there is tested without a change
// here as long as it is a computed list. Caption, help id and tools are compared with that table
// or with the computation's result; the captions in `fälle` are needed for the record lists alone.
TEST_F(Listenfenster, EveryListTypeOpensWithItsCaptionHelpToolsAndRows)
{
    // Record lists: caption and whether the evaluation client has rows for them. Computed lists
    // take caption and rows from their computation.
    struct Fall {
        int16_t art;
        const char* titel;
        bool zeilen;
    };
    const Fall fälle[] = {
        {401, "Konten-Liste", true},   {402, "Vorlagen-Liste", true},  {403, "Anlagen-Liste", true},
        {404, "Journal-Liste", true},  {405, "EG-Liste", true},        {706, "Summen- u. Saldenliste 2024", true},
        {707, "Kontenaufteilung 2024", true}, {801, "Hochzählautomatik", true}, {806, "Stapelbuchungen", true},
        {807, "GWG-Liste", true},     {7002, "Buchungshistorie 2024", true},
    };
    // The records go in before the first window opens, because each list reads its rows on
    // opening.
    ASSERT_NO_FATAL_FAILURE(ListenFüllen());
    for (const Listentyp& typ : Listentypen()) {
        const int16_t art = typ.Code;
        SCOPED_TRACE(art);
        Testskript s;
        auto f = Öffnen(art);
        const Fall* fall = nullptr;
        for (const Fall& x : fälle)
            if (x.art == art)
                fall = &x;
        // Ties the two tables together: a list missing from `fälle` must be a computed one, and a
        // listed one must not be. A new record list therefore stops the test here until it gets
        // its entry with caption and rows.
        ASSERT_EQ(fall == nullptr, typ.Berechnet);
        TDBGrid* grid = typ.Berechnet ? f->TDBGrid2 : f->TDBGrid1;
        // A computed list has rows when the first dimension of its result has entries and also
        // ends above 0. A result whose first dimension ends at 0 counts as without rows here, even
        // if Count reports an entry.
        const bool zeilen = fall ? fall->zeilen : f->Ergebnis().Auswertungsdaten.Count(1) > 0 && f->Ergebnis().Auswertungsdaten.UpperBound(1) > 0;
        if (fall) {
            EXPECT_EQ(f->windowTitle(), u(fall->titel));
        } else {
            // A computation may name its own caption, for instance with the year in it; without
            // one the window falls back to the list name from the table of types.
            EXPECT_EQ(f->windowTitle(), f->Ergebnis().Caption.isEmpty() ? u(typ.Listenname) : f->Ergebnis().Caption);
            EXPECT_EQ(Zeilen(grid), long(f->Ergebnis().Auswertungsdaten.Count(1)));
        }
        EXPECT_EQ(f->HelpContextID(), typ.Hilfe);
        QStringList erwartet;
        // The tool text holds one entry per tool, parted by "|", and the fields of an entry parted
        // by ";". The first field is the name that the window gives its action as object name.
        for (const QString& e : Werkzeugtext(art).split(u'|'))
            erwartet << e.section(u';', 0, 0);
        EXPECT_EQ(Werkzeuge(*f), erwartet);
        EXPECT_TRUE(grid->isVisible());
        EXPECT_FALSE((typ.Berechnet ? f->TDBGrid1 : f->TDBGrid2)->isVisible());
        if (fall) {
            EXPECT_EQ(Zeilen(grid) > 0, zeilen);
        }
        // Tools follow the rows; "Schließen" stays.
        if (QAction* d = f->Werkzeug(QStringLiteral("Drucken"))) {
            // Printing needs rows, so the tool's state must match `zeilen` in both directions.
            // Lists without this tool are skipped by the condition above.
            EXPECT_EQ(d->isEnabled(), zeilen);
        }
        EXPECT_TRUE(f->Werkzeug(QString::fromUtf8("Schließen"))->isEnabled());
        // The asset schedule's cells of two lines show both.
        if (art == 805) {
            EXPECT_GE(grid->rowHeight(0), 2 * grid->fontMetrics().height());
            // Both descriptions, the account's in the fixed left split and the asset's, show whole.
            for (const int k : {1, 3})
                for (long r = 0; r < Zeilen(grid); ++r)
                    for (const QString& zeile : grid->CellValue(k, r).toString().split(QRegularExpression(u("\\r\\n|\\n")))) {
                        SCOPED_TRACE(zeile.toStdString());
                        // Each line of the cell is measured by itself, as the cell breaks there;
                        // the column must hold the longest with 6 pixels to spare.
                        EXPECT_LE(grid->fontMetrics().horizontalAdvance(zeile) + 6, grid->columnWidth(k));
                    }
        }
        testutil::Bildschirmfoto(f.get(), QStringLiteral("Liste_%1").arg(art));
        f->close();
    }
}

TEST_F(Listenfenster, TheLastColumnOfAComputedListShowsItsHeadingWhole)
{
    for (int16_t art : {int16_t(705), int16_t(709)}) {
        SCOPED_TRACE(art);
        auto f = Öffnen(art);
        TDBGrid* g = f->TDBGrid2;
        // Hidden columns may stand behind the last one shown, so the search keeps the highest
        // index that is visible. It stays -1 when the grid shows no column, which the assertion
        // below catches before the index is used.
        int letzte = -1;
        for (int k = 0; k < g->SpaltenAnzahl(); ++k)
            if (g->Columns(k).Visible)
                letzte = k;
        ASSERT_GE(letzte, 0);
        const QString kopf = g->Columns(letzte).Caption;
        ASSERT_FALSE(kopf.isEmpty());
        // The column's width is kept in twips while the font metrics count pixels, so the width is
        // converted first. The heading must fit with 8 pixels to spare.
        EXPECT_GE(twips::ZuPixel(g->Columns(letzte).Width), g->fontMetrics().horizontalAdvance(kopf) + 8) << kopf.toStdString();
        f->close();
    }
}

// Each block closes its window before the setting is read, because closing is what stores the
// options. Opening the list a second time then shows that the stored text leads back to the same
// choices.
TEST_F(Listenfenster, ClosingStoresTheKeptOptions)
{
    {
        auto f = Öffnen(705);
        f->Combo1[0]->setCurrentIndex(3);
        f->Combo1[1]->setCurrentIndex(5);
        f->close();
    }
    // Months are stored counted from 1 while the lists count from 0: the indexes 3 and 5 become
    // "4,6", April to June.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontenAuswertung705")), QStringLiteral("4,6"));
    {
        auto f = Öffnen(705);
        EXPECT_EQ(f->Combo1[0]->currentIndex(), 3);
        EXPECT_EQ(f->Combo1[1]->currentIndex(), 5);
        f->close();
    }
    // The account split stored as "USt-Kennziffer" opens as 708 and stores under 707.
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("Kontenaufteilung"), QStringLiteral("1")));
    {
        auto f = Öffnen(707);
        EXPECT_EQ(f->Zustand().Listenart, 708);
        EXPECT_EQ(f->SSDBOptSet1[0]->Value(), 1);
        EXPECT_EQ(f->Zustand().Listenname, QStringLiteral("KontenaufteilungUSt"));
        EXPECT_EQ(f->HelpContextID(), 260);
        EXPECT_EQ(Zeilen(f->TDBGrid1), 2);   // 1576 and 1776
        f->Combo1[0]->setCurrentIndex(1);
        f->close();
    }
    // Index 1 is February, and the to-month was left at December, hence "2,12". The key carries
    // 707 although the state says 708; the check below makes sure that no second entry arises
    // under 708.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontenAuswertung707")), QStringLiteral("2,12"));
    EXPECT_TRUE(EinstellungLesen(QStringLiteral("KontenAuswertung708")).isEmpty());
    // The print form of the UStVA under its key with a "|" in it; the year comes back as "Jahr ".
    {
        auto f = Öffnen(710);
        f->SSDBOptSet1[0]->SetValue(2);
        // The month list holds the twelve months at 0 to 11, the quarters at 12 to 15 and the year
        // at 16. Choosing 16 thus stores the months 1 to 12.
        f->Combo1[0]->setCurrentIndex(16);
        f->close();
    }
    EXPECT_EQ(EinstellungLesen(QStringLiteral("Ausdruck|KontenlistenUStVAAusdruck")), QStringLiteral("2"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontenAuswertung710")), QStringLiteral("1,12"));
    {
        auto f = Öffnen(710);
        // The setting keeps months and not the index: "1,12" is recognised as the whole year when
        // the list opens again. The entry's text ends in a blank, which the comparison needs.
        EXPECT_EQ(f->Combo1[0]->currentText(), QStringLiteral("Jahr "));
        EXPECT_EQ(f->SSDBOptSet1[0]->Value(), 2);
        f->Combo1[0]->setCurrentIndex(13);
        f->close();
    }
    // Index 13 is the second quarter: quarter n counted from 0 covers the months 3n + 1 to 3n + 3,
    // so n = 1 gives "4,6".
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontenAuswertung710")), QStringLiteral("4,6"));
    // The account kind of the yearly turnover in QZBUCH.INI, section = caption.
    {
        auto f = Öffnen(702);
        f->Combo1[0]->setCurrentIndex(1);
        f->close();
    }
    EXPECT_EQ(IniLesen(QString(), QStringLiteral("Jahresumsatz"), QStringLiteral("Kontoart"), QString()), QStringLiteral("1"));
    auto f = Öffnen(702);
    EXPECT_EQ(f->Combo1[0]->currentIndex(), 1);
}

// Both settings are written before the window opens, because the form's effect on the grouping is
// tested as it arises from stored values, without a click. The click itself has its own test
// further down.
TEST_F(Listenfenster, OfficialFormForcesTheVatNumberGrouping)
{
    db().Execute(QStringLiteral("UPDATE Journal SET UStIdNr = 'ATU1' WHERE LfdNr IN (1, 6)"), dao::dbFailOnError);
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("EGJournalAmtlichesFormular"), QStringLiteral("1")));
    // This list stores the index of its period list as it is, unlike the month lists, which store
    // month numbers. Its entries also lie one higher: 13 is the first quarter here, where the
    // month lists have it at 12.
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("KontenAuswertung405"), QStringLiteral("13")));
    auto f = Öffnen(405);
    EXPECT_TRUE(f->Check1[0]->isChecked());
    EXPECT_EQ(f->Combo1[1]->currentIndex(), 1);
    EXPECT_FALSE(f->Combo1[1]->isEnabled());
    EXPECT_EQ(f->Combo1[0]->currentIndex(), 13);
    EXPECT_EQ(f->Zustand().Listenname, QStringLiteral("EG-Journal-Gruppierung1"));
    EXPECT_EQ(f->Zustand().Reportname, QStringLiteral("ZMAmtlichesFormular"));
    // First quarter 2024: ATU1 with the January booking only.
    ASSERT_EQ(Zeilen(f->TDBGrid1), 1);
    f->Combo1[0]->setCurrentIndex(0);
    // Both bookings of ATU1 may fall into this period, yet the grouping by VAT ID makes one row of
    // them. Without the grouping the same two bookings give two rows.
    EXPECT_EQ(Zeilen(f->TDBGrid1), 1);
    testutil::Bildschirmfoto(f.get(), QStringLiteral("Liste_405_AmtlichesFormular"));
    f->close();
    // Index 0 was chosen last and is stored unchanged, without the step of one that the month
    // lists take.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontenAuswertung405")), QStringLiteral("0"));
}

// Two stored templates on the journal, one that runs and one whose statement fails, show how the
// window gets into the state without rows and out of it again. The failing one is picked second,
// so the emptied grid can't be left over from opening.
TEST_F(Listenfenster, FailingStatementShowsTheMessageAndNoRows)
{
    testutil::ZeileEinfügen(db(), QStringLiteral("Filtervorlagen"),
                            {{QStringLiteral("Suchname"), Variant(QStringLiteral("Nur Bank"))},
                             {QStringLiteral("SQLBefehl"), Variant(QStringLiteral("Ausgangskonto = '1200'"))},
                             {QStringLiteral("Tabelle"), Variant(QStringLiteral("Journal"))}});
    testutil::ZeileEinfügen(db(), QStringLiteral("Filtervorlagen"),
                            {{QStringLiteral("Suchname"), Variant(QStringLiteral("Fremd"))},
                             {QStringLiteral("SQLBefehl"), Variant(QStringLiteral("Belegnummer IN (SELECT Wert FROM Einstellungen)"))},
                             {QStringLiteral("Tabelle"), Variant(QStringLiteral("Journal"))}});
    auto f = Öffnen(404);
    // The entry for no template plus the two inserted above. "Fremd" stands at 1 and "Nur Bank" at
    // 2, though they were inserted the other way round, so the indexes below follow the list and
    // not the order of insertion.
    ASSERT_EQ(f->NrSuchvorlage->count(), 3);
    EXPECT_EQ(f->NrSuchvorlage->itemText(0), QStringLiteral("Keine Suchanfrage ausgewählt"));
    const long alle = Zeilen(f->TDBGrid1);
    EXPECT_EQ(alle, 8);   // the six bookings of 2024, one of them with three lines
    // The stored template runs as the user's statement over the journal.
    f->NrSuchvorlage->setCurrentIndex(2);
    // setCurrentIndex from code doesn't raise `activated`, which Qt sends for a user's choice; the
    // test sends it by hand so that the window runs the template.
    emit f->NrSuchvorlage->activated(2);
    // The template leaves the row count at eight, so this line alone shows that its statement ran
    // without emptying the list, not that it filtered.
    EXPECT_EQ(Zeilen(f->TDBGrid1), alle);
    {
        // The script answers one message with OK. The statement fails while the signal below is
        // being handled, so the script must stand before it.
        Testskript s({vbOK});
        f->NrSuchvorlage->setCurrentIndex(1);
        emit f->NrSuchvorlage->activated(1);
        ASSERT_EQ(s.gezeigt().size(), 1u);
        const QString text = s.gezeigt()[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Fehler beim Ermitteln der Daten!\rNr: "))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\rBeschreibung: ")));
        // The message closes with the complete statement after an empty line, which is compared
        // with the statement the window still keeps in its state after the failure.
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\r") + f->Zustand().AbfrageSQL));
    }
    EXPECT_EQ(Zeilen(f->TDBGrid1), 0);
    EXPECT_FALSE(f->Werkzeug(QStringLiteral("Drucken"))->isEnabled());
    // Searching stays possible without rows, as it is a way back to a condition that finds some;
    // printing goes off with the rows.
    EXPECT_TRUE(f->Werkzeug(QStringLiteral("Suchen"))->isEnabled());
    // Delete clears the choice and the rows come back.
    f->NrSuchvorlage->setFocus();
    QTest::keyClick(f->NrSuchvorlage, Qt::Key_Delete);
    EXPECT_EQ(f->NrSuchvorlage->currentIndex(), 0);
    EXPECT_EQ(Zeilen(f->TDBGrid1), alle);
    EXPECT_TRUE(f->Werkzeug(QStringLiteral("Drucken"))->isEnabled());
}

TEST_F(Listenfenster, JournalShowsTheBatchAndFollowsItsOptions)
{
    db().Execute(QStringLiteral("UPDATE Journal SET StapelNr = 3 WHERE LfdNr = 2"), dao::dbFailOnError);
    db().Execute(QStringLiteral("UPDATE Journal SET StapelNr = -1 WHERE LfdNr = 3"), dao::dbFailOnError);
    // Gives each booking a number derived from its key, such as R004 for booking 4, so that the
    // number range further down has known values to look for.
    db().Execute(QStringLiteral("UPDATE Journal SET Belegnummer = 'R00' & LfdNr"), dao::dbFailOnError);
    auto f = Öffnen(404);
    TDBGrid* g = f->TDBGrid1;
    const int spalte = g->SpaltenIndex(QStringLiteral("StapelNr"));
    ASSERT_GE(spalte, 0);
    QStringList texte;
    // CellText gives the text as displayed, found by the row's bookmark, where CellValue would
    // give the stored value. "Offen(3)" and "Zu" exist in the display alone; the table holds 3 and
    // -1.
    for (long r = 0; r < g->ZeilenAnzahl(); ++r)
        texte << g->CellText(spalte, g->ZeilenBookmark(r));
    EXPECT_TRUE(texte.contains(QStringLiteral("Offen(3)")));
    EXPECT_TRUE(texte.contains(QStringLiteral("Zu")));
    // The period list sets the dates; a number range narrows the rows.
    EXPECT_EQ(Zeilen(g), 8);   // 2024: six bookings, one with three lines
    f->Combo1[0]->setCurrentIndex(3);   // March
    // In this list index 3 is March, since the months start at 1 and not at 0 as in the trial
    // balance. The choice fills both date fields with the first and the last day of the month.
    EXPECT_EQ(f->VonBisDatum[0]->Value().toDate(), Date::fromYmd(2024, 3, 1));
    EXPECT_EQ(f->VonBisDatum[1]->Value().toDate(), Date::fromYmd(2024, 3, 31));
    EXPECT_EQ(Zeilen(g), 4);
    // The number range is taken over when its field loses the focus. The field therefore gets the
    // focus first and hands it to the grid afterwards; setText alone would leave the rows as they
    // are.
    f->NrVonBis->setFocus();
    f->NrVonBis->setText(QStringLiteral("R004"));
    f->TDBGrid1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Zeilen(g), 3);
    // A grouping lays the grid out anew and the tool "Belegdruck" stays off in it.
    f->NrVonBis->clear();
    f->Combo1[1]->setCurrentIndex(2);
    EXPECT_EQ(f->Zustand().Listenname, QStringLiteral("Journal-Gruppierung2"));
    EXPECT_GE(g->SpaltenIndex(QStringLiteral("KostenNr")), 0);
    EXPECT_FALSE(f->Werkzeug(QStringLiteral("Belegdruck"))->isEnabled());
    // A grouped row stands for several bookings, so the tools that work on single bookings are
    // off; choosing grouping 0 brings both back, as the end of the test shows.
    EXPECT_FALSE(f->Werkzeug(QStringLiteral("Suchen"))->isEnabled());
    testutil::Bildschirmfoto(f.get(), QStringLiteral("Liste_404_Gruppierung2"));
    f->Combo1[1]->setCurrentIndex(0);
    EXPECT_TRUE(f->Werkzeug(QStringLiteral("Suchen"))->isEnabled());
    EXPECT_TRUE(f->Werkzeug(QStringLiteral("Belegdruck"))->isEnabled());
}

TEST_F(Listenfenster, TrialBalanceWithMonthColumnsAndTheBatchList)
{
    // Written before opening, as the stored form decides whether the list starts with the columns
    // of a single month.
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("SusaAnzeige"), QStringLiteral("1")));
    auto f = Öffnen(706);
    EXPECT_TRUE(f->Zustand().SusaMonatswerte);
    TDBGrid* g = f->TDBGrid1;
    const int monat = g->SpaltenIndex(QStringLiteral("MonatswertSoll"));
    ASSERT_GE(monat, 0);
    // The single month shown is the to-month, December when the list opens. The heading has a line
    // break in it, which belongs to the expected text.
    EXPECT_EQ(g->Columns(monat).Caption, QStringLiteral("Dezember\r\nSoll"));
    // Back to the plain form: the single-month columns go.
    f->SSDBOptSet1[0]->SetValue(0);
    emit f->SSDBOptSet1[0]->Click(0);
    EXPECT_FALSE(f->Zustand().SusaMonatswerte);
    EXPECT_EQ(f->Zustand().Listenname, QStringLiteral("Summen- u. Saldenliste"));
    // The column may be gone from the layout or still be there but hidden; both count as not
    // shown. The index is tested first so that Columns isn't asked for a negative one.
    EXPECT_TRUE(g->SpaltenIndex(QStringLiteral("MonatswertSoll")) < 0 || !g->Columns(g->SpaltenIndex(QStringLiteral("MonatswertSoll"))).Visible);
    f->close();

    db().Execute(QStringLiteral("UPDATE Journal SET StapelNr = 3 WHERE LfdNr IN (2, 5)"), dao::dbFailOnError);
    auto b = Öffnen(806);
    EXPECT_EQ(Zeilen(b->TDBGrid1), 0);   // "Kein Stapel": no closed batch
    EXPECT_FALSE(b->Werkzeug(QStringLiteral("Abschluss"))->isEnabled());
    // The input named Sonderzahlung serves two lists: here it takes the batch number, in list 710
    // the basis of the prepayment. The number is set before the option that uses it.
    b->Sonderzahlung->SetValue(Variant(3));
    // The option set has 0 for no batch, 1 for the batches altogether and 2 for the number typed.
    // Batch 3 holds bookings 2 and 5, hence two rows, while value 1 brings the eight rows of the
    // year.
    b->SSDBOptSet1[0]->SetValue(2);
    emit b->SSDBOptSet1[0]->Click(2);
    EXPECT_EQ(Zeilen(b->TDBGrid1), 2);
    EXPECT_TRUE(b->Werkzeug(QStringLiteral("Abschluss"))->isEnabled());
    b->SSDBOptSet1[0]->SetValue(1);
    emit b->SSDBOptSet1[0]->Click(1);
    EXPECT_EQ(Zeilen(b->TDBGrid1), 8);
    testutil::Bildschirmfoto(b.get(), QStringLiteral("Liste_806_AlleStapel"));
}

TEST_F(Listenfenster, DoubleClickOpensTheBookingOfTheBookingYearOnly)
{
    std::vector<int> geöffnet;
    // The factory stands in for the booking window: it notes the booking number passed in Daten
    // and returns no window, so the double click can be followed without opening one.
    FensterfabrikRegistrieren(QStringLiteral("Buchungsmaske"), [&](const Fensteraufruf& a) -> QWidget* {
        geöffnet.push_back(a.Daten.toInt());
        return nullptr;
    });
    auto f = Öffnen(404);
    // All bookings: the free period from 2023 on.
    f->VonBisDatum[0]->SetValue(Variant(Date::fromYmd(2023, 1, 1)));
    f->Combo1[0]->setCurrentIndex(17);
    ASSERT_EQ(Zeilen(f->TDBGrid1), 11);
    const int nummer = f->TDBGrid1->SpaltenIndex(QStringLiteral("Journal.LfdNr"));
    ASSERT_GE(nummer, 0);
    for (long r = 0; r < Zeilen(f->TDBGrid1); ++r) {
        const int lfdNr = int(f->TDBGrid1->CellValue(nummer, r).toDouble());
        // One booking from each side of the year is enough: 7 lies outside the booking year 2024
        // and must be refused, 1 lies inside and must open.
        if (lfdNr != 7 && lfdNr != 1)
            continue;
        f->TDBGrid1->SetRow(r);
        // One OK is scripted for booking 7, which raises the message, and none for booking 1,
        // which has to open without asking.
        Testskript s(lfdNr == 7 ? std::vector<int>{vbOK} : std::vector<int>{});
        emit f->TDBGrid1->DblClick();
        if (lfdNr == 7) {
            ASSERT_EQ(s.gezeigt().size(), 1u);
            EXPECT_EQ(s.gezeigt()[0].text, u("Die direkte Buchungsanzeige kann nur für das \reingestellte Buchungsjahr 2024 erfolgen!"));
        }
    }
    // Booking 7 left no trace in the factory, so the refusal came before the window was asked for.
    EXPECT_EQ(geöffnet, std::vector<int>{1});
    // Grouped rows open nothing.
    f->Combo1[1]->setCurrentIndex(2);
    f->TDBGrid1->SetRow(0);
    emit f->TDBGrid1->DblClick();
    EXPECT_EQ(geöffnet.size(), 1u);
    // The registered factory refers to `geöffnet` of this test. It has to go before the test ends,
    // or a later double click would write into a vector that no longer exists.
    FensterregisterLeeren();
}

TEST_F(Listenfenster, NewMonthsEmptyTheFilterBarOfTheGridInUse)
{
    auto f = Öffnen(710);
    TDBGrid* g = f->TDBGrid2;
    ASSERT_GT(g->SpaltenAnzahl(), 1);
    g->FilterTextSetzen(1, QStringLiteral("Vor"));
    // Setting the filter text from code doesn't tell the window about it; this call passes the
    // change on as typing would. Only then is there a filter that the new month has to clear, both
    // in the state and in the column.
    f->GridNeuSelektArray->FilterGeaendert();
    f->Combo1[0]->setCurrentIndex(2);
    EXPECT_TRUE(f->Zustand().GridFilterText.isEmpty());
    EXPECT_TRUE(g->Columns(1).FilterText.isEmpty());
    EXPECT_EQ(f->Zustand().MonatVon, 3);
    EXPECT_EQ(f->Zustand().MonatBis, 3);
    f->close();

    // The from- and to-month of the trial balance follow each other.
    auto s = Öffnen(706);
    // Index 13 stands for the second quarter and doesn't stay selected: it is resolved into
    // from-month April and to-month June, the indexes 3 and 5.
    s->Combo1[0]->setCurrentIndex(13);   // 2. quarter
    EXPECT_EQ(s->Combo1[0]->currentIndex(), 3);
    EXPECT_EQ(s->Combo1[1]->currentIndex(), 5);
    // February lies before April, so the from-month is pulled back to index 1 as well. Both months
    // in the state are then 2, since the state counts from 1.
    s->Combo1[1]->setCurrentIndex(1);    // before the from-month: the from-month follows
    EXPECT_EQ(s->Combo1[0]->currentIndex(), 1);
    EXPECT_EQ(s->Zustand().MonatVon, 2);
    EXPECT_EQ(s->Zustand().MonatBis, 2);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Summen- u. Saldenliste 2024"));
}

TEST_F(Listenfenster, OfficialFormBoxSwitchesTheGroupingAndTheReport)
{
    db().Execute(QStringLiteral("UPDATE Journal SET UStIdNr = 'ATU1' WHERE LfdNr IN (1, 6)"), dao::dbFailOnError);
    auto f = Öffnen(405);
    EXPECT_EQ(Zeilen(f->TDBGrid1), 2);
    // The box reaches the same state as the stored setting does on opening: grouping 1, its list
    // locked, and the two bookings of ATU1 drawn together into one row.
    f->Check1[0]->click();
    EXPECT_EQ(f->Combo1[1]->currentIndex(), 1);
    EXPECT_FALSE(f->Combo1[1]->isEnabled());
    EXPECT_EQ(f->Zustand().Reportname, QStringLiteral("ZMAmtlichesFormular"));
    EXPECT_EQ(Zeilen(f->TDBGrid1), 1);
    f->Check1[0]->click();
    EXPECT_TRUE(f->Combo1[1]->isEnabled());
    EXPECT_EQ(f->Zustand().Reportname, QStringLiteral("G1EG"));
}

TEST_F(Listenfenster, CommandsRunOnlyFromEnabledToolsAndWithTheirRights)
{
    std::vector<QString> gelaufen;
    // The handler is static and thus shared by the windows of the process. It returns false for
    // the two year commands, which leaves them to the window itself; with true the command counts
    // as done. It refers to `gelaufen`, so it is taken out again at the end of the test.
    StammTabellen::Befehlshandler() = [&](StammTabellen&, const QString& name) {
        gelaufen.push_back(name);
        return name != QStringLiteral("Jahr - 1") && name != QStringLiteral("Jahr + 1");
    };
    auto f = Öffnen(702);
    // A disabled or hidden tool, a separator and an unknown name do nothing.
    f->Werkzeug(QStringLiteral("Export"))->setEnabled(false);
    f->ActiveBar21_ToolClick(QStringLiteral("Export"));
    f->Werkzeug(QStringLiteral("Drucken"))->setVisible(false);
    f->ActiveBar21_ToolClick(QStringLiteral("Drucken"));
    // An empty name is what a separator carries, and it must be passed over without reaching the
    // handler.
    f->ActiveBar21_ToolClick(QString());
    f->ActiveBar21_ToolClick(QStringLiteral("Unbekannt"));
    EXPECT_TRUE(gelaufen.empty());
    // "Jahr - 1": the year before, its columns named by the years.
    f->ActiveBar21_ToolClick(QStringLiteral("Jahr - 1"));
    // The handler was asked first and declined, so the window itself stepped back from 2024 to
    // 2023 and named its columns after the new year and the one before.
    EXPECT_EQ(f->Zustand().Jahr, 2023);
    EXPECT_EQ(f->TDBGrid2->Columns(1).Caption, QStringLiteral("Jahr 2023"));
    EXPECT_EQ(f->TDBGrid2->Columns(2).Caption, QStringLiteral("Vorjahr 2022"));
    // Without the rights the commands refuse with the rights message and change nothing.
    Mandantstatus& m = OffenerMandant();
    m.BenutzerverwaltungAktiv = true;
    // The rights are granted altogether first, so that each refusal below can be laid to the one
    // right taken away. Each pass gives its right back before the next one starts.
    m.Benutzerrechte.fill(true);
    for (int recht : {99, 100}) {
        m.Benutzerrechte[size_t(recht)] = false;
        Testskript s({vbOK});
        f->ActiveBar21_ToolClick(recht == 99 ? QStringLiteral("Jahr + 1") : QStringLiteral("Grafik"));
        ASSERT_EQ(s.gezeigt().size(), 1u) << recht;
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(u("Diese Aktion ist über die Benutzerverwaltung")));
        m.Benutzerrechte[size_t(recht)] = true;
    }
    EXPECT_EQ(f->Zustand().Jahr, 2023);
    // The refused commands don't appear here: the right is checked before the handler gets the
    // name.
    EXPECT_EQ(gelaufen, (std::vector<QString>{"Jahr - 1"}));
    f->close();
    // This variable hides the helper u() for the rest of the test, which is why the texts below
    // are written with QStringLiteral.
    auto u = Öffnen(710);
    m.Benutzerrechte[101] = false;
    {
        Testskript s;
        u->ActiveBar21_ToolClick(QStringLiteral("Jahr + 1"));   // right 99 is there
        EXPECT_EQ(u->Zustand().Jahr, 2025);
    }
    // Enabled by hand, since the year 2025 may have left the list without rows. A disabled tool
    // returns without a message, and the test would then miss the refusal that comes from right
    // 101.
    u->Werkzeug(QStringLiteral("Drucken"))->setEnabled(true);
    {
        Testskript s({vbOK});
        u->ActiveBar21_ToolClick(QStringLiteral("Drucken"));
        EXPECT_EQ(s.gezeigt().size(), 1u);
    }
    EXPECT_EQ(gelaufen.size(), 2u);   // "Jahr + 1" of 710 only
    StammTabellen::Befehlshandler() = nullptr;
}

TEST_F(Listenfenster, KeysOpenTheCalculatorTheLookupListAndTheContextMenu)
{
    auto f = Öffnen(401);
    TDBGrid* g = f->TDBGrid1;
    ASSERT_GT(Zeilen(g), 2);
    g->setFocus();

    // F2: the calculator, only to calculate.
    bool rechner = false, übernahme = true;
    QTimer::singleShot(0, [&] {
        if (auto* r = qobject_cast<Rechner*>(QApplication::activeModalWidget())) {
            rechner = true;
            if (auto* knopf = r->findChild<QPushButton*>(QStringLiteral("commask(1)")))
                übernahme = knopf->isEnabled();
            r->reject();
        }
    });
    QTest::keyClick(g, Qt::Key_F2);
    EXPECT_TRUE(rechner);
    EXPECT_FALSE(übernahme);
    // The offscreen platform gives the activation back only when asked.
    QApplication::setActiveWindow(f.get());

    // F5: the lookup list over the list's own rows; the grid moves to the row chosen there.
    std::vector<Suchlistenaufruf> aufrufe;
    const QByteArray ziel = g->ZeilenBookmark(2);
    // Replaces the display of the lookup list by a function that notes the call and answers with
    // the bookmark of row 2. The former function is kept and put back below, because this one
    // refers to variables of the test.
    auto vorher = SuchlistenanzeigeSetzen([&](const Suchlistenaufruf& a) {
        aufrufe.push_back(a);
        return ziel;
    });
    // Started from row 0, so that arriving at row 2 can come from the returned bookmark alone. The
    // value of the search field in row 0 is kept, as the lookup list must be preset with it.
    g->SetRow(0);
    const QString erste = g->CellValue(g->SpaltenIndex(f->Zustand().Suchfeld), 0).toString();
    QTest::keyClick(g, Qt::Key_F5);
    ASSERT_EQ(aufrufe.size(), 1u);
    EXPECT_EQ(aufrufe[0].RecSet, f->Data1);
    EXPECT_EQ(aufrufe[0].SuchFeld, f->Zustand().Suchfeld);
    EXPECT_EQ(aufrufe[0].StammArt, 401);
    EXPECT_EQ(aufrufe[0].VorgabeSuchRec, erste);
    EXPECT_EQ(g->Row(), 2);
    // A computed list has no lookup list.
    auto ustva = Öffnen(710);
    QTest::keyClick(ustva->TDBGrid2, Qt::Key_F5);
    EXPECT_EQ(aufrufe.size(), 1u);
    ustva->close();
    SuchlistenanzeigeSetzen(std::move(vorher));
    QApplication::setActiveWindow(f.get());

    // Ctrl+Shift+K and the right mouse button over the panel: the context menu. "Drucken" and
    // "Suchmenü aufrufen" are the tools' commands; the tool bar is hidden and shown again.
    std::vector<QString> befehle;
    StammTabellen::Befehlshandler() = [&](StammTabellen&, const QString& name) {
        befehle.push_back(name);
        return true;
    };
    {
        // One choice for each menu opened, counted from 1 in the order of the entries: 1 prints, 2
        // opens the search, 4 hides or shows the tool bar. The menu opens four times, so the last
        // two choices hide the bar and show it again.
        Popupskript p({1, 2, 4, 4});
        QTest::keyClick(g, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::mouseClick(f->C1Elastic2, Qt::RightButton);
        QTest::keyClick(g, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(f->Band->isHidden());
        QTest::keyClick(g, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_FALSE(f->Band->isHidden());
        ASSERT_EQ(p.gezeigt().size(), 4u);
        EXPECT_EQ(p.gezeigt()[0].einträge, (QStringList{"Drucken;Drucken", u("Suchmenü aufrufen;Suchen"), "Suche ausschalten",
                                                         "Symbolleiste ausblenden;;;", "", "Abbruch;Ende"}));
        // The fourth menu opened while the bar was hidden by the third, so its entry carries the
        // mark "1" at the end.
        EXPECT_EQ(p.gezeigt()[3].einträge.at(3), QStringLiteral("Symbolleiste ausblenden;;;1"));   // checked while hidden
        EXPECT_TRUE(p.fehler().isEmpty()) << p.fehler().join(u'|').toStdString();
    }
    // The handler gets the tool's name, not the entry's text: "Suchmenü aufrufen;Suchen" arrives
    // as "Suchen". Hiding the tool bar is done by the window and doesn't pass through the handler.
    EXPECT_EQ(befehle, (std::vector<QString>{"Drucken", "Suchen"}));
    // Choosing nothing does nothing.
    {
        Popupskript p({0});
        QTest::keyClick(g, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(p.gezeigt().size(), 1u);
    }
    EXPECT_EQ(befehle.size(), 2u);
    // A disabled tool does nothing from the context menu, a hidden "Schließen" nothing from Escape.
    f->Werkzeug(QStringLiteral("Drucken"))->setEnabled(false);
    {
        Popupskript p({1});
        QTest::keyClick(g, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(p.gezeigt().size(), 1u);
    }
    EXPECT_EQ(befehle.size(), 2u);
    QTest::keyClick(g, Qt::Key_Escape);
    // The handler answers true, so the window regards closing as done and stays open; the next
    // Escape can therefore be tried on the same window.
    EXPECT_EQ(befehle.back(), u("Schließen"));
    f->Werkzeug(u("Schließen"))->setVisible(false);
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_EQ(befehle.size(), 3u);
    StammTabellen::Befehlshandler() = nullptr;
    f->close();
}

TEST_F(Listenfenster, ExtendedSortIsComposedInItsDialogSwitchedByTheLeftButtonAndStored)
{
    auto f = Öffnen(401);
    ASSERT_GT(Zeilen(f->TDBGrid1), 2);
    ASSERT_TRUE(f->Zustand().ErwSortierung.isEmpty());
    // The sort is kept per list name, so the key has to be built from the name this window really
    // uses.
    const QString schlüssel = QStringLiteral("ErweiterteSortierung") + f->Zustand().Listenname;
    // True when the list equals its own copy sorted downwards, ignoring case. Lists of no or one
    // entry pass as well, so the assertion on the names before sorting also fails if the column is
    // missing.
    auto absteigend = [](QStringList w) {
        QStringList s = w;
        std::sort(s.begin(), s.end(), [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) > 0; });
        return w == s;
    };
    const QStringList nachNummer = Spalte(f->TDBGrid1, QStringLiteral("KontoNr"));
    ASSERT_FALSE(absteigend(Spalte(f->TDBGrid1, QStringLiteral("Bezeichnung"))));

    // The left button without a sort set opens the dialog: the names descending.
    QStringList angeboten;
    // In the dialog List1[0] offers the fields and List1[1] holds those chosen. Option1[1] stands
    // for descending, Command1[3] takes the field over and Command1[1] confirms.
    EXPECT_TRUE(Sortierklick(*f, Qt::LeftButton, [&](Sortierung& d) {
        for (int i = 0; i < d.List1[0]->count(); ++i)
            angeboten << d.List1[0]->item(i)->text();
        const auto treffer = d.List1[0]->findItems(QStringLiteral("Konten.[Bezeichnung]"), Qt::MatchExactly);
        // A failed assertion ends just this function; Sortierklick then cancels the dialog still
        // open, and the checks after it fail for want of a sort.
        ASSERT_EQ(treffer.size(), 1);
        d.List1[0]->setCurrentItem(treffer[0]);
        d.Option1[1]->setChecked(true);
        d.Command1[3]->click();
        d.Command1[1]->click();
    }));
    EXPECT_TRUE(angeboten.contains(QStringLiteral("Konten.[KontoNr]")));
    EXPECT_TRUE(f->Zustand().ErwSortierungAktiv);
    EXPECT_EQ(f->Zustand().ErwSortierung, QStringLiteral("Konten.[Bezeichnung] DESC"));
    EXPECT_TRUE(f->Zustand().AbfrageSQL.endsWith(QStringLiteral(" ORDER BY Konten.[Bezeichnung] DESC"))) << f->Zustand().AbfrageSQL.toStdString();
    EXPECT_TRUE(absteigend(Spalte(f->TDBGrid1, QStringLiteral("Bezeichnung"))));
    EXPECT_TRUE(f->SortErweiterung->text().startsWith(QStringLiteral("Erweiterte Sortierung: Ein")));
    // The stored text begins with one digit for on or off, followed by the sort itself. Switching
    // changes the digit and keeps the rest, which is how "0Konten.[Bezeichnung] DESC" comes about
    // below.
    EXPECT_EQ(EinstellungLesen(schlüssel, QString(), true), QStringLiteral("1Konten.[Bezeichnung] DESC"));

    // The left button with a sort set switches it off and on, without the dialog.
    EXPECT_FALSE(Sortierklick(*f, Qt::LeftButton, [](Sortierung&) {}));
    EXPECT_FALSE(f->Zustand().ErwSortierungAktiv);
    EXPECT_EQ(Spalte(f->TDBGrid1, QStringLiteral("KontoNr")), nachNummer);
    EXPECT_EQ(EinstellungLesen(schlüssel, QString(), true), QStringLiteral("0Konten.[Bezeichnung] DESC"));
    EXPECT_FALSE(Sortierklick(*f, Qt::LeftButton, [](Sortierung&) {}));
    EXPECT_TRUE(f->Zustand().ErwSortierungAktiv);
    // The third click leaves the sort switched off. The cancelled dialog below can then show that
    // it neither empties the sort nor switches it on.
    EXPECT_FALSE(Sortierklick(*f, Qt::LeftButton, [](Sortierung&) {}));

    // The right button opens the dialog on the sort set; cancelled, nothing changes.
    const QString abfrage = f->Zustand().AbfrageSQL;
    QStringList gezeigt;
    EXPECT_TRUE(Sortierklick(*f, Qt::RightButton, [&](Sortierung& d) {
        for (int i = 0; i < d.List1[1]->count(); ++i)
            gezeigt << d.List1[1]->item(i)->text();
        d.Command1[2]->click();   // emptied, then cancelled
        d.Command1[0]->click();
    }));
    EXPECT_EQ(gezeigt, QStringList{QStringLiteral("Konten.[Bezeichnung] DESC")});
    EXPECT_FALSE(f->Zustand().ErwSortierungAktiv);
    EXPECT_EQ(f->Zustand().ErwSortierung, QStringLiteral("Konten.[Bezeichnung] DESC"));
    EXPECT_EQ(f->Zustand().AbfrageSQL, abfrage);

    // A middle button does nothing.
    EXPECT_FALSE(Sortierklick(*f, Qt::MiddleButton, [](Sortierung&) {}));
    EXPECT_EQ(f->Zustand().AbfrageSQL, abfrage);
    f->close();
    {
        // The next window of the list starts with the stored state.
        auto g = Öffnen(401);
        // The digit 0 was stored last, so the new window knows the sort but doesn't apply it.
        EXPECT_FALSE(g->Zustand().ErwSortierungAktiv);
        EXPECT_EQ(g->Zustand().ErwSortierung, QStringLiteral("Konten.[Bezeichnung] DESC"));
        g->close();
    }
    // A list with a fixed order opens no dialog.
    auto h = Öffnen(7002);
    ASSERT_TRUE(h->Zustand().SortierungGesperrt);
    // The right button is used because it opens the dialog whether a sort is set or not; if
    // nothing opens here, the lock is the reason.
    EXPECT_FALSE(Sortierklick(*h, Qt::RightButton, [](Sortierung&) {}));
    h->close();
}

TEST_F(Listenfenster, KeyFigureListOffersTheKeyFiguresInUseOfTheChosenKind)
{
    // The last two values are the key figure and the VAT key figure. The figure 12 is given twice
    // to test that it is listed once, and account 4992 has 0 as VAT figure to test that 0 is left
    // out.
    KontoAnlegen({"4991", "Kennziffer A", "A", "G", "A", 12, 81});
    KontoAnlegen({"4992", "Kennziffer B", "A", "G", "A", 7, 0});
    KontoAnlegen({"4993", "Kennziffer C", "A", "G", "A", 12, 66});
    auto f = Öffnen(701);
    QComboBox* kz = f->Combo1[1];
    auto* beschriftung = f->findChild<QLabel*>(QStringLiteral("Combo1(1)Beschriftung"));
    ASSERT_NE(beschriftung, nullptr);
    EXPECT_FALSE(kz->isEnabled());
    EXPECT_EQ(kz->count(), 1);
    auto einträge = [&] {
        QStringList e;
        for (int i = 0; i < kz->count(); ++i)
            e << kz->itemText(i);
        return e;
    };
    // Each figure once, ascending, after the entry for none; 0 is no figure.
    auto geordnet = [](const QStringList& e) {
        // Entry 0 is the text for no figure, so the comparison starts with the pair 1 and 2.
        // Values are compared as numbers: as text "12" would stand before "7". Equal neighbours
        // fail too, which covers duplicates.
        for (int i = 2; i < e.size(); ++i)
            if (e[i - 1].toInt() >= e[i].toInt())
                return false;
        return !e.contains(QStringLiteral("0"));
    };
    const struct Fall {
        int art;
        const char* beschriftung;
        std::vector<const char*> enthalten, fehlen;
    } fälle[] = {
        {1, "Kenn&ziffer", {"7", "12"}, {"66"}},
        {2, "USt-Kenn&ziffer", {"66", "81"}, {"7", "12"}},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.art);
        f->Combo1[0]->setCurrentIndex(fall.art);
        EXPECT_TRUE(kz->isEnabled());
        EXPECT_EQ(beschriftung->text(), u(fall.beschriftung));
        const QStringList e = einträge();
        ASSERT_FALSE(e.isEmpty());
        EXPECT_EQ(e[0], QStringLiteral("Keine Kennziffer ausgewählt"));
        EXPECT_EQ(kz->currentIndex(), 0);
        EXPECT_TRUE(geordnet(e)) << e.join(u' ').toStdString();
        for (const char* x : fall.enthalten)
            EXPECT_EQ(e.count(u(x)), 1) << x;
        for (const char* x : fall.fehlen)
            EXPECT_FALSE(e.contains(u(x))) << x;
        // While no figure is chosen the condition must not mention one. The word is the common
        // beginning of both field names, so one check serves both kinds.
        EXPECT_FALSE(f->Zustand().Selektion.contains(QStringLiteral("Kennziffer"))) << f->Zustand().Selektion.toStdString();
        // A chosen figure narrows the list to its accounts, as a bound value.
        kz->setCurrentIndex(kz->findText(u(fall.enthalten[0])));
        // The blank after the field name keeps the two apart: "Kennziffer = ?" doesn't occur in
        // "KennzifferUSt = ?", so the wrong field can't pass for the right one.
        EXPECT_TRUE(f->Zustand().Selektion.contains(fall.art == 2 ? QStringLiteral("KennzifferUSt = ?") : QStringLiteral("Kennziffer = ?")))
            << f->Zustand().Selektion.toStdString();
        ASSERT_FALSE(f->Zustand().SelektionsWerte.empty());
        // The figure is the last condition added, so its value stands at the end of the bound
        // values. It travels as a parameter and not inside the statement.
        EXPECT_EQ(f->Zustand().SelektionsWerte.back().toString(), u(fall.enthalten[0]));
    }
    // Another kind of account: no figure to choose.
    f->Combo1[0]->setCurrentIndex(3);
    EXPECT_FALSE(kz->isEnabled());
    EXPECT_EQ(kz->currentText(), QStringLiteral("Keine Kennziffer ausgewählt"));
    EXPECT_TRUE(f->Zustand().Selektion.contains(QStringLiteral("Kontoart = 'B'")));
    f->close();
}

TEST_F(Listenfenster, PrepaymentBasisIsTypedOrTakenFromItsDialogAndKeptForItsYear)
{
    // The special-prepayment dialog stand-in: confirms with a new basis or is cancelled.
    QStringList jahre;
    bool bestätigen = true;
    // The dialog is returned unopened, and the window runs it. The timer then fires in its event
    // loop and reads `bestätigen` at that moment, so the test can change the answer between two
    // calls without registering the factory again.
    FensterfabrikRegistrieren(QStringLiteral("UStSonder"), [&](const Fensteraufruf& a) -> QWidget* {
        jahre << a.Daten.toString();
        auto* d = new QDialog;
        d->setProperty("Tag", a.Daten.toString());
        const int jahr = a.Daten.toString().toInt();
        QTimer::singleShot(0, d, [d, jahr, &bestätigen] {
            if (bestätigen) {
                // The dialog is asked for the year after the basis and stores under the year
                // before its own: asked for 2024, it writes the sum of 2023, the year the input
                // shows.
                EinstellungSchreiben(QStringLiteral("UStSummeVorauszahlung%1").arg(jahr - 1), QStringLiteral("5000,00"));
                d->setProperty("Tag", QString());
                d->accept();
            } else {
                d->setProperty("Tag", QStringLiteral("-1"));
                d->reject();
            }
        });
        return d;
    });
    auto wählen = [](StammTabellen& f, int form) {
        f.SSDBOptSet1[0]->SetValue(form);
        emit f.SSDBOptSet1[0]->Click(form);
        QApplication::processEvents();
    };
    // Moving the focus to another control is what makes the input take over its text.
    auto verlassen = [](StammTabellen& f) {
        f.Combo1[0]->setFocus();
        QApplication::processEvents();
    };
    auto gespeichert = [](int jahr) { return BetragAusEinstellung(EinstellungLesen(QStringLiteral("UStSummeVorauszahlung%1").arg(jahr))); };

    // The basis year by print form and fiscal year; the dialog gets the year after it.
    const struct {
        int form;
        bool abweichend;
        int basis;
    } fälle[] = {{2, false, 2023}, {3, false, 2023}, {2, true, 2024}, {3, true, 2023}};
    for (const auto& fall : fälle) {
        SCOPED_TRACE(testing::Message() << fall.form << " " << fall.abweichend);
        Geschäftsjahr(fall.abweichend ? 4 : 1);
        // Three of the four cases share the basis year 2023, and each case ends with 5000,00
        // stored. The setting is cleared before the window opens so that one case doesn't start
        // with the sum of the last.
        EinstellungSchreiben(QStringLiteral("UStSummeVorauszahlung%1").arg(fall.basis), QString());
        jahre.clear();
        auto f = Öffnen(710);
        ASSERT_EQ(f->Zustand().Jahr, 2024);
        wählen(*f, 0);
        EXPECT_FALSE(f->Sonderzahlung->isVisible());   // the control list has no basis
        wählen(*f, fall.form);
        ASSERT_TRUE(f->Sonderzahlung->isVisible());
        EXPECT_EQ(f->Sonderzahlung->toolTip(), QStringLiteral("Summe Vorauszahlung Vorjahr (%1) als Basis für das Folgejahr").arg(fall.basis));
        EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("SonderzahlungBeschriftung"))->text(),
                  QStringLiteral("Summe Vorauszahlung Vorjahr (%1)").arg(fall.basis));

        // Typed and left: stored for the basis year.
        f->Sonderzahlung->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(f->Sonderzahlung, QStringLiteral("1200,5"));
        verlassen(*f);
        EXPECT_EQ(gespeichert(fall.basis), std::optional<Currency>(Euro(1200.5)));
        // Passed through unchanged: nothing is written.
        EinstellungSchreiben(QStringLiteral("UStSummeVorauszahlung%1").arg(fall.basis), QStringLiteral("999,00"));
        f->Sonderzahlung->setFocus();
        QApplication::processEvents();
        QTest::keyClick(f->Sonderzahlung, Qt::Key_Return);   // Enter moves on like Tab
        QApplication::processEvents();
        EXPECT_FALSE(f->Sonderzahlung->hasFocus());
        EXPECT_EQ(gespeichert(fall.basis), std::optional<Currency>(Euro(999)));
        // F4: the dialog of the year after the basis; confirmed, the input shows its sum.
        f->Sonderzahlung->setFocus();
        QApplication::processEvents();
        bestätigen = true;
        QTest::keyClick(f->Sonderzahlung, Qt::Key_F4);
        // One entry, the year after the basis: for 2023 the dialog is asked for 2024, and for 2024
        // it is asked for 2025.
        EXPECT_EQ(jahre, QStringList{QString::number(fall.basis + 1)});
        EXPECT_EQ(f->Sonderzahlung->Value().toDouble(), 5000.0);
        // The offscreen platform gives the activation back only when asked.
        QApplication::setActiveWindow(f.get());
        EXPECT_TRUE(f->Sonderzahlung->hasFocus());
        // Cancelled: input and setting stay.
        bestätigen = false;
        QTest::keyClick(f->Sonderzahlung, Qt::Key_F4);
        // The dialog did open a second time; what stays the same is the input and the setting, as
        // a cancelled dialog hands nothing over.
        EXPECT_EQ(jahre.size(), 2);
        EXPECT_EQ(f->Sonderzahlung->Value().toDouble(), 5000.0);
        EXPECT_EQ(gespeichert(fall.basis), std::optional<Currency>(Euro(5000)));
        QApplication::setActiveWindow(f.get());
        if (fall.form == 3 && !fall.abweichend)
            testutil::Bildschirmfoto(f.get(), QStringLiteral("Liste_710_Sondervorauszahlung"));
        f->close();
    }
    // The fiscal year belongs to the client and not to the window, so it is put back after the
    // last case, which uses the deviating one.
    Geschäftsjahr(1);
}

TEST_F(Listenfenster, TypedBatchNumberChoosesItsBatchAndAnOutOfRangeNumberIsReported)
{
    db().Execute(QStringLiteral("UPDATE Journal SET StapelNr = 3 WHERE LfdNr IN (2, 5)"), dao::dbFailOnError);
    auto b = Öffnen(806);
    EXPECT_EQ(b->SSDBOptSet1[0]->Value(), 0);
    EXPECT_EQ(Zeilen(b->TDBGrid1), 0);
    b->Sonderzahlung->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(b->Sonderzahlung, QStringLiteral("3"));
    // Typing a number moves the option from no batch to the typed batch without a click, and the
    // list follows at once, before the field is left.
    EXPECT_EQ(b->SSDBOptSet1[0]->Value(), 2);   // "Stapel-Nr:"
    EXPECT_EQ(Zeilen(b->TDBGrid1), 2);
    // F4 does nothing here; leaving without a further change does not refresh again.
    {
        Testskript s;
        QTest::keyClick(b->Sonderzahlung, Qt::Key_F4);
        b->Combo1[0]->setFocus();
        QApplication::processEvents();
    }
    EXPECT_EQ(Zeilen(b->TDBGrid1), 2);
    // 150 is no batch number: reported with the field's name when the input is left.
    b->Sonderzahlung->setFocus();
    QApplication::processEvents();
    // The old 3 is selected so that the typing replaces it; otherwise the digits would join it to
    // another number.
    b->Sonderzahlung->selectAll();
    {
        Testskript s({vbOK});
        // The digits arrive one after another: 1 and 15 are accepted, 150 is out of range. The
        // message waits until the focus leaves the field, so the script has to cover that step
        // too.
        QTest::keyClicks(b->Sonderzahlung, QStringLiteral("150"));
        b->Combo1[0]->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Die Eingabe liegt nicht im festgelegten Bereich!")));
        EXPECT_TRUE(s.gezeigt()[0].text.contains(QStringLiteral("Eingabefeld: Stapel-Nr"))) << s.gezeigt()[0].text.toStdString();
    }
    // The number typed up to the range stays in force (batch 15 has no bookings).
    EXPECT_EQ(b->Sonderzahlung->Value().toDouble(), 15.0);
    EXPECT_EQ(Zeilen(b->TDBGrid1), 0);
    b->close();
}

// The targets are found by object name, so the table can name for each list the input its own
// options begin with: a list box for 702, the stored templates for 704, a date for 803.
TEST_F(Listenfenster, EnterAndTabMoveTheFocusFromTheGridsAndThroughTheOptions)
{
    // From a grid: the record grid with Enter to the first option, the computed grid with Enter
    // or Tab to the first input of its list's options.
    const struct {
        int16_t art;
        const char* gitter;
        Qt::Key taste;
        const char* ziel;
    } fälle[] = {
        {401, "TDBGrid1", Qt::Key_Return, "Combo1(0)"}, {702, "TDBGrid2", Qt::Key_Tab, "Combo1(0)"},
        {702, "TDBGrid2", Qt::Key_Enter, "Combo1(0)"},  {704, "TDBGrid2", Qt::Key_Tab, "NrSuchvorlage"},
        {803, "TDBGrid2", Qt::Key_Return, "VonBisDatum(1)"},
    };
    for (const auto& fall : fälle) {
        SCOPED_TRACE(testing::Message() << fall.art << " " << fall.gitter);
        auto f = Öffnen(fall.art);
        // hasFocus is true just in the active window, so the window is activated before the focus
        // is set and checked.
        QApplication::setActiveWindow(f.get());
        auto* g = f->findChild<TDBGrid*>(u(fall.gitter));
        auto* ziel = f->findChild<QWidget*>(u(fall.ziel));
        ASSERT_TRUE(g && ziel);
        ASSERT_TRUE(ziel->isVisible());
        g->setFocus();
        ASSERT_TRUE(g->hasFocus());
        QTest::keyClick(g, fall.taste);
        EXPECT_TRUE(ziel->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
        f->close();
    }

    // In the options Enter moves on as Tab does: a list, a check box, a button of an option set.
    auto f = Öffnen(706);
    QApplication::setActiveWindow(f.get());
    auto* knopf = f->SSDBOptSet1[0]->findChild<QRadioButton*>();
    ASSERT_NE(knopf, nullptr);
    for (QWidget* w : std::initializer_list<QWidget*>{f->Combo1[0], f->Check1[0], knopf}) {
        SCOPED_TRACE(w->objectName().toStdString());
        ASSERT_TRUE(w->isVisible());
        w->setFocus();
        ASSERT_TRUE(w->hasFocus());
        QTest::keyClick(w, Qt::Key_Return);
        EXPECT_FALSE(w->hasFocus());
        // Leaving the control isn't enough: the focus must arrive at another control of the same
        // window and not get lost.
        EXPECT_TRUE(QApplication::focusWidget() && f->isAncestorOf(QApplication::focusWidget()));
    }
    f->close();

    // Down in the closed list of stored templates opens it while none is chosen.
    auto k = Öffnen(401);
    QApplication::setActiveWindow(k.get());
    ASSERT_TRUE(k->NrSuchvorlage->isVisible());
    k->NrSuchvorlage->setFocus();
    QTest::keyClick(k->NrSuchvorlage, Qt::Key_Down);
    EXPECT_TRUE(k->NrSuchvorlage->view()->isVisible());
    k->NrSuchvorlage->hidePopup();
    k->close();
}

TEST_F(Listenfenster, FieldSearchNarrowsAComputedListAndTheContextMenuSwitchesItOff)
{
    auto f = Öffnen(705);
    const long alle = Zeilen(f->TDBGrid2);
    ASSERT_GT(alle, 2);
    // A range of account numbers in the data search: a condition of the program with bound values.
    bool gesucht = false;
    // Works the modal search dialog from its own event loop: tab 1 holds the table of fields, the
    // range goes into the columns from and to, and commask[1] confirms. The flag `gesucht` proves
    // afterwards that the dialog came and had the field.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<datsuche*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->VSIndexTab1->SetTab(1);
        QTableWidget* t = d->TDBGrid1;
        for (int r = 0; r < t->rowCount(); ++r)
            if (const QString feld = t->item(r, datsuche::SpalteFeldname)->text();
                feld.endsWith(QStringLiteral(".KontoNr")) || feld.endsWith(QStringLiteral(".[KontoNr]"))) {
                t->item(r, datsuche::SpalteVon)->setText(QStringLiteral("4000"));
                t->item(r, datsuche::SpalteBis)->setText(QStringLiteral("4999"));
                gesucht = true;
            }
        d->commask[1]->click();
        // A dialog that didn't accept the input is cancelled, because the tool click outside waits
        // until it is closed.
        if (d->isVisible())
            d->reject();
    });
    f->ActiveBar21_ToolClick(QStringLiteral("Suchen"));
    ASSERT_TRUE(gesucht);
    ASSERT_FALSE(f->Zustand().SuchWerte.empty());
    // The range comes from the program's own fields, so it must not be marked as a statement
    // written by the user; its limits are kept as bound values.
    EXPECT_FALSE(f->Zustand().SuchBenutzerSQL);
    EXPECT_TRUE(f->Zustand().AbfrageSQL.contains(f->Zustand().SuchSQL)) << f->Zustand().AbfrageSQL.toStdString();
    const long gefunden = Zeilen(f->TDBGrid2);
    EXPECT_GT(gefunden, 0) << f->Zustand().AbfrageSQL.toStdString();
    EXPECT_LT(gefunden, alle);
    // Every account row left lies in the range.
    int konto = -1;
    // The loop stops at the first column with this heading and leaves -1 if there is none.
    for (int k = 0; k < f->TDBGrid2->SpaltenAnzahl() && konto < 0; ++k)
        if (f->TDBGrid2->Columns(k).Caption == QStringLiteral("KontoNr"))
            konto = k;
    ASSERT_GE(konto, 0);
    for (long r = 0; r < gefunden; ++r) {
        const QString nr = f->TDBGrid2->CellValue(konto, r).toString();
        // Rows without an account number, such as those for sums, are passed over. The rest are
        // compared as text, which orders four-digit numbers like their values.
        if (!nr.isEmpty()) {
            EXPECT_GE(nr, QStringLiteral("4000"));
            EXPECT_LE(nr, QStringLiteral("4999"));
        }
    }
    // "Suche ausschalten" in the context menu: every account again.
    {
        // Entry 3 of the context menu is "Suche ausschalten", counted from 1.
        Popupskript p({3});
        f->KontextmenüZeigen();
    }
    EXPECT_TRUE(f->Zustand().SuchSQL.isEmpty());
    EXPECT_EQ(Zeilen(f->TDBGrid2), alle);
    f->close();
}

TEST_F(Listenfenster, SearchReadsTheListAgainOnlyForANewCondition)
{
    auto f = Öffnen(401);
    ASSERT_TRUE(f->TDBGrid1->isVisible());
    // The data search over the account numbers from `von` to `bis`; without `von` it is cancelled.
    auto suchen = [&](const char* von, const char* bis) {
        // The timer's function refers to `von` and `bis` of this call. It has to run while the
        // tool click below is still waiting for the dialog, which is why it is queued first.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<datsuche*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            if (!von) {
                d->reject();
                return;
            }
            d->VSIndexTab1->SetTab(1);
            QTableWidget* t = d->TDBGrid1;
            for (int r = 0; r < t->rowCount(); ++r)
                if (t->item(r, datsuche::SpalteFeldname)->text() == QStringLiteral("Konten.KontoNr")) {
                    t->item(r, datsuche::SpalteVon)->setText(QString::fromUtf8(von));
                    t->item(r, datsuche::SpalteBis)->setText(QString::fromUtf8(bis));
                }
            d->commask[1]->click();
            if (d->isVisible())
                d->reject();
        });
        f->ActiveBar21_ToolClick(QStringLiteral("Suchen"));
    };
    // Counts the same rows straight from the tables, independent of the window. The join with
    // Kontenwerte for 2024 is needed because the list shows accounts with values of that year.
    auto imBereich = [&](const char* von, const char* bis) {
        auto rs = db().OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Konten INNER JOIN Kontenwerte ON Konten.KontoNr = Kontenwerte.KontoNr "
                                                    "WHERE Buchungsjahr = 2024 AND Konten.KontoNr >= ? AND Konten.KontoNr <= ?"),
                                     dao::RecordsetTyp::Snapshot, dao::dbReadOnly,
                                     {Variant(QString::fromUtf8(von)), Variant(QString::fromUtf8(bis))});
        return long(rs->Fields(0).Value().toDouble());
    };
    suchen("4000", "4799");
    const long zuerst = Zeilen(f->TDBGrid1);
    ASSERT_GT(zuerst, 0);
    ASSERT_EQ(zuerst, imBereich("4000", "4799"));
    // A new account in the range: a search that is not read again does not show it.
    KontoAnlegen({"4711", "Neues Konto", "A", "G", "A", 0, 0});
    // Without this row the new account would be missing from the joined count, and a list read
    // again would look the same as one left alone.
    db().Execute(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr) VALUES ('4711', 2024)"), dao::dbFailOnError);
    const struct {
        const char* von;
        const char* bis;
        // The counts are worked out after account 4711 was added. The first two cases still expect
        // the old count, which proves that nothing was read; the third expects the count with the
        // new account.
        long zeilen;
    } fälle[] = {
        {nullptr, nullptr, zuerst},                  // cancelled
        {"4000", "4799", zuerst},                    // the same condition again
        {"4000", "4800", imBereich("4000", "4800")}, // the same field with a new range
    };
    for (const auto& fall : fälle) {
        SCOPED_TRACE(fall.bis ? fall.bis : "Abbruch");
        suchen(fall.von, fall.bis);
        EXPECT_EQ(Zeilen(f->TDBGrid1), fall.zeilen);
    }
    // Guards the third case: if the wider range held no more rows than before, a list left unread
    // would pass as well.
    EXPECT_GT(imBereich("4000", "4800"), zuerst);
    f->close();
}

TEST_F(Listenfenster, SearchOfAComputedListOffersTheFieldsOfItsTable)
{
    db().Execute(QStringLiteral("INSERT INTO Anlagen (Nr, Suchname, Ausgangskonto, Anschaffungsdatum, Anschaffungswert, AfADauer) "
                                "VALUES (1, 'Laptop', '0400', #04-10-2023#, 3000, 3)"),
                 dao::dbFailOnError);
    // The journal lists search the journal with its split lines, the account lists the accounts,
    // the asset schedule the assets.
    const struct {
        int16_t art;
        const char* tabelle;
        const char* feld;
    } fälle[] = {{703, "Journal", "Splittbuchungen.LfdZeile"}, {704, "Journal", "Splittbuchungen.LfdZeile"},
                 {702, "Konten", "Konten.KontoNr"},            {805, "Anlagen", "Anlagen.Nr"}};
    for (const auto& fall : fälle) {
        SCOPED_TRACE(fall.art);
        auto f = Öffnen(fall.art);
        EXPECT_EQ(f->Zustand().Tabelle, u(fall.tabelle));
        QStringList felder;
        // Collects the names of the fields offered and cancels, so the list itself stays unchanged
        // and just the choice of fields is tested.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<datsuche*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->VSIndexTab1->SetTab(1);
            for (int r = 0; r < d->TDBGrid1->rowCount(); ++r)
                felder << d->TDBGrid1->item(r, datsuche::SpalteFeldname)->text();
            d->reject();
        });
        f->ActiveBar21_ToolClick(QStringLiteral("Suchen"));
        EXPECT_TRUE(felder.contains(u(fall.feld))) << felder.join(u' ').toStdString();
        // Finding the expected field isn't enough: a field of some other table in the dialog would
        // fail here. The split lines are let through beside the list's own table.
        for (const QString& feld : felder)
            EXPECT_TRUE(feld.startsWith(u(fall.tabelle) + u'.') || feld.startsWith(QStringLiteral("Splittbuchungen.")))
                << feld.toStdString();
        f->close();
    }
}

TEST_F(Listenfenster, MonthsOfTheBwaFollowEachOtherByTheOutlineBox)
{
    // From-month and to-month of the BWA: a to-month before the from-month pulls the from-month
    // back, with the outline the to-month goes back instead; a quarter sets both months.
    const struct {
        bool gliederung;
        int von, bis;                  // chosen in this order (-1: not chosen)
        int erwartetVon, erwartetBis;  // list indexes afterwards
    } fälle[] = {
        {false, 9, 2, 2, 2},
        {true, 9, 2, 9, 9},
        {false, 14, -1, 6, 8},
        {false, 12, -1, 0, 2},
    };
    // Worked through for the first two cases: October and then March are chosen. Without the
    // outline both months become March, with it both become October. The index 14 is the third
    // quarter and sets July and September, 12 sets January and March.
    for (const auto& fall : fälle) {
        SCOPED_TRACE(std::to_string(fall.von) + (fall.gliederung ? " Gliederung" : ""));
        Testskript s;
        auto f = Öffnen(705);
        f->Check1[2]->setChecked(fall.gliederung);
        // The to-month starts at December, so that choosing the from-month can't collide with it;
        // the conflict then arises from the second choice alone.
        f->Combo1[1]->setCurrentIndex(11);
        f->Combo1[0]->setCurrentIndex(fall.von);
        if (fall.bis >= 0)
            f->Combo1[1]->setCurrentIndex(fall.bis);
        QApplication::processEvents();
        EXPECT_EQ(f->Combo1[0]->currentIndex(), fall.erwartetVon);
        EXPECT_EQ(f->Combo1[1]->currentIndex(), fall.erwartetBis);
        EXPECT_EQ(f->Zustand().MonatVon, fall.erwartetVon + 1);
        EXPECT_EQ(f->Zustand().MonatBis, fall.erwartetBis + 1);
        f->close();
    }
}

TEST_F(Listenfenster, BudgetCostCentreBoxesExcludeEachOther)
{
    Testskript s;
    auto f = Öffnen(709);
    // Each basis clears the other; with either the panel's other choices are off.
    for (const int box : {2, 3, 2}) {
        SCOPED_TRACE(box);
        f->Check1[size_t(box)]->click();
        EXPECT_TRUE(f->Check1[size_t(box)]->isChecked());
        // The partner's index is 5 minus the box: 5 - 2 = 3 and 5 - 3 = 2.
        EXPECT_FALSE(f->Check1[size_t(5 - box)]->isChecked());
        EXPECT_FALSE(f->Check1[1]->isEnabled());
    }
    // The box is still ticked from the last pass, so this click clears it. With neither basis
    // chosen the panel's other choice comes back.
    f->Check1[2]->click();
    EXPECT_FALSE(f->Check1[2]->isChecked());
    EXPECT_TRUE(f->Check1[1]->isEnabled());
    f->close();
}

TEST_F(Listenfenster, NumberRangeReadsTheListAgainOnlyWhenItsTextChanged)
{
    auto f = Öffnen(404);
    TDBGrid* g = f->TDBGrid1;
    // Types `text` into the number range (unless null) and leaves the field.
    auto eingeben = [&](const char* text) {
        f->NrVonBis->setFocus();
        QApplication::processEvents();
        if (text)
            f->NrVonBis->setText(QString::fromUtf8(text));
        g->setFocus();
        QApplication::processEvents();
    };
    // The left join counts a split booking once for each of its lines, as the list does, so both
    // counts can be compared directly.
    auto imBereich = [&](const char* von, const char* bis) {
        auto rs = db().OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = "
                                                    "Splittbuchungen.LfdNr WHERE Belegdatum >= #01-01-2024# AND Belegdatum < "
                                                    "#01-01-2025# AND Belegnummer >= ? AND Belegnummer <= ?"),
                                     dao::RecordsetTyp::Snapshot, dao::dbReadOnly,
                                     {Variant(QString::fromUtf8(von)), Variant(QString::fromUtf8(bis))});
        return long(rs->Fields(0).Value().toDouble());
    };
    eingeben("B1-B3");
    const long zuerst = Zeilen(g);
    ASSERT_GT(zuerst, 0);
    ASSERT_EQ(zuerst, imBereich("B1", "B3"));
    // Another booking takes a number in the range: only a refresh would show it.
    db().Execute(QStringLiteral("UPDATE Journal SET Belegnummer = 'B2' WHERE Belegnummer = 'B6'"), dao::dbFailOnError);
    ASSERT_GT(imBereich("B1", "B3"), zuerst);
    ASSERT_NE(imBereich("B1", "B4"), zuerst);
    const struct {
        const char* text;
        long zeilen;
    } fälle[] = {
        {nullptr, zuerst},                   // entered and left without a change
        {"B1-B3", zuerst},                   // the same text typed again
        {"B1-B4", imBereich("B1", "B4")},    // another range
    };
    for (const auto& fall : fälle) {
        SCOPED_TRACE(fall.text ? fall.text : "ohne Änderung");
        eingeben(fall.text);
        EXPECT_EQ(Zeilen(g), fall.zeilen);
    }
    f->close();
}

TEST_F(Listenfenster, AClickOnTheChosenOptionReadsTheListAgainLeavingTheGroupDoesNot)
{
    auto f = Öffnen(706);
    TDBGrid* g = f->TDBGrid1;
    int konto = g->SpaltenIndex(QStringLiteral("Konten.KontoNr"));
    // The grid may name the column with or without its table, so the short name is tried second.
    if (konto < 0)
        konto = g->SpaltenIndex(QStringLiteral("KontoNr"));
    const int soll = g->SpaltenIndex(QStringLiteral("Soll"));
    ASSERT_GE(konto, 0);
    ASSERT_GE(soll, 0);
    // Searches the row of account 1200 anew at each call, as a list read again may order its rows
    // differently; -1 stands for not found and can't be taken for a debit.
    auto bank = [&] {
        for (long r = 0; r < g->ZeilenAnzahl(); ++r)
            if (g->CellValue(konto, r).toString() == QStringLiteral("1200"))
                return g->CellValue(soll, r).toDouble();
        return -1.0;
    };
    const double vorher = bank();
    ASSERT_GE(vorher, 0);
    // The bank's debit grows in the file: only a list read again shows it.
    db().Execute(QStringLiteral("UPDATE Kontenwerte SET Monat01Soll = IIF(ISNULL(Monat01Soll), 0, Monat01Soll) + 1000 "
                                "WHERE KontoNr = '1200' AND Buchungsjahr = 2024"),
                 dao::dbFailOnError);
    // Focus into the option group and out again, without a choice. The bank's debit has to stay at
    // its old value although the table already holds 1000 more.
    f->SSDBOptSet1[0]->setFocus();
    QApplication::processEvents();
    g->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(bank(), vorher);
    QRadioButton* gewählt = nullptr;
    for (QRadioButton* k : f->SSDBOptSet1[0]->findChildren<QRadioButton*>())
        if (k->isChecked())
            gewählt = k;
    ASSERT_NE(gewählt, nullptr);
    // The button is checked already, so the group's value doesn't change; the click itself is what
    // makes the window read the list again and show the additional 1000.
    QTest::mouseClick(gewählt, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(bank(), vorher + 1000);
    f->close();
}

TEST_F(Listenfenster, ComputedListsWithoutASortOfTheirOwnKeepTheOrderOfTheirRows)
{
    // The month lists end in their sum and average rows, coloured by their place.
    for (int16_t art : {int16_t(701), int16_t(702), int16_t(703)}) {
        SCOPED_TRACE(art);
        auto f = Öffnen(art);
        const ArrayObjekt& a = f->Ergebnis().Auswertungsdaten;
        TDBGrid* g = f->TDBGrid2;
        ASSERT_EQ(Zeilen(g), long(a.Count(1)));
        // Twelve month rows come first, so row 12 is read below only when there are more than
        // twelve.
        ASSERT_GT(Zeilen(g), 12);
        // The array may start at a bound other than 0, so the row number is added to its lower
        // bound. Each row's first cell must equal the array's first column at the same place,
        // since sorted rows would move the sum away from the place that gets its colour.
        for (long r = 0; r < Zeilen(g); ++r)
            EXPECT_EQ(g->CellValue(0, r).toString(), a.Value(a.LowerBound(1) + int(r), a.LowerBound(2)).toString()) << r;
        EXPECT_EQ(g->CellValue(0, 12).toString(), QStringLiteral("Summe"));
        f->close();
    }
}

}  // namespace
