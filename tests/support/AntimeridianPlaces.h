#pragma once
// Stored places across and beside the 180-degree meridian, and one far from it, for every reader
// that compares a fix with a stored place. A reader given kPlaceMetresPerDegLon should find the fix
// dLon x that many metres east.
namespace testsupport {

struct SAntimeridianPlace {
    const char* what;
    double placeLon;
    double fixLon;
    double dLon; // degrees east of the place, the shorter way round
};

inline constexpr double kPlaceMetresPerDegLon = 100000.0;

inline constexpr SAntimeridianPlace kAntimeridianPlaces[] = {
    {"east across 180", 179.9999, -179.9999, 0.0002},
    {"west across 180", -179.9999, 179.9999, -0.0002},
    {"east from exactly 180", 180.0, -179.9998, 0.0002},
    {"west from exactly -180", -180.0, 179.9998, -0.0002},
    {"further east across 180", 179.9997, -179.9997, 0.0006},
    {"beside 180 on the same side", 179.9997, 179.9999, 0.0002},
    {"far from 180", 10.0, 9.9994, -0.0006},
};

} // namespace testsupport
