#pragma once
// Messages, questions, input boxes, the busy cursor and the status text. Every box of the program
// goes through here, so that the answer codes and flag values are the same everywhere and tests
// can answer boxes from a script instead of showing them.
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

// Buttons (flags & 7).
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;
// Icons (flags & 0x70).
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
// Preselected button (flags & 0x300).
inline constexpr int vbDefaultButton1 = 0;
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;
// Answers.
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// Shows a message and returns the answer code of the button pressed. Lines of the text are
// separated by "\r" (or "\r\n", "\n"). Without a title the program title is used. Closing the box
// without a button gives Cancel where the box has one, No for Yes/No, OK for a box with OK only.
int MsgBox(const QString& text, int flags = vbOKOnly, const QString& titel = QString());

// Asks for a text; gives the text entered, or the empty text when the user cancels.
QString InputBox(const QString& aufforderung, const QString& titel = QString(), const QString& vorgabe = QString());

// Asks for a secret (a PIN, a password): its characters are hidden while typed. Gives the text
// exactly as typed, or the empty text when the user cancels. The secret is never shown, logged or
// recorded: a test script answers it from its inputs and records "********" in its place.
QString KennwortBox(const QString& aufforderung, const QString& titel = QString());

// The answer codes of the buttons a box with these flags offers, in the order shown.
std::vector<int> MeldungsKnöpfe(int flags);
// The answer a box gives when it is closed without pressing a button.
int MeldungsAbbruchAntwort(int flags);

// The windows behind the boxes and the busy cursor. This front needs Qt Core only, so that every
// engine can show messages; the program's main and the test main install the Qt windows
// (MeldungsfensterInstallieren in platform/ui/fenster). Without an installed display, or while
// it reports no screen, no box is shown: it is reported through qCritical and answered as
// closed, so that nothing ever blocks.
struct Meldungsanzeige {
    std::function<bool()> bildschirm;  // whether windows can be shown now
    std::function<int(const QString& text, int flags, const QString& titel)> meldung;  // shows the box, gives the answer
    // Shows the input box; nullopt when the user cancelled.
    std::function<std::optional<QString>(const QString& aufforderung, const QString& titel, const QString& vorgabe)> eingabe;
    std::function<void(bool an)> sanduhr;  // shows or takes away the busy cursor
    // Shows the input box of a secret (characters hidden); nullopt when the user cancelled.
    std::function<std::optional<QString>(const QString& aufforderung, const QString& titel)> geheimeingabe;
};
// Installs the display; returns the one installed before.
Meldungsanzeige MeldungsanzeigeSetzen(Meldungsanzeige anzeige);
// True when a display is installed and can show windows now (not on a screenless platform).
bool FensterAnzeigbar();
// The title a box shows: the given one, or the program title.
QString MeldungsTitel(const QString& titel);
// The text of a box with "\r\n" and "\r" turned into "\n".
QString MeldungsZeilen(const QString& text);

// A box waits for its answer in an event loop of its own. A box answered by a script or not shown
// for want of a screen runs none, so that tests can still see where a real box would run the loop,
// every box is first reported to this watcher (text and title). An empty function removes it;
// returns the watcher installed before.
std::function<void(const QString& text, const QString& titel)> MeldungsbeobachterSetzen(
    std::function<void(const QString& text, const QString& titel)> beobachter);

// While an object of this class lives, a box that only informs (OK only) is not shown at once: it
// is answered with OK and shown, in order, as soon as the event loop runs again. For the work a
// window does inside its show, where a box (an event loop of its own) must not run: an error of
// that work is then told once the show has returned. A box that asks is shown at once, since its
// answer is needed. Scopes nest.
class MeldungenNachher {
public:
    MeldungenNachher();
    ~MeldungenNachher();
    MeldungenNachher(const MeldungenNachher&) = delete;
    MeldungenNachher& operator=(const MeldungenNachher&) = delete;
};
// The texts of the boxes put off that the event loop has not shown yet, in order.
QStringList AufgeschobeneMeldungen();

// Busy cursor: on shows the hourglass for the whole application, off takes it away again.
// Switching it on twice and off once leaves it off.
void Sanduhr(bool an);
bool SanduhrAktiv();

// Shows the busy cursor for its lifetime and then restores the state before.
class SanduhrWährend {
public:
    SanduhrWährend();
    ~SanduhrWährend();
    SanduhrWährend(const SanduhrWährend&) = delete;
    SanduhrWährend& operator=(const SanduhrWährend&) = delete;

private:
    bool vorher_;
};

// Status text: goes to the target the main window installs (its status bar); without a target it
// goes nowhere. An empty text clears the status.
void Statustext(const QString& text);
// Installs the target; an empty function removes it. Returns the previous target.
std::function<void(const QString&)> StatustextZielSetzen(std::function<void(const QString&)> ziel);
// The last text passed to Statustext().
QString LetzterStatustext();

// ---------------------------------------------------------------------------------------------
// Scripted answers for tests.
//
// While a Meldungsskript exists, no box is shown: each MsgBox takes the next scripted answer and
// each InputBox the next scripted input, and both are recorded with text, title and flags. A box
// for which the script has no answer, or whose buttons do not include the scripted answer, is an
// error: it is recorded, reported to the script's error handler, and answered as if the user had
// closed it (Cancel, No, or OK for an OK-only box; the empty text for an input box). Answers left
// over when the script ends are reported too. Scripts nest: the innermost one answers.
//
// Without a script and on a screenless platform (offscreen, minimal) no real box is shown either:
// the box is reported through qCritical and answered as closed, so that nothing ever blocks.
struct GezeigteMeldung {
    enum class Art { Meldung, Eingabe };
    Art art = Art::Meldung;
    QString text;      // as passed, line separators unchanged
    QString titel;     // the title shown (the program title when none was passed)
    int flags = 0;     // MsgBox flags; 0 for an input box
    QString vorgabe;   // default of an input box
    int antwort = 0;   // answer code given (MsgBox)
    QString eingabe;   // text given (InputBox)

    int knöpfe() const { return flags & 7; }
    int symbol() const { return flags & 0x70; }
    int vorgabeKnopf() const { return flags & 0x300; }
};

class Meldungsskript {
public:
    using Fehlerbehandlung = std::function<void(const QString&)>;

    // `antworten`: answer codes for the message boxes in order. Without an error handler errors
    // go to qCritical (and are always kept in fehler()).
    explicit Meldungsskript(std::vector<int> antworten = {}, Fehlerbehandlung fehlerbehandlung = {});
    ~Meldungsskript();
    Meldungsskript(const Meldungsskript&) = delete;
    Meldungsskript& operator=(const Meldungsskript&) = delete;

    // Appends answers for further message boxes / inputs for further input boxes.
    Meldungsskript& antwort(int code);
    Meldungsskript& eingabe(const QString& text);
    // Makes the next input box behave as cancelled (it gives the empty text).
    Meldungsskript& eingabeAbbrechen();

    // Everything shown so far, in order.
    const std::vector<GezeigteMeldung>& gezeigt() const { return gezeigt_; }
    // The texts of the message boxes shown so far.
    QStringList texte() const;
    // Errors so far (unscripted boxes, answers that fit no button).
    const QStringList& fehler() const { return fehler_; }
    // Answers and inputs not used yet.
    size_t offeneAntworten() const { return antworten_.size(); }
    size_t offeneEingaben() const { return eingaben_.size(); }

private:
    friend int MsgBox(const QString&, int, const QString&);
    friend QString InputBox(const QString&, const QString&, const QString&);
    friend QString KennwortBox(const QString&, const QString&);
    void fehlerMelden(const QString& meldung);

    std::vector<int> antworten_;
    std::vector<std::optional<QString>> eingaben_;
    std::vector<GezeigteMeldung> gezeigt_;
    QStringList fehler_;
    Fehlerbehandlung fehlerbehandlung_;
    Meldungsskript* äußeres_ = nullptr;
};
