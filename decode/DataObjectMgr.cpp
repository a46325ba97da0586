#include "decode/DataObjectMgr.h"

#include "decode/BinaryDecoders.h"
#include "decode/DataObjectRoot.h"
#include "decode/TextDecoders.h"
#include "platform/Numbers.h"
#include "platform/Ticks.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace {

// What a scan leaves (under 8 bytes), one slice, and the longest frame (payload 448) given back.
static_assert(8 + CDataObjectMgr::kMaxSlice + 448 + 12 <= CRxByteQueue::kSize, "a slice must leave room for a rescan");

const std::string kNoCommand;

// A stamp of 0 means "never", so a clock that reads 0 stamps 1.
DWORD NowStamp()
{
    const DWORD now = GetTickCount();
    return now == 0 ? 1 : now;
}

DWORD SinceStamp(DWORD now, DWORD stamp) { return stamp == 0 ? 0xFFFFFFFFu : now - stamp; }

// The leading decimal integer of a rate, as an integer read: TRUE when it is above 0, however many
// digits it has.
bool IsPositiveRate(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const platform::SLeadingDigits d = platform::ReadLeadingDigits(s, ~0ULL);
    return !negative && (d.overflow || d.value > 0);
}

} // namespace

CDataObjectMgr::CDataObjectMgr() { m_fifo.Init(); }

CDataObjectMgr::~CDataObjectMgr() = default;

void CDataObjectMgr::SetSlot(int slot, CDataObjectRoot* decoder, const char* onCommand, const char* offCommand)
{
    m_decoders[slot] = decoder;
    m_onCommands[slot] = onCommand;
    m_offCommands[slot] = offCommand;
}

void CDataObjectMgr::Init()
{
    theDataObjectNMEA.SetPartner(&theDataObjBeaconRply);

    SetSlot(0, &theDataObjectNMEA, "$JASC,GPGGA,1\r", "$JASC,GPGGA,0\r");
    SetSlot(1, &theDataObjectRTCM, "$JASC,RTCM,1\r", "$JASC,RTCM,0\r");
    SetSlot(2, &theDataObjectReply, "", "");
    SetSlot(3, &theDataObjectBinaryMsg1, "$JBIN,1,1\r", "$JBIN,1,0\r");
    SetSlot(4, &theDataObjectBinaryMsg2, "$JBIN,2,1\r", "$JBIN,2,0\r");
    SetSlot(5, &theDataObjectBinaryMsg99, "$JBIN,99,1\r", "$JBIN,99,0\r");
    SetSlot(6, &theDataObjectBinaryMsg98, "$JBIN,98,1\r", "$JBIN,98,0\r");
    SetSlot(7, &theDataObjectBinaryMsg97, "$JBIN,97,1\r", "$JBIN,97,0\r");
    SetSlot(8, &theDataObjectBinaryMsg96, "$JBIN,96,1\r", "$JBIN,96,0\r");
    SetSlot(9, &theDataObjectBinaryMsg95, "$JBIN,95,1\r", "$JBIN,95,0\r");
    SetSlot(10, &theDataObjectBinaryMsg94, "$JBIN,94,1\r", "$JBIN,94,0\r");
    // The receiver sends message 93 together with message 95, so both share its switch.
    SetSlot(11, &theDataObjectBinaryMsg93, "$JBIN,95,1\r", "$JBIN,95,0\r");
    SetSlot(12, &theDataObjectBinaryMsg80, "$JBIN,80,1\r", "$JBIN,80,0\r");
    SetSlot(13, &theDataObjectBinaryMsg91, "$JBIN,91,1\r", "$JBIN,91,0\r");
    SetSlot(14, &theDataObjectBinaryMsg10, "$JPLOT,SCAT,GPSL1CA,3,0\r", "$JPLOT,SCAT,GPSL1CA,0\r");
    SetSlot(15, &theDataObjectBinaryMsg11, "$JRXAIF,SCAT,COUNTS,AIF_A\r", "$JRXAIF,SCAT,COUNTS,OFF\r");
    SetSlot(16, &theDataObjectBinaryMsg12, "$JPLOT,STRIP,GPSL1CA,1,0,0\r", "$JPLOT,STRIP,GPSL1CA,0\r");
    SetSlot(17, &theDataObjectBinaryMsg100, "$JBIN,100,1\r", "$JBIN,100,0\r");
    SetSlot(18, &theDataObjectBinaryMsg71, "$JBIN,71,1\r", "$JBIN,71,0\r");
    SetSlot(19, &theDataObjectBinaryMsg76, "$JBIN,76,1\r", "$JBIN,76,0\r");
    SetSlot(20, &theDataObjectBinaryMsg89, "$JBIN,89,1\r", "$JBIN,89,0\r");
    SetSlot(21, &theDataObjectBinaryMsg61, "$JBIN,61,1\r", "$JBIN,61,0\r");
    SetSlot(22, &theDataObjectBinaryMsg65, "$JBIN,65,1\r", "$JBIN,65,0\r");
    SetSlot(23, &theDataObjectBinaryMsg66, "$JBIN,66,1\r", "$JBIN,66,0\r");
    SetSlot(24, &theDataObjectBinaryMsg69, "$JBIN,69,1\r", "$JBIN,69,0\r");
    SetSlot(25, &theDataObjectBinaryMsg59, "$JBIN,59,1\r", "$JBIN,59,0\r");
    SetSlot(26, &theDataObjectBinaryMsg49, "$JBIN,49,1\r", "$JBIN,49,0\r");
    SetSlot(27, &theDataObjectBinaryMsg34, "$JBIN,34,1\r", "$JBIN,34,0\r");
    SetSlot(28, &theDataObjectBinaryMsg35, "$JBIN,35,1\r", "$JBIN,35,0\r");
    SetSlot(29, &theDataObjectBinaryMsg39, "$JBIN,39,1\r", "$JBIN,39,0\r");
    SetSlot(30, &theDataObjectBinaryMsg36, "$JBIN,36,1\r", "$JBIN,36,0\r");
    SetSlot(31, &theDataObjectBinaryMsg101, "$JBIN,101,1\r", "$JBIN,101,0\r");
    SetSlot(32, &theDataObjectBinaryMsg102, "$JBIN,102,1\r", "$JBIN,102,0\r");
    SetSlot(33, &theDataObjectDebug, "$JASC,X,1\r", "$JASC,X,0\r");
    SetSlot(34, &theDataObjectDiag1, "$JASC,D1,1\r", "$JASC,D1,0\r");
    SetSlot(35, &theDataObjBeaconRply, "", "");

    m_count = 0;
    while (m_count < kMaxSlots && m_decoders[m_count] != nullptr)
        ++m_count;
    m_longestHeader = 0;
    for (int k = 0; k < m_count; ++k)
        m_longestHeader = std::max(m_longestHeader, m_decoders[k]->GetHeaderLength());
    m_claims.Build(m_decoders, m_count);
}

void CDataObjectMgr::SetSendFunction(SendFunction send) { m_send = std::move(send); }

CDataObjectRoot* CDataObjectMgr::GetDecoder(int slot) const { return InTable(slot) ? m_decoders[slot] : nullptr; }

int CDataObjectMgr::FindSlot(const CDataObjectRoot* decoder) const
{
    for (int k = 0; k < m_count; ++k)
        if (m_decoders[k] == decoder)
            return k;
    return -1;
}

const std::string& CDataObjectMgr::GetOnCommand(int slot) const
{
    return InTable(slot) ? m_onCommands[slot] : kNoCommand;
}

const std::string& CDataObjectMgr::GetOffCommand(int slot) const
{
    return InTable(slot) ? m_offCommands[slot] : kNoCommand;
}

// ---------------------------------------------------------------------------------------------------

void CDataObjectMgr::ProcessBytes(const BYTE* bytes, int n)
{
    if (bytes == nullptr)
        return;
    // One clock read for the whole chunk, as if it were decoded in no time: its stamps and the ack
    // window are only ever compared with readings taken at or after that one.
    const platform::CTickHold oneClockRead;
    // In slices, each scanned before the next goes in, so a chunk larger than the FIFO loses nothing.
    while (n > 0) {
        const int taken = m_fifo.Push(bytes, std::min(n, kMaxSlice));
        Scan();
        if (taken <= 0)
            break; // cannot happen while a scan leaves the FIFO nearly empty; never spin
        bytes += taken;
        n -= taken;
    }
}

// A pass offers the head of the FIFO to the slots in table order; a slot that takes a message lets
// the slots after it try the head that follows, and a pass that took anything is followed by another
// from slot 0. The claim table names the one slot that can take a head, so a pass is walked from
// claim to claim without asking the others.
void CDataObjectMgr::Scan()
{
    if (m_activeDecoder && !m_activeDecoder->Continue(m_fifo))
        m_activeDecoder = nullptr;
    if (m_activeDecoder)
        return; // its message is still incomplete; what is left waits for the next chunk
    if (m_fifo.Count() < 2)
        return; // a single byte is never scanned

    int from = 0;         // the next slot this pass offers the head to
    bool matched = false; // this pass took something
    for (;;) {
        const int slot = m_claims.Claimant(m_fifo, from);
        if (slot >= 0) {
            CDataObjectRoot* active = nullptr;
            if (m_decoders[slot]->TryStart(m_fifo, active)) {
                matched = true;
                if (theMsgAgeTick) {
                    ++theMsgAgeA;
                    ++theMsgAgeB;
                    theMsgAgeTick = 0;
                }
                if (active) {
                    m_activeDecoder = active;
                    return;
                }
            }
            from = slot + 1;
            continue;
        }
        from = 0;
        if (matched) {
            matched = false;
            continue;
        }
        if (m_fifo.Count() < m_longestHeader)
            return; // may be the start of a message still on its way
        // Nothing takes the head: it goes, and with it every following byte that begins no head,
        // as far as one by one would go: the last bytes, fewer than the longest header, wait.
        const int limit = m_fifo.Count() - std::max(m_longestHeader, 2) + 1;
        const int dropped = m_fifo.Drop(std::max(m_fifo.SpanNotIn(m_claims.StartBytes(), limit), 1));
        m_skippedBytes += std::uint64_t(dropped);
        if (m_fifo.Count() < 2)
            return;
    }
}

void CDataObjectMgr::ResetStream()
{
    m_fifo.Clear();
    for (int k = 0; k < m_count; ++k)
        m_decoders[k]->EmptyAssembly();
    m_skippedBytes = 0;
    m_activeDecoder = nullptr;
}

void CDataObjectMgr::ResetAll()
{
    for (int k = 0; k < m_count; ++k)
        m_decoders[k]->Reset();
}

// ---------------------------------------------------------------------------------------------------

BOOL CDataObjectMgr::IsMessageActive(int slot, BOOL dataOnly) const
{
    if (!InTable(slot))
        return FALSE;
    const DWORD now = GetTickCount();
    const DWORD sinceOn = SinceStamp(now, m_onSent[slot]);
    const DWORD sinceOff = SinceStamp(now, m_offSent[slot]);
    const BOOL arriving = m_decoders[slot]->GetMsSinceLast() < kActiveMs ? TRUE : FALSE;
    if (dataOnly)
        return arriving;
    if (sinceOn < kActiveMs && sinceOn < sinceOff)
        return TRUE;
    if (sinceOff < kActiveMs && sinceOff < sinceOn)
        return FALSE;
    return arriving;
}

void CDataObjectMgr::EnsureMessage(int slot, BOOL on, BOOL userOrder)
{
    if (!InTable(slot))
        return;
    if (!userOrder) {
        const DWORD now = GetTickCount();
        if (m_lastRequest[slot] != 0 && now - m_lastRequest[slot] < kRequestMs)
            return;
        m_lastRequest[slot] = now == 0 ? 1 : now;
    }
    const BOOL active = IsMessageActive(slot, FALSE);
    if (on && !active)
        SendOn(slot, TRUE, userOrder);
    else if (!on && active)
        SendOff(slot, userOrder);
}

void CDataObjectMgr::SendOn(int slot, BOOL on, BOOL userOrder) { Send(slot, on != FALSE, userOrder); }

void CDataObjectMgr::SendOff(int slot, BOOL userOrder) { Send(slot, false, userOrder); }

void CDataObjectMgr::Send(int slot, bool on, BOOL userOrder)
{
    if (!InTable(slot) || !m_send)
        return;
    const std::string& command = on ? m_onCommands[slot] : m_offCommands[slot];
    if (command.empty())
        return;
    if (m_send(command.c_str(), int(command.size()), userOrder) && userOrder)
        (on ? m_onSent : m_offSent)[slot] = NowStamp();
}

void CDataObjectMgr::AdoptUserCommand(const char* command)
{
    if (command == nullptr)
        return;
    while (*command && std::isspace(static_cast<unsigned char>(*command)))
        ++command;
    std::string text(command, std::strcspn(command, "\r\n"));
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));

    // OTHER and PORT address the receiver's other port, not this connection.
    if (text.find("OTHER") != std::string::npos || text.find("PORT") != std::string::npos)
        return;
    const size_t comma = text.rfind(',');
    if (comma == std::string::npos || comma == 0)
        return;
    if (comma + 1 < text.size() && text[comma + 1] == 'O')
        return; // ON, OFF and the like are no rate
    if (!IsPositiveRate(std::string_view(text).substr(comma + 1)))
        return;
    const std::string name = text.substr(0, comma);

    for (int k = 0; k < m_count; ++k) {
        const std::string& current = m_onCommands[k];
        const size_t own = current.rfind(',');
        if (own == std::string::npos || own == 0)
            continue;
        if (current.compare(0, own, name) == 0 && own == name.size())
            m_onCommands[k] = text + '\r';
    }
}
