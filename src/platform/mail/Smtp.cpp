/*
 * Sends one mail over SMTP and returns when the server has taken it or a step has failed. The
 * addresses are checked and the whole message is built in memory before a connection is opened;
 * then come the greeting, encryption, login, sender, recipients and data in the order the protocol
 * demands. Each network step waits in a nested event loop with its own time limit. Every reply
 * leaves its code and lines in the session, where the following step reads them, so the steps
 * cannot be reordered freely. A failure ends the run with a German text for the user.
 */
#include "platform/mail/Smtp.h"

#include <functional>

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace {

// A reply longer than this is no SMTP reply.
constexpr qsizetype MaxAntwort = 64 * 1024;

bool IstLokal(const QString& server)
{
    QHostAddress a;
    if (a.setAddress(server))
        return a.isLoopback();
    return server.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0;
}

QByteArray Base64Zeilen(const QByteArray& daten)
{
    const QByteArray b = daten.toBase64();
    QByteArray aus;
    // Room for the text and a line ending per started line of 76: 100 bytes give 136 base64
    // characters, in two lines with 4 characters of line endings, 140 in all.
    aus.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76) {
        aus += b.mid(i, 76);
        aus += "\r\n";
    }
    return aus;
}

// An empty text passes. A tab or line break fails just as an umlaut does.
bool NurAscii(const QString& t)
{
    for (const QChar c : t)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return true;
}

// A header text as encoded words (UTF-8, base64), folded so that no line grows too long; a text
// of plain printable ASCII stays as it is. Line breaks become blanks: a header value never
// starts a header of its own.
QByteArray Kopfwert(QString text)
{
    // The pair goes first, so that "\r\n" becomes one blank and not two.
    text.replace(QLatin1String("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // SMTP lines may hold 998 characters at most; 900 leaves room for the header name. A longer
    // ASCII text is encoded too, because the folding below works between encoded words.
    if (NurAscii(text) && text.size() <= 900)
        return text.toLatin1();
    QByteArray aus;
    QByteArray stück;
    // Closes the collected piece as one encoded word and starts the next. With nothing collected
    // it does nothing.
    auto abschließen = [&] {
        if (stück.isEmpty())
            return;
        // A line that begins with a blank continues the header. Mail readers drop the break
        // between two neighbouring encoded words, so the text comes back without gaps.
        if (!aus.isEmpty())
            aus += "\r\n ";
        aus += "=?UTF-8?B?" + stück.toBase64() + "?=";
        stück.clear();
    };
    // Whole characters only: 45 bytes give 60 base64 characters, one word stays under 75.
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString zeichen(text.at(i));
        // Both halves of a surrogate pair go into one piece; half a pair has no UTF-8 form of its
        // own and would be lost in the encoding.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            zeichen += text.at(++i);
        const QByteArray z = zeichen.toUtf8();
        // Tested before adding: with 44 bytes collected, an "ü" of 2 bytes would make 46, so the
        // piece is closed first and "ü" opens the next one.
        if (stück.size() + z.size() > 45)
            abschließen();
        stück += z;
    }
    abschließen();
    return aus;
}

// Goes by the file name's last suffix in any letter case, not by the content: "Liste.PDF" gives
// application/pdf. An unknown or missing suffix is sent as plain binary data.
QByteArray Medientyp(const QString& datei)
{
    const QString e = QFileInfo(datei).suffix().toLower();
    if (e == QStringLiteral("pdf"))
        return "application/pdf";
    if (e == QStringLiteral("zip"))
        return "application/zip";
    if (e == QStringLiteral("xml"))
        return "application/xml";
    if (e == QStringLiteral("rtf"))
        return "application/rtf";
    if (e == QStringLiteral("xlsx"))
        return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    if (e == QStringLiteral("txt") || e == QStringLiteral("csv"))
        return "text/plain";
    return "application/octet-stream";
}

QByteArray Dateiname(const QString& name)
{
    // A quote or backslash would need escaping inside the quoted form, so names with either go the
    // encoded way, like names beyond ASCII: "Prüfung.pdf" becomes
    // filename*=UTF-8''Pr%C3%BCfung.pdf.
    bool einfach = NurAscii(name);
    for (const QChar c : name)
        einfach = einfach && c != QLatin1Char('"') && c != QLatin1Char('\\');
    if (einfach)
        return "filename=\"" + name.toLatin1() + "\"";
    return "filename*=UTF-8''" + name.toUtf8().toPercentEncoding();
}

// The result is hexadecimal and twice as long as the number of bytes asked for: 12 bytes give 24
// characters, which fit unquoted into a header.
QByteArray Zufall(int bytes)
{
    QByteArray z(bytes, Qt::Uninitialized);
    for (char& c : z)
        c = char(QRandomGenerator::system()->bounded(256));
    return z.toHex();
}

QString Adressdomäne(const QString& adresse)
{
    // Without an "@", or with a domain the pattern refuses, such as an address in square brackets,
    // the fixed name takes its place, so the Message-ID is always well formed.
    const qsizetype at = adresse.lastIndexOf(QLatin1Char('@'));
    const QString d = at < 0 ? QString() : adresse.mid(at + 1);
    static const QRegularExpression gültig(QStringLiteral("^[A-Za-z0-9.-]+$"));
    return gültig.match(d).hasMatch() ? d : QStringLiteral("qzbuch.localhost");
}

QString SslFehlertext(const QSslError& f)
{
    switch (f.error()) {
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
        return QStringLiteral("Es ist selbst ausgestellt und von keiner bekannten Stelle beglaubigt.");
    case QSslError::HostNameMismatch:
        return QStringLiteral("Es lautet auf einen anderen Servernamen.");
    case QSslError::CertificateExpired:
        return QStringLiteral("Es ist abgelaufen.");
    case QSslError::CertificateNotYetValid:
        return QStringLiteral("Es ist noch nicht gültig.");
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
        return QStringLiteral("Sein Aussteller ist nicht bekannt.");
    case QSslError::CertificateRevoked:
        return QStringLiteral("Es wurde zurückgezogen.");
    default:
        return f.errorString();
    }
}

// One connection for one mail. The settings are held by reference and must outlive the object. The
// recorded errors are not reset, so a second mail needs a new object.
class Sitzung {
public:
    explicit Sitzung(const SmtpEinstellungen& e) : e_(e)
    {
        // The first error is kept, as later ones are mostly consequences of it. Warten gives up as
        // soon as one is recorded.
        QObject::connect(&s_, &QAbstractSocket::errorOccurred, [this](QAbstractSocket::SocketError f) {
            if (socketfehler_ < 0)
                socketfehler_ = int(f);
        });
        // ignoreSslErrors is not called, so Qt breaks off the handshake on a certificate error;
        // the list is kept to tell the user the reason.
        QObject::connect(&s_, &QSslSocket::sslErrors, [this](const QList<QSslError>& f) {
            if (sslfehler_.isEmpty())
                sslfehler_ = f;
        });
    }

    SmtpErgebnis Senden(const Mailnachricht& n)
    {
        SmtpErgebnis erg;
        erg.Ok = Ablauf(n, erg);
        if (!erg.Ok && erg.Fehler.isEmpty())
            erg.Fehler = QStringLiteral("Die E-Mail konnte nicht gesendet werden.");
        // Closes the socket at once, whatever the outcome. After a success the server has
        // confirmed the message already, so nothing is lost by it.
        s_.abort();
        return erg;
    }

private:
    const SmtpEinstellungen& e_;
    QSslSocket s_;
    // Bytes received but not yet used up by Antwort; may hold part of a reply.
    QByteArray puffer_;
    // -1 stands for no error, because 0 is already a Qt error value (connection refused).
    int socketfehler_ = -1;
    QList<QSslError> sslfehler_;
    int code_ = 0;
    QString antwort_;
    // The lines of the last reply without their codes. After EHLO they are the server's
    // capabilities, searched for STARTTLS by Ablauf and for AUTH by Anmelden.
    QStringList zeilen_;

    QString Ziel() const { return QStringLiteral("%1 (Port %2)").arg(e_.Server).arg(e_.Port); }

    // Runs the event loop until `fertig` holds, the connection is gone or the time is up.
    bool Warten(const std::function<bool()>& fertig)
    {
        if (fertig())
            return true;
        QEventLoop schleife;
        QTimer uhr;
        uhr.setSingleShot(true);
        // The signals merely wake the loop; whether the wait is over is decided by testing the
        // condition again. Other events of the calling thread are handled in the meantime.
        QObject::connect(&uhr, &QTimer::timeout, &schleife, &QEventLoop::quit);
        QObject::connect(&s_, &QIODevice::readyRead, &schleife, &QEventLoop::quit);
        QObject::connect(&s_, &QAbstractSocket::connected, &schleife, &QEventLoop::quit);
        QObject::connect(&s_, &QSslSocket::encrypted, &schleife, &QEventLoop::quit);
        QObject::connect(&s_, &QAbstractSocket::disconnected, &schleife, &QEventLoop::quit);
        QObject::connect(&s_, &QAbstractSocket::errorOccurred, &schleife, &QEventLoop::quit);
        // The limit applies to this one wait, not to the whole mail, so a slow server can take it
        // up again at every step.
        uhr.start(e_.ZeitlimitMs);
        // The condition is tested before the errors, so a last reply that arrives together with
        // the end of the connection is still read. After a timeout it gets one final test as well.
        while (!fertig()) {
            if (!uhr.isActive() || socketfehler_ >= 0 || !sslfehler_.isEmpty())
                return false;
            if (s_.state() == QAbstractSocket::UnconnectedState && s_.bytesAvailable() == 0)
                return false;
            schleife.exec();
        }
        return true;
    }

    QString Verbindungsfehler()
    {
        // Certificate errors come first: the broken handshake can leave a socket error too, whose
        // text would say less.
        if (!sslfehler_.isEmpty())
            return QStringLiteral("Das Zertifikat des Postausgangsservers %1 ist nicht vertrauenswürdig. %2\r"
                                  "Die Verbindung wurde abgebrochen, es wurde nichts gesendet.")
                .arg(e_.Server, SslFehlertext(sslfehler_.first()));
        QString grund;
        switch (socketfehler_) {
        case QAbstractSocket::ConnectionRefusedError:
            grund = QStringLiteral("Die Verbindung wurde abgewiesen.");
            break;
        case QAbstractSocket::HostNotFoundError:
            grund = QStringLiteral("Der Servername ist unbekannt.");
            break;
        case QAbstractSocket::NetworkError:
            grund = QStringLiteral("Das Netzwerk ist nicht erreichbar.");
            break;
        case QAbstractSocket::RemoteHostClosedError:
            return QStringLiteral("Der Postausgangsserver %1 hat die Verbindung unerwartet beendet.").arg(Ziel());
        case QAbstractSocket::SslHandshakeFailedError:
            return QStringLiteral("Die verschlüsselte Verbindung zum Postausgangsserver %1 kam nicht zustande: %2")
                .arg(Ziel(), s_.errorString());
        // No socket error was recorded, so the state of the socket picks the text.
        case -1:
            grund = s_.state() == QAbstractSocket::UnconnectedState ? QStringLiteral("Die Verbindung wurde getrennt.")
                                                                    : QStringLiteral("Der Server antwortet nicht.");
            break;
        default:
            grund = s_.errorString();
        }
        return QStringLiteral("Der Postausgangsserver %1 ist nicht erreichbar. %2").arg(Ziel(), grund);
    }

    // Reads one reply (all its lines); false when none came.
    bool Antwort()
    {
        // Parses from the start of the buffer on each call and removes nothing until the last line
        // of the reply is there, so a reply that arrives in pieces is simply read again when more
        // has come.
        auto vollständig = [this] {
            puffer_ += s_.readAll();
            qsizetype start = 0;
            QStringList zeilen;
            while (true) {
                const qsizetype ende = puffer_.indexOf('\n', start);
                if (ende < 0)
                    return false;
                QByteArray zeile = puffer_.mid(start, ende - start);
                if (zeile.endsWith('\r'))
                    zeile.chop(1);
                start = ende + 1;
                // Skips the three digits and the "-" or blank after them.
                zeilen << QString::fromUtf8(zeile.mid(4)).trimmed();
                if (zeile.size() < 3)
                    continue;
                // A "-" after the code announces another line. "250-SIZE 1000" and "250 HELP"
                // together give code_ 250, the lines "SIZE 1000" and "HELP", and antwort_ "250
                // SIZE 1000 HELP".
                if (zeile.size() == 3 || zeile.at(3) != '-') {
                    bool ok = false;
                    code_ = zeile.left(3).toInt(&ok);
                    if (!ok)
                        code_ = 0;
                    zeilen_ = zeilen;
                    antwort_ = QString::fromUtf8(zeile.left(3)) + QLatin1Char(' ') + zeilen.join(QLatin1Char(' ')).trimmed();
                    // Bytes after this reply stay in the buffer for the next call.
                    puffer_.remove(0, start);
                    return true;
                }
            }
        };
        // The size ends the wait as well, so that a server sending without a final line cannot
        // fill the memory; the line below then turns this into a failure.
        if (!Warten([&] { return vollständig() || puffer_.size() > MaxAntwort; }))
            return false;
        return puffer_.size() <= MaxAntwort;
    }

    void Zeile(const QByteArray& z) { s_.write(z + "\r\n"); }

    // Sends a command and reads its reply; false (with the text) unless the code is expected.
    bool Befehl(const QByteArray& befehl, std::initializer_list<int> erwartet, const QString& schritt, SmtpErgebnis& erg)
    {
        // An empty command sends nothing and just reads a reply, as needed for the server's
        // greeting and after the message data.
        if (!befehl.isEmpty())
            Zeile(befehl);
        if (!Antwort()) {
            erg.Fehler = Verbindungsfehler();
            return false;
        }
        for (const int c : erwartet)
            if (code_ == c)
                return true;
        erg.Fehler = QStringLiteral("Der Postausgangsserver hat %1 abgelehnt:\r%2").arg(schritt, antwort_);
        return false;
    }

    QByteArray Rechnername() const
    {
        const QString n = QHostInfo::localHostName();
        // EHLO wants a host name: a computer called "PC_1" has a character outside the pattern and
        // announces itself as "localhost".
        static const QRegularExpression gültig(QStringLiteral("^[A-Za-z0-9.-]+$"));
        return gültig.match(n).hasMatch() ? n.toLatin1() : QByteArray("localhost");
    }

    bool Ehlo(SmtpErgebnis& erg) { return Befehl("EHLO " + Rechnername(), {250}, QStringLiteral("die Begrüßung (EHLO)"), erg); }

    bool Ablauf(const Mailnachricht& n, SmtpErgebnis& erg)
    {
        if (e_.Server.trimmed().isEmpty()) {
            erg.Fehler = QStringLiteral("Es ist kein Postausgangsserver eingetragen.");
            return false;
        }
        QStringList an;
        if (!MailAdressenLesen(n.An, an, erg.Fehler))
            return false;
        if (an.isEmpty()) {
            erg.Fehler = QStringLiteral("Es ist kein Empfänger angegeben.");
            return false;
        }
        // Without a sender address the user name serves as one. That works only when it is itself
        // an address; a plain name is refused by the check below.
        const QString absender = e_.Absender.trimmed().isEmpty() ? e_.Benutzer.trimmed() : e_.Absender.trimmed();
        QStringList absenderliste;
        if (!MailAdressenLesen(absender, absenderliste, erg.Fehler))
            return false;
        if (absenderliste.size() != 1) {
            erg.Fehler = QStringLiteral("Es ist keine Absenderadresse eingetragen.");
            return false;
        }
        // An empty user name means sending without a login.
        const bool anmelden = !e_.Benutzer.isEmpty();
        // Stops before any connection is made, because both login methods send the password merely
        // base64-coded, readable by anyone on the way.
        if (anmelden && e_.Verschlüsselung == SmtpVerschlüsselung::Keine && !IstLokal(e_.Server)) {
            erg.Fehler = QStringLiteral("Ein Kennwort wird nicht unverschlüsselt über das Netz gesendet.\r"
                                        "Bitte wählen Sie STARTTLS oder SSL/TLS als Verschlüsselung.");
            return false;
        }
        QByteArray nachricht;
        // Built before connecting, so an attachment that cannot be read ends the run without the
        // server seeing anything of it.
        if (!MailAufbauen(absenderliste.first(), an, n, nachricht, erg.Fehler))
            return false;

        QSslConfiguration konf = QSslConfiguration::defaultConfiguration();
        konf.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!e_.Zertifikatsdatei.isEmpty()) {
            const QList<QSslCertificate> zusätzlich = QSslCertificate::fromPath(e_.Zertifikatsdatei, QSsl::Pem);
            if (zusätzlich.isEmpty()) {
                erg.Fehler = QStringLiteral("Die Zertifikatsdatei \"%1\" enthält kein lesbares Zertifikat.").arg(e_.Zertifikatsdatei);
                return false;
            }
            // Added to the system's certificate authorities, not put in their place, so publicly
            // certified servers are still accepted.
            konf.addCaCertificates(zusätzlich);
        }
        s_.setSslConfiguration(konf);
        // The certificate has to match the name from the settings, for direct TLS as well as for
        // STARTTLS.
        s_.setPeerVerifyName(e_.Server);

        if (e_.Verschlüsselung == SmtpVerschlüsselung::Tls) {
            // Here the handshake comes before the first SMTP line; the server's greeting already
            // arrives encrypted.
            s_.connectToHostEncrypted(e_.Server, quint16(e_.Port));
            if (!Warten([&] { return s_.isEncrypted(); })) {
                erg.Fehler = Verbindungsfehler();
                return false;
            }
        } else {
            s_.connectToHost(e_.Server, quint16(e_.Port));
            if (!Warten([&] { return s_.state() == QAbstractSocket::ConnectedState; })) {
                erg.Fehler = Verbindungsfehler();
                return false;
            }
        }
        // The server speaks first: its 220 greeting must be read before EHLO is sent, or it would
        // be taken for the reply to EHLO.
        if (!Befehl({}, {220}, QStringLiteral("die Verbindung"), erg) || !Ehlo(erg))
            return false;
        if (e_.Verschlüsselung == SmtpVerschlüsselung::StartTls) {
            bool angeboten = false;
            for (const QString& z : zeilen_)
                angeboten = angeboten || z.compare(QStringLiteral("STARTTLS"), Qt::CaseInsensitive) == 0;
            // There is no falling back to an unencrypted connection: the setting asks for
            // encryption, so the run ends here, before login and sender.
            if (!angeboten) {
                erg.Fehler = QStringLiteral("Der Postausgangsserver %1 bietet keine verschlüsselte Verbindung (STARTTLS) an.\r"
                                            "Es wurde nichts gesendet.")
                                 .arg(Ziel());
                return false;
            }
            if (!Befehl("STARTTLS", {220}, QStringLiteral("die verschlüsselte Verbindung (STARTTLS)"), erg))
                return false;
            puffer_.clear();   // nothing read before the handshake may count as encrypted
            s_.startClientEncryption();
            if (!Warten([&] { return s_.isEncrypted(); })) {
                erg.Fehler = Verbindungsfehler();
                return false;
            }
            // What the server offered before the handshake no longer counts. The second EHLO
            // refills zeilen_, and many servers name their login methods only now.
            if (!Ehlo(erg))
                return false;
        }
        if (anmelden && !Anmelden(erg))
            return false;
        if (!Befehl("MAIL FROM:<" + absenderliste.first().toUtf8() + ">", {250}, QStringLiteral("den Absender"), erg))
            return false;
        // One refused recipient ends the run before DATA, so nobody gets the mail rather than some
        // of them. Code 251 is also a yes: the server will forward to that address.
        for (const QString& a : an)
            if (!Befehl("RCPT TO:<" + a.toUtf8() + ">", {250, 251}, QStringLiteral("den Empfänger %1").arg(a), erg))
                return false;
        if (!Befehl("DATA", {354}, QStringLiteral("die Nachricht"), erg))
            return false;
        // Dot-stuffing: a line that begins with "." gets a second one.
        QByteArray daten;
        daten.reserve(nachricht.size() + 16);
        qsizetype start = 0;
        while (start < nachricht.size()) {
            // Goes line by line, with each line's ending included; a last line without one reaches
            // to the end of the message. ".x" goes out as "..x", and the server takes the first
            // dot off again.
            qsizetype ende = nachricht.indexOf("\r\n", start);
            ende = ende < 0 ? nachricht.size() : ende + 2;
            if (nachricht.at(start) == '.')
                daten += '.';
            daten += nachricht.mid(start, ende - start);
            start = ende;
        }
        // The closing dot must stand on a line of its own, or the server would go on waiting for
        // the end of the message.
        if (!daten.endsWith("\r\n"))
            daten += "\r\n";
        daten += ".\r\n";
        s_.write(daten);
        // This 250 is the moment the server takes over the message; until then nothing counts as
        // sent.
        if (!Befehl({}, {250}, QStringLiteral("die Nachricht"), erg))
            return false;
        Zeile("QUIT");
        // Gives QUIT a chance to leave before Senden drops the connection. The result is ignored,
        // since the mail has been accepted already.
        Warten([&] { return s_.bytesToWrite() == 0; });
        return true;
    }

    // Relies on zeilen_ from the latest EHLO, so no other command may come between the two. PLAIN
    // is preferred, as it needs one exchange where LOGIN needs three.
    bool Anmelden(SmtpErgebnis& erg)
    {
        bool plain = false, login = false;
        for (const QString& z : zeilen_) {
            const QString g = z.toUpper();
            if (!g.startsWith(QStringLiteral("AUTH ")) && !g.startsWith(QStringLiteral("AUTH=")))
                continue;
            // Both beginnings are five characters long: "AUTH LOGIN PLAIN" leaves "LOGIN" and
            // "PLAIN". Comparing whole words keeps a method like "PLAIN-X" from counting as PLAIN.
            const QStringList verfahren = g.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            plain = plain || verfahren.contains(QStringLiteral("PLAIN"));
            login = login || verfahren.contains(QStringLiteral("LOGIN"));
        }
        auto abgelehnt = [&] {
            erg.AnmeldungAbgelehnt = true;
            erg.Fehler = QStringLiteral("Die Anmeldung am Postausgangsserver wurde abgelehnt:\r%1\r"
                                        "Bitte prüfen Sie Benutzername und Kennwort.")
                             .arg(antwort_);
            return false;
        };
        auto warten = [&](int erwartet) {
            if (!Antwort()) {
                erg.Fehler = Verbindungsfehler();
                return false;
            }
            // The refusal is noted only for a reply with the wrong code. A lost connection leaves
            // AnmeldungAbgelehnt untouched, so the two cases can be told apart.
            return code_ == erwartet || abgelehnt();
        };
        const QByteArray benutzer = e_.Benutzer.toUtf8(), kennwort = e_.Kennwort.toUtf8();
        if (plain) {
            // The three fields of PLAIN are separated by zero bytes; the first, the identity to
            // act as, stays empty and so means the user itself. Appended through QByteArray(1,
            // '\0'), as a literal would end at the zero.
            Zeile("AUTH PLAIN " + (QByteArray(1, '\0') + benutzer + QByteArray(1, '\0') + kennwort).toBase64());
            return warten(235);
        }
        if (login) {
            // The server asks for the user name and the password one after the other, each time
            // with 334; the answers must keep this order.
            Zeile("AUTH LOGIN");
            if (!warten(334))
                return false;
            Zeile(benutzer.toBase64());
            if (!warten(334))
                return false;
            Zeile(kennwort.toBase64());
            return warten(235);
        }
        erg.Fehler = QStringLiteral("Der Postausgangsserver %1 bietet keine Anmeldung mit Benutzername und Kennwort an.").arg(Ziel());
        return false;
    }
};

}  // namespace

QString SmtpVerschlüsselungText(SmtpVerschlüsselung v)
{
    switch (v) {
    case SmtpVerschlüsselung::Tls:
        return QStringLiteral("SSL/TLS");
    case SmtpVerschlüsselung::Keine:
        return QStringLiteral("Keine");
    default:
        return QStringLiteral("STARTTLS");
    }
}

SmtpVerschlüsselung SmtpVerschlüsselungAusText(const QString& text)
{
    // Unknown and empty texts give STARTTLS, so a misspelt setting does not switch encryption off;
    // that takes the word "Keine". The texts of SmtpVerschlüsselungText are all read back to their
    // own value.
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("SSL/TLS"), Qt::CaseInsensitive) == 0 || t.compare(QStringLiteral("TLS"), Qt::CaseInsensitive) == 0
        || t.compare(QStringLiteral("SSL"), Qt::CaseInsensitive) == 0)
        return SmtpVerschlüsselung::Tls;
    if (t.compare(QStringLiteral("Keine"), Qt::CaseInsensitive) == 0)
        return SmtpVerschlüsselung::Keine;
    return SmtpVerschlüsselung::StartTls;
}

int SmtpStandardport(SmtpVerschlüsselung v)
{
    switch (v) {
    case SmtpVerschlüsselung::Tls:
        return 465;
    case SmtpVerschlüsselung::Keine:
        return 25;
    default:
        return 587;
    }
}

// Takes addresses separated by commas or semicolons. An empty text is no error and gives an empty
// list, so callers check the count themselves. On failure the list is empty, too, not half filled.
bool MailAdressenLesen(const QString& text, QStringList& adressen, QString& fehler)
{
    adressen.clear();
    // local@domain, without blanks, angle brackets, quotes or control characters.
    static const QRegularExpression adresse(QStringLiteral("^[^\\s<>\"(),;:@\\\\]+@[A-Za-z0-9\\-.\\[\\]:]+$"));
    for (QString teil : QString(text).replace(QLatin1Char(';'), QLatin1Char(',')).split(QLatin1Char(','))) {
        teil = teil.trimmed();
        bool steuerzeichen = false;
        // Checked on the whole part, display name included, before the name is cut off. Line
        // breaks around a part are already gone through trimmed(); one inside it is refused, as
        // addresses go into headers and SMTP commands.
        for (const QChar c : teil)
            steuerzeichen = steuerzeichen || c.unicode() < 32 || c.unicode() == 127;
        // "Name <a@b>" keeps the address.
        const qsizetype auf = teil.lastIndexOf(QLatin1Char('<'));
        // In "Name <a@b>" the bracket is at 5 and the length is 10, so 3 characters from position
        // 6 remain: "a@b".
        if (!steuerzeichen && auf >= 0 && teil.endsWith(QLatin1Char('>')))
            teil = teil.mid(auf + 1, teil.size() - auf - 2).trimmed();
        // Skips the gaps left by doubled or trailing separators, as in "a@b;;".
        if (teil.isEmpty())
            continue;
        if (steuerzeichen || !adresse.match(teil).hasMatch()) {
            fehler = QStringLiteral("\"%1\" ist keine gültige E-Mail-Adresse.").arg(teil.simplified());
            adressen.clear();
            return false;
        }
        adressen << teil;
    }
    return true;
}

bool MailAufbauen(const QString& absender, const QStringList& an, const Mailnachricht& n, QByteArray& nachricht, QString& fehler)
{
    // The "_" does not occur in base64, so no encoded body can contain the boundary by chance.
    const QByteArray grenze = "=_QZBuch_" + Zufall(12);
    QByteArray m;
    m += "From: <" + absender.toUtf8() + ">\r\n";
    m += "To: ";
    // One address per line; the blank after the line break marks the next line as part of the same
    // header.
    for (int i = 0; i < an.size(); ++i)
        m += (i ? ",\r\n <" : "<") + an.at(i).toUtf8() + ">";
    m += "\r\n";
    m += "Subject: " + Kopfwert(n.Betreff) + "\r\n";
    m += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    m += "Message-ID: <" + Zufall(16) + "@" + Adressdomäne(absender).toLatin1() + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + grenze + "\"\r\n";
    m += "\r\n";
    m += "--" + grenze + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    QString text = n.Text;
    // First every kind of line break becomes "\n", then each "\n" becomes "\r\n". In one step, an
    // existing "\r\n" would end up with two "\r".
    text.replace(QLatin1String("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    m += Base64Zeilen(text.toUtf8());
    for (const QString& pfad : n.Anhänge) {
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly)) {
            fehler = QStringLiteral("Der Anhang \"%1\" kann nicht gelesen werden: %2").arg(pfad, f.errorString());
            return false;
        }
        const QByteArray inhalt = f.readAll();
        // readAll gives what it could read even when it fails midway; without this check a cut-off
        // attachment would be sent.
        if (f.error() != QFileDevice::NoError) {
            fehler = QStringLiteral("Der Anhang \"%1\" kann nicht gelesen werden: %2").arg(pfad, f.errorString());
            return false;
        }
        const QString name = QFileInfo(pfad).fileName();
        m += "--" + grenze + "\r\n";
        m += "Content-Type: " + Medientyp(name) + "\r\n";
        m += "Content-Disposition: attachment; " + Dateiname(name) + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n\r\n";
        m += Base64Zeilen(inhalt);
    }
    // The two dashes after the boundary mark the end of the last part.
    m += "--" + grenze + "--\r\n";
    // Handed over only when complete; after an error the caller's variable is as it was.
    nachricht = m;
    return true;
}

// Returns when the mail is accepted or has failed. The calling thread keeps handling events
// meanwhile, so the caller's code can be entered again during the call.
SmtpErgebnis SmtpSenden(const SmtpEinstellungen& e, const Mailnachricht& n)
{
    Sitzung s(e);
    return s.Senden(n);
}
