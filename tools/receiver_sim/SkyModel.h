#pragma once
// The simulated sky: satellites of five systems on circular orbits (SBAS on fixed geostationary
// spots) seen from one antenna position. Geometry only; noise is the receiver's business.
#include <vector>

namespace receiver_sim {

enum class ESystem { Gps, Glonass, Galileo, BeiDou, Sbas };

struct SSatView {
    ESystem system = ESystem::Gps;
    int id = 0;          // PRN (GPS, SBAS, BeiDou), slot (GLONASS) or SV number (Galileo)
    int gloChannel = 0;  // GLONASS frequency channel, -7..6
    double elevationDeg = 0;
    double azimuthDeg = 0; // 0..360, clockwise from north
    double dopplerHz = 0;  // on the system's first signal
};

struct SAntenna {
    double latDeg = 45.0;
    double lonDeg = -100.0;
    double heightM = 500.0;
};

class CSkyModel {
public:
    CSkyModel();

    // Every satellite above the horizon at `gpsTime` (seconds since the GPS epoch), highest first.
    std::vector<SSatView> Visible(double gpsTime, const SAntenna& antenna, double maskDeg) const;

    // All satellites of one system, visible or not (for almanac-like messages).
    std::vector<SSatView> All(ESystem system, double gpsTime, const SAntenna& antenna) const;

private:
    struct SSat {
        ESystem system;
        int id;
        int gloChannel;
        double radiusM;
        double inclinationRad;
        double nodeRad;      // longitude of the ascending node at the GPS epoch (inertial)
        double argLatRad;    // argument of latitude at the GPS epoch
        double rateRadPerS;  // mean motion
        bool geostationary;  // then nodeRad is the fixed longitude
    };

    void AddConstellation(ESystem system, int planes, int perPlane, double inclinationDeg, double radiusM,
                          double periodS, double nodeOffsetDeg, const int* ids);
    SSatView Look(const SSat& sat, double gpsTime, const SAntenna& antenna) const;

    std::vector<SSat> m_sats;
};

} // namespace receiver_sim
