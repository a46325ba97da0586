#include "platform/Ticks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <thread>

namespace {

// The monotonic clock in milliseconds, truncated to 32 bits as GetTickCount is.
DWORD MonotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return DWORD(std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u);
}

// The real clock reads between two readings of the monotonic clock, however long the calls take.
void ExpectRealClockBetweenMonotonicReadings()
{
    const DWORD before = MonotonicMs();
    const DWORD tick = GetTickCount();
    const DWORD after = MonotonicMs();
    EXPECT_LE(DWORD(tick - before), DWORD(after - before)) << before << " " << tick << " " << after;
}

} // namespace

TEST(Ticks, RealClockIsTheMonotonicClockInMilliseconds)
{
    ExpectRealClockBetweenMonotonicReadings();
    const DWORD a = GetTickCount();
    const DWORD b = GetTickCount();
    EXPECT_LT(DWORD(b - a), 0x80000000u) << "never backwards";
}

TEST(Ticks, FakeClockAnswersWhileInstalledAndWrapsUnsigned)
{
    {
        platform::CFakeClock clock(0xFFFFFF00u);
        EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
        clock.Advance(0x200);
        EXPECT_EQ(GetTickCount(), 0x100u);
        // Elapsed time across the wrap is still right in unsigned arithmetic.
        EXPECT_EQ(DWORD(GetTickCount() - 0xFFFFFF00u), 0x200u);
    }
    ExpectRealClockBetweenMonotonicReadings(); // the real clock is back after the fake one is gone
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
