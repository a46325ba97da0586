// The residual adjuster over messages 1, 2, 89 and 99 built here.
#include "CellsFixture.h"

#include "elements/ResidualAdjuster.h"
#include "tests/support/AntimeridianPlaces.h"
#include "tests/support/FreshUserLocation.h"

#include <cmath>

namespace {

using namespace cellstest;

constexpr double kWave = CResidualAdjuster::kL1Wavelength;

class ResidualAdjusterTest : public CellsTest {
protected:
    testsupport::SFreshUserLocation location;

    // A GPS channel record in record `index`, residual in tenths of a metre.
    static SRec Sat(int index, int prn, int elevation, int residual, int azimuth = 0)
    {
        SRec r;
        r.channel = index;
        r.prn = prn;
        r.elevation = elevation;
        r.residual = residual;
        r.azimuth = azimuth;
        return r;
    }
    static DWORD Used(std::initializer_list<int> prns)
    {
        DWORD mask = 0;
        for (int p : prns)
            mask |= 1u << (p - 1);
        return mask;
    }
    CResidualAdjuster adjuster;
};

TEST_F(ResidualAdjusterTest, UnusedAndEmptyRowsGetZero)
{
    Feed(Msg2(Used({3})));
    Feed(Msg99({Sat(0, 0, 40, 7), Sat(1, 5, 40, 9), Sat(2, 3, 40, 4)}));
    adjuster.Compute(FALSE);
    EXPECT_EQ(adjuster.GetAdjusted(0), 0.0);
    EXPECT_EQ(adjuster.GetAdjusted(1), 0.0) << "PRN 5 is not used";
    EXPECT_NEAR(adjuster.GetAdjusted(2), 0.4, 1e-12) << "one used satellite: its residual as it is";
    EXPECT_EQ(adjuster.GetAdjusted(14), 0.0);
    EXPECT_EQ(adjuster.GetAdjusted(15), 0.0);
    EXPECT_EQ(adjuster.GetAdjusted(-1), 0.0);
}

TEST_F(ResidualAdjusterTest, OneSatelliteLessTheProjectionOfTheUserLocationError)
{
    theUserLocation = SUserLocation{100.0, 50.0, 10.0, 111000.0, 71000.0, TRUE};
    // 1 m north, 2 m east, 3 m up of the origin.
    Feed(Msg1(50.0 + 1.0 / 111000.0, 10.0 + 2.0 / 71000.0, 103.0f));
    Feed(Msg2(Used({4})));
    const struct {
        int azimuthByte, elevation;
        double projection;
    } cases[] = {{0, 0, 1.0}, {45, 0, 2.0}, {90, 0, -1.0}, {0, 90, 3.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.azimuthByte * 2);
        Feed(Msg99({Sat(0, 4, c.elevation, 50, c.azimuthByte)}));
        adjuster.Compute(FALSE);
        EXPECT_NEAR(adjuster.GetAdjusted(0), 5.0 - c.projection, 1e-6);
        adjuster.Compute(TRUE);
        EXPECT_NEAR(adjuster.GetAdjusted(0), 0.5 - c.projection, 1e-6) << "RTK: scaled down, not up again";
    }

    // Without a loaded location there is no position error to remove.
    theUserLocation.loaded = FALSE;
    adjuster.Compute(FALSE);
    EXPECT_NEAR(adjuster.GetAdjusted(0), 5.0, 1e-12);
}

TEST_F(ResidualAdjusterTest, EastErrorIsTheShorterWayRound)
{
    using testsupport::kPlaceMetresPerDegLon;
    Feed(Msg2(Used({4})));
    // One satellite due east on the horizon: its residual loses the east error, all of it.
    Feed(Msg99({Sat(0, 4, 0, 50, 45)}));
    for (const auto& p : testsupport::kAntimeridianPlaces) {
        SCOPED_TRACE(p.what);
        theUserLocation = SUserLocation{100.0, -16.5, p.placeLon, 111000.0, kPlaceMetresPerDegLon, TRUE};
        Feed(Msg1(-16.5, p.fixLon, 100.0f));
        adjuster.Compute(FALSE);
        EXPECT_NEAR(adjuster.GetAdjusted(0), 5.0 - p.dLon * kPlaceMetresPerDegLon, 1e-6);
    }
}

TEST_F(ResidualAdjusterTest, LargestResidualIsLeftOutOfTheBias)
{
    // Equal magnitudes: the lower row is set aside, so the bias is the second one's -0.2 m.
    Feed(Msg2(Used({1, 2})));
    Feed(Msg99({Sat(0, 1, 10, 2), Sat(1, 2, 50, -2)}));
    adjuster.Compute(FALSE);
    EXPECT_NEAR(adjuster.GetAdjusted(0), 0.39925336, 1e-7);
    EXPECT_NEAR(adjuster.GetAdjusted(1), -0.00074664, 1e-7);

    // Whatever the weights, the bias is the smaller residual's: their difference stays and the
    // smaller one only moves by the common fraction of a cycle.
    for (int el : {5, 30, 80}) {
        Feed(Msg99({Sat(0, 1, el, 1), Sat(1, 2, 45, 5)}));
        adjuster.Compute(FALSE);
        EXPECT_NEAR(adjuster.GetAdjusted(1) - adjuster.GetAdjusted(0), 0.4, 1e-9);
        EXPECT_LT(std::fabs(adjuster.GetAdjusted(0)), kWave / 2);
    }
}

TEST_F(ResidualAdjusterTest, WholeCyclesStay)
{
    Feed(Msg2(Used({1, 2, 3})));
    // Residuals in millimetres: 0, 0 and one wavelength (190.29 mm, so the set-aside residual is
    // as close as the unit allows).
    CPayload p(99);
    p.U8(0, 0x10);
    PutRecord(p, 12, Sat(0, 1, 40, 0));
    PutRecord(p, 36, Sat(1, 2, 40, 0));
    PutRecord(p, 60, Sat(2, 3, 40, 190));
    Feed(p.Frame());
    adjuster.Compute(FALSE);
    // 0.190 m is 0.00029 m short of a cycle: that fraction, averaged over the three equal weights,
    // is all that moves; the cycle itself stays.
    const double f = (0.190 / kWave - 1.0) / 3.0;
    EXPECT_NEAR(adjuster.GetAdjusted(0), -f * kWave, 1e-12);
    EXPECT_NEAR(adjuster.GetAdjusted(1), -f * kWave, 1e-12);
    EXPECT_NEAR(adjuster.GetAdjusted(2), 0.190 - f * kWave, 1e-12);
}

TEST_F(ResidualAdjusterTest, ZeroWeightsGiveFiniteValues)
{
    // Every used satellite at elevation 0: the weighted means have nothing to divide by.
    Feed(Msg2(Used({1, 2, 3})));
    Feed(Msg99({Sat(0, 1, 0, 1), Sat(1, 2, 0, 5), Sat(2, 3, 0, 2)}));
    adjuster.Compute(FALSE);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isfinite(adjuster.GetAdjusted(i))) << i;
    EXPECT_NEAR(adjuster.GetAdjusted(1) - adjuster.GetAdjusted(0), 0.4, 1e-9);

    // Only the set-aside satellite has weight: the others' plain mean is the bias.
    Feed(Msg99({Sat(0, 1, 0, 1), Sat(1, 2, 60, 5), Sat(2, 3, 0, 3)}));
    adjuster.Compute(FALSE);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isfinite(adjuster.GetAdjusted(i))) << i;
    EXPECT_NEAR(adjuster.GetAdjusted(2) - adjuster.GetAdjusted(0), 0.2, 1e-9);
}

TEST_F(ResidualAdjusterTest, SbasRowsUseMessage89)
{
    SRec sbas;
    sbas.channel = 12;
    sbas.prn = 133;
    sbas.elevation = 20;
    sbas.residual = 1500; // millimetres by message 89's own unit
    Feed(Msg89({sbas}, /*usedBits=*/1, /*mm=*/true));
    adjuster.Compute(FALSE);
    EXPECT_NEAR(adjuster.GetAdjusted(12), 1.5, 1e-12);
    Feed(Msg89({sbas}, /*usedBits=*/0, /*mm=*/true));
    adjuster.Compute(FALSE);
    EXPECT_EQ(adjuster.GetAdjusted(12), 0.0);
}

TEST_F(ResidualAdjusterTest, NegativeElevationsWeighAsTheirSquare)
{
    // -60 weighs like 60: the bias is the same either way.
    Feed(Msg2(Used({1, 2, 3})));
    double results[2][3];
    int k = 0;
    for (int el : {60, -60}) {
        Feed(Msg99({Sat(0, 1, el, 1), Sat(1, 2, 10, 3), Sat(2, 3, 30, 9)}));
        adjuster.Compute(FALSE);
        for (int i = 0; i < 3; ++i)
            results[k][i] = adjuster.GetAdjusted(i);
        ++k;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(results[0][i], results[1][i], 1e-12) << i;
}

} // namespace
