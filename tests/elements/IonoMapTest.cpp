// The ionosphere map cells: the grid a coverage gives, the delay rounding, the squares drawn on the
// recording surface, and what a change invalidates and a repaint redraws.
#include "decode/IonoGrid.h"
#include "elements/DrawIono.h"
#include "platform/RecordingSurface.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Op = platform::CRecordingSurface::EOp;
// Expected colour of the pixel ops that small delays draw, as checked in the squares test.
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Window that hands out a fresh recording surface on every GetDC and keeps each rectangle passed
// to InvalidateRect, in call order, ignoring the erase flag; scroll sizes are dropped.
class CRecordingView : public IDrawWindow {
public:
    std::unique_ptr<IDrawSurface> GetDC() override { return std::make_unique<platform::CRecordingSurface>(); }
    void InvalidateRect(const RECT& rc, BOOL) override { invalidated.push_back(rc); }
    void SetScrollSizes(int, SIZE) override {}
    std::vector<RECT> invalidated;
};

// Delays by cell centre; everything else has none.
std::map<std::pair<double, double>, double>& Delays()
{
    // One map shared by every test, keyed by exact (longitude, latitude) doubles, so keys must
    // come from a cell's own GetLongitude and GetLatitude, which is what SetDelay does.
    static std::map<std::pair<double, double>, double> delays;
    return delays;
}
double Lookup(double longitude, double latitude)
{
    const auto it = Delays().find({longitude, latitude});
    // A centre with no entry gives kWaasNoDelay, which the rounding test expects a cell to store
    // as 0.
    return it == Delays().end() ? kWaasNoDelay : it->second;
}

class IonoMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDrawIono::ResetFamily();
        // The previous delay source is kept in m_old so TearDown can put it back for whatever runs
        // after this fixture.
        m_old = CDrawIono::SetDelaySource(Lookup);
        // Each test starts with no delays and with the family reset, so grids, full scale and map
        // size begin at their defaults.
        Delays().clear();
    }
    void TearDown() override
    {
        CDrawIono::ResetFamily();
        CDrawIono::SetDelaySource(m_old);
        Delays().clear();
    }
    static std::vector<std::pair<POINT, int>> Lines(bool latitude)
    {
        std::vector<std::pair<POINT, int>> out;
        POINT at;
        int v = 0;
        // The first call is made with TRUE and the rest with FALSE, until the iterator returns
        // false; each call yields the label's position and its degree value.
        for (BOOL first = TRUE; latitude ? CDrawIono::NextLatitudeLine(first, &at, &v)
                                         : CDrawIono::NextLongitudeLine(first, &at, &v);
             first = FALSE)
            out.push_back({at, v});
        return out;
    }
    static void SetDelay(const CDrawIono* cell, double metres)
    {
        Delays()[{cell->GetLongitude(), cell->GetLatitude()}] = metres;
    }
    // The ops of one cell drawn alone.
    static std::vector<platform::CRecordingSurface::SOp> DrawOne(CDrawIono& cell)
    {
        // A fresh surface per call, so the ops returned belong to this one cell only.
        platform::CRecordingSurface surface;
        CDrawDevice dc(surface);
        cell.Draw(dc);
        return surface.Ops();
    }
    CDrawIono::DelaySource m_old = nullptr;
};

TEST_F(IonoMapTest, BeforeAnyGridTheMapHasItsFixedSize)
{
    RECT map;
    CDrawIono::GetMapRect(&map);
    // With no grid built, the map keeps its fixed rectangle and the full scale is 128.
    EXPECT_EQ(map, (RECT{55, 55, 915, 575}));
    EXPECT_EQ(CDrawIono::GetFullScale(), 128);
}

TEST_F(IonoMapTest, GridsOfCoverages)
{
    struct Case {
        int west, north, east, south;
        int originWest, originNorth, columns, rows, cell;
        SIZE total;
    };
    // Cells are 2 degrees and the total is columns times cell plus 82. For example, -180..-40 by
    // 80..0 gives 70 by 40 cells of 12 px, so 70 * 12 + 82 = 922 and 40 * 12 + 82 = 562. Odd edges
    // widen outward to even degrees (-176, 76), giving 71 by 36 cells. The whole globe gives 180
    // by 90 cells of 4 px.
    const Case cases[] = {
        {-180, 80, -40, 0, -180, 80, 70, 40, 12, {922, 562}},
        {-175, 75, -35, 5, -176, 76, 71, 36, 13, {71 * 13 + 82, 36 * 13 + 82}}, // (12 + 14) >> 1
        {-180, 90, 180, -90, -180, 90, 180, 90, 4, {802, 442}},
    };
    for (const Case& c : cases) {
        // The list is emptied between cases so that its size check counts only this grid's cells.
        CDrawIono::DestroyAll();
        CDrawIono::BuildGrid(c.west, c.north, c.east, c.south);
        SCOPED_TRACE(c.west);
        EXPECT_EQ(CDrawIono::GetWest(), c.originWest);
        EXPECT_EQ(CDrawIono::GetNorth(), c.originNorth);
        EXPECT_EQ(CDrawIono::GetColumns(), c.columns);
        EXPECT_EQ(CDrawIono::GetRows(), c.rows);
        EXPECT_EQ(CDrawIono::GetCellSize(), c.cell);
        EXPECT_EQ(CDrawIono::GetTotalSize(), c.total);
        ASSERT_EQ(CDrawIono::List().GetSize(), c.columns * c.rows);
        // Row by row from the north-west corner.
        const CDrawIono* first = CDrawIono::List().GetAt(0);
        EXPECT_EQ(first->GetRect(), (RECT{55, 55, 55 + c.cell, 55 + c.cell}));
        // A cell's centre lies 1 degree in from the grid corner, and the next cell is 2 degrees
        // further east.
        EXPECT_DOUBLE_EQ(first->GetLongitude(), c.originWest + 1.0);
        EXPECT_DOUBLE_EQ(first->GetLatitude(), c.originNorth - 1.0);
        const CDrawIono* second = CDrawIono::List().GetAt(1);
        EXPECT_DOUBLE_EQ(second->GetLongitude(), c.originWest + 3.0);
        const CDrawIono* last = CDrawIono::List().GetAt(c.columns * c.rows - 1);
        EXPECT_EQ(last->GetRect().right, 55 + c.columns * c.cell);
        EXPECT_EQ(last->GetRect().bottom, 55 + c.rows * c.cell);
    }
    RECT map;
    CDrawIono::GetMapRect(&map);
    // After the loop the map reflects the last grid built, the globe: 180 * 4 by 90 * 4 pixels.
    EXPECT_EQ(map, (RECT{55, 55, 55 + 720, 55 + 360}));
}

TEST_F(IonoMapTest, LabelsOfTheDefaultZoneRunFromTheNorthWestCornerToTheEdges)
{
    CDrawIono::BuildGrid(-180, 80, -40, 0);
    const auto lat = Lines(true);
    // Latitude labels run from 80 down to 0 every 10 degrees, which makes nine of them. Ten
    // degrees is five 2-degree cells, so the labels sit 60 px apart down the left edge.
    ASSERT_EQ(lat.size(), 9u);
    for (std::size_t i = 0; i < lat.size(); ++i) {
        EXPECT_EQ(lat[i].second, 80 - 10 * int(i));
        EXPECT_EQ(lat[i].first.x, 55);
        EXPECT_EQ(lat[i].first.y, 55 + 12 * 5 * int(i));
    }
    const auto lon = Lines(false);
    // Longitude labels run from -180 to -40, which makes 15 of them; the last sits at 70 cells *
    // 12 px = 840 along the top.
    ASSERT_EQ(lon.size(), 15u);
    EXPECT_EQ(lon.front().second, -180);
    EXPECT_EQ(lon.back().second, -40);
    EXPECT_EQ(lon.back().first.x, 55 + 840);
    EXPECT_EQ(lon.back().first.y, 55);
}

TEST_F(IonoMapTest, OddEdgesStartTheLabelsThreeStepsIn)
{
    // The grid widens to -176 and 76, so the first multiples of 10 inside it are -170 and 70. Each
    // is 6 degrees, or three 13-px cells, from the corner.
    CDrawIono::BuildGrid(-175, 75, -35, 5);
    const auto lat = Lines(true);
    const auto lon = Lines(false);
    ASSERT_FALSE(lat.empty());
    ASSERT_FALSE(lon.empty());
    EXPECT_EQ(lat.front().second, 70);
    EXPECT_EQ(lat.front().first.y, 55 + 13 * 3);
    EXPECT_EQ(lat.back().second, 10);
    EXPECT_EQ(lon.front().second, -170);
    EXPECT_EQ(lon.front().first.x, 55 + 13 * 3);
    EXPECT_EQ(lon.back().second, -40);
}

// Two edges on one multiple of 10 (or worse) leave nothing to divide: no cells, no division.
TEST_F(IonoMapTest, ZeroSizedCoveragesGiveAnEmptyMap)
{
    // The cases are equal west and east, equal north and south, west beyond east, and all zero.
    const RECT rects[] = {{-100, 40, -100, 20}, {-100, 40, -60, 40}, {-99, 40, -100, 20}, {0, 0, 0, 0}};
    for (const RECT& r : rects) {
        CDrawIono::DestroyAll();
        CDrawIono::BuildGrid(r.left, r.top, r.right, r.bottom);
        EXPECT_EQ(CDrawIono::List().GetSize(), 0);
        // An empty grid keeps only the 82-px margin, and its map shrinks to a point at the corner.
        EXPECT_EQ(CDrawIono::GetTotalSize(), (SIZE{82, 82}));
        RECT map;
        CDrawIono::GetMapRect(&map);
        EXPECT_EQ(map, (RECT{55, 55, 55, 55}));
        EXPECT_TRUE(Lines(true).empty());
        EXPECT_TRUE(Lines(false).empty());
    }
    // UpdateAll over the empty list with no view; the test only needs it to return.
    CDrawIono::UpdateAll(nullptr);
}

TEST_F(IonoMapTest, DelaysAreRoundedSixteenthsBelow32Metres)
{
    // -100..-98 by 40..38 covers exactly one 2-degree cell.
    CDrawIono::BuildGrid(-100, 40, -98, 38);
    ASSERT_EQ(CDrawIono::List().GetSize(), 1);
    CDrawIono* cell = CDrawIono::List().GetAt(0);
    // The stored value is metres times 16, rounded. So 31.99 gives 511.84, stored as 512; 1.03
    // gives 16.48, stored as 16; 1 + 1/32 gives 16.5, stored as 17. A delay of 32 m and
    // kWaasNoDelay both store 0.
    const std::pair<double, int> cases[] = {{31.99, 512}, {1.03, 16}, {1.0 + 1.0 / 32, 17}, {32.0, 0},
                                            {kWaasNoDelay, 0}, {4.0, 64}};
    for (const auto& [metres, stored] : cases) {
        SetDelay(cell, metres);
        const int before = cell->GetDelay();
        // Update returns TRUE only when the stored value changes; for example, kWaasNoDelay after
        // 32.0 keeps 0 and returns FALSE.
        EXPECT_EQ(cell->Update(), stored != before ? TRUE : FALSE) << metres;
        EXPECT_EQ(cell->GetDelay(), stored) << metres;
    }
}

TEST_F(IonoMapTest, SquaresOfA12PixelCell)
{
    const RECT rc{100, 200, 112, 212};
    // A cell built directly from a rectangle, outside any grid, with its centre pixel at 106,206.
    CDrawIono cell(0.0, 0.0, &rc);
    struct Case {
        int fullScale;
        double metres;
        std::vector<Op> ops;
        RECT first; // the square, or the first pixel
    };
    // At full scale 128, 8 m (128 sixteenths) fills the 12-px cell, and 4 m (64) draws a 6-px
    // square around the centre. Below 1 m the cell draws one pixel for up to 5/16 m and two pixels
    // from 6/16 m. Halving the full scale to 64 makes 4 m fill the cell.
    const Case cases[] = {
        {128, 0.0, {}, {}},
        {128, 1 / 16.0, {Op::Pixel}, {106, 206, 106, 206}},
        {128, 5 / 16.0, {Op::Pixel}, {106, 206, 106, 206}},
        {128, 6 / 16.0, {Op::Pixel, Op::Pixel}, {105, 205, 105, 205}},
        {128, 15 / 16.0, {Op::Pixel, Op::Pixel}, {105, 205, 105, 205}},
        {128, 1.0, {Op::Rectangle}, {105, 205, 107, 207}},
        {128, 4.0, {Op::Rectangle}, {103, 203, 109, 209}},
        {128, 8.0, {Op::Rectangle}, {100, 200, 112, 212}},
        {64, 4.0, {Op::Rectangle}, {100, 200, 112, 212}},
    };
    for (const Case& c : cases) {
        // The full scale belongs to the whole family and persists from case to case, so every case
        // sets its own.
        CDrawIono::SetFullScale(c.fullScale);
        SetDelay(&cell, c.metres);
        // Update moves the delay from the source into the cell; Draw uses only what the cell has
        // stored.
        cell.Update();
        const auto ops = DrawOne(cell);
        std::vector<Op> kinds;
        for (const auto& op : ops)
            kinds.push_back(op.op);
        EXPECT_EQ(kinds, c.ops) << c.metres << " at " << c.fullScale;
        if (ops.empty())
            continue;
        EXPECT_EQ(ops[0].rc, c.first) << c.metres;
        if (ops[0].op == Op::Rectangle) {
            EXPECT_EQ(ops[0].pen, CDrawIono::kPen);
            EXPECT_EQ(ops[0].brush, CDrawIono::kBrush);
        } else {
            EXPECT_EQ(ops[0].color, kBlue);
        }
        if (ops.size() == 2) {
            // With two pixels the second is always the centre pixel.
            EXPECT_EQ(ops[1].rc, (RECT{106, 206, 106, 206}));
        }
    }
}

TEST_F(IonoMapTest, DrawingLeavesTheBlackPenAndTheCallersBrush)
{
    const RECT rc{0, 0, 12, 12};
    CDrawIono cell(0.0, 0.0, &rc);
    SetDelay(&cell, 4.0);
    cell.Update();
    platform::CRecordingSurface surface;
    const SBrush mine{false, RGB(1, 2, 3)};
    // The caller's brush is selected before drawing. Each Select call afterwards returns the
    // previous selection, which shows what Draw left selected.
    surface.SelectBrush(mine);
    CDrawDevice dc(surface);
    cell.Draw(dc);
    EXPECT_EQ(surface.SelectBrush(SBrush{}), mine);
    EXPECT_EQ(surface.SelectPen(SPen{}), (SPen{PS_SOLID, 1, RGB(0, 0, 0)}));
}

TEST_F(IonoMapTest, FullScaleBelowOneIsIgnored)
{
    CDrawIono::SetFullScale(88);
    // Zero and negative values leave the previous full scale in place.
    for (int bad : {0, -5})
        CDrawIono::SetFullScale(bad);
    EXPECT_EQ(CDrawIono::GetFullScale(), 88);
}

// A square beyond its cell invalidates what it drew, and a neighbour's repaint redraws it whole.
TEST_F(IonoMapTest, BigSquaresInvalidateAndRedrawBeyondTheirCells)
{
    // In a 5 by 5 grid listed row by row, index 12 is the centre cell and index 13 is its east
    // neighbour.
    CDrawIono::BuildGrid(-100, 40, -90, 30); // 5 x 5 cells
    const int c = CDrawIono::GetCellSize();
    CDrawIono* centre = CDrawIono::List().GetAt(12);
    CDrawIono* neighbour = CDrawIono::List().GetAt(13);
    const RECT cell = centre->GetRect();
    // 20 m is 320 sixteenths, so the square is 2.5 cells wide and spills past every edge of its
    // cell.
    SetDelay(centre, 20.0); // 2.5 times the full scale
    CRecordingView view;
    CDrawIono::UpdateAll(&view);
    ASSERT_EQ(view.invalidated.size(), 1u);
    const RECT big = view.invalidated[0];
    // The one invalidation reaches more than half a cell beyond each side of the centre cell.
    EXPECT_LT(big.left, cell.left - c / 2);
    EXPECT_GT(big.right, cell.right + c / 2);

    // The neighbour changes: its repaint (clip: its invalidation) draws the big square too.
    SetDelay(neighbour, 1.0);
    view.invalidated.clear();
    CDrawIono::UpdateAll(&view);
    ASSERT_EQ(view.invalidated.size(), 1u);
    // The surface is clipped to the neighbour's invalidation, as a repaint would be. DrawAll must
    // still draw the centre's square, because it overlaps that clip.
    platform::CRecordingSurface surface(8, 16, view.invalidated[0]);
    CDrawDevice dc(surface);
    CDrawIono::DrawAll(dc, dc.GetClipBox());
    bool bigDrawn = false;
    for (const auto& op : surface.Ops()) {
        bigDrawn = bigDrawn || (op.op == Op::Rectangle && op.rc.left < cell.left && op.rc.right > cell.right);
    }
    EXPECT_TRUE(bigDrawn);

    // Shrinking to 1 m invalidates where the big square was.
    SetDelay(centre, 1.0);
    view.invalidated.clear();
    CDrawIono::UpdateAll(&view);
    ASSERT_EQ(view.invalidated.size(), 1u);
    // The invalidation after shrinking covers the whole of the old big square, so no part of it is
    // left on screen.
    EXPECT_TRUE(RectContains(view.invalidated[0], big));
}

} // namespace
