/*
 * Builds a fixed simulated sky and answers, for a time and an antenna position, where each
 * satellite appears and what Doppler it shows. The constructor fills m_sats once: the four
 * orbiting systems come from AddConstellation as evenly spaced circular orbits, then GLONASS
 * channels are set by slot, then three SBAS satellites are added at fixed longitudes. Look turns
 * one SSat into an SSatView. It places the satellite in Earth-fixed coordinates, projects the line
 * of sight onto the antenna's east-north-up axes and differences the range over one second.
 * Visible and All are two filters over Look.
 */
#include "tools/receiver_sim/SkyModel.h"

#include <algorithm>
#include <cmath>

namespace receiver_sim {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kEarthRate = 7.2921151467e-5; // rad/s
constexpr double kLightSpeed = 299792458.0;

struct SVec {
    double x, y, z;
};

SVec Sub(const SVec& a, const SVec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Norm(const SVec& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// Converts geodetic to Earth-centred Earth-fixed coordinates on the ellipsoid given by wgsA and
// e2; n is the prime-vertical radius at the latitude, and the z term uses n(1 - e2) because the
// ellipsoid is flattened.
SVec GeodeticToEcef(const SAntenna& a)
{
    const double wgsA = 6378137.0;
    const double e2 = 0.006694380066764658;
    const double phi = a.latDeg * kDegToRad;
    const double lam = a.lonDeg * kDegToRad;
    const double n = wgsA / std::sqrt(1.0 - e2 * std::sin(phi) * std::sin(phi));
    return {(n + a.heightM) * std::cos(phi) * std::cos(lam), (n + a.heightM) * std::cos(phi) * std::sin(lam),
            (n * (1.0 - e2) + a.heightM) * std::sin(phi)};
}

// Carrier of the signal the Doppler is computed on. GLONASS is frequency-divided: channel -7 gives
// 1602e6 - 7 × 562500 = 1598.0625 MHz and channel 6 gives 1605.375 MHz; SBAS falls to the default.
double CarrierHz(ESystem s, int gloChannel)
{
    switch (s) {
    case ESystem::Glonass: return 1602.0e6 + 562500.0 * gloChannel;
    case ESystem::BeiDou: return 1561.098e6;
    default: return 1575.42e6; // GPS, Galileo E1, SBAS
    }
}

} // namespace

CSkyModel::CSkyModel()
{
    static const int gpsPrns[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                  16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
    static const int gloSlots[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                   13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    static const int galSvs[] = {1,  2,  3,  4,  5,  7,  8,  9,  10, 11, 12, 13,
                                 14, 15, 19, 21, 24, 25, 26, 27, 30, 31, 33, 36};
    static const int bdsPrns[] = {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                                  32, 33, 34, 35, 36, 37, 41, 42, 43, 44, 45, 46};
    // Each ids array must hold planes × perPlane entries: 6 × 5 = 30 for GPS and 3 × 8 = 24 for
    // the other three systems.
    AddConstellation(ESystem::Gps, 6, 5, 55.0, 26559700.0, 43082.0, 0.0, gpsPrns);
    AddConstellation(ESystem::Glonass, 3, 8, 64.8, 25508200.0, 40544.0, 15.0, gloSlots);
    AddConstellation(ESystem::Galileo, 3, 8, 56.0, 29599800.0, 50680.0, 40.0, galSvs);
    AddConstellation(ESystem::BeiDou, 3, 8, 55.0, 27906100.0, 46380.0, 75.0, bdsPrns);

    // Antipodal GLONASS slots share a frequency channel.
    static const int gloChannels[24] = {1, -4, 5, 6, 1, -4, 5, 6, -2, -7, 0, -1,
                                        -2, -7, 0, -1, 4, -3, 3, 2, 4, -3, 3, 2};
    // Runs after all AddConstellation calls; a slot outside 1..24 keeps the channel 0 it got from
    // SSat{}.
    for (SSat& s : m_sats)
        if (s.system == ESystem::Glonass && s.id >= 1 && s.id <= 24)
            s.gloChannel = gloChannels[s.id - 1];

    struct SGeo {
        int prn;
        double lonDeg;
    };
    // Fields follow SSat order: no channel, geostationary radius, zero inclination, the longitude
    // stored in nodeRad, and zero argument of latitude and rate, so the position never moves.
    for (const SGeo g : {SGeo{131, -117.0}, SGeo{133, -129.0}, SGeo{138, -107.0}})
        m_sats.push_back({ESystem::Sbas, g.prn, 0, 42164000.0, 0.0, g.lonDeg * kDegToRad, 0.0, 0.0, true});
}

// Plane p gets the node nodeOffsetDeg + 360 p / planes, which for GPS is 0, 60, ..., 300 degrees.
// The mean motion is 2π / periodS, for GPS 2π / 43082 ≈ 1.458e-4 rad/s.
void CSkyModel::AddConstellation(ESystem system, int planes, int perPlane, double inclinationDeg, double radiusM,
                                 double periodS, double nodeOffsetDeg, const int* ids)
{
    for (int p = 0; p < planes; ++p) {
        for (int k = 0; k < perPlane; ++k) {
            SSat s{};
            s.system = system;
            s.id = ids[p * perPlane + k];
            s.radiusM = radiusM;
            s.inclinationRad = inclinationDeg * kDegToRad;
            s.nodeRad = (nodeOffsetDeg + 360.0 * p / planes) * kDegToRad;
            // Staggered between planes so that the sky never empties out.
            s.argLatRad = (360.0 * k / perPlane + 360.0 * p / (planes * perPlane)) * kDegToRad;
            s.rateRadPerS = 2.0 * kPi / periodS;
            m_sats.push_back(s);
        }
    }
}

SSatView CSkyModel::Look(const SSat& sat, double gpsTime, const SAntenna& antenna) const
{
    // Gives the position in the Earth-fixed frame at time t. The node is turned back by the
    // Earth's rotation, so the result can be differenced directly with the fixed receiver
    // position.
    auto position = [&](double t) -> SVec {
        if (sat.geostationary)
            return {sat.radiusM * std::cos(sat.nodeRad), sat.radiusM * std::sin(sat.nodeRad), 0.0};
        // Reduce the angles first: gpsTime is about 1.5e9 s.
        const double u = std::fmod(sat.argLatRad + sat.rateRadPerS * t, 2.0 * kPi);
        const double node = std::fmod(sat.nodeRad - kEarthRate * t, 2.0 * kPi);
        const double ci = std::cos(sat.inclinationRad), si = std::sin(sat.inclinationRad);
        // Rotates the in-plane point at argument of latitude u by the inclination, then by the
        // node longitude.
        return {sat.radiusM * (std::cos(u) * std::cos(node) - std::sin(u) * ci * std::sin(node)),
                sat.radiusM * (std::cos(u) * std::sin(node) + std::sin(u) * ci * std::cos(node)),
                sat.radiusM * std::sin(u) * si};
    };

    const SVec rx = GeodeticToEcef(antenna);
    const SVec d = Sub(position(gpsTime), rx);
    const double range = Norm(d);

    const double phi = antenna.latDeg * kDegToRad, lam = antenna.lonDeg * kDegToRad;
    // East, north and up components of the line of sight d, taken at the antenna's latitude and
    // longitude.
    const double e = -std::sin(lam) * d.x + std::cos(lam) * d.y;
    const double n = -std::sin(phi) * std::cos(lam) * d.x - std::sin(phi) * std::sin(lam) * d.y + std::cos(phi) * d.z;
    const double up = std::cos(phi) * std::cos(lam) * d.x + std::cos(phi) * std::sin(lam) * d.y + std::sin(phi) * d.z;

    SSatView v;
    v.system = sat.system;
    v.id = sat.id;
    v.gloChannel = sat.gloChannel;
    // up / range is the sine of the elevation. Negative values lie below the horizon; Visible
    // drops them and All keeps them.
    v.elevationDeg = std::asin(up / range) / kDegToRad;
    double az = std::atan2(e, n) / kDegToRad;
    // atan2 gives -180..180, so for example -90 becomes 270.
    if (az < 0)
        az += 360.0;
    v.azimuthDeg = az;
    // A central difference over exactly one second, so the result is already in metres per second.
    const double rangeRate = Norm(Sub(position(gpsTime + 0.5), rx)) - Norm(Sub(position(gpsTime - 0.5), rx));
    // Approaching satellites (negative range rate) give positive Doppler: -800 m/s on 1575.42 MHz
    // gives about +4204 Hz.
    v.dopplerHz = -rangeRate * CarrierHz(sat.system, sat.gloChannel) / kLightSpeed;
    return v;
}

// maskDeg is inclusive. stable_sort keeps the m_sats order (GPS, GLONASS, Galileo, BeiDou, SBAS,
// each in id-list order) among equal elevations.
std::vector<SSatView> CSkyModel::Visible(double gpsTime, const SAntenna& antenna, double maskDeg) const
{
    std::vector<SSatView> out;
    for (const SSat& s : m_sats) {
        SSatView v = Look(s, gpsTime, antenna);
        if (v.elevationDeg >= maskDeg)
            out.push_back(v);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const SSatView& a, const SSatView& b) { return a.elevationDeg > b.elevationDeg; });
    return out;
}

// Applies no mask and no sorting; views come in the order the constructor added that system's
// satellites.
std::vector<SSatView> CSkyModel::All(ESystem system, double gpsTime, const SAntenna& antenna) const
{
    std::vector<SSatView> out;
    for (const SSat& s : m_sats)
        if (s.system == system)
            out.push_back(Look(s, gpsTime, antenna));
    return out;
}

} // namespace receiver_sim
