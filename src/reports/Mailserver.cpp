/*
 * Moves the outgoing mail settings between an SmtpEinstellungen value and one section of the
 * settings file, and hands the reader and the writer to the mail engine as a pair. Each call of
 * the reader goes to the file again, since nothing is kept in memory here.
 */
#include "reports/Mailserver.h"

#include "core/Einstellungsdatei.h"

namespace {

const QString Anwendung = QStringLiteral("QZ-Buch für Windows");
const QString Sektion = QStringLiteral("EMailSMTP");

QString Lesen(const QString& schlüssel)
{
    return IniLesen(Anwendung, Sektion, schlüssel, QString()).trimmed();
}

}  // namespace

SmtpEinstellungen MailserverLesen()
{
    SmtpEinstellungen e;
    e.Server = Lesen(QStringLiteral("Server"));
    e.Verschlüsselung = SmtpVerschlüsselungAusText(Lesen(QStringLiteral("Verschlüsselung")));
    bool ok = false;
    const int port = Lesen(QStringLiteral("Port")).toInt(&ok);
    // Text that is no number and ports outside 1 to 65535 give the standard port of the
    // encryption, which therefore has to be read first: "0" and "70000" fall back, "2525" is kept.
    e.Port = ok && port > 0 && port < 65536 ? port : SmtpStandardport(e.Verschlüsselung);
    e.Benutzer = Lesen(QStringLiteral("Benutzer"));
    e.Absender = Lesen(QStringLiteral("Absender"));
    e.Zertifikatsdatei = Lesen(QStringLiteral("Zertifikatsdatei"));
    return e;
}

void MailserverSchreiben(const SmtpEinstellungen& e)
{
    IniSchreiben(Anwendung, Sektion, QStringLiteral("Server"), Variant(e.Server));
    IniSchreiben(Anwendung, Sektion, QStringLiteral("Port"), Variant(QString::number(e.Port)));
    IniSchreiben(Anwendung, Sektion, QStringLiteral("Verschlüsselung"), Variant(SmtpVerschlüsselungText(e.Verschlüsselung)));
    IniSchreiben(Anwendung, Sektion, QStringLiteral("Benutzer"), Variant(e.Benutzer));
    IniSchreiben(Anwendung, Sektion, QStringLiteral("Absender"), Variant(e.Absender));
    // "Zertifikatsdatei" is entered in the settings file by whoever runs the server; the dialog
    // leaves it as it is.
}

void MailserverInstallieren()
{
    SmtpZugangSetzen({MailserverLesen, MailserverSchreiben});
}
