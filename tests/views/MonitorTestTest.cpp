// The receiver test without Qt: thresholds from the profile, the filters fed by frames and "$RD1,"
// lines built here, the lamps, the start, each check at its edge, the report and the frame icon.
// The fake clock drives the decoders' time stamps and the test's ticks alike.
#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/MsgLayouts.h"
#include "decode/TextDecoders.h"
#include "platform/Profile.h"
#include "platform/Ticks.h"
#include "tests/support/AntimeridianPlaces.h"
#include "tests/support/StreamBuilder.h"
#include "tests/support/TempDir.h"
#include "views/MonitorTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using streambuilder::Bytes;
using streambuilder::CPayload;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 128);
constexpr COLORREF kGrey = RGB(192, 192, 192);

class CRecordingWindow : public IMonitorWindow {
public:
    void ShowStatusText(const std::string& text) override { texts.push_back(text); }
    void SetLampColour(int id, COLORREF colour) override { lamps.emplace_back(id, colour); }
    void SetFrameIcon(BOOL failed) override { icons.push_back(failed); }
    std::string GetUnitText() const override { return unit; }

    std::vector<std::string> texts;
    std::vector<std::pair<int, COLORREF>> lamps;
    std::vector<BOOL> icons;
    std::string unit;
};

struct SMsg1 {
    double lat = 45.0;
    double lon = -75.0;
    float stdDev = 1.0f;
    BYTE sats = 8;
    BYTE ageByte = 3;
    WORD ageWord = 0;
    double tow = 345600.0;
};

struct SChan {
    BYTE prn;
    BYTE lock;
    std::int8_t elevation;
    WORD amplitude;
    std::int16_t velResidual = 0;
};

Bytes Msg1Frame(const SMsg1& m)
{
    using namespace layout::msg1;
    return CPayload(kId)
        .U8(kDiffAgeByte, m.ageByte)
        .U8(kSatsUsed, m.sats)
        .U16(kWeek, 2400)
        .F64(kSeconds, m.tow)
        .F64(kLatitude, m.lat)
        .F64(kLongitude, m.lon)
        .F32(kPosStdDev, m.stdDev)
        .U16(kDiffAge, m.ageWord)
        .Frame();
}

Bytes Msg99Frame(const std::vector<SChan>& chans)
{
    using R = SGpsChanRecord;
    CPayload p(layout::msg99::kId);
    for (size_t i = 0; i < chans.size() && i < 12; ++i) {
        const size_t at = layout::msg99::kRecords + i * R::kSize;
        p.U8(at + R::kChannel, BYTE(i))
            .U8(at + R::kPrn, chans[i].prn)
            .U8(at + R::kLockFlags, chans[i].lock)
            .S8(at + R::kElevation, chans[i].elevation)
            .U16(at + R::kAmplitude, chans[i].amplitude)
            .S16(at + R::kVelResidual, chans[i].velResidual);
    }
    return p.Frame();
}

// DSP status (field 9), ARM status (field 10), bit error rate (field 5).
Bytes DiagFrame(const std::string& dsp, const std::string& arm, const std::string& ber)
{
    return streambuilder::DiagLine({"345600.0", "2400", "1545.9650", "1200", ber, "800", "21400.0", "-12.0", dsp, arm,
                                    "1", "0"});
}

// An amplitude whose linear ratio ((a << 12) / 80000) is close to `ratio`.
WORD AmplitudeOfRatio(double ratio) { return WORD(std::lround(ratio * 80000.0 / 4096.0)); }

class MonitorTestTest : public ::testing::Test {
public:
    void SetUp() override
    {
        thresholds.loaded = 1; // the defaults, the profile left alone
        Fresh();
    }
    // New decoders, window and test (the thresholds stay as the case set them).
    void Fresh()
    {
        ResetDecodersToStart();
        window = CRecordingWindow();
        test = std::make_unique<CMonitorTest>(window, thresholds);
    }
    void TearDown() override { ResetDecodersToStart(); }

    void Feed(const Bytes& b, const CDataObjectRoot& decoder)
    {
        theDataObjectMgr.ProcessBytes(b.data(), int(b.size()));
        test->OnDataObjectUpdate(reinterpret_cast<LPARAM>(&decoder));
    }
    void FeedMsg1(const SMsg1& m = {}) { Feed(Msg1Frame(m), theDataObjectBinaryMsg1); }
    void FeedMsg99(const std::vector<SChan>& c = {{5, 0x0F, 40, 2000}}) { Feed(Msg99Frame(c), theDataObjectBinaryMsg99); }
    void FeedDiag(const std::string& dsp = "0F", const std::string& arm = "1D", const std::string& ber = "2")
    {
        Feed(DiagFrame(dsp, arm, ber), theDataObjectDiag1);
    }
    // One second: the three messages (as given), then the timer call.
    void Second(const SMsg1& m = {})
    {
        clock.Advance(1000);
        FeedMsg1(m);
        FeedMsg99();
        FeedDiag();
        test->OnTimer();
    }
    // Started and in the test.
    void StartTest(const SMsg1& m = {})
    {
        test->Start();
        Second(m);
        ASSERT_EQ(test->State(), CMonitorTest::kConducting);
    }

    platform::CFakeClock clock;
    CRecordingWindow window;
    SMonitorThresholds thresholds;
    std::unique_ptr<CMonitorTest> test;
};

// ---- thresholds -----------------------------------------------------------------------------------

TEST(MonitorThresholdsTest, ProfileValuesThroughTheCheckedScanners)
{
    testsupport::CTempProfile profile;
    ASSERT_TRUE(profile.Make("pelmora-thresholds"));
    {
        SMonitorThresholds t;
        t.Load();
        EXPECT_EQ(t.CommTimeOut, 3);
        EXPECT_EQ(t.BER, 15.0);
        EXPECT_EQ(t.BERTimeConstant, 100.0);
        EXPECT_EQ(t.SNRFull, 15.0);
        EXPECT_EQ(t.SNRCodeOnly, 6.0);
        EXPECT_EQ(t.Position, 7.0);
        EXPECT_EQ(t.StdDev, 5.0);
        EXPECT_EQ(t.MinSatellites, 4);
        EXPECT_EQ(t.AgeOfDiff, 30);
        EXPECT_EQ(t.NumVelFailsPerHour, 3);
        EXPECT_EQ(t.StartupMinutes, 5);
        EXPECT_NEAR(t.linearSNRFull, 31.6228, 1e-4);
        EXPECT_NEAR(t.linearSNRCodeOnly, 3.98107, 1e-5);
        EXPECT_TRUE(theProfile().GetKeys("Thresholds").empty()) << "the section is never written";
    }

    struct SCase {
        const char* key;
        const char* text;
        std::function<double(const SMonitorThresholds&)> read;
        double expected;
    };
    const SCase cases[] = {
        {"StartupMinutes", "0", [](auto& t) { return t.StartupMinutes; }, 32767},
        {"StartupMinutes", "-2", [](auto& t) { return t.StartupMinutes; }, 32767},
        {"StartupMinutes", "12", [](auto& t) { return t.StartupMinutes; }, 12},
        {"BERTimeConstant", "0.5", [](auto& t) { return t.BERTimeConstant; }, 1.0},
        {"BERTimeConstant", "20", [](auto& t) { return t.BERTimeConstant; }, 20.0},
        {"BER", "abc", [](auto& t) { return t.BER; }, 15.0},
        {"BER", "25.5", [](auto& t) { return t.BER; }, 25.5},
        {"Position", "nan", [](auto& t) { return t.Position; }, 7.0},
        {"Position", "inf", [](auto& t) { return t.Position; }, 7.0},
        {"Position", "1e999", [](auto& t) { return t.Position; }, 7.0},
        {"MinSatellites", "abc", [](auto& t) { return t.MinSatellites; }, 4},
        {"MinSatellites", "99999999999", [](auto& t) { return t.MinSatellites; }, 4},
        {"SNRFull", "20", [](auto& t) { return t.linearSNRFull; }, 100.0},
        {"SNRCodeOnly", "10", [](auto& t) { return t.linearSNRCodeOnly; }, 10.0},
        // Three thousand million milliseconds do not fit 32 bits.
        {"CommTimeOut", "3000000", [](auto& t) { return double(t.CommTimeOutMs()); }, 3e9},
    };
    for (const SCase& c : cases) {
        ASSERT_TRUE(theProfile().WriteString("Thresholds", c.key, c.text));
        SMonitorThresholds t;
        t.Load();
        EXPECT_NEAR(c.read(t), c.expected, 1e-9) << c.key << "=" << c.text;
        ASSERT_TRUE(theProfile().DeleteKey("Thresholds", c.key));
    }

    // Read once per run: a later change of the profile is not seen.
    SMonitorThresholds t;
    t.Load();
    ASSERT_TRUE(theProfile().WriteString("Thresholds", "BER", "99"));
    t.Load();
    EXPECT_EQ(t.BER, 15.0);
}

// ---- filters ----------------------------------------------------------------------------------------

TEST_F(MonitorTestTest, BitErrorFilterCutsARiseToTheStepButNotAFall)
{
    struct SCase {
        double timeConstant;
        std::vector<const char*> bers;
        double expected;
    };
    const SCase cases[] = {
        {100.0, {"1000"}, 0.3},            // step max(5, 30): a rise of 1000 counts as 30
        {100.0, {"1000", "0"}, 0.297},     // the fall of 0.3 is not cut
        {1.0, {"1000"}, 500.0},            // step max(500, 30)
        {1.0, {"1000", "0"}, 0.0},
        {10.0, {"20"}, 2.0},               // below the step of 50
        {1.0, {"7-3"}, 3.0},               // a range counts with its smaller number
        {1.0, {"x"}, 0.0},                 // unreadable: 0
    };
    for (const SCase& c : cases) {
        thresholds.BERTimeConstant = c.timeConstant;
        Fresh();
        for (const char* ber : c.bers)
            FeedDiag("0F", "1D", ber);
        EXPECT_NEAR(test->BerAverage(), c.expected, 1e-12) << c.timeConstant << " " << c.bers.front();
    }
}

TEST_F(MonitorTestTest, ChannelRecordsFeedNoiseSnrAndVelocityFailures)
{
    const WORD amp = AmplitudeOfRatio(50.0);
    const double ratio = double(amp << 12) / 80000.0;

    // Eight unlocked messages add no noise; the ninth does. Lock 0x01 is unlocked too.
    for (int i = 1; i <= 8; ++i) {
        FeedMsg99({{7, BYTE(i % 2), 30, amp}});
        EXPECT_EQ(test->NoiseAverage(), 0.0) << i;
    }
    EXPECT_EQ(test->RunCount(0), 8);
    FeedMsg99({{7, 0x00, 30, amp}});
    EXPECT_NEAR(test->NoiseAverage(), 0.07 * ratio, 1e-12);

    // Other lock values join neither and keep the run; locked 0x1F ends it.
    FeedMsg99({{7, 0x0E, 30, amp}});
    EXPECT_EQ(test->RunCount(0), 9);
    EXPECT_NEAR(test->NoiseAverage(), 0.07 * ratio, 1e-12);
    EXPECT_EQ(test->SnrAverage(), 0.0);

    // Locked at elevation 5 is not counted, at 6 it is; empty records (PRN 0) never are.
    FeedMsg99({{7, 0x1F, 5, amp}, {0, 0x1F, 50, amp}});
    EXPECT_EQ(test->RunCount(0), 0);
    EXPECT_EQ(test->SnrAverage(), 0.0);
    FeedMsg99({{7, 0x1F, 6, amp}, {0, 0x1F, 50, amp}});
    EXPECT_NEAR(test->SnrAverage(), 0.1 * ratio, 1e-12);

    // Velocity residuals: magnitude above 30 (raw 301) counts, 30 (raw 300) does not.
    EXPECT_EQ(test->VelocityFailures(), 0u);
    FeedMsg99({{1, 0x0F, 40, amp, 300}, {2, 0x0F, 40, amp, -300}, {3, 0x00, 40, amp, 301}, {4, 0x0E, 40, amp, -301}});
    EXPECT_EQ(test->VelocityFailures(), 2u);
}

// ---- lamps ------------------------------------------------------------------------------------------

TEST_F(MonitorTestTest, LampRules)
{
    struct SCase {
        const char* dsp;
        const char* arm;
        const char* ber;
        bool oldBlink;
        // lit: diagnostic, flag, lock (with the blink phase), differential; then the blink phase
        bool diag, flag, lockLamp, diff, blink;
    };
    const SCase cases[] = {
        {"0F", "1D", "2", false, true, true, true, true, true},        // the simulator's line
        {"05", "18", "149", true, true, false, true, true, true},      // below 150: phase on
        {"05", "18", "150", false, true, false, true, true, true},     // 150: the phase turns
        {"05", "18", "150", true, true, false, false, true, false},
        {"05", "18", "200-150", true, true, false, false, true, false}, // a range's smaller number
        {"04", "10", "2", true, true, false, false, false, true},      // no lock: phase kept
        {"04", "10", "2", false, true, false, false, false, false},
        {"09", "00", "3-5", false, true, false, true, false, true},    // range: A & 0x0C and bit 0
        {"09", "00", "3", false, true, false, false, false, false},    // single: A & 5 == 5
        {"03", "00", "3-5", false, true, false, false, false, false},
        {"00", "20", "500", false, true, false, false, false, true},   // B bit 5: phase on, lock B bit 6
        {"00", "60", "500", false, true, false, true, false, true},
        {"0F", "01", "2", false, true, true, true, false, true},        // flag: B bit 0
        {"zz", "zz", "2", false, true, false, false, false, false},     // unreadable words are 0
    };
    for (const SCase& c : cases) {
        Fresh();
        if (c.oldBlink) {
            FeedDiag("00", "20", "0");
            test->UpdateLamps();
            ASSERT_TRUE(test->BlinkPhase());
        }
        clock.Advance(1000);
        FeedDiag(c.dsp, c.arm, c.ber);
        test->UpdateLamps();
        const std::string what = std::string(c.dsp) + "," + c.arm + "," + c.ber + (c.oldBlink ? " old on" : "");
        EXPECT_EQ(test->LampColour(CMonitorTest::kLampDiag), c.diag ? kRed : kBlue) << what;
        EXPECT_EQ(test->LampColour(CMonitorTest::kLampFlag), c.flag ? kYellow : kBlue) << what;
        EXPECT_EQ(test->LampColour(CMonitorTest::kLampLock), c.lockLamp ? kYellow : kBlue) << what;
        EXPECT_EQ(test->LampColour(CMonitorTest::kLampDiff), c.diff ? kGreen : kBlue) << what;
        EXPECT_EQ(bool(test->BlinkPhase()), c.blink) << what;
    }
}

TEST_F(MonitorTestTest, LampsAreGreyUntilTheFirstTimerCallAndDarkBlueWithoutTheLine)
{
    test->Start();
    for (int id : {CMonitorTest::kLampDiag, CMonitorTest::kLampFlag, CMonitorTest::kLampLock, CMonitorTest::kLampDiff})
        EXPECT_EQ(test->LampColour(id), kGrey) << id;
    ASSERT_EQ(window.lamps.size(), 1u) << "only the STATUS lamp is set before the first timer call";
    EXPECT_EQ(window.lamps[0], std::make_pair(CMonitorTest::kLampStatus, kYellow));

    // Not live: all four dark blue.
    window.lamps.clear();
    test->OnTimer();
    EXPECT_EQ(window.lamps.size(), 4u);
    for (int id : {CMonitorTest::kLampDiag, CMonitorTest::kLampFlag, CMonitorTest::kLampLock, CMonitorTest::kLampDiff})
        EXPECT_EQ(test->LampColour(id), kBlue) << id;

    // Live, then silent for 6 s: dark blue again, the blink phase kept. A lamp is set only when its
    // colour changes.
    FeedDiag("0F", "1D", "2");
    window.lamps.clear();
    test->OnTimer();
    EXPECT_EQ(window.lamps.size(), 4u);
    window.lamps.clear();
    clock.Advance(5999);
    test->OnTimer();
    EXPECT_TRUE(window.lamps.empty());
    clock.Advance(1);
    test->OnTimer();
    EXPECT_EQ(window.lamps.size(), 4u);
    for (int id : {CMonitorTest::kLampDiag, CMonitorTest::kLampFlag, CMonitorTest::kLampLock, CMonitorTest::kLampDiff})
        EXPECT_EQ(test->LampColour(id), kBlue) << id;
    EXPECT_TRUE(test->BlinkPhase());
    EXPECT_FALSE(test->Lock());
}

TEST_F(MonitorTestTest, DifferentialBlinksWithArmBitsOfOnlyThree)
{
    std::vector<bool> seen;
    for (const char* arm : {"08", "08", "08", "18", "08", "10"}) {
        FeedDiag("0F", arm, "2");
        test->UpdateLamps();
        seen.push_back(test->Differential());
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, true, false, false}));
}

// ---- the start --------------------------------------------------------------------------------------

TEST_F(MonitorTestTest, StartNeedsTheThreeMessagesLockDifferentialAndASmallDeviation)
{
    struct SCase {
        const char* what;
        float stdDev;
        const char* arm;
        const char* dsp;
        double berSetting;
        bool starts;
    };
    const SCase cases[] = {
        {"deviation 2.99", 2.99f, "1D", "0F", 15.0, true},
        {"deviation 3.00", 3.00f, "1D", "0F", 15.0, false},
        {"no differential", 1.0f, "01", "0F", 15.0, false},
        {"no differential, BER 500", 1.0f, "01", "0F", 500.0, true},
        {"no differential, BER 499.9", 1.0f, "01", "0F", 499.9, false},
        {"no lock", 1.0f, "1D", "04", 15.0, false},
    };
    for (const SCase& c : cases) {
        thresholds.BER = c.berSetting;
        Fresh();
        test->Start();
        SMsg1 m;
        m.stdDev = c.stdDev;
        FeedMsg1(m);
        FeedMsg99();
        FeedDiag(c.dsp, c.arm, "2");
        test->OnTimer();
        EXPECT_EQ(test->State() == CMonitorTest::kConducting, c.starts) << c.what;
    }

    // Without the diagnostic line there is no start.
    thresholds.BER = 15.0;
    Fresh();
    test->Start();
    FeedMsg1();
    FeedMsg99();
    test->OnTimer();
    EXPECT_EQ(test->State(), CMonitorTest::kPreparing);
}

TEST_F(MonitorTestTest, StartupTimesOutOnThe301stCountedCall)
{
    SMsg1 waiting;
    waiting.stdDev = 4.0f; // never starts
    test->Start();
    for (int call = 1; call <= 300; ++call) {
        clock.Advance(1000);
        FeedMsg1(waiting);
        FeedMsg99();
        test->OnTimer();
        ASSERT_EQ(test->State(), CMonitorTest::kPreparing) << call;
    }
    EXPECT_EQ(test->StartupCount(), 300);
    clock.Advance(1000);
    FeedMsg1(waiting);
    FeedMsg99();
    test->OnTimer();
    EXPECT_EQ(test->State(), CMonitorTest::kFailed);
    EXPECT_TRUE(test->FailureBits() & CMonitorTest::kFailStartup);
    EXPECT_EQ(test->TestSteps(), 1u) << "the time-out's call runs the checks";
}

TEST_F(MonitorTestTest, AGapInMessage99SetsTheStartupCountBack)
{
    test->Start();
    for (int call = 1; call <= 100; ++call) {
        clock.Advance(1000);
        FeedMsg99();
        test->OnTimer();
    }
    EXPECT_EQ(test->StartupCount(), 100);
    clock.Advance(1000);
    test->OnTimer(); // 1 s since message 99
    clock.Advance(1000);
    test->OnTimer(); // 2 s
    EXPECT_EQ(test->StartupCount(), 102);
    clock.Advance(1000);
    test->OnTimer(); // 3 s: CommTimeOut
    EXPECT_EQ(test->StartupCount(), 0);
    clock.Advance(1000);
    FeedMsg99();
    test->OnTimer();
    EXPECT_EQ(test->StartupCount(), 1);
}

// ---- the checks -------------------------------------------------------------------------------------

TEST_F(MonitorTestTest, EachCheckAtItsEdge)
{
    struct SCase {
        const char* what;
        std::function<void(MonitorTestTest&)> after; // runs after the start, before the next step
        DWORD expected;                              // the failure bits after that step
        SMsg1 start = {};                            // message 1 at the start
    };
    const auto msg1 = [](SMsg1 m) { return [m](MonitorTestTest& f) { f.FeedMsg1(m); }; };
    SMsg1 five, four, byte30, byte31, word31, word30, dev5, dev501, lon, lat;
    five.sats = 5;
    four.sats = 4;
    byte30.ageByte = 30;
    byte31.ageByte = 31;
    word31.ageByte = 0;
    word31.ageWord = 31;
    word30.ageByte = 200;
    word30.ageWord = 30;
    dev5.stdDev = 5.0f;
    dev501.stdDev = 5.01f;
    SMsg1 north;
    north.lat = 60.0;
    lon = north;
    lon.lon += 0.0001; // 11.12 m on the sphere at any latitude
    lat.lat += 0.00006; // 6.67 m
    const SCase cases[] = {
        {"5 satellites", msg1(five), 0},
        {"4 satellites", msg1(four), CMonitorTest::kFailSatellites},
        {"age byte 30", msg1(byte30), 0},
        {"age byte 31, word 0", msg1(byte31), CMonitorTest::kFailAgeOfDiff},
        {"age word 31", msg1(word31), CMonitorTest::kFailAgeOfDiff},
        {"age word 30, byte 200", msg1(word30), 0},
        {"deviation 5.0", msg1(dev5), 0},
        {"deviation 5.01", msg1(dev501), CMonitorTest::kFailStdDev},
        {"0.0001 deg of longitude at 60 deg", msg1(lon), CMonitorTest::kFailPosition, north},
        {"0.00006 deg of latitude", msg1(lat), 0},
        {"message 1 3000 ms ago", [](MonitorTestTest& f) { f.clock.Advance(2000); }, 0},
        {"message 1 3001 ms ago", [](MonitorTestTest& f) { f.clock.Advance(2001); }, CMonitorTest::kFailComm},
        {"BER 15", [](MonitorTestTest& f) { f.FeedDiag("0F", "1D", "15"); }, 0},
        {"BER 16", [](MonitorTestTest& f) { f.FeedDiag("0F", "1D", "16"); }, CMonitorTest::kFailBer},
        {"two velocity failures",
         [](MonitorTestTest& f) { f.FeedMsg99({{1, 0x0F, 40, 2000, 400}, {2, 0x0F, 40, 2000, 400}}); }, 0},
        {"three velocity failures",
         [](MonitorTestTest& f) {
             f.FeedMsg99({{1, 0x0F, 40, 2000, 400}, {2, 0x0F, 40, 2000, 400}, {3, 0x0F, 40, 2000, 400}});
         },
         CMonitorTest::kFailVelocity},
        {"weak locked channels",
         [](MonitorTestTest& f) {
             for (int i = 0; i < 7; ++i)
                 f.FeedMsg99({{1, 0x0F, 40, 1}});
         },
         CMonitorTest::kFailSnr},
        {"loud unlocked channels",
         [](MonitorTestTest& f) {
             for (int i = 0; i < 20; ++i)
                 f.FeedMsg99({{1, 0x0F, 40, 2000}, {2, 0x00, 40, AmplitudeOfRatio(100.0)}});
         },
         CMonitorTest::kFailNoise},
    };
    thresholds.BERTimeConstant = 1.0; // one line moves the average all the way
    for (const SCase& c : cases) {
        Fresh();
        StartTest(c.start);
        ASSERT_EQ(test->FailureBits(), 0u) << c.what;
        clock.Advance(1000);
        c.after(*this);
        test->RunTestStep(FALSE);
        EXPECT_EQ(test->FailureBits(), c.expected) << c.what;
    }
}

// The drift from the start goes the shorter way round: across 180 degrees a few metres, not the earth.
TEST_F(MonitorTestTest, DriftAcrossTheAntimeridianIsTheShorterWayRound)
{
    thresholds.Position = 40.0; // 0.0004 degrees on the sphere is 44.5 m
    for (const auto& p : testsupport::kAntimeridianPlaces) {
        SCOPED_TRACE(p.what);
        Fresh();
        SMsg1 start, fix;
        start.lat = fix.lat = -16.5;
        start.lon = p.placeLon;
        fix.lon = p.fixLon;
        StartTest(start);
        ASSERT_EQ(test->FailureBits(), 0u);
        Second(fix);
        EXPECT_EQ(test->FailureBits(), std::fabs(p.dLon) > 0.0004 ? CMonitorTest::kFailPosition : 0u);
    }
    // Wrapping must not turn an infinite longitude into a pass.
    Fresh();
    SMsg1 start, fix;
    start.lon = 10.0;
    fix.lon = HUGE_VAL;
    StartTest(start);
    Second(fix);
    EXPECT_EQ(test->FailureBits(), CMonitorTest::kFailPosition);
}

TEST_F(MonitorTestTest, VelocityCountIsClearedAfterTheChecksOfStep3600)
{
    // A timeout of three thousand million milliseconds: no step may fail for silence.
    thresholds.CommTimeOut = 3000000;
    const std::vector<SChan> two = {{1, 0x0F, 40, 2000, 400}, {2, 0x0F, 40, 2000, -400}};
    const std::vector<SChan> one = {{1, 0x0F, 40, 2000, 400}};
    for (bool thirdBeforeStep3600 : {true, false}) {
        Fresh();
        StartTest();
        ASSERT_EQ(test->TestSteps(), 1u);
        FeedMsg99(two);
        while (test->TestSteps() < 3599) {
            clock.Advance(1000);
            test->OnTimer();
        }
        ASSERT_EQ(test->FailureBits(), 0u);
        if (thirdBeforeStep3600) {
            // The check of step 3600 still sees the count.
            FeedMsg99(one);
            clock.Advance(1000);
            test->OnTimer();
            EXPECT_EQ(test->FailureBits(), CMonitorTest::kFailVelocity);
        } else {
            clock.Advance(1000);
            test->OnTimer(); // step 3600 passes and clears the count
            EXPECT_EQ(test->VelocityFailures(), 0u);
            FeedMsg99(two);
            clock.Advance(1000);
            test->OnTimer();
            EXPECT_EQ(test->FailureBits(), 0u) << "two new failures alone do not reach three";
        }
    }
}

// ---- report, icon, status lamp ------------------------------------------------------------------------

TEST_F(MonitorTestTest, ReportListsFailuresInTableOrderWithTheirFirstTimes)
{
    EXPECT_EQ(test->BuildReport(), "Undetermined Failure\r\n");

    // Message 1's time at each AddFailure; the clock's hours count up.
    const auto at = [&](double hour) {
        SMsg1 m;
        m.tow = 345600.0 + hour * 3600.0;
        FeedMsg1(m);
    };
    at(1);
    test->AddFailure(CMonitorTest::kFailVelocity);
    at(2);
    test->AddFailure(CMonitorTest::kFailPosition);
    at(3);
    for (DWORD bit : {0x001u, 0x002u, 0x004u, 0x010u, 0x020u, 0x040u, 0x080u, 0x200u})
        test->AddFailure(bit);
    at(4);
    test->AddFailure(CMonitorTest::kFailPosition); // recurs: keeps its first time
    const std::string t1 = "01/08/26  01:00:00", t2 = "01/08/26  02:00:00", t3 = "01/08/26  03:00:00";
    const std::string lines = t3 + ": Failed Startup Timeout ( >5 min)\r\n" +
                              t3 + ": Failed Communications (3 sec)\r\n" +
                              t3 + ": Failed BER (>15)\r\n" +
                              t3 + ": Failed SNR (< 15db)\r\n" +
                              t3 + ": Failed Noise On GPS Channels (> 6db)\r\n" +
                              t2 + ": Failed Position Solution (> 7.0m)\r\n" +
                              t3 + ": Failed Residual Test (> 5.0m)\r\n" +
                              t3 + ": Failed: Too Few Satellites (<= 4)\r\n" +
                              t3 + ": Failed Age of Diff ( >30)\r\n" +
                              t1 + ": Failed Vel Residual ( >3 times)\r\n";
    EXPECT_EQ(test->BuildReport(), lines);
    window.unit = "123456";
    EXPECT_EQ(test->BuildReport(), "Receiver ID: 123456\r\n" + lines);

    // Settings as the profile gave them.
    thresholds.Position = 12.25;
    thresholds.SNRFull = 17.6;
    const std::string report = test->BuildReport();
    EXPECT_NE(report.find(t2 + ": Failed Position Solution (> 12.2m)\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find(t3 + ": Failed SNR (< 18db)\r\n"), std::string::npos) << report;
}

TEST_F(MonitorTestTest, IconAndTextChangeOnlyWhenTheTextIsRebuilt)
{
    window.unit = "654321";
    test->Start();
    EXPECT_EQ(window.icons, (std::vector<BOOL>{FALSE}));
    EXPECT_EQ(window.texts, (std::vector<std::string>{"Preparing For Test\r\n"}));
    EXPECT_EQ(test->LampColour(CMonitorTest::kLampStatus), kYellow);

    test->OnTimer(); // still preparing: nothing rebuilt
    EXPECT_EQ(window.icons.size(), 1u);
    Second();
    ASSERT_EQ(test->State(), CMonitorTest::kConducting);
    EXPECT_EQ(window.texts.back(), "Conducting Test\r\n");
    EXPECT_EQ(window.icons, (std::vector<BOOL>{FALSE, FALSE}));
    EXPECT_EQ(test->LampColour(CMonitorTest::kLampStatus), kGreen);
    Second();
    EXPECT_EQ(window.icons.size(), 2u);

    SMsg1 few;
    few.sats = 3;
    Second(few);
    ASSERT_EQ(test->State(), CMonitorTest::kFailed);
    EXPECT_EQ(window.icons.back(), TRUE);
    EXPECT_EQ(window.texts.back(), "Receiver ID: 654321\r\n01/08/26  00:00:00: Failed: Too Few Satellites (<= 4)\r\n");
    EXPECT_EQ(test->LampColour(CMonitorTest::kLampStatus), kRed);
    Second(few); // the same failure again: no new text, no icon call
    EXPECT_EQ(window.icons.size(), 3u);
    few.stdDev = 6.0f;
    Second(few); // a new failure is added while the report shows
    EXPECT_EQ(window.icons, (std::vector<BOOL>{FALSE, FALSE, TRUE, TRUE}));
    EXPECT_NE(window.texts.back().find("Failed Residual Test (> 5.0m)"), std::string::npos);

    // Reset: "Preparing For Test" and the normal icon, always.
    test->RunTestStep(TRUE);
    EXPECT_EQ(window.texts.back(), "Preparing For Test\r\n");
    EXPECT_EQ(window.icons.back(), FALSE);
    test->RunTestStep(TRUE);
    EXPECT_EQ(window.icons.size(), 6u);
    EXPECT_EQ(test->State(), CMonitorTest::kPreparing);
    EXPECT_EQ(test->FailureBits(), 0u);

    // Closing gives the normal icon back.
    few.stdDev = 1.0f;
    Second(few);
    ASSERT_EQ(test->State(), CMonitorTest::kFailed);
    test->OnDestroy();
    EXPECT_EQ(window.icons.back(), FALSE);
}

TEST_F(MonitorTestTest, ViewOpenedWhileMessagesFlowDoesNotFailCommunications)
{
    // The messages flow before the view exists; its first timer call comes before any notification.
    for (const Bytes& b : {Msg1Frame({}), Msg99Frame({{5, 0x0F, 40, 2000}}), DiagFrame("0F", "1D", "2")})
        theDataObjectMgr.ProcessBytes(b.data(), int(b.size()));
    clock.Advance(800);
    test->Start();
    EXPECT_EQ(DWORD(clock.Now() - test->LastMsg1Tick()), 800u);
    EXPECT_EQ(DWORD(clock.Now() - test->LastMsg99Tick()), 800u);
    test->OnTimer();
    EXPECT_EQ(test->State(), CMonitorTest::kConducting);
    EXPECT_EQ(test->TestSteps(), 1u) << "the starting call runs the checks";
    EXPECT_EQ(test->FailureBits(), 0u);

    // Without any message 1 ever, a start-up time-out also fails communications at once.
    thresholds.StartupMinutes = 1;
    Fresh();
    test->Start();
    EXPECT_EQ(test->LastMsg1Tick(), 0u);
    for (int call = 0; call < 61; ++call) {
        clock.Advance(1000);
        FeedMsg99();
        test->OnTimer();
    }
    // (The empty message 1 also has no satellites.)
    EXPECT_EQ(test->FailureBits(),
              CMonitorTest::kFailStartup | CMonitorTest::kFailComm | CMonitorTest::kFailSatellites)
        << test->StatusText();
}

// ---- the state machine, step by step ------------------------------------------------------------------

// One row: what arrives (frames, time, a timer call or a reset), then what the test shows and keeps.
// The averages are the Part's filters worked out by hand for the channels below: a locked channel
// and a fast one of linear ratio 64 ((1250 << 12) / 80000), an unlocked one of 6.4, so the SNR mean
// is 64 and the noise mean 6.4; bit-error lines of 40 rise by at most 30 / 100 each.
struct SMachineStep {
    const char* what;
    std::function<void(MonitorTestTest&)> input;
    int state;
    COLORREF status, diag, flag, lock, diff;
    const char* text; // the one new text shown, or null: none
    int icon;         // the frame icon asked for: -1 none, else failed or not
    DWORD bits;
    double ber, snr, noise; // snr below 0: not looked at
    unsigned velocityFailures, testSteps;
    int startupCount;
};

TEST_F(MonitorTestTest, StateMachineStepByStep)
{
    thresholds.StartupMinutes = 1; // a time-out after 61 counted calls
    Fresh();
    const SChan locked{5, 0x0F, 40, 1250};
    const SChan unlocked{9, 0x00, 40, 125};
    const SChan fast{12, 0x0F, 40, 1250, 400};
    const std::vector<SChan> three = {locked, unlocked, fast};
    SMsg1 waiting; // too wide a deviation to start
    waiting.stdDev = 4.0f;
    SMsg1 moved; // 0.0001 degree east of the start: 11.12 m
    moved.lon += 0.0001;
    SMsg1 away; // a degree north, never started from
    away.lat += 1.0;
    away.stdDev = 4.0f;
    const auto second = [](SMsg1 m, std::vector<SChan> chans) {
        return [m, chans](MonitorTestTest& f) {
            f.clock.Advance(1000);
            f.FeedMsg1(m);
            f.FeedMsg99(chans);
            f.FeedDiag("0F", "1D", "40");
            f.test->OnTimer();
        };
    };
    const std::string when = "01/08/26  00:00:00";
    const std::string position = when + ": Failed Position Solution (> 7.0m)\r\n";
    const std::string velocity = when + ": Failed Vel Residual ( >3 times)\r\n";
    const std::string both = position + velocity;
    const std::string timeout = when + ": Failed Startup Timeout ( >1 min)\r\n";
    const SMachineStep steps[] = {
        {"constructed", [](MonitorTestTest&) {}, CMonitorTest::kPreparing,
         kGrey, kGrey, kGrey, kGrey, kGrey, nullptr, -1, 0, 0.0, 0.0, 0.0, 0, 0, 0},
        {"the first update resets", [](MonitorTestTest& f) { f.test->Start(); }, CMonitorTest::kPreparing,
         kYellow, kGrey, kGrey, kGrey, kGrey, "Preparing For Test\r\n", FALSE, 0, 0.0, 0.0, 0.0, 0, 0, 0},
        {"nine messages 99 and a line, no timer call",
         [&](MonitorTestTest& f) {
             for (int i = 0; i < 9; ++i)
                 f.FeedMsg99(three);
             f.FeedDiag("0F", "1D", "40");
         },
         CMonitorTest::kPreparing, kYellow, kGrey, kGrey, kGrey, kGrey, nullptr, -1, 0,
         0.3, 39.205088704, 0.448, 9, 0, 0},
        {"preparing clears the bit errors and velocity failures",
         [&](MonitorTestTest& f) {
             f.clock.Advance(1000);
             f.FeedMsg1(waiting);
             f.test->OnTimer();
         },
         CMonitorTest::kPreparing, kYellow, kRed, kYellow, kYellow, kGreen, nullptr, -1, 0,
         0.0, 39.205088704, 0.448, 0, 0, 1},
        {"preparing clears a failure",
         [&](MonitorTestTest& f) {
             f.test->AddFailure(CMonitorTest::kFailBer);
             f.clock.Advance(1000);
             f.FeedMsg99(three);
             f.test->OnTimer();
         },
         CMonitorTest::kPreparing, kYellow, kRed, kYellow, kYellow, kGreen, "Preparing For Test\r\n", FALSE, 0,
         0.0, 41.6845798336, 0.86464, 0, 0, 2},
        {"the start: SNR from twice its start value, noise, bit errors and start-up count from 0",
         second({}, three), CMonitorTest::kConducting, kGreen, kRed, kYellow, kYellow, kGreen,
         "Conducting Test\r\n", FALSE, 0, 0.0, 63.2455532034, 0.0, 0, 1, 0},
        {"conducting keeps what it gathers", second({}, three), CMonitorTest::kConducting,
         kGreen, kRed, kYellow, kYellow, kGreen, nullptr, -1, 0, 0.3, 63.3209978830, 0.448, 1, 2, 0},
        {"a drift of 11 m fails", second(moved, three), CMonitorTest::kFailed,
         kRed, kRed, kYellow, kYellow, kGreen, position.c_str(), TRUE, CMonitorTest::kFailPosition,
         0.6, 63.3888980947, 0.86464, 2, 3, 0},
        {"failed goes on checking", second(moved, three), CMonitorTest::kFailed,
         kRed, kRed, kYellow, kYellow, kGreen, both.c_str(), TRUE, CMonitorTest::kFailPosition | CMonitorTest::kFailVelocity,
         0.9, 63.4500082853, 1.2521152, 3, 4, 0},
        {"Reset Test: counts and bit errors from 0, SNR and noise kept",
         [](MonitorTestTest& f) { f.test->RunTestStep(TRUE); }, CMonitorTest::kPreparing,
         kYellow, kRed, kYellow, kYellow, kGreen, "Preparing For Test\r\n", FALSE, 0,
         0.0, 63.4500082853, 1.2521152, 0, 0, 0},
        {"preparing a degree away", second(away, {locked}), CMonitorTest::kPreparing,
         kYellow, kRed, kYellow, kYellow, kGreen, nullptr, -1, 0, 0.0, 63.5050074567, 1.2521152, 0, 0, 1},
        {"no message 99 for 3 s: the start-up count from 0",
         [](MonitorTestTest& f) {
             f.clock.Advance(3000);
             f.test->OnTimer();
         },
         CMonitorTest::kPreparing, kYellow, kRed, kYellow, kYellow, kGreen, nullptr, -1, 0,
         0.0, 63.5050074567, 1.2521152, 0, 0, 0},
        {"the 61st counted call times out; no position was taken since the reset",
         [&](MonitorTestTest& f) {
             for (int i = 0; i < 61; ++i)
                 second(away, {locked})(f);
         },
         CMonitorTest::kFailed, kRed, kRed, kYellow, kYellow, kGreen, timeout.c_str(), TRUE,
         CMonitorTest::kFailStartup, 0.0, -1.0, 1.2521152, 0, 1, 61},
    };
    for (const SMachineStep& s : steps) {
        SCOPED_TRACE(s.what);
        const std::size_t texts = window.texts.size(), icons = window.icons.size();
        s.input(*this);
        EXPECT_EQ(test->State(), s.state);
        EXPECT_EQ(test->LampColour(CMonitorTest::kLampStatus), s.status);
        EXPECT_EQ(test->LampColour(CMonitorTest::kLampDiag), s.diag);
        EXPECT_EQ(test->LampColour(CMonitorTest::kLampFlag), s.flag);
        EXPECT_EQ(test->LampColour(CMonitorTest::kLampLock), s.lock);
        EXPECT_EQ(test->LampColour(CMonitorTest::kLampDiff), s.diff);
        if (s.text) {
            ASSERT_EQ(window.texts.size(), texts + 1);
            EXPECT_EQ(window.texts.back(), s.text);
            EXPECT_EQ(test->StatusText(), s.text);
        } else {
            EXPECT_EQ(window.texts.size(), texts);
        }
        if (s.icon < 0) {
            EXPECT_EQ(window.icons.size(), icons);
        } else {
            ASSERT_EQ(window.icons.size(), icons + 1);
            EXPECT_EQ(window.icons.back(), s.icon);
        }
        EXPECT_EQ(test->FailureBits(), s.bits);
        EXPECT_NEAR(test->BerAverage(), s.ber, 1e-9);
        if (s.snr >= 0.0) {
            EXPECT_NEAR(test->SnrAverage(), s.snr, 1e-9);
        }
        EXPECT_NEAR(test->NoiseAverage(), s.noise, 1e-9);
        EXPECT_EQ(test->VelocityFailures(), s.velocityFailures);
        EXPECT_EQ(test->TestSteps(), s.testSteps);
        EXPECT_EQ(test->StartupCount(), s.startupCount);
    }
}

// A start-up time-out while message 1 flows from a place: no start position was ever taken, so there
// is no drift to judge and the report names the time-out alone.
TEST_F(MonitorTestTest, StartupTimeOutIsNoPositionFailure)
{
    thresholds.StartupMinutes = 1;
    Fresh();
    SMsg1 waiting; // 45 N, 75 W, too wide a deviation to start
    waiting.stdDev = 4.0f;
    test->Start();
    for (int call = 0; call < 61; ++call)
        Second(waiting);
    ASSERT_EQ(test->State(), CMonitorTest::kFailed);
    EXPECT_EQ(test->FailureBits(), CMonitorTest::kFailStartup);
    EXPECT_EQ(window.texts.back(), "01/08/26  00:00:00: Failed Startup Timeout ( >1 min)\r\n");

    // Once started, the drift counts from where it started.
    Fresh();
    test->Start();
    Second();
    SMsg1 moved;
    moved.lat += 0.0001; // 11.12 m
    Second(moved);
    EXPECT_EQ(test->FailureBits(), CMonitorTest::kFailPosition);
}

} // namespace
