// The main frame's calls into pieces that are built elsewhere. Each body here is the place holder
// until its piece lands: the N/E/U store and the plot settings are not there yet. The logs live in
// shell/MainFrameLogs.cpp.
#include "shell/MainFrame.h"

#include "ports/PortChoice.h"
#include "ports/PortEnumChoice.h"
#include "ports/UsbPort.h"

void CMainFrame::FeedNEUSaver() {}

void CMainFrame::InitNEUSaver() {}

// Only a USB choice opens a USB device, and only a listed USB receiver's: with none listed the
// chosen row is a serial port or the playback buffer, which the USB library must never get.
std::unique_ptr<IUsbPort> CMainFrame::OpenUsbPort(HWND window)
{
    std::string path;
    if (thePortNumber != kUsbPortNumber || !GetSelectedUsbDevicePath(path))
        return nullptr;
    return std::make_unique<CUsbPort>(window, path);
}
