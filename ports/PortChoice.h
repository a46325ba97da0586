#pragma once
// The connection the user chose, and the mapping between COM numbers and Linux device paths. COM
// numbers stay COM numbers everywhere (profile, command line, status texts); only the open maps them.
#include "platform/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class CProfile;
}

// One row of the port list.
struct SSerInfo {
    std::string devicePath;   // what opens the device
    std::string portName;     // "COM3" style
    std::string friendlyName; // what the user sees
    BOOL usb = FALSE;
    std::string description;
};

constexpr int kLastComPortNumber = 997;
constexpr int kMemoryPortNumber = 998; // the playback buffer
constexpr int kUsbPortNumber = 999;

extern std::vector<SSerInfo> thePortList;
extern int thePortNumber;  // a COM number, kMemoryPortNumber or kUsbPortNumber
extern DWORD theBaudRate;
extern int thePortIndex;   // row of thePortList, -1 for none

BOOL IsComPort();
BOOL IsMemoryPort();
// "COM3", "Memory", or the friendly name of the chosen row (empty while no valid row is chosen).
std::string PortDisplayName();

// The device path of COM number `com`: the profile's "ComPorts" key "COMn" when present, else the
// fixed ranges ttyS k = COM k+1, ttyUSB k = COM 101+k, ttyACM k = COM 201+k. Empty when the number
// names no device, or when the profile maps it to something that is not an absolute path.
std::string ComPortDevicePath(int com, const platform::CProfile& profile);
std::string ComPortDevicePath(int com); // with theProfile()

// The COM number that opens `devicePath` (ComPortDevicePath gives back exactly that path), 0 for none.
int ComPortNumberOfDevice(std::string_view devicePath, const platform::CProfile& profile);
int ComPortNumberOfDevice(std::string_view devicePath); // with theProfile()
