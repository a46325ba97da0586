#pragma once
// Adjusted range residuals of the GPS L1 table's fifteen rows: each used satellite's residual less
// what the receiver's position error against the user's reference position explains along the line
// of sight, less a weighted common bias and the common fraction of a carrier cycle.
#include "platform/Types.h"

#include <functional>

// The reference position in the adjuster's terms.
struct SAdjusterOrigin {
    double latitude = 0.0;  // degrees
    double longitude = 0.0; // degrees east
    double height = 0.0;    // metres
    double metresPerDegLat = 0.0;
    double metresPerDegLon = 0.0;
};

class CResidualAdjuster {
public:
    static constexpr int kRows = 15;
    static constexpr double kDegPerRad = 57.2957795131;
    static constexpr double kL1Wavelength = 0.190293672798365;

    CResidualAdjuster();

    // Recomputes every row from the latest messages 1, 2, 89 and 99; rtkX10: the receiver reports
    // its residuals ten times larger.
    void Compute(BOOL rtkX10);
    static void LineOfSight(double azimuth, double elevation, double out[3]);
    // 0 outside the rows.
    double GetAdjusted(int index) const { return index >= 0 && index < kRows ? m_adjusted[index] : 0.0; }

    // The user location when one is loaded: false when none is (the position error is then taken
    // as zero). The application installs the source.
    using OriginSource = std::function<bool(SAdjusterOrigin& out)>;
    static void SetOriginSource(OriginSource source);

private:
    double m_adjusted[kRows];
};

extern CResidualAdjuster theResidualAdjuster;
