// The program end to end: pelmora on the offscreen platform against the simulated receiver on a
// pseudo-terminal, stopped by a signal; and the same road in-process, down to the decoders.
#include "AppTestSupport.h"

#include "decode/DataObjectMgr.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtPump.h"
#include "resources/Resources.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

// Generous: the CI machine may be slow and busy; nothing here measures time.
constexpr auto kPatience = std::chrono::seconds(60);

class CChild {
public:
    ~CChild() { Stop(); }

    // Starts `path` with `args` and extra environment entries; with `firstLine`, waits for the
    // first line of its standard output.
    bool Start(const char* path, const std::vector<std::string>& args, const std::vector<std::string>& env,
               std::string* firstLine = nullptr)
    {
        int out[2];
        if (pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv = {const_cast<char*>(path)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> envStrings = env;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            const std::string name = entry.substr(0, entry.find('=') + 1);
            bool overridden = false;
            for (const std::string& mine : env)
                overridden = overridden || mine.rfind(name, 0) == 0;
            if (!overridden)
                envStrings.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& s : envStrings)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        const int rc = posix_spawn(&m_pid, path, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            m_pid = 0;
            return false;
        }
        m_stdout = out[0];
        if (!firstLine)
            return true;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        std::string line;
        while (line.empty() || line.back() != '\n') {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pollfd p{m_stdout, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            char c;
            if (read(m_stdout, &c, 1) != 1)
                return false;
            line += c;
        }
        line.pop_back();
        *firstLine = line;
        return true;
    }

    bool Running()
    {
        if (m_pid == 0)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_status = status;
            m_pid = 0;
            return false;
        }
        return true;
    }

    // Sends `sig` and waits for the end; the wait status, or -1 when it did not end in time.
    int Signal(int sig)
    {
        if (m_pid == 0)
            return m_status;
        kill(m_pid, sig);
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = 0;
                m_status = status;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    void Stop()
    {
        if (m_pid != 0 && Signal(SIGTERM) == -1) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = 0;
        }
        if (m_stdout >= 0)
            close(m_stdout);
        m_stdout = -1;
    }

private:
    pid_t m_pid = 0;
    int m_stdout = -1;
    int m_status = -1;
};

class CTempConfig {
public:
    CTempConfig()
    {
        char dir[] = "/tmp/pelmora-e2e-XXXXXX";
        m_dir = mkdtemp(dir) ? dir : "";
        mkdir((m_dir + "/pelmora").c_str(), 0700);
    }
    ~CTempConfig()
    {
        std::remove(Profile().c_str());
        rmdir((m_dir + "/pelmora").c_str());
        rmdir(m_dir.c_str());
    }
    const std::string& Dir() const { return m_dir; }
    std::string Profile() const { return m_dir + "/pelmora/pelmora.ini"; }

private:
    std::string m_dir;
};

struct SStopCase {
    int signal;
    int com;
};

TEST(PelmoraE2eTest, ReceivesFromTheSimulatorAndStopsCleanlyOnSignal)
{
    for (const SStopCase c : {SStopCase{SIGTERM, 41}, SStopCase{SIGINT, 42}}) {
        SCOPED_TRACE(c.signal);
        CTempConfig config;
        ASSERT_FALSE(config.Dir().empty());
        CChild sim;
        std::string pty;
        ASSERT_TRUE(sim.Start(RECEIVER_SIM_PATH, {"--profile", config.Profile(), "--com", std::to_string(c.com), "--all"},
                              {}, &pty));
        ASSERT_FALSE(pty.empty());

        CChild program;
        ASSERT_TRUE(program.Start(PELMORA_PATH, {"-COM:" + std::to_string(c.com)},
                                  {"XDG_CONFIG_HOME=" + config.Dir(), "QT_QPA_PLATFORM=offscreen"}));
        std::this_thread::sleep_for(std::chrono::seconds(3));
        ASSERT_TRUE(program.Running()) << "pelmora ended by itself";
        const int status = program.Signal(c.signal);
        ASSERT_NE(status, -1) << "pelmora did not stop";
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);

        platform::CProfile profile(config.Profile());
        EXPECT_EQ(profile.GetInt("CommSettings", "Port", 0), c.com);
        EXPECT_EQ(profile.GetInt("CommSettings", "Baud", 0), 19200);
        EXPECT_EQ(profile.GetKeys("OpenWindows").size(), 18u);
    }
}

TEST(PelmoraE2eTest, InProcessBytesReachTheDecoders)
{
    static int argc = 1;
    static char name[] = "pelmora_e2e_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);

    apptest::CScopedProfile profile;
    CChild sim;
    std::string pty;
    ASSERT_TRUE(sim.Start(RECEIVER_SIM_PATH, {"--profile", profile.Path(), "--com", "43", "--all"}, {}, &pty));

    platform::CQtMessagePump pump;
    platform::CQtTimers timers;
    CMainWindow* window = nullptr;
    std::vector<std::string> boxes;
    CPelmoraApp app(DefaultAppSeams(), [&](CPelmoraApp& a) {
        auto w = std::make_unique<CMainWindow>(a);
        w->SetMessageBoxHook([&](const std::string& text, const std::string&, UINT) {
            boxes.push_back(text);
            return IDOK;
        });
        window = w.get();
        return w;
    });
    const char* args[] = {"pelmora", "-COM:43"};
    ASSERT_TRUE(app.InitInstance(2, args));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(window->PaneText(res::ID_INDICATOR_PORT), "COM43, 19200");

    QElapsedTimer t;
    t.start();
    while (!theDataObjectMgr.IsMessageActive(3, TRUE) && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(theDataObjectMgr.IsMessageActive(3, TRUE)) << "no message 1 reached the decoders";
    window->UpdateCommandUI();
    const QString connection = window->PaneText(res::ID_INDICATOR_CONNECTION);
    EXPECT_NE(connection, "No Communication");
    EXPECT_NE(connection, "Not Connected");
    EXPECT_TRUE(window->Action(res::ID_DISCONNECT)->isEnabled());

    window->close();
    app.DestroyMainWindow();
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(theProfile().GetInt("CommSettings", "Port", 0), 43);
}

} // namespace
