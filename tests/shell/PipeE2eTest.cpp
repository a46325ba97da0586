// The program end to end with a binary log it may not or cannot write: a named pipe nobody reads,
// one whose reader goes away, a file another running program logs to, the program's own settings
// file. Each is refused or stopped with its reason on the debug output, and the program runs on
// and ends in order on SIGTERM.
#include "decode/BinFrame.h"
#include "platform/Profile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileText.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/SimOnPty.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A folder of the test's own holding the program's configuration folder and the files it logs to.
class CTestFolder {
public:
    CTestFolder()
    {
        if (m_dir.Make("pelmora-pipe-e2e"))
            std::filesystem::create_directories(m_dir.Path() + "/config/pelmora");
    }
    bool Made() const { return !m_dir.Path().empty(); }
    std::string File(const std::string& name) const { return m_dir.Path() + "/" + name; }
    std::string ConfigHome() const { return m_dir.Path() + "/config"; }
    std::string Profile() const { return ConfigHome() + "/pelmora/pelmora.ini"; }

private:
    testsupport::CTempDir m_dir;
};

// The program on the offscreen platform with its standard error in a file.
class CProgram {
public:
    CProgram(const CTestFolder& folder, const std::string& name) : m_folder(folder), m_errors(folder.File(name + ".err"))
    {
    }

    bool Start(const std::vector<std::string>& args)
    {
        std::vector<std::string> shellArgs = {"-c", "e=$1; shift; exec \"$0\" \"$@\" 2>\"$e\"", PELMORA_PATH, m_errors};
        shellArgs.insert(shellArgs.end(), args.begin(), args.end());
        return m_process.Start("/bin/sh", shellArgs,
                               {"XDG_CONFIG_HOME=" + m_folder.ConfigHome(), "QT_QPA_PLATFORM=offscreen"});
    }

    // Start-up is over once the timer asks the receiver who it is: the command line has been
    // carried out and told, and the window shown. False when the program ended first or hung.
    bool Up(const testsupport::CSimOnPty& sim)
    {
        testsupport::WaitUntil([&] { return sim.Count("$JI") > 0 || !m_process.Running(); });
        if (sim.Count("$JI") > 0)
            return true;
        // A program stuck in an open() does not end on SIGTERM.
        if (m_process.Running())
            m_process.Signal(SIGKILL);
        return false;
    }

    bool Running() { return m_process.Running(); }
    std::string Errors() const { return testsupport::ReadFile(m_errors); }
    bool Told(const std::string& line) const { return Errors().find(line + "\n") != std::string::npos; }

    // How the program ended, for a failure's message.
    std::string Ending()
    {
        const int status = m_process.WaitStatus();
        std::string text = "status " + std::to_string(status);
        if (status != -1 && WIFSIGNALED(status))
            text += " (signal " + std::to_string(WTERMSIG(status)) + ")";
        return text + "; standard error: " + Errors();
    }

    // SIGTERM ends the program with status 0.
    void ExpectEndsInOrder()
    {
        const int status = m_process.Signal(SIGTERM);
        if (status == -1)
            m_process.Signal(SIGKILL);
        ASSERT_NE(status, -1) << "pelmora did not stop";
        ASSERT_TRUE(WIFEXITED(status)) << Ending();
        EXPECT_EQ(WEXITSTATUS(status), 0) << Errors();
    }

private:
    const CTestFolder& m_folder;
    std::string m_errors;
    CChildProcess m_process;
};

long long FileSize(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Waits for the program's text log to grow past `size`: the program still logs.
void ExpectTextLogGrows(CProgram& program, const std::string& log, long long size)
{
    testsupport::WaitUntil([&] { return FileSize(log) > size || !program.Running(); });
    ASSERT_TRUE(program.Running()) << "pelmora ended: " << program.Ending();
    EXPECT_GT(FileSize(log), size) << "the text log stopped";
}

// A profile with the receivers' terminals on the ports.
std::vector<std::string> WriteProfile(const std::string& path, const std::vector<std::pair<int, std::string>>& ports)
{
    platform::CProfile profile(path);
    for (const auto& [com, terminal] : ports)
        EXPECT_TRUE(profile.WriteString("ComPorts", "COM" + std::to_string(com), terminal));
    return testsupport::Lines(testsupport::ReadFile(path));
}

// The profile holds every line it was given and the settings the program saves as it ends.
void ExpectProfileWholeAndSaved(const std::string& path, const std::vector<std::string>& given, int com,
                                const std::string& terminal)
{
    const std::vector<std::string> now = testsupport::Lines(testsupport::ReadFile(path));
    for (const std::string& line : given)
        EXPECT_TRUE(std::find(now.begin(), now.end(), line) != now.end()) << "lost \"" << line << '"';
    platform::CProfile profile(path);
    EXPECT_EQ(profile.GetString("ComPorts", "COM" + std::to_string(com), ""), terminal) << "the port is not found";
    EXPECT_EQ(profile.GetInt("CommSettings", "Port", 0), com);
    EXPECT_TRUE(profile.Find("OpenWindows", "AlmanVw")) << "the windows were not saved as the program ended";
}

// A binary log the program refuses as it starts: on a named pipe, or on the settings file.
struct SRefusedCase {
    const char* what;
    bool onSettings; // else on a pipe that no program reads
    const char* reason;
};

void RunRefusedAtStart(const SRefusedCase& c)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.Made());
    testsupport::CSimOnPty sim;
    ASSERT_TRUE(sim.Start());
    const std::vector<std::string> given = WriteProfile(folder.Profile(), {{44, sim.Path()}});
    const std::string binLog = c.onSettings ? folder.Profile() : folder.File("pipe"), log = folder.File("data.log");
    if (!c.onSettings) {
        ASSERT_EQ(mkfifo(binLog.c_str(), 0600), 0);
    }

    CProgram program(folder, "pelmora");
    ASSERT_TRUE(program.Start({"-COM:44", "-LOGB:" + binLog, "-LOG:" + log}));
    ASSERT_TRUE(program.Up(sim)) << "pelmora did not come up: " << program.Ending();
    EXPECT_TRUE(program.Told("Binary log not started (" + std::string(c.reason) + "): " + binLog + "."))
        << program.Errors();
    ExpectTextLogGrows(program, log, FileSize(log));
    program.ExpectEndsInOrder();
    ExpectProfileWholeAndSaved(folder.Profile(), given, 44, sim.Path());
}

// A binary log is refused as it starts: a named pipe that no program reads (which once held the
// window in open() for good), or the program's own settings file (which the log once emptied and
// filled with frames). The reason is told, the text log and the program go on, a SIGTERM ends it
// with status 0 and the settings are saved whole.
TEST(PelmoraPipeE2eTest, ABinaryLogRefusedAtStartLeavesTheProgramRunning)
{
    const SRefusedCase cases[] = {
        {"pipe without a reader", false, "No program reads the pipe"},
        {"settings file", true, "It is the program's settings file"},
    };
    for (const SRefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        RunRefusedAtStart(c);
    }
}

// The program reading the binary log's pipe goes away after a few frames: the log stops with the
// reason (once it was the program that ended, by SIGPIPE), the text log goes on, and a SIGTERM ends
// the program with status 0.
TEST(PelmoraPipeE2eTest, ABinaryLogWhosePipeReaderGoesAwayStopsAndTheProgramRunsOn)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.Made());
    testsupport::CSimOnPty sim;
    ASSERT_TRUE(sim.Start());
    WriteProfile(folder.Profile(), {{44, sim.Path()}});
    const std::string pipe = folder.File("pipe"), log = folder.File("data.log");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    CProgram program(folder, "pelmora");
    ASSERT_TRUE(program.Start({"-COM:44", "-LOGB:" + pipe, "-LOG:" + log}));
    // Read until a whole frame has come through the pipe.
    std::string got;
    const auto wholeFrame = [&] {
        for (auto at = got.find("$BIN"); at != std::string::npos; at = got.find("$BIN", at + 1))
            if (CheckBinFrame(reinterpret_cast<const BYTE*>(got.data() + at), got.size() - at))
                return true;
        return false;
    };
    testsupport::WaitUntil([&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
            got.append(buffer, std::size_t(n));
        return wholeFrame() || !program.Running();
    });
    ::close(reader);
    ASSERT_TRUE(wholeFrame()) << "no frame came through the pipe; " << got.size() << " bytes";

    const std::string stopped = "Binary log stopped (Broken pipe): " + pipe + ".";
    testsupport::WaitUntil([&] { return program.Told(stopped) || !program.Running(); });
    ASSERT_TRUE(program.Running()) << "pelmora ended: " << program.Ending();
    ASSERT_TRUE(program.Told(stopped)) << program.Errors();
    ExpectTextLogGrows(program, log, FileSize(log));
    program.ExpectEndsInOrder();
}

// Whole records of the receiver's stream from the start: frames that pass their check and text
// lines; only the last may be unfinished (the port hands on bytes as they come, so the log may end
// inside a frame). Empty when whole, else where and what.
std::string FirstBrokenRecord(const std::string& stream)
{
    std::size_t at = 0;
    while (at < stream.size()) {
        const std::string_view rest = std::string_view(stream).substr(at);
        if (rest.starts_with("$BIN") || std::string_view("$BIN").starts_with(rest)) {
            if (rest.size() < std::size_t(kBinHeaderLength))
                return std::string();
            const std::size_t length = std::size_t(BYTE(rest[6])) | std::size_t(BYTE(rest[7])) << 8;
            if (rest.size() < length + kBinFrameOverhead)
                return std::string();
            if (!CheckBinFrame(reinterpret_cast<const BYTE*>(rest.data()), rest.size()))
                return "a broken frame at " + std::to_string(at);
            at += length + kBinFrameOverhead;
        } else if (rest.starts_with('$')) {
            const std::size_t end = rest.find("\r\n");
            if (end == std::string_view::npos)
                return std::string();
            at += end + 2;
        } else {
            return "no record at " + std::to_string(at) + ": \"" + std::string(rest.substr(0, 32)) + '"';
        }
    }
    return std::string();
}

// Two programs on two receivers, both told to log to one binary file: the second is refused with
// the reason, and the first's log is kept as it writes it (once the second's open emptied it and
// both wrote). Each receiver names itself with its own unit number, which tells their bytes apart.
TEST(PelmoraOneWriterE2eTest, ASecondProgramIsRefusedTheBinaryLogTheFirstWrites)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.Made());
    receiver_sim::SSimConfig firstConfig, secondConfig;
    secondConfig.seed = 2;
    testsupport::CSimOnPty firstSim(firstConfig), secondSim(secondConfig);
    ASSERT_TRUE(firstSim.Start());
    ASSERT_TRUE(secondSim.Start());
    WriteProfile(folder.Profile(), {{50, firstSim.Path()}, {51, secondSim.Path()}});
    const std::string binLog = folder.File("same.bin");
    const std::string firstId = "$>JI,100001,", secondId = "$>JI,100002,";

    CProgram first(folder, "first");
    ASSERT_TRUE(first.Start({"-COM:50", "-LOGB:" + binLog}));
    ASSERT_TRUE(first.Up(firstSim)) << "the first did not come up: " << first.Ending();
    testsupport::WaitUntil(
        [&] { return testsupport::ReadFile(binLog).find(firstId) != std::string::npos || !first.Running(); });
    const std::string kept = testsupport::ReadFile(binLog);
    ASSERT_NE(kept.find(firstId), std::string::npos) << "the first logged no identity: " << first.Ending();

    // The size is watched while the second starts: an open that empties the file shows there.
    CProgram second(folder, "second");
    ASSERT_TRUE(second.Start({"-COM:51", "-LOGB:" + binLog}));
    long long size = static_cast<long long>(kept.size()), smallest = size;
    testsupport::WaitUntil([&] {
        const long long now = FileSize(binLog);
        smallest = std::min(smallest, now);
        size = std::max(size, now);
        return secondSim.Count("$JI") > 0 || !second.Running();
    });
    ASSERT_TRUE(second.Up(secondSim)) << "the second did not come up: " << second.Ending();
    EXPECT_EQ(smallest, static_cast<long long>(kept.size())) << "the file shrank as the second started";
    EXPECT_TRUE(second.Told("Binary log not started (Another program writes it): " + binLog + "."))
        << second.Errors();
    // The first goes on logging.
    testsupport::WaitUntil([&] { return FileSize(binLog) > size || !first.Running(); });
    first.ExpectEndsInOrder();
    second.ExpectEndsInOrder();

    const std::string logged = testsupport::ReadFile(binLog);
    EXPECT_GT(static_cast<long long>(logged.size()), size) << "the first stopped logging";
    EXPECT_TRUE(logged.starts_with(kept)) << "the first's bytes were not kept";
    EXPECT_EQ(logged.find(secondId), std::string::npos) << "the second's receiver is in the file";
    EXPECT_EQ(FirstBrokenRecord(logged), "");
}

} // namespace
