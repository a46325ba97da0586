#include "ports/PortChoice.h"

#include "platform/Profile.h"

#include <charconv>

std::vector<SSerInfo> thePortList;
int thePortNumber = 1;
DWORD theBaudRate = 19200;
int thePortIndex = -1;

BOOL IsComPort()
{
    return thePortNumber < kMemoryPortNumber;
}

BOOL IsMemoryPort()
{
    return thePortNumber == kMemoryPortNumber;
}

std::string PortDisplayName()
{
    if (IsComPort())
        return "COM" + std::to_string(thePortNumber);
    if (IsMemoryPort())
        return "Memory";
    if (thePortIndex < 0 || static_cast<size_t>(thePortIndex) >= thePortList.size())
        return std::string();
    return thePortList[static_cast<size_t>(thePortIndex)].friendlyName;
}

namespace {

struct SDeviceRange {
    std::string_view prefix;
    int firstCom;
    int count;
};

constexpr SDeviceRange kRanges[] = {
    {"/dev/ttyS", 1, 100},
    {"/dev/ttyUSB", 101, 100},
    {"/dev/ttyACM", 201, kLastComPortNumber - 201 + 1},
};

constexpr std::string_view kSection = "ComPorts";

// A plain decimal below `limit`, written the way the kernel names devices (no sign, no leading zero).
int ParseIndex(std::string_view digits, int limit)
{
    if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0'))
        return -1;
    int value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || value < 0 || value >= limit)
        return -1;
    return value;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'a' && a <= 'z')
            a = static_cast<char>(a - 'a' + 'A');
        if (a != b)
            return false;
    }
    return true;
}

} // namespace

std::string ComPortDevicePath(int com, const platform::CProfile& profile)
{
    if (com < 1 || com > kLastComPortNumber)
        return std::string();
    if (auto mapped = profile.Find(kSection, "COM" + std::to_string(com))) {
        // A mapping the user wrote decides, even a broken one: opening some other device instead
        // would be worse than not opening.
        if (mapped->empty() || (*mapped)[0] != '/')
            return std::string();
        return *mapped;
    }
    for (const SDeviceRange& r : kRanges)
        if (com >= r.firstCom && com < r.firstCom + r.count)
            return std::string(r.prefix) + std::to_string(com - r.firstCom);
    return std::string();
}

std::string ComPortDevicePath(int com)
{
    return ComPortDevicePath(com, theProfile());
}

int ComPortNumberOfDevice(std::string_view devicePath, const platform::CProfile& profile)
{
    if (devicePath.empty())
        return 0;
    // Every candidate is checked against the forward mapping, so a number given out here always
    // opens this device, whatever the profile overrides.
    for (const std::string& key : profile.GetKeys(kSection)) {
        if (!StartsWithNoCase(key, "COM"))
            continue;
        int com = ParseIndex(std::string_view(key).substr(3), kLastComPortNumber + 1);
        if (com >= 1 && ComPortDevicePath(com, profile) == devicePath)
            return com;
    }
    for (const SDeviceRange& r : kRanges) {
        if (devicePath.substr(0, r.prefix.size()) != r.prefix)
            continue;
        int k = ParseIndex(devicePath.substr(r.prefix.size()), r.count);
        if (k >= 0 && ComPortDevicePath(r.firstCom + k, profile) == devicePath)
            return r.firstCom + k;
    }
    return 0;
}

int ComPortNumberOfDevice(std::string_view devicePath)
{
    return ComPortNumberOfDevice(devicePath, theProfile());
}
