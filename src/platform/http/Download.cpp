#include "platform/http/Download.h"

#include <cstdio>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QUrl>

#include <curl/curl.h>

namespace Http {

namespace {

struct Zustand {
    Download* download = nullptr;
    QFile* datei = nullptr;
    QCryptographicHash* summe = nullptr;
    bool* abbrechen = nullptr;
    int64_t grenze = 0;
    int64_t geschrieben = 0;
    bool schreibfehler = false;
    bool zuGroß = false;
    bool gestartet = false;
    bool verwerfen = false;   // the body of a redirect
};

size_t Schreiben(char* daten, size_t größe, size_t anzahl, void* benutzer)
{
    auto* z = static_cast<Zustand*>(benutzer);
    const qint64 n = qint64(größe * anzahl);
    if (z->verwerfen)
        return size_t(n);
    if (z->grenze > 0 && z->geschrieben + n > z->grenze) {
        z->zuGroß = true;
        return 0;
    }
    if (z->datei->write(daten, n) != n) {
        z->schreibfehler = true;
        return 0;
    }
    z->summe->addData(QByteArrayView(daten, n));
    z->geschrieben += n;
    return size_t(n);
}

// Status line and headers: a redirect's body is not kept, and an announced length above the
// limit ends the transfer before its body.
size_t Kopfzeile(char* daten, size_t größe, size_t anzahl, void* benutzer)
{
    auto* z = static_cast<Zustand*>(benutzer);
    const QByteArray zeile = QByteArray(daten, qsizetype(größe * anzahl)).trimmed();
    if (zeile.startsWith("HTTP/")) {
        const QList<QByteArray> teile = zeile.split(' ');
        const int status = teile.value(1).toInt();
        z->verwerfen = status >= 300 && status < 400;
    } else if (zeile.toLower().startsWith("content-length:") && !z->verwerfen && z->grenze > 0) {
        bool ok = false;
        const qlonglong länge = zeile.mid(15).trimmed().toLongLong(&ok);
        if (ok && länge > z->grenze) {
            z->zuGroß = true;
            return 0;
        }
    }
    return größe * anzahl;
}

int Fortschritt(void* benutzer, curl_off_t gesamt, curl_off_t geladen, curl_off_t, curl_off_t)
{
    auto* z = static_cast<Zustand*>(benutzer);
    if (!z->gestartet) {
        z->gestartet = true;
        if (z->download->Start)
            z->download->Start();
    }
    if (geladen > 0 && !z->verwerfen && z->download->Progress)
        z->download->Progress(int64_t(geladen), int64_t(gesamt));
    QCoreApplication::processEvents();
    return *z->abbrechen ? 1 : 0;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

// The usual failures in German; the technical text follows on a line of its own.
QString Verbindungsfehler(CURLcode code, const QString& host, const QString& technisch)
{
    QString text;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        text = QStringLiteral("Der Server %1 wurde nicht gefunden. Bitte prüfen Sie die Internetverbindung und die Adresse des Update-Servers.").arg(host);
        break;
    case CURLE_COULDNT_CONNECT:
        text = QStringLiteral("Zum Server %1 konnte keine Verbindung hergestellt werden.").arg(host);
        break;
    case CURLE_OPERATION_TIMEDOUT:
        text = QStringLiteral("Der Server %1 antwortet nicht (Zeitüberschreitung).").arg(host);
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        text = QStringLiteral("Die sichere Verbindung zum Server %1 konnte nicht hergestellt werden: sein Zertifikat ist nicht gültig.").arg(host);
        break;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        text = QStringLiteral("Die Verbindung zum Server %1 wurde unterbrochen.").arg(host);
        break;
    default:
        text = QStringLiteral("Der Download ist fehlgeschlagen.");
        break;
    }
    return technisch.isEmpty() ? text : text + u'\n' + technisch;
}

bool GleicherServer(const QUrl& a, const QUrl& b)
{
    return a.host().compare(b.host(), Qt::CaseInsensitive) == 0;
}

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
    prüfsumme_.clear();

    const QUrl anfang(url);
    const QString schema = anfang.scheme().toLower();
    if (!anfang.isValid() || (schema != u"http" && schema != u"https") || anfang.host().isEmpty()) {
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
    QCryptographicHash summe(QCryptographicHash::Sha256);
    Zustand z{this, &datei, &summe, &abbrechen_, MaximaleGröße};
    char fehlerpuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, one by one, so that each target can be checked.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "QZ-Buch-Update");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Schreiben);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &z);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, Kopfzeile);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &z);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Fortschritt);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &z);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, fehlerpuffer);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 0L);
    if (MaximaleGröße > 0)
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(MaximaleGröße));

    QUrl adresse = anfang;
    CURLcode ergebnis = CURLE_OK;
    curl_off_t erwartet = -1;
    for (long weiter = 0;; ++weiter) {
        const QByteArray kodiert = adresse.toEncoded();
        curl_easy_setopt(c, CURLOPT_URL, kodiert.constData());
        z.verwerfen = false;
        fehlerpuffer[0] = 0;
        ergebnis = curl_easy_perform(c);
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status_);
        curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &erwartet);
        if (ergebnis != CURLE_OK || status_ < 300 || status_ >= 400)
            break;
        char* ziel = nullptr;
        curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &ziel);
        const QUrl neu = ziel ? QUrl(QString::fromUtf8(ziel)) : QUrl();
        if (weiter >= MaximaleWeiterleitungen) {
            fehlertext_ = QStringLiteral("Der Server leitet zu oft weiter.");
            break;
        }
        if (!neu.isValid() || !GleicherServer(neu, anfang)) {
            fehlertext_ = QStringLiteral("Der Server leitet auf einen anderen Server weiter; dem wird nicht gefolgt:\n") + neu.toDisplayString();
            break;
        }
        if (neu.scheme().toLower() != u"https" && (schema == u"https" || neu.scheme().toLower() != u"http")) {
            fehlertext_ = QStringLiteral("Der Server leitet auf eine unsichere Adresse weiter; dem wird nicht gefolgt:\n") + neu.toDisplayString();
            break;
        }
        adresse = neu;
    }
    curl_easy_cleanup(c);
    const bool geschrieben = datei.flush() && !z.schreibfehler;
    datei.close();

    if (!fehlertext_.isEmpty()) {
        // a redirect that is not followed
    } else if (ergebnis == CURLE_ABORTED_BY_CALLBACK || abbrechen_) {
        abgebrochen_ = true;
        fehlertext_ = QStringLiteral("Der Download wurde abgebrochen.");
    } else if (z.zuGroß || ergebnis == CURLE_FILESIZE_EXCEEDED) {
        fehlertext_ = QStringLiteral("Die Datei ist größer als angekündigt (höchstens %1 Bytes); der Download wurde beendet.").arg(MaximaleGröße);
    } else if (ergebnis != CURLE_OK && !(ergebnis == CURLE_WRITE_ERROR && z.schreibfehler)) {
        fehlertext_ = Verbindungsfehler(ergebnis, adresse.host(), QString::fromUtf8(fehlerpuffer[0] ? fehlerpuffer : curl_easy_strerror(ergebnis)));
    } else if (status_ != 200) {
        fehlertext_ = QStringLiteral("Der Server hat die Datei nicht geliefert (Status %1).").arg(status_);
    } else if (!geschrieben) {
        fehlertext_ = QStringLiteral("Die Datei konnte nicht vollständig geschrieben werden: ") + teil;
    } else if (erwartet >= 0 && erwartet != z.geschrieben) {
        fehlertext_ = QStringLiteral("Die Datei ist unvollständig angekommen (%1 von %2 Bytes).").arg(z.geschrieben).arg(erwartet);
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
    prüfsumme_ = summe.result().toHex();
    if (Finished)
        Finished();
    return true;
}

} // namespace Http
