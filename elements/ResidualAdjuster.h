#pragma once
// Adjusted range residuals of the GPS L1 table's fifteen rows: each used satellite's residual less
// what the receiver's position error against the user's reference position explains along the line
// of sight, less a weighted common bias and the common fraction of a carrier cycle.
#include "platform/Types.h"

class CResidualAdjuster {
public:
    static constexpr int kRows = 15;
    static constexpr double kDegPerRad = 57.2957795131;
    static constexpr double kL1Wavelength = 0.190293672798365;

    CResidualAdjuster();

    // Recomputes every row from the latest messages 1, 2, 89 and 99 and theUserLocation (while none
    // is loaded the position error is taken as zero); rtkX10: the receiver reports its residuals ten
    // times larger.
    void Compute(BOOL rtkX10);
    static void LineOfSight(double azimuth, double elevation, double out[3]);
    // 0 outside the rows.
    double GetAdjusted(int index) const { return index >= 0 && index < kRows ? m_adjusted[index] : 0.0; }

private:
    double m_adjusted[kRows];
};

extern CResidualAdjuster theResidualAdjuster;
