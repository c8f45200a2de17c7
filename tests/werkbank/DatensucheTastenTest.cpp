// The data search "Datensuche" by keys in a real main window: F3 in a work window opens it with the
// focus on the control of the page it shows, a field is chosen and a value typed by keys, F9
// searches and the window shows just the rows found, on the page of the field search and on that of
// the bounds. Every page and field is reached by Tab and by its access key, and the columns of the
// bounds grid are as wide as their texts.
#include <set>

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTableWidget>

#include "Werkbank.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Gruppen.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "ui/datsuche.h"

namespace {

// The control that has the focus, by its name: the tab bar by its tab control's, a cell editor by
// its grid's.
QString Fokusname()
{
    QWidget* f = QApplication::focusWidget();
    if (!f)
        return u("(keiner)");
    if (qobject_cast<QTabBar*>(f) && f->parentWidget())
        f = f->parentWidget();
    for (QWidget* w = f; w; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            return w->objectName();
    return QString::fromLatin1(f->metaObject()->className());
}

// The names Tab reaches from the focused control until it is back there (at most `höchstens`).
QStringList TabRunde(int höchstens = 40)
{
    const QString start = Fokusname();
    QStringList namen;
    for (int i = 0; i < höchstens; ++i) {
        Taste(Qt::Key_Tab);
        namen << Fokusname();
        if (namen.back() == start)
            break;
    }
    return namen;
}

// The grid in which a window shows its rows.
TDBGrid* Gitter(QMdiSubWindow* s)
{
    if (auto* t = dynamic_cast<StammTabellen*>(s->widget()))
        return t->TDBGrid2->isVisible() ? t->TDBGrid2 : t->TDBGrid1;
    if (auto* m = dynamic_cast<StammMaske*>(s->widget()))
        return m->TDBGrid1;
    return nullptr;
}

// The texts of one column of every row a grid shows.
std::set<QString> Spaltentexte(TDBGrid& g, const char* feld)
{
    std::set<QString> t;
    const int k = g.SpaltenIndex(u(feld));
    EXPECT_GE(k, 0) << feld;
    if (k < 0)
        return t;
    for (long r = 0; r < g.ZeilenAnzahl(); ++r)
        t.insert(g.CellText(k, g.ZeilenBookmark(r)).trimmed());
    return t;
}

QString Text(const std::set<QString>& t)
{
    return QStringList(t.begin(), t.end()).join(u(", "));
}

// Down as often as `zeile` says, from the first row of the focused list or grid.
void ZeileWählen(int zeile)
{
    for (int i = 0; i < zeile; ++i)
        Taste(Qt::Key_Down);
}

// The first row of the listed field `name` (the same in the field list and in the bounds grid; a
// list that takes a field twice, under its name and an alias, lists it twice).
int Feldzeile(datsuche& d, const char* name)
{
    const QList<QListWidgetItem*> treffer = d.List1->findItems(u(name), Qt::MatchExactly);
    EXPECT_FALSE(treffer.isEmpty()) << name;
    int zeile = -1;
    for (const QListWidgetItem* t : treffer)
        zeile = zeile < 0 ? d.List1->row(t) : std::min(zeile, d.List1->row(t));
    return zeile;
}

// A work window with the data search, and what two searches by keys find in it: a text in one
// field, and the bounds of a field.
struct Suchfall {
    const char* befehl;    // the main window's command that opens the window
    const char* spalte;    // the grid column whose texts name the rows found
    const char* textfeld;  // the field search: field and text typed
    const char* text;
    std::set<QString> textFund;
    const char* grenzfeld;  // the bounds: field, "Von" and "Bis" as typed
    const char* von;
    const char* bis;
    std::set<QString> grenzFund;
};

void PrintTo(const Suchfall& f, std::ostream* os)
{
    *os << f.befehl;
}

class DatensucheTasten : public Dialogwerkbank {};
class DatensucheTastenFall : public DatensucheTasten, public ::testing::WithParamInterface<Suchfall> {};

}  // namespace

// F3, the field chosen, the value typed, F9: the window shows the rows found. First the field search
// of the page the dialog opens on, then the bounds on "2-Von/Bis-Suche", reached by its access key.
TEST_P(DatensucheTastenFall, F3TypedValueAndF9FindTheRowOnBothPages)
{
    const Suchfall& f = GetParam();
    QMdiSubWindow* s = Öffnen({u(f.befehl), [&](MDIForm1& m) { m.Befehl(u(f.befehl)); }});
    ASSERT_TRUE(s);
    TDBGrid* g = Gitter(s);
    ASSERT_TRUE(g);
    g->setFocus();
    Ereignisse();
    const std::set<QString> alle = Spaltentexte(*g, f.spalte);
    ASSERT_GT(alle.size(), f.textFund.size());
    ASSERT_GT(alle.size(), f.grenzFund.size());

    bool gesucht = false;
    EXPECT_TRUE(ImModalen([] { Taste(Qt::Key_F3); }, [&](QDialog& dialog) {
        auto& d = static_cast<datsuche&>(dialog);
        EXPECT_EQ(d.VSIndexTab1->Tab(), 0);
        EXPECT_EQ(Fokusname().toStdString(), "Text1") << "the search text takes what is typed";
        const int zeile = Feldzeile(d, f.textfeld);
        ASSERT_GE(zeile, 0);
        Taste(Qt::Key_S, Qt::AltModifier);
        ASSERT_EQ(Fokusname().toStdString(), "List1");
        Taste(Qt::Key_Home);
        ZeileWählen(zeile);
        ASSERT_TRUE(d.List1->currentItem());
        EXPECT_EQ(d.List1->currentItem()->text().toStdString(), f.textfeld);
        Taste(Qt::Key_T, Qt::AltModifier);
        ASSERT_EQ(Fokusname().toStdString(), "Text1");
        Tippen(u(f.text));
        EXPECT_EQ(d.Text1->text(), u(f.text));
        testutil::Bildschirmfoto(&d, u("datsuche_tasten_Feldsuche_") + u(f.befehl));
        gesucht = true;
        Taste(Qt::Key_F9);
    }, u("datsuche")));
    ASSERT_TRUE(gesucht);
    EXPECT_EQ(Text(Spaltentexte(*g, f.spalte)).toStdString(), Text(f.textFund).toStdString()) << "found by \"" << f.text << "\"";

    gesucht = false;
    EXPECT_TRUE(ImModalen([] { Taste(Qt::Key_F3); }, [&](QDialog& dialog) {
        auto& d = static_cast<datsuche&>(dialog);
        // The dialog shows the last search again, on its page.
        EXPECT_EQ(d.VSIndexTab1->Tab(), 0);
        EXPECT_EQ(d.Text1->text(), u(f.text));
        EXPECT_EQ(Fokusname().toStdString(), "Text1");
        Taste(Qt::Key_2, Qt::AltModifier);
        ASSERT_EQ(d.VSIndexTab1->Tab(), 1);
        ASSERT_EQ(Fokusname().toStdString(), "TDBGrid1");
        EXPECT_EQ(d.TDBGrid1->currentRow(), 0);
        EXPECT_EQ(d.TDBGrid1->currentColumn(), int(datsuche::SpalteVon)) << "the bound is typed into \"Von\"";
        const int zeile = Feldzeile(d, f.grenzfeld);
        ASSERT_GE(zeile, 0);
        ZeileWählen(zeile);
        ASSERT_EQ(d.TDBGrid1->currentRow(), zeile);
        Tippen(u(f.von));
        Taste(Qt::Key_Tab);
        EXPECT_EQ(d.TDBGrid1->currentRow(), zeile);
        EXPECT_EQ(d.TDBGrid1->currentColumn(), int(datsuche::SpalteBis)) << "Tab goes from \"Von\" to \"Bis\"";
        Tippen(u(f.bis));
        Taste(Qt::Key_Tab);
        EXPECT_EQ(d.TDBGrid1->currentRow(), zeile + 1);
        EXPECT_EQ(d.TDBGrid1->currentColumn(), int(datsuche::SpalteVon)) << "and from \"Bis\" to the next row's \"Von\"";
        const QString von = d.TDBGrid1->item(zeile, datsuche::SpalteVon)->text();
        const QString bis = d.TDBGrid1->item(zeile, datsuche::SpalteBis)->text();
        // A date shows as the short date it denotes; other bounds as typed.
        const bool datum = d.TDBGrid1->item(zeile, datsuche::SpalteFeldType)->text().toInt() == dao::dbDate;
        EXPECT_EQ(von, datum ? Date::parseGerman(u(f.von))->toGerman() : u(f.von));
        EXPECT_EQ(bis, datum ? Date::parseGerman(u(f.bis))->toGerman() : u(f.bis));
        testutil::Bildschirmfoto(&d, u("datsuche_tasten_VonBis_") + u(f.befehl));
        gesucht = true;
        Taste(Qt::Key_F9);
    }, u("datsuche")));
    ASSERT_TRUE(gesucht);
    EXPECT_EQ(Text(Spaltentexte(*g, f.spalte)).toStdString(), Text(f.grenzFund).toStdString())
        << "found by " << f.grenzfeld << " " << f.von << " - " << f.bis;
    testutil::Bildschirmfoto(s, u("datsuche_tasten_gefunden_") + u(f.befehl));
}

// The journal, the trial balance and the accounts window: a receipt, an account's name (in another
// letter case) and a part of an account number; the bounds of a date and of account numbers.
const Suchfall suchfälle[] = {
    {"AuswertenJournal", "Belegnummer", "Journal.Belegnummer", "B5", {"B5"}, "Journal.Belegdatum", "1.3.2024", "31.3.24",
     {"B3", "B4"}},
    {"AuswertenSuSa", "Konten.KontoNr", "Konten.Bezeichnung", "BÜRO", {"4930"}, "Konten.KontoNr", "4000", "4999", {"4210", "4930"}},
    {"StammdatenKonten", "KontoNr", "Konten.KontoNr", "840", {"8400"}, "Konten.KontoNr", "8000", "8999", {"8300", "8400"}},
};

INSTANTIATE_TEST_SUITE_P(Fenster, DatensucheTastenFall, ::testing::ValuesIn(suchfälle),
                         [](const ::testing::TestParamInfo<Suchfall>& i) { return std::string(i.param.befehl); });

// Each page by its access key, with the focus on its control; Tab through the page's controls and
// the buttons below back to where it began, the bounds grid through its cells "Von" and "Bis" and
// on from its first and last; each field by its access key. The bounds grid shows every field name
// and heading whole.
TEST_F(DatensucheTasten, EveryPageAndFieldIsReachedByTabAndItsAccessKey)
{
    QMdiSubWindow* s = Öffnen({u("AuswertenJournal"), [](MDIForm1& m) { m.Befehl(u("AuswertenJournal")); }});
    ASSERT_TRUE(s);
    Gitter(s)->setFocus();
    Ereignisse();
    bool gelaufen = false;
    EXPECT_TRUE(ImModalen([] { Taste(Qt::Key_F3); }, [&](QDialog& dialog) {
        gelaufen = true;
        auto& d = static_cast<datsuche&>(dialog);
        EXPECT_TRUE(d.isActiveWindow());
        EXPECT_EQ(Fokusname().toStdString(), "Text1");
        EXPECT_EQ(TabRunde().join(u(" ")).toStdString(), "Check1 commask(2) commask(1) commask(0) VSIndexTab1 List1 Text1");

        // The fields of the first page by their access keys; the check box's key ticks it too.
        for (const auto& [taste, feld] : {std::pair{Qt::Key_S, "List1"}, {Qt::Key_T, "Text1"}, {Qt::Key_A, "Check1"}}) {
            Taste(taste, Qt::AltModifier);
            EXPECT_EQ(Fokusname().toStdString(), feld);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.Check1->isChecked(); }, 60000));
        Taste(Qt::Key_Space);
        EXPECT_FALSE(d.Check1->isChecked());

        // The bounds: the first cell "Von"; Shift+Tab from there to the tab bar, Tab from the last
        // "Bis" on to the buttons.
        Taste(Qt::Key_2, Qt::AltModifier);
        EXPECT_EQ(d.VSIndexTab1->Tab(), 1);
        EXPECT_EQ(Fokusname().toStdString(), "TDBGrid1");
        EXPECT_EQ(d.TDBGrid1->currentColumn(), int(datsuche::SpalteVon));
        Taste(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(Fokusname().toStdString(), "VSIndexTab1");
        Taste(Qt::Key_Tab);
        EXPECT_EQ(Fokusname().toStdString(), "TDBGrid1");
        Taste(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(d.TDBGrid1->currentRow(), d.TDBGrid1->rowCount() - 1);
        EXPECT_EQ(d.TDBGrid1->currentColumn(), int(datsuche::SpalteBis));
        Taste(Qt::Key_Tab);
        EXPECT_EQ(Fokusname().toStdString(), "commask(2)");
        Taste(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(Fokusname().toStdString(), "TDBGrid1");
        // Every field name and heading whole, "Von" and "Bis" at least as wide as their texts.
        for (int k : {int(datsuche::SpalteFeldname), int(datsuche::SpalteVon), int(datsuche::SpalteBis)}) {
            const int breite = d.TDBGrid1->columnWidth(k);
            EXPECT_GE(breite, d.TDBGrid1->horizontalHeader()->sectionSizeHint(k)) << "Spalte " << k;
            for (int z = 0; z < d.TDBGrid1->rowCount(); ++z)
                EXPECT_GE(breite, d.TDBGrid1->sizeHintForIndex(d.TDBGrid1->model()->index(z, k)).width())
                    << d.TDBGrid1->item(z, datsuche::SpalteFeldname)->text().toStdString();
        }
        EXPECT_GE(d.TDBGrid1->columnWidth(datsuche::SpalteFeldname), d.TDBGrid1->viewport()->width() / 2);
        EXPECT_LE(d.TDBGrid1->columnWidth(datsuche::SpalteFeldname) + d.TDBGrid1->columnWidth(datsuche::SpalteVon)
                      + d.TDBGrid1->columnWidth(datsuche::SpalteBis),
                  d.TDBGrid1->viewport()->width())
            << "the three columns fit the grid";
        testutil::Bildschirmfoto(&d, u("datsuche_tasten_VonBis_Spalten"));

        // The filter search: the SQL condition; Tab passes over the buttons not yet usable.
        Taste(Qt::Key_3, Qt::AltModifier);
        EXPECT_EQ(d.VSIndexTab1->Tab(), 2);
        EXPECT_EQ(Fokusname().toStdString(), "Text2");
        EXPECT_EQ(TabRunde().join(u(" ")).toStdString(),
                  "commask(2) commask(1) commask(0) VSIndexTab1 Suchanfrage List2 Relation TDBText1 Verknüpfung Text2");
        for (const auto& [taste, feld] : {std::pair{Qt::Key_G, "Suchanfrage"}, {Qt::Key_D, "List2"}, {Qt::Key_R, "Relation"},
                                          {Qt::Key_B, "TDBText1"}, {Qt::Key_N, "Verknüpfung"}, {Qt::Key_Q, "Text2"}}) {
            Taste(taste, Qt::AltModifier);
            EXPECT_EQ(Fokusname().toStdString(), feld);
        }
        // A field chosen and a term typed by keys: "Hinzufügen" becomes a stop of the chain, right
        // after the link, and Space on it writes the term into the condition.
        Taste(Qt::Key_D, Qt::AltModifier);
        Taste(Qt::Key_Home);
        ZeileWählen(Feldzeile(d, "Journal.Belegnummer"));
        Taste(Qt::Key_B, Qt::AltModifier);
        Tippen(u("B5"));
        Taste(Qt::Key_N, Qt::AltModifier);
        Taste(Qt::Key_Tab);
        EXPECT_EQ(Fokusname().toStdString(), "commask(3)");
        Taste(Qt::Key_Space);
        EXPECT_EQ(d.Text2->toPlainText().toStdString(), "Journal.[Belegnummer] = 'B5'");
        testutil::Bildschirmfoto(&d, u("datsuche_tasten_Filtersuche"));

        // Back on the first page by its key, the focus on the search text; walking the tabs on the
        // tab bar leaves the focus there.
        Taste(Qt::Key_F, Qt::AltModifier);
        EXPECT_EQ(d.VSIndexTab1->Tab(), 0);
        EXPECT_EQ(Fokusname().toStdString(), "Text1");
        Taste(Qt::Key_Tab, Qt::ShiftModifier);
        Taste(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(Fokusname().toStdString(), "VSIndexTab1");
        Taste(Qt::Key_Right);
        EXPECT_EQ(d.VSIndexTab1->Tab(), 1);
        EXPECT_EQ(Fokusname().toStdString(), "VSIndexTab1");
        Taste(Qt::Key_Escape);
    }, u("datsuche")));
    EXPECT_TRUE(gelaufen);
}
