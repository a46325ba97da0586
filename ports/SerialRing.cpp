/*
 * Keeps received serial bytes in a ring of kSize bytes and decides when the reader thread must
 * post a notification. Append, Read and Count share head, tail and count under m_lock. The pending
 * flag is an atomic outside the lock: it is set by the one caller that claims it and cleared by
 * Read, NotifyFailed or Reset, so at most one notification is outstanding.
 */
#include "ports/SerialRing.h"

#include <algorithm>
#include <cstring>

CSerialRing::CSerialRing() : m_ring(new BYTE[kSize]) {}

void CSerialRing::Reset(int threshold, bool notifies)
{
    std::lock_guard guard(m_lock);
    m_head = m_tail = m_count = 0;
    m_threshold = std::clamp(threshold, 0, kSize);
    m_notifies = notifies;
    m_notifyPending.store(false);
}

bool CSerialRing::ClaimNotification()
{
    // exchange returns the old value, so when two callers race, only the one that saw false gets
    // true.
    return !m_notifyPending.exchange(true);
}

bool CSerialRing::Append(const BYTE* bytes, int n)
{
    if (bytes == nullptr || n <= 0)
        return false;
    int count;
    {
        std::lock_guard guard(m_lock);
        n = std::min(n, kSize - m_count);
        // Example: head 65530 and n 10 give first 6; the other 4 bytes wrap to index 0, and head
        // becomes 65540 % 65536 = 4.
        int first = std::min(n, kSize - m_head);
        std::memcpy(m_ring.get() + m_head, bytes, static_cast<size_t>(first));
        std::memcpy(m_ring.get(), bytes + first, static_cast<size_t>(n - first));
        m_head = (m_head + n) % kSize;
        m_count += n;
        count = m_count;
    }
    // This runs outside the lock, so a Read in between may already have emptied the ring;
    // ClaimNotification still allows only one claim.
    if (!m_notifies || count < m_threshold || m_notifyPending.load())
        return false;
    return ClaimNotification();
}

bool CSerialRing::EndOfBurst()
{
    if (!m_notifies || m_notifyPending.load() || Count() == 0)
        return false;
    return ClaimNotification();
}

void CSerialRing::NotifyFailed()
{
    m_notifyPending.store(false);
}

int CSerialRing::Read(BYTE* dest, int n)
{
    // Cleared before the copy: bytes that land after the copy are announced again.
    m_notifyPending.store(false);
    if (dest == nullptr || n <= 0)
        return 0;
    std::lock_guard guard(m_lock);
    n = std::min(n, m_count);
    int first = std::min(n, kSize - m_tail);
    std::memcpy(dest, m_ring.get() + m_tail, static_cast<size_t>(first));
    std::memcpy(dest + first, m_ring.get(), static_cast<size_t>(n - first));
    m_tail = (m_tail + n) % kSize;
    m_count -= n;
    return n;
}

int CSerialRing::Count() const
{
    std::lock_guard guard(m_lock);
    return m_count;
}
