/*
 * Tests the Qt message pump and Qt timers under one QCoreApplication created for the whole suite.
 * SpinUntil runs the event loop until its condition holds or the patience runs out. The tests
 * check that messages posted from another thread arrive in posting order, that a message for a
 * window closed before delivery is dropped while others still arrive, and that a killed timer
 * stops posting while another keeps ticking.
 */
#include "platform/TestPump.h"
#include "platform/qt/QtPump.h"
#include "tests/support/QtTestApp.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>

namespace {

using testsupport::SpinUntil;

constexpr int kPatienceMs = 60000; // ends only a hung test

class QtPumpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::EnsureQtApp<QCoreApplication>("platform_qt_tests"); }
};

} // namespace

TEST_F(QtPumpTest, MessagesPostedFromAnotherThreadArriveOnTheUiThread)
{
    platform::CQtMessagePump pump;
    platform::CRecordingWindow w;
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i)
            PostMessage(w.Handle(), WM_COMMNOTIFY, 0, i);
    });
    // Every message is posted before the loop runs, so all hundred wait in the queue at once.
    poster.join();
    ASSERT_TRUE(SpinUntil([&] { return w.received.size() == 100; }, kPatienceMs));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(w.received[size_t(i)].lParam, i);
}

TEST_F(QtPumpTest, AMessageForAWindowClosedMeanwhileIsDropped)
{
    platform::CQtMessagePump pump;
    auto w = std::make_unique<platform::CRecordingWindow>();
    platform::CRecordingWindow witness;
    PostMessage(w->Handle(), WM_USER, 0, 0);
    PostMessage(witness.Handle(), WM_USER, 0, 0);
    // The window is gone before its message is delivered; the witness's message, posted after it,
    // arriving means the earlier one was passed over without a fault.
    w.reset();
    ASSERT_TRUE(SpinUntil([&] { return witness.received.size() == 1; }, kPatienceMs));
}

TEST_F(QtPumpTest, TimersTickUntilKilled)
{
    platform::CQtTimers timers;
    platform::CRecordingWindow w;
    ASSERT_EQ(SetTimer(w.Handle(), 7, 5), 7u);
    ASSERT_TRUE(SpinUntil([&] { return w.received.size() >= 3; }, kPatienceMs));
    for (const MSG& m : w.received) {
        EXPECT_EQ(m.message, WM_TIMER);
        EXPECT_EQ(m.wParam, 7u);
    }
    EXPECT_TRUE(KillTimer(w.Handle(), 7));
    const size_t n = w.received.size();
    // A witness on the same interval ticks three times meanwhile; the killed timer does not.
    platform::CRecordingWindow witness;
    ASSERT_EQ(SetTimer(witness.Handle(), 8, 5), 8u);
    ASSERT_TRUE(SpinUntil([&] { return witness.received.size() >= 3; }, kPatienceMs));
    EXPECT_TRUE(KillTimer(witness.Handle(), 8));
    // The killed timer's count stayed at n while the witness ticked at least three times.
    EXPECT_EQ(w.received.size(), n);
}
