/*
 * Tests the lookup list from its caller's side: the SQL it builds, the rows it shows, the settings
 * it keeps and the row it hands back. Each test describes the list through SuchArt; most then show
 * it, which queries the rows and puts the focus in the filter row. The list works on a recordset
 * of its own, separate from the caller's. After AuswahlBeenden, a key or a close has ended it,
 * SuchBookmark gives a bookmark for the caller's recordset, or an empty one when nothing was
 * chosen.
 */
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "SpaltenTestHilfe.h"
#include "Zeilenprobe.h"
#include "core/Einstellungsdatei.h"
#include "core/Optionen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/Testskript.h"
#include "ui/GridAllgemein.h"
#include "ui/GridSpaltenEinrichten.h"
#include "ui/SuchlisteF5.h"
#include "testutil.h"

namespace {

class SuchlisteF5Test : public SpaltenUmgebung {
protected:
    void SetUp() override
    {
        SpaltenUmgebung::SetUp();
        // Fixes the limit for the drop-down of saved queries, so that the row counts expected
        // below do not depend on a default.
        Optionen().MaximalZeilenSuchlisten = 15;
    }
    void vorlage(const QString& name, const QString& sql, const QString& tabelle = QStringLiteral("Journal"))
    {
        // What is stored is a bare condition, not a whole statement; the list places it in
        // brackets behind its own WHERE. Binding it as a parameter keeps the quotes inside it
        // unchanged.
        db->Execute(QStringLiteral("INSERT INTO Filtervorlagen (Suchname, SQLBefehl, Tabelle) VALUES (?, ?, ?)"), dao::dbFailOnError,
                    {Variant(name), Variant(sql), Variant(tabelle)});
    }
    // Every call opens a new recordset. A test that wants to apply the returned bookmark must keep
    // the recordset it passed to SuchArt.
    dao::RecordsetPtr journal() { return db->OpenRecordset(QStringLiteral("SELECT * FROM Journal ORDER BY LfdNr"), dao::RecordsetTyp::Dynaset); }
    dao::RecordsetPtr konten() { return db->OpenRecordset(QStringLiteral("SELECT * FROM Konten ORDER BY KontoNr"), dao::RecordsetTyp::Dynaset); }
    // Shows the list and lets its first activation run.
    void zeigen(SuchlisteF5& liste)
    {
        liste.show();
        // Ends as soon as the filter row has the focus. The limit of five rounds keeps a list that
        // never receives it from hanging the test; the checks that follow fail instead.
        for (int i = 0; i < 5 && !liste.TDBGrid1->FilterBarHatFokus(); ++i)
            QApplication::processEvents();
    }
};

TEST_F(SuchlisteF5Test, CallerConditionAndFullTextSearchAreParameters)
{
    // An empty bedingung or an empty werte means that the SQL text or the parameters are not
    // compared in that case. The number of rows is compared in every case.
    struct Fall {
        QString vorgabe, f3, bedingung;
        std::vector<Variant> werte;
        long zeilen;
    };
    // The search text goes between asterisks into one placeholder and is compared with all text
    // columns joined together. "an" occurs only in Bank, so one row is found with or without the
    // condition, while the condition alone finds 1000 and 1200. The two spaces after WHERE in the
    // second case belong to the expected text.
    const std::vector<Fall> fälle = {
        {QStringLiteral("Kontoart = 'B'"), QStringLiteral("an"),
         QStringLiteral(" WHERE (Kontoart = 'B') AND ((KontoNr & Bezeichnung & AutomatikUST & Kontoart & Auswertungsart & Auswertungsseite & "
                        "AutomatikPrivat) LIKE ?)"),
         {Variant(QStringLiteral("*an*"))}, 1},
        {QString(), QStringLiteral("an"),
         QStringLiteral(" WHERE  ((KontoNr & Bezeichnung & AutomatikUST & Kontoart & Auswertungsart & Auswertungsseite & AutomatikPrivat) "
                        "LIKE ?)"),
         {Variant(QStringLiteral("*an*"))}, 1},
        {QStringLiteral("Kontoart = 'B'"), QString(), QStringLiteral(" WHERE (Kontoart = 'B')"), {}, 2},
        {QString(), QStringLiteral("O'Brien"), QString(), {}, 0},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE((f.vorgabe + QLatin1Char('|') + f.f3).toStdString());
        SuchlisteF5 liste;
        // The arguments are the caller's recordset, the key field, the SQL without condition or
        // order, the font, the preset value, the caller's condition, the search text, a column
        // name and the kind of list.
        liste.SuchArt(konten(), QStringLiteral("KontoNr"), QStringLiteral("SELECT * FROM Konten"), QFont(), Variant(), f.vorgabe, f.f3,
                      QString(), 1);
        // Queries directly; the list need not be shown for this.
        liste.ListeAbfragen();
        if (!f.bedingung.isEmpty()) {
            EXPECT_EQ(liste.Abfrage(), QStringLiteral("SELECT * FROM Konten") + f.bedingung + QStringLiteral(" ORDER BY KontoNr ASC"));
        }
        if (!f.werte.empty()) {
            EXPECT_EQ(liste.AbfrageWerte(), f.werte);
        }
        ASSERT_TRUE(liste.Liste());
        EXPECT_EQ(liste.Liste()->RecordCount(), f.zeilen);
    }

    // A quote in the searched text is a plain character.
    SuchlisteF5 buchungen;
    // Bound as a parameter, the text finds booking 2 and its apostrophe cannot end a string in the
    // SQL.
    buchungen.SuchArt(journal(), QStringLiteral("LfdNr"), QStringLiteral("SELECT * FROM Journal"), QFont(), Variant(), QString(),
                      QStringLiteral("O'Brien"), QString(), 2);
    buchungen.ListeAbfragen();
    ASSERT_TRUE(buchungen.Liste());
    ASSERT_EQ(buchungen.Liste()->RecordCount(), 1);
    EXPECT_EQ(buchungen.Liste()->Value(QStringLiteral("LfdNr")).toLong(), 2);

    // A caller recordset without text fields ignores the search text.
    SuchlisteF5 zahlen;
    // The columns to search are taken from the caller's recordset and not from the SQL. LfdNr and
    // Brutto are both numbers, so no filter is built, although the SQL itself would supply text
    // columns.
    zahlen.SuchArt(db->OpenRecordset(QStringLiteral("SELECT LfdNr, Brutto FROM Journal")), QStringLiteral("LfdNr"),
                   QStringLiteral("SELECT * FROM Journal"), QFont(), Variant(), QString(), QStringLiteral("x"), QString(), 2);
    EXPECT_TRUE(zahlen.AufrufFilter().isEmpty());
}

TEST_F(SuchlisteF5Test, ListKindsGiveTitleLayoutSectionAndSort)
{
    struct Fall {
        int16_t art;
        QString titel, tabelle, sortFeld;
    };
    // The kinds 2, 101 and 3001 share the table Journal but differ in title, and the last two sort
    // by the name qualified with the table.
    for (const Fall& f : {Fall{1, QStringLiteral("Konten"), QStringLiteral("Konten"), QStringLiteral("KontoNr")},
                          Fall{2, QStringLiteral("Buchungen"), QStringLiteral("Journal"), QStringLiteral("LfdNr")},
                          Fall{101, QStringLiteral("Journal"), QStringLiteral("Journal"), QStringLiteral("Journal.LfdNr")},
                          Fall{401, QStringLiteral("Kontenliste"), QStringLiteral("Konten"), QStringLiteral("Konten.KontoNr")},
                          Fall{106, QString::fromUtf8("Umsatzsteuerkürzel"), QStringLiteral("UStKuerzel"), QStringLiteral("Nr")},
                          Fall{3001, QStringLiteral("GWG-Buchungen"), QStringLiteral("Journal"), QStringLiteral("Journal.LfdNr")}}) {
        SuchlisteF5 liste;
        // Without a recordset, key or SQL, everything checked below can come only from the number
        // of the kind.
        liste.SuchArt(nullptr, QString(), QString(), QFont(), Variant(), QString(), QString(), QString(), f.art);
        EXPECT_EQ(liste.Titel(), f.titel) << f.art;
        EXPECT_EQ(liste.Vorlagentabelle(), f.tabelle) << f.art;
        EXPECT_EQ(liste.SortFeld(), f.sortFeld) << f.art;
        EXPECT_EQ(liste.SortRichtung(), QStringLiteral("ASC")) << f.art;
    }
    SuchlisteF5 liste;
    liste.SuchArt(konten(), QStringLiteral("KontoNr"), QStringLiteral("SELECT * FROM Konten"), QFont(), Variant(), QString(), QString(),
                  QString(), 1);
    EXPECT_EQ(liste.LayoutName(), QStringLiteral("F5SuchlisteKonten"));
    EXPECT_EQ(liste.Sektion(), QStringLiteral("Suchliste Konten"));
    // The layout name is a prefix plus the title. The prefix F5Suchliste has 11 characters and
    // this title 36, so the name must have been cut to reach 30.
    liste.SonderTitel(QStringLiteral("Sachkonten für die Umbuchung im Jahr"));
    EXPECT_EQ(liste.LayoutName().size(), 30);
}

// Opening and closing the list stores no layout; the user's own widening of a column does, and
// a layout stored before a built-in column existed gets that column at the next opening.
TEST_F(SuchlisteF5Test, LayoutIsStoredOnlyAfterTheUserChangedItAndGainsNewBuiltInColumns)
{
    Optionen().TabellenOhneZebramuster = true;
    const auto öffnen = [&](SuchlisteF5& liste) {
        liste.SuchArt(konten(), QStringLiteral("KontoNr"), QStringLiteral("SELECT * FROM Konten"), QFont(), Variant(), QString(), QString(),
                      QString(), 1);
        zeigen(liste);
        // zeigen stops once the filter row has the focus; this round runs what is still queued at
        // that moment.
        QApplication::processEvents();
    };
    const QString datei = GridLayoutDatei();
    {
        // The block destroys the list before the file is looked for, so a write during closing or
        // destruction would be noticed too.
        SuchlisteF5 liste;
        öffnen(liste);
        liste.AuswahlBeenden(false);
        liste.SuchBookmark();
    }
    EXPECT_FALSE(QFile::exists(datei)) << "nothing stored without the user's doing";
    {
        SuchlisteF5 liste;
        öffnen(liste);
        TDBGrid& grid = *liste.TDBGrid1;
        const int spalte = grid.SpaltenIndex(QStringLiteral("Bezeichnung"));
        ASSERT_GE(spalte, 0);
        // The column is dragged 40 pixels wider through the helper, because only a change made by
        // the user may lead to a stored layout.
        SpalteZiehen(grid, spalte, grid.columnWidth(spalte) + 40);
        // Lets the grid handle the drag before the list is closed.
        testutil::EreignisseAbarbeiten();
        liste.AuswahlBeenden(false);
        liste.SuchBookmark();
    }
    ASSERT_TRUE(QFile::exists(datei)) << "a widened column is stored";

    // The stored layout as an earlier version left it: without the column "Kontoart".
    QJsonObject alles = QJsonDocument::fromJson(testutil::readFile(datei)).object();
    QJsonObject layout = alles[QStringLiteral("F5SuchlisteKonten")].toObject();
    // The array is built anew without the one column. The check after the loop makes sure that the
    // column was in the file; otherwise the test would prove nothing.
    QJsonArray spalten;
    for (const QJsonValue& v : layout[QStringLiteral("columns")].toArray())
        if (v.toObject()[QStringLiteral("dataField")].toString() != QStringLiteral("Kontoart"))
            spalten.append(v);
    ASSERT_LT(spalten.size(), layout[QStringLiteral("columns")].toArray().size());
    // toObject and toArray return copies, so the shortened array has to be put back into the
    // layout, and the layout into the whole document, before writing.
    layout[QStringLiteral("columns")] = spalten;
    alles[QStringLiteral("F5SuchlisteKonten")] = layout;
    ASSERT_TRUE(testutil::writeFile(datei, QJsonDocument(alles).toJson()));
    SuchlisteF5 liste;
    öffnen(liste);
    const TDBSpalte* art = liste.TDBGrid1->Spalte(QStringLiteral("Kontoart"));
    ASSERT_NE(art, nullptr) << "the built-in column reaches the stored layout";
    // A second grid, set up from the built-in columns alone, supplies the expected values. It gets
    // the same kind, key and direction as the list.
    TDBGrid vorgabe;
    vorgabe.DatenQuelleSetzen(konten());
    GridSpaltenEinrichten(1, konten(), vorgabe, QStringLiteral("KontoNr"), QStringLiteral("ASC"), false, false);
    EXPECT_EQ(art->Visible, vorgabe.Spalte(QStringLiteral("Kontoart"))->Visible);
    EXPECT_EQ(art->Caption, vorgabe.Spalte(QStringLiteral("Kontoart"))->Caption);
    liste.AuswahlBeenden(false);
}

TEST_F(SuchlisteF5Test, SavedQueriesAreOfferedAddedAndRemoved)
{
    vorlage(QStringLiteral("Große Beträge"), QStringLiteral("Brutto > 100"));
    // The doubled apostrophe is the SQL spelling of a single one. It has to be stored doubled,
    // because the text becomes part of the query as it stands.
    vorlage(QStringLiteral("Mit Apostroph"), QStringLiteral("Buchungstext LIKE '*''Brien*'"));
    // Belongs to another table and must not be offered in the list of bookings.
    vorlage(QStringLiteral("Konten"), QStringLiteral("KontoNr = '1000'"), QStringLiteral("Konten"));
    SuchlisteF5 liste;
    // The condition is true for all three bookings. It is there to show that the caller's
    // condition stays in the query whatever saved query is chosen.
    liste.SuchArt(journal(), QStringLiteral("LfdNr"), QStringLiteral("SELECT * FROM Journal"), QFont(), Variant(),
                  QStringLiteral("LfdNr > 0"), QString(), QString(), 2);
    zeigen(liste);
    EXPECT_EQ(liste.TDBCombo1->count(), 2) << "only the queries of the list's table";
    EXPECT_EQ(liste.VorlagenZeilen(), 2);
    EXPECT_EQ(liste.TDBCombo1->lineEdit()->placeholderText(), QStringLiteral("Keine Suchanfrage ausgewählt"));
    ASSERT_EQ(liste.Liste()->RecordCount(), 3);

    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user. The
    // test therefore emits the signal itself to start the query.
    liste.TDBCombo1->setCurrentIndex(1);
    emit liste.TDBCombo1->activated(1);
    // Both conditions stand in their own brackets, so an OR in one of them could not change the
    // meaning of the other.
    EXPECT_TRUE(liste.Abfrage().endsWith(QStringLiteral(" WHERE (LfdNr > 0) AND (Buchungstext LIKE '*''Brien*') ORDER BY LfdNr ASC")))
        << liste.Abfrage().toStdString();
    ASSERT_EQ(liste.Liste()->RecordCount(), 1);
    EXPECT_EQ(liste.Liste()->Value(QStringLiteral("LfdNr")).toLong(), 2);

    // Delete in the edit field takes the saved condition out of the query again. The caller's
    // condition remains, and the three rows return.
    QTest::keyClick(liste.TDBCombo1->lineEdit(), Qt::Key_Delete);
    EXPECT_EQ(liste.Abfrage(), QStringLiteral("SELECT * FROM Journal WHERE (LfdNr > 0) ORDER BY LfdNr ASC"));
    EXPECT_EQ(liste.Liste()->RecordCount(), 3);
    // Index -1 means that no entry is chosen; the box then shows its placeholder text.
    EXPECT_EQ(liste.TDBCombo1->currentIndex(), -1);
    EXPECT_EQ(liste.Statusbar->Caption(), QStringLiteral("Auswahl einer gespeicherten Suchanfrage, Löschen(Entf)"));
    liste.AuswahlBeenden(false);
}

TEST_F(SuchlisteF5Test, SavedQueryReadingOtherTablesIsRefusedAndTheRowsStay)
{
    // One condition reads another table through a subselect, the other tries to append a second
    // statement. Both must end in a message instead of a new set of rows.
    vorlage(QStringLiteral("Fremd"), QStringLiteral("Buchungstext IN (SELECT Wert FROM Einstellungen)"));
    vorlage(QStringLiteral("Schreibend"), QStringLiteral("1 = 1; DELETE FROM Journal"));
    SuchlisteF5 liste;
    liste.SuchArt(journal(), QStringLiteral("LfdNr"), QStringLiteral("SELECT * FROM Journal"), QFont(), Variant(), QString(), QString(),
                  QString(), 2);
    zeigen(liste);
    // The pointer is kept to show later that the list still holds the same recordset, not merely
    // one with equal rows.
    const dao::RecordsetPtr vorher = liste.Liste();
    for (int i = 0; i < 2; ++i) {
        // Answers the message with OK and records it. A new script for each round makes the count
        // of one apply to that round alone.
        Testskript skript({vbOK});
        liste.TDBCombo1->setCurrentIndex(i);
        emit liste.TDBCombo1->activated(i);
        ASSERT_EQ(skript.gezeigt().size(), 1u);
        const QString text = skript.texte().at(0);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Fehler bei der Datenermittlung!\r\rFehler: "))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\rBeschreibung: "))) << text.toStdString();
        EXPECT_EQ(skript.gezeigt().at(0).titel, QStringLiteral("QZ-Buch 36"));
        EXPECT_EQ(liste.Liste(), vorher) << "the list keeps its rows";
        EXPECT_EQ(liste.Liste()->RecordCount(), 3);
    }
    // Counted in a newly opened recordset, so this shows that the DELETE never reached the table.
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT * FROM Journal"))->RecordCount(), 3);
    liste.AuswahlBeenden(false);
}

TEST_F(SuchlisteF5Test, DropDownRowsFollowTheOptionAndTheCount)
{
    // The box shows as many rows as there are saved queries, but no more than the limit of 15: 40
    // queries give 15 rows and 3 give 3.
    for (const auto& [anzahl, zeilen] : {std::pair{40, 15}, std::pair{3, 3}}) {
        // Both rounds use the same database, so the 40 queries of the first have to go before the
        // second.
        db->Execute(QStringLiteral("DELETE FROM Filtervorlagen"));
        for (int i = 0; i < anzahl; ++i)
            vorlage(QStringLiteral("Anfrage %1").arg(i), QStringLiteral("LfdNr = %1").arg(i));
        SuchlisteF5 liste;
        liste.SuchArt(journal(), QStringLiteral("LfdNr"), QStringLiteral("SELECT * FROM Journal"), QFont(), Variant(), QString(), QString(),
                      QString(), 2);
        zeigen(liste);
        EXPECT_EQ(liste.VorlagenZeilen(), zeilen);
        EXPECT_EQ(liste.TDBCombo1->maxVisibleItems(), zeilen);
        liste.AuswahlBeenden(false);
    }
}

TEST_F(SuchlisteF5Test, EnterAndDoubleClickChooseEscAndCloseGiveNull)
{
    enum class Weg { Enter, Doppelklick, Esc, Schließen };
    for (const Weg weg : {Weg::Enter, Weg::Doppelklick, Weg::Esc, Weg::Schließen}) {
        SCOPED_TRACE(int(weg));
        auto rs = journal();
        // Puts the caller's recordset on booking 1, so that reading booking 2 at the end can only
        // be the effect of the bookmark.
        rs->MoveFirst();
        SuchlisteF5 liste;
        // The preset with an apostrophe is found by its value.
        liste.SuchArt(rs, QStringLiteral("Buchungstext"), QStringLiteral("SELECT * FROM Journal"), QFont(),
                      Variant(QStringLiteral("O'Brien Bewirtung")), QString(), QString(), QString(), 2);
        zeigen(liste);
        // The list is ordered by LfdNr although the preset names Buchungstext, so booking 2 stands
        // in row 1. Ordered by text it would be the last, in row 2.
        EXPECT_EQ(liste.TDBGrid1->Row(), 1);
        // The focus is in the filter row, so that typing filters at once.
        EXPECT_TRUE(liste.TDBGrid1->FilterBarHatFokus());
        EXPECT_TRUE(liste.Statusbar->Caption().startsWith(QStringLiteral("Sucheingabe für: "))) << liste.Statusbar->Caption().toStdString();
        switch (weg) {
        case Weg::Enter:
            // The key goes to the widget with the focus, here the filter row, just as when the
            // user has typed a filter and presses Enter.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        case Weg::Doppelklick:
            // Emits the grid's signal directly, so this covers the list's reaction and not the
            // mouse handling of the grid.
            emit liste.TDBGrid1->DblClick();
            break;
        case Weg::Esc:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case Weg::Schließen:
            liste.close();
            break;
        }
        EXPECT_FALSE(liste.isVisible());
        // Read after the list has gone, as the caller does. Escape and closing must leave it
        // empty.
        const QByteArray marke = liste.SuchBookmark();
        const bool gewählt = weg == Weg::Enter || weg == Weg::Doppelklick;
        EXPECT_EQ(marke.isEmpty(), !gewählt);
        if (gewählt) {
            // The bookmark belongs to the recordset passed to SuchArt, which is why it can be
            // applied to rs.
            rs->SetBookmark(marke);
            EXPECT_EQ(rs->Value(QStringLiteral("LfdNr")).toLong(), 2);
        }
    }
    // An empty caller recordset gives Null even after Enter.
    SuchlisteF5 leer;
    // The list's own SQL still finds three bookings, but the chosen one has no counterpart in the
    // caller's empty recordset.
    leer.SuchArt(db->OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr < 0")), QStringLiteral("LfdNr"),
                 QStringLiteral("SELECT * FROM Journal"), QFont(), Variant(), QString(), QString(), QString(), 2);
    zeigen(leer);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(leer.SuchBookmark().isEmpty());
}

TEST_F(SuchlisteF5Test, SearchColumnAndPlacementAreKeptPerTitle)
{
    {
        SuchlisteF5 liste;
        liste.SuchArt(journal(), QStringLiteral("LfdNr"), QStringLiteral("SELECT * FROM Journal"), QFont(), Variant(), QString(), QString(),
                      QStringLiteral("Belegnummer"), 2);
        zeigen(liste);
        // Typing in the filter row re-queries with the typed text as a parameter.
        const int text = liste.TDBGrid1->SpaltenIndex(QStringLiteral("Buchungstext"));
        ASSERT_GE(text, 0);
        // The column has to be set before the focus, so that the typed text goes to Buchungstext
        // and not to the column named in SuchArt.
        liste.TDBGrid1->SetCol(text);
        liste.TDBGrid1->SetFilterBarFokus(true);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("O'B"));
        // The new query runs through the event loop, so the result is there only after some
        // rounds.
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        ASSERT_TRUE(liste.Liste());
        EXPECT_EQ(liste.Liste()->RecordCount(), 1);
        // Typing in a column's filter makes it the search column, in place of the Belegnummer
        // given at the start.
        EXPECT_EQ(liste.Suchspalte(), QStringLiteral("Buchungstext"));
        liste.AuswahlBeenden(false);
        liste.SuchBookmark();
    }
    // The list has been ended and destroyed by now. Its section is made from the title, here
    // Buchungen.
    EXPECT_EQ(IniLesen(QString(), QStringLiteral("Suchliste Buchungen"), QStringLiteral("SuchlisteSpalte"), QString()),
              QStringLiteral("Buchungstext"));
    // The list of accounts has a section of its own and must not take over the column.
    EXPECT_TRUE(IniLesen(QString(), QStringLiteral("Suchliste Konten"), QStringLiteral("SuchlisteSpalte"), QString()).isEmpty());
}

// Over a join of bookings and their split lines, the preset booking and the chosen row are found by
// the key's value: the list stands on the booking's first line, and the caller's recordset (in an
// order of its own) is put on the first of its rows with that booking number.
TEST_F(SuchlisteF5Test, ChoiceOverAJoinFindsTheCallersRowByTheKey)
{
    const QString sql = QStringLiteral("SELECT Journal.*, Splittbuchungen.* FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = "
                                       "Splittbuchungen.LfdNr");
    for (const bool wählen : {true, false}) {
        SCOPED_TRACE(wählen);
        auto rufer = db->OpenRecordset(sql + QStringLiteral(" ORDER BY Journal.LfdNr DESC, LfdZeile DESC"), dao::RecordsetTyp::Dynaset);
        // Bookings 1 and 2 have no split lines and give one row each through the LEFT JOIN;
        // booking 3 gives two.
        ASSERT_EQ(rufer->RecordCount(), 4);
        // In the caller's order the last row is booking 1, at position 3. That is far from the
        // preset booking 3, so a move of this recordset shows up at once.
        rufer->MoveLast();
        SuchlisteF5 liste;
        liste.SuchArt(rufer, QStringLiteral("Journal.LfdNr"), sql, QFont(), Variant(int32_t(3)), QString(), QString(), QString(), 101);
        zeigen(liste);
        // A clone shares the bookmarks but has its own position, so searching in it does not move
        // the list's current row.
        auto zeile = liste.Liste()->Clone();
        zeile->SetBookmark(liste.TDBGrid1->Bookmark());
        EXPECT_EQ(zeile->Value(QStringLiteral("Journal.LfdNr")), Variant(int32_t(3)));
        // The other line of booking 3 is chosen.
        const Variant ersteZeile = zeile->Value(QStringLiteral("LfdZeile"));
        // Stops on the row of booking 3 whose line number differs from the one the list stands on.
        // Reaching the end would mean that there is no second line.
        for (zeile->MoveFirst(); !zeile->Eof(); zeile->MoveNext())
            if (zeile->Value(QStringLiteral("Journal.LfdNr")) == Variant(int32_t(3)) && zeile->Value(QStringLiteral("LfdZeile")) != ersteZeile)
                break;
        ASSERT_FALSE(zeile->Eof());
        ASSERT_TRUE(liste.TDBGrid1->SetBookmark(zeile->Bookmark()));
        liste.AuswahlBeenden(wählen);
        const QByteArray marke = liste.SuchBookmark();
        EXPECT_EQ(marke.isEmpty(), !wählen);
        if (!wählen) {
            // Looking up the preset and ending without a choice must both leave the caller's
            // position alone.
            EXPECT_EQ(rufer->AbsolutePosition(), 3) << "the caller's recordset stays where it was";
            continue;
        }
        // After a choice the caller's recordset already stands on the row; the bookmark only
        // repeats that position.
        EXPECT_EQ(rufer->Bookmark(), marke);
        EXPECT_EQ(rufer->AbsolutePosition(), 0);
        EXPECT_EQ(rufer->Value(QStringLiteral("Journal.LfdNr")), Variant(int32_t(3)));
        EXPECT_EQ(rufer->Value(QStringLiteral("LfdZeile")), Variant(int16_t(2)));
    }
}

// A keystroke in the filter row queries the list again; the list keeps the column that stood at
// its left edge, so that the user does not lose the place scrolled to.
TEST_F(SuchlisteF5Test, RequeryKeepsTheFirstVisibleColumn)
{
    const QString sql = QStringLiteral("SELECT Journal.*, Splittbuchungen.* FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = "
                                       "Splittbuchungen.LfdNr");
    SuchlisteF5 liste;
    liste.SuchArt(db->OpenRecordset(sql), QStringLiteral("Journal.LfdNr"), sql, QFont(), Variant(), QString(), QString(), QString(), 101);
    zeigen(liste);
    // Narrow enough that the columns do not all fit and the grid can scroll.
    liste.resize(500, 400);
    QApplication::processEvents();
    TDBGrid& grid = *liste.TDBGrid1;
    const int text = grid.SpaltenIndex(QStringLiteral("Journal.Buchungstext"));
    ASSERT_GE(text, 0);
    ASSERT_TRUE(grid.Columns(text).Visible);
    grid.SetLeftCol(text);
    QApplication::processEvents();
    ASSERT_EQ(grid.LeftCol(), text) << "the grid must be narrow enough to scroll";
    // With column 0 a grid that jumped back to the start would pass the checks below.
    ASSERT_NE(text, 0);

    // The filter row consists of edit fields whose object names end in the column index.
    QLineEdit* filter = grid.findChild<QLineEdit*>(QStringLiteral("Filter%1").arg(text));
    ASSERT_TRUE(filter);
    filter->setFocus();
    // A query puts a new recordset into the list. Comparing pointers therefore shows when it has
    // run, and the loop below gives up after 20 rounds.
    const dao::RecordsetPtr vorher = liste.Liste();
    QTest::keyClicks(filter, QStringLiteral("O"));
    for (int i = 0; i < 20 && liste.Liste() == vorher; ++i)
        QApplication::processEvents();
    ASSERT_NE(liste.Liste(), vorher) << "the keystroke queries the list again";
    // Only the text of booking 2 contains an O, and that booking has no split lines, so one row is
    // left.
    EXPECT_EQ(liste.Liste()->RecordCount(), 1);
    EXPECT_EQ(grid.LeftCol(), text);
    // Clearing the filter brings every row back, still from the same column on.
    QTest::keyClick(filter, Qt::Key_Backspace);
    // Waits for the row count to change, since one row is what the filter had left.
    for (int i = 0; i < 20 && liste.Liste()->RecordCount() == 1; ++i)
        QApplication::processEvents();
    EXPECT_EQ(liste.Liste()->RecordCount(), 4);
    EXPECT_EQ(grid.LeftCol(), text);

    // Scrolled away from the current column, a refresh from the saved-query box (removing the
    // query) does not scroll back to the current column.
    grid.SetCol(0);
    // Takes the focus out of the filter row, because this refresh comes from the box above the
    // grid. The left column is set only afterwards, so that the change of focus cannot undo it.
    liste.TDBCombo1->setFocus();
    grid.SetLeftCol(text);
    QApplication::processEvents();
    ASSERT_EQ(grid.LeftCol(), text);
    ASSERT_FALSE(grid.FilterBarHatFokus());
    const dao::RecordsetPtr davor = liste.Liste();
    // No saved query exists in this test, yet the call still queries again. The new recordset
    // checked below proves that a refresh took place.
    liste.VorlageLöschen();
    ASSERT_NE(liste.Liste(), davor);
    QApplication::processEvents();
    EXPECT_EQ(grid.LeftCol(), text);
    liste.AuswahlBeenden(false);
}

// The row drawn highlighted is the current row, whatever moved it, and Enter takes that row.
TEST_F(SuchlisteF5Test, TheHighlightedRowIsTheCurrentRow)
{
    Optionen().TabellenOhneZebramuster = true;
    auto rs = konten();
    SuchlisteF5 liste;
    liste.SuchArt(rs, QStringLiteral("KontoNr"), QStringLiteral("SELECT * FROM Konten"), QFont(), Variant(), QString(), QString(), QString(), 1);
    zeigen(liste);
    liste.resize(700, 400);
    TDBGrid& grid = *liste.TDBGrid1;
    ASSERT_TRUE(grid.FilterBarHatFokus());
    // The four accounts in the order of KontoNr: 1000, 1200, 4650 and 8400, in rows 0 to 3.
    ASSERT_EQ(grid.ZeilenAnzahl(), 4);
    using Zeilen = std::vector<long>;
    // While the filter is typed the current row stays visible.
    EXPECT_EQ(HervorgehobeneZeilen(grid), Zeilen{0});
    // Sends the key to whatever widget has the focus at that moment. The same key may thus reach
    // the filter row first and the grid afterwards.
    const auto taste = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        QApplication::processEvents();
    };
    // The first Down only leaves the filter row; the current row stays 0. The next two move it to
    // row 2.
    taste(Qt::Key_Down);
    ASSERT_FALSE(grid.FilterBarHatFokus());
    EXPECT_EQ(grid.MarqueeStyle(), 3);
    EXPECT_EQ(HervorgehobeneZeilen(grid), Zeilen{0});
    taste(Qt::Key_Down);
    taste(Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(HervorgehobeneZeilen(grid), Zeilen{2});
    EXPECT_TRUE(testutil::Bildschirmfoto(&liste, QStringLiteral("SuchlisteF5NachUntenUnten")).size() > 0);
    taste(Qt::Key_Up);
    EXPECT_EQ(HervorgehobeneZeilen(grid), Zeilen{1});
    // All rows fit on one page, so PageDown goes from row 1 to the last row.
    taste(Qt::Key_PageDown);
    EXPECT_EQ(HervorgehobeneZeilen(grid), Zeilen{3});
    // The column found two pixels from the left edge is certainly visible, so the click hits a
    // real cell.
    const int spalte = grid.columnAt(2);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, spalte)).center());
    EXPECT_EQ(HervorgehobeneZeilen(grid), Zeilen{0});
    // From here on the row is moved by code instead of by key or mouse, and the highlight has to
    // follow in the same way.
    grid.SetBookmark(grid.ZeilenBookmark(2));
    EXPECT_EQ(HervorgehobeneZeilen(grid), Zeilen{2});
    grid.SetRow(1);
    EXPECT_EQ(HervorgehobeneZeilen(grid), Zeilen{1});
    liste.ListeAbfragen();
    // Which row is current after a query is left open; only the highlight has to agree with it.
    EXPECT_EQ(HervorgehobeneZeilen(grid), Zeilen{grid.Row()});

    // Back into the filter bar (Up at the first row), then a click into the current row itself:
    // the row highlight comes back.
    grid.SetRow(0);
    taste(Qt::Key_Up);
    ASSERT_TRUE(grid.FilterBarHatFokus());
    // Style 6 applies while the filter row has the focus, style 3 while the rows have it.
    EXPECT_EQ(grid.MarqueeStyle(), 6);
    // Row 0 is already current, so the click changes no row. The style has to come back through
    // the change of focus alone.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, spalte)).center());
    QApplication::processEvents();
    EXPECT_FALSE(grid.FilterBarHatFokus());
    EXPECT_EQ(grid.MarqueeStyle(), 3);
    EXPECT_EQ(HervorgehobeneZeilen(grid), Zeilen{0});

    // A filter cell entered without typing makes its column the current one.
    const int bezeichnung = grid.SpaltenIndex(QStringLiteral("Bezeichnung"));
    ASSERT_GE(bezeichnung, 0);
    // Were this column already current, the check after Down would pass without testing anything.
    ASSERT_NE(grid.Col(), bezeichnung);
    // The mouse reason makes the change of focus look like a click into the filter cell.
    grid.findChild<QLineEdit*>(QStringLiteral("Filter%1").arg(bezeichnung))->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    taste(Qt::Key_Down);
    EXPECT_EQ(grid.Col(), bezeichnung);
    EXPECT_EQ(grid.MarqueeStyle(), 3);

    // Enter takes the highlighted row.
    taste(Qt::Key_Down);
    taste(Qt::Key_Down);
    // Down from the filter row left row 0 current, and two more presses lead to row 2.
    ASSERT_EQ(HervorgehobeneZeilen(grid), Zeilen{2});
    taste(Qt::Key_Return);
    const QByteArray marke = liste.SuchBookmark();
    ASSERT_FALSE(marke.isEmpty());
    rs->SetBookmark(marke);
    // Row 2 of the list is the third account by number, so the bookmark must put the caller's
    // recordset on 4650.
    EXPECT_EQ(rs->Value(QStringLiteral("KontoNr")).toString(), QStringLiteral("4650"));
}

TEST_F(SuchlisteF5Test, ScreenshotOfTheJournalList)
{
    QWidget haupt;
    haupt.resize(1000, 700);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Journal.*, Splittbuchungen.* FROM Journal LEFT JOIN Splittbuchungen "
                                               "ON Journal.LfdNr = Splittbuchungen.LfdNr"));
    vorlage(QStringLiteral("Große Beträge"), QStringLiteral("Brutto > 100"));
    // The list is declared after its parent and so is destroyed before it. The other way round the
    // parent would delete a child that lives on the stack.
    SuchlisteF5 liste(&haupt);
    liste.SuchArt(rs, QStringLiteral("Journal.LfdNr"),
                  QStringLiteral("SELECT Journal.*, Splittbuchungen.* FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = "
                                 "Splittbuchungen.LfdNr"),
                  QFont(), Variant(), QString(), QString(), QStringLiteral("Belegnummer"), 101);
    zeigen(liste);
    EXPECT_EQ(liste.windowTitle(), QStringLiteral("Suchliste Journal"));
    // Both tables have a Buchungstext, so the columns go by their qualified names and the split
    // text needs a heading of its own.
    EXPECT_EQ(liste.TDBGrid1->Spalte(QStringLiteral("Splittbuchungen.Buchungstext"))->Caption, QStringLiteral("Text(Splitt)"));
    // The default columns show their headings and texts whole.
    TDBGrid& grid = *liste.TDBGrid1;
    // The widths are measured in the grid's own font, since the same text takes a different width
    // in another.
    const QFontMetrics fm(grid.font());
    for (int i = 0; i < grid.SpaltenAnzahl(); ++i) {
        // Hidden columns have no width to compare.
        if (!grid.Columns(i).Visible)
            continue;
        // A heading needs 20 pixels beyond its text and a cell 8. A heading 60 pixels wide thus
        // asks for a column of at least 80.
        EXPECT_GE(grid.columnWidth(i), fm.horizontalAdvance(grid.Columns(i).Caption) + 20) << grid.Columns(i).Caption.toStdString();
        for (int z = 0; z < grid.ZeilenAnzahl(); ++z) {
            const QString text = grid.model()->index(z, i).data().toString();
            EXPECT_GE(grid.columnWidth(i), fm.horizontalAdvance(text) + 8) << text.toStdString();
        }
    }
    EXPECT_FALSE(testutil::Bildschirmfoto(&liste, QStringLiteral("SuchlisteF5")).isEmpty());
    liste.AuswahlBeenden(false);
}

}  // namespace
