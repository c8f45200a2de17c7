#pragma once
// E-mail of an exported report over SMTP (the provider "SMTP"): the server settings come from
// the program's settings through an installed source; the password is never stored, it is asked
// in the e-mail dialog and kept in memory for the program run.
#include <functional>

#include "platform/mail/Smtp.h"

struct SmtpZugang {
    std::function<SmtpEinstellungen()> Lesen;                    // server settings, without password
    std::function<void(const SmtpEinstellungen&)> Schreiben;     // stores them (the password is not passed on)
};
// Installs the source of the settings; returns the one before.
SmtpZugang SmtpZugangSetzen(SmtpZugang zugang);

// Sends the file. The e-mail dialog comes first when `mitDialog` is set, when no server is
// entered, or when a login is needed and no password is known in this run. 0 sent; -99 the user
// cancelled the dialog; -13 not sent, with the text in `fehler`.
int SmtpVersenden(const QString& an, const QString& betreff, const QString& text, const QString& anhang, bool mitDialog,
                  QString& fehler);

// Forgets the password of this run (after a refused login, and for tests).
void SmtpKennwortVergessen();
