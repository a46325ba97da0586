#include "platform/DataExchange.h"

#include "platform/Format.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace ddx {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The text without the blanks around it.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The sign, then the digits that from_chars reads (it takes no '+').
std::string_view Unsigned(std::string_view text, bool& negative)
{
    negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    return text;
}

} // namespace

bool ReadNumber(std::string_view text, double& value, std::string& error)
{
    bool negative = false;
    const std::string_view digits = Unsigned(Trimmed(text), negative);
    double v = 0.0;
    const bool startsRight = !digits.empty() && ((digits.front() >= '0' && digits.front() <= '9') || digits.front() == '.');
    const auto [end, ec] = startsRight ? std::from_chars(digits.data(), digits.data() + digits.size(), v)
                                       : std::from_chars_result{digits.data(), std::errc::invalid_argument};
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(v)) {
        error = "Please enter a number.";
        return false;
    }
    value = negative ? -v : v;
    return true;
}

bool CheckRange(double value, double min, double max, std::string& error)
{
    if (value >= min && value <= max)
        return true;
    error = Format("Please enter a number between %.15g and %.15g.", min, max);
    return false;
}

bool ReadInteger(std::string_view text, int& value, std::string& error)
{
    bool negative = false;
    const std::string_view digits = Unsigned(Trimmed(text), negative);
    // Read as the magnitude so that the most negative int is taken.
    long long magnitude = 0;
    const bool startsRight = !digits.empty() && digits.front() >= '0' && digits.front() <= '9';
    const auto [end, ec] = startsRight ? std::from_chars(digits.data(), digits.data() + digits.size(), magnitude)
                                       : std::from_chars_result{digits.data(), std::errc::invalid_argument};
    const long long v = negative ? -magnitude : magnitude;
    if (ec != std::errc() || end != digits.data() + digits.size() || v < INT_MIN || v > INT_MAX) {
        error = "Please enter an integer.";
        return false;
    }
    value = int(v);
    return true;
}

} // namespace ddx
