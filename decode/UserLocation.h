#pragma once
// The user's reference position, against which North, East and Up errors are expressed (text log,
// solution boxes, residuals, N/E/U store). It lives in the profile section "Location" and is loaded
// when first needed, with the receiver's current position (message 1) as the default.
#include "platform/Types.h"

struct SUserLocation {
    double height = 0.0;    // metres
    double latitude = 0.0;  // degrees, north positive
    double longitude = 0.0; // degrees, east positive
    double metresPerDegLat = 0.0;
    double metresPerDegLon = 0.0;
    BOOL loaded = FALSE;
};

extern SUserLocation theUserLocation;

// Accepted ranges of the stored values (bounds included).
constexpr double kMaxLatitude = 90.0;
constexpr double kMaxLongitude = 180.0;
constexpr double kMaxHeight = 100000.0;
inline bool InLocationRange(double value, double limit) { return value >= -limit && value <= limit; }

// TRUE when all three values were read and valid and the position is not 0, 0: the metres per
// degree are computed, the values written back and the location counts as loaded. Otherwise FALSE;
// the valid values have still been stored and the loaded flag keeps its value.
BOOL LoadUserLocation();
// Writes latitude, longitude and height from theUserLocation.
void SaveUserLocation();
// The metres per degree of latitude and of longitude for the location's own position.
void UpdateMetresPerDegree(SUserLocation& location);

// A position's errors against a location, in metres: north, east (the shorter way round the earth)
// and up, by the location's own metres per degree.
struct SLocationError {
    double north = 0.0;
    double east = 0.0;
    double up = 0.0;
};
SLocationError ErrorFromLocation(const SUserLocation& location, double latitude, double longitude, double height);

// Message 1's current fix, as the location's default and the dialog's Snap Shot take it.
double CurrentFixLatitude();
double CurrentFixLongitude();
double CurrentFixHeight();
