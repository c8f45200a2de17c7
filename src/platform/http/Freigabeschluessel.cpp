// The public half of the release key, alone in its translation unit, so that a build for tests
// can bring a definition of its own (the tests' key): linked into the program ahead of the
// libraries, that one is what every caller gets, the static libraries never take this file and
// the dialog library's copy is overridden when the program loads it. Nothing else may be defined
// here.
#include "platform/http/Signatur.h"

namespace Http {

QByteArray Freigabeschluessel()
{
    return QByteArray::fromHex("1f65c57b10894872d69a5ac3b17554b4813a36adac783d62347c27b62a8b6379");
}

} // namespace Http
