#pragma once
// The user location not loaded, for the test and again after it: the location is one global.
#include "decode/UserLocation.h"

namespace testsupport {

struct SFreshUserLocation {
    SFreshUserLocation() { theUserLocation = SUserLocation{}; }
    ~SFreshUserLocation() { theUserLocation = SUserLocation{}; }
    SFreshUserLocation(const SFreshUserLocation&) = delete;
    SFreshUserLocation& operator=(const SFreshUserLocation&) = delete;
};

} // namespace testsupport
