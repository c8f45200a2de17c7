/*
 * Turns OLE colour values into plain RGB, shifts and lightens RGB values, and builds the palette
 * of a button from these steps. CalcColors picks the colours by scheme: it translates given or
 * system colours with TranslateColor and gets the shades that a scheme does not name from the face
 * colour with ShadeColor. System colours are looked up by index in the application's current
 * palette. Nothing is kept between calls, so a changed palette or property takes effect only when
 * CalcColors runs again.
 */
#include "xpbutton/XPFarben.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Checks just the side that the shift can cross: a channel of 0 to 255 can only overflow for a
// positive d and only underflow for a negative one. With d = 0 the value passes unchanged.
quint32 clampChannel(qint64 v, int d)
{
    if (d > 0 && v > 255)
        v = 255;
    if (d < 0 && v < 0)
        v = 0;
    return quint32(v);
}

// Where each system colour index is found in the application's palette.
struct Systemrolle {
    QPalette::ColorGroup gruppe;
    QPalette::ColorRole rolle;
};

// Returns false and leaves out untouched for an index without an entry, such as 25 or anything
// above 30.
bool systemrolle(int index, Systemrolle& out)
{
    using P = QPalette;
    switch (index) {
    case 0:  out = {P::Active, P::Button}; return true;           // scroll bar
    case 1:  out = {P::Active, P::Window}; return true;           // desktop
    case 2:  out = {P::Active, P::Highlight}; return true;        // active caption
    case 3:  out = {P::Inactive, P::Mid}; return true;            // inactive caption
    case 4:  out = {P::Active, P::Window}; return true;           // menu
    case 5:  out = {P::Active, P::Base}; return true;             // window
    case 6:  out = {P::Active, P::Shadow}; return true;           // window frame
    case 7:  out = {P::Active, P::WindowText}; return true;       // menu text
    case 8:  out = {P::Active, P::Text}; return true;             // window text
    case 9:  out = {P::Active, P::HighlightedText}; return true;  // caption text
    case 10: out = {P::Active, P::Window}; return true;           // active border
    case 11: out = {P::Inactive, P::Window}; return true;         // inactive border
    case 12: out = {P::Active, P::Dark}; return true;             // application workspace
    case 13: out = {P::Active, P::Highlight}; return true;        // selection
    case 14: out = {P::Active, P::HighlightedText}; return true;  // selected text
    case 15: out = {P::Active, P::Button}; return true;           // button face
    case 16: out = {P::Active, P::Dark}; return true;             // button shadow
    case 17: out = {P::Disabled, P::Text}; return true;           // grey text
    case 18: out = {P::Active, P::ButtonText}; return true;       // button text
    case 19: out = {P::Inactive, P::WindowText}; return true;     // inactive caption text
    case 20: out = {P::Active, P::Light}; return true;            // button highlight
    case 21: out = {P::Active, P::Shadow}; return true;           // 3D dark shadow
    case 22: out = {P::Active, P::Midlight}; return true;         // 3D light
    case 23: out = {P::Active, P::ToolTipText}; return true;      // info text
    case 24: out = {P::Active, P::ToolTipBase}; return true;      // info background
    case 26: out = {P::Active, P::Link}; return true;             // hot-tracked item
    case 27: out = {P::Active, P::Highlight}; return true;        // gradient of active caption
    case 28: out = {P::Inactive, P::Mid}; return true;            // gradient of inactive caption
    case 29: out = {P::Active, P::Highlight}; return true;        // menu highlight
    case 30: out = {P::Active, P::Window}; return true;           // menu bar
    default: return false;
    }
}

} // namespace

// Shifts each channel on its own and puts them together again; since each is clamped to one byte,
// no sum carries into the next channel. Example: 0xC0C0C0 with d = -64 gives 192 - 64 = 128 per
// channel, so 0x808080. The top byte of c is dropped.
quint32 ShadeColor(quint32 c, int d, bool proportionalBlue, bool softBevel)
{
    if (softBevel)
        d = d / 2;  // truncates towards zero: -25 becomes -12
    // Signed arithmetic lets a channel go below zero until clampChannel sees it; in quint32 it
    // would wrap to a huge value.
    const qint64 cc = c;
    const qint64 r = (cc & 0xFF) + d;
    const qint64 g = ((cc / 0x100) % 0x100) + d;
    const qint64 b0 = (cc / 0x10000) % 0x100;
    // The blue shift grows with the blue already there: with d = 48, blue 192 moves by 48, blue 96
    // by 24, and blue 0 stays 0.
    const qint64 b = proportionalBlue ? b0 + (b0 * d) / 192 : b0 + d;
    return clampChannel(r, d) + clampChannel(g, d) * 0x100 + clampChannel(b, d) * 0x10000;
}

quint32 LightenColor(quint32 c, int a)
{
    // Example with a = 176: channel 0 becomes 176, channel 128 becomes 176 + 128 * 79 / 255 = 215,
    // and 255 stays 255. The clamp matters only for an a outside 0 to 255.
    auto kanal = [a](quint32 ch) {
        qint64 v = a + (qint64(ch) * (255 - a)) / 255;
        return quint32(std::clamp<qint64>(v, 0, 255));
    };
    return kanal(c & 0xFF) + kanal((c >> 8) & 0xFF) * 0x100 + kanal((c >> 16) & 0xFF) * 0x10000;
}

// The top byte tells the kind of colour; a kind not listed here gives black.
quint32 TranslateColor(OleColor c)
{
    switch (c >> 24) {
    case 0x00:
        return c;
    case 0x02:  // palette-relative RGB: the RGB part
        return c & 0xFFFFFF;
    case 0x80: {
        // A system colour carries its index in the low 16 bits, so anything in the third byte
        // makes it invalid.
        if ((c & 0x00FF0000) != 0)
            return 0;
        Systemrolle r;
        if (!systemrolle(int(c & 0xFFFF), r))
            return 0;
        return XPRgb(QGuiApplication::palette().color(r.gruppe, r.rolle));
    }
    default:
        return 0;
    }
}

XPPalette CalcColors(const XPFarbeingaben& e)
{
    XPPalette p;
    const bool soft = e.SoftBevel;
    auto shade = [soft](quint32 c, int d) { return ShadeColor(c, d, false, soft); };
    // The shades that follow from a face colour. For 0xC0C0C0 without soft bevel: shadow 0x808080,
    // light 0xDFDFDF, highlight 0xEFEFEF, dark shadow 0x000000.
    auto abgeleitet = [&](quint32 face) {
        p.ShadowColor = shade(face, -64);
        p.LightColor = shade(face, 31);
        p.HighlightColor = shade(face, 47);
        p.DarkShadowColor = shade(face, -192);
    };
    switch (e.ColorScheme) {
    case 2:  // Custom
        p.FaceColor = TranslateColor(e.BackColor);
        p.TextColor = TranslateColor(e.ForeColor);
        p.TextOverColor = TranslateColor(e.ForeOver);
        abgeleitet(p.FaceColor);
        p.SelBorderColor = shade(p.FaceColor, -128);
        p.SelFillColor = p.FaceColor;
        break;
    case 3:  // Force Standard
        p.FaceColor = 0xC0C0C0;
        p.TextColor = 0x000000;
        p.TextOverColor = 0x000000;
        p.ShadowColor = 0x808080;
        p.LightColor = 0xDFDFDF;
        p.HighlightColor = 0xFFFFFF;
        p.DarkShadowColor = 0x000000;
        p.SelBorderColor = 0x800000;
        p.SelFillColor = 0xD1ADAD;
        break;
    case 4: {  // Use Container
        p.FaceColor = e.containerBack;
        p.TextColor = e.containerText;
        // Both text colours are the same here, so the caption keeps its colour under the mouse.
        p.TextOverColor = e.containerText;
        abgeleitet(p.FaceColor);
        const quint32 auswahl = TranslateColor(XPSystemfarbe::Auswahl);
        p.SelBorderColor = auswahl;
        p.SelFillColor = LightenColor(auswahl, 176);
        break;
    }
    default: {  // Use Windows and any other value
        p.FaceColor = TranslateColor(XPSystemfarbe::Buttonflaeche);
        p.TextColor = TranslateColor(XPSystemfarbe::Buttontext);
        p.TextOverColor = p.TextColor;
        p.ShadowColor = TranslateColor(XPSystemfarbe::Buttonschatten);
        p.LightColor = TranslateColor(XPSystemfarbe::Licht3D);
        p.HighlightColor = TranslateColor(XPSystemfarbe::Buttonlicht);
        p.DarkShadowColor = TranslateColor(XPSystemfarbe::Dunkelschatten3D);
        const quint32 auswahl = TranslateColor(XPSystemfarbe::Auswahl);
        p.SelBorderColor = auswahl;
        p.SelFillColor = LightenColor(auswahl, 176);
        break;
    }
    }
    p.MaskRGB = TranslateColor(e.MaskColor);
    // Needs the final FaceColor, hence its place after the switch. It also depends on ButtonType,
    // so a change of look needs a new palette: a face without blue stays without blue in look 3
    // and gets 48 in the others (24 with soft bevel).
    p.XPFaceColor = ShadeColor(p.FaceColor, 48, e.ButtonType == 3, soft);
    return p;
}
