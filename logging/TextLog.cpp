/*
 * Builds the tab-separated text log. MakeLogHeader names the columns from the running settings and
 * message 100's unit bit. MakeLogLine fills the same columns from the latest messages: 1, 2 and
 * the diagnostic fields; 99 and 89 for GPS; 100 for L1/L2P; 59 for L2C; 69 for GLONASS; and 39 for
 * BeiDou. The header and line builders test the same settings in the same order, and any change to
 * one must be matched in the other or the columns shift. WriteLogLine writes the header before a
 * line whenever the snapshot differs. LogLineDue spaces the lines by the log interval.
 */
#include "logging/TextLog.h"

#include "decode/BinaryDecoders.h"
#include "decode/ChanRecord.h"
#include "decode/MsgLayouts.h"
#include "decode/TextDecoders.h"
#include "decode/UserLocation.h"
#include "logging/LogFile.h"
#include "logging/LogFileState.h"
#include "logging/LogSettings.h"
#include "platform/Format.h"

namespace {

// Channels 0 to 11 read message 99 and channels 12 to 14 read message 89.
constexpr int kGpsChannels = 15; // 12 of message 99, then 3 of message 89
constexpr int kGpsL1Records = 12;

// A received diagnostic field as one column: tabs and line ends would shift or split the columns.
std::string DiagField(int n)
{
    std::string field = theDataObjectDiag1.GetFieldString(n);
    for (char& c : field)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return field;
}

std::string TrimLeft(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

void AddFirstPart(std::string& line, const std::string& dateTimeText)
{
    const BYTE* m1 = theDataObjectBinaryMsg1.Data();
    const BYTE* m2 = theDataObjectBinaryMsg2.Data();

    // Splits "MM/DD/YY  hh:mm:ss" into the UTCDay and UTCtime columns. A text with no blank leaves
    // the time column empty.
    const std::string date = TrimLeft(dateTimeText);
    const std::size_t blank = date.find(' ');
    line += date.substr(0, blank);
    line += Format("\t%s", blank == std::string::npos ? "" : TrimLeft(date.substr(blank)).c_str());

    const double latitude = layout::msg1::Latitude(m1);
    const double longitude = layout::msg1::Longitude(m1);
    const double height = layout::msg1::Height(m1);
    // Error mode writes north, east and up offsets from the user location in the Lat/Lon/Height
    // columns, whose names stay the same.
    if (theLogErrors && theUserLocation.loaded) {
        const SLocationError e = ErrorFromLocation(theUserLocation, latitude, longitude, height);
        line += Format("\t%.3lf\t%.3lf\t%.3lf", e.north, e.east, e.up);
    } else {
        line += Format("\t%.8lf\t%.8lf\t%.3lf", latitude, longitude, height);
    }
    line += Format("\t%.2lf\t%.2lf\t%.2lf", theDataObjectBinaryMsg1.GetSpeed(), theDataObjectBinaryMsg1.GetCourse(),
                   double(layout::msg1::VelUp(m1)));
    line += Format("\t%.1lf\t%.1lf\t%.3lf", layout::msg2::Hdop(m2), layout::msg2::Vdop(m2),
                   double(layout::msg1::PosStdDev(m1)));
    const int age = layout::msg1::DiffAge(m1);
    // AgeDiff packs the navigation mode into thousandths: age 5 and mode 3 give 5.003.
    line += Format("\t%.3lf\t%d", (age * 1000.0 + theDataObjectBinaryMsg1.GetNavMode()) / 1000.0,
                   int(layout::msg1::SatsUsed(m1)));

    std::string ber = DiagField(layout::diag1::kFieldBer);
    const std::size_t dash = ber.find('-');
    // A '-' after the first character becomes '~', while a leading minus sign stays.
    if (dash != std::string::npos && dash != 0)
        ber[dash] = '~';
    line += Format("\t%s\t%s\t%s", DiagField(layout::diag1::kFieldNavCondition).c_str(), ber.c_str(),
                   DiagField(layout::diag1::kFieldAgc).c_str());
    line += Format("\t%s\t%s", DiagField(layout::diag1::kFieldDspStatus).c_str(),
                   DiagField(layout::diag1::kFieldArmStatus).c_str());
    line += Format("\t%d\t%s\t%s", theDataObjectBinaryMsg99.GetNcoError(),
                   DiagField(layout::diag1::kFieldDdsHz).c_str(), DiagField(layout::diag1::kFieldDopplerHz).c_str());
}

void AddGpsChannel(std::string& line, int i)
{
    const BYTE* data = i < kGpsL1Records ? theDataObjectBinaryMsg99.Data() : theDataObjectBinaryMsg89.Data();
    const int inMm = i < kGpsL1Records ? theDataObjectBinaryMsg99.IsResidualInMm()
                                       : theDataObjectBinaryMsg89.IsResidualInMm();
    const SGpsChanRecord record =
        i < kGpsL1Records ? layout::msg99::Chan(data, i) : layout::msg89::Chan(data, i - kGpsL1Records);
    const CChanRecordRef ref(record.p, inMm);
    // An idle channel (PRN 0) writes zeros in place of its residuals and correction.
    const bool idle = record.Prn() == 0;

    line += Format("\t%d~%s\t%d", int(record.Prn()), ref.GetLockText().c_str(), int(record.Elevation()));
    if (theDetailGPSL1CA)
        line += Format("\t%.1lf\t%.3lf\t%.2lf\t%.2lf", ref.GetSnrDb(), idle ? 0.0 : ref.GetResidualMetres(),
                       idle ? 0.0 : record.VelResidualValue(), idle ? 0.0 : record.DiffCorrMetres());
    // The L1/L2P and L2C groups exist only for the 12 message-99 channels, matching the header's c
    // <= kGpsL1Records test.
    if (theDetailGPSL1L2P && i < kGpsL1Records) {
        const BYTE* m100 = theDataObjectBinaryMsg100.Data();
        const SL2ChanRecord r = layout::msg100::Chan(m100, i);
        const bool none = r.Prn() == 0;
        line += Format("\t%s\t%.1lf\t%s\t%.1lf", Msg100LockTextL2(m100, i).c_str(), Msg100SnrDbL2(m100, i),
                       Msg100LockTextL1P(m100, i).c_str(), Msg100SnrDbL1P(m100, i));
        line += Format("\t%.2lf\t%.3lf\t%.3lf\t%.3lf\t%.3lf", none ? 0.0 : r.P2C1Metres(), none ? 0.0 : r.P2L1Metres(),
                       theDataObjectBinaryMsg100.GetC1L1(i), none ? 0.0 : r.P2P1Metres(), none ? 0.0 : r.L2L1Value());
    }
    if (theDetailGPSL2C && i < kGpsL1Records) {
        const BYTE* m59 = theDataObjectBinaryMsg59.Data();
        const SL2CChanRecord r = layout::msg59::Chan(m59, i);
        const bool none = r.Prn() == 0;
        line += Format("\t%s\t%.3lf", Msg59LockText(m59, i).c_str(), Msg59SnrDb(m59, i));
        for (int k = 0; k < 4; ++k)
            line += Format("\t%.3lf", none ? 0.0 : r.Difference(k));
    }
}

void AddGlonassChannel(std::string& line, int i)
{
    const SGloChanRecord r = layout::msg69::Chan(theDataObjectBinaryMsg69.Data(), i);
    const CChanRecordRef ref(r.p, i + 1);
    char slot[16];
    // A frequency channel prints as "k" followed by a width-2 signed number; otherwise the SV
    // number prints at width 2.
    if (r.IsFrequencyChannel())
        std::snprintf(slot, sizeof slot, "k%2i", r.FrequencyChannel());
    else
        std::snprintf(slot, sizeof slot, "%2d", int(r.Sv()));
    const bool idle = r.Sv() == 0;
    line += Format("\t%s\t%02d\t%s\t%.1lf\t%s\t%.1lf", slot, int(r.Elevation()), ref.GetGnssLockTextL1().c_str(),
                   ref.GetGnssSnrDbL1(), ref.GetGnssLockTextL2().c_str(), ref.GetGnssSnrDbL2());
    line += Format("\t%.3lf\t%.3lf\t%.3lf", idle ? 0.0 : r.Residual1Metres(), idle ? 0.0 : r.Residual2Metres(),
                   idle ? 0.0 : r.DiffCorrMetres());
}

void AddBeiDouChannel(std::string& line, int i)
{
    // The three buffers fill the B1, B2 and B3 column groups in that order, and only the first
    // band adds PRN and elevation.
    const BYTE* bands[3] = {theDataObjectBinaryMsg39.Data(), theDataObjectBinaryMsg39.Data2(),
                            theDataObjectBinaryMsg39.Data3()};
    for (int b = 0; b < 3; ++b) {
        const SBeiDouChanRecord r = layout::msg39::Chan(bands[b], i);
        const CChanRecordRef ref(r.p, i + 1);
        const bool idle = r.Sv() == 0;
        if (b == 0)
            line += Format("\t%02d\t%02d", int(r.Sv()), int(r.Elevation()));
        line += Format("\t%s\t%.1lf\t%.3lf\t%.3lf", ref.GetGnssLockTextL1().c_str(), ref.GetGnssSnrDbL1(),
                       idle ? 0.0 : r.ResidualMetres(), idle ? 0.0 : r.DiffCorrMetres());
    }
}

} // namespace

BOOL LogLineDue(DWORD now, DWORD& lastTick)
{
    // The gate is the interval in milliseconds less 150 ms, so interval 1 gives 850 ms. Interval 0
    // gives a gate of 0, which makes every call due.
    DWORD gate = DWORD(theLogInterval) * 1000u;
    if (gate > 150)
        gate -= 150;
    // The unsigned difference survives a tick wrap: lastTick 0xFFFFFF00 and now 0x100 give 512.
    if (DWORD(now - lastTick) < gate)
        return FALSE;
    lastTick = now;
    return TRUE;
}

std::string MakeLogHeader()
{
    std::string h = "UTCDay\tUTCtime\tLat(N)\tLon(E)\tHeight(H)\tSpeed\tHeading\tROC\tHDOP\tVDOP\tStdDev\tAgeDiff\tNumSats"
                    "\tNavCond\tBER\tAGC\tDSPStat\tARMStat\tClockErrHz\tDDSHz\tDopplerHz";
    if (theFullLog) {
        // With the unit bit set, two columns are named Diff2 and PosRes2; otherwise they are P2mL1
        // and C1mL1.
        const bool l2InMm = layout::msg100::IsResidualInMm(theDataObjectBinaryMsg100.Data()) != 0;
        for (int c = 1; c <= kGpsChannels; ++c) {
            h += Format("\tPRN~Lock_Ch%02d\tElev_Ch%02d", c, c);
            if (theDetailGPSL1CA)
                h += Format("\tSNR_Ch%02d\tPosResid_Ch%02d\tVelResid_Ch%02d\tDiffCor_Ch%02d", c, c, c, c);
            if (c <= kGpsL1Records && theDetailGPSL1L2P) {
                h += Format("\tLock_L2_Ch%02d\tSNR_L2_Ch%02d\tLock_L1P_Ch%02d\tSNR_L1P_Ch%02d", c, c, c, c);
                if (l2InMm)
                    h += Format("\tP2mC1_CH%02d\tDiff2_CH%02d\tPosRes2_Ch%02d", c, c, c);
                else
                    h += Format("\tP2mC1_CH%02d\tP2mL1_CH%02d\tC1mL1_CH%02d", c, c, c);
                h += Format("\tP2mP1_CH%02d\tL2mL1_CH%02d", c, c);
            }
            // The four L2C Difference values are listed as CL_CA and CL_P twice.
            if (c <= kGpsL1Records && theDetailGPSL2C)
                h += Format("\tLock_L2C_Ch%02d\tSNR_L2C_Ch%02d\tCL_CA_Ch%02d\tCL_P_Ch%02d\tCL_CA_Ch%02d\tCL_P_Ch%02d",
                            c, c, c, c, c, c);
        }
        if (theDetailGLONASS)
            for (int c = 1; c <= SGloChanRecord::kCount; ++c)
                h += Format("\tSLOT_GC%02d\tElev_GC%02d\tL1CX_GC%02d\tSN1_GC%02d\tL2CX_GC%02d\tSN2_GC%02d\tPOSR1_GC%02d"
                            "\tPOSR2_GC%02d\tDifC1_GC%02d",
                            c, c, c, c, c, c, c, c, c);
        if (theDetailBeiDou)
            for (int c = 1; c <= SBeiDouChanRecord::kCount; ++c)
                h += Format("\tPRN_BD%02d\tElev_BD%02d\tCXBF_B1%02d\tSNR_B1%02d\tPOS_B1%02d\tDifC_B1%02d\tCXBF_B2%02d"
                            "\tSNR_B2%02d\tPOS_B2%02d\tDifC_B2%02d\tCXBF_B3%02d\tSNR_B3%02d\tPOS_B3%02d\tDifC_B3%02d",
                            c, c, c, c, c, c, c, c, c, c, c, c, c, c);
    }
    // The header carries its line end, while MakeLogLine leaves it to the caller.
    h += "\r\n";
    return h;
}

std::string MakeLogLine(const std::string& dateTimeText)
{
    std::string line;
    AddFirstPart(line, dateTimeText);
    if (theFullLog) {
        for (int i = 0; i < kGpsChannels; ++i)
            AddGpsChannel(line, i);
        if (theDetailGLONASS)
            for (int i = 0; i < SGloChanRecord::kCount; ++i)
                AddGlonassChannel(line, i);
        if (theDetailBeiDou)
            for (int i = 0; i < SBeiDouChanRecord::kCount; ++i)
                AddBeiDouChannel(line, i);
    }
    return line;
}

void WriteLogLine(CLogFile& file, SLogFileState& state, const std::string& dateTimeText)
{
    if (!state.CheckDailyFile(file))
        return;
    // This is TRUE after a new daily file resets the snapshot or a column setting changes. Take
    // follows the write, so later lines compare against this header.
    if (state.snapshot.Differs()) {
        file.WriteString(MakeLogHeader().c_str());
        state.snapshot.Take();
    }
    const std::string line = MakeLogLine(dateTimeText) + "\r\n";
    file.WriteString(line.c_str());
}
