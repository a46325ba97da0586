// playback-feed: writes a file of raw receiver bytes into the playback buffer, as a recorder or a
// live source would, for trying the playback input by hand and for its tests.
#include "platform/DebugOutput.h"
#include "ports/PlaybackProducer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Set by the signal handler and polled by the sleep, write and wait loops; it is atomic so that
// the main thread sees the handler's store.
std::atomic<bool> g_stop{false};

// The handler does nothing but store the flag; the main loop does all the work of stopping.
extern "C" void OnSignal(int) { g_stop.store(true); }

const char kUsage[] =
    "usage: playback-feed [options] FILE\n"
    "  --rate BYTES_PER_S      pace the stream at this many bytes per second\n"
    "  --chunk N               write N bytes at a time (1..65535)\n"
    "  --interval MS           pause MS milliseconds after each chunk\n"
    "  --drop                  drop what does not fit in the ring instead of waiting\n"
    "  --wait-consumer SECONDS wait this long for a consumer before writing; fail without one\n"
    "  --name NAME             shared-memory block name (default /_PLAYBACK_BUFFER_)\n"
    "At the end it prints: written N, dropped M, notified K\n";

// Returns 2, the exit code for bad arguments, so callers can write return Usage(...).
int Usage(const char* why)
{
    std::fprintf(stderr, "playback-feed: %s\n%s", why, kUsage);
    return 2;
}

// from_chars must consume the whole text, so "12x" and "" fail; a leading '-' fails for an
// unsigned value; the result must also lie in [low, high], so "--chunk 0" fails its low of 1.
bool ParseNumber(std::string_view text, unsigned long long low, unsigned long long high,
                 unsigned long long& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty() && value >= low && value <= high;
}

// Sleeps until `when`, in short steps so that a signal ends the run promptly.
void SleepUntil(std::chrono::steady_clock::time_point when)
{
    // Waits in steps of at most 100 ms, so a stop is noticed within about 100 ms, even during a
    // long --interval.
    while (!g_stop.load()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= when)
            return;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            when - now, std::chrono::milliseconds(100)));
    }
}

// haveInterval is kept apart from intervalMs because "--interval 0" is valid and must still clash
// with --rate.
struct SOptions {
    std::string file;
    std::string name = playback::kBlockName;
    unsigned long long rate = 0;
    unsigned long long chunk = 0;
    unsigned long long intervalMs = 0;
    bool haveInterval = false;
    bool drop = false;
    bool waitConsumer = false;
    unsigned long long waitSeconds = 0;
};

// Returns 0 when the options are good, else the exit code after the usage text.
int ParseOptions(int argc, char** argv, SOptions& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Consumes the next argument and advances i past it; on a missing value it prints the
        // usage itself, so the caller returns 2 directly.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                Usage((std::string(what) + " needs a value").c_str());
                return nullptr;
            }
            return argv[++i];
        };
        const char* v = nullptr;
        if (arg == "--rate") {
            if (!(v = value("--rate")))
                return 2;
            if (!ParseNumber(v, 1, 1000000000ULL, o.rate))
                return Usage("--rate must be 1..1000000000");
        } else if (arg == "--chunk") {
            if (!(v = value("--chunk")))
                return 2;
            if (!ParseNumber(v, 1, 65535, o.chunk))
                return Usage("--chunk must be 1..65535");
        } else if (arg == "--interval") {
            if (!(v = value("--interval")))
                return 2;
            if (!ParseNumber(v, 0, 3600000, o.intervalMs))
                return Usage("--interval must be 0..3600000");
            o.haveInterval = true;
        } else if (arg == "--wait-consumer") {
            if (!(v = value("--wait-consumer")))
                return 2;
            if (!ParseNumber(v, 0, 86400, o.waitSeconds))
                return Usage("--wait-consumer must be 0..86400");
            o.waitConsumer = true;
        } else if (arg == "--name") {
            if (!(v = value("--name")))
                return 2;
            o.name = v;
        } else if (arg == "--drop") {
            o.drop = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            // --help exits at once with code 0, whatever the other arguments are.
            std::exit(0);
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return Usage(("unknown option " + std::string(arg)).c_str());
        } else if (o.file.empty()) {
            o.file = arg;
        } else {
            return Usage("only one FILE");
        }
    }
    if (o.file.empty())
        return Usage("no FILE");
    if (o.rate && o.haveInterval)
        return Usage("--rate and --interval do not go together");
    if (o.chunk == 0)
        o.chunk = o.rate ? std::clamp<unsigned long long>(o.rate / 50, 1, 4096) : 4096;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    SOptions o;
    if (const int rc = ParseOptions(argc, argv, o))
        return rc;

    // Zero-initialised, so sa_flags and the mask are empty; SIGINT and SIGTERM only set the flag,
    // so the run ends through the normal path and still prints its summary.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    // The block's own reports (a bad ring index) are this tool's errors.
    platform::SetDebugOutputSink([](std::string_view text) {
        std::fprintf(stderr, "playback-feed: %.*s", int(text.size()), text.data());
    });

    // The fclose deleter closes the file on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(o.file.c_str(), "rb"), &std::fclose);
    if (!file) {
        std::fprintf(stderr, "playback-feed: cannot open %s: %s\n", o.file.c_str(), std::strerror(errno));
        return 1;
    }

    CPlaybackProducer producer(o.name);
    std::string error;
    if (!producer.Open(error)) {
        // A refusal is reported on its own, in place of the generic open error.
        if (!producer.Refusal().empty()) {
            std::fprintf(stderr, "playback-feed: %s\n", producer.Refusal().c_str());
            return 1;
        }
        std::fprintf(stderr, "playback-feed: cannot open the block %s: %s\n", o.name.c_str(), error.c_str());
        return 1;
    }

    int rc = 0;
    // The wait is given in milliseconds, at most 86400000; passing g_stop lets a signal end the
    // wait, in which case the "no consumer" message is skipped but the exit code is still 1.
    if (o.waitConsumer && !producer.WaitForConsumer(unsigned(o.waitSeconds * 1000), &g_stop)) {
        if (!g_stop.load())
            std::fprintf(stderr, "playback-feed: no consumer attached within %llu s\n", o.waitSeconds);
        rc = 1;
    }

    std::vector<unsigned char> buffer(o.chunk);
    const auto start = std::chrono::steady_clock::now();
    unsigned long long fed = 0;
    while (rc == 0 && !g_stop.load()) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file.get());
        // A zero-length read without ferror is end of file, and the run ends with rc still 0.
        if (n == 0) {
            if (std::ferror(file.get())) {
                std::fprintf(stderr, "playback-feed: reading %s failed\n", o.file.c_str());
                rc = 1;
            }
            break;
        }
        // With --drop, bytes that do not fit are dropped; otherwise the call waits for room, and
        // g_stop lets a signal end that wait.
        producer.Write(buffer.data(), n, o.drop, &g_stop);
        if (producer.IndicesBad()) {
            // Nothing will make room: the consumer's side of the block is broken (reported above).
            rc = 1;
            break;
        }
        // Counts every byte handed to Write, dropped ones included, so the pacing follows the file
        // rather than what was delivered.
        fed += n;
        if (o.rate)
            SleepUntil(start + std::chrono::microseconds(fed * 1000000ULL / o.rate));
        else if (o.intervalMs)
            SleepUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(o.intervalMs));
    }
    // A run ended by a signal exits with 1, even if the file had been fully written.
    if (g_stop.load())
        rc = 1;

    // The summary is printed on every path once the producer is open, including wait, read and
    // index failures.
    std::printf("written %llu, dropped %llu, notified %llu\n", (unsigned long long)producer.Written(),
                (unsigned long long)producer.Dropped(), (unsigned long long)producer.Notified());
    std::fflush(stdout);
    return rc;
}
