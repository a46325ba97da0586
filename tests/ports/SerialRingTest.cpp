/*
 * Exercises CSerialRing, a fixed-size byte buffer filled by Append and drained by Read, which also
 * decides when a notification should be posted. Append returns true once the waiting count reaches
 * the threshold given to Reset, and EndOfBurst announces a shorter burst when the line goes quiet.
 * Only one notification is outstanding until a read, NotifyFailed or Reset clears it. Bytes beyond
 * kSize are dropped, keeping the earliest, and a ring reset with notification off never asks for
 * one.
 */
#include "ports/SerialRing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fills n bytes from a linear congruential generator, so a wrong order or a lost byte shows up
// when outputs are compared.
std::vector<BYTE> Pattern(size_t n, unsigned seed = 1)
{
    std::vector<BYTE> v(n);
    unsigned x = seed;
    for (BYTE& b : v) {
        x = x * 1103515245u + 12345u;
        b = static_cast<BYTE>(x >> 16);
    }
    return v;
}

// Drains the ring in 1024-byte reads until Read returns 0.
std::vector<BYTE> ReadAll(CSerialRing& ring)
{
    std::vector<BYTE> out;
    BYTE chunk[1024];
    int n;
    while ((n = ring.Read(chunk, sizeof chunk)) > 0)
        out.insert(out.end(), chunk, chunk + n);
    return out;
}

class SerialRingTest : public ::testing::Test {
protected:
    // Each test starts empty with a notification threshold of 128 and notification on.
    void SetUp() override { ring.Reset(128, true); }
    CSerialRing ring;
    std::vector<BYTE> bytes = Pattern(70000);
};

} // namespace

TEST_F(SerialRingTest, ShortBurstIsAnnouncedOnceWhenTheLineGoesQuiet)
{
    // Twenty bytes stay under the threshold of 128, so Append stays silent and the quiet line
    // announces them instead.
    EXPECT_FALSE(ring.Append(bytes.data(), 20));
    EXPECT_TRUE(ring.EndOfBurst());
    // A further burst before the frame reads adds no notification.
    EXPECT_FALSE(ring.Append(bytes.data() + 20, 20));
    EXPECT_FALSE(ring.EndOfBurst());
    EXPECT_EQ(ring.Count(), 40);
    // After the read a new burst is announced again.
    EXPECT_EQ(ReadAll(ring), std::vector<BYTE>(bytes.begin(), bytes.begin() + 40));
    EXPECT_FALSE(ring.EndOfBurst()) << "nothing waits";
    EXPECT_FALSE(ring.Append(bytes.data(), 1));
    EXPECT_TRUE(ring.EndOfBurst());
}

TEST_F(SerialRingTest, LongBurstIsAnnouncedOnceWhenTheThresholdIsReached)
{
    // 200 bytes in pieces: the piece that brings the count to 128 announces, nothing else does.
    EXPECT_FALSE(ring.Append(bytes.data(), 100));
    EXPECT_FALSE(ring.Append(bytes.data() + 100, 27));
    EXPECT_TRUE(ring.Append(bytes.data() + 127, 1));
    EXPECT_FALSE(ring.Append(bytes.data() + 128, 72));
    EXPECT_FALSE(ring.EndOfBurst());
    EXPECT_TRUE(ring.NotifyPending());

    // One read of 200 in a single piece: one notification again.
    ReadAll(ring);
    EXPECT_FALSE(ring.NotifyPending());
    EXPECT_TRUE(ring.Append(bytes.data(), 200));
    EXPECT_FALSE(ring.EndOfBurst());
}

TEST_F(SerialRingTest, ANotificationThatCouldNotBePostedIsAskedForAgain)
{
    ASSERT_TRUE(ring.Append(bytes.data(), 200));
    // NotifyFailed clears the outstanding notification, so bytes that still wait must be announced
    // again by whichever comes first.
    ring.NotifyFailed();
    EXPECT_TRUE(ring.EndOfBurst()) << "bytes wait and nothing is outstanding";

    ring.NotifyFailed();
    EXPECT_TRUE(ring.Append(bytes.data(), 1)) << "so does the next arrival, the count being past 128";
}

TEST_F(SerialRingTest, BytesLeftAfterAReadAreAnnouncedByTheNextArrivalOrBurstEnd)
{
    ASSERT_TRUE(ring.Append(bytes.data(), 300));
    BYTE chunk[100];
    ASSERT_EQ(ring.Read(chunk, 100), 100); // the frame stopped early: 200 still wait
    // The read consumed the earlier notification, and a count already past 128 makes the very next
    // byte announce.
    EXPECT_TRUE(ring.Append(bytes.data(), 1));
    ReadAll(ring);

    ASSERT_FALSE(ring.Append(bytes.data(), 50));
    ASSERT_EQ(ring.Read(chunk, 10), 10); // 40 wait, below the threshold
    // 41 bytes still sit below 128, so the arrival stays silent and the quiet line announces them.
    EXPECT_FALSE(ring.Append(bytes.data(), 1));
    EXPECT_TRUE(ring.EndOfBurst());
}

TEST_F(SerialRingTest, FullRingKeepsTheFirstBytesAndDropsTheRest)
{
    int appended = 0;
    int notifications = 0;
    while (appended < 70000) {
        // The first piece of 4000 crosses 128 and announces; after that one stays outstanding, and
        // bytes past kSize are discarded.
        int n = std::min(4000, 70000 - appended);
        notifications += ring.Append(bytes.data() + appended, n);
        appended += n;
    }
    notifications += ring.EndOfBurst();
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(ring.Count(), CSerialRing::kSize);
    EXPECT_EQ(ReadAll(ring), std::vector<BYTE>(bytes.begin(), bytes.begin() + CSerialRing::kSize));
}

TEST_F(SerialRingTest, ReadsComeOutInOrderAcrossTheWrap)
{
    std::vector<BYTE> out(70000);
    ASSERT_FALSE(ring.Append(bytes.data(), 0));
    ASSERT_TRUE(ring.Append(bytes.data(), 60000));
    ASSERT_EQ(ring.Read(out.data(), 60000), 60000);
    // The next 10000 bytes straddle the end of the storage.
    ring.Append(bytes.data() + 60000, 10000);
    EXPECT_EQ(ring.Read(out.data(), 70000), 10000) << "a longer read returns the count";
    EXPECT_EQ(ring.Read(out.data(), 70000), 0);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 10000, bytes.begin() + 60000));

    // A wrapped ring filled right up comes out whole.
    ring.Append(bytes.data(), CSerialRing::kSize);
    EXPECT_EQ(ReadAll(ring), std::vector<BYTE>(bytes.begin(), bytes.begin() + CSerialRing::kSize));
}

TEST_F(SerialRingTest, ThresholdIsClampedToTheRing)
{
    // Thresholds above kSize act as kSize, so kSize - 1 bytes wait silently and the next one
    // announces; thresholds of 1 or below make the first byte announce, while an empty append
    // stays silent.
    struct Case {
        int threshold;
        int silentBytes; // the most that may wait without a notification on arrival
    } cases[] = {
        {1000000, CSerialRing::kSize - 1},
        {CSerialRing::kSize, CSerialRing::kSize - 1},
        {1, 0},
        {0, 0},
        {-5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        ring.Reset(c.threshold, true);
        EXPECT_FALSE(ring.Append(bytes.data(), c.silentBytes));
        EXPECT_TRUE(ring.Append(bytes.data(), 1));
    }
}

TEST_F(SerialRingTest, PolledRingNeverAsksForANotification)
{
    // With notification off neither Append nor EndOfBurst asks for one, yet the bytes are still
    // stored.
    ring.Reset(128, false);
    EXPECT_FALSE(ring.Append(bytes.data(), 1000));
    EXPECT_FALSE(ring.EndOfBurst());
    EXPECT_EQ(ring.Count(), 1000);
}

TEST_F(SerialRingTest, ResetEmptiesAndEndsTheOutstandingNotification)
{
    ASSERT_TRUE(ring.Append(bytes.data(), 500));
    ring.Reset(128, true);
    // Reset drops the waiting bytes and the outstanding notification, so 128 new bytes announce
    // again at once.
    EXPECT_EQ(ring.Count(), 0);
    EXPECT_FALSE(ring.NotifyPending());
    EXPECT_TRUE(ring.Append(bytes.data(), 128));
}
