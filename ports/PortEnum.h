#pragma once
// What can be connected: the machine's serial ports as COM rows, and the USB receivers present. Both
// read sysfs; its root is a parameter so a fake tree can stand in for it.
#include "platform/Types.h"

#include <string>
#include <string_view>
#include <vector>

struct SSerInfo;

namespace platform {
class CProfile;
}

constexpr std::string_view kDefaultSysfsRoot = "/sys";

// Empties `list` and fills it with the tty devices that have a device behind them and a COM number
// (ComPortNumberOfDevice), then the "ComPorts" profile entries whose path exists. With dropBusyPorts a
// port that cannot be opened exclusively is left out. Returns "" or a text naming the failing call
// and its error code; rows found before a failure stay.
std::string ListSerialPorts(std::vector<SSerInfo>& list, BOOL dropBusyPorts, std::string_view sysfsRoot,
                            const platform::CProfile& profile);
std::string ListSerialPorts(std::vector<SSerInfo>& list, BOOL dropBusyPorts); // real sysfs, theProfile()

// The tidy-up of listed rows, in order: with dropBusyPorts drop a row whose device does not open; an
// empty friendly name takes the port name; an empty description takes the friendly name, cut before a
// trailing " (...)"; an empty port name is made from the number after the first "COM" of the friendly
// name, and without one the row is dropped.
void TidySerialPorts(std::vector<SSerInfo>& list, BOOL dropBusyPorts);

// The decimal digits at the start of `text` (0 when there are none, -1 when they overflow an int).
int LeadingDecimal(std::string_view text);
// The number after the first "COM" (case-sensitive) in `text`; 0 when there is none.
int ComNumberIn(std::string_view text);

// A USB vendor:product pair.
struct SUsbId {
    WORD vendor = 0;
    WORD product = 0;
    bool operator==(const SUsbId&) const = default;
};

// "vvvv:pppp, vvvv:pppp" in hexadecimal; malformed items are skipped.
std::vector<SUsbId> ParseUsbIds(std::string_view text);
// The receiver's ids: profile section "UsbReceiver", key "Ids" (none by default).
std::vector<SUsbId> ReceiverUsbIds(const platform::CProfile& profile);

struct CDeviceListEntry {
    std::string devicePath;  // the usbfs node, /dev/bus/usb/BBB/DDD
    std::string description;
};

// The present USB devices whose ids are among `ids`, in sysfs name order.
class CDeviceInterfaceList {
public:
    explicit CDeviceInterfaceList(std::vector<SUsbId> ids, std::string sysfsRoot = std::string(kDefaultSysfsRoot));

    // Adds the devices found; returns the entry count afterwards.
    int Enumerate();
    const std::vector<CDeviceListEntry>& Entries() const { return m_entries; }

private:
    std::vector<SUsbId> m_ids;
    std::string m_sysfsRoot;
    std::vector<CDeviceListEntry> m_entries;
};
