// The ionosphere map's coverage: normalising, snapping, the zones and the profile section.
#include "decode/IonoCoverage.h"
#include "platform/Profile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

class IonoCoverageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(profile.Make("pelmora-iono"));
        theIonoCoverage = theIonoZoneTable[0];
        theIonoExtendMap = 1;
        ResetIonoCoverageLoaded();
    }
    void TearDown() override
    {
        theIonoCoverage = theIonoZoneTable[0];
        theIonoExtendMap = 1;
        ResetIonoCoverageLoaded();
        profile.Restore();
    }
    static void WriteRect(int left, int top, int right, int bottom)
    {
        theProfile().WriteInt("IonoMapCoverage", "left", left);
        theProfile().WriteInt("IonoMapCoverage", "top", top);
        theProfile().WriteInt("IonoMapCoverage", "right", right);
        theProfile().WriteInt("IonoMapCoverage", "bottom", bottom);
    }
    testsupport::CTempProfile profile;
};

TEST_F(IonoCoverageTest, SnappingWidensToMultiplesOfTenAndKeepsRange)
{
    struct Case {
        SIonoCoverageRect in, out;
    };
    const Case cases[] = {
        {{-125, 35, -66, 24}, {-130, 40, -60, 20}},   // floors and ceilings of negatives
        {{-180, 80, -40, 0}, {-180, 80, -40, 0}},     // already on multiples
        {{-66, 24, -125, 35}, {-130, 40, -60, 20}},   // corners given the other way round
        {{190, 80, -40, 0}, {-170, 80, -40, 0}},      // 190 wraps to -170
        {{540, 10, -540, 0}, {-180, 10, 180, 0}},     // exactly one turn each way
        {{541, 10, 0, 0}, {-180, 10, 0, 0}},          // 541 -> -179, floored
        {{INT_MIN, 95, INT_MAX, -95}, {-130, 90, 130, -90}}, // wide profile values: no loop, no overflow
        {{0, 300, 10, 200}, {0, 90, 10, 90}},         // both north of the pole: no height
    };
    for (const Case& c : cases) {
        SIonoCoverageRect rc = c.in;
        SnapIonoCoverage(&rc);
        EXPECT_EQ(rc, c.out) << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom;
    }
}

TEST_F(IonoCoverageTest, ZonesAreFoundByAllFourEdges)
{
    for (int i = 0; i < kIonoZoneCount; ++i)
        EXPECT_EQ(FindIonoZone(&theIonoZoneTable[i]), i);
    SIonoCoverageRect almost = theIonoZoneTable[1];
    almost.bottom = 0;
    EXPECT_EQ(FindIonoZone(&almost), kIonoCustomZone);
}

TEST_F(IonoCoverageTest, TheProfileIsReadOnceAndSnapped)
{
    WriteRect(190, 35, -66, 24);
    theProfile().WriteInt("IonoMapCoverage", "ExtendMap", 0);
    SIonoCoverageRect rc;
    GetIonoCoverage(&rc);
    EXPECT_EQ(rc, (SIonoCoverageRect{-170, 40, -60, 20}));
    EXPECT_EQ(theIonoExtendMap, 0);
    // Later calls do not read again.
    WriteRect(0, 10, 20, 0);
    GetIonoCoverage(&rc);
    EXPECT_EQ(rc, (SIonoCoverageRect{-170, 40, -60, 20}));
}

TEST_F(IonoCoverageTest, AnEmptyProfileKeepsZoneZero)
{
    SIonoCoverageRect rc;
    GetIonoCoverage(&rc);
    EXPECT_EQ(rc, theIonoZoneTable[0]);
    EXPECT_EQ(theIonoExtendMap, 1);
}

// Edges that snap onto one multiple of 10 would leave the map nothing to divide.
TEST_F(IonoCoverageTest, AProfileRectangleWithoutAreaFallsBackToZoneZero)
{
    const SIonoCoverageRect bad[] = {{-100, 40, -100, 20}, {-100, 40, -60, 40}, {0, 300, 10, 200}, {0, 0, 0, 0}};
    for (const SIonoCoverageRect& r : bad) {
        WriteRect(r.left, r.top, r.right, r.bottom);
        theIonoCoverage = theIonoZoneTable[2];
        LoadIonoCoverage();
        EXPECT_EQ(theIonoCoverage, theIonoZoneTable[0]) << r.left << "," << r.top;
    }
}

} // namespace
