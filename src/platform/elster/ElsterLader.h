#pragma once
// Loads the tax administration's ELSTER library from an installed shared object. The library is
// found only by the absolute path the user configured (program setting "ElsterBibliothek"); the
// current directory is never changed and never searched. Every entry point must be there, or
// nothing is loaded.
//
// The binary interface, as this program calls it: every function answers a 32-bit code (0
// success); texts go in as NUL-terminated 8-bit strings; XML as UTF-8;
// buffers are 32-bit handles; the records are
//   print record:  int32 version, int32 preview, int32 third, const char* pdf file, footer, third text
//   crypto record: int32 version, int32 certificate handle, const char* PIN
// Texts are UTF-8, the encoding of this system; paths in the file-name encoding.
#include <memory>

#include <QString>

#include "platform/elster/Elsterbibliothek.h"

// The library at `pfad`, or null with the reason in `fehler` (not absolute, not loadable, an
// entry point missing).
std::unique_ptr<Elsterbibliothek> ElsterbibliothekLaden(const QString& pfad, QString& fehler);
