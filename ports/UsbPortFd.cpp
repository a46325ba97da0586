/*
 * Implements IUsbTransport over two file descriptors set to non-blocking, plus an eventfd that
 * Stop signals. Read and Write first poll their descriptor together with the eventfd, with no
 * time-out, so they block until data, room, an error or Stop arrives. Once Stop has written to the
 * eventfd it stays readable, so every later call returns 0 at once.
 */
#include "ports/UsbPortTransport.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class CFdTransport final : public IUsbTransport {
public:
    CFdTransport(int readFd, int writeFd, int packetSize)
        : m_readFd(readFd), m_writeFd(writeFd), m_packetSize(packetSize > 0 ? packetSize : 64),
          m_stopFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        // Non-blocking, so a read or write after a poll cannot hang if the readiness has passed.
        for (int fd : {m_readFd, m_writeFd})
            if (fd >= 0)
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    ~CFdTransport() override
    {
        ::close(m_readFd);
        // When one descriptor serves both directions it is closed only once.
        if (m_writeFd != m_readFd)
            ::close(m_writeFd);
        if (m_stopFd >= 0)
            ::close(m_stopFd);
    }

    int PacketSize() const override { return m_packetSize; }

    int Read(BYTE* buffer, int length) override
    {
        if (!Wait(m_readFd, POLLIN))
            return 0;
        const ssize_t n = ::read(m_readFd, buffer, static_cast<size_t>(length));
        if (n > 0)
            return static_cast<int>(n);
        // End of file is reported as the device gone.
        if (n == 0)
            return -ENODEV;
        return errno == EAGAIN || errno == EINTR ? 0 : -errno;
    }

    int Write(const BYTE* data, int length) override
    {
        if (!Wait(m_writeFd, POLLOUT))
            return 0;
        ssize_t n = ::send(m_writeFd, data, static_cast<size_t>(length), MSG_NOSIGNAL);
        // MSG_NOSIGNAL turns a closed peer into EPIPE instead of SIGPIPE; a descriptor that is not
        // a socket falls back to write.
        if (n < 0 && errno == ENOTSOCK)
            n = ::write(m_writeFd, data, static_cast<size_t>(length));
        if (n >= 0)
            return static_cast<int>(n);
        return errno == EAGAIN || errno == EINTR ? 0 : -errno;
    }

    void Stop() override
    {
        const uint64_t one = 1;
        if (m_stopFd >= 0)
            (void)!::write(m_stopFd, &one, sizeof one);
    }

private:
    // True when `fd` is ready (or failed, so the call reports it); false after Stop.
    bool Wait(int fd, short events)
    {
        pollfd fds[2] = {{fd, events, 0}, {m_stopFd, POLLIN, 0}};
        // A failed poll, an interrupted one for instance, returns false, and the caller returns 0
        // to be asked again.
        if (::poll(fds, 2, -1) < 0)
            return false;
        if (fds[1].revents != 0)
            return false;
        // POLLERR or POLLHUP also counts as ready, so the read or write that follows reports it.
        return fds[0].revents != 0;
    }

    const int m_readFd, m_writeFd, m_packetSize, m_stopFd;
};

} // namespace

std::unique_ptr<IUsbTransport> MakeFdTransport(int readFd, int writeFd, int packetSize)
{
    return std::make_unique<CFdTransport>(readFd, writeFd, packetSize);
}
