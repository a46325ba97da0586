/*
 * Keeps the map coverage rectangle: its edges are read from the profile, brought into range,
 * snapped outward to multiples of 10 and matched against the fixed zone table. GetIonoCoverage
 * loads it into theIonoCoverage once and then serves that copy; ResetIonoCoverageLoaded makes the
 * next call read the profile again.
 */
#include "decode/IonoCoverage.h"

#include "platform/Profile.h"

#include <utility>

const SIonoCoverageRect theIonoZoneTable[kIonoZoneCount] = {
    {-180, 80, -40, 0}, // WAAS North America
    {-60, 90, 60, 10},  // EGNOS Europe
    {100, 70, 170, 10}, // MSAS Japan
    {50, 50, 110, 0},   // GAGAN India
};

namespace {

constexpr const char* kSection = "IonoMapCoverage";
bool theIonoCoverageLoaded = false;

// What stepping by 360 towards -180..180 gives, without looping: profile values can be anything.
int WrapLongitude(int value)
{
    // Computed in long long so that steps near the int limits cannot overflow; the result lies
    // within [-180, 180]. Example: 541 steps by 720 to -179, and -181 steps by 360 to 179.
    long long v = value;
    if (v > 180)
        v -= 360 * ((v - 180 + 359) / 360);
    else if (v < -180)
        v += 360 * ((-180 - v + 359) / 360);
    return int(v);
}

// Multiples of 10 at or below / at or above the value (floor and ceiling for negatives too).
int FloorTen(int v) { return v >= 0 ? v / 10 * 10 : -((-(v + 0LL) + 9) / 10 * 10); }
// Together with FloorTen this makes edges grow outward: FloorTen(-15) is -20, CeilTen(-15) is -10
// and CeilTen(15) is 20.
int CeilTen(int v) { return v >= 0 ? int((v + 9LL) / 10 * 10) : -(-(v + 0LL) / 10 * 10); }

} // namespace

void NormalizeIonoCoverage(SIonoCoverageRect* rc)
{
    if (!rc)
        return;
    rc->left = WrapLongitude(rc->left);
    rc->right = WrapLongitude(rc->right);
    // Afterwards left is at most right and top is at least bottom.
    if (rc->right < rc->left)
        std::swap(rc->left, rc->right);
    if (rc->top < rc->bottom)
        std::swap(rc->top, rc->bottom);
    if (rc->top > 90)
        rc->top = 90;
    if (rc->bottom < -90)
        rc->bottom = -90;
}

void SnapIonoCoverage(SIonoCoverageRect* rc)
{
    if (!rc)
        return;
    NormalizeIonoCoverage(rc);
    // In range now, so the multiples of 10 stay within int and within -180..180 / -90..90.
    rc->left = FloorTen(rc->left);
    rc->bottom = FloorTen(rc->bottom);
    rc->right = CeilTen(rc->right);
    rc->top = CeilTen(rc->top);
    NormalizeIonoCoverage(rc);
}

int FindIonoZone(const SIonoCoverageRect* rc)
{
    if (!rc)
        return kIonoCustomZone;
    for (int i = 0; i < kIonoZoneCount; ++i)
        if (theIonoZoneTable[i] == *rc)
            return i;
    return kIonoCustomZone;
}

bool IsIonoCoverageEmpty(const SIonoCoverageRect& rc) { return rc.right <= rc.left || rc.top <= rc.bottom; }

void LoadIonoCoverage()
{
    platform::CProfile& profile = theProfile();
    // Each edge defaults to the current coverage, so a missing key keeps its value.
    SIonoCoverageRect rc = theIonoCoverage;
    rc.left = profile.GetInt(kSection, "left", rc.left);
    rc.top = profile.GetInt(kSection, "top", rc.top);
    rc.right = profile.GetInt(kSection, "right", rc.right);
    rc.bottom = profile.GetInt(kSection, "bottom", rc.bottom);
    SnapIonoCoverage(&rc);
    // A rectangle with no width or no height after snapping falls back to the table's first zone.
    theIonoCoverage = IsIonoCoverageEmpty(rc) ? theIonoZoneTable[0] : rc;
    theIonoExtendMap = profile.GetInt(kSection, "ExtendMap", theIonoExtendMap);
}

void GetIonoCoverage(SIonoCoverageRect* out)
{
    if (!theIonoCoverageLoaded) {
        theIonoCoverageLoaded = true;
        LoadIonoCoverage();
    }
    if (out)
        *out = theIonoCoverage;
}

void SaveIonoCoverageRect(const SIonoCoverageRect& rc)
{
    platform::CProfile& profile = theProfile();
    platform::CProfileBatch batch(profile);
    // The edges are written as given and only snapped when they are next loaded; theIonoCoverage
    // is left unchanged.
    profile.WriteInt(kSection, "left", rc.left);
    profile.WriteInt(kSection, "top", rc.top);
    profile.WriteInt(kSection, "right", rc.right);
    profile.WriteInt(kSection, "bottom", rc.bottom);
}

void SaveIonoExtendMap(BOOL extend) { theProfile().WriteInt(kSection, "ExtendMap", extend); }

void ResetIonoCoverageLoaded() { theIonoCoverageLoaded = false; }
