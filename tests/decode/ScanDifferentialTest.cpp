// The manager's scan against the plain reference scan: from the program's start, with the same
// clock, both must leave exactly the same behind (stored bytes, counts, notifications in order,
// skipped bytes, what waits in the FIFO, the globals) for every kind of stream and chunking.
#include "decode/ClaimTable.h"
#include "tests/support/ScanReference.h"
#include "tests/support/StreamBuilder.h"
#include "tools/receiver_sim/SimReceiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace streambuilder;

Bytes Simulated(bool faults)
{
    receiver_sim::SSimConfig config;
    config.seed = faults ? 9 : 4;
    if (faults) {
        config.noiseP = 2e-4;
        config.dropP = 2e-4;
        config.garbage = true;
    }
    receiver_sim::CSimReceiver sim(config);
    sim.SetAllOutputs(2.0);
    std::string out;
    for (int t = 1; t <= 6; ++t) {
        sim.AdvanceTo(t * 1000);
        out += sim.TakeOutput();
    }
    return Bytes(out.begin(), out.end());
}

// Every head the table knows, alone and cut short, then the same with one wrong last byte.
Bytes HeadsAlone()
{
    Bytes out;
    for (int pass = 0; pass < 3; ++pass) {
        for (int k = 0; k < kKindCount; ++k) {
            Bytes head = Frame(kBinaryKinds[k].id, Bytes(kBinaryKinds[k].payloadLength, 0));
            head.resize(pass == 1 ? 5 : 8);
            if (pass == 2)
                head[7] ^= 1;
            Append(out, head);
        }
        for (const char* text : {"$G", "$H", "$P", "Y~", "fA", "$>", "$RX,", "$RD1,", "$C", "$RD", "$R", "$B", "$BIN"})
            Append(out, Text(text));
    }
    return out;
}

// Lines that end too late, acknowledgements, damaged and cut frames, headers inside frames.
Bytes Faulty()
{
    CRandom rng(21);
    Bytes out;
    for (int i = 0; i < 30; ++i) {
        Bytes frame = RandomFrame(rng, kBinaryKinds[i % kFedKindCount].id);
        switch (i % 5) {
        case 0: frame[8 + rng.Below(frame.size() - 12)] ^= 0x10; break; // checksum fails
        case 1: frame.resize(frame.size() / 2); break;                   // cut by the next message
        case 2: frame.back() = '$'; break;                               // no LF
        case 3: Append(frame, Text(std::string(1100, 'G'))); break;      // noise after it
        default: break;
        }
        Append(out, frame);
        Append(out, Line("$PCABC,ACK"));
        Append(out, Line("$PCDEF," + std::to_string(i)));
        Append(out, Text("$GPGGA," + std::string(1030, 'x') + "\r\n")); // longer than a line may be
        Append(out, Line("$RX,5,AGC low"));
        Append(out, Line("$RX,40,x"));
        Append(out, Frame(7, Bytes(20, '$')));
        Append(out, RawNoise(rng, rng.Below(40)));
    }
    return out;
}

// Flipped, dropped, doubled and foreign bytes scattered over a copy.
Bytes Mutated(const Bytes& in, std::uint64_t seed)
{
    CRandom rng(seed);
    Bytes out = in;
    const int edits = int(out.size() / 200) + 1;
    static const char kForeign[] = "$BIN\r\n$GY~fA>RX,D1";
    for (int e = 0; e < edits && !out.empty(); ++e) {
        const size_t at = rng.Below(std::uint32_t(out.size()));
        switch (rng.Below(4)) {
        case 0: out[at] = BYTE(out[at] ^ (1u << rng.Below(8))); break;
        case 1: out.erase(out.begin() + std::ptrdiff_t(at)); break;
        case 2: out.insert(out.begin() + std::ptrdiff_t(at), out[at]); break;
        default: out.insert(out.begin() + std::ptrdiff_t(at), BYTE(kForeign[rng.Below(sizeof kForeign - 1)])); break;
        }
    }
    return out;
}

struct SStream {
    const char* name;
    Bytes bytes;
};

std::vector<SStream> Streams()
{
    CRandom rng(77);
    std::vector<SStream> s;
    s.push_back({"simulator", Simulated(false)});
    s.push_back({"simulator with faults", Simulated(true)});
    s.push_back({"mixed", MixedStream(5, 60000)});
    s.push_back({"faulty", Faulty()});
    s.push_back({"noise", RawNoise(rng, 20000)});
    s.push_back({"noise without heads", Noise(rng, 20000)});
    s.push_back({"dollars", Bytes(5000, '$')});
    s.push_back({"heads alone", HeadsAlone()});
    const size_t plain = s.size();
    for (size_t i = 0; i < plain; ++i)
        for (std::uint64_t seed : {1, 2})
            s.push_back({s[i].name, Mutated(s[i].bytes, seed + 10 * i)});
    return s;
}

// Where two outcomes part, with a little of each around it.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    const size_t from = i > 60 ? i - 60 : 0;
    return "at " + std::to_string(i) + ": reference ..." + a.substr(from, 120) + "... dispatch ..." +
           b.substr(from, 120) + "...";
}

class ScanDifferentialTest : public ::testing::Test {
protected:
    void TearDown() override { ResetDecodersToStart(); }
    platform::CFakeClock clock;
};

TEST_F(ScanDifferentialTest, DispatchLeavesWhatTheReferenceScanLeaves)
{
    for (const SStream& stream : Streams()) {
        for (int chunk : {1, 7, 256, 4096}) {
            SCOPED_TRACE(std::string(stream.name) + ", chunk " + std::to_string(chunk) + ", " +
                         std::to_string(stream.bytes.size()) + " bytes");
            const int chunks[] = {chunk};
            scanreference::SFeedPlan plan;
            plan.chunks = chunks;
            plan.chunkCount = 1;
            // Smaller chunks, smaller steps: the acknowledgement window is crossed in every run.
            plan.clockStep = DWORD(chunk < 256 ? 1 : 40);
            plan.ageTickEvery = 5;
            const std::string reference =
                scanreference::RunFromStart(true, stream.bytes.data(), stream.bytes.size(), plan, clock);
            const std::string dispatch =
                scanreference::RunFromStart(false, stream.bytes.data(), stream.bytes.size(), plan, clock);
            EXPECT_TRUE(reference == dispatch) << FirstDifference(reference, dispatch);
        }
    }
}

// The outcome is fine enough to see a difference: one byte less of a stream changes it.
TEST_F(ScanDifferentialTest, OutcomeTellsRunsApart)
{
    const Bytes stream = MixedStream(5, 20000);
    const int chunks[] = {256};
    scanreference::SFeedPlan plan;
    plan.chunks = chunks;
    plan.chunkCount = 1;
    const std::string whole = scanreference::RunFromStart(true, stream.data(), stream.size(), plan, clock);
    const std::string shorter = scanreference::RunFromStart(true, stream.data(), stream.size() - 1, plan, clock);
    EXPECT_NE(whole, shorter);
    EXPECT_NE(whole.find("post"), std::string::npos);
}

// The program's table: each head names one slot, and only '$', 'Y' and 'f' begin one.
TEST(ClaimTable, TheProgramsHeadsDoNotOverlap)
{
    ResetDecodersToStart();
    const CClaimTable& table = theDataObjectMgr.GetClaimTable();
    EXPECT_TRUE(table.Unique());
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(table.StartBytes()[b], b == '$' || b == 'Y' || b == 'f') << b;
}

// Heads that overlap between slots, and heads longer than 8 bytes, which the program's table does
// not have: the table still names the first slot from the pass position on whose head matches.
TEST(ClaimTable, NamesTheFirstMatchingSlotFromThePassPosition)
{
    CDataObjectAsciiRoot shortHead("*$G*$H");
    CDataObjectAsciiRoot longHead("*$GP");
    CDataObjectAsciiRoot longer("*$ABCDEFGHIJ");
    CDataObjectBinaryRoot binary(1, 52, false);
    CDataObjectRoot* const overlapping[] = {&shortHead, &binary, &longHead, &longer};
    CClaimTable table;
    table.Build(overlapping, 4);
    EXPECT_FALSE(table.Unique());

    CRxByteQueue fifo;
    fifo.SetIndicesForTest(CRxByteQueue::kSize - 3); // every head runs over the ring's end
    const auto hold = [&fifo](const std::string& text) {
        fifo.Clear();
        fifo.Push(reinterpret_cast<const BYTE*>(text.data()), int(text.size()));
    };
    hold("$GPGGA");
    EXPECT_EQ(table.Claimant(fifo, 0), 0);
    EXPECT_EQ(table.Claimant(fifo, 1), 2);
    EXPECT_EQ(table.Claimant(fifo, 3), -1);
    hold("$H");
    EXPECT_EQ(table.Claimant(fifo, 0), 0);
    hold("$ABCDEFGHI");
    EXPECT_EQ(table.Claimant(fifo, 0), -1); // one byte short
    hold("$ABCDEFGHIJ");
    EXPECT_EQ(table.Claimant(fifo, 0), 3);
    hold("$ABCDEFGHIX");
    EXPECT_EQ(table.Claimant(fifo, 0), -1);
    const Bytes header = Frame(1, Bytes(52, 0));
    fifo.Clear();
    fifo.Push(header.data(), 7);
    EXPECT_EQ(table.Claimant(fifo, 0), -1); // a binary head only with all 8 bytes
    fifo.Push(header.data() + 7, 1);
    EXPECT_EQ(table.Claimant(fifo, 0), 1);
    for (BYTE b : {BYTE('$'), BYTE('\0')})
        EXPECT_TRUE(table.StartBytes()[b] == (b == '$')) << int(b);

    CRxByteQueue gp;
    gp.Push(reinterpret_cast<const BYTE*>("$GP"), 3);
    CDataObjectRoot* const apart[] = {&shortHead, &binary};
    table.Build(apart, 2);
    EXPECT_TRUE(table.Unique());
    EXPECT_EQ(table.Claimant(gp, 1), -1); // slot 0 had its turn
}

} // namespace
