/*
 * Holds received bytes in a fixed ring. m_write is where Push appends, m_read is the oldest byte,
 * and m_count is how many bytes lie between them; a full ring and an empty ring differ only in
 * that count. Copies out are made in up to two pieces, one up to the ring's end and one from its
 * start. RunUntil and TakeContiguous use only the first piece, so a caller can scan and take bytes
 * in place, and falls back to PopUntil or Pop when a message wraps.
 */
#include "decode/RxByteQueue.h"

#include <algorithm>
#include <cstring>

void CRxByteQueue::Init()
{
    std::memset(m_buffer, 0, sizeof m_buffer);
    m_count = 0;
    m_write = 0;
    m_read = 0;
}

void CRxByteQueue::SetIndicesForTest(int index)
{
    m_count = 0;
    // Folds any index into 0..kSize-1; for example -1 becomes 4095.
    m_read = m_write = ((index % kSize) + kSize) % kSize;
}

int CRxByteQueue::Push(const BYTE* bytes, int n)
{
    if (n <= 0 || bytes == nullptr)
        return 0;
    // Only the free space is filled and the rest of the input is dropped, so a full ring returns
    // 0.
    const int m = std::min(n, kSize - m_count);
    const int first = std::min(m, kSize - m_write);
    std::memcpy(m_buffer + m_write, bytes, size_t(first));
    std::memcpy(m_buffer, bytes + first, size_t(m - first));
    m_write = (m_write + m) % kSize;
    m_count += m;
    return m;
}

int CRxByteQueue::Pop(BYTE* dest, int n)
{
    const int m = std::min(n, m_count);
    if (m <= 0)
        return 0;
    const int first = std::min(m, kSize - m_read);
    std::memcpy(dest, m_buffer + m_read, size_t(first));
    std::memcpy(dest + first, m_buffer, size_t(m - first));
    m_read = (m_read + m) % kSize;
    m_count -= m;
    return m;
}

BOOL CRxByteQueue::Skip1()
{
    if (m_count == 0)
        return FALSE;
    --m_count;
    m_read = (m_read + 1) % kSize;
    return TRUE;
}

int CRxByteQueue::Drop(int n)
{
    const int m = std::min(n, m_count);
    if (m <= 0)
        return 0;
    m_count -= m;
    m_read = (m_read + m) % kSize;
    return m;
}

int CRxByteQueue::RunUntil(int from, int maxN, const BYTE* terminator, int termLen) const
{
    if (termLen <= 0 || from < 0)
        return 0;
    // end caps the scan at the bytes held, at maxN and at the contiguous run. For example, with
    // m_read 4090 and 100 bytes held, end is 6, so a terminator past the ring's end is not found
    // here.
    const int end = std::min({m_count, maxN, kSize - m_read}); // offsets of the run, held and allowed
    const BYTE* run = m_buffer + m_read;
    for (int k = from; k <= end - termLen;) {
        const void* hit = std::memchr(run + k, terminator[0], size_t(end - termLen + 1 - k));
        if (hit == nullptr)
            return 0;
        k = int(static_cast<const BYTE*>(hit) - run);
        if (std::memcmp(run + k, terminator, size_t(termLen)) == 0)
            return k + termLen;
        ++k;
    }
    return 0;
}

const BYTE* CRxByteQueue::TakeContiguous(int n)
{
    // m_read > kSize - n means the n bytes would cross the ring's end; for example m_read 4094
    // with n 4 declines.
    if (n <= 0 || n > m_count || m_read > kSize - n || m_declineTakes)
        return nullptr;
    const BYTE* bytes = m_buffer + m_read;
    m_count -= n;
    m_read = (m_read + n) % kSize;
    return bytes;
}

std::uint64_t CRxByteQueue::PeekWordAcrossEnd() const
{
    BYTE bytes[8];
    const int first = std::min(8, kSize - m_read);
    std::memcpy(bytes, m_buffer + m_read, size_t(first));
    std::memcpy(bytes + first, m_buffer, size_t(8 - first));
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

int CRxByteQueue::SpanNotIn(const bool* set, int limit) const
{
    limit = std::min(limit, m_count);
    int k = 0;
    // In at most two runs: up to the end of the ring, then from its start.
    while (k < limit) {
        const int pos = (m_read + k) % kSize;
        const BYTE* p = m_buffer + pos;
        const int run = std::min(limit - k, kSize - pos);
        int i = 0;
        while (i < run && !set[p[i]])
            ++i;
        k += i;
        if (i < run)
            break;
    }
    return k;
}

bool CRxByteQueue::MatchAt(int offset, const BYTE* bytes, int n) const
{
    // Compared in at most two runs: up to the end of the ring, then from its start.
    const int start = (m_read + offset) % kSize;
    const int first = std::min(n, kSize - start);
    return std::memcmp(m_buffer + start, bytes, size_t(first)) == 0 &&
           std::memcmp(m_buffer, bytes + first, size_t(n - first)) == 0;
}

BOOL CRxByteQueue::StartsWith(const BYTE* bytes, int n) const
{
    if (n > m_count)
        return FALSE;
    if (n <= 0)
        return TRUE;
    if (m_buffer[m_read] != bytes[0])
        return FALSE;
    return MatchAt(0, bytes, n) ? TRUE : FALSE;
}

int CRxByteQueue::PopUntil(BYTE* dest, int maxN, const BYTE* terminator, int termLen, BOOL& found)
{
    found = FALSE;
    if (termLen <= 0)
        return 0;
    int k = 0;
    // With no terminator the loop leaves k at last + 1, which is all but termLen - 1 bytes. For
    // example, 10 bytes held with termLen 2 ends with k at 9. When fewer than termLen bytes are
    // held, last is negative and nothing moves.
    const int last = m_count - termLen; // the last offset where a whole terminator can start
    while (k <= last) {
        // Look for the terminator's first byte in the contiguous run ahead, then test the rest.
        const int pos = (m_read + k) % kSize;
        const int run = std::min(last - k + 1, kSize - pos);
        const void* hit = std::memchr(m_buffer + pos, terminator[0], size_t(run));
        if (hit == nullptr) {
            k += run;
            continue;
        }
        k += int(static_cast<const BYTE*>(hit) - (m_buffer + pos));
        // MatchAt compares across the wrap, so a terminator split by the ring's end is still
        // found.
        if (MatchAt(k, terminator, termLen)) {
            found = TRUE;
            k += termLen;
            break;
        }
        ++k;
    }
    // Capping at maxN clears found even when the terminator was seen, because it no longer moves
    // whole.
    if (k > maxN) {
        k = maxN;
        found = FALSE;
    }
    return Pop(dest, k);
}

int CRxByteQueue::Unread(const BYTE* bytes, int n)
{
    if (n <= 0 || bytes == nullptr)
        return 0;
    const int m = std::min(n, kSize - m_count);
    // When only m bytes fit, the last m are kept, because those sit directly before the current
    // head.
    const BYTE* src = bytes + (n - m);
    // Steps m_read back by m with wrap; for example m_read 2 and m 5 give 4093.
    m_read = ((m_read - m) % kSize + kSize) % kSize;
    const int first = std::min(m, kSize - m_read);
    // memmove is used because, after TakeContiguous, the bytes may already sit at this spot, so
    // source and destination can overlap.
    std::memmove(m_buffer + m_read, src, size_t(first));
    std::memmove(m_buffer, src + first, size_t(m - first));
    m_count += m;
    return m;
}
