// receiver-sim: a simulated receiver on a pseudo-terminal, or recorded to a file.
#include "platform/Profile.h"
#include "tools/receiver_sim/SimLocation.h"
#include "tools/receiver_sim/SimOptions.h"
#include "tools/receiver_sim/SimReceiver.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace receiver_sim;

namespace {

// Set only by OnSignal for SIGINT and SIGTERM. The Serve loop checks it once per pass and then
// closes the terminal and removes its link.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// What the receiver cannot send while nobody reads is lost, as on a serial line.
constexpr std::size_t kMaxPending = 256 * 1024;

// Writes the output a run of o.seconds would produce, without waiting. Simulated time advances in
// 1000 ms steps and the last step is clipped, so 2.5 s gives steps to 1000, 2000 and 2500 ms.
int Record(const SSimOptions& o)
{
    std::FILE* f = std::fopen(o.record.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "receiver-sim: cannot write %s: %s\n", o.record.c_str(), std::strerror(errno));
        return 1;
    }
    CSimReceiver sim(o.config);
    sim.SetAllOutputs(1.0);
    const std::int64_t endMs = std::llround(o.seconds * 1000.0);
    bool ok = true;
    for (std::int64_t t = 0; t < endMs && ok;) {
        t = std::min<std::int64_t>(t + 1000, endMs);
        sim.AdvanceTo(t);
        const std::string out = sim.TakeOutput();
        // A short write stops the loop. The fclose result is still required, so buffered data that
        // fails to flush also counts as a failure.
        ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    }
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        std::fprintf(stderr, "receiver-sim: writing %s failed\n", o.record.c_str());
        return 1;
    }
    return 0;
}

// Replaces an old link of ours; never a file that is not a symlink.
bool MakeLink(const std::string& target, const std::string& link)
{
    struct stat st {};
    // Uses lstat, not stat, so a dangling link from an earlier run is still found and replaced.
    if (lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "receiver-sim: %s exists and is not a symlink\n", link.c_str());
            return false;
        }
        unlink(link.c_str());
    }
    if (symlink(target.c_str(), link.c_str()) != 0) {
        std::fprintf(stderr, "receiver-sim: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// Opens a non-blocking pseudo-terminal master and publishes the slave name through the symlink,
// the profile entry and stdout. It then runs the simulator on wall-clock time until a signal, a
// fatal read error or the hangup time.
int Serve(const SSimOptions& o)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::fprintf(stderr, "receiver-sim: no pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    char name[256] = {};
    if (ptsname_r(master, name, sizeof name) != 0) {
        std::fprintf(stderr, "receiver-sim: no terminal name\n");
        return 1;
    }
    // Holding the slave open keeps the terminal alive while the program closes and reopens it.
    const int slave = open(name, O_RDWR | O_NOCTTY);
    if (slave < 0) {
        std::fprintf(stderr, "receiver-sim: cannot open %s: %s\n", name, std::strerror(errno));
        return 1;
    }
    termios tio {};
    if (tcgetattr(slave, &tio) == 0) {
        // Raw mode lets the simulator's binary output pass unchanged; if tcgetattr fails, the
        // defaults stay.
        cfmakeraw(&tio);
        cfsetispeed(&tio, B115200);
        cfsetospeed(&tio, B115200);
        tcsetattr(slave, TCSANOW, &tio);
    }
    const std::string path = name;
    if (!o.link.empty() && !MakeLink(path, o.link))
        return 1;
    if (!o.profile.empty()) {
        platform::CProfile profile(o.profile);
        const std::string device = o.link.empty() ? path : o.link;
        // The entry names the link when there is one, so it stays valid across runs.
        if (!profile.WriteString("ComPorts", "COM" + std::to_string(o.com), device)) {
            std::fprintf(stderr, "receiver-sim: cannot write %s\n", o.profile.c_str());
            return 1;
        }
        if (o.storeLocation && StoreAntennaLocation(o.profile, o.config.antenna) == EStoreLocation::Failed) {
            std::fprintf(stderr, "receiver-sim: cannot write %s\n", o.profile.c_str());
            return 1;
        }
    }
    std::printf("%s\n", path.c_str());
    // Flushed so a process reading stdout through a pipe gets the name at once.
    std::fflush(stdout);

    CSimReceiver sim(o.config);
    if (o.allOn)
        sim.SetAllOutputs(1.0);
    std::string pending;
    const auto start = std::chrono::steady_clock::now();
    while (!g_stop) {
        // POLLOUT is asked for only while output is pending; otherwise poll would return at once
        // on every pass. The 20 ms timeout paces the loop when idle.
        pollfd p{master, short(POLLIN | (pending.empty() ? 0 : POLLOUT)), 0};
        poll(&p, 1, 20);
        char buf[512];
        const ssize_t n = read(master, buf, sizeof buf);
        // EAGAIN, EINTR, EIO and a zero-length read all keep the loop going; any other error ends
        // it.
        if (n > 0)
            sim.Receive(buf, std::size_t(n));
        else if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO)
            break;

        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start).count();
        // With hangupS 1.5 the loop ends once 1500 ms have passed; a value of 0 or less never ends
        // it.
        if (o.hangupS > 0 && double(elapsed) >= o.hangupS * 1000.0)
            break;
        sim.AdvanceTo(elapsed);
        pending += sim.TakeOutput();
        // Over 256 KiB the whole backlog is dropped, including the output just taken.
        if (pending.size() > kMaxPending)
            pending.clear();
        if (!pending.empty()) {
            const ssize_t w = write(master, pending.data(), pending.size());
            // After a partial write the rest waits for the next pass.
            if (w > 0)
                pending.erase(0, std::size_t(w));
        }
    }
    close(slave);
    close(master);
    if (!o.link.empty()) {
        // The link is removed only if it still points at this run's terminal, so a link another
        // instance has taken over is left alone.
        char target[256] = {};
        const ssize_t k = readlink(o.link.c_str(), target, sizeof target - 1);
        if (k > 0 && path == std::string(target, std::size_t(k)))
            unlink(o.link.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    SSimOptions options;
    std::string error;
    if (!ParseSimOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "receiver-sim: %s\n%s", error.c_str(), SimUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(SimUsage(), stdout);
        return 0;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Ignored so a failed write returns an error instead of killing the process.
    std::signal(SIGPIPE, SIG_IGN);
    // A non-empty record path writes to the file; otherwise the pseudo-terminal is served.
    return options.record.empty() ? Serve(options) : Record(options);
}
