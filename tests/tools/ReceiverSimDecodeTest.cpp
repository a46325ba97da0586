// The simulator's recorded output through the decoder manager: every message is claimed and
// stored, nothing is left over; with faults on the line the decoders hold and count what they drop.
#include "decode/BinFrame.h"
#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/TextDecoders.h"
#include "platform/LittleEndian.h"
#include "platform/Profile.h"
#include "platform/Ticks.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"
#include "tools/receiver_sim/SimReceiver.h"
#ifdef RECEIVER_SIM_HAVE_WAAS
#include "decode/IonoGrid.h"
#include "decode/WaasDecoder.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

using namespace receiver_sim;

namespace {

// Simulated seconds per run. A once-a-second message gives 60; messages 39 and 80, which come
// three times a second, give 180.
constexpr int kSeconds = 60;

// The decoder manager and every decoder are globals. Resetting them before and after each test
// keeps stored and skipped counts from one test out of the next.
class SimThroughDecoders : public ::testing::Test {
protected:
    void SetUp() override { ResetDecodersToStart(); }
    void TearDown() override { ResetDecodersToStart(); }

    // Feeds in slices of changing size, so that messages are cut everywhere.
    static void Feed(const std::string& stream)
    {
        // A fixed seed gives the same slice sizes on every run. (state >> 33) % 3000 gives 1 to
        // 3000 bytes. The min clamps the last slice: with 100 bytes left and a draw of 2500, it
        // takes 100.
        std::uint64_t state = 12345;
        for (std::size_t at = 0; at < stream.size();) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const std::size_t n = std::min<std::size_t>(1 + (state >> 33) % 3000, stream.size() - at);
            // The cast to int cannot overflow, because n is at most 3000.
            theDataObjectMgr.ProcessBytes(reinterpret_cast<const BYTE*>(stream.data()) + at, int(n));
            at += n;
        }
    }

    static std::string Simulate(const SSimConfig& config)
    {
        // The simulator runs in-process and its output is taken after each simulated second, so
        // the result is every byte of kSeconds seconds in order.
        CSimReceiver sim(config);
        sim.SetAllOutputs(1.0);
        std::string out;
        for (int t = 1; t <= kSeconds; ++t) {
            sim.AdvanceTo(t * 1000);
            out += sim.TakeOutput();
        }
        return out;
    }

    // The program's own recording of kSeconds seconds.
    static std::string Record(std::uint64_t seed)
    {
        // The recording runs the program as its own process through the shell, with both paths
        // single-quoted. It returns an empty string when the folder cannot be made or the command
        // exits non-zero, and the test rejects an empty result.
        testsupport::CTempDir dir;
        if (!dir.Make("simrec"))
            return {};
        const std::string file = dir.Path() + "/rec.bin";
        const std::string command = std::string("'") + RECEIVER_SIM_PATH + "' --record '" + file + "' --seconds " +
                                    std::to_string(kSeconds) + " --seed " + std::to_string(seed);
        return std::system(command.c_str()) == 0 ? testsupport::ReadFile(file) : std::string();
    }

    platform::CFakeClock clock;
};

} // namespace

TEST_F(SimThroughDecoders, SixtySecondsRecordedGiveEveryMessageAndNoUnprocessedByte)
{
    SSimConfig config;
    config.seed = 3;
    const std::string recorded = Record(config.seed);
    ASSERT_FALSE(recorded.empty());
    // The program writes exactly what the simulator produces in-process.
    ASSERT_EQ(recorded, Simulate(config));

    // A second simulator with the same config goes to the end in one step. Only its Emitted counts
    // are used, as the number each decoder must have stored.
    CSimReceiver counts(config);
    counts.SetAllOutputs(1.0);
    counts.AdvanceTo(kSeconds * 1000);
    std::uint64_t nmeaLines = 0;
    // Outputs whose names begin with GP or HE are summed as NMEA sentences; rfind(x, 0) == 0 is a
    // prefix test.
    for (int i = 0; i < CSimReceiver::OutputCount(); ++i)
        if (std::string(CSimReceiver::OutputName(i)).rfind("GP", 0) == 0 ||
            std::string(CSimReceiver::OutputName(i)).rfind("HE", 0) == 0)
            nmeaLines += counts.Emitted(i);
    const auto emitted = [&](const char* name) { return counts.Emitted(CSimReceiver::FindOutput(name)); };

    Feed(recorded);

    // With no byte skipped, an empty FIFO and no active decoder, the whole recording was claimed
    // and it ended on a message boundary.
    EXPECT_EQ(theDataObjectMgr.GetSkippedBytes(), 0u);
    EXPECT_EQ(theDataObjectMgr.GetFifo().Count(), 0);
    EXPECT_EQ(theDataObjectMgr.GetActiveDecoder(), nullptr);

    int binarySlots = 0;
    for (int slot = 0; slot < theDataObjectMgr.GetCount(); ++slot) {
        const CDataObjectRoot* d = theDataObjectMgr.GetDecoder(slot);
        // Only binary decoders are counted; the cast gives null for text decoders.
        const auto* bin = dynamic_cast<const CDataObjectBinaryRoot*>(d);
        if (bin == nullptr)
            continue;
        ++binarySlots;
        const int id = bin->MessageId();
        // Messages 39 and 80 expect 3 * 60 = 180; every other binary kind expects 60.
        const std::uint64_t expected = (id == 39 || id == 80) ? 3u * kSeconds : std::uint64_t(kSeconds);
        EXPECT_EQ(d->StoredCount(), expected) << "message " << id;
        EXPECT_EQ(d->StoredCount(), emitted(std::to_string(id).c_str())) << "message " << id;
    }
    EXPECT_EQ(binarySlots, 30);
    EXPECT_EQ(theDataObjectNMEA.StoredCount(), nmeaLines);
    EXPECT_GE(nmeaLines, 7u * kSeconds);
    EXPECT_EQ(theDataObjectRTCM.StoredCount(), std::uint64_t(kSeconds));
    EXPECT_EQ(theDataObjectDebug.StoredCount(), std::uint64_t(kSeconds));
    EXPECT_EQ(theDataObjectDiag1.StoredCount(), std::uint64_t(kSeconds));
    EXPECT_EQ(theDataObjBeaconRply.StoredCount(), std::uint64_t(kSeconds));
    // No command was sent to the receiver, so no reply may be stored.
    EXPECT_EQ(theDataObjectReply.StoredCount(), 0u);
    // Every BeiDou sub-type reached its own buffer.
    EXPECT_EQ(le::U32(theDataObjectBinaryMsg39.Data2(), 12) >> 28, 1u);
    EXPECT_EQ(le::U32(theDataObjectBinaryMsg39.Data3(), 12) >> 28, 2u);
}

TEST_F(SimThroughDecoders, EveryOnAndOffCommandOfTheTableSwitchesItsMessage)
{
    int switchable = 0;
    for (int slot = 0; slot < theDataObjectMgr.GetCount(); ++slot) {
        const std::string on = theDataObjectMgr.GetOnCommand(slot);
        const std::string off = theDataObjectMgr.GetOffCommand(slot);
        // Slots with no on command are skipped. Each remaining slot gets a fresh simulator, but
        // the decoders are shared, so only the rise over `before` is checked.
        if (on.empty())
            continue;
        ++switchable;
        const CDataObjectRoot* decoder = theDataObjectMgr.GetDecoder(slot);
        CSimReceiver sim(SSimConfig{});
        sim.Receive(on.data(), on.size());
        sim.AdvanceTo(3000);
        const std::uint64_t before = decoder->StoredCount();
        Feed(sim.TakeOutput());
        EXPECT_GT(decoder->StoredCount(), before) << "slot " << slot << " " << on;

        sim.Receive(off.data(), off.size());
        // Feeding the off reply before taking afterOff keeps it out of the comparison. Then 3000
        // to 10000 ms must add nothing to this decoder.
        Feed(sim.TakeOutput()); // the reply
        const std::uint64_t afterOff = decoder->StoredCount();
        sim.AdvanceTo(10000);
        Feed(sim.TakeOutput());
        EXPECT_EQ(decoder->StoredCount(), afterOff) << "slot " << slot << " " << off;
    }
    EXPECT_EQ(switchable, 34); // all but the reply and beacon decoders
    EXPECT_EQ(theDataObjectMgr.GetSkippedBytes(), 0u);
}

TEST_F(SimThroughDecoders, RepliesReachTheReplyDecoder)
{
    CSimReceiver sim(SSimConfig{});
    // The unknown command also counts toward the three expected replies. Message 1 is turned on
    // and must arrive three times in 3000 ms.
    const std::string commands = "$JI\r$JBIN,1,1\r$BOGUS\r";
    sim.Receive(commands.data(), commands.size());
    sim.AdvanceTo(3000);
    Feed(sim.TakeOutput());
    EXPECT_EQ(theDataObjectMgr.GetSkippedBytes(), 0u);
    EXPECT_EQ(theDataObjectReply.StoredCount(), 3u);
    EXPECT_EQ(theDataObjectBinaryMsg1.StoredCount(), 3u);
    char line[4096];
    ASSERT_TRUE(theDataObjectReply.GetHistoryText(0, line, sizeof line));
    EXPECT_EQ(std::string(line).rfind("$>JI,", 0), 0u);
}

TEST_F(SimThroughDecoders, FaultsOnTheLineAreSkippedNotFatal)
{
    SSimConfig config;
    config.seed = 9;
    // This pass only requires that some bytes were skipped, that more than 30 message-1 frames and
    // more than 60 NMEA sentences were stored, and that feeding ran to the end.
    config.noiseP = 0.001;
    config.dropP = 0.0005;
    config.garbage = true;
    Feed(Simulate(config));
    EXPECT_GT(theDataObjectMgr.GetSkippedBytes(), 0u);
    // Most messages still arrive.
    EXPECT_GT(theDataObjectBinaryMsg1.StoredCount(), std::uint64_t(kSeconds / 2));
    EXPECT_GT(theDataObjectNMEA.StoredCount(), std::uint64_t(kSeconds));

    // Heavy noise: nothing but survival and a rising count.
    const std::uint64_t before = theDataObjectMgr.GetSkippedBytes();
    config.noiseP = 0.05;
    Feed(Simulate(config));
    EXPECT_GT(theDataObjectMgr.GetSkippedBytes(), before);
}

#ifdef RECEIVER_SIM_HAVE_WAAS
// Message 80 on for kSeconds, every frame through the SBAS decoder; the number of frames.
static int FeedSbas(const SSimConfig& config)
{
    CSimReceiver sim(config);
    const std::string on = "$JBIN,80,1\r";
    sim.Receive(on.data(), on.size());
    sim.AdvanceTo(kSeconds * 1000);
    const std::string s = sim.TakeOutput();
    int frames = 0;
    // Each search resumes 52 bytes past a match: one message-80 frame, a 40-byte payload plus 12
    // framing bytes. The first frame that fails its check returns -1, which fails every count
    // assertion.
    for (std::size_t i = s.find("$BIN"); i != std::string::npos; i = s.find("$BIN", i + 52)) {
        if (!CheckBinFrame(reinterpret_cast<const BYTE*>(s.data()) + i, s.size() - i))
            return -1;
        WaasProcessMessage(reinterpret_cast<const BYTE*>(s.data()) + i);
        ++frames;
    }
    return frames;
}

TEST_F(SimThroughDecoders, SbasMessagesDecodeIntoAMaskAndAGrid)
{
    // The SBAS decoder keeps its masks in the profile: a scratch one.
    testsupport::CTempProfile profile;
    ASSERT_TRUE(profile.Make("simwaas"));
    // The SBAS state is global, so it is cleared before feeding and again at the end to keep it
    // out of other tests.
    WaasClearState();

    EXPECT_EQ(FeedSbas(SSimConfig{}), 3 * kSeconds);

    const SWaasState& w = theWaasState;
    EXPECT_EQ(w.maskCount, 33); // GPS 1-30 and the three GEOs
    EXPECT_EQ(w.iodp, 2);
    for (int slot = 0; slot < kWaasGeoSlots; ++slot) {
        for (int band : {1, 2}) {
            const SWaasIgpMask& m = w.igpMasks[slot][band];
            // Each GEO slot must have 80 grid points in bands 1 and 2, and each point must have
            // received a value.
            ASSERT_EQ(m.count, 80) << "slot " << slot << " band " << band;
            for (int k = 0; k < m.count; ++k)
                EXPECT_NE(w.grid[band][m.positions[k]], kWaasNoValue);
        }
    }

    WaasClearState();
}

// The delays are 1-9 m; --iono-scale 4 takes the largest beyond the map's 32 m.
TEST_F(SimThroughDecoders, TheIonoScaleMultipliesTheDelays)
{
    testsupport::CTempProfile profile;
    ASSERT_TRUE(profile.Make("simwaas"));
    for (double scale : {1.0, 4.0}) {
        WaasClearState();
        SSimConfig config;
        config.ionoScale = scale;
        ASSERT_GT(FeedSbas(config), 0);
        // least starts far above any delay, so the first value replaces it.
        int least = 1 << 20, most = 0;
        for (int band : {1, 2}) {
            // Only GEO slot 0 is measured.
            const SWaasIgpMask& m = theWaasState.igpMasks[0][band];
            for (int k = 0; k < m.count; ++k) {
                const int units = WaasDelayOf(theWaasState.grid[band][m.positions[k]]); // 1/8 m
                least = std::min(least, units);
                most = std::max(most, units);
            }
        }
        // Delays are in eighths of a metre. At scale 1 the bounds are int(7.2) = 7 and int(72.8) =
        // 72; at scale 4 they are 28 and 291. Only at scale 4 may the largest exceed 8 * 32 = 256.
        EXPECT_GE(least, int(8 * 0.9 * scale)) << scale;
        EXPECT_LE(most, int(8 * 9.1 * scale)) << scale;
        EXPECT_EQ(most > 8 * 32, scale > 1) << scale;
    }
    WaasClearState();
}
#endif
