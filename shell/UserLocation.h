#pragma once
// The user's reference position, against which North, East and Up errors are expressed. It lives in
// the profile section "Location" and is loaded when first needed, with the receiver's current
// position (message 1) as the default.
#include "platform/Types.h"

#include <string>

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

// TRUE when all three values were read and valid and the position is not 0, 0: the metres per
// degree are computed, the values written back and the location counts as loaded. Otherwise FALSE;
// the valid values have still been stored and the loaded flag keeps its value.
BOOL LoadUserLocation();
// Writes latitude, longitude and height from theUserLocation.
void SaveUserLocation();

// The User Location dialog's logic (dialog 144): three edits, Snap Shot, OK.
class CDiagLocation {
public:
    static constexpr int kIdLatitude = 1025;
    static constexpr int kIdLongitude = 1026;
    static constexpr int kIdHeight = 1027;
    static constexpr int kIdSnapShot = 1037;

    // Loads the location when it is not loaded yet, then takes its values.
    CDiagLocation();

    // The edits' texts for the members.
    static std::string FormatValue(double value);
    // The current fix of message 1.
    void OnSnapShot();

    // Reads the edits back into the members, in the order height, latitude, longitude. On a text
    // that is no number or a value out of range: false, with the control to go back to and the text
    // to tell the user; members read before it have been taken.
    struct SExchangeError {
        int control = 0;
        std::string text;
    };
    bool SaveAndValidate(const std::string& latitude, const std::string& longitude, const std::string& height,
                         SExchangeError& error);
    // The members become the location: metres per degree recomputed and the three values saved. The
    // loaded flag is left alone.
    void OnOK();

    double m_height = 0.0;
    double m_latitude = 0.0;
    double m_longitude = 0.0;
};
