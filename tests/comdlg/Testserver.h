/*
 * Tests fill a table of paths and point the code under test at the address this server reports.
 * The constructor binds and listens before it starts the thread, so a client can connect as soon
 * as the object exists. The thread reads a request, copies the matching answer under the mutex and
 * sends it after the lock is released. The table, the request counter and the end flag are shared
 * with the test's thread; the destructor sets the flag, shuts the listening socket down and joins.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for download tests: it answers GET requests from a table of
// paths, one connection at a time, in a thread of its own.
#include <arpa/inet.h>
#include <atomic>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <QByteArray>
#include <QString>

class Testserver {
public:
    struct Antwort {
        int status = 200;
        QByteArray inhalt;
        // A value from 0 up is sent even when it contradicts the body: {200, "nur ein Teil", 5000}
        // announces 5000 bytes and sends 12.
        qint64 angegebeneLaenge = -1;   // Content-Length sent; -1: the real length
        QByteArray weiterleitung;       // Location of a redirect
        bool endlos = false;            // no length; `inhalt` is sent again and again until the client goes
        // With defaults for all arguments it also serves as the default constructor that
        // tabelle_[pfad] needs for a new path.
        Antwort(int s = 200, QByteArray i = {}, qint64 l = -1, QByteArray w = {}, bool e = false)
            : status(s), inhalt(std::move(i)), angegebeneLaenge(l), weiterleitung(std::move(w)), endlos(e)
        {
        }
    };

    Testserver()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int ja = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &ja, sizeof ja);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, so servers can run side by side; getsockname
        // below reads the number back.
        a.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t l = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &l);
        port_ = ntohs(a.sin_port);
        ::listen(fd_, 8);
        thread_ = std::thread([this] { Laufen(); });
    }
    ~Testserver()
    {
        // Set before the shutdown, so that an endless answer in progress stops as well.
        ende_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    void Setzen(const std::string& pfad, Antwort a)
    {
        std::lock_guard<std::mutex> l(m_);
        tabelle_[pfad] = std::move(a);
    }
    QString Adresse() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    int Anfragen() const { return anfragen_; }

private:
    void Laufen()
    {
        while (!ende_) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0)
                break;
            std::string anfrage;
            char puffer[4096];
            // One recv may bring only part of the request, so reading goes on to the blank line
            // that ends the headers.
            while (anfrage.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(c, puffer, sizeof puffer, 0);
                if (n <= 0)
                    break;
                anfrage.append(puffer, size_t(n));
            }
            // Counts each accepted connection, also one with an incomplete request or an unknown
            // path.
            ++anfragen_;
            // In "GET /gut HTTP/1.1" the blanks lie at 3 and 8, so substr(4, 4) gives "/gut". With
            // fewer than two blanks the path is empty.
            const size_t a = anfrage.find(' ');
            const size_t b = anfrage.find(' ', a + 1);
            const std::string pfad = (a == std::string::npos || b == std::string::npos) ? std::string() : anfrage.substr(a + 1, b - a - 1);
            Antwort antwort{404, "nicht gefunden", -1, {}};
            {
                std::lock_guard<std::mutex> l(m_);
                if (auto it = tabelle_.find(pfad); it != tabelle_.end())
                    antwort = it->second;
            }
            QByteArray kopf = "HTTP/1.1 " + QByteArray::number(antwort.status) + " X\r\nConnection: close\r\n";
            // Without a Content-Length the client has to read until the connection closes.
            if (!antwort.endlos)
                kopf += "Content-Length: " + QByteArray::number(antwort.angegebeneLaenge >= 0 ? antwort.angegebeneLaenge : antwort.inhalt.size()) + "\r\n";
            if (!antwort.weiterleitung.isEmpty())
                kopf += "Location: " + antwort.weiterleitung + "\r\n";
            kopf += "\r\n";
            const QByteArray alles = kopf + antwort.inhalt;
            ::send(c, alles.constData(), size_t(alles.size()), MSG_NOSIGNAL);
            // Up to 4 GiB, unless the client hangs up first.
            for (qint64 gesendet = 0; antwort.endlos && !ende_ && gesendet < (qint64(4) << 30) && !antwort.inhalt.isEmpty();
                 gesendet += antwort.inhalt.size())
                if (::send(c, antwort.inhalt.constData(), size_t(antwort.inhalt.size()), MSG_NOSIGNAL) < 0)
                    break;
            ::shutdown(c, SHUT_WR);
            // Reads until the client closes, because closing a socket with unread input can reset
            // the connection and cost the client the end of the answer.
            while (::recv(c, puffer, sizeof puffer, 0) > 0) {
            }
            ::close(c);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> ende_{false};
    std::atomic<int> anfragen_{0};
    std::mutex m_;
    std::map<std::string, Antwort> tabelle_;
    std::thread thread_;
};
