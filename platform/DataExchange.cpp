/*
 * Accepts a control's text as a double or an int only when all of it is one number with optional
 * blanks around it; a refusal leaves the value untouched and sets `error`.
 */
#include "platform/DataExchange.h"

#include "platform/Format.h"
#include "platform/Numbers.h"

#include <climits>

namespace ddx {

namespace {

bool OnlyBlanks(std::string_view text)
{
    for (char c : text)
        if (!platform::IsBlank(c))
            return false;
    return true;
}

} // namespace

bool ReadNumber(std::string_view text, double& value, std::string& error)
{
    double v = 0.0;
    std::size_t end = 0;
    // `end` is where the number stopped, so "3.5 " passes and "3.5x" is refused.
    if (!platform::ReadLeadingNumber(text, v, &end) || !OnlyBlanks(text.substr(end))) {
        error = "Please enter a number.";
        return false;
    }
    value = v;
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
    std::size_t i = 0;
    while (i < text.size() && platform::IsBlank(text[i]))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    // The magnitude's bound makes the most negative int one more than the most positive.
    const unsigned long long most = negative ? 1ULL + INT_MAX : INT_MAX;
    const platform::SLeadingDigits d = platform::ReadLeadingDigits(text.substr(i), most);
    // A sign must touch its digits: "- 5" reads no digits and is refused.
    if (d.count == 0 || d.overflow || !OnlyBlanks(text.substr(i + d.count))) {
        error = "Please enter an integer.";
        return false;
    }
    // Negating through long long lets -2147483648 (magnitude INT_MAX + 1) reach INT_MIN without
    // overflowing an int.
    value = negative ? int(-static_cast<long long>(d.value)) : int(d.value);
    return true;
}

} // namespace ddx
