#include "platform/Messages.h"
#include "platform/TestPump.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct Recorder : CMessageTarget {
    std::vector<MSG> got;
    HWND self = 0;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        got.push_back(MSG{self, message, wParam, lParam});
        return 0;
    }
};

} // namespace

TEST(Messages, PostedMessagesArriveInOrderOnlyWhenDrained)
{
    platform::CTestPump pump;
    Recorder r;
    r.self = platform::RegisterWindow(&r);
    ASSERT_NE(r.self, 0u);

    EXPECT_TRUE(PostMessage(r.self, WM_DATAOBJECT_UPDATE, WPARAM(-1), 42));
    EXPECT_TRUE(PostMessage(r.self, WM_TIMER, 1, 0));
    EXPECT_TRUE(r.got.empty());
    EXPECT_EQ(pump.DrainAll(), 2u);
    ASSERT_EQ(r.got.size(), 2u);
    EXPECT_EQ(r.got[0].message, WM_DATAOBJECT_UPDATE);
    EXPECT_EQ(LPARAM(r.got[0].lParam), 42);
    EXPECT_EQ(r.got[1].message, WM_TIMER);
    platform::UnregisterWindow(r.self);
}

TEST(Messages, WindowClosedBeforeDeliveryGetsNothing)
{
    platform::CTestPump pump;
    Recorder r;
    HWND h = platform::RegisterWindow(&r);
    EXPECT_TRUE(PostMessage(h, WM_TIMER, 1, 0));
    platform::UnregisterWindow(h);
    EXPECT_EQ(pump.DrainAll(), 0u);
    EXPECT_TRUE(r.got.empty());
    // Posting to it now fails outright, as does handle 0.
    EXPECT_FALSE(PostMessage(h, WM_TIMER, 1, 0));
    EXPECT_FALSE(PostMessage(0, WM_TIMER, 1, 0));
}

TEST(Messages, HandlesAreNeverReusedWhileAlive)
{
    Recorder a, b;
    HWND ha = platform::RegisterWindow(&a);
    HWND hb = platform::RegisterWindow(&b);
    EXPECT_NE(ha, hb);
    platform::UnregisterWindow(ha);
    HWND hc = platform::RegisterWindow(&a);
    EXPECT_NE(hc, hb);
    EXPECT_NE(hc, ha);
    platform::UnregisterWindow(hb);
    platform::UnregisterWindow(hc);
}

TEST(Messages, PostsFromOtherThreadsAreAllDelivered)
{
    platform::CTestPump pump;
    Recorder r;
    r.self = platform::RegisterWindow(&r);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i)
                PostMessage(r.self, WM_COMMNOTIFY, WPARAM(t), i);
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(pump.DrainAll(), 2000u);
    // Each thread's own messages keep their order.
    std::vector<LPARAM> last(4, -1);
    for (const MSG& m : r.got) {
        EXPECT_GT(m.lParam, last[m.wParam]);
        last[m.wParam] = m.lParam;
    }
    platform::UnregisterWindow(r.self);
}

TEST(Messages, NoPumpDropsThePost)
{
    Recorder r;
    HWND h = platform::RegisterWindow(&r);
    CMessagePump* old = platform::SetMessagePump(nullptr);
    EXPECT_FALSE(PostMessage(h, WM_TIMER, 1, 0));
    platform::SetMessagePump(old);
    platform::UnregisterWindow(h);
}
