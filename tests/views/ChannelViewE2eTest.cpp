// The GPS L1 view in the whole application, against the simulated receiver on a pseudo-terminal
// (served from a thread of this test, which notes every command the receiver gets): the view opens
// at start-up, asks for messages 99, 2 and 89 on the first timer call and then only on every fourth,
// and fills, its SBAS rows too. With PELMORA_SCREENSHOT set, the window is saved to that file.
#include "elements/DrawChan.h"
#include "tests/views/AppOnSim.h"
#include "views/ChannelViews.h"

#include <cstdlib>

namespace {

using testsupport::SpinUntil;

// Message 2 is the main frame's to ask for as well (on the same turns); 99 and 89 only the view
// asks for while no log is open.
bool IsViewRequest(const std::string& c) { return c == "$JBIN,99,1" || c == "$JBIN,89,1"; }

using ChannelViewE2eTest = testsupport::CAppOnSimTest;

TEST_F(ChannelViewE2eTest, OpensAtStartUpFillsAndAsksEveryFourthCall)
{
    RegisterChannelViews();
    ASSERT_TRUE(ServeSim());
    ASSERT_TRUE(Launch());
    CViewChannel* view = Find<CViewChannel>();
    ASSERT_NE(view, nullptr) << "the GPS L1 view opens at start-up";

    // Filled: some GPS row shows a satellite.
    auto filled = [] {
        for (int row = 1; row <= 12; ++row)
            if (CDrawChanBase::List().GetAt(16 + row)->GetText() != "---")
                return true;
        return false;
    };
    ASSERT_TRUE(SpinUntil([&] { return calls > 0; })) << "no timer call";
    EXPECT_TRUE(SpinUntil(filled)) << "the table did not fill";
    // The simulator numbers its SBAS records within message 89; each of its three GEOs shows in
    // its row.
    auto sbasFilled = [] {
        for (int row = 13; row <= 15; ++row) {
            const int prn = std::atoi(CDrawChanBase::List().GetAt(16 + row)->GetText().c_str()); // "---": 0
            if (prn < 120 || prn > 138)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(SpinUntil(sbasFilled)) << "the SBAS rows did not fill";
    if (const char* shot = std::getenv("PELMORA_SCREENSHOT")) {
        AwaitCalls(2); // refreshed with what filled it
        window->grab().save(shot);
    }

    // The receiver forgets the messages: the view asks again, on a call 1 modulo 4.
    sim->Inject("$JBIN,99,0\r\n$JBIN,2,0\r\n$JBIN,89,0\r\n");
    EXPECT_TRUE(SpinUntil([&] { return Count("$JBIN,99,1") >= 2; })) << "no second request";
    // 89's request need not reach the receiver with 99's (it is asked for only once it no longer
    // counts as arriving): the calls are counted once both came or two more asking turns passed.
    const size_t askedAgain = calls;
    SpinUntil([&] { return Count("$JBIN,89,1") >= 2 || calls >= askedAgain + 8; });
    EXPECT_TRUE(SpinUntil(filled));

    // The timer call each request was written in.
    std::vector<size_t> askingCalls;
    for (const auto& c : sim->Commands())
        if (IsViewRequest(c.text))
            askingCalls.push_back(c.call);
    std::string seen = sim->Transcript();
    RecordProperty("commands", seen);
    ASSERT_GE(askingCalls.size(), 4u) << seen;
    EXPECT_EQ(askingCalls.front(), 1u) << "the first call asks";
    for (size_t call : askingCalls)
        EXPECT_EQ(call % 4, 1u) << "asked on call " << call;

    Quit();
}

} // namespace
