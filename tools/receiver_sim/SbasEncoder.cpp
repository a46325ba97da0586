#include "tools/receiver_sim/SbasEncoder.h"

#include "tests/support/SbasMessageBuilder.h"

#include <algorithm>
#include <cmath>

namespace receiver_sim {

namespace {

constexpr int kBlockSize = 15;

// The preamble gives the message's place in the three-second cycle: second mod 3.
SbasWords Sealed(sbas_test::CSbasMessage m, long long gpsSecond)
{
    m.Preamble(sbas_test::kPreambles[((gpsSecond % 3) + 3) % 3]).Seal();
    const auto w = m.Words();
    SbasWords out{};
    std::copy(w.begin(), w.end(), out.begin());
    return out;
}

} // namespace

CSbasBroadcast::CSbasBroadcast(std::vector<int> maskPrns, double delayScale)
    : m_maskPrns(std::move(maskPrns)), m_delayScale(delayScale)
{
    // Only the IGPs between 10 and 60 degrees north: enough to cover the antenna, few blocks.
    for (int band : kBands) {
        SBandMask m;
        m.band = band;
        int position = 0;
        for (int column = 0; column < 8; ++column) {
            const double lon = -180.0 + 40.0 * band + 5.0 * column;
            for (int lat : ColumnLatitudes(band, column)) {
                if (lat >= 10 && lat <= 60) {
                    m.positions.push_back(position);
                    m.latLon.emplace_back(lat, int(lon));
                }
                ++position;
            }
        }
        m.igpCount = position;
        m_masks.push_back(std::move(m));
    }
}

std::vector<int> CSbasBroadcast::ColumnLatitudes(int band, int column)
{
    std::vector<int> lats;
    if (column % 2 == 1) {
        for (int lat = -55; lat <= 55; lat += 5)
            lats.push_back(lat);
        return lats;
    }
    lats = {-75, -65};
    for (int lat = -55; lat <= 55; lat += 5)
        lats.push_back(lat);
    lats.push_back(65);
    lats.push_back(75);
    // Bands 0-7 carry one polar point in their first column (201 IGPs); band 8 does not (200).
    if (column == 0 && band < 8)
        lats.push_back(85);
    return lats;
}

double CSbasBroadcast::VerticalDelay(double latDeg, double lonDeg, long long gpsSecond)
{
    // A day-side bulge that follows the sun west, strongest at low latitudes.
    constexpr double kPi = 3.14159265358979323846;
    const double secondOfDay = double(((gpsSecond % 86400) + 86400) % 86400);
    const double sunLon = 180.0 - secondOfDay / 240.0 + 30.0; // peak at 14:00 local
    const double dLon = (lonDeg - sunLon) * kPi / 180.0;
    const double dayFactor = 0.5 + 0.5 * std::cos(dLon);
    const double latFactor = std::exp(-std::pow((latDeg - 15.0) / 30.0, 2.0));
    return 1.0 + 8.0 * dayFactor * latFactor;
}

int CSbasBroadcast::CycleLength() const
{
    int n = 1 + int(m_masks.size());
    for (const SBandMask& m : m_masks)
        n += int((m.positions.size() + kBlockSize - 1) / kBlockSize);
    return n;
}

SbasWords CSbasBroadcast::Message(int geoIndex, long long gpsSecond) const
{
    // The cycle: PRN mask, the bands' IGP masks, then the delay blocks band after band. The GEOs
    // are five messages apart so that together they cover the cycle sooner.
    const int cycle = CycleLength();
    int k = int(((gpsSecond + 5LL * geoIndex) % cycle + cycle) % cycle);
    if (k > 0 && k <= int(m_masks.size())) {
        const SBandMask& m = m_masks[std::size_t(k - 1)];
        return Sealed(sbas_test::IgpMask(m.band, kIodi, m.positions, int(m_masks.size())), gpsSecond);
    }
    k -= 1 + int(m_masks.size());
    for (const SBandMask& m : m_masks) {
        const int blocks = int((m.positions.size() + kBlockSize - 1) / kBlockSize);
        if (k >= 0 && k < blocks)
            return Delays(m, k, gpsSecond);
        k -= blocks;
    }
    return Sealed(sbas_test::PrnMask(m_maskPrns, kIodp), gpsSecond);
}

SbasWords CSbasBroadcast::Delays(const SBandMask& mask, int block, long long gpsSecond) const
{
    std::vector<std::uint32_t> values;
    const int first = block * kBlockSize;
    const int last = std::min(first + kBlockSize, int(mask.positions.size()));
    for (int k = first; k < last; ++k) {
        const auto [lat, lon] = mask.latLon[std::size_t(k)];
        const double metres = m_delayScale * VerticalDelay(lat, lon, gpsSecond);
        const int delay = int(std::clamp(std::lround(metres / 0.125), 0L, 510L)); // 511: do not use
        values.push_back(sbas_test::GridValue(delay, 11));                      // GIVEI 11: a few metres
    }
    return Sealed(sbas_test::IonoDelays(mask.band, block, kIodi, values), gpsSecond);
}

} // namespace receiver_sim
