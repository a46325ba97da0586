// The main frame's calls into pieces that are built elsewhere. Each body here is the place holder
// until its piece lands: logs never start, the N/E/U store and the plot settings are not there yet,
// and there is no USB device to open.
#include "shell/MainFrame.h"

void CMainFrame::WriteLogEpoch() {}

void CMainFrame::SetPhaseLogMessages(BOOL) {}

void CMainFrame::FeedNEUSaver() {}

void CMainFrame::InitNEUSaver() {}

std::unique_ptr<IUsbPort> CMainFrame::OpenUsbPort(HWND) { return nullptr; }

void CMainFrame::StartTextLog(const char* name) { ToggleLog(m_textLog, m_textLogState, name); }

void CMainFrame::StartBinaryLog(const char* name) { ToggleLog(m_binLog, m_binLogState, name); }

// Only the stop exists yet; a start leaves the log closed.
void CMainFrame::ToggleLog(CLogFile& file, SLogFileState& state, const char*)
{
    if (file.IsOpen()) {
        state.pending = FALSE;
        file.Close();
    }
}

void CMainFrame::OnLogData() { ToggleLog(m_textLog, m_textLogState, nullptr); }

void CMainFrame::OnLogBinaryData() { ToggleLog(m_binLog, m_binLogState, nullptr); }

void CMainFrame::OnLogPhaseData() { SetPhaseLog(nullptr); }

void CMainFrame::SetPhaseLog(const char* name)
{
    const BOOL wasOpen = m_phaseLog.IsOpen();
    ToggleLog(m_phaseLog, m_phaseLogState, name);
    if (m_phaseLog.IsOpen() != wasOpen)
        SetPhaseLogMessages(m_phaseLog.IsOpen());
}
