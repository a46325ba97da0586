// The program end to end: pelmora on the offscreen platform against the simulated receiver on a
// pseudo-terminal, stopped by a signal; and the same road in-process, down to the decoders.
#include "AppTestSupport.h"
#include "../support/ChildProcess.h"

#include "decode/DataObjectMgr.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtPump.h"
#include "resources/Resources.h"
#include "shell/MainWindow.h"
#include "tests/support/FileText.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/SimOnPty.h"
#include "tests/support/TempDir.h"

#include <QApplication>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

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

// When the test sends the signal: the moments of start-up a user can hit with Ctrl+C.
enum class EWhen {
    kAtExec,         // before main has run (held pending across exec)
    kFirstCommand,   // the port is open and the program has begun asking the receiver
    kViewsAsked,     // start-up is over: the reopened views have asked for their messages
};

struct SStopCase {
    int signal;
    EWhen when;
};

// Waits until the receiver has got `command` (any command when empty); false when it never came.
bool ReceiverGets(const testsupport::CSimOnPty& sim, const std::string& command, CChild& program)
{
    auto got = [&] { return command.empty() ? !sim.Commands().empty() : sim.Count(command) > 0; };
    testsupport::WaitUntil([&] { return got() || !program.Running(); });
    return got();
}

// Ctrl+C or SIGTERM at any moment of start-up ends the program in order: exit status 0, the views
// switched their messages off, the profile saved whole with the windows that were open, and the
// text log ending on a whole line.
TEST(PelmoraE2eTest, ASignalAtAnyMomentOfStartUpEndsTheProgramInOrder)
{
    const SStopCase cases[] = {
        {SIGTERM, EWhen::kAtExec},       {SIGINT, EWhen::kAtExec},     {SIGINT, EWhen::kFirstCommand},
        {SIGTERM, EWhen::kFirstCommand}, {SIGTERM, EWhen::kViewsAsked}, {SIGINT, EWhen::kViewsAsked},
    };
    for (const SStopCase c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal << " at moment " << int(c.when));
        CTempConfig config;
        ASSERT_FALSE(config.Dir().empty());
        testsupport::CSimOnPty sim;
        ASSERT_TRUE(sim.Start());
        {
            platform::CProfile profile(config.Profile());
            ASSERT_TRUE(profile.WriteString("ComPorts", "COM44", sim.Path()));
            ASSERT_TRUE(profile.WriteInt("OpenWindows", "AutoOpen", 1));
            ASSERT_TRUE(profile.WriteInt("OpenWindows", "AlmanVw", 1));
        }
        const std::string log = config.Dir() + "/data.log";

        CChild program;
        if (c.when == EWhen::kAtExec)
            program.BlockAtStart({c.signal});
        ASSERT_TRUE(program.Start(PELMORA_PATH, {"-COM:44", "-LOG:" + log},
                                  {"XDG_CONFIG_HOME=" + config.Dir(), "QT_QPA_PLATFORM=offscreen"}));
        if (c.when == EWhen::kFirstCommand) {
            ASSERT_TRUE(ReceiverGets(sim, "", program)) << "no command reached the receiver";
        } else if (c.when == EWhen::kViewsAsked) {
            ASSERT_TRUE(ReceiverGets(sim, "$JBIN,98,1", program)) << sim.Transcript();
        }
        ASSERT_TRUE(program.Running()) << "pelmora ended by itself";

        const int status = program.Signal(c.signal);
        ASSERT_NE(status, -1) << "pelmora did not stop";
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);

        // Start-up ran to its end before closing: the almanac view was open and switched its message
        // off (all the program wrote taken in).
        ASSERT_TRUE(sim.Sync());
        EXPECT_EQ(sim.Count("$JBIN,98,0"), 1) << sim.Transcript();
        platform::CProfile profile(config.Profile());
        EXPECT_EQ(profile.GetInt("CommSettings", "Port", 0), 44);
        EXPECT_EQ(profile.GetInt("CommSettings", "Baud", 0), 19200);
        EXPECT_EQ(profile.GetKeys("OpenWindows").size(), 19u) << "AutoOpen and the 18 kinds";
        EXPECT_EQ(profile.GetInt("OpenWindows", "AlmanVw", 0), 1);
        EXPECT_EQ(profile.GetString("ComPorts", "COM44", ""), sim.Path());
        const std::string text = testsupport::ReadFile(log);
        EXPECT_TRUE(text.empty() || text.ends_with("\r\n")) << "the log ends mid-line";
        for (const auto& entry : std::filesystem::directory_iterator(config.Dir() + "/pelmora"))
            EXPECT_EQ(entry.path().filename(), "pelmora.ini") << "a file left behind";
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

    EXPECT_TRUE(testsupport::SpinUntil([] { return theDataObjectMgr.IsMessageActive(3, TRUE); }, 60000))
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
