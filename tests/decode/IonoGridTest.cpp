/*
 * Tests the WAAS ionospheric grid: how longitude index i and latitude index j, both in 5-degree
 * steps, map to a band and position in the band store and back, how polar bands 9 and 10 replace
 * the middle bands, and how WaasGetIonoDelay interpolates. The helpers write straight into
 * theWaasState.grid at every slot a look-up may read, so grids are built without decoding
 * messages. FillPlane lays a delay that is linear in i and j, so every interpolation path must
 * reproduce PlaneMetres exactly. Several tests expect kWaasNoDelay until theIonoExtendMap is set
 * to 1, and the extra candidates only appear after that.
 */
#include "WaasFixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <set>

namespace {

// A point of the grid: longitude index i, latitude index j.
struct Igp { int i, j; };

// Index 0 is the south pole and the 180W meridian; for example j = 18 gives 0 degrees latitude, i
// = 36 gives 0 longitude, and i = 72 gives 180E.
int Lat(int j) { return -90 + 5 * j; }
int Lon(int i) { return -180 + 5 * i; }

// The IGPs of the middle bands as the grid lays them out: every 10 degrees of longitude from 75S to
// 75N (with 60S and 60N left out), every 5 degrees in between from 55S to 55N.
std::vector<Igp> MiddleIgps(int band)
{
    std::vector<Igp> out;
    // Band b owns the eight columns 8b .. 8b + 7, which span 40 degrees; band 2, for example,
    // holds i = 16 .. 23 (100W .. 65W). Rows run from j = 3 (75S) to j = 33 (75N).
    for (int i = 8 * band; i < 8 * band + 8; ++i)
        for (int j = 3; j <= 33; ++j) {
            const int lat = Lat(j);
            // Inside 55S..55N there are 23 rows of all 8 columns (184 points), plus 4 rows of 4
            // even columns at 65 and 75 degrees (16 points): 200 per band. Rows at 60 and 70
            // degrees are never middle-band points.
            const bool even = i % 2 == 0;
            const bool inside = lat >= -55 && lat <= 55;
            const bool outer = even && (lat == -75 || lat == -65 || lat == 65 || lat == 75);
            if (inside || outer)
                out.push_back({i, j});
        }
    return out;
}

// Puts a grid value wherever the look-up of (i, j) may read it: its middle band and its polar band.
void Put(int i, int j, WORD value)
{
    // WaasIgpPosition fails for 60 and 70 degrees and for odd columns past 55, so only the polar
    // writes below reach those points.
    int band = 0, position = 0;
    if (WaasIgpPosition(i, j, &band, &position))
        theWaasState.grid[band][position] = value;
    // Rows 60N..75N go to band 9 as rows 0..3. Rows 75S..60S go to band 10 with the row order
    // reversed, so row 0 is 60 degrees in both hemispheres. A -1 position (odd columns above row
    // 0) is skipped.
    if (j >= 30 && j <= 33) {
        const int p = WaasPolarIgpPosition(i, j - 30);
        if (p >= 0)
            theWaasState.grid[9][p] = value;
    }
    if (j >= 3 && j <= 6) {
        const int p = WaasPolarIgpPosition(i, 6 - j);
        if (p >= 0)
            theWaasState.grid[10][p] = value;
    }
}
// The delay sits above the low four bits, which stay zero; the StoredValue15 test shows that those
// bits are read as the GIVEI.
void PutDelay(int i, int j, int delay) { Put(i, j, WORD(delay << 4)); }
// Writing kWaasNoValue into both the middle slot and the polar slot keeps the two look-ups in
// agreement.
void Remove(int i, int j) { Put(i, j, kWaasNoValue); }

// delay = a + b * lat + c * lon, in 0.125 m units at the IGPs.
int PlaneUnits(int i, int j) { return 200 + 2 * (j - 18) + (i - 36); }
// These are the same plane in continuous degrees: each coordinate is turned into a fractional grid
// index. At (0, 0) the indices are 36 and 18, which gives 200 units, or 25 m. Because the plane is
// linear, any weighted mix of corner values that sums to one lands on it.
double PlaneMetres(double lon, double lat)
{
    return 0.125 * (200 + 2 * ((lat + 90) / 5 - 18) + ((lon + 180) / 5 - 36));
}
void FillPlane()
{
    // Every column from 75S to 75N is filled; points without a slot are simply dropped by Put.
    for (int i = 0; i < 72; ++i)
        for (int j = 3; j <= 33; ++j)
            PutDelay(i, j, PlaneUnits(i, j));
}

} // namespace

TEST(IonoGridPositions, MiddleBandsAreFilledOnceWithThe85DegreePointsInPlace)
{
    // Each grid point of a middle band must map to that band, at a unique position inside
    // WaasIgpCount, and must map back to its own latitude and longitude.
    for (int band = 0; band <= 8; ++band) {
        const int n = WaasIgpCount(band);
        std::set<int> seen;
        for (const Igp& g : MiddleIgps(band)) {
            int b = -1, p = -1;
            ASSERT_TRUE(WaasIgpPosition(g.i, g.j, &b, &p)) << g.i << "," << g.j;
            EXPECT_EQ(b, band);
            EXPECT_TRUE(p >= 0 && p < n) << p;
            EXPECT_TRUE(seen.insert(p).second) << "band " << band << " position " << p << " twice";
            int lat = 0, lon = 0;
            ASSERT_TRUE(WaasIgpLocation(band, p, &lat, &lon));
            EXPECT_EQ(lat, Lat(g.j));
            EXPECT_EQ(lon, Lon(g.i));
        }
        // The points that are not on the grid have no position.
        for (int i = 8 * band; i < 8 * band + 8; ++i)
            for (int j : {0, 1, 2, 4, 6, 30, 32, 34, 35, 36})
                EXPECT_FALSE(WaasIgpPosition(i, j, nullptr, nullptr)) << i << "," << j;
        // Band 8 holds no 85-degree point, so its 200 grid points fill every position.
        if (band == 8) {
            EXPECT_EQ(int(seen.size()), n);
            continue;
        }
        // One point left for 85 degrees: north at the end of the columns at 180W, 90W, 0 and 90E,
        // south at the start of the columns at 140W, 50W, 40E and 130E.
        ASSERT_EQ(int(seen.size()), n - 1);
        // Bands 0..7 count one more position than their grid points; the one never seen must be
        // the 85-degree point.
        int missing = -1;
        for (int p = 0; p < n; ++p)
            if (!seen.count(p))
                missing = p;
        // Even bands carry a north point and odd bands a south point. Band 2 gives lon85 = -90 and
        // i85 = 18, which lies in band 2; band 3 gives -50 and i85 = 26, which lies in band 3.
        const bool north = band % 2 == 0;
        const int lon85 = north ? -180 + 90 * (band / 2) : -140 + 90 * (band / 2);
        const int i85 = (lon85 + 180) / 5;
        ASSERT_EQ(i85 / 8, band);
        int b = 0, edge = 0;
        // The 85-degree point sits right after the column's 75N position, or right before its 75S
        // position.
        ASSERT_TRUE(WaasIgpPosition(i85, north ? 33 : 3, &b, &edge));
        EXPECT_EQ(missing, north ? edge + 1 : edge - 1) << band;
        int lat = 0, lon = 0;
        ASSERT_TRUE(WaasIgpLocation(band, missing, &lat, &lon));
        EXPECT_EQ(lat, north ? 85 : -85);
        EXPECT_EQ(lon, lon85);
    }
    // Out-of-range bands count zero points, and positions one past each band's end have no
    // location.
    EXPECT_EQ(WaasIgpCount(-1), 0);
    EXPECT_EQ(WaasIgpCount(11), 0);
    EXPECT_FALSE(WaasIgpLocation(0, 201, nullptr, nullptr));
    EXPECT_FALSE(WaasIgpLocation(8, 200, nullptr, nullptr));
}

TEST(IonoGridPositions, PolarBandsAreFilledOnceAndEndWithThe85DegreeRow)
{
    // Row 0 (60 degrees) has all 72 columns and rows 1..3 only the 36 even ones: 72 + 108 = 180
    // positions, followed by 12 positions for 85 degrees (180..191).
    for (int band : {9, 10}) {
        std::set<int> seen;
        for (int row = 0; row < 4; ++row)
            for (int i = 0; i < 72; ++i) {
                const int p = WaasPolarIgpPosition(i, row);
                if (row > 0 && i % 2 != 0) {
                    EXPECT_EQ(p, -1);
                    continue;
                }
                EXPECT_TRUE(p >= 0 && p < 180) << p;
                EXPECT_TRUE(seen.insert(p).second) << p;
                int lat = 0, lon = 0;
                ASSERT_TRUE(WaasIgpLocation(band, p, &lat, &lon));
                EXPECT_EQ(lat, (band == 9 ? 1 : -1) * (60 + 5 * row));
                EXPECT_EQ(lon, Lon(i));
            }
        EXPECT_EQ(seen.size(), 180u);
        for (int p = 180; p < 192; ++p) {
            int lat = 0, lon = 0;
            ASSERT_TRUE(WaasIgpLocation(band, p, &lat, &lon));
            EXPECT_EQ(lat, band == 9 ? 85 : -85);
        }
        EXPECT_FALSE(WaasIgpLocation(band, 192, nullptr, nullptr));
    }
    // Row 4 and column 72 lie outside the polar layout.
    EXPECT_EQ(WaasPolarIgpPosition(0, 4), -1);
    EXPECT_EQ(WaasPolarIgpPosition(72, 0), -1);
}

TEST_F(WaasFixture, BeforeAnyMessageThereIsNoDelay)
{
    // With an empty grid there is no value to interpolate, whether or not the map is extended.
    EXPECT_EQ(WaasGetIgpValue(16, 24), kWaasNoValue);
    EXPECT_EQ(WaasGetIonoDelay(-100, 40), kWaasNoDelay);
    theIonoExtendMap = 1;
    EXPECT_EQ(WaasGetIonoDelay(-100, 40), kWaasNoDelay);
}

TEST_F(WaasFixture, EveryInterpolationPathReproducesAPlane)
{
    const unsigned band9 = kWaasBand9InUse, band10 = kWaasBand10InUse;
    struct Case {
        const char* path;
        unsigned flags;
        std::function<void()> holes;
        double lon, lat;
    } cases[] = {
        {"5x5 bilinear", 0, [] {}, -97.3, 33.1},
        {"5x5 bilinear", 0, [] {}, 12.2, -41.7},
        {"5x5 bilinear at an IGP", 0, [] {}, 0.0, 0.0},
        {"5x5 bilinear", 0, [] {}, 154.9, 54.9},
        {"three-point, SW missing", 0, [] { Remove(16, 24); }, -96.5, 33.0},
        {"three-point, SE missing", 0, [] { Remove(17, 24); }, -98.5, 33.0},
        {"three-point, NE missing", 0, [] { Remove(17, 25); }, -98.5, 32.0},
        {"three-point, NW missing", 0, [] { Remove(16, 25); }, -96.5, 31.0},
        {"outside the triangle: 10x10", 0, [] { Remove(16, 24); }, -98.5, 31.0},
        {"10x10 bilinear", 0, [] { Remove(17, 24); Remove(17, 25); }, -98.5, 32.0},
        {"10x10 south cell", 0, [] { Remove(17, 24); Remove(17, 25); Remove(18, 26); }, -96.5, 32.0},
        {"10x10 three-point", 0,
         [] { Remove(17, 24); Remove(17, 25); Remove(18, 26); Remove(18, 23); }, -98.5, 32.0},
        {"10x10 at the bottom row", 0, [] { Remove(17, 7); Remove(17, 8); }, -98.5, -52.0},
        {"10x10 below the top row", 0, [] { Remove(17, 28); Remove(17, 29); }, -98.5, 52.0},
        {"north of 55N, no band 9", 0, [] {}, -98.5, 62.0},
        {"north of 55N, odd column", 0, [] {}, -93.5, 62.0},
        {"north of 65N, no band 9", 0, [] {}, -93.5, 72.0},
        {"south of 55S, no band 10", 0, [] {}, -98.5, -62.0},
        {"south of 65S, no band 10", 0, [] {}, -93.5, -72.0},
        {"band 9 at 60N", band9, [] {}, -93.5, 62.0},
        {"band 9 at 65N", band9, [] {}, -98.5, 67.0},
        {"band 9 at 70N", band9, [] {}, -93.5, 74.0},
        {"band 9 row 0 in a 5x5 cell", band9, [] {}, -97.5, 57.0},
        {"band 10 at 60S", band10, [] {}, -93.5, -62.0},
        {"band 10 at 70S", band10, [] {}, -98.5, -72.0},
        {"band 10 row 0 in a 5x5 cell", band10, [] {}, -97.5, -57.0},
    };
    // Each case starts from a fresh plane, so the holes of one case never leak into the next.
    // bandFlags then decides whether bands 9 and 10 may answer above 55 degrees.
    for (const auto& c : cases) {
        WaasClearState();
        FillPlane();
        c.holes();
        theWaasState.bandFlags = c.flags;
        EXPECT_NEAR(WaasGetIonoDelay(c.lon, c.lat), PlaneMetres(c.lon, c.lat), 1e-9)
            << c.path << " at " << c.lon << "," << c.lat;
    }
}

TEST_F(WaasFixture, PolarBandReplacesTheMiddleBandsAt65And75Degrees)
{
    // Band 9 is then given a different value in the middle-band slot only. The look-up reads band
    // 2 until kWaasBand9InUse is set, and then reads the polar value.
    PutDelay(16, 31, 40); // goes into band 2 and band 9 row 1
    int band = 0, position = 0;
    ASSERT_TRUE(WaasIgpPosition(16, 31, &band, &position));
    theWaasState.grid[band][position] = WORD(80 << 4);
    EXPECT_EQ(WaasGetIgpValue(16, 31), WORD(80 << 4));
    theWaasState.bandFlags = kWaasBand9InUse;
    EXPECT_EQ(WaasGetIgpValue(16, 31), WORD(40 << 4));
    // Column 17 is odd, and above 60 degrees the polar rows keep only the even columns.
    EXPECT_EQ(WaasGetIgpValue(17, 31), kWaasNoValue); // rows above 60 are every 10 degrees
    // Band 10 likewise in the south.
    PutDelay(16, 5, 40);
    ASSERT_TRUE(WaasIgpPosition(16, 5, &band, &position));
    theWaasState.grid[band][position] = WORD(80 << 4);
    EXPECT_EQ(WaasGetIgpValue(16, 5), WORD(80 << 4));
    theWaasState.bandFlags = kWaasBand10InUse;
    EXPECT_EQ(WaasGetIgpValue(16, 5), WORD(40 << 4));
    // 60 degrees lies only in the polar bands.
    PutDelay(16, 30, 40);
    theWaasState.bandFlags = 0;
    EXPECT_EQ(WaasGetIgpValue(16, 30), kWaasNoValue);
    EXPECT_EQ(WaasGetIgpValue(-1, 20), kWaasNoValue);
    EXPECT_EQ(WaasGetIgpValue(72, 20), kWaasNoValue);
}

TEST_F(WaasFixture, FourEqualCornersGiveThatDelayEverywhereInTheCell)
{
    // 64 units times 0.125 m is 8 m; a bilinear mix of equal corners gives that value at every
    // fraction tried.
    for (Igp g : {Igp{16, 24}, Igp{17, 24}, Igp{17, 25}, Igp{16, 25}})
        PutDelay(g.i, g.j, 64);
    for (double fx : {0.0, 0.3, 0.99})
        for (double fy : {0.0, 0.5, 0.99})
            EXPECT_DOUBLE_EQ(WaasGetIonoDelay(-100 + 5 * fx, 30 + 5 * fy), 8.0) << fx << "," << fy;
}

TEST_F(WaasFixture, MissingSwCornerOutsideTheTriangleGivesOnlyTheDiagonalCandidate)
{
    // The point (-98.75, 31.25) has fractions of 0.25 in both directions, so it lies near the
    // missing SW corner. That is outside the SE-NE-NW triangle, where the fractions sum to at
    // least 1.
    PutDelay(17, 24, 40); // SE
    PutDelay(17, 25, 80); // NE
    PutDelay(16, 25, 56); // NW
    EXPECT_EQ(WaasGetIonoDelay(-98.75, 31.25), kWaasNoDelay);
    theIonoExtendMap = 1;
    // With the map extended, the SE-NW diagonal gives the mean of 40 and 56, which is 48 units or
    // 6 m.
    EXPECT_DOUBLE_EQ(WaasGetIonoDelay(-98.75, 31.25), (40 + 56) / 2 * 0.125);
    // Inside the triangle the three corners answer.
    EXPECT_DOUBLE_EQ(WaasGetIonoDelay(-96.25, 33.75),
                     ((0.75 + 0.75 - 1) * 80 + 0.25 * 56 + 0.25 * 40) * 0.125);
}

TEST_F(WaasFixture, StoredValue15CountsAsMissing)
{
    for (Igp g : {Igp{17, 24}, Igp{17, 25}, Igp{16, 25}})
        PutDelay(g.i, g.j, 64);
    // A raw 15 has zero delay bits and all four GIVEI bits set. The look-up reports it as 8191,
    // and the corner counts as missing, so the cell has no delay.
    Put(16, 24, 15);
    EXPECT_EQ(WaasGetIgpValue(16, 24), 8191);
    EXPECT_EQ(WaasGetIonoDelay(-98.75, 31.25), kWaasNoDelay);
    Put(16, 24, 16); // delay 1, GIVEI 0: usable
    EXPECT_DOUBLE_EQ(WaasGetIonoDelay(-100, 30), 0.125);
}

TEST_F(WaasFixture, ADiagonalCandidateReplacesAnEdgeCandidate)
{
    // The 5x5 cell has only its south edge; the 10x10 cell its SW-NE diagonal.
    PutDelay(16, 24, 80);
    // (-98.5, 32) sits at 0.3, 0.4 in the 5x5 cell (100W..95W, 30N..35N) and at 0.15, 0.2 in the
    // 10x10 cell (100W..90W, 30N..40N). The diagonal's weight is the mean of the two fractions,
    // 0.175, which gives 66 + 28 = 94 units.
    PutDelay(17, 24, 199);
    PutDelay(18, 26, 160);
    theIonoExtendMap = 1;
    const double x = (0.15 + 0.2) / 2;
    EXPECT_NEAR(WaasGetIonoDelay(-98.5, 32.0), ((1 - x) * 80 + x * 160) * 0.125, 1e-9);
    // Without the diagonal the edge stands.
    Remove(18, 26);
    // Once the NE corner is gone, only the south edge remains, at x = 0.3: 0.7 * 80 + 0.3 * 199.
    EXPECT_NEAR(WaasGetIonoDelay(-98.5, 32.0), (0.7 * 80 + 0.3 * 199) * 0.125, 1e-9);
}

TEST_F(WaasFixture, EdgeRowCandidateExtendsTheGridBeyondItsLastRow)
{
    // Only the 55N row near 90W: north of it the 10x10 cell lacks three corners.
    PutDelay(17, 29, 80);
    // Only the 55N points at 95W and 90W exist. 93.5W is 0.3 of the way east, so with the map
    // extended the result is 0.7 * 80 + 0.3 * 120 = 92 units, or 11.5 m.
    PutDelay(18, 29, 120);
    EXPECT_EQ(WaasGetIonoDelay(-93.5, 57.0), kWaasNoDelay);
    theIonoExtendMap = 1;
    EXPECT_NEAR(WaasGetIonoDelay(-93.5, 57.0), (0.7 * 80 + 0.3 * 120) * 0.125, 1e-9);
    // Two rows past the edge nothing is offered.
    EXPECT_EQ(WaasGetIonoDelay(-93.5, 67.0), kWaasNoDelay);
    // Likewise below 55S.
    PutDelay(17, 7, 80);
    // theIonoExtendMap is still 1 here; the 55S row (j = 7) is extended southward the same way.
    PutDelay(18, 7, 120);
    EXPECT_NEAR(WaasGetIonoDelay(-93.5, -57.0), (0.7 * 80 + 0.3 * 120) * 0.125, 1e-9);
}

TEST_F(WaasFixture, LatitudesAreHeldWithinTheGridAndLongitudesWrap)
{
    // North of the grid, latitude is held at 74.95 and south of it at 75S. Longitude wraps by 360
    // degrees: 190 becomes -170, 900 becomes 180, and 180 equals -180. For NaN, infinity or 1e300
    // the check only requires no delay or a value inside (0, 64) m.
    FillPlane();
    EXPECT_DOUBLE_EQ(WaasGetIonoDelay(-98.5, 80.0), WaasGetIonoDelay(-98.5, 74.95));
    EXPECT_DOUBLE_EQ(WaasGetIonoDelay(-98.5, 90.0), WaasGetIonoDelay(-98.5, 74.95));
    EXPECT_DOUBLE_EQ(WaasGetIonoDelay(-98.5, -80.0), WaasGetIonoDelay(-98.5, -75.0));
    EXPECT_DOUBLE_EQ(WaasGetIonoDelay(190.0, 2.5), WaasGetIonoDelay(-170.0, 2.5));
    EXPECT_DOUBLE_EQ(WaasGetIonoDelay(-190.0, 2.5), WaasGetIonoDelay(170.0, 2.5));
    EXPECT_DOUBLE_EQ(WaasGetIonoDelay(900.0, 2.5), WaasGetIonoDelay(180.0, 2.5));
    EXPECT_DOUBLE_EQ(WaasGetIonoDelay(180.0, 2.5), WaasGetIonoDelay(-180.0, 2.5));
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity(), 1e300}) {
        const double d1 = WaasGetIonoDelay(bad, 10.0);
        const double d2 = WaasGetIonoDelay(10.0, bad);
        EXPECT_TRUE(d1 == kWaasNoDelay || (d1 > 0 && d1 < 64)) << bad;
        EXPECT_TRUE(d2 == kWaasNoDelay || (d2 > 0 && d2 < 64)) << bad;
    }
}

TEST_F(WaasFixture, TheCellAtTheDateLineTakesColumn1AsItsEastCorner)
{
    // Columns 71 (175E) and 1 (175W) are filled from 5S to 15N, and column 0 (180) is left empty.
    // At 177.5E the 10-degree cell crosses the date line with fraction 0.25: 0.75 * 80 + 0.25 *
    // 160 = 100 units, or 12.5 m.
    for (int j = 17; j <= 21; ++j) {
        PutDelay(71, j, 80);
        PutDelay(1, j, 160);
    }
    // 177.5E lies in column 71; column 0 is missing, so the 10-degree cell 71 .. 1 answers.
    EXPECT_DOUBLE_EQ(WaasGetIonoDelay(177.5, 2.5), (0.75 * 80 + 0.25 * 160) * 0.125);
}
