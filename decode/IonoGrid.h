#pragma once
// The ionospheric grid: where every IGP lies, and the vertical delay at any point interpolated from
// the IGPs around it. Index i = 0 .. 71 is longitude -180 + 5i, index j is latitude -90 + 5j.
#include "platform/Types.h"

// The ionosphere map's coverage, longitudes east positive, latitudes north positive.
struct SIonoCoverageRect {
    int left;
    int top;
    int right;
    int bottom;
};

extern SIonoCoverageRect theIonoCoverage;
// Lets the grid answer beyond its points by extrapolating along a cell edge or diagonal.
extern BOOL theIonoExtendMap;

constexpr double kWaasNoDelay = 9999.0;

// IGPs in a band: 201 for bands 0 .. 7, 200 for band 8, 192 for bands 9 and 10; 0 for no band.
int WaasIgpCount(int band);

// Band (0 .. 8) and position of the IGP of a middle band at (i, j); FALSE when none stands there.
// The 85-degree points are not found this way.
BOOL WaasIgpPosition(int i, int j, int* band, int* position);
// Position in a polar band of the IGP in row 0 .. 3 (60 .. 75 degrees) at longitude index i; -1 when none.
int WaasPolarIgpPosition(int i, int row);
// Latitude and longitude in degrees of every position of a band, the 85-degree points included.
BOOL WaasIgpLocation(int band, int position, int* latitude, int* longitude);

// The grid value of the IGP at (i, j): 0xFFFF when there is none; a stored 15 reads as 8191.
WORD WaasGetIgpValue(int i, int j);

// Vertical delay in metres at the point, or kWaasNoDelay when none can be given.
double WaasGetIonoDelay(double longitude, double latitude);

// The delay part of a grid value, in units of 0.125 m; usable below 510.
inline int WaasDelayOf(WORD value) { return (value >> 4) & 0x1FF; }
