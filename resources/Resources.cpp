/*
 * Keeps the program's string table, menu pop-ups, menu bars, toolbar and key bindings as constexpr
 * tables in an unnamed namespace, and hands them out through a lookup and plain accessor
 * functions. LoadString scans kStrings by id, and FailedOpenFileText builds its message on it.
 * Each menu bar is an array of pointers to SMenuPopup objects, so many bars share one pop-up and
 * its item array. Join concatenates item arrays at compile time, so the debug view's File pop-up
 * reuses the common head and tail.
 */
#include "resources/Resources.h"

#include "platform/FileErrors.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace res {

namespace {

// One row of the string table; if an id appeared twice, LoadString would return the first row's
// text.
struct SString {
    UINT id;
    const char* text;
};

// Row order has no meaning for LoadString, which scans linearly; 128 and 130 share their numbers
// with IDR_MAINFRAME and IDR_TRACE.
constexpr SString kStrings[] = {
    {128, "Pelmora"},
    {130, "\nTrace\nDubug Trace View\n\n\n\n"},
    // Document strings of the view kinds; 162, 169 and 171 belong to no template.
    {129, "\nPelmora\nPelmora\n\n\n\n"},
    {160, "\nChanL2\nChanL2\n\n\n\n"},
    {161, "\nChanGLO\nChanGLO\n\n\n\n"},
    {166, "\nChanL2C\nChanL2C\n\n\n\n"},
    {167, "\nChanGalileo\nChanGalileo\n\n\n\n"},
    {178, "\nChanBeiDou\nChanBeiDou\n\n\n\n"},
    {164, "\nScatter\nScatter\n\n\n\n"},
    {134, "\nCommd\nReceiver Commands\n\n\n\n"},
    {136, "\nTxtVw\nText Msg View\n\n\n\n"},
    {137, "\nGPSVw\nGPS Data View\n\n\n\n"},
    {138, "\nAlmVw\nAlamnac Data View\n\n\n\n"},
    {139, "\nDbgVw\nDebug Msg View\n\n\n\n"},
    {141, "\nStatVw\nStats View\n\n\n\n"},
    {142, "\nLBndVw\nLBand View\n\n\n\n"},
    {146, "\nMonVw\nMonitr View\n\n\n\n"},
    {148, "\nNEUVw\nNEUError View\n\n\n\n"},
    {152, "\nIonow\nIono View\n\n\n\n"},
    {158, "\nHeadw\nHeading View\n\n\n\n"},
    {162, "\nChanL1\nChanL1\n\n\n\n"},
    {169, "\nAIFScatter\nAIFScatter\n\n\n\n"},
    {171, "\nDetect\nDetect\n\n\n\n"},
    // Prompts: the status-bar text, then after '\n' the tool tip.
    {ID_TRACE_ON, "Turns Trace On or Off"},
    {ID_CLEAR_TRACE, "Clears Data in Trace Window"},
    {ID_DATA_FLOW, "Comm Data Flow (turn on or off)\nComm Data Flow"},
    {ID_CONFIGURE_LOCATION, "Configure location for Log Errors"},
    {ID_LOG_DATA, "Log Data to File"},
    {ID_LOG_BINARY, "Log Binary Data to a File"},
    {ID_LOG_PHASE, "Log Binary Phase Data to a File"},
    {ID_CONFIGURE_LOG, "Configure Log Interval and Data Amount"},
    {ID_CONFIGURE_BIN_LOG, "Configure Binary and Phase Log"},
    {ID_CONFIGURE_LOG_DEBUG, "Configure which messages are logged from the debug data"},
    {IDS_FAILED_OPEN_FILE, "Failed to open file.  Make sure that it is not open in another application."},
    {IDS_FAILED_TIMER, "Failed To Create Timer"},
    // The three panes are as wide as this text at first.
    {ID_INDICATOR_DATE, "."},
    {ID_INDICATOR_PORT, "."},
    {ID_INDICATOR_CONNECTION, "."},
    {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
};

// The separator item: id 0 with null text, reused wherever a pop-up needs a divider.
constexpr SMenuItem kSep{0, nullptr};

// The "&File" pop-up around the log commands of a view kind (the debug view adds its own).
constexpr std::array kFileHead{
    SMenuItem{ID_CONNECT, "C&onnect ..."},
    SMenuItem{ID_DISCONNECT, "D&isconnect ..."},
    kSep,
    SMenuItem{ID_LOG_DATA, "Log &Data ..."},
    SMenuItem{ID_CONFIGURE_LOG, "Configure &Log ..."},
    SMenuItem{ID_CONFIGURE_LOCATION, "Configure Loca&tion ..."},
    kSep,
    SMenuItem{ID_LOG_BINARY, "Log &Binary Data..."},
    SMenuItem{ID_LOG_PHASE, "Log P&hase Data ..."},
    SMenuItem{ID_CONFIGURE_BIN_LOG, "Configure Bi&n Log ..."},
    kSep,
};
// Follows the log commands in both File pop-ups: 7 items.
constexpr std::array kFileTail{
    SMenuItem{ID_PROCESS_WAAS, "Let Pelmora Process &WAAS"},
    kSep,
    SMenuItem{ID_FILE_PRINT_SETUP, "P&rint Setup..."},
    kSep,
    // The recent-file list; the program opens no files, so it stays empty (and greyed).
    SMenuItem{ID_FILE_MRU_FILE1, "Recent File"},
    kSep,
    SMenuItem{ID_APP_EXIT, "E&xit"},
};
// Placed between head and tail only in the debug view's File pop-up.
constexpr std::array kDebugLogItems{
    SMenuItem{ID_LOG_DEBUG, "Log D&ebug ..."},
    SMenuItem{ID_CONFIGURE_LOG_DEBUG, "Confi&gure Log Debug ..."},
    kSep,
};

// Builds one array whose size is the sum of the parts' sizes, evaluated at compile time. Example:
// head 11, debug items 3 and tail 7 give 21 items, with the tail starting at index 14.
template <std::size_t... N>
constexpr auto Join(const std::array<SMenuItem, N>&... parts)
{
    // Value-initialised first; the copies below then overwrite every slot.
    std::array<SMenuItem, (N + ...)> all{};
    std::size_t i = 0;
    ((std::copy(parts.begin(), parts.end(), all.begin() + std::ptrdiff_t(i)), i += N), ...);
    return all;
}

// 18 items: the head's 11, then the tail's 7.
constexpr auto kFileItems = Join(kFileHead, kFileTail);
// Menu 139.
constexpr auto kDebugFileItems = Join(kFileHead, kDebugLogItems, kFileTail);

// One View pop-up, shared by every menu bar below.
constexpr SMenuItem kViewItems[] = {
    {ID_VIEW_TOOLBAR, "&Toolbar"},
    {ID_VIEW_STATUS_BAR, "Status &Bar"},
    kSep,
    {ID_VIEW_GPS, "View &GPS Solution"},
    {ID_VIEW_CHANNEL, "View &Channel Data"},
    {ID_VIEW_L2_CHANNEL, "View L&2Channel Data"},
    {ID_VIEW_GLONASS, "View GLO&NASSChan Data"},
    {ID_VIEW_L2C_CHANNEL, "View L&2CChannel Data"},
    {ID_VIEW_GALILEO, "View GalileoChannel Data"},
    {ID_VIEW_BEIDOU, "View BeiDouChannel Data"},
    {ID_VIEW_ALMANAC, "View &Almanac"},
    {ID_VIEW_TEXT, "View &Text Messages"},
    {ID_VIEW_DEBUG, "View &Debug Info"},
    {ID_VIEW_STATISTICS, "View &Statistics"},
    {ID_VIEW_LBAND, "View &LBand"},
    {ID_VIEW_NEU, "View NEU Error &Plot"},
    {ID_VIEW_SCATTER, "View Scatte&r Plot"},
    {ID_VIEW_AIF_SCATTER, "View AIF&Scatter Plot"},
    {ID_VIEW_DETECT, "View D&etect Plot"},
    {ID_VIEW_HEADING, "View &Heading"},
    kSep,
    {ID_VIEW_IONO, "View WAAS &Iono"},
    kSep,
    {ID_VIEW_COMMAND, "View C&ommand Page"},
    kSep,
    {ID_VIEW_MONITOR, "View Tervik &Monitor"},
};

// ID_VIEW_COMMAND is also in the View pop-up; both items issue the same command.
constexpr SMenuItem kControlItems[] = {
    {ID_DATA_FLOW, "&Data Flow ..."},
    {ID_VIEW_COMMAND, "View C&ommand Page"},
};

constexpr SMenuItem kHelpItems[] = {
    {ID_APP_ABOUT, "&About Pelmora..."},
};

constexpr SMenuItem kWindowItems[] = {
    {ID_WINDOW_CASCADE, "&Cascade"},
    {ID_WINDOW_TILE_HORZ, "&Tile"},
    {ID_WINDOW_ARRANGE, "&Arrange Icons"},
};

constexpr SMenuItem kTraceItems[] = {
    {ID_TRACE_ON, "&Trace On"},
    {ID_CLEAR_TRACE, "&Clear Trace "},
};

// A pop-up's span refers to its item array in place; SMenuPopup holds no copy of the items.
constexpr SMenuPopup kFile{"&File", kFileItems};
constexpr SMenuPopup kView{"&View", kViewItems};
constexpr SMenuPopup kControl{"&Control", kControlItems};
constexpr SMenuPopup kHelp{"&Help", kHelpItems};
// Only this pop-up sets windowList, so the open frames are listed after its three items.
constexpr SMenuPopup kWindow{"&Window", kWindowItems, true};
constexpr SMenuPopup kTrace{"&Trace Options", kTraceItems};

// The single-item pop-ups below each belong to one view kind's menu bar.
constexpr SMenuItem kChannelOptionsItems[] = {
    {ID_ADJUST_RESIDUALS, "&Adjust Residuals ..."},
};
constexpr SMenuPopup kChannelOptions{"&Options", kChannelOptionsItems};

constexpr SMenuItem kGpsConfigureItems[] = {
    {ID_SHOW_NEU_ERRORS, "Show &NEU Errors"},
};
constexpr SMenuPopup kGpsConfigure{"Co&nfigure", kGpsConfigureItems};
constexpr SMenuItem kNEUSetupItems[] = {
    {ID_CONFIGURE_GRAPH, "Configure &Graph Settings ..."},
};
constexpr SMenuPopup kNEUSetup{"&Setup", kNEUSetupItems};
constexpr SMenuItem kIonoMapItems[] = {
    {ID_IONO_MAP_SCALE, "Iono Map &Scale ..."},
    {ID_IONO_COVERAGE, "Set Coverage &Zone ..."},
};
constexpr SMenuPopup kIonoMap{"&Map Properties", kIonoMapItems};
// Same title as kFile, over the 21-item array that includes the debug log commands.
constexpr SMenuPopup kDebugFile{"&File", kDebugFileItems};

// The only bar here without the Window pop-up.
constexpr const SMenuPopup* kMainMenu[] = {&kFile, &kView, &kControl, &kHelp};
// Every view kind's menu until a view brings pop-ups of its own.
constexpr const SMenuPopup* kChildMenu[] = {&kFile, &kView, &kControl, &kWindow, &kHelp};
// Each bar from here on is kChildMenu with one view-specific pop-up inserted before Window;
// kDebugMenu instead swaps in its own File pop-up.
constexpr const SMenuPopup* kTraceMenu[] = {&kFile, &kView, &kControl, &kTrace, &kWindow, &kHelp};
constexpr const SMenuPopup* kChannelMenu[] = {&kFile, &kView, &kControl, &kChannelOptions, &kWindow, &kHelp};
constexpr const SMenuPopup* kGpsMenu[] = {&kFile, &kView, &kControl, &kGpsConfigure, &kWindow, &kHelp};
constexpr const SMenuPopup* kNEUMenu[] = {&kFile, &kView, &kControl, &kNEUSetup, &kWindow, &kHelp};
constexpr const SMenuPopup* kIonoMenu[] = {&kFile, &kView, &kControl, &kIonoMap, &kWindow, &kHelp};
constexpr const SMenuPopup* kDebugMenu[] = {&kDebugFile, &kView, &kControl, &kWindow, &kHelp};

// Each {0, nullptr} entry is a separator, splitting the buttons into groups.
constexpr SToolButton kToolbar[] = {
    {ID_CONNECT, "Con"},   {0, nullptr},
    {ID_VIEW_GPS, "GPS"},  {ID_VIEW_CHANNEL, "Ch"},   {ID_VIEW_L2_CHANNEL, "L2"},
    {ID_VIEW_GLONASS, "GLO"}, {ID_VIEW_L2C_CHANNEL, "L2C"}, {ID_VIEW_GALILEO, "GAL"},
    {ID_VIEW_BEIDOU, "BDS"}, {ID_VIEW_ALMANAC, "Alm"}, {ID_VIEW_LBAND, "LB"},
    {ID_VIEW_TEXT, "Txt"}, {ID_VIEW_STATISTICS, "Sta"}, {ID_VIEW_NEU, "NEU"},
    {ID_VIEW_SCATTER, "Sct"}, {ID_VIEW_AIF_SCATTER, "AIF"}, {ID_VIEW_DETECT, "Det"},
    {0, nullptr},
    {ID_VIEW_COMMAND, "Cmd"}, {ID_DATA_FLOW, "Flow"},
    {0, nullptr},
    {ID_VIEW_DEBUG, "Dbg"}, {ID_VIEW_MONITOR, "Mon"},
    {0, nullptr},
    {ID_VIEW_IONO, "Iono"},
    {0, nullptr},
    {ID_EDIT_CUT, "Cut"}, {ID_EDIT_COPY, "Copy"}, {ID_EDIT_PASTE, "Pst"},
    {0, nullptr},
    {ID_FILE_PRINT, "Prt"}, {ID_APP_ABOUT, "?"},
};

// One binding per row; copy, paste, cut and undo each have two key sequences.
constexpr SAccelerator kAccelerators[] = {
    {"Ctrl+C", ID_EDIT_COPY},      {"Ctrl+Ins", ID_EDIT_COPY},
    {"Ctrl+V", ID_EDIT_PASTE},     {"Shift+Ins", ID_EDIT_PASTE},
    {"Ctrl+X", ID_EDIT_CUT},       {"Shift+Del", ID_EDIT_CUT},
    {"Ctrl+Z", ID_EDIT_UNDO},      {"Alt+Backspace", ID_EDIT_UNDO},
    {"Ctrl+P", ID_FILE_PRINT},
    {"F6", ID_NEXT_PANE},          {"Shift+F6", ID_PREV_PANE},
};

} // namespace

// Returns the text of the first row whose id matches; the pointer refers to static text and needs
// no freeing. An id with no row, such as 131, gives nullptr, which callers must check.
const char* LoadString(UINT id)
{
    for (const SString& s : kStrings)
        if (s.id == id)
            return s.text;
    return nullptr;
}

std::string FailedOpenFileText(int error)
{
    // IDS_FAILED_OPEN_FILE has a row in kStrings, so this never sees nullptr; a std::string cannot
    // be built from nullptr.
    std::string text = LoadString(IDS_FAILED_OPEN_FILE);
    // With error 0 the fixed sentence stands alone; any other value appends a newline and
    // FileErrorText's text for it.
    if (error != 0)
        text.append("\n").append(FileErrorText(error));
    return text;
}

// Only IDR_TRACE is singled out; 128 and every other id get the main menu bar.
std::span<const SMenuPopup* const> MenuBar(int resourceId)
{
    if (resourceId == IDR_TRACE)
        return kTraceMenu;
    return kMainMenu;
}

std::span<const SMenuPopup* const> ViewMenuBar() { return kChildMenu; }

// kChildMenu with the Options pop-up before Window.
std::span<const SMenuPopup* const> ChannelMenuBar() { return kChannelMenu; }

std::span<const SMenuPopup* const> GpsMenuBar() { return kGpsMenu; }
std::span<const SMenuPopup* const> NEUMenuBar() { return kNEUMenu; }
std::span<const SMenuPopup* const> IonoMenuBar() { return kIonoMenu; }
std::span<const SMenuPopup* const> DebugMenuBar() { return kDebugMenu; }

// Each accessor returns a span over a static array, valid for the whole run, with its length fixed
// at compile time.
std::span<const SToolButton> Toolbar() { return kToolbar; }

std::span<const SAccelerator> Accelerators() { return kAccelerators; }

} // namespace res
