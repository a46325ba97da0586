/*
 * Holds the chosen connection in globals and maps COM numbers to Linux device paths and back.
 * ComPortDevicePath prefers a "ComPorts" profile entry and falls back to three fixed device
 * ranges. ComPortNumberOfDevice searches the same two sources in the same order and keeps a number
 * only when the forward mapping gives back the very same path, so the two directions agree.
 */
#include "ports/PortChoice.h"

#include "platform/Numbers.h"
#include "platform/Profile.h"


std::vector<SSerInfo> thePortList;
int thePortNumber = 1;
DWORD theBaudRate = 19200;
int thePortIndex = -1;

BOOL IsComPort()
{
    // Any number below kMemoryPortNumber counts here; no lower bound is checked.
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
    // The USB case: only a row inside the list gives a name.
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

// The ranges follow one another: COM 1–100 is ttyS0–99, 101–200 is ttyUSB0–99, and 201 up to
// kLastComPortNumber is ttyACM from 0; for example COM 105 is /dev/ttyUSB4.
constexpr SDeviceRange kRanges[] = {
    {"/dev/ttyS", 1, 100},
    {"/dev/ttyUSB", 101, 100},
    {"/dev/ttyACM", 201, kLastComPortNumber - 201 + 1},
};

constexpr std::string_view kSection = "ComPorts";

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
        const auto com = platform::ReadComKey(key, kLastComPortNumber);
        if (com && ComPortDevicePath(*com, profile) == devicePath)
            return *com;
    }
    for (const SDeviceRange& r : kRanges) {
        if (devicePath.substr(0, r.prefix.size()) != r.prefix)
            continue;
        // ReadIndex caps k at count - 1, so /dev/ttyUSB150 gives no number; the round trip rejects
        // a default path whose COM number a profile entry maps elsewhere.
        const auto k = platform::ReadIndex(devicePath.substr(r.prefix.size()), unsigned(r.count - 1));
        if (k && ComPortDevicePath(r.firstCom + int(*k), profile) == devicePath)
            return r.firstCom + int(*k);
    }
    return 0;
}

int ComPortNumberOfDevice(std::string_view devicePath)
{
    return ComPortNumberOfDevice(devicePath, theProfile());
}
