/*
 * Adjusts each of the fifteen rows in three passes. First it removes the position error's
 * component along the line of sight. Then it subtracts an elevation-squared weighted mean that
 * leaves out the row with the largest absolute residual. Finally it converts to L1 cycles, removes
 * the weighted mean fractional part and converts back, multiplying by ten again when rtkX10. Rows
 * whose PRN is zero or unused in both messages 2 and 89 are zeroed; with fewer than two used rows
 * only the first pass's values remain.
 */
#include "elements/ResidualAdjuster.h"

#include "decode/BinaryDecoders.h"
#include "decode/MsgLayouts.h"
#include "decode/UserLocation.h"

#include <cmath>

CResidualAdjuster theResidualAdjuster;

CResidualAdjuster::CResidualAdjuster()
{
    for (double& v : m_adjusted)
        v = 0.0;
}

void CResidualAdjuster::LineOfSight(double azimuth, double elevation, double out[3])
{
    const double a = azimuth / kDegPerRad;
    const double e = elevation / kDegPerRad;
    out[0] = -std::cos(a) * std::cos(e);
    out[1] = std::sin(a) * std::cos(e);
    out[2] = -std::sin(e);
}

void CResidualAdjuster::Compute(BOOL rtkX10)
{
    SLocationError error; // zero while no location is loaded
    if (theUserLocation.loaded) {
        const BYTE* m1 = theDataObjectBinaryMsg1.Data();
        error = ErrorFromLocation(theUserLocation, layout::msg1::Latitude(m1), layout::msg1::Longitude(m1),
                                  double(layout::msg1::Height(m1)));
    }
    const double dN = error.north, dE = error.east, dU = error.up;

    double sumWR = 0.0, sumW = 0.0, largest = 0.0, wLargest = 0.0, wrLargest = 0.0;
    // Index into used[] of the row with the largest absolute residual; -1 while none beats zero.
    int setAside = -1;
    int used[kRows];
    double weight[kRows];
    int n = 0;
    const BYTE* m99 = theDataObjectBinaryMsg99.Data();
    const BYTE* m89 = theDataObjectBinaryMsg89.Data();
    for (int i = 0; i < kRows; ++i) {
        const SGpsChanRecord rec = i < 12 ? layout::msg99::Chan(m99, i) : layout::msg89::Chan(m89, i - 12);
        const int unit = i < 12 ? layout::msg99::IsResidualInMm(m99) : layout::msg89::IsResidualInMm(m89);
        const int prn = rec.Prn();
        if (prn == 0 || (!theDataObjectBinaryMsg2.IsPrnUsed(prn) && !theDataObjectBinaryMsg89.IsPrnUsed(prn))) {
            m_adjusted[i] = 0.0;
            continue;
        }
        double r = unit ? rec.RangeResidual() * 0.001 : rec.RangeResidual() * 0.1;
        if (rtkX10)
            r = r * 0.1;
        double los[3];
        LineOfSight(rec.Azimuth() * 2.0, rec.Elevation(), los);
        // The products reduce to cos(a)cos(e)·dN + sin(a)cos(e)·dE + sin(e)·dU, the error's
        // component along the line of sight.
        r -= los[0] * -dN + los[1] * dE + los[2] * -dU;
        m_adjusted[i] = r;
        // Elevation 30 weighs 900 and elevation 0 weighs nothing.
        const double w = double(rec.Elevation()) * double(rec.Elevation());
        sumWR += r * w;
        sumW += w;
        // The strict comparison sets aside the first of equally large residuals.
        if (std::fabs(r) > largest) {
            largest = std::fabs(r);
            wLargest = w;
            wrLargest = r * w;
            setAside = n;
        }
        used[n] = i;
        weight[n] = w;
        ++n;
    }
    if (n < 2)
        return;

    // Weights of zero (satellites at elevation 0) leave the weighted means without a value: the
    // plain means stand in for them.
    double bias = 0.0;
    if (sumW - wLargest > 0.0) {
        // Example: the residual 1.0 set aside, with 0.2 (weight 400) and 0.4 (weight 900) left,
        // gives (80 + 360) / 1300 ≈ 0.338.
        bias = (sumWR - wrLargest) / (sumW - wLargest);
    } else {
        double sum = 0.0;
        int count = 0;
        for (int k = 0; k < n; ++k)
            if (k != setAside) {
                sum += m_adjusted[used[k]];
                ++count;
            }
        bias = count > 0 ? sum / count : 0.0;
    }

    double fraction = 0.0, weights = 0.0, plain = 0.0;
    for (int k = 0; k < n; ++k) {
        const double t = (m_adjusted[used[k]] - bias) / kL1Wavelength;
        m_adjusted[used[k]] = t;
        // Distance to the nearest whole cycle in [-0.5, 0.5): t = 2.3 gives 0.3 and t = 2.7 gives
        // -0.3.
        const double f = t - std::floor(t + 0.5);
        fraction += f * weight[k];
        weights += weight[k];
        plain += f;
    }
    // The plain mean only when every weight is zero.
    const double F = weights > 0.0 ? fraction / weights : plain / n;
    for (int k = 0; k < n; ++k) {
        double v = (m_adjusted[used[k]] - F) * kL1Wavelength;
        if (rtkX10)
            v = v * 10.0;
        m_adjusted[used[k]] = v;
    }
}
