#include "decode/MsgLayouts.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace layout {

namespace {
const char* SkipSpace(const char* s)
{
    while (*s != '\0' && std::isspace(static_cast<unsigned char>(*s)))
        ++s;
    return s;
}
} // namespace

BOOL ScanFieldInt(const char* text, int& value)
{
    if (text == nullptr)
        return FALSE;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return FALSE;
    value = int(v);
    return TRUE;
}

BOOL ScanFieldDouble(const char* text, double& value)
{
    if (text == nullptr)
        return FALSE;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // An overflow comes back as infinity, so the finiteness test covers it.
    if (end == text || !std::isfinite(v))
        return FALSE;
    value = v;
    return TRUE;
}

BOOL ScanFieldHex(const char* text, DWORD& value)
{
    if (text == nullptr)
        return FALSE;
    const char* s = SkipSpace(text);
    // A status word is never negative; the unsigned scanners would wrap a sign into a huge value.
    if (*s == '-')
        return FALSE;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(s, &end, 16);
    if (end == s || errno == ERANGE || v > 0xFFFFFFFFull)
        return FALSE;
    value = DWORD(v);
    return TRUE;
}

} // namespace layout
