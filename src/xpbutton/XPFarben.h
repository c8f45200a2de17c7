#pragma once
// Colours of the button control: OLE colour values (0x00BBGGRR, or a system colour 0x800000nn),
// the palette one button derives from its colour scheme, and the two colour functions the looks
// use to shift palette colours.
#include <QColor>
#include <QtGlobal>

#include "xpbutton/XPExport.h"

class QWidget;

using OleColor = quint32;

// System colours (index in the low byte) as the button's properties take them.
namespace XPSystemfarbe {
constexpr OleColor Buttonflaeche = 0x8000000F;   // button face
constexpr OleColor Buttonschatten = 0x80000010;  // button shadow
constexpr OleColor Buttontext = 0x80000012;      // button text
constexpr OleColor Buttonlicht = 0x80000014;     // button highlight
constexpr OleColor Dunkelschatten3D = 0x80000015;
constexpr OleColor Licht3D = 0x80000016;
constexpr OleColor Auswahl = 0x8000000D;         // selection colour
}

// The palette of one button (all values RGB 0x00BBGGRR).
struct XPPalette {
    quint32 FaceColor = 0;
    quint32 TextColor = 0;
    quint32 TextOverColor = 0;
    quint32 LightColor = 0;
    quint32 HighlightColor = 0;
    quint32 ShadowColor = 0;
    quint32 DarkShadowColor = 0;
    quint32 SelBorderColor = 0;
    quint32 SelFillColor = 0;
    quint32 MaskRGB = 0;
    quint32 XPFaceColor = 0;
    bool operator==(const XPPalette&) const = default;
};

// What CalcColors reads. containerBack/containerText are the parent's background and text
// colours (RGB), used by the `Use Container` scheme.
struct XPFarbeingaben {
    qint32 ColorScheme = 1;
    OleColor BackColor = 0;
    OleColor ForeColor = 0;
    OleColor ForeOver = 0;
    OleColor MaskColor = 0;
    qint32 ButtonType = 0;
    bool SoftBevel = false;
    quint32 containerBack = 0xFFFFFF;
    quint32 containerText = 0x000000;
};

// Shifts every channel of c by d (halved first when softBevel), clamped to 0..255. With
// proportional blue the blue channel moves by blue * d / 192 instead.
QZBUTTONXP_EXPORT quint32 ShadeColor(quint32 c, int d, bool proportionalBlue, bool softBevel = false);
// Moves every channel the share a/255 of the way to white.
QZBUTTONXP_EXPORT quint32 LightenColor(quint32 c, int a);
// An OLE colour as RGB: plain values stay, system colours take the application's current
// palette; a colour that cannot be translated becomes 0 (black).
QZBUTTONXP_EXPORT quint32 TranslateColor(OleColor c);
// The palette for a colour scheme (system colours are read at the moment of the call).
QZBUTTONXP_EXPORT XPPalette CalcColors(const XPFarbeingaben& e);

// Conversions between 0x00BBGGRR and Qt's colours.
inline QColor XPFarbe(quint32 rgb)
{
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}
inline quint32 XPRgb(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}
inline quint32 XPRgb(int r, int g, int b)
{
    return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16);
}
