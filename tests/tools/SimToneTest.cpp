// The simulated receiver's I/Q tone runs on from block to block, so a spectrum over many blocks shows
// one clean line.
#include "decode/MsgLayouts.h"
#include "platform/LittleEndian.h"
#include "tools/receiver_sim/SimEpoch.h"
#include "tools/receiver_sim/SimMessages.h"
#include "tools/receiver_sim/SimRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

using namespace receiver_sim;

// The tone's phase at a block's first sample: its 3 cycles a block correlated out of the noise.
double BlockPhase(const Payload& p)
{
    std::complex<double> sum;
    for (int i = 0; i < layout::msg10::kSampleCount; ++i) {
        using namespace layout::msg10; // offsets within the payload
        const std::complex<double> x(le::S16(p.data(), kInPhase + 2 * std::size_t(i)),
                                     le::S16(p.data(), kQuadrature + 2 * std::size_t(i)));
        sum += x * std::polar(1.0, -2.0 * std::numbers::pi * 3.0 * i / layout::msg10::kSampleCount);
    }
    return std::arg(sum);
}

TEST(SimTone, PhaseGoesOnAcrossBlocks)
{
    SEpoch e;
    e.gps.resize(12);
    e.gps[3].idle = false;
    e.gps[3].snrDb = 30; // a tone ten times the noise
    CSimRandom rng(7);
    double tonePhase = 1.0;
    const double first = BlockPhase(BuildMsg10(e, 3, 0, 0, tonePhase, rng));
    EXPECT_NEAR(first, 1.0, 0.05);
    for (int block = 1; block < 20; ++block) {
        const double phase = BlockPhase(BuildMsg10(e, 3, 0, 0, tonePhase, rng));
        EXPECT_NEAR(std::remainder(phase - first, 2.0 * std::numbers::pi), 0.0, 0.05) << block;
    }
}

// A sample file tells whose samples it holds: every I sample's low five bits are the channel's, also
// where the tone drives the samples to their limits.
TEST(SimTone, EveryInPhaseSampleCarriesTheChannel)
{
    struct Case {
        int channel;
        double snrDb;
    } cases[] = {{3, 30}, {5, 0}, {22, 80}, {37, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        SEpoch e;
        e.gps.resize(40);
        e.gps[std::size_t(c.channel)].idle = c.snrDb == 0;
        e.gps[std::size_t(c.channel)].snrDb = c.snrDb;
        CSimRandom rng(11);
        double tonePhase = 0;
        const Payload p = BuildMsg10(e, c.channel, 8, 1, tonePhase, rng);
        int clipped = 0;
        for (int i = 0; i < layout::msg10::kSampleCount; ++i) {
            const int in = le::S16(p.data(), layout::msg10::kInPhase + 2 * std::size_t(i));
            ASSERT_EQ(in & 31, c.channel & 31) << i;
            clipped += in >= 32736 || in <= -32737;
        }
        EXPECT_EQ(clipped > 0, c.snrDb == 80);
    }
}

} // namespace
