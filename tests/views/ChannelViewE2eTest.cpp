// The GPS L1 view in the whole application, against the simulated receiver on a pseudo-terminal
// (served from a thread of this test, which notes every command the receiver gets): the view opens
// at start-up, asks for messages 99, 2 and 89 on the first timer call and then only on every fourth,
// and fills within a few seconds. With PELMORA_SCREENSHOT set, the window is saved to that file.
#include "elements/DrawChan.h"
#include "tests/views/AppOnSim.h"
#include "views/ChannelViews.h"

#include <chrono>
#include <cstdlib>

namespace {

using testsupport::Clock;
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
    ASSERT_TRUE(SpinUntil([&] { return !calls.empty(); }, 5000)) << "no timer call";
    EXPECT_TRUE(SpinUntil(filled, 8000)) << "the table did not fill";
    SpinUntil([] { return false; }, 1500); // a paint or two more
    if (const char* shot = std::getenv("PELMORA_SCREENSHOT"))
        window->grab().save(shot);

    // The receiver forgets the messages: the view asks again, on a call 1 modulo 4.
    sim->Inject("$JBIN,99,0\r\n$JBIN,2,0\r\n$JBIN,89,0\r\n");
    EXPECT_TRUE(SpinUntil([&] { return Count("$JBIN,99,1") >= 2; }, 25000)) << "no second request";
    // 89's request need not reach the receiver with 99's (it is asked for only once it no longer
    // counts as arriving): the calls are counted once both came or the wait ran out.
    SpinUntil([&] { return Count("$JBIN,89,1") >= 2; }, 8000);
    EXPECT_TRUE(SpinUntil(filled, 8000));

    std::vector<size_t> askingCalls;
    for (const auto& c : sim->Commands()) {
        if (!IsViewRequest(c.text))
            continue;
        // 1-based index of the last timer call before the command arrived
        askingCalls.push_back(CallsBetween(Clock::time_point::min(), c.at));
    }
    std::string seen;
    for (const auto& c : sim->Commands()) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(c.at - calls[0]).count();
        seen += c.text + "@" + std::to_string(ms) + " ";
    }
    for (size_t call : askingCalls)
        seen += "#" + std::to_string(call);
    RecordProperty("commands", seen);
    ASSERT_GE(askingCalls.size(), 4u) << seen;
    EXPECT_EQ(askingCalls.front(), 1u) << "the first call asks";
    for (size_t call : askingCalls)
        EXPECT_EQ(call % 4, 1u) << "asked on call " << call;

    Quit();
}

} // namespace
