/*
 * Send stores the typed text in this window's list and in the shared history. It restarts reply
 * gathering, hands the first line to the adopt hook, then sends it with a trailing CR after the
 * $J4S rule. OnDataObjectUpdate reads only this window's two reply decoders.
 */
#include "views/CommandWindow.h"

#include "decode/DataObjectMgr.h"
#include "decode/TextDecoders.h"
#include "platform/Ticks.h"

#include <algorithm>
#include <cctype>

std::vector<std::string> theCommandHistory;
BOOL theShowBeaconReply = TRUE;

namespace {

constexpr const char* kInvalidEntry = "Invalid Entry";
constexpr int kStatusPane = 0;

} // namespace

std::string ApplyJ4SRule(const std::string& command)
{
    // When the command is empty or all blanks, find_first_not_of gives npos; clamping it to size()
    // yields an empty string instead of throwing out_of_range.
    std::string upper = command.substr(std::min(command.find_first_not_of(" \t\r\n\v\f"), command.size()));
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (upper.find("$J4S") == std::string::npos)
        return command;
    // The prefix goes before the original text, not the trimmed upper-case copy. For example, "
    // $j4string,9600" becomes "$JOFF\r $j4string,9600", and Send then appends '\r'.
    return "$JOFF\r" + command;
}

CCommandWindow::CCommandWindow()
    : m_list(theCommandHistory), m_replies(theDataObjectReply, kReplyBufferSize, "RCommand replies"),
      m_beacon(theDataObjBeaconRply, kReplyBufferSize, "RCommand beacon replies")
{
}

void CCommandWindow::Start()
{
    m_replies.Start();
    m_beacon.Start();
    m_replyText.clear();
    m_lastSend = GetTickCount();
}

CCommandWindow::SSendResult CCommandWindow::Send(const std::string* typed, const SCommandSender& sender)
{
    const auto status = [&](const char* text) {
        if (sender.status)
            sender.status(kStatusPane, text);
    };
    if (typed == nullptr || typed->empty()) {
        status(kInvalidEntry);
        return {ESend::Invalid, false, kInvalidEntry};
    }
    m_commandText = *typed;
    // Only the first line goes out; the history keeps what was typed.
    std::string command = m_commandText.substr(0, m_commandText.find_first_of("\r\n"));

    // Only the newest entry is compared, so sending A, B, A adds A twice.
    const bool added = m_list.empty() || m_list.front() != m_commandText;
    if (added) {
        m_list.insert(m_list.begin(), m_commandText);
        theCommandHistory.insert(theCommandHistory.begin(), m_commandText);
    }

    Start();
    if (sender.adopt)
        sender.adopt(command.c_str());
    else
        theDataObjectMgr.AdoptUserCommand(command.c_str());

    command = ApplyJ4SRule(command) + '\r';
    const BOOL sent = sender.send ? sender.send(command.data(), int(command.size()), TRUE) : FALSE;
    // A failed send says so: a write that fails on an open port shows no box.
    status(sent ? "Message Sent" : "Message Not Sent");
    return {sent ? ESend::Sent : ESend::NotSent, added, ""};
}

bool CCommandWindow::IsOwnDecoder(LPARAM decoder) const
{
    return decoder == reinterpret_cast<LPARAM>(&m_replies.Decoder()) ||
           decoder == reinterpret_cast<LPARAM>(&m_beacon.Decoder());
}

bool CCommandWindow::OnDataObjectUpdate(LPARAM decoder)
{
    if (!IsOwnDecoder(decoder))
        return false;
    m_replies.ReadNew([&](std::string_view line) { m_replyText += line; });
    // Beacon lines read while the box is unchecked are passed over for good.
    m_beacon.ReadNew([&](std::string_view line) {
        if (theShowBeaconReply)
            m_replyText += line;
    });
    // Unsigned subtraction stays right across a tick wrap. For example, last send 0xFFFFF000 and
    // now 0x00000800 give 6144 ms, which is not below 6000, so the result is false.
    return DWORD(GetTickCount() - m_lastSend) < kReplyWindowMs;
}
