// Certificate files of the ELSTER substitute: PKCS#12 read through OpenSSL.
#include <ctime>
#include <memory>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <QXmlStreamWriter>

#include "platform/elster/Elsterbibliothek.h"
#include "tax/elster/ElsterErsatzIntern.h"

namespace {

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

P12 Lesen(const QByteArray& datei)
{
    BIO* b = BIO_new_mem_buf(datei.constData(), int(datei.size()));
    if (!b)
        return P12();
    P12 p(d2i_PKCS12_bio(b, nullptr));
    BIO_free(b);
    return p;
}

// The certificate and key of the file, opened with the PIN (taken exactly as typed).
int32_t Öffnen(const QByteArray& datei, const QString& pin, std::unique_ptr<EVP_PKEY, KeyFrei>& schlüssel,
               std::unique_ptr<X509, X509Frei>& zertifikat)
{
    P12 p = Lesen(datei);
    if (!p)
        return EricCode::ZertifikatUnlesbar;
    const QByteArray pw = pin.toUtf8();
    if (!PKCS12_verify_mac(p.get(), pw.constData(), int(pw.size())))
        return EricCode::PinFalsch;
    EVP_PKEY* k = nullptr;
    X509* x = nullptr;
    if (!PKCS12_parse(p.get(), pw.constData(), &k, &x, nullptr) || !x) {
        EVP_PKEY_free(k);
        X509_free(x);
        return EricCode::ZertifikatUnlesbar;
    }
    schlüssel.reset(k);
    zertifikat.reset(x);
    return EricCode::Ok;
}

QString Datum(const ASN1_TIME* t)
{
    std::tm tm{};
    if (!t || !ASN1_TIME_to_tm(t, &tm))
        return QString();
    return QStringLiteral("%1%2%3")
        .arg(tm.tm_year + 1900, 4, 10, QLatin1Char('0'))
        .arg(tm.tm_mon + 1, 2, 10, QLatin1Char('0'))
        .arg(tm.tm_mday, 2, 10, QLatin1Char('0'));
}

QString Namensteil(X509_NAME* n, int nid)
{
    char puffer[256] = {};
    const int l = n ? X509_NAME_get_text_by_NID(n, nid, puffer, sizeof puffer) : -1;
    return l > 0 ? QString::fromUtf8(puffer, l) : QString();
}

}  // namespace

int32_t ZertifikatPrüfen(const QByteArray& datei)
{
    return Lesen(datei) ? EricCode::Ok : EricCode::ZertifikatUnlesbar;
}

int32_t ZertifikatÖffentlicherSchlüssel(const QByteArray& datei, const QString& pin, QByteArray& schlüssel)
{
    std::unique_ptr<EVP_PKEY, KeyFrei> k;
    std::unique_ptr<X509, X509Frei> x;
    if (const int32_t c = Öffnen(datei, pin, k, x))
        return c;
    unsigned char* der = nullptr;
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
