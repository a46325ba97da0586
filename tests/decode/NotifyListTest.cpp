/*
 * These tests pin down how CNotifyList registers windows and posts to them. Add returns a nonzero
 * cookie for a key, window and message, and key -1 matches every key. Notify posts each matching
 * registration's message with the notified key as wParam and the value as lParam, newest
 * registration first. Remove and Find work by cookie. CTestPump collects what is posted, and
 * CRecordingWindow records what it receives.
 */
#include "decode/NotifyList.h"
#include "platform/Messages.h"
#include "platform/TestPump.h"

#include <gtest/gtest.h>

using Window = platform::CRecordingWindow;

TEST(NotifyList, SameWindowTwiceGetsTwoCookiesAndTwoMessagesNewestFirst)
{
    platform::CTestPump pump;
    Window w;
    CNotifyList list;
    // The same handle may be registered twice, and each registration gets its own cookie.
    int a = list.Add(-1, w.Handle(), WM_DATAOBJECT_UPDATE);
    int b = list.Add(-1, w.Handle(), WM_USER + 1);
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    list.Notify(-1, 77);
    auto posted = pump.Take();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].message, WM_USER + 1) << "newest registration first";
    EXPECT_EQ(posted[1].message, WM_DATAOBJECT_UPDATE);
    EXPECT_EQ(posted[1].lParam, 77);
    // wParam carries the key that was notified, here -1, and lParam carries the value.
    EXPECT_EQ(posted[1].wParam, WPARAM(-1));
}

TEST(NotifyList, KeysSelectTheRegistrations)
{
    platform::CTestPump pump;
    Window all, five, six;
    CNotifyList list;
    list.Add(-1, all.Handle(), WM_USER);
    list.Add(5, five.Handle(), WM_USER);
    list.Add(6, six.Handle(), WM_USER);
    list.Notify(5, 1);
    pump.DrainAll();
    ASSERT_EQ(all.received.size(), 1u);
    ASSERT_EQ(five.received.size(), 1u);
    EXPECT_TRUE(six.received.empty());
    // The -1 registration receives the notified key 5, not its own -1.
    EXPECT_EQ(all.received[0].wParam, 5u);
    EXPECT_EQ(five.received[0].wParam, 5u);
}

TEST(NotifyList, RemovingZeroOrAnUnknownCookieChangesNothing)
{
    CNotifyList list;
    int a = list.Add(-1, 1, WM_USER);
    int b = list.Add(-1, 2, WM_USER);
    // A cookie of 0 is never issued, so removing it must match nothing.
    list.Remove(0);
    list.Remove(a + b + 100);
    list.Remove(a);
    // Removing an already removed cookie is a no-op.
    list.Remove(a);
    EXPECT_EQ(list.Find(a), nullptr);
    ASSERT_NE(list.Find(b), nullptr);
    EXPECT_EQ(list.Find(b)->window, 2u);
}

TEST(NotifyList, CookieCounterWrapsSkippingZeroAndLiveCookies)
{
    CNotifyList list;
    // The counter is set just below the wrap so the next two cookies are -2 and -1.
    list.SetLastCookieForTest(-3); // 0xFFFFFFFD
    int c1 = list.Add(-1, 1, WM_USER); // -2
    int c2 = list.Add(-1, 1, WM_USER); // -1
    list.SetLastCookieForTest(0);
    int low = list.Add(-1, 1, WM_USER); // 1
    EXPECT_EQ(low, 1);
    list.SetLastCookieForTest(-3);
    // Next candidates: -2 and -1 are live, 0 is never used, 1 is live: 2 comes next.
    EXPECT_EQ(list.Add(-1, 1, WM_USER), 2);
    EXPECT_EQ(c1, -2);
    EXPECT_EQ(c2, -1);
}

TEST(NotifyList, NotifyingAClosedWindowIsHarmless)
{
    platform::CTestPump pump;
    CNotifyList list;
    {
        Window w;
        list.Add(-1, w.Handle(), WM_USER);
    }
    // Handle 0 and a destroyed window both stay registered, and the pump must report no delivered
    // message for either.
    list.Add(-1, 0, WM_USER);
    list.Notify(-1, 0);
    EXPECT_EQ(pump.DrainAll(), 0u);
}
