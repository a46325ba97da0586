// Feeds a file of raw receiver bytes through the decoder manager in chunks and reports how many
// messages each slot completed, how many bytes no decoder claimed, and the rate.
//
//   decode-throughput FILE [--chunk N] [--repeat N]
#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/DataObjectRoot.h"
#include "platform/Messages.h"
#include "platform/TestPump.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <typeinfo>
#include <unordered_map>
#include <memory>

namespace {

// Counts the notifications of every table slot, by decoder while it runs.
class CSlotCounter : public CMessageTarget {
public:
    // The constructor registers the object with the platform to get its handle, and the destructor
    // unregisters it. Copying is deleted because two copies would unregister the same handle
    // twice.
    CSlotCounter() : m_hwnd(platform::RegisterWindow(this)) {}
    ~CSlotCounter() override { platform::UnregisterWindow(m_hwnd); }
    CSlotCounter(const CSlotCounter&) = delete;
    CSlotCounter& operator=(const CSlotCounter&) = delete;

    HWND Handle() const { return m_hwnd; }
    LRESULT OnWindowMessage(UINT message, WPARAM, LPARAM lParam) override
    {
        // Notifications are tallied by their lParam, the key that Count builds from a slot's
        // decoder pointer.
        if (message == WM_DATAOBJECT_UPDATE)
            ++m_byDecoder[lParam];
        return 0;
    }
    unsigned long long Count(int slot) const
    {
        // The slot's decoder pointer is turned into the same LPARAM key. A decoder that never
        // notified counts 0.
        const auto it = m_byDecoder.find(reinterpret_cast<LPARAM>(theDataObjectMgr.GetDecoder(slot)));
        return it == m_byDecoder.end() ? 0 : it->second;
    }

private:
    HWND m_hwnd;
    std::unordered_map<LPARAM, unsigned long long> m_byDecoder;
};

// The id of a binary decoder, else the text decoder's name.
std::string SlotName(const CDataObjectRoot* decoder)
{
    // Binary decoders are named by their message id. Other decoders are named by their slot in the
    // fixed table, and any slot not listed there gets "text".
    if (const auto* binary = dynamic_cast<const CDataObjectBinaryRoot*>(decoder))
        return std::to_string(binary->MessageId());
    static const struct {
        int slot;
        const char* name;
    } kNames[] = {{0, "NMEA"}, {1, "RTCM"}, {2, "Reply"}, {33, "Debug"}, {34, "Diag1"}, {35, "BeaconRply"}};
    const int slot = theDataObjectMgr.FindSlot(decoder);
    for (const auto& n : kNames)
        if (n.slot == slot)
            return n.name;
    return "text";
}

bool ReadCount(const char* text, long long min, long long max, long long& out)
{
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    // The whole string must be a base-10 number within the inclusive range. For example, "12x"
    // fails on the trailing character, and "0" fails a minimum of 1. An overflowing value clamps
    // to LLONG_MAX and then fails the maximum.
    if (end == text || *end != 0 || v < min || v > max)
        return false;
    out = v;
    return true;
}

// The whole file in one read (more only when the system hands it out in parts).
bool ReadWhole(const char* path, std::unique_ptr<BYTE[]>& out, size_t& size)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // A negative reported size is rejected, which keeps the size_t conversion below meaningful.
    bool ok = ::fstat(fd, &st) == 0 && st.st_size >= 0;
    if (ok) {
        size = size_t(st.st_size);
        // An empty file still gets a one-byte buffer, so the pointer is never null. The read loop
        // then does not run, and the file counts as read.
        out.reset(new BYTE[size ? size : 1]); // left uninitialised: the read fills it
        size_t got = 0;
        while (ok && got < size) {
            const ssize_t n = ::read(fd, out.get() + got, size - got);
            // A read interrupted by a signal is retried without counting as a failure.
            if (n < 0 && errno == EINTR)
                continue;
            // End of file before `size` bytes, or any other error, fails the whole read. Short
            // reads just continue from `got`.
            ok = n > 0;
            got += ok ? size_t(n) : 0;
        }
    }
    ::close(fd);
    return ok;
}

int Usage()
{
    // The ranges printed here are the bounds that main passes to ReadCount.
    std::fprintf(stderr, "usage: decode-throughput FILE [--chunk N (1-16777216, default 1024)] "
                         "[--repeat N (1-100000, default 1)]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const char* path = nullptr;
    long long chunk = 1024;
    long long repeat = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--chunk") == 0 && i + 1 < argc) {
            // An option given as the last argument falls through to the later branches, and since
            // it begins with '-', it ends in Usage.
            if (!ReadCount(argv[++i], 1, 1 << 24, chunk))
                return Usage();
        } else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            if (!ReadCount(argv[++i], 1, 100000, repeat))
                return Usage();
        } else if (path == nullptr && argv[i][0] != '-') {
            path = argv[i];
        } else {
            return Usage();
        }
    }
    if (path == nullptr)
        return Usage();

    std::unique_ptr<BYTE[]> data;
    size_t size = 0;
    if (!ReadWhole(path, data, size)) {
        std::fprintf(stderr, "decode-throughput: cannot read %s\n", path);
        return 1;
    }

    // The pump and the counter exist before Init. The counter is then added as a listener to every
    // slot, so no notification is missed.
    platform::CTestPump pump;
    CSlotCounter counter;
    theDataObjectMgr.Init();
    for (int slot = 0; slot < theDataObjectMgr.GetCount(); ++slot)
        theDataObjectMgr.GetDecoder(slot)->AddListener(counter.Handle());

    const auto start = std::chrono::steady_clock::now();
    for (long long r = 0; r < repeat; ++r) {
        for (size_t at = 0; at < size; at += size_t(chunk)) {
            // The last chunk is cut to what remains. For example, 2500 bytes in chunks of 1024
            // give 1024, 1024 and 452.
            const size_t n = std::min(size_t(chunk), size - at);
            theDataObjectMgr.ProcessBytes(data.get() + at, int(n));
            // Draining after each chunk delivers the queued notifications to the counter, so their
            // dispatch is inside the timed span.
            pump.DrainAll();
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // This is the total fed: for example, a 1000-byte file repeated 3 times counts 3000.
    const unsigned long long bytes = (unsigned long long)size * (unsigned long long)repeat;
    std::printf("bytes %llu\n", bytes);
    // The skipped count is read once, after all repeats.
    std::printf("unprocessed %llu\n", (unsigned long long)theDataObjectMgr.GetSkippedBytes());
    for (int slot = 0; slot < theDataObjectMgr.GetCount(); ++slot)
        if (counter.Count(slot) > 0)
            std::printf("slot %d %s %llu\n", slot, SlotName(theDataObjectMgr.GetDecoder(slot)).c_str(),
                        counter.Count(slot));
    std::printf("seconds %.6f\n", seconds);
    // This divides the bytes in millions by the seconds: 50,000,000 bytes in 2 s print 25.00. A
    // zero duration prints 0 instead of dividing.
    std::printf("mb_per_s %.2f\n", seconds > 0 ? double(bytes) / 1e6 / seconds : 0.0);
    return 0;
}
