/*
 * Checks how the program options and window places travel through QZBUCH.INI. A test puts text
 * into the file, or lets OptionenSpeichern or FensterPosition write it, then calls OptionenLesen
 * or FensterPosition again and compares the global state or the widget. Programm(), Optionen() and
 * OffenerMandant() are global, so the fixture sets them up around each test and points the
 * settings folder at a temporary one. The two Fensterposition tests need no fixture, because they
 * feed plain numbers to the calculations behind the restoring. The others that open windows depend
 * on a running QApplication.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include "base/Codepage.h"
#include "core/Einstellungsdatei.h"
#include "core/Optionen.h"
#include "core/fenster/Fensterposition.h"
#include "core/Programmstatus.h"
#include "testutil.h"

using testutil::readFile;
using testutil::TempDir;
using testutil::writeFile;

namespace {

// Section and key names contain umlauts, so the literals are decoded as UTF-8, not as Latin-1.
QString u(const char* s) { return QString::fromUtf8(s); }
const QString App = QStringLiteral("QZ-Buch für Windows");

// A fresh settings folder and option variables as before the first read.
class OptionenTest : public ::testing::Test {
protected:
    // The copies are taken before anything is changed, so that TearDown can put them back.
    // Optionen() is not copied: it goes back to a default-constructed value, whatever it held
    // before. Both directories point at the temporary folder, which is why the first test expects
    // the report directory to equal dir.path().
    void SetUp() override
    {
        programm_ = Programm();
        mandant_ = OffenerMandant().AktuellerMandant;
        Optionen() = Programmoptionen{};
        Programm().ArbeitsfensterMaximiert = false;
        Programm().Programmschrift = {};
        Programm().Symbolleistenschrift = {};
        Programm().AlleMandantenEinlesen = false;
        Programm().ErweitertesSicherheitskonzept = false;
        Programm().SicherheitskopieTage = 0;
        Programm().LokalesVerzeichnis = dir.path();
        Programm().Programmverzeichnis = dir.path();
        Programm().MandantAusBefehlszeile = false;
    }
    void TearDown() override
    {
        Programm() = programm_;
        OffenerMandant().AktuellerMandant = mandant_;
        Optionen() = Programmoptionen{};
    }
    // The text goes out in code page 1252, so umlauts in keys become single bytes. A failed
    // ASSERT_TRUE leaves only this helper; the calling test records the failure and runs on.
    void iniSchreiben(const char* text) { ASSERT_TRUE(writeFile(dir.file("QZBUCH.INI"), ZuCp1252(u(text)))); }
    // The marker returned for a missing key keeps it apart from a key that is stored with an empty
    // value.
    QString lesen(const char* sektion, const char* schlüssel) { return IniLesen(App, u(sektion), u(schlüssel), u("<fehlt>")); }

    // googletest builds a new fixture object for each test, so no test sees the INI file of
    // another.
    TempDir dir;

private:
    Programmstatus programm_;
    int mandant_ = -1;
};

} // namespace

// With no file present, the font size depends on the screen height: 10 below 1080, 12 from 1080,
// 13 from 1600. The toolbar font is nine tenths of that, for example 12 * 0.9 = 10.8. The cases
// sit on both sides of each limit.
TEST_F(OptionenTest, FirstStartTakesEveryDefaultAndFontsFollowTheScreen)
{
    struct Fall { int höhe; double schrift; double leiste; };
    const Fall fälle[] = {{768, 10, 9}, {1079, 10, 9}, {1080, 12, 10.8}, {1599, 12, 10.8}, {1600, 13, 11.7}, {2160, 13, 11.7}};
    for (const auto& f : fälle) {
        // The fonts are not reset between passes. A size left by the previous height must
        // therefore give way to the new default, as from 10 at 1079 to 12 at 1080.
        OptionenLesen(f.höhe);
        EXPECT_EQ(Programm().Programmschrift.Name, u("Tahoma"));
        EXPECT_DOUBLE_EQ(Programm().Programmschrift.Groesse, f.schrift) << f.höhe;
        EXPECT_EQ(Programm().Symbolleistenschrift.Name, u("Tahoma"));
        // A tolerance instead of an exact comparison, since tenths such as 10.8 have no exact
        // binary form.
        EXPECT_NEAR(Programm().Symbolleistenschrift.Groesse, f.leiste, 1e-9) << f.höhe;
    }
    const Programmoptionen& o = Optionen();
    EXPECT_TRUE(Programm().ArbeitsfensterMaximiert);
    EXPECT_FALSE(o.ErweiterteBuchstabensuche);
    EXPECT_TRUE(o.NeuEingabeFortsetzen);
    EXPECT_TRUE(o.AufAbPfeileVerwenden);
    EXPECT_TRUE(o.IconFensterToolbarKlein);      // default "1"
    EXPECT_TRUE(o.IconFensterFixierenKomplett);
    EXPECT_EQ(o.IconHauptToolbarTextanzeige, 4);
    EXPECT_EQ(o.MaximalZeilenSuchlisten, 15);
    EXPECT_FLOAT_EQ(o.MaximalBreiteSuchlisten, 0.8f);
    EXPECT_EQ(o.VideoleisteFarbeHintergrund, 16711680);
    EXPECT_EQ(o.VideoleisteFarbeText, 16777215);
    EXPECT_EQ(Programm().SicherheitskopieTage, 30);
    EXPECT_TRUE(std::none_of(o.BuchungsMaskeKopierfeld.begin(), o.BuchungsMaskeKopierfeld.end(), [](bool b) { return b; }));
    EXPECT_EQ(Programm().ReportVerzeichnis, dir.path());
    EXPECT_FALSE(QFile::exists(dir.file("QZBUCH.INI"))) << "reading creates no file";
}

// Three outcomes are told apart: a value that converts is taken, one that does not leaves the
// variable alone, and a missing key sets the default.
TEST_F(OptionenTest, AValueThatDoesNotConvertKeepsThePreviousValue)
{
    // The starting values differ from the defaults where those are known from the first test (9
    // against 15 lines, 255 against 16777215). A kept value can then not be mistaken for a
    // default.
    Optionen().HauptMenuForm = 2;
    Optionen().VideoleisteFarbeText = 255;
    Optionen().MaximalZeilenSuchlisten = 9;
    // Key 7 does not occur in the text below, so this true has to be replaced by the default
    // false.
    Optionen().BuchungsMaskeKopierfeld[7] = true;
    Optionen().MaximalBreiteSuchlisten = 0.5f;
    Programm().ArbeitsfensterMaximiert = true;
    iniSchreiben("[FensterStatus]\n"
                 "Child State=0\n"
                 "[AlleMandanten]\n"
                 "NeuEingabeFortsetzen=\n"            // stored empty: stays false although its default is -1
                 "BuchungUStSeitePrüfen=ja\n"          // a word: stays false
                 "ErweiterteBuchstabensuche=Wahr\n"
                 "LöschsperreStammdaten=-1\n"
                 "SperreMaskenGenerator=True\n"
                 "DruckKopienManuell=2\n"
                 "HauptMenuForm=abc\n"
                 "VideoleisteFarbeText=99999999999\n"  // does not fit a Long
                 "MaximalZeilenSuchlisten=40000\n"     // does not fit an Integer
                 "MaximalBreiteSuchlisten=65\n"
                 "VerzögerungVideoleisten= 250 \n"
                 "BuchungsMaskeKopierfeld0=-1\n"
                 "BuchungsMaskeKopierfeld12=Wahr\n"
                 "BuchungsMaskeKopierfeld13=-1\n"
                 "EmailVorgabeProvider=smtp.example.org\n");
    OptionenLesen(1080);
    const Programmoptionen& o = Optionen();
    EXPECT_FALSE(Programm().ArbeitsfensterMaximiert);
    // The key exists but is empty, so the false from SetUp stays; without the key the result would
    // be true.
    EXPECT_FALSE(o.NeuEingabeFortsetzen);
    EXPECT_FALSE(o.BuchungUStSeitePrüfen);
    EXPECT_TRUE(o.ErweiterteBuchstabensuche);
    EXPECT_TRUE(o.LöschsperreStammdaten);
    EXPECT_TRUE(o.SperreMaskenGenerator);
    // Any of -1, Wahr, True and here 2 gives true: a number need not be -1 to count.
    EXPECT_TRUE(o.DruckKopienManuell);
    EXPECT_EQ(o.HauptMenuForm, 2);
    EXPECT_EQ(o.VideoleisteFarbeText, 255);
    // 40000 lies above 32767, the largest 16-bit value, so the 9 survives; it is neither wrapped
    // round nor cut to the limit.
    EXPECT_EQ(o.MaximalZeilenSuchlisten, 9);
    // The file holds a percentage and the variable a fraction: 65 becomes 0.65.
    EXPECT_FLOAT_EQ(o.MaximalBreiteSuchlisten, 0.65f);
    // The blanks around 250 do not stop the conversion.
    EXPECT_EQ(o.VerzögerungVideoleisten, 250);
    EXPECT_TRUE(o.BuchungsMaskeKopierfeld[0]);
    EXPECT_FALSE(o.BuchungsMaskeKopierfeld[7]) << "a missing key takes its default";
    EXPECT_TRUE(o.BuchungsMaskeKopierfeld[12]);
    EXPECT_EQ(o.EmailVorgabeProvider, u("smtp.example.org"));
}

// Conversion comes first and the range check second. The program font accepts 4 to 30 and the
// toolbar font 4 to 20, limits included. Text that is no number leaves the previous size in place,
// and that size must then pass the same check: with "abc" an 8 stays, while a 0 turns into 12. An
// empty value gives the default even when the previous size was usable.
TEST_F(OptionenTest, FontSizesOutsideTheirRangeGiveTheDefault)
{
    struct Fall { const char* punkt; double vorher; double erwartet; };
    const Fall programm[] = {
        {"3", 0, 12}, {"31", 0, 12}, {"4", 0, 4}, {"30", 0, 30}, {"10,5", 0, 10.5}, {"", 8, 12},
        {"abc", 8, 8},   // no number: the size stays, it lies in the range
        {"abc", 0, 12},  // no number and the previous size is outside the range
        {"nan", 8, 8},
    };
    for (const auto& f : programm) {
        iniSchreiben((std::string("[AlleMandanten]\nSchriftart=\nSchriftpoint=") + f.punkt + "\n").c_str());
        // The previous size is part of the case, because it decides the result when the text does
        // not convert.
        Programm().Programmschrift.Groesse = f.vorher;
        // Set to true so that the check below proves that reading clears it.
        Programm().Programmschrift.Fett = true;
        OptionenLesen(1080);
        EXPECT_DOUBLE_EQ(Programm().Programmschrift.Groesse, f.erwartet) << f.punkt << " / " << f.vorher;
        EXPECT_EQ(Programm().Programmschrift.Name, u("Tahoma")) << "an empty name gives Tahoma";
        EXPECT_FALSE(Programm().Programmschrift.Fett);
    }
    // The default here is 10.8, nine tenths of the 12 for height 1080. 21 and 3,9 fall just
    // outside the range, 20 and 4 on its limits.
    const Fall leiste[] = {{"21", 0, 10.8}, {"20", 0, 20}, {"3,9", 0, 10.8}, {"4", 0, 4}};
    for (const auto& f : leiste) {
        iniSchreiben((std::string("[AlleMandanten]\nSymbolleistenSchriftart=Arial\nSymbolleistenSchriftpoint=") + f.punkt + "\n").c_str());
        OptionenLesen(1080);
        EXPECT_NEAR(Programm().Symbolleistenschrift.Groesse, f.erwartet, 1e-9) << f.punkt;
        // Name and size fall back separately: Arial stays even where the size was replaced.
        EXPECT_EQ(Programm().Symbolleistenschrift.Name, u("Arial"));
    }
}

TEST_F(OptionenTest, DirectoriesFallBackToTheProgramDirectory)
{
    // The folder has to exist before the options are read, since a stored directory counts only if
    // it is there. The other one, "fehlt/", is deliberately not created.
    QDir(dir.path()).mkdir(u("Berichte"));
    iniSchreiben(("[AlleMandanten]\nVerzeichnisZusatzdateienReport=" + dir.file("Berichte").toStdString() +
                  "\nVerzeichnisZusatzdateienDrucker=" + dir.file("fehlt/").toStdString() + "\n").c_str());
    // Set apart from the temporary folder, so that a fallback to the program directory can be
    // recognised.
    Programm().Programmverzeichnis = u("/opt/qzbuch/");
    OptionenLesen(1080);
    // The stored path had no slash at its end; the variable gets one.
    EXPECT_EQ(Programm().ReportVerzeichnis, dir.file("Berichte/"));
    EXPECT_EQ(Programm().DruckerVerzeichnis, u("/opt/qzbuch/"));
    // No key for this directory is in the file, which leads to the same fallback as a folder that
    // does not exist.
    EXPECT_EQ(Programm().GlobalesVerzeichnis, u("/opt/qzbuch/"));
    EXPECT_EQ(IniLesen(App, u("AlleMandanten"), u("VerzeichnisZusatzdateienDrucker"), {}), dir.file("fehlt/")) << "the key stays";
}

// Goes through a full round: change the options, save, look at the raw keys, wipe the variables,
// read again. It also fixes which options OptionenSpeichern leaves out.
TEST_F(OptionenTest, SavedOptionsReadBackAsTheyWere)
{
    OptionenLesen(1080);
    // A reference to the global object, so it shows the wiped and the newly read values later on
    // as well.
    Programmoptionen& o = Optionen();
    o.ErweiterteBuchstabensuche = true;
    o.HauptMenuForm = 2;
    o.IconHauptToolbarTextanzeige = 1;
    o.VideoleisteFarbeHintergrund = 255;
    o.EmailVorgabeProvider = u("Büro-Post");
    o.IconFensterFixierenKomplett = false;
    o.NeuEingabeFortsetzen = false;  // not saved here: the booking options write it
    Programm().SicherheitskopieTage = 7;
    Programm().ArbeitsfensterMaximiert = false;
    Programm().Programmschrift = {u("DejaVu Sans"), 10.8, false};
    Programm().Symbolleistenschrift = {u("Arial"), 9.123456, false};
    OffenerMandant().AktuellerMandant = 12;

    // The order is state, left, top, width, height and status bar, as the keys checked below show.
    OptionenSpeichern(Hauptfensterangaben{0, 150, 300, 12000, 9000, false});
    EXPECT_EQ(lesen("FensterStatus", "State"), u("0"));
    EXPECT_EQ(lesen("FensterStatus", "Left"), u("150"));
    EXPECT_EQ(lesen("FensterStatus", "Top"), u("300"));
    EXPECT_EQ(lesen("FensterStatus", "Width"), u("12000"));
    EXPECT_EQ(lesen("FensterStatus", "Height"), u("9000"));
    EXPECT_EQ(lesen("FensterStatus", "Child State"), u("0"));
    // Truth values are stored as the words Wahr and Falsch, while the window states above are
    // numbers.
    EXPECT_EQ(lesen("AlleMandanten", "Statuszeile"), u("Falsch"));
    EXPECT_EQ(lesen("AlleMandanten", "Aktiver Mandant"), u("12"));
    // Sizes are written with a decimal comma and rounded to four places: 9.123456 becomes 9,1235.
    EXPECT_EQ(lesen("AlleMandanten", "SymbolleistenSchriftpoint"), u("9,1235"));
    EXPECT_EQ(lesen("AlleMandanten", "NeuEingabeFortsetzen"), u("<fehlt>"));
    EXPECT_EQ(lesen("AlleMandanten", "BuchungsMaskeKopierfeld0"), u("<fehlt>"));

    // A real copy, unlike o, so it outlives the reset in the next line.
    const Programmoptionen gespeichert = o;
    o = Programmoptionen{};
    Programm().Programmschrift = {};
    // Values other than the saved ones go in first, so that 7 and false can only come from the
    // file.
    Programm().SicherheitskopieTage = 0;
    Programm().ArbeitsfensterMaximiert = true;
    OptionenLesen(1080);
    EXPECT_TRUE(o.ErweiterteBuchstabensuche);
    EXPECT_EQ(o.HauptMenuForm, 2);
    EXPECT_EQ(o.IconHauptToolbarTextanzeige, 1);
    EXPECT_EQ(o.VideoleisteFarbeHintergrund, 255);
    EXPECT_EQ(o.EmailVorgabeProvider, u("Büro-Post"));
    EXPECT_FALSE(o.IconFensterFixierenKomplett);
    EXPECT_TRUE(o.NeuEingabeFortsetzen) << "never written, so its default";
    EXPECT_EQ(Programm().SicherheitskopieTage, 7);
    EXPECT_FALSE(Programm().ArbeitsfensterMaximiert);
    EXPECT_EQ(Programm().Programmschrift.Name, u("DejaVu Sans"));
    EXPECT_DOUBLE_EQ(Programm().Programmschrift.Groesse, 10.8);
    EXPECT_EQ(gespeichert.HauptMenuForm, o.HauptMenuForm);

    // Maximised: only the state; the normal geometry of the last time stays. A client from the
    // command line is not remembered.
    Programm().MandantAusBefehlszeile = true;
    OffenerMandant().AktuellerMandant = 3;
    // The width of 100 must not reach the file, where 12000 from the first saving stays. The
    // status bar is still written while the window is maximised.
    OptionenSpeichern(Hauptfensterangaben{2, 0, 0, 100, 100, true});
    EXPECT_EQ(lesen("FensterStatus", "State"), u("2"));
    EXPECT_EQ(lesen("FensterStatus", "Width"), u("12000"));
    EXPECT_EQ(lesen("AlleMandanten", "Aktiver Mandant"), u("12"));
    EXPECT_EQ(lesen("AlleMandanten", "Statuszeile"), u("Wahr"));
}

// The numbers can be followed by hand. Centring a 6000 x 3000 window in the main one gives x =
// 1000 + (15000 - 6000) / 2 = 5500 and y = 2000 + (12000 - 3000) / 2 = 6500. At 90 % the size is
// 13500 x 10800; narrow takes two thirds of that width (9000), low two thirds of the height
// (7200), and the result is centred again.
TEST(Fensterposition, RestoreRules)
{
    const Fenstergeometrie haupt{1000, 2000, 15000, 12000};
    const Fenstergeometrie entwurf{0, 0, 6000, 3000};
    using G = Fenstergeometrie;
    // An empty geometrie means that the window is not moved, an empty ergebnis that its state is
    // not touched. These are different from the geometry of a centred window and from state 0.
    struct Fall {
        const char* name; const char* zustand; const char* position; int16_t prozent; bool schmal, niedrig, modal;
        std::optional<G> geometrie; std::optional<int16_t> ergebnis;
    };
    // A stored state comes back as 0 for normal, 2 for maximised and 1 for other numbers such as 7
    // or -1; a word counts as 0. A stored state without a usable position leaves the place alone,
    // whereas nothing stored at all centres the window.
    const Fall fälle[] = {
        {"nothing stored: designed size, centred", "", "", 0, false, false, false, G{5500, 6500, 6000, 3000}, {}},
        {"default size 90 %", "", "", 90, false, false, false, G{1750, 2600, 13500, 10800}, {}},
        {"narrow", "", "", 90, true, false, false, G{4000, 2600, 9000, 10800}, {}},
        {"low", "", "", 90, false, true, false, G{1750, 4400, 13500, 7200}, {}},
        {"narrow and low: only narrow", "", "", 90, true, true, false, G{4000, 2600, 9000, 10800}, {}},
        {"default size disregards the stored state", "0", "1;2;3;4", 90, false, false, false, G{1750, 2600, 13500, 10800}, {}},
        {"unless the option is on", "0", "1;2;3;4", 90, false, false, true, G{1, 2, 3, 4}, int16_t(0)},
        {"normal", "0", "100; 200 ;300;400", 0, false, false, false, G{100, 200, 300, 400}, int16_t(0)},
        {"maximised", "2", "100;200;300;400", 0, false, false, false, G{100, 200, 300, 400}, int16_t(2)},
        {"State 7 is minimised", "7", "100;200;300;400", 0, false, false, false, G{100, 200, 300, 400}, int16_t(1)},
        {"State -1 is minimised", "-1", "", 0, false, false, false, {}, int16_t(1)},
        {"a word is normal", "offen", "100;200;300;400", 0, false, false, false, G{100, 200, 300, 400}, int16_t(0)},
        {"three parts move nothing", "0", "100;200;300", 0, false, false, false, {}, int16_t(0)},
        {"a part that is no number moves nothing", "2", "100;x;300;400", 0, false, false, false, {}, int16_t(2)},
        {"more than four parts are cut", "0", "1;2;3;4;5", 0, false, false, false, G{1, 2, 3, 4}, int16_t(0)},
    };
    for (const auto& f : fälle) {
        const auto w = FensterpositionBerechnen(u(f.zustand), u(f.position), f.prozent, f.schmal, f.niedrig, f.modal, entwurf, haupt);
        EXPECT_EQ(w.Geometrie, f.geometrie) << f.name;
        EXPECT_EQ(w.Zustand, f.ergebnis) << f.name;
    }
}

// A top-level window is restored from its saved outer rectangle: the frame comes off the inner
// size, the position is the frame's, and the rectangle stays on a screen.
TEST(Fensterposition, OuterRectangleComesBackOnAScreen)
{
    // QMargins takes left, top, right, bottom, so the frame costs 4 + 4 = 8 in width and 30 + 4 =
    // 34 in height.
    const QMargins rahmen(4, 30, 4, 4);   // title bar 30, borders 4
    const QList<QRect> zwei = {QRect(0, 0, 1920, 1050), QRect(1920, 0, 1280, 1024)};
    struct Fall {
        const char* name;
        QRect außen;
        QList<QRect> schirme;
        QRect erwartet;
    };
    // The rectangle is moved first and made smaller only if it cannot fit. A left edge at 1800
    // with width 1000 has 120 pixels on the first screen and 880 on the second, so it goes to x =
    // 1920. The one at 9000, 5000 touches neither screen and ends in the lower right corner of the
    // first: 1920 - 1000 = 920 and 1050 - 700 = 350.
    const Fall fälle[] = {
        {"inside the first screen", QRect(100, 50, 1000, 700), zwei, QRect(100, 50, 1000, 700)},
        {"on the second screen", QRect(2000, 100, 800, 600), zwei, QRect(2000, 100, 800, 600)},
        {"title bar above the screen", QRect(100, -200, 1000, 700), zwei, QRect(100, 0, 1000, 700)},
        {"mostly right of the first: kept on the second", QRect(1800, 10, 1000, 700), zwei, QRect(1920, 10, 1000, 700)},
        {"beyond every screen: onto the first", QRect(9000, 5000, 1000, 700), zwei, QRect(920, 350, 1000, 700)},
        {"larger than its screen", QRect(-50, -50, 4000, 3000), zwei, QRect(0, 0, 1920, 1050)},
        {"screen not at the origin", QRect(0, 0, 500, 400), {QRect(100, 40, 1024, 728)}, QRect(100, 40, 500, 400)},
        {"no screen known: as saved", QRect(-10, -10, 500, 400), {}, QRect(-10, -10, 500, 400)},
    };
    for (const Fall& f : fälle) {
        const Fensterplatz p = FensterplatzBerechnen(f.außen, rahmen, f.schirme);
        EXPECT_EQ(p.Außen, f.erwartet) << f.name;
        EXPECT_EQ(p.Position, f.erwartet.topLeft()) << f.name;
        // The frame is taken off after the rectangle was fitted to the screen, so the check uses
        // the expected size and not the saved one.
        EXPECT_EQ(p.Innengröße, f.erwartet.size() - QSize(8, 34)) << f.name;
    }

    // Three starts in a row: save the outer rectangle, restore it, the window manager adds its
    // frame around the inner size at the position. Nothing creeps.
    QRect gespeichert(200, 120, 1100, 760);
    // Each pass starts from the result of the one before, so even one pixel of error would add up.
    // 1100 x 760 gives an inner size of 1092 x 726, and the frame brings it back to 1100 x 760.
    for (int start = 0; start < 3; ++start) {
        const Fensterplatz p = FensterplatzBerechnen(gespeichert, rahmen, zwei);
        const QRect außenNachStart(p.Position, p.Innengröße.grownBy(rahmen));
        EXPECT_EQ(außenNachStart, QRect(200, 120, 1100, 760)) << start;
        gespeichert = außenNachStart;
    }
}

// The second argument of FensterPosition chooses the direction: true saves, false restores. The
// caller passes the inner form, whose object name becomes the section, but the place stored and
// set is that of the surrounding QMdiSubWindow.
TEST_F(OptionenTest, WorkWindowsRememberTheirGeometry)
{
    QMainWindow haupt;
    auto* fläche = new QMdiArea;
    haupt.setCentralWidget(fläche);
    haupt.resize(1000, 800);
    haupt.show();
    auto* form = new QWidget;
    form->setObjectName(u("frmKonten"));
    QMdiSubWindow* unter = fläche->addSubWindow(form);
    unter->show();
    // The file holds twips, the widgets use pixels; the expected texts are converted with the same
    // factor and rounded.
    const double tpp = TwipsProPixel();

    unter->setGeometry(10, 20, 300, 200);
    FensterPosition(form, true, false, 0, false, false);
    EXPECT_EQ(lesen("frmKonten", "Position"),
              QStringLiteral("%1;%2;%3;%4").arg(qRound(10 * tpp)).arg(qRound(20 * tpp)).arg(qRound(300 * tpp)).arg(qRound(200 * tpp)));
    EXPECT_EQ(lesen("frmKonten", "State"), u("0"));

    // Moves the window away, so that the restoring has something to undo.
    unter->setGeometry(0, 0, 50, 50);
    FensterPosition(form, false, false, 0, false, false);
    EXPECT_EQ(unter->geometry(), QRect(10, 20, 300, 200));

    // Maximised keeps the last normal position.
    unter->showMaximized();
    FensterPosition(form, true, false, 0, false, false);
    EXPECT_EQ(lesen("frmKonten", "State"), u("2"));
    EXPECT_EQ(lesen("frmKonten", "Position"), QStringLiteral("%1;%2;%3;%4").arg(qRound(10 * tpp)).arg(qRound(20 * tpp)).arg(qRound(300 * tpp)).arg(qRound(200 * tpp)));
    // Back to normal first, so that the maximised state seen afterwards comes from the stored
    // State=2.
    unter->showNormal();
    FensterPosition(form, false, false, 0, false, false);
    EXPECT_TRUE(unter->windowState() & Qt::WindowMaximized);

    // Minimised forgets everything: the next opening uses the default place, centred in the area.
    unter->showMinimized();
    // Saving a minimised window removes both keys instead of storing state 1.
    FensterPosition(form, true, false, 0, false, false);
    EXPECT_EQ(lesen("frmKonten", "Position"), u("<fehlt>"));
    EXPECT_EQ(lesen("frmKonten", "State"), u("<fehlt>"));
    unter->showNormal();
    // A size far from half the area, so that the following checks cannot pass on the old one.
    unter->resize(200, 100);
    FensterPosition(form, false, false, 50, false, false);
    // The viewport is the measure, as the subwindows lie inside it; half its size centred leaves a
    // quarter free on each side. One pixel of tolerance covers the halving of odd sizes.
    const QSize v = fläche->viewport()->size();
    EXPECT_NEAR(unter->width(), v.width() / 2, 1);
    EXPECT_NEAR(unter->height(), v.height() / 2, 1);
    EXPECT_NEAR(unter->x(), (v.width() - unter->width()) / 2, 1);
    EXPECT_NEAR(unter->y(), (v.height() - unter->height()) / 2, 1);
    EXPECT_FALSE(unter->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
}

// A work window restored while its MDI area has no size of its own yet (the main window not laid
// out) keeps its stored size: it is not squeezed into the area's provisional size, and so that
// size is not what it stores when it closes. Once the area has its size, a frame larger than it
// still comes back inside.
TEST_F(OptionenTest, AStoredWorkWindowSizeSurvivesAnAreaWithoutItsSize)
{
    const double tpp = TwipsProPixel();
    auto twips = [tpp](int x, int y, int b, int h) {
        return QStringLiteral("%1;%2;%3;%4").arg(qRound(x * tpp)).arg(qRound(y * tpp)).arg(qRound(b * tpp)).arg(qRound(h * tpp));
    };
    // The place is written straight into the file because no window has been shown that could have
    // saved it.
    IniSchreiben(App, u("frmKonten"), u("Position"), Variant(twips(10, 20, 700, 500)));
    IniSchreiben(App, u("frmKonten"), u("State"), Variant(u("0")));

    QMainWindow haupt;
    auto* fläche = new QMdiArea;
    haupt.setCentralWidget(fläche);
    auto* form = new QWidget;
    form->setObjectName(u("frmKonten"));
    QMdiSubWindow* unter = fläche->addSubWindow(form);
    // The test depends on this: in an area of 700 or more the stored width would fit anyway and
    // prove nothing.
    ASSERT_LT(fläche->viewport()->width(), 700) << "the area has a provisional size before it is shown";
    FensterPosition(form, false, false, 0, false, false);
    EXPECT_EQ(unter->geometry(), QRect(10, 20, 700, 500));

    haupt.resize(1000, 800);
    haupt.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&haupt));
    unter->show();
    // The layout of the main window and its area arrives through events; they must be handled
    // before the geometry is compared again.
    QApplication::processEvents();
    EXPECT_EQ(unter->geometry(), QRect(10, 20, 700, 500));
    FensterPosition(form, true, false, 0, false, false);
    EXPECT_EQ(lesen("frmKonten", "Position"), twips(10, 20, 700, 500));

    // An area that has its size, smaller than the stored frame: the frame stays inside it.
    haupt.resize(500, 400);
    // Lets the area take over its new size; without it the viewport could still report the old
    // one.
    QApplication::processEvents();
    const QSize v = fläche->viewport()->size();
    // Makes sure that the stored width of 700 really no longer fits.
    ASSERT_LT(v.width(), 700);
    FensterPosition(form, false, false, 0, false, false);
    EXPECT_TRUE(QRect(QPoint(0, 0), v).contains(unter->geometry())) << unter->geometry().width() << "x" << unter->geometry().height();
}

// Covers what differs from work windows: the main window's own figures, the section name taken
// from a title, and default sizes measured against the main window.
TEST_F(OptionenTest, DialogsAndTheMainWindow)
{
    QMainWindow haupt;
    haupt.statusBar()->show();
    haupt.setGeometry(100, 100, 800, 600);
    haupt.show();
    const Hauptfensterangaben a = HauptfensterangabenVon(&haupt);
    EXPECT_EQ(a.Zustand, 0);
    EXPECT_TRUE(a.Statuszeile);
    // The width includes the frame and is given in twips.
    EXPECT_EQ(a.Breite, qRound(haupt.frameGeometry().width() * TwipsProPixel()));

    QDialog dialog(&haupt);
    dialog.setWindowTitle(u("Suchen [Konten]"));
    // The dialog has no object name yet and the third argument is true, so its title names the
    // section. The closing bracket of the title appears as a round one, since it would otherwise
    // end the section header early.
    iniSchreiben("[Suchen [Konten)]\nState=7\nPosition=1500;1500;4500;3000\n");
    FensterPosition(&dialog, false, true, 0, false, false);
    EXPECT_TRUE(dialog.windowState() & Qt::WindowMinimized);

    // State holds a word, which counts as normal, so the minimised state from the call before has
    // to go.
    iniSchreiben("[Suchen [Konten)]\nState=gross\n");
    FensterPosition(&dialog, false, true, 0, false, false);
    EXPECT_FALSE(dialog.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));

    // A dialog that asks for a default size opens at it every time while the option is off.
    dialog.setObjectName(u("dlgSuchen"));
    iniSchreiben("[dlgSuchen]\nState=0\nPosition=0;0;1500;1500\n");
    FensterPosition(&dialog, false, false, 50, false, false);
    // Half of the main window's frame, not the stored 1500 twips.
    EXPECT_NEAR(dialog.frameGeometry().width(), haupt.frameGeometry().width() / 2, 1);
    Optionen().ModaleFensterPositionen = true;
    FensterPosition(&dialog, false, false, 50, false, false);
    // With the option on, the stored width counts: at 15 twips per pixel 1500 make 100 pixels.
    EXPECT_NEAR(dialog.frameGeometry().width(), qRound(1500 / TwipsProPixel()), 1);
}

// A dialog restored from a damaged place (no size, a negative one, one below what its controls
// need) opens at its own size on that side and on the screen; a stored size it can have stays.
TEST_F(OptionenTest, ADamagedPlaceOpensADialogAtItsOwnSizeOnTheScreen)
{
    QMainWindow haupt;
    haupt.setGeometry(100, 100, 800, 600);
    haupt.show();
    const QRect schirm = QGuiApplication::primaryScreen()->availableGeometry();
    const double tpp = TwipsProPixel();
    struct Fall {
        const char* name;
        QString position;
        QSize erwartet;
    };
    const QSize eigen(420, 320);
    // Width and height are judged separately. In the fourth case 60 pixels are less than the
    // controls need, so the dialog's own 420 is used, while the stored height of 400 stays. That
    // case also starts far off the screen, so it tests size and place together.
    const Fall fälle[] = {
        {"no size", u("0;0;0;0"), eigen},
        {"negative sizes", u("-3000;-2000;-9000;-6000"), eigen},
        {"a few pixels", u("15;15;30;30"), eigen},
        {"narrower than its controls, far off the screen", QStringLiteral("900000;900000;%1;%2").arg(qRound(60 * tpp)).arg(qRound(400 * tpp)), QSize(eigen.width(), 400)},
        {"a size it can have", QStringLiteral("%1;%2;%3;%4").arg(qRound(150 * tpp)).arg(qRound(120 * tpp)).arg(qRound(500 * tpp)).arg(qRound(380 * tpp)), QSize(500, 380)},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        // A new dialog for each case, so that no size or state is carried over from the case
        // before.
        QDialog dialog(&haupt);
        dialog.setObjectName(u("dlgSuchen"));
        auto* l = new QVBoxLayout(&dialog);
        l->addWidget(new QLineEdit);
        auto* liste = new QTextEdit;
        // Gives the layout a minimum well above the small stored sizes; without it they could be
        // accepted as they are.
        liste->setMinimumSize(300, 200);
        l->addWidget(liste);
        dialog.resize(eigen);
        // The dialog's own width must itself be possible, or the layout would widen it and the
        // expected 420 would be wrong.
        ASSERT_GE(eigen.width(), dialog.minimumSizeHint().width());
        IniSchreiben(App, u("dlgSuchen"), u("Position"), Variant(f.position));
        IniSchreiben(App, u("dlgSuchen"), u("State"), Variant(u("0")));
        FensterPosition(&dialog, false, false, 0, false, false);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Twips round to the pixel.
        EXPECT_NEAR(dialog.width(), f.erwartet.width(), 1);
        EXPECT_NEAR(dialog.height(), f.erwartet.height(), 1);
        // Its title bar and the most of it on the screen (the window manager's frame, known only
        // once it is shown, may reach a few pixels beyond).
        EXPECT_TRUE(schirm.contains(dialog.frameGeometry().topLeft()) && schirm.contains(dialog.frameGeometry().center()))
            << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
    }
}
