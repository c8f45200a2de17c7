// The behaviour of the master-data window's fields offscreen: Enter moves on like Tab, the focused
// field turns yellow with "Eingabefelder hervorheben", the keypad's plus and minus move a date, an
// input out of range is reported once, typing in a template's VAT-account lookup follows the
// account, the data search reloads the list only for new criteria, and the buttons of the
// depreciation plan start from the rows as they stand in the grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "StammMaskeUmgebung.h"
#include "base/Format.h"
#include "core/Optionen.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "ui/Datensteuerung.h"
#include "ui/SuchlisteF5.h"
#include "ui/datsuche.h"

namespace {

// Without a length, fromUtf16 reads up to the terminating null, so t has to be a null-terminated
// u"" literal. It is used for the captions and messages with umlauts.
QString S(const char16_t* t) { return QString::fromUtf16(t); }

using StammMaskeFeldhilfen = StammMaskeUmgebung;

// One field to try: art is the value handed to öffnen, steuerelement the name that Steuerelement()
// resolves, with the array index in parentheses. The name is converted with fromLatin1.
struct Enterfall {
    int16_t art;
    const char* steuerelement;
};

// The expected target is not written down. Tab is pressed first, and wherever it leads is where
// Enter has to lead from the same field, so a changed tab order needs no change here.
TEST_F(StammMaskeFeldhilfen, EnterGehtWieTabZumNächstenFeld)
{
    // The cases mix text, number and date fields, a check box and an option set, because a key
    // press can be handled differently by each kind of control.
    const Enterfall fälle[] = {
        {1, "TDBText1(0)"},   {1, "ABWert(0)"},       {1, "Budget"},         {3, "TDBNumber1(4)"}, {3, "TDBText1(4)"},
        {3, "Check1(5)"},     {3, "SSDBOptSet1(4)"},  {4, "TDBDate1(0)"},    {4, "TDBNumber1(18)"}, {108, "TDBText1(28)"},
    };
    for (const Enterfall& f : fälle) {
        SCOPED_TRACE(f.steuerelement);
        StammMaske& m = öffnen(f.art);
        m.ActiveBar21_ToolClick(S(u"Ändern"));
        ASSERT_TRUE(m.Eingabemodus);
        QWidget* feld = m.Steuerelement(QString::fromLatin1(f.steuerelement));
        ASSERT_NE(feld, nullptr);
        // An option set takes the focus on its chosen button.
        if (auto* g = qobject_cast<Optionsgruppe*>(feld))
            for (QRadioButton* r : g->findChildren<QRadioButton*>())
                if (r->isChecked())
                    feld = r;
        fokus(m, feld);
        // Confirms that the focus really arrived. A field that cannot take it would otherwise send
        // the key press to one widget and compare the focus of another.
        ASSERT_EQ(QApplication::focusWidget(), feld);
        QTest::keyClick(feld, Qt::Key_Tab);
        QWidget* nachTab = QApplication::focusWidget();
        // If Tab stayed where it was, an Enter that does nothing would pass the comparison below.
        ASSERT_NE(nachTab, feld);
        fokus(m, feld);
        QTest::keyClick(feld, Qt::Key_Return);
        // Lets a queued focus change take effect before the focus is compared.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), nachTab);
        EXPECT_TRUE(m.Eingabemodus) << "Enter saves only from the save field";
        // The next case gets a new window, so neither focus nor edit mode carries over. The
        // reference m must not be used after this.
        fenster.reset();
    }
}

TEST_F(StammMaskeFeldhilfen, EnterNimmtDieZahlUndSpeichertAusDemSpeicherfeld)
{
    StammMaske& m = öffnen(4);
    m.ActiveBar21_ToolClick(S(u"Ändern"));
    fokus(m, m.TDBNumber1[18]);
    // Selected text is replaced by the typed digits; without this 1200 would be inserted into the
    // existing amount.
    m.TDBNumber1[18]->selectAll();
    QTest::keyClicks(m.TDBNumber1[18], QStringLiteral("1200"));
    QTest::keyClick(m.TDBNumber1[18], Qt::Key_Return);
    QApplication::processEvents();
    // Three effects of one Enter: the focus has left, the typed text has become the value 1200,
    // and the data control counts the field as changed.
    EXPECT_NE(QApplication::focusWidget(), m.TDBNumber1[18]);
    EXPECT_EQ(m.TDBNumber1[18]->Value().toCurrency(), Currency::fromUnits(1200));
    EXPECT_TRUE(m.Data1->DataChanged(m.TDBNumber1[18]));
    // The save field keeps its own Enter: it saves.
    QStringList befehle;
    // The handler is reached through the class, not through this window, and its lambda holds a
    // reference to the local befehle. It therefore has to be reset before the test returns, and no
    // ASSERT may leave the test in between.
    StammMaske::Befehlshandler() = [&](StammMaske&, const QString& name) { befehle << name; };
    // The save field is given by the name "Anschaffungswert" and not by the control's name; the
    // Enter below goes to TDBNumber1[18], which has to be recognised under it.
    m.Speicherfeld = QStringLiteral("Anschaffungswert");
    fokus(m, m.TDBNumber1[18]);
    QTest::keyClick(m.TDBNumber1[18], Qt::Key_Return);
    StammMaske::Befehlshandler() = nullptr;
    // In edit mode "Neu" is the command that saves, as the VAT-account test shows with the same
    // tool. Exactly one entry means that Enter triggered it once.
    EXPECT_EQ(befehle, QStringList{QStringLiteral("Neu")});
}

TEST_F(StammMaskeFeldhilfen, ZiffernblockPlusUndMinusVerschiebenDasDatum)
{
    StammMaske& m = öffnen(4);
    m.ActiveBar21_ToolClick(S(u"Ändern"));
    TDBDate* kauf = m.TDBDate1[0];
    fokus(m, kauf);
    // The date comes from the test data. The steps below count on from it, so other test data
    // would need other expected dates.
    ASSERT_EQ(kauf->Value().toDate(), Date::fromYmd(2024, 1, 31));
    struct Schritt {
        Qt::Key taste;
        Date danach;
    };
    // Each expected date builds on the step before, so the order matters. The steps cross the end
    // of January in both directions: 31.01. plus one is 01.02., and 01.02. minus one is 31.01.
    // again.
    const Schritt schritte[] = {{Qt::Key_Plus, Date::fromYmd(2024, 2, 1)},
                                {Qt::Key_Plus, Date::fromYmd(2024, 2, 2)},
                                {Qt::Key_Minus, Date::fromYmd(2024, 2, 1)},
                                {Qt::Key_Minus, Date::fromYmd(2024, 1, 31)},
                                {Qt::Key_Minus, Date::fromYmd(2024, 1, 30)}};
    for (const Schritt& s : schritte) {
        // The keypad modifier is what tells this key from the plus of the main keyboard, which is
        // pressed without it further down.
        QTest::keyClick(kauf, s.taste, Qt::KeypadModifier);
        EXPECT_EQ(kauf->Value().toDate(), s.danach);
    }
    EXPECT_EQ(kauf->text(), QStringLiteral("30.01.2024"));
    EXPECT_TRUE(m.Data1->DataChanged(kauf));
    // A typed date counts before it moves.
    kauf->selectAll();
    // The typed text is not yet confirmed when plus is pressed. If it counts, 28.02. becomes
    // 29.02., as 2024 is a leap year; if the old value were used, 30.01. would become 31.01.
    QTest::keyClicks(kauf, QStringLiteral("28.02.2024"));
    QTest::keyClick(kauf, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(kauf->Value().toDate(), Date::fromYmd(2024, 2, 29));
    // The plus key of the main keyboard moves nothing.
    QTest::keyClick(kauf, Qt::Key_Plus);
    EXPECT_EQ(kauf->Value().toDate(), Date::fromYmd(2024, 2, 29));
    // An empty disposal date stays empty.
    TDBDate* abgang = m.TDBDate1[1];
    fokus(m, abgang);
    // The precondition for the check: the keys must not turn an empty field into some date,
    // neither in the text nor in the value.
    ASSERT_TRUE(abgang->text().isEmpty());
    QTest::keyClick(abgang, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(abgang, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_TRUE(abgang->text().isEmpty());
    EXPECT_TRUE(abgang->Value().isNullOrEmpty());
}

TEST_F(StammMaskeFeldhilfen, HervorhebenNurMitDerOption)
{
    const QColor gelb(255, 255, 0);
    // Comparing "is yellow" with an covers both passes in one line: yellow is required with the
    // option on and forbidden with it off.
    for (const bool an : {true, false}) {
        SCOPED_TRACE(an ? "option on" : "option off");
        // Set before the window opens, so it holds whether the option is read on opening or on a
        // focus change.
        Optionen().EingabefelderHervorheben = an;
        StammMaske& m = öffnen(3);
        m.ActiveBar21_ToolClick(S(u"Ändern"));
        TDBText* text = m.TDBText1[4];
        QCheckBox* frei = m.Check1[5];
        // The colours are read before either field gets the focus, as they are what has to come
        // back afterwards. A text field shows its colour in the Base role, the check box in its
        // own background role.
        const QColor textVorher = text->palette().color(QPalette::Base);
        const QColor knopfVorher = frei->palette().color(frei->backgroundRole());
        ASSERT_NE(textVorher, gelb);
        fokus(m, text);
        EXPECT_EQ(text->palette().color(QPalette::Base) == gelb, an);
        fokus(m, frei);
        EXPECT_EQ(text->palette().color(QPalette::Base), textVorher) << "back when the focus leaves";
        EXPECT_EQ(frei->palette().color(frei->backgroundRole()) == gelb, an);
        if (an)
            testutil::Bildschirmfoto(&m, QStringLiteral("StammMaske_Vorlage_Hervorhebung"));
        // A third field takes the focus so that the check box loses it and has to return to its
        // old colour.
        fokus(m, m.TDBNumber1[4]);
        EXPECT_EQ(frei->palette().color(frei->backgroundRole()), knopfVorher);
        EXPECT_EQ(m.TDBNumber1[4]->palette().color(QPalette::Base) == gelb, an);
        fenster.reset();
    }
}

// Leaving the field is what triggers the check. The refused focus change returns to the date
// field, and that return must not raise the message a second time.
TEST_F(StammMaskeFeldhilfen, EineEingabeAußerhalbDesBereichsWirdEinmalGemeldet)
{
    StammMaske& m = öffnen(4);
    m.ActiveBar21_ToolClick(S(u"Ändern"));
    TDBDate* kauf = m.TDBDate1[0];
    fokus(m, kauf);
    kauf->selectAll();
    QTest::keyClicks(kauf, QStringLiteral("01.01.2150"));
    {
        // The script supplies one OK and collects the message texts. The block ends it before the
        // next script starts below.
        Testskript s({vbOK});
        fokus(m, m.TDBNumber1[18]);
        ASSERT_EQ(s.texte().size(), 1);
        const QString t = s.texte()[0];
        EXPECT_TRUE(t.startsWith(QStringLiteral("Die Eingabe liegt nicht im festgelegten Bereich!\r\r"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("\rIhre Eingabe: 01.01.2150\r"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Maximalwert: 31.12.2099"))) << t.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), kauf) << "the field keeps the focus";
    }
    EXPECT_EQ(kauf->Value().toDate(), Date::fromYmd(2024, 1, 31)) << "the input out of range is not taken";
    // Corrected, the field lets the focus go without a message.
    kauf->selectAll();
    QTest::keyClicks(kauf, QStringLiteral("01.02.2024"));
    // This script has no answers; it only shows that no message came up.
    Testskript still;
    fokus(m, m.TDBNumber1[18]);
    EXPECT_EQ(kauf->Value().toDate(), Date::fromYmd(2024, 2, 1));
    EXPECT_TRUE(still.texte().isEmpty());
}

TEST_F(StammMaskeFeldhilfen, TippenImUStKontoFolgtDemKonto)
{
    StammMaske& m = öffnen(3);
    m.ActiveBar21_ToolClick(S(u"Ändern"));
    ASSERT_EQ(Datensteuerung::Wert(m.KontoUSt).toString(), QStringLiteral("1576"));
    // The starting point for the amounts: 119 in total at 19 percent splits into 19 VAT and 100
    // net. Without an account the VAT is 0 and the net amount the full 119.
    ASSERT_EQ(m.UStProzentsatz->Value().toDouble(), 19.0);
    fokus(m, m.KontoUSt);
    // A letter that leaves the account's text: no account, no VAT.
    m.KontoUSt->lineEdit()->end(false);
    // The cursor was put at the end without a selection, so the X is appended to the account's
    // text, which then matches no account.
    QTest::keyClick(m.KontoUSt, Qt::Key_X);
    EXPECT_EQ(m.UStProzentsatz->Value().toDouble(), 0.0);
    EXPECT_EQ(m.TDBNumber1[6]->Value().toCurrency(), Currency());
    EXPECT_EQ(m.TDBNumber1[7]->Value().toCurrency(), Currency::fromUnits(119));
    // The account number typed: its percentage comes back.
    m.KontoUSt->lineEdit()->selectAll();
    // The digits replace the unmatched text one key at a time; the result is checked after the
    // last one, when the text is a full account number again.
    QTest::keyClicks(m.KontoUSt, QStringLiteral("1576"));
    EXPECT_EQ(m.UStProzentsatz->Value().toDouble(), 19.0);
    EXPECT_EQ(m.TDBNumber1[6]->Value().toCurrency(), Currency::fromUnits(19));
    EXPECT_EQ(m.TDBNumber1[7]->Value().toCurrency(), Currency::fromUnits(100));
    // The text deleted: the lookup stands for no account.
    fokus(m, m.KontoUSt);
    m.KontoUSt->lineEdit()->selectAll();
    QTest::keyClick(m.KontoUSt, Qt::Key_Backspace);
    EXPECT_TRUE(Datensteuerung::Wert(m.KontoUSt).toString().isEmpty());
    EXPECT_EQ(m.UStProzentsatz->Value().toDouble(), 0.0);
    EXPECT_EQ(m.TDBNumber1[7]->Value().toCurrency(), Currency::fromUnits(119));
    Testskript s;
    // In edit mode "Neu" saves and leaves the mode. If it does not, the collected messages are
    // printed as the reason.
    m.ActiveBar21_ToolClick(QStringLiteral("Neu"));
    ASSERT_FALSE(m.Eingabemodus) << s.texte().join(u'|').toStdString();
    // Read back from the database and not from the window, so that the removed account and the
    // recalculated amounts are shown to have been stored together.
    dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT UStKonto, UStProzent, UStBetrag, Netto FROM Buchungsvorlagen WHERE Nr = 5"),
                                              dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    EXPECT_TRUE(rs->Fields(0).Value().toString().isEmpty()) << rs->Fields(0).Value().toString().toStdString();
    EXPECT_EQ(rs->Fields(1).Value().toDouble(), 0.0);
    EXPECT_EQ(rs->Fields(2).Value().toCurrency(), Currency());
    EXPECT_EQ(rs->Fields(3).Value().toCurrency(), Currency::fromUnits(119));
    rs->Close();
}

TEST_F(StammMaskeFeldhilfen, SuchenLädtNurBeiNeuenKriterien)
{
    StammMaske& m = öffnen(5);
    ASSERT_EQ(m.Data1->RecordCount(), 3);
    // Prepares what happens in the search dialog and has to be called before the tool click that
    // opens it. The field is picked by the ending ".Text", whatever stands before it, and exactly
    // one entry may match.
    const auto feldsuche = [](const char* text) {
        ImDialog(QStringLiteral("datsuche"), [text](QDialog& dlg) {
            auto& d = dynamic_cast<datsuche&>(dlg);
            const auto treffer = d.List1->findItems(QStringLiteral(".Text"), Qt::MatchEndsWith);
            ASSERT_EQ(treffer.size(), 1);
            d.List1->setCurrentItem(treffer[0]);
            d.Text1->setText(QString::fromUtf8(text));
            d.commask[1]->click();
        });
    };
    // Cancelled: the list stays as it was read.
    const dao::Recordset* liste = m.Data1->Recordset().get();
    // The recordset's address was noted just before. The same address afterwards shows that the
    // list was not replaced by a newly read one; the pointer is only compared.
    ImDialog(QStringLiteral("datsuche"), [](QDialog& d) { d.reject(); });
    m.ActiveBar21_ToolClick(QStringLiteral("Suchen"));
    EXPECT_EQ(m.Data1->Recordset().get(), liste) << "not read again";
    EXPECT_EQ(m.Data1->RecordCount(), 3);
    // New criteria: only the found records, the first of them current.
    m.TabOne1->setFocus();
    feldsuche("Vertrieb");
    m.ActiveBar21_ToolClick(QStringLiteral("Suchen"));
    EXPECT_EQ(m.Data1->RecordCount(), 1);
    EXPECT_EQ(m.TDBNumber1[9]->Value().toDouble(), 20.0);
    EXPECT_EQ(m.focusWidget(), m.TDBGrid1) << "the list has the focus after the search";
    // The same criteria again: nothing is read.
    liste = m.Data1->Recordset().get();
    // The noted address was renewed above, because the successful search had replaced the
    // recordset. From here on the filtered list is the one that must stay.
    feldsuche("Vertrieb");
    m.ActiveBar21_ToolClick(QStringLiteral("Suchen"));
    EXPECT_EQ(m.Data1->Recordset().get(), liste);
    EXPECT_EQ(m.Data1->RecordCount(), 1);
}

TEST_F(StammMaskeFeldhilfen, DropDownsDerDatumsUndKostenstellenfelder)
{
    StammMaske& m = öffnen(4);
    m.ActiveBar21_ToolClick(S(u"Ändern"));
    // The acquisition date drops its calendar down; a day chosen there becomes the date and the
    // field has the focus again.
    TDBDate* kauf = m.TDBDate1[0];
    fokus(m, kauf);
    ASSERT_NE(kauf->DropDownKnopf(), nullptr);
    ASSERT_TRUE(kauf->DropDownKnopf()->isVisible());
    kauf->DropDownKnopf()->click();
    QCalendarWidget* kalender = kauf->Kalender();
    ASSERT_NE(kalender, nullptr);
    EXPECT_EQ(kalender->selectedDate(), QDate(2024, 1, 31));
    // Emitting the signal stands in for choosing a day in the calendar with the mouse or keyboard.
    emit kalender->activated(QDate(2024, 3, 5));
    // Two rounds, so that an event posted while the first one runs is handled as well before the
    // value and the focus are checked.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(kauf->Value().toDate(), Date::fromYmd(2024, 3, 5));
    EXPECT_TRUE(m.Data1->DataChanged(kauf));
    EXPECT_EQ(m.focusWidget(), kauf);
    // The cost-centre number drops the list of cost centres down; the chosen one is taken.
    TDBNumber* kosten = m.TDBNumber1[24];
    ASSERT_NE(kosten->DropDownKnopf(), nullptr);
    ASSERT_TRUE(kosten->DropDownKnopf()->isVisible());
    // The -1 remains if the dialog step does not run or gives up early, since an ASSERT inside the
    // lambda leaves only the lambda. The comparison with 3 then fails.
    long zeilen = -1;
    ImDialog(QStringLiteral("SuchlisteF5"), [&zeilen](QDialog& d) {
        auto& liste = dynamic_cast<SuchlisteF5&>(d);
        const dao::RecordsetPtr rs = liste.Liste();
        ASSERT_TRUE(rs);
        zeilen = rs->RecordCount();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (rs->Fields(QStringLiteral("Kostenstelle")).Value().toDouble() == 30.0) {
                // The bookmark carries the row found in the recordset over to the grid, whose
                // current row is set before the selection is confirmed.
                liste.TDBGrid1->SetBookmark(rs->Bookmark());
                break;
            }
        liste.AuswahlBeenden(true);
    });
    kosten->DropDownKnopf()->click();
    EXPECT_EQ(zeilen, 3);
    EXPECT_EQ(kosten->Value().toDouble(), 30.0);
    EXPECT_EQ(m.focusWidget(), kosten);
    // Other number fields have no drop-down button.
    EXPECT_TRUE(m.TDBNumber1[18]->DropDownKnopf() == nullptr || !m.TDBNumber1[18]->DropDownKnopf()->isVisible());
    Testskript s;
    m.ActiveBar21_ToolClick(S(u"Schließen"));
}

// The plan of asset 1 in the database, one "year:amount:residual" a row.
QStringList planzeilen(dao::Database& db, int16_t anlage)
{
    // Sorted by year and with two decimals, the rows can be compared as plain text, such as
    // "2024:300,00:700,00". An asset without a plan gives an empty list.
    QStringList l;
    dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT Jahr, Wert, Restwert FROM AFATabellen WHERE AnlageNr = ? ORDER BY Jahr"),
                                            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(anlage)});
    for (; !rs->Eof(); rs->MoveNext())
        l << rs->Fields(0).Value().toString() + u':' + Format(rs->Fields(1).Value(), QStringLiteral("0.00")) + u':'
                 + Format(rs->Fields(2).Value(), QStringLiteral("0.00"));
    rs->Close();
    return l;
}

TEST_F(StammMaskeFeldhilfen, RestwerteNeuBerechnenNimmtDieZeilenDesGrids)
{
    // A consistent plan for 1000: 1000 - 333.30 = 666.70, then 333.40, then 0. The rows are
    // inserted before the window opens, so that the grid reads them.
    for (const char* sql : {"INSERT INTO AFATabellen (AnlageNr, Jahr, Wert, Restwert, Status) VALUES (1, 2024, 333.3, 666.7, 0)",
                            "INSERT INTO AFATabellen (AnlageNr, Jahr, Wert, Restwert, Status) VALUES (1, 2025, 333.3, 333.4, 0)",
                            "INSERT INTO AFATabellen (AnlageNr, Jahr, Wert, Restwert, Status) VALUES (1, 2026, 333.4, 0, 0)"})
        db().Execute(QString::fromLatin1(sql), dao::dbFailOnError);
    StammMaske& m = öffnen(4);
    m.ActiveBar21_ToolClick(S(u"Ändern"));
    TDBGrid* plan = m.TDBGrid2[3];
    ASSERT_EQ(plan->ZeilenAnzahl(), 3);
    // The first year's amount typed, still in edit, when the button is pressed.
    plan->SetRow(0);
    plan->SetCol(plan->SpaltenIndex(QStringLiteral("Wert")));
    // Writes through the model with the edit role, as a cell editor would, and the row is not
    // stored before the button is pressed.
    ASSERT_TRUE(plan->model()->setData(plan->model()->index(0, plan->SpaltenIndex(QStringLiteral("Wert"))), QStringLiteral("300"), Qt::EditRole));
    {
        Testskript s;
        m.Command1[6]->click();
        EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(u'|').toStdString();
    }
    // Only the residual values are worked out again; the amounts stay as they stand in the grid:
    // 1000 - 300 = 700, 700 - 333.30 = 366.70, 366.70 - 333.40 = 33.30. The last year is not
    // stretched to reach zero.
    const QStringList angepasst{QStringLiteral("2024:300,00:700,00"), QStringLiteral("2025:333,30:366,70"), QStringLiteral("2026:333,40:33,30")};
    EXPECT_EQ(planzeilen(db(), 1), angepasst);
    EXPECT_EQ(plan->ZeilenAnzahl(), 3);
    EXPECT_EQ(m.Detailentwürfe[3].Wert(0, QStringLiteral("Wert")).toCurrency(), Currency::fromUnits(300));
    // The button has already written the plan, so nothing is left pending for the saving of the
    // asset.
    EXPECT_FALSE(m.AfATabelleGeändert);
    // The plan stays when the change of the asset is cancelled: it was written by itself.
    m.ActiveBar21_ToolClick(S(u"Schließen"));
    ASSERT_FALSE(m.Eingabemodus);
    EXPECT_EQ(planzeilen(db(), 1), angepasst);

    // A complete rebuild refused (a booked year): the typed amount stays in the grid, nothing is written.
    db().Execute(QStringLiteral("UPDATE AFATabellen SET Status = -1 WHERE AnlageNr = 1 AND Jahr = 2024"), dao::dbFailOnError);
    // The Status of -1 has just been written past the window, directly to the table, and edit mode
    // is entered again after it.
    m.ActiveBar21_ToolClick(S(u"Ändern"));
    // Row 1 is the year 2025, so the typed amount belongs to a year other than the booked one.
    ASSERT_TRUE(plan->model()->setData(plan->model()->index(1, plan->SpaltenIndex(QStringLiteral("Wert"))), QStringLiteral("250"), Qt::EditRole));
    {
        Testskript s({vbOK});
        m.Command1[7]->click();
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith(S(u"Die AfA-Tabelle enthält bereits gebuchte Jahre"))) << s.texte()[0].toStdString();
    }
    EXPECT_EQ(planzeilen(db(), 1), angepasst);
    EXPECT_EQ(m.Detailentwürfe[3].Wert(1, QStringLiteral("Wert")).toCurrency(), Currency::fromUnits(250));
}

TEST_F(StammMaskeFeldhilfen, DerPlanEinerVerworfenenNeuenAnlageGehtMit)
{
    // The plan of asset 1 is there for comparison: it must outlive the removal of the new asset's
    // plan.
    db().Execute(QStringLiteral("INSERT INTO AFATabellen (AnlageNr, Jahr, Wert, Restwert, Status) VALUES (1, 2024, 333.3, 666.7, 0)"),
                 dao::dbFailOnError);
    StammMaske& m = öffnen(4);
    // Outside edit mode "Neu" starts a new record instead of saving.
    m.ActiveBar21_ToolClick(QStringLiteral("Neu"));
    ASSERT_TRUE(m.Neueingabe);
    const int16_t nr = int16_t(m.TDBNumber1[17]->Value().toDouble());
    ASSERT_EQ(nr, 2);
    // The input for the plan: 1000 spread over two years at 50 gives 500 a year, leaving 500 after
    // 2024 and 0 after 2025.
    m.TDBDate1[0]->SetValue(Variant(Date::fromYmd(2024, 1, 10)));
    m.TDBNumber1[18]->SetValue(Variant(1000.0));
    m.TDBNumber1[21]->SetValue(Variant(2.0));
    m.TDBNumber1[22]->SetValue(Variant(50.0));
    {
        Testskript s;
        m.Command1[7]->click();
        EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(u'|').toStdString();
    }
    // These rows are in the table although the asset itself has not been saved. That is why
    // cancelling has to delete them; otherwise they would remain under a number without an asset.
    EXPECT_EQ(planzeilen(db(), nr), (QStringList{QStringLiteral("2024:500,00:500,00"), QStringLiteral("2025:500,00:0,00")}));
    EXPECT_EQ(m.TDBGrid2[3]->ZeilenAnzahl(), 2);
    m.ActiveBar21_ToolClick(S(u"Schließen"));
    ASSERT_FALSE(m.Eingabemodus);
    EXPECT_TRUE(planzeilen(db(), nr).isEmpty());
    EXPECT_EQ(planzeilen(db(), 1), QStringList{QStringLiteral("2024:333,30:666,70")}) << "another asset's plan is not touched";
}

}  // namespace
