#pragma once
// The receiver test: its thresholds from the profile, the filters fed by messages 1 and 99 and the
// diagnostic line, the lamps driven from the diagnostic line, the Preparing / Conducting / Failed
// state machine and the failure report. No Qt: it reads the decoders' buffers in place, takes its
// time from GetTickCount (a test installs the fake clock) and shows everything through
// IMonitorWindow.
#include "platform/DrawSurface.h"
#include "platform/Types.h"

#include <cstdint>
#include <string>

// The eleven settings of the profile section "Thresholds" and what is derived from them.
struct SMonitorThresholds {
    int CommTimeOut = 3;           // seconds
    double BER = 15.0;
    double BERTimeConstant = 100.0; // filter steps, never below 1
    double SNRFull = 15.0;          // dB
    double SNRCodeOnly = 6.0;       // dB
    double Position = 7.0;          // metres
    double StdDev = 5.0;            // metres
    int MinSatellites = 4;
    int AgeOfDiff = 30;             // seconds
    int NumVelFailsPerHour = 3;
    int StartupMinutes = 5;         // 0 or less: 32767
    double linearSNRFull = 0.0;
    double linearSNRCodeOnly = 0.0;
    int loaded = 0;

    SMonitorThresholds();
    // Reads the section once per run; the section is never written.
    void Load();
    void Derive();
    // CommTimeOut in milliseconds, without overflow for any profile value.
    std::int64_t CommTimeOutMs() const { return std::int64_t(CommTimeOut) * 1000; }
};

extern SMonitorThresholds theMonitorThresholds;

// What the test shows, and where.
class IMonitorWindow {
public:
    virtual ~IMonitorWindow() = default;
    // The report edit's text (lines end in CR LF).
    virtual void ShowStatusText(const std::string& text) = 0;
    // A lamp's colour changed; the lamp is repainted.
    virtual void SetLampColour(int controlId, COLORREF colour) = 0;
    // The main frame's failure icon, or its normal one; nothing without a main window.
    virtual void SetFrameIcon(BOOL failed) = 0;
    // The unit text of the receiver's identification; empty without a main window.
    virtual std::string GetUnitText() const = 0;
};

class CMonitorTest {
public:
    enum EState { kPreparing = 0, kConducting = 1, kFailed = 2 };

    // The lamps' controls.
    static constexpr int kLampDiag = 1031;
    static constexpr int kLampFlag = 1032;
    static constexpr int kLampLock = 1033;
    static constexpr int kLampDiff = 1034;
    static constexpr int kLampStatus = 1017;
    static constexpr int kLampCount = 5;
    // The five in the order the test keeps their colours.
    static constexpr int kLampIds[kLampCount] = {kLampDiag, kLampFlag, kLampLock, kLampDiff, kLampStatus};

    // The failure bits.
    static constexpr DWORD kFailComm = 0x001;
    static constexpr DWORD kFailBer = 0x002;
    static constexpr DWORD kFailSnr = 0x004;
    static constexpr DWORD kFailPosition = 0x008;
    static constexpr DWORD kFailStdDev = 0x010;
    static constexpr DWORD kFailNoise = 0x020;
    static constexpr DWORD kFailSatellites = 0x040;
    static constexpr DWORD kFailAgeOfDiff = 0x080;
    static constexpr DWORD kFailVelocity = 0x100;
    static constexpr DWORD kFailStartup = 0x200;

    static constexpr COLORREF kLampDefault = RGB(192, 192, 192);

    CMonitorTest(IMonitorWindow& window, SMonitorThresholds& thresholds = theMonitorThresholds);

    // The view's first update: the ticks of the last messages 1 and 99 taken from their decoders, the
    // thresholds loaded, then a reset step.
    void Start();
    // A decoder completed a message (or was reset); others than the three are ignored.
    void OnDataObjectUpdate(LPARAM decoder);
    // One main-frame tick: the lamps from the diagnostic line, then a test step.
    void OnTimer();
    void UpdateLamps();
    void RunTestStep(BOOL reset);
    void AddFailure(DWORD bit);
    // The failure time text of a bit: the slot of its highest set bit.
    std::string& GetFailureTime(DWORD bit);
    std::string BuildStatusText() const;
    std::string BuildReport() const;
    void UpdateStatusLamp();
    // The view closes: the main frame gets its normal icon back.
    void OnDestroy();

    int State() const { return m_state; }
    DWORD FailureBits() const { return m_failureBits; }
    const std::string& StatusText() const { return m_statusText; }
    COLORREF LampColour(int controlId) const;
    BOOL DiagLive() const { return m_diagLive; }
    BOOL Flag() const { return m_flag; }
    BOOL Lock() const { return m_lock; }
    BOOL Differential() const { return m_differential; }
    BOOL BlinkPhase() const { return m_blinkPhase; }
    double NoiseAverage() const { return m_noiseAverage; }
    double SnrAverage() const { return m_snrAverage; }
    double BerAverage() const { return m_berAverage; }
    unsigned VelocityFailures() const { return m_velFailCount; }
    unsigned TestSteps() const { return m_testStepCount; }
    int StartupCount() const { return m_startupCount; }
    DWORD LastMsg1Tick() const { return m_tickMsg1; }
    DWORD LastMsg99Tick() const { return m_tickMsg99; }
    int RunCount(int channel) const { return channel >= 0 && channel < kChannels ? m_runCount[channel] : 0; }

private:
    static constexpr int kChannels = 12;

    static int FailureSlot(DWORD bit);
    void OnDiagLine();
    void OnMsg99();
    void RunChecks(DWORD now);
    void SetLamp(int index, COLORREF colour);

    IMonitorWindow& m_window;
    SMonitorThresholds& m_thresholds;
    std::string m_statusText = "Preparing For Test\r\n";
    DWORD m_failureBits = 0;
    BOOL m_diagLive = FALSE;
    BOOL m_flag = FALSE;
    BOOL m_lock = FALSE;
    BOOL m_differential = FALSE;
    BOOL m_blinkPhase = FALSE;
    int m_state = kPreparing;
    double m_startLatitude = 0.0;
    double m_startLongitude = 0.0;
    // No start position until the test has started: a start-up time-out has nothing to drift from.
    bool m_startTaken = false;
    DWORD m_tickMsg1 = 0;
    DWORD m_tickMsg99 = 0;
    double m_noiseAverage = 0.0;
    double m_snrAverage = 0.0;
    double m_berAverage = 0.0;
    unsigned m_velFailCount = 0;
    unsigned m_testStepCount = 0;
    int m_startupCount = 0;
    int m_runCount[kChannels] = {};
    double m_snrStart;
    std::string m_failureTime[32];
    // Diagnostic, flag, lock, differential and STATUS lamps, as last shown.
    COLORREF m_lampColour[kLampCount] = {kLampDefault, kLampDefault, kLampDefault, kLampDefault, kLampDefault};
};
