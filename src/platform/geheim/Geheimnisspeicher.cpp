#include "platform/geheim/Geheimnisspeicher.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

// Runs a keyring job to its end (at most a few seconds: a keyring that does not answer counts as
// none). Never falls back to a file of its own.
bool Ausführen(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop schleife;
    bool fertig = false;
    QObject::connect(&job, &QKeychain::Job::finished, &schleife, [&] {
        fertig = true;
        schleife.quit();
    });
    QTimer::singleShot(5000, &schleife, &QEventLoop::quit);
    job.start();
    if (!fertig)
        schleife.exec();
    return fertig && job.error() == QKeychain::NoError;
}

const QString Dienst = QStringLiteral("QZ-Buch");

class Schluesselbund : public Geheimnisspeicher {
public:
    bool Verfuegbar() override
    {
        if (!geprüft_) {
            // A read of an entry that does not exist answers "not found" where a keyring is there.
            QKeychain::ReadPasswordJob job(Dienst);
            job.setKey(QStringLiteral("Verfuegbarkeit"));
            Ausführen(job);
            verfügbar_ = job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
            geprüft_ = true;
        }
        return verfügbar_;
    }
    std::optional<QString> Lesen(const QString& s) override
    {
        if (!Verfuegbar())
            return std::nullopt;
        QKeychain::ReadPasswordJob job(Dienst);
        job.setKey(s);
        if (!Ausführen(job))
            return std::nullopt;
        return job.textData();
    }
    bool Schreiben(const QString& s, const QString& w) override
    {
        if (!Verfuegbar())
            return false;
        QKeychain::WritePasswordJob job(Dienst);
        job.setKey(s);
        job.setTextData(w);
        return Ausführen(job);
    }
    bool Loeschen(const QString& s) override
    {
        if (!Verfuegbar())
            return false;
        QKeychain::DeletePasswordJob job(Dienst);
        job.setKey(s);
        return Ausführen(job) || job.error() == QKeychain::EntryNotFound;
    }

private:
    bool geprüft_ = false, verfügbar_ = false;
};

std::unique_ptr<Geheimnisspeicher>& Installiert()
{
    static std::unique_ptr<Geheimnisspeicher> s;
    return s;
}

}  // namespace

std::optional<QString> SpeicherGeheimnisse::Lesen(const QString& s)
{
    const auto it = werte_.find(s);
    return it == werte_.end() ? std::nullopt : std::optional<QString>(it->second);
}

bool SpeicherGeheimnisse::Schreiben(const QString& s, const QString& w)
{
    auto it = werte_.find(s);
    if (it != werte_.end())
        it->second.fill(QLatin1Char(' '));
    werte_[s] = w;
    return true;
}

bool SpeicherGeheimnisse::Loeschen(const QString& s)
{
    auto it = werte_.find(s);
    if (it != werte_.end()) {
        it->second.fill(QLatin1Char(' '));
        werte_.erase(it);
    }
    return true;
}

void SpeicherGeheimnisse::Leeren()
{
    for (auto& [s, w] : werte_)
        w.fill(QLatin1Char(' '));
    werte_.clear();
}

Geheimnisspeicher& Geheimnisse()
{
    auto& s = Installiert();
    if (!s)
        s = std::make_unique<Schluesselbund>();
    return *s;
}

std::unique_ptr<Geheimnisspeicher> GeheimnisspeicherSetzen(std::unique_ptr<Geheimnisspeicher> speicher)
{
    auto vorher = std::move(Installiert());
    Installiert() = std::move(speicher);
    return vorher;
}
