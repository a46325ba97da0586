#pragma once
// What the simulated receiver knows at one output epoch: time, its solution and its channels.
// Message builders read only this (and a generator for per-message noise).
#include "tools/receiver_sim/SkyModel.h"

#include <cstdint>
#include <vector>

namespace receiver_sim {

struct STrack {
    bool idle = true;
    SSatView view;
    double snrDb = 0;   // as the receiver's tables show it
    bool used = false;  // in the solution
    int lockSeconds = 0;
};

struct SEpoch {
    std::int64_t absMs = 0;   // milliseconds since the GPS epoch
    int week = 0;
    double tow = 0;           // seconds of the week
    long long gpsSecond = 0;  // whole seconds since the GPS epoch
    int gpsUtcOffset = 18;

    double latDeg = 0, lonDeg = 0, heightM = 0;
    double velNorth = 0, velEast = 0, velUp = 0;
    double sigmaM = 0;
    double hdop = 0, vdop = 0;
    double headingDeg = 0;

    std::vector<STrack> gps;     // 12 channels
    std::vector<STrack> glonass; // 12
    std::vector<STrack> galileo; // 12
    std::vector<STrack> beidou;  // 20
    std::vector<STrack> sbas;    // 3
    std::vector<SSatView> gpsAll; // every GPS satellite, for the almanac status

    int GpsUsed() const
    {
        int n = 0;
        for (const STrack& t : gps)
            n += t.used ? 1 : 0;
        return n;
    }
};

} // namespace receiver_sim
