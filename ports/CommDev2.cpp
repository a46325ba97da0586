#include "ports/CommDev2.h"
#include "platform/Format.h"

#include "platform/DebugOutput.h"
#include "platform/Messages.h"
#include "ports/PortChoice.h"
#include "ports/SerialRing.h"
#include "ports/SerialSpeed.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <mutex>
#include <new>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <system_error>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>

struct CCommDev2::SState {
    CSerialRing ring;
    std::unique_ptr<BYTE[]> scratch{new BYTE[kRingSize]};
    int stopFd = -1;
    std::thread reader;
    // The reader's stop signal; stopFd wakes it from its waits.
    std::atomic<bool> open{false};
    // Armed at each open, spent by the first device-lost post, from either thread.
    std::atomic<bool> reportDeviceLost{false};
    std::mutex countsLock;
    serial_icounter_struct counts{};
    bool haveCounts = false;
};

namespace {

// A device without modem lines (a pseudo-terminal) answers ENOTTY or EINVAL: nothing to report.
void ChangeModemLines(int fd, unsigned long request, int bits)
{
    ::ioctl(fd, request, &bits);
}

// The error codes with which the kernel says the device went away or was hung up.
DWORD ErrnoFlags(int err)
{
    if (err == EIO || err == ENXIO || err == ENODEV)
        return CE_MODE;
    return err != 0 ? CE_IOE : 0;
}

long long NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace

CCommDev2::CCommDev2() = default;

CCommDev2::~CCommDev2()
{
    Shutdown();
}

BOOL CCommDev2::OpenPolled(int port, int threshold)
{
    return Open(port, 0, threshold, WM_COMMNOTIFY);
}

BOOL CCommDev2::Open(int port, HWND notifyWindow, int threshold, UINT message)
{
    Shutdown();
    m_notifyWindow = notifyWindow;
    m_notifyMessage = message;
    m_threshold = std::clamp(threshold, 0, kRingSize);
    try {
        m_state = std::make_unique<SState>();
    } catch (const std::bad_alloc&) {
        Shutdown();
        return FALSE;
    }
    m_state->ring.Reset(m_threshold, notifyWindow != 0);
    m_state->stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_state->stopFd < 0) {
        Shutdown();
        return FALSE;
    }

    const std::string path = ComPortDevicePath(port);
    if (path.empty()) {
        OutputDebugString(Format("COM%d names no device\n", port));
        Shutdown();
        return FALSE;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        OutputDebugString(Format("Cannot open COM%d (%s): %s\n", port, path.c_str(), std::strerror(errno)));
        Shutdown();
        return FALSE;
    }
    m_fd = fd;
    // No sharing: later openers get EBUSY.
    ::ioctl(m_fd, TIOCEXCL);
    ::tcflush(m_fd, TCIOFLUSH);
    if (!ConfigurePort()) {
        Shutdown();
        return FALSE;
    }
    LineErrors(); // counts from before this open are not ours

    // Armed before the reader runs: it may find the device gone at once.
    m_state->reportDeviceLost.store(true);
    m_state->open.store(true);
    try {
        m_state->reader = std::thread(&CCommDev2::ReadThread, this);
    } catch (const std::system_error&) {
        Shutdown();
        return FALSE;
    }
    if (m_dcb.fDtrControl != DTR_CONTROL_HANDSHAKE)
        ChangeModemLines(m_fd, TIOCMBIS, TIOCM_DTR);
    return TRUE;
}

BOOL CCommDev2::ConfigurePort()
{
    if (m_fd < 0)
        return FALSE;
    DCB dcb;
    dcb.BaudRate = 9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = true;
    dcb.fParity = true;
    dcb.fOutxCtsFlow = false;
    dcb.fOutxDsrFlow = false;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fOutX = false;
    dcb.fInX = false;
    dcb.fNull = false;
    dcb.XonLim = 100;
    dcb.XoffLim = 100;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.EvtChar = 0x0D;
    m_dcb = dcb;
    return ApplyDCB();
}

BOOL CCommDev2::SetHandshake(BOOL on)
{
    if (m_fd < 0)
        return FALSE;
    m_dcb.fOutxCtsFlow = on != FALSE;
    m_dcb.fOutxDsrFlow = on != FALSE;
    m_dcb.fDtrControl = on ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_ENABLE;
    m_dcb.fRtsControl = on ? RTS_CONTROL_TOGGLE : RTS_CONTROL_ENABLE;
    return TRUE;
}

BOOL CCommDev2::ApplyDCB()
{
    if (m_fd < 0)
        return FALSE;
    // Speed 0 would hang up the line, and a rate the dialog does not offer is a typo.
    if (!serial::IsListedBaudRate(m_dcb.BaudRate)) {
        OutputDebugString(
            Format("Baud rate %lu is not supported\n", static_cast<unsigned long>(m_dcb.BaudRate)));
        return FALSE;
    }
    termios t{};
    if (::tcgetattr(m_fd, &t) != 0)
        return FALSE;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                        IXOFF | IXANY | INPCK);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= CREAD | CLOCAL;
    switch (m_dcb.ByteSize) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    case 8: t.c_cflag |= CS8; break;
    default: return FALSE;
    }
    switch (m_dcb.Parity) {
    case NOPARITY: break;
    case ODDPARITY: t.c_cflag |= PARENB | PARODD; break;
    case EVENPARITY: t.c_cflag |= PARENB; break;
    case MARKPARITY: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case SPACEPARITY: t.c_cflag |= PARENB | CMSPAR; break;
    default: return FALSE;
    }
    if (m_dcb.fParity && m_dcb.Parity != NOPARITY)
        t.c_iflag |= INPCK;
    if (m_dcb.StopBits != ONESTOPBIT)
        t.c_cflag |= CSTOPB;
    if (m_dcb.fOutxCtsFlow)
        t.c_cflag |= CRTSCTS;
    if (m_dcb.fOutX)
        t.c_iflag |= IXON;
    if (m_dcb.fInX)
        t.c_iflag |= IXOFF;
    t.c_cc[VSTART] = static_cast<cc_t>(m_dcb.XonChar);
    t.c_cc[VSTOP] = static_cast<cc_t>(m_dcb.XoffChar);
    // With O_NONBLOCK an empty queue then reads EAGAIN, and a read of 0 means the line hung up.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(m_fd, TCSANOW, &t) != 0)
        return FALSE;
    if (!serial::SetBaudRate(m_fd, m_dcb.BaudRate)) {
        OutputDebugString(Format("Baud rate %lu refused: %s\n", static_cast<unsigned long>(m_dcb.BaudRate),
                                 std::strerror(errno)));
        return FALSE;
    }
    if (m_dcb.fDtrControl == DTR_CONTROL_ENABLE)
        ChangeModemLines(m_fd, TIOCMBIS, TIOCM_DTR);
    else if (m_dcb.fDtrControl == DTR_CONTROL_DISABLE)
        ChangeModemLines(m_fd, TIOCMBIC, TIOCM_DTR);
    if (m_dcb.fRtsControl == RTS_CONTROL_ENABLE && !m_dcb.fOutxCtsFlow)
        ChangeModemLines(m_fd, TIOCMBIS, TIOCM_RTS);
    else if (m_dcb.fRtsControl == RTS_CONTROL_DISABLE)
        ChangeModemLines(m_fd, TIOCMBIC, TIOCM_RTS);
    return TRUE;
}

int CCommDev2::Read(char* buffer, int length)
{
    if (m_fd < 0)
        return 0;
    return m_state->ring.Read(reinterpret_cast<BYTE*>(buffer), length);
}

BOOL CCommDev2::Write(const void* data, int length)
{
    if (m_fd < 0 || length < 0 || (length > 0 && data == nullptr))
        return FALSE;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    const long long deadline = NowMs() + kWriteTimeoutMs;
    int done = 0;
    while (done < length) {
        const ssize_t n = ::write(m_fd, bytes + done, static_cast<size_t>(length - done));
        if (n > 0) {
            done += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            const int err = errno;
            OutputDebugString("Other Write Error \n");
            const DWORD flags = ErrnoFlags(err) | LineErrors();
            if (flags != 0)
                OutputDebugString(Format("<F-CE-%s> (%X)\n", DescribeCommErrors(flags, 512).c_str(), flags));
            if (flags & CE_MODE)
                ReportDeviceLost();
            return FALSE;
        }
        // The output queue is full: wait for room until the time-out, then give up short.
        const long long left = deadline - NowMs();
        if (left <= 0)
            return FALSE;
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) {
            const int err = errno;
            OutputDebugString(Format("<D-CE-%u>\n", static_cast<unsigned>(err)));
            const DWORD flags = LineErrors();
            if (flags != 0)
                OutputDebugString(Format("<E-CE-%s>\n", DescribeCommErrors(flags, 512).c_str()));
            if (flags & CE_MODE)
                ReportDeviceLost();
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CCommDev2::ClosePort()
{
    if (m_fd < 0)
        return FALSE;
    m_state->open.store(false);
    const std::uint64_t one = 1;
    // Only a full counter fails to take it, and then the reader is woken already.
    [[maybe_unused]] const ssize_t woken = ::write(m_state->stopFd, &one, sizeof one);
    if (m_state->reader.joinable())
        m_state->reader.join();
    // What was written (a view's last off-command on quit) goes out first: a flush would throw
    // away what the line has not sent yet. A line that does not drain in time is flushed, so the
    // close itself never waits on it.
    const long long deadline = NowMs() + kWriteTimeoutMs;
    int queued = 0;
    while (::ioctl(m_fd, TIOCOUTQ, &queued) == 0 && queued > 0 && NowMs() < deadline)
        ::usleep(1000);
    ::tcflush(m_fd, queued > 0 ? TCIOFLUSH : TCIFLUSH);
    if (m_dcb.fDtrControl != DTR_CONTROL_HANDSHAKE)
        ChangeModemLines(m_fd, TIOCMBIC, TIOCM_DTR);
    ::ioctl(m_fd, TIOCNXCL); // a pseudo-terminal keeps the flag while its master lives
    ::close(m_fd);
    m_fd = -1;
    return TRUE;
}

void CCommDev2::Shutdown()
{
    ClosePort();
    if (m_state && m_state->stopFd >= 0)
        ::close(m_state->stopFd);
    m_state.reset();
    m_notifyWindow = 0;
}

std::string CCommDev2::DescribeCommErrors(DWORD flags, int maximum)
{
    static constexpr struct {
        DWORD flag;
        const char* name;
    } kNames[] = {
        {CE_BREAK, " CE_BREAK"},       {CE_FRAME, " CE_FRAME"},   {CE_IOE, " CE_IOE"},
        {CE_MODE, " CE_MODE"},         {CE_OVERRUN, " CE_OVERRUN"}, {CE_RXOVER, " CE_RXOVER"},
        {CE_RXPARITY, " CE_RXPARITY"}, {CE_TXFULL, " CE_TXFULL"},
    };
    std::string text;
    if (maximum <= 0)
        return text;
    const size_t limit = static_cast<size_t>(maximum) - 1;
    for (const auto& n : kNames) {
        if ((flags & n.flag) == 0)
            continue;
        if (text.size() >= static_cast<size_t>(maximum))
            break;
        text += n.name;
        if (text.size() > limit)
            text.resize(limit);
    }
    return text;
}

void CCommDev2::ReadThread()
{
    SState& s = *m_state;
    // Above normal where the system allows it; an unprivileged process may only lower its priority.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), -1);
    bool lost = false;
    while (s.open.load()) {
        pollfd fds[2] = {{s.stopFd, POLLIN, 0}, {m_fd, POLLIN, 0}};
        // Once the device is gone only the stop signal is watched: a dead descriptor polls ready forever.
        const int r = ::poll(fds, lost ? 1 : 2, -1);
        if (!s.open.load() || (r > 0 && fds[0].revents != 0))
            break;
        if (r < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            OutputDebugString(Format("<G-CE-%s> GLE-%u\n", DescribeCommErrors(LineErrors(), 512).c_str(),
                                     static_cast<unsigned>(err)));
            WaitForStop(kReadIntervalMs);
            continue;
        }
        if (!lost && fds[1].revents != 0)
            lost = !ReadBurst(fds[1].revents);
    }
}

// Reads until the line has been quiet for the read interval; false when the device went away.
bool CCommDev2::ReadBurst(short revents)
{
    SState& s = *m_state;
    bool lost = false, failed = false;
    while (s.open.load()) {
        const int n = ReadPort(s.scratch.get(), kRingSize - 1, lost, failed);
        if (n > 0) {
            AppendToRing(n);
            continue;
        }
        if (lost || failed)
            break;
        // Nothing queued although the device polled ready with a hang-up or error: it is gone.
        if (revents & (POLLHUP | POLLERR | POLLNVAL)) {
            lost = true;
            break;
        }
        pollfd fds[2] = {{s.stopFd, POLLIN, 0}, {m_fd, POLLIN, 0}};
        const int r = ::poll(fds, 2, kReadIntervalMs);
        if (r == 0 || (r > 0 && fds[0].revents != 0))
            break;
        if (r < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            OutputDebugString(Format("<A-CE-%u>\n", static_cast<unsigned>(err)));
            const DWORD flags = LineErrors();
            if (flags != 0)
                OutputDebugString(Format("<B-CE-%s>\n", DescribeCommErrors(flags, 32).c_str()));
            failed = true;
            break;
        }
        revents = fds[1].revents;
    }
    if (s.ring.EndOfBurst())
        Notify();
    if (lost)
        ReportDeviceLost();
    else if (failed)
        WaitForStop(kReadIntervalMs); // a lasting error must not spin
    return !lost;
}

int CCommDev2::ReadPort(BYTE* buffer, int length, bool& lost, bool& failed)
{
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, static_cast<size_t>(length));
        if (n > 0)
            return static_cast<int>(n);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        // End of file on a tty is a hang-up: the device is as gone as with EIO.
        const int err = n == 0 ? EIO : errno;
        const DWORD flags = ErrnoFlags(err) | LineErrors();
        if (flags != 0)
            OutputDebugString(Format("<C-CE-%s>\n", DescribeCommErrors(flags, 32).c_str()));
        lost = (flags & CE_MODE) != 0;
        failed = !lost;
        return 0;
    }
}

void CCommDev2::AppendToRing(int count)
{
    if (m_state->ring.Append(m_state->scratch.get(), count))
        Notify();
}

void CCommDev2::Notify()
{
    // A post that does not go out leaves nothing outstanding, so the next arrival tries again.
    if (!PostMessage(m_notifyWindow, m_notifyMessage, 0, 0))
        m_state->ring.NotifyFailed();
}

void CCommDev2::ReportDeviceLost()
{
    if (m_state->reportDeviceLost.exchange(false))
        PostMessage(m_notifyWindow, WM_COMM_DEVICE_LOST, 0, 0);
}

DWORD CCommDev2::LineErrors()
{
    serial_icounter_struct now{};
    // Not every device counts line errors (a pseudo-terminal does not): then there are none.
    if (::ioctl(m_fd, TIOCGICOUNT, &now) != 0)
        return 0;
    std::lock_guard guard(m_state->countsLock);
    DWORD flags = 0;
    const serial_icounter_struct& was = m_state->counts;
    if (m_state->haveCounts) {
        if (now.brk != was.brk)
            flags |= CE_BREAK;
        if (now.frame != was.frame)
            flags |= CE_FRAME;
        if (now.overrun != was.overrun)
            flags |= CE_OVERRUN;
        if (now.buf_overrun != was.buf_overrun)
            flags |= CE_RXOVER;
        if (now.parity != was.parity)
            flags |= CE_RXPARITY;
    }
    m_state->counts = now;
    m_state->haveCounts = true;
    return flags;
}

void CCommDev2::WaitForStop(int ms)
{
    pollfd p{m_state->stopFd, POLLIN, 0};
    ::poll(&p, 1, ms);
}
