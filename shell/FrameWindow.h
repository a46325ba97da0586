#pragma once
// What the main frame's logic needs from its window. The Qt main window implements it; tests use a
// fake that records what was shown and answers the boxes.
#include "platform/Types.h"

#include <string>

// Panes of the first status bar, by id.
constexpr UINT ID_INDICATOR_DATE = 32774;       // UtcDateText
constexpr UINT ID_INDICATOR_CONNECTION = 32776; // connection state
constexpr UINT ID_INDICATOR_PORT = 32775;       // port name and baud rate, or "Not Open"
// The second status bar has this many free-text panes (index 0 .. 2).
constexpr int kStatus2PaneCount = 3;

class IFrameWindow {
public:
    virtual ~IFrameWindow() = default;

    // Text of a pane of the first status bar (ID_INDICATOR_*).
    virtual void SetPaneText(UINT paneId, const std::string& text) = 0;
    // Text of pane 0 .. kStatus2PaneCount - 1 of the second status bar, repainted at once.
    virtual void SetStatus2Text(int pane, const std::string& text) = 0;
    // A modal box; `type` takes the MB_* flags of platform/MessageBox.h, an empty caption means the
    // program's title. Returns IDOK, IDCANCEL, IDYES or IDNO.
    virtual int MessageBox(const std::string& text, const std::string& caption, UINT type) = 0;
    // The system sound of an MB_ICON* kind.
    virtual void MessageBeep(UINT type) = 0;
    // Appended to the caption after the program's title, e.g. "(2)" (no space before it).
    virtual void SetTitleSuffix(const std::string& suffix) = 0;
    // The Open Receiver dialog, modal: on IDOK it has set thePortNumber, theBaudRate and
    // thePortIndex; IDCANCEL leaves them as they were.
    virtual int RunOpenReceiverDialog() = 0;
    // The normal frame icon (resource 128), or with `alternate` the failure icon (resource 156).
    virtual void SetFrameIcon(BOOL alternate) = 0;
};
