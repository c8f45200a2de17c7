#pragma once
// The e-mail dialog of the report engine: before an exported report goes out over SMTP it shows
// recipient, subject, text and the attachment, and the outgoing server with the password. The
// password field is never filled from anywhere but this run's memory and is never stored.
#include <QDialog>

#include "platform/mail/Smtp.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class MailDialog : public QDialog {
public:
    MailDialog(const Mailnachricht& n, const SmtpEinstellungen& e, const QString& hinweis, QWidget* parent = nullptr);

    Mailnachricht Nachricht() const;
    SmtpEinstellungen Server() const;

    QLineEdit* MailAn;
    QLineEdit* MailBetreff;
    QPlainTextEdit* MailText;
    QLabel* MailAnhang;
    QLineEdit* SmtpServer;
    QSpinBox* SmtpPort;
    QComboBox* Verschlüsselung;
    QLineEdit* SmtpBenutzer;
    QLineEdit* SmtpKennwort;
    QLineEdit* SmtpAbsender;
    QLabel* Hinweis;
    QPushButton* Senden;
    QPushButton* Abbruch;

private:
    SmtpEinstellungen vorgabe_;
    QStringList anhänge_;
    void Prüfen();
};

// Shows the dialog modally; 0 when the user chose "Senden" (the values are taken over), -99 on
// "Abbruch". Installed as the engine's e-mail dialog by ReportfensterInstallieren().
int MailDialogZeigen(Mailnachricht& n, SmtpEinstellungen& e, const QString& hinweis);
