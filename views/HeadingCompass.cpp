/*
 * Turns NMEA heading lines into a compass needle and draws the compass with its text on an
 * abstract drawing surface. ReadNewLines walks the decoder's history ring from the position
 * StartReading set and passes each line to TakeLine. TakeLine prefers HDT headings over VTG
 * courses, moves the needle, and grows the region that needs repainting. OnTimer and OnDestroy
 * share m_switchedOn, so the off-commands follow only an earlier set of on-commands. Draw depends
 * on the geometry the constructor derives from m_circle.
 */
#include "views/HeadingCompass.h"

#include "decode/TextDecoders.h"
#include "platform/Format.h"
#include "platform/Numbers.h"
#include "shell/AutoConfigure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Degrees to radians, with the factor the needle was always drawn with.
constexpr double kRadiansPerDegree = 0.017453292522222223;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr SPen Pen(int width, COLORREF color) { return SPen{PS_SOLID, width, color}; }
constexpr SBrush Brush(COLORREF color) { return SBrush{false, color}; }

RECT Union(const RECT& a, const RECT& b)
{
    // The smallest rectangle covering both, so the old needle's area is repainted together with
    // the new one.
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

} // namespace

CHeadingCompass::CHeadingCompass()
{
    const RECT& c = m_circle;
    // For the default circle {30,30,330,330}: centre (180,180) with radius 150.
    m_cx = (c.left + c.right) / 2;
    m_cy = (c.top + c.bottom) / 2;
    m_rx = (c.right - c.left) / 2;
    const int ry = (c.bottom - c.top) / 2;
    // Pairs of inner and outer tick ends, each 4 pixels either side of the rim, for N, E, S and W
    // in that order; the odd entries are the outer ends that Draw puts the letters against.
    const POINT ticks[8] = {{m_cx, m_cy - ry + 4}, {m_cx, m_cy - ry - 4}, {m_cx + m_rx - 4, m_cy},
                            {m_cx + m_rx + 4, m_cy}, {m_cx, m_cy + ry - 4}, {m_cx, m_cy + ry + 4},
                            {m_cx - m_rx + 4, m_cy}, {m_cx - m_rx - 4, m_cy}};
    std::copy(std::begin(ticks), std::end(ticks), m_ticks);
    m_needleRegion = ComputeNeedle(0.0);
}

double CHeadingCompass::ParseHeading(std::string_view field)
{
    double v = 0.0;
    if (!platform::ReadLeadingNumber(field, v))
        return 0.0;
    // fmod keeps the sign, so -90 gives -90, then 270 after adding 360; 725 gives 5.
    double h = std::fmod(v, 360.0);
    if (h < 0.0)
        h += 360.0;
    // A tiny negative angle rounds up to 360 itself; -0 would read "-0.0".
    if (!(h < 360.0))
        h = 0.0;
    // Adding +0.0 turns a -0.0 (from a field of "-0") into +0.0.
    return h + 0.0;
}

POINT CHeadingCompass::PointAt(double degrees, int length) const
{
    const double a = degrees * kRadiansPerDegree;
    // Screen y grows downward, so cosine is subtracted to point 0 degrees up. The int casts
    // truncate toward zero.
    return {m_cx + int(std::sin(a) * length), m_cy - int(std::cos(a) * length)};
}

RECT CHeadingCompass::ComputeNeedle(double heading)
{
    m_heading = heading;
    const int r = m_rx;
    // The side points are two thirds of the radius out. With heading 0 and r=150, the points are
    // (180,180), (174,81), (180,30), (186,81), (180,180), giving a returned region of
    // {172,28,188,182}.
    const int s = (2 * r) / 3;
    const POINT centre{m_cx, m_cy};
    m_needle[0] = centre;
    m_needle[1] = PointAt(heading - 4.0, s);
    m_needle[2] = PointAt(heading, r);
    m_needle[3] = PointAt(heading + 4.0, s);
    m_needle[4] = centre;
    RECT bounds{centre.x, centre.y, centre.x, centre.y};
    for (int i = 1; i <= 3; ++i) {
        bounds.left = std::min(bounds.left, m_needle[i].x);
        bounds.top = std::min(bounds.top, m_needle[i].y);
        bounds.right = std::max(bounds.right, m_needle[i].x);
        bounds.bottom = std::max(bounds.bottom, m_needle[i].y);
    }
    return {bounds.left - 2, bounds.top - 2, bounds.right + 2, bounds.bottom + 2};
}

BOOL CHeadingCompass::TakeLine(std::string_view line)
{
    // An HDT line arms the hold, so the next 20 VTG lines are dropped.
    if (line.find("HEHDT") != std::string_view::npos || line.find("GPHDT") != std::string_view::npos) {
        m_hold = kVtgHold;
    } else if (line.find("GPVTG") != std::string_view::npos) {
        if (m_hold > 0) {
            --m_hold;
            return FALSE;
        }
    } else {
        return FALSE;
    }
    // Any line that gets this far (HDT, or VTG past the hold) restarts the countdown, even if its
    // field is empty, so the timer asks for the sentences only while none arrive.
    m_countdown = kTimerTurns;
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos)
        return FALSE;
    const std::string_view field = line.substr(comma + 1);
    // The line keeps its CR LF: a field that ends there is empty too.
    if (field.empty() || field[0] == ',' || field[0] == '\r' || field[0] == '\n')
        return FALSE;
    // The old region is kept in the union so that the previous needle gets erased when the view
    // repaints it.
    m_needleRegion = Union(ComputeNeedle(ParseHeading(field)), m_needleRegion);
    return TRUE;
}

BOOL CHeadingCompass::ReadNewLines()
{
    std::vector<char> text(4096);
    BOOL changed = FALSE;
    while (theDataObjectNMEA.GetHistoryText(m_historyIndex, text.data(), int(text.size()))) {
        // The index wraps around the decoder's history ring and stops at the first entry
        // GetHistoryText does not supply.
        m_historyIndex = (m_historyIndex + 1) % CDataObjectRoot::kHistoryDepth;
        if (TakeLine(std::string_view(text.data(), std::strlen(text.data()))))
            changed = TRUE;
    }
    return changed;
}

void CHeadingCompass::SendPair(const Sender& send, bool on)
{
    static constexpr std::string_view kOn[2] = {"$JASC,GPVTG,1\r", "$JASC,HEHDT,1\r"};
    static constexpr std::string_view kOff[2] = {"$JASC,GPVTG,0\r", "$JASC,HEHDT,0\r"};
    // The VTG command is sent before the HDT command, both on and off.
    for (std::string_view command : on ? kOn : kOff)
        send(command);
}

void CHeadingCompass::OnTimer(BOOL mainWindowExists, const Sender& send)
{
    // From the initial 3, the fourth call sends; after that, every sixth call with no heading
    // lines in between.
    if (m_countdown != 0) {
        --m_countdown;
        return;
    }
    m_countdown = kTimerTurns;
    // The countdown restarts even when nothing can be sent.
    if (!theAutoConfigure || !mainWindowExists)
        return;
    // Set even when no port took them.
    SendPair(send, true);
    m_switchedOn = TRUE;
}

void CHeadingCompass::OnDestroy(BOOL mainWindowExists, const Sender& send)
{
    // Without an earlier OnTimer send, nothing is turned off.
    if (!theAutoConfigure || !m_switchedOn || !mainWindowExists)
        return;
    SendPair(send, false);
    m_switchedOn = FALSE;
}

std::string CHeadingCompass::HeadingText() const
{
    // A heading just short of 360 rounds up to it; the same direction reads 0.0.
    std::string value = Format("%.1f", m_heading);
    // For example, 359.96 prints as "360.0" and is shown as "0.0".
    if (value == "360.0")
        value = "0.0";
    return "HEADING=" + value + '\xB0';
}

void CHeadingCompass::Draw(IDrawSurface& dc, const RECT& clip)
{
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kRed);
    dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
    dc.TextOut(m_ticks[1].x, m_ticks[1].y, "N");
    dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    dc.TextOut(m_ticks[3].x + 3, m_ticks[3].y + 3, "E");
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.TextOut(m_ticks[5].x, m_ticks[5].y, "S");
    dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
    dc.TextOut(m_ticks[7].x - 3, m_ticks[7].y + 3, "W");

    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TextOut(m_textRect.left, m_textRect.top, HeadingText());
    // The height is still kTextHeight only until the first paint measures the text, so the
    // rectangle is sized once.
    if (m_textRect.bottom - m_textRect.top == kTextHeight) {
        // The widest text the heading can give, so a later one never outgrows what is repainted.
        const SIZE size = dc.GetTextExtent("HEADING=888.8\xB0");
        m_textRect.right = m_textRect.left + size.cx;
        m_textRect.bottom = m_textRect.top + size.cy;
    }

    // The circle and the ticks are drawn only when the painted area overlaps the circle.
    const bool circle = IntersectRect(nullptr, m_circle, clip);
    if (circle) {
        const SPen oldPen = dc.SelectPen(Pen(2, kBlue));
        const SBrush oldBrush = dc.SelectStockBrush(NULL_BRUSH);
        dc.Ellipse(m_circle.left, m_circle.top, m_circle.right, m_circle.bottom);
        dc.SelectPen(Pen(2, kRed));
        for (int i = 0; i < 8; i += 2) {
            dc.MoveTo(m_ticks[i].x, m_ticks[i].y);
            dc.LineTo(m_ticks[i + 1].x, m_ticks[i + 1].y);
        }
        dc.SelectPen(oldPen);
        dc.SelectBrush(oldBrush);
    }
    if (IntersectRect(nullptr, m_needleRegion, clip)) {
        const SPen oldPen = dc.SelectPen(Pen(1, kBlue));
        const SBrush oldBrush = dc.SelectBrush(Brush(kBlue));
        dc.Polygon(m_needle, 5);
        dc.SelectPen(oldPen);
        dc.SelectBrush(oldBrush);
    }
    // The red centre dot is painted after the needle so it covers the needle's base. With the
    // default circle, dx=dy=145, giving a dot of {175,175,185,185}.
    if (circle) {
        const SPen oldPen = dc.SelectPen(Pen(1, kRed));
        const SBrush oldBrush = dc.SelectBrush(Brush(kRed));
        const int dx = (m_circle.right - m_circle.left) / 2 - 5;
        const int dy = (m_circle.bottom - m_circle.top) / 2 - 5;
        dc.Ellipse(m_circle.left + dx, m_circle.top + dy, m_circle.right - dx, m_circle.bottom - dy);
        dc.SelectPen(oldPen);
        dc.SelectBrush(oldBrush);
    }
}
