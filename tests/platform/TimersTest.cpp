/*
 * Tests SetTimer and KillTimer over the test timer service, where Fire delivers WM_TIMER with the
 * id in wParam only for a running timer of a live window, and over no service at all, where
 * SetTimer returns 0.
 */
#include "platform/TestPump.h"
#include "platform/Timers.h"

#include <gtest/gtest.h>

TEST(Timers, TestTimersFireOnlyRunningTimersOfLiveWindows)
{
    platform::CTestTimers timers;
    platform::CRecordingWindow w;
    // On success SetTimer returns the timer's id.
    EXPECT_EQ(SetTimer(w.Handle(), 1, 1000), 1u);
    EXPECT_EQ(timers.Interval(w.Handle(), 1), 1000u);
    EXPECT_TRUE(timers.Fire(w.Handle(), 1));
    ASSERT_EQ(w.received.size(), 1u);
    EXPECT_EQ(w.received[0].message, WM_TIMER);
    EXPECT_EQ(w.received[0].wParam, 1u);
    EXPECT_TRUE(KillTimer(w.Handle(), 1));
    EXPECT_FALSE(KillTimer(w.Handle(), 1));
    EXPECT_FALSE(timers.Fire(w.Handle(), 1));
    EXPECT_EQ(SetTimer(0, 1, 1000), 0u) << "no window";
    EXPECT_EQ(SetTimer(w.Handle(), 0, 1000), 0u) << "id 0 is not a timer";
}

TEST(Timers, NoServiceMeansNoTimer)
{
    platform::CRecordingWindow w;
    CTimerService* old = platform::SetTimerService(nullptr);
    EXPECT_EQ(SetTimer(w.Handle(), 1, 1000), 0u);
    // The old service is put back so later tests find timers working.
    platform::SetTimerService(old);
}
