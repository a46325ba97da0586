#pragma once
// The program's resources as data: command ids, the string table, menus, the toolbar and the
// accelerators. Qt-free; the main window builds its actions, menus and toolbar from these tables.
#include "platform/Types.h"

#include <span>
#include <string>

namespace res {

// Frame, templates and dialogs.
constexpr int IDR_MAINFRAME = 128;
constexpr int IDR_TRACE = 130;
constexpr int IDD_ABOUTBOX = 100;

// Standard command ids (their numbers are the ones the rest of the program is written against).
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_MRU_FILE1 = 57616;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_WINDOW_ARRANGE = 57649;
constexpr UINT ID_WINDOW_CASCADE = 57650;
constexpr UINT ID_WINDOW_TILE_HORZ = 57651;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_NEXT_PANE = 57680;
constexpr UINT ID_PREV_PANE = 57681;
constexpr UINT ID_VIEW_TOOLBAR = 59392;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;

// The program's own commands.
constexpr UINT ID_VIEW_CHANNEL = 32771;
constexpr UINT ID_TRACE_ON = 32772;
constexpr UINT ID_CLEAR_TRACE = 32773;
constexpr UINT ID_INDICATOR_DATE = 32774;
constexpr UINT ID_INDICATOR_PORT = 32775;
constexpr UINT ID_INDICATOR_CONNECTION = 32776;
constexpr UINT ID_CONNECT = 32777;
constexpr UINT ID_DATA_FLOW = 32778;
constexpr UINT ID_VIEW_COMMAND = 32779;
constexpr UINT ID_VIEW_TEXT = 32780;
constexpr UINT ID_VIEW_GPS = 32781;
constexpr UINT ID_VIEW_ALMANAC = 32782;
constexpr UINT ID_VIEW_DEBUG = 32784;
constexpr UINT ID_VIEW_STATISTICS = 32785;
constexpr UINT ID_VIEW_LBAND = 32786;
constexpr UINT ID_LOG_DATA = 32787;
constexpr UINT ID_CONFIGURE_LOG = 32788;
constexpr UINT ID_CONFIGURE_LOCATION = 32789;
constexpr UINT ID_LOG_BINARY = 32791;
constexpr UINT ID_CONFIGURE_BIN_LOG = 32792;
constexpr UINT ID_VIEW_MONITOR = 32793;
constexpr UINT ID_DISCONNECT = 32794;
constexpr UINT IDS_FAILED_TIMER = 32795;
constexpr UINT IDS_FAILED_OPEN_FILE = 32796;
constexpr UINT ID_VIEW_NEU = 32797;
constexpr UINT ID_CONFIGURE_GRAPH = 32798;
constexpr UINT ID_LOG_DEBUG = 32799;
constexpr UINT ID_CONFIGURE_LOG_DEBUG = 32800;
constexpr UINT ID_ADJUST_RESIDUALS = 32801;
constexpr UINT ID_SHOW_NEU_ERRORS = 32790;
constexpr UINT ID_LOG_PHASE = 32802;
constexpr UINT ID_PROCESS_WAAS = 32803;
constexpr UINT ID_VIEW_IONO = 32804;
constexpr UINT ID_IONO_MAP_SCALE = 32805;
constexpr UINT ID_IONO_COVERAGE = 32806;
constexpr UINT ID_VIEW_HEADING = 32807;
constexpr UINT ID_VIEW_L2_CHANNEL = 32808;
constexpr UINT ID_VIEW_GLONASS = 32809;
constexpr UINT ID_VIEW_SCATTER = 32810;
constexpr UINT ID_VIEW_L2C_CHANNEL = 32811;
constexpr UINT ID_VIEW_GALILEO = 32812;
constexpr UINT ID_VIEW_BEIDOU = 32813;
constexpr UINT ID_VIEW_AIF_SCATTER = 32814;
constexpr UINT ID_VIEW_DETECT = 32815;

// The library's text for a document or frame that could not be made.
constexpr UINT AFX_IDP_FAILED_TO_CREATE_DOC = 61700;

// The string table; nullptr for an id it does not hold.
const char* LoadString(UINT id);

// The box for a file that does not open: IDS_FAILED_OPEN_FILE, then the system's reason for `error`
// (an errno value) on a second line; the first line alone for 0.
std::string FailedOpenFileText(int error);

// A menu item; id 0 (with no text) is a separator. Menus do not nest: a pop-up is one menu of the
// bar, and its items are all commands.
struct SMenuItem {
    UINT id;
    const char* text;
};
struct SMenuPopup {
    const char* title;
    std::span<const SMenuItem> items;
    bool windowList = false; // the open frames are listed after the items
};

// The menu bar of the main frame (128) or the trace window (130); any other id gets the main menu.
// A view kind's menu bar is named in its row of the view-kind table.
std::span<const SMenuPopup* const> MenuBar(int resourceId);
// The menu bar of a view kind without pop-ups of its own, and the GPS L1 channel view's.
std::span<const SMenuPopup* const> ViewMenuBar();
std::span<const SMenuPopup* const> ChannelMenuBar();
// The GPS solution view's.
std::span<const SMenuPopup* const> GpsMenuBar();
// The N/E/U error view's, with its Setup pop-up.
std::span<const SMenuPopup* const> NEUMenuBar();
// The ionosphere view's (152), with "&Map Properties".
std::span<const SMenuPopup* const> IonoMenuBar();
// The debug view's: its log commands in the "&File" pop-up.
std::span<const SMenuPopup* const> DebugMenuBar();

// The toolbar: id 0 is a separator. The short text is drawn as the button's face.
struct SToolButton {
    UINT id;
    const char* face;
};
std::span<const SToolButton> Toolbar();

// Key sequences in Qt's portable text form ("Ctrl+C"), each bound to a command.
struct SAccelerator {
    const char* keys;
    UINT id;
};
std::span<const SAccelerator> Accelerators();

} // namespace res
