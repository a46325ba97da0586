/*
 * Feeds a shared ring block as its one producer. Open maps the block, claims the producer place
 * and creates a datagram socket for wake-ups, and Close gives all three back. WriteSome copies
 * what fits up to the read index, publishes the new write index with a release store, and sends
 * one byte to the consumer whose process id the block holds. Write loops over WriteSome and polls
 * each millisecond for room unless told to drop or stop; it gives up for good once an index lies
 * outside the ring. m_notifiedPid remembers the last consumer woken, so a consumer that newly
 * attaches gets its own wake-up while bytes wait.
 */
#include "ports/PlaybackProducer.h"

#include "platform/DebugOutput.h"
#include "ports/PlaybackBlock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Nothing tells the producer that the consumer took bytes, so a full ring is polled.
constexpr auto kPollStep = std::chrono::milliseconds(1);
} // namespace

CPlaybackProducer::CPlaybackProducer(std::string name) : m_name(std::move(name)) {}

CPlaybackProducer::~CPlaybackProducer() { Close(); }

bool CPlaybackProducer::Open(std::string& error)
{
    // An open producer returns at once, keeping its mapping and leaving m_refusal as it was.
    if (m_view)
        return true;
    // Cleared before any attempt so Refusal() describes only this Open; only the Held case fills
    // it.
    m_refusal.clear();
    playback::SBlockHold hold;
    if (!playback::OpenBlock(m_name, hold, error))
        return false;
    // When holder comes back 0 the refusal text says "another process" instead of a number.
    DWORD holder = 0;
    switch (playback::TakeProducerPlace(hold.fd, holder)) {
    case playback::EProducerPlace::Taken:
        break;
    case playback::EProducerPlace::Held:
        m_refusal = "The playback buffer is fed by " +
                    (holder ? "process " + std::to_string(holder) : std::string("another process")) + ".";
        error = m_refusal;
        // Each failure path closes the block hold before returning, and no member has been set
        // yet, so the object stays closed.
        playback::CloseBlock(hold);
        return false;
    case playback::EProducerPlace::Failed:
        error = std::string("fcntl: ") + std::strerror(errno);
        playback::CloseBlock(hold);
        return false;
    }
    m_socket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        playback::CloseBlock(hold);
        return false;
    }
    // Members are set only after every step has succeeded, so a non-null m_view means mapping,
    // producer place and socket are all held.
    m_mapping = hold.fd;
    m_view = hold.view;
    // A fresh open forgets the last woken consumer and allows one more bad-index report.
    m_notifiedPid = 0;
    m_badIndexReported = false;
    return true;
}

void CPlaybackProducer::Close()
{
    // Also runs from the destructor and on a never-opened object; then -1 and nullptr are what
    // CloseBlock is given.
    playback::SBlockHold hold{m_mapping, m_view};
    playback::CloseBlock(hold);
    m_mapping = -1;
    m_view = nullptr;
    if (m_socket >= 0)
        close(m_socket);
    m_socket = -1;
}

bool CPlaybackProducer::Indices(DWORD& write, DWORD& read) const
{
    // The write index is only stored by this producer, so a relaxed load is enough; the read index
    // belongs to the consumer and is loaded with acquire before its bytes are overwritten.
    write = playback::LoadRelaxed(m_view, playback::kWriteIndexOffset);
    read = playback::LoadAcquire(m_view, playback::kReadIndexOffset);
    if (playback::IndexValid(write) && playback::IndexValid(read))
        return true;
    // Only the first bad pair after an Open is logged; the flag is mutable because this is a const
    // method.
    if (!m_badIndexReported) {
        m_badIndexReported = true;
        char text[80];
        std::snprintf(text, sizeof(text), "<PB-INDEX> bad index: write %u, read %u\n", unsigned(write),
                      unsigned(read));
        OutputDebugString(text);
    }
    return false;
}

bool CPlaybackProducer::IndicesBad() const
{
    DWORD write = 0, read = 0;
    // A closed producer reports false: it has no indices to be bad.
    return m_view && !Indices(write, read);
}

DWORD CPlaybackProducer::Consumer() const
{
    return m_view ? playback::LoadAcquire(m_view, playback::kConsumerOffset) : 0;
}

std::size_t CPlaybackProducer::Waiting() const
{
    DWORD write = 0, read = 0;
    if (!m_view || !Indices(write, read))
        return 0;
    return playback::Waiting(write, read);
}

void CPlaybackProducer::Notify(DWORD pid)
{
    // Recorded even when no address is built or the send fails, so NotifyNewConsumer does not try
    // the same pid again.
    m_notifiedPid = pid;
    sockaddr_un addr{};
    unsigned length = 0;
    if (!playback::NotifyAddress(m_name, pid, &addr, length))
        return;
    const char one = 1;
    // A full socket queue already holds wake-ups enough; a vanished consumer simply is not woken.
    if (sendto(m_socket, &one, 1, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&addr),
               length) == 1)
        ++m_notified;
}

void CPlaybackProducer::NotifyNewConsumer()
{
    const DWORD pid = Consumer();
    // Example: pid 100 was woken, the block now names 200 and 5 bytes wait, so 200 is woken; a pid
    // of 0 in between is recorded, so a consumer that reattaches counts as new.
    if (pid != m_notifiedPid && pid != 0 && Waiting() != 0)
        Notify(pid);
    else
        m_notifiedPid = pid;
}

std::size_t CPlaybackProducer::WriteSome(const void* data, std::size_t count)
{
    DWORD write = 0, read = 0;
    if (!m_view || !data || !Indices(write, read))
        return 0;
    const std::size_t n = std::min(count, playback::Room(write, read));
    if (n == 0)
        return 0;
    const auto* bytes = static_cast<const BYTE*>(data);
    // Copies in up to two pieces around the ring end: with write at kRingSize - 10 and n = 25, 10
    // bytes go to the end and 15 to offset 0; without a wrap the second copy is 0 bytes.
    const std::size_t head = std::min(n, playback::kRingSize - write);
    std::memcpy(m_view + write, bytes, head);
    std::memcpy(m_view, bytes + head, n - head);
    // The mask wraps only because kRingSize is a power of two; the release store makes the copied
    // bytes visible before the new index.
    playback::StoreRelease(m_view, playback::kWriteIndexOffset,
                           static_cast<DWORD>((write + n) & (playback::kRingSize - 1)));
    m_written += n;
    // Every write that put bytes in wakes the attached consumer; with none attached, m_notifiedPid
    // resets so the next one to attach is woken.
    if (const DWORD pid = Consumer())
        Notify(pid);
    else
        m_notifiedPid = 0;
    return n;
}

std::size_t CPlaybackProducer::Write(const void* data, std::size_t count, bool drop,
                                     const std::atomic<bool>* stop)
{
    const auto* bytes = static_cast<const BYTE*>(data);
    std::size_t done = 0;
    while (done < count && m_view && data) {
        done += WriteSome(bytes + done, count - done);
        // Bad indices make WriteSome return 0 on every call, so waiting for room would never end.
        if (done == count || IndicesBad())
            break;
        if (drop) {
            // Dropping happens only after one attempt, so whatever fits goes in first.
            m_dropped += count - done;
            break;
        }
        if (stop && stop->load())
            break;
        // While the ring stays full, a consumer that attached since the last wake-up is woken so
        // it can drain the ring.
        NotifyNewConsumer();
        std::this_thread::sleep_for(kPollStep);
    }
    return done;
}

bool CPlaybackProducer::WaitForConsumer(unsigned timeoutMs, const std::atomic<bool>* stop)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_view) {
        if (Consumer() != 0)
            return true;
        if ((stop && stop->load()) || std::chrono::steady_clock::now() >= deadline)
            return false;
        // The consumer is checked before the deadline, so a timeout of 0 still succeeds when one
        // is already attached.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
