#pragma once
// The interface of the tax administration's ELSTER library: the calls the VAT returns make, with
// their records, as a C++ class. Every call answers a 32-bit code, 0 for success. Texts go in as
// the program's texts (the layer converts them at the library's boundary), XML as UTF-8 bytes;
// results come in return buffers that the caller creates and frees.
//
// The installed implementation is what every caller reaches through Eric(). Without one the
// default answers every call with EricCode::BibliothekFehlt, whose text says that the library is
// not available on this computer: nothing is ever validated or sent by the default.
#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QString>

namespace EricCode {
inline constexpr int32_t Ok = 0;
inline constexpr int32_t Plausibilitaetsfehler = 610001002;     // listed in the result buffer
inline constexpr int32_t UngueltigeSteuernummer = 610001034;
inline constexpr int32_t UnbekanntesLand = 610001037;
inline constexpr int32_t TransferHeaderFehler = 610101210;
inline constexpr int32_t NutzdatenHeaderFehler = 610101292;
// Of this program: no library on this computer; a transmission is not possible without it.
inline constexpr int32_t BibliothekFehlt = 610099001;
inline constexpr int32_t UebertragungNichtMoeglich = 610099002;
// Of this program's substitute: a list or schema it needs is missing; a certificate file that
// cannot be read; a wrong PIN; a token library in place of a certificate file; no protocol file;
// a handle that is not open.
inline constexpr int32_t DateiFehlt = 610099003;
inline constexpr int32_t ZertifikatUnlesbar = 610099004;
inline constexpr int32_t PinFalsch = 610099005;
inline constexpr int32_t TokenNichtUnterstuetzt = 610099006;
inline constexpr int32_t ProtokollFehler = 610099007;
inline constexpr int32_t UngueltigesHandle = 610099008;
}  // namespace EricCode

// Flags of the processing call.
namespace EricFlag {
inline constexpr int32_t Validieren = 2;
inline constexpr int32_t Senden = 4;
inline constexpr int32_t Drucken = 32;
inline constexpr int32_t NurProtokoll = Validieren | Drucken;            // 34
inline constexpr int32_t SendenUndDrucken = Validieren | Senden | Drucken;  // 38
}  // namespace EricFlag

// The print record: version 4, preview (1 = protocol only), a third number, the protocol PDF's
// path, the footer and a third text.
struct EricDruckParameter {
    int32_t Version = 4;
    int32_t Vorschau = 0;
    int32_t Dritter = 0;
    QString PdfDatei;
    QString Fusszeile;
    QString DritterText;
};

// The crypto record: version 3, the certificate handle and the PIN.
struct EricKryptoParameter {
    int32_t Version = 3;
    int32_t Zertifikat = 0;
    QString Pin;
};

class Elsterbibliothek {
public:
    virtual ~Elsterbibliothek() = default;

    virtual int32_t EricInitialisiere(const QString& programmverzeichnis, const QString& datenverzeichnis) = 0;
    virtual int32_t EricBeende() = 0;
    virtual int32_t EricEinstellungSetzen(const QString& schlüssel, const QString& wert) = 0;

    // Return buffers: a handle above 0; its length in bytes, its bytes; freed once.
    virtual int32_t EricRueckgabepufferErzeugen() = 0;
    virtual int32_t EricRueckgabepufferLaenge(int32_t puffer) = 0;
    virtual QByteArray EricRueckgabepufferInhalt(int32_t puffer) = 0;
    virtual int32_t EricRueckgabepufferFreigeben(int32_t puffer) = 0;

    virtual int32_t EricHoleFinanzamtLandNummern(int32_t puffer) = 0;
    virtual int32_t EricHoleFinanzaemter(const QString& landNummer, int32_t puffer) = 0;
    virtual int32_t EricMakeElsterStnr(const QString& steuernummer, const QString& land, const QString& bufa, int32_t puffer) = 0;

    virtual int32_t EricGetHandleToCertificate(int32_t& handle, int32_t& pinUnterstützung, const QString& pfad) = 0;
    virtual int32_t EricCloseHandleToCertificate(int32_t handle) = 0;
    virtual int32_t EricGetPublicKey(const EricKryptoParameter& krypto, int32_t puffer) = 0;
    virtual int32_t EricHoleZertifikatEigenschaften(int32_t handle, const QString& pin, int32_t puffer) = 0;

    virtual int32_t EricCreateTH(const QByteArray& daten, const QString& verfahren, const QString& datenart, const QString& vorgang,
                                 const QString& testmerker, const QString& herstellerId, const QString& datenlieferant,
                                 const QString& version, const QString& publicKey, int32_t puffer) = 0;
    // `druck` and `krypto` may be null (not passed).
    virtual int32_t EricBearbeiteVorgang(const QByteArray& daten, const QString& datenartVersion, int32_t flags,
                                         const EricDruckParameter* druck, const EricKryptoParameter* krypto, int32_t transferHandle,
                                         int32_t rückgabepuffer, int32_t antwortpuffer) = 0;
    virtual int32_t EricGetErrormessagesFromXMLAnswer(const QByteArray& antwort, int32_t puffer1, int32_t puffer2, int32_t puffer3,
                                                      int32_t puffer4) = 0;
    virtual int32_t EricHoleFehlerText(int32_t code, int32_t puffer) = 0;
    virtual int32_t EricVersion(int32_t puffer) = 0;
};

// The installed library (the default when none is installed).
Elsterbibliothek& Eric();
// Installs a library (the loader of an installed one, the substitute, a test's fake); null
// restores the default. Returns the one installed before.
std::unique_ptr<Elsterbibliothek> ElsterbibliothekSetzen(std::unique_ptr<Elsterbibliothek> bibliothek);
// Whether a library other than the default is installed.
bool ElsterbibliothekVorhanden();
