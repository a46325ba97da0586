// The main frame's one-second timer: the views' refresh, the four-tick cycle that keeps the frame's
// own messages switched on, receiver identification, the program-side SBAS processing and the user
// location.
#include "shell/MainFrame.h"

#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/MsgSlots.h"
#include "decode/TextDecoders.h"
#include "shell/AutoConfigure.h"
#include "platform/Numbers.h"
#include "ports/PortChoice.h"
#include "shell/UserLocation.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Cycles without observation messages after which they count as stopped.
constexpr unsigned int kAgeLimit = 10;
// Query turns without message 1 after which the identity is forgotten.
constexpr int kWatchdogLimit = 10;

constexpr const char kIdQuery[] = "$JI\r";
constexpr const char kIdReplyPrefix[] = "$>JI,";
constexpr int kReplyTextSize = 4096;

bool Arriving(int slot) { return theDataObjectMgr.IsMessageActive(slot, TRUE) != FALSE; }

void Ensure(int slot) { theDataObjectMgr.EnsureMessage(slot, TRUE, FALSE); }

// The fields between commas; a run of commas is one separator.
std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t start = line.find_first_not_of(',', pos);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(line.find(',', start), line.size());
        fields.push_back(line.substr(start, end - start));
        pos = end;
    }
    return fields;
}

} // namespace

void CMainFrame::OnTimer(std::uintptr_t)
{
    if (m_viewRefresh)
        m_viewRefresh(m_tickCount);
    ++m_tickCount;
    PeriodicDuties();
}

void CMainFrame::PeriodicDuties()
{
    if (m_dutyCountdown > 0) {
        --m_dutyCountdown;
        QueryReceiverId();
        if (m_processWaas)
            theDataObjectBinaryMsg80.FeedWaasDecoder(m_waasCursor);
        return;
    }

    m_dutyCountdown = 3;
    theMsgAgeTick = 1;
    if (theAutoConfigure) {
        if (Arriving(kSlotMsg89))
            Ensure(kSlotMsg1);
        Ensure(kSlotMsg2);
        if (m_textLog.IsOpen()) {
            Ensure(kSlotMsg99);
            if (theMsgAgeA < kAgeLimit) {
                Ensure(kSlotMsg100);
                Ensure(kSlotMsg89);
            }
            Ensure(kSlotDiag1);
        }
        if (m_phaseLog.IsOpen()) {
            Ensure(kSlotMsg95);
            if (theMsgAgeA < kAgeLimit) {
                Ensure(kSlotMsg76);
                if (theMsgAgeB < kAgeLimit) {
                    Ensure(kSlotMsg65);
                    Ensure(kSlotMsg66);
                }
                Ensure(kSlotMsg35);
                Ensure(kSlotMsg36);
            } else {
                Ensure(kSlotMsg96);
            }
            if (!m_phaseLogged94)
                Ensure(kSlotMsg94);
            if (!m_phaseLogged34)
                Ensure(kSlotMsg34);
        }
        if (m_processWaas && !IsFirmwareV3orV4())
            Ensure(kSlotMsg80);
    }
    if (!theUserLocation.loaded)
        LoadUserLocation();
}

void CMainFrame::QueryReceiverId()
{
    if (!IsOpen())
        return;

    if (Arriving(kSlotMsg1)) {
        m_watchdog = 1;
    } else if (m_watchdog != 0 && ++m_watchdog > kWatchdogLimit) {
        ResetReceiverInfo();
        m_watchdog = 0;
    }

    if (!m_replyText.empty())
        return;

    // An entry is there while its position is not the ring's write position.
    char text[kReplyTextSize];
    const CDataObjectReply& replies = theDataObjectReply;
    if (m_replyIndex == 0) {
        // Replies stored before the reset are old: pass over them unread.
        if (replies.GetHistoryText(0, text, sizeof text)) {
            do
                ++m_replyIndex;
            while (replies.GetHistoryText(m_replyIndex, text, sizeof text));
        }
    } else {
        while (replies.GetHistoryText(m_replyIndex, text, sizeof text)) {
            ++m_replyIndex;
            if (std::strncmp(text, kIdReplyPrefix, std::strlen(kIdReplyPrefix)) == 0)
                TakeIdentityReply(text);
        }
    }
    // Only the position modulo the ring's depth counts; 0 must keep meaning "not synchronised".
    if (m_replyIndex >= 2 * CDataObjectRoot::kHistoryDepth)
        m_replyIndex -= CDataObjectRoot::kHistoryDepth;

    if (m_replyText.empty() && theAutoConfigure)
        SendToReceiver(kIdQuery, int(sizeof kIdQuery - 1), FALSE);
}

void CMainFrame::TakeIdentityReply(const char* line)
{
    m_replyText = line;
    // The line's terminator is not part of its last field.
    std::string_view body(m_replyText);
    while (!body.empty() && (body.back() == '\r' || body.back() == '\n'))
        body.remove_suffix(1);
    const std::vector<std::string_view> fields = SplitFields(body);
    if (fields.size() > 1)
        m_unitText = std::string(fields[1]);
    if (fields.size() > 7)
        m_armVersion = platform::LeadingNumberOrZero(fields[7]);
}

// ---------------------------------------------------------------------------------------------------

BOOL CMainFrame::IsFirmwareV3orV4() const { return m_armVersion >= 3.0 && m_armVersion < 5.0; }

BOOL CMainFrame::HasReceiverIono() const { return m_armVersion >= 5.0 || theDataObjectDiag1.IsField5Range(); }

void CMainFrame::OnProcessWaas()
{
    ++m_waasUserToggles;
    SwitchProcessWaas(!m_processWaas, TRUE);
}

void CMainFrame::SwitchProcessWaas(BOOL on, BOOL send)
{
    if (on) {
        // Switching on is the user's order.
        if (!Arriving(kSlotMsg80)) {
            if (send)
                theDataObjectMgr.SendOn(kSlotMsg80, TRUE, TRUE);
            m_waasSwitchedOn = TRUE;
        }
        // Frames stored before now are not fed.
        m_waasCursor = theDataObjectBinaryMsg80.HistoryNext();
        m_processWaas = TRUE;
    } else {
        if (m_waasSwitchedOn)
            theDataObjectMgr.SendOff(kSlotMsg80, FALSE);
        m_waasSwitchedOn = FALSE;
        m_processWaas = FALSE;
    }
}

CMainFrame::SCommandState CMainFrame::OnUpdateProcessWaas() const
{
    return {IsFirmwareV3orV4() ? FALSE : TRUE, m_processWaas};
}

void CMainFrame::SetProcessWaas(BOOL on)
{
    // A view opened with no port open (restored at start-up) sends nothing, so no box: the timer's
    // cycle switches message 80 on once a port is open. The playback input takes no commands at all.
    if ((on != FALSE) != (m_processWaas != FALSE))
        SwitchProcessWaas(on, on ? IsOpen() && !IsMemoryPort() : TRUE);
}

void CMainFrame::OnConfigureLocation()
{
    if (m_runLocationDialog)
        m_runLocationDialog();
}
