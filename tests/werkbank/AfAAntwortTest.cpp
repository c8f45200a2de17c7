// The answer to "Möchten Sie die AfA-Tabelle auf die Änderungen anpassen?" holds, in the asset
// window of the real main window: an asset of 1 000,00 over five years from 2024 (200,00 a year),
// "Ändern" by Enter on its list, an amount of the plan typed by keys into the grid or a basic
// field (value, purchase date, duration) typed, F9 and the answer. "Ja" adjusts the plan to the
// asset; "Nein" stores the plan as it stands in the grid, a typed amount included, no row cut or
// deleted.
#include <QTabWidget>

#include "Werkbank.h"
#include "base/Format.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Testskript.h"

namespace {

// One case: either an amount typed into the plan's row of a year, or a text typed into a field of
// the asset; then the answer to the question, the box that may follow it, the plan
// stored afterwards ("year: amount / residual", with cents) and the asset's fields stored.
struct AfAFall {
    const char* name;
    int jahr;              // the plan's row typed into (0: a field of the asset)
    const char* feld;      // the field typed into when no row is
    const char* eingabe;
    int antwort;           // vbYes or vbNo
    const char* danach;    // the box after the question, answered by OK ("": none)
    std::vector<const char*> plan;
    const char* anlage;    // "Anschaffungswert / Anschaffungsdatum / AfADauer / AfAProzent / Restwert"
};

void PrintTo(const AfAFall& f, std::ostream* os) { *os << f.name; }

class AfAAntwort : public Werkbank, public ::testing::WithParamInterface<AfAFall> {
protected:
    void SetUp() override
    {
        Werkbank::SetUp();
        if (HasFatalFailure())
            return;
        AnlagenkontenAnlegen();
        AnlageAnlegen(1, "Regal", Date::fromYmd(2024, 1, 10), 1000, 800,
                      {{2024, 200, 800}, {2025, 200, 600}, {2026, 200, 400}, {2027, 200, 200}, {2028, 200, 0}});
    }

    // The asset window in input on asset 1: "Ändern" by Enter on its list.
    StammMaske* Ändern()
    {
        QMdiSubWindow* s = Öffnen({u("StammdatenAnlagegüter"), [](MDIForm1& m) { m.Befehl(u("StammdatenAnlagegüter")); }});
        auto* m = s ? dynamic_cast<StammMaske*>(s->widget()) : nullptr;
        EXPECT_TRUE(m);
        if (!m)
            return nullptr;
        TDBGrid& liste = *m->TDBGrid1;
        EXPECT_EQ(liste.ZeilenAnzahl(), 1);
        liste.setFocus();
        Ereignisse();
        Meldungsskript still;
        Taste(Qt::Key_Return);
        EXPECT_TRUE(m->Eingabemodus) << "Enter on the list started no input";
        return m;
    }

    // The stored plan of asset 1, "year: amount / residual" a row.
    QStringList Plan()
    {
        QStringList l;
        dao::RecordsetPtr rs = db().OpenRecordset(u("SELECT Jahr, Wert, Restwert FROM AFATabellen WHERE AnlageNr = 1 ORDER BY Jahr"),
                                                  dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext())
            l << rs->Value(0).toString() + u(": ") + Format(rs->Value(1), u("#,##0.00")) + u(" / ") + Format(rs->Value(2), u("#,##0.00"));
        rs->Close();
        return l;
    }

    QString Anlage()
    {
        dao::RecordsetPtr rs = db().OpenRecordset(u("SELECT Anschaffungswert, Anschaffungsdatum, AfADauer, AfAProzent, Restwert FROM Anlagen "
                                                    "WHERE Nr = 1"),
                                                  dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        const QString t = Format(rs->Value(0), u("#,##0.00")) + u(" / ") + Format(rs->Value(1), u("dd.mm.yyyy")) + u(" / ")
                          + rs->Value(2).toString() + u(" / ") + Format(rs->Value(3), u("0.00")) + u(" / ")
                          + Format(rs->Value(4), u("#,##0.00"));
        rs->Close();
        return t;
    }
};

TEST_P(AfAAntwort, TheAnswerDecidesWhetherThePlanIsAdjusted)
{
    const AfAFall& f = GetParam();
    StammMaske* m = Ändern();
    ASSERT_TRUE(m);
    TDBGrid& plan = *m->TDBGrid2[3];
    ASSERT_EQ(plan.ZeilenAnzahl(), 5);
    if (f.jahr) {
        // The page of the plan by its access key, the grid by Tab, the year's amount by the arrows
        // (Right from whichever column the cursor starts in).
        Taste(Qt::Key_2, Qt::AltModifier);
        ASSERT_TRUE(m->TabOne1->currentWidget()->isAncestorOf(&plan)) << "Alt+2 did not show the plan";
        for (int i = 0; i < 10 && QApplication::focusWidget() != &plan; ++i)
            Taste(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), &plan) << "Tab did not reach the plan";
        const int wert = plan.SpaltenIndex(u("Wert"));
        const int jahr = plan.SpaltenIndex(u("Jahr"));
        for (int i = 0; i < 8 && plan.Col() != wert; ++i)
            Taste(Qt::Key_Right);
        for (int i = 0; i < 8 && plan.CellText(jahr, plan.ZeilenBookmark(plan.Row())).trimmed() != QString::number(f.jahr); ++i)
            Taste(Qt::Key_Down);
        ASSERT_EQ(plan.Col(), wert);
        ASSERT_EQ(plan.CellText(jahr, plan.ZeilenBookmark(plan.Row())).trimmed(), QString::number(f.jahr));
        Tippen(u(f.eingabe));
        ASSERT_TRUE(plan.EditActive()) << "typing opened no cell editor";
    } else {
        // The field is reached as a click on its label reaches it.
        auto* feld = m->findChild<TDBFeld*>(u(f.feld));
        ASSERT_TRUE(feld) << f.feld;
        for (int i = 0; i < m->TabOne1->count(); ++i)
            if (m->TabOne1->widget(i)->isAncestorOf(feld))
                m->TabOne1->setCurrentIndex(i);
        Ereignisse();
        feld->setFocus(Qt::OtherFocusReason);
        Ereignisse();
        ASSERT_EQ(QApplication::focusWidget(), feld);
        Tippen(u(f.eingabe));
    }
    testutil::Bildschirmfoto(h, u("afaantwort_") + u(f.name));
    std::vector<int> antworten{f.antwort};
    if (*f.danach)
        antworten.push_back(vbOK);
    QStringList texte;
    {
        Testskript s(antworten);
        Taste(Qt::Key_F9);
        texte = s.texte();
    }
    EXPECT_FALSE(m->Eingabemodus) << "F9 did not save";
    ASSERT_EQ(texte.size(), qsizetype(antworten.size()));
    EXPECT_TRUE(texte.front().startsWith(u("Möchten Sie die AfA-Tabelle auf die Änderungen anpassen?"))) << texte.front().toStdString();
    if (*f.danach) {
        EXPECT_TRUE(texte.back().startsWith(u(f.danach))) << texte.back().toStdString();
    }
    QStringList erwartet;
    for (const char* z : f.plan)
        erwartet << u(z);
    EXPECT_EQ(Plan().join(u("\n")).toStdString(), erwartet.join(u("\n")).toStdString());
    EXPECT_EQ(Anlage().toStdString(), f.anlage);
    // The window shows the plan as stored.
    EXPECT_EQ(plan.ZeilenAnzahl(), erwartet.size());
    m->TabOne1->setCurrentIndex(1);
    Ereignisse();
    testutil::Bildschirmfoto(h, u("afaantwort_") + u(f.name) + u("_gespeichert"));
    Meldungsskript still;
    delete m->parentWidget();
    Ereignisse();
}

// The stored plan before the input: 200,00 a year from 2024 to 2028, residuals 800,00 to 0,00.
const std::vector<const char*> unverändert{"2024: 200,00 / 800,00", "2025: 200,00 / 600,00", "2026: 200,00 / 400,00", "2027: 200,00 / 200,00",
                                           "2028: 200,00 / 0,00"};
const char rate[] = "Der AfA-Prozentwert entspricht nicht dem errechneten Wert";

const AfAFall fälle[] = {
    // A year of the plan set to 0: "Nein" keeps the 0 and the stored residuals; "Ja" fills the
    // year with the yearly amount again.
    {"PlanZeroNo", 2026, "", "0", vbNo, "",
     {"2024: 200,00 / 800,00", "2025: 200,00 / 600,00", "2026: 0,00 / 400,00", "2027: 200,00 / 200,00", "2028: 200,00 / 0,00"},
     "1.000,00 / 10.01.2024 / 5 / 20,00 / 800,00"},
    {"PlanZeroYes", 2026, "", "0", vbYes, "", unverändert, "1.000,00 / 10.01.2024 / 5 / 20,00 / 1.000,00"},
    // The first year raised to 400: "Nein" keeps every row; "Ja" recomputes the residuals and
    // deletes the year that has nothing left.
    {"PlanHigherNo", 2024, "", "400", vbNo, "",
     {"2024: 400,00 / 800,00", "2025: 200,00 / 600,00", "2026: 200,00 / 400,00", "2027: 200,00 / 200,00", "2028: 200,00 / 0,00"},
     "1.000,00 / 10.01.2024 / 5 / 20,00 / 800,00"},
    {"PlanHigherYes", 2024, "", "400", vbYes, "",
     {"2024: 400,00 / 600,00", "2025: 200,00 / 400,00", "2026: 200,00 / 200,00", "2027: 200,00 / 0,00"},
     "1.000,00 / 10.01.2024 / 5 / 20,00 / 1.000,00"},
    // The purchase value raised: "Ja" carries it into the residuals.
    {"ValueNo", 0, "TDBNumber1(18)", "1500", vbNo, "", unverändert, "1.500,00 / 10.01.2024 / 5 / 20,00 / 800,00"},
    {"ValueYes", 0, "TDBNumber1(18)", "1500", vbYes, "",
     {"2024: 200,00 / 1.300,00", "2025: 200,00 / 1.100,00", "2026: 200,00 / 900,00", "2027: 200,00 / 700,00", "2028: 200,00 / 500,00"},
     "1.500,00 / 10.01.2024 / 5 / 20,00 / 1.500,00"},
    // The purchase a year later: "Ja" moves the plan to 2025–2029.
    {"DateNo", 0, "TDBDate1(0)", "10.01.2025", vbNo, "", unverändert, "1.000,00 / 10.01.2025 / 5 / 20,00 / 800,00"},
    {"DateYes", 0, "TDBDate1(0)", "10.01.2025", vbYes, "",
     {"2025: 200,00 / 800,00", "2026: 200,00 / 600,00", "2027: 200,00 / 400,00", "2028: 200,00 / 200,00", "2029: 200,00 / 0,00"},
     "1.000,00 / 10.01.2025 / 5 / 20,00 / 1.000,00"},
    // Four years instead of five: "Ja" corrects the rate (with its message) and ends the plan in 2027.
    {"DurationNo", 0, "TDBNumber1(21)", "4", vbNo, "", unverändert, "1.000,00 / 10.01.2024 / 4 / 20,00 / 800,00"},
    {"DurationYes", 0, "TDBNumber1(21)", "4", vbYes, rate,
     {"2024: 200,00 / 800,00", "2025: 200,00 / 600,00", "2026: 200,00 / 400,00", "2027: 200,00 / 200,00"},
     "1.000,00 / 10.01.2024 / 4 / 25,00 / 1.000,00"},
};

INSTANTIATE_TEST_SUITE_P(Anlage, AfAAntwort, ::testing::ValuesIn(fälle),
                         [](const ::testing::TestParamInfo<AfAFall>& i) { return std::string(i.param.name); });

}  // namespace
