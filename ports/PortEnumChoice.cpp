/*
 * Builds the port list the user chooses from and turns that choice back into the port globals.
 * BuildPortList fills thePortList with the serial rows, then one row per USB receiver found, then
 * a fixed memory row last, and points thePortIndex at the row matching thePortNumber. The path
 * getters rebuild the list while thePortIndex is -1. ApplyPortChoice checks the typed port and
 * baud texts, stores them, and sets thePortIndex to -1 when the selected row is not in the list,
 * so the next getter rebuilds.
 */
#include "ports/PortEnumChoice.h"

#include "platform/DebugOutput.h"
#include "platform/Format.h"
#include "platform/Numbers.h"
#include "platform/Profile.h"
#include "ports/PortChoice.h"
#include "ports/PortEnum.h"
#include "ports/SerialSpeed.h"

namespace {

const platform::CProfile& ProfileOf(const SPortSources& sources)
{
    return sources.profile ? *sources.profile : theProfile();
}

bool IsComNumber(long long n)
{
    return n >= 1 && n <= kLastComPortNumber;
}

bool IsRow(int row)
{
    return row >= 0 && static_cast<size_t>(row) < thePortList.size();
}

// Leading decimal digits; -1 when they do not fit the 32 bits of a baud rate.
long long LeadingBaud(std::string_view text)
{
    const platform::SLeadingDigits d = platform::ReadLeadingDigits(text, 0xFFFFFFFFULL);
    return d.overflow ? -1 : static_cast<long long>(d.value);
}

} // namespace

void BuildPortList(const SPortSources& sources)
{
    const platform::CProfile& profile = ProfileOf(sources);
    thePortIndex = -1;
    thePortList.clear();
    // The dialog goes on with the rows it has; the text is for whoever looks at the debug output.
    const std::string failure = ListSerialPorts(thePortList, FALSE, sources.sysfsRoot, profile);
    if (!failure.empty())
        OutputDebugString(failure + "\n");

    // The last row whose friendly name carries this number wins; MakeRow puts the number first in
    // the name, so ComNumberIn reads that one.
    if (IsComNumber(thePortNumber))
        for (size_t i = 0; i < thePortList.size(); ++i)
            if (ComNumberIn(thePortList[i].friendlyName) == thePortNumber)
                thePortIndex = static_cast<int>(i);

    CDeviceInterfaceList devices(ReceiverUsbIds(profile), sources.sysfsRoot);
    const int found = devices.Enumerate();
    // USB was chosen but no receiver is present, so the first row is chosen instead.
    if (found == 0 && thePortNumber == kUsbPortNumber && !thePortList.empty())
        thePortIndex = 0;
    for (int i = 0; i < found; ++i) {
        // Receiver rows get an empty port name, which tells them apart from USB serial adapters in
        // GetSelectedUsbDevicePath; "USB_i" holds no "COM", so RowTakesBaudRate is false for them.
        thePortList.push_back(SSerInfo{devices.Entries()[static_cast<size_t>(i)].devicePath, "",
                                       Format("USB_%d", i), TRUE, "USB"});
        // With several receivers the last one ends up chosen.
        if (thePortNumber == kUsbPortNumber)
            thePortIndex = static_cast<int>(thePortList.size()) - 1;
    }

    // The memory row has no device path, so GetSelectedDevicePath returns TRUE with an empty path
    // for it.
    thePortList.push_back(SSerInfo{"", "MEMORY", "MEMORY_MAPPED_FILE", FALSE, "MEMORY_MAPPED_PORT"});
    if (thePortNumber == kMemoryPortNumber)
        thePortIndex = static_cast<int>(thePortList.size()) - 1;
    // The list always holds at least the memory row, so row 0 exists.
    if (thePortIndex < 0)
        thePortIndex = 0;
}

BOOL GetSelectedDevicePath(std::string& path, const SPortSources& sources)
{
    if (thePortIndex == -1)
        BuildPortList(sources);
    // After a rebuild the index is always a valid row; only an index set elsewhere to lie outside
    // the list gets here.
    if (!IsRow(thePortIndex)) {
        // A stored number outside the COM range names no device; it is not taken for USB.
        if (!IsComNumber(thePortNumber))
            return FALSE;
        path = ComPortDevicePath(thePortNumber, ProfileOf(sources));
        return path.empty() ? FALSE : TRUE;
    }
    path = thePortList[static_cast<size_t>(thePortIndex)].devicePath;
    return TRUE;
}

BOOL GetSelectedUsbDevicePath(std::string& path, const SPortSources& sources)
{
    if (thePortIndex == -1)
        BuildPortList(sources);
    if (!IsRow(thePortIndex))
        return FALSE;
    // Serial ports on USB adapters carry the USB flag as well; only a receiver's row has no COM name.
    const SSerInfo& row = thePortList[static_cast<size_t>(thePortIndex)];
    if (!row.usb || !row.portName.empty() || row.devicePath.empty())
        return FALSE;
    path = row.devicePath;
    return TRUE;
}

BOOL RowTakesBaudRate(int row)
{
    return IsRow(row) && thePortList[static_cast<size_t>(row)].friendlyName.find("COM") != std::string::npos;
}

std::string ApplyPortChoice(std::string_view portText, std::string_view baudText, int selectedRow)
{
    long long number = thePortNumber;
    bool typedCom = false;
    // "DEMO! (COM" is tried before plain "COM" so the digits right after it are read; text with
    // none of the markers keeps the stored number.
    if (size_t demo = portText.find("DEMO! (COM"); demo != std::string_view::npos) {
        number = LeadingDecimal(portText.substr(demo + 10));
        typedCom = true;
    } else if (size_t com = portText.find("COM"); com != std::string_view::npos) {
        number = LeadingDecimal(portText.substr(com + 3));
        typedCom = true;
    } else if (portText.find("USB") != std::string_view::npos) {
        number = kUsbPortNumber;
    } else if (portText.find("MEMORY") != std::string_view::npos) {
        number = kMemoryPortNumber;
    }
    // Example: "COM0", "COM1234" or overflowing digits (-1) all get the range message instead of
    // the general one.
    if (typedCom && !IsComNumber(number))
        return Format("COM port numbers run from 1 to %d.", kLastComPortNumber);
    if (!IsComNumber(number) && number != kMemoryPortNumber && number != kUsbPortNumber)
        return "Please choose a port from the list.";

    // Both -1 on overflow and 0 for no digits fail the COM check below and ask for a rate.
    const long long baud = LeadingBaud(baudText);
    if (IsComNumber(number)) {
        if (baud <= 0)
            return "Please choose a baud rate.";
        if (!serial::IsListedBaudRate(static_cast<DWORD>(baud)))
            return Format("%lld baud is not supported; please choose one of the listed rates.", baud);
    }

    thePortNumber = static_cast<int>(number);
    // The baud box is off for USB and the playback buffer: whatever it holds then is not a choice.
    if (baud > 0 && serial::IsListedBaudRate(static_cast<DWORD>(baud)))
        theBaudRate = static_cast<DWORD>(baud);
    thePortIndex = IsRow(selectedRow) ? selectedRow : -1;
    return std::string();
}
