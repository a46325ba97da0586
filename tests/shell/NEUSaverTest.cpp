// The N/E/U error store: its geometry from the plot settings, what it stores from message 1 and when,
// the ring's replay and carry-over, the announcement to its view, the plot settings in the profile,
// the graph dialog's logic, and the texts of the current values.
#include "shell/NEUSaver.h"

#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/UserLocation.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/TestPump.h"
#include "tests/support/StreamBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using streambuilder::CPayload;

constexpr double kRefLat = 50.0, kRefLon = 10.0, kRefHeight = 100.0;

// Message 1 at `seconds` with the position given.
void FeedPosition(double seconds, double latitude, double longitude, float height)
{
    const auto frame = CPayload(1)
                           .U16(2, 1800)
                           .F64(4, seconds)
                           .F64(12, latitude)
                           .F64(20, longitude)
                           .F32(28, height)
                           .Frame();
    theDataObjectMgr.ProcessBytes(frame.data(), int(frame.size()));
}

// Message 1 at `seconds` with the errors given in metres (one metre per degree, see the fixture).
void FeedFix(double seconds, double north, double east = 0.0, double up = 0.0)
{
    FeedPosition(seconds, kRefLat + north, kRefLon + east, float(kRefHeight + up));
}

// The local level frame the long way round, for checking the store: both positions to earth-centred
// coordinates on WGS-84, their difference turned to east, north and up at the reference.
struct SEnu {
    double east, north, up;
};
SEnu LocalLevel(double refLat, double refLon, double refHeight, double lat, double lon, double height)
{
    constexpr double a = 6378137.0, f = 1.0 / 298.257223563, e2 = f * (2.0 - f);
    const double rad = std::acos(-1.0) / 180.0;
    const auto ecef = [&](double latDeg, double lonDeg, double h, double out[3]) {
        const double phi = latDeg * rad, lambda = lonDeg * rad;
        const double n = a / std::sqrt(1.0 - e2 * std::sin(phi) * std::sin(phi));
        out[0] = (n + h) * std::cos(phi) * std::cos(lambda);
        out[1] = (n + h) * std::cos(phi) * std::sin(lambda);
        out[2] = (n * (1.0 - e2) + h) * std::sin(phi);
    };
    double r[3], p[3];
    ecef(refLat, refLon, refHeight, r);
    ecef(lat, lon, height, p);
    const double dx = p[0] - r[0], dy = p[1] - r[1], dz = p[2] - r[2];
    const double sp = std::sin(refLat * rad), cp = std::cos(refLat * rad);
    const double sl = std::sin(refLon * rad), cl = std::cos(refLon * rad);
    return {-sl * dx + cl * dy, -sp * cl * dx - sp * sl * dy + cp * dz, cp * cl * dx + cp * sl * dy + sp * dz};
}

class NEUSaverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDecodersToStart();
        ASSERT_TRUE(profile.Make("pelmora-neu"));
        theUserLocation = SUserLocation{kRefHeight, kRefLat, kRefLon, 1.0, 1.0, TRUE};
        theNEUPlotMinutes = 30;
        theNEUPlotMaxTenths = 50;
    }
    void TearDown() override
    {
        theUserLocation = SUserLocation{};
        theNEUPlotMinutes = 30;
        theNEUPlotMaxTenths = 50;
        ResetDecodersToStart();
    }
    // One stored point per call (the time moves on by the spacing).
    void Store(double north, double east = 0.0, double up = 0.0)
    {
        t += double(saver.SecondsPerPoint());
        FeedFix(t, north, east, up);
        ASSERT_TRUE(saver.OnNavData());
    }
    std::vector<int> ReadNorths()
    {
        std::vector<int> out;
        SNEUPoint p;
        while (saver.ReadNext(&p))
            out.push_back(p.north);
        return out;
    }

    testsupport::CTempProfile profile;
    CNEUSaver saver;
    double t = 1000.0;
};

TEST_F(NEUSaverTest, MinutesGiveRingSpacingAndLegend)
{
    struct SCase {
        int minutes;
        int capacity;
        long long secondsPerPoint;
        const char* legend;
    };
    const SCase cases[] = {
        {30, 900, 2, "60 Sec/Tick"},   {1440, 675, 128, "2944 Sec/Tick"},
        {16, 960, 1, "32 Sec/Tick"},   {17, 510, 2, "34 Sec/Tick"},
        {0, 60, 1, "2 Sec/Tick"},      {INT_MAX, 959, 134217728LL, "4294967296 Sec/Tick"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        ASSERT_TRUE(saver.Configure(16, c.minutes, 50));
        EXPECT_EQ(saver.Capacity(), c.capacity);
        EXPECT_EQ(saver.SecondsPerPoint(), c.secondsPerPoint);
        EXPECT_DOUBLE_EQ(saver.MinimumSpacing(), double(c.secondsPerPoint) - 0.1);
        EXPECT_EQ(NEUPlotAxes(saver).legend, c.legend);
    }
}

TEST_F(NEUSaverTest, MaxMetersGiveModeRangeAndLabels)
{
    struct SCase {
        int tenths;
        BOOL x10;
        int range;
        int yTick;
        const char* label;
        const char* suffix;
    };
    const SCase cases[] = {
        {5, TRUE, 5, 1, "Meters x 10", " (m x 10)"},
        {10, FALSE, 1, 0, "Meters x 1", " (m)"},
        {20000, FALSE, 2000, 400, "Meters x 1", " (m)"},
        {0, TRUE, 1, 0, "Meters x 10", " (m x 10)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tenths);
        ASSERT_TRUE(saver.Configure(16, 30, c.tenths));
        EXPECT_EQ(saver.MetersX10(), c.x10);
        EXPECT_EQ(saver.Range(), c.range);
        const SNEUPlotAxes axes = NEUPlotAxes(saver);
        EXPECT_EQ(axes.yTick, c.yTick);
        EXPECT_EQ(axes.unitLabel, c.label);
        EXPECT_EQ(axes.titleSuffix, c.suffix);
    }
}

TEST_F(NEUSaverTest, ErrorsAreClampedToTheLimitAndScaled)
{
    // A hundred kilometres a degree: 2500 m is a fortieth of a degree, well short of half a turn.
    theUserLocation.metresPerDegLat = theUserLocation.metresPerDegLon = 100000.0;
    ASSERT_TRUE(saver.Configure(16, 1, 50));
    Store(0.025, -0.025, 0.25);
    SNEUPoint p;
    saver.ResetReadIndex();
    ASSERT_TRUE(saver.ReadNext(&p));
    // 1000 m x 16 x 10, then +0.5 and truncation toward zero (so -1000 m gives -159999), then / 10.
    EXPECT_EQ(p.north, 16000);
    EXPECT_EQ(p.east, -15999);
    EXPECT_EQ(p.up, 4);
    EXPECT_NEAR(saver.North(), 2500.0, 1e-6) << "the store keeps the error before clamping";

    ASSERT_TRUE(saver.Configure(16, 1, 20000)); // 2000 m: the limit follows the range
    Store(0.025);
    saver.ResetReadIndex();
    EXPECT_EQ(ReadNorths().back(), 32000);
}

TEST_F(NEUSaverTest, TimeDecidesWhichMessagesAreStored)
{
    ASSERT_TRUE(saver.Configure(16, 30, 50)); // 1.9 s apart at least
    FeedFix(604799.0, 1.0);
    EXPECT_TRUE(saver.OnNavData());
    FeedFix(1.0, 1.0); // the new week: 2.0 s later
    EXPECT_TRUE(saver.OnNavData());
    FeedFix(2.0, 1.0);
    EXPECT_FALSE(saver.OnNavData()) << "1 s is too soon";
    EXPECT_DOUBLE_EQ(saver.LastTime(), 1.0);
    FeedFix(3.0, 1.0);
    EXPECT_TRUE(saver.OnNavData());

    // A time before the week's start is no time: nothing until the time passes the last one plus
    // the spacing.
    FeedFix(-100.0 + 3.0, 1.0);
    EXPECT_FALSE(saver.OnNavData());
    FeedFix(4.5, 1.0);
    EXPECT_FALSE(saver.OnNavData());
    FeedFix(5.0, 1.0);
    EXPECT_TRUE(saver.OnNavData());
    EXPECT_EQ(saver.WriteIndex(), 4);

    // No location: no point, but the time is taken.
    theUserLocation.loaded = FALSE;
    FeedFix(10.0, 1.0);
    EXPECT_FALSE(saver.OnNavData());
    EXPECT_DOUBLE_EQ(saver.LastTime(), 10.0);
    theUserLocation.loaded = TRUE;

    // A time or position that is no number: no point, and the time stays.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    FeedFix(nan, 1.0);
    EXPECT_FALSE(saver.OnNavData());
    FeedFix(20.0, nan);
    EXPECT_FALSE(saver.OnNavData());
    FeedFix(20.0, 1.0, 0.0, std::numeric_limits<double>::infinity());
    EXPECT_FALSE(saver.OnNavData());
    EXPECT_DOUBLE_EQ(saver.LastTime(), 10.0);
    EXPECT_EQ(saver.WriteIndex(), 4);
    FeedFix(20.0, 1.0);
    EXPECT_TRUE(saver.OnNavData());
}

// A time outside the week is no time: kept as the last time, it would put every later fix behind it
// and stop the plot (a time far in the future for the rest of the run).
TEST_F(NEUSaverTest, ATimeOutsideTheWeekIsNotKept)
{
    struct SCase {
        double seconds;
        bool isTime;
    };
    const SCase cases[] = {
        {400010.0, true},
        {0.0, true},
        {604799.9, true},
        {604800.0, false},
        {604800.5, false},
        {-1.0, false},
        {1.38e306, false},
        {std::numeric_limits<double>::max(), false},
        {std::numeric_limits<double>::infinity(), false},
        {std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.seconds);
        CNEUSaver s;
        ASSERT_TRUE(s.Configure(16, 30, 50)); // 1.9 s apart at least
        FeedFix(400000.0, 1.0);
        ASSERT_TRUE(s.OnNavData());
        FeedFix(c.seconds, 1.0);
        EXPECT_EQ(s.OnNavData() != FALSE, c.isTime);
        const double from = c.isTime ? c.seconds : 400000.0;
        EXPECT_EQ(s.LastTime(), from);
        // The fixes that follow, two seconds apart (into the next week where that comes first).
        for (int k = 1; k <= 3; ++k) {
            FeedFix(std::fmod(from + 2.0 * k, 604800.0), 1.0);
            EXPECT_TRUE(s.OnNavData()) << "fix " << k;
        }
        EXPECT_EQ(s.WriteIndex(), c.isTime ? 5 : 4);
    }
}

// A time behind the last stored one (after the week's wrap) starts the spacing anew, so a replay or
// a single frame far ahead does not hold the plot until the clock catches up; the spacing still holds
// for the steady fixes that follow.
TEST_F(NEUSaverTest, ATimeBehindTheLastStartsTheSpacingAnew)
{
    const auto steady = [](double from, double to) {
        std::vector<double> times;
        for (double s = from; s <= to; s += 1.0)
            times.push_back(s);
        return times;
    };
    const auto joined = [](std::vector<double> a, const std::vector<double>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct SCase {
        const char* what;
        std::vector<double> times;
        int stored; // by `times`
        double next; // the first of the steady fixes that follow
    };
    const SCase cases[] = {
        {"steady 1 s steps", steady(1000.0, 1010.0), 6, 1012.0},
        {"a replay restarting 100 s earlier", joined(steady(1000.0, 1100.0), steady(1000.0, 1010.0)), 51 + 6,
         1012.0},
        {"one frame 200000 s ahead", {1000.0, 1001.0, 1002.0, 201003.0, 1004.0, 1005.0}, 4, 1006.0},
        {"the week's wrap", joined(steady(604791.0, 604799.0), {0.0}), 5, 1.0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CNEUSaver s;
        ASSERT_TRUE(s.Configure(16, 30, 50)); // 1.9 s apart at least
        for (double time : c.times) {
            FeedFix(time, 1.0);
            s.OnNavData();
        }
        EXPECT_EQ(s.WriteIndex(), c.stored);
        // At 1 Hz, every second fix is stored.
        for (int k = 0; k < 6; ++k) {
            FeedFix(c.next + k, 1.0 + k);
            EXPECT_EQ(s.OnNavData() != FALSE, k % 2 == 0) << "fix " << k;
        }
        EXPECT_EQ(s.WriteIndex(), c.stored + 3);
        EXPECT_NEAR(s.North(), 5.0, 1e-6) << "the current error follows the latest stored fix";
    }
}

TEST_F(NEUSaverTest, ReplayAfterAWrapGivesCapacityLessOnePoints)
{
    ASSERT_TRUE(saver.Configure(160, 1, 5)); // 60 points; metres x 10 mode shows stored values
    for (int i = 0; i < 65; ++i)
        Store(i * 0.01); // stored as i x 16
    EXPECT_TRUE(saver.Wrapped());
    saver.ResetReadIndex();
    const std::vector<int> norths = ReadNorths();
    ASSERT_EQ(norths.size(), 59u);
    for (int i = 0; i < 59; ++i)
        EXPECT_EQ(norths[std::size_t(i)], (6 + i) * 16) << i;
}

TEST_F(NEUSaverTest, ShrinkingTheRingKeepsTheNewestPointsInOrder)
{
    ASSERT_TRUE(saver.Configure(16, 30, 50)); // 900 points
    for (int i = 0; i < 100; ++i)
        Store(i);
    ASSERT_TRUE(saver.Configure(16, 1, 50)); // 60 points
    EXPECT_EQ(saver.Capacity(), 60);
    saver.ResetReadIndex();
    const std::vector<int> norths = ReadNorths();
    ASSERT_EQ(norths.size(), 59u);
    for (int i = 0; i < 59; ++i)
        EXPECT_EQ(norths[std::size_t(i)], (41 + i) * 16) << i;
    // And back to metres x 10: the same points, shown ten times finer.
    ASSERT_TRUE(saver.Configure(16, 30, 5));
    saver.ResetReadIndex();
    EXPECT_EQ(ReadNorths().front(), 41 * 160);
}

TEST_F(NEUSaverTest, EachPointIsAnnouncedToTheViewAndReadOnce)
{
    platform::CTestPump pump;
    platform::CRecordingWindow view;
    ASSERT_TRUE(saver.Configure(16, 1, 50));
    saver.SetView(view.Handle());
    Store(1.0);
    Store(2.0);
    pump.DrainAll();
    ASSERT_EQ(view.received.size(), 2u);
    EXPECT_EQ(view.received[1].message, UINT(WM_DATAOBJECT_UPDATE));
    EXPECT_EQ(view.received[1].wParam, 1u);
    EXPECT_NE(view.received[1].lParam, 0);
    EXPECT_EQ(ReadNorths(), (std::vector<int>{16, 32}));
    EXPECT_TRUE(ReadNorths().empty()) << "a point is read once";

    // A reader that falls capacity - 1 points behind is told to start again.
    for (int i = 0; i < 58; ++i)
        Store(1.0);
    EXPECT_FALSE(saver.ReaderLapped());
    Store(1.0);
    EXPECT_TRUE(saver.ReaderLapped());
    saver.ResetReadIndex();
    EXPECT_EQ(ReadNorths().size(), 59u);
    EXPECT_FALSE(saver.ReaderLapped());
}

TEST_F(NEUSaverTest, PlotSettingsFromTheProfile)
{
    struct SCase {
        const char* maxMeters;
        int tenths;
    };
    const SCase cases[] = {{"abc", 50}, {"2.25", 23}, {"nan", 50}, {"0.01", 1}, {"5000", 20000}, {"", 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxMeters);
        theNEUPlotMaxTenths = 50;
        theProfile().WriteString("PlotSettings", "MaxMeters", c.maxMeters);
        LoadPlotSettings();
        EXPECT_EQ(theNEUPlotMaxTenths, c.tenths);
    }
    // Minutes are taken as they stand; the store copes.
    theProfile().WriteInt("PlotSettings", "Minutes", 5000);
    LoadPlotSettings();
    EXPECT_EQ(theNEUPlotMinutes, 5000);
}

TEST_F(NEUSaverTest, GraphDialogAppliesOnlyAWholeValidEntry)
{
    struct SCase {
        const char* meters;
        const char* minutes;
        int control; // 0: accepted
        const char* text;
    };
    const SCase cases[] = {
        {"nan", "30", CDlgCnfigNEUGraph::kIdMeters, "Please enter a number."},
        {"inf", "30", CDlgCnfigNEUGraph::kIdMeters, "Please enter a number."},
        {"0.05", "30", CDlgCnfigNEUGraph::kIdMeters, "Please enter a number between 0.1 and 2000."},
        {"2.25", "abc", CDlgCnfigNEUGraph::kIdMinutes, "Please enter a number."},
        {"2.25", "1441", CDlgCnfigNEUGraph::kIdMinutes, "Please enter a number between 1 and 1440."},
        {"2.25", "45.5", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.meters) + " " + c.minutes);
        CDlgCnfigNEUGraph dlg;
        EXPECT_EQ(dlg.MetersText(), "5");
        EXPECT_EQ(dlg.MinutesText(), "30");
        CDlgCnfigNEUGraph::SExchangeError error;
        const bool ok = dlg.SaveAndValidate(c.meters, c.minutes, error);
        EXPECT_EQ(ok, c.control == 0);
        if (!ok) {
            EXPECT_EQ(error.control, c.control);
            EXPECT_EQ(error.text, c.text);
            EXPECT_DOUBLE_EQ(dlg.m_meters, 5.0) << "a refused dialog changes nothing";
            EXPECT_DOUBLE_EQ(dlg.m_minutes, 30.0);
        }
    }
    EXPECT_FALSE(theProfile().Find("PlotSettings", "Minutes").has_value());

    CDlgCnfigNEUGraph dlg;
    CDlgCnfigNEUGraph::SExchangeError error;
    ASSERT_TRUE(dlg.SaveAndValidate("2.25", "45.5", error));
    dlg.Apply();
    EXPECT_EQ(theNEUPlotMaxTenths, 23);
    EXPECT_EQ(theNEUPlotMinutes, 46);
    EXPECT_EQ(theProfile().GetInt("PlotSettings", "Minutes", 0), 46);
    EXPECT_EQ(theProfile().GetString("PlotSettings", "MaxMeters", ""), "2.3");
}

TEST_F(NEUSaverTest, CurrentValuesAndDops)
{
    const auto m2 = CPayload(2).U16(10, 12).U16(12, 16).Frame();
    theDataObjectMgr.ProcessBytes(m2.data(), int(m2.size()));
    ASSERT_TRUE(saver.Configure(16, 30, 50));
    Store(1.5, -0.25, 2.0);
    const SNEUCurrentTexts texts = NEUCurrentTexts(saver);
    const char* expected[6] = {"1.5000", "-0.2500", "2.0000", "2.0000", "1.2000", "1.6000"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(texts.values[i], expected[i]) << i;

    EXPECT_EQ(NEUValueText(1e21), "1E+21");
    EXPECT_EQ(NEUValueText(-1e21), "-1E+21");
    EXPECT_EQ(NEUValueText(1e20), Format("%.4lf", 1e20));
}

// Degrees of latitude and of longitude weigh differently; a longitude difference goes the short way
// round, into [-180, 180), so a fix across the antimeridian is metres away, not a turn of the earth.
TEST_F(NEUSaverTest, ErrorsUseEachAxisOwnMetresPerDegreeAndTheShortWayRound)
{
    struct SCase {
        const char* what;
        double refLon, lat, lon;
        float height;
        const char* north;
        const char* east;
        const char* up;
        SNEUPoint shown; // stored (x 160, +0.5, toward zero), then / 10 for "Meters x 1"
    };
    // Reference 40 N at 100 m; 111000 m per degree of latitude, 70000 of longitude.
    const SCase cases[] = {
        {"east across the antimeridian", 179.9999, 40.0001, -179.9999, 102.5f, "11.1000", "14.0000", "2.5000",
         {177, 224, 40}},
        {"west across the antimeridian", -179.9999, 39.9998, 179.9999, 98.75f, "-22.2000", "-14.0000", "-1.2500",
         {-355, -223, -19}},
        {"near the prime meridian", 10.0, 39.99995, 10.00015, 100.0f, "-5.5500", "10.5000", "0.0000", {-88, 168, 0}},
        {"half a turn counts as west", 0.0, 40.0, 180.0, 100.0f, "0.0000", "-12600000.0000", "0.0000",
         {0, -15999, 0}},
        {"half a turn the other way", 0.0, 40.0, -180.0, 100.0f, "0.0000", "-12600000.0000", "0.0000",
         {0, -15999, 0}},
        {"a whole turn more", 179.9999, 40.0, 539.9999, 100.0f, "0.0000", "0.0000", "0.0000", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theUserLocation = SUserLocation{100.0, 40.0, c.refLon, 111000.0, 70000.0, TRUE};
        CNEUSaver s;
        ASSERT_TRUE(s.Configure(16, 30, 50));
        FeedPosition(1000.0, c.lat, c.lon, c.height);
        ASSERT_TRUE(s.OnNavData());
        const SNEUCurrentTexts texts = NEUCurrentTexts(s);
        EXPECT_EQ(texts.values[0], c.north);
        EXPECT_EQ(texts.values[1], c.east);
        EXPECT_EQ(texts.values[2], c.up);
        s.ResetReadIndex();
        SNEUPoint p;
        ASSERT_TRUE(s.ReadNext(&p));
        EXPECT_EQ(p.north, c.shown.north);
        EXPECT_EQ(p.east, c.shown.east);
        EXPECT_EQ(p.up, c.shown.up);
    }
}

// At real places, the store's errors agree with the local level frame worked out from earth-centred
// coordinates to the four decimals shown, with the metres per degree the location computes for itself.
TEST_F(NEUSaverTest, ErrorsAgreeWithTheLocalLevelFrameToTheShownPrecision)
{
    struct SCase {
        const char* what;
        double refLat, refLon, refHeight;
        double dLat, dLon; // degrees
        float height;
    };
    const SCase cases[] = {
        {"51 N, 114 W", 51.0447, -114.0719, 1045.0, 0.00004, -0.00007, 1047.5f},
        {"34 S, 151 E", -33.8688, 151.2093, 58.0, -0.00003, 0.00005, 55.25f},
        {"78 N, 16 E", 78.2232, 15.6267, 10.0, 0.00002, 0.0002, 10.75f},
        {"the equator", 0.0001, -0.0001, 0.0, -0.00005, 0.00006, -1.5f},
        {"across the antimeridian at 65 S", -65.0, 179.99997, 300.0, 0.00001, 0.00008, 301.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theUserLocation = SUserLocation{c.refHeight, c.refLat, c.refLon, 0.0, 0.0, TRUE};
        UpdateMetresPerDegree(theUserLocation);
        CNEUSaver s;
        ASSERT_TRUE(s.Configure(16, 30, 50));
        double lon = c.refLon + c.dLon;
        if (lon >= 180.0)
            lon -= 360.0; // as the receiver reports it
        FeedPosition(1000.0, c.refLat + c.dLat, lon, c.height);
        ASSERT_TRUE(s.OnNavData());
        const SEnu enu = LocalLevel(c.refLat, c.refLon, c.refHeight, c.refLat + c.dLat, lon, double(c.height));
        EXPECT_NEAR(s.North(), enu.north, 0.00005);
        EXPECT_NEAR(s.East(), enu.east, 0.00005);
        EXPECT_NEAR(s.Up(), enu.up, 0.00005);
        EXPECT_GT(std::fabs(enu.east), 1.0) << "a case that moves east or west";
    }
}

} // namespace
