/*
 * Gives each text decoder its own handling of a line on top of CDataObjectAsciiRoot. The NMEA
 * decoder routes beacon lines to its partner. The debug decoder files each numbered line's text
 * and counts its changes. The diagnostic decoder strips the line end and reads its fields as
 * strings, numbers, ranges and a GPS time. Each OnMessage override edits or records the stored
 * line before calling the base OnMessage.
 */
#include "decode/TextDecoders.h"

#include "decode/GpsTime.h"
#include "decode/MsgLayouts.h"
#include "platform/Ticks.h"

#include <algorithm>
#include <cstring>

namespace {

// The debug and diagnostic lines are kept without their CR LF (the history still has it).
void StripLineEnd(BYTE* data, int lineLength, int bufferSize)
{
    // A line is cut only when it lies inside the buffer, so the NUL lands within the line; for
    // example, "ab\r\n" of length 4 gets its NUL at index 2.
    if (lineLength > 2 && lineLength < bufferSize && data[lineLength - 2] == '\r' && data[lineLength - 1] == '\n')
        data[lineLength - 2] = 0;
}

bool Contains(const BYTE* line, int length, const char* needle)
{
    const size_t n = std::strlen(needle);
    // Like a string search: the line ends at its first NUL.
    const BYTE* end = static_cast<const BYTE*>(std::memchr(line, 0, size_t(length)));
    const size_t size = end ? size_t(end - line) : size_t(length);
    return std::search(line, line + size, needle, needle + n) != line + size;
}

} // namespace

// ---------------------------------------------------------------------------------------------------

BOOL CDataObjectNMEA::Validate(const BYTE* message, int length)
{
    // Short lines and lines without 'P','C' at indexes 1 and 2 return TRUE untouched and stay with
    // this decoder.
    if (message == nullptr || length < 8 || message[1] != 'P' || message[2] != 'C')
        return TRUE;
    const DWORD now = GetTickCount();
    CDataObjectRoot* partner = GetPartner();
    // A beacon acknowledgement goes to the beacon decoder only.
    if (partner && Contains(message, length, ",ACK")) {
        // 0 means never, so a tick count of exactly 0 is stored as 1.
        m_lastAckTick = now == 0 ? 1 : now;
        partner->Store(message, length, FALSE);
        return FALSE;
    }
    // The beacon's other lines just after it go to both.
    if (partner && m_lastAckTick != 0 && now - m_lastAckTick < kAckWindowMs)
        partner->Store(message, length, FALSE);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------------

int CDataObjectDebug::OnMessage()
{
    BYTE* line = MutableData();
    StripLineEnd(line, LastLineLength(), BufferSize());

    char field[layout::debuglines::kNumberFieldMax + 1];
    int n = -1;
    // A line whose number field is missing, unreadable or outside 0-39 returns 0 without reaching
    // the base OnMessage.
    if (!GetField(layout::debuglines::kNumberField, field, int(sizeof field)) || !layout::ScanFieldInt(field, n) ||
        n < 0 || n >= kNumberedLines)
        return 0;
    // The stored line always ends with a NUL inside the buffer.
    const char* text = reinterpret_cast<const char*>(line);
    const char* first = std::strchr(text, ',');
    const char* second = first ? std::strchr(first + 1, ',') : nullptr;
    if (second == nullptr)
        return 0;
    // The text kept is everything after the second comma, up to the NUL that StripLineEnd wrote;
    // for example, "$RX,7,hello\r\n" keeps "hello".
    m_lineText[n] = second + 1;
    m_changeCount[n] = int(unsigned(m_changeCount[n]) + 1u); // wraps, never overflows
    return CDataObjectAsciiRoot::OnMessage();
}

void CDataObjectDebug::Reset()
{
    std::fill(std::begin(m_changeCount), std::end(m_changeCount), 0);
    ++m_generation;
    CDataObjectAsciiRoot::Reset();
}

bool CDataObjectDebug::IsLineNewSince(int n, const SLineStamp& seen) const
{
    const int count = GetChangeCount(n);
    // Across a reset the count seen earlier means nothing, so any nonzero count is new. For
    // example, when {0,3} was seen and three lines arrive after one reset, count 3 still reads as
    // new.
    return seen.generation == m_generation ? count != seen.count : count != 0;
}

const std::string& CDataObjectDebug::GetLineText(int n) const
{
    // A static empty string lets the returned reference outlive the call for an out-of-range n.
    static const std::string none;
    return n >= 0 && n < kLines ? m_lineText[n] : none;
}

int CDataObjectDebug::GetChangeCount(int n) const { return n >= 0 && n < kLines ? m_changeCount[n] : 0; }

// ---------------------------------------------------------------------------------------------------

int CDataObjectDiag1::OnMessage()
{
    StripLineEnd(MutableData(), LastLineLength(), BufferSize());
    return CDataObjectAsciiRoot::OnMessage();
}

std::string CDataObjectDiag1::GetFieldString(int n) const
{
    char field[layout::diag1::kFieldScratch];
    return GetField(n, field, int(sizeof field)) ? std::string(field) : std::string();
}

BOOL CDataObjectDiag1::ParseHexField(FieldGetter getter, DWORD& out) const
{
    if (getter == nullptr)
        return FALSE;
    std::string field;
    (this->*getter)(field);
    return layout::ScanFieldHex(field.c_str(), out);
}

BOOL CDataObjectDiag1::IsField5Range() const
{
    const std::string field = GetFieldString(layout::diag1::kFieldBer);
    // The '-' search starts at index 1 so that a leading minus sign is not taken for a range; for
    // example "-5" is not a range, while "3-7" is.
    return field.size() > 1 && field.find('-', 1) != std::string::npos ? TRUE : FALSE;
}

int CDataObjectDiag1::GetField5Min() const
{
    const std::string field = GetFieldString(layout::diag1::kFieldBer);
    const size_t dash = field.size() > 1 ? field.find('-', 1) : std::string::npos;
    int first = 0;
    if (dash == std::string::npos)
        return layout::ScanFieldInt(field.c_str(), first) ? first : 0;
    // A range "a-b": the smaller of the two when both read.
    const std::string before = field.substr(0, dash);
    int second = 0;
    const bool firstRead = layout::ScanFieldInt(before.c_str(), first);
    const bool secondRead = layout::ScanFieldInt(field.c_str() + dash + 1, second);
    if (firstRead && secondRead)
        return std::min(first, second);
    // When only the part before the dash reads, it is returned; for example "4-x" gives 4 and
    // "x-4" gives 0.
    return firstRead ? first : 0;
}

void CDataObjectDiag1::GetDateTimeText(std::string& out) const
{
    int week = 0;
    double seconds = 0.0;
    if (!layout::ScanFieldInt(GetFieldString(layout::diag1::kFieldWeek).c_str(), week))
        week = 0;
    if (!layout::ScanFieldDouble(GetFieldString(layout::diag1::kFieldSeconds).c_str(), seconds))
        seconds = 0.0;
    out = GpsDateTimeText(week, seconds);
}

std::string CDataObjectDiag1::GetDateTimeText() const
{
    std::string out;
    GetDateTimeText(out);
    return out;
}
