#pragma once
// Downloads one file over HTTP or HTTPS. The call is synchronous and meant for the UI thread: its
// progress callback lets pending events run, so a window stays responsive and its abort button
// works. Certificates and host names are checked, redirects are followed a few times, only on the
// host of the first address and never from https to http, and only a complete answer with status
// 200 counts: the data are written to "<file>.part", which takes the file's name only when all
// bytes arrived. A size limit ends a longer answer at once, and the SHA-256 of the data is taken
// while they arrive.
#include <cstdint>
#include <functional>

#include <QString>

namespace Http {

class Download {
public:
    Download();
    ~Download();
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;

    // Events: the request was sent; bytes arrived (größe 0 while unknown); the transfer ended.
    std::function<void()> Start;
    std::function<void(int64_t geladen, int64_t größe)> Progress;
    std::function<void()> Finished;

    // Fetches `url` into `lokaleDatei` (an existing file of that name is replaced only on
    // success). True when the whole file arrived; otherwise false with Fehlertext(): a German
    // sentence, then the technical text on a line of its own where there is one.
    bool DoDownload(const QString& url, const QString& lokaleDatei);
    // Asks a running transfer to stop; DoDownload then returns false.
    void AbortDownload() { abbrechen_ = true; }
    bool Abgebrochen() const { return abgebrochen_; }
    QString Fehlertext() const { return fehlertext_; }
    long Status() const { return status_; }
    // SHA-256 (hex) of the file after a successful download.
    QByteArray Prüfsumme() const { return prüfsumme_; }

    // Largest answer accepted, in bytes; a longer one fails (0: no limit).
    int64_t MaximaleGröße = 0;

    // At most this many redirects are followed.
    static constexpr long MaximaleWeiterleitungen = 5;

private:
    bool abbrechen_ = false;
    bool abgebrochen_ = false;
    long status_ = 0;
    QString fehlertext_;
    QByteArray prüfsumme_;
};

} // namespace Http
