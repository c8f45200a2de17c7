#pragma once
// Test keys and signatures for downloaded files.
#include <cstdlib>

#include <sodium.h>

#include <QByteArray>
#include <QFile>

// The public half of the fixed test key (Signierer::Testschluessel), which the test build of the
// update program carries in place of the release key.
#define QZ_TESTSCHLUESSEL_OEFFENTLICH "14c70c7e0c4c7712756ebbdfd33317be8fdf76358824e636098912ced81c1fb1"

struct Signierer {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    // A fresh key of its own.
    Signierer()
    {
        if (sodium_init() < 0)
            std::abort();
        crypto_sign_keypair(pk, sk);
    }
    // The fixed test key.
    static Signierer Testschluessel()
    {
        Signierer s;
        unsigned char saat[crypto_sign_SEEDBYTES];
        for (unsigned i = 0; i < sizeof saat; ++i)
            saat[i] = static_cast<unsigned char>(0x51 + i);
        crypto_sign_seed_keypair(s.pk, s.sk, saat);
        return s;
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
