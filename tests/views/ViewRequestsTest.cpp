// The views' request pattern: the first timer call and every fourth after it ask for the view's
// messages; what a view switches off when it is destroyed follows its kind's off rule.
#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/MsgSlots.h"
#include "platform/TestPump.h"
#include "platform/Ticks.h"
#include "ports/PlaybackProducer.h"
#include "shell/AutoConfigure.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/StreamBuilder.h"
#include "views/ViewRequests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ViewRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        theAutoConfigure = TRUE;
        Restart();
    }
    // Fresh decoders with the manager's sends recorded in `sent`.
    void Restart()
    {
        ResetDecodersToStart();
        theDataObjectMgr.SetSendFunction([this](const char* text, int n, BOOL) {
            sent.emplace_back(text, size_t(n));
            return TRUE;
        });
    }
    void TearDown() override
    {
        theAutoConfigure = TRUE;
        ResetDecodersToStart();
    }
    // One timer call a second, as the main frame's timer gives them.
    std::vector<std::string> Tick(CViewRequests& view)
    {
        sent.clear();
        clock.Advance(1000);
        view.OnTimer();
        return sent;
    }
    void Feed(const streambuilder::Bytes& b) { theDataObjectMgr.ProcessBytes(b.data(), int(b.size())); }

    platform::CFakeClock clock;
    std::vector<std::string> sent;
};

TEST_F(ViewRequestsTest, FirstAndEveryFourthCallAsk)
{
    CViewRequests view({5, 4, 20});
    std::vector<int> asking;
    // The manager itself lets an automatic request through at most every 5 s, so a second timer
    // of 2.5 s per call shows the view's own cadence.
    for (int call = 1; call <= 13; ++call) {
        sent.clear();
        clock.Advance(2500);
        view.OnTimer();
        if (!sent.empty()) {
            asking.push_back(call);
            EXPECT_EQ(sent, (std::vector<std::string>{"$JBIN,99,1\r", "$JBIN,2,1\r", "$JBIN,89,1\r"})) << call;
        }
    }
    EXPECT_EQ(asking, (std::vector<int>{1, 5, 9, 13}));

    // At one call a second the manager drops every other turn's request.
    CViewRequests second({5});
    asking.clear();
    clock.Advance(10000);
    for (int call = 1; call <= 9; ++call)
        if (!Tick(second).empty())
            asking.push_back(call);
    EXPECT_EQ(asking, (std::vector<int>{1, 9}));
}

// The three off rules of the view-kind table, each with the message silent or already flowing, and
// with Auto Configure on or off: what the view's destroy handling sends.
TEST_F(ViewRequestsTest, OffRulesOverSilentAndFlowingMessages)
{
    struct SCase {
        const char* name;
        SOffRule off;
        bool flowing;
        BOOL autoConfigure;
        std::vector<std::string> offSent;
    };
    const std::string glonassOff = "$JBIN,69,0\r", almanacOff = "$JBIN,98,0\r";
    const SCase cases[] = {
        {"none, silent", {EOffRule::kNone, -1}, false, TRUE, {}},
        {"none with a slot", {EOffRule::kNone, kSlotMsg69}, false, TRUE, {}},
        {"if switched on, silent", {EOffRule::kIfSwitchedOn, kSlotMsg69}, false, TRUE, {glonassOff}},
        {"if switched on, flowing", {EOffRule::kIfSwitchedOn, kSlotMsg69}, true, TRUE, {}},
        {"if switched on, no Auto Configure", {EOffRule::kIfSwitchedOn, kSlotMsg69}, false, FALSE, {}},
        {"always, silent", {EOffRule::kAlways, kSlotMsg98}, false, TRUE, {almanacOff}},
        {"always, flowing", {EOffRule::kAlways, kSlotMsg98}, true, TRUE, {almanacOff}},
        {"always, no Auto Configure", {EOffRule::kAlways, kSlotMsg98}, true, FALSE, {}},
    };
    for (const SCase& c : cases) {
        Restart();
        clock.Advance(10000);
        theAutoConfigure = c.autoConfigure;
        if (c.flowing)
            Feed(streambuilder::CPayload(c.off.slot == kSlotMsg69 ? 69 : 98).Frame());
        const int requested = c.off.slot >= 0 ? c.off.slot : kSlotMsg69;
        CViewRequests view({requested}, c.off);
        const std::vector<std::string> asked = Tick(view);
        EXPECT_EQ(asked.empty(), c.flowing || !c.autoConfigure) << c.name;
        EXPECT_EQ(view.Countdown(), 3) << c.name << ": the countdown runs whatever the rule";
        for (int i = 0; i < 4; ++i)
            Tick(view);
        sent.clear();
        view.OnDestroy();
        EXPECT_EQ(sent, c.offSent) << c.name;
        sent.clear();
        view.OnDestroy();
        Tick(view);
        EXPECT_TRUE(sent.empty()) << c.name << ": a destroyed view sends nothing more";
        EXPECT_FALSE(view.SwitchedOn()) << c.name;
    }
}

TEST_F(ViewRequestsTest, TheRuleComesFromTheViewKindsRow)
{
    struct SCase {
        int templateId;
        EOffRule rule;
        int slot;
    };
    const SCase cases[] = {
        {kViewChannelId, EOffRule::kNone, -1},          {kViewL2ChannelId, EOffRule::kIfSwitchedOn, kSlotMsg100},
        {kViewGlonassId, EOffRule::kIfSwitchedOn, kSlotMsg69}, {kViewBeiDouId, EOffRule::kIfSwitchedOn, kSlotMsg39},
        {kViewAlmanacId, EOffRule::kAlways, kSlotMsg98}, {kViewDebugId, EOffRule::kAlways, kSlotDebug},
        {kViewStatisticsId, EOffRule::kAlways, kSlotMsg97}, {kViewGpsId, EOffRule::kNone, -1},
        {169, EOffRule::kNone, -1}, // a command's template id without a row
    };
    for (const SCase& c : cases) {
        CViewRequests view(c.templateId, {});
        EXPECT_EQ(view.OffRule().rule, c.rule) << c.templateId;
        EXPECT_EQ(view.OffRule().slot, c.slot) << c.templateId;
    }
    // The almanac's rule at work: off when it closes, though it never asked for anything.
    {
        CViewRequests almanac(kViewAlmanacId, {});
        sent.clear();
    }
    EXPECT_EQ(sent, std::vector<std::string>{"$JBIN,98,0\r"});
}

TEST_F(ViewRequestsTest, ListensToItsDecodersUntilDestroyed)
{
    platform::CTestPump pump;
    platform::CRecordingWindow window;
    {
        CViewRequests view({5});
        view.Listen(window.Handle(), {&theDataObjectBinaryMsg99, &theDataObjectBinaryMsg89});
        EXPECT_TRUE(view.IsOwnDecoder(reinterpret_cast<LPARAM>(&theDataObjectBinaryMsg89)));
        EXPECT_FALSE(view.IsOwnDecoder(reinterpret_cast<LPARAM>(&theDataObjectBinaryMsg2)));
        EXPECT_FALSE(view.IsOwnDecoder(12345));
        Feed(streambuilder::CPayload(99).Frame());
        pump.DrainAll();
        ASSERT_EQ(window.received.size(), 1u);
        EXPECT_EQ(window.received[0].message, WM_DATAOBJECT_UPDATE);
        EXPECT_EQ(window.received[0].lParam, reinterpret_cast<LPARAM>(&theDataObjectBinaryMsg99));
        window.received.clear();
    }
    Feed(streambuilder::CPayload(99).Frame());
    pump.DrainAll();
    EXPECT_TRUE(window.received.empty());
}

// A view that asks the frame for SBAS processing (the ionosphere view, restored at start-up) while
// the playback input is connected: playback takes no commands, so nothing is sent and no box stops
// the start-up; processing is on at once.
class ViewSbasRequestTest : public testsupport::FrameTest<CMainFrame> {
protected:
    ViewSbasRequestTest() : FrameTest("viewsbas") {}
};

TEST_F(ViewSbasRequestTest, OverThePlaybackInputSwitchesOnQuietly)
{
    CPlaybackProducer producer(blockName);
    std::string error;
    ASSERT_TRUE(producer.Open(error)) << error;
    ConnectTo(kMemoryPortNumber, 19200);
    ASSERT_TRUE(frame->IsOpen());
    window.boxes.clear();

    frame->SetProcessWaas(TRUE);
    EXPECT_TRUE(frame->IsProcessWaasOn());
    ASSERT_TRUE(window.boxes.empty()) << window.boxes.front().text; // streamed only on failure
    EXPECT_FALSE(theDataObjectMgr.IsMessageActive(kSlotMsg80, FALSE)) << "nothing was sent";
    frame->SetProcessWaas(FALSE);
    EXPECT_FALSE(frame->IsProcessWaasOn());
    EXPECT_TRUE(window.boxes.empty());

    // The user's own order from the menu is still told that nothing can be sent.
    frame->OnProcessWaas();
    EXPECT_TRUE(frame->IsProcessWaasOn());
    EXPECT_EQ(window.boxes.size(), 1u);
}

} // namespace
