#include "decode/ClaimTable.h"

#include "decode/DataObjectRoot.h"
#include "decode/RxByteQueue.h"

#include <algorithm>
#include <cstring>

void CClaimTable::Build(CDataObjectRoot* const* decoders, int count)
{
    m_heads.clear();
    for (int slot = 0; slot < count; ++slot) {
        for (int i = 0;; ++i) {
            const BYTE* bytes = nullptr;
            const int length = decoders[slot]->GetHead(i, bytes);
            if (length <= 0 || bytes == nullptr)
                break;
            SHead h{};
            h.slot = slot;
            h.length = std::min(length, kMaxHead);
            std::memcpy(h.bytes, bytes, size_t(h.length));
            BYTE value[8] = {}, mask[8] = {};
            for (int k = 0; k < std::min(h.length, 8); ++k) {
                value[k] = h.bytes[k];
                mask[k] = 0xFF;
            }
            std::memcpy(&h.value, value, sizeof h.value);
            std::memcpy(&h.mask, mask, sizeof h.mask);
            m_heads.push_back(h);
        }
    }
    std::stable_sort(m_heads.begin(), m_heads.end(),
                     [](const SHead& a, const SHead& b) { return a.bytes[0] < b.bytes[0]; });

    std::fill(std::begin(m_starts), std::end(m_starts), false);
    std::fill(std::begin(m_group), std::end(m_group), 0);
    for (const SHead& h : m_heads) {
        m_starts[h.bytes[0]] = true;
        ++m_group[h.bytes[0] + 1];
    }
    for (int b = 0; b < 256; ++b)
        m_group[b + 1] += m_group[b];

    // Two slots whose heads agree as far as the shorter goes could both take one head.
    m_unique = true;
    for (size_t a = 0; a < m_heads.size(); ++a)
        for (size_t b = a + 1; b < m_heads.size(); ++b)
            if (m_heads[a].slot != m_heads[b].slot &&
                std::memcmp(m_heads[a].bytes, m_heads[b].bytes,
                            size_t(std::min(m_heads[a].length, m_heads[b].length))) == 0)
                m_unique = false;
}

int CClaimTable::Claimant(const CRxByteQueue& fifo, int from) const
{
    const int held = fifo.Count();
    if (held <= 0)
        return -1;
    const std::uint64_t word = fifo.PeekWord();
    BYTE first;
    std::memcpy(&first, &word, 1);
    for (int i = m_group[first]; i < m_group[first + 1]; ++i) {
        const SHead& h = m_heads[size_t(i)];
        if (h.length > held)
            continue;
        const bool match = h.length <= 8 ? (word & h.mask) == h.value : fifo.StartsWith(h.bytes, h.length) != FALSE;
        if (!match)
            continue;
        if (h.slot >= from)
            return h.slot;
        if (m_unique)
            return -1; // its only claimant has had its turn in this pass
    }
    return -1;
}
