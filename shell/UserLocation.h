#pragma once
// The User Location dialog's logic; the location itself lives in decode/UserLocation.h.
#include "decode/UserLocation.h"

#include <string>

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
