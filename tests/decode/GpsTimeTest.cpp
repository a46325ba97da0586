/*
 * Exercises the GPS time helpers: GpsTimeToCalendar normalises an SGpsTime in place so the seconds
 * lie in [0, 604800) and the week absorbs the carry, then fills an SCalendarTime, answering false
 * with year 0 outside the calendar. GpsDateTimeText subtracts a GPS-UTC offset, by default
 * theGpsUtcOffset, and formats "MM/DD/YY  HH:MM:SS" or kInvalidDateText. Results are checked
 * against gmtime_r and timegm day by day, against non-finite and extreme inputs, and against
 * random bit patterns. MetresPerDegree is checked against fixed values and for leaving its outputs
 * alone on non-finite input.
 */
#include "decode/GpsTime.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr std::time_t kGpsEpoch = 315964800; // 1980-01-06 00:00:00 UTC

class GpsTime : public ::testing::Test {
protected:
    // The global offset is zeroed on both sides of every test, so calls that rely on the default
    // offset never see a value another test left behind.
    void SetUp() override { theGpsUtcOffset = 0; }
    void TearDown() override { theGpsUtcOffset = 0; }
};

TEST_F(GpsTime, CalendarCases)
{
    struct SCase {
        int week;
        double seconds;
        int normWeek;
        double normSeconds;
        int year, month, day, hour, minute, second;
        double secondsOut;
    };
    // Each row gives the input, the normalised week and seconds, and the calendar fields, with
    // year 0 meaning out of range. Week 1 at -1 s becomes week 0 at 604799; 604800 s in week 0
    // becomes week 1 at 0; week 3 at three weeks and half a second back becomes week -1 at
    // 604799.5 and is invalid. cal.second is whole while cal.seconds keeps the fraction.
    const SCase cases[] = {
        {0, 0, 0, 0, 1980, 1, 6, 0, 0, 0, 0},
        {1, -1, 0, 604799, 1980, 1, 12, 23, 59, 59, 59},
        {1773, 259200, 1773, 259200, 2014, 1, 1, 0, 0, 0, 0},
        {1773, 259259.75, 1773, 259259.75, 2014, 1, 1, 0, 0, 59, 59.75},
        {0, 604800, 1, 0, 1980, 1, 13, 0, 0, 0, 0},
        {3, -3 * 604800.0 - 0.5, -1, 604799.5, 0, 0, 0, 0, 0, 0, 0}, // before the epoch
        {1023, 604799, 1023, 604799, 1999, 8, 21, 23, 59, 59, 59},
        {1024, 0, 1024, 0, 1999, 8, 22, 0, 0, 0, 0},
        {2047, 604799.5, 2047, 604799.5, 2019, 4, 6, 23, 59, 59, 59.5},
        {2048, 0, 2048, 0, 2019, 4, 7, 0, 0, 0, 0},
        {0, 1e9, 1653, 1e9 - 1653 * 604800.0, 2011, 9, 14, 1, 46, 40, 40}, // one step, no loop
    };
    for (const SCase& c : cases) {
        SGpsTime t{c.week, c.seconds};
        SCalendarTime cal;
        const bool valid = GpsTimeToCalendar(t, cal);
        EXPECT_EQ(valid, c.year != 0) << c.week << " " << c.seconds;
        EXPECT_EQ(t.week, c.normWeek) << c.week << " " << c.seconds;
        EXPECT_EQ(t.seconds, c.normSeconds) << c.week << " " << c.seconds;
        EXPECT_EQ(cal.year, c.year);
        EXPECT_EQ(cal.month, c.month);
        EXPECT_EQ(cal.day, c.day);
        EXPECT_EQ(cal.hour, c.hour);
        EXPECT_EQ(cal.minute, c.minute);
        EXPECT_EQ(cal.second, c.second);
        EXPECT_EQ(cal.seconds, c.secondsOut);
    }
}

// Every day of the calendar against the C library, at a time of day that moves from day to day.
TEST_F(GpsTime, EveryDayMatchesTheCLibrary)
{
    // Each day is split into a week and the seconds into it, plus a quarter second; for day 10
    // that is week 1 and 3 * 86400 + 79190 + 0.25 seconds, since 10 * 7919 = 79190 is under a day.
    for (int day = 0; day <= kLastCalendarDay; ++day) {
        const int secondOfDay = int((std::int64_t(day) * 7919) % kSecondsPerDay);
        const std::time_t when = kGpsEpoch + std::time_t(day) * kSecondsPerDay + secondOfDay;
        std::tm tm{};
        ASSERT_NE(gmtime_r(&when, &tm), nullptr);
        SGpsTime t{day / 7, double((day % 7) * kSecondsPerDay + secondOfDay) + 0.25};
        SCalendarTime cal;
        ASSERT_TRUE(GpsTimeToCalendar(t, cal)) << day;
        ASSERT_EQ(cal.year, tm.tm_year + 1900) << day;
        ASSERT_EQ(cal.month, tm.tm_mon + 1) << day;
        ASSERT_EQ(cal.day, tm.tm_mday) << day;
        ASSERT_EQ(cal.hour, tm.tm_hour) << day;
        ASSERT_EQ(cal.minute, tm.tm_min) << day;
        ASSERT_EQ(cal.second, tm.tm_sec) << day;
        ASSERT_EQ(cal.seconds, tm.tm_sec + 0.25) << day;

        // And back: the C library's own arithmetic gives the same instant.
        std::tm back{};
        // Rebuilding a struct tm from the calendar fields and passing it to timegm must return the
        // same instant.
        back.tm_year = cal.year - 1900;
        back.tm_mon = cal.month - 1;
        back.tm_mday = cal.day;
        back.tm_hour = cal.hour;
        back.tm_min = cal.minute;
        back.tm_sec = cal.second;
        ASSERT_EQ(timegm(&back), when) << day;
    }
}

TEST_F(GpsTime, LeapDays)
{
    struct SCase {
        int year, month, day;
    };
    // Day of year 59 is 29 February in 2012 and 1 March in 2013.
    const SCase cases[] = {{2012, 2, 29}, {2012, 3, 1}, {2013, 3, 1}, {2000, 2, 29}, {2096, 12, 31}, {2100, 2, 28}};
    for (const SCase& c : cases) {
        std::tm tm{};
        tm.tm_year = c.year - 1900;
        tm.tm_mon = c.month - 1;
        tm.tm_mday = c.day;
        // Whole days since the GPS epoch, split into a week and the midnight of a day within it.
        const std::int64_t days = (timegm(&tm) - kGpsEpoch) / kSecondsPerDay;
        SGpsTime t{int(days / 7), double(days % 7) * kSecondsPerDay};
        SCalendarTime cal;
        ASSERT_TRUE(GpsTimeToCalendar(t, cal)) << c.year;
        EXPECT_EQ(cal.year, c.year);
        EXPECT_EQ(cal.month, c.month) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(cal.day, c.day) << c.year << "-" << c.month << "-" << c.day;
    }
}

// Past 28 February 2100 the four-year leap rule would invent a 29 February; those days lie outside
// the calendar instead of showing a wrong date.
TEST_F(GpsTime, CalendarEndsBeforeTheCenturyLeapRule)
{
    // Week and seconds of the first day past kLastCalendarDay; `last` is half a second before that
    // day begins.
    const int week = (kLastCalendarDay + 1) / 7;
    const double seconds = double((kLastCalendarDay + 1) % 7) * kSecondsPerDay;
    SGpsTime last{kLastCalendarDay / 7, double(kLastCalendarDay % 7) * kSecondsPerDay + 86399.5};
    SCalendarTime cal;
    ASSERT_TRUE(GpsTimeToCalendar(last, cal));
    EXPECT_EQ(cal.year, 2100);
    EXPECT_EQ(cal.month, 2);
    EXPECT_EQ(cal.day, 28);
    SGpsTime next{week, seconds};
    EXPECT_FALSE(GpsTimeToCalendar(next, cal));
    EXPECT_EQ(cal.year, 0);
    EXPECT_EQ(GpsDateTimeText(week, seconds, 0), kInvalidDateText);
}

TEST_F(GpsTime, DateTexts)
{
    struct SCase {
        int week;
        double seconds;
        int offset;
        const char* text;
    };
    // The offset is subtracted before formatting: 259200 s with offset 16 reads 16 s earlier. Week
    // 1 at 10 s minus 16 becomes week 0 at 604794, and week 1 at 604790 plus 16 becomes week 2 at
    // 6 s.
    const SCase cases[] = {
        {0, 0, 0, "01/06/80  00:00:00"},
        {0, 0, 16, "01/06/80  00:00:00"},        // week 0: no time yet, no correction
        {0, 100, 16, "01/06/80  00:01:40"},
        {1773, 259200, 16, "12/31/13  23:59:44"},
        {1, 10, 16, "01/12/80  23:59:54"},       // week 0, seconds 604794
        {1, 604790, -16, "01/20/80  00:00:06"},  // forward into week 2
        {1024, 5, 13, "08/21/99  23:59:52"},     // back over the first week rollover
        {1023, 604799, 0, "08/21/99  23:59:59"},
        {2048, 17, 18, "04/06/19  23:59:59"},    // and over the second
        {2048, 18, 18, "04/07/19  00:00:00"},
        {1773, 259259.99, 0, "01/01/14  00:00:59"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(GpsDateTimeText(c.week, c.seconds, c.offset), c.text) << c.week << " " << c.seconds;
}

TEST_F(GpsTime, DateTextUsesTheGlobalOffset)
{
    // The two-argument form takes its offset from theGpsUtcOffset.
    theGpsUtcOffset = 16;
    EXPECT_EQ(GpsDateTimeText(1773, 259200), "12/31/13  23:59:44");
    theGpsUtcOffset = -14;
    EXPECT_EQ(GpsDateTimeText(1773, 259200), "01/01/14  00:00:14");
}

TEST_F(GpsTime, HostileSecondsAreNoTime)
{
    // NaN, infinities and magnitudes beyond 1e10 s count as no time: week and seconds become 0,
    // the result is valid, and with week 0 left uncorrected the offset of 18 has no effect on the
    // text.
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[] = {std::nan(""), -std::nan(""), inf, -inf, 1e300, -1e300, 1.0000001e10, -2e10,
                            std::numeric_limits<double>::max()};
    for (double s : cases) {
        SGpsTime t{2000, s};
        SCalendarTime cal;
        EXPECT_TRUE(GpsTimeToCalendar(t, cal)) << s;
        EXPECT_EQ(t.week, 0) << s;
        EXPECT_EQ(t.seconds, 0.0) << s;
        EXPECT_EQ(cal.year, 1980) << s;
        EXPECT_EQ(GpsDateTimeText(2000, s, 18), "01/06/80  00:00:00") << s;
    }
}

TEST_F(GpsTime, HostileWeeksGiveTheInvalidText)
{
    // Negative, huge and out-of-range weeks give the invalid text and false for every seconds
    // value, yet the seconds are still normalised into the week.
    const int weeks[] = {-1, -2000, INT_MIN, INT_MAX, 65535, 6270, 10000};
    for (int w : weeks) {
        for (double s : {0.0, 5.0, 604799.0, -1e10, 1e10}) {
            EXPECT_EQ(GpsDateTimeText(w, s, 18), kInvalidDateText) << w << " " << s;
            SGpsTime t{w, s};
            SCalendarTime cal;
            EXPECT_FALSE(GpsTimeToCalendar(t, cal)) << w << " " << s;
            EXPECT_GE(t.seconds, 0.0);
            EXPECT_LT(t.seconds, 604800.0);
        }
    }
    // A small offset cannot push a wrapped week back into range by overflowing it.
    EXPECT_EQ(GpsDateTimeText(INT_MIN, 0.0, 1), kInvalidDateText);
    EXPECT_EQ(GpsDateTimeText(INT_MAX, 604799.0, -1), kInvalidDateText);
    EXPECT_EQ(GpsDateTimeText(0, -1.0, 0), kInvalidDateText); // week 0 is never corrected; -1 s is week -1
}

TEST_F(GpsTime, NormalisedSecondsStayInsideTheWeek)
{
    // Tiny negatives, negative zero and values at or just under a week's end must all land in [0,
    // 604800) while the instant, (week - 5000) * 604800 + seconds, stays within a tolerance that
    // grows with |s|.
    const double cases[] = {-1e-20, -1e-300, -0.0, 604800.0 - 1e-10, 604800.0, 1209600.0 - 1e-9, -604800.0,
                            -1209600.0 + 1e-9, 9.99e9, -9.99e9};
    for (double s : cases) {
        SGpsTime t{5000, s};
        SCalendarTime cal;
        GpsTimeToCalendar(t, cal);
        EXPECT_GE(t.seconds, 0.0) << s;
        EXPECT_LT(t.seconds, 604800.0) << s;
        // The instant is kept (to the rounding of one subtraction).
        EXPECT_NEAR((t.week - 5000) * 604800.0 + t.seconds, s, 1e-5 * std::fmax(1.0, std::fabs(s) * 1e-6)) << s;
    }
}

// Any bit pattern a frame can carry gives a well-formed text (the sanitizers watch the arithmetic).
TEST_F(GpsTime, AnyReceivedPatternGivesAWellFormedText)
{
    // A fixed seed keeps the run repeatable. The seconds are raw bit patterns, so NaNs, infinities
    // and subnormals appear, except every fourth draw, which is reduced into a plain range; the
    // week comes from either the top 16 bits or a 32-bit slice, and the offset is a signed byte.
    std::mt19937_64 random(20261214);
    for (int n = 0; n < 20000; ++n) {
        const std::uint64_t bits = random();
        double seconds;
        std::memcpy(&seconds, &bits, sizeof seconds);
        if (n % 4 == 1)
            seconds = double(std::int64_t(bits) % 20000000000LL) / 3.0; // mostly sane values
        const int week = (n % 3 == 0) ? int(bits >> 48) : int(std::uint32_t(bits >> 13));
        const int offset = int(std::int8_t(bits >> 40));
        const std::string text = GpsDateTimeText(week, seconds, offset);
        // Valid and invalid texts are both 18 characters; a valid one must parse into six fields
        // in their ranges.
        ASSERT_EQ(text.size(), 18u) << week << " " << seconds;
        if (text == kInvalidDateText)
            continue;
        int mo, d, y, h, mi, s;
        ASSERT_EQ(std::sscanf(text.c_str(), "%2d/%2d/%2d  %2d:%2d:%2d", &mo, &d, &y, &h, &mi, &s), 6) << text;
        EXPECT_TRUE(mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h <= 23 && mi <= 59 && s <= 59) << text;
    }
}

TEST(MetresPerDegree, LatitudesAndHeights)
{
    struct SCase {
        double latitude, height, perDegLat, perDegLon;
    };
    // Expected metres per degree of latitude and of longitude for several latitudes and heights;
    // the longitude argument of 123 plays no part, and at latitude 90 a degree of longitude spans
    // 0.
    const SCase cases[] = {
        {0, 0, 110574.2758, 111319.4908},    {45, 0, 111131.7774, 78846.8351},
        {45, 1000, 111149.2307, 78859.1764}, {-33.5, 250, 110917.7510, 92926.1822},
        {60, -50, 111411.4148, 55799.5652},  {90, 0, 111693.9796, 0.0},
    };
    for (const SCase& c : cases) {
        double lat = 0, lon = 0;
        EXPECT_TRUE(MetresPerDegree(c.latitude, 123.0, c.height, lat, lon)) << c.latitude;
        EXPECT_NEAR(lat, c.perDegLat, 1e-3) << c.latitude;
        EXPECT_NEAR(lon, c.perDegLon, 1e-3) << c.latitude;
    }
    // The result at latitude 0 and height 0, printed to one decimal.
    double lat = 0, lon = 0;
    MetresPerDegree(0, 0, 0, lat, lon);
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f", lat, lon);
    EXPECT_STREQ(text, "110574.3 111319.5");
}

TEST(MetresPerDegree, NonFiniteInputLeavesTheOutputs)
{
    const double inf = std::numeric_limits<double>::infinity();
    // A NaN or infinite latitude or height gives false and leaves both outputs as they were.
    const double cases[][2] = {{std::nan(""), 0}, {inf, 0}, {-inf, 0}, {45, std::nan("")}, {45, inf}};
    for (const auto& c : cases) {
        double lat = 1.5, lon = 2.5;
        EXPECT_FALSE(MetresPerDegree(c[0], 0, c[1], lat, lon));
        EXPECT_EQ(lat, 1.5);
        EXPECT_EQ(lon, 2.5);
    }
    // The longitude is not used, whatever it holds.
    double lat = 0, lon = 0;
    EXPECT_TRUE(MetresPerDegree(0, std::nan(""), 0, lat, lon));
}

} // namespace
