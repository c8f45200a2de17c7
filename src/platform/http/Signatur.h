#pragma once
// Detached Ed25519 signatures of downloaded files: a file F is accepted only when "F.sig" holds a
// valid signature of F's whole content under the public key the installation carries.
#include <QByteArray>
#include <QString>

namespace Http {

// Reads a public key file: 32 raw bytes, or their hex or base64 text. Empty when unusable.
QByteArray SchluesselLesen(const QString& pfad);

// The public half of the release key: what the update server delivers is signed with its secret
// half, which never leaves the maker. 32 raw bytes.
QByteArray Freigabeschluessel();

// True when `signaturDatei` (64 bytes, raw or as hex or base64 text) is a valid signature of the
// content of `datei` under `schluessel`. `fehler` receives the reason otherwise.
bool SignaturPruefen(const QString& datei, const QString& signaturDatei, const QByteArray& schluessel,
                     QString* fehler = nullptr);

} // namespace Http
