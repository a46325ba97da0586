/*
 * Implements the shared playback block. It is POSIX shared memory that the first opener sizes and
 * zeroes while holding an exclusive flock; everyone else waits for a shared lock, so none of them
 * maps a half-zeroed block. The producer's place is an open-file-description record lock whose
 * length carries its pid. The indices and the consumer field are 32-bit atomics read in place, and
 * the consumer's liveness is checked with signal 0. The wake-up socket address is built from the
 * block name and pid.
 */
#include "ports/PlaybackBlock.h"

#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The indices are little-endian in the block and accessed in place as atomics, so the host must
// share that byte order.
static_assert(std::endian::native == std::endian::little);

namespace playback {

namespace {

// Room for "/<pid>" and the leading NUL of an abstract socket name.
constexpr std::size_t kMaxNameLength = 80;

// Accepts one leading slash followed by at least one character, with no further slash or NUL. For
// example, "/_PLAYBACK_BUFFER_" passes and "/a/b" fails.
bool NameValid(const std::string& name)
{
    if (name.size() < 2 || name.size() > kMaxNameLength || name[0] != '/')
        return false;
    for (std::size_t i = 1; i < name.size(); ++i)
        if (name[i] == '/' || name[i] == '\0')
            return false;
    return true;
}

std::string Errno(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// The first holder converts its exclusive lock, others wait for a shared one; either may have to
// wait a moment while someone else is zeroing the block.
bool TakeSharedLock(int fd)
{
    // Waits up to five seconds in 1 ms steps and retries on EINTR. On a timeout errno becomes
    // ETIMEDOUT, so the caller's Errno text names the timeout.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        if (flock(fd, LOCK_SH | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() > deadline) {
            errno = ETIMEDOUT;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// atomic_ref works on the mapped bytes themselves, so both processes operate on the same four
// bytes.
std::atomic_ref<DWORD> Field(BYTE* view, std::size_t offset)
{
    // The offsets are multiples of 4 in a page-aligned mapping.
    return std::atomic_ref<DWORD>(*reinterpret_cast<DWORD*>(view + offset));
}

} // namespace

bool OpenBlock(const std::string& name, SBlockHold& hold, std::string& error)
{
    hold = SBlockHold{};
    if (!NameValid(name)) {
        error = "bad block name \"" + name + "\"";
        return false;
    }
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = Errno("shm_open");
        return false;
    }
    // Closing the fd also drops any flock taken on it so far.
    auto fail = [&](std::string why) {
        close(fd);
        error = std::move(why);
        return false;
    };

    // Getting the exclusive lock means no other holder exists. EWOULDBLOCK means someone has it
    // open, so this opener joins as a shared holder.
    bool first = flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!first && errno != EWOULDBLOCK)
        return fail(Errno("flock"));
    if (first && ftruncate(fd, static_cast<off_t>(kBlockSize)) != 0)
        return fail(Errno("ftruncate"));
    if (!first && !TakeSharedLock(fd))
        return fail(Errno("flock"));

    struct stat st {};
    if (fstat(fd, &st) != 0)
        return fail(Errno("fstat"));
    // A block of, say, 100 bytes created elsewhere is refused instead of being mapped past its
    // end.
    if (st.st_size < static_cast<off_t>(kBlockSize))
        return fail("the block is " + std::to_string(st.st_size) + " bytes, smaller than its layout");

    void* view = mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED)
        return fail(Errno("mmap"));
    if (first) {
        // Whatever an earlier run left behind means nothing now: empty ring, no consumer.
        std::memset(view, 0, kBlockSize);
        if (!TakeSharedLock(fd)) {
            munmap(view, kBlockSize);
            return fail(Errno("flock"));
        }
    }
    hold.fd = fd;
    hold.view = static_cast<BYTE*>(view);
    return true;
}

// Closing the fd drops its flock and the producer record lock held through it. A hold with no fd
// returns false after any unmap.
bool CloseBlock(SBlockHold& hold)
{
    if (hold.view)
        munmap(hold.view, kBlockSize);
    hold.view = nullptr;
    if (hold.fd < 0)
        return false;
    const bool ok = close(hold.fd) == 0;
    hold.fd = -1;
    return ok;
}

// The lock covers pid + 1 bytes from kProducerLockOffset. For example, pid 4321 locks 4322 bytes.
// A one-byte probe at that offset reports the conflicting lock, and a length of 4322 gives holder
// 4321.
EProducerPlace TakeProducerPlace(int fd, DWORD& holder)
{
    holder = 0;
    for (;;) {
        struct flock place {};
        place.l_type = F_WRLCK;
        place.l_whence = SEEK_SET;
        place.l_start = static_cast<off_t>(kProducerLockOffset);
        place.l_len = static_cast<off_t>(getpid()) + 1;
        if (fcntl(fd, F_OFD_SETLK, &place) == 0)
            return EProducerPlace::Taken;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EACCES)
            return EProducerPlace::Failed;

        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = static_cast<off_t>(kProducerLockOffset);
        probe.l_len = 1;
        if (fcntl(fd, F_OFD_GETLK, &probe) != 0)
            return EProducerPlace::Failed;
        // Gone in between: try again.
        if (probe.l_type == F_UNLCK)
            continue;
        // A conflicting lock that does not start at the offset, or whose length cannot be a pid,
        // leaves holder at 0.
        if (probe.l_start == static_cast<off_t>(kProducerLockOffset) && probe.l_len > 1 &&
            probe.l_len - 1 <= INT32_MAX)
            holder = static_cast<DWORD>(probe.l_len - 1);
        return EProducerPlace::Held;
    }
}

// Pairs with StoreRelease on the other side, so data written before the store is seen after the
// load.
DWORD LoadAcquire(BYTE* view, std::size_t offset)
{
    return Field(view, offset).load(std::memory_order_acquire);
}

DWORD LoadRelaxed(BYTE* view, std::size_t offset)
{
    return Field(view, offset).load(std::memory_order_relaxed);
}

void StoreRelease(BYTE* view, std::size_t offset, DWORD value)
{
    Field(view, offset).store(value, std::memory_order_release);
}

// The strong form fails only when the field really differs from `expected`.
bool CompareExchange(BYTE* view, std::size_t offset, DWORD expected, DWORD desired)
{
    return Field(view, offset).compare_exchange_strong(expected, desired, std::memory_order_acq_rel);
}

bool HeldByOther(DWORD consumer)
{
    // 0 means no consumer, our own id may be retaken, and values above INT32_MAX cannot be a
    // pid_t. Signal 0 only checks that the process exists.
    if (consumer == 0 || consumer == static_cast<DWORD>(getpid()) || consumer > DWORD(INT32_MAX))
        return false;
    // EPERM: it runs, under another user.
    return kill(static_cast<pid_t>(consumer), 0) == 0 || errno == EPERM;
}

// Example: block "/_PLAYBACK_BUFFER_" and pid 4321 give the 23-character name
// "/_PLAYBACK_BUFFER_/4321". The length is offsetof(sun_path) + 1 + 23. The name has no trailing
// NUL because the length bounds it.
bool NotifyAddress(const std::string& block, DWORD pid, void* sockaddrUn, unsigned& length)
{
    auto* addr = static_cast<sockaddr_un*>(sockaddrUn);
    std::memset(addr, 0, sizeof(*addr));
    addr->sun_family = AF_UNIX;
    const std::string tail = block + "/" + std::to_string(pid);
    if (tail.size() + 1 > sizeof(addr->sun_path))
        return false;
    // sun_path[0] stays 0: the abstract namespace, gone with the socket, no file to clean up.
    std::memcpy(addr->sun_path + 1, tail.data(), tail.size());
    length = static_cast<unsigned>(offsetof(sockaddr_un, sun_path) + 1 + tail.size());
    return true;
}

} // namespace playback
