// The views' request pattern: the first timer call and every fourth after it ask for the view's
// messages; a view that found its message silent switches it off again when it closes.
#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "platform/TestPump.h"
#include "platform/Ticks.h"
#include "shell/CommandLine.h"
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
        ResetDecodersToStart();
        theAutoConfigure = TRUE;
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

TEST_F(ViewRequestsTest, WithoutAutoConfigureNothingIsAskedOrSwitchedOff)
{
    theAutoConfigure = FALSE;
    {
        CViewRequests view({24}, 24);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(Tick(view).empty());
        EXPECT_FALSE(view.SwitchedOn());
        EXPECT_EQ(view.Countdown(), 3) << "the countdown still runs";
    }
    EXPECT_TRUE(sent.empty());
}

TEST_F(ViewRequestsTest, SwitchesOffOnlyWhatItFoundSilent)
{
    {
        CViewRequests view({24}, 24);
        EXPECT_EQ(Tick(view), std::vector<std::string>{"$JBIN,69,1\r"});
        EXPECT_TRUE(view.SwitchedOn());
        sent.clear();
    }
    EXPECT_EQ(sent, std::vector<std::string>{"$JBIN,69,0\r"});

    // The message already flows: no request, no off-command.
    Feed(streambuilder::CPayload(69).Frame());
    sent.clear();
    {
        CViewRequests view({24}, 24);
        EXPECT_TRUE(Tick(view).empty());
        EXPECT_FALSE(view.SwitchedOn());
    }
    EXPECT_TRUE(sent.empty());

    // A view without an off slot never sends one.
    {
        CViewRequests view({5});
        Tick(view);
        sent.clear();
    }
    EXPECT_TRUE(sent.empty());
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

} // namespace
