// The main frame's logs: starting and stopping them, the text log's epochs, the phase log's messages
// and frames, the log configuration commands, and telling the user when a log stops by itself.
#include "shell/MainFrame.h"

#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/MsgSlots.h"
#include "logging/LogSettings.h"
#include "logging/PhaseLog.h"
#include "logging/TextLog.h"
#include "platform/DebugOutput.h"
#include "platform/FileErrors.h"
#include "platform/Format.h"
#include "platform/MessageBox.h"
#include "platform/Ticks.h"
#include "resources/Resources.h"
#include "shell/FrameWindow.h"
#include "shell/UserLocation.h"

#include <algorithm>
#include <cstring>

namespace {

// The decoder-manager entries the phase log switches, in the order of its remembered flags.
constexpr int kPhaseEntries[8] = {kSlotMsg95, kSlotMsg94, kSlotMsg76, kSlotMsg65,
                                  kSlotMsg66, kSlotMsg34, kSlotMsg35, kSlotMsg36};
int PhaseFlag(int entry)
{
    for (int i = 0; i < 8; ++i)
        if (kPhaseEntries[i] == entry)
            return i;
    return 0;
}

// The phase log's decoders, in the order of the frame's cursors (93, 94, 95, 96, 76, 65, 66, 35, 34,
// 36), and the order a notification is matched in.
CDataObjectRoot* PhaseDecoder(int cursor)
{
    CDataObjectRoot* const decoders[CMainFrame::kPhaseKinds] = {
        &theDataObjectBinaryMsg93, &theDataObjectBinaryMsg94, &theDataObjectBinaryMsg95, &theDataObjectBinaryMsg96,
        &theDataObjectBinaryMsg76, &theDataObjectBinaryMsg65, &theDataObjectBinaryMsg66, &theDataObjectBinaryMsg35,
        &theDataObjectBinaryMsg34, &theDataObjectBinaryMsg36};
    return decoders[cursor];
}
constexpr int kPhaseMatchOrder[CMainFrame::kPhaseKinds] = {2, 4, 5, 6, 7, 9, 8, 3, 0, 1};

void ReportTakenLogFile(IFrameWindow& window, const std::string& name)
{
    window.MessageBox(Format("%s is already being written by another log.", name.c_str()), "", MB_ICONHAND);
}

const char* LogTitle(int which)
{
    static const char* const titles[] = {"Data log", "Binary log", "Phase log"};
    return titles[which];
}

std::string StoppedNote(const char* title, const std::string& path, int error)
{
    return Format("%s stopped (%s): %s.", title, FileErrorText(error).c_str(), path.c_str());
}

} // namespace

// ---- starting and stopping ------------------------------------------------------------------------

namespace {

std::string StartByName(CMainFrame& frame, int which, CLogFile& file, SLogFileState& state, const char* name)
{
    const BOOL wasOpen = file.IsOpen();
    frame.ToggleLog(file, state, name);
    // A name the dialog would have refused, a stop, or a log that writes or waits: nothing to say.
    if (wasOpen || name == nullptr || *name == '\0' || file.IsOpen() || state.pending || file.LastError() == 0)
        return std::string();
    return Format("%s not started (%s): %s.", LogTitle(which), FileErrorText(file.LastError()).c_str(), name);
}

} // namespace

std::string CMainFrame::StartTextLog(const char* name) { return StartByName(*this, 0, m_textLog, m_textLogState, name); }

std::string CMainFrame::StartBinaryLog(const char* name) { return StartByName(*this, 1, m_binLog, m_binLogState, name); }

void CMainFrame::ToggleLog(CLogFile& file, SLogFileState& state, const char* name)
{
    if (file.IsOpen()) {
        state.pending = FALSE;
        file.Close();
        ForgetLogNote(file);
        return;
    }
    const bool fromDialog = name == nullptr;
    std::string chosen;
    // A cancelled dialog leaves a waiting log waiting on its old name.
    if (fromDialog) {
        if (!file.BrowseFileName(&chosen))
            return;
    } else {
        chosen = name;
    }
    if (chosen.empty())
        return;
    if (IsLogPathTaken(file, state, chosen)) {
        ReportTakenLogFile(m_window, chosen);
        return;
    }
    // What the pane says of this log's last run no longer holds.
    ForgetLogNote(file);
    state.Restart();
    state.baseName = chosen;
    if (state.IsAutomatic()) {
        state.pending = TRUE;
        return;
    }
    state.pending = FALSE;
    if (!file.Open(chosen.c_str(), FALSE) && fromDialog)
        m_window.MessageBox(res::FailedOpenFileText(file.LastError()), "", MB_ICONHAND);
}

// Two writers on one file would interleave their data; Linux does not stop them.
BOOL CMainFrame::IsLogPathTaken(const CLogFile& file, const SLogFileState& state, const std::string& name) const
{
    // An automatic log never writes its base name; its daily file is asked about when it opens.
    if (!state.IsAutomatic() && IsFileOfAnotherLog(file, name))
        return TRUE;
    const std::string mine = SLogFileState::DailyFileName(name, "", state.kind);
    const std::pair<const CLogFile*, const SLogFileState*> logs[] = {
        {&m_textLog, &m_textLogState}, {&m_binLog, &m_binLogState}, {&m_phaseLog, &m_phaseLogState}};
    for (const auto& [other, otherState] : logs) {
        if (other == &file)
            continue;
        // Automatic logs of one base name and kind would meet in the same daily file.
        const bool otherRunning = other->IsOpen() || otherState->pending;
        if (otherRunning && state.IsAutomatic() && otherState->IsAutomatic() &&
            SLogFileState::DailyFileName(otherState->baseName, "", otherState->kind) == mine)
            return TRUE;
    }
    return FALSE;
}

// Every open writer of the program is known to the process: the frame's logs and the views' alike.
BOOL CMainFrame::IsFileOfAnotherLog(const CWrittenFile& file, const std::string& name) const
{
    return CWrittenFile::IsHeldByAnother(&file, name.c_str());
}

BOOL CMainFrame::RefuseTakenLogFile(const CWrittenFile& asking, const std::string& name)
{
    if (!IsFileOfAnotherLog(asking, name))
        return FALSE;
    ReportTakenLogFile(m_window, name);
    return TRUE;
}

void CMainFrame::OnLogData()
{
    // The detailed messages are asked for on the next cycle.
    if (!m_textLog.IsOpen()) {
        theMsgAgeA = std::min(theMsgAgeA, 5u);
        theMsgAgeB = std::min(theMsgAgeB, 5u);
    }
    ToggleLog(m_textLog, m_textLogState, nullptr);
}

void CMainFrame::OnLogBinaryData() { ToggleLog(m_binLog, m_binLogState, nullptr); }

void CMainFrame::OnLogPhaseData() { SetPhaseLog(nullptr); }

void CMainFrame::SetPhaseLog(const char* name)
{
    const BOOL wasOpen = m_phaseLog.IsOpen();
    ToggleLog(m_phaseLog, m_phaseLogState, name);
    if (m_phaseLog.IsOpen() != wasOpen)
        SetPhaseLogMessages(m_phaseLog.IsOpen());
}

// ---- text log -------------------------------------------------------------------------------------

void CMainFrame::WriteLogEpoch()
{
    if (!LogLineDue(GetTickCount(), m_lastLogTick))
        return;
    // Called for message 99 only while message 1 is missing; its line then carries its own time.
    const std::string date = theDataObjectMgr.IsMessageActive(kSlotMsg1, TRUE)
                                 ? theDataObjectBinaryMsg1.GetDateTimeText()
                                 : theDataObjectBinaryMsg99.GetDateTimeText();
    WriteLogLine(m_textLog, m_textLogState, date);
    CheckLogHealth();
}

// ---- phase log ------------------------------------------------------------------------------------

void CMainFrame::SetPhaseLogMessages(BOOL start)
{
    // Without a port there is nobody to tell, and no box for each command.
    const BOOL userOrder = IsOpen();
    auto switchOn = [&](int entry) {
        if (!theDataObjectMgr.IsMessageActive(entry, TRUE)) {
            theDataObjectMgr.SendOn(entry, TRUE, userOrder);
            m_phaseSwitched[PhaseFlag(entry)] = TRUE;
        }
    };
    if (start) {
        // A restart after a failed daily file keeps what the first start switched on.
        for (int entry : {kSlotMsg94, kSlotMsg34, kSlotMsg95})
            switchOn(entry);
        theMsgAgeA = std::min(theMsgAgeA, 5u);
        theMsgAgeB = std::min(theMsgAgeB, 5u);
        for (int entry : {kSlotMsg76, kSlotMsg65, kSlotMsg66, kSlotMsg35, kSlotMsg36})
            switchOn(entry);
        for (int i = 0; i < kPhaseKinds; ++i)
            m_phaseSeen[i] = PhaseDecoder(i)->StoredCount();
        m_phaseLogged94 = FALSE;
        m_phaseLogged34 = FALSE;
        return;
    }
    for (int entry : {kSlotMsg94, kSlotMsg95, kSlotMsg76, kSlotMsg65, kSlotMsg66, kSlotMsg34, kSlotMsg35, kSlotMsg36})
        if (m_phaseSwitched[PhaseFlag(entry)])
            theDataObjectMgr.SendOff(entry, userOrder);
    std::fill(std::begin(m_phaseSwitched), std::end(m_phaseSwitched), FALSE);
    if (m_phaseLost != 0)
        OutputDebugString(Format("Phase log: %llu frames arrived faster than they could be written and were lost\n",
                                 static_cast<unsigned long long>(m_phaseLost)));
    m_phaseLost = 0;
}

void CMainFrame::WritePhaseFrames(LPARAM lParam)
{
    for (int cursor : kPhaseMatchOrder) {
        CDataObjectRoot* decoder = PhaseDecoder(cursor);
        if (lParam != reinterpret_cast<LPARAM>(decoder))
            continue;
        m_phaseLost += WriteNewHistory(*decoder, m_phaseLog, m_phaseSeen[cursor]);
        if (decoder == &theDataObjectBinaryMsg34)
            m_phaseLogged34 = TRUE;
        else if (decoder == &theDataObjectBinaryMsg94)
            m_phaseLogged94 = TRUE;
        break;
    }
    CheckLogHealth();
}

// ---- a log that stops by itself -------------------------------------------------------------------

void CMainFrame::CheckLogHealth()
{
    struct SLog {
        CLogFile& file;
        SLogFileState& state;
    };
    SLog logs[] = {{m_textLog, m_textLogState}, {m_binLog, m_binLogState}, {m_phaseLog, m_phaseLogState}};
    for (int i = 0; i < 3; ++i) {
        CLogFile& file = logs[i].file;
        SLogFileState& state = logs[i].state;
        // A log that waited has opened its file.
        if (file.IsOpen())
            ForgetLogNote(file);
        if (const int error = file.TakeWriteError()) {
            state.pending = FALSE;
            if (&file == &m_phaseLog)
                SetPhaseLogMessages(FALSE);
            ReportLogFailure(StoppedNote(LogTitle(i), file.GetPath(), error), &file);
        }
        if (!state.failedName.empty() && !state.failureReported) {
            state.failureReported = TRUE;
            ReportLogFailure(WaitingNote(i), &file);
        }
    }
}

std::string CMainFrame::WaitingNote(int which) const
{
    const SLogFileState* states[] = {&m_textLogState, &m_binLogState, &m_phaseLogState};
    return Format("%s waiting (%s): %s. Trying again at the next epoch.", LogTitle(which),
                  FileErrorText(states[which]->failedError).c_str(), states[which]->failedName.c_str());
}

void CMainFrame::ReportStoppedLog(const char* title, const std::string& path, int error, const CWrittenFile* log)
{
    ReportLogFailure(StoppedNote(title, path, error), log);
}

void CMainFrame::ReportLogFailure(const std::string& text, const CWrittenFile* log)
{
    // The pane may cut the path; the box and the debug output keep the whole text.
    OutputDebugString(text + "\n");
    m_window.SetStatus2Text(kLogStatusPane, text);
    m_logNoteOf = log;
    m_logReports.push_back(text);
    if (!m_logReportPosted)
        m_logReportPosted = PostMessage(m_hwnd, WM_LOG_FAILURE, 0, 0) != FALSE;
}

void CMainFrame::ForgetLogNote(const CWrittenFile& log)
{
    // Another writer's note stays: it may still hold.
    if (m_logNoteOf != &log)
        return;
    m_logNoteOf = nullptr;
    // A note that replaced a waiting log's is gone: the pane says again that that log waits (its box
    // has been shown).
    const std::pair<const CLogFile*, const SLogFileState*> logs[] = {
        {&m_textLog, &m_textLogState}, {&m_binLog, &m_binLogState}, {&m_phaseLog, &m_phaseLogState}};
    for (int i = 0; i < 3; ++i) {
        const auto& [file, state] = logs[i];
        if (file != &log && !file->IsOpen() && state->pending && !state->failedName.empty()) {
            m_window.SetStatus2Text(kLogStatusPane, WaitingNote(i));
            m_logNoteOf = file;
            return;
        }
    }
    m_window.SetStatus2Text(kLogStatusPane, "");
}

LRESULT CMainFrame::OnLogFailure()
{
    m_logReportPosted = false;
    // A box that is open shows the rest when it closes.
    if (m_showingLogReport)
        return 0;
    m_showingLogReport = true;
    while (!m_logReports.empty()) {
        const std::string text = std::move(m_logReports.front());
        m_logReports.pop_front();
        m_window.MessageBox(text, "", MB_ICONHAND);
    }
    m_showingLogReport = false;
    return 0;
}

// ---- configuration ----------------------------------------------------------------------------------

void CMainFrame::OnConfigureLog()
{
    if (!theUserLocation.loaded)
        LoadUserLocation();
    if (!m_runConfigureLog || m_runConfigureLog() != IDOK)
        return;
    if (theLogErrors && !theUserLocation.loaded)
        OnConfigureLocation();
}

void CMainFrame::OnConfigureBinLog()
{
    if (m_runConfigureBinLog)
        m_runConfigureBinLog();
}
