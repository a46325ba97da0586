// --store-location: the antenna position becomes the user location the program loads, and a location
// the user already has is left alone.
#include "decode/UserLocation.h"
#include "platform/Profile.h"
#include "tests/support/TempDir.h"
#include "tools/receiver_sim/SimLocation.h"

#include <gtest/gtest.h>

namespace {

using namespace receiver_sim;

TEST(SimLocation, AntennaBecomesTheUserLocationOnlyWhenNoneIsStored)
{
    testsupport::CTempProfile temp;
    ASSERT_TRUE(temp.Make("pelmora-sim-location"));
    SAntenna antenna;
    antenna.latDeg = 45.123456789;
    antenna.lonDeg = -100.5;
    antenna.heightM = 512.25;
    EXPECT_EQ(StoreAntennaLocation(temp.File(), antenna), EStoreLocation::Stored);
    EXPECT_EQ(theProfile().GetString("Location", "Latitude", ""), "45.12345679");
    EXPECT_EQ(theProfile().GetString("Location", "Longitude", ""), "-100.50000000");
    EXPECT_EQ(theProfile().GetString("Location", "Height", ""), "512.2500");
    theUserLocation = SUserLocation{};
    EXPECT_TRUE(LoadUserLocation());
    EXPECT_DOUBLE_EQ(theUserLocation.longitude, -100.5);
    theUserLocation = SUserLocation{};

    antenna.latDeg = 10.0;
    EXPECT_EQ(StoreAntennaLocation(temp.File(), antenna), EStoreLocation::AlreadyThere);
    EXPECT_EQ(theProfile().GetString("Location", "Latitude", ""), "45.12345679");

    // One key is enough to count as the user's own.
    theProfile().DeleteKey("Location", "Latitude");
    theProfile().DeleteKey("Location", "Longitude");
    EXPECT_EQ(StoreAntennaLocation(temp.File(), antenna), EStoreLocation::AlreadyThere);
    // A profile that cannot be written (its folder is a file) is a failure.
    EXPECT_EQ(StoreAntennaLocation(temp.File() + "/p.ini", antenna), EStoreLocation::Failed);
}

} // namespace
