/*
 * Gives the vertical ionospheric delay at any point from the SBAS grid values in theWaasState, and
 * maps grid indices (i, j) to band positions and back. WaasGetIonoDelay brings the point into
 * range and picks a 5-degree cell, or 10-degree cells where IGPs are sparser. WaasInterpolateCell
 * reads the four corners through IgpValue, which reads middle-band or polar-band storage according
 * to the band flags. A cell with every corner is interpolated bilinearly, and one with a single
 * corner missing may use the three-point formula. Otherwise an edge or diagonal pair is kept in
 * SQuery and used only when theIonoExtendMap is set.
 */
#include "decode/IonoGrid.h"

#include "decode/WaasDecoder.h"

#include <cmath>

SIonoCoverageRect theIonoCoverage = {-180, 80, -40, 0};
BOOL theIonoExtendMap = 1;

namespace {

// Seventy-two 5-degree columns make 360 degrees, and the east neighbour of column 71 is column 0.
constexpr int kColumns = 72;
// The delay field is 9 bits (0..511); a corner at 510 or above counts as missing.
constexpr int kUnusable = 510;

// What one delay query carries from cell to cell.
struct SQuery {
    unsigned flags;      // band flags taken at the start of the query
    int priority;        // of the extrapolation candidate; 0 = none
    int a, b;            // its two delays, 0.125 m units
    double x;            // and the fraction between them
    int threePointCount; // cells tried that lacked exactly one corner
};

// How far (0 or 1) the band's one 85-degree point moves the positions of `column` on: the point
// ends column `band` in even bands and starts column `band - 1` in odd ones, so every column after
// `band` (even) or `band - 2` (odd) starts one position later.
int MiddleShift(int band, int column)
{
    // For example, band 2 gives t = 2, so columns 3..7 shift by one; band 3 gives t = 1, so
    // columns 2..7 shift; band 1 gives t = -1, so every column shifts.
    const int t = band % 2 == 0 ? band : band - 2;
    return column > t ? 1 : 0;
}

WORD Value(int band, int position)
{
    if (band < 0 || band >= kWaasBands || position < 0 || position >= WaasIgpCount(band))
        return kWaasNoValue;
    const WORD v = theWaasState.grid[band][position];
    // 8191 gives WaasDelayOf 511, which is at or above kUnusable, so such a point reads as
    // missing.
    return v == 15 ? WORD(8191) : v;
}

WORD IgpValue(int i, int j, unsigned flags)
{
    if (i < 0 || i >= kColumns)
        return kWaasNoValue;
    // Rows 7..29 (latitudes -55..55) are always middle-band rows. Rows 31/33 and 3/5 are read
    // there only at even columns and only while the polar band for that side is off. A middle read
    // that gives no value still falls through to the polar band when that band is in use.
    bool middle = j >= 7 && j <= 29;
    if ((j == 31 || j == 33) && !(flags & kWaasBand9InUse) && i % 2 == 0)
        middle = true;
    if ((j == 3 || j == 5) && !(flags & kWaasBand10InUse) && i % 2 == 0)
        middle = true;
    if (middle) {
        int band = 0, position = 0;
        if (WaasIgpPosition(i, j, &band, &position)) {
            const WORD v = Value(band, position);
            if (v != kWaasNoValue)
                return v;
        }
    }
    if ((flags & kWaasBand9InUse) && j >= 30 && j <= 33)
        return Value(9, WaasPolarIgpPosition(i, j - 30));
    if ((flags & kWaasBand10InUse) && j >= 3 && j <= 6)
        return Value(10, WaasPolarIgpPosition(i, 6 - j));
    return kWaasNoValue;
}

double WaasBilinear(int sw, int se, int ne, int nw, double fx, double fy)
{
    // The four weights sum to 1, and the corner (fx, fy) = (0, 0) returns sw exactly.
    return sw * (1 - fx) * (1 - fy) + se * fx * (1 - fy) + ne * fx * fy + nw * (1 - fx) * fy;
}

enum { kSW, kSE, kNE, kNW };

// The three-point value when the point lies in the triangle of the corners present.
bool WaasThreePoint(int missing, const int* d, double fx, double fy, double& value)
{
    // Each case uses barycentric weights on the triangle of the present corners. With SW missing
    // and fx = 0.6, fy = 0.7, the weights are NE 0.3, NW 0.4, SE 0.3. A point outside that
    // triangle gives false.
    switch (missing) {
    case kSW:
        if (fx + fy < 1)
            return false;
        value = (fx + fy - 1) * d[kNE] + (1 - fx) * d[kNW] + (1 - fy) * d[kSE];
        return true;
    case kSE:
        if (fy < fx)
            return false;
        value = (fy - fx) * d[kNW] + (1 - fy) * d[kSW] + fx * d[kNE];
        return true;
    case kNE:
        if (fx + fy > 1)
            return false;
        value = (1 - fx - fy) * d[kSW] + fx * d[kSE] + fy * d[kNW];
        return true;
    default:
        if (fx < fy)
            return false;
        value = (fx - fy) * d[kSE] + fy * d[kNE] + (1 - fx) * d[kSW];
        return true;
    }
}

void Record(SQuery& q, int priority, int a, int b, double x)
{
    q.priority = priority;
    q.a = a;
    q.b = b;
    q.x = x;
}

// Delay in metres of the cell with its south-west corner at (i, j), w by h index steps.
bool WaasInterpolateCell(SQuery& q, int i, int j, int w, int h, double fx, double fy, bool threeAllowed,
                         double& metres)
{
    // Wraps at the east end: i = 71, w = 1 gives column 0.
    const int i2 = (i + w) % kColumns;
    int d[4];
    d[kSW] = WaasDelayOf(IgpValue(i, j, q.flags));
    d[kSE] = WaasDelayOf(IgpValue(i2, j, q.flags));
    d[kNE] = WaasDelayOf(IgpValue(i2, j + h, q.flags));
    d[kNW] = WaasDelayOf(IgpValue(i, j + h, q.flags));
    bool has[4];
    // lacking holds the last missing corner; it is read only when exactly one is missing.
    int missing = 0, lacking = -1;
    for (int c = 0; c < 4; ++c) {
        has[c] = d[c] < kUnusable;
        if (!has[c]) {
            ++missing;
            lacking = c;
        }
    }
    if (missing == 0) {
        metres = WaasBilinear(d[kSW], d[kSE], d[kNE], d[kNW], fx, fy) * 0.125;
        return true;
    }
    if (missing == 1) {
        // Counted even when three-point is not allowed or the point is outside the triangle; the
        // caller runs a second pass only when this is non-zero.
        ++q.threePointCount;
        double v = 0;
        if (threeAllowed && WaasThreePoint(lacking, d, fx, fy, v)) {
            metres = v * 0.125;
            return true;
        }
    }
    // A priority above 15 means a diagonal is already held, so later cells change nothing.
    if (missing > 2 || q.priority > 15)
        return false;
    // A diagonal replaces an edge candidate, never an earlier diagonal.
    if (has[kSW] && has[kNE])
        Record(q, 21, d[kSW], d[kNE], (fx + fy) / 2);
    else if (has[kSE] && has[kNW])
        Record(q, 26, d[kSE], d[kNW], (1 - fx + fy) / 2);
    else if (q.priority == 0) {
        // Edges only fill an empty candidate, so the first edge pair found across the cells tried
        // is kept. A diagonal's x runs from 0 at its first corner to 1 at its second: SE (1, 0)
        // gives 0 and NW (0, 1) gives 1.
        if (has[kSW] && has[kSE])
            Record(q, 3, d[kSW], d[kSE], fx);
        else if (has[kSE] && has[kNE])
            Record(q, 6, d[kSE], d[kNE], fy);
        else if (has[kNE] && has[kNW])
            Record(q, 12, d[kNW], d[kNE], fx);
        else if (has[kSW] && has[kNW])
            Record(q, 9, d[kSW], d[kNW], fy);
    }
    // Recording a candidate still reports failure, so the caller goes on to other cells or to the
    // candidate.
    return false;
}

void WaasEdgeRowCandidate(SQuery& q, int i, int j, double fx, int top, int bottom)
{
    if (q.priority != 0)
        return;
    // Rows j >= 18 (latitude 0 and north) use the top row, the rest the bottom row. Priority 1 is
    // the lowest, and this runs only when nothing else was found.
    const int row = j >= 18 ? top : bottom;
    const int a = WaasDelayOf(IgpValue(i, row, q.flags));
    const int b = WaasDelayOf(IgpValue((i + 1) % kColumns, row, q.flags));
    if (a < kUnusable && b < kUnusable)
        Record(q, 1, a, b, fx);
}

double WaasCandidateValue(const SQuery& q)
{
    // x = 0 gives a, and x = 1 gives b.
    return (1 - q.x) * q.a + q.x * q.b;
}

} // namespace

int WaasIgpCount(int band)
{
    if (band < 0 || band >= kWaasBands)
        return 0;
    if (band <= 7)
        return 201;
    return band == 8 ? 200 : 192;
}

BOOL WaasIgpPosition(int i, int j, int* band, int* position)
{
    if (i < 0 || i >= kColumns)
        return FALSE;
    const int b = i / 8;
    const int c = i % 8;
    // Eight columns per band, 25 positions per column on average. An even column holds j = 3, 5 at
    // base+0/+1, 7..29 at base+2..+24, and 31, 33 at base+25/+26. An odd column holds only
    // base+2..+24, so each pair of columns uses 50 positions. For example, i = 0, j = 7 gives band
    // 0, position 2.
    const int base = 25 * c + MiddleShift(b, c);
    int p;
    if (j >= 7 && j <= 29)
        p = base + (j - 5);
    else if (i % 2 != 0)
        return FALSE;
    else if (j == 31 || j == 33)
        p = base + 24 + (j - 29) / 2;
    else if (j == 5 || j == 3)
        p = base + 2 - (7 - j) / 2;
    else
        return FALSE;
    if (band)
        *band = b;
    if (position)
        *position = p;
    return TRUE;
}

int WaasPolarIgpPosition(int i, int row)
{
    if (i < 0 || i >= kColumns)
        return -1;
    // Row 0 (60 degrees) takes positions 0..71. Rows 1..3 use even columns only: 72..107,
    // 108..143, 144..179. That leaves 180..191 for the twelve 85-degree points, 192 in all.
    if (row == 0)
        return i;
    if (row < 1 || row > 3 || i % 2 != 0)
        return -1;
    return 36 * (row + 1) + i / 2;
}

BOOL WaasIgpLocation(int band, int position, int* latitude, int* longitude)
{
    const int n = WaasIgpCount(band);
    if (position < 0 || position >= n)
        return FALSE;
    int lat = 0, lon = 0;
    bool found = false;
    if (band >= 9) {
        const int sign = band == 9 ? 1 : -1;
        if (position >= 180) {
            // Twelve points at 85 degrees every 30 degrees; the southern ones are offset by 10.
            lat = 85 * sign;
            lon = -180 + 30 * (position - 180) + (band == 10 ? 10 : 0);
            found = true;
        }
        // A linear search over at most 4 x 72 calls.
        for (int row = 0; row < 4 && !found; ++row)
            for (int i = 0; i < kColumns && !found; ++i)
                if (WaasPolarIgpPosition(i, row) == position) {
                    lat = sign * (60 + 5 * row);
                    lon = -180 + 5 * i;
                    found = true;
                }
    } else {
        for (int i = 8 * band; i < 8 * band + 8 && !found; ++i)
            for (int j = 3; j <= 33 && !found; ++j) {
                int b = 0, p = 0;
                if (WaasIgpPosition(i, j, &b, &p) && p == position) {
                    lat = -90 + 5 * j;
                    lon = -180 + 5 * i;
                    found = true;
                }
            }
        if (!found && band < 8) {
            // The one 85-degree point of the band: north at the end of the column where the shift
            // starts (even bands), south at the start of the column after it (odd bands).
            const bool north = band % 2 == 0;
            const int t = north ? band : band - 2;
            const int column = north ? t : t + 1;
            // Band 0 gives t = 0 and at = 27: column 0 ends at 26, and shifted column 1 starts at
            // 28. Band 1 gives at = 0, since every column is shifted. Band 8 has no such point (4
            // x 50 = 200).
            const int at = north ? 25 * column + 27 : 25 * column;
            if (position == at) {
                lat = north ? 85 : -85;
                lon = -180 + 5 * (8 * band + column);
                found = true;
            }
        }
    }
    if (!found)
        return FALSE;
    if (latitude)
        *latitude = lat;
    if (longitude)
        *longitude = lon;
    return TRUE;
}

WORD WaasGetIgpValue(int i, int j)
{
    return IgpValue(i, j, theWaasState.bandFlags);
}

double WaasGetIonoDelay(double longitude, double latitude)
{
    if (!std::isfinite(longitude) || !std::isfinite(latitude))
        return kWaasNoDelay;
    // Any longitude is brought into -180 .. 180, not only one turn away.
    longitude = std::fmod(longitude, 360.0);
    // fmod keeps the sign, so the result lies in (-360, 360) and one step of 360 finishes the job.
    if (longitude > 180)
        longitude -= 360;
    else if (longitude < -180)
        longitude += 360;
    // Longitude -77.3, latitude 38.9 give x = 20.54 and y = 25.78, so i = 20, fx = 0.54, j = 25,
    // fy = 0.78.
    const double x = (longitude + 180) / 5;
    double y = (latitude + 90) / 5;
    // Latitudes beyond 75 degrees use the outermost rows; the 32.99 limit keeps j at 32 or below.
    if (y < 3)
        y = 3;
    else if (y > 32.99)
        y = 32.99;
    int i = int(x);
    const double fx = x - i;
    const int j = int(y);
    const double fy = y - j;
    // Longitude exactly 180 gives x = 72, which wraps to column 0.
    i %= kColumns;

    SQuery q{};
    q.flags = theWaasState.bandFlags;
    // Rows from bottom up to top - 1 have 5-degree cells; a polar band in use adds one row on its
    // side.
    const int top = (q.flags & kWaasBand9InUse) ? 30 : 29;
    const int bottom = (q.flags & kWaasBand10InUse) ? 6 : 7;
    double metres = 0;

    if (j >= bottom && j < top) {
        if (WaasInterpolateCell(q, i, j, 1, 1, fx, fy, true, metres))
            return metres;
        // The point lies in up to four 10-degree cells around its 5-degree cell, and halving plus
        // 0.5 gives its fraction in each. At the bottom row only the northward cells are tried,
        // and at top - 1 only the southward ones.
        const double hx = fx / 2, hy = fy / 2;
        const int iw = i == 0 ? kColumns - 1 : i - 1;
        struct Cell { int i, j; double fx, fy; };
        Cell cells[4];
        int n = 0;
        if (j == bottom) {
            cells[n++] = {i, j, hx, hy};
            cells[n++] = {iw, j, hx + 0.5, hy};
        } else if (j == top - 1) {
            cells[n++] = {i, j - 1, hx, hy + 0.5};
            cells[n++] = {iw, j - 1, hx + 0.5, hy + 0.5};
        } else {
            cells[n++] = {i, j, hx, hy};
            cells[n++] = {iw, j, hx + 0.5, hy};
            cells[n++] = {i, j - 1, hx, hy + 0.5};
            cells[n++] = {iw, j - 1, hx + 0.5, hy + 0.5};
        }
        // The first pass allows bilinear only. A second pass, allowing three-point, runs only if
        // some cell lacked exactly one corner.
        q.threePointCount = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (int c = 0; c < n; ++c)
                if (WaasInterpolateCell(q, cells[c].i, cells[c].j, 2, 2, cells[c].fx, cells[c].fy, pass == 1,
                                        metres))
                    return metres;
            if (q.threePointCount == 0)
                break;
        }
    } else {
        // Outside the middle rows, IGPs stand only at even columns, so the cell starts at the even
        // column and spans 10 degrees.
        const int ci = i % 2 == 0 ? i : i - 1;
        const double cfx = i % 2 == 0 ? fx / 2 : fx / 2 + 0.5;
        bool found;
        // With the polar band on, its rows are 5 degrees apart (h = 1). Otherwise the rows are 10
        // degrees apart, each cell starting on an odd j, and an even j uses the cell from j - 1.
        if (((q.flags & kWaasBand9InUse) && j > 18) || ((q.flags & kWaasBand10InUse) && j < 18))
            found = WaasInterpolateCell(q, ci, j, 2, 1, cfx, fy, true, metres);
        else if (j % 2 != 0)
            found = WaasInterpolateCell(q, ci, j, 2, 2, cfx, fy / 2, true, metres);
        else
            found = WaasInterpolateCell(q, ci, j - 1, 2, 2, cfx, fy / 2 + 0.5, true, metres);
        if (found)
            return metres;
        // Only the rows just outside the 5-degree range try the edge-row pair.
        if (j == top || j == bottom - 1)
            WaasEdgeRowCandidate(q, i, j, fx, top, bottom);
    }
    // Any candidate, edge or diagonal, is used only when theIonoExtendMap is set.
    if (q.priority != 0 && theIonoExtendMap)
        return WaasCandidateValue(q) * 0.125;
    return kWaasNoDelay;
}
