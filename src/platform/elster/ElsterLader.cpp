#include "platform/elster/ElsterLader.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

extern "C" {
struct EricDruckC {
    int32_t version;
    int32_t vorschau;
    int32_t dritter;
    const char* pdfDatei;
    const char* fusszeile;
    const char* dritterText;
};
struct EricKryptoC {
    int32_t version;
    int32_t zertifikat;
    const char* pin;
};
using FnTextText = int32_t (*)(const char*, const char*);
using FnLeer = int32_t (*)();
using FnPuffer = int32_t (*)(int32_t);
using FnInhalt = const char* (*)(int32_t);
using FnTextPuffer = int32_t (*)(const char*, int32_t);
using FnStnr = int32_t (*)(const char*, const char*, const char*, int32_t);
using FnHandle = int32_t (*)(int32_t*, int32_t*, const char*);
using FnSchluessel = int32_t (*)(const EricKryptoC*, int32_t);
using FnEigenschaften = int32_t (*)(int32_t, const char*, int32_t);
using FnTH = int32_t (*)(const char*, const char*, const char*, const char*, const char*, const char*, const char*, const char*,
                         const char*, int32_t);
using FnVorgang = int32_t (*)(const char*, const char*, int32_t, const EricDruckC*, const EricKryptoC*, int32_t, int32_t, int32_t);
using FnFehler = int32_t (*)(const char*, int32_t, int32_t, int32_t, int32_t);
using FnCodePuffer = int32_t (*)(int32_t, int32_t);
}

QByteArray T(const QString& s)
{
    return s.toUtf8();
}

class GeladeneBibliothek : public Elsterbibliothek {
public:
    explicit GeladeneBibliothek(void* h) : h_(h) {}
    ~GeladeneBibliothek() override { dlclose(h_); }

    bool Binden(QString& fehlt)
    {
        return B(init_, "EricInitialisiere", fehlt) && B(ende_, "EricBeende", fehlt) && B(einst_, "EricEinstellungSetzen", fehlt)
               && B(pErz_, "EricRueckgabepufferErzeugen", fehlt) && B(pLen_, "EricRueckgabepufferLaenge", fehlt)
               && B(pInh_, "EricRueckgabepufferInhalt", fehlt) && B(pFrei_, "EricRueckgabepufferFreigeben", fehlt)
               && B(länder_, "EricHoleFinanzamtLandNummern", fehlt) && B(ämter_, "EricHoleFinanzaemter", fehlt)
               && B(stnr_, "EricMakeElsterStnr", fehlt) && B(handle_, "EricGetHandleToCertificate", fehlt)
               && B(schliessen_, "EricCloseHandleToCertificate", fehlt) && B(schlüssel_, "EricGetPublicKey", fehlt)
               && B(eigen_, "EricHoleZertifikatEigenschaften", fehlt) && B(th_, "EricCreateTH", fehlt)
               && B(vorgang_, "EricBearbeiteVorgang", fehlt) && B(fehler_, "EricGetErrormessagesFromXMLAnswer", fehlt)
               && B(fText_, "EricHoleFehlerText", fehlt) && B(version_, "EricVersion", fehlt);
    }

    int32_t EricInitialisiere(const QString& p, const QString& d) override { return init_(T(p).constData(), T(d).constData()); }
    int32_t EricBeende() override { return ende_(); }
    int32_t EricEinstellungSetzen(const QString& k, const QString& w) override { return einst_(T(k).constData(), T(w).constData()); }
    int32_t EricRueckgabepufferErzeugen() override { return pErz_(); }
    int32_t EricRueckgabepufferLaenge(int32_t p) override { return pLen_(p); }
    QByteArray EricRueckgabepufferInhalt(int32_t p) override
    {
        const int32_t n = pLen_(p);
        const char* z = pInh_(p);
        return z && n > 0 ? QByteArray(z, n) : QByteArray();
    }
    int32_t EricRueckgabepufferFreigeben(int32_t p) override { return pFrei_(p); }
    int32_t EricHoleFinanzamtLandNummern(int32_t p) override { return länder_(p); }
    int32_t EricHoleFinanzaemter(const QString& land, int32_t p) override { return ämter_(T(land).constData(), p); }
    int32_t EricMakeElsterStnr(const QString& s, const QString& l, const QString& b, int32_t p) override
    {
        return stnr_(T(s).constData(), T(l).constData(), T(b).constData(), p);
    }
    int32_t EricGetHandleToCertificate(int32_t& handle, int32_t& pin, const QString& pfad) override
    {
        handle = 0;
        pin = 0;
        return handle_(&handle, &pin, QFile::encodeName(pfad).constData());
    }
    int32_t EricCloseHandleToCertificate(int32_t h) override { return schliessen_(h); }
    int32_t EricGetPublicKey(const EricKryptoParameter& k, int32_t p) override
    {
        const QByteArray pin = k.Pin.toUtf8();
        const EricKryptoC c{k.Version, k.Zertifikat, pin.constData()};
        return schlüssel_(&c, p);
    }
    int32_t EricHoleZertifikatEigenschaften(int32_t h, const QString& pin, int32_t p) override
    {
        return eigen_(h, pin.toUtf8().constData(), p);
    }
    int32_t EricCreateTH(const QByteArray& daten, const QString& verfahren, const QString& datenart, const QString& vorgang,
                         const QString& testmerker, const QString& herstellerId, const QString& datenlieferant, const QString& version,
                         const QString& publicKey, int32_t p) override
    {
        return th_(daten.constData(), T(verfahren).constData(), T(datenart).constData(), T(vorgang).constData(), T(testmerker).constData(),
                   T(herstellerId).constData(), datenlieferant.toUtf8().constData(), T(version).constData(), T(publicKey).constData(), p);
    }
    int32_t EricBearbeiteVorgang(const QByteArray& daten, const QString& datenartVersion, int32_t flags, const EricDruckParameter* druck,
                                 const EricKryptoParameter* krypto, int32_t transfer, int32_t r, int32_t a) override
    {
        const QByteArray pdf = druck ? QFile::encodeName(druck->PdfDatei) : QByteArray();
        const QByteArray fuss = druck ? druck->Fusszeile.toUtf8() : QByteArray();
        const QByteArray dritt = druck ? T(druck->DritterText) : QByteArray();
        const QByteArray pin = krypto ? krypto->Pin.toUtf8() : QByteArray();
        EricDruckC d{};
        EricKryptoC k{};
        if (druck)
            d = EricDruckC{druck->Version, druck->Vorschau, druck->Dritter, pdf.constData(), fuss.constData(), dritt.constData()};
        if (krypto)
            k = EricKryptoC{krypto->Version, krypto->Zertifikat, pin.constData()};
        return vorgang_(daten.constData(), T(datenartVersion).constData(), flags, druck ? &d : nullptr, krypto ? &k : nullptr, transfer, r,
                        a);
    }
    int32_t EricGetErrormessagesFromXMLAnswer(const QByteArray& antwort, int32_t p1, int32_t p2, int32_t p3, int32_t p4) override
    {
        return fehler_(antwort.constData(), p1, p2, p3, p4);
    }
    int32_t EricHoleFehlerText(int32_t code, int32_t p) override { return fText_(code, p); }
    int32_t EricVersion(int32_t p) override { return version_(p); }

private:
    template <typename F>
    bool B(F& f, const char* name, QString& fehlt)
    {
        f = reinterpret_cast<F>(dlsym(h_, name));
        if (!f)
            fehlt = QString::fromLatin1(name);
        return f != nullptr;
    }

    void* h_;
    FnTextText init_ = nullptr;
    FnLeer ende_ = nullptr;
    FnTextText einst_ = nullptr;
    FnLeer pErz_ = nullptr;
    FnPuffer pLen_ = nullptr;
    FnInhalt pInh_ = nullptr;
    FnPuffer pFrei_ = nullptr;
    FnPuffer länder_ = nullptr;
    FnTextPuffer ämter_ = nullptr;
    FnStnr stnr_ = nullptr;
    FnHandle handle_ = nullptr;
    FnPuffer schliessen_ = nullptr;
    FnSchluessel schlüssel_ = nullptr;
    FnEigenschaften eigen_ = nullptr;
    FnTH th_ = nullptr;
    FnVorgang vorgang_ = nullptr;
    FnFehler fehler_ = nullptr;
    FnCodePuffer fText_ = nullptr;
    FnPuffer version_ = nullptr;
};

}  // namespace

std::unique_ptr<Elsterbibliothek> ElsterbibliothekLaden(const QString& pfad, QString& fehler)
{
    fehler.clear();
    if (pfad.trimmed().isEmpty()) {
        fehler = QStringLiteral("Es ist keine ELSTER-Bibliothek eingestellt.");
        return nullptr;
    }
    if (!QDir::isAbsolutePath(pfad)) {
        fehler = QStringLiteral("Die ELSTER-Bibliothek muss mit vollständigem Pfad angegeben werden: ") + pfad;
        return nullptr;
    }
    if (!QFileInfo(pfad).isFile()) {
        fehler = QStringLiteral("Die ELSTER-Bibliothek wurde nicht gefunden: ") + pfad;
        return nullptr;
    }
    void* h = dlopen(QFile::encodeName(pfad).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        fehler = QStringLiteral("Die ELSTER-Bibliothek kann nicht geladen werden: ") + QString::fromLocal8Bit(e ? e : "");
        return nullptr;
    }
    auto b = std::make_unique<GeladeneBibliothek>(h);
    QString fehlt;
    if (!b->Binden(fehlt)) {
        fehler = QStringLiteral("Die ELSTER-Bibliothek ist unvollständig, es fehlt: ") + fehlt;
        return nullptr;
    }
    return b;
}
