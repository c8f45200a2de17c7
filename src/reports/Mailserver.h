#pragma once
// The outgoing mail server of report e-mails (provider "SMTP") in the program settings file,
// section "EMailSMTP": "Server", "Port", "Verschlüsselung" ("STARTTLS", "SSL/TLS", "Keine"),
// "Benutzer", "Absender" and "Zertifikatsdatei" (a PEM file of further trusted certificate
// authorities). No password is kept there: the e-mail dialog asks for it once per program run.
#include "platform/report/Reportmail.h"

SmtpEinstellungen MailserverLesen();
void MailserverSchreiben(const SmtpEinstellungen& e);
// Installs both as the engine's source of the settings.
void MailserverInstallieren();
