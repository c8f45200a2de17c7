// The booking table's keys, context menu, lookup lists, template insertion and the per-booking
// dialogs: the rules alone, then the window offscreen driven through its keys and named controls.
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "BuchungsUmgebung.h"
#include "booking/Tabellentasten.h"
#include "booking/fenster/BuchungsTabelle.h"
#include "booking/fenster/Buchungsmaske.h"
#include "booking/fenster/EGFensterV17.h"
#include "core/Einstellungen.h"
#include "core/Optionen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBDropDown.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Twips.h"
#include "platform/ui/fenster/Popup.h"
#include "testutil.h"
#include "ui/Fensterregister.h"
#include "ui/Nachschlagen.h"

namespace {

// Modifier masks for the key tables below, combined by or: S | C stands for Shift and Ctrl held
// together.
constexpr int S = Umschaltbit::Shift, C = Umschaltbit::Strg, A = Umschaltbit::Alt;

// Checks the key rule without a window. The rows vary one factor at a time: F5 depends on the mode
// and ignores Shift and Ctrl, while F9 depends on the modifiers, taking Shift before Ctrl and Ctrl
// before Alt. So S | C gives UStIdNr and C | A gives Belegdokument. Alt alone works just in entry
// mode.
TEST(TabellentastenTest, LosgelasseneTasten)
{
    struct Fall {
        int taste, umschalt;
        // True while a booking is being entered or changed, false while the table is viewed.
        bool eingabe;
        Tabellentaste erwartet;
    } fälle[] = {
        {Qt::Key_F2, S, false, Tabellentaste::Rechner},
        {Qt::Key_F2, 0, false, Tabellentaste::Keine},
        {Qt::Key_F5, 0, false, Tabellentaste::Journalsuche},
        {Qt::Key_F5, S | C, false, Tabellentaste::Journalsuche},
        {Qt::Key_F5, 0, true, Tabellentaste::Keine},
        {Qt::Key_F9, S, false, Tabellentaste::UStIdNr},
        {Qt::Key_F9, S | C, true, Tabellentaste::UStIdNr},    // Shift wins
        {Qt::Key_F9, C | A, true, Tabellentaste::Belegdokument},
        {Qt::Key_F9, A, true, Tabellentaste::SpeichernUndDrucken},
        {Qt::Key_F9, A, false, Tabellentaste::Keine},
        {Qt::Key_F9, 0, true, Tabellentaste::Keine},
        {Qt::Key_F11, 0, true, Tabellentaste::NächstesFenster},
        {Qt::Key_K, C | S, false, Tabellentaste::Kontextmenü},
        {Qt::Key_K, C, false, Tabellentaste::Keine},
        {Qt::Key_R, C, false, Tabellentaste::NeuLaden},
        {Qt::Key_R, C, true, Tabellentaste::Keine},
    };
    // All rows share one assertion, so the streamed key, mask and mode are what identify the
    // failing row.
    for (const Fall& f : fälle)
        EXPECT_EQ(int(TabellentasteOben(f.taste, f.umschalt, f.eingabe)), int(f.erwartet))
            << "key " << f.taste << " shift " << f.umschalt << " entry " << f.eingabe;
}

TEST(TabellentastenTest, AltBuchstabeJeAufbau)
{
    struct Fall {
        char buchstabe;
        const char* standard;
        const char* umsatz;
    } fälle[] = {{'D', "Belegdatum", "Belegdatum"}, {'N', "Vorlagennummer", "Vorlagennummer"}, {'T', "BuchungText", "BuchungText"},
                 {'G', "GegKto", "GegKto"},         {'U', "UStKonto", "Umsatz"},                {'E', "Einnahme", ""},
                 {'I', "", "Identnummer"},          {'X', "", ""}};
    for (const Fall& f : fälle) {
        EXPECT_EQ(AltSpalte(QChar(f.buchstabe), true), QString::fromUtf8(f.standard)) << f.buchstabe;
        // The letter goes in as lower case here and as upper case above, so the same table also
        // shows that the case of the letter does not matter.
        EXPECT_EQ(AltSpalte(QChar(f.buchstabe).toLower(), false), QString::fromUtf8(f.umsatz)) << f.buchstabe;
    }
}

TEST(TabellentastenTest, KontextmenüInBeidenModi)
{
    // The five flags are, in order: entry mode, table has rows, correction tool visible, change
    // tool enabled, tool band visible. Entry mode swaps the whole menu for a shorter one.
    const auto eingabe = TabellenKontextmenü({true, true, true, true, true});
    // The two blank texts hold places of their own, so this menu has seven entries. Code that
    // addresses an entry by position has to count them.
    EXPECT_EQ(Menütexte(eingabe), (QStringList{"Buchung speichern;Neu", "Eingabe abbrechen ohne speichern;Schließen", "",
                                               "UStIdNr / Bemerkung bearbeiten", "Beleg-Dokument bearbeiten;ViewerIntern", "",
                                               "Zurück;Ende"}));
    // Cancelling an entry runs the tool "Schließen", the same name the window tests pass to
    // ToolClick to leave entry mode without saving.
    EXPECT_EQ(eingabe[1].Werkzeug, QStringLiteral("Schließen"));

    const auto voll = TabellenKontextmenü({false, true, true, true, true});
    // Has to stop the test on failure, because the checks below index as far as entry 10 and
    // operator[] does not check the range.
    ASSERT_EQ(voll.size(), 12u);
    // The last field holds 0 while the band is shown and turns to 1 once it is hidden, as the
    // check on the hidden band below shows. The text itself stays the same in both states.
    EXPECT_EQ(voll[4].Text, QStringLiteral("Symbolleiste ausblenden;;;0"));
    EXPECT_EQ(voll[7].Text, QStringLiteral("Korrekturbuchung;Löschen;"));
    EXPECT_EQ(voll[9].Text, QStringLiteral("Buchung ändern;Ändern;"));
    EXPECT_EQ(int(voll[3].Aktion), int(Menüaktion::SucheAus));
    EXPECT_EQ(voll[10].Text, QStringLiteral("UStIdNr / Bemerkung ansehen"));
    // An empty table, a hidden correction tool, a disabled change tool and a hidden band.
    const auto leer = TabellenKontextmenü({false, false, true, false, false});
    // The correction tool is visible in this call, so the 1 that greys the entry comes from the
    // missing rows alone.
    EXPECT_EQ(leer[7].Text, QStringLiteral("Korrekturbuchung;Löschen;1"));
    EXPECT_EQ(leer[9].Text, QStringLiteral("Buchung ändern;Ändern;1"));
    EXPECT_EQ(leer[4].Text, QStringLiteral("Symbolleiste ausblenden;;;1"));
    // The counterpart: the table has rows but the correction tool is hidden, which greys the entry
    // as well. Either condition is enough.
    EXPECT_EQ(TabellenKontextmenü({false, true, false, true, true})[7].Text, QStringLiteral("Korrekturbuchung;Löschen;1"));
}

// Buchstabensuche starts after the current row, wraps round at the end and returns the row found
// or 0. The search letters are passed by reference and change only on a match, which is why a
// failed letter can be followed by another try.
TEST(TabellentastenTest, BuchstabensucheEinfachUndErweitert)
{
    const QStringList texte{"Bank", "Miete", "Porto", "Meier", "", "mehl"};
    // Rows count from 1 and the list from 0, so row 1 reads "Bank". value() gives an empty text
    // for a row outside the list instead of failing.
    const auto text = [&](int zeile) { return texte.value(zeile - 1); };
    // Steps run one after another on the same search letters; the row moves on each match.
    struct Schritt {
        char zeichen;
        bool erweitert;
        int erwartet;          // the row found, 0 for none
        const char* danach;    // the search letters afterwards
    };
    // Matching is on the start of the text: the last plain 'e' finds nothing although "Miete" and
    // "Meier" contain one. In the extended search the letters add up, so 'm' and 'e' look for
    // "ME", and after the failed 'x' the 'i' makes "MEI" rather than "MEXI". The plain search
    // drops the collected letters and starts again with "B".
    const Schritt erweitert[] = {
        {'m', true, 4, "M"},      // from the row after the current one (2)
        {'e', true, 6, "ME"},     // from the row after that, lower case in the row
        {'x', true, 0, "ME"},     // no match: nothing changes
        {'i', true, 4, "MEI"},    // past the last row the search goes on from the top
        {'b', false, 1, "B"},     // the plain search looks for the letter alone
        {'e', false, 0, "B"},
    };
    // Declared outside the loop because each step builds on the letters and the row left by the
    // step before; the order of the table rows therefore matters.
    QString buchstaben;
    int aktuell = 2;
    for (const Schritt& s : erweitert) {
        const int zeile = Buchstabensuche(text, int(texte.size()), aktuell, QChar(s.zeichen), s.erweitert, buchstaben);
        EXPECT_EQ(zeile, s.erwartet) << s.zeichen;
        EXPECT_EQ(buchstaben, QString::fromUtf8(s.danach)) << s.zeichen;
        // 0 means no match and is no row, so the position stays where it was for the next step.
        if (zeile > 0)
            aktuell = zeile;
    }
    // The current row itself is found last; no rows find nothing.
    QString leer;
    // "Porto" in row 3 is the one text starting with P, so the search passes rows 4, 5, 6, 1 and 2
    // before it comes back to 3.
    EXPECT_EQ(Buchstabensuche(text, int(texte.size()), 3, QChar('p'), false, leer), 3);
    EXPECT_EQ(Buchstabensuche(text, 0, 0, QChar('p'), false, leer), 0);
}

// Fixture for the window tests. It replaces the modal lookup window by a function that records
// each call and answers at once, so a key that opens a lookup can be tested without a second event
// loop. Tests set the answer first, press the key and then inspect the recorded call.
class BuchungsTabelleTastenTest : public BuchungsUmgebung {
protected:
    void SetUp() override
    {
        BuchungsUmgebung::SetUp();
        // Gebucht books on the same account 1200, so bookings written by a test belong to the
        // account the window opens with.
        EinstellungSchreiben(QStringLiteral("AktuellesFinanzkonto"), QStringLiteral("1200"));
        OffenerMandant().AktuellerZeitraum = 0;
        OffenerMandant().Belegorientiert = false;
        // The handler captures this fixture, so it must not outlive it: the previous one is kept
        // and put back in TearDown. An unset answer has to be tested before the call, since
        // calling an empty std::function throws; the empty mark returned instead means that
        // nothing was chosen.
        vorherSuchliste_ = SuchlistenanzeigeSetzen([this](const Suchlistenaufruf& a) {
            aufrufe.push_back(a);
            return antwort ? antwort(a) : QByteArray();
        });
    }
    void TearDown() override
    {
        // Both handlers are reset before the base class clears up. One refers to this fixture, and
        // the document display installed by the last test refers to that test's local variables.
        SuchlistenanzeigeSetzen(vorherSuchliste_);
        Buchungsmaske::BelegdokumentanzeigeSetzen({});
        BuchungsUmgebung::TearDown();
    }

    // Writes a booking straight into the database, without the window. The tests call it before
    // Öffnen, so that the window finds the rows when it loads. The text is "Buchung" and the
    // number.
    void Gebucht(int32_t nr, Date datum, const char* geg, const char* betrag)
    {
        const Currency b = Eur(betrag);
        testutil::BuchungSchreiben(db(), {nr, datum, false, "1200", geg, nullptr, b, b, Currency(), false},
                                   {{QStringLiteral("Buchungstext"), Variant(QStringLiteral("Buchung %1").arg(nr))},
                                    {QStringLiteral("Währung"), Variant(OffenerMandant().AktuelleHauptwährung)}});
    }

    // Returns a shown and active window that the caller owns. The focus is set after the events
    // have run, so that nothing handled while showing the window can take it away from the grid
    // again.
    std::unique_ptr<BuchungsTabelle> Öffnen()
    {
        auto f = std::make_unique<BuchungsTabelle>();
        f->resize(1300, 640);
        f->show();
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
        f->TDBGrid1->setFocus();
        return f;
    }

    // The window active again with the grid focused, as after a modal dialog has closed.
    static void Aktivieren(BuchungsTabelle& f)
    {
        QApplication::setActiveWindow(&f);
        f.TDBGrid1->setFocus();
        QApplication::processEvents();
    }
    // Moves the grid to the column with this caption. The assertion leaves just this helper, not
    // the test: with an unknown caption the failure is reported, the column stays as it was and
    // the test goes on.
    static void Spalte(BuchungsTabelle& f, const QString& titel)
    {
        const int c = f.Spalte(titel);
        ASSERT_GE(c, 0) << titel.toStdString();
        f.TDBGrid1->SetCol(c);
    }
    // Caption of the column the cursor is in, for checking where a key has led.
    static QString Titel(BuchungsTabelle& f) { return f.TDBGrid1->Columns(f.TDBGrid1->Col()).Caption; }
    // Reads the row being edited by field name, not by caption, and turns null into an empty text
    // so that results compare as plain strings. It hides the function of the same name in the base
    // class, which then has to be called with its class name.
    static QString Wert(BuchungsTabelle& f, const char* feld)
    {
        const Variant v = f.Inhalt.Wert(f.Bearbeitungszeile, QString::fromUtf8(feld));
        return v.isNullOrEmpty() ? QString() : v.toString();
    }
    // Runs the pending events after the key, so that posted follow-up work such as a change of
    // cell is done before the test looks at the result.
    static void Taste(QWidget* w, Qt::Key taste, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(w, taste, m);
        QApplication::processEvents();
    }
    // The row of the lookup's recordset whose field has the value, as a bookmark.
    static QByteArray Marke(const Suchlistenaufruf& a, const QString& wert)
    {
        for (a.RecSet->MoveFirst(); !a.RecSet->Eof(); a.RecSet->MoveNext())
            if (a.RecSet->Value(a.SuchFeld).toString() == wert)
                return a.RecSet->Bookmark();
        return {};
    }

    // The lookup calls in the order they came; the tests check the size before they index it.
    std::vector<Suchlistenaufruf> aufrufe;
    // Answers the next lookups. It has to be set before the key is pressed, because the lookup
    // runs inside the key's handling.
    std::function<QByteArray(const Suchlistenaufruf&)> antwort;

private:
    Suchlistenanzeige vorherSuchliste_;
};

TEST_F(BuchungsTabelleTastenTest, KontextmenüLeisteUndAbbruch)
{
    auto f = Öffnen();
    {
        // Empty table: the correction entry is greyed; hiding the tool band.
        Popupskript p({5});
        // The scripted choice counts from 1 and the recorded entries from 0, so choice 5 is the
        // entry read at index 4. Mouse events of a scroll area go to its viewport, hence the
        // target.
        QTest::mouseClick(f->TDBGrid1->viewport(), Qt::RightButton);
        ASSERT_EQ(p.gezeigt().size(), 1u);
        EXPECT_EQ(p.gezeigt()[0].einträge.value(7), QStringLiteral("Korrekturbuchung;Löschen;1"));
        EXPECT_EQ(p.gezeigt()[0].einträge.value(4), QStringLiteral("Symbolleiste ausblenden;;;0"));
        EXPECT_TRUE(p.gezeigt()[0].mitIconCheck);
        EXPECT_FALSE(f->ActiveBar21->isVisible());
    }
    {
        Popupskript p({5});
        // The same menu by keyboard. Choice 5 is again the band entry, now with 1 in its last
        // field, and choosing it brings the band back.
        Taste(f->TDBGrid1, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(p.gezeigt().size(), 1u);
        EXPECT_EQ(p.gezeigt()[0].einträge.value(4), QStringLiteral("Symbolleiste ausblenden;;;1"));
        EXPECT_TRUE(f->ActiveBar21->isVisible());
    }
    // Entry mode: seven entries; "Eingabe abbrechen" drops the new row.
    Testskript s;
    f->ToolClick(QStringLiteral("Neu"));
    ASSERT_TRUE(f->Eingabemodus);
    {
        Popupskript p({2});
        // The info control opens the menu as well as the grid does. Choice 2 is the cancelling
        // entry at index 1.
        QTest::mouseClick(static_cast<QWidget*>(f->InfoBuchung), Qt::RightButton);
        ASSERT_EQ(p.gezeigt().size(), 1u);
        EXPECT_EQ(p.gezeigt()[0].einträge.size(), 7);
    }
    EXPECT_FALSE(f->Eingabemodus);
    EXPECT_EQ(f->TDBGrid1->ZeilenAnzahl(), 0);
}

// Walks one entry through the lookup window and the drop-down list. The steps build on each other:
// the account set by F3 is what the later list selection is compared with.
TEST_F(BuchungsTabelleTastenTest, F3SuchtKontenAbCursorUndSetztDieZelle)
{
    auto f = Öffnen();
    Testskript s;
    f->ToolClick(QStringLiteral("Neu"));
    ASSERT_TRUE(f->Eingabemodus);
    ASSERT_NE(f->findChild<TDBDropDown*>(QStringLiteral("Konto(1)")), nullptr) << "lists built on the first entry";
    Spalte(*f, QStringLiteral("GegKto"));
    f->TDBGrid1->setFocus();
    // Opening the cell moves the focus to its editor, which is then picked up as the focus widget.
    // F3 has to go there, since the search text depends on the cursor position in the editor.
    f->TDBGrid1->SetEditActive(true);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("1200"));
    // With the cursor after the second character of "1200" the search text is "12", while the full
    // content still goes along as the record to start from.
    editor->setCursorPosition(2);
    antwort = [](const Suchlistenaufruf& a) { return Marke(a, QStringLiteral("8400")); };
    Taste(editor, Qt::Key_F3);
    ASSERT_EQ(aufrufe.size(), 1u);
    EXPECT_EQ(aufrufe[0].F3SuchText, QStringLiteral("12"));
    EXPECT_EQ(aufrufe[0].VorgabeSuchRec, QStringLiteral("1200"));
    EXPECT_EQ(aufrufe[0].SuchFeld, QStringLiteral("KontoNr"));
    EXPECT_EQ(aufrufe[0].AufrufSuchVorgabe, QStringLiteral("Kontoart IN('B', 'A', 'E', 'S')"));
    EXPECT_EQ(aufrufe[0].StammArt, 1);
    // The chosen account goes into the cell and its automatic VAT applies.
    EXPECT_EQ(Wert(*f, "Gegenkonto"), QStringLiteral("8400"));
    EXPECT_EQ(Wert(*f, "UStKonto"), QStringLiteral("1776"));
    // Keeps the bookmark of the last lookup; the cancelled lookup below empties it again.
    EXPECT_EQ(f->LetzteSuchmarke.isEmpty(), false);

    // F5 in the VAT column lists VAT accounts only, with no search text; nothing chosen changes nothing.
    antwort = {};
    // The filter follows the column: the contra account column asks for kinds B, A, E and S, this
    // one for V and M.
    Spalte(*f, QStringLiteral("UStKto"));
    f->TDBGrid1->setFocus();
    Taste(f->TDBGrid1, Qt::Key_F5);
    ASSERT_EQ(aufrufe.size(), 2u);
    EXPECT_EQ(aufrufe[1].AufrufSuchVorgabe, QStringLiteral("Kontoart IN('V', 'M')"));
    EXPECT_EQ(aufrufe[1].F3SuchText, QString());
    EXPECT_EQ(Wert(*f, "UStKonto"), QStringLiteral("1776"));
    EXPECT_TRUE(f->LetzteSuchmarke.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), f->TDBGrid1);

    // F4 opens the list of the column; Esc first closes only the list, the next Esc ends the entry.
    Spalte(*f, QStringLiteral("GegKto"));
    f->TDBGrid1->setFocus();
    // F4 opens the drop-down list inside the window, so no call is added to the recorded lookups.
    Taste(f->TDBGrid1, Qt::Key_F4);
    auto* liste = f->findChild<TDBDropDown*>(QStringLiteral("Konto(1)"));
    ASSERT_TRUE(liste->Visible());
    EXPECT_GE(liste->ZeilenAnzahl(), 6) << "accounts of kinds B, A, E and S";
    EXPECT_FALSE(testutil::Bildschirmfoto(liste, QStringLiteral("BuchungsTabelle_Kontenliste")).isEmpty());
    // The offscreen platform activates the shown list; the keys stay with the table's grid.
    Aktivieren(*f);
    ASSERT_TRUE(liste->Visible());
    Taste(f->TDBGrid1, Qt::Key_Escape);
    EXPECT_FALSE(liste->Visible());
    EXPECT_TRUE(f->Eingabemodus);
    EXPECT_EQ(Titel(*f), QStringLiteral("GegKto"));

    // Enter in the open list takes its row into the cell and moves on to the next column.
    Taste(f->TDBGrid1, Qt::Key_F4);
    Aktivieren(*f);
    ASSERT_TRUE(liste->Visible());
    Taste(f->TDBGrid1, Qt::Key_Up);
    // Read from the list before Enter closes it, as the expected value for the cell.
    const QString gewählt = liste->CellValue(liste->SpaltenIndex(QStringLiteral("KontoNr")), liste->Row()).toString();
    ASSERT_FALSE(gewählt.isEmpty());
    // Without this guard an Up key that had no effect would go unnoticed: Enter would put the old
    // account back and the comparison below would still hold.
    ASSERT_NE(gewählt, Wert(*f, "Gegenkonto")) << "Up moved the list to another account";
    Taste(f->TDBGrid1, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(liste->Visible());
    EXPECT_EQ(Wert(*f, "Gegenkonto"), gewählt);
    EXPECT_EQ(Titel(*f), QStringLiteral("UStKto"));
    EXPECT_TRUE(f->Eingabemodus);

    Aktivieren(*f);
    // No list is open now, so a single Esc ends the entry.
    Taste(f->TDBGrid1, Qt::Key_Escape);
    EXPECT_FALSE(f->Eingabemodus);
    // The script collects the texts of message boxes; an empty list proves that none appeared on
    // the whole way.
    EXPECT_EQ(s.texte(), QStringList{});
}

TEST_F(BuchungsTabelleTastenTest, VorlageF6AltUndEntf)
{
    // The template carries a gross amount of 119,00 with VAT account 1576. At 19 percent this
    // splits into 119,00 / 1,19 = 100,00 net and 19,00 VAT, the figures checked after the
    // insertion.
    testutil::ZeileEinfügen(db(), QStringLiteral("Buchungsvorlagen"),
                            {{QStringLiteral("Nr"), Variant(int16_t(5))},
                             {QStringLiteral("Buchungstext"), Variant(QStringLiteral("Miete"))},
                             {QStringLiteral("Gegenkonto"), Variant(QStringLiteral("4400"))},
                             {QStringLiteral("UStKonto"), Variant(QStringLiteral("1576"))},
                             {QStringLiteral("Brutto"), Variant(Eur("119,00"))},
                             {QStringLiteral("Rechenart"), Variant(QStringLiteral("B"))},
                             {QStringLiteral("EA"), Variant(true)},
                             {QStringLiteral("FreieBuchung"), Variant(true)}});
    Gebucht(1, Date::fromYmd(2024, 1, 10), "8400", "50,00");
    auto f = Öffnen();
    f->VorlagenAnzeige->click();
    Testskript s;
    f->ToolClick(QStringLiteral("Neu"));
    ASSERT_TRUE(f->Eingabemodus);
    // The booking written above fills row 1, so the new one is row 2. F6 below relies on this to
    // have a row to copy from.
    ASSERT_EQ(f->Bearbeitungszeile, 2);

    // Alt + letter moves between the columns of this layout; Alt+I has no column here.
    Taste(f->TDBGrid1, Qt::Key_N, Qt::AltModifier);
    // AltSpalte names this column "Vorlagennummer", while its caption in the grid is "Nr".
    EXPECT_EQ(Titel(*f), QStringLiteral("Nr"));
    Taste(f->TDBGrid1, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(Titel(*f), QStringLiteral("Nr"));

    // A template number typed under "Nr" inserts the template.
    f->ZelleSetzen(f->Spalte(QStringLiteral("Nr")), Variant(QStringLiteral("5")));
    EXPECT_EQ(Wert(*f, "BuchungText"), QStringLiteral("Miete"));
    EXPECT_EQ(Wert(*f, "Gegenkonto"), QStringLiteral("4400"));
    EXPECT_EQ(Wert(*f, "UStKonto"), QStringLiteral("1576"));
    EXPECT_EQ(Wert(*f, "Buchungsart"), QStringLiteral("FR"));
    EXPECT_EQ(f->Inhalt.Wert(2, QStringLiteral("Netto")).toCurrency(), Eur("100,00"));
    EXPECT_EQ(f->Inhalt.Wert(2, QStringLiteral("UStBetrag")).toCurrency(), Eur("19,00"));
    // The template has EA set, and its gross amount appears under "Ausgabe". This value is read by
    // column index from the grid's rows, not by field name as the others are.
    EXPECT_EQ(f->Inhalt.Zeilen.Value(2, f->Spalte(QStringLiteral("Ausgabe"))).toCurrency(), Eur("119,00"));

    // F6 takes the cell of the row above.
    Taste(f->TDBGrid1, Qt::Key_G, Qt::AltModifier);
    ASSERT_EQ(Titel(*f), QStringLiteral("GegKto"));
    Taste(f->TDBGrid1, Qt::Key_F6);
    // The template had put 4400 here; 8400 can come only from the booking in row 1.
    EXPECT_EQ(Wert(*f, "Gegenkonto"), QStringLiteral("8400"));
    // A list may be open on this column. It is closed first, so that leaving the entry starts from
    // the grid alone.
    if (TDBDropDown* l = f->AktuelleSuchliste())
        l->Schließen();
    f->ToolClick(QStringLiteral("Schließen"));
    ASSERT_FALSE(f->Eingabemodus);
    Aktivieren(*f);

    // Delete while viewing runs the correction.
    f->ZeileWählen(1);
    f->TDBGrid1->setFocus();
    {
        // The inner script receives the question and answers it with No. The outer script
        // therefore still has no texts at the end of the test.
        Testskript k({vbNo});
        Taste(f->TDBGrid1, Qt::Key_Delete);
        EXPECT_EQ(k.texte().value(0), QStringLiteral("Möchten Sie eine Korrekturbuchung durchführen?"));
    }
    EXPECT_EQ(s.texte(), QStringList{});
}

TEST_F(BuchungsTabelleTastenTest, JournalsucheWähltDieZeile)
{
    // Three bookings on 5, 10 and 15 January, numbered in the order of their dates.
    for (int i = 1; i <= 3; ++i)
        Gebucht(i, Date::fromYmd(2024, 1, 5 * i), "8400", "10,00");
    auto f = Öffnen();
    ASSERT_EQ(f->TDBGrid1->ZeilenAnzahl(), 3);
    antwort = [](const Suchlistenaufruf& a) { return Marke(a, QStringLiteral("3")); };
    Taste(f->TDBGrid1, Qt::Key_F5);
    ASSERT_EQ(aufrufe.size(), 1u);
    // F5 while viewing searches the journal, told apart from an account lookup by its number: 101
    // here against 1 there.
    EXPECT_EQ(aufrufe[0].StammArt, 101);
    EXPECT_EQ(aufrufe[0].SuchFeld, QStringLiteral("Journal.LfdNr"));
    // The search starts from the booking selected in the table, here number 1. The chosen bookmark
    // then moves the table to number 3.
    EXPECT_EQ(aufrufe[0].VorgabeSuchRec, QStringLiteral("1"));
    EXPECT_EQ(aufrufe[0].AufrufWerte.size(), 3u) << "the account bound as a value";
    EXPECT_FALSE(aufrufe[0].AufrufSuchVorgabe.contains(QStringLiteral("1200")));
    EXPECT_EQ(f->AktuelleLfdNr(), 3);
}

TEST_F(BuchungsTabelleTastenTest, BuchstabensucheNurBeimBlättern)
{
    const char* texte[] = {"Bank", "Miete", "Porto", "Mehl"};
    for (int i = 1; i <= 4; ++i) {
        Gebucht(i, Date::fromYmd(2024, 1, 5 * i), "8400", "10,00");
        // Gebucht gives each booking the same kind of text, so the texts to search are written
        // afterwards, still before the window loads them.
        db().Execute(QStringLiteral("UPDATE Journal SET Buchungstext = '%1' WHERE LfdNr = %2").arg(QString::fromUtf8(texte[i - 1])).arg(i));
    }
    Optionen().ErweiterteBuchstabensuche = true;
    auto f = Öffnen();
    ASSERT_EQ(f->TDBGrid1->ZeilenAnzahl(), 4);
    Spalte(*f, QStringLiteral("Buchungstext"));
    f->TDBGrid1->SetRow(0);
    // "Miete" starts with M but not with ME, so the second letter moves the search on past "Porto"
    // to row 4.
    QTest::keyClicks(f->TDBGrid1, QStringLiteral("me"));
    QApplication::processEvents();
    EXPECT_EQ(f->AktuelleLfdNr(), 4) << "M finds Miete, ME then Mehl";
    EXPECT_EQ(f->Suchbuchstaben, QStringLiteral("ME"));
    // No text starts with "MEQ": the row stays and the q is not added to the letters.
    QTest::keyClicks(f->TDBGrid1, QStringLiteral("q"));
    EXPECT_EQ(f->AktuelleLfdNr(), 4);
    EXPECT_EQ(f->Suchbuchstaben, QStringLiteral("ME"));
    // Loading again forgets the letters; in entry mode a letter is typed into the cell instead.
    f->BuchungenLaden();
    EXPECT_TRUE(f->Suchbuchstaben.isEmpty());
    Testskript s;
    f->ToolClick(QStringLiteral("Neu"));
    ASSERT_TRUE(f->Eingabemodus);
    // Taken after the new row was added, as the position that typing a letter must not change.
    const long zeile = f->TDBGrid1->Row();
    Spalte(*f, QStringLiteral("Buchungstext"));
    QTest::keyClicks(f->TDBGrid1, QStringLiteral("p"));
    QApplication::processEvents();
    EXPECT_EQ(f->TDBGrid1->Row(), zeile);
    EXPECT_TRUE(f->Suchbuchstaben.isEmpty());
}

TEST_F(BuchungsTabelleTastenTest, FelderKnöpfeUndVorzeichenDerEingabe)
{
    Gebucht(1, Date::fromYmd(2024, 1, 5), "8400", "10,00");
    auto f = Öffnen();
    // Returns a reference and looks the column up on each call, so the checks see its current
    // state after a change of mode.
    const auto spalte = [&](const char* titel) -> TDBSpalte& { return f->TDBGrid1->Columns(f->Spalte(QString::fromUtf8(titel))); };
    for (const char* t : {"GegKto", "Buchungstext", "UStKto", "Datum"})
        EXPECT_FALSE(spalte(t).Button) << t << ": no button while viewing";
    Testskript s;
    f->ToolClick(QStringLiteral("Neu"));
    ASSERT_TRUE(f->Eingabemodus);
    for (const char* t : {"GegKto", "Buchungstext", "UStKto"})
        EXPECT_TRUE(spalte(t).Button) << t;
    // The date cell has no button even in entry mode; its calendar is opened with F4 from the date
    // field instead.
    EXPECT_FALSE(spalte("Datum").Button);
    EXPECT_FALSE(spalte("Bestand").AllowFocus);

    // The date is typed into the window's date field; keypad plus moves it on by a day.
    Spalte(*f, QStringLiteral("Datum"));
    f->TDBGrid1->SetEditActive(true);
    // The cell is edited in a control that belongs to the window and is placed over the cell, so
    // the keys below are sent to that control and not to the focus widget.
    ASSERT_EQ(f->TDBGrid1->indexWidget(f->TDBGrid1->currentIndex()), static_cast<QWidget*>(f->TDBDate1));
    // The field may already hold a date; selecting it makes the typed one replace it.
    f->TDBDate1->selectAll();
    QTest::keyClicks(f->TDBDate1, QStringLiteral("10.01.2024"));
    Taste(f->TDBDate1, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(f->TDBDate1->text(), QStringLiteral("11.01.2024"));
    // Return writes the date into the row and hides the field again.
    Taste(f->TDBDate1, Qt::Key_Return);
    EXPECT_EQ(f->Inhalt.Wert(f->Bearbeitungszeile, QStringLiteral("Belegdatum")).toDate(), Date::fromYmd(2024, 1, 11));
    EXPECT_FALSE(f->TDBDate1->isVisible());

    // The calendar drops down from the date field, 1.7 date columns wide and eleven rows high, and
    // puts the date chosen into the cell.
    f->TDBGrid1->SetEditActive(true);
    Taste(f->TDBDate1, Qt::Key_F4);
    QCalendarWidget* kalender = f->TDBDate1->Kalender();
    ASSERT_NE(kalender, nullptr);
    const TDBSpalte& datum = spalte("Datum");
    // Column width and row height are in twips. They are multiplied first and converted to pixels
    // last, so rounding happens once per side.
    const QSize größe(twips::ZuPixel(datum.Width * 1.7), twips::ZuPixel(f->TDBGrid1->RowHeightTwips() * 11));
    // The calendar never gets smaller than its minimum hint, so the larger value counts for width
    // and height separately.
    EXPECT_EQ(kalender->size(), größe.expandedTo(kalender->minimumSizeHint()));
    EXPECT_FALSE(testutil::Bildschirmfoto(kalender, QStringLiteral("BuchungsTabelle_Kalender")).isEmpty());
    // The signal stands for a click on the day, whose position inside the calendar would depend on
    // style and font.
    emit kalender->clicked(QDate(2024, 1, 20));
    QApplication::processEvents();
    EXPECT_EQ(f->Inhalt.Wert(f->Bearbeitungszeile, QStringLiteral("Belegdatum")).toDate(), Date::fromYmd(2024, 1, 20));
    Aktivieren(*f);

    // The button of a lookup cell opens the cell with its list.
    Spalte(*f, QStringLiteral("GegKto"));
    QApplication::processEvents();
    const QRect knopf = f->TDBGrid1->KnopfRechteck();
    // An empty rectangle would put the click below at a meaningless point, so the test stops here
    // if the cell shows no button.
    ASSERT_FALSE(knopf.isEmpty());
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), QStringLiteral("BuchungsTabelle_Eingabe")).isEmpty());
    QTest::mouseClick(f->TDBGrid1->viewport(), Qt::LeftButton, {}, knopf.center());
    // (Checked before the events run on: the offscreen platform activates the list's window when
    // it is first shown, which a desktop does not do with a window that takes no focus.)
    EXPECT_TRUE(f->TDBGrid1->EditActive());
    QApplication::processEvents();
    ASSERT_NE(f->AktuelleSuchliste(), nullptr);
    EXPECT_TRUE(f->AktuelleSuchliste()->Visible());
    // Undone from the inside out: first the list, then the cell editor, then the entry. The
    // turnover part below needs the window back in viewing mode.
    f->AktuelleSuchliste()->Schließen();
    f->TDBGrid1->SetEditActive(false);
    f->ToolClick(QStringLiteral("Schließen"));
    ASSERT_FALSE(f->Eingabemodus);
    Aktivieren(*f);

    // Turnover layout: a sign typed after the amount sets the direction and moves past "+/-".
    f->TabellenFormAnzeige->click();
    QApplication::processEvents();
    f->ToolClick(QStringLiteral("Neu"));
    ASSERT_TRUE(f->Eingabemodus);
    Spalte(*f, QStringLiteral("Umsatz"));
    f->TDBGrid1->SetEditActive(true);
    ASSERT_EQ(f->TDBGrid1->indexWidget(f->TDBGrid1->currentIndex()), static_cast<QWidget*>(f->TDBNumber1[0]));
    EXPECT_EQ(f->TDBNumber1[0]->toolTip(), QStringLiteral("Umsatzbetrag (+ = Soll / - = Haben)"));
    f->TDBNumber1[0]->selectAll();
    QTest::keyClicks(f->TDBNumber1[0], QStringLiteral("1.234,5"));
    // The minus is not part of the number. It takes over the amount as 1234,50 without a sign,
    // records the direction in EA and skips the "+/-" column, so the cursor lands on "USt".
    Taste(f->TDBNumber1[0], Qt::Key_Minus);
    EXPECT_EQ(Titel(*f), QStringLiteral("USt"));
    EXPECT_EQ(f->Inhalt.Wert(f->Bearbeitungszeile, QStringLiteral("Brutto")).toCurrency(), Eur("1234,50"));
    EXPECT_EQ(Wert(*f, "Ausgangskonto"), QStringLiteral("1200"));
    EXPECT_TRUE(f->Inhalt.Wert(f->Bearbeitungszeile, QStringLiteral("EA")).toBool()) << "minus on the outgoing account";
    f->ToolClick(QStringLiteral("Schließen"));
}

TEST_F(BuchungsTabelleTastenTest, OptionenÜberDasFensterregister)
{
    auto f = Öffnen();
    {
        // Not registered: the notice of a part still to come.
        FensterregisterLeeren();
        Testskript s({vbOK});
        f->ToolClick(QStringLiteral("Optionen"));
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].contains(QStringLiteral("Buchungsoptionen")));
    }
    // Registered: shown modally in its restricted form; the circles it changed are shown afterwards.
    QVariant daten;
    FensterfabrikRegistrieren(QStringLiteral("BuchungsOptionen"), [&](const Fensteraufruf& aufruf) -> QWidget* {
        daten = aufruf.Daten;
        auto* d = new QDialog(aufruf.Hauptfenster);
        // The dialog is shown modally after the factory returns, so its closing has to be queued
        // now and runs once the dialog's own event loop does. With the dialog as context the call
        // is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, d, [d] {
            OffenerMandant().LetzteBelegnummern[0] = QStringLiteral("R-100");
            d->accept();
        });
        return d;
    });
    Testskript s;
    f->ToolClick(QStringLiteral("Optionen"));
    // True is the argument that asks for the restricted form.
    EXPECT_EQ(daten, QVariant(true));
    EXPECT_TRUE(f->Beleghoch->itemText(1).contains(QStringLiteral("R-100"))) << f->Beleghoch->itemText(1).toStdString();
    // Asks the window for its own focus child, which does not depend on whether the window is
    // active after the dialog.
    EXPECT_EQ(f->focusWidget(), f->TDBGrid1);
    EXPECT_EQ(s.texte(), QStringList{});
    // The factory refers to this test's locals: it leaves with them.
    FensterregisterLeeren();
}

TEST_F(BuchungsTabelleTastenTest, UStIdNrUndDokumentNurInDerEingabe)
{
    Gebucht(1, Date::fromYmd(2024, 1, 10), "8400", "50,00");
    // No WHERE clause is needed, as the journal holds a single booking.
    db().Execute(QStringLiteral("UPDATE Journal SET UStIdNr = 'DE1', BelegDokument = 'alt.pdf'"));
    auto f = Öffnen();
    std::vector<std::pair<QString, bool>> gezeigt;
    Buchungsmaske::BelegdokumentanzeigeSetzen([&](const QString& datei, bool ändern, bool, QWidget*) {
        gezeigt.emplace_back(datei, ändern);
        Buchungsmaske::Belegdokumentergebnis r;
        r.Datei = QStringLiteral("neu.pdf");
        return r;
    });
    // The dialog is given new texts and confirmed.
    auto ausfüllen = [] {
        auto* t = new QTimer;
        QObject::connect(t, &QTimer::timeout, [t] {
            if (auto* d = dynamic_cast<EGFensterV17*>(QApplication::activeModalWidget())) {
                d->Text1->setText(QStringLiteral("DE999"));
                d->Text2->setPlainText(QStringLiteral("geprüft"));
                // OK where it may be pressed; while viewing only closing is left.
                if (d->Command1[1]->isEnabled())
                    d->Command1[1]->click();
                else
                    d->close();
                t->stop();
                t->deleteLater();
            }
        });
        t->start(10);
    };
    // Viewing: nothing is taken over; the document is shown without change rights.
    ausfüllen();
    Taste(f->TDBGrid1, Qt::Key_F9, Qt::ShiftModifier);
    EXPECT_EQ(f->Inhalt.Wert(1, QStringLiteral("UStIdNr")).toString(), QStringLiteral("DE1"));
    OffenerMandant().BelegDokumentAnzeigeform = 0;
    Aktivieren(*f);
    Taste(f->TDBGrid1, Qt::Key_F9, Qt::ControlModifier);
    ASSERT_EQ(gezeigt.size(), 1u);
    // False is the missing right to change the document; in entry mode the same call carries true.
    EXPECT_EQ(gezeigt[0], std::make_pair(QStringLiteral("alt.pdf"), false));
    EXPECT_EQ(f->Inhalt.Wert(1, QStringLiteral("BelegDokument")).toString(), QStringLiteral("alt.pdf"));

    // Changing the booking: both are taken into the row and saved with it.
    Testskript s;
    f->ToolClick(QStringLiteral("Ändern"));
    ASSERT_TRUE(f->Eingabemodus);
    Aktivieren(*f);
    ausfüllen();
    Taste(f->TDBGrid1, Qt::Key_F9, Qt::ShiftModifier);
    Aktivieren(*f);
    Taste(f->TDBGrid1, Qt::Key_F9, Qt::ControlModifier);
    ASSERT_EQ(gezeigt.size(), 2u);
    EXPECT_TRUE(gezeigt[1].second) << "the viewer may change the document in entry mode";
    // In entry mode the tool "Neu" saves the booking and ends the entry, whereas while viewing it
    // starts a new one.
    f->ToolClick(QStringLiteral("Neu"));
    EXPECT_FALSE(f->Eingabemodus);
    // Reads the saved row from the database, not from the grid, and joins the three fields so that
    // one comparison covers both dialogs.
    EXPECT_EQ(BuchungsUmgebung::Wert(QStringLiteral("SELECT UStIdNr & '|' & Bemerkung & '|' & BelegDokument FROM Journal")).toString(),
              QStringLiteral("DE999|geprüft|neu.pdf"));
    EXPECT_EQ(s.texte(), QStringList{});
}

}  // namespace
