#include "platform/Messages.h"
#include "platform/TestPump.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using Recorder = platform::CRecordingWindow;

TEST(Messages, PostedMessagesArriveInOrderOnlyWhenDrained)
{
    platform::CTestPump pump;
    Recorder r;
    ASSERT_NE(r.Handle(), 0u);

    EXPECT_TRUE(PostMessage(r.Handle(), WM_DATAOBJECT_UPDATE, WPARAM(-1), 42));
    EXPECT_TRUE(PostMessage(r.Handle(), WM_TIMER, 1, 0));
    EXPECT_TRUE(r.received.empty());
    EXPECT_EQ(pump.DrainAll(), 2u);
    ASSERT_EQ(r.received.size(), 2u);
    EXPECT_EQ(r.received[0].message, WM_DATAOBJECT_UPDATE);
    EXPECT_EQ(LPARAM(r.received[0].lParam), 42);
    EXPECT_EQ(r.received[1].message, WM_TIMER);
}

TEST(Messages, WindowClosedBeforeDeliveryGetsNothing)
{
    platform::CTestPump pump;
    auto r = std::make_unique<Recorder>();
    HWND h = r->Handle();
    EXPECT_TRUE(PostMessage(h, WM_TIMER, 1, 0));
    r.reset();
    EXPECT_EQ(pump.DrainAll(), 0u) << "the message to the closed window is dropped";
    // Posting to it now fails outright, as does handle 0.
    EXPECT_FALSE(PostMessage(h, WM_TIMER, 1, 0));
    EXPECT_FALSE(PostMessage(0, WM_TIMER, 1, 0));
}

TEST(Messages, HandlesAreNeverReusedWhileAlive)
{
    auto a = std::make_unique<Recorder>();
    Recorder b;
    const HWND ha = a->Handle();
    EXPECT_NE(ha, b.Handle());
    a = std::make_unique<Recorder>();
    EXPECT_NE(a->Handle(), b.Handle());
    EXPECT_NE(a->Handle(), ha);
}

TEST(Messages, PostsFromOtherThreadsAreAllDelivered)
{
    platform::CTestPump pump;
    Recorder r;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i)
                PostMessage(r.Handle(), WM_COMMNOTIFY, WPARAM(t), i);
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(pump.DrainAll(), 2000u);
    // Each thread's own messages keep their order.
    std::vector<LPARAM> last(4, -1);
    for (const MSG& m : r.received) {
        EXPECT_GT(m.lParam, last[m.wParam]);
        last[m.wParam] = m.lParam;
    }
}

TEST(Messages, NoPumpDropsThePost)
{
    Recorder r;
    HWND h = r.Handle();
    CMessagePump* old = platform::SetMessagePump(nullptr);
    EXPECT_FALSE(PostMessage(h, WM_TIMER, 1, 0));
    platform::SetMessagePump(old);
}
