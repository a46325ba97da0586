/*
 * Holds the main frame's connection and logging logic: it opens one port (serial, playback memory
 * or USB, chosen by the port globals), drains its bytes into the decoder manager and the binary
 * log, and hands the receiver a send path. The constructor registers the frame's window handle.
 * OnCreate then subscribes to the decoders' updates and installs the send function, and OnDestroy
 * (also run by the destructor) undoes both, closes the ports and kills the timer. Decoder updates
 * drive the text, NEU and phase logs, and all port and timer traffic arrives through
 * OnWindowMessage.
 */
#include "shell/MainFrame.h"

#include "decode/BinFrame.h"
#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/MsgLayouts.h"
#include "decode/MsgSlots.h"
#include "platform/Format.h"
#include "platform/MessageBox.h"
#include "platform/Timers.h"
#include "ports/PortChoice.h"
#include "shell/FrameWindow.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kNotOpen = "Not Open";

// The decoders the frame listens to, in subscription order.
CDataObjectRoot* SubscribedDecoder(int i)
{
    // Rebuilt on each call; `i` must lie in 0 .. kListenerCount - 1, and its order fixes which
    // m_cookies entry belongs to which decoder.
    CDataObjectRoot* const decoders[CMainFrame::kListenerCount] = {
        &theDataObjectBinaryMsg1,  &theDataObjectBinaryMsg99, &theDataObjectBinaryMsg89,
        &theDataObjectBinaryMsg96, &theDataObjectBinaryMsg95, &theDataObjectBinaryMsg94,
        &theDataObjectBinaryMsg93, &theDataObjectBinaryMsg76, &theDataObjectBinaryMsg65,
        &theDataObjectBinaryMsg66, &theDataObjectBinaryMsg35, &theDataObjectBinaryMsg36,
        &theDataObjectBinaryMsg34};
    return decoders[i];
}

bool IsDecoder(LPARAM lParam, const CDataObjectRoot& decoder)
{
    // A decoder's update message carries the decoder's own address in lParam.
    return lParam == reinterpret_cast<LPARAM>(&decoder);
}

// The decoder holds a frame that arrived after `seen` (its stored count when last taken).
bool TakeNewFrame(const CDataObjectRoot& decoder, std::uint64_t& seen)
{
    // `seen` advances only when true is returned, so a stored frame that fails CheckBinFrame is
    // checked again on the next update with the same count.
    if (decoder.StoredCount() == seen || !CheckBinFrame(decoder.Data(), std::size_t(decoder.BufferSize())))
        return false;
    seen = decoder.StoredCount();
    return true;
}

bool Msg1HasTime()
{
    // Msg1's time is used only when its week is nonzero and its slot is active.
    return layout::msg1::Week(theDataObjectBinaryMsg1.Data()) != 0 &&
           theDataObjectMgr.IsMessageActive(kSlotMsg1, TRUE);
}

// Clears a busy flag however the loop is left.
class CBusyScope {
public:
    explicit CBusyScope(bool& busy) : m_busy(busy) { m_busy = true; }
    ~CBusyScope() { m_busy = false; }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    bool& m_busy;
};

} // namespace

std::string UtcDateText()
{
    // Msg99's date stands in whenever Msg1 has no time.
    if (Msg1HasTime())
        return theDataObjectBinaryMsg1.GetDateTimeText();
    return theDataObjectBinaryMsg99.GetDateTimeText();
}

CMainFrame::CMainFrame(IFrameWindow& window, std::string playbackBlockName)
    : m_window(window), m_playbackPort(std::move(playbackBlockName))
{
    // The handle must exist before OnCreate, which subscribes the decoders to it and gives it to
    // the ports.
    m_hwnd = platform::RegisterWindow(this);
    ResetReceiverInfo();
}

CMainFrame::~CMainFrame()
{
    // OnDestroy returns at once when it has already run; the logs close after the ports and
    // subscriptions are gone.
    OnDestroy();
    m_textLog.Close();
    m_binLog.Close();
    m_phaseLog.Close();
}

// ---------------------------------------------------------------------------------------------------

int CMainFrame::OnCreate()
{
    // A second OnCreate, or one after OnDestroy, changes nothing.
    if (m_created || m_destroyed)
        return 0;
    m_created = true;
    m_window.SetPaneText(ID_INDICATOR_PORT, kNotOpen);
    for (int i = 0; i < kListenerCount; ++i)
        m_cookies[i] = SubscribedDecoder(i)->AddListener(m_hwnd);
    InitNEUSaver();
    theDataObjectMgr.SetSendFunction(
        [this](const char* text, int length, BOOL showBox) { return SendToReceiver(text, length, showBox); });
    return 0;
}

void CMainFrame::OnClose()
{
    // Only USB is closed here; serial and playback stay open until OnDestroy.
    if (m_usbOpen)
        CloseUsb();
}

void CMainFrame::OnDestroy()
{
    // The guard makes the teardown run once, whether it comes from the window or from the
    // destructor.
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (m_serialOpen)
        CloseSerial();
    if (m_usbOpen)
        CloseUsb();
    if (m_playbackOpen)
        ClosePlayback();
    for (int i = 0; i < kListenerCount; ++i) {
        SubscribedDecoder(i)->RemoveListener(m_cookies[i]);
        m_cookies[i] = 0;
    }
    if (m_timerId != 0) {
        KillTimer(m_hwnd, m_timerId);
        m_timerId = 0;
    }
    // Nothing may send through a frame that is going away.
    if (m_created)
        theDataObjectMgr.SetSendFunction(nullptr);
    platform::UnregisterWindow(m_hwnd);
    // With the handle cleared, the frame no longer names a registered window.
    m_hwnd = 0;
}

// ---------------------------------------------------------------------------------------------------

std::string CMainFrame::ConnectFromCommandLine()
{
    // Skips the dialog and turns the no-USB-receiver box into a note; the flag is restored, and
    // the note is returned and left empty in the member. Other failures still show their box.
    m_showPortDialog = FALSE;
    m_connectNote.clear();
    OnConnect();
    m_showPortDialog = TRUE;
    return std::exchange(m_connectNote, std::string());
}

void CMainFrame::OnConnect()
{
    // Cancelling the dialog leaves every port and log as it was.
    if (m_showPortDialog && m_window.RunOpenReceiverDialog() != IDOK)
        return;

    // Its off-commands still reach the receiver through the old port.
    if (m_phaseLog.IsOpen())
        OnLogPhaseData();

    if (m_serialOpen) {
        CloseSerial();
        m_window.SetPaneText(ID_INDICATOR_PORT, kNotOpen);
    }
    if (m_usbOpen) {
        CloseUsb();
        m_window.SetPaneText(ID_INDICATOR_PORT, kNotOpen);
    }
    if (m_playbackOpen) {
        ClosePlayback();
        m_window.SetPaneText(ID_INDICATOR_PORT, kNotOpen);
    }

    // Everything known about the receiver, the text and binary logs, their pending flags and every
    // decoder is reset before any new port is tried.
    ResetReceiverInfo();

    m_textLog.Close();
    m_binLog.Close();
    m_textLogState.pending = FALSE;
    m_binLogState.pending = FALSE;
    m_phaseLogState.pending = FALSE;

    theDataObjectMgr.ResetStream();
    theDataObjectMgr.ResetAll();

    // The port globals choose the kind: COM, then memory playback, else USB.
    if (IsComPort()) {
        m_serialOpen = m_serialPort.Open(thePortNumber, m_hwnd, kNotifyThreshold, WM_COMMNOTIFY);
        if (m_serialOpen) {
            // The baud rate goes into the DCB only when the port reports itself open.
            if (m_serialPort.IsOpen())
                m_serialPort.m_dcb.BaudRate = theBaudRate;
            m_serialPort.SetHandshake(FALSE);
            // A line that cannot take the chosen settings is no connection.
            if (m_serialPort.ApplyDCB()) {
                m_window.SetPaneText(ID_INDICATOR_PORT, Format("%s, %lu", PortDisplayName().c_str(),
                                                               static_cast<unsigned long>(theBaudRate)));
                return;
            }
        }
        // Reached when the port did not open or ApplyDCB failed; the flow ends in
        // ReportOpenFailure.
        CloseSerial();
    } else if (IsMemoryPort()) {
        m_playbackOpen = m_playbackPort.Open();
        if (m_playbackOpen) {
            m_playbackPort.Attach(m_hwnd);
            m_window.SetPaneText(ID_INDICATOR_PORT, Format("%s, %lu", PortDisplayName().c_str(),
                                                           static_cast<unsigned long>(theBaudRate)));
            return;
        }
        ClosePlayback();
    } else {
        m_usbPort = OpenUsbPort(m_hwnd);
        m_usbOpen = m_usbPort && m_usbPort->IsOpened();
        if (m_usbOpen) {
            m_window.SetPaneText(ID_INDICATOR_PORT, PortDisplayName());
            return;
        }
        // A null port means no USB receiver was found, which gets its own message; a port that
        // exists but did not open gets the general failure box.
        const bool noReceiver = !m_usbPort;
        CloseUsb();
        if (noReceiver) {
            ReportNoUsbReceiver();
            return;
        }
    }
    ReportOpenFailure();
}

void CMainFrame::ReportOpenFailure()
{
    m_window.SetPaneText(ID_INDICATOR_PORT, kNotOpen);
    m_window.MessageBeep(MB_ICONEXCLAMATION);
    std::string text = Format("Couldn't Open %s", PortDisplayName().c_str());
    // Another program reading the playback buffer is worth naming: the user can close it.
    if (IsMemoryPort() && !m_playbackPort.Refusal().empty())
        text += "\n" + m_playbackPort.Refusal();
    m_window.MessageBox(text, "Failure", MB_ICONEXCLAMATION);
}

// The chosen row is no USB receiver (none is listed): the selected row names some other port.
void CMainFrame::ReportNoUsbReceiver()
{
    const std::string text = "Couldn't Open USB: no USB receiver";
    m_window.SetPaneText(ID_INDICATOR_PORT, kNotOpen);
    // Without the dialog (command-line connect) the text goes to m_connectNote instead of a box.
    if (!m_showPortDialog) {
        m_connectNote = text;
        return;
    }
    m_window.MessageBeep(MB_ICONEXCLAMATION);
    m_window.MessageBox(text, "Failure", MB_ICONEXCLAMATION);
}

void CMainFrame::OnDisconnect()
{
    // Only Yes disconnects; No and Cancel keep the connection.
    if (m_window.MessageBox("Disconnect Now?", "", MB_YESNOCANCEL) != IDYES)
        return;
    // Only the chosen port kind is closed; when it is not open, the pane is left untouched.
    // Receiver info is reset only for serial.
    if (IsComPort()) {
        if (!m_serialOpen)
            return;
        ResetReceiverInfo();
        CloseSerial();
    } else if (IsMemoryPort()) {
        if (!m_playbackOpen)
            return;
        ClosePlayback();
    } else {
        if (!m_usbOpen)
            return;
        CloseUsb();
    }
    m_window.SetPaneText(ID_INDICATOR_PORT, kNotOpen);
}

void CMainFrame::CloseSerial()
{
    m_serialPort.Shutdown();
    m_serialOpen = FALSE;
}

void CMainFrame::CloseUsb()
{
    // The flag is cleared before the port is released.
    m_usbOpen = FALSE;
    m_usbPort.reset();
}

void CMainFrame::ClosePlayback()
{
    m_playbackOpen = FALSE;
    m_playbackPort.Close();
}

// Reports the flag of the chosen port kind, not whether any port is open.
BOOL CMainFrame::IsOpen() const
{
    if (IsComPort())
        return m_serialOpen;
    if (IsMemoryPort())
        return m_playbackOpen;
    return m_usbOpen;
}

// Serial is tried before USB, and playback never sends. A null buffer or a negative count fails
// like a closed port. USB's Write reports success as 0.
BOOL CMainFrame::SendToReceiver(const void* bytes, int count, BOOL showBox)
{
    if (bytes != nullptr && count >= 0) {
        if (m_serialOpen && m_serialPort.IsOpen())
            return m_serialPort.Write(bytes, count);
        if (m_usbOpen && m_usbPort)
            return m_usbPort->Write(static_cast<const char*>(bytes), count) == 0;
    }
    if (showBox)
        m_window.MessageBox("Com Port or USB Port Must be Open to Send Data", "", MB_ICONHAND);
    return FALSE;
}

// ---------------------------------------------------------------------------------------------------

LRESULT CMainFrame::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Unhandled messages return 0.
    switch (message) {
    case WM_COMMNOTIFY:
        return OnCommNotify(wParam, lParam);
    case WM_PLAYBACK_DATA:
        return OnPlaybackData(wParam, lParam);
    case WM_USB_DATA:
        return OnUsbData(wParam, lParam);
    case WM_USB_DISCONNECTED:
        return OnUsbDisconnected(wParam, lParam);
    case WM_USB_OVERFLOW:
        return OnUsbOverflow(wParam, lParam);
    case WM_COMM_DEVICE_LOST:
        return OnCommDeviceLost(wParam, lParam);
    case WM_DATAOBJECT_UPDATE:
        return OnDataObjectUpdate(wParam, lParam);
    case WM_TIMER:
        OnTimer(static_cast<std::uintptr_t>(wParam));
        return 0;
    case WM_LOG_FAILURE:
        return OnLogFailure();
    default:
        return 0;
    }
}

void CMainFrame::HandOn(const char* bytes, int count)
{
    // Bytes go to the decoders first, then to the binary log when CheckDailyFile allows it, and
    // CheckLogHealth runs after every chunk.
    theDataObjectMgr.ProcessBytes(reinterpret_cast<const BYTE*>(bytes), count);
    if (m_binLogState.CheckDailyFile(m_binLog))
        m_binLog.Write(bytes, static_cast<unsigned>(count));
    CheckLogHealth();
}

// A call that arrives while the loop runs (a nested dispatch) only asks for another pass: bytes that
// came in after the loop's last short read would otherwise wait for the next notification, which the
// port may never send.
template <class ReadFn> void CMainFrame::DrainInput(ReadFn read, bool& busy, bool& again)
{
    if (busy) {
        again = true;
        return;
    }
    // The scope clears `busy` even when HandOn throws.
    CBusyScope scope(busy);
    char buffer[kChunkSize];
    do {
        // Cleared before each pass; a nested call made during HandOn sets it again.
        again = false;
        int n = 0;
        // A full chunk may leave more bytes waiting, so reading goes on until a short read; e.g.
        // reads of kChunkSize, kChunkSize and 10 hand on all three chunks and then stop.
        do {
            n = read(buffer, kChunkSize);
            // A negative count, or one beyond the buffer, is not handed on and ends the inner
            // loop.
            if (n > 0 && n <= kChunkSize)
                HandOn(buffer, n);
        } while (n == kChunkSize);
    } while (again);
}

LRESULT CMainFrame::OnCommNotify(WPARAM, LPARAM)
{
    DrainInput([this](char* buffer, int length) { return m_serialPort.Read(buffer, length); }, m_commBusy,
               m_commAgain);
    return 0;
}

LRESULT CMainFrame::OnPlaybackData(WPARAM, LPARAM)
{
    DrainInput(
        [this](char* buffer, int length) {
            return static_cast<int>(m_playbackPort.Read(buffer, static_cast<unsigned>(length)));
        },
        m_playbackBusy, m_playbackAgain);
    return 1;
}

LRESULT CMainFrame::OnUsbData(WPARAM wParam, LPARAM)
{
    if (!m_usbOpen || !m_usbPort)
        return 1;
    // The port puts a 0 byte behind what it copies.
    char buffer[kChunkSize + 1];
    // At most kChunkSize bytes are asked for, whatever wParam offers, which leaves room for the
    // port's trailing 0.
    const unsigned want = static_cast<unsigned>(std::min<WPARAM>(wParam, kChunkSize));
    const int status = m_usbPort->Read(buffer, want);
    // A short read is no failure: its bytes are as good as any.
    if (status < 0 && status != IUsbPort::kShortTransfer)
        return 1;
    // LastCount gives the bytes actually taken; a count above `want` is dropped.
    const int taken = m_usbPort->LastCount();
    if (taken > 0 && static_cast<unsigned>(taken) <= want)
        HandOn(buffer, taken);
    return 1;
}

LRESULT CMainFrame::OnUsbDisconnected(WPARAM, LPARAM)
{
    // The box comes first; the port closes after the user dismisses it.
    m_window.MessageBox("USB Disconnected From PC", "USB Disconnect", MB_ICONHAND);
    CloseUsb();
    m_window.SetPaneText(ID_INDICATOR_PORT, kNotOpen);
    return 1;
}

LRESULT CMainFrame::OnUsbOverflow(WPARAM, LPARAM)
{
    m_window.MessageBox("USB Buffer Overflow", "USB Overflow", MB_ICONHAND);
    return 1;
}

LRESULT CMainFrame::OnCommDeviceLost(WPARAM, LPARAM)
{
    // Receiver info is reset when the chosen port kind is open, but only the serial port is
    // closed.
    if (IsOpen())
        ResetReceiverInfo();
    if (m_serialOpen) {
        CloseSerial();
        m_window.SetPaneText(ID_INDICATOR_PORT, kNotOpen);
    }
    return 1;
}

LRESULT CMainFrame::OnDataObjectUpdate(WPARAM, LPARAM lParam)
{
    // A reset announces its zeroed buffer like a message (connecting resets every decoder, so a log
    // started right after it would begin with a line of zeros): only frames that arrived count, each
    // once.
    const bool newMsg1 =
        IsDecoder(lParam, theDataObjectBinaryMsg1) && TakeNewFrame(theDataObjectBinaryMsg1, m_msg1Seen);
    const bool newMsg99 =
        IsDecoder(lParam, theDataObjectBinaryMsg99) && TakeNewFrame(theDataObjectBinaryMsg99, m_msg99Seen);

    if (m_textLog.IsOpen() || m_textLogState.pending) {
        // An epoch line comes from each new Msg1, or from a new Msg99 while the Msg1 slot is
        // inactive; with Msg1 active, Msg99 frames write nothing.
        if (newMsg1 || (newMsg99 && !theDataObjectMgr.IsMessageActive(kSlotMsg1, TRUE)))
            WriteLogEpoch();
    }
    if (newMsg1)
        FeedNEUSaver();

    // Taken before CheckDailyFile, which may open the file; the phase messages are switched on
    // only on the update that opened it.
    const BOOL phaseWasOpen = m_phaseLog.IsOpen();
    if (!m_phaseLogState.CheckDailyFile(m_phaseLog)) {
        CheckLogHealth();
        return 0;
    }
    if (!phaseWasOpen)
        SetPhaseLogMessages(TRUE);
    WritePhaseFrames(lParam);
    return 0;
}

// ---------------------------------------------------------------------------------------------------

std::string CMainFrame::OnUpdateConnectionPane() const
{
    // Msg1's navigation mode comes first, then Msg99's track mode, or "Connected" when Msg99 has
    // no week.
    if (Msg1HasTime())
        return theDataObjectBinaryMsg1.GetNavModeText();
    if (theDataObjectMgr.IsMessageActive(kSlotMsg99, TRUE)) {
        if (layout::msg99::Week(theDataObjectBinaryMsg99.Data()) != 0)
            return theDataObjectBinaryMsg99.GetTrackModeText();
        return "Connected";
    }
    // With neither message active, the text depends only on whether the serial port is open.
    if (!m_serialPort.IsOpen())
        return "Not Connected";
    return "No Communication";
}

std::string CMainFrame::OnUpdateDatePane() const { return UtcDateText(); }

void CMainFrame::SetStatus2Text(int pane, const char* text)
{
    // An out-of-range pane is ignored, and null text shows as empty.
    if (pane < 0 || pane >= kStatus2PaneCount)
        return;
    m_window.SetStatus2Text(pane, text != nullptr ? text : "");
}

void CMainFrame::SetFrameIcon(BOOL alternate) { m_window.SetFrameIcon(alternate); }

void CMainFrame::StartTimer(int port)
{
    // E.g. port 2 makes the suffix "(2)"; zero or a negative port leaves the caption alone.
    if (port > 0)
        m_window.SetTitleSuffix(Format("(%d)", port));
    m_timerId = SetTimer(m_hwnd, kTimerId, kTimerMs);
    // A failed SetTimer leaves m_timerId at 0, so OnDestroy skips KillTimer.
    if (m_timerId == 0)
        m_window.MessageBox("Failed To Create Timer", "", MB_ICONHAND);
}

void CMainFrame::ResetReceiverInfo()
{
    m_replyIndex = 0;
    m_replyText.clear();
    m_unitText.clear();
    m_watchdog = 1;
    m_armVersion = 0.0;
    // Message ages are capped at 5: e.g. 12 becomes 5 and 3 stays 3.
    theMsgAgeA = std::min(theMsgAgeA, 5u);
    theMsgAgeB = std::min(theMsgAgeB, 5u);
}
