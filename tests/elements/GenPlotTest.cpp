// The strip chart on the recording surface: its labels and ticks for several configurations, the
// scroll when full, the broken line and the dots, and what a new point asks to be painted again.
#include "elements/GenPlot.h"

#include "platform/RecordingSurface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::CRecordingSurface;
using EOp = CRecordingSurface::EOp;

class CFakePlotWindow : public IGenPlotWindow {
public:
    RECT GetClientRect() const override { return client; }
    void InvalidateRect(const RECT* rc, BOOL erase) override
    {
        invalidated.push_back(rc ? *rc : RECT{-1, -1, -1, -1});
        erased.push_back(erase);
    }
    RECT client{0, 0, 500, 150};
    std::vector<RECT> invalidated; // {-1,-1,-1,-1}: the whole window
    std::vector<BOOL> erased;
};

class GenPlotTest : public ::testing::Test {
protected:
    GenPlotTest() { plot.Attach(&window); }

    std::vector<CRecordingSurface::SOp> Paint()
    {
        CRecordingSurface dc;
        plot.OnPaint(dc);
        return dc.Ops();
    }
    // The vertical axis's labels, bottom to top.
    std::string Labels()
    {
        std::string out;
        for (const auto& op : Paint())
            if (op.op == EOp::Text && op.rc.left == plot.OriginX() - 3)
                out += (out.empty() ? "" : " ") + op.text;
        return out;
    }
    // The short vertical lines across the zero axis.
    int XTicks()
    {
        int n = 0;
        for (const auto& op : Paint())
            n += op.op == EOp::Line && op.rc.left == op.rc.right && op.rc.top == plot.BaselineY() - 2 &&
                 op.rc.bottom == plot.BaselineY() + 3;
        return n;
    }

    CFakePlotWindow window;
    CGenPlot plot;
};

struct SParamsCase {
    unsigned points, yMax, scale;
    int xTick;
    unsigned yTick;
    int yRange, yTickOut, xTicks;
    const char* labels;
};

TEST_F(GenPlotTest, LabelsAndTicksFollowTheParameters)
{
    const SParamsCase cases[] = {
        {100, 50, 10, 10, 10, 500, 100, 12, "-50 -40 -30 -20 -10 0 10 20 30 40 50"},
        {100, 2, 10, 10, 0, 20, 5, 12, "-2.00 -1.50 -1.00 -0.50 0.00 0.50 1.00 1.50 2.00"},
        // A tick that is no whole label unit, on a range of 50 units or more: whole numbers.
        {100, 50, 10, 10, 0, 500, 125, 12, "-50 -37 -25 -12 0 12 25 37 50"},
        // A tick above half the range is replaced by a quarter of it.
        {100, 50, 10, 10, 30, 500, 125, 12, "-50 -37 -25 -12 0 12 25 37 50"},
        // The N/E/U store at 1 m: scale 16, no tick of its own.
        {900, 1, 16, 30, 0, 16, 4, 34,
         "-1.00 -0.75 -0.50 -0.25 0.00 0.25 0.50 0.75 1.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labels);
        plot.SetParams("North Error (m)", "60 Sec/Tick", c.points, c.yMax, c.scale, c.xTick, c.yTick, FALSE);
        EXPECT_EQ(plot.XRange(), int(c.points + c.points / 10));
        EXPECT_EQ(plot.YRange(), c.yRange);
        EXPECT_EQ(plot.YTick(), c.yTickOut);
        EXPECT_EQ(plot.YStart(), -c.yRange);
        EXPECT_EQ(Labels(), c.labels);
        EXPECT_EQ(XTicks(), c.xTicks);
    }
}

TEST_F(GenPlotTest, PaintsFrameTitleAndLegendInTheChartFont)
{
    plot.SetParams("Up Error (m)", "60 Sec/Tick", 100, 50, 10, 10, 10, FALSE);
    const auto ops = Paint();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0].op, EOp::Font);
    EXPECT_EQ(ops[0].font.lfHeight, 14);
    EXPECT_EQ(ops[0].font.lfWeight, FW_BOLD);
    EXPECT_EQ(FaceName(ops[0].font), "Arial");
    EXPECT_EQ(ops[1].op, EOp::Rectangle);
    EXPECT_EQ(ops[1].rc, (RECT{0, 0, 500, 150}));
    int texts = 0;
    for (const auto& op : ops) {
        if (op.op != EOp::Text)
            continue;
        if (op.text == "Up Error (m)") {
            ++texts;
            EXPECT_EQ(op.align, TA_CENTER);
            EXPECT_EQ(op.rc.left, 250);
            EXPECT_EQ(op.rc.top, 4);
        } else if (op.text == "60 Sec/Tick") {
            ++texts;
            EXPECT_EQ(op.align, TA_RIGHT);
            EXPECT_EQ(op.rc.left, 496);
            EXPECT_EQ(op.rc.top, plot.BaselineY());
        }
        EXPECT_EQ(op.bkMode, TRANSPARENT);
    }
    EXPECT_EQ(texts, 2);
    EXPECT_EQ(ops.back().op, EOp::Font) << "the previous font comes back";
}

TEST_F(GenPlotTest, FullChartDropsTheOldestTenthOnce)
{
    plot.SetParams("", "", 100, 50, 10, 10, 10, FALSE);
    for (int i = 0; i < 109; ++i)
        plot.AddPoint(i, FALSE);
    EXPECT_EQ(plot.Count(), 109);
    EXPECT_TRUE(window.invalidated.empty());
    const int entry10y = plot.Points()[10].y;
    plot.AddPoint(109, FALSE);
    EXPECT_EQ(plot.Count(), 100);
    EXPECT_EQ(plot.Points()[0].x, plot.OriginX());
    EXPECT_EQ(plot.Points()[0].y, entry10y);
    ASSERT_EQ(window.invalidated.size(), 1u);
    EXPECT_EQ(window.invalidated[0], (RECT{-1, -1, -1, -1}));
    EXPECT_TRUE(window.erased[0]);
    // The next sample goes on at position 100.
    plot.AddPoint(0, FALSE);
    EXPECT_EQ(plot.Points()[100].x, plot.OriginX() + 100 * (500 - 5 - 30 - 35 - 5) / 110);
}

TEST_F(GenPlotTest, LineBreaksAtOutOfBandSamplesAndDotsOnlyInBand)
{
    plot.SetParams("", "", 100, 50, 10, 10, 10, FALSE);
    plot.AddPoint(0, TRUE);     // a dot, no line to it
    plot.AddPoint(9999, TRUE);  // above the band: neither line nor dot
    plot.AddPoint(100, FALSE);  // starts a new line
    plot.AddPoint(-200, TRUE);  // joined to the previous, with a dot
    plot.AddPoint(-9999, TRUE); // below the band
    const SGenPlotPoint* p = plot.Points();
    std::vector<RECT> lines;
    std::vector<RECT> dots;
    const SPen blue{PS_SOLID, 1, RGB(0, 0, 255)};
    for (const auto& op : Paint()) {
        if (op.op == EOp::Line && op.pen == blue)
            lines.push_back(op.rc);
        if (op.op == EOp::Ellipse) {
            dots.push_back(op.rc);
            EXPECT_EQ(op.pen, blue);
            EXPECT_EQ(op.brush.color, RGB(0, 0, 0));
            EXPECT_FALSE(op.brush.hollow);
        }
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (RECT{p[2].x, p[2].y, p[3].x, p[3].y}));
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_EQ(dots[0], (RECT{p[0].x - 2, p[0].y - 2, p[0].x + 2, p[0].y + 2}));
    EXPECT_EQ(dots[1], (RECT{p[3].x - 2, p[3].y - 2, p[3].x + 2, p[3].y + 2}));
}

TEST_F(GenPlotTest, NewSegmentAsksForItsOwnRectangleOnly)
{
    plot.AddPoint(5, FALSE); // before SetParams: nothing
    EXPECT_EQ(plot.Count(), 0);
    plot.SetParams("", "", 100, 50, 10, 10, 10, FALSE);
    plot.AddPoint(0, FALSE);
    plot.DrawLastSegment(); // one point: no segment
    EXPECT_TRUE(window.invalidated.empty());
    plot.AddPoint(300, TRUE);
    plot.DrawLastSegment();
    ASSERT_EQ(window.invalidated.size(), 1u);
    const RECT r = window.invalidated[0];
    const SGenPlotPoint* p = plot.Points();
    EXPECT_TRUE(RectContains(r, RECT{p[0].x, p[1].y, p[1].x + 1, p[0].y + 1})) << "the segment";
    EXPECT_TRUE(RectContains(r, RECT{p[1].x - 2, p[1].y - 2, p[1].x + 3, p[1].y + 3})) << "the dot";
    EXPECT_LT(r.right - r.left, 20);
    plot.AddPoint(9999, TRUE);
    plot.DrawLastSegment(); // out of band: nothing
    EXPECT_EQ(window.invalidated.size(), 1u);
}

TEST_F(GenPlotTest, PositiveOnlyKeepsTheAxisInsideTheWindow)
{
    plot.SetParams("", "Legend", 100, 50, 10, 10, 10, TRUE);
    EXPECT_EQ(plot.YStart(), 0);
    EXPECT_EQ(plot.BaselineY(), 150 - 5 - 15);
    EXPECT_EQ(plot.PlotRect().bottom, plot.BaselineY());
    EXPECT_EQ(Labels(), "0 10 20 30 40 50");
    plot.AddPoint(-10, FALSE);
    EXPECT_GT(plot.Points()[0].y, plot.PlotRect().bottom) << "a negative value lies below the band";
}

// The whole frame of the chart as the layout rule places it, worked out by hand for two windows:
// the axes' end points, every tick (5 pixels across the axis: 2 on one side, 3 on the other), every
// label at its tick less half the text height, and the surface's state given back afterwards.
struct SFrameCase {
    const char* what;
    RECT client;
    unsigned points, yMax, scale;
    int xTick;
    unsigned yTick;
    int textHeight;
    RECT horizontalAxis;
    std::vector<int> xTickColumns; // each tick from (x, baseline - 2) to (x, baseline + 3)
    int baseline;
    RECT verticalAxis;
    std::vector<std::pair<int, std::string>> labels; // tick row, label; bottom to top
    POINT title, legend;
};

TEST_F(GenPlotTest, AxesTicksAndLabelsWhereTheLayoutPutsThem)
{
    const SFrameCase cases[] = {
        // Plot (35, 20)-(460, 145): origin 35, half height 62, baseline 82, width 425; 110 positions.
        // Rows truncate toward zero: -400 is 82 + 49 (49.6), not 82 + 50.
        {"500x150, 100 points, 50 x 10",
         {0, 0, 500, 150},
         100, 50, 10, 10, 10, 16,
         {35, 82, 460, 82},
         {35, 73, 112, 150, 189, 228, 266, 305, 344, 382, 421, 460},
         82,
         {35, 144, 35, 20},
         {{144, "-50"}, {131, "-40"}, {119, "-30"}, {106, "-20"}, {94, "-10"}, {82, "0"},
          {70, "10"}, {58, "20"}, {45, "30"}, {33, "40"}, {20, "50"}},
         {250, 4}, {496, 82}},
        // Plot (35, 20)-(293, 116): origin 35, half height 48, baseline 68, width 258; 66 positions,
        // a tick every 7 (the last at 63); y range 32 in steps of 8 (a quarter), half a unit each.
        {"333x121, 60 points, 2 x 16",
         {0, 0, 333, 121},
         60, 2, 16, 7, 0, 15,
         {35, 68, 293, 68},
         {35, 62, 89, 117, 144, 171, 199, 226, 253, 281},
         68,
         {35, 116, 35, 20},
         {{116, "-2.00"}, {104, "-1.50"}, {92, "-1.00"}, {80, "-0.50"}, {68, "0.00"}, {56, "0.50"},
          {44, "1.00"}, {32, "1.50"}, {20, "2.00"}},
         {166, 4}, {329, 68}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.client = c.client;
        plot.SetParams("Title", "Legend", c.points, c.yMax, c.scale, c.xTick, c.yTick, FALSE);
        plot.AddPoint(0, FALSE);
        plot.AddPoint(1, TRUE);

        std::vector<RECT> lines;
        lines.push_back(c.horizontalAxis);
        for (int x : c.xTickColumns)
            lines.push_back({x, c.baseline - 2, x, c.baseline + 3});
        lines.push_back(c.verticalAxis);
        struct SText {
            POINT at;
            std::string text;
            UINT align;
        };
        std::vector<SText> texts = {{c.title, "Title", TA_CENTER}, {c.legend, "Legend", TA_RIGHT}};
        for (const auto& [row, label] : c.labels) {
            lines.push_back({33, row, 38, row});
            texts.push_back({{32, row - c.textHeight / 2}, label, TA_RIGHT});
        }

        CRecordingSurface dc(8, c.textHeight);
        const LOGFONT before = dc.Font();
        const SPen pen = dc.Pen();
        plot.OnPaint(dc);

        std::vector<RECT> gotLines;
        std::vector<SText> gotTexts;
        for (const auto& op : dc.Ops()) {
            if (op.op == EOp::Line && op.pen == pen)
                gotLines.push_back(op.rc);
            if (op.op == EOp::Text) {
                gotTexts.push_back({{op.rc.left, op.rc.top}, op.text, op.align});
                EXPECT_EQ(op.bkMode, TRANSPARENT) << op.text;
                EXPECT_EQ(op.font.lfHeight, 14) << op.text;
            }
        }
        ASSERT_EQ(gotLines.size(), lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(gotLines[i], lines[i]) << "line " << i;
        ASSERT_EQ(gotTexts.size(), texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(gotTexts[i].text, texts[i].text) << i;
            EXPECT_EQ(gotTexts[i].at.x, texts[i].at.x) << texts[i].text;
            EXPECT_EQ(gotTexts[i].at.y, texts[i].at.y) << texts[i].text;
            EXPECT_EQ(gotTexts[i].align, texts[i].align) << texts[i].text;
        }
        // What the paint borrowed from the surface it gives back.
        EXPECT_EQ(dc.BkMode(), OPAQUE);
        EXPECT_EQ(FaceName(dc.Font()), FaceName(before));
        EXPECT_EQ(dc.Font().lfHeight, before.lfHeight);
        EXPECT_EQ(dc.Pen(), pen);
    }
}

// Every point count the settings may give keeps the samples inside the array (the sanitizer sees
// any write or move past it): a chart too small to scroll by a tenth drops one at a time, and a
// chart of no positions keeps nothing.
TEST_F(GenPlotTest, AnyPointCountIsSafe)
{
    struct SCase {
        unsigned points;
        int xRange;
        int countWhenFull; // after the array filled once
    };
    const SCase cases[] = {
        {0, 0, 0}, {1, 1, 0}, {5, 5, 4}, {9, 9, 8}, {10, 11, 10}, {19, 20, 19}, {60, 66, 60}, {1000, 1100, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        plot.SetParams("", "", c.points, 5, 16, 1, 0, FALSE);
        EXPECT_EQ(plot.XRange(), c.xRange);
        for (int i = 0; i < c.xRange; ++i)
            plot.AddPoint(i % 50, i % 3 == 0);
        EXPECT_EQ(plot.Count(), c.countWhenFull);
        for (int i = 0; i < 2 * c.xRange + 7; ++i) {
            plot.AddPoint(i % 50, i % 3 == 0);
            ASSERT_GE(plot.Count(), 0);
            ASSERT_LE(plot.Count(), c.xRange);
            plot.DrawLastSegment();
        }
        if (plot.Count() > 0) {
            EXPECT_EQ(plot.Points()[0].x, plot.OriginX()) << "the oldest kept sample sits at the origin";
        }
        EXPECT_FALSE(Paint().empty());
    }
}

} // namespace
