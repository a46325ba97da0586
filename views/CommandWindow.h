#pragma once
// The command window's logic, apart from its controls: the receiver's command list with help texts,
// the history of sent commands, the send steps and the gathering of replies. The view (ViewRecvCmd)
// only moves texts between these and its controls.
#include "platform/Types.h"
#include "views/HistoryLines.h"

#include <functional>
#include <string>
#include <vector>

struct SCommandHelp {
    const char* command; // as listed, e.g. "$JAGE,age"
    const char* help;    // lines separated by CR LF, the last one "EXAMPLE: ..."
};
inline constexpr int kCommandHelpRows = 41;
extern const SCommandHelp theCommandHelpTable[kCommandHelpRows];

// The commands sent in this run, newest first; shared by every command window, never stored.
extern std::vector<std::string> theCommandHistory;
// The "Show Beacon Reply" check box; kept for the run.
extern BOOL theShowBeaconReply;

// A command with "$J4S" anywhere (after leading blanks, in any case) first switches all output off:
// "$JOFF\r" followed by the command as typed. Any other command is returned as it is.
std::string ApplyJ4SRule(const std::string& command);

// What a send needs of the program.
struct SCommandSender {
    // CMainFrame::SendToReceiver: bytes, count, show the no-port box; TRUE when sent.
    std::function<BOOL(const char* bytes, int count, BOOL showBox)> send;
    // CMainFrame::SetStatus2Text.
    std::function<void(int pane, const char* text)> status;
    // CDataObjectMgr::AdoptUserCommand (the decoder manager's when empty).
    std::function<void(const char* command)> adopt;
};

class CCommandWindow {
public:
    // Replies are shown this long after the last send.
    static constexpr DWORD kReplyWindowMs = 6000;
    static constexpr int kReplyBufferSize = 1024;

    // The command box's list starts as theCommandHistory is now.
    CCommandWindow();

    // The window opened: only replies from now on are read, and the reply window opens as after a send.
    void Start();

    enum class ESend { Invalid, Sent, NotSent };
    struct SSendResult {
        ESend result;
        bool addedToHistory; // the whole typed text went to the front of List() and theCommandHistory
        const char* replyBox; // the reply box's new text
    };
    // `typed`: the command box's text as Latin-1 bytes; null when it could not be read.
    SSendResult Send(const std::string* typed, const SCommandSender& sender);

    // Gathers the new lines of the decoder in lParam; true when the reply box should show ReplyText()
    // now. Any other lParam: false, nothing read.
    bool OnDataObjectUpdate(LPARAM decoder);
    const std::string& ReplyText() const { return m_replyText; }
    bool IsOwnDecoder(LPARAM decoder) const;
    // This window's command box list, newest first: a repeat is judged against it, not against the
    // history that other command windows add to.
    const std::vector<std::string>& List() const { return m_list; }

private:
    std::vector<std::string> m_list;
    CHistoryLines m_replies;
    CHistoryLines m_beacon;
    DWORD m_lastSend = 0;
    std::string m_replyText;
    std::string m_commandText;
};
