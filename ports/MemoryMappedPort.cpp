/*
 * Reads the producer's byte stream out of the shared playback block for one consumer process. Open
 * maps the block and refuses it while another running process is its consumer. Attach then starts
 * a CWaker on an abstract datagram socket named after the block and this pid, and writes this pid
 * into the consumer field. The waker turns the producer's datagrams into WM_PLAYBACK_DATA posts,
 * and Read copies from the read index up to the write index. Attach does nothing before a
 * successful Open. Read needs only Open. Close takes back the consumer entry only while it is
 * still ours, stops the waker and unmaps.
 */
#include "ports/MemoryMappedPort.h"

#include "platform/DebugOutput.h"
#include "platform/Messages.h"
#include "ports/PlaybackBlock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

void Report(const char* tag, const std::string& text)
{
    OutputDebugString(std::string(tag) + " " + text + "\n");
}

DWORD OwnPid() { return static_cast<DWORD>(getpid()); }

} // namespace

// Turns the producer's datagrams into WM_PLAYBACK_DATA for the consumer's window. It touches neither
// the block nor any window: it only posts.
class CMemoryMappedPort::CWaker {
public:
    explicit CWaker(HWND window) : m_window(window) {}
    // The eventfd write wakes Run through fds[1], so the join cannot block for ever. The
    // descriptors are closed only after the thread has ended, so Run never polls a closed one.
    ~CWaker()
    {
        if (m_thread.joinable()) {
            const uint64_t one = 1;
            // An eventfd write of 1 cannot fail short of a counter overflow; the thread sees it.
            [[maybe_unused]] ssize_t n = write(m_stop, &one, sizeof(one));
            m_thread.join();
        }
        if (m_socket >= 0)
            close(m_socket);
        if (m_stop >= 0)
            close(m_stop);
    }
    CWaker(const CWaker&) = delete;
    CWaker& operator=(const CWaker&) = delete;

    // On a failure the descriptors already opened stay in the members for the destructor to close.
    // The thread starts only once both exist. The socket is non-blocking, so Run's drain loop ends
    // on EAGAIN instead of hanging.
    bool Start(const std::string& block, std::string& error)
    {
        sockaddr_un addr{};
        unsigned length = 0;
        if (!playback::NotifyAddress(block, OwnPid(), &addr, length)) {
            error = "name too long for a socket";
            return false;
        }
        m_socket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&addr), length) != 0) {
            error = std::string("socket: ") + std::strerror(errno);
            return false;
        }
        m_stop = eventfd(0, EFD_CLOEXEC);
        if (m_stop < 0) {
            error = std::string("eventfd: ") + std::strerror(errno);
            return false;
        }
        m_thread = std::thread([this] { Run(); });
        return true;
    }

    void SetWindow(HWND window) { m_window.store(window); }

private:
    void Run()
    {
        for (;;) {
            pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_stop, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                Report("<PB-WAKE>", std::strerror(errno));
                return;
            }
            // A stop request wins over pending data: datagrams still queued at that point are
            // never turned into a post.
            if (fds[1].revents != 0)
                return;
            if (fds[0].revents & (POLLERR | POLLNVAL)) {
                Report("<PB-WAKE>", "socket error");
                return;
            }
            if (!(fds[0].revents & POLLIN))
                continue;
            // One post covers every datagram waiting: the frame reads until the ring is empty.
            bool any = false;
            // Each recv takes one datagram and discards all but its first byte. A zero-length
            // datagram counts too, since n is 0 and not negative. The loop ends on EAGAIN or on
            // any other error.
            for (;;) {
                char b;
                const ssize_t n = recv(m_socket, &b, sizeof(b), MSG_DONTWAIT);
                if (n >= 0) {
                    any = true;
                    continue;
                }
                if (errno == EINTR)
                    continue;
                break;
            }
            if (any)
                PostMessage(m_window.load(), WM_PLAYBACK_DATA, 0, 0);
        }
    }

    // Atomic because SetWindow runs on the caller's thread while Run reads it on the waker thread.
    std::atomic<HWND> m_window;
    int m_socket = -1;
    int m_stop = -1;
    std::thread m_thread;
};

CMemoryMappedPort::CMemoryMappedPort(std::string name)
    : m_name(std::move(name)), m_blockSize(static_cast<unsigned>(playback::kBlockSize))
{
}

CMemoryMappedPort::~CMemoryMappedPort() { Close(); }

// Fields holding 0, this process's id or the id of a process that is gone are not refusals, and
// m_refusal is left untouched for them.
bool CMemoryMappedPort::Refuse(DWORD consumer)
{
    if (!playback::HeldByOther(consumer))
        return false;
    m_refusal = "The playback buffer is in use by process " + std::to_string(consumer) + ".";
    Report("<PB-OPEN>", m_refusal);
    return true;
}

// An already-open port returns TRUE without checking the consumer again. A refusal closes the
// block it just opened, so the object stays closed.
BOOL CMemoryMappedPort::Open()
{
    if (m_view)
        return TRUE;
    m_refusal.clear();
    playback::SBlockHold hold;
    std::string error;
    if (!playback::OpenBlock(m_name, hold, error)) {
        Report("<PB-OPEN>", error);
        return FALSE;
    }
    if (Refuse(playback::LoadAcquire(hold.view, playback::kConsumerOffset))) {
        playback::CloseBlock(hold);
        return FALSE;
    }
    m_mapping = hold.fd;
    m_view = hold.view;
    m_badIndexReported = false;
    return TRUE;
}

// Only the first successful call creates the waker and claims the consumer field. Later calls only
// redirect the posts to the new window. If Start fails or the field is refused, the new waker is
// destroyed (closing its socket) and the port stays unattached.
void CMemoryMappedPort::Attach(HWND window)
{
    if (!m_view)
        return;
    if (!m_attached) {
        m_refusal.clear();
        // The socket must exist before our pid is published, or the first wake-up finds no one.
        auto waker = std::make_unique<CWaker>(window);
        std::string error;
        if (!waker->Start(m_name, error)) {
            Report("<PB-ATTACH>", error);
            return;
        }
        // Taken only from what was looked at: another consumer may have come since.
        for (;;) {
            const DWORD consumer = playback::LoadAcquire(m_view, playback::kConsumerOffset);
            if (Refuse(consumer))
                return;
            if (playback::CompareExchange(m_view, playback::kConsumerOffset, consumer, OwnPid()))
                break;
        }
        m_waker = std::move(waker);
    } else {
        m_waker->SetWindow(window);
    }
    m_attached = TRUE;

    // Bytes written while no consumer was attached were announced to nobody; a producer waiting on
    // a full ring would otherwise wait for ever.
    const DWORD read = playback::LoadRelaxed(m_view, playback::kReadIndexOffset);
    const DWORD write = playback::LoadAcquire(m_view, playback::kWriteIndexOffset);
    if (IndicesValid(write, read) && playback::Waiting(write, read) != 0)
        PostMessage(window, WM_PLAYBACK_DATA, 0, 0);
}

// The debug text is printed once per successful Open, which resets the flag. Later bad indices
// just stop reading silently.
bool CMemoryMappedPort::IndicesValid(DWORD write, DWORD read)
{
    if (playback::IndexValid(write) && playback::IndexValid(read))
        return true;
    if (!m_badIndexReported) {
        m_badIndexReported = true;
        char text[80];
        std::snprintf(text, sizeof(text), "bad index: write %u, read %u", unsigned(write), unsigned(read));
        Report("<PB-INDEX>", text);
    }
    return false;
}

// Each pass copies everything waiting, up to the room left, in at most two pieces around the wrap.
// Example: read 65530, write 10, so waiting is 16. That gives 6 bytes from 65530 and then 10 bytes
// from 0, and the new read index is (65530+16)&65535 = 10. The loop repeats to pick up bytes
// written meanwhile.
unsigned CMemoryMappedPort::Read(char* buffer, unsigned count)
{
    if (!m_view || !buffer)
        return 0;
    unsigned copied = 0;
    while (copied < count) {
        const DWORD read = playback::LoadRelaxed(m_view, playback::kReadIndexOffset);
        const DWORD write = playback::LoadAcquire(m_view, playback::kWriteIndexOffset);
        if (!IndicesValid(write, read))
            break;
        const std::size_t n = std::min<std::size_t>(playback::Waiting(write, read), count - copied);
        if (n == 0)
            break;
        const std::size_t head = std::min(n, playback::kRingSize - read);
        std::memcpy(buffer + copied, m_view + read, head);
        std::memcpy(buffer + copied + head, m_view, n - head);
        copied += static_cast<unsigned>(n);
        // Released only after the copy, so the producer never refills bytes not yet taken.
        playback::StoreRelease(m_view, playback::kReadIndexOffset,
                               static_cast<DWORD>((read + n) & (playback::kRingSize - 1)));
    }
    return copied;
}

// CloseBlock is called even when nothing is open, so the result is FALSE then. The consumer entry
// is cleared before the waker is joined.
BOOL CMemoryMappedPort::Close()
{
    if (m_view) {
        if (m_attached) {
            m_attached = FALSE;
            // Only our own entry: a consumer that took over since keeps its place.
            playback::CompareExchange(m_view, playback::kConsumerOffset, OwnPid(), 0);
            m_waker.reset();
        }
    }
    playback::SBlockHold hold{m_mapping, m_view};
    m_mapping = -1;
    m_view = nullptr;
    return playback::CloseBlock(hold) ? TRUE : FALSE;
}
