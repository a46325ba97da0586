/*
 * Writes the simulated antenna position into a profile file's "Location" section, so the program
 * takes it as its user location; an existing entry is left alone and reported as such.
 */
#include "tools/receiver_sim/SimLocation.h"

#include "platform/Format.h"
#include "platform/Profile.h"

namespace receiver_sim {

EStoreLocation StoreAntennaLocation(const std::string& profilePath, const SAntenna& antenna)
{
    platform::CProfile profile(profilePath);
    // Any one of the three keys already present counts as a stored location, so a partial entry is
    // never completed or overwritten.
    for (const char* key : {"Latitude", "Longitude", "Height"})
        if (profile.Find("Location", key))
            return EStoreLocation::AlreadyThere;
    // One rewrite of the file, whose result is what counts.
    profile.BeginBatch();
    profile.WriteString("Location", "Latitude", Format("%.8lf", antenna.latDeg));
    profile.WriteString("Location", "Longitude", Format("%.8lf", antenna.lonDeg));
    profile.WriteString("Location", "Height", Format("%.4lf", antenna.heightM));
    return profile.EndBatch() ? EStoreLocation::Stored : EStoreLocation::Failed;
}

} // namespace receiver_sim
