#pragma once
// Checked readers for the numbers found in names, keys, sysfs files, receiver replies and typed
// texts, none of them depending on the user's locale. Each rule lives here once; no reader can
// overflow, whatever the length of the digits.
#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

// All of `text` is a number in `base` (10 or 16) of at most `most`: no sign, no blanks, leading
// zeros allowed ("0403" as sysfs writes a USB vendor id).
std::optional<unsigned> ReadWholeNumber(std::string_view text, unsigned most, int base = 10);

// All of `text` is a decimal number of at most `most` written the way the kernel numbers devices
// and this program writes "COMn" keys: no sign, no blanks, no leading zero.
std::optional<unsigned> ReadIndex(std::string_view text, unsigned most);

// The decimal digits at the start of `text`: how many there are and, unless they exceed `most`,
// their value (0 when there are none).
struct SLeadingDigits {
    std::size_t count = 0;
    bool overflow = false;
    unsigned long long value = 0;
};
SLeadingDigits ReadLeadingDigits(std::string_view text, unsigned long long most);

// A "COMn" profile key, without regard to case: n from 1 to `last`, as ReadIndex reads it (so
// "COM05" is no key for COM5: the lookup of COM5 would never find it).
std::optional<int> ReadComKey(std::string_view key, int last);

// The blanks allowed before a number (the C locale's white space).
bool IsBlank(char c);

// The leading decimal number of `text` after blanks (an optional sign, digits, point, exponent):
// true with `value` set when one was read and is finite; no "inf", "nan" or hexadecimal. `end`
// (when given) receives how many characters were used, blanks included.
bool ReadLeadingNumber(std::string_view text, double& value, std::size_t* end = nullptr);

// Like the C library's atof, without the locale: 0 when no number leads the text.
double LeadingNumberOrZero(std::string_view text);

} // namespace platform
