#pragma once
// The main frame's logic: the receiver inputs (serial port, USB port, playback buffer), the byte road
// from them to the decoders and the binary log, the one way commands leave for the receiver, the
// port and connection panes, and the frame's own decoder subscriptions. It owns a window handle so
// that ports and decoders can post to it, and shows things through IFrameWindow.
#include "logging/LogFile.h"
#include "logging/LogFileState.h"
#include "platform/Messages.h"
#include "platform/Types.h"
#include "ports/CommDev2.h"
#include "ports/MemoryMappedPort.h"
#include "ports/UsbPortInterface.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class IFrameWindow;
class CDataObjectRoot;

// The date-time text of the latest navigation message: message 1 while it arrives with a week,
// else message 99.
std::string UtcDateText();

class CMainFrame : public CMessageTarget {
public:
    static constexpr int kChunkSize = 1024;       // bytes taken per read on the byte road
    static constexpr int kNotifyThreshold = 128;  // serial bytes that wake the frame
    static constexpr std::uintptr_t kTimerId = 1;
    static constexpr UINT kTimerMs = 1000;
    static constexpr int kListenerCount = 13;
    // Posted to the frame itself: log failures wait to be shown.
    static constexpr UINT WM_LOG_FAILURE = WM_USER + 0x100;

    // `window` must outlive the frame. Tests give the playback block a name of their own.
    explicit CMainFrame(IFrameWindow& window, std::string playbackBlockName = playback::kBlockName);
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // The handle ports and decoders post to; 0 after OnDestroy.
    HWND GetSafeHwnd() const { return m_hwnd; }

    // --- Life cycle (the window calls these) ---------------------------------------------------------
    // After the window built its toolbar and status bars: port pane "Not Open", the 13 decoder
    // subscriptions, the N/E/U store's settings, and the frame becomes the decoder manager's sender.
    // Returns 0.
    int OnCreate();
    // Closing was asked for: lets the USB port go. The window then saves the open views and closes.
    void OnClose();
    // The window is going: ports closed, subscriptions and timer dropped, the handle unregistered, the
    // decoder manager no longer sends through the frame. Runs once; the destructor runs it if the
    // window never did.
    void OnDestroy();

    // --- Commands -------------------------------------------------------------------------------------
    void OnConnect();             // "C&onnect ..."
    // Connects to the chosen port without the Open Receiver dialog; returns the note for the user
    // when there is no USB receiver to open (no box at start-up), else empty.
    std::string ConnectFromCommandLine();
    void OnDisconnect();          // "D&isconnect ..."
    BOOL OnUpdateDisconnect() const { return IsOpen(); }

    // --- Messages -------------------------------------------------------------------------------------
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnPlaybackData(WPARAM wParam, LPARAM lParam);
    LRESULT OnUsbData(WPARAM wParam, LPARAM lParam);
    LRESULT OnUsbDisconnected(WPARAM wParam, LPARAM lParam);
    LRESULT OnUsbOverflow(WPARAM wParam, LPARAM lParam);
    LRESULT OnCommDeviceLost(WPARAM wParam, LPARAM lParam);
    // lParam is the decoder that changed (or was reset).
    LRESULT OnDataObjectUpdate(WPARAM wParam, LPARAM lParam);
    void OnTimer(std::uintptr_t id);

    // --- Panes ----------------------------------------------------------------------------------------
    // Text of the connection pane (ID_INDICATOR_CONNECTION) and of the date pane (ID_INDICATOR_DATE);
    // the window asks on its update timer.
    std::string OnUpdateConnectionPane() const;
    std::string OnUpdateDatePane() const;

    // --- Offered to the rest of the program -----------------------------------------------------------
    // The one way to the receiver: TRUE when the port took all bytes. With no port to send through,
    // FALSE, and with `showBox` the user is told.
    BOOL SendToReceiver(const void* bytes, int count, BOOL showBox);
    // The open state of the chosen port kind (thePortNumber).
    BOOL IsOpen() const;
    void SetStatus2Text(int pane, const char* text);
    void SetFrameIcon(BOOL alternate);
    // Caption suffix "(port)" when port > 0, then the one-second timer.
    void StartTimer(int port);
    std::uintptr_t GetTimerId() const { return m_timerId; }

    // Receiver identity (the timer's identification fills it).
    void ResetReceiverInfo();
    const std::string& GetUnitText() const { return m_unitText; }
    const std::string& GetReplyText() const { return m_replyText; }
    double GetArmVersion() const { return m_armVersion; }

    // --- Timer duties (shell/MainFrameTimer.cpp) -------------------------------------------------------
    // The open documents' refresh for one timer call, given the tick count before it counts up; the
    // window sets it (the documents live with the application).
    using ViewRefresh = std::function<void(unsigned int tickCount)>;
    void SetViewRefresh(ViewRefresh refresh) { m_viewRefresh = std::move(refresh); }
    unsigned int GetTimerTicks() const { return m_tickCount; }
    // One turn of the four-tick cycle: re-asserting the frame's messages on the first, the
    // identification and the SBAS feed on the other three.
    void PeriodicDuties();
    void QueryReceiverId();

    // "Let Pelmora Process &WAAS" (32803): the program's own SBAS decoder takes message 80.
    void OnProcessWaas();
    struct SCommandState {
        BOOL enabled;
        BOOL checked;
    };
    SCommandState OnUpdateProcessWaas() const;
    // A view's switch: the same order, but with no port open it sends nothing (and shows no box).
    void SetProcessWaas(BOOL on);
    BOOL IsProcessWaasOn() const { return m_processWaas; }
    // How often the user toggled it from the menu (OnProcessWaas), so a view can tell whether the
    // processing it switched on is still its own.
    int GetWaasUserToggles() const { return m_waasUserToggles; }
    // 3.0 <= ARM software version < 5.0: the program's SBAS processing is not offered, nor message 80
    // kept on for it.
    BOOL IsFirmwareV3orV4() const;
    // The receiver computes the ionosphere itself.
    BOOL HasReceiverIono() const;

    // "Configure Loca&tion ..." (32789): the User Location dialog, run modally by what the window set.
    using DialogRunner = std::function<int()>;
    void SetLocationDialogRunner(DialogRunner run) { m_runLocationDialog = std::move(run); }
    void OnConfigureLocation();

    // Logs (shell/MainFrameLogs.cpp). The log commands' update handlers check while the file is open
    // (not while only waiting) and enable while IsOpen().
    static constexpr int kPhaseKinds = 10;
    // The second status bar's pane that tells when a log stopped or waits for a file it cannot open.
    static constexpr int kLogStatusPane = 2;
    // A log by name, as the log command with that file (or stops it when running). Returns why it
    // neither writes nor waits for its daily file when the file does not open, else empty; no box.
    std::string StartTextLog(const char* name);
    std::string StartBinaryLog(const char* name);
    void ToggleLog(CLogFile& file, SLogFileState& state, const char* name);
    void OnLogData();
    void OnLogBinaryData();
    void OnLogPhaseData();
    void SetPhaseLog(const char* name);
    BOOL IsTextLogOpen() const { return m_textLog.IsOpen(); }
    BOOL IsBinaryLogOpen() const { return m_binLog.IsOpen(); }
    BOOL IsPhaseLogOpen() const { return m_phaseLog.IsOpen(); }
    // "Configure &Log ..." (32788) and "Configure Bi&n Log ..." (32792): their dialogs, run modally by
    // what the window set; IDOK when the settings were applied.
    void SetLogDialogRunners(DialogRunner configureLog, DialogRunner configureBinLog)
    {
        m_runConfigureLog = std::move(configureLog);
        m_runConfigureBinLog = std::move(configureBinLog);
    }
    BOOL HasLogDialogs() const { return m_runConfigureLog && m_runConfigureBinLog; }
    void OnConfigureLog();
    void OnConfigureBinLog();
    // TRUE, with the frame's box, when a writer of this program other than `asking` (a log, the
    // debug log, a sample file) writes the file `name` names. A view's writer asks it before it opens.
    BOOL RefuseTakenLogFile(const CWrittenFile& asking, const std::string& name);
    // A log that stopped on a failed write (errno `error`) while writing `path`, told as the frame's
    // own logs are: the pane at once, one box when the current message is done.
    // `log`: the writer the note is about, so that its next start can take the note back.
    void ReportStoppedLog(const char* title, const std::string& path, int error, const CWrittenFile* log = nullptr);
    // Takes the log pane's note back when it is about `log`, which has since opened, stopped or
    // restarted; a log that still waits for its file then says so again.
    void ForgetLogNote(const CWrittenFile& log);

    // Plot settings into the N/E/U error store.
    void InitNEUSaver();

protected:
    // Seams: pieces built elsewhere fill these bodies (shell/MainFrameSeams.cpp); tests override them.
    // One text-log line for the latest epoch.
    virtual void WriteLogEpoch();
    // Switches the phase log's messages on (start) or back off (stop).
    virtual void SetPhaseLogMessages(BOOL start);
    // The N/E/U error store takes the latest message 1; only ever called for a completed frame.
    virtual void FeedNEUSaver();
    // The USB port of the selected port-list row, or null when there is no device path.
    virtual std::unique_ptr<IUsbPort> OpenUsbPort(HWND window);

    CLogFile m_textLog;
    CLogFile m_binLog{"bin"};
    CLogFile m_phaseLog{"bin"};
    SLogFileState m_textLogState{SLogFileState::kTextKind};
    SLogFileState m_binLogState{SLogFileState::kBinaryKind};
    SLogFileState m_phaseLogState{SLogFileState::kBinaryKind};

private:
    // Switches the SBAS processing; `send`: whether the on-command goes to the receiver.
    void SwitchProcessWaas(BOOL on, BOOL send);
    template <class ReadFn> void DrainInput(ReadFn read, bool& busy, bool& again);
    void HandOn(const char* bytes, int count);
    void CloseSerial();
    void CloseUsb();
    void ClosePlayback();
    void ReportOpenFailure();
    void ReportNoUsbReceiver();
    // A "$>JI," line: the reply text, the unit text and the ARM software version.
    void TakeIdentityReply(const char* line);
    // Another log writes the file `name` names (asked of a manual log only), or an automatic log of
    // the same daily name runs.
    BOOL IsLogPathTaken(const CLogFile& file, const SLogFileState& state, const std::string& name) const;
    BOOL IsFileOfAnotherLog(const CWrittenFile& file, const std::string& name) const;
    // The phase log's share of a decoder notification.
    void WritePhaseFrames(LPARAM lParam);
    // Tells the user, once each, of a log that stopped on a failed write or waits for a daily file
    // that does not open.
    void CheckLogHealth();
    // The pane at once; the box is posted to the frame, so that it opens after the byte road or the
    // notification that found the failure, and decoding and the other logs go on while it is open.
    // `log`: the writer the note is about, null for none.
    void ReportLogFailure(const std::string& text, const CWrittenFile* log);
    std::string WaitingNote(int which) const;
    LRESULT OnLogFailure();

    IFrameWindow& m_window;
    HWND m_hwnd = 0;
    bool m_created = false;
    bool m_destroyed = false;

    std::uintptr_t m_timerId = 0;
    unsigned int m_tickCount = 0;
    int m_dutyCountdown = 0;

    BOOL m_serialOpen = FALSE;
    BOOL m_usbOpen = FALSE;
    BOOL m_playbackOpen = FALSE;
    CMemoryMappedPort m_playbackPort;
    BOOL m_showPortDialog = TRUE;
    std::string m_connectNote; // what a connect without the dialog tells the user
    CCommDev2 m_serialPort;
    std::unique_ptr<IUsbPort> m_usbPort;

    // Nested calls of the serial and playback handlers while their loop runs; `again` asks the
    // running loop for one more pass.
    bool m_commBusy = false;
    bool m_commAgain = false;
    bool m_playbackBusy = false;
    bool m_playbackAgain = false;

    int m_cookies[kListenerCount] = {};
    // The stored counts of messages 1 and 99 when the frame last took a frame of theirs.
    std::uint64_t m_msg1Seen = 0;
    std::uint64_t m_msg99Seen = 0;

    // Text and phase log bookkeeping.
    DWORD m_lastLogTick = 0;
    BOOL m_phaseSwitched[8] = {};
    BOOL m_phaseLogged94 = FALSE;
    BOOL m_phaseLogged34 = FALSE;
    // Per phase decoder (order 93, 94, 95, 96, 76, 65, 66, 35, 34, 36), its stored count when last
    // written; and the frames that arrived too fast for the history since the start.
    std::uint64_t m_phaseSeen[kPhaseKinds] = {};
    std::uint64_t m_phaseLost = 0;
    // Log failures waiting for their box; one box at a time, the next when it closes.
    std::deque<std::string> m_logReports;
    const CWrittenFile* m_logNoteOf = nullptr; // the writer the log pane's note is about
    bool m_logReportPosted = false;
    bool m_showingLogReport = false;

    // Program-side SBAS processing.
    int m_waasCursor = 0;
    BOOL m_processWaas = FALSE;
    BOOL m_waasSwitchedOn = FALSE;
    int m_waasUserToggles = 0;

    // Receiver identity.
    double m_armVersion = 0.0;
    int m_replyIndex = 0;
    std::string m_replyText;
    std::string m_unitText;
    int m_watchdog = 0;

    ViewRefresh m_viewRefresh;
    DialogRunner m_runLocationDialog;
    DialogRunner m_runConfigureLog;
    DialogRunner m_runConfigureBinLog;
};
