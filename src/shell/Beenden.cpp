#include "shell/Beenden.h"

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include "shell/MDIForm1.h"

namespace {

int g_pipe[2] = {-1, -1};
QSocketNotifier* g_melder = nullptr;
struct sigaction g_vorher[2];
constexpr int Signale[2] = {SIGTERM, SIGHUP};

void signalBehandeln(int)
{
    const char c = 1;
    // Nothing but write() may run in a handler; a full pipe already holds a request.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &c, 1);
}

void signalGelesen()
{
    char puffer[16];
    while (::read(g_pipe[1], puffer, sizeof puffer) > 0) {
    }
    ProgrammBeendenAnfordern();
}

} // namespace

void ProgrammBeendenAnfordern()
{
    // The modal dialogs are cancelled from the innermost out; the main window closes only when
    // their loops have returned, so that nothing is destroyed under a running dialog.
    QWidget* letztes = nullptr;
    while (QWidget* m = QApplication::activeModalWidget()) {
        if (m == letztes)
            break;
        letztes = m;
        if (auto* d = qobject_cast<QDialog*>(m))
            d->done(QDialog::Rejected);
        else
            m->close();
    }
    auto* warten = new QTimer(qApp);
    warten->setInterval(20);
    QObject::connect(warten, &QTimer::timeout, warten, [warten] {
        if (QApplication::activeModalWidget())
            return;
        warten->deleteLater();
        if (MDIForm1* h = MDIForm1::Instanz())
            h->close();
        else
            QCoreApplication::quit();
    });
    warten->start();
}

void BeendenSignaleInstallieren()
{
    if (g_melder)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    g_melder = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(g_melder, &QSocketNotifier::activated, g_melder, [] { signalGelesen(); });
    struct sigaction sa {};
    sa.sa_handler = signalBehandeln;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i)
        sigaction(Signale[i], &sa, &g_vorher[i]);
}

void BeendenSignaleEntfernen()
{
    if (!g_melder)
        return;
    for (int i = 0; i < 2; ++i)
        sigaction(Signale[i], &g_vorher[i], nullptr);
    delete g_melder;
    g_melder = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}
