// The mask context menu's entries and commands by state, and the steps of the design frames.
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "booking/Maskengestaltung.h"

namespace {

// Checks the functions that build the mask's context menu and the layout values of its design
// mode, with plain values and no fixture. The menu tests fill a Maskenmenüzustand, ask
// MaskenmenüTexte for the entry strings and MaskenmenüBefehl for what a position does; positions
// count from 1 and separators take a position too, so both functions must agree on the same list.
// The other tests cover the arrow key steps on a frame, the tab order read from a code list and
// the widths derived from a control. The tests share no state, and the table-driven ones build a
// fresh state, frame or result per row.
TEST(MaskengestaltungTest, EingabemenüHatSiebenEinträgeUndZurückTutNichts)
{
    Maskenmenüzustand z;
    z.Bearbeitungsmodus = true;
    z.Gestaltung = true;   // input mode shows its own menu whatever else holds
    const QStringList t = MaskenmenüTexte(z);
    // The empty strings are the separators at positions 3 and 6. They count, which is why the
    // remark entry is position 4 and the last entry position 7.
    const QStringList erwartet = {QStringLiteral("Buchung speichern;Neu"),
                                  QStringLiteral("Eingabe abbrechen ohne speichern;Schließen"),
                                  QString(),
                                  QStringLiteral("UStIdNr / Bemerkung bearbeiten"),
                                  QStringLiteral("Beleg-Dokument bearbeiten;ViewerIntern"),
                                  QString(),
                                  QStringLiteral("Zurück;Ende")};
    EXPECT_EQ(t, erwartet);
    // The last entry carries a word after its semicolon like the others, yet its command is
    // Nichts: choosing it only closes the menu.
    EXPECT_EQ(MaskenmenüBefehl(z, 7).Befehl, Maskenbefehl::Nichts);
    EXPECT_EQ(MaskenmenüBefehl(z, 1).Werkzeug, QStringLiteral("Neu"));
    EXPECT_EQ(MaskenmenüBefehl(z, 2).Werkzeug, QStringLiteral("Schließen"));
    EXPECT_EQ(MaskenmenüBefehl(z, 4).Befehl, Maskenbefehl::BemerkungErfassen);
}

// Each row starts from a default state and changes just what it names, so the rows also pin the
// defaults: the list counts as empty, no save field is set and Maskenform is 0, the first standard
// mask.
TEST(MaskengestaltungTest, AnsichtsmenüFolgtDemZustand)
{
    struct Fall {
        const char* name;
        std::function<void(Maskenmenüzustand&)> setzen;
        // Counted from 1, as the menu counts; the loop takes one off to index the list.
        int position;
        // The whole entry with its semicolon parts. A 1 in the third part locks the entry, a 1 in
        // the fourth marks it, as the locked correction and the active mask show.
        const char* text;
    };
    // The correction entry is free only when both conditions hold: the list has bookings and the
    // correction is visible. With either one missing the text ends in 1. Standard mask n stands at
    // position 16 + n and is marked when Maskenform is n - 1, so Maskenform 5 marks position 22;
    // -1 marks the user mask at 16.
    const Fall fälle[] = {
        {"band shown", [](Maskenmenüzustand&) {}, 5, "Symbolleiste ausblenden;;;0"},
        {"band hidden", [](Maskenmenüzustand& z) { z.LeisteVerborgen = true; }, 5, "Symbolleiste ausblenden;;;1"},
        {"empty list", [](Maskenmenüzustand& z) { z.KorrekturSichtbar = true; }, 8, "Korrekturbuchung;Löschen;1"},
        {"correction shown",
         [](Maskenmenüzustand& z) {
             // Both values are needed, since the default list counts as empty and would keep the
             // entry locked.
             z.ListeLeer = false;
             z.KorrekturSichtbar = true;
         },
         8, "Korrekturbuchung;Löschen;"},
        {"correction hidden", [](Maskenmenüzustand& z) { z.ListeLeer = false; }, 8, "Korrekturbuchung;Löschen;1"},
        {"change disabled", [](Maskenmenüzustand&) {}, 10, "Buchung ändern;Ändern;1"},
        {"change enabled", [](Maskenmenüzustand& z) { z.ÄndernFrei = true; }, 10, "Buchung ändern;Ändern;"},
        {"no save field", [](Maskenmenüzustand&) {}, 14, "Speicherfeld: Nicht eingestellt"},
        {"save field", [](Maskenmenüzustand& z) { z.Speicherfeld = QStringLiteral("Brutto"); }, 14, "Speicherfeld: Brutto"},
        {"design off", [](Maskenmenüzustand&) {}, 15, "Maskengestaltung: Einschalten;Gestalten;"},
        {"design locked", [](Maskenmenüzustand& z) { z.GestaltungGesperrt = true; }, 15, "Maskengestaltung: Einschalten;Gestalten;1"},
        {"design on", [](Maskenmenüzustand& z) { z.Gestaltung = true; }, 15, "Maskengestaltung: Ausschalten und speichern;Gestalten;"},
        {"design on, drop", [](Maskenmenüzustand& z) { z.Gestaltung = true; }, 16, "Maskengestaltung: Ausschalten ohne speichern"},
        {"design on, tab", [](Maskenmenüzustand& z) { z.Gestaltung = true; }, 17, "Karteiseite positionieren: Einschalten"},
        {"placing the tab",
         [](Maskenmenüzustand& z) {
             // The tab entry exists only while the design is on, so placing the tab needs both
             // switches.
             z.Gestaltung = true;
             z.KarteiPositionieren = true;
         },
         17, "Karteiseite positionieren: Ausschalten"},
        {"standard mask 1 active", [](Maskenmenüzustand&) {}, 16, "Benutzermaske;;;"},
        {"standard mask 1 marked", [](Maskenmenüzustand&) {}, 17, "Standardmaske1;;;1"},
        {"standard mask 2 unmarked", [](Maskenmenüzustand&) {}, 18, "Standardmaske2;;;"},
        {"user mask marked", [](Maskenmenüzustand& z) { z.Maskenform = -1; }, 16, "Benutzermaske;;;1"},
        {"user mask, standard 1 unmarked", [](Maskenmenüzustand& z) { z.Maskenform = -1; }, 17, "Standardmaske1;;;"},
        {"standard mask 6", [](Maskenmenüzustand& z) { z.Maskenform = 5; }, 22, "Standardmaske6;;;1"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        Maskenmenüzustand z;
        f.setzen(z);
        const QStringList t = MaskenmenüTexte(z);
        // With the design on, positions 16 and 17 hold design entries instead of the seven mask
        // choices from 16 to 22, hence 17 entries against 22.
        EXPECT_EQ(t.size(), z.Gestaltung ? 17 : 22);
        // Must be fatal: a shorter list would be read past its end on the next line.
        ASSERT_GE(t.size(), f.position);
        EXPECT_EQ(t[f.position - 1], QString::fromUtf8(f.text));
    }
}

// The same position means different commands by state: 16 picks the user mask with the design off
// and drops the design changes with it on. Positions outside the menu, 0 and 18 of 17, give Nichts
// instead of failing.
TEST(MaskengestaltungTest, BefehleNachPosition)
{
    Maskenmenüzustand aus;
    Maskenmenüzustand an;
    an.Gestaltung = true;
    struct Fall {
        const Maskenmenüzustand* z;
        int position;
        Maskenbefehl befehl;
        const char* werkzeug;
        // Compared only for Standardmaske rows; the 0 in the other rows has no meaning.
        int16_t form;
    };
    // The form of a standard mask is its position less 17: position 17 gives 0 and position 22
    // gives 5, the same numbering Maskenform uses in the state.
    const Fall fälle[] = {
        {&aus, 0, Maskenbefehl::Nichts, "", 0},           {&aus, 1, Maskenbefehl::Werkzeug, "Belegdruck", 0},
        {&aus, 3, Maskenbefehl::Werkzeug, "Suchen", 0},   {&aus, 4, Maskenbefehl::SucheAusschalten, "", 0},
        {&aus, 5, Maskenbefehl::LeisteUmschalten, "", 0}, {&aus, 6, Maskenbefehl::Werkzeug, "Optionen", 0},
        {&aus, 8, Maskenbefehl::Werkzeug, "Korrektur", 0}, {&aus, 9, Maskenbefehl::Werkzeug, "Neu", 0},
        {&aus, 10, Maskenbefehl::Werkzeug, "Ändern", 0},  {&aus, 12, Maskenbefehl::BelegDokument, "", 0},
        {&aus, 14, Maskenbefehl::SpeicherfeldWählen, "", 0}, {&aus, 15, Maskenbefehl::GestaltungEin, "", 0},
        {&aus, 16, Maskenbefehl::Benutzermaske, "", 0},   {&aus, 17, Maskenbefehl::Standardmaske, "", 0},
        {&aus, 22, Maskenbefehl::Standardmaske, "", 5},   {&an, 15, Maskenbefehl::GestaltungAusSpeichern, "", 0},
        {&an, 16, Maskenbefehl::GestaltungAusVerwerfen, "", 0}, {&an, 17, Maskenbefehl::KarteiPositionieren, "", 0},
        {&an, 18, Maskenbefehl::Nichts, "", 0},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.position);
        const Maskenwahl w = MaskenmenüBefehl(*f.z, f.position);
        EXPECT_EQ(w.Befehl, f.befehl);
        EXPECT_EQ(w.Werkzeug, QString::fromUtf8(f.werkzeug));
        if (f.befehl == Maskenbefehl::Standardmaske) {
            EXPECT_EQ(w.Maskenform, f.form);
        }
    }
}

// A plain arrow moves the frame by 1, with Ctrl by 100 and with Shift by 10. Shift wins over Ctrl,
// so Shift+Ctrl+Up takes 2000 to 1990. Alt resizes by 1 only when held alone; with Shift or Ctrl
// it is ignored and the frame moves.
TEST(MaskengestaltungTest, PfeiltastenSchiebenUndÄndernDieGrößeInTwips)
{
    // Bits of one mask, so combinations are joined with |. The key codes in the table are 37 left,
    // 38 up, 39 right and 40 down.
    constexpr int Shift = 1, Strg = 2, Alt = 4;
    struct Fall {
        const char* name;
        int taste, umschalt;
        Rahmenmaß erwartet;   // from 1000, 2000, 300, 200
    };
    const Fall fälle[] = {
        {"Left", 37, 0, {999, 2000, 300, 200}},
        {"Shift+Left", 37, Shift, {990, 2000, 300, 200}},
        {"Ctrl+Left", 37, Strg, {900, 2000, 300, 200}},
        {"Alt+Left", 37, Alt, {1000, 2000, 299, 200}},
        {"Right", 39, 0, {1001, 2000, 300, 200}},
        {"Alt+Right", 39, Alt, {1000, 2000, 301, 200}},
        {"Shift+Ctrl+Up", 38, Shift | Strg, {1000, 1990, 300, 200}},
        {"Ctrl+Alt+Down", 40, Strg | Alt, {1000, 2100, 300, 200}},
        {"Shift+Alt+Down", 40, Shift | Alt, {1000, 2010, 300, 200}},
        {"Alt+Up", 38, Alt, {1000, 2000, 300, 199}},
        {"Alt+Down", 40, Alt, {1000, 2000, 300, 201}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        // Made anew for each row, because the step changes the frame in place.
        Rahmenmaß r{1000, 2000, 300, 200};
        EXPECT_TRUE(MaskenrahmenSchritt(r, f.taste, f.umschalt));
        EXPECT_DOUBLE_EQ(r.Links, f.erwartet.Links);
        EXPECT_DOUBLE_EQ(r.Oben, f.erwartet.Oben);
        EXPECT_DOUBLE_EQ(r.Breite, f.erwartet.Breite);
        EXPECT_DOUBLE_EQ(r.Höhe, f.erwartet.Höhe);
    }
    // No size below nothing; other keys are no step.
    Rahmenmaß flach{10, 20, 0, 0};
    // A step that finds the size already at 0 still counts as handled and returns true; only the
    // size stays where it is.
    EXPECT_TRUE(MaskenrahmenSchritt(flach, 38, Alt));
    EXPECT_TRUE(MaskenrahmenSchritt(flach, 37, Alt));
    EXPECT_DOUBLE_EQ(flach.Höhe, 0);
    EXPECT_DOUBLE_EQ(flach.Breite, 0);
    // Key 65 is not an arrow, so the caller learns that the key is still free, and the frame is
    // untouched.
    EXPECT_FALSE(MaskenrahmenSchritt(flach, 65, 0));
    EXPECT_DOUBLE_EQ(flach.Links, 10);
}

// Every listed code stands for one input control, and its place in the list sets the tab index,
// counted from 3. The first row shows the codes: 1 is TDBDate1(0), 6 is VorlageNr, 7 is
// VorlageText.
TEST(MaskengestaltungTest, EingabefolgeGibtTabindizesAbDrei)
{
    using Folge = std::vector<std::pair<const char*, int>>;
    struct Fall {
        const char* folge;
        bool fremdbetrag;
        Folge erwartet;
    };
    const Folge maske3 = {{"TDBDate1(0)", 3},   {"VorlageNr", 4},      {"VorlageText", 5},   {"BelegNummer(0)", 6},
                          {"TDBText1(0)", 7},   {"SSDBOptSet1(0)", 8}, {"KontoAusgang", 9},  {"KontoGegen", 10},
                          {"Kosten", 11},       {"KontoUSt", 12},      {"TDBNumber1(0)", 13}, {"TDBNumber1(1)", 14},
                          {"TDBNumber1(2)", 15}};
    // The amount in a foreign currency has no code of its own; it is added behind code 13 when the
    // flag is set and so gets index 16 here.
    Folge mitFremd = maske3;
    mitFremd.push_back({"TDBNumber1(3)", 16});
    // Skipped items use up no index, but a repeated code does: in "1,2,1,3," the first 1 takes 3,
    // the 2 takes 4, the second 1 takes 5, and index 3 is left unused. A repeated 13 takes its
    // foreign amount along to the later place.
    const Fall fälle[] = {
        {"1,6,7,2,3,5,8,9,4,10,11,12,13,", false, maske3},
        {"1,6,7,2,3,5,8,9,4,10,11,12,13,", true, mitFremd},
        // The foreign amount follows the net amount and moves the later inputs on.
        {"13,14,19,", true, {{"TDBNumber1(2)", 3}, {"TDBNumber1(3)", 4}, {"TDBText1(2)", 5}, {"TDBText1(7)", 6}}},
        // Empty, unreadable and unknown items are skipped; a code listed again keeps its later
        // place and the index of that place.
        {"1,,x,25,0,2,1,", false, {{"BelegNummer(0)", 4}, {"TDBDate1(0)", 5}}},
        {"1,2,1,3,", false, {{"BelegNummer(0)", 4}, {"TDBDate1(0)", 5}, {"TDBText1(0)", 6}}},
        {"13,14,13,", true, {{"TDBText1(2)", 5}, {"TDBNumber1(2)", 6}, {"TDBNumber1(3)", 7}}},
        {"", true, {}},
    };
    for (const Fall& f : fälle) {
        const auto plätze = Eingabereihenfolge(QString::fromUtf8(f.folge), f.fremdbetrag);
        // Fatal, as the loop below indexes the expected list by the size of the result.
        ASSERT_EQ(plätze.size(), f.erwartet.size()) << f.folge;
        for (size_t i = 0; i < plätze.size(); ++i) {
            EXPECT_EQ(plätze[i].Steuerelement, QString::fromUtf8(f.erwartet[i].first)) << f.folge << " " << i;
            EXPECT_EQ(plätze[i].Tabindex, f.erwartet[i].second) << f.folge << " " << i;
        }
    }
}

TEST(MaskengestaltungTest, ListenUndSpaltenFolgenDerBreite)
{
    // The count-up list is always wider than its combo: four columns of 0.8, the list 2.4 times.
    for (double breite : {900.0, 1500.0, 3000.0}) {
        const Listenmaß k = BelegkreislisteAnpassen(breite);
        // Without this check an empty column list would pass the loop below unseen.
        ASSERT_EQ(k.Spalten.size(), 4u);
        for (double s : k.Spalten)
            EXPECT_DOUBLE_EQ(s, 0.8 * breite);
        EXPECT_DOUBLE_EQ(k.Liste, 2.4 * breite);
        // Here the list is the sum of its columns plus 200: a width of 1500 gives 3200, and 4700
        // for the cost centres, whose second column is twice as wide.
        const Listenmaß b = BelegnummernlisteAnpassen(breite);
        EXPECT_EQ(b.Spalten, (std::vector<double>{breite, breite}));
        EXPECT_DOUBLE_EQ(b.Liste, 2 * breite + 200);
        const Listenmaß c = KostenstellenlisteAnpassen(breite);
        EXPECT_EQ(c.Spalten, (std::vector<double>{breite, 2 * breite}));
        EXPECT_DOUBLE_EQ(c.Liste, 3 * breite + 200);
        // The calendar of a field 300 twips high at 15 twips per pixel.
        const Kalendermaß k15 = KalenderAnpassen(breite, 300, 15);
        // Twips become pixels by dividing by twips per pixel, then rounding: 1500 * 1.6 / 15 is
        // 160. The height stays 160 at all three widths.
        EXPECT_EQ(k15.BreitePixel, int(std::lround(breite * 1.6 / 15)));
        EXPECT_EQ(k15.HöhePixel, 160);
        const auto t = TKontoSpaltenAnpassen(breite);
        EXPECT_DOUBLE_EQ(t[0], 0.29 * breite);
        EXPECT_DOUBLE_EQ(t[1], 0.35 * breite);
    }
    // A scale of 0 must be caught before the division.
    EXPECT_EQ(KalenderAnpassen(1000, 300, 0).BreitePixel, 0) << "no screen: no size";
}

}  // namespace
