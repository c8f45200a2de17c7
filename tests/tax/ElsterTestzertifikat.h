/*
 * Creates a fresh P-256 key and a self-signed X.509 certificate in memory with OpenSSL and returns
 * both as the DER bytes of a PKCS#12 container locked with the PIN.
 */
#pragma once
// A certificate file of the tests: PKCS#12 with a fresh key and a self-signed certificate.
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <QByteArray>
#include <QString>

// Valid from 02.01.2025 to 02.01.2028.
inline QByteArray Zertifikatsdatei(const QString& pin, const char* name = "Max Muster")
{
    EVP_PKEY* k = EVP_EC_gen("P-256");
    X509* x = X509_new();
    // X.509 version numbers count from zero, so 2 stands for version 3.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    ASN1_TIME_set_string(X509_getm_notBefore(x), "20250102000000Z");
    ASN1_TIME_set_string(X509_getm_notAfter(x), "20280102000000Z");
    X509_set_pubkey(x, k);
    X509_NAME* n = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
    X509_set_issuer_name(x, n);
    // The signature covers the fields above, so it comes after the last of them is set.
    X509_sign(x, k, EVP_sha256());
    const QByteArray pw = pin.toUtf8();
    PKCS12* p = PKCS12_create(pw.constData(), "elster", k, x, nullptr, 0, 0, 0, 0, 0);
    unsigned char* der = nullptr;
    // With a null pointer passed in, OpenSSL allocates the output buffer itself; it is copied into
    // the QByteArray before being freed.
    const int l = i2d_PKCS12(p, &der);
    QByteArray b(reinterpret_cast<const char*>(der), l);
    OPENSSL_free(der);
    PKCS12_free(p);
    X509_free(x);
    EVP_PKEY_free(k);
    return b;
}

