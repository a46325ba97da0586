#pragma once
// GPS week and seconds to a calendar date, the date texts of the navigation messages, and the local
// metres per degree on the WGS-84 ellipsoid.
#include "platform/Types.h"

#include <string>

// GPS time minus UTC, whole seconds; written by the decoders of messages 2 and 99.
extern int theGpsUtcOffset;

inline constexpr int kSecondsPerWeek = 604800;
inline constexpr int kSecondsPerDay = 86400;
// Received seconds beyond this magnitude (or not finite) are taken as no time at all.
inline constexpr double kMaxSaneGpsSeconds = 1e10;
// A received seconds of week within [0, 604800); anything else (NaN too) is no time of week, and a
// reader that keeps a last time must not take it.
inline bool IsTimeOfWeek(double seconds) { return seconds >= 0.0 && seconds < kSecondsPerWeek; }
// The calendar covers day 0 (6 January 1980) up to 28 February 2100, the last day its four-year
// leap rule holds.
inline constexpr int kLastCalendarDay = 43883;
// The date text of a time outside the calendar.
inline constexpr const char* kInvalidDateText = "--/--/--  --:--:--";

struct SGpsTime {
    int week = 0;
    double seconds = 0.0; // of the week
};

struct SCalendarTime {
    int year = 0; // full, e.g. 2014
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;       // whole
    double seconds = 0.0; // the second with its fraction
};

// Normalises `time` in place (seconds into [0, 604800), the week adjusted; seconds that are not
// finite or beyond kMaxSaneGpsSeconds become week 0, seconds 0) and converts it. FALSE, with `out`
// all zero, when the date lies outside the calendar (before 1980-01-06 or after kLastCalendarDay).
bool GpsTimeToCalendar(SGpsTime& time, SCalendarTime& out);

// "MM/DD/YY  hh:mm:ss" of a GPS week and seconds, corrected by the GPS-UTC offset unless the week is
// 0 (no time yet); kInvalidDateText outside the calendar. The first form uses theGpsUtcOffset.
std::string GpsDateTimeText(int week, double seconds);
std::string GpsDateTimeText(int week, double seconds, int gpsUtcOffset);

// Metres per degree of latitude and of longitude at a latitude (degrees) and height (metres); the
// longitude is not used. FALSE, outputs unchanged, for an impossible or non-finite input.
BOOL MetresPerDegree(double latitude, double longitude, double height, double& metresPerDegLat,
                     double& metresPerDegLon);

// `longitude` less `reference` the shorter way round, in degrees within [-180, 180): a fix just across
// the antimeridian is a little east or west, not most of a turn of the earth. A difference that is
// not finite is returned as it is.
double LongitudeDifference(double longitude, double reference);
