// QZXPButton: properties, stored properties, input handling and lifecycle. The drawing is in
// XPZeichnen.cpp.
#include "xpbutton/QZXPButton.h"

#include <cmath>

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QUrlQuery>

#include "xpbutton/QZXPButton_p.h"

namespace {

// The opener used until setUrlOpener installs another one: it hands the address to the desktop's
// own program for it. The result only tells whether that worked; platformClick, the caller, does
// not look at it.
bool defaultOpener(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

// One opener for the whole process, shared by every button and created on first use. It is
// returned by reference so that setUrlOpener can replace it in place.
QZXPButton::UrlOpener& urlOpener()
{
    static QZXPButton::UrlOpener opener = defaultOpener;
    return opener;
}

// The number of a single button in the mouse signals. Other buttons, such as the side buttons,
// give 0; the values are the same bits that vbButtons adds up for held buttons.
short vbButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// The held buttons as a sum of bits: left and right together give 1 + 2 = 3. mouseMoveEvent relies
// on this, since a value above 1 means that something other than the left button alone is down.
short vbButtons(Qt::MouseButtons b)
{
    short out = 0;
    if (b & Qt::LeftButton)
        out |= 1;
    if (b & Qt::RightButton)
        out |= 2;
    if (b & Qt::MiddleButton)
        out |= 4;
    return out;
}

// The modifier keys as a sum of bits: Shift with Ctrl gives 3, Shift with Alt gives 5. The keypad
// flag and other modifiers are dropped.
short vbShift(Qt::KeyboardModifiers m)
{
    short out = 0;
    if (m & Qt::ShiftModifier)
        out |= 1;
    if (m & Qt::ControlModifier)
        out |= 2;
    if (m & Qt::AltModifier)
        out |= 4;
    return out;
}

// The key code of the keyboard events (the platform's virtual key numbers); 0 for keys that
// have none here.
short vbKeyCode(const QKeyEvent* e)
{
    const int k = e->key();
    // For letters Qt's key number is already the code wanted here (A is 65), whether or not Shift
    // is held, so it is passed through.
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return short(k);
    // Digits of the number pad have codes of their own: 5 on the pad gives 96 + 5 = 101, 5 in the
    // main row stays 53.
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return short((e->modifiers() & Qt::KeypadModifier) ? 96 + (k - Qt::Key_0) : k);
    // The function keys run on without a gap: F1 gives 112, F24 gives 135.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return short(112 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // No keypad check here: plus, minus and asterisk give the number pad's codes wherever they
    // were typed.
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    default: return 0;
    }
}

// Pointer numbers to cursor shapes. applyCursor deals with 0 and 99 before calling this; 1 and
// unknown numbers end up as the plain arrow.
Qt::CursorShape cursorShape(qint16 p)
{
    switch (p) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 4: return Qt::ArrowCursor;
    case 5: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    case 15: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

// Reading one stored key: a missing key gives the default, a value of the wrong kind leaves the
// field as it was.
bool leseZahl(const XPPropertyBag& bag, const char* key, qint64 standard, qint64& out)
{
    const QVariant v = bag.ReadProperty(QString::fromLatin1(key), standard);
    bool ok = false;
    qint64 n = 0;
    // A truth value would convert to 0 or 1 without an error, so it is refused before the
    // conversion. Text that holds a number, such as "12", is accepted.
    if (v.typeId() == QMetaType::Bool)
        return false;
    n = v.toLongLong(&ok);
    if (!ok)
        return false;
    out = n;
    return true;
}

// Accepts real truth values, whole numbers (anything but 0 is true, so -1 counts as true) and the
// English and German words in any case, with blanks around them. Other text, "2" for instance, is
// refused and leaves `out` alone.
bool leseWahr(const XPPropertyBag& bag, const char* key, bool standard, bool& out)
{
    const QVariant v = bag.ReadProperty(QString::fromLatin1(key), standard);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        out = v.toBool();
        return true;
    case QMetaType::QString: {
        const QString s = v.toString().trimmed().toLower();
        if (s == u"true" || s == u"wahr" || s == u"-1" || s == u"1") { out = true; return true; }
        if (s == u"false" || s == u"falsch" || s == u"0") { out = false; return true; }
        return false;
    }
    default:
        return false;
    }
}

// Whatever Qt can turn into text is taken, so a stored number 12 arrives as "12". A missing key
// gives an empty text.
bool leseText(const XPPropertyBag& bag, const char* key, QString& out)
{
    const QVariant v = bag.ReadProperty(QString::fromLatin1(key), QString());
    if (v.typeId() != QMetaType::QString && !v.canConvert<QString>())
        return false;
    out = v.toString();
    return true;
}

// Takes an image or a pixmap and always hands on an image. A missing key gives a null image, which
// means no picture; a value of another kind returns false and the caller keeps the picture it has.
bool leseBild(const XPPropertyBag& bag, const char* key, QImage& out)
{
    const QVariant v = bag.ReadProperty(QString::fromLatin1(key), QImage());
    if (v.typeId() == QMetaType::QImage) {
        out = v.value<QImage>();
        return true;
    }
    if (v.typeId() == QMetaType::QPixmap) {
        out = v.value<QPixmap>().toImage();
        return true;
    }
    return false;
}

} // namespace

// --- Lifecycle -----------------------------------------------------------------------------

QZXPButton::QZXPButton(QWidget* parent) : QWidget(parent), d(std::make_unique<QZXPButtonPrivate>(this))
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, and mouseMoveEvent could not
    // notice the mouse crossing the edge of the button's mask.
    setMouseTracking(true);
    // Tells Qt not to clear the area before painting, so paintEvent has to cover the whole widget
    // itself; pixels it leaves out would show old content.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(127, 30);  // the design size
    // focusInEvent and focusOutEvent already redraw this button for its own focus changes, so
    // those are skipped here. The rest matters only to a default button, and only if the old or
    // the new focus widget is in its window; isDefault depends on exactly that.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* alt, QWidget* neu) {
        // Which button shows as the default depends on where the focus is.
        if (!d->displayAsDefault || alt == this || neu == this)
            return;
        const QWidget* fenster = window();
        if ((alt && alt->window() == fenster) || (neu && neu->window() == fenster))
            d->redrawAsBefore();
    });
    InitProperties(QString());
}

QZXPButton::~QZXPButton()
{
    // QWidget's destructor may still move the focus; this button must not answer any more.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    d->DrawingEnabled = false;
    if (d->filteredWindow)
        d->filteredWindow->removeEventFilter(this);
}

// Values of a newly created button. The fields are set directly, not through the setters, so
// nothing is drawn and no change is notified.
void QZXPButton::InitProperties(const QString& name)
{
    d->ColorScheme = 1;
    d->Enabled = true;
    d->ShowFocusRect = true;
    d->UseMaskColor = true;
    d->Caption = name;
    QFont f = font();
    f.setFamily(QStringLiteral("MS Sans Serif"));
    d->applyFont(f);
    d->ButtonType = 3;
    // Has to come after ColorScheme and ButtonType, which it reads, and before ForeColor, which
    // takes its start value from the palette computed here. The colours assigned below reach the
    // palette at the next calcColors, at the latest in showEvent.
    d->calcColors();
    d->BackColor = 0xFFFFFF;
    d->BackOver = d->BackColor;
    d->ForeColor = d->pal.TextColor;
    d->ForeOver = 0xFF0000;
    d->MaskColor = 0xFFFFFF;
    d->updateFocusRect();
    d->layoutCaption();
    // True for a button set up here, false once ReadProperties has run; WriteProperties stores it
    // under HAND.
    d->HandFlag = true;
    d->ImageIndex = 0;
}

// Loads a stored button. First the plain fields are filled without any setter, so no change is
// notified; then everything derived from them (enabled state, picture size, focus frame, caption
// layout, region, access key, palette) is rebuilt once at the end. The defaults belong to the
// stored format and differ from InitProperties: a missing BTYPE means 2, while a new button starts
// with 3.
void QZXPButton::ReadProperties(const XPPropertyBag& bag)
{
    qint64 n = 0;
    bool b = false;
    QString s;
    QImage bild;
    if (leseZahl(bag, "BTYPE", 2, n)) d->ButtonType = qint32(n);
    if (leseText(bag, "TX", s)) d->Caption = s;
    if (leseWahr(bag, "ENAB", true, b)) d->Enabled = b;
    {
        const QVariant v = bag.ReadProperty(QStringLiteral("FONT"), font());
        // A stored value that is not a font is skipped, and the font the widget has stays.
        if (v.typeId() == QMetaType::QFont)
            d->applyFont(v.value<QFont>());
    }
    if (leseZahl(bag, "COLTYPE", 1, n)) d->ColorScheme = qint32(n);
    if (leseWahr(bag, "FOCUSR", true, b)) d->ShowFocusRect = b;
    if (leseZahl(bag, "BCOL", TranslateColor(XPSystemfarbe::Buttonflaeche), n)) d->BackColor = OleColor(n);
    // The default is the BackColor read one line above, so the order counts: a bag with BCOL = 255
    // and no BCOLO gives both colours 255. FCOL and FCOLO work the same way.
    if (leseZahl(bag, "BCOLO", d->BackColor, n)) d->BackOver = OleColor(n);
    if (leseZahl(bag, "FCOL", TranslateColor(XPSystemfarbe::Buttontext), n)) d->ForeColor = OleColor(n);
    if (leseZahl(bag, "FCOLO", d->ForeColor, n)) d->ForeOver = OleColor(n);
    if (leseZahl(bag, "MCOL", 0xC0C0C0, n)) d->MaskColor = OleColor(n);
    // The range is checked before narrowing; a stored 70000 would otherwise turn into 4464. Out of
    // range, the old pointer number stays.
    if (leseZahl(bag, "MPTR", 0, n) && n >= -32768 && n <= 32767) d->MousePointer = qint16(n);
    if (leseBild(bag, "MICON", bild)) d->MouseIcon = bild;
    // Waits until both the number and the icon are read, since pointer 99 needs the icon.
    d->applyCursor();
    if (leseBild(bag, "PICN", bild)) d->PictureNormal = bild;
    if (leseBild(bag, "PICH", bild)) d->PictureOver = bild;
    if (leseWahr(bag, "UMCOL", true, b)) d->UseMaskColor = b;
    if (leseWahr(bag, "SOFT", false, b)) d->SoftBevel = b;
    if (leseZahl(bag, "PICPOS", 0, n)) d->PicturePosition = qint32(n);
    if (leseWahr(bag, "NGREY", false, b)) d->UseGreyscale = b;
    if (leseZahl(bag, "FX", 0, n)) d->SpecialEffect = qint32(n);
    if (leseWahr(bag, "CHECK", false, b)) d->CheckBoxBehaviour = b;
    if (leseWahr(bag, "VALUE", false, b)) d->Value = b;
    if (leseText(bag, "URL", s)) d->Url = s;
    d->HandFlag = false;  // a loaded control
    // The base class's version on purpose: the button's own setEnabled would also notify ENAB.
    // d->Enabled is already set, so changeEvent finds both equal and does not draw again.
    QWidget::setEnabled(d->Enabled);
    d->measurePicture();
    d->updateFocusRect();
    d->layoutCaption();
    d->buildRegion();
    d->setAccessKey();
    if (leseZahl(bag, "ImageIndex", 0, n) && n >= -32768 && n <= 32767)
        d->ImageIndex = qint16(n);
    d->calcColors();
    d->redrawNormal();
}

// The keys are the storage format and have to match those in ReadProperties; a renamed key is not
// found on loading and falls back to its default. ImageIndex is the one value handed over together
// with a default.
void QZXPButton::WriteProperties(XPPropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("BTYPE"), qint32(d->ButtonType));
    bag.WriteProperty(QStringLiteral("TX"), d->Caption);
    bag.WriteProperty(QStringLiteral("ENAB"), d->Enabled);
    bag.WriteProperty(QStringLiteral("FONT"), font());
    bag.WriteProperty(QStringLiteral("COLTYPE"), qint32(d->ColorScheme));
    bag.WriteProperty(QStringLiteral("FOCUSR"), d->ShowFocusRect);
    bag.WriteProperty(QStringLiteral("BCOL"), quint32(d->BackColor));
    bag.WriteProperty(QStringLiteral("BCOLO"), quint32(d->BackOver));
    bag.WriteProperty(QStringLiteral("FCOL"), quint32(d->ForeColor));
    bag.WriteProperty(QStringLiteral("FCOLO"), quint32(d->ForeOver));
    bag.WriteProperty(QStringLiteral("MCOL"), quint32(d->MaskColor));
    bag.WriteProperty(QStringLiteral("MPTR"), QVariant::fromValue<short>(d->MousePointer));
    bag.WriteProperty(QStringLiteral("MICON"), d->MouseIcon);
    bag.WriteProperty(QStringLiteral("PICN"), d->PictureNormal);
    bag.WriteProperty(QStringLiteral("PICH"), d->PictureOver);
    bag.WriteProperty(QStringLiteral("UMCOL"), d->UseMaskColor);
    bag.WriteProperty(QStringLiteral("SOFT"), d->SoftBevel);
    bag.WriteProperty(QStringLiteral("PICPOS"), qint32(d->PicturePosition));
    bag.WriteProperty(QStringLiteral("NGREY"), d->UseGreyscale);
    bag.WriteProperty(QStringLiteral("FX"), qint32(d->SpecialEffect));
    bag.WriteProperty(QStringLiteral("HAND"), d->HandFlag);
    bag.WriteProperty(QStringLiteral("CHECK"), d->CheckBoxBehaviour);
    bag.WriteProperty(QStringLiteral("VALUE"), d->Value);
    bag.WriteProperty(QStringLiteral("URL"), d->Url);
    bag.WriteProperty(QStringLiteral("ImageIndex"), QVariant::fromValue<short>(d->ImageIndex),
                      QVariant::fromValue<short>(0));
}

void QZXPButton::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (d->ButtonType == 11 && !d->backgroundCreated) {
        // At least 1 by 1 pixel, because an image with a zero side is null and cannot be painted
        // on.
        d->background = QImage(std::max(d->W, 1), std::max(d->H, 1), QImage::Format_RGB32);
        d->background.fill(Qt::black);
        // Has to be set before the capture, which returns at once while this flag is false.
        d->backgroundCreated = true;
        d->captureBackground();
    }
    // Drawing is switched on before the first redraw, and the palette is computed afresh because
    // colours may have changed while the button was hidden.
    d->DrawingEnabled = true;
    d->calcColors();
    d->redrawNormal();
    // The button may have been put into another window since setDefault or setCancel was called;
    // this moves the key filter to the window it is shown in.
    d->watchWindowKeys();
}

void QZXPButton::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    d->DrawingEnabled = false;
    // A hidden button is no longer under the mouse.
    if (d->overWatch)
        d->mouseLeft();
}

void QZXPButton::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // captureBackground sets this flag while it renders the parent. A size change arriving in that
    // time is ignored, so that no layout or drawing starts in the middle of the capture.
    if (d->InCapture)
        return;
    d->W = width();
    d->H = height();
    d->updateFocusRect();
    d->layoutCaption();
    d->buildRegion();
    if (d->H != 0)
        d->redrawNormal();
}

// Only copies the finished picture; the look itself is produced earlier by the drawing steps.
// Before the first drawing there is no picture, and the face colour fills the area.
void QZXPButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (d->image.isNull())
        p.fillRect(rect(), XPFarbe(d->pal.FaceColor));
    else
        p.drawImage(0, 0, d->image);
}

void QZXPButton::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    switch (e->type()) {
    // This event also comes when a parent is disabled. WA_ForceDisabled tells only about the
    // button's own setting, so with a disabled parent d->Enabled stays true and the property keeps
    // its value.
    case QEvent::EnabledChange: {
        // QWidget::setEnabled called directly: follow it.
        const bool eigen = !testAttribute(Qt::WA_ForceDisabled);
        // isEnabled covers both causes, the button's own setting and a disabled parent, so the
        // hover look ends in either case and MOUSEOUT is raised.
        if (!isEnabled() && d->overWatch)
            d->mouseLeft();
        if (eigen != d->Enabled) {
            d->Enabled = eigen;
            d->redrawNormal();
        }
        break;
    }
    case QEvent::FontChange:
        // Only fonts that come from outside, through QWidget::setFont or inherited from a parent,
        // are answered here. For applyFont the flag is set, and its callers do the layout and
        // drawing themselves.
        if (!d->applyingFont) {
            d->layoutCaption();
            d->redrawNormal();
            d->notify("FONT");
        }
        break;
    case QEvent::PaletteChange:
        AmbientChanged();
        break;
    default:
        break;
    }
}

// --- Steps shared by setters and input --------------------------------------------------------

void QZXPButtonPrivate::calcColors()
{
    XPFarbeingaben e;
    e.ColorScheme = ColorScheme;
    e.BackColor = BackColor;
    e.ForeColor = ForeColor;
    e.ForeOver = ForeOver;
    e.MaskColor = MaskColor;
    e.ButtonType = ButtonType;
    e.SoftBevel = SoftBevel;
    // Scheme 4 takes its colours from the container. The parent's own colour roles are asked, so a
    // parent that paints itself with another role than Window is matched too; without a parent the
    // application's palette serves.
    if (ColorScheme == 4) {
        const QWidget* eltern = q->parentWidget();
        const QPalette pa = eltern ? eltern->palette() : QGuiApplication::palette();
        e.containerBack = XPRgb(pa.color(eltern ? eltern->backgroundRole() : QPalette::Window));
        e.containerText = XPRgb(pa.color(eltern ? eltern->foregroundRole() : QPalette::WindowText));
    }
    pal = CalcColors(e);
}

void QZXPButtonPrivate::applyCursor()
{
    // Pointer 0, and 99 without an icon, give the cursor back to the widget above. Set an icon
    // first or the number first: both setters lead here, so the order does not matter.
    if (MousePointer == 0 || (MousePointer == 99 && MouseIcon.isNull()))
        q->unsetCursor();
    else if (MousePointer == 99)
        q->setCursor(QCursor(QPixmap::fromImage(MouseIcon)));
    else
        q->setCursor(cursorShape(MousePointer));
}

void QZXPButtonPrivate::applyFont(const QFont& f)
{
    // setFont sends the FontChange event before it returns, and changeEvent must see the flag
    // during that time. The earlier value is put back instead of false, so a nested call does not
    // clear it too soon.
    const bool vorher = applyingFont;
    applyingFont = true;
    q->setFont(f);
    applyingFont = vorher;
}

void QZXPButtonPrivate::setAccessKey()
{
    // The old shortcut has to go first; once its id is overwritten it could no longer be released,
    // and the former key would go on triggering the button.
    if (shortcutId != 0)
        q->releaseShortcut(shortcutId);
    shortcutId = 0;
    accessKey.clear();
    const QString& c = Caption;
    if (c.size() < 2)
        return;
    // A single & marks the next character: "&Save" gives the key "s" and the shortcut Alt+S. An &
    // at the very end marks nothing.
    qsizetype p = c.indexOf(QLatin1Char('&'));
    if (p < 0 || p == c.size() - 1)
        return;
    // A doubled && stands for a visible & and is stepped over once: in "A&&B &Close" the pair is
    // at 1, the search goes on at 3, finds the & at 5 and takes "c". If a second pair follows
    // instead, there is no access key.
    if (c.at(p + 1) == QLatin1Char('&')) {
        p = c.indexOf(QLatin1Char('&'), p + 2);
        if (p < 0 || p == c.size() - 1)
            return;
        if (c.at(p + 1) == QLatin1Char('&'))
            return;
    }
    const QChar k = c.at(p + 1);
    accessKey = QString(k).toLower();
    // Qt numbers its letter keys by their capitals, so the shortcut needs upper case while
    // accessKey keeps lower case.
    const int taste = int(QString(k).toUpper().at(0).unicode());
    shortcutId = q->grabShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(taste))));
}

void QZXPButtonPrivate::captureBackground()
{
    // The parent's own drawing (without its other controls) under the button becomes the face
    // of a transparent button.
    if (!backgroundCreated)
        return;
    QWidget* eltern = q->parentWidget();
    if (!eltern)
        return;
    InCapture = true;
    // Parts the parent does not paint keep the face colour instead of an earlier capture.
    background.fill(XPFarbe(pal.FaceColor));
    {
        QPainter p(&background);
        // The region is in the parent's coordinates and its top left corner lands on 0,0: for a
        // button at 40,20 the parent's pixel 40,20 becomes the image's first pixel.
        // DrawWindowBackground without DrawChildren keeps this button out of its own background.
        eltern->render(&p, QPoint(0, 0), QRegion(q->geometry()), QWidget::DrawWindowBackground);
    }
    InCapture = false;
}

// Keeps the event filter on the right window: needed only for a default or cancel button, and not
// when the button is a window itself. To be called after each change of either flag; repeated
// calls for the same window do nothing.
void QZXPButtonPrivate::watchWindowKeys()
{
    QWidget* fenster = (displayAsDefault || cancel) && q->window() != q ? q->window() : nullptr;
    if (filteredWindow == fenster)
        return;
    if (filteredWindow)
        filteredWindow->removeEventFilter(q);
    filteredWindow = fenster;
    if (fenster)
        fenster->installEventFilter(q);
}

// Whether the button should look like the default one. The focused button does. Otherwise a
// default button does unless another QZXPButton of the same window has the focus: with the focus
// in a text field it keeps the look, with the focus on a neighbouring button it gives it up.
bool QZXPButtonPrivate::isDefault() const
{
    if (HasFocus)
        return true;
    if (!displayAsDefault)
        return false;
    const QWidget* fokus = QApplication::focusWidget();
    return !(fokus && fokus != q && fokus->window() == q->window() && qobject_cast<const QZXPButton*>(fokus));
}

bool QZXPButtonPrivate::isMouseOver(const QPoint& p) const
{
    if (!q->rect().contains(p))
        return false;
    // An empty mask means the button has none and the whole rectangle counts. With a mask, points
    // cut off by it, at the corners for example, are outside.
    const QRegion m = q->mask();
    return m.isEmpty() || m.contains(p);
}

// Two flags are set because they part later: overWatch stays true until mouseLeft and tells
// callers that a MOUSEOUT is due, while mouseMoveEvent can clear MouseIsOver during a drag. The
// signal comes last, so its handler already sees the new state.
void QZXPButtonPrivate::mouseEntered()
{
    overWatch = true;
    MouseIsOver = true;
    redrawNormal();
    emit q->MouseOver();
}

void QZXPButtonPrivate::mouseLeft()
{
    overWatch = false;
    MouseIsOver = false;
    redrawNormal();
    emit q->MOUSEOUT();
}

// Common to a real press and the second press of a double click. MouseDown goes out before the
// pressed look is drawn, and LastButton then decides in platformClick whether a click counts. The
// right button (2) leaves the look alone.
void QZXPButtonPrivate::pressed(short button, short shift, float x, float y)
{
    QPointer<QZXPButton> selbst(q);
    emit q->MouseDown(button, shift, x, y);
    if (!selbst)
        return;  // the handler deleted the button
    LastButton = quint8(button);
    if (button != 2)
        drawButton(2, false);
}

// The one way to a Click for the mouse, the access key, click() and the window's Enter and Escape.
// Callers without a mouse press set LastButton to 1 first, otherwise the check below turns them
// away after, say, a right click.
void QZXPButtonPrivate::platformClick()
{
    // At design time a click only shows the look: no Click, no address.
    if (LastButton != 1 || !Enabled || !userMode)
        return;
    QPointer<QZXPButton> selbst(q);
    // Value changes before the drawing and before the signal, so both the picture and a Click
    // handler see the new state.
    if (CheckBoxBehaviour)
        Value = !Value;
    redrawNormal();
    // Painted at once and not later from the event loop, so the look is right even while a Click
    // handler runs for a long time.
    q->repaint();
    emit q->Click();
    // The address is looked at only after the handler has returned, so a handler can still change
    // or clear it for this very click.
    if (!selbst || Url.isEmpty())
        return;
    const QUrl adresse = QZXPButton::openableUrl(Url);
    if (adresse.isEmpty())
        return;  // not a web or mail address: nothing is opened
    if (const auto& oeffnen = urlOpener())
        oeffnen(adresse);
}

// --- Input -------------------------------------------------------------------------------------

void QZXPButton::mousePressEvent(QMouseEvent* e)
{
    d->pressedButton = e->button();
    const QPointF p = e->position();
    d->pressed(vbButton(e->button()), vbShift(e->modifiers()), float(p.x()), float(p.y()));
}

void QZXPButton::mouseReleaseEvent(QMouseEvent* e)
{
    short button = vbButton(e->button());
    short shift = vbShift(e->modifiers());
    float x = float(e->position().x()), y = float(e->position().y());
    // Decided before MouseUp is raised, because its handler may move or resize the button. A click
    // needs the same button for press and release and a release over the button; dragging off
    // before letting go cancels it.
    const bool klick = e->button() == d->pressedButton && d->isMouseOver(e->position().toPoint());
    d->pressedButton = Qt::NoButton;
    QPointer<QZXPButton> selbst(this);
    emit MouseUp(button, shift, x, y);
    if (!selbst)
        return;
    // The order seen by the program is MouseDown, MouseUp, Click, with the look already back to
    // normal when Click comes.
    if (button != 2)
        d->drawButton(0, false);
    if (klick)
        d->platformClick();
}

void QZXPButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The second press of a double click: pressed look, and the release comes to the button
    // (it has the mouse while a button is held); it raises no second Click.
    d->pressedButton = Qt::NoButton;
    if (d->LastButton != 1 || e->button() != Qt::LeftButton)
        return;
    // With pressedButton cleared above, the release matches no press and so makes no click.
    // Modifiers and position are not passed on here: MouseDown gets zeros.
    d->pressed(1, 0, 0.0f, 0.0f);
}

void QZXPButton::mouseMoveEvent(QMouseEvent* e)
{
    short button = vbButtons(e->buttons());
    short shift = vbShift(e->modifiers());
    float x = float(e->position().x()), y = float(e->position().y());
    QPointer<QZXPButton> selbst(this);
    emit MouseMove(button, shift, x, y);
    // With the right or middle button held, alone or with others, only the signal is raised and
    // the look stays.
    if (!selbst || button > 1)
        return;
    // While a button is held the move events keep coming from outside the widget, so this also
    // takes back the pressed look when the mouse is dragged off.
    if (!d->isMouseOver(e->position().toPoint())) {
        d->drawButton(0, false);
        if (d->overWatch)
            d->mouseLeft();
        return;
    }
    if (button == 0 && !d->MouseIsOver) {
        d->mouseEntered();
    } else if (button == 1) {
        // Drawn as hovered and pressed, then the flag is cleared again. The first move after the
        // release therefore finds it false and goes through mouseEntered, which restores the hover
        // look.
        d->MouseIsOver = true;
        d->drawButton(2, false);
        d->MouseIsOver = false;
    }
}

void QZXPButton::enterEvent(QEnterEvent* e)
{
    QWidget::enterEvent(e);
    // Entering with a button held, in the course of a drag, does not start the hover look, nor
    // does entering through a part cut off by the mask; mouseMoveEvent catches up once the mouse
    // is really over the button.
    if (QGuiApplication::mouseButtons() == Qt::NoButton && !d->MouseIsOver
        && d->isMouseOver(e->position().toPoint()))
        d->mouseEntered();
}

void QZXPButton::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    if (d->overWatch)
        d->mouseLeft();
}

void QZXPButton::click()
{
    // isEnabled also covers a disabled parent; platformClick itself checks only the button's own
    // property.
    if (!isEnabled())
        return;
    d->LastButton = 1;
    d->platformClick();
}

void QZXPButton::keyPressEvent(QKeyEvent* e)
{
    short code = vbKeyCode(e);
    short shift = vbShift(e->modifiers());
    QPointer<QZXPButton> selbst(this);
    emit KeyDown(code, shift);
    if (!selbst)
        return;
    // Remembered for keyReleaseEvent, which accepts space only after a press of space. The codes
    // go no higher than 145, so a byte is enough.
    d->LastKey = quint8(code & 0xFF);
    bool genommen = true;
    switch (code) {
    case 32:
        d->drawButton(2, false);
        break;
    case 37:
    case 38:
        focusNextPrevChild(false);
        break;
    case 39:
    case 40:
        focusNextPrevChild(true);
        break;
    default:
        // Space is the button's key; Enter and the other keys do nothing here (Enter goes on to
        // the window, whose default button answers it).
        genommen = false;
        break;
    }
    // Asked a second time because moving the focus raises LostFocus, and a handler of that signal
    // may delete the button as well.
    if (!selbst)
        return;
    // Keys without text, such as arrows and function keys, raise KeyDown but no KeyPress.
    if (!e->text().isEmpty()) {
        short ascii = short(e->text().at(0).unicode());
        emit KeyPress(ascii);
    }
    // Ignored keys travel on to the parents, and that is how Enter and Escape reach the window
    // where eventFilter waits for them.
    if (!genommen)
        e->ignore();
}

void QZXPButton::keyReleaseEvent(QKeyEvent* e)
{
    if (e->isAutoRepeat())
        return;  // a held key repeats its press only
    short code = vbKeyCode(e);
    short shift = vbShift(e->modifiers());
    QPointer<QZXPButton> selbst(this);
    emit KeyUp(code, shift);
    if (!selbst)
        return;
    // Space clicks on release, and only if it was also the last key pressed on this button. Click
    // is raised directly here instead of through platformClick, so LastButton plays no part and
    // Url is not opened.
    if (code == 32 && d->LastKey == 32) {
        const bool laufzeit = d->userMode;
        if (laufzeit && d->CheckBoxBehaviour)
            d->Value = !d->Value;
        d->drawButton(0, false);
        repaint();
        if (laufzeit)
            emit Click();
    } else {
        e->ignore();
    }
}

void QZXPButton::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // Set before the redraw, since isDefault reads it; focusOutEvent keeps the same order.
    d->HasFocus = true;
    d->redrawAsBefore();
    emit GotFocus();
}

void QZXPButton::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    d->HasFocus = false;
    d->redrawAsBefore();
    emit LostFocus();
}

bool QZXPButton::event(QEvent* e)
{
    if (e->type() == QEvent::Shortcut) {
        auto* se = static_cast<QShortcutEvent*>(e);
        // The id is compared because a subclass or the program may grab further shortcuts on this
        // widget; those go on to the base class.
        if (d->shortcutId != 0 && se->shortcutId() == d->shortcutId) {
            d->LastButton = 1;
            d->platformClick();
            return true;
        }
    }
    return QWidget::event(e);
}

// Enter clicks the default button and Escape the cancel button, wherever the focus is in the
// window. The window sees only keys that the focused widget and those above it did not accept, so
// a field that uses Enter itself keeps it.
bool QZXPButton::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == d->filteredWindow && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        const int k = ke->key();
        // Enter on the number pad carries the keypad flag, which is masked out; Ctrl, Shift or Alt
        // together with the key prevent the click.
        const bool ohneZusatz = (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        const bool enter = (k == Qt::Key_Return || k == Qt::Key_Enter) && d->displayAsDefault;
        const bool escape = k == Qt::Key_Escape && d->cancel;
        if (ohneZusatz && (enter || escape) && isVisible() && isEnabled() && d->Enabled) {
            d->LastButton = 1;
            d->platformClick();
            // The key is used up, so the window's own handling, such as a dialog closing on
            // Escape, does not run as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// --- Properties --------------------------------------------------------------------------------

OleColor QZXPButton::BackColor() const { return d->BackColor; }
// At design time the hover colour follows the new colour, so BackOver has to be set after it; at
// run time the two are independent. setForeColor treats ForeOver the same way.
void QZXPButton::setBackColor(OleColor c)
{
    d->BackColor = c;
    if (!d->userMode)
        d->BackOver = c;
    d->calcColors();
    d->redrawAsBefore();
    d->notify("BCOL");
}

OleColor QZXPButton::BackOver() const { return d->BackOver; }
void QZXPButton::setBackOver(OleColor c)
{
    d->BackOver = c;
    d->calcColors();
    d->redrawAsBefore();
    d->notify("BCOLO");
}

OleColor QZXPButton::ForeColor() const { return d->ForeColor; }
void QZXPButton::setForeColor(OleColor c)
{
    d->ForeColor = c;
    if (!d->userMode)
        d->ForeOver = c;
    d->calcColors();
    d->redrawAsBefore();
    d->notify("FCOL");
}

OleColor QZXPButton::ForeOver() const { return d->ForeOver; }
void QZXPButton::setForeOver(OleColor c)
{
    d->ForeOver = c;
    d->calcColors();
    d->redrawAsBefore();
    d->notify("FCOLO");
}

OleColor QZXPButton::MaskColor() const { return d->MaskColor; }
void QZXPButton::setMaskColor(OleColor c)
{
    d->MaskColor = c;
    d->calcColors();
    d->redrawAsBefore();
    d->notify("MCOL");
}

qint32 QZXPButton::ButtonType() const { return d->ButtonType; }
// Runs through all steps that depend on the look: font, background, palette, frame, layout and
// region, then one redraw. The order matters in that the font and palette are settled before the
// layout and drawing use them.
void QZXPButton::setButtonType(qint32 t)
{
    d->ButtonType = t;
    if (t == JavaMetal && !d->userMode)
        setFontBold(true);
    else if (t == Transparent && d->DrawingEnabled)
        d->captureBackground();
    // The XP look shades its face with proportional blue: the palette depends on the look.
    d->calcColors();
    // what a resize does
    d->W = width();
    d->H = height();
    d->updateFocusRect();
    d->layoutCaption();
    d->buildRegion();
    if (d->H != 0)
        d->redrawNormal();
    d->notify("BTYPE");
}

QString QZXPButton::Caption() const { return d->Caption; }
void QZXPButton::setCaption(const QString& text)
{
    d->Caption = text;
    d->setAccessKey();
    d->layoutCaption();
    d->redrawNormal();
    d->notify("TX");
}

bool QZXPButton::Enabled() const { return d->Enabled; }
void QZXPButton::setEnabled(bool on)
{
    // Set before the base class is called: changeEvent then finds the property already equal and
    // does not take the change for one from outside.
    d->Enabled = on;
    d->redrawNormal();
    QWidget::setEnabled(on);
    d->notify("ENAB");
}

bool QZXPButton::FontBold() const { return font().bold(); }
void QZXPButton::setFontBold(bool on)
{
    QFont f = font();
    f.setBold(on);
    d->applyFont(f);
    d->layoutCaption();
    d->redrawNormal();
}

bool QZXPButton::FontItalic() const { return font().italic(); }
void QZXPButton::setFontItalic(bool on)
{
    QFont f = font();
    f.setItalic(on);
    d->applyFont(f);
    d->layoutCaption();
    d->redrawNormal();
}

bool QZXPButton::FontUnderline() const { return font().underline(); }
void QZXPButton::setFontUnderline(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    d->applyFont(f);
    d->layoutCaption();
    d->redrawNormal();
}

// Rounded to whole points, halves to the even number: 8.25 and 8.5 both give 8. A font sized in
// pixels has no point size and gives -1.
qint16 QZXPButton::FontSize() const { return qint16(std::nearbyint(font().pointSizeF())); }
void QZXPButton::setFontSize(qint16 size)
{
    // Sizes of 0 and below are not valid for Qt and are dropped without a message; the font stays
    // as it is.
    if (size <= 0)
        return;
    QFont f = font();
    f.setPointSize(size);
    d->applyFont(f);
    d->layoutCaption();
    d->redrawNormal();
}

QString QZXPButton::FontName() const { return font().family(); }
void QZXPButton::setFontName(const QString& name)
{
    QFont f = font();
    f.setFamily(name);
    d->applyFont(f);
    d->layoutCaption();
    d->redrawNormal();
}

qint32 QZXPButton::ColorScheme() const { return d->ColorScheme; }
void QZXPButton::setColorScheme(qint32 s)
{
    d->ColorScheme = s;
    d->calcColors();
    d->redrawNormal();
    d->notify("COLTYPE");
}

bool QZXPButton::ShowFocusRect() const { return d->ShowFocusRect; }
void QZXPButton::setShowFocusRect(bool on)
{
    d->ShowFocusRect = on;
    d->redrawAsBefore();
    d->notify("FOCUSR");
}

qint16 QZXPButton::MousePointer() const { return d->MousePointer; }
// The number is kept as given, even an unknown one; applyCursor shows the arrow for it.
void QZXPButton::setMousePointer(qint16 p)
{
    d->MousePointer = p;
    d->applyCursor();
    d->notify("MPTR");
}

QImage QZXPButton::MouseIcon() const { return d->MouseIcon; }
void QZXPButton::setMouseIcon(const QImage& icon)
{
    d->MouseIcon = icon;
    if (d->MousePointer == 99)
        d->applyCursor();
    d->notify("MICON");
}

// A widget without a native window of its own gives the id of the nearest parent that has one. No
// native window is created by asking.
WId QZXPButton::hWnd() const { return effectiveWinId(); }

bool QZXPButton::SoftBevel() const { return d->SoftBevel; }
void QZXPButton::setSoftBevel(bool on)
{
    d->SoftBevel = on;
    d->calcColors();
    d->redrawAsBefore();
    d->notify("SOFT");
}

QImage QZXPButton::PictureNormal() const { return d->PictureNormal; }
void QZXPButton::setPictureNormal(const QImage& picture)
{
    d->PictureNormal = picture;
    // The picture is measured before the caption is laid out, as in ReadProperties, so the layout
    // works with the new size and not the previous picture's.
    d->measurePicture();
    d->layoutCaption();
    d->redrawAsBefore();
    d->notify("PICN");
}

QImage QZXPButton::PictureOver() const { return d->PictureOver; }
void QZXPButton::setPictureOver(const QImage& picture)
{
    d->PictureOver = picture;
    if (d->MouseIsOver)
        d->redrawAsBefore();
    d->notify("PICO");
}

qint32 QZXPButton::PicturePosition() const { return d->PicturePosition; }
void QZXPButton::setPicturePosition(qint32 p)
{
    d->PicturePosition = p;
    d->notify("PICPOS");
    d->layoutCaption();
    d->redrawAsBefore();
}

bool QZXPButton::UseMaskColor() const { return d->UseMaskColor; }
void QZXPButton::setUseMaskColor(bool on)
{
    d->UseMaskColor = on;
    if (!d->PictureNormal.isNull())
        d->redrawAsBefore();
    d->notify("UMCOL");
}

bool QZXPButton::UseGreyscale() const { return d->UseGreyscale; }
void QZXPButton::setUseGreyscale(bool on)
{
    d->UseGreyscale = on;
    if (!d->PictureNormal.isNull())
        d->redrawAsBefore();
    d->notify("NGREY");
}

qint32 QZXPButton::SpecialEffect() const { return d->SpecialEffect; }
void QZXPButton::setSpecialEffect(qint32 e)
{
    d->SpecialEffect = e;
    d->redrawAsBefore();
    d->notify("FX");
}

bool QZXPButton::CheckBoxBehaviour() const { return d->CheckBoxBehaviour; }
void QZXPButton::setCheckBoxBehaviour(bool on)
{
    d->CheckBoxBehaviour = on;
    d->redrawAsBefore();
    d->notify("CHECK");
}

bool QZXPButton::Value() const { return d->Value; }
// At run time each assignment raises Click, even if the value does not change or the button is no
// check box. A Click handler that sets Value without a condition would therefore call itself again
// and again.
void QZXPButton::setValue(bool on)
{
    d->Value = on;
    if (d->CheckBoxBehaviour)
        d->redrawNormal();
    d->notify("VALUE");
    if (d->userMode)
        emit Click();
}

qint16 QZXPButton::ImageIndex() const { return d->ImageIndex; }
void QZXPButton::setImageIndex(qint16 i)
{
    d->ImageIndex = i;
    d->notify("ImageIndex");
}

QString QZXPButton::Url() const { return d->Url; }
void QZXPButton::setUrl(const QString& url)
{
    d->Url = url;
    d->notify("URL");
}

// Switches drawing off for a series of changes. Refresh switches it on again and shows the result;
// showing the widget anew does so too.
void QZXPButton::DisableRefresh()
{
    d->DrawingEnabled = false;
}

// Recomputes what the changes may have touched, then switches drawing on before the redraw. For a
// transparent button the parent's background is captured first, so call this after the parent has
// changed its look.
void QZXPButton::Refresh()
{
    if (d->ButtonType == Transparent)
        d->captureBackground();
    d->calcColors();
    d->layoutCaption();
    d->DrawingEnabled = true;
    d->redrawAsBefore();
}

// --- Container side ----------------------------------------------------------------------------

bool QZXPButton::UserMode() const { return d->userMode; }
// Switches between design time (false) and run time (true). It draws nothing; it decides whether
// clicks count and whether the hover colours follow the normal ones.
void QZXPButton::setUserMode(bool on) { d->userMode = on; }

bool QZXPButton::Default() const { return d->displayAsDefault; }
void QZXPButton::setDefault(bool on)
{
    d->displayAsDefault = on;
    d->watchWindowKeys();
    d->redrawAsBefore();
}

bool QZXPButton::Cancel() const { return d->cancel; }
void QZXPButton::setCancel(bool on)
{
    d->cancel = on;
    d->watchWindowKeys();
}

// Called when the surroundings' colours change, from changeEvent for instance. The Custom scheme
// is left alone: its colours are the button's own.
void QZXPButton::AmbientChanged()
{
    if (d->ColorScheme == Custom)
        return;
    d->calcColors();
    d->redrawAsBefore();
}

void QZXPButton::setUrlOpener(UrlOpener opener)
{
    // An empty function brings the default back, so a button never meets an opener that cannot be
    // called. The change applies to all buttons of the process.
    urlOpener() = opener ? std::move(opener) : UrlOpener(defaultOpener);
}

// Returns the address if a click may open it, otherwise an empty one. Blanks at the ends are
// removed. Text without a scheme, such as a bare host name, counts as relative and is refused, and
// so is every scheme besides http, https and mailto.
QUrl QZXPButton::openableUrl(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Strict parsing refuses malformed text; the tolerant mode would repair it, and something
    // other than the stored text would be opened.
    const QUrl u(t, QUrl::StrictMode);
    if (!u.isValid() || u.isRelative())
        return {};
    const QString schema = u.scheme().toLower();
    if (schema == u"http" || schema == u"https")
        return u.host().isEmpty() ? QUrl() : u;
    if (schema == u"mailto") {
        if (u.path().isEmpty())
            return {};
        // Only the fields of a plain message; others (attachments among them) could make the
        // mail program pick up local files.
        static const QStringList erlaubt{QStringLiteral("to"), QStringLiteral("cc"), QStringLiteral("bcc"),
                                         QStringLiteral("subject"), QStringLiteral("body")};
        // Names are decoded before they are compared, so a percent-encoded name is judged by what
        // it stands for, and upper or lower case does not matter. One unknown field refuses the
        // whole address.
        for (const auto& [feld, wert] : QUrlQuery(u).queryItems(QUrl::FullyDecoded)) {
            Q_UNUSED(wert);
            if (!erlaubt.contains(feld.toLower()))
                return {};
        }
        return u;
    }
    return {};
}

// --- State -------------------------------------------------------------------------------------

const QImage& QZXPButton::Bild() const { return d->image; }
// A copy of the palette as the last calcColors left it. This and the functions below only report
// stored state; they compute and redraw nothing, so after a change made on the fields alone they
// still show the earlier result.
XPPalette QZXPButton::Palette() const { return d->pal; }
QRect QZXPButton::CaptionRect() const { return d->CaptionRect.toQRect(); }
QRect QZXPButton::PressedCaptionRect() const { return d->PressedCaptionRect.toQRect(); }
QRect QZXPButton::FocusRect() const { return d->FocusRect.toQRect(); }
QPoint QZXPButton::PicturePos() const { return {d->picLeft, d->picTop}; }
QSize QZXPButton::PictureSize() const { return {d->picWidth, d->picHeight}; }
QString QZXPButton::AccessKeys() const { return d->accessKey; }
bool QZXPButton::MouseIsOver() const { return d->MouseIsOver; }
bool QZXPButton::HasFocus() const { return d->HasFocus; }
bool QZXPButton::DrawingEnabled() const { return d->DrawingEnabled; }
int QZXPButton::LastState() const { return d->LastState; }
int QZXPButton::LastCaptionState() const { return d->LastCaptionState; }
