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
#include <QRegularExpression>
#include <QTabWidget>

#include "Werkbank.h"
#include "base/Eingabezahl.h"
#include "base/Format.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Testskript.h"
#include "reports/evaluation/Auswertung.h"
#include "reports/listen/Listenbuchungen.h"
#include "reports/listen/Listendruck.h"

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

}  // namespace
