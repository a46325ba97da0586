/*
 * Implements the bounded FIFO as a std::deque, taking the one mutex in each call. Push takes what
 * fits and PushAll takes all or nothing. Peek and Drop split a read into copy, then remove, so a
 * sender can leave bytes at the front while it sends them. The generation counter that Clear bumps
 * keeps a Drop from removing bytes queued after a Clear.
 */
#include "ports/UsbByteQueue.h"

#include <algorithm>

int CByteQueue::Push(const char* data, int length)
{
    if (!data || length <= 0)
        return 0;
    std::lock_guard lock(m_lock);
    // Example: capacity 8192 with 8000 held and length 500 gives n = 192.
    const int n = std::min(length, m_capacity - static_cast<int>(m_bytes.size()));
    if (n <= 0)
        return 0;
    m_bytes.insert(m_bytes.end(), data, data + n);
    return n;
}

bool CByteQueue::PushAll(const char* data, int length)
{
    // A negative length is refused and a zero length succeeds with nothing queued.
    if (length <= 0)
        return length == 0;
    if (!data)
        return false;
    std::lock_guard lock(m_lock);
    // The check and the insert run under the same lock, so the free space cannot shrink between
    // them.
    if (length > m_capacity - static_cast<int>(m_bytes.size()))
        return false;
    m_bytes.insert(m_bytes.end(), data, data + length);
    return true;
}

int CByteQueue::Pop(char* buffer, unsigned length)
{
    if (!buffer || length == 0)
        return 0;
    std::lock_guard lock(m_lock);
    const size_t n = std::min<size_t>(length, m_bytes.size());
    std::copy_n(m_bytes.begin(), n, buffer);
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(n));
    return static_cast<int>(n);
}

int CByteQueue::Peek(char* buffer, unsigned length, std::uint64_t& generation) const
{
    std::lock_guard lock(m_lock);
    generation = m_generation;
    // The generation is reported even without a buffer.
    if (!buffer)
        return 0;
    const size_t n = std::min<size_t>(length, m_bytes.size());
    std::copy_n(m_bytes.begin(), n, buffer);
    return static_cast<int>(n);
}

void CByteQueue::Drop(int count, std::uint64_t generation)
{
    std::lock_guard lock(m_lock);
    // After a Clear the peeked bytes are already gone, and removing count bytes would eat bytes
    // queued since.
    if (generation != m_generation || count <= 0)
        return;
    const size_t n = std::min<size_t>(static_cast<size_t>(count), m_bytes.size());
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

void CByteQueue::Clear()
{
    std::lock_guard lock(m_lock);
    m_bytes.clear();
    ++m_generation;
}

int CByteQueue::Free() const
{
    std::lock_guard lock(m_lock);
    return std::max(0, m_capacity - static_cast<int>(m_bytes.size()));
}

int CByteQueue::Size() const
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_bytes.size());
}
