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

// Message 1 at `seconds` with the errors given in metres (one metre per degree, see the fixture).
void FeedFix(double seconds, double north, double east = 0.0, double up = 0.0)
{
    const auto frame = CPayload(1)
                           .U16(2, 1800)
                           .F64(4, seconds)
                           .F64(12, kRefLat + north)
                           .F64(20, kRefLon + east)
                           .F32(28, float(kRefHeight + up))
                           .Frame();
    theDataObjectMgr.ProcessBytes(frame.data(), int(frame.size()));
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
    ASSERT_TRUE(saver.Configure(16, 1, 50));
    Store(2500.0, -2500.0, 0.25);
    SNEUPoint p;
    saver.ResetReadIndex();
    ASSERT_TRUE(saver.ReadNext(&p));
    // 1000 m x 16 x 10, then +0.5 and truncation toward zero (so -1000 m gives -159999), then / 10.
    EXPECT_EQ(p.north, 16000);
    EXPECT_EQ(p.east, -15999);
    EXPECT_EQ(p.up, 4);
    EXPECT_DOUBLE_EQ(saver.North(), 2500.0) << "the store keeps the error before clamping";

    ASSERT_TRUE(saver.Configure(16, 1, 20000)); // 2000 m: the limit follows the range
    Store(2500.0);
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

    // A replayed file steps back: nothing until the time passes the last one plus the spacing.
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

} // namespace
