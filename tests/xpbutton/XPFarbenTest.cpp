// The colour functions and the palette of each colour scheme.
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

#include "xpbutton/XPFarben.h"

namespace {

// One row for ShadeColor: the colour, a signed offset, two switches and the expected result.
// Colours are written as 0xBBGGRR, with blue in the highest of the three bytes.
struct ShadeFall {
    quint32 farbe;
    int versatz;
    bool blauAnteilig;
    // When set, the offset is halved before use, with the fraction cut off towards zero.
    bool weich;
    quint32 erwartet;
};

// The class only carries the parameter, so each row of the table runs and fails as a test of its
// own.
class ShadeColorTabelle : public ::testing::TestWithParam<ShadeFall> {};

TEST_P(ShadeColorTabelle, GivesTheValue)
{
    const ShadeFall& f = GetParam();
    EXPECT_EQ(ShadeColor(f.farbe, f.versatz, f.blauAnteilig, f.weich), f.erwartet)
        << std::hex << "farbe 0x" << f.farbe << " versatz " << std::dec << f.versatz;
}

INSTANTIATE_TEST_SUITE_P(
    XPFarben, ShadeColorTabelle,
    ::testing::Values(
        ShadeFall{0xC0C0C0, 48, false, false, 0xF0F0F0},
        ShadeFall{0xC0C0C0, 48, true, false, 0xF0F0F0},
        ShadeFall{0x808080, 48, false, false, 0xB0B0B0},
        ShadeFall{0x808080, 48, true, false, 0xA0B0B0},   // blue 128 + 128*48\192 = 160
        ShadeFall{0xFFFFFF, 48, false, false, 0xFFFFFF},  // stays white
        ShadeFall{0x000000, -48, false, false, 0x000000}, // stays black
        ShadeFall{0x123456, -1, false, true, 0x123456},   // soft: -1 \ 2 = 0
        ShadeFall{0x808080, -25, false, true, 0x747474},  // soft: -25 becomes -12
        ShadeFall{0x102030, -32, false, false, 0x000010}, // channels below 0 become 0
        ShadeFall{0xF0E0D0, 40, false, false, 0xFFFFF8},  // channels above 255 become 255
        ShadeFall{0x30FF10, -64, true, false, 0x20BF00},  // blue 48 + 48*-64\192 = 32
        ShadeFall{0xC0C0C0, -192, false, false, 0x000000}));

struct LightenFall {
    quint32 farbe;
    int menge;
    quint32 erwartet;
};

class LightenColorTabelle : public ::testing::TestWithParam<LightenFall> {};

TEST_P(LightenColorTabelle, GivesTheValue)
{
    const LightenFall& f = GetParam();
    EXPECT_EQ(LightenColor(f.farbe, f.menge), f.erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    XPFarben, LightenColorTabelle,
    ::testing::Values(
        LightenFall{0x000000, 176, 0xB0B0B0},
        LightenFall{0x000000, 128, 0x808080},
        LightenFall{0xFFFFFF, 176, 0xFFFFFF},
        // 176 + 107*79\255 = 209, 176 + 0 = 176: a blue selection lightened
        LightenFall{0x6B0000, 176, 0xD1B0B0},
        LightenFall{0x800000, 128, 0xBF8080},
        LightenFall{0x123456, 0, 0x123456}));

TEST(XPFarben, TranslateColorKeepsRgbAndReadsSystemColours)
{
    // The expected system colours are read from the running application, because they depend on
    // the desktop the test runs on.
    const QPalette pal = QGuiApplication::palette();
    EXPECT_EQ(TranslateColor(0x00123456), 0x123456u);
    // A highest byte of 2 still marks an RGB value and is dropped. With 1 there, as in the list
    // below, the result is black.
    EXPECT_EQ(TranslateColor(0x02123456), 0x123456u);
    EXPECT_EQ(TranslateColor(XPSystemfarbe::Buttonflaeche), XPRgb(pal.color(QPalette::Active, QPalette::Button)));
    EXPECT_EQ(TranslateColor(XPSystemfarbe::Buttontext), XPRgb(pal.color(QPalette::Active, QPalette::ButtonText)));
    EXPECT_EQ(TranslateColor(XPSystemfarbe::Auswahl), XPRgb(pal.color(QPalette::Active, QPalette::Highlight)));
    // What cannot be translated becomes black.
    for (quint32 falsch : {0x80000019u, 0x8000001Fu, 0x80000100u, 0x80120005u, 0x01000005u, 0xFF000000u})
        EXPECT_EQ(TranslateColor(falsch), 0u) << std::hex << falsch;
}

TEST(XPFarben, ForceStandardPaletteIsFixed)
{
    XPFarbeingaben e;
    e.ColorScheme = 3;
    e.BackColor = 0x123456;  // not used by this scheme
    e.MaskColor = 0xFF00FF;
    e.ButtonType = 2;
    const XPPalette p = CalcColors(e);
    EXPECT_EQ(p.FaceColor, 0xC0C0C0u);
    EXPECT_EQ(p.TextColor, 0x000000u);
    EXPECT_EQ(p.TextOverColor, 0x000000u);
    EXPECT_EQ(p.ShadowColor, 0x808080u);
    EXPECT_EQ(p.LightColor, 0xDFDFDFu);
    EXPECT_EQ(p.HighlightColor, 0xFFFFFFu);
    EXPECT_EQ(p.DarkShadowColor, 0x000000u);
    EXPECT_EQ(p.SelBorderColor, 0x800000u);
    EXPECT_EQ(p.SelFillColor, 0xD1ADADu);
    EXPECT_EQ(p.MaskRGB, 0xFF00FFu);
    // This is the face lightened by 48: C0 is 192, and 240 is F0.
    EXPECT_EQ(p.XPFaceColor, 0xF0F0F0u);
}

TEST(XPFarben, CustomPaletteIsDerivedFromTheFace)
{
    XPFarbeingaben e;
    e.ColorScheme = 2;
    // With a face of 128 the offsets can be read from the results: shadow -64 gives 40, light +31
    // gives 9F, highlight +47 gives AF. Dark shadow and selection border fall to 0.
    e.BackColor = 0x808080;
    e.ForeColor = 0x0000FF;
    e.ForeOver = 0xFF0000;
    e.MaskColor = XPSystemfarbe::Buttonflaeche;
    e.ButtonType = 3;
    XPPalette p = CalcColors(e);
    EXPECT_EQ(p.FaceColor, 0x808080u);
    EXPECT_EQ(p.TextColor, 0x0000FFu);
    EXPECT_EQ(p.TextOverColor, 0xFF0000u);
    EXPECT_EQ(p.ShadowColor, 0x404040u);
    EXPECT_EQ(p.LightColor, 0x9F9F9Fu);
    EXPECT_EQ(p.HighlightColor, 0xAFAFAFu);
    EXPECT_EQ(p.DarkShadowColor, 0x000000u);
    EXPECT_EQ(p.SelBorderColor, 0x000000u);
    EXPECT_EQ(p.SelFillColor, 0x808080u);
    EXPECT_EQ(p.MaskRGB, TranslateColor(XPSystemfarbe::Buttonflaeche));
    EXPECT_EQ(p.XPFaceColor, 0xA0B0B0u);  // proportional blue for look 3 only

    // For another look blue moves by the full 48 like the other channels: 128 + 48 = 176, or B0.
    // Look 3 gave 128 + 32 = 160, or A0.
    e.ButtonType = 2;
    EXPECT_EQ(CalcColors(e).XPFaceColor, 0xB0B0B0u);

    // Soft bevels halve every offset.
    e.SoftBevel = true;
    p = CalcColors(e);
    EXPECT_EQ(p.ShadowColor, 0x606060u);
    EXPECT_EQ(p.LightColor, 0x8F8F8Fu);      // +31 \ 2 = +15
    EXPECT_EQ(p.HighlightColor, 0x979797u);  // +47 \ 2 = +23
    EXPECT_EQ(p.DarkShadowColor, 0x202020u);  // -192 \ 2 = -96
    EXPECT_EQ(p.SelBorderColor, 0x404040u);
    EXPECT_EQ(p.XPFaceColor, 0x989898u);
}

TEST(XPFarben, WindowsAndContainerSchemesReadTheirSources)
{
    const QPalette pal = QGuiApplication::palette();
    XPFarbeingaben e;
    e.ColorScheme = 1;
    // The colour is set so that a scheme which wrongly used it would show in FaceColor.
    e.BackColor = 0x123456;
    XPPalette p = CalcColors(e);
    EXPECT_EQ(p.FaceColor, XPRgb(pal.color(QPalette::Active, QPalette::Button)));
    EXPECT_EQ(p.ShadowColor, TranslateColor(XPSystemfarbe::Buttonschatten));
    EXPECT_EQ(p.DarkShadowColor, TranslateColor(XPSystemfarbe::Dunkelschatten3D));
    EXPECT_EQ(p.SelBorderColor, TranslateColor(XPSystemfarbe::Auswahl));
    EXPECT_EQ(p.SelFillColor, LightenColor(TranslateColor(XPSystemfarbe::Auswahl), 176));
    e.ColorScheme = 99;  // any other value behaves as Use Windows
    // The whole palette is compared, so the fallback must agree in each colour and not just in the
    // face.
    EXPECT_EQ(CalcColors(e), p);

    // This scheme takes face and text from the container, and the text keeps its colour under the
    // mouse. The bevels are derived from that face: 32 - 64 stops at 0, 32 + 31 = 63 is 3F, 32 +
    // 47 = 79 is 4F.
    e.ColorScheme = 4;
    e.containerBack = 0x202020;
    e.containerText = 0x00FF00;
    p = CalcColors(e);
    EXPECT_EQ(p.FaceColor, 0x202020u);
    EXPECT_EQ(p.TextColor, 0x00FF00u);
    EXPECT_EQ(p.TextOverColor, 0x00FF00u);
    EXPECT_EQ(p.ShadowColor, 0x000000u);
    EXPECT_EQ(p.LightColor, 0x3F3F3Fu);
    EXPECT_EQ(p.HighlightColor, 0x4F4F4Fu);
    // The selection border still comes from the system and not from the container.
    EXPECT_EQ(p.SelBorderColor, TranslateColor(XPSystemfarbe::Auswahl));
}

} // namespace
