#pragma once
// The ionosphere map's coverage (theIonoCoverage, theIonoExtendMap in decode/IonoGrid.h): the four
// zones, the profile section "IonoMapCoverage", and the rectangle brought into range and widened
// to multiples of 10 degrees.
#include "decode/IonoGrid.h"

constexpr int kIonoZoneCount = 4;
constexpr int kIonoCustomZone = 4;
extern const SIonoCoverageRect theIonoZoneTable[kIonoZoneCount];

// Loads on the first call, then copies theIonoCoverage into `out`.
void GetIonoCoverage(SIonoCoverageRect* out);
// The rectangle and "ExtendMap" from the profile; a rectangle that snaps to no width or no height
// gives zone 0.
void LoadIonoCoverage();
// Longitudes into -180..180, edges in order, latitudes held within -90..90.
void NormalizeIonoCoverage(SIonoCoverageRect* rc);
// Normalised, widened outward to multiples of 10 degrees, normalised again.
void SnapIonoCoverage(SIonoCoverageRect* rc);
// The first zone with these four edges, else kIonoCustomZone.
int FindIonoZone(const SIonoCoverageRect* rc);
// No width or no height: nothing the map can divide into cells.
bool IsIonoCoverageEmpty(const SIonoCoverageRect& rc);
// Writes the four edges to the profile.
void SaveIonoCoverageRect(const SIonoCoverageRect& rc);
void SaveIonoExtendMap(BOOL extend);
// Forgets that the coverage was loaded (tests).
void ResetIonoCoverageLoaded();

inline bool operator==(const SIonoCoverageRect& a, const SIonoCoverageRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
