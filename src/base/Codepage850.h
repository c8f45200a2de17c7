#pragma once
// The DOS code page 850 (Western European) of files written by DOS programs.
#include <QByteArray>
#include <QString>

// Decodes code page 850 bytes; bytes below 0x80 are ASCII.
QString VonCp850(const QByteArray& bytes);
// For a text read through code page 1252 whose bytes were really code page 850: the proper text.
// A character that code page 1252 lacks stays as it is.
QString Cp850AlsCp1252Gelesen(const QString& text);
