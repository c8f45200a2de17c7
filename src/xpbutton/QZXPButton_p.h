#pragma once
// Inner state and drawing engine of QZXPButton (not part of the library's interface).
#include <QImage>
#include <QPointer>
#include <QString>

#include "xpbutton/QZXPButton.h"
#include "xpbutton/XPFarben.h"

// A rectangle as left, top, right, bottom; right and bottom are excluded.
struct XPRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    QRect toQRect() const { return QRect(left, top, right - left, bottom - top); }
    XPRect moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
};

struct QZXPButtonPrivate {
    explicit QZXPButtonPrivate(QZXPButton* owner) : q(owner) {}
    QZXPButton* q;

    // Property values.
    qint32 ButtonType = 0, ColorScheme = 0, PicturePosition = 0, SpecialEffect = 0;
    int H = 0, W = 0;  // client size from the last resize
    OleColor BackColor = 0, BackOver = 0, ForeColor = 0, ForeOver = 0, MaskColor = 0;
    bool UseMaskColor = false, UseGreyscale = false;
    bool HandFlag = false;
    QImage PictureNormal, PictureOver, MouseIcon;
    QImage background;  // the parent's pixels under a transparent button
    bool backgroundCreated = false;
    QString Caption, Url;
    XPRect CaptionRect, PressedCaptionRect, FocusRect;
    int captionWidth = 0, captionHeight = 0;
    int picLeft = 0, picTop = 0, picWidth = 0, picHeight = 0;
    quint8 LastButton = 0, LastKey = 0;
    bool Enabled = false, SoftBevel = false, HasFocus = false, ShowFocusRect = false;
    XPPalette pal;
    quint8 LastState = 0;
    QString LastCaption;
    bool DrawingEnabled = false, MouseIsOver = false, InCapture = false;
    qint32 LastCaptionState = 0;
    bool CheckBoxBehaviour = false, Value = false;
    qint16 ImageIndex = 0;
    qint16 MousePointer = 0;

    // Container side.
    bool userMode = true;
    bool displayAsDefault = false;
    bool cancel = false;
    QPointer<QWidget> filteredWindow;  // window whose Enter/Escape keys we watch

    // Input bookkeeping.
    bool overWatch = false;            // mouse-over watch running (replaces the poll timer)
    Qt::MouseButton pressedButton = Qt::NoButton;  // press in progress that may end in a click
    bool applyingFont = false;         // a property setter is changing the font
    QString accessKey;
    int shortcutId = 0;

    QImage image;  // the off-screen picture of the button

    // Steps shared by the setters and the input handling.
    void calcColors();
    void layoutCaption();
    void measurePicture();
    void placePicture();
    void setAccessKey();
    void buildRegion();
    void captureBackground();
    void applyFont(const QFont& f);
    void applyCursor();  // the pointer of MousePointer (and MouseIcon for 99)
    void notify(const char* key) { emit q->PropertyChanged(QString::fromLatin1(key)); }
    void redrawNormal() { drawButton(0, true); }
    void redrawAsBefore() { drawButton(LastState, true); }
    void updateFocusRect();
    void watchWindowKeys();
    // The click after a mouse release or an access key.
    void platformClick();
    void pressed(short button, short shift, float x, float y);
    bool isMouseOver(const QPoint& p) const;
    void mouseEntered();
    void mouseLeft();

    // Drawing engine.
    void drawButton(int state, bool force);
    void drawNormal();
    void drawPressed();
    void drawDisabled();
    void drawCaption(int n);
    void drawCaptionEffect(const XPRect& r);
    void drawText(const XPRect& r, quint32 colour);
    void drawFocus();
    void drawXPInnerFrame();
    void drawMacFrame();
    void drawJavaFocus();
    void drawKdeLightEdge();
    void drawBackground();
    void drawOval(quint32 pen, quint32 fill);
    void drawPicture(int s);
    void drawPictureEffect(int a, const QImage& picture);
    void blitPicture(int x, int y, int w, int h, const QImage& picture, bool mask, qint64 colour,
                     bool darkOnly, bool grey, bool blend);
    // Shown as the form's default: the focused button, or the default button while the focus
    // is not on another button of the window.
    bool isDefault() const;

    // Primitives on the image.
    void fill(int x, int y, int w, int h, quint32 c);
    void frame(int x, int y, int w, int h, quint32 c);
    void line(int x1, int y1, int x2, int y2, quint32 c);
    void pixel(int x, int y, quint32 c);
    void bevel(quint32 c1, quint32 c2, quint32 c3, quint32 c4, bool inset, bool single);
    void corners(quint32 k);
    quint32 shade(quint32 c, int d) const { return ShadeColor(c, d, false, SoftBevel); }
    quint32 shadeXP(quint32 c, int d) const { return ShadeColor(c, d, true, SoftBevel); }
};
