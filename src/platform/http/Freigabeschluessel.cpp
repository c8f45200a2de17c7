// The public half of the release key, alone in its translation unit: a build for tests links a
// definition of its own (the tests' key) ahead of this library, and then this file is never
// taken from the archive. Nothing else may be defined here.
#include "platform/http/Signatur.h"

namespace Http {

QByteArray Freigabeschluessel()
{
    return QByteArray::fromHex("1f65c57b10894872d69a5ac3b17554b4813a36adac783d62347c27b62a8b6379");
}

} // namespace Http
