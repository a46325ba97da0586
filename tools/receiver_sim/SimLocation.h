#pragma once
// The simulator's antenna position as the program's user location, so that its N/E/U errors plot at
// once.
#include "tools/receiver_sim/SkyModel.h"

#include <string>

namespace receiver_sim {

enum class EStoreLocation { Stored, AlreadyThere, Failed };

// Writes the antenna's latitude, longitude and height to the profile's "Location" section, in the
// program's own formats, unless the section already holds any of them.
EStoreLocation StoreAntennaLocation(const std::string& profilePath, const SAntenna& antenna);

} // namespace receiver_sim
