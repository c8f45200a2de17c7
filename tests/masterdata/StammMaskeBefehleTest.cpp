// The record commands of the master-data window offscreen, through its tool actions and named
// fields: a new record with its proposal and defaults, a copy, a change with its protocol row,
// cancelling, deleting and the question when the window closes during an input; the detail rows
// edited in their grids and written with the record.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QCheckBox>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QPainter>
#include <QMdiSubWindow>
#include <QMdiArea>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

#include "StammMaskeUmgebung.h"
#include "Testtrigger.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Meldungsfenster.h"
#include "platform/ui/fenster/PopupTestskript.h"
#include "ui/Datensteuerung.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"
#include "ui/SuchlisteF5.h"

namespace {

QString S(const char16_t* t) { return QString::fromUtf16(t); }

class StammMaskeBefehle : public StammMaskeFensterBasis {
protected:
    void SetUp() override
    {
        StammMaskeFensterBasis::SetUp();
        // A fatal failure in the base class merely returns from its SetUp. Without this test the
        // inserts below would run on a client that may not be open.
        if (HasFatalFailure())
            return;
        // The highest account number, 4930, fixes the proposal 4931 in the test for a new account.
        // The names pass through UTF-8 so that "Bürobedarf" keeps its umlaut.
        for (const auto& [nr, name, art] : std::vector<std::tuple<const char*, const char*, const char*>>{
                 {"1000", "Kasse", "B"}, {"1200", "Bank", "B"}, {"1576", "Vorsteuer 19 %", "V"}, {"4930", "Bürobedarf", "A"}})
            db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES (?, ?, ?)"), dao::dbFailOnError,
                         {Variant(nr), Variant(QString::fromUtf8(name)), Variant(art)});
        // The single template has number 5, so a new one gets 6. Its amounts fit together, net 100
        // plus 19 percent giving gross 119, and the amount tests calculate on from there.
        db().Execute(S(u"INSERT INTO Buchungsvorlagen (Nr, Buchungstext, Ausgangskonto, Gegenkonto, UStKonto, Rechenart, EA, Brutto, "
                       u"UStProzent, UStBetrag, Netto, FreieBuchung, Kostenstelle) "
                       u"VALUES (5, 'Büromaterial', '1200', '4930', '1576', 'B', -1, 119, 19, 19, 100, 0, NULL)"),
                     dao::dbFailOnError);
        db().Execute(QStringLiteral("INSERT INTO Splittvorlagen (VorlagenNr, LfdZeile, KontoNr, Soll) VALUES (5, 1, '4930', 50)"),
                     dao::dbFailOnError);
        // Three cost centres in steps of ten: tests can move to free numbers such as 15 or 40,
        // collide with 20, and expect 31 as the next new number.
        for (const auto& [nr, text] : std::vector<std::pair<int, const char*>>{{10, "Verwaltung"}, {20, "Vertrieb"}, {30, "Lager"}})
            db().Execute(QStringLiteral("INSERT INTO Kostenstellen (Kostenstelle, Text) VALUES (?, ?)"), dao::dbFailOnError,
                         {Variant(int32_t(nr)), Variant(text)});
    }

    // Runs a tool by its name on the window that fenster holds at the moment. "Neu" starts a new
    // record while browsing and saves during an input; "Schließen" cancels an input.
    void klick(const QString& werkzeug) { fenster->ActiveBar21_ToolClick(werkzeug); }

    // Types into a field as the user does (the field's changed mark is set).
    void tippen(QWidget* feld, const QString& text)
    {
        // The focus comes first, because the keys go to the field as in real use. In a line edit
        // the old text is selected so that typing replaces it. The field is not left, so tests
        // that need the reaction to leaving it emit that signal themselves.
        feld->setFocus();
        if (auto* t = qobject_cast<QLineEdit*>(feld))
            t->selectAll();
        QTest::keyClicks(feld, text);
    }

    // First column of the first row as a whole number, -1 when no row comes back. Decimals are cut
    // off, so queries for amounts with cents multiply them first, as the AfA test does with Wert *
    // 100.
    long zahl(const QString& sql, const std::vector<Variant>& p = {})
    {
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, p);
        const long n = rs->Eof() ? -1 : long(rs->Fields(0).Value().toDouble());
        rs->Close();
        return n;
    }
};

TEST_F(StammMaskeBefehle, NeuesKontoMitVorschlagUndVorgaben)
{
    StammMaske& m = öffnen(1);
    klick(QStringLiteral("Neu"));
    ASSERT_TRUE(m.Eingabemodus);
    ASSERT_TRUE(m.Neueingabe);
    // The highest existing number, 4930, plus one. AktuelleKontoNr follows the proposal at once
    // and not first when the record is saved.
    EXPECT_EQ(m.TDBText1[0]->text(), QStringLiteral("4931"));
    EXPECT_EQ(m.AktuelleKontoNr, QStringLiteral("4931"));
    EXPECT_EQ(m.SSDBOptSet1[0]->Value(), 0);   // "Bestand"
    EXPECT_EQ(m.SSDBOptSet1[2]->Value(), 4);   // side "Ohne"
    EXPECT_EQ(m.NavigatorText(), QStringLiteral("Neueingabe"));
    tippen(m.TDBText1[1], QStringLiteral("Porto"));
    {
        // No answers are prepared, because this save should ask nothing.
        Testskript s;
        klick(QStringLiteral("Neu"));
    }
    EXPECT_FALSE(m.Eingabemodus);
    // Kontoart 'B' was never typed: it comes from the default option 0 checked above.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Konten WHERE KontoNr = '4931' AND Bezeichnung = 'Porto' AND Kontoart = 'B'")), 1);
    // The list shows the saved record.
    EXPECT_EQ(m.TDBText1[0]->text(), QStringLiteral("4931"));
    EXPECT_EQ(m.Werkzeug(QStringLiteral("Neu"))->text(), QStringLiteral("Neu<F9>"));
}

TEST_F(StammMaskeBefehle, EineKopieBehältJedesFeldAußerDemSchlüssel)
{
    StammMaske& m = öffnen(3);
    // The mark holds for one new record. Starting the input consumes it, as the check further down
    // shows, so the next "Neu" starts without a copy.
    m.NeuKopieren = true;
    klick(QStringLiteral("Neu"));
    ASSERT_TRUE(m.Neueingabe);
    // The copy gets the next free number, 5 + 1, while the text comes from the source.
    EXPECT_EQ(m.TDBNumber1[4]->Value().toDouble(), 6.0);
    EXPECT_EQ(m.TDBText1[4]->text(), S(u"Büromaterial"));
    EXPECT_FALSE(m.NeuKopieren);
    testutil::Bildschirmfoto(&m, QStringLiteral("StammMaske_Vorlage_Kopie"));
    {
        Testskript s;
        klick(QStringLiteral("Neu"));
        EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(u'|').toStdString();
    }
    ASSERT_FALSE(m.Eingabemodus);
    // Every column of the copy equals the source's, but the number and the stamp.
    dao::RecordsetPtr quelle = db().OpenRecordset(QStringLiteral("SELECT * FROM Buchungsvorlagen WHERE Nr = 5"), dao::RecordsetTyp::Snapshot);
    dao::RecordsetPtr kopie = db().OpenRecordset(QStringLiteral("SELECT * FROM Buchungsvorlagen WHERE Nr = 6"), dao::RecordsetTyp::Snapshot);
    ASSERT_FALSE(kopie->Eof());
    // The loop runs over the source's own columns and finds them in the copy by name, so a column
    // added to the table later is checked without a change here.
    for (int i = 0; i < quelle->FieldCount(); ++i) {
        const QString f = quelle->Fields(i).Name();
        if (f == QLatin1String("Nr") || f.startsWith(S(u"Geändert")))
            continue;
        EXPECT_EQ(kopie->Fields(f).Value().toString(), quelle->Fields(f).Value().toString()) << f.toStdString();
    }
    // Detail rows are not copied.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Splittvorlagen WHERE VorlagenNr = 6")), 0);
}

TEST_F(StammMaskeBefehle, ÄndernSchreibtEineProtokollzeileUnterDemAktuellenSchlüssel)
{
    struct Fall {
        const char* name;
        bool protokoll;
        long zeilen;
    };
    for (const Fall& f : {Fall{"Protokoll an", true, 1}, Fall{"Protokoll aus", false, 0}}) {
        SCOPED_TRACE(f.name);
        // Both cases count protocol rows from zero, so the rows of the first must not reach the
        // second.
        db().Execute(QStringLiteral("DELETE FROM ProtokollKostenstellen"));
        OffenerMandant().StammdatenProtokollAktiv = f.protokoll;
        StammMaske& m = öffnen(5);
        klick(S(u"Ändern"));
        ASSERT_TRUE(m.Eingabemodus);
        ASSERT_FALSE(m.Neueingabe);
        // The window remembers the key with which the change began. It needs it to find the
        // record, since the key field itself is about to be overtyped.
        EXPECT_EQ(m.AktuelleKostenstelle.toDouble(), 10.0);
        // Text and key change together. The save must update record 10 in place: afterwards 15
        // exists and 10 is gone, so no second record was inserted.
        tippen(m.TDBText1[5], QStringLiteral("Verwaltung Nord"));
        tippen(m.TDBNumber1[9], QStringLiteral("15"));
        Testskript s;
        klick(QStringLiteral("Neu"));
        EXPECT_FALSE(m.Eingabemodus);
        EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Kostenstellen WHERE Kostenstelle = 15 AND Text = 'Verwaltung Nord'")), 1);
        EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Kostenstellen WHERE Kostenstelle = 10")), 0);
        EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM ProtokollKostenstellen")), f.zeilen);
        // The protocol row joins the new key 15 with the old text "Verwaltung": it keeps the
        // contents from before the change but is filed under the key by which the record is found
        // now.
        EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM ProtokollKostenstellen WHERE Kostenstelle = 15 AND Text = 'Verwaltung'")),
                  f.zeilen);
        EXPECT_EQ(m.AktuelleKostenstelle.toDouble(), 15.0);
        // Put it back for the next case.
        db().Execute(QStringLiteral("UPDATE Kostenstellen SET Kostenstelle = 10, Text = 'Verwaltung' WHERE Kostenstelle = 15"));
        // Drops the window, so the next case starts with a fresh one on the restored data and
        // under its own protocol setting.
        fenster.reset();
    }
}

TEST_F(StammMaskeBefehle, EinAbgelehnterSatzBleibtInDerEingabe)
{
    StammMaske& m = öffnen(5);
    klick(S(u"Ändern"));
    // Number 20 belongs to another cost centre, so the key check must stop the save before
    // anything is written.
    tippen(m.TDBNumber1[9], QStringLiteral("20"));
    Testskript s({vbOK});
    klick(QStringLiteral("Neu"));
    EXPECT_EQ(s.texte(), QStringList{S(u"Die geänderte Kostenstellen-Nr ist bereits vorhanden!\rBitte geben Sie eine noch nicht "
                                       u"vorhandene bzw. die alte Kostenstellen-Nr ein und speichern dann erneut.")});
    // A refusal must cost no typing: the input stays open with the rejected number in its field,
    // and the save tool is enabled again for the next try.
    EXPECT_TRUE(m.Eingabemodus);
    EXPECT_EQ(m.TDBNumber1[9]->Value().toDouble(), 20.0);
    EXPECT_TRUE(m.Werkzeug(QStringLiteral("Neu"))->isEnabled());
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Kostenstellen")), 3);
}

TEST_F(StammMaskeBefehle, AbbruchEinerNeueingabeKehrtZurZeileZurück)
{
    StammMaske& m = öffnen(5);
    m.ActiveBar21_ToolClick(QStringLiteral("Neu"));   // list on its first row
    ASSERT_TRUE(m.Neueingabe);
    // The highest cost centre, 30, plus one.
    EXPECT_EQ(m.TDBNumber1[9]->Value().toDouble(), 31.0);
    tippen(m.TDBText1[5], QStringLiteral("Verworfen"));
    klick(S(u"Schließen"));
    EXPECT_FALSE(m.Eingabemodus);
    // Cancelling reads the row on which "Neu" was started, so neither the proposed 31 nor the
    // typed text is left in the fields.
    EXPECT_EQ(m.TDBNumber1[9]->Value().toDouble(), 10.0);
    EXPECT_EQ(m.TDBText1[5]->text(), QStringLiteral("Verwaltung"));
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Kostenstellen")), 3);
}

TEST_F(StammMaskeBefehle, LöschenZeigtDenNächstenSatz)
{
    StammMaske& m = öffnen(5);
    // The middle record: the one after it follows; the last: the one before it.
    m.SSDBData1->Clicked(8);
    // The navigator click has moved the list from 10 to 20, the middle one of the three.
    ASSERT_EQ(m.TDBNumber1[9]->Value().toDouble(), 20.0);
    {
        Testskript s({vbYes});
        klick(S(u"Löschen"));
        EXPECT_EQ(s.texte(), QStringList{S(u"Möchten Sie den Datensatz löschen?")});
    }
    // With 20 gone, the record that followed it moves up.
    EXPECT_EQ(m.TDBNumber1[9]->Value().toDouble(), 30.0);
    {
        Testskript s({vbYes});
        klick(S(u"Löschen"));
    }
    // 30 was the last row, so there is no following record and the one before it, 10, is shown.
    EXPECT_EQ(m.TDBNumber1[9]->Value().toDouble(), 10.0);
    {
        Testskript nein({vbNo});
        klick(S(u"Löschen"));
    }
    // Three records less two deletions; the answer No has left the last one alone.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Kostenstellen")), 1);
    {
        Testskript s({vbYes});
        klick(S(u"Löschen"));
    }
    // An empty table is a regular state: the navigator says so, "Löschen" has nothing to work on
    // and is disabled, and "Neu" stays open as the way out.
    EXPECT_EQ(m.NavigatorText(), QStringLiteral("Keine Daten vorhanden"));
    EXPECT_FALSE(m.Werkzeug(S(u"Löschen"))->isEnabled());
    EXPECT_TRUE(m.Werkzeug(QStringLiteral("Neu"))->isEnabled());
}

TEST_F(StammMaskeBefehle, SchließenWährendDerEingabeFragt)
{
    const QString frage = S(u"Die Daten werden gerade bearbeitet!\r\rMöchten Sie eventuelle Änderungen/Eingaben speichern?");
    StammMaske& m = öffnen(5);
    klick(S(u"Ändern"));
    // 20 is taken, so the save that follows the answer Yes is bound to be refused.
    tippen(m.TDBNumber1[9], QStringLiteral("20"));
    // Yes with a refused record keeps the window open and the input.
    {
        // Two answers in the order of the boxes: Yes to the question, then OK to the refusal.
        // close() must report false, or the window would go away together with the unsaved input.
        Testskript s({vbYes, vbOK});
        EXPECT_FALSE(m.close());
        ASSERT_EQ(s.texte().size(), 2);
        EXPECT_EQ(s.texte()[0], frage);
        EXPECT_EQ(s.gezeigt()[0].titel, m.windowTitle());
        EXPECT_TRUE(s.texte()[1].endsWith(QStringLiteral("Das Speichern muß daher abgebrochen werden.")));
    }
    EXPECT_TRUE(m.Eingabemodus);
    // Yes with a valid record saves it.
    tippen(m.TDBNumber1[9], QStringLiteral("40"));
    {
        Testskript s({vbYes});
        // The same way out with the free number 40: the save succeeds, no further box appears and
        // close() goes through.
        EXPECT_TRUE(m.close());
    }
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Kostenstellen WHERE Kostenstelle = 40 AND Text = 'Verwaltung'")), 1);
    // No drops the input.
    StammMaske& n = öffnen(5);
    klick(S(u"Ändern"));
    tippen(n.TDBText1[5], QStringLiteral("Weg damit"));
    {
        Testskript s({vbNo});
        EXPECT_TRUE(n.close());
    }
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Kostenstellen WHERE Text = 'Weg damit'")), 0);
}

TEST_F(StammMaskeBefehle, UStKürzelBekommtDieNiedrigsteFreieLaufendeNummer)
{
    // Numbers 0, 1 and 3 leave a gap at 2. The proposal must fill it and not go on with 4, so this
    // kind counts differently from the accounts and cost centres.
    for (int n : {0, 1, 3})
        db().Execute(QStringLiteral("INSERT INTO UStKuerzel (LfdNr, Nr, UStKonto, UStProzent) VALUES (?, ?, '1576', 19)"), dao::dbFailOnError,
                     {Variant(int16_t(n)), Variant(int16_t(n))});
    StammMaske& m = öffnen(106);
    klick(QStringLiteral("Neu"));
    ASSERT_TRUE(m.Neueingabe);
    EXPECT_EQ(m.TDBNumber1[11]->Value().toDouble(), 2.0);
    tippen(m.TDBNumber1[12], QStringLiteral("7"));
    {
        Testskript s;
        klick(QStringLiteral("Neu"));
    }
    // The short code's Nr was not typed either; it was stored with the same value as LfdNr.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM UStKuerzel WHERE LfdNr = 2 AND Nr = 2 AND UStProzent = 7")), 1);
    // Together with 0 to 3 this fills all ten places from 0 to 9.
    for (int n : {4, 5, 6, 7, 8, 9})
        db().Execute(QStringLiteral("INSERT INTO UStKuerzel (LfdNr, Nr, UStKonto, UStProzent) VALUES (?, ?, '1576', 19)"), dao::dbFailOnError,
                     {Variant(int16_t(n)), Variant(int16_t(n))});
    // The limit is checked when "Neu" is clicked, before an input begins, so the window stays in
    // browsing mode and nothing has to be cancelled.
    Testskript s({vbOK});
    klick(QStringLiteral("Neu"));
    EXPECT_EQ(s.texte(), QStringList{S(u"Es können nur maximal 10 Umsatzsteuerkürzel verwaltet werden!")});
    EXPECT_FALSE(m.Eingabemodus);
}

TEST_F(StammMaskeBefehle, EineNeueAnlageBekommtIhreAfATabelle)
{
    StammMaske& m = öffnen(4);
    klick(QStringLiteral("Neu"));
    ASSERT_TRUE(m.Neueingabe);
    // The table of assets is empty, so numbering starts at 1.
    EXPECT_EQ(m.TDBNumber1[17]->Value().toDouble(), 1.0);
    EXPECT_EQ(m.SSDBOptSet1[5]->Value(), 0);   // linear
    EXPECT_EQ(m.SSDBOptSet1[6]->Value(), 0);   // full year
    tippen(m.TDBText1[20], QStringLiteral("Laptop"));
    auto* bestand = m.KontoAusgang;
    auto* aufwand = m.KontoGegen;
    // The accounts are combo boxes bound to the data control, so their values are set through it
    // and not by keys.
    m.Data1->WertSetzen(bestand, Variant("1000"));
    m.Data1->WertSetzen(aufwand, Variant("4930"));
    tippen(m.TDBDate1[0], QStringLiteral("10.01.2024"));
    tippen(m.TDBNumber1[18], QStringLiteral("1000"));
    // Three years ask for 100 / 3 = 33.33 percent. The 30 typed next contradicts this, which
    // brings up the message; the duration wins and 33.33 is stored.
    tippen(m.TDBNumber1[21], QStringLiteral("3"));
    tippen(m.TDBNumber1[22], QStringLiteral("30"));
    tippen(m.TDBNumber1[20], QStringLiteral("1"));
    {
        Testskript s({vbOK});
        klick(QStringLiteral("Neu"));
        EXPECT_EQ(s.texte(), QStringList{S(u"Der AfA-Prozentwert entspricht nicht dem errechneten Wert\rvon 100 / AfA-Jahre und wurde daher "
                                           u"auf die Abschreibungsdauer angepaßt!")});
    }
    ASSERT_FALSE(m.Eingabemodus);
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Anlagen WHERE Nr = 1 AND AfAProzent = 33.33 AND AfAArt = 'L'")), 1);
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM AFATabellen WHERE AnlageNr = 1")), 3);
    // Two years take 33.33 percent of 1000, that is 333.30 each. The last year takes the remaining
    // 333.40 less the 1 typed into TDBNumber1[20], so 332.40. The factor 100 turns this into the
    // whole number that zahl can return.
    EXPECT_EQ(zahl(QStringLiteral("SELECT Wert * 100 FROM AFATabellen WHERE AnlageNr = 1 AND Jahr = 2026")), 33240);
    // The plan's page shows the rows of the asset.
    m.TabOne1->setCurrentIndex(1);
    // Gives the page its pending events before the rows of its grid are counted.
    QApplication::processEvents();
    EXPECT_EQ(m.TDBGrid2[3]->ZeilenAnzahl(), 3);
    testutil::Bildschirmfoto(&m, QStringLiteral("StammMaske_Anlage_AfATabelle"));
}

TEST_F(StammMaskeBefehle, VorlagenbeträgeFolgenRechenartUndKonten)
{
    // Account 4930 now names 1576 as its automatic VAT account, and 1576 has 7 percent. The
    // template still holds 19 percent, so the checks can tell the stored rate from the account's
    // own.
    db().Execute(QStringLiteral("UPDATE Konten SET AutomatikUST = '1576' WHERE KontoNr = '4930'"), dao::dbFailOnError);
    db().Execute(QStringLiteral("UPDATE Konten SET UStProzent = 7 WHERE KontoNr = '1576'"), dao::dbFailOnError);
    StammMaske& m = öffnen(3);
    klick(S(u"Ändern"));
    ASSERT_TRUE(m.Eingabemodus);
    // "Brutto": only the gross amount is open; VAT and net follow it.
    EXPECT_TRUE(m.TDBNumber1[5]->isEnabled());
    EXPECT_FALSE(m.TDBNumber1[6]->isEnabled());
    EXPECT_FALSE(m.TDBNumber1[7]->isEnabled());
    tippen(m.TDBNumber1[5], QStringLiteral("238"));
    emit m.TDBNumber1[5]->editingFinished();
    // The stored 19 percent still applies: 238 / 1.19 = 200 net, leaving 38 VAT.
    EXPECT_EQ(m.TDBNumber1[6]->Value().toCurrency(), Currency::fromUnits(38));
    EXPECT_EQ(m.TDBNumber1[7]->Value().toCurrency(), Currency::fromUnits(200));
    // "Netto": the gross amount follows the net one.
    m.SSDBOptSet1[4]->SetValue(2);
    // The window reacts to the Click signal, so the test sends it after setting the option.
    emit m.SSDBOptSet1[4]->Click(2);
    EXPECT_FALSE(m.TDBNumber1[5]->isEnabled());
    EXPECT_TRUE(m.TDBNumber1[7]->isEnabled());
    // Net 200 is now the basis, and 200 + 38 gives the same gross amount as before.
    EXPECT_EQ(m.TDBNumber1[5]->Value().toCurrency(), Currency::fromUnits(238));
    // The VAT account brings its percentage; a contra account without automatic VAT account
    // empties it and the VAT.
    m.Data1->WertSetzen(m.KontoUSt, Variant("1576"));
    emit m.KontoUSt->ItemChange();
    // Account 1576 brings its own 7 percent, and 7 percent of net 200 is 14.
    EXPECT_EQ(m.UStProzentsatz->Value().toDouble(), 7.0);
    EXPECT_EQ(m.TDBNumber1[6]->Value().toCurrency(), Currency::fromUnits(14));
    m.Data1->WertSetzen(m.KontoGegen, Variant("1000"));
    emit m.KontoGegen->ItemChange();
    // Account 1000 has no automatic VAT account. The old one must not stay behind, as it would go
    // on taxing a posting that no longer has VAT.
    EXPECT_TRUE(m.KontoUSt->BoundText().isEmpty());
    EXPECT_EQ(m.UStProzentsatz->Value().toDouble(), 0.0);
    EXPECT_EQ(m.TDBNumber1[6]->Value().toCurrency(), Currency());
    m.Data1->WertSetzen(m.KontoGegen, Variant("4930"));
    emit m.KontoGegen->ItemChange();
    EXPECT_EQ(m.KontoUSt->BoundText(), QStringLiteral("1576"));
    Testskript s;
    klick(QStringLiteral("Neu"));
    // The stored row shows what the detour leaves: Rechenart 'N', gross equal to net at 200 and
    // VAT 0, although account 1576 has come back with 4930.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Buchungsvorlagen WHERE Nr = 5 AND Rechenart = 'N' AND Brutto = 200 AND "
                                  "UStBetrag = 0 AND UStKonto = '1576'")),
              1);
}

TEST_F(StammMaskeBefehle, PlatzhalterImBuchungstext)
{
    StammMaske& m = öffnen(3);
    // Browsing: F7 offers nothing.
    {
        // The script notes every popup that appears; the list must stay empty, since a placeholder
        // may not change a record outside an input.
        TestPopupskript p;
        m.TDBText1[4]->setFocus();
        QTest::keyClick(m.TDBText1[4], Qt::Key_F7);
        EXPECT_TRUE(p.gezeigt().empty());
    }
    klick(S(u"Ändern"));
    m.TDBText1[4]->setFocus();
    // The placeholder goes in at the cursor, so position 0 puts it in front of the existing text.
    m.TDBText1[4]->setCursorPosition(0);
    {
        // The choice counts from 1 while the list counts from 0: choice 2 is g.einträge[1], which
        // inserts {GegKtoNr}, and choice 23 further below is g.einträge[22], "Abbruch".
        TestPopupskript p({2});
        QTest::keyClick(m.TDBText1[4], Qt::Key_F7);
        ASSERT_EQ(p.gezeigt().size(), 1u);
        const GezeigtesPopup& g = p.gezeigt()[0];
        EXPECT_EQ(g.einträge.size(), 23);
        EXPECT_EQ(g.einträge[0], S(u"für das Gegenkonto als Konto-Bezeichnung"));
        EXPECT_EQ(g.einträge[20], S(u"für den Monat plus Jahr - 1(Monat) aus dem Buchungsdatum"));
        EXPECT_EQ(g.einträge[22], QStringLiteral("Abbruch;Ende"));
        EXPECT_EQ(g.titel, S(u"Platzhalter-Variable für einen Buchungstext einsetzen:"));
        EXPECT_FALSE(g.mitIconCheck);
        // Built a second time from the recorded entries, just for the picture.
        Popupfenster bild = PopupfensterBauen(g.einträge, false, g.titel);
        bild.menü->adjustSize();
        testutil::Bildschirmfoto(bild.menü.get(), QStringLiteral("StammMaske_Platzhaltermenue"));
    }
    EXPECT_EQ(m.TDBText1[4]->text(), S(u"{GegKtoNr}Büromaterial"));
    // F7 in another text field does nothing; "Abbruch" inserts nothing.
    {
        TestPopupskript p({23});
        QTest::keyClick(m.TDBText1[4], Qt::Key_F7);
        // The number field has no placeholders. One popup is therefore recorded for two key
        // presses, the one from the text field.
        m.TDBNumber1[4]->setFocus();
        QTest::keyClick(m.TDBNumber1[4], Qt::Key_F7);
        EXPECT_EQ(p.gezeigt().size(), 1u);
    }
    EXPECT_EQ(m.TDBText1[4]->text(), S(u"{GegKtoNr}Büromaterial"));
}

TEST_F(StammMaskeBefehle, DauerbuchungenNurFürFehlendeMonate)
{
    // March exists already with day 15; the button has to fill the other eleven months around it.
    db().Execute(QStringLiteral("INSERT INTO Dauerbuchungen (VorlagenNr, Monat, Tag) VALUES (5, 3, 15)"), dao::dbFailOnError);
    StammMaske& m = öffnen(3);
    klick(S(u"Ändern"));
    m.TabOne1->setCurrentIndex(1);
    const QString frage = S(u"Möchten Sie Jahreswerte für die Angaben\rzur Dauerbuchung eintragen lassen?");
    {
        // One Yes for each click. The question has its second button as default, so a quick Enter
        // does not write rows.
        Testskript s({vbYes, vbYes});
        m.Command1[5]->click();
        m.Command1[5]->click();
        EXPECT_EQ(s.texte(), (QStringList{frage, frage}));
        EXPECT_EQ(s.gezeigt()[0].vorgabeKnopf(), vbDefaultButton2);
    }
    // 1 + 11 = 12 after the first click. The second click finds no month missing and adds nothing,
    // and March still has a single row.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Dauerbuchungen WHERE VorlagenNr = 5")), 12);
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Dauerbuchungen WHERE VorlagenNr = 5 AND Monat = 3")), 1);
    // Twelve rows and the line for a new one.
    EXPECT_EQ(m.Detailentwürfe[1].Zeilen.Count(1), 12);
    EXPECT_EQ(m.TDBGrid2[1]->ZeilenAnzahl(), 13);
    // Cancelling a change keeps the rows already written.
    klick(S(u"Schließen"));
    // The button writes to the table at once and not into the draft, so cancelling the change of
    // an existing template does not take these rows back.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Dauerbuchungen WHERE VorlagenNr = 5")), 12);

    // Cancelling a new template removes the rows written for it in this edit only.
    db().Execute(QStringLiteral("INSERT INTO Dauerbuchungen (VorlagenNr, Monat, Tag) VALUES (6, 2, 1)"), dao::dbFailOnError);
    klick(QStringLiteral("Neu"));
    // The proposed number 6 meets the leftover February row inserted just above. That row belongs
    // to no edit and must outlive the cancelled input.
    ASSERT_EQ(m.TDBNumber1[4]->Value().toDouble(), 6.0);
    {
        Testskript s({vbYes});
        m.Command1[5]->click();
    }
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Dauerbuchungen WHERE VorlagenNr = 6")), 12);
    klick(S(u"Schließen"));
    // Of the twelve rows the eleven written in this input are removed and the old February row
    // remains. Template 5 keeps its twelve, so the removal stays with the new number.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Dauerbuchungen WHERE VorlagenNr = 6")), 1);
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Dauerbuchungen WHERE VorlagenNr = 5")), 12);
}

TEST_F(StammMaskeBefehle, GWGAusDemJournal)
{
    // An expense booking (net 400, gross 476) on 4855, a split booking with one line in range, a
    // booking of the year before, and one on another account.
    for (const char* sql : {
             "INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('4855', 'GWG', 'A')",
             "INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('0480', 'BGA', 'B')",
             "INSERT INTO Journal (LfdNr, Belegdatum, Ausgangskonto, Gegenkonto, Buchungstext, Brutto, Netto, EA, Splittbuchung) "
             "VALUES (1, '2024-03-05', '1200', '4855', 'Drucker', 476, 400, -1, 0)",
             "INSERT INTO Journal (LfdNr, Belegdatum, Ausgangskonto, Buchungstext, Brutto, Netto, EA, Splittbuchung) "
             "VALUES (2, '2024-04-01', '1200', 'Sammelrechnung', 700, 700, -1, -1)",
             "INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, Buchungstext, Soll) VALUES (2, 1, '0480', 'Regal', 300)",
             "INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, Buchungstext, Soll) VALUES (2, 2, '4930', 'Papier', 400)",
             "INSERT INTO Journal (LfdNr, Belegdatum, Ausgangskonto, Gegenkonto, Buchungstext, Brutto, Netto, EA, Splittbuchung) "
             "VALUES (3, '2023-12-30', '1200', '4855', 'Vorjahr', 300, 300, -1, 0)"})
        db().Execute(QString::fromUtf8(sql), dao::dbFailOnError);
    // The search covers the year typed into the mask, so the client's own reporting period is
    // noted here and compared at the end.
    const Date vonVorher = OffenerMandant().ZeitraumVon, bisVorher = OffenerMandant().ZeitraumBis;
    StammMaske& m = öffnen(108);
    klick(QStringLiteral("Neu"));
    ASSERT_TRUE(m.Eingabemodus);
    // Year 2024, amounts from 150 to 410 and two accounts written with stray blanks. The printer
    // fits by its net 400, while its gross 476 would be too high. "Papier" is posted to 4930,
    // which is not listed, and "Vorjahr" fits by amount and account but lies in 2023.
    m.TDBNumber1[33]->SetValue(Variant(int16_t(2024)));
    m.TDBNumber1[34]->SetValue(Variant(150.0));
    m.TDBNumber1[35]->SetValue(Variant(410.0));
    m.TDBText1[29]->setText(QStringLiteral(" 4855 , 0480 "));
    QStringList gefunden;
    // This hook takes the place of the choice dialog. It receives the bookings found and returns
    // the bookmark of the chosen one. Here it notes every row and picks the first, so the test
    // needs no modal window.
    StammMaske::GWGBuchungswahl() = [&](StammMaske&, const dao::RecordsetPtr& rs, const QString&, const QString&,
                                        const std::vector<Variant>&) {
        QByteArray erste;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            gefunden << rs->Fields(QStringLiteral("BuchungText")).Value().toString() + QLatin1Char('/')
                            + rs->Fields(QStringLiteral("SollKto")).Value().toString();
            if (erste.isEmpty())
                erste = rs->Bookmark();
        }
        return erste;
    };
    m.Command1[8]->click();
    // The hook outlives this test and its lambda refers to local variables, so it has to be
    // removed before they go.
    StammMaske::GWGBuchungswahl() = nullptr;
    EXPECT_EQ(gefunden, (QStringList{QStringLiteral("Drucker/4855"), QStringLiteral("Regal/0480")}));
    EXPECT_EQ(m.TDBText1[27]->text(), QStringLiteral("Drucker"));
    EXPECT_EQ(m.TDBText1[28]->text(), QStringLiteral("Drucker"));
    // The purchase value is taken from the net amount of the booking, and the booking's text fills
    // both text fields above.
    EXPECT_EQ(m.TDBNumber1[32]->Value().toCurrency(), Currency::fromUnits(400));
    EXPECT_EQ(m.TDBDate1[4]->Value().toDate(), Date::fromYmd(2024, 3, 5));
    EXPECT_EQ(m.KontoAusgang->BoundText(), QStringLiteral("4855"));
    // The program's reporting period stays as it was.
    EXPECT_EQ(OffenerMandant().ZeitraumVon, vonVorher);
    EXPECT_EQ(OffenerMandant().ZeitraumBis, bisVorher);
}

TEST_F(StammMaskeBefehle, KontoblattUndProtokoll)
{
    StammMaske& m = öffnen(5);
    // The protocol switched off: the message and nothing else.
    OffenerMandant().StammdatenProtokollAktiv = false;
    {
        // With the protocol switched off the command ends after one message, so no window factory
        // is needed yet.
        Testskript s({vbOK});
        klick(QStringLiteral("Protokoll"));
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith(S(u"Die Protokoll-Funktion ist ausgeschaltet! Sie können\r")));
    }
    // Switched on: the protocol window gets the record's key; a deletion it undid shows in the list.
    OffenerMandant().StammdatenProtokollAktiv = true;
    QVariantMap übergeben;
    // This factory replaces the protocol window: it keeps the data passed to it and returns a
    // plain dialog. The property StammGeaendert tells the caller that master data has changed and
    // the list must be read again.
    FensterfabrikRegistrieren(QStringLiteral("Protokollierung"), [&](const Fensteraufruf& aufruf) -> QWidget* {
        übergeben = aufruf.Daten.toMap();
        auto* d = new QDialog();
        d->setProperty("StammGeaendert", true);
        // The timer fires once events are processed again, so the dialog can be shown and waited
        // for before it closes itself. With d as context the call is dropped if the dialog is
        // destroyed earlier.
        QTimer::singleShot(0, d, [this, d] {
            db().Execute(QStringLiteral("INSERT INTO Kostenstellen (Kostenstelle, Text) VALUES (5, 'Wiederhergestellt')"));
            d->accept();
        });
        return d;
    });
    klick(QStringLiteral("Protokoll"));
    EXPECT_EQ(übergeben.value(QStringLiteral("Schlüssel")).toString(), QStringLiteral("10"));
    EXPECT_EQ(übergeben.value(QStringLiteral("Schlüsselfeld")).toString(), QStringLiteral("Kostenstelle"));
    EXPECT_EQ(übergeben.value(QStringLiteral("StammArt")).toInt(), 5);
    // Three cost centres plus the restored 5 show that the list was read again. The mask stays on
    // 10, although 5 sorts before it.
    EXPECT_EQ(m.Data1->RecordCount(), 4);
    EXPECT_EQ(m.TDBNumber1[9]->Value().toDouble(), 10.0);

    // The account sheet opens on the account and the display year.
    fenster.reset();
    StammMaske& k = öffnen(1);
    QString konto;
    int16_t jahr = 0;
    // The opener is one setting for the whole program. The old one is returned and must be put
    // back after the click, because the lambda writes to local variables of this test.
    const KontoblattÖffner vorher = KontoblattÖffnerSetzen([&](const QString& kt, int16_t j, int16_t, int16_t) {
        konto = kt;
        jahr = j;
    });
    k.ActiveBar21_ToolClick(QStringLiteral("Kontoblatt"));
    KontoblattÖffnerSetzen(vorher);
    // The first account of the list and the client's year, with no input from the user.
    EXPECT_EQ(konto, QStringLiteral("1000"));
    EXPECT_EQ(jahr, 2024);
}

TEST_F(StammMaskeBefehle, DieSplittseiteZeigtDieZeilenDerVorlage)
{
    db().Execute(QStringLiteral("INSERT INTO Splittvorlagen (VorlagenNr, LfdZeile, KontoNr, Buchungstext, Haben) VALUES (5, 2, '1576', 'Vorsteuer', 19)"),
                 dao::dbFailOnError);
    // A line of template 6 that must not show up on the page of template 5, whether as a row or in
    // the totals.
    db().Execute(QStringLiteral("INSERT INTO Splittvorlagen (VorlagenNr, LfdZeile, KontoNr, Buchungstext, Soll) VALUES (6, 1, '4930', 'Fremd', 7)"),
                 dao::dbFailOnError);
    db().Execute(QStringLiteral("INSERT INTO Buchungsvorlagen (Nr, Buchungstext) VALUES (6, 'Andere')"), dao::dbFailOnError);
    StammMaske& m = öffnen(3);
    m.TabOne1->setCurrentIndex(2);
    QApplication::processEvents();
    // Only the rows of the shown template, in line order.
    ASSERT_EQ(m.TDBGrid2[2]->ZeilenAnzahl(), 2);
    EXPECT_EQ(m.TDBGrid2[2]->CellValue(m.TDBGrid2[2]->SpaltenIndex(QStringLiteral("KontoNr")), 0).toString(), QStringLiteral("4930"));
    EXPECT_EQ(m.TDBGrid2[2]->CellValue(m.TDBGrid2[2]->SpaltenIndex(QStringLiteral("KontoNr")), 1).toString(), QStringLiteral("1576"));
    // The footers add up the shown rows alone: 50 debit and 19 credit, without the 7 of template
    // 6.
    EXPECT_EQ(m.TDBGrid2[2]->Spalte(QStringLiteral("Soll"))->FooterText, QStringLiteral("50,00"));
    EXPECT_EQ(m.TDBGrid2[2]->Spalte(QStringLiteral("Haben"))->FooterText, QStringLiteral("19,00"));
    testutil::Bildschirmfoto(&m, QStringLiteral("StammMaske_Vorlage_Splittbuchung"));
    // The next template shows its own.
    m.SSDBData1->Clicked(8);
    // The detail grid follows the record: template 6 has a single line.
    EXPECT_EQ(m.TDBGrid2[2]->ZeilenAnzahl(), 1);
}

TEST_F(StammMaskeBefehle, VorlagenNrTauschen)
{
    db().Execute(QStringLiteral("INSERT INTO Buchungsvorlagen (Nr, Buchungstext) VALUES (6, 'Andere')"), dao::dbFailOnError);
    // Template 5 has a split line and template 6 a recurring booking, so the swap has to move
    // detail rows in both directions.
    db().Execute(QStringLiteral("INSERT INTO Dauerbuchungen (VorlagenNr, Monat, Tag) VALUES (6, 4, 1)"), dao::dbFailOnError);
    StammMaske& m = öffnen(3);
    ASSERT_EQ(m.TDBNumber1[4]->Value().toDouble(), 5.0);
    Testskript s;
    m.ActiveBar21_ToolClick(QStringLiteral("Nr + 1"));
    // The numbers stay, contents and detail rows change places; the list follows the content.
    EXPECT_EQ(zahl(S(u"SELECT COUNT(*) FROM Buchungsvorlagen WHERE Nr = 6 AND Buchungstext = 'Büromaterial'")), 1);
    // Both numbers exist before and after; what changes places are the contents and the detail
    // rows, which hang on the template number.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Buchungsvorlagen WHERE Nr = 5 AND Buchungstext = 'Andere'")), 1);
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Splittvorlagen WHERE VorlagenNr = 6")), 1);
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Dauerbuchungen WHERE VorlagenNr = 5")), 1);
    // The mask stays with the moved content and therefore shows 6 now. A second "Nr + 1" would act
    // on this same template.
    EXPECT_EQ(m.TDBNumber1[4]->Value().toDouble(), 6.0);
    EXPECT_EQ(m.TDBText1[4]->text(), S(u"Büromaterial"));
    // On the last row "Nr + 1" changes nothing.
    m.ActiveBar21_ToolClick(QStringLiteral("Nr + 1"));
    // 6 is the highest number, so there is no partner to swap with and the command leaves the data
    // as they are.
    EXPECT_EQ(zahl(S(u"SELECT COUNT(*) FROM Buchungsvorlagen WHERE Nr = 6 AND Buchungstext = 'Büromaterial'")), 1);
    // "Nr - 1" takes it back.
    m.ActiveBar21_ToolClick(QStringLiteral("Nr - 1"));
    EXPECT_EQ(zahl(S(u"SELECT COUNT(*) FROM Buchungsvorlagen WHERE Nr = 5 AND Buchungstext = 'Büromaterial'")), 1);
    EXPECT_EQ(m.TDBNumber1[4]->Value().toDouble(), 5.0);
}

TEST_F(StammMaskeBefehle, KostenstelleninfoEinerAnlage)
{
    db().Execute(QStringLiteral("UPDATE Kostenstellen SET Kostenstellentext = 'Büro Nord' WHERE Kostenstelle = 10"), dao::dbFailOnError);
    db().Execute(QStringLiteral("INSERT INTO Anlagen (Nr, Suchname) VALUES (1, 'Laptop')"), dao::dbFailOnError);
    StammMaske& m = öffnen(4);
    klick(S(u"Ändern"));
    ASSERT_TRUE(m.Eingabemodus);
    struct Fall {
        const char* eingabe;
        const char16_t* info;
    };
    // 99 does not exist and 20 exists without a text; both must clear the line, or the text of 10
    // would stand beside a foreign number. The second 10 shows that the text comes back after an
    // empty one.
    for (const Fall& f : {Fall{"10", u"Büro Nord"}, Fall{"99", u""}, Fall{"20", u""}, Fall{"10", u"Büro Nord"}}) {
        SCOPED_TRACE(f.eingabe);
        tippen(m.TDBNumber1[24], QString::fromLatin1(f.eingabe));
        // The lookup runs when the field is left, so the signal is sent by hand after typing.
        emit m.TDBNumber1[24]->editingFinished();
        EXPECT_EQ(m.KostenstellenInfotext->text(), S(f.info));
    }
    // An emptied field empties the text.
    m.TDBNumber1[24]->clear();
    emit m.TDBNumber1[24]->editingFinished();
    EXPECT_TRUE(m.KostenstellenInfotext->text().isEmpty());
    Testskript s;
    klick(S(u"Schließen"));
}

TEST_F(StammMaskeBefehle, StatushilfeBeimFokus)
{
    StammMaske& m = öffnen(3);
    klick(S(u"Ändern"));
    ASSERT_TRUE(m.Eingabemodus);
    // The tool tips are set here because the status texts are built from them: a number field puts
    // "Eingabe" in front, a check box appends "ein/aus". The option group has a fixed text of its
    // own.
    m.TDBNumber1[5]->setToolTip(QStringLiteral("Bruttobetrag"));
    m.Check1[5]->setToolTip(QStringLiteral("Freie Buchung"));
    const struct {
        QWidget* feld;
        QString text;
    } fälle[] = {
        {m.TDBNumber1[5], QStringLiteral("Eingabe Bruttobetrag")},
        {m.Check1[5], QStringLiteral("Freie Buchung ein/aus")},
        {m.SSDBOptSet1[4]->findChild<QRadioButton*>(), S(u"Rechenart für die Buchungsbeträge auswählen")},
    };
    for (const auto& f : fälle) {
        ASSERT_NE(f.feld, nullptr);
        // Cleared before every focus change, so a text left over from the previous field cannot
        // pass for the new one.
        Statustext(QString());
        f.feld->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(LetzterStatustext(), f.text) << f.feld->objectName().toStdString();
    }
    // A text field: the common field help names it.
    Statustext(QString());
    m.TDBText1[4]->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(LetzterStatustext().startsWith(QStringLiteral("Eingabefeld "))) << LetzterStatustext().toStdString();
    {
        Testskript s;
        klick(S(u"Schließen"));
    }

    // The client's ELSTER address lines say what they are used for.
    fenster.reset();
    StammMaske& k = öffnen(107);
    klick(S(u"Ändern"));
    ASSERT_TRUE(k.Eingabemodus);
    // With the tool tip set, the common field help can be checked word for word here, not by its
    // beginning alone.
    k.TDBText1[9]->setToolTip(QStringLiteral("Straße (ELSTER)"));
    k.TDBText1[9]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(LetzterStatustext(), S(u"Eingabefeld Straße (ELSTER)"));
    Testskript s;
    klick(S(u"Schließen"));
}

TEST_F(StammMaskeBefehle, KostenstellenlisteAmNummernfeld)
{
    // Text and asset are prepared so that a choice shows in two places: the number changes from 10
    // to 20, and the text beside it appears.
    db().Execute(QStringLiteral("UPDATE Kostenstellen SET Kostenstellentext = 'Außendienst' WHERE Kostenstelle = 20"), dao::dbFailOnError);
    db().Execute(QStringLiteral("INSERT INTO Anlagen (Nr, Suchname, Kostenstelle) VALUES (1, 'Laptop', 10)"), dao::dbFailOnError);
    StammMaske& m = öffnen(4);
    klick(S(u"Ändern"));
    ASSERT_TRUE(m.Eingabemodus);
    // The list shows the cost centres; the row of 20 is chosen.
    long zeilen = -1;
    // Must be called before the key is sent. The list is modal, so the key press does not return
    // until it is closed, and the choice has to be queued beforehand. nehmen is captured by value,
    // as wählen has ended by the time the timer fires.
    const auto wählen = [&](bool nehmen) {
        QTimer::singleShot(0, [&, nehmen] {
            auto* liste = qobject_cast<SuchlisteF5*>(QApplication::activeModalWidget());
            ASSERT_NE(liste, nullptr);
            const dao::RecordsetPtr rs = liste->Liste();
            // The count is taken to the outside, where it also proves that the list really opened:
            // it would still be -1 otherwise.
            zeilen = rs ? rs->RecordCount() : -1;
            if (nehmen && rs)
                for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                    if (rs->Fields(QStringLiteral("Kostenstelle")).Value().toDouble() == 20.0) {
                        liste->TDBGrid1->SetBookmark(rs->Bookmark());
                        break;
                    }
            liste->AuswahlBeenden(nehmen);
        });
    };
    // The window manager gives the activation back to the mask when the list closes.
    const auto aktivieren = [&m] {
        // Later keys would miss their field if the mask were not the active window again, so the
        // test waits until it is.
        QApplication::setActiveWindow(&m);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m, 60000));
    };
    wählen(true);
    m.TDBNumber1[24]->setFocus();
    QTest::keyClick(m.TDBNumber1[24], Qt::Key_F4);
    EXPECT_EQ(zeilen, 3);
    // Choosing writes the number, fetches the text beside it and leaves the focus in the field
    // from which the list was opened.
    EXPECT_EQ(m.TDBNumber1[24]->Value().toDouble(), 20.0);
    EXPECT_EQ(m.KostenstellenInfotext->text(), S(u"Außendienst"));
    EXPECT_EQ(m.focusWidget(), m.TDBNumber1[24]);
    aktivieren();
    // Nothing chosen: the field keeps its value.
    zeilen = -1;
    wählen(false);
    // Alt+Down opens the same list as F4. Three rows were counted, but leaving without a choice
    // keeps 20.
    QTest::keyClick(m.TDBNumber1[24], Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(zeilen, 3);
    EXPECT_EQ(m.TDBNumber1[24]->Value().toDouble(), 20.0);
    aktivieren();
    // Another number field has no list.
    TDBNumber* anderes = nullptr;
    // Any visible, enabled and bound number field will do; the loop keeps the last match. Bound
    // fields are asked for so that the comparison is made with a real input field of the record.
    for (TDBNumber* n : m.TDBNumber1)
        if (n && n != m.TDBNumber1[24] && n->isVisibleTo(&m) && n->isEnabled() && !Datensteuerung::DataField(n).isEmpty())
            anderes = n;
    ASSERT_NE(anderes, nullptr);
    anderes->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), anderes);
    // If a list did open, the timer would note it and close it, so the test fails with a message
    // and does not hang in a modal window.
    bool offen = false;
    QTimer::singleShot(0, [&offen] {
        if (auto* liste = qobject_cast<SuchlisteF5*>(QApplication::activeModalWidget())) {
            offen = true;
            liste->AuswahlBeenden(false);
        }
    });
    QTest::keyClick(anderes, Qt::Key_F4);
    // Lets the queued check run before its result is judged.
    QApplication::processEvents();
    EXPECT_FALSE(offen) << anderes->objectName().toStdString();
    Testskript s;
    klick(S(u"Schließen"));
}

// Typing into a cell of a detail grid as the user does: the grid's cell is set through its model.
bool zelleSetzen(TDBGrid* g, long zeile, const QString& feld, const QString& text)
{
    // Row and column are set first, because the checks of the grid work on its current cell, and
    // moving to another row takes the row in edit. The result is false when the value is refused.
    g->SetRow(zeile);
    g->SetCol(g->SpaltenIndex(feld));
    return g->model()->setData(g->model()->index(int(zeile), g->SpaltenIndex(feld)), text, Qt::EditRole);
}

TEST_F(StammMaskeBefehle, SplittzeilenImGridBisZumSpeichern)
{
    db().Execute(QStringLiteral("INSERT INTO Splittvorlagen (VorlagenNr, LfdZeile, KontoNr, Haben) VALUES (5, 2, '1576', 19)"),
                 dao::dbFailOnError);
    // The stored lines as "line:account:debit:credit", read from the table and not from the grid.
    // Comparing this before and after shows whether anything was written too early.
    const auto zeilen = [this] {
        QStringList l;
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Splittvorlagen WHERE VorlagenNr = 5 ORDER BY LfdZeile"),
                                                  dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext())
            l << rs->Fields(QStringLiteral("LfdZeile")).Value().toString() + u':' + rs->Fields(QStringLiteral("KontoNr")).Value().toString() + u':'
                     + rs->Fields(QStringLiteral("Soll")).Value().toString() + u':' + rs->Fields(QStringLiteral("Haben")).Value().toString();
        return l;
    };
    const QStringList vorher = zeilen();
    ASSERT_EQ(vorher, (QStringList{QStringLiteral("1:4930:50:"), QStringLiteral("2:1576::19")}));
    StammMaske& m = öffnen(3);
    klick(S(u"Ändern"));
    ASSERT_TRUE(m.Eingabemodus);
    m.TabOne1->setCurrentIndex(2);
    QApplication::processEvents();
    TDBGrid* g = m.TDBGrid2[2];
    ASSERT_TRUE(g->AllowUpdate);
    ASSERT_EQ(g->ZeilenAnzahl(), 3);   // two lines and the line for a new one

    // A line carries one side only; 0 empties the cell.
    ASSERT_TRUE(zelleSetzen(g, 0, QStringLiteral("Haben"), QStringLiteral("20,00")));
    // The buffer holds the row in edit; the draft receives it with Update. The credit of 20 has
    // pushed out the debit of 50.
    EXPECT_TRUE(g->PufferWert(g->SpaltenIndex(QStringLiteral("Soll"))).isNullOrEmpty());
    ASSERT_TRUE(zelleSetzen(g, 0, QStringLiteral("Soll"), QStringLiteral("0")));
    EXPECT_TRUE(g->PufferWert(g->SpaltenIndex(QStringLiteral("Soll"))).isNullOrEmpty());
    EXPECT_EQ(g->PufferWert(g->SpaltenIndex(QStringLiteral("Haben"))).toCurrency(), Currency::fromDouble(20));
    ASSERT_TRUE(g->Update());
    EXPECT_EQ(g->Spalte(QStringLiteral("Haben"))->FooterText, QStringLiteral("39,00"));
    EXPECT_TRUE(g->Spalte(QStringLiteral("Soll"))->FooterText.isEmpty());
    // An unknown account is refused with its message.
    {
        Testskript s({vbOK});
        // The account is checked when the cell is set, not first when the row is taken or the
        // record is saved.
        EXPECT_FALSE(zelleSetzen(g, 1, QStringLiteral("KontoNr"), QStringLiteral("9999")));
        EXPECT_EQ(s.texte(), QStringList{S(u"Das angegebene Konto in der Splittzeile ist nicht vorhanden!\r\rBitte korrigieren Sie die Eingabe!")});
    }
    // A new line follows the last one.
    ASSERT_TRUE(zelleSetzen(g, 2, QStringLiteral("KontoNr"), QStringLiteral("1200")));
    ASSERT_TRUE(zelleSetzen(g, 2, QStringLiteral("Soll"), QStringLiteral("30")));
    ASSERT_TRUE(g->Update());
    ASSERT_EQ(m.Detailentwürfe[2].Zeilen.Count(1), 3);
    // Neither number was typed: the line number continues after 2, and the template number comes
    // from the record in input.
    EXPECT_EQ(m.Detailentwürfe[2].Wert(2, QStringLiteral("LfdZeile")).toDouble(), 3.0);
    EXPECT_EQ(m.Detailentwürfe[2].Wert(2, QStringLiteral("VorlagenNr")).toDouble(), 5.0);
    // Ctrl+Delete deletes line 1; the lines are numbered again.
    g->SetRow(0);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(m.Detailentwürfe[2].Zeilen.Count(1), 2);
    // After the deletion 2 and 3 have become 1 and 2, so the line numbers have no gap when they
    // are written.
    EXPECT_EQ(m.Detailentwürfe[2].Wert(0, QStringLiteral("LfdZeile")).toDouble(), 1.0);
    EXPECT_EQ(m.Detailentwürfe[2].Wert(1, QStringLiteral("LfdZeile")).toDouble(), 2.0);
    // The deleted line had just its credit of 20, so the 30 of the new line is the whole debit.
    EXPECT_EQ(g->Spalte(QStringLiteral("Soll"))->FooterText, QStringLiteral("30,00"));
    testutil::Bildschirmfoto(&m, QStringLiteral("StammMaske_Vorlage_Splittzeilen_Eingabe"));
    EXPECT_EQ(zeilen(), vorher) << "nothing is written before the record is saved";

    // Cancelling drops the lines in input.
    {
        Testskript s;
        klick(S(u"Schließen"));
    }
    // The draft is thrown away, and the grid shows the two stored lines again, without the line
    // for a new one.
    ASSERT_FALSE(m.Eingabemodus);
    EXPECT_EQ(zeilen(), vorher);
    EXPECT_EQ(m.TDBGrid2[2]->ZeilenAnzahl(), 2);

    // The same edit saved: the lines go in with the template.
    klick(S(u"Ändern"));
    g = m.TDBGrid2[2];
    g->setFocus();
    g->SetRow(0);
    // Shift+Delete deletes a line just like Ctrl+Delete above. The line for a new row moves up to
    // index 1, where the next values are typed.
    QTest::keyClick(g, Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_TRUE(zelleSetzen(g, 1, QStringLiteral("KontoNr"), QStringLiteral("1200")));
    ASSERT_TRUE(zelleSetzen(g, 1, QStringLiteral("Soll"), QStringLiteral("30")));
    {
        // The row still in edit is taken with the save.
        Testskript s;
        klick(QStringLiteral("Neu"));
    }
    ASSERT_FALSE(m.Eingabemodus);
    EXPECT_EQ(zeilen(), (QStringList{QStringLiteral("1:1576::19"), QStringLiteral("2:1200:30:")}));
    EXPECT_EQ(m.TDBGrid2[2]->ZeilenAnzahl(), 2);
}

TEST_F(StammMaskeBefehle, DetailzeilenMitDemSatzGeschriebenOderVerworfen)
{
    // A cost centre's budgets: a row needs its account and budget; the total becomes the budget.
    StammMaske& k = öffnen(5);
    klick(S(u"Ändern"));
    ASSERT_TRUE(k.Eingabemodus);
    TDBGrid* b = k.TDBGrid2[5];
    // The account is left out on purpose. A single cell may be incomplete for a while; the row is
    // checked when it is taken.
    ASSERT_TRUE(zelleSetzen(b, 0, QStringLiteral("Budget"), QStringLiteral("100")));
    {
        Testskript s({vbOK});
        EXPECT_FALSE(b->Update());
        EXPECT_EQ(s.texte(), QStringList{S(u"Die Spalte für die KontoNr fehlt noch!\r\rBitte ergänzen Sie die Eingabe!")});
        // After the refusal the cursor stands in the column that is missing, so the user can go on
        // typing there.
        EXPECT_EQ(b->Columns(b->Col()).DataField, QStringLiteral("KontoNr"));
    }
    ASSERT_TRUE(zelleSetzen(b, 0, QStringLiteral("KontoNr"), QStringLiteral("4930")));
    ASSERT_TRUE(b->Update());
    ASSERT_TRUE(zelleSetzen(b, 1, QStringLiteral("KontoNr"), QStringLiteral("1200")));
    ASSERT_TRUE(zelleSetzen(b, 1, QStringLiteral("Budget"), QStringLiteral("50,50")));
    ASSERT_TRUE(b->Update());
    // 100 + 50.50. The total of the rows overwrites the budget field of the record itself.
    EXPECT_EQ(k.TDBNumber1[30]->Value().toCurrency(), Currency::fromDouble(150.5));
    // Deleting a row: the budget follows the total; deleting the last one leaves it (the total is 0).
    b->SetRow(0);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Delete);
    // 150.50 less the deleted 100. This grid accepts Delete without a modifier key.
    EXPECT_EQ(k.TDBNumber1[30]->Value().toCurrency(), Currency::fromDouble(50.5));
    b->SetRow(0);
    QTest::keyClick(b, Qt::Key_Delete);
    EXPECT_EQ(k.Detailentwürfe[5].Zeilen.Count(1), 0);
    EXPECT_EQ(k.TDBNumber1[30]->Value().toCurrency(), Currency::fromDouble(50.5));
    ASSERT_TRUE(zelleSetzen(b, 0, QStringLiteral("KontoNr"), QStringLiteral("4930")));
    ASSERT_TRUE(zelleSetzen(b, 0, QStringLiteral("Budget"), QStringLiteral("80")));
    ASSERT_TRUE(b->Update());
    {
        Testskript s;
        klick(QStringLiteral("Neu"));
    }
    ASSERT_FALSE(k.Eingabemodus);
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM KostenstellenKontenBudget WHERE Kostenstelle = 10")), 1);
    // Row and record went in together; of the earlier rows nothing was stored, since they were
    // deleted before the save.
    EXPECT_EQ(zahl(QStringLiteral("SELECT Budget FROM KostenstellenKontenBudget WHERE Kostenstelle = 10 AND KontoNr = '4930'")), 80);

    // A failing write of the record leaves its detail rows unwritten too, and the input open.
    klick(S(u"Ändern"));
    b = k.TDBGrid2[5];
    ASSERT_TRUE(zelleSetzen(b, 1, QStringLiteral("KontoNr"), QStringLiteral("1200")));
    ASSERT_TRUE(zelleSetzen(b, 1, QStringLiteral("Budget"), QStringLiteral("5")));
    ASSERT_TRUE(b->Update());
    {
        // Blocks changes to the cost centre table as long as the object lives. The check after it
        // makes sure that the block works, as the test would otherwise pass or fail for the wrong
        // reason.
        testutil::Schreibsperre sperre(db(), QStringLiteral("Kostenstellen"), testutil::Ändern);
        ASSERT_TRUE(sperre.aktiv());
        Testskript s({vbOK});
        klick(QStringLiteral("Neu"));
        EXPECT_EQ(s.texte().size(), 1);
    }
    EXPECT_TRUE(k.Eingabemodus);
    // Still the one row from the first save: record and detail rows are written as a unit, so a
    // failure of one must not leave the other behind.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM KostenstellenKontenBudget WHERE Kostenstelle = 10")), 1);
    EXPECT_EQ(k.Detailentwürfe[5].Zeilen.Count(1), 2) << "the rows in input stay";
    {
        Testskript s;
        // The block has ended with its scope, and the same input can be saved without typing
        // anything again.
        klick(QStringLiteral("Neu"));
    }
    EXPECT_FALSE(k.Eingabemodus);
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM KostenstellenKontenBudget WHERE Kostenstelle = 10")), 2);
}

TEST_F(StammMaskeBefehle, AnlagengridsSetzenDieAfATabellenmarke)
{
    // A plan that fits together: 1000 over two years at 50 percent, 500 in 2023 with 500
    // remaining, then 499 down to a residual value of 1.
    for (const char* sql : {"INSERT INTO Anlagen (Nr, Suchname, Ausgangskonto, Gegenkonto, Anschaffungsdatum, Anschaffungswert, AfADauer, AfAProzent, "
                            "AfAArt, Aufteilungsart) VALUES (1, 'Laptop', '1200', '4930', '2023-01-10', 1000, 2, 50, 'L', 'J')",
                            "INSERT INTO AFATabellen (AnlageNr, Jahr, Wert, Restwert) VALUES (1, 2023, 500, 500)",
                            "INSERT INTO AFATabellen (AnlageNr, Jahr, Wert, Restwert) VALUES (1, 2024, 499, 1)"})
        db().Execute(QString::fromLatin1(sql), dao::dbFailOnError);
    StammMaske& m = öffnen(4);
    klick(S(u"Ändern"));
    ASSERT_TRUE(m.Eingabemodus);
    TDBGrid* afa = m.TDBGrid2[3];
    TDBGrid* änderungen = m.TDBGrid2[4];
    ASSERT_EQ(afa->ZeilenAnzahl(), 2);
    // More than the residual value of the year before is refused.
    {
        Testskript s({vbOK});
        // The residual value of 2023 is 500, so 600 in the row of 2024 would take off more than is
        // left.
        EXPECT_FALSE(zelleSetzen(afa, 1, QStringLiteral("Wert"), QStringLiteral("600")));
        EXPECT_EQ(s.texte(), QStringList{S(u"Der AfA-Betrag kann nicht größer als der Restwert des Vorjahres sein!")});
    }
    // 450 stays below the 500. Taking the row sets AfATabelleGeändert, the mark that the plan was
    // edited by hand.
    ASSERT_TRUE(zelleSetzen(afa, 1, QStringLiteral("Wert"), QStringLiteral("450")));
    ASSERT_TRUE(afa->Update());
    EXPECT_TRUE(m.AfATabelleGeändert);
    // A value change without its number is refused; complete, it clears the mark again.
    ASSERT_TRUE(zelleSetzen(änderungen, 0, QStringLiteral("Datum"), QStringLiteral("01.06.2024")));
    ASSERT_TRUE(zelleSetzen(änderungen, 0, QStringLiteral("AfAWert"), QStringLiteral("25")));
    {
        Testskript s({vbOK});
        EXPECT_FALSE(änderungen->Update());
        EXPECT_EQ(s.texte(), QStringList{S(u"Die Spalte für die Nr fehlt noch!\r\rBitte ergänzen Sie die Eingabe!")});
        // As in the budget grid, the refusal leads the cursor to the missing column.
        EXPECT_EQ(änderungen->Columns(änderungen->Col()).DataField, QStringLiteral("Nr"));
    }
    ASSERT_TRUE(zelleSetzen(änderungen, 0, QStringLiteral("Nr"), QStringLiteral("1")));
    ASSERT_TRUE(änderungen->Update());
    EXPECT_FALSE(m.AfATabelleGeändert);
    EXPECT_EQ(änderungen->Spalte(QStringLiteral("AfAWert"))->FooterText, QStringLiteral("25,00"));
    // The asset's number is filled in from the record, as the grid does not take it from the user.
    EXPECT_EQ(m.Detailentwürfe[4].Wert(0, QStringLiteral("AnlageNr")).toDouble(), 1.0);
    m.TabOne1->setCurrentIndex(1);
    QApplication::processEvents();
    testutil::Bildschirmfoto(&m, QStringLiteral("StammMaske_Anlage_Detailgrids_Eingabe"));
    {
        Testskript s;
        klick(QStringLiteral("Neu"));
    }
    ASSERT_FALSE(m.Eingabemodus);
    EXPECT_EQ(zahl(S(u"SELECT COUNT(*) FROM AnlageWertänderungen WHERE AnlageNr = 1 AND Nr = 1")), 1);
}

TEST_F(StammMaskeBefehle, MonatsbudgetsImJahresgridUndJahresdatenBeimSchließen)
{
    const QString frage = S(u"Die Jahresdaten wurden bearbeitet!\r\rMöchten Sie eventuelle Änderungen/Eingaben speichern?");
    // The budget is read from the table, so the closing question is judged by what was stored. The
    // value is -1 if the account has no row yet, which is why it is compared with the start and
    // not with 0.
    const auto budget = [this] { return zahl(QStringLiteral("SELECT Budget FROM Kontenwerte WHERE KontoNr = '1000'")); };
    const long vorher = budget();
    // Opens a window on account 1000 in input mode with the year page in front and returns its
    // grid. EXPECT is used here because ASSERT needs a function without a return value.
    const auto bearbeiten = [this] {
        StammMaske& m = öffnen(1);
        EXPECT_EQ(m.TDBText1[0]->text(), QStringLiteral("1000"));
        klick(S(u"Ändern"));
        EXPECT_TRUE(m.Eingabemodus);
        m.TabOne1->setCurrentIndex(1);
        QApplication::processEvents();
        return m.TDBGrid2[0];
    };
    // Grid rows count from 0 while the table behind them counts from 1, so row 12 is the sum and
    // row 0 the first month. Column 4 holds the month budgets.
    const auto setzen = [](TDBGrid* g, int zeile, int spalte, const char* text) {
        g->SetRow(zeile);
        g->SetCol(spalte);
        return g->model()->setData(g->model()->index(zeile, spalte), QString::fromUtf8(text), Qt::EditRole);
    };
    TDBGrid* g = bearbeiten();
    // Only the month budgets take input: not the total rows, not the other columns, no text
    // (named in the number message).
    EXPECT_FALSE(setzen(g, 12, 4, "5"));
    // Column 1 is the debit column; its totals come from the postings and cannot be typed.
    EXPECT_FALSE(setzen(g, 0, 1, "5"));
    {
        Testskript s({vbOK});
        EXPECT_FALSE(setzen(g, 0, 4, "viel"));
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith(QStringLiteral("Sie haben keine gültige Zahl eingegeben!"))) << s.texte()[0].toStdString();
    }
    ASSERT_TRUE(setzen(g, 0, 4, "100"));
    ASSERT_TRUE(setzen(g, 1, 4, "50"));   // leaving the row takes it
    // Just the 100: the first row was taken when the cursor moved on, while the 50 is still being
    // edited in the second.
    EXPECT_EQ(fenster->Budget->Value().toCurrency(), Currency::fromDouble(100));
    EXPECT_EQ(fenster->JahreswerteTabelle.Value(13, 4).toString(), QString()) << "the total row keeps nothing typed";
    // The total rows stand out.
    for (const auto& [zeile, farbe] : {std::pair{12, QColor(255, 255, 0)}, std::pair{13, QColor(0, 255, 0)}, std::pair{3, QColor()}}) {
        // Grid row 12 is the sum in yellow and row 13 the end balance in green. For a month the
        // style keeps its default, an invalid colour, which means that none is set.
        TDBZeilenstil stil;
        g->FetchRowStyle(zeile, QByteArray(), stil);
        EXPECT_EQ(stil.BackColor, farbe) << zeile;
    }
    testutil::Bildschirmfoto(fenster.get(), QStringLiteral("StammMaske_Konten_Monatsbudgets"));
    // Closing with only the year values edited asks for them alone: No drops them.
    {
        Testskript s({vbNo});
        // The record itself was not touched, so the question for the year data is the one box that
        // appears, and after No the window may close.
        EXPECT_TRUE(fenster->close());
        EXPECT_EQ(s.texte(), QStringList{frage});
        EXPECT_EQ(s.gezeigt()[0].titel, fenster->windowTitle());
    }
    EXPECT_EQ(budget(), vorher);
    // Yes writes them, the row still in edit included.
    g = bearbeiten();
    ASSERT_TRUE(setzen(g, 0, 4, "100"));
    ASSERT_TRUE(setzen(g, 1, 4, "50"));
    {
        Testskript s({vbYes});
        EXPECT_TRUE(fenster->close());
        EXPECT_EQ(s.texte(), QStringList{frage});
    }
    // 100 + 50: the second month was still in edit when the window closed and must be taken before
    // the year is written.
    EXPECT_EQ(budget(), 150);
    // Without any change the input simply ends.
    bearbeiten();
    {
        // No answers are prepared: an input without changes must not ask, and the budget stays at
        // 150.
        Testskript s;
        EXPECT_TRUE(fenster->close());
    }
    EXPECT_EQ(budget(), 150);
}

TEST_F(StammMaskeBefehle, TastenDerDetailgrids)
{
    // Two lines with different accounts and texts are needed to see a line move.
    db().Execute(QStringLiteral("INSERT INTO Splittvorlagen (VorlagenNr, LfdZeile, KontoNr, Buchungstext, Haben) VALUES (5, 2, '1576', 'Steuer', 19)"),
                 dao::dbFailOnError);
    StammMaske& m = öffnen(3);
    klick(S(u"Ändern"));
    m.TabOne1->setCurrentIndex(2);
    QApplication::processEvents();
    TDBGrid* g = m.TDBGrid2[2];
    // A reference to the window's own draft, so it shows every later change and is valid as long
    // as the window exists.
    Detailzeilen& d = m.Detailentwürfe[2];
    g->setFocus();
    // The status line names the column in edit.
    g->SetRow(0);
    g->SetCol(g->SpaltenIndex(QStringLiteral("Buchungstext")));
    EXPECT_EQ(LetzterStatustext(), S(u"Eingabe Spalte: Buchungstext"));
    // Ctrl+Down moves line 1 below line 2; the numbers stay in place.
    QTest::keyClick(g, Qt::Key_Down, Qt::ControlModifier);
    // The contents of the two lines have changed places, while the numbers 1 and 2 stay with their
    // positions.
    EXPECT_EQ(d.Wert(0, QStringLiteral("KontoNr")).toString(), QStringLiteral("1576"));
    EXPECT_EQ(d.Wert(1, QStringLiteral("KontoNr")).toString(), QStringLiteral("4930"));
    EXPECT_EQ(d.Wert(0, QStringLiteral("LfdZeile")).toDouble(), 1.0);
    EXPECT_EQ(d.Wert(1, QStringLiteral("LfdZeile")).toDouble(), 2.0);
    EXPECT_EQ(g->Row(), 1) << "the cursor goes with the line";
    EXPECT_EQ(g->Col(), g->SpaltenIndex(QStringLiteral("Buchungstext")));
    // F6 on the new row takes the text of the line above; Enter in its last column takes the row.
    g->SetRow(2);
    g->SetCol(g->SpaltenIndex(QStringLiteral("KontoNr")));
    // After the move the line above the new row is the one with 4930, so F6 fetches this account.
    QTest::keyClick(g, Qt::Key_F6);
    EXPECT_EQ(g->PufferWert(g->SpaltenIndex(QStringLiteral("KontoNr"))).toString(), QStringLiteral("4930"));
    ASSERT_TRUE(g->model()->setData(g->model()->index(2, g->SpaltenIndex(QStringLiteral("Haben"))), QStringLiteral("7"), Qt::EditRole));
    g->SetCol(g->SpaltenIndex(QStringLiteral("Haben")));
    // Enter in another column would not do: the row is complete in its last one, and taking it
    // opens the next new row.
    QTest::keyClick(g, Qt::Key_Return);
    ASSERT_EQ(d.Zeilen.Count(1), 3);
    EXPECT_EQ(d.Wert(2, QStringLiteral("LfdZeile")).toDouble(), 3.0);
    EXPECT_EQ(g->AddNewMode(), 1) << "the next new row is current";
    {
        Testskript s;
        klick(QStringLiteral("Neu"));
    }
    ASSERT_FALSE(m.Eingabemodus);
    EXPECT_EQ(zahl(QStringLiteral("SELECT LfdZeile FROM Splittvorlagen WHERE VorlagenNr = 5 AND KontoNr = '1576'")), 1);
    // Two lines on 4930: the one that was moved and the one filled with F6.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Splittvorlagen WHERE VorlagenNr = 5 AND KontoNr = '4930'")), 2);
    // While browsing the grid's help names the grid.
    g->setFocus();
    // The signal is sent by hand, so the help text does not depend on whether setFocus really
    // changed the focus.
    emit g->GotFocus();
    EXPECT_EQ(LetzterStatustext(), S(u"Splittbuchungsangaben"));
}

}  // namespace

// An access key runs its command and types nothing: Alt+E in the record list starts the change,
// the field that gets the focus keeps the record's text, and F9 saves without a question.
TEST_F(StammMaskeBefehle, AltEÄndertOhneEtwasZuTippen)
{
    struct Fall {
        int16_t art;
        const char* sql;   // counts the record unchanged
    };
    const Fall fälle[] = {
        {StammArtCode::Konten, "SELECT COUNT(*) FROM Konten WHERE KontoNr IN ('1000', '1200', '1576', '4930')"},
        {StammArtCode::Vorlagen, "SELECT COUNT(*) FROM Buchungsvorlagen WHERE Nr = 5 AND Buchungstext = 'Büromaterial'"},
        {StammArtCode::Kostenstellen, "SELECT COUNT(*) FROM Kostenstellen WHERE Kostenstelle IN (10, 20, 30)"},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.art);
        // Counted before the window opens and again after the save, so a record altered by a stray
        // letter lowers the number.
        const long vorher = zahl(QString::fromUtf8(fall.sql));
        StammMaske& m = öffnen(fall.art);
        m.TDBGrid1->setFocus();
        QApplication::processEvents();
        // No answers are prepared; the empty list of texts at the end proves that F9 asked
        // nothing.
        Testskript s;
        // Through the window, as the windowing system delivers a key: the tool runs on the key's
        // shortcut check and moves the focus, and the key itself then reaches the focused field.
        ASSERT_TRUE(m.windowHandle());
        QTest::keyClick(m.windowHandle(), Qt::Key_E, Qt::AltModifier);
        QApplication::processEvents();
        ASSERT_TRUE(m.Eingabemodus);
        auto* zeile = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(zeile) << "the change starts in a field";
        // A key that got through would append or insert an "e" in the focused field. The changed
        // mark is tested as well, because it would reveal typing even where the text looks right.
        EXPECT_FALSE(zeile->text().endsWith(QLatin1Char('e'))) << zeile->objectName().toStdString() << ": " << zeile->text().toStdString();
        if (auto* feld = qobject_cast<TDBFeld*>(zeile)) {
            EXPECT_FALSE(feld->DataChanged) << feld->objectName().toStdString();
        }
        // F9 goes to the focused field and not to the window, as it does when a user saves while
        // the cursor is in a field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        QApplication::processEvents();
        EXPECT_FALSE(m.Eingabemodus);
        EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(zahl(QString::fromUtf8(fall.sql)), vorher);
        // Each kind gets a window of its own, so focus and input state of one case do not reach
        // the next.
        fenster.reset();
    }
}

// The question whether the depreciation table follows a change, shown as the real box while the
// window sits in the MDI area of a main window: "Anschaffungswert" and "AfA-Dauer", typed by keys,
// the duration still being typed when F9 saves, show their new values on the screen behind the box
// (what the window last put on the screen, not what it would paint now).
// Showing the window in the main window runs no event loop: a call queued before the show (as Qt
// queues the deletion of a layout's style animation) waits until the show has returned, for
// every kind of master data. The first activation still comes: the record list has the focus
// and the navigator names the record.
TEST_F(StammMaskeBefehle, ImZeigenLäuftKeineEreignisschleife)
{
    // SetUp creates no asset, and without one the record list of this kind would be empty.
    db().Execute(QStringLiteral("INSERT INTO Anlagen (Nr, Suchname, Ausgangskonto, Gegenkonto, Anschaffungsdatum, Anschaffungswert, AfADauer, "
                                "AfAProzent, AfAArt, Aufteilungsart) VALUES (1, 'Laptop', '1200', '4930', '2024-01-10', 1000, 2, 50, 'L', 'J')"),
                 dao::dbFailOnError);
    for (const int16_t art : {StammArtCode::Konten, StammArtCode::Vorlagen, StammArtCode::Anlagen, StammArtCode::Kostenstellen}) {
        SCOPED_TRACE(art);
        QMainWindow haupt;
        auto* mdi = new QMdiArea(&haupt);
        haupt.setCentralWidget(mdi);
        haupt.resize(1200, 800);
        auto m = std::make_unique<StammMaske>();
        m->Daten(art);
        QMdiSubWindow* rahmen = mdi->addSubWindow(m.get());
        rahmen->showMaximized();
        bool gelaufen = false;
        // A queued call runs when an event loop turns, never by itself. Posted before the show, it
        // therefore tells whether some code inside the show has processed events.
        QMetaObject::invokeMethod(&haupt, [&gelaufen] { gelaufen = true; }, Qt::QueuedConnection);
        haupt.show();
        EXPECT_FALSE(gelaufen) << "the event loop ran inside the show";
        QApplication::setActiveWindow(&haupt);
        // Here the loop may run. The wait ends when the queued call has come through and the
        // record list has the focus; the long limit is for slow machines.
        EXPECT_TRUE(QTest::qWaitFor([&] { return gelaufen && m->focusWidget() == m->TDBGrid1; }, 60000))
            << "the first activation gives the record list the focus after the show";
        EXPECT_FALSE(m->SSDBData1->DisplayText().isEmpty());
        testutil::Bildschirmfoto(&haupt, QStringLiteral("StammMaske_NachDemZeigen_%1").arg(art));
        // The MDI frame owns the widget placed in it, and so does the unique_ptr. Taking the
        // window out of the frame first leaves the unique_ptr as the one owner and avoids a double
        // deletion.
        mdi->removeSubWindow(m.get());
        m.reset();
    }
}

TEST_F(StammMaskeBefehle, DieAfAFrageStehtVorDenGetipptenWerten)
{
    db().Execute(QStringLiteral("INSERT INTO Anlagen (Nr, Suchname, Ausgangskonto, Gegenkonto, Anschaffungsdatum, Anschaffungswert, AfADauer, "
                                "AfAProzent, AfAArt, Aufteilungsart) VALUES (1, 'Laptop', '1200', '4930', '2024-01-10', 1000, 2, 50, 'L', 'J')"),
                 dao::dbFailOnError);
    QMainWindow haupt;
    auto* mdi = new QMdiArea(&haupt);
    haupt.setCentralWidget(mdi);
    haupt.resize(1200, 800);
    fenster = std::make_unique<StammMaske>();
    StammMaske& m = *fenster;
    m.Daten(4);
    QMdiSubWindow* rahmen = mdi->addSubWindow(&m);
    // The window leaves its frame before the main window goes, on every way out of the test.
    struct Aufräumen {
        // Declared after haupt and therefore destroyed before it, also when an ASSERT leaves the
        // test early. It holds a reference to fenster, so it does nothing once the end of the test
        // has reset it.
        QMdiArea* mdi;
        std::unique_ptr<StammMaske>& fenster;
        ~Aufräumen()
        {
            if (fenster) {
                mdi->removeSubWindow(fenster.get());
                fenster.reset();
            }
        }
    } aufräumen{mdi, fenster};
    haupt.show();
    rahmen->showMaximized();
    QApplication::setActiveWindow(&haupt);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&haupt, 60000));
    QApplication::processEvents();
    // The key goes to whatever has the focus at that moment, and the events are processed so that
    // focus changes and repainting are done before the next key.
    const auto taste = [](Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), k, mod);
        QApplication::processEvents();
    };
    const auto tippen = [](const QString& text) {
        // Character by character, asking for the focus again each time: if a key moves the focus,
        // the next one follows it, as on a real keyboard.
        for (const QChar c : text) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        }
        QApplication::processEvents();
    };
    m.TDBGrid1->setFocus();
    QApplication::processEvents();
    QTest::keyClick(haupt.windowHandle(), Qt::Key_E, Qt::AltModifier);
    QApplication::processEvents();
    ASSERT_TRUE(m.Eingabemodus);
    TDBNumber* wertFeld = m.TDBNumber1[18];
    TDBNumber* dauerFeld = m.TDBNumber1[21];
    // The page of the fields is shown, the first gets the focus as Tab gives it.
    for (int i = 0; i < m.TabOne1->count(); ++i)
        if (m.TabOne1->widget(i)->isAncestorOf(wertFeld))
            m.TabOne1->setCurrentIndex(i);
    QApplication::processEvents();
    wertFeld->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), wertFeld);
    wertFeld->selectAll();
    tippen(QStringLiteral("1200"));
    // Tab leaves the value field, so its content is taken and formatted as 1.200,00 before the
    // question comes.
    taste(Qt::Key_Tab);
    // Set directly, so the test does not depend on which field follows in the tab order.
    dauerFeld->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), dauerFeld);
    dauerFeld->selectAll();
    // The field is not left after this: F9 has to save a value that is still being typed.
    tippen(QStringLiteral("4"));

    // Dark pixels inside a field (its frame left out) on the picture of the screen.
    const auto tinte = [&](const QImage& bild, QWidget* feld) {
        // The field's position is translated into the main window, because the picture shows that
        // window. Four pixels are cut off on every side so that the frame does not count as text.
        const QRect r = QRect(feld->mapTo(&haupt, QPoint(0, 0)), feld->size()).adjusted(4, 4, -4, -4);
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (bild.valid(x, y) && QColor(bild.pixel(x, y)).lightness() < 110)
                    ++n;
        return n;
    };
    // Pixels inside the frame in which the screen differs from what the field paints now: none
    // when the screen is up to date (the frame's colour follows the window's activation).
    const auto veraltet = [&](const QImage& bild, QWidget* feld) {
        const QRect innen = QRect(QPoint(0, 0), feld->size()).adjusted(3, 3, -3, -3);
        // grab() makes the field paint itself afresh, while bild shows what is on the screen. Both
        // are brought into the same pixel format, or equal colours could differ in their stored
        // values.
        const QImage jetzt = feld->grab(innen).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage schirm = bild.copy(innen.translated(feld->mapTo(&haupt, QPoint(0, 0)))).convertToFormat(QImage::Format_RGB32);
        // Different sizes cannot be compared pixel by pixel. The result -1 is not 0, so the
        // waiting loop looks again.
        if (jetzt.size() != schirm.size())
            return -1;
        int n = 0;
        for (int y = 0; y < jetzt.height(); ++y)
            for (int x = 0; x < jetzt.width(); ++x)
                n += jetzt.pixel(x, y) != schirm.pixel(x, y);
        return n;
    };
    QStringList gesehen;
    QString dauer, wert;
    int tinteDauer = -1, tinteWert = -1, veraltetDauer = -1, veraltetWert = -1;
    // Replaces the way messages are shown: the first function reports that the replacement is in
    // use, the second shows a real box and returns its answer. The previous setting is kept for
    // the end.
    const Meldungsanzeige vorher = MeldungsanzeigeSetzen(
        {[] { return true; },
         [&](const QString& text, int flags, const QString& titel) {
             gesehen << text;
             Meldungsfenster box = MeldungsfensterBauen(text, flags, titel);
             // exec() below blocks, so the look at the screen has to be queued before it and runs
             // inside the box's own event loop. The box is the context, so the call cannot outlive
             // it.
             QTimer::singleShot(100, box.box.get(), [&] {
                 dauer = dauerFeld->text();
                 wert = wertFeld->text();
                 // What the main window has put on the screen while the box is shown (given time
                 // to paint, as the eye would, however busy the machine), with the box drawn over it.
                 QImage bild;
                 (void)QTest::qWaitFor(   // judged below, by the last look at the screen
                     [&] {
                         bild = haupt.screen()->grabWindow(haupt.winId()).toImage();
                         veraltetDauer = veraltet(bild, dauerFeld);
                         veraltetWert = veraltet(bild, wertFeld);
                         // Ends the wait as soon as both fields on the screen match what they
                         // would paint now. If that never happens, the last numbers stay in the
                         // variables and the expectations at the end report them.
                         return veraltetDauer == 0 && veraltetWert == 0;
                     },
                     60000);
                 tinteDauer = tinte(bild, dauerFeld);
                 tinteWert = tinte(bild, wertFeld);
                 {
                     QLabel dahinter;
                     dahinter.setPixmap(QPixmap::fromImage(bild));
                     dahinter.resize(bild.size());
                     testutil::Bildschirmfoto(&dahinter, QStringLiteral("StammMaske_Anlage_AfAFrage_dahinter"));
                 }
                 {
                     // The painter must be finished before the picture is used again, which the
                     // closing brace takes care of. The box is drawn in because the picture was
                     // taken of the main window.
                     QPainter p(&bild);
                     p.drawPixmap(box.box->mapToGlobal(QPoint(0, 0)) - haupt.mapToGlobal(QPoint(0, 0)), box.box->grab());
                 }
                 QLabel foto;
                 foto.setPixmap(QPixmap::fromImage(bild));
                 foto.resize(bild.size());
                 testutil::Bildschirmfoto(&foto, QStringLiteral("StammMaske_Anlage_AfAFrage"));
                 // Clicking No ends exec(), and the answer goes back to the save that is waiting
                 // for it.
                 for (const auto& [knopf, code] : box.knöpfe)
                     if (code == vbNo)
                         knopf->click();
             });
             box.box->exec();
             return box.antwort();
         },
         {}, {}, {}});
    // Does not return until the box has been answered, so every variable filled in the timer has
    // its value afterwards.
    taste(Qt::Key_F9);
    // The functions refer to local variables of this test, so they must be gone before any later
    // message is shown.
    MeldungsanzeigeSetzen(vorher);
    ASSERT_EQ(gesehen.size(), 1) << gesehen.join(u'|').toStdString();
    EXPECT_TRUE(gesehen.front().startsWith(S(u"Möchten Sie die AfA-Tabelle auf die Änderungen anpassen?")));
    // The duration is still in typing and may be shown unformatted, so the digit is looked for.
    // The purchase value was left with Tab and is compared in full.
    EXPECT_TRUE(dauer.contains(u'4')) << dauer.toStdString();
    EXPECT_EQ(wert, QStringLiteral("1.200,00"));
    // A single digit has few dark pixels and "1.200,00" many more, hence the two limits.
    EXPECT_GT(tinteDauer, 5) << "the duration looks empty behind the box";
    EXPECT_GT(tinteWert, 20) << "the purchase value looks empty behind the box";
    EXPECT_EQ(veraltetDauer, 0) << "the screen shows the duration as it was before";
    EXPECT_EQ(veraltetWert, 0) << "the screen shows the purchase value as it was before";
    EXPECT_FALSE(m.Eingabemodus);
    // Two columns in one number: 4 × 10000 + 1200 = 41200. The answer No concerned the table
    // alone; the asset itself was saved with both new values.
    EXPECT_EQ(zahl(QStringLiteral("SELECT AfADauer * 10000 + Anschaffungswert FROM Anlagen WHERE Nr = 1")), 41200);
    // Taken out of the frame before the reset, for the same reason as in the clean-up object
    // above, which then finds nothing left to do.
    mdi->removeSubWindow(&m);
    fenster.reset();
}
