#include "shell/AppSignals.h"

#include "logging/LogFile.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_fds[2] = {-1, -1};
volatile std::sig_atomic_t g_signalled = 0;
bool g_caughtForLife = false;
bool g_closerAttached = false;

extern "C" void WakeOnSignal(int)
{
    const int saved = errno;
    g_signalled = 1;
    const char byte = 1;
    // Async-signal-safe; a full socket already holds a wake-up, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t n = write(g_fds[0], &byte, 1);
    errno = saved;
}

bool InstallHandlers()
{
    if (g_fds[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_fds) != 0) {
        g_fds[0] = g_fds[1] = -1;
        return false;
    }
    struct sigaction sa = {};
    sa.sa_handler = WakeOnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    return true;
}

} // namespace

void CatchCloseSignals()
{
    // A size limit met by the settings, a log or the sample file, or a log's pipe whose reader went
    // away, then fails that write (and is told) like a full disk, instead of ending the program.
    IgnoreWriteSignals();
    if (g_caughtForLife || !InstallHandlers())
        return;
    g_caughtForLife = true;
    // A parent may have started us with them blocked; a signal it already sent is taken here.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

CSignalCloser::CSignalCloser(std::function<void()> close) : m_close(std::move(close))
{
    if (g_closerAttached)
        return;
    if (!g_caughtForLife) {
        if (!InstallHandlers())
            return;
        m_ownsHandlers = true;
    }
    g_closerAttached = true;
    // A byte written before the notifier existed makes it fire on the first turn of a loop.
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { OnSignal(); });
}

CSignalCloser::~CSignalCloser()
{
    if (!m_notifier)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    g_closerAttached = false;
    if (!m_ownsHandlers)
        return;
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    close(g_fds[0]);
    close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
    g_signalled = 0;
}

bool CSignalCloser::WasSignalled() const
{
    return m_signalled || (m_notifier && g_signalled);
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
