// Addresses and headers of a report e-mail: whatever the user types as recipient and subject,
// every address that is taken is one address (no blank, no control character, no angle bracket)
// and the message's header lines are exactly its own headers, each further line a folding line,
// so that no typed text starts a header (Bcc, a second To) or ends the headers early.
#include "FuzzHilfe.h"
#include "platform/mail/Smtp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const QString eingabe = QString::fromUtf8(fuzz::Bytes(data, size));
    // First line: recipients; the rest: the subject.
    const qsizetype umbruch = eingabe.indexOf(u'\n');
    const QString an = umbruch < 0 ? eingabe : eingabe.left(umbruch);
    const QString betreff = umbruch < 0 ? QString() : eingabe.mid(umbruch + 1);

    QStringList adressen;
    QString fehler;
    const bool ok = MailAdressenLesen(an, adressen, fehler);
    FUZZ_PRUEFEN(ok || !fehler.isEmpty(), QStringLiteral("abgelehnt ohne Text"));
    FUZZ_PRUEFEN(ok || adressen.isEmpty(), QStringLiteral("abgelehnt, aber Adressen geliefert"));
    for (const QString& a : adressen) {
        FUZZ_PRUEFEN(a.count(u'@') >= 1, QStringLiteral("Adresse ohne @: %1").arg(a));
        for (const QChar c : a)
            FUZZ_PRUEFEN(c.unicode() > 32 && c.unicode() != 127 && c != u'<' && c != u'>' && c != u',' && c != u';',
                         QStringLiteral("Zeichen %1 in Adresse %2").arg(int(c.unicode())).arg(a));
    }

    Mailnachricht n;
    n.Betreff = betreff;
    n.Text = betreff;
    QByteArray nachricht;
    const QStringList empfänger = adressen.isEmpty() ? QStringList{QStringLiteral("a@example.org")} : adressen;
    FUZZ_PRUEFEN(MailAufbauen(QStringLiteral("absender@example.org"), empfänger, n, nachricht, fehler), fehler);
    const qsizetype ende = nachricht.indexOf("\r\n\r\n");
    FUZZ_PRUEFEN(ende > 0, QStringLiteral("keine Kopfzeilen"));
    QList<QByteArray> zeilen = nachricht.left(ende + 2).split('\n');
    zeilen.removeLast();   // behind the last CR LF
    static const QByteArrayList eigene = {"From: ", "To: ", "Subject: ", "Date: ", "Message-ID: ", "MIME-Version: ", "Content-Type: "};
    QByteArrayList gesehen;
    for (QByteArray z : zeilen) {
        FUZZ_PRUEFEN(z.endsWith('\r'), QStringLiteral("Zeile ohne CR LF"));
        z.chop(1);
        FUZZ_PRUEFEN(!z.contains('\r'), QStringLiteral("einzelnes CR im Kopf"));
        if (z.startsWith(' '))
            continue;   // folding line
        bool bekannt = false;
        for (const QByteArray& k : eigene)
            if (z.startsWith(k)) {
                bekannt = true;
                FUZZ_PRUEFEN(!gesehen.contains(k), QStringLiteral("Kopf doppelt: %1").arg(QString::fromLatin1(k)));
                gesehen << k;
            }
        FUZZ_PRUEFEN(bekannt, QStringLiteral("fremde Kopfzeile: %1").arg(QString::fromUtf8(z)));
    }
    FUZZ_PRUEFEN(gesehen.size() == eigene.size(), QStringLiteral("Kopfzeilen fehlen"));
    return 0;
}
