/*
 * These tests exercise CRxByteQueue, a 4096-byte ring FIFO, through pushing, popping, peeking,
 * scanning for a terminator, taking bytes in place and putting bytes back in front.
 * SetIndicesForTest places the read index near the ring's end so each operation is checked where
 * data wraps. The last test drives long random sequences of every operation against a std::deque
 * that serves as the reference.
 */
#include "decode/RxByteQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

// CR LF, the terminator passed to PopUntil and RunUntil.
const BYTE kCrLf[] = {0x0D, 0x0A};

std::vector<BYTE> Bytes(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }

// Asserts that the whole string was accepted, so callers must stay under the free space.
void PushText(CRxByteQueue& q, const std::string& s)
{
    ASSERT_EQ(q.Push(reinterpret_cast<const BYTE*>(s.data()), int(s.size())), int(s.size()));
}

std::string PopText(CRxByteQueue& q, int n)
{
    std::string out(size_t(n), '\0');
    // The buffer is sized for n and then trimmed to what Pop actually returned.
    out.resize(size_t(q.Pop(reinterpret_cast<BYTE*>(out.data()), n)));
    return out;
}

} // namespace

TEST(RxByteQueue, PushKeepsWhatFitsAndPopsInOrder)
{
    CRxByteQueue q;
    std::vector<BYTE> in(5000);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = BYTE(i * 7);
    // Capacity is 4096, and Push returns how many bytes it kept rather than failing.
    EXPECT_EQ(q.Push(in.data(), 5000), 4096);
    EXPECT_EQ(q.Count(), 4096);
    EXPECT_EQ(q.Push(in.data(), 1), 0);
    std::vector<BYTE> out(5000);
    EXPECT_EQ(q.Pop(out.data(), 5000), 4096);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 4096, in.begin()));
    EXPECT_EQ(q.Pop(out.data(), 1), 0);
    // Skip1 reports FALSE when there is no byte to drop.
    EXPECT_FALSE(q.Skip1());
}

TEST(RxByteQueue, StartsWithAcrossTheWrap)
{
    CRxByteQueue q;
    q.SetIndicesForTest(4093);
    // The literal stops at its embedded zero, so five bytes are pushed: "$BI" at 4093..4095 and
    // "N", 0x01 at 0..1.
    PushText(q, "$BIN\x01\x00");
    EXPECT_TRUE(q.StartsWith(reinterpret_cast<const BYTE*>("$BIN\x01"), 5));
    EXPECT_FALSE(q.StartsWith(reinterpret_cast<const BYTE*>("$BIN\x02"), 5));
    EXPECT_FALSE(q.StartsWith(reinterpret_cast<const BYTE*>("$BIN\x01\x00\x00"), 7)) << "longer than held";
    EXPECT_TRUE(q.Skip1());
    // After Skip1 the head is at 4094, and the comparison must still cross the wrap.
    EXPECT_TRUE(q.StartsWith(reinterpret_cast<const BYTE*>("BIN"), 3));
}

TEST(RxByteQueue, PopUntilCases)
{
    struct Case {
        const char* what;
        int start;         // read index before the push
        std::string held;
        int maxN;
        int moved;
        BOOL found;
        int left;
    } cases[] = {
        {"terminator across the wrap", 4094, "\r\nX", 100, 2, TRUE, 1},
        {"three letters, no terminator: the last may begin one", 0, "abc", 100, 2, FALSE, 1},
        {"one byte: nothing moves", 0, "a", 100, 0, FALSE, 1},
        {"maxN cuts before the terminator", 0, "abcde\r\n", 3, 3, FALSE, 4},
        {"line with terminator", 0, "$GPGGA,1\r\n$GP", 1024, 10, TRUE, 3},
        {"lone CR at the end waits", 4090, "abcdefgh\r", 100, 8, FALSE, 1},
        {"CR not followed by LF is data", 4095, "a\rb\r\n", 100, 5, TRUE, 0},
        {"empty", 10, "", 100, 0, FALSE, 0},
    };
    for (const auto& c : cases) {
        CRxByteQueue q;
        q.SetIndicesForTest(c.start);
        PushText(q, c.held);
        BYTE out[2048];
        // Starting at 2, which is neither TRUE nor FALSE, proves PopUntil writes found in every
        // case, including an empty queue.
        BOOL found = 2;
        int moved = q.PopUntil(out, c.maxN, kCrLf, 2, found);
        EXPECT_EQ(moved, c.moved) << c.what;
        EXPECT_EQ(found, c.found) << c.what;
        EXPECT_EQ(q.Count(), c.left) << c.what;
        // The moved bytes must be exactly the front of what was held.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size_t(moved)), c.held.substr(0, size_t(c.moved)))
            << c.what;
    }
}

TEST(RxByteQueue, UnreadPutsBytesBackInFrontAcrossTheWrap)
{
    CRxByteQueue q;
    q.SetIndicesForTest(2);
    PushText(q, "tail");
    auto back = Bytes("head-");
    // Five bytes go back before read index 2: 2 - 5 wraps to 4093.
    EXPECT_EQ(q.Unread(back.data(), int(back.size())), 5);
    EXPECT_EQ(q.ReadIndex(), 4093);
    EXPECT_EQ(PopText(q, 100), "head-tail");
}

TEST(RxByteQueue, UnreadIntoAFullFifoKeepsTheBytesNearestTheHead)
{
    CRxByteQueue q;
    // 4094 bytes leave room for 2, so Unread keeps "cd", the end of the given bytes that lies next
    // to the head, and drops "ab".
    std::vector<BYTE> fill(4094, 'x');
    q.Push(fill.data(), int(fill.size()));
    auto back = Bytes("abcd");
    EXPECT_EQ(q.Unread(back.data(), 4), 2);
    EXPECT_EQ(PopText(q, 3), "cdx");
}

// A take hands out the bytes in place only when they lie in one run of the ring; giving all but
// the first back leaves the FIFO as a pop and an unread of the same bytes would.
TEST(RxByteQueue, TakeContiguousOnlyWithinOneRunAndGivesBackInPlace)
{
    CRxByteQueue q;
    // "abcdef" fills 4090..4095 and "ghij" wraps to 0..3, so only a take of up to 6 is one run.
    q.SetIndicesForTest(4090);
    PushText(q, "abcdefghij");
    EXPECT_EQ(q.TakeContiguous(7), nullptr) << "runs over the end of the ring";
    EXPECT_EQ(q.TakeContiguous(11), nullptr) << "more than held";
    EXPECT_EQ(q.Count(), 10);
    const BYTE* taken = q.TakeContiguous(6);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(taken), 6), "abcdef");
    EXPECT_EQ(q.Count(), 4);
    // The pointer aims into the ring itself, so these bytes go back into the slots they came from.
    EXPECT_EQ(q.Unread(taken + 1, 5), 5);
    EXPECT_EQ(PopText(q, 100), "bcdefghij");

    CRxByteQueue declining;
    // A declining queue refuses every take and keeps its bytes.
    declining.DeclineTakesForTest();
    PushText(declining, "abc");
    EXPECT_EQ(declining.TakeContiguous(2), nullptr);
    EXPECT_EQ(declining.Count(), 3);
}

TEST(RxByteQueue, RunUntilFindsTheFirstTerminatorWithinTheRun)
{
    const struct {
        int start; // the read index
        const char* held;
        int from;
        int maxN;
        int want;
    } kCases[] = {
        {0, "$GPGGA\r\n$GP\r\n", 2, 1024, 8},
        {0, "\r\n$G\r\n", 2, 1024, 6},        // a terminator before `from` is not looked at
        {0, "$G\rx\r\n", 2, 1024, 6},          // a first byte alone is no terminator
        {0, "$GPGGA\r\n", 2, 7, 0},            // ends past maxN
        {0, "$GPGGA\r", 2, 1024, 0},            // not all held
        {4090, "$GPGG\r\n", 2, 1024, 0},        // runs over the end of the ring
        {4089, "$GPGG\r\n", 2, 1024, 7},        // ends right at it
    };
    for (const auto& c : kCases) {
        CRxByteQueue q;
        q.SetIndicesForTest(c.start);
        PushText(q, c.held);
        // RunUntil returns the length through the first terminator found from offset `from`, or 0
        // when that terminator is not wholly held, ends past maxN, or crosses the ring's end.
        EXPECT_EQ(q.RunUntil(c.from, c.maxN, kCrLf, 2), c.want) << c.held << " at " << c.start;
    }
}

// The FIFO against a plain deque, through long random sequences of every operation, with the read
// index driven round the wrap many times.
TEST(RxByteQueue, BehavesLikeASimpleQueueNearTheWrap)
{
    // A fixed seed makes every failure reproducible.
    std::mt19937 rng(12345);
    for (int run = 0; run < 20; ++run) {
        CRxByteQueue q;
        // The read index starts between 4056 and 4095, so the wrap is crossed early and then
        // repeatedly.
        q.SetIndicesForTest(4096 - 1 - int(rng() % 40));
        std::deque<BYTE> ref;
        for (int step = 0; step < 3000; ++step) {
            // There is no branch for op 5, so it falls to the final branch, Unread.
            const int op = int(rng() % 9);
            // Pushes take up to 699 bytes so the FIFO fills up, and every other operation takes up
            // to 63.
            const int n = int(rng() % (op == 0 ? 700 : 64));
            if (op == 0) { // push random bytes drawn from a small alphabet so CR LF occur
                std::vector<BYTE> in(static_cast<size_t>(n));
                for (auto& b : in)
                    b = BYTE("ab\r\n$"[rng() % 5]);
                int took = q.Push(in.data(), n);
                // The expected take is capped by the free space, 4096 minus what is held.
                int want = std::min(n, 4096 - int(ref.size()));
                ASSERT_EQ(took, want);
                ref.insert(ref.end(), in.begin(), in.begin() + want);
            } else if (op == 1) {
                std::vector<BYTE> out(size_t(n) + 1);
                int got = q.Pop(out.data(), n);
                ASSERT_EQ(got, std::min(n, int(ref.size())));
                for (int i = 0; i < got; ++i) {
                    ASSERT_EQ(out[size_t(i)], ref.front());
                    ref.pop_front();
                }
            } else if (op == 2) {
                ASSERT_EQ(q.Skip1(), ref.empty() ? FALSE : TRUE);
                if (!ref.empty())
                    ref.pop_front();
            } else if (op == 3) {
                std::vector<BYTE> probe(ref.begin(), ref.begin() + std::min<size_t>(ref.size(), size_t(n % 9)));
                // Half the time the last probe byte is flipped, so StartsWith must fail on the
                // final byte.
                if (rng() % 2 && !probe.empty())
                    probe.back() ^= 1;
                bool want = probe.size() <= ref.size() && std::equal(probe.begin(), probe.end(), ref.begin());
                ASSERT_EQ(q.StartsWith(probe.data(), int(probe.size())) != 0, want);
            } else if (op == 4) {
                // Reference PopUntil: scan for CR LF.
                int maxN = n * 4;
                int k = 0;
                bool found = false;
                // The loop stops while fewer than two bytes remain, so without a terminator the
                // last byte stays behind as PopUntil keeps it.
                while (int(ref.size()) - k >= 2) {
                    if (ref[size_t(k)] == 0x0D && ref[size_t(k) + 1] == 0x0A) {
                        found = true;
                        k += 2;
                        break;
                    }
                    ++k;
                }
                // When the scan passes maxN, only maxN bytes move and found is false, even if a
                // terminator lay beyond.
                if (k > maxN) {
                    k = maxN;
                    found = false;
                }
                std::vector<BYTE> out(size_t(maxN) + 2);
                BOOL f = FALSE;
                int got = q.PopUntil(out.data(), maxN, kCrLf, 2, f);
                ASSERT_EQ(got, k);
                ASSERT_EQ(f != 0, found);
                for (int i = 0; i < got; ++i) {
                    ASSERT_EQ(out[size_t(i)], ref.front());
                    ref.pop_front();
                }
            } else if (op == 6) {
                const int dropped = q.Drop(n);
                ASSERT_EQ(dropped, std::min(n, int(ref.size())));
                ref.erase(ref.begin(), ref.begin() + dropped);
            } else if (op == 7) {
                bool set[256] = {};
                set['$'] = set['\n'] = true;
                int want = 0;
                while (want < n && want < int(ref.size()) && !set[ref[size_t(want)]])
                    ++want;
                // SpanNotIn counts leading bytes outside the set, up to n.
                ASSERT_EQ(q.SpanNotIn(set, n), want);
            } else if (op == 8) {
                const std::uint64_t word = q.PeekWord();
                BYTE head[8];
                std::memcpy(head, &word, sizeof head);
                // Only the held bytes of the peeked word are checked; any bytes beyond the count
                // are unspecified.
                for (size_t i = 0; i < std::min<size_t>(8, ref.size()); ++i)
                    ASSERT_EQ(head[i], ref[i]);
            } else {
                std::vector<BYTE> back(size_t(n % 16));
                for (auto& b : back)
                    b = BYTE(rng());
                int took = q.Unread(back.data(), int(back.size()));
                int want = std::min(int(back.size()), 4096 - int(ref.size()));
                ASSERT_EQ(took, want);
                // The reference keeps the last `want` bytes in front, matching the full-FIFO rule
                // tested above.
                ref.insert(ref.begin(), back.end() - want, back.end());
            }
            // The count is compared after every operation, so any drift shows at the step that
            // caused it.
            ASSERT_EQ(q.Count(), int(ref.size()));
        }
    }
}
