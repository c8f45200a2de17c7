// The edges of typing into the grids around booking entry, in the real main window, by keys: a
// refused amount in the new split line, Enter in the booking table's save column, one box for each
// refusal of the booking table, the booking options closed over a refused cell, and the buttons that
// redraw the split lines with a line in edit.
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include "Gittereingabe.h"
#include "base/Format.h"
#include "booking/Splittzeilen.h"
#include "booking/fenster/BuchungsOptionen.h"
#include "booking/fenster/BuchungsTabelle.h"
#include "booking/fenster/Buchungsmaske.h"
#include "core/Belegkreise.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/ui/Testskript.h"

namespace {

using S = Splittentwurf::Spalte;

// The booking mask as "Buchen > Bearbeiten" opens it.
Buchungsmaske* Maske(Gitterweg& w, QPointer<QMdiSubWindow>& rahmen)
{
    rahmen = w.Werkfenster(u("BuchenBearbeiten"));
    return rahmen ? dynamic_cast<Buchungsmaske*>(rahmen->widget()) : nullptr;
}

void FensterZu(QPointer<QMdiSubWindow>& rahmen)
{
    Meldungsskript still;
    delete rahmen.data();
    Ereignisse();
}

// The button of a tool of a band.
QToolButton* Werkzeugknopf(QToolBar& band, const char* name)
{
    for (QAction* a : band.actions())
        if (a->objectName() == u(name))
            return qobject_cast<QToolButton*>(band.widgetForAction(a));
    return nullptr;
}

class GitterkantenBuchung : public Eingabewerkbank {
protected:
    // The texts of a query's rows, its columns joined by "|" (amounts as BetragOderNull writes them).
    QStringList Zeilen(const QString& sql, std::vector<Variant> parameter = {})
    {
        QStringList liste;
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, parameter);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList zellen;
            for (int i = 0; i < rs->FieldCount(); ++i) {
                // An amount of zero counts as none (a split line stores its other side so).
                const Variant v = rs->Value(i);
                const QString t = v.isNullOrEmpty() ? QString() : v.isString() ? v.toString() : dao::BetragOderNull(v).toPlainString();
                zellen << (t == u"0" ? QString() : t);
            }
            liste << zellen.join(u"|");
        }
        rs->Close();
        return liste;
    }

    // The grid entered on a cell by a click, with the focus.
    static void Auf(TDBGrid& g, int zeile, int spalte)
    {
        g.setFocus(Qt::OtherFocusReason);
        Ereignisse();
        ZelleKlicken(g, zeile, spalte);
        ASSERT_EQ(g.Row(), zeile);
        ASSERT_EQ(g.Col(), spalte);
    }

    // A new split booking of the mask on 14.05.2024, the cursor in the first cell of its first line.
    static void Splittbuchung(Buchungsmaske& f)
    {
        {
            Testskript still;
            f.ActiveBar21_ToolClick(u("Neu"));
        }
        ASSERT_TRUE(f.Bearbeitungsmodus);
        Taste(Qt::Key_2, Qt::AltModifier);
        ASSERT_EQ(f.TabOne1->currentIndex(), 1);
        f.TDBDate1[1]->setFocus(Qt::OtherFocusReason);
        Ereignisse();
        Tippen(u("14.05.2024"));
        Taste(Qt::Key_Tab);
        ASSERT_NO_FATAL_FAILURE(Auf(*f.TDBGrid2, 0, S::KontoNr));
    }

    // The cells of the current split line typed across by Tab, from its first cell up to the column
    // `bis` (the values of the columns the map names; the others passed by Tab).
    static void SplittzeileTippen(TDBGrid& g, const std::map<int, QString>& zellen, int bis)
    {
        const long zeile = g.Row();
        for (int schritt = 0; schritt < 10 && g.Row() == zeile && g.Col() != bis; ++schritt) {
            if (const auto it = zellen.find(g.Col()); it != zellen.end())
                ZeileEntlang(g, {it->second});
            else
                Taste(Qt::Key_Tab);
        }
    }
};

}  // namespace

// A new split line whose amount the grid cannot read ("250,5x"), left by every key and click a
// bookkeeper uses: one message (a real box, which takes the focus while it is up); the line stays the
// new line with its account, text and the typed amount selected in the cell's editor, which has the
// focus again, and nothing is taken into the lines. The amount typed over it, F9 stores the booking
// with both lines to the cent.
TEST_F(GitterkantenBuchung, ARefusedAmountInTheNewSplitLineKeepsTheLineOnEveryKey)
{
    struct Fall {
        const char* name;
        std::function<void(Buchungsmaske&, TDBGrid&)> aktion;
    };
    const Fall fälle[] = {
        {"Down", [](Buchungsmaske&, TDBGrid&) { Taste(Qt::Key_Down); }},
        {"Up", [](Buchungsmaske&, TDBGrid&) { Taste(Qt::Key_Up); }},
        {"PageUp", [](Buchungsmaske&, TDBGrid&) { Taste(Qt::Key_PageUp); }},
        {"PageDown", [](Buchungsmaske&, TDBGrid&) { Taste(Qt::Key_PageDown); }},
        {"Tab", [](Buchungsmaske&, TDBGrid&) { Taste(Qt::Key_Tab); }},
        {"Enter", [](Buchungsmaske&, TDBGrid&) { Taste(Qt::Key_Return); }},
        {"F9", [](Buchungsmaske&, TDBGrid&) { Taste(Qt::Key_F9); }},
        {"click into the line above", [](Buchungsmaske&, TDBGrid& g) { ZelleKlicken(g, 0, S::Buchungstext); }},
        {"click on the date", [](Buchungsmaske& f, TDBGrid&) { QTest::mouseClick(f.TDBDate1[1], Qt::LeftButton); }},
        {"click on the tool Speichern",
         [](Buchungsmaske& f, TDBGrid&) {
             QToolButton* knopf = Werkzeugknopf(*f.ActiveBar21, "Neu");
             ASSERT_TRUE(knopf && knopf->isVisible());
             QTest::mouseClick(knopf, Qt::LeftButton);
         }},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.name);
        QPointer<QMdiSubWindow> rahmen;
        Buchungsmaske* f = Maske(*this, rahmen);
        ASSERT_TRUE(f);
        ASSERT_NO_FATAL_FAILURE(Splittbuchung(*f));
        TDBGrid& g = *f->TDBGrid2;
        const QString text = u("Kasse ") + u(fall.name);
        {
            Testskript still;
            SplittzeileTippen(g, {{S::KontoNr, u("8400")}, {S::Buchungstext, u("Erloes ") + u(fall.name)}, {S::Haben, u("250,50")}}, -1);
            ASSERT_EQ(g.Row(), 1) << "Tab past the first line's last cell did not go on to the new line";
            SplittzeileTippen(g, {{S::KontoNr, u("1200")}, {S::Buchungstext, text}}, S::Soll);
            EXPECT_TRUE(still.gezeigt().empty()) << still.texte().join(u" | ").toStdString();
        }
        ASSERT_EQ(g.Col(), S::Soll);
        ASSERT_EQ(f->Splittzeilen.Anzahl(), 1);
        Tippen(u("250,5x"));
        ASSERT_TRUE(Editor(g));
        {
            EchteBoxen boxen(true);
            fall.aktion(*f, g);
            Ereignisse();
            EXPECT_EQ(boxen.texte.size(), 1) << boxen.texte.join(u" | ").toStdString();
            EXPECT_TRUE(boxen.texte.value(0).contains(u("Ihre Eingabe: 250,5x"))) << boxen.texte.value(0).toStdString();
        }
        ASSERT_TRUE(rahmen && f->Bearbeitungsmodus) << "the booking was left over the refused amount";
        EXPECT_EQ(f->Splittzeilen.Anzahl(), 1) << "the new line was taken";
        EXPECT_EQ(g.Row(), 1);
        EXPECT_EQ(g.Col(), S::Soll);
        EXPECT_EQ(g.PufferWert(S::KontoNr).toString(), u("1200"));
        EXPECT_EQ(g.PufferWert(S::Buchungstext).toString(), text);
        QLineEdit* e = Editor(g);
        ASSERT_TRUE(e) << "the refused amount lost its editor";
        EXPECT_EQ(e->text(), u("250,5x"));
        EXPECT_EQ(e->selectedText(), u("250,5x"));
        QWidget* fokus = QApplication::focusWidget();
        EXPECT_EQ(fokus, e) << (fokus ? fokus->metaObject()->className() : "none") << " "
                            << (fokus ? fokus->objectName().toStdString() : std::string());
        if (std::string(fall.name) == "F9")
            testutil::Bildschirmfoto(h, u("gitterkanten_splitt_neue_zeile_abgelehnt"));
        Tippen(u("250,50"));
        EXPECT_EQ(e->text(), u("250,50")) << "the next keys went elsewhere";
        {
            Testskript s;
            Taste(Qt::Key_F9);
            EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
        }
        EXPECT_FALSE(f->Bearbeitungsmodus) << "F9 did not save the split booking";
        const QString lfd = Zeilen(u("SELECT LfdNr FROM Splittbuchungen WHERE Buchungstext = ?"), {Variant(u("Erloes ") + u(fall.name))}).value(0);
        ASSERT_FALSE(lfd.isEmpty()) << "no booking with the first line's text";
        EXPECT_EQ(Zeilen(u("SELECT KontoNr, Buchungstext, Soll, Haben FROM Splittbuchungen WHERE LfdNr = ? ORDER BY LfdZeile"),
                         {Variant(lfd.toInt())}),
                  (QStringList{u("8400|Erloes ") + u(fall.name) + u("||250.5"), u("1200|") + text + u("|250.5|")}));
        FensterZu(rahmen);
    }
}

namespace {

// The booking table as "Buchen > Tabelle" opens it, on the cash account 1200, with a new row begun
// (tool "Neu") and the cursor in its date.
BuchungsTabelle* Kassentabelle(Gitterweg& w, QPointer<QMdiSubWindow>& rahmen)
{
    rahmen = w.Werkfenster(u("BuchenTabelle"));
    auto* f = rahmen ? dynamic_cast<BuchungsTabelle*>(rahmen->widget()) : nullptr;
    if (!f)
        return nullptr;
    f->Finanzkonto->setFocus(Qt::OtherFocusReason);
    Ereignisse();
    for (int i = 0; i < 20 && f->Finanzkonto->currentData().toString() != u("1200"); ++i)
        Taste(Qt::Key_Down);
    EXPECT_EQ(f->Finanzkonto->currentData().toString(), u("1200"));
    {
        Testskript still;
        f->ToolClick(u("Neu"));
    }
    EXPECT_TRUE(f->Eingabemodus);
    TDBGrid& g = *f->TDBGrid1;
    g.setFocus(Qt::OtherFocusReason);
    g.SetCol(f->Spalte(u("Datum")));
    Ereignisse();
    return f;
}

// The cells of the row in edit typed across by Tab up to the column `bis` (captions), the columns
// the map names with their values, the others passed by Tab.
void Tabellenzeile(BuchungsTabelle& f, const std::map<QString, QString>& zellen, const QString& bis)
{
    TDBGrid& g = *f.TDBGrid1;
    for (int schritt = 0; schritt < 20 && g.Columns(g.Col()).Caption != bis; ++schritt) {
        const QString spalte = g.Columns(g.Col()).Caption;
        if (const auto it = zellen.find(spalte); it != zellen.end())
            ZeileEntlang(g, {it->second});
        else
            Taste(Qt::Key_Tab);
    }
    ASSERT_EQ(g.Columns(g.Col()).Caption, bis);
}

// The close box of a work window's frame (its system menu's "Schließen", which the box runs).
void Schließfeld(QMdiSubWindow& rahmen)
{
    QAction* schließen = nullptr;
    for (QAction* x : rahmen.systemMenu()->actions())
        if (!x->isSeparator())
            schließen = x;
    ASSERT_TRUE(schließen);
    schließen->trigger();
}

}  // namespace

// The booking table's new row typed as the bookkeeper types it: date, receipt, text,
// contra account 4930 and the amount in "Ausgabe", the column whose Enter saves the row. Enter saves
// the row with the amount, whether the amount is still in its cell's editor or was taken before;
// the next row begins in its date, so that the next booking's date goes there and not into the
// amount. An amount the cell refuses gives its one message and nothing is saved.
TEST_F(GitterkantenBuchung, EnterInTheSaveColumnOfTheBookingTableSavesTheRow)
{
    QPointer<QMdiSubWindow> rahmen;
    BuchungsTabelle* f = Kassentabelle(*this, rahmen);
    ASSERT_TRUE(f);
    TDBGrid& g = *f->TDBGrid1;
    const QString speichern = u("Ausgabe");
    const long vorher = Zeilen(u("SELECT LfdNr FROM Journal")).size();
    struct Fall {
        const char* text;
        const char* betrag;
        bool editorOffen;   // Enter with the amount still in its editor
        const char* gespeichert;
    };
    for (const Fall& fall : {Fall{"Porto offen", "1.234,56", true, "1234.56"}, Fall{"Porto genommen", "1.234", false, "1234"}}) {
        SCOPED_TRACE(fall.text);
        ASSERT_TRUE(f->Eingabemodus);
        Testskript s;
        ASSERT_NO_FATAL_FAILURE(Tabellenzeile(*f, {{u("Datum"), u("15.03.2024")}, {u("Beleg"), u("B-17")}, {u("Buchungstext"), u(fall.text)},
                                                   {u("GegKto"), u("4930")}},
                                              speichern));
        Tippen(u(fall.betrag));
        ASSERT_TRUE(Editor(g));
        if (!fall.editorOffen) {
            // Left and entered again by the keys: the amount is taken, the cell shows it.
            Taste(Qt::Key_Backtab, Qt::ShiftModifier);
            ZelleKlicken(g, g.Row(), f->Spalte(speichern));
            ASSERT_EQ(g.Columns(g.Col()).Caption, speichern);
            ASSERT_FALSE(Editor(g));
        }
        Taste(Qt::Key_Return);
        EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
        EXPECT_EQ(Zeilen(u("SELECT Brutto, Gegenkonto, Belegnummer FROM Journal WHERE Buchungstext = ?"), {Variant(u(fall.text))}),
                  QStringList{u(fall.gespeichert) + u("|4930|B-17")})
            << "Enter in \"" << speichern.toStdString() << "\" did not save the row";
        ASSERT_TRUE(f->Eingabemodus) << "no next row begun";
        EXPECT_EQ(g.Columns(g.Col()).Caption, u("Datum")) << "the next row does not begin in its date";
        EXPECT_EQ(QApplication::focusWidget(), &g) << "the keys of the next row go elsewhere";
    }
    EXPECT_EQ(Zeilen(u("SELECT LfdNr FROM Journal")).size(), vorher + 2);
    testutil::Bildschirmfoto(h, u("gitterkanten_buchungstabelle_enter"));

    // An amount that is no number: Enter gives its one message (a real box), saves nothing, and the
    // cell keeps the text selected with the focus; the correction typed over it, Enter saves.
    {
        Testskript s;
        ASSERT_NO_FATAL_FAILURE(
            Tabellenzeile(*f, {{u("Datum"), u("16.03.2024")}, {u("Buchungstext"), u("Porto falsch")}, {u("GegKto"), u("4930")}}, speichern));
        EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
    }
    Tippen(u("1.2.3"));
    {
        EchteBoxen boxen(true);
        Taste(Qt::Key_Return);
        Ereignisse();
        EXPECT_EQ(boxen.texte.size(), 1) << boxen.texte.join(u" | ").toStdString();
        EXPECT_TRUE(boxen.texte.value(0).contains(u("Ihre Eingabe: 1.2.3"))) << boxen.texte.value(0).toStdString();
    }
    EXPECT_TRUE(Zeilen(u("SELECT LfdNr FROM Journal WHERE Buchungstext = 'Porto falsch'")).isEmpty()) << "saved over the refused amount";
    QLineEdit* e = Editor(g);
    ASSERT_TRUE(e) << "the refused amount lost its editor";
    EXPECT_EQ(e->text(), u("1.2.3"));
    EXPECT_EQ(e->selectedText(), u("1.2.3"));
    EXPECT_EQ(QApplication::focusWidget(), e);
    Testskript s;
    Tippen(u("12,34"));
    Taste(Qt::Key_Return);
    EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
    EXPECT_EQ(Zeilen(u("SELECT Brutto, Gegenkonto FROM Journal WHERE Buchungstext = 'Porto falsch'")), QStringList{u("12.34|4930")});
    FensterZu(rahmen);
}

// A date that does not exist ("31.02.2024") in the booking table's new row, followed by F9, by
// Enter, by Tab, by Ctrl+F4 and by the frame's close box: one box each, the date's message (Enter:
// not one of the cell and one of its date field); the window stays open
// without the question whether to save, and the date keeps its editor with the text. Corrected, F9
// saves the row.
TEST_F(GitterkantenBuchung, ARefusedDateOfTheBookingTableGivesOneBoxOnEveryPath)
{
    QPointer<QMdiSubWindow> rahmen;
    BuchungsTabelle* f = Kassentabelle(*this, rahmen);
    ASSERT_TRUE(f);
    TDBGrid& g = *f->TDBGrid1;
    const int datum = f->Spalte(u("Datum"));
    Tippen(u("1"));   // the date's editor opens over the cell
    Taste(Qt::Key_Backspace);
    Tippen(u("31.02.2024"));
    ASSERT_TRUE(Editor(g));
    struct Weg {
        const char* name;
        std::function<void()> aktion;
    };
    const Weg wege[] = {
        {"F9", [] { Taste(Qt::Key_F9); }},
        {"Enter", [] { Taste(Qt::Key_Return); }},
        {"Tab", [] { Taste(Qt::Key_Tab); }},
        {"Ctrl+F4", [] { Taste(Qt::Key_F4, Qt::ControlModifier); }},
        {"close box", [&] { Schließfeld(*rahmen); }},
    };
    for (const Weg& weg : wege) {
        SCOPED_TRACE(weg.name);
        {
            EchteBoxen boxen(true);
            weg.aktion();
            Ereignisse();
            EXPECT_EQ(boxen.texte.size(), 1) << boxen.texte.join(u" | ").toStdString();
            EXPECT_TRUE(boxen.texte.value(0).startsWith(u("Sie haben kein gültiges Datum eingegeben!"))) << boxen.texte.value(0).toStdString();
            EXPECT_TRUE(boxen.texte.value(0).contains(u("Ihre Eingabe: 31.02.2024"))) << boxen.texte.value(0).toStdString();
        }
        ASSERT_TRUE(rahmen && rahmen->isVisible()) << "the window closed over the refused date";
        EXPECT_TRUE(f->Eingabemodus);
        EXPECT_EQ(g.Col(), datum);
        QLineEdit* e = Editor(g);
        ASSERT_TRUE(e) << "the refused date lost its editor";
        EXPECT_EQ(e->text(), u("31.02.2024"));
        EXPECT_EQ(QApplication::focusWidget(), e);
    }
    testutil::Bildschirmfoto(h, u("gitterkanten_buchungstabelle_datum"));
    // The refused text is selected: the correction replaces it.
    Testskript s;
    ASSERT_NO_FATAL_FAILURE(Tabellenzeile(*f, {{u("Datum"), u("29.02.2024")}, {u("Buchungstext"), u("Schalttag")}, {u("GegKto"), u("8400")},
                                               {u("Einnahme"), u("99,99")}},
                                          u("Ausgabe")));
    Taste(Qt::Key_F9);
    EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
    EXPECT_EQ(Zeilen(u("SELECT Brutto, Gegenkonto FROM Journal WHERE Buchungstext = 'Schalttag'")), QStringList{u("99.99|8400")});
    dao::RecordsetPtr rs = db().OpenRecordset(u("SELECT Belegdatum FROM Journal WHERE Buchungstext = 'Schalttag'"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(Format(rs->Value(0), u("dd.mm.yyyy")), u("29.02.2024"));
    FensterZu(rahmen);
}

namespace {

// The page of a tab control that holds `w` shown.
void Seite(QTabWidget& reiter, QWidget& w)
{
    for (int i = 0; i < reiter.count(); ++i)
        if (reiter.widget(i)->isAncestorOf(&w))
            reiter.setCurrentIndex(i);
    Ereignisse();
    ASSERT_TRUE(w.isVisible());
}

// A cell of a plain table made current by a click, as the user points at it.
void TabellenzelleKlicken(QTableWidget& t, int zeile, int spalte)
{
    t.scrollToItem(t.item(zeile, spalte));
    QTest::mouseClick(t.viewport(), Qt::LeftButton, Qt::NoModifier, t.visualItemRect(t.item(zeile, spalte)).center());
    Ereignisse();
}

}  // namespace

// The booking options ("Optionen" of the booking mask) with a refused text in a cell of either
// table, the receipt cycles ("12;3" in cycle 3, whose message names the cycle as the table shows it)
// and the error texts of the required fields ("Fehlt|Konto"): the close box, "Abbruch" and "OK" each
// give the one message, and the dialog stays with the text selected in its cell. Esc in the cell
// takes back what was typed there, without a message; the next Esc closes the dialog.
TEST_F(GitterkantenBuchung, TheBookingOptionsStopEveryCloseOverARefusedCell)
{
    QPointer<QMdiSubWindow> rahmen;
    Buchungsmaske* f = Maske(*this, rahmen);
    ASSERT_TRUE(f);
    bool zu = false;
    EXPECT_TRUE(ImDialog(u("BuchungsOptionen"), [&] { f->ActiveBar21_ToolClick(u("Optionen")); }, [&](QDialog& dlg) {
        auto& d = dynamic_cast<BuchungsOptionen&>(dlg);
        struct Tabelle {
            QTableWidget* t;
            int zeile, spalte;
            const char* text;
            const char* meldung;
            const char* genannt;
        };
        const Tabelle tabellen[] = {
            {d.TDBGrid1, 3, 1, "12;3", "Der aktuelle Wert \"12;3\" von Kreis 3 ", "\""},
            {d.TDBGrid2, 1, 2, "Fehlt|Konto", "Die Zeichen \"|\" und \"~\"", "Ihre Eingabe: "},
        };
        for (const Tabelle& tab : tabellen) {
            SCOPED_TRACE(tab.t->objectName().toStdString());
            QTableWidget& t = *tab.t;
            ASSERT_GT(t.rowCount(), tab.zeile);
            ASSERT_NO_FATAL_FAILURE(Seite(*d.VideoSoftIndexTab1, t));
            t.setFocus(Qt::OtherFocusReason);
            TabellenzelleKlicken(t, tab.zeile, tab.spalte);
            if (&t == d.TDBGrid1) {
                EXPECT_EQ(t.item(tab.zeile, 0)->text(), u("3")) << "the table names the cycle otherwise";
            }
            const QString vorher = t.item(tab.zeile, tab.spalte)->text();
            TabelleAbgelehnt(t, u(tab.text), [&] { d.close(); }, u(tab.meldung), u(tab.genannt));
            if (&t == d.TDBGrid1)
                testutil::Bildschirmfoto(&d, u("gitterkanten_belegkreise_schliessfeld"));
            TabelleAbgelehnt(t, u(tab.text), [&] { Klicken(d.Commask1[0]); }, u(tab.meldung), u(tab.genannt));
            TabelleAbgelehnt(t, u(tab.text), [&] { Klicken(d.Commask1[1]); }, u(tab.meldung), u(tab.genannt));
            Testskript still;
            Taste(Qt::Key_Escape);
            EXPECT_TRUE(d.isVisible()) << "Esc in the cell closed the dialog";
            EXPECT_FALSE(Tabelleneditor(t)) << "Esc left the cell in its editor";
            EXPECT_EQ(t.item(tab.zeile, tab.spalte)->text(), vorher) << "Esc did not take back what was typed";
        }
        // A click on a field beside the table, with the user's real box: the text stays selected
        // in its cell for the correction.
        {
            QTableWidget& t = *d.TDBGrid1;
            ASSERT_NO_FATAL_FAILURE(Seite(*d.VideoSoftIndexTab1, t));
            TabellenzelleKlicken(t, 3, 1);
            Tippen(u("12;3"));
            EchteBoxen boxen(true);
            QTest::mouseClick(d.TDBText1, Qt::LeftButton);
            Ereignisse();
            EXPECT_EQ(boxen.texte.size(), 1) << boxen.texte.join(u" | ").toStdString();
            QLineEdit* e = Tabelleneditor(t);
            ASSERT_TRUE(e) << "the refused text lost its editor";
            EXPECT_EQ(QApplication::focusWidget(), e);
            EXPECT_EQ(e->selectedText(), u("12;3"));
            Testskript still;
            Taste(Qt::Key_Escape);
        }
        Testskript still;
        Taste(Qt::Key_Escape);
        zu = !d.isVisible();
    }));
    EXPECT_TRUE(zu) << "the second Esc did not close the options";
    FensterZu(rahmen);
}

// An error text of the required fields that is refused ("Fehlt|Konto"), left by a click on the tab
// of another page: one message, and the page of the required fields shows again with the text in
// its cell; "OK" then gives the message again and keeps the dialog open. Corrected, OK stores it.
TEST_F(GitterkantenBuchung, ARefusedErrorTextOnAPageTheUserLeavesIsKeptWithItsMessage)
{
    QPointer<QMdiSubWindow> rahmen;
    Buchungsmaske* f = Maske(*this, rahmen);
    ASSERT_TRUE(f);
    bool zu = false;
    EXPECT_TRUE(ImDialog(u("BuchungsOptionen"), [&] { f->ActiveBar21_ToolClick(u("Optionen")); }, [&](QDialog& dlg) {
        auto& d = dynamic_cast<BuchungsOptionen&>(dlg);
        QTableWidget& p = *d.TDBGrid2;
        ASSERT_NO_FATAL_FAILURE(Seite(*d.VideoSoftIndexTab1, p));
        p.setFocus(Qt::OtherFocusReason);
        TabellenzelleKlicken(p, 1, 2);
        Tippen(u("Fehlt|Konto"));
        ASSERT_TRUE(Tabelleneditor(p));
        QTabBar* reiter = d.VideoSoftIndexTab1->tabBar();
        const auto prüfen = [&](const char* schritt, const std::function<void()>& aktion) {
            SCOPED_TRACE(schritt);
            EchteBoxen boxen(true);
            aktion();
            Ereignisse();
            EXPECT_EQ(boxen.texte.size(), 1) << boxen.texte.join(u" | ").toStdString();
            EXPECT_TRUE(boxen.texte.value(0).contains(u("Ihre Eingabe: Fehlt|Konto"))) << boxen.texte.value(0).toStdString();
            ASSERT_TRUE(d.isVisible()) << "the dialog closed over the refused text";
            EXPECT_TRUE(p.isVisible()) << "the page of the required fields is not shown";
            QLineEdit* e = Tabelleneditor(p);
            ASSERT_TRUE(e) << "the refused text lost its editor";
            EXPECT_EQ(e->text(), u("Fehlt|Konto"));
            EXPECT_EQ(QApplication::focusWidget(), e);
            EXPECT_EQ(e->selectedText(), u("Fehlt|Konto"));
        };
        prüfen("tab of another page", [&] { QTest::mouseClick(reiter, Qt::LeftButton, Qt::NoModifier, reiter->tabRect(0).center()); });
        testutil::Bildschirmfoto(&d, u("gitterkanten_pflichtfelder_seite_verlassen"));
        prüfen("OK", [&] { QTest::mouseClick(d.Commask1[1], Qt::LeftButton); });
        Tippen(u("Konto fehlt!"));
        Testskript s;
        Klicken(d.Commask1[1]);
        EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
        zu = !d.isVisible();
    }));
    EXPECT_TRUE(zu) << "OK did not close the options";
    Pflichtfeldtabelle tabelle;
    PflichtfelderEinlesen(tabelle);
    ASSERT_GE(tabelle.size(), 2u);
    EXPECT_EQ(tabelle[1][2].toString(), u("Konto fehlt!"));
    FensterZu(rahmen);
}

// The buttons beside the split lines redraw them: "Seitentausch" pressed while the new line's amount
// is still in its editor takes the line first and swaps it with the others; "▼" over an amount the
// line cannot take gives the one message and moves nothing, and pressed again after the correction
// moves the line with its new amount. F9 stores the lines in their new order and sides to the cent.
TEST_F(GitterkantenBuchung, TheButtonsOfTheSplitLinesTakeTheLineInEditFirst)
{
    QPointer<QMdiSubWindow> rahmen;
    Buchungsmaske* f = Maske(*this, rahmen);
    ASSERT_TRUE(f);
    ASSERT_NO_FATAL_FAILURE(Splittbuchung(*f));
    TDBGrid& g = *f->TDBGrid2;
    const auto zeile = [&](int z) {
        const ::Splittzeile l = SplittzeileLesen(f->Splittzeilen, z);
        const auto betrag = [](const Variant& v) {
            const QString t = v.isNullOrEmpty() ? QString() : dao::BetragOderNull(v).toPlainString();
            return t == u"0" ? QString() : t;
        };
        return l[S::KontoNr].toString() + u("|") + betrag(l[S::Soll]) + u("|") + betrag(l[S::Haben]);
    };
    {
        Testskript s;
        SplittzeileTippen(g, {{S::KontoNr, u("8400")}, {S::Buchungstext, u("Tausch A")}, {S::Haben, u("60,10")}}, -1);
        ASSERT_EQ(g.Row(), 1);
        SplittzeileTippen(g, {{S::KontoNr, u("1200")}, {S::Buchungstext, u("Tausch B")}}, S::Soll);
        Tippen(u("60,10"));
        ASSERT_TRUE(Editor(g));
        Klicken(f->Command1[0]);   // "Seitentausch"
        EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
    }
    ASSERT_EQ(f->Splittzeilen.Anzahl(), 2) << "the new line was not taken before the swap";
    EXPECT_EQ(zeile(1), u("8400|60.1|"));
    EXPECT_EQ(zeile(2), u("1200||60.1"));
    ASSERT_NO_FATAL_FAILURE(Auf(g, 0, S::Soll));
    Abgelehnt(g, u("70,0x"), [&] { Klicken(f->Command1[2]); }, u("Sie haben keine gültige Zahl eingegeben!"));
    EXPECT_EQ(zeile(1), u("8400|60.1|")) << "the line moved over its refused amount";
    EXPECT_EQ(zeile(2), u("1200||60.1"));
    {
        Testskript s;
        Tippen(u("70,05"));
        Klicken(f->Command1[2]);   // "▼"
        EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
    }
    EXPECT_EQ(zeile(1), u("1200||60.1"));
    EXPECT_EQ(zeile(2), u("8400|70.05|")) << "the line did not move with its new amount";
    EXPECT_EQ(g.Row(), 1) << "the cursor did not follow the line";
    ASSERT_NO_FATAL_FAILURE(Auf(g, 0, S::Haben));
    Tippen(u("70,05"));
    ZelleKlicken(g, 1, S::Buchungstext);
    testutil::Bildschirmfoto(h, u("gitterkanten_splitt_knoepfe"));
    {
        Testskript s;
        Taste(Qt::Key_F9);
        EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
    }
    EXPECT_FALSE(f->Bearbeitungsmodus) << "F9 did not save the split booking";
    // The booking saved shows its lines; one clicked there, "Ändern" begins the input of the lines
    // anew: reached by Tab from the fields above them, the grid begins in the first cell of the
    // first line, not where the cursor was left.
    ZelleKlicken(g, 1, S::Buchungstext);
    ASSERT_EQ(g.Row(), 1);
    {
        Testskript still;
        f->ActiveBar21_ToolClick(u("Ändern"));
    }
    ASSERT_TRUE(f->Bearbeitungsmodus);
    ASSERT_EQ(f->TabOne1->currentIndex(), 1);
    f->TDBDate1[1]->setFocus(Qt::OtherFocusReason);
    Ereignisse();
    for (int i = 0; i < 6 && QApplication::focusWidget() != &g; ++i)
        Taste(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &g);
    EXPECT_EQ(g.Row(), 0);
    EXPECT_EQ(g.Col(), S::KontoNr);
    {
        Meldungsskript still;
        f->ActiveBar21_ToolClick(u("Schließen"));   // "Abbruch" of the change
    }
    const QString lfd = Zeilen(u("SELECT LfdNr FROM Splittbuchungen WHERE Buchungstext = 'Tausch B'")).value(0);
    ASSERT_FALSE(lfd.isEmpty());
    EXPECT_EQ(Zeilen(u("SELECT KontoNr, Buchungstext, Soll, Haben FROM Splittbuchungen WHERE LfdNr = ? ORDER BY LfdZeile"),
                     {Variant(lfd.toInt())}),
              (QStringList{u("1200|Tausch B||70.05"), u("8400|Tausch A|70.05|")}));
    FensterZu(rahmen);
}

// The booking table of the cash account typed row after row by a bookkeeper who uses one key
// between the values, Enter only or Tab only: date, receipt, text, contra account and the amount
// in "Einnahme" or "Ausgabe", the cells left empty passed by the same key. The key in the last
// cell, "Ausgabe", saves the row (Enter as the save column does, Tab as leaving the row's last
// cell), and so does Enter on an amount in "Einnahme" (a row holds one side); the next row begins
// in its date, so that the next date goes there and never into a button below the grid or into
// "Ausgabe". Every row is stored with its own date, receipt and amount to the cent, receipts and
// payments on their sides.
TEST_F(GitterkantenBuchung, RowAfterRowTypedWithEnterOrWithTabIsStoredRowByRow)
{
    struct Zeile {
        const char* datum;
        const char* beleg;
        const char* text;
        const char* konto;
        const char* einnahme;
        const char* ausgabe;
        const char* gespeichert;   // receipt, amount, contra account, side
    };
    const Zeile zeilen[] = {
        {"02.04.2024", "E-1", "Kasse Verkauf", "8400", "150,75", "", "E-1|150.75|8400|Einnahme"},
        {"03.04.2024", "A-2", "Kasse Porto", "4930", "", "1.234,56", "A-2|1234.56|4930|Ausgabe"},
        {"04.04.2024", "E-3", "Kasse Erloes", "8400", "99,99", "", "E-3|99.99|8400|Einnahme"},
        {"05.04.2024", "A-4", "Kasse Buero", "4930", "", "0,01", "A-4|0.01|4930|Ausgabe"},
    };
    for (const Qt::Key taste : {Qt::Key_Return, Qt::Key_Tab}) {
        const QString name = taste == Qt::Key_Return ? u("Enter") : u("Tab");
        SCOPED_TRACE(name.toStdString());
        QPointer<QMdiSubWindow> rahmen;
        BuchungsTabelle* f = Kassentabelle(*this, rahmen);
        ASSERT_TRUE(f);
        TDBGrid& g = *f->TDBGrid1;
        const long vorher = Zeilen(u("SELECT LfdNr FROM Journal")).size();
        int gespeichert = 0;
        for (const Zeile& z : zeilen) {
            const QString text = u(z.text) + u(" ") + name;
            SCOPED_TRACE(text.toStdString());
            ASSERT_TRUE(f->Eingabemodus);
            ASSERT_EQ(g.Columns(g.Col()).Caption, u("Datum")) << "the row does not begin in its date";
            const std::map<QString, QString> zellen = {{u("Datum"), u(z.datum)}, {u("Beleg"), u(z.beleg)}, {u("Buchungstext"), text},
                                                       {u("GegKto"), u(z.konto)}, {u("Einnahme"), u(z.einnahme)},
                                                       {u("Ausgabe"), u(z.ausgabe)}};
            Testskript s;
            for (int schritt = 0; schritt < 20; ++schritt) {
                const QString spalte = g.Columns(g.Col()).Caption;
                if (const auto it = zellen.find(spalte); it != zellen.end() && !it->second.isEmpty()) {
                    Tippen(it->second);
                    ASSERT_TRUE(Editor(g)) << "typing opened no cell editor in " << spalte.toStdString();
                }
                Taste(taste);
                if (spalte == u"Ausgabe" || (spalte == u"Einnahme" && taste == Qt::Key_Return && *z.einnahme))
                    break;
                ASSERT_EQ(g.Row(), f->Bearbeitungszeile - 1) << "the key left the row after " << spalte.toStdString();
            }
            EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
            EXPECT_EQ(Zeilen(u("SELECT Belegnummer, Brutto, Gegenkonto, IIf(EA, 'Ausgabe', 'Einnahme') FROM Journal WHERE Buchungstext = ?"),
                             {Variant(text)}),
                      QStringList{u(z.gespeichert)})
                << name.toStdString() << " in \"Ausgabe\" did not store the row as typed";
            dao::RecordsetPtr rs = db().OpenRecordset(u("SELECT Belegdatum FROM Journal WHERE Buchungstext = ?"), dao::RecordsetTyp::Snapshot,
                                                      dao::dbReadOnly, {Variant(text)});
            ASSERT_FALSE(rs->Eof());
            EXPECT_EQ(Format(rs->Value(0), u("dd.mm.yyyy")), u(z.datum));
            rs->Close();
            ++gespeichert;
            ASSERT_TRUE(f->Eingabemodus) << "no next row begun";
            EXPECT_EQ(g.Columns(g.Col()).Caption, u("Datum")) << "the next row does not begin in its date";
            EXPECT_TRUE(QApplication::focusWidget() == &g || g.isAncestorOf(QApplication::focusWidget()))
                << "the keys of the next row go to " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        }
        EXPECT_EQ(Zeilen(u("SELECT LfdNr FROM Journal")).size(), vorher + gespeichert);
        testutil::Bildschirmfoto(h, u("gitterkanten_buchungstabelle_zeilen_") + name.toLower());
        FensterZu(rahmen);
    }
}

// Two Enters pressed quickly in the save column, the second before anything else has run: the first
// saves the row, the second is the same press twice and leaves the next row's cursor on its date,
// where the next row's first value goes. No save runs on the fresh row, no message ("Das Konto für
// das Gegenkonto fehlt!") comes, and only the typed row is stored.
TEST_F(GitterkantenBuchung, TwoQuickEntersInTheSaveColumnSaveTheRowOnce)
{
    QPointer<QMdiSubWindow> rahmen;
    BuchungsTabelle* f = Kassentabelle(*this, rahmen);
    ASSERT_TRUE(f);
    TDBGrid& g = *f->TDBGrid1;
    const long vorher = Zeilen(u("SELECT LfdNr FROM Journal")).size();
    {
        Testskript s;
        ASSERT_NO_FATAL_FAILURE(Tabellenzeile(*f, {{u("Datum"), u("17.03.2024")}, {u("Buchungstext"), u("Porto schnell")}, {u("GegKto"), u("4930")}},
                                              u("Ausgabe")));
        Tippen(u("12,34"));
        ASSERT_TRUE(Editor(g));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Ereignisse();
        EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
    }
    EXPECT_EQ(Zeilen(u("SELECT Brutto, Gegenkonto FROM Journal WHERE Buchungstext = 'Porto schnell'")), QStringList{u("12.34|4930")});
    EXPECT_EQ(Zeilen(u("SELECT LfdNr FROM Journal")).size(), vorher + 1) << "the second Enter saved the fresh row";
    ASSERT_TRUE(f->Eingabemodus);
    EXPECT_EQ(g.Row(), f->Bearbeitungszeile - 1);
    EXPECT_EQ(g.Columns(g.Col()).Caption, u("Datum")) << "the second Enter moved the next row's cursor off its date";
    FensterZu(rahmen);
}

// Dates the booking table's date refuses, each left by Enter with the user's real box: a date that
// does not exist and one outside the period. One box each (not one of the cell and then one of its
// date field), and what is typed next goes into the date, not into a second box; corrected, a run of
// single Enters goes on across the row.
TEST_F(GitterkantenBuchung, ARefusedDateLeftByEnterGivesOneBoxAndKeepsTheNextKeys)
{
    QPointer<QMdiSubWindow> rahmen;
    BuchungsTabelle* f = Kassentabelle(*this, rahmen);
    ASSERT_TRUE(f);
    TDBGrid& g = *f->TDBGrid1;
    const int datum = f->Spalte(u("Datum"));
    for (const char* falsch : {"31.02.2024", "03.04.2026"}) {
        SCOPED_TRACE(falsch);
        ASSERT_EQ(g.Col(), datum);
        Tippen(u(falsch));
        ASSERT_TRUE(Editor(g));
        {
            EchteBoxen boxen(true);
            Taste(Qt::Key_Return);
            Ereignisse();
            EXPECT_EQ(boxen.texte.size(), 1) << boxen.texte.join(u" | ").toStdString();
            EXPECT_TRUE(boxen.texte.value(0).contains(u("Ihre Eingabe: ") + u(falsch))) << boxen.texte.value(0).toStdString();
        }
        ASSERT_TRUE(rahmen && f->Eingabemodus);
        EXPECT_EQ(g.Col(), datum);
        QLineEdit* e = Editor(g);
        ASSERT_TRUE(e) << "the refused date lost its editor";
        EXPECT_EQ(QApplication::focusWidget(), e);
        EXPECT_EQ(e->selectedText(), u(falsch));
        Tippen(u("1"));
        EXPECT_EQ(e->text(), u("1")) << "the next key went elsewhere";
        Taste(Qt::Key_Backspace);
    }
    Testskript s;
    Tippen(u("03.04.2024"));
    Taste(Qt::Key_Return);
    EXPECT_EQ(g.Columns(g.Col()).Caption, u("Beleg"));
    Tippen(u("R101"));
    Taste(Qt::Key_Return);
    EXPECT_EQ(g.Columns(g.Col()).Caption, u("Buchungstext"));
    EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
    const int zeile = f->Bearbeitungszeile;
    EXPECT_EQ(Format(f->Inhalt.Wert(zeile, u("Belegdatum")), u("dd.mm.yyyy")), u("03.04.2024"));
    EXPECT_EQ(f->Inhalt.Wert(zeile, u("Belegnummer")).toString(), u("R101"));
    FensterZu(rahmen);
}

// Tab (and Enter) from the last cell of a booking-table row that cannot be saved (no contra
// account): the save's one message, nothing stored, the row stays in input with the cursor on the
// contra account to correct, and the focus in the grid (never on the buttons below it). The account
// typed there, Tab on to the last cell and on past it saves the row.
TEST_F(GitterkantenBuchung, TabPastTheLastCellOfARowThatCannotBeSavedGoesToTheCellToCorrect)
{
    for (const Qt::Key taste : {Qt::Key_Tab, Qt::Key_Return}) {
        const QString name = taste == Qt::Key_Return ? u("Enter") : u("Tab");
        SCOPED_TRACE(name.toStdString());
        QPointer<QMdiSubWindow> rahmen;
        BuchungsTabelle* f = Kassentabelle(*this, rahmen);
        ASSERT_TRUE(f);
        TDBGrid& g = *f->TDBGrid1;
        const QString text = u("Ohne Konto ") + name;
        {
            Testskript s;
            ASSERT_NO_FATAL_FAILURE(Tabellenzeile(*f, {{u("Datum"), u("18.03.2024")}, {u("Buchungstext"), text}}, u("Ausgabe")));
        }
        Tippen(u("45,67"));
        {
            Testskript s({vbOK});
            Taste(taste);
            ASSERT_EQ(s.gezeigt().size(), 1u) << s.texte().join(u" | ").toStdString();
            EXPECT_TRUE(s.texte().value(0).startsWith(u("Das Konto für das Gegenkonto fehlt!"))) << s.texte().value(0).toStdString();
        }
        EXPECT_TRUE(Zeilen(u("SELECT LfdNr FROM Journal WHERE Buchungstext = ?"), {Variant(text)}).isEmpty()) << "saved without a contra account";
        ASSERT_TRUE(f->Eingabemodus);
        EXPECT_EQ(g.Row(), f->Bearbeitungszeile - 1);
        EXPECT_EQ(g.Columns(g.Col()).Caption, u("GegKto")) << "the cursor is not on the cell to correct";
        EXPECT_TRUE(QApplication::focusWidget() == &g || g.isAncestorOf(QApplication::focusWidget()));
        Testskript s;
        Tippen(u("4930"));
        for (int i = 0; i < 6 && g.Columns(g.Col()).Caption != u("Ausgabe"); ++i)
            Taste(taste);
        ASSERT_EQ(g.Columns(g.Col()).Caption, u("Ausgabe"));
        Taste(taste);
        EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
        EXPECT_EQ(Zeilen(u("SELECT Brutto, Gegenkonto FROM Journal WHERE Buchungstext = ?"), {Variant(text)}), QStringList{u("45.67|4930")});
        EXPECT_EQ(g.Columns(g.Col()).Caption, u("Datum"));
        FensterZu(rahmen);
    }
}
