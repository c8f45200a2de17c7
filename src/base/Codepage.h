#pragma once
// Windows code page 1252 at the file boundary: files and outside interfaces carry single bytes,
// the program works with QString.
#include <QByteArray>
#include <QString>

// Decodes code page 1252 bytes. The five bytes without a character (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become the control characters of the same number, so that every byte survives a round trip.
QString VonCp1252(const QByteArray& bytes);
// Encodes into code page 1252. A character the code page lacks becomes "?"; `verlustfrei` (when
// given) tells whether every character could be encoded.
QByteArray ZuCp1252(const QString& text, bool* verlustfrei = nullptr);
// Code page 1252 byte of one character, or -1 when the code page lacks it.
int Cp1252Byte(char16_t c);
