/*
 * Holds the log settings as process-wide globals with built-in values, and keeps the debug log
 * mask in the profile's "LogSettings" section as hexadecimal text. GetDebugLogMask reads the
 * profile on its first call only. SaveDebugLogMask writes the text and makes the mask current, so
 * no later load replaces it. ResetLogSettings restores every value and makes the next
 * GetDebugLogMask read the profile again.
 */
#include "logging/LogSettings.h"

#include "platform/Profile.h"

#include <cctype>
#include <cstdio>
#include <string>

BOOL theFullLog = 0;
int theLogInterval = 1;
BOOL theLogErrors = 0;
BOOL theLogAutoLog = 0;
BOOL theBinLogAutoLog = 0;
BOOL theDetailGLONASS = 0;
BOOL theDetailGPSL1CA = 0;
BOOL theDetailGPSL1L2P = 0;
BOOL theDetailGPSL2C = 0;
BOOL theDetailBeiDou = 0;
DWORD theDebugLogMask = 0xFFFFFFFFu;

namespace {

constexpr const char* kSection = "LogSettings";
constexpr const char* kMaskKey = "DebugLogMask";

// TRUE until the first load or save, and again after ResetLogSettings.
BOOL theDebugMaskPending = TRUE;

// "%X" as scanf reads it: blanks, an optional sign and "0x", then hexadecimal digits; a value too
// large for 32 bits is refused rather than wrapped.
bool ScanHex(const std::string& text, DWORD& value)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // "0x" is skipped only when a hex digit follows it, so the text "0x" reads as the digit 0 and
    // stops at 'x'.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        i += 2;
    unsigned long long v = 0;
    std::size_t digits = 0;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        v = v * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
        // Checked after each digit, so v never grows past one digit beyond 32 bits and cannot
        // overflow.
        if (v > 0xFFFFFFFFull)
            return false;
    }
    if (digits == 0)
        return false;
    // A minus sign wraps modulo 2^32 as scanf does, so "-1" gives FFFFFFFF.
    value = static_cast<DWORD>(negative ? (0x100000000ull - v) & 0xFFFFFFFFull : v);
    return true;
}

std::string HexText(DWORD mask)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(mask));
    return text;
}

} // namespace

DWORD GetDebugLogMask()
{
    if (theDebugMaskPending)
        LoadDebugLogMask();
    return theDebugLogMask;
}

void LoadDebugLogMask()
{
    // Cleared before reading, so an unreadable text is not read again on every GetDebugLogMask
    // call.
    theDebugMaskPending = FALSE;
    // The current mask is the default, so a missing key leaves the mask as it is.
    const std::string text = theProfile().GetString(kSection, kMaskKey, HexText(theDebugLogMask));
    DWORD value = 0;
    if (ScanHex(text, value))
        theDebugLogMask = value;
}

void SaveDebugLogMask(DWORD mask)
{
    theDebugMaskPending = FALSE;
    theDebugLogMask = mask;
    theProfile().WriteString(kSection, kMaskKey, HexText(mask));
}

void ResetLogSettings()
{
    theFullLog = 0;
    theLogInterval = 1;
    theLogErrors = 0;
    theLogAutoLog = 0;
    theBinLogAutoLog = 0;
    theDetailGLONASS = 0;
    theDetailGPSL1CA = 0;
    theDetailGPSL1L2P = 0;
    theDetailGPSL2C = 0;
    theDetailBeiDou = 0;
    theDebugLogMask = 0xFFFFFFFFu;
    theDebugMaskPending = TRUE;
}
