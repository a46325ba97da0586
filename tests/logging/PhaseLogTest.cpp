/*
 * Checks that WriteNewHistory copies to a byte sink the message 95 frames stored since the count
 * held in `seen`, oldest first and each once, and returns how many of them the history had already
 * dropped. CCollect gathers what is written, and Msg95s rebuilds the expected frames so the output
 * can be compared byte for byte. Each test takes the stored count of the fixture's freshly reset
 * decoders as its start, feeds frames and calls WriteNewHistory again with the same `seen`, which
 * the call moves forward.
 */
#include "logging/PhaseLog.h"

#include "decode/BinaryDecoders.h"
#include "platform/ByteSink.h"
#include "tests/logging/LogsFixture.h"

namespace {

using logtest::Bytes;
using logtest::CPayload;
using logtest::Feed;

// Byte sink that appends every byte it is given, in order, and never reports a failed write.
class CCollect : public CByteSink {
public:
    BOOL WriteBytes(const void* data, std::size_t n) override
    {
        const BYTE* p = static_cast<const BYTE*>(data);
        bytes.insert(bytes.end(), p, p + n);
        return TRUE;
    }
    Bytes bytes;
};

// Message 95 frames told apart by their first payload word.
Bytes Msg95(int n) { return CPayload(95).U16(0, WORD(n)).Frame(); }

// Concatenates the frames numbered first to first + count - 1; a count of 0 gives empty bytes.
Bytes Msg95s(int first, int count)
{
    Bytes all;
    for (int n = first; n < first + count; ++n)
        streambuilder::Append(all, Msg95(n));
    return all;
}

using PhaseLogTest = logtest::LogsTest;

TEST_F(PhaseLogTest, WritesWhatArrivedSinceTheLastCallOldestFirst)
{
    Feed(Msg95s(0, 3)); // before the start: not written
    // Taking the count after the first feed marks those three frames as already seen.
    std::uint64_t seen = theDataObjectBinaryMsg95.StoredCount();
    CCollect sink;
    EXPECT_EQ(WriteNewHistory(theDataObjectBinaryMsg95, sink, seen), 0u);
    EXPECT_TRUE(sink.bytes.empty());

    Feed(Msg95s(3, 2));
    EXPECT_EQ(WriteNewHistory(theDataObjectBinaryMsg95, sink, seen), 0u);
    EXPECT_EQ(sink.bytes, Msg95s(3, 2));
    // The previous call moved `seen` past both frames, so nothing is appended.
    EXPECT_EQ(WriteNewHistory(theDataObjectBinaryMsg95, sink, seen), 0u);
    EXPECT_EQ(sink.bytes, Msg95s(3, 2)) << "each frame once";
}

TEST_F(PhaseLogTest, MoreThanTheHistoryHoldsIsWrittenAsFarAsHeldAndTheRestCounted)
{
    std::uint64_t seen = theDataObjectBinaryMsg95.StoredCount();
    const struct {
        int count;
        std::uint64_t lost;
    } cases[] = {{63, 0}, {64, 0}, {65, 1}, {200, 136}};
    int next = 0;
    for (const auto& c : cases) {
        CCollect sink;
        Feed(Msg95s(next, c.count));
        EXPECT_EQ(WriteNewHistory(theDataObjectBinaryMsg95, sink, seen), c.lost) << c.count;
        const int held = c.count - int(c.lost);
        EXPECT_EQ(sink.bytes, Msg95s(next + int(c.lost), held)) << c.count;
        // Numbering carries on across cases, and `seen` is carried over, so each case only sees
        // its own frames.
        next += c.count;
    }
}

TEST_F(PhaseLogTest, DamagedHistoryEntriesAndRebuiltDecodersWriteNothing)
{
    std::uint64_t seen = theDataObjectBinaryMsg95.StoredCount();
    Feed(Msg95s(0, 2));
    theDataObjectBinaryMsg95.Reset(); // zeroes the history: nothing intact is left
    CCollect sink;
    // After the reset nothing intact is left to write, and none of it is returned as lost.
    EXPECT_EQ(WriteNewHistory(theDataObjectBinaryMsg95, sink, seen), 0u);
    EXPECT_TRUE(sink.bytes.empty());

    // The rebuild puts the stored count below `seen`; the next call only takes that count as its
    // new start, so frame 5 is not written.
    ResetDecodersToStart();
    Feed(Msg95s(5, 1));
    EXPECT_EQ(WriteNewHistory(theDataObjectBinaryMsg95, sink, seen), 0u);
    EXPECT_TRUE(sink.bytes.empty()) << "a count that went back is taken as the new start";
    Feed(Msg95s(6, 1));
    WriteNewHistory(theDataObjectBinaryMsg95, sink, seen);
    EXPECT_EQ(sink.bytes, Msg95(6));

    // A decoder without a history writes nothing.
    std::uint64_t seen1 = 0;
    // The message 1 frame does arrive, yet its decoder keeps no history, so the sink still holds
    // only frame 6.
    Feed(CPayload(1).Frame());
    EXPECT_EQ(WriteNewHistory(theDataObjectBinaryMsg1, sink, seen1), 0u);
    EXPECT_EQ(sink.bytes, Msg95(6));
}

} // namespace
