#pragma once
// Test keys and signatures for downloaded files.
#include <cstdlib>

#include <sodium.h>

#include <QByteArray>
#include <QFile>

struct Signierer {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    Signierer()
    {
        if (sodium_init() < 0)
            std::abort();
        crypto_sign_keypair(pk, sk);
    }
    QByteArray Oeffentlich() const { return QByteArray(reinterpret_cast<const char*>(pk), sizeof pk); }
    QByteArray Signatur(const QByteArray& daten) const
    {
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(daten.constData()),
                             static_cast<unsigned long long>(daten.size()), sk);
        return QByteArray(reinterpret_cast<const char*>(sig), sizeof sig);
    }
};
