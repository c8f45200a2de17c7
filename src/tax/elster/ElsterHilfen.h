#pragma once
// Small routines around the ELSTER library and the XML texts of the ELSTER windows: reading a
// return buffer, the one processing call with its optional records, the text of a library code,
// a text on one line, escaping for XML, the text between two markers, and the certificate's
// properties as a readable text. They keep no state and never fail their caller.
#include <cstdint>

#include <QString>

#include "platform/elster/Elsterbibliothek.h"

// The buffer's bytes as text of code page 1252 (no UTF-8 decoding: a caller that shows the text
// decodes it); with `freigeben` the buffer is freed.
QString EricPufferLesen(int32_t puffer, bool freigeben);

// One processing call. The print record is passed when it names a PDF file; the crypto record
// when it holds a PIN, but never for a protocol-only run (flags 34), so the PIN stays here then.
int32_t EricVorgangBearbeiten(const QByteArray& daten, const QString& datenartVersion, int32_t flags, const EricDruckParameter& druck,
                              const EricKryptoParameter& krypto, int32_t transferHandle, int32_t rückgabepuffer, int32_t antwortpuffer);

// The library's text of a code, decoded; "Unbekannter Fehler" when it has none.
QString EricFehlerText(int32_t code);

// Trimmed; tabs become blanks, CR LF and lone CR ", ".
QString TextEinzeilig(const QString& text);
// ' > < " & escaped as entities, each character once.
QString XmlMaskieren(const QString& text);
// Every "&amp;" (any letter case) back to "&", repeatedly, so a twice escaped ampersand comes back.
QString XmlAmpMaskieren(const QString& text);
// The text between the first `anfang` and the first `ende` behind it (letter case ignored);
// empty when either is missing.
QString TextZwischen(const QString& text, const QString& anfang, const QString& ende);
// The certificate properties (XML of EricHoleZertifikatEigenschaften) as lines for a message.
QString ZertifikatEigenschaftenText(const QString& xml);
