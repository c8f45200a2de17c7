#pragma once
// Keyboard input for the program's own windows: key sequences and texts turned into key events
// that reach whichever widget has the keyboard focus when each event is processed, as if the
// user pressed the keys.
//
// Key-sequence syntax, read from left to right:
//   "+" "^" "%"        hold Shift, Ctrl, Alt for the next key element (they accumulate)
//   "~"                Enter
//   "{name}"           a named key (ENTER, ESC, TAB, DOWN, F1 … F16, see TastenName; any case)
//   "{c}"              the key that types the character c ("{+}", "{~}", "{(}", "{{}")
//   "{}}"              types "}"
//   "{name n}"         the key n times; "~" means Enter here; a part that is no name gives the
//                      key of its first character; n is rounded to a whole number (halves to the
//                      even neighbour); a part after the blank that is no number sends nothing
//   "(chars)"          each character of the group, with the held modifiers on every one
//   any other char     types that character
// An opening "{" or "(" without its closing partner ends the sequence: nothing after it is sent.
//
// Key codes are the program's virtual key numbers (8 Backspace, 9 Tab, 13 Enter, 27 Esc,
// 37–40 arrows, 48–57 digits, 65–90 letters, 112–127 F1–F16 …). Modifier bits: 1 Shift, 2 Ctrl,
// 4 Alt; other bits are carried and have no effect.
//
// A character carries its own text: no keyboard layout is consulted. An upper-case letter is
// typed with Shift held; with Shift held a letter types its upper-case form; other characters
// type themselves (so "@" arrives as "@" whatever the layout). A character without a key number
// of its own (punctuation, umlauts) is still typed, by its text.
//
// Nothing is reported: an element that yields no key sends nothing and the next one is read.
#include <cstdint>
#include <vector>

#include <QString>

// One key event as it is delivered: the Qt key, press or release, the modifiers held at that
// moment (Qt::KeyboardModifiers as an int) and the text the event carries.
struct Tastenereignis {
    int Taste = 0;
    bool Loslassen = false;
    int Modifikatoren = 0;
    QString Text;
    friend bool operator==(const Tastenereignis&, const Tastenereignis&) = default;
};

// The virtual key of a key name of the sequence syntax (upper or lower case), 0 for no name.
int TastenName(const QString& name);

// The key events a sequence, a text or a key stands for, in the order they are sent.
std::vector<Tastenereignis> TastenfolgeZerlegen(const QString& folge);
std::vector<Tastenereignis> TextZerlegen(const QString& text, int32_t modifikatoren);
std::vector<Tastenereignis> TasteZerlegen(int taste, int32_t modifikatoren, int anzahl);

// Sends the sequence; pending events are processed before each element.
void TastenfolgeSenden(const QString& folge);
// Types each character of the text with the given modifier bits added to its own shift state.
void TextAlsTastenSenden(const QString& text, int32_t modifikatoren = 0);
// Types the character `anzahl` times.
void ZeichenSenden(QChar zeichen, int32_t modifikatoren, int anzahl);
// Presses the key `anzahl` times with the modifiers held (pressed Shift, Ctrl, Alt, released in
// reverse order). Nothing for a count below 1 or an unknown key.
void TasteSenden(int taste, int32_t modifikatoren, int anzahl);
// The key number of the text's first character (0 for none); its shift state (1 for an
// upper-case letter) is OR-ed into `modifikatoren`.
int ZeichenNachTaste(const QString& text, int32_t& modifikatoren);
int ZeichencodeNachTaste(int zeichencode, int32_t& modifikatoren);
