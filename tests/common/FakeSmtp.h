#pragma once
// A small outgoing mail server for tests, in the test's own thread (the client's local event loop
// lets it answer). It listens on 127.0.0.1, speaks enough SMTP for one session at a time
// (EHLO, STARTTLS, AUTH PLAIN/LOGIN, MAIL, RCPT, DATA, QUIT), records what it got and answers
// as configured. With a certificate it can do TLS from the first byte or after STARTTLS.
// A binary that includes it links Qt Network (the mail layer brings it).
#include <memory>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>

class FakeSmtp : public QTcpServer {
public:
    // What the server offers and accepts.
    QByteArray Authverfahren = "PLAIN LOGIN";   // empty: no AUTH offered
    bool StartTlsAnbieten = false;
    bool SofortTls = false;                      // TLS from the first byte
    QByteArray Benutzer = "buchhaltung@example.org", Kennwort = "geheim-123";

    // What it got.
    QStringList Befehle;               // command lines as received (AUTH lines included)
    QByteArray Nachricht;              // the message after DATA, dot-stuffing undone
    QByteArray Absender;               // MAIL FROM
    QStringList Empfänger;             // RCPT TO
    bool Angemeldet = false;
    bool Verschlüsselt = false;        // the message came over TLS
    QByteArray AnmeldungBenutzer, AnmeldungKennwort;

    bool Starten()
    {
        return listen(QHostAddress::LocalHost);
    }
    int Port() const { return serverPort(); }

    // Loads the test certificate and key (PEM files).
    bool ZertifikatLaden(const QString& zertifikat, const QString& schlüssel)
    {
        QFile z(zertifikat), k(schlüssel);
        if (!z.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly))
            return false;
        zertifikat_ = QSslCertificate(z.readAll(), QSsl::Pem);
        schlüssel_ = QSslKey(k.readAll(), QSsl::Rsa, QSsl::Pem);
        return !zertifikat_.isNull() && !schlüssel_.isNull();
    }

protected:
    void incomingConnection(qintptr deskriptor) override
    {
        auto* s = new QSslSocket(this);
        if (!s->setSocketDescriptor(deskriptor)) {
            delete s;
            return;
        }
        if (!zertifikat_.isNull()) {
            QSslConfiguration k = QSslConfiguration::defaultConfiguration();
            k.setLocalCertificate(zertifikat_);
            k.setPrivateKey(schlüssel_);
            k.setPeerVerifyMode(QSslSocket::VerifyNone);
            s->setSslConfiguration(k);
        }
        auto zustand = std::make_shared<Zustand>();
        QObject::connect(s, &QIODevice::readyRead, s, [this, s, zustand] { Lesen(s, *zustand); });
        QObject::connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
        if (SofortTls) {
            QObject::connect(s, &QSslSocket::encrypted, s, [s] { s->write("220 fake.localhost ESMTP\r\n"); });
            s->startServerEncryption();
        } else {
            s->write("220 fake.localhost ESMTP\r\n");
        }
    }

private:
    struct Zustand {
        QByteArray puffer;
        bool daten = false;
        int login = 0;   // AUTH LOGIN: 1 user name expected, 2 password expected
    };
    QSslCertificate zertifikat_;
    QSslKey schlüssel_;

    void Lesen(QSslSocket* s, Zustand& z)
    {
        z.puffer += s->readAll();
        while (true) {
            if (z.daten) {
                const qsizetype ende = z.puffer.indexOf("\r\n.\r\n");
                const bool gleichAmAnfang = z.puffer.startsWith(".\r\n");
                if (ende < 0 && !gleichAmAnfang)
                    return;
                QByteArray m = gleichAmAnfang ? QByteArray() : z.puffer.left(ende + 2);
                z.puffer.remove(0, gleichAmAnfang ? 3 : ende + 5);
                // Undo dot-stuffing.
                QByteArray klar;
                for (const QByteArray& zeile : m.split('\n'))
                    klar += (zeile.startsWith("..") ? zeile.mid(1) : zeile) + '\n';
                klar.chop(1);
                Nachricht = klar;
                Verschlüsselt = s->isEncrypted();
                z.daten = false;
                s->write("250 OK angenommen\r\n");
                continue;
            }
            const qsizetype ende = z.puffer.indexOf("\r\n");
            if (ende < 0)
                return;
            const QByteArray zeile = z.puffer.left(ende);
            z.puffer.remove(0, ende + 2);
            Befehle << QString::fromUtf8(zeile);
            Antworten(s, z, zeile);
        }
    }

    void Antworten(QSslSocket* s, Zustand& z, const QByteArray& zeile)
    {
        const QByteArray gross = zeile.toUpper();
        if (z.login == 1) {
            AnmeldungBenutzer = QByteArray::fromBase64(zeile);
            z.login = 2;
            s->write("334 UGFzc3dvcmQ6\r\n");
            return;
        }
        if (z.login == 2) {
            AnmeldungKennwort = QByteArray::fromBase64(zeile);
            z.login = 0;
            Anmeldung(s);
            return;
        }
        if (gross.startsWith("EHLO")) {
            QByteArray a = "250-fake.localhost\r\n";
            if (StartTlsAnbieten && !s->isEncrypted())
                a += "250-STARTTLS\r\n";
            if (!Authverfahren.isEmpty())
                a += "250-AUTH " + Authverfahren + "\r\n";
            a += "250 8BITMIME\r\n";
            s->write(a);
        } else if (gross == "STARTTLS" && StartTlsAnbieten) {
            s->write("220 Bereit\r\n");
            s->flush();
            s->startServerEncryption();
        } else if (gross.startsWith("AUTH PLAIN ")) {
            const QList<QByteArray> teile = QByteArray::fromBase64(zeile.mid(11)).split('\0');
            AnmeldungBenutzer = teile.value(1);
            AnmeldungKennwort = teile.value(2);
            Anmeldung(s);
        } else if (gross == "AUTH LOGIN") {
            z.login = 1;
            s->write("334 VXNlcm5hbWU6\r\n");
        } else if (gross.startsWith("MAIL FROM:")) {
            Absender = zeile.mid(10).trimmed();
            s->write("250 OK\r\n");
        } else if (gross.startsWith("RCPT TO:")) {
            Empfänger << QString::fromUtf8(zeile.mid(8).trimmed());
            s->write("250 OK\r\n");
        } else if (gross == "DATA") {
            z.daten = true;
            s->write("354 Daten bitte\r\n");
        } else if (gross == "QUIT") {
            s->write("221 Tschuess\r\n");
            s->disconnectFromHost();
        } else {
            s->write("502 Unbekannt\r\n");
        }
    }

    void Anmeldung(QSslSocket* s)
    {
        Angemeldet = AnmeldungBenutzer == Benutzer && AnmeldungKennwort == Kennwort;
        s->write(Angemeldet ? "235 Willkommen\r\n" : "535 5.7.8 Authentication credentials invalid\r\n");
    }
};
