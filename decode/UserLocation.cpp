/*
 * Keeps the reference position in the profile and turns a fix into north, east and up errors in
 * metres against it. The kFields table drives both loading and saving. Each entry pairs a profile
 * key and print format with a range limit, a pointer to the SUserLocation member it fills, and the
 * getter that supplies message 1's current fix as default text. LoadUserLocation has to succeed
 * before the metres-per-degree factors that ErrorFromLocation multiplies by are set.
 */
#include "decode/UserLocation.h"

#include "decode/BinaryDecoders.h"
#include "decode/GpsTime.h"
#include "decode/MsgLayouts.h"
#include "platform/Format.h"
#include "platform/Numbers.h"
#include "platform/Profile.h"

SUserLocation theUserLocation;

namespace {

constexpr const char* kSection = "Location";

struct SField {
    const char* key;
    const char* format;
    double limit;
    double SUserLocation::*member;
    double (*currentFix)();
};

const SField kFields[] = {
    {"Latitude", "%.8lf", kMaxLatitude, &SUserLocation::latitude, CurrentFixLatitude},
    {"Longitude", "%.8lf", kMaxLongitude, &SUserLocation::longitude, CurrentFixLongitude},
    {"Height", "%.4lf", kMaxHeight, &SUserLocation::height, CurrentFixHeight},
};

} // namespace

double CurrentFixLatitude() { return layout::msg1::Latitude(theDataObjectBinaryMsg1.Data()); }
double CurrentFixLongitude() { return layout::msg1::Longitude(theDataObjectBinaryMsg1.Data()); }
double CurrentFixHeight() { return layout::msg1::Height(theDataObjectBinaryMsg1.Data()); }

void UpdateMetresPerDegree(SUserLocation& location)
{
    MetresPerDegree(location.latitude, location.longitude, location.height, location.metresPerDegLat,
                    location.metresPerDegLon);
}

SLocationError ErrorFromLocation(const SUserLocation& location, double latitude, double longitude, double height)
{
    return {(latitude - location.latitude) * location.metresPerDegLat,
            LongitudeDifference(longitude, location.longitude) * location.metresPerDegLon, height - location.height};
}

BOOL LoadUserLocation()
{
    int valid = 0;
    for (const SField& f : kFields) {
        // A missing key falls back to the current fix printed in the same format, so a first run
        // takes the receiver's own position.
        const std::string text = theProfile().GetString(kSection, f.key, Format(f.format, f.currentFix()));
        double value = 0.0;
        if (platform::ReadLeadingNumber(text, value) && InLocationRange(value, f.limit)) {
            // A value that does not parse or is out of range leaves that member as it was and is
            // not counted.
            theUserLocation.*f.member = value;
            ++valid;
        }
    }
    // 3 is the number of kFields entries; a position of exactly 0, 0 is refused as unset.
    if (valid != 3 || (theUserLocation.latitude == 0.0 && theUserLocation.longitude == 0.0))
        return FALSE;
    UpdateMetresPerDegree(theUserLocation);
    // Writing back stores each value in its own format, so a default taken from the fix is kept
    // from now on.
    SaveUserLocation();
    theUserLocation.loaded = TRUE;
    return TRUE;
}

void SaveUserLocation()
{
    platform::CProfileBatch batch(theProfile());
    for (const SField& f : kFields)
        theProfile().WriteString(kSection, f.key, Format(f.format, theUserLocation.*f.member));
}
