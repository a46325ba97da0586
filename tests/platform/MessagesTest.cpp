/*
 * Tests PostMessage with CTestPump and CRecordingWindow. A posted message waits in a queue until
 * DrainAll delivers it to its window's received list, and messages arrive in the order they were
 * posted. DrainAll returns how many messages reached a window. A message to a window destroyed
 * before delivery is dropped, and later posts to its handle, or to handle 0, fail. Posts from
 * several threads are all delivered, and with no pump installed a post fails.
 */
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
    // Both messages are delivered by this call, not when they are posted.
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

// Delivery remembers where a handle led; a window that closes, or others that come and go, must
// still be seen at the next delivery.
TEST(Messages, DeliveriesFollowWindowsThatComeAndGo)
{
    platform::CTestPump pump;
    std::vector<std::unique_ptr<Recorder>> windows;
    for (int i = 0; i < 20; ++i) // more than one window per remembered place
        windows.push_back(std::make_unique<Recorder>());
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < windows.size(); ++i)
            EXPECT_TRUE(PostMessage(windows[i]->Handle(), WM_TIMER, WPARAM(i), round));
    EXPECT_EQ(pump.DrainAll(), 40u);
    for (size_t i = 0; i < windows.size(); ++i) {
        ASSERT_EQ(windows[i]->received.size(), 2u);
        EXPECT_EQ(windows[i]->received[1].wParam, WPARAM(i));
    }

    const HWND closed = windows[3]->Handle();
    EXPECT_TRUE(PostMessage(closed, WM_TIMER, 1, 0));
    EXPECT_TRUE(PostMessage(windows[4]->Handle(), WM_TIMER, 1, 0));
    windows[3].reset();
    // Of the two queued messages only window 4's is counted; the one to window 3 is dropped
    // because its window was destroyed first.
    EXPECT_EQ(pump.DrainAll(), 1u) << "the closed window's message is dropped, the other delivered";
    EXPECT_EQ(windows[4]->received.size(), 3u);
}

TEST(Messages, HandlesAreNeverReusedWhileAlive)
{
    auto a = std::make_unique<Recorder>();
    Recorder b;
    const HWND ha = a->Handle();
    EXPECT_NE(ha, b.Handle());
    a = std::make_unique<Recorder>();
    EXPECT_NE(a->Handle(), b.Handle());
    // The replacement window gets neither the live handle of b nor the handle of the window it
    // replaced.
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
    // 4 threads times 500 posts gives 2000 messages.
    EXPECT_EQ(pump.DrainAll(), 2000u);
    // Each thread's own messages keep their order.
    std::vector<LPARAM> last(4, -1);
    for (const MSG& m : r.received) {
        // wParam holds the sending thread and lParam its loop counter, so each thread's values
        // must keep rising.
        EXPECT_GT(m.lParam, last[m.wParam]);
        last[m.wParam] = m.lParam;
    }
}

TEST(Messages, NoPumpDropsThePost)
{
    Recorder r;
    HWND h = r.Handle();
    // SetMessagePump returns the pump it replaces, so it can be put back after the check.
    CMessagePump* old = platform::SetMessagePump(nullptr);
    EXPECT_FALSE(PostMessage(h, WM_TIMER, 1, 0));
    platform::SetMessagePump(old);
}
