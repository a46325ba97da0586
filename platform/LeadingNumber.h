#pragma once
// Decimal numbers in receiver replies and profile texts, read without regard to the user's locale.
#include <charconv>
#include <cmath>
#include <string_view>

// The leading decimal number of `text` after blanks (an optional sign, digits, point, exponent):
// true with `value` set when one was read and is finite. `end` (when given) receives how many
// characters were used, blanks included.
inline bool ReadLeadingNumber(std::string_view text, double& value, std::size_t* end = nullptr)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n' ||
                               text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Only digits and a point may start the number: no "inf", "nan" or hexadecimal.
    if (i >= text.size() || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.'))
        return false;
    double v = 0.0;
    const char* first = text.data() + i;
    const auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), v, std::chars_format::general);
    if (ec != std::errc() || !std::isfinite(v))
        return false;
    value = negative ? -v : v;
    if (end)
        *end = std::size_t(ptr - text.data());
    return true;
}

// Like the C library's atof, without the locale: 0 when no number leads the text.
inline double LeadingNumberOrZero(std::string_view text)
{
    double v = 0.0;
    return ReadLeadingNumber(text, v) ? v : 0.0;
}
