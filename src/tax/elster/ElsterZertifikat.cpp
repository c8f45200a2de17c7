// Certificate files of the ELSTER substitute: PKCS#12 read through OpenSSL.
#include <ctime>
#include <memory>
#include <vector>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <QXmlStreamWriter>

#include "platform/elster/Elsterbibliothek.h"
#include "tax/elster/ElsterErsatzIntern.h"

namespace {

// This and the following deleters let unique_ptr free the OpenSSL objects, so the many early
// returns of Öffnen need no cleanup of their own.
struct P12Frei {
    void operator()(PKCS12* p) const { PKCS12_free(p); }
};
struct KeyFrei {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct X509Frei {
    void operator()(X509* x) const { X509_free(x); }
};
using P12 = std::unique_ptr<PKCS12, P12Frei>;

// The algorithms older certificate files are encrypted with (RC2, 3DES) are in OpenSSL's legacy
// provider. It is loaded, beside the default one, when the first certificate file is read, and
// unloaded as the program ends, before the library cleans up after itself.
struct Verfahren {
    // The default provider is loaded by name because OpenSSL no longer loads it by itself once
    // another provider has been loaded explicitly.
    OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
    OSSL_PROVIDER* alt = OSSL_PROVIDER_load(nullptr, "legacy");
    // Either pointer is null when its provider could not be loaded. Without the legacy one the
    // program goes on, but files encrypted with its algorithms cannot be opened.
    ~Verfahren()
    {
        if (alt)
            OSSL_PROVIDER_unload(alt);
        if (standard)
            OSSL_PROVIDER_unload(standard);
    }
};

void AlteVerfahrenLaden()
{
    // A local static is built exactly once, even when several threads arrive here together.
    static const Verfahren geladen;
    (void)geladen;
}

// Parses the outer structure only; neither the PIN nor the MAC plays a part. Null means that the
// bytes are not a readable PKCS#12 file.
P12 Lesen(const QByteArray& datei)
{
    AlteVerfahrenLaden();
    // The BIO reads the array's memory without copying it, so `datei` must stay alive until
    // parsing is done. The parsed structure no longer depends on it.
    BIO* b = BIO_new_mem_buf(datei.constData(), int(datei.size()));
    if (!b)
        return P12();
    P12 p(d2i_PKCS12_bio(b, nullptr));
    BIO_free(b);
    return p;
}

// Iteration counts above this are refused before anything is derived: a count the file's maker
// chose as 2^31 - 1 would keep every reading busy for minutes.
constexpr int64_t HöchsteIterationen = 10000000;

bool ZählungZulässig(const ASN1_INTEGER* n)
{
    if (!n)
        return true;   // absent: 1
    int64_t wert = 0;
    // 10000000 passes and 10000001 does not. A negative count is refused, and so is one too large
    // for 64 bits, because the conversion then fails.
    return ASN1_INTEGER_get_int64(&wert, n) == 1 && wert >= 0 && wert <= HöchsteIterationen;
}

// The key derivation of an encryption algorithm (PKCS#5 v1.5/PKCS#12 or PBES2 with PBKDF2) stays
// within the bound. An algorithm whose parameters cannot be read is left to OpenSSL, which refuses it.
bool AlgorithmusZulässig(const X509_ALGOR* alg)
{
    if (!alg)
        return true;
    const ASN1_OBJECT* oid = nullptr;
    int typ = 0;
    const void* parameter = nullptr;
    // The returned pointers belong to `alg` and must not be freed.
    X509_ALGOR_get0(&oid, &typ, &parameter, alg);
    if (typ != V_ASN1_SEQUENCE || !parameter)
        return true;
    const auto* folge = static_cast<const ASN1_STRING*>(parameter);
    // PBES2 nests its parameters: the key derivation has an algorithm and a parameter sequence of
    // its own, and the count lies inside that one. A PBKDF2 count of 2048 is thus reached as
    // kdf->iter and passes.
    if (OBJ_obj2nid(oid) == NID_pbes2) {
        // The d2i functions advance the pointer they are given, so they get a local copy and the
        // structure stays unchanged.
        const unsigned char* z = ASN1_STRING_get0_data(folge);
        PBE2PARAM* pbe2 = d2i_PBE2PARAM(nullptr, &z, ASN1_STRING_length(folge));
        if (!pbe2)
            return true;
        bool ok = true;
        if (pbe2->keyfunc && OBJ_obj2nid(pbe2->keyfunc->algorithm) == NID_id_pbkdf2 && pbe2->keyfunc->parameter
            && pbe2->keyfunc->parameter->type == V_ASN1_SEQUENCE) {
            const ASN1_STRING* k = pbe2->keyfunc->parameter->value.sequence;
            const unsigned char* zk = ASN1_STRING_get0_data(k);
            PBKDF2PARAM* kdf = d2i_PBKDF2PARAM(nullptr, &zk, ASN1_STRING_length(k));
            ok = !kdf || ZählungZulässig(kdf->iter);
            PBKDF2PARAM_free(kdf);
        }
        PBE2PARAM_free(pbe2);
        return ok;
    }
    // The older schemes keep salt and count directly in one sequence, so a single decoding step
    // reaches the count.
    const unsigned char* z = ASN1_STRING_get0_data(folge);
    PBEPARAM* pbe = d2i_PBEPARAM(nullptr, &z, ASN1_STRING_length(folge));
    const bool ok = !pbe || ZählungZulässig(pbe->iter);
    PBEPARAM_free(pbe);
    return ok;
}

// pop_free releases the elements along with the stack; freeing the stack alone would leak the
// bags.
struct BagsFrei {
    void operator()(STACK_OF(PKCS12_SAFEBAG)* b) const { sk_PKCS12_SAFEBAG_pop_free(b, PKCS12_SAFEBAG_free); }
};
struct AuthsafesFrei {
    void operator()(STACK_OF(PKCS7)* a) const { sk_PKCS7_pop_free(a, PKCS7_free); }
};
struct P8Frei {
    void operator()(PKCS8_PRIV_KEY_INFO* p) const { PKCS8_PRIV_KEY_INFO_free(p); }
};

// The certificate and key of the file, opened with the PIN (taken exactly as typed). Every
// iteration count is checked before it is used. A file with a MAC is checked by its MAC; a file
// without one by decrypting its contents and key: a PIN that does not decrypt them is wrong.
int32_t Öffnen(const QByteArray& datei, const QString& pin, std::unique_ptr<EVP_PKEY, KeyFrei>& schlüssel,
               std::unique_ptr<X509, X509Frei>& zertifikat)
{
    // The two output parameters are written only at the very end, so after an error code they
    // still hold what they held before.
    P12 p = Lesen(datei);
    if (!p)
        return EricCode::ZertifikatUnlesbar;
    const QByteArray pw = pin.toUtf8();
    if (PKCS12_mac_present(p.get())) {
        const ASN1_INTEGER* iterationen = nullptr;
        // Verifying the MAC derives a key with this very count, so the bound has to be tested
        // first.
        PKCS12_get0_mac(nullptr, nullptr, nullptr, &iterationen, p.get());
        if (!ZählungZulässig(iterationen))
            return EricCode::ZertifikatUnlesbar;
        // Once this has passed, the PIN is known to be right. A later decryption failure therefore
        // means an unreadable file when there is a MAC, and a wrong PIN only when there is none.
        if (!PKCS12_verify_mac(p.get(), pw.constData(), int(pw.size())))
            return EricCode::PinFalsch;
    }
    std::unique_ptr<STACK_OF(PKCS7), AuthsafesFrei> inhalte(PKCS12_unpack_authsafes(p.get()));
    if (!inhalte)
        return EricCode::ZertifikatUnlesbar;
    std::unique_ptr<EVP_PKEY, KeyFrei> k;
    std::vector<std::unique_ptr<X509, X509Frei>> zertifikate;
    // Key and certificates may lie in different parts and in either order, so the parts are all
    // gone through before the two are matched. Plain and password-encrypted parts are opened,
    // other kinds skipped.
    for (int i = 0; i < sk_PKCS7_num(inhalte.get()); ++i) {
        PKCS7* teil = sk_PKCS7_value(inhalte.get(), i);
        std::unique_ptr<STACK_OF(PKCS12_SAFEBAG), BagsFrei> bags;
        const int art = OBJ_obj2nid(teil->type);
        if (art == NID_pkcs7_data) {
            bags.reset(PKCS12_unpack_p7data(teil));
        } else if (art == NID_pkcs7_encrypted) {
            // Unpacking starts the key derivation, so the algorithm's count is checked before it.
            // The pointers are tested because the file may leave these fields out.
            if (!teil->d.encrypted || !teil->d.encrypted->enc_data
                || !AlgorithmusZulässig(teil->d.encrypted->enc_data->algorithm))
                return EricCode::ZertifikatUnlesbar;
            bags.reset(PKCS12_unpack_p7encdata(teil, pw.constData(), int(pw.size())));
            if (!bags)
                return PKCS12_mac_present(p.get()) ? EricCode::ZertifikatUnlesbar : EricCode::PinFalsch;
        } else {
            continue;
        }
        if (!bags)
            return EricCode::ZertifikatUnlesbar;
        for (int j = 0; j < sk_PKCS12_SAFEBAG_num(bags.get()); ++j) {
            const PKCS12_SAFEBAG* bag = sk_PKCS12_SAFEBAG_value(bags.get(), j);
            switch (PKCS12_SAFEBAG_get_nid(bag)) {
            case NID_keyBag:
                // The first key found is kept and later ones are ignored. EVP_PKCS82PKEY creates a
                // new key, while the structure it reads still belongs to the bag.
                if (!k)
                    k.reset(EVP_PKCS82PKEY(PKCS12_SAFEBAG_get0_p8inf(bag)));
                break;
            case NID_pkcs8ShroudedKeyBag: {
                if (k)
                    break;
                // A shrouded key is encrypted by itself and brings its own count, even inside a
                // part that is not encrypted, so the check of the part does not cover it.
                const X509_ALGOR* alg = nullptr;
                X509_SIG_get0(PKCS12_SAFEBAG_get0_pkcs8(bag), &alg, nullptr);
                if (!AlgorithmusZulässig(alg))
                    return EricCode::ZertifikatUnlesbar;
                std::unique_ptr<PKCS8_PRIV_KEY_INFO, P8Frei> p8(PKCS12_decrypt_skey(bag, pw.constData(), int(pw.size())));
                if (!p8)
                    return PKCS12_mac_present(p.get()) ? EricCode::ZertifikatUnlesbar : EricCode::PinFalsch;
                k.reset(EVP_PKCS82PKEY(p8.get()));
                if (!k)
                    return EricCode::ZertifikatUnlesbar;
                break;
            }
            case NID_certBag:
                // The get1 call hands over a reference of our own, which the vector frees later. A
                // certificate that cannot be decoded is passed over.
                if (PKCS12_SAFEBAG_get_bag_nid(bag) == NID_x509Certificate)
                    if (X509* x = PKCS12_SAFEBAG_get1_cert(bag))
                        zertifikate.emplace_back(x);
                break;
            default:
                break;
            }
        }
    }
    // Certificates without a key, or a key without a certificate, are of no use to the callers and
    // count as unreadable.
    if (!k || zertifikate.empty())
        return EricCode::ZertifikatUnlesbar;
    // The certificate of the key; the first one when none matches it.
    size_t wahl = 0;
    // If the file lists the issuer first and the holder second, the key fits only the second
    // certificate and `wahl` becomes 1.
    for (size_t i = 0; i < zertifikate.size(); ++i)
        if (X509_check_private_key(zertifikate[i].get(), k.get()) == 1) {
            wahl = i;
            break;
        }
    // Comparisons that did not match leave entries in OpenSSL's error queue; they are removed so
    // that a later call does not find them.
    ERR_clear_error();
    schlüssel = std::move(k);
    zertifikat = std::move(zertifikate[wahl]);
    return EricCode::Ok;
}

QString Datum(const ASN1_TIME* t)
{
    std::tm tm{};
    // ASN1_TIME_to_tm takes null for the current time, so null has to be caught before the call.
    if (!t || !ASN1_TIME_to_tm(t, &tm))
        return QString();
    // tm counts years from 1900 and months from 0, so 124, 2 and 15 give "20240315".
    // ZertifikatEigenschaftenText relies on this fixed width when it cuts the date apart by
    // position.
    return QStringLiteral("%1%2%3")
        .arg(tm.tm_year + 1900, 4, 10, QLatin1Char('0'))
        .arg(tm.tm_mon + 1, 2, 10, QLatin1Char('0'))
        .arg(tm.tm_mday, 2, 10, QLatin1Char('0'));
}

QString Namensteil(X509_NAME* n, int nid)
{
    char puffer[256] = {};
    // The answer is -1 when the name has no such entry. A longer one is cut to the 255 bytes that
    // fit in front of the terminating zero.
    const int l = n ? X509_NAME_get_text_by_NID(n, nid, puffer, sizeof puffer) : -1;
    return l > 0 ? QString::fromUtf8(puffer, l) : QString();
}

}  // namespace

int32_t ZertifikatPrüfen(const QByteArray& datei)
{
    // Works without a PIN, so Ok says only that the file's structure can be parsed, not that it
    // can be opened.
    return Lesen(datei) ? EricCode::Ok : EricCode::ZertifikatUnlesbar;
}

int32_t ZertifikatÖffentlicherSchlüssel(const QByteArray& datei, const QString& pin, QByteArray& schlüssel)
{
    std::unique_ptr<EVP_PKEY, KeyFrei> k;
    std::unique_ptr<X509, X509Frei> x;
    if (const int32_t c = Öffnen(datei, pin, k, x))
        return c;
    unsigned char* der = nullptr;
    // Given a null pointer, i2d_PUBKEY allocates the output itself, hence OPENSSL_free below. The
    // key is taken from the certificate, and the caller gets its DER form as Base64.
    const int n = i2d_PUBKEY(X509_get0_pubkey(x.get()), &der);
    if (n <= 0)
        return EricCode::ZertifikatUnlesbar;
    schlüssel = QByteArray(reinterpret_cast<const char*>(der), n).toBase64();
    OPENSSL_free(der);
    return EricCode::Ok;
}

int32_t ZertifikatEigenschaftenXml(const QByteArray& datei, const QString& pin, QByteArray& xml)
{
    std::unique_ptr<EVP_PKEY, KeyFrei> k;
    std::unique_ptr<X509, X509Frei> x;
    if (const int32_t c = Öffnen(datei, pin, k, x))
        return c;
    X509_NAME* inhaber = X509_get_subject_name(x.get());
    const QString name = Namensteil(inhaber, NID_commonName);
    const QString organisation = Namensteil(inhaber, NID_organizationName);
    xml.clear();
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QStringLiteral("EricHoleZertifikatEigenschaften"));
    // Öffnen delivers one certificate, so both blocks carry the same values. Their names and the
    // plain start tags must match what ZertifikatEigenschaftenText searches for.
    for (const char* block : {"Signaturzertifikateigenschaften", "Verschluesselungszertifikateigenschaften"}) {
        w.writeStartElement(QString::fromLatin1(block));
        w.writeTextElement(QStringLiteral("AusgestelltAm"), Datum(X509_get0_notBefore(x.get())));
        w.writeTextElement(QStringLiteral("GueltigBis"), Datum(X509_get0_notAfter(x.get())));
        w.writeTextElement(QStringLiteral("Identifikationsmerkmaltyp"), name);
        w.writeTextElement(QStringLiteral("Registrierertyp"), organisation.isEmpty() ? QStringLiteral("Person") : organisation);
        w.writeTextElement(QStringLiteral("Verifikationsart"), QStringLiteral("Zertifikatsdatei"));
        w.writeTextElement(QStringLiteral("Tokentyp"), QStringLiteral("Software"));
        w.writeEndElement();
    }
    w.writeEndElement();
    return EricCode::Ok;
}
