#include "platform/Ticks.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Ticks, RealClockMovesForward)
{
    const DWORD a = GetTickCount();
    const DWORD b = GetTickCount();
    EXPECT_LT(DWORD(b - a), 1000u);
}

TEST(Ticks, FakeClockAnswersWhileInstalledAndWrapsUnsigned)
{
    DWORD before;
    {
        platform::CFakeClock clock(0xFFFFFF00u);
        EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
        clock.Advance(0x200);
        EXPECT_EQ(GetTickCount(), 0x100u);
        // Elapsed time across the wrap is still right in unsigned arithmetic.
        EXPECT_EQ(DWORD(GetTickCount() - 0xFFFFFF00u), 0x200u);
        before = GetTickCount();
    }
    EXPECT_NE(GetTickCount(), before) << "real clock back after the fake one is gone";
}

// Under a hold this thread reads the clock once, at its first call; nested holds keep that reading,
// other threads and the time after the last hold see the clock move.
TEST(Ticks, HoldAnswersTheFirstReadingUntilTheLastHoldEnds)
{
    platform::CFakeClock clock(1000);
    {
        const platform::CTickHold outer;
        clock.Advance(5); // not read yet: the hold's reading is taken at the first call
        EXPECT_EQ(GetTickCount(), 1005u);
        clock.Advance(7);
        EXPECT_EQ(GetTickCount(), 1005u);
        {
            const platform::CTickHold inner;
            clock.Advance(1);
            EXPECT_EQ(GetTickCount(), 1005u);
        }
        EXPECT_EQ(GetTickCount(), 1005u) << "the outer hold still stands";
        DWORD elsewhere = 0;
        std::thread([&elsewhere] { elsewhere = GetTickCount(); }).join();
        EXPECT_EQ(elsewhere, 1013u);
    }
    EXPECT_EQ(GetTickCount(), 1013u);
    const platform::CTickHold again;
    clock.Advance(2);
    EXPECT_EQ(GetTickCount(), 1015u) << "a new hold reads the clock afresh";
}
