// The user location: loading from the profile with the receiver's fix as the default, the ranges it
// refuses, what saving writes, and the User Location dialog's logic.
#include "shell/UserLocation.h"

#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/GpsTime.h"
#include "platform/Profile.h"
#include "tests/support/StreamBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using streambuilder::CPayload;

// Feeds one framed payload through the decoders so that the receiver's current fix holds the given
// latitude, longitude and height; the other fields stay fixed because no test here varies them.
void FeedFix(double lat, double lon, float height)
{
    const auto frame =
        CPayload(1).U16(2, 1800).F64(4, 345600.0).F64(12, lat).F64(20, lon).F32(28, height).U16(48, 4).Frame();
    theDataObjectMgr.ProcessBytes(frame.data(), int(frame.size()));
}

// Reads back the raw text the profile holds under Location, giving "(none)" for an absent key so a
// test can tell a missing key from one written empty.
std::string Stored(const char* key) { return theProfile().GetString("Location", key, "(none)"); }

class UserLocationTest : public ::testing::Test {
protected:
    // Decoders are reset so no fix from an earlier test is left behind, and the profile gets a
    // folder of its own so every read starts empty.
    void SetUp() override
    {
        ResetDecodersToStart();
        theUserLocation = SUserLocation{};
        ASSERT_TRUE(profile.Make("pelmora-location"));
    }
    // Undoes SetUp in reverse order so the next test again sees start-up state.
    void TearDown() override
    {
        theUserLocation = SUserLocation{};
        profile.Restore();
        ResetDecodersToStart();
    }
    // All three keys are written as text, so the test controls exactly what LoadUserLocation has
    // to parse.
    void Store(const char* lat, const char* lon, const char* height)
    {
        ASSERT_TRUE(theProfile().WriteString("Location", "Latitude", lat));
        ASSERT_TRUE(theProfile().WriteString("Location", "Longitude", lon));
        ASSERT_TRUE(theProfile().WriteString("Location", "Height", height));
    }

    testsupport::CTempProfile profile;
};

} // namespace

TEST_F(UserLocationTest, WithoutAProfileTheFirstFixBecomesTheLocation)
{
    // No fix yet: 0, 0 is no position.
    EXPECT_FALSE(LoadUserLocation());
    EXPECT_FALSE(theUserLocation.loaded);
    EXPECT_EQ(Stored("Latitude"), "(none)");

    // Once a fix exists the load succeeds and writes the profile: -33.856784123 is stored with
    // eight decimals as "-33.85678412", and the loaded latitude is that rounded value rather than
    // the fed one.
    FeedFix(-33.856784123, 151.215297, 38.25f);
    ASSERT_TRUE(LoadUserLocation());
    EXPECT_TRUE(theUserLocation.loaded);
    EXPECT_EQ(Stored("Latitude"), "-33.85678412");
    EXPECT_EQ(Stored("Longitude"), "151.21529700");
    EXPECT_EQ(Stored("Height"), "38.2500");
    EXPECT_DOUBLE_EQ(theUserLocation.latitude, -33.85678412);
    EXPECT_DOUBLE_EQ(theUserLocation.height, 38.25);

    // From now on the profile's value wins over the fix.
    FeedFix(10, 10, 10);
    ASSERT_TRUE(LoadUserLocation());
    EXPECT_DOUBLE_EQ(theUserLocation.longitude, 151.215297);
}

TEST_F(UserLocationTest, MetresPerDegreeComeFromTheStoredPosition)
{
    Store("45", "7.5", "1000");
    ASSERT_TRUE(LoadUserLocation());
    double lat = 0, lon = 0;
    // The expected values come from the same function rather than fixed numbers, and the rough
    // WGS-84 figures below only bound them.
    ASSERT_TRUE(MetresPerDegree(45, 7.5, 1000, lat, lon));
    EXPECT_DOUBLE_EQ(theUserLocation.metresPerDegLat, lat);
    EXPECT_DOUBLE_EQ(theUserLocation.metresPerDegLon, lon);
    // WGS-84 at 45 degrees: about 111.1 km per degree of latitude, 78.8 km of longitude.
    EXPECT_NEAR(theUserLocation.metresPerDegLat, 111150, 150);
    EXPECT_NEAR(theUserLocation.metresPerDegLon, 78860, 150);
}

TEST_F(UserLocationTest, OutOfRangeOrUnreadableValuesAreRefused)
{
    struct SCase {
        const char *lat, *lon, *height;
        bool loads;
    };
    // Each case is one stored triple and whether loading accepts it; the limits are ±90, ±180 and
    // ±100000, inclusive at both ends.
    const SCase cases[] = {
        {"90", "-180", "100000", true},
        {"-90", "180", "-100000", true},
        {"  12.5xyz", "+3", "1e2", true}, // the leading number counts, as a scan would read it
        {"91", "10", "0", false},
        {"-90.000001", "10", "0", false},
        {"10", "180.5", "0", false},
        {"10", "10", "100000.01", false},
        {"10", "10", "-100001", false},
        {"abc", "10", "0", false},
        {"10", "", "0", false},
        {"nan", "10", "0", false},
        {"10", "inf", "0", false},
        {"10", "10", "0x10", true}, // reads as 0
        {"0", "0", "100", false},   // no position
        {"0", "1", "100", true},
    };
    // The location is cleared before each case, because a failed load leaves the flag as it was
    // and a flag from the previous case would hide the result.
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.lat) + " / " + c.lon + " / " + c.height);
        theUserLocation = SUserLocation{};
        Store(c.lat, c.lon, c.height);
        EXPECT_EQ(LoadUserLocation(), c.loads);
        EXPECT_EQ(theUserLocation.loaded, c.loads);
    }

    // What was valid is kept even when the load fails; the loaded flag stays as it was.
    theUserLocation = SUserLocation{};
    // The flag is set beforehand to show that a failed load does not clear it.
    theUserLocation.loaded = TRUE;
    Store("91", "-12.25", "5");
    EXPECT_FALSE(LoadUserLocation());
    EXPECT_TRUE(theUserLocation.loaded);
    EXPECT_EQ(theUserLocation.longitude, -12.25);
    EXPECT_EQ(theUserLocation.height, 5.0);
    // Only latitude was refused (91), so it stays at its cleared value of 0 while longitude and
    // height are taken.
    EXPECT_EQ(theUserLocation.latitude, 0.0);
}

TEST_F(UserLocationTest, LoadingWritesBackInTheStoredFormat)
{
    Store("51.123456789", "-1.5", "123.45678");
    ASSERT_TRUE(LoadUserLocation());
    // Loading rewrites what it read in the stored precision: 51.123456789 rounds to eight
    // decimals, and 123.45678 rounds to four as "123.4568".
    EXPECT_EQ(Stored("Latitude"), "51.12345679");
    EXPECT_EQ(Stored("Longitude"), "-1.50000000");
    EXPECT_EQ(Stored("Height"), "123.4568");

    // -0.00004 rounds to zero at four decimals, but the written text keeps its minus sign.
    theUserLocation.height = -0.00004;
    SaveUserLocation();
    EXPECT_EQ(Stored("Height"), "-0.0000");
}

TEST_F(UserLocationTest, TheDialogLoadsEditsValidatesAndSaves)
{
    FeedFix(47.25, 8.5, 410.0f);
    // Building the dialog loads the location, and with nothing stored the fix supplies it, so the
    // flag is set.
    CDiagLocation dlg;
    EXPECT_TRUE(theUserLocation.loaded);
    EXPECT_EQ(dlg.m_latitude, 47.25);
    // FormatValue drops trailing zeros, so 410 prints as "410", while 51.12345678 keeps all eight
    // decimals.
    EXPECT_EQ(CDiagLocation::FormatValue(dlg.m_height), "410");
    EXPECT_EQ(CDiagLocation::FormatValue(51.12345678), "51.12345678");

    struct SCase {
        const char *lat, *lon, *height;
        int control; // 0 = accepted
        const char* text;
    };
    // Each case names the control that failed (0 for none) and its message; unlike loading, the
    // dialog refuses trailing text such as "12abc", but it accepts surrounding spaces.
    const SCase cases[] = {
        {"91", "10", "100", CDiagLocation::kIdLatitude, "Please enter a number between -90 and 90."},
        {"10", "-180.5", "100", CDiagLocation::kIdLongitude, "Please enter a number between -180 and 180."},
        {"10", "10", "100000.5", CDiagLocation::kIdHeight, "Please enter a number between -100000 and 100000."},
        {"10", "10", "", CDiagLocation::kIdHeight, "Please enter a number."},
        {"10", "12abc", "5", CDiagLocation::kIdLongitude, "Please enter a number."},
        {"nan", "10", "5", CDiagLocation::kIdLatitude, "Please enter a number."},
        {" 46.5 ", "-122.75", "-20", 0, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        CDiagLocation::SExchangeError error;
        EXPECT_EQ(dlg.SaveAndValidate(c.lat, c.lon, c.height, error), c.control == 0);
        EXPECT_EQ(error.control, c.control);
        EXPECT_EQ(error.text, c.text);
    }
    // Nothing is stored until OK; OK stores and saves west as negative.
    EXPECT_EQ(theUserLocation.latitude, 47.25);
    // OnOK stores what the final, accepted SaveAndValidate call held and writes it to the profile.
    dlg.OnOK();
    EXPECT_EQ(theUserLocation.latitude, 46.5);
    EXPECT_EQ(theUserLocation.longitude, -122.75);
    EXPECT_EQ(Stored("Longitude"), "-122.75000000");
    EXPECT_EQ(Stored("Height"), "-20.0000");
    double lat = 0, lon = 0;
    // Metres per degree are recomputed for the new position when OK stores it.
    MetresPerDegree(46.5, -122.75, -20, lat, lon);
    EXPECT_DOUBLE_EQ(theUserLocation.metresPerDegLon, lon);
    // What the dialog saved always loads again.
    EXPECT_TRUE(LoadUserLocation());
    EXPECT_EQ(theUserLocation.longitude, -122.75);
}

TEST_F(UserLocationTest, SnapShotTakesTheFixAndLeavesTheLocationAlone)
{
    Store("10", "20", "30");
    CDiagLocation dlg;
    // The fix arrives after the dialog was built, so the dialog started from the stored 10, 20,
    // 30; the snapshot copies the fix into the dialog's fields only.
    FeedFix(-12.5, -45.25, -3.5f);
    dlg.OnSnapShot();
    EXPECT_EQ(dlg.m_latitude, -12.5);
    EXPECT_EQ(dlg.m_longitude, -45.25);
    EXPECT_EQ(dlg.m_height, -3.5);
    EXPECT_EQ(theUserLocation.latitude, 10.0);
    EXPECT_EQ(Stored("Latitude"), "10.00000000");

    // A dialog on a location that cannot load yet does not set the flag; OK leaves it unset.
    theUserLocation = SUserLocation{};
    // 0, 0 is no position, so the dialog's own load fails and the flag stays unset.
    Store("0", "0", "0");
    CDiagLocation empty;
    EXPECT_FALSE(theUserLocation.loaded);
    empty.m_latitude = 1;
    empty.OnOK();
    EXPECT_FALSE(theUserLocation.loaded);
    // Latitude 1 moved the saved position off 0, 0, so it now loads even though OK did not set the
    // flag.
    EXPECT_TRUE(LoadUserLocation());
}
