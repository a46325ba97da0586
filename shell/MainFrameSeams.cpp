// The main frame's calls into pieces that are built elsewhere. Each body here is the place holder
// until its piece lands: the N/E/U store and the plot settings are not there yet. The logs live in
// shell/MainFrameLogs.cpp.
#include "shell/MainFrame.h"

#include "ports/PortChoice.h"
#include "ports/PortEnumChoice.h"
#include "ports/UsbPort.h"

void CMainFrame::FeedNEUSaver() {}

void CMainFrame::InitNEUSaver() {}

// Only a USB choice opens a USB device: a stored number outside every kind is no USB choice.
std::unique_ptr<IUsbPort> CMainFrame::OpenUsbPort(HWND window)
{
    std::string path;
    if (thePortNumber != kUsbPortNumber || !GetSelectedDevicePath(path) || path.empty())
        return nullptr;
    return std::make_unique<CUsbPort>(window, path);
}
