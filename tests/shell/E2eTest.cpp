// The program end to end: pelmora on the offscreen platform against the simulated receiver on a
// pseudo-terminal, stopped by a signal; and the same road in-process, down to the decoders.
#include "AppTestSupport.h"
#include "../support/ChildProcess.h"

#include "decode/DataObjectMgr.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtPump.h"
#include "resources/Resources.h"
#include "shell/MainWindow.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TempDir.h"

#include <QApplication>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace {

using CChild = CChildProcess;

// A configuration folder of the program's own, with its folder for the profile.
class CTempConfig {
public:
    CTempConfig()
    {
        if (m_dir.Make("pelmora-e2e"))
            mkdir((m_dir.Path() + "/pelmora").c_str(), 0700);
    }
    const std::string& Dir() const { return m_dir.Path(); }
    std::string Profile() const { return m_dir.Path() + "/pelmora/pelmora.ini"; }

private:
    testsupport::CTempDir m_dir;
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
    testsupport::EnsureQtApp<QApplication>("pelmora_e2e_tests");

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

    EXPECT_TRUE(testsupport::SpinUntil([] { return theDataObjectMgr.IsMessageActive(3, TRUE); }, 30000))
        << "no message 1 reached the decoders";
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
