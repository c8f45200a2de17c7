// The looks in their states: frame, bevel and corner pixels at probe points of the button's image
// (100 x 30 pixels, standard colours: face C0C0C0, light DFDFDF, highlight FFFFFF, shadow 808080,
// dark shadow 000000, selection frame 800000, selection fill D1ADAD).
#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "XPTestHelfer.h"

using namespace xptest;

namespace {

// States a probe can ask for. Pressed gets a press without any earlier mouse move, while
// HoverPressed gets the move first; the OfficeXP look draws these two differently, so they must
// stay separate.
enum class Zustand { Normal, Hover, Pressed, HoverPressed, Focused, Default, Disabled };

// Gives the state's text for failure messages. The switch has no default, so a compiler that warns
// about unhandled enumerators can point out a new state missing here; the empty string after it
// covers values outside the enumeration.
const char* name(Zustand z)
{
    switch (z) {
    case Zustand::Normal: return "normal";
    case Zustand::Hover: return "hover";
    case Zustand::Pressed: return "pressed";
    case Zustand::HoverPressed: return "hover+pressed";
    case Zustand::Focused: return "focused";
    case Zustand::Default: return "default";
    case Zustand::Disabled: return "disabled";
    }
    return "";
}

// Brings a button into a state through the same events and setters a program would cause. It
// expects a fresh button in its normal state and undoes nothing, so two calls on one button add
// up. Hover and press aim at the centre of the button, since no point is passed.
void herstellen(QZXPButton* b, Zustand z)
{
    switch (z) {
    case Zustand::Normal: break;
    case Zustand::Hover: hover(b); break;
    case Zustand::Pressed: press(b); break;
    // The move has to come first: it is sent with no button held, and the press that follows then
    // finds the mouse already over the button.
    case Zustand::HoverPressed: hover(b); press(b); break;
    case Zustand::Focused: focus(b); break;
    case Zustand::Default: b->setDefault(true); break;
    case Zustand::Disabled: b->setEnabled(false); break;
    }
}

// A probe point; negative coordinates count from the right or bottom edge (-1 is W-1).
struct Sonde {
    qint32 look;
    Zustand zustand;
    int x, y;
    // Red is in the low byte, as px returns it: 0x733C00 means red 00, green 3C, blue 73. A colour
    // copied from an RGB notation must have its outer bytes swapped.
    quint32 erwartet;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Sonde;
// otherwise a failing probe would be listed as raw bytes. Coordinates are printed as written in
// the table, negative ones included.
void PrintTo(const Sonde& s, std::ostream* os)
{
    *os << "look " << s.look << " " << name(s.zustand) << " (" << s.x << "," << s.y << ")";
}

// Holds nothing, because each run builds its own button and so no state passes from one probe to
// the next. The suites below feed it, and each needs a different prefix.
class LookSonden : public ::testing::TestWithParam<Sonde> {};

TEST_P(LookSonden, PixelHasTheColourOfTheLook)
{
    const Sonde& s = GetParam();
    Knopf k(s.look);
    herstellen(k.b, s.zustand);
    // In the 100 x 30 button an x of -3 becomes 97 and a y of -2 becomes 28.
    const int x = s.x < 0 ? k.W() + s.x : s.x;
    const int y = s.y < 0 ? k.H() + s.y : s.y;
    // EXPECT_EQ prints the two numbers in decimal, so the message repeats them in hexadecimal,
    // where the colour channels can be read off.
    EXPECT_EQ(k.at(x, y), s.erwartet) << std::hex << "got 0x" << k.at(x, y) << " expected 0x" << s.erwartet;
    // What the widget shows is the image.
    const QImage gezeigt = k.b->grab().toImage();
    // The second comparison catches a paint that alters the finished image on its way to the
    // widget. It uses the same x and y, which name the same pixel only at a device pixel ratio of
    // 1. Corner probes outside the window shape, such as 0,0 of look 1, are compared here too.
    EXPECT_EQ(px(gezeigt, x, y), s.erwartet);
}

using Z = Zustand;
// All five are greys with equal channels, so the byte order does not matter for them.
constexpr quint32 Face = 0xC0C0C0, Light = 0xDFDFDF, High = 0xFFFFFF, Shadow = 0x808080, Dark = 0x000000;
// FFFFFF - C0C0C0 = 3F3F3F. A look whose focus rectangle lies on another background needs its own
// inverted value.
constexpr quint32 Inv = 0x3F3F3F;  // the face inverted by the dotted focus rectangle

// A dark frame surrounds a bevel two pixels wide: columns 1 and 2 are light, columns 98 and 97
// shadow, and a press swaps the sides. The focus pair checks the dots: the inverted points probed
// in these suites have an even x + y (4,16 or 3,15), while 4,15 is odd and keeps the face.
INSTANTIATE_TEST_SUITE_P(Windows16bit, LookSonden, ::testing::Values(
    Sonde{1, Z::Normal, 0, 15, Dark}, Sonde{1, Z::Normal, 1, 15, High}, Sonde{1, Z::Normal, 2, 15, High},
    Sonde{1, Z::Normal, -2, 15, Shadow}, Sonde{1, Z::Normal, -3, 15, Shadow}, Sonde{1, Z::Normal, 50, 1, High},
    Sonde{1, Z::Normal, 50, -2, Shadow}, Sonde{1, Z::Normal, 0, 0, Dark}, Sonde{1, Z::Normal, 8, 15, Face},
    Sonde{1, Z::Hover, 1, 15, High},
    Sonde{1, Z::Pressed, 0, 15, Dark}, Sonde{1, Z::Pressed, 1, 15, Shadow}, Sonde{1, Z::Pressed, -2, 15, High},
    Sonde{1, Z::Focused, 4, 16, Inv}, Sonde{1, Z::Focused, 4, 15, Face},
    Sonde{1, Z::Disabled, 0, 15, Dark}, Sonde{1, Z::Disabled, 1, 15, High}));

// Without focus the bevel starts at the very edge. Focus or default puts a dark frame around it
// and moves it in by one pixel: highlight goes from column 0 to 1, light from 1 to 2, shadow from
// 98 to 97. Only focus adds the dots, which is why 4,16 stays face for the default button.
INSTANTIATE_TEST_SUITE_P(Windows32bit, LookSonden, ::testing::Values(
    Sonde{2, Z::Normal, 0, 15, High}, Sonde{2, Z::Normal, 1, 15, Light}, Sonde{2, Z::Normal, -1, 15, Dark},
    Sonde{2, Z::Normal, -2, 15, Shadow}, Sonde{2, Z::Normal, 0, 0, High}, Sonde{2, Z::Normal, 0, -1, Dark},
    Sonde{2, Z::Normal, 4, 16, Face}, Sonde{2, Z::Hover, 0, 15, High}, Sonde{2, Z::Hover, -1, 15, Dark},
    Sonde{2, Z::Hover, -2, 15, Shadow},
    Sonde{2, Z::Pressed, 0, 15, Dark}, Sonde{2, Z::Pressed, 1, 15, Shadow}, Sonde{2, Z::Pressed, -1, 15, High},
    Sonde{2, Z::Pressed, -2, 15, Light},
    // focused or default: inset bevel inside a dark frame
    Sonde{2, Z::Focused, 0, 15, Dark}, Sonde{2, Z::Focused, 1, 15, High}, Sonde{2, Z::Focused, 2, 15, Light},
    Sonde{2, Z::Focused, -2, 15, Dark}, Sonde{2, Z::Focused, -3, 15, Shadow}, Sonde{2, Z::Focused, 4, 16, Inv},
    Sonde{2, Z::Default, 0, 15, Dark}, Sonde{2, Z::Default, 1, 15, High}, Sonde{2, Z::Default, 4, 16, Face},
    Sonde{2, Z::Disabled, 0, 15, High}, Sonde{2, Z::Disabled, -1, 15, Dark}));

// The inner rim tells the states apart: at 1,15 it is 0x31B2FF (red FF, green B2, blue 31) under
// the mouse and 0xE7AE8C for both focus and default. The gradient probe in row 3 depends on
// rounding a half to the even number: F0 - 2 gives EE, whereas rounding 2.5 up would give ED.
INSTANTIATE_TEST_SUITE_P(WindowsXP, LookSonden, ::testing::Values(
    Sonde{3, Z::Normal, 0, 15, 0x733C00}, Sonde{3, Z::Normal, 50, 0, 0x733C00}, Sonde{3, Z::Normal, 1, 1, 0x7B4D10},
    Sonde{3, Z::Normal, -2, -2, 0x7B4D10}, Sonde{3, Z::Normal, 1, 15, 0xEAEBEB}, Sonde{3, Z::Normal, 50, 1, 0xFFFFFF},
    Sonde{3, Z::Normal, 50, -2, 0xB4C0C0},
    Sonde{3, Z::Normal, 8, 3, 0xEEEEEE},  // gradient: 25/30*3 = 2.5 rounds to 2
    Sonde{3, Z::Hover, 1, 15, 0x31B2FF}, Sonde{3, Z::Hover, 50, 1, 0xCEF3FF}, Sonde{3, Z::Hover, 50, 2, 0x8CDBFF},
    Sonde{3, Z::Hover, 50, -2, 0x0096E7}, Sonde{3, Z::Hover, -3, 15, 0x6BCBFF}, Sonde{3, Z::Hover, 0, 15, 0x733C00},
    Sonde{3, Z::Focused, 1, 15, 0xE7AE8C}, Sonde{3, Z::Focused, 50, 1, 0xFFE7CE}, Sonde{3, Z::Focused, 50, -2, 0xEF826B},
    Sonde{3, Z::Default, 1, 15, 0xE7AE8C},
    Sonde{3, Z::Pressed, 0, 15, 0x733C00}, Sonde{3, Z::Pressed, 1, 1, 0x7B4D10}, Sonde{3, Z::Pressed, 1, 15, 0xA7B0B0},
    Sonde{3, Z::Pressed, 2, 15, 0xB2BABA}, Sonde{3, Z::Pressed, -3, 15, 0xF0F0F0}, Sonde{3, Z::Pressed, -2, 15, 0xCDD5D5},
    Sonde{3, Z::Disabled, 0, 15, 0x879C9C}, Sonde{3, Z::Disabled, 1, 1, 0x96A8A8}, Sonde{3, Z::Disabled, 8, 15, 0xD2D8D8}));

// The points 1,1 against 1,2 and 2,1 pin down the rounded corner: the first belongs to the dark
// outline, the other two are already face. Hover repeats the normal colours at its probes, and
// focus leaves 4,16 at the light body colour, so no dots are expected there.
INSTANTIATE_TEST_SUITE_P(Mac, LookSonden, ::testing::Values(
    Sonde{4, Z::Normal, 0, 15, Dark}, Sonde{4, Z::Normal, 1, 1, Dark}, Sonde{4, Z::Normal, 1, 2, Face},
    Sonde{4, Z::Normal, 2, 1, Face}, Sonde{4, Z::Normal, 50, 2, High}, Sonde{4, Z::Normal, 2, 15, High},
    Sonde{4, Z::Normal, -3, 15, Face}, Sonde{4, Z::Normal, -2, 15, Shadow}, Sonde{4, Z::Normal, 50, -2, Shadow},
    Sonde{4, Z::Normal, 8, 15, Light}, Sonde{4, Z::Focused, 4, 16, Light},
    Sonde{4, Z::Hover, 0, 15, Dark}, Sonde{4, Z::Hover, 1, 1, Dark}, Sonde{4, Z::Hover, -2, 15, Shadow},
    Sonde{4, Z::Hover, 8, 15, Light},
    Sonde{4, Z::Pressed, 0, 15, Dark}, Sonde{4, Z::Pressed, 1, 15, 0x404040}, Sonde{4, Z::Pressed, 2, 15, 0x606060},
    Sonde{4, Z::Pressed, -3, 15, Shadow}, Sonde{4, Z::Pressed, -2, 15, 0x707070}, Sonde{4, Z::Pressed, 8, 15, 0x707070},
    Sonde{4, Z::Disabled, 2, 15, High}, Sonde{4, Z::Disabled, 8, 15, Light}));

// Body and frame are offsets from the scheme: C0 + 12 = CC for the body and 80 - 26 = 66 for the
// frame. Disabled uses the plain face and shadow instead. The outermost right column and bottom
// row stay highlight even while pressed, so the visible frame on those sides lies one pixel
// further in.
INSTANTIATE_TEST_SUITE_P(JavaMetal, LookSonden, ::testing::Values(
    Sonde{5, Z::Normal, 0, 15, 0x666666}, Sonde{5, Z::Normal, -2, 15, 0x666666}, Sonde{5, Z::Normal, -1, 15, High},
    Sonde{5, Z::Normal, 1, 15, High}, Sonde{5, Z::Normal, 50, -1, High}, Sonde{5, Z::Normal, 1, -2, 0x9A9A9A},
    Sonde{5, Z::Normal, -2, 1, 0x9A9A9A}, Sonde{5, Z::Normal, 8, 15, 0xCCCCCC}, Sonde{5, Z::Hover, 8, 15, 0xCCCCCC},
    Sonde{5, Z::Pressed, 0, 15, 0x666666}, Sonde{5, Z::Pressed, -1, 15, High}, Sonde{5, Z::Pressed, 50, -1, High},
    Sonde{5, Z::Pressed, 8, 15, 0x909090},
    Sonde{5, Z::Focused, 0, 15, 0x666666}, Sonde{5, Z::Focused, 4, 16, 0xCCCCCC},  // no dotted rectangle
    Sonde{5, Z::Disabled, 0, 15, Shadow}, Sonde{5, Z::Disabled, -1, 15, Shadow}, Sonde{5, Z::Disabled, 8, 15, Face}));

// The bevel is two pixels wide on both sides in the normal state, and a press exchanges its light
// and shadow edges.
INSTANTIATE_TEST_SUITE_P(Netscape6, LookSonden, ::testing::Values(
    Sonde{6, Z::Normal, 0, 15, 0xE7E7E7}, Sonde{6, Z::Normal, 1, 15, 0xE7E7E7}, Sonde{6, Z::Normal, -1, 15, Shadow},
    Sonde{6, Z::Normal, -2, 15, Shadow}, Sonde{6, Z::Hover, 0, 15, 0xE7E7E7}, Sonde{6, Z::Hover, -1, 15, Shadow},
    Sonde{6, Z::Pressed, 0, 15, Shadow}, Sonde{6, Z::Pressed, -1, 15, 0xE7E7E7},
    Sonde{6, Z::Focused, 4, 16, Inv}, Sonde{6, Z::Disabled, 0, 15, 0xE7E7E7}));

// Both looks have a bevel one pixel wide and agree when hovered or pressed. They differ at rest
// and when disabled, where look 8 shows bare face at the edge. Their focus rectangle lies 3 pixels
// in, not 4 as in looks 1 and 2, hence the probe at 3,15.
INSTANTIATE_TEST_SUITE_P(SimpleFlatAndFlatHighlight, LookSonden, ::testing::Values(
    Sonde{7, Z::Normal, 0, 15, High}, Sonde{7, Z::Normal, -1, 15, Shadow}, Sonde{7, Z::Normal, 1, 15, Face},
    Sonde{7, Z::Hover, 0, 15, High}, Sonde{7, Z::Hover, -1, 15, Shadow},
    Sonde{7, Z::Pressed, 0, 15, Shadow}, Sonde{7, Z::Pressed, -1, 15, High},
    Sonde{7, Z::Focused, 3, 15, Inv}, Sonde{7, Z::Disabled, 0, 15, High},
    Sonde{8, Z::Normal, 0, 15, Face}, Sonde{8, Z::Normal, -1, 15, Face},
    Sonde{8, Z::Hover, 0, 15, High}, Sonde{8, Z::Hover, -1, 15, Shadow},
    Sonde{8, Z::Pressed, 0, 15, Shadow}, Sonde{8, Z::Pressed, -1, 15, High},
    Sonde{8, Z::Focused, 3, 15, Inv}, Sonde{8, Z::Disabled, 0, 15, Face}));

// 0x800000 is pure blue 80 in this byte order. The frame needs only hover or press, but the fill
// at 8,15 also needs the mouse over the button: a press alone leaves face, hover gives D1ADAD, and
// both together give the darker BF8080.
INSTANTIATE_TEST_SUITE_P(OfficeXP, LookSonden, ::testing::Values(
    Sonde{9, Z::Normal, 0, 15, Face}, Sonde{9, Z::Normal, 8, 15, Face},
    Sonde{9, Z::Hover, 0, 15, 0x800000}, Sonde{9, Z::Hover, -1, 15, 0x800000}, Sonde{9, Z::Hover, 8, 15, 0xD1ADAD},
    // pressed while the mouse is elsewhere: the frame only
    Sonde{9, Z::Pressed, 0, 15, 0x800000}, Sonde{9, Z::Pressed, 8, 15, Face},
    Sonde{9, Z::HoverPressed, 0, 15, 0x800000}, Sonde{9, Z::HoverPressed, 8, 15, 0xBF8080},
    Sonde{9, Z::Focused, 3, 15, Inv}, Sonde{9, Z::Disabled, 0, 15, Face}));

// Look 12 has bare edges at rest and takes the two-pixel bevel of look 2 when hovered or pressed.
// Look 13 is probed mainly in column 50, near the top and bottom of the oval, because its corners
// lie outside the shape.
INSTANTIATE_TEST_SUITE_P(Hover3DAndOvalFlat, LookSonden, ::testing::Values(
    Sonde{12, Z::Normal, 0, 15, Face}, Sonde{12, Z::Normal, -1, 15, Face},
    Sonde{12, Z::Hover, 0, 15, High}, Sonde{12, Z::Hover, 1, 15, Light}, Sonde{12, Z::Hover, -1, 15, Dark},
    Sonde{12, Z::Hover, -2, 15, Shadow},
    Sonde{12, Z::Pressed, 0, 15, Dark}, Sonde{12, Z::Pressed, 1, 15, Shadow}, Sonde{12, Z::Pressed, -1, 15, High},
    Sonde{12, Z::Pressed, -2, 15, Light}, Sonde{12, Z::Focused, 3, 15, Inv}, Sonde{12, Z::Disabled, 0, 15, Face},
    Sonde{13, Z::Normal, 50, 1, Face}, Sonde{13, Z::Hover, 50, 1, Shadow}, Sonde{13, Z::Hover, 50, -2, Shadow},
    Sonde{13, Z::Pressed, 50, 1, Dark}, Sonde{13, Z::Pressed, 50, 4, 0xA0A0A0},
    Sonde{13, Z::Focused, 3, 15, Face},  // no focus rectangle
    Sonde{13, Z::Disabled, 50, 1, Face}, Sonde{13, Z::Disabled, 50, 4, Face}));

// The gradient falls from white by 58/30 per row: row 27 gives 255 - 52 = 203 = CB, and row 16
// gives 255 - 31 = 224 = E0, whose inverse is the 1F expected for focus. Hover shows the plain
// light colour in row 27 instead of CB.
INSTANTIATE_TEST_SUITE_P(KDE2, LookSonden, ::testing::Values(
    Sonde{14, Z::Normal, 0, 15, 0x4E4E4E}, Sonde{14, Z::Normal, 1, 15, 0xB7B7B7}, Sonde{14, Z::Normal, 50, 2, High},
    Sonde{14, Z::Normal, 50, 3, High}, Sonde{14, Z::Normal, 2, 15, High}, Sonde{14, Z::Normal, 3, 15, High},
    Sonde{14, Z::Normal, 50, 27, 0xCBCBCB},  // gradient: 58/30*27 = 52.2
    Sonde{14, Z::Hover, 50, 27, Light}, Sonde{14, Z::Hover, 0, 15, 0x4E4E4E},
    Sonde{14, Z::Pressed, 0, 15, 0x505050}, Sonde{14, Z::Pressed, 8, 15, 0xB7B7B7}, Sonde{14, Z::Pressed, 50, -2, High},
    Sonde{14, Z::Pressed, -2, 15, High},
    Sonde{14, Z::Focused, 6, 16, 0x1F1F1F},  // inset 5, moved by 1: gradient E0E0E0 inverted
    Sonde{14, Z::Disabled, 0, 15, 0x4E4E4E}, Sonde{14, Z::Disabled, 2, 15, High}, Sonde{14, Z::Disabled, 50, 27, 0xCBCBCB}));

// The Metal look marks focus with a frame around the caption. The same four points are read before
// focus, with focus, and when pressed as well, so a change can only come from the state.
TEST(XPZeichnen, JavaMetalFocusFramesTheCaption)
{
    Knopf k(QZXPButton::JavaMetal);
    const QRect r = k.b->CaptionRect();
    // Guards against an empty caption rectangle, for which the points computed below would mean
    // nothing.
    ASSERT_GT(r.width(), 4);
    // Frame(left - 2, top - 1, width + 4, height + 2): its four sides, at their middles.
    const int links = r.left() - 2, rechts = r.left() + r.width() + 1;
    // The last row of a frame is its top plus its height minus 1. With a caption top of 8 and
    // height of 14 the frame starts at 7, is 16 high and ends at 22, which is top + height.
    const int oben = r.top() - 1, unten = r.top() + r.height();
    const QList<QPoint> rahmen{{links, r.center().y()}, {rechts, r.center().y()},
                               {r.center().x(), oben}, {r.center().x(), unten}};
    // The body colour here shows that no frame exists yet.
    for (const QPoint& p : rahmen)
        EXPECT_EQ(k.at(p.x(), p.y()), 0xCCCCCCu) << p.x() << "," << p.y();
    focus(k.b);
    for (const QPoint& p : rahmen)
        EXPECT_EQ(k.at(p.x(), p.y()), 0xCC9999u) << p.x() << "," << p.y();
    // One pixel further left is still body colour, so the frame is a single pixel thick on that
    // side.
    EXPECT_EQ(k.at(links - 1, r.center().y()), 0xCCCCCCu);
    press(k.b);  // pressed as well
    for (const QPoint& p : rahmen)
        EXPECT_EQ(k.at(p.x(), p.y()), 0xCC9999u) << p.x() << "," << p.y();
    // Turning the frame off redraws the button at once; what remains is the body colour of the
    // pressed state, as the button is still held down.
    k.b->setShowFocusRect(false);
    EXPECT_EQ(k.at(links, r.center().y()), 0x909090u);
}

TEST(XPZeichnen, TransparentLookShowsTheParentInEveryState)
{
    const QColor gruen(10, 200, 30);
    // Inversion takes each channel from 255: 10, 200, 30 becomes 245, 55, 225.
    const quint32 g = XPRgb(gruen), invertiert = XPRgb(245, 55, 225);
    for (Zustand z : {Z::Normal, Z::Hover, Z::Pressed, Z::Focused, Z::Disabled}) {
        // A new host per state keeps the states from adding up; it also owns the button and
        // deletes it at the end of the round.
        QWidget host;
        host.resize(140, 50);
        host.setAutoFillBackground(true);
        QPalette pa = host.palette();
        pa.setColor(QPalette::Window, gruen);
        host.setPalette(pa);
        auto* b = new QZXPButton(&host);
        b->setColorScheme(QZXPButton::ForceStandard);
        b->setButtonType(QZXPButton::Transparent);
        b->setCaption(QStringLiteral("Te&st"));
        b->setGeometry(10, 10, 100, 30);
        // The host's colour and the transparent look must both be set before this call, because
        // the button captures what lies under it when it is shown. A button made transparent later
        // has no captured background and falls back to the face.
        host.show();
        herstellen(b, z);
        // Corners and edge points where other looks have their frame or bevel; parent colour there
        // means none was drawn.
        for (const QPoint& p : {QPoint(0, 0), QPoint(0, 15), QPoint(99, 0), QPoint(99, 29), QPoint(50, 1)})
            EXPECT_EQ(px(b->Bild(), p.x(), p.y()), g) << name(z) << " " << p.x() << "," << p.y();
        // Focus rectangle 3 pixels in, drawn inverted on the background.
        EXPECT_EQ(px(b->Bild(), 3, 15), z == Z::Focused ? invertiert : g) << name(z);
    }
}

// These type numbers, one of them negative, must leave a plain face. The helper sets a caption as
// well, so the check over the whole image also shows that no text is drawn.
TEST(XPZeichnen, LooksWithoutDrawingShowTheFaceOnly)
{
    for (qint32 look : {0, 10, 15, -3}) {
        for (Zustand z : {Z::Normal, Z::Hover, Z::Pressed, Z::Disabled}) {
            Knopf k(look);
            herstellen(k.b, z);
            const QImage& bild = k.bild();
            // Deviating pixels are counted and checked once, so a failure gives one line per look
            // and state and not up to 3000.
            int andere = 0;
            for (int y = 0; y < bild.height(); ++y)
                for (int x = 0; x < bild.width(); ++x)
                    andere += px(bild, x, y) != Face;
            EXPECT_EQ(andere, 0) << "look " << look << " " << name(z);
        }
    }
}

// Checks the region set as the widget's mask. For a QWidget without a mask, mask() is an empty
// region that contains no point, so the inner points of the rectangular looks 2 and 9 pass only if
// a full mask is set for them too.
TEST(XPZeichnen, WindowShapeOfEachLook)
{
    struct Form {
        qint32 look;
        QList<QPoint> aussen, innen;
    };
    const int W = 100, H = 30;
    // Points are chosen on both sides of the outline. Look 3 loses three pixels at each corner but
    // keeps 1,1; look 5 loses only the top right and bottom left corners, where its outer
    // highlight lines begin; look 13 already excludes 3,3 but reaches 1,15 at half height.
    const QList<Form> formen{
        {1, {{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}}, {{1, 0}, {0, 1}, {W - 2, H - 1}}},
        {14, {{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}}, {{1, 0}, {0, 1}}},
        {5, {{W - 1, 0}, {0, H - 1}}, {{0, 0}, {W - 1, H - 1}}},
        {3, {{0, 0}, {1, 0}, {0, 1}, {W - 2, 0}, {W - 1, 0}, {W - 1, 1}, {0, H - 1}, {1, H - 1}, {0, H - 2},
             {W - 2, H - 1}, {W - 1, H - 1}, {W - 1, H - 2}},
         {{1, 1}, {2, 0}, {0, 2}, {W - 2, H - 2}}},
        {4, {{0, 0}, {1, 0}, {W - 1, H - 2}}, {{1, 1}, {W - 3, 0}}},
        {13, {{0, 0}, {W - 1, H - 1}, {3, 3}}, {{W / 2, 1}, {W / 2, H / 2}, {1, H / 2}}},
        {2, {}, {{0, 0}, {W - 1, H - 1}}},
        {9, {}, {{0, 0}, {W - 1, 0}}},
    };
    for (const Form& f : formen) {
        Knopf k(f.look, {W, H});
        const QRegion maske = k.b->mask();
        for (const QPoint& p : f.aussen)
            EXPECT_FALSE(maske.contains(p)) << "look " << f.look << " " << p.x() << "," << p.y();
        for (const QPoint& p : f.innen)
            EXPECT_TRUE(maske.contains(p)) << "look " << f.look << " " << p.x() << "," << p.y();
    }
}

// Look 12 suits this test because column 0 differs in each state: face at rest, highlight under
// the mouse, dark when pressed.
TEST(XPZeichnen, CheckedButtonIsAlwaysDrawnPressed)
{
    Knopf k(QZXPButton::Hover3D);
    k.b->setCheckBoxBehaviour(true);
    k.b->setValue(true);
    EXPECT_EQ(k.at(0, 15), Dark);
    hover(k.b);
    EXPECT_TRUE(k.b->MouseIsOver());
    // State 2 is the pressed drawing. The mouse is over the button, yet the set value takes
    // precedence over the hover drawing.
    EXPECT_EQ(k.b->LastState(), 2);
    EXPECT_EQ(k.at(0, 15), Dark);
    // No further mouse event is sent: clearing the value redraws from the remembered mouse state.
    k.b->setValue(false);
    EXPECT_EQ(k.at(0, 15), High);  // the hover bevel again
}

TEST(XPZeichnen, PressedCaptionIsTwoPixelsRightAndDown)
{
    Knopf k(QZXPButton::SimpleFlat, {100, 30}, QStringLiteral("Ok"));
    // bild() refers to the button's own image, which the press redraws, so the pixels at rest are
    // kept as a deep copy.
    const QImage normal = k.bild().copy();
    const QRect r = k.b->CaptionRect();
    ASSERT_GT(r.width(), 4);
    press(k.b);
    const QImage gedrueckt = k.bild();
    int tinte = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            // Counts the caption's pixels. Without this a missing caption would pass, since face
            // compared with face is equal.
            tinte += px(normal, x, y) != Face;
            // The rectangle was read before the press, so it is the caption's place at rest: its
            // top left pixel must reappear at left + 2, top + 2.
            EXPECT_EQ(px(gedrueckt, x + 2, y + 2), px(normal, x, y)) << x << "," << y;
        }
    }
    EXPECT_GT(tinte, 10);  // the caption was drawn at all
}

TEST(XPZeichnen, DisabledCaptionIsEngraved)
{
    Knopf k(QZXPButton::Windows32bit, {100, 30}, QStringLiteral("I"));
    k.b->setEnabled(false);
    // A light copy 1 pixel right and down under a grey one: the light pixels lie right of and
    // below the grey ones, and nothing is drawn in the caption's black.
    const QImage& bild = k.bild();
    // One pixel more on the left and top and two on the right and bottom, so that the light copy
    // lies inside the scan as well.
    const QRect r = k.b->CaptionRect().adjusted(-1, -1, 2, 2);
    // Sums for two weighted centres, h for pixels lighter than the face and d for darker ones.
    // Each pixel weighs as much as it differs from the face: FF counts 63, 80 counts 64, and C0
    // counts in neither.
    double hx = 0, hy = 0, hn = 0, dx = 0, dy = 0, dn = 0;
    bool schwarz = false;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            // The low byte alone is enough, because face, highlight and shadow are greys.
            const int v = int(px(bild, x, y) & 0xFF);
            // The limit lies well below the shadow's 80, so the grey copy stays above it and the
            // caption's black falls below it.
            schwarz |= v < 0x60;
            if (v > 0xC0) {
                hx += (v - 0xC0) * x; hy += (v - 0xC0) * y; hn += v - 0xC0;
            } else if (v < 0xC0) {
                dx += (0xC0 - v) * x; dy += (0xC0 - v) * y; dn += 0xC0 - v;
            }
        }
    // Both sums are divisors below, so the test must stop here if either kind of pixel is missing.
    ASSERT_GT(hn, 0);
    ASSERT_GT(dn, 0);
    // The light centre must lie at least half a pixel to the right and by any amount lower. The
    // full pixel is not demanded, since the grey copy hides part of the light one.
    EXPECT_GT(hx / hn - dx / dn, 0.5);
    EXPECT_GT(hy / hn - dy / dn, 0.0);
    EXPECT_FALSE(schwarz);
}

TEST(XPZeichnen, WindowsXPFocusedWithoutFocusRectDrawsThePlainFrame)
{
    Knopf k(QZXPButton::WindowsXP);
    k.b->setShowFocusRect(false);
    focus(k.b);
    // Makes sure the focus arrived; otherwise the plain rim EAEBEB below would also appear on a
    // button that was never focused, where focus would normally give E7AE8C.
    EXPECT_TRUE(k.b->HasFocus());
    EXPECT_EQ(k.at(1, 15), 0xEAEBEBu);
}

TEST(XPZeichnen, SoftBevelHalvesTheOffsetsWhileDrawing)
{
    Knopf k(QZXPButton::JavaMetal);
    k.b->setSoftBevel(true);
    // Face C0C0C0 + 12 \ 2; frame shadow 808080 - 26 \ 2 (the palette's shadow stays fixed
    // in the standard scheme).
    EXPECT_EQ(k.at(8, 15), 0xC6C6C6u);
    // 80 - 13 = 73. Without the soft bevel the same two points are CC and 66.
    EXPECT_EQ(k.at(0, 15), 0x737373u);
}

// Drives drawing, mouse handling and picture placement through sizes where insets and gradients
// have no room left. Mostly sizes and states are compared, as reaching the end is the main result.
TEST(XPZeichnen, TinyAndEmptySizesDoNotFail)
{
    for (qint32 look : {3, 13, 14, 4}) {
        Knopf k(look, {100, 1});
        EXPECT_EQ(k.bild().height(), 1);
        k.b->resize(2, 2);
        press(k.b);
        // The press at 2 x 2 left state 2 behind, and the resize to no height must not change it.
        k.b->resize(100, 0);
        EXPECT_EQ(k.b->LastState(), 2);  // nothing drawn at height 0
    }
    // No width, one pixel wide, a missing or empty picture: nothing fails.
    for (qint32 look : {1, 3, 5, 9, 13, 14}) {
        Knopf k(look, {0, 30});
        // The pixels of this image are uninitialised, which is harmless here because no colour is
        // compared.
        k.b->setPictureNormal(QImage(16, 16, QImage::Format_RGB32));
        // The point is passed outright, since a rectangle without width has no centre inside it.
        hover(k.b, {0, 15});
        press(k.b, Qt::LeftButton, {0, 15});
        release(k.b, Qt::LeftButton, {0, 15});
        k.b->resize(1, 30);
        EXPECT_EQ(k.bild().width(), 1);
        press(k.b, Qt::LeftButton, {0, 15});
        k.b->setPictureNormal(QImage());
        k.b->setPictureOver(QImage(4, 4, QImage::Format_RGB32));
        k.b->setEnabled(false);
        // The 4 x 4 picture for hover does not count here: with the normal picture gone the size
        // is 0 x 0.
        EXPECT_EQ(k.b->PictureSize(), QSize(0, 0));
        k.b->setPictureNormal(QImage(0, 0, QImage::Format_RGB32));
        EXPECT_EQ(k.bild().size(), QSize(1, 30));
    }
}

// Loading stored properties must replace the old window shape as well as the drawing. Look 2
// covers its corners and look 13 does not, so the corner changes sides.
TEST(XPZeichnen, ReadingAnotherLookGivesItsWindowShape)
{
    Knopf k(QZXPButton::Windows32bit);
    ASSERT_TRUE(k.b->mask().contains(QPoint(0, 0)));
    XPPropertyBag bag;
    bag.WriteProperty(QStringLiteral("BTYPE"), 13);
    bag.WriteProperty(QStringLiteral("COLTYPE"), 3);
    k.b->ReadProperties(bag);
    EXPECT_FALSE(k.b->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(k.b->mask().contains(QPoint(50, 15)));
    QSignalSpy rein(k.b, &QZXPButton::MouseOver);
    // An event sent directly reaches the widget whatever its mask, so the button itself has to
    // reject a point outside its shape.
    hover(k.b, {1, 1});  // outside the oval
    EXPECT_EQ(rein.count(), 0);
}

TEST(XPZeichnen, CustomSchemeUsesTheHoverFaceWhileTheMouseIsOver)
{
    Knopf k(QZXPButton::FlatHighlight);
    k.b->setColorScheme(QZXPButton::Custom);
    k.b->setBackColor(0x404040);
    k.b->setBackOver(0x00A000);
    EXPECT_EQ(k.at(8, 15), 0x404040u);
    hover(k.b);
    EXPECT_EQ(k.at(8, 15), 0x00A000u);
    // The hover colour stands in for the face only during the drawing. If it stayed in the
    // palette, leaving the button could not bring 0x404040 back.
    EXPECT_EQ(k.b->Palette().FaceColor, 0x404040u);  // restored after the drawing
    leave(k.b);
    EXPECT_EQ(k.at(8, 15), 0x404040u);
}

TEST(XPZeichnen, TransparentButtonShowsTheParentUnderIt)
{
    const QColor gruen(10, 200, 30);
    auto host = std::make_unique<QWidget>();
    host->resize(200, 60);
    host->setAutoFillBackground(true);
    QPalette pa = host->palette();
    pa.setColor(QPalette::Window, gruen);
    host->setPalette(pa);
    auto* b = new QZXPButton(host.get());
    b->setColorScheme(QZXPButton::ForceStandard);
    b->setButtonType(QZXPButton::Transparent);
    b->setGeometry(10, 10, 100, 30);
    host->show();
    EXPECT_EQ(px(b->Bild(), 0, 15), XPRgb(gruen));
    EXPECT_EQ(px(b->Bild(), 99, 0), XPRgb(gruen));
    // Made larger after it was shown: only the captured part shows the parent.
    b->resize(140, 30);
    // The capture was made at a width of 100, so column 99 is its last one and column 130 lies
    // beyond it.
    EXPECT_EQ(px(b->Bild(), 99, 15), XPRgb(gruen));
    EXPECT_EQ(px(b->Bild(), 130, 15), Face);

    // Switched to transparent after it was shown in another look: no captured background.
    auto* c = new QZXPButton(host.get());
    c->setColorScheme(QZXPButton::ForceStandard);
    c->setButtonType(QZXPButton::SimpleFlat);
    // Rows 45 to 58 of the host lie below the first button, so the two do not overlap.
    c->setGeometry(10, 45, 100, 14);
    // A child created after its parent was shown stays hidden until it is shown itself.
    c->show();
    c->setButtonType(QZXPButton::Transparent);
    EXPECT_EQ(px(c->Bild(), 5, 5), Face);
}

TEST(XPZeichnen, ContainerSchemeFollowsTheParentButCustomDoesNot)
{
    QWidget host;
    host.resize(200, 50);
    auto* b = new QZXPButton(&host);
    b->setGeometry(0, 0, 100, 30);
    b->setButtonType(QZXPButton::FlatHighlight);
    b->setColorScheme(QZXPButton::UseContainer);
    host.show();
    // Setting the host's palette passes the change on to its children, and this is how the button
    // learns of it.
    auto farbeSetzen = [&host](QColor c) {
        QPalette pa = host.palette();
        pa.setColor(QPalette::Window, c);
        host.setPalette(pa);
    };
    farbeSetzen(QColor(0x40, 0x50, 0x60));
    EXPECT_EQ(b->Palette().FaceColor, 0x605040u);
    EXPECT_EQ(px(b->Bild(), 8, 15), 0x605040u);
    // The shadow is the face less 40 hexadecimal per channel: 60, 50, 40 becomes 20, 10, 00.
    EXPECT_EQ(b->Palette().ShadowColor, 0x201000u);

    b->setColorScheme(QZXPButton::Custom);
    b->setBackColor(0x0000FF);
    // With the custom scheme the parent's new colour must leave the button's own 0x0000FF, pure
    // red, alone.
    farbeSetzen(QColor(0x10, 0x10, 0x10));
    EXPECT_EQ(px(b->Bild(), 8, 15), 0x0000FFu);
}

// The derived face depends on the look as well as on the colour. From 808080 look 2 gets B0 in
// each channel, while the XP look gets a blue of only A0, so a change of look must compute it
// again.
TEST(XPZeichnen, ChangingTheLookRecomputesTheXPFace)
{
    Knopf k(QZXPButton::Windows32bit);
    k.b->setColorScheme(QZXPButton::Custom);
    k.b->setBackColor(0x808080);
    EXPECT_EQ(k.b->Palette().XPFaceColor, 0xB0B0B0u);
    k.b->setButtonType(QZXPButton::WindowsXP);
    EXPECT_EQ(k.b->Palette().XPFaceColor, 0xA0B0B0u);
}

// Before the first show, and after DisableRefresh, setters change values without drawing. Showing
// the host also shows the button and enables its drawing.
TEST(XPZeichnen, DrawingWaitsForShowAndRefresh)
{
    QWidget host;
    auto* b = new QZXPButton(&host);
    b->setColorScheme(QZXPButton::ForceStandard);
    b->setButtonType(QZXPButton::SimpleFlat);
    EXPECT_FALSE(b->DrawingEnabled());
    host.show();
    EXPECT_TRUE(b->DrawingEnabled());
    b->DisableRefresh();
    // Neither of these two setters may touch the image; Refresh later shows both changes together.
    b->setColorScheme(QZXPButton::Custom);
    b->setBackColor(0x0000FF);
    EXPECT_EQ(px(b->Bild(), 8, 15), Face);  // still the old drawing
    b->Refresh();
    EXPECT_EQ(px(b->Bild(), 8, 15), 0x0000FFu);
}

// --- Pictures ---------------------------------------------------------------------------

QImage einfarbig(QSize s, QColor c)
{
    // A new QImage has undefined pixels, hence the fill. The format has no alpha, so these
    // pictures are opaque and only the mask colour can make parts of them transparent.
    QImage i(s, QImage::Format_RGB32);
    i.fill(c);
    return i;
}

// Compares the picture's position with the caption's for each placement. The gap is 4 pixels at
// the sides and 2 above the text; centring 16 x 10 in 120 x 40 gives 52,15.
TEST(XPBild, PlacedBesideOrCentred)
{
    Knopf k(QZXPButton::SimpleFlat, {120, 40}, QStringLiteral("Text"));
    k.b->setPictureNormal(einfarbig({16, 10}, Qt::red));
    EXPECT_EQ(k.b->PictureSize(), QSize(16, 10));
    const QRect r = k.b->CaptionRect();
    EXPECT_EQ(k.b->PicturePos(), QPoint(r.left() - 16 - 4, (40 - 10) / 2));
    k.b->setPicturePosition(QZXPButton::cbRight);
    // The caption rectangle is read again, because r belongs to the layout with the picture on the
    // left.
    EXPECT_EQ(k.b->PicturePos(), QPoint(k.b->CaptionRect().left() + k.b->CaptionRect().width() + 4, 15));
    k.b->setPicturePosition(QZXPButton::cbTop);
    EXPECT_EQ(k.b->PicturePos(), QPoint((120 - 16) / 2, k.b->CaptionRect().top() - 10 - 2));
    // A caption of blanks counts as empty: centred.
    k.b->setPicturePosition(QZXPButton::cbLeft);
    k.b->setCaption(QStringLiteral("   "));
    EXPECT_EQ(k.b->PicturePos(), QPoint(52, 15));
    k.b->setCaption(QStringLiteral("Text"));
    k.b->setPicturePosition(QZXPButton::cbBackground);
    EXPECT_EQ(k.b->PicturePos(), QPoint(52, 15));
}

// A button with a picture and no caption, so the picture is centred: 4 x 4 in 100 x 30 starts at
// 48,13.
struct BildKnopf : Knopf {
    explicit BildKnopf(qint32 look, const QImage& bild) : Knopf(look, {100, 30}, QString())
    {
        b->setMaskColor(0xFF00FF);  // magenta stays transparent
        b->setPictureNormal(bild);
    }
    QPoint pos() const { return b->PicturePos(); }
};

TEST(XPBild, MaskColourStaysTransparentAndFullColourOtherwise)
{
    QImage bild = einfarbig({4, 4}, QColor(0, 0, 255));
    bild.setPixelColor(0, 0, QColor(255, 0, 255));
    BildKnopf k(QZXPButton::SimpleFlat, bild);
    const QPoint p = k.pos();
    EXPECT_EQ(p, QPoint(48, 13));
    EXPECT_EQ(k.at(p.x(), p.y()), Face);
    EXPECT_EQ(k.at(p.x() + 1, p.y()), 0xFF0000u);
    // With masking off, the same pixel shows its own magenta.
    k.b->setUseMaskColor(false);
    EXPECT_EQ(k.at(p.x(), p.y()), 0xFF00FFu);
}

// The icon itself contains no magenta. Its transparent pixels take the mask colour, which
// disappears while masking is on and becomes visible once it is off.
TEST(XPBild, IconTransparencyTakesTheMaskColourUnlessMasked)
{
    QImage icon(4, 4, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    icon.setPixelColor(1, 1, QColor(0, 128, 0));
    BildKnopf k(QZXPButton::SimpleFlat, icon);
    const QPoint p = k.pos();
    EXPECT_EQ(k.at(p.x(), p.y()), Face);
    EXPECT_EQ(k.at(p.x() + 1, p.y() + 1), 0x008000u);
    k.b->setUseMaskColor(false);
    EXPECT_EQ(k.at(p.x(), p.y()), 0xFF00FFu);
}

TEST(XPBild, GreyUntilTheMouseIsOver)
{
    BildKnopf k(QZXPButton::SimpleFlat, einfarbig({4, 4}, Qt::white));
    k.b->setUseGreyscale(true);
    const QPoint p = k.pos();
    // White is already grey, so the step from 255 to 254 is what shows that the conversion ran.
    EXPECT_EQ(k.at(p.x(), p.y()), 0xFEFEFEu);  // white becomes grey 254
    hover(k.b);
    EXPECT_EQ(k.at(p.x(), p.y()), 0xFFFFFFu);
}

TEST(XPBild, OfficeXPFadesUntilHoverThenLiftsOffItsShadow)
{
    BildKnopf k(QZXPButton::OfficeXP, einfarbig({4, 4}, QColor(255, 0, 0)));
    const QPoint p = k.pos();
    // two thirds picture, one third face
    EXPECT_EQ(k.at(p.x() + 1, p.y() + 1), XPRgb((2 * 255 + 192) / 3, 64, 64));
    hover(k.b);
    EXPECT_EQ(k.at(p.x() - 1, p.y() - 1), 0x0000FFu);  // the picture, one up and left
    // The lifted picture covers p - 1 to p + 2 and the shadow p + 1 to p + 4, so p + 3 is the
    // first place where the shadow is free of the picture.
    EXPECT_EQ(k.at(p.x() + 3, p.y() + 3), Shadow);     // its shadow, one down and right
}

TEST(XPBild, PressedPictureMovesAndPictureOverIsUsed)
{
    BildKnopf k(QZXPButton::SimpleFlat, einfarbig({4, 4}, QColor(255, 0, 0)));
    const QPoint p = k.pos();
    press(k.b);
    EXPECT_EQ(k.at(p.x() + 1, p.y() + 1), Face);
    // Pressed without hover, the picture starts two pixels further right and down, like the
    // caption: p + 1 is bare and p + 2 is red.
    EXPECT_EQ(k.at(p.x() + 2, p.y() + 2), 0x0000FFu);
    // Releases outside the button, so the next hover starts with the mouse coming back onto it.
    release(k.b, Qt::LeftButton, {-5, -5});
    k.b->setPictureOver(einfarbig({4, 4}, QColor(0, 255, 0)));
    hover(k.b);
    EXPECT_EQ(k.at(p.x(), p.y()), 0x00FF00u);
    press(k.b);
    EXPECT_EQ(k.at(p.x(), p.y()), Face);
    // With the mouse over the button the pressed picture moves by one pixel only: p is face and p
    // + 1 already green.
    EXPECT_EQ(k.at(p.x() + 1, p.y() + 1), 0x00FF00u);
}

TEST(XPBild, DisabledClassicPictureShowsOnlyItsDarkPixelsEngraved)
{
    // The columns cover both sides of the threshold, which is the sum of the three channels: 0 and
    // 384 count as dark, 385 and white as light.
    QImage bild = einfarbig({4, 4}, Qt::white);
    for (int y = 0; y < 4; ++y) {
        bild.setPixelColor(0, y, Qt::black);
        bild.setPixelColor(1, y, QColor(128, 128, 128));  // 384: still dark
        bild.setPixelColor(2, y, QColor(129, 128, 128));  // 385: light
    }
    BildKnopf k(QZXPButton::Windows32bit, bild);
    k.b->setEnabled(false);
    const QPoint p = k.pos();
    // Row 1 is probed because the light copy lies one pixel lower and does not reach row 0. The
    // copy of column 0 falls on column 1, where the shadow drawn over it must win.
    EXPECT_EQ(k.at(p.x(), p.y() + 1), Shadow);
    EXPECT_EQ(k.at(p.x() + 1, p.y() + 1), Shadow);
    EXPECT_EQ(k.at(p.x() + 2, p.y() + 1), High);  // the light copy of column 1
    EXPECT_EQ(k.at(p.x() + 3, p.y() + 1), Face);  // light pixels vanish
}

TEST(XPBild, EffectCopiesOfEmbossedAndShadowedPictures)
{
    BildKnopf k(QZXPButton::SimpleFlat, einfarbig({4, 4}, QColor(255, 0, 0)));
    const QPoint p = k.pos();
    k.b->setSpecialEffect(QZXPButton::cbShadowed);
    // 192 - 40 = 152 = 98. The picture ends at p + 3, so at p + 4 only the copy can be seen.
    EXPECT_EQ(k.at(p.x() + 4, p.y() + 4), 0x989898u);  // face - 40, down and right
    EXPECT_EQ(k.at(p.x() - 1, p.y() - 1), Face);
    k.b->setSpecialEffect(QZXPButton::cbEmbossed);
    EXPECT_EQ(k.at(p.x() + 4, p.y() + 4), 0x989898u);
    // 192 + 40 = 232 = E8. Embossing adds this second copy, while the shadowed effect leaves the
    // same point at face.
    EXPECT_EQ(k.at(p.x() - 1, p.y() - 1), 0xE8E8E8u);  // face + 40, up and left
}

} // namespace
