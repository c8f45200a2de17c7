// Chart defaults and stored choices, and the figures of the income/expense chart over the books of
// the evaluation client (see Auswertungsmandant.h).
#include <gtest/gtest.h>

#include "Auswertungsmandant.h"
#include "core/Einstellungsdatei.h"
#include "reports/charts/Grafikdaten.h"

namespace {
QString u(const char* t)
{
    return QString::fromUtf8(t);
}
}  // namespace

TEST(Grafikvorgaben, LesenUndSchreiben)
{
    EXPECT_EQ(GrafikvorgabenText(GrafikvorgabenLesen(QString())), u("16777215;30;60;False;8421504;30"));
    struct Fall {
        const char* Text;
        int32_t Farbe;
        float Blick, Rotation;
        bool Verlauf;
        int32_t Verlaufsfarbe, Max;
    } fälle[] = {
        // Three parts: the rest stays zero or false, a maximum of 0 becomes 30.
        {"255;45;90", 255, 45, 90, false, 0, 30},
        {"0;12,5;7.5;True;65280;12", 0, 12.5f, 7.5f, true, 65280, 12},
        {"1;2;3;-1;4;5", 1, 2, 3, true, 4, 5},       // a Boolean as a number
        {"1;x;3;Wahr;y;0", 1, 0, 3, true, 0, 30},    // unreadable parts stay zero
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.Text);
        const Grafikvorgaben v = GrafikvorgabenLesen(u(f.Text));
        EXPECT_EQ(v.Hintergrundfarbe, f.Farbe);
        EXPECT_FLOAT_EQ(v.Blickwinkel, f.Blick);
        EXPECT_FLOAT_EQ(v.Rotationswinkel, f.Rotation);
        EXPECT_EQ(v.Farbverlauf, f.Verlauf);
        EXPECT_EQ(v.Verlaufsfarbe, f.Verlaufsfarbe);
        EXPECT_EQ(v.MaxWertreihen, f.Max);
        // What is written reads back as itself.
        const Grafikvorgaben z = GrafikvorgabenLesen(GrafikvorgabenText(v));
        EXPECT_EQ(GrafikvorgabenText(z), GrafikvorgabenText(v));
    }
}

TEST(Grafikvorgaben, SektionGrafik1SchluesselVorgaben)
{
    testutil::TempDir dir;
    testutil::ProgrammzustandZurücksetzen();
    Programm().LokalesVerzeichnis = dir.path();
    EXPECT_EQ(GrafikvorgabenLaden().Blickwinkel, 30.f);
    Grafikvorgaben v;
    v.Farbverlauf = true;
    v.Rotationswinkel = 120;
    GrafikvorgabenSpeichern(v);
    EXPECT_EQ(IniLesen(QString(), u("Grafik1"), u("Vorgaben"), QString()), u("16777215;30;120;True;8421504;30"));
    EXPECT_TRUE(GrafikvorgabenLaden().Farbverlauf);
    testutil::ProgrammzustandZurücksetzen();
}

TEST(Grafikschalter, JeSpeicherschluessel)
{
    struct Fall {
        const char* Text;
        const char* Ergebnis;
    } fälle[] = {
        {"", "0;1;1;1"},          // first use: style 0, every switch on
        {"14;0;1;0", "14;0;1;0"},
        {"27;0;0;0", "0;0;0;0"},  // a style outside 0..26 gives style 0
        {"-1;1", "0;1;1;1"},
        {"5;x;0", "5;1;0;1"},     // an unreadable part leaves its switch
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(GrafikschalterText(GrafikschalterLesen(u(f.Text))), u(f.Ergebnis)) << f.Text;
}

TEST(Gesamtuebersicht, FuenfZahlen)
{
    EXPECT_EQ(GesamtübersichtText(GesamtübersichtLesen(QString())), u("0;0;1;0;0"));
    EXPECT_EQ(GesamtübersichtText({3, true, true, false, true}), u("3;1;1;0;1"));
    EXPECT_EQ(GesamtübersichtText(GesamtübersichtLesen(u("3;1;1;0;1"))), u("3;1;1;0;1"));
    // Each part as the number it begins with, rounded; missing parts 0.
    EXPECT_EQ(GesamtübersichtText(GesamtübersichtLesen(u("2.6abc;1x;0"))), u("3;1;0;0;0"));
    EXPECT_EQ(GesamtübersichtText(GesamtübersichtLesen(u("99;1;1;1;1"))), u("0;1;1;1;1"));
}

TEST(Diagrammdaten, ZellenAlsZahlUndBeschriftung)
{
    Diagrammdaten d = Diagrammdaten::Leer(2, 3);
    EXPECT_EQ(d.Zeilen(), 2);
    EXPECT_EQ(d.Spalten(), 3);
    d.Werte[1][0] = Variant(u("Soll"));
    d.Werte[1][1] = Variant(Euro(12.5));
    d.Werte[1][2] = Variant(u("1,5"));
    d.Werte[1][3] = Variant(u("kein Wert"));
    EXPECT_EQ(d.Beschriftung(1, 0), u("Soll"));
    EXPECT_DOUBLE_EQ(*d.Zahl(1, 1), 12.5);
    EXPECT_DOUBLE_EQ(*d.Zahl(1, 2), 1.5);
    EXPECT_FALSE(d.Zahl(1, 3));
    EXPECT_FALSE(d.Zahl(2, 1));   // Empty
    EXPECT_FALSE(d.Zahl(5, 1));
}

namespace {
class EAGrafik : public Auswertungsmandant {
protected:
    void SetUp() override
    {
        Auswertungsmandant::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(Füllen());
    }

    static QString Liste(const std::vector<GrafikKonto>& l)
    {
        QStringList t;
        for (const GrafikKonto& k : l)
            t << k.KontoNr + u'=' + k.Wert.toPlainString() + u'/' + k.Vorjahreswert.toPlainString();
        return t.join(u' ');
    }
};
}  // namespace

TEST_F(EAGrafik, PeriodenSeitenUndVorjahr)
{
    struct Fall {
        int16_t Jahr, Periode;
        bool USt, Vorjahr;
        const char* Erlöse;
        const char* Aufwände;
    } fälle[] = {
        {2024, 0, false, false, "8300=300/0 8400=1400/0", "4210=500/0 4930=100/0"},
        {2024, 13, false, false, "8300=300/0 8400=1200/0", "4210=500/0"},
        {2024, 2, true, false, "", "1576=95/0 4210=500/0"},
        // The second quarter of 2023 (fiscal months 4 to 6).
        {2023, 14, false, false, "", "4210=300/0"},
        {2023, 14, true, false, "", "1576=57/0 4210=300/0"},
        // An account with an amount only in the previous year shows 0 for the year.
        {2024, 6, false, true, "", "4210=0/300"},
        {2024, 0, true, true, "1776=228/114 8300=300/0 8400=1400/600", "1576=114/57 4210=500/300 4930=100/0"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(testing::Message() << f.Jahr << "/" << f.Periode << " USt " << f.USt << " Vorjahr " << f.Vorjahr);
        const EAGrafikwerte w = EAGrafikBerechnen(f.Jahr, f.Periode, u("x"), f.USt, f.Vorjahr);
        EXPECT_EQ(Liste(w.Erlöse), u(f.Erlöse));
        EXPECT_EQ(Liste(w.Aufwände), u(f.Aufwände));
    }
}

TEST_F(EAGrafik, MonatsergebnisseUeberDasGanzeJahrOhneEroeffnung)
{
    // An opening balance on a revenue account never counts.
    Eröffnungsbilanz("8400", 2024, Currency(), Euro(999));
    const EAGrafikwerte w = EAGrafikBerechnen(2024, 1, u("Januar"), false, true);
    EXPECT_EQ(Liste(w.Erlöse), u("8400=1000/500"));
    EXPECT_EQ(w.ErlösJahr, Euro(1000));
    // The months cover the year whatever the period.
    EXPECT_EQ(w.Monatsergebnisse[0][1], Euro(1000));   // January income
    EXPECT_EQ(w.Monatsergebnisse[1][0], Euro(500));    // February expense
    EXPECT_EQ(w.Monatsergebnisse[2][1], Euro(500));    // March: 200 + 200 + 100
    EXPECT_EQ(w.Monatsergebnisse[11][1], Euro(200));
    EXPECT_EQ(w.Monatsergebnisse[5][2], Euro(300));    // June of the year before
    const auto t = EAGrafiktabellen(w, true);
    ASSERT_EQ(t[3].Spalten(), 12);
    ASSERT_EQ(t[3].Zeilen(), 2);
    EXPECT_EQ(t[3].DruckTitel, u("Jahresaufteilung 2024"));
    EXPECT_EQ(t[3].Beschriftung(0, 1), u("Jan"));
    EXPECT_DOUBLE_EQ(*t[3].Zahl(1, 2), -500);
    EXPECT_DOUBLE_EQ(*t[3].Zahl(1, 3), 500);
    EXPECT_EQ(t[3].Beschriftung(2, 0), u("2023"));
    // The overview: income, expense, result of both years.
    EXPECT_EQ(t[2].Beschriftung(0, 3), u("Ergebnis"));
    EXPECT_DOUBLE_EQ(*t[2].Zahl(1, 1), 1000);
    EXPECT_DOUBLE_EQ(*t[2].Zahl(1, 2), 0);
    EXPECT_DOUBLE_EQ(*t[2].Zahl(1, 3), 1000);
    EXPECT_DOUBLE_EQ(*t[2].Zahl(2, 3), 500);
    EXPECT_EQ(t[0].DruckTitel, u("Erlös Januar 2024"));
    EXPECT_EQ(t[0].Beschriftung(0, 1), u("Erlöse 19 %"));
    EXPECT_EQ(t[0].Beschriftung(2, 0), u("Januar 2023"));
    // Without labels every label is empty; the values stay.
    const auto ohne = EAGrafiktabellen(w, false);
    for (const Diagrammdaten& d : ohne) {
        for (int j = 1; j <= d.Spalten(); ++j)
            EXPECT_TRUE(d.Beschriftung(0, j).isEmpty());
        for (int i = 1; i <= d.Zeilen(); ++i)
            EXPECT_TRUE(d.Beschriftung(i, 0).isEmpty());
    }
    EXPECT_DOUBLE_EQ(*ohne[2].Zahl(1, 1), 1000);
}

TEST_F(EAGrafik, PeriodentextMitDemKalenderjahr)
{
    struct Fall {
        int16_t Beginn, Periode;
        const char* Name;
        const char* Text;
        const char* Vorjahr;
    } fälle[] = {
        {1, 0, "Jahr 2024", "Jahr 2024", "Jahr 2023"},
        {1, 3, "März", "März 2024", "März 2023"},
        {1, 14, "2. Quartal", "2. Quartal 2024", "2. Quartal 2023"},
        // Fiscal year from April: its tenth month is January of the next calendar year.
        {4, 10, "Januar", "Januar 2025", "Januar 2024"},
        {4, 16, "4. Quartal", "4. Quartal 2025", "4. Quartal 2024"},
        {11, 13, "1. Quartal", "1. Quartal 2024/2025", "1. Quartal 2023/2024"},
        // A name that holds the year's digits elsewhere keeps them.
        {1, 1, "Januar 2024er", "Januar 2024er 2024", "Januar 2024er 2023"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.Name);
        Geschäftsjahr(f.Beginn);
        const EAGrafikwerte w = EAGrafikBerechnen(2024, f.Periode, u(f.Name), false, true);
        EXPECT_EQ(w.Zeitraumtext, u(f.Text));
        EXPECT_EQ(w.Vorjahrestext, u(f.Vorjahr));
    }
}

TEST_F(EAGrafik, StatustextWirdWiederhergestellt)
{
    Statustext(u("vorher"));
    EAGrafikBerechnen(2024, 0, u("Jahr 2024"), false, false);
    EXPECT_EQ(LetzterStatustext(), u("vorher"));
}
