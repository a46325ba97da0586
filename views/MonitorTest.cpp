/*
 * Runs the receiver monitor test. Decoder notifications feed the filters: the diagnostic line
 * drives the BER average, and message 99 drives the noise and SNR averages and a velocity-failure
 * count. Message 1 only stamps its arrival tick. On each timer tick the lamps are set from the
 * diagnostic line's hex fields, and then RunTestStep advances the Preparing / Conducting / Failed
 * machine and runs RunChecks against the shared thresholds. The status text and frame icon are
 * rebuilt only when the state or the failure bits change.
 */
#include "views/MonitorTest.h"

#include "decode/BinaryDecoders.h"
#include "decode/ChanRecord.h"
#include "decode/DataObjectMgr.h"
#include "decode/GpsTime.h"
#include "decode/MsgLayouts.h"
#include "decode/MsgSlots.h"
#include "decode/TextDecoders.h"
#include "platform/Format.h"
#include "platform/Profile.h"
#include "platform/Ticks.h"

#include <algorithm>
#include <bit>
#include <cmath>

// Shared default instance; every CMonitorTest built without its own thresholds loads and uses this
// one.
SMonitorThresholds theMonitorThresholds;

namespace {

constexpr const char* kSection = "Thresholds";
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kDarkBlue = RGB(0, 0, 128);

// A value that does not scan (or is not finite, or does not fit) keeps the current one.
void ReadThreshold(const char* key, int& value)
{
    // The current value, formatted, is the default, so a missing key leaves it unchanged.
    const std::string text = theProfile().GetString(kSection, key, Format("%d", value));
    layout::ScanFieldInt(text.c_str(), value);
}

void ReadThreshold(const char* key, double& value)
{
    const std::string text = theProfile().GetString(kSection, key, Format("%.4lf", value));
    layout::ScanFieldDouble(text.c_str(), value);
}

// The report's lines in their order, each with the setting it shows.
using SettingText = std::string (*)(const SMonitorThresholds&);
struct SReportLine {
    DWORD bit;
    SettingText text;
};
// The report follows this order, not the order of the bits: the start-up line (bit 0x200) comes
// first.
constexpr SReportLine kReportLines[] = {
    {CMonitorTest::kFailStartup,
     [](const SMonitorThresholds& t) { return Format(": Failed Startup Timeout ( >%d min)\r\n", t.StartupMinutes); }},
    {CMonitorTest::kFailComm,
     [](const SMonitorThresholds& t) { return Format(": Failed Communications (%d sec)\r\n", t.CommTimeOut); }},
    {CMonitorTest::kFailBer, [](const SMonitorThresholds& t) { return Format(": Failed BER (>%.0lf)\r\n", t.BER); }},
    {CMonitorTest::kFailSnr,
     [](const SMonitorThresholds& t) { return Format(": Failed SNR (< %.0lfdb)\r\n", t.SNRFull); }},
    {CMonitorTest::kFailNoise,
     [](const SMonitorThresholds& t) {
         return Format(": Failed Noise On GPS Channels (> %.0lfdb)\r\n", t.SNRCodeOnly);
     }},
    {CMonitorTest::kFailPosition,
     [](const SMonitorThresholds& t) { return Format(": Failed Position Solution (> %.1lfm)\r\n", t.Position); }},
    {CMonitorTest::kFailStdDev,
     [](const SMonitorThresholds& t) { return Format(": Failed Residual Test (> %.1lfm)\r\n", t.StdDev); }},
    {CMonitorTest::kFailSatellites,
     [](const SMonitorThresholds& t) { return Format(": Failed: Too Few Satellites (<= %d)\r\n", t.MinSatellites); }},
    {CMonitorTest::kFailAgeOfDiff,
     [](const SMonitorThresholds& t) { return Format(": Failed Age of Diff ( >%d)\r\n", t.AgeOfDiff); }},
    {CMonitorTest::kFailVelocity,
     [](const SMonitorThresholds& t) {
         return Format(": Failed Vel Residual ( >%d times)\r\n", t.NumVelFailsPerHour);
     }},
};

bool IsActive(int slot) { return theDataObjectMgr.IsMessageActive(slot, TRUE) != FALSE; }

} // namespace

// ---- thresholds -----------------------------------------------------------------------------------

SMonitorThresholds::SMonitorThresholds()
{
    // Derive runs on the defaults too, so the linear SNR limits hold before Load: 15 dB gives
    // about 31.6 and 6 dB about 3.98.
    Derive();
    loaded = 0;
}

void SMonitorThresholds::Load()
{
    // Later calls do nothing, so profile changes after the first Load are not seen.
    if (loaded)
        return;
    loaded = 1;
    ReadThreshold("CommTimeOut", CommTimeOut);
    ReadThreshold("BER", BER);
    ReadThreshold("BERTimeConstant", BERTimeConstant);
    ReadThreshold("SNRFull", SNRFull);
    ReadThreshold("SNRCodeOnly", SNRCodeOnly);
    ReadThreshold("Position", Position);
    ReadThreshold("StdDev", StdDev);
    ReadThreshold("MinSatellites", MinSatellites);
    ReadThreshold("AgeOfDiff", AgeOfDiff);
    ReadThreshold("NumVelFailsPerHour", NumVelFailsPerHour);
    ReadThreshold("StartupMinutes", StartupMinutes);
    Derive();
}

void SMonitorThresholds::Derive()
{
    linearSNRFull = std::pow(10.0, SNRFull / 10.0);
    linearSNRCodeOnly = std::pow(10.0, SNRCodeOnly / 10.0);
    if (StartupMinutes <= 0)
        StartupMinutes = 32767;
    // OnDiagLine divides by this constant, so it is kept at 1 or more.
    if (BERTimeConstant < 1.0)
        BERTimeConstant = 1.0;
}

// ---- the test -------------------------------------------------------------------------------------

CMonitorTest::CMonitorTest(IMonitorWindow& window, SMonitorThresholds& thresholds)
    : m_window(window), m_thresholds(thresholds), m_snrStart(std::pow(10.0, 1.5))
{
}

void CMonitorTest::Start()
{
    // A view opened while the messages flow must not count from tick 0 before its first
    // notification: it takes the decoders' own time of their last message.
    const DWORD now = GetTickCount();
    const auto lastTick = [now](const CDataObjectRoot& decoder, DWORD& tick) {
        const DWORD since = decoder.GetMsSinceLast();
        // 0x7FFFFFFF from the decoder marks no message yet; the tick then keeps its value.
        if (since != 0x7FFFFFFF)
            tick = now - since;
    };
    lastTick(theDataObjectBinaryMsg1, m_tickMsg1);
    lastTick(theDataObjectBinaryMsg99, m_tickMsg99);
    m_thresholds.Load();
    RunTestStep(TRUE);
}

void CMonitorTest::OnDataObjectUpdate(LPARAM decoder)
{
    if (decoder == reinterpret_cast<LPARAM>(&theDataObjectDiag1))
        OnDiagLine();
    else if (decoder == reinterpret_cast<LPARAM>(&theDataObjectBinaryMsg1))
        m_tickMsg1 = GetTickCount();
    else if (decoder == reinterpret_cast<LPARAM>(&theDataObjectBinaryMsg99))
        OnMsg99();
}

void CMonitorTest::OnDiagLine()
{
    const double b = theDataObjectDiag1.GetField5Min();
    const double t = m_thresholds.BERTimeConstant;
    // With the default constant 100 the step is 30, so one line raises the average by at most 0.3
    // but lowers it by any gap divided by 100; a constant of 1 gives a step of 500.
    const double step = std::max(500.0 / t, 30.0);
    // A rise is cut to the step, a fall is not.
    const double d = std::min(b - m_berAverage, step);
    m_berAverage += d / t;
}

void CMonitorTest::OnMsg99()
{
    m_tickMsg99 = GetTickCount();
    const BYTE* data = theDataObjectBinaryMsg99.Data();
    double noiseSum = 0.0, snrSum = 0.0;
    int noiseCount = 0, snrCount = 0;
    for (int i = 0; i < kChannels; ++i) {
        const SGpsChanRecord rec = layout::msg99::Chan(data, i);
        if (rec.Prn() == 0)
            continue;
        const CChanRecordRef ref(rec.p, FALSE);
        const BYTE lock = ref.GetLockFlags();
        // Lock flags 0 or 1 extend the channel's run, and only from the ninth such record in a row
        // does its SNR ratio join the noise mean; a full low nibble ends the run and, at elevation
        // 6 or more, feeds the SNR mean. Other flag values neither count nor reset the run.
        if (lock == 0 || lock == 1) {
            if (++m_runCount[i] > 8) {
                noiseSum += ref.GetSnrRatio();
                ++noiseCount;
            }
        } else if ((lock & 0x0F) == 0x0F) {
            m_runCount[i] = 0;
            if (rec.Elevation() >= 6) {
                snrSum += ref.GetSnrRatio();
                ++snrCount;
            }
        }
        const double v = rec.VelResidualValue();
        // A squared residual above 900 means a magnitude above 30; each such channel in each
        // message adds one failure.
        if (v * v > 900.0)
            ++m_velFailCount;
    }
    // A filter moves only when it had samples in this message: the noise mean by 7 % of the gap,
    // the SNR mean by 10 %.
    if (noiseCount > 0)
        m_noiseAverage += 0.07 * (noiseSum / noiseCount - m_noiseAverage);
    if (snrCount > 0)
        m_snrAverage += 0.1 * (snrSum / snrCount - m_snrAverage);
}

void CMonitorTest::OnTimer()
{
    UpdateLamps();
    RunTestStep(FALSE);
}

void CMonitorTest::UpdateLamps()
{
    if (IsActive(kSlotDiag1)) {
        DWORD a = 0, b = 0;
        // A field that does not parse counts as 0, which clears every bit tested from it.
        if (!theDataObjectDiag1.ParseHexField(&CDataObjectDiag1::GetField9, a))
            a = 0;
        if (!theDataObjectDiag1.ParseHexField(&CDataObjectDiag1::GetField10, b))
            b = 0;
        m_diagLive = TRUE;
        m_flag = (b & 0x01) ? TRUE : FALSE;
        // Bits 0x18 both set keep the differential lamp on, 0x08 alone flips it each tick, and
        // anything else turns it off.
        if ((b & 0x18) == 0x18)
            m_differential = TRUE;
        else if ((b & 0x18) == 0x08)
            m_differential = !m_differential; // it blinks
        else
            m_differential = FALSE;
        // With bit 0x20 the lock comes from bit 0x40 and the lamp is steady; otherwise it comes
        // from field 9, and a held lock blinks only while field 5 is 150 or more.
        if (b & 0x20) {
            m_blinkPhase = TRUE;
            m_lock = (b & 0x40) ? TRUE : FALSE;
        } else {
            if (theDataObjectDiag1.IsField5Range())
                m_lock = ((a & 0x0C) != 0 && (a & 0x01) != 0) ? TRUE : FALSE;
            else
                m_lock = (a & 0x05) == 0x05 ? TRUE : FALSE;
            if (m_lock)
                m_blinkPhase = theDataObjectDiag1.GetField5Min() >= 150 ? !m_blinkPhase : TRUE;
        }
    } else {
        // The blink phase is kept, so blinking resumes from where it was when the line returns.
        m_diagLive = m_flag = m_differential = m_lock = FALSE;
    }
    SetLamp(0, m_diagLive ? kRed : kDarkBlue);
    SetLamp(1, m_flag ? kYellow : kDarkBlue);
    SetLamp(2, m_lock && m_blinkPhase ? kYellow : kDarkBlue);
    SetLamp(3, m_differential ? kGreen : kDarkBlue);
}

void CMonitorTest::RunTestStep(BOOL reset)
{
    const DWORD now = GetTickCount();
    int oldState = m_state;
    const DWORD oldBits = m_failureBits;
    if (reset) {
        m_state = kPreparing;
        m_failureBits = 0;
        m_velFailCount = 0;
        m_testStepCount = 0;
        m_startupCount = 0;
        m_berAverage = 0.0;
        m_startTaken = false;
        oldState = kFailed; // so the text is always rebuilt
    } else {
        // While preparing, the counters and the BER average are cleared on every step, so nothing
        // accumulates before the test starts.
        if (m_state == kPreparing) {
            m_failureBits = 0;
            m_velFailCount = 0;
            m_testStepCount = 0;
            m_berAverage = 0.0;
            const BYTE* msg1 = theDataObjectBinaryMsg1.Data();
            // Starting needs all three messages active, a lock, either differential or a BER limit
            // of 500 or more, and a position spread under three fifths of the StdDev limit (3 m
            // with the default 5 m).
            const bool start = IsActive(kSlotMsg1) && IsActive(kSlotMsg99) && IsActive(kSlotDiag1) &&
                               (m_differential || m_thresholds.BER >= 500.0) && m_lock &&
                               layout::msg1::PosStdDev(msg1) < m_thresholds.StdDev * 3 / 5;
            if (start) {
                m_state = kConducting;
                m_startLatitude = layout::msg1::Latitude(msg1);
                m_startLongitude = layout::msg1::Longitude(msg1);
                m_startTaken = true;
                // Twice 10^1.5 is about 63.2, above the default limit of about 31.6.
                m_snrAverage = 2.0 * m_snrStart;
                m_noiseAverage = 0.0;
                m_berAverage = 0.0;
                m_startupCount = 0;
            } else if (std::int64_t(DWORD(now - m_tickMsg99)) >= m_thresholds.CommTimeOutMs()) {
                m_startupCount = 0;
            } else {
                ++m_startupCount;
                // Steps are grouped by 60 and rounded up: with 5 minutes, step 300 gives 5 and
                // passes, step 301 gives 6 and fails.
                if ((m_startupCount + 59) / 60 > m_thresholds.StartupMinutes) {
                    AddFailure(kFailStartup);
                    m_state = kFailed;
                }
            }
        }
        // The call that starts the test, or times it out, checks at once.
        if (m_state != kPreparing)
            RunChecks(now);
    }
    // Only a reset leaves kFailed; RunChecks keeps running there, so later failures still join the
    // report.
    if (m_state == kConducting && m_failureBits != 0)
        m_state = kFailed;
    if (m_state != oldState || m_failureBits != oldBits) {
        m_statusText = BuildStatusText();
        m_window.ShowStatusText(m_statusText);
        m_window.SetFrameIcon(m_state == kFailed ? TRUE : FALSE);
    }
    UpdateStatusLamp();
}

void CMonitorTest::RunChecks(DWORD now)
{
    const SMonitorThresholds& t = m_thresholds;
    const BYTE* msg1 = theDataObjectBinaryMsg1.Data();
    ++m_testStepCount;
    if (std::int64_t(DWORD(now - m_tickMsg1)) > t.CommTimeOutMs())
        AddFailure(kFailComm);
    if (m_berAverage > t.BER)
        AddFailure(kFailBer);
    if (m_snrAverage < t.linearSNRFull)
        AddFailure(kFailSnr);
    if (m_noiseAverage > t.linearSNRCodeOnly)
        AddFailure(kFailNoise);
    if (m_startTaken) {
        // Degrees as arcs of a sphere, longitude not scaled by the cosine of latitude.
        const double dLat = layout::msg1::Latitude(msg1) - m_startLatitude;
        const double dLon = LongitudeDifference(layout::msg1::Longitude(msg1), m_startLongitude);
        // Degrees become radians and are multiplied by a 6371 km radius, so 0.0001 degrees of
        // latitude is about 11.1 m.
        const double drift = std::sqrt(dLat * dLat + dLon * dLon) * 0.017453292519943295 * 6371000.0;
        if (drift > t.Position)
            AddFailure(kFailPosition);
    }
    if (layout::msg1::PosStdDev(msg1) > t.StdDev)
        AddFailure(kFailStdDev);
    // A count equal to the limit fails too: 4 satellites fail with the default of 4.
    if (int(layout::msg1::SatsUsed(msg1)) <= t.MinSatellites)
        AddFailure(kFailSatellites);
    if (layout::msg1::DiffAge(msg1) > t.AgeOfDiff)
        AddFailure(kFailAgeOfDiff);
    if (std::int64_t(m_velFailCount) >= std::int64_t(t.NumVelFailsPerHour))
        AddFailure(kFailVelocity);
    // Clearing the velocity count every 3600 steps makes NumVelFailsPerHour a limit per 3600 test
    // steps.
    if (m_testStepCount % 3600 == 0)
        m_velFailCount = 0;
}

void CMonitorTest::AddFailure(DWORD bit)
{
    // Only the first occurrence of a bit records a time; bit 0 is ignored.
    if (bit == 0 || (m_failureBits & bit) == bit)
        return;
    m_failureBits |= bit;
    const std::string text = theDataObjectBinaryMsg1.GetDateTimeText();
    const std::size_t first = text.find_first_not_of(" \t\r\n\v\f");
    // The time is message 1's date text without its leading white space; text that is all white
    // space gives an empty time.
    GetFailureTime(bit) = first == std::string::npos ? std::string() : text.substr(first);
}

std::string& CMonitorTest::GetFailureTime(DWORD bit) { return m_failureTime[FailureSlot(bit)]; }

// Index of the highest set bit: 0x200 gives 9, 0x001 gives 0, and 0 also maps to slot 0.
int CMonitorTest::FailureSlot(DWORD bit) { return bit == 0 ? 0 : 31 - std::countl_zero(bit); }

std::string CMonitorTest::BuildStatusText() const
{
    switch (m_state) {
    case kPreparing: return "Preparing For Test\r\n";
    case kConducting: return "Conducting Test\r\n";
    default: return BuildReport();
    }
}

std::string CMonitorTest::BuildReport() const
{
    if (m_failureBits == 0)
        return "Undetermined Failure\r\n";
    std::string text;
    const std::string unit = m_window.GetUnitText();
    if (!unit.empty())
        text = Format("Receiver ID: %s\r\n", unit.c_str());
    for (const SReportLine& line : kReportLines)
        if (m_failureBits & line.bit)
            text += m_failureTime[FailureSlot(line.bit)] + line.text(m_thresholds);
    return text;
}

void CMonitorTest::UpdateStatusLamp()
{
    SetLamp(4, m_state == kPreparing ? kYellow : m_state == kConducting ? kGreen : kRed);
}

void CMonitorTest::OnDestroy() { m_window.SetFrameIcon(FALSE); }

COLORREF CMonitorTest::LampColour(int controlId) const
{
    for (int i = 0; i < kLampCount; ++i)
        if (kLampIds[i] == controlId)
            return m_lampColour[i];
    return kLampDefault;
}

void CMonitorTest::SetLamp(int index, COLORREF colour)
{
    // The window is told only of real changes, so repeated ticks repaint nothing; index must be 0
    // to 4.
    if (m_lampColour[index] == colour)
        return;
    m_lampColour[index] = colour;
    m_window.SetLampColour(kLampIds[index], colour);
}
