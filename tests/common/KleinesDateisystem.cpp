// A small file system for one child process of a test (apart from testutil.cpp, whose file-system
// flags clash with the mount header).
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>

#include "testutil.h"

namespace testutil {

bool KleinesDateisystem(const QString& ordner, long long bytes)
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    if (uid != 0) {
        // Map this user to itself, so that the files keep their owner.
        auto schreiben = [](const char* datei, const QByteArray& text) {
            QFile f(QString::fromLatin1(datei));
            return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
        };
        schreiben("/proc/self/setgroups", "deny");
        if (!schreiben("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
            || !schreiben("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1"))
            return false;
    }
    // Nothing mounted here may reach the other processes.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const QByteArray optionen = "size=" + QByteArray::number(bytes);
    return ::mount("tmpfs", QFile::encodeName(ordner).constData(), "tmpfs", 0, optionen.constData()) == 0;
}

} // namespace testutil
