/*
 * Reads the program's arguments into a CCommandLineInfo_N, one ParseParam call per argument, and
 * builds date-stamped log file names. Each ParseParam call matches an upper-cased copy of the
 * argument and updates the fields. It then rebuilds the refusal texts from every refusal so far
 * and copies the log fields back into the running log settings, so those settings follow the line
 * as it is read.
 */
#include "shell/CommandLine.h"

#include "logging/LogSettings.h"
#include "shell/AutoConfigure.h"
#include "platform/Format.h"
#include "platform/Profile.h"
#include "ports/PortChoice.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <strings.h>

const char* const kCommandLineHelpText =
    "-COM:p\t-- Open com port p\r\n-LOG:fn\t-- Open and log to filename \"fn_time\"\r\n  \t   (if -AD, Date is "
    "appended to actual file name)\r\n-LOGB:fn\t-- Open and log binary to filename \"fn_time\"\r\n  \t   (if -AD, "
    "Date is appended to actual file name)\r\n-AD\t-- Append Date to Log File Name\r\n-LI:sec\t-- Designate log "
    "interval seconds\r\n-LE\t-- Log North, East, Up errors\r\n  \t   instead of Lat, Lon, Height\r\n-LA\t-- Create "
    "Automatic Daily Log Files\r\n  \t   Name is based on name given in -LOG:fn\r\n-LF\t-- Do a full Log\r\n-NA\t-- Do "
    "not automatically turn on receiver messages";

namespace {

// "%d" as scanf reads it: optional blanks and sign, then digits; nothing when no digit follows.
std::optional<int> ScanInt(const char* s)
{
    while (*s == ' ' || *s == '\t')
        ++s;
    errno = 0;
    char* end = nullptr;
    // strtoll reads into a wider type so a value past int is caught: "3000000000" lies above
    // INT_MAX and gives no number, as does "x", where end stays at s.
    long long v = std::strtoll(s, &end, 10);
    if (end == s || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return std::nullopt;
    return int(v);
}

// rfind from position 0 can only match at the start, so this is a prefix test that never scans the
// rest of the string.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// "COM" alone, "COM:..." or "COM" and a number: other words that begin so ("COMMENT") are not it.
bool IsPortOption(const std::string& upper)
{
    if (!StartsWith(upper, "COM"))
        return false;
    if (upper.size() == 3)
        return true;
    // The character after "COM" decides: "COM:4", "COM4" and "COM 4" are port options, "COMX" is
    // not.
    const char next = upper[3];
    return next == ':' || (next >= '0' && next <= '9') || next == '-' || next == '+' || next == ' ' || next == '\t';
}

// A COM number, the playback buffer or USB: any other number opens nothing.
bool IsPortNumber(int n) { return (n >= 1 && n <= kLastComPortNumber) || n == kMemoryPortNumber || n == kUsbPortNumber; }

} // namespace

// Each field starts from the value already in force, so an option left off the line keeps it.
CCommandLineInfo_N::CCommandLineInfo_N()
    : m_port(theProfile().GetInt("CommSettings", "Port", 2)),
      m_logErrors(theLogErrors),
      m_fullLog(theFullLog),
      m_interval(theLogInterval),
      m_textAutoLog(theLogAutoLog),
      m_binAutoLog(theBinLogAutoLog)
{
}

void CCommandLineInfo_N::ParseParam(const char* param, BOOL flag, BOOL)
{
    // An argument without '-' or '/' changes nothing, but the refusal texts and log settings below
    // are still rewritten.
    if (flag && param) {
        std::string upper(param);
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        // File names keep the case they were typed in: on Linux an upper-cased name is another file.
        const std::string original(param);
        if (IsPortOption(upper)) {
            // For "COM:12" the number starts after 4 characters, for "COM12" after 3. std::min
            // keeps a bare "COM" on its terminating null, which reads as no number and is refused.
            const size_t skip = upper.find("COM:") != std::string::npos ? 4 : 3;
            const auto v = ScanInt(upper.c_str() + std::min(skip, upper.size()));
            if (v && IsPortNumber(*v))
                m_port = *v;
            else
                m_refused.push_back({original, true, m_port});
            // Still given: the program connects, to the port the whole line leaves.
            m_portGiven = TRUE;
        } else if (StartsWith(upper, "LOG:")) {
            // The name is cut from the unchanged argument, so its case is kept; "-LOG:" alone
            // leaves an empty name.
            m_logName = original.substr(4);
        } else if (StartsWith(upper, "LOGB:")) {
            m_binLogName = original.substr(5);
        } else if (StartsWith(upper, "LI:")) {
            const auto v = ScanInt(upper.c_str() + 3);
            if (v && *v >= kLogIntervalMin && *v <= kLogIntervalMax)
                m_interval = *v;
            else
                m_refused.push_back({original, false, m_interval});
        } else if (strcasecmp(param, "LF-") == 0) {
            m_fullLog = FALSE;
        } else if (strcasecmp(param, "LF") == 0) {
            m_fullLog = TRUE;
        } else if (strcasecmp(param, "LE-") == 0) {
            m_logErrors = FALSE;
        } else if (strcasecmp(param, "LE") == 0) {
            m_logErrors = TRUE;
        } else if (strcasecmp(param, "LA-") == 0) {
            m_textAutoLog = m_binAutoLog = FALSE;
        } else if (strcasecmp(param, "LA") == 0) {
            m_textAutoLog = m_binAutoLog = TRUE;
        } else if (strcasecmp(param, "AD") == 0) {
            m_appendDate = TRUE;
        } else if (strcasecmp(param, "NA") == 0) {
            theAutoConfigure = FALSE;
        }
        // Anything else is ignored, as the platform's own handling did with unknown flags.
    }
    // The refusals are rebuilt first, then the five log fields go back to the globals the
    // constructor read them from.
    WriteRefusals();
    theLogErrors = m_logErrors;
    theFullLog = m_fullLog;
    theLogInterval = m_interval;
    theLogAutoLog = m_textAutoLog;
    theBinLogAutoLog = m_binAutoLog;
}

// Written anew after each argument, so that a note never names a value a later argument replaced.
void CCommandLineInfo_N::WriteRefusals()
{
    // Each text uses the field's value as it stands now, so a refused "-COM:x" followed by
    // "-COM:3" reads "Connecting to port 3". An interval text says "Keeping" while the interval
    // still equals its value at the refusal, and "Using" once a later argument changed it.
    m_refusals.clear();
    for (const SRefused& r : m_refused) {
        if (r.port)
            m_refusals.push_back(Format("Connecting to port %d: -%s is no port number (COM 1 to %d, %d for the "
                                        "playback buffer, %d for USB).",
                                        m_port, r.param.c_str(), kLastComPortNumber, kMemoryPortNumber,
                                        kUsbPortNumber));
        else
            m_refusals.push_back(Format("%s log interval %d s: -%s is no log interval (%d to %d seconds).",
                                        r.valueThen == m_interval ? "Keeping" : "Using", m_interval,
                                        r.param.c_str(), kLogIntervalMin, kLogIntervalMax));
    }
}

void ParseCommandLine(int argc, const char* const* argv, CCommandLineInfo_N& info)
{
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (a == nullptr)
            continue;
        const BOOL flag = (a[0] == '-' || a[0] == '/') ? TRUE : FALSE;
        // The leading '-' or '/' is stripped before ParseParam sees it. argv[0] and null entries
        // are never parsed, and the third argument is true only for the last entry.
        info.ParseParam(flag ? a + 1 : a, flag, i == argc - 1);
    }
}

std::string AppendDateToFileName(const std::string& name, const std::tm& t)
{
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const size_t lastSlash = name.find_last_of('/');
    const size_t componentStart = lastSlash == std::string::npos ? 0 : lastSlash + 1;
    // The last dot anywhere is found first; the check below keeps it only when it lies inside the
    // last path component.
    const size_t dot = name.find_last_of('.');
    std::string base = name, ext;
    // A dot that opens the component (a hidden file) or lies in a directory name is not an extension.
    if (dot != std::string::npos && dot > componentStart) {
        base = name.substr(0, dot);
        ext = name.substr(dot);
    }
    // A month outside 0 to 11 falls back to January instead of indexing past kMonths.
    const int month = (t.tm_mon >= 0 && t.tm_mon < 12) ? t.tm_mon : 0;
    char stamp[32];
    // Each field is taken modulo 100 so it prints in at most two digits. For "logs/run.txt" on 5
    // March at 14:07 the stamp is "_Mar05_14-07" and the result "logs/run_Mar05_14-07.txt";
    // ".hidden" becomes ".hidden_Mar05_14-07".
    std::snprintf(stamp, sizeof stamp, "_%s%02d_%02d-%02d", kMonths[month], t.tm_mday % 100, t.tm_hour % 100,
                  t.tm_min % 100);
    return base + stamp + ext;
}

std::string AppendDateToFileName(const std::string& name)
{
    // The current time is turned into local time with the reentrant localtime_r, then stamped by
    // the overload above.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return AppendDateToFileName(name, local);
}
