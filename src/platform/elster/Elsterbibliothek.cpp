#include "platform/elster/Elsterbibliothek.h"

#include <map>

namespace {

// Without a library: every call answers BibliothekFehlt; buffers work, so that the text of a code
// can be read.
class KeineBibliothek : public Elsterbibliothek {
public:
    int32_t EricInitialisiere(const QString&, const QString&) override { return EricCode::BibliothekFehlt; }
    int32_t EricBeende() override { return EricCode::BibliothekFehlt; }
    int32_t EricEinstellungSetzen(const QString&, const QString&) override { return EricCode::BibliothekFehlt; }
    int32_t EricRueckgabepufferErzeugen() override
    {
        puffer_[++nächster_] = QByteArray();
        return nächster_;
    }
    int32_t EricRueckgabepufferLaenge(int32_t p) override
    {
        const auto it = puffer_.find(p);
        return it == puffer_.end() ? 0 : int32_t(it->second.size());
    }
    QByteArray EricRueckgabepufferInhalt(int32_t p) override
    {
        const auto it = puffer_.find(p);
        return it == puffer_.end() ? QByteArray() : it->second;
    }
    int32_t EricRueckgabepufferFreigeben(int32_t p) override { return puffer_.erase(p) ? EricCode::Ok : EricCode::BibliothekFehlt; }
    int32_t EricHoleFinanzamtLandNummern(int32_t) override { return EricCode::BibliothekFehlt; }
    int32_t EricHoleFinanzaemter(const QString&, int32_t) override { return EricCode::BibliothekFehlt; }
    int32_t EricMakeElsterStnr(const QString&, const QString&, const QString&, int32_t) override { return EricCode::BibliothekFehlt; }
    int32_t EricGetHandleToCertificate(int32_t& handle, int32_t& pin, const QString&) override
    {
        handle = 0;
        pin = 0;
        return EricCode::BibliothekFehlt;
    }
    int32_t EricCloseHandleToCertificate(int32_t) override { return EricCode::BibliothekFehlt; }
    int32_t EricGetPublicKey(const EricKryptoParameter&, int32_t) override { return EricCode::BibliothekFehlt; }
    int32_t EricHoleZertifikatEigenschaften(int32_t, const QString&, int32_t) override { return EricCode::BibliothekFehlt; }
    int32_t EricCreateTH(const QByteArray&, const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                         const QString&, const QString&, int32_t) override
    {
        return EricCode::BibliothekFehlt;
    }
    int32_t EricBearbeiteVorgang(const QByteArray&, const QString&, int32_t, const EricDruckParameter*, const EricKryptoParameter*, int32_t,
                                 int32_t, int32_t) override
    {
        return EricCode::BibliothekFehlt;
    }
    int32_t EricGetErrormessagesFromXMLAnswer(const QByteArray&, int32_t, int32_t, int32_t, int32_t) override
    {
        return EricCode::BibliothekFehlt;
    }
    int32_t EricHoleFehlerText(int32_t code, int32_t p) override
    {
        const auto it = puffer_.find(p);
        if (it == puffer_.end())
            return EricCode::BibliothekFehlt;
        if (code == EricCode::BibliothekFehlt)
            it->second = QByteArrayLiteral("Die ELSTER-Bibliothek ist auf diesem Rechner nicht installiert.");
        else if (code == EricCode::UebertragungNichtMoeglich)
            it->second = QByteArrayLiteral("Eine \xC3\x9C" "bertragung ist auf diesem Rechner ohne die ELSTER-Bibliothek nicht m\xC3\xB6glich.");
        else
            return EricCode::BibliothekFehlt;
        return EricCode::Ok;
    }
    int32_t EricVersion(int32_t) override { return EricCode::BibliothekFehlt; }

private:
    std::map<int32_t, QByteArray> puffer_;
    int32_t nächster_ = 0;
};

std::unique_ptr<Elsterbibliothek>& Installiert()
{
    static std::unique_ptr<Elsterbibliothek> b;
    return b;
}

}  // namespace

Elsterbibliothek& Eric()
{
    static KeineBibliothek keine;
    auto& b = Installiert();
    return b ? *b : static_cast<Elsterbibliothek&>(keine);
}

std::unique_ptr<Elsterbibliothek> ElsterbibliothekSetzen(std::unique_ptr<Elsterbibliothek> bibliothek)
{
    auto vorher = std::move(Installiert());
    Installiert() = std::move(bibliothek);
    return vorher;
}

bool ElsterbibliothekVorhanden()
{
    return Installiert() != nullptr;
}
