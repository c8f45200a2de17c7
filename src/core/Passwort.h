#pragma once
// Stored passwords of a client (kind 1 client password, kind 2 options password) and the window
// `passwort`, which asks for a password (prompt mode) or logs a user in (login mode).
//
// Passwords are kept as salted slow hashes (libsodium, Argon2id) under the settings keys
// "VGStatus" + kind + ":"; an entry is compared with the hash in constant time. Values written by
// older versions are scrambled with TextVerschlüsseln; such a value is still accepted and is
// replaced by a hash at the first correct entry.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QKeyEvent;
class QLineEdit;
class QPushButton;

// The reversible scrambling of older versions (code page 1252 XOR a five-letter key). Applied
// twice it gives back the text. Used only to read values written by older versions and the
// display names of user records.
QString TextVerschlüsseln(const QString& text);

// Hash cost. The program uses libsodium's interactive limits; tests may lower them.
void PasswortHashAufwandSetzen(unsigned long long opslimit, size_t memlimit);
void PasswortHashAufwandMinimal();     // the lowest limits libsodium allows (tests)
void PasswortHashAufwandStandard();    // back to the program's limits

// Hash of a password for storing; the empty password gives the empty text (no password).
QString PasswortHash(const QString& passwort);
// Whether a stored value is a hash (and not an old scrambled value).
bool IstPasswortHash(const QString& gespeichert);
// Compares an entry with a stored value (hash or old scrambled value) in constant time.
// An empty stored value accepts only the empty entry.
bool PasswortVergleichen(const QString& gespeichert, const QString& eingabe);

// Settings key of a password kind: "VGStatus1:".
QString PasswortSchlüssel(int16_t art);
// The stored value of a password kind (hash or old scrambled value; empty = no password). For
// kind 1 of a client last closed by a version below 16, an old "FormStatus00:" value is taken
// over first.
QString PasswortLesen(int16_t art);
bool PasswortGesetzt(int16_t art);
// Checks an entry against the stored password of the kind; a correct entry of an old scrambled
// value stores its hash in its place (and clears the old key).
bool PasswortPrüfen(int16_t art, const QString& eingabe);
// The most characters a password may have: the entry field takes no more, so a longer password
// could be stored but never typed.
inline constexpr int PasswortHöchstlänge = 5;
// Stores a new password of the kind as a hash; the empty text removes the password. A password
// longer than PasswortHöchstlänge is refused with a message and nothing changes (false).
bool PasswortSpeichern(int16_t art, const QString& passwort);

// The window `passwort`. Callers set a mode (psw or BenutzerAnmelden), show it modally and then
// read ok (prompt mode) or BenutzerZuweisen (login mode).
class passwort : public QDialog {
    Q_OBJECT
public:
    explicit passwort(QWidget* parent = nullptr);

    // Prompt mode: asks for the stored password of kind `art`.
    void psw(const QString& AnzeigeText, int16_t art);
    // Prompt mode against an explicit stored value (a hash, an old scrambled value or empty).
    void pswGegen(const QString& AnzeigeText, const QString& gespeichert);
    // Login mode: lists the users; the argument is not used.
    void BenutzerAnmelden(int16_t pBenutzer = 0);

    // Prompt mode: whether the entry was right; a wrong entry is reported. Closes the window.
    bool ok();
    // Login mode: loads the chosen user's rights into Benutzerrechte (the guest after a refused
    // password). Always 0. Closes the window.
    int16_t BenutzerZuweisen();

    // Chosen user record in login mode (-1 until a user is chosen).
    int16_t GewählterBenutzer() const { return gewählt_; }
    int HilfeKontext() const { return hilfeKontext_; }

    QLineEdit* Text1;
    QComboBox* Combo1;
    QPushButton* Command1;
    QLabel* Label1;

    // The fixed texts of the window.
    static QString Entwurfstext();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void reject() override;   // no way out but the entry
    void keyPressEvent(QKeyEvent* ev) override;

private:
    // F1: the help file when one is installed, else a note in the status bar.
    void Hilfe();
    void Anmelden();
    void Absenden();

    QString gespeichert_;
    int16_t art_ = 0;
    QString anzeigeText_;
    bool anmeldemodus_ = false;
    int16_t gewählt_ = -1;
    int hilfeKontext_ = 0;
};

// Asks for the password of kind `art` when one is stored; true when none is stored or the entry
// was right. The window is shown modally unless an answer script is installed.
bool PasswortAbfragen(int16_t art, const QString& anzeigeText);
// Logs a user in (login window); returns the chosen record number (1 = guest after a refusal).
int16_t BenutzerAnmeldungDurchführen();

// Answers instead of the window (tests and unattended runs): the script gets the display text
// (prompt) or "Benutzeranmeldung" and returns the entry; for the login it returns the record
// number in `benutzer`. An empty function shows the window again.
struct PasswortAntwort {
    QString Eingabe;
    int16_t Benutzer = 0;
};
void PasswortSkriptSetzen(std::function<PasswortAntwort(const QString& anzeigeText)> skript);
