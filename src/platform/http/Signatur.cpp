/*
 * Checks a file against a detached signature with libsodium. Key and signature files take the same
 * path: a size-capped read, then conversion to exactly the byte count libsodium expects. An empty
 * array stands for failure at each step, so callers need to test only the final result.
 */
#include "platform/http/Signatur.h"

#include <QFile>

#include <sodium.h>

namespace Http {

namespace {

// Raw bytes of the expected length, or the same given as hex or base64 text.
QByteArray Binaer(const QByteArray& inhalt, int laenge)
{
    // Tested before trimming, because a raw key or signature may begin or end with a byte that
    // looks like white space.
    if (inhalt.size() == laenge)
        return inhalt;
    const QByteArray text = inhalt.trimmed();
    const QByteArray hex = QByteArray::fromHex(text);
    // fromHex skips characters that are not hex digits, so the text length must match too: 32
    // bytes count only when they come from exactly 64 characters.
    if (hex.size() == laenge && text.size() == 2 * laenge)
        return hex;
    const auto b64 = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (b64 && b64.decoded.size() == laenge)
        return b64.decoded;
    return {};
}

QByteArray Lesen(const QString& pfad, qint64 hoechstens)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly) || f.size() > hoechstens)
        return {};
    return f.readAll();
}

} // namespace

QByteArray SchluesselLesen(const QString& pfad)
{
    return Binaer(Lesen(pfad, 4096), crypto_sign_PUBLICKEYBYTES);
}

bool SignaturPruefen(const QString& datei, const QString& signaturDatei, const QByteArray& schluessel, QString* fehler)
{
    auto scheitern = [&](const QString& text) {
        if (fehler)
            *fehler = text;
        return false;
    };
    // Returns 1 when the library is already initialised, so repeated calls pass; only a negative
    // value is a failure.
    if (sodium_init() < 0)
        return scheitern(QStringLiteral("Die Signaturprüfung steht nicht zur Verfügung."));
    // The verify call takes bare pointers for key and signature and reads fixed lengths from them,
    // so both sizes must be settled before it.
    if (schluessel.size() != crypto_sign_PUBLICKEYBYTES)
        return scheitern(QStringLiteral("Der öffentliche Schlüssel fehlt oder ist ungültig."));
    const QByteArray signatur = Binaer(Lesen(signaturDatei, 4096), crypto_sign_BYTES);
    if (signatur.isEmpty())
        return scheitern(QStringLiteral("Die Signaturdatei fehlt oder ist ungültig: ") + signaturDatei);
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return scheitern(QStringLiteral("Die Datei kann nicht gelesen werden: ") + datei);
    const QByteArray inhalt = f.readAll();
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signatur.constData()),
                                    reinterpret_cast<const unsigned char*>(inhalt.constData()),
                                    static_cast<unsigned long long>(inhalt.size()),
                                    reinterpret_cast<const unsigned char*>(schluessel.constData()))
        != 0)
        return scheitern(QStringLiteral("Die Signatur passt nicht zur Datei: ") + datei);
    return true;
}

} // namespace Http
