/*
 * Base of every decoder. Each decoder holds its latest message in a zeroed data buffer (three for
 * a multi-buffer type), an assembly buffer for a message split across chunks, an optional ring of
 * past messages, and a list of listeners that is notified on each store. The manager's scan calls
 * TryStart on a decoder whose head the FIFO begins with. TryStart either completes the message
 * from bytes lying whole in the FIFO, or pops what is there into the assembly; Continue then keeps
 * popping on later chunks until the message is complete. Completion runs Validate, then Store,
 * which files the bytes, stamps the time and notifies. The ASCII type matches lines by prefix and
 * terminator, and the binary type matches a fixed-length frame by a header of id and payload
 * length.
 */
#include "decode/DataObjectRoot.h"

#include "decode/BinFrame.h"
#include "decode/RxByteQueue.h"
#include "platform/ByteSink.h"
#include "platform/LittleEndian.h"
#include "platform/Messages.h"
#include "platform/Ticks.h"

#include <algorithm>
#include <cstring>

// When this is nonzero and a decoder takes a message, the manager's scan raises both counters
// below by one and sets this back to 0.
BYTE theMsgAgeTick = 0;
unsigned int theMsgAgeA = 0;
unsigned int theMsgAgeB = 0;

void ResetDecoderFrameworkGlobals()
{
    theMsgAgeTick = 0;
    theMsgAgeA = 0;
    theMsgAgeB = 0;
}

namespace {
std::unique_ptr<BYTE[]> ZeroBuffer(size_t n)
{
    return std::unique_ptr<BYTE[]>(new BYTE[n]()); // value-initialised: all zero
}
} // namespace

// ---------------------------------------------------------------------------------------------------

CDataObjectRoot::CDataObjectRoot(int maxLen, bool keepHistory, bool multiBuffer)
    : m_multiBuffer(multiBuffer ? TRUE : FALSE), m_maxLen(std::max(maxLen, 0))
{
    const size_t size = size_t(BufferSize());
    m_data = ZeroBuffer(size);
    m_assembly = ZeroBuffer(size);
    if (multiBuffer) {
        m_data2 = ZeroBuffer(size);
        m_data3 = ZeroBuffer(size);
    }
    // The history ring holds kHistoryDepth entries, each one buffer long, back to back.
    if (keepHistory)
        m_history = ZeroBuffer(size * kHistoryDepth);
}

CDataObjectRoot::~CDataObjectRoot() { m_listeners.FreeAll(); }

int CDataObjectRoot::OnMessage()
{
    m_listeners.Notify(-1, reinterpret_cast<LPARAM>(this));
    return 0;
}

BOOL CDataObjectRoot::Validate(const BYTE*, int) { return TRUE; }

void CDataObjectRoot::Reset()
{
    const size_t size = size_t(BufferSize());
    std::memset(m_data.get(), 0, size);
    if (m_data2)
        std::memset(m_data2.get(), 0, size);
    if (m_data3)
        std::memset(m_data3.get(), 0, size);
    if (m_history)
        std::memset(m_history.get(), 0, size * kHistoryDepth);
    // Listeners are notified even though nothing arrived, so they read the zeroed buffers.
    OnMessage();
}

int CDataObjectRoot::AddListener(HWND window) { return m_listeners.Add(-1, window, WM_DATAOBJECT_UPDATE); }

void CDataObjectRoot::RemoveListener(int cookie) { m_listeners.Remove(cookie); }

DWORD CDataObjectRoot::GetMsSinceLast() const
{
    // A stamp of 0 means never stamped. 0x7FFFFFFF lies far above the manager's 6 s window, so
    // such a decoder never reads as arriving. The unsigned difference stays right across a
    // tick-count wrap.
    if (m_lastTick == 0)
        return 0x7FFFFFFF;
    return GetTickCount() - m_lastTick;
}

void CDataObjectRoot::StampTime()
{
    const DWORD now = GetTickCount();
    // 0 is reserved for never, so a clock that reads 0 stamps 1.
    m_lastTick = now == 0 ? 1 : now;
}

int CDataObjectRoot::Store(const BYTE* message, int length, BOOL resetAssembly)
{
    // The NUL after the message must still fit the buffer.
    length = std::clamp(length, 0, BufferSize() - 1);

    BYTE* target = m_data.get();
    // Only a message of 16 bytes or more has the word at offset 12. The word's top four bits pick
    // the buffer: for example 0x2xxxxxxx shifts to 2, which selects m_data3.
    if (m_multiBuffer && length >= 16) {
        switch (le::U32(message, 12) >> 28) {
        case 0: target = m_data.get(); break;
        case 1: target = m_data2.get(); break;
        case 2: target = m_data3.get(); break;
        default: target = nullptr; break; // sub-types 3-15 are stored nowhere
        }
    }
    if (target) {
        // The copy is skipped when the message already lies in the target buffer; memmove
        // tolerates overlap.
        if (target != message)
            std::memmove(target, message, size_t(length));
        target[length] = 0;
    }
    if (m_history) {
        BYTE* slot = m_history.get() + size_t(m_historyNext) * size_t(BufferSize());
        std::memmove(slot, message, size_t(length));
        slot[length] = 0;
        // The ring advances modulo kHistoryDepth, so once it is full each store overwrites the
        // oldest entry.
        m_historyNext = (m_historyNext + 1) % kHistoryDepth;
    }
    // Counted even for sub-types stored nowhere; TakeFresh reads this count.
    ++m_storedCount;
    StampTime();
    if (resetAssembly)
        EmptyAssembly();
    return OnMessage();
}

void CDataObjectRoot::Complete(CRxByteQueue* rescan) { CompleteFrom(m_assembly.get(), m_collected, rescan); }

void CDataObjectRoot::CompleteFrom(const BYTE* message, int length, CRxByteQueue* rescan)
{
    if (Validate(message, length)) {
        Store(message, length, TRUE);
        return;
    }
    // A rejected message still stamps the time, so GetMsSinceLast counts the decoder as arriving.
    StampTime();
    // A lost or damaged byte must not cost the message behind it as well.
    if (rescan && length > 1)
        rescan->Unread(message + 1, length - 1);
    EmptyAssembly();
}

void CDataObjectRoot::EmptyAssembly()
{
    m_collected = 0;
    // Continue refuses an assembly holding fewer bytes than its prefix or header, so clearing the
    // count ends any message in progress. Only the first four bytes are zeroed.
    std::memset(m_assembly.get(), 0, std::min<size_t>(4, size_t(BufferSize())));
}

const BYTE* CDataObjectRoot::HistoryEntry(int index) const
{
    if (!m_history)
        return nullptr;
    return m_history.get() + size_t(HistoryIndex(index)) * size_t(BufferSize());
}

BOOL CDataObjectRoot::GetHistoryText(int index, char* out, int size) const
{
    if (out == nullptr || size <= 0)
        return FALSE;
    out[0] = 0;
    // The index that maps to m_historyNext is the slot the next Store overwrites, so it reads as
    // no entry, and out stays an empty string.
    if (!m_history || HistoryIndex(index) == m_historyNext)
        return FALSE;
    EntryText(HistoryEntry(index), out, size);
    return TRUE;
}

int CDataObjectRoot::EntryText(const BYTE* entry, char* out, int size) const
{
    if (out == nullptr || size <= 0)
        return 0;
    size_t n = 0;
    if (entry != nullptr) {
        // The copy is bounded by both the caller's size and one buffer: with size 10, at most 9
        // bytes are copied before the NUL.
        const size_t limit = std::min(size_t(size - 1), size_t(BufferSize() - 1));
        while (n < limit && entry[n] != 0) {
            out[n] = char(entry[n]);
            ++n;
        }
    }
    out[n] = 0;
    return int(n);
}

std::uint64_t CDataObjectRoot::TakeFresh(std::uint64_t& seen) const
{
    const std::uint64_t stored = m_storedCount;
    // For example, stored 7 and seen 4 gives 3 and leaves seen at 7. A stored count below seen, or
    // a decoder without history, gives 0.
    const std::uint64_t fresh = (stored < seen || !m_history) ? 0 : stored - seen;
    seen = stored;
    return fresh;
}

void CDataObjectRoot::WriteHistory(CByteSink& log, int& cursor) const
{
    if (!m_history)
        return;
    // The cursor ends equal to m_historyNext, so the next call writes only entries stored since.
    // Only entries passing CheckBinFrame are written, each m_maxLen bytes long.
    for (cursor = HistoryIndex(cursor); cursor != m_historyNext; cursor = (cursor + 1) % kHistoryDepth) {
        const BYTE* entry = HistoryEntry(cursor);
        if (CheckBinFrame(entry, size_t(BufferSize())))
            log.WriteBytes(entry, size_t(m_maxLen));
    }
}

// ---------------------------------------------------------------------------------------------------

CDataObjectAsciiRoot::CDataObjectAsciiRoot(const char* pattern, const char* terminator, int maxLen,
                                           bool keepHistory)
    : CDataObjectRoot(maxLen, keepHistory)
{
    // The pattern's first character separates the prefixes: "/AB/CDE" yields "AB" and "CDE", each
    // cut to kMaxPattern characters.
    if (pattern && pattern[0]) {
        const char sep = pattern[0];
        const char* p = pattern + 1;
        while (*p && m_prefixCount < kMaxPrefixes) {
            const char* end = std::strchr(p, sep);
            size_t len = end ? size_t(end - p) : std::strlen(p);
            len = std::min(len, size_t(kMaxPattern));
            std::memcpy(m_prefixes[m_prefixCount], p, len);
            m_prefixes[m_prefixCount][len] = 0;
            ++m_prefixCount;
            if (!end)
                break;
            p = end + 1;
        }
    }
    if (m_prefixCount > 0)
        m_prefixLength = int(std::strlen(m_prefixes[0]));
    if (terminator) {
        size_t len = std::min(std::strlen(terminator), size_t(kMaxPattern));
        std::memcpy(m_terminator, terminator, len);
        m_terminator[len] = 0;
        m_terminatorLength = int(len);
    }
}

int CDataObjectAsciiRoot::TryStart(CRxByteQueue& fifo, CDataObjectRoot*& active)
{
    active = nullptr;
    if (m_prefixLength <= 0)
        return 0;
    for (int i = 0; i < m_prefixCount; ++i) {
        // m_matched records the prefix that claimed the line, so Continue can check that the
        // assembly still begins with it.
        m_matched = m_prefixes[i];
        if (fifo.StartsWith(reinterpret_cast<const BYTE*>(m_matched), m_prefixLength)) {
            EmptyAssembly();
            // A line held whole in one run of the FIFO is completed from there, without the copy
            // into the assembly.
            const int length = fifo.RunUntil(m_prefixLength, MaxLen(), reinterpret_cast<const BYTE*>(m_terminator),
                                              m_terminatorLength);
            // A line found whole is completed with no rescan queue, so a rejected line is dropped
            // rather than given back.
            if (const BYTE* line = length > 0 ? fifo.TakeContiguous(length) : nullptr) {
                m_lastLineLength = length;
                CompleteFrom(line, length, nullptr);
                return 1;
            }
            // Otherwise only the prefix moves into the assembly and Continue pops the rest. While
            // Continue returns TRUE, this decoder is the manager's active one and gets the
            // following chunks first.
            m_collected = fifo.Pop(Assembly(), std::min(m_prefixLength, MaxLen()));
            if (Continue(fifo))
                active = this;
            // Returns 1 in both cases, since the head was taken.
            return 1;
        }
    }
    return 0;
}

int CDataObjectAsciiRoot::GetHead(int i, const BYTE*& bytes) const
{
    // TryStart compares prefix-length bytes of every prefix, a shorter one with its NULs.
    if (i < 0 || i >= m_prefixCount || m_prefixLength <= 0)
        return 0;
    bytes = reinterpret_cast<const BYTE*>(m_prefixes[i]);
    return m_prefixLength;
}

BOOL CDataObjectAsciiRoot::Continue(CRxByteQueue& fifo)
{
    // An assembly emptied by a stream reset no longer begins with the prefix that claimed it.
    if (m_matched == nullptr || m_collected < m_prefixLength ||
        std::memcmp(Assembly(), m_matched, size_t(m_prefixLength)) != 0) {
        EmptyAssembly();
        return FALSE;
    }
    BOOL found = FALSE;
    m_collected += fifo.PopUntil(Assembly() + m_collected, std::max(MaxLen() - m_collected, 0),
                                 reinterpret_cast<const BYTE*>(m_terminator), m_terminatorLength, found);
    // A line that is neither full nor terminated waits for more bytes. A line that reaches MaxLen
    // without its terminator is completed as it stands.
    if (m_collected < MaxLen() && !found)
        return TRUE;
    m_lastLineLength = m_collected;
    Complete();
    return FALSE;
}

char* CDataObjectAsciiRoot::GetField(int n, char* out, int size) const
{
    if (out == nullptr || size <= 0)
        return nullptr;
    out[0] = 0;
    if (n < 0)
        return nullptr;
    const BYTE* line = Data();
    const int end = BufferSize();
    int i = 0;
    // Fields count from 0 and are separated by commas. For "$AB,12,3\r\n", field 0 is "$AB" and
    // field 2 is "3"; field 3 returns null with out left empty.
    for (int skipped = 0; skipped < n; ++skipped) {
        while (i < end && line[i] != 0 && line[i] != ',')
            ++i;
        if (i >= end || line[i] != ',')
            return nullptr;
        ++i;
    }
    // The line's own CR LF is not part of its last field.
    int k = 0;
    while (k < size - 1 && i < end && line[i] != 0 && line[i] != ',' && line[i] != '\r' && line[i] != '\n')
        out[k++] = char(line[i++]);
    out[k] = 0;
    return out;
}

// ---------------------------------------------------------------------------------------------------

CDataObjectBinaryRoot::CDataObjectBinaryRoot(WORD id, WORD payloadLength, bool keepHistory)
    : CDataObjectRoot(int(payloadLength) + kBinFrameOverhead, keepHistory, id == 39 && payloadLength == 412),
      m_id(id), m_payloadLength(payloadLength)
{
    // The header is "$BIN" followed by the id and the payload length, both little-endian 16-bit.
    // Only id 39 with payload 412 gets the three data buffers.
    m_header[0] = '$';
    m_header[1] = 'B';
    m_header[2] = 'I';
    m_header[3] = 'N';
    le::PutU16(m_header, 4, id);
    le::PutU16(m_header, 6, payloadLength);
}

int CDataObjectBinaryRoot::TryStart(CRxByteQueue& fifo, CDataObjectRoot*& active)
{
    active = nullptr;
    if (!fifo.StartsWith(m_header, sizeof m_header))
        return 0;
    EmptyAssembly();
    // A frame held whole in one run of the ring is checked and stored from there, without the copy
    // into the assembly; the FIFO is left as the copy would leave it.
    if (const BYTE* frame = fifo.TakeContiguous(MaxLen())) {
        // A frame lying whole in one run is checked in place, with the FIFO as the rescan queue,
        // so a rejected frame gives back all but its first byte.
        CompleteFrom(frame, MaxLen(), &fifo);
        return 1;
    }
    // Pops as much of the frame as the FIFO holds, up to MaxLen.
    m_collected = fifo.Pop(Assembly(), MaxLen());
    if (Continue(fifo))
        active = this;
    return 1;
}

int CDataObjectBinaryRoot::GetHead(int i, const BYTE*& bytes) const
{
    if (i != 0)
        return 0;
    bytes = m_header;
    return int(sizeof m_header);
}

BOOL CDataObjectBinaryRoot::Continue(CRxByteQueue& fifo)
{
    if (m_collected < int(sizeof m_header) || std::memcmp(Assembly(), m_header, sizeof m_header) != 0) {
        EmptyAssembly();
        return FALSE;
    }
    // Pops only what the frame still lacks, so the bytes of the next message stay in the FIFO.
    m_collected += fifo.Pop(Assembly() + m_collected, std::max(MaxLen() - m_collected, 0));
    if (m_collected < MaxLen())
        return TRUE;
    // Complete validates the frame, then stores it or gives its bytes back to the FIFO.
    Complete(&fifo);
    return FALSE;
}

BOOL CDataObjectBinaryRoot::Validate(const BYTE* message, int length)
{
    // An empty message fails without a frame check.
    return length > 0 ? CheckBinFrame(message, size_t(length)) : FALSE;
}
