#include "platform/http/Download.h"

#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

#include <curl/curl.h>

namespace Http {

namespace {

struct Zustand {
    Download* download = nullptr;
    QFile* datei = nullptr;
    bool* abbrechen = nullptr;
    bool schreibfehler = false;
    bool gestartet = false;
};

size_t Schreiben(char* daten, size_t größe, size_t anzahl, void* benutzer)
{
    auto* z = static_cast<Zustand*>(benutzer);
    const qint64 n = qint64(größe * anzahl);
    if (z->datei->write(daten, n) != n) {
        z->schreibfehler = true;
        return 0;
    }
    return size_t(n);
}

int Fortschritt(void* benutzer, curl_off_t gesamt, curl_off_t geladen, curl_off_t, curl_off_t)
{
    auto* z = static_cast<Zustand*>(benutzer);
    if (!z->gestartet) {
        z->gestartet = true;
        if (z->download->Start)
            z->download->Start();
    }
    if (geladen > 0 && z->download->Progress)
        z->download->Progress(int64_t(geladen), int64_t(gesamt));
    QCoreApplication::processEvents();
    return *z->abbrechen ? 1 : 0;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

} // namespace

Download::Download()
{
    static CurlGlobal global;
}

Download::~Download() = default;

bool Download::DoDownload(const QString& url, const QString& lokaleDatei)
{
    abbrechen_ = false;
    abgebrochen_ = false;
    status_ = 0;
    fehlertext_.clear();

    const QUrl u(url);
    const QString schema = u.scheme().toLower();
    if (!u.isValid() || (schema != u"http" && schema != u"https") || u.host().isEmpty()) {
        fehlertext_ = QStringLiteral("Ungültige Adresse: ") + url;
        return false;
    }
    const QString teil = lokaleDatei + QStringLiteral(".part");
    QFile datei(teil);
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fehlertext_ = QStringLiteral("Die Datei kann nicht angelegt werden: ") + teil;
        return false;
    }
    CURL* c = curl_easy_init();
    if (!c) {
        datei.close();
        QFile::remove(teil);
        fehlertext_ = QStringLiteral("Der Download kann nicht gestartet werden.");
        return false;
    }
    Zustand z{this, &datei, &abbrechen_};
    char fehlerpuffer[CURL_ERROR_SIZE] = {};
    const QByteArray adresse = u.toEncoded();
    curl_easy_setopt(c, CURLOPT_URL, adresse.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect may lead from http to https, never from https back to plain http.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, schema == u"https" ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, MaximaleWeiterleitungen);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "QZ-Buch-Update");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Schreiben);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &z);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Fortschritt);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &z);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, fehlerpuffer);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 0L);

    const CURLcode ergebnis = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status_);
    curl_off_t erwartet = -1;
    curl_off_t erhalten = 0;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &erwartet);
    curl_easy_getinfo(c, CURLINFO_SIZE_DOWNLOAD_T, &erhalten);
    curl_easy_cleanup(c);
    const bool geschrieben = datei.flush() && !z.schreibfehler;
    datei.close();

    if (ergebnis == CURLE_ABORTED_BY_CALLBACK || abbrechen_) {
        abgebrochen_ = true;
        fehlertext_ = QStringLiteral("Der Download wurde abgebrochen.");
    } else if (ergebnis != CURLE_OK) {
        fehlertext_ = QStringLiteral("Der Download ist fehlgeschlagen: ")
                    + QString::fromUtf8(fehlerpuffer[0] ? fehlerpuffer : curl_easy_strerror(ergebnis));
    } else if (status_ != 200) {
        fehlertext_ = QStringLiteral("Der Server hat die Datei nicht geliefert (Status %1).").arg(status_);
    } else if (!geschrieben) {
        fehlertext_ = QStringLiteral("Die Datei konnte nicht vollständig geschrieben werden: ") + teil;
    } else if (erwartet >= 0 && erwartet != erhalten) {
        fehlertext_ = QStringLiteral("Die Datei ist unvollständig angekommen (%1 von %2 Bytes).").arg(erhalten).arg(erwartet);
    }
    if (!fehlertext_.isEmpty()) {
        QFile::remove(teil);
        return false;
    }
    if (std::rename(QFile::encodeName(teil).constData(), QFile::encodeName(lokaleDatei).constData()) != 0) {
        QFile::remove(teil);
        fehlertext_ = QStringLiteral("Die Datei kann nicht gespeichert werden: ") + lokaleDatei;
        return false;
    }
    if (Finished)
        Finished();
    return true;
}

} // namespace Http
