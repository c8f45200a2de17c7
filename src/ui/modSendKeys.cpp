/*
 * Translates key sequences, plain text and single keys into press and release events and queues
 * them for the application's own widgets. Parsing, with element() for sequence notation and
 * zeichenAnschlag() for single characters, ends in anschlagen(), which wraps a stroke in its
 * modifier keys and appends Tastenereignis records to a vector. The Zerlegen functions return that
 * vector, while the Senden functions pass it to posten(). Posted records reach a widget only when
 * the event loop runs, and the target is looked up at that moment, so a stroke that moves the
 * focus also redirects the strokes behind it.
 */
#include "ui/modSendKeys.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

// These bits combine into one mask, so 3 means Shift with Ctrl. They are separate from Qt's
// modifier values and go through qtModifikatoren() before they enter an event.
constexpr int32_t ShiftBit = 1, StrgBit = 2, AltBit = 4;

// A key to press: a virtual key, or a character that types itself (zeichen set, vk may be 0).
struct Anschlag {
    // When both fields are set, vk decides which key is pressed and zeichen supplies the letter
    // for the text.
    int vk = 0;
    QChar zeichen;
    bool gültig() const { return vk != 0 || !zeichen.isNull(); }
};

struct Name {
    const char* name;
    int vk;
};

// TastenName() compares in upper case, so an entry with lower-case letters would never match.
// Function keys are calculated there instead of being listed.
constexpr Name Namen[] = {
    {"SHIFT", 16},     {"UMSCHALT", 16}, {"UMSCH", 16},   {"CTRL", 17},      {"STRG", 17},     {"CONTROL", 17},
    {"ALT", 18},       {"BACKSPACE", 8}, {"BS", 8},       {"BKSP", 8},       {"BACK", 8},      {"BREAK", 19},
    {"CAPSLOCK", 20},  {"DELETE", 46},   {"DEL", 46},     {"DOWN", 40},      {"END", 35},      {"ENTER", 13},
    {"ESC", 27},       {"ESCAPE", 27},   {"HOME", 36},    {"INSERT", 45},    {"INS", 45},      {"LEFT", 37},
    {"NUMLOCK", 144},  {"PGDN", 34},     {"PGUP", 33},    {"PRTSC", 44},     {"RIGHT", 39},    {"SCROLLLOCK", 145},
    {"TAB", 9},        {"UP", 38},
};

// The Qt key and the text of a virtual key (text only where the key types one).
int qtTaste(int vk)
{
    switch (vk) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 16: return Qt::Key_Shift;
    case 17: return Qt::Key_Control;
    case 18: return Qt::Key_Alt;
    case 19: return Qt::Key_Pause;
    case 20: return Qt::Key_CapsLock;
    case 27: return Qt::Key_Escape;
    case 32: return Qt::Key_Space;
    case 33: return Qt::Key_PageUp;
    case 34: return Qt::Key_PageDown;
    case 35: return Qt::Key_End;
    case 36: return Qt::Key_Home;
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case 40: return Qt::Key_Down;
    case 44: return Qt::Key_Print;
    case 45: return Qt::Key_Insert;
    case 46: return Qt::Key_Delete;
    case 144: return Qt::Key_NumLock;
    case 145: return Qt::Key_ScrollLock;
    default: break;
    }
    if (vk >= 48 && vk <= 57)
        return Qt::Key_0 + (vk - 48);
    if (vk >= 65 && vk <= 90)
        return Qt::Key_A + (vk - 65);
    // The number pad codes share the Qt keys of the digit row: 101 gives Qt::Key_5, just as 53
    // does.
    if (vk >= 96 && vk <= 105)
        return Qt::Key_0 + (vk - 96);
    if (vk >= 112 && vk <= 127)
        return Qt::Key_F1 + (vk - 112);
    // For a nonzero vk this 0 makes anschlagen() drop the stroke.
    return 0;
}

Qt::KeyboardModifiers qtModifikatoren(int32_t bits)
{
    Qt::KeyboardModifiers m;
    if (bits & ShiftBit)
        m |= Qt::ShiftModifier;
    if (bits & StrgBit)
        m |= Qt::ControlModifier;
    if (bits & AltBit)
        m |= Qt::AltModifier;
    return m;
}

// For a modifier key, `gehalten` is the state after the change: its press already includes its own
// bit, its release no longer does.
void ereignis(std::vector<Tastenereignis>& aus, int taste, bool los, int32_t gehalten, const QString& text = {})
{
    aus.push_back({taste, los, int(qtModifikatoren(gehalten)), text});
}

// Press and release of one key with the modifiers held, `anzahl` times.
void anschlagen(std::vector<Tastenereignis>& aus, const Anschlag& a, int32_t bits, int anzahl)
{
    if (anzahl < 1 || !a.gültig())
        return;
    int taste = a.vk != 0 ? qtTaste(a.vk) : 0;
    QString text;
    const bool shift = bits & ShiftBit;
    // The case follows the Shift bit, not the stored character: vk 65 types "a" without Shift and
    // "A" with it.
    if (a.vk >= 65 && a.vk <= 90) {
        const QChar buchstabe = a.zeichen.isNull() ? QChar(a.vk) : a.zeichen;
        text = shift ? buchstabe.toUpper() : buchstabe.toLower();
    } else if ((a.vk >= 48 && a.vk <= 57) || (a.vk >= 96 && a.vk <= 105)) {
        text = QChar(u'0' + (a.vk >= 96 ? a.vk - 96 : a.vk - 48));
    } else if (a.vk == 32) {
        text = QStringLiteral(" ");
    } else if (a.vk == 13) {
        text = QStringLiteral("\r");
    } else if (a.vk == 9) {
        text = QStringLiteral("\t");
        if (shift)
            taste = Qt::Key_Backtab;   // Shift+Tab is the backward Tab
    } else if (a.vk == 27) {
        text = QString(QChar(0x1b));
    } else if (a.vk == 8) {
        text = QStringLiteral("\b");
    } else if (a.vk == 0) {
        // Characters without a virtual key use their upper-case code as the Qt key, which matches
        // Qt's numbering for Latin-1. For example, "ä" gives 0xC4, Qt::Key_Adiaeresis, and still
        // types "ä" unless Shift is set.
        taste = int(a.zeichen.toUpper().unicode());
        text = shift && a.zeichen.isLetter() ? a.zeichen.toUpper() : a.zeichen;
    }
    // This exit must come before the modifiers are pressed, otherwise they would stay down without
    // a release.
    if (taste == 0)
        return;
    if (bits & (StrgBit | AltBit))
        text.clear();   // with Ctrl or Alt held a key types nothing
    // Modifiers go down one by one and come up in reverse, enclosing all repeats. With bits 3 the
    // events are Shift down (mask 1), Ctrl down (3), the key strokes (3), Ctrl up (1) and Shift up
    // (0).
    int32_t gehalten = 0;
    const int32_t reihe[] = {ShiftBit, StrgBit, AltBit};
    const int mod[] = {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt};
    for (int i = 0; i < 3; ++i)
        if (bits & reihe[i]) {
            gehalten |= reihe[i];
            ereignis(aus, mod[i], false, gehalten);
        }
    for (int n = 0; n < anzahl; ++n) {
        ereignis(aus, taste, false, gehalten, text);
        ereignis(aus, taste, true, gehalten, text);
    }
    for (int i = 2; i >= 0; --i)
        if (bits & reihe[i]) {
            gehalten &= ~reihe[i];
            ereignis(aus, mod[i], true, gehalten);
        }
}

// `bits` is input and output, since a capital A to Z adds Shift. Callers pass a copy per character
// so this Shift does not leak into the next one.
Anschlag zeichenAnschlag(QChar c, int32_t& bits)
{
    Anschlag a;
    a.zeichen = c;
    a.vk = ZeichencodeNachTaste(c.unicode(), bits);
    return a;
}

// Delivers posted key events to the widget that has the focus when each one is processed.
class Tastenpost : public QObject {
public:
    static constexpr QEvent::Type Art = QEvent::Type(QEvent::User + 714);
    struct Post : QEvent {
        explicit Post(Tastenereignis e) : QEvent(Art), ereignis(std::move(e)) {}
        Tastenereignis ereignis;
    };
    static Tastenpost& instanz()
    {
        // Created on first use and never deleted. A QObject belongs to the thread that creates it,
        // so the first call has to come from the GUI thread that owns the widgets.
        static auto* p = new Tastenpost;
        return *p;
    }

protected:
    void customEvent(QEvent* e) override
    {
        if (e->type() != Art)
            return;
        const Tastenereignis& t = static_cast<Post*>(e)->ereignis;
        QWidget* ziel = QApplication::focusWidget();
        // Without a focus widget the active window gets the key; with neither, the event is
        // dropped.
        if (!ziel)
            ziel = QApplication::activeWindow();
        if (!ziel)
            return;
        QKeyEvent k(t.Loslassen ? QEvent::KeyRelease : QEvent::KeyPress, t.Taste, Qt::KeyboardModifiers(t.Modifikatoren),
                    t.Text);
        QApplication::sendEvent(ziel, &k);
    }
};

void posten(const std::vector<Tastenereignis>& ereignisse)
{
    // The event queue takes ownership of each Post and keeps the posting order. This function
    // returns before they are delivered.
    for (const Tastenereignis& e : ereignisse)
        QCoreApplication::postEvent(&Tastenpost::instanz(), new Tastenpost::Post(e));
}

// Reads one element of the sequence at `p` and appends its events; returns the position after it,
// or the text's length when an unclosed "{" or "(" ends the sequence.
qsizetype element(const QString& s, qsizetype p, int32_t& m, std::vector<Tastenereignis>& aus)
{
    const QChar c = s[p];
    if (c == u'+' || c == u'^' || c == u'%') {
        // Prefixes accumulate in `m` across calls until an element with a key resets it: "^+a"
        // leaves 2, then 3, and then presses A with both held.
        m |= c == u'+' ? ShiftBit : c == u'^' ? StrgBit : AltBit;
        return p + 1;
    }
    if (c == u'~') {
        anschlagen(aus, Anschlag{13, {}}, m, 1);
        m = 0;
        return p + 1;
    }
    if (c == u'(') {
        const qsizetype ende = s.indexOf(u')', p + 1);
        if (ende < 0)
            return s.size();
        // The held modifiers apply to each character in the group, pressed and released anew every
        // time. Characters such as "+" or "{" are literal here, and the group ends at the first
        // ")".
        for (const QChar z : s.mid(p + 1, ende - p - 1).trimmed()) {
            int32_t bits = m;
            const Anschlag a = zeichenAnschlag(z, bits);
            anschlagen(aus, a, bits, 1);
        }
        m = 0;
        return ende + 1;
    }
    if (c == u'{') {
        const qsizetype ende = s.indexOf(u'}', p + 1);
        if (ende < 0)
            return s.size();
        const QString inhalt = s.mid(p + 1, ende - p - 1).trimmed();
        qsizetype weiter = ende + 1;
        Anschlag a;
        int32_t bits = m;
        int anzahl = 1;
        // In "{}}" the search stops at the first closing brace and leaves the content empty, so
        // the second one is the character to type and is consumed as well. A bare "{}" presses
        // nothing but still clears the modifiers.
        if (inhalt.isEmpty()) {
            if (ende + 1 < s.size() && s[ende + 1] == u'}') {
                a = zeichenAnschlag(u'}', bits);
                weiter = ende + 2;
            }
        } else if (const int vk = TastenName(inhalt)) {
            a.vk = vk;
        } else if (const qsizetype blank = inhalt.indexOf(u' '); blank >= 0) {
            // A blank separates key and count: "{LEFT 4}" presses Left four times, and "{~ 2}"
            // presses Enter twice although "{~}" types a tilde. If the part after the blank is not
            // a finite number, `a` stays empty and nothing is pressed.
            bool zahl = false;
            const double n = inhalt.mid(blank + 1).trimmed().toDouble(&zahl);
            if (zahl && std::isfinite(n)) {
                const QString teil = inhalt.left(blank).trimmed();
                if (teil == QStringLiteral("~"))
                    a.vk = 13;
                else if (const int vk = TastenName(teil))
                    a.vk = vk;
                else if (!teil.isEmpty())
                    a = zeichenAnschlag(teil[0], bits);
                // A runaway count would flood the input: more than ten thousand strokes are cut.
                anzahl = int(std::clamp(std::rint(n), -1.0, 10000.0));
            }
        } else {
            // Only the first character counts, so "{+}" types a plus sign and "{abc}" types just
            // "a".
            a = zeichenAnschlag(inhalt[0], bits);
        }
        anschlagen(aus, a, bits, anzahl);
        m = 0;
        return weiter;
    }
    // A closing ")" or "}" without an opening partner also arrives here and types itself.
    int32_t bits = m;
    const Anschlag a = zeichenAnschlag(c, bits);
    anschlagen(aus, a, bits, 1);
    m = 0;
    return p + 1;
}

}  // namespace

int TastenName(const QString& name)
{
    const QString n = name.trimmed().toUpper();
    for (const Name& e : Namen)
        if (n == QLatin1String(e.name))
            return e.vk;
    if (n.size() >= 2 && n[0] == u'F') {
        bool ok = false;
        const int f = n.mid(1).toInt(&ok);
        // Comparing with the number written back rejects spellings such as "F05" or "F+5", which
        // toInt() would accept. "F5" gives 116.
        if (ok && f >= 1 && f <= 16 && n.mid(1) == QString::number(f))
            return 111 + f;
    }
    return 0;
}

// Returns the virtual key, or 0 when the character has to type itself, as with "ä" or "!". Bits
// already set in `modifikatoren` are kept; the function only ever adds Shift.
int ZeichencodeNachTaste(int zeichencode, int32_t& modifikatoren)
{
    const QChar c{char16_t(zeichencode)};
    if (c >= u'a' && c <= u'z')
        return 65 + (c.unicode() - u'a');
    if (c >= u'A' && c <= u'Z') {
        modifikatoren |= ShiftBit;
        return c.unicode();
    }
    if (c >= u'0' && c <= u'9')
        return c.unicode();
    if (c == u' ')
        return 32;
    if (c == u'\r' || c == u'\n')
        return 13;
    if (c == u'\t')
        return 9;
    return 0;
}

// Looks at the first character only; an empty text gives 0 and leaves the modifiers unchanged.
int ZeichenNachTaste(const QString& text, int32_t& modifikatoren)
{
    return text.isEmpty() ? 0 : ZeichencodeNachTaste(text[0].unicode(), modifikatoren);
}

std::vector<Tastenereignis> TasteZerlegen(int taste, int32_t modifikatoren, int anzahl)
{
    std::vector<Tastenereignis> aus;
    anschlagen(aus, Anschlag{taste, {}}, modifikatoren, anzahl);
    return aus;
}

std::vector<Tastenereignis> TextZerlegen(const QString& text, int32_t modifikatoren)
{
    std::vector<Tastenereignis> aus;
    for (const QChar c : text) {
        // Starting afresh from the caller's modifiers keeps the Shift of "A" in "Ab" away from the
        // "b".
        int32_t bits = modifikatoren;
        const Anschlag a = zeichenAnschlag(c, bits);
        anschlagen(aus, a, bits, 1);
    }
    return aus;
}

// Parses the whole sequence without sending anything. "+a" yields four events: Shift down, A down,
// A up, Shift up. A modifier prefix with no key after it yields none.
std::vector<Tastenereignis> TastenfolgeZerlegen(const QString& folge)
{
    std::vector<Tastenereignis> aus;
    int32_t m = 0;
    for (qsizetype p = 0; p < folge.size();)
        p = element(folge, p, m, aus);
    return aus;
}

void TastenfolgeSenden(const QString& folge)
{
    int32_t m = 0;
    for (qsizetype p = 0; p < folge.size();) {
        // Delivers the strokes of the preceding elements first, so a window they open can take the
        // focus before the next ones are posted. The strokes of the last element are still queued
        // on return.
        QCoreApplication::processEvents();
        std::vector<Tastenereignis> aus;
        p = element(folge, p, m, aus);
        posten(aus);
    }
}

// Characters such as "+", "~" or "{" have no special meaning here and are typed as they stand.
void TextAlsTastenSenden(const QString& text, int32_t modifikatoren)
{
    posten(TextZerlegen(text, modifikatoren));
}

void ZeichenSenden(QChar zeichen, int32_t modifikatoren, int anzahl)
{
    std::vector<Tastenereignis> aus;
    int32_t bits = modifikatoren;
    const Anschlag a = zeichenAnschlag(zeichen, bits);
    anschlagen(aus, a, bits, anzahl);
    posten(aus);
}

void TasteSenden(int taste, int32_t modifikatoren, int anzahl)
{
    posten(TasteZerlegen(taste, modifikatoren, anzahl));
}
