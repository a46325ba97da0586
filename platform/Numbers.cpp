/*
 * Strict readers of unsigned numbers, indexes, digit runs and COM port keys, plus a locale-free
 * reader of a leading decimal number. ReadComKey builds on ReadIndex, which builds on
 * ReadWholeNumber; ReadLeadingDigits and ReadLeadingNumber serve callers that check the rest of
 * the text themselves.
 */
#include "platform/Numbers.h"

#include <charconv>
#include <cmath>

namespace platform {

std::optional<unsigned> ReadWholeNumber(std::string_view text, unsigned most, int base)
{
    unsigned value = 0;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, value, base);
    // The whole text must be digits in `base`: from_chars takes no blanks or sign, and `end !=
    // last` refuses trailing text.
    if (text.empty() || ec != std::errc() || end != last || value > most)
        return std::nullopt;
    return value;
}

std::optional<unsigned> ReadIndex(std::string_view text, unsigned most)
{
    // A leading zero is refused, so "07" fails while "0" passes.
    if (text.size() > 1 && text[0] == '0')
        return std::nullopt;
    return ReadWholeNumber(text, most);
}

SLeadingDigits ReadLeadingDigits(std::string_view text, unsigned long long most)
{
    SLeadingDigits d;
    for (; d.count < text.size() && text[d.count] >= '0' && text[d.count] <= '9'; ++d.count) {
        // After overflow the loop still counts digits so `count` spans the whole run, while
        // `value` stays 0.
        if (d.overflow)
            continue;
        const unsigned digit = unsigned(text[d.count] - '0');
        // value * 10 + digit <= most exactly when value <= (most - digit) / 10; with most
        // 2147483648 and value 214748364, digit 8 passes and 9 overflows.
        if (digit > most || d.value > (most - digit) / 10) {
            d.overflow = true;
            d.value = 0;
        } else {
            d.value = d.value * 10 + digit;
        }
    }
    return d;
}

std::optional<int> ReadComKey(std::string_view key, int last)
{
    // OR-ing 0x20 lowercases ASCII letters, so "COM3" and "com3" both match.
    if (key.size() < 3 || last < 1 || (key[0] | 0x20) != 'c' || (key[1] | 0x20) != 'o' || (key[2] | 0x20) != 'm')
        return std::nullopt;
    const auto n = ReadIndex(key.substr(3), unsigned(last));
    if (!n || *n < 1)
        return std::nullopt;
    return int(*n);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool ReadLeadingNumber(std::string_view text, double& value, std::size_t* end)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.'))
        return false;
    double v = 0.0;
    const auto [ptr, ec] =
        std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::general);
    if (ec != std::errc() || !std::isfinite(v))
        return false;
    value = negative ? -v : v;
    if (end)
        *end = std::size_t(ptr - text.data());
    return true;
}

double LeadingNumberOrZero(std::string_view text)
{
    double v = 0.0;
    return ReadLeadingNumber(text, v) ? v : 0.0;
}

} // namespace platform
