// The simulator program on a pseudo-terminal, opened as the program opens a serial port.
#include "decode/BinFrame.h"
#include "decode/MsgLayouts.h"
#include "platform/LittleEndian.h"
#include "platform/Profile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Generous: the CI machine may be slow and busy; nothing here measures time.
constexpr auto kPatience = std::chrono::seconds(60);

// The simulator, with the terminal path it prints first.
class CSimProcess : public CChildProcess {
public:
    bool Start(const std::vector<std::string>& args) { return CChildProcess::Start(RECEIVER_SIM_PATH, args, {}, &m_path); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

class CTerminal {
public:
    explicit CTerminal(const std::string& path) : m_fd(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        termios t{};
        if (m_fd >= 0 && tcgetattr(m_fd, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(m_fd, TCSANOW, &t);
        }
    }
    ~CTerminal()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool IsOpen() const { return m_fd >= 0; }

    bool Send(const std::string& s) { return write(m_fd, s.data(), s.size()) == ssize_t(s.size()); }

    // Reads into the buffer until `done` holds or patience runs out.
    bool ReadUntil(const std::function<bool(const std::string&)>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!done(m_in)) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            char buf[1024];
            const ssize_t n = read(m_fd, buf, sizeof buf);
            if (n > 0)
                m_in.append(buf, std::size_t(n));
        }
        return true;
    }
    std::string& In() { return m_in; }

private:
    int m_fd;
    std::string m_in;
};

// The message-1 frames in a stream, checked whole.
std::vector<std::string> Msg1Frames(const std::string& s)
{
    std::vector<std::string> frames;
    for (std::size_t i = s.find("$BIN"); i != std::string::npos && i + 12 <= s.size(); i = s.find("$BIN", i + 1)) {
        const WORD id = le::U16(s.data(), i + 4);
        const WORD n = le::U16(s.data(), i + 6);
        if (id == 1 && n == 52 && i + 64 <= s.size())
            frames.push_back(s.substr(i, 64));
    }
    return frames;
}

} // namespace

TEST(SimPty, AnswersTheIdentityQueryAndSendsMessage1OnceASecond)
{
    CSimProcess sim;
    ASSERT_TRUE(sim.Start({"--seed", "11"}));
    CTerminal term(sim.Path());
    ASSERT_TRUE(term.IsOpen()) << sim.Path();

    ASSERT_TRUE(term.Send("$JI\r"));
    ASSERT_TRUE(term.ReadUntil([](const std::string& in) {
        const std::size_t at = in.find("$>JI,");
        return at != std::string::npos && in.find("\r\n", at) != std::string::npos;
    }));
    term.In().clear();

    ASSERT_TRUE(term.Send("$JBIN,1,1\r"));
    ASSERT_TRUE(term.ReadUntil([](const std::string& in) { return Msg1Frames(in).size() >= 3; }));
    EXPECT_NE(term.In().find("$>JBIN,1,1,OK\r\n"), std::string::npos);
    const std::vector<std::string> frames = Msg1Frames(term.In());
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const BYTE* f = reinterpret_cast<const BYTE*>(frames[k].data());
        EXPECT_TRUE(CheckBinFrame(f, frames[k].size()));
        if (k > 0) { // once a second of receiver time
            const BYTE* before = reinterpret_cast<const BYTE*>(frames[k - 1].data());
            EXPECT_DOUBLE_EQ(layout::msg1::Seconds(f) - layout::msg1::Seconds(before), 1.0);
        }
    }
}

// The link and the profile entry stand once the terminal's path is printed, and the link goes
// when the program ends, whether stopped or hanging up by itself. The link is read only while the
// program is sure to run: a hang-up one second on may come before a busy machine gets to it.
TEST(SimPty, LinksWritesTheProfileAndTakesTheLinkAlongWhenItEnds)
{
    for (const bool hangUp : {false, true}) {
        SCOPED_TRACE(hangUp ? "hanging up" : "stopped");
        testsupport::CTempDir temp;
        ASSERT_TRUE(temp.Make("simpty"));
        const std::string& dir = temp.Path();
        const std::string link = dir + "/receiver";
        const std::string ini = dir + "/pelmora.ini";
        std::vector<std::string> args = {"--link", link, "--profile", ini, "--com", "7"};
        if (hangUp)
            args.insert(args.end(), {"--hangup", "1"});
        CSimProcess sim;
        ASSERT_TRUE(sim.Start(args));
        EXPECT_EQ(platform::CProfile(ini).GetString("ComPorts", "COM7", ""), link);

        if (hangUp) {
            EXPECT_EQ(sim.WaitExit(), 0) << "it ends by itself";
        } else {
            char target[256] = {};
            const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
            ASSERT_GT(n, 0);
            EXPECT_EQ(std::string(target, std::size_t(n)), sim.Path());
            const int status = sim.Signal(SIGTERM);
            ASSERT_TRUE(status != -1 && WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
        EXPECT_NE(access(link.c_str(), F_OK), 0);
    }
}

TEST(SimPty, RecordsSimulatedSecondsToAFile)
{
    testsupport::CTempDir temp;
    ASSERT_TRUE(temp.Make("simpty"));
    const std::string file = temp.Path() + "/rec.bin";
    CSimProcess sim;
    // A record run prints nothing and ends; Start fails on the missing path line.
    EXPECT_FALSE(sim.Start({"--record", file, "--seconds", "3", "--seed", "5"}));
    EXPECT_EQ(sim.WaitExit(), 0);
    EXPECT_EQ(Msg1Frames(testsupport::ReadFile(file)).size(), 3u);
}
