#pragma once
// The window `passwort`, which asks for a password (prompt mode) or logs a user in (login mode).
#include <cstdint>

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QKeyEvent;
class QLineEdit;
class QPushButton;

// Callers set a mode (psw or BenutzerAnmelden), show it modally and then read ok (prompt mode)
// or BenutzerZuweisen (login mode).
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

// Installs the password windows (PasswortfensterSetzen of core/Passwort.h).
void PasswortfensterInstallieren();
