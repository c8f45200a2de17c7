// The depreciation plan stays one plan, in the asset window of the real main window: an asset of
// 1 000,00 bought 10.01.2024 over five years (200,00 a year, nothing booked yet), "Ändern" by Enter
// on its list, amounts typed by keys down the plan's column "AfA-Betrag" or a basic field of the
// asset typed (value, purchase date, duration), F9 and the answer to "Möchten Sie die AfA-Tabelle
// auf die Änderungen anpassen?". "Ja" adjusts the plan to the asset. "Nein" keeps every amount and
// every row as typed, the residuals following the amounts from the asset's value: in the window
// while the user types, and in the plan stored. A plan that would depreciate more than the value
// (below the memo value where the asset keeps one) is refused at the save with the first such year
// named; the input stays, and "Ja" still adjusts it. Every year's asset schedule and depreciation
// proposal, and the postings year after year, give the figures the plan in the window gives.
// A plan year takes no amount below 0. An asset gone is depreciated no more after the year of its
// disposal, whatever its plan kept. The asset list with "Mit AfA-Tabelle" prints the plans as the
// window shows the box, also once opened again with the box restored.
#include <QCheckBox>
#include <QRegularExpression>
#include <QTabWidget>

#include "Druckumgebung.h"
#include "Werkbank.h"
#include "base/Eingabezahl.h"
#include "base/Format.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Testskript.h"
#include "reports/Reportnamen.h"
#include "reports/evaluation/Auswertung.h"
#include "reports/listen/Listenbuchungen.h"
#include "reports/listen/Listendruck.h"
#include "reports/listen/fenster/StammTabellen.h"

namespace {

// What is typed: amounts down the plan's column from the row of `jahr` (each left by Down, the
// last by Tab, so that its row is still in edit), or a text into the field `feld` (left by Tab).
struct AfAEingabe {
    int jahr;                          // 0: a field of the asset
    const char* texte[2];              // the second one may be left out
    const char* feld;
};

// One case: what is typed, the plan the window shows then ("year: amount / residual", with
// cents), the answer, the box that follows it, the plan stored and the asset stored.
struct AfAFall {
    const char* name;
    AfAEingabe eingabe;
    std::vector<const char*> fenster;
    int antwort;                       // vbYes or vbNo
    const char* danach;                // the box after the question, answered by OK ("": none)
    std::vector<const char*> plan;
    const char* anlage;                // "Anschaffungswert / Anschaffungsdatum / AfADauer / AfAProzent / Restwert / LetztesAfAJahr"
};

void PrintTo(const AfAFall& f, std::ostream* os) { *os << f.name; }

// A plan refused at the save: what is typed, the plan the window keeps showing, the message with
// the year it names (the message without its closing request), and after "Ja" the plan and asset
// stored.
struct AfAAblehnung {
    const char* name;
    AfAEingabe eingabe;
    std::vector<const char*> fenster;
    const char* meldung;
    int jahr;
    std::vector<const char*> angepasst;
    const char* anlage;
};

void PrintTo(const AfAAblehnung& f, std::ostream* os) { *os << f.name; }

// A row of the plan: its year, amount and residual.
struct Planjahr {
    int16_t Jahr;
    Currency Wert, Restwert;
};

const char frage[] = "Möchten Sie die AfA-Tabelle auf die Änderungen anpassen?";

class AfAPlanFenster : public Werkbank {
protected:
    void SetUp() override
    {
        Werkbank::SetUp();
        if (HasFatalFailure())
            return;
        AnlagenkontenAnlegen();
        AnlageAnlegen(1, "Regal", Date::fromYmd(2024, 1, 10), 1000, 1000,
                      {{2024, 200, 800}, {2025, 200, 600}, {2026, 200, 400}, {2027, 200, 200}, {2028, 200, 0}});
        // Nothing of the plan is booked yet: the asset stands at its value.
        db().Execute(u("UPDATE Anlagen SET LetztesAfAJahr = Null WHERE Nr = 1"), dao::dbFailOnError);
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

    // The page of the plan by its access key, the grid by Tab, the column "AfA-Betrag" by the
    // arrows (Right from whichever column the cursor starts in) and the year's row by Down.
    static void ZumBetrag(StammMaske& m, int jahr)
    {
        TDBGrid& plan = *m.TDBGrid2[3];
        Taste(Qt::Key_2, Qt::AltModifier);
        ASSERT_TRUE(m.TabOne1->currentWidget()->isAncestorOf(&plan)) << "Alt+2 did not show the plan";
        for (int i = 0; i < 10 && QApplication::focusWidget() != &plan; ++i)
            Taste(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), &plan) << "Tab did not reach the plan";
        const int wert = plan.SpaltenIndex(u("Wert"));
        for (int i = 0; i < 8 && plan.Col() != wert; ++i)
            Taste(Qt::Key_Right);
        for (int i = 0; i < 8 && Jahr(plan, plan.Row()) != jahr; ++i)
            Taste(Qt::Key_Down);
        ASSERT_EQ(plan.Col(), wert);
        ASSERT_EQ(Jahr(plan, plan.Row()), jahr);
    }

    static int Jahr(TDBGrid& plan, long zeile)
    {
        return plan.CellText(plan.SpaltenIndex(u("Jahr")), plan.ZeilenBookmark(zeile)).trimmed().toInt();
    }

    static void Eintippen(StammMaske& m, const AfAEingabe& e)
    {
        TDBGrid& plan = *m.TDBGrid2[3];
        if (e.jahr) {
            ASSERT_NO_FATAL_FAILURE(ZumBetrag(m, e.jahr));
            const size_t anzahl = e.texte[1] ? 2 : 1;
            for (size_t i = 0; i < anzahl; ++i) {
                const long zeile = plan.Row();
                Tippen(u(e.texte[i]));
                ASSERT_TRUE(plan.EditActive()) << "typing opened no cell editor";
                Taste(i + 1 < anzahl ? Qt::Key_Down : Qt::Key_Tab);
                if (i + 1 < anzahl) {
                    ASSERT_EQ(plan.Row(), zeile + 1) << e.texte[i] << " was not taken";
                } else {
                    ASSERT_EQ(plan.Row(), zeile);
                    ASSERT_EQ(plan.Col(), plan.SpaltenIndex(u("Status"))) << e.texte[i] << " was not taken";
                }
            }
            EXPECT_TRUE(plan.DataChanged()) << "Tab left the row of the last amount";
            return;
        }
        // The field is reached as a click on its label reaches it.
        auto* feld = m.findChild<TDBFeld*>(u(e.feld));
        ASSERT_TRUE(feld) << e.feld;
        for (int i = 0; i < m.TabOne1->count(); ++i)
            if (m.TabOne1->widget(i)->isAncestorOf(feld))
                m.TabOne1->setCurrentIndex(i);
        Ereignisse();
        feld->setFocus(Qt::OtherFocusReason);
        Ereignisse();
        ASSERT_EQ(QApplication::focusWidget(), feld);
        Tippen(u(e.texte[0]));
        Taste(Qt::Key_Tab);
    }

    // The plan as the window's grid shows it, "year: amount / residual" a row.
    static QStringList Fensterplan(StammMaske& m)
    {
        TDBGrid& g = *m.TDBGrid2[3];
        QStringList l;
        for (long z = 0; z < g.ZeilenAnzahl(); ++z) {
            const QByteArray b = g.ZeilenBookmark(z);
            l << g.CellText(g.SpaltenIndex(u("Jahr")), b).trimmed() + u(": ") + g.CellText(g.SpaltenIndex(u("Wert")), b).trimmed() + u(" / ")
                     + g.CellText(g.SpaltenIndex(u("Restwert")), b).trimmed();
        }
        return l;
    }

    // The same rows read as amounts.
    static std::vector<Planjahr> Planjahre(StammMaske& m)
    {
        std::vector<Planjahr> p;
        for (const QString& z : Fensterplan(m)) {
            const QStringList teile = z.split(QRegularExpression(u(": | / ")));
            EXPECT_EQ(teile.size(), 3) << z.toStdString();
            if (teile.size() != 3)
                continue;
            const std::optional<Currency> wert = GetippterBetrag(teile[1]), rest = GetippterBetrag(teile[2]);
            EXPECT_TRUE(wert && rest) << z.toStdString();
            p.push_back({int16_t(teile[0].toInt()), wert.value_or(Currency()), rest.value_or(Currency())});
        }
        return p;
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

    Variant Anlagefeld(const char* feld)
    {
        dao::RecordsetPtr rs = db().OpenRecordset(u("SELECT %1 FROM Anlagen WHERE Nr = 1").arg(u(feld)), dao::RecordsetTyp::Snapshot,
                                                  dao::dbReadOnly);
        const Variant v = rs->Eof() ? Variant() : rs->Value(0);
        rs->Close();
        return v;
    }

    QString Anlage()
    {
        return Format(Anlagefeld("Anschaffungswert"), u("#,##0.00")) + u(" / ") + Format(Anlagefeld("Anschaffungsdatum"), u("dd.mm.yyyy"))
               + u(" / ") + Anlagefeld("AfADauer").toString() + u(" / ") + Format(Anlagefeld("AfAProzent"), u("0.00")) + u(" / ")
               + Format(Anlagefeld("Restwert"), u("#,##0.00")) + u(" / ") + Anlagefeld("LetztesAfAJahr").toString();
    }

    static QStringList Liste(const std::vector<const char*>& zeilen)
    {
        QStringList l;
        for (const char* z : zeilen)
            l << u(z);
        return l;
    }

    // F9 with the answers; the texts of the boxes shown.
    static QStringList Speichern(std::vector<int> antworten)
    {
        Testskript s(std::move(antworten));
        Taste(Qt::Key_F9);
        return s.texte();
    }

    // What the plan the window shows gives, worked out by hand against what the programme gives:
    // the asset list (the assets' print with their plans: year, "AfA" and "Restwert" of each row),
    // the asset schedule of every year from the purchase to the year after the plan (depreciation
    // at the start: the amounts of the years before; of the year: its amount; book values: the
    // value less those), and, year after year, the depreciation proposal (the year's amount) and
    // its posting (the asset's residual: the residual before less what was posted, which is the
    // plan's residual of the year).
    void PlanDurchrechnen(StammMaske& m)
    {
        const std::vector<Planjahr> plan = Planjahre(m);
        ASSERT_FALSE(plan.empty());
        {
            SCOPED_TRACE("Anlagenliste");
            Listenzustand z;
            z.Listenart = 403;
            z.SortFeld = u("Anlagen.Nr");
            dao::RecordsetPtr rs = AnlagenspiegelÖffnen(z);
            QStringList gedruckt;
            for (; !rs->Eof(); rs->MoveNext())
                if (rs->Fields(u("Nr")).Value().toInt16() == 1)
                    gedruckt << rs->Fields(u("Jahr")).Value().toString() + u(": ") + Format(rs->Fields(u("Wert")).Value(), u("#,##0.00"))
                                    + u(" / ") + Format(rs->Fields(u("AFATabellen.Restwert")).Value(), u("#,##0.00"));
            rs->Close();
            EXPECT_EQ(gedruckt.join(u("\n")).toStdString(), Fensterplan(m).join(u("\n")).toStdString());
        }
        const Currency wert = Anlagefeld("Anschaffungswert").toCurrency();
        const int16_t kaufjahr = WirtschaftsjahrVonDatum(Anlagefeld("Anschaffungsdatum").toDate());
        const auto betrag = [&](int16_t jahr) {
            for (const Planjahr& p : plan)
                if (p.Jahr == jahr)
                    return p.Wert;
            return Currency();
        };
        for (int16_t y = std::min(kaufjahr, plan.front().Jahr); y <= plan.back().Jahr + 1; ++y) {
            SCOPED_TRACE(u("Anlagenspiegel %1").arg(y).toStdString());
            Listenzustand z;
            z.Listenart = 805;
            z.Jahr = y;
            z.Listenname = u("Anlagenspiegel");
            Listenergebnis e;
            {
                Testskript s;
                AuswertungBerechnen(z, ListeOptionen{}, e);
            }
            const ArrayObjekt& a = e.Auswertungsdaten;
            int zeile = -1;
            for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
                if (a.Value(r, 2).toInt16() == 1)
                    zeile = r;
            if (y < kaufjahr) {
                EXPECT_EQ(zeile, -1) << "listed before its purchase";
                continue;
            }
            ASSERT_GE(zeile, 0) << "not listed";
            const Currency beginn = kaufjahr < y ? wert : Currency();
            Currency vorher;
            for (const Planjahr& p : plan)
                if (p.Jahr < y)
                    vorher += p.Wert;
            Currency imJahr = betrag(y);
            if (wert - vorher <= Currency()) {
                vorher = wert;
                imJahr = Currency();
            }
            const auto zelle = [&](int c) { return a.Value(zeile, c).isNullOrEmpty() ? Currency() : a.Value(zeile, c).toCurrency(); };
            EXPECT_EQ(zelle(10), vorher) << "depreciation at the start";
            EXPECT_EQ(zelle(11), imJahr) << "depreciation of the year";
            EXPECT_EQ(zelle(12), Currency()) << "depreciation leaving";
            EXPECT_EQ(zelle(13), vorher + imJahr) << "depreciation at the end";
            EXPECT_EQ(zelle(14), beginn - vorher) << "book value at the start";
            EXPECT_EQ(zelle(15), wert - vorher - imJahr) << "book value at the end";
        }

        Mandantstatus& mandant = OffenerMandant();
        const int16_t buchungsjahr = mandant.AktuellesBuchungsjahr;
        for (const Planjahr& p : plan) {
            SCOPED_TRACE(u("Abschreibungen %1").arg(p.Jahr).toStdString());
            mandant.AktuellesBuchungsjahr = p.Jahr;
            Listenzustand z;
            z.Listenart = 803;
            z.Jahr = p.Jahr;
            z.Listenname = u("Abschreibungen");
            Listenergebnis e;
            {
                Testskript s;
                AuswertungBerechnen(z, ListeOptionen{}, e);
            }
            const Currency vorher = Anlagefeld("Restwert").toCurrency();
            if (p.Wert.isZero()) {
                EXPECT_TRUE(e.Buchungsvorschläge.empty()) << "a booking of 0,00 proposed";
                continue;
            }
            ASSERT_EQ(e.Buchungsvorschläge.size(), 1u);
            const Buchungsvorschlag& v = e.Buchungsvorschläge.front();
            EXPECT_EQ(v.Brutto, p.Wert);
            ASSERT_EQ(v.Anlagen.size(), 1u);
            EXPECT_EQ(v.Anlagen.front().Restwert.value_or(Currency::fromUnits(-1)), vorher - p.Wert);
            Vorschlagslauf l;
            l.Listenart = 803;
            l.Zeilen = 1;
            l.Vorschläge = e.Buchungsvorschläge;
            l.AfAArt = AfABuchungsart::Jährlich;
            l.Fenstertitel = u("Abschreibungen %1").arg(p.Jahr);
            {
                Testskript s({vbYes, vbOK});
                EXPECT_EQ(VorschlägeBuchen(l).Erzeugt, 1);
            }
            EXPECT_EQ(Anlagefeld("Restwert").toCurrency(), vorher - p.Wert);
            EXPECT_EQ(Anlagefeld("Restwert").toCurrency(), p.Restwert) << "the asset's residual is not the plan's";
            EXPECT_EQ(Anlagefeld("LetztesAfAJahr").toInt16(), p.Jahr);
        }
        mandant.AktuellesBuchungsjahr = buchungsjahr;
    }

    void Schließen(StammMaske* m)
    {
        Meldungsskript still;
        delete m->parentWidget();
        Ereignisse();
    }
};

class AfAAntwort : public AfAPlanFenster, public ::testing::WithParamInterface<AfAFall> {};

TEST_P(AfAAntwort, ThePlanStaysOnePlanWhateverTheAnswer)
{
    const AfAFall& f = GetParam();
    StammMaske* m = Ändern();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->TDBGrid2[3]->ZeilenAnzahl(), 5);
    ASSERT_NO_FATAL_FAILURE(Eintippen(*m, f.eingabe));
    // The residuals follow what is typed before anything is saved.
    EXPECT_EQ(Fensterplan(*m).join(u("\n")).toStdString(), Liste(f.fenster).join(u("\n")).toStdString());
    m->TabOne1->setCurrentIndex(1);
    Ereignisse();
    testutil::Bildschirmfoto(h, u("afaantwort_") + u(f.name));

    std::vector<int> antworten{f.antwort};
    if (*f.danach)
        antworten.push_back(vbOK);
    const QStringList texte = Speichern(antworten);
    EXPECT_FALSE(m->Eingabemodus) << "F9 did not save";
    ASSERT_EQ(texte.size(), qsizetype(antworten.size())) << texte.join(u("\n---\n")).toStdString();
    EXPECT_TRUE(texte.front().startsWith(u(frage))) << texte.front().toStdString();
    if (*f.danach) {
        EXPECT_TRUE(texte.back().startsWith(u(f.danach))) << texte.back().toStdString();
    }
    EXPECT_EQ(Plan().join(u("\n")).toStdString(), Liste(f.plan).join(u("\n")).toStdString());
    EXPECT_EQ(Anlage().toStdString(), f.anlage);
    // The window shows the plan as stored.
    EXPECT_EQ(Fensterplan(*m).join(u("\n")).toStdString(), Liste(f.plan).join(u("\n")).toStdString());
    m->TabOne1->setCurrentIndex(1);
    Ereignisse();
    testutil::Bildschirmfoto(h, u("afaantwort_") + u(f.name) + u("_gespeichert"));
    ASSERT_NO_FATAL_FAILURE(PlanDurchrechnen(*m));
    Schließen(m);
}

// The stored plan before the input: 200,00 a year from 2024 to 2028, residuals 800,00 to 0,00.
const std::vector<const char*> unverändert{"2024: 200,00 / 800,00", "2025: 200,00 / 600,00", "2026: 200,00 / 400,00",
                                           "2027: 200,00 / 200,00", "2028: 200,00 / 0,00"};
const char rate[] = "Der AfA-Prozentwert entspricht nicht dem errechneten Wert";

// 2025 raised and 2026 lowered by as much: the plan reaches 0,00 in 2028 either way.
const std::vector<const char*> höherTiefer{"2024: 200,00 / 800,00", "2025: 250,55 / 549,45", "2026: 149,45 / 400,00",
                                           "2027: 200,00 / 200,00", "2028: 200,00 / 0,00"};
// 2026 lowered: 49,75 is left after 2028, which the adjustment keeps too (its last year stays).
const std::vector<const char*> tiefer{"2024: 200,00 / 800,00", "2025: 200,00 / 600,00", "2026: 150,25 / 449,75",
                                      "2027: 200,00 / 249,75", "2028: 200,00 / 49,75"};
// 2026 set to 0: "Nein" keeps the row with nothing to depreciate.
const std::vector<const char*> null2026{"2024: 200,00 / 800,00", "2025: 200,00 / 600,00", "2026: 0,00 / 600,00",
                                        "2027: 200,00 / 400,00", "2028: 200,00 / 200,00"};
// The value raised to 1 234,56: the residuals start from it.
const std::vector<const char*> wert1234{"2024: 200,00 / 1.034,56", "2025: 200,00 / 834,56", "2026: 200,00 / 634,56",
                                        "2027: 200,00 / 434,56", "2028: 200,00 / 234,56"};

const AfAFall fälle[] = {
    {"RaisedAndLoweredNo", {2025, {"250,55", "149,45"}, ""}, höherTiefer, vbNo, "", höherTiefer,
     "1.000,00 / 10.01.2024 / 5 / 20,00 / 1.000,00 / "},
    {"RaisedAndLoweredYes", {2025, {"250,55", "149,45"}, ""}, höherTiefer, vbYes, "", höherTiefer,
     "1.000,00 / 10.01.2024 / 5 / 20,00 / 1.000,00 / "},
    {"LoweredNo", {2026, {"150,25"}, ""}, tiefer, vbNo, "", tiefer, "1.000,00 / 10.01.2024 / 5 / 20,00 / 1.000,00 / "},
    {"LoweredYes", {2026, {"150,25"}, ""}, tiefer, vbYes, "", tiefer, "1.000,00 / 10.01.2024 / 5 / 20,00 / 1.000,00 / "},
    {"ZeroNo", {2026, {"0"}, ""}, null2026, vbNo, "", null2026, "1.000,00 / 10.01.2024 / 5 / 20,00 / 1.000,00 / "},
    // "Ja" fills the year with the yearly amount again.
    {"ZeroYes", {2026, {"0"}, ""}, null2026, vbYes, "", unverändert, "1.000,00 / 10.01.2024 / 5 / 20,00 / 1.000,00 / "},
    // The first year raised to 400: "Ja" recomputes the residuals and drops the year with nothing
    // left ("Nein" is refused, see below).
    {"RaisedYes", {2024, {"400"}, ""},
     {"2024: 400,00 / 600,00", "2025: 200,00 / 400,00", "2026: 200,00 / 200,00", "2027: 200,00 / 0,00", "2028: 200,00 / -200,00"},
     vbYes, "", {"2024: 400,00 / 600,00", "2025: 200,00 / 400,00", "2026: 200,00 / 200,00", "2027: 200,00 / 0,00"},
     "1.000,00 / 10.01.2024 / 5 / 20,00 / 1.000,00 / "},
    // The purchase value raised: the residuals start from it whatever the answer (the adjustment
    // keeps the amounts).
    {"ValueNo", {0, {"1234,56"}, "TDBNumber1(18)"}, wert1234, vbNo, "", wert1234, "1.234,56 / 10.01.2024 / 5 / 20,00 / 1.234,56 / "},
    {"ValueYes", {0, {"1234,56"}, "TDBNumber1(18)"}, wert1234, vbYes, "", wert1234,
     "1.234,56 / 10.01.2024 / 5 / 20,00 / 1.234,56 / "},
    // The purchase a year earlier: "Nein" keeps the plan from 2024 (the asset is not depreciated
    // in 2023), "Ja" moves it to 2023–2027.
    {"DateNo", {0, {"10.01.2023"}, "TDBDate1(0)"}, unverändert, vbNo, "", unverändert, "1.000,00 / 10.01.2023 / 5 / 20,00 / 1.000,00 / "},
    {"DateYes", {0, {"10.01.2023"}, "TDBDate1(0)"}, unverändert, vbYes, "",
     {"2023: 200,00 / 800,00", "2024: 200,00 / 600,00", "2025: 200,00 / 400,00", "2026: 200,00 / 200,00", "2027: 200,00 / 0,00"},
     "1.000,00 / 10.01.2023 / 5 / 20,00 / 1.000,00 / "},
    // Four years instead of five: "Nein" keeps rate and plan; "Ja" corrects the rate (with its
    // message) and ends the plan in 2027, keeping its amounts (200,00 stays on the books after it).
    {"DurationNo", {0, {"4"}, "TDBNumber1(21)"}, unverändert, vbNo, "", unverändert, "1.000,00 / 10.01.2024 / 4 / 20,00 / 1.000,00 / "},
    {"DurationYes", {0, {"4"}, "TDBNumber1(21)"}, unverändert, vbYes, rate,
     {"2024: 200,00 / 800,00", "2025: 200,00 / 600,00", "2026: 200,00 / 400,00", "2027: 200,00 / 200,00"},
     "1.000,00 / 10.01.2024 / 4 / 25,00 / 1.000,00 / "},
};

INSTANTIATE_TEST_SUITE_P(Anlage, AfAAntwort, ::testing::ValuesIn(fälle),
                         [](const ::testing::TestParamInfo<AfAFall>& i) { return std::string(i.param.name); });

// An amount typed and taken with its row still in edit: the residuals follow it; Esc drops the
// row, and they follow the amount it had again. Nothing was changed, so F9 asks nothing.
TEST_F(AfAPlanFenster, EscDropsTheTypedAmountAndTheResidualsGoBack)
{
    StammMaske* m = Ändern();
    ASSERT_TRUE(m);
    TDBGrid& plan = *m->TDBGrid2[3];
    ASSERT_NO_FATAL_FAILURE(Eintippen(*m, {2025, {"350,50", nullptr}, ""}));
    EXPECT_EQ(Fensterplan(*m).join(u("\n")).toStdString(),
              "2024: 200,00 / 800,00\n2025: 350,50 / 449,50\n2026: 200,00 / 249,50\n2027: 200,00 / 49,50\n2028: 200,00 / -150,50");
    for (int i = 0; i < 3 && plan.DataChanged(); ++i)
        Taste(Qt::Key_Escape);
    EXPECT_FALSE(plan.DataChanged()) << "Esc kept the row in edit";
    EXPECT_TRUE(m->Eingabemodus) << "Esc ended the input";
    EXPECT_EQ(Fensterplan(*m).join(u("\n")).toStdString(), Liste(unverändert).join(u("\n")).toStdString());
    EXPECT_TRUE(Speichern({}).isEmpty());
    EXPECT_FALSE(m->Eingabemodus);
    EXPECT_EQ(Plan().join(u("\n")).toStdString(), Liste(unverändert).join(u("\n")).toStdString());
    Schließen(m);
}

// "-100" typed as the amount of 2025 and left by Enter, Tab or F9: one message, the grid's own for
// a number the cell does not take (a year depreciates; a write-up is a value change of the asset);
// the cursor stays in the cell with what was typed and the window in its input, the residuals on
// screen do not follow it, nothing is stored. The input dropped by Esc, F9 asks nothing and the
// plan and the asset stay as they were.
TEST_F(AfAPlanFenster, ANegativeAmountIsRefusedWithOneMessage)
{
    const struct {
        const char* name;
        Qt::Key taste;
    } tasten[] = {{"Enter", Qt::Key_Return}, {"Tab", Qt::Key_Tab}, {"F9", Qt::Key_F9}};
    const std::string meldung = "Sie haben keine gültige Zahl eingegeben!\r\rEingabefeld: AfA-Betrag\rIhre Eingabe: -100\r\r"
                                "Bitte korrigieren Sie die Eingabe!";
    for (const auto& t : tasten) {
        SCOPED_TRACE(t.name);
        StammMaske* m = Ändern();
        ASSERT_TRUE(m);
        TDBGrid& plan = *m->TDBGrid2[3];
        ASSERT_NO_FATAL_FAILURE(ZumBetrag(*m, 2025));
        const long zeile = plan.Row();
        Tippen(u("-100"));
        ASSERT_TRUE(plan.EditActive()) << "typing opened no cell editor";
        QStringList texte;
        {
            Testskript s({vbOK});
            Taste(t.taste);
            texte = s.texte();
        }
        ASSERT_EQ(texte.size(), 1) << texte.join(u("\n---\n")).toStdString();
        EXPECT_EQ(texte.front().toStdString(), meldung);
        EXPECT_TRUE(m->Eingabemodus) << "the input ended";
        EXPECT_TRUE(plan.EditActive()) << "the cell was left";
        EXPECT_EQ(plan.Row(), zeile);
        EXPECT_EQ(plan.Col(), plan.SpaltenIndex(u("Wert")));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor && plan.isAncestorOf(editor)) << "the focus left the cell";
        EXPECT_EQ(editor->text(), u("-100"));
        EXPECT_EQ(Fensterplan(*m).join(u("\n")).toStdString(), Liste(unverändert).join(u("\n")).toStdString())
            << "the residuals followed the refused amount";
        EXPECT_EQ(Plan().join(u("\n")).toStdString(), Liste(unverändert).join(u("\n")).toStdString()) << "the refused amount was stored";
        testutil::Bildschirmfoto(h, u("afanegativ_") + u(t.name));

        for (int i = 0; i < 4 && (plan.EditActive() || plan.DataChanged()); ++i)
            Taste(Qt::Key_Escape);
        EXPECT_FALSE(plan.EditActive() || plan.DataChanged()) << "Esc kept the input";
        EXPECT_TRUE(Speichern({}).isEmpty());
        EXPECT_FALSE(m->Eingabemodus);
        EXPECT_EQ(Plan().join(u("\n")).toStdString(), Liste(unverändert).join(u("\n")).toStdString());
        EXPECT_EQ(Anlage().toStdString(), "1.000,00 / 10.01.2024 / 5 / 20,00 / 1.000,00 / ");
        Schließen(m);
    }
}

const char bitte[] = "\r\rBitte korrigieren Sie die AfA-Beträge oder lassen Sie die AfA-Tabelle auf die Änderungen anpassen.";

class AfAZuHoch : public AfAPlanFenster, public ::testing::WithParamInterface<AfAAblehnung> {};

// "Nein" over a plan that depreciates more than the asset is worth: one message naming the first
// year below the lowest residual, the input stays (the window shows the plan as typed, its page
// on the named year), nothing is stored; F9 again, "Ja" adjusts it.
TEST_P(AfAZuHoch, IsRefusedNamingTheYearAndYesStillAdjustsIt)
{
    const AfAAblehnung& f = GetParam();
    StammMaske* m = Ändern();
    ASSERT_TRUE(m);
    ASSERT_NO_FATAL_FAILURE(Eintippen(*m, f.eingabe));
    const QStringList texte = Speichern({vbNo, vbOK});
    ASSERT_EQ(texte.size(), 2) << texte.join(u("\n---\n")).toStdString();
    EXPECT_TRUE(texte.front().startsWith(u(frage))) << texte.front().toStdString();
    EXPECT_EQ(texte.back().toStdString(), (u(f.meldung) + u(bitte)).toStdString());
    EXPECT_TRUE(m->Eingabemodus) << "the input ended";
    EXPECT_EQ(Plan().join(u("\n")).toStdString(), Liste(unverändert).join(u("\n")).toStdString()) << "the refused plan was stored";
    TDBGrid& plan = *m->TDBGrid2[3];
    EXPECT_EQ(Fensterplan(*m).join(u("\n")).toStdString(), Liste(f.fenster).join(u("\n")).toStdString());
    EXPECT_TRUE(m->TabOne1->currentWidget()->isAncestorOf(&plan)) << "the plan is not shown";
    EXPECT_EQ(QApplication::focusWidget(), &plan);
    EXPECT_EQ(Jahr(plan, plan.Row()), f.jahr);
    EXPECT_EQ(plan.Col(), plan.SpaltenIndex(u("Wert")));
    testutil::Bildschirmfoto(h, u("afazuhoch_") + u(f.name));

    const QStringList ja = Speichern({vbYes});
    ASSERT_EQ(ja.size(), 1) << ja.join(u("\n---\n")).toStdString();
    EXPECT_FALSE(m->Eingabemodus) << "F9 and \"Ja\" did not save";
    EXPECT_EQ(Plan().join(u("\n")).toStdString(), Liste(f.angepasst).join(u("\n")).toStdString());
    EXPECT_EQ(Anlage().toStdString(), f.anlage);
    ASSERT_NO_FATAL_FAILURE(PlanDurchrechnen(*m));
    Schließen(m);
}

const AfAAblehnung ablehnungen[] = {
    // 400 for 2024: 1 200,00 in all, 2028 falls to -200,00.
    {"FirstYearRaised", {2024, {"400"}, ""},
     {"2024: 400,00 / 600,00", "2025: 200,00 / 400,00", "2026: 200,00 / 200,00", "2027: 200,00 / 0,00", "2028: 200,00 / -200,00"},
     "Die AfA-Beträge sind zusammen höher als der Anschaffungswert!\rIm Jahr 2028 fällt der Restwert auf -200,00.", 2028,
     {"2024: 400,00 / 600,00", "2025: 200,00 / 400,00", "2026: 200,00 / 200,00", "2027: 200,00 / 0,00"},
     "1.000,00 / 10.01.2024 / 5 / 20,00 / 1.000,00 / "},
    // The value lowered to 900,50: the amounts take 2028 to -99,50; "Ja" cuts 2028 to what is left.
    {"ValueLowered", {0, {"900,50"}, "TDBNumber1(18)"},
     {"2024: 200,00 / 700,50", "2025: 200,00 / 500,50", "2026: 200,00 / 300,50", "2027: 200,00 / 100,50", "2028: 200,00 / -99,50"},
     "Die AfA-Beträge sind zusammen höher als der Anschaffungswert!\rIm Jahr 2028 fällt der Restwert auf -99,50.", 2028,
     {"2024: 200,00 / 700,50", "2025: 200,00 / 500,50", "2026: 200,00 / 300,50", "2027: 200,00 / 100,50", "2028: 100,50 / 0,00"},
     "900,50 / 10.01.2024 / 5 / 20,00 / 900,50 / "},
    // A memo value of 1,00: the plan may not go below it; "Ja" keeps it in 2028.
    {"MemoValue", {0, {"1"}, "TDBNumber1(20)"}, unverändert,
     "Die AfA-Beträge schreiben die Anlage unter ihren Erinnerungswert von 1,00 ab!\rIm Jahr 2028 fällt der Restwert auf 0,00.", 2028,
     {"2024: 200,00 / 800,00", "2025: 200,00 / 600,00", "2026: 200,00 / 400,00", "2027: 200,00 / 200,00", "2028: 199,00 / 1,00"},
     "1.000,00 / 10.01.2024 / 5 / 20,00 / 1.000,00 / "},
};

INSTANTIATE_TEST_SUITE_P(Anlage, AfAZuHoch, ::testing::ValuesIn(ablehnungen),
                         [](const ::testing::TestParamInfo<AfAAblehnung>& i) { return std::string(i.param.name); });

// ----- An asset gone: no depreciation after the year of its disposal --------------------------

// 2024 and 2025 are booked (the asset stands at 600,00); "Abgangsdatum" 15.03.2026 typed, F9 and
// "Nein": the plan keeps its rows to 2028 as the user kept them.
class AfAAbgang : public AfAPlanFenster {
protected:
    void SetUp() override
    {
        AfAPlanFenster::SetUp();
        if (HasFatalFailure())
            return;
        buchungsjahr = OffenerMandant().AktuellesBuchungsjahr;
        db().Execute(u("UPDATE AFATabellen SET Status = True WHERE AnlageNr = 1 AND Jahr <= 2025"), dao::dbFailOnError);
        db().Execute(u("UPDATE Anlagen SET Restwert = 600, LetztesAfAJahr = 2025 WHERE Nr = 1"), dao::dbFailOnError);
    }

    void TearDown() override
    {
        if (buchungsjahr)
            OffenerMandant().AktuellesBuchungsjahr = buchungsjahr;
        AfAPlanFenster::TearDown();
    }

    void AbgangEintragen()
    {
        StammMaske* m = Ändern();
        ASSERT_TRUE(m);
        ASSERT_NO_FATAL_FAILURE(Eintippen(*m, {0, {"15.03.2026", nullptr}, "TDBDate1(1)"}));
        const QStringList texte = Speichern({vbNo});
        ASSERT_EQ(texte.size(), 1) << texte.join(u("\n---\n")).toStdString();
        EXPECT_TRUE(texte.front().startsWith(u(frage))) << texte.front().toStdString();
        EXPECT_FALSE(m->Eingabemodus) << "F9 did not save";
        EXPECT_EQ(Format(Anlagefeld("Abgangsdatum"), u("dd.mm.yyyy")), u("15.03.2026"));
        EXPECT_EQ(Plan().join(u("\n")).toStdString(), Liste(unverändert).join(u("\n")).toStdString()) << "the plan kept is not the plan";
        EXPECT_EQ(Anlage().toStdString(), "1.000,00 / 10.01.2024 / 5 / 20,00 / 600,00 / 2025");
        m->TabOne1->setCurrentIndex(0);
        Ereignisse();
        testutil::Bildschirmfoto(h, u("afaabgang_nein"));
        Schließen(m);
    }

    // The depreciation list of `jahr` in `modus` (for the single months `monat`): its proposals,
    // "date amount" each.
    Listenergebnis Vorschlagen(int16_t jahr, int16_t modus, int16_t monat)
    {
        OffenerMandant().AktuellesBuchungsjahr = jahr;
        Listenzustand z;
        z.Listenart = 803;
        z.Jahr = jahr;
        z.Listenname = u("Abschreibungen");
        ListeOptionen o;
        o.SSDBOptSet1[0] = modus;
        o.Combo1[0].ListIndex = int16_t(monat - 1);
        Listenergebnis e;
        Testskript s;
        AuswertungBerechnen(z, o, e);
        return e;
    }

    static QStringList Vorschläge(const Listenergebnis& e)
    {
        QStringList l;
        for (const Buchungsvorschlag& v : e.Buchungsvorschläge)
            l << v.Belegdatum.toGerman() + u(" ") + Format(Variant(v.Brutto), u("#,##0.00"));
        return l;
    }

    // Posts every proposal of the list as the tool "Buchen" does after "Markieren ein".
    void Buchen(const Listenergebnis& e, int16_t modus, int16_t monat, int16_t jahr)
    {
        Vorschlagslauf l;
        l.Listenart = 803;
        l.Zeilen = e.Auswertungsdaten.Count(1);
        l.Vorschläge = e.Buchungsvorschläge;
        l.AfAArt = modus;
        l.Einzelmonat = monat;
        l.Fenstertitel = u("Abschreibungen %1").arg(jahr);
        Testskript s({vbYes, vbOK});
        const Vorschlagsergebnis r = VorschlägeBuchen(l);
        EXPECT_TRUE(r.Ok);
        EXPECT_EQ(r.Erzeugt, long(e.Buchungsvorschläge.size()));
        const QStringList texte = s.texte();
        ASSERT_EQ(texte.size(), 2) << texte.join(u("\n---\n")).toStdString();
        EXPECT_TRUE(texte.back().startsWith(u("Automatische Buchungen: "))) << texte.back().toStdString();
    }

    // The depreciation booked in `jahr`, "count / sum".
    QString Gebucht(int16_t jahr)
    {
        dao::RecordsetPtr rs = db().OpenRecordset(u("SELECT Brutto FROM Journal WHERE Buchungsart = 'AF' AND Belegdatum >= ? AND Belegdatum <= ?"),
                                                  dao::RecordsetTyp::Snapshot, dao::dbReadOnly,
                                                  {Variant(Date::fromYmd(jahr, 1, 1)), Variant(Date::fromYmd(jahr, 12, 31))});
        int anzahl = 0;
        Currency summe;
        for (; !rs->Eof(); rs->MoveNext(), ++anzahl)
            summe += rs->Value(0).toCurrency();
        rs->Close();
        return QString::number(anzahl) + u(" / ") + Format(Variant(summe), u("#,##0.00"));
    }

    // The asset schedule of `jahr`: the row of asset 1, columns 6 to 15 ("Anschaffungswert
    // Jahresbeginn" to "Buchwert Jahresende") with cents, an empty cell as "-"; empty when the
    // schedule does not list the asset.
    QString Spiegel(int16_t jahr)
    {
        Listenzustand z;
        z.Listenart = 805;
        z.Jahr = jahr;
        z.Listenname = u("Anlagenspiegel");
        Listenergebnis e;
        {
            Testskript s;
            AuswertungBerechnen(z, ListeOptionen{}, e);
        }
        const ArrayObjekt& a = e.Auswertungsdaten;
        for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r) {
            if (a.Value(r, 2).toInt16() != 1)
                continue;
            QStringList zellen;
            for (int c = 6; c <= 15; ++c)
                zellen << (a.Value(r, c).isNullOrEmpty() ? u("-") : Format(a.Value(r, c), u("#,##0.00")));
            return zellen.join(u(" | "));
        }
        return {};
    }

    QString Planstatus(int16_t jahr)
    {
        dao::RecordsetPtr rs = db().OpenRecordset(u("SELECT Status, AfAMonatsStatus, AfAMonateKumuliert FROM AFATabellen WHERE AnlageNr = 1 AND Jahr = ?"),
                                                  dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(jahr)});
        const QString t = rs->Eof() ? u("keine Zeile")
                                    : (rs->Value(0).toBool() ? u("gebucht") : u("offen")) + u(" ") + rs->Value(1).toString() + u(" ")
                                          + Format(LeerZuNull(rs->Value(2)), u("#,##0.00"));
        rs->Close();
        return t;
    }

    int16_t buchungsjahr = 0;
};

// The schedule by hand: 1 000,00 at the start of 2026; 400,00 depreciated in 2024 and 2025; 200,00
// of the year, the plan's amount of the disposal year; all 600,00 leave with the asset, whose
// acquisition value goes as well; book value 600,00 at the start, none at the end (an asset gone
// has no book value at the end of its year). Gone, it is not listed in 2027 and 2028.
const char spiegel2026[] = "1.000,00 | 0,00 | 1.000,00 | 0,00 | 400,00 | 200,00 | 600,00 | 0,00 | 600,00 | -";

class AfANachAbgang : public AfAAbgang, public ::testing::WithParamInterface<int16_t> {};

// The depreciation list of the disposal year, the year after and the plan's last year, in the
// mode given: proposed and posted, the asset's residual after each posting, the plan's row of the
// year and the schedule of the year beside it. The disposal year keeps its months (January to
// March month by month; the whole year's amount in the yearly mode); 2027 and 2028 propose nothing
// in any month, and their rows stay as the user kept them.
TEST_P(AfANachAbgang, NothingIsProposedOrPostedAfterTheYearOfTheDisposal)
{
    const int16_t modus = GetParam();
    ASSERT_NO_FATAL_FAILURE(AbgangEintragen());
    const bool einzelmonat = modus >= AfABuchungsart::Einzelmonat;

    // The disposal year.
    {
        SCOPED_TRACE("2026");
        if (!einzelmonat) {
            const Listenergebnis e = Vorschlagen(2026, modus, 1);
            const QStringList erwartet = modus == AfABuchungsart::Jährlich
                                             ? QStringList{u("31.12.2026 200,00")}
                                             : QStringList{u("31.01.2026 66,67"), u("28.02.2026 66,67"), u("31.03.2026 66,66")};
            EXPECT_EQ(Vorschläge(e).join(u("\n")).toStdString(), erwartet.join(u("\n")).toStdString());
            ASSERT_FALSE(e.Buchungsvorschläge.empty());
            EXPECT_EQ(Format(Variant(e.Buchungsvorschläge.back().Anlagen.front().Restwert.value_or(Currency())), u("#,##0.00")), u("400,00"));
            ASSERT_NO_FATAL_FAILURE(Buchen(e, modus, 1, 2026));
            EXPECT_EQ(Format(Anlagefeld("Restwert"), u("#,##0.00")), u("400,00"));
            EXPECT_EQ(Anlagefeld("LetztesAfAJahr").toInt16(), 2026);
            EXPECT_EQ(Planstatus(2026).toStdString(), "gebucht  0,00");
        } else {
            // The months after the disposal first, while the year is open: nothing.
            for (int16_t monat = 4; monat <= 12; ++monat)
                EXPECT_TRUE(Vorschlagen(2026, modus, monat).Buchungsvorschläge.empty()) << "month " << monat;
            // January to March: a third of 200,00 each, March the rest.
            const char* const beträge[] = {"66,67", "66,67", "66,66"};
            const char* const restwerte[] = {"533,33", "466,66", "400,00"};
            for (int16_t monat = 1; monat <= 3; ++monat) {
                SCOPED_TRACE(monat);
                const Listenergebnis e = Vorschlagen(2026, modus, monat);
                EXPECT_EQ(Vorschläge(e).join(u("\n")).toStdString(), std::string("31.12.2026 ") + beträge[monat - 1]);
                ASSERT_EQ(e.Buchungsvorschläge.size(), 1u);
                EXPECT_EQ(Format(Variant(e.Buchungsvorschläge.front().Anlagen.front().Restwert.value_or(Currency())), u("#,##0.00")),
                          u(restwerte[monat - 1]));
                ASSERT_NO_FATAL_FAILURE(Buchen(e, modus, monat, 2026));
                EXPECT_EQ(Format(Anlagefeld("Restwert"), u("#,##0.00")), u(restwerte[monat - 1]));
            }
            EXPECT_EQ(Anlagefeld("LetztesAfAJahr").toInt16(), 2025) << "a month's posting records no last year";
            EXPECT_EQ(Planstatus(2026).toStdString(), "gebucht JJJNNNNNNNNN 200,00");
        }
        EXPECT_EQ(Gebucht(2026).toStdString(), modus == AfABuchungsart::Jährlich ? "1 / 200,00" : "3 / 200,00");
        EXPECT_EQ(Spiegel(2026).toStdString(), spiegel2026);
    }

    // The year after and the plan's last year: nothing in any month, nothing posted, the residual
    // stays, the rows stay open as kept.
    for (const int16_t jahr : {int16_t(2027), int16_t(2028)}) {
        SCOPED_TRACE(jahr);
        for (int16_t monat = 1; monat <= (einzelmonat ? 12 : 1); ++monat) {
            const Listenergebnis e = Vorschlagen(jahr, modus, monat);
            EXPECT_TRUE(e.Buchungsvorschläge.empty()) << "month " << monat << ": " << Vorschläge(e).join(u(", ")).toStdString();
            EXPECT_EQ(e.Auswertungsdaten.Count(1), 0) << "month " << monat;
        }
        EXPECT_EQ(Gebucht(jahr).toStdString(), "0 / 0,00");
        EXPECT_EQ(Format(Anlagefeld("Restwert"), u("#,##0.00")), u("400,00"));
        EXPECT_EQ(Planstatus(jahr).toStdString(), "offen  0,00");
        EXPECT_TRUE(Spiegel(jahr).isEmpty()) << Spiegel(jahr).toStdString();
    }
    EXPECT_EQ(Plan().join(u("\n")).toStdString(), Liste(unverändert).join(u("\n")).toStdString()) << "the plan's rows changed";
}

std::string Modusname(const ::testing::TestParamInfo<int16_t>& i)
{
    static const char* const namen[] = {"Yearly", "AllMonths", "SingleMonth", "SingleMonthGrouped"};
    return namen[i.param];
}

INSTANTIATE_TEST_SUITE_P(Anlage, AfANachAbgang,
                         ::testing::Values(AfABuchungsart::Jährlich, AfABuchungsart::MonatlichAlle, AfABuchungsart::Einzelmonat,
                                           AfABuchungsart::EinzelmonatGruppiert),
                         Modusname);

// A list computed for 2027 before the disposal date was entered is not posted afterwards: the run
// stops with its message naming the asset and its disposal, and nothing of it is stored.
TEST_F(AfAAbgang, AListComputedBeforeTheDisposalIsNotPostedAfterIt)
{
    const Listenergebnis e = Vorschlagen(2027, AfABuchungsart::Jährlich, 1);
    ASSERT_EQ(Vorschläge(e).join(u("\n")).toStdString(), "31.12.2027 200,00");
    ASSERT_NO_FATAL_FAILURE(AbgangEintragen());
    Vorschlagslauf l;
    l.Listenart = 803;
    l.Zeilen = 1;
    l.Vorschläge = e.Buchungsvorschläge;
    l.AfAArt = AfABuchungsart::Jährlich;
    l.Fenstertitel = u("Abschreibungen 2027");
    Testskript s({vbYes, vbOK});
    const Vorschlagsergebnis r = VorschlägeBuchen(l);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Erzeugt, 0);
    const QStringList texte = s.texte();
    ASSERT_EQ(texte.size(), 2) << texte.join(u("\n---\n")).toStdString();
    EXPECT_TRUE(texte.back().startsWith(u("Bei der automatischen Verbuchung sind Fehler aufgetreten!"))) << texte.back().toStdString();
    EXPECT_TRUE(texte.back().contains(u("Die Anlage 1 ist am 15.03.2026 abgegangen und wird für 2027 nicht mehr abgeschrieben.")))
        << texte.back().toStdString();
    EXPECT_EQ(Gebucht(2027).toStdString(), "0 / 0,00");
    EXPECT_EQ(Format(Anlagefeld("Restwert"), u("#,##0.00")), u("600,00"));
    EXPECT_EQ(Anlagefeld("LetztesAfAJahr").toInt16(), 2025);
    EXPECT_EQ(Planstatus(2027).toStdString(), "offen  0,00");
}

// ----- The asset list with its plans ----------------------------------------------------------------

// The print of the real main window's lists through the print dialog, which takes the delivered
// project of the name it is asked for and writes it as a PDF; the entries it offered are kept.
class AnlagenlisteDruck : public AfAPlanFenster {
protected:
    void SetUp() override
    {
        AfAPlanFenster::SetUp();
        if (HasFatalFailure())
            return;
        // A second asset with a plan of two years, in cents.
        AnlageAnlegen(2, "Schreibtisch", Date::fromYmd(2024, 1, 8), 4260.45, 4260.45, {{2024, 852.09, 3408.36}, {2025, 852.09, 2556.27}});
        Programm().ReportVerzeichnis = dir.file(u("Report")) + QLatin1Char('/');
        QDir().mkpath(Programm().ReportVerzeichnis);
        ASSERT_GE(StandardreportsBereitstellen(u(QZBUCH_SHARE_QUELLE) + u("Report/")), 3);
        Programm().AktuellesReportdatum = Date::fromYmd(2024, 12, 31);
        DruckParameter() = Druckparameter{};
        jobVorher = DruckjobSetzen(std::make_unique<Reportmaschine>());
        eingerichtet = true;
    }

    void TearDown() override
    {
        DruckdialogSetzen({});
        if (eingerichtet)
            DruckjobSetzen(std::move(jobVorher));
        AfAPlanFenster::TearDown();
    }

    StammTabellen* Anlagenliste()
    {
        QMdiSubWindow* r = Öffnen({u("AuswertenAnlagenliste"), [](MDIForm1& m) { m.Befehl(u("AuswertenAnlagenliste")); }});
        auto* f = r ? dynamic_cast<StammTabellen*>(r->widget()) : nullptr;
        EXPECT_TRUE(f) << "Auswerten > Anlagenliste opened no list";
        return f;
    }

    // Alt+D in the list: the name the dialog was asked for, what it offered and the PDF's text.
    Druck Drucken(StammTabellen& f, const QString& datei, QString& text)
    {
        Druck d;
        DruckdialogSetzen([&](Druckdialogzustand& z) {
            d.Einträge = z.Einträge;
            MitgeliefertesProjektWählen(z, d.Name, d.Projekt, dir.file(datei));
        });
        f.TDBGrid1->setFocus();
        Ereignisse();
        {
            Testskript s;
            Taste(Qt::Key_D, Qt::AltModifier);
            testutil::EreignisseAbarbeiten();
            d.Meldungen = s.texte();
        }
        DruckdialogSetzen({});
        text = PdfText(dir.file(datei));
        return d;
    }

    // The printed lines that name `suchname`, each trimmed.
    static QStringList Zeilen(const QString& text, const QString& suchname)
    {
        QStringList l;
        static const QRegularExpression zeilenende(u("[\r\n]+"));
        for (const QString& z : text.split(zeilenende))
            if (z.contains(suchname))
                l << z.simplified();
        return l;
    }

    std::unique_ptr<Reportengine> jobVorher;
    bool eingerichtet = false;
};

// The plans of the two assets as printed: year, "AfA" and "Restwert" of each row.
const std::vector<std::pair<const char*, std::vector<const char*>>> planzeilen = {
    {"Regal", {"2024 200,00 800,00", "2025 200,00 600,00", "2026 200,00 400,00", "2027 200,00 200,00", "2028 200,00 0,00"}},
    {"Schreibtisch", {"2024 852,09 3.408,36", "2025 852,09 2.556,27"}},
};

// "Auswerten > Anlagenliste", "Mit AfA-Tabelle" ticked by the space bar: Alt+D offers the asset
// list with its plans, each asset once with every row of its plan (year, depreciation, value left).
// Closed by Ctrl+F4 and opened again, the window shows the box ticked and prints the same rows.
// The box cleared there, the plain list is offered, each asset on one line of its own.
TEST_F(AnlagenlisteDruck, PrintsWithThePlansAsTheWindowShowsAlsoWhenOpenedAgain)
{
    StammTabellen* f = Anlagenliste();
    ASSERT_TRUE(f);
    ASSERT_FALSE(f->Check1[0]->isChecked());
    ASSERT_TRUE(testutil::FokusSetzen(f->Check1[0]));
    Taste(Qt::Key_Space);
    ASSERT_TRUE(f->Check1[0]->isChecked()) << "Space did not tick the box";

    const auto mitPlänen = [&](const Druck& d, const QString& text) {
        EXPECT_TRUE(d.Meldungen.isEmpty()) << d.Meldungen.join(u("\n---\n")).toStdString();
        EXPECT_EQ(d.Name, Reportname::Anlagenspiegel);
        EXPECT_FALSE(d.Einträge.isEmpty());
        for (const QString& e : d.Einträge)
            EXPECT_TRUE(e.startsWith(Reportname::Anlagenspiegel)) << "offered: " << e.toStdString();
        EXPECT_TRUE(text.contains(u("Anlagenliste mit AfA-Tabellen"))) << text.toStdString();
        for (const auto& [suchname, plan] : planzeilen) {
            const QStringList zeilen = Zeilen(text, u(suchname));
            EXPECT_EQ(zeilen.size(), qsizetype(plan.size())) << suchname << ":\n" << zeilen.join(u("\n")).toStdString();
            for (const char* jahr : plan)
                EXPECT_EQ(zeilen.filter(u(jahr)).size(), 1) << suchname << " " << jahr << " in\n" << zeilen.join(u("\n")).toStdString();
        }
    };
    QString erster;
    const Druck d1 = Drucken(*f, u("anlagenliste1.pdf"), erster);
    mitPlänen(d1, erster);
    testutil::Bildschirmfoto(h, u("anlagenliste_mit_afa"));

    Taste(Qt::Key_F4, Qt::ControlModifier);
    ASSERT_TRUE(Rahmen().isEmpty()) << "Ctrl+F4 did not close the list";
    f = Anlagenliste();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Check1[0]->isChecked()) << "the box was not restored";
    testutil::Bildschirmfoto(h, u("anlagenliste_mit_afa_wieder"));
    QString zweiter;
    const Druck d2 = Drucken(*f, u("anlagenliste2.pdf"), zweiter);
    mitPlänen(d2, zweiter);
    EXPECT_EQ(zweiter.toStdString(), erster.toStdString()) << "the second print differs from the first";

    // Cleared, the box gives the plain list: each asset once, its value and residual beside it.
    ASSERT_TRUE(testutil::FokusSetzen(f->Check1[0]));
    Taste(Qt::Key_Space);
    ASSERT_FALSE(f->Check1[0]->isChecked());
    QString ohne;
    const Druck d3 = Drucken(*f, u("anlagenliste3.pdf"), ohne);
    EXPECT_EQ(d3.Name, Reportname::Anlagenliste);
    for (const auto& [suchname, plan] : planzeilen) {
        const QStringList zeilen = Zeilen(ohne, u(suchname));
        EXPECT_EQ(zeilen.size(), 1) << suchname << ":\n" << zeilen.join(u("\n")).toStdString();
    }
    EXPECT_TRUE(ohne.contains(u("1.000,00")) && ohne.contains(u("4.260,45"))) << ohne.toStdString();
}

}  // namespace
