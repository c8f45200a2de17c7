#pragma once
// The substitute for the tax administration's ELSTER library, used when none is installed. It
// does what can be done on this computer and says so: the states and the conversion of tax
// numbers from the delivered list, certificate files (PKCS#12) opened and read with their PIN,
// a transfer header, the check of a return against the delivered schemas and its protocol as a
// PDF file (with the complete XML beside it). A transmission is never made: a send answers
// EricCode::UebertragungNichtMoeglich after the check, and no protocol of a sent return is
// written.
#include <map>
#include <memory>

#include <QByteArray>
#include <QString>

#include "platform/elster/Elsterbibliothek.h"

class ElsterErsatz : public Elsterbibliothek {
public:
    // `verzeichnis`: the folder of the list of states and the schemas (ends in "/"); empty: the
    // folder "elster/" of the delivered files.
    explicit ElsterErsatz(QString verzeichnis = QString());
    ~ElsterErsatz() override;

    int32_t EricInitialisiere(const QString& programmverzeichnis, const QString& datenverzeichnis) override;
    int32_t EricBeende() override;
    int32_t EricEinstellungSetzen(const QString& schlüssel, const QString& wert) override;
    int32_t EricRueckgabepufferErzeugen() override;
    int32_t EricRueckgabepufferLaenge(int32_t puffer) override;
    QByteArray EricRueckgabepufferInhalt(int32_t puffer) override;
    int32_t EricRueckgabepufferFreigeben(int32_t puffer) override;
    int32_t EricHoleFinanzamtLandNummern(int32_t puffer) override;
    int32_t EricHoleFinanzaemter(const QString& landNummer, int32_t puffer) override;
    int32_t EricMakeElsterStnr(const QString& steuernummer, const QString& land, const QString& bufa, int32_t puffer) override;
    int32_t EricGetHandleToCertificate(int32_t& handle, int32_t& pinUnterstützung, const QString& pfad) override;
    int32_t EricCloseHandleToCertificate(int32_t handle) override;
    int32_t EricGetPublicKey(const EricKryptoParameter& krypto, int32_t puffer) override;
    int32_t EricHoleZertifikatEigenschaften(int32_t handle, const QString& pin, int32_t puffer) override;
    int32_t EricCreateTH(const QByteArray& daten, const QString& verfahren, const QString& datenart, const QString& vorgang,
                         const QString& testmerker, const QString& herstellerId, const QString& datenlieferant, const QString& version,
                         const QString& publicKey, int32_t puffer) override;
    int32_t EricBearbeiteVorgang(const QByteArray& daten, const QString& datenartVersion, int32_t flags, const EricDruckParameter* druck,
                                 const EricKryptoParameter* krypto, int32_t transferHandle, int32_t rückgabepuffer,
                                 int32_t antwortpuffer) override;
    int32_t EricGetErrormessagesFromXMLAnswer(const QByteArray& antwort, int32_t puffer1, int32_t puffer2, int32_t puffer3,
                                              int32_t puffer4) override;
    int32_t EricHoleFehlerText(int32_t code, int32_t puffer) override;
    int32_t EricVersion(int32_t puffer) override;

    // The settings handed over with EricEinstellungSetzen (the proxy), for a look by the caller.
    const std::map<QString, QString>& Einstellungen() const { return einstellungen_; }

private:
    bool Setzen(int32_t puffer, const QByteArray& inhalt);

    QString verzeichnis_;
    std::map<int32_t, QByteArray> puffer_;
    int32_t nächsterPuffer_ = 0;
    std::map<int32_t, QByteArray> zertifikate_;   // handle → the file's bytes
    int32_t nächstesZertifikat_ = 0;
    std::map<QString, QString> einstellungen_;
};

// Installs the library the program works with: the one at the program setting "ElsterBibliothek"
// (an absolute path) when it is set and loads, else the substitute. A setting that names a library
// which cannot be loaded leaves the substitute in place and gives the reason in `fehler`.
void ElsterbibliothekEinrichten(QString* fehler = nullptr);
