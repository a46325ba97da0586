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
    std::fill(std::begin(m_singleGroup), std::end(m_singleGroup), 0);
    std::fill(std::begin(m_row), std::end(m_row), short(-1));
    m_singles.clear();
    m_pairs.clear();
    size_t wordHeads = 0;
    int rows = 0;
    for (const SHead& h : m_heads) {
        m_starts[h.bytes[0]] = true;
        ++m_group[h.bytes[0] + 1];
        if (h.length == 1) {
            m_singles.push_back(h);
            ++m_singleGroup[h.bytes[0] + 1];
            continue;
        }
        if (m_row[h.bytes[0]] < 0)
            m_row[h.bytes[0]] = short(rows++);
        if (h.length == kWordHead)
            ++wordHeads;
        else
            m_pairs.push_back(h);
    }
    for (int b = 0; b < 256; ++b) {
        m_group[b + 1] += m_group[b];
        m_singleGroup[b + 1] += m_singleGroup[b];
    }
    std::stable_sort(m_pairs.begin(), m_pairs.end(), [](const SHead& a, const SHead& b) {
        return a.bytes[0] != b.bytes[0] ? a.bytes[0] < b.bytes[0] : a.bytes[1] < b.bytes[1];
    });
    // Each row's bounds are positions in m_pairs: the row's start plus the heads before each second byte.
    m_pairGroup.assign(size_t(rows) * 257, 0);
    int start = 0;
    for (size_t i = 0; i < m_pairs.size();) {
        const BYTE first = m_pairs[i].bytes[0];
        int* bounds = &m_pairGroup[size_t(m_row[first]) * 257];
        size_t end = i;
        while (end < m_pairs.size() && m_pairs[end].bytes[0] == first)
            ++bounds[m_pairs[end++].bytes[1] + 1];
        bounds[0] = start;
        for (int b = 0; b < 256; ++b)
            bounds[b + 1] += bounds[b];
        start += int(end - i);
        i = end;
    }
    m_wordSeconds.assign(size_t(rows) * 256, 0);
    for (const SHead& h : m_heads)
        if (h.length == kWordHead)
            m_wordSeconds[size_t(m_row[h.bytes[0]]) * 256 + h.bytes[1]] = 1;

    // At most half full, so that a probe ends soon at an empty place.
    size_t places = 16;
    m_wordShift = 60;
    while (places < 2 * wordHeads) {
        places *= 2;
        --m_wordShift;
    }
    m_words.assign(places, SWordHead{0, -1});
    for (const SHead& h : m_heads) {
        if (h.length != kWordHead)
            continue;
        size_t at = WordPlace(h.value);
        while (m_words[at].slot >= 0 && m_words[at].word != h.value)
            at = (at + 1) & (places - 1);
        if (m_words[at].slot < 0) // the lowest slot of equal heads, as the walk would find
            m_words[at] = SWordHead{h.value, h.slot};
    }

    // Two slots whose heads agree as far as the shorter goes could both take one head.
    m_unique = true;
    for (size_t a = 0; a < m_heads.size(); ++a)
        for (size_t b = a + 1; b < m_heads.size(); ++b)
            if (m_heads[a].slot != m_heads[b].slot &&
                std::memcmp(m_heads[a].bytes, m_heads[b].bytes,
                            size_t(std::min(m_heads[a].length, m_heads[b].length))) == 0)
                m_unique = false;
}

namespace {
BYTE FirstByte(std::uint64_t word)
{
    BYTE first;
    std::memcpy(&first, &word, 1);
    return first;
}
} // namespace

bool CClaimTable::Matches(const SHead& h, const CRxByteQueue& fifo, int held, std::uint64_t word)
{
    if (h.length > held)
        return false;
    return h.length <= 8 ? (word & h.mask) == h.value : fifo.StartsWith(h.bytes, h.length) != FALSE;
}

int CClaimTable::Walk(const CRxByteQueue& fifo, int held, std::uint64_t word, int from) const
{
    const BYTE first = FirstByte(word);
    for (int i = m_group[first]; i < m_group[first + 1]; ++i) {
        const SHead& h = m_heads[size_t(i)];
        if (h.slot >= from && Matches(h, fifo, held, word))
            return h.slot;
    }
    return -1;
}

int CClaimTable::Claimant(const CRxByteQueue& fifo, int from) const
{
    const int held = fifo.Count();
    if (held <= 0)
        return -1;
    // Bytes past `held` are stale; no head longer than `held` is compared, so they never count.
    const std::uint64_t word = fifo.PeekWord();
    if (!m_unique)
        return Walk(fifo, held, word, from);

    // Only one slot can take the head: it is found by whichever of its heads matches, looked for
    // only among the heads that share its first two bytes.
    int slot = -1;
    BYTE head[8];
    std::memcpy(head, &word, sizeof head);
    const int row = m_row[head[0]];
    if (row >= 0 && held >= 2) {
        const int* bounds = &m_pairGroup[size_t(row) * 257];
        for (int i = bounds[head[1]]; i < bounds[head[1] + 1] && slot < 0; ++i)
            if (Matches(m_pairs[size_t(i)], fifo, held, word))
                slot = m_pairs[size_t(i)].slot;
        if (slot < 0 && held >= kWordHead && m_wordSeconds[size_t(row) * 256 + head[1]]) {
            const size_t mask = m_words.size() - 1;
            for (size_t at = WordPlace(word); m_words[at].slot >= 0; at = (at + 1) & mask)
                if (m_words[at].word == word) {
                    slot = m_words[at].slot;
                    break;
                }
        }
    }
    for (int i = m_singleGroup[head[0]]; i < m_singleGroup[head[0] + 1] && slot < 0; ++i)
        slot = m_singles[size_t(i)].slot; // one byte is always there
    return slot >= from ? slot : -1; // a slot before `from` has had its turn in this pass
}
