// The heading view's logic without Qt: the heading read from sentences, the HDT/VTG hold, the
// needle's geometry, the countdown with its on- and off-pairs, and the drawing on the recording
// surface.
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/TextDecoders.h"
#include "platform/RecordingSurface.h"
#include "shell/AutoConfigure.h"
#include "views/HeadingCompass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Op = platform::CRecordingSurface::EOp;

class HeadingCompassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Decoder globals are reset both before and after each test, so the history that Feed
        // fills and ReadNewLines reads starts from the same point in every test.
        ResetDecodersToStart();
        // Auto Configure is on by default here; one test turns it off, and TearDown turns it back
        // on so the change cannot reach later tests.
        theAutoConfigure = TRUE;
    }
    void TearDown() override
    {
        theAutoConfigure = TRUE;
        ResetDecodersToStart();
    }
    // Feed pushes raw bytes into the global data object manager; ReadNewLines later takes the
    // finished lines from theDataObjectNMEA's history.
    static void Feed(const std::string& text)
    {
        theDataObjectMgr.ProcessBytes(reinterpret_cast<const BYTE*>(text.data()), int(text.size()));
    }
    // Each command the compass sends is appended to sent, in order, so a test can tell from the
    // size of sent which timer call produced a request.
    CHeadingCompass::Sender Sender()
    {
        return [this](std::string_view command) {
            sent.emplace_back(command);
            return FALSE; // no port: the flag is set all the same
        };
    }

    // sent keeps growing across calls and across compass objects in one test; tests compare sizes
    // before and after a call, or clear it before checking contents.
    std::vector<std::string> sent;
};

TEST_F(HeadingCompassTest, HeadingFromTheFirstField)
{
    // Only the first comma field is parsed. Text, inf, nan, hex and overflowing values give 0.0.
    // Negative values and values of 360 or more are brought into range: -90 becomes 270 and 450.5
    // becomes 90.5.
    const struct {
        const char* field;
        double heading;
    } cases[] = {
        {"123.4,T", 123.4}, {"abc,T", 0.0},     {"inf,T", 0.0},    {"nan", 0.0},        {"0x1A", 0.0},
        {"1e999", 0.0},     {"-90", 270.0},     {"450.5", 90.5},   {"-1e-20", 0.0},     {"-0", 0.0},
        {"359.99", 359.99}, {" 12.5", 12.5},    {"720", 0.0},     
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const double h = CHeadingCompass::ParseHeading(c.field);
        EXPECT_NEAR(h, c.heading, 1e-9);
        // Every result must lie in [0, 360) and must not be negative zero. -1e-20 plus 360 rounds
        // to exactly 360.0 in a double, so a plain add of 360 would fail this check; the expected
        // value is 0.0.
        EXPECT_TRUE(h >= 0.0 && h < 360.0);
        EXPECT_FALSE(std::signbit(h));
    }

    CHeadingCompass compass;
    EXPECT_EQ(compass.HeadingText(), "HEADING=0.0\xB0");
    // TakeLine returns TRUE when the line changed the heading, and the new value shows at once in
    // HeadingText.
    EXPECT_TRUE(compass.TakeLine("$GPHDT,123.4,T*3C\r\n"));
    EXPECT_EQ(compass.HeadingText(), "HEADING=123.4\xB0");
    // 14 characters are the 8 of "HEADING=", the 5 of "123.4" and the single Latin-1 degree byte.
    // That matches the widest text, which TextRect is sized for.
    EXPECT_EQ(compass.HeadingText().size(), 14u) << "as long as the measured HEADING=888.8\xB0";

    // The text is reduced after rounding: a heading just short of 360 reads 0.0, never 360.0.
    const struct {
        const char* line;
        const char* text;
    } shown[] = {
        {"$GPHDT,359.94,T\r\n", "HEADING=359.9\xB0"}, {"$GPHDT,359.96,T\r\n", "HEADING=0.0\xB0"},
        {"$GPHDT,359.9999,T\r\n", "HEADING=0.0\xB0"}, {"$GPHDT,-0.01,T\r\n", "HEADING=0.0\xB0"},
        {"$GPHDT,0.04,T\r\n", "HEADING=0.0\xB0"},      {"$GPHDT,0.05001,T\r\n", "HEADING=0.1\xB0"},
    };
    for (const auto& c : shown) {
        ASSERT_TRUE(compass.TakeLine(c.line)) << c.line;
        EXPECT_EQ(compass.HeadingText(), c.text) << c.line;
    }
}

TEST_F(HeadingCompassTest, TrueHeadingHoldsOffTwentyCourseLines)
{
    CHeadingCompass compass;
    EXPECT_TRUE(compass.TakeLine("$HEHDT,10.0,T\r\n"));
    // A true-heading line sets the hold to 20, which is the number of course lines that are then
    // ignored.
    EXPECT_EQ(compass.Hold(), 20);
    std::vector<int> used;
    for (int i = 1; i <= 25; ++i)
        if (compass.TakeLine("$GPVTG," + std::to_string(100 + i) + ".0,T,,M,0.1,N,0.2,K,D\r\n"))
            used.push_back(i);
    EXPECT_EQ(used, (std::vector<int>{21, 22, 23, 24, 25}));
    EXPECT_DOUBLE_EQ(compass.Heading(), 125.0);

    // Only course lines: each is used. Other sentences are not looked at.
    CHeadingCompass vtgOnly;
    EXPECT_TRUE(vtgOnly.TakeLine("$GPVTG,45.0,T\r\n"));
    // A sentence of another type returns FALSE and leaves the heading from the VTG line unchanged.
    EXPECT_FALSE(vtgOnly.TakeLine("$GPGGA,45.0\r\n"));
    EXPECT_DOUBLE_EQ(vtgOnly.Heading(), 45.0);
}

TEST_F(HeadingCompassTest, AnEmptyFieldOnlyResetsTheCountdown)
{
    CHeadingCompass compass;
    compass.TakeLine("$GPVTG,33.0,T\r\n");
    const RECT region = compass.NeedleRegion();
    // Each line is unusable: its first field is empty, missing, or the line has no line end. None
    // of them returns TRUE or moves the needle.
    for (const char* line : {"$GPVTG,,T\r\n", "$GPVTG,\r\n", "$GPVTG\r\n", "$HEHDT"}) {
        SCOPED_TRACE(line);
        // Each timer call lowers the countdown by one, so the 5 left by the previous line becomes
        // 4.
        compass.OnTimer(TRUE, Sender());
        EXPECT_EQ(compass.Countdown(), 4);
        EXPECT_FALSE(compass.TakeLine(line));
        // A rejected line still puts the countdown back to 5, as if data had arrived.
        EXPECT_EQ(compass.Countdown(), 5);
        EXPECT_DOUBLE_EQ(compass.Heading(), 33.0);
    }
    // The region is unchanged because no rejected line recomputed the needle.
    EXPECT_EQ(compass.NeedleRegion(), region);
}

TEST_F(HeadingCompassTest, NeedleGeometry)
{
    const struct {
        double heading;
        POINT tip;
    } tips[] = {{0.0, {180, 30}}, {90.0, {330, 180}}, {180.0, {180, 330}}, {270.0, {30, 180}}};
    CHeadingCompass compass;
    for (const auto& t : tips) {
        SCOPED_TRACE(t.heading);
        compass.ComputeNeedle(t.heading);
        EXPECT_EQ(compass.Needle()[2].x, t.tip.x);
        EXPECT_EQ(compass.Needle()[2].y, t.tip.y);
        EXPECT_EQ(compass.Needle()[0].x, 180);
        EXPECT_EQ(compass.Needle()[4].y, 180);
    }
    const RECT bounds = compass.ComputeNeedle(90.0);
    // At 90 the side points sit 99 along the needle and 6 to either side of it, at y 174 and y
    // 186.
    EXPECT_EQ(compass.Needle()[1].x, 279);
    EXPECT_EQ(compass.Needle()[1].y, 174);
    EXPECT_EQ(compass.Needle()[3].x, 279);
    EXPECT_EQ(compass.Needle()[3].y, 186);
    // The bounds take the tip's x of 330 and the sides' y of 174 and 186, each widened by 2: 332,
    // 172 and 188.
    EXPECT_EQ(bounds, (RECT{178, 172, 332, 188}));
    EXPECT_EQ(CHeadingCompass().NeedleRegion(), (RECT{172, 28, 188, 182})) << "north at the start";
    // These tick ends lie 154 from the centre, four pixels past the ring of radius 150.
    EXPECT_EQ(compass.Ticks()[1].y, 26);
    EXPECT_EQ(compass.Ticks()[3].x, 334);

    // The region only grows: a full turn covers the compass.
    CHeadingCompass turning;
    // The region is a union over all headings drawn. A full turn in steps of 10 reaches the ring's
    // 30..330, widened by 2 to 28..332.
    for (int h = 0; h < 360; h += 10)
        turning.TakeLine("$GPVTG," + std::to_string(h) + ",T\r\n");
    EXPECT_EQ(turning.NeedleRegion(), (RECT{28, 28, 332, 332}));
}

TEST_F(HeadingCompassTest, OnPairsAtTheFourthCallThenEverySixth)
{
    CHeadingCompass compass;
    std::vector<int> asking;
    // With no data, requests come on calls 4, 10 and 16. Each request is a pair: course first,
    // then heading.
    for (int call = 1; call <= 16; ++call) {
        const size_t before = sent.size();
        compass.OnTimer(TRUE, Sender());
        if (sent.size() != before)
            asking.push_back(call);
    }
    EXPECT_EQ(asking, (std::vector<int>{4, 10, 16}));
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], "$JASC,GPVTG,1\r");
    EXPECT_EQ(sent[1], "$JASC,HEHDT,1\r");
    // SwitchedOn is set even though the sender reported FALSE for both commands.
    EXPECT_TRUE(compass.SwitchedOn()) << "set though no port took them";

    // A heading line between calls 3 and 4 moves the next request to call 9.
    CHeadingCompass other;
    asking.clear();
    for (int call = 1; call <= 10; ++call) {
        // The heading line restarts the countdown before call 4, so the first request moves to
        // call 9.
        if (call == 4)
            other.TakeLine("$HEHDT,1.0,T\r\n");
        const size_t before = sent.size();
        other.OnTimer(TRUE, Sender());
        if (sent.size() != before)
            asking.push_back(call);
    }
    EXPECT_EQ(asking, (std::vector<int>{9}));

    sent.clear();
    // Destroying sends the off-pair in the same order as the on-pair. A second destroy sends
    // nothing because SwitchedOn is already false.
    compass.OnDestroy(TRUE, Sender());
    EXPECT_EQ(sent, (std::vector<std::string>{"$JASC,GPVTG,0\r", "$JASC,HEHDT,0\r"}));
    EXPECT_FALSE(compass.SwitchedOn());
    compass.OnDestroy(TRUE, Sender());
    EXPECT_EQ(sent.size(), 2u) << "once";
}

TEST_F(HeadingCompassTest, NothingIsSwitchedWithAutoConfigureOffOrNoMainWindow)
{
    const struct {
        BOOL autoConfigure;
        BOOL mainWindow;
        bool sends;
    } cases[] = {{TRUE, TRUE, true}, {FALSE, TRUE, false}, {TRUE, FALSE, false}};
    for (const auto& c : cases) {
        theAutoConfigure = c.autoConfigure;
        sent.clear();
        CHeadingCompass compass;
        for (int call = 0; call < 4; ++call)
            compass.OnTimer(c.mainWindow, Sender());
        compass.OnDestroy(c.mainWindow, Sender());
        // Four commands are the on-pair at the fourth call plus the off-pair on destroy. Turning
        // either flag off suppresses both pairs.
        EXPECT_EQ(sent.size(), c.sends ? 4u : 0u) << c.autoConfigure << c.mainWindow;
    }
    // Switched on, then Auto Configure off: no off-pair.
    theAutoConfigure = TRUE;
    CHeadingCompass compass;
    for (int call = 0; call < 4; ++call)
        compass.OnTimer(TRUE, Sender());
    // Auto Configure is checked again when the view is destroyed, so turning it off after the
    // on-pair suppresses the off-pair.
    theAutoConfigure = FALSE;
    sent.clear();
    compass.OnDestroy(TRUE, Sender());
    EXPECT_TRUE(sent.empty());
}

TEST_F(HeadingCompassTest, ReadsOnlyLinesAfterItStarted)
{
    Feed("$GPVTG,50.0,T\r\n");
    CHeadingCompass compass;
    // Reading starts at the history's next slot, so the VTG line fed before is skipped and the
    // heading stays 0.0.
    compass.StartReading(theDataObjectNMEA.HistoryNext());
    EXPECT_FALSE(compass.ReadNewLines());
    EXPECT_DOUBLE_EQ(compass.Heading(), 0.0);
    Feed("$GPGGA,1\r\n$GPVTG,60.0,T\r\n$GPVTG,61.0,T\r\n");
    // The GGA line is skipped, and of the two course lines the later one, 61, sets the heading.
    EXPECT_TRUE(compass.ReadNewLines());
    EXPECT_DOUBLE_EQ(compass.Heading(), 61.0);
    EXPECT_FALSE(compass.ReadNewLines());
    // The history wraps after 64 lines; reading goes on past it.
    for (int i = 0; i < 70; ++i)
        Feed("$GPVTG," + std::to_string(i) + ".0,T\r\n");
    // 70 lines are more than the history holds, yet the heading comes from the last one fed, 69.
    EXPECT_TRUE(compass.ReadNewLines());
    EXPECT_DOUBLE_EQ(compass.Heading(), 69.0);
}

TEST_F(HeadingCompassTest, DrawsCompassNeedleTextAndCentre)
{
    CHeadingCompass compass;
    compass.TakeLine("$HEHDT,90.0,T\r\n");
    // The surface measures characters as 8 wide and 16 high, which the TextRect check below relies
    // on.
    platform::CRecordingSurface dc(8, 16);
    compass.Draw(dc, RECT{0, 0, 360, 360});
    std::vector<platform::CRecordingSurface::SOp> texts, ellipses, polygons, lines;
    for (const auto& op : dc.Ops()) {
        if (op.op == Op::Text)
            texts.push_back(op);
        else if (op.op == Op::Ellipse)
            ellipses.push_back(op);
        else if (op.op == Op::Polygon)
            polygons.push_back(op);
        else if (op.op == Op::Line)
            lines.push_back(op);
    }
    // There are four compass letters and then the heading text. N is centred above the north tick
    // end at y 26, and W is right-aligned left of the ring.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0].text, "N");
    EXPECT_EQ(texts[0].rc.left, 180);
    EXPECT_EQ(texts[0].rc.top, 26);
    EXPECT_EQ(texts[0].align, TA_CENTER | TA_BOTTOM);
    EXPECT_EQ(texts[1].text, "E");
    EXPECT_EQ(texts[1].rc.left, 337);
    EXPECT_EQ(texts[1].rc.top, 183);
    EXPECT_EQ(texts[3].text, "W");
    EXPECT_EQ(texts[3].rc.left, 23);
    EXPECT_EQ(texts[3].align, TA_RIGHT | TA_BASELINE);
    EXPECT_EQ(texts[0].color, RGB(255, 0, 0));
    EXPECT_EQ(texts[4].text, "HEADING=90.0\xB0");
    EXPECT_EQ(texts[4].color, RGB(0, 0, 0));
    // The text box is 14 characters of 8 pixels by 16, so its width does not change with the
    // heading shown.
    EXPECT_EQ(compass.TextRect(), (RECT{5, 5, 5 + 14 * 8, 21})) << "measured from HEADING=888.8\xB0";

    ASSERT_EQ(ellipses.size(), 2u);
    // The first ellipse is the blue ring of radius 150 with no fill. The second is a red centre
    // dot of radius 5.
    EXPECT_EQ(ellipses[0].rc, (RECT{30, 30, 330, 330}));
    EXPECT_EQ(ellipses[0].pen, (SPen{PS_SOLID, 2, RGB(0, 0, 255)}));
    EXPECT_TRUE(ellipses[0].brush.hollow);
    EXPECT_EQ(ellipses[1].rc, (RECT{175, 175, 185, 185}));
    EXPECT_EQ(ellipses[1].brush, (SBrush{false, RGB(255, 0, 0)}));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].pen, (SPen{PS_SOLID, 2, RGB(255, 0, 0)}));
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].points.size(), 5u);
    EXPECT_EQ(polygons[0].brush, (SBrush{false, RGB(0, 0, 255)}));
    EXPECT_EQ(polygons[0].pen, (SPen{PS_SOLID, 1, RGB(0, 0, 255)}));
    EXPECT_EQ(dc.Pen(), SPen{}) << "the old pen back";

    // A paint of the text alone draws no compass and no needle.
    platform::CRecordingSurface textOnly(8, 16);
    // When only the text box is painted, the recording holds text operations alone.
    compass.Draw(textOnly, compass.TextRect());
    for (const auto& op : textOnly.Ops())
        EXPECT_EQ(op.op, Op::Text);
}

} // namespace
