#pragma once
// QZXPButton: a command button that paints itself in one of thirteen looks, with a caption and
// access key, an optional picture (and a second one for the mouse-over state), a mouse-over event
// pair, an optional toggle behaviour and an optional web address that a click opens.
//
// Everything is drawn into an off-screen image (Bild()); the widget is painted from it.
// Colours are OLE colour values 0x00BBGGRR or system colours 0x800000nn (XPFarben.h).
// The events are signals; their parameters are references, so a handler connected directly may
// change them (a MouseDown handler that sets Button to 0 cancels the click).
#include <functional>
#include <memory>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QUrl>
#include <QWidget>

#include "xpbutton/XPExport.h"
#include "xpbutton/XPFarben.h"
#include "xpbutton/XPPropertyBag.h"

struct QZXPButtonPrivate;

class QZBUTTONXP_EXPORT QZXPButton : public QWidget {
    Q_OBJECT
    // The control itself takes only Space; the program's key rules (an application-wide filter)
    // press a focused button of this kind on Enter through click().
    Q_CLASSINFO("Tastendruck", "Enter")
public:
    // Looks (`ButtonType`); the property takes any value, 10 and values outside 1 to 14 draw
    // the face and the picture only.
    enum ButtonTypes : qint32 {
        Windows16bit = 1,
        Windows32bit = 2,
        WindowsXP = 3,
        Mac = 4,
        JavaMetal = 5,
        Netscape6 = 6,
        SimpleFlat = 7,
        FlatHighlight = 8,
        OfficeXP = 9,
        Transparent = 11,
        Hover3D = 12,
        OvalFlat = 13,
        KDE2 = 14,
    };
    // Where the palette comes from (`ColorScheme`).
    enum ColorTypes : qint32 { UseWindows = 1, Custom = 2, ForceStandard = 3, UseContainer = 4 };
    // Place of the picture (`PicturePosition`).
    enum PicPositions : qint32 { cbLeft = 0, cbRight = 1, cbTop = 2, cbBottom = 3, cbBackground = 4 };
    // Copies of caption and picture (`SpecialEffect`).
    enum fx : qint32 { cbNone = 0, cbEmbossed = 1, cbEngraved = 2, cbShadowed = 3 };

    // A new button gets the settings of a control newly placed on a form (InitProperties).
    explicit QZXPButton(QWidget* parent = nullptr);
    ~QZXPButton() override;

    // --- Properties -------------------------------------------------------------------------
    OleColor BackColor() const;
    void setBackColor(OleColor c);
    OleColor BackOver() const;
    void setBackOver(OleColor c);
    OleColor ForeColor() const;
    void setForeColor(OleColor c);
    OleColor ForeOver() const;
    void setForeOver(OleColor c);
    OleColor MaskColor() const;
    void setMaskColor(OleColor c);
    qint32 ButtonType() const;
    void setButtonType(qint32 t);
    QString Caption() const;
    void setCaption(const QString& text);
    bool Enabled() const;
    // Hides QWidget::setEnabled on purpose; a direct call of QWidget's is followed as well.
    void setEnabled(bool on);
    // The caption font is the widget's font (setFont); these change one attribute of it.
    QFont Font() const { return font(); }
    bool FontBold() const;
    void setFontBold(bool on);
    bool FontItalic() const;
    void setFontItalic(bool on);
    bool FontUnderline() const;
    void setFontUnderline(bool on);
    qint16 FontSize() const;  // rounded to the nearest integer, halves to even
    void setFontSize(qint16 size);
    QString FontName() const;
    void setFontName(const QString& name);
    qint32 ColorScheme() const;
    void setColorScheme(qint32 s);
    bool ShowFocusRect() const;
    void setShowFocusRect(bool on);
    // 0 default pointer, 1 to 15 the usual pointer shapes, 99 the custom pointer of MouseIcon.
    qint16 MousePointer() const;
    void setMousePointer(qint16 p);
    QImage MouseIcon() const;
    void setMouseIcon(const QImage& icon);
    WId hWnd() const;
    bool SoftBevel() const;
    void setSoftBevel(bool on);
    // A picture with an alpha channel is drawn like an icon (its transparent parts take the
    // mask colour), any other like a bitmap.
    QImage PictureNormal() const;
    void setPictureNormal(const QImage& picture);
    QImage PictureOver() const;
    void setPictureOver(const QImage& picture);
    qint32 PicturePosition() const;
    void setPicturePosition(qint32 p);
    bool UseMaskColor() const;
    void setUseMaskColor(bool on);
    bool UseGreyscale() const;
    void setUseGreyscale(bool on);
    qint32 SpecialEffect() const;
    void setSpecialEffect(qint32 e);
    bool CheckBoxBehaviour() const;
    void setCheckBoxBehaviour(bool on);
    bool Value() const;
    // At run time raises Click, whatever the new value.
    void setValue(bool on);
    static QString Version() { return QStringLiteral("2.0.6"); }
    qint16 ImageIndex() const;
    void setImageIndex(qint16 i);
    // Opened after a mouse or access-key click at run time; only http, https and mailto
    // addresses, a mail address with no fields but to, cc, bcc, subject and body.
    QString Url() const;
    void setUrl(const QString& url);

    // --- Methods ----------------------------------------------------------------------------
    // Clicks the button as its access key does: Click at run time, the toggle of a check-box
    // button, the address; nothing while it is disabled or at design time.
    Q_INVOKABLE void click();
    void DisableRefresh();
    void Refresh();

    // --- Stored properties ------------------------------------------------------------------
    // Settings of a control newly placed on a form; name becomes the caption.
    void InitProperties(const QString& name);
    void ReadProperties(const XPPropertyBag& bag);
    void WriteProperties(XPPropertyBag& bag) const;

    // --- What the container supplies --------------------------------------------------------
    // Run time (true, the default) or design time. At design time the button shows its looks
    // but raises no Click and opens no address.
    bool UserMode() const;
    void setUserMode(bool on);
    // The form's default button: drawn as such, Enter in the window clicks it.
    bool Default() const;
    void setDefault(bool on);
    // The form's cancel button: Escape in the window clicks it.
    bool Cancel() const;
    void setCancel(bool on);
    // The container's ambient properties changed (also run on palette changes).
    void AmbientChanged();

    // Opens a checked address; the default hands it to the desktop (QDesktopServices).
    using UrlOpener = std::function<bool(const QUrl&)>;
    static void setUrlOpener(UrlOpener opener);  // empty restores the default
    // The address as a web or mail address, or an empty QUrl when it is anything else.
    static QUrl openableUrl(const QString& text);

    // --- State, read-only (drawing results) -------------------------------------------------
    const QImage& Bild() const;
    XPPalette Palette() const;
    QRect CaptionRect() const;
    QRect PressedCaptionRect() const;
    QRect FocusRect() const;
    QPoint PicturePos() const;
    QSize PictureSize() const;
    QString AccessKeys() const;  // the access key in lower case, or empty
    bool MouseIsOver() const;
    bool HasFocus() const;
    bool DrawingEnabled() const;
    int LastState() const;
    int LastCaptionState() const;

signals:
    void Click();
    void MouseDown(short& Button, short& Shift, float& X, float& Y);
    void MouseMove(short& Button, short& Shift, float& X, float& Y);
    void MouseUp(short& Button, short& Shift, float& X, float& Y);
    void KeyPress(short& KeyAscii);
    void KeyDown(short& KeyCode, short& Shift);
    void KeyUp(short& KeyCode, short& Shift);
    void MouseOver();
    void MOUSEOUT();
    void GotFocus();
    void LostFocus();
    // A property the container should save changed (the storage key, "PICO" for PictureOver).
    void PropertyChanged(const QString& name);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    friend struct QZXPButtonPrivate;
    std::unique_ptr<QZXPButtonPrivate> d;
};
