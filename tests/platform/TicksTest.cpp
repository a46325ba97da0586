#include "platform/Ticks.h"

#include <gtest/gtest.h>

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
