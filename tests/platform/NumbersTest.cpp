/*
 * Checks the platform's strict text-to-number readers: whole numbers and indices with an upper
 * bound, a prefix of leading digits with overflow reported, COM port key names, and a leading real
 * number.
 */
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

TEST(NumbersTest, WholeNumbersAndIndicesTakeDigitsOnlyWithinTheirBound)
{
    struct SCase {
        const char* text;
        unsigned most;
        int base;
        std::optional<unsigned> whole;
        std::optional<unsigned> index; // decimal cases only
    };
    // Both readers refuse signs, spaces, trailing text, empty text and values above `most`.
    // ReadIndex also refuses a leading zero, but accepts 0 alone. Base 16 takes either letter case
    // and leading zeros but no 0x prefix, and a value too large for the type gives nullopt, not a
    // wrapped number.
    const SCase cases[] = {
        {"7", 9, 10, 7, 7},
        {"0", 9, 10, 0, 0},
        {"9", 9, 10, 9, 9},
        {"10", 9, 10, std::nullopt, std::nullopt},
        {"05", 9, 10, 5, std::nullopt}, // a kernel or a key never writes the zero
        {"", 9, 10, std::nullopt, std::nullopt},
        {"+5", 9, 10, std::nullopt, std::nullopt},
        {"-1", 9, 10, std::nullopt, std::nullopt},
        {" 5", 9, 10, std::nullopt, std::nullopt},
        {"5 ", 9, 10, std::nullopt, std::nullopt},
        {"5x", 9, 10, std::nullopt, std::nullopt},
        {"4294967295", UINT_MAX, 10, UINT_MAX, UINT_MAX},
        {"4294967296", UINT_MAX, 10, std::nullopt, std::nullopt},
        {"99999999999999999999999", UINT_MAX, 10, std::nullopt, std::nullopt},
        {"0403", 0xFFFF, 16, 0x403, std::nullopt},
        {"2B6c", 0xFFFF, 16, 0x2b6c, std::nullopt},
        {"10000", 0xFFFF, 16, std::nullopt, std::nullopt},
        {"0x12", 0xFFFF, 16, std::nullopt, std::nullopt},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::ReadWholeNumber(c.text, c.most, c.base), c.whole);
        if (c.base == 10) {
            EXPECT_EQ(platform::ReadIndex(c.text, c.most), c.index);
        }
    }
}

TEST(NumbersTest, LeadingDigitsCountEveryDigitAndNeverOverflow)
{
    struct SCase {
        const char* text;
        unsigned long long most;
        std::size_t count;
        bool overflow;
        unsigned long long value;
    };
    // The count covers every leading digit even after the bound is passed; an overflow then sets
    // value to 0. Leading zeros never overflow, so thirty digits ending in 1 stay within a bound
    // of 1, and with a bound of 0 only 0 fits.
    const SCase cases[] = {
        {"", 100, 0, false, 0},
        {"abc", 100, 0, false, 0},
        {"-5", 100, 0, false, 0},
        {"19200 baud", 0xFFFFFFFFULL, 5, false, 19200},
        {"007)", 100, 3, false, 7},
        {"100", 100, 3, false, 100},
        {"101", 100, 3, true, 0},
        {"2147483647", INT_MAX, 10, false, INT_MAX},
        {"2147483648", INT_MAX, 10, true, 0},
        {"4294967296", 0xFFFFFFFFULL, 10, true, 0},
        {"18446744073709551615", ~0ULL, 20, false, ~0ULL},
        {"18446744073709551616", ~0ULL, 20, true, 0},
        {"000000000000000000000000000001", 1, 30, false, 1},
        {"5", 0, 1, true, 0},
        {"0", 0, 1, false, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        const platform::SLeadingDigits d = platform::ReadLeadingDigits(c.text, c.most);
        EXPECT_EQ(d.count, c.count);
        EXPECT_EQ(d.overflow, c.overflow);
        EXPECT_EQ(d.value, c.value);
    }
}

TEST(NumbersTest, ComKeysAreReadOneWay)
{
    struct SCase {
        const char* key;
        std::optional<int> com;
    };
    // COM is matched in any letter case and must be followed by a number from 1 to the bound, 997
    // here, written without a leading zero, sign, space or trailing text.
    const SCase cases[] = {
        {"COM5", 5},     {"com5", 5},      {"Com997", 997},       {"COM998", std::nullopt},
        {"COM0", std::nullopt}, {"COM05", std::nullopt}, // the lookup of COM5 never finds "COM05"
        {"COM", std::nullopt},  {"COM 5", std::nullopt}, {"COM+5", std::nullopt}, {"COM5x", std::nullopt},
        {"CON5", std::nullopt}, {"XCOM5", std::nullopt}, {"COM99999999999", std::nullopt},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(platform::ReadComKey(c.key, 997), c.com);
    }
}

TEST(NumbersTest, LeadingRealNumbersIgnoreTheLocaleAndRefuseWhatIsNoNumber)
{
    struct SCase {
        const char* text;
        bool read;
        double value;
        std::size_t end;
    };
    // Leading blanks are skipped, and `end` is the index just past the number, so a trailing point
    // is counted but a comma or letter is not. A lone sign, a bare exponent, inf, nan, a doubled
    // sign and a value out of range are all refused.
    const SCase cases[] = {
        {"1.25", true, 1.25, 4},
        {" \t-51.5N", true, -51.5, 7},
        {"+.5e1,", true, 5.0, 5},
        {"3.", true, 3.0, 2},
        {"007", true, 7.0, 3},
        {"", false, 0, 0},
        {"-", false, 0, 0},
        {"e5", false, 0, 0},
        {"inf", false, 0, 0},
        {"nan", false, 0, 0},
        {"--1", false, 0, 0},
        {"1e999", false, 0, 0}, // out of range, not infinity
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -7;
        std::size_t end = 99;
        EXPECT_EQ(platform::ReadLeadingNumber(c.text, value, &end), c.read);
        if (c.read) {
            EXPECT_DOUBLE_EQ(value, c.value);
            EXPECT_EQ(end, c.end);
        } else {
            EXPECT_EQ(value, -7) << "left as it was";
        }
        // LeadingNumberOrZero gives the same value when the text is read, and 0 otherwise.
        EXPECT_DOUBLE_EQ(platform::LeadingNumberOrZero(c.text), c.read ? c.value : 0.0);
    }
}

} // namespace
