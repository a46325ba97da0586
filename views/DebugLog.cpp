#include "views/DebugLog.h"

#include "logging/LogSettings.h"
#include "resources/Resources.h"

CDebugLog::CDebugLog()
{
    for (int i = 0; i < kLoggedLines; ++i)
        m_snapshot[i] = theDataObjectDebug.GetLineStamp(i);
}

void CDebugLog::OnLogDebug(const SHost& host)
{
    if (m_file.IsOpen()) {
        m_file.Close();
        if (host.restarted)
            host.restarted(m_file);
        return;
    }
    std::string name;
    if (!m_file.BrowseFileName(&name) || name.empty())
        return;
    // Asked before opening: opening empties the file.
    if (host.refuseTaken && host.refuseTaken(m_file, name))
        return;
    if (!m_file.Open(name.c_str(), FALSE)) {
        if (host.box)
            host.box(res::FailedOpenFileText(m_file.LastError()));
        return;
    }
    if (host.restarted)
        host.restarted(m_file);
}

std::string CDebugLog::LogLine(int n)
{
    // Receiver text is bytes of any kind ('%' included) and up to about 1020 of them.
    return "Msg-" + std::to_string(n + 1) + "\t" + theDataObjectDebug.GetLineText(n) + "\r\n";
}

void CDebugLog::LogChangedMessages(const SHost& host)
{
    DWORD mask = GetDebugLogMask();
    for (int i = 0; i < kLoggedLines; ++i, mask >>= 1) {
        const bool changed = theDataObjectDebug.IsLineNewSince(i, m_snapshot[i]);
        // Moves even when masked, and past a reset with nothing new since.
        m_snapshot[i] = theDataObjectDebug.GetLineStamp(i);
        if (changed && (mask & 1)) {
            const std::string line = LogLine(i);
            m_file.Write(line.data(), unsigned(line.size()));
        }
    }
    if (!host.stopped)
        return;
    if (const int error = m_file.TakeWriteError())
        host.stopped(m_file.GetPath(), error);
}
