/*
 * Converts between client numbers and client file names and searches the data directory by that
 * conversion. The directory listing keeps just the names that MandantNummerAusDateiname can read,
 * so its users may dereference the parsed number of a listed name without a further check.
 */
#include "core/Mandantendateien.h"

#include <QDir>
#include <QRegularExpression>

#include "core/Programmstatus.h"

QString MandantDateinameBilden(int mandantNr)
{
    return QStringLiteral("QZBU") + QStringLiteral("%1").arg(mandantNr, 3, 10, QLatin1Char('0'))
           + QStringLiteral(".MDB");
}

std::optional<int16_t> MandantNummerAusDateiname(const QString& name)
{
    static const QRegularExpression muster(QStringLiteral("^QZBU([0-9]{3,})\\.MDB$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = muster.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong n = m.captured(1).toLongLong(&ok);
    // Both tests are needed before narrowing: a digit run too long for 64 bits clears ok, and
    // 32768 converts but does not fit int16_t.
    if (!ok || n > 32767)
        return std::nullopt;
    return int16_t(n);
}

QStringList MandantDateienListen(const QString& verzeichnis)
{
    QStringList ergebnis;
    if (verzeichnis.isEmpty())
        return ergebnis;
    const QDir ordner(verzeichnis);
    const QStringList namen = ordner.entryList(QDir::Files, QDir::Name);
    for (const QString& n : namen)
        if (MandantNummerAusDateiname(n))
            ergebnis << n;
    return ergebnis;
}

void AndererMandantSuchen(int16_t& nummer)
{
    const int16_t auszulassen = nummer;
    int16_t ergebnis = -1;
    // Name order decides, not number order: QZBU1000.MDB comes before QZBU200.MDB.
    for (const QString& n : MandantDateienListen(Programm().Datenverzeichnis)) {
        const int16_t nr = *MandantNummerAusDateiname(n);
        if (nr != auszulassen) {
            ergebnis = nr;
            break;
        }
    }
    nummer = ergebnis;
}
