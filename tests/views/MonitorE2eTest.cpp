// The receiver test view in the whole application against the simulated receiver on a
// pseudo-terminal: it opens from its View command and from "OpenWindows", asks for messages 1 and
// 99 and the diagnostic line on its timer calls 1, 5, 9, reaches "Conducting Test", and sends
// nothing when it closes; with the receiver drifting it fails the position check under the
// receiver's unit number, the window's icon turns, and Reset Test starts over. With
// PELMORA_SCREENSHOT set, the window is saved to that file while the test runs.
#include "decode/DataObjectMgr.h"
#include "decode/MsgSlots.h"
#include "resources/Resources.h"
#include "tests/views/AppOnSim.h"
#include "views/ChannelViews.h"
#include "views/LEDButtonWidget.h"
#include "views/ViewMonitor.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdlib>
#include <map>
#include <set>

namespace {

using testsupport::SpinUntil;

// The on-commands of the view's three slots with the slots, and their off-commands.
const std::map<std::string, int> kOnCommands = {
    {"$JBIN,1,1", kSlotMsg1}, {"$JBIN,99,1", kSlotMsg99}, {"$JASC,D1,1", kSlotDiag1}};
const std::set<std::string> kOffCommands = {"$JBIN,1,0", "$JBIN,99,0", "$JASC,D1,0"};

// The failure icon is red where the normal one is green.
bool IconIsFailure(QWidget& window)
{
    const QColor c = window.windowIcon().pixmap(32, 32).toImage().pixelColor(5, 16);
    return c.red() > c.green();
}

class MonitorE2eTest : public testsupport::CAppOnSimTest {
protected:
    // The application on the simulator's terminal; "OpenWindows" opens the kinds named.
    bool Run(const receiver_sim::SSimConfig& config, std::initializer_list<const char*> open)
    {
        RegisterChannelViews();
        RegisterMonitorView();
        Reopen(open);
        // The communications check judges the gap since the last message 1 by the clock: a busy
        // machine's gaps must not fail it here.
        return theProfile().WriteInt("Thresholds", "CommTimeOut", 60) && ServeSim(config) && Launch();
    }
    CViewMonitor* View() const { return Find<CViewMonitor>(); }
    static std::string Report(CViewMonitor& v)
    {
        return v.Control<QPlainTextEdit>(CViewMonitor::kIdReport)->toPlainText().toStdString();
    }
    // Notes each slot the view asks for, with the number of the timer call it came in (calls are
    // counted from `opened`, the frame's calls before the view was open).
    void Record(CViewMonitor& v)
    {
        const size_t opened = calls;
        v.Requests().SetRequestObserver([this, opened](int slot) { requests.emplace_back(calls - opened, slot); });
    }
    void Shot()
    {
        if (const char* shot = std::getenv("PELMORA_SCREENSHOT")) {
            AwaitCalls(1); // painted after the last refresh
            window->grab().save(shot);
        }
    }

    std::vector<std::pair<size_t, int>> requests; // (view's timer call, slot)
    std::vector<std::pair<std::string, bool>> onsSent; // (on-command, its message flowing as it went)
};

TEST_F(MonitorE2eTest, OpensFromItsCommandAsksOnCalls159ConductsAndSendsNothingOnClose)
{
    // Each on-command of the view's slots as it is sent, and whether its message flowed then.
    onSend = [this](const std::string& command) {
        if (auto on = kOnCommands.find(command); on != kOnCommands.end())
            onsSent.emplace_back(command, theDataObjectMgr.IsMessageActive(on->second, FALSE) != FALSE);
    };
    ASSERT_TRUE(Run({}, {}));
    ASSERT_EQ(View(), nullptr) << "nothing opens at start-up";
    ASSERT_TRUE(SpinUntil([&] { return calls >= 2; })) << "no timer call";

    ASSERT_TRUE(window->ExecuteCommand(res::ID_VIEW_MONITOR));
    CViewMonitor* view = View();
    ASSERT_NE(view, nullptr) << "the View command opens the test";
    Record(*view);

    EXPECT_TRUE(SpinUntil([&] { return Report(*view) == "Conducting Test\n"; })) << Report(*view);
    EXPECT_EQ(view->Lamp(CMonitorTest::kLampStatus)->lamp.colour, RGB(0, 255, 0));
    EXPECT_EQ(view->Lamp(CMonitorTest::kLampDiag)->lamp.colour, RGB(255, 0, 0));
    EXPECT_EQ(view->Lamp(CMonitorTest::kLampDiff)->lamp.colour, RGB(0, 255, 0));
    Shot();

    // Nine calls and more: asked on 1, 5 and 9, each time for 3, 5, 34 in this order.
    ASSERT_TRUE(SpinUntil([&] { return requests.size() >= 9 && requests.back().first >= 9; }));
    std::vector<std::pair<size_t, int>> expected;
    for (size_t call : {1u, 5u, 9u})
        for (int slot : {kSlotMsg1, kSlotMsg99, kSlotDiag1})
            expected.emplace_back(call, slot);
    const std::vector<std::pair<size_t, int>> first(requests.begin(), requests.begin() + 9);
    EXPECT_EQ(first, expected);

    // At the receiver (all that the ninth call wrote taken in): the view's own requests; and no
    // on-command was sent while its message flowed (as the program saw it when sending: a busy
    // machine may let a message lapse between requests, and then it is asked for again).
    ASSERT_TRUE(AwaitCalls(1));
    std::set<std::string> ons;
    for (const auto& c : sim->Commands())
        if (kOnCommands.count(c.text))
            ons.insert(c.text);
    EXPECT_EQ(ons.count("$JBIN,99,1") + ons.count("$JASC,D1,1"), 2u) << "the view's own requests reached the receiver";
    ASSERT_FALSE(onsSent.empty());
    for (const auto& [text, flowing] : onsSent)
        EXPECT_FALSE(flowing) << text << " sent while its message flowed: " << sim->Transcript();
    EXPECT_FALSE(IconIsFailure(*window));

    // Closing sends nothing for the view (nothing in two more timer calls, all they wrote taken in).
    ASSERT_TRUE(sim->Sync());
    const size_t before = sim->Commands().size();
    QMdiSubWindow* sub = window->MdiArea()->subWindowList().front();
    sub->close();
    ASSERT_TRUE(SpinUntil([&] { return View() == nullptr; }, testsupport::kHungMs, testsupport::EDeferredDeletes::kRun));
    ASSERT_TRUE(AwaitCalls(2));
    const auto after = sim->Commands();
    for (size_t i = before; i < after.size(); ++i) {
        EXPECT_EQ(kOffCommands.count(after[i].text), 0u) << after[i].text;
        EXPECT_EQ(kOnCommands.count(after[i].text), 0u) << after[i].text;
    }
    EXPECT_FALSE(IconIsFailure(*window));
}

TEST_F(MonitorE2eTest, OpensAtStartUpAndFailsThePositionCheckWhenTheReceiverDrifts)
{
    receiver_sim::SSimConfig config;
    config.driftMps = 1.0;
    ASSERT_TRUE(Run(config, {"MonVw"}));
    CViewMonitor* view = View();
    ASSERT_NE(view, nullptr) << "\"OpenWindows\" opens the test at start-up";
    EXPECT_EQ(Report(*view), "Preparing For Test\n");
    EXPECT_FALSE(IconIsFailure(*window));

    EXPECT_TRUE(SpinUntil([&] { return Report(*view) == "Conducting Test\n"; })) << Report(*view);
    ASSERT_TRUE(SpinUntil([&] { return Report(*view).find("Failed") != std::string::npos; }))
        << Report(*view);
    const std::string report = Report(*view);
    const std::string unit = window->Frame().GetUnitText();
    EXPECT_EQ(unit, "100001");
    EXPECT_EQ(report.rfind("Receiver ID: " + unit + "\n", 0), 0u) << report;
    EXPECT_NE(report.find(": Failed Position Solution (> 7.0m)\n"), std::string::npos) << report;
    EXPECT_TRUE(IconIsFailure(*window));
    EXPECT_EQ(view->Lamp(CMonitorTest::kLampStatus)->lamp.colour, RGB(255, 0, 0));

    view->Control<QPushButton>(CViewMonitor::kIdResetTest)->click();
    EXPECT_EQ(Report(*view), "Preparing For Test\n");
    EXPECT_FALSE(IconIsFailure(*window));
}

} // namespace
