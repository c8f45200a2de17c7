#pragma once
// Downloads one file over HTTP or HTTPS. The call is synchronous and meant for the UI thread: its
// progress callback lets pending events run, so a window stays responsive and its abort button
// works. Certificates and host names are checked, redirects are followed a few times and never
// from https to http, and only a complete answer with status 200 counts: the data are written to
// "<file>.part", which takes the file's name only when all bytes arrived.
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
    // success). True when the whole file arrived; otherwise false with Fehlertext().
    bool DoDownload(const QString& url, const QString& lokaleDatei);
    // Asks a running transfer to stop; DoDownload then returns false.
    void AbortDownload() { abbrechen_ = true; }
    bool Abgebrochen() const { return abgebrochen_; }
    QString Fehlertext() const { return fehlertext_; }
    long Status() const { return status_; }

    // At most this many redirects are followed.
    static constexpr long MaximaleWeiterleitungen = 5;

private:
    bool abbrechen_ = false;
    bool abgebrochen_ = false;
    long status_ = 0;
    QString fehlertext_;
};

} // namespace Http
