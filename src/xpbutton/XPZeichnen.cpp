// The drawing engine of QZXPButton: one drawing of the whole button per state into the
// off-screen image, the caption layout, the window shape and the picture drawing.
#include <cmath>

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>

#include "xpbutton/QZXPButton_p.h"

namespace {

// Swaps the byte order: 0x00BBGGRR becomes Qt's 0xFFRRGGBB, so 0x733C00 (blue 0x73, green 0x3C,
// red 0) turns into 0xFF003C73.
QRgb toQRgb(quint32 c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The way back drops the alpha byte, so the result can be compared directly with palette values
// such as MaskRGB.
quint32 fromQRgb(QRgb p)
{
    return XPRgb(qRed(p), qGreen(p), qBlue(p));
}

// Rounds to the nearest integer, halves to even.
int roundEven(double v)
{
    return int(std::nearbyint(v));
}

// The caption without leading and trailing blanks.
QString ohneBlanks(const QString& s)
{
    // Only the space character is cut; a tab counts as text. A string of spaces alone ends with a
    // equal to b and gives an empty result.
    qsizetype a = 0, b = s.size();
    while (a < b && s.at(a) == QLatin1Char(' '))
        ++a;
    while (b > a && s.at(b - 1) == QLatin1Char(' '))
        --b;
    return s.mid(a, b - a);
}

// Word wrap and mnemonic handling must match the flags layoutCaption measures with, or the text
// would not fit its rectangle.
constexpr int TextFlags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

} // namespace

// --- Primitives ----------------------------------------------------------------------------

void QZXPButtonPrivate::pixel(int x, int y, quint32 c)
{
    // Points outside the image are dropped, so the looks can use fixed offsets from the edges even
    // on a tiny button or on a null image.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return;
    // The cast relies on the image being Format_RGB32, four bytes per pixel, as drawButton creates
    // it.
    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = toQRgb(c);
}

// Cuts the rectangle to the image, so a call such as fill(1, 1, W, H) that reaches one pixel too
// far is harmless, and a negative width or height paints nothing.
void QZXPButtonPrivate::fill(int x, int y, int w, int h, quint32 c)
{
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, image.width()), y1 = std::min(y + h, image.height());
    const QRgb v = toQRgb(c);
    for (int yy = y0; yy < y1; ++yy) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(yy));
        for (int xx = x0; xx < x1; ++xx)
            row[xx] = v;
    }
}

void QZXPButtonPrivate::frame(int x, int y, int w, int h, quint32 c)
{
    // Needed because the four edges are filled separately: with w below 1 the side columns would
    // still be painted at full height.
    if (w <= 0 || h <= 0)
        return;
    fill(x, y, w, 1, c);
    fill(x, y + h - 1, w, 1, c);
    fill(x, y, 1, h, c);
    fill(x + w - 1, y, 1, h, c);
}

// A one-pixel line from (x1, y1) towards (x2, y2); the end point itself is not drawn.
void QZXPButtonPrivate::line(int x1, int y1, int x2, int y2, quint32 c)
{
    const int dx = x2 - x1, dy = y2 - y1;
    // One pixel per step along the longer axis. Equal end points give zero steps, so the divisions
    // below never see a zero.
    const int steps = std::max(std::abs(dx), std::abs(dy));
    for (int k = 0; k < steps; ++k) {
        const int x = x1 + int(std::lround(double(k) * dx / steps));
        const int y = y1 + int(std::lround(double(k) * dy / steps));
        pixel(x, y, c);
    }
}

// Draws a ring with c1 on the left and top and c2 on the right and bottom, then, unless single, a
// second ring one pixel further in with c3 and c4. With inset everything moves in by one pixel,
// which leaves the outermost row and column free for a frame.
void QZXPButtonPrivate::bevel(quint32 c1, quint32 c2, quint32 c3, quint32 c4, bool inset, bool single)
{
    const int i = inset ? 1 : 0;
    const int x = inset ? W - 2 : W - 1;
    const int y = inset ? H - 2 : H - 1;
    line(i, y, i, i, c1);
    line(i, i, x, i, c1);
    line(x, i, x, y, c2);
    // The end point of a line is left out, so it must be i - 1 for the bottom edge to reach the
    // left column. The bottom left corner thus ends up in c2, over the c1 drawn before.
    line(x, y, i - 1, y, c2);
    if (single)
        return;
    line(i + 1, y - 1, i + 1, i + 1, c3);
    line(i + 1, i + 1, x - 1, i + 1, c3);
    line(x - 1, i + 1, x - 1, y - 1, c4);
    line(x - 1, y - 1, i, y - 1, c4);
}

// The points one step in from each corner. In looks 3 and 4 buildRegion cuts away the three pixels
// around each corner, so these become the visible rounding.
void QZXPButtonPrivate::corners(quint32 k)
{
    pixel(1, 1, k);
    pixel(1, H - 2, k);
    pixel(W - 2, 1, k);
    pixel(W - 2, H - 2, k);
}

void QZXPButtonPrivate::drawOval(quint32 pen, quint32 fillColour)
{
    if (image.isNull())
        return;  // no width: nothing to paint on
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen stift(XPFarbe(pen));
    stift.setWidth(2);
    p.setPen(stift);
    p.setBrush(XPFarbe(fillColour));
    p.drawEllipse(QRectF(0.5, 0.5, W - 1, H - 1));
}

void QZXPButtonPrivate::drawBackground()
{
    // Without a captured background the face colour painted by drawButton stays visible.
    if (!backgroundCreated || background.isNull() || image.isNull())
        return;
    QPainter p(&image);
    p.drawImage(0, 0, background);
}

void QZXPButtonPrivate::drawText(const XPRect& r, quint32 colour)
{
    // An empty caption is measured as zero width and ends here.
    if (r.right <= r.left || r.bottom <= r.top || image.isNull())
        return;
    QPainter p(&image);
    // Takes the font in force at this moment, which is what lets drawNormal switch to bold around
    // a single caption.
    p.setFont(q->font());
    p.setPen(XPFarbe(colour));
    p.drawText(r.toQRect(), TextFlags, Caption);
}

// The dotted focus rectangle: every other pixel of the frame inverted.
void QZXPButtonPrivate::drawFocus()
{
    // Works by inverting what is already in the image, so it has to run after the fills and the
    // caption beneath it.
    if (!(ShowFocusRect && HasFocus))
        return;
    const XPRect& f = FocusRect;
    if (f.right <= f.left || f.bottom <= f.top)
        return;
    auto invert = [this](int x, int y) {
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
            return;
        // Testing the sum of both coordinates keeps the dots alternating on rows and columns
        // alike.
        if ((x + y) % 2 != 0)
            return;
        QRgb& px = reinterpret_cast<QRgb*>(image.scanLine(y))[x];
        px = qRgb(255 - qRed(px), 255 - qGreen(px), 255 - qBlue(px));
    };
    for (int x = f.left; x < f.right; ++x) {
        invert(x, f.top);
        // A rectangle of one row would otherwise be inverted twice, which restores the old pixels
        // and makes the focus vanish.
        if (f.bottom - 1 != f.top)
            invert(x, f.bottom - 1);
    }
    // Starts below the top row and stops above the bottom one, since the corners have been
    // inverted already.
    for (int y = f.top + 1; y < f.bottom - 1; ++y) {
        invert(f.left, y);
        if (f.right - 1 != f.left)
            invert(f.right - 1, y);
    }
}

// --- DrawButton ----------------------------------------------------------------------------

void QZXPButtonPrivate::drawButton(int state, bool force)
{
    // A check-box button that is on looks pressed whatever state the caller asks for. This comes
    // before the comparison below, so that LastState holds the state really drawn.
    if (CheckBoxBehaviour && Value)
        state = 2;
    // A zero height must not get through, because the gradients divide by H. Without force only a
    // new caption or state causes a drawing; changes of colour, focus or mouse-over have to pass
    // force = true.
    if (H == 0 || !DrawingEnabled || (!force && Caption == LastCaption && state == LastState))
        return;
    LastState = quint8(state);
    LastCaption = Caption;

    // A new image is made only when the size changes. A zero width gives a null image, which the
    // primitives have to tolerate.
    if (image.width() != W || image.height() != H)
        image = QImage(std::max(W, 0), std::max(H, 0), QImage::Format_RGB32);
    image.fill(Qt::black);
    bool getauscht = false;
    OleColor gemerkt = 0;
    // In the custom scheme the mouse-over colour stands in as BackColor for the length of this
    // drawing, so that all shades derived from the face follow it as well.
    if (MouseIsOver && ColorScheme == 2) {
        gemerkt = BackColor;
        BackColor = BackOver;
        calcColors();
        getauscht = true;
    }
    // The ground for every look; a look without a case of its own shows just this and the picture.
    fill(0, 0, W, H, pal.FaceColor);
    // Being disabled outranks the state. For an enabled button, states other than 0 and 2 leave
    // only the face.
    if (!Enabled) {
        drawDisabled();
        drawPicture(2);
    } else if (state == 0) {
        drawNormal();
        drawPicture(0);
    } else if (state == 2) {
        drawPressed();
        drawPicture(1);
    }
    // Puts back the property and the palette, so that code outside the drawing sees the normal
    // colours.
    if (getauscht) {
        BackColor = gemerkt;
        calcColors();
    }
    q->update();
}

// Within each look the fills come before the caption, which they would hide, and edges and focus
// come after it.
void QZXPButtonPrivate::drawNormal()
{
    const int hover = MouseIsOver ? 1 : 0;
    switch (ButtonType) {
    case 1:
        drawCaption(hover);
        bevel(pal.HighlightColor, pal.ShadowColor, pal.HighlightColor, pal.ShadowColor, true, false);
        frame(0, 0, W, H, pal.DarkShadowColor);
        drawFocus();
        break;
    case 2:
        drawCaption(hover);
        // The default button gives up its outermost pixels to a dark frame, so its bevel is drawn
        // inset; otherwise the bevel sits on the edge itself.
        if (ShowFocusRect && isDefault()) {
            bevel(pal.HighlightColor, pal.DarkShadowColor, pal.LightColor, pal.ShadowColor, true, false);
            drawFocus();
            frame(0, 0, W, H, pal.DarkShadowColor);
        } else {
            bevel(pal.HighlightColor, pal.DarkShadowColor, pal.LightColor, pal.ShadowColor, false, false);
        }
        break;
    case 3: {
        // Darkens by 25 steps over the whole height. With H = 50 the ratio is 0.5, so row 10 is
        // darkened by 5 and row 25 by 12 (12.5 rounds to the even number). The last pass, i = H,
        // lies below the image and is dropped; row 0 keeps the face colour until the frame covers
        // it.
        const float ratio = 25.0f / float(H);
        for (int i = 1; i <= H; ++i)
            line(0, i, W, i, shadeXP(pal.XPFaceColor, -roundEven(double(ratio * float(i)))));
        drawCaption(hover);
        frame(0, 0, W, H, 0x733C00);
        corners(0x7B4D10);
        drawXPInnerFrame();
        break;
    }
    case 4:
        fill(1, 1, W - 2, H - 2, pal.LightColor);
        drawCaption(hover);
        drawMacFrame();
        break;
    case 5:
        fill(1, 1, W - 1, H - 1, shade(pal.FaceColor, 12));
        drawCaption(hover);
        // Two frames shifted by one pixel against each other; the dark one comes second and wins
        // where they cross.
        frame(1, 1, W - 1, H - 1, pal.HighlightColor);
        frame(0, 0, W - 1, H - 1, shade(pal.ShadowColor, -26));
        // These two points lie on the dark frame, where the left column and the top row of the
        // light frame run into it.
        pixel(1, H - 2, shade(pal.ShadowColor, 26));
        pixel(W - 2, 1, shade(pal.ShadowColor, 26));
        drawJavaFocus();
        break;
    case 6:
        drawCaption(hover);
        bevel(shade(pal.LightColor, 8), pal.ShadowColor, shade(pal.LightColor, 8), pal.ShadowColor, false, false);
        drawFocus();
        break;
    case 7:
        drawCaption(hover);
        bevel(pal.HighlightColor, pal.ShadowColor, 0, 0, false, true);
        drawFocus();
        break;
    case 8:
        drawCaption(hover);
        if (MouseIsOver)
            bevel(pal.HighlightColor, pal.ShadowColor, 0, 0, false, true);
        drawFocus();
        break;
    case 9:
        // Has to precede the caption, while the border in the selection colour follows it.
        if (MouseIsOver)
            fill(1, 1, W, H, pal.SelFillColor);
        drawCaption(hover);
        if (MouseIsOver)
            frame(0, 0, W, H, pal.SelBorderColor);
        drawFocus();
        break;
    case 11:
        drawBackground();
        drawCaption(hover);
        drawFocus();
        break;
    case 12:
        drawCaption(hover);
        if (MouseIsOver)
            bevel(pal.HighlightColor, pal.DarkShadowColor, pal.LightColor, pal.ShadowColor, false, false);
        drawFocus();
        break;
    case 13:
        drawOval(MouseIsOver ? pal.ShadowColor : pal.FaceColor, pal.FaceColor);
        drawCaption(hover);
        break;
    case 14: {
        if (MouseIsOver) {
            fill(0, 0, W, H, pal.LightColor);
        } else {
            // The same row gradient with 58 steps: for H = 29 the ratio is 2, so row 10 is 20
            // darker than the highlight colour.
            const float ratio = 58.0f / float(H);
            for (int i = 1; i <= H; ++i)
                line(0, i, W, i, shade(pal.HighlightColor, -roundEven(double(ratio * float(i)))));
        }
        if (isDefault()) {
            // The caption in bold: the font is switched through the property while drawing is
            // off, so that only the layout follows.
            DrawingEnabled = false;
            const bool fett = q->FontBold();
            q->setFontBold(true);
            drawCaption(hover);
            // Going back to the old weight also brings the caption rectangle back to the layout of
            // the normal font.
            q->setFontBold(fett);
            DrawingEnabled = true;
        } else {
            drawCaption(hover);
        }
        frame(0, 0, W, H, shade(pal.ShadowColor, -50));
        frame(1, 1, W - 2, H - 2, shade(pal.FaceColor, -9));
        drawKdeLightEdge();
        drawFocus();
        break;
    }
    default:
        break;
    }
}

// Mostly the colours of the normal state with light and dark exchanged, so that the edge seems to
// sink in.
void QZXPButtonPrivate::drawPressed()
{
    switch (ButtonType) {
    case 1:
        drawCaption(2);
        bevel(pal.ShadowColor, pal.HighlightColor, pal.ShadowColor, pal.HighlightColor, true, false);
        frame(0, 0, W, H, pal.DarkShadowColor);
        drawFocus();
        break;
    case 2:
        drawCaption(2);
        if (ShowFocusRect && isDefault()) {
            frame(0, 0, W, H, pal.DarkShadowColor);
            frame(1, 1, W - 2, H - 2, pal.ShadowColor);
            drawFocus();
        } else {
            bevel(pal.DarkShadowColor, pal.HighlightColor, pal.ShadowColor, pal.LightColor, false, false);
        }
        break;
    case 3: {
        const quint32 P = shadeXP(pal.XPFaceColor, -32);
        // Runs from the bottom up, so the top row is the darkest: with H = 25 row 24 is darkened
        // by 1 and row 0 by 25.
        const float ratio = 25.0f / float(H);
        for (int i = 1; i <= H; ++i)
            line(0, H - i, W, H - i, shadeXP(P, -roundEven(double(ratio * float(i)))));
        drawCaption(2);
        frame(0, 0, W, H, 0x733C00);
        corners(0x7B4D10);
        // The inner edges lie over the gradient and the frame; dark tones at the top and left and
        // lighter ones at the bottom and right give the sunken look.
        line(2, H - 2, W - 2, H - 2, shadeXP(P, 16));
        line(1, H - 3, W - 2, H - 3, shadeXP(P, 10));
        line(W - 2, 2, W - 2, H - 2, shadeXP(P, 5));
        line(W - 3, 3, W - 3, H - 3, pal.XPFaceColor);
        line(2, 1, W - 2, 1, shadeXP(P, -32));
        line(1, 2, W - 2, 2, shadeXP(P, -24));
        line(1, 2, 1, H - 2, shadeXP(P, -32));
        line(2, 2, 2, H - 2, shadeXP(P, -22));
        break;
    }
    case 4: {
        const quint32 s = pal.ShadowColor;
        fill(1, 1, W - 2, H - 2, shade(s, -16));
        // drawCaptionEffect takes XPFaceColor as its base in this look, so it is set to the
        // pressed face for the caption and then restored with the formula CalcColors uses for
        // looks other than 3.
        pal.XPFaceColor = shade(s, -16);
        drawCaption(2);
        pal.XPFaceColor = shade(pal.FaceColor, 48);
        frame(0, 0, W, H, pal.DarkShadowColor);
        frame(1, 1, W - 2, H - 2, shade(s, -64));
        frame(2, 2, W - 4, H - 4, shade(s, -32));
        pixel(2, 2, shade(s, -64));
        pixel(3, 3, shade(s, -32));
        corners(pal.DarkShadowColor);
        line(W - 3, 1, W - 3, H - 3, s);
        line(1, H - 3, W - 2, H - 3, s);
        pixel(W - 4, H - 4, s);
        line(W - 2, 3, W - 2, H - 2, shade(s, -16));
        line(3, H - 2, W - 2, H - 2, shade(s, -16));
        // A diagonal of two pixels, (W - 2, H - 3) and (W - 3, H - 2), since the end point is left
        // out.
        line(W - 2, H - 3, W - 4, H - 1, shade(s, -32));
        pixel(2, H - 2, shade(s, -32));
        pixel(W - 2, 2, shade(s, -32));
        break;
    }
    case 5:
        fill(1, 1, W - 2, H - 2, shade(pal.ShadowColor, 16));
        frame(0, 0, W - 1, H - 1, shade(pal.ShadowColor, -26));
        line(W - 1, 1, W - 1, H, pal.HighlightColor);
        line(1, H - 1, W - 1, H - 1, pal.HighlightColor);
        // Drawn directly into CaptionRect instead of through drawCaption, so the caption does not
        // move when pressed and gets no special effect.
        drawText(CaptionRect, pal.TextOverColor);
        drawJavaFocus();
        break;
    case 6:
        drawCaption(2);
        bevel(pal.ShadowColor, shade(pal.LightColor, 8), pal.ShadowColor, shade(pal.LightColor, 8), false, false);
        drawFocus();
        break;
    case 7:
    case 8:
        drawCaption(2);
        bevel(pal.ShadowColor, pal.HighlightColor, 0, 0, false, true);
        drawFocus();
        break;
    case 9:
        // In the custom scheme SelFillColor equals the face, so it is darkened by 32. Otherwise
        // the selection colour is lightened: 0x800000 of the standard scheme becomes 0xBF8080.
        if (MouseIsOver)
            fill(0, 0, W, H, ColorScheme == 2 ? shade(pal.SelFillColor, -32) : LightenColor(pal.SelBorderColor, 128));
        drawCaption(2);
        frame(0, 0, W, H, pal.SelBorderColor);
        drawFocus();
        break;
    case 11:
        drawBackground();
        drawCaption(2);
        drawFocus();
        break;
    case 12:
        drawCaption(2);
        bevel(pal.DarkShadowColor, pal.HighlightColor, pal.ShadowColor, pal.LightColor, false, false);
        drawFocus();
        break;
    case 13:
        drawOval(pal.DarkShadowColor, shade(pal.FaceColor, -32));
        drawCaption(2);
        break;
    case 14:
        fill(1, 1, W, H, shade(pal.FaceColor, -9));
        frame(0, 0, W, H, shade(pal.ShadowColor, -48));
        line(2, H - 2, W - 2, H - 2, pal.HighlightColor);
        line(W - 2, 2, W - 2, H - 1, pal.HighlightColor);
        drawCaption(7);
        drawFocus();
        break;
    default:
        break;
    }
}

// No case here draws a focus rectangle, and the caption states 3 to 6 used here skip the special
// effect.
void QZXPButtonPrivate::drawDisabled()
{
    switch (ButtonType) {
    case 1:
        drawCaption(3);
        bevel(pal.HighlightColor, pal.ShadowColor, pal.HighlightColor, pal.ShadowColor, true, false);
        frame(0, 0, W, H, pal.DarkShadowColor);
        break;
    case 2:
        drawCaption(3);
        bevel(pal.HighlightColor, pal.DarkShadowColor, pal.LightColor, pal.ShadowColor, false, false);
        break;
    case 3:
        // A flat fill takes the place of the gradient that the enabled states of this look have.
        fill(0, 0, W, H, shadeXP(pal.XPFaceColor, -24));
        drawCaption(5);
        frame(0, 0, W, H, shadeXP(pal.XPFaceColor, -84));
        corners(shadeXP(pal.XPFaceColor, -72));
        break;
    case 4:
        fill(1, 1, W - 2, H - 2, pal.LightColor);
        drawCaption(3);
        drawMacFrame();
        break;
    case 5:
        drawCaption(4);
        frame(0, 0, W, H, pal.ShadowColor);
        break;
    case 6:
        drawCaption(4);
        bevel(shade(pal.LightColor, 8), pal.ShadowColor, shade(pal.LightColor, 8), pal.ShadowColor, false, false);
        break;
    case 7:
        drawCaption(3);
        bevel(pal.HighlightColor, pal.ShadowColor, 0, 0, false, true);
        break;
    case 8:
    case 12:
    case 13:
        drawCaption(3);
        break;
    case 9:
        drawCaption(4);
        break;
    case 11:
        drawBackground();
        drawCaption(3);
        break;
    case 14: {
        const float ratio = 58.0f / float(H);
        for (int i = 1; i <= H; ++i)
            line(0, i, W, i, shade(pal.HighlightColor, -roundEven(double(ratio * float(i)))));
        frame(0, 0, W, H, shade(pal.ShadowColor, -50));
        frame(1, 1, W - 2, H - 2, shade(pal.FaceColor, -9));
        drawKdeLightEdge();
        drawCaption(6);
        break;
    }
    default:
        break;
    }
}

// Five fixed colours mark mouse-over (orange tones) or focus and default (blue tones), with
// mouse-over winning when both apply. A plain button gets edges shaded from XPFaceColor and
// returns early.
void QZXPButtonPrivate::drawXPInnerFrame()
{
    quint32 A, B, C, D, E;
    if (MouseIsOver) {
        A = 0x31B2FF; B = 0x0096E7; C = 0xCEF3FF; D = 0x8CDBFF; E = 0x6BCBFF;
    } else if (ShowFocusRect && (HasFocus || isDefault())) {
        A = 0xE7AE8C; B = 0xEF826B; C = 0xFFE7CE; D = 0xF7D7BD; E = 0xF0D1B5;
    } else {
        const quint32 f = pal.XPFaceColor;
        line(2, H - 2, W - 2, H - 2, shadeXP(f, -48));
        line(1, H - 3, W - 2, H - 3, shadeXP(f, -32));
        line(W - 2, 2, W - 2, H - 2, shadeXP(f, -36));
        line(W - 3, 3, W - 3, H - 3, shadeXP(f, -24));
        line(2, 1, W - 2, 1, shadeXP(f, 16));
        line(1, 2, W - 2, 2, shadeXP(f, 10));
        line(1, 2, 1, H - 2, shadeXP(f, -5));
        line(2, 3, 2, H - 3, shadeXP(f, -10));
        return;
    }
    // Covers rows 2 to H - 3. The lines after it replace its top row with D and add rows 1 and H -
    // 2 outside it, so the frame has to come first.
    frame(1, 2, W - 2, H - 4, A);
    line(2, H - 2, W - 2, H - 2, B);
    line(2, 1, W - 2, 1, C);
    line(1, 2, W - 1, 2, D);
    line(2, 3, 2, H - 3, E);
    line(W - 3, 3, W - 3, H - 3, E);
}

void QZXPButtonPrivate::drawMacFrame()
{
    frame(0, 0, W, H, pal.DarkShadowColor);
    corners(pal.DarkShadowColor);
    // Comes out as the two pixels (1, 2) and (2, 1), which soften the top left corner.
    line(1, 2, 2, 0, pal.FaceColor);
    line(3, 2, W - 3, 2, pal.HighlightColor);
    line(2, 2, 2, H - 3, pal.HighlightColor);
    pixel(3, 3, pal.HighlightColor);
    line(W - 3, 1, W - 3, H - 3, pal.FaceColor);
    line(1, H - 3, W - 3, H - 3, pal.FaceColor);
    pixel(W - 4, H - 4, pal.FaceColor);
    line(W - 2, 2, W - 2, H - 2, pal.ShadowColor);
    line(2, H - 2, W - 2, H - 2, pal.ShadowColor);
    pixel(W - 3, H - 3, pal.ShadowColor);
}

void QZXPButtonPrivate::drawJavaFocus()
{
    // A solid frame around the text itself, unlike the dotted one of drawFocus: it leaves 2 pixels
    // at each side and 1 above and below, hence the sizes + 4 and + 2. It relies on the sizes left
    // by layoutCaption.
    if (HasFocus && ShowFocusRect)
        frame(CaptionRect.left - 2, CaptionRect.top - 1, captionWidth + 4, captionHeight + 2, 0xCC9999);
}

void QZXPButtonPrivate::drawKdeLightEdge()
{
    fill(2, 2, W - 4, 2, pal.HighlightColor);
    // Starts at row 4, right below the two-pixel band at the top, and ends at row H - 3, inside
    // the two frames.
    fill(2, 4, 2, H - 6, pal.HighlightColor);
}

// --- Caption -------------------------------------------------------------------------------

void QZXPButtonPrivate::drawCaption(int n)
{
    // Remembered so that drawPicture can repeat the caption over a background picture in the same
    // state.
    LastCaptionState = n;
    switch (n) {
    case 0:
        drawCaptionEffect(CaptionRect);
        drawText(CaptionRect, pal.TextColor);
        break;
    case 1:
        drawCaptionEffect(CaptionRect);
        drawText(CaptionRect, pal.TextOverColor);
        break;
    case 2:
        drawCaptionEffect(PressedCaptionRect);
        // PressedCaptionRect is already one pixel off, so the pressed text sits two pixels to the
        // right and down: from left = 10 it goes to 12. Look 4 needs light text on its dark
        // pressed face.
        drawText(PressedCaptionRect.moved(1, 1), ButtonType == 4 ? pal.LightColor : pal.TextOverColor);
        break;
    case 3:
        // The light copy, one pixel lower and further right, must come first; the shadow-coloured
        // text then covers it except for a thin rim, which gives the engraved look.
        drawText(PressedCaptionRect, pal.HighlightColor);
        drawText(CaptionRect, pal.ShadowColor);
        break;
    case 4:
        drawText(CaptionRect, pal.ShadowColor);
        break;
    case 5:
        drawText(CaptionRect, shadeXP(pal.XPFaceColor, -104));
        break;
    case 6:
        drawText(PressedCaptionRect, pal.HighlightColor);
        drawText(CaptionRect, pal.FaceColor);
        break;
    case 7:
        drawText(PressedCaptionRect, shade(pal.ShadowColor, -50));
        drawText(CaptionRect, pal.HighlightColor);
        break;
    default:
        break;
    }
}

// Draws shifted copies of the caption, so it has to run before the text that goes over them.
void QZXPButtonPrivate::drawCaptionEffect(const XPRect& r)
{
    if (SpecialEffect <= 0)
        return;
    quint32 basis;
    // The base is meant to match the ground behind the caption. The test of LastState works
    // because drawButton stores the state before it draws.
    if (ButtonType == 3 || ButtonType == 4 || ButtonType == 14)
        basis = pal.XPFaceColor;
    else if (ButtonType == 9 && MouseIsOver && LastState == 0 && ColorScheme != 2)
        basis = pal.SelFillColor;
    else
        basis = pal.FaceColor;
    // Effect 2 puts the light copy at the lower right and the dark one at the upper left; effect 1
    // is the reverse. Values from 3 up draw just the dark copy here. From a base of 0xC0C0C0 the
    // copies are 0xE8E8E8 and 0x989898 without soft bevel.
    drawText(r.moved(1, 1), SpecialEffect == 2 ? shade(basis, 40) : shade(basis, -40));
    if (SpecialEffect == 1)
        drawText(r.moved(-1, -1), shade(basis, 40));
    else if (SpecialEffect == 2)
        drawText(r.moved(-1, -1), shade(basis, -40));
}

// Measures the caption in the area the picture leaves free, centres it and then places the picture
// next to it. The picture size must be current beforehand, and a change of size, font, caption or
// picture position calls for a new run.
void QZXPButtonPrivate::layoutCaption()
{
    const int pw = picWidth, ph = picHeight;
    XPRect r;
    bool zentrieren = true;
    switch (PicturePosition) {
    case 0: r = {pw + 1, 1, W - 2, H - 2}; break;
    case 1: r = {1, 1, W - pw - 2, H - 2}; break;
    case 2: r = {1, ph + 1, W - 2, H - 2}; break;
    case 3: r = {1, 1, W - 2, H - ph - 2}; break;
    case 4: r = {1, 1, W - 2, H - 2}; break;
    default:
        r = PressedCaptionRect;
        zentrieren = false;
        break;
    }
    const QFontMetrics fm(q->font(), q);
    // A picture larger than the button would make the width or height negative, hence the limit at
    // zero.
    const QRect start(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
    const QRect gemessen = Caption.isEmpty()
        ? QRect(r.left, r.top, 0, 0)
        : fm.boundingRect(start, Qt::TextWordWrap | Qt::TextShowMnemonic, Caption);
    // Only the measured size is used; the text block starts at the top left of the free area and
    // is moved from there.
    CaptionRect = {r.left, r.top, r.left + gemessen.width(), r.top + gemessen.height()};
    captionWidth = CaptionRect.right - CaptionRect.left;
    captionHeight = CaptionRect.bottom - CaptionRect.top;
    if (zentrieren) {
        int dx, dy;
        if (PicturePosition == 1) {
            // Sets aside the picture's width and the gap of 4 on the right, so that caption and
            // picture are centred as one group.
            dx = W - CaptionRect.right - pw - 4;
            dy = (H - CaptionRect.bottom) / 2;
        } else if (PicturePosition == 3) {
            dx = W - CaptionRect.right;
            dy = (H - CaptionRect.bottom - ph - 4) / 2;
        } else {
            dx = W - CaptionRect.right;
            dy = (H - CaptionRect.bottom) / 2;
        }
        // dx is still the whole free width and is halved here, while dy has been halved already.
        // Example: W = 100, H = 30, a 16-pixel picture on the left and text of 40 x 14 start at
        // (17, 1). With dx = 43 and dy = 7 the caption moves to left 38, top 8, and placePicture
        // then puts the picture at 38 - 16 - 4 = 18.
        CaptionRect = CaptionRect.moved(dx / 2, dy);
    }
    PressedCaptionRect = CaptionRect.moved(1, 1);
    // Has to be last, because the picture's place is counted from the final CaptionRect.
    placePicture();
}

void QZXPButtonPrivate::updateFocusRect()
{
    XPRect f{0, 0, W, H};
    int rand = 4;
    if (ButtonType >= 7 && ButtonType <= 13)
        rand = 3;
    else if (ButtonType == 14)
        rand = 5;
    // Example for look 14 at 80 x 24: a margin of 5 gives 5, 5, 75, 19, and the shift below makes
    // it 6, 6, 76, 20. A button smaller than twice the margin gets an empty rectangle, which
    // drawFocus skips.
    f = {f.left + rand, f.top + rand, f.right - rand, f.bottom - rand};
    if (ButtonType == 14)
        f = f.moved(1, 1);
    FocusRect = f;
}

// Sets the widget's mask, so the pixels removed here are neither shown nor hit by the mouse. It
// depends on W, H and ButtonType and has to run again when one of them changes.
void QZXPButtonPrivate::buildRegion()
{
    QRegion r(0, 0, W, H);
    auto ohne = [&r](std::initializer_list<QPoint> punkte) {
        for (const QPoint& p : punkte)
            r -= QRegion(p.x(), p.y(), 1, 1);
    };
    switch (ButtonType) {
    case 1:
    case 14:
        ohne({{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}});
        break;
    case 5:
        // The two corners that neither of the shifted frames of this look touches.
        ohne({{W - 1, 0}, {0, H - 1}});
        break;
    case 3:
    case 4:
        // Three pixels per corner, which leaves the point that corners() paints as the outermost
        // one on the diagonal.
        ohne({{0, 0}, {1, 0}, {0, 1},
              {W - 2, 0}, {W - 1, 0}, {W - 1, 1},
              {0, H - 1}, {1, H - 1}, {0, H - 2},
              {W - 2, H - 1}, {W - 1, H - 1}, {W - 1, H - 2}});
        break;
    case 13:
        r = QRegion(0, 0, W, H, QRegion::Ellipse);
        break;
    default:
        break;
    }
    // At zero size there is no shape to cut, so an earlier mask is taken off instead.
    if (W > 0 && H > 0)
        q->setMask(r);
    else
        q->clearMask();
}

// --- Pictures ------------------------------------------------------------------------------

void QZXPButtonPrivate::measurePicture()
{
    // Pictures are measured in pixels at the screen's resolution, which is what a picture of
    // pixels is; the size converts one to one.
    picWidth = PictureNormal.isNull() ? 0 : PictureNormal.width();
    picHeight = PictureNormal.isNull() ? 0 : PictureNormal.height();
}

void QZXPButtonPrivate::placePicture()
{
    if (PictureNormal.isNull() && PictureOver.isNull())
        return;
    // A caption of nothing but blanks counts as none. Then, as for a background picture, the
    // picture is centred in the button.
    if (!ohneBlanks(Caption).isEmpty() && PicturePosition != 4) {
        switch (PicturePosition) {
        case 0:
            // The gap to the text is 4 pixels at the sides and 2 above or below.
            picLeft = CaptionRect.left - picWidth - 4;
            picTop = (H - picHeight) / 2;
            break;
        case 1:
            picLeft = CaptionRect.right + 4;
            picTop = (H - picHeight) / 2;
            break;
        case 2:
            picLeft = (W - picWidth) / 2;
            picTop = CaptionRect.top - picHeight - 2;
            break;
        case 3:
            picLeft = (W - picWidth) / 2;
            picTop = CaptionRect.bottom + 2;
            break;
        default:
            break;
        }
    } else {
        picLeft = (W - picWidth) / 2;
        picTop = (H - picHeight) / 2;
    }
}

// s selects the normal (0), pressed (1) or disabled (2) drawing. It must follow the drawing of the
// look, since it paints over the face and may repeat the caption.
void QZXPButtonPrivate::drawPicture(int s)
{
    // A mouse-over picture alone is not drawn, as size and place come from PictureNormal.
    if (PictureNormal.isNull())
        return;
    const int x = picLeft, y = picTop, w = picWidth, h = picHeight;
    const QImage& N = PictureNormal;
    const QImage& O = PictureOver;
    const int look = ButtonType;
    switch (s) {
    case 0:
        if (!MouseIsOver) {
            drawPictureEffect(0, N);
            // Grey outranks blending: look 9 mixes the picture with the ground only when
            // UseGreyscale is off.
            blitPicture(x, y, w, h, N, UseMaskColor, -1, false, UseGreyscale, !UseGreyscale && look == 9);
        } else if (look == 9) {
            drawPictureEffect(-1, N);
            // A shadow silhouette one pixel down and right and the picture one pixel up and left
            // make it seem to float.
            blitPicture(x + 1, y + 1, w, h, N, UseMaskColor, pal.ShadowColor, false, false, false);
            blitPicture(x - 1, y - 1, w, h, N, UseMaskColor, -1, false, false, false);
        } else if (!O.isNull()) {
            drawPictureEffect(0, O);
            blitPicture(x, y, w, h, O, UseMaskColor, -1, false, false, false);
        } else {
            drawPictureEffect(0, N);
            blitPicture(x, y, w, h, N, UseMaskColor, -1, false, false, false);
        }
        break;
    case 1:
        if (look == 9 || (look == 5 && O.isNull())) {
            drawPictureEffect(0, N);
            blitPicture(x, y, w, h, N, UseMaskColor, -1, false, false, false);
        } else if (O.isNull()) {
            drawPictureEffect(1, N);
            // Two pixels, the same distance the pressed caption moves; a mouse-over picture moves
            // by one, or not at all in look 5.
            blitPicture(x + 2, y + 2, w, h, N, UseMaskColor, -1, false, false, false);
        } else {
            const int o = look == 5 ? 0 : 1;
            blitPicture(x + o, y + o, w, h, O, UseMaskColor, -1, false, false, false);
        }
        break;
    case 2:
        if (look == 3) {
            blitPicture(x + 1, y + 1, w, h, N, UseMaskColor, -1, false, true, false);
        } else if (look == 5 || look == 6 || look == 9) {
            const quint32 c = look == 9 ? shade(pal.ShadowColor, 13) : pal.ShadowColor;
            // A colour together with darkOnly turns the picture into a silhouette of its dark
            // parts.
            blitPicture(x, y, w, h, N, UseMaskColor, c, true, false, false);
        } else {
            // The highlight copy goes first and is partly covered by the shadow one, the same
            // relief as in the disabled caption.
            blitPicture(x + 1, y + 1, w, h, N, UseMaskColor, pal.HighlightColor, true, false, false);
            blitPicture(x, y, w, h, N, UseMaskColor, pal.ShadowColor, true, false, false);
        }
        break;
    default:
        return;
    }
    // A background picture lies over the caption drawn earlier, so the caption is repeated on top.
    if (PicturePosition == 4)
        drawCaption(LastCaptionState);
}

// Draws one or two single-coloured copies of the picture before the picture itself; a shifts both
// copies along with the picture's state.
void QZXPButtonPrivate::drawPictureEffect(int a, const QImage& picture)
{
    if (SpecialEffect <= 0)
        return;
    quint32 basis;
    if (ButtonType == 3)
        basis = pal.XPFaceColor;
    else if (a == -1 && ColorScheme != 2)
        basis = pal.SelFillColor;
    else
        basis = pal.FaceColor;
    const int x = picLeft, y = picTop;
    blitPicture(x + a + 1, y + a + 1, picWidth, picHeight, picture, UseMaskColor,
                SpecialEffect == 2 ? shade(basis, 40) : shade(basis, -40), false, false, false);
    // The shadowed effect is done after its one dark copy.
    if (SpecialEffect > 2)
        return;
    blitPicture(x + a - 1, y + a - 1, picWidth, picHeight, picture, UseMaskColor,
                SpecialEffect == 2 ? shade(basis, -40) : shade(basis, 40), false, false, false);
}

// Copies the picture pixel by pixel, clipped to the image. A negative colour keeps the picture's
// own colours, optionally as grey or blended; any other value paints pixels in that one colour,
// with darkOnly just the dark ones.
void QZXPButtonPrivate::blitPicture(int x, int y, int w, int h, const QImage& picture, bool mask,
                                    qint64 colour, bool darkOnly, bool grey, bool blend)
{
    if (w <= 0 || h <= 0 || picture.isNull() || image.isNull())
        return;
    // The picture in a w x h work bitmap; a picture with transparency (an icon) is laid on the
    // mask colour at its own size, so that its transparent parts take that colour.
    QImage arbeit(w, h, QImage::Format_RGB32);
    // A bitmap smaller than w x h leaves black in the rest of the work image; a larger picture is
    // cut off, not scaled.
    arbeit.fill(Qt::black);
    {
        QPainter p(&arbeit);
        if (picture.hasAlphaChannel()) {
            p.fillRect(0, 0, w, h, XPFarbe(pal.MaskRGB));
            p.drawImage(0, 0, picture);
        } else {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, picture.convertToFormat(QImage::Format_RGB32), 0, 0, w, h);
        }
    }
    for (int py = 0; py < h; ++py) {
        const int ty = y + py;
        if (ty < 0 || ty >= image.height())
            continue;
        const QRgb* quelle = reinterpret_cast<const QRgb*>(arbeit.constScanLine(py));
        QRgb* ziel = reinterpret_cast<QRgb*>(image.scanLine(ty));
        for (int px = 0; px < w; ++px) {
            const int tx = x + px;
            if (tx < 0 || tx >= image.width())
                continue;
            const QRgb bildpunkt = quelle[px];
            const quint32 p = fromQRgb(bildpunkt);
            // Only an exact match with the mask colour is left out. Transparent parts of an icon
            // have taken that colour, so they disappear with mask on and show as mask colour with
            // it off.
            if (mask && p == pal.MaskRGB)
                continue;
            const int r = qRed(bildpunkt), g = qGreen(bildpunkt), b = qBlue(bildpunkt);
            if (colour < 0) {
                if (grey) {
                    // The red share is rounded before the sum: red 10, green 100, blue 200 give 3
                    // + 59 + 22 = 84.
                    const int v = roundEven(double(roundEven(0.3 * r)) + 0.59 * g + 0.11 * b);
                    ziel[tx] = qRgb(v, v, v);
                } else if (blend) {
                    const QRgb hinten = ziel[tx];
                    // Two parts picture to one part ground: 255 over 192 gives (510 + 192) / 3 =
                    // 234.
                    ziel[tx] = qRgb((2 * r + qRed(hinten)) / 3, (2 * g + qGreen(hinten)) / 3,
                                    (2 * b + qBlue(hinten)) / 3);
                } else {
                    ziel[tx] = bildpunkt | 0xFF000000;
                }
            } else if (darkOnly) {
                // The limit is a sum of 384, an average of 128 per channel: a grey of 128 is still
                // painted, one of 129 (sum 387) leaves the ground as it is.
                if (r + g + b <= 384)
                    ziel[tx] = toQRgb(quint32(colour));
            } else {
                ziel[tx] = toQRgb(quint32(colour));
            }
        }
    }
}
