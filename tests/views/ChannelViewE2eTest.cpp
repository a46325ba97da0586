// The GPS L1 view in the whole application, against the simulated receiver on a pseudo-terminal
// (served from a thread of this test, which notes every command the receiver gets): the view opens
// at start-up, asks for messages 99, 2 and 89 on the first timer call and then only on every fourth,
// and fills within a few seconds. With PELMORA_SCREENSHOT set, the window is saved to that file.
#include "../shell/AppTestSupport.h"

#include "decode/DataObjectMgr.h"
#include "elements/DrawChan.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtPump.h"
#include "shell/DocumentRefresh.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "tests/support/QtTestApp.h"
#include "tools/receiver_sim/SimReceiver.h"
#include "views/ChannelViews.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The simulated receiver served on a pseudo-terminal from a thread.
class CSimOnPty {
public:
    struct SCommand {
        std::string text;
        Clock::time_point at;
    };

    CSimOnPty() : m_sim(receiver_sim::SSimConfig{}) {}
    ~CSimOnPty()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_slave >= 0)
            close(m_slave);
        if (m_master >= 0)
            close(m_master);
    }

    bool Start()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        char name[256] = {};
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0 || ptsname_r(m_master, name, sizeof name))
            return false;
        m_path = name;
        m_slave = open(name, O_RDWR | O_NOCTTY);
        if (m_slave < 0)
            return false;
        termios tio{};
        if (tcgetattr(m_slave, &tio) == 0) {
            cfmakeraw(&tio);
            tcsetattr(m_slave, TCSANOW, &tio);
        }
        m_thread = std::thread([this] { Run(); });
        return true;
    }
    const std::string& Path() const { return m_path; }

    // As if typed at the receiver's other port.
    void Inject(const std::string& commands)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inject += commands;
    }
    std::vector<SCommand> Commands() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_commands;
    }

private:
    void Run()
    {
        const Clock::time_point start = Clock::now();
        std::string pending, line;
        while (!m_stop) {
            pollfd p{m_master, short(POLLIN), 0};
            poll(&p, 1, 10);
            char buf[512];
            const ssize_t n = read(m_master, buf, sizeof buf);
            if (n > 0) {
                std::lock_guard<std::mutex> lock(m_mutex);
                for (ssize_t i = 0; i < n; ++i) {
                    if (buf[i] == '\r' || buf[i] == '\n') {
                        if (!line.empty())
                            m_commands.push_back({line, Clock::now()});
                        line.clear();
                    } else {
                        line += buf[i];
                    }
                }
                m_sim.Receive(buf, std::size_t(n));
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_inject.empty()) {
                    m_sim.Receive(m_inject.data(), m_inject.size());
                    m_inject.clear();
                }
            }
            m_sim.AdvanceTo(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
            pending += m_sim.TakeOutput();
            if (pending.size() > 1 << 20)
                pending.clear();
            if (!pending.empty()) {
                const ssize_t w = write(m_master, pending.data(), pending.size());
                if (w > 0)
                    pending.erase(0, std::size_t(w));
            }
        }
    }

    receiver_sim::CSimReceiver m_sim;
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::string m_inject;
    std::vector<SCommand> m_commands;
};

// Message 2 is the main frame's to ask for as well (on the same turns); 99 and 89 only the view
// asks for while no log is open.
bool IsViewRequest(const std::string& c) { return c == "$JBIN,99,1" || c == "$JBIN,89,1"; }

using testsupport::SpinUntil;

TEST(ChannelViewE2eTest, OpensAtStartUpFillsAndAsksEveryFourthCall)
{
    testsupport::EnsureQtApp<QApplication>("views_e2e_tests");

    apptest::CScopedProfile profile;
    CSimOnPty sim;
    ASSERT_TRUE(sim.Start());
    ASSERT_TRUE(theProfile().WriteString("ComPorts", "COM44", sim.Path()));

    platform::CQtMessagePump pump;
    platform::CQtTimers timers;
    RegisterChannelViews();
    CMainWindow* window = nullptr;
    CPelmoraApp app(DefaultAppSeams(), [&](CPelmoraApp& a) {
        auto w = std::make_unique<CMainWindow>(a);
        w->SetMessageBoxHook([](const std::string&, const std::string&, UINT) { return IDOK; });
        window = w.get();
        return w;
    });
    // Every timer tick of the frame refreshes the open views; the test notes when each came.
    std::vector<Clock::time_point> calls;
    const char* args[] = {"pelmora", "-COM:44"};
    ASSERT_TRUE(app.InitInstance(2, args));
    window->Frame().SetViewRefresh([&](unsigned tick) {
        calls.push_back(Clock::now());
        RefreshDocuments(CDocTemplateRegistry(app.GetTemplates()), tick);
    });

    CViewChannel* view = nullptr;
    for (QMdiSubWindow* sub : window->MdiArea()->subWindowList())
        if (auto* v = dynamic_cast<CViewChannel*>(sub->widget()))
            view = v;
    ASSERT_NE(view, nullptr) << "the GPS L1 view opens at start-up";

    // Filled: some GPS row shows a satellite.
    auto filled = [] {
        for (int row = 1; row <= 12; ++row)
            if (CDrawChanBase::List().GetAt(16 + row)->GetText() != "---")
                return true;
        return false;
    };
    ASSERT_TRUE(SpinUntil([&] { return !calls.empty(); }, 5000)) << "no timer call";
    EXPECT_TRUE(SpinUntil(filled, 8000)) << "the table did not fill";
    SpinUntil([] { return false; }, 1500); // a paint or two more
    if (const char* shot = std::getenv("PELMORA_SCREENSHOT"))
        window->grab().save(shot);

    // The receiver forgets the messages: the view asks again, on a call 1 modulo 4.
    sim.Inject("$JBIN,99,0\r\n$JBIN,2,0\r\n$JBIN,89,0\r\n");
    auto requests = [&] {
        int n = 0;
        for (const auto& c : sim.Commands())
            n += c.text == "$JBIN,99,1";
        return n;
    };
    EXPECT_TRUE(SpinUntil([&] { return requests() >= 2; }, 25000)) << "no second request";
    EXPECT_TRUE(SpinUntil(filled, 8000));

    std::vector<size_t> askingCalls;
    for (const auto& c : sim.Commands()) {
        if (!IsViewRequest(c.text))
            continue;
        size_t call = 0; // 1-based index of the last timer call before the command arrived
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] <= c.at)
                call = i + 1;
        askingCalls.push_back(call);
    }
    ASSERT_GE(askingCalls.size(), 4u);
    EXPECT_EQ(askingCalls.front(), 1u) << "the first call asks";
    for (size_t call : askingCalls)
        EXPECT_EQ(call % 4, 1u) << "asked on call " << call;
    std::string seen;
    for (const auto& c : sim.Commands()) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(c.at - calls[0]).count();
        seen += c.text + "@" + std::to_string(ms) + " ";
    }
    for (size_t call : askingCalls)
        seen += "#" + std::to_string(call);
    RecordProperty("commands", seen);

    window->close();
    app.DestroyMainWindow();
    EXPECT_EQ(app.ExitInstance(), 0);
}

} // namespace
