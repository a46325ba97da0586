/*
 * Keeps samples as precomputed pixel points in a buffer sized by SetParams, mapping sample index
 * and value to pixels through XOf and YOf. Both use the layout that CalcLayout derives from the
 * client rectangle. AddPoint appends, and when the buffer fills it drops the oldest m_shift points
 * and slides the rest left. OnPaint draws the frame, texts and axes, then the line, breaking it
 * wherever a point lies outside the plot band.
 */
#include "elements/GenPlot.h"

#include "platform/Format.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Pixels beyond the int range are pinned to INT_MIN or INT_MAX.
int ClampToInt(long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// The dot of a marked sample: 4 pixels across, about the sample.
RECT DotRect(const SGenPlotPoint& p) { return {p.x - 2, p.y - 2, p.x + 2, p.y + 2}; }

} // namespace

CGenPlot::CGenPlot() : m_font(*MakeLogFont(14, 0, TRUE))
{
    m_pen.style = PS_SOLID;
    m_pen.width = 1;
    m_pen.color = RGB(0, 0, 255);
}

CGenPlot::~CGenPlot() = default;

// Products first, then a division that truncates toward zero; 64 bits so a wild value cannot wrap.
int CGenPlot::XOf(long long n) const
{
    // Example: origin 35, width 500, range 110 and sample 55 give 35 + 27500/110 = 285.
    return m_xRange > 0 ? ClampToInt(m_originX + n * m_plotWidth / m_xRange) : m_originX;
}

int CGenPlot::YOf(long long v) const
{
    return m_yRange > 0 ? ClampToInt(m_baselineY - v * m_halfHeight / m_yRange) : m_baselineY;
}

void CGenPlot::SetParams(const char* title, const char* legend, unsigned points, unsigned yMax, unsigned scale,
                         int xTick, unsigned yTick, BOOL positiveOnly)
{
    m_points.reset();
    const unsigned yRange = yMax * scale;
    unsigned tick = yTick * scale;
    // A tick of zero, or one above half the range, falls back to a quarter of the range. Example:
    // yMax 10 and scale 100 give a range of 1000; yTick 3 keeps 300, while yTick 0 or 6 gives 250.
    if (tick == 0 || tick > (yRange >> 1))
        tick = yRange >> 2;
    m_yRange = int(yRange);
    m_scale = int(scale);
    // A chart of fewer than 10 points would never drop any and run past its array.
    m_shift = std::max(1, int(points / 10));
    // Adds ten percent of spare positions: 100 points give 110 positions in an array of 111, and
    // scrolling drops 10 at a time.
    m_xRange = int(points + points / 10);
    m_points = std::make_unique<SGenPlotPoint[]>(std::size_t(m_xRange) + 1);
    m_count = 0;
    m_positiveOnly = positiveOnly;
    m_yStart = positiveOnly ? 0 : -m_yRange;
    m_xTick = xTick;
    m_yTick = int(tick);
    if (m_window) {
        m_clientRect = m_window->GetClientRect();
        // CalcLayout shrinks m_plotRect in place, so it must start from the client rectangle each
        // time.
        m_plotRect = m_clientRect;
        CalcLayout();
    }
    m_title = title ? title : "";
    m_legend = legend ? legend : "";
}

void CGenPlot::CalcLayout()
{
    m_plotRect.left += 5 + 30;
    m_plotRect.top += 5 + 15;
    m_plotRect.right -= 5 + 35;
    m_plotRect.bottom -= 5;
    m_originX = m_plotRect.left;
    m_halfHeight = (m_plotRect.bottom - m_plotRect.top) / 2;
    m_baselineY = m_plotRect.top + m_halfHeight;
    m_plotWidth = m_plotRect.right - m_plotRect.left;
    // For positive-only charts the baseline is the bottom edge and the whole height spans 0 to the
    // range.
    if (m_positiveOnly) {
        // Raised, not lowered: the axis and the legend under it stay inside the window.
        m_plotRect.bottom -= 15;
        m_baselineY = m_plotRect.bottom;
        m_halfHeight = m_plotRect.bottom - m_plotRect.top;
    }
}

void CGenPlot::AddPoint(int value, BOOL marker)
{
    // A chart of no positions has nowhere to keep a sample (and nothing to scroll).
    if (!m_points || m_xRange < 1)
        return;
    SGenPlotPoint& p = m_points[std::size_t(m_count)];
    p.x = XOf(m_count);
    p.y = YOf(value);
    p.marker = marker;
    ++m_count;
    if (m_count < m_xRange)
        return;
    m_count = m_xRange - m_shift;
    // Example: with 110 positions and a shift of 10, the count drops to 100 and the 100 newest
    // points move to the front. dx then moves them so the first sits on the origin, and the next
    // sample lands at XOf(100).
    std::memmove(&m_points[0], &m_points[std::size_t(m_shift)], sizeof(SGenPlotPoint) * std::size_t(m_count));
    const int dx = m_originX - m_points[0].x;
    for (int i = 0; i < m_count; ++i)
        m_points[std::size_t(i)].x += dx;
    if (m_window)
        m_window->InvalidateRect(nullptr, TRUE);
}

void CGenPlot::OnPaint(IDrawSurface& dc)
{
    DrawAxes(dc);
    DrawData(dc);
}

void CGenPlot::DrawAxes(IDrawSurface& dc)
{
    if (!m_points)
        return;
    const LOGFONT oldFont = dc.SelectFont(m_font);
    const int h = dc.GetTextExtent("8").cy;
    const int oldMode = dc.SetBkMode(TRANSPARENT);

    dc.Rectangle(m_clientRect.left, m_clientRect.top, m_clientRect.right, m_clientRect.bottom);
    if (!m_title.empty()) {
        dc.SetTextAlign(TA_CENTER);
        dc.TextOut((m_clientRect.left + m_clientRect.right) / 2, m_clientRect.top + 4, m_title);
    }
    if (!m_legend.empty()) {
        dc.SetTextAlign(TA_RIGHT);
        dc.TextOut(m_clientRect.right - 4, m_baselineY, m_legend);
    }

    dc.MoveTo(XOf(0), YOf(0));
    dc.LineTo(XOf(m_xRange), YOf(0));
    const int xStep = std::max(1, m_xTick);
    for (long long n = 0; n <= m_xRange; n += xStep) {
        dc.MoveTo(XOf(n), m_baselineY - 2);
        dc.LineTo(XOf(n), m_baselineY + 3);
    }

    dc.MoveTo(m_originX, YOf(m_yStart));
    dc.LineTo(m_originX, YOf(m_yRange));

    dc.SetTextAlign(TA_RIGHT);
    const int scale = std::max(1, m_scale);
    // Labels get decimals only when ticks fall between whole units and the range is under 50
    // units. Example: scale 100, tick 250 and range 1000 give labels 0.00, 2.50, 5.00 and so on.
    const bool decimals = m_yTick % scale != 0 && m_yRange < 50LL * scale;
    const int yStep = std::max(1, m_yTick);
    for (long long v = m_yStart; v <= m_yRange; v += yStep) {
        const int py = YOf(v);
        dc.MoveTo(m_originX - 2, py);
        dc.LineTo(m_originX + 3, py);
        const std::string label =
            decimals ? Format("%.2lf", double(v) / scale) : Format("%d", int(v / scale));
        dc.TextOut(m_originX - 3, py - h / 2, label);
    }

    dc.SelectFont(oldFont);
    dc.SetBkMode(oldMode);
}

void CGenPlot::DrawDot(IDrawSurface& dc, const SGenPlotPoint& p)
{
    const SBrush oldBrush = dc.SelectStockBrush(BLACK_BRUSH);
    const RECT r = DotRect(p);
    dc.Ellipse(r.left, r.top, r.right, r.bottom);
    dc.SelectBrush(oldBrush);
}

void CGenPlot::DrawData(IDrawSurface& dc)
{
    if (!m_points || m_count <= 0)
        return;
    dc.MoveTo(m_points[0].x, m_points[0].y);
    const SPen oldPen = dc.SelectPen(m_pen);
    bool penUp = true;
    for (int i = 0; i < m_count; ++i) {
        const SGenPlotPoint& p = m_points[std::size_t(i)];
        // An out-of-band point lifts the pen so the line does not cross the frame, and the next
        // in-band point starts a new run.
        if (!InBand(p)) {
            dc.MoveTo(p.x, p.y);
            penUp = true;
            continue;
        }
        if (penUp)
            dc.MoveTo(p.x, p.y);
        else
            dc.LineTo(p.x, p.y);
        penUp = false;
        if (p.marker)
            DrawDot(dc, p);
    }
    dc.SelectPen(oldPen);
}

void CGenPlot::DrawLastSegment()
{
    if (!m_points || m_count < 2 || !m_window)
        return;
    const SGenPlotPoint& last = m_points[std::size_t(m_count) - 1];
    const SGenPlotPoint& prev = m_points[std::size_t(m_count) - 2];
    if (!InBand(last))
        return;
    // What the paint will draw new: the segment (when it has one) and the dot, with a pixel to spare
    // for the pen on every side.
    RECT r = DotRect(last);
    if (InBand(prev)) {
        r.left = std::min(r.left, prev.x);
        r.top = std::min(r.top, prev.y);
        r.right = std::max(r.right, prev.x);
        r.bottom = std::max(r.bottom, prev.y);
    }
    // Adds room for the pen: one pixel on the left and top, and two on the right and bottom since
    // RECT's right and bottom are exclusive.
    r.left -= 1;
    r.top -= 1;
    r.right += 2;
    r.bottom += 2;
    m_window->InvalidateRect(&r, FALSE);
}

void CGenPlot::OnSize(UINT, int cx, int cy)
{
    // The layout follows the new size, but points already stored keep the y positions and spacing
    // they were given until they scroll out.
    m_clientRect = {0, 0, cx, cy};
    m_plotRect = m_clientRect;
    CalcLayout();
    if (m_window)
        m_window->InvalidateRect(nullptr, TRUE);
}
