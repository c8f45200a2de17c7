#pragma once
// Sending an e-mail with attachments to an outgoing mail server (SMTP).
//
// The connection is encrypted as the settings say: STARTTLS on the submission port (587), TLS
// from the first byte (465), or none. The server's certificate is always verified against the
// system's certificate authorities (and, when given, those of an extra PEM file, for a company's
// own authority); a certificate that does not verify ends the session before anything is sent.
// A login goes with AUTH PLAIN, or AUTH LOGIN when the server offers only that; over an
// unencrypted connection a login is sent only to the local machine, never across a network.
//
// The password is used for the login and nowhere else: it is not part of any error text and is
// never written anywhere.
//
// The session runs on the calling thread with a local event loop (windows keep painting, and a
// server in the same thread keeps answering); every step has a time limit.
#include <QString>
#include <QStringList>

enum class SmtpVerschlüsselung { StartTls, Tls, Keine };

struct SmtpEinstellungen {
    QString Server;
    int Port = 587;
    SmtpVerschlüsselung Verschlüsselung = SmtpVerschlüsselung::StartTls;
    QString Benutzer;              // empty: no login
    QString Kennwort;
    QString Absender;              // the address of the sender (empty: the user name)
    QString Zertifikatsdatei;      // optional PEM file of further trusted certificate authorities
    int ZeitlimitMs = 30000;       // per step (connect, each reply)
};

struct Mailnachricht {
    QString An;          // one or more addresses, separated by "," or ";"
    QString Betreff;
    QString Text;
    QStringList Anhänge; // paths of the files to attach
};

// The text of a setting's encryption ("STARTTLS", "SSL/TLS", "Keine") and back; an unknown text
// gives STARTTLS.
QString SmtpVerschlüsselungText(SmtpVerschlüsselung v);
SmtpVerschlüsselung SmtpVerschlüsselungAusText(const QString& text);
// The usual port of an encryption: 587, 465, 25.
int SmtpStandardport(SmtpVerschlüsselung v);

// The addresses of a recipient text; false with a German text when one is not an address.
bool MailAdressenLesen(const QString& text, QStringList& adressen, QString& fehler);

// The message as sent after DATA (before dot-stuffing): headers, a text part and one part per
// attachment, all lines ending in CR LF. False with a text when an attachment cannot be read.
bool MailAufbauen(const QString& absender, const QStringList& an, const Mailnachricht& n, QByteArray& nachricht,
                  QString& fehler);

struct SmtpErgebnis {
    bool Ok = false;
    bool AnmeldungAbgelehnt = false;   // the server refused user name or password
    QString Fehler;                    // German text for the user
};

// Sends the message. On failure nothing was accepted by the server.
SmtpErgebnis SmtpSenden(const SmtpEinstellungen& e, const Mailnachricht& n);
