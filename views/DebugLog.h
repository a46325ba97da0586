#pragma once
// The debug view's log: every changed debug line of numbers 0-29 as "Msg-<n+1>\t<text>\r\n", filtered
// by the debug log mask. A snapshot of what was last looked at tells the changed lines; it starts
// from the decoder's counts when the view is built and moves only while the log is open, so opening
// the log writes the lines that changed since the view opened or the log was last open.
#include "decode/TextDecoders.h"
#include "logging/LogFile.h"

#include <functional>
#include <string>

class CDebugLog {
public:
    static constexpr int kLoggedLines = 30;

    // What the command needs of the program around it.
    struct SHost {
        // TRUE, with the user told, when another log writes the file `name` names.
        std::function<BOOL(const CLogFile& asking, const std::string& name)> refuseTaken;
        // The box of a file that does not open.
        std::function<void(const std::string& text)> box;
        // A write failed (errno `error`) and closed the log.
        std::function<void(const std::string& path, int error)> stopped;
        // The log opened or the user closed it: what was said of its last run no longer holds.
        std::function<void(const CLogFile& log)> restarted;
    };

    CDebugLog();
    CDebugLog(const CDebugLog&) = delete;
    CDebugLog& operator=(const CDebugLog&) = delete;

    // "Log D&ebug ...": closes an open log; else the user picks a file, which is replaced.
    void OnLogDebug(const SHost& host);
    BOOL IsOpen() const { return m_file.IsOpen(); }
    void Close() { m_file.Close(); }
    const CLogFile& File() const { return m_file; }

    // Writes the lines whose text changed since last looked at (while open; see above); a write that
    // fails closes the log and is told to `host.stopped` (kept in the file while there is none).
    void LogChangedMessages(const SHost& host = {});
    // The log line of debug line n as the decoder holds it.
    static std::string LogLine(int n);

private:
    CDataObjectDebug::SLineStamp m_snapshot[kLoggedLines];
    CLogFile m_file;
};
