/*
 * Runs SmtpSenden against a FakeSmtp server and compares both ends: the SmtpErgebnis the caller
 * gets and the commands, envelope and message the server recorded. Before each fixture case SetUp
 * rebuilds a valid unencrypted setup with a login and one attachment, so a case changes only the
 * settings it is about. Teile takes a recorded message apart again, which lets text and attachment
 * be compared as decoded bytes. The last case needs no server and checks the header text that
 * MailAufbauen produces.
 */
#include <QFile>
#include <QTcpServer>
#include <gtest/gtest.h>

#include "FakeSmtp.h"
#include "platform/mail/Smtp.h"
#include "testutil.h"

namespace {

// The decoded parts of a multipart message: headers and body per part.
struct Teil {
    // Kopf holds the header lines without CR, each ended by "\n". Inhalt collects base64 text
    // while Teile reads and holds the decoded bytes once it returns.
    QByteArray Kopf, Inhalt;
};

// Expects a main header with a quoted boundary and base64 bodies throughout. The main header goes
// out through hauptkopf, and the parts come back in message order.
std::vector<Teil> Teile(const QByteArray& nachricht, QByteArray& hauptkopf)
{
    const qsizetype trenn = nachricht.indexOf("\r\n\r\n");
    hauptkopf = nachricht.left(trenn);
    const qsizetype b = hauptkopf.indexOf("boundary=\"");
    // The search text boundary=" is 10 characters long, so b + 10 is the first character of the
    // value. For boundary="abc" this gives "--abc", the form in which the delimiter stands in the
    // body.
    const QByteArray grenze = "--" + hauptkopf.mid(b + 10, hauptkopf.indexOf('"', b + 10) - b - 10);
    std::vector<Teil> teile;
    const QList<QByteArray> stücke = nachricht.mid(trenn + 4).split('\n');
    Teil* aktuell = nullptr;
    bool imKopf = false;
    for (QByteArray z : stücke) {
        if (z.endsWith('\r'))
            z.chop(1);
        // The dash is not in the base64 alphabet, so a body line cannot be mistaken for a
        // delimiter. The closing delimiter starts with the same text and must be told apart before
        // a new part is opened.
        if (z.startsWith(grenze)) {
            if (z == grenze + "--")
                break;
            teile.emplace_back();
            // Taken anew after every emplace_back, because growing the vector may move the parts
            // and leave the old pointer dangling.
            aktuell = &teile.back();
            imKopf = true;
            continue;
        }
        // Text before the first delimiter belongs to no part.
        if (!aktuell)
            continue;
        if (imKopf) {
            if (z.isEmpty())
                imKopf = false;
            else
                aktuell->Kopf += z + "\n";
        } else {
            aktuell->Inhalt += z;
        }
    }
    // Decoded only after all lines are joined, so a line may break anywhere within a base64 group
    // of four.
    for (Teil& t : teile)
        t.Inhalt = QByteArray::fromBase64(t.Inhalt);
    return teile;
}

class Smtp : public ::testing::Test {
protected:
    FakeSmtp server;
    testutil::TempDir tmp;
    SmtpEinstellungen e;
    Mailnachricht n;
    QByteArray anhang;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no case goes on without a
        // listening server.
        ASSERT_TRUE(server.Starten());
        e.Server = QStringLiteral("127.0.0.1");
        e.Port = server.Port();
        // A password without encryption is accepted for this loopback address.
        // KennwortGehtNieUnverschluesseltUeberDasNetz expects the refusal for another host.
        e.Verschlüsselung = SmtpVerschlüsselung::Keine;
        e.Benutzer = QStringLiteral("buchhaltung@example.org");
        e.Kennwort = QStringLiteral("geheim-123");
        e.ZeitlimitMs = 5000;
        // The cast keeps the low eight bits, so i = 37 gives 259 and thus byte 3. As 7 is odd, the
        // first 256 steps already produce every byte value, including NUL, CR and LF.
        for (int i = 0; i < 3000; ++i)
            anhang += char(i * 7);
        anhang += "\r\n.\r\n";   // the end-of-data sequence inside the file
        ASSERT_TRUE(testutil::writeFile(tmp.file(QStringLiteral("Journal März.pdf")), anhang));
        n.An = QStringLiteral("steuerbuero@example.com; chef@example.com");
        n.Betreff = QStringLiteral("Journal März 2025");
        // The line with a single dot would end the SMTP data phase if it were sent as it stands;
        // it has to arrive as text.
        n.Text = QStringLiteral("Guten Tag,\nanbei das Journal.\n.\nGrüße");
        n.Anhänge << tmp.file(QStringLiteral("Journal März.pdf"));
    }

    bool ZertifikatLaden()
    {
        return server.ZertifikatLaden(testutil::fixture(QStringLiteral("mail/server-zertifikat.pem")),
                                      testutil::fixture(QStringLiteral("mail/server-schluessel.pem")));
    }
};

TEST_F(Smtp, KlarsitzungLiefertNachrichtMitAnhang)
{
    for (const char* verfahren : {"PLAIN LOGIN", "LOGIN"}) {
        SCOPED_TRACE(verfahren);
        server.Authverfahren = verfahren;
        // Emptied so that the second pass is compared with its own two recipients.
        server.Empfänger.clear();
        const SmtpErgebnis r = SmtpSenden(e, n);
        ASSERT_TRUE(r.Ok) << r.Fehler.toStdString();
        EXPECT_TRUE(server.Angemeldet);
        // The fixture sets no sender address, so the user name serves as one.
        EXPECT_EQ(server.Absender, "<buchhaltung@example.org>");
        EXPECT_EQ(server.Empfänger, QStringList({QStringLiteral("<steuerbuero@example.com>"), QStringLiteral("<chef@example.com>")}));
        EXPECT_TRUE(server.Befehle.last() == QStringLiteral("QUIT"));

        QByteArray kopf;
        const std::vector<Teil> teile = Teile(server.Nachricht, kopf);
        EXPECT_TRUE(kopf.contains("Subject: =?UTF-8?B?" + QStringLiteral("Journal März 2025").toUtf8().toBase64() + "?="));
        EXPECT_TRUE(kopf.contains("From: <buchhaltung@example.org>"));
        ASSERT_EQ(teile.size(), 2u);
        EXPECT_TRUE(teile[0].Kopf.contains("text/plain; charset=UTF-8"));
        // The bare "\n" of the input arrives as "\r\n".
        EXPECT_EQ(QString::fromUtf8(teile[0].Inhalt), QStringLiteral("Guten Tag,\r\nanbei das Journal.\r\n.\r\nGrüße"));
        EXPECT_TRUE(teile[1].Kopf.contains("Content-Type: application/pdf"));
        EXPECT_TRUE(teile[1].Kopf.contains("filename*=UTF-8''Journal%20M%C3%A4rz.pdf"));
        EXPECT_EQ(teile[1].Inhalt, anhang);
    }
}

TEST_F(Smtp, AbgelehnteAnmeldungNenntSieOhneKennwort)
{
    e.Kennwort = QStringLiteral("falsch-987");
    const SmtpErgebnis r = SmtpSenden(e, n);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.AnmeldungAbgelehnt);
    // The server's own reply is quoted after the "\r" line break, while the password must not
    // appear anywhere in the text.
    EXPECT_TRUE(r.Fehler.startsWith(QStringLiteral("Die Anmeldung am Postausgangsserver wurde abgelehnt:\r535 5.7.8")))
        << r.Fehler.toStdString();
    EXPECT_TRUE(r.Fehler.endsWith(QStringLiteral("Bitte prüfen Sie Benutzername und Kennwort.")));
    EXPECT_FALSE(r.Fehler.contains(QStringLiteral("falsch-987")));
    EXPECT_TRUE(server.Nachricht.isEmpty());
    EXPECT_TRUE(server.Absender.isEmpty());
}

TEST_F(Smtp, UnerreichbarerServer)
{
    // A port that was free a moment ago and now has no listener.
    QTcpServer frei;
    ASSERT_TRUE(frei.listen(QHostAddress::LocalHost));
    e.Port = frei.serverPort();
    // Listening without a port number let the system pick a free one; closing releases it, so the
    // connection is refused at once instead of timing out.
    frei.close();
    const SmtpErgebnis r = SmtpSenden(e, n);
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.AnmeldungAbgelehnt);
    EXPECT_EQ(r.Fehler, QStringLiteral("Der Postausgangsserver 127.0.0.1 (Port %1) ist nicht erreichbar. Die Verbindung wurde abgewiesen.")
                            .arg(e.Port));

    e.Server = QStringLiteral("mail.example.invalid");
    // With a user name the password rule for other hosts would apply before the name lookup. The
    // sender must then be given explicitly. The top-level domain "invalid" is reserved and does
    // not resolve.
    e.Benutzer.clear();
    e.Absender = QStringLiteral("buchhaltung@example.org");
    const SmtpErgebnis unbekannt = SmtpSenden(e, n);
    EXPECT_FALSE(unbekannt.Ok);
    EXPECT_TRUE(unbekannt.Fehler.startsWith(QStringLiteral("Der Postausgangsserver mail.example.invalid"))) << unbekannt.Fehler.toStdString();
}

TEST_F(Smtp, StummerServerEndetNachDemZeitlimit)
{
    QTcpServer stumm;   // accepts and never greets
    ASSERT_TRUE(stumm.listen(QHostAddress::LocalHost));
    e.Port = stumm.serverPort();
    // Replaces the fixture's 5000 ms so that the wait stays short.
    e.ZeitlimitMs = 300;
    const SmtpErgebnis r = SmtpSenden(e, n);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Fehler.endsWith(QStringLiteral("Der Server antwortet nicht."))) << r.Fehler.toStdString();
}

TEST_F(Smtp, StartTlsMitGeprueftemZertifikat)
{
    ASSERT_TRUE(ZertifikatLaden());
    server.StartTlsAnbieten = true;
    e.Server = QStringLiteral("localhost");
    e.Verschlüsselung = SmtpVerschlüsselung::StartTls;
    // Names the server's own certificate as the one to accept. The next case leaves this out and
    // expects the same certificate to be refused.
    e.Zertifikatsdatei = testutil::fixture(QStringLiteral("mail/server-zertifikat.pem"));
    const SmtpErgebnis r = SmtpSenden(e, n);
    ASSERT_TRUE(r.Ok) << r.Fehler.toStdString();
    EXPECT_TRUE(server.Verschlüsselt);
    EXPECT_TRUE(server.Angemeldet);
    // The login came only after the handshake: the second EHLO stands before it.
    EXPECT_EQ(server.Befehle.indexOf(QStringLiteral("STARTTLS")), 1);
    EXPECT_TRUE(server.Befehle.at(2).startsWith(QStringLiteral("EHLO")));
}

TEST_F(Smtp, UngeprueftesZertifikatBeendetVorDerAnmeldung)
{
    ASSERT_TRUE(ZertifikatLaden());
    for (const bool sofort : {true, false}) {
        SCOPED_TRACE(sofort ? "SSL/TLS" : "STARTTLS");
        server.SofortTls = sofort;
        server.StartTlsAnbieten = !sofort;
        // Emptied so that the search for AUTH below sees only the commands of this pass.
        server.Befehle.clear();
        e.Server = QStringLiteral("localhost");
        e.Verschlüsselung = sofort ? SmtpVerschlüsselung::Tls : SmtpVerschlüsselung::StartTls;
        const SmtpErgebnis r = SmtpSenden(e, n);
        EXPECT_FALSE(r.Ok);
        EXPECT_TRUE(r.Fehler.startsWith(QStringLiteral("Das Zertifikat des Postausgangsservers localhost ist nicht vertrauenswürdig. "
                                                       "Es ist selbst ausgestellt")))
            << r.Fehler.toStdString();
        for (const QString& b : server.Befehle)
            EXPECT_FALSE(b.startsWith(QStringLiteral("AUTH")));
        EXPECT_TRUE(server.Nachricht.isEmpty());
    }
}

TEST_F(Smtp, OhneStartTlsAngebotWirdNichtsGesendet)
{
    e.Verschlüsselung = SmtpVerschlüsselung::StartTls;
    const SmtpErgebnis r = SmtpSenden(e, n);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Fehler.contains(QStringLiteral("bietet keine verschlüsselte Verbindung (STARTTLS) an")));
    // The session ends after the first reply; there is no fallback to an unencrypted login.
    EXPECT_EQ(server.Befehle.size(), 1);   // EHLO only
}

TEST_F(Smtp, KennwortGehtNieUnverschluesseltUeberDasNetz)
{
    e.Server = QStringLiteral("mail.example.org");
    e.Verschlüsselung = SmtpVerschlüsselung::Keine;
    const SmtpErgebnis r = SmtpSenden(e, n);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Fehler, QStringLiteral("Ein Kennwort wird nicht unverschlüsselt über das Netz gesendet.\r"
                                       "Bitte wählen Sie STARTTLS oder SSL/TLS als Verschlüsselung."));
}

TEST_F(Smtp, FalscheEingabenAendernNichts)
{
    struct Fall {
        QString an, absender, fehler;
    };
    // A line break inside an address would start a new SMTP command, so the address is refused,
    // and the message shows the break as one space. " ; " holds only blank pieces and counts as no
    // recipient.
    const Fall fälle[] = {
        {QStringLiteral("a@b.de\r\nRCPT TO:<x@y.de>"), {}, QStringLiteral("\"a@b.de RCPT TO:<x@y.de>\" ist keine gültige E-Mail-Adresse.")},
        {QStringLiteral("ohne-at"), {}, QStringLiteral("\"ohne-at\" ist keine gültige E-Mail-Adresse.")},
        {QStringLiteral(" ; "), {}, QStringLiteral("Es ist kein Empfänger angegeben.")},
        {QStringLiteral("a@b.de"), QStringLiteral("x>@y.de"), QStringLiteral("\"x>@y.de\" ist keine gültige E-Mail-Adresse.")},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.an.toStdString());
        n.An = f.an;
        e.Absender = f.absender;
        const SmtpErgebnis r = SmtpSenden(e, n);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Fehler, f.fehler);
    }
    // No command at all has arrived: addresses are checked before the session starts.
    EXPECT_TRUE(server.Befehle.isEmpty());

    n.An = QStringLiteral("Steuerbüro <steuerbuero@example.com>");
    // The last row left "x>@y.de" here, which would fail before the attachment is looked at. That
    // the attachment is the error also shows that the form with a display name is accepted.
    e.Absender.clear();
    n.Anhänge = {tmp.file(QStringLiteral("fehlt.pdf"))};
    const SmtpErgebnis r = SmtpSenden(e, n);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Fehler.startsWith(QStringLiteral("Der Anhang \"") + tmp.file(QStringLiteral("fehlt.pdf"))));
    EXPECT_TRUE(server.Befehle.isEmpty());
}

TEST(SmtpNachricht, BetreffBleibtEinKopf)
{
    Mailnachricht n;
    n.Betreff = QStringLiteral("Bilanz\r\nBcc: alle@example.com");
    QByteArray m;
    QString fehler;
    ASSERT_TRUE(MailAufbauen(QStringLiteral("a@example.org"), {QStringLiteral("b@example.org")}, n, m, fehler));
    const QByteArray kopf = m.left(m.indexOf("\r\n\r\n"));
    // The line break in the subject became a space, so "Bcc:" stays subject text and starts no
    // header of its own.
    EXPECT_FALSE(kopf.contains("\nBcc:"));
    EXPECT_TRUE(kopf.contains("Subject: Bilanz Bcc: alle@example.com\r\n"));

    // A long subject with umlauts folds into encoded words of at most 75 characters.
    n.Betreff = QString(40, QChar(0x00E4)) + QStringLiteral(" Übersicht");
    ASSERT_TRUE(MailAufbauen(QStringLiteral("a@example.org"), {QStringLiteral("b@example.org")}, n, m, fehler));
    const QByteArray k2 = m.left(m.indexOf("\r\n\r\n"));
    const qsizetype s = k2.indexOf("Subject: ");
    // Relies on the Date header following the subject directly; the 9 skips "Subject: ".
    const QByteArray betreff = k2.mid(s + 9, k2.indexOf("\r\nDate:") - s - 9);
    QString zurück;
    // The subject has 91 bytes in UTF-8 (80 for the forty umlauts, 11 for the rest). One word has
    // 12 characters of frame and so room for 60 base64 characters, or 45 bytes, which makes at
    // least three words. Trimming removes the CR and the folding space.
    for (QByteArray wort : betreff.split('\n')) {
        wort = wort.trimmed();
        EXPECT_LE(wort.size(), 75);
        ASSERT_TRUE(wort.startsWith("=?UTF-8?B?") && wort.endsWith("?="));
        // Each word is decoded on its own, so an umlaut split between two words would come out
        // damaged and fail the comparison below.
        zurück += QString::fromUtf8(QByteArray::fromBase64(wort.mid(10, wort.size() - 12)));
    }
    EXPECT_EQ(zurück, n.Betreff);
}

}  // namespace
