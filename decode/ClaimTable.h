#pragma once
// Which decoder of the manager's table claims the head of the FIFO, found from the head's bytes
// instead of by asking every decoder in turn.
#include "platform/Types.h"

#include <cstdint>
#include <vector>

class CDataObjectRoot;
class CRxByteQueue;

class CClaimTable {
public:
    // From the heads of the table's decoders, slot by slot.
    void Build(CDataObjectRoot* const* decoders, int count);

    // The first slot from `from` on whose head the FIFO starts with, or -1: the slot a pass of the
    // scan that has reached `from` lets claim it.
    int Claimant(const CRxByteQueue& fifo, int from) const;
    // 256 flags by byte value: whether some head begins with the byte. A position whose byte is not
    // one of them is claimed by no slot.
    const bool* StartBytes() const { return m_starts; }
    // No two slots claim a common head, so one match answers for every pass position.
    bool Unique() const { return m_unique; }

private:
    static constexpr int kMaxHead = 24;
    static constexpr int kWordHead = 8; // heads of this length are found by their whole word
    struct SHead {
        int slot;
        int length;
        std::uint64_t value; // the first 8 bytes, as PeekWord reads them
        std::uint64_t mask;  // the bytes of those that belong to the head
        BYTE bytes[kMaxHead];
    };

    struct SWordHead {
        std::uint64_t word;
        int slot; // -1: an empty place
    };

    // Every head, by first byte, then by slot: what a table whose heads overlap is walked with.
    int Walk(const CRxByteQueue& fifo, int held, std::uint64_t word, int from) const;
    static bool Matches(const SHead& h, const CRxByteQueue& fifo, int held, std::uint64_t word);
    std::size_t WordPlace(std::uint64_t word) const
    {
        return std::size_t((word * 0x9E3779B97F4A7C15ull) >> m_wordShift);
    }

    std::vector<SHead> m_heads;    // by first byte, then by slot
    int m_group[257] = {};         // the heads of first byte b: m_group[b] to m_group[b + 1]
    // The heads not kWordHead long: those of one byte by that byte, the others by their first two.
    std::vector<SHead> m_singles;
    int m_singleGroup[257] = {};    // as m_group, over m_singles
    std::vector<SHead> m_pairs;     // by first byte, then second byte
    short m_row[256] = {};          // a first byte's row in m_pairGroup and m_wordSeconds, -1 for none
    std::vector<int> m_pairGroup;   // per row, 257 bounds by second byte, as m_group
    std::vector<BYTE> m_wordSeconds; // per row, 256 flags: some word head has this second byte
    std::vector<SWordHead> m_words; // the kWordHead-long heads, open addressing by WordPlace
    int m_wordShift = 64;
    bool m_starts[256] = {};
    bool m_unique = true;
};
