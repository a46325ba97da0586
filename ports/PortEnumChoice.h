#pragma once
// The Open Receiver dialog's logic, without Qt: the rows it offers, which row the current choice is,
// what its OK makes of the texts, and the device path the main frame opens for a USB receiver.
#include "platform/Types.h"

#include <string>
#include <string_view>

namespace platform {
class CProfile;
}

// Where the listing looks; tests point it at a fake sysfs tree and a profile of their own.
struct SPortSources {
    std::string sysfsRoot = "/sys";
    const platform::CProfile* profile = nullptr; // null: theProfile()
};

// Rebuilds thePortList (COM rows, then "USB_<i>" rows, then the playback row) and sets thePortIndex
// to the row of the current thePortNumber (row 0 when none matches).
void BuildPortList(const SPortSources& sources = {});

// The device path to open for the current choice (the selected row's, or a COM number's); FALSE when
// there is none. Builds the list first when no row is chosen.
BOOL GetSelectedDevicePath(std::string& path, const SPortSources& sources = {});

// The device path of the chosen USB receiver: FALSE when the chosen row is no listed USB receiver
// (with none listed, BuildPortList chooses a COM row or the playback row for USB). Builds the list
// first when no row is chosen.
BOOL GetSelectedUsbDevicePath(std::string& path, const SPortSources& sources = {});

// TRUE when row `row` of thePortList is a COM row, whose baud rate the user may choose.
BOOL RowTakesBaudRate(int row);

// OK of the dialog: sets thePortNumber, theBaudRate and thePortIndex from the port text, the baud
// text and the selected row (-1 for none) and returns "", or returns why the choice is refused and
// changes nothing.
std::string ApplyPortChoice(std::string_view portText, std::string_view baudText, int selectedRow);
