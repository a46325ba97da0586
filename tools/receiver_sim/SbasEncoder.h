#pragma once
// The SBAS messages the simulated GEOs broadcast: a PRN mask (type 1), IGP masks (type 18) and
// vertical delays (type 26) of a smooth ionosphere over two bands, each 250 bits with its CRC-24Q,
// packed into eight 32-bit words as message 80 carries them (bit 0 = the MSB of word 0).
#include <array>
#include <cstdint>
#include <vector>

namespace receiver_sim {

using SbasWords = std::array<std::uint32_t, 8>;

class CSbasBroadcast {
public:
    // PRNs (1-based mask numbers 1..210) that the PRN mask lists.
    // `delayScale` multiplies the vertical delays (held below the 63.75 m the message can carry).
    explicit CSbasBroadcast(std::vector<int> maskPrns, double delayScale = 1.0);

    // The message a GEO sends at a whole GPS second: its place in the cycle depends on the second
    // and on the GEO, the preamble on the second (so that second mod 3 is the preamble's place).
    SbasWords Message(int geoIndex, long long gpsSecond) const;

    int CycleLength() const;

    // Band and IGP geometry used by the delays (bands 0-8 only).
    static std::vector<int> ColumnLatitudes(int band, int column);
    // Vertical delay in metres of the simulated ionosphere at an IGP and time.
    static double VerticalDelay(double latDeg, double lonDeg, long long gpsSecond);

    static constexpr int kBands[2] = {1, 2};
    static constexpr int kIodi = 1;
    static constexpr int kIodp = 2;

private:
    struct SBandMask {
        int band = 0;
        int igpCount = 0;
        std::vector<int> positions; // set bits of the mask, in order
        std::vector<std::pair<int, int>> latLon;
    };

    SbasWords Delays(const SBandMask& mask, int block, long long gpsSecond) const;

    std::vector<int> m_maskPrns;
    double m_delayScale = 1.0;
    std::vector<SBandMask> m_masks;
};

} // namespace receiver_sim
