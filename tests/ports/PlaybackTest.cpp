/*
 * Exercises the shared-memory playback ring from both ends: CMemoryMappedPort as the consumer,
 * CPlaybackProducer as an in-process producer, and the playback-feed tool run as a child process.
 * CRawBlock maps the same named block directly, so tests can plant or inspect the write index,
 * read index, consumer field and ring bytes, including bad or stale values. A consumer attached to
 * a CFrameStandIn is woken by WM_PLAYBACK_DATA messages that reach it only while the test pumps.
 * Waiting with testsupport::WaitUntil instead holds reads back so the ring fills. Each test gets
 * its own block name, which TearDown unlinks.
 */
#include "ports/MemoryMappedPort.h"
#include "ports/PlaybackBlock.h"
#include "ports/PlaybackProducer.h"

#include "platform/DebugOutput.h"
#include "platform/Messages.h"
#include "platform/TestPump.h"
#include "tests/support/PumpUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Seeded pseudo-random bytes: the same seed always yields the same sequence, so data received can
// be compared byte for byte with what was written.
std::vector<char> Pattern(std::size_t size, unsigned seed)
{
    std::mt19937 gen(seed);
    std::vector<char> bytes(size);
    for (char& b : bytes)
        b = static_cast<char>(gen());
    return bytes;
}

// A look at the block from outside, taking no part in the holders' lock.
class CRawBlock {
public:
    explicit CRawBlock(const std::string& name) : m_name(name) {}
    // Unmaps and closes only what a successful Map left behind.
    ~CRawBlock()
    {
        if (m_view)
            munmap(m_view, playback::kBlockSize);
        if (m_fd >= 0)
            close(m_fd);
    }
    // False until the block exists at its full size.
    bool Map()
    {
        // Repeated calls after success do nothing, so Map can sit inside a wait predicate.
        if (m_view)
            return true;
        // No O_CREAT: it never creates the block, it only opens one a port or producer made.
        const int fd = shm_open(m_name.c_str(), O_RDWR, 0);
        if (fd < 0)
            return false;
        struct stat st {};
        void* v = MAP_FAILED;
        // A block shorter than the layout, for example one just created and not yet sized, is not
        // mapped and the call returns false, so a wait loop can retry it.
        if (fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(playback::kBlockSize))
            v = mmap(nullptr, playback::kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (v == MAP_FAILED) {
            close(fd);
            return false;
        }
        m_fd = fd;
        m_view = static_cast<BYTE*>(v);
        return true;
    }
    // Index fields use acquire loads and release stores through the playback accessors, so ring
    // bytes stored before an index update are seen once the new index is.
    DWORD Get(std::size_t offset) const { return playback::LoadAcquire(m_view, offset); }
    void Set(std::size_t offset, DWORD v) { playback::StoreRelease(m_view, offset, v); }
    DWORD WriteIndex() const { return Get(playback::kWriteIndexOffset); }
    DWORD ReadIndex() const { return Get(playback::kReadIndexOffset); }
    DWORD Consumer() const { return Get(playback::kConsumerOffset); }
    // Start of the mapping; tests index it below kRingSize for ring bytes and below kBlockSize for
    // the whole block.
    BYTE* Ring() { return m_view; }

private:
    std::string m_name;
    int m_fd = -1;
    BYTE* m_view = nullptr;
};

// Stands in for the main frame: on each wake-up it reads 1024-byte chunks until a short one.
class CFrameStandIn : public CMessageTarget {
public:
    // Registering gives it a handle to pass to Attach; the destructor unregisters it.
    explicit CFrameStandIn(CMemoryMappedPort& port) : m_port(port), m_hwnd(platform::RegisterWindow(this)) {}
    ~CFrameStandIn() override { platform::UnregisterWindow(m_hwnd); }
    HWND Handle() const { return m_hwnd; }

    LRESULT OnWindowMessage(UINT message, WPARAM, LPARAM) override
    {
        // Any other message is ignored.
        if (message != WM_PLAYBACK_DATA)
            return 0;
        ++wakeUps;
        char chunk[1024];
        unsigned n;
        // A read shorter than the buffer means the ring is drained: 2500 waiting bytes arrive as
        // 1024, 1024 and 452, and an exact multiple ends with a read of 0.
        do {
            n = m_port.Read(chunk, sizeof(chunk));
            received.insert(received.end(), chunk, chunk + n);
        } while (n == sizeof(chunk));
        return 0;
    }

    std::vector<char> received;
    int wakeUps = 0;

private:
    CMemoryMappedPort& m_port;
    HWND m_hwnd;
};

// The consumer as the frame keeps it, attached but reading only when the test pumps, and a look at
// its block.
struct SAttachedConsumer {
    // Members are built in declaration order: port first because frame keeps a reference to it,
    // raw last; the block itself appears only when Attach opens the port.
    explicit SAttachedConsumer(const std::string& name) : port(name), frame(port), raw(name) {}
    bool Attach()
    {
        // The port opens or creates the block before raw maps it, since Map never creates it.
        if (!port.Open() || !raw.Map())
            return false;
        port.Attach(frame.Handle());
        // False when the attach was refused, for example because another live process holds the
        // consumer field.
        return port.IsAttached();
    }

    CMemoryMappedPort port;
    CFrameStandIn frame;
    CRawBlock raw;
};

// The producer tool in a process of its own, its standard output kept.
class CFeedProcess {
public:
    CFeedProcess() = default;
    ~CFeedProcess()
    {
        Kill();
        if (m_out >= 0)
            close(m_out);
        if (m_err >= 0)
            close(m_err);
    }

    bool Start(std::vector<std::string> args)
    {
        // argv points into these strings, so args must stay alive until posix_spawn returns, which
        // it does as a local.
        args.insert(args.begin(), PLAYBACK_FEED_PATH);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2], err[2];
        // Close-on-exec keeps other children from inheriting the ends; the adddup2 copies placed
        // on stdout and stderr do not carry the flag, so the tool keeps them.
        if (pipe2(out, O_CLOEXEC) != 0)
            return false;
        if (pipe2(err, O_CLOEXEC) != 0) {
            close(out[0]);
            close(out[1]);
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent drops its write ends so that reads from m_out and m_err reach end of file
        // once the child exits.
        close(out[1]);
        close(err[1]);
        m_out = out[0];
        m_err = err[0];
        return rc == 0;
    }

    bool Exited()
    {
        if (m_exited)
            return true;
        // Polls without blocking; once reaped the status is cached, because a second waitpid on
        // the same pid would fail.
        if (waitpid(m_pid, &m_status, WNOHANG) == m_pid)
            m_exited = true;
        return m_exited;
    }
    // -1 when the process ended by a signal, as it does after Kill.
    int ExitCode() const { return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1; }
    DWORD Pid() const { return DWORD(m_pid); }
    // Ends it as a crash would: it closes nothing itself.
    void Kill()
    {
        // Does nothing when no child was started or it has already been reaped.
        if (m_pid > 0 && !Exited()) {
            kill(m_pid, SIGKILL);
            // Waits for the killed child so no zombie is left and m_status holds its signal
            // status.
            m_exited = waitpid(m_pid, &m_status, 0) == m_pid;
        }
    }

    // Everything it printed; call once it has exited.
    std::string Output() { return Drain(m_out); }
    std::string Errors() { return Drain(m_err); }

private:
    // Reads until end of file or error; while the child still holds the pipe open this blocks.
    static std::string Drain(int fd)
    {
        std::string text;
        char buf[256];
        ssize_t n;
        while ((n = read(fd, buf, sizeof(buf))) > 0)
            text.append(buf, std::size_t(n));
        return text;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    int m_status = 0;
    bool m_exited = false;
};

class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pid plus a counter gives each test, and each test process running beside it, a block
        // and files of its own; the leading slash is the shm_open form and substr(1) drops it for
        // the file names.
        static int counter = 0;
        name = "/pelmora-pbtest-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        inputFile = ::testing::TempDir() + name.substr(1) + ".bin";
        otherFile = ::testing::TempDir() + name.substr(1) + "-other.bin";
        // Collects everything the code under test prints as debug output, so tests can search it;
        // Debug takes the same lock, so it never copies mid-append.
        m_oldSink = platform::SetDebugOutputSink([this](std::string_view t) {
            std::lock_guard guard(m_debugLock);
            m_debug += t;
        });
    }
    void TearDown() override
    {
        platform::SetDebugOutputSink(std::move(m_oldSink));
        // Unlinked even when a test failed, so the next test cannot meet a leftover block.
        shm_unlink(name.c_str());
        std::remove(inputFile.c_str());
        std::remove(otherFile.c_str());
    }

    std::string Debug()
    {
        std::lock_guard guard(m_debugLock);
        return m_debug;
    }

    void WriteInput(const std::vector<char>& bytes, const std::string& file = {})
    {
        // A temporary stream: the file is written and closed by the end of the statement, before
        // any child reads it.
        std::ofstream(file.empty() ? inputFile : file, std::ios::binary)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }

    // Delivers wake-ups until `done` or the patience runs out.
    bool PumpUntil(const std::function<bool()>& done) { return testsupport::PumpUntil(pump, done); }

    std::string name;
    std::string inputFile;
    std::string otherFile;
    platform::CTestPump pump;

private:
    std::mutex m_debugLock;
    std::string m_debug;
    platform::DebugSink m_oldSink;
};

// The tool's summary line up to its notify count: Summary(65535, 134465) + "0\n" is the whole line
// when nobody was woken, and tests match it as a prefix with rfind(..., 0) when the count varies.
std::string Summary(std::size_t written, std::size_t dropped)
{
    return "written " + std::to_string(written) + ", dropped " + std::to_string(dropped) + ", notified ";
}

// Refusal text naming the process that holds the producer's place.
std::string FedBy(DWORD pid) { return "The playback buffer is fed by process " + std::to_string(pid) + "."; }

// ---- the consumer on its own ----

TEST_F(PlaybackTest, ReadTakesWaitingBytesInRingOrderAcrossTheEnd)
{
    // write and read are the indices planted in the block, count the bytes asked for, expected the
    // bytes returned and readAfter the read index afterwards.
    struct Case {
        DWORD write, read;
        unsigned count;
        unsigned expected;
        DWORD readAfter;
    };
    const Case cases[] = {
        {10, 65530, 1024, 16, 10},     // the last six positions, then 0 .. 9
        {500, 500, 1024, 0, 500},      // empty: nothing moves
        {100, 0, 40, 40, 40},          // no more than asked for
        {65535, 0, 70000, 65535, 65535}, // a full ring
        {0, 1, 70000, 65535, 0},       // full, across the end
    };
    CMemoryMappedPort port(name);
    ASSERT_TRUE(port.Open());
    CRawBlock raw(name);
    ASSERT_TRUE(raw.Map());
    // Every ring position gets a byte computed from its index, so the check below can recompute
    // the byte expected at position (read + k) mod 65536.
    for (std::size_t i = 0; i < playback::kRingSize; ++i)
        raw.Ring()[i] = BYTE(i * 7 + 3);

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "write " << c.write << " read " << c.read);
        raw.Set(playback::kWriteIndexOffset, c.write);
        raw.Set(playback::kReadIndexOffset, c.read);
        std::vector<char> out(c.count);
        // Waiting bytes are (write - read) mod 65536, capped by count: write 10 and read 65530
        // give 16, write 0 and read 1 give 65535.
        ASSERT_EQ(port.Read(out.data(), c.count), c.expected);
        for (unsigned k = 0; k < c.expected; ++k)
            ASSERT_EQ(BYTE(out[k]), BYTE(((c.read + k) % 65536) * 7 + 3)) << "byte " << k;
        EXPECT_EQ(raw.ReadIndex(), c.readAfter);
        // Reading never moves the write index.
        EXPECT_EQ(raw.WriteIndex(), c.write);
    }
    // Valid indices, a full ring included, produce no debug report.
    EXPECT_EQ(Debug(), "");
}

TEST_F(PlaybackTest, BadIndicesReadAsEmptyAndAreReportedOnce)
{
    // Each pair holds an index outside 0..65535; the last pair is equal yet still bad, not empty.
    const std::pair<DWORD, DWORD> cases[] = {{65536, 0}, {0, 0xFFFFFFFFu}, {70000, 70000}};
    for (auto [write, read] : cases) {
        SCOPED_TRACE(testing::Message() << "write " << write << " read " << read);
        // A fresh port per case, and each is expected to report exactly once.
        CMemoryMappedPort port(name);
        ASSERT_TRUE(port.Open());
        CRawBlock raw(name);
        ASSERT_TRUE(raw.Map());
        raw.Set(playback::kWriteIndexOffset, write);
        raw.Set(playback::kReadIndexOffset, read);
        // Only what is printed after this snapshot counts for this case.
        const std::string before = Debug();
        char out[1024];
        EXPECT_EQ(port.Read(out, sizeof(out)), 0u);
        EXPECT_EQ(port.Read(out, sizeof(out)), 0u);
        EXPECT_EQ(raw.ReadIndex(), read) << "a bad block is left as it is";
        const std::string report = Debug().substr(before.size());
        EXPECT_NE(report.find("bad index"), std::string::npos) << report;
        EXPECT_EQ(report.find("bad index"), report.rfind("bad index")) << "reported once: " << report;
    }
}

TEST_F(PlaybackTest, NothingHappensWithoutAMapping)
{
    CMemoryMappedPort port(name);
    char out[16];
    // An arbitrary handle while nothing is open: Attach and Read must both do nothing.
    port.Attach(1);
    EXPECT_EQ(port.Read(out, sizeof(out)), 0u);
    // Close returns whether there was an open mapping to close, so it is true once per open.
    EXPECT_FALSE(port.Close());
    ASSERT_TRUE(port.Open());
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.Close());
}

TEST_F(PlaybackTest, TheFirstHolderStartsFromAZeroedBlock)
{
    {   // A block an earlier run left behind, held by nobody now.
        // A full-size block filled with junk that nobody holds, as a crashed earlier run might
        // leave.
        const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, playback::kBlockSize), 0);
        std::vector<BYTE> junk(playback::kBlockSize, 0xAB);
        ASSERT_EQ(write(fd, junk.data(), junk.size()), ssize_t(junk.size()));
        close(fd);
    }
    // As the only holder the port zeroes the whole block, indices and consumer field included.
    CMemoryMappedPort port(name);
    ASSERT_TRUE(port.Open());
    CRawBlock raw(name);
    ASSERT_TRUE(raw.Map());
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < playback::kBlockSize; ++i)
        nonZero += raw.Ring()[i] != 0;
    EXPECT_EQ(nonZero, 0u);
}

TEST_F(PlaybackTest, AHeldBlockKeepsItsBytesAcrossTheConsumersCloseAndOpen)
{
    // The producer keeps the block held while the consumer closes, so the reopen joins the same
    // block and it is not zeroed.
    CPlaybackProducer producer(name);
    std::string error;
    ASSERT_TRUE(producer.Open(error)) << error;
    ASSERT_EQ(producer.WriteSome("abc", 3), 3u);

    CMemoryMappedPort port(name);
    ASSERT_TRUE(port.Open());
    char out[16];
    ASSERT_EQ(port.Read(out, sizeof(out)), 3u);
    EXPECT_EQ(std::string(out, 3), "abc");
    EXPECT_TRUE(port.Close());

    // Written while no consumer is open; the reopened port still finds these bytes.
    ASSERT_EQ(producer.WriteSome("defg", 4), 4u);
    ASSERT_TRUE(port.Open());
    ASSERT_EQ(port.Read(out, sizeof(out)), 4u);
    EXPECT_EQ(std::string(out, 4), "defg");
}

TEST_F(PlaybackTest, AHeldBlockSmallerThanTheLayoutIsRefused)
{
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 100), 0);
    // A shared lock on a short block stands in for another holder.
    ASSERT_EQ(flock(fd, LOCK_SH), 0);

    CMemoryMappedPort port(name);
    // Both ends refuse a block they cannot map at full size.
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.IsOpen());
    CPlaybackProducer producer(name);
    std::string error;
    EXPECT_FALSE(producer.Open(error));
    EXPECT_NE(error.find("smaller"), std::string::npos) << error;
    struct stat st {};
    ASSERT_EQ(fstat(fd, &st), 0);
    EXPECT_EQ(st.st_size, 100) << "someone else's block is not resized";

    // Once nobody holds it, the next holder makes it whole.
    close(fd);
    EXPECT_TRUE(port.Open());
}

TEST_F(PlaybackTest, TheConsumerFieldHoldsOurProcessWhileAttached)
{
    CMemoryMappedPort port(name);
    ASSERT_TRUE(port.Open());
    CRawBlock raw(name);
    ASSERT_TRUE(raw.Map());
    EXPECT_EQ(raw.Consumer(), 0u);
    CFrameStandIn frame(port);
    port.Attach(frame.Handle());
    // Attaching stores our pid, which the producer uses to decide whom to notify.
    EXPECT_EQ(raw.Consumer(), DWORD(getpid()));
    EXPECT_TRUE(port.Close());
    EXPECT_EQ(raw.Consumer(), 0u) << "the producer stops notifying";

    // A consumer that took over since keeps its place.
    ASSERT_TRUE(port.Open());
    port.Attach(frame.Handle());
    // Planted after our attach, as if another consumer had taken over.
    raw.Set(playback::kConsumerOffset, 4242);
    EXPECT_TRUE(port.Close());
    EXPECT_EQ(raw.Consumer(), 4242u);
}

// A process id that no process has any more: a child that has been reaped.
DWORD GonePid()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    // Reaped before returning, so not even a zombie keeps the id.
    int status = 0;
    waitpid(child, &status, 0);
    return DWORD(child);
}

TEST_F(PlaybackTest, AConsumerFieldHeldByAnotherLiveProcessRefusesTheOpen)
{
    // Someone else keeps the block, so the field survives our opens.
    CPlaybackProducer producer(name);
    std::string error;
    ASSERT_TRUE(producer.Open(error)) << error;
    CRawBlock raw(name);
    ASSERT_TRUE(raw.Map());

    const DWORD other = DWORD(getppid()); // runs as long as we do
    raw.Set(playback::kConsumerOffset, other);
    CMemoryMappedPort port(name);
    // The field names a live process other than ours, so the open is refused.
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.IsOpen());
    const std::string refusal = "The playback buffer is in use by process " + std::to_string(other) + ".";
    EXPECT_EQ(port.Refusal(), refusal);
    // The refusal is also written to debug output.
    EXPECT_NE(Debug().find(refusal), std::string::npos);
    CFrameStandIn frame(port);
    // Attach after a refused open does nothing and leaves the field.
    port.Attach(frame.Handle());
    EXPECT_FALSE(port.IsAttached());
    EXPECT_EQ(raw.Consumer(), other) << "a refused open attaches nothing";
    EXPECT_FALSE(port.Close());
    EXPECT_EQ(raw.Consumer(), other);

    // A field that may be taken: its process is gone, or it is our own.
    for (const DWORD stale : {GonePid(), DWORD(getpid()), DWORD(0xFFFFFFFFu)}) {
        // A reaped child's id, our own pid and 0xFFFFFFFF are each taken over by the open.
        SCOPED_TRACE(stale);
        raw.Set(playback::kConsumerOffset, stale);
        ASSERT_TRUE(port.Open());
        EXPECT_EQ(port.Refusal(), "");
        port.Attach(frame.Handle());
        EXPECT_TRUE(port.IsAttached());
        EXPECT_EQ(raw.Consumer(), DWORD(getpid()));
        ASSERT_EQ(producer.WriteSome("ab", 2), 2u);
        // The producer's write reaches the frame through a pumped wake-up, showing the attach
        // really took over the field.
        EXPECT_TRUE(PumpUntil([&] { return frame.received.size() == 2; }));
        frame.received.clear();
        EXPECT_TRUE(port.Close());
    }

    // Another consumer that came between our open and our attach keeps its place.
    ASSERT_TRUE(port.Open());
    // Planted between open and attach.
    raw.Set(playback::kConsumerOffset, other);
    port.Attach(frame.Handle());
    EXPECT_FALSE(port.IsAttached());
    EXPECT_EQ(port.Refusal(), refusal);
    EXPECT_EQ(raw.Consumer(), other);
    // Close still succeeds because the open did; only the attach was refused.
    EXPECT_TRUE(port.Close());
    EXPECT_EQ(raw.Consumer(), other);
}

// ---- producer and consumer in one process ----

TEST_F(PlaybackTest, TheProducerWakesOnlyAnAttachedConsumer)
{
    CMemoryMappedPort port(name);
    ASSERT_TRUE(port.Open());
    CPlaybackProducer producer(name);
    std::string error;
    ASSERT_TRUE(producer.Open(error)) << error;
    CFrameStandIn frame(port);

    ASSERT_EQ(producer.WriteSome("early", 5), 5u);
    // No consumer attached, so no wake-up is sent for these 5 bytes.
    EXPECT_EQ(producer.Notified(), 0u);

    // Bytes that came before the consumer attached would otherwise be announced to nobody.
    port.Attach(frame.Handle());
    // Attach posts exactly one wake-up itself, and handling it reads the 5 early bytes.
    EXPECT_EQ(pump.DrainAll(), 1u);
    EXPECT_EQ(std::string(frame.received.begin(), frame.received.end()), "early");

    ASSERT_EQ(producer.WriteSome("late", 4), 4u);
    // Notified counts only the producer's own wake-ups; the one Attach posted is not among them.
    EXPECT_EQ(producer.Notified(), 1u);
    EXPECT_TRUE(PumpUntil([&] { return frame.received.size() == 9; }));
    EXPECT_EQ(std::string(frame.received.begin(), frame.received.end()), "earlylate");

    EXPECT_TRUE(port.Close());
    ASSERT_EQ(producer.WriteSome("x", 1), 1u);
    // After Close the field is cleared, so the producer sends no further wake-up.
    EXPECT_EQ(producer.Notified(), 1u);
}

TEST_F(PlaybackTest, TheProducerNeverFillsTheLastPlaceAndDropsOnlyWhenAsked)
{
    CPlaybackProducer producer(name);
    std::string error;
    ASSERT_TRUE(producer.Open(error)) << error;
    const std::vector<char> data = Pattern(100000, 7);

    // 65535 of the 65536 places can be filled: of 100000 bytes offered, 65535 are taken.
    EXPECT_EQ(producer.WriteSome(data.data(), data.size()), 65535u);
    // WriteSome takes only what fits and counts nothing as dropped, so Dropped is still 0 until
    // the Write below.
    EXPECT_EQ(producer.WriteSome(data.data(), 1), 0u);
    // Write with dropping asked for counts the 10 bytes that did not fit.
    EXPECT_EQ(producer.Write(data.data(), 10, true), 0u);
    EXPECT_EQ(producer.Dropped(), 10u);

    // Room made by the consumer is filled across the end of the ring.
    CMemoryMappedPort port(name);
    ASSERT_TRUE(port.Open());
    std::vector<char> out(200000);
    ASSERT_EQ(port.Read(out.data(), 1000), 1000u);
    // The read freed 1000 places: of 2000 offered from data offset 65535, 1000 are written
    // wrapping past the ring end and 1000 dropped, so Dropped becomes 10 + 1000.
    EXPECT_EQ(producer.Write(data.data() + 65535, 2000, true), 1000u);
    EXPECT_EQ(producer.Dropped(), 1010u);
    ASSERT_EQ(port.Read(out.data() + 1000, 200000 - 1000), 65535u);
    // 1000 + 65535 bytes read match the first 66535 of data, because the second write continued
    // exactly where the first stopped.
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 66535, data.begin()));
    EXPECT_EQ(producer.Written(), 66535u);
}

TEST_F(PlaybackTest, AProducerMeetingABadReadIndexWritesNothing)
{
    CPlaybackProducer producer(name);
    std::string error;
    ASSERT_TRUE(producer.Open(error)) << error;
    CRawBlock raw(name);
    ASSERT_TRUE(raw.Map());
    raw.Set(playback::kReadIndexOffset, 65536);
    EXPECT_EQ(producer.WriteSome("abc", 3), 0u);
    EXPECT_EQ(producer.Write("abc", 3, true), 0u);
    // Neither write mode moves the write index when the read index is bad.
    EXPECT_EQ(raw.WriteIndex(), 0u);
    EXPECT_NE(Debug().find("bad index"), std::string::npos);
}

TEST_F(PlaybackTest, ASecondProducerIsRefusedUntilTheFirstLeaves)
{
    // The port holds the block through both rounds, so the block and its bytes outlive the first
    // producer.
    CMemoryMappedPort port(name);
    ASSERT_TRUE(port.Open());
    using Leave = std::function<void(std::unique_ptr<CPlaybackProducer>&)>;
    const std::pair<const char*, Leave> leaves[] = {
        {"Close", [](auto& p) { p->Close(); }},
        {"destructor", [](auto& p) { p.reset(); }},
    };
    for (const auto& [how, leave] : leaves) {
        SCOPED_TRACE(how);
        auto first = std::make_unique<CPlaybackProducer>(name);
        std::string error;
        ASSERT_TRUE(first->Open(error)) << error;
        ASSERT_EQ(first->WriteSome("abc", 3), 3u);

        CPlaybackProducer second(name);
        EXPECT_FALSE(second.Open(error));
        EXPECT_FALSE(second.IsOpen());
        // The same process holds the place, so the refusal names our own pid.
        EXPECT_EQ(second.Refusal(), FedBy(DWORD(getpid())));
        EXPECT_EQ(error, second.Refusal());
        EXPECT_EQ(second.WriteSome("xyz", 3), 0u);

        // The first goes on where it was.
        ASSERT_EQ(first->WriteSome("def", 3), 3u);
        char out[16];
        ASSERT_EQ(port.Read(out, sizeof(out)), 6u);
        EXPECT_EQ(std::string(out, 6), "abcdef");

        // Either Close or destruction frees the place for the second producer.
        leave(first);
        ASSERT_TRUE(second.Open(error)) << error;
        EXPECT_EQ(second.Refusal(), "");
        ASSERT_EQ(second.WriteSome("ghi", 3), 3u);
        ASSERT_EQ(port.Read(out, sizeof(out)), 3u);
        EXPECT_EQ(std::string(out, 3), "ghi");
    }
}

// ---- the producer tool in a process of its own ----

TEST_F(PlaybackTest, AMegabyteArrivesWholeWhenTheProducerStartsSecond)
{
    // A mebibyte, far more than the ring holds, so the tool must wait for reads to make room.
    const std::vector<char> data = Pattern(1 << 20, 1);
    WriteInput(data);
    // However the producer paces itself; the durations are never checked.
    const std::vector<std::vector<std::string>> pacings = {
        {},
        {"--chunk", "4096", "--interval", "1"},
        {"--rate", "50000000"},
    };
    for (const auto& pacing : pacings) {
        SCOPED_TRACE(testing::PrintToString(pacing));
        CMemoryMappedPort port(name);
        ASSERT_TRUE(port.Open());
        CFrameStandIn frame(port);
        port.Attach(frame.Handle());

        std::vector<std::string> args = {"--name", name, inputFile};
        // Pacing flags go before the name and the input file.
        args.insert(args.begin(), pacing.begin(), pacing.end());
        CFeedProcess feed;
        ASSERT_TRUE(feed.Start(args));
        // Waits for every byte and for the child's exit, so its pipes are complete before they are
        // drained.
        ASSERT_TRUE(PumpUntil([&] { return frame.received.size() >= data.size() && feed.Exited(); }))
            << frame.received.size() << " bytes arrived";
        EXPECT_TRUE(frame.received == data) << "the stream arrives byte for byte";
        EXPECT_EQ(feed.ExitCode(), 0) << feed.Errors();
        const std::string out = feed.Output();
        EXPECT_EQ(out.rfind(Summary(data.size(), 0), 0), 0u) << out;
        // A notify count of 0 would mean the consumer was never woken.
        EXPECT_EQ(out.find("notified 0\n"), std::string::npos) << "the consumer was woken: " << out;
        EXPECT_GT(frame.wakeUps, 0);
        // The consumer reported no bad index.
        EXPECT_EQ(Debug(), "");
    }
}

TEST_F(PlaybackTest, AMegabyteArrivesWholeWhenTheProducerStartsFirst)
{
    const std::vector<char> data = Pattern(1 << 20, 2);
    WriteInput(data);
    CFeedProcess feed;
    ASSERT_TRUE(feed.Start({"--name", name, "--chunk", "1000", inputFile}));

    // The producer created the block and filled the ring before any consumer came.
    CRawBlock raw(name);
    // Map fails until the child has created and sized the block, so it is retried in the wait; a
    // write index of 65535 means the ring is full.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return raw.Map() && raw.WriteIndex() == 65535; }));
    // A mebibyte cannot fit and dropping was not asked for, so the tool is still waiting.
    EXPECT_FALSE(feed.Exited());

    CMemoryMappedPort port(name);
    ASSERT_TRUE(port.Open());
    CFrameStandIn frame(port);
    // The wake-up Attach posts starts draining the bytes already waiting.
    port.Attach(frame.Handle());
    ASSERT_TRUE(PumpUntil([&] { return frame.received.size() >= data.size() && feed.Exited(); }))
        << frame.received.size() << " bytes arrived";
    EXPECT_TRUE(frame.received == data) << "the bytes written before the consumer came are kept";
    EXPECT_EQ(feed.ExitCode(), 0) << feed.Errors();
    EXPECT_EQ(feed.Output().rfind(Summary(data.size(), 0), 0), 0u);
}

TEST_F(PlaybackTest, AFullRingMakesTheProducerWaitAndLosesNothing)
{
    const std::vector<char> data = Pattern(200000, 3);
    WriteInput(data);
    SAttachedConsumer consumer(name);
    // Attached, but reads happen only when the test pumps.
    ASSERT_TRUE(consumer.Attach());
    CRawBlock& raw = consumer.raw;
    CFrameStandIn& frame = consumer.frame;

    CFeedProcess feed;
    ASSERT_TRUE(feed.Start({"--name", name, "--wait-consumer", "60", inputFile}));
    // Nothing is read until the ring is full: the producer has to wait for room.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return raw.WriteIndex() == 65535; }));
    EXPECT_FALSE(feed.Exited()) << "it cannot have finished without dropping";
    // Nothing has been read yet.
    EXPECT_EQ(raw.ReadIndex(), 0u);

    // Pumping now lets the consumer read, which frees room for the waiting tool.
    ASSERT_TRUE(PumpUntil([&] { return frame.received.size() >= data.size() && feed.Exited(); }))
        << frame.received.size() << " bytes arrived";
    EXPECT_TRUE(frame.received == data);
    EXPECT_EQ(feed.ExitCode(), 0) << feed.Errors();
    EXPECT_EQ(feed.Output().rfind(Summary(data.size(), 0), 0), 0u);
}

TEST_F(PlaybackTest, WithDropAFullRingKeepsTheFirstBytesAndCountsTheRest)
{
    const std::vector<char> data = Pattern(200000, 4);
    WriteInput(data);
    CMemoryMappedPort port(name);
    ASSERT_TRUE(port.Open());

    CFeedProcess feed;
    // The port is open but not attached, so the tool has nobody to notify.
    ASSERT_TRUE(feed.Start({"--name", name, "--drop", inputFile}));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return feed.Exited(); }));
    EXPECT_EQ(feed.ExitCode(), 0);
    // Exactly 65535 written and 200000 - 65535 = 134465 dropped, with notified 0.
    EXPECT_EQ(feed.Output(), Summary(65535, 200000 - 65535) + "0\n");

    std::vector<char> out(200000);
    // The first 65535 bytes of the input are what the ring kept.
    ASSERT_EQ(port.Read(out.data(), unsigned(out.size())), 65535u);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 65535, data.begin()));
}

TEST_F(PlaybackTest, WithoutAConsumerTheToolGivesUpWaitingAndWritesNothing)
{
    WriteInput(Pattern(1000, 5));
    CFeedProcess feed;
    // No consumer is open and a wait of 0 is given.
    ASSERT_TRUE(feed.Start({"--name", name, "--wait-consumer", "0", inputFile}));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return feed.Exited(); }));
    // Exit code 1 for this failure, with nothing written.
    EXPECT_EQ(feed.ExitCode(), 1);
    EXPECT_EQ(feed.Output(), Summary(0, 0) + "0\n");
    EXPECT_NE(feed.Errors().find("no consumer"), std::string::npos);
}

TEST_F(PlaybackTest, TheToolEndsOnABadRingIndexInsteadOfWaitingForRoom)
{
    WriteInput(Pattern(1000, 6));
    // The block is held, so the tool keeps the bad index it finds.
    CMemoryMappedPort port(name);
    ASSERT_TRUE(port.Open());
    CRawBlock raw(name);
    ASSERT_TRUE(raw.Map());
    // An index outside the ring, planted before the tool starts.
    raw.Set(playback::kReadIndexOffset, 70000);

    CFeedProcess feed;
    ASSERT_TRUE(feed.Start({"--name", name, inputFile}));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return feed.Exited(); }));
    EXPECT_EQ(feed.ExitCode(), 1);
    EXPECT_EQ(feed.Output(), Summary(0, 0) + "0\n");
    const std::string errors = feed.Errors();
    // Standard error holds only this line: the tool stops instead of waiting for room.
    EXPECT_EQ(errors, "playback-feed: <PB-INDEX> bad index: write 0, read 70000\n") << "reported once";
    EXPECT_EQ(raw.WriteIndex(), 0u);
}

TEST_F(PlaybackTest, ASecondFeedIsRefusedAndTheFirstFeedsEveryByte)
{
    const std::vector<char> data = Pattern(1 << 20, 8);
    WriteInput(data);
    // The second feed's file uses a different seed from the first's.
    WriteInput(Pattern(100000, 9), otherFile);
    SAttachedConsumer consumer(name);
    ASSERT_TRUE(consumer.Attach());
    CRawBlock& raw = consumer.raw;
    CFrameStandIn& frame = consumer.frame;

    CFeedProcess first;
    // No dropping, so once the ring is full this tool waits for room.
    ASSERT_TRUE(first.Start({"--name", name, inputFile}));
    // Nothing is read yet, so a full ring shows the first is feeding and waits for room.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return raw.WriteIndex() == 65535; }));
    // It drops what does not fit rather than wait for room, so it ends whatever it decides, and
    // the first cannot finish before it has.
    CFeedProcess second;
    ASSERT_TRUE(second.Start({"--name", name, "--drop", otherFile}));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return second.Exited(); }));
    // Refused with exit code 1.
    EXPECT_EQ(second.ExitCode(), 1);
    EXPECT_EQ(second.Errors(), "playback-feed: " + FedBy(first.Pid()) + "\n");
    // Refused before writing anything, so not even a summary line is printed.
    EXPECT_EQ(second.Output(), "");

    // Done when the first tool has exited and the consumer has caught up, with the read index
    // equal to the write index.
    ASSERT_TRUE(PumpUntil([&] { return first.Exited() && raw.ReadIndex() == raw.WriteIndex(); }))
        << frame.received.size() << " bytes arrived";
    EXPECT_EQ(first.ExitCode(), 0) << first.Errors();
    EXPECT_EQ(first.Output().rfind(Summary(data.size(), 0), 0), 0u);
    // Every byte of the first feed arrived and none of the second's.
    EXPECT_EQ(frame.received.size(), data.size());
    EXPECT_TRUE(frame.received == data) << "the stream arrives byte for byte";
}

TEST_F(PlaybackTest, AProducerThatDiedLeavesItsPlaceFree)
{
    WriteInput(Pattern(200000, 10));
    CRawBlock raw(name);
    CPlaybackProducer next(name);
    std::string error;
    CFeedProcess feed;
    ASSERT_TRUE(feed.Start({"--name", name, inputFile}));
    // With no consumer it fills the ring and waits for room, holding its place.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return raw.Map() && raw.WriteIndex() == 65535; }));
    // Refused while the tool is alive and holding its place.
    EXPECT_FALSE(next.Open(error));
    EXPECT_EQ(error, FedBy(feed.Pid()));

    // With the holder killed, the next producer's open succeeds even though the tool never called
    // Close.
    feed.Kill();
    EXPECT_TRUE(next.Open(error)) << error;
    EXPECT_EQ(next.Refusal(), "");
}

TEST_F(PlaybackTest, TheToolRefusesBadNumbers)
{
    // A one-byte input, so only the arguments can make the tool fail.
    WriteInput({'x'});
    // Each list is expected to be refused: a zero rate, a rate with trailing characters, a chunk
    // of 65536, a negative chunk, an interval together with a rate, an empty wait value, and no
    // input file.
    const std::vector<std::vector<std::string>> cases = {
        {"--rate", "0", inputFile},
        {"--rate", "12x", inputFile},
        {"--chunk", "65536", inputFile},
        {"--chunk", "-1", inputFile},
        {"--interval", "5", "--rate", "100", inputFile},
        {"--wait-consumer", "", inputFile},
        {"--name", name},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        CFeedProcess feed;
        ASSERT_TRUE(feed.Start(args));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return feed.Exited(); }));
        // Exit code 2 for argument errors, unlike 1 for failures while feeding.
        EXPECT_EQ(feed.ExitCode(), 2);
        EXPECT_EQ(feed.Output(), "");
        EXPECT_NE(feed.Errors().find("usage:"), std::string::npos);
    }
}

} // namespace
