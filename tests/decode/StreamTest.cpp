#include "decode/BinaryDecoders.h"
#include "decode/TextDecoders.h"
#include "tests/decode/DecodersFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

using namespace streambuilder;

class StreamTest : public DecodersTest {
protected:
    // Feeds in chunks of `chunk` bytes.
    void FeedChunks(const Bytes& stream, size_t chunk)
    {
        for (size_t at = 0; at < stream.size(); at += chunk) {
            const size_t n = std::min(chunk, stream.size() - at);
            theDataObjectMgr.ProcessBytes(stream.data() + at, int(n));
        }
    }

    // Everything the decoders of the table stored: counts, buffers, histories; and the skipped bytes.
    static std::string Snapshot()
    {
        std::string s = "skipped " + std::to_string(theDataObjectMgr.GetSkippedBytes()) + "\n";
        for (int slot = 0; slot < theDataObjectMgr.GetCount(); ++slot) {
            const CDataObjectRoot* d = theDataObjectMgr.GetDecoder(slot);
            s += "slot " + std::to_string(slot) + " " + std::to_string(d->StoredCount()) + " " +
                 std::to_string(d->HistoryNext()) + "\n";
            const size_t size = size_t(d->BufferSize());
            for (const BYTE* buffer : {d->Data(), d->Data2(), d->Data3()})
                if (buffer)
                    s.append(reinterpret_cast<const char*>(buffer), size);
            for (int i = 0; d->HasHistory() && i < CDataObjectRoot::kHistoryDepth; ++i)
                s.append(reinterpret_cast<const char*>(d->HistoryEntry(i)), size);
        }
        return s;
    }
};

TEST_F(StreamTest, TwoFramesInOneChunkAreBothStoredInEitherOrder)
{
    Listen(theDataObjectBinaryMsg1);
    Listen(theDataObjectBinaryMsg2);
    const Bytes one = CPayload(1).U16(2, 1773).Frame();
    const Bytes two = CPayload(2).U16(8, 18).Frame();
    Feed(Cat({one, two}));
    EXPECT_EQ(Notified(theDataObjectBinaryMsg1), 1);
    EXPECT_EQ(Notified(theDataObjectBinaryMsg2), 1);
    Feed(Cat({two, one})); // message 2 first: message 1 is found in a second pass
    EXPECT_EQ(Notified(theDataObjectBinaryMsg1), 2);
    EXPECT_EQ(Notified(theDataObjectBinaryMsg2), 2);
    EXPECT_EQ(theDataObjectMgr.GetFifo().Count(), 0);
    EXPECT_EQ(theDataObjectMgr.GetSkippedBytes(), 0u);
}

TEST_F(StreamTest, FewerThanEightNoiseBytesWaitEightAreSkipped)
{
    Feed(Bytes(7, 0xAA));
    EXPECT_EQ(theDataObjectMgr.GetFifo().Count(), 7);
    EXPECT_EQ(theDataObjectMgr.GetSkippedBytes(), 0u);

    ResetDecodersToStart();
    Feed(Cat({Bytes(8, 0xAA), CPayload(1).Fill(3).Frame()}));
    EXPECT_EQ(theDataObjectMgr.GetSkippedBytes(), 8u);
    EXPECT_EQ(theDataObjectBinaryMsg1.StoredCount(), 1u);
    EXPECT_EQ(theDataObjectBinaryMsg1.Data()[8], 3);
}

TEST_F(StreamTest, ASingleByteIsNeverScanned)
{
    Feed(Bytes(1, '$'));
    EXPECT_EQ(theDataObjectMgr.GetFifo().Count(), 1);
    Feed(Bytes(1, 'G'));
    EXPECT_EQ(theDataObjectMgr.GetActiveDecoder(), &theDataObjectNMEA);
}

TEST_F(StreamTest, UnknownBinaryHeaderIsSkippedByteByByte)
{
    // Id 7 is no kind of the table; its zero payload is then plain noise.
    const Bytes unknown = Frame(7, Bytes(20, 0));
    const Bytes known = CPayload(2).Fill(1).Frame();
    // A known id with a length that is not its own is no header either.
    const Bytes wrongLength = Frame(2, Bytes(15, 0));
    Feed(Cat({unknown, wrongLength, known}));
    EXPECT_EQ(theDataObjectMgr.GetSkippedBytes(), unknown.size() + wrongLength.size());
    EXPECT_EQ(theDataObjectBinaryMsg2.StoredCount(), 1u);
}

TEST_F(StreamTest, FrameSplitOverThreeChunksCompletesInTheThird)
{
    Listen(theDataObjectBinaryMsg99);
    const Bytes frame = CPayload(99).Fill(0x21).Frame();
    Feed(Bytes(frame.begin(), frame.begin() + 5)); // not even a whole header
    EXPECT_EQ(theDataObjectMgr.GetActiveDecoder(), nullptr);
    Feed(Bytes(frame.begin() + 5, frame.begin() + 200));
    EXPECT_EQ(theDataObjectMgr.GetActiveDecoder(), &theDataObjectBinaryMsg99);
    EXPECT_EQ(Notified(theDataObjectBinaryMsg99), 0);
    Feed(Bytes(frame.begin() + 200, frame.end()));
    EXPECT_EQ(theDataObjectMgr.GetActiveDecoder(), nullptr);
    EXPECT_EQ(Notified(theDataObjectBinaryMsg99), 1);
    EXPECT_EQ(std::memcmp(theDataObjectBinaryMsg99.Data(), frame.data(), frame.size()), 0);
}

// While a frame is incomplete no pass runs: a text line inside the rest of the chunk is frame data.
TEST_F(StreamTest, ActiveDecoderTakesTheNextChunkFirst)
{
    const Bytes frame = CPayload(2).Fill('$').Frame();
    Feed(Bytes(frame.begin(), frame.begin() + 10));
    Feed(Bytes(frame.begin() + 10, frame.end()));
    EXPECT_EQ(theDataObjectBinaryMsg2.StoredCount(), 1u);
    EXPECT_EQ(theDataObjectNMEA.StoredCount(), 0u);
}

// A damaged frame costs one byte: the frame right behind it, and one inside it, are still found.
TEST_F(StreamTest, DamagedFrameDoesNotHideTheNextMessage)
{
    Bytes bad = CPayload(1).Frame();
    bad.back() = 'x'; // no CR LF
    const Bytes next = CPayload(2).Fill(9).Frame();
    Feed(Cat({bad, next}));
    EXPECT_EQ(theDataObjectBinaryMsg1.StoredCount(), 0u);
    EXPECT_EQ(theDataObjectBinaryMsg2.StoredCount(), 1u);
    // A rejected frame still counts as a recent arrival.
    EXPECT_TRUE(theDataObjectMgr.IsMessageActive(3, TRUE));

    // A frame cut short by a new one: the new one lies inside the first's length.
    ResetDecodersToStart();
    const Bytes whole = CPayload(99).Fill(4).Frame();
    Feed(Cat({Bytes(whole.begin(), whole.begin() + 100), next, Bytes(300, 0)}));
    EXPECT_EQ(theDataObjectBinaryMsg99.StoredCount(), 0u);
    EXPECT_EQ(theDataObjectBinaryMsg2.StoredCount(), 1u);
}

// One call with far more bytes than the FIFO holds loses nothing.
TEST_F(StreamTest, HugeChunkLosesNothing)
{
    SMixCounts counts;
    const Bytes stream = MixedStream(7, 300000, &counts);
    Feed(stream);
    for (int k = 0; k < kFedKindCount; ++k) {
        const WORD id = kBinaryKinds[k].id;
        int stored = 0;
        for (int slot = 0; slot < theDataObjectMgr.GetCount(); ++slot) {
            auto* d = dynamic_cast<const CDataObjectBinaryRoot*>(theDataObjectMgr.GetDecoder(slot));
            if (d && d->MessageId() == id)
                stored = int(d->StoredCount());
        }
        EXPECT_EQ(stored, counts.frames[id]) << id;
    }
    EXPECT_EQ(int(theDataObjectNMEA.StoredCount()), counts.nmea);
    EXPECT_EQ(int(theDataObjectReply.StoredCount()), counts.replies);
    EXPECT_EQ(int(theDataObjectRTCM.StoredCount()), counts.rtcm);
    EXPECT_EQ(int(theDataObjectDebug.StoredCount()), counts.debug);
    EXPECT_EQ(int(theDataObjectDiag1.StoredCount()), counts.diag);
    // All noise is skipped but what may still wait at the very end.
    EXPECT_LE(theDataObjectMgr.GetSkippedBytes(), std::uint64_t(counts.noiseBytes));
    EXPECT_GE(theDataObjectMgr.GetSkippedBytes() + 7, std::uint64_t(counts.noiseBytes));
}

// Each rejected frame gives its bytes back to the FIFO for a rescan; in one large call there must
// still be room for them, whatever slice they fall in.
TEST_F(StreamTest, RejectedFramesInAHugeChunkGiveBackAllTheirBytes)
{
    Bytes bad = CPayload(76).Frame();
    bad[bad.size() - 4] ^= 1; // checksum
    const Bytes good = CPayload(2).Fill(5).Frame();
    Bytes stream;
    for (int i = 0; i < 200; ++i)
        stream = Cat({stream, bad, good});
    Feed(stream);
    EXPECT_EQ(theDataObjectBinaryMsg2.StoredCount(), 200u);
    EXPECT_EQ(theDataObjectBinaryMsg76.StoredCount(), 0u);
    EXPECT_EQ(theDataObjectMgr.GetSkippedBytes(), 200u * (bad.size() - 1));
}

TEST_F(StreamTest, ChunkSizeDoesNotChangeWhatIsStored)
{
    // Noise, damaged frames and an unknown header among the mixed stream.
    CRandom rng(11);
    Bytes stream = MixedStream(3, 120000);
    Bytes damaged = CPayload(1).Fill(2).Frame();
    damaged[20] ^= 0x40;
    stream.insert(stream.begin() + 5000, damaged.begin(), damaged.end());
    const Bytes unknown = Frame(7, Bytes(30, 'Y'));
    stream.insert(stream.begin() + 9000, unknown.begin(), unknown.end());
    const Bytes raw = RawNoise(rng, 600);
    stream.insert(stream.begin() + 20000, raw.begin(), raw.end());

    FeedChunks(stream, stream.size());
    const std::string reference = Snapshot();
    EXPECT_GT(theDataObjectMgr.GetSkippedBytes(), 0u);
    EXPECT_GT(theDataObjectNMEA.StoredCount(), 50u);
    EXPECT_GT(theDataObjectBinaryMsg99.StoredCount(), 10u);
    for (size_t chunk : {1, 7, 256, 1024}) {
        SCOPED_TRACE(chunk);
        ResetDecodersToStart();
        FeedChunks(stream, chunk);
        EXPECT_TRUE(Snapshot() == reference);
    }
}

} // namespace
