/*
 * Every cell shares one list and one function-local state. BuildGrid rounds the requested
 * rectangle out to even degrees, sizes square cells to fit about 860 by 520 pixels and creates the
 * cells, which the list then owns. Update reads the delay source at a cell's centre and keeps the
 * bounds the old delay drew, so Invalidate can repaint the union of the old and new squares. The
 * line walks step through the same shared state with their own cursors.
 */
#include "elements/DrawIono.h"

#include "decode/IonoGrid.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kDefaultFullScale = 128; // 8 m
constexpr int kFitWidth = 860;
constexpr int kFitHeight = 520;

struct SIonoFamily {
    int fullScale = kDefaultFullScale;
    int mapWidth = kFitWidth;
    int mapHeight = kFitHeight;
    int west = 0;
    int north = 0;
    int columns = 0;
    int rows = 0;
    int cell = 0;
    int nextLongitude = 0;
    int nextLatitude = 0;
    CDrawIono::DelaySource source = WaasGetIonoDelay;
};

SIonoFamily& Family()
{
    static SIonoFamily family;
    return family;
}

RECT Join(const RECT& a, const RECT& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The square of a delay in a cell; `rectangle` false: one or two pixels at most.
struct SSquare {
    RECT r;
    bool rectangle;
};

// Scales the cell's side by delay/fullScale with rounding, then trims equal margins from the cell.
// Example: a 40-pixel cell, full scale 128 and delay 66 give a side of (2640 + 64) / 128 = 21 and
// margins of 9. That leaves a width of 22, which the odd-margin step cuts to 21. A delay above
// full scale gives negative margins, so the square grows past the cell.
SSquare SquareOf(const RECT& cell, int delay, int fullScale)
{
    const int w = cell.right - cell.left;
    const int h = cell.bottom - cell.top;
    const int sx = (delay * w + fullScale / 2) / fullScale;
    const int sy = (delay * h + fullScale / 2) / fullScale;
    RECT r = cell;
    const int dx = (w - sx) / 2;
    const int dy = (h - sy) / 2;
    r.left += dx;
    r.right -= dx;
    r.top += dy;
    r.bottom -= dy;
    // An odd margin leaves its extra pixel on the right and bottom.
    if (r.right - r.left > sx) {
        --r.right;
        --r.bottom;
    }
    return {r, r.right - r.left > 1 && r.bottom - r.top > 1};
}

} // namespace

TCellList<CDrawIono>& CDrawIono::List()
{
    static TCellList<CDrawIono> list;
    return list;
}

CDrawIono::CDrawIono(double latitude, double longitude, const RECT* cell)
    : m_longitude(longitude), m_latitude(latitude)
{
    if (cell)
        m_rect = *cell;
    m_oldBounds = m_rect;
    List().Add(this);
}

CDrawIono::~CDrawIono() { List().Remove(this); }

RECT CDrawIono::DrawnBounds(int delay) const
{
    const SSquare s = SquareOf(m_rect, delay, Family().fullScale);
    if (s.rectangle)
        return Join(m_rect, s.r);
    if (delay == 0)
        return m_rect;
    // The pixels (left, top) and, for a non-empty square, (right, bottom).
    return Join(m_rect, {s.r.left, s.r.top, std::max(s.r.left, s.r.right) + 1, std::max(s.r.top, s.r.bottom) + 1});
}

BOOL CDrawIono::Update()
{
    // The delay is stored in 1/16 m with rounding, e.g. 2.5 m gives int(40 + 0.5) = 40. Negative
    // values also give 0.
    const double d = Family().source(m_longitude, m_latitude);
    // No delay (9999) and delays of 32 m and more show as an empty cell.
    const int delay = d < 32.0 && d >= 0.0 ? int(d * 16 + 0.5) : 0;
    if (delay == m_delay)
        return FALSE;
    // This must be taken before m_delay changes, because it is the area to erase when the square
    // shrinks or disappears.
    m_oldBounds = DrawnBounds(m_delay);
    m_delay = delay;
    return TRUE;
}

void CDrawIono::Invalidate(IDrawWindow* view)
{
    if (view)
        view->InvalidateRect(Join(m_oldBounds, DrawnBounds(m_delay)), TRUE);
}

BOOL CDrawIono::Intersects(RECT r) const { return IntersectRect(nullptr, DrawnBounds(m_delay), r); }

void CDrawIono::Draw(CDrawDevice& dc)
{
    IDrawSurface* s = dc.Surface();
    if (!s)
        return;
    const SSquare square = SquareOf(m_rect, m_delay, Family().fullScale);
    const RECT& r = square.r;
    // The pen is not saved; it is reset to the stock black pen afterwards, while the brush is
    // restored from oldBrush.
    s->SelectPen(kPen);
    const SBrush oldBrush = s->SelectBrush(kBrush);
    // A square too thin for Rectangle draws its top-left pixel, plus the bottom-right one when it
    // has any area. A zero delay draws nothing.
    if (square.rectangle)
        s->Rectangle(r.left, r.top, r.right, r.bottom);
    else if (m_delay != 0) {
        s->SetPixel(r.left, r.top, kPen.color);
        if (!IsRectEmpty(r))
            s->SetPixel(r.right, r.bottom, kPen.color);
    }
    s->SelectStockPen(BLACK_PEN);
    s->SelectBrush(oldBrush);
}

void CDrawIono::BuildGrid(int west, int north, int east, int south)
{
    SIonoFamily& f = Family();
    // Even degrees: west rounded down, north up (two's complement, so -175 gives -176).
    const int west0 = west & ~1;
    // Example: north 51 becomes 52; north 50 stays 50.
    const int north0 = (north + 1) & ~1;
    f.west = f.nextLongitude = west0;
    f.north = f.nextLatitude = north0;
    // Rounds to the nearest whole number of steps, in 64 bits so extreme inputs cannot overflow.
    // Example: west -176 and east -65 give (1 + 111) / 2 = 56 columns; north 52 and south 20 give
    // 16 rows.
    const long long columns = (kStep / 2 + static_cast<long long>(east) - west0) / kStep;
    const long long rows = (kStep / 2 + static_cast<long long>(north0) - south) / kStep;
    // Without a whole step across and down there is nothing to divide.
    if (static_cast<long long>(east) - west0 < 1 || static_cast<long long>(north0) - south < 1 || columns < 1 ||
        rows < 1 || columns > 360 / kStep || rows > 180 / kStep) {
        // A rejected rectangle, which includes one of more than 180 columns or 90 rows, leaves an
        // empty grid. The line walks then return FALSE at once and the map is 0 x 0.
        f.columns = f.rows = f.cell = 0;
        f.mapWidth = f.mapHeight = 0;
        return;
    }
    f.columns = int(columns);
    f.rows = int(rows);
    // One cell size is averaged from the width fit and the height fit. Example: (860/56 + 520/16)
    // >> 1 = (15 + 32) >> 1 = 23 pixels, so the map is 1288 by 368.
    f.cell = (kFitWidth / f.columns + kFitHeight / f.rows) >> 1;
    f.mapWidth = f.columns * f.cell;
    f.mapHeight = f.rows * f.cell;
    const int c = f.cell;
    for (int i = 0; i < f.rows; ++i)
        for (int j = 0; j < f.columns; ++j) {
            const RECT rc{kMapLeft + j * c, kMapTop + i * c, kMapLeft + (j + 1) * c, kMapTop + (i + 1) * c};
            // Centres lie half a step inside their square; in the example, row 0 column 0 is at
            // latitude 51, longitude -175.
            new CDrawIono(north0 - kStep * i - kStep / 2.0, west0 + kStep * j + kStep / 2.0, &rc); // the list owns it
        }
}

void CDrawIono::UpdateAll(IDrawWindow* view) { List().UpdateAll(view); }

void CDrawIono::DrawAll(CDrawDevice& dc, const RECT& clip) { List().DrawAll(dc, clip); }

void CDrawIono::DestroyAll() { List().DestroyAll(); }

int CDrawIono::GetFullScale() { return Family().fullScale; }

void CDrawIono::SetFullScale(int scale)
{
    if (scale >= 1)
        Family().fullScale = scale;
}

void CDrawIono::GetMapRect(RECT* out)
{
    if (out)
        *out = {kMapLeft, kMapTop, kMapLeft + Family().mapWidth, kMapTop + Family().mapHeight};
}

SIZE CDrawIono::GetTotalSize() { return {Family().mapWidth + 82, Family().mapHeight + 82}; }

BOOL CDrawIono::NextLatitudeLine(BOOL first, POINT* at, int* latitude)
{
    SIonoFamily& f = Family();
    if (f.rows == 0 || f.columns == 0)
        return FALSE; // an empty map has no lines
    // Walks south from the north edge to the next multiple of 10. Example: north 52 gives 50 at k
    // = 1, and the next call gives 40 at k = 6, because each call stores the value one step below.
    int v = first ? f.north : f.nextLatitude;
    while (v % 10 != 0)
        v -= kStep;
    const int k = (f.north - v) / kStep;
    if (latitude)
        *latitude = v;
    if (at)
        *at = {kMapLeft, kMapTop + f.cell * k};
    f.nextLatitude = v - kStep;
    // Returns FALSE once k passes the row count; latitude and at are written even then.
    return k <= f.rows ? TRUE : FALSE;
}

BOOL CDrawIono::NextLongitudeLine(BOOL first, POINT* at, int* longitude)
{
    SIonoFamily& f = Family();
    if (f.rows == 0 || f.columns == 0)
        return FALSE;
    // Same walk eastward. West -176 gives -170 at k = 3, since C++ remainders keep the sign and
    // -176 % 10 is -6.
    int v = first ? f.west : f.nextLongitude;
    while (v % 10 != 0)
        v += kStep;
    const int k = (v - f.west) / kStep;
    if (longitude)
        *longitude = v;
    if (at)
        *at = {kMapLeft + f.cell * k, kMapTop};
    f.nextLongitude = v + kStep;
    return k <= f.columns ? TRUE : FALSE;
}

int CDrawIono::GetColumns() { return Family().columns; }
int CDrawIono::GetRows() { return Family().rows; }
int CDrawIono::GetCellSize() { return Family().cell; }
int CDrawIono::GetWest() { return Family().west; }
int CDrawIono::GetNorth() { return Family().north; }

CDrawIono::DelaySource CDrawIono::SetDelaySource(DelaySource source)
{
    return std::exchange(Family().source, source ? source : WaasGetIonoDelay);
}

void CDrawIono::ResetFamily()
{
    DestroyAll();
    const DelaySource source = Family().source;
    Family() = SIonoFamily{};
    Family().source = source;
}
