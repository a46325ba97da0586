#include "logging/LogFile.h"

#include "platform/DebugOutput.h"
#include "platform/FileErrors.h"
#include "tests/logging/LogsFixture.h"
#include "tests/support/HoldingChild.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using logtest::ReadFile;

// Generous: only a test that waits on a pipe (as a blocking open or write does) reaches it.
constexpr auto kPatience = std::chrono::seconds(60);

// Record i of a stream: a line that says where it belongs, so a lost, doubled or cut record shows.
constexpr unsigned kRecordSize = 100;
std::string Record(unsigned i)
{
    std::string r = std::to_string(i);
    r.resize(kRecordSize - 1, '.');
    return r + '\n';
}

void WriteRecord(CLogFile& file, unsigned i)
{
    const std::string r = Record(i);
    file.Write(r.data(), unsigned(r.size()));
}

// How many records `got` holds when it is the stream's first ones, whole and in order; -1 otherwise.
long WholeRecordsFromStart(const std::string& got)
{
    if (got.size() % kRecordSize != 0)
        return -1;
    for (std::size_t i = 0; i * kRecordSize < got.size(); ++i)
        if (got.compare(i * kRecordSize, kRecordSize, Record(unsigned(i))) != 0)
            return -1;
    return long(got.size() / kRecordSize);
}

// A named pipe in the test's folder, and its reading end once a test opens it (never waiting).
class CFifo {
public:
    explicit CFifo(std::string path) : m_path(std::move(path)) { m_made = ::mkfifo(m_path.c_str(), 0600) == 0; }
    ~CFifo() { CloseReader(); }
    CFifo(const CFifo&) = delete;
    CFifo& operator=(const CFifo&) = delete;

    bool Made() const { return m_made; }
    const char* Path() const { return m_path.c_str(); }
    bool OpenReader()
    {
        if (m_reader < 0)
            m_reader = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        return m_reader >= 0;
    }
    void CloseReader()
    {
        if (m_reader >= 0)
            ::close(m_reader);
        m_reader = -1;
    }
    // All the pipe holds now.
    std::string Drain()
    {
        std::string got;
        char buf[65536];
        for (;;) {
            const ssize_t n = m_reader < 0 ? 0 : ::read(m_reader, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return got;
            got.append(buf, std::size_t(n));
        }
    }

private:
    std::string m_path;
    bool m_made = false;
    int m_reader = -1;
};

// Runs `body` on a thread of its own and gives its result. A body that waits on a pipe is let go by
// calling `release` until it ends, and the test fails instead of hanging.
template <typename Body>
auto WithoutWaiting(Body body, const std::function<void()>& release)
{
    auto result = std::async(std::launch::async, body);
    if (result.wait_for(kPatience) != std::future_status::ready) {
        ADD_FAILURE() << "waited on the pipe";
        while (result.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            release();
    }
    return result.get();
}

// A log of another process: it opens `path` through CLogFile, writes `bytes` and holds the file until
// released (or until this process ends).
bool StartLogOfAnotherProcess(testsupport::CHoldingChild& child, const std::string& path, const std::string& bytes)
{
    return child.Start([&] {
        static CLogFile log("bin"); // kept open until the child ends
        return log.Open(path.c_str(), FALSE) && log.WriteString(bytes.c_str());
    });
}

class LogFileTest : public logtest::LogsTest {
protected:
    void TearDown() override
    {
        CLogFile::SetBrowseDialog(nullptr);
        LogsTest::TearDown();
    }
};

TEST_F(LogFileTest, ExtensionIsStoredWithoutItsDotAndCutToFive)
{
    const struct {
        const char* given;
        const char* stored;
    } cases[] = {{nullptr, "log"}, {"", "log"}, {".", "log"}, {".bin", "bin"}, {"bin", "bin"}, {"abcdefgh", "abcde"}};
    for (const auto& c : cases) {
        CLogFile file(c.given);
        EXPECT_STREQ(file.GetExtension(), c.stored) << (c.given ? c.given : "(null)");
    }
}

TEST_F(LogFileTest, BrowseAsksForTheExtensionsFilesAndKeepsCancelledNamesEmpty)
{
    CLogFile file("bin");
    const CLogFile::SBrowseRequest request = file.MakeBrowseRequest();
    EXPECT_EQ(request.filter, "bin Files (*.bin)|*.bin|All Files (*.*)|*.*||");
    EXPECT_EQ(request.initialName, "*.bin");
    EXPECT_EQ(request.defaultExtension, "bin");

    std::string name = "old";
    EXPECT_FALSE(file.BrowseFileName(&name)); // no dialog at all
    EXPECT_EQ(name, "");

    std::string answer;
    CLogFile::SetBrowseDialog([&](const CLogFile::SBrowseRequest&, std::string& path) {
        path = answer;
        return !answer.empty();
    });
    name = "old";
    EXPECT_FALSE(file.BrowseFileName(&name));
    EXPECT_EQ(name, "");
    answer = dir + "/run.bin";
    EXPECT_TRUE(file.BrowseFileName(&name));
    EXPECT_EQ(name, answer);
}

TEST_F(LogFileTest, OpenReplacesOrAppendsAndWritesOnlyWhileOpen)
{
    const std::string path = dir + "/a.log";
    CLogFile file;
    EXPECT_FALSE(file.WriteString("dropped"));
    file.Write("dropped", 7);

    ASSERT_TRUE(file.Open(path.c_str(), FALSE));
    EXPECT_TRUE(file.WriteString("first\r\n"));
    file.Write("\x00\x01", 2);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(ReadFile(path), std::string("first\r\n\x00\x01", 9));

    ASSERT_TRUE(file.Open(path.c_str(), TRUE));
    file.WriteString("more");
    file.Close();
    EXPECT_EQ(ReadFile(path), std::string("first\r\n\x00\x01more", 13));

    ASSERT_TRUE(file.Open(path.c_str(), FALSE));
    file.Close();
    EXPECT_EQ(ReadFile(path), "");
}

TEST_F(LogFileTest, OpeningAnOpenWriterClosesTheOldFileEvenWhenTheNewOneFails)
{
    const std::string path = dir + "/a.log";
    CLogFile file;
    ASSERT_TRUE(file.Open(path.c_str(), FALSE));
    EXPECT_FALSE(file.Open((dir + "/no/such/folder/b.log").c_str(), FALSE));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.LastError(), ENOENT);
    file.WriteString("lost");
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_FALSE(file.Open("", FALSE));
    EXPECT_FALSE(file.Open(nullptr, FALSE));
}

TEST_F(LogFileTest, SameFileIsFoundUnderAnotherName)
{
    const std::string path = dir + "/a.log";
    CLogFile file;
    EXPECT_FALSE(file.IsSameFile(path.c_str()));
    ASSERT_TRUE(file.Open(path.c_str(), FALSE));
    ASSERT_EQ(symlink(path.c_str(), (dir + "/link.log").c_str()), 0);
    EXPECT_TRUE(file.IsSameFile(path.c_str()));
    EXPECT_TRUE(file.IsSameFile((dir + "/link.log").c_str()));
    EXPECT_TRUE(file.IsSameFile((dir + "/./a.log").c_str()));
    EXPECT_FALSE(file.IsSameFile((dir + "/b.log").c_str()));
}

// In a child process with a file-size limit: the record that hits it is taken back whole (the file
// ends on the last whole record), the writer closes and leaves one error to report; the process is
// not killed by the limit's signal. Records that fail at their first byte or part-way, and one
// bigger than the limit.
TEST_F(LogFileTest, AFailedWriteTakesItsRecordBackClosesTheFileAndIsReportedOnce)
{
    const struct {
        unsigned record;
        int failsAt;
        std::size_t kept;
    } cases[] = {{1000, 4, 4000}, {1024, 4, 4096}, {5000, 0, 0}};
    for (const auto& c : cases) {
        const std::string path = dir + "/full" + std::to_string(c.record) + ".bin";
        const int code = testsupport::RunWithFileSizeLimit(4096, [&] {
            CLogFile file("bin");
            if (!file.Open(path.c_str(), FALSE))
                return 10;
            const std::string block(c.record, 'x');
            int failedAt = -1;
            for (int i = 0; i < 10 && failedAt < 0; ++i) {
                file.Write(block.data(), unsigned(block.size()));
                if (!file.IsOpen())
                    failedAt = i;
            }
            int bits = 0;
            if (failedAt != c.failsAt)
                bits |= 1;
            if (file.TakeWriteError() != EFBIG)
                bits |= 2;
            if (file.TakeWriteError() != 0)
                bits |= 4;
            file.Write(block.data(), unsigned(block.size()));
            if (file.TakeWriteError() != 0)
                bits |= 8;
            return bits;
        });
        EXPECT_EQ(code, 0) << c.record;
        EXPECT_EQ(logtest::ReadFile(path).size(), c.kept) << c.record;
    }
}

// A pipe that nobody reads would keep a blocking open waiting for a reader for ever.
TEST_F(LogFileTest, APipeNobodyReadsIsRefusedAtOnceWithItsReason)
{
    CFifo fifo(dir + "/nobody.fifo");
    ASSERT_TRUE(fifo.Made());
    for (const BOOL append : {FALSE, TRUE}) {
        CLogFile file("bin");
        EXPECT_FALSE(WithoutWaiting([&] { return file.Open(fifo.Path(), append); }, [&] { fifo.OpenReader(); }));
        EXPECT_EQ(file.LastError(), file_error::kNoPipeReader) << append;
    }
    EXPECT_EQ(FileErrorText(file_error::kNoPipeReader), "No program reads the pipe");
}

// A reader that goes away stops the log with EPIPE, whether the record that meets it goes straight to
// the pipe or behind bytes held for it, and SIGPIPE kills nobody: in a child process, which it would
// kill instead of the test. The alarm only ends a child that waits on the pipe.
TEST_F(LogFileTest, APipeWhoseReaderLeavesStopsTheLogWithBrokenPipeAndTheProcessLives)
{
    const struct {
        const char* what;
        bool held;
    } cases[] = {{"straight to the pipe", false}, {"behind held bytes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFifo fifo(dir + "/left-" + std::to_string(c.held) + ".fifo");
        ASSERT_TRUE(fifo.Made());
        const int code = testsupport::RunWithFileSizeLimit(RLIM_INFINITY, [&] {
            ::alarm(unsigned(kPatience.count()));
            CLogFile file("bin");
            if (!fifo.OpenReader() || !file.Open(fifo.Path(), FALSE))
                return 64;
            unsigned next = 0;
            WriteRecord(file, next++);
            while (c.held && file.Held() == 0 && next < 100000)
                WriteRecord(file, next++);
            if (c.held == (file.Held() == 0))
                return 65;
            fifo.CloseReader();
            WriteRecord(file, next++);
            int bits = 0;
            if (file.IsOpen())
                bits |= 1;
            if (file.TakeWriteError() != EPIPE)
                bits |= 2;
            if (file.LastError() != EPIPE || file.Held() != 0)
                bits |= 4;
            return bits;
        });
        EXPECT_EQ(code, 0);
    }
    EXPECT_EQ(FileErrorText(EPIPE), "Broken pipe");
}

TEST_F(LogFileTest, APipeWhoseReaderStallsIsNotWaitedForAndGetsEveryRecordInOrderWhenItResumes)
{
    CFifo fifo(dir + "/slow.fifo");
    ASSERT_TRUE(fifo.Made() && fifo.OpenReader());
    CLogFile file("txt");
    ASSERT_TRUE(file.Open(fifo.Path(), FALSE));
    std::string got;
    unsigned next = 0;
    // Far more than any pipe takes; the rest is held.
    const std::size_t stall = 1u << 20;
    EXPECT_TRUE(WithoutWaiting(
        [&] {
            while (file.IsOpen() && file.Held() < stall && next < 100000)
                WriteRecord(file, next++);
            return file.IsOpen() && file.Held() >= stall;
        },
        [&] { got += fifo.Drain(); }));
    // Each later record first hands on what the reader is ready for.
    while (file.IsOpen() && file.Held() > 0 && next < 200000) {
        got += fifo.Drain();
        WriteRecord(file, next++);
    }
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Held(), 0u);
    WriteRecord(file, next++);
    EXPECT_TRUE(file.Close());
    got += fifo.Drain();
    EXPECT_EQ(file.TakeWriteError(), 0);
    EXPECT_EQ(WholeRecordsFromStart(got), long(next)) << got.size() << " bytes";
}

// The reader never comes back: the log ends, when the backlog overflows or the user stops it, without
// waiting, and what reached the pipe is the stream's first records, none of them cut.
TEST_F(LogFileTest, APipeWhoseReaderNeverResumesGetsWholeRecordsUntilTheLogStops)
{
    const struct {
        const char* what;
        bool userStops;
        int error;
    } cases[] = {{"the backlog overflows", false, file_error::kPipeNotRead}, {"the user stops it", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFifo fifo(dir + "/stalled-" + std::to_string(c.userStops) + ".fifo");
        ASSERT_TRUE(fifo.Made() && fifo.OpenReader());
        CLogFile file("txt");
        ASSERT_TRUE(file.Open(fifo.Path(), FALSE));
        unsigned next = 0;
        std::size_t heldBeforeLast = 0, heldAtClose = 0;
        const unsigned most = (file_error::kPipeBacklog + (16u << 20)) / kRecordSize;
        std::string debug;
        auto previous = platform::SetDebugOutputSink([&](std::string_view t) { debug += t; });
        WithoutWaiting(
            [&] {
                while (file.IsOpen() && next < most && !(c.userStops && file.Held() > (256u << 10))) {
                    heldBeforeLast = file.Held();
                    WriteRecord(file, next++);
                }
                heldAtClose = file.Held();
                file.Close();
                return 0;
            },
            [&] { fifo.Drain(); });
        platform::SetDebugOutputSink(std::move(previous));
        // What the user stopped is told; a log the backlog stopped has its reason told by its owner.
        EXPECT_EQ(debug, c.userStops ? std::to_string(heldAtClose) + " bytes a slow reader had not taken were not "
                                                                    "written to " + fifo.Path() + "\n"
                                     : "");
        EXPECT_EQ(file.TakeWriteError(), c.error);
        EXPECT_EQ(file.Held(), 0u);
        if (!c.userStops) {
            EXPECT_EQ(file.LastError(), file_error::kPipeNotRead);
            EXPECT_LE(heldBeforeLast, file_error::kPipeBacklog);
            EXPECT_GT(heldBeforeLast + kRecordSize, file_error::kPipeBacklog) << "not before the backlog is full";
        }
        const std::string got = fifo.Drain();
        EXPECT_GT(WholeRecordsFromStart(got), 0) << got.size() << " bytes";
    }
    EXPECT_EQ(FileErrorText(file_error::kPipeNotRead),
              "The program reading it fell 4 MiB behind; that and all after it were not written");
}

// No open empties a file another program's log writes, and none writes it beside that log.
TEST_F(LogFileTest, AFileALogOfAnotherProcessHoldsIsRefusedAndKeptWhole)
{
    const std::string path = dir + "/shared.bin", link = dir + "/link.bin";
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    testsupport::CHoldingChild other;
    ASSERT_TRUE(StartLogOfAnotherProcess(other, path, "theirs\n"));
    for (const std::string& name : {path, link})
        for (const BOOL append : {FALSE, TRUE}) {
            CLogFile file("bin");
            EXPECT_FALSE(file.Open(name.c_str(), append)) << name << " " << append;
            EXPECT_EQ(file.LastError(), file_error::kTakenByProgram) << name << " " << append;
        }
    EXPECT_EQ(ReadFile(path), "theirs\n");
    EXPECT_EQ(FileErrorText(file_error::kTakenByProgram), "Another program writes it");

    other.Release();
    CLogFile file("bin");
    ASSERT_TRUE(file.Open(path.c_str(), TRUE));
    file.WriteString("ours\n");
    file.Close();
    EXPECT_EQ(ReadFile(path), "theirs\nours\n");

    // A device keeps nothing to spoil, and another program's log on it does not lock it.
    testsupport::CHoldingChild onNull;
    ASSERT_TRUE(StartLogOfAnotherProcess(onNull, "/dev/null", "theirs\n"));
    EXPECT_TRUE(file.Open("/dev/null", FALSE)) << FileErrorText(file.LastError());
}

// Two writers of this program on one file would interleave their records; a device (one terminal
// for two logs) no less.
TEST_F(LogFileTest, AFileAnotherLogOfThisProcessHoldsIsRefusedUnderAnyName)
{
    const std::string path = dir + "/held.bin", soft = dir + "/soft.bin", hard = dir + "/hard.bin";
    CLogFile holder("bin");
    ASSERT_TRUE(holder.Open(path.c_str(), FALSE));
    holder.WriteString("first\n");
    ASSERT_EQ(::symlink(path.c_str(), soft.c_str()), 0);
    ASSERT_EQ(::link(path.c_str(), hard.c_str()), 0);
    for (const std::string& name : {path, soft, hard, dir + "/./held.bin"})
        for (const BOOL append : {FALSE, TRUE}) {
            CLogFile second("bin");
            EXPECT_FALSE(second.Open(name.c_str(), append)) << name << " " << append;
            EXPECT_EQ(second.LastError(), file_error::kTakenByLog) << name << " " << append;
        }
    holder.WriteString("second\n");
    EXPECT_EQ(ReadFile(path), "first\nsecond\n");
    EXPECT_EQ(FileErrorText(file_error::kTakenByLog), "Another log of this program writes it");

    // Once the holder lets go, the file is anyone's.
    holder.Close();
    CLogFile next("bin");
    EXPECT_TRUE(next.Open(soft.c_str(), FALSE));
    EXPECT_EQ(ReadFile(path), "");

    CLogFile onNull("bin"), secondOnNull("bin");
    ASSERT_TRUE(onNull.Open("/dev/null", FALSE));
    EXPECT_FALSE(secondOnNull.Open("/dev/null", TRUE));
    EXPECT_EQ(secondOnNull.LastError(), file_error::kTakenByLog);
}

TEST_F(LogFileTest, TheSettingsFileIsNoLogsUnderAnyName)
{
    ASSERT_TRUE(theProfile().WriteString("CommSettings", "Port", "3"));
    const std::string settings = profile.File(), soft = dir + "/soft.ini", hard = dir + "/hard.ini";
    ASSERT_EQ(::symlink(settings.c_str(), soft.c_str()), 0);
    ASSERT_EQ(::link(settings.c_str(), hard.c_str()), 0);
    const std::string before = ReadFile(settings);
    for (const std::string& name : {settings, soft, hard})
        for (const BOOL append : {FALSE, TRUE}) {
            CLogFile file("txt");
            EXPECT_FALSE(file.Open(name.c_str(), append)) << name << " " << append;
            EXPECT_EQ(file.LastError(), file_error::kSettingsFile) << name << " " << append;
            file.WriteString("log line\n");
        }
    EXPECT_EQ(ReadFile(settings), before);
    EXPECT_EQ(theProfile().GetString("CommSettings", "Port", ""), "3");
    EXPECT_EQ(FileErrorText(file_error::kSettingsFile), "It is the program's settings file");
}

// A terminal named as a log (a serial line to another machine, say) whose peer takes nothing: no
// write waits for it, what it is not ready for is held, and the log closes without waiting either.
TEST_F(LogFileTest, ATerminalThatTakesNothingNeverHoldsTheWriter)
{
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const std::string path = ::ttyname(slave);
    ::close(slave);
    CLogFile file("bin");
    ASSERT_TRUE(file.Open(path.c_str(), FALSE)) << FileErrorText(file.LastError());
    unsigned next = 0;
    EXPECT_TRUE(WithoutWaiting(
        [&] {
            while (file.IsOpen() && file.Held() == 0 && next < 100000)
                WriteRecord(file, next++);
            return file.IsOpen() && file.Held() > 0;
        },
        [&] {
            char drain[4096];
            (void)!::read(master, drain, sizeof drain);
        }));
    EXPECT_TRUE(WithoutWaiting([&] { return file.Close() == TRUE; }, [] {}));
    ::close(master);
}

} // namespace
