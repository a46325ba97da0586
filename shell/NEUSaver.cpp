/*
 * Records the solution's north, east and up error as a ring of scaled integer points and holds the
 * plot settings around it. OnNavData thins message 1 fixes by time, and AddSample turns one into
 * an error against the user location, stores it and posts its slot to the view. A reader calls
 * ResetReadIndex, then ReadNext until FALSE. Configure rebuilds the ring from the settings and
 * carries the old points over, and the settings functions and the graph dialog move the two plot
 * globals to and from the profile.
 */
#include "shell/NEUSaver.h"

#include "decode/BinaryDecoders.h"
#include "decode/GpsTime.h"
#include "decode/MsgLayouts.h"
#include "decode/UserLocation.h"
#include "platform/DataExchange.h"
#include "platform/Format.h"
#include "platform/Numbers.h"
#include "platform/Messages.h"
#include "platform/Profile.h"

#include <algorithm>
#include <cmath>

CNEUSaver theNEUSaver;
int theNEUPlotMinutes = 30;
int theNEUPlotMaxTenths = 50;

namespace {

constexpr const char* kSection = "PlotSettings";
constexpr double kMinMeters = 0.1;
constexpr double kMaxMeters = 2000.0;
constexpr double kMinMinutes = 1.0;
constexpr double kMaxMinutes = 1440.0;

} // namespace

CNEUSaver::~CNEUSaver() = default;

// The ring holds at most 1000 points, so the seconds per point double until the span fits: 30
// minutes is 1800 s, halved once to 900 points of 2 s; 1440 minutes needs seven halvings, giving
// 675 points of 128 s.
BOOL CNEUSaver::Configure(int scale, int minutes, int maxTenths)
{
    const int oldCapacity = m_capacity;
    const int oldWrite = m_writeIndex;
    // Moving the read index to the oldest point first gives the start of the points to carry over.
    ResetReadIndex();
    int from = m_readIndex;

    // A stored "Minutes" is used as it stands, so the arithmetic must not overflow.
    std::int64_t n = std::int64_t(std::max(minutes, 1)) * 60;
    std::int64_t secondsPerPoint = 1;
    while (n > 1000) {
        n >>= 1;
        secondsPerPoint <<= 1;
    }
    m_capacity = int(n);
    m_secondsPerPoint = secondsPerPoint;
    m_scale = scale;
    // Spacing just under the period lets a fix that arrives a little early still count: at 2 s per
    // point, a 1.9 s step is accepted.
    m_minimumSpacing = double(secondsPerPoint) - 0.1;

    // Below one metre the range stays in tenths and the plot shows metres times 10 (7 tenths is a
    // range of 7); from one metre up it is rounded to whole metres, 50 tenths giving 5 and 55
    // giving 6.
    if (maxTenths < 10) {
        m_metersX10 = TRUE;
        m_range = maxTenths;
    } else {
        m_metersX10 = FALSE;
        m_range = int((std::int64_t(maxTenths) + 5) / 10);
    }
    if (m_range < 1)
        m_range = 1;

    std::unique_ptr<SNEUPoint[]> old = std::move(m_points);
    // One slot beyond the capacity is allocated; Store and the read index use only the first
    // capacity slots.
    m_points = std::make_unique<SNEUPoint[]>(std::size_t(m_capacity) + 1);
    m_writeIndex = 0;
    m_readIndex = 0;
    m_wrapped = FALSE;
    m_unread = 0;
    // On the first call there is no old ring to carry; later, more old points than the new
    // capacity wrap the new ring and only the newest remain.
    if (old) {
        while (from != oldWrite) {
            Store(old[std::size_t(from)]);
            from = (from + 1) % oldCapacity;
        }
    }
    // The carried points are all unread; a reader starts again from ResetReadIndex.
    return m_points ? TRUE : FALSE;
}

// Once the write index wraps, each store overwrites the oldest point; the unread count stops at
// the capacity.
void CNEUSaver::Store(const SNEUPoint& p)
{
    m_points[std::size_t(m_writeIndex)] = p;
    if (++m_writeIndex >= m_capacity) {
        m_writeIndex = 0;
        m_wrapped = TRUE;
    }
    if (m_unread < m_capacity)
        ++m_unread;
}

BOOL CNEUSaver::OnNavData()
{
    const BYTE* d = theDataObjectBinaryMsg1.Data();
    const double t = layout::msg1::Seconds(d);
    // A time outside the week or a position that is no number stores nothing and moves no time stamp:
    // a kept impossible time would put every later fix behind it.
    if (!IsTimeOfWeek(t) || !std::isfinite(layout::msg1::Latitude(d)) || !std::isfinite(layout::msg1::Longitude(d)) ||
        !std::isfinite(layout::msg1::Height(d)))
        return FALSE;
    // Adding a week when the step is more than half a week back carries it over the week's end:
    // from 604790 s to 5 s is 15 s.
    double dt = t - m_lastTime;
    if (dt < -302400.0)
        dt += 604800.0;
    // A time behind the last one (a replay, a recording after live data, or one bad frame ahead)
    // starts the spacing anew: waiting for the clock to catch up would hold the plot for as long.
    if (dt >= 0.0 && m_minimumSpacing > dt)
        return FALSE;
    // The time stamp moves even when AddSample then stores nothing, so spacing counts from this
    // fix.
    m_lastTime = t;
    return AddSample();
}

BOOL CNEUSaver::AddSample()
{
    // No point without a ring or a loaded user location, since the error is measured against that
    // location.
    if (!m_points || !theUserLocation.loaded)
        return FALSE;
    const BYTE* d = theDataObjectBinaryMsg1.Data();
    const SLocationError e = ErrorFromLocation(theUserLocation, layout::msg1::Latitude(d), layout::msg1::Longitude(d),
                                               double(layout::msg1::Height(d)));
    const double north = e.north, east = e.east, up = e.up;
    // A non-finite error stores nothing and leaves the current north, east and up values as they
    // were.
    if (!std::isfinite(north) || !std::isfinite(east) || !std::isfinite(up))
        return FALSE;
    m_north = north;
    m_east = east;
    m_up = up;

    // Each error is clamped to the range or 1000 m, whichever is larger, then scaled and rounded:
    // 1.234 m at scale 16 becomes int(197.44 + 0.5) = 197.
    const double limit = std::max(double(m_range), 1000.0);
    const auto scaled = [&](double v) { return int(std::clamp(v, -limit, limit) * m_scale * 10.0 + 0.5); };
    // The slot is taken before Store advances the write index, so the message names the point just
    // written.
    const int index = m_writeIndex;
    Store({scaled(north), scaled(east), scaled(up)});
    if (m_view)
        PostMessage(m_view, WM_DATAOBJECT_UPDATE, WPARAM(index), LPARAM(&m_points[std::size_t(index)]));
    return TRUE;
}

void CNEUSaver::ResetReadIndex()
{
    // After a wrap the slot at the write index is the next to be overwritten, so reading starts
    // one past it with capacity minus one points: capacity 900 and write index 10 give read index
    // 11 and 899 unread.
    if (m_wrapped) {
        m_readIndex = m_writeIndex + 1;
        if (m_readIndex == m_capacity)
            m_readIndex = 0;
        m_unread = m_capacity - 1;
    } else {
        m_readIndex = 0;
        m_unread = m_writeIndex;
    }
}

BOOL CNEUSaver::ReadNext(SNEUPoint* out)
{
    // Read and write indexes meeting means nothing is unread.
    if (!m_points || m_readIndex == m_writeIndex || !out)
        return FALSE;
    ConvertPoint(&m_points[std::size_t(m_readIndex)], out);
    m_readIndex = (m_readIndex + 1) % m_capacity;
    if (m_unread > 0)
        --m_unread;
    return TRUE;
}

SNEUPoint* CNEUSaver::ConvertPoint(const SNEUPoint* stored, SNEUPoint* out) const
{
    // Stored values are metres times scale times 10; in whole-metre mode the 10 is divided out
    // with integer truncation, 197 becoming 19.
    if (m_metersX10)
        *out = *stored;
    else
        *out = {stored->north / 10, stored->east / 10, stored->up / 10};
    return out;
}

// ---- settings -------------------------------------------------------------------------------------

void LoadPlotSettings()
{
    // Minutes is taken as stored, with no range check.
    theNEUPlotMinutes = theProfile().GetInt(kSection, "Minutes", theNEUPlotMinutes);
    // The default text is the current range in metres, 50 tenths giving "5.0"; an unreadable text
    // leaves the range unchanged, a readable one is clamped to 0.1..2000 m and rounded to tenths.
    const std::string text =
        theProfile().GetString(kSection, "MaxMeters", Format("%.1lf", theNEUPlotMaxTenths * 0.1));
    double meters = 0.0;
    if (platform::ReadLeadingNumber(text, meters)) {
        meters = std::clamp(meters, kMinMeters, kMaxMeters);
        theNEUPlotMaxTenths = int(meters * 10 + 0.5);
    }
}

SNEUPlotAxes NEUPlotAxes(const CNEUSaver& saver)
{
    SNEUPlotAxes axes;
    const double sp = double(saver.SecondsPerPoint());
    // The seconds per point cancel out, so a tick is about a thirtieth of the ring: 900 points
    // give 30 points per tick, shown at 2 s per point as "60 Sec/Tick".
    axes.pointsPerTick = std::max(1, int(double(saver.Capacity()) * sp / 30.0 / sp + 0.5));
    axes.legend = Format("%lld Sec/Tick", static_cast<long long>(saver.SecondsPerPoint() * axes.pointsPerTick));
    // Tick spacing is a fifth of the range, rounded: range 5 gives 1, range 20 gives 4.
    axes.yTick = (saver.Range() * 2 + 5) / 10;
    axes.unitLabel = saver.MetersX10() ? "Meters x 10" : "Meters x 1";
    axes.titleSuffix = saver.MetersX10() ? " (m x 10)" : " (m)";
    return axes;
}

std::string NEUValueText(double value)
{
    return std::fabs(value) > 1e20 ? Format("%.4lG", value) : Format("%.4lf", value);
}

SNEUCurrentTexts NEUCurrentTexts(const CNEUSaver& saver)
{
    const BYTE* m2 = theDataObjectBinaryMsg2.Data();
    const double hdop = layout::msg2::Hdop(m2);
    const double vdop = layout::msg2::Vdop(m2);
    // P-DOP is derived from the other two: H-DOP 1.2 and V-DOP 1.6 give 2.0.
    const double values[6] = {saver.North(), saver.East(), saver.Up(), std::sqrt(hdop * hdop + vdop * vdop), hdop, vdop};
    SNEUCurrentTexts texts;
    for (int i = 0; i < 6; ++i)
        texts.values[i] = NEUValueText(values[i]);
    return texts;
}

// ---- the graph dialog -----------------------------------------------------------------------------

CDlgCnfigNEUGraph::CDlgCnfigNEUGraph() : m_meters(theNEUPlotMaxTenths / 10.0), m_minutes(theNEUPlotMinutes) {}

std::string CDlgCnfigNEUGraph::MetersText() const { return Format("%.15g", m_meters); }

std::string CDlgCnfigNEUGraph::MinutesText() const { return Format("%.15g", m_minutes); }

// Metres must lie in 0.1..2000 and minutes in 1..1440; both are checked before either member
// changes.
bool CDlgCnfigNEUGraph::SaveAndValidate(const std::string& meters, const std::string& minutes, SExchangeError& error)
{
    double m = 0.0, n = 0.0;
    if (!ddx::ReadNumber(meters, m, error.text) || !ddx::CheckRange(m, kMinMeters, kMaxMeters, error.text)) {
        error.control = kIdMeters;
        return false;
    }
    if (!ddx::ReadNumber(minutes, n, error.text) || !ddx::CheckRange(n, kMinMinutes, kMaxMinutes, error.text)) {
        error.control = kIdMinutes;
        return false;
    }
    m_meters = m;
    m_minutes = n;
    return true;
}

void CDlgCnfigNEUGraph::Apply() const
{
    // Members outside the limits change nothing, and neither does a NaN, since it fails every
    // comparison.
    if (!(m_meters >= kMinMeters && m_meters <= kMaxMeters && m_minutes >= kMinMinutes && m_minutes <= kMaxMinutes))
        return;
    // Both are rounded: 2.34 m becomes 23 tenths and 30.6 minutes becomes 31.
    theNEUPlotMaxTenths = int(m_meters * 10 + 0.5);
    theNEUPlotMinutes = int(m_minutes + 0.5);
    platform::CProfileBatch batch(theProfile());
    theProfile().WriteInt(kSection, "Minutes", theNEUPlotMinutes);
    // Written as the rounded tenths in "%.1lf", the form LoadPlotSettings reads back.
    theProfile().WriteString(kSection, "MaxMeters", Format("%.1lf", theNEUPlotMaxTenths / 10.0));
}
