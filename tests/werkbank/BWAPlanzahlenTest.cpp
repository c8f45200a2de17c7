// The BWA's plan figures as a user enters them, by keys inside the main window: "Auswerten" >
// "BWA", "Gliederung" on, Alt+P opens "BWA-Planzahlen bearbeiten" for the year, figures are typed
// and saved by "Speichern" and by "Ja" when the window is closed by its frame, the editor opened
// again shows them, and the BWA's plan comparison shows them as the plan. For each outline a user
// meets: the default outline in a fresh data folder (never stored, its lines laid out in memory),
// the same outline already stored in the outline file, and a new default outline under a name
// of its own. Alt+L opens the outline's texts; neither button is a stop of the Tab chain.
#include <map>
#include <set>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <sqlite3.h>

#include "Tastenfolge.h"
#include "Werkbank.h"
#include "platform/dao/Betrag.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "reports/outlines/BWA.h"
#include "reports/outlines/Gliederungsdatenbank.h"
#include "reports/planning/BWAGliederungseditor.h"
#include "reports/planning/BWAGliederungsverwaltung.h"
#include "reports/planning/BWAPlanwerte.h"
#include "reports/planning/fenster/BWAPlanzahlen.h"

namespace {

using tasten::Fokusname;

struct Gliederungsfall {
    const char* Fall;
    const char* Name;
    bool Gespeichert;   // the default lines are in the outline file before the user starts
};

const Gliederungsfall Gliederungsfälle[] = {
    {"StandardFrisch", "Standard", false},
    {"StandardGespeichert", "Standard", true},
    {"NeueGliederung", "NeuStandard1", false},
};

void PrintTo(const Gliederungsfall& f, std::ostream* os)
{
    *os << f.Fall;
}

// The stored lines of an outline: number → text.
std::map<int32_t, QString> GespeicherteZeilen(const QString& name)
{
    std::map<int32_t, QString> zeilen;
    dao::DatabasePtr g;
    EXPECT_TRUE(GliederungsDatenbankOeffnen(g));
    if (!g)
        return zeilen;
    dao::RecordsetPtr rs = g->OpenRecordset(u("SELECT LfdNr, Zeilentext FROM BWAGliederungstexte WHERE Gliederungsname = ? ORDER BY Zeile"),
                                            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(name)});
    for (; !rs->Eof(); rs->MoveNext())
        zeilen[rs->Value(0).toLong()] = rs->Value(1).toString();
    rs->Close();
    g->Close();
    return zeilen;
}

class BWAPlanzahlenWeg : public Dialogwerkbank {
protected:
    // The main window is the active one again once a dialog over it has closed.
    void Aktivieren()
    {
        h->activateWindow();
        QApplication::setActiveWindow(h);
        EXPECT_TRUE(QTest::qWaitForWindowActive(h, 60000));
        Ereignisse();
    }

    StammTabellen* BWAÖffnen()
    {
        QMdiSubWindow* s = Öffnen({u("AuswertenBWA"), [](MDIForm1& m) { m.Befehl(u("AuswertenBWA")); }});
        EXPECT_TRUE(s);
        auto* liste = s ? dynamic_cast<StammTabellen*>(s->widget()) : nullptr;
        EXPECT_TRUE(liste);
        return liste;
    }

    // "Gliederung" on by the space bar, as a user ticks it.
    static void GliederungEin(StammTabellen& l)
    {
        QCheckBox* gliederung = l.Check1[2];
        ASSERT_TRUE(gliederung->isVisible());
        ASSERT_FALSE(gliederung->isChecked());
        gliederung->setFocus();
        ASSERT_TRUE(testutil::FokusSetzen(gliederung));
        Taste(Qt::Key_Space);
        Ereignisse();
        ASSERT_TRUE(gliederung->isChecked());
        ASSERT_TRUE(l.Command2->isVisible());
    }

    // "<line text> <months 1 to 3>" of every stored row of the year, the line found in outline `name`.
    QStringList GespeichertePlanzahlen(const QString& name, int16_t jahr)
    {
        const std::map<int32_t, QString> zeilen = GespeicherteZeilen(name);
        QStringList l;
        dao::RecordsetPtr rs = db().OpenRecordset(
            u("SELECT BWAGliederungstexteLfdNr, PlanzahlMonat01, PlanzahlMonat02, PlanzahlMonat03 FROM PlanzahlenBWAGliederung"
              " WHERE Jahr = ? ORDER BY BWAGliederungstexteLfdNr"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(jahr)});
        for (; !rs->Eof(); rs->MoveNext()) {
            const auto it = zeilen.find(rs->Value(0).toLong());
            QString t = it == zeilen.end() ? u("(keine Zeile %1)").arg(rs->Value(0).toLong()) : it->second;
            for (int m = 1; m <= 3; ++m)
                t += u' ' + dao::BetragOderNull(rs->Value(m)).toPlainString();
            l << t;
        }
        rs->Close();
        return l;
    }

    // The row of the editor that shows `text`.
    static int Editorzeile(const BWAPlanzahlen& w, const QString& text)
    {
        const ArrayObjekt& a = w.Planzeilen();
        for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
            if (a.Value(r, a.LowerBound(2) + BWAPlanspalte::Text).toString() == text)
                return r - a.LowerBound(1);
        ADD_FAILURE() << "no line " << text.toStdString();
        return 0;
    }

    // Puts the editor's cell on `text` and month `monat`, then types `zahl` into it.
    static void Planzahl(BWAPlanzahlen& w, const QString& text, int monat, const QString& zahl)
    {
        w.TDBGrid1->SetRow(Editorzeile(w, text));
        w.TDBGrid1->SetCol(BWAPlanspalte::Monat(monat));
        w.TDBGrid1->setFocus();
        ASSERT_TRUE(testutil::FokusSetzen(w.TDBGrid1));
        Tippen(zahl);
    }

    // The text a row of the BWA's grid shows in column `spalte`, the row found by its text and kind.
    static QString BWAZelle(StammTabellen& l, const QString& text, int spalte)
    {
        TDBGrid* g = l.TDBGrid2;
        const int art = g->SpaltenAnzahl() - 1;
        for (long r = 0; r < g->ZeilenAnzahl(); ++r)
            if (g->CellValue(0, r).toString() == text && g->CellValue(art, r).toString() != u("Ü"))
                return g->CellText(spalte, g->ZeilenBookmark(r));
        ADD_FAILURE() << "no BWA row " << text.toStdString();
        return {};
    }
};

class BWAPlanzahlenImProgramm : public BWAPlanzahlenWeg, public ::testing::WithParamInterface<Gliederungsfall> {};

} // namespace

TEST_P(BWAPlanzahlenImProgramm, FiguresTypedAreStoredUnderTheirLinesAndShownAsThePlan)
{
    const Gliederungsfall& fall = GetParam();
    const QString name = u(fall.Name);
    if (name != u("Standard"))
        EinstellungSchreiben(u("AktiveBWAGliederung"), name);
    if (fall.Gespeichert) {
        dao::DatabasePtr g;
        ASSERT_TRUE(GliederungsDatenbankOeffnen(g));
        ArrayObjekt zeilen;
        StandardBWAAnlegen(zeilen, name);
        BWAZeilenVervollständigen(zeilen);
        QString meldung;
        ASSERT_TRUE(BWAGliederungSpeichern(*g, zeilen, {}, meldung)) << meldung.toStdString();
        g->Close();
    }
    const size_t vorher = GespeicherteZeilen(name).size();
    EXPECT_EQ(vorher, fall.Gespeichert ? 36u : 0u);

    StammTabellen* liste = BWAÖffnen();
    ASSERT_TRUE(liste);
    ASSERT_NO_FATAL_FAILURE(GliederungEin(*liste));
    const int16_t jahr = liste->Zustand().Jahr;

    // Alt+P from the focused control: the plan figures of the year. Three figures, saved three ways.
    const bool geöffnet = ImModalen([] { Taste(Qt::Key_P, Qt::AltModifier); }, [&](QDialog& d) {
        auto* w = dynamic_cast<BWAPlanzahlen*>(&d);
        ASSERT_TRUE(w) << d.objectName().toStdString();
        EXPECT_EQ(w->Aktjahr->text(), QString::number(jahr));
        ASSERT_EQ(w->Planzeilen().Count(1), 23) << "every account line of the outline";
        std::set<int32_t> nummern;
        const ArrayObjekt& a = w->Planzeilen();
        for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
            nummern.insert(a.Value(r, a.LowerBound(2) + BWAPlanspalte::LfdNr).toLong());
        EXPECT_EQ(nummern.size(), 23u) << "each line has a number of its own";
        EXPECT_GT(*nummern.begin(), 0);

        // 1000 in January of "Umsatzerlöse", Enter, "Speichern".
        ASSERT_NO_FATAL_FAILURE(Planzahl(*w, u("Umsatzerlöse"), 1, u("1000")));
        Taste(Qt::Key_Return);
        QTest::mouseClick(w->Command1[1], Qt::LeftButton);
        Ereignisse();
        EXPECT_EQ(GespeichertePlanzahlen(name, jahr), QStringList{u("Umsatzerlöse 1000 0 0")});

        // 500 in January of "Personalkosten", Tab, "Speichern".
        ASSERT_NO_FATAL_FAILURE(Planzahl(*w, u("Personalkosten"), 1, u("500")));
        Taste(Qt::Key_Tab);
        QTest::mouseClick(w->Command1[1], Qt::LeftButton);
        Ereignisse();
        EXPECT_EQ(GespeichertePlanzahlen(name, jahr), (QStringList{u("Umsatzerlöse 1000 0 0"), u("Personalkosten 500 0 0")}));

        // 250,50 in January of "Raumkosten", still in its cell when the frame closes: "Ja" saves it.
        ASSERT_NO_FATAL_FAILURE(Planzahl(*w, u("Raumkosten"), 1, u("250,50")));
        testutil::Bildschirmfoto(w, u("BWAPlanzahlen_") + u(fall.Fall));
        Testskript s({vbYes});
        d.close();
        Ereignisse();
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text, u("Möchten Sie die Eingabeänderungen speichern?"));
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_TRUE(geöffnet) << "Alt+P opened no window";
    EXPECT_EQ(GespeichertePlanzahlen(name, jahr),
              (QStringList{u("Umsatzerlöse 1000 0 0"), u("Personalkosten 500 0 0"), u("Raumkosten 250.5 0 0")}));
    const std::map<int32_t, QString> gespeichert = GespeicherteZeilen(name);
    EXPECT_EQ(gespeichert.size(), 36u) << "the outline is stored once, whole";

    // Opened again: the figures are there.
    Aktivieren();
    const bool wieder = ImModalen([] { Taste(Qt::Key_P, Qt::AltModifier); }, [&](QDialog& d) {
        auto* w = dynamic_cast<BWAPlanzahlen*>(&d);
        ASSERT_TRUE(w);
        const auto zelle = [&](const char* text, int monat) {
            return w->TDBGrid1->CellText(BWAPlanspalte::Monat(monat), TDBGrid::ArrayBookmark(Editorzeile(*w, u(text))));
        };
        EXPECT_EQ(zelle("Umsatzerlöse", 1), u("1.000,00"));
        EXPECT_EQ(zelle("Personalkosten", 1), u("500,00"));
        EXPECT_EQ(zelle("Raumkosten", 1), u("250,50"));
        EXPECT_EQ(zelle("Raumkosten", 2).trimmed(), QString()) << "a month without a figure stays blank";
        QTest::mouseClick(w->Command1[0], Qt::LeftButton);   // "Schließen": nothing changed, nothing asked
        Ereignisse();
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_TRUE(wieder);
    EXPECT_EQ(GespeicherteZeilen(name), gespeichert) << "opening again stores nothing anew";

    // The plan comparison: the display form "Planzahlen" chosen by its first letter.
    Aktivieren();
    QComboBox* form = liste->Combo1[2];
    ASSERT_TRUE(form->isVisible());
    form->setFocus();
    ASSERT_TRUE(testutil::FokusSetzen(form));
    Tippen(u("P"));
    Ereignisse();
    ASSERT_EQ(form->currentText(), u("Planzahlen"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return liste->TDBGrid2->Caption().startsWith(u("BWA als Soll-Ist-Vergleich")); }, 60000))
        << liste->TDBGrid2->Caption().toStdString();
    // Column 5: January up to the month shown, the plan ("Soll").
    ASSERT_TRUE(liste->TDBGrid2->Columns(5).Caption.endsWith(u("(Soll)")));
    EXPECT_EQ(BWAZelle(*liste, u("Umsatzerlöse"), 5), u("1.000,00"));
    EXPECT_EQ(BWAZelle(*liste, u("Personalkosten"), 5), u("500,00"));
    EXPECT_EQ(BWAZelle(*liste, u("Raumkosten"), 5), u("250,50"));
    EXPECT_EQ(BWAZelle(*liste, u("Gesamtkosten"), 5), u("750,50"));
    testutil::Bildschirmfoto(h, u("BWAPlanvergleich_") + u(fall.Fall));
}

INSTANTIATE_TEST_SUITE_P(Gliederungen, BWAPlanzahlenImProgramm, ::testing::ValuesIn(Gliederungsfälle),
                         [](const ::testing::TestParamInfo<Gliederungsfall>& i) { return std::string(i.param.Fall); });

// Alt+L opens the texts of the active outline and Alt+P its plan figures, though neither button
// is a stop of the Tab chain: a round of Tab through the window never reaches them.
TEST_F(BWAPlanzahlenWeg, TheOutlineButtonsAreReachedByTheirAccessKeysNotByTab)
{
    StammTabellen* liste = BWAÖffnen();
    ASSERT_TRUE(liste);
    ASSERT_NO_FATAL_FAILURE(GliederungEin(*liste));
    std::set<QString> erreicht;
    for (int i = 0; i < 80; ++i) {
        Taste(Qt::Key_Tab);
        erreicht.insert(Fokusname());
    }
    EXPECT_FALSE(erreicht.count(u("Command1")) || erreicht.count(u("Command2")));
    EXPECT_TRUE(erreicht.count(u("Check1(2)"))) << "the round went through the panel";

    for (const auto& [taste, form] : {std::pair{Qt::Key_L, "BWAGliederungstexte"}, std::pair{Qt::Key_P, "BWAPlanzahlen"}}) {
        Aktivieren();
        liste->Check1[2]->setFocus();
        ASSERT_TRUE(testutil::FokusSetzen(liste->Check1[2]));
        QString gezeigt;
        const bool geöffnet = ImModalen([taste = taste] { Taste(taste, Qt::AltModifier); }, [&](QDialog& d) { gezeigt = d.objectName(); });
        EXPECT_TRUE(geöffnet) << form;
        EXPECT_EQ(gezeigt, u(form));
    }
}

// The outline file refuses the default lines (another station holds it, the disk is full): the
// user is told that nothing was stored, the plan figures are not opened on lines without numbers
// of their own, and the outline file holds no half outline.
TEST_F(BWAPlanzahlenWeg, AnOutlineThatCannotBeStoredOpensNoPlanFigures)
{
    {
        dao::DatabasePtr g;
        ASSERT_TRUE(GliederungsDatenbankOeffnen(g));
        // Refuses the fifth line, so four lines would be written before the refusal.
        ASSERT_EQ(sqlite3_exec(g->Handle(),
                               "CREATE TRIGGER testsperre BEFORE INSERT ON BWAGliederungstexte WHEN NEW.Zeile = 5"
                               " BEGIN SELECT RAISE(ABORT, 'gesperrt'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        g->Close();
    }
    StammTabellen* liste = BWAÖffnen();
    ASSERT_TRUE(liste);
    ASSERT_NO_FATAL_FAILURE(GliederungEin(*liste));

    Testskript s({vbOK});
    const bool geöffnet = ImModalen([] { Taste(Qt::Key_P, Qt::AltModifier); }, [](QDialog& d) { ADD_FAILURE() << d.objectName().toStdString(); });
    EXPECT_FALSE(geöffnet);
    ASSERT_EQ(s.gezeigt().size(), 1u);
    EXPECT_TRUE(s.gezeigt()[0].text.startsWith(u("Fehler beim Speichern der BWA-Gliederung!"))) << s.gezeigt()[0].text.toStdString();
    EXPECT_TRUE(s.gezeigt()[0].text.endsWith(u("Es wurde nichts gespeichert."))) << s.gezeigt()[0].text.toStdString();
    EXPECT_TRUE(GespeicherteZeilen(u("Standard")).empty()) << "no line of the outline is left behind";

    // The lock gone, the same key stores the outline and opens the figures.
    {
        dao::DatabasePtr g;
        ASSERT_TRUE(GliederungsDatenbankOeffnen(g));
        ASSERT_EQ(sqlite3_exec(g->Handle(), "DROP TRIGGER testsperre", nullptr, nullptr, nullptr), SQLITE_OK);
        g->Close();
    }
    Aktivieren();
    QString gezeigt;
    EXPECT_TRUE(ImModalen([] { Taste(Qt::Key_P, Qt::AltModifier); }, [&](QDialog& d) { gezeigt = d.objectName(); }));
    EXPECT_EQ(gezeigt, u("BWAPlanzahlen"));
    EXPECT_EQ(GespeicherteZeilen(u("Standard")).size(), 36u);
}
