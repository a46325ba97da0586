#include "shell/AppSignals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_fds[2] = {-1, -1};

extern "C" void WakeOnSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // Async-signal-safe; a full socket already holds a wake-up, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t n = write(g_fds[0], &byte, 1);
    errno = saved;
}

} // namespace

CSignalCloser::CSignalCloser(std::function<void()> close) : m_close(std::move(close))
{
    if (g_fds[0] >= 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_fds) != 0)
        return;
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { OnSignal(); });

    struct sigaction sa = {};
    sa.sa_handler = WakeOnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

CSignalCloser::~CSignalCloser()
{
    if (!m_notifier)
        return;
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    close(g_fds[0]);
    close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
}

void CSignalCloser::OnSignal()
{
    char buffer[64];
    while (read(g_fds[1], buffer, sizeof buffer) > 0) {
    }
    m_signalled = true;
    // A modal box runs its own loop; it has to end before the main window can close.
    for (int i = 0; i < 8; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->close())
            break;
    }
    if (m_close)
        m_close();
}
