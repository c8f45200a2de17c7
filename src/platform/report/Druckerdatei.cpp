/*
 * Finds, reads and writes the small text file beside a report project that holds its printer
 * names. Reader and writer derive its path from the project's path and have to agree on the
 * entry's marker and on the encodings. The reader chooses between one-byte text and UTF-16 by
 * looking for the marker, so the writer refuses names that would mislead this search. Writing goes
 * through DateiErsetzen.
 */
#include "platform/report/Druckerdatei.h"

#include <QFile>

#include "platform/report/Reportdokument.h"
#include "platform/report/Reportprojekt.h"

QString Druckerdateipfad(const QString& projekt)
{
    if (projekt.isEmpty())
        return {};
    return projekt.left(projekt.size() - 1) + QLatin1Char('P');
}

QStringList DruckerdateiLesen(const QString& projekt)
{
    QStringList namen;
    QByteArray bytes;
    if (projekt.isEmpty() || !ReportdateiLesen(Druckerdateipfad(projekt), GrößteDruckerdatei, bytes))
        return namen;
    // Latin-1 turns each byte into one character, so UTF-16 text shows a zero between its letters
    // and the marker is not found; only then are the bytes read again as pairs.
    QString text = QString::fromLatin1(bytes);
    const QString marke = QStringLiteral("DeviceName=");
    if (!text.contains(marke, Qt::CaseInsensitive))
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    for (qsizetype i = text.indexOf(marke, 0, Qt::CaseInsensitive); i >= 0; i = text.indexOf(marke, i + marke.size(), Qt::CaseInsensitive)) {
        // The name starts behind the opening quote and ends before the next quote.
        const qsizetype anfang = i + marke.size() + 1;
        // With "[Drucker]" and its line end in front, the marker stands at 11, the name starts at
        // 23 and "Büro" ends at 27.
        const qsizetype ende = text.indexOf(QLatin1Char('"'), anfang);
        if (ende < 0)
            break;
        namen << text.mid(anfang, ende - anfang);
    }
    return namen;
}

bool DruckerdateiSchreiben(const QString& projekt, const QString& drucker, QString& fehler)
{
    const QString pfad = Druckerdateipfad(projekt);
    if (pfad.isEmpty()) {
        fehler = QStringLiteral("Es ist keine Reportdatei angegeben.");
        return false;
    }
    if (drucker.isEmpty()) {
        // A file that is already missing counts as removed.
        if (QFile::exists(pfad) && !QFile::remove(pfad)) {
            fehler = QStringLiteral("Die Druckerdatei \"%1\" konnte nicht gelöscht werden.").arg(pfad);
            return false;
        }
        return true;
    }
    bool einByte = true;
    for (const QChar c : drucker) {
        // The reader ends a name at the next quote, so none may be part of it.
        if (c == QLatin1Char('"') || c.unicode() < 32 || c.unicode() == 127) {
            fehler = QStringLiteral("Der Druckername \"%1\" kann nicht in der Druckerdatei gespeichert werden.").arg(drucker.simplified());
            return false;
        }
        // One character above 255 is enough to switch the whole file to UTF-16.
        einByte = einByte && c.unicode() < 256;
    }
    const QString marke = QStringLiteral("DeviceName=");
    const QString text = QStringLiteral("[Drucker]\r\n") + marke + QLatin1Char('"') + drucker + QStringLiteral("\"\r\n");
    QByteArray bytes;
    if (einByte) {
        bytes = text.toLatin1();
    } else {
        // Low byte first: "Ω" (03A9) becomes A9 03.
        bytes = QByteArray("\xFF\xFE", 2);
        for (const QChar c : text) {
            bytes += char(c.unicode() & 0xFF);
            bytes += char(c.unicode() >> 8);
        }
    }
    // A name that would read back as more than itself: one holding the entry's marker, or whose
    // UTF-16 bytes spell it as one-byte text.
    if (drucker.contains(marke, Qt::CaseInsensitive)
        || (!einByte && QString::fromLatin1(bytes).contains(marke, Qt::CaseInsensitive))) {
        fehler = QStringLiteral("Der Druckername \"%1\" kann nicht in der Druckerdatei gespeichert werden.").arg(drucker.simplified());
        return false;
    }
    return DateiErsetzen(
        pfad,
        [&](const QString& tmp, QString& f) {
            QFile datei(tmp);
            if (!datei.open(QIODevice::WriteOnly) || datei.write(bytes) != bytes.size() || !datei.flush()) {
                f = datei.errorString();
                return false;
            }
            return true;
        },
        fehler);
}
