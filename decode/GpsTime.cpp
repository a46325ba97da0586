/*
 * Converts GPS week and seconds into calendar dates and date texts, and gives metres per degree on
 * the WGS-84 ellipsoid. GpsTimeToCalendar folds the seconds into one week, then counts whole days
 * from 6 January 1980 and splits them into year, month and day. GpsDateTimeText shifts the time by
 * the GPS-UTC offset, converts it and formats the result; its shorter form reads the shared
 * theGpsUtcOffset.
 */
#include "decode/GpsTime.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

int theGpsUtcOffset = 0;

namespace {

// Days before each month's first day, with the year's length at index 12; row 1 is for leap years,
// chosen by year % 4.
constexpr int kMonthStart[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

constexpr double kWeek = kSecondsPerWeek;
constexpr double kDegreesPerRadian = 57.2957795131;
constexpr double kSemiMajorAxis = 6378137.0;
constexpr double kE2 = 0.006694380066764658;
constexpr double kAOneMinusE2 = 6335439.326804105;

bool IsSane(double seconds) { return std::isfinite(seconds) && std::fabs(seconds) <= kMaxSaneGpsSeconds; }

int ClampToInt(std::int64_t v)
{
    if (v < INT_MIN)
        return INT_MIN;
    if (v > INT_MAX)
        return INT_MAX;
    return int(v);
}

} // namespace

bool GpsTimeToCalendar(SGpsTime& time, SCalendarTime& out)
{
    out = SCalendarTime{};
    // Out-of-range input becomes week 0, seconds 0, which converts to day 0, 6 January 1980.
    if (!IsSane(time.seconds)) {
        time.week = 0;
        time.seconds = 0.0;
    }

    // One floor division instead of a week-at-a-time loop: any sane seconds value takes one step.
    double sec = time.seconds;
    std::int64_t weeks = std::int64_t(std::floor(sec / kWeek));
    sec -= double(weeks) * kWeek;
    if (sec < 0.0) {
        sec += kWeek;
        --weeks;
    }
    if (sec >= kWeek) { // a tiny negative value rounds to a whole week above
        sec -= kWeek;
        ++weeks;
    }
    // Summed in 64 bits: the date uses the unclamped week, and only the stored week is clamped.
    const std::int64_t week = std::int64_t(time.week) + weeks;
    time.week = ClampToInt(week);
    time.seconds = sec;

    const std::int64_t whole = std::int64_t(std::floor(sec));
    const double fraction = sec - double(whole);
    const std::int64_t total = week * kSecondsPerWeek + whole;
    // Before 6 January 1980: out stays zeroed from the top.
    if (total < 0)
        return false;
    const std::int64_t days = total / kSecondsPerDay;
    const std::int64_t s = total % kSecondsPerDay;
    if (days > kLastCalendarDay)
        return false;

    // (days + 1406) / 1461 takes out the leap days so that dividing by 365 gives the years since
    // 1980, and + 5 makes 6 January day 5 of 1980. Example: days 361 gives f = 365 / 365 = 1, year
    // 1981, dayOfYear = 361 + 5 - 365 - 1 = 0, which is 1 January.
    const std::int64_t f = (days - (days + 1406) / 1461 + 5) / 365;
    const int year = int(1980 + f);
    const std::int64_t dayOfYear = days + 5 - 365 * f - (f + 3) / 4;
    const int* start = kMonthStart[year % 4 == 0 ? 1 : 0];
    if (dayOfYear < 0 || dayOfYear >= start[12])
        return false;
    int month = 1;
    while (month < 12 && start[month] <= dayOfYear)
        ++month;

    out.year = year;
    out.month = month;
    out.day = int(dayOfYear - start[month - 1] + 1);
    out.hour = int(s / 3600);
    if (out.hour > 23)
        out.hour = 23;
    out.minute = int((s - 3600 * std::int64_t(out.hour)) / 60);
    if (out.minute > 59)
        out.minute = 59;
    out.seconds = double(s - 60 * (60 * std::int64_t(out.hour) + out.minute)) + fraction;
    out.second = int(out.seconds);
    return true;
}

std::string GpsDateTimeText(int week, double seconds) { return GpsDateTimeText(week, seconds, theGpsUtcOffset); }

std::string GpsDateTimeText(int week, double seconds, int gpsUtcOffset)
{
    std::int64_t wk = week;
    if (!IsSane(seconds)) {
        wk = 0;
        seconds = 0.0;
    }
    if (wk != 0) { // week 0: no time yet, so no correction either
        // A single roll-over step, so an offset under a week moves at most one week. Example: week
        // 1000, seconds 10, offset 18 gives week 999, seconds 604792.
        seconds -= gpsUtcOffset;
        if (seconds < 0.0) {
            seconds += kWeek;
            --wk;
        } else if (seconds >= kWeek) {
            seconds -= kWeek;
            ++wk;
        }
    }
    SGpsTime time{ClampToInt(wk), seconds};
    SCalendarTime cal;
    if (!GpsTimeToCalendar(time, cal))
        return kInvalidDateText;
    char text[40];
    std::snprintf(text, sizeof text, "%2.2d/%2.2d/%2.2d  %2.2d:%2.2d:%2.2d", cal.month, cal.day, cal.year % 100,
                  cal.hour, cal.minute, cal.second);
    return text;
}

BOOL MetresPerDegree(double latitude, double /*longitude*/, double height, double& metresPerDegLat,
                     double& metresPerDegLon)
{
    if (!std::isfinite(latitude) || !std::isfinite(height))
        return FALSE;
    const double phi = latitude / kDegreesPerRadian;
    const double sinPhi = std::sin(phi);
    const double d = 1.0 - kE2 * sinPhi * sinPhi;
    if (d <= 0.0)
        return FALSE;
    // The meridian radius a(1-e²)/d^1.5 and the prime-vertical radius a/√d, each raised by the
    // height and divided by degrees per radian; the longitude value also shrinks with
    // cos(latitude).
    metresPerDegLat = (kAOneMinusE2 / std::pow(d, 1.5) + height) / kDegreesPerRadian;
    metresPerDegLon = std::cos(phi) * (kSemiMajorAxis / std::sqrt(d) + height) / kDegreesPerRadian;
    return TRUE;
}

double LongitudeDifference(double longitude, double reference)
{
    // An infinite difference stays infinite, so a check that fails on it still does.
    if (!std::isfinite(longitude - reference))
        return longitude - reference;
    // Shifted by 180 so that the remainder lies in [0, 360), then shifted back. Example: 179 less
    // -179 is 358, (358 + 180) mod 360 = 178, returned as -2.
    double d = std::fmod(longitude - reference + 180.0, 360.0);
    if (d < 0.0)
        d += 360.0;
    if (d >= 360.0) // a tiny negative remainder rounds up to a whole turn
        d = 0.0;
    return d - 180.0;
}
