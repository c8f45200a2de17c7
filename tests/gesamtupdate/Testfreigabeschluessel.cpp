// The tests' key in place of the release key. Linked ahead of the http library into the test
// builds of the program and of the update program, so that a whole update can run with files the
// tests sign (Signierer::Testschluessel).
#include "Signierer.h"
#include "platform/http/Signatur.h"

namespace Http {

QByteArray Freigabeschluessel()
{
    return QByteArray::fromHex(QZ_TESTSCHLUESSEL_OEFFENTLICH);
}

} // namespace Http
