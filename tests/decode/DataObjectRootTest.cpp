/*
 * Exercises single decoders, CDataObjectBinaryRoot and CDataObjectAsciiRoot, without the manager,
 * by driving them with Scan, a small copy of the manager's claiming loop. Bytes are pushed into a
 * CRxByteQueue; a decoder that is mid-message gets Continue on each new chunk, otherwise every
 * table decoder is offered TryStart, and unclaimed bytes are dropped one at a time once at least 8
 * are waiting. Frames come from MakeBinFrame, notifications are posted to a recording window and
 * only delivered by pump.DrainAll, and elapsed times come from a fake clock the tests move by
 * hand.
 */
#include "decode/BinFrame.h"
#include "decode/DataObjectRoot.h"
#include "decode/RxByteQueue.h"
#include "platform/ByteSink.h"
#include "platform/LittleEndian.h"
#include "platform/Messages.h"
#include "platform/TestPump.h"
#include "platform/Ticks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Builds a binary frame of message `id` whose payload is `n` copies of `fill`.
Bytes Frame(WORD id, WORD n, BYTE fill)
{
    Bytes payload(n, fill);
    return MakeBinFrame(id, payload.data(), n);
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Joins the parts in the order given, so several frames can be fed as one chunk or sliced at any
// point.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The claiming loop the decoder manager runs, over a small table.
struct Scan {
    CRxByteQueue fifo;
    std::vector<CDataObjectRoot*> table;
    CDataObjectRoot* active = nullptr;
    int skipped = 0;

    // An active decoder sees the new bytes first; when Continue returns false the message is
    // finished or abandoned and scanning resumes in the same call. A TryStart that returns true
    // with `a` set means the decoder needs more bytes, so scanning stops until the next Feed; true
    // with `a` null means the message was taken whole and the loop goes on with what remains.
    void Feed(const Bytes& b)
    {
        fifo.Push(b.data(), int(b.size()));
        if (active && !active->Continue(fifo))
            active = nullptr;
        if (active)
            return;
        // A single byte is never offered to the decoders; it waits for the next chunk.
        while (fifo.Count() >= 2) {
            bool matched = false;
            for (CDataObjectRoot* d : table) {
                CDataObjectRoot* a = nullptr;
                if (d->TryStart(fifo, a)) {
                    matched = true;
                    if (a) {
                        active = a;
                        return;
                    }
                }
            }
            if (!matched) {
                // Fewer than 8 unclaimed bytes may still be the start of a header, so they wait
                // instead of being dropped.
                if (fifo.Count() < 8)
                    return;
                fifo.Skip1();
                ++skipped;
            }
        }
    }
};

// Collects everything written to it and always reports success, so WriteHistory output can be
// compared byte by byte.
struct Sink : CByteSink {
    Bytes written;
    BOOL WriteBytes(const void* d, std::size_t n) override
    {
        written.insert(written.end(), static_cast<const BYTE*>(d), static_cast<const BYTE*>(d) + n);
        return TRUE;
    }
};

class DecoderTest : public ::testing::Test {
protected:
    // The clock starts at 0x80000000 rather than 0, so stamp arithmetic here runs far from the
    // zero tick that ElapsedTimeSurvivesATickOfZero covers.
    platform::CFakeClock clock{0x80000000u};
    platform::CTestPump pump;
    platform::CRecordingWindow window;
    // Each update carries the posting decoder's address as its LPARAM.
    std::vector<LPARAM> Updates() const { return window.LParamsOf(WM_DATAOBJECT_UPDATE); }
};

} // namespace

// Message 2's frame is fed first, cut after 5 and after 20 bytes; after 20 bytes m2 is still
// mid-frame and has never completed. The third chunk finishes m2 and carries all of m1's frame,
// and only m1 has the window, so exactly one update with m1's address arrives.
TEST_F(DecoderTest, BinaryFramesOfSeveralKindsAndSplitsAreStored)
{
    CDataObjectBinaryRoot m1(1, 52, false), m2(2, 16, false);
    Scan s;
    s.table = {&m1, &m2};
    m1.AddListener(window.Handle());
    auto f1 = Frame(1, 52, 0x11), f2 = Frame(2, 16, 0x22);
    // A frame in three chunks completes on the third; nothing is stored before.
    auto f = Cat({f2, f1});
    s.Feed(Bytes(f.begin(), f.begin() + 5));
    s.Feed(Bytes(f.begin() + 5, f.begin() + 20));
    EXPECT_EQ(s.active, &m2);
    EXPECT_EQ(m2.GetMsSinceLast(), 0x7FFFFFFFu) << "never completed yet";
    s.Feed(Bytes(f.begin() + 20, f.end()));
    EXPECT_EQ(s.active, nullptr);
    // The stored data is the whole frame, header included, not just the payload.
    EXPECT_EQ(std::memcmp(m2.Data(), f2.data(), f2.size()), 0);
    EXPECT_EQ(std::memcmp(m1.Data(), f1.data(), f1.size()), 0);
    EXPECT_EQ(m1.Data()[f1.size()], 0) << "NUL behind the stored frame";
    EXPECT_EQ(s.skipped, 0);
    pump.DrainAll();
    EXPECT_EQ(Updates(), std::vector<LPARAM>{reinterpret_cast<LPARAM>(&m1)});
}

// m1 is built with true as its third argument and so keeps history; flipping byte 20 makes
// MakeBinFrame's frame fail its check.
TEST_F(DecoderTest, ARejectedFrameChangesNothingButCountsAsRecent)
{
    CDataObjectBinaryRoot m1(1, 52, true);
    Scan s;
    s.table = {&m1};
    m1.AddListener(window.Handle());
    auto good = Frame(1, 52, 0x01);
    s.Feed(good);
    pump.DrainAll();
    window.received.clear();
    clock.Advance(9000);
    auto bad = Frame(1, 52, 0x02);
    bad[20] ^= 0xFF;
    s.Feed(bad);
    // After the rejected frame the data still holds the good frame, the history cursor has moved
    // only once, and nothing was posted, yet the elapsed time restarted at the bad frame.
    EXPECT_EQ(std::memcmp(m1.Data(), good.data(), good.size()), 0);
    EXPECT_EQ(m1.HistoryNext(), 1);
    EXPECT_EQ(pump.DrainAll(), 0u);
    EXPECT_EQ(m1.GetMsSinceLast(), 0u);
}

// A byte lost inside one frame must not cost the frame behind it: the rejected frame's bytes after
// its "$" are scanned again.
TEST_F(DecoderTest, AFrameShortOfAByteDoesNotSwallowTheNextOne)
{
    // Erasing byte 30 makes the first frame one byte short, so it reaches into the next frame's
    // bytes; both good frames must still be stored afterwards.
    CDataObjectBinaryRoot m1(1, 52, false), m2(2, 16, false);
    auto cut = Frame(1, 52, 0x05);
    cut.erase(cut.begin() + 30);
    auto next1 = Frame(1, 52, 0x06);
    auto next2 = Frame(2, 16, 0x07);
    // Chunk sizes of 1, 7 and 1024 bytes put the Feed boundaries at different places, so the
    // outcome cannot depend on where a chunk ends.
    for (size_t chunk : {size_t(1), size_t(7), size_t(1024)}) {
        Scan t;
        t.table = {&m1, &m2};
        auto all = Cat({cut, next1, next2});
        for (size_t i = 0; i < all.size(); i += chunk)
            t.Feed(Bytes(all.begin() + long(i), all.begin() + long(std::min(all.size(), i + chunk))));
        EXPECT_EQ(std::memcmp(m1.Data(), next1.data(), next1.size()), 0) << "chunk " << chunk;
        EXPECT_EQ(std::memcmp(m2.Data(), next2.data(), next2.size()), 0) << "chunk " << chunk;
        EXPECT_EQ(t.skipped, int(cut.size()) - 1) << "only the damaged frame's bytes after its '$' are dropped";
    }
}

// With a 64-entry ring, 65 frames with fills 0 to 64 leave the cursor at 1; byte 8 of an entry
// holds its fill value, so entry 0 shows 64 and entry 1 still shows 1.
TEST_F(DecoderTest, HistoryKeepsTheLast64AndWrites)
{
    CDataObjectBinaryRoot m(95, 4, true);
    Scan s;
    s.table = {&m};
    for (int i = 0; i < 65; ++i)
        s.Feed(Frame(95, 4, BYTE(i)));
    EXPECT_EQ(m.HistoryNext(), 1);
    EXPECT_EQ(m.StoredCount(), 65u);
    EXPECT_EQ(m.HistoryEntry(0)[8], 64) << "the 65th message overwrote the first";
    EXPECT_EQ(m.HistoryEntry(1)[8], 1);
    // Binary history has no text: GetHistoryText answers false and leaves an empty string, and
    // index 65 lands on entry 1.
    char text[64];
    EXPECT_FALSE(m.GetHistoryText(1, text, sizeof text));
    EXPECT_EQ(text[0], 0);
    EXPECT_FALSE(m.GetHistoryText(65, text, sizeof text)) << "index taken modulo 64";

    // Write from the oldest entry still held; the cursor ends at the history next.
    Sink sink;
    // Starting at cursor 2, entries 2 to 63 and then 0 are written, 63 entries of 16 bytes each,
    // from fill 2 up to fill 64, and the cursor stops at the history next, 1.
    int cursor = 2;
    m.WriteHistory(sink, cursor);
    EXPECT_EQ(cursor, 1);
    ASSERT_EQ(sink.written.size(), 63u * 16u);
    EXPECT_EQ(sink.written[8], 2);
    EXPECT_EQ(sink.written[62 * 16 + 8], 64);
    m.WriteHistory(sink, cursor);
    EXPECT_EQ(sink.written.size(), 63u * 16u) << "nothing new";
}

TEST_F(DecoderTest, HistoryWriterSkipsSlotsThatHoldNoIntactFrame)
{
    // Only entry 0 holds a frame, so from cursor 60 the empty entries 60 to 63 are passed over,
    // one 16-byte entry is written and the cursor ends at 1.
    CDataObjectBinaryRoot m(95, 4, true);
    Scan s;
    s.table = {&m};
    s.Feed(Frame(95, 4, 9));
    Sink sink;
    int cursor = 60; // slots 60..63 were never written
    m.WriteHistory(sink, cursor);
    EXPECT_EQ(sink.written.size(), 16u);
    EXPECT_EQ(cursor, 1);
}

TEST_F(DecoderTest, DecoderWithoutHistoryAnswersNone)
{
    // Built with false, the decoder has no history: no entry pointer, an empty text and nothing
    // written.
    CDataObjectBinaryRoot m(1, 52, false);
    char text[8] = "x";
    EXPECT_FALSE(m.HasHistory());
    EXPECT_EQ(m.HistoryEntry(3), nullptr);
    EXPECT_FALSE(m.GetHistoryText(3, text, sizeof text));
    EXPECT_EQ(text[0], 0);
    Sink sink;
    int cursor = 7;
    m.WriteHistory(sink, cursor);
    EXPECT_TRUE(sink.written.empty());
}

TEST_F(DecoderTest, TextLinesEndAtCrLfOrAt1024Bytes)
{
    // Each decoder takes the prefixes given in its pattern string; the stored line keeps its CR LF
    // and is followed by a NUL.
    CDataObjectAsciiRoot nmea("*$G*$H*$P");
    CDataObjectAsciiRoot reply("*$>");
    Scan s;
    s.table = {&nmea, &reply};
    s.Feed(Text("$GPGGA,1,2\r\n$>JI,ok\r\n"));
    EXPECT_STREQ(reinterpret_cast<const char*>(nmea.Data()), "$GPGGA,1,2\r\n");
    EXPECT_STREQ(reinterpret_cast<const char*>(reply.Data()), "$>JI,ok\r\n");

    // 1024 bytes with no CR LF complete a line there; what follows is scanned anew.
    std::string longLine = "$P" + std::string(1022, 'x');
    s.Feed(Text(longLine + "$HEHDT,1\r\n"));
    EXPECT_EQ(nmea.LastLineLength(), 10);
    char text[2048];
    // The long line is two entries behind the history next, since the HEHDT line was stored after
    // it.
    ASSERT_TRUE(nmea.GetHistoryText(nmea.HistoryNext() - 2, text, sizeof text));
    EXPECT_EQ(std::string(text), longLine);
    EXPECT_STREQ(reinterpret_cast<const char*>(nmea.Data()), "$HEHDT,1\r\n");
}

TEST_F(DecoderTest, StreamResetAbandonsAHalfLine)
{
    // "$>half" has no line end, so the reply decoder is left mid-line.
    CDataObjectAsciiRoot reply("*$>");
    Scan s;
    s.table = {&reply};
    s.Feed(Text("$>half"));
    ASSERT_EQ(s.active, &reply);
    reply.EmptyAssembly(); // what a stream reset does
    EXPECT_FALSE(reply.Continue(s.fifo));
    // Elapsed time still reads "never", so the abandoned half line does not count as received.
    EXPECT_EQ(reply.GetMsSinceLast(), 0x7FFFFFFFu);
}

TEST_F(DecoderTest, GetFieldCases)
{
    // Field 0 is the header up to the first comma and the last field stops before the CR LF. A
    // missing field, including index -1, returns null and empties `out`; a size of 2 leaves one
    // character and the NUL.
    CDataObjectAsciiRoot diag("*$RD1,");
    Scan s;
    s.table = {&diag};
    s.Feed(Text("$RD1,12,34\r\n"));
    struct Case { int n; int size; const char* text; bool null; } cases[] = {
        {0, 64, "$RD1", false}, {1, 64, "12", false}, {2, 64, "34", false},
        {3, 64, "", true},      {1, 2, "1", false},   {-1, 64, "", true},
    };
    for (const auto& c : cases) {
        char out[64] = "junk";
        char* r = diag.GetField(c.n, out, c.size);
        EXPECT_EQ(r == nullptr, c.null) << c.n;
        EXPECT_STREQ(out, c.text) << c.n;
    }
    // Empty fields between commas and after a trailing comma answer "" rather than null; only a
    // field past the last comma is missing.
    s.Feed(Text("$RD1,,5,\r\n"));
    char out[16];
    EXPECT_STREQ(diag.GetField(1, out, sizeof out), "");
    EXPECT_STREQ(diag.GetField(3, out, sizeof out), "");
    EXPECT_EQ(diag.GetField(4, out, sizeof out), nullptr);
}

TEST_F(DecoderTest, ResetZeroesAndNotifies)
{
    // Reset zeroes BufferSize bytes of the data buffer and of the history entry and posts one
    // update, but leaves the ring cursor where it was.
    CDataObjectBinaryRoot m(95, 4, true);
    Scan s;
    s.table = {&m};
    s.Feed(Frame(95, 4, 3));
    m.AddListener(window.Handle());
    m.Reset();
    pump.DrainAll();
    EXPECT_EQ(Updates().size(), 1u);
    const Bytes zeros(size_t(m.BufferSize()), 0);
    EXPECT_EQ(std::memcmp(m.Data(), zeros.data(), zeros.size()), 0);
    EXPECT_EQ(std::memcmp(m.HistoryEntry(0), zeros.data(), zeros.size()), 0);
    EXPECT_EQ(m.HistoryNext(), 1) << "the ring position stays";
}

TEST_F(DecoderTest, Message39FramesAreFiledByTheirSubType)
{
    // The sub-type sits in the top four bits of the 32-bit word at payload offset 4: 0, 1 and 2 go
    // to Data, Data2 and Data3, and 5 goes to none of them. Before each frame all three buffers
    // are copied so the untouched two can be compared afterwards.
    CDataObjectBinaryRoot m(39, 412, false);
    Scan s;
    s.table = {&m};
    m.AddListener(window.Handle());
    auto frameOf = [](unsigned subType, BYTE mark) {
        Bytes p(412, mark);
        le::PutU32(p.data(), 4, (subType << 28) | 0x123u);
        return MakeBinFrame(39, p.data(), 412);
    };
    struct Case { unsigned sub; BYTE mark; int buffer; } cases[] = {{0, 10, 0}, {1, 11, 1}, {2, 12, 2}, {5, 13, -1}};
    for (const auto& c : cases) {
        Bytes before[3] = {Bytes(m.Data(), m.Data() + 424), Bytes(m.Data2(), m.Data2() + 424),
                           Bytes(m.Data3(), m.Data3() + 424)};
        // Advancing 10000 ms before each frame shows the time is restamped even for sub-type 5.
        clock.Advance(10000);
        s.Feed(frameOf(c.sub, c.mark));
        const BYTE* now[3] = {m.Data(), m.Data2(), m.Data3()};
        for (int b = 0; b < 3; ++b) {
            if (b == c.buffer)
                EXPECT_EQ(now[b][100], c.mark) << "sub-type " << c.sub;
            else
                EXPECT_EQ(std::memcmp(now[b], before[b].data(), 424), 0) << "sub-type " << c.sub << " buffer " << b;
        }
        EXPECT_EQ(m.GetMsSinceLast(), 0u);
    }
    pump.DrainAll();
    EXPECT_EQ(Updates().size(), 4u) << "sub-type 5 is stored nowhere but still announced";
}

TEST_F(DecoderTest, ElapsedTimeSurvivesATickOfZero)
{
    CDataObjectBinaryRoot m(1, 52, false);
    // Set(0) overrides the fixture's start value, so the stamp is taken at tick zero.
    clock.Set(0);
    m.StampTime();
    clock.Set(5);
    EXPECT_EQ(m.GetMsSinceLast(), 4u) << "a stamp at tick 0 is kept as 1, never as 'never'";
}
